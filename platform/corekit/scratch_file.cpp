#include "corekit/scratch_file.h"

#include "corekit.h"
#include "corekit/write_kind.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool WriteAt(int fd, const char *p, size_t n, long long at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w, n -= static_cast<size_t>(w), at += w;
    }
    return true;
}
} // namespace

KvScratchWriter::KvScratchWriter(const char *name) {
    const std::string path = KvResolvePath(KvWorkFilePath(name));
    if (!path.empty())
        m_file = KvOpenScratch(path, O_TRUNC);
    m_fd = m_file.fd;
    m_ok = m_fd >= 0;
    if (m_ok)
        m_buf.reserve(kChunk + (kChunk >> 2));
}

KvScratchWriter::~KvScratchWriter() = default; // an unfinished file's temporary goes with m_file

void KvScratchWriter::Flush() {
    if (m_ok && !m_buf.empty())
        m_ok = WriteAt(m_fd, m_buf.data(), m_buf.size(), m_written);
    m_written += static_cast<long long>(m_buf.size());
    m_buf.clear();
}

void KvScratchWriter::Patch(long long at, const std::string &bytes) {
    if (at >= m_written) {
        m_buf.replace(static_cast<size_t>(at - m_written), bytes.size(), bytes);
        return;
    }
    Flush();
    if (m_ok)
        m_ok = WriteAt(m_fd, bytes.data(), bytes.size(), at);
}

bool KvScratchWriter::Close() {
    Flush();
    m_ok = m_file.Finish(m_ok);
    m_fd = -1;
    return m_ok;
}

void KvTellScratchNotWritten(const char *what, const char *name) {
    const std::string text =
        std::string(what) + " " + name + " 不能写入 !\n" + KvNotWritableText(KvWorkFilePath(name));
    tell_error(301, text.c_str());
}

const char *const kKvScratchLeftWhole = "计算用的临时文件不能删除, 也不能清空, 计算不能从头开始:";

bool KvStartScratchClean(const char *name) {
    if (KvRemoveFile(name) != KvRemoval::OtherNames)
        return true;
    const std::string text = std::string(kKvScratchLeftWhole) + "\n" + KvOtherNamesText(name);
    tell_error(301, text.c_str());
    return false;
}

namespace {
// The file in each private directory whose OS lock its KV holds for its life: a directory whose
// lock is free belongs to a KV that is gone (ended by a signal, say), whatever process ids say
// (a live KV in another PID namespace shows none).
constexpr const char *kAliveName = ".kv-alive";
constexpr const char *kDirPrefix = "kv-";
constexpr size_t kDirSuffix = 6; // mkdtemp's XXXXXX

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
// mkdtemp names them, this user's own, and their lock file there and free. A directory without
// one (being made, or an older KV's) is kept.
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
        // Its lock taken here and kept while it is removed: another KV sweeping at once passes.
        if (::fstat(dfd, &again) == 0 && again.st_ino == st.st_ino && again.st_dev == st.st_dev &&
            again.st_uid == ::geteuid() && alive >= 0 && ::flock(alive, LOCK_EX | LOCK_NB) == 0) {
            RemoveContents(dfd, 16);
            ::unlinkat(rfd, n.c_str(), AT_REMOVEDIR);
        }
        if (alive >= 0)
            ::close(alive);
        ::close(dfd);
    }
    ::close(rfd);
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
        std::error_code ec;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec)
            return std::string();
        std::string pattern = (tmp / "kv-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) // mode 0700
            return std::string();
        if (alive_ >= 0 && owner_ == ::getpid())
            ::close(alive_); // the lock of a directory something removed
        alive_ = -1;
        const std::string staged = pattern + "/" + kAliveName + ".new";
        const int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::rename(staged.c_str(), (pattern + "/" + kAliveName).c_str()) == 0)
            alive_ = fd;
        else if (fd >= 0)
            ::close(fd);
        path_ = pattern;
        owner_ = ::getpid();
        RemoveLeftDirs(tmp.string(), std::filesystem::path(path_).filename().string());
        return path_;
    }

  private:
    std::mutex mutex_;
    std::string path_;
    pid_t owner_ = 0;
    int alive_ = -1; // the lock file, its OS lock held
};
} // namespace

std::string KvPrivateScratchPath(const std::string &name) {
    static PrivateScratchDir dir;
    const std::string d = dir.Get();
    return d.empty() || name.empty() ? std::string() : d + "/" + name;
}
