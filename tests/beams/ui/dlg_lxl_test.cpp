// The continuous-beam dialog offscreen: control rules, load checks and the compute road.
#include "beams/ui/dlg_lxl.h"

#include "../../support/code_year.h"
#include "../../support/work_dir.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "winapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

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
    // Types the text into the edit: the exchange is refused with this message.
    void ExpectRefused(int id, const char *text, const std::string &message) {
        KvScriptedResponder responder;
        E(id)->setText(QString::fromUtf8(text));
        EXPECT_EQ(dlg->ControlsToRecord(), 2);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text, message);
    }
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
    ExpectRefused(1021, "31", "请输入一个在 1 和 30 之间的整数。");
    EXPECT_EQ(rec.spanCount, 5);
}

// A load the record would refuse when loaded is refused here, before it is saved.
TEST_F(DialogFixture, LoadsBeyondWhatTheRecordReadsAreRefused) {
    rec.spans[0].loadCount = 1; // a partial load: q1 and q2 can be typed
    LxlLoad &ld = rec.spans[0].loads[0];
    ld.loadCase = 1, ld.type = 6, ld.q1 = 20, ld.q2 = 30, ld.a = 0.5f, ld.c = 1;
    dlg->RecordToControls();
    dlg->UpdateLoadControls();
    for (int id : {1099, 1102})
        for (const char *text : {"1000001", "-1000001"}) {
            KvScriptedResponder responder;
            const LxlLoad before = rec.spans[0].loads[0];
            E(id)->setText(QString::fromLatin1(text));
            EXPECT_EQ(dlg->ControlsToRecord(), 2) << id << " " << text;
            EXPECT_EQ(responder.questions.size(), 1u) << id << " " << text;
            EXPECT_FLOAT_EQ(rec.spans[0].loads[0].q1, before.q1);
            EXPECT_FLOAT_EQ(rec.spans[0].loads[0].q2, before.q2);
            E(id)->setText("1000000");
            EXPECT_EQ(dlg->ControlsToRecord(), 1) << id;
        }
}

TEST_F(DialogFixture, NotANumberIsOutOfEveryRange) {
    KvScriptedResponder responder;
    rec.spans[0].loadCount = 1; // the load values can be typed
    dlg->RecordToControls();
    dlg->UpdateLoadControls();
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

// Picking the type the load already has (the list's "activated" without a change)
// keeps the load; only a real change of type resets its values.
TEST_F(DialogFixture, RepickingTheShownLoadTypeKeepsTheLoad) {
    rec.spans[0].loadCount = 1;
    rec.spans[0].loads[0] = LxlLoad{1, 1, 3, 55.0f, 30.0f, 0.5f, 1.0f};
    dlg->RecordToControls();
    dlg->UpdateLoadControls();
    auto *type = C<QComboBox>(1075);
    ASSERT_EQ(type->currentIndex(), 2);
    emit type->activated(2); // what the list sends when the user picks the shown item
    type->setCurrentIndex(2);
    EXPECT_EQ(dlg->ControlsToRecord(), 1);
    EXPECT_FLOAT_EQ(rec.spans[0].loads[0].q1, 55.0f);
    EXPECT_EQ(E(1099)->text(), "55");
    type->setCurrentIndex(0); // a real change
    EXPECT_EQ(rec.spans[0].loads[0].type, 1);
    EXPECT_FLOAT_EQ(rec.spans[0].loads[0].q1, 20.0f);
}

// A typed span number goes to that span; the values shown go to the span shown,
// and the scroll after the typing moves on from the typed span.
TEST_F(DialogFixture, TypingASpanNumberGoesToItWithoutCopying) {
    const float lengths[5] = {6.0f, 5.0f, 4.5f, 7.0f, 3.0f};
    for (int k = 0; k < 5; ++k)
        rec.spans[k].length = lengths[k];
    dlg->RecordToControls();
    E(1030)->setText("6.5"); // span 1 edited, then span 3 typed
    E(1358)->setText("3");
    emit E(1358)->editingFinished();
    EXPECT_EQ(rec.currentSpan, 3);
    EXPECT_EQ(E(1030)->text(), "4.5");
    EXPECT_FLOAT_EQ(rec.spans[0].length, 6.5f);
    EXPECT_FLOAT_EQ(rec.spans[2].length, 4.5f);
    dlg->OnSpanScroll(1);
    EXPECT_EQ(rec.currentSpan, 4);
    EXPECT_EQ(E(1030)->text(), "7");
    for (int k = 1; k < 5; ++k)
        EXPECT_FLOAT_EQ(rec.spans[k].length, lengths[k]) << k + 1;

    // Typed and then scrolled at once: the typed span is the move.
    E(1358)->setText("2");
    dlg->OnSpanScroll(1);
    EXPECT_EQ(rec.currentSpan, 2);
    EXPECT_EQ(E(1030)->text(), "5");
    EXPECT_FLOAT_EQ(rec.spans[3].length, 7.0f);

    // A span that does not exist is refused with the range; nothing moves.
    ExpectRefused(1358, "9", "请输入一个在 1 和 5 之间的整数。");
    EXPECT_EQ(rec.currentSpan, 2);
}

TEST_F(DialogFixture, TypingALoadNumberGoesToItWithoutCopying) {
    LxlSpan &sp = rec.spans[0];
    sp.loadCount = 3;
    for (int i = 0; i < 3; ++i)
        sp.loads[i] = LxlLoad{i + 1, 1, 3, 10.0f * (i + 1), 0, 0, 0};
    dlg->RecordToControls();
    E(1057)->setText("3");
    emit E(1057)->editingFinished();
    EXPECT_EQ(sp.currentLoad, 3);
    EXPECT_EQ(E(1099)->text(), "30");
    EXPECT_FLOAT_EQ(sp.loads[0].q1, 10.0f);
    EXPECT_FLOAT_EQ(sp.loads[2].q1, 30.0f);
    ExpectRefused(1057, "4", "请输入一个在 1 和 3 之间的整数。");
    EXPECT_EQ(sp.currentLoad, 3);
}

// A negative position (as a *.LXL file can carry) stops the compute with the span
// and load named, and shows that load.
TEST_F(DialogFixture, NegativePositionIsRefusedNamingSpanAndLoad) {
    rec.SetFileName("&KV_0004");
    rec.spans[2].loadCount = 2;
    rec.spans[2].loads[1] = LxlLoad{2, 1, 1, 50.0f, 0, -0.5f, 0};
    dlg->RecordToControls();
    KvScriptedResponder responder;
    dlg->OnCompute();
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, "第3跨 2号荷载的几何数据有误 !  a < 0 ,请仔细检查数据!");
    EXPECT_EQ(dlg->result(), 0);
    EXPECT_EQ(E(1358)->text(), "3");
    EXPECT_EQ(E(1057)->text(), "2");
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "&KV_0004_LXL.RTF").c_str()));
}

// Under the 2010 code a redistribution above its 25 % asks before the run; 25 % does not.
TEST_F(DialogFixture, RedistributionAboveTheCodeLimitAsksFirst) {
    KvCodeYear year(2010);
    rec.SetFileName("&KV_0005");
    rec.spanCount = 2;
    rec.spans[0].loadCount = rec.spans[1].loadCount = 1;
    dlg->RecordToControls();
    const std::string rtf = G_strWorkPath + "&KV_0005_LXL.RTF";
    {
        KvScriptedResponder responder;
        responder.Answer(IDNO);
        E(1202)->setText("30");
        dlg->OnCompute();
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_NE(responder.questions[0].text.find("支座弯矩调幅幅度 30% 大于"), std::string::npos)
            << responder.questions[0].text;
        EXPECT_NE(responder.questions[0].text.find("限值 25%"), std::string::npos);
        EXPECT_EQ(dlg->result(), 0);
        EXPECT_FALSE(if_file_exist(rtf.c_str()));
    }
    {
        KvScriptedResponder responder;
        E(1202)->setText("25");
        dlg->OnCompute();
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_TRUE(if_file_exist(rtf.c_str()));
    }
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

namespace {
// Pixels of the load's colour (the red of the load arrows and outlines).
int LoadInk(const QImage &image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110)
                ++ink;
        }
    return ink;
}
} // namespace

TEST_F(DialogFixture, LoadPictureShowsTheChosenLoadType) {
    E(1052)->setText("1");
    dlg->OnLoadCountChanged();
    auto *picture = C<QLabel>(1069);
    ASSERT_NE(picture, nullptr);
    std::vector<QImage> shown;
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type + 1);
        C<QComboBox>(1075)->setCurrentIndex(type);
        dlg->OnLoadTypeChanged();
        EXPECT_EQ(rec.spans[0].loads[0].type, type + 1);
        const QImage image = picture->pixmap().toImage();
        EXPECT_GT(LoadInk(image), 20); // the load itself is drawn, not only a frame
        for (const QImage &other : shown)
            EXPECT_NE(image, other);
        shown.push_back(image);
    }
}
