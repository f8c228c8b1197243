// Counts the program's directory listings: the definitions here take the place
// of the C library's opendir and fdopendir for every call in the program's own
// code (the file layer's among them) and pass each call on. Include it in
// exactly one source of a benchmark program, linked with the dl library.
#pragma once

#include <atomic>
#include <dirent.h>
#include <dlfcn.h>

namespace kv_bench_detail {
inline std::atomic<long> g_listings{0};
} // namespace kv_bench_detail

extern "C" DIR *opendir(const char *name) {
    using Fn = DIR *(*)(const char *);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "opendir"));
    ++kv_bench_detail::g_listings;
    return real(name);
}
extern "C" DIR *fdopendir(int fd) {
    using Fn = DIR *(*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fdopendir"));
    ++kv_bench_detail::g_listings;
    return real(fd);
}

// Directory listings since the program started.
inline long KvBenchListings() {
    return kv_bench_detail::g_listings;
}
