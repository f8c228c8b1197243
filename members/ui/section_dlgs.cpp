// Beam and column section dialogs, their compute road and commands 33122/33123.
#include "members/ui/section_dlgs.h"

#include "app/bbview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "matcodes.h"
#include "members/section_sketch.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Runs the beam and column section dialogs, which share CSectionDlgBase for grades, stirrup
// spacing, report level, message list and the course of a run. Controls are read into members and
// then into the record, a design works on the record, and RunDesign shows its steps, writes the
// results and saves. The section type follows two routes: the beam keeps it in a combo box and
// copies it on transfer, the column keeps it in the record alone and steps it by a scroll bar. In
// both, UpdateSectionType must follow a type change, as it enables the matching fields and sets
// the picture's shape.
enum : int {
    IDC_DESC = 3087,
    IDC_BEAMTYPE = 1327,
    IDC_TYPESCROLL = 1338,
    IDC_PICTURE = 1195,
    IDC_B = 1077,
    IDC_H = 924,
    IDC_D = 1118,
    IDC_CON = 1176,
    IDC_REIN = 1182,
    IDC_STIRRUP = 1248,
    IDC_SPACING = 1361,
    IDC_MODE1 = 1258,
    IDC_MODE2 = 1260,
    IDC_AS = 1223,
    IDC_STEAM = 1352,
    // beam
    IDC_BBF = 1363,
    IDC_BHF = 1367,
    IDC_BBF1 = 1364,
    IDC_BHF1 = 1368,
    IDC_M = 1276,
    IDC_V = 1280,
    IDC_T = 1103,
    IDC_ZETA = 1145,
    IDC_SPAN = 1193,
    IDC_ADJ = 1148,
    IDC_ADJLABEL = 1354,
    IDC_JOINT = 1356,
    IDC_BREPORT = 1256,
    IDC_BREPORTBTN = 1330,
    // column
    IDC_CBF = 1365,
    IDC_CHF = 1369,
    IDC_CBF1 = 1366,
    IDC_CHF1 = 1370,
    IDC_L0 = 1272,
    IDC_MX = 1263,
    IDC_MY = 1124,
    IDC_N = 1270,
    IDC_VX = 1268,
    IDC_VY = 1137,
    IDC_MX1 = 1264,
    IDC_MX2 = 1265,
    IDC_MY1 = 1125,
    IDC_MY2 = 1126,
    IDC_PDELTA = 1353,
    IDC_SEISMIC = 1254,
    IDC_CREPORT = 1275,
    IDC_CREPORTBTN = 1334,
    IDC_DEFAULT = 1286,
};

const char *const kRebarTip = "注意：\n    根据%s第4.2.1条第2款：\n梁、柱纵向受力普通钢筋应采用"
                              "HRB400、HRB500、HRBF400、HRBF500\n钢筋。";
const char *const kPDeltaTip =
    "是否考虑竖向压力在挠曲杆件中产生的二阶效应；\n如果考虑，程序计算时将调整弯矩值。";

} // namespace

// ------------------------------------------------------------ commands

int RunSectionCommand(int command, QWidget *parent, int newItem) {
    // Each command has its own global record and dialog class; RunMemberCommand gets the address
    // of the dialog's record pointer along with the record. An unknown command returns −1 and
    // opens nothing.
    if (command == ID_CALC_BEAM_SECTION_CMD)
        return RunMemberCommand<CBOXLJMJS>(command, G_BeamJs, parent, newItem,
                                           &CBOXLJMJS::m_pRecord);
    if (command == ID_CALC_COLUMN_SECTION_CMD)
        return RunMemberCommand<CBOXZJMJS>(command, G_ZhuPj, parent, newItem,
                                           &CBOXZJMJS::m_pRecord);
    return -1;
}

void RegisterSectionCommands() {
    // Captured by value for the same reason as any stored handler: the loop variable does not
    // outlive the registration.
    for (int id : {ID_CALC_BEAM_SECTION_CMD, ID_CALC_COLUMN_SECTION_CMD})
        RegisterCalcCommand(id, [id](CMainFrame &) { RunSectionCommand(id, nullptr); });
}

// ------------------------------------------------------------ section picture

CSectionPicture::CSectionPicture(QWidget *parent) : QPushButton(parent) {
    setFixedSize(140, 140);
    // Keeps Enter in an edit field from pressing the picture, since push buttons in a QDialog are
    // auto-default.
    setAutoDefault(false);
}

// Stores the shape and asks for a repaint; the drawing itself is made anew in paintEvent, so there
// is no cached picture to keep in step.
void CSectionPicture::SetShape(int type) {
    m_nShape = type;
    update();
}

// Draws a section of the given shape into a square pixmap. It needs no widget, so the beam's
// constructor uses it for the 32-pixel icons of the type list and paintEvent for the large
// picture.
QPixmap CSectionPicture::Picture(int type, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 200, 200));
    // Proportions scale with the size: at 140 pixels the margin is 21, the outline 98, the web
    // 39.2 and a flange 21.56.
    const double m = size * 0.15, w = size - 2 * m, web = w * 0.4, fl = w * 0.22;
    // the sizes' names beside the outline (pictures large enough to read them)
    const bool named = size >= 64;
    QFont font = p.font();
    // The floor of 8 pixels keeps the letters readable: size 140 gives 11, while 64 would give 5
    // and is raised to 8.
    font.setPixelSize(std::max(8, size / 12));
    p.setFont(font);
    // The point given is the centre of the label, in a box two margins wide and half as high.
    auto name = [&](double x, double y, const char *text) {
        if (named)
            p.drawText(QRectF(x - m, y - m / 2, 2 * m, m), Qt::AlignCenter,
                       QString::fromUtf8(text));
    };
    // The circle has none of the flange and web geometry below and returns early.
    if (type == SectionSketch::kCircle) {
        p.drawEllipse(QRectF(m, m, w, w));
        p.setBrush(Qt::NoBrush);
        if (named)
            p.drawLine(QPointF(m, size / 2.0), QPointF(m + w, size / 2.0));
        name(size / 2.0, size / 2.0 - m / 2, "D");
        return pm;
    }
    const double cx = size / 2.0, top = m, bot = m + w;
    QPainterPath path;
    if (type == SectionSketch::kRect) {
        // The rectangle is two web widths across, 78.4 of 98 at size 140, so it looks upright and
        // not square.
        path.addRect(QRectF(cx - web, top, 2 * web, w));
    } else {
        // flanges of the full width on top, and at the bottom for an I-section
        const bool bottom = type == SectionSketch::kI;
        QPolygonF poly;
        poly << QPointF(cx - w / 2, top) << QPointF(cx + w / 2, top)
             << QPointF(cx + w / 2, top + fl) << QPointF(cx + web / 2, top + fl);
        if (bottom)
            poly << QPointF(cx + web / 2, bot - fl) << QPointF(cx + w / 2, bot - fl)
                 << QPointF(cx + w / 2, bot) << QPointF(cx - w / 2, bot)
                 << QPointF(cx - w / 2, bot - fl) << QPointF(cx - web / 2, bot - fl);
        else
            poly << QPointF(cx + web / 2, bot) << QPointF(cx - web / 2, bot);
        poly << QPointF(cx - web / 2, top + fl) << QPointF(cx - w / 2, top + fl);
        path.addPolygon(poly);
        path.closeSubpath();
    }
    p.drawPath(path);
    const double cx0 = size / 2.0;
    name(m / 2, size / 2.0, "h");
    if (type == SectionSketch::kRect) {
        name(cx0, size - m / 2, "b");
    } else {
        // Here b is the web, so its letter goes beside the web; under a rectangle it stands below
        // the outline.
        name(cx0 + web / 2 + m / 2, size / 2.0, "b");
        name(cx0, m / 2, "bf'");
        if (type == SectionSketch::kI)
            name(cx0, size - m / 2, "bf");
    }
    return pm;
}

void CSectionPicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Replaces the push button's own painting, so no frame or pressed look appears. The square
    // pixmap is stretched to the widget's rectangle; at the fixed 140 x 140 the two agree.
    p.drawPixmap(rect(), Picture(m_nShape, qMin(width(), height())));
}

// ------------------------------------------------------------ both dialogs

void CSectionDlgBase::AddGradeRows(QGridLayout *form, int &row, const QStringList &spacings,
                                   int reportId) {
    AddGradeCombos(form, row, "砼强度等级:", "纵筋级别:", "箍筋级别:");
    m_spacing = AddRowCombo(form, row, IDC_SPACING, "箍筋间距(mm):");
    // Editable, so the spacing is read as text by ReadSpacing and has no binding in m_ddx; the
    // same goes for the report level, which ReadControls and ShowControls handle.
    m_spacing->setEditable(true);
    m_spacing->addItems(spacings);
    m_report = AddRowCombo(form, row, reportId, "报表级别:");
    m_report->addItems({QStringLiteral("简单"), QStringLiteral("一般"), QStringLiteral("详细")});
    // Comes last, after AddGradeCombos has made the lists it follows.
    FollowGradeChoices();
}

// The two buttons share the group box as parent, which makes them exclude each other in Qt. The
// caller supplies the meaning: single or double reinforcement for a beam, symmetric or unsymmetric
// for a column. The choice lands in the int behind mode.
void CSectionDlgBase::AddModeRadios(QGridLayout *form, int &row, const char *first,
                                    const char *second, int *mode) {
    auto *box = new QGroupBox(this);
    auto *l = new QHBoxLayout(box);
    auto *a = new QRadioButton(QString::fromUtf8(first), box);
    auto *b = new QRadioButton(QString::fromUtf8(second), box);
    Reg(a, IDC_MODE1);
    Reg(b, IDC_MODE2);
    l->addWidget(a);
    l->addWidget(b);
    m_ddx.BindRadios({a, b}, mode);
    form->addWidget(box, row++, 0, 1, 2);
}

// Adds the last parts common to both dialogs, so it is called at the end of their constructors. It
// takes the row by reference and leaves it behind the steam check box.
void CSectionDlgBase::AddSteamListAndButtons(QGridLayout *form, int &row, QVBoxLayout *right,
                                             int reportBtnId) {
    m_ddx.BindCheck(AddRowCheck(form, row, IDC_STEAM, "蒸气养护或掺早强剂"), &m_nSteam);
    m_list = AddMessageList(right, 320, 200);
    QGridLayout *grid = AddDataButtons(right, reportBtnId, "生成报表"); // no action
    Ctl(reportBtnId)->hide();
    AddGridButton(grid, IDC_DEFAULT, "", 3, 0)->hide();
    AddCloseButtons(grid, 4);
    right->addWidget(new QLabel(QStringLiteral("注意：荷载为设计值"), this));
}

void CSectionDlgBase::SetTips() {
    // The tip quotes a clause of the 2010 code, so under another code setting it is cleared and
    // not left from before.
    if (G_guifan != 2010) {
        m_rein->setToolTip(QString());
        return;
    }
    m_rein->setToolTip(QString::fromStdString(KvFormat(kRebarTip, GF_GetGuiFanName(2010, 1, 2))));
}

bool CSectionDlgBase::ReadSpacing(int *s) const {
    // "%d": the leading whole number of the text
    const QString t = m_spacing->currentText().trimmed();
    // Stops at the first character that is not a digit, allowing a sign only in front: "200 mm"
    // gives "200", "-50" stays "-50" for the range test in ReadControls, and "abc" leaves an empty
    // text.
    int end = 0;
    while (end < t.size() && (t[end].isDigit() || (end == 0 && (t[0] == '-' || t[0] == '+'))))
        ++end;
    return ParseIntText(t.left(end), s);
}

void CSectionDlgBase::OnLoadFile() {
    if (!LoadChosenFile())
        return;
    // The loaded record may have another section type, so fields and picture are brought in line
    // before the item data are saved.
    UpdateSectionType();
    SaveItemData(Record());
}

void CSectionDlgBase::RecordShownFirst() {
    UpdateSectionType();
    SetTips();
}

bool CSectionDlgBase::ReadControls() {
    if (!m_ddx.UpdateData(true))
        return false;
    // Read into a local, so after a refusal m_nSpacing still holds the last accepted value.
    int s = 0;
    if (!ReadSpacing(&s)) {
        KvDdx::Refuse(m_spacing->lineEdit(), true, false, 0, 0);
        return false;
    }
    if (s < 1 || s > kMaxStirrupSpacingMm) { // no stirrup area at a spacing of 0
        KvDdx::Refuse(m_spacing->lineEdit(), true, true, 1, kMaxStirrupSpacingMm);
        return false;
    }
    m_nSpacing = s;
    // Taken only once the spacing has passed, so a refused read changes neither of the two.
    m_nReport = m_report->currentIndex();
    return true;
}

void CSectionDlgBase::ShowControls() {
    // A stored level outside 0 to 2 shows as an empty choice; read back without a new choice it
    // becomes −1.
    m_report->setCurrentIndex(m_nReport >= 0 && m_nReport <= 2 ? m_nReport : -1);
    m_spacing->setEditText(QString::number(m_nSpacing));
    m_ddx.UpdateData(false);
}

// Generates the members of the shared template for the two record types here; a further record
// type on this base needs a line of its own.
template class CMemberDlg<BEAM_JS_STRUCT, CSectionDlgBase>;
template class CMemberDlg<ZHU_PJ_STRUCT, CSectionDlgBase>;

// The run shared by both dialogs: calc designs on the record and returns nonzero when completed,
// write puts the results into the book. The caller must have moved the controls into the record
// beforehand, because nothing is read from them here. Returns 0 when the check refuses the run.
int CSectionDlgBase::RunDesign(const std::function<int()> &calc,
                               const std::function<void(FILE *, CBase_SGT *)> &write) {
    CJsBaseData &r = *Record();
    EnsureMemberFileBase(r, m_nCommand);
    KvRunFiles files;
    if (!CheckMemberRun(r, &files))
        return 0;
    const int completed = calc();
    // Has to follow calc, whose steps it shows, and precede the failure line below, which is added
    // at the end of the list.
    FillListFromMessageBox(m_list);
    // Nothing computed (its steps' file could not be made): no book, and the run's end removes
    // the earlier run's.
    if (kvmembers::CalculationRan())
        WriteMemberResults(r, files, write);
    // Saved whether or not the design completed; the outcome of saving is the return value only
    // for a completed run.
    const int saved = SaveMemberRun(r, files);
    if (completed)
        return saved;
    m_list->addItem(QString::fromUtf8(kFailedRunLine));
    return TellFailedRun();
}

// ------------------------------------------------------------ beam section

CBOXLJMJS::CBOXLJMJS(QWidget *parent)
    : CMemberDlg(parent, G_BeamJs, DataFiles{"梁截面数据文件(*.BEM)|*.BEM||", "BEM", "*.BEM"},
                 ID_CALC_BEAM_SECTION_CMD, 0) {
    setWindowTitle(QStringLiteral("梁截面计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    // Captures form and row by reference, so the same helper fills the second column once both are
    // reset further down.
    auto edit = [&](int id, const char *label, int labelId = 0) {
        return AddRowEdit(form, row, id, label, labelId);
    };
    m_ddx.BindText(edit(IDC_DESC, "说明"), &m_strDescription);
    m_type = new QComboBox(this);
    Reg(m_type, IDC_BEAMTYPE);
    m_type->setIconSize(QSize(32, 32));
    // The order has to match the record's type numbers 1, 2 and 3, because type and list index
    // differ by one throughout.
    const int shapes[3] = {SectionSketch::kRect, SectionSketch::kT, SectionSketch::kI};
    const char *names[3] = {"矩形截面", "T形截面", "工字形截面"};
    for (int k = 0; k < 3; ++k)
        m_type->addItem(QIcon(CSectionPicture::Picture(shapes[k], 32)),
                        QString::fromUtf8(names[k]));
    m_picture = new CSectionPicture(this);
    Reg(m_picture, IDC_PICTURE);
    form->addWidget(m_type, row, 0);
    form->addWidget(m_picture, row++, 1);
    m_ddx.BindInt(edit(IDC_B, "b(mm)"), &m_nB, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_H, "h(mm)"), &m_nH, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_BBF, "bf(mm)"), &m_nBf, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_BHF, "hf(mm)"), &m_nHf, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_BBF1, "bf'(mm)"), &m_nBf1, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_BHF1, "hf'(mm)"), &m_nHf1, true, 0, kMaxSectionMm);
    AddGradeRows(form, row, {"80", "100", "150", "200"}, IDC_BREPORT);
    // From here on the edit helper writes to the new column, starting again at row 0.
    form = AddInputColumn(left);
    row = 0;
    AddModeRadios(form, row, "单筋", "双筋", &m_nMode);
    m_ddx.BindFloat(edit(IDC_M, "弯矩 (kN.m):"), &m_fM, true, 0.0f, 1e6f);
    m_ddx.BindFloat(edit(IDC_V, "剪力  (kN):"), &m_fV, true, 0.0f, 1e6f);
    m_ddx.BindFloat(edit(IDC_T, "扭矩(kN.m):"), &m_fT, true, 0.0f, 100000.0f);
    // Unlike the loads, ζ has a lower limit above zero: a value such as 0.5 is outside 0.6 to 1.7.
    m_ddx.BindFloat(edit(IDC_ZETA, "抗扭计算ζ:"), &m_fZeta, true, 0.6f, 1.7f);
    m_ddx.BindInt(edit(IDC_AS, "配筋计算as(mm):"), &m_nAs, true, 0, kMaxCoverMm);
    m_ddx.BindFloat(edit(IDC_SPAN, "梁跨度(m):"), &m_fSpan, true, 0.0f, 1000.0f);
    m_ddx.BindFloat(edit(IDC_ADJ, "砼抗剪强度调整系数", IDC_ADJLABEL), &m_fShearAdj, true, 0.0f,
                    1000.0f);
    m_ddx.BindCheck(AddRowCheck(form, row, IDC_JOINT, "连续梁支座或框架节点"), &m_nJoint);
    AddSteamListAndButtons(form, row, right, IDC_BREPORTBTN);
    // Connected last: adding the first item to an empty combo box already changes its index, and
    // UpdateSectionType needs controls that do not exist at that point.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { UpdateSectionType(); });
}

void CBOXLJMJS::OwnToControls() {
    const int type = m_pRecord->m_nType;
    // A stored type outside 1 to 3 shows as no selection; OwnToRecord then writes −1 + 1 = 0.
    m_type->setCurrentIndex(type >= 1 && type <= 3 ? type - 1 : -1);
}

void CBOXLJMJS::OwnToRecord() {
    m_pRecord->m_nType = m_type->currentIndex() + 1;
    m_pRecord->m_nReserved = 0;
}

void CBOXLJMJS::SyncFields(KvFieldSync s) {
    BEAM_JS_STRUCT &r = *m_pRecord;
    // The fields common to beam and column go through SyncSection, the beam's own follow as pairs
    // of dialog member and record field.
    SyncSection(r, s);
    s(m_nJoint, r.m_nJoint);
    s(m_fM, r.m_fM);
    s(m_fV, r.m_fV);
    s(m_fT, r.m_fT);
    s(m_fZeta, r.m_fZeta);
    s(m_fSpan, r.m_fSpan);
    s(m_fShearAdj, r.m_fShearAdj);
}

void CBOXLJMJS::UpdateSectionType() {
    const int type = m_type->currentIndex() + 1;
    // The factor is not shown for a beam, yet it stays bound and goes to the record with the rest.
    Ctl(IDC_ADJLABEL)->hide();
    Ctl(IDC_ADJ)->hide();
    // The lower flange bf, hf belongs to the I-section alone, the upper one bf', hf' to T and I.
    // Disabled fields keep their numbers, so going back to a former type brings them back into
    // use.
    const bool top = type == 2 || type == 3, bottom = type == 3;
    Ctl(IDC_BBF)->setEnabled(bottom);
    Ctl(IDC_BHF)->setEnabled(bottom);
    Ctl(IDC_BBF1)->setEnabled(top);
    Ctl(IDC_BHF1)->setEnabled(top);
    m_picture->SetShape(type == 2 ? SectionSketch::kT
                                  : (type == 3 ? SectionSketch::kI : SectionSketch::kRect));
}

int CBOXLJMJS::OnCompute() {
    if (!ControlsToRecord()) {
        KvMessageBox("数据不对", std::string(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    BEAM_JS_STRUCT &r = *m_pRecord;
    return RunDesign(
        [&r] {
            int completed = 0;
            // Both the return value and the completed flag must be set; a calculation that returns
            // nonzero without completing counts as failed in RunDesign.
            return CalcBeamSection(r, &completed) && completed ? 1 : 0;
        },
        [&r](FILE *fp, CBase_SGT *pen) { WriteBeamResults(r, fp, pen); });
}

// ------------------------------------------------------------ column section

CBOXZJMJS::CBOXZJMJS(QWidget *parent)
    : CMemberDlg(parent, G_ZhuPj, DataFiles{"柱截面数据文件(*.ZHU)|*.ZHU||", "ZHU", "*.ZHU"},
                 ID_CALC_COLUMN_SECTION_CMD, 2) {
    setWindowTitle(QStringLiteral("柱截面计算"));
    QVBoxLayout *left = nullptr, *right = nullptr;
    QGridLayout *form = AddColumns(&left, &right);
    int row = 0;
    auto edit = [&](int id, const char *label) { return AddRowEdit(form, row, id, label); };
    m_ddx.BindText(edit(IDC_DESC, "说明"), &m_strDescription);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    Reg(m_scroll, IDC_TYPESCROLL);
    // one step per section type: rectangle, I-section, circle
    m_scroll->setRange(0, 2);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    m_picture = new CSectionPicture(this);
    Reg(m_picture, IDC_PICTURE);
    form->addWidget(m_scroll, row, 0, Qt::AlignRight);
    form->addWidget(m_picture, row++, 1);
    m_ddx.BindInt(edit(IDC_B, "b(mm)"), &m_nB, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_H, "h(mm)"), &m_nH, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_D, "D(mm)"), &m_nD, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_CBF, "bf(mm)"), &m_nBf, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_CHF, "hf(mm)"), &m_nHf, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_CBF1, "bf'(mm)"), &m_nBf1, true, 0, kMaxSectionMm);
    m_ddx.BindInt(edit(IDC_CHF1, "hf'(mm)"), &m_nHf1, true, 0, kMaxSectionMm);
    m_ddx.BindFloat(edit(IDC_L0, "柱计算长度(m):"), &m_fL0, true, 0.0f, 1000.0f);
    // No limits are passed for Mx, My, Vx and Vy, whereas N is held between 0 and 1e6 and so
    // cannot be entered as tension.
    m_ddx.BindFloat(edit(IDC_MX, "弯矩Mx(kN.m):"), &m_fMx);
    m_ddx.BindFloat(edit(IDC_MY, "弯矩My(kN.m):"), &m_fMy);
    m_ddx.BindFloat(edit(IDC_N, "轴向压力N(kN):"), &m_fN, true, 0.0f, 1e6f);
    m_ddx.BindFloat(edit(IDC_VX, "剪力  Vx(kN):"), &m_fVx);
    m_ddx.BindFloat(edit(IDC_VY, "剪力  Vy(kN):"), &m_fVy);
    form = AddInputColumn(left);
    row = 0;
    QCheckBox *pdelta = AddRowCheck(form, row, IDC_PDELTA, "p --δ效应");
    m_ddx.BindCheck(pdelta, &m_nPDelta);
    m_ddx.BindFloat(edit(IDC_MX1, "弯矩Mx1(kN.m):"), &m_fMx1);
    m_ddx.BindFloat(edit(IDC_MX2, "弯矩Mx2(kN.m):"), &m_fMx2);
    m_ddx.BindFloat(edit(IDC_MY1, "弯矩My1(kN.m):"), &m_fMy1);
    m_ddx.BindFloat(edit(IDC_MY2, "弯矩My2(kN.m):"), &m_fMy2);
    m_ddx.BindInt(edit(IDC_AS, "配筋计算as(mm):"), &m_nAs, true, 0, kMaxCoverMm);
    AddModeRadios(form, row, "对称", "非对称", &m_nMode);
    AddGradeRows(form, row, {"100", "150", "200"}, IDC_CREPORT);
    m_seismic = AddRowCombo(form, row, IDC_SEISMIC, "抗震等级:");
    m_seismic->addItems({"0", "1", "2", "3", "4"});
    m_ddx.BindCombo(m_seismic, &m_nSeismic);
    AddSteamListAndButtons(form, row, right, IDC_CREPORTBTN);
    // Uses clicked, which Qt sends for a user's click but not for setChecked, so refilling the
    // controls in OnPDelta does not call it again.
    connect(pdelta, &QCheckBox::clicked, this, [this] { OnPDelta(); });
    // every action (arrows, groove, dragging) steps to the position it reaches
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction || !m_pRecord)
            return;
        // The slider position is already the new one, the record's type still the old. From type
        // 1, an arrow gives 1 + 1 − 1 = 1, and dragging to the end gives 2 + 1 − 1 = 2, straight
        // to the circle.
        const int step = m_scroll->sliderPosition() + 1 - m_pRecord->m_nType;
        if (step != 0)
            OnTypeScroll(step);
        else
            UpdateSectionType();
    });
}

void CBOXZJMJS::OnInitDialog() {
    CMemberDlg::OnInitDialog();
    // The tip belongs to the 2010 code; otherwise it is emptied.
    Ctl(IDC_PDELTA)->setToolTip(G_guifan == 2010 ? QString::fromUtf8(kPDeltaTip) : QString());
}

void CBOXZJMJS::OwnToControls() {
    // The four end moments matter only with the second-order effect, so they open with its check
    // box. This relies on m_nPDelta having been taken from the record already.
    for (int id : {IDC_MX1, IDC_MX2, IDC_MY1, IDC_MY2})
        Ctl(id)->setEnabled(m_nPDelta != 0);
}

void CBOXZJMJS::SyncFields(KvFieldSync s) {
    ZHU_PJ_STRUCT &r = *m_pRecord;
    // The section type is not among the pairs: it stays in the record, where OnTypeScroll changes
    // it and UpdateSectionType reads it.
    SyncSection(r, s);
    s(m_nD, r.m_nD);
    s(m_fL0, r.m_fL0);
    s(m_fMx, r.m_fMx);
    s(m_fMy, r.m_fMy);
    s(m_fVx, r.m_fVx);
    s(m_fVy, r.m_fVy);
    s(m_fN, r.m_fN);
    s(m_nSeismic, r.m_nSeismic);
    s(m_nPDelta, r.m_nPDelta);
    s(m_fMx1, r.m_fMx1);
    s(m_fMx2, r.m_fMx2);
    s(m_fMy1, r.m_fMy1);
    s(m_fMy2, r.m_fMy2);
}

void CBOXZJMJS::UpdateSectionType() {
    const int type = m_pRecord ? m_pRecord->m_nType : 1;
    const bool rect = type == 1, ish = type == 2, circle = type == 3;
    for (int id : {IDC_B, IDC_H})
        Ctl(id)->setEnabled(rect || ish);
    for (int id : {IDC_CBF, IDC_CHF, IDC_CBF1, IDC_CHF1})
        Ctl(id)->setEnabled(ish);
    Ctl(IDC_D)->setEnabled(circle);
    // An I-section takes no My and Vy, so those two are closed for it.
    for (int id : {IDC_MY, IDC_VY})
        Ctl(id)->setEnabled(!ish);
    // a circle has its bars round the perimeter: the mode stays as read, unused
    for (int id : {IDC_MODE1, IDC_MODE2})
        Ctl(id)->setEnabled(!circle);
    // Signals are blocked so that placing the bar does not report a new action. setValue moves the
    // slider position too, and Qt adopts that position when an action's handler returns, which is
    // how a refused step springs back.
    m_scroll->blockSignals(true);
    m_scroll->setValue(std::clamp(type - 1, 0, 2));
    m_scroll->blockSignals(false);
    m_picture->SetShape(ish ? SectionSketch::kI
                            : (circle ? SectionSketch::kCircle : SectionSketch::kRect));
}

void CBOXZJMJS::OnTypeScroll(int step) {
    // Typed values must reach the record before the type changes, because RecordToControls
    // rewrites the fields from it. On a refusal the type stays, the bar returns to it and the text
    // of b is selected.
    if (!ControlsToRecord()) {
        Ctl(IDC_COMPUTE)->setFocus();
        UpdateSectionType();
        auto *b = static_cast<QLineEdit *>(Ctl(IDC_B));
        b->selectAll();
        return;
    }
    // Limits the result to the three types: from type 2 a step of 2 would give 4 and ends at 3.
    m_pRecord->m_nType = std::clamp(m_pRecord->m_nType + step, 1, 3);
    RecordToControls();
    UpdateSectionType();
}

void CBOXZJMJS::OnPDelta() {
    // Sends the new check state through the record and back; the way back runs OwnToControls,
    // which opens or closes the four end moments.
    ControlsToRecord();
    RecordToControls();
}

int CBOXZJMJS::OnCompute() {
    // The design starts only from a record that has just been filled from the controls; if they do
    // not read, nothing is run or saved.
    if (!ReadForRun())
        return 0;
    ZHU_PJ_STRUCT &r = *m_pRecord;
    return RunDesign([&r] { return CalcColumnSection(r); },
                     [&r](FILE *fp, CBase_SGT *pen) { WriteColumnResults(r, fp, pen); });
}

void CBOXZJMJS::OnOK() {
    // Both ways of closing share one path, so saving and asking behave the same for either.
    OnCancel();
}
