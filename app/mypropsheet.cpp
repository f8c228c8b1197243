/*
 * Runs a modal sheet of tabbed pages that belong to the caller and are only borrowed while the
 * sheet exists. Pages must be added before InitSheet, which runs once, sizes the sheet and moves
 * them into the tab area. One tab at a time can be hidden, and from then on tab and page numbers
 * differ, so lookups go through PageOfTab. Requests from a page climb the parent chain to
 * HandleMessage, while the confirm button posts an event down to the visible page.
 */
#include "app/mypropsheet.h"

#include "services/itemdata.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {
KvAskSaveHook g_askSave = nullptr;
}

// Returns the replaced hook so that a caller can put it back; null brings AskSaveChanges back.
KvAskSaveHook SetSheetAskSaveHook(KvAskSaveHook hook) {
    KvAskSaveHook old = g_askSave;
    g_askSave = hook;
    return old;
}

int KvSheetAskSaveChanges(CJsBaseData *record) {
    return g_askSave ? g_askSave(record) : AskSaveChanges(record);
}

QEvent::Type KvSheetEvent::EventType() {
    // Registered on first use and kept, so sender and receiver compare the same number.
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

bool CMyPropPage::event(QEvent *e) {
    if (e->type() == KvSheetEvent::EventType()) {
        if (static_cast<KvSheetEvent *>(e)->msg == WM_KV_RECOMPUTE)
            OnRecompute();
        // Events of this type end here even when msg is another one.
        return true;
    }
    return QDialog::event(e);
}

int SendSheetMessage(QWidget *page, unsigned msg, std::intptr_t wParam) {
    // The search begins at the parent and stops at the nearest sheet. A null page or one outside a
    // sheet gives 0, like an unhandled message.
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<CMyPropSheet *>(w))
            return sheet->HandleMessage(msg, wParam);
    return 0;
}

namespace {
// Margins of the sheet around the largest page (pixels).
constexpr int kMinPageW = 100, kMinPageH = 80;
constexpr int kTabX = 7, kTabY = 7;    // tab control's top-left in the sheet
constexpr int kPageX = 2, kPageY = 30; // page's top-left in the tab control
} // namespace

CMyPropSheet::CMyPropSheet(QWidget *parent, CJsBaseData *record)
    : CKvDialog(parent), m_pRecord(record), m_pLoss(new KvItemDialogLoss(this)) {
    setModal(true);
    m_tabArea = new QWidget(this);
    m_tabArea->setObjectName(QStringLiteral("tab911"));
    m_tab = new QTabBar(m_tabArea);
    m_tab->setExpanding(false);
    m_tab->setDrawBase(true);
    m_ok = new QPushButton(QStringLiteral("确   认"), this);
    m_cancel = new QPushButton(QStringLiteral("返  回"), this);
    // Without this, QDialog could let Enter in a page's field press one of the buttons.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &CMyPropSheet::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CMyPropSheet::OnCancel);
    m_pages.assign(kMaxPages, nullptr);
    m_titles.assign(kMaxPages, QString());
}

CMyPropSheet::~CMyPropSheet() {
    // The pages belong to the caller: hand them back before the tab area goes.
    for (int i = 0; i < m_nPages; ++i)
        if (m_pages[i] && m_pages[i]->parentWidget() == m_tabArea) {
            m_pages[i]->hide();
            m_pages[i]->setParent(nullptr);
        }
}

bool CMyPropSheet::AddPage(QWidget *page, const char *title) {
    if (!page || m_nPages >= kMaxPages)
        return false;
    const QString t = QString::fromUtf8(title ? title : "");
    m_titles[m_nPages] = t;
    m_pages[m_nPages] = page;
    ++m_nPages;
    m_strLabels.append(t);
    m_strAltLabels.append(t);
    return true;
}

void CMyPropSheet::InitSheet() {
    if (m_bInit)
        return;
    m_bInit = true;
    setWindowTitle(QString::fromStdString(m_strTitle));
    // Must come before AttachPage, which takes the page size from the tab area and, by setting it,
    // marks the page as resized, so PageSize would no longer ask for its natural size.
    LayOut();
    {
        const QSignalBlocker block(m_tab);
        for (int i = 0; i < m_nPages; ++i)
            AttachPage(i);
    }
    connect(m_tab, &QTabBar::currentChanged, this, &CMyPropSheet::OnSelChange);
    if (m_nPages > 0) {
        m_tab->setCurrentIndex(0);
        // The first tab added is already current, so setCurrentIndex(0) emits nothing and the page
        // has to be shown by hand.
        OnSelChange(0);
    }
}

void CMyPropSheet::AttachPage(int i) {
    QWidget *p = m_pages[i];
    if (!p)
        return;
    p->setParent(m_tabArea, Qt::Widget);
    m_tab->addTab(m_titles[i]);
    p->setGeometry(kPageX, kPageY, m_tabArea->width() - 4, m_tabArea->height() - 34);
    p->hide();
}

static QSize PageSize(const QWidget *p) {
    // A page sized by its maker keeps that size; otherwise its natural size.
    return p->testAttribute(Qt::WA_Resized) ? p->size() : p->sizeHint();
}

// Sizes everything from the largest page. For 300 by 200 the sheet is 334 by 308, the tab area
// ends at y 241 and the buttons start at y 244.
void CMyPropSheet::LayOut() {
    int b = kMinPageW, a = kMinPageH;
    for (int i = 0; i < m_nPages; ++i) {
        if (!m_pages[i])
            continue;
        const QSize s = PageSize(m_pages[i]);
        b = std::max(b, s.width());
        a = std::max(a, s.height());
    }
    setFixedSize(b + 34, a + 108);
    m_ok->move(b - 206, a + 44);
    m_cancel->move(b - 86, a + 44);
    m_ok->raise();
    m_cancel->raise();
    m_tabArea->setGeometry(kTabX, kTabY, b + 6, a + 34);
    m_tab->setGeometry(0, 0, b + 6, kPageY - 2);
    m_tabArea->raise();
    // Pages follow the tab control's client area.
    for (int i = 0; i < m_nPages; ++i)
        if (m_pages[i] && m_pages[i]->parentWidget() == m_tabArea)
            m_pages[i]->setGeometry(kPageX, kPageY, b + 2, a);
}

// Turns a tab number into a page number, or -1 if there is none. With four pages and page 1
// hidden, tabs 0, 1, 2 give pages 0, 2, 3, and tab 3 gives -1.
int CMyPropSheet::PageOfTab(int k) const {
    if (k < 0)
        return -1;
    const int p = (m_bHidden && k >= m_nHidden) ? k + 1 : k;
    return p < m_nPages ? p : -1;
}

void CMyPropSheet::HideAllPages() {
    for (int i = 0; i < m_nPages; ++i)
        if (m_pages[i])
            m_pages[i]->hide();
}

void CMyPropSheet::OnSelChange(int index) {
    HideAllPages();
    const int p = PageOfTab(index);
    if (p >= 0 && m_pages[p])
        m_pages[p]->show();
}

void CMyPropSheet::OnOK() {
    const int p = PageOfTab(m_tab->currentIndex());
    // Posted, so the page recomputes after the click handler has returned. The sheet stays open.
    if (p >= 0 && m_pages[p])
        QCoreApplication::postEvent(m_pages[p], new KvSheetEvent(WM_KV_RECOMPUTE, 0));
}

void CMyPropSheet::OnInitDialog() {
    InitSheet();
    if (!m_pRecord)
        return;
    KvItemDialogLoss::Item item = KvRecordLossItem([this] { return m_pRecord; }, ItemDataPath);
    // Looks m_clearResults up when called, so it may be set after the sheet has opened.
    item.clearResults = [this] {
        if (m_clearResults)
            m_clearResults();
    };
    m_pLoss->Open(std::move(item));
}

void CMyPropSheet::OnCancel() {
    // After the project's lost lock: closed without the save question, asked once where the
    // values lie in no file.
    if (m_pLoss->Closed() ? !m_pLoss->MayClose()
                          : m_pRecord && KvSheetAskSaveChanges(m_pRecord) == 0)
        return;
    HideAllPages();
    // Calls the base directly, because this class's own reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

// QDialog sends Escape here, so that way out asks the same questions as the button.
void CMyPropSheet::reject() {
    OnCancel();
}

// Takes a tab number. Nothing is hidden yet at this point, so it equals the page number and
// m_nHidden can serve as both.
int CMyPropSheet::OnHideStep(std::intptr_t k) {
    if (m_bHidden || k < 0 || k >= m_tab->count())
        return 0;
    {
        // removeTab may change the current tab and signal it before m_nHidden is set, when
        // PageOfTab would still pick the wrong page. OnSelChange is called below instead.
        const QSignalBlocker block(m_tab);
        m_tab->removeTab(static_cast<int>(k));
    }
    m_bHidden = 1;
    m_nHidden = static_cast<int>(k);
    RelabelTabs(1);
    LayOut();
    OnSelChange(m_tab->currentIndex());
    return 1;
}

int CMyPropSheet::OnRestoreStep() {
    if (!m_bHidden)
        return 0;
    {
        const QSignalBlocker block(m_tab);
        // m_nHidden is both the old tab position and the title's index, so it is reset only
        // afterwards.
        m_tab->insertTab(m_nHidden, m_titles[m_nHidden]);
    }
    m_bHidden = 0;
    m_nHidden = kNoHidden;
    RelabelTabs(0);
    LayOut();
    OnSelChange(m_tab->currentIndex());
    return 1;
}

// Labels go by tab position, not by page: with tab 1 of three hidden, page 2 shows entry 1 of
// m_strAltLabels.
void CMyPropSheet::RelabelTabs(int flag) {
    const QStringList &labels = flag ? m_strAltLabels : m_strLabels;
    for (int i = 0; i < m_tab->count(); ++i)
        // A list too short for the tabs keeps the tab's text rather than fail.
        if (i < labels.size())
            m_tab->setTabText(i, labels[i]);
}

// Gives 1 when the tabs changed, and 0 for an unknown message as well as a refused step, such as
// hiding a second tab.
int CMyPropSheet::HandleMessage(unsigned msg, std::intptr_t wParam) {
    switch (msg) {
    case WM_KV_HIDESTEP:
        return OnHideStep(wParam);
    case WM_KV_RESTORESTEP:
        return OnRestoreStep();
    default:
        return 0;
    }
}
