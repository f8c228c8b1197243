// Main frame, tool bars, status bar and about box of the second program.
#include "mainframe.h"

#include "app.h"
#include "resources.h"
#include "selfedit.h"

#include "layoutkit_qt.h"
#include "winapi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
// One number names two resources: the string that becomes the window title in the constructor, and
// the menu that Create builds.
constexpr int kFrameResource = 128;
constexpr int kCmdFullScreen = 477, kCmdExit = 57665, kCmdAbout = 57664;
constexpr int kCmdHelpIndex = 57666, kCmdHelpUsing = 57668, kCmdHelp = 57670,
              kCmdContextHelp = 57669, kCmdDefaultHelp = 57671;

// Each 0 is a separator and takes no picture, so only the order of the real numbers picks the
// glyph: 33126 gets glyph 0, 57664 glyph 3, 57608 after three separators glyph 4, and the last,
// 57645, glyph 16. Moving or inserting a number shifts the pictures of those behind it, so the
// cases of DrawGlyph must move along.
const std::vector<int> kGeneralButtons = {
    33126, 57603, 57607, 57664, 0, 0,     0,     57608, 57610, 57611, 57612, 57613, 57614,
    57615, 484,   0,     0,     0, 57643, 57644, 0,     0,     0,     57638, 57639, 57645};
const std::vector<int> kPositionButtons = {33234, 33235, 33236, 33237, 33238};
const std::vector<int> kScreenButtons = {477};

// The whole screen, panels included, counted from (0, 0), as full-screen mode needs it. With no
// primary screen a size of 1024 by 768 stands in, so callers get a usable rectangle.
QRect ScreenRect() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? QRect(QPoint(0, 0), s->size()) : QRect(0, 0, 1024, 768);
}
// The part of the screen that the desktop's panels leave to windows.
QRect AvailableRect() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : ScreenRect();
}
} // namespace

// A constructor has no return value, so a failed registration is left here for whoever creates the
// frame.
bool CMainFrame::s_registerFailed = false;

// ---------------------------------------------------------------- CFloatBar

CFloatBar::CFloatBar(QWidget *parent) : QToolBar(parent) {}
CFloatBar::~CFloatBar() = default;

// The strip is loaded only to learn that the bitmap number exists; the button pictures come one by
// one from ToolImage. The test stands before the first addAction, so a false return leaves the bar
// as it was. Buttons are appended, so a second call would add to those already there.
bool CFloatBar::LoadButtons(int bitmapId, const std::vector<int> &ids) {
    if (loadpad::LoadBitmap(bitmapId).isNull())
        return false;
    // Counts pictures, not entries, so it moves on only for real buttons.
    int image = 0;
    for (int id : ids) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        QAction *a = addAction(QIcon(QPixmap::fromImage(loadpad::ToolImage(bitmapId, image++))),
                               QString::fromStdString(loadpad::ToolTip(id)));
        // The command number in the action's data is the one link from button to command: Create
        // wires by it and UpdateCommandUI enables by it. Separators carry none, which reads as 0
        // and fails their id > 0 tests.
        a->setData(id);
        a->setStatusTip(QString::fromStdString(loadpad::StatusPrompt(id)));
    }
    return true;
}

void CFloatBar::SetColumns(unsigned n) {
    if (n == 0)
        n = 1; // the caller's n is positive; never divide by zero
    m_nColumns = n;
    const QList<QAction *> acts = actions();
    m_wrapped.assign(size_t(acts.size()), false);
    // Marks the last entry of each full row: with 5 entries and n = 2 these are indexes 1 and 3.
    for (int i = 0; i < int(acts.size()); ++i)
        m_wrapped[size_t(i)] = (unsigned(i) + 1) % n == 0;
    // Adding n / 2 before the division rounds the row count to the nearest whole number. For 5
    // entries and n = 2, (5 + 1) / 2 gives 3 rows, so the bar becomes 60 wide and 84 high.
    const unsigned rows = (unsigned(acts.size()) + n / 2) / n;
    m_floatSize = QSize(int(30 * n), int(28 * rows));
    // float at the bar's place
    const QPoint at = isWindow() ? pos() : mapToGlobal(QPoint(0, 0));
    // Place and visibility are read before the bar leaves the frame: removeToolBar and setParent
    // both hide it, and the new parent flags change what its coordinates refer to. Both are put
    // back below.
    const bool shown = isVisible();
    // Only a bar that still sits inside a main window is taken out. One that is already a window,
    // as the positioning bar is after Create, just gets its new size. The frame stays the parent,
    // so it still deletes the bar.
    if (auto *frame = qobject_cast<QMainWindow *>(parentWidget()); frame && !isWindow()) {
        frame->removeToolBar(this);
        setParent(frame, Qt::Tool | Qt::FramelessWindowHint);
    }
    setFixedSize(m_floatSize);
    move(at);
    setVisible(shown);
    update();
    if (QWidget *p = parentWidget())
        p->updateGeometry();
}

// ---------------------------------------------------------------- status bar

CSpecialStatusBar::CSpecialStatusBar(QWidget *parent) : QStatusBar(parent) {}

// Old labels are deleted before new ones are made, so calls do not pile up, but a pointer got
// earlier from Pane() is dead afterwards. Widths {80, 120} give panes 1 and 2, and PaneCount()
// then returns 3.
void CSpecialStatusBar::SetPanes(const std::vector<int> &widths) {
    for (QLabel *l : m_panes) {
        removeWidget(l);
        delete l;
    }
    m_panes.clear();
    for (int w : widths) {
        auto *l = new QLabel(this);
        l->setFixedWidth(w);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Permanent widgets sit at the right end and are not covered by the temporary messages
        // that status tips show.
        addPermanentWidget(l);
        m_panes.push_back(l);
    }
}

// Pane 0 has no label: it is the space left of the first one, or the whole bar while there are
// none. An index out of range gives an empty rectangle, which contains no point, so a click can
// never match it.
QRect CSpecialStatusBar::PaneRect(int index) const {
    if (index == 0) {
        const int right = m_panes.empty() ? width() : m_panes.front()->geometry().left();
        return QRect(0, 0, std::max(0, right), height());
    }
    if (QLabel *l = Pane(index))
        return l->geometry();
    return {};
}

void CSpecialStatusBar::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        for (int i = 0; i < PaneCount(); ++i) {
            if (!PaneRect(i).contains(p))
                continue;
            // The cast gives null when the bar's window is not the main frame; the click is then
            // dropped, as it is with no active view.
            auto *frame = qobject_cast<CMainFrame *>(window());
            // Posted, not sent: the view handles the click after this handler has returned, and
            // Qt's event queue owns and deletes the event.
            if (QWidget *view = frame ? frame->ActiveView() : nullptr)
                QCoreApplication::postEvent(view, new LayoutMessageEvent(kMsgStatusPane, i, 0));
            break;
        }
    }
    QStatusBar::mousePressEvent(e);
}

// ---------------------------------------------------------------- about box

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("版本说明"));
    auto *box = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto *text = new QLabel(
        QStringLiteral("结构荷载布置软件   Version3.0\n平面框架的构件、支承与荷载布置"), this);
    row->addWidget(icon);
    row->addWidget(text, 1);
    box->addLayout(row);
    auto *ok = new QDialogButtonBox(this);
    // The role matters more than the text: AcceptRole makes the box emit accepted, which closes
    // the dialog.
    ok->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    box->addWidget(ok);
}

// ---------------------------------------------------------------- frame

CMainFrame::CMainFrame()
    : m_wndStatusBar(new CSpecialStatusBar(this)), m_wndGeneralBar(new CFloatBar(this)),
      m_wndPositionBar(new CFloatBar(this)), m_wndScreenBar(new CFloatBar(this)) {
    // Failure is shown and remembered, but construction goes on, so the members below are set in
    // either case.
    if (!Cselfedit::RegisterControlClass()) {
        s_registerFailed = true;
        KvMessageBox("Cselfedit::RegisterControlClass Error!", std::string(), MB_OK);
    }
    m_bFullScreen = m_bReserved = 0;
    setWindowTitle(QString::fromStdString(loadpad::LoadString(kFrameResource)));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    // the bars and menus follow the active view's commands
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        // This runs again whenever the same view is activated; the unique connection keeps one
        // commandsChanged from updating the bars several times. A view that is no longer active
        // stays connected, which does no harm because the update asks the active view only.
        if (auto *view = qobject_cast<CLayoutView *>(ActiveView()))
            connect(view, &CLayoutView::commandsChanged, this, &CMainFrame::UpdateCommandUI,
                    Qt::UniqueConnection);
        // Also reached when the last sub-window goes and no view is left: the view's commands are
        // then greyed out.
        UpdateCommandUI();
    });
}

CMainFrame::~CMainFrame() {
    // the sub-windows close as the base class goes: no updates into a frame half gone
    disconnect(m_mdi, nullptr, this, nullptr);
}

// To be called once per frame, as a second call would add the menus and accelerators again. A
// false return comes at the first bar whose bitmap is not found and leaves what was built before
// it in place.
bool CMainFrame::Create() {
    // menu 128 and accelerators 128 route to the frame's commands and then to the active view
    for (QMenu *m : loadpad::BuildMenu(kFrameResource, menuBar())) {
        // The search goes down into submenus too. The entry that opens a submenu has no command
        // number and is passed over.
        for (QAction *a : m->findChildren<QAction *>())
            if (const int id = a->data().toInt(); id > 0)
                connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        menuBar()->addMenu(m);
    }
    for (const loadpad::AcceleratorResource &acc : loadpad::AcceleratorTable()) {
        // These actions belong to the frame, not to a menu or bar, and carry no data, so
        // UpdateCommandUI does not grey them. The key reaches OnCommand even where the matching
        // menu entry is disabled.
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence(acc.key));
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = acc.id;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        addAction(a);
    }
    auto wire = [this](CFloatBar *bar) {
        for (QAction *a : bar->actions())
            if (const int id = a->data().toInt(); id > 0)
                connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    // general bar and the status bar with one pane
    m_wndGeneralBar->setObjectName("479");
    if (!m_wndGeneralBar->LoadButtons(128, kGeneralButtons))
        return false;
    setStatusBar(m_wndStatusBar);
    m_wndGeneralBar->setWindowTitle(QStringLiteral("通用"));
    m_wndGeneralBar->setAllowedAreas(Qt::AllToolBarAreas);
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);
    addToolBar(Qt::TopToolBarArea, m_wndGeneralBar);
    m_wndGeneralBar->hide();
    // Maximized on the available area (the start-up shows it so): the window
    // manager keeps its title bar and status bar on the screen.
    setWindowState(Qt::WindowMaximized);
    // positioning bar: never docks, floats near the bottom right of the available area
    m_wndPositionBar->setObjectName("448");
    if (!m_wndPositionBar->LoadButtons(788, kPositionButtons))
        return false;
    m_wndPositionBar->setWindowTitle(QStringLiteral("单点定位"));
    m_wndPositionBar->setIconSize(QSize(20, 20));
    m_wndPositionBar->setAllowedAreas(Qt::NoToolBarArea);
    // The tool flag makes the bar a window of its own while the frame remains its parent, so
    // SetColumns will find isWindow() true and leave its parent alone.
    m_wndPositionBar->setParent(this, Qt::Tool | Qt::FramelessWindowHint);
    // 150 and 70 pixels in from the available area's corner, and never past it
    const QRect avail = AvailableRect();
    const QSize bar = m_wndPositionBar->sizeHint();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. With an available
    // area of 1920 by 1040 at (0, 0) and a bar of 180 by 30, the bar goes to (1740, 970): its own
    // width counts across, the 70 down.
    m_wndPositionBar->move(avail.right() + 1 - std::max(150, bar.width()),
                           avail.bottom() + 1 - std::max(70, bar.height()));
    m_wndPositionBar->hide();
    // screen bar beside the general bar
    m_wndScreenBar->setObjectName("478");
    if (!m_wndScreenBar->LoadButtons(356, kScreenButtons))
        return false;
    m_wndScreenBar->setAllowedAreas(Qt::AllToolBarAreas);
    // The general bar must already be in the frame here, since its area is asked for.
    DockBarBeside(m_wndScreenBar, m_wndGeneralBar);
    m_wndScreenBar->setWindowTitle(QStringLiteral("屏幕控制"));
    m_wndScreenBar->hide();
    // Wired only now because wire walks the actions a bar holds at that moment; buttons loaded
    // later would do nothing.
    wire(m_wndGeneralBar), wire(m_wndPositionBar), wire(m_wndScreenBar);
    UpdateCommandUI();
    return true;
}

void CMainFrame::DockBarBeside(QToolBar *bar, QToolBar *other) {
    addToolBar(toolBarArea(other), bar); // after the other bar in its area
}

void CMainFrame::SetEditorStatusPanes() {
    m_wndStatusBar->SetPanes({80, 120});
}

void CMainFrame::OnFullScreen() {
    m_bFullScreen = !m_bFullScreen;
    if (m_bFullScreen) {
        // caption and menu above the screen's top edge, the status bar below its bottom
        const QRect s = ScreenRect();
        const int c =
            style()->pixelMetric(QStyle::PM_TitleBarHeight) + menuBar()->sizeHint().height();
        const int st = m_wndStatusBar->PaneRect(0).height() + 2;
        // The maximized state is cleared first, since it would otherwise govern the window's size
        // instead of the geometry set next.
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // On a 1920 by 1080 screen with c = 46 and st = 22 the window starts at y = -46 and is
        // 1148 high, so it ends 22 pixels below the screen and the part between fills it exactly.
        setGeometry(0, -c, s.width(), s.height() + c + st);
    } else {
        setWindowState(windowState() | Qt::WindowMaximized); // back to the available area
    }
}

QWidget *CMainFrame::ActiveView() const {
    QMdiSubWindow *w = m_mdi->currentSubWindow();
    return w ? w->widget() : nullptr;
}

// Must name the same commands as the cases in OnCommand. One listed only here would be enabled at
// all times yet handed to the view; one handled only there would be greyed unless the view can run
// it.
bool CMainFrame::IsFrameCommand(int id) {
    static const std::set<int> ids = {kCmdFullScreen, kCmdExit,        kCmdAbout, kCmdHelpIndex,
                                      kCmdHelpUsing,  kCmdContextHelp, kCmdHelp,  kCmdDefaultHelp};
    return ids.count(id) != 0;
}

bool CMainFrame::CommandEnabled(int id) const {
    if (IsFrameCommand(id))
        return true;
    // Null both when no document is open and when the active widget is not a layout view; either
    // way the command is disabled.
    const auto *view = qobject_cast<const CLayoutView *>(ActiveView());
    return view && view->CanRun(id);
}

void CMainFrame::UpdateCommandUI() {
    // BuildMenu makes the popups children of the menu bar, so this one search finds the entries of
    // all menus and submenus.
    QList<QAction *> actions = menuBar()->findChildren<QAction *>();
    for (const CFloatBar *bar : {m_wndGeneralBar, m_wndPositionBar, m_wndScreenBar})
        actions += bar->actions();
    for (QAction *a : actions)
        if (const int id = a->data().toInt(); id > 0)
            a->setEnabled(CommandEnabled(id));
}

// The frame's own numbers are taken first and do not reach the view. True means the command was
// handled, not that it had its effect: an exit can still be refused in closeEvent.
bool CMainFrame::OnCommand(int id) {
    switch (id) {
    case kCmdFullScreen:
        OnFullScreen();
        return true;
    case kCmdExit:
        close();
        return true;
    case kCmdAbout: {
        CAboutDlg dlg(this);
        dlg.exec();
        return true;
    }
    case kCmdHelpIndex:
    case kCmdHelpUsing:
    case kCmdHelp:
    case kCmdContextHelp:
    case kCmdDefaultHelp:
        TheApp().OnHelp();
        return true;
    default:
        break;
    }
    if (auto *view = qobject_cast<CLayoutView *>(ActiveView()))
        return view->RunCommand(id);
    return false;
}

bool CMainFrame::event(QEvent *e) {
    if (e->type() == LayoutMessageEvent::TypeId()) {
        // The zero timer lets this handler return before the exit runs, so the window is not
        // closed from inside the delivery of the message. Other layout messages are swallowed here
        // without effect.
        if (static_cast<LayoutMessageEvent *>(e)->message == kMsgCloseProgram)
            QTimer::singleShot(0, this, [this] { OnCommand(kCmdExit); });
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent *e) {
    // Sub-windows are asked first, and one that refuses keeps the frame open. Those that agreed
    // are closed by then and stay so.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        e->ignore(); // a document kept open (its save was cancelled)
        return;
    }
    QMainWindow::closeEvent(e);
}
