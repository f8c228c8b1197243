/*
 * Passes result text through the "Message.Box" file into a pane and builds the dialogs' common
 * controls; callers hand the outcome of WriteResultFile to ShowResultText, which otherwise could
 * not tell a fresh result from an old file.
 */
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
    // The pattern also accepts an empty field and a lone point, so the text still needs parsing. A
    // sign or an exponent cannot be typed.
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
    // The position in this list is the grade number 0 to 4 that indexes the load tables, so the
    // order must not change.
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
