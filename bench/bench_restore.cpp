// The opening's look for copies of old bytes: the project's folder with 100
// symbolic links into one other folder of 10,000 files. The counter is the
// number of directory listings an opening makes: the project's folder once,
// and every folder links lead into once, however many links lead there.
#include "bench_dirs.h"
#include "bench_io.h"
#include "folderkit/write_kind.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_OpeningWith100LinksIntoOneFolder(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_restore");
    const std::filesystem::path project = dir / "project", lib = dir / "library";
    std::filesystem::create_directories(project);
    std::filesystem::create_directories(lib);
    for (int i = 0; i < 10000; ++i)
        if (FILE *f = std::fopen((lib / ("&KV_" + std::to_string(i) + ".DAT")).c_str(), "w"))
            std::fclose(f);
    for (int i = 0; i < 100; ++i)
        std::filesystem::create_symlink(lib / ("&KV_" + std::to_string(i * 7) + ".DAT"),
                                        project / ("&KV_" + std::to_string(i) + ".DAT"));
    long listings = 0, openings = 0;
    for (auto _ : state) {
        const long before = KvBenchListings();
        benchmark::DoNotOptimize(KvRestoreInPlaceBackups(project.string()));
        listings += KvBenchListings() - before;
        ++openings;
    }
    const double perOpening =
        openings ? static_cast<double>(listings) / static_cast<double>(openings) : 0;
    state.counters["listings_per_opening"] = benchmark::Counter(perOpening);
    std::printf("directory listings per opening: %g\n", perOpening);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpeningWith100LinksIntoOneFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
