// Counts the program's fsync and fdatasync calls: the definitions here take
// the place of the C library's for every call in the program's own code (the
// file layer's among them) and pass each call on. Include it in exactly one
// source of a test or benchmark program. A test can make a directory's fsync fail.
#pragma once

#include <atomic>
#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv_sync_detail {
inline std::atomic<long> g_syncs{0};
inline std::atomic<int> g_dirSyncErr{0};
} // namespace kv_sync_detail

extern "C" int fsync(int fd) {
    ++kv_sync_detail::g_syncs;
    struct stat st {};
    if (const int err = kv_sync_detail::g_dirSyncErr;
        err != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
    ++kv_sync_detail::g_syncs;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

// Every fsync of a directory fails with err from now (EIO: a disk that failed;
// EINVAL: a file system that cannot sync a directory); 0 disarms.
inline void KvFailDirSyncs(int err) {
    kv_sync_detail::g_dirSyncErr = err;
}

// fsyncs and fdatasyncs since the program started.
inline long KvSyncCount() {
    return kv_sync_detail::g_syncs;
}
