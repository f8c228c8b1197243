#include "loads/ui/ddx.h"

#include "loads/messagebox.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <cmath>
#include <cstdlib>
#include <string>

namespace kvloads_ui {

bool ParseFloatText(const QString &text, float *out) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    // Only digits, one point and a leading sign: no locale, no exponent surprises.
    const char *p = s.c_str();
    char *end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || *end != '\0' || !std::isfinite(v))
        return false;
    for (char ch : s)
        if (!(std::isdigit((unsigned char)ch) || ch == '.' || ch == '-' || ch == '+'))
            return false;
    const float f = float(v);
    if (!std::isfinite(f)) // beyond the float range
        return false;
    *out = f;
    return true;
}

void KvDdx::BindRadios(std::vector<QRadioButton *> group, int *v) {
    Item it{Radios, {}, v, nullptr, false, 0, 0};
    for (auto *r : group)
        it.w.push_back(r);
    m_items.push_back(it);
}

void KvDdx::BindFloat(QLineEdit *e, float *v, bool ranged, float lo, float hi) {
    m_items.push_back({Float, {(QWidget *)e}, nullptr, v, ranged, lo, hi});
}

float *KvDdx::MemberOf(QLineEdit *e) const {
    for (const Item &it : m_items)
        if (it.kind == Float && it.w[0] == e)
            return it.fv;
    return nullptr;
}

bool KvDdx::ZeroIfEmpty(QLineEdit *e) const {
    if (!e || !e->text().trimmed().isEmpty())
        return false;
    if (float *v = MemberOf(e))
        *v = 0.0f;
    return true;
}

bool KvDdx::UpdateData(bool save) {
    if (!save)
        m_bUpdating = true;
    for (Item &it : m_items) {
        switch (it.kind) {
        case Combo: {
            auto *c = static_cast<QComboBox *>(it.w[0]);
            if (save)
                *it.iv = c->currentIndex();
            else
                c->setCurrentIndex(*it.iv);
            break;
        }
        case Check: {
            auto *c = static_cast<QCheckBox *>(it.w[0]);
            if (save)
                *it.iv = c->isChecked() ? 1 : 0;
            else
                c->setChecked(*it.iv != 0);
            break;
        }
        case Radios:
            if (save) {
                int idx = -1;
                for (size_t i = 0; i < it.w.size(); ++i)
                    if (static_cast<QRadioButton *>(it.w[i])->isChecked())
                        idx = int(i);
                *it.iv = idx;
            } else {
                for (size_t i = 0; i < it.w.size(); ++i)
                    static_cast<QRadioButton *>(it.w[i])->setChecked(int(i) == *it.iv);
            }
            break;
        case Float: {
            auto *e = static_cast<QLineEdit *>(it.w[0]);
            if (save) {
                float v = 0;
                if (!ParseFloatText(e->text(), &v)) {
                    KvMessageBox("请输入一个数字。", std::string(), MB_OK | MB_ICONEXCLAMATION);
                    e->setFocus();
                    return false;
                }
                if (it.ranged && (v < it.lo || v > it.hi)) {
                    char buf[128];
                    std::snprintf(buf, sizeof buf, "请输入一个在 %g 和 %g 之间的数字。",
                                  double(it.lo), double(it.hi));
                    KvMessageBox(buf, std::string(), MB_OK | MB_ICONEXCLAMATION);
                    e->setFocus();
                    return false;
                }
                *it.fv = v;
            } else {
                // Leave an edit alone when it already shows the value (no cursor jump while
                // typing).
                float shown = 0;
                if (!ParseFloatText(e->text(), &shown) || shown != *it.fv)
                    e->setText(QString::number(double(*it.fv), 'g', 6));
            }
            break;
        }
        }
    }
    m_bUpdating = false;
    return true;
}

void KvDdx::FillEmptyFields() {
    m_bUpdating = true;
    for (Item &it : m_items) {
        if (it.kind != Float)
            continue;
        auto *e = static_cast<QLineEdit *>(it.w[0]);
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
        float v = 0;
        if (ParseFloatText(e->text(), &v) && std::fabs(v) < 0.00001f)
            *it.fv = 0.0f;
    }
    m_bUpdating = false;
}

bool WriteResultFile(const std::string &utf8) {
    return kvloads::WriteMessageBox(utf8);
}

void ShowResultText(QPlainTextEdit *pane, bool lastWriteOk) {
    if (!pane)
        return;
    std::string text;
    if (!lastWriteOk)
        text = kvloads::MessageBoxWriteFailedText();
    else if (!kvloads::ReadMessageBox(text))
        text.clear();
    // The edit control shows line ends as CR LF; a plain-text pane takes LF.
    pane->setPlainText(QString::fromStdString(text));
}

void ClearResult(QPlainTextEdit *pane) {
    if (pane)
        pane->clear();
}

QPlainTextEdit *MakeResultPane(QWidget *parent) {
    auto *pane = new QPlainTextEdit(parent);
    pane->setObjectName(QStringLiteral("3116"));
    pane->setReadOnly(true);
    pane->setMinimumSize(360, 150);
    return pane;
}

QLineEdit *MakeNumberEdit(QWidget *parent, int id) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), e));
    e->setMaximumWidth(100);
    return e;
}

QComboBox *MakeCombo(QWidget *parent, int id, const QStringList &items) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    c->addItems(items);
    return c;
}

const QStringList &NuclearGradeNames() {
    static const QStringList names = {QStringLiteral("核6B级"), QStringLiteral("核6级"),
                                      QStringLiteral("核5级"), QStringLiteral("核4B级"),
                                      QStringLiteral("核4级")};
    return names;
}

const QStringList &ConventionalGradeNames() {
    static const QStringList names = {QStringLiteral("常6级"), QStringLiteral("常5级")};
    return names;
}

} // namespace kvloads_ui
