// The editor as the program hosts it: a portal laid out with the grid form,
// supports and a load on picked nodes and members, saved, read back by the
// frame solver's reader; status panes switch the load case; "返回" closes.
// Tool-bar buttons and menu entries are enabled exactly when their command
// runs; zoom and pan act on the view's transform; every kind of model edit is
// undone and redone back to the same saved bytes.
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
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <map>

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
        if (TheApp().Frame())
            TheApp().ExitInstance();
        KvWorkDirTest::TearDown();
    }
    // Answers the next form with these values (by position; empty keeps the field's own).
    void Answer(std::vector<std::string> values) {
        SetLayoutFormHook([values](const std::string &, std::vector<std::string> &fields) {
            for (size_t i = 0; i < values.size() && i < fields.size(); ++i)
                if (!values[i].empty())
                    fields[i] = values[i];
            return true;
        });
    }
    void Pick(double x, double y) { view->SelectAt(view->ToScreen(x, y)); }
    void ExpectPicked(double x, double y) {
        const LayoutNode *n = view->model.FindNode(view->selectedNode);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(QPointF(n->x, n->y), QPointF(x, y));
    }
    // A one-bay, one-storey portal 6 m × 4 m from the grid form.
    void Portal() {
        Answer({"6", "4", "0", "0", "30", "400", "400", "300", "600"});
        ASSERT_TRUE(view->RunCommand(32816));
    }
    // The model as the editor saves it: the frame model and the editor's own text.
    std::string Saved() {
        EXPECT_TRUE(view->RunCommand(57603));
        return ReadRaw(dir / "P_KV_StrLdA-1.DAT") + ReadRaw(dir / "P_KV_StrLdB-1.DAT");
    }
    // The enabled state of the command's bar buttons and menu entries.
    std::vector<bool> Shown(int id) {
        CMainFrame *f = TheApp().Frame();
        QList<QAction *> acts = f->menuBar()->findChildren<QAction *>();
        for (QToolBar *bar : {(QToolBar *)f->GeneralBar(), (QToolBar *)f->PositionBar(),
                              (QToolBar *)f->ScreenBar()})
            acts += bar->actions();
        std::vector<bool> on;
        for (QAction *a : acts)
            if (a->data().toInt() == id)
                on.push_back(a->isEnabled());
        return on;
    }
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
    view->RunCommand(458);                // 构件均布荷载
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
        if (a->data().toInt() > 0)
            enabled[a->data().toInt()] = a->isEnabled();
    for (int id :
         {57603, 33126, 32816, 32818, 32867, 458, 487, 489, 456, 457, 481, 459, 460, 485, 486})
        EXPECT_TRUE(enabled.count(id) && enabled[id]) << id;
    for (int id : {57607, 32817, 32844, 36027}) // print, arc grid, move, DXF import
        EXPECT_TRUE(enabled.count(id) && !enabled[id]) << id;
    // the frame's own entries in the editor's menu reach the frame
    CMainFrame *frame = TheApp().Frame();
    for (QAction *a : frame->menuBar()->findChildren<QAction *>())
        if (a->data().toInt() == 477)
            a->trigger(); // 整屏显示
    EXPECT_TRUE(frame->IsFullScreen());
    frame->OnCommand(477);
}

// The program shows its frame maximized on the screen's available area.
TEST_F(Editor, ProgramOpensMaximizedInTheAvailableArea) {
    CMainFrame *frame = TheApp().Frame();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    const QRect avail = frame->screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(frame->frameGeometry()));
}

TEST_F(Editor, ReturnSavesAndClosesTheProgram) {
    CMainFrame *frame = TheApp().Frame();
    ASSERT_TRUE(frame->isVisible());
    view->RunCommand(33126); // 返回
    // the close comes through queued events
    EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->isVisible(); }, 10000));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir / "P_KV_StrLdA-1.DAT"));
    EXPECT_TRUE(std::filesystem::exists(dir / "P_KV_SYS_INF.PRO"));
}

// Every button of the three bars: enabled exactly when the frame or the view
// runs its command, with the menu entry of the same command in the same state.
TEST_F(Editor, EveryBarButtonIsEnabledExactlyWhenItsCommandRuns) {
    const std::map<int, bool> runs = {
        {33126, true},  {57603, true},  {57607, false}, {57664, true},  {57608, true},
        {57610, true},  {57611, true},  {57612, true},  {57613, true},  {57614, true},
        {57615, false}, {484, false},   {57643, false}, {57644, false}, {57638, false},
        {57639, false}, {57645, false}, // nothing to undo yet
        {33234, false}, {33235, false}, {33236, false}, {33237, false}, {33238, false},
        {477, true}};
    CMainFrame *frame = TheApp().Frame();
    std::map<int, QAction *> buttons;
    for (CFloatBar *bar : {frame->GeneralBar(), frame->PositionBar(), frame->ScreenBar()})
        for (QAction *a : bar->actions())
            if (a->data().toInt() > 0)
                buttons[a->data().toInt()] = a;
    ASSERT_EQ(buttons.size(), 23u);
    for (const auto &[id, on] : runs) {
        ASSERT_TRUE(buttons.count(id)) << id;
        EXPECT_EQ(buttons[id]->isEnabled(), on) << id;
        for (bool shown : Shown(id))
            EXPECT_EQ(shown, on) << "menu entry " << id;
    }
    // and the commands answer so: the about box is closed as soon as it shows
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    for (const auto &[id, on] : runs) {
        if (id != 33126) {
            EXPECT_EQ(frame->OnCommand(id), on) << id; // 返回 would close the program
        }
    }
}

// Undo and redo light up as the history allows, on the bar and in the menu alike.
TEST_F(Editor, UndoAndRedoButtonsFollowTheHistory) {
    const auto state = [this] { return std::make_pair(Shown(57643), Shown(57644)); };
    using S = std::pair<std::vector<bool>, std::vector<bool>>;
    const std::vector<bool> on = {true, true}, off = {false, false}; // menu entry and button
    EXPECT_EQ(state(), S(off, off));
    Portal();
    EXPECT_EQ(state(), S(on, off));
    ASSERT_TRUE(view->RunCommand(57643));
    EXPECT_EQ(state(), S(off, on));
    ASSERT_TRUE(view->RunCommand(57644));
    EXPECT_EQ(state(), S(on, off));
}

// One edit of each kind on the portal: undo gives back the saved bytes of
// before, redo those of after.
class EditUndo;
struct EditCase {
    const char *name;
    std::function<void(EditUndo &)> prepare, edit; // edit makes one change of the model
};

void PrintTo(const EditCase &c, std::ostream *os) {
    *os << c.name;
}

class EditUndo : public Editor, public ::testing::WithParamInterface<EditCase> {
  public:
    void Run(int id, std::vector<std::string> answers = {}) {
        Answer(std::move(answers));
        ASSERT_TRUE(view->RunCommand(id)) << id;
    }
    void At(double x, double y) { Pick(x, y); }
};

TEST_P(EditUndo, UndoGivesTheModelBeforeAndRedoTheModelAfter) {
    Portal();
    if (GetParam().prepare)
        GetParam().prepare(*this);
    const std::string before = Saved();
    GetParam().edit(*this);
    const std::string after = Saved();
    ASSERT_NE(after, before);
    ASSERT_TRUE(view->RunCommand(57643));
    EXPECT_EQ(Saved(), before);
    ASSERT_TRUE(view->RunCommand(57644));
    EXPECT_EQ(Saved(), after);
    EXPECT_FALSE(view->RunCommand(57644)) << "nothing further to redo";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditUndo,
    ::testing::Values(EditCase{"Grid",
                               {},
                               [](EditUndo &t) {
                                   t.Run(32816, {"6", "3", "0", "4"});
                               }}, // a storey on top
                      EditCase{"Member",
                               {},
                               [](EditUndo &t) {
                                   t.Run(32818, {"0", "0", "6", "4"});
                               }},
                      EditCase{"MemberSection",
                               {},
                               [](EditUndo &t) {
                                   t.At(3, 4), t.Run(32858, {"", "35", "", "700"});
                               }},
                      EditCase{"Support", {}, [](EditUndo &t) { t.At(0, 0), t.Run(485); }},
                      EditCase{"SpringSupport",
                               {},
                               [](EditUndo &t) {
                                   t.At(6, 0), t.Run(459, {"5000", "90"});
                               }},
                      EditCase{
                          "MemberLoad", {}, [](EditUndo &t) { t.At(3, 4), t.Run(458, {"20"}); }},
                      EditCase{"NodeLoad",
                               {},
                               [](EditUndo &t) {
                                   t.At(0, 4), t.Run(481, {"10", "0", "0"});
                               }},
                      EditCase{"DeleteMember", {}, [](EditUndo &t) { t.At(3, 4), t.Run(32848); }},
                      EditCase{"DeleteNode", {}, [](EditUndo &t) { t.At(0, 4), t.Run(36023); }},
                      EditCase{"DeleteSupport", [](EditUndo &t) { t.At(0, 0), t.Run(485); },
                               [](EditUndo &t) { t.Run(36020); }},
                      EditCase{"DeleteLoad", [](EditUndo &t) { t.At(3, 4), t.Run(458, {"20"}); },
                               [](EditUndo &t) { t.Run(36024); }}),
    [](const auto &i) { return std::string(i.param.name); });

// Ctrl+Z and Alt+Backspace undo, Ctrl+Y and Ctrl+Shift+Z redo; the bar's
// button runs its command too.
TEST_F(Editor, UsualShortcutsUndoAndRedo) {
    CMainFrame *frame = TheApp().Frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    view->setFocus();
    const std::string empty = WriteLayoutText(view->model);
    Portal();
    const std::string portal = WriteLayoutText(view->model);
    const struct {
        QKeyCombination key;
        const std::string *want;
    } keys[] = {{Qt::CTRL | Qt::Key_Z, &empty},
                {Qt::CTRL | Qt::Key_Y, &portal},
                {Qt::ALT | Qt::Key_Backspace, &empty},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, &portal}};
    for (const auto &k : keys) {
        QTest::keyClick(view, k.key.key(), k.key.keyboardModifiers());
        EXPECT_EQ(WriteLayoutText(view->model), *k.want)
            << QKeySequence(k.key).toString().toStdString();
    }
    for (QAction *a : frame->GeneralBar()->actions())
        if (a->data().toInt() == 57643)
            a->trigger();
    EXPECT_EQ(WriteLayoutText(view->model), empty);
}

// Opening a model, or starting a new one, starts a new history.
TEST_F(Editor, OpeningOrNewingAModelClearsTheHistory) {
    Portal();
    const LayoutModel portal = view->model;
    for (const LayoutModel &m : {portal, LayoutModel{}}) {
        // two edits and one undo: both ways are open
        for (const char *x : {"2", "3"}) {
            Answer({"0", "0", x, "4"});
            ASSERT_TRUE(view->RunCommand(32818));
        }
        ASSERT_TRUE(view->RunCommand(57643));
        ASSERT_TRUE(view->CanRun(57643) && view->CanRun(57644));
        view->OpenModel(m);
        EXPECT_EQ(WriteLayoutText(view->model), WriteLayoutText(m));
        EXPECT_FALSE(view->RunCommand(57643));
        EXPECT_FALSE(view->RunCommand(57644));
        EXPECT_EQ(Shown(57643), std::vector<bool>({false, false})); // menu entry and button
        EXPECT_EQ(Shown(57644), std::vector<bool>({false, false}));
    }
}

// Zoom and pan on the view's transform (800 × 600 pixels, y up in the model).
TEST_F(Editor, ZoomAllFitsTheModelsExtentsInTheMiddle) {
    Answer({"6*2", "3.6*3", "0", "0"}); // 12 m wide, 10.8 m high
    ASSERT_TRUE(view->RunCommand(32816));
    view->ZoomWindow(QRectF(10, 10, 50, 40)); // somewhere else first
    ASSERT_TRUE(view->RunCommand(57612));
    // a tenth of the view kept free at each side: 480 pixels for 10.8 m limits the scale
    EXPECT_NEAR(view->view.scale, 600 * 0.8 / 10.8, 1e-9);
    EXPECT_NEAR(view->ToScreen(0, 0).x(), 400 - 6 * 600 * 0.8 / 10.8, 1e-9);
    EXPECT_NEAR(view->ToScreen(0, 0).y(), 540, 1e-9);
    EXPECT_NEAR(view->ToScreen(12, 10.8).y(), 60, 1e-9);
    EXPECT_NEAR(view->ToScreen(6, 5.4).x(), 400, 1e-9);
}

TEST_F(Editor, ZoomInThenOutReturnsToTheSameView) {
    Portal();
    const LayoutView start = view->view;
    ASSERT_TRUE(view->RunCommand(57608));
    EXPECT_GT(view->view.scale, start.scale * 1.1);
    EXPECT_EQ(view->ToModel({400, 300}),
              QPointF(start.cx, start.cy)); // about the middle of the view
    ASSERT_TRUE(view->RunCommand(57610));
    EXPECT_NEAR(view->view.scale, start.scale, start.scale * 1e-14);
    ASSERT_TRUE(view->RunCommand(57610));
    EXPECT_LT(view->view.scale, start.scale / 1.1);
    ASSERT_TRUE(view->RunCommand(57608));
    EXPECT_NEAR(view->view.scale, start.scale, start.scale * 1e-14);
}

TEST_F(Editor, WindowZoomShowsTheDraggedRectangle) {
    Portal();
    ASSERT_TRUE(view->RunCommand(57614));
    // a 200 × 100 window over the top left corner: its width fills the
    // 800-pixel view, its height 400 of the 600
    const QPoint a(50, 60), b(250, 160);
    const QPointF lo = view->ToModel(QPointF(a.x(), b.y())),
                  hi = view->ToModel(QPointF(b.x(), a.y()));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(51, 61)); // a click is no window
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, (a + b) / 2);
    QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    const QPointF p = view->ToScreen(lo.x(), lo.y()), q = view->ToScreen(hi.x(), hi.y());
    EXPECT_NEAR(p.x(), 0, 1e-9);
    EXPECT_NEAR(q.x(), 800, 1e-9);
    EXPECT_NEAR(p.y(), 500, 1e-9);
    EXPECT_NEAR(q.y(), 100, 1e-9);
    // the tool has ended: a click picks again
    QTest::mouseClick(view, Qt::LeftButton, {}, view->ToScreen(0, 4).toPoint());
    ExpectPicked(0, 4);
}

TEST_F(Editor, PanDragsTheDrawingWithTheMouseUntilEscape) {
    Portal();
    const double scale = view->view.scale;
    ASSERT_TRUE(view->RunCommand(57611));
    for (const auto &[from, to] :
         {std::pair{QPoint(100, 100), QPoint(160, 70)}, {QPoint(400, 300), QPoint(390, 350)}}) {
        const QPointF grabbed = view->ToModel(from);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        EXPECT_NEAR(view->ToModel(to).x(), grabbed.x(), 1e-9);
        EXPECT_NEAR(view->ToModel(to).y(), grabbed.y(), 1e-9);
    }
    EXPECT_EQ(view->view.scale, scale);
    QTest::keyClick(view, Qt::Key_Escape);
    const LayoutView still = view->view;
    const QPoint node = view->ToScreen(0, 0).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, node);
    QTest::mouseRelease(view, Qt::LeftButton, {}, node + QPoint(40, 0));
    EXPECT_EQ(view->view.cx, still.cx);
    ExpectPicked(0, 0);
}

} // namespace
