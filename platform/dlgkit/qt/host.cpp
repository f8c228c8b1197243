// The module host dialog.
#include "dlgkit.h"

#include "corekit/run_book.h"
#include "corekit_qt/dtview.h"
#include "folderkit/lock_loss.h"
#include "folderkit/read_kind.h"
#include "folderkit/run_files.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

namespace {
enum View { kInputView = 0, kResultView = 1, kModifyView = 2 };

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

const char *const kInputNotOpened =
    "本项目没有打开, 它的数据文件、结果文件、计算书和图形都没有改变。\n"
    "请修改这个文件, 或者删除它 (本项目就从当前数据重新开始)。";
const char *const kResultNotOpened =
    "本项目没有打开, 它的数据文件、结果文件 (其中可能有配筋修改)、计算书和图形都没有改变。\n"
    "请修改这个文件; 删除它, 本项目就按未计算打开。";

// The run's files and book on the data object while the run lasts, cleared when it ends,
// however it ends. The module's book is made in the run's book, and its drawings are kept as
// written, so its book and panes never read them back.
struct RunScope {
    CJsDataBase *data;
    KvRunBook book;
    RunScope(CJsDataBase *d, KvRunFiles *files)
        : data(d), book(KvWorkFilePath(d->GetJssFileName(0).c_str())) {
        data->run = files;
        data->runBook = &book;
    }
    ~RunScope() {
        data->run = nullptr;
        data->runBook = nullptr;
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;
};
} // namespace

// ---------------------------------------------------------------- KvItemDialogLoss

const char *const kKvClosedButtons[] = {"计算",     "刚架计算", "刚架建模", "确认",
                                        "确定",     "读数据",   "查简图",   "查报表",
                                        "配筋修改", "计算书",   "计算结果", nullptr};
const char *const kKvClosedTitleMark = "（工程已关闭）";

namespace {
// The item dialogs running on their items, innermost last.
std::vector<KvItemDialogLoss *> &OpenDialogs() {
    static std::vector<KvItemDialogLoss *> open;
    return open;
}

KvLockLossListener g_before; // the listener while no item dialog runs

void Listen() {
    KvLockLossListener l;
    l.valuesWords = [] {
        return OpenDialogs().empty() ? std::string() : OpenDialogs().back()->Words();
    };
    l.told = [] {
        for (KvItemDialogLoss *d : std::vector<KvItemDialogLoss *>(OpenDialogs()))
            d->Close();
    };
    g_before = KvSetLockLossListener(l);
}

bool ClosedButton(const QString &textIn) {
    QString text = textIn;
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('&'));
    for (const char *const *b = kKvClosedButtons; *b; ++b)
        if (text == QString::fromUtf8(*b))
            return true;
    return false;
}
} // namespace

KvItemDialogLoss::KvItemDialogLoss(QDialog *dlg) : QObject(dlg), m_dlg(dlg) {
    connect(dlg, &QDialog::finished, this, [this] { Leave(); });
}

KvItemDialogLoss::~KvItemDialogLoss() {
    m_closed = false; // the dialog goes with it: nothing to put back
    Leave();
}

void KvItemDialogLoss::Open(Item item) {
    m_item = std::move(item);
    if (m_open)
        return;
    m_open = true;
    if (OpenDialogs().empty())
        Listen();
    OpenDialogs().push_back(this);
}

void KvItemDialogLoss::Leave() {
    if (!m_open)
        return;
    m_open = false;
    auto &open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (open.empty())
        KvSetLockLossListener(g_before);
    if (!m_closed)
        return;
    // A dialog kept for the next item: its buttons and title as they were before it was closed.
    m_closed = false;
    m_dlg->removeEventFilter(this);
    for (auto &[b, was] : m_buttons)
        if (b) {
            b->removeEventFilter(this);
            b->setEnabled(was);
        }
    for (auto &[a, was] : m_actions)
        if (a) {
            disconnect(a, &QAction::changed, this, nullptr);
            a->setEnabled(was);
        }
    m_buttons.clear();
    m_actions.clear();
    const QString mark = QString::fromUtf8(kKvClosedTitleMark), title = m_dlg->windowTitle();
    if (title.endsWith(mark))
        m_dlg->setWindowTitle(title.chopped(mark.size()));
}

bool KvItemDialogLoss::Landed() const {
    const std::string dat = m_item.dataFile ? m_item.dataFile() : std::string();
    return m_item.storedIn && !dat.empty() && m_item.storedIn(KvWorkFilePath(dat.c_str()));
}

std::string KvItemDialogLoss::Words() const {
    if (!m_item.storedIn)
        return std::string();
    if (Landed())
        return "对话框中的数值已在本项目的数据文件中，对话框可以关闭。";
    if (!m_item.keepable)
        return "对话框中的数值没有存入工程，本对话框也不能把它们存到别处：请在关闭它之前记下这些"
               "数值。";
    return "对话框中的数值没有存入工程。要保留它们，请按“存数据”把它们存到工程以外的文件夹，"
           "重新打开工程后，在本项目中按“读数据”读回。";
}

void KvItemDialogLoss::Close() {
    if (m_closed)
        return;
    m_closed = true;
    if (m_item.clearResults)
        m_item.clearResults();
    for (QAbstractButton *b : m_dlg->findChildren<QAbstractButton *>())
        if (ClosedButton(b->text())) {
            m_buttons.emplace_back(b, b->isEnabled());
            b->setEnabled(false);
            b->installEventFilter(this); // the dialog's own updates never enable it again
        }
    for (QAction *a : m_dlg->findChildren<QAction *>())
        if (ClosedButton(a->text())) {
            m_actions.emplace_back(a, a->isEnabled());
            a->setEnabled(false);
            connect(a, &QAction::changed, this, [a] {
                if (a->isEnabled())
                    a->setEnabled(false);
            });
        }
    m_dlg->installEventFilter(this); // a title set later is marked too
    m_dlg->setWindowTitle(m_dlg->windowTitle() + QString::fromUtf8(kKvClosedTitleMark));
}

bool KvItemDialogLoss::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::EnabledChange) {
        if (auto *b = qobject_cast<QAbstractButton *>(watched); b && b->isEnabled())
            b->setEnabled(false);
    } else if (e->type() == QEvent::WindowTitleChange && watched == m_dlg) {
        const QString mark = QString::fromUtf8(kKvClosedTitleMark);
        if (!m_dlg->windowTitle().endsWith(mark))
            m_dlg->setWindowTitle(m_dlg->windowTitle() + mark);
    }
    return QObject::eventFilter(watched, e);
}

bool KvItemDialogLoss::LeaveClosed(int code) {
    if (!m_closed)
        return false;
    if (MayClose())
        m_dlg->done(code);
    return true;
}

KvItemDialogLoss::Item KvRecordLossItem(std::function<CJsBaseData *()> record,
                                        std::function<std::string(const std::string &)> dataPath) {
    KvItemDialogLoss::Item item;
    item.storedIn = [record](const std::string &path) {
        CJsBaseData *r = record();
        return r && KvRecordStoredIn(*r, path);
    };
    // The item's file as first asked (the lock's box, or 返回): then kept, as a 存数据 gives the
    // record the base of its own file.
    auto dat = std::make_shared<std::optional<std::string>>();
    item.dataFile = [record, dataPath, dat] {
        if (!*dat) {
            CJsBaseData *r = record();
            *dat = r && !r->m_strFileName.empty() ? dataPath(r->m_strFileName) : std::string();
        }
        return **dat;
    };
    return item;
}

bool KvItemDialogLoss::MayClose() {
    const std::string saved = KvLastSaveChosen();
    if (Landed() || !m_item.storedIn || (!saved.empty() && m_item.storedIn(saved)))
        return true;
    return KvMessageBox("数值没有存到任何文件，仍然关闭？", std::string(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// ---------------------------------------------------------------- CDlgJiSuan

CDlgJiSuan::CDlgJiSuan(QWidget *parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pActInput = bar->addAction(QStringLiteral("输入数据"), this, [this] { ShowInput(); });
    m_pActJisuan = bar->addAction(QStringLiteral("计  算"), this, [this] { OnJisuan(); });
    m_pResultMenu = new QMenu(this);
    m_pActResult = bar->addAction(QStringLiteral("计算结果"));
    m_pActResult->setMenu(m_pResultMenu);
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(m_pActResult)))
        b->setPopupMode(QToolButton::InstantPopup);
    m_pActModify = bar->addAction(QStringLiteral("配筋修改"), this, [this] { ShowModify(); });
    m_pActBook = bar->addAction(QStringLiteral("计算书"), this, [this] { OpenBook(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("确  定"), this, [this] { accept(); });
    bar->addAction(QStringLiteral("取  消"), this, [this] { reject(); });
    lay->addWidget(bar);

    m_pStack = new QStackedWidget(this);
    lay->addWidget(m_pStack, 1);
    m_pStack->addWidget(new QWidget(m_pStack)); // the input dialog takes this place
    m_pResultView = new QSplitter(Qt::Horizontal, m_pStack);
    m_pPreview = new CDxfWnd(m_pResultView);
    m_pStack->addWidget(m_pResultView);
    m_pStack->addWidget(new QWidget(m_pStack)); // the modification dialog takes this place
    resize(1000, 720);
    m_pLoss = new KvItemDialogLoss(this);
    UpdateActions();
}

CDlgJiSuan::~CDlgJiSuan() {
    // The dialogs belong to the caller: give them back before the host's
    // widgets (their parents) go.
    for (CDlgBase *d : {m_pDlgInput, m_pDlgModify, m_pDlgOption})
        if (d && d->parent())
            d->setParent(nullptr);
    if (m_pPreview)
        m_pPreview->SetDxf(nullptr);
}

int CDlgJiSuan::SetupModule() {
    if (m_bSetUp)
        return 1;
    if (m_bRefused)
        return -1;
    if (!m_pDlgInput)
        return 0;
    m_pData = m_pDlgInput->GetDataObj();
    m_pCalc = m_pDlgInput->GetCalcObj();
    m_pResult = m_pDlgInput->GetResultObj();
    if (!m_pData || !m_pCalc)
        return 0;

    // The module's data and result files, when saved before; the dialogs then
    // show them. A file that is there but refused opens nothing: the module
    // would show another item's values under this item's name and save them
    // over its files.
    auto refused = [this](const std::string &what, const std::string &name, const char *outcome) {
        const std::string path = KvWorkFilePath(name.c_str());
        KvTellFileRefused(what, KvResolvePath(path), KvUnreadableReason(path), outcome);
        m_bRefused = true;
        return -1;
    };
    if (m_pData->LoadData_Ex() == kKvModuleFileRefused)
        return refused(m_pData->dataFileTitle, m_pData->GetDataFileName(), kInputNotOpened);
    const int result = m_pResult ? m_pResult->LoadData_Ex(m_pData) : kKvModuleFileMissing;
    if (result == kKvModuleFileRefused)
        return refused(m_pData->resultFileTitle, m_pData->GetResFileName(), kResultNotOpened);
    m_bComputed = result == kKvModuleFileRead;
    m_bSetUp = true;
    setWindowTitle(Q(m_pData->moduleTitle));

    auto place = [this](CDlgBase *dlg, int view) {
        QWidget *old = m_pStack->widget(view);
        dlg->setParent(m_pStack, Qt::Widget);
        m_pStack->insertWidget(view, dlg);
        m_pStack->removeWidget(old);
        delete old;
    };
    place(m_pDlgInput, kInputView);
    m_pDlgInput->CreateDlg();
    m_pDlgInput->InitDlg();
    if (m_pDlgOption) {
        m_pDlgOption->setParent(m_pResultView, Qt::Widget);
        static_cast<QSplitter *>(m_pResultView)->addWidget(m_pDlgOption);
        static_cast<QSplitter *>(m_pResultView)->setStretchFactor(0, 1);
        m_pDlgOption->CreateDlg();
        m_pDlgOption->InitDlg();
    }
    if (m_pDlgModify) {
        place(m_pDlgModify, kModifyView);
        m_pDlgModify->CreateDlg();
        m_pDlgModify->InitDlg();
    }
    m_pStack->setCurrentIndex(kInputView);
    if (m_bComputed)
        ShowOwnTable();
    UpdateActions();
    KvItemDialogLoss::Item item;
    item.storedIn = [this](const std::string &path) { return KvRecordStoredIn(*m_pData, path); };
    item.dataFile = [this] { return m_pData->GetDataFileName(); };
    item.keepable = false; // no 存数据: the values are noted by hand
    item.clearResults = [this] { ClearResults(); };
    m_pLoss->Open(std::move(item));
    return 1;
}

void CDlgJiSuan::ClearResults() {
    m_bComputed = false;
    m_bBookWritten = false;
    m_bModifyShown = false; // the bars shown are the stopped run's: never written
    m_pStack->setCurrentIndex(kInputView);
    m_pPreview->SetDxf(nullptr);
    m_pDrawing.reset();
    m_pDlgInput->LoadPrompt(1);
    UpdateActions();
}

void CDlgJiSuan::ShowOwnTable() {
    // The run's "Prompt.txt" (in the process's private folder) is whichever
    // item ran last: this item's table is written anew from its results and
    // shown, quietly. Where it cannot be written the pane stays empty, never
    // on another item's table.
    const std::string path = KvPrivateScratchPath(kKvPromptFile);
    if (path.empty()) {
        m_pDlgInput->LoadPrompt(1);
        return;
    }
    std::remove(path.c_str());
    const KvPromptElsewhere elsewhere(path, true);
    m_pDlgInput->LoadPrompt(m_pCalc->WriteResultTable() == 1 ? 0 : 1);
    std::remove(path.c_str());
}

int CDlgJiSuan::DoModal() {
    if (SetupModule() != 1)
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CDlgJiSuan::ShownView() const {
    return m_pStack->currentIndex();
}

void CDlgJiSuan::UpdateActions() {
    m_pResultMenu->clear();
    if (m_pData) {
        for (int n = 0; n < m_pData->drawingCount && n < int(m_pData->drawingTitles.size()); ++n)
            m_pResultMenu->addAction(Q(m_pData->drawingTitles[size_t(n)]), this,
                                     [this, n] { ShowResult(n); });
    }
    m_pActJisuan->setEnabled(m_pCalc != nullptr);
    m_pActResult->setEnabled(m_bComputed && !m_pResultMenu->isEmpty());
    m_pActModify->setEnabled(m_bComputed && m_pDlgModify != nullptr);
    m_pActBook->setEnabled(m_bComputed);
}

namespace {
// A run the project's lock let go under was told in one box (KvRunFiles::TellFailures): the
// dialog stays open, closed (KvItemDialogLoss), its values to be kept; the frame closes the
// project once the dialog is closed.
bool ClosedForLostLock(const KvRunFiles &files) {
    return files.LockLost();
}
} // namespace

KvRunFiles CDlgJiSuan::RunFiles() const {
    KvRunFiles files;
    // The item the run notes: the module's file base without its module's name.
    const std::string &base = m_pData->fileBase, tail = "_" + m_pData->moduleName;
    const bool ofItem = base.size() > tail.size() &&
                        base.compare(base.size() - tail.size(), tail.size(), tail) == 0;
    files.SetItem(ofItem ? base.substr(0, base.size() - tail.size()) : base);
    files.Add(m_pData->GetDataFileName());
    files.AddResult(m_pData->GetResFileName());
    files.AddResult(m_pData->GetJssFileName(0));
    files.AddResult(m_pData->GetJssFileName(1));
    for (int n = 0; n < m_pData->drawingCount; ++n) {
        files.AddResult(m_pData->GetJtFileName(n));
        files.AddResult(m_pData->GetYunTuFileName(n));
    }
    for (const std::string &f : m_pData->itemFiles)
        files.Add(f);
    for (const std::string &f : m_pData->itemResults)
        files.AddResult(f);
    return files;
}

int CDlgJiSuan::OnJisuan() {
    if (SetupModule() != 1 || m_pLoss->Closed())
        return 0;
    LeaveModify();
    ShowInput();
    // Every file of the item is checked before anything is removed or written:
    // a run that cannot write one changes nothing.
    KvRunFiles files = RunFiles();
    if (!files.CheckWritable())
        return 0;
    RunScope scope(m_pData, &files);
    const std::string input = m_pData->GetDataFileName();
    if (!files.Written(input, m_pData->SaveData_Ex() == 1)) {
        // Results of input that is not on disk would pass for the file's.
        files.TellFailures();
        ClosedForLostLock(files);
        return 0;
    }
    // The results are replaced, not removed first (a replaced file keeps its
    // mode, group and link); what this run did not write is removed at its
    // end, so a failed run never shows an earlier run's files as its own.
    m_bComputed = false;
    m_bBookWritten = false;
    m_pData->barsModified = 0;
    m_pDlgInput->LoadPrompt(1);
    UpdateActions();

    JS_ERROR_CODE = 0;
    m_lastRun = KvRunFiles();
    if (m_pCalc->Calculate() != 1 || JS_ERROR_CODE != 0) {
        // A calculation that did not finish ends as a failed run: every book
        // and drawing of the item goes, one box says so (the module that told
        // its reason itself has failed the run with Fail("") first), and the
        // dialog stays open on the input.
        files.Fail(kKvRunNotFinished);
        files.RemoveUnwrittenResults();
        files.TellFailures();
        ClosedForLostLock(files);
        return 0;
    }
    m_pCalc->AfterCalculate();
    m_bComputed = true;
    WriteResults(files);
    m_pDlgInput->AfterJisuan();
    files.RemoveUnwrittenResults();
    KeepWritten(files);
    UpdateActions();
    files.TellFailures();
    return ClosedForLostLock(files) ? 0 : 1;
}

void CDlgJiSuan::KeepWritten(const KvRunFiles &files) {
    // A bar change adds to its run's marks: it rewrites only some of the results.
    if (m_lastRun.Files().empty())
        m_lastRun = RunFiles();
    // Its note stays until the item's record is saved, when the window closes.
    m_lastRun.KeepNoteOf(files);
    for (const std::string &r : files.Results())
        if (files.WrittenOk(r))
            m_lastRun.Written(r, true);
}

int CDlgJiSuan::WriteResults(KvRunFiles &files) {
    if (m_pResult)
        files.Written(m_pData->GetResFileName(), m_pResult->SaveData_Ex(m_pData) == 1);
    for (int n = 0; n < m_pData->drawingCount; ++n)
        DrawResult(n, &files);
    // A drawing whose write failed never becomes the book's picture.
    files.RemoveFailedResults();
    {
        // The document goes into the run's book at its close; the book is written once.
        const std::string name = m_pData->GetJssFileName(0);
        KvRunBook &runBook = *m_pData->runBook;
        CRTF book;
        book.SetDrawingRefusal(
            [&files](const std::string &drawing) { return files.NotWrittenResult(drawing); });
        bool ok = book.Open(runBook.Path().c_str()) == 1;
        if (ok) {
            m_pCalc->WriteCalcBook(0, &book);
            ok = book.Close() == 1 && runBook.TextWritten();
        }
        std::string bytes = runBook.TakeText(); // later writes at its name reach the project
        ok = ok && runBook.Write(std::move(bytes));
        m_bBookWritten = files.Written(name, ok);
    }
    // A result table not written this time leaves the pane empty, not on an older run's table.
    m_pDlgInput->LoadPrompt(m_pCalc->WriteResultTable() == 1 ? 0 : 1);
    return files.AnyFailed() ? 0 : 1;
}

int CDlgJiSuan::DrawResult(int n, KvRunFiles *files) {
    auto model = std::make_unique<CBase_SGT>();
    KvNewModuleDrawing(*model);
    const int r = m_pCalc->DrawResults(n, model.get(), 0);
    if (files) {
        const std::string name = m_pData->GetJtFileName(n);
        files->Written(name,
                       model->Write_MemDxf_To_File(KvWorkFilePath(name.c_str()).c_str(), 1) == 1);
    }
    if (m_pStack->currentIndex() == kResultView && m_pData->currentDrawing == n) {
        m_pPreview->SetDxf(model.get());
        m_pDrawing = std::move(model);
        m_pPreview->All();
    }
    return r;
}

int CDlgJiSuan::ShowResult(int n) {
    if (SetupModule() != 1 || !m_bComputed || n < 0 || n >= m_pData->drawingCount)
        return 0;
    LeaveModify();
    m_pData->currentDrawing = n;
    m_pStack->setCurrentIndex(kResultView);
    DrawResult(n, nullptr);
    if (m_pDlgOption)
        m_pDlgOption->UpdateDlg();
    return 1;
}

int CDlgJiSuan::ShowModify() {
    if (SetupModule() != 1 || !m_bComputed || !m_pDlgModify)
        return 0;
    m_pStack->setCurrentIndex(kModifyView);
    if (!m_bModifyShown)
        m_resultBefore = ResultSnapshot();
    m_bModifyShown = true;
    m_pDlgModify->UpdateDlg();
    return 1;
}

void CDlgJiSuan::LeaveModify() {
    if (!m_bModifyShown)
        return;
    m_bModifyShown = false;
    if (!m_bComputed || ResultSnapshot() == m_resultBefore)
        return;
    // The book, drawings and prompt follow the bars the user chose, or, when
    // one of them cannot be written, the bars go back to the run's.
    KvRunFiles files = RunFiles();
    if (!files.CheckWritable()) {
        RestoreResult(m_resultBefore);
        return;
    }
    RunScope scope(m_pData, &files);
    m_pData->barsModified = 1;
    if (m_pCalc->IsReFormJss())
        m_pCalc->ReFormJss_ForRes();
    WriteResults(files);
    // The item's own book and panes follow the module's, as after a run.
    m_pDlgInput->AfterJisuan();
    KeepWritten(files);
    files.TellFailures();
    ClosedForLostLock(files);
}

void CDlgJiSuan::ShowInput() {
    LeaveModify();
    m_pStack->setCurrentIndex(kInputView);
    if (m_bSetUp)
        m_pDlgInput->UpdateDlg();
}

int CDlgJiSuan::OpenBook() {
    // A book this run could not write is never shown as an older file.
    if (!m_bComputed || !m_bBookWritten || !m_pData)
        return 0;
    return KvShellOpen(KvWorkFilePath(m_pData->GetJssFileName(0).c_str())) ? 1 : 0;
}

std::intptr_t CDlgJiSuan::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (m_bSetUp && m_bComputed && msg == WM_KV_DATA_CHANGED &&
        m_pStack->currentIndex() == kResultView) {
        // The drawing's file follows its options, or says it could not.
        KvRunFiles files;
        DrawResult(m_pData->currentDrawing, &files);
        files.TellFailures();
    }
    return 0;
}

namespace {
std::string SnapshotPath() {
    return KvPrivateScratchPath("result.tmp");
}
} // namespace

std::string CDlgJiSuan::ResultSnapshot() {
    if (!m_pResult)
        return std::string();
    const std::string path = SnapshotPath();
    std::string bytes;
    if (m_pResult->SaveData(path.c_str()))
        KvReadBinaryFile(path, bytes, KvReadKind::Record);
    std::remove(path.c_str());
    return bytes;
}

void CDlgJiSuan::RestoreResult(const std::string &bytes) {
    if (!m_pResult || bytes.empty())
        return;
    const std::string path = SnapshotPath();
    if (KvWriteBinaryFile(path, bytes, KvWriteKind::Scratch))
        m_pResult->LoadData(path.c_str());
    std::remove(path.c_str());
    if (m_pDlgModify)
        m_pDlgModify->UpdateDlg();
}

void CDlgJiSuan::accept() {
    if (m_pLoss->Closed()) {
        reject(); // nothing more is written into the project
        return;
    }
    if (m_bSetUp) {
        LeaveModify();
        if (m_pLoss->Closed())
            return; // the bars' write found the lock's loss: told, the dialog stays open
        // The input is written only where its values differ from the file's:
        // an unchanged item closes without a write (a read-only project says
        // nothing). "确定" keeps the dialog open when the input cannot be saved;
        // a project folder renamed or replaced while the dialog was open gets
        // nothing at either path, and the dialog closes as cancelled.
        const std::string input = KvWorkFilePath(m_pData->GetDataFileName().c_str());
        if (KvRecordDiffersFromFile(*m_pData, input)) {
            if (!KvCheckWorkDirHolds("改动没有保存，没有写入任何文件。")) {
                if (!m_pLoss->Closed())
                    QDialog::reject(); // the folder moved: told, nothing to keep it in
                return;
            }
            if (!KvTellRecordSave(input, m_pData->SaveData(input.c_str()) == 1))
                return; // told; after the lock's loss the dialog stays open, closed
        }
        m_pCalc->EndACADConect();
    }
    QDialog::accept();
}

void CDlgJiSuan::reject() {
    if (m_pLoss->Closed() && !m_pLoss->MayClose())
        return;
    if (m_bSetUp)
        m_pCalc->EndACADConect();
    QDialog::reject();
}

bool KvEndRunWithDataSave(KvRunFiles run, const std::string &dataPath, bool saved) {
    if (saved || run.Results().empty()) {
        run.EndNote(); // the item's files are whole: its record saved, or no results on it
        return KvTellRecordSave(dataPath, saved);
    }
    // The data file stays from before the run: the run's books and drawings
    // never stand beside it.
    run.Add(dataPath);
    run.Written(dataPath, false);
    run.RemoveUnwrittenResults();
    run.EndNote();
    run.TellFailures();
    return false;
}
