// Counts the program's directory listings: the definitions here take the place
// of the C library's opendir and fdopendir for every call in the program's own
// code (the file layer's among them) and pass each call on. Include it in
// exactly one source of a benchmark program, linked with the dl library.
#pragma once

#include "folderkit/run_note.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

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

// n dead notes of `member` in the folder `dir`, of items with no file there (&KV_20000 on), each
// the member's own.
inline void KvBenchPlantDeadNotes(const std::filesystem::path &dir, long n, uid_t member) {
    const std::string text = std::string(kKvRunNoteHead) + "1\nh\n1\n";
    for (long i = 0; i < n; ++i) {
        const std::filesystem::path note =
            dir / (".&KV_" + std::to_string(20000 + i) + ".kvrun" + std::to_string(member));
        if (FILE *f = std::fopen(note.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        (void)!::chown(note.c_str(), member, member);
    }
}
