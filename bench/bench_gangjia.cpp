// Civil-defence rigid frame at the node limit: 4 bays × 4 storeys (25 nodes,
// 36 members), full item: prepare, solve, design with second-order moments,
// report and the seven drawings (target: under 300 ms).
#include "beams/gj_calc.h"
#include "corekit.h"
#include "framefem.h"

#include "bench_frame.h"
#include "bench_io.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

static void BM_RigidFrame25Nodes(benchmark::State &state) {
    const auto d = KvBenchWorkDir("kv_bench_gj");
    G_strWorkPath = d.string() + "/";
    SetMessageSink([](int, const std::string &) {});
    GJ_JS_STRUCT rec;
    rec.civilDefence = 1, rec.insertDiagrams = 1, rec.pDelta = 1;
    rec.SetFileName("B");
    KvBenchWriteFrame(rec.ModelName(), 4, 4);
    const KvBenchSyncCount syncs;
    for (auto _ : state)
        if (!CalcRigidFrame(&rec)) {
            state.SkipWithError("the frame was not computed");
            break;
        }
    syncs.Report(state);
    std::filesystem::remove_all(d);
}
BENCHMARK(BM_RigidFrame25Nodes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
