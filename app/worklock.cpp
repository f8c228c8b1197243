#include "app/worklock.h"

#include "corekit.h"
#include "corekit/decimal.h"
#include "corekit/fd_io.h"
#include "corekit/read_kind.h"
#include "corekit/workdir_id.h"
#include "corekit/write_kind.h"
#include "services/barename.h"
#include "winapi.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A record is a few hundred bytes; anything far larger is no record of ours. The same for the
// lock file's text.
constexpr std::size_t kMaxRecordBytes = KvReadLimit(KvReadKind::Lock);

// How long a KV waits while another takes over a lock that no KV holds for its directory.
constexpr int kTurnWaitMs = 3000;
// A turn is held for a few milliseconds; one older than this whose OS lock is free was left by a
// KV killed in it (even one left empty).
constexpr int kTurnStaleMs = 10000;

// The lock this KV holds: the file made (or taken over) and its OS lock, kept open for the KV's
// life, and the directory it lies in, held opened (the one hold of that directory: the work
// path's check asks the same).
struct Held {
    int fd = -1; // the lock file, its flock held
    std::shared_ptr<const KvDirHold> at;
    unsigned long long lockDev = 0, lockIno = 0;
    bool recorded = false; // the record beside it is this KV's
    std::string recordName;
    unsigned long long recordDev = 0, recordIno = 0;
    std::string dir; // as opened ("" with no lock)
    // Symbolic links resolved ("" when unknown): which directory the lock is for where its device
    // and inode could not be read (a new folder made at the old path of a renamed one has the
    // same path).
    QString canonical;
    pid_t owner = 0; // the process that took it

    int DirFd() const { return at ? at->fd : -1; }
    bool Known() const { return at && at->known; }
};
Held g;

void (*g_stepHook)(int) = nullptr;
void Step(KvLockStep s) {
    if (g_stepHook)
        g_stepHook(s);
}

void CloseFd(int &fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Which directory a lock is for: its device and inode, the canonical path only where they could
// not be read.
bool SameDir(const Held &a, const Held &b) {
    if (a.Known() && b.Known())
        return a.at->Is(b.at->dev, b.at->ino);
    return !a.canonical.isEmpty() && a.canonical == b.canonical;
}
bool Records(const Held &h, const KvLockRecord &r) {
    if (h.Known())
        return h.at->Is(r.dev, r.ino);
    return !h.canonical.isEmpty() &&
           h.canonical == QFile::decodeName(QByteArray::fromStdString(r.canonical));
}

bool SameFile(const struct stat &st, unsigned long long dev, unsigned long long ino) {
    return static_cast<unsigned long long>(st.st_dev) == dev &&
           static_cast<unsigned long long>(st.st_ino) == ino;
}

std::string RecordPath(const std::string &dir) {
    return dir + kWorkDirLockRecordName;
}

std::string BaseName(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes `name` in dirFd only while it is still the file (device, inode) given.
void RemoveIfSame(int dirFd, const std::string &name, unsigned long long dev,
                  unsigned long long ino) {
    struct stat st {};
    if (dirFd >= 0 && !name.empty() &&
        ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, dev, ino))
        ::unlinkat(dirFd, name.c_str(), 0);
}

// The record beside a lock file, all five fields or none.
std::optional<KvLockRecord> ReadRecord(const std::string &dir) {
    std::string bytes;
    KvLockRecord r;
    if (!KvReadBinaryFile(RecordPath(dir), bytes, KvReadKind::Lock) || !KvParseLockRecord(bytes, r))
        return std::nullopt;
    return r;
}

bool ThisHost(const std::string &host) {
    return host.empty() || host == QSysInfo::machineHostName().toStdString();
}

// This KV's lock text, as QLockFile writes it.
std::string OwnLockText() {
    KvLockFileInfo info;
    info.pid = ::getpid();
    info.app = QCoreApplication::applicationName().toUtf8().toStdString();
    info.host = QSysInfo::machineHostName().toUtf8().toStdString();
    info.machineId = QSysInfo::machineUniqueId().toStdString();
    info.bootId = QSysInfo::bootUniqueId().toStdString();
    return KvLockFileText(info);
}

// The text over fd's file from its start, synced (a file system that cannot sync it aside).
bool WriteFromStart(int fd, const std::string &text) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && KvWriteWholeFd(fd, text) &&
           (::fsync(fd) == 0 || errno == EINVAL);
}

// Where the folder is set-group-ID, its group shares it: a file of the lock made there is made
// writable by the group, whatever the umask, so that the member who comes after a KV killed
// holding it may take it over in place (a sticky folder keeps others from removing it). Elsewhere
// the umask stands.
void ShareWithGroup(int fd, int dirFd) {
    struct stat dir {};
    struct stat st {};
    if (::fstat(dirFd, &dir) == 0 && (dir.st_mode & S_ISGID) && ::fstat(fd, &st) == 0 &&
        (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

// Takes the OS lock of fd; false only when another holds it (a file system that keeps no such
// locks lets every taker through, as it did QLockFile's).
bool TakeOsLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// The temporary names lock files are made under: "<name>.kvtmp<pid>_<n>".
std::string TempPrefix(const std::string &name) {
    return name + ".kvtmp";
}

// Makes the file `name` in dirFd whole, with `text`, its mode shared with a set-group-ID
// folder's group and its OS lock taken, never over one that is there: written under a name
// beside it first (beginning with tmpPrefix), then linked into place, so that no one sees it
// empty, cut short or of another mode. The new file's descriptor, or -1 with errno (EEXIST: one
// is there).
int MakeWhole(int dirFd, const std::string &name, const std::string &text,
              const std::string &tmpPrefix) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tmp =
            tmpPrefix + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        int fd =
            ::openat(dirFd, tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        Step(kLockStepTempMade);
        if (!TakeOsLock(fd)) { // another removes it as a leftover: try again
            ::close(fd);
            continue;
        }
        Step(kLockStepTempLocked);
        ShareWithGroup(fd, dirFd);
        if (!WriteFromStart(fd, text)) {
            const int e = errno;
            ::unlinkat(dirFd, tmp.c_str(), 0);
            ::close(fd);
            errno = e;
            return -1;
        }
        Step(kLockStepTempWritten);
        int placed = ::linkat(dirFd, tmp.c_str(), dirFd, name.c_str(), 0);
        if (placed != 0 && errno != EEXIST && errno != ENOENT) // a file system without links
            placed = ::renameat2(dirFd, tmp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE);
        const int e = errno;
        if (placed == 0) {
            Step(kLockStepLinked);
            ::unlinkat(dirFd, tmp.c_str(), 0); // gone already after a rename
            Step(kLockStepTempRemoved);
            return fd;
        }
        ::unlinkat(dirFd, tmp.c_str(), 0);
        ::close(fd);
        if (e == ENOENT) // removed as a leftover before it was placed
            continue;
        if (e != EINVAL && e != ENOSYS && e != EPERM && e != EOPNOTSUPP) {
            errno = e;
            return -1;
        }
        // Neither links nor exclusive renames here: made in place, as QLockFile makes it.
        fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return -1;
        (void)TakeOsLock(fd);
        ShareWithGroup(fd, dirFd);
        if (!WriteFromStart(fd, text)) {
            const int e2 = errno;
            ::unlinkat(dirFd, name.c_str(), 0);
            ::close(fd);
            errno = e2;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int MakeWhole(int dirFd, const std::string &name, const std::string &text) {
    return MakeWhole(dirFd, name, text, TempPrefix(name));
}

// Writes the record of this process holding its directory into `h`'s directory; h.recorded false
// when it could not be written (the lock then counts as an older KV's: refused while this process
// runs).
void WriteRecord(Held &h) {
    const std::string path = KvResolvePath(RecordPath(h.dir));
    h.recordName = BaseName(path);
    // An earlier holder's record is not this lock's, and may be another user's file that cannot
    // be written over.
    ::unlinkat(h.DirFd(), h.recordName.c_str(), 0);
    h.recorded = false;
    if (!h.Known() || h.canonical.isEmpty())
        return;
    KvLockRecord r;
    r.pid = ::getpid();
    r.host = QSysInfo::machineHostName().toUtf8().toStdString();
    r.dev = h.at->dev;
    r.ino = h.at->ino;
    r.canonical = QFile::encodeName(h.canonical).toStdString();
    const std::string text = KvLockRecordText(r);
    // Made as the lock is, so that it is never seen with a mode the group may not write; its
    // temporary names are the lock's, whose leftovers the next holder removes. An earlier
    // holder's record that stayed (another member's in a sticky folder) is written in place.
    const int fd = MakeWhole(h.DirFd(), h.recordName, text, TempPrefix(kWorkDirLockName));
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST || !KvWriteBinaryFile(path, text, KvWriteKind::Exchange))
        return;
    struct stat st {};
    if (::fstatat(h.DirFd(), h.recordName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    h.recorded = true;
    h.recordDev = st.st_dev;
    h.recordIno = st.st_ino;
    Step(kLockStepRecorded);
}

// The lock file found at the lock's name.
struct Existing {
    int fd = -1;
    bool writable = false; // opened for writing
    struct stat st {};
    bool osHeld = false; // another process holds its OS lock
    bool known = false;  // its text read
    KvLockFileInfo info;
    ~Existing() { CloseFd(fd); }
};

// The whole text of fd's file, if it is no longer than a record may be.
bool ReadText(int fd, std::string &bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && KvReadWholeFd(fd, bytes, kMaxRecordBytes);
}

void ReadInfo(Existing &e) {
    std::string bytes;
    e.known = ReadText(e.fd, bytes) && KvParseLockFileText(bytes, e.info);
}

// Looks at the lock file `name` (at `path`) there: false when there is none (gone meanwhile).
// Where it cannot be opened, e.fd stays -1 and e.st says whose it is.
bool Look(int dirFd, const std::string &path, Existing &e, const char *name = kWorkDirLockName) {
    const std::string &lockPath = path;
    CloseFd(e.fd);
    e = Existing();
    e.writable = ::access(lockPath.c_str(), W_OK) == 0;
    e.fd = ::openat(dirFd, name, (e.writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
    if (e.fd < 0 && e.writable && errno != ENOENT) {
        e.writable = false;
        e.fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (e.fd < 0) {
        if (errno == ENOENT)
            return false;
        return ::fstatat(dirFd, name, &e.st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (::fstat(e.fd, &e.st) != 0)
        return false;
    // The probe's shared lock lasts only while it is asked for.
    if (::flock(e.fd, LOCK_SH | LOCK_NB) == 0)
        ::flock(e.fd, LOCK_UN);
    else
        e.osHeld = errno == EWOULDBLOCK;
    ReadInfo(e);
    return true;
}

// The name of the program a process runs, or "" where it cannot be read.
std::string ProgramOf(const std::string &proc) {
    char buf[4096];
    const ssize_t n = ::readlink((proc + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)"; // a program replaced while it runs
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return BaseName(path);
}

// The process a lock of this host names could hold it: it runs, it runs this program (a
// process number now of another program is not a KV), and the file is of its user (a lock taken
// over in place keeps its first maker as owner, and counts only while its OS lock is held).
bool MayHold(long long pid, const struct stat &lockSt) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string theirs = ProgramOf(proc), ours = ProgramOf("/proc/self");
    if (!theirs.empty() && !ours.empty() && theirs != ours)
        return false;
    struct stat ps {};
    if (::stat(proc.c_str(), &ps) == 0 && ps.st_uid != lockSt.st_uid)
        return false;
    return true;
}

enum class Verdict {
    Held,       // a live holder: refused
    Stale,      // no KV holds it for this directory: taken over without a question
    Ask,        // another host's, or its text unreadable, with no OS lock: the user decides
    Unopenable, // cannot be read at all: refused, naming its owner
};

// The lock file's text names no KV of this host: a process that is gone, of another program or
// of another user, or this very process (which holds no lock there). Only its OS lock, where
// held, says a KV holds it (one in another PID namespace names a number of its own).
bool NamesNoKvHere(const Existing &e) {
    return e.known && ThisHost(e.info.host) &&
           (e.info.pid == ::getpid() || !MayHold(e.info.pid, e.st));
}

// Judges a lock file found: its OS lock first, then what its text and record say.
Verdict Judge(const Existing &e, const Held &h) {
    if (e.fd < 0)
        return Verdict::Unopenable;
    if (e.osHeld)
        return Verdict::Held;
    if (!e.known || !ThisHost(e.info.host))
        return Verdict::Ask;
    // A process of this machine from an earlier boot runs no more.
    if (!e.info.machineId.empty() && !e.info.bootId.empty() &&
        e.info.machineId == QSysInfo::machineUniqueId().toStdString() &&
        e.info.bootId != QSysInfo::bootUniqueId().toStdString())
        return Verdict::Stale;
    // It names this very process, which holds no lock here (one left by an earlier process of
    // the same number), or a process that cannot hold it.
    if (NamesNoKvHere(e))
        return Verdict::Stale;
    // Its holder runs: stale only where its record names another directory (it came with a
    // copied folder). One that records no directory (an older KV's) counts as held.
    const std::optional<KvLockRecord> r = ReadRecord(h.dir);
    if (!r || r->pid != e.info.pid || r->host != e.info.host)
        return Verdict::Held;
    return Records(h, *r) ? Verdict::Held : Verdict::Stale;
}

std::string OwnerName(uid_t uid) {
    const passwd *pw = ::getpwuid(uid);
    return pw && pw->pw_name && *pw->pw_name ? std::string(pw->pw_name) : std::to_string(uid);
}

bool RefuseLive(const std::string &dir, const std::string &lockPath, const Existing &e) {
    std::string where;
    if (!e.known)
        where = "另一个KV窗口中打开（锁定文件读不出是哪台计算机的哪个进程，但它正被占用）";
    else if (NamesNoKvHere(e)) // e.g. a KV in another PID namespace: its number means nothing here
        where = "另一个KV窗口中打开（锁定文件正被占用，但占用它的进程在这里查不到进程号）";
    else if (ThisHost(e.info.host))
        where = "另一个KV窗口中打开（进程号" + std::to_string(e.info.pid) + "）";
    else
        where = "另一台计算机（" + e.info.host + "）上的KV窗口中打开（进程号" +
                std::to_string(e.info.pid) + "）";
    KvMessageBox("工程“" + dir + "”已在" + where +
                     "，不能在这里再打开：两个窗口同时修改一个工程，项目表会互相覆盖。\n"
                     "请在那个窗口中继续工作，或另选工作目录。\n锁定文件：“" +
                     lockPath + "”",
                 std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

bool RefuseOwned(const std::string &lockPath, const struct stat &st, bool readable) {
    const std::string whose = "（属于用户“" + OwnerName(st.st_uid) + "”）";
    KvMessageBox(readable ? "锁定文件“" + lockPath + "”" + whose +
                                "是一个已经关闭的KV窗口留下的，但不能删除，也不能改写，"
                                "工程没有打开。\n"
                                "它的所有者或所在文件夹的所有者可以删除它。"
                          : "锁定文件“" + lockPath + "”" + whose +
                                "不能读取，无法判断工程是否在另一个KV窗口中打开，工程没有打开。\n"
                                "如果那个窗口已经关闭，它的所有者或所在文件夹的所有者"
                                "可以删除它。",
                 std::string(), MB_OK | MB_ICONERROR);
    return false;
}

// A lock file cannot be made there: the directory is not writable, or its
// name is taken by something that is no file (a symbolic link too).
bool LockImpossible(const std::string &dir, const std::string &lockPath) {
    struct stat st {};
    if (::lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return true;
    return ::access(dir.c_str(), W_OK | X_OK) != 0;
}

// This process holds the lock: a child made by fork() shares the parent's but does not hold it.
bool Holding() {
    return g.fd >= 0 && g.owner == ::getpid();
}

// Holds `next` from now on; the one held before is released only here, once the new one is in
// place: its record removed first, then its lock file, each only while it is still the very file
// this KV made (never another KV's, made since at the same name), and its OS lock last.
void Hold(Held next) {
    if (Holding()) {
        if (g.recorded)
            RemoveIfSame(g.DirFd(), g.recordName, g.recordDev, g.recordIno);
        RemoveIfSame(g.DirFd(), kWorkDirLockName, g.lockDev, g.lockIno);
    }
    // A forked child's copies: closing them leaves the parent's OS lock in place.
    CloseFd(g.fd);
    g = std::move(next);
}

// Leftovers of KVs killed in this directory, dealt with by the KV that has just taken its lock:
// records a killed KV was writing in place get their old bytes back, and the copies that could
// not be put back are named in one box; hidden temporary files of
// saves of the project file (no other KV writes here now), and lock and turn files made beside
// their names and never placed (their OS lock is free), are removed.
void KvAfterWorkDirLocked(const std::string &dir) {
    const std::string left = KvRestoreInPlaceBackups(dir).Text();
    if (!left.empty())
        KvMessageBox("工程“" + dir +
                         "”中有KV在原处写入文件时留下的旧内容副本，以下副本没有放回，"
                         "留在原处：\n" +
                         left + "请核对这些文件。",
                     std::string(), MB_OK | MB_ICONWARNING);
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    const std::string prj = ".kavrell.prj.kvtmp";
    const std::string lockTmp = TempPrefix(kWorkDirLockName);
    const std::string turnTmp = TempPrefix(std::string(kWorkDirLockName) + ".rmlock");
    // "<prefix><digits>_<digits>"
    auto numbered = [](const char *rest) {
        const size_t a = std::strspn(rest, "0123456789");
        return a > 0 && rest[a] == '_' && rest[a + 1] != '\0' &&
               std::strspn(rest + a + 1, "0123456789") == std::strlen(rest + a + 1);
    };
    std::vector<std::string> saves, locks;
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (::strncasecmp(n, prj.c_str(), prj.size()) == 0 && numbered(n + prj.size()))
            saves.emplace_back(n);
        else if ((std::strncmp(n, lockTmp.c_str(), lockTmp.size()) == 0 &&
                  numbered(n + lockTmp.size())) ||
                 (std::strncmp(n, turnTmp.c_str(), turnTmp.size()) == 0 &&
                  numbered(n + turnTmp.size())))
            locks.emplace_back(n);
    }
    for (const std::string &n : saves) {
        struct stat st {};
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dfd, n.c_str(), 0);
    }
    for (const std::string &n : locks) {
        const int fd = ::openat(dfd, n.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (fd < 0)
            continue;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) // its maker is gone
            RemoveIfSame(dfd, n, st.st_dev, st.st_ino);
        ::close(fd);
    }
    ::closedir(d);
}

bool Older(const struct stat &st, int ms) {
    const auto mtime = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - mtime > std::chrono::milliseconds(ms);
}

// The turn every take-over takes: the file ".rmlock" beside the lock, the one Qt's own removal
// of a stale lock takes too, made whole as the lock is and held by its OS lock. One whose OS lock
// is free was left by a KV killed in its turn: removed, or, where it cannot be removed (another
// member's in a sticky folder) but may be written, taken in place.
class Turn {
  public:
    Turn(int dirFd, const std::string &lockPath)
        : dirFd_(dirFd), name_(std::string(kWorkDirLockName) + ".rmlock"),
          path_(lockPath + ".rmlock") {}
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    ~Turn() {
        if (fd_ >= 0 && made_)
            RemoveIfSame(dirFd_, name_, dev_, ino_);
        CloseFd(fd_);
    }
    bool Take(int waitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Made writable by the group of a group's folder: one left by a KV killed in it is
            // taken in place by the next member.
            fd_ = MakeWhole(dirFd_, name_, OwnLockText());
            if (fd_ >= 0) {
                made_ = true;
                struct stat st {};
                ::fstat(fd_, &st);
                dev_ = st.st_dev;
                ino_ = st.st_ino;
                return true;
            }
            if (errno != EEXIST)
                return false;
            if (TakeLeftover())
                return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

  private:
    bool TakeLeftover() {
        Existing e;
        if (!Look(dirFd_, path_, e, name_.c_str()) || e.fd < 0 || e.osHeld || !TakeOsLock(e.fd))
            return false;
        ReadInfo(e);
        // Its OS lock is free: its holder is gone, unless the file system keeps no OS locks,
        // where its text and age decide.
        const bool left = !e.known                 ? true
                          : !ThisHost(e.info.host) ? Older(e.st, kTurnStaleMs)
                          : e.info.pid == ::getpid()
                              ? true
                              : !MayHold(e.info.pid, e.st) || Older(e.st, kTurnStaleMs);
        struct stat now {};
        if (!left || ::fstatat(dirFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(now, e.st.st_dev, e.st.st_ino))
            return false;
        if (::unlinkat(dirFd_, name_.c_str(), 0) == 0 || (errno != EPERM && errno != EACCES) ||
            !e.writable)
            return false; // made anew in the next round
        const std::string text = OwnLockText();
        if (!WriteFromStart(e.fd, text) || ::ftruncate(e.fd, static_cast<off_t>(text.size())) != 0)
            return false;
        fd_ = e.fd;
        e.fd = -1;
        made_ = false;
        return true;
    }

    int dirFd_;
    std::string name_, path_;
    int fd_ = -1;
    bool made_ = false;
    unsigned long long dev_ = 0, ino_ = 0;
};

enum class Take { Taken, Again, Refused, NoLock };

// Takes over the lock file found (device and inode `seen`), in the turn every take-over takes
// (the one Qt's own removal of a stale lock takes too), judging it again in its turn: another KV
// may have taken it meanwhile. Never removes one whose OS lock is held: its OS lock is taken
// first. Removed and made anew where it can be removed; else, where this user may write it (a
// colleague's in a folder the group shares, whose sticky bit keeps members from removing each
// other's files), rewritten in place.
Take TakeOver(Held &h, const std::string &lockPath, const struct stat &seen, bool asked) {
    Turn turn(h.DirFd(), lockPath);
    if (!turn.Take(kTurnWaitMs)) {
        Existing e;
        return Look(h.DirFd(), lockPath, e) ? (RefuseLive(h.dir, lockPath, e), Take::Refused)
                                            : Take::Again;
    }
    Step(kLockStepTurnTaken);
    Existing e;
    if (!Look(h.DirFd(), lockPath, e))
        return Take::Again; // gone: made anew
    if (e.fd < 0)
        return RefuseOwned(lockPath, e.st, false), Take::Refused;
    if (e.st.st_dev != seen.st_dev || e.st.st_ino != seen.st_ino)
        return Take::Again; // another file now: judged again
    bool locked = false;
    for (int i = 0; i < 20 && !locked; ++i) { // a probe's shared lock lasts a moment
        locked = TakeOsLock(e.fd);
        if (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!locked)
        return RefuseLive(h.dir, lockPath, e), Take::Refused;
    Step(kLockStepOldLocked);
    e.osHeld = false; // by this KV now
    ReadInfo(e);      // its text again, now that no one else may change it
    if (!asked) {
        const Verdict v = Judge(e, h);
        if (v == Verdict::Ask)
            return Take::Again;
        if (v != Verdict::Stale)
            return RefuseLive(h.dir, lockPath, e), Take::Refused;
    }
    struct stat now {};
    if (::fstatat(h.DirFd(), kWorkDirLockName, &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(now, e.st.st_dev, e.st.st_ino))
        return Take::Again;
    if (::unlinkat(h.DirFd(), kWorkDirLockName, 0) == 0) {
        Step(kLockStepOldRemoved);
        h.fd = MakeWhole(h.DirFd(), kWorkDirLockName, OwnLockText());
        return h.fd >= 0 ? Take::Taken : errno == EEXIST ? Take::Again : Take::NoLock;
    }
    if (errno != EPERM && errno != EACCES)
        return Take::Again;
    if (!e.writable)
        return RefuseOwned(lockPath, e.st, true), Take::Refused;
    // Written over the old text, then cut to its length: a KV killed between leaves this text
    // with the end of the old one after its five lines, which no reader looks at.
    const std::string text = OwnLockText();
    if (!WriteFromStart(e.fd, text))
        return RefuseOwned(lockPath, e.st, true), Take::Refused;
    Step(kLockStepRewritten);
    if (::ftruncate(e.fd, static_cast<off_t>(text.size())) != 0)
        return RefuseOwned(lockPath, e.st, true), Take::Refused;
    Step(kLockStepCut);
    h.fd = e.fd;
    e.fd = -1;
    return Take::Taken;
}

// Takes the lock of h's directory: made anew, or taken over; tells or asks where needed.
Take Acquire(Held &h, const std::string &lockPath) {
    h.fd = MakeWhole(h.DirFd(), kWorkDirLockName, OwnLockText());
    if (h.fd >= 0)
        return Take::Taken;
    if (errno != EEXIST)
        return Take::NoLock; // permission, read-only file system
    Existing e;
    if (!Look(h.DirFd(), lockPath, e))
        return Take::Again;
    switch (Judge(e, h)) {
    case Verdict::Held:
        return RefuseLive(h.dir, lockPath, e), Take::Refused;
    case Verdict::Unopenable:
        return RefuseOwned(lockPath, e.st, false), Take::Refused;
    case Verdict::Stale:
        return TakeOver(h, lockPath, e.st, false);
    case Verdict::Ask:
        break;
    }
    const std::string holder =
        e.known ? "另一台计算机（" + e.info.host + "，进程号" + std::to_string(e.info.pid) +
                      "）上的KV窗口中打开"
                : "另一个KV窗口中打开（锁定文件“" + lockPath + "”读不出是哪台计算机的哪个进程）";
    const int answer = KvMessageBox(
        "工程“" + h.dir + "”已在" + holder +
            "。\n如果那个窗口已经关闭（例如那台计算机意外停机），可以仍然打开，"
            "这将删除它留下的锁定文件；如果它还开着，两个窗口同时修改本工程，项目表会互相覆盖。\n"
            "是否仍然打开？",
        std::string(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer != IDYES)
        return Take::Refused;
    const struct stat seen = e.st;
    CloseFd(e.fd);
    return TakeOver(h, lockPath, seen, true); // changed meanwhile: judged again
}
} // namespace

bool KvLockWorkDir(const std::string &dirIn) {
    const std::string dir = KvDirPath(dirIn);
    if (dir.empty())
        return false;
    Held h;
    h.at = KvHoldDir(dir);
    h.dir = dir;
    h.canonical = QFileInfo(QString::fromStdString(dir)).canonicalFilePath();
    if (Holding() && SameDir(h, g)) { // this KV's own project
        // Under its new name, where it was renamed or moved.
        if (!g.at->NamedBy(g.dir))
            g.dir = dir;
        return true;
    }
    const std::string lockPath = dir + kWorkDirLockName;
    if (h.DirFd() < 0 || LockImpossible(dir, lockPath)) {
        Hold(Held());
        return true;
    }
    Take t = Take::Again;
    for (int round = 0; round < 5 && t == Take::Again; ++round)
        t = Acquire(h, lockPath);
    if (t == Take::Again) // taken and given up by others all the while
        t = Take::Refused;
    if (t != Take::Taken) {
        CloseFd(h.fd);
        if (t == Take::NoLock)
            Hold(Held());
        return t == Take::NoLock;
    }
    struct stat st {};
    ::fstat(h.fd, &st);
    h.lockDev = st.st_dev;
    h.lockIno = st.st_ino;
    h.owner = ::getpid();
    WriteRecord(h);
    Hold(std::move(h));
    KvAfterWorkDirLocked(g.dir);
    return true;
}

std::string KvLockedWorkDir() {
    return Holding() ? g.dir : std::string();
}

bool KvHeldLockDirId(unsigned long long &dev, unsigned long long &ino) {
    if (!Holding() || !g.Known())
        return false;
    dev = g.at->dev;
    ino = g.at->ino;
    return true;
}

void KvReleaseWorkDirLock() {
    Hold(Held());
}

void KvSetLockStepHook(void (*hook)(int step)) {
    g_stepHook = hook;
}

std::string KvLockRecordText(const KvLockRecord &r) {
    return std::to_string(r.pid) + "\n" + r.host + "\n" + std::to_string(r.dev) + "\n" +
           std::to_string(r.ino) + "\n" + r.canonical + "\n";
}

bool KvParseLockRecord(const std::string &text, KvLockRecord &r) {
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false; // every line ends with its line end
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    KvLockRecord got;
    if (lines.size() != 5 || lines[4].empty() ||
        !KvDecimal<long long>(lines[0], 1, std::numeric_limits<pid_t>::max(), got.pid) ||
        !KvDecimal<unsigned long long>(lines[2], 0, std::numeric_limits<unsigned long long>::max(),
                                       got.dev) ||
        !KvDecimal<unsigned long long>(lines[3], 0, std::numeric_limits<unsigned long long>::max(),
                                       got.ino))
        return false;
    got.host = std::string(lines[1]);
    got.canonical = std::string(lines[4]);
    r = std::move(got);
    return true;
}

std::string KvLockFileText(const KvLockFileInfo &info) {
    return std::to_string(info.pid) + "\n" + info.app + "\n" + info.host + "\n" + info.machineId +
           "\n" + info.bootId + "\n";
}

bool KvParseLockFileText(const std::string &text, KvLockFileInfo &info) {
    // Three lines from older writers, five from newer ones; anything after the fifth is not
    // read (QLockFile reads no further either).
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty() && lines.size() < 5) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false; // cut short
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    KvLockFileInfo got;
    if (lines.size() < 3 ||
        !KvDecimal<long long>(lines[0], 1, std::numeric_limits<pid_t>::max(), got.pid))
        return false;
    got.app = std::string(lines[1]);
    got.host = std::string(lines[2]);
    if (lines.size() > 3)
        got.machineId = std::string(lines[3]);
    if (lines.size() > 4)
        got.bootId = std::string(lines[4]);
    info = std::move(got);
    return true;
}
