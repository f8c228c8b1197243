// Speed of the lining input dialog: created and set up with its four pages,
// their tables and the preview of the size-and-load sketch; target under 300 ms.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/ui/chenqi_dlgs.h"
#include "qt_bench_main.h"

static void BM_LiningInputDialogOpens(benchmark::State &state) {
    G_ChenQiData0.sectionKind = 1;
    for (auto _ : state) {
        CDlgChenQi dlg;
        dlg.data = &G_ChenQiData0;
        dlg.calc = &G_ChenQiJiSuan;
        dlg.resize(1000, 700);
        dlg.CreateDlg();
        dlg.InitDlg();
        dlg.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.m_pModel.get());
    }
}
BENCHMARK(BM_LiningInputDialogOpens)->Unit(benchmark::kMillisecond);

KV_QT_BENCHMARK_MAIN()
