// The slab dialog and its load dialogs offscreen: controls follow the method and edges, loads reach
// the record, a compute in project mode leaves its data, report and drawing, and the slab and
// wall dialogs give their plate's natural frequency.
#include "members/ui/slab_dlgs.h"
#include "members/ui/wall_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dlghelpers.h"
#include "corekit.h"
#include "services/itemdata.h"
#include "services/messagebox.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/code_year.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace kvui;

namespace {

class SlabUi : public MemberUiTest {
  protected:
    SlabUi() : MemberUiTest("kv_slabs_ui_") {}
    // A dialog on a record, initialised as a modal run initialises it.
    static void Init(CBOXSXBJS &dlg, BAN_JS_STRUCT &r) {
        dlg.m_pRecord = &r;
        dlg.BeginRun();
    }
    static BAN_JS_STRUCT Roof() { return RoofSlab(); }
};

TEST_F(SlabUi, PlasticMethodTurnsElasticEdgesFixed) {
    BAN_JS_STRUCT r = Roof();
    r.m_nEdge[1] = 2;
    r.m_nMethod = 0;
    CBOXSXBJS dlg;
    Init(dlg, r);
    EXPECT_EQ(Cb(&dlg, 1041)->count(), 3);
    EXPECT_FALSE(W(&dlg, 3220)->isHidden());  // one elastic edge: fixity shown
    EXPECT_FALSE(W(&dlg, 1193)->isEnabled()); // β only for the plastic method
    Click(&dlg, 1110);                        // 塑性内力
    for (int id : {1024, 1041, 1056, 1064})
        EXPECT_EQ(Cb(&dlg, id)->count(), 2) << id;
    EXPECT_EQ(Cb(&dlg, 1041)->currentIndex(), 1);
    EXPECT_TRUE(W(&dlg, 3220)->isHidden());
    EXPECT_TRUE(W(&dlg, 1193)->isEnabled());
    Click(&dlg, 1355); // 弹性内力 again: three pictures, the edge stays fixed
    EXPECT_EQ(Cb(&dlg, 1041)->count(), 3);
    EXPECT_EQ(Cb(&dlg, 1041)->currentIndex(), 1);
    EXPECT_TRUE(W(&dlg, 3220)->isHidden()); // no elastic edge left
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    EXPECT_EQ(r.m_nEdge[1], 1);
    EXPECT_EQ(r.m_nMethod, 0);
}

// The natural frequency of the slab and the wall as their dialogs hold them,
// against the hand value of a hinged square plate: ω = λ/l²·√(D/m) with
// λ = 19.75 (GB50038-2005), D = 0.6·1.2·Ec·t³/(12(1 − ν²)), m = 1.2·γ·t/g,
// Ec of C30 3.0e4 MPa, ν = 1/6, γ = 25 kN/m³; the thickness typed in mm.
TEST_F(SlabUi, NaturalFrequencyOfSlabAndWallByHand) {
    const double t = 0.25, l = 4.0;
    const double D = 0.6 * 1.2e3 * 3.0e4 * t * t * t / 12.0 / (1.0 - 1.0 / 36.0);
    const double m = 1.2 * 25.0 * t / 9.8;
    const double expected = 19.75 / (l * l) * std::sqrt(D / m);
    BAN_JS_STRUCT slab = Roof();
    QIANG_JS_STRUCT wall;
    slab.m_fA = slab.m_fB = wall.m_fA = wall.m_fB = 4.0f;
    slab.m_nT = wall.m_nT = 250;
    slab.m_nCon = wall.m_nCon = 30;
    for (int k = 0; k < 4; ++k)
        slab.m_nEdge[k] = wall.m_nEdge[k] = 0;
    CBOXSXBJS slabDlg;
    Init(slabDlg, slab);
    CBOXQJMJS wallDlg;
    wallDlg.m_pRecord = &wall;
    wallDlg.BeginRun();
    EXPECT_NEAR(slabDlg.NaturalFrequency(), expected, 1e-3 * expected);
    EXPECT_NEAR(wallDlg.NaturalFrequency(), expected, 1e-3 * expected);
}

TEST_F(SlabUi, BetaClampThicknessTruncationAndRangeRefusal) {
    BAN_JS_STRUCT r = Roof();
    r.m_nMethod = 1;
    CBOXSXBJS dlg;
    Init(dlg, r);
    struct {
        const char *typed;
        float beta;
    } cases[] = {{"0.5", 1.0f}, {"3", 2.0f}, {"1.4", 1.4f}};
    for (auto c : cases) {
        E(&dlg, 1193)->setText(c.typed);
        dlg.OnBetaKillFocus();
        EXPECT_FLOAT_EQ(r.m_fBeta, c.beta) << c.typed;
    }
    E(&dlg, 1103)->setText("250.7");
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    EXPECT_EQ(r.m_nT, 250);

    KvScriptedResponder person;
    E(&dlg, 1068)->setText("150"); // a beyond 100 m
    EXPECT_EQ(dlg.ControlsToRecord(), 0);
    EXPECT_EQ(r.m_fA, 6.0f);
    std::filesystem::remove(MessageBoxPath());
    EXPECT_EQ(dlg.OnCompute(), 0);
    ASSERT_FALSE(person.questions.empty());
    EXPECT_EQ(person.questions.back().text, "数据不对!");
    EXPECT_FALSE(std::filesystem::exists(MessageBoxPath()));
    EXPECT_FALSE(std::filesystem::exists(dir / "Message.Box"));

    // Integer fields typed beyond the int range (up to an infinite float) are refused,
    // never cast into an undefined integer.
    E(&dlg, 1068)->setText("6");
    for (const char *big : {"3000000000", "1000000000000000000000000000000000000000000"}) {
        E(&dlg, 1103)->setText(big);
        EXPECT_EQ(dlg.ControlsToRecord(), 0) << big;
        EXPECT_EQ(r.m_nT, 250) << big;
        E(&dlg, 1103)->setText("250");
        E(&dlg, 1362)->setText(big);
        EXPECT_EQ(dlg.ControlsToRecord(), 0) << big;
        E(&dlg, 1362)->setText("1");
    }
}

// β typed out of 1 … 2 and the dialog left without the edit losing its focus: the record,
// and the item file saved from it, hold β clamped, so the file reads back.
TEST_F(SlabUi, BetaIsClampedHoweverTheDialogIsLeft) {
    G_ShellState.projectMode = true;
    G_ShellState.itemBase = "&KV_0003";
    G_ShellState.itemName = "顶板 3";
    struct {
        const char *typed;
        float beta;
    } const cases[] = {{"3", 2.0f}, {"0.2", 1.0f}, {"1.5", 1.5f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.typed);
        BAN_JS_STRUCT r = Roof();
        r.m_nMethod = 1;
        r.SetFileName("&KV_0003");
        ASSERT_TRUE(r.SaveData(ItemDataPath("&KV_0003").c_str()));
        CBOXSXBJS dlg;
        Init(dlg, r);
        E(&dlg, 1193)->setText(c.typed);
        KvScriptedResponder person;
        person.Answer(IDYES); // save the change
        dlg.OnOK();
        EXPECT_NE(dlg.result(), 0); // closed
        EXPECT_FLOAT_EQ(r.m_fBeta, c.beta);
        EXPECT_FLOAT_EQ(E(&dlg, 1193)->text().toFloat(), c.beta);
        BAN_JS_STRUCT back;
        ASSERT_EQ(back.LoadData(ItemDataPath("&KV_0003").c_str()), 1);
        EXPECT_FLOAT_EQ(back.m_fBeta, c.beta);
    }
}

TEST_F(SlabUi, FloorSlabCaptionLabelAndFiles) {
    BAN_JS_STRUCT r = Roof();
    r.m_nKind = 1;
    CBOXSXBJS dlg;
    Init(dlg, r);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("底板计算"));
    EXPECT_EQ(static_cast<QLabel *>(W(&dlg, 3205))->text(),
              QStringLiteral("板底均布荷载设计值(kPa):"));
    EXPECT_FALSE(W(&dlg, 3206)->isHidden());
    EXPECT_FALSE(W(&dlg, 3218)->isHidden()); // the walls' check is offered
    KvScriptedResponder person;
    person.AnswerPath("");
    dlg.OnLoadFile();
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].initialName, "*.DB");
    EXPECT_NE(person.questions[0].filter.find("底板数据文件(*.DB)"), std::string::npos);

    // Save to a slab file and read it back into another record.
    E(&dlg, 1209)->setText("77.5");
    person.AnswerPath(G_strWorkPath + "s.DB");
    dlg.OnSaveFile();
    BAN_JS_STRUCT back;
    ASSERT_EQ(back.LoadData((G_strWorkPath + "s.DB").c_str()), 1);
    EXPECT_FLOAT_EQ(back.m_fQ, 77.5f);

    BAN_JS_STRUCT roof = Roof();
    CBOXSXBJS d2;
    Init(d2, roof);
    EXPECT_EQ(d2.windowTitle(), QStringLiteral("顶板计算"));
    EXPECT_TRUE(W(&d2, 3206)->isHidden());
}

TEST_F(SlabUi, RoofLoadDialog) {
    BAN_JS_STRUCT r = Roof();
    r.m_nT = 300;
    r.m_fQ = 10;
    CDlgDingBanHz dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_EQ(E(&dlg, 3106)->text(), QStringLiteral("7.5")); // 300 mm × 25 kN/m³
    E(&dlg, 3112)->setText("50");
    E(&dlg, 3117)->setText("20");
    E(&dlg, 3110)->setText("18");
    E(&dlg, 3108)->setText("1.0");
    E(&dlg, 3113)->setText("1.0");
    E(&dlg, 3103)->setText("55");
    Click(&dlg, 1129);
    EXPECT_NEAR(r.m_fQ, 88.0f, 1e-4);
    EXPECT_NEAR(r.m_fRoofDesign, 88.0f, 1e-4);
    EXPECT_EQ(E(&dlg, 3105)->text(), QStringLiteral("88"));
    Click(&dlg, 1167);
    Click(&dlg, 3115);
    EXPECT_EQ(sent_, (std::vector<int>{33100, 33101}));
}

TEST_F(SlabUi, FloorLoadDialogRefusesZeroArea) {
    BAN_JS_STRUCT r = Roof();
    r.m_nKind = 1;
    r.m_fQ = 12;
    CDlgDiBanHZ dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_EQ(E(&dlg, 3106)->text(), QStringLiteral("7.5"));
    Cb(&dlg, 1046)->setCurrentIndex(1);
    Cb(&dlg, 1085)->setCurrentIndex(0);
    E(&dlg, 3101)->setText("5000");
    E(&dlg, 3102)->setText("0");
    KvScriptedResponder person;
    EXPECT_EQ(dlg.OnCalcLoad(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].text.find("基础面积"), std::string::npos);
    EXPECT_EQ(r.m_fQ, 12.0f); // design load unchanged
    // 核4B级 masonry ignores W: q = pw + qe.
    Cb(&dlg, 1046)->setCurrentIndex(3);
    E(&dlg, 3104)->setText("15");
    E(&dlg, 3103)->setText("60");
    EXPECT_EQ(dlg.OnCalcLoad(), 1);
    EXPECT_NEAR(r.m_fQ, 75.0f, 1e-5);
    EXPECT_EQ(r.m_nClass, 3);
    Click(&dlg, 3114);
    EXPECT_EQ(sent_, std::vector<int>{33101});
}

TEST_F(SlabUi, ComputeRoadInProjectMode) {
    CCxView_KV cx;
    CBbView_KV bb;
    ASSERT_EQ(G_pCxView, &cx);
    ASSERT_EQ(G_pBbView, &bb);
    G_ShellState.projectMode = true;
    G_ShellState.itemBase = "&KV_0007";
    G_ShellState.itemName = "顶板 1";
    G_BanJs_LB = Roof();

    // A new item: its data file is written before the dialog opens; the dialog
    // computes, then closes through "返回" (no change since the compute saved).
    int computed = -1;
    KvScriptedResponder person;
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXSXBJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            EXPECT_TRUE(std::filesystem::exists(dir / "&KV_0007.dat"));
            E(dlg, 1068)->setText("5.4");
            E(dlg, 1209)->setText("120");
            Cb(dlg, 1056)->setCurrentIndex(0); // top edge hinged
            computed = dlg->OnCompute();
            EXPECT_GT(dlg->MessageList()->count(), 5);
            dlg->OnOK();
            return dlg->result();
        });
        EXPECT_EQ(RunSlabCommand(33111, nullptr, 1), IDCANCEL);
    }
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(person.questions.empty()); // nothing changed after the compute's save
    const std::string dat = G_strWorkPath + "&KV_0007.dat";
    const std::string rtf = G_strWorkPath + "&KV_0007_BAN.RTF";
    const std::string dxf = G_strWorkPath + "&KV_0007_BAN.DXF";
    EXPECT_TRUE(std::filesystem::exists(dat));
    EXPECT_TRUE(std::filesystem::exists(rtf));
    EXPECT_TRUE(std::filesystem::exists(dxf));
    std::string rtfText;
    ASSERT_TRUE(KvReadBinaryFile(rtf, rtfText));
    EXPECT_EQ(rtfText.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(KvDocImages(bb.document()), 1); // the drawing item expanded
    EXPECT_NE(bb.toPlainText().toStdString().find("冲切验算"), std::string::npos);
    ASSERT_NE(cx.GetDxf(), nullptr);
    EXPECT_GT(cx.GetDxf()->EntityCount(), 50);
    EXPECT_EQ(ReadItemName(dat.c_str()), "顶板 1");
    const float mx = G_BanJs_LB.m_fMx, as2 = G_BanJs_LB.m_fAs[2];
    EXPECT_GT(mx, 0.0f);

    // Reopening the item loads the same values.
    G_BanJs_LB = Roof();
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXSXBJS *>(d);
            dlg->BeginRun();
            EXPECT_EQ(E(dlg, 1068)->text(), QStringLiteral("5.4"));
            EXPECT_EQ(E(dlg, 1209)->text(), QStringLiteral("120"));
            EXPECT_EQ(Cb(dlg, 1056)->currentIndex(), 0);
            return IDCANCEL;
        });
        RunSlabCommand(33111, nullptr, 0);
    }
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fA, 5.4f);
    EXPECT_EQ(G_BanJs_LB.m_nEdge[2], 0);
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fMx, mx);
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fAs[2], as2);

    const std::string py = PythonWithEzdxf();
    if (!py.empty()) {
        EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp) > 50"));
    }
}

TEST_F(SlabUi, FailedComputeRemovesTheOldReportAndDrawing) {
    CCxView_KV cx;
    CBbView_KV bb;
    BAN_JS_STRUCT r = Roof();
    r.SetFileName("&KV_0003");
    CBOXSXBJS dlg;
    Init(dlg, r);
    ASSERT_EQ(dlg.OnCompute(), 1);
    ASSERT_TRUE(std::filesystem::exists(dir / "&KV_0003_BAN.RTF"));
    ASSERT_GT(r.m_fAs[0], 0.0f);
    E(&dlg, 1103)->setText("20"); // thinner than as: no design possible
    KvScriptedResponder person;
    EXPECT_EQ(dlg.OnCompute(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].text.find("计算出错"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0003_BAN.RTF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0003_BAN.DXF"));
    EXPECT_TRUE(std::filesystem::exists(dir / "&KV_0003.dat")); // the input is kept
    EXPECT_EQ(r.m_fAs[0], 0.0f);                                // no stale reinforcement
    EXPECT_EQ(KvDocImages(bb.document()), 0);
}

TEST_F(SlabUi, ReturnAsksCancelKeepsInvalidAndShowDrawingDoesNot) {
    G_ShellState.projectMode = true;
    G_ShellState.itemBase = "&KV_0002";
    G_ShellState.itemName = "顶板 2";
    BAN_JS_STRUCT r = Roof();
    r.SetFileName("&KV_0002");
    ASSERT_TRUE(r.SaveData(ItemDataPath("&KV_0002").c_str()));
    {
        CBOXSXBJS dlg;
        Init(dlg, r);
        E(&dlg, 1209)->setText("91");
        KvScriptedResponder person;
        person.Answer(IDCANCEL);
        dlg.OnOK(); // 返回 asks; Cancel keeps the dialog open
        ASSERT_EQ(person.questions.size(), 1u);
        EXPECT_EQ(dlg.result(), 0);
        E(&dlg, 1068)->setText("abc");
        dlg.OnCancel(); // an invalid value keeps the dialog open, no question
        EXPECT_EQ(person.questions.back().text, "请输入一个在 0.001 和 100 之间的数字。");
        EXPECT_EQ(dlg.result(), 0);
        person.Answer(IDOK);     // the data-exchange message
        person.Answer(IDCANCEL); // the save question
        dlg.OnOK();              // "返回" asks all the same
        EXPECT_EQ(person.questions.back().text, kAskSaveChangesText);
        EXPECT_EQ(dlg.result(), 0);
    }
    {
        CBOXSXBJS dlg;
        Init(dlg, r);
        E(&dlg, 1209)->setText("92");
        KvScriptedResponder person;
        dlg.OnShowDrawing(); // closes without the save question
        EXPECT_TRUE(person.questions.empty());
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(shown_, 1);
    }
}

TEST_F(SlabUi, DeriveLoadsShowsTheNewDesignLoad) {
    BAN_JS_STRUCT r = Roof();
    CBOXSXBJS dlg;
    Init(dlg, r);
    KvModalScript script([&](QDialog *d) {
        auto *ld = dynamic_cast<CDlgDingBanHz *>(d);
        if (!ld)
            return IDCANCEL;
        ld->BeginRun();
        E(ld, 3103)->setText("100");
        ld->OnCalcLoad();
        return IDOK;
    });
    dlg.OnDeriveLoads();
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.titles[0], QStringLiteral("顶板荷载"));
    EXPECT_NEAR(r.m_fQ, RoofSlabDesignLoad(r), 1e-4);
    EXPECT_EQ(E(&dlg, 1209)->text().toFloat(), r.m_fQ);
}

TEST_F(SlabUi, SingleCalculationWorksUnderItsOwnName) {
    G_ShellState.projectMode = false;
    G_BanJs_DB = Roof();
    G_BanJs_DB.SetFileName("&KV_0009"); // left from a project item
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXSXBJS *>(d);
            dlg->BeginRun();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("底板计算"));
            dlg->OnCompute();
            return IDCANCEL;
        });
        RunSlabCommand(33113, nullptr, 0);
    }
    EXPECT_EQ(G_BanJs_DB.m_nKind, 1);
    EXPECT_EQ(G_BanJs_DB.m_strFileName, "KV_Single_33113");
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33113.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33113_BAN.RTF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0009.dat"));
    EXPECT_EQ(RunSlabCommand(33112, nullptr, 0), -1); // not a slab command
}

TEST_F(SlabUi, EnterMovesOnInsteadOfClosing) {
    BAN_JS_STRUCT r = Roof();
    CBOXSXBJS dlg;
    Init(dlg, r);
    dlg.show();
    dlg.activateWindow();
    E(&dlg, 1068)->setFocus();
    QApplication::processEvents();
    const bool focusWorks = E(&dlg, 1068)->hasFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(E(&dlg, 1068), &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    if (focusWorks) {
        EXPECT_FALSE(E(&dlg, 1068)->hasFocus()); // the focus went on
    }
    dlg.hide();
}

} // namespace
