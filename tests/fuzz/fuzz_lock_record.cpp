// The lock's record of the directory it holds: a text that is not five lines of fields in range is
// refused with the record unchanged; what is read writes back to text that reads the same and
// writes the same bytes again.
#include "fuzz_support.h"

#include "folderkit/worklock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    KvLockRecord first;
    first.host = "unchanged";
    if (!KvParseLockRecord(text, first)) {
        KV_FUZZ_CHECK(first.pid == 0 && first.host == "unchanged" && first.canonical.empty());
        return 0;
    }
    KV_FUZZ_CHECK(first.pid > 0 && !first.canonical.empty());
    const std::string once = KvLockRecordText(first);
    KvLockRecord second;
    KV_FUZZ_CHECK(KvParseLockRecord(once, second));
    KV_FUZZ_CHECK(second.pid == first.pid && second.host == first.host && second.dev == first.dev &&
                  second.ino == first.ino && second.canonical == first.canonical);
    KV_FUZZ_CHECK(KvLockRecordText(second) == once);
    return 0;
}
