// Cross-beam grid: the solver on a 30 × 30-span grid with 10 segments per span
// (90 601 nodes, about 2.7·10⁵ unknowns) — each iteration writes the model
// ("YXY_JS.DAT", "YS.FB"), reads it, assembles, factorises, solves the three
// load cases and writes the member forces ("FORCE.FB"); target: under 2 s on
// one core. And a whole 6 × 6-span item — solve, design, report and three
// drawings (target: under 200 ms).
#include "beams/jzl_calc.h"
#include "femcore.h"
#include "program/process_settings.h"

#include "bench_cpu.h"
#include "bench_io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

static std::string BenchWorkDir() {
    return KvBenchWorkDir("kv_bench_jzl").string() + "/";
}

// CPU seconds of this process.
static double CpuSeconds() {
    return KvProcessCpuMs() / 1e3;
}

static void BM_GridSolve30x30x10(benchmark::State &state) {
    G_strWorkPath = BenchWorkDir();
    SetMessageSink([](int, const std::string &) {});
    JZL_BOX_STRUCT_KV r;
    r.spansX = "6*30";
    r.spansY = "6*30";
    r.sX = r.sY = 9; // 10 segments per span
    r.gamma = 25;
    CJzlJiSuan c;
    c.BuildGrid(&r);
    c.NumberAndSupport();
    // CPU seconds: the first iteration whole (its memory not yet mapped), and per
    // later iteration writing the model, reading it, solving with the force output.
    double phase[3] = {0, 0, 0}, first = -1;
    for (auto _ : state) {
        FB_DATE date;
        YXY yxy;
        const double t0 = CpuSeconds();
        const bool written = c.WriteYxyJsDat() && c.WriteSupportFile();
        const double t1 = CpuSeconds();
        const bool read = written && date.main_date("YXY_JS.DAT", 1, 0);
        const double t2 = CpuSeconds();
        if (!read || !yxy.main_yxy(0, 1000000.0, 6000, 2))
            state.SkipWithError("solve failed");
        const double t3 = CpuSeconds();
        if (first < 0)
            first = t3 - t0;
        else
            phase[0] += t1 - t0, phase[1] += t2 - t1, phase[2] += t3 - t2;
    }
    const double n = std::max(1.0, double(state.iterations()) - 1);
    state.counters["nodes"] = c.m_nodeCount;
    state.counters["write_s"] = phase[0] / n;
    state.counters["read_s"] = phase[1] / n;
    state.counters["solve_s"] = phase[2] / n;
    state.counters["first_s"] = first;
    RemoveFemTempFiles();
    std::filesystem::remove_all(G_strWorkPath);
}
BENCHMARK(BM_GridSolve30x30x10)->Unit(benchmark::kMillisecond)->Iterations(4);

static void BM_CrossBeamItem6x6(benchmark::State &state) {
    G_strWorkPath = BenchWorkDir();
    SetMessageSink([](int, const std::string &) {});
    JZL_BOX_STRUCT_KV r;
    r.spansX = "6*6";
    r.spansY = "6*6";
    r.gamma = 25;
    for (int s = 0; s < 4; ++s)
        r.edgeBeam[s] = 1;
    r.SetFileName("B6");
    const KvBenchSyncCount syncs;
    for (auto _ : state)
        if (!CalcCrossBeams(&r))
            state.SkipWithError("item failed");
    syncs.Report(state);
    std::filesystem::remove_all(G_strWorkPath);
}
BENCHMARK(BM_CrossBeamItem6x6)->Unit(benchmark::kMillisecond);

// The program's own start-up settings, so the figures are the program's.
int main(int argc, char **argv) {
    KvApplyProcessSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
