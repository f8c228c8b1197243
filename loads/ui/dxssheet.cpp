// The formula sheet: basic page and steps one to six. Pages move values
// between their controls and the record (KvDdx) and run the record's chains;
// no load formula lives here.
#include "loads/ui/dxssheet.h"

#include "app/dlghelpers.h"
#include "app/textreport.h"
#include "corekit.h"
#include "loads/ui/loads_ui.h"
#include "loads/ui/pictures.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>

using namespace kvloads;
using namespace kvloads_ui;

// The state is created on first use and lives until the program ends. That keeps the "输入" ticks,
// the member data and the stale flags from one run of the sheet to the next, although the page
// windows are rebuilt each time.
DxsSheetState &DxsState() {
    static DxsSheetState s;
    return s;
}

namespace {

// Sets the object name and hands the widget back, so that creation and naming fit in one
// expression. The pages find their controls again by this name through Ctl.
template <class W> W *Named(W *w, const QString &name) {
    w->setObjectName(name);
    return w;
}
template <class W> W *Named(W *w, int id) {
    return Named(w, QString::number(id));
}

// Label names are "L" plus the control id and unit names "U" plus the id; ShowRow rebuilds them to
// hide a whole row.
QString L(int id) {
    return QStringLiteral("L") + QString::number(id);
}
QString U(int id) {
    return QStringLiteral("U") + QString::number(id);
}

const char *const kTitleBase = "防空地下室等效荷载公式计算";

// Help pictures of the step pages (drawn by the loads' picture maker).
void RegisterDxsPictures() {
    // The initializer of a local static runs once, so repeated calls register nothing twice. Each
    // loader captures its name by value because it may run long after the loop has ended.
    static const bool done = [] {
        for (const char *name : {"IDB_BITMAP_SOIL", "IDB_BITMAP_SOIL1", "IDB_BITMAP_CYXS",
                                 "IDB_BITMAP_WQCE", "IDB_BITMAP_WQ2CE", "IDB_BITMAP_WQCN",
                                 "IDB_BITMAP_WQCN1", "IDB_BITMAP_BEITA", "IDB_BITMAP_BEITA_C"})
            RegisterHelpPicture(name, [n = QString::fromUtf8(name)] { return LoadsPicture(n); });
        return true;
    }();
    (void)done;
}

void HelpPicture(QWidget *parent, const char *name, const char *title) {
    // Registration has to come before the dialog is built, which asks for the picture by name.
    RegisterDxsPictures();
    CDlgHelp dlg(parent, name);
    dlg.SetTitle(title);
    dlg.DoModal();
}

void Message(const char *text) {
    KvMessageBox(text, std::string(), MB_OK);
}

// Index of the stale-frequency flag of the part shown (roof and floor / wall).
int StaleIndex(const CDxsGongShiData &d) {
    return d.part == 1 ? 1 : 0;
}

} // namespace

// ============================================================ page base

CDxsPageBase::CDxsPageBase(CDxsGongShiData *rec, QWidget *parent)
    : CMyPropPage(parent), m_pData(rec) {}

QWidget *CDxsPageBase::Ctl(int id) const {
    return Ctl(QString::number(id));
}

QWidget *CDxsPageBase::Ctl(const QString &name) const {
    // The search goes through all levels below the page, so controls moved into a group box are
    // still found. Names must be unique within a page, and an unknown name gives null; the direct
    // uses of Ctl rely on the constructor having made the control.
    return findChild<QWidget *>(name);
}

void CDxsPageBase::OnShowWindow(bool show) {
    if (show)
        OnSetActive();
    else
        OnKillActive();
}

// Turns Qt show events into one activation per visit. Spontaneous events come from the window
// system, such as restoring a minimized window, and must not reload the page over what the user
// has typed.
void CDxsPageBase::showEvent(QShowEvent *e) {
    CMyPropPage::showEvent(e);
    if (e->spontaneous() || m_bActive)
        return;
    // Set before the handler runs, so a further show event raised inside it is ignored.
    m_bActive = true;
    OnShowWindow(true);
}

// Counterpart of showEvent: the page is deactivated, and so stored, once per visit. Minimizing the
// window counts as spontaneous and stores nothing.
void CDxsPageBase::hideEvent(QHideEvent *e) {
    CMyPropPage::hideEvent(e);
    if (e->spontaneous() || !m_bActive)
        return;
    m_bActive = false;
    OnShowWindow(false);
}

bool CDxsPageBase::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusOut) {
        // Leaving the field for another control of the program; a message box
        // of the refusal itself or a window switch is no leaving.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // One flag for all pages. OnFieldLeft may open a message box, which moves the focus again;
        // without the flag that second focus loss would start another check.
        static bool busy = false;
        if (!busy && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Disabled edits are passed over. The event itself is not consumed: it goes on to the
            // base class in each case.
            if (auto *edit = qobject_cast<QLineEdit *>(o); edit && edit->isEnabled()) {
                busy = true;
                OnFieldLeft(edit);
                busy = false;
            }
        }
    }
    return CMyPropPage::eventFilter(o, e);
}

QLabel *CDxsPageBase::Label(const QString &name, const char *text) {
    return Named(new QLabel(QString::fromUtf8(text), this), name);
}

QPushButton *CDxsPageBase::Button(int id, const char *text) {
    auto *b = Named(new QPushButton(QString::fromUtf8(text), this), id);
    // Otherwise Enter pressed in an edit could trigger the nearest button of the dialog.
    b->setAutoDefault(false);
    if (QString::fromUtf8(text) == QLatin1String(">"))
        b->setMaximumWidth(28);
    return b;
}

// Builds label, edit and unit in three neighbouring columns, named "L" + id, id and "U" + id. The
// edit keeps the pointer `value`, so it has to point to something that outlives the page's
// bindings, such as a member of its record copy.
QLineEdit *CDxsPageBase::Row(QGridLayout *g, int row, int col, int id, const char *label,
                             const char *unit, float *value, bool input, bool ranged, float lo,
                             float hi) {
    auto *e = Named(new QLineEdit(this), id);
    e->setMaximumWidth(96);
    if (label)
        g->addWidget(Label(L(id), label), row, col);
    g->addWidget(e, row, col + 1);
    if (unit)
        g->addWidget(Label(U(id), unit), row, col + 2);
    // Inputs go into m_ddx, which is read and written, and report focus loss through the event
    // filter. Results go into m_show, which the pages use for output alone, so a computed value
    // cannot come back from the screen as input.
    if (input) {
        m_ddx.BindFloat(e, value, ranged, lo, hi);
        e->installEventFilter(this);
    } else {
        e->setEnabled(false);
        e->setReadOnly(true);
        m_show.BindFloat(e, value);
    }
    return e;
}

// Parts that do not exist are skipped, so the same call serves complete rows and single buttons.
void CDxsPageBase::ShowRow(int id, bool visible) {
    for (const QString &n : {QString::number(id), L(id), U(id)})
        if (QWidget *w = Ctl(n))
            w->setVisible(visible);
}

void CDxsPageBase::Show(std::initializer_list<int> ids, bool visible) {
    for (int id : ids)
        ShowRow(id, visible);
}

void CDxsPageBase::ShowNamed(std::initializer_list<const char *> names, bool visible) {
    for (const char *n : names)
        if (QWidget *w = Ctl(QString::fromUtf8(n)))
            w->setVisible(visible);
}

void CDxsPageBase::SetSheetTitle(const char *title) {
    // Climbs the parent chain to the nearest property sheet. A page that is not in a sheet changes
    // nothing.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<CMyPropSheet *>(w)) {
            sheet->setWindowTitle(QString::fromUtf8(title));
            return;
        }
}

// The flag is chosen by the part in the record, so a failed wall calculation does not mark the
// roof results and the other way round.
void CDxsPageBase::ShowStaleNote(QLabel *note) {
    if (note && m_pData)
        note->setVisible(DxsState().omegaStale[StaleIndex(*m_pData)] != 0);
}

// ============================================================ 基本信息

CDxsDlg::CDxsDlg(CDxsGongShiData *rec, DxsBasicState &state, QWidget *parent)
    : CDxsPageBase(rec, parent), st(state) {
    // The controls are bound to the page's own copy m, not to the record. Typed values reach the
    // record through StoreToRecord alone.
    if (rec)
        m = *rec;
    auto *jia = Named(new QRadioButton(QStringLiteral("甲类"), this), 1295);
    auto *yi = Named(new QRadioButton(QStringLiteral("乙类"), this), 1116);
    auto *cls = new QGroupBox(QStringLiteral("工程类别"), this);
    auto *cl = new QGridLayout(cls);
    cl->addWidget(jia, 0, 0);
    cl->addWidget(new QLabel(QStringLiteral("甲类:"), cls), 0, 1);
    cl->addWidget(new QLabel(QStringLiteral("按防常规武器和防核武器分别计算"), cls), 0, 2);
    cl->addWidget(yi, 1, 0);
    cl->addWidget(new QLabel(QStringLiteral("乙类:"), cls), 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("按防常规武器计算"), cls), 1, 2);

    auto *roofFloor = Named(new QRadioButton(QStringLiteral("顶底板"), this), 1289);
    auto *wall = Named(new QRadioButton(QStringLiteral("外墙"), this), 1113);
    auto *partBox = new QGroupBox(QStringLiteral("计算部位"), this);
    auto *pl = new QHBoxLayout(partBox);
    pl->addWidget(roofFloor);
    pl->addWidget(wall);

    // Nuclear group.
    auto *nuc = Named(new QGroupBox(QStringLiteral("防核武器"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    auto *grade = MakeCombo(nuc, 1046, NuclearGradeNames());
    ng->addWidget(Label(L(1046), "防核武器抗力级别"), 0, 0);
    ng->addWidget(grade, 0, 1);
    // No unit text is passed, because the third column of this row holds the "输入" tick box.
    Row(ng, 1, 0, 917, "地面超压△Pm(kPa)", nullptr, &m.dPm, true);
    auto *inDPm = Named(new QCheckBox(QStringLiteral("输入"), nuc), 3201);
    ng->addWidget(inDPm, 1, 2);
    ng->addWidget(Button(1302, ">"), 1, 3);
    auto *upRoof = Named(new QCheckBox(QStringLiteral("顶板考虑上部建筑物影响"), nuc), 1071);
    ng->addWidget(upRoof, 2, 0, 1, 2);
    ng->addWidget(Button(1287, ">"), 2, 3);
    auto *upWall = Named(new QCheckBox(QStringLiteral("土中外墙考虑上部建筑物影响"), nuc), 1074);
    ng->addWidget(upWall, 3, 0, 1, 2);
    ng->addWidget(Button(1169, ">"), 3, 3);

    // Conventional group.
    auto *conv = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QGridLayout(conv);
    auto *cgrade = MakeCombo(conv, 1055, ConventionalGradeNames());
    cg->addWidget(new QLabel(QStringLiteral("防常规武器抗力级别"), conv), 0, 0);
    cg->addWidget(cgrade, 0, 1);
    Row(cg, 1, 0, 3118, "等效TNT装药量C(kg)", nullptr, &m.charge, true);
    auto *inCharge = Named(new QCheckBox(QStringLiteral("输入"), conv), 3202);
    cg->addWidget(inCharge, 1, 2);
    cg->addWidget(Button(1298, ">"), 1, 3);
    // The single distance edit is bound to Rroof; StoreToRecord copies it to the wall distance as
    // well.
    auto *edR = Row(cg, 2, 0, 3119, "与爆心距离R(m)", nullptr, &m.Rroof, true);
    auto *inR = Named(new QCheckBox(QStringLiteral("输入"), conv), 3203);
    cg->addWidget(inR, 2, 2);
    auto *upConv = Named(new QCheckBox(QStringLiteral("顶板考虑上部建筑物影响"), conv), 1078);
    cg->addWidget(upConv, 3, 0, 1, 2);
    cg->addWidget(Button(1293, ">"), 3, 3);

    // Geometry and soil.
    auto *geo = new QGridLayout;
    Row(geo, 0, 0, 1029, "顶板覆土厚", "m", &m.cover, true);
    Row(geo, 1, 0, 1013, "短跨净跨L0", "m", &m.L0, true);
    Row(geo, 2, 0, 924, "h", "m", &m.storyHeight, true);
    Row(geo, 3, 0, 1367, "h1", "m", &m.roofDepth, true);
    auto *form = MakeCombo(
        this, 1085,
        {QStringLiteral("平顶结构"), QStringLiteral("多层结构"), QStringLiteral("非平顶结构")});
    geo->addWidget(Label(L(1085), "结构形式"), 4, 0);
    geo->addWidget(form, 4, 1, 1, 2);
    auto *sat = Named(new QCheckBox(QStringLiteral("饱和土"), this), 1079);
    geo->addWidget(sat, 5, 0);
    Row(geo, 6, 0, 1082, "含气量(%)", nullptr, &m.airContent, true);
    auto *main = Named(new QCheckBox(QStringLiteral("主体结构"), this), 1336);
    geo->addWidget(main, 7, 0);

    m_btnSample = Named(new QPushButton(this), 1059);
    m_btnSample->setFlat(true);
    auto *steps = Button(1101, "计算步骤");

    auto *left = new QVBoxLayout;
    left->addWidget(cls);
    left->addWidget(partBox);
    left->addLayout(geo);
    left->addWidget(m_btnSample);
    left->addWidget(steps);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(nuc);
    right->addWidget(conv);
    right->addStretch();
    auto *lay = new QHBoxLayout(this);
    lay->addLayout(left);
    lay->addLayout(right);

    // The order in the braces gives the stored number: 甲类 is 0 and 乙类 1, 顶底板 is 0 and 外墙 1. The
    // tests on projectClass and part throughout the pages depend on it.
    m_ddx.BindRadios({jia, yi}, &m.projectClass);
    m_ddx.BindRadios({roofFloor, wall}, &m.part);
    m_ddx.BindCombo(grade, &m.nuclearGrade);
    m_ddx.BindCombo(cgrade, &m.conventionalGrade);
    m_ddx.BindCombo(form, &m.form);
    m_ddx.BindCheck(sat, &m.saturated);
    m_ddx.BindCheck(main, &m.mainStructure);
    m_ddx.BindCheck(upRoof, &m.roofUpperNuclear);
    m_ddx.BindCheck(upWall, &m.wallUpperNuclear);
    m_ddx.BindCheck(upConv, &m.roofUpperConventional);
    // The three ticks are bound to the sheet state rather than the record copy, so LoadFromRecord
    // does not reset them.
    m_ddx.BindCheck(inDPm, &st.inputDPm);
    m_ddx.BindCheck(inCharge, &st.inputCharge);
    m_ddx.BindCheck(inR, &st.inputR);

    // Stored at once because StoreToRecord ends in UpdateControls, which shows or hides the air
    // content row.
    connect(sat, &QCheckBox::clicked, this, [this] { StoreToRecord(); });
    connect(edR, &QLineEdit::textChanged, this, [this](const QString &t) {
        float v;
        // Only a number is taken while typing; the rest waits for the page to be left.
        if (!m_ddx.Updating() && ParseFloatText(t, &v))
            StoreToRecord();
    });
    // 顶底板 and 甲类 each end the combination 乙类 with 外墙, the one case that drops a step, so they ask
    // for the step back. The other two radios may create that case.
    connect(roofFloor, &QRadioButton::clicked, this, [this] { OnClassOrPart(true); });
    connect(jia, &QRadioButton::clicked, this, [this] { OnClassOrPart(true); });
    connect(wall, &QRadioButton::clicked, this, [this] { OnClassOrPart(false); });
    connect(yi, &QRadioButton::clicked, this, [this] { OnClassOrPart(false); });
    // Writing values to the controls also changes the combo index. The Updating test keeps that
    // from being taken for a choice by the user.
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            OnGradeChanged();
    });
    connect(upRoof, &QCheckBox::clicked, this, [this] { OnUpperClicked(); });
    connect(upWall, &QCheckBox::clicked, this, [this] { OnUpperClicked(); });
    connect(cgrade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (m_ddx.Updating())
            return;
        // The order matters: read the new grade, replace the charge, write it to the edit, then
        // store. StoreToRecord reads the edits again, so without the write before it the old
        // charge would come back.
        m_ddx.UpdateData(true);
        ApplyChargeDefault();
        m_ddx.UpdateData(false);
        StoreToRecord();
    });
    connect(inDPm, &QCheckBox::clicked, this, [this] { OnInputToggled(3201); });
    connect(inCharge, &QCheckBox::clicked, this, [this] { OnInputToggled(3202); });
    connect(inR, &QCheckBox::clicked, this, [this] { OnInputToggled(3203); });
    connect(steps, &QPushButton::clicked, this, [this] { Message(StepsText().c_str()); });
    // Ctl returns a plain widget. The cast holds because Button created these ids further up, and
    // the connections have to follow that creation.
    for (int id : {1298, 1302})
        connect(static_cast<QPushButton *>(Ctl(id)), &QPushButton::clicked, this,
                [] { Message("选择\"输入\"时,采用输入值;\n否则采用软件默认值."); });
    // The upper-building notes are those of the load table sheet.
    connect(static_cast<QPushButton *>(Ctl(1287)), &QPushButton::clicked, this,
            [] { Message(kRoofNuclearUpperNote); });
    connect(static_cast<QPushButton *>(Ctl(1293)), &QPushButton::clicked, this,
            [] { Message(kRoofConventionalUpperNote); });
    connect(static_cast<QPushButton *>(Ctl(1169)), &QPushButton::clicked, this,
            [] { Message(kWallNuclearUpperNote); });

    // The window opens with the kept "输入" choices: an edit without it shows the default.
    LoadFromRecord();
    // The edit alone is hidden; its label stays, and the value behind it is the default.
    for (auto [box, edit] :
         {std::pair{st.inputDPm, 917}, std::pair{st.inputCharge, 3118}, std::pair{st.inputR, 3119}})
        Ctl(edit)->setVisible(box != 0);
    // The defaults come after LoadFromRecord, which has just overwritten m. They are then written
    // to the controls before StoreToRecord reads those back.
    ApplyPressureDefault();
    ApplyChargeDefault();
    ApplyDistanceDefault();
    m_ddx.UpdateData(false);
    StoreToRecord();
}

// 乙类 with 外墙 skips the Pch page, so the last step is the fifth instead of the sixth.
std::string CDxsDlg::StepsText() const {
    return m.projectClass == 1 && m.part == 1
               ? "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第五步\n"
               : "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第六步\n";
}

// Like the two functions after it, this changes m alone and leaves a ticked, typed value
// untouched. The caller has to follow with UpdateData(false) to show the result.
void CDxsDlg::ApplyPressureDefault() {
    if (!st.inputDPm)
        m.dPm = DefaultGroundOverpressure(m.nuclearGrade);
}

void CDxsDlg::ApplyChargeDefault() {
    if (!st.inputCharge)
        m.charge = DefaultCharge(m.conventionalGrade);
}

void CDxsDlg::ApplyDistanceDefault() {
    if (!st.inputR)
        m.Rroof = 10.0f;
}

void CDxsDlg::StoreToRecord() {
    if (!m_pData)
        return;
    // If a control does not hold a valid value nothing is copied and the record keeps its previous
    // inputs as a whole. The layout is refreshed either way.
    if (m_ddx.UpdateData(true)) {
        CDxsGongShiData &r = *m_pData;
        r.projectClass = m.projectClass;
        r.part = m.part;
        r.nuclearGrade = m.nuclearGrade;
        r.dPm = m.dPm;
        r.conventionalGrade = m.conventionalGrade;
        r.charge = m.charge;
        // Roof and wall share the one distance of this page, so a wall distance set elsewhere is
        // overwritten.
        r.Rroof = r.Rwall = m.Rroof;
        r.cover = m.cover;
        r.L0 = m.L0;
        r.storyHeight = m.storyHeight;
        r.roofDepth = m.roofDepth;
        r.form = m.form;
        r.saturated = m.saturated;
        r.airContent = m.airContent;
        r.mainStructure = m.mainStructure;
        r.roofUpperNuclear = m.roofUpperNuclear;
        r.wallUpperNuclear = m.wallUpperNuclear;
        r.roofUpperConventional = m.roofUpperConventional;
    }
    UpdateControls();
}

void CDxsDlg::LoadFromRecord() {
    if (!m_pData)
        return;
    // Copies the whole record, results included. Anything typed but not yet stored is lost, so
    // callers store first where that matters.
    m = *m_pData;
    // Grades 0 to 2 may count the upper building over the roof, grades 0 to 3 at the wall, the
    // same limits as RoofUpperAllowed and WallUpperAllowed.
    Ctl(1071)->setEnabled(m.nuclearGrade < 3);
    Ctl(1074)->setEnabled(m.nuclearGrade < 4);
    m_ddx.UpdateData(false);
    UpdateControls();
}

// Works from general to special: first the rows of the chosen part, then the class, last the
// saturation row. Later calls override the visibility set by earlier ones, so the order has to
// stay.
void CDxsDlg::UpdateControls() {
    const bool wall = m.part == 1;
    const bool yi = m.projectClass == 1;
    Ctl(1082)->setVisible(m.saturated != 0);
    Ctl(L(1082))->setVisible(m.saturated != 0);

    m_strPicture =
        wall ? QStringLiteral("IDB_BITMAP_SAMPLE1") : QStringLiteral("IDB_BITMAP_SAMPLE");
    const QPixmap pm = LoadsPicture(m_strPicture);
    m_btnSample->setIcon(QIcon(pm));
    m_btnSample->setIconSize(pm.size());
    // The button takes the exact size of the picture, which differs between roof and wall, so the
    // layout follows the chosen part.
    m_btnSample->setFixedSize(pm.size());
    Show({924, 1367, 1074, 1169}, wall);
    Show({1029, 1013, 1071, 1287, 1336, 1085, 1078, 1293}, !wall);

    auto *roofRadio = static_cast<QRadioButton *>(Ctl(1289));
    if (yi) {
        roofRadio->setText(QStringLiteral("顶板"));
        ShowNamed({"G_NUC"}, false);
        if (wall) {
            SetSheetTitle("防空地下室等效荷载公式计算 (乙类,外墙)");
            // For this combination the saturation controls and h are not used. The return is
            // needed because the lines at the end of the function would show the saturation box
            // again.
            Show({1079, 1082, 924}, false);
            return;
        }
        SetSheetTitle("防空地下室等效荷载公式计算 (乙类,顶板)");
    } else {
        roofRadio->setText(QStringLiteral("顶底板"));
        ShowNamed({"G_NUC"}, true);
        Show({1046, 3201, 1302}, true);
        Ctl(L(917))->setVisible(true);
        // Comes after the group is shown: the label stays visible while the edit appears only with
        // the tick set.
        Ctl(917)->setVisible(st.inputDPm != 0);
        SetSheetTitle(wall ? "防空地下室等效荷载公式计算 (甲类,外墙)"
                           : "防空地下室等效荷载公式计算 (甲类,顶底板)");
    }
    Ctl(1079)->setVisible(true);
    Ctl(1082)->setVisible(m.saturated != 0);
    Ctl(L(1082))->setVisible(m.saturated != 0);
}

void CDxsDlg::OnSetActive() {
    LoadFromRecord();
    // The number 2 is the position of the 第二步 Pch page, counting the basic page as 0. The request
    // is repeated on each activation because the choice persists in the record while the sheet is
    // built anew.
    if (m.projectClass == 1 && m.part == 1)
        emit HideStep(2);
}

void CDxsDlg::OnKillActive() {
    StoreToRecord();
}

void CDxsDlg::OnClassOrPart(bool restore) {
    // Stores first, so that projectClass and part in m reflect the radio just clicked before they
    // are tested.
    StoreToRecord();
    if (restore)
        emit RestoreStep();
    else if (m.projectClass == 1 && m.part == 1)
        emit HideStep(2);
}

// Reads all controls, adapts the values that depend on the grade and writes them back. The record
// is not touched here; the values reach it with the next StoreToRecord, at the latest when the
// page is left.
void CDxsDlg::OnGradeChanged() {
    m_ddx.UpdateData(true);
    ApplyPressureDefault();
    // 核4B and 核4 take no upper building over the roof, 核4 none over the wall.
    if (m.nuclearGrade >= 3)
        m.roofUpperNuclear = 0;
    // The box is cleared as well as disabled, since a disabled box that stayed ticked would still
    // be read into m.
    Ctl(1071)->setEnabled(m.nuclearGrade < 3);
    if (m.nuclearGrade >= 4)
        m.wallUpperNuclear = 0;
    Ctl(1074)->setEnabled(m.nuclearGrade < 4);
    m_ddx.UpdateData(false);
}

void CDxsDlg::OnUpperClicked() {
    // Takes the click and then undoes it where the grade does not allow an upper building, so the
    // tick visibly jumps back.
    m_ddx.UpdateData(true);
    if (m.nuclearGrade >= 3)
        m.roofUpperNuclear = 0;
    if (m.nuclearGrade >= 4)
        m.wallUpperNuclear = 0;
    m_ddx.UpdateData(false);
}

// Switches one value between default and typed. The branches pick the tick, the edit, the value
// and its memory in the sheet state; the rest is common to all three.
void CDxsDlg::OnInputToggled(int box) {
    m_ddx.UpdateData(true);
    int ticked = 0, edit = 0;
    float *value = nullptr, *last = nullptr;
    if (box == 3201)
        ticked = st.inputDPm, edit = 917, value = &m.dPm, last = &st.lastDPm;
    else if (box == 3202)
        ticked = st.inputCharge, edit = 3118, value = &m.charge, last = &st.lastCharge;
    else
        ticked = st.inputR, edit = 3119, value = &m.Rroof, last = &st.lastR;
    Ctl(edit)->setVisible(ticked != 0);
    // Distance as an example: the default is 10, the user ticks the box and types 15. Unticking
    // keeps 15 in lastR and returns to 10; ticking again brings 15 back.
    if (ticked) {
        // Nothing typed yet: the edit starts from the value in force.
        if (*last > 0)
            *value = *last;
    } else {
        *last = *value;
        // Runs after the typed value was saved, since the default overwrites it. The defaults
        // apply because UpdateData(true) has already cleared the tick in the state.
        if (box == 3201)
            ApplyPressureDefault();
        else if (box == 3202)
            ApplyChargeDefault();
        else
            ApplyDistanceDefault();
    }
    m_ddx.UpdateData(false);
}

// ============================================================ step pages

void CDxsStepPage::RunChains() {
    // Both chains run on the record itself, and m then takes over inputs and results together.
    // There is no null test here; the LoadFromRecord functions make it before calling.
    m_pData->CalcNuclear();
    // The conventional chain may leave another γ in the record. The value from after the nuclear
    // chain is kept so that the page shows it, and m.gamma can therefore differ from the record's.
    const float gamma = m_pData->gamma;
    m_pData->CalcConventional(); // writes only conventional results (and γ)
    m = *m_pData;
    m.gamma = gamma;
}

// ============================================================ 第一步 △Pcm

CDxsPage1::CDxsPage1(CDxsGongShiData *rec, QWidget *parent) : CDxsStepPage(rec, parent) {
    // This page has results only: all its values are bound for display and it stores nothing to
    // the record.
    auto *nuc =
        Named(new QGroupBox(QStringLiteral("防核武器 △Pms"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    ng->addWidget(Label(L(921), "防核武器抗力级别"), 0, 0);
    auto *gradeN = Named(new QLineEdit(nuc), 921);
    gradeN->setEnabled(false);
    ng->addWidget(gradeN, 0, 1);
    Row(ng, 1, 0, 1151, "结构顶板△Pms", nullptr, &m.dPmsRoof, false);
    Row(ng, 2, 0, 1154, "土中外墙△Pms", nullptr, &m.dPmsWall, false);
    // One unit label serves both rows above, because OnSetActive shows just one of them at a time.
    ng->addWidget(Label(QStringLiteral("U_NUC"), "(kPa)"), 1, 2);
    auto *conv = new QGroupBox(QStringLiteral("防常规武器 △Pcm"), this);
    auto *cg = new QGridLayout(conv);
    cg->addWidget(new QLabel(QStringLiteral("防常规武器抗力级别"), conv), 0, 0);
    auto *gradeC = Named(new QLineEdit(conv), 1000);
    gradeC->setEnabled(false);
    cg->addWidget(gradeC, 0, 1);
    Row(cg, 1, 0, 1158, "结构顶板△Pcm", "(kPa)", &m.dPcmRoof, false);
    Row(cg, 2, 0, 1161, "土中外墙△Pcm", "(kPa)", &m.dPcmWall, false);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(nuc);
    lay->addWidget(conv);
    lay->addStretch();
    LoadFromRecord();
}

void CDxsPage1::LoadFromRecord() {
    if (!m_pData)
        return;
    // The clamp keeps the list index valid whatever number the record holds.
    const int g = std::clamp(m_pData->nuclearGrade, 0, 4);
    static_cast<QLineEdit *>(Ctl(921))->setText(NuclearGradeNames()[g]);
    static_cast<QLineEdit *>(Ctl(1000))->setText(
        ConventionalGradeNames()[m_pData->conventionalGrade == 1 ? 1 : 0]);
    RunChains();
    m_show.UpdateData(false);
}

void CDxsPage1::OnSetActive() {
    LoadFromRecord();
    // m is fresh here because LoadFromRecord has just copied the record, so the layout follows a
    // part or class changed on the basic page.
    const bool wall = m.part == 1;
    Show({1151, 1158}, !wall);
    Show({1154, 1161}, wall);
    ShowNamed({"G_NUC"}, m.projectClass == 0);
}

// ============================================================ 第二步 Pch

CDxsPage2::CDxsPage2(CDxsGongShiData *rec, QWidget *parent) : CDxsStepPage(rec, parent) {
    auto *nuc = Named(new QGroupBox(QStringLiteral("防核武器 Ph"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    Row(ng, 0, 0, 1151, "结构顶板△Pms", "(kPa)", &m.dPmsRoof, false);
    Row(ng, 1, 0, 1154, "土中外墙△Pms", "(kPa)", &m.dPmsWall, false);
    Row(ng, 2, 0, 1212, "结构顶板Ph", "(kPa)", &m.PhRoof, false);
    Row(ng, 3, 0, 1217, "土中外墙Ph", "(kPa)", &m.PhWall, false);

    auto *soil = Named(new QGroupBox(QStringLiteral("土的参数"), this), QStringLiteral("G_SOIL"));
    auto *sg = new QGridLayout(soil);
    Row(sg, 0, 0, 1179, "顶板计算时土的计算深度", "(m)", &m.roofSoilDepth, false);
    Row(sg, 1, 0, 1051, "外墙计算时土的计算深度", "(m)", &m.wallSoilDepth, false);
    Row(sg, 2, 0, 1198, "波速比γ", nullptr, &m.gamma, true);
    Row(sg, 3, 0, 1194, "起始压力波速vo", "(m/s)", &m.vo, true);
    Row(sg, 4, 0, 1189, "应变恢复比δ", nullptr, &m.delta, true);
    sg->addWidget(Button(1208, ">"), 2, 3);

    auto *conv =
        Named(new QGroupBox(QStringLiteral("防常规武器 Pch"), this), QStringLiteral("G_CONV"));
    auto *cg = new QGridLayout(conv);
    // This group has roof values only; OnSetActive hides it as a whole for the outer wall.
    Row(cg, 0, 0, 1158, "结构顶板△Pcm", "(kPa)", &m.dPcmRoof, false);
    Row(cg, 1, 0, 1214, "结构顶板Pch", "(kPa)", &m.PchRoof, false);
    Row(cg, 2, 0, 1164, "修正系数η", nullptr, &m.etaConventional, true);
    cg->addWidget(Button(3135, ">"), 2, 3);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(nuc);
    lay->addWidget(soil);
    lay->addWidget(Label(QStringLiteral("N_NONE"), "(这种情况不需要计算)"));
    lay->addWidget(conv);
    lay->addStretch();

    connect(static_cast<QPushButton *>(Ctl(1208)), &QPushButton::clicked, this, [this] {
        RegisterDxsPictures();
        // Saturation is read from the record at the moment of the click, so a change made on the
        // basic page is seen. In saturated soil one dialog offers both pictures.
        if (m_pData && m_pData->saturated) {
            CDlgHelp dlg(this, "IDB_BITMAP_SOIL", "IDB_BITMAP_SOIL1");
            dlg.SetTitles("非饱和土参数", "饱和土参数");
            dlg.DoModal();
        } else {
            HelpPicture(this, "IDB_BITMAP_SOIL", "非饱和土参数");
        }
    });
    connect(static_cast<QPushButton *>(Ctl(3135)), &QPushButton::clicked, this,
            [] { Message("修正系数，η=1.5~2.0，非饱和土取大值"); });
    LoadFromRecord();
}

void CDxsPage2::LoadFromRecord() {
    if (!m_pData)
        return;
    // The chains come before the controls are filled, as they replace m. Typed values that were
    // not stored are overwritten by the record's.
    RunChains();
    m_ddx.UpdateData(false);
    m_show.UpdateData(false);
}

void CDxsPage2::StoreToRecord() {
    // An invalid entry stops here, before anything is copied, and the chains keep their last
    // inputs.
    if (!m_pData || !m_ddx.UpdateData(true))
        return;
    m_pData->gamma = m.gamma;
    m_pData->vo = m.vo;
    m_pData->delta = m.delta;
    // The nuclear chain has to run between the two groups of inputs: the conventional chain may
    // change γ in the record, and the nuclear results must come from the typed one.
    m_pData->CalcNuclear();
    m_pData->etaConventional = m.etaConventional;
    m_pData->CalcConventional();
}

void CDxsPage2::OnSetActive() {
    LoadFromRecord();
    const bool wall = m.part == 1, yi = m.projectClass == 1;
    Show({1151, 1179, 1212}, !wall);
    Show({1154, 1051, 1217}, wall);
    ShowNamed({"G_CONV"}, !wall);
    ShowNamed({"G_NUC"}, !yi);
    // 乙类 with 外墙 has nothing to calculate on this page: soil, nuclear and conventional groups all
    // disappear and the note "(这种情况不需要计算)" takes their place.
    ShowNamed({"G_SOIL"}, !(yi && wall));
    ShowNamed({"N_NONE"}, yi && wall);
}

// ============================================================ 第三步 Pci

CDxsPage3::CDxsPage3(CDxsGongShiData *rec, QWidget *parent) : CDxsStepPage(rec, parent) {
    constexpr float kNoLimit = 1.0e9f; // ρ, c and n only need to be non-negative
    auto *nuc = Named(new QGroupBox(QStringLiteral("防核武器 Pci"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    Row(ng, 0, 0, 1212, "结构顶板Ph", "(kPa)", &m.PhRoof, false);
    Row(ng, 1, 0, 1217, "土中外墙Ph", "(kPa)", &m.PhWall, false);
    Row(ng, 2, 0, 1004, "顶板综合反射系数K", nullptr, &m.K, false);
    Row(ng, 3, 0, 1020, "底压系数η", nullptr, &m.etaFloor, true);
    ng->addWidget(Button(1222, ">"), 3, 3);
    Row(ng, 4, 0, 1034, "侧压系数ξ", nullptr, &m.xi, true);
    ng->addWidget(Button(1169, ">"), 4, 3);
    Row(ng, 5, 0, 1224, "结构顶板Pc1", "(kPa)", &m.Pc1, false);
    Row(ng, 6, 0, 1234, "结构底板Pc3", "(kPa)", &m.Pc3, false);
    Row(ng, 7, 0, 1230, "土中外墙Pc2", "(kPa)", &m.Pc2, false);
    Row(ng, 8, 0, 1235, "地面外墙Pc2'", "(kPa)", &m.Pc2p, false);
    // Lies in the same grid cell as edit 1235. OnSetActive shows one of the two, so both must
    // change together.
    ng->addWidget(Label(QStringLiteral("N1235"), "不计算"), 8, 1);

    auto *conv =
        Named(new QGroupBox(QStringLiteral("防常规武器 Pci"), this), QStringLiteral("G_CONV"));
    auto *cg = new QGridLayout(conv);
    Row(cg, 0, 0, 1214, "结构顶板Pch", "(kPa)", &m.PchRoof, false);
    Row(cg, 1, 0, 1009, "顶板综合反射系数Kr", nullptr, &m.KrRoof, false);
    cg->addWidget(Button(3148, ">"), 1, 3);
    Row(cg, 2, 0, 1018, "顶板荷载均布化系数Ce", nullptr, &m.CeRoof, false);
    cg->addWidget(Button(3149, ">"), 2, 3);
    Row(cg, 3, 0, 1011, "外墙综合反射系数Kr", nullptr, &m.KrWall, false);
    cg->addWidget(Button(3147, ">"), 3, 3);
    Row(cg, 4, 0, 1027, "土中外墙荷载均布化系数Ce", nullptr, &m.CeWall, true);
    cg->addWidget(Button(3150, ">"), 4, 3);
    Row(cg, 5, 0, 1033, "地面外墙荷载均布化系数Ce", nullptr, &m.CeWallGround, true);
    cg->addWidget(Button(3151, ">"), 5, 3);
    // Only these three rows use the range arguments of Row: the lower limit 0 refuses negative
    // entries, while the upper one is too large to matter.
    Row(cg, 6, 0, 1216, "土的质量密度ρ", "(kg/m3)", &m.rho, true, true, 0, kNoLimit);
    cg->addWidget(Button(3152, ">"), 6, 3);
    Row(cg, 7, 0, 1219, "土的地震波波速c", "(m/s)", &m.c, true, true, 0, kNoLimit);
    Row(cg, 8, 0, 1221, "土的衰减系数n", nullptr, &m.n, true, true, 0, kNoLimit);
    Row(cg, 9, 0, 1227, "结构顶板Pc1", "(kPa)", &m.Pc1c, false);
    Row(cg, 10, 0, 1231, "土中外墙Pc2", "(kPa)", &m.Pc2c, false);
    Row(cg, 11, 0, 1236, "地面外墙Pc2'", "(kPa)", &m.Pc2pc, false);

    auto *lay = new QHBoxLayout(this);
    lay->addWidget(nuc, 0, Qt::AlignTop);
    lay->addWidget(conv, 0, Qt::AlignTop);

    // Fetches the button by id and connects it, so it can be used only for ids that already exist
    // at this point.
    auto onClick = [this](int id, auto fn) {
        connect(static_cast<QPushButton *>(Ctl(id)), &QPushButton::clicked, this, fn);
    };
    onClick(1222, [] {
        Message("底压系数的取值:\n\n"
                "1.当底板位于地下水位以上时取 0.7~0.8\n"
                "        其中4B级及4级取小值\n"
                "2.当底板位于地下水位以下时取 0.8~1.0\n"
                "        其中含气量<=0.1%时取大值\n");
    });
    onClick(1169, [this] { HelpPicture(this, "IDB_BITMAP_CYXS", "土的侧压系数"); });
    onClick(3150, [this] { HelpPicture(this, "IDB_BITMAP_WQCE", "土中外墙荷载均布化系数"); });
    onClick(3151, [this] { HelpPicture(this, "IDB_BITMAP_WQ2CE", "地面外墙荷载均布化系数"); });
    onClick(3152, [this] {
        HelpPicture(this, "IDB_BITMAP_WQCN", "非饱和土参数");
        // The second picture opens after the first has been closed, as the help dialog is modal.
        if (m_pData && m_pData->saturated)
            HelpPicture(this, "IDB_BITMAP_WQCN1", "饱和土参数");
    });
    onClick(3147, [] { Message("Kr可取1.5"); });
    onClick(3148, [] { Message("当覆土厚度<=0.5m时，Kr可取1.0\n当覆土厚度>0.5m时，Kr可取1.5"); });
    onClick(3149, [] { Message("当覆土厚度<=0.5m时，Ce可取1.0\n当覆土厚度>0.5m时，Ce可取0.9"); });
    LoadFromRecord();
}

void CDxsPage3::LoadFromRecord() {
    if (!m_pData)
        return;
    RunChains();
    m_ddx.UpdateData(false);
    m_show.UpdateData(false);
}

void CDxsPage3::StoreToRecord() {
    if (!m_pData || !m_ddx.UpdateData(true))
        return;
    CDxsGongShiData &r = *m_pData;
    r.etaFloor = m.etaFloor;
    r.xi = m.xi;
    // Runs with the typed floor and side coefficients before the conventional inputs are copied,
    // the same order as on the second step page.
    r.CalcNuclear();
    r.KrRoof = m.KrRoof, r.KrWall = m.KrWall;
    r.CeRoof = m.CeRoof, r.CeWall = m.CeWall, r.CeWallGround = m.CeWallGround;
    r.rho = m.rho, r.c = m.c, r.n = m.n;
    r.CalcConventional(); // sets the roof's Kr and Ce again from the cover
}

void CDxsPage3::OnSetActive() {
    LoadFromRecord();
    const bool wall = m.part == 1;
    Show({1212, 1004, 1020, 1222, 1224, 1234, 1214, 1009, 1018, 1227}, !wall);
    Show({1217, 1034, 1169, 1230, 1235, 1011, 1027, 1231, 3150, 1033, 1236, 3151}, wall);
    Show({1216, 1219, 1221, 3152}, wall);
    // These three hint buttons stay hidden for both parts, although their handlers are connected.
    Show({3147, 3148, 3149}, false);
    ShowNamed({"G_NUC"}, m.projectClass == 0);
    // From grade 2 on (核5级, 核4B级, 核4级) the nuclear load of the above-ground wall is not
    // calculated. For 乙类 the whole nuclear group is hidden and the label is not needed.
    const bool noAboveGround = m.projectClass == 0 && wall && m.nuclearGrade >= 2;
    // Must follow the calls that show the wall rows. Only the edit goes; its caption stays in
    // front of the "不计算" text.
    if (noAboveGround)
        Ctl(1235)->setVisible(false);
    ShowNamed({"N1235"}, noAboveGround);
}

// ============================================================ 第四步 ω

CDxsPage4::CDxsPage4(CDxsGongShiData *rec, DxsSheetState &state, QWidget *parent)
    : CDxsPageBase(rec, parent), mem(state.member), st(state) {
    // The member inputs are bound directly to the sheet state through mem, not to a copy, so they
    // survive the page. Only the three frequencies have a copy here, m_omega.
    auto *beam = Named(new QRadioButton(QStringLiteral("梁"), this), 1244);
    auto *slab = Named(new QRadioButton(QStringLiteral("板"), this), 1106);
    auto *typeBox = new QGroupBox(QStringLiteral("构件类型"), this);
    auto *tl = new QHBoxLayout(typeBox);
    tl->addWidget(beam);
    tl->addWidget(slab);
    auto *manual = Named(new QRadioButton(QStringLiteral("人工干预"), this), 3198);
    auto *automatic = Named(new QRadioButton(QStringLiteral("自动计算"), this), 3199);
    auto *modeBox = new QGroupBox(this);
    auto *ml = new QHBoxLayout(modeBox);
    ml->addWidget(manual);
    ml->addWidget(automatic);

    auto *g = new QGridLayout;
    Row(g, 0, 0, 1241, "板 a ", "(m)", &mem.a, true);
    Row(g, 1, 0, 1196, "板 b ", "(m)", &mem.b, true);
    Row(g, 2, 0, 1242, "板厚", "(mm)", &mem.thickness, true);
    // The beam sizes are whole millimetres and need BindInt, so Row, which binds floats, cannot be
    // used. They occupy the same grid rows as the slab's a and b; ShowMemberControls shows one set
    // at a time.
    for (auto [row, id, label, member] : {std::tuple{0, 1239, "梁宽", &mem.beamWidth},
                                          std::tuple{1, 1186, "梁高", &mem.beamHeight}}) {
        auto *e = Named(new QLineEdit(this), id);
        e->setMaximumWidth(96);
        g->addWidget(Label(L(id), label), row, 0);
        g->addWidget(e, row, 1);
        g->addWidget(Label(U(id), "(mm)"), row, 2);
        m_ddx.BindInt(e, member);
        e->installEventFilter(this);
    }
    Row(g, 2, 0, 1193, "梁计算跨度", "(m)", &mem.span, true);
    Row(g, 3, 0, 1220, "容重", "(kN/m3)", &mem.gamma, true);
    QStringList grades;
    // Gives the fourteen entries 15, 20 .. 80. The chosen grade is remembered by its text, which
    // is why ReadControls and LoadFromRecord translate between text and index.
    for (int c = 15; c <= 80; c += 5)
        grades << QString::number(c);
    m_cbGrade = MakeCombo(this, 1176, grades);
    g->addWidget(Label(L(1176), "砼强度等级:"), 4, 0);
    g->addWidget(m_cbGrade, 4, 1);
    m_cbSlab = Named(new QComboBox(this), 1165);
    // The pictures are numbered from 1 and the combo from 0, so case k stands at index k - 1. The
    // same holds for the ten beam cases below.
    for (int k = 1; k <= 6; ++k)
        m_cbSlab->addItem(QIcon(SupportCasePicture(true, k)), QString());
    m_cbSlab->setIconSize(QSize(120, 42));
    m_cbSlab->setMinimumHeight(42);
    m_cbBeam = Named(new QComboBox(this), 1159);
    for (int k = 1; k <= 10; ++k)
        m_cbBeam->addItem(QIcon(SupportCasePicture(false, k)), QString());
    m_cbBeam->setIconSize(QSize(120, 42));
    g->addWidget(Label(L(1165), "支承及振型"), 5, 0);
    g->addWidget(m_cbSlab, 5, 1, 1, 2);
    g->addWidget(m_cbBeam, 6, 1, 1, 2);

    auto *fg = new QGridLayout;
    Row(fg, 0, 0, 1245, "顶板ω", "(1/s)", &m_omega[0], true);
    fg->addWidget(Button(1243, "计算"), 0, 3);
    Row(fg, 1, 0, 1156, "底板", "(1/s)", &m_omega[1], true);
    fg->addWidget(Button(1210, "程序计算"), 1, 3);
    Row(fg, 2, 0, 1246, "外墙ω", "(1/s)", &m_omega[2], true);
    fg->addWidget(Button(1206, "计算"), 2, 3);
    m_note = Label(QStringLiteral("N_STALE"), "单向板请按梁计算 !  ω未按当前构件更新");
    m_note->setStyleSheet(QStringLiteral("color: red"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(typeBox);
    lay->addLayout(g);
    lay->addWidget(modeBox);
    lay->addLayout(fg);
    lay->addWidget(m_note);
    lay->addStretch();

    // Type 0 is a beam and 1 a slab; mode 0 takes typed frequencies and 1 calculates them.
    m_ddx.BindRadios({beam, slab}, &mem.type);
    m_ddx.BindRadios({manual, automatic}, &mem.mode);
    m_ddx.BindCombo(m_cbGrade, &m_nGradeIdx);
    m_ddx.BindCombo(m_cbSlab, &mem.slabCase);
    m_ddx.BindCombo(m_cbBeam, &mem.beamCase);

    connect(static_cast<QPushButton *>(Ctl(1243)), &QPushButton::clicked, this,
            [this] { CalcRoofOmega(); });
    connect(static_cast<QPushButton *>(Ctl(1206)), &QPushButton::clicked, this,
            [this] { CalcWallOmega(); });
    connect(static_cast<QPushButton *>(Ctl(1210)), &QPushButton::clicked, this,
            [this] { CalcFloorOmega(); });
    connect(beam, &QRadioButton::clicked, this, [this] { Recompute(); });
    connect(slab, &QRadioButton::clicked, this, [this] { Recompute(); });
    // Loading the page also sets the combo indices; without the Updating test each load would
    // start a calculation.
    for (QComboBox *c : {m_cbGrade, m_cbSlab, m_cbBeam})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            if (!m_ddx.Updating())
                Recompute();
        });
    connect(manual, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    connect(automatic, &QRadioButton::clicked, this, [this] { OnModeClicked(); });

    LoadFromRecord();
    const bool autoMode = mem.mode == 1;
    // In automatic mode the roof and wall frequencies are results, so their edits are locked.
    Ctl(1245)->setEnabled(!autoMode);
    Ctl(1246)->setEnabled(!autoMode);
    if (autoMode) {
        // Stores the clamped inputs and loads them back before calculating, so that the controls,
        // the state and the record agree.
        StoreToRecord();
        LoadFromRecord();
        Recompute();
    }
    ShowFrequencyRows();
}

bool CDxsPage4::ReadControls() {
    if (!m_ddx.UpdateData(true))
        return false;
    // An empty combo selection has index -1; the previous grade text is then kept.
    if (m_nGradeIdx >= 0 && m_nGradeIdx < m_cbGrade->count())
        mem.gradeText = m_cbGrade->itemText(m_nGradeIdx).toStdString();
    return true;
}

void CDxsPage4::ClampInputs() {
    // A failed read is not reported here: clamping goes on with the values held in mem and
    // m_omega, and the write at the end shows the user what is in force.
    ReadControls();
    ClampMember(mem);
    for (float &w : m_omega)
        if (!(w > 0.0f))
            w = 0.001f;
    m_ddx.UpdateData(false);
}

void CDxsPage4::StoreToRecord() {
    ClampInputs();
    int grade = mem.grade;
    // Turns the grade text into the number used in the calculation, "30" into 30. If the text does
    // not begin with a number the former grade stays.
    if (std::sscanf(mem.gradeText.c_str(), "%d", &grade) == 1)
        mem.grade = grade;
    if (m_pData) {
        m_pData->omegaRoof = m_omega[0];
        m_pData->omegaFloor = m_omega[1];
        m_pData->omegaWall = m_omega[2];
        if (mem.mode == 0) // typed frequencies are the user's own, never stale
            st.omegaStale[0] = st.omegaStale[1] = 0;
    }
    ShowMemberControls();
}

void CDxsPage4::LoadFromRecord() {
    const int idx = m_cbGrade->findText(QString::fromStdString(mem.gradeText));
    // A grade text that is not in the list leaves the index as it was.
    if (idx >= 0)
        m_nGradeIdx = idx;
    if (m_pData) {
        m_omega[0] = m_pData->omegaRoof;
        m_omega[1] = m_pData->omegaFloor;
        m_omega[2] = m_pData->omegaWall;
    }
    m_ddx.UpdateData(false);
    ShowMemberControls();
}

void CDxsPage4::ShowMemberControls() {
    // The stale note is refreshed here too, so both storing and loading bring it up to date.
    const bool slab = mem.type == 1;
    Show({1241, 1196, 1242, 1165}, slab);
    Show({1239, 1186, 1193, 1159}, !slab);
    ShowStaleNote(m_note);
}

// `which` is 0 for the roof, 1 for the floor and 2 for the wall, the order of m_omega. The inputs
// are stored and clamped first, so the frequency belongs to the values on the screen.
void CDxsPage4::CalcOmega(int which) {
    StoreToRecord();
    if (!m_pData)
        return;
    float w = 0;
    // Maps 0 to flag 0 and 2 to flag 1. The floor gets -1, as it has no flag of its own.
    const int stale = which == 2 ? 1 : (which == 0 ? 0 : -1);
    // On failure the old frequency stays in the record and is marked stale. The result pages go on
    // calculating with it and show their red note until a calculation succeeds or a frequency is
    // typed in manual mode.
    if (!MemberOmega(mem, &w)) {
        if (stale >= 0)
            st.omegaStale[stale] = 1;
        ShowStaleNote(m_note);
        Message("单向板请按梁计算 !");
        return;
    }
    float *field[3] = {&m_pData->omegaRoof, &m_pData->omegaFloor, &m_pData->omegaWall};
    *field[which] = w;
    // The page copy has to follow the record, because the next StoreToRecord writes all of m_omega
    // back and would restore the old value.
    m_omega[which] = w;
    if (stale >= 0)
        st.omegaStale[stale] = 0;
    m_ddx.UpdateData(false);
    ShowStaleNote(m_note);
}

void CDxsPage4::CalcRoofOmega() {
    CalcOmega(0);
}
void CDxsPage4::CalcFloorOmega() {
    CalcOmega(1);
}
void CDxsPage4::CalcWallOmega() {
    CalcOmega(2);
}

void CDxsPage4::Recompute() {
    // In manual mode the frequencies belong to the user, so they are stored and shown but not
    // replaced.
    if (mem.mode == 0) {
        StoreToRecord();
        m_ddx.UpdateData(false);
        return;
    }
    // Only the frequency of the part in the record is calculated, so a roof value is left alone
    // while the wall is being worked on. The floor's is not calculated automatically.
    if (m_pData && m_pData->part == 1)
        CalcWallOmega();
    else
        CalcRoofOmega();
}

void CDxsPage4::OnRecompute() {
    // The round trip clamps the inputs and refreshes the controls before the frequency is
    // calculated from them.
    StoreToRecord();
    LoadFromRecord();
    Recompute();
}

void CDxsPage4::OnModeClicked() {
    // Takes the new mode into mem before it is tested. In automatic mode the frequency is
    // calculated at once, so the locked edit does not keep showing a typed value.
    ReadControls();
    const bool autoMode = mem.mode == 1;
    Ctl(1245)->setEnabled(!autoMode);
    Ctl(1246)->setEnabled(!autoMode);
    if (autoMode)
        Recompute();
    m_ddx.UpdateData(false);
    // Loads the page again and shows or hides the "计算" buttons to suit the mode.
    OnSetActive();
}

void CDxsPage4::ShowFrequencyRows() {
    const bool wall = m_pData && m_pData->part == 1;
    // The "计算" buttons are for manual mode, where the user may still ask for a calculated value;
    // in automatic mode Recompute does this by itself.
    const bool manual = mem.mode == 0;
    ShowRow(1246, wall);
    ShowRow(1206, wall && manual);
    ShowRow(1245, !wall);
    ShowRow(1243, !wall && manual);
    // The floor row is hidden for both parts, though its value is still stored and loaded with the
    // others.
    Show({1156, 1210}, false);
}

void CDxsPage4::OnSetActive() {
    LoadFromRecord();
    ShowFrequencyRows();
}

void CDxsPage4::OnKillActive() {
    ReadControls();
    StoreToRecord();
}

void CDxsPage4::OnShowWindow(bool show) {
    // The base class loads or stores the page first. Recompute then runs on showing and on hiding
    // alike, so in automatic mode the last edits also enter the frequency when the page is left.
    CDxsPageBase::OnShowWindow(show);
    Recompute();
}

// ============================================================ 第五步 Kd

CDxsPage5::CDxsPage5(CDxsGongShiData *rec, QWidget *parent) : CDxsStepPage(rec, parent) {
    auto *fg = new QGridLayout;
    // The frequencies are shown for reference and can be changed on the fourth step page only.
    Row(fg, 0, 0, 1245, "顶板ω", "(1/s)", &m.omegaRoof, false);
    Row(fg, 1, 0, 1156, "底板ω", "(1/s)", &m.omegaFloor, false);
    Row(fg, 2, 0, 1246, "外墙ω", "(1/s)", &m.omegaWall, false);

    // Rows: member label, ratio edit (or none), factor.
    auto rows =
        [this](QGridLayout *g,
               std::initializer_list<std::tuple<const char *, int, float *, int, float *>> list) {
            // Row 0 of each group holds the headings.
            int r = 1;
            for (auto [label, betaId, beta, kdId, kd] : list) {
                g->addWidget(Label(L(kdId), label), r, 0);
                // An id of 0 marks a member without a ratio edit of its own; it is used for the
                // floor, whose factor is shown all the same.
                if (betaId) {
                    auto *e = Named(new QLineEdit(this), betaId);
                    e->setMaximumWidth(96);
                    g->addWidget(e, r, 1);
                    m_ddx.BindFloat(e, beta);
                    e->installEventFilter(this);
                }
                auto *k = Named(new QLineEdit(this), kdId);
                k->setMaximumWidth(96);
                k->setEnabled(false);
                k->setReadOnly(true);
                // The factors are results and go into m_show, while the ratios typed next to them
                // go into m_ddx.
                m_show.BindFloat(k, kd);
                g->addWidget(k, r, 2);
                ++r;
            }
        };
    auto *nuc = Named(new QGroupBox(QStringLiteral("防核武器"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    ng->addWidget(Label(QStringLiteral("H_BETA"), "允许延性比[β]"), 0, 1);
    ng->addWidget(Label(QStringLiteral("H_KD"), "动力系数Kd "), 0, 2);
    ng->addWidget(Button(1162, ">"), 0, 3);
    rows(ng, {{"顶板", 1199, &m.betaRoof, 1247, &m.KdRoof},
              {"底板", 0, nullptr, 1252, &m.KdFloor},
              {"土中外墙", 1204, &m.betaWall, 1249, &m.Kd2},
              {"地面外墙", 1215, &m.betaWallGround, 1257, &m.Kd2p}});
    auto *conv = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QGridLayout(conv);
    cg->addWidget(new QLabel(QStringLiteral("允许延性比[β]"), conv), 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("动力系数Kdc"), conv), 0, 2);
    cg->addWidget(Button(1168, ">"), 0, 3);
    rows(cg, {{"顶板", 1203, &m.betaRoofC, 3169, &m.Kdc1},
              {"土中外墙", 1207, &m.betaWallC, 3170, &m.Kdc2},
              {"地面外墙", 1218, &m.betaWallGroundC, 3171, &m.Kdc2p}});

    m_note =
        Label(QStringLiteral("N_STALE"),
              "单向板请按梁计算 !  自振圆频率未按当前构件更新，下列动力系数不是当前构件的结果");
    m_note->setStyleSheet(QStringLiteral("color: red"));
    m_note->setWordWrap(true);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_note);
    lay->addLayout(fg);
    lay->addWidget(nuc);
    lay->addWidget(conv);
    lay->addStretch();

    connect(static_cast<QPushButton *>(Ctl(1162)), &QPushButton::clicked, this,
            [this] { HelpPicture(this, "IDB_BITMAP_BEITA", "允许延性比(防核武器)"); });
    connect(static_cast<QPushButton *>(Ctl(1168)), &QPushButton::clicked, this,
            [this] { HelpPicture(this, "IDB_BITMAP_BEITA_C", "允许延性比(防常规武器)"); });
    LoadFromRecord();
}

void CDxsPage5::LoadFromRecord() {
    if (!m_pData)
        return;
    // The factors are calculated with the record's frequencies even when these are stale, so the
    // red note is updated together with them.
    RunChains();
    m_ddx.UpdateData(false);
    m_show.UpdateData(false);
    ShowStaleNote(m_note);
}

void CDxsPage5::StoreToRecord() {
    if (!m_pData || !m_ddx.UpdateData(true))
        return;
    CDxsGongShiData &r = *m_pData;
    r.betaRoof = m.betaRoof, r.betaWall = m.betaWall, r.betaWallGround = m.betaWallGround;
    // The nuclear ratios are in the record before this chain runs, the conventional ones before
    // the next, so each chain sees the new values of its own group.
    r.CalcNuclear();
    r.betaRoofC = m.betaRoofC, r.betaWallC = m.betaWallC, r.betaWallGroundC = m.betaWallGroundC;
    r.CalcConventional();
}

void CDxsPage5::UpdateLayout() {
    // m is current because OnSetActive has just reloaded the record; calling this on its own would
    // lay the page out for an older part or class.
    const bool wall = m.part == 1;
    Show({1246, 1204, 1249, 1215, 1257, 1207, 3170, 1218, 3171}, wall);
    Show({1245, 1156, 1199, 1247, 1252, 1203, 3169}, !wall);
    ShowNamed({"G_NUC"}, m.projectClass == 0);
}

void CDxsPage5::OnSetActive() {
    LoadFromRecord();
    UpdateLayout();
}

// ============================================================ 第六步 qei

CDxsPage6::CDxsPage6(CDxsGongShiData *rec, QWidget *parent) : CDxsStepPage(rec, parent) {
    // Makes a locked edit without label or unit. Being in m_show only, it is filled by
    // LoadFromRecord and not read back.
    auto shown = [this](QGridLayout *gl, int r, int c, int id, float *v) {
        auto *e = Named(new QLineEdit(this), id);
        e->setMaximumWidth(96);
        e->setEnabled(false);
        e->setReadOnly(true);
        m_show.BindFloat(e, v);
        gl->addWidget(e, r, c);
    };
    auto *nuc = Named(new QGroupBox(QStringLiteral("防核武器"), this), QStringLiteral("G_NUC"));
    auto *ng = new QGridLayout(nuc);
    ng->addWidget(Label(QStringLiteral("H_KD"), "动力系数Kd"), 0, 1);
    ng->addWidget(Label(QStringLiteral("H_PC"), "Pci (kPa)"), 0, 2);
    ng->addWidget(Label(QStringLiteral("H_QE"), "qei (kPa)"), 0, 3);
    ng->addWidget(Label(QStringLiteral("H_GOV"), "qei控制值(kPa)"), 0, 4);
    struct NRow {
        const char *label;
        int kd, pc, q, gov;
        float *vkd, *vpc, *vq, *vgov;
    };
    // The array is temporary, but the pointers in it lead to members of the page. Later
    // assignments to m and g overwrite those members in place, so the bindings stay valid.
    const NRow nrows[] = {
        {"顶板", 1247, 1224, 1259, 1266, &m.KdRoof, &m.Pc1, &m.qe1, &g.roof},
        {"底板", 1252, 1234, 1174, 1178, &m.KdFloor, &m.Pc3, &m.qe3, &g.floor},
        {"土中外墙", 1249, 1230, 1262, 1267, &m.Kd2, &m.Pc2, &m.qe2, &g.wall},
        {"地面外墙", 1257, 1235, 1184, 1191, &m.Kd2p, &m.Pc2p, &m.qe2p, &g.wallGround}};
    int r = 1;
    for (const NRow &n : nrows) {
        ng->addWidget(Label(L(n.kd), n.label), r, 0);
        shown(ng, r, 1, n.kd, n.vkd);
        shown(ng, r, 2, n.pc, n.vpc);
        shown(ng, r, 3, n.q, n.vq);
        shown(ng, r, 4, n.gov, n.vgov);
        ++r;
    }
    // Row 4 is the above-ground wall. These labels share the cells of edits 1235 and 1184, and
    // UpdateLayout shows one or the other.
    ng->addWidget(Label(QStringLiteral("N1235"), "不计算"), 4, 2);
    ng->addWidget(Label(QStringLiteral("N1184"), "不计算"), 4, 3);

    auto *conv = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QGridLayout(conv);
    cg->addWidget(new QLabel(QStringLiteral("动力系数Kdc"), conv), 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Pci (kPa)"), conv), 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("qcei (kPa)"), conv), 0, 3);
    struct CRow {
        const char *label;
        int kd, pc, q;
        float *vkd, *vpc, *vq;
    };
    const CRow crows[] = {{"顶板", 3169, 1228, 1261, &m.Kdc1, &m.Pc1c, &m.qce1},
                          {"土中外墙", 3170, 1232, 1264, &m.Kdc2, &m.Pc2c, &m.qce2},
                          {"地面外墙", 3171, 1237, 1188, &m.Kdc2p, &m.Pc2pc, &m.qce2p}};
    // The conventional group has a grid of its own, so the row count starts again below its
    // headings.
    r = 1;
    for (const CRow &c : crows) {
        cg->addWidget(Label(L(c.kd), c.label), r, 0);
        shown(cg, r, 1, c.kd, c.vkd);
        shown(cg, r, 2, c.pc, c.vpc);
        shown(cg, r, 3, c.q, c.vq);
        ++r;
    }

    m_note = Label(QStringLiteral("N_STALE"),
                   "单向板请按梁计算 !  自振圆频率未按当前构件更新，下列荷载不是当前构件的结果");
    m_note->setStyleSheet(QStringLiteral("color: red"));
    m_note->setWordWrap(true);
    auto *out = Button(1213, "输出报表");
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_note);
    lay->addWidget(nuc);
    lay->addWidget(conv);
    lay->addWidget(out, 0, Qt::AlignRight);
    lay->addStretch();
    connect(out, &QPushButton::clicked, this, [this] { OnOutputReport(); });
    LoadFromRecord();
}

void CDxsPage6::LoadFromRecord() {
    if (!m_pData)
        return;
    RunChains();
    // The governing values are formed from m, so this has to follow RunChains, which fills m.
    g = Governing(m);
    m_show.UpdateData(false);
    ShowStaleNote(m_note);
}

void CDxsPage6::UpdateLayout() {
    const bool wall = m.part == 1, jia = m.projectClass == 0;
    Show({1249, 1230, 1262, 1267, 1257, 1235, 1184, 1191, 3170, 1232, 1264, 3171, 1237, 1188},
         wall);
    Show({1247, 1224, 1259, 1266, 1252, 1234, 1174, 1178, 3169, 1228, 1261}, !wall);
    ShowNamed({"G_NUC"}, jia);
    ShowNamed({"H_KD", "H_PC", "H_QE", "H_GOV"}, jia);
    // These columns were switched by part alone just before; here they are limited to 甲类, where
    // there are two weapons to compare.
    Show({1266, 1178}, jia && !wall);
    Show({1267, 1191}, jia && wall);
    for (int id : {1261, 1264, 1188})
        Ctl(id)->setEnabled(!jia); // 乙类: the loads may be selected and copied
    const bool noAboveGround = jia && wall && m.nuclearGrade >= 2;
    // Hides the two edits together with any caption of theirs, after the wall rows have been
    // shown. The governing value 1191 stays visible.
    if (noAboveGround)
        Show({1235, 1184}, false);
    ShowNamed({"N1235", "N1184"}, noAboveGround);
}

void CDxsPage6::OnSetActive() {
    LoadFromRecord();
    UpdateLayout();
}

void CDxsPage6::OnOutputReport() {
    if (!m_pData)
        return;
    const std::string chosen =
        KvFileDialog(false, "报表文件(*.OUT)|*.OUT||", std::string(), "*.OUT", G_strWorkPath,
                     OFN_OVERWRITEPROMPT | OFN_SHOWHELP);
    // An empty path means that the user cancelled; nothing is written or shown.
    if (chosen.empty())
        return;
    const std::string path = ReportPathFor(chosen);
    // The report is written from the record, not from the page copy. If that fails the function
    // stops, so an older file at the same path is not shown as the new report.
    if (!m_pData->WriteReport(path)) {
        KvMessageBox("报表文件“" + path + "”不能写入 !", std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Shown in the program's report view: a text editor would not read GBK.
    if (!KvShowTextReport(path))
        KvMessageBox("报表已写入“" + path + "”，但不能读出显示。", std::string(),
                     MB_OK | MB_ICONINFORMATION);
}

// ============================================================ command 33100

void RunDlgFormulaSheet(QWidget *parent) {
    // Builds all seven pages, ties them to one sheet and runs it until it is closed. Pages do not
    // call each other: what one stores in the record, the next reads when it is activated.
    DxsSheetState &st = DxsState();
    CDxsGongShiData *rec = &G_DxsGongShi;
    // The page windows live for one run (after the sheet, which hands them
    // back); their inputs persist in the record and the sheet state.
    std::vector<std::unique_ptr<CDxsPageBase>> pages;
    // The order here has to match `titles`, and the position is also the number that HideStep
    // uses. The basic page comes first, so its defaults are in the record before the step pages
    // run their chains in their constructors.
    pages.push_back(std::make_unique<CDxsDlg>(rec, st.basic));
    pages.push_back(std::make_unique<CDxsPage1>(rec));
    pages.push_back(std::make_unique<CDxsPage2>(rec));
    pages.push_back(std::make_unique<CDxsPage3>(rec));
    pages.push_back(std::make_unique<CDxsPage4>(rec, st));
    pages.push_back(std::make_unique<CDxsPage5>(rec));
    pages.push_back(std::make_unique<CDxsPage6>(rec));
    static const char *const titles[7] = {"基本信息", "第一步 △Pcm", "第二步 Pch", "第三步 Pci",
                                          "第四步 ω", "第五步 Kd",   "第六步 qei"};

    CMyPropSheet sheet(parent, nullptr);
    sheet.m_strTitle = kTitleBase;
    for (size_t i = 0; i < pages.size(); ++i) {
        sheet.AddPage(pages[i].get(), titles[i]);
        // The sheet is also the context object of the connection, so Qt drops it when the sheet is
        // destroyed and the captured reference is not used afterwards.
        QObject::connect(pages[i].get(), &CDxsPageBase::HideStep, &sheet,
                         [&sheet](int k) { sheet.OnHideStep(k); });
        QObject::connect(pages[i].get(), &CDxsPageBase::RestoreStep, &sheet,
                         [&sheet] { sheet.OnRestoreStep(); });
    }
    // The six captions for the case with a hidden step: Pch drops out and the later steps move up
    // by one, so Pci becomes the second step and qei the fifth.
    sheet.m_strAltLabels = {QStringLiteral("基本信息"),   QStringLiteral("第一步 △Pcm"),
                            QStringLiteral("第二步 Pci"), QStringLiteral("第三步 ω"),
                            QStringLiteral("第四步 Kd"),  QStringLiteral("第五步 qei")};
    // Blocks until the sheet is closed, which keeps the local pages and the sheet alive for as
    // long as the window uses them.
    KvDoModal(&sheet);
}
