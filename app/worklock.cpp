#include "app/worklock.h"

#include "corekit.h"
#include "corekit/write_kind.h"
#include "services/barename.h"
#include "winapi.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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
    KvLockRecord r;
    r.pid = ::getpid();
    r.host = QSysInfo::machineHostName().toUtf8().toStdString();
    r.dev = id.dev;
    r.ino = id.ino;
    r.canonical = QFile::encodeName(id.canonical).toStdString();
    return KvWriteBinaryFile(path, KvLockRecordText(r), KvWriteKind::Exchange);
}

// The record beside a lock file, all five fields or none.
std::optional<KvLockRecord> ReadRecord(const std::string &dir) {
    std::string bytes;
    KvLockRecord r;
    if (!KvReadBinaryFile(RecordPath(dir), bytes) || bytes.size() > kMaxRecordBytes ||
        !KvParseLockRecord(bytes, r))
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
    const std::optional<KvLockRecord> r = ReadRecord(dir);
    if (!r || r->pid != pid || QString::fromStdString(r->host) != host)
        return false;
    DirId recorded;
    recorded.known = true;
    recorded.dev = r->dev;
    recorded.ino = r->ino;
    recorded.canonical = QFile::decodeName(QByteArray::fromStdString(r->canonical));
    return !SameDir(recorded, id);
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

std::string KvLockRecordText(const KvLockRecord &r) {
    return std::to_string(r.pid) + "\n" + r.host + "\n" + std::to_string(r.dev) + "\n" +
           std::to_string(r.ino) + "\n" + r.canonical + "\n";
}

namespace {
// A whole line of decimal digits, its value within [min, max].
template <class T> bool Decimal(std::string_view s, T min, T max, T &out) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || s[0] == '-' || s[0] == '+' || ec != std::errc() ||
        end != s.data() + s.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}
} // namespace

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
        !Decimal<long long>(lines[0], 1, std::numeric_limits<pid_t>::max(), got.pid) ||
        !Decimal<unsigned long long>(lines[2], 0, std::numeric_limits<unsigned long long>::max(),
                                     got.dev) ||
        !Decimal<unsigned long long>(lines[3], 0, std::numeric_limits<unsigned long long>::max(),
                                     got.ino))
        return false;
    got.host = std::string(lines[1]);
    got.canonical = std::string(lines[4]);
    r = std::move(got);
    return true;
}
