/*
 * Lets the user edit one cross-beam record, preview its grid, run the calculation and open the
 * drawings or report. Data goes from the record to the exchange members and on to the controls in
 * RecordToControls, and back the same way in ControlsToRecord. The preview and the calculation
 * read the record rather than the controls, so the controls must be read first. The command
 * handler at the end sets m_pBox before the dialog runs, and most of the methods here either test
 * it or pass it on.
 */
#include "beams/ui/dlg_jzl.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "beams/jzl_calc.h"
#include "corekit.h"
#include "corekit_qt/dtview.h"
#include "matcodes.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kSpansX = 1371, kSpansY = 1002, kMainXb = 1146, kMainXh = 1015, kMainYb = 1149,
              kMainYh = 1373;
constexpr int kSX = 1130, kSY = 1134, kSecXb = 1152, kSecXh = 1022, kSecYb = 1157, kSecYh = 1025;
// These id arrays and the record's edge arrays share one index for the side, in the order of
// kSides: 0 below, 1 right, 2 above, 3 left. Changing the order in one place would swap sides in
// stored data.
constexpr int kEdge[4] = {1006, 1053, 1081, 1083}, kSupport[4] = {1087, 1089, 1093, 1096};
constexpr int kEdgeB[4] = {1363, 1364, 1365, 1366}, kEdgeH[4] = {1367, 1368, 1369, 1370};
constexpr int kQ1 = 1155, kGamma = 918, kAs = 1223, kSpacing = CBeamDlgBase::kSpacingId;
constexpr int kCon = CBeamDlgBase::kConcreteId, kRein = CBeamDlgBase::kMainBarId;
constexpr int kStirrup = CBeamDlgBase::kStirrupId, kMode = 1160, kRedistMain = 1202,
              kRedistSec = 1205, kSteam = 1352;
constexpr int kFactor = 1372, kName = 3087;
const char *kSides[4] = {"下边", "右边", "上边", "左边"};
const char *kFilter = "井字梁数据(*.JZL)|*.JZL||";

// Support pictures: none, vertical support, fixed.
QPixmap SupportPicture(int type) {
    QPixmap pm(48, 24);
    // A new QPixmap has undefined pixels, so it is filled before anything is painted on it.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(2, 6, 46, 6);
    // The type is the combo's item index and also the value stored in the record; 0 leaves just
    // the beam line.
    if (type == 1) {
        QPolygon t;
        t << QPoint(24, 6) << QPoint(16, 20) << QPoint(32, 20);
        p.drawPolygon(t);
    } else if (type == 2) {
        p.drawRect(14, 8, 20, 14);
        p.drawLine(14, 22, 34, 8);
    }
    return pm;
}
} // namespace

// Makes the controls first, then connects and binds them, because Edit, Combo and Check look up by
// id what AddEdit, AddCombo and AddCheck have made.
CJZL_JXDlg::CJZL_JXDlg(QWidget *parent) : CBeamDlgBase(parent) {
    setWindowTitle(QStringLiteral("井字梁计算"));
    auto *grid = new QGridLayout(this);

    // The two directions: span list, main section, secondary beams.
    const struct {
        const char *title;
        int spans, b, h, count, sb, sh;
    } dirs[2] = {{"水平方向", kSpansX, kMainXb, kMainXh, kSX, kSecXb, kSecXh},
                 {"垂直方向", kSpansY, kMainYb, kMainYh, kSY, kSecYb, kSecYh}};
    for (int d = 0; d < 2; ++d) {
        auto *box = new QGroupBox(QString::fromUtf8(dirs[d].title), this);
        auto *g = new QGridLayout(box);
        g->addWidget(new QLabel(QStringLiteral("主梁各跨长(m)"), box), 0, 0);
        QLineEdit *spans = AddEdit(dirs[d].spans);
        // The edit limits characters while the record's limit is in GBK bytes, where a Chinese
        // character takes two. ControlsToRecord therefore cuts the text once more.
        spans->setMaxLength(kJzlSpanTextBytes);
        g->addWidget(spans, 0, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("主梁宽高(mm)"), box), 1, 0);
        g->addWidget(AddEdit(dirs[d].b), 1, 1);
        g->addWidget(AddEdit(dirs[d].h), 1, 2);
        g->addWidget(new QLabel(QStringLiteral("一根主梁上次梁数"), box), 2, 0);
        QComboBox *count = AddCombo(dirs[d].count);
        // The loop includes its upper end, so the item index equals the number of secondary beams
        // and can be stored without conversion.
        for (int k = 0; k <= kJzlMaxSecondary; ++k)
            count->addItem(QString::number(k));
        g->addWidget(count, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("次梁宽高(mm)"), box), 3, 0);
        g->addWidget(AddEdit(dirs[d].sb), 3, 1);
        g->addWidget(AddEdit(dirs[d].sh), 3, 2);
        grid->addWidget(box, d, 0);
    }

    // Edge beams and supports.
    auto *edges = new QGroupBox(QStringLiteral("边梁与柱对梁支承"), this);
    auto *e = new QGridLayout(edges);
    e->addWidget(new QLabel(QStringLiteral("柱对梁支承"), edges), 0, 2);
    e->addWidget(new QLabel(QStringLiteral("梁宽(mm)"), edges), 0, 3);
    e->addWidget(new QLabel(QStringLiteral("梁高(mm)"), edges), 0, 4);
    // Row 0 holds the headings, so side s stands in row s + 1.
    for (int s = 0; s < 4; ++s) {
        e->addWidget(new QLabel(QString::fromUtf8(kSides[s]), edges), s + 1, 0);
        e->addWidget(AddCheck(kEdge[s], "有边梁"), s + 1, 1);
        QComboBox *c = AddCombo(kSupport[s]);
        c->setIconSize(QSize(48, 24));
        const char *names[3] = {"无", "竖向支承", "固定"};
        // The order of these names fixes the meaning of the stored index: 0 none, 1 vertical
        // support, 2 fixed.
        for (int t = 0; t < 3; ++t)
            c->addItem(QIcon(SupportPicture(t)), QString::fromUtf8(names[t]));
        e->addWidget(c, s + 1, 2);
        e->addWidget(AddEdit(kEdgeB[s]), s + 1, 3);
        e->addWidget(AddEdit(kEdgeH[s]), s + 1, 4);
    }
    grid->addWidget(edges, 2, 0);

    // Loads and materials.
    auto *mat = new QGroupBox(QStringLiteral("荷载与材料"), this);
    auto *m = new QGridLayout(mat);
    int row = 0;
    // The row number goes up only with the second widget, which keeps a label and its control side
    // by side.
    auto add = [&](const char *label, QWidget *w) {
        m->addWidget(new QLabel(QString::fromUtf8(label), mat), row, 0);
        m->addWidget(w, row++, 1);
    };
    add("荷载设计值(kN/m2)", AddEdit(kQ1));
    add("梁容重(kN/m3):", AddEdit(kGamma));
    // The item order is the record's mode, 0 to 2; a new mode belongs at the end so that saved
    // records keep their meaning.
    QComboBox *mode = AddCombo(kMode);
    for (const char *t : {"双向", "周边", "集中"})
        mode->addItem(QString::fromUtf8(t));
    add("荷载分配模式", mode);
    add("砼强度等级", AddCombo(kCon));
    add("纵筋级别", AddCombo(kRein));
    add("箍筋级别", AddCombo(kStirrup));
    add("配筋计算as(mm):", AddEdit(kAs));
    add("箍筋间距(mm):", AddSpacingCombo());
    add("主梁支座弯矩调幅幅度(%)", AddEdit(kRedistMain));
    add("次梁支座弯矩调幅幅度(%)", AddEdit(kRedistSec));
    m->addWidget(AddCheck(kSteam, "蒸气养护或掺早强剂"), row++, 0, 1, 2);
    // The object name is what OnInitDialog finds this label by when it hides it together with its
    // edit.
    auto *factorLabel = new QLabel(QStringLiteral("砼强度修正系数:"), mat);
    factorLabel->setObjectName(QStringLiteral("ctl3079"));
    m->addWidget(factorLabel, row, 0);
    m->addWidget(AddEdit(kFactor), row++, 1);
    add("说明", AddEdit(kName));
    grid->addWidget(mat, 0, 1, 2, 1);

    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("ctl914"));
    holder->setMinimumSize(360, 260);
    grid->addWidget(holder, 2, 1);

    auto *buttons = new QHBoxLayout;
    AddButton(buttons, 3086, "读数据", [this] { OnLoadFile(); });
    AddButton(buttons, 1377, "存数据", [this] { OnSaveFile(); });
    AddButton(buttons, 1170, "计算", [this] { OnCompute(); });
    AddButton(buttons, 3089, "查简图", [this] { OnShowDrawing(); });
    AddButton(buttons, 3091, "查报表", [this] { OnShowReport(); });
    AddButton(buttons, 2, "返回", [this] { OnCancel(); });
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Changes that redraw the preview.
    for (int id : kEdge)
        connect(Check(id), &QCheckBox::clicked, this, [this] { ControlsToRecord(); });
    // activated comes from a choice by the user and not from setting the index in code, so filling
    // the dialog does not write back to the record. The same holds for clicked on the check boxes
    // above.
    for (int id : {kSX, kSY, kSupport[0], kSupport[1], kSupport[2], kSupport[3]})
        connect(Combo(id), QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { ControlsToRecord(); });
    connect(Edit(kSpansX), &QLineEdit::editingFinished, this, [this] { ControlsToRecord(); });
    ConnectGradeCombos();

    // UpdateData(false) shows the bound members and UpdateData(true) reads them back; where it
    // gives false, ControlsToRecord reports 2. A new field needs a binding here as well as a line
    // in both copy methods.
    m_ddx.BindText(Edit(kName), &m_strName);
    m_ddx.BindText(Edit(kSpansX), &m_strSpansX);
    m_ddx.BindText(Edit(kSpansY), &m_strSpansY);
    m_ddx.BindInt(Edit(kMainXb), &m_mainXb, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kMainXh), &m_mainXh, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kMainYb), &m_mainYb, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kMainYh), &m_mainYh, true, 0, kJzlMaxSizeMm);
    m_ddx.BindCombo(Combo(kSX), &m_sX);
    m_ddx.BindCombo(Combo(kSY), &m_sY);
    m_ddx.BindInt(Edit(kSecXb), &m_secXb, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kSecXh), &m_secXh, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kSecYb), &m_secYb, true, 0, kJzlMaxSizeMm);
    m_ddx.BindInt(Edit(kSecYh), &m_secYh, true, 0, kJzlMaxSizeMm);
    for (int s = 0; s < 4; ++s) {
        m_ddx.BindCheck(Check(kEdge[s]), &m_edge[s]);
        m_ddx.BindCombo(Combo(kSupport[s]), &m_support[s]);
        m_ddx.BindInt(Edit(kEdgeB[s]), &m_edgeB[s], true, 0, kJzlMaxSizeMm);
        m_ddx.BindInt(Edit(kEdgeH[s]), &m_edgeH[s], true, 0, kJzlMaxSizeMm);
    }
    // The record's own limits: what the dialog takes, the saved item loads.
    m_ddx.BindFloat(Edit(kQ1), &m_q1, true, -kJzlMaxLoad, kJzlMaxLoad);
    m_ddx.BindFloat(Edit(kGamma), &m_gamma, true, 0, kJzlMaxUnitWeight);
    m_ddx.BindInt(Edit(kAs), &m_as, true, 0, kJzlMaxSizeMm);
    // Binding the line edit takes typed spacings as well as listed ones. QComboBox::lineEdit() is
    // null on a combo that is not editable, so AddSpacingCombo must make an editable one.
    m_ddx.BindInt(Combo(kSpacing)->lineEdit(), &m_spacing, true, kJzlMinSpacing, kJzlMaxSpacing);
    m_ddx.BindCombo(Combo(kMode), &m_mode);
    m_ddx.BindFloat(Edit(kRedistMain), &m_redistMain, true, 0, kJzlMaxRedistribution);
    m_ddx.BindFloat(Edit(kRedistSec), &m_redistSec, true, 0, kJzlMaxRedistribution);
    m_ddx.BindCheck(Check(kSteam), &m_steam);
    // The factor stays bound although OnInitDialog hides its edit: the record's value passes
    // through the control and back.
    m_ddx.BindFloat(Edit(kFactor), &m_factor);
}

CJZL_JXDlg::~CJZL_JXDlg() = default;

// Takes Return and the keypad's Enter before the base class sees them; other keys go on to it.
void CJZL_JXDlg::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OnOK(); // Enter ends the dialog like OK
        return;
    }
    CKvDialog::keyPressEvent(e);
}

// The preview and grades are set up first, because the filter needs m_previewWnd and
// RecordToControls shows the grades.
void CJZL_JXDlg::OnInitDialog() {
    InitPreviewAndGrades();
    if (m_previewWnd)
        m_previewWnd->installEventFilter(this); // a click reads the controls
    RecordToControls();
    OpenForLoss(m_pBox);
    Edit(kFactor)->hide();
    if (auto *l = findChild<QLabel *>(QStringLiteral("ctl3079")))
        l->hide();
    RefreshPreview();
    SetCodeTips(Edit(kRedistMain), "不应超过0.35，且不宜小于0.10");
    // Copies the finished tip, so it has to follow SetCodeTips.
    Edit(kRedistSec)->setToolTip(Edit(kRedistMain)->toolTip());
}

// Copies the record into the exchange members and shows them, leaving the record itself unchanged.
// Values that select a combo item are clamped first, so a secondary beam count of -1 is shown as
// 0.
void CJZL_JXDlg::RecordToControls() {
    if (!m_pBox)
        return;
    const JZL_BOX_STRUCT_KV &r = *m_pBox;
    // Works on a copy and turns a closing newline into a blank, so "6 6\n" becomes "6 6 " in the
    // one-line edit. The empty test comes first because back() on an empty string is undefined.
    auto list = [](std::string s) {
        if (!s.empty() && s.back() == '\n')
            s.back() = ' ';
        return s;
    };
    m_strName = r.m_strName;
    m_strSpansX = list(r.spansX), m_strSpansY = list(r.spansY);
    // Main beam sizes are shown as whole millimetres: 250.7 appears as 250, and the next read of
    // the controls stores 250.
    m_mainXb = int(r.mainXb), m_mainXh = int(r.mainXh), m_mainYb = int(r.mainYb),
    m_mainYh = int(r.mainYh);
    m_sX = std::clamp(r.sX, 0, kJzlMaxSecondary), m_sY = std::clamp(r.sY, 0, kJzlMaxSecondary);
    m_secXb = r.secXb, m_secXh = r.secXh, m_secYb = r.secYb, m_secYh = r.secYh;
    for (int s = 0; s < 4; ++s) {
        m_edge[s] = r.edgeBeam[s] != 0;
        m_support[s] = std::clamp(r.support[s], 0, 2);
        m_edgeB[s] = int(r.edgeB[s]), m_edgeH[s] = int(r.edgeH[s]);
    }
    m_q1 = r.q1, m_gamma = r.gamma, m_as = r.as, m_spacing = r.stirrupSpacing;
    m_mode = std::clamp(r.mode, 0, 2);
    m_redistMain = r.redistMain, m_redistSec = r.redistSecondary, m_steam = r.steamCured != 0;
    m_factor = r.concreteFactor;
    // Must follow the assignments above, or the controls would show the former values. The grade
    // combos are not bound to m_ddx and are filled separately.
    m_ddx.UpdateData(false);
    ShowGrades(r.concreteGrade, r.mainBarGrade, r.stirrupGrade);
}

// Returns 2 when the exchange refuses a value, before anything is copied, so the record stays as
// it was. Returns 1 after a full copy, and also when the dialog is not yet set up or has no
// record.
int CJZL_JXDlg::ControlsToRecord() {
    if (!m_bInited || !m_pBox)
        return 1;
    if (!m_ddx.UpdateData(true))
        return 2;
    JZL_BOX_STRUCT_KV &r = *m_pBox;
    r.m_strName = m_strName;
    r.spansX = KvCutGbkBytes(m_strSpansX, kJzlSpanTextBytes);
    r.spansY = KvCutGbkBytes(m_strSpansY, kJzlSpanTextBytes);
    r.mainXb = float(m_mainXb), r.mainXh = float(m_mainXh), r.mainYb = float(m_mainYb),
    r.mainYh = float(m_mainYh);
    // An index of -1 means that nothing is selected; the record then keeps its value. The supports
    // and the mode below follow the same rule.
    if (m_sX >= 0)
        r.sX = m_sX;
    if (m_sY >= 0)
        r.sY = m_sY;
    r.secXb = m_secXb, r.secXh = m_secXh, r.secYb = m_secYb, r.secYh = m_secYh;
    for (int s = 0; s < 4; ++s) {
        r.edgeBeam[s] = m_edge[s];
        if (m_support[s] >= 0)
            r.support[s] = m_support[s];
        r.edgeB[s] = float(m_edgeB[s]), r.edgeH[s] = float(m_edgeH[s]);
    }
    r.q1 = m_q1, r.gamma = m_gamma, r.as = m_as, r.stirrupSpacing = m_spacing;
    if (m_mode >= 0)
        r.mode = m_mode;
    r.redistMain = m_redistMain, r.redistSecondary = m_redistSec, r.steamCured = m_steam;
    r.concreteFactor = m_factor;
    ReadGrades(&r.concreteGrade, &r.mainBarGrade, &r.stirrupGrade);
    // Comes last because the preview is drawn from the record just written.
    RefreshPreview();
    return 1;
}

// Section sizes and loads have no signal connected in the constructor, so a press on the preview
// brings them into the record and the picture. The event is still passed on to the base class.
bool CJZL_JXDlg::eventFilter(QObject *watched, QEvent *e) {
    if (watched == m_previewWnd && e->type() == QEvent::MouseButtonPress)
        ControlsToRecord();
    return CKvDialog::eventFilter(watched, e);
}

void CJZL_JXDlg::RefreshPreview() {
    if (m_pBox) // a bad span list leaves the preview empty
        ShowPreview([this](CBase_SGT *model) { PreviewCrossBeams(m_pBox, model); });
}

// A refused value stops here, before the run. A calculation that returns 0 counts as failed; when
// RunBeamItem reports failure the dialog stays open, otherwise OnOK ends it after the save
// question.
void CJZL_JXDlg::OnCompute() {
    if (ControlsToRecord() == 2)
        return;
    if (RunBeamItem(m_pBox, [this](KvRunFiles &run) { return CalcCrossBeams(m_pBox, &run) != 0; }))
        OnOK();
}

void CJZL_JXDlg::OnLoadFile() {
    if (LoadDataFile(m_pBox, kFilter, "JZL", OFN_OVERWRITEPROMPT))
        RefreshPreview();
}

void CJZL_JXDlg::OnSaveFile() {
    // A refused value: the values read so far are saved.
    SaveDataFile(m_pBox, kFilter, "JZL", OFN_OVERWRITEPROMPT, false);
}

void CJZL_JXDlg::OnShowDrawing() {
    // accept() ends the dialog without destroying it, so m_pBox can still be used on the next
    // line.
    accept();            // without the save question
    ShowResults(m_pBox); // the selector of the three drawings
}

void CJZL_JXDlg::OnShowReport() {
    ShowItemReport(m_pBox);
}

void CJZL_JXDlg::OnOK() {
    if (m_pLoss->Closed())
        ControlsToRecord(); // the values as they are now, to find where they lie
    // Evaluated from the left: if LeaveClosed has ended the dialog, no save question follows.
    // Without a record there is nothing to ask, and a false answer from AskSaveChanges keeps the
    // dialog open.
    if (!m_pLoss->LeaveClosed(QDialog::Rejected) && (!m_pBox || AskSaveChanges(m_pBox)))
        done(QDialog::Accepted);
}

// Reads the controls first, so the save question covers what was typed last; a refused value does
// not hold up leaving. Since reject() leads here, the end must be done(), as calling reject()
// would recurse without end.
void CJZL_JXDlg::OnCancel() {
    ControlsToRecord();
    if (!m_pLoss->LeaveClosed(QDialog::Rejected) && (!m_pBox || AskSaveChanges(m_pBox)))
        done(QDialog::Rejected);
}

// The member pointer tells the shared template where to put the record before the dialog runs. The
// command number must match the one in RegisterBeamCommands.
void OnCalcCrossBeams(CMainFrame &frame) {
    KvRunRecordDialog<CJZL_JXDlg>(frame, 33119, G_JzlBox, &CJZL_JXDlg::m_pBox);
}
