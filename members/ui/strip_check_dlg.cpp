// Wall and slab check dialog.
#include "members/ui/strip_check_dlg.h"

#include "app/dlghelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    IDC_POSITION = 1181,
    IDC_POSLABEL = 3227,
    IDC_RESULT = 3221,
    IDC_HEIGHT = 1225,
    IDC_HEIGHTLABEL = 3228,
    IDC_THICK = 1229,
    IDC_THICKLABEL = 3229,
    IDC_AS = 1223,
    IDC_CON = 1176,
    IDC_REIN = 1182,
    IDC_MOMENT = 1276,
    IDC_OK = 1,
    IDC_CANCEL = 2
};

// Largest size typed (mm): far beyond any wall, well inside float precision.
constexpr int kMaxMm = 100000;

} // namespace

CKvGlobalDialog<CDlgQY> G_DlgQY_Ban;
CKvGlobalDialog<CDlgQY> G_DlgQY_Qiang;

// Builds the controls of all three modes once; OnInitDialog then hides the position and height
// rows when a slab is checked. Bound members move through m_ddx, while the two grade combos and
// the result text are handled by hand in Read and Show.
CDlgQY::CDlgQY(QWidget *parent) : CSlabDlgBase(parent) {
    setWindowTitle(QStringLiteral("墙体验算"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    top->addLayout(form);
    int row = 0;
    auto *pos = new QComboBox(this);
    Reg(pos, IDC_POSITION);
    // The item order is the index into m_fMoments and m_fForces: 0 下, 1 右, 2 上, 3 左. Reordering
    // the list would pair a position with another edge's values.
    for (const char *p : {"下", "右", "上", "左"})
        pos->addItem(QString::fromUtf8(p));
    auto *posLabel = new QLabel(QStringLiteral("墙位置:"), this);
    Reg(posLabel, IDC_POSLABEL);
    form->addWidget(posLabel, row, 0);
    form->addWidget(pos, row++, 1);
    m_ddx.BindCombo(pos, &m_nPosition);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_HEIGHT, "墙高(mm):", IDC_HEIGHTLABEL), &m_nHeight, true,
                  1, kMaxMm);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_THICK, "墙厚(mm):", IDC_THICKLABEL), &m_nThickness,
                  true, 1, kMaxMm);
    m_ddx.BindInt(AddRowEdit(form, row, IDC_AS, "配筋计算as(mm):"), &m_nAs, true, 0, kMaxMm);
    m_con = AddRowCombo(form, row, IDC_CON, "砼强度等级:");
    // The item text is the bare grade number, which Read turns back with toInt and Show looks up
    // with findText, so a prefix here would break both.
    for (int c = 15; c <= 80; c += 5)
        m_con->addItem(QString::number(c));
    m_rein = AddRowCombo(form, row, IDC_REIN, "纵筋级别:");
    // The moment is bound without a range, so a negative value passes the reading and has its sign
    // dropped afterwards.
    m_ddx.BindFloat(AddRowEdit(form, row, IDC_MOMENT, "弯矩(kN.m/m):"), &m_fMoment);
    m_result = new QPlainTextEdit(this);
    Reg(m_result, IDC_RESULT);
    m_result->setReadOnly(true);
    m_result->setMinimumSize(260, 160);
    top->addWidget(m_result);
    auto *buttons = new QGridLayout;
    top->addLayout(buttons);
    auto *check = AddGridButton(buttons, IDC_OK, "计算", 0, 0);
    check->setDefault(true);
    auto *back = AddGridButton(buttons, IDC_CANCEL, "返回", 0, 1);
    connect(check, &QPushButton::clicked, this, [this] { OnCheck(); });
    connect(back, &QPushButton::clicked, this, [this] { reject(); });
    connect(pos, QOverload<int>::of(&QComboBox::activated), this, [this] { OnPositionChanged(); });
    // Writing values into the controls or closing the dialog can also end an edit; the two tests
    // keep such events from reading half-filled controls.
    connect(static_cast<QLineEdit *>(Ctl(IDC_MOMENT)), &QLineEdit::editingFinished, this, [this] {
        if (!m_ddx.Updating() && isVisible())
            OnMomentKillFocus();
    });
}

// Prepares the dialog for m_nMode, which the caller must set before the run, and checks at once,
// so the dialog opens with a result.
void CDlgQY::OnInitDialog() {
    // The bar list of the code year in force.
    FillRebarCombo(G_guifan, m_rein, 1);
    const bool wall = m_nMode == kWall;
    if (wall) {
        setWindowTitle(QStringLiteral("墙体验算"));
        m_nPosition = std::clamp(m_nPosition, 0, 3);
        m_fMoment = m_fMoments[m_nPosition];
    } else {
        setWindowTitle(m_nMode == kRoof ? QStringLiteral("顶板验算") : QStringLiteral("底板验算"));
        // A slab takes its moment from one of the wall's edges: slot 2 (上) for the roof, slot 0
        // (下) for the floor.
        m_fMoment = m_fMoments[m_nMode == kRoof ? 2 : 0];
    }
    for (int id : {IDC_POSLABEL, IDC_POSITION, IDC_HEIGHTLABEL, IDC_HEIGHT})
        Ctl(id)->setVisible(wall);
    static_cast<QLabel *>(Ctl(IDC_THICKLABEL))
        ->setText(wall ? QStringLiteral("墙厚(mm):") : QStringLiteral("板厚(mm):"));
    // Show must come before OnCheck, which starts by reading the controls: the other way round,
    // the values of the last run would overwrite the moment just chosen.
    Show();
    OnCheck();
}

// Controls to members. If a bound value is refused, it returns false before the two grades are
// taken, and the callers stop there.
bool CDlgQY::Read() {
    if (!m_ddx.UpdateData(true))
        return false;
    m_nCon = m_con->currentText().toInt();
    ReadGradeCombo(G_guifan, &m_nRein, m_rein, 1);
    return true;
}

void CDlgQY::Show() {
    m_ddx.UpdateData(false);
    const int c = m_con->findText(QString::number(m_nCon));
    // A grade that is not in the list falls back to 30: m_nCon = 32 finds nothing, 30 is shown,
    // and the next Read sets m_nCon to 30.
    m_con->setCurrentIndex(c >= 0 ? c : m_con->findText(QStringLiteral("30")));
    SelectRebarGrade(G_guifan, m_nRein, m_rein, 1);
    m_result->setPlainText(QString::fromStdString(m_strResult));
}

int CDlgQY::OnCheck() {
    // Refused input leaves the last result text standing, as nothing has been cleared yet.
    if (!Read())
        return 0;
    if (m_fMoment < 0)
        m_fMoment = -m_fMoment;
    // Each check starts afresh: no earlier failure or result stays behind.
    JS_ERROR_CODE = 0;
    m_strResult.clear();
    StripSection s;
    s.con = m_nCon;
    s.rein = m_nRein;
    s.as = m_nAs;
    s.t = m_nThickness;
    s.height = m_nHeight;
    s.steam = m_nSteam;
    StripResult r;
    int ok = 0;
    if (m_nMode == kWall) {
        const int p = std::clamp(m_nPosition, 0, 3);
        // The moment goes back into its slot, so that choosing another position and returning
        // brings it up again.
        m_fMoments[p] = m_fMoment;
        ok = CheckWallSection(m_fMoment, m_fForces[p], s, &r);
        if (ok)
            m_strResult = WallCheckText(p, m_fMoment, m_fForces[p], r);
    } else {
        m_fMoments[m_nMode == kRoof ? 2 : 0] = m_fMoment;
        ok = CheckSlabBending(m_fMoment, s, &r);
        if (ok)
            m_strResult = SlabCheckText(m_fMoment, r);
    }
    // Runs after a failed check too: m_strResult is then empty, so the result box is cleared and
    // the sign-free moment is still shown.
    Show();
    return ok;
}

// Loads the stored moment of the new position over the one just read. A moment typed for the
// former position survives only if OnCheck stored it, and the result text stays that of the last
// check.
void CDlgQY::OnPositionChanged() {
    if (!Read())
        return;
    m_fMoment = m_fMoments[std::clamp(m_nPosition, 0, 3)];
    Show();
}

// Only tidies the sign, for example −42.5 to 42.5; the slot in m_fMoments changes when OnCheck
// runs.
void CDlgQY::OnMomentKillFocus() {
    if (!Read())
        return;
    if (m_fMoment < 0)
        m_fMoment = -m_fMoment;
    Show();
}
