// Disk side of the item benchmarks: where the work directory lies and how
// many fsyncs an item costs.
//
// KV_BENCH_DIR names the directory in which the work directories are made
// (default: the system's temporary directory), so that an item can be timed
// on the disk a project would lie on, for instance while another program
// writes to it. Include this header in one source of a benchmark program
// only: it takes over fsync and fdatasync of the program to count them.
#pragma once

#include "folderkit/write_kind.h"

#include <benchmark/benchmark.h>

#include "tests/support/fsync_count.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A new, empty work directory "<KV_BENCH_DIR or temp>/<tag>_<pid>".
inline std::filesystem::path KvBenchWorkDir(const std::string &tag) {
    const char *base = std::getenv("KV_BENCH_DIR");
    const std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    const std::filesystem::path d = root / (tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Counts the fsyncs of the timed loop; Report() puts their number per
// iteration (one item, or what the counter's name says) into the benchmark's counters.
class KvBenchSyncCount {
  public:
    KvBenchSyncCount() : m_start(KvSyncCount()) {}
    void Report(benchmark::State &state, const char *counter = "fsyncs_per_item") const {
        state.counters[counter] = benchmark::Counter(static_cast<double>(KvSyncCount() - m_start),
                                                     benchmark::Counter::kAvgIterations);
    }

  private:
    long m_start;
};
