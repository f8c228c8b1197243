// The editor's host window: floating-bar columns, status-pane clicks reaching
// the active view, full screen and back, the close message, and the help index.
#include "loadpad/app.h"
#include "loadpad/mainframe.h"

#include "layoutkit_qt.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the window messages it is sent.
class RecordingView : public QWidget {
  public:
    std::vector<std::pair<int, long long>> got;

  protected:
    // Only LayoutMessageEvent is recorded and consumed by returning true. Paint, show and the rest
    // still reach QWidget, so the view behaves as an ordinary subwindow.
    bool event(QEvent *e) override {
        if (e->type() == LayoutMessageEvent::TypeId()) {
            auto *m = static_cast<LayoutMessageEvent *>(e);
            got.emplace_back(m->message, m->wParam);
            return true;
        }
        return QWidget::event(e);
    }
};

// One expected layout. With n = 2 and 5 buttons the row breaks fall after indices 1 and 3, and (5
// + 1) / 2 = 3 rows give 60 by 84.
struct Columns {
    unsigned n;
    int buttons;
    std::vector<int> wrapped; // indices wrapped after
    QSize size;
};

// The row count rounds to the nearest whole row, not up: 7 buttons in 3 columns give (7 + 1) / 3 =
// 2 rows, height 56, although breaks follow buttons 2 and 5. A column count of 0 is taken as 1, so
// both of its buttons are followed by a break and the size is 30 by 56.
TEST(FloatBar, ColumnsWrapButtonsAndSizeTheFloatingBar) {
    // width 30·n, height 28 per row with (buttons + n/2)/n rows (integer division)
    for (const Columns &c : {Columns{3, 5, {2}, {90, 56}}, Columns{2, 5, {1, 3}, {60, 84}},
                             Columns{3, 7, {2, 5}, {90, 56}}, Columns{0, 2, {0, 1}, {30, 56}}}) {
        CFloatBar bar;
        EXPECT_EQ(bar.GetColumns(), 2u);
        for (int i = 0; i < c.buttons; ++i)
            bar.addAction(QString::number(i));
        // Set after the buttons are added, so the wrap flags are checked on buttons the bar
        // already holds.
        bar.SetColumns(c.n);
        EXPECT_EQ(bar.GetColumns(), std::max(c.n, 1u));
        for (int i = 0; i < c.buttons; ++i)
            EXPECT_EQ(bar.IsWrapped(i), std::count(c.wrapped.begin(), c.wrapped.end(), i) == 1)
                << "n=" << c.n << " button " << i;
        EXPECT_EQ(bar.FloatSize(), c.size) << "n=" << c.n;
    }
}

class Frame : public ::testing::Test {
  protected:
    // A failed Create ends the test here, before the panes or the window are touched. Running the
    // event loop after show() lets the pending layout and window events arrive before a test reads
    // visibility or geometry.
    void SetUp() override {
        ASSERT_TRUE(frame.Create());
        frame.SetEditorStatusPanes();
        frame.show();
        QApplication::processEvents();
    }
    CMainFrame frame;
};

TEST_F(Frame, BarsStartHiddenWithTheirButtons) {
    EXPECT_FALSE(frame.GeneralBar()->isVisible());
    EXPECT_FALSE(frame.PositionBar()->isVisible());
    EXPECT_FALSE(frame.ScreenBar()->isVisible());
    EXPECT_EQ(frame.GeneralBar()->actions().size(), 26);
    EXPECT_EQ(frame.PositionBar()->actions().size(), 5);
    EXPECT_EQ(frame.ScreenBar()->actions().size(), 1);
    EXPECT_EQ(frame.GeneralBar()->actions()[0]->toolTip(), QStringLiteral("返回"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("结构荷载布置"));
}

TEST_F(Frame, PaneClickGoesToTheActiveViewOnlyInsideAPane) {
    CSpecialStatusBar *bar = frame.StatusBar();
    ASSERT_EQ(bar->PaneCount(), 3);
    EXPECT_EQ(bar->Pane(1)->width(), 80);
    EXPECT_EQ(bar->Pane(2)->width(), 120);
    // no document open: nothing is posted
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PaneRect(2).center());
    // Drains the queue while no view exists, so a message from this first click could not turn up
    // later in the view's record.
    QApplication::processEvents();
    // The subwindow takes ownership of the view, and the MDI area owns the subwindow, so the test
    // does not delete it.
    auto *view = new RecordingView;
    frame.MdiArea()->addSubWindow(view)->show();
    frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList().front());
    QApplication::processEvents();
    // Clicked out of order, so the recorded numbers must be pane indices and not a running count
    // of clicks.
    for (int pane : {2, 0, 1})
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PaneRect(pane).center());
    QApplication::processEvents();
    const std::vector<std::pair<int, long long>> want = {{0x0A10, 2}, {0x0A10, 0}, {0x0A10, 1}};
    EXPECT_EQ(view->got, want);
}

// The frame opens maximized on the screen's available area, where the window
// manager keeps its title bar and status bar, with the positioning bar inside
// that area; full screen lifts caption and menu above the screen's top edge,
// and leaving it returns to the maximized window.
TEST_F(Frame, OpensMaximizedInTheAvailableAreaAndFullScreenReturnsThere) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry() includes the window manager's decoration and geometry() does not; both must
    // fit.
    auto inside = [&avail](const QWidget *w) {
        return avail.contains(w->frameGeometry()) && avail.contains(w->geometry());
    };
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(inside(&frame)) << frame.frameGeometry().y() << " " << avail.y();
    frame.PositionBar()->show();
    QApplication::processEvents();
    EXPECT_TRUE(inside(frame.PositionBar()));
    frame.PositionBar()->hide();
    // Taken once the positioning bar is hidden again, as the baseline for the full screen
    // comparison.
    const QRect start = frame.geometry();
    // The same command enters and leaves full screen. The geometry is read straight after it, with
    // no event processing between.
    frame.OnCommand(477);
    EXPECT_TRUE(frame.IsFullScreen());
    EXPECT_LT(frame.geometry().top(), start.top());
    EXPECT_GT(frame.geometry().height(), start.height());
    frame.OnCommand(477);
    QApplication::processEvents();
    EXPECT_FALSE(frame.IsFullScreen());
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(inside(&frame));
}

TEST_F(Frame, CloseMessageClosesTheFrame) {
    ASSERT_TRUE(frame.isVisible());
    // The event queue takes ownership and deletes the event, so it must be on the heap. Nothing
    // happens until the wait below runs the event loop, which gives up after 10 seconds.
    QCoreApplication::postEvent(&frame, new LayoutMessageEvent(kMsgCloseProgram));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !frame.isVisible(); }, 10000));
    EXPECT_FALSE(frame.isVisible());
}

// The name becomes the test's suffix, so it must be unique and free of spaces and punctuation. An
// empty help means that no name is found.
struct Index {
    const char *name;
    std::string text;
    std::string help;
};

// WithParamInterface adds only the parameter, since the fixture's base already brings in the gtest
// Test class; TestWithParam would bring in a second one.
class HelpIndex : public KvWorkDirTest, public ::testing::WithParamInterface<Index> {
  protected:
    HelpIndex() : KvWorkDirTest("lp_help_") {}
};

TEST_P(HelpIndex, FindsTheNameAfterTheKeyLine) {
    WriteRaw(dir / "KV.idx", GetParam().text);
    EXPECT_EQ(FindHelpName((dir / "KV.idx").string()), GetParam().help);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HelpIndex,
    ::testing::Values(Index{"KeyThenName", "** OTHER\nx.chm\n** LOADPAD\nlayout.chm\n",
                            "layout.chm"},
                      Index{"CrLfLines", "** LOADPAD\r\nlayout.chm\r\n", "layout.chm"},
                      Index{"FirstMatchWins", "** LOADPAD\na.chm\n** LOADPAD\nb.chm\n", "a.chm"},
                      Index{"KeyIsLastLine", "** OTHER\nx.chm\n** LOADPAD\n", ""},
                      Index{"ShortNameLine", "** LOADPAD\nab\n", ""},
                      Index{"KeyIsCaseSensitive", "** Loadpad\nlayout.chm\n", ""},
                      Index{"NoKey", "LOADPAD\nlayout.chm\n", ""},
                      Index{"NameWithPathRefused", "** LOADPAD\n../../etc/passwd\n", ""}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(HelpIndexFile, MissingIndexGivesNoHelp) {
    EXPECT_EQ(FindHelpName("/nonexistent/KV.idx"), "");
}

} // namespace

namespace {

class Help : public KvWorkDirTest {
  protected:
    Help() : KvWorkDirTest("lp_help_open_") {}
};

TEST_F(Help, EachModeOpensTheFileItsIndexNames) {
    // The subfolder must exist before the second index can be written into it.
    std::filesystem::create_directories(dir / "Help");
    WriteRaw(dir / "KV.idx", "** LOADPAD\nframe.htm\n");
    WriteRaw(dir / "Help" / "GJHELP.idx", "** LOADPAD\ngj.htm\n");
    for (const char *f : {"frame.htm", "Help/gj.htm"})
        WriteRaw(dir / f, "<html></html>");
    KvScriptedResponder script;
    COskwApp app;
    app.m_strProgramDir = dir.string() + "/";
    // Mode 1 reads KV.idx in the program folder and mode 0 reads Help/GJHELP.idx, each name being
    // resolved beside its own index. The opened files are compared in this order.
    for (int mode : {1, 0, 2}) {
        app.m_nMode = mode;
        app.OnHelp();
    }
    // mode 2 has no index here: no help and no message
    const std::vector<std::string> want = {(dir / "frame.htm").string(),
                                           (dir / "Help" / "gj.htm").string()};
    EXPECT_EQ(script.opened, want);
    EXPECT_TRUE(script.questions.empty());
}

} // namespace
