#include "app/report_convert.h"

#include "app/bbdoc_kv.h"
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "folderkit/file_ops.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <cerrno>
#include <memory>

std::string KvTextBookToRtf(const std::string &gbkText) {
    // As the file layer reads a text file: GBK to UTF-8, each CR LF one line end.
    const std::string utf8 = GbkToUtf8(gbkText);
    std::string text;
    text.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
        if (utf8[i] != '\r' || i + 1 == utf8.size() || utf8[i + 1] != '\n')
            text += utf8[i];
    CRTF rtf;
    rtf.WriteRun(text, rtf.CurrentFormat());
    return rtf.GetRtf();
}

bool ConvertTextReportToRtf(const char *path) {
    std::string bytes;
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Book))
        return false; // no report to convert; errno says why
    KvWriteBinaryFile(path, KvTextBookToRtf(bytes), KvWriteKind::Book);
    return true;
}

bool KvJoinRtfPart(std::string &report, const std::string &part) {
    constexpr std::size_t kTailSearch = 10000; // the report's closing brace lies near its end
    const std::size_t from = report.size() > kTailSearch ? report.size() - kTailSearch : 0;
    const std::size_t brace = report.rfind('}');
    const std::size_t body = part.find("{\\rtf");
    if (brace == std::string::npos || brace < from || body == std::string::npos)
        return false;
    std::string joined = report.substr(0, brace);
    joined += "\n\n";
    std::size_t rest = body + 5; // behind "{\rtf" and its version number
    while (rest < part.size() && part[rest] >= '0' && part[rest] <= '9')
        ++rest;
    joined += part.substr(rest); // the part's own closing brace closes the report
    report = std::move(joined);
    return true;
}

namespace {
// The report view that does the work: G_pBbView, or for the time of the call
// a view out of sight that never becomes the target of later reports.
class ReportViewScope {
  public:
    ReportViewScope(const ReportViewScope &) = delete;
    ReportViewScope &operator=(const ReportViewScope &) = delete;
    ReportViewScope() : m_pView(G_pBbView) {
        if (!m_pView) {
            m_pHidden = std::make_unique<CBbView_KV>();
            G_pBbView = nullptr;
            m_pView = m_pHidden.get();
        }
    }
    CBbView_KV *operator->() const { return m_pView; }
    CBbView_KV &operator*() const { return *m_pView; }

  private:
    CBbView_KV *m_pView;
    std::unique_ptr<CBbView_KV> m_pHidden;
};
} // namespace

int KvFinishReport(KvRunBook &book, const KvRunFiles *run) {
    const bool written = book.TextWritten();
    const std::string text = book.TakeText();
    if (!written)
        return 0; // the module made no book
    const std::string &path = book.Path();
    ReportViewScope view;
    if (run)
        view->SetDrawingRefusal(
            [run](const std::string &drawing) { return run->NotWrittenResult(drawing); });
    // Opening expands the script items.
    view->OpenReportRtf(KvTextBookToRtf(text), path);
    view->SetDrawingRefusal(nullptr);
    std::string bytes = view->GetDocument()->SaveRtf();
    if (!book.part_.empty()) {
        if (!KvJoinRtfPart(bytes, book.part_)) {
            // A book without its part is not this run's whole book.
            KvNoteWriteRefused(path, EIO, "计算书的附加部分不能并入，计算书没有做成。");
            return 0;
        }
        if (G_pBbView) { // the view shows the whole book, as saved from it
            view->OpenReportRtf(bytes, path);
            bytes = view->GetDocument()->SaveRtf();
        }
    }
    if (!book.Write(std::move(bytes)))
        return 0; // its cause is noted for the run's end
    view->GetDocument()->SetModifiedFlag(false);
    return 1;
}

bool KvMayRewriteBook(const std::string &path) {
    if (path.empty() || KvOpenedWorkDirLookOnly())
        return false;
    // As a write of a book would replace it, and never a file of several names.
    const KvPlace place = KvWalkTo(KvResolvePath(path), KvWalkOp::Write);
    return place.Usable() && !place.othersLink && KvMayChange(place) &&
           !(place.exists && kv_file::HasOtherNames(place.st)) && kv_file::MayReplacePlace(place) &&
           kv_file::CanMakeFileIn(place.dirFd);
}

namespace {
// KvShowReport in the view given; true when the book was read.
bool ShowIn(CBbView_KV &view, const char *path) {
    if (!view.OpenReportFile(path))
        return false;
    // The drawings are kept in the file from now on, where it is this user's to replace.
    if (view.ExpandedCount() > 0 && KvMayRewriteBook(path))
        view.SaveReportFile(path, KvWriteKind::Book);
    return true;
}
} // namespace

int KvShowReport(const char *path) {
    ReportViewScope view;
    return ShowIn(*view, path) ? 1 : 0;
}

bool KvShownReportBytes(const char *path, std::string &bytes) {
    if (!path || !KvReadBinaryFile(KvResolvePath(path), bytes, KvReadKind::Book))
        return false;
    if (bytes.find(kScriptBegin) == std::string::npos)
        return true;
    ReportViewScope view;
    if (ShowIn(*view, path) && view->ExpandedCount() > 0)
        bytes = view->GetDocument()->SaveRtf();
    return true;
}

bool KvEndRun(const KvRunFiles &files, const CJsBaseData &record) {
    files.RemoveUnwrittenResults(&record);
    const auto gone = [&files](const std::string &name) {
        return !name.empty() && !files.WrittenOk(name);
    };
    if (G_pBbView && gone(record.GetRtfFileName(0)))
        G_pBbView->ClearText();
    if (G_pCxView && gone(record.GetDxfFileName(0)))
        G_pCxView->ClearDrawing();
    files.EndNote(); // its files are whole: a kill in the last box clears nothing
    return files.TellFailures();
}
