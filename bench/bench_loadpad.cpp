// Start of the layout editor up to its first paint: main frame and bars, the
// command line, the editor bound with a 25-node frame read from the work
// directory, shown and painted offscreen; target under 1 s.
#include "loadpad/app.h"
#include "loadpad/mainframe.h"

#include "corekit.h"
#include "layoutkit.h"
#include "qt_bench_main.h"

#include <filesystem>

static void BM_LoadpadStartToFirstPaint(benchmark::State &state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_bench_loadpad";
    std::filesystem::create_directories(dir);
    G_strWorkPath = dir.string() + "/";
    // a four-bay, four-storey frame (25 nodes) with a load on every beam
    LayoutModel m;
    std::string why;
    for (int s = 0; s <= 4; ++s)
        for (int b = 0; b <= 4; ++b)
            m.AddNode({s * 5 + b + 1, b * 6.0, s * 3.6}, &why);
    int no = 0;
    for (int s = 0; s < 4; ++s)
        for (int b = 0; b <= 4; ++b)
            m.AddMember({++no, s * 5 + b + 1, s * 5 + b + 6}, &why);
    for (int s = 1; s <= 4; ++s)
        for (int b = 0; b < 4; ++b) {
            m.AddMember({++no, s * 5 + b + 1, s * 5 + b + 2, false, 0, 0, 1, 30, 300, 600}, &why);
            m.AddLoad({no, 1, kLoadUniform, {25}}, &why);
        }
    for (int b = 1; b <= 5; ++b)
        m.SetSupport({b, kSupFixed}, &why);
    WriteLayoutFiles(m, {}, {1, "B_KV", G_strWorkPath}, &why);
    const std::string cmd = "8311 " + G_strWorkPath + " B";
    for (auto _ : state) {
        COskwApp &app = TheApp();
        if (!app.InitInstance(cmd, dir.string()))
            state.SkipWithError("start refused");
        QApplication::processEvents();
        benchmark::DoNotOptimize(app.Frame()->grab());
        app.ExitInstance();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadpadStartToFirstPaint)->Unit(benchmark::kMillisecond);

KV_QT_BENCHMARK_MAIN()
