// Speed of the shell calculations: one item of each plan (target < 20 ms each)
// and the generation of all rectangular coefficient tables (target < 60 s).
#include "shells/shell.h"
#include "shells/tools/rect_tables_gen.h"

#include <benchmark/benchmark.h>

static void BM_RectShellItem(benchmark::State &state) {
    SetMessageSink([](int, const std::string &) {});
    // Constructed once and left at its initial values, so the loop times Calculate alone, repeated
    // on the same object.
    CTotalData1 d;
    for (auto _ : state) {
        d.Calculate();
        // Handing over a result keeps the compiler from dropping the calculation as unused.
        benchmark::DoNotOptimize(d.reactionA);
    }
}
BENCHMARK(BM_RectShellItem)->Unit(benchmark::kMillisecond);

static void BM_HexShellItem(benchmark::State &state) {
    SetMessageSink([](int, const std::string &) {});
    CTotalData d;
    for (auto _ : state) {
        d.Calculate();
        benchmark::DoNotOptimize(d.V);
    }
}
BENCHMARK(BM_HexShellItem)->Unit(benchmark::kMillisecond);

static void BM_CircShellItem(benchmark::State &state) {
    SetMessageSink([](int, const std::string &) {});
    CTotalData2 d;
    for (auto _ : state) {
        d.Calculate();
        benchmark::DoNotOptimize(d.T);
    }
}
BENCHMARK(BM_CircShellItem)->Unit(benchmark::kMillisecond);

static void BM_GenerateRectTables(benchmark::State &state) {
    for (auto _ : state) {
        // The text is built and freed within the pass, so both count towards the time.
        std::string text = rect_tables_gen::TablesSource();
        benchmark::DoNotOptimize(text);
    }
}
// With a target of up to a minute per run, the one fixed pass keeps the library from choosing a
// repeat count itself.
BENCHMARK(BM_GenerateRectTables)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
