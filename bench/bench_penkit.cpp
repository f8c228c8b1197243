// Speed of the construction-drawing pens: a lining-style drawing of 5,000
// entities (value diagrams, bars with hooks, supports, dimensions, texts)
// drawn and written as a DXF file (target under 50 ms).
#include "penkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

// Draws rows of diagram, bar and symbol groups until the pen holds n entities.
void FillPen(CPenSGT_Ex &pen, int n) {
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    pen.SetCurBiLi(100, false);
    const float vals[11] = {3, -7, 2, 9, 1, -4, 6, 0, -2, 5, 8};
    const float xs[3] = {0, 1500, 3000}, ys[3] = {0, 400, 0};
    for (int row = 0; pen.EntityCount() < n; ++row) {
        const float y = row * 3000.0f;
        pen.Draw_LineNormalValue(6, 0, y, 6000, y, 11, vals, 50, 2, nullptr, false, true, nullptr,
                                 "4");
        pen.Draw_ArcNormalValue(6, 9000, y, 1200, 20, 160, 11, vals, 40, 3, nullptr, false, false,
                                nullptr, "4");
        const float bx[2] = {0, 6000}, by[2] = {y - 500, y - 500};
        pen.Draw_RebarPLine(1, 2, bx, by, nullptr, 2, -2);
        const float ax[3] = {12000, 13000, 14000}, ay[3] = {y, y + 600, y};
        pen.Draw_RebarArc3P(ax, ay, 2);
        pen.Draw_Support(16000, y, row % 3, nullptr, nullptr);
        const float dx[3] = {xs[0], xs[1], xs[2] + 3000};
        pen.Draw_ContinueDim(0, 3, dx, ys, nullptr, 0, y - 1200, 0, "TC", nullptr, nullptr);
        pen.Draw_RadiusLeader(1, 9000, y, 1200, 60, "R=1200", 2.5f);
    }
}

void BM_PenDrawAndWriteDxf5k(benchmark::State &state) {
    const std::string path = (std::filesystem::temp_directory_path() / "kv_bench_pen.dxf").string();
    for (auto _ : state) {
        CPenSGT_Ex pen;
        FillPen(pen, 5000);
        benchmark::DoNotOptimize(pen.Write_MemDxf_To_File(path.c_str(), 1));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_PenDrawAndWriteDxf5k)->Unit(benchmark::kMillisecond);

void BM_PenWriteDxf5k(benchmark::State &state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "kv_bench_pen2.dxf").string();
    CPenSGT_Ex pen;
    FillPen(pen, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(pen.Write_MemDxf_To_File(path.c_str(), 1));
    std::remove(path.c_str());
}
BENCHMARK(BM_PenWriteDxf5k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
