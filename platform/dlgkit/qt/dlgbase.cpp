// Dialog base of the calculation modules, the prompt loader and the tab control.
#include "dlgkit.h"
#include "folderkit/read_kind.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>

// ---------------------------------------------------------------- CDlgBase

CDlgBase::CDlgBase(int templateId, QWidget *parent) : QDialog(parent), m_nTemplate(templateId) {
    if (templateId)
        setObjectName(QString::number(templateId));
}

CDlgBase::~CDlgBase() = default;

int CDlgBase::CreateDlg() {
    return 1;
}

int CDlgBase::InitDlg() {
    return 1;
}

std::intptr_t CDlgBase::SendToParent(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
    // The host holds the dialog inside its own widgets: the first ancestor
    // that takes messages receives it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<CKvMsgTarget *>(w))
            return KvSendMessage(w, msg, wParam, lParam);
    return 0;
}

// Enter stops here, so QDialog never sees it and cannot press a default button. Escape goes to
// OnEscape instead of QDialog's own reject.
void CDlgBase::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        return;
    case Qt::Key_Escape:
        e->accept();
        OnEscape();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------- prompt text

namespace {

// Sizes come in half points, so 21 gives 10.5 pt, and 0 leaves the size unset. The colour is
// packed as 0xRRGGBB: 0xFF8000 becomes 255, 128, 0. A positive vertical value raises the text, a
// negative one lowers it.
QTextCharFormat CharFormat(const CRtfCharFormat &f) {
    QTextCharFormat cf;
    if (f.halfPoints > 0)
        cf.setFontPointSize(f.halfPoints / 2.0);
    if (!f.autoColor)
        cf.setForeground(
            QColor(int((f.rgb >> 16) & 0xFF), int((f.rgb >> 8) & 0xFF), int(f.rgb & 0xFF)));
    cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(f.italic);
    cf.setFontUnderline(f.underline);
    if (f.vertical)
        cf.setVerticalAlignment(f.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                               : QTextCharFormat::AlignSubScript);
    return cf;
}

void InsertRuns(QTextCursor &c, const RtfParagraph &p) {
    for (const RtfInline &it : p.items)
        if (!it.isPicture)
            c.insertText(QString::fromStdString(it.text), CharFormat(it.fmt));
}

// Our RTF as the prompt pane shows it: paragraphs with their runs, table rows
// as tables. Pictures are left out.
void FillFromRtf(QTextEdit *edit, const std::string &rtf) {
    const RtfDocument doc = RtfParse(rtf);
    QTextCursor c(edit->document());
    bool first = true;
    QTextTable *table = nullptr;
    for (const RtfBlock &b : doc.blocks) {
        if (!b.isRow) {
            // A paragraph ends the current table, so rows after it start a new one.
            table = nullptr;
            // An empty document already holds one block, which the first paragraph fills;
            // inserting another would leave a blank line on top.
            if (!first)
                c.insertBlock();
            first = false;
            InsertRuns(c, b.para);
            continue;
        }
        const int cols = int(b.row.cells.size());
        if (cols == 0)
            continue;
        // Consecutive rows with equal cell counts share a table: rows of 3, 3 and 4 cells give a 2
        // by 3 table and a 1 by 4 table. The border setting is taken from the row that starts the
        // table.
        if (table && table->columns() == cols) {
            table->appendRows(1);
        } else {
            QTextTableFormat tf;
            tf.setBorder(b.row.borders ? 1 : 0);
            tf.setCellSpacing(0);
            tf.setCellPadding(2);
            table = c.insertTable(1, cols, tf);
            first = false;
        }
        const int r = table->rows() - 1;
        for (int k = 0; k < cols; ++k) {
            QTextCursor cc = table->cellAt(r, k).firstCursorPosition();
            bool firstPara = true;
            for (const RtfParagraph &p : b.row.cells[size_t(k)].paras) {
                if (!firstPara)
                    cc.insertBlock();
                firstPara = false;
                InsertRuns(cc, p);
            }
        }
        // insertTable leaves the cursor in the first cell; without this move the next paragraph or
        // table would land inside that cell.
        c.movePosition(QTextCursor::End);
    }
}

} // namespace

int LoadTextToRichEdit(QTextEdit *edit, const char *name) {
    if (!edit)
        return 0;
    // Cleared before anything can fail, so a missing name or unreadable file leaves an empty pane
    // and not the previous text.
    edit->clear();
    if (!name)
        return 0;
    const std::string path = KvWorkFilePath(name);
    std::string bytes;
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Book))
        return 0;
    // The content decides the format, not the file name. A file shorter than five bytes simply
    // compares unequal and is loaded as plain text.
    if (bytes.compare(0, 5, "{\\rtf") == 0) {
        FillFromRtf(edit, bytes);
    } else {
        std::string text;
        if (!KvReadTextFile(path, text, KvReadKind::Book))
            return 0;
        edit->setPlainText(QString::fromStdString(text));
    }
    edit->moveCursor(QTextCursor::Start);
    return 1;
}

// ---------------------------------------------------------------- CEnTabCtrl

CEnTabCtrl::CEnTabCtrl(QWidget *parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    m_bar->setExpanding(false);
    m_bar->setDrawBase(true);
    // The page is switched before selChange goes out, so listeners find it already shown. Index
    // -1, sent when no tab is left, hides the pages but is not announced.
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        ShowCurrent();
        if (index >= 0)
            emit selChange(index);
    });
}

int CEnTabCtrl::InsertItem(int index, const QString &text) {
    const int i = m_bar->insertTab(index, text);
    // m_pages must keep one slot per tab, in tab order, with null for a tab without a page. The
    // first insertTab can fire currentChanged before its slot exists; GetPage's bounds check
    // covers that moment.
    m_pages.insert(m_pages.begin() + std::min<size_t>(size_t(std::max(i, 0)), m_pages.size()),
                   nullptr);
    return i;
}

int CEnTabCtrl::AddPage(QWidget *page, const QString &text) {
    const QSignalBlocker block(m_bar); // the first tab selects itself: no selChange yet
    const int i = InsertItem(m_bar->count(), text);
    m_pages[size_t(i)] = page;
    if (page) {
        page->setParent(this);
        page->setWindowFlags(Qt::Widget);
        page->setGeometry(PageRect());
        // With the bar's signals blocked ShowCurrent has not run, so visibility is set here: the
        // first page shows, later ones stay hidden until selected.
        page->setVisible(i == m_bar->currentIndex());
    }
    return i;
}

int CEnTabCtrl::GetItemCount() const {
    return m_bar->count();
}

int CEnTabCtrl::GetCurSel() const {
    return m_bar->currentIndex();
}

void CEnTabCtrl::SetCurSel(int index) {
    if (index < 0 || index >= m_bar->count())
        return;
    // The bar emits nothing when its index does not change, so the page is shown and focused
    // directly, without selChange.
    if (index == m_bar->currentIndex())
        ShowCurrent();
    else
        m_bar->setCurrentIndex(index); // shows the page and emits selChange
}

void CEnTabCtrl::SetMinTabWidth(int pixels) {
    // This replaces the bar's whole style sheet, including any set earlier.
    m_bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(pixels));
}

QWidget *CEnTabCtrl::GetPage(int index) const {
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)] : nullptr;
}

// Leaves a 2 pixel margin around the page: a 400 by 300 control with a 30 pixel bar gives x 2, y
// 32, width 396, height 266. A control too small for that gives 0, not a negative size.
QRect CEnTabCtrl::PageRect() const {
    const int top = m_bar->sizeHint().height();
    return QRect(2, top + 2, std::max(0, width() - 4), std::max(0, height() - top - 4));
}

void CEnTabCtrl::ShowCurrent() {
    const int cur = m_bar->currentIndex();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i])
            m_pages[i]->setVisible(int(i) == cur);
    if (QWidget *p = GetPage(cur))
        p->setFocus();
}

void CEnTabCtrl::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    // Hidden pages are resized too, because ShowCurrent changes only visibility and focus, not
    // geometry.
    for (QWidget *p : m_pages)
        if (p)
            p->setGeometry(PageRect());
}
