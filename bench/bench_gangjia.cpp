// Civil-defence rigid frame at the node limit: 4 bays × 4 storeys (25 nodes,
// 36 members), full item: prepare, solve, design with second-order moments,
// report and the seven drawings (target: under 300 ms).
#include "beams/gj_calc.h"
#include "corekit.h"
#include "framefem.h"

#include "bench_io.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

static void WriteFrame(const std::string &model) {
    CJsBzData_Frm m(model + "_StrLdA-1.DAT");
    const int bays = 4, storeys = 4;
    auto node = [&](int i, int j) { return j * (bays + 1) + i + 1; };
    for (int j = 0; j <= storeys; ++j)
        for (int i = 0; i <= bays; ++i) m.nodes.push_back({node(i, j), 1000 + node(i, j), 6.0 * i, 3.6 * j});
    auto member = [&](int a, int b, double H, double w) {
        const int no = int(m.lines.size()) + 1;
        m.lines.push_back({no, 2000 + no, 0, a, b, 0, 0});
        FrmMember mb;
        mb.no = no, mb.ident = 3000 + no, mb.line = no, mb.group = no, mb.sec[1] = H, mb.sec[2] = 400;
        if (w != 0) mb.loads.push_back({8, 1, {0, w, 0, 6.0, w}});
        m.members.push_back(mb);
    };
    for (int j = 0; j < storeys; ++j)
        for (int i = 0; i <= bays; ++i) member(node(i, j), node(i, j + 1), 500, 0);
    for (int j = 1; j <= storeys; ++j)
        for (int i = 0; i < bays; ++i) member(node(i, j), node(i + 1, j), 700, 80);
    for (int i = 0; i <= bays; ++i) m.supports.push_back({i + 1, 4000 + i, node(i, 0), 1, 0, 3, 1.0});
    for (int j = 1; j <= storeys; ++j) m.nodeLoads.push_back({node(0, j), 1, 40.0 * j, 0, 0});
    m.Write_All();
}

static void BM_RigidFrame25Nodes(benchmark::State &state) {
    const auto d = KvBenchWorkDir("kv_bench_gj");
    G_strWorkPath = d.string() + "/";
    SetMessageSink([](int, const std::string &) {});
    GJ_JS_STRUCT rec;
    rec.civilDefence = 1, rec.insertDiagrams = 1, rec.pDelta = 1;
    rec.SetFileName("B");
    WriteFrame(rec.ModelName());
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
