#include "lock_probe.h"

#include "corekit/file_access.h"
#include "corekit/workdir_id.h"
#include "winapi/process_seen.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads of /proc/locks where a held lock shows no line (one may be lost while the table changes).
constexpr int kHolderReads = 3;

// This /proc shows the numbers of this process's PID namespace.
bool ProcIsOurs() {
    char buf[32];
    const ssize_t n = ::readlink("/proc/self", buf, sizeof buf - 1);
    return n > 0 && std::string(buf, static_cast<size_t>(n)) == std::to_string(::getpid());
}
} // namespace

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

long long ProjectLockHolder(unsigned long long dev, unsigned long long ino) {
    if (!ProcIsOurs())
        return 0;
    for (int read = 0; read < kHolderReads; ++read) {
        long long found = 0;
        for (const KvLockHolder &h : KvFlockHolders(dev, ino)) {
            if (h.pid == ::getpid())
                continue;
            found = h.pid;
            if (h.write)
                break;
        }
        if (found > 0)
            return found;
    }
    return 0;
}

std::string ProcessWords(long long pid) {
    const long long owner = KvSeeProcess(pid).owner;
    const std::string number = "进程号" + std::to_string(pid);
    if (owner < 0)
        return "一个看不出属于哪个用户的进程（" + number + "）";
    const uid_t uid = static_cast<uid_t>(owner);
    return (uid == ::geteuid() ? "本用户（“" + KvUserName(uid) + "”）自己"
                               : "用户“" + KvUserName(uid) + "”") +
           "的进程（" + number + "）";
}
