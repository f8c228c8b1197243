/*
 * Runs a companion dialog either on screen or from a values file, through the same checks.
 * KvCompanionMain decides the mode, sets up Qt and the message responder, builds the dialog and
 * then either shows it or gives it to KvRunHeadless, which feeds the entries through SetInput and
 * finishes with TryAccept. In CCompanionForm the table cells hold the typed text, while m_values
 * holds the numbers last accepted; TryAccept reads one into the other, checks them and writes the
 * result.
 */
#include "companions/common/companion.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {
enum Column { kLabel, kValue, kUnit };

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

QTableWidgetItem *ReadOnlyItem(const std::string &text) {
    auto *item = new QTableWidgetItem(Q(text));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
} // namespace

bool KvParseNumber(const QString &text, double &value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator); // "2,000" is no number
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    // Text such as "inf" can convert, so finiteness is checked apart. On failure value is left
    // untouched, which lets callers keep a default.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void CCompanionDialog::SetCallerNotice(const std::string &text, bool ask) {
    m_notice = text;
    m_askNotice = ask && !text.empty();
    // Only a dialog that made a label of this name shows the text; in others it is just stored.
    // Empty text hides the label again.
    if (auto *label = findChild<QLabel *>(QStringLiteral("callerNotice"))) {
        label->setText(Q(text));
        label->setVisible(!text.empty());
    }
}

void CCompanionDialog::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    if (m_askNotice) // after the form is up, so the notice and the form are seen together
        QTimer::singleShot(0, this, [this] {
            KvMessageBox(m_notice, windowTitle().toStdString(), MB_OK | MB_ICONEXCLAMATION);
        });
}

CCompanionForm::CCompanionForm(const QString &title, QWidget *parent)
    : CCompanionDialog(parent), m_table(new QTableWidget(0, 3, this)) {
    setWindowTitle(title);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("项目"), QStringLiteral("数值"), QStringLiteral("单位")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(kLabel, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // OK does not accept directly: TryAccept closes the form only after the checks and the write
    // succeed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("callerNotice"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #b00000;"));
    notice->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(460, 420);
}

void CCompanionForm::AddInfoRow(const std::string &label, const std::string &text,
                                const std::string &unit) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, kLabel, ReadOnlyItem(label));
    m_table->setItem(row, kValue, ReadOnlyItem(text));
    m_table->setItem(row, kUnit, ReadOnlyItem(unit));
}

// Appends to m_fields, m_rows and m_values together, so one index names the same field in all
// three. The index is not the table row: after one information row, the first field has index 0
// and row 1.
void CCompanionForm::AddField(const KvNumberField &field) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, kLabel, ReadOnlyItem(field.label));
    // Ten significant digits are shown, and ReadFields later reads this text back: 1/3 becomes
    // 0.3333333333 on acceptance.
    m_table->setItem(row, kValue,
                     new QTableWidgetItem(QLocale::c().toString(field.value, 'g', 10)));
    m_table->setItem(row, kUnit, ReadOnlyItem(field.unit));
    m_fields.push_back(field);
    m_rows.push_back(row);
    m_values.push_back(field.value);
}

// Returns the index into m_fields, not a table row; the cell is found through m_rows. With a
// repeated key the first field is the one found.
int CCompanionForm::RowOf(const std::string &key) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].key == key)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> CCompanionForm::InputKeys() const {
    std::vector<std::string> keys;
    for (const KvNumberField &f : m_fields)
        keys.push_back(f.key);
    return keys;
}

bool CCompanionForm::SetInput(const std::string &key, const std::string &text) {
    const int i = RowOf(key);
    if (i < 0)
        return false;
    m_table->item(m_rows[i], kValue)->setText(Q(text));
    return true;
}

double CCompanionForm::Value(const std::string &key) const {
    const int i = RowOf(key);
    return i < 0 ? 0.0 : m_values[i];
}

// Stops at the first bad field; the fields before it already have their new numbers in m_values.
bool CCompanionForm::ReadFields(std::string &message) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const KvNumberField &f = m_fields[i];
        const QString text = m_table->item(m_rows[i], kValue)->text();
        double v = 0;
        if (!KvParseNumber(text, v)) {
            message = f.label + " 不是有效的数值: \"" + text.toStdString() + "\"";
            return false;
        }
        if (!f.Holds(v)) {
            message = f.label + " = " + text.trimmed().toStdString() + " 超出范围: " + RangeText(f);
            return false;
        }
        m_values[i] = v;
    }
    return true;
}

// With an open minimum of 0, a maximum of 100 and the unit mm this gives "应大于 0 且不大于 100 mm".
std::string CCompanionForm::RangeText(const KvNumberField &f) const {
    return std::string("应") + (f.minOpen ? "大于 " : "不小于 ") + KvFormatNumber("%g", f.min) +
           " 且不大于 " + KvFormatNumber("%g", f.max) + " " + f.unit;
}

std::string CCompanionForm::TakeCallerValues(const std::string &section,
                                             const std::vector<std::string> &keys) {
    bool given = false;
    // One matching key is enough to count as given, whatever its value; letter case is ignored.
    for (const std::string &have : KvGetProfileSectionKeys(section, KvExchangeFilePath()))
        for (const std::string &key : keys)
            given = given || QString::fromStdString(have).compare(QString::fromStdString(key),
                                                                  Qt::CaseInsensitive) == 0;
    if (!given)
        return {};
    std::string bad;
    for (const std::string &key : keys) {
        const int i = RowOf(key);
        if (i < 0)
            continue;
        const KvNumberField &f = m_fields[i];
        double v = 0;
        std::string text;
        const KvField got = KvReadExchangeField(section, key, v, &text);
        if (got == KvField::Number && f.Holds(v)) {
            // The cell must change along with the number, since ReadFields takes its value from
            // the cell.
            m_table->item(m_rows[i], kValue)->setText(QLocale::c().toString(v, 'g', 10));
            m_values[i] = v;
            continue;
        }
        bad += KvExchangeFieldLine(f.label, key, got, text, "超出范围, " + RangeText(f));
    }
    if (bad.empty())
        return bad;
    return KvExchangeFilePath() + " 中 [" + section +
           "] 的以下数值缺少或不能采用, 已改用本程序的默认值:\n" + bad;
}

bool CCompanionForm::TryAccept() {
    std::string message;
    // CheckValues runs only after all fields were read, so Value gives it the new numbers.
    if (!ReadFields(message) || !CheckValues(message)) {
        // An empty message means a refusal without a box, for instance when CheckValues has
        // already asked the user.
        if (!message.empty())
            KvMessageBox(message, windowTitle().toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!Write()) {
        KvMessageBox("结果写入失败:\n" + KvExchangeFilePath(), windowTitle().toStdString(),
                     MB_OK | MB_ICONERROR);
        return false;
    }
    accept();
    return true;
}

int KvRunHeadless(CCompanionDialog &dlg, const std::string &valuesFile) {
    if (!dlg.CallerNotice().empty())
        std::cerr << dlg.CallerNotice() << "\n";
    std::string text;
    // The text is not used again; this read only settles whether the file can be read before its
    // keys are looked up.
    if (!KvReadTextFile(valuesFile, text, KvReadKind::Exchange)) {
        std::cerr << "cannot read the values file " << valuesFile
                  << (errno == EFBIG ? " (too large)" : "") << "\n";
        return kToolRefused;
    }
    // Entries are applied in the order the list gives them, which matters where setting one choice
    // refills others.
    for (const std::string &key : KvGetProfileSectionKeys("Values", valuesFile)) {
        const std::string value = KvGetProfileString("Values", key, "", valuesFile);
        if (key == "Action")
            continue;
        if (!dlg.SetInput(key, value)) {
            std::cerr << "unknown key in the values file: " << key << "\n";
            return kToolRefused;
        }
    }
    // Comes after the loop, so an unknown key is refused even in a run that would cancel. Only the
    // exact text "cancel" cancels.
    if (KvGetProfileString("Values", "Action", "ok", valuesFile) == "cancel") {
        dlg.reject();
        return kToolCancelled;
    }
    return dlg.TryAccept() ? kToolWritten : kToolRefused;
}

namespace {
// The text of a standard button as a message box shows it (Qt's translation).
std::string ButtonText(QMessageBox::StandardButton which) {
    // This box is not shown; it is built just to ask Qt for the button's translated text, from
    // which the "&" of the shortcut is removed.
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text().remove(QLatin1Char('&')).toStdString();
}
} // namespace

int KvCompanionMain(int argc, char **argv, const char *name, const KvMakeCompanion &make) {
    std::string values;
    if (argc >= 3 && std::string(argv[1]) == "--headless")
        values = argv[2];
    else if (const char *env = std::getenv("KV_COMPANION_VALUES"); env && *env && argc == 1)
        values = env;
    if (!values.empty() && values.find('/') == std::string::npos)
        values = "./" + values; // a bare name would be taken from the settings directory
    // Qt picks its platform when the application is made, so this must be set before.
    if (!values.empty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    KvStartProgram();
    if (values.empty()) {
        InstallQtResponders();
    } else {
        SetKvResponder([](const KvQuestion &q) {
            const unsigned type = q.flags & MB_TYPEMASK;
            KvAnswer a;
            // With the icon bits masked off, MB_YESNO | MB_ICONQUESTION gives IDYES, while
            // MB_OKCANCEL gives IDOK.
            a.button = type == MB_YESNO || type == MB_YESNOCANCEL ? IDYES : IDOK;
            std::cerr << q.text << "\n-> "
                      << ButtonText(a.button == IDYES ? QMessageBox::Yes : QMessageBox::Ok) << "\n";
            return a;
        });
    }
    KvInstallFolderHooks();
    int status = kToolCancelled;
    // Made after the responder and the hooks are in place, so a message shown by make already goes
    // through them. make may change status before returning null.
    std::unique_ptr<CCompanionDialog> dlg = make(status);
    if (!dlg)
        return status;
    if (!values.empty())
        return KvRunHeadless(*dlg, values);
    return dlg->exec() == QDialog::Accepted ? kToolWritten : kToolCancelled;
}
