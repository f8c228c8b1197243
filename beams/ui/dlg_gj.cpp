/*
 * Runs the rigid-frame dialog: it edits one GJ_JS_STRUCT record, starts the separate frame editor
 * Loadpad, and calculates, loads, saves and shows the results. Values pass from the record through
 * member variables bound by m_ddx to the controls in FillControls, and back in ReadControls; the
 * grade combos bypass the members and work on the record directly. OnRigidFrame sets the record
 * after construction, so the constructor only builds and binds controls, and OnInitDialog fills
 * them. The calculation goes through RunBeamItem, and the ways out differ in whether they read the
 * controls and ask to save.
 */
#include "beams/ui/dlg_gj.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "beams/gj_calc.h"
#include "beams/ui/beam_dlg.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "matcodes.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

namespace {
// These ids are the keys of m_controls and give the object names, so kSteam becomes "ctl1352".
// They must stay distinct, because a second control under the same id would replace the first in
// the map.
constexpr int kTitle = 3087, kSteam = 1352, kDiagram = 3096, kText = 3095, kMid = 3081, kSup = 3083;
constexpr int kSpacing = 1172, kPDelta = 1353, kCon = 1176, kRein = 1032, kStirrup = 1037,
              kCover = 3235;
constexpr int kBack = 1, kLoad = 3086, kSave = 1377, kCompute = 1129, kSketch = 3089,
              kReport = 3091, kModel = 1136;
const char *kFilter = "刚架数据文件(*.GJ)|*.GJ||";
const char *kLoadpadMode = "8311"; // civil-defence frame model
} // namespace

// The first three arguments are positional: mode, folder, file base. With dirId "5:77", lockId
// "5:80" and kvPid 1234, three options follow: --workdir-id=5:77, --workdir-lock=5:80 and
// --kv-process=1234. An empty dirId drops all three, even if a lock id is given.
std::vector<std::string> LoadpadArguments(const std::string &workPath, const std::string &fileBase,
                                          const std::string &dirId, const std::string &lockId,
                                          long long kvPid, bool lookOnly) {
    std::string path = workPath;
    // Blanks in the folder path are passed as bars, so "/home/a b" goes out as "/home/a|b". The
    // file base is passed unchanged.
    for (char &c : path)
        if (c == ' ')
            c = '|';
    std::vector<std::string> args{kLoadpadMode, path, fileBase};
    if (!dirId.empty()) {
        args.push_back("--workdir-id=" + dirId);
        if (!lockId.empty()) {
            args.push_back("--workdir-lock=" + lockId);
            args.push_back("--kv-process=" + std::to_string(kvPid));
        }
    }
    if (lookOnly)
        args.push_back("--look-only");
    return args;
}

// Device and inode joined by a colon, such as "2049:131", name the folder itself rather than its
// path. When they are not known the result is empty, which makes LoadpadArguments leave the option
// out.
std::string HeldWorkDirId() {
    unsigned long long dev = 0, ino = 0;
    if (!KvOpenedWorkDirId(G_strWorkPath, dev, ino))
        return {};
    return std::to_string(dev) + ":" + std::to_string(ino);
}

// The same form for the lock. An empty result leaves out both the lock and the process option.
std::string HeldWorkDirLockId() {
    unsigned long long dev = 0, ino = 0;
    if (!KvNotedWorkDirLockId(G_strWorkPath, dev, ino))
        return {};
    return std::to_string(dev) + ":" + std::to_string(ino);
}

// Returns the widget with its own type, so that a control can be made, registered and placed in
// one expression. Ownership stays with the Qt parent.
template <class W> W *CDlgGangJia::Add(W *w, int id) {
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_controls[id] = w;
    return w;
}

// No record is set yet at this point, so nothing here may read m_pRecord; the combos for the
// grades stay empty until OnInitDialog.
CDlgGangJia::CDlgGangJia(QWidget *parent) : CKvDialog(parent), m_pLoss(new KvItemDialogLoss(this)) {
    setWindowTitle(QStringLiteral("刚架计算"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Each call takes the current row and moves on, so the order of the calls is the order on
    // screen.
    auto line = [&](const char *label, QWidget *w) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    line("说明", Add(new QLineEdit(this), kTitle));
    line("砼强度等级", Add(new QComboBox(this), kCon));
    line("纵筋级别", Add(new QComboBox(this), kRein));
    line("箍筋级别", Add(new QComboBox(this), kStirrup));
    QComboBox *spacing = Add(new QComboBox(this), kSpacing);
    // Editable, so the four spacings are only suggestions; the typed text is bound further down
    // with the range 1 to 10000.
    spacing->setEditable(true);
    for (const char *s : {"100", "150", "200", "250"})
        spacing->addItem(QString::fromUtf8(s));
    line("箍筋间距", spacing);
    line("配筋计算as(mm)", Add(new QLineEdit(this), kCover));
    auto *factors = new QGroupBox(QStringLiteral("配筋计算弯矩调整系数"), this);
    auto *f = new QGridLayout(factors);
    f->addWidget(new QLabel(QStringLiteral("跨中"), factors), 0, 0);
    f->addWidget(Add(new QLineEdit(factors), kMid), 0, 1);
    f->addWidget(new QLabel(QStringLiteral("支座"), factors), 1, 0);
    f->addWidget(Add(new QLineEdit(factors), kSup), 1, 1);
    grid->addWidget(factors, row++, 0, 1, 2);
    grid->addWidget(Add(new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this), kSteam), row++,
                    0, 1, 2);
    grid->addWidget(Add(new QCheckBox(QStringLiteral("p --δ效应"), this), kPDelta), row++, 0, 1, 2);
    line("计算结果中图形比例", Add(new QLineEdit(this), kDiagram));
    line("计算结果中字符比例", Add(new QLineEdit(this), kText));

    auto *buttons = new QHBoxLayout;
    auto button = [&](int id, const char *text, void (CDlgGangJia::*slot)()) {
        auto *b = Add(new QPushButton(QString::fromUtf8(text), this), id);
        // Keeps Enter in an edit field from pressing one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(kModel, "刚架建模", &CDlgGangJia::OnModel);
    button(kCompute, "刚架计算", &CDlgGangJia::OnCompute);
    button(kSketch, "查简图", &CDlgGangJia::OnShowSketch);
    button(kReport, "查报表", &CDlgGangJia::OnShowReport);
    button(kLoad, "读数据", &CDlgGangJia::OnLoadData);
    button(kSave, "存数据", &CDlgGangJia::OnSaveData);
    button(kBack, "返回", &CDlgGangJia::OnOK);
    grid->addLayout(buttons, row, 0, 1, 2);

    // activated is sent for a user's choice only, so the selections FillControls makes do not call
    // OnGradeChanged again.
    for (int id : {kCon, kRein, kStirrup})
        connect(Combo(id), QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { OnGradeChanged(); });

    // The ranges the *.GJ reader accepts.
    m_ddx.BindText(Edit(kTitle), &m_strTitle);
    m_ddx.BindCheck(Check(kSteam), &m_steam);
    m_ddx.BindCheck(Check(kPDelta), &m_pDelta);
    m_ddx.BindFloat(Edit(kDiagram), &m_diagram, true, 0.01f, 100);
    m_ddx.BindFloat(Edit(kText), &m_text, true, 0.01f, 100);
    m_ddx.BindFloat(Edit(kMid), &m_mid, true, 0, 100);
    m_ddx.BindFloat(Edit(kSup), &m_sup, true, 0, 100);
    // An editable combo holds its text in an inner line edit, and that is what gets bound, so
    // picked and typed spacings are checked alike.
    m_ddx.BindInt(spacing->lineEdit(), &m_spacing, true, 1, 10000);
    m_ddx.BindFloat(Edit(kCover), &m_as, true, 0, 1000);
}

CDlgGangJia::~CDlgGangJia() = default;

QLineEdit *CDlgGangJia::Edit(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QLineEdit *>(it->second);
}
QComboBox *CDlgGangJia::Combo(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QComboBox *>(it->second);
}
QCheckBox *CDlgGangJia::Check(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QCheckBox *>(it->second);
}
QPushButton *CDlgGangJia::Button(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QPushButton *>(it->second);
}

// The grade combos are filled before FillControls, which selects the record's grades in them. The
// lists follow the code in force, G_guifan.
void CDlgGangJia::OnInitDialog() {
    FillConcreteCombo(G_guifan, Combo(kCon));
    FillRebarCombo(G_guifan, Combo(kRein), 0);
    FillRebarCombo(G_guifan, Combo(kStirrup), 3);
    FillControls();
    QString rein, pDelta;
    if (G_guifan == 2010) {
        rein = QString::fromStdString(
            std::string("注意：\n    根据") + GF_GetGuiFanName(2010, 1, 2) +
            "第4.2."
            "1条第2款：\n梁、柱纵向受力普通钢筋应采用HRB400、HRB500、HRBF400、HRBF500\n钢筋。");
        pDelta = QStringLiteral(
            "是否考虑竖向压力在挠曲杆件中产生的二阶效应；\n如果考虑，程序计算时将调整弯矩值。");
        setStyleSheet(QStringLiteral("QToolTip { background-color: rgb(255, 255, 150); }"));
    }
    // Under a code other than 2010 both strings are empty, and an empty tool tip shows nothing.
    Combo(kRein)->setToolTip(rein);
    Check(kPDelta)->setToolTip(pDelta);
    // The lambda reads m_pRecord when it is called, not a copy taken now.
    m_pLoss->Open(KvRecordLossItem([this] { return m_pRecord; }, ItemDataPath));
}

// The members are set first, then UpdateData(false) shows them; the three grades are selected
// straight from the record. Without a record the controls stay as they are.
int CDlgGangJia::FillControls() {
    if (!m_pRecord)
        return 1;
    const GJ_JS_STRUCT &r = *m_pRecord;
    m_strTitle = r.m_strName;
    m_steam = r.steam != 0, m_pDelta = r.pDelta != 0;
    m_diagram = r.diagramScale, m_text = r.textScale;
    m_mid = r.midFactor, m_sup = r.endFactor, m_spacing = r.stirrupSpacing, m_as = r.as;
    m_ddx.UpdateData(false);
    SelectConcreteGrade(G_guifan, r.concreteGrade, Combo(kCon));
    SelectRebarGrade(G_guifan, r.stirrupGrade, Combo(kStirrup), 3);
    SelectRebarGrade(G_guifan, r.rebarGrade, Combo(kRein), 0);
    return 1;
}

// Returns 2 for a refused value before a field of the record is written, so the record is never
// left half updated. Without a record it returns 1, so callers that need one must test m_pRecord
// themselves.
int CDlgGangJia::ReadControls() {
    if (!m_pRecord)
        return 1;
    if (!m_ddx.UpdateData(true))
        return 2;
    GJ_JS_STRUCT &r = *m_pRecord;
    r.m_strName = m_strTitle;
    r.steam = m_steam, r.pDelta = m_pDelta;
    // The grades have no bound member and are written into the record directly, which is why they
    // come after the UpdateData check.
    ReadGradeCombo(G_guifan, &r.concreteGrade, Combo(kCon), 0);
    r.diagramScale = m_diagram, r.textScale = m_text;
    ReadGradeCombo(G_guifan, &r.stirrupGrade, Combo(kStirrup), 1);
    r.midFactor = m_mid, r.endFactor = m_sup;
    ReadGradeCombo(G_guifan, &r.rebarGrade, Combo(kRein), 1);
    r.stirrupSpacing = m_spacing;
    r.as = m_as;
    return 1;
}

// Storing the controls and showing them again makes them agree with the record after a pick. If
// another field holds a refused value nothing is shown again, so the user's typing stays.
void CDlgGangJia::OnGradeChanged() {
    if (ReadControls() == 1)
        FillControls();
}

void CDlgGangJia::OnModel() {
    if (!m_pRecord)
        return;
    // The frame's check, as before any command: a project whose folder moved or whose lock was
    // lost closes (the dialog with it), and the editor is not started.
    if (!KvProjectDirHolds()) {
        done(QDialog::Rejected);
        return;
    }
    // The editor beside the program, "Loadpad.exe" as it is built, else "Loadpad".
    const std::string dir = KvDirPath(G_strExePath);
    std::string program = KvResolvePath(dir + "Loadpad.exe");
    if (!if_file_exist(program.c_str()))
        program = KvResolvePath(dir + "Loadpad");
    // The wait window keeps the dialog painting until the editor ends, and this KV neither
    // closes the project nor lets go of its lock meanwhile. The editor is told the folder the
    // project holds, and works in none that has taken its path meanwhile, and the project's lock
    // and this KV, and saves only while this KV, its parent, still holds that lock.
    const KvRunResult r =
        KvRunAndWait(program,
                     LoadpadArguments(G_strWorkPath, m_pRecord->m_strFileName, HeldWorkDirId(),
                                      HeldWorkDirLockId(), ::getpid(), KvOpenedWorkDirLookOnly()),
                     std::string(), true);
    // Tested before started, so that a run the user stopped gets its own message and not the one
    // for a program that cannot run.
    if (r.cancelled)
        TellToolStopped("刚架建模程序");
    else if (!r.started)
        KvMessageBox("刚架建模程序不能运行:\n" + program + (r.error.empty() ? "" : "\n" + r.error),
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
    // The project's folder moved while the editor ran (which said so): the project closes with
    // one box, and the dialog with it, without asking to save what can be saved nowhere.
    if (r.started && !KvProjectDirHolds())
        done(QDialog::Rejected);
}

// A refused value stops here, before a file is touched. The dialog goes on to OnOK only when the
// calculation finished and its writes succeeded; otherwise it stays open with the values as they
// are.
void CDlgGangJia::OnCompute() {
    if (!m_pRecord || ReadControls() == 2)
        return;
    if (RunBeamItem(m_pRecord,
                    [this](KvRunFiles &run) { return CalcRigidFrame(m_pRecord, {}, &run); }))
        OnOK();
}

// The question comes before the file dialog because LoadData reads straight into the record being
// edited. The controls and the title change only after a successful read.
void CDlgGangJia::OnLoadData() {
    if (!m_pRecord || KvMessageBox("读入数据将覆盖当前数据，是否继续 ?", std::string(),
                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string path =
        KvFileDialog(true, kFilter, "GJ", "*.GJ", G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (path.empty() || !m_pRecord->LoadData(path.c_str()))
        return;
    FillControls();
    setWindowTitle(QString::fromStdString(path));
}

void CDlgGangJia::OnSaveData() {
    if (!m_pRecord)
        return;
    const std::string path =
        KvFileDialog(false, kFilter, "GJ", "*.GJ", G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (path.empty())
        return;
    ReadControls(); // a refused value: the values read so far are kept
    if (m_pLoss->Closed()) {
        // The project's lock let go: the item's model files stay in it as the editor left them,
        // and the values are kept alone, the record still the item's.
        const std::string base = m_pRecord->m_strFileName;
        const bool saved = m_pRecord->SaveData(path.c_str()) != 0;
        m_pRecord->SetFileName(base);
        if (!saved)
            TellDataSaveFailed(path);
        return;
    }
    // The model files are copied before the record is written, so a failed copy ends the save
    // without leaving a record that lacks its model.
    if (!m_pRecord->CopyEditorFiles(path.c_str()))
        return;                        // told; a record without its model files is not saved
    m_pRecord->SaveData(path.c_str()); // a failure is reported by the record
    setWindowTitle(QString::fromStdString(path));
}

// The dialog is ended first and the results opened after it. The controls are not read, so edits
// since the last read do not reach the record.
void CDlgGangJia::OnShowSketch() {
    accept(); // without the save question
    ShowResults(m_pRecord);
}

// Like the sketch button, this leaves without reading the controls or asking to save, and it
// closes the dialog even when there is no report view to open the book in.
void CDlgGangJia::OnShowReport() {
    if (G_pBbView && m_pRecord)
        G_pBbView->OpenReportFile((G_strWorkPath + m_pRecord->GetRtfFileName(0)).c_str());
    accept();
}

// A refused value keeps the dialog open so that it can be corrected. The read stands first in the
// condition because LeaveClosed may end the dialog.
void CDlgGangJia::OnOK() {
    // "返回" keeps every edited value: the controls are read before the save question.
    if (ReadControls() == 2 || m_pLoss->LeaveClosed(QDialog::Rejected))
        return;
    // A false answer from AskSaveChanges leaves the dialog open.
    if (!m_pRecord || AskSaveChanges(m_pRecord))
        done(QDialog::Accepted);
}

// Unlike OnOK, the result of the read is ignored, so a refused value cannot hold the user in the
// dialog. Accepted edits do reach the record, and the save question then covers them.
void CDlgGangJia::OnCancel() {
    ReadControls();
    if (!m_pLoss->LeaveClosed(QDialog::Rejected) && (!m_pRecord || AskSaveChanges(m_pRecord)))
        done(QDialog::Rejected);
}

// The three flags are set on the global record at each start, before the command runs, so they do
// not depend on what an earlier use left there.
void OnRigidFrame(CMainFrame &frame) {
    G_GjJs.civilDefence = 1;
    G_GjJs.insertDiagrams = 1;
    G_GjJs.insertSketch = 1;
    KvRunEditorRecordCommand(
        frame, 33121, G_GjJs,
        [](CMainFrame &f, CJsBaseData &r) -> std::unique_ptr<QDialog> {
            auto dlg = std::make_unique<CDlgGangJia>(&f);
            // The cast relies on the command handing back the record it was given, G_GjJs, which
            // is a GJ_JS_STRUCT. The dialog only points to it and does not own it.
            dlg->m_pRecord = static_cast<GJ_JS_STRUCT *>(&r);
            return dlg;
        },
        [](const std::string &itemData) { return G_GjJs.CopyEditorFiles(itemData.c_str()) == 1; });
}
