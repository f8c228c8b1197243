// One wall item: its files checked and the run noted, moments, design, text
// report and drawing written to files; target under 50 ms.
#include "members/wall.h"

#include "bench_io.h"
#include "winapi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

QIANG_JS_STRUCT Outer() {
    QIANG_JS_STRUCT r;
    r.m_fA = 6.0f;
    r.m_fB = 3.6f;
    r.m_nT = 300;
    r.m_nAs = 40;
    r.m_fQ = 80;
    r.m_fP = 25;
    r.m_fS = 400;
    r.m_nRein = 3;
    r.m_nEdge[0] = 1;
    r.m_nEdge[1] = 2;
    r.m_nEdge[2] = 0;
    r.m_nEdge[3] = 1;
    r.m_nPDelta = 1;
    r.SetFileName("BENCH");
    return r;
}

void RunItem(QIANG_JS_STRUCT &r) {
    // Checked and noted before its first write, as the dialog's run is; the
    // note goes at the end: one small file made and removed per item.
    KvRunFiles run(r);
    run.CheckWritable();
    CalcWall(r);
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
    pen.Write_Tables();
    FILE *fp = KvFopen(G_strWorkPath + r.GetRtfFileName(0), "wt", KvWriteKind::Book);
    WriteWallResults(r, fp, &pen);
    if (fp)
        std::fclose(fp);
    pen.Write_MemDxf_To_File((G_strWorkPath + r.GetDxfFileName(0)).c_str(), 1);
}

void Setup() {
    SetMessageSink([](int, const std::string &) {});
    const auto dir = KvBenchWorkDir("kv_bench_wall");
    G_strWorkPath = dir.string() + "/";
    G_guifan = 2010;
}

// The plate solutions of the item cached by an earlier run (the usual case).
void BM_WallItemWarm(benchmark::State &state) {
    Setup();
    QIANG_JS_STRUCT r = Outer();
    RunItem(r);
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        RunItem(r);
        benchmark::DoNotOptimize(r.m_fAsV[1][1]);
    }
    syncs.Report(state);
}
BENCHMARK(BM_WallItemWarm)->Unit(benchmark::kMillisecond);

// A wall whose plates are solved anew on every run.
void BM_WallItemCold(benchmark::State &state) {
    Setup();
    QIANG_JS_STRUCT r = Outer();
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        PlateCacheClear();
        RunItem(r);
        benchmark::DoNotOptimize(r.m_fAsV[1][1]);
    }
    syncs.Report(state);
}
BENCHMARK(BM_WallItemCold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
