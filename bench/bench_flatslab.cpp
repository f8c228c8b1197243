// Flat slab of 5 × 5 spans as one middle-storey strip of five spans, full
// item: equivalent frame, solve, strip moments, strip design, report and the
// six drawings (target: under 300 ms).
#include "beams/wllg_calc.h"
#include "bench_io.h"
#include "corekit.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

static void BM_FlatSlab5x5(benchmark::State &state) {
    const auto d = KvBenchWorkDir("kv_bench_wllg");
    G_strWorkPath = d.string() + "/";
    SetMessageSink([](int, const std::string &) {});
    CWuLeiLouGai_NeiLi rec;
    rec.spanList = "6*5";
    rec.storey = 1;
    rec.civilDefence = 1, rec.punching.variant = 1, rec.capitalInStrip = 1;
    rec.SetFileName("B");
    const KvBenchSyncCount syncs;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcFlatSlab(&rec));
    syncs.Report(state);
    std::filesystem::remove_all(d);
}
BENCHMARK(BM_FlatSlab5x5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
