// Speed of the whole-project book (生成计算书): a project with one item of
// every type of the default table, each computed with its default values so
// that it has its book and drawings; timed from the command to "BaoBiao.RTF"
// written (target under 1 s on a quiet machine of 8 cores).
#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "bench_books.h"
#include "bench_cpu.h"
#include "bench_io.h"
#include "corekit_qt/rtf_picture.h"
#include "program/process_settings.h"
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_ProjectBook(benchmark::State &state) {
    SetMessageSink([](int, const std::string &) {});
    G_guifan = 2010;
    InstallRtfPictureRenderer();
    const auto dir = KvBenchWorkDir("kv_bench_project");
    G_strWorkPath = dir.string() + "/";
    kvbench::MakeProject(dir / "exe");
    const std::string book = G_strWorkPath + "BaoBiao.RTF";
    CBbView_KV view;
    double cpuMs = 0;
    int built = 0;
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(book); // no question before it is made anew
        state.ResumeTiming();
        const double cpu0 = KvProcessCpuMs();
        built += CBbFrameReport().OnMakeReport(&view);
        cpuMs += KvProcessCpuMs() - cpu0;
    }
    if (built != static_cast<int>(state.iterations()))
        state.SkipWithError("BaoBiao.RTF not written");
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    syncs.Report(state, "fsyncs_per_book");
    state.counters["items"] = G_nXiangMuType;
    state.counters["book_kB"] = std::filesystem::file_size(book) / 1024.0;
    G_GongCheng.Clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProjectBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

KV_PROGRAM_BENCHMARK_MAIN()
