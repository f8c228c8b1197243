// Door-frame and window-well wall dialog, its compute road and its commands.
#include "members/ui/doorframe_dlg.h"

#include "app/dlghelpers.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Puts the record of a door-frame or window-well wall on a dialog, runs the cantilever calculation
// on it and shows the run's steps in a coloured pane. Values go from the controls through
// ReadControls into the dialog's members, then by SyncFields and OwnToRecord into the record, and
// back by SyncFields and OwnToControls. The section type is held twice, as m_nTypeIndex (0 or 1)
// and as the record's m_nType (1 or 2), so a type change passes through the record before the
// picture is redrawn. m_nFileL1 and m_nFileL2 keep the stored load positions, so that deriving
// them anew does not count as an edit.
enum : int {
    IDC_PANE = 1115,
    IDC_DESC = 3087,
    IDC_A = 1068,
    IDC_ALABEL = 3234,
    IDC_H = 924,
    IDC_L = 1353,
    IDC_L1 = 1233,
    IDC_L2 = 1238,
    IDC_QE = 1127,
    IDC_QI = 1265,
    IDC_LA = 1269,
    IDC_LALABEL = 3230,
    IDC_SHEARADJ = 1148,
    IDC_SHEARLABEL = 1354,
    IDC_STEAM = 1352,
    IDC_CRACK = 3212,
    IDC_SPACING = 1361,
    IDC_AS = 1223,
    IDC_REPORT = 1275,
    IDC_SCROLL = 1338,
    IDC_SCROLLLABEL = 3231,
    IDC_PICTURE = 1195,
    IDC_RULES = 1162,
    IDC_REPORTBTN = 1334,
};

// Stirrup spacings a user can pick (the list is editable).
const char *const kSpacings[] = {"100", "150", "200", "250", "300"};

// Inverse of the kind set in RunDoorFrameWallCommand: 1 gives the window-well command, any other
// kind the door-frame one.
int CommandOfKind(int kind) {
    return kind == 1 ? ID_CALC_WINDOWWELL_WALL_CMD : ID_CALC_DOORFRAME_WALL_CMD;
}

// Handed to CalcDoorFrameWall as its question callback, so the calculation can ask the user
// without knowing the dialog; an answer other than Yes counts as no.
bool AskCantilever(const std::string &text) {
    return KvMessageBox(text, std::string(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

// ------------------------------------------------------------ commands

int RunDoorFrameWallCommand(int command, QWidget *parent, int newItem) {
    if (command != ID_CALC_DOORFRAME_WALL_CMD && command != ID_CALC_WINDOWWELL_WALL_CMD)
        return -1;
    // Each of the two commands works on its own global record, so values entered for a door frame
    // do not show up in a window-well wall.
    MKQ_JS_STRUCT &rec = command == ID_CALC_DOORFRAME_WALL_CMD ? G_MkqJs_MKQ : G_MkqJs_CJQ;
    // The kind has to be in the record before the dialog runs: OnCompute turns it back into the
    // command with CommandOfKind.
    rec.m_nKind = command == ID_CALC_DOORFRAME_WALL_CMD ? 0 : 1;
    // A new item's file is written from the record before the dialog opens,
    // and the dialog shows L1 and L2 derived from L: the file holds them so.
    // An item's own file replaces them when it is read.
    rec.DeriveLoadPositions();
    return RunMemberCommand<CBOXMKQJS>(command, rec, parent, newItem, &CBOXMKQJS::m_pRecord);
}

void RegisterDoorFrameWallCommands() {
    // The id is captured by value, since the loop variable is gone by the time the command is run.
    for (int id : {ID_CALC_DOORFRAME_WALL_CMD, ID_CALC_WINDOWWELL_WALL_CMD})
        RegisterCalcCommand(id, [id](CMainFrame &) { RunDoorFrameWallCommand(id, nullptr); });
}

// ------------------------------------------------------------ pictures and messages

QPixmap DoorFrameSectionPicture(int typeIndex) {
    // All coordinates are fixed pixels of this 160 x 110 canvas; a change of size means new
    // numbers below.
    QPixmap pm(160, 110);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    // The wall on the left, the cantilever to the right; a haunch at the root for type 2.
    p.drawLine(20, 8, 20, 102);
    p.drawLine(8, 8, 8, 102);
    // The haunch only lowers the root end of the underside: it runs from (140, 62) to (20, 82) for
    // index 1 and stays level at 62 for index 0.
    const int top = 40, tip = 140, depth = 22, haunch = typeIndex == 1 ? 20 : 0;
    p.drawLine(20, top, tip, top);
    p.drawLine(tip, top, tip, top + depth);
    p.drawLine(tip, top + depth, 20, top + depth + haunch);
    p.setPen(QPen(Qt::red, 1));
    // Seven strokes, at x = 24, 36 and so on to 96, stand for the distributed load; the single
    // longer one at x = 124 is the line load near the tip.
    for (int x = 24; x <= 96; x += 12)
        p.drawLine(x, top - 14, x, top - 2); // qe
    p.drawLine(124, top - 24, 124, top - 2); // qi
    p.setPen(Qt::black);
    p.drawText(QRect(20, 80, 140, 20), Qt::AlignCenter,
               typeIndex == 1 ? QStringLiteral("加腋截面") : QStringLiteral("等厚截面"));
    return pm;
}

// Walks the text once from marker to marker: what lies between two items goes in plain, an item's
// body in its colour. The pane is cleared before the read, so when there is nothing to read it
// ends up empty and not with old steps.
int ShowMessageBoxText(QTextEdit *edit) {
    edit->clear();
    std::string text;
    if (!kvmembers::ReadMessageBox(text)) // never another run's steps
        return 0;
    // Coloured items: begin marker, "TextStyle=", the 21-character style field
    // (COLORREF 0x00BBGGRR, height factor), the text, end marker.
    static const std::string kStyle = "TextStyle=";
    const std::string begin = kScriptBegin, end = kScriptEnd;
    QTextCursor c(edit->document());
    QTextCharFormat plain;
    size_t at = 0;
    while (at < text.size()) {
        const size_t b = text.find(begin + kStyle, at);
        const size_t e = b == std::string::npos ? b : text.find(end, b);
        const size_t body = b + begin.size() + kStyle.size() + kScriptStyleFieldWidth;
        // The npos test has to come first, as body is meaningless without a begin marker. With no
        // further item, no end marker, or an end marker that falls inside the style field, the
        // rest of the text is inserted unstyled and the walk ends, so a cut-off item still shows
        // its text.
        if (b == std::string::npos || e == std::string::npos || body > e) {
            c.insertText(QString::fromStdString(text.substr(at)), plain);
            break;
        }
        c.insertText(QString::fromStdString(text.substr(at, b - at)), plain);
        // Stays 0, which is black, when the style field does not start with a number.
        int color = 0;
        std::sscanf(text.substr(b + begin.size() + kStyle.size(), kScriptStyleFieldWidth).c_str(),
                    "%d", &color);
        QTextCharFormat coloured;
        // Red sits in the lowest byte: 255 gives (255, 0, 0), and 16711680, which is 0xFF0000,
        // gives (0, 0, 255), blue.
        coloured.setForeground(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        c.insertText(QString::fromStdString(text.substr(body, e - body)), coloured);
        // Moves past the end marker, so the next search begins behind this item and the loop
        // always advances.
        at = e + end.size();
    }
    edit->moveCursor(QTextCursor::Start);
    return 1;
}

// ------------------------------------------------------------ dialog

CBOXMKQJS::CBOXMKQJS(QWidget *parent) : CMemberDlg(parent, G_MkqJs_MKQ) {
    setWindowTitle(QStringLiteral("门框墙截面计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    m_ddx.BindText(AddRowEdit(form, row, IDC_DESC, "说明"), &m_strDescription);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_A, "a(mm)", IDC_ALABEL), &m_nA);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_H, "h(mm)"), &m_nH);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_L, "L(mm)"), &m_nL);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_L1, "L1(mm)"), &m_nL1);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_L2, "L2(mm)"), &m_nL2);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_QE, "qe(kN/m2)"), &m_fQe);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_QI, "qi(kN/m)"), &m_fQi);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_LA, "门洞边长La(m)", IDC_LALABEL), &m_fLa);
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_SHEARADJ, "砼抗剪强度调整系数", IDC_SHEARLABEL),
                    &m_fShearAdj);
    auto *steam = AddRowCheck(form, row, IDC_STEAM, "蒸气养护或掺早强剂");
    m_ddx.BindCheck(steam, &m_nSteam);
    auto *crack = AddRowCheck(form, row, IDC_CRACK, "抗裂验算(c/h0 ≤1时，按牛腿验算抗裂)");
    m_ddx.BindCheck(crack, &m_nCrack);
    AddGradeCombos(form, row, "砼强度等级", "纵筋级别", "箍筋级别");
    m_spacing = AddRowCombo(form, row, IDC_SPACING, "箍筋间距(mm)");
    // Not bound to m_ddx like the fields around it, because a spacing outside the list may be
    // typed; ReadControls and OwnToControls carry its text.
    m_spacing->setEditable(true);
    for (const char *s : kSpacings)
        m_spacing->addItem(QString::fromUtf8(s));
    m_ddx.BindInt(AddRowEdit(form, row, IDC_AS, "配筋计算as(mm)"), &m_nAs, true, 0, kMaxCoverMm);
    auto *report = AddRowCombo(form, row, IDC_REPORT, "报表级别");
    for (const char *s : {"简单", "一般", "详细"})
        report->addItem(QString::fromUtf8(s));
    m_ddx.BindCombo(report, &m_nReport);

    auto *typeRow = new QHBoxLayout;
    left->addLayout(typeRow);
    auto *scrollLabel = new QLabel(QStringLiteral("改截面形式←"), this);
    Reg(scrollLabel, IDC_SCROLLLABEL);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    Reg(m_scroll, IDC_SCROLL);
    // The two positions are the values of m_nTypeIndex: 0 constant depth, 1 with a haunch.
    m_scroll->setRange(0, 1);
    m_scroll->setPageStep(1);
    m_scroll->setFixedWidth(60);
    m_picture = new QPushButton(this);
    Reg(m_picture, IDC_PICTURE);
    m_picture->setFlat(true);
    // Otherwise Enter in an edit could press the picture, as a push button in a QDialog is
    // auto-default unless told otherwise.
    m_picture->setAutoDefault(false);
    typeRow->addWidget(scrollLabel);
    typeRow->addWidget(m_scroll);
    typeRow->addWidget(m_picture);
    typeRow->addStretch();

    m_pane = new QTextEdit(this);
    Reg(m_pane, IDC_PANE);
    m_pane->setReadOnly(true);
    m_pane->setMinimumSize(360, 260);
    right->addWidget(m_pane);
    QGridLayout *buttons = AddDataButtons(right, IDC_RULES, "规范荷载规定");
    AddGridButton(buttons, IDC_REPORTBTN, "生成报表", 3, 0)->hide(); // no handler
    AddCloseButtons(buttons, 4);

    connect(static_cast<QPushButton *>(Ctl(IDC_RULES)), &QPushButton::clicked, this,
            [this] { OnRules(); });
    FollowGradeChoices();
    connect(static_cast<QLineEdit *>(Ctl(IDC_L)), &QLineEdit::editingFinished, this, [this] {
        // DeriveLoadPositions starts a data exchange itself, so it must not be entered from within
        // one; the visibility test keeps it from running when focus changes while the dialog is
        // not shown.
        if (!m_ddx.Updating() && isVisible())
            DeriveLoadPositions();
    });
    // Qt emits actionTriggered after moving the slider position but before the value follows it.
    // The handlers can therefore still correct the position, and the bar settles where they leave
    // it.
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            OnScrollStep(-1);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            OnScrollStep(1);
            break;
        case QAbstractSlider::SliderMove:
            OnScrollThumb(m_scroll->sliderPosition());
            break;
        default:
            break;
        }
    });
}

// The kind picks the filter, extension and pattern together; a kind other than 1 gets the
// door-frame set.
CMemberDlgBase::DataFiles CBOXMKQJS::Files() const {
    if (m_nKind == 1)
        return {"窗井墙数据文件(*.CJQ)|*.CJQ||", "CJQ", "*.CJQ"};
    return {"门框墙数据文件(*.MKQ)|*.MKQ||", "MKQ", "*.MKQ"};
}

void CBOXMKQJS::OnInitDialog() {
    // Taken before anything is derived: later reads of the controls put the derived L1 and L2 into
    // the record, and the stored pair would be lost.
    m_nFileL1 = m_pRecord->m_nL1;
    m_nFileL2 = m_pRecord->m_nL2;
    CMemberDlg::OnInitDialog();
    setWindowTitle(m_nKind == 0   ? QStringLiteral("门框墙计算")
                   : m_nKind == 1 ? QStringLiteral("窗井墙计算")
                                  : QStringLiteral("门框墙 窗井墙计算"));
    UpdateSectionPicture();
    // Has to follow the base class's OnInitDialog, because it reads L back from the controls.
    DeriveLoadPositions();
    m_scroll->setSliderPosition(m_nTypeIndex);
}

bool CBOXMKQJS::ReadControls() {
    // The bound fields are read first, so a refusal there leaves the spacing untouched.
    if (!m_ddx.UpdateData(true))
        return false;
    // The stirrup spacing is typed into an editable list: a whole number of mm.
    if (!ParseIntText(m_spacing->currentText(), &m_nSpacing) || m_nSpacing < 1 ||
        m_nSpacing > kMaxStirrupSpacingMm) {
        KvMessageBox(KvDdxRangeMessage(true, 1, kMaxStirrupSpacingMm), std::string(),
                     MB_OK | MB_ICONEXCLAMATION);
        m_spacing->setFocus();
        return false;
    }
    m_strSpacing = m_spacing->currentText().trimmed().toStdString();
    return true;
}

void CBOXMKQJS::OwnToRecord() {
    // The record counts section types from 1, the dialog from 0: index 1, the haunch, is stored as
    // type 2.
    m_pRecord->m_nType = m_nTypeIndex + 1;
    m_pRecord->m_nStirrupS = m_nSpacing;
}

// One list of pairs serves the transfer in both directions; the object passed in decides which.
// Keep the dialog member first and the record field second: the types of a pair would allow a swap
// to compile. Type and spacing are missing here because they need converting, which OwnToRecord
// and OwnToControls do.
void CBOXMKQJS::SyncFields(KvFieldSync s) {
    MKQ_JS_STRUCT &r = *m_pRecord;
    s(m_strDescription, r.m_strName);
    s(m_nL, r.m_nL);
    s(m_nH, r.m_nH);
    s(m_nA, r.m_nHaunch);
    s(m_nL1, r.m_nL1);
    s(m_nL2, r.m_nL2);
    s(m_fQi, r.m_fQi);
    s(m_fQe, r.m_fQe);
    s(m_nSteam, r.m_nSteam);
    s(m_fShearAdj, r.m_fShearAdj);
    s(m_fLa, r.m_fLa);
    s(m_nCrack, r.m_nCrack);
    s(m_nAs, r.m_nAs);
    s(m_nReport, r.m_nReport);
}

void CBOXMKQJS::OwnToControls() {
    const MKQ_JS_STRUCT &r = *m_pRecord;
    // A stored type other than 2 is shown as constant depth, so the index stays within 0 and 1.
    m_nTypeIndex = r.m_nType == 2 ? 1 : 0;
    m_strSpacing = std::to_string(r.m_nStirrupS);
    m_spacing->setCurrentText(QString::fromStdString(m_strSpacing));
}

void CBOXMKQJS::UpdateSectionPicture() {
    // The adjustment factor is hidden but still bound and synchronised, so a value from the file
    // survives a run.
    Ctl(IDC_SHEARADJ)->hide();
    Ctl(IDC_SHEARLABEL)->hide();
    // L1 and L2 follow from L and are shown for information; a describes the haunch and is open
    // only for that type.
    Ctl(IDC_L1)->setEnabled(false);
    Ctl(IDC_L2)->setEnabled(false);
    Ctl(IDC_A)->setEnabled(m_nTypeIndex == 1);
    const QPixmap pm = DoorFrameSectionPicture(m_nTypeIndex);
    m_picture->setIcon(QIcon(pm));
    m_picture->setIconSize(pm.size());
    m_picture->setFixedSize(pm.size() + QSize(8, 8));
    m_picture->update();
}

void CBOXMKQJS::DeriveLoadPositions() {
    // Reads every bound field before writing them all back below; without this the write would
    // replace freshly typed text with old members.
    if (!m_ddx.UpdateData(true))
        return;
    // With L = 1000 mm the header's rule gives L1 = 966 (966.67 truncated) and L2 = 900.
    m_nL1 = MkqQiPosition(m_nL);
    m_nL2 = MkqQePosition(m_nL);
    m_ddx.UpdateData(false);
}

void CBOXMKQJS::OnScrollStep(int direction) {
    // The controls go to the record first, since RecordToControls below overwrites them with what
    // the record holds.
    if (!ControlsToRecord()) {
        // A field that does not read: the type stays.
        Ctl(IDC_COMPUTE)->setFocus();
        // Qt has already moved the slider for this action, so it is put back to the type still in
        // force.
        m_scroll->setSliderPosition(m_nTypeIndex);
        UpdateSectionPicture();
        return;
    }
    MKQ_JS_STRUCT &r = *m_pRecord;
    // The type is kept within 1 and 2: a step down from 1 or up from 2 changes nothing.
    if (direction < 0 && r.m_nType > 1)
        --r.m_nType;
    else if (direction > 0 && r.m_nType < 2)
        ++r.m_nType;
    RecordToControls();
    UpdateSectionPicture();
    // With two types the direction alone tells the end position: up is 0, down is 1.
    m_scroll->setSliderPosition(direction < 0 ? 0 : 1);
}

void CBOXMKQJS::OnScrollThumb(int position) {
    m_pRecord->m_nType = position + 1;
    // Has to come before the redraw, as the picture and the state of field a depend on
    // m_nTypeIndex, which is set from the record.
    RecordToControls();
    UpdateSectionPicture();
}

void CBOXMKQJS::SetSectionType1() {
    m_nTypeIndex = 0;
    m_picture->setDown(true);
    Ctl(IDC_L)->setEnabled(true);
    Ctl(IDC_H)->setEnabled(true);
    Ctl(IDC_A)->setEnabled(false);
}

void CBOXMKQJS::SetSectionType2() {
    m_nTypeIndex = 1;
    m_picture->setDown(false);
    Ctl(IDC_L)->setEnabled(false);
    Ctl(IDC_H)->setEnabled(false);
    Ctl(IDC_A)->setEnabled(true);
}

int CBOXMKQJS::OnCompute() {
    if (!ReadForRun())
        return 0;
    MKQ_JS_STRUCT &r = *m_pRecord;
    EnsureMemberFileBase(r, CommandOfKind(r.m_nKind));
    KvRunFiles files;
    if (!CheckMemberRun(r, &files))
        return 0;
    int completed = 0;
    // Completed is reported through the pointer and is tested only after the steps are shown and
    // the run is saved, so a failed design also leaves its record and report.
    CalcDoorFrameWall(r, AskCantilever, &completed);
    ShowMessageBoxText(m_pane);
    // Nothing computed (its steps' file could not be made): no book, and the run's end removes
    // the earlier run's.
    if (kvmembers::CalculationRan())
        WriteMemberResults(
            r, files, [&r](FILE *fp, CBase_SGT *pen) { WriteDoorFrameWallResults(r, fp, pen); });
    const int saved = SaveMemberRun(r, files);
    // A successful save makes the run's L1 and L2 the stored ones, so closing afterwards compares
    // against these.
    if (saved) {
        m_nFileL1 = r.m_nL1;
        m_nFileL2 = r.m_nL2;
    }
    if (completed)
        return saved;
    // Appended after ShowMessageBoxText, which clears the pane first.
    m_pane->append(QString::fromUtf8(kFailedRunLine));
    return TellFailedRun();
}

void CBOXMKQJS::OnLoadFile() {
    if (!LoadChosenFile())
        return;
    // The loaded file sets a new stored pair; L1 and L2 are not derived again here.
    m_nFileL1 = m_pRecord->m_nL1;
    m_nFileL2 = m_pRecord->m_nL2;
    UpdateSectionPicture();
    SaveItemData(m_pRecord);
}

void CBOXMKQJS::OnRules() {
    // The hook may be unset, in which case the button does nothing.
    if (SlabHooks().sendCommand)
        SlabHooks().sendCommand(m_nKind == 1 ? 33106 : 33102);
}

bool CBOXMKQJS::ControlsToRecordForLeaving() {
    if (!ControlsToRecord())
        return false;
    // L1 and L2 cannot be typed: until the user computes they stay as the
    // item's file holds them, so only a field the user typed is asked about.
    m_pRecord->m_nL1 = m_nFileL1;
    m_pRecord->m_nL2 = m_nFileL2;
    return true;
}

void CBOXMKQJS::OnOK() {
    // The order counts: the read must succeed before the question about changes is put, and a
    // refused read or an unresolved question keeps the dialog open.
    if (!LeavesClosed() && ControlsToRecordForLeaving() && AskSaveChanges(m_pRecord))
        done(IDOK);
}

void CBOXMKQJS::OnCancel() {
    if (!LeavesClosed() && ControlsToRecordForLeaving() && AskSaveChanges(m_pRecord))
        done(IDCANCEL);
}
