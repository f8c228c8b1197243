#include "app/worklock.h"

#include "corekit.h"
#include "corekit/write_kind.h"
#include "services/barename.h"
#include "winapi.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <limits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Which directory a lock is for. The same device and inode, or the same canonical path, is
// the same directory (one renamed keeps its inode); a copy has neither.
struct DirId {
    bool known = false; // device and inode read
    unsigned long long dev = 0, ino = 0;
    QString canonical; // symbolic links resolved; "" when unknown
};

// What the holder writes beside its lock: the process and host its lock file names, and the
// directory it holds. One line each: pid, host, device, inode, canonical path.
struct LockRecord {
    qint64 pid = 0;
    QString host;
    DirId dir;
};

// A record is a few hundred bytes; anything far larger is no record of ours.
constexpr std::size_t kMaxRecordBytes = 8192;

// How long a KV waits while another takes over a lock that no KV holds for its directory.
constexpr int kTurnWaitMs = 3000;

std::unique_ptr<QLockFile> g_lock; // the lock this KV holds
std::string g_dir;                 // its directory, as opened
DirId g_id;                        // the same directory's identity
pid_t g_owner = 0;                 // the process that took it
bool g_recorded = false;           // its record was written

DirId IdOf(const std::string &dir) {
    DirId id;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        id.known = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    id.canonical = QFileInfo(QString::fromStdString(dir)).canonicalFilePath();
    return id;
}

bool SameDir(const DirId &a, const DirId &b) {
    return (a.known && b.known && a.dev == b.dev && a.ino == b.ino) ||
           (!a.canonical.isEmpty() && a.canonical == b.canonical);
}

std::string RecordPath(const std::string &dir) {
    return dir + kWorkDirLockRecordName;
}

// The record of this process holding `id`; false when it could not be written (the lock then
// counts as an older KV's: refused while this process runs).
bool WriteRecord(const std::string &dir, const DirId &id) {
    const std::string path = RecordPath(dir);
    // An earlier holder's record is not this lock's, and may be another user's file that cannot
    // be written over.
    ::unlink(KvResolvePath(path).c_str());
    if (!id.known || id.canonical.isEmpty())
        return false;
    const std::string text = std::to_string(::getpid()) + "\n" +
                             QSysInfo::machineHostName().toUtf8().toStdString() + "\n" +
                             std::to_string(id.dev) + "\n" + std::to_string(id.ino) + "\n" +
                             QFile::encodeName(id.canonical).toStdString() + "\n";
    return KvWriteBinaryFile(path, text, KvWriteKind::Exchange);
}

// The record beside a lock file, all five fields or none.
std::optional<LockRecord> ReadRecord(const std::string &dir) {
    std::string bytes;
    if (!KvReadBinaryFile(RecordPath(dir), bytes) || bytes.size() > kMaxRecordBytes)
        return std::nullopt;
    const QList<QByteArray> f = QByteArray::fromStdString(bytes).split('\n');
    if (f.size() != 6 || !f[5].isEmpty() || f[4].isEmpty())
        return std::nullopt;
    LockRecord r;
    bool pidOk = false, devOk = false, inoOk = false;
    r.pid = f[0].toLongLong(&pidOk);
    r.host = QString::fromUtf8(f[1]);
    r.dir.known = true;
    r.dir.dev = f[2].toULongLong(&devOk);
    r.dir.ino = f[3].toULongLong(&inoOk);
    r.dir.canonical = QFile::decodeName(f[4]);
    if (!pidOk || !devOk || !inoOk || r.pid <= 0)
        return std::nullopt;
    return r;
}

// Another holder keeps the OS lock (flock) QLockFile sets on its file. Only a confirmation: a
// file system that keeps no such locks (a shared drive) shows none for a live holder either.
// The probe's shared lock lasts only while it is asked for.
bool OsLockHeld(const QString &lockPath) {
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // drops the probe's lock, if it got one
    return held;
}

bool ThisHost(const QString &host) {
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

// A lock file that Qt finds held (its process runs, or Qt could not remove it) but that no KV
// holds for directory `id`: it names this very process, which holds no lock here (one left by
// an earlier process of the same number), or a process that is gone, or its record names
// another directory (it came with a copied folder). A lock
// whose OS lock another process holds is held; one that records no directory (an older KV's)
// counts as held by the process it names.
bool HeldForNoOneHere(const QLockFile &lock, const QString &lockPath, const std::string &dir,
                      const DirId &id) {
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || !ThisHost(host) || OsLockHeld(lockPath))
        return false;
    if (pid == static_cast<qint64>(::getpid()))
        return true;
    // Its process is gone: Qt takes such a lock over itself, except a lock file this user may
    // not write (a colleague's, in a folder the group shares).
    if (pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    const std::optional<LockRecord> r = ReadRecord(dir);
    return r && r->pid == pid && r->host == host && !SameDir(r->dir, id);
}

// This process holds the lock: a child made by fork() inherits the parent's but does not hold it.
bool Holding() {
    return g_lock && g_owner == ::getpid();
}

// Holds `lock` from now on, with its record beside it; the one held before is unlocked only
// here, once the new one is in place, and its record removed before (once unlocked, another
// KV may take that directory and write its own).
void Hold(std::unique_ptr<QLockFile> lock, const std::string &dir, const DirId &id) {
    const bool recorded = lock && WriteRecord(dir, id);
    if (Holding()) {
        if (g_recorded)
            ::unlink(KvResolvePath(RecordPath(g_dir)).c_str());
        g_lock.reset();
    } else {
        (void)g_lock.release(); // the parent's, which still holds it
    }
    g_dir = lock ? dir : std::string();
    g_id = lock ? id : DirId();
    g_owner = lock ? ::getpid() : 0;
    g_recorded = recorded;
    g_lock = std::move(lock);
}

// Removes the lock file that `lock` failed on and takes it; tells when that fails.
bool TakeOver(std::unique_ptr<QLockFile> lock, const QString &lockPath, const std::string &dir,
              const DirId &id) {
    if (!lock->removeStaleLockFile())
        QFile::remove(lockPath);
    if (!lock->tryLock(0)) {
        KvMessageBox("锁定文件“" + lockPath.toStdString() + "”不能删除，工程没有打开。",
                     std::string(), MB_OK | MB_ICONERROR);
        return false;
    }
    Hold(std::move(lock), dir, id);
    return true;
}

// A lock file cannot be made there: the directory is not writable, or its
// name is taken by something that is no file.
bool LockImpossible(const std::string &dir, const QString &lockPath) {
    const QFileInfo fi(lockPath);
    if ((fi.exists() || fi.isSymLink()) && !fi.isFile())
        return true;
    return ::access(dir.c_str(), W_OK | X_OK) != 0;
}
} // namespace

bool KvLockWorkDir(const std::string &dirIn) {
    const std::string dir = KvDirPath(dirIn);
    if (dir.empty())
        return false;
    const DirId id = IdOf(dir);
    if (Holding() && SameDir(id, g_id))
        return true; // this KV's own project
    const QString lockPath = QString::fromStdString(dir + kWorkDirLockName);
    if (LockImpossible(dir, lockPath)) {
        Hold(nullptr, dir, id);
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // stale only when its process is gone, whatever its age
    if (lock->tryLock(0)) {
        Hold(std::move(lock), dir, id);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) { // permission, read-only file system
        Hold(nullptr, dir, id);
        return true;
    }
    if (HeldForNoOneHere(*lock, lockPath, dir, id)) {
        // One KV at a time takes such a lock over (the turn Qt's own removal of a stale lock
        // takes too), judging it again in its turn: another KV may have taken it meanwhile.
        QLockFile turn(lockPath + ".rmlock");
        turn.setStaleLockTime(0);
        if (turn.tryLock(kTurnWaitMs)) {
            if (lock->tryLock(0)) {
                Hold(std::move(lock), dir, id);
                return true;
            }
            if (HeldForNoOneHere(*lock, lockPath, dir, id))
                return TakeOver(std::move(lock), lockPath, dir, id);
        }
    }
    qint64 pid = 0;
    QString host, app;
    const bool known = lock->getLockInfo(&pid, &host, &app);
    if (known && ThisHost(host)) {
        KvMessageBox("工程“" + dir + "”已在另一个KV窗口中打开（进程号" + std::to_string(pid) +
                         "），不能在这里再打开：两个窗口同时修改一个工程，项目表会互相覆盖。\n"
                         "请在那个窗口中继续工作，或另选工作目录。\n锁定文件：“" +
                         lockPath.toStdString() + "”",
                     std::string(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string holder = known ? "另一台计算机（" + host.toStdString() + "，进程号" +
                                           std::to_string(pid) + "）上的KV窗口中打开"
                                     : "另一个KV窗口中打开（锁定文件“" + lockPath.toStdString() +
                                           "”读不出是哪台计算机的哪个进程）";
    const int answer = KvMessageBox(
        "工程“" + dir + "”已在" + holder +
            "。\n如果那个窗口已经关闭（例如那台计算机意外停机），可以仍然打开，"
            "这将删除它留下的锁定文件；如果它还开着，两个窗口同时修改本工程，项目表会互相覆盖。\n"
            "是否仍然打开？",
        std::string(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer != IDYES)
        return false;
    return TakeOver(std::move(lock), lockPath, dir, id);
}

std::string KvLockedWorkDir() {
    return Holding() ? g_dir : std::string();
}

void KvReleaseWorkDirLock() {
    Hold(nullptr, std::string(), DirId());
}
