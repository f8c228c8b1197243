// Speed of the drawing model: writing a 10,000-entity drawing as a DXF file
// (target well under 100 ms) and rendering it to a 2000-pixel image (target
// under 300 ms).
#include "corekit_qt/dxfrender.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

// A drawing like the module sheets: lines, wide polylines, arcs, circles and
// texts (one in ten), 10,000 entities on a few layers.
void FillDrawing(CBase_SGT &pen, int n) {
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    pen.Write_Tables();
    char buf[32];
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>((i % 100) * 600);
        const float y = static_cast<float>((i / 100) * 400);
        pen.SetCurLayer((i % 3) ? "3" : "7");
        switch (i % 10) {
        case 0:
            std::snprintf(buf, sizeof buf, "M=%.1f", i * 0.37);
            pen.Draw_Text(x, y, 150, 0, buf);
            break;
        case 1:
            pen.Draw_Pline(x, y, x + 500, y, 40, 40, 0);
            break;
        case 2:
            pen.Draw_Arc(x + 250, y, 200, 0, 180, 0);
            break;
        case 3:
            pen.Draw_Circle(x + 250, y + 150, 100, 0);
            break;
        default:
            pen.Draw_Line(x, y, x + 500, y + 300, 0);
            break;
        }
    }
}

void BM_WriteDxf10k(benchmark::State &state) {
    CBase_SGT pen;
    pen.New_MemDxf();
    FillDrawing(pen, 10000);
    const std::string path = (std::filesystem::temp_directory_path() / "kv_bench_dxf.dxf").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pen.Write_MemDxf_To_File(path.c_str(), 1));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteDxf10k)->Unit(benchmark::kMillisecond);

void BM_DrawAndWriteDxf10k(benchmark::State &state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "kv_bench_dxf2.dxf").string();
    for (auto _ : state) {
        CBase_SGT pen;
        pen.New(path.c_str());
        FillDrawing(pen, 10000);
        benchmark::DoNotOptimize(pen.Close());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_DrawAndWriteDxf10k)->Unit(benchmark::kMillisecond);

void BM_RenderImage2000(benchmark::State &state) {
    CBase_SGT pen;
    pen.New_MemDxf();
    FillDrawing(pen, 10000);
    for (auto _ : state) {
        const QImage img = DxfToImage(pen, 2000);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderImage2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv); // fonts for the texts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
