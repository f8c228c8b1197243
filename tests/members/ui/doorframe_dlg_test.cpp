// The door-frame and window-well wall dialog offscreen: the compute road in project
// mode (item data, RTF report with its sketch, DXF audited), the derived load
// positions, the section type scroll, the cantilever question, the window-well
// variant and a single calculation.
#include "members/ui/doorframe_dlg.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "services/itemdata.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/code_year.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kvui;

namespace {

class DoorFrameUi : public MemberUiTest {
  protected:
    DoorFrameUi() : MemberUiTest("kv_mkq_ui_") {}
    static MKQ_JS_STRUCT Record(int kind) { return DoorFrameWall(kind); }
};

} // namespace

TEST_F(DoorFrameUi, ComputeRoadInProjectMode) {
    ProjectItem item("&KV_0006", "门框墙 1");
    G_MkqJs_MKQ = Record(0);
    int computed = -1;
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXMKQJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("门框墙计算"));
            EXPECT_TRUE(std::filesystem::exists(dir / "&KV_0006.dat")); // a new item's data
            EXPECT_TRUE(W(dlg, 1148)->isHidden());                      // shear factor
            EXPECT_FALSE(W(dlg, 1233)->isEnabled());                    // L1, L2 follow L
            E(dlg, 3087)->setText("门框墙 M-1");
            E(dlg, 1353)->setText("900");
            dlg->DeriveLoadPositions();
            EXPECT_EQ(E(dlg, 1233)->text(), QStringLiteral("866"));
            EXPECT_EQ(E(dlg, 1238)->text(), QStringLiteral("800"));
            E(dlg, 1127)->setText("150");
            E(dlg, 1265)->setText("1000");
            computed = dlg->OnCompute();
            const QString pane = dlg->MessagePane()->toPlainText();
            EXPECT_TRUE(pane.contains(QStringLiteral("M = 914.000"))) << pane.toStdString();
            EXPECT_FALSE(pane.contains(QStringLiteral("VornkaiScript")));
            dlg->OnOK();
            return dlg->result();
        });
        EXPECT_EQ(RunDoorFrameWallCommand(33116, nullptr, 1), IDOK);
    }
    EXPECT_EQ(computed, 1);
    const std::string dat = G_strWorkPath + "&KV_0006.dat";
    EXPECT_EQ(ReadItemName(dat.c_str()), "门框墙 M-1");
    MKQ_JS_STRUCT saved;
    ASSERT_EQ(saved.LoadData(dat.c_str()), 1);
    EXPECT_EQ(saved.m_nL1, 866);
    EXPECT_FLOAT_EQ(saved.m_fQe, 150.0f);
    std::string rtfText;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0006_MKCJ.RTF", rtfText));
    EXPECT_EQ(rtfText.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(KvDocImages(item.bb.document()), 1); // the sketch item expanded
    const std::string shown = item.bb.toPlainText().toStdString();
    EXPECT_NE(shown.find("计算项目: 门框墙 M-1"), std::string::npos);
    EXPECT_NE(shown.find("抗弯受拉筋"), std::string::npos);
    ASSERT_NE(item.cx.GetDxf(), nullptr);
    const std::string py = PythonWithEzdxf();
    if (!py.empty()) {
        EXPECT_TRUE(EzdxfAuditClean(py, G_strWorkPath + "&KV_0006_MKCJ.DXF", "len(msp) > 15"));
    }
}

// Line steps of the scroll bar change the type and the picture; a field that does not
// read keeps the type.
TEST_F(DoorFrameUi, SectionTypeScroll) {
    MKQ_JS_STRUCT r = Record(0);
    CBOXMKQJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_FALSE(W(&dlg, 1068)->isEnabled()); // type 1: a disabled
    dlg.OnScrollStep(1);
    EXPECT_EQ(r.m_nType, 2);
    EXPECT_TRUE(W(&dlg, 1068)->isEnabled());
    EXPECT_EQ(dlg.TypeScroll()->sliderPosition(), 1);
    dlg.OnScrollStep(1); // stays at 2
    EXPECT_EQ(r.m_nType, 2);
    E(&dlg, 1223)->setText("1200"); // as above 999
    KvScriptedResponder person;
    dlg.OnScrollStep(-1);
    EXPECT_EQ(r.m_nType, 2);
    EXPECT_FALSE(person.questions.empty());
    E(&dlg, 1223)->setText("20");
    dlg.OnScrollThumb(0);
    EXPECT_EQ(r.m_nType, 1);
    EXPECT_FALSE(W(&dlg, 1068)->isEnabled());
}

// La = 1.5 m with L = 900 mm asks; No leaves the pane empty and the report ends after
// its heading; Yes designs.
TEST_F(DoorFrameUi, CantileverQuestionAnsweredByTheUser) {
    CCxView_KV cx;
    CBbView_KV bb;
    MKQ_JS_STRUCT r = Record(0);
    r.m_fLa = 1.5f;
    r.SetFileName("&KV_0002");
    CBOXMKQJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    {
        KvScriptedResponder person;
        person.Answer(IDNO);
        EXPECT_EQ(dlg.OnCompute(), 1);
        ASSERT_EQ(person.questions.size(), 1u);
        EXPECT_NE(person.questions[0].text.find("是否按悬臂构件计算"), std::string::npos);
        EXPECT_TRUE(dlg.MessagePane()->toPlainText().isEmpty());
        const std::string shown = bb.toPlainText().toStdString();
        EXPECT_NE(shown.find("[ 计算结果 ]"), std::string::npos);
        EXPECT_EQ(shown.find("弯矩"), std::string::npos);
    }
    KvScriptedResponder person;
    person.Answer(IDYES);
    EXPECT_EQ(dlg.OnCompute(), 1);
    EXPECT_EQ(person.questions.size(), 1u); // asked once, in the message pass
    EXPECT_NE(bb.toPlainText().toStdString().find("抗弯受拉筋"), std::string::npos);
}

TEST_F(DoorFrameUi, WindowWellWallSingleCalculation) {
    CCxView_KV cx;
    CBbView_KV bb;
    G_ShellState.projectMode = false;
    G_MkqJs_CJQ = Record(0);
    G_MkqJs_CJQ.SetFileName("&KV_0003"); // left from a project item
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXMKQJS *>(d);
            dlg->BeginRun();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("窗井墙计算"));
            dlg->OnRules();
            KvScriptedResponder person;
            person.AnswerPath("");
            dlg->OnLoadFile();
            EXPECT_NE(person.questions.at(0).filter.find("*.CJQ"), std::string::npos);
            EXPECT_EQ(dlg->OnCompute(), 1);
            return IDCANCEL;
        });
        RunDoorFrameWallCommand(33117, nullptr, 0);
    }
    EXPECT_EQ(sent_, std::vector<int>{33106}); // the daylight-window look-up
    EXPECT_EQ(G_MkqJs_CJQ.m_nKind, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33117_MKCJ.RTF"));
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33117_MKCJ.DXF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0003_MKCJ.RTF"));
    EXPECT_EQ(RunDoorFrameWallCommand(33111, nullptr, 0), -1);
}

// A new door-frame or window-well wall item holds L1 and L2 as the dialog derives them from L
// (L 900: 900 - 33.3 and 900 - 100, whole mm), so leaving it with Esc, nothing typed, asks nothing.
// An older item's file keeps its own L1 and L2 at opening and asks nothing either; a typed field
// still asks.
TEST_F(DoorFrameUi, LeavingWithNothingTypedAsksNothing) {
    G_ShellState.projectMode = true;
    G_ShellState.itemName = "墙 1";
    struct Case {
        int command;
        MKQ_JS_STRUCT *record;
        const char *base;
    } cases[] = {{33116, &G_MkqJs_MKQ, "&KV_0007"}, {33117, &G_MkqJs_CJQ, "&KV_0008"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        *c.record = MKQ_JS_STRUCT(); // as after start-up
        G_ShellState.itemBase = c.base;
        const std::string dat = G_strWorkPath + c.base + ".dat";
        // Opens the item, types h when asked to, and leaves with Esc; the questions asked.
        auto leave = [&](int newItem, const char *h) {
            KvScriptedResponder person;
            person.Answer(IDNO);
            KvModalScript script([&](QDialog *d) {
                auto *dlg = dynamic_cast<CBOXMKQJS *>(d);
                if (!dlg)
                    return IDCANCEL;
                dlg->BeginRun();
                if (h)
                    E(dlg, 924)->setText(h);
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dlg, &esc);
                return dlg->result();
            });
            EXPECT_EQ(RunDoorFrameWallCommand(c.command, nullptr, newItem), IDCANCEL);
            return person.questions.size();
        };
        EXPECT_EQ(leave(1, nullptr), 0u);
        MKQ_JS_STRUCT saved;
        ASSERT_EQ(saved.LoadData(dat.c_str()), 1);
        EXPECT_EQ(saved.m_nL, 900);
        EXPECT_EQ(saved.m_nL1, 866);
        EXPECT_EQ(saved.m_nL2, 800);

        MKQ_JS_STRUCT older;
        older.m_nL1 = 800; // as the file of a new item was written before
        older.m_nL2 = 600;
        older.m_strName = "墙 1";
        older.SetFileName(c.base);
        ASSERT_EQ(older.SaveData(dat.c_str()), 1);
        const std::string before = ReadRaw(dat);
        EXPECT_EQ(leave(0, nullptr), 0u);
        EXPECT_EQ(ReadRaw(dat), before);
        EXPECT_EQ(leave(0, "650"), 1u);
        EXPECT_EQ(ReadRaw(dat), before);
    }
}

// A failed design says so in the pane and a message; the input is still saved.
TEST_F(DoorFrameUi, FailedComputeSaysSo) {
    CCxView_KV cx;
    CBbView_KV bb;
    MKQ_JS_STRUCT r = Record(0);
    r.SetFileName("&KV_0008");
    CBOXMKQJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    E(&dlg, 924)->setText("10"); // thinner than the cover: no design
    KvScriptedResponder person;
    EXPECT_EQ(dlg.OnCompute(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].text.find("计算出错"), std::string::npos);
    EXPECT_TRUE(dlg.MessagePane()->toPlainText().contains(QStringLiteral("计算出错")));
    EXPECT_NE(bb.toPlainText().toStdString().find("计算出错, 没有计算结果"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "&KV_0008.dat"));
}

// The calculation's red lines show in red in the pane, without their script markers.
TEST_F(DoorFrameUi, RedLinesOfTheCalculationInThePane) {
    CCxView_KV cx;
    CBbView_KV bb;
    MKQ_JS_STRUCT r = Record(0);
    r.m_fQi = 5000; // over-reinforced
    r.SetFileName("&KV_0009");
    CBOXMKQJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_EQ(dlg.OnCompute(), 1);
    QTextDocument *doc = dlg.MessagePane()->document();
    const QString text = doc->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("VornkaiScript")));
    const int at = text.indexOf(QStringLiteral("相对受压区高度ξ > ξb"));
    ASSERT_GE(at, 0) << text.toStdString();
    QTextCursor c(doc);
    c.setPosition(at + 1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
}
