// The editor as the program hosts it: a portal laid out with the grid form,
// supports and a load on picked nodes and members, saved, read back by the
// frame solver's reader; status panes switch the load case; "返回" closes.
#include "loadpad/app.h"
#include "loadpad/mainframe.h"

#include "framefem.h"
#include "layoutkit_qt.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include <map>
#include <gtest/gtest.h>

namespace {

class Editor : public KvWorkDirTest {
protected:
    Editor() : KvWorkDirTest("lp_editor_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        ASSERT_TRUE(TheApp().InitInstance("8311 " + G_strWorkPath + " P", dir.string()));
        QApplication::processEvents();
        view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
        ASSERT_NE(view, nullptr);
        view->resize(800, 600);
    }
    void TearDown() override {
        SetLayoutFormHook({});
        if (TheApp().Frame()) TheApp().ExitInstance();
        KvWorkDirTest::TearDown();
    }
    // Answers the next form with these values (by position; empty keeps the field's own).
    void Answer(std::vector<std::string> values) {
        SetLayoutFormHook([values](const std::string &, std::vector<std::string> &fields) {
            for (size_t i = 0; i < values.size() && i < fields.size(); ++i)
                if (!values[i].empty()) fields[i] = values[i];
            return true;
        });
    }
    void Pick(double x, double y) { view->SelectAt(view->ToScreen(x, y)); }
    CLayoutView *view = nullptr;
};

TEST_F(Editor, PortalLaidOutWithFormsReachesTheFrameModel) {
    EXPECT_EQ(TheApp().m_strItemName, "P_KV");
    Answer({"6", "4", "0", "0", "30", "400", "400", "300", "600"});
    ASSERT_TRUE(view->RunCommand(32816)); // 纵横网格
    ASSERT_EQ(view->model.nodes.size(), 4u);
    ASSERT_EQ(view->model.members.size(), 3u);
    for (double x : {0.0, 6.0}) {
        Pick(x, 0);
        ASSERT_NE(view->selectedNode, 0);
        view->RunCommand(485); // 固定支承
    }
    Pick(3, 4); // the beam's middle
    ASSERT_NE(view->selectedMember, 0);
    Answer({"20"});
    view->RunCommand(458); // 构件均布荷载
    ASSERT_TRUE(view->RunCommand(57603)); // 存盘

    KvMessageRecorder messages;
    CJsBzData_Frm m("P_KV_StrLdA-1.DAT");
    ASSERT_EQ(m.Read_All(), 1);
    EXPECT_EQ(m.supports.size(), 2u);
    int loaded = 0;
    for (const FrmMember &b : m.members)
        for (const FrmLoad &l : b.loads) {
            ++loaded;
            EXPECT_EQ(l.lc, 1);
            EXPECT_DOUBLE_EQ(l.v[1], 20);
            EXPECT_DOUBLE_EQ(l.v[3], 6);
            EXPECT_DOUBLE_EQ(m.FindNode(m.FindLine(b.line)->start)->y, 4.0);
        }
    EXPECT_EQ(loaded, 1);
}

TEST_F(Editor, PaneClicksSwitchTheLoadCaseAndTheLoads) {
    CSpecialStatusBar *bar = TheApp().Frame()->StatusBar();
    EXPECT_EQ(bar->Pane(1)->text(), QStringLiteral("工况 1"));
    LayoutMessageEvent pane1(kMsgStatusPane, 1), pane2(kMsgStatusPane, 2);
    QCoreApplication::sendEvent(view, &pane1);
    EXPECT_EQ(view->view.lc, 2);
    EXPECT_EQ(bar->Pane(1)->text(), QStringLiteral("工况 2"));
    QCoreApplication::sendEvent(view, &pane2);
    EXPECT_FALSE(view->showLoads);
}

TEST_F(Editor, MenuOffersOnlyTheCommandsTheEditorHas) {
    std::map<int, bool> enabled;
    for (QAction *a : TheApp().Frame()->menuBar()->findChildren<QAction *>())
        if (a->data().toInt() > 0) enabled[a->data().toInt()] = a->isEnabled();
    for (int id : {57603, 33126, 32816, 32818, 32867, 458, 487, 489, 456, 457, 481, 459, 460, 485, 486})
        EXPECT_TRUE(enabled.count(id) && enabled[id]) << id;
    for (int id : {57607, 32817, 32844, 36027}) // print, arc grid, move, DXF import
        EXPECT_TRUE(enabled.count(id) && !enabled[id]) << id;
}

TEST_F(Editor, ReturnSavesAndClosesTheProgram) {
    CMainFrame *frame = TheApp().Frame();
    ASSERT_TRUE(frame->isVisible());
    view->RunCommand(33126); // 返回
    QTest::qWaitFor([frame] { return !frame->isVisible(); }, 10000); // the close comes through queued events
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir / "P_KV_StrLdA-1.DAT"));
    EXPECT_TRUE(std::filesystem::exists(dir / "P_KV_SYS_INF.PRO"));
}

} // namespace
