// The boxes that tell a file of the user's was not read, or a run's own file
// not written.
#include "folderkit.h"
#include "folderkit/file_set.h"
#include "folderkit/lock_loss.h"
#include "folderkit/run_files.h"
#include "folderkit/safe_open.h"
#include "folderkit/scratch_file.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <sys/stat.h>

void KvTellFileRefused(const std::string &what, const std::string &path, const std::string &reason,
                       const std::string &outcome) {
    std::string text = what + "不能读入:\n" + path + "\n";
    if (!reason.empty())
        text += reason + "\n";
    text += outcome;
    KvFolderBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void KvTellFileNotWritable(const std::string &path, const std::string &outcome) {
    if (KvFailedForLostLock(path) && KvTellLockLost("写入文件", outcome))
        return; // a file of the project whose lock let go: that is told, once
    if (path.empty() && !KvCheckPrivateFolder(outcome))
        return; // a file of the private folder, which could not be made: told so
    KvFolderBox(std::string(kKvRunFileNotWritable) + "\n" + KvWriteFailedText(path) + outcome,
                std::string(), MB_OK | MB_ICONEXCLAMATION);
}

bool KvCheckPrivateFolder(const std::string &outcome) {
    const std::string text = KvNoPrivateFolderText();
    if (text.empty())
        return true;
    KvFolderBox(text + outcome, std::string(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

namespace {
// The loss of the project's lock noted now was told in a box: every later refusal of it is silent.
bool g_lossTold = false;

// "工程“<G_strWorkPath>”的锁定文件“<name>”"
std::string LockNamed() {
    return "工程“" + G_strWorkPath + "”的锁定文件“" + kKvWorkDirLockName + "”";
}

KvLockLossListener g_listener;

void TellLossOnce(const std::string &text) {
    g_lossTold = true;
    const std::string values = g_listener.valuesWords ? g_listener.valuesWords() : std::string();
    KvFolderBox(text + values, std::string(), MB_OK | MB_ICONWARNING);
    if (g_listener.told)
        g_listener.told();
}

bool SameDir(const struct stat &st, unsigned long long dev, unsigned long long ino) {
    return S_ISDIR(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}
} // namespace

KvLockLossListener KvSetLockLossListener(KvLockLossListener listener) {
    std::swap(g_listener, listener);
    return listener;
}

bool KvPathInProject(const std::string &pathIn) {
    if (pathIn.empty() || G_strWorkPath.empty())
        return false;
    const std::string path = KvWorkFilePath(pathIn.c_str());
    unsigned long long dev = 0, ino = 0;
    if (!KvOpenedWorkDirId(G_strWorkPath, dev, ino))
        return path.compare(0, G_strWorkPath.size(), G_strWorkPath) == 0;
    // The folders above the file, each as it is now: a link or another spelling of the project's
    // folder is the project's.
    for (std::string dir = path; !dir.empty();) {
        const size_t slash = dir.find_last_of('/', dir.size() > 1 ? dir.size() - 2 : 0);
        if (slash == std::string::npos)
            break;
        dir.erase(slash == 0 ? 1 : slash);
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && SameDir(st, dev, ino))
            return true;
        if (dir == "/")
            break;
    }
    return false;
}

bool KvFailedForLostLock(const std::string &path) {
    if (KvWorkDirLockHolds())
        return false;
    return KvLastWriteError(path) == kKvErrLockLost || KvPathInProject(path);
}

bool KvLockLossTold() {
    if (KvWorkDirLockHolds())
        g_lossTold = false; // a lock noted anew, or none
    return g_lossTold;
}

void KvForgetLockLossTold() {
    g_lossTold = false;
}

bool KvTellLockLost(const std::string &what, const std::string &outcome) {
    if (KvWorkDirLockHolds())
        return false;
    if (!KvLockLossTold())
        TellLossOnce(LockNamed() + "在" + what +
                     "期间被移走、删除、替换或改写：本窗口不再锁定本工程，另一个KV窗口可能已经"
                     "打开了它。" +
                     outcome + "工程已关闭，请重新打开。");
    return true;
}

std::string KvWorkDirRefusalText(const std::string &outcome) {
    return KvWorkDirMovedText() +
           (KvWorkDirLockHolds() ? "为免写错地方，" : "为免两个窗口互相覆盖，") + outcome;
}

bool KvCheckWorkDirHolds(const std::string &outcome) {
    if (KvWorkPathNamesOpenedDir())
        return true;
    if (KvLockLossTold())
        return false;
    const std::string text = KvWorkDirRefusalText(outcome);
    if (KvWorkDirLockHolds())
        KvFolderBox(text, std::string(), MB_OK | MB_ICONWARNING); // the folder moved: told again
    else
        TellLossOnce(text);
    return false;
}
