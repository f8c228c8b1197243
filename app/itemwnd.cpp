#include "app/itemwnd.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/kvids.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "app/xiangmutype.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include <sys/stat.h>

namespace {
constexpr std::size_t kMaxTempDir = 490; // the temporary directory is used up to this length
// What an item without results lacks, in the words of its line in the view.
const char *const kNoBook = "计算书";
const char *const kNoDrawing = "图形";

std::string Format(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

QPointer<CDlgSelChaXun> &SelectorPtr() {
    static QPointer<CDlgSelChaXun> p;
    return p;
}

// A missing drawing shows no model at all, as a cleared view.
void ShowDrawingOf(const std::string &name) {
    const std::string path = KvBareWorkPath(name);
    if (!path.empty() && G_pCxView && if_file_exist(path.c_str()))
        G_pCxView->ShowDxfFile(path.c_str());
}

std::string ItemFileName(int number) {
    return Format("&KV_%04d.DAT", number);
}

// The files of an item number in the work directory with their bytes; false
// when the directory cannot be listed or a file not read.
bool ReadItemFiles(int number, std::vector<std::pair<std::string, std::string>> &out) {
    out.clear();
    std::vector<KvItemFile> files;
    bool ok = ItemFilesInWorkDir(files);
    for (const KvItemFile &f : files) {
        if (f.number != number)
            continue;
        std::string bytes;
        ok = KvReadBinaryFile(G_strWorkPath + f.name, bytes, KvReadKindOfName(f.name)) && ok;
        out.emplace_back(f.name, std::move(bytes));
    }
    return ok;
}

// Whether a new item left something after its first dialog: a result file,
// or a file of its number that was not there, or not with those bytes, when
// the binding first wrote its data (with no such write, any file of it: the
// number had none when the item was added). The layout editor's model files
// and their refused copies count as the user's work like the data file.
bool NewItemLeftSomething(const std::string &base, int number) {
    std::vector<CJsResultItem> results;
    ReadResultList(ItemDataPath(base).c_str(), results);
    for (const CJsResultItem &r : results)
        for (const std::string *name : {&r.rtf, &r.dxf}) {
            const std::string path = KvBareWorkPath(*name);
            if (!path.empty() && if_file_exist(path.c_str()))
                return true;
        }
    std::vector<std::pair<std::string, std::string>> now;
    if (!ReadItemFiles(number, now))
        return true; // what it left cannot be told: nothing is dropped
    const auto &then = G_ShellState.newItemFiles;
    for (const auto &file : now)
        if (std::find(then.begin(), then.end(), file) == then.end())
            return true;
    return false;
}

// What tells one writing of a file from another: device, inode (a file
// replaced by rename is a new one), size and both times to the nanosecond;
// "" when there is no file.
std::string FileStamp(const std::string &path) {
    struct stat st {};
    if (!KvEntryStatus(path, st))
        return {};
    return Format("%llu:%llu:%lld:%lld.%09ld:%lld.%09ld",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
}

// Removes the files a dropped new item had when its data were first written;
// nothing else of its number is touched. Each goes as the file layer removes a
// name of the project: from the folder it holds, the file a link of this
// user's names, never one another member's link names.
void RemoveDroppedItemFiles() {
    for (const auto &file : G_ShellState.newItemFiles)
        RemoveFile_InWorkPath(file.first.c_str());
}
} // namespace

// ---------------------------------------------------------------- result selector

CDlgSelChaXun::CDlgSelChaXun(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("选择查询内容"));
    setModal(false);
    setWindowFlag(Qt::Tool);
    auto *lay = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List3100"));
    lay->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    lay->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &CDlgSelChaXun::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblClk(); });
}

void CDlgSelChaXun::Fill() {
    m_list->clear();
    m_nSel = -1;
    if (!m_pRecord)
        return;
    for (int i = 0; i < m_pRecord->GetResultCount(); ++i)
        m_list->addItem(QString::fromStdString(m_pRecord->GetLabel(i)));
}

void CDlgSelChaXun::ShowChosen() {
    if (m_pRecord && m_nSel >= 0)
        ShowDrawingOf(m_pRecord->GetDxfFileName(m_nSel));
}

void CDlgSelChaXun::OnOK() {
    m_nSel = m_list->currentRow();
    if (m_nSel < 0)
        return;
    ShowChosen();
    hide();
}

void CDlgSelChaXun::OnDblClk() {
    m_nSel = m_list->currentRow();
    ShowChosen();
}

CDlgSelChaXun *SelChaXunDlg() {
    return SelectorPtr().data();
}

int ShowResults(CJsBaseData *record) {
    if (!record)
        return 0;
    CDlgSelChaXun *dlg = SelChaXunDlg();
    if (dlg)
        dlg->hide();
    const int n = record->GetResultCount();
    if (n <= 0)
        return 0;
    if (n == 1) {
        ShowDrawingOf(record->GetDxfFileName(0));
        return 1;
    }
    if (!dlg) {
        dlg = new CDlgSelChaXun(G_pMainFrame);
        SelectorPtr() = dlg;
    }
    dlg->m_pRecord = record;
    dlg->Fill();
    dlg->show();
    return 1;
}

// ---------------------------------------------------------------- item bar

CItemBar::CItemBar(CSplitterFrame *frame, int typeIndex)
    : QWidget(nullptr), m_nType(typeIndex), m_pFrame(frame) {
    setObjectName(QStringLiteral("ItemBar148"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->addWidget(new QLabel(QStringLiteral("项目:"), this));
    m_items = new QComboBox(this);
    m_items->setObjectName(QStringLiteral("Combo47647"));
    m_items->setMinimumContentsLength(24);
    lay->addWidget(m_items, 2);
    lay->addWidget(new QLabel(QStringLiteral("结果:"), this));
    m_resultsBox = new QComboBox(this);
    m_resultsBox->setObjectName(QStringLiteral("Combo47646"));
    m_resultsBox->setMinimumContentsLength(16);
    lay->addWidget(m_resultsBox, 1);
    struct B {
        int id;
        const char *text;
    } const buttons[] = {{ID_COMPUTE, "计算"},
                         {ID_ADD, "新增"},
                         {ID_DELETE, "删除"},
                         {ID_TO_CAD, "插入CAD"},
                         {ID_TO_WORD, "WORD"}};
    for (const B &b : buttons) {
        auto *btn = new QPushButton(QString::fromUtf8(b.text), this);
        btn->setProperty("kvId", b.id);
        const int id = b.id;
        connect(btn, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        lay->addWidget(btn);
        m_buttons.push_back(btn);
    }
    connect(m_items, &QComboBox::activated, this, [this] { OnItemChanged(); });
    connect(m_resultsBox, &QComboBox::activated, this, [this] { OnResultChanged(); });
    FillItemCombos(0, 0);
}

QPushButton *CItemBar::Button(int id) const {
    for (QPushButton *b : m_buttons)
        if (b->property("kvId").toInt() == id)
            return b;
    return nullptr;
}

void CItemBar::PointViewsHere() {
    if (!m_pFrame)
        return;
    if (auto *cx = qobject_cast<CCxView_KV *>(m_pFrame->DrawingView()))
        G_pCxView = cx;
    if (auto *bb = qobject_cast<CBbView_KV *>(m_pFrame->ReportView()))
        G_pBbView = bb;
}

void CItemBar::ClearViews() {
    if (G_pCxView)
        G_pCxView->ClearDrawing();
    if (G_pBbView)
        G_pBbView->ShowNote(std::string()); // no longer the book it showed: a save asks for a name
}

bool CItemBar::OnCommand(int id) {
    // Once per command, before it writes anything: a project whose directory
    // moved is closed instead (this window with it).
    if (id == ID_COMPUTE || id == ID_ADD || id == ID_DELETE || id == ID_TO_CAD ||
        id == ID_TO_WORD) {
        if (!KvProjectDirHolds())
            return true;
    }
    PointViewsHere();
    switch (id) {
    case ID_COMPUTE:
        OnComputeItem();
        return true;
    case ID_ADD:
        OnAddItem();
        return true;
    case ID_DELETE:
        OnDeleteItem();
        return true;
    case ID_TO_CAD:
        OnInsertIntoCad();
        return true;
    case ID_TO_WORD:
        OnWriteToWord();
        return true;
    default:
        return false;
    }
}

void CItemBar::FillItemCombos(int selectLast, int skipNames) {
    m_results.clear();
    const int remembered = std::max(0, m_items->currentIndex());
    m_items->clear();
    const bool validType = m_nType >= 0 && m_nType < CGongCheng::kTypes;
    const int count =
        validType ? std::clamp(G_GongCheng.m_nCount[m_nType], 0, CGongCheng::kItemsPerType) : 0;
    // The last item when asked for, else the one chosen before or, when that
    // is gone (deleted), the last one.
    const int chosen = count <= 0 ? -1 : selectLast ? count - 1 : std::min(remembered, count - 1);
    for (int i = 0; i < count; ++i) {
        const int n = G_GongCheng.m_nNumber[m_nType][i];
        const std::string file = ItemFileName(n);
        const std::string name = skipNames ? std::string() : ReadItemName(file.c_str());
        if (i == chosen)
            ReadResultList(file.c_str(), m_results);
        m_items->addItem(
            QString::fromStdString(Format("%02d  %s(&KV_%04d.DAT)", i + 1, name.c_str(), n)));
    }
    m_items->setCurrentIndex(chosen);

    const int resultSel = std::max(0, m_resultsBox->currentIndex());
    m_resultsBox->clear();
    for (const CJsResultItem &r : m_results)
        m_resultsBox->addItem(QString::fromStdString(r.label));
    if (!m_results.empty())
        m_resultsBox->setCurrentIndex(std::min(resultSel, static_cast<int>(m_results.size()) - 1));
    SetItemTitle();
}

void CItemBar::SetItemTitle() {
    if (!m_pFrame || m_nType < 0 || m_nType >= kMaxXiangMuType)
        return;
    m_pFrame->setWindowTitle(
        QString::fromStdString(G_XiangMuType[m_nType].name + VariantSuffix(G_nVariant)));
}

const CJsResultItem *CItemBar::SelectedResult() const {
    const int i = std::clamp(m_nSelResult, 0, kShownResults - 1);
    return i < static_cast<int>(m_results.size()) ? &m_results[i] : nullptr;
}

void CItemBar::ShowSelectedResult() {
    // What the views showed was another item's, or another result's: it goes
    // whatever this one has.
    ClearViews();
    const CJsResultItem *r = SelectedResult();
    if (r)
        ShowDrawingOf(r->dxf);
    const std::string rtf = r ? KvBareWorkPath(r->rtf) : std::string();
    const bool shown =
        !rtf.empty() && KvShowReport(rtf.c_str()) && G_pBbView && !G_pBbView->document()->isEmpty();
    // A chosen item without a book (never computed, its book removed or
    // emptied) says so: an empty view could be taken for a book to compute.
    const std::string item = ChosenItemLabel();
    if (!shown && G_pBbView && !item.empty())
        G_pBbView->ShowNote(CBbFrameReport::NoBookText(item));
    SetItemTitle();
}

std::string CItemBar::ChosenItemLabel() const {
    const int sel = m_items->currentIndex();
    if (sel < 0 || m_nType < 0 || m_nType >= CGongCheng::kTypes ||
        sel >= std::min(G_GongCheng.m_nCount[m_nType], CGongCheng::kItemsPerType))
        return {};
    const std::string file = ItemFileName(G_GongCheng.m_nNumber[m_nType][sel]);
    return CBbFrameReport::ItemLabel(file.c_str());
}

void CItemBar::TellNoResult(const char *what) const {
    const std::string item = ChosenItemLabel();
    if (!item.empty())
        KvMessageBox(CBbFrameReport::NoResultText(item, what), std::string(),
                     MB_OK | MB_ICONINFORMATION);
}

void CItemBar::OnResultChanged() {
    PointViewsHere();
    m_nSelResult = std::max(0, m_resultsBox->currentIndex());
    ShowSelectedResult();
}

void CItemBar::OnItemChanged() {
    PointViewsHere();
    FillItemCombos(0, 0);
    ShowSelectedResult();
}

bool CItemBar::ComputeItem(int newItem) {
    const int sel = m_items->currentIndex();
    const int count =
        (m_nType >= 0 && m_nType < CGongCheng::kTypes) ? G_GongCheng.m_nCount[m_nType] : 0;
    if (sel < 0 || sel >= count) {
        KvMessageBox("请先点“增加”按钮增加一个项目，再点计算。", std::string(), MB_OK);
        return true;
    }
    CMainFrame *frame = G_pMainFrame;
    if (!frame)
        return true;
    const std::string base = Format("&KV_%04d", G_GongCheng.m_nNumber[m_nType][sel]);
    frame->SetCurrentItem(Format("%s %d", G_XiangMuType[m_nType].name.c_str(), sel + 1), base,
                          newItem);
    G_ShellState.newItemFiles.clear();
    const std::string dataBefore = FileStamp(ItemDataPath(base));
    frame->OnCommand(G_XiangMuType[m_nType].cmd);
    if (!KvProjectDirHolds())
        return false; // its directory moved meanwhile: the project is closed, nothing of it touched
    // An item computed here is not lost to another writer's deletion of it.
    const std::string dataAfter = FileStamp(ItemDataPath(base));
    if (!dataAfter.empty() && dataAfter != dataBefore)
        G_GongCheng.NoteItemWritten(ItemNumberOfFile(base + ".dat"));
    // A new item is dropped only when its module left nothing of it.
    const int number = G_GongCheng.m_nNumber[m_nType][sel];
    // Its files go only once the project file no longer lists it.
    if (newItem == 1 && !NewItemLeftSomething(base, number) && G_GongCheng.DeleteItem(m_nType, sel))
        RemoveDroppedItemFiles();
    if (frame->m_bProjectMode)
        tell_error1(-8899, "");
    return true;
}

void CItemBar::OnAddItem() {
    PointViewsHere();
    // The number is one that no item and no file of the work directory uses:
    // the new item takes over nothing that another item left.
    std::string why;
    if (!G_GongCheng.AddItem(m_nType, &why)) {
        if (!why.empty())
            KvMessageBox(why, std::string(), MB_OK | MB_ICONWARNING);
        return;
    }
    ClearViews();
    FillItemCombos(1, 1);
    ComputeItem(1);
    FillItemCombos(1, 0);
    SetItemTitle();
}

void CItemBar::OnDeleteItem() {
    const int sel = m_items->currentIndex();
    if (sel < 0)
        return;
    // Refused before the question where the list may not change at all.
    std::string why = G_GongCheng.ListFixedText();
    if (!why.empty()) {
        KvMessageBox(why, std::string(), MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string text = m_items->itemText(sel).toStdString();
    if (KvMessageBox(Format("是否真要删除 %s?", text.c_str()), std::string(), MB_YESNO) != IDYES)
        return;
    PointViewsHere();
    ClearViews();
    if (!G_GongCheng.DeleteItem(m_nType, sel, &why) && !why.empty())
        KvMessageBox(why, std::string(), MB_OK | MB_ICONWARNING);
    FillItemCombos(0, 0);
    ShowSelectedResult(); // the item now chosen, as when it is picked
}

void CItemBar::OnComputeItem() {
    PointViewsHere();
    ClearViews();
    const bool holds = ComputeItem(0);
    FillItemCombos(0, 0);
    if (!holds) {
        SetItemTitle();
        return;
    }
    // Whether the run finished, failed, was refused or cancelled, the views show what is on disk
    // now, as choosing the item does: its book, or the line that it has none.
    PointViewsHere();
    ShowSelectedResult();
}

void KvNoteNewItemFiles(const std::string &itemBase) {
    ReadItemFiles(ItemNumberOfFile(itemBase + ".dat"), G_ShellState.newItemFiles);
}

bool RunAutoCAD_InsertFile(const std::string &path) {
    if (!if_file_exist(path.c_str()))
        return false;
    const QFileInfo cad(QString::fromStdString(G_strHuxPath));
    if (!G_strHuxPath.empty() && cad.isFile() && cad.isExecutable())
        return KvRunAndWaitForReady(G_strHuxPath, {path});
    return KvShellOpen(path);
}

namespace {
// An export written to `path` that no application took: the user is told
// where the file is, to open it himself.
void TellNotOpened(const char *what, const std::string &path) {
    KvMessageBox(std::string(what) + "已写入“" + path + "”，但没有能打开它的应用程序。",
                 std::string(), MB_OK | MB_ICONINFORMATION);
}

// The user's own temporary directory: the per-user runtime directory (made
// private by Qt when it has to create it). Never the shared temporary
// directory, where another user could hold the fixed file name first.
std::string UserTempDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
              QStringLiteral("/KV");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    return dir.toStdString();
}

// `name` in the user's own temporary directory; "" where there is none of a
// usable length.
std::string UserTempPath(const std::string &name) {
    std::string temp = UserTempDir();
    if (temp.empty() || temp.size() > kMaxTempDir)
        return {};
    if (temp.back() != '/')
        temp += '/';
    return temp + name;
}

// A book that could not be read for the word processor, told with its cause.
void TellBookUnread(const std::string &path, int err) {
    KvTellFileRefused("计算书", KvResolvePath(path), KvReadFailedWhy(path, KvReadKind::Book, err),
                      "没有打开计算书。");
}

// The word processor's copy of a book, written where this user may always write (the user's
// own temporary directory), never into the project, and opened. While the word processor
// holds one, the next of `names` names is taken ("<stem>.doc", "<stem>0.doc", ...). A copy that
// cannot be written is told with its cause, and nothing is opened.
void OpenCopyInWord(const std::string &bytes, const std::string &stem, int names) {
    std::string target, name = stem;
    bool written = false;
    for (int k = 0; !written && k < names; ++k, name += '0') {
        target = UserTempPath(name + ".doc");
        if (target.empty()) {
            KvMessageBox("没有本用户可以写入的临时文件夹，没有打开计算书。", std::string(),
                         MB_OK | MB_ICONWARNING);
            return;
        }
        written = KvWriteBinaryFile(target, bytes, KvWriteKind::Book);
    }
    if (!written) {
        KvTellFileNotWritable(target, "没有打开计算书。");
        return;
    }
    if (!KvShellOpen(target))
        TellNotOpened("计算书", target);
}
} // namespace

void CItemBar::OnInsertIntoCad() {
    const CJsResultItem *r = SelectedResult();
    const std::string src = r ? KvBareWorkPath(r->dxf) : std::string();
    if (src.size() > kMaxPath)
        return;
    // No drawing (never computed, removed, or emptied by a run that could not remove it): told in
    // the item's words, and nothing is written.
    if (src.empty() || !if_file_exist(src.c_str())) {
        TellNoResult(kNoDrawing);
        return;
    }
    // The CAD program's copy, where this user may always write; one not made is told.
    const std::string temp = UserTempPath("~tb50~.dxf");
    if (temp.empty()) {
        KvMessageBox("没有本用户可以写入的临时文件夹，没有插入图形。", std::string(),
                     MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string from = KvResolvePath(src);
    std::string bytes;
    if (!KvReadBinaryFile(from, bytes, KvReadKindOfName(from))) {
        KvTellFileRefused("图形", from, KvReadFailedWhy(from, KvReadKindOfName(from), errno),
                          "没有插入图形。");
        return;
    }
    if (bytes.empty()) {
        TellNoResult(kNoDrawing);
        return;
    }
    if (!KvWriteBinaryFile(temp, bytes, KvWriteKind::Book)) {
        KvTellFileNotWritable(temp, "没有插入图形。");
        return;
    }
    // The location of the CAD program: a per-user setting, only ever read.
    G_strHuxPath = KvGetUserSetting("SOFTWARE\\Vornkai\\Struvo\\Hux\\Location");
    if (G_strHuxPath.size() > kMaxPath)
        G_strHuxPath.clear();
    if (!RunAutoCAD_InsertFile(temp))
        TellNotOpened("图形", temp);
}

void CItemBar::OnWriteToWord() {
    const CJsResultItem *r = SelectedResult();
    const std::string src = r ? KvBareWorkPath(r->rtf) : std::string();
    if (src.size() > kMaxPath)
        return;
    // No book, as the view says: told in the item's words, and no copy is written.
    if (src.empty() || !if_file_exist(src.c_str())) {
        TellNoResult(kNoBook);
        return;
    }
    // The book as shown: a book saved before it kept its drawings gets them first, in the file
    // where it may be written again, else in the copy alone.
    std::string bytes;
    if (!KvShownReportBytes(src.c_str(), bytes)) {
        TellBookUnread(src, errno);
        return;
    }
    if (bytes.empty()) {
        TellNoResult(kNoBook);
        return;
    }
    OpenCopyInWord(bytes, "VnPrint2", 10);
}

void OnOpenReportInWord() {
    const std::string report = G_strWorkPath + "BaoBiao.rtf";
    if (!if_file_exist(report.c_str()))
        return;
    if (CBbFrameReport::LastMakeNotSaved()) {
        // What is on disk is another member's or an earlier book, not the one built last.
        KvMessageBox("上次“生成”的计算书没有保存，“" + KvResolvePath(report) +
                         "”不是那次生成的计算书，没有打开。请在能保存时重新生成。",
                     std::string(), MB_OK | MB_ICONWARNING);
        return;
    }
    std::string bytes;
    if (!KvReadBinaryFile(KvResolvePath(report), bytes, KvReadKind::Book)) {
        TellBookUnread(report, errno);
        return;
    }
    OpenCopyInWord(bytes, "BaoBiao", 1);
}

// ---------------------------------------------------------------- wiring

namespace {
CItemBar *BarOf(CKvChildFrame *frame) {
    auto *sf = qobject_cast<CSplitterFrame *>(frame);
    return sf ? qobject_cast<CItemBar *>(sf->ItemBar()) : nullptr;
}
} // namespace

void InstallItemWindows() {
    KvViewFactories &f = ViewFactories();
    f.itemBar = [](CSplitterFrame *frame) -> QWidget * {
        return new CItemBar(frame, frame->TypeIndex());
    };
    // A window opened on a project shows its chosen item's first result at
    // once, as after a calculation.
    f.created = [previous = f.created](CKvChildFrame *frame) {
        if (previous)
            previous(frame);
        if (CItemBar *bar = BarOf(frame)) {
            bar->PointViewsHere();
            bar->ShowSelectedResult();
        }
    };
    f.activated = [previous = f.activated](CKvChildFrame *frame) {
        if (previous)
            previous(frame);
        if (CItemBar *bar = BarOf(frame))
            bar->PointViewsHere();
    };
    f.command = [previous = f.command](CKvChildFrame *frame, int id) {
        if (id == kvid::ID_BB_WORD) {
            OnOpenReportInWord();
            return true;
        }
        if (CItemBar *bar = BarOf(frame))
            if (bar->OnCommand(id))
                return true;
        return previous ? previous(frame, id) : false;
    };
}
