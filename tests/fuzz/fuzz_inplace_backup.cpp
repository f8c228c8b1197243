// The copy of a record's old bytes kept beside it while it is written in place,
// of either format read: anything but a whole copy (head, bare file name of at
// most 255 bytes, inodes, length and check of exactly the bytes that follow)
// is refused with nothing set; what is read makes the same copy again, byte
// for byte, in the format it was read in.
#include "fuzz_support.h"

#include "folderkit/write_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string content(reinterpret_cast<const char *>(data), size);
    KvInPlaceBackup copy;
    copy.name = "unchanged";
    copy.ino = 7;
    copy.bytes = "unchanged";
    if (!KvParseInPlaceBackup(content, copy)) {
        KV_FUZZ_CHECK(copy.name == "unchanged" && copy.ino == 7 && copy.bytes == "unchanged");
        return 0;
    }
    KV_FUZZ_CHECK(!copy.name.empty() && copy.name.size() <= 255 &&
                  copy.name.find('/') == std::string::npos &&
                  copy.name.find('\n') == std::string::npos && copy.name != "." &&
                  copy.name != ".." && (copy.format == 2 || copy.format == 3));
    KV_FUZZ_CHECK(copy.format == 3 || copy.copyIno == 0);
    KV_FUZZ_CHECK(KvInPlaceBackupContent(copy) == content);
    return 0;
}
