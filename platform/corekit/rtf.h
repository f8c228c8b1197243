// corekit RTF writer CRTF and reader RtfParse.
//
// The writer builds a rich-text document in memory and writes it at Close (or
// when destroyed) through the file layer, so a failed write leaves the old
// file. The file is plain ASCII: \ansicpg936, the default font 宋体 with
// \fcharset134, every non-ASCII character as the \'hh escapes of its GBK bytes
// (characters outside GBK as \uN). Inside the program all texts are UTF-8.
//
// Units: text sizes in half-points (21 = 10.5 pt); margins and indents given to
// the book operations in half-width characters of the current size; picture
// boxes in half-millimetres; low-level positions in twips (1/1440 inch).
//
// Inline marks of InsertText (not of TransInTextFile, which is literal):
//   0x01 d d   colour switch to colour number dd for the rest of the call;
//              01 returns to the colour of the current style
//   ^ ... ~    superscript;   ` ... ~   subscript (an open one ends at the line end)
//   \n         paragraph end
// Colour numbers: 1 black (normal), 2 blue, 3 green, 4 teal, 5 magenta,
// 6 red, 7 olive, 8 grey, 9 navy, 10 dark red, 11 purple, 12 orange; others black.
//
// Formula notation of InsertFormula: "x`ab" subscript (letters and digits
// after the backtick), Greek(c) the Greek letter of Latin c (a α, b β, g γ,
// d δ, r ρ, ... as in the Symbol font), mark(x,s,p) x with subscript s and
// superscript p, sqr(e) square root, "*" a centred dot, "<=" ">=" as ≤ ≥.
#pragma once

#include "folderkit/write_kind.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DXF;

// ---------------------------------------------------------------- pictures
// A picture of a drawing: PNG bytes and their pixel size.
struct KvPicture {
    std::string png;
    int width = 0, height = 0;
};

// Renders a drawing into a PNG of at most maxWidth x maxHeight pixels (aspect
// ratio kept, white background). The Qt side installs it; without one, drawings
// become a short note. Returns false when nothing could be drawn.
using KvDxfPictureRenderer =
    std::function<bool(const DXF &dxf, int maxWidth, int maxHeight, KvPicture &out)>;
KvDxfPictureRenderer SetDxfPictureRenderer(KvDxfPictureRenderer r); // returns the previous one
const KvDxfPictureRenderer &GetDxfPictureRenderer();

// What a book holds in place of the drawing file `name` that it cannot take (none at the name,
// or one the run refuses): "[图形文件不存在: name]".
std::string KvMissingDrawingNote(const std::string &name);

// Pixel density of drawing pictures (dots per inch of the printed size).
inline constexpr int kRtfPictureDpi = 150;
inline constexpr int kRtfPictureMaxPixels = 2400; // per side

// ---------------------------------------------------------------- tables
// What InsertTable prints: a grid of texts (rows and columns from 0). Grid
// windows implement it for their report layout; CRtfTableData holds one.
class CRtfTable {
  public:
    virtual ~CRtfTable() = default;
    virtual int GetRowCount() const = 0;
    virtual int GetColCount() const = 0;
    virtual std::string GetCellText(int row, int col) const = 0; // may carry colour marks
    virtual int GetColWidth(int /*col*/) const { return 1; }     // relative widths
    virtual int GetCellBkColor(int /*row*/, int /*col*/) const { return -1; } // COLORREF, -1 none
};

class CRtfTableData : public CRtfTable {
  public:
    std::vector<std::vector<std::string>> cells; // cells[row][col]
    std::vector<int> widths;                     // relative; missing = 1
    int GetRowCount() const override { return static_cast<int>(cells.size()); }
    int GetColCount() const override;
    std::string GetCellText(int row, int col) const override;
    int GetColWidth(int col) const override;
};

// ---------------------------------------------------------------- character format
struct CRtfCharFormat {
    std::string font = "宋体";
    int halfPoints = 20;   // 10 pt
    bool autoColor = true; // the reader's default colour
    std::uint32_t rgb = 0; // 0xRRGGBB when !autoColor
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0; // 1 superscript, -1 subscript
    bool operator==(const CRtfCharFormat &o) const;
};

// ---------------------------------------------------------------- writer
class CRTF {
  public:
    CRTF();
    ~CRTF(); // closes (writes) an open document
    CRTF(const CRTF &) = delete;
    CRTF &operator=(const CRTF &) = delete;

    // Target file; 1 when it can be written (nothing is written before Close).
    // A book by default; a run's own note file that it shows is scratch.
    int Open(const char *path, KvWriteKind kind = KvWriteKind::Book);
    // Writes the document; 1 on success, the bytes written then in `written` where given.
    // Without Open only ends the document.
    int Close(std::string *written = nullptr);
    void Discard(); // closes without writing
    int IsOpen() const { return m_open ? 1 : 0; }
    std::string GetRtf(); // the whole document so far, as it would be written

    // --- book operations
    // printf-like text with the inline marks; 1, or 0 for a null format.
    int InsertText(const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // The text of a GBK text file, every character as it is, each line a
    // paragraph, in the current style. 1, or 0 when the file cannot be read.
    int TransInTextFile(const char *path);
    // Style: font (0 宋体, 1 黑体, 2 楷体, 3 仿宋, 4 Times New Roman,
    // 5 Courier New), size in half-points (<= 0 keeps it), colour number,
    // bold, italic, underline.
    void SetCurTextStyle(int font, int halfPoints, int color, int bold, int italic, int underline);
    // Left margin of the paragraphs that follow, in half-width characters.
    void SetCurLeftMargin(int chars);
    void Push_ENV(); // saves style and margin
    void Pop_ENV();  // an unmatched pop does nothing
    // The drawing of a DXF file as a picture fitted into a box of width x
    // height half-millimetres. A file that cannot be read leaves a short note;
    // returns 1 when a picture was inserted.
    int InsertDXF(const char *dxfFile, int width, int height);
    int InsertDXF(const DXF &dxf, int width, int height, const char *nameForNote = "");
    // Drawing files for which refuse(path) holds are noted as missing instead
    // (a run's drawing it did not write: never an earlier run's picture).
    void SetDrawingRefusal(std::function<bool(const std::string &path)> refuse);
    // A table: indent in half-width characters, width in per cent of the text
    // width, first row bold as column titles, cells centred, cell borders.
    // Each row is one table row. Returns 0 for a null or empty table.
    int InsertTable(const CRtfTable *table, int indent, int widthPercent, int titleRow, int centred,
                    int borders);
    int InsertFormula(const char *formula); // notation above; 0 for null

    // --- low level (the report view saves through these)
    void WriteRun(const std::string &utf8,
                  const CRtfCharFormat &f); // literal; '\n' ends a paragraph
    void EndParagraph();
    // What follows starts a new page (\page after the open paragraph or row).
    void PageBreak();
    void SetParagraph(int leftTwips, int align); // align 0 left, 1 centre, 2 right, 3 justify
    // goal size in twips
    void InsertPicture(const KvPicture &pic, int goalWidthTwips, int goalHeightTwips);
    // Table rows: cell right edges in twips from the left margin; then the cell
    // texts through WriteRun / InsertPicture, EndCell after each, EndRow.
    void BeginRow(const std::vector<int> &cellRight, int leftTwips, bool borders,
                  const std::vector<int> &bkColorRef = {});
    void EndCell();
    void EndRow();

    CRtfCharFormat CurrentFormat() const;  // the style as a character format
    static std::uint32_t MarkColor(int n); // 0xRRGGBB of colour number n
    static int TextWidthTwips();           // text width of the page (A4, 1-inch margins)

  private:
    struct Env {
        int font = 0, halfPoints = 20, color = 1, bold = 0, italic = 0, underline = 0;
        int leftChars = 0;
    };
    void Begin(); // paragraph start if needed
    void AppendText(const std::string &utf8);
    void AppendMarked(const std::string &utf8, bool marks);
    int FontIndex(const std::string &name);
    int ColorIndex(std::uint32_t rgb);
    std::string Header() const;
    void Note(const std::string &text);

    bool m_open = false;
    bool m_closed = false;
    std::function<bool(const std::string &)> m_refuseDrawing;
    std::string m_path;
    KvWriteKind m_kind = KvWriteKind::Book;
    std::string m_body;
    std::vector<std::string> m_fonts;
    std::vector<std::uint32_t> m_colors;
    Env m_env;
    std::vector<Env> m_stack;
    bool m_paraStart = true;
    bool m_inRow = false;
    int m_leftTwips = 0, m_align = 0;
};

// ---------------------------------------------------------------- reader
// The content of an RTF file as plain structure. Unknown control words are
// skipped; damaged input gives as much as could be read, never an error.
struct RtfPictureItem {
    KvPicture pic;
    int goalWidthTwips = 0, goalHeightTwips = 0;
};
struct RtfInline {
    bool isPicture = false;
    std::string text; // UTF-8; '\t' for tabs
    CRtfCharFormat fmt;
    RtfPictureItem picture;
};
struct RtfParagraph {
    int leftTwips = 0;
    int align = 0;
    std::vector<RtfInline> items;
};
struct RtfCell {
    std::vector<RtfParagraph> paras;
    int rightTwips = 0;
    int bkColor = -1; // 0xRRGGBB, -1 none
};
struct RtfRow {
    int leftTwips = 0;
    bool borders = false;
    std::vector<RtfCell> cells;
};
struct RtfBlock {
    bool isRow = false;
    // Starts a new page: a \page before it (or \pagebb in it). A \page with
    // nothing after it gives an empty paragraph that starts the new page.
    bool pageBreakBefore = false;
    RtfParagraph para;
    RtfRow row;
};
struct RtfDocument {
    std::vector<RtfBlock> blocks;
    std::string PlainText() const; // paragraphs joined by '\n', cells by '\t'
};
RtfDocument RtfParse(const std::string &rtf);
