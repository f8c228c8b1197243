// Speed of the grid window: a 200-row input table filled (FillTable through
// UpdateTable) and repainted with all its rows visible; target under 30 ms.
#include "corekit_qt/tablewnd.h"
#include "matcodes.h"

#include "qt_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 200;

struct Row {
    float length = 900, load = 150.5f;
    int grade = 2, flag = 1;
    char bars[100] = "D20@100";
};

// Rows like the module tables: a label, two numbers with limits and tips, a
// grade choice, a check box and a bar text, every fourth row coloured.
class BenchTable : public CGuiFanEasyTableWnd {
  public:
    std::vector<Row> rows = std::vector<Row>(kRows);
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(10, LieWid2LiePos({130, 60, 60, 80, 30, 80}),
                     {"项目", "L", "q", "级别", "", "钢筋"});
        AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
        for (int i = 0; i < kRows; ++i) {
            Row &r = rows[size_t(i)];
            AddText(i + 1, 1, "悬挑长度 L(mm) " + std::to_string(i + 1));
            CETCell *c =
                AddFloat(i + 1, 2, &r.length, "%.0f")->SetLimit(0, 1000000)->SetTiShi("悬挑长度");
            if (i % 4 == 0)
                c->SetBkColor(KvRGB(180, 255, 180));
            AddFloat(i + 1, 3, &r.load, "%.2f")->SetLimit(0.01, 1000000);
            Add_ZongJin_JiBie(i + 1, 4, &r.grade, 0, 0);
            AddCheck(i + 1, 5, &r.flag);
            Add_GangJin_String(i + 1, 6, r.bars, sizeof r.bars, 1, r.grade, 1);
        }
        return 1;
    }
};

void BM_Table200FillAndRepaint(benchmark::State &state) {
    BenchTable table;
    CTableCtrl ctrl(&table);
    table.UpdateTable();
    ctrl.resize(ctrl.sizeHint()); // every row on screen
    QImage image(ctrl.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        table.UpdateTable();
        QPainter p(&image);
        ctrl.render(&p);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Table200FillAndRepaint)->Unit(benchmark::kMillisecond);

// The two halves apart.
void BM_Table200Fill(benchmark::State &state) {
    BenchTable table;
    for (auto _ : state)
        table.UpdateTable();
}
BENCHMARK(BM_Table200Fill)->Unit(benchmark::kMillisecond);

void BM_Table200Repaint(benchmark::State &state) {
    BenchTable table;
    CTableCtrl ctrl(&table);
    table.UpdateTable();
    ctrl.resize(ctrl.sizeHint());
    QImage image(ctrl.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        ctrl.render(&p);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Table200Repaint)->Unit(benchmark::kMillisecond);

} // namespace

KV_QT_BENCHMARK_MAIN()
