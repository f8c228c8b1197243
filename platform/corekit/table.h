// corekit grid tables: the cell CETCell, the table CTableWnd and its builder
// CEasyTableWnd. No Qt here: a table is built, edited and printed into a report
// without a window; the window (corekit_qt CTableCtrl) shows and edits it.
//
// A table binds each value cell to a field of the object it edits and writes an
// accepted value straight into that field. Rows and columns count from 1;
// column 1 normally holds the labels. Column titles, when given, stand above
// row 1 (the report prints them as its first row).
//
// Input that could break a later calculation is refused and the field keeps its
// value: text that is not a number, NaN and infinity, a value outside the
// cell's limits, an integer that is not in the cell's choice list, empty text
// and text with line breaks or commas (record files split their lines at commas).
// The refusal texts are those of the dialogs (app KvDdx): a cell with limits
// answers with its range, one without with "请输入一个数字。" / "请输入一个整数。".
#pragma once

#include "corekit/rtf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------- messages
// What a table sends to its owner (the window that holds it). The owner
// registers 0x1601 and 0x1610 as reactions (kind KV_REACT_SEND); the grid
// itself sends 0x1611 and 0x1617.
constexpr unsigned WM_KV_TABLE_CHANGED =
    0x1601;                                     // table content changed: rebuild the tables, redraw
constexpr unsigned WM_KV_DATA_CHANGED = 0x1610; // module data changed: redraw the drawings
constexpr unsigned WM_KV_CELL_SELECTED =
    0x1611; // another cell was selected; lParam: the CTableWnd*
constexpr unsigned WM_KV_CELL_BUTTON =
    0x1617;                             // a cell's small button was pressed; lParam: its number
inline constexpr int KV_REACT_SEND = 5; // reaction kind: send the message after an edit

// Colours are COLORREF values 0x00BBGGRR, as KvRGB makes them.
using KvColor = std::uint32_t;
constexpr KvColor KvRGB(int r, int g, int b) {
    return KvColor(r & 0xFF) | (KvColor(g & 0xFF) << 8) | (KvColor(b & 0xFF) << 16);
}
inline constexpr KvColor kKvNoColor = 0xFFFFFFFFu; // the grid's default

// Numbers as dialogs and grids read them: surrounding blanks allowed, C locale,
// digits with one optional sign and decimal point; no exponent, no NaN or
// infinity, nothing after the number. The value must fit a float (ParseFloat)
// or an int (ParseInt).
bool KvParseNumberText(const std::string &text, double *out);
bool KvParseFloatText(const std::string &text, float *out);
bool KvParseIntText(const std::string &text, int *out);
// The refusal text of an entry outside lo..hi ("请输入一个在 1 和 100 之间的数字。",
// "…之间的整数。"); limits are written without exponent or trailing zeros.
std::string KvRangeMessage(double lo, double hi, bool integer = false);
inline constexpr const char *kKvNotNumberMessage = "请输入一个数字。";
inline constexpr const char *kKvNotIntegerMessage = "请输入一个整数。";

struct CTableReact {
    int kind = KV_REACT_SEND;
    unsigned message = 0;
    std::intptr_t wParam = 0, lParam = 0;
};

class CETCell {
  public:
    enum Kind { Text, Float, Int, Check, String };

    Kind kind = Text;
    int row = 0, col = 0;
    std::string text;            // Text cells: what is shown
    std::string format = "%.3f"; // Float cells
    float *pFloat = nullptr;
    int *pInt = nullptr; // Int and Check cells
    std::string *pString = nullptr;
    char *pBuffer = nullptr; // a String cell on a fixed buffer of bufferSize bytes
    int bufferSize = 0;

    bool limited = false;
    double lo = 0, hi = 0;
    // Int cells with a choice list: the texts shown; the value stored is
    // choiceValues[i] when given, else the index i.
    std::vector<std::string> choiceTexts;
    std::vector<int> choiceValues;
    std::vector<std::string> selectList; // suggested values of a Float, Int or String cell
    std::string tip;
    int button = 0; // nonzero: the cell shows a small button that sends WM_KV_CELL_BUTTON
    int state = 1;  // 0: shown, not editable
    KvColor bkColor = kKvNoColor, textColor = kKvNoColor;
    std::vector<CTableReact> reacts; // the cell's own reactions replace the table's
    // String cells: further check of the entered text (may normalise it);
    // false refuses it with `why`.
    std::function<bool(std::string &text, std::string &why)> check;

    CETCell *SetLimit(double min, double max);
    CETCell *
    SetSelectList(const std::string &commaList); // "15,20,25"; blanks and empty items dropped
    CETCell *SetTiShi(const std::string &tipText);
    CETCell *SetButton(int number);
    CETCell *SetState(int s);
    CETCell *SetBkColor(KvColor c);
    CETCell *SetTextColor(KvColor c);
    CETCell *AddReact(int kind, unsigned message, std::intptr_t wParam = 0,
                      std::intptr_t lParam = 0);

    bool IsEditable() const { return kind != Text && state != 0; }
    bool HasChoices() const { return kind == Int && !choiceTexts.empty(); }
    int ChoiceIndex() const;     // index of the bound value in the choice list, -1 when not in it
    std::string GetText() const; // the text shown (check cells: "√" or "")
};

// The window of a table (Qt side) as the table sees it.
class CTableView {
  public:
    virtual ~CTableView() = default;
    virtual void TableChanged() = 0;           // cells rebuilt or values changed
    virtual void EditAt(int row, int col) = 0; // open the editor on the cell
    virtual void TableGone() = 0;              // the table is being destroyed
};

class CTableWnd : public CRtfTable {
  public:
    CTableWnd() = default;
    ~CTableWnd() override;
    CTableWnd(const CTableWnd &) = delete;
    CTableWnd &operator=(const CTableWnd &) = delete;

    // Builds all rows; tables override it. Returns 1.
    virtual int FillTable() { return 1; }
    // Called after the user changed the cell and before the reactions are sent.
    virtual void AfterDataChange(int /*row*/, int /*col*/) {}

    // Rebuilds the table through FillTable and repaints its window.
    int UpdateTable();

    int GetRowNum() const { return m_nRows; }
    int GetColNum() const { return int(m_colPos.size()) > 1 ? int(m_colPos.size()) - 1 : 0; }
    CETCell *GetCell(int row, int col) const;    // null where there is no cell
    std::string GetText(int row, int col) const; // "" where there is no cell

    // The edit entry point of the window: the text the user entered into the
    // cell. 1 accepted (field written, AfterDataChange, reactions sent); 0
    // refused, the field unchanged and the reason in *why.
    int EditCell(int row, int col, const std::string &text, std::string *why = nullptr);
    int ToggleCheck(int row, int col); // 1 when the check cell flipped
    int PressButton(int row, int col); // 1 when the cell has a button (message sent)

    // Current cell. SelectCell sends WM_KV_CELL_SELECTED when it changes.
    void SelectCell(int row, int col);
    int GetCurRow() const { return m_curRow; }
    int GetCurCol() const { return m_curCol; }
    void MoveEdit(int row, int col); // select the cell and open the window's editor there

    // Report layout: the tables build their printed form while it is set.
    void SetReportLayout(int on) { m_bReport = on != 0; }
    int IsReportLayout() const { return m_bReport ? 1 : 0; }

    // Receiver of the messages (the window installs one). Without one nothing is sent.
    using Owner =
        std::function<std::intptr_t(unsigned msg, std::intptr_t wParam, std::intptr_t lParam)>;
    void SetOwner(Owner owner) { m_owner = std::move(owner); }
    std::intptr_t SendToOwner(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);
    void SetView(CTableView *view) { m_view = view; }
    CTableView *GetView() const { return m_view; }

    // Layout: column edges (pixels from the left), titles, title row height.
    const std::vector<int> &ColumnEdges() const { return m_colPos; }
    const std::vector<std::string> &Titles() const { return m_titles; }
    int TitleHeight() const { return m_titleHeight; }
    const std::vector<CTableReact> &TableReacts() const { return m_reacts; }

    // Report form (CRtfTable): titles, when given, as the first row.
    int GetRowCount() const override;
    int GetColCount() const override { return GetColNum(); }
    std::string GetCellText(int row, int col) const override;
    int GetColWidth(int col) const override;
    int GetCellBkColor(int row, int col) const override;

  protected:
    CETCell *NewCell(int row, int col, CETCell::Kind kind);
    void ClearCells();
    void Changed();

    std::vector<std::unique_ptr<CETCell>> m_cells;
    std::vector<std::vector<CETCell *>> m_grid; // [row - 1][col - 1]
    std::vector<int> m_colPos;
    std::vector<std::string> m_titles;
    std::vector<CTableReact> m_reacts;
    int m_nRows = 0;
    int m_titleHeight = 0;
    int m_curRow = 0, m_curCol = 0;
    bool m_bReport = false;
    Owner m_owner;
    CTableView *m_view = nullptr;
};

// The builder every table class uses in its FillTable.
class CEasyTableWnd : public CTableWnd {
  public:
    // Removes every cell, title and reaction.
    void ClearEasyTable();
    // Column widths -> column edges {start, start + w1, start + w1 + w2, ...}.
    static std::vector<int> LieWid2LiePos(const std::vector<int> &widths, int start = 0);
    // Sets the columns (edges as LieWid2LiePos gives them) and the titles. The
    // first argument is the grid's style number; it does not change the layout.
    void IniEasyTable(int style, const std::vector<int> &colEdges,
                      const std::vector<std::string> &titles = {});
    void SetTitleHeight(int pixels) { m_titleHeight = pixels; }
    // A reaction of the whole table (cells without reactions of their own).
    void AddReact(int kind, unsigned message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

    CETCell *AddText(int row, int col, const std::string &text);
    // A number cell; the format is a printf format of one floating conversion.
    CETCell *AddFloat(int row, int col, float *value, const char *format = "%.3f");
    // An integer; with choices the cell offers them and stores the index.
    CETCell *AddInt(int row, int col, int *value, const std::vector<std::string> &choices = {});
    CETCell *AddCheck(int row, int col, int *value);
    CETCell *AddString(int row, int col, std::string *value);
    CETCell *AddString(int row, int col, char *buffer, int size); // at most size - 1 bytes (UTF-8)
    // Rows in use (the last row added counts anyway).
    void SetRowNum(int rows);
    int GetStyle() const { return m_style; }

  private:
    int m_style = 0;
};
