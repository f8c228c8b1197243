#include "app/report_convert.h"

#include "app/bbdoc_kv.h"
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "corekit/file_ops.h"
#include "corekit/read_kind.h"
#include "corekit/safe_open.h"
#include "corekit/scratch_file.h"
#include "corekit/workdir_id.h"
#include "corekit/write_failure.h"
#include "corekit/write_kind.h"
#include "winapi.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

bool ConvertTextReportToRtf(const char *path) {
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    const std::string shared = KvWorkFilePath("~kv40~.tmp");
    std::string bytes;
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Book))
        return false; // no report to convert; errno says why
    std::string scratch = shared;
    std::string own; // this user's own copy, where the project's scratch cannot be written
    if (!KvWriteBinaryFile(shared, bytes, KvWriteKind::Scratch)) {
        // Another member's file this user may not write (or a link of theirs): the copy goes
        // where no other user reaches it.
        own = KvPrivateScratchPath("~kv40~.tmp");
        if (own.empty() || !KvWriteBinaryFile(own, bytes, KvWriteKind::Scratch)) {
            if (!own.empty())
                ::unlink(own.c_str());
            // No copy: the report stays as it is, its marks not converted.
            KvTellFileNotWritable(shared,
                                  "以下计算书没有转换格式:\n" + KvNormalizePath(path) + "\n");
            return true;
        }
        scratch = own;
    }
    CRTF rtf;
    if (rtf.Open(path)) {
        if (rtf.TransInTextFile(scratch.c_str()))
            rtf.Close();
        else
            rtf.Discard(); // the copy cannot be read: nothing is written over the report
    }
    if (!own.empty())
        ::unlink(own.c_str()); // in this process's own folder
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

int KvFinishReport(const char *path, const KvRunFiles *run) {
    if (!path || !*path)
        return 0;
    if (!ConvertTextReportToRtf(path)) {
        // The text the run wrote is there but cannot be read back: no book is made of it, and
        // the write of the book failed for that reason, told where the run tells its writes.
        const int err = errno;
        if (KvEntryExists(path))
            KvNoteWriteRefused(path, err,
                               "计算写出的文本读不回来（" +
                                   KvReadFailedWhy(path, KvReadKind::Book, err) +
                                   "），计算书没有做成。");
        return 0;
    }
    ReportViewScope view;
    if (run)
        view->SetDrawingRefusal(
            [run](const std::string &drawing) { return run->NotWrittenResult(drawing); });
    // Opening expands the script items.
    const bool opened = view->OpenReportFile(path);
    view->SetDrawingRefusal(nullptr);
    if (!opened)
        return 0;
    return view->SaveReportFile(path, KvWriteKind::Book) ? 1 : 0;
}

bool KvMayRewriteBook(const std::string &path) {
    if (path.empty() || KvOpenedWorkDirLookOnly())
        return false;
    // As a write of a book would replace it, and never a file of several names.
    const KvPlace place = KvWalkTo(KvResolvePath(path), KvWalkOp::Write);
    return place.Usable() && !place.othersLink && KvMayChange(place) &&
           !(place.exists && kv_file::HasOtherNames(place.st)) &&
           kv_file::MayReplacePlace(place, KvWriteKind::Book) &&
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
