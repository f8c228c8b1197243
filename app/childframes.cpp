#include "app/childframes.h"

#include "app/kvicons.h"
#include "app/kvids.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

KvViewFactories &ViewFactories() {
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(KvWindowIcon(kind));
    // Smaller than its bars and panes want: arranged windows share the
    // client area, and what does not fit is cut off rather than pushed out.
    setMinimumSize(kMinWidth, kMinHeight);
}

void CKvChildFrame::ForceClose() {
    m_bForceClose = true;
    close();
}

void CKvChildFrame::closeEvent(QCloseEvent *e) {
    if (!m_bForceClose && !CanClose()) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
}

void CKvChildFrame::BuildSplitter(QWidget *top) {
    auto *body = new QWidget(this);
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (top)
        lay->addWidget(top);
    m_pSplitter = new QSplitter(Qt::Horizontal, body);
    const KvViewFactories &f = ViewFactories();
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
    setWidget(body);
    m_pReport->setFocus();
}

void CKvChildFrame::BuildReportOnly() {
    const KvViewFactories &f = ViewFactories();
    m_pReport = f.reportView ? f.reportView(this) : nullptr;
    if (!m_pReport)
        m_pReport = MakeViewPlaceholder("ReportPlace", this);
    setWidget(m_pReport);
}

CSplitterFrame::CSplitterFrame(int typeIndex, QWidget *parent)
    : CKvChildFrame(kvid::IDR_ITEMWND, parent), m_nType(typeIndex) {
    const KvViewFactories &f = ViewFactories();
    m_pBar = f.itemBar ? f.itemBar(this) : nullptr;
    if (!m_pBar)
        m_pBar = MakeViewPlaceholder("ItemBarPlace", nullptr);
    BuildSplitter(m_pBar);
}

CSplitterFrame1::CSplitterFrame1(QWidget *parent) : CKvChildFrame(kvid::IDR_SINGLEWND, parent) {
    m_pBar = new QToolBar(nullptr);
    m_pBar->setObjectName(QStringLiteral("SingleBar152"));
    struct B {
        int id;
        const char *text;
    } const buttons[] = {
        {kvid::ID_SHOW_ZOOMIN, "放大"},
        {kvid::ID_SHOW_ZOOMOUT, "缩小"},
        {kvid::ID_SHOW_MOVE, "平移"},
        {kvid::ID_SHOW_ALL, "全图"},
        {kvid::ID_SHOW_AGAIN, "重画"},
        {kvid::ID_SHOW_RECT, "窗口放大"},
        {kvid::ID_SHOW_PRE, "前一屏"},
        {0, nullptr},
        {0, nullptr},
        {kvid::ID_EDIT_COPY, "复制"},
        {kvid::ID_EDIT_PASTE, "粘贴"},
    };
    for (const B &b : buttons) {
        if (!b.id) {
            m_pBar->addSeparator();
            continue;
        }
        QAction *a = m_pBar->addAction(QString::fromUtf8(b.text));
        a->setData(b.id);
        a->setToolTip(QString::fromUtf8(b.text));
        const int id = b.id;
        connect(a, &QAction::triggered, this, [this, id] {
            if (ViewFactories().command)
                ViewFactories().command(this, id);
        });
    }
    BuildSplitter(m_pBar);
    setWindowTitle(QStringLiteral("KV"));
}

bool CSplitterFrame1::CanClose() const {
    QMdiArea *area = mdiArea();
    return area && area->subWindowList().size() > 1;
}

CBbFrame::CBbFrame(QWidget *parent) : CKvChildFrame(kvid::IDR_REPORTWND, parent) { BuildReportOnly(); }
