// The steps on a walked place: checks, temporaries, renames, removals and
// syncs, each relative to the folder descriptor the walk ended in.
#include "folderkit/file_ops.h"
#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/safe_open.h"
#include "folderkit/write_kind.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

namespace kv_file {

namespace {
// 64 random bits in hex, so that names another user makes ahead of this
// process never take all of its temporary names.
std::string RandomPart() {
    static std::atomic<unsigned long long> counter{0};
    unsigned long long r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r))
        r = static_cast<unsigned long long>(::clock()) * 0x9E3779B97F4A7C15ULL;
    r ^= ++counter * 0xBF58476D1CE4E5B9ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", r);
    return hex;
}
} // namespace

std::string TempNameFor(const std::string &name) {
    return "." + name.substr(0, kTempNameKeep) + ".kvtmp" + std::to_string(::getpid()) + "_" +
           RandomPart();
}

// "<pid>_<hex>" (older saves wrote decimal digits) of a process that is gone.
bool IsStaleTempSuffix(const char *rest) {
    char *end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest, &end, 10);
    if (errno || end == rest || *end != '_' || pid <= 0 || pid > INT_MAX)
        return false;
    const char *digits = end + 1;
    if (!*digits || std::strspn(digits, "0123456789abcdef") != std::strlen(digits))
        return false;
    // A save still running, in this process or another one, is kept.
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool ReadWholeFile(const std::string &path, std::string &out, std::size_t limit) {
    const int fd = KvOpenNoFollow(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ReadFd(fd, out, limit);
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

bool WriteAll(int fd, const std::string &data) {
    return KvWriteWholeFd(fd, data);
}

std::string DirOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool MayWriteAt(int dirFd, const std::string &name) {
    return ::faccessat(dirFd, name.c_str(), W_OK, 0) == 0;
}

bool CanMakeFileIn(int dirFd) {
    return ::faccessat(dirFd, ".", W_OK | X_OK, 0) == 0;
}

bool StillThere(int dirFd, const std::string &name, const struct stat &st) {
    struct stat now {};
    if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        errno = ESTALE;
        return false;
    }
    return true;
}

bool HasOtherNames(const struct stat &st) {
    return S_ISREG(st.st_mode) && st.st_nlink > 1;
}

bool OneNameOn(int fd) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (HasOtherNames(now)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Every kind alike: a record of several names is replaced by name as a book is.
bool MayReplacePlace(const KvPlace &p) {
    if (!p.exists)
        return true;
    if (p.othersLink)
        return false;
    return KvMayReplaceAt(p.dirFd, p.name);
}

bool KeptForOtherNames(const KvPlace &p, bool replaceable) {
    if (!p.exists || !HasOtherNames(p.st) || replaceable)
        return false;
    errno = EACCES;
    return true;
}

// 0600: a save killed before its file's mode is set leaves bytes no one else
// may read, whatever the file it was to replace allowed.
int CreateTempIn(int dirFd, const std::string &name, std::string &tmpName, int access) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpName = TempNameFor(name);
        const int fd = ::openat(dirFd, tmpName.c_str(),
                                access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// umask() would change the mask for every thread while it is read: the
// process's status line tells it instead ("Umask:\t0022").
mode_t NewFileMode() {
    mode_t mask = 022;
    if (FILE *f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) != 0)
                continue;
            char *end = nullptr;
            const unsigned long m = std::strtoul(line + 6, &end, 8);
            if (end != line + 6 && m <= 0777)
                mask = static_cast<mode_t>(m);
            break;
        }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

namespace {
// tmpName placed at name only while nothing is there: EEXIST where something is.
int PlaceIfMissing(int dirFd, const std::string &tmpName, const std::string &name) {
    if (::renameat2(dirFd, tmpName.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // No exclusive rename here: a link fails where the name is taken.
    if (::linkat(dirFd, tmpName.c_str(), dirFd, name.c_str(), 0) == 0) {
        ::unlinkat(dirFd, tmpName.c_str(), 0);
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    // Neither: as a file system without them allows.
    return ::renameat(dirFd, tmpName.c_str(), dirFd, name.c_str()) == 0 ? 0 : errno;
}
} // namespace

bool PlaceTempIn(int dirFd, const std::string &tmpName, const std::string &name,
                 const struct stat *walked, bool ok, int err) {
    if (ok && walked && !StillThere(dirFd, name, *walked)) {
        ok = false;
        err = errno == ENOENT ? ESTALE : errno;
    }
    if (ok && walked && ::renameat(dirFd, tmpName.c_str(), dirFd, name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && !walked) {
        if (const int e = PlaceIfMissing(dirFd, tmpName, name)) {
            ok = false;
            err = e == EEXIST ? ESTALE : e;
        }
    }
    if (!ok) {
        ::unlinkat(dirFd, tmpName.c_str(), 0);
        errno = err;
    }
    return ok;
}

bool UnlinkIfStill(int dirFd, const std::string &name, const struct stat &st) {
    return StillThere(dirFd, name, st) && ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

// Not where the file system cannot sync a directory (EINVAL) or the folder
// cannot be opened to try (no read permission).
bool SyncDirFd(int dirFd) {
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// A file that replaces another takes its group and its mode, so that a
// project shared by a group stays writable for the group. A group the user
// is not in (EPERM) leaves the new file its own, which then gets no more than
// the old file gave to others: the user's group gains nothing it could not
// read before. The group goes first: changing it may clear the set-group-ID
// bit the mode then sets again.
bool TakeGroupAndMode(int fd, const struct stat &old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    mode_t mode = old.st_mode & 07777;
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        if (errno != EPERM)
            return false;
        mode &= ~static_cast<mode_t>(070) | ((mode & 07) << 3);
    }
    return ::fchmod(fd, mode) == 0;
}

bool RewriteFd(int fd, const std::string &bytes, bool sync) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && (!sync || ::fsync(fd) == 0);
}

// Refused by its size before a byte is read (EFBIG), the limit holding for a
// file that grows while it is read as well.
bool ReadFd(int fd, std::string &out, std::size_t limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > limit) {
        errno = EFBIG;
        return false;
    }
    return ::lseek(fd, 0, SEEK_SET) == 0 && KvReadWholeFd(fd, out, limit);
}

bool CloseKeepingError(int &fd, bool ok, int &err) {
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    fd = -1;
    return ok;
}

} // namespace kv_file

__attribute__((weak)) bool KvMayReplaceAt(int dirFd, const std::string &name) {
    struct stat file {
    }, dir{};
    if (::fstatat(dirFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(dirFd, &dir) != 0)
        return true; // nothing there that the directory keeps
    return KvStickyLetsReplace(dir, file, ::geteuid());
}

std::string KvTempNameFor(const std::string &name) {
    return kv_file::TempNameFor(name);
}
