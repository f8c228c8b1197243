/*
 * Turns single read, write, lock and event calls, which may stop short or be interrupted, into one
 * outcome for the whole job. One pair of functions moves the descriptor's own position, the other
 * carries an offset forward in step with the bytes done. No state is kept between calls, and a
 * failing call's errno is left for the caller.
 */
#include "folderkit/fd_io.h"

#include <algorithm>
#include <cerrno>

#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

bool KvWriteWholeFd(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool KvReadWholeFd(int fd, std::string &out, std::size_t limit) {
    out.clear();
    char buf[65536];
    while (out.size() <= limit) {
        // One byte past limit is asked for, to tell a full file from one too long: with limit 10,
        // a file of 10 bytes goes on to the read that gives 0, one of 11 leaves the loop. limit
        // must be below the largest size_t, or limit + 1 wraps to 0.
        const size_t want = std::min(sizeof buf, limit + 1 - out.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
    errno = EFBIG;
    return false;
}

bool KvWriteAtFd(int fd, const char *p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO; // a device that takes no more bytes
            return false;
        }
        p += w, n -= static_cast<size_t>(w), at += w;
    }
    return true;
}

bool KvReadAtFd(int fd, off_t at, std::size_t n, std::string &out) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out.data() + got, n - got, at + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return true;
}

KvOsLockSeen KvProbeOsLock(int fd) {
    int r;
    // Shared locks coexist, so Held means an exclusive lock. A lock already held through fd's own
    // open file would be converted here and then dropped.
    while ((r = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0) {
        ::flock(fd, LOCK_UN);
        return KvOsLockSeen::Free;
    }
    return errno == EWOULDBLOCK ? KvOsLockSeen::Held : KvOsLockSeen::Unknown;
}

void KvCloseFd(int &fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool KvDrainInotify(int fd, const std::function<void(const inotify_event &e)> &each) {
    alignas(inotify_event) char buf[65536]; // a flooded queue taken in few reads
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN;
        if (n == 0)
            return true;
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
            // len counts the name's padding too, so this lands on the next event. The event lies
            // in buf and is gone after the callback.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            each(*e);
        }
    }
}
