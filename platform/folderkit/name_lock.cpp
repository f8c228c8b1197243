#include "folderkit/name_lock.h"

#include "folderkit/file_ops.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
bool g_apart = false;
} // namespace

namespace kv_file {

bool TakenSoon(const std::function<bool()> &take) {
    for (int i = 0;; ++i) {
        if (take())
            return true;
        const int err = errno;
        if (err != EWOULDBLOCK || i == 19)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        errno = err;
    }
}

int HoldThroughName(int dirFd, const std::string &name, const std::string &tmp, int fd,
                    const struct stat &mine, const std::function<void(NameStep)> &step) {
    if (g_apart)
        ::flock(fd, LOCK_UN);
    const auto giveUp = [&](int named) {
        if (named >= 0)
            ::close(named);
        ::close(fd); // before its name goes: a FUSE file system keeps an open file's removed name
        ::unlinkat(dirFd, tmp.c_str(), 0);
        errno = EEXIST;
        return -1;
    };
    const int named =
        ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (named < 0 || ::fstat(named, &st) != 0 || !SameFile(st, mine))
        return giveUp(named);
    step(NameStep::Opened);
    if (::flock(named, LOCK_SH | LOCK_NB) != 0) {
        // This process's own lock shows through the name (or no OS locks are kept here): the
        // temporary's descriptor holds it.
        ::close(named);
        step(NameStep::Locked);
        ::unlinkat(dirFd, tmp.c_str(), 0); // gone already after a rename
        return fd;
    }
    // An inode of its own: its lock taken through it, never waited for.
    const bool locked = TakenSoon([named] { return ::flock(named, LOCK_EX | LOCK_NB) == 0; });
    if (!locked || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(st, mine))
        return giveUp(named);
    step(NameStep::Locked);
    ::close(fd);
    step(NameStep::TempClosed);
    ::unlinkat(dirFd, tmp.c_str(), 0);
    return named;
}

} // namespace kv_file

void KvSetNameLocksApart(bool apart) {
    g_apart = apart;
}
