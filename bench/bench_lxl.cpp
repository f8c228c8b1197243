// Continuous beam: 30 spans with 20 loads each (half of them live), analysed
// with envelopes and stations. Target: well under 50 ms.
#include "beams/lxl_engine.h"

#include <benchmark/benchmark.h>

static void BM_ContinuousBeam30x20(benchmark::State &state) {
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
    for (auto _ : state) {
        CLxlJiSuan engine(&r);
        engine.Solve(&r);
        benchmark::DoNotOptimize(engine.Result(0));
    }
}
BENCHMARK(BM_ContinuousBeam30x20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
