#include "app/mainframe.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvicons.h"
#include "app/kvids.h"
#include "app/msgwnd.h"
#include "app/printsetup.h"
#include "app/projectdlgs.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/run_files.h"
#include "folderkit/run_note.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

using namespace kvid;

CMainFrame *G_pMainFrame = nullptr;
std::string G_strPrevWorkPath;

// ------------------------------------------------------------ command tables
namespace {
// What every title of the frame ends with while the project is only looked at.
QString LookOnlyMark() {
    return KvOpenedWorkDirLookOnly() ? QString::fromUtf8(kKvLookOnlyTitleMark) : QString();
}

struct CalcRow {
    int id;
    const char *text;
};
// Calculation commands with the single-calculation window's menu texts.
const CalcRow kCalcCommands[] = {
    {ID_CALC_FORMULA_LOADS, "地下室公式"}, {ID_CALC_TABLE_LOADS, "地下室查表"},
    {ID_CALC_DOORFRAME_LOAD, "门框墙"},    {ID_CALC_ANTICOLLAPSE_LOAD, "防倒塌"},
    {ID_CALC_PARTITION_LOAD, "单元隔墙"},  {ID_CALC_EXPOSED_LOAD, "临空墙"},
    {ID_CALC_DAYLIGHT_LOAD, "采光窗"},     {ID_CALC_ROOF_SLAB, "顶板"},
    {ID_CALC_OUTER_WALL, "外墙"},          {ID_CALC_FLOOR_SLAB, "底板"},
    {ID_CALC_EXPOSED_WALL, "临空墙"},      {ID_CALC_PARTITION_WALL, "单元隔墙"},
    {ID_CALC_DOORFRAME_WALL, "门框墙"},    {ID_CALC_WINDOWWELL_WALL, "窗井墙"},
    {ID_CALC_CONT_BEAM, "连续梁"},         {ID_CALC_CROSS_BEAMS, "井字梁"},
    {ID_CALC_FLAT_SLAB, "无梁楼盖"},       {ID_CALC_RIGID_FRAME, "刚架"},
    {ID_CALC_BEAM_SECTION, "梁配筋"},      {ID_CALC_COLUMN_SECTION, "柱配筋"},
    {ID_REBAR_SELECTION, "选筋"},          {ID_CALC_LINING, "衬砌"},
    {ID_CALC_WAVE_ELIM, "消波"},           {ID_CALC_INNER_WALL, "内墙"},
    {ID_CALC_RECT_SHELL, "矩形球面扁壳"},  {ID_CALC_HEX_SHELL, "正六边形球面扁壳"},
    {ID_CALC_CIRC_SHELL, "圆形球面扁壳"},
};

// Texts of the other commands (menus and tool tips).
const CalcRow kOtherCommands[] = {
    {ID_OPEN_PROJECT, "打开工程"},
    {ID_SELECT_ITEMS, "选择计算项目"},
    {ID_PROJECT_MODE, "返回主界面"},
    {ID_REPORT_MODE, "生成编辑计算书"},
    {ID_SINGLE_MODE, "单项计算"},
    {ID_VARIANT_DJ, "单建式"},
    {ID_VARIANT_CC, "成层式"},
    {ID_VARIANT_KD, "坑地道"},
    {ID_SHOW_MSGWND, "显示计算信息窗口"},
    {ID_HELP_FINDER, "简要说明"},
    {ID_APP_ABOUT, "版本信息"},
    {ID_APP_EXIT, "退出"},
    {ID_BB_MAKE, "生成计算书"},
    {ID_BB_SHOW, "查看计算书"},
    {ID_BB_WORD, "用Word打开计算书"},
    {ID_SHOW_ZOOMOUT, "缩小"},
    {ID_SHOW_ZOOMIN, "放大"},
    {ID_SHOW_ALL, "全图"},
    {ID_SHOW_MOVE, "平移"},
    {ID_SHOW_RECT, "窗口放大"},
    {ID_SHOW_AGAIN, "重画"},
    {ID_SHOW_PRE, "前一屏"},
    {ID_ITEM_ADD, "增加项目"},
    {ID_ITEM_DELETE, "删除当前项目"},
    {ID_ITEM_COMPUTE, "当前项目计算"},
    {ID_ITEM_TO_CAD, "简图插入AutoCAD"},
    {ID_ITEM_TO_WORD, "计算书写入Word"},
    {ID_SET_TEXT_RATIO, "设置字符高度"},
    {ID_OPEN_DXF, "读入DXF文件"},
    {ID_SAVE_DXF, "显示简图存为DXF文件"},
    {ID_EDIT_COPY, "显示图形拷贝到剪贴板上"},
    {ID_CLEAR, "清除"},
    {ID_OPEN_REPORT, "读入RTF文件"},
    {ID_SAVE_REPORT, "保存RTF文件"},
    {ID_SAVE_REPORT_AS, "更名保存RTF文件"},
    {ID_SAVE_AS_TEXT, "保存文件为文本文件"},
    {ID_GOTO_LINE, "跳到指定行"},
    {ID_FILE_PRINT, "打印"},
    {ID_FILE_PRINT_PREVIEW, "打印预览"},
    {ID_FILE_PRINT_SETUP, "打印设置"},
    {ID_WINDOW_CASCADE, "层叠窗口"},
    {ID_WINDOW_TILE_VERT, "平铺窗口"},
    {ID_WINDOW_NEXT, "下一窗口"},
    {ID_WINDOW_PREV, "上一窗口"},
    {ID_VIEW_STATUS_BAR, "状态栏"},
};

std::map<int, KvCommandHandler> &Registry() {
    static std::map<int, KvCommandHandler> r;
    return r;
}

QString CommandText(int id) {
    for (const CalcRow &r : kCalcCommands)
        if (r.id == id)
            return QString::fromUtf8(r.text);
    for (const CalcRow &r : kOtherCommands)
        if (r.id == id)
            return QString::fromUtf8(r.text);
    return QString::number(id);
}

// Commands that still run once a project was closed because its directory
// moved: they open a project, end the program, or write nothing into one.
bool RunsWithoutProject(int id) {
    switch (id) {
    case ID_OPEN_PROJECT:
    case ID_APP_EXIT:
    case ID_VARIANT_DJ:
    case ID_VARIANT_CC:
    case ID_VARIANT_KD:
    case ID_SHOW_MSGWND:
    case ID_HELP_FINDER:
    case ID_APP_ABOUT:
    case ID_VIEW_STATUS_BAR:
    case ID_FILE_PRINT_SETUP:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_VERT:
    case ID_WINDOW_NEXT:
    case ID_WINDOW_PREV:
        return true;
    default:
        return false;
    }
}

} // namespace

void RegisterCalcCommand(int id, KvCommandHandler handler) {
    Registry()[id] = std::move(handler);
}
bool HasCalcCommand(int id) {
    return Registry().count(id) && Registry()[id];
}

bool IsCalcCommand(int id) {
    for (const CalcRow &r : kCalcCommands)
        if (r.id == id)
            return true;
    return false;
}

std::string CalcCommandText(int id) {
    for (const CalcRow &r : kCalcCommands)
        if (r.id == id)
            return r.text;
    return {};
}

KvDocumentHooks &DocumentHooks() {
    static KvDocumentHooks h;
    return h;
}

// ------------------------------------------------------------ frame
CMainFrame::CMainFrame(QWidget *parent) : QMainWindow(parent) {
    G_pMainFrame = this;
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(KvAppIcon());
    m_strFrameTitle = QString::fromUtf8(kAppTitle);
    setWindowTitle(m_strFrameTitle);

    m_pMdi = new QMdiArea(this);
    setCentralWidget(m_pMdi);
    connect(m_pMdi, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    m_handlers = {
        {ID_OPEN_PROJECT, [this] { OnOpenProject(); }},
        {ID_SELECT_ITEMS, [this] { OnSelectItems(); }},
        {ID_PROJECT_MODE, [this] { OnProjectMode(); }},
        {ID_REPORT_MODE, [this] { OnReportMode(); }},
        {ID_SINGLE_MODE, [this] { OnSingleMode(); }},
        {ID_VARIANT_DJ, [this] { OnVariantDJ(); }},
        {ID_VARIANT_CC, [this] { OnVariantCC(); }},
        {ID_VARIANT_KD, [this] { OnVariantKD(); }},
        {ID_SHOW_MSGWND, [this] { OnShowMessageWindow(); }},
        {ID_HELP_FINDER, [this] { OnHelp(); }},
        {ID_APP_ABOUT, [this] { OnAbout(); }},
        {ID_APP_EXIT, [this] { close(); }},
        {ID_WINDOW_CASCADE, [this] { CascadeWindows(); }},
        {ID_WINDOW_TILE_VERT, [this] { TileWindows(); }},
        {ID_WINDOW_NEXT, [this] { m_pMdi->activateNextSubWindow(); }},
        {ID_WINDOW_PREV, [this] { m_pMdi->activatePreviousSubWindow(); }},
        {ID_VIEW_STATUS_BAR,
         [this] {
             statusBar()->setHidden(!statusBar()->isHidden());
             UpdateBarChecks();
         }},
        {ID_FILE_PRINT_SETUP, [this] { KvPrintSetup(this); }},
    };

    m_pMsgWnd = new CKvMessageWnd(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pMsgWnd);
    m_pMsgWnd->hide();

    // A new frame starts in project mode with no current item.
    G_ShellState = KvShellState{};
    m_bProjectMode = 1;
    CreateBars();
    CreateMenus();
    // Window cycling works whatever menu is shown.
    Action(ID_WINDOW_NEXT)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    Action(ID_WINDOW_PREV)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    addAction(Action(ID_WINDOW_NEXT));
    addAction(Action(ID_WINDOW_PREV));
    ShowModeBars();
    UpdateCommandUI();
    // Another writer's list taken into the project: the item windows show it.
    G_GongCheng.m_onListTaken = [this] {
        for (QMdiSubWindow *w : m_pMdi->subWindowList())
            if (auto *f = qobject_cast<CSplitterFrame *>(w))
                if (auto *bar = qobject_cast<CItemBar *>(f->ItemBar()))
                    bar->FillItemCombos(0, 0);
    };
    // The project file is never written into a directory that only has the project's old path.
    G_GongCheng.m_onDirMoved = [this] { CheckWorkDir(); };
}

CMainFrame::~CMainFrame() {
    // ~QWidget hides the MDI children, which activates the next one: its handler
    // must not run on a frame that is half destroyed.
    // So must the handlers of the children's state and title changes.
    disconnect(m_pMdi, nullptr, this, nullptr);
    for (QMdiSubWindow *w : m_pMdi->subWindowList())
        disconnect(w, nullptr, this, nullptr);
    if (G_pMainFrame == this) {
        G_pMainFrame = nullptr;
        G_GongCheng.m_onListTaken = nullptr;
        G_GongCheng.m_onDirMoved = nullptr;
        KvForgetOpenedWorkDir();
    }
}

QAction *CMainFrame::Action(int id) {
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    const QString text = CommandText(id);
    auto *a = new QAction(text, this);
    a->setData(id);
    a->setToolTip(text);
    a->setStatusTip(text);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = a;
    return a;
}

QToolBar *CMainFrame::MakeBar(int resource, const QString &title,
                              const std::initializer_list<int> &ids) {
    auto *bar = new QToolBar(title, this);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(resource));
    bar->setIconSize(QSize(40, 26));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction *a = Action(id);
        if (a->icon().isNull())
            a->setIcon(KvCommandIcon(id, a->text()));
        bar->addAction(a);
    }
    return bar;
}

void CMainFrame::CreateBars() {
    m_wndToolBar = MakeBar(IDR_MAINFRAME, QStringLiteral("主工具栏"),
                           {ID_APP_EXIT, ID_SELECT_ITEMS, ID_REPORT_MODE, ID_SINGLE_MODE, 0,
                            ID_SHOW_ZOOMOUT, ID_SHOW_ZOOMIN, ID_SHOW_MOVE, ID_SHOW_ALL,
                            ID_SHOW_AGAIN, ID_SHOW_RECT, ID_SHOW_PRE});
    // The program variants: checked button = variant in force.
    m_wndToolBar->addSeparator();
    for (int id : {ID_VARIANT_DJ, ID_VARIANT_CC, ID_VARIANT_KD}) {
        QAction *a = Action(id);
        a->setCheckable(true);
        a->setIcon(KvCommandIcon(id, a->text()));
        m_wndToolBar->addAction(a);
    }
    m_wndReportBar = MakeBar(IDR_REPORTBAR, QStringLiteral("计算书"),
                             {ID_PROJECT_MODE, ID_BB_MAKE, ID_BB_SHOW, ID_BB_WORD});
    m_wndNeiLiBar = MakeBar(IDR_NEILIBAR, QStringLiteral("人防内力配筋计算"),
                            {ID_PROJECT_MODE,        ID_CALC_ROOF_SLAB,
                             ID_CALC_OUTER_WALL,     ID_CALC_FLOOR_SLAB,
                             ID_CALC_EXPOSED_WALL,   ID_CALC_PARTITION_WALL,
                             ID_CALC_DOORFRAME_WALL, ID_CALC_WINDOWWELL_WALL,
                             ID_CALC_CONT_BEAM,      ID_CALC_CROSS_BEAMS,
                             ID_CALC_FLAT_SLAB,      ID_CALC_RIGID_FRAME,
                             ID_CALC_RECT_SHELL,     ID_CALC_HEX_SHELL,
                             ID_CALC_CIRC_SHELL,     0,
                             ID_CALC_BEAM_SECTION,   0,
                             ID_CALC_COLUMN_SECTION, 0,
                             ID_REBAR_SELECTION});
    m_wndHeZaiBar = MakeBar(IDR_HEZAIBAR, QStringLiteral("人防荷载计算[GB50038-2005]"),
                            {ID_CALC_FORMULA_LOADS, ID_CALC_TABLE_LOADS, ID_CALC_DOORFRAME_LOAD,
                             ID_CALC_ANTICOLLAPSE_LOAD, ID_CALC_PARTITION_LOAD,
                             ID_CALC_EXPOSED_LOAD, ID_CALC_DAYLIGHT_LOAD});
    m_wndNeiLiBar->setWindowTitle(QStringLiteral("人防内力配筋计算"));
    m_wndHeZaiBar->setWindowTitle(QStringLiteral("人防荷载计算[GB50038-2005]"));
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndReportBar);
    addToolBar(Qt::TopToolBarArea, m_wndNeiLiBar);
    // The load bar is docked like the others: it can be moved and floated,
    // and never lies over the report.
    addToolBar(Qt::TopToolBarArea, m_wndHeZaiBar);

    // The menus' bar entries are checked while their bar is shown.
    Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
    for (QToolBar *bar : {m_wndToolBar, m_wndReportBar, m_wndNeiLiBar, m_wndHeZaiBar})
        connect(bar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateBarChecks);
    statusBar()->showMessage(QStringLiteral("就绪"));
    m_pane1 = new QLabel(this);
    m_pane1->setMinimumWidth(80);
    m_pane2 = new QLabel(this);
    m_pane2->setMinimumWidth(120);
    statusBar()->addPermanentWidget(m_pane1);
    statusBar()->addPermanentWidget(m_pane2);
}

void CMainFrame::UpdateBarChecks() {
    for (QToolBar *bar : {m_wndToolBar, m_wndReportBar, m_wndNeiLiBar, m_wndHeZaiBar})
        bar->toggleViewAction()->setChecked(!bar->isHidden());
    Action(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::SetPaneText(int pane, const QString &text) {
    if (pane == 0)
        statusBar()->showMessage(text);
    else if (pane == 1)
        m_pane1->setText(text);
    else if (pane == 2)
        m_pane2->setText(text);
}

QString CMainFrame::PaneText(int pane) const {
    if (pane == 1)
        return m_pane1->text();
    if (pane == 2)
        return m_pane2->text();
    return statusBar()->currentMessage();
}

void CMainFrame::CreateMenus() {
    auto menu = [this](const char *title, const std::initializer_list<int> &ids) {
        auto *m = new QMenu(QString::fromUtf8(title), this);
        for (int id : ids) {
            if (id == 0)
                m->addSeparator();
            else
                m->addAction(Action(id));
        }
        return m;
    };
    auto bars = [this](QMenu *m) {
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateBarChecks);
        m->addAction(m_wndToolBar->toggleViewAction());
        m->addAction(m_wndReportBar->toggleViewAction());
        m->addAction(m_wndNeiLiBar->toggleViewAction());
        m->addAction(m_wndHeZaiBar->toggleViewAction());
        m->addAction(Action(ID_VIEW_STATUS_BAR));
        return m;
    };
    QMenu *help = menu("帮助", {ID_APP_ABOUT, ID_HELP_FINDER});

    // No document open (136).
    m_menus[IDR_MAINFRAME] = {menu("文件(&F)", {ID_OPEN_PROJECT, 0, ID_APP_EXIT}),
                              bars(new QMenu(QStringLiteral("显示控制(&D)"), this)), help};
    // Item-type window (129).
    QMenu *win = menu("窗口(&W)",
                      {ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, ID_WINDOW_NEXT, ID_WINDOW_PREV, 0});
    bars(win)->addAction(Action(ID_SHOW_MSGWND));
    connect(win, &QMenu::aboutToShow, this, [this, win] { FillWindowList(win); });
    m_menus[IDR_ITEMWND] = {
        menu("控制(&C)",
             {ID_OPEN_PROJECT, ID_SELECT_ITEMS, ID_REPORT_MODE, ID_SINGLE_MODE, 0, ID_FILE_PRINT,
              ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, 0, ID_APP_EXIT}),
        menu("工程操作[&E]",
             {ID_ITEM_ADD, ID_ITEM_DELETE, ID_ITEM_COMPUTE, 0, ID_ITEM_TO_CAD, ID_ITEM_TO_WORD}),
        menu("图形查询", {ID_SHOW_ZOOMIN, ID_SHOW_ZOOMOUT, ID_SHOW_MOVE, ID_SHOW_ALL, ID_SHOW_AGAIN,
                          ID_SHOW_RECT, ID_SHOW_PRE, 0, ID_SET_TEXT_RATIO, ID_OPEN_DXF, ID_SAVE_DXF,
                          ID_EDIT_COPY, ID_CLEAR}),
        menu("文字编辑[&T]", {ID_OPEN_REPORT, ID_SAVE_REPORT, ID_SAVE_REPORT_AS, ID_SAVE_AS_TEXT,
                              ID_GOTO_LINE, ID_CLEAR}),
        win,
        help};
    // Single-calculation window (137): every calculation command but 33125..33127.
    m_menus[IDR_SINGLEWND] = {
        menu("返回(&R)", {ID_PROJECT_MODE}),
        menu("荷载计算", {ID_CALC_FORMULA_LOADS, ID_CALC_TABLE_LOADS, 0, ID_CALC_DOORFRAME_LOAD,
                          ID_CALC_ANTICOLLAPSE_LOAD, ID_CALC_PARTITION_LOAD, ID_CALC_EXPOSED_LOAD,
                          ID_CALC_DAYLIGHT_LOAD}),
        menu("内力配筋计算", {ID_CALC_ROOF_SLAB,
                              ID_CALC_FLOOR_SLAB,
                              ID_CALC_OUTER_WALL,
                              ID_CALC_EXPOSED_WALL,
                              ID_CALC_PARTITION_WALL,
                              ID_CALC_DOORFRAME_WALL,
                              ID_CALC_WINDOWWELL_WALL,
                              0,
                              ID_CALC_CONT_BEAM,
                              ID_CALC_CROSS_BEAMS,
                              ID_CALC_FLAT_SLAB,
                              ID_CALC_RIGID_FRAME,
                              0,
                              ID_CALC_RECT_SHELL,
                              ID_CALC_HEX_SHELL,
                              ID_CALC_CIRC_SHELL,
                              0,
                              ID_CALC_BEAM_SECTION,
                              ID_CALC_COLUMN_SECTION,
                              0,
                              ID_REBAR_SELECTION}),
        win, help};
    // Report window (138).
    m_menus[IDR_REPORTWND] = {menu("控制", {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                                            ID_FILE_PRINT_SETUP, 0, ID_PROJECT_MODE}),
                              menu("计算书", {ID_BB_MAKE, ID_BB_SHOW}),
                              menu("文字编辑", {ID_OPEN_REPORT, ID_SAVE_REPORT, ID_SAVE_REPORT_AS,
                                                ID_SAVE_AS_TEXT, ID_GOTO_LINE, ID_CLEAR}),
                              help};
    SetMenuKind(IDR_MAINFRAME);
}

void CMainFrame::SetMenuKind(int kind) {
    if (kind == m_nMenuKind)
        return;
    m_nMenuKind = kind;
    menuBar()->clear();
    for (QMenu *m : m_menus[kind])
        menuBar()->addMenu(m);
}

void CMainFrame::UpdateCommandUI() {
    for (int id : {ID_REPORT_MODE, ID_SINGLE_MODE, ID_SELECT_ITEMS})
        Action(id)->setEnabled(m_bProjectOpen != 0);
}

bool CMainFrame::IsCommandEnabled(int id) const {
    if (id == ID_REPORT_MODE || id == ID_SINGLE_MODE || id == ID_SELECT_ITEMS)
        return m_bProjectOpen != 0;
    return true;
}

bool CMainFrame::OnCommand(int id) {
    if (!IsCommandEnabled(id))
        return false;
    // Once per command, before its handler writes anything.
    if (!CheckWorkDir() && !RunsWithoutProject(id))
        return true;
    auto h = m_handlers.find(id);
    if (h != m_handlers.end()) {
        h->second();
        CloseIfLossTold();
        return true;
    }
    if (IsCalcCommand(id)) {
        auto it = Registry().find(id);
        if (it != Registry().end() && it->second)
            it->second(*this);
        else
            KvMessageBox("“" + CalcCommandText(id) + "”计算功能暂不可用。", std::string(),
                         MB_OK | MB_ICONINFORMATION);
        CloseIfLossTold();
        return true;
    }
    auto *child = qobject_cast<CKvChildFrame *>(m_pMdi->activeSubWindow());
    return child && child->OnViewCommand(id);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow *w) {
    auto *child = qobject_cast<CKvChildFrame *>(w);
    if (!child) {
        if (m_pMdi->subWindowList().isEmpty())
            SetMenuKind(IDR_MAINFRAME);
        return;
    }
    SetMenuKind(child->Kind());
    UpdateFrameTitle();
    if (ViewFactories().activated)
        ViewFactories().activated(child);
}

void CMainFrame::UpdateFrameTitle() {
    QMdiSubWindow *w = m_pMdi->activeSubWindow();
    if (!w)
        return; // the project title, or the last one, stands
    // A maximized window's title is shown in brackets (as the window system
    // does for it), never a second time beside it.
    const QString app = QString::fromUtf8(kAppTitle), doc = w->windowTitle();
    const QString want = (w->isMaximized() ? app + QStringLiteral(" - [") + doc + QLatin1Char(']')
                                           : app + QStringLiteral(" - ") + doc) +
                         LookOnlyMark();
    if (windowTitle() == want)
        return;
    m_bSettingTitle = true;
    setWindowTitle(want);
    m_bSettingTitle = false;
}

void CMainFrame::changeEvent(QEvent *e) {
    QMainWindow::changeEvent(e);
    // Qt titles the frame "<title> - [<document>]" when a window is
    // maximized, whatever the title held already.
    if (e->type() == QEvent::WindowTitleChange && !m_bSettingTitle && m_pMdi) {
        QMdiSubWindow *w = m_pMdi->activeSubWindow();
        if (w && w->isMaximized())
            UpdateFrameTitle();
    }
}

void CMainFrame::FillWindowList(QMenu *menu) {
    for (QAction *a : m_windowList) {
        menu->removeAction(a);
        delete a;
    }
    m_windowList.clear();
    const QList<QMdiSubWindow *> windows = m_pMdi->subWindowList();
    if (!windows.isEmpty())
        m_windowList.push_back(menu->addSeparator());
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        ++n;
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                    : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
        QAction *a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(w == m_pMdi->activeSubWindow());
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_pMdi->setActiveSubWindow(target);
        });
        m_windowList.push_back(a);
    }
}

void CMainFrame::TileWindows() {
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_pMdi->subWindowList())
        if (!w->isMinimized())
            windows << w;
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return;
    // Side by side up to three, then a grid as square as the count allows;
    // the windows of a short last row share its width.
    const int cols = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    const QRect area = m_pMdi->viewport()->rect();
    const int h = std::max(1, area.height() / rows);
    for (int i = 0; i < n; ++i) {
        const int row = i / cols;
        const int inRow = row == rows - 1 ? n - row * cols : cols;
        const int w = std::max(1, area.width() / inRow);
        QMdiSubWindow *win = windows[i];
        if (win->isMaximized())
            win->showNormal();
        QRect cell(area.left() + (i % cols) * w, area.top() + row * h, w, h);
        // A window that cannot be as small as its cell stays inside the area.
        cell.setSize(cell.size().expandedTo(win->minimumSize()).boundedTo(area.size()));
        if (cell.right() > area.right())
            cell.moveRight(area.right());
        if (cell.bottom() > area.bottom())
            cell.moveBottom(area.bottom());
        win->setGeometry(cell);
    }
}

void CMainFrame::SetCurrentItem(const std::string &displayName, const std::string &itemBase,
                                int newItem) {
    m_strItemName = displayName;
    m_strItemBase = itemBase;
    m_bNewItem = newItem;
}

void CMainFrame::SetMode(int mode) {
    m_nMode = mode;
    m_bProjectMode = mode == 0 ? 1 : 0;
    ShowModeBars();
    if (DocumentHooks().saveAllModified)
        DocumentHooks().saveAllModified();
    CloseAllDocuments();
}

void CMainFrame::ShowModeBars() {
    m_wndToolBar->setVisible(m_nMode == 0);
    m_wndReportBar->setVisible(m_nMode == 1);
    m_wndNeiLiBar->setVisible(m_nMode == 2);
    m_wndHeZaiBar->setVisible(m_nMode == 0 || m_nMode == 2);
    UpdateBarChecks();
}

void CMainFrame::KeepWorkPath() {
    if (!WriteCurWorkPath(G_nVariant, G_strWorkPath))
        KvMessageBox(std::string("工作路径不能写入“") + VariantIniFile(G_nVariant) + "”。",
                     std::string(), MB_OK | MB_ICONWARNING);
}

int CMainFrame::SaveProject() {
    // A project only looked at is never written: what could not be written was told when it was
    // changed, never again at each switch and at 退出.
    if (!m_bProjectOpen || KvOpenedWorkDirLookOnly())
        return 1;
    return G_GongCheng.WritePrj();
}

void CMainFrame::CloseIfLossTold() {
    // The command's run or save was stopped by the lock's loss and said so: the project closes now.
    if (m_bProjectOpen && KvLockLossTold())
        CheckWorkDir();
}

bool CMainFrame::CheckWorkDir() {
    if (m_bWorkDirMoved || m_bClosingMoved)
        return false;
    if (!m_bProjectOpen || KvWorkPathNamesOpenedDir())
        return true;
    CloseMovedProject();
    return false;
}

void CMainFrame::CloseMovedProject() {
    if (m_bClosingMoved)
        return;
    m_bClosingMoved = true;
    // A lock's loss a run or a save told already closes without a box of its own.
    const bool told = KvLockLossTold();
    const std::string now = KvOpenedWorkDirNow();
    const std::string text =
        KvWorkDirMovedText() +
        (!KvWorkDirLockHolds() ? "为免两个窗口互相覆盖，本窗口没有写入任何文件，工程已关闭。"
         : now.empty() ? "为免写错地方，本窗口没有在这个路径写入任何文件，工程已关闭。"
                         "请重新选择工作目录。"
                       : "为免写错地方，本窗口没有在这两处写入任何文件，工程已关闭。"
                         "请重新打开工程，工作路径中已填好它现在的位置。");
    // Closed as it stands: nothing is saved, and windows closed now from inside
    // one of their own handlers are deleted only once it has returned.
    m_bWorkDirMoved = true;
    m_bProjectOpen = 0;
    G_GongCheng.m_bAutoWrite = 0;
    G_GongCheng.Clear();
    SetCurrentItem(std::string(), std::string(), 0);
    G_ShellState.newItemFiles.clear();
    if (CDlgSelChaXun *selector = SelChaXunDlg())
        selector->hide();
    for (QMdiSubWindow *w : m_pMdi->subWindowList()) {
        if (auto *child = qobject_cast<CKvChildFrame *>(w))
            child->ForceClose();
        else
            w->close();
    }
    m_nMode = 0;
    m_bProjectMode = 1;
    ShowModeBars();
    SetMenuKind(IDR_MAINFRAME);
    KvReleaseWorkDirLock();
    KvForgetOpenedWorkDir();
    if (!now.empty())
        G_strWorkPath = now; // what the path dialog offers next
    m_strFrameTitle = QString::fromUtf8(kAppTitle);
    setWindowTitle(m_strFrameTitle);
    UpdateCommandUI();
    if (!told)
        KvMessageBox(text, std::string(), MB_OK | MB_ICONWARNING);
    m_bClosingMoved = false;
}

bool KvProjectDirHolds() {
    return G_pMainFrame ? G_pMainFrame->CheckWorkDir() : KvWorkPathNamesOpenedDir();
}

void CMainFrame::CloseAllDocuments() {
    for (QMdiSubWindow *w : m_pMdi->subWindowList()) {
        if (auto *child = qobject_cast<CKvChildFrame *>(w))
            child->ForceClose();
        else
            w->close();
    }
    // Deleted on close: let the deletions happen before new windows come.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMenuKind(IDR_MAINFRAME);
}

void CMainFrame::CascadeWindows() {
    // Each window three quarters of the client area, one title bar further down.
    const QSize area = m_pMdi->viewport()->size();
    const QSize size(std::max(area.width() * 3 / 4, 400), std::max(area.height() * 3 / 4, 300));
    int i = 0;
    for (QMdiSubWindow *w : m_pMdi->subWindowList()) {
        if (w->isMinimized() || w->isMaximized())
            w->showNormal();
        w->setGeometry(QRect(QPoint(i * 24, i * 24), size));
        w->raise();
        ++i;
    }
}

void CMainFrame::AddChild(CKvChildFrame *child, const QString &title) {
    child->setWindowTitle(title);
    m_pMdi->addSubWindow(child);
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { UpdateFrameTitle(); });
    connect(child, &QWidget::windowTitleChanged, this, [this] { UpdateFrameTitle(); });
    // A document window starts at three quarters of the client area.
    const QSize area = m_pMdi->viewport()->size();
    child->resize(std::max(area.width() * 3 / 4, 400), std::max(area.height() * 3 / 4, 300));
    if (ViewFactories().created)
        ViewFactories().created(child);
    child->show();
}

// ------------------------------------------------------------ modes
void CMainFrame::OnProjectMode() {
    SetMode(0);
    for (int t = 0; t < G_nXiangMuType; ++t)
        if (G_GongCheng.m_nSelected[t])
            AddChild(new CSplitterFrame(t),
                     QString::fromStdString(G_XiangMuType[t].name + VariantSuffix(G_nVariant)));
    CascadeWindows();
}

void CMainFrame::OnReportMode() {
    SetMode(1);
    AddChild(new CBbFrame, QStringLiteral("计算书"));
    TileWindows();
}

void CMainFrame::OnSingleMode() {
    SetMode(2);
    AddChild(new CSplitterFrame1, QStringLiteral("KV"));
    TileWindows();
}

// ------------------------------------------------------------ project
void CMainFrame::OnOpenProject() {
    if (!G_bFirstOpen && !G_bSwitchVariant) {
        if (DocumentHooks().saveAllModified)
            DocumentHooks().saveAllModified();
        SaveProject();
    }
    G_bFirstOpen = 0;
    // A variant switch has already kept the directory to go back to.
    if (!G_bSwitchVariant)
        G_strPrevWorkPath = G_strWorkPath;
    // The books print these values: a command that opens nothing leaves an
    // open project's, not those the dialog showed of another directory.
    CGongChengXinXi before;
    before.Assign(&G_GongChengXinXi);
    if (!G_strWorkPath.empty())
        LoadProjectInfo(G_strWorkPath, G_GongChengXinXi);

    CGongChengXinXi shown; // what the dialog showed of the chosen directory
    std::string dir;
    int chosen = 0; // 1 open, 0 ask again, -1 nothing opens
    // The folder is listed once for the opening: the put-back of copies, the
    // lock's sweep and the run notes' pass all read the listing this keeps,
    // made once the lock is held, which follows every name made or removed
    // there meanwhile.
    std::optional<KvFolderNamesScope> listedOnce;
    while (chosen == 0) {
        const std::string offered = KvDirPath(G_strWorkPath);
        if (AskWorkPath(this, &G_GongChengXinXi, &shown) == 0) {
            chosen = -1;
            break;
        }
        dir = KvDirPath(G_GongChengXinXi.m_strPath);
        listedOnce.emplace();
        chosen = TakeWorkDir(dir, offered);
        if (chosen != 1)
            listedOnce.reset();
        if (chosen == 0)
            G_strWorkPath = dir; // offered again
    }
    if (chosen < 0) {
        // Only a cancelled variant switch has a variant to give back.
        if (G_bSwitchVariant) {
            RestoreVariant();
            G_nVariant = G_nPrevVariant;
        }
        G_strWorkPath = G_strPrevWorkPath;
        if (m_bProjectOpen)
            G_GongChengXinXi.Assign(&before);
        return;
    }
    G_strWorkPath = dir;
    G_GongChengXinXi.m_strPath = dir;
    // The directory this project writes into, whatever its path names later:
    // the one its lock holds, noted when the lock was taken.
    const std::string locked = KvLockedWorkDir();
    if (locked != dir)
        KvNoteOpenedWorkDir(dir);
    // Opened without its lock (its folder may not be written): for looking only, whatever
    // its names lead to.
    const bool lookOnly = locked.empty();
    if (lookOnly)
        KvMarkOpenedWorkDirLookOnly();
    m_bWorkDirMoved = false;
    // Written only when it is missing, lacks lines or was changed; never in a project only
    // looked at, which opens without a box.
    const std::string notWritten =
        lookOnly ? std::string() : SaveProjectInfo(G_strWorkPath, G_GongChengXinXi, shown);
    if (!notWritten.empty())
        KvMessageBox(notWritten, std::string(), MB_OK | MB_ICONWARNING);
    m_strFrameTitle = QString::fromStdString("Vorn人防(" + G_strWorkPath + ")") + LookOnlyMark();
    setWindowTitle(m_strFrameTitle);
    G_GongCheng.m_bAutoWrite = 0;
    G_GongCheng.m_strName = G_GongChengXinXi.m_strName;
    G_GongCheng.m_strNumber = G_GongChengXinXi.m_strNumber;
    G_GongCheng.m_strDate = G_GongChengXinXi.m_strDate;
    G_GongCheng.ReadPrj();
    G_GongCheng.m_bAutoWrite = 1;
    m_bProjectOpen = 1;
    // Runs of a KV killed here half-way: their items' books and drawings go
    // (never in a project open for looking only, which holds no lock).
    if (!lookOnly)
        KvTellUnfinishedRuns(G_strWorkPath);
    // Once per opening: a lock whose watch cannot be set (tried again at each command), and a
    // lock on a share, looked at each second, with what that cannot see.
    for (const std::string &once : {KvWorkDirLockUnwatchedText(), KvWorkDirLockLookedText()})
        if (!once.empty())
            KvMessageBox(once, std::string(), MB_OK | MB_ICONWARNING);
    listedOnce.reset();
    KeepWorkPath(); // a crash from here on loses no path
    UpdateCommandUI();
    OnSelectItems();
}

int CMainFrame::TakeWorkDir(const std::string &dir, const std::string &offered) {
    std::error_code ec;
    if (!dir.empty() && dir == offered && !std::filesystem::is_directory(dir, ec)) {
        // A remembered directory that is gone (moved, renamed, a drive not
        // connected, or a path the settings file could not keep): never made
        // anew without a word.
        if (KvMessageBox("工作目录“" + dir +
                             "”不存在（可能已被移走、改名，或所在的磁盘没有连接）。\n"
                             "是否新建这个空目录，在其中打开一个新工程？\n"
                             "选“否”可以另选工作目录。",
                         std::string(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return 0;
    }
    if (dir.empty() || !MakeDirectory(dir.c_str())) {
        KvMessageBox("工作目录“" + dir + "”不能建立，工程没有打开。", std::string(),
                     MB_OK | MB_ICONERROR);
        return -1;
    }
    return KvLockWorkDir(dir) ? 1 : 0;
}

void CMainFrame::OnSelectItems() {
    if (!m_bProjectOpen)
        return;
    CDlgNeiRong &dlg = DlgNeiRong();
    for (int i = 0; i < CGongCheng::kTypes; ++i)
        dlg.m_nFlags[i] = G_GongCheng.m_nSelected[i];
    if (KvDoModal(&dlg) != IDOK)
        return;
    for (int i = 0; i < G_nXiangMuType; ++i)
        G_GongCheng.m_nSelected[i] = dlg.m_nFlags[i];
    SaveProject();
    OnProjectMode();
}

// ------------------------------------------------------------ variants
void CMainFrame::SwitchVariant(int v) {
    const int ids[] = {ID_VARIANT_DJ, ID_VARIANT_CC, ID_VARIANT_KD};
    if (v < 1 || v > 3)
        return;
    if (v == G_nVariant) {
        Action(ids[v - 1])->setChecked(true);
        return;
    }
    for (int i = 0; i < 3; ++i)
        Action(ids[i])->setChecked(i == v - 1);
    G_bSwitchVariant = 1;
    if (DocumentHooks().saveAllModified)
        DocumentHooks().saveAllModified();
    SaveProject(); // under the old table's names
    if (m_bProjectOpen)
        KeepWorkPath();
    SetXiangMuTypes(v);
    G_nPrevVariant = G_nVariant;
    G_strPrevWorkPath = G_strWorkPath;
    G_nVariant = v;
    G_strWorkPath = ReadCurWorkPath(v);
    OnOpenProject();
    G_bSwitchVariant = 0;
}

void CMainFrame::RestoreVariant() {
    const int ids[] = {ID_VARIANT_DJ, ID_VARIANT_CC, ID_VARIANT_KD};
    for (int id : ids)
        Action(id)->setChecked(false);
    if (G_nPrevVariant >= 1 && G_nPrevVariant <= 3)
        Action(ids[G_nPrevVariant - 1])->setChecked(true);
    SetXiangMuTypes(G_nPrevVariant);
}

// ------------------------------------------------------------ other commands
void CMainFrame::OnShowMessageWindow() {
    tell_error(0, " \n");
}

void CMainFrame::OnHelp() {
    const std::string path = KvResolvePath(G_strExePath + "kavrell.chm");
    if (!if_file_exist(path.c_str())) {
        KvMessageBox("帮助文件“" + path + "”不存在。", std::string(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!KvShellOpen(path))
        KvMessageBox("帮助文件“" + path + "”不能打开。", std::string(), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnAbout() {
    std::string text = std::string(kAppTitle) + "  版本 " + kVersion +
                       "\n人防地下室结构计算\n\n遵循的设计规范:\n" +
                       "  《人民防空地下室设计规范》(GB50038-2005)\n";
    std::vector<int> codes;
    GF_GetGuiFanList(codes);
    for (int code : codes)
        text += std::string("  ") + GF_GetGuiFanName(code) + (code == G_guifan ? "  (当前)" : "") +
                "\n";
    KvMessageBox(text, "版本信息", MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::closeEvent(QCloseEvent *e) {
    if (m_bProjectOpen && CheckWorkDir()) {
        if (DocumentHooks().saveAllModified)
            DocumentHooks().saveAllModified();
        KeepWorkPath();
        SaveProject();
    }
    CloseAllDocuments();
    KvReleaseWorkDirLock();
    QMainWindow::closeEvent(e);
}
