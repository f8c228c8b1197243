// Speed of the lining input dialog: created and set up with its four pages,
// their tables and the preview of the size-and-load sketch; target under 300 ms.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/ui/chenqi_dlgs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

static void BM_LiningInputDialogOpens(benchmark::State &state) {
    CChenQiData0 in;
    in.sectionKind = 1;
    CChenQiResult res;
    res.input = &in;
    CChenQiJiSuan calc;
    calc.data = &in;
    calc.result = &res;
    for (auto _ : state) {
        CDlgChenQi dlg;
        dlg.data = &in;
        dlg.calc = &calc;
        dlg.resize(1000, 700);
        dlg.CreateDlg();
        dlg.InitDlg();
        dlg.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.m_pModel.get());
    }
}
BENCHMARK(BM_LiningInputDialogOpens)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
