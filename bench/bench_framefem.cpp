// Plane frame of 200 members (8 storeys × 12 bays, 1,600 elements) with 10 load
// cases: solver input read, solve and FORCE.FB written (target: under 20 ms).
#include "corekit.h"
#include "framefem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

// The process id in the name keeps two runs at once out of each other's files.
static std::string BenchWorkDir() {
    const auto d =
        std::filesystem::temp_directory_path() / ("kv_bench_frm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string() + "/";
}

static void BM_Frame200Members10Cases(benchmark::State &state) {
    G_strWorkPath = BenchWorkDir();
    SetMessageSink([](int, const std::string &) {});
    const int storeys = 8, bays = 12;
    CJsBzData_Frm m("B_StrLdA-1.DAT");
    // Nodes are numbered from 1, level by level with 13 to a level: node(1, 0) is 14 and the
    // topmost, node(8, 12), is 117.
    auto node = [&](int s, int b) { return s * (bays + 1) + b + 1; };
    for (int s = 0; s <= storeys; ++s)
        for (int b = 0; b <= bays; ++b)
            m.nodes.push_back({node(s, b), node(s, b) + 999, 6.0 * b, 3.6 * s});
    // The reference returned points into m.members and lasts only until the next call adds a
    // member, so loads must be pushed at once. The parameter kind picks just the section, 1 for a
    // beam, 2 for a column; mb.kind is 1 for both.
    auto member = [&](int a, int c, int kind) -> FrmMember & {
        const int n = int(m.lines.size()) + 1;
        m.lines.push_back({n, n + 999, 0, a, c, 0, 0});
        FrmMember mb;
        mb.no = mb.ident = mb.line = mb.group = n;
        mb.kind = 1, mb.grade = 30;
        mb.sec[1] = kind == 1 ? 600 : 500, mb.sec[2] = kind == 1 ? 300 : 500;
        m.members.push_back(mb);
        return m.members.back();
    };
    // Each storey adds 13 columns and 12 beams, 25 members, so 8 storeys make the 200.
    for (int s = 1; s <= storeys; ++s) {
        for (int b = 0; b <= bays; ++b)
            member(node(s - 1, b), node(s, b), 2);
        // The remainder plus 1 spreads the beam loads over cases 1 to 10: storey 1, bay 0 gives 12
        // % 10 + 1 = 3.
        for (int b = 0; b < bays; ++b)
            member(node(s, b), node(s, b + 1), 1)
                .loads.push_back({8, (s * bays + b) % 10 + 1, {0, 30, 0, 6, 30}});
        m.nodeLoads.push_back({node(s, 0), s % 10 + 1, 20.0 * s, 0, 0});
    }
    for (int b = 0; b <= bays; ++b)
        m.supports.push_back({b + 1, b + 1000, node(0, b), 1000 + b, 0, 3, 1.0});
    CForm_YXY_Dat_Frm former;
    former.m_name = "B";
    for (double &f : former.m_factor)
        f = 1.0;
    if (!m.Write_All() || !former.Prepare_Data() || !former.Form_YXY_JS_DAT_File()) {
        state.SkipWithError("model not written");
        return;
    }
    // With argument 1 the input is read once here, outside the timing, and serves every pass; with
    // 0 each pass reads it again.
    const bool solveOnly = state.range(0) == 1;
    FB_DATE_Frm date;
    if (solveOnly && !date.main_date("YXY_JS.DAT"))
        state.SkipWithError("input not read");
    for (auto _ : state) {
        YXY_Frm yxy;
        if ((!solveOnly && !date.main_date("YXY_JS.DAT")) || !yxy.main_yxy())
            state.SkipWithError("solve failed");
    }
    state.counters["members"] = double(m.members.size());
    std::filesystem::remove_all(G_strWorkPath);
}
// 0: input read and solve, 1: solve alone
BENCHMARK(BM_Frame200Members10Cases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
