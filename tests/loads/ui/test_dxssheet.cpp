// The formula sheet offscreen: opened from command 33100, walked step by step,
// its show/hide rules, refused fields, the one-way slab and the report button.
#include "loads/ui/dxssheet.h"
#include "loads/ui/loads_ui.h"

#include "../../support/work_dir.h"
#include "app/bbview_kv.h"
#include "app/kvids.h"
#include "app/mainframe.h"
#include "winapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>

using namespace kvloads;

namespace {

class FormulaSheet : public KvWorkDirTest {
  protected:
    FormulaSheet() : KvWorkDirTest("kv_dxs_sheet_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        G_DxsGongShi = CDxsGongShiData();
        DxsState() = DxsSheetState();
    }
    void TearDown() override {
        G_DxsGongShi = CDxsGongShiData();
        DxsState() = DxsSheetState();
        KvWorkDirTest::TearDown();
    }
    // Runs the sheet through command 33100 of a main frame; `body` works on it
    // while it is shown, then the sheet is left with 返回.
    void RunFromCommand(const std::function<void(CMyPropSheet &)> &body) {
        RegisterLoadCommands();
        int runs = 0;
        {
            KvModalScript script([&](QDialog *d) {
                auto *sheet = qobject_cast<CMyPropSheet *>(d);
                if (!sheet)
                    return IDCANCEL; // a help picture or the like
                ++runs;
                sheet->show();
                body(*sheet);
                sheet->CancelButton()->click();
                return IDCANCEL;
            });
            CMainFrame frame;
            EXPECT_TRUE(frame.OnCommand(kvid::ID_CALC_FORMULA_LOADS));
        }
        EXPECT_EQ(runs, 1);
    }
    static QString Text(CMyPropSheet &s, int page, int id) {
        return s.Page(page)->findChild<QLineEdit *>(QString::number(id))->text();
    }
    static QWidget *W(CMyPropSheet &s, int page, const QString &name) {
        return s.Page(page)->findChild<QWidget *>(name);
    }
    static bool Visible(CMyPropSheet &s, int page, int id) {
        QWidget *w = W(s, page, QString::number(id));
        return w && w->isVisibleTo(s.Page(page));
    }
    static void Leave(QLineEdit *e) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(e, &out);
    }
    static void Select(CMyPropSheet &s, int tab) { s.TabBar()->setCurrentIndex(tab); }
};

} // namespace

// The default record walked through the seven pages; the step-six values are
// those worked by hand in test_dxsreport.cpp (qe1 = 1.05·1.375·29.524 = 42.625,
// qe3 = 0.8·1.375·29.524 = 32.476, qe2 = 1.1131·0.3·32.12 = 10.725, qce2 =
// 1.0093·45.690 = 46.114, qce2' = 0.15273·992.80 = 151.634). Then η is typed on
// step three and the sheet is closed: the record keeps it.
TEST_F(FormulaSheet, CommandOpensTheSheetAndTheDefaultsGiveTheHandValues) {
    KvScriptedResponder answers;
    RunFromCommand([&](CMyPropSheet &s) {
        EXPECT_EQ(s.PageCount(), 7);
        EXPECT_EQ(s.m_strLabels, QStringList({"基本信息", "第一步 △Pcm", "第二步 Pch", "第三步 Pci",
                                              "第四步 ω", "第五步 Kd", "第六步 qei"}));
        EXPECT_EQ(s.windowTitle(), "防空地下室等效荷载公式计算 (甲类,顶底板)");
        for (int tab = 1; tab <= 6; ++tab)
            Select(s, tab);
        const std::pair<int, float> shown[] = {{1259, 42.625f}, {1174, 32.476f},  {1262, 10.725f},
                                               {1264, 46.114f}, {1188, 151.634f}, {1261, 0.0f},
                                               {1266, 42.625f}};
        for (auto [id, v] : shown)
            EXPECT_NEAR(Text(s, 6, id).toDouble(), v, 5e-4) << id;
        Select(s, 3);
        EXPECT_NEAR(Text(s, 3, 1004).toDouble(), 1.375, 1e-5); // K
        auto *eta = s.Page(3)->findChild<QLineEdit *>("1020");
        eta->setText("0.7");
        Leave(eta);
        // Pc3 = η·Pc1, shown at once.
        EXPECT_NEAR(Text(s, 3, 1234).toDouble(), 0.7 * 40.5952, 2e-3);
        // 确认 asks the page on top to store and compute; the sheet stays open.
        eta->setText("0.75");
        s.OkButton()->click();
        QCoreApplication::processEvents();
        EXPECT_FLOAT_EQ(G_DxsGongShi.etaFloor, 0.75f);
        EXPECT_NEAR(Text(s, 3, 1234).toDouble(), 0.75 * 40.5952, 2e-3);
        EXPECT_TRUE(s.isVisible());
        eta->setText("0.7");
    });
    EXPECT_FLOAT_EQ(G_DxsGongShi.etaFloor, 0.7f);
    EXPECT_TRUE(answers.questions.empty());
}

TEST_F(FormulaSheet, ShowHideRulesByClassPartAndGrade) {
    struct Case {
        const char *name;
        int cls, part, grade;
        int tabs;              // tabs present
        const char *title;     // sheet title
        bool nuclearVisible;   // step one's nuclear group
        bool roofOnStep1;      // 结构顶板△Pcm
        bool noneNoteStep2;    // "(这种情况不需要计算)"
        bool notComputedStep3; // "不计算" for Pc2'
        bool governingStep6;   // the governing column
    };
    const Case cases[] = {
        {"甲类 roof", 0, 0, 0, 7, "防空地下室等效荷载公式计算 (甲类,顶底板)", true, true, false,
         false, true},
        {"甲类 wall 核6", 0, 1, 1, 7, "防空地下室等效荷载公式计算 (甲类,外墙)", true, false, false,
         false, true},
        {"甲类 wall 核5", 0, 1, 2, 7, "防空地下室等效荷载公式计算 (甲类,外墙)", true, false, false,
         true, true},
        {"乙类 roof", 1, 0, 0, 7, "防空地下室等效荷载公式计算 (乙类,顶板)", false, true, false,
         false, false},
        {"乙类 wall", 1, 1, 4, 6, "防空地下室等效荷载公式计算 (乙类,外墙)", false, false, true,
         false, false},
    };
    for (const Case &c : cases) {
        G_DxsGongShi = CDxsGongShiData();
        G_DxsGongShi.projectClass = c.cls;
        G_DxsGongShi.part = c.part;
        G_DxsGongShi.nuclearGrade = c.grade;
        RunFromCommand([&](CMyPropSheet &s) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(s.TabBar()->count(), c.tabs);
            EXPECT_EQ(s.windowTitle(), QString::fromUtf8(c.title));
            if (c.tabs == 6) {
                EXPECT_EQ(s.TabBar()->tabText(2), "第二步 Pci");
            }
            EXPECT_EQ(W(s, 0, "G_NUC")->isVisibleTo(s.Page(0)), c.cls == 0);
            EXPECT_EQ(Visible(s, 0, 1029), c.part == 0); // cover
            EXPECT_EQ(Visible(s, 0, 1367), c.part == 1); // h1
            for (int tab = 1; tab < s.TabBar()->count(); ++tab)
                Select(s, tab);
            if (s.HiddenFlag()) { // the hidden step laid out as if it were chosen
                s.Page(2)->show();
                s.Page(2)->hide();
            }
            EXPECT_EQ(W(s, 1, "G_NUC")->isVisibleTo(s.Page(1)), c.nuclearVisible);
            EXPECT_EQ(Visible(s, 1, 1158), c.roofOnStep1);
            EXPECT_EQ(Visible(s, 1, 1161), !c.roofOnStep1);
            EXPECT_EQ(W(s, 2, "N_NONE")->isVisibleTo(s.Page(2)), c.noneNoteStep2);
            EXPECT_EQ(W(s, 3, "N1235")->isVisibleTo(s.Page(3)), c.notComputedStep3);
            EXPECT_EQ(Visible(s, 3, 1216), c.part == 1); // ρ only for the wall
            EXPECT_EQ(W(s, 6, "H_GOV")->isVisibleTo(s.Page(6)), c.governingStep6);
            EXPECT_EQ(Visible(s, 6, 1266), c.governingStep6 && c.part == 0); // roof
            EXPECT_EQ(Visible(s, 6, 1267), c.governingStep6 && c.part == 1); // wall
            EXPECT_EQ(Visible(s, 6, 1184), c.cls == 0 && c.part == 1 && c.grade < 2);
        });
    }
}

TEST_F(FormulaSheet, ClassAndPartClicksHideAndRestoreTheSecondStep) {
    KvScriptedResponder answers;
    RunFromCommand([&](CMyPropSheet &s) {
        auto *page = s.Page(0);
        page->findChild<QRadioButton *>("1116")->click(); // 乙类
        EXPECT_EQ(s.TabBar()->count(), 7);
        page->findChild<QRadioButton *>("1113")->click(); // 外墙
        EXPECT_EQ(s.TabBar()->count(), 6);
        EXPECT_EQ(s.windowTitle(), "防空地下室等效荷载公式计算 (乙类,外墙)");
        page->findChild<QPushButton *>("1101")->click();
        page->findChild<QRadioButton *>("1295")->click(); // 甲类
        EXPECT_EQ(s.TabBar()->count(), 7);
        EXPECT_EQ(s.TabBar()->tabText(2), "第二步 Pch");
    });
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].text,
              "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第五步\n");
}

TEST_F(FormulaSheet, BasicPageDefaultsAndGradeRules) {
    KvScriptedResponder answers;
    RunFromCommand([&](CMyPropSheet &s) {
        auto *page = s.Page(0);
        auto *grade = page->findChild<QComboBox *>("1046");
        auto *dPm = page->findChild<QLineEdit *>("917");
        auto *input = page->findChild<QCheckBox *>("3201");
        input->click(); // typed ΔPm
        EXPECT_FALSE(dPm->isHidden());
        dPm->setText("77");
        grade->setCurrentIndex(2); // 核5 keeps the typed value while "输入" is ticked
        EXPECT_EQ(dPm->text(), "77");
        input->click();
        EXPECT_TRUE(dPm->isHidden());
        EXPECT_EQ(dPm->text(), "100");
        input->click();
        EXPECT_EQ(dPm->text(), "77");

        grade->setCurrentIndex(4); // 核4: no upper building for roof and wall
        for (const char *id : {"1071", "1074"}) {
            EXPECT_FALSE(page->findChild<QCheckBox *>(id)->isChecked()) << id;
            EXPECT_FALSE(page->findChild<QCheckBox *>(id)->isEnabled()) << id;
        }
        grade->setCurrentIndex(1);
        EXPECT_TRUE(page->findChild<QCheckBox *>("1071")->isEnabled());
        EXPECT_FALSE(page->findChild<QCheckBox *>("1071")->isChecked());

        page->findChild<QComboBox *>("1055")->setCurrentIndex(1); // 常5: stored at once
        EXPECT_FLOAT_EQ(G_DxsGongShi.charge, 272.7f);
        page->findChild<QCheckBox *>("3203")->click();
        page->findChild<QLineEdit *>("3119")->setText("14");
        EXPECT_FLOAT_EQ(G_DxsGongShi.Rroof, 14.0f);
        EXPECT_FLOAT_EQ(G_DxsGongShi.Rwall, 14.0f);
    });
    EXPECT_FLOAT_EQ(G_DxsGongShi.dPm, 77.0f);
    EXPECT_EQ(G_DxsGongShi.nuclearGrade, 1);
    EXPECT_TRUE(answers.questions.empty());
    // The "输入" choices and the typed values come back with the next opening.
    RunFromCommand([&](CMyPropSheet &s) {
        EXPECT_FALSE(s.Page(0)->findChild<QLineEdit *>("917")->isHidden());
        EXPECT_EQ(Text(s, 0, 917), "77");
    });
}

TEST_F(FormulaSheet, RefusedFieldKeepsItsValue) {
    KvScriptedResponder answers;
    RunFromCommand([&](CMyPropSheet &s) {
        Select(s, 2);
        auto *gamma = s.Page(2)->findChild<QLineEdit *>("1198");
        gamma->setText("abc");
        Leave(gamma);
        EXPECT_FLOAT_EQ(G_DxsGongShi.gamma, 2.0f);
        gamma->setText("3");
        Leave(gamma);
        EXPECT_FLOAT_EQ(G_DxsGongShi.gamma, 3.0f);
        // ρ belongs to the wall rows.
        Select(s, 0);
        s.Page(0)->findChild<QRadioButton *>("1113")->click();
        Select(s, 3);
        auto *rho = s.Page(3)->findChild<QLineEdit *>("1216");
        rho->setText("-5");
        Leave(rho);
        EXPECT_FLOAT_EQ(G_DxsGongShi.rho, 1800.0f);
    });
    ASSERT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(answers.questions[0].text, "请输入一个数字。");
    EXPECT_EQ(answers.questions[1].text, "请输入一个在 0 和 1000000000 之间的数字。");
}

// A 3 × 7 m slab is one-way: the roof frequency stays, the user is told, and the
// results pages say that their values do not belong to the member described.
TEST_F(FormulaSheet, OneWaySlabKeepsTheFrequencyAndSaysSo) {
    KvScriptedResponder answers;
    float before = 0;
    RunFromCommand([&](CMyPropSheet &s) {
        Select(s, 4);
        before = G_DxsGongShi.omegaRoof;
        EXPECT_NE(before, 188.4f); // automatic mode computed the default slab
        auto *a = s.Page(4)->findChild<QLineEdit *>("1241");
        auto *b = s.Page(4)->findChild<QLineEdit *>("1196");
        a->setText("3");
        b->setText("7");
        Leave(b);
        EXPECT_EQ(G_DxsGongShi.omegaRoof, before);
        Select(s, 6);
        EXPECT_TRUE(W(s, 6, "N_STALE")->isVisibleTo(s.Page(6)));
        Select(s, 4);
        s.Page(4)->findChild<QRadioButton *>("1244")->click(); // 梁: computed again
        EXPECT_NE(G_DxsGongShi.omegaRoof, before);
        Select(s, 6);
        EXPECT_FALSE(W(s, 6, "N_STALE")->isVisibleTo(s.Page(6)));
    });
    ASSERT_FALSE(answers.questions.empty());
    EXPECT_EQ(answers.questions[0].text, "单向板请按梁计算 !");
}

TEST_F(FormulaSheet, ReportButtonWritesTheFileAndOpensOnlyAWrittenOne) {
    G_DxsGongShi.omegaRoof = 188.4f; // the hand-written file's frequency
    KvScriptedResponder answers;
    answers.AnswerPath((dir / "load.txt").string());
    answers.AnswerPath((dir / "missing" / "load").string());
    answers.Answer(IDOK);
    RunFromCommand([&](CMyPropSheet &s) {
        // Manual mode keeps the typed frequency of the hand calculation.
        Select(s, 4);
        s.Page(4)->findChild<QRadioButton *>("3198")->click();
        auto *w = s.Page(4)->findChild<QLineEdit *>("1245");
        w->setText("188.4");
        Leave(w);
        Select(s, 6);
        auto *out = s.Page(6)->findChild<QPushButton *>("1213");
        out->click();
        // Shown readable in a report window of the program's own, not handed to a text editor.
        CBbView_KV *view = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!view && w->objectName() == QLatin1String("TextReportWnd"))
                view = w->findChild<CBbView_KV *>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->toPlainText().startsWith(
            QStringLiteral("[人防地下室顶底板等效均布静荷载标准值计算]\n")));
        out->click();
    });
    const std::string written = (dir / "load.OUT").string();
    EXPECT_EQ(ReadRaw(written), ReadRaw(std::string(KV_TEST_DATA) + "/loads/dxs_default_roof.OUT"));
    EXPECT_TRUE(answers.opened.empty());
    ASSERT_EQ(answers.questions.size(), 3u);
    EXPECT_EQ(answers.questions[0].kind, KvQuestion::FileSave);
    EXPECT_EQ(answers.questions[0].initialName, "*.OUT");
    const std::string failed = (dir / "missing" / "load.OUT").string();
    EXPECT_EQ(answers.questions[2].text, "报表文件“" + failed + "”不能写入 !");
}
