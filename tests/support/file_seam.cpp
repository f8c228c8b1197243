// The test programs' own access(), write(), linkat(), rename(), unlink(), stat() and mkdtemp(): the
// system's calls unless a test armed the seam (file_seam.h).
#include "file_seam.h"

#include "../../platform/folderkit/write_kind.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Guards the path sets, counters and hooks below. It is not recursive, so a hook must run with it
// released, and code holding it must not call the seam's own stat() or rename().
std::mutex g_mutex;
std::set<std::string> g_undeletable;
// One errno serves the whole set of paths: the last FailUnlink sets it for those named earlier
// too.
int g_unlinkErr = 0;
std::set<std::string> g_unstatable;
int g_statErr = 0;
// g_denied answers access checks that ask for writing; g_kept is read by KvMayReplaceAt alone, so
// a kept file can still pass an access check.
std::set<std::string> g_denied, g_kept;
// The At value is a position in the running count, with 0 for no failure, and g_writes is that
// count.
int g_failWriteAt = 0, g_failWriteErr = 0, g_writes = 0;
int g_failPwriteAt = 0, g_failPwriteErr = 0, g_pwrites = 0;
int g_failRenameAt = 0, g_failRenameErr = 0, g_renames = 0;
// Bytes write() may still put out before the process is killed; a negative value turns this off.
long long g_killAfter = -1;
std::atomic<bool> g_countReads{false};
// The watched file is known by device and inode, so reads count through whatever name or
// descriptor opened it.
dev_t g_readDev = 0;
ino_t g_readIno = 0;
long long g_bytesRead = 0;
std::function<void()> g_beforeRename, g_afterRename;
std::set<std::string> g_noCreate;
int g_noCreateErr = 0;
// Here a folder has an errno of its own, while g_noCreate shares one.
std::map<std::string, int> g_noTempDir; // folder, errno
std::atomic<int> g_everyTempDirErr{0};
std::atomic<int> g_linkErr{0};
std::atomic<int> g_flockErr{0};
std::atomic<bool> g_noBirthTimes{false};
std::function<int()> g_beforeFutimens;

// Works on the text of the path, so the file need not exist and symbolic links are not resolved.
// "/tmp/a/../b/" becomes "/tmp/b". Both the armed paths and the paths of calls go through here, or
// they would not compare equal.
std::string Normal(const char *path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    std::string s = p.lexically_normal().string();
    // The size test keeps "/" itself from being emptied.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The path of name in the folder open in dirFd, as the seam matches paths.
std::string AtPath(int dirFd, const char *name) {
    // An absolute name ignores the folder descriptor, as in the system's *at calls; a null name
    // becomes the empty string.
    if (dirFd == AT_FDCWD || (name && name[0] == '/'))
        return name ? name : "";
    char dir[4096];
    // The kernel's link for an open descriptor gives the folder's path with its own links
    // resolved, so a test should arm the resolved path for calls made through a folder descriptor.
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    // readlink() writes no terminator, hence the byte kept back for it.
    const ssize_t n = ::readlink(link.c_str(), dir, sizeof dir - 1);
    if (n <= 0)
        return name ? name : "";
    dir[n] = '\0';
    return std::string(dir) + "/" + (name ? name : "");
}

// Keeps pipes, sockets and terminals out of the write counts, so that a test's numbers depend on
// file writes only.
bool IsRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

namespace kv_seam {
void DenyWrite(const std::string &path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_denied.insert(Normal(path.c_str()));
}
void KeepFromReplacing(const std::string &path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_kept.insert(Normal(path.c_str()));
}
void MakeForeign(const std::string &path) {
    // Changing the owner needs privilege. A failure is only printed, and the denial below is armed
    // either way; that denial matters for root, whom the mode bits would not stop.
    if (::chown(path.c_str(), kForeignId, kForeignId) != 0 || ::chmod(path.c_str(), 0644) != 0)
        std::perror(path.c_str());
    DenyWrite(path);
}
void FailUnlink(const std::string &path, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_undeletable.insert(Normal(path.c_str()));
    g_unlinkErr = err;
}
void FailStat(const std::string &path, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_unstatable.insert(Normal(path.c_str()));
    g_statErr = err;
}
void FailWriteFrom(int n, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // n counts from now: with 3 writes seen, n = 2 gives 5, so the fifth write and those after it
    // fail. Zero or less disarms it. An err of 0 makes the write return 0 bytes instead of -1.
    g_failWriteAt = n > 0 ? g_writes + n : 0;
    g_failWriteErr = err;
}
void FailCreateIn(const std::string &dir, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_noCreate.insert(Normal(dir.c_str()));
    g_noCreateErr = err;
}
void FailMakeTempIn(const std::string &dir, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_noTempDir[Normal(dir.c_str())] = err;
}
void FailEveryMakeTemp(int err) {
    g_everyTempDirErr = err;
}
void FailPwriteFrom(int n, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_failPwriteAt = n > 0 ? g_pwrites + n : 0;
    g_failPwriteErr = err;
}
void FailRename(int n, int err) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Also relative to the count so far, but for a single rename: with 4 seen and n = 1, the fifth
    // fails and the sixth goes through.
    g_failRenameAt = n > 0 ? g_renames + n : 0;
    g_failRenameErr = err;
}
void KillAfterBytes(long long bytes) {
    // With 0 the first write of at least one byte to a descriptor above 2 kills the process before
    // any of it is written.
    g_killAfter = bytes;
}
void CountReadsOf(const std::string &path) {
    struct stat st {};
    const bool there = ::stat(path.c_str(), &st) == 0; // the seam's own stat() locks too
    std::lock_guard<std::mutex> lock(g_mutex);
    // Where the file cannot be read by stat(), counting stays off and BytesReadOf gives 0.
    g_countReads = there;
    g_readDev = st.st_dev;
    g_readIno = st.st_ino;
    g_bytesRead = 0;
}
long long BytesReadOf() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_bytesRead;
}
void BeforeRename(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_beforeRename = std::move(fn);
}
void AfterRename(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_afterRename = std::move(fn);
}
int WritesSeen() {
    return g_writes;
}
int RenamesSeen() {
    return g_renames;
}
void FailLink(int err) {
    g_linkErr = err;
}
void FailFlock(int err) {
    g_flockErr = err;
}
void Reset() {
    g_linkErr = 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_flockErr = 0;
    g_denied.clear();
    g_undeletable.clear();
    g_unstatable.clear();
    g_kept.clear();
    // The counts go back to zero together with their limits, so the next test's positions start
    // from 1.
    g_failWriteAt = g_writes = 0;
    g_failPwriteAt = g_pwrites = 0;
    g_failRenameAt = g_renames = 0;
    g_killAfter = -1;
    g_countReads = false;
    g_bytesRead = 0;
    g_beforeRename = nullptr;
    g_afterRename = nullptr;
    g_noCreate.clear();
    g_noTempDir.clear();
    g_noBirthTimes = false;
    g_beforeFutimens = nullptr;
}

void NoBirthTimes() {
    g_noBirthTimes = true;
}

void BeforeFutimens(std::function<int()> fn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_beforeFutimens = std::move(fn);
}
} // namespace kv_seam

// The file layer's rule on replacing a file, with the files a test keeps.
bool KvMayReplaceAt(int dirFd, const std::string &name) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The lock's scope ends with this check, before the system is asked about the real files.
        if (!g_kept.empty() && g_kept.count(Normal(AtPath(dirFd, name.c_str()).c_str())))
            return false;
    }
    struct stat file {
    }, dir{};
    // Not following links matters because a rename replaces the link itself, not its target. Where
    // either entry cannot be read, as when no file has that name yet, nothing forbids the
    // replacing here and the rename itself decides.
    if (::fstatat(dirFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(dirFd, &dir) != 0)
        return true;
    return KvStickyLetsReplace(dir, file, ::geteuid());
}

namespace {
// Takes the mutex itself, so callers must not hold it.
bool Denied(const std::string &path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return !g_denied.empty() && g_denied.count(Normal(path.c_str()));
}

bool Undeletable(const std::string &path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return !g_undeletable.empty() && g_undeletable.count(Normal(path.c_str()));
}

// A rename counted; false with errno where the test made this one fail.
bool RenameGoesThrough() {
    // The hook is copied under the lock and run without it, since it may call rename() and come
    // back here. Such a hook runs again for its own rename, so it needs a flag to stop the
    // recursion, as RunRoad's `moved` does.
    std::function<void()> before;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        before = g_beforeRename;
    }
    if (before)
        before();
    std::lock_guard<std::mutex> lock(g_mutex);
    // Counted after the hook, so renames made inside the hook take the earlier numbers: one rename
    // in the hook is number 1 and the one that set it off is number 2.
    ++g_renames;
    if (g_failRenameAt > 0 && g_renames == g_failRenameAt) {
        errno = g_failRenameErr;
        return false;
    }
    return true;
}
// A rename's result, after the test's step that follows a rename made.
int Renamed(long rc) {
    // A rename that failed runs no hook and keeps the errno of the system call.
    if (rc == 0) {
        const int saved = errno;
        std::function<void()> after;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            after = g_afterRename;
        }
        if (after)
            after();
        // The hook's own calls may have changed errno, which the caller should find as the rename
        // left it.
        errno = saved;
    }
    return static_cast<int>(rc);
}
} // namespace

extern "C" int faccessat(int dirFd, const char *path, int mode, int flags) {
    // Only a check for writing can be denied; tests for existence or reading go to the kernel.
    if ((mode & W_OK) && Denied(AtPath(dirFd, path))) {
        errno = EACCES;
        return -1;
    }
    // The older system call has no flags argument, so the newer one is used only when flags are
    // given.
    if (flags == 0)
        return static_cast<int>(::syscall(SYS_faccessat, dirFd, path, mode));
    return static_cast<int>(::syscall(SYS_faccessat2, dirFd, path, mode, flags));
}

extern "C" int unlinkat(int dirFd, const char *path, int flags) {
    // Removing a folder passes even where its path was given to FailUnlink.
    if (!(flags & AT_REMOVEDIR) && Undeletable(AtPath(dirFd, path))) {
        errno = g_unlinkErr;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, dirFd, path, flags));
}

extern "C" int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) {
    // Read once, so that the test and the errno agree even if another thread changes the value
    // between them.
    if (const int err = g_linkErr.load()) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

extern "C" int renameat(int fromDir, const char *from, int toDir, const char *to) {
    if (!RenameGoesThrough())
        return -1;
    return Renamed(::syscall(SYS_renameat, fromDir, from, toDir, to));
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to,
                         unsigned int flags) {
    if (!RenameGoesThrough())
        return -1;
    // An exchange or a no-replace rename counts and runs the hooks like a plain one.
    return Renamed(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

namespace {
// n bytes read from fd: counted where fd is the file the test watches.
ssize_t Counted(int fd, ssize_t n) {
    // Errors and end of file add nothing, and without a watched file reads skip the fstat() and
    // the lock.
    if (n <= 0 || !g_countReads)
        return n;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The flag is tested again under the lock, as the watch may have been ended or moved since
        // the first test.
        if (g_countReads && st.st_dev == g_readDev && st.st_ino == g_readIno)
            g_bytesRead += n;
    }
    return n;
}
} // namespace

extern "C" ssize_t read(int fd, void *buf, size_t n) {
    // The raw system call is needed here, since calling read() by name would come back to this
    // function.
    return Counted(fd, static_cast<ssize_t>(::syscall(SYS_read, fd, buf, n)));
}

extern "C" ssize_t pread(int fd, void *buf, size_t n, off_t at) {
    return Counted(fd, static_cast<ssize_t>(::syscall(SYS_pread64, fd, buf, n, at)));
}

extern "C" ssize_t pread64(int fd, void *buf, size_t n, off64_t at) {
    return Counted(fd, static_cast<ssize_t>(::syscall(SYS_pread64, fd, buf, n, at)));
}

extern "C" int access(const char *path, int mode) {
    if ((mode & W_OK) && Denied(path)) {
        errno = EACCES;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_faccessat, AT_FDCWD, path, mode));
}

namespace {
// A write to a regular file counted (pwrite() apart from write()); false with errno, or with
// nothing set where the test made it write nothing, where the test made it fail.
bool WriteGoesThrough(int fd, bool positioned, bool &nothing) {
    nothing = false;
    // The standard streams are left alone, so a test's own output neither fails nor shifts the
    // count.
    if (fd <= 2 || !IsRegularFile(fd))
        return true;
    std::lock_guard<std::mutex> lock(g_mutex);
    int &count = positioned ? g_pwrites : g_writes;
    const int at = positioned ? g_failPwriteAt : g_failWriteAt;
    const int err = positioned ? g_failPwriteErr : g_failWriteErr;
    ++count;
    // From the chosen position on, later writes fail too, unlike the single failing rename.
    if (at > 0 && count >= at) {
        nothing = err == 0; // as a device that takes no more
        errno = err;
        return false;
    }
    return true;
}

// An open that makes a file in a folder the test filled (an unnamed one, O_TMPFILE, in the
// folder the path names).
bool CreateRefused(int dirFd, const char *path, int flags) {
    // O_TMPFILE contains the O_DIRECTORY bit, so the whole value is compared; testing for any
    // shared bit would take a plain folder open for a file being made.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (!(flags & O_CREAT) && !unnamed)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_noCreate.empty())
        return false;
    const std::string full = Normal(AtPath(dirFd, path).c_str());
    const size_t slash = full.rfind('/');
    // An unnamed file is matched by the path itself, a named one by its parent: "/tmp/a/f" looks
    // for "/tmp/a", and "/f" for "/". The flags decide, not whether the file is already there.
    if (unnamed ? !g_noCreate.count(full)
                : slash == std::string::npos ||
                      !g_noCreate.count(slash == 0 ? "/" : full.substr(0, slash)))
        return false;
    errno = g_noCreateErr;
    return true;
}

} // namespace

extern "C" char *mkdtemp(char *pattern) {
    using Real = char *(*)(char *);
    // mkdtemp() is a library function with no system call of its own, so the next definition after
    // this one is looked up, once.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkdtemp"));
    if (const int every = g_everyTempDirErr.load()) {
        errno = every;
        return nullptr;
    }
    {
        // Only the parent folder is matched, as the final name is not chosen until the real call
        // fills in the pattern.
        const std::string full = Normal(pattern);
        const size_t slash = full.rfind('/');
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto refused = slash == std::string::npos
                                 ? g_noTempDir.end()
                                 : g_noTempDir.find(slash == 0 ? "/" : full.substr(0, slash));
        if (refused != g_noTempDir.end()) {
            errno = refused->second;
            return nullptr;
        }
    }
    if (!real) {
        errno = ENOSYS;
        return nullptr;
    }
    return real(pattern);
}

extern "C" int openat(int dirFd, const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if (CreateRefused(dirFd, path, flags))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, dirFd, path, flags, mode));
}
// The large-file name of the same call.
extern "C" int openat64(int dirFd, const char *path, int flags, ...)
    __attribute__((alias("openat")));

extern "C" ssize_t pwrite(int fd, const void *buf, size_t n, off_t at) {
    bool nothing = false;
    // Both names of pwrite() share one count, apart from that of write().
    if (!WriteGoesThrough(fd, true, nothing))
        return nothing ? 0 : -1;
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buf, n, at));
}

extern "C" ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t at) {
    bool nothing = false;
    if (!WriteGoesThrough(fd, true, nothing))
        return nothing ? 0 : -1;
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buf, n, at));
}

extern "C" ssize_t write(int fd, const void *buf, size_t n) {
    // Unlike the failure counts, this budget also covers pipes and sockets above descriptor 2.
    if (g_killAfter >= 0 && fd > 2) {
        // With a budget of 100 and two writes of 60 bytes, the first leaves 40; the second puts
        // out 40 and the process dies. SIGKILL cannot be caught, so no destructor or buffer flush
        // runs after it.
        const size_t part = std::min<size_t>(n, static_cast<size_t>(g_killAfter));
        if (part < n) {
            ::syscall(SYS_write, fd, buf, part);
            ::kill(::getpid(), SIGKILL); // mid-write, with part of the bytes on disk
        }
        g_killAfter -= static_cast<long long>(n);
    }
    bool nothing = false;
    if (!WriteGoesThrough(fd, false, nothing))
        return nothing ? 0 : -1;
    return static_cast<ssize_t>(::syscall(SYS_write, fd, buf, n));
}

extern "C" int flock(int fd, int op) {
    if (const int err = g_flockErr) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, op));
}

extern "C" int unlink(const char *path) {
    if (Undeletable(path)) {
        errno = g_unlinkErr;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int stat(const char *path, struct stat *st) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_unstatable.empty() && g_unstatable.count(Normal(path))) {
            errno = g_statErr;
            return -1;
        }
    }
    // fstatat() with no flags follows links as stat() does, without calling back into this
    // function.
    return ::fstatat(AT_FDCWD, path, st, 0);
}

extern "C" int statx(int dirFd, const char *path, int flags, unsigned mask, struct statx *sx) {
    const int rc = static_cast<int>(::syscall(SYS_statx, dirFd, path, flags, mask, sx));
    // The call still succeeds; only the mask bit is cleared, which is how statx() tells that a
    // file system gives no birth time.
    if (rc == 0 && g_noBirthTimes)
        sx->stx_mask &= ~static_cast<unsigned>(STATX_BTIME);
    return rc;
}

extern "C" int futimens(int fd, const struct timespec times[2]) {
    std::function<int()> before;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        before = g_beforeFutimens;
    }
    // The hook's result is an errno to fail with, or 0 to let the times be set. It runs unlocked,
    // so it may use the seam.
    if (const int err = before ? before() : 0) {
        errno = err;
        return -1;
    }
    // With a null path the system call sets the times of the descriptor's own file.
    return static_cast<int>(::syscall(SYS_utimensat, fd, nullptr, times, 0));
}

extern "C" int rename(const char *from, const char *to) {
    if (!RenameGoesThrough())
        return -1;
    // The same counter and hooks serve rename(), renameat() and renameat2(), so a position given
    // to FailRename holds across all three.
    return Renamed(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
