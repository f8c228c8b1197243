// Counts the program's fsync and fdatasync calls: the definitions here take
// the place of the C library's for every call in the program's own code (the
// file layer's among them) and pass each call on. Include it in exactly one
// source of a test or benchmark program.
#pragma once

#include <atomic>

#include <sys/syscall.h>
#include <unistd.h>

namespace kv_sync_detail {
inline std::atomic<long> g_syncs{0};
} // namespace kv_sync_detail

extern "C" int fsync(int fd) {
    ++kv_sync_detail::g_syncs;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
    ++kv_sync_detail::g_syncs;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

// fsyncs and fdatasyncs since the program started.
inline long KvSyncCount() {
    return kv_sync_detail::g_syncs;
}
