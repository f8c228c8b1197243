#include "corekit/scratch_file.h"

#include "corekit.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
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
    m_fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_ok = m_fd >= 0;
    if (m_ok)
        m_buf.reserve(kChunk + (kChunk >> 2));
}

KvScratchWriter::~KvScratchWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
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
    return m_ok;
}
