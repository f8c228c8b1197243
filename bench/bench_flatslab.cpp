// Flat slab of 5 × 5 spans as one middle-storey strip of five spans, full
// item: equivalent frame, solve, strip moments, strip design, report and the
// six drawings (target: under 300 ms). Its first run among 2,000 files counts
// the folder's listings: the run's names resolved from one listing of it.
#include "beams/wllg_calc.h"
#include "bench_dirs.h"
#include "bench_io.h"
#include "corekit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

// The 5 x 5 item "B" of a middle storey, in work directory d, its messages dropped.
static CWuLeiLouGai_NeiLi MiddleStoreyItem(const std::filesystem::path &d) {
    G_strWorkPath = d.string() + "/";
    SetMessageSink([](int, const std::string &) {});
    CWuLeiLouGai_NeiLi rec;
    rec.spanList = "6*5";
    rec.storey = 1;
    rec.civilDefence = 1, rec.punching.variant = 1, rec.capitalInStrip = 1;
    rec.SetFileName("B");
    return rec;
}

static void BM_FlatSlab5x5(benchmark::State &state) {
    const auto d = KvBenchWorkDir("kv_bench_wllg");
    CWuLeiLouGai_NeiLi rec = MiddleStoreyItem(d);
    const KvBenchSyncCount syncs;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcFlatSlab(&rec));
    syncs.Report(state);
    std::filesystem::remove_all(d);
}
BENCHMARK(BM_FlatSlab5x5)->Unit(benchmark::kMillisecond);

// Every iteration a first run: the item's files are removed before it, the
// 2,000 files of other items stay.
static void BM_FlatSlabFirstRunAmong2000(benchmark::State &state) {
    const auto d = KvBenchWorkDir("kv_bench_wllg_first");
    for (int i = 0; i < 2000; ++i)
        if (FILE *f = std::fopen((d / ("&KV_" + std::to_string(i) + ".DAT")).c_str(), "w"))
            std::fclose(f);
    CWuLeiLouGai_NeiLi rec = MiddleStoreyItem(d);
    long listings = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto &e : std::filesystem::directory_iterator(d))
            if (e.path().filename().string().rfind("&KV_", 0) != 0)
                std::filesystem::remove(e.path());
        state.ResumeTiming();
        const long before = KvBenchListings();
        benchmark::DoNotOptimize(CalcFlatSlab(&rec));
        listings += KvBenchListings() - before;
        ++runs;
    }
    state.counters["listings_per_run"] =
        benchmark::Counter(runs ? static_cast<double>(listings) / static_cast<double>(runs) : 0);
    std::filesystem::remove_all(d);
}
BENCHMARK(BM_FlatSlabFirstRunAmong2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
