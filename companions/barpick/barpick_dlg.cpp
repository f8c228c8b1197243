/*
 * Turns the choices in the window into a KvBarRequest, has ProposeBars pick an arrangement for
 * each typed area, and keeps the results both in m_rows and in the table. The boxes depend on one
 * another: a change of code year refills the grades, and a change of grade refills the diameters.
 * A hand edit of an arrangement goes through OnBarsEdited, which updates the row behind it; the
 * copied or written text is made from m_rows, not from the cells. A values file drives the same
 * path through SetInput and then TryAccept.
 */
#include "companions/barpick/barpick_dlg.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "winapi.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { kRequired, kBars, kProvided, kRatio };

QTableWidgetItem *Cell(const std::string &text, bool editable) {
    auto *item = new QTableWidgetItem(QString::fromStdString(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Selects the entry whose data is `value`; false when there is none.
bool SelectData(QComboBox *box, int value) {
    const int i = box->findData(value);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}
} // namespace

CBarPickDialog::CBarPickDialog(QWidget *parent)
    : CCompanionDialog(parent), m_code(new QComboBox(this)), m_grade(new QComboBox(this)),
      m_mode(new QComboBox(this)), m_dMin(new QComboBox(this)), m_dMax(new QComboBox(this)),
      m_dPref(new QComboBox(this)), m_areas(new QLineEdit(this)),
      m_table(new QTableWidget(0, 4, this)) {
    setWindowTitle(QStringLiteral("选筋"));
    std::vector<int> codes;
    GF_GetGuiFanList(codes);
    // A year without a selectable grade is left out, since choosing it would leave the grade box
    // empty.
    for (int c : codes)
        if (!SelectableGrades(c).empty())
            m_code->addItem(QString::fromUtf8(GF_GetGuiFanName(c, 1, 0)), c);
    SelectData(m_code, G_guifan);
    m_mode->addItem(QStringLiteral("按根数 (mm²)"), 0);
    m_mode->addItem(QStringLiteral("按间距 (mm²/m)"), 1);
    m_mode->setCurrentIndex(1);
    m_areas->setPlaceholderText(QStringLiteral("例如 1000 1500 2200"));
    FillGrades();

    m_table->setHorizontalHeaderLabels({QStringLiteral("需要面积"), QStringLiteral("选筋"),
                                        QStringLiteral("实配面积"), QStringLiteral("实配/需要")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("规范"), m_code);
    form->addRow(QStringLiteral("钢筋等级"), m_grade);
    form->addRow(QStringLiteral("配筋方式"), m_mode);
    form->addRow(QStringLiteral("最小直径"), m_dMin);
    form->addRow(QStringLiteral("最大直径"), m_dMax);
    form->addRow(QStringLiteral("优选直径"), m_dPref);
    form->addRow(QStringLiteral("需要面积"), m_areas);
    auto *propose = new QPushButton(QStringLiteral("选筋"), this);
    auto *copy = new QPushButton(QStringLiteral("复制"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(propose);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(480, 520);

    connect(m_code, &QComboBox::currentIndexChanged, this, [this] { FillGrades(); });
    connect(m_grade, &QComboBox::currentIndexChanged, this, [this] { FillDiameters(); });
    connect(propose, &QPushButton::clicked, this, [this] { Propose(); });
    connect(copy, &QPushButton::clicked, this, [this] { CopyTable(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellChanged, this,
            [this](int r, int c) { OnBarsEdited(r, c); });
}

void CBarPickDialog::FillGrades() {
    const int code = m_code->currentData().toInt();
    const int old = m_grade->currentData().toInt();
    // Clearing and refilling would otherwise run FillDiameters for passing selections; it is
    // called once at the end instead.
    const QSignalBlocker block(m_grade);
    m_grade->clear();
    for (int g : SelectableGrades(code))
        m_grade->addItem(QString::fromUtf8(GF_GetGangJinSign(code, g, 2)), g);
    // A grade that also exists under the new year stays chosen. Otherwise grade 3 is tried, then 2
    // only if 3 is missing, and with neither the first entry stands.
    if (!SelectData(m_grade, old))
        SelectData(m_grade, 3) || SelectData(m_grade, 2);
    FillDiameters();
}

// Rebuilds all three diameter boxes, so earlier choices in them are lost and the preferred
// diameter goes back to none.
void CBarPickDialog::FillDiameters() {
    const std::vector<int> ds =
        GradeDiameters(m_code->currentData().toInt(), m_grade->currentData().toInt());
    for (QComboBox *box : {m_dMin, m_dMax, m_dPref})
        box->clear();
    m_dPref->addItem(QStringLiteral("无"), 0);
    for (int d : ds)
        for (QComboBox *box : {m_dMin, m_dMax, m_dPref})
            box->addItem(QString::number(d), d);
    // The usual range of slab and wall bars where the list has it.
    const KvBarRequest usual;
    if (!ds.empty()) {
        // The defaults are 10 and 25. A list of 12, 16, 20 has neither, so its first and last
        // entries give the range 12 to 20.
        if (!SelectData(m_dMin, usual.dMin))
            m_dMin->setCurrentIndex(0);
        if (!SelectData(m_dMax, usual.dMax))
            m_dMax->setCurrentIndex(m_dMax->count() - 1);
    }
}

KvBarRequest CBarPickDialog::Request() const {
    KvBarRequest r;
    r.code = m_code->currentData().toInt();
    r.grade = m_grade->currentData().toInt();
    r.mode = m_mode->currentData().toInt();
    r.dMin = m_dMin->currentData().toInt();
    r.dMax = m_dMax->currentData().toInt();
    r.dPref = m_dPref->currentData().toInt();
    return r;
}

std::vector<std::string> CBarPickDialog::InputKeys() const {
    return {"Code", "Grade", "Mode", "DMin", "DMax", "DPref", "Areas", "Output"};
}

// Applies one values-file entry to its box or field. Order matters: a changed Code refills the
// grade and diameter boxes and a changed Grade refills the diameters, so Code must come before
// Grade, and both before DMin, DMax and DPref.
bool CBarPickDialog::SetInput(const std::string &key, const std::string &text) {
    const QString t = QString::fromStdString(text).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    QComboBox *box = key == "Code"    ? m_code
                     : key == "Grade" ? m_grade
                     : key == "Mode"  ? m_mode
                     : key == "DMin"  ? m_dMin
                     : key == "DMax"  ? m_dMax
                     : key == "DPref" ? m_dPref
                                      : nullptr;
    if (box) {
        // The key is known, so the answer is still true; the bad value is kept for Propose to
        // refuse. Only the first one is remembered. "Mode" = "2", for example, matches neither 0
        // nor 1.
        if ((!ok || !SelectData(box, n)) && m_inputError.empty())
            m_inputError = key + " 不在可选之列: \"" + text + "\"";
        return true;
    }
    if (key == "Areas") {
        m_areas->setText(t);
        return true;
    }
    if (key == "Output") {
        m_output = text;
        return true;
    }
    return false;
}

void CBarPickDialog::Refuse(const std::string &message) const {
    KvMessageBox(message, "选筋", MB_OK | MB_ICONEXCLAMATION);
}

// Checks all input before touching m_rows, so a refusal leaves the previous table as it was.
bool CBarPickDialog::Propose() {
    if (!m_inputError.empty()) {
        Refuse(m_inputError);
        return false;
    }
    const KvBarRequest req = Request();
    if (req.dMin > req.dMax) {
        Refuse("最小直径大于最大直径");
        return false;
    }
    std::vector<double> areas;
    // Blanks and both comma forms separate, and runs of them count once: "1000, 1500" gives two
    // areas.
    for (const QString &part : m_areas->text().split(
             QRegularExpression(QStringLiteral("[\\s,，]+")), Qt::SkipEmptyParts)) {
        double a = 0;
        if (!KvParseNumber(part, a) || a < 0) {
            Refuse("需要面积不对: \"" + part.toStdString() + "\" (应为不小于 0 的数)");
            return false;
        }
        areas.push_back(a);
    }
    if (areas.empty()) {
        Refuse("请输入需要的钢筋面积");
        return false;
    }
    m_rows.clear();
    for (double a : areas)
        m_rows.push_back(ProposeBars(req, a));
    // Each setItem below raises cellChanged; the flag keeps OnBarsEdited from taking these for
    // typed edits.
    m_filling = true;
    m_table->setRowCount(0);
    for (const KvBarRow &r : m_rows) {
        const int i = m_table->rowCount();
        m_table->insertRow(i);
        m_table->setItem(i, kRequired, Cell(KvFormatNumber("%.1f", r.required), false));
        m_table->setItem(i, kBars, Cell(r.bars, true));
        m_table->setItem(i, kProvided,
                         Cell(r.bars.empty() ? "-" : KvFormatNumber("%.1f", r.provided), false));
        // 1256.6 provided for 1000 required shows 1.257; without bars, or for a zero requirement,
        // there is no ratio to show.
        m_table->setItem(i, kRatio,
                         Cell(r.bars.empty() || r.required <= 0
                                  ? "-"
                                  : KvFormatNumber("%.3f", r.provided / r.required),
                              false));
    }
    m_filling = false;
    return true;
}

// Takes a typed arrangement into m_rows, whose index equals the table row because Propose fills
// both in the same order. The text is read under the grade and mode now chosen.
void CBarPickDialog::OnBarsEdited(int row, int column) {
    if (m_filling || column != kBars || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    KvBarRow &r = m_rows[row];
    const std::string text = m_table->item(row, kBars)->text().trimmed().toStdString();
    double area = 0;
    if (!BarTextArea(Request(), text, area)) {
        Refuse("选筋不对: \"" + text + "\" (例如 4D20 或 D12@150)");
        m_filling = true;
        // Puts back the last accepted text, with the flag set so that this does not start another
        // check. An emptied cell ends here too, as BarTextArea refuses empty text.
        m_table->item(row, kBars)->setText(QString::fromStdString(r.bars));
        m_filling = false;
        return;
    }
    r.bars = text;
    r.provided = area;
    m_filling = true;
    m_table->item(row, kProvided)->setText(QString::fromStdString(KvFormatNumber("%.1f", area)));
    m_table->item(row, kRatio)
        ->setText(QString::fromStdString(r.required > 0 ? KvFormatNumber("%.3f", area / r.required)
                                                        : "-"));
    m_filling = false;
}

std::string CBarPickDialog::TableText() const {
    return BarTableText(Request(), m_rows);
}

void CBarPickDialog::CopyTable() const {
    QApplication::clipboard()->setText(QString::fromStdString(TableText()));
}

// Proposes afresh, so the written table comes from the current inputs and not from earlier hand
// edits. Without an output file it only accepts. The window's own buttons do not come here: "关闭"
// rejects.
bool CBarPickDialog::TryAccept() {
    if (!Propose())
        return false;
    if (!m_output.empty() && !KvWriteTextFile(m_output, TableText(), KvWriteKind::Exchange)) {
        Refuse("不能写入 " + m_output);
        return false;
    }
    accept();
    return true;
}
