// Speed of the formula sheet: one full recompute, every page reloaded from the
// record with both chains run and its values shown (target < 5 ms).
#include "loads/ui/dxssheet.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_FormulaSheetRecompute(benchmark::State &state) {
    CDxsGongShiData rec;
    DxsSheetState st;
    std::vector<std::unique_ptr<CDxsPageBase>> pages;
    pages.push_back(std::make_unique<CDxsDlg>(&rec, st.basic));
    pages.push_back(std::make_unique<CDxsPage1>(&rec));
    pages.push_back(std::make_unique<CDxsPage2>(&rec));
    pages.push_back(std::make_unique<CDxsPage3>(&rec));
    pages.push_back(std::make_unique<CDxsPage4>(&rec, st));
    pages.push_back(std::make_unique<CDxsPage5>(&rec));
    pages.push_back(std::make_unique<CDxsPage6>(&rec));
    float cover = 2.5f;
    for (auto _ : state) {
        rec.cover = cover; // a new input each time, so nothing is left from the last run
        cover = cover > 4.0f ? 1.0f : cover + 0.1f;
        for (auto &p : pages) {
            p->OnSetActive();
            p->OnKillActive();
        }
        benchmark::DoNotOptimize(rec.qe1);
    }
}
BENCHMARK(BM_FormulaSheetRecompute)->Unit(benchmark::kMicrosecond);

void BM_FormulaChains(benchmark::State &state) {
    CDxsGongShiData rec;
    for (auto _ : state) {
        rec.CalcNuclear();
        rec.CalcConventional();
        benchmark::DoNotOptimize(rec.qce2);
    }
}
BENCHMARK(BM_FormulaChains)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
