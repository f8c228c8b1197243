/*
 * Builds grid tables whose cells are bound to fields of other objects, turns those fields into
 * text and checks typed text before writing it back. A builder call places a cell through NewCell,
 * which owns it in m_cells and indexes it in m_grid; screen and report both read it from there. An
 * edit runs through EditCell: parse, limits, write, then the AfterDataChange hook, the repaint and
 * the messages to the owner. A rebuild through FillTable may delete every cell, so cell pointers
 * must not be kept across it. Cell positions count from 1, while the report methods count from 0
 * with the titles as row 0.
 */
#include "corekit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace {

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace((unsigned char)s[b]))
        ++b;
    while (e > b && std::isspace((unsigned char)s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A printf format with exactly one floating conversion (%f, %e, %g with flags,
// width and precision) and nothing else that takes an argument.
bool IsFloatFormat(const char *f) {
    // The accepted format later goes to snprintf with a single double, so a second conversion or a
    // * width would read arguments that are not there. "%6.2f%%" passes with one conversion; "%d"
    // and "%.1f/%.1f" do not.
    int conversions = 0;
    for (const char *p = f; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (std::isdigit((unsigned char)*p))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit((unsigned char)*p))
                ++p;
        }
        // strchr also finds the terminating zero, so a format ending in a bare % has to be caught
        // by the !*p test first; otherwise the loop would step past the end of the string.
        if (!*p || !std::strchr("feEgG", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

// The C locale for number texts, made once (painting formats every cell).
locale_t CLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return c;
}

std::string FormatFloat(const std::string &format, float v) {
    char buf[128];
    // uselocale switches the calling thread alone, so the decimal point stays a dot here without
    // disturbing other threads. The old locale must be put back before returning.
    const locale_t old = uselocale(CLocale());
    std::snprintf(buf, sizeof buf, format.c_str(), double(v));
    uselocale(old);
    return buf;
}

} // namespace

// ---------------------------------------------------------------- numbers

bool KvParseNumberText(const std::string &text, double *out) {
    // The characters are screened before strtod sees them, because strtod alone would also take
    // "1e5", "0x10", "inf" and "nan". " +12.5 " gives 12.5, while "." fails for want of a digit
    // and "1.2.3" for its second point.
    const std::string s = Trim(text);
    if (s.empty())
        return false;
    int points = 0, digits = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (std::isdigit((unsigned char)ch))
            ++digits;
        else if (ch == '.')
            ++points;
        else if (!((ch == '-' || ch == '+') && i == 0))
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    char *end = nullptr;
    const locale_t old = uselocale(CLocale());
    const double v = std::strtod(s.c_str(), &end);
    uselocale(old);
    // A long enough run of digits passes the screening and still overflows to infinity, hence the
    // finite test.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool KvParseFloatText(const std::string &text, float *out) {
    double v = 0;
    if (!KvParseNumberText(text, &v))
        return false;
    const float f = float(v);
    // 1 followed by 39 zeros is finite as a double but lies above the float maximum of about
    // 3.4e38.
    if (!std::isfinite(f)) // beyond the float range
        return false;
    *out = f;
    return true;
}

bool KvParseIntText(const std::string &text, int *out) {
    const std::string s = Trim(text);
    if (s.empty())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (!std::isdigit((unsigned char)s[i]) && !((s[i] == '-' || s[i] == '+') && i == 0))
            return false;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // refuse a good number. A lone sign passes the loop above and is refused because strtol then
    // stops at the start of the text.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // Where long is 64 bits wide, 3000000000 converts without ERANGE, so the int range needs its
    // own test.
    if (end != s.c_str() + s.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *out = int(v);
    return true;
}

std::string KvRangeMessage(double lo, double hi, bool integer) {
    return "请输入一个在 " + KvPlainNumber(lo) + " 和 " + KvPlainNumber(hi) + " 之间的" +
           (integer ? "整数。" : "数字。");
}

// ---------------------------------------------------------------- CETCell

CETCell *CETCell::SetLimit(double min, double max) {
    limited = true;
    lo = min;
    hi = max;
    return this;
}

CETCell *CETCell::SetSelectList(const std::string &commaList) {
    selectList.clear();
    size_t b = 0;
    while (b <= commaList.size()) {
        size_t e = commaList.find(',', b);
        if (e == std::string::npos)
            e = commaList.size();
        std::string item = Trim(commaList.substr(b, e - b));
        if (!item.empty())
            selectList.push_back(item);
        b = e + 1;
    }
    return this;
}

CETCell *CETCell::SetTiShi(const std::string &tipText) {
    tip = tipText;
    return this;
}

CETCell *CETCell::SetButton(int number) {
    button = number;
    return this;
}

CETCell *CETCell::SetState(int s) {
    state = s;
    return this;
}

CETCell *CETCell::SetBkColor(KvColor c) {
    bkColor = c;
    return this;
}

CETCell *CETCell::SetTextColor(KvColor c) {
    textColor = c;
    return this;
}

CETCell *CETCell::AddReact(int kind, unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
    reacts.push_back({kind, message, wParam, lParam});
    return this;
}

// A text without an entry in choiceValues stands for its own index, the same fallback EditCell
// uses when it stores a choice. With equal values the first one is reported.
int CETCell::ChoiceIndex() const {
    if (!pInt)
        return -1;
    for (size_t i = 0; i < choiceTexts.size(); ++i) {
        const int v = i < choiceValues.size() ? choiceValues[i] : int(i);
        if (v == *pInt)
            return int(i);
    }
    return -1;
}

std::string CETCell::GetText() const {
    switch (kind) {
    case Text:
        return text;
    case Float:
        return pFloat ? FormatFloat(format, *pFloat) : std::string();
    case Int: {
        if (!pInt)
            return std::string();
        if (HasChoices()) {
            const int i = ChoiceIndex();
            if (i >= 0)
                return choiceTexts[size_t(i)];
        }
        // A bound value that is not in the choice list is shown as its plain number rather than
        // hidden.
        return std::to_string(*pInt);
    }
    case Check:
        return pInt && *pInt ? "√" : "";
    case String:
        if (pString)
            return *pString;
        // strnlen stops at the buffer's size, so a buffer filled without a terminating zero is not
        // read past its end.
        if (pBuffer && bufferSize > 0)
            return std::string(pBuffer, strnlen(pBuffer, size_t(bufferSize)));
        return std::string();
    }
    return std::string();
}

// ---------------------------------------------------------------- CTableWnd

CTableWnd::~CTableWnd() {
    // The derived part of the table is already destroyed at this point, so a virtual call made
    // back from TableGone would reach the versions of CTableWnd, not those of the derived table.
    if (m_view)
        m_view->TableGone();
}

int CTableWnd::UpdateTable() {
    FillTable();
    // The rebuilt table may be smaller than the one the selection was made in. Row and column drop
    // to 0, meaning no current cell, and no WM_KV_CELL_SELECTED is sent for it.
    if (m_curRow > m_nRows || m_curCol > GetColNum())
        m_curRow = m_curCol = 0;
    Changed();
    return 1;
}

void CTableWnd::Changed() {
    if (m_view)
        m_view->TableChanged();
}

CETCell *CTableWnd::GetCell(int row, int col) const {
    // Tested against m_grid, not m_nRows: SetRowNum can announce more rows than have cells. Rows
    // also differ in length and hold null in gaps.
    if (row < 1 || col < 1 || row > int(m_grid.size()))
        return nullptr;
    const auto &r = m_grid[size_t(row - 1)];
    return col <= int(r.size()) ? r[size_t(col - 1)] : nullptr;
}

std::string CTableWnd::GetText(int row, int col) const {
    const CETCell *c = GetCell(row, col);
    return c ? c->GetText() : std::string();
}

// Returns a pointer owned by the table, valid until the cell is replaced or the cells are cleared;
// growth of m_cells does not move the cell itself. A row or column below 1 gives null.
CETCell *CTableWnd::NewCell(int row, int col, CETCell::Kind kind) {
    if (row < 1 || col < 1)
        return nullptr;
    if (int(m_grid.size()) < row)
        m_grid.resize(size_t(row));
    auto &r = m_grid[size_t(row - 1)];
    if (int(r.size()) < col)
        r.resize(size_t(col), nullptr);
    auto cell = std::make_unique<CETCell>();
    cell->kind = kind;
    cell->row = row;
    cell->col = col;
    if (CETCell *old = r[size_t(col - 1)]) // a cell added twice: the later one holds
        m_cells.erase(
            std::find_if(m_cells.begin(), m_cells.end(),
                         [old](const std::unique_ptr<CETCell> &p) { return p.get() == old; }));
    r[size_t(col - 1)] = cell.get();
    m_cells.push_back(std::move(cell));
    m_nRows = std::max(m_nRows, row);
    // Columns beyond the layout get a default width.
    if (m_colPos.empty())
        m_colPos.push_back(0);
    // A first cell in column 3 of a table without columns gives the edges 0, 60, 120, 180.
    while (GetColNum() < col)
        m_colPos.push_back(m_colPos.back() + 60);
    return m_cells.back().get();
}

// Columns, titles, reactions and the current cell stay; m_grid points into m_cells, so the two
// have to be emptied together.
void CTableWnd::ClearCells() {
    m_grid.clear();
    m_cells.clear();
    m_nRows = 0;
}

std::intptr_t CTableWnd::SendToOwner(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
    return m_owner ? m_owner(msg, wParam, lParam) : 0;
}

// Each kind refuses by returning before its field is written, so a refused entry leaves the field
// as it was and triggers no hook or message. The steps after the switch run for accepted entries
// only.
int CTableWnd::EditCell(int row, int col, const std::string &input, std::string *why) {
    std::string reason;
    auto refuse = [&](const std::string &r) {
        if (why)
            *why = r;
        return 0;
    };
    CETCell *cell = GetCell(row, col);
    if (!cell || !cell->IsEditable())
        return refuse("该单元格不能修改。");

    switch (cell->kind) {
    case CETCell::Float: {
        double d = 0;
        float v = 0;
        // As the dialogs do: a ranged cell answers any refusal with its range.
        if (!KvParseNumberText(input, &d) || !KvParseFloatText(input, &v))
            return refuse(cell->limited ? KvRangeMessage(cell->lo, cell->hi) : kKvNotNumberMessage);
        // In range as typed or as stored (a float limit such as 0.01f lies below 0.01).
        const bool inRange =
            (d >= cell->lo && d <= cell->hi) || (v >= float(cell->lo) && v <= float(cell->hi));
        // With an upper limit of 0.01f, the typed 0.01 is slightly too large as a double but equal
        // to the limit as a float, so it is accepted.
        if (cell->limited && !inRange)
            return refuse(KvRangeMessage(cell->lo, cell->hi));
        // A cell without a bound field still accepts the entry: nothing is written, but the hook
        // and the reactions run.
        if (cell->pFloat)
            *cell->pFloat = v;
        break;
    }
    case CETCell::Int: {
        int v = 0;
        if (cell->HasChoices()) {
            const std::string t = Trim(input);
            // Texts are compared without surrounding blanks; if two entries read the same, the
            // last one is taken.
            int found = -1;
            for (size_t i = 0; i < cell->choiceTexts.size(); ++i)
                if (Trim(cell->choiceTexts[i]) == t)
                    found = int(i);
            if (found < 0)
                return refuse("请从列表中选择一项。");
            v = size_t(found) < cell->choiceValues.size() ? cell->choiceValues[size_t(found)]
                                                          : found;
        } else if (!KvParseIntText(input, &v)) {
            return refuse(cell->limited ? KvRangeMessage(cell->lo, cell->hi, true)
                                        : kKvNotIntegerMessage);
        }
        // Limits apply to the stored value, so on a cell with choices they test the choice's
        // value, not its position.
        if (cell->limited && (double(v) < cell->lo || double(v) > cell->hi))
            return refuse(KvRangeMessage(cell->lo, cell->hi, true));
        if (cell->pInt)
            *cell->pInt = v;
        break;
    }
    case CETCell::Check: {
        int v = 0;
        if (!KvParseIntText(input, &v) || (v != 0 && v != 1))
            return refuse("请输入 0 或 1。");
        if (cell->pInt)
            *cell->pInt = v;
        break;
    }
    case CETCell::String: {
        std::string t = Trim(input);
        if (t.empty())
            return refuse("请输入内容，不能为空。");
        if (t.find_first_of(",\r\n") != std::string::npos)
            return refuse("内容中不能有逗号或换行。");
        if (cell->check && !cell->check(t, reason))
            return refuse(reason);
        // Measured after the check function, which may have changed the text. The count is in
        // bytes with one kept for the terminating zero: a buffer of 8 takes 7 bytes, thus two
        // Chinese characters of 3 UTF-8 bytes but not three.
        if (cell->pBuffer && int(t.size()) > cell->bufferSize - 1)
            return refuse("内容太长，最多 " + std::to_string(cell->bufferSize - 1) + " 个字节。");
        if (cell->pString)
            *cell->pString = t;
        else if (cell->pBuffer) {
            std::memcpy(cell->pBuffer, t.c_str(), t.size() + 1);
        }
        break;
    }
    case CETCell::Text:
        return refuse("该单元格不能修改。");
    }

    // The reactions can rebuild the table (and so delete this cell): copy them first.
    const std::vector<CTableReact> reacts = cell->reacts.empty() ? m_reacts : cell->reacts;
    // From here on the cell pointer may be dangling, so only row, col and the copied reactions are
    // used. The hook comes before the repaint and the messages, so both see whatever it adjusted.
    AfterDataChange(row, col);
    Changed();
    for (const CTableReact &r : reacts)
        if (r.kind == KV_REACT_SEND)
            SendToOwner(r.message, r.wParam, r.lParam);
    return 1;
}

int CTableWnd::ToggleCheck(int row, int col) {
    const CETCell *cell = GetCell(row, col);
    if (!cell || cell->kind != CETCell::Check || !cell->IsEditable() || !cell->pInt)
        return 0;
    // Any nonzero value counts as ticked and becomes 0. Going through EditCell gives a click the
    // same hook, repaint and reactions as typed input.
    return EditCell(row, col, *cell->pInt ? "0" : "1");
}

int CTableWnd::PressButton(int row, int col) {
    const CETCell *cell = GetCell(row, col);
    // Neither kind nor state is tested, so a label or a cell closed to editing can carry a working
    // button.
    if (!cell || cell->button == 0)
        return 0;
    SendToOwner(WM_KV_CELL_BUTTON, 0, cell->button);
    return 1;
}

void CTableWnd::SelectCell(int row, int col) {
    // The bounds are those of the table, not of its cells, so an empty place inside it can be
    // selected.
    if (row < 1 || col < 1 || row > m_nRows || col > GetColNum())
        return;
    if (row == m_curRow && col == m_curCol)
        return;
    m_curRow = row;
    m_curCol = col;
    Changed();
    // Sent after the new position is stored, so the owner can read it from the table passed in
    // lParam.
    SendToOwner(WM_KV_CELL_SELECTED, 0, reinterpret_cast<std::intptr_t>(this));
}

void CTableWnd::MoveEdit(int row, int col) {
    SelectCell(row, col);
    // SelectCell ignores a position outside the table, and the owner may move the selection while
    // handling the message; the editor opens only if the requested cell really is current.
    if (m_view && row == m_curRow && col == m_curCol)
        m_view->EditAt(row, col);
}

int CTableWnd::GetRowCount() const {
    return m_nRows + (m_titles.empty() ? 0 : 1);
}

std::string CTableWnd::GetCellText(int row, int col) const {
    // With titles, report row 0 is the title row and report row 1 becomes cell row 1 after the
    // decrement; without titles, report row 0 is already cell row 1.
    if (!m_titles.empty()) {
        if (row == 0)
            return size_t(col) < m_titles.size() ? m_titles[size_t(col)] : std::string();
        --row;
    }
    const CETCell *c = GetCell(row + 1, col + 1);
    if (!c)
        return std::string();
    // The report prints a check cell as a word, where GetText gives a tick or nothing.
    if (c->kind == CETCell::Check)
        return c->pInt && *c->pInt ? "是" : "否";
    return c->GetText();
}

int CTableWnd::GetColWidth(int col) const {
    if (col < 0 || col >= GetColNum())
        return 1;
    // Column col lies between edges col and col + 1: with edges 0, 60, 150, column 1 is 90 wide.
    return std::max(1, m_colPos[size_t(col) + 1] - m_colPos[size_t(col)]);
}

int CTableWnd::GetCellBkColor(int row, int col) const {
    if (!m_titles.empty()) {
        if (row == 0)
            return -1;
        --row;
    }
    // -1 is the answer for no colour of its own: title row, missing cell or default colour.
    const CETCell *c = GetCell(row + 1, col + 1);
    return c && c->bkColor != kKvNoColor ? int(c->bkColor) : -1;
}

// ---------------------------------------------------------------- CEasyTableWnd

void CEasyTableWnd::ClearEasyTable() {
    // A FillTable that did not start from here would add its table reactions again at each
    // rebuild, and messages would be sent several times. Owner, view, selection and report layout
    // are kept.
    ClearCells();
    m_titles.clear();
    m_reacts.clear();
    m_colPos.clear();
    m_titleHeight = 0;
}

std::vector<int> CEasyTableWnd::LieWid2LiePos(const std::vector<int> &widths, int start) {
    // Gives one edge more than there are widths; widths 80, 0, 60 from 0 give 0, 80, 81, 141.
    std::vector<int> pos{start};
    for (int w : widths)
        pos.push_back(pos.back() + std::max(w, 1));
    return pos;
}

void CEasyTableWnd::IniEasyTable(int style, const std::vector<int> &colEdges,
                                 const std::vector<std::string> &titles) {
    m_style = style;
    // Replaces the edges, including default columns NewCell has added, so it belongs before the
    // cells. The loop below works from left to right on corrected edges: 0, 50, 50, 40 becomes 0,
    // 50, 51, 52.
    m_colPos = colEdges;
    // Edges must rise; a column narrower than one pixel gets one.
    for (size_t i = 1; i < m_colPos.size(); ++i)
        m_colPos[i] = std::max(m_colPos[i], m_colPos[i - 1] + 1);
    m_titles = titles;
}

void CEasyTableWnd::AddReact(int kind, unsigned message, std::intptr_t wParam,
                             std::intptr_t lParam) {
    m_reacts.push_back({kind, message, wParam, lParam});
}

CETCell *CEasyTableWnd::AddText(int row, int col, const std::string &text) {
    // Null comes back for a row or column below 1, so setters may be chained only on a valid
    // position.
    CETCell *c = NewCell(row, col, CETCell::Text);
    if (c)
        c->text = text;
    return c;
}

CETCell *CEasyTableWnd::AddFloat(int row, int col, float *value, const char *format) {
    CETCell *c = NewCell(row, col, CETCell::Float);
    if (c) {
        // Only the address is kept, here and in the other value cells, so the field must outlive
        // the cell. Text is formatted from it at each read, so a change made elsewhere shows at
        // the next repaint.
        c->pFloat = value;
        c->format = format && IsFloatFormat(format) ? format : "%g";
    }
    return c;
}

CETCell *CEasyTableWnd::AddInt(int row, int col, int *value,
                               const std::vector<std::string> &choices) {
    CETCell *c = NewCell(row, col, CETCell::Int);
    if (c) {
        c->pInt = value;
        // choiceValues stays empty, which makes the index the stored value; a caller wanting other
        // numbers fills it on the returned cell.
        c->choiceTexts = choices;
    }
    return c;
}

CETCell *CEasyTableWnd::AddCheck(int row, int col, int *value) {
    CETCell *c = NewCell(row, col, CETCell::Check);
    if (c)
        c->pInt = value;
    return c;
}

CETCell *CEasyTableWnd::AddString(int row, int col, std::string *value) {
    CETCell *c = NewCell(row, col, CETCell::String);
    if (c)
        c->pString = value;
    return c;
}

CETCell *CEasyTableWnd::AddString(int row, int col, char *buffer, int size) {
    CETCell *c = NewCell(row, col, CETCell::String);
    if (c) {
        // A size of 0 or less leaves the cell unbound, so it reads as empty and EditCell never
        // copies into the buffer.
        c->pBuffer = size > 0 ? buffer : nullptr;
        c->bufferSize = size;
    }
    return c;
}

void CEasyTableWnd::SetRowNum(int rows) {
    // Can add empty rows at the end but never cuts off rows that hold cells. A cell added later
    // below this count raises it again through NewCell.
    m_nRows = std::max(rows, int(m_grid.size()));
}
