// One column section item: design in both directions with the second-order
// moments and biaxial shear, text report and drawing written to files; target
// under 30 ms. The same for an I-section (about x, flanges in the compression
// zone) and a circle (bars round the perimeter), each under 30 ms too. The beam
// section item beside them.
#include "members/beam_section.h"
#include "members/column_section.h"

#include "bench_io.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

// Has to run before RunItem, which puts its file names straight behind G_strWorkPath; hence the
// slash at the end. The empty sink swallows the messages.
void Setup() {
    SetMessageSink([](int, const std::string &) {});
    const auto dir = KvBenchWorkDir("kv_bench_section");
    G_strWorkPath = dir.string() + "/";
    G_guifan = 2010;
}

// One full pass for a record of either kind. calc works on r in place and write gets the same r
// afterwards, with the text file and the pen as its outputs, so calc must come first.
template <class Rec, class Calc, class Write> void RunItem(Rec &r, Calc calc, Write write) {
    calc(r);
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
    pen.Write_Tables();
    FILE *fp = KvFopen(G_strWorkPath + r.GetRtfFileName(0), "wt", KvWriteKind::Book);
    write(r, fp, &pen);
    // fclose must not get the null pointer that a failed open leaves. Closing here also flushes
    // the buffered text within the timed pass.
    if (fp)
        std::fclose(fp);
    pen.Write_MemDxf_To_File((G_strWorkPath + r.GetDxfFileName(0)).c_str(), 1);
}

// The file name is set before the loop because RunItem asks the record for both output names. One
// record serves all passes, so each pass calculates on what the last one left in it.
void RunColumn(benchmark::State &state, ZHU_PJ_STRUCT &r) {
    r.m_nReport = 2;
    r.SetFileName("BENCH");
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        RunItem(
            r, [](ZHU_PJ_STRUCT &x) { CalcColumnSection(x); }, WriteColumnResults);
        benchmark::DoNotOptimize(r.m_fAsxRes);
    }
    syncs.Report(state);
}

void BM_ColumnSectionItem(benchmark::State &state) {
    Setup();
    ZHU_PJ_STRUCT r;
    r.m_nB = 400;
    r.m_nH = 600;
    r.m_nAs = 40;
    r.m_fL0 = 6.0f;
    r.m_fMx = 250;
    r.m_fMy = 120;
    r.m_fN = 1800;
    r.m_fVx = 300;
    r.m_fVy = 280;
    r.m_nPDelta = 1;
    // The larger end moment agrees in size with the moment set above: 250 with m_fMx, 120 with
    // m_fMy. Equal signs about x and opposite ones about y give the two directions different
    // cases.
    r.m_fMx1 = r.m_fMx2 = 250;
    r.m_fMy1 = 100;
    r.m_fMy2 = -120;
    RunColumn(state, r);
}
BENCHMARK(BM_ColumnSectionItem)->Unit(benchmark::kMillisecond);

void BM_ColumnISectionItem(benchmark::State &state) {
    Setup();
    ZHU_PJ_STRUCT r;
    r.m_nType = 2;
    r.m_nB = 200;
    r.m_nH = 1000;
    // Equal flanges of 600 by 150 leave 1000 - 2 * 150 = 700 of web, 200 wide, between them.
    r.m_nBf = r.m_nBf1 = 600;
    r.m_nHf = r.m_nHf1 = 150;
    r.m_nAs = 40;
    r.m_fL0 = 8.0f;
    r.m_fMx = 900;
    r.m_fN = 2500;
    r.m_fVx = 450;
    r.m_nMode = 2;
    r.m_nPDelta = 1;
    r.m_fMx1 = 700;
    r.m_fMx2 = 900;
    RunColumn(state, r);
}
BENCHMARK(BM_ColumnISectionItem)->Unit(benchmark::kMillisecond);

void BM_ColumnCircleItem(benchmark::State &state) {
    Setup();
    ZHU_PJ_STRUCT r;
    r.m_nType = 3;
    r.m_nD = 700;
    r.m_nAs = 45;
    r.m_fL0 = 6.0f;
    r.m_fMx = 300;
    r.m_fMy = 200;
    r.m_fN = 2200;
    r.m_fVx = 250;
    r.m_fVy = 180;
    r.m_nPDelta = 1;
    r.m_fMx1 = r.m_fMx2 = 300;
    r.m_fMy1 = 150;
    r.m_fMy2 = 200;
    RunColumn(state, r);
}
BENCHMARK(BM_ColumnCircleItem)->Unit(benchmark::kMillisecond);

void BM_BeamSectionItem(benchmark::State &state) {
    Setup();
    // No section sizes are set, so the run uses the record's initial ones, and a change to those
    // defaults can shift this timing.
    BEAM_JS_STRUCT r;
    r.m_nType = 2;
    r.m_fM = 180;
    r.m_fV = 150;
    r.m_fT = 12;
    r.m_nReport = 2;
    r.SetFileName("BENCH");
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        RunItem(
            r, [](BEAM_JS_STRUCT &x) { CalcBeamSection(x); },
            [](BEAM_JS_STRUCT &x, FILE *fp, CBase_SGT *pen) { WriteBeamResults(x, fp, pen); });
        benchmark::DoNotOptimize(r.m_fAsRes);
    }
    syncs.Report(state);
}
BENCHMARK(BM_BeamSectionItem)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
