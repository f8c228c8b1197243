// The copy of a record's old bytes kept beside it while it is written in place:
// anything but the head, a bare file name and its line end is refused with
// nothing set; what is read is the name and the bytes after it, whole.
#include "fuzz_support.h"

#include "corekit/write_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string content(reinterpret_cast<const char *>(data), size);
    std::string name = "unchanged", bytes = "unchanged";
    if (!KvParseInPlaceBackup(content, name, bytes)) {
        KV_FUZZ_CHECK(name == "unchanged" && bytes == "unchanged");
        return 0;
    }
    KV_FUZZ_CHECK(!name.empty() && name.find('/') == std::string::npos &&
                  name.find('\n') == std::string::npos && name != "." && name != "..");
    KV_FUZZ_CHECK(std::string(kKvInPlaceBackupHead) + name + "\n" + bytes == content);
    return 0;
}
