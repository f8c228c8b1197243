// A lock file's text (the text QLockFile writes, and the folder it locks): one without a process
// number in range or cut short is refused with the info unchanged; what is read writes back to
// text that reads the same, the folder included.
#include "fuzz_support.h"

#include "folderkit/worklock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    KvLockFileInfo first;
    first.host = "unchanged";
    if (!KvParseLockFileText(text, first)) {
        KV_FUZZ_CHECK(first.pid == 0 && first.host == "unchanged" && first.app.empty());
        return 0;
    }
    KV_FUZZ_CHECK(first.pid > 0);
    KV_FUZZ_CHECK(first.host.find('\n') == std::string::npos);
    KV_FUZZ_CHECK(first.namesDir || (first.dirIno == 0 && first.dirDev == 0));
    const std::string once = KvLockFileText(first);
    KvLockFileInfo second;
    KV_FUZZ_CHECK(KvParseLockFileText(once, second));
    KV_FUZZ_CHECK(second.pid == first.pid && second.app == first.app && second.host == first.host &&
                  second.machineId == first.machineId && second.bootId == first.bootId &&
                  second.namesDir == first.namesDir && second.dirIno == first.dirIno &&
                  second.dirDev == first.dirDev);
    KV_FUZZ_CHECK(KvLockFileText(second) == once);
    return 0;
}
