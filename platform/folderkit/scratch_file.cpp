#include "folderkit/scratch_file.h"

#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/write_failure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string KvRunScratchPath(const char *name) {
    if (!name || !*name)
        return std::string();
    if (!KvIsBareFileName(name))
        return KvNormalizePath(name);
    std::string upper = name;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return KvPrivateScratchPath(upper);
}

void KvRemoveRunScratch(const char *name) {
    if (!name || !KvIsBareFileName(name))
        return; // a path given in full is no file of the private folder
    const std::string path = KvRunScratchPath(name);
    if (!path.empty())
        ::unlink(path.c_str());
}

// Never through a link. Only a file of the private folder is removed where it
// was not written whole; a path given in full may be anything.
KvScratchWriter::KvScratchWriter(const char *name)
    : m_path(KvRunScratchPath(name)), m_own(name && KvIsBareFileName(name)) {
    if (m_path.empty()) {
        errno = ENOENT;
        return;
    }
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // This user's alone, whatever mode an earlier file there had.
    m_ok = m_fd >= 0 && (!m_own || ::fchmod(m_fd, 0600) == 0);
    if (m_ok)
        m_buf.reserve(kChunk + (kChunk >> 2));
    else
        KvNoteWriteOutcome(m_path, errno);
}

KvScratchWriter::~KvScratchWriter() {
    if (m_fd >= 0) { // never closed: no part of it is read as a run's
        ::close(m_fd);
        if (m_own)
            ::unlink(m_path.c_str());
    }
}

void KvScratchWriter::Failed() {
    if (m_ok)
        KvNoteWriteOutcome(m_path, errno);
    m_ok = false;
}

void KvScratchWriter::Flush() {
    if (m_ok && !m_buf.empty() &&
        !KvWriteAtFd(m_fd, m_buf.data(), m_buf.size(), static_cast<off_t>(m_written)))
        Failed();
    m_written += static_cast<long long>(m_buf.size());
    m_buf.clear();
}

void KvScratchWriter::Patch(long long at, const std::string &bytes) {
    if (at >= m_written) {
        m_buf.replace(static_cast<size_t>(at - m_written), bytes.size(), bytes);
        return;
    }
    Flush();
    if (m_ok && !KvWriteAtFd(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(at)))
        Failed();
}

bool KvScratchWriter::Close() {
    Flush();
    if (m_fd >= 0 && ::close(m_fd) != 0)
        Failed();
    m_fd = -1;
    if (!m_ok && m_own)
        ::unlink(m_path.c_str());
    return m_ok;
}

namespace {
// The file in each private directory whose OS lock its KV holds for its life: a directory whose
// lock is free belongs to a KV that is gone (ended by a signal, say), whatever process ids say
// (a live KV in another PID namespace shows none).
constexpr const char *kAliveName = ".kv-alive";
constexpr const char *kDirPrefix = "kv-";
constexpr size_t kDirSuffix = 6; // mkdtemp's XXXXXX
// The age past which a directory of ours without its lock file is one a killed KV left.
constexpr time_t kLeftAfter = 600;
// The causes told for a folder passed over because others may rename in it: one others may
// write without the sticky bit, and another user's (sticky or not).
constexpr int kOthersRename = -1;
constexpr int kOthersFolder = -2;

// Removes everything in directory dfd, never following a symbolic link.
void RemoveContents(int dfd, int depth) {
    const int dup = ::dup(dfd);
    DIR *d = dup >= 0 ? ::fdopendir(dup) : nullptr;
    if (!d) {
        if (dup >= 0)
            ::close(dup);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string &n : names) {
        struct stat st {};
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth <= 0)
                continue;
            const int sub =
                ::openat(dfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            RemoveContents(sub, depth - 1);
            ::close(sub);
            ::unlinkat(dfd, n.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dfd, n.c_str(), 0);
        }
    }
}

bool IsPrivateDirName(const char *n) {
    if (std::strncmp(n, kDirPrefix, std::strlen(kDirPrefix)) != 0)
        return false;
    const char *rest = n + std::strlen(kDirPrefix);
    if (std::strlen(rest) != kDirSuffix)
        return false;
    for (const char *c = rest; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// Removes this user's private directories under `root` left by KVs that are gone: named as
// mkdtemp names them, this user's own, and either their lock file there and free, or no lock file
// and no change for longer than a KV takes between making its directory and putting its lock file
// in place, or between removing that file at its exit and removing the directory (a KV killed in
// either step leaves such a one).
void RemoveLeftDirs(const std::string &root, const std::string &own) {
    const int rfd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rfd < 0)
        return;
    const int dup = ::dup(rfd);
    DIR *d = dup >= 0 ? ::fdopendir(dup) : nullptr;
    std::vector<std::string> names;
    while (d) {
        const dirent *e = ::readdir(d);
        if (!e)
            break;
        if (IsPrivateDirName(e->d_name) && own != e->d_name)
            names.emplace_back(e->d_name);
    }
    if (d)
        ::closedir(d);
    else if (dup >= 0)
        ::close(dup);
    const time_t now = ::time(nullptr);
    for (const std::string &n : names) {
        struct stat st {};
        if (::fstatat(rfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const int dfd = ::openat(rfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dfd < 0)
            continue;
        struct stat again {};
        const int alive = ::openat(dfd, kAliveName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool noAlive = alive < 0 && errno == ENOENT;
        const bool same = ::fstat(dfd, &again) == 0 && again.st_ino == st.st_ino &&
                          again.st_dev == st.st_dev && again.st_uid == ::geteuid();
        // Its lock taken here and kept while it is removed: another KV sweeping at once passes.
        // Without a lock file (one a cleaner of old files removed, say), its age is that of its
        // last change (a name made or removed), and the directory's own lock, which its KV holds
        // for its life, must be free.
        const bool left = alive >= 0 ? ::flock(alive, LOCK_EX | LOCK_NB) == 0
                                     : noAlive && again.st_mtime <= now - kLeftAfter &&
                                           ::flock(dfd, LOCK_EX | LOCK_NB) == 0;
        if (same && left) {
            RemoveContents(dfd, 16);
            ::unlinkat(rfd, n.c_str(), AT_REMOVEDIR);
        }
        if (alive >= 0)
            ::close(alive);
        ::close(dfd);
    }
    ::close(rfd);
}

// Why another user may rename or remove a name in folder `root` (kOthersFolder, kOthersRename),
// 0 where none may: the folder counts only where it is this user's or root's (a sticky folder's
// owner may still rename any name in it, so another user's folder never counts, sticky or not),
// and then only with the sticky bit or where no one but its owner may write it. Elsewhere another
// user could move this process's directory away while a run uses it. owner: the folder's.
int OthersMayRename(const std::string &root, uid_t &owner) {
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0; // mkdtemp says why it takes nothing there
    owner = st.st_uid;
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return kOthersFolder;
    return (st.st_mode & S_ISVTX) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 ? 0 : kOthersRename;
}

// The new directory `dir` opened and its shared OS lock taken, kept for the process's life: a
// sweep removes no directory whose lock is held, even where its lock file is gone. -1 with errno
// set where it cannot be held.
int HoldDir(const std::string &dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) == 0)
        return fd;
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
}

// Puts the lock file in the new directory `dir` and writes a few bytes into it (a folder that
// takes a directory but no byte, a full tmpfs, is no place for a run's files); its descriptor,
// its lock held, or -1 with errno set.
int MakeAliveFile(const std::string &dir) {
    const std::string staged = dir + "/" + kAliveName + ".new";
    const int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !KvWriteAtFd(fd, pid.data(), pid.size(), 0) ||
        ::rename(staged.c_str(), (dir + "/" + kAliveName).c_str()) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// The process's scratch directory, made on first use and again when something removed it (a
// forked child makes its own); removed at exit by the process that made it. Its lock file is
// held for the process's life; it is put in place already locked, so that no other KV ever sees
// it free while this one runs.
class PrivateScratchDir {
  public:
    ~PrivateScratchDir() {
        if (!path_.empty() && owner_ == ::getpid()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    std::string Get() {
        const std::lock_guard<std::mutex> lock(mutex_);
        struct stat st {};
        // Still the one made here: a directory of this user that only this user can enter.
        if (!path_.empty() && owner_ == ::getpid() && ::lstat(path_.c_str(), &st) == 0 &&
            S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700)
            return path_;
        tried_.clear();
        std::string root, pattern;
        int alive = -1, held = -1;
        for (const std::string &candidate : KvScratchRoots()) {
            uid_t owner = 0;
            if (const int others = OthersMayRename(candidate, owner)) {
                tried_.push_back({candidate, others, owner});
                continue;
            }
            pattern = candidate + "/kv-XXXXXX";
            if (!::mkdtemp(pattern.data())) { // mode 0700
                tried_.push_back({candidate, errno, 0});
                continue;
            }
            held = HoldDir(pattern);
            alive = held >= 0 ? MakeAliveFile(pattern) : -1;
            if (alive >= 0) {
                root = candidate;
                break;
            }
            tried_.push_back({candidate, errno, 0});
            if (held >= 0)
                ::close(held);
            std::error_code ec;
            std::filesystem::remove_all(pattern, ec);
        }
        if (root.empty())
            return std::string();
        if (alive_ >= 0 && owner_ == ::getpid())
            ::close(alive_); // the locks of a directory something removed
        if (held_ >= 0 && owner_ == ::getpid())
            ::close(held_);
        alive_ = alive;
        held_ = held;
        path_ = pattern;
        owner_ = ::getpid();
        RemoveLeftDirs(root, std::filesystem::path(path_).filename().string());
        return path_;
    }
    // A folder tried at the last make that failed: its errno (or kOthers…), its owner for
    // kOthersFolder.
    struct TriedFolder {
        std::string dir;
        int err;
        uid_t owner;
    };
    std::vector<TriedFolder> Tried() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return tried_;
    }

  private:
    std::mutex mutex_;
    std::string path_;
    pid_t owner_ = 0;
    int alive_ = -1; // the lock file, its OS lock held
    int held_ = -1;  // the directory itself, its shared OS lock held
    std::vector<TriedFolder> tried_;
};

PrivateScratchDir &TheDir() {
    static PrivateScratchDir dir;
    return dir;
}

// Why a folder took no directory of ours, in words, with the system's own text; owner: the
// folder's, for kOthersFolder.
std::string CauseOf(int err, uid_t owner) {
    const char *words = nullptr;
    switch (err) {
    case ENOENT:
        words = "文件夹不存在";
        break;
    case ENOTDIR:
        words = "不是文件夹";
        break;
    case EACCES:
    case EPERM:
        words = "本用户不能在其中建立文件夹";
        break;
    case ENOSPC:
        words = "磁盘已满或没有可用的索引节点";
        break;
    case EDQUOT:
        words = "本用户的磁盘配额已用完";
        break;
    case EROFS:
        words = "只读文件系统";
        break;
    case kOthersRename:
        return "其他用户能在其中改名或删除（没有粘滞位，也不是只有本用户能写入的文件夹）";
    case kOthersFolder:
        return "它属于另一个用户 " + KvUserName(owner) +
               "，文件夹的所有者能在其中改名或删除任何名字（有粘滞位也一样；"
               "只用本用户或 root 的文件夹）";
    default:
        break;
    }
    const std::string sys = std::strerror(err);
    return words ? std::string(words) + "（" + sys + "）" : sys;
}
} // namespace

std::vector<std::string> KvScratchRoots() {
    std::vector<std::string> roots;
    auto add = [&roots](const std::string &dir) {
        if (dir.empty())
            return;
        std::error_code ec;
        std::string full = std::filesystem::absolute(dir, ec).lexically_normal().string();
        if (ec)
            full = dir;
        while (full.size() > 1 && full.back() == '/')
            full.pop_back();
        if (std::find(roots.begin(), roots.end(), full) == roots.end())
            roots.push_back(full);
    };
    for (const char *var : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char *v = std::getenv(var))
            add(v);
    add("/tmp");
    add("/var/tmp");
    return roots;
}

std::string KvPrivateScratchPath(const std::string &name) {
    const std::string d = TheDir().Get();
    return d.empty() || name.empty() ? std::string() : d + "/" + name;
}

std::string KvNoPrivateFolderText() {
    if (!TheDir().Get().empty())
        return std::string();
    std::string text = "本进程存放计算临时文件的私有文件夹不能建立，以下文件夹都不能用:\n";
    for (const auto &t : TheDir().Tried())
        text += "    " + t.dir + "：" + CauseOf(t.err, t.owner) + "\n";
    text += "请把环境变量 TMPDIR 设为本用户自己的、只有本用户能写入的文件夹，或者本用户或 root "
            "的带粘滞位的文件夹（如 /tmp；别的用户的文件夹有粘滞位也不用），"
            "或腾出磁盘空间后再试。\n";
    return text;
}
