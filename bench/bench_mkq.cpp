// Door-frame wall item: calculation, the nine result drawings written, the
// calculation book with its pictures and the prompt text (target: < 100 ms).
#include "doorwall/mkqjisuan.h"

#include "bench_io.h"
#include "corekit.h"
#include "corekit_qt/rtf_picture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

// Runs the whole item in every iteration: the calculation first, then the drawings, the book and
// the table in a scratch directory. The engine holds pointers to data and result, so both must
// outlive its calls. File names stay the same from one iteration to the next.
static void BM_DoorFrameWallItem(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_mkq");
    G_strWorkPath = dir.string() + "/";
    SetMessageSink([](int, const std::string &) {});
    CMkqData data;
    CMkqResult result;
    CMkqJiSuan calc;
    calc.data = &data;
    calc.result = &result;
    data.fileBase = "&KV_0001_MKQ";
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        // This is a global, so an error code left by one iteration would otherwise still stand in
        // the next.
        JS_ERROR_CODE = 0;
        calc.Calculate();
        for (int n = 0; n < data.drawingCount; ++n) {
            CBase_SGT model;
            KvNewModuleDrawing(model);
            calc.DrawResults(n, &model, 0);
            model.Write_MemDxf_To_File(KvWorkFilePath(data.GetJtFileName(n).c_str()).c_str(), 1);
        }
        CRTF book;
        book.Open(KvWorkFilePath(data.GetJssFileName(0).c_str()).c_str());
        calc.WriteCalcBook(0, &book);
        book.Close();
        calc.WriteResultTable();
    }
    syncs.Report(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DoorFrameWallItem)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Qt picks its platform when the application object is made, so this must come first. A value
    // already set is kept; unset or empty becomes offscreen, which needs no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv); // fonts for the book's pictures
    InstallRtfPictureRenderer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
