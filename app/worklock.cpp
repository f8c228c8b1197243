#include "app/worklock.h"

#include "services/barename.h"
#include "winapi.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <memory>

#include <unistd.h>

namespace {
std::unique_ptr<QLockFile> g_lock; // the lock this KV holds
std::string g_dir;                 // its directory, as opened
QString g_canonical;               // the same, symbolic links resolved

QString Canonical(const std::string &dir) {
    return QFileInfo(QString::fromStdString(dir)).canonicalFilePath();
}

// Holds `lock` from now on; the one held before is unlocked only here, once
// the new one is in place.
void Hold(std::unique_ptr<QLockFile> lock, const std::string &dir) {
    g_dir = lock ? dir : std::string();
    g_canonical = lock ? Canonical(dir) : QString();
    g_lock = std::move(lock);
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
    const QString canonical = Canonical(dir);
    if (g_lock && !canonical.isEmpty() && canonical == g_canonical)
        return true; // this KV's own project
    const QString lockPath = QString::fromStdString(dir + kWorkDirLockName);
    if (LockImpossible(dir, lockPath)) {
        Hold(nullptr, dir);
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // stale only when its process is gone, whatever its age
    if (lock->tryLock(0)) {
        Hold(std::move(lock), dir);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) { // permission, read-only file system
        Hold(nullptr, dir);
        return true;
    }
    qint64 pid = 0;
    QString host, app;
    const bool known = lock->getLockInfo(&pid, &host, &app);
    if (known && (host.isEmpty() || host == QSysInfo::machineHostName())) {
        KvMessageBox("工程“" + dir + "”已在另一个KV窗口中打开（进程号" + std::to_string(pid) +
                         "），不能在这里再打开：两个窗口同时修改一个工程，项目表会互相覆盖。\n"
                         "请在那个窗口中继续工作，或另选工作目录。",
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
    if (!lock->removeStaleLockFile())
        QFile::remove(lockPath);
    if (!lock->tryLock(0)) {
        KvMessageBox("锁定文件“" + lockPath.toStdString() + "”不能删除，工程没有打开。",
                     std::string(), MB_OK | MB_ICONERROR);
        return false;
    }
    Hold(std::move(lock), dir);
    return true;
}

std::string KvLockedWorkDir() {
    return g_dir;
}

void KvReleaseWorkDirLock() {
    Hold(nullptr, std::string());
}
