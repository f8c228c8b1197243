// Continuous beam: 30 spans with 20 loads each (half of them live), analysed
// with envelopes and stations (target: well under 50 ms); the dialog's preview
// of the same beam drawn and rendered to a 800-pixel image (target: 30 ms).
#include "beams/lxl_draw.h"
#include "corekit_qt/dxfrender.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

static Box_LXL_STRUCT BigBeam() {
    Box_LXL_STRUCT r;
    r.spanCount = 30;
    for (int k = 0; k < 30; ++k) {
        LxlSpan &sp = r.spans[k];
        sp.length = 5.0f + 0.1f * (k % 7);
        sp.loadCount = 20;
        for (int i = 0; i < 20; ++i) {
            LxlLoad &ld = sp.loads[i];
            ld.loadCase = 1 + (i % 2);
            ld.type = 1 + (i % 6);
            ld.q1 = 10.0f + i;
            ld.q2 = 5.0f;
            ld.a = 0.5f + 0.1f * (i % 5);
            ld.c = 1.0f;
        }
    }
    return r;
}

static void BM_ContinuousBeam30x20(benchmark::State &state) {
    Box_LXL_STRUCT r = BigBeam();
    for (auto _ : state) {
        CLxlJiSuan engine(&r);
        engine.Solve(&r);
        benchmark::DoNotOptimize(engine.Result(0));
    }
}
BENCHMARK(BM_ContinuousBeam30x20)->Unit(benchmark::kMillisecond);

static void BM_PreviewRedraw30x20(benchmark::State &state) {
    Box_LXL_STRUCT r = BigBeam();
    for (auto _ : state) {
        CBase_SGT model;
        model.New_MemDxf();
        model.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        model.Write_Tables();
        DrawLxlSketch(&r, &model, 0, 0, 1);
        QImage img = DxfToImage(model, 800, Qt::black);
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_PreviewRedraw30x20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
