// Slab dialog, its compute road and the slab load dialogs.
#include "members/ui/slab_dlgs.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "loads/dxsgongshi.h"
#include "members/member_records.h"
#include "members/ui/strip_check_dlg.h"
#include "services/itemdata.h"
#include "services/messagebox.h"
#include "winapi.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Resource ids of the slab dialog.
enum : int {
    IDC_MSGLIST = 1115,
    IDC_DESC = 3087,
    IDC_BANNO = 1362,
    IDC_CON = 1176,
    IDC_REIN = 1182,
    IDC_STIRRUP = 1248,
    IDC_A = 1068,
    IDC_B = 1077,
    IDC_Q = 1209,
    IDC_QLABEL = 3205,
    IDC_UPNOTE = 3206,
    IDC_T = 1103,
    IDC_KMID = 1284,
    IDC_KSUP = 1192,
    IDC_AS = 1223,
    IDC_STEAM = 1352,
    IDC_MBOTTOM = 1357,
    IDC_MRIGHT = 1143,
    IDC_MTOP = 1133,
    IDC_MLEFT = 1140,
    IDC_LOADDERIVE = 3107,
    IDC_TW = 1109,
    IDC_ELASTIC = 1355,
    IDC_PLASTIC = 1110,
    IDC_FIXITY = 3220,
    IDC_FIXLABEL = 3217,
    IDC_BETA = 1193,
    IDC_BETALABEL = 3238,
    IDC_EBOTTOM = 1024,
    IDC_ERIGHT = 1041,
    IDC_ETOP = 1056,
    IDC_ELEFT = 1064,
    IDC_PLATE = 1195,
    IDC_DERIVE = 3109,
    IDC_WALLCHECK = 3218,
    IDC_REPORTBTN = 1330,
};
// Index 0 to 3 stands for bottom, right, top and left. m_edge, m_nEdge and kMomentIds use the same
// order, so a change in one list must be made in the others, or an edge's combo is paired with
// another edge's moment.
const int kEdgeIds[4] = {IDC_EBOTTOM, IDC_ERIGHT, IDC_ETOP, IDC_ELEFT};
// Largest float below 2^31: an integer field typed as a float stays castable to int.
constexpr float kIntFieldLimit = 2147483520.0f;
const int kMomentIds[4] = {IDC_MBOTTOM, IDC_MRIGHT, IDC_MTOP, IDC_MLEFT};

// Without a main frame the command is dropped, so the dialogs can also run on their own.
void DefaultSendCommand(int id) {
    if (G_pMainFrame)
        G_pMainFrame->OnCommand(id);
}

// A null record is replaced by the shared empty one, so ShowResults gets a pointer to an object in
// either case.
void DefaultShowResults(CJsBaseData *record) {
    ShowResults(record ? record : &G_EmptyJsData);
}

} // namespace

// The hooks live in one function-local static returned by reference, so a caller can replace
// either of them for the whole program. The places that call a hook test it first: an emptied hook
// turns the action off.
KvSlabHooks &SlabHooks() {
    static KvSlabHooks hooks{DefaultSendCommand, DefaultShowResults};
    return hooks;
}

// The kind is also the combo index of the edge condition: 0 hinged, 1 fixed, anything else drawn
// as elastic. The 48 by 20 pixmap matches the icon size set in AddEdgeGrid, so the icons are not
// scaled.
QPixmap SlabEdgePicture(int kind) {
    QPixmap pm(48, 20);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(2, 6, 46, 6); // the slab edge
    p.setPen(QPen(Qt::black, 1));
    if (kind == 0) { // hinged: a dashed support line
        for (int x = 4; x < 44; x += 8)
            p.drawLine(x, 12, x + 4, 12);
    } else if (kind == 1) { // fixed: hatch
        for (int x = 4; x <= 44; x += 5)
            p.drawLine(x, 7, x - 4, 16);
    } else { // elastic: zigzag
        QPoint pts[9];
        // Nine points from x = 4 to 4 + 8 * 5 = 44, with y alternating between 7 and 16, span the
        // same width as the hatch of the fixed edge.
        for (int i = 0; i < 9; ++i)
            pts[i] = QPoint(4 + i * 5, i % 2 ? 16 : 7);
        p.drawPolyline(pts, 9);
    }
    return pm;
}

// ------------------------------------------------------------ command

int RunSlabCommand(int command, QWidget *parent, int newItem) {
    if (command != ID_CALC_ROOF_SLAB_CMD && command != ID_CALC_FLOOR_SLAB_CMD)
        return -1;
    // Roof and floor slab each keep a global record of their own, so working on one does not
    // overwrite the input of the other.
    BAN_JS_STRUCT &rec = command == ID_CALC_ROOF_SLAB_CMD ? G_BanJs_LB : G_BanJs_DB;
    rec.m_nKind = command == ID_CALC_ROOF_SLAB_CMD ? 0 : 1;
    // The constructor starts from G_BanJs_LB, so the address of m_pRecord is passed along to let
    // the shared routine put the dialog on rec. For the floor slab that is a different record.
    return RunMemberCommand<CBOXSXBJS>(command, rec, parent, newItem, &CBOXSXBJS::m_pRecord);
}

KvItemBinding BindMemberRecord(CJsBaseData &rec, int command, int newItem, bool saveNew) {
    return KvBindRecordToCurrentItem(
        rec, command, newItem, {.newFile = saveNew ? KvNewItemFile::Save : KvNewItemFile::Later});
}

// "NONAME" counts as no name at all. A record that already has a real name keeps it, so its files
// stay where they are.
void EnsureMemberFileBase(CJsBaseData &rec, int command) {
    if (rec.m_strFileName.empty() || rec.m_strFileName == "NONAME")
        rec.SetFileName(KvSingleFileBase(command));
}

void RegisterSlabCommands() {
    // The lambda captures id by value: the handler runs long after this loop variable is gone.
    for (int id : {ID_CALC_ROOF_SLAB_CMD, ID_CALC_FLOOR_SLAB_CMD})
        RegisterCalcCommand(id, [id](CMainFrame &) { RunSlabCommand(id, nullptr); });
}

// ------------------------------------------------------------ slab dialog

CBOXSXBJS::CBOXSXBJS(QWidget *parent) : CMemberDlg(parent, G_BanJs_LB) {
    // This title is provisional; OnInitDialog replaces it once the kind of slab can be told.
    setWindowTitle(QStringLiteral("板计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    auto addEdit = [&](int id, const char *label, float *member, bool ranged, float lo, float hi,
                       int labelId = 0) {
        auto *e = AddRowEdit(form, row, id, label, labelId);
        if (member)
            m_ddx.BindFloat(e, member, ranged, lo, hi);
        return e;
    };
    m_desc = new QLineEdit(this);
    Reg(m_desc, IDC_DESC);
    form->addWidget(new QLabel(QStringLiteral("说明"), this), row, 0);
    form->addWidget(m_desc, row++, 1);
    // The number is typed as a real but stored as an integer. Floats just below 2^31 are 128
    // apart, so the bound is 2^31 - 128 = 2147483520; a plain 2^31 would let a value through that
    // no int can hold.
    addEdit(IDC_BANNO, "板编号:", &m_fBanNo, true, -kIntFieldLimit, kIntFieldLimit);
    AddGradeCombos(form, row, "砼强度等级:", "纵筋级别:");
    addEdit(IDC_A, "板长a(m):", &m_fA, true, 0.001f, 100.0f);
    addEdit(IDC_B, "板宽b(m):", &m_fB, true, 0.001f, 100.0f);
    addEdit(IDC_Q, "板面均布荷载设计值(kPa):", &m_fQ, true, 0.0f, 1e10f, IDC_QLABEL);
    // The cast relies on the row above having registered its label under IDC_QLABEL. With a label
    // id of 0, AddRowEdit registers no label and Ctl would return null here.
    m_loadLabel = static_cast<QLabel *>(Ctl(IDC_QLABEL));
    m_upNote = new QLabel(QStringLiteral("(荷载方向向上)"), this);
    Reg(m_upNote, IDC_UPNOTE);
    form->addWidget(m_upNote, row++, 1);
    // what the slab record reads back
    constexpr float kMaxMm = BAN_JS_STRUCT::kMaxMm, kMaxFactor = BAN_JS_STRUCT::kMaxFactor;
    addEdit(IDC_T, "板厚t(mm):", &m_fT, true, 0.0f, kMaxMm);
    addEdit(IDC_KMID, "跨中计算放大系数:", &m_fKMid, true, 0.0f, kMaxFactor);
    addEdit(IDC_KSUP, "支座计算放大系数:", &m_fKSup, true, 0.0f, kMaxFactor);
    addEdit(IDC_AS, "配筋计算as(mm):", &m_fAs, true, 0.0f, kMaxMm);
    addEdit(IDC_TW, "周边墙厚(mm):", &m_fTw, true, 0.0f, kMaxMm, 3219);
    auto *steam = AddRowCheck(form, row, IDC_STEAM, "蒸气养护或掺早强剂");
    m_ddx.BindCheck(steam, &m_nSteam);
    auto *derive = AddRowCheck(form, row, IDC_LOADDERIVE, "将荷载导算过程写入计算书");
    m_ddx.BindCheck(derive, &m_nLoadDerive);

    // Force method, fixity ratio, β.
    auto *method = new QGroupBox(this);
    auto *ml = new QGridLayout(method);
    m_elastic = new QRadioButton(QStringLiteral("弹性内力"), method);
    m_plastic = new QRadioButton(QStringLiteral("塑性内力"), method);
    Reg(m_elastic, IDC_ELASTIC);
    Reg(m_plastic, IDC_PLASTIC);
    ml->addWidget(m_elastic, 0, 0);
    ml->addWidget(m_plastic, 0, 1);
    // Fixity and β take rows 1 and 2 of this grid, below the radio buttons in row 0. Only the
    // fixity ratio is bound to m_ddx; β is read, clamped and stored by DdxSave and ClampBeta.
    m_beta = AddFixityAndBeta(ml, method, 1, m_ddx, &m_fFixity);
    left->addWidget(method);

    // Edge conditions around the plate picture, and the hidden edge-moment edits.
    auto *edges = new QGridLayout;
    left->addLayout(edges);
    m_plate = AddEdgeGrid(edges, m_edge);
    // The moment edits get no place in a layout and stay hidden, but being bound they still carry
    // m_fMEdgeIn through m_ddx, with the range 0 to 10000 applied.
    for (int k = 0; k < 4; ++k) {
        auto *m = new QLineEdit(this);
        Reg(m, kMomentIds[k]);
        m_ddx.BindFloat(m, &m_fMEdgeIn[k], true, 0.0f, 10000.0f);
        m->setToolTip(QStringLiteral("板边弯矩(kN.m/m)"));
        m->hide();
    }

    m_list = AddMessageList(right, 360, 260);
    QGridLayout *buttons = AddDataButtons(right, IDC_DERIVE, "导算荷载");
    AddGridButton(buttons, IDC_REPORTBTN, "生成报表", 3, 0)->hide(); // no handler
    auto *walls = AddGridButton(buttons, IDC_WALLCHECK, "墙体验算>>", 3, 1);
    AddCloseButtons(buttons, 4);

    // AddDataButtons only creates its second button and leaves the action to the dialog, so it is
    // connected here.
    connect(static_cast<QPushButton *>(Ctl(IDC_DERIVE)), &QPushButton::clicked, this,
            [this] { OnDeriveLoads(); });
    connect(walls, &QPushButton::clicked, this, [this] { OnCheckWalls(); });
    connect(m_elastic, &QRadioButton::clicked, this, [this] { OnMethod(0); });
    connect(m_plastic, &QRadioButton::clicked, this, [this] { OnMethod(1); });
    // activated is emitted for a choice of the user, not for setCurrentIndex. ShowEdges and
    // UpdateEdgePictures can therefore set the combos without coming back into OnEdgeChanged.
    for (int k = 0; k < 4; ++k)
        connect(m_edge[k], QOverload<int>::of(&QComboBox::activated), this,
                [this, k] { OnEdgeChanged(k); });
    FollowGradeChoices();
    // Leaving one of these edits stores the whole dialog, not just that field. The m_bLoading test
    // keeps half-filled controls from overwriting the record while DdxLoad is still writing them,
    // and a hidden dialog stores nothing.
    for (int id : {IDC_A, IDC_B, IDC_T, IDC_Q, IDC_KMID, IDC_AS, IDC_KSUP})
        connect(Edit(id), &QLineEdit::editingFinished, this, [this] {
            if (!m_bLoading && isVisible())
                ControlsToRecord();
        });
    connect(m_beta, &QLineEdit::editingFinished, this, [this] { OnBetaKillFocus(); });
}

// row is advanced by one for the caller, so rows follow each other without counting. A labelId of
// 0 leaves the label unregistered; any other id makes it reachable through Ctl, for texts that
// change or are hidden later.
QLineEdit *CSlabDlgBase::AddRowEdit(QGridLayout *form, int &row, int id, const char *label,
                                    int labelId) {
    auto *l = new QLabel(QString::fromUtf8(label), this);
    if (labelId)
        Reg(l, labelId);
    auto *e = new QLineEdit(this);
    Reg(e, id);
    form->addWidget(l, row, 0);
    form->addWidget(e, row, 1);
    ++row;
    return e;
}

QCheckBox *CSlabDlgBase::AddRowCheck(QGridLayout *form, int &row, int id, const char *text) {
    auto *c = new QCheckBox(QString::fromUtf8(text), this);
    Reg(c, id);
    form->addWidget(c, row++, 0, 1, 2);
    return c;
}

QComboBox *CSlabDlgBase::AddRowCombo(QGridLayout *form, int &row, int id, const char *label) {
    auto *c = new QComboBox(this);
    Reg(c, id);
    form->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    form->addWidget(c, row++, 1);
    return c;
}

QPushButton *CSlabDlgBase::AddGridButton(QGridLayout *grid, int id, const char *text, int r,
                                         int c) {
    auto *b = new QPushButton(QString::fromUtf8(text), this);
    // Buttons in a QDialog are auto-default, so Enter could press one of them. Enter is used here
    // to move to the next field, see EnterMovesOn.
    b->setAutoDefault(false);
    Reg(b, id);
    grid->addWidget(b, r, c);
    return b;
}

QGridLayout *CSlabDlgBase::AddColumns(QVBoxLayout **left, QVBoxLayout **right) {
    // Constructing the layout with this makes it the dialog's own layout. AddInputColumn relies on
    // that: it fetches it back through layout() and casts it to QHBoxLayout.
    auto *top = new QHBoxLayout(this);
    *left = new QVBoxLayout;
    *right = new QVBoxLayout;
    top->addLayout(*left, 3);
    top->addLayout(*right, 2);
    auto *form = new QGridLayout;
    (*left)->addLayout(form);
    return form;
}

// Puts a second input column directly to the right of left. AddColumns must have run before, and
// left must be one of its columns. The stretch at the foot of both columns keeps their rows at the
// top when their heights differ.
QGridLayout *CSlabDlgBase::AddInputColumn(QVBoxLayout *left) {
    auto *top = static_cast<QHBoxLayout *>(layout());
    auto *column = new QVBoxLayout;
    top->insertLayout(top->indexOf(left) + 1, column, 3);
    auto *form = new QGridLayout;
    column->addLayout(form);
    column->addStretch();
    left->addStretch();
    return form;
}

// Uses rows 0 to 2 of the grid it returns; callers place their own buttons from row 3 on.
QGridLayout *CSlabDlgBase::AddDataButtons(QVBoxLayout *column, int secondId, const char *second) {
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    // The handler is called through a member pointer, which still dispatches virtually: an
    // override in a derived dialog is the one that runs. OnCompute returns int and so does not fit
    // this signature; it is connected separately below.
    auto wire = [&](int id, const char *text, int r, int c, void (CSlabDlgBase::*f)()) {
        connect(AddGridButton(grid, id, text, r, c), &QPushButton::clicked, this,
                [this, f] { (this->*f)(); });
    };
    connect(AddGridButton(grid, IDC_COMPUTE, "计算", 0, 0), &QPushButton::clicked, this,
            [this] { OnCompute(); });
    AddGridButton(grid, secondId, second, 0, 1);
    wire(IDC_LOAD, "读数据", 1, 0, &CSlabDlgBase::OnLoadFile);
    wire(IDC_SAVE, "存数据", 1, 1, &CSlabDlgBase::OnSaveFile);
    wire(IDC_SHOWDRAWING, "查简图", 2, 0, &CSlabDlgBase::OnShowDrawing);
    wire(IDC_SHOWREPORT, "查报表", 2, 1, &CSlabDlgBase::OnShowReport);
    return grid;
}

void CSlabDlgBase::AddCloseButtons(QGridLayout *grid, int row) {
    connect(AddGridButton(grid, IDC_OK, "返回", row, 0), &QPushButton::clicked, this,
            [this] { OnOK(); });
    connect(AddGridButton(grid, IDC_CANCEL, "取消", row, 1), &QPushButton::clicked, this,
            [this] { OnCancel(); });
}

std::string CMemberDlgBase::ChooseFile(bool open) const {
    const DataFiles f = Files();
    return KvFileDialog(open, f.filter, f.ext, f.initial, G_strWorkPath,
                        OFN_OVERWRITEPROMPT | OFN_SHOWHELP);
}

// The controls and the title change only after the file has loaded. A cancelled choice, which
// comes back as an empty path, and a failed load both return false, and the caller then skips its
// own follow-up steps.
bool CMemberDlgBase::LoadChosenFile() {
    const std::string path = ChooseFile(true);
    if (path.empty() || !Record()->LoadData(path.c_str()))
        return false;
    RecordToControls();
    setWindowTitle(QString::fromStdString(path));
    return true;
}

const char *const kFailedRunLine = "计算出错, 没有计算结果 !";

// Returns 0 whether or not a box was shown, so a compute handler can return this call directly as
// its answer for a run that did not complete.
int TellFailedRun() {
    // A run stopped by a file it could not make was told by that file's box: the data is not
    // blamed for it.
    if (kvmembers::CalculationRan())
        KvMessageBox("计算出错, 没有计算结果, 请检查数据 !", std::string(),
                     MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CMemberDlgBase::OnSaveFile() {
    const std::string path = ChooseFile(false);
    if (path.empty())
        return;
    ControlsToRecord();
    // The title takes the new path only when the file was written; after a failure it still names
    // the earlier state.
    if (!Record()->SaveData(path.c_str())) {
        KvTellFileNotWritable(path, "文件没有保存。");
        return;
    }
    setWindowTitle(QString::fromStdString(path));
}

void CMemberDlgBase::OnShowDrawing() {
    // done() hides the dialog and sets its result but does not destroy it, so Record() can still
    // be asked for the results to show.
    done(IDOK);
    if (SlabHooks().showResults)
        SlabHooks().showResults(Record());
}

void CMemberDlgBase::OnShowReport() {
    if (Record())
        KvShowReport((G_strWorkPath + Record()->GetRtfFileName(0)).c_str());
}

void CMemberDlgBase::keyPressEvent(QKeyEvent *e) {
    if (!EnterMovesOn(e))
        CSlabDlgBase::keyPressEvent(e);
}

// ------------------------------------------------------------ member dialog

void CMemberDlgBase::OnGradeChanged() {
    // Storing comes first: RecordToControls rewrites the edits, and values typed but not yet
    // stored would be replaced by the record's older ones.
    ControlsToRecord();
    RecordToControls();
}

// LeavesClosed goes first: when it returns true, the leaving has been dealt with there and the
// question about saving is skipped. When AskSaveChanges answers false the dialog stays open.
// Leaving this way gives IDCANCEL; IDOK comes from OnShowDrawing.
void CMemberDlgBase::OnOK() {
    if (LeavesClosed())
        return;
    ControlsToRecord();
    if (AskSaveChanges(Record()))
        done(IDCANCEL);
}

void CMemberDlgBase::OnCancel() {
    // The tests run from left to right, so the question about saving is put only after the
    // controls could be read. An edit that does not read keeps the dialog open.
    if (!LeavesClosed() && ControlsToRecord() && AskSaveChanges(Record()))
        done(IDCANCEL);
}

bool CMemberDlgBase::LeavesClosed() {
    if (m_pLoss->Closed())
        ControlsToRecord(); // the values as they are now, to find where they lie
    return m_pLoss->LeaveClosed(IDCANCEL);
}

// The item gets functions instead of values: Record() is asked at the moment it is needed, so a
// record pointer changed after this call is followed.
void CMemberDlgBase::OpenForLoss() {
    KvItemDialogLoss::Item item = KvRecordLossItem([this] { return Record(); }, ItemDataPath);
    item.clearResults = [this] { ClearResults(); };
    m_pLoss->Open(std::move(item));
}

// qobject_cast gives null for a missing control and for another widget type, so at most one of the
// two branches acts and a dialog with neither is left as it is.
void CMemberDlgBase::ClearResults() {
    // The message list, or the results pane of a dialog that has one at its place.
    if (auto *list = qobject_cast<QListWidget *>(Ctl(IDC_MSGLIST)))
        list->clear();
    if (auto *pane = qobject_cast<QTextEdit *>(Ctl(IDC_MSGLIST)))
        pane->clear();
}

// Without a stirrup label no third combo is made. The other grade methods test m_stirrup for that
// reason, while they use m_con and m_rein untested: this method must have run before them.
void CMemberDlgBase::AddGradeCombos(QGridLayout *form, int &row, const char *conLabel,
                                    const char *reinLabel, const char *stirrupLabel) {
    m_con = AddRowCombo(form, row, IDC_CON, conLabel);
    m_rein = AddRowCombo(form, row, IDC_REIN, reinLabel);
    if (stirrupLabel)
        m_stirrup = AddRowCombo(form, row, IDC_STIRRUP, stirrupLabel);
}

void CMemberDlgBase::FollowGradeChoices() {
    for (QComboBox *c : {m_con, m_rein, m_stirrup})
        if (c)
            connect(c, QOverload<int>::of(&QComboBox::activated), this,
                    [this] { OnGradeChanged(); });
}

// The main bars use the dialog's own m_nRebarKind, the stirrups kind 3. ShowGrades has to select
// with the same kinds, since it looks for the grade in the lists filled here.
void CMemberDlgBase::FillGradeCombos() {
    FillConcreteCombo(G_guifan, m_con);
    FillRebarCombo(G_guifan, m_rein, m_nRebarKind);
    if (m_stirrup)
        FillRebarCombo(G_guifan, m_stirrup, 3);
}

void CMemberDlgBase::ShowGrades(int con, int rein, int stirrup) {
    SelectConcreteGrade(G_guifan, con, m_con);
    SelectRebarGrade(G_guifan, rein, m_rein, m_nRebarKind);
    if (m_stirrup)
        SelectRebarGrade(G_guifan, stirrup, m_stirrup, 3);
}

// stirrup may be null for a caller that has no use for it; a dialog without the combo then leaves
// the value untouched as well.
void CMemberDlgBase::ReadGrades(int *con, int *rein, int *stirrup) {
    ReadGradeCombo(G_guifan, con, m_con, 0);
    ReadGradeCombo(G_guifan, rein, m_rein, 1);
    if (m_stirrup && stirrup)
        ReadGradeCombo(G_guifan, stirrup, m_stirrup, 1);
}

// The gate of a computation: a false answer means the user has been told, and the caller returns
// before it touches a file.
bool CMemberDlgBase::ReadForRun() {
    if (ControlsToRecord())
        return true;
    KvMessageBox("数据不对!", std::string(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

float PlateNaturalFrequency(const PlateOmegaArgs &a) {
    return G_DxsGongShi.CalcSlabOmega(a.lx, a.ly, a.t, a.gamma, a.concreteGrade, a.edges, a.fixity);
}

// Explicit instantiation puts the template's members for these three records into this translation
// unit, where the template arguments and the helpers they use are complete.
template class CMemberDlg<BAN_JS_STRUCT>;
template class CMemberDlg<QIANG_JS_STRUCT>;
template class CMemberDlg<MKQ_JS_STRUCT>;

// The combos surround the plate as the edges do: 2 (top) above, 3 (left) and 1 (right) beside it,
// 0 (bottom) below. They are still empty on return; UpdateEdgePictures fills them.
CPlateButton *CSlabDlgBase::AddEdgeGrid(QGridLayout *grid, QComboBox *edge[4]) {
    for (int k = 0; k < 4; ++k) {
        edge[k] = new QComboBox(this);
        edge[k]->setIconSize(QSize(48, 20));
        Reg(edge[k], kEdgeIds[k]);
    }
    auto *plate = new CPlateButton(this);
    Reg(plate, IDC_PLATE);
    plate->setMinimumSize(120, 90);
    grid->addWidget(edge[2], 0, 1);
    grid->addWidget(edge[3], 1, 0);
    grid->addWidget(plate, 1, 1);
    grid->addWidget(edge[1], 1, 2);
    grid->addWidget(edge[0], 2, 1);
    return plate;
}

QListWidget *CSlabDlgBase::AddMessageList(QVBoxLayout *column, int minWidth, int minHeight) {
    auto *list = new QListWidget(this);
    Reg(list, IDC_MSGLIST);
    list->setMinimumSize(minWidth, minHeight);
    column->addWidget(list);
    return list;
}

// An index the combo does not have selects nothing. With two items, a stored 2 gives -1, and in an
// unfilled combo every index does, so UpdateEdgePictures has to run before this.
void ShowEdges(QComboBox *const edge[4], const int edges[4]) {
    for (int k = 0; k < 4; ++k)
        edge[k]->setCurrentIndex(edges[k] < edge[k]->count() ? edges[k] : -1);
}

void ReadEdges(QComboBox *const edge[4], int edges[4]) {
    for (int k = 0; k < 4; ++k)
        edges[k] = edge[k]->currentIndex();
}

// Text that does not read as a number leaves both the edit and *beta alone. Otherwise the value is
// brought into 1 to 2 and written back to the edit: 3.5 becomes 2, 0.4 becomes 1, 1.4 stays.
void ClampBeta(QLineEdit *edit, float *beta) {
    float b = 0;
    if (!ParseFloatText(edit->text(), &b))
        return;
    *beta = std::min(2.0f, std::max(1.0f, b));
    edit->setText(QString::number(double(*beta), 'g', 6));
}

// Takes two grid rows, row and row + 1. β is returned unbound, because out-of-range input is to be
// clamped rather than refused; the caller must read it through ClampBeta.
QLineEdit *CSlabDlgBase::AddFixityAndBeta(QGridLayout *grid, QWidget *owner, int row, KvDdx &ddx,
                                          float *fixity) {
    auto *fixLabel = new QLabel(QStringLiteral("弹性边界嵌固率:"), owner);
    Reg(fixLabel, IDC_FIXLABEL);
    auto *fix = new QLineEdit(owner);
    Reg(fix, IDC_FIXITY);
    ddx.BindFloat(fix, fixity, true, 0.0f, 1.0f);
    grid->addWidget(fixLabel, row, 0);
    grid->addWidget(fix, row, 1);
    auto *betaLabel = new QLabel(QStringLiteral("系数β:"), owner);
    Reg(betaLabel, IDC_BETALABEL);
    auto *beta = new QLineEdit(owner);
    Reg(beta, IDC_BETA);
    grid->addWidget(betaLabel, row + 1, 0);
    grid->addWidget(beta, row + 1, 1);
    fix->setToolTip(QStringLiteral("0≤输入值≤1\n输入0按简支计算内力\n输入1按固定计算内力\n"
                                   "其它按简支和固定线性插值计算内力"));
    beta->setToolTip(QStringLiteral("双向板支座弯矩与跨中弯矩的比值"));
    return beta;
}

// True means the key is used up and must not reach the base class, where QDialog would press its
// default button. Both the main Return key and the Enter of the keypad count.
bool CSlabDlgBase::EnterMovesOn(QKeyEvent *e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    focusNextChild();
    return true;
}

// The map only refers to the widget; its Qt parent owns it. Registering a second widget under the
// same id replaces the first in the map.
void CSlabDlgBase::Reg(QWidget *w, int id) {
    w->setObjectName(QString::number(id));
    m_ctl[id] = w;
}

QWidget *CSlabDlgBase::Ctl(int id) const {
    auto it = m_ctl.find(id);
    return it == m_ctl.end() ? nullptr : it->second;
}

// Null when the id is unknown or belongs to a control that is not a line edit.
QLineEdit *CBOXSXBJS::Edit(int id) const {
    return qobject_cast<QLineEdit *>(Ctl(id));
}

CMemberDlgBase::DataFiles CBOXSXBJS::Files() const {
    if (m_nKind == 1)
        return {"底板数据文件(*.DB)|*.DB||", "DB", "*.DB"};
    return {"顶板数据文件(*.LB)|*.LB||", "LB", "*.LB"};
}

void CBOXSXBJS::OnInitDialog() {
    // The base is initialised first, and m_nKind is looked at only after that. The title and the
    // load texts set below then stand as the last word.
    CMemberDlg::OnInitDialog();
    if (m_nKind == 1) {
        setWindowTitle(QStringLiteral("底板计算"));
        m_loadLabel->setText(QStringLiteral("板底均布荷载设计值(kPa):"));
        m_upNote->show();
    } else {
        setWindowTitle(QStringLiteral("顶板计算"));
        m_loadLabel->setText(QStringLiteral("板面均布荷载设计值(kPa):"));
        m_upNote->hide();
    }
}

// Reads in the order bound edits, description, method, β, and stops at the first edit that does
// not read. The members read up to then keep their new values, but β in the record is not changed
// by a refusal.
bool CBOXSXBJS::DdxSave() {
    if (!m_ddx.UpdateData(true))
        return false;
    m_strDescription = m_desc->text().toStdString();
    // With neither radio button checked the method stays as it was instead of falling back to
    // elastic.
    m_nMethod = m_plastic->isChecked() ? 1 : (m_elastic->isChecked() ? 0 : m_nMethod);
    // β goes straight into the record, kept within 1 … 2 however the dialog is
    // left (the edit clamps it only when it loses the focus).
    float beta = 0;
    // The text is parsed here before ClampBeta, since ClampBeta passes over unreadable text in
    // silence and the run would go on with the old β.
    if (!ParseFloatText(m_beta->text(), &beta)) {
        KvDdx::Refuse(m_beta, false, false, 0, 0);
        return false;
    }
    ClampBeta(m_beta, &m_pRecord->m_fBeta);
    return true;
}

bool CBOXSXBJS::DdxLoad() {
    // While the flag is set, the editingFinished handlers of the constructor store nothing, so a
    // record is not overwritten by a mix of old and new controls.
    m_bLoading = true;
    m_ddx.UpdateData(false);
    m_desc->setText(QString::fromStdString(m_strDescription));
    m_elastic->setChecked(m_nMethod == 0);
    m_plastic->setChecked(m_nMethod == 1);
    m_beta->setText(QString::number(double(m_pRecord->m_fBeta), 'g', 6));
    m_bLoading = false;
    return true;
}

bool CBOXSXBJS::ReadControls() {
    // The edges are taken over even when DdxSave then refuses an edit.
    ReadEdges(m_edge, m_nEdge);
    return DdxSave();
}

void CBOXSXBJS::OwnToRecord() {
    // No control of this dialog shows the shear factor. It is held in the member between
    // OwnToControls, which supplies the default, and this line.
    m_pRecord->m_fShearFactor = m_fShearFactor;
}

// Sizes, numbers and as are reals in the edits and integers in the record.
void CBOXSXBJS::SyncFields(KvFieldSync s) {
    // One list serves both directions: s carries the direction, so a field added here is both
    // shown and stored. A field missing here moves neither way.
    BAN_JS_STRUCT &r = *m_pRecord;
    SyncPlateFields(*this, r, s);
    s(m_nLoadDerive, r.m_nLoadDerive);
    s(m_fTw, r.m_fTw);
    s(m_fT, r.m_nT);
    s(m_fBanNo, r.m_nBanNo);
    s(m_fMEdgeIn, r.m_fMEdgeIn);
    s(m_fAs, r.m_nAs);
}

void CBOXSXBJS::OwnToControls() {
    const BAN_JS_STRUCT &r = *m_pRecord;
    // A factor below 0.0001, such as the 0 of a record in which it was never set, is taken as 1,
    // so that it does not scale by nothing.
    m_fShearFactor = r.m_fShearFactor < 0.0001f ? 1.0f : r.m_fShearFactor;
    // The combos must have their items before ShowEdges selects among them. This call may also
    // change an elastic edge in m_nEdge to fixed, and ShowEdges then shows the changed value.
    UpdateEdgeCombos();
    ShowEdges(m_edge, m_nEdge);
}

void CBOXSXBJS::ShowControls() {
    DdxLoad();
    UpdatePlate();
    RefreshMethodControls();
}

void CBOXSXBJS::UpdatePlate() {
    m_plate->SetEdges(m_nEdge, m_nCorner);
    m_plate->update();
}

void CBOXSXBJS::UpdateEdgeCombos() {
    UpdateEdgePictures(m_edge, m_nEdge, m_nMethod, Ctl(IDC_FIXITY), Ctl(IDC_FIXLABEL));
}

// Brings each combo to the number of conditions its method allows: two for plastic forces, three
// for elastic ones. The item count tells the state: 0 is a new combo, 2 comes from plastic, 3 from
// elastic, and a combo that already fits is left alone. edges is both read and written.
void UpdateEdgePictures(QComboBox *const edge[4], int edges[4], int method, QWidget *fix,
                        QWidget *fixLabel) {
    if (method == 1) {
        fix->hide();
        fixLabel->hide();
        for (int k = 0; k < 4; ++k) {
            QComboBox *c = edge[k];
            if (c->count() == 0) {
                c->addItem(QIcon(SlabEdgePicture(0)), QString());
                c->addItem(QIcon(SlabEdgePicture(1)), QString());
            } else if (c->count() == 3) {
                // The selection moves before item 2 is removed, so the combo does not pick a
                // neighbour by itself, and edges is kept in step. With filled combos, edges 2, 0,
                // 1, 2 become 1, 0, 1, 1.
                if (c->currentIndex() == 2 || edges[k] == 2) {
                    c->setCurrentIndex(1); // an elastic edge becomes fixed
                    edges[k] = 1;
                }
                c->removeItem(2);
            }
        }
    } else {
        // The single fixity ratio applies to elastic edges, so its edit and label are shown as
        // soon as one of the four is elastic and hidden when none is.
        bool anyElastic = false;
        for (int k = 0; k < 4; ++k)
            anyElastic = anyElastic || edges[k] == 2;
        fix->setVisible(anyElastic);
        fixLabel->setVisible(anyElastic);
        for (int k = 0; k < 4; ++k) {
            QComboBox *c = edge[k];
            if (c->count() == 0) {
                for (int i = 0; i < 3; ++i)
                    c->addItem(QIcon(SlabEdgePicture(i)), QString());
            } else if (c->count() == 2) {
                // Coming back from plastic only restores the choice. Edges that were turned from
                // elastic to fixed stay fixed until the user selects again.
                c->addItem(QIcon(SlabEdgePicture(2)), QString());
            }
        }
    }
}

void CBOXSXBJS::RefreshMethodControls() {
    for (int id : kMomentIds)
        Ctl(id)->hide();
    // β is open for input with plastic forces only. The disabled edit keeps its text, and DdxSave
    // still reads it with either method.
    const bool plastic = m_nMethod == 1;
    Ctl(IDC_BETA)->setEnabled(plastic);
    Ctl(IDC_BETALABEL)->setEnabled(plastic);
}

void CBOXSXBJS::OnMethod(int method) {
    // The method has to be set first, because UpdateEdgeCombos decides by it. The plate comes
    // last, since the edges may have changed in between. The record itself learns of the new
    // method at the next ControlsToRecord.
    m_nMethod = method;
    UpdateEdgeCombos();
    RefreshMethodControls();
    UpdatePlate();
}

void CBOXSXBJS::OnEdgeChanged(int edge) {
    ControlsToRecord();
    // The chosen index is taken from the combo once more, so the plate and the fixity row follow
    // the choice even if ControlsToRecord has refused some other edit.
    m_nEdge[edge] = m_edge[edge]->currentIndex();
    UpdatePlate();
    Ctl(kMomentIds[edge])->hide();
    UpdateEdgeCombos();
}

void CBOXSXBJS::OnBetaKillFocus() {
    ClampBeta(m_beta, &m_pRecord->m_fBeta);
}

void CBOXSXBJS::RefillMessageList() {
    FillListFromMessageBox(m_list);
}

void FillListFromMessageBox(QListWidget *list) {
    // Clearing first means that a run without readable messages leaves an empty list, not the
    // lines of an earlier one.
    list->clear();
    std::string text;
    if (!kvmembers::ReadMessageBox(text)) // never another run's steps
        return;
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    // Text ending in a line break yields an empty last piece, which gets no row; empty lines
    // within the text are kept. "a\n\nb\n" splits into four pieces and gives three rows: a, an
    // empty one, b.
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        QString l = lines[i];
        l.replace(QLatin1Char('\t'), QStringLiteral("    "));
        list->addItem(l);
    }
}

int WriteMemberResults(const CJsBaseData &r, KvRunFiles &files,
                       const std::function<void(FILE *, CBase_SGT *)> &write) {
    const std::string rtfPath = G_strWorkPath + r.GetRtfFileName(0);
    const std::string dxfPath = G_strWorkPath + r.GetDxfFileName(0);
    CBase_SGT pen;
    // The drawing is built in memory. The style and the tables must be in place before write adds
    // its entities, and the file is made only when write has returned.
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
    pen.Write_Tables();
    // The text, its RTF and its part are made in this process; the book is written once.
    KvRunBook book(rtfPath);
    const std::string part = BookPartPath(r);
    if (!part.empty())
        ::unlink(part.c_str()); // an earlier run's is never this book's
    FILE *fp = KvFopen(rtfPath, "wt", KvWriteKind::Book);
    // write fills the report and the drawing in one pass. It is called even when the book could
    // not be opened, with fp null.
    write(fp, &pen);
    // The result of fclose counts too: buffered text may reach the disk only then, so a full disk
    // can show up here for the first time.
    bool reportOk = files.Written(rtfPath, fp && std::fclose(fp) == 0);
    const bool drawingOk =
        files.Written(dxfPath, pen.Write_MemDxf_To_File(dxfPath.c_str(), 1) != 0);
    if (G_pCxView && drawingOk)
        G_pCxView->ShowDxfFile(dxfPath.c_str());
    // A drawing this run did not write never becomes this book's picture.
    files.RemoveUnwrittenResults(&r);
    // The part this run wrote (in its private folder) is joined to the book as it is made: a
    // book without its part is not this run's whole book. A file in the project at the book's name
    // + "_tmp" (where older versions put the part) is none of this run's: never read or touched.
    std::string partRtf;
    if (!part.empty() && KvEntryExists(part)) {
        if (!KvReadBinaryFile(part, partRtf, KvReadKind::Book))
            reportOk = false; // the run's own part is lost: its book is not whole
        ::unlink(part.c_str());
    }
    // The part has to be handed over before KvFinishReport makes the book. It stays empty when
    // this run wrote none.
    book.SetPart(std::move(partRtf));
    if (reportOk)
        reportOk = KvFinishReport(book, &files) == 1;
    // Reports the book a second time under the same path: finishing may have failed after the text
    // file itself was closed well, and this is the final verdict.
    files.Written(rtfPath, reportOk);
    return reportOk && drawingOk ? 1 : 0;
}

// Starts a fresh file list for this run. The caller must do this before computing and stop on
// false; the same object then goes through WriteMemberResults and SaveMemberRun.
bool CheckMemberRun(const CJsBaseData &r, KvRunFiles *files) {
    *files = KvRunFiles(r, ItemDataPath(r.m_strFileName));
    // The design's steps go to the run's own Message.Box (MessageBoxPath), outside the project:
    // no file of the project's decides whether it may run.
    return files->CheckWritable();
}

int SaveMemberRun(CJsBaseData &r, KvRunFiles &files) {
    const std::string dat = ItemDataPath(r.m_strFileName);
    // The data file is written and reported before KvEndRun, which closes the run with the
    // outcomes gathered in files. The answer 1 therefore stands for the whole run, not just for
    // this save.
    files.Written(dat, r.SaveData(dat.c_str()) != 0);
    return KvEndRun(files, r) ? 1 : 0;
}

int CBOXSXBJS::OnCompute() {
    if (!ReadForRun())
        return 0;
    BAN_JS_STRUCT &r = *m_pRecord;
    if (r.m_strFileName.empty()) // a record never bound to an item or a single calculation
        r.SetFileName(m_nKind == 1 ? "KV_Single_33113" : "KV_Single_33111");
    else if (r.GetResultCount() == 0)
        r.SetFileName(r.m_strFileName);
    // Every file of the item is checked before anything is computed or removed.
    KvRunFiles files;
    if (!CheckMemberRun(r, &files))
        return 0;
    int completed = 0;
    // The list is refilled before completed is tested, so a design that stops early still shows
    // the steps it got through.
    CalcSlab(r, &completed);
    RefillMessageList();

    if (!completed) {
        // No results of this run: the run's end removes the item's old report
        // and drawing and clears their views, so they are never taken for this run's.
        m_list->addItem(QString::fromUtf8(kFailedRunLine));
        SaveMemberRun(r, files); // the input is kept
        return TellFailedRun();
    }

    // The return value needs no test here, because files carries the outcome of the report and the
    // drawing on into SaveMemberRun, whose answer becomes this method's.
    WriteMemberResults(r, files, [&r](FILE *fp, CBase_SGT *pen) { WriteSlabResults(r, fp, pen); });
    return SaveMemberRun(r, files);
}

void CBOXSXBJS::OnLoadFile() {
    if (!LoadChosenFile())
        return;
    UpdateEdgeCombos();
    update();
    // The loaded values become the data of the current item at once. A cancelled or failed load
    // has returned above and leaves the item's data as they were.
    SaveItemData(m_pRecord);
}

void CBOXSXBJS::OnDeriveLoads() {
    // The load dialogs work on the record, not on these edits: they take the self-weight from its
    // thickness, so the controls are stored first. Afterwards the record is shown again to bring
    // in the m_fQ they may have set.
    ControlsToRecord();
    if (m_nKind == 1) {
        CDlgDiBanHZ dlg(this);
        // The record must be set before the dialog is shown, since its RecordToControls does
        // nothing without one.
        dlg.m_pRecord = m_pRecord;
        KvDoModal(&dlg);
    } else {
        CDlgDingBanHz dlg(this);
        dlg.m_pRecord = m_pRecord;
        KvDoModal(&dlg);
    }
    RecordToControls();
}

void CBOXSXBJS::OnShowDrawing() {
    // Unlike the base method, this one reads the controls first, and an edit that does not read
    // keeps the dialog open.
    if (!DdxSave())
        return;
    done(IDOK);
    if (SlabHooks().showResults)
        SlabHooks().showResults(m_pRecord);
}

void CBOXSXBJS::OnShowReport() {
    if (G_pBbView && m_pRecord)
        KvShowReport((G_strWorkPath + m_pRecord->GetRtfFileName(0)).c_str());
}

int CBOXSXBJS::OnCheckWalls() {
    // The walls under the slab: its support moments and its load on each wall.
    CDlgQY &dlg = *G_DlgQY_Ban;
    const BAN_JS_STRUCT &r = *m_pRecord;
    // The dialog object is shared and outlives this call, so the mode, the steam flag and all four
    // edges are set anew before each showing.
    dlg.m_nMode = CDlgQY::kWall;
    dlg.m_nSteam = r.m_nSteam;
    float forces[4];
    SlabEdgeShearsPerMetre(r, forces);
    for (int k = 0; k < 4; ++k) {
        // The wall check gets magnitudes without sign: a support moment of -12.5 is passed as
        // 12.5. Index k is the same edge in both arrays.
        dlg.m_fMoments[k] = std::fabs(r.m_fMEdge[k]);
        dlg.m_fForces[k] = std::fabs(forces[k]);
    }
    return KvDoModal(&dlg);
}

// ------------------------------------------------------------ load dialogs

QLineEdit *CSlabLoadDlg::AddEdit(QFormLayout *form, int id, const char *label, float *member,
                                 bool ranged, float lo, float hi) {
    auto *e = new QLineEdit(this);
    Reg(e, id);
    form->addRow(QString::fromUtf8(label), e);
    m_ddx.BindFloat(e, member, ranged, lo, hi);
    return e;
}

// Both load dialogs use this row; just the id of the table button differs. The hooks are looked up
// at the click, so one replaced after the dialog was built is still honoured.
QWidget *CSlabLoadDlg::Buttons(int tableId) {
    auto *box = new QWidget(this);
    auto *l = new QHBoxLayout(box);
    auto add = [&](int id, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), box);
        b->setAutoDefault(false);
        Reg(b, id);
        l->addWidget(b);
        return b;
    };
    connect(add(1129, "计算"), &QPushButton::clicked, this, [this] { OnCalcLoad(); });
    connect(add(1167, "公式"), &QPushButton::clicked, this, [] {
        if (SlabHooks().sendCommand)
            SlabHooks().sendCommand(33100);
    });
    connect(add(tableId, "查表"), &QPushButton::clicked, this, [] {
        if (SlabHooks().sendCommand)
            SlabHooks().sendCommand(33101);
    });
    connect(add(IDOK, "返回"), &QPushButton::clicked, this, [this] { done(IDOK); });
    return box;
}

CDlgDingBanHz::CDlgDingBanHz(QWidget *parent) : CSlabLoadDlg(parent) {
    setWindowTitle(QStringLiteral("顶板荷载"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    v->addLayout(form);
    AddEdit(form, 3106, "顶板自重标准值(kN/m2)", &m_fSelfWeight);
    AddEdit(form, 3112, "顶板建筑做法厚度(mm)", &m_fFinishT);
    AddEdit(form, 3117, "顶板建筑做法容重(kN/m3)", &m_fFinishGamma, true, 0.0f, 100.0f);
    AddEdit(form, 3113, "其它静荷载标准值(kN/m2)", &m_fOther);
    AddEdit(form, 3103, "人防顶板等效静荷载(kN/m2)", &m_fQe);
    AddEdit(form, 3110, "覆土容重(kN/m3)", &m_fSoilGamma);
    AddEdit(form, 3108, "板上覆土厚(m)", &m_fSoilT);
    AddEdit(form, 3105, "顶板荷载设计值(kN/m2)", &m_fResult);
    v->addWidget(Buttons(3115));
}

void CDlgDingBanHz::OnInitDialog() {
    RecordToControls();
}

void CDlgDingBanHz::RecordToControls() {
    if (!m_pRecord)
        return;
    const BAN_JS_STRUCT &r = *m_pRecord;
    m_fFinishT = r.m_fFinishT;
    m_fFinishGamma = r.m_fFinishGamma;
    m_fOther = r.m_fOtherStatic;
    m_fQe = r.m_fQe;
    m_fSoilGamma = r.m_fSoilGamma;
    m_fSoilT = r.m_fSoilT;
    m_fResult = r.m_fRoofDesign;
    m_fSelfWeight = SlabSelfWeight(r.m_nT); // follows the current thickness
    m_ddx.UpdateData(false);
}

void CDlgDingBanHz::ControlsToRecord() {
    m_ddx.UpdateData(true);
    if (!m_pRecord)
        return;
    BAN_JS_STRUCT &r = *m_pRecord;
    r.m_fSelfWeight = m_fSelfWeight;
    r.m_fFinishT = m_fFinishT;
    r.m_fFinishGamma = m_fFinishGamma;
    r.m_fOtherStatic = m_fOther;
    r.m_fQe = m_fQe;
    r.m_fSoilGamma = m_fSoilGamma;
    r.m_fSoilT = m_fSoilT;
    r.m_fRoofDesign = m_fResult;
}

// The inputs go into the record, because the load is computed from there. The result must then be
// written to its edit before the second ControlsToRecord: that call reads the edits back, and the
// old text would otherwise replace the new m_fResult on its way to m_fRoofDesign. m_fQ takes the
// value directly.
int CDlgDingBanHz::OnCalcLoad() {
    if (!m_pRecord)
        return 0;
    ControlsToRecord();
    m_fResult = RoofSlabDesignLoad(*m_pRecord);
    m_ddx.UpdateData(false);
    m_pRecord->m_fQ = m_fResult;
    ControlsToRecord();
    return 1;
}

CDlgDiBanHZ::CDlgDiBanHZ(QWidget *parent) : CSlabLoadDlg(parent) {
    setWindowTitle(QStringLiteral("底板荷载计算"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    v->addLayout(form);
    auto *cls = new QComboBox(this);
    Reg(cls, 1046);
    // The position in the list is the value stored in the record, 0 to 4. RecordToControls checks
    // against that range, so a longer list needs a wider check there, and a new order would change
    // the meaning of stored data.
    for (const char *s : {"核6B级", "核6级", "核5级", "核4B级", "核4级"})
        cls->addItem(QString::fromUtf8(s));
    form->addRow(QStringLiteral("抗力级别"), cls);
    m_ddx.BindCombo(cls, &m_nClass);
    auto *bf = new QComboBox(this);
    Reg(bf, 1085);
    for (const char *s : {"砌体结构", "钢砼外墙结构", "其它结构"})
        bf->addItem(QString::fromUtf8(s));
    form->addRow(QStringLiteral("上部建筑形式"), bf);
    m_ddx.BindCombo(bf, &m_nForm);
    AddEdit(form, 3101, "上部建筑物总重(KN)", &m_fW);
    AddEdit(form, 3102, "基础面积(m2)", &m_fArea);
    AddEdit(form, 3103, "人防底板等效静荷载(kN/m2)", &m_fQe);
    AddEdit(form, 3104, "地下水浮力(kN/m2)", &m_fBuoyancy);
    AddEdit(form, 3106, "基础板重(kN/m2)", &m_fBase);
    AddEdit(form, 3108, "板上覆土厚(m)", &m_fSoilT);
    AddEdit(form, 3110, "覆土容重(kN/m3)", &m_fSoilGamma);
    AddEdit(form, 3111, "底板荷载设计值(kN/m2)", &m_fResult);
    auto *clause = new QPushButton(QStringLiteral(">"), this);
    clause->setAutoDefault(false);
    Reg(clause, 3210);
    connect(clause, &QPushButton::clicked, this, [this] { ShowClause494(); });
    form->addRow(QStringLiteral("规范4.9.4"), clause);
    v->addWidget(Buttons(3114));
}

void CDlgDiBanHZ::OnInitDialog() {
    RecordToControls();
}

void CDlgDiBanHZ::RecordToControls() {
    if (!m_pRecord)
        return;
    const BAN_JS_STRUCT &r = *m_pRecord;
    m_fW = r.m_fBuildingW;
    m_fArea = r.m_fFoundationA;
    m_fQe = r.m_fQe;
    m_fBuoyancy = r.m_fBuoyancy;
    m_fSoilT = r.m_fSoilT;
    m_fSoilGamma = r.m_fSoilGamma;
    m_fResult = r.m_fFloorDesign;
    // A stored index outside the combo is shown as the first entry: a class of 7 or -1 becomes 0.
    // The record itself changes only when the controls are next stored.
    m_nClass = r.m_nClass >= 0 && r.m_nClass <= 4 ? r.m_nClass : 0;
    m_nForm = r.m_nBuildForm >= 0 && r.m_nBuildForm <= 2 ? r.m_nBuildForm : 0;
    m_fBase = SlabSelfWeight(r.m_nT); // follows the current thickness
    m_ddx.UpdateData(false);
}

void CDlgDiBanHZ::ControlsToRecord() {
    m_ddx.UpdateData(true);
    if (!m_pRecord)
        return;
    BAN_JS_STRUCT &r = *m_pRecord;
    r.m_fBuildingW = m_fW;
    r.m_fFoundationA = m_fArea;
    r.m_fQe = m_fQe;
    r.m_fBuoyancy = m_fBuoyancy;
    r.m_fBaseWeight = m_fBase;
    r.m_fSoilT = m_fSoilT;
    r.m_fSoilGamma = m_fSoilGamma;
    r.m_fFloorDesign = m_fResult;
    r.m_nClass = m_nClass;
    r.m_nBuildForm = m_nForm;
}

int CDlgDiBanHZ::OnCalcLoad() {
    if (!m_pRecord)
        return 0;
    ControlsToRecord();
    float q = 0;
    std::string why;
    if (!FloorSlabDesignLoad(*m_pRecord, &q, &why)) {
        // Refused (no foundation area for the weight, or an unknown class):
        // the record's design load stays as it was.
        KvMessageBox(why, std::string(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_fResult = q;
    // As in the roof dialog, the edit gets the new result before ControlsToRecord reads it back
    // into m_fFloorDesign.
    m_ddx.UpdateData(false);
    m_pRecord->m_fQ = q;
    ControlsToRecord();
    return 1;
}

void CDlgDiBanHZ::ShowClause494() {
    KvMessageBox("[规范4.9.4]\n\n"
                 "    *当地下水位以下无桩基防空地下室基础采用箱基或\n"
                 "筏基,且按规定的建筑物自重大于水的浮力,则地基反力\n"
                 "按不计入浮力计算时,底板荷载组合中可不计入水压力;\n"
                 "    *若地基反力按计入浮力计算时,底板荷载组合中应计\n"
                 "入水压力.\n"
                 "    *对地下水位以下带桩基的防空地下室,底板荷载组合\n"
                 "中应计入水压力.\n",
                 std::string(), MB_OK);
}
