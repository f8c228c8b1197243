#include "lock_probe.h"

#include "corekit/workdir_id.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LoadpadLockSeen ProbeProjectLock(int dirFd, bool given, unsigned long long dev,
                                 unsigned long long ino) {
    LoadpadLockSeen seen;
    if (dirFd < 0)
        return seen;
    // Never waiting on what is no regular file, nor following a link.
    const int fd = ::openat(dirFd, kKvWorkDirLockName,
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd < 0) {
        // One there that may not be read cannot be asked; one not there is absent.
        if (errno != ENOENT &&
            ::fstatat(dirFd, kKvWorkDirLockName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && (!given || (st.st_dev == dev && st.st_ino == ino)))
            seen = {LoadpadLockState::Unknown, st.st_dev, st.st_ino};
        return seen;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (given && (st.st_dev != dev || st.st_ino != ino))) {
        ::close(fd);
        return seen;
    }
    seen.dev = st.st_dev;
    seen.ino = st.st_ino;
    int r;
    while ((r = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0) {
        ::flock(fd, LOCK_UN); // got: no one holds it; let go at once
        seen.state = LoadpadLockState::Free;
    } else {
        // ENOLCK, EOPNOTSUPP…: the file system keeps no OS locks.
        seen.state = errno == EWOULDBLOCK ? LoadpadLockState::Held : LoadpadLockState::Unknown;
    }
    ::close(fd);
    return seen;
}
