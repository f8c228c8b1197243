// main() of a benchmark that needs a QApplication (offscreen unless the
// environment names another platform).
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#define KV_QT_BENCHMARK_MAIN()                                                                     \
    int main(int argc, char **argv) {                                                              \
        qputenv("QT_QPA_PLATFORM",                                                                 \
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));  \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
