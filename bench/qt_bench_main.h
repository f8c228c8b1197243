// main() of a benchmark that needs a QApplication (offscreen unless the
// environment names another platform).
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// `setup` runs first, before the application is made.
#define KV_QT_BENCHMARK_MAIN_AFTER(setup)                                                          \
    int main(int argc, char **argv) {                                                              \
        setup;                                                                                     \
        qputenv("QT_QPA_PLATFORM",                                                                 \
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));  \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

#define KV_QT_BENCHMARK_MAIN() KV_QT_BENCHMARK_MAIN_AFTER((void)0)

// With the program's own start-up settings (program/process_settings.h: freed
// memory kept, so each picture's image does not fault in fresh pages), so the
// figures are the program's.
#define KV_PROGRAM_BENCHMARK_MAIN() KV_QT_BENCHMARK_MAIN_AFTER(KvApplyProcessSettings())
