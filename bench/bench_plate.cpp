// Plate coefficients: a warm call (cached solution) must return in well under 1 ms.
#include "memberkit/plate.h"

#include <benchmark/benchmark.h>

namespace {

const int kEdges[4] = {2, 1, 2, 2};
const int kCorners[4] = {0, 0, 0, 0};

void Quiet() {
    SetMessageSink([](int, const std::string &) {});
}

// Repeated calls for one plate after a first call has solved and cached it.
void WarmCalls(benchmark::State &state, BEM_PLT &plate, float a, float b, float q) {
    Quiet();
    Plate_force f;
    float c, m;
    plate.Cal_Plate_Force_Use_Table(a, b, kEdges, kCorners, q, 0.2f, f, c, m);
    for (auto _ : state) {
        plate.Cal_Plate_Force_Use_Table(a, b, kEdges, kCorners, q, 0.2f, f, c, m);
        benchmark::DoNotOptimize(f);
    }
}

void BM_UniformWarm(benchmark::State &state) {
    WarmCalls(state, G_BemPlt, 4.2f, 6.3f, 80);
}
BENCHMARK(BM_UniformWarm)->Unit(benchmark::kMicrosecond);

void BM_TriangularWarm(benchmark::State &state) {
    WarmCalls(state, G_TabPlt3, 6.0f, 3.6f, 60);
}
BENCHMARK(BM_TriangularWarm)->Unit(benchmark::kMicrosecond);

// A first call for a new aspect ratio solves the plate (for reference).
void BM_UniformCold(benchmark::State &state) {
    Quiet();
    Plate_force f;
    float c, m;
    const float ratio = float(state.range(0)) / 10.0f;
    for (auto _ : state) {
        PlateCacheClear();
        G_BemPlt.Cal_Plate_Force_Use_Table(4.0f, 4.0f * ratio, kEdges, kCorners, 80, 0.2f, f, c, m);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_UniformCold)->Arg(10)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_YieldLine(benchmark::State &state) {
    Quiet();
    Plate_force f;
    float al, be;
    for (auto _ : state) {
        G_SxPlt.Cal_Plate_Force_Use_Formula(4.2f, 6.3f, kEdges, kCorners, 80, 1.5f, f, al, be);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_YieldLine);

} // namespace

BENCHMARK_MAIN();
