// The five look-up dialogs (door-frame wall, anti-collapse cover, unit partition
// wall, exposed wall, daylight window) and the reflection-factor dialog.
#include "loads/ui/loads_ui.h"

#include "app/dlghelpers.h"
#include "app/kvids.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "loads/ui/dxssheet.h"
#include "loads/ui/pictures.h"
#include "winapi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kvloads;
using namespace kvloads_ui;

namespace {

// The control id becomes the object name, which is how Ctl(id) finds the widget later. An id must
// therefore be used once per dialog, or the lookup may return the wrong control.
QCheckBox *MakeCheck(QWidget *parent, int id, const QString &text) {
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::number(id));
    return c;
}

QRadioButton *MakeRadio(QWidget *parent, int id, const QString &text) {
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::number(id));
    return r;
}

QLabel *MakeLabel(QWidget *parent, int id, const QString &text) {
    auto *l = new QLabel(text, parent);
    // Id 0 leaves the label unnamed, so Ctl cannot reach it. A label that has to be shown or
    // hidden with its field needs an id of its own.
    if (id)
        l->setObjectName(QString::number(id));
    return l;
}

// A class radio pair 1295 "甲类" / 1116 "乙类" in a group box "工程类别".
QGroupBox *MakeClassGroup(QWidget *parent, QRadioButton **jia, QRadioButton **yi) {
    // Both radios get the group box as parent, and Qt makes radios with the same parent exclude
    // each other. The pair goes back through jia and yi because the caller still has to bind and
    // connect them.
    auto *g = new QGroupBox(QStringLiteral("工程类别"), parent);
    auto *l = new QHBoxLayout(g);
    *jia = MakeRadio(g, 1295, QStringLiteral("甲类"));
    *yi = MakeRadio(g, 1116, QStringLiteral("乙类"));
    l->addWidget(*jia);
    l->addWidget(*yi);
    return g;
}

} // namespace

// ------------------------------------------------------------ states

CjqInput &CjqState() {
    // The state is created on the first call and lives until the program ends. The dialogs bind
    // their controls straight to it by reference, so a change stays even when the dialog is closed
    // with its return button; there is no copy to roll back.
    static CjqInput s;
    return s;
}
int &DygqPairState() {
    // Starts at 0, the first entry of the pair list (核6B级 -- 核6B级). The value is an index into
    // that list, not a grade.
    static int s = 0;
    return s;
}
int &DygqUpperState() {
    static int s = 0;
    return s;
}
int &FdtGradeState() {
    static int s = 0;
    return s;
}
EntranceInput &LkqState() {
    static EntranceInput s;
    return s;
}
MkqInput &MkqState() {
    static MkqInput s;
    return s;
}

// ------------------------------------------------------------ help picture

void ShowLoadsHelpPicture(QWidget *parent, const char *bitmap, const char *title) {
    // The initializer of a function-local static runs once, so the two pictures are registered on
    // the first call and later calls skip it. It has to come before the help window is built
    // below. Each callback owns a copy of its name.
    static const bool registered = [] {
        for (const char *name : {"IDB_BITMAP_PC1", "IDB_BITMAP_PC1_C"})
            RegisterHelpPicture(name, [n = QString::fromUtf8(name)] { return LoadsPicture(n); });
        return true;
    }();
    (void)registered;
    CDlgHelp dlg(parent, bitmap);
    dlg.SetTitle(title);
    dlg.DoModal();
}

// ------------------------------------------------------------ CDlgCalK

CDlgCalK::CDlgCalK(QWidget *parent) : CKvDialog(parent) {
    // Unlike the look-up dialogs, this one binds to its own members. Each new instance starts from
    // the defaults in the class, for example a cover of 0.3 and L0 of 1.0, and takes just the
    // grade from its opener.
    setWindowTitle(QStringLiteral("计算核爆顶板综合反射系数K"));
    auto *form = new QFormLayout;
    auto *grade = MakeCombo(this, 1046, NuclearGradeNames());
    auto *kind = MakeCombo(
        this, 1085,
        {QStringLiteral("平顶结构"), QStringLiteral("多层结构"), QStringLiteral("非平顶结构")});
    auto *cover = MakeNumberEdit(this, 1029);
    auto *span = MakeNumberEdit(this, 1013);
    auto *sat = MakeCheck(this, 3204, QStringLiteral("饱和土"));
    auto *air = MakeNumberEdit(this, 1082);
    auto *airLabel = MakeLabel(this, 1271, QStringLiteral("含气量(%)"));
    m_edK = new QLineEdit(this);
    m_edK->setObjectName(QStringLiteral("1004"));
    // K cannot be typed here. The text is written by ComputeK and CheckFieldEmpty, and accept
    // parses it back as the dialog's result.
    m_edK->setReadOnly(true);
    form->addRow(QStringLiteral("抗力级别"), grade);
    form->addRow(QStringLiteral("结构形式"), kind);
    form->addRow(QStringLiteral("覆土厚(m)"), cover);
    form->addRow(QStringLiteral("短跨净跨L0(m)"), span);
    form->addRow(sat);
    form->addRow(airLabel, air);
    form->addRow(QStringLiteral("顶板综合反射系数K"), m_edK);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCalK::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);

    m_ddx.BindCombo(grade, &m_nGrade);
    m_ddx.BindCombo(kind, &m_nForm);
    m_ddx.BindFloat(cover, &m_fCover);
    m_ddx.BindFloat(span, &m_fL0);
    m_ddx.BindCheck(sat, &m_bSaturated);
    m_ddx.BindFloat(air, &m_fAirContent);

    // Writing the members to the controls also changes the combo index and fires this signal.
    // Without the Updating test, ComputeK would read the controls in the middle of that transfer
    // and overwrite members that have not been written out yet.
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            ComputeK();
    });
    connect(kind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            ComputeK();
    });
    // No Updating test is needed: Qt emits clicked for a user's action, not when code sets the
    // check state.
    connect(sat, &QCheckBox::clicked, this, [this] { OnSaturatedClicked(); });
    // An emptied box does not start a calculation; CheckFieldEmpty then shows 0 as K instead.
    for (int id : {1013, 1029, 1082})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::textChanged, this, [this, id] {
            if (!m_ddx.Updating() && CheckFieldEmpty(id))
                ComputeK();
        });
}

// Searches all descendants, so controls inside group boxes are found too. The result is null for
// an unknown id, and callers use it without a test, so pass just ids given to a control in the
// constructor.
QWidget *CDlgCalK::Ctl(int id) const {
    return findChild<QWidget *>(QString::number(id));
}

void CDlgCalK::OnInitDialog() {
    // The opener sets m_nGrade after construction, so the members can go to the controls no
    // earlier than here. This must precede ComputeK, which starts by reading the controls and
    // would otherwise replace the opener's grade with the combo's initial one.
    m_ddx.UpdateData(false);
    const bool sat = m_bSaturated != 0;
    Ctl(1271)->setVisible(sat);
    Ctl(1082)->setVisible(sat);
    ComputeK();
}

// Reads the inputs, calculates K with the dialog's own record m_data and shows it with three
// decimals. The range result of the read is not tested here; accept tests it before closing.
void CDlgCalK::ComputeK() {
    m_ddx.UpdateData(true);
    m_fK = RoofReflectionFactorK(m_data, m_fCover, m_fL0, m_nGrade, m_nForm, m_bSaturated,
                                 m_fAirContent);
    m_edK->setText(QString::fromStdString(KvFormat("%.3f", double(m_fK))));
}

// Returns 1 when the field has text and a calculation may follow, and 0 when it was empty. In the
// second case K is set to "0" so that no result of earlier inputs stays on display.
int CDlgCalK::CheckFieldEmpty(int id) {
    if (!m_ddx.ZeroIfEmpty(qobject_cast<QLineEdit *>(Ctl(id))))
        return 1;
    m_edK->setText(QStringLiteral("0"));
    return 0;
}

// The air content and its label apply to saturated soil, so they follow the check box. The members
// are written back last, after ComputeK has used the values just read.
void CDlgCalK::OnSaturatedClicked() {
    m_ddx.UpdateData(true);
    const bool sat = m_bSaturated != 0;
    Ctl(1271)->setVisible(sat);
    Ctl(1082)->setVisible(sat);
    ComputeK();
    m_ddx.UpdateData(false);
}

void CDlgCalK::accept() {
    // A failed read keeps the dialog open, with the inputs still there to correct.
    if (!m_ddx.UpdateData(true))
        return;
    // The result is taken from the text, so the caller gets the value as displayed: a calculated
    // 1.23456 is shown as 1.235 and returned as 1.235. Text that does not parse gives 0.
    float k = 0;
    if (!ParseFloatText(m_edK->text(), &k))
        k = 0;
    m_fK = k;
    CKvDialog::accept();
}

// ------------------------------------------------------------ CLoadLookupDlg

CLoadLookupDlg::CLoadLookupDlg(QWidget *parent) : CKvDialog(parent) {
    // Just the picture label and result pane are made here, since every look-up dialog has them.
    // The derived constructor builds the inputs, places everything with LayOut, binds the controls
    // and writes the state to them.
    m_btnPicture = new QLabel(this);
    m_edResult = MakeResultPane(this);
}

QWidget *CLoadLookupDlg::Ctl(int id) const {
    return findChild<QWidget *>(QString::number(id));
}

void CLoadLookupDlg::OnInitDialog() {
    // The overrides of UpdateControls and WriteResultText read the controls first. The derived
    // constructor must therefore have written the state to them already, or their initial values
    // would overwrite the inputs kept from the last run. Visibility is settled first, then the
    // first result is shown without a click.
    UpdateControls();
    Compute();
}

void CLoadLookupDlg::SetPicture(const char *name) {
    m_strPicture = QString::fromUtf8(name);
    const QPixmap pm = LoadsPicture(m_strPicture);
    m_btnPicture->setPixmap(pm);
    // The label takes the exact size of the picture, so a switch to a picture of another size
    // changes the space it needs in the layout.
    m_btnPicture->setFixedSize(pm.size());
}

void CLoadLookupDlg::WriteResult(const std::string &text) {
    // The outcome is kept because writing and showing are separate steps: ShowResultText passes it
    // on when the pane is filled.
    m_bWriteOk = WriteResultFile(text);
}

void CLoadLookupDlg::Compute() {
    // The order matters: the derived class reads the controls and writes the result file, and the
    // pane is then filled according to whether that write succeeded.
    WriteResultText();
    ShowResultText();
}

void CLoadLookupDlg::ShowResultText() {
    // The namespace is required. Inside this class the plain name finds the member function
    // itself, which takes no arguments.
    kvloads_ui::ShowResultText(m_edResult, m_bWriteOk);
}

// Returns 1 when the field has text, so the caller may compute. For an empty field it clears the
// result pane and returns 0, so that a result of earlier inputs does not stay beside an empty box.
int CLoadLookupDlg::CheckFieldNotEmpty(int id) {
    if (!m_ddx.ZeroIfEmpty(qobject_cast<QLineEdit *>(Ctl(id))))
        return 1;
    ClearResult(m_edResult);
    return 0;
}

// Call this once, from the derived constructor, after the inputs are built: it installs the
// dialog's top-level layout, and Qt accepts one per widget. The button row is created here as
// well.
void CLoadLookupDlg::LayOut(QLayout *inputs) {
    auto *top = new QHBoxLayout;
    top->addWidget(m_btnPicture);
    top->addLayout(inputs);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_edResult);
    lay->addWidget(MakeButtons());
}

QWidget *CLoadLookupDlg::MakeButtons() {
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    auto *look = new QPushButton(QStringLiteral("查   表"), w);
    look->setObjectName(QStringLiteral("1129"));
    auto *back = new QPushButton(QStringLiteral("返    回"), w);
    back->setObjectName(QStringLiteral("2"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a number box
    // could press one of them and even close the dialog.
    look->setAutoDefault(false);
    back->setAutoDefault(false);
    l->addStretch();
    l->addWidget(look);
    l->addWidget(back);
    connect(look, &QPushButton::clicked, this, [this] { Compute(); });
    // Closing by reject loses nothing, because the inputs already went into the bound state at the
    // last read.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

// ------------------------------------------------------------ CCjqDlg

CCjqDlg::CCjqDlg(CjqInput &state, QWidget *parent) : CLoadLookupDlg(parent), m(state) {
    setWindowTitle(QStringLiteral("采光窗 "));
    m_btnPicture->setObjectName(QStringLiteral("1142"));
    auto *form = MakeCombo(this, 1085,
                           {QStringLiteral("战时采用挡窗板加覆土的防护方式"),
                            QStringLiteral("战时采用盖板加覆土的防护方式"),
                            QStringLiteral("高出地面外墙开设窗孔")});
    QRadioButton *jia, *yi;
    auto *cls = MakeClassGroup(this, &jia, &yi);
    m_grpNuclear = new QGroupBox(QStringLiteral("防核武器"), this);
    m_grpNuclear->setObjectName(QStringLiteral("3120"));
    auto *ng = new QGridLayout(m_grpNuclear);
    // Offers the first four nuclear grades. As they are the start of the full list, an index
    // chosen here means the same grade in the reflection-factor dialog, which shows the whole
    // list.
    auto *grade = MakeCombo(m_grpNuclear, 1046, NuclearGradeNames().mid(0, 4));
    auto *upper = MakeCheck(m_grpNuclear, 1071, QStringLiteral("考虑上部建筑物影响"));
    auto *k = MakeNumberEdit(m_grpNuclear, 1004);
    auto *calc = new QPushButton(QStringLiteral(">"), m_grpNuclear);
    calc->setObjectName(QStringLiteral("3184"));
    calc->setAutoDefault(false);
    calc->setMaximumWidth(32);
    ng->addWidget(MakeLabel(m_grpNuclear, 1332, QStringLiteral("防核武器抗力级别")), 0, 0);
    ng->addWidget(grade, 0, 1);
    ng->addWidget(upper, 1, 0, 1, 2);
    ng->addWidget(MakeLabel(m_grpNuclear, 3182, QStringLiteral("盖板综合反射系数K")), 2, 0);
    ng->addWidget(k, 2, 1);
    ng->addWidget(calc, 2, 2);
    auto *conv = MakeCombo(this, 1055, ConventionalGradeNames());

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("采光窗井形式"), this), 0, 0);
    inputs->addWidget(form, 0, 1);
    inputs->addWidget(cls, 1, 0, 1, 2);
    inputs->addWidget(m_grpNuclear, 2, 0, 1, 2);
    inputs->addWidget(MakeLabel(this, 3183, QStringLiteral("防常规武器抗力级别")), 3, 0);
    inputs->addWidget(conv, 3, 1);
    LayOut(inputs);

    m_ddx.BindCombo(form, &m.form);
    m_ddx.BindCombo(grade, &m.nuclearGrade);
    m_ddx.BindCheck(upper, &m.upperBuilding);
    m_ddx.BindFloat(k, &m.K);
    m_ddx.BindCombo(conv, &m.conventionalGrade);
    m_ddx.BindRadios({jia, yi}, &m.projectClass);
    // Writes the stored inputs to the controls before any signal is connected below, so this first
    // transfer starts no calculation.
    m_ddx.UpdateData(false);
    // The picture follows the stored form, so a reopened dialog matches its combo: form 1 gives
    // CJQ1, form 2 gives CJQ2 and anything else CJQ.
    SetPicture(m.form == 1 ? "IDB_BITMAP_CJQ1"
                           : (m.form == 2 ? "IDB_BITMAP_CJQ2" : "IDB_BITMAP_CJQ"));

    // Wraps a handler so that it does nothing while m_ddx itself is changing the controls. The
    // returned lambda copies fn and so stays valid after the constructor ends. It takes no
    // arguments, which Qt allows for signals that carry some, so one wrapper serves radios, combos
    // and edits.
    auto guard = [this](auto fn) {
        return [this, fn] {
            if (!m_ddx.Updating())
                fn();
        };
    };
    // The class can change which groups apply, so visibility is refreshed before the result. The
    // grade, the upper-building box and the conventional grade below just recompute.
    connect(jia, &QRadioButton::clicked, this, guard([this] { UpdateControls(), Compute(); }));
    connect(yi, &QRadioButton::clicked, this, guard([this] { UpdateControls(), Compute(); }));
    connect(conv, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guard([this] { Compute(); }));
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guard([this] { Compute(); }));
    connect(upper, &QCheckBox::clicked, this, guard([this] { Compute(); }));
    connect(form, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guard([this] { OnFormChanged(); }));
    connect(k, &QLineEdit::textChanged, this, guard([this] {
                if (CheckFieldNotEmpty(1004))
                    Compute();
            }));
    connect(calc, &QPushButton::clicked, this, [this] { OnCalcK(); });
}

void CCjqDlg::WriteResultText() {
    m_ddx.UpdateData(true);
    WriteResult(CjqResultText(m));
}

// CjqShowsNuclear and CjqShowsConventional decide from the inputs, so these must be read from the
// controls first. The ids include the labels and the button that opens the K dialog, so that
// nothing is left standing alone when a group is hidden.
void CCjqDlg::UpdateControls() {
    m_ddx.UpdateData(true);
    const bool nuclear = CjqShowsNuclear(m);
    for (int id : {1332, 1046, 3182, 1004, 1071, 3120, 3184})
        Ctl(id)->setVisible(nuclear);
    const bool conv = CjqShowsConventional(m);
    for (int id : {3183, 1055})
        Ctl(id)->setVisible(conv);
    m_ddx.UpdateData(false);
}

void CCjqDlg::OnFormChanged() {
    // m.form still holds the previous choice until this read, and the picture is chosen from it.
    m_ddx.UpdateData(true);
    static const char *const names[3] = {"IDB_BITMAP_CJQ", "IDB_BITMAP_CJQ1", "IDB_BITMAP_CJQ2"};
    // An index outside 0 to 2, such as the -1 of a combo without a selection, falls back to the
    // first picture instead of reading past the array.
    SetPicture(names[m.form >= 0 && m.form <= 2 ? m.form : 0]);
    UpdateControls();
    Compute();
}

// Opens the K dialog with the current nuclear grade and takes over its K. When the dialog is
// cancelled, K and the shown result stay as they were.
void CCjqDlg::OnCalcK() {
    CDlgCalK dlg(this);
    dlg.m_nGrade = m.nuclearGrade;
    if (KvDoModal(&dlg) != IDOK)
        return;
    m.K = dlg.m_fK;
    // The new K must reach its edit before Compute, which reads the controls and would otherwise
    // put the old K back. The edit's own change signal is suppressed during this transfer, hence
    // the explicit Compute.
    m_ddx.UpdateData(false);
    Compute();
}

// ------------------------------------------------------------ CDygqdlg

CDygqdlg::CDygqdlg(int &pair, int &upper, QWidget *parent)
    : CLoadLookupDlg(parent), m_nPair(pair), m_bUpperBuilding(upper) {
    setWindowTitle(QStringLiteral("单元隔墙"));
    m_btnPicture->setObjectName(QStringLiteral("1132"));
    auto *check = MakeCheck(this, 1071, QStringLiteral("考虑上部建筑物影响"));
    // The position in this list is what is stored and passed to DygqResultText, so entries must
    // not be reordered alone: index 7 is 核6B级 -- 普通地下室 and index 12 is 核4B级 -- 核4级.
    auto *combo =
        MakeCombo(this, 1046,
                  {QStringLiteral("核6B级 -- 核6B级"), QStringLiteral("核6级  -- 核6级"),
                   QStringLiteral("核5级  -- 核5级"), QStringLiteral("核4B级 -- 核4B级"),
                   QStringLiteral("核4级  -- 核4级"), QStringLiteral("核6B级 -- 核6级"),
                   QStringLiteral("核6B级 -- 核5级"), QStringLiteral("核6B级 -- 普通地下室"),
                   QStringLiteral("核6级  -- 核5级 "), QStringLiteral("核6级  -- 普通地下室"),
                   QStringLiteral("核5级  -- 核4B级"), QStringLiteral("核5级  -- 普通地下室"),
                   QStringLiteral("核4B级 -- 核4级")});
    auto *inputs = new QVBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("隔墙两侧防核武器抗力级别"), this));
    inputs->addWidget(combo);
    inputs->addWidget(check);
    inputs->addStretch();
    LayOut(inputs);
    m_ddx.BindCheck(check, &m_bUpperBuilding);
    m_ddx.BindCombo(combo, &m_nPair);
    m_ddx.UpdateData(false);
    SetPicture("IDB_BITMAP_DYGQ");
    // The pair decides whether the upper-building box is offered, so controls are refreshed before
    // the result. The guard drops the change signals that UpdateData(false) in UpdateControls can
    // raise.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            UpdateControls(), Compute();
    });
    connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(), Compute(); });
}

void CDygqdlg::WriteResultText() {
    m_ddx.UpdateData(true);
    WriteResult(DygqResultText(m_nPair, m_bUpperBuilding));
}

void CDygqdlg::UpdateControls() {
    m_ddx.UpdateData(true);
    // Hiding the box does not clear it. DygqResultText still receives its value together with the
    // pair.
    Ctl(1071)->setVisible(DygqShowsUpper(m_nPair));
    m_ddx.UpdateData(false);
}

// ------------------------------------------------------------ CFdtDlg

CFdtDlg::CFdtDlg(int &grade, QWidget *parent) : CLoadLookupDlg(parent), m_nNuclearGrade(grade) {
    setWindowTitle(QStringLiteral("室外开敞式防倒塌棚架"));
    m_btnPicture->setObjectName(QStringLiteral("1122"));
    // Just the first three nuclear grades are offered; the stored value is the index into this
    // shortened list.
    auto *combo = MakeCombo(this, 1046, NuclearGradeNames().mid(0, 3));
    auto *inputs = new QVBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("防核武器抗力级别"), this));
    inputs->addWidget(combo);
    inputs->addStretch();
    LayOut(inputs);
    m_ddx.BindCombo(combo, &m_nNuclearGrade);
    m_ddx.UpdateData(false);
    SetPicture("IDB_BITMAP_FDT");
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            Compute();
    });
}

// This dialog has no control that depends on another, so it keeps the empty UpdateControls of the
// base and a grade change goes straight to Compute.
void CFdtDlg::WriteResultText() {
    m_ddx.UpdateData(true);
    WriteResult(FdtResultText(m_nNuclearGrade));
}

// ------------------------------------------------------------ entrance walls

CEntranceDlg::CEntranceDlg(EntranceInput &state, QWidget *parent)
    : CLoadLookupDlg(parent), e(state) {}

// Builds, places, binds and connects the shared controls. The derived constructor calls it once
// and then writes the state to the controls and sets the picture. The optional extraTop goes above
// the entrance lists; the caller binds and connects what is inside it.
void CEntranceDlg::Build(QWidget *extraTop) {
    const QStringList nuclearKinds = {QStringLiteral("顶板荷载考虑上部建筑物影响的室内出入口"),
                                      QStringLiteral("顶板荷载不考虑上部建筑物影响的室内出入口"),
                                      QStringLiteral("室外竖井,楼梯,穿廊出入口"),
                                      QStringLiteral("室外直通出入口( 坡道< 30度)"),
                                      QStringLiteral("室外直通出入口( 坡道>= 30度)"),
                                      QStringLiteral("室外单向出入口( 坡道< 30度)"),
                                      QStringLiteral("室外单向出入口( 坡道>= 30度)")};
    // The two entrance lists are separate inputs with different orders, so an index of one must
    // not be used for the other: 室外竖井,楼梯,穿廊出入口 is index 2 in the nuclear list and 3 in this one.
    const QStringList convKinds = {QStringLiteral("室内出入口"), QStringLiteral("室外直通出入口"),
                                   QStringLiteral("室外单向出入口"),
                                   QStringLiteral("室外竖井,楼梯,穿廊出入口")};
    auto *kindN = MakeCombo(this, 1085, nuclearKinds);
    auto *kindC = MakeCombo(this, 1091, convKinds);
    QRadioButton *jia, *yi;
    auto *cls = MakeClassGroup(this, &jia, &yi);
    m_grpNuclear = new QGroupBox(QStringLiteral("防核武器"), this);
    m_grpNuclear->setObjectName(QStringLiteral("3120"));
    auto *ng = new QGridLayout(m_grpNuclear);
    auto *grade = MakeCombo(m_grpNuclear, 1046, NuclearGradeNames());
    auto *stair = MakeCheck(m_grpNuclear, 3211, QStringLiteral("室外楼梯出入口大于等于2层"));
    ng->addWidget(MakeLabel(m_grpNuclear, 3122, QStringLiteral("防核武器抗力级别")), 0, 0);
    ng->addWidget(grade, 0, 1);
    ng->addWidget(stair, 1, 0, 1, 2);
    auto *grpC = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QGridLayout(grpC);
    auto *conv = MakeCombo(grpC, 1055, ConventionalGradeNames());
    auto *dist = MakeNumberEdit(grpC, 1353);
    // Mind the order of the choices: index 0 means above 3 m for the width, but at most 5 m for
    // the side distance on the next line.
    auto *width = MakeCombo(grpC, 1058, {QStringLiteral(" >3"), QStringLiteral("<=3")});
    auto *side = MakeCombo(grpC, 1061, {QStringLiteral("<=5"), QStringLiteral(" >5")});
    cg->addWidget(new QLabel(QStringLiteral("防常规武器抗力级别"), grpC), 0, 0);
    cg->addWidget(conv, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("至室外出入口的距离L(m)"), grpC), 1, 0);
    cg->addWidget(dist, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("室外出入口通道净宽(m)"), grpC), 2, 0);
    cg->addWidget(width, 2, 1);
    cg->addWidget(
        MakeLabel(grpC, 3181, QStringLiteral("室内出入口侧壁内侧至外墙外侧最小水平距离(m)")), 3, 0);
    cg->addWidget(side, 3, 1);

    // The entrance on the left, the weapon groups on the right: one column
    // would not fit a laptop screen's height.
    auto *entrance = new QVBoxLayout;
    if (extraTop)
        entrance->addWidget(extraTop);
    entrance->addWidget(new QLabel(QStringLiteral("出入口部位及形式"), this));
    entrance->addWidget(kindN);
    entrance->addWidget(kindC);
    entrance->addWidget(cls);
    entrance->addStretch();
    auto *weapons = new QVBoxLayout;
    weapons->addWidget(m_grpNuclear);
    weapons->addWidget(grpC);
    weapons->addStretch();
    auto *inputs = new QHBoxLayout;
    inputs->addLayout(entrance);
    inputs->addLayout(weapons);
    LayOut(inputs);

    m_ddx.BindCombo(kindN, &e.entranceNuclear);
    m_ddx.BindCombo(kindC, &e.entranceConventional);
    m_ddx.BindCombo(grade, &e.nuclearGrade);
    m_ddx.BindCombo(conv, &e.conventionalGrade);
    m_ddx.BindRadios({jia, yi}, &e.projectClass);
    // The distance is bound with a range of 0 to 1000.
    m_ddx.BindFloat(dist, &e.distance, true, 0, 1000);
    m_ddx.BindCombo(width, &e.channelWidth);
    m_ddx.BindCombo(side, &e.sideDistance);
    m_ddx.BindCheck(stair, &e.stairTwoStoreys);

    // Two kinds of reaction: update is for inputs after which other controls may appear or
    // disappear, compute for those that just change the result. Both ignore signals raised by a
    // transfer.
    auto update = [this] {
        if (!m_ddx.Updating())
            UpdateControls(), Compute();
    };
    auto compute = [this] {
        if (!m_ddx.Updating())
            Compute();
    };
    connect(jia, &QRadioButton::clicked, this, update);
    connect(yi, &QRadioButton::clicked, this, update);
    for (QComboBox *c : {grade, kindN, kindC})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, update);
    connect(stair, &QCheckBox::clicked, this, update);
    for (QComboBox *c : {conv, width, side})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, compute);
    // While the distance is being retyped the box may be empty for a moment; the pane is then
    // cleared and no calculation runs.
    connect(dist, &QLineEdit::textChanged, this, [this] {
        if (!m_ddx.Updating() && CheckFieldNotEmpty(1353))
            Compute();
    });
}

// EntranceControls turns the inputs into visibility flags. The nuclear flag covers the entrance
// list 1085 as well, although it sits outside the nuclear group box. The conventional grade,
// distance and channel width are not touched here.
void CEntranceDlg::UpdateControls() {
    m_ddx.UpdateData(true);
    const EntranceVisibility v = EntranceControls(e);
    for (int id : {1085, 3122, 3120, 1046})
        Ctl(id)->setVisible(v.nuclear);
    Ctl(1091)->setVisible(v.conventionalKind);
    Ctl(3181)->setVisible(v.sideDistance);
    Ctl(1061)->setVisible(v.sideDistance);
    Ctl(3211)->setVisible(v.stair);
    m_ddx.UpdateData(false);
}

CLkqDlg::CLkqDlg(EntranceInput &state, QWidget *parent) : CEntranceDlg(state, parent) {
    setWindowTitle(QStringLiteral("临空墙"));
    m_btnPicture->setObjectName(QStringLiteral("1139"));
    Build(nullptr);
    // Must follow Build, which makes the bindings, and precede the opening of the dialog, whose
    // first step reads the controls back into the state.
    m_ddx.UpdateData(false);
    SetPicture("IDB_BITMAP_LKQ");
}

void CLkqDlg::WriteResultText() {
    // An edit's own handler stops at an empty box, but the look-up button and the other controls
    // call Compute directly. Empty fields are therefore filled before they are read.
    m_ddx.FillEmptyFields();
    m_ddx.UpdateData(true);
    WriteResult(LkqResultText(e));
}

// The base's e and this class's m refer to the same state, so the shared controls bound in Build
// and the door controls bound here fill one input for MkqResultText.
CMkqDlg::CMkqDlg(MkqInput &state, QWidget *parent) : CEntranceDlg(state, parent), m(state) {
    setWindowTitle(QStringLiteral("门框墙"));
    m_btnPicture->setObjectName(QStringLiteral("1119"));
    auto *door = new QWidget(this);
    auto *dl = new QGridLayout(door);
    auto *a = MakeNumberEdit(door, 1068);
    auto *b = MakeNumberEdit(door, 1077);
    // The leaf radios have a group box of their own as parent, which keeps their exclusion apart
    // from that of the class radios.
    auto *grp = new QGroupBox(QStringLiteral("门扇形式"), door);
    auto *gl = new QHBoxLayout(grp);
    auto *single = MakeRadio(grp, 1094, QStringLiteral("单扇平板门"));
    auto *dbl = MakeRadio(grp, 1110, QStringLiteral("双扇平板门"));
    gl->addWidget(single);
    gl->addWidget(dbl);
    dl->addWidget(new QLabel(QStringLiteral("门洞宽a"), door), 0, 0);
    dl->addWidget(a, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("门洞高b"), door), 1, 0);
    dl->addWidget(b, 1, 1);
    dl->addWidget(grp, 2, 0, 1, 2);
    m_ddx.BindFloat(a, &m.doorWidth, true, 0, 1000);
    m_ddx.BindFloat(b, &m.doorHeight, true, 0, 1000);
    m_ddx.BindRadios({single, dbl}, &m.leaves);
    Build(door);
    // Writes both the door values and the shared ones, so it comes after Build. The handlers of
    // the door edits are connected further down and do not see this transfer.
    m_ddx.UpdateData(false);
    SetPicture(m.leaves == 1 ? "IDB_BITMAP_MKQ1" : "IDB_BITMAP_MKQ");
    for (int id : {1068, 1077})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::textChanged, this, [this, id] {
            if (!m_ddx.Updating() && CheckFieldNotEmpty(id))
                Compute();
        });
    connect(single, &QRadioButton::clicked, this, [this] { OnLeafChanged(); });
    connect(dbl, &QRadioButton::clicked, this, [this] { OnLeafChanged(); });
}

void CMkqDlg::WriteResultText() {
    m_ddx.FillEmptyFields();
    m_ddx.UpdateData(true);
    WriteResult(MkqResultText(m));
}

void CMkqDlg::OnLeafChanged() {
    // m.leaves must be read before the picture is chosen. The leaf form changes no visibility, so
    // UpdateControls is not called.
    m_ddx.UpdateData(true);
    SetPicture(m.leaves == 1 ? "IDB_BITMAP_MKQ1" : "IDB_BITMAP_MKQ");
    Compute();
}

// ------------------------------------------------------------ commands

void RunDlgMkq(QWidget *parent) {
    // The return code of the modal run is not needed, since the inputs are already in the
    // persistent state when the dialog goes out of scope.
    CMkqDlg dlg(MkqState(), parent);
    KvDoModal(&dlg);
}

void RunDlgFdt(QWidget *parent) {
    CFdtDlg dlg(FdtGradeState(), parent);
    KvDoModal(&dlg);
}

void RunDlgDygq(QWidget *parent) {
    CDygqdlg dlg(DygqPairState(), DygqUpperState(), parent);
    KvDoModal(&dlg);
}

void RunDlgLkq(QWidget *parent) {
    CLkqDlg dlg(LkqState(), parent);
    KvDoModal(&dlg);
}

void RunDlgCjq(QWidget *parent) {
    CCjqDlg dlg(CjqState(), parent);
    KvDoModal(&dlg);
}

// Each handler ignores the frame and runs its dialog or sheet on the persistent state. The look-up
// dialogs are modal, so their handlers return when the dialog is closed.
void RegisterLoadCommands() {
    // The look-up dialogs and the sheet run without a parent, as the frame's other statics.
    RegisterCalcCommand(kvid::ID_CALC_FORMULA_LOADS,
                        [](CMainFrame &) { RunDlgFormulaSheet(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_TABLE_LOADS, [](CMainFrame &) { RunDlgTableSheet(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_DOORFRAME_LOAD, [](CMainFrame &) { RunDlgMkq(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_ANTICOLLAPSE_LOAD, [](CMainFrame &) { RunDlgFdt(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_PARTITION_LOAD, [](CMainFrame &) { RunDlgDygq(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_EXPOSED_LOAD, [](CMainFrame &) { RunDlgLkq(nullptr); });
    RegisterCalcCommand(kvid::ID_CALC_DAYLIGHT_LOAD, [](CMainFrame &) { RunDlgCjq(nullptr); });
}
