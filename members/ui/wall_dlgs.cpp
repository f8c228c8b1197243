// Wall and inner-wall dialogs, their compute road and the wall commands.
#include "members/ui/wall_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "loads/dxsgongshi.h"
#include "members/ui/strip_check_dlg.h"
#include "services/itemdata.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both wall dialogs share these ids. A control is registered under its id with Reg and found again
// with Ctl, so every id in a loop over Ctl must have been registered by that dialog's constructor.
enum : int {
    IDC_DESC = 3087,
    IDC_A = 1068,
    IDC_ALABEL = 3226,
    IDC_B = 1077,
    IDC_S = 1240,
    IDC_SLABEL = 1346,
    IDC_T = 924,
    IDC_Q = 1209,
    IDC_P = 1211,
    IDC_PLABEL = 3233,
    IDC_KMID = 1284,
    IDC_KSUP = 1192,
    IDC_AS = 1223,
    IDC_STEAM = 1352,
    IDC_ELASTIC = 1355,
    IDC_PLASTIC = 1110,
    IDC_ONEWAY = 3223,
    IDC_TWOWAY = 3077,
    IDC_FIXITY = 3220,
    IDC_FIXLABEL = 3217,
    IDC_BETA = 1193,
    IDC_BETALABEL = 3238,
    IDC_PDELTA = 1353,
    IDC_ERIGHT = 1041,
    IDC_ELEFT = 1064,
    IDC_CORNERLABEL1 = 1348,
    IDC_CORNERLABEL2 = 1350,
    IDC_RULES = 1162,
    IDC_ROOFCHECK = 3224,
    IDC_FLOORCHECK = 3225,
    IDC_REPORTBTN = 1330,
};
// The index is that of m_nCorner. The constructor, OnInitDialog and the click handlers all go
// through this table.
const int kCornerIds[4] = {1294, 1297, 1376, 1305};

struct WallFiles {
    const char *filter, *ext, *initial;
};
// Any kind outside 1 to 3 gets the outer wall's files. The strings are literals, so the pointers
// stay valid after the return.
WallFiles FilesOf(int kind) {
    switch (kind) {
    case 1:
        return {"临空墙数据文件(*.LKQ)|*.LKQ||", "LKQ", "*.LKQ"};
    case 2:
        return {"单元隔墙数据文件(*.GQ)|*.GQ||", "GQ", "*.GQ"};
    case 3:
        return {"内墙数据文件(*.NQ)|*.NQ||", "NQ", "*.NQ"};
    default:
        return {"外墙数据文件(*.WQ)|*.WQ||", "WQ", "*.WQ"};
    }
}

// The way back from RunWallCommand's choice of kind: 0 outer, 1 exposed, 2 partition, 3 inner. The
// two orders must agree, or a record would get the file base of another command.
int CommandOfKind(int kind) {
    static const int kCmd[4] = {ID_CALC_OUTER_WALL_CMD, ID_CALC_EXPOSED_WALL_CMD,
                                ID_CALC_PARTITION_WALL_CMD, ID_CALC_INNER_WALL_CMD};
    return kind >= 0 && kind < 4 ? kCmd[kind] : ID_CALC_OUTER_WALL_CMD;
}

void EnsureFileBase(QIANG_JS_STRUCT &r) {
    EnsureMemberFileBase(r, CommandOfKind(r.m_nKind));
}

} // namespace

// ------------------------------------------------------------ commands

QIANG_JS_STRUCT *WallRecordOf(int command) {
    // Returns the address of a global record, one per command, so input outlives the dialogs and
    // the caller must not delete it.
    switch (command) {
    case ID_CALC_OUTER_WALL_CMD:
        return &G_QiangJs_WQ;
    case ID_CALC_EXPOSED_WALL_CMD:
        return &G_QiangJs_LKQ;
    case ID_CALC_PARTITION_WALL_CMD:
        return &G_QiangJs_GQ;
    case ID_CALC_INNER_WALL_CMD:
        return &G_QiangJs_NQ;
    default:
        return nullptr;
    }
}

// Picks the record, stamps it with its kind, and runs the dialog. The inner wall takes its own
// path because its dialog is one lasting object whose data are saved after it closes, not one
// handled by the shared member template.
int RunWallCommand(int command, QWidget *parent, int newItem) {
    QIANG_JS_STRUCT *rec = WallRecordOf(command);
    if (!rec)
        return -1;
    const bool inner = command == ID_CALC_INNER_WALL_CMD;
    // The kind is set on every run, before a dialog opens, because file types and checks are
    // chosen from it.
    rec->m_nKind =
        inner ? 3
              : (command == ID_CALC_OUTER_WALL_CMD ? 0
                                                   : (command == ID_CALC_EXPOSED_WALL_CMD ? 1 : 2));
    if (!inner)
        return RunMemberCommand<CBOXQJMJS>(command, *rec, parent, newItem, &CBOXQJMJS::m_pRecord);
    // The inner wall's dialog lives on: its own buttons are told while this command runs it.
    const KvItemButtonsScope words(
        KvItemButtons{.write = "按 返回 或 取消，关闭时就直接写入", .leave = ""});
    if (G_pMainFrame) {
        CBOXNQJS &dlg = InnerWallDialog();
        dlg.m_pRecord = rec;
        return KvRunSaveAfterCommand(*G_pMainFrame, command, *rec, &dlg);
    }
    // Without a main frame (a dialog run on its own): the binding from G_ShellState.
    if (SlabHooks().showResults)
        SlabHooks().showResults(nullptr);
    // The record is bound before the dialog opens; a refused binding ends the command as a cancel,
    // with no dialog shown.
    const KvItemBinding bound = BindMemberRecord(*rec, command, newItem, false);
    if (bound == KvItemBinding::Refused)
        return IDCANCEL;
    CBOXNQJS &dlg = InnerWallDialog();
    dlg.m_pRecord = rec;
    const int answer = KvDoModal(&dlg);
    if (bound != KvItemBinding::Single) {
        // The inner wall's item keeps what the dialog left, whatever it did;
        // an unchanged item writes nothing.
        rec->SetFileName(G_ShellState.itemBase);
        // The path comes from the same item base that was just set on the record, so the record's
        // name and the file written agree.
        const std::string dat = ItemDataPath(G_ShellState.itemBase);
        KvTellRecordSave(dat, SaveDataIfChanged(*rec, dat) == 1);
    }
    // The dialog's answer is returned whether or not the save succeeded; the save is reported
    // separately above.
    return answer;
}

// The id is captured by value because the handler is called long after this loop has ended.
// Commands started here have no parent widget and use the default newItem of 0.
void RegisterWallCommands() {
    for (int id : {ID_CALC_OUTER_WALL_CMD, ID_CALC_EXPOSED_WALL_CMD, ID_CALC_PARTITION_WALL_CMD,
                   ID_CALC_INNER_WALL_CMD})
        RegisterCalcCommand(id, [id](CMainFrame &) { RunWallCommand(id, nullptr); });
}

// ------------------------------------------------------------ both dialogs

CMemberDlgBase::DataFiles CWallDlgBase::Files() const {
    // FileKind is virtual, which lets this one function serve both dialogs: the wall dialog
    // answers with its current kind, the inner wall with 3.
    const WallFiles f = FilesOf(FileKind());
    return {f.filter, f.ext, f.initial};
}

// The road shared by both OnCompute methods: calculate, show the messages, write the results, then
// judge the run. The caller must already have checked the run and filled files, and it restores
// any record field it changed for the calculation.
int CWallDlgBase::RunWall(KvRunFiles &files) {
    QIANG_JS_STRUCT &r = *m_pRecord;
    int completed = 0;
    CalcWall(r, &completed);
    // The list is refilled before the failure line is added below; in the other order the refill
    // would remove that line.
    FillListFromMessageBox(m_list);
    // Nothing computed (its steps' file could not be made): no book, and the run's end removes
    // the earlier run's.
    if (kvmembers::CalculationRan())
        WriteMemberResults(r, files,
                           [&r](FILE *fp, CBase_SGT *pen) { WriteWallResults(r, fp, pen); });
    // Success needs both the flag set by CalcWall and results held in the record; either one
    // missing counts as a failed run.
    if (completed && r.m_bResults)
        return 1;
    m_list->addItem(QString::fromUtf8(kFailedRunLine));
    return TellFailedRun();
}

// ------------------------------------------------------------ wall dialog

CBOXQJMJS::CBOXQJMJS(QWidget *parent) : CWallDlgBase(parent, G_QiangJs_WQ) {
    // Creates the controls, binds them to members, and connects the handlers last. Values typed go
    // first to the dialog's members and from there to the record through ControlsToRecord.
    setWindowTitle(QStringLiteral("墙截面计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    auto *desc = AddRowEdit(form, row, IDC_DESC, "说明");
    m_ddx.BindText(desc, &m_strDescription);
    AddGradeCombos(form, row, "砼强度等级:", "纵筋级别:");
    // The width and its label are hidden for a one-way wall, but the binding stays, so the typed
    // width is kept for a return to two-way.
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_A, "墙宽a(m):", IDC_ALABEL), &m_fA, true,
                    kMinWallSizeM, 99.0f);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_B, "墙高b(m):"), &m_fB, true, kMinWallSizeM, 100.0f);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_S, "竖向均布荷载设计值(kN/m):", IDC_SLABEL), &m_fS,
                    true, 0.0f, 1e8f);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_T, "墙厚t(mm):"), &m_nT, true, 0, 32767);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_Q, "墙面均布荷载设计值(kPa):"), &m_fQ, true, 0.0f,
                    1e8f);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_P, "墙面三角形荷载设计值(kPa):", IDC_PLABEL), &m_fP);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_KMID, "跨中计算放大系数:"), &m_fKMid, true, 0.0f,
                    100.0f);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_KSUP, "支座计算放大系数:"), &m_fKSup, true, 0.0f,
                    100.0f);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_AS, "配筋计算as (mm):"), &m_nAs, true, 0, 32767);
    auto *steam = AddRowCheck(form, row, IDC_STEAM, "蒸气养护或掺早强剂");
    m_ddx.BindCheck(steam, &m_nSteam);
    auto *pdelta = AddRowCheck(form, row, IDC_PDELTA, "p -δ效应");
    m_ddx.BindCheck(pdelta, &m_nPDelta);

    auto *method = new QGroupBox(this);
    auto *ml = new QGridLayout(method);
    auto *elastic = new QRadioButton(QStringLiteral("弹性内力"), method);
    auto *plastic = new QRadioButton(QStringLiteral("塑性内力"), method);
    Reg(elastic, IDC_ELASTIC);
    Reg(plastic, IDC_PLASTIC);
    ml->addWidget(elastic, 0, 0);
    ml->addWidget(plastic, 0, 1);
    // The order in the list gives the value: 0 elastic, 1 plastic. OnMethod is called with the
    // same numbers.
    m_ddx.BindRadios({elastic, plastic}, &m_nMethod);
    // Radio buttons exclude one another within their parent, so the span choice needs its own
    // group box; in the method box, choosing a span would clear the method.
    auto *span = new QGroupBox(this);
    auto *sl = new QHBoxLayout(span);
    auto *oneWay = new QRadioButton(QStringLiteral("竖向单向板"), span);
    auto *twoWay = new QRadioButton(QStringLiteral("双向板"), span);
    Reg(oneWay, IDC_ONEWAY);
    Reg(twoWay, IDC_TWOWAY);
    sl->addWidget(oneWay);
    sl->addWidget(twoWay);
    m_ddx.BindRadios({oneWay, twoWay}, &m_nSpanMode);
    ml->addWidget(span, 1, 0, 1, 2);
    // β is returned as a plain edit and kept in m_beta. It is not read with the bindings;
    // OnBetaKillFocus takes it into the record.
    m_beta = AddFixityAndBeta(ml, method, 2, m_ddx, &m_fFixity);
    QGridLayout *second = AddInputColumn(left);
    second->addWidget(method, 0, 0);

    auto *edges = new QGridLayout;
    second->addLayout(edges, 1, 0);
    m_plate = AddEdgeGrid(edges, m_edge);
    for (int k = 0; k < 4; ++k) {
        auto *corner = new QCheckBox(QStringLiteral("角柱"), this);
        Reg(corner, kCornerIds[k]);
        m_ddx.BindCheck(corner, &m_nCorner[k]);
        // Corners 0 and 1 go to the top row, 2 and 3 to the bottom, even ones left and odd ones
        // right. For k = 3 this gives row 2, column 2, leaving the middle row and column to the
        // edges.
        edges->addWidget(corner, k < 2 ? 0 : 2, k % 2 == 0 ? 0 : 2);
    }
    // These labels are placed in no layout, but they must be registered because OnInitDialog looks
    // them up to hide them.
    for (int id : {IDC_CORNERLABEL1, IDC_CORNERLABEL2})
        Reg(new QLabel(QStringLiteral("角柱"), this), id);

    m_list = AddMessageList(right, 360, 260);
    QGridLayout *buttons = AddDataButtons(right, IDC_RULES, "规范");
    auto *roof = AddGridButton(buttons, IDC_ROOFCHECK, "顶板验算>>", 3, 0);
    auto *floor = AddGridButton(buttons, IDC_FLOORCHECK, "底板验算>>", 3, 1);
    connect(roof, &QPushButton::clicked, this, [this] { OnCheckSlab(CDlgQY::kRoof); });
    connect(floor, &QPushButton::clicked, this, [this] { OnCheckSlab(CDlgQY::kFloor); });
    AddGridButton(buttons, IDC_REPORTBTN, "生成报表", 4, 0)->hide();
    AddCloseButtons(buttons, 5);

    m_rules = new QMenu(this);
    m_rules->setTitle(QStringLiteral("公式法/查表法"));
    // The hook may be unset, for instance when the dialog runs without the shell, so it is tested
    // at each click and the action then does nothing.
    connect(m_rules->addAction(QStringLiteral("地下室公式")), &QAction::triggered, this, [] {
        if (SlabHooks().sendCommand)
            SlabHooks().sendCommand(33100);
    });
    connect(m_rules->addAction(QStringLiteral("地下室查表")), &QAction::triggered, this, [] {
        if (SlabHooks().sendCommand)
            SlabHooks().sendCommand(33101);
    });

    connect(static_cast<QPushButton *>(Ctl(IDC_RULES)), &QPushButton::clicked, this,
            [this] { OnRules(); });
    // clicked comes only from the user, not from setChecked, so filling the controls from a record
    // does not start these handlers. The combos below use activated for the same reason.
    connect(elastic, &QRadioButton::clicked, this, [this] { OnMethod(0); });
    connect(plastic, &QRadioButton::clicked, this, [this] { OnMethod(1); });
    connect(oneWay, &QRadioButton::clicked, this, [this] { OnSpanMode(0); });
    connect(twoWay, &QRadioButton::clicked, this, [this] { OnSpanMode(1); });
    for (int k = 0; k < 4; ++k) {
        connect(m_edge[k], QOverload<int>::of(&QComboBox::activated), this,
                [this] { OnEdgeChanged(); });
        connect(static_cast<QCheckBox *>(Ctl(kCornerIds[k])), &QCheckBox::clicked, this, [this] {
            ControlsToRecord();
            UpdatePlate();
        });
    }
    FollowGradeChoices();
    // Each finished edit goes straight to the record. The guard skips edits that end while the
    // bindings are writing the controls or while the dialog is hidden.
    for (int id : {IDC_A, IDC_B, IDC_S, IDC_T, IDC_Q, IDC_KMID, IDC_AS, IDC_KSUP})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::editingFinished, this, [this] {
            if (!m_ddx.Updating() && isVisible())
                ControlsToRecord();
        });
    connect(m_beta, &QLineEdit::editingFinished, this, [this] { OnBetaKillFocus(); });
}

void CBOXQJMJS::OnInitDialog() {
    for (int id : {kCornerIds[0], kCornerIds[1], kCornerIds[2], kCornerIds[3],
                   int(IDC_CORNERLABEL1), int(IDC_CORNERLABEL2)})
        Ctl(id)->hide();
    // The base step fills members and controls from the record, so the caption, the span mode and
    // the tooltip below must follow it.
    CMemberDlg::OnInitDialog();
    // Only three of the four slots hold a text; the last is a null pointer, which the range test
    // on m_nKind keeps from being used.
    static const char *const kCaption[4] = {"外墙", "临空墙", "单元隔墙"};
    setWindowTitle(QString::fromUtf8(m_nKind >= 0 && m_nKind <= 2 ? kCaption[m_nKind] : "墙计算"));
    ApplySpanMode();
    Ctl(IDC_PDELTA)
        ->setToolTip(G_guifan == 2010
                         ? QStringLiteral("是否考虑竖向压力在挠曲杆件中产生的二阶效应；\n"
                                          "如果考虑，程序计算时将调整弯矩值。")
                         : QString());
}

// Keeps the right and left edges, then clears them if the wall is one-way. With edges 2 and 1
// loaded, m_nSavedSide becomes {2, 1} and both combos show 0; OnSpanMode(1) brings 2 and 1 back.
// It belongs directly after a load, since a second call on a one-way wall would save the zeros.
void CBOXQJMJS::ApplySpanMode() {
    m_nSavedSide[0] = m_nEdge[1];
    m_nSavedSide[1] = m_nEdge[3];
    if (m_nSpanMode == 0) {
        m_nEdge[1] = m_nEdge[3] = 0;
        m_edge[1]->setCurrentIndex(0);
        m_edge[3]->setCurrentIndex(0);
    }
    ShowSpanControls();
}

// A one-way wall has no use for side edges or a typed width: OnCompute derives the width from the
// height.
void CBOXQJMJS::ShowSpanControls() {
    const bool two = m_nSpanMode != 0;
    for (int id : {IDC_ERIGHT, IDC_ELEFT, IDC_A, IDC_ALABEL})
        Ctl(id)->setVisible(two);
}

// The edges are read first, so m_nEdge follows the combos even when a number is refused and the
// result is false.
bool CBOXQJMJS::ReadControls() {
    ReadEdges(m_edge, m_nEdge);
    return m_ddx.UpdateData(true);
}

void CBOXQJMJS::OwnToRecord() {
    // The record's flag runs the other way from the radio value: m_nSpanMode 0 is stored as 1, and
    // 1 as 0. OwnToControls reverses it.
    m_pRecord->m_nOneWay = m_nSpanMode == 0 ? 1 : 0;
    m_pRecord->m_fShearFactor = m_fShearFactor;
}

// Lists each pair of dialog member and record field once; what happens to a pair is up to s. A new
// field missing here would not travel with the others.
void CBOXQJMJS::SyncFields(KvFieldSync s) {
    QIANG_JS_STRUCT &r = *m_pRecord;
    SyncPlateFields(*this, r, s);
    s(m_fS, r.m_fS);
    s(m_fP, r.m_fP);
    s(m_nT, r.m_nT);
    s(m_nAs, r.m_nAs);
    s(m_nPDelta, r.m_nPDelta);
}

void CBOXQJMJS::OwnToControls() {
    const QIANG_JS_STRUCT &r = *m_pRecord;
    m_nSpanMode = r.m_nOneWay ? 0 : 1;
    // A record with no shear factor holds about 0, which is taken as 1: 0 gives 1, while 0.85
    // stays 0.85. OwnToRecord then writes the replaced value back.
    m_fShearFactor = r.m_fShearFactor < 0.0001f ? 1.0f : r.m_fShearFactor;
    UpdateEdgeCombos();
    // The selection is set after the combos have been updated for the method, so that it applies
    // to their present items.
    ShowEdges(m_edge, m_nEdge);
}

void CBOXQJMJS::ShowControls() {
    m_ddx.UpdateData(false);
    // β is shown from the record itself, with up to six significant digits, because no dialog
    // member holds it.
    m_beta->setText(QString::number(double(m_pRecord->m_fBeta), 'g', 6));
    UpdatePlate();
}

// Draws from m_nEdge and m_nCorner, not from the controls, so callers bring these up to date
// first.
void CBOXQJMJS::UpdatePlate() {
    m_plate->SetEdges(m_nEdge, m_nCorner);
    m_plate->update();
}

// Fits the edge pictures and the fixity controls to the method, and lets β be edited only for the
// plastic method.
void CBOXQJMJS::UpdateEdgeCombos() {
    UpdateEdgePictures(m_edge, m_nEdge, m_nMethod, Ctl(IDC_FIXITY), Ctl(IDC_FIXLABEL));
    const bool plastic = m_nMethod == 1;
    m_beta->setEnabled(plastic);
    Ctl(IDC_BETALABEL)->setEnabled(plastic);
}

// Sets the member directly and does not touch the record, which receives the method with the next
// ControlsToRecord.
void CBOXQJMJS::OnMethod(int method) {
    m_nMethod = method;
    UpdateEdgeCombos();
    UpdatePlate();
}

// Switches between one-way and two-way, putting the side edges aside and bringing them back. It
// takes them from the combos, which hold the user's latest choice.
void CBOXQJMJS::OnSpanMode(int mode) {
    if (mode == 0) {
        m_nSpanMode = 0;
        m_nSavedSide[0] = m_edge[1]->currentIndex();
        m_nSavedSide[1] = m_edge[3]->currentIndex();
        m_nEdge[1] = m_nEdge[3] = 0;
    } else {
        m_nSpanMode = 1;
        m_nEdge[1] = m_nSavedSide[0];
        m_nEdge[3] = m_nSavedSide[1];
    }
    // A saved index beyond the combo's items would select nothing valid, so −1 leaves it blank:
    // index 4 with 4 items gives −1. The combos must be set before ControlsToRecord, which reads
    // the edges back from them.
    m_edge[1]->setCurrentIndex(m_nEdge[1] < m_edge[1]->count() ? m_nEdge[1] : -1);
    m_edge[3]->setCurrentIndex(m_nEdge[3] < m_edge[3]->count() ? m_nEdge[3] : -1);
    ShowSpanControls();
    ControlsToRecord();
    UpdatePlate();
    UpdateEdgeCombos();
}

void CBOXQJMJS::OnEdgeChanged() {
    ControlsToRecord();
    // Read directly as well, so that the plate and the pictures show the chosen edges whatever
    // came of ControlsToRecord.
    ReadEdges(m_edge, m_nEdge);
    UpdatePlate();
    UpdateEdgeCombos();
}

// Takes the text of β into the record through ClampBeta, bypassing the bindings.
void CBOXQJMJS::OnBetaKillFocus() {
    ClampBeta(m_beta, &m_pRecord->m_fBeta);
}

// Reads and checks the input, calculates, then saves. Refused input returns 0 before anything is
// calculated or saved.
int CBOXQJMJS::OnCompute() {
    if (!ReadForRun())
        return 0;
    // β is not among the bindings, and starting the run need not have ended its edit, so it is
    // taken here before the record is checked.
    OnBetaKillFocus();
    QIANG_JS_STRUCT &r = *m_pRecord;
    EnsureFileBase(r);
    KvRunFiles files;
    if (!CheckMemberRun(r, &files))
        return 0;
    // A vertical one-way wall is computed as a plate five times as wide as high.
    const float a = r.m_fA;
    // With b = 3 m, a becomes 15 m for the calculation. This comes after CheckMemberRun, so the
    // check sees the width as typed.
    if (r.m_nOneWay)
        r.m_fA = 5.0f * r.m_fB;
    const int completed = RunWall(files);
    // The typed width must be back before SaveMemberRun, or the item would be stored with the
    // substituted one.
    r.m_fA = a;
    // Saving is tried after a failed calculation too, but the method returns 1 only if both
    // succeeded.
    const int saved = SaveMemberRun(r, files);
    return completed && saved ? 1 : 0;
}

// When no file was loaded, everything stays as it was. Otherwise the span controls, pictures and
// plate are brought in line with the loaded record before it is saved to the item.
void CBOXQJMJS::OnLoadFile() {
    if (!LoadChosenFile())
        return;
    ApplySpanMode();
    UpdateEdgeCombos();
    UpdatePlate();
    SaveItemData(m_pRecord);
}

void CBOXQJMJS::OnRules() {
    if (m_nKind == 0) {
        QWidget *b = Ctl(IDC_RULES);
        // The point (0, height) is the button's lower left corner, so the menu opens just beneath
        // it. Only the outer wall has this choice of two; the other kinds send one command
        // directly.
        m_rules->popup(b->mapToGlobal(QPoint(0, b->height())));
    } else if (SlabHooks().sendCommand) {
        SlabHooks().sendCommand(m_nKind == 1 ? 33105 : 33104);
    }
}

int CBOXQJMJS::OnCheckSlab(int mode) {
    // The slab at the wall's top (roof) or bottom (floor): the wall's edge
    // moments, half of them for an exposed or partition wall.
    CDlgQY &dlg = *G_DlgQY_Qiang;
    // The moments are those the record holds now; no calculation is started here, so they reflect
    // the last one stored.
    const QIANG_JS_STRUCT &r = *m_pRecord;
    dlg.m_nMode = mode;
    dlg.m_nSteam = r.m_nSteam;
    // For an edge moment of −40, an outer wall passes 40 and an exposed or partition wall passes
    // 20. The check dialog then picks slot 2 for the roof or slot 0 for the floor. Vertical forces
    // are not filled, since the slab check does not use them.
    const float share = r.m_nKind == 1 || r.m_nKind == 2 ? 0.5f : 1.0f;
    for (int k = 0; k < 4; ++k)
        dlg.m_fMoments[k] = std::fabs(r.m_fMEdge[k]) * share;
    // Mode, steam flag and moments must be set before this call, because the dialog reads them as
    // it opens and checks immediately.
    return KvDoModal(&dlg);
}

// ------------------------------------------------------------ inner wall dialog

CBOXNQJS &InnerWallDialog() {
    // Created at the first call, when the application already exists, and without a parent, so no
    // closing window destroys it along with its input.
    static CBOXNQJS *dlg = new CBOXNQJS(nullptr); // kept until exit
    return *dlg;
}

// Offers only what an inner wall needs. Width, face loads and edges have no controls; OnCompute
// sets the width, the loads and the one-way flag itself.
CBOXNQJS::CBOXNQJS(QWidget *parent) : CWallDlgBase(parent, G_QiangJs_NQ) {
    setWindowTitle(QStringLiteral("内墙计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    m_ddx.BindText(AddRowEdit(form, row, IDC_DESC, "说明"), &m_strDescription);
    AddGradeCombos(form, row, "砼强度等级:", "纵筋级别:");
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_B, "墙计算高度  b(m):"), &m_fB, true, kMinWallSizeM,
                    100.0f);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_S, "竖向均布荷载设计值(kN/m]:", IDC_SLABEL), &m_fS,
                    true, 0.0f, 1e8f);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_T, "墙厚  t(mm):"), &m_nT, true, 0, 32767);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_AS, "配筋计算as (mm):"), &m_nAs, true, 0, 32767);
    auto *steam = AddRowCheck(form, row, IDC_STEAM, "蒸气养护或掺早强剂");
    m_ddx.BindCheck(steam, &m_nSteam);

    m_list = AddMessageList(right, 320, 200);
    QGridLayout *buttons = AddDataButtons(right, IDC_RULES, "规范"); // nothing to look up
    AddCloseButtons(buttons, 3);
    for (int id : {IDC_B, IDC_S, IDC_T, IDC_AS})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::editingFinished, this, [this] {
            if (!m_ddx.Updating() && isVisible())
                ControlsToRecord();
        });
}

void CBOXNQJS::OnInitDialog() {
    CMemberDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("内墙计算"));
}

void CBOXNQJS::SyncFields(KvFieldSync s) {
    QIANG_JS_STRUCT &r = *m_pRecord;
    s(m_strDescription, r.m_strName);
    s(m_fS, r.m_fS);
    s(m_fB, r.m_fB);
    s(m_nT, r.m_nT);
    s(m_nAs, r.m_nAs);
    s(m_nSteam, r.m_nSteam);
}

int CBOXNQJS::OnCompute() {
    if (!ReadForRun())
        return 0;
    QIANG_JS_STRUCT &r = *m_pRecord;
    // These fields have no controls here, so they are fixed on every run; values left in the
    // record, perhaps from a loaded file, would otherwise enter the calculation.
    r.m_nOneWay = 1;
    r.m_nKind = 3;
    r.m_fQ = 0;
    r.m_fP = 0;
    EnsureFileBase(r);
    KvRunFiles files;
    if (!CheckMemberRun(r, &files)) // its refusal compares the record with its file: as typed
        return 0;
    // The width is replaced only after the check has passed, so a refused run leaves it untouched.
    r.m_fA = 99.0f;
    const int completed = RunWall(files);
    // Set back whether or not the run completed, and before saving, so the stored item has a equal
    // to b: 3 m high gives 3 m wide, not 99.
    r.m_fA = r.m_fB; // as drawn: a one-way wall is square
    // The item's data goes with the run's book and drawing, as every member's
    // does (a data file that fails ends the run as a failed run); the dialog's
    // close saves it again with whatever was typed after.
    return SaveMemberRun(r, files) ? completed : 0;
}

// No span mode, edges or plate depend on the record here, so nothing is left to refresh after the
// load.
void CBOXNQJS::OnLoadFile() {
    LoadChosenFile();
}

// Closes even if ControlsToRecord refuses a value, whereas OnCancel then stays open. Both end with
// IDCANCEL, and the saving is left to the command that ran the dialog, which does not depend on
// the answer.
void CBOXNQJS::OnOK() {
    if (LeavesClosed())
        return;
    ControlsToRecord();
    done(IDCANCEL);
}

void CBOXNQJS::OnCancel() {
    // The order matters: when LeavesClosed has already dealt with the closing, the controls are
    // not read again and done is not called a second time.
    if (!LeavesClosed() && ControlsToRecord())
        done(IDCANCEL);
}
