#include "corekit/workdir_id.h"

#include "corekit.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The lock its holder noted (KvNoteWorkDirLock).
struct NotedLock {
    std::shared_ptr<const KvDirHold> in;
    std::string name;
    unsigned long long dev = 0, ino = 0;
};

NotedLock &Lock() {
    static NotedLock l;
    return l;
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
                       unsigned long long dev, unsigned long long ino) {
    Lock() = NotedLock{std::move(in), name, dev, ino};
}

void KvForgetWorkDirLock() {
    Lock() = NotedLock{};
}

bool KvWorkDirLockHolds() {
    const OpenedDir &d = Opened();
    const NotedLock &l = Lock();
    if (!d.noted || !d.known || !l.in || l.in->fd < 0 || !l.in->Is(d.dev, d.ino))
        return true;
    struct stat st {};
    if (::fstatat(l.in->fd, l.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return static_cast<unsigned long long>(st.st_dev) == l.dev &&
               static_cast<unsigned long long>(st.st_ino) == l.ino;
    if (errno != ENOENT)
        return true;
    struct stat dir {};
    return ::fstat(l.in->fd, &dir) != 0 || dir.st_nlink == 0;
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
    if (!KvWorkDirLockHolds())
        return "工程“" + G_strWorkPath + "”的锁定文件“" + Lock().name +
               "”已被删除或换成了另一个文件：本窗口不再锁定本工程，另一个KV窗口可能已经打开了它，"
               "工程须重新打开。";
    return {};
}
