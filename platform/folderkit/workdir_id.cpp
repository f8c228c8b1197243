#include "folderkit/workdir_id.h"

#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_ops.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

std::string G_strWorkPath;

namespace {
// What the kernel marks a path with once its directory is removed.
constexpr const char *kDeletedMark = " (deleted)";

// The holds alive, so that one directory is held once.
std::mutex g_holdsMutex;
std::vector<std::weak_ptr<KvDirHold>> g_holds;
} // namespace

KvDirHold::~KvDirHold() {
    if (fd >= 0)
        ::close(fd);
}

bool KvDirHold::Is(unsigned long long fileDev, unsigned long long fileIno) const {
    return known && static_cast<unsigned long long>(dev) == fileDev &&
           static_cast<unsigned long long>(ino) == fileIno;
}

bool KvDirHold::NamedBy(const std::string &path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Is(st.st_dev, st.st_ino);
}

std::string KvDirHold::PathNow() const {
    if (fd < 0)
        return {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string path(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return {};
    path.resize(static_cast<size_t>(n));
    const std::string mark = kDeletedMark;
    if (path[0] != '/' || (path.size() > mark.size() &&
                           path.compare(path.size() - mark.size(), mark.size(), mark) == 0))
        return {};
    // The place must still be this directory: a name reused since is not it.
    if (!NamedBy(path))
        return {};
    if (path.back() != '/')
        path += '/';
    return path;
}

std::shared_ptr<const KvDirHold> KvHoldDir(const std::string &dir) {
    auto made = std::make_shared<KvDirHold>();
    made->fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (made->fd >= 0 ? ::fstat(made->fd, &st) == 0 : ::stat(dir.c_str(), &st) == 0) {
        made->known = S_ISDIR(st.st_mode);
        made->dev = st.st_dev;
        made->ino = st.st_ino;
    }
    if (made->fd < 0 || !made->known)
        return made;
    const std::lock_guard<std::mutex> lock(g_holdsMutex);
    for (auto it = g_holds.begin(); it != g_holds.end();) {
        if (std::shared_ptr<KvDirHold> held = it->lock()) {
            if (held->fd >= 0 && held->Is(made->dev, made->ino))
                return held; // the new descriptor is closed with `made`
            ++it;
        } else {
            it = g_holds.erase(it);
        }
    }
    g_holds.push_back(made);
    return made;
}

namespace {
// The directory opened as the work directory. Its fields are those of its hold, which keeps the
// descriptor open.
struct OpenedDir {
    bool noted = false;
    bool known = false; // device and inode read
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1;      // the directory itself, wherever it goes
    std::string text; // the path it was noted by, without a trailing '/'
    std::shared_ptr<const KvDirHold> hold;
    bool lookOnly = false; // opened without its lock
};

OpenedDir &Opened() {
    static OpenedDir d;
    return d;
}

// The lock its holder noted (KvNoteWorkDirLock), and the watch on its name. In the process that
// noted it, every field is read and written under g_lockMutex: its reader thread takes it only
// while it drains the watch or publishes a look, a check while it drains and judges. A forked
// child never takes it (its parent's thread may have held it at the fork): it reads its own copy.
struct NotedLock {
    std::shared_ptr<const KvDirHold> in;
    std::string name;
    unsigned long long dev = 0, ino = 0;
    int fd = -1; // a copy of the held file's descriptor; -1 where none was given
    // No other KV can take it while its OS lock is held: a write into it tells nothing then.
    bool osLocked = false;
    // Other machines change its file system unseen here: its name is looked at each second too.
    bool looked = false;
    // There, its text as noted: another KV's take-over in place rewrites the very file, which no
    // look by device and inode sees; and where its OS lock is held, a KV that could not see that
    // lock (a FUSE drive's name of an inode of its own) writes its own text over it.
    bool textKept = false;
    // The text read through a fresh open of the name, never the held descriptor: where an OS lock
    // is held, that descriptor's reads are served from its own cache (a FUSE drive).
    bool textFresh = false;
    std::string text;
    int watch = -1;              // inotify; -1 where it could not be set
    int dirWd = -1, fileWd = -1; // its folder; its file (writes), only where not OS-locked
    int unwatchedErr = 0;        // why the watch could not be set (errno)
    // Its change time at the last drain of the watch: a lost queue of reports is judged by it.
    struct timespec changedAt {};
    bool changed = false;   // its name let go of it, or it was written, since: for good
    bool lostQueue = false; // seen by its change time after the watch's queue was lost
    // The thread that reads the watch and looks: woken through `wake` (an eventfd), to follow a
    // watch set late or to end (`stop`).
    bool reading = false;
    pthread_t reader{};
    int wake = -1;
    bool stop = false;
};

// Both live as long as the process: a reader thread still running at exit never meets them
// destroyed.
NotedLock &Lock() {
    static NotedLock &l = *new NotedLock;
    return l;
}
std::mutex *g_lockMutex = new std::mutex;
// The process that noted the lock (0: none noted): a forked child reads no watch of its parent's.
std::atomic<pid_t> g_lockBy{0};

int g_watchRefused = 0;

constexpr std::size_t kLockTextMax = 4096;

// This process noted the lock noted, or none is: the mutex guards it.
bool Owner() {
    const pid_t by = g_lockBy.load();
    return by == 0 || by == ::getpid();
}
// The mutex taken where this process owns the lock noted; nothing taken in a forked child.
std::unique_lock<std::mutex> Guard() {
    return Owner() ? std::unique_lock<std::mutex>(*g_lockMutex) : std::unique_lock<std::mutex>();
}

// What one look at the lock takes, copied out of the state so that it runs without the mutex (a
// hung share must not hold up the window's checks).
struct LookAt {
    std::shared_ptr<const KvDirHold> in;
    std::string name;
    unsigned long long dev = 0, ino = 0;
    int fd = -1;
    bool looked = false; // its held descriptor asked afresh too, and its text where kept
    bool textKept = false;
    bool textFresh = false;
    std::string text;
};
LookAt LookOf(const NotedLock &l) {
    return {l.in, l.name, l.dev, l.ino, l.fd, l.looked, l.textKept, l.textFresh, l.text};
}

// The lock's text through a fresh open of its name in the folder held, only while the name holds
// the file noted (dev, ino): a share's client reads it anew at an open.
bool ReadNamedText(const KvDirHold &in, const std::string &name, unsigned long long dev,
                   unsigned long long ino, std::string &text) {
    const int fd =
        ::openat(in.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && kv_file::SameFile(st, dev, ino) &&
                      KvReadAtFd(fd, 0, kLockTextMax, text);
    ::close(fd);
    return read;
}

bool DirRemoved(const KvDirHold &in) {
    struct stat dir {};
    return ::fstat(in.fd, &dir) != 0 || dir.st_nlink == 0;
}

// One look at the lock: its name still holds the very file noted, by device and inode, with the
// attributes asked afresh (a share's client cache does not answer); where other machines change
// its file system, the held descriptor is asked afresh too (a file removed on the server), and
// its text, where kept, is the text noted. Never its change time. True where it holds, where
// nothing can be told for a moment, or where its directory was removed (every write there fails
// and is told as such).
bool LooksHeld(const LookAt &k) {
    if (!k.in || k.in->fd < 0)
        return true;
    struct statx sx {};
    if (::statx(k.in->fd, k.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_INO,
                &sx) != 0)
        return errno != ENOENT || DirRemoved(*k.in);
    if (static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor)) != k.dev ||
        sx.stx_ino != k.ino)
        return false;
    if (!k.looked || k.fd < 0)
        return true;
    if (::statx(k.fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &sx) != 0)
        return errno != ESTALE; // removed on the server; a passing error tells nothing
    std::string now;
    if (!k.textKept)
        return true;
    const bool read = k.textFresh ? ReadNamedText(*k.in, k.name, k.dev, k.ino, now)
                                  : KvReadAtFd(k.fd, 0, kLockTextMax, now);
    return !read || now == k.text;
}

bool SameTime(const struct timespec &a, const struct timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Reads what the watch reported, the mutex held: an entry of the lock's name (the whole name,
// byte for byte: its turn's, its record's and its temporaries' names begin with it) removed,
// moved away or moved there, or a write of it where its OS lock is not held, marks it changed; so
// does a watch that can no longer tell. A lost queue (IN_Q_OVERFLOW: a folder flooded with
// renames faster than it was read) is judged by the file's change time, which a link, an unlink
// and a rename of it set: changed since the last drain.
void TakeReports(NotedLock &l) {
    if (l.watch < 0 || l.fd < 0)
        return;
    struct stat before {};
    const bool seen = ::fstat(l.fd, &before) == 0;
    bool lost = false;
    const bool read = KvDrainInotify(l.watch, [&l, &lost](const inotify_event &e) {
        if (e.mask & IN_Q_OVERFLOW)
            lost = true;
        else if (e.wd == l.dirWd && (e.mask & (IN_IGNORED | IN_UNMOUNT)))
            l.changed = true; // its folder's watch gone
        else if (e.wd == l.dirWd && (e.mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) &&
                 e.len > l.name.size() && std::memcmp(e.name, l.name.data(), l.name.size()) == 0 &&
                 e.name[l.name.size()] == '\0')
            l.changed = true;
        else if (e.wd == l.fileWd && (e.mask & IN_MODIFY))
            l.changed = true;
    });
    if (!read)
        l.changed = true; // the watch can no longer tell
    if (l.changed)
        return;
    if (!lost) {
        if (seen)
            l.changedAt = before.st_ctim;
        return;
    }
    struct stat now {};
    if (::fstat(l.fd, &now) == 0 && !SameTime(now.st_ctim, l.changedAt))
        l.changed = l.lostQueue = true;
}

// The reader thread: it drains the watch as reports arrive, whatever the window is doing, and
// where other machines change the lock's file system it looks at the lock once a second, the
// look made without the mutex and its finding published under it. Every signal is blocked here
// (the mask it was started with).
void *ReadWatch(void *arg) {
    const std::unique_ptr<LookAt> k(static_cast<LookAt *>(arg));
    NotedLock &l = Lock();
    int watch, wake;
    {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        watch = l.watch;
        wake = l.wake;
    }
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::seconds(1);
    for (;;) {
        pollfd p[2] = {{wake, POLLIN, 0}, {watch, POLLIN, 0}};
        int timeout = -1;
        if (k->looked)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now())
                       .count()));
        if (::poll(p, 2, timeout) < 0) {
            if (errno != EINTR)
                ::usleep(10000); // out of memory for a moment: tried again
            continue;
        }
        if (p[0].revents & POLLIN) {
            eventfd_t n = 0;
            ::eventfd_read(wake, &n);
            const std::lock_guard<std::mutex> g(*g_lockMutex);
            if (l.stop)
                return nullptr;
            watch = l.watch; // set late
        }
        if (p[1].revents & POLLIN) {
            // Non-blocking: a check may have drained the queue since the poll.
            const std::lock_guard<std::mutex> g(*g_lockMutex);
            TakeReports(l);
        } else if (p[1].revents & (POLLERR | POLLNVAL)) {
            watch = -1; // no more to read here: each check still drains it
        }
        if (k->looked && Clock::now() >= next) {
            const bool held = LooksHeld(*k);
            next = Clock::now() + std::chrono::seconds(1);
            if (!held) {
                const std::lock_guard<std::mutex> g(*g_lockMutex);
                l.changed = true;
            }
        }
    }
}

// Starts the reader thread, the mutex held, where this process noted the lock and there is a
// watch to read or a look to make; wakes the one running to follow a watch set late. Where no
// thread can be started, each check still drains and looks itself.
void FollowWatch(NotedLock &l) {
    if (g_lockBy.load() != ::getpid() || l.fd < 0 || (l.watch < 0 && !l.looked))
        return;
    if (l.reading) {
        ::eventfd_write(l.wake, 1);
        return;
    }
    if (l.wake < 0 && (l.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0)
        return;
    auto *k = new LookAt(LookOf(l));
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int err = ::pthread_create(&l.reader, nullptr, ReadWatch, k);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (err != 0) {
        delete k;
        return;
    }
    l.reading = true;
    l.stop = false;
}

// Ends the reader thread, the mutex released: its handle is taken out under the mutex, then it is
// woken and joined outside it (it may be waiting for the mutex to drain). Its owner only.
void EndReader() {
    NotedLock &l = Lock();
    pthread_t reader{};
    int wake = -1;
    {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        if (!l.reading)
            return;
        reader = l.reader;
        wake = l.wake;
        l.reading = false;
        l.stop = true;
    }
    ::eventfd_write(wake, 1);
    ::pthread_join(reader, nullptr);
}

// At exit, the thread of the process that noted the lock ends before anything it reads goes.
struct EndReaderAtExit {
    ~EndReaderAtExit() {
        if (g_lockBy.load() == ::getpid())
            EndReader();
    }
} g_endReaderAtExit;

// Forgets the lock noted, closing this process's copies of its descriptors (a forked child's
// close leaves its parent's as they are). The reader thread is joined before the watch is closed
// (a close wakes no poll, and its number may be reused at once). A forked child joins nothing and
// takes a mutex of its own from then on.
void ClearLock() {
    NotedLock &l = Lock();
    std::unique_lock<std::mutex> g;
    if (Owner()) {
        EndReader();
        g = std::unique_lock<std::mutex>(*g_lockMutex);
    } else {
        g_lockMutex = new std::mutex; // the parent's may have been held at the fork
    }
    KvCloseFd(l.watch);
    KvCloseFd(l.wake);
    KvCloseFd(l.fd);
    l = NotedLock{};
    g_lockBy = 0;
}

// Sets the watch, the mutex held: the lock's folder for entries leaving or arriving (a removal, a
// rename either way; no entry can be made at a name that is taken, so a creation follows one of
// these), and, where its OS lock is not held, the file for writes. Its change time is noted as it
// is now, and the reader thread follows it. False, the cause noted, where it cannot be set
// (inotify's instances or watches used up; a folder this user may not read).
bool SetWatch(NotedLock &l) {
    if (g_watchRefused != 0) {
        l.unwatchedErr = g_watchRefused;
        return false;
    }
    const int w = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w < 0) {
        l.unwatchedErr = errno;
        return false;
    }
    const std::string dir = "/proc/self/fd/" + std::to_string(l.in->fd);
    const int dirWd =
        ::inotify_add_watch(w, dir.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
    int fileWd = -1;
    if (dirWd >= 0 && !l.osLocked) {
        const std::string self = "/proc/self/fd/" + std::to_string(l.fd);
        fileWd = ::inotify_add_watch(w, self.c_str(), IN_MODIFY);
    }
    if (dirWd < 0 || (!l.osLocked && fileWd < 0)) {
        l.unwatchedErr = errno;
        ::close(w);
        return false;
    }
    l.watch = w;
    l.dirWd = dirWd;
    l.fileWd = fileWd;
    l.unwatchedErr = 0;
    struct stat st {};
    if (::fstat(l.fd, &st) == 0)
        l.changedAt = st.st_ctim;
    FollowWatch(l);
    return true;
}

// Starts watching the lock noted in l, whose file is lockFd, the mutex held: its name on every
// file system where a watch can be set, and, where other machines change it, a look each second.
void WatchLock(NotedLock &l, int lockFd) {
    if (lockFd < 0 || (l.fd = ::fcntl(lockFd, F_DUPFD_CLOEXEC, 0)) < 0) {
        l.fd = -1; // nothing to watch: its name is looked at alone
        return;
    }
    l.looked = KvChangedByOtherMachines(l.fd);
    l.textFresh = l.looked && l.osLocked && l.in;
    l.textKept = l.looked && (l.textFresh ? ReadNamedText(*l.in, l.name, l.dev, l.ino, l.text)
                                          : KvReadAtFd(l.fd, 0, kLockTextMax, l.text));
    if (!(l.in && l.in->fd >= 0 && SetWatch(l)))
        FollowWatch(l); // the looks alone
}

// The lock noted is still this holder's: its name holds it and no other process moved, wrote or
// removed it. The watch is drained first (tried again first where it could not be set: the look
// then catches what went before it), then the lock looked at, by this caller itself. A name seen
// to let go of it once has let go for good, even if it is put back later. A lock removed with its
// directory (the project's folder deleted, the kernel reporting the lock's removal) shows no other
// KV: every write there fails and is told as such.
bool NotedLockHolds() {
    NotedLock &l = Lock();
    LookAt k;
    {
        const auto g = Guard();
        if (!l.in || l.in->fd < 0)
            return true;
        if (Owner() && l.fd >= 0 && !l.changed) {
            if (l.watch < 0)
                SetWatch(l);
            TakeReports(l);
        }
        k = LookOf(l);
        k.looked = k.looked && Owner();
    }
    const bool held = LooksHeld(k);
    const auto g = Guard();
    if (!held)
        l.changed = true;
    return held && (!l.changed || DirRemoved(*l.in));
}

// The path names the directory noted (KvWorkPathNamesOpenedDir without the lock's look).
bool PathNamesOpenedDir();

std::string WithoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}
} // namespace

void KvNoteOpenedWorkDir(const std::string &dir) {
    KvNoteOpenedWorkDir(dir, KvHoldDir(dir));
}

void KvNoteOpenedWorkDir(const std::string &dir, std::shared_ptr<const KvDirHold> hold) {
    KvForgetOpenedWorkDir();
    if (!hold)
        hold = KvHoldDir(dir);
    OpenedDir &d = Opened();
    d.noted = true;
    d.hold = std::move(hold);
    d.known = d.hold->known;
    d.dev = d.hold->dev;
    d.ino = d.hold->ino;
    d.fd = d.hold->fd;
    d.text = WithoutSlash(KvNormalizePath(dir));
}

void KvForgetOpenedWorkDir() {
    Opened() = OpenedDir{};
}

const char *const kKvLookOnlyText =
    "本工程没有锁定（所在文件夹本用户不能写入），只能查看，不能保存或计算；"
    "要修改或计算，请把工程文件夹复制到自己可以写入的文件夹中，再打开那个副本";

const char *const kKvLookOnlyTitleMark = " — 只能查看";

void KvMarkOpenedWorkDirLookOnly() {
    OpenedDir &d = Opened();
    d.lookOnly = d.noted;
}

bool KvOpenedWorkDirLookOnly() {
    return Opened().lookOnly;
}

bool KvIsLookOnlyDir(unsigned long long dev, unsigned long long ino) {
    const OpenedDir &d = Opened();
    return d.lookOnly && d.known && static_cast<unsigned long long>(d.dev) == dev &&
           static_cast<unsigned long long>(d.ino) == ino;
}

int KvOpenedWorkDirFd(const std::string &dir) {
    const OpenedDir &d = Opened();
    if (!d.noted || d.text != WithoutSlash(KvNormalizePath(dir)))
        return -2;
    return d.fd;
}

bool KvOpenedWorkDirId(const std::string &dir, unsigned long long &dev, unsigned long long &ino) {
    const OpenedDir &d = Opened();
    if (KvOpenedWorkDirFd(dir) < 0 || !d.known)
        return false;
    dev = d.dev;
    ino = d.ino;
    return true;
}

void KvNoteWorkDirLock(std::shared_ptr<const KvDirHold> in, const std::string &name,
                       unsigned long long dev, unsigned long long ino, int lockFd, bool osLocked) {
    ClearLock();
    NotedLock &l = Lock();
    LookAt k;
    {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        g_lockBy = ::getpid();
        l.in = std::move(in);
        l.name = name;
        l.dev = dev;
        l.ino = ino;
        l.osLocked = osLocked;
        WatchLock(l, lockFd);
        if (l.fd < 0 || !l.in || l.in->fd < 0)
            return;
        k = LookOf(l);
        k.looked = false;
    }
    // The watch set, one look at the name: one that let go before it is seen so.
    if (!LooksHeld(k)) {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        l.changed = true;
    }
}

bool KvNoteGivenWorkDirLock(unsigned long long dev, unsigned long long ino) {
    const OpenedDir &d = Opened();
    if (!d.noted || !d.hold || d.fd < 0) {
        KvForgetWorkDirLock();
        return false;
    }
    // Opened for reading (a watch needs it), never waiting on what is no regular file.
    const int fd = ::openat(d.fd, kKvWorkDirLockName,
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    const bool same = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      static_cast<unsigned long long>(st.st_dev) == dev &&
                      static_cast<unsigned long long>(st.st_ino) == ino;
    // This program holds no OS lock of it: a probe on a file description of its own tells whether
    // one is held (by the KV that gave it). Where none is (free, or a file system that keeps no
    // OS locks), a write of it counts, as for its holder there, and its text read now is the one
    // its looks compare.
    const bool osLocked = same && KvProbeOsLock(fd) == KvOsLockSeen::Held;
    KvNoteWorkDirLock(d.hold, kKvWorkDirLockName, dev, ino, same ? fd : -1, osLocked);
    if (fd >= 0)
        ::close(fd);
    // One that may not be read but lies at its name is looked at by its name alone.
    LookAt k;
    {
        const auto g = Guard();
        k = LookOf(Lock());
        k.looked = false;
    }
    return same || LooksHeld(k);
}

void KvForgetWorkDirLock() {
    ClearLock();
}

bool KvNotedWorkDirLockId(const std::string &dir, unsigned long long &dev,
                          unsigned long long &ino) {
    const OpenedDir &d = Opened();
    const NotedLock &l = Lock();
    unsigned long long dirDev = 0, dirIno = 0;
    const auto g = Guard();
    if (!KvOpenedWorkDirId(dir, dirDev, dirIno) || !l.in || !l.in->Is(dirDev, dirIno) ||
        !l.in->Is(d.dev, d.ino))
        return false;
    dev = l.dev;
    ino = l.ino;
    return true;
}

void KvSetLockWatchRefused(int err) {
    g_watchRefused = err;
}

int KvWorkDirLockWatchFd() {
    if (g_lockBy.load() != ::getpid())
        return -1;
    const std::lock_guard<std::mutex> g(*g_lockMutex);
    return Lock().watch;
}

std::string KvWorkDirLockUnwatchedText() {
    if (g_lockBy.load() != ::getpid())
        return {};
    NotedLock &l = Lock();
    std::string name;
    int err = 0;
    {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        if (!l.in || l.in->fd < 0 || l.fd < 0 || l.changed || l.watch >= 0 || SetWatch(l))
            return {};
        name = l.name;
        err = l.unwatchedErr;
    }
    std::string why, todo;
    if (err == EMFILE || err == ENOSPC) {
        const char *limit =
            err == EMFILE ? "fs.inotify.max_user_instances" : "fs.inotify.max_user_watches";
        why = std::string("本用户运行的程序已用完系统允许的文件监视（") + limit + "）";
        todo = std::string("请关闭一些监视文件的程序（例如开发环境、同步客户端），"
                           "或请管理员调大 ") +
               limit;
    } else if (err == EACCES) {
        why = "本用户不能列出工程文件夹的内容（它没有给本用户读权限），系统不让监视它";
        todo = "请让文件夹的主人给本用户读权限（例如 chmod g+r），"
               "或把工程放到本用户可以列出的文件夹中";
    } else {
        why = std::string("系统不能监视工程文件夹（") + std::strerror(err) + "）";
        todo = "请把工程放到本机的另一个文件夹中";
    }
    return "工程“" + G_strWorkPath + "”的锁定文件“" + name + "”没有受到监视：" + why +
           "。本窗口在每个命令前查看锁定文件的名字，但如果有人把它暂时移走又放回，"
           "本窗口看不出来，另一个KV窗口可能在这期间打开了本工程。" +
           todo + "。本窗口在每个命令前都会再试着设好监视。";
}

std::string KvWorkDirLockLookedText() {
    if (g_lockBy.load() != ::getpid())
        return {};
    std::string name, fuse;
    {
        const std::lock_guard<std::mutex> g(*g_lockMutex);
        const NotedLock &l = Lock();
        if (!l.looked || l.changed)
            return {};
        name = l.name;
        fuse = KvFuseTypeOf(l.fd);
    }
    // A FUSE disk may be a stick on this machine: what is true of it is what its type allows.
    const std::string where =
        fuse.empty() ? "位于网络或共享的文件系统上，其他计算机对它的改动本机看不到"
                     : "位于FUSE文件系统（" + fuse +
                           "）上：绕过它的挂载点在下面直接做的改动，或另一台计算机对它的改动，"
                           "本机可能看不到";
    return "工程“" + G_strWorkPath + "”" + where + "：本窗口每秒一次、并在每次写入前查看锁定文件“" +
           name +
           "”是否还在原处。但如果有人在两次查看之间把它暂时移走又放回（一秒钟之内，"
           "再加上文件系统缓存名字的时间，有的可达几十秒），本窗口看不出来，"
           "另一个KV窗口可能在这期间打开了本工程。";
}

bool KvWorkDirLockHolds() {
    const OpenedDir &d = Opened();
    {
        const auto g = Guard();
        const NotedLock &l = Lock();
        if (!d.noted || !d.known || !l.in || l.in->fd < 0 || !l.in->Is(d.dev, d.ino))
            return true;
    }
    return NotedLockHolds();
}

bool KvNotedLockIsOurs() {
    return NotedLockHolds();
}

bool KvWorkPathNamesOpenedDir() {
    return PathNamesOpenedDir() && KvWorkDirLockHolds();
}

namespace {
bool PathNamesOpenedDir() {
    const OpenedDir &d = Opened();
    if (!d.noted || !d.known)
        return true;
    struct stat st {};
    if (::stat(G_strWorkPath.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) && st.st_dev == d.dev && st.st_ino == d.ino;
    const int err = errno;
    if (err == ENOTDIR) {
        // A file at the path itself (refused only for the trailing slash) replaced it.
        std::string bare = G_strWorkPath;
        while (bare.size() > 1 && bare.back() == '/')
            bare.pop_back();
        if (bare.size() < G_strWorkPath.size() && ::stat(bare.c_str(), &st) == 0)
            return false;
    }
    // Only a path that names nothing shows a move (a parent replaced by a file
    // too), and only while the directory opened still has a name: a removed one
    // lies nowhere, and every write there fails and is told (nor is one whose
    // descriptor cannot say taken for moved). Any other error (a parent that
    // may not be searched, a share's passing EIO) tells nothing of where the
    // directory is: nothing is closed for it, and a write that fails then is
    // told as any failed write.
    if (err != ENOENT && err != ENOTDIR)
        return true;
    struct stat opened {};
    return d.fd < 0 || ::fstat(d.fd, &opened) != 0 || opened.st_nlink == 0;
}
} // namespace

std::string KvOpenedWorkDirNow() {
    const OpenedDir &d = Opened();
    return d.hold ? d.hold->PathNow() : std::string();
}

std::string KvWorkDirMovedText() {
    if (!PathNamesOpenedDir()) {
        const std::string now = KvOpenedWorkDirNow();
        return "工作目录“" + G_strWorkPath + "”已被改名、移动或替换" +
               (now.empty() ? std::string() : "（它现在位于“" + now + "”）") + "。";
    }
    if (!KvWorkDirLockHolds()) {
        LookAt k;
        bool lostQueue = false;
        {
            const auto g = Guard();
            const NotedLock &l = Lock();
            k = LookOf(l);
            k.looked = false;
            lostQueue = l.lostQueue;
        }
        const bool named = LooksHeld(k);
        const std::string lock = "工程“" + G_strWorkPath + "”的锁定文件“" + k.name + "”";
        const std::string after =
            "：本窗口不再锁定本工程，另一个KV窗口可能已经打开了它，工程须重新打开。";
        if (lostQueue && named)
            return "工程文件夹在短时间内有大量文件被改名或删除，本窗口没能跟上；其间" + lock +
                   "被改动过" + after;
        if (named)
            return lock + "已被另一个进程移动、替换或改写" + after;
        return lock + "已被删除或换成了另一个文件" + after;
    }
    return {};
}
