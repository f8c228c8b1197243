// CBbView_KV: the report view. A rich-text view over the report document
// CBbDoc_KV that opens reports (RTF or text), expands their script items
// (drawings as pictures, styled text), saves them as RTF or as text, goes to a
// line, prints and previews them.
#pragma once

#include "app/kvids.h"

#include "app/bbdoc_kv.h"

#include <QImage>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <map>
#include <string>

class QPainter;
class QPrinter;

// Report-view command numbers.
namespace bbid {
constexpr int ID_OPEN_REPORT = kvid::ID_OPEN_REPORT;
constexpr int ID_SAVE_REPORT = kvid::ID_SAVE_REPORT;
constexpr int ID_SAVE_REPORT_AS = kvid::ID_SAVE_REPORT_AS;
constexpr int ID_SAVE_AS_TEXT = kvid::ID_SAVE_AS_TEXT;
constexpr int ID_GOTO_LINE = kvid::ID_GOTO_LINE;
constexpr int ID_CLEAR = kvid::ID_CLEAR;
constexpr int ID_PRINT = kvid::ID_FILE_PRINT;
constexpr int ID_PRINT_DIRECT = kvid::ID_FILE_PRINT_DIRECT;
constexpr int ID_PRINT_PREVIEW = kvid::ID_FILE_PRINT_PREVIEW;
} // namespace bbid

// What the report view needs of the rest of the program; the shell installs
// them. Each may be empty.
struct KvBbViewHooks {
    std::function<void(const std::string &path)> showDxf; // the drawing view shows the file
    std::function<const DXF *()> currentDrawing;     // the drawing view's model, null when none
    std::function<void(const QString &)> statusLine; // pane 1 of the status bar
    std::function<void(int id)> viewCommand;         // zoom/pan to the drawing view
    std::function<void()> printPreviewEnded;         // the frame restores its bars
};
KvBbViewHooks &BbViewHooks();

class CBbView_KV : public QTextEdit {
    Q_OBJECT
  public:
    // The view of `doc` (a new document of its own when null). Becomes G_pBbView.
    explicit CBbView_KV(QWidget *parent = nullptr, CBbDoc_KV *doc = nullptr);
    ~CBbView_KV() override;

    CBbDoc_KV *GetDocument() const { return m_pDocument; }

    // While one lives the document is not laid out (a long report is put
    // together without laying out its text again at every step); when the
    // outermost one ends the document is laid out anew from the top, its
    // beginning at once and the rest as the event loop runs or as it is shown.
    class LayoutPause {
      public:
        explicit LayoutPause(QTextDocument *doc);
        ~LayoutPause();
        LayoutPause(const LayoutPause &) = delete;
        LayoutPause &operator=(const LayoutPause &) = delete;

      private:
        QTextDocument *m_doc;
        QSizeF m_page; // the page size to restore; null inside another pause
    };

    // --- services of the calculation modules
    // Loads the report (RTF or text); script items still in it (a report saved
    // before its items were expanded) are expanded at once. False when the
    // file cannot be read: the view is then unchanged.
    bool OpenReportFile(const char *path);
    // As OpenReportFile, of a book's RTF bytes made in this process, which belong to `path`
    // (its later saves go there); nothing is read from disk but the drawings the items name.
    void OpenReportRtf(const std::string &rtf, const std::string &path);
    int SaveReportFile(const char *path, KvWriteKind kind = KvWriteKind::Record);
    void ExpandScripts();
    // Drawings the expansions must not embed, told as missing (a run's book
    // never shows a drawing that run did not write): true for a drawing's path
    // in the work directory refuses it. Empty: every drawing is embedded.
    void SetDrawingRefusal(std::function<bool(const std::string &path)> refused) {
        m_drawingRefused = std::move(refused);
    }
    // Script items the last expansion replaced (also the one made on opening).
    int ExpandedCount() const { return m_nExpanded; }
    int FindScript(long &searchStart, std::string &command, long &start, long &end);
    // 1 when the item was replaced, 0 when it was left as it is.
    int RunScript(const std::string &command, long start, long end);
    int InsertStyledText(const char *text, long start, long end, const QTextCharFormat &fmt);
    void CopyAllText();
    void ClearText();
    // Shows only `text`, which belongs to no file: a save asks for a name.
    void ShowNote(const std::string &text);
    void PasteAtStart();
    void LoadTextFile(const char *name);
    void ApplyDefaultFormat(int flag);

    // --- commands
    bool OnCommand(int id);
    void OnOpenReport();
    void OnSaveReport();
    void OnSaveReportAs();
    void OnSaveAsText();
    void OnGoToLine();
    // 字体: the font dialog on the selection's font; OK applies to the
    // selection only what was changed in the dialog.
    void OnFormatFont();
    void OnFilePrint(bool direct = false);
    void OnFilePrintPreview();
    // The report as plain text: paragraphs by lines, table cells by tabs and
    // rows by lines, pictures left out.
    QString PlainText() const;
    void ScrollToLine(int n);
    int FirstVisibleLine() const;
    int CaretLine() const; // 0-based
    void ShowLinePosition();

    // Lays the report out on the printer's pages (one-inch margins) and
    // prints them; with guides the margins are drawn as dotted lines.
    void PrintDocument(QPrinter *printer, bool guides);
    // Dotted lines across the page at the four margins (twips), in device units.
    static void DrawMarginGuides(QPainter &p, int dpiX, int dpiY, int paperWidth, int paperHeight,
                                 int margin = kMarginTwips);

    static constexpr int kMarginTwips = 1440;     // page margins: one inch
    static constexpr int kMaxScriptItems = 10000; // items per expansion
    static constexpr int kTextPiece = 30000;      // characters per piece when saving as text

  protected:
    // The clipboard carries the selection as RTF ("text/rtf", pictures
    // included) besides the usual forms; pasting RTF or an image keeps them.
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

  private:
    struct Drawing {
        KvPicture pic;
        QImage image;
    };
    bool DrawingPicture(const std::string &command, Drawing &out, int &goalW, int &goalH,
                        std::string &note);
    // The picture of a drawing as a report holds it; false when it cannot be drawn.
    static bool RenderDrawing(const DXF &model, Drawing &out);
    // The document just loaded belongs to path: its script items expanded, the caret at 0.
    void Opened(const std::string &path);
    // Fills the picture cache with the drawings the report's script items name,
    // drawn on several threads; what cannot be read cleanly is left to the
    // expansion, which reports it as before.
    void PrepareDrawings();
    CBbDoc_KV *m_pDocument = nullptr;
    QTextCharFormat m_charFormatFixed;             // "Courier New", 10 pt
    QTextCharFormat m_charFormatProp;              // "Times New Roman", 10 pt
    std::map<std::string, Drawing> m_pictureCache; // drawings of one expansion
    std::function<bool(const std::string &)> m_drawingRefused;
    int m_nExpanded = 0;
};

extern CBbView_KV *G_pBbView;
