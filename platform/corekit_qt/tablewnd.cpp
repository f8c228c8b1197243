// Window of the grid tables.
#include "corekit_qt/tablewnd.h"

#include "winapi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kPad = 3;          // text inset from the cell's left edge, pixels
constexpr int kButtonWidth = 14; // the small button at a cell's right edge
const QColor kLabelBk(236, 236, 236);
const QColor kLockedBk(224, 224, 224);
const QColor kLockedText(110, 110, 110);
const QColor kGridLine(160, 160, 160);

// Red lies in the low byte here: 0x00FF8000 gives red 0, green 128, blue 255. FromMark reads its
// value the other way round, with red in the high byte, so the two are not interchangeable.
QColor FromColorRef(KvColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor FromMark(int n) {
    const std::uint32_t rgb = CRTF::MarkColor(n);
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Draws text with the grid's inline marks: 0x01 and two digits switch the
// colour (01 back to the cell's), '^' ... '~' superscript, '`' ... '~' subscript.
void DrawMarkedText(QPainter &p, const QRect &r, const std::string &text, const QColor &base) {
    const QFont normal = p.font();
    QFont small = normal;
    // Marks are drawn at 0.7 of the cell's size, but at least 4 points: 10 becomes 7.
    small.setPointSizeF(std::max(4.0, normal.pointSizeF() * 0.7));
    const QFontMetrics fmN(normal), fmS(small);
    // Baseline that centres the line in r. With height 20, ascent 12 and descent 3 it is (20 + 12
    // - 3) / 2 = 14 below the top, so the text spans 2 to 17.
    const int baseY = r.top() + (r.height() + fmN.ascent() - fmN.descent()) / 2;
    int x = r.left();
    QColor color = base;
    int vertical = 0;
    std::string run;
    // Draws what has gathered in run with the colour and height now in force, then moves x past
    // it. It must therefore run before either of them changes, or text in front of a mark would
    // take the look of the text behind it.
    auto flush = [&]() {
        if (run.empty())
            return;
        const QString s = QString::fromStdString(run);
        const QFontMetrics &fm = vertical ? fmS : fmN;
        p.setFont(vertical ? small : normal);
        p.setPen(color);
        const int y = baseY + (vertical > 0 ? -fmN.ascent() / 3 : vertical < 0 ? fmN.descent() : 0);
        p.drawText(x, y, s);
        x += fm.horizontalAdvance(s);
        run.clear();
    };
    // Goes byte by byte through UTF-8: the marks are ASCII, so no byte of a longer character is
    // taken for one. The loop ends once x reaches the right edge; a run that crosses the edge is
    // cut by the caller's clip.
    for (size_t i = 0; i < text.size() && x < r.right(); ++i) {
        const char ch = text[i];
        // A 0x01 without two digits behind it is no mark and falls through to the ordinary
        // characters. For 0x01 '0' '5', n is 0 * 10 + 5 = 5, and i += 2 with the loop's own step
        // passes over all three bytes.
        if (ch == '\x01' && i + 2 < text.size() && std::isdigit((unsigned char)text[i + 1]) &&
            std::isdigit((unsigned char)text[i + 2])) {
            flush();
            const int n = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            color = n == 1 ? base : FromMark(n);
            i += 2;
        } else if (ch == '^' || ch == '`') {
            flush();
            vertical = ch == '^' ? 1 : -1;
        } else if (ch == '~') {
            flush();
            vertical = 0;
        } else if (ch == '\n') {
            run += ' ';
        } else {
            run += ch;
        }
    }
    flush();
    // The painter goes back with the font it came with, because paintEvent takes p.font() for the
    // plain cells that follow.
    p.setFont(normal);
}

} // namespace

CTableCtrl::CTableCtrl(CTableWnd *table, QWidget *parent)
    : QAbstractScrollArea(parent), m_table(table) {
    m_rowHeight = fontMetrics().height() + 6;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setMouseTracking(false);
    if (m_table) {
        m_table->SetView(this);
        // The lambda holds this, so the destructor has to take it back from the table. The signal
        // goes out first; the answer the table gets is the parent's. The parent is looked up at
        // each message, so a later change of parent is followed.
        m_table->SetOwner([this](unsigned msg, std::intptr_t w, std::intptr_t l) -> std::intptr_t {
            emit tableMessage(msg, qintptr(w), qintptr(l));
            return KvSendMessage(parentWidget(), msg, w, l);
        });
    }
    UpdateScrollBars();
}

// A table reported gone by TableGone has left m_table null and is not touched. Otherwise the table
// is freed of its pointer to this window and of the message lambda, as it may live on after the
// window.
CTableCtrl::~CTableCtrl() {
    if (m_table) {
        m_table->SetView(nullptr);
        m_table->SetOwner({});
    }
}

// Zero without titles, which lets the cells start at the viewport's top; else never lower than a
// table row.
int CTableCtrl::TitleRowHeight() const {
    if (!m_table || m_table->Titles().empty())
        return 0;
    return std::max(m_rowHeight, m_table->TitleHeight());
}

// Needs one more column edge than there are columns, since column c lies between edges c - 1 and
// c. A bad column gives a null rectangle, but the row has no upper check: paintEvent asks for the
// row after the last one to place the closing line. The title row follows the horizontal scroll
// bar only.
QRect CTableCtrl::CellRect(int row, int col) const {
    if (!m_table || col < 1 || col > m_table->GetColNum())
        return QRect();
    const auto &edges = m_table->ColumnEdges();
    const int x0 = edges[size_t(col - 1)] - horizontalScrollBar()->value();
    const int x1 = edges[size_t(col)] - horizontalScrollBar()->value();
    int y0 = 0, h = TitleRowHeight();
    if (row >= 1) {
        y0 = TitleRowHeight() + (row - 1) * m_rowHeight - verticalScrollBar()->value();
        h = m_rowHeight;
    }
    return QRect(x0, y0, x1 - x0, h);
}

bool CTableCtrl::CellAt(const QPoint &p, int *row, int *col) const {
    if (!m_table)
        return false;
    // Turns the point into a height within all rows, the reverse of CellRect. With title and rows
    // 20 high and the bar at 45, a point at 30 gives 30 - 20 + 45 = 55, and 55 / 20 + 1 is row 3,
    // which CellRect puts at 15 to 34.
    const int y = p.y() - TitleRowHeight() + verticalScrollBar()->value();
    if (p.y() < TitleRowHeight() || y < 0)
        return false;
    const int r = y / m_rowHeight + 1;
    const int x = p.x() + horizontalScrollBar()->value();
    const auto &edges = m_table->ColumnEdges();
    for (int c = 1; c <= m_table->GetColNum(); ++c) {
        // A point on a shared edge belongs to the column on its right. Row and column are written
        // only on success.
        if (x >= edges[size_t(c - 1)] && x < edges[size_t(c)] && r <= m_table->GetRowNum()) {
            *row = r;
            *col = c;
            return true;
        }
    }
    return false;
}

QSize CTableCtrl::sizeHint() const {
    if (!m_table || m_table->ColumnEdges().empty())
        return QSize(200, 100);
    const int w = m_table->ColumnEdges().back() + 2 * frameWidth() + 1;
    const int h = TitleRowHeight() + m_table->GetRowNum() * m_rowHeight + 2 * frameWidth() + 1;
    return QSize(w, h);
}

// The title row is counted in the content as well as in the viewport, so the two cancel out. 20
// rows of 20 under a title of 20 make 421; in a viewport 300 high the range is 0 to 121, and at
// 121 the last row covers 279 to 298. A shrinking range also pulls the bar's value back into it,
// so this has to run whenever rows, columns or the window change.
void CTableCtrl::UpdateScrollBars() {
    if (!m_table)
        return;
    const int w = m_table->ColumnEdges().empty() ? 0 : m_table->ColumnEdges().back() + 1;
    const int h = TitleRowHeight() + m_table->GetRowNum() * m_rowHeight + 1;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

// QRect::right() is the last pixel inside. A cell at 100 with width 80 ends at 179, so the button
// covers 165 to 177 and the text before it ends at 164. Painting and the click test both use this
// rectangle and have to agree.
QRect CTableCtrl::ButtonRect(const QRect &cell) const {
    return QRect(cell.right() - kButtonWidth, cell.top() + 2, kButtonWidth - 1, cell.height() - 4);
}

void CTableCtrl::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    const QColor base = palette().color(QPalette::Base), text = palette().color(QPalette::Text);
    (void)e; // the viewport has filled its background already
    if (!m_table)
        return;
    const int cols = m_table->GetColNum();
    const int titleH = TitleRowHeight();
    // Titles.
    if (titleH > 0) {
        const auto &t = m_table->Titles();
        for (int c = 1; c <= cols; ++c) {
            const QRect r = CellRect(0, c);
            p.fillRect(r, kLabelBk);
            p.setPen(kGridLine);
            // An outline one pixel wide reaches one pixel beyond its rectangle to the right and
            // below, hence the shrinking.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (size_t(c - 1) < t.size()) {
                p.setPen(text);
                p.drawText(r, Qt::AlignCenter, QString::fromStdString(t[size_t(c - 1)]));
            }
        }
    }
    // Visible rows only.
    const int top = verticalScrollBar()->value();
    // Starts up to one row above the visible ones: with rows of 20 and the bar at 45, 45 / 20 is
    // 2, while row 3 is the first in sight. The clip hides the extra row. An empty table gives
    // last 0 and leaves before any row is drawn.
    const int first = std::max(1, top / m_rowHeight);
    const int last =
        std::min(m_table->GetRowNum(), (top + viewport()->height() - titleH) / m_rowHeight + 1);
    if (last < first)
        return;
    const QRect body(0, titleH, viewport()->width(), viewport()->height() - titleH);
    // Order of precedence: the window's colours, then the look of a label or of a cell with state
    // 0, then the cell's own colours where set. A missing cell keeps the window's colours.
    auto colours = [&](const CETCell *cell, QColor &bk, QColor &fg) {
        bk = base;
        fg = text;
        if (!cell)
            return;
        if (cell->kind == CETCell::Text)
            bk = kLabelBk;
        else if (cell->state == 0) {
            bk = kLockedBk;
            fg = kLockedText;
        }
        if (cell->bkColor != kKvNoColor)
            bk = FromColorRef(cell->bkColor);
        if (cell->textColor != kKvNoColor)
            fg = FromColorRef(cell->textColor);
    };
    p.save();
    // Keeps a row that is half scrolled away from painting over the titles.
    p.setClipRect(body);
    // Backgrounds.
    for (int row = first; row <= last; ++row)
        for (int c = 1; c <= cols; ++c) {
            QColor bk, fg;
            colours(m_table->GetCell(row, c), bk, fg);
            if (bk != base)
                p.fillRect(CellRect(row, c), bk);
        }
    // Contents, a column at a time inside that column.
    for (int c = 1; c <= cols; ++c) {
        const QRect strip = CellRect(first, c);
        if (strip.right() < 0 || strip.left() > viewport()->width())
            continue;
        // The clip is one pixel narrower than the column on both sides, so a long text is cut
        // before the grid line and never runs into its neighbour. Going by columns, it has to be
        // set once per column and not for every cell.
        p.setClipRect(
            body.intersected(QRect(strip.left() + 1, 0, strip.width() - 2, viewport()->height())));
        for (int row = first; row <= last; ++row) {
            const CETCell *cell = m_table->GetCell(row, c);
            // The cell under the open editor is left out, or its old text could show round the
            // editor.
            if (!cell || (m_editor && row == m_editRow && c == m_editCol))
                continue;
            QColor bk, fg;
            colours(cell, bk, fg);
            const QRect r = CellRect(row, c);
            if (cell->kind == CETCell::Check) {
                // A row of 20 gives min(14, 13) = 13; in a cell 80 wide the box then starts 33
                // from the left and 3 from the top.
                const int sz = std::min(r.height() - 6, 13);
                const QRect box(r.left() + (r.width() - sz) / 2, r.top() + (r.height() - sz) / 2,
                                sz, sz);
                p.setPen(fg);
                p.drawRect(box);
                // A check cell without a bound integer is drawn unticked.
                if (cell->pInt && *cell->pInt) {
                    p.drawLine(box.left() + 2, box.center().y(), box.center().x(),
                               box.bottom() - 2);
                    p.drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
                }
            } else {
                QRect tr = r.adjusted(kPad, 0, -kPad, 0);
                if (cell->button)
                    tr.setRight(ButtonRect(r).left() - 1);
                const std::string t = cell->GetText();
                // Static text is placed by its top left corner, unlike the baseline used in
                // DrawMarkedText. Any mark or line break sends the text there instead, since the
                // cached layout knows neither.
                if (t.find_first_of("\x01^`~\n") == std::string::npos) { // plain: a laid-out text
                    p.setPen(fg);
                    p.drawStaticText(tr.left(),
                                     tr.top() + (tr.height() - fontMetrics().height()) / 2,
                                     StaticText(t, p.font()));
                } else {
                    DrawMarkedText(p, tr, t, fg);
                }
            }
            if (cell->button) {
                const QRect bt = ButtonRect(r);
                p.fillRect(bt, palette().button());
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawRect(bt);
                p.drawText(bt, Qt::AlignCenter, QStringLiteral("…"));
            }
        }
    }
    // Grid lines.
    p.setClipRect(body);
    p.setPen(kGridLine);
    QVector<QLine> lines;
    const QRect all = CellRect(first, 1).united(CellRect(last, cols));
    // One row more than is shown, for the line that closes the last one. Apart from the first,
    // each line sits on the last pixel of the row above: rows 1 to 3 of height 20 under a title of
    // 20 get lines at 20, 39, 59 and 79.
    for (int row = first; row <= last + 1; ++row) {
        const int y = CellRect(row, 1).top();
        lines.append(
            QLine(all.left(), y - (row > first ? 1 : 0), all.right(), y - (row > first ? 1 : 0)));
    }
    for (int c = 1; c <= cols; ++c) {
        const QRect r = CellRect(first, c);
        lines.append(QLine(r.left(), all.top(), r.left(), all.bottom()));
    }
    lines.append(QLine(all.right(), all.top(), all.right(), all.bottom()));
    p.drawLines(lines);
    // Current cell.
    if (m_table->GetCurRow() >= first && m_table->GetCurRow() <= last) {
        const QRect r = CellRect(m_table->GetCurRow(), m_table->GetCurCol());
        // Not valid when the current column lies outside the table, as CellRect then gives a null
        // rectangle.
        if (r.isValid()) {
            p.setPen(
                QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(90, 90, 90), 2));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
    p.restore();
}

// The returned reference points into the hash and holds only until the next call, which may insert
// or clear. Clearing at the limit costs no more than a new layout of the texts in sight. The key
// is the text alone, so callers should keep to one font.
const QStaticText &CTableCtrl::StaticText(const std::string &text, const QFont &font) {
    if (m_textCache.size() > 4096) // texts of earlier fills
        m_textCache.clear();
    const QString key = QString::fromStdString(text);
    auto it = m_textCache.find(key);
    if (it == m_textCache.end()) {
        QStaticText st(key);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), font);
        it = m_textCache.insert(key, st);
    }
    return *it;
}

void CTableCtrl::mousePressEvent(QMouseEvent *e) {
    int row = 0, col = 0;
    if (!m_table || !CellAt(e->pos(), &row, &col)) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    // A refused text keeps the user in its cell: the click is dropped and the selection stays.
    if (m_editor && !CommitEdit())
        return;
    setFocus();
    // m_table is tested again after this call, since TableGone sets it to null if the table goes
    // away meanwhile.
    m_table->SelectCell(row, col);
    if (!m_table)
        return;
    const CETCell *cell = m_table->GetCell(row, col);
    if (!cell || e->button() != Qt::LeftButton)
        return;
    // The button comes before the cell's kind, so a press on it neither ticks the cell nor opens
    // its list.
    if (cell->button && ButtonRect(CellRect(row, col)).contains(e->pos())) {
        m_table->PressButton(row, col);
        return;
    }
    if (cell->kind == CETCell::Check)
        m_table->ToggleCheck(row, col);
    else if (cell->HasChoices())
        BeginEdit(row, col);
}

void CTableCtrl::mouseDoubleClickEvent(QMouseEvent *e) {
    int row = 0, col = 0;
    if (m_table && CellAt(e->pos(), &row, &col))
        BeginEdit(row, col);
}

// The inner max keeps the upper bound from falling below the lower one in an empty table, which
// std::clamp does not allow. Callers make sure that there is a table. At the border the current
// cell is selected again.
void CTableCtrl::MoveCurrent(int dRow, int dCol) {
    const int r = std::clamp(m_table->GetCurRow() + dRow, 1, std::max(1, m_table->GetRowNum()));
    const int c = std::clamp(m_table->GetCurCol() + dCol, 1, std::max(1, m_table->GetColNum()));
    m_table->SelectCell(r, c);
}

void CTableCtrl::keyPressEvent(QKeyEvent *e) {
    if (!m_table) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // With no current cell yet, the first key selects one in row 1, in column 2 if there is one,
    // and then acts from there: Down ends in row 2. If the table takes no selection the key is
    // dropped.
    if (m_table->GetCurRow() == 0) {
        m_table->SelectCell(1, std::min(2, m_table->GetColNum()));
        if (m_table->GetCurRow() == 0)
            return;
    }
    const int row = m_table->GetCurRow(), col = m_table->GetCurCol();
    switch (e->key()) {
    case Qt::Key_Up:
        MoveCurrent(-1, 0);
        return;
    case Qt::Key_Down:
        MoveCurrent(1, 0);
        return;
    case Qt::Key_Left:
        MoveCurrent(0, -1);
        return;
    case Qt::Key_Right:
        MoveCurrent(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        BeginEdit(row, col);
        return;
    case Qt::Key_Space:
        // On a cell that is not flipped, the space goes on below and counts as typed text.
        if (m_table->ToggleCheck(row, col))
            return;
        break;
    default:
        break;
    }
    const QString t = e->text();
    // The typed character replaces the cell's text: 5 opens the editor with "5" in it. Control
    // characters such as Backspace are not printable and go to the base class.
    if (!t.isEmpty() && t.at(0).isPrint() && BeginEdit(row, col, t))
        return;
    QAbstractScrollArea::keyPressEvent(e);
}

bool CTableCtrl::viewportEvent(QEvent *e) {
    if (e->type() == QEvent::ToolTip && m_table) {
        auto *he = static_cast<QHelpEvent *>(e);
        int row = 0, col = 0;
        const CETCell *cell = CellAt(he->pos(), &row, &col) ? m_table->GetCell(row, col) : nullptr;
        if (cell && !cell->tip.empty())
            QToolTip::showText(he->globalPos(), QString::fromStdString(cell->tip), viewport(),
                               CellRect(row, col));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void CTableCtrl::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    // Scroll bars before the editor, because CellRect uses their values to place it.
    UpdateScrollBars();
    PlaceEditor();
}

bool CTableCtrl::BeginEdit(int row, int col, const QString &initial) {
    // An empty text means none given. OpenEditor takes a pointer so that CommitEdit can bring back
    // a refused text that is itself empty.
    return OpenEditor(row, col, initial.isEmpty() ? nullptr : &initial);
}

bool CTableCtrl::OpenEditor(int row, int col, const QString *text) {
    if (!m_table)
        return false;
    const CETCell *cell = m_table->GetCell(row, col);
    if (!cell || !cell->IsEditable() || cell->kind == CETCell::Check)
        return false;
    // An editor still open is closed here without taking its text; a caller who wants that text
    // has to commit first.
    if (m_editor)
        CloseEditor();
    m_table->SelectCell(row, col);
    // The address of the cell serves as the sign of a rebuild: if it differs, the cell tested
    // above is no longer the one at this place, and using it would read a stale pointer.
    if (!m_table || m_table->GetCell(row, col) != cell) // the selection rebuilt the table
        return false;
    m_editRow = row;
    m_editCol = col;
    const QString current = QString::fromStdString(cell->GetText());
    if (cell->HasChoices() || !cell->selectList.empty()) {
        m_combo = new QComboBox(viewport());
        const auto &items = cell->HasChoices() ? cell->choiceTexts : cell->selectList;
        for (const std::string &s : items)
            m_combo->addItem(QString::fromStdString(s));
        // A fixed choice list ignores the given text and starts at the present choice, or at the
        // first entry when the index is negative. Picking an entry commits at once; activated
        // comes from the user's picks and not from setCurrentIndex.
        if (cell->HasChoices()) {
            m_combo->setCurrentIndex(std::max(0, cell->ChoiceIndex()));
            connect(m_combo, QOverload<int>::of(&QComboBox::activated), this,
                    [this](int) { CommitEdit(); });
        } else {
            m_combo->setEditable(true);
            m_combo->setInsertPolicy(QComboBox::NoInsert);
            m_combo->setEditText(text ? *text : current);
            connect(m_combo, QOverload<int>::of(&QComboBox::activated), this,
                    [this](int) { CommitEdit(); });
            m_combo->lineEdit()->installEventFilter(this);
        }
        m_editor = m_combo;
    } else {
        m_line = new QLineEdit(viewport());
        m_line->setFrame(false);
        m_line->setText(text ? *text : current);
        // The cell's own text is selected so that typing replaces it. A text handed in stays
        // unselected with the cursor behind it, so the next key adds to the character that opened
        // the editor.
        if (!text)
            m_line->selectAll();
        m_editor = m_line;
    }
    m_editor->installEventFilter(this);
    PlaceEditor();
    m_editor->show();
    m_editor->setFocus();
    viewport()->update();
    return true;
}

void CTableCtrl::PlaceEditor() {
    if (m_editor)
        m_editor->setGeometry(CellRect(m_editRow, m_editCol).adjusted(1, 1, -1, -1));
}

QString CTableCtrl::EditorText() const {
    if (m_line)
        return m_line->text();
    if (m_combo)
        return m_combo->currentText();
    return QString();
}

void CTableCtrl::CloseEditor() {
    if (!m_editor)
        return;
    QWidget *ed = m_editor;
    // The pointers are cleared before the widget is hidden: hiding takes the focus away, and
    // eventFilter must no longer see an open editor then. Deletion is put off because this can run
    // inside the editor's own key or signal handling.
    m_editor = nullptr;
    m_line = nullptr;
    m_combo = nullptr;
    ed->removeEventFilter(this);
    ed->hide();
    ed->deleteLater();
    if (viewport())
        viewport()->update();
}

// With nothing open this returns true, so callers can go on; a nested call with an editor open
// returns false and changes nothing.
bool CTableCtrl::CommitEdit() {
    if (!m_editor || !m_table || m_committing)
        return m_editor == nullptr;
    m_committing = true;
    // Text and place are copied first, since closing drops the editor and reactions to the new
    // value may open another one elsewhere.
    const std::string text = EditorText().toStdString();
    const int row = m_editRow, col = m_editCol;
    const std::string old = m_table->GetText(row, col);
    // Text left as it was is no edit: no refusal, no reactions.
    if (text == old) {
        CloseEditor();
        setFocus();
        m_committing = false;
        return true;
    }
    std::string why;
    CloseEditor();
    const int ok = m_table ? m_table->EditCell(row, col, text, &why) : 0;
    m_committing = false;
    if (ok) {
        setFocus();
        return true;
    }
    KvMessageBox(why, std::string(), MB_OK | MB_ICONEXCLAMATION);
    // The editor comes back with the refused text, so the user can mend it.
    const QString refused = QString::fromStdString(text);
    // Only a line edit or an editable list has text to select; lineEdit() is null for a fixed
    // choice list.
    if (OpenEditor(row, col, &refused) && m_line)
        m_line->selectAll();
    else if (m_combo && m_combo->lineEdit())
        m_combo->lineEdit()->selectAll();
    return false;
}

void CTableCtrl::CancelEdit() {
    CloseEditor();
    setFocus();
}

bool CTableCtrl::EnterText(int row, int col, const QString &text) {
    if (!BeginEdit(row, col))
        return false;
    if (m_line)
        m_line->setText(text);
    else if (m_combo) {
        if (m_combo->isEditable())
            m_combo->setEditText(text);
        else {
            // Setting the index does not emit activated, so the value is taken once, by the
            // CommitEdit at the end.
            const int i = m_combo->findText(text);
            if (i < 0) { // not in the list: the table refuses it and says so
                CloseEditor();
                std::string why;
                if (!m_table->EditCell(row, col, text.toStdString(), &why)) {
                    KvMessageBox(why, std::string(), MB_OK | MB_ICONEXCLAMATION);
                    return false;
                }
                return true;
            }
            m_combo->setCurrentIndex(i);
        }
    }
    return CommitEdit();
}

bool CTableCtrl::eventFilter(QObject *o, QEvent *e) {
    // An editable list is watched at the box and at its line edit, so a key is caught whichever of
    // them receives it. Enter, Tab and Escape are swallowed even when the text was refused;
    // otherwise they would travel on and could press a dialog's default button, move the focus or
    // close the dialog.
    if (m_editor && (o == m_editor || (m_combo && o == m_combo->lineEdit()))) {
        if (e->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(e);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                if (CommitEdit())
                    MoveCurrent(1, 0);
                return true;
            }
            if (ke->key() == Qt::Key_Escape) {
                CancelEdit();
                return true;
            }
            if (ke->key() == Qt::Key_Tab) {
                if (CommitEdit())
                    MoveCurrent(0, 1);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && !m_committing) {
            auto *fe = static_cast<QFocusEvent *>(e);
            // Leaving the editor (not for its own drop-down list) takes the text.
            if (fe->reason() != Qt::PopupFocusReason && !(m_combo && m_combo->view()->isVisible()))
                QMetaObject::invokeMethod(
                    this,
                    [this]() {
                        if (m_editor && !m_editor->hasFocus() &&
                            !(m_combo && m_combo->lineEdit() && m_combo->lineEdit()->hasFocus()))
                            CommitEdit();
                    },
                    Qt::QueuedConnection);
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

// An open editor survives a change as long as its cell is still there and editable, so a refresh
// does not cost the user the text being typed. During a commit the editor is left to CommitEdit.
void CTableCtrl::TableChanged() {
    UpdateScrollBars();
    if (m_editor && !m_committing) {
        const CETCell *cell = m_table ? m_table->GetCell(m_editRow, m_editCol) : nullptr;
        if (!cell || !cell->IsEditable())
            CloseEditor();
    }
    viewport()->update();
}

void CTableCtrl::EditAt(int row, int col) {
    BeginEdit(row, col);
}

// The editor goes without a commit, as there is no table left to take its text. From here on every
// method works with a null m_table.
void CTableCtrl::TableGone() {
    CloseEditor();
    m_table = nullptr;
    viewport()->update();
}

CTableCtrl *CreateEasyTable(QWidget *placeholder, CTableWnd &table, int /*mode*/) {
    if (!placeholder)
        return nullptr;
    // The new window belongs to the placeholder's parent. The table is only pointed to and stays
    // with the caller.
    auto *wnd = new CTableCtrl(&table, placeholder->parentWidget());
    KvReplacePlaceholder(placeholder, wnd);
    return wnd;
}

CTableCtrl *CreateEasyTable(QWidget *dialog, CTableWnd &table, int id, int mode) {
    QWidget *placeholder = KvFindControl(dialog, id);
    return placeholder ? CreateEasyTable(placeholder, table, mode) : nullptr;
}
