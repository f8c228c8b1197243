#include "folderkit/workdir_id.h"

#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/write_kind.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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

// How the lock noted is watched.
enum class Road {
    Name,       // its folder's entries of its name (inotify); nothing where no watch can be set
    ChangeTime, // its change time, on a file system whose other clients no watch here sees
};

// The lock its holder noted (KvNoteWorkDirLock), and the watch on its name.
struct NotedLock {
    std::shared_ptr<const KvDirHold> in;
    std::string name;
    unsigned long long dev = 0, ino = 0;
    int fd = -1; // a copy of the held file's descriptor; -1 where none was given
    // No other KV can take it while its OS lock is held: a write into it tells nothing then.
    bool osLocked = false;
    Road road = Road::Name;
    int watch = -1;              // inotify, on the name road; -1 where it could not be set
    int dirWd = -1, fileWd = -1; // its folder; its file (writes), only where not OS-locked
    int unwatchedErr = 0;        // why the watch could not be set (errno)
    pid_t by = 0; // the process that noted it: a forked child reads no watch of its parent's
    // Its change time: as noted, on the change-time road; at the last check, on the name road
    // (a lost queue of reports is judged by it).
    struct timespec changedAt {};
    bool changed = false;      // its name let go of it, or it was written, since: for good
    bool byChangeTime = false; // seen by its change time alone
};

NotedLock &Lock() {
    static NotedLock l;
    return l;
}

bool g_byChangeTime = false;
int g_watchRefused = 0;

void CloseWatch(NotedLock &l) {
    if (l.watch >= 0)
        ::close(l.watch);
    l.watch = l.dirWd = l.fileWd = -1;
}

// Forgets the lock noted, closing this process's copies of its descriptors (a forked child's
// close leaves its parent's as they are).
void ClearLock() {
    NotedLock &l = Lock();
    CloseWatch(l);
    if (l.fd >= 0)
        ::close(l.fd);
    l = NotedLock{};
}

bool SameTime(const struct timespec &a, const struct timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets the watch of the name road: the lock's folder for entries leaving or arriving (a
// removal, a rename either way; no entry can be made at a name that is taken, so a creation
// follows one of these), and, where its OS lock is not held, the file for writes. Its change
// time is noted as it is now. False, the cause noted, where it cannot be set (inotify's
// instances or watches used up; a folder this user may not read).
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
    l.watch = w;
    const std::string dir = "/proc/self/fd/" + std::to_string(l.in->fd);
    l.dirWd =
        ::inotify_add_watch(w, dir.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
    if (l.dirWd >= 0 && !l.osLocked) {
        const std::string self = "/proc/self/fd/" + std::to_string(l.fd);
        l.fileWd = ::inotify_add_watch(w, self.c_str(), IN_MODIFY);
    }
    if (l.dirWd < 0 || (!l.osLocked && l.fileWd < 0)) {
        l.unwatchedErr = errno;
        CloseWatch(l);
        return false;
    }
    l.unwatchedErr = 0;
    struct stat st {};
    if (::fstat(l.fd, &st) == 0)
        l.changedAt = st.st_ctim;
    return true;
}

// Starts watching the lock noted in l, whose file is lockFd: its name where its file system
// reports every change here, else its change time as read now.
void WatchLock(NotedLock &l, int lockFd) {
    l.by = ::getpid();
    struct stat st {};
    if (lockFd < 0 || (l.fd = ::fcntl(lockFd, F_DUPFD_CLOEXEC, 0)) < 0 || ::fstat(l.fd, &st) != 0) {
        if (l.fd >= 0)
            ::close(l.fd);
        l.fd = -1; // nothing to watch: its name is looked at alone
        return;
    }
    l.changedAt = st.st_ctim;
    if (g_byChangeTime || !KvReportsEveryChange(l.fd)) {
        l.road = Road::ChangeTime;
        return;
    }
    if (l.in && l.in->fd >= 0)
        SetWatch(l);
}

// Reads what the watch reported: an entry of the lock's name (the whole name, byte for byte:
// its turn's, its record's and its temporaries' names begin with it) removed, moved away or
// moved there, or a write of it where its OS lock is not held, marks it changed; so does a watch
// that can no longer tell. A lost queue (IN_Q_OVERFLOW: a folder flooded with renames) is judged
// by its change time, which a link, an unlink and a rename of it set: changed since the last
// check, as on the change-time road.
void TakeReports(NotedLock &l) {
    if (l.watch < 0)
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
        l.changed = l.byChangeTime = true;
}

// The file noted: its name did not let go of it, nor was it written where that counts, since it
// was noted (on a network file system: its change time is the one noted).
bool LockFileUnchanged(NotedLock &l) {
    if (l.changed)
        return false;
    if (l.fd < 0 || l.by != ::getpid())
        return true;
    if (l.road == Road::Name) {
        TakeReports(l); // where no watch could be set, its name is looked at alone
        return !l.changed;
    }
    struct stat st {};
    if (::fstat(l.fd, &st) != 0) {
        l.changed = errno == ESTALE; // removed on the server; a passing error tells nothing
        l.byChangeTime = l.changed;
        return !l.changed;
    }
    l.changed = l.byChangeTime = !SameTime(st.st_ctim, l.changedAt);
    return !l.changed;
}

// The name of the lock noted still holds the very file noted; true where that cannot be seen for a
// moment, or its directory was removed.
bool LockNameHolds(const NotedLock &l) {
    struct stat st {};
    if (::fstatat(l.in->fd, l.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return static_cast<unsigned long long>(st.st_dev) == l.dev &&
               static_cast<unsigned long long>(st.st_ino) == l.ino;
    if (errno != ENOENT)
        return true;
    struct stat dir {};
    return ::fstat(l.in->fd, &dir) != 0 || dir.st_nlink == 0;
}

// The lock noted is still this holder's: its name holds it and no other process moved, wrote or
// removed it. A lock removed with its directory (the project's folder deleted, the kernel reporting
// the lock's removal) shows no other KV: every write there fails and is told as such.
bool NotedLockHolds(NotedLock &l) {
    // A watch that could not be set is tried again first: its name's look then catches what
    // went before it.
    if (l.road == Road::Name && l.watch < 0 && !l.changed && l.fd >= 0 && l.by == ::getpid() &&
        l.in && l.in->fd >= 0)
        SetWatch(l);
    // A name seen to let go of it once has let go for good, even if it is put back later.
    if (!LockNameHolds(l)) {
        l.changed = true;
        return false;
    }
    if (LockFileUnchanged(l))
        return true;
    struct stat dir {};
    return ::fstat(l.in->fd, &dir) == 0 && dir.st_nlink == 0;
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
    l.in = std::move(in);
    l.name = name;
    l.dev = dev;
    l.ino = ino;
    l.osLocked = osLocked;
    WatchLock(l, lockFd);
    // The watch set, one look at the name: one that let go before it is seen so.
    if (l.fd >= 0 && l.in && l.in->fd >= 0 && !LockNameHolds(l))
        l.changed = true;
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
    // OS locks), a write of it counts, as for its holder there.
    const bool osLocked = same && KvProbeOsLock(fd) == KvOsLockSeen::Held;
    KvNoteWorkDirLock(d.hold, kKvWorkDirLockName, dev, ino, same ? fd : -1, osLocked);
    if (fd >= 0)
        ::close(fd);
    // One that may not be read but lies at its name is looked at by its name alone.
    return same || LockNameHolds(Lock());
}

void KvForgetWorkDirLock() {
    ClearLock();
}

bool KvNotedWorkDirLockId(const std::string &dir, unsigned long long &dev,
                          unsigned long long &ino) {
    const OpenedDir &d = Opened();
    const NotedLock &l = Lock();
    unsigned long long dirDev = 0, dirIno = 0;
    if (!KvOpenedWorkDirId(dir, dirDev, dirIno) || !l.in || !l.in->Is(dirDev, dirIno) ||
        !l.in->Is(d.dev, d.ino))
        return false;
    dev = l.dev;
    ino = l.ino;
    return true;
}

void KvSetLockCheckedByChangeTime(bool byChangeTime) {
    g_byChangeTime = byChangeTime;
}

void KvSetLockWatchRefused(int err) {
    g_watchRefused = err;
}

int KvWorkDirLockWatchFd() {
    const NotedLock &l = Lock();
    return l.by == ::getpid() ? l.watch : -1;
}

void KvTakeWorkDirLockReports() {
    NotedLock &l = Lock();
    if (l.fd >= 0 && l.by == ::getpid())
        TakeReports(l);
}

std::string KvWorkDirLockUnwatchedText() {
    NotedLock &l = Lock();
    if (!l.in || l.in->fd < 0 || l.fd < 0 || l.by != ::getpid() || l.road != Road::Name ||
        l.changed || l.watch >= 0 || SetWatch(l))
        return {};
    const int err = l.unwatchedErr;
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
    return "工程“" + G_strWorkPath + "”的锁定文件“" + l.name + "”没有受到监视：" + why +
           "。本窗口在每个命令前查看锁定文件的名字，但如果有人把它暂时移走又放回，"
           "本窗口看不出来，另一个KV窗口可能在这期间打开了本工程。" +
           todo + "。本窗口在每个命令前都会再试着设好监视。";
}

bool KvWorkDirLockHolds() {
    const OpenedDir &d = Opened();
    NotedLock &l = Lock();
    if (!d.noted || !d.known || !l.in || l.in->fd < 0 || !l.in->Is(d.dev, d.ino))
        return true;
    return NotedLockHolds(l);
}

bool KvNotedLockIsOurs() {
    NotedLock &l = Lock();
    if (!l.in || l.in->fd < 0)
        return true;
    return NotedLockHolds(l);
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
        const NotedLock &l = Lock();
        const std::string lock = "工程“" + G_strWorkPath + "”的锁定文件“" + l.name + "”";
        const std::string after =
            "：本窗口不再锁定本工程，另一个KV窗口可能已经打开了它，工程须重新打开。";
        if (l.changed && l.byChangeTime && LockNameHolds(l))
            return "工程“" + G_strWorkPath +
                   "”的锁定文件在别处被改动过（移动、改写，或者建立、删除了它的硬链接、"
                   "改了权限——例如一次备份）：本窗口不再锁定本工程，工程须重新打开。";
        if (l.changed && LockNameHolds(l))
            return lock + "已被另一个进程移动、替换或改写" + after;
        return lock + "已被删除或换成了另一个文件" + after;
    }
    return {};
}
