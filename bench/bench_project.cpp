// Speed of the whole-project book (生成计算书): a project with one item of
// every type of the default table, each computed with its default values so
// that it has its book and drawings; timed from the command to "BaoBiao.RTF"
// written (target under 1 s on a quiet machine of 8 cores).
#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "app/gongcheng.h"
#include "app/xiangmutype.h"
#include "bench_books.h"
#include "bench_cpu.h"
#include "bench_io.h"
#include "corekit_qt/rtf_picture.h"
#include "program/process_settings.h"
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The project: the cover beside the program, one computed item per type.
void MakeProject(const std::filesystem::path &dir) {
    G_strWorkPath = dir.string() + "/";
    G_strExePath = (dir / "exe").string() + "/";
    std::filesystem::create_directories(dir / "exe");
    std::filesystem::copy_file(KV_SHIPPED_DIR "FM.RTF", dir / "exe" / "FM.RTF",
                               std::filesystem::copy_options::overwrite_existing);
    SetXiangMuTypes(0);
    G_GongCheng.m_bAutoWrite = 0;
    G_GongCheng.Clear();
    const auto &writers = kvbench::DefaultTypeWriters();
    for (int i = 0; i < G_nXiangMuType && i < static_cast<int>(writers.size()); ++i) {
        const int number = i + 1;
        char base[16];
        std::snprintf(base, sizeof base, "&KV_%04d", number);
        writers[i](base);
        G_GongCheng.m_nSelected[i] = 1;
        G_GongCheng.m_nNumber[i][G_GongCheng.m_nCount[i]++] = number;
    }
}

void BM_ProjectBook(benchmark::State &state) {
    SetMessageSink([](int, const std::string &) {});
    G_guifan = 2010;
    InstallRtfPictureRenderer();
    const auto dir = KvBenchWorkDir("kv_bench_project");
    MakeProject(dir);
    const std::string book = G_strWorkPath + "BaoBiao.RTF";
    CBbView_KV view;
    double cpuMs = 0;
    int built = 0;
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
    state.counters["items"] = G_nXiangMuType;
    state.counters["book_kB"] = std::filesystem::file_size(book) / 1024.0;
    G_GongCheng.Clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProjectBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

KV_PROGRAM_BENCHMARK_MAIN()
