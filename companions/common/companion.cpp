#include "companions/common/companion.h"

#include "app/shared/toolpath.h"
#include "corekit.h"
#include "winapi.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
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
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

CCompanionForm::CCompanionForm(const QString &title, QWidget *parent)
    : CCompanionDialog(parent), m_table(new QTableWidget(0, 3, this)) {
    setWindowTitle(title);
    m_table->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("数值"),
                                        QStringLiteral("单位")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(kLabel, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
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

void CCompanionForm::AddField(const KvNumberField &field) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, kLabel, ReadOnlyItem(field.label));
    m_table->setItem(row, kValue, new QTableWidgetItem(QLocale::c().toString(field.value, 'g', 10)));
    m_table->setItem(row, kUnit, ReadOnlyItem(field.unit));
    m_fields.push_back(field);
    m_rows.push_back(row);
    m_values.push_back(field.value);
}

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

bool CCompanionForm::ReadFields(std::string &message) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const KvNumberField &f = m_fields[i];
        const QString text = m_table->item(m_rows[i], kValue)->text();
        double v = 0;
        if (!KvParseNumber(text, v)) {
            message = f.label + " 不是有效的数值: \"" + text.toStdString() + "\"";
            return false;
        }
        const bool low = f.minOpen ? v <= f.min : v < f.min;
        if (low || v > f.max) {
            const std::string lo = KvFormatNumber("%g", f.min), hi = KvFormatNumber("%g", f.max);
            message = f.label + " = " + text.trimmed().toStdString() + " 超出范围: 应" +
                      (f.minOpen ? "大于 " : "不小于 ") + lo + " 且不大于 " + hi + " " + f.unit;
            return false;
        }
        m_values[i] = v;
    }
    return true;
}

bool CCompanionForm::TryAccept() {
    std::string message;
    if (!ReadFields(message) || !CheckValues(message)) {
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
    std::string text;
    if (!KvReadTextFile(valuesFile, text)) {
        std::cerr << "cannot read the values file " << valuesFile << "\n";
        return kToolRefused;
    }
    for (const std::string &key : KvGetProfileSectionKeys("Values", valuesFile)) {
        const std::string value = KvGetProfileString("Values", key, "", valuesFile);
        if (key == "Action")
            continue;
        if (!dlg.SetInput(key, value)) {
            std::cerr << "unknown key in the values file: " << key << "\n";
            return kToolRefused;
        }
    }
    if (KvGetProfileString("Values", "Action", "ok", valuesFile) == "cancel") {
        dlg.reject();
        return kToolCancelled;
    }
    return dlg.TryAccept() ? kToolWritten : kToolRefused;
}

int KvCompanionMain(int argc, char **argv, const char *name,
                    const std::function<std::unique_ptr<CCompanionDialog>()> &make) {
    std::string values;
    if (argc >= 3 && std::string(argv[1]) == "--headless")
        values = argv[2];
    else if (const char *env = std::getenv("KV_COMPANION_VALUES"); env && *env && argc == 1)
        values = env;
    if (!values.empty() && values.find('/') == std::string::npos)
        values = "./" + values; // a bare name would be taken from the settings directory
    if (!values.empty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    if (values.empty()) {
        InstallQtResponders();
    } else {
        SetKvResponder([](const KvQuestion &q) {
            std::cerr << q.text << "\n";
            KvAnswer a;
            a.button = (q.flags & MB_TYPEMASK) == MB_YESNO || (q.flags & MB_TYPEMASK) == MB_YESNOCANCEL
                           ? IDYES
                           : IDOK;
            return a;
        });
    }
    std::unique_ptr<CCompanionDialog> dlg = make();
    if (!dlg)
        return kToolCancelled;
    if (!values.empty())
        return KvRunHeadless(*dlg, values);
    return dlg->exec() == QDialog::Accepted ? kToolWritten : kToolCancelled;
}
