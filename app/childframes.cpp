/*
 * Builds the MDI child windows and routes their commands and close requests. Each constructor
 * makes its bar, then calls BuildSplitter or BuildReportOnly, which take the panes from the
 * installed factories or put placeholders in their places. The pane and bar factories are read
 * while a window is built, so they must be installed before that; the command hook is looked up
 * again at each command. A button click reaches OnViewCommand, which tries the hook and then the
 * report view. Closing goes through closeEvent, where CanClose can refuse unless ForceClose has
 * set its flag.
 */
#include "app/childframes.h"

#include "app/bbview_kv.h"
#include "app/kvicons.h"
#include "app/kvids.h"
#include "app/mainframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
struct BarButton {
    int id; // 0: a separator
    const char *text;
};

// A window's own tool bar: each button runs its command on the window's views.
QToolBar *MakeWindowBar(CKvChildFrame *frame, const char *name,
                        std::initializer_list<BarButton> buttons) {
    auto *bar = new QToolBar(nullptr);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(40, 26));
    for (const BarButton &b : buttons) {
        if (!b.id) {
            bar->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(b.text);
        QAction *a = bar->addAction(KvCommandIcon(b.id, text), text);
        a->setData(b.id);
        a->setToolTip(text);
        a->setStatusTip(text);
        const int id = b.id;
        // The frame is the context object, so the connection ends when the frame is destroyed. The
        // id is captured by value because b refers to an element of the caller's temporary list,
        // gone long before a click.
        QObject::connect(a, &QAction::triggered, frame, [frame, id] {
            if (KvProjectDirHolds())
                frame->OnViewCommand(id);
        });
    }
    return bar;
}
} // namespace

KvViewFactories &ViewFactories() {
    // Made at the first call, so a module can install its factories without depending on the order
    // of static initialisation; the reference lets its assignments reach every caller.
    static KvViewFactories f;
    return f;
}

QWidget *MakeViewPlaceholder(const char *name, QWidget *parent) {
    auto *w = new QFrame(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFrameShape(QFrame::StyledPanel);
    w->setAutoFillBackground(true);
    w->setMinimumSize(40, 30);
    return w;
}

CKvChildFrame::CKvChildFrame(int kind, QWidget *parent) : QMdiSubWindow(parent), m_nKind(kind) {
    // An accepted close deletes the window and the views in it, so pointers to them must not be
    // kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(KvWindowIcon(kind));
    // Smaller than its bars and panes want: arranged windows share the
    // client area, and what does not fit is cut off rather than pushed out.
    setMinimumSize(kMinWidth, kMinHeight);
}

void CKvChildFrame::ForceClose() {
    // Set before close(), which calls closeEvent before it returns.
    m_bForceClose = true;
    close();
}

bool CKvChildFrame::OnViewCommand(int id) {
    // The hook goes first so that the drawing pane can claim a command both panes know. For a
    // placeholder or a null pane the cast below gives null, and the command is returned as not
    // handled.
    if (ViewFactories().command && ViewFactories().command(this, id))
        return true;
    auto *report = qobject_cast<CBbView_KV *>(m_pReport);
    return report && report->OnCommand(id);
}

void CKvChildFrame::closeEvent(QCloseEvent *e) {
    // Before anything is saved at closing: a project whose directory moved is
    // closed instead, every window with it (this one too: forced then).
    if (!m_bForceClose)
        KvProjectDirHolds();
    // The flag is read again because the call above may have forced this window too. A forced
    // close skips CanClose, which is how a CBbFrame, whose CanClose is false, gets closed.
    if (!m_bForceClose && !CanClose()) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
}

QVBoxLayout *CKvChildFrame::BuildBody(QWidget *top) {
    auto *body = new QWidget(this);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Adding the bar to the layout gives it a parent, so callers may make it without one.
    if (top)
        lay->addWidget(top);
    setWidget(body);
    return lay;
}

void CKvChildFrame::BuildSplitter(QWidget *top) {
    QVBoxLayout *lay = BuildBody(top);
    QWidget *body = lay->parentWidget();
    m_pSplitter = new QSplitter(Qt::Horizontal, body);
    const KvViewFactories &f = ViewFactories();
    // A factory that returns null is treated like a missing one, so neither pane is null once this
    // method ends.
    m_pDrawing = f.drawingView ? f.drawingView(m_pSplitter) : nullptr;
    if (!m_pDrawing)
        m_pDrawing = MakeViewPlaceholder("DrawingPlace", m_pSplitter);
    m_pReport = f.reportView ? f.reportView(m_pSplitter) : nullptr;
    if (!m_pReport)
        m_pReport = MakeViewPlaceholder("ReportPlace", m_pSplitter);
    m_pSplitter->addWidget(m_pDrawing);
    m_pSplitter->addWidget(m_pReport);
    m_pSplitter->setSizes({380, 380}); // the drawing pane starts 380 wide
    lay->addWidget(m_pSplitter, 1);
    // With the focus here, a command the panes share, such as copy, goes to the report until the
    // user clicks the drawing.
    m_pReport->setFocus();
}

void CKvChildFrame::BuildReportOnly(QWidget *top) {
    QVBoxLayout *lay = BuildBody(top);
    QWidget *body = lay->parentWidget();
    const KvViewFactories &f = ViewFactories();
    m_pReport = f.reportView ? f.reportView(body) : nullptr;
    if (!m_pReport)
        m_pReport = MakeViewPlaceholder("ReportPlace", body);
    lay->addWidget(m_pReport, 1);
}

CSplitterFrame::CSplitterFrame(int typeIndex, QWidget *parent)
    : CKvChildFrame(kvid::IDR_ITEMWND, parent), m_nType(typeIndex) {
    const KvViewFactories &f = ViewFactories();
    // The base and m_nType are already set, so the factory may call TypeIndex(); the panes are not
    // built yet and DrawingView() and ReportView() still return null.
    m_pBar = f.itemBar ? f.itemBar(this) : nullptr;
    if (!m_pBar)
        m_pBar = MakeViewPlaceholder("ItemBarPlace", nullptr);
    BuildSplitter(m_pBar);
}

CSplitterFrame1::CSplitterFrame1(QWidget *parent) : CKvChildFrame(kvid::IDR_SINGLEWND, parent) {
    m_pBar = MakeWindowBar(this, "SingleBar152",
                           {{kvid::ID_SHOW_ZOOMIN, "放大"},
                            {kvid::ID_SHOW_ZOOMOUT, "缩小"},
                            {kvid::ID_SHOW_MOVE, "平移"},
                            {kvid::ID_SHOW_ALL, "全图"},
                            {kvid::ID_SHOW_AGAIN, "重画"},
                            {kvid::ID_SHOW_RECT, "窗口放大"},
                            {kvid::ID_SHOW_PRE, "前一屏"},
                            {0, nullptr},
                            {0, nullptr},
                            {kvid::ID_EDIT_COPY, "复制"},
                            {kvid::ID_EDIT_PASTE, "粘贴"}});
    BuildSplitter(m_pBar);
    setWindowTitle(QStringLiteral("KV"));
}

bool CSplitterFrame1::CanClose() const {
    QMdiArea *area = mdiArea();
    // The list includes this window: with two open it may close, as the last one it stays. Outside
    // an MDI area the answer is also no.
    return area && area->subWindowList().size() > 1;
}

CBbFrame::CBbFrame(QWidget *parent) : CKvChildFrame(kvid::IDR_REPORTWND, parent) {
    m_pBar = MakeWindowBar(this, "ReportBar153",
                           {{kvid::ID_EDIT_CUT, "剪切"},
                            {kvid::ID_EDIT_COPY, "复制"},
                            {kvid::ID_EDIT_PASTE, "粘贴"},
                            {0, nullptr},
                            {0, nullptr},
                            {kvid::ID_FORMAT_FONT, "字体"},
                            {kvid::ID_OPEN_REPORT, "读入RTF文件"},
                            {kvid::ID_SAVE_REPORT, "保存RTF文件"}});
    // No drawing pane is made, so DrawingView() stays null and the drawing view's command hook
    // passes this window's commands on.
    BuildReportOnly(m_pBar);
}
