// The continuous-beam dialog offscreen: control rules, load checks and the compute road.
#include "beams/ui/dlg_lxl.h"

#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "winapi.h"
#include "../../support/work_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>



namespace {
struct DialogFixture : ::testing::Test {
    Box_LXL_STRUCT rec;
    std::unique_ptr<CBOXLXLJS> dlg;
    void SetUp() override {
        G_strWorkPath = KvTestTempDir("lxldlg");
        dlg = std::make_unique<CBOXLXLJS>();
        dlg->m_pBox = &rec;
        dlg->BeginRun();
    }
    QLineEdit *E(int id) { return dlg->Edit(id); }
    template <class T> T *C(int id) { return dlg->findChild<T *>(QStringLiteral("ctl%1").arg(id)); }
};
} // namespace

TEST_F(DialogFixture, LoweringSpanCountResetsCurrentSpan) {
    rec.currentSpan = 4;
    dlg->RecordToControls();
    E(1021)->setText("3");
    dlg->OnSpanCountChanged();
    EXPECT_EQ(rec.spanCount, 3);
    EXPECT_EQ(rec.currentSpan, 1);
    EXPECT_EQ(E(1358)->text(), "1");
}

TEST_F(DialogFixture, NoLoadsDisablesLoadControls) {
    E(1052)->setText("0");
    dlg->OnLoadCountChanged();
    EXPECT_FALSE(E(1099)->isEnabled());
    EXPECT_FALSE(C<QComboBox>(1075)->isEnabled());
    EXPECT_FALSE(C<QScrollBar>(1197)->isEnabled());
    E(1052)->setText("2");
    dlg->OnLoadCountChanged();
    EXPECT_TRUE(E(1099)->isEnabled());
    EXPECT_EQ(rec.spans[0].loadCount, 2);
}

TEST_F(DialogFixture, ChangingLoadTypeResetsValues) {
    E(1052)->setText("1");
    dlg->OnLoadCountChanged();
    E(1099)->setText("55");
    C<QComboBox>(1075)->setCurrentIndex(5);
    dlg->OnLoadTypeChanged();
    const LxlLoad &ld = rec.spans[0].loads[0];
    EXPECT_EQ(ld.type, 6);
    EXPECT_FLOAT_EQ(ld.q1, 20.0f);
    EXPECT_FLOAT_EQ(ld.q2, 30.0f);
    EXPECT_FLOAT_EQ(ld.a, 0.5f);
    EXPECT_FLOAT_EQ(ld.c, 1.0f);
    EXPECT_FALSE(E(1102)->isHidden()); // q2 shown for the partial load
}

TEST_F(DialogFixture, TrapezoidWithoutRampIsRefusedAndShown) {
    KvScriptedResponder responder;
    rec.spans[1].loadCount = 3;
    rec.spans[1].loads[2] = LxlLoad{3, 1, 5, 10.0f, 0, 0.0f, 1.0f};
    dlg->RecordToControls();
    EXPECT_EQ(dlg->CheckLoadGeometry(), 0);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text,
              "第2跨 3号荷载的几何数据与荷载类型不符合 !  a = 0 ,请仔细检查数据!");
    EXPECT_EQ(responder.questions[0].caption, "提示");
    EXPECT_EQ(rec.currentSpan, 2);
    EXPECT_EQ(rec.spans[1].currentLoad, 3);
    EXPECT_EQ(E(1358)->text(), "2");
}

TEST_F(DialogFixture, ZeroRedistributionHidesMinimumXiCheck) {
    E(1202)->setText("0");
    EXPECT_TRUE(C<QCheckBox>(1353)->isHidden());
    E(1202)->setText("15");
    EXPECT_FALSE(C<QCheckBox>(1353)->isHidden());
}

TEST_F(DialogFixture, OutOfRangeValueStopsTheExchange) {
    KvScriptedResponder responder;
    E(1021)->setText("31");
    EXPECT_EQ(dlg->ControlsToRecord(), 2);
    EXPECT_EQ(rec.spanCount, 5);
    EXPECT_EQ(responder.questions.size(), 1u);
}

TEST_F(DialogFixture, NotANumberIsOutOfEveryRange) {
    KvScriptedResponder responder;
    for (int id : {1030, 1099, 1202}) {
        dlg->RecordToControls();
        E(id)->setText("nan");
        EXPECT_EQ(dlg->ControlsToRecord(), 2) << id;
    }
    EXPECT_EQ(responder.questions.size(), 3u);
    EXPECT_FLOAT_EQ(rec.spans[0].length, 6.0f);
    EXPECT_FLOAT_EQ(rec.redistribution, 15.0f);
}

TEST_F(DialogFixture, EnterMovesOnInsteadOfClosing) {
    dlg->show();
    dlg->activateWindow();
    E(1030)->setFocus();
    QApplication::processEvents();
    const bool focusWorks = E(1030)->hasFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(E(1030), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 0);
    if (focusWorks) {
        EXPECT_FALSE(E(1030)->hasFocus()); // the focus went on
    }
    dlg->hide();
}

TEST_F(DialogFixture, ComputeWritesReportDrawingAndRecord) {
    KvScriptedResponder responder;
    rec.SetFileName("&KV_0003");
    rec.spanCount = 2;
    rec.spans[0].loadCount = rec.spans[1].loadCount = 1;
    dlg->RecordToControls();
    dlg->OnCompute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    std::string rtf;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0003_LXL.RTF", rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    // Saved with its drawings as pictures, without a report view to show it in.
    EXPECT_NE(rtf.find("\\pict"), std::string::npos);
    EXPECT_EQ(rtf.find("VornkaiScript"), std::string::npos);
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0003_LXL.DXF").c_str()));
    Box_LXL_STRUCT back;
    ASSERT_EQ(back.LoadData((G_strWorkPath + "&KV_0003.dat").c_str()), 1);
    EXPECT_EQ(back.spanCount, 2);
    EXPECT_EQ(back.spans[1].loadCount, 1);
}

TEST(LxlCommand, SingleCalculationKeepsOffTheLastItemsFiles) {
    // Outside project mode the command gives the record a file base of its own, so
    // computing there never overwrites the data, report or drawing of a project item.
    const std::string d = KvTestTempDir("lxlcmd");
    setenv("KV_WINDIR", d.c_str(), 1);
    setenv("KV_USER_SETTINGS", (d + "user.ini").c_str(), 1);
    G_strWorkPath = d;
    G_BoxLxl.SetFileName("&KV_0003");
    std::string seenBase;
    int runs = 0;
    {
        KvModalScript script([&](QDialog *dlg) -> int {
            auto *lxl = dynamic_cast<CBOXLXLJS *>(dlg);
            if (lxl && lxl->m_pBox == &G_BoxLxl) {
                ++runs;
                seenBase = lxl->m_pBox->m_strFileName;
            }
            return IDCANCEL;
        });
        CMainFrame frame;
        frame.m_bProjectMode = 0;
        OnCalcContinuousBeam(frame);
    }
    unsetenv("KV_WINDIR");
    unsetenv("KV_USER_SETTINGS");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenBase, "KV_Single_33118");
    EXPECT_EQ(G_BoxLxl.GetDxfFileName(0), "KV_Single_33118_LXL.DXF");
}
