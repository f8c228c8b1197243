#include "lock_probe.h"

#include "folderkit/fd_io.h"
#include "folderkit/process_seen.h"
#include "folderkit/workdir_id.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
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
    // Unknown: ENOLCK, EOPNOTSUPP…, a file system that keeps no OS locks.
    switch (KvProbeOsLock(fd)) {
    case KvOsLockSeen::Free:
        seen.state = LoadpadLockState::Free;
        break;
    case KvOsLockSeen::Held:
        seen.state = LoadpadLockState::Held;
        seen.locksDev = KvFlockDevice(fd);
        break;
    case KvOsLockSeen::Unknown:
        seen.state = LoadpadLockState::Unknown;
        break;
    }
    ::close(fd);
    return seen;
}
