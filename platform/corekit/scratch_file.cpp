#include "corekit/scratch_file.h"

#include "corekit.h"
#include "corekit/write_kind.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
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
    m_path = KvResolvePath(KvWorkFilePath(name));
    m_fd = m_path.empty() ? -1 : KvOpenScratchFd(m_path, O_TRUNC, m_tmpPath);
    m_ok = m_fd >= 0;
    if (m_ok)
        m_buf.reserve(kChunk + (kChunk >> 2));
}

KvScratchWriter::~KvScratchWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tmpPath.empty())
        ::unlink(m_tmpPath.c_str());
}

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
    if (m_fd >= 0 && ::close(m_fd) != 0)
        m_ok = false;
    m_fd = -1;
    if (!m_tmpPath.empty()) { // written beside another user's file: now in its place
        if (m_ok && ::rename(m_tmpPath.c_str(), m_path.c_str()) != 0)
            m_ok = false;
        if (!m_ok)
            ::unlink(m_tmpPath.c_str());
        m_tmpPath.clear();
    }
    return m_ok;
}

namespace {
// The process's scratch directory, made on first use and again when something
// removed it; removed at exit by the process that made it (not a forked child).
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
        if (!path_.empty() && ::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700)
            return path_;
        std::error_code ec;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec)
            return std::string();
        std::string pattern = (tmp / "kv-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) // mode 0700
            return std::string();
        path_ = pattern;
        owner_ = ::getpid();
        return path_;
    }

  private:
    std::mutex mutex_;
    std::string path_;
    pid_t owner_ = 0;
};
} // namespace

std::string KvPrivateScratchPath(const std::string &name) {
    static PrivateScratchDir dir;
    const std::string d = dir.Get();
    return d.empty() || name.empty() ? std::string() : d + "/" + name;
}
