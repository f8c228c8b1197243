/*
 * Shows a report in a rich text editor and reads, saves, prints and copies it. Opening loads the
 * RTF or text into the document object, then looks for script items between an opening and a
 * closing marker and replaces them with drawings or styled text. Drawing files are rendered in
 * advance on several threads into a picture cache, which lives only while the items are being
 * expanded. Menu and command ids come in through one dispatcher, and calls to the rest of the
 * program go out through a shared set of optional hooks. Layout is switched off while a report is
 * loaded and expanded, so its pages are laid out once at the end.
 */
#include "app/bbview_kv.h"
#include "corekit/rtf.h"
#include "folderkit/read_kind.h"

#include "services/barename.h"

#include "app/dlg_goto.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/printsetup.h"
#include "corekit_qt/dxfrender.h"
#include "corekit_qt/rtf_picture.h"
#include "winapi.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

// Points at the view constructed last; its destructor sets it back to null, but only if no newer
// view has taken the place. Test for null before use.
CBbView_KV *G_pBbView = nullptr;

// The static is built on the first call, so it is ready whenever a caller needs it. A hook may be
// unset, so test it before calling it.
KvBbViewHooks &BbViewHooks() {
    static KvBbViewHooks hooks;
    return hooks;
}

namespace {

// Used to step over an opening marker that has no closing marker of its own.
constexpr int kMarkerLength = 20;  // both script markers
// The tag takes characters 0 to 9 and the field 10 to 30, so the text to be styled starts at index
// 31.
constexpr int kStyleFieldEnd = 31; // "TextStyle=" + the 21-character field

// Builds a plain format that sets these attributes explicitly. The colour is left unset instead of
// black: InsertStyledText tests for a foreground property and gives text without one the automatic
// colour.
QTextCharFormat InitCharFormat(const QString &face) {
    QTextCharFormat f;
    f.setFontFamilies({face.left(32)});
    f.setFontPointSize(10.0); // 200 twips
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    f.clearForeground(); // automatic colour
    return f;
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // A blank string has no first character to keep; without this return, substr would be called
    // with npos and throw.
    if (a == std::string::npos)
        return std::string();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The drawing an "InsertDxf=" item names: "*Cur*..." for the drawing view's
// own, else a file name, whose path (a bare name in the work directory) is
// empty when the name is not bare.
std::string DrawingName(const std::string &command) {
    // "InsertDxf=" is ten characters, so the name is what follows index 9: "InsertDxf= a.dxf "
    // gives "a.dxf". A command of ten characters or fewer gives an empty name.
    return Trim(command.size() > 10 ? command.substr(10) : std::string());
}
// Only the first five characters count; whatever follows "*Cur*" is ignored, and a shorter name
// does not match.
bool IsCurrentDrawing(const std::string &name) {
    return name.compare(0, 5, "*Cur*") == 0;
}
std::string DrawingPath(const std::string &name) {
    return KvNormalizePath(KvBareWorkPath(name));
}

} // namespace

CBbView_KV::CBbView_KV(QWidget *parent, CBbDoc_KV *doc) : QTextEdit(parent) {
    m_pDocument = doc ? doc : new CBbDoc_KV(this);
    // From here on document() is the document object's own text, so edits in the view and loads
    // through m_pDocument work on the same content.
    setDocument(m_pDocument->Document());
    setAcceptDrops(false); // no dropped files
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Both formats must be set before ApplyDefaultFormat, which copies one of them.
    m_charFormatProp = InitCharFormat(QStringLiteral("Times New Roman"));
    m_charFormatFixed = InitCharFormat(QStringLiteral("Courier New"));
    // A document handed over with text in it keeps its formats; only an empty one gets the
    // default.
    if (document()->isEmpty())
        ApplyDefaultFormat(1);
    G_pBbView = this;
}

CBbView_KV::~CBbView_KV() {
    // No dangling target for the next report: the frames re-point it on focus.
    if (G_pBbView == this)
        G_pBbView = nullptr;
}

// A null page size is the text layout's "do not lay out".
CBbView_KV::LayoutPause::LayoutPause(QTextDocument *doc) : m_doc(doc), m_page(doc->pageSize()) {
    // A size that is already null is left alone, here and in the destructor. That makes pauses
    // nest: the one in ExpandScripts does nothing inside the one of OpenReportFile, and layout
    // resumes only when the outer one ends.
    if (!m_page.isNull())
        m_doc->setPageSize(QSizeF(0, 0));
}

CBbView_KV::LayoutPause::~LayoutPause() {
    if (!m_page.isNull())
        m_doc->setPageSize(m_page);
}

// ---------------------------------------------------------------- files

bool CBbView_KV::OpenReportFile(const char *path) {
    // Reset before the first return, so a failed open does not leave the count of the previous
    // report.
    m_nExpanded = 0;
    if (!path || !*path)
        return false;
    FILE *fp = KvFopen(path, "rb", KvReadKind::Book);
    if (!fp) {
        if (errno == EFBIG) // no book KV writes is that large: named, never read
            KvTellFileRefused("计算书", KvResolvePath(path), KvTooLargeText(KvReadKind::Book),
                              "计算书没有打开。");
        return false;
    }
    char head[5] = {};
    size_t n = std::fread(head, 1, 5, fp);
    std::fclose(fp);
    // The kind is decided by the first five bytes, not by the extension. A file shorter than that
    // is not RTF, and n is tested first so that memcmp sees only bytes that were read. The flag is
    // set before the document is opened.
    G_bLoadAsRtf = (n == 5 && std::memcmp(head, "{\\rtf", 5) == 0) ? 1 : 0;
    // Covers both the load and the expansion in Opened; the page size comes back on either return.
    const LayoutPause pause(document());
    if (!m_pDocument->OnOpenDocument(KvNormalizePath(path)))
        return false;
    Opened(path);
    return true;
}

// The report comes from memory here; the path only becomes the document's name.
void CBbView_KV::OpenReportRtf(const std::string &rtf, const std::string &path) {
    m_nExpanded = 0;
    const LayoutPause pause(document());
    m_pDocument->LoadRtf(rtf);
    Opened(path);
}

// The common end of both ways to open a report: name it, expand its items, put the caret at the
// start.
void CBbView_KV::Opened(const std::string &path) {
    m_pDocument->SetPathName(KvNormalizePath(path));
    // Searching for one opening marker first spares a report without items the whole expansion
    // pass.
    if (!document()
             ->find(QString::fromLatin1(kScriptBegin), 0, QTextDocument::FindCaseSensitively)
             .isNull())
        ExpandScripts(); // leaves the caret at 0
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

// Returns 1 if the document was written and 0 if not, or if the path is null or empty. The
// document takes the new name before the write.
int CBbView_KV::SaveReportFile(const char *path, KvWriteKind kind) {
    if (!path || !*path)
        return 0;
    m_pDocument->SetPathName(KvNormalizePath(path));
    return m_pDocument->OnSaveDocument(KvNormalizePath(path), kind) ? 1 : 0;
}

void CBbView_KV::LoadTextFile(const char *name) {
    if (!name)
        return;
    std::string text;
    // An unreadable file returns before LoadText, so the text on screen stays. Script items in a
    // file loaded this way are not expanded, and the document's name is not changed here.
    if (!KvReadTextFile(KvWorkFilePath(name), text, KvReadKind::Book))
        return;
    m_pDocument->LoadText(text);
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

// ---------------------------------------------------------------- script items

int CBbView_KV::FindScript(long &searchStart, std::string &command, long &start, long &end) {
    // Finds the next item at or after searchStart. start and end enclose both markers, command is
    // the text between them. searchStart is set to the item's start, not past it: once the item is
    // replaced, the search goes on in the new text, but a caller that leaves the item standing
    // must move searchStart itself or it will find the same item again.
    QTextDocument *d = document();
    QTextCursor a = d->find(QString::fromLatin1(kScriptBegin), static_cast<int>(searchStart),
                            QTextDocument::FindCaseSensitively);
    if (a.isNull())
        return 0;
    // The closing marker is looked for after the opening one.
    QTextCursor b = d->find(QString::fromLatin1(kScriptEnd), a.selectionEnd(),
                            QTextDocument::FindCaseSensitively);
    // No closing marker in the rest of the text means no further item, so the search ends here and
    // the outputs are not touched.
    if (b.isNull())
        return 0;
    start = a.selectionStart();
    end = b.selectionEnd();
    searchStart = start;
    QTextCursor sel(d);
    sel.setPosition(a.selectionEnd());
    sel.setPosition(b.selectionStart(), QTextCursor::KeepAnchor);
    QString cmd = sel.selectedText();
    // selectedText returns paragraph breaks as U+2029; commands and the text they carry use
    // newlines.
    cmd.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    command = cmd.toStdString();
    return 1;
}

bool CBbView_KV::DrawingPicture(const std::string &command, Drawing &out, int &goalW, int &goalH,
                                std::string &note) {
    // Gets the picture from the cache if it is there, else loads and renders the drawing. Each
    // return of false sets note, which RunScript puts into the report in place of the picture.
    const std::string name = DrawingName(command);
    const DXF *model = nullptr;
    DXF loaded;
    std::string key;
    if (IsCurrentDrawing(name)) {
        if (BbViewHooks().currentDrawing)
            model = BbViewHooks().currentDrawing();
        // A missing hook, a null drawing and one without entities end in the same note.
        if (!model || model->EntityCount() == 0) {
            note = "[没有当前图形]";
            return false;
        }
    } else {
        // A drawing of a report lies in the work directory: only a bare name is used.
        const std::string path = DrawingPath(name);
        if (path.empty() || (m_drawingRefused && m_drawingRefused(path))) {
            note = KvMissingDrawingNote(name);
            return false;
        }
        // Called before the cache is looked at, so a drawing that is already rendered is still
        // reported to the hook.
        if (BbViewHooks().showDxf)
            BbViewHooks().showDxf(path);
        key = KvResolvePath(path);
        auto hit = m_pictureCache.find(key);
        if (hit != m_pictureCache.end()) {
            out = hit->second;
        } else {
            // A drawing this run wrote is taken as written, never read back from its name.
            if (!loaded.Read_RunDxf_To_Mem(path.c_str())) {
                note = KvMissingDrawingNote(name);
                return false;
            }
            if (loaded.EntityCount() == 0) {
                note = "[图形文件不能读取: " + name + "]";
                return false;
            }
            // Points at the local object, which lives until the function returns; the picture is
            // copied to out before that.
            model = &loaded;
        }
    }
    if (model) {
        if (!RenderDrawing(*model, out)) {
            note = "[图形不能绘出: " + name + "]";
            return false;
        }
        // The key is empty for the current drawing, which is therefore rendered anew for each
        // item. A file is rendered once, however many items name it.
        if (!key.empty())
            m_pictureCache[key] = out;
    }
    // Pixels to twips, 1440 to the inch: a picture kRtfPictureDpi pixels wide gives 1440. The
    // integer division drops any fraction.
    goalW = out.pic.width * 1440 / kRtfPictureDpi;
    goalH = out.pic.height * 1440 / kRtfPictureDpi;
    return true;
}

bool CBbView_KV::RenderDrawing(const DXF &model, Drawing &out) {
    // The picture's printed size: the drawing's suggested size (longer side
    // about 160 mm), at the pictures' pixel density.
    DxfPictureExtents ext = DxfPictureExtentsOf(model.GetFRect());
    // 2540 himetric units make an inch, so 16000 (160 mm) is about 6.3 inches. The floor of 0.2
    // inch keeps a drawing with almost no width or height from shrinking to zero pixels.
    double wIn = std::max(0.2, ext.himetricX / 2540.0), hIn = std::max(0.2, ext.himetricY / 2540.0);
    // The size in pixels is capped, which bounds the memory one image can take.
    int maxW = std::min(kRtfPictureMaxPixels, static_cast<int>(wIn * kRtfPictureDpi));
    int maxH = std::min(kRtfPictureMaxPixels, static_cast<int>(hIn * kRtfPictureDpi));
    out.image = RenderDxfImage(model, maxW, maxH);
    return EncodePicturePng(out.image, out.pic);
}

// Works in three steps: collect and read the files on the calling thread, render them on several,
// store the results on the calling thread again. The cache is touched only after the threads are
// joined, so it needs no lock.
void CBbView_KV::PrepareDrawings() {
    // The drawing files the script items name, each once, read here in order.
    const std::string begin = kScriptBegin;
    // One drawing file. During rendering a job is written by the single thread that took its
    // index.
    struct Job {
        std::string key;
        DXF model;
        Drawing out;
        bool ok = false;
    };
    std::vector<std::unique_ptr<Job>> jobs;
    std::set<std::string> seen;
    // The items as the expansion finds them, the text not yet replaced.
    long searchStart = 0, start = 0, stop = 0;
    for (std::string command; FindScript(searchStart, command, start, stop);) {
        const bool unclosed = command.find(begin) != std::string::npos; // left as text
        // Nothing is replaced in this pass, so the search must step over each complete item
        // itself. After an unclosed marker it moves on by the marker's length only, to find the
        // complete item that may begin inside the command.
        searchStart = unclosed ? start + kMarkerLength : stop;
        if (unclosed || command.find("InsertDxf=") == std::string::npos)
            continue;
        const std::string name = DrawingName(command);
        const std::string path = DrawingPath(name);
        // Skips what DrawingPicture draws from the live drawing or refuses; the expansion writes
        // the notes for these.
        if (IsCurrentDrawing(name) || path.empty() || (m_drawingRefused && m_drawingRefused(path)))
            continue;
        auto job = std::make_unique<Job>();
        job->key = KvResolvePath(path);
        // The set keeps a file named by several items from being read again. The key is built as
        // in DrawingPicture, which is how that method finds the picture later.
        if (!seen.insert(job->key).second)
            continue;
        // A drawing that is missing, empty or says anything while it is read is left to the
        // expansion.
        bool quiet = true;
        // Messages during the read are swallowed and only noted. The job is then dropped, and the
        // expansion reads the file again with the usual sink, so the message appears at that
        // point. The old sink must be put back before quiet goes out of scope, as the lambda
        // refers to it.
        KvMessageSink old = SetMessageSink([&quiet](int, const std::string &) { quiet = false; });
        job->model.Read_RunDxf_To_Mem(path.c_str()); // a missing one is left empty
        SetMessageSink(old);
        if (quiet && job->model.EntityCount() > 0)
            jobs.push_back(std::move(job));
    }
    // Drawing and encoding, each picture on its own, on up to eight threads.
    std::atomic<size_t> next{0};
    // The atomic counter hands out each index once, so no two threads work on the same job, and a
    // thread that gets a quick drawing simply takes the next.
    auto work = [&jobs, &next] {
        for (size_t i; (i = next++) < jobs.size();)
            jobs[i]->ok = RenderDrawing(jobs[i]->model, jobs[i]->out);
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. Three jobs on sixteen cores
    // give min(3, 8) = 3 threads; no jobs give 0.
    const size_t threads =
        std::min<size_t>(jobs.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // Starts at 1 because the calling thread does its share through work() below: for three
    // threads the pool holds two.
    std::vector<std::thread> pool;
    for (size_t k = 1; k < threads; ++k)
        pool.emplace_back(work);
    work();
    // The joins must come before the results are read and before jobs and next, which the threads
    // use by reference, go away.
    for (std::thread &t : pool)
        t.join();
    // A job that failed to render is left out of the cache; the expansion tries it again and
    // writes the note.
    for (const auto &job : jobs)
        if (job->ok)
            m_pictureCache[job->key] = std::move(job->out);
}

// Replaces one item, markers included, and returns 1, or returns 0 and leaves the text as it was.
// To keep that promise, each check that can refuse a command stands before the first edit.
int CBbView_KV::RunScript(const std::string &command, long start, long end) {
    // Commands are limited to 999 bytes in their GBK form: a longer one is left as text.
    if (Utf8ToGbk(command).size() > static_cast<size_t>(kScriptCommandMaxBytes))
        return 0;
    QTextCursor c(document());
    c.setPosition(static_cast<int>(start));
    // The selection spans both markers, so the insertions below remove them together with the
    // command.
    c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    if (command.find("InsertDxf=") != std::string::npos) {
        Drawing drawing;
        int gw = 0, gh = 0;
        std::string note;
        if (DrawingPicture(command, drawing, gw, gh, note)) {
            QTextImageFormat img;
            img.setName(m_pDocument->AddPicture(drawing.pic, &drawing.image));
            img.setWidth(std::lround(gw * CBbDoc_KV::kPxPerTwip));
            img.setHeight(std::lround(gh * CBbDoc_KV::kPxPerTwip));
            // The goal size in twips is kept beside the pixel size, because the pixels are rounded
            // and could not give it back exactly.
            img.setProperty(QTextFormat::UserProperty + 1, gw);
            img.setProperty(QTextFormat::UserProperty + 2, gh);
            c.removeSelectedText();
            c.insertImage(img);
        } else {
            // A drawing that cannot be shown still counts as expanded: the item is replaced by its
            // note.
            c.insertText(QString::fromStdString(note));
        }
        return 1;
    }
    if (command.find("TextStyle=") != std::string::npos) {
        // A command of exactly 31 characters passes and has no text, so the item just disappears.
        if (command.size() < static_cast<size_t>(kStyleFieldEnd))
            return 0;
        int color = 0;
        float factor = 1;
        std::string field = command.substr(10, kScriptStyleFieldWidth);
        // Both numbers must be read, as in "255,1.5". The isfinite test is needed because %f also
        // accepts "nan" and "inf", and NaN would pass both range comparisons.
        if (std::sscanf(field.c_str(), "%d,%f", &color, &factor) != 2 || !std::isfinite(factor) ||
            factor <= 0 || factor > 100)
            return 0;
        QString text = QString::fromStdString(command.substr(kStyleFieldEnd));
        QTextCursor first(document());
        first.setPosition(static_cast<int>(start));
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        // The format of the item's first character, that is of its opening marker, is read before
        // insertText removes it.
        QTextCharFormat fmt = first.charFormat();
        c.insertText(text);
        QTextCursor sel(document());
        sel.setPosition(static_cast<int>(start));
        // The length is in UTF-16 units, as cursor positions are, so the selection covers just the
        // inserted text.
        sel.setPosition(static_cast<int>(start) + static_cast<int>(text.size()),
                        QTextCursor::KeepAnchor);
        double pt =
            fmt.fontPointSize() > 0 ? fmt.fontPointSize() : document()->defaultFont().pointSizeF();
        if (pt <= 0)
            pt = 10;
        // A point is 20 twips: 10 pt with a factor of 1.25 gives 250 twips, set as 12.5 pt. The
        // lower bound of one twip keeps the size positive for tiny factors.
        int twips = std::max(1, static_cast<int>(pt * 20 * factor)); // truncated to whole twips
        fmt.setFontPointSize(twips / 20.0);
        // COLORREF 0x00BBGGRR
        fmt.setForeground(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        fmt.setFontWeight(QFont::Normal);
        fmt.setFontItalic(false);
        fmt.setFontUnderline(false);
        fmt.setFontStrikeOut(false);
        sel.setCharFormat(fmt);
        return 1;
    }
    return 0;
}

void CBbView_KV::ExpandScripts() {
    const LayoutPause pause(document());
    // Emptied first so that a drawing changed since an earlier expansion is not shown from an old
    // picture.
    m_pictureCache.clear();
    m_nExpanded = 0;
    // Must run before the loop, while the items are still in the text to be found.
    PrepareDrawings();
    QTextCursor block(document());
    // One edit block makes the replacements a single undo step and has the layout told of them
    // together.
    block.beginEditBlock();
    long searchStart = 0;
    const std::string begin = kScriptBegin;
    // The limit counts passes, including those for unclosed or unknown items. It also ends the
    // loop if replaced text keeps bringing in new items, since the search resumes at the start of
    // the replacement.
    for (int n = 0; n < kMaxScriptItems; ++n) {
        std::string command;
        long start = 0, end = 0;
        if (!FindScript(searchStart, command, start, end))
            break;
        // The nearest closing marker is taken, so "begin A begin B end" yields the command "A
        // begin B". Moving on by one marker length finds "begin B end" as an item of its own in
        // the next pass.
        if (command.find(begin) != std::string::npos) {
            // an opening marker without its closing one: left as text
            searchStart = start + kMarkerLength;
            continue;
        }
        if (RunScript(command, start, end))
            ++m_nExpanded;
        else
            searchStart = end; // unknown command: left as text, the search goes on after it
    }
    block.endEditBlock();
    // The cache is of no use after the expansion; clearing it frees the images.
    m_pictureCache.clear();
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

int CBbView_KV::InsertStyledText(const char *text, long start, long end,
                                 const QTextCharFormat &fmt) {
    if (!text)
        return 0;
    QTextCursor c(document());
    // Two negative positions mean append. Otherwise both are clamped to 0..n, where n excludes the
    // final paragraph mark that the document always has: for an empty document n is 0.
    if (start < 0 && end < 0) {
        c.movePosition(QTextCursor::End);
    } else {
        int n = document()->characterCount() - 1;
        c.setPosition(std::clamp(static_cast<int>(start), 0, n));
        c.setPosition(std::clamp(static_cast<int>(end), 0, n), QTextCursor::KeepAnchor);
    }
    int at = c.selectionStart();
    QString t = QString::fromUtf8(text);
    c.insertText(t);
    // Text added after a page break stays on that page.
    m_pDocument->DropSplitPageBreaks(at, at + static_cast<int>(t.size()));
    QTextCursor sel(document());
    sel.setPosition(at);
    sel.setPosition(at + static_cast<int>(t.size()), QTextCursor::KeepAnchor);
    QTextCursor first(document());
    first.setPosition(at);
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    // The format the text got on insertion is the base, so attributes not taken from fmt below
    // stay as they are.
    QTextCharFormat f = first.charFormat();
    if (fmt.fontPointSize() > 0)
        f.setFontPointSize(fmt.fontPointSize());
    // Unlike size and family, a colour missing from fmt is not kept from the surroundings: the
    // text goes back to the automatic colour.
    if (fmt.hasProperty(QTextFormat::ForegroundBrush))
        f.setForeground(fmt.foreground());
    else
        f.clearForeground();
    if (fmt.hasProperty(QTextFormat::FontFamilies))
        f.setFontFamilies(fmt.fontFamilies().toStringList());
    sel.setCharFormat(f);
    return 1;
}

void CBbView_KV::CopyAllText() {
    if (document()->isEmpty()) {
        // Nothing to copy: the clipboard is emptied, so that a paste that
        // follows cannot bring back whatever it held before.
        QGuiApplication::clipboard()->clear();
        return;
    }
    // copy() works on the selection, so the whole text has to be selected first; it stays selected
    // afterwards.
    selectAll();
    copy();
}

void CBbView_KV::ClearText() {
    clear();
    // An emptied view does not count as changed. The document keeps its name, unlike in ShowNote.
    document()->setModified(false);
}

void CBbView_KV::ShowNote(const std::string &text) {
    // Without a name, a later OnSaveReport asks for one and cannot write the note over the report
    // that was open before.
    m_pDocument->SetPathName(std::string());
    m_pDocument->LoadText(text);
}

void CBbView_KV::PasteAtStart() {
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    // Moving the caret also drops the selection, so the paste goes in front of the text and
    // replaces nothing.
    setTextCursor(c);
    paste();
}

void CBbView_KV::ApplyDefaultFormat(int flag) {
    QTextCharFormat f = flag ? m_charFormatFixed : m_charFormatProp;
    f.setFontFamilies({QStringLiteral("宋体")});
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.0);
    // Text that has no font of its own falls back on this one, so it matches the format set below.
    document()->setDefaultFont(font);
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.setCharFormat(f);
    c.clearSelection();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // Applies to what is typed next, which matters most while the document is still empty.
    setCurrentCharFormat(f);
    // Formatting the whole document is itself an undoable change; clearing the stacks and the flag
    // makes it count as the starting state.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

// ---------------------------------------------------------------- commands

bool CBbView_KV::OnCommand(int id) {
    // Returns true for an id that belongs to the view, even if the person cancels or the command
    // does nothing; false leaves the id to the caller.
    switch (id) {
    case bbid::ID_OPEN_REPORT:
        OnOpenReport();
        return true;
    case bbid::ID_SAVE_REPORT:
        if (KvProjectDirHolds()) // the book lies in the project: never through a moved path
            OnSaveReport();
        return true;
    case bbid::ID_SAVE_REPORT_AS:
        OnSaveReportAs();
        return true;
    case bbid::ID_SAVE_AS_TEXT:
        OnSaveAsText();
        return true;
    case bbid::ID_GOTO_LINE:
        OnGoToLine();
        return true;
    case bbid::ID_CLEAR:
        ClearText();
        return true;
    case bbid::ID_PRINT:
        OnFilePrint(false);
        return true;
    case bbid::ID_PRINT_DIRECT:
        OnFilePrint(true);
        return true;
    case bbid::ID_PRINT_PREVIEW:
        OnFilePrintPreview();
        return true;
    case kvid::ID_EDIT_CUT:
        cut();
        return true;
    case kvid::ID_EDIT_COPY:
        copy();
        return true;
    case kvid::ID_EDIT_PASTE:
        paste();
        return true;
    case kvid::ID_FORMAT_FONT:
        OnFormatFont();
        return true;
    default:
        break;
    }
    // This range is passed to a hook. The id counts as handled even when no hook is set.
    if (id >= kvid::ID_CX_FIRST && id <= kvid::ID_CX_LAST) {
        if (BbViewHooks().viewCommand)
            BbViewHooks().viewCommand(id);
        return true;
    }
    return false;
}

void CBbView_KV::OnFormatFont() {
    // The dialog starts from the font of the selection's first character (the
    // caret's without a selection); only what the person changes is applied,
    // so each character keeps the rest of its format (a new size keeps a bold
    // title bold).
    const QTextCursor sel = textCursor();
    QTextCharFormat at = sel.charFormat();
    if (sel.hasSelection()) {
        QTextCursor first(document());
        // charFormat describes the character before the cursor, hence the +1: for a selection
        // starting at 5, position 6 gives the format of character 5.
        first.setPosition(sel.selectionStart() + 1);
        at = first.charFormat();
    }
    // Attributes the text does not set itself are filled in from the default font, so the dialog
    // starts with a complete one.
    const QFont start = at.font().resolve(document()->defaultFont());
    QFontDialog dlg(start, this);
    dlg.setWindowTitle(QStringLiteral("字体"));
    // A family this machine lacks (黑体 of the cover) is shown as a generic
    // family in its regular style: show the family actually drawn instead, in
    // the selection's style (bold, italic) and size.
    if (dlg.currentFont().family() != start.family()) {
        QFont used = start;
        used.setFamilies({QFontInfo(start).family()});
        dlg.setCurrentFont(used);
    }
    // The choice is compared with this font and not with start; otherwise a family replaced for
    // display would look like a change and be written into the text.
    const QFont offered = dlg.currentFont(); // as the dialog shows it (of the machine's fonts)
    if (KvDoModal(&dlg) != IDOK)
        return;
    const QFont font = dlg.currentFont(); // the chosen one once accepted
    // Starts empty and collects only the attributes that differ; merging leaves the others of each
    // character alone.
    QTextCharFormat f;
    if (font.family() != offered.family())
        f.setFontFamilies({font.family()});
    if (font.pointSizeF() > 0 && font.pointSizeF() != offered.pointSizeF())
        f.setFontPointSize(font.pointSizeF());
    if (font.weight() != offered.weight())
        f.setFontWeight(font.weight());
    if (font.italic() != offered.italic())
        f.setFontItalic(font.italic());
    if (font.underline() != offered.underline())
        f.setFontUnderline(font.underline());
    if (font.strikeOut() != offered.strikeOut())
        f.setFontStrikeOut(font.strikeOut());
    if (!f.properties().isEmpty())
        mergeCurrentCharFormat(f); // the selection, or what is typed next
}

void CBbView_KV::OnOpenReport() {
    std::string path = KvFileDialog(
        true, "RTF文件(*.RTF)|*.RTF|文本文件(*.TXT)|*.TXT|所有文件(*.*)|*.*||", std::string(),
        std::string(), G_strWorkPath, OFN_OVERWRITEPROMPT | OFN_SHOWHELP);
    if (path.empty())
        return;
    // Hidden during the load so that half-built states are not painted; shown again whether or not
    // the file opened.
    hide();
    OpenReportFile(path.c_str());
    show();
}

namespace {
// A save of the view that failed: the file is named; whatever was on disk stays.
void TellNotSaved(const std::string &path) {
    KvTellFileNotWritable(path, "文件没有保存。");
}
} // namespace

void CBbView_KV::OnSaveReport() {
    // A report that has no name yet goes through the file dialog.
    if (m_pDocument->GetPathName().empty()) {
        OnSaveReportAs();
        return;
    }
    const std::string path = m_pDocument->GetPathName();
    if (!m_pDocument->OnSaveDocument(path))
        TellNotSaved(path);
}

void CBbView_KV::OnSaveReportAs() {
    // The name is used as typed: no extension is added.
    std::string path = KvFileDialog(false, "RTF文件(*.RTF)|*.RTF||", std::string(), std::string(),
                                    G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (path.empty())
        return;
    if (!SaveReportFile(path.c_str()))
        TellNotSaved(path);
}

void CBbView_KV::OnSaveAsText() {
    std::string path =
        KvFileDialog(false, "文本文件(*.TXT)|*.TXT|所有文件(*.*)|*.*||", std::string(),
                     std::string(), G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (path.empty())
        return;
    FILE *fp = KvFopen(path, "w", KvWriteKind::Record); // GBK on disk; the user's copy
    if (!fp) {
        TellNotSaved(path);
        return;
    }
    QString all = PlainText();
    // An empty report gets no newline and gives an empty file.
    if (!all.isEmpty() && !all.endsWith(QLatin1Char('\n')))
        all += QLatin1Char('\n'); // the last line is written too
    // The text is converted and written in pieces, so a long report needs no second full copy in
    // memory.
    qsizetype at = 0;
    while (at < all.size()) {
        qsizetype len = std::min<qsizetype>(kTextPiece, all.size() - at);
        // If the last unit of a piece, say index 99, is the first half of a pair, the piece ends
        // at 98 and the next begins at 99. A half converted alone would be lost. At the end of the
        // text there is no following unit, so nothing is held back.
        if (at + len < all.size() && all.at(at + len - 1).isHighSurrogate())
            --len; // keep a surrogate pair in one piece
        std::string piece = all.mid(at, len).toStdString();
        std::fwrite(piece.data(), 1, piece.size(), fp);
        at += len;
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(fp) != 0)
        TellNotSaved(path);
}

// Walks the top level of the document: a paragraph gives one line, a table one line per row with
// tabs between cells. A table with a, b over c, d gives "a\tb\nc\td".
QString CBbView_KV::PlainText() const {
    QString out;
    auto blockText = [](const QTextBlock &b) {
        QString t = b.text();
        // A picture stands in the text as one placeholder character, which has no plain form.
        t.remove(QChar::ObjectReplacementCharacter); // pictures
        t.replace(QChar::LineSeparator, QLatin1Char('\n'));
        t.replace(QChar::Nbsp, QLatin1Char(' '));
        return t;
    };
    QTextFrame *root = document()->rootFrame();
    bool first = true;
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        // The newline is a separator set before each item but the first, so the result does not
        // end with an extra one.
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        if (QTextTable *t = qobject_cast<QTextTable *>(it.currentFrame())) {
            for (int r = 0; r < t->rows(); ++r) {
                if (r)
                    out += QLatin1Char('\n');
                for (int c = 0; c < t->columns(); ++c) {
                    if (c)
                        out += QLatin1Char('\t');
                    QTextTableCell cell = t->cellAt(r, c);
                    bool firstBlock = true;
                    for (QTextFrame::iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                        // The iterator also stops at frames nested in the cell; these have no
                        // valid block and are skipped. Several paragraphs in a cell are joined by
                        // spaces to keep the row on one line.
                        if (!ci.currentBlock().isValid())
                            continue;
                        if (!firstBlock)
                            out += QLatin1Char(' ');
                        firstBlock = false;
                        out += blockText(ci.currentBlock());
                    }
                }
            }
            continue;
        }
        if (it.currentBlock().isValid())
            out += blockText(it.currentBlock());
        else
            first = true; // a frame of another kind: nothing of its own
    }
    return out;
}

int CBbView_KV::CaretLine() const {
    // Zero-based, and counted in paragraphs: a long paragraph wrapped over several screen lines is
    // one line here.
    return textCursor().blockNumber();
}

int CBbView_KV::FirstVisibleLine() const {
    // the block at the top edge of the view (one pixel in, off the boundary)
    int pos = document()->documentLayout()->hitTest(QPointF(0, verticalScrollBar()->value() + 1),
                                                    Qt::FuzzyHit);
    // hitTest returns -1 when it finds nothing; the bound turns that into the first block.
    return document()->findBlock(std::max(0, pos)).blockNumber();
}

void CBbView_KV::ShowLinePosition() {
    // Shown one-based, as ScrollToLine counts.
    if (BbViewHooks().statusLine)
        BbViewHooks().statusLine(QStringLiteral("Line: %1").arg(CaretLine() + 1));
}

void CBbView_KV::ScrollToLine(int n) {
    QTextBlock b = document()->findBlockByNumber(std::max(0, n - 1));
    if (!b.isValid())
        b = document()->lastBlock();
    QRectF r = document()->documentLayout()->blockBoundingRect(b);
    // As far as the scroll bar allows.
    verticalScrollBar()->setValue(static_cast<int>(r.top()));
}

void CBbView_KV::OnGoToLine() {
    CDlgGoTo dlg(this);
    dlg.m_nLine = 1;
    if (KvDoModal(&dlg) == IDOK)
        ScrollToLine(dlg.m_nLine);
    ShowLinePosition();
}

// ---------------------------------------------------------------- printing

void CBbView_KV::DrawMarginGuides(QPainter &p, int dpiX, int dpiY, int paperWidth, int paperHeight,
                                  int margin) {
    p.save();
    QPen pen(p.pen().color());
    // Width 0 makes a cosmetic pen, one pixel wide at any printer resolution.
    pen.setWidth(0);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    // Twips to device pixels: a margin of 1440 at 600 dpi is 600 pixels, so on paper 7000 pixels
    // high the lower line is at 6400.
    const int top = margin * dpiY / 1440, bottom = paperHeight - margin * dpiY / 1440;
    const int left = margin * dpiX / 1440, right = paperWidth - margin * dpiX / 1440;
    // The lines run across the full sheet, beyond the margin corners; the device cuts off what
    // lies outside the paper.
    const int far = std::max({10000, paperWidth, paperHeight});
    p.drawLine(0, top, far, top);
    p.drawLine(0, bottom, far, bottom);
    p.drawLine(left, 0, left, far);
    p.drawLine(right, 0, right, far);
    p.restore();
}

void CBbView_KV::PrintDocument(QPrinter *printer, bool guides) {
    if (!printer)
        return;
    // Puts the origin at the corner of the paper, not of the printable area; the margins are then
    // added by the translation below.
    printer->setFullPage(true);
    QPainter p(printer);
    if (!p.isActive())
        return;
    const int dpiX = printer->logicalDpiX(), dpiY = printer->logicalDpiY();
    const QRect paper = printer->pageLayout().fullRectPixels(printer->resolution());
    const double mx = kMarginTwips * dpiX / 1440.0, my = kMarginTwips * dpiY / 1440.0;
    const double sx = dpiX / 96.0, sy = dpiY / 96.0; // document units are 1/96 inch
    // The text area in document units. At 600 dpi sx is 6.25, so paper 4800 pixels wide with mx of
    // 600 leaves 3600 / 6.25 = 576 units, or 6 inches. The minimum of 1 keeps the page size valid
    // on very small paper.
    const double pageW = std::max(1.0, (paper.width() - 2 * mx) / sx);
    const double pageH = std::max(1.0, (paper.height() - 2 * my) / sy);
    // The page size and margin are changed on a copy, so printing does not disturb the layout on
    // screen.
    std::unique_ptr<QTextDocument> doc(document()->clone());
    for (const auto &[name, png] : m_pDocument->Pictures()) {
        // Image formats refer to pictures by name, so the copy must know the same names for them
        // to be drawn.
        QVariant v = document()->resource(QTextDocument::ImageResource, QUrl(name));
        doc->addResource(QTextDocument::ImageResource, QUrl(name), v);
    }
    // The margins are already in the translation; the document's own would be added to them.
    doc->setDocumentMargin(0);
    doc->setPageSize(QSizeF(pageW, pageH));
    const int pages = std::max(1, doc->pageCount());
    for (int i = 0; i < pages; ++i) {
        // The painter starts on the first page, so a new one is asked for only from the second on.
        if (i > 0)
            printer->newPage();
        p.save();
        p.translate(mx, my);
        p.scale(sx, sy);
        // Pages lie below each other in the layout: with pageH 900, page 2 is the strip from 1800
        // to 2700. It is moved up to the origin, and the clip keeps out lines of the pages next to
        // it.
        QRectF view(0, i * pageH, pageW, pageH);
        p.translate(0, -view.top());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        // Text without a colour of its own takes the palette's; black keeps a light screen theme
        // colour off the paper.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&p, ctx);
        p.restore();
        // Drawn after restore, because the guides are in device pixels from the corner of the
        // paper, not in document units.
        if (guides)
            DrawMarginGuides(p, dpiX, dpiY, paper.width(), paper.height());
    }
}

void CBbView_KV::OnFilePrint(bool direct) {
    QPrinter printer(QPrinter::HighResolution);
    KvApplyPrintSetup(printer); // the page and printer of 打印设置
    // The stored setup is applied first, so the dialog opens with it and a direct print uses it
    // unchanged.
    if (!direct) {
        QPrintDialog dlg(&printer, this);
        if (KvDoModal(&dlg) != IDOK)
            return;
    }
    PrintDocument(&printer, false);
}

void CBbView_KV::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    KvApplyPrintSetup(printer); // the page and printer of 打印设置
    QPrintPreviewDialog dlg(&printer, this);
    // The preview asks for its pages through this signal, and may do so again when the page setup
    // is changed in it, so the handler must be able to run repeatedly.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { PrintDocument(p, true); });
    KvDoModal(&dlg);
    if (BbViewHooks().printPreviewEnded)
        BbViewHooks().printPreviewEnded();
}

// ---------------------------------------------------------------- clipboard

namespace {
const QString kRtfMime = QStringLiteral("text/rtf");

// The clipboard's data of a selection: its RTF, made while the pictures are
// at hand, and the text edit's own forms (plain text, HTML, ODF), made only
// when something asks for them.
class KvSelectionMimeData : public QMimeData {
  public:
    // Takes ownership of base and answers from it for the formats other than RTF.
    KvSelectionMimeData(QMimeData *base, QByteArray rtf) : m_base(base), m_rtf(std::move(rtf)) {}
    QStringList formats() const override { return m_base->formats() << kRtfMime; }
    bool hasFormat(const QString &format) const override {
        return format == kRtfMime || m_base->hasFormat(format);
    }

  protected:
    QVariant retrieveData(const QString &format, QMetaType) const override {
        return format == kRtfMime ? QVariant(m_rtf) : QVariant(m_base->data(format));
    }

  private:
    std::unique_ptr<QMimeData> m_base;
    QByteArray m_rtf;
};
} // namespace

QMimeData *CBbView_KV::createMimeDataFromSelection() const {
    // SaveRtf writes a whole document, so the selection is first put into a temporary one. That
    // gets the same default font, as text without a font of its own would otherwise change its
    // look.
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(textCursor().selection());
    const std::string rtf = m_pDocument->SaveRtf(&part);
    return new KvSelectionMimeData(QTextEdit::createMimeDataFromSelection(),
                                   QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
}

// Accepts RTF and images in addition to what the text edit takes; insertFromMimeData must be able
// to handle whatever is accepted here.
bool CBbView_KV::canInsertFromMimeData(const QMimeData *source) const {
    return source && (source->hasFormat(kRtfMime) || source->hasImage() ||
                      QTextEdit::canInsertFromMimeData(source));
}

void CBbView_KV::insertFromMimeData(const QMimeData *source) {
    if (!source || source->formats().isEmpty())
        return;
    // The order decides when the source offers several forms: RTF comes before an image because it
    // keeps text and formats, and the base class gets the rest.
    if (source->hasFormat(kRtfMime)) {
        const QByteArray bytes = source->data(kRtfMime);
        QTextCursor c = textCursor();
        c.removeSelectedText();
        m_pDocument->InsertRtf(c,
                               std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        // c is a copy of the view's cursor, so it has to be set back for the caret to follow the
        // insertion.
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    if (source->hasImage()) {
        QImage img = qvariant_cast<QImage>(source->imageData());
        KvPicture pic;
        // An image that cannot be encoded is dropped without inserting anything.
        if (EncodePicturePng(img, pic)) {
            QTextImageFormat f;
            f.setName(m_pDocument->AddPicture(pic, &img));
            f.setWidth(img.width());
            f.setHeight(img.height());
            textCursor().insertImage(f);
        }
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- events

void CBbView_KV::contextMenuEvent(QContextMenuEvent *e) {
    QMenu menu(QStringLiteral("文字编辑[&T]"), this);
    struct Item {
        int id;
        const char *text;
    };
    const Item items[] = {{bbid::ID_OPEN_REPORT, "读入RTF文件"},
                          {bbid::ID_SAVE_REPORT, "保存RTF文件"},
                          {bbid::ID_SAVE_REPORT_AS, "更名保存RTF文件"},
                          {bbid::ID_SAVE_AS_TEXT, "保存文件为文本文件"},
                          {0, nullptr},
                          {bbid::ID_GOTO_LINE, "跳到指定行"},
                          {bbid::ID_CLEAR, "清除"},
                          {0, nullptr},
                          {bbid::ID_PRINT, "打印..."},
                          {bbid::ID_PRINT_PREVIEW, "打印预览"}};
    // An entry without text stands for a separator.
    for (const Item &it : items) {
        if (!it.text) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(QString::fromUtf8(it.text));
        const int id = it.id;
        // The entries go through OnCommand like other commands, so the check made there before a
        // save holds for the menu too.
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("复制"), this, &QTextEdit::copy);
    menu.addAction(QStringLiteral("粘贴"), this, &QTextEdit::paste);
    menu.addAction(QStringLiteral("全选"), this, &QTextEdit::selectAll);
    // exec returns only when the menu is closed, so the local menu lives as long as it is needed.
    menu.exec(e->globalPos());
}

void CBbView_KV::mousePressEvent(QMouseEvent *e) {
    // The base class moves the caret first; only then is the line to be shown known.
    QTextEdit::mousePressEvent(e);
    ShowLinePosition();
}

void CBbView_KV::keyPressEvent(QKeyEvent *e) {
    // Taken before the key is handled: Enter replaces a selection, so the new text begins at its
    // start. The range checked for page breaks runs from there to the new caret position.
    const int before = textCursor().selectionStart();
    QTextEdit::keyPressEvent(e);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) // a new line is no new page
        m_pDocument->DropSplitPageBreaks(before, textCursor().position());
    ShowLinePosition();
}

void CBbView_KV::focusInEvent(QFocusEvent *e) {
    QTextEdit::focusInEvent(e);
}
