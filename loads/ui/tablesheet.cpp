// The load table sheet "人防地下室荷载查表": roof, floor and outer-wall pages.
#include "loads/ui/loads_ui.h"

#include "corekit.h"
#include "loads/ui/pictures.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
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

template <class W> W *Named(W *w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

} // namespace

RoofTableInput &RoofTableState() {
    static RoofTableInput s;
    return s;
}
FloorTableInput &FloorTableState() {
    static FloorTableInput s;
    return s;
}
WallTableInput &WallTableState() {
    static WallTableInput s;
    return s;
}

// ------------------------------------------------------------ common page

CLoadTablePage::CLoadTablePage(QWidget *parent) : CMyPropPage(parent) {
    m_edResult = MakeResultPane(this);
}

QWidget *CLoadTablePage::Ctl(int id) const {
    return findChild<QWidget *>(QString::number(id));
}

QWidget *CLoadTablePage::MakeHeader(const char *caption) {
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    auto *pic = new QLabel(w);
    pic->setPixmap(LoadsPicture(QStringLiteral("136"))
                       .scaled(120, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    l->addWidget(pic);
    l->addWidget(new QLabel(QString::fromUtf8(caption), w));
    l->addStretch();
    return w;
}

void CLoadTablePage::LayOutColumns(const char *caption, QLayout *left, QLayout *right) {
    auto *first = new QVBoxLayout;
    first->addWidget(MakeHeader(caption));
    first->addLayout(left);
    first->addStretch();
    auto *second = new QVBoxLayout;
    second->addLayout(right);
    second->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(first);
    columns->addLayout(second);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(columns);
    lay->addWidget(m_edResult);
}

void CLoadTablePage::MakeComputeButton() {
    m_btnPicture = new QPushButton(this);
    m_btnPicture->setObjectName(QStringLiteral("1129"));
    const QPixmap pm = LoadsPicture(QStringLiteral("IDB_BITMAP_CBJS"));
    QIcon icon(pm);
    icon.addPixmap(LoadsPicture(QStringLiteral("IDB_BITMAP_CBJS_SEL")), QIcon::Active);
    m_btnPicture->setIcon(icon);
    m_btnPicture->setIconSize(pm.size());
    m_btnPicture->setFixedSize(pm.size() + QSize(6, 6));
    m_btnPicture->setAutoDefault(false);
    m_btnPicture->setToolTip(QStringLiteral("计    算"));
}

void CLoadTablePage::SetTip(const char *text) {
    if (G_guifan != 2010 || !m_edCover)
        return;
    m_strTip = QString::fromUtf8(text);
    m_edCover->setToolTip(m_strTip);
    m_edCover->setStyleSheet(
        QStringLiteral("QToolTip { background-color: rgb(255,255,150); color: black; }"));
}

void CLoadTablePage::WriteResult(const std::string &text) {
    m_bWriteOk = WriteResultFile(text);
}

void CLoadTablePage::Compute() {
    WriteResultText();
    ShowResultText();
}

void CLoadTablePage::ShowResultText() {
    kvloads_ui::ShowResultText(m_edResult, m_bWriteOk);
}

int CLoadTablePage::CheckFieldNotEmpty(int id) {
    if (!m_ddx.ZeroIfEmpty(qobject_cast<QLineEdit *>(Ctl(id))))
        return 1;
    ClearResult(m_edResult);
    return 0;
}

void CLoadTablePage::GradeChanged(bool (*upperAllowed)(int), const int &nuclearGrade,
                                  int &upperBuilding) {
    m_ddx.UpdateData(true);
    const bool allowed = upperAllowed(nuclearGrade);
    if (!allowed)
        upperBuilding = 0;
    Ctl(1071)->setEnabled(allowed);
    m_ddx.UpdateData(false);
    Compute();
}

// ------------------------------------------------------------ roof

CDxs_DB::CDxs_DB(RoofTableInput &state, QWidget *parent) : CLoadTablePage(parent), m(state) {
    MakeComputeButton();
    QRadioButton *jia = Named(new QRadioButton(QStringLiteral("甲类"), this), 1295);
    QRadioButton *yi = Named(new QRadioButton(QStringLiteral("乙类"), this), 1116);
    auto *cls = new QGroupBox(QStringLiteral("工程类别"), this);
    auto *cl = new QHBoxLayout(cls);
    cl->addWidget(jia);
    cl->addWidget(yi);

    m_grpNuclear = Named(new QGroupBox(QStringLiteral("防核武器"), this), 3120);
    auto *ng = new QGridLayout(m_grpNuclear);
    auto *grade = MakeCombo(m_grpNuclear, 1046, NuclearGradeNames());
    auto *upper = Named(new QCheckBox(QStringLiteral("考虑上部建筑物影响"), m_grpNuclear), 1071);
    auto *noteN = Named(new QPushButton(QStringLiteral(">"), m_grpNuclear), 3185);
    noteN->setMaximumWidth(32);
    auto *span = MakeNumberEdit(m_grpNuclear, 1013);
    ng->addWidget(Named(new QLabel(QStringLiteral("防核武器抗力级别"), m_grpNuclear), 3122), 0, 0);
    ng->addWidget(grade, 0, 1);
    ng->addWidget(upper, 1, 0);
    ng->addWidget(noteN, 1, 1);
    ng->addWidget(
        Named(new QLabel(QStringLiteral("顶板区格最大短边净跨L0(m)"), m_grpNuclear), 1292), 2, 0);
    ng->addWidget(span, 2, 1);
    ng->addWidget(Named(new QLabel(QStringLiteral("(核武器)"), m_grpNuclear), 3200), 3, 0);

    auto *grpC = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QGridLayout(grpC);
    auto *conv = MakeCombo(grpC, 1055, ConventionalGradeNames());
    auto *upperC = Named(new QCheckBox(QStringLiteral("考虑上部建筑物影响"), grpC), 1078);
    auto *noteC = Named(new QPushButton(QStringLiteral(">"), grpC), 3186);
    noteC->setMaximumWidth(32);
    cg->addWidget(new QLabel(QStringLiteral("防常规武器抗力级别"), grpC), 0, 0);
    cg->addWidget(conv, 0, 1);
    cg->addWidget(upperC, 1, 0);
    cg->addWidget(noteC, 1, 1);

    m_edCover = MakeNumberEdit(this, 1029);
    auto *coverRow = new QHBoxLayout;
    coverRow->addWidget(new QLabel(QStringLiteral("顶板覆土厚(m)"), this));
    coverRow->addWidget(m_edCover);
    coverRow->addStretch();
    coverRow->addWidget(m_btnPicture);

    auto *left = new QVBoxLayout;
    left->addWidget(cls);
    left->addLayout(coverRow);
    auto *right = new QVBoxLayout;
    right->addWidget(m_grpNuclear);
    right->addWidget(grpC);
    LayOutColumns("目的:  顶板等效均布静荷载标准值qe1 查表", left, right);

    m_ddx.BindCheck(upper, &m.upperBuilding);
    m_ddx.BindCombo(grade, &m.nuclearGrade);
    m_ddx.BindFloat(m_edCover, &m.cover, true, 0, 1000);
    m_ddx.BindFloat(span, &m.span, true, 0, 1000);
    m_ddx.BindCombo(conv, &m.conventionalGrade);
    m_ddx.BindRadios({jia, yi}, &m.projectClass);
    m_ddx.BindCheck(upperC, &m.upperBuildingConv);
    m_ddx.UpdateData(false);

    connect(m_btnPicture, &QPushButton::clicked, this, [this] { OnCompute(); });
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            OnGradeChanged();
    });
    connect(upper, &QCheckBox::clicked, this, [this] { OnGradeChanged(); });
    connect(jia, &QRadioButton::clicked, this, [this] { UpdateControls(), Compute(); });
    connect(yi, &QRadioButton::clicked, this, [this] { UpdateControls(), Compute(); });
    connect(conv, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            Compute();
    });
    connect(upperC, &QCheckBox::clicked, this, [this] { Compute(); });
    for (int id : {1029, 1013})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::textChanged, this, [this, id] {
            if (!m_ddx.Updating() && CheckFieldNotEmpty(id))
                Compute();
        });
    connect(noteN, &QPushButton::clicked, this, [this] { ShowNuclearUpperNote(); });
    connect(noteC, &QPushButton::clicked, this, [this] { ShowConventionalUpperNote(); });

    SetTip(kRoofFloorCoverTip);
    // The page opens with its visibility and grade rules applied to the kept inputs.
    upper->setEnabled(RoofUpperAllowed(m.nuclearGrade));
    UpdateControls();
    Compute();
}

void CDxs_DB::WriteResultText() {
    m_ddx.FillEmptyFields();
    m_ddx.UpdateData(true);
    WriteResult(RoofTableText(m, G_guifan));
}

void CDxs_DB::UpdateControls() {
    m_ddx.UpdateData(true);
    const bool nuclear = m.projectClass == 0;
    for (int id : {3120, 3200, 3122, 1292, 1013, 1046, 1071, 3185})
        Ctl(id)->setVisible(nuclear);
    m_ddx.UpdateData(false);
}

void CDxs_DB::OnCompute() {
    Compute();
    ShowLoadsHelpPicture(this, "IDB_BITMAP_PC1_C", "防常规武器顶板等效荷载");
    if (m.projectClass == 0)
        ShowLoadsHelpPicture(this, "IDB_BITMAP_PC1", "防核武器顶板等效荷载");
}

void CDxs_DB::OnGradeChanged() {
    GradeChanged(RoofUpperAllowed, m.nuclearGrade, m.upperBuilding);
}

void CDxs_DB::ShowNuclearUpperNote() {
    KvMessageBox(kRoofNuclearUpperNote, std::string(), MB_OK);
}
void CDxs_DB::ShowConventionalUpperNote() {
    KvMessageBox(kRoofConventionalUpperNote, std::string(), MB_OK);
}

// ------------------------------------------------------------ floor

CDxs_DIB::CDxs_DIB(FloorTableInput &state, QWidget *parent) : CLoadTablePage(parent), m(state) {
    MakeComputeButton();
    auto *grade = MakeCombo(this, 1046, NuclearGradeNames());
    m_edCover = MakeNumberEdit(this, 1029);
    auto *span = MakeNumberEdit(this, 1013);
    auto *above = Named(new QRadioButton(QStringLiteral("地下水位以上"), this), 1098);
    auto *below = Named(new QRadioButton(QStringLiteral("地下水位以下"), this), 1106);
    auto *pos = new QGroupBox(QStringLiteral("底板位置"), this);
    auto *pl = new QHBoxLayout(pos);
    pl->addWidget(above);
    pl->addWidget(below);
    auto *g = new QGridLayout;
    g->addWidget(Named(new QLabel(QStringLiteral("防核武器抗力级别"), this), 3122), 0, 0);
    g->addWidget(grade, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("顶板覆土厚(m)"), this), 1, 0);
    g->addWidget(m_edCover, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("顶板短边净跨L0(m)"), this), 2, 0);
    g->addWidget(span, 2, 1);
    g->addWidget(pos, 3, 0, 1, 2);
    g->addWidget(m_btnPicture, 1, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(MakeHeader("目的:  底板等效均布静荷载标准值qe3 查表"));
    lay->addWidget(new QLabel(QStringLiteral("(底板只考虑甲类防空地下室，核武器爆炸作用)"), this));
    lay->addLayout(g);
    lay->addWidget(m_edResult);

    m_ddx.BindCombo(grade, &m.nuclearGrade);
    m_ddx.BindFloat(m_edCover, &m.cover, true, 0, 1000);
    m_ddx.BindFloat(span, &m.span, true, 0, 1000);
    m_ddx.BindRadios({above, below}, &m.waterLevel);
    m_ddx.UpdateData(false);

    connect(m_btnPicture, &QPushButton::clicked, this, [this] { Compute(); });
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            Compute();
    });
    connect(above, &QRadioButton::clicked, this, [this] { Compute(); });
    connect(below, &QRadioButton::clicked, this, [this] { Compute(); });
    for (int id : {1029, 1013})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::textChanged, this, [this, id] {
            if (!m_ddx.Updating() && CheckFieldNotEmpty(id))
                Compute();
        });
    SetTip(kRoofFloorCoverTip);
    Compute();
}

void CDxs_DIB::WriteResultText() {
    m_ddx.FillEmptyFields();
    m_ddx.UpdateData(true);
    WriteResult(FloorTableText(m));
}

// ------------------------------------------------------------ outer wall

CDxs_WQ::CDxs_WQ(WallTableInput &state, QWidget *parent) : CLoadTablePage(parent), m(state) {
    MakeComputeButton();
    QRadioButton *jia = Named(new QRadioButton(QStringLiteral("甲类"), this), 1295);
    QRadioButton *yi = Named(new QRadioButton(QStringLiteral("乙类"), this), 1116);
    auto *cls = new QGroupBox(QStringLiteral("工程类别"), this);
    auto *cl = new QHBoxLayout(cls);
    cl->addWidget(jia);
    cl->addWidget(yi);
    auto *sat = Named(new QCheckBox(QStringLiteral("饱和土"), this), 1079);
    auto *soil = MakeCombo(this, 1273,
                           {QStringLiteral("碎石土"), QStringLiteral("砂土(粗砂中砂)"),
                            QStringLiteral("砂土(细砂粉砂)"), QStringLiteral("粉土"),
                            QStringLiteral("粘性土(坚硬，硬塑)"), QStringLiteral("粘性土(可塑)"),
                            QStringLiteral("粘性土(软塑，流塑)"), QStringLiteral("老粘性土"),
                            QStringLiteral("红粘土"), QStringLiteral("湿陷性黄土"),
                            QStringLiteral("淤泥质土")});
    auto *mat = MakeCombo(this, 1278, {QStringLiteral("砖砌体"), QStringLiteral("钢筋混凝土")});
    auto *air = MakeNumberEdit(this, 1082);
    m_edCover = MakeNumberEdit(this, 1029);

    m_grpNuclear = Named(new QGroupBox(QStringLiteral("防核武器"), this), 3120);
    auto *ng = new QGridLayout(m_grpNuclear);
    auto *grade = MakeCombo(m_grpNuclear, 1046, NuclearGradeNames());
    auto *upper = Named(new QCheckBox(QStringLiteral("考虑上部建筑物影响"), m_grpNuclear), 1071);
    auto *note = Named(new QPushButton(QStringLiteral(">"), m_grpNuclear), 3185);
    note->setMaximumWidth(32);
    ng->addWidget(Named(new QLabel(QStringLiteral("防核武器抗力级别"), m_grpNuclear), 3122), 0, 0);
    ng->addWidget(grade, 0, 1);
    ng->addWidget(upper, 1, 0);
    ng->addWidget(note, 1, 1);
    ng->addWidget(Named(new QLabel(QStringLiteral("(核武器)"), m_grpNuclear), 3189), 2, 0);
    auto *grpC = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto *cg = new QHBoxLayout(grpC);
    auto *conv = MakeCombo(grpC, 1055, ConventionalGradeNames());
    cg->addWidget(new QLabel(QStringLiteral("防常规武器抗力级别"), grpC));
    cg->addWidget(conv);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("土的类别"), this), 0, 0);
    g->addWidget(soil, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("外墙材料"), this), 1, 0);
    g->addWidget(mat, 1, 1);
    g->addWidget(sat, 2, 0);
    g->addWidget(Named(new QLabel(QStringLiteral("含气量(%)"), this), 1271), 3, 0);
    g->addWidget(air, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("顶板顶面埋置深度h(m)"), this), 4, 0);
    g->addWidget(m_edCover, 4, 1);
    g->addWidget(m_btnPicture, 4, 2);
    auto *left = new QVBoxLayout;
    left->addWidget(cls);
    left->addLayout(g);
    auto *right = new QVBoxLayout;
    right->addWidget(m_grpNuclear);
    right->addWidget(grpC);
    LayOutColumns("目的:  外墙等效静荷载qe2 查表", left, right);

    m_ddx.BindCheck(sat, &m.saturated);
    m_ddx.BindCombo(grade, &m.nuclearGrade);
    m_ddx.BindCombo(soil, &m.soil);
    m_ddx.BindCombo(mat, &m.material);
    m_ddx.BindFloat(air, &m.airContent);
    m_ddx.BindCheck(upper, &m.upperBuilding);
    m_ddx.BindRadios({jia, yi}, &m.projectClass);
    m_ddx.BindCombo(conv, &m.conventionalGrade);
    m_ddx.BindFloat(m_edCover, &m.depth, true, 0, 1000);
    m_ddx.UpdateData(false);

    auto compute = [this] {
        if (!m_ddx.Updating())
            Compute();
    };
    connect(m_btnPicture, &QPushButton::clicked, this, [this] { Compute(); });
    connect(sat, &QCheckBox::clicked, this, [this] { UpdateControls(), Compute(); });
    connect(grade, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_ddx.Updating())
            OnGradeChanged();
    });
    connect(upper, &QCheckBox::clicked, this, [this] { OnGradeChanged(); });
    connect(jia, &QRadioButton::clicked, this, [this] { UpdateControls(), Compute(); });
    connect(yi, &QRadioButton::clicked, this, [this] { UpdateControls(), Compute(); });
    for (QComboBox *c : {soil, mat, conv})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, compute);
    for (int id : {1029, 1082})
        connect(static_cast<QLineEdit *>(Ctl(id)), &QLineEdit::textChanged, this, [this, id] {
            if (!m_ddx.Updating() && CheckFieldNotEmpty(id))
                Compute();
        });
    connect(note, &QPushButton::clicked, this, [this] { ShowNuclearUpperNote(); });

    SetTip(kWallDepthTip);
    upper->setEnabled(WallUpperAllowed(m.nuclearGrade));
    UpdateControls();
    Compute();
}

void CDxs_WQ::WriteResultText() {
    m_ddx.UpdateData(true);
    WriteResult(WallTableText(m, G_guifan));
}

void CDxs_WQ::UpdateControls() {
    m_ddx.UpdateData(true);
    Ctl(1082)->setVisible(m.saturated != 0);
    Ctl(1271)->setVisible(m.saturated != 0);
    const bool nuclear = m.projectClass == 0;
    for (int id : {3120, 3122, 1046, 1071, 3185, 3189})
        Ctl(id)->setVisible(nuclear);
    m_ddx.UpdateData(false);
}

void CDxs_WQ::OnGradeChanged() {
    GradeChanged(WallUpperAllowed, m.nuclearGrade, m.upperBuilding);
}

void CDxs_WQ::ShowNuclearUpperNote() {
    KvMessageBox(kWallNuclearUpperNote, std::string(), MB_OK);
}

// ------------------------------------------------------------ command 33101

void RunDlgTableSheet(QWidget *parent) {
    CMyPropSheet sheet(parent, nullptr);
    sheet.m_strTitle = "人防地下室荷载查表";
    // Page windows live for one run; their inputs persist in the states.
    auto *roof = new CDxs_DB(RoofTableState());
    auto *floor = new CDxs_DIB(FloorTableState());
    auto *wall = new CDxs_WQ(WallTableState());
    sheet.AddPage(roof, "顶板查表");
    sheet.AddPage(floor, "底板查表");
    sheet.AddPage(wall, "外墙查表");
    KvDoModal(&sheet);
    // The sheet owns the pages once attached; delete any page it did not take.
    for (QWidget *p : {static_cast<QWidget *>(roof), static_cast<QWidget *>(floor),
                       static_cast<QWidget *>(wall)})
        if (!p->parent())
            delete p;
}
