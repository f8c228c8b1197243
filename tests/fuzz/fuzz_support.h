// Shared set-up of the fuzz targets: a scratch work directory of this process,
// silent messages, message boxes answered with their cancel button, and the
// property check that stops the run when a property does not hold.
#pragma once

#include "corekit.h"
#include "folderkit/scratch_file.h"
#include "winapi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include <unistd.h>

// A property that does not hold is a finding, as a crash is.
#define KV_FUZZ_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Once per process: a new empty scratch directory becomes the work directory.
inline const std::string &KvFuzzDir() {
    static const std::string dir = [] {
        const std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("kv_fuzz_" + std::to_string(::getpid()));
        std::filesystem::remove_all(d); // left by an earlier program of the same process id
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("kv_fuzz_" + std::to_string(::getpid())),
                                        ec);
        });
        G_strWorkPath = d.string() + "/";
        SetMessageSink([](int, const std::string &) {});
        SetKvResponder([](const KvQuestion &q) {
            KvAnswer a;
            a.button = KvCancelAnswer(q.flags);
            return a;
        });
        return G_strWorkPath;
    }();
    return dir;
}

inline std::string KvFuzzPath(const char *name) {
    return KvFuzzDir() + name;
}

// The input as the file `name` in the scratch directory (where, for a
// solver's own file: KvRunScratchPath); returns its path.
inline std::string KvFuzzWrite(const char *name, const std::uint8_t *data, std::size_t size,
                               std::string (*where)(const char *) = KvFuzzPath) {
    KvFuzzDir();
    const std::string path = where(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string KvFuzzRead(const std::string &path) {
    std::string bytes;
    KvReadBinaryFile(path, bytes);
    return bytes;
}

// A record file that loads must save, load again and save the same bytes. Both
// saves go to one name: a record that names its result files after the file it
// is saved to writes those names too. `same` (when given) compares the record
// first loaded with the one loaded from its save.
template <typename Record>
void KvFuzzRecordRoundTrip(const std::uint8_t *data, std::size_t size,
                           bool (*same)(const Record &, const Record &) = nullptr) {
    const std::string in = KvFuzzWrite("in.rec", data, size);
    auto first = std::make_unique<Record>();
    if (!first->LoadData(in.c_str()))
        return;
    const std::string out = KvFuzzPath("out.rec");
    KV_FUZZ_CHECK(first->SaveData(out.c_str()) == 1);
    const std::string once = KvFuzzRead(out);
    auto second = std::make_unique<Record>();
    KV_FUZZ_CHECK(second->LoadData(out.c_str()) == 1);
    KV_FUZZ_CHECK(!same || same(*first, *second));
    KV_FUZZ_CHECK(second->SaveData(out.c_str()) == 1);
    KV_FUZZ_CHECK(KvFuzzRead(out) == once);
}

// An input that stands for several files: parts separated by lines "%%", each
// written to the next of `names` (missing parts become empty files).
inline void KvFuzzWriteParts(const std::uint8_t *data, std::size_t size,
                             std::initializer_list<const char *> names,
                             std::string (*where)(const char *) = KvFuzzPath) {
    const std::string all(reinterpret_cast<const char *>(data), size);
    std::size_t pos = 0;
    for (const char *name : names) {
        std::string part;
        if (pos < all.size()) {
            const std::size_t end = all.find("\n%%\n", pos);
            part = all.substr(pos, end == std::string::npos ? std::string::npos : end + 1 - pos);
            pos = end == std::string::npos ? all.size() : end + 4;
        }
        KvFuzzWrite(name, reinterpret_cast<const std::uint8_t *>(part.data()), part.size(), where);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
