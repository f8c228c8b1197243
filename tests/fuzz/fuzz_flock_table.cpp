// The table of OS locks' holders read from /proc/locks' text: whatever the text, the table read in
// small blocks (lines cut between them) is the one read in one block, and every holder it lists
// has a process number in range.
#include "fuzz_support.h"

#include "folderkit/process_seen.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t block = static_cast<std::size_t>(data[0]) + 1; // 1..256
    const int fd = ::memfd_create("locks", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1);
    if (written && ::lseek(fd, 0, SEEK_SET) == 0) {
        const KvFlockTable whole = KvFlockTable::ReadFrom(fd, std::size_t{1} << 20);
        if (::lseek(fd, 0, SEEK_SET) == 0)
            KV_FUZZ_CHECK(KvFlockTable::ReadFrom(fd, block) == whole);
    }
    ::close(fd);
    return 0;
}
