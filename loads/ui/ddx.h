// The load dialogs' shared controls: the result pane that shows "Message.Box",
// number edits and grade combos. Values go through KvDdx (app/kvddx.h).
#pragma once

#include "app/kvddx.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace kvloads_ui {

// Writes the text to "Message.Box"; false when it could not be written.
bool WriteResultFile(const std::string &utf8);
// Shows "Message.Box" in the pane, or the write-failure text when the last
// write failed (an older file is never shown as the current result).
void ShowResultText(QPlainTextEdit *pane, bool lastWriteOk);
// Clears the result pane.
void ClearResult(QPlainTextEdit *pane);

// Creates a read-only multi-line result pane (control 3116).
QPlainTextEdit *MakeResultPane(QWidget *parent);
// Creates a numeric edit that takes digits and a decimal point.
QLineEdit *MakeNumberEdit(QWidget *parent, int id);
// Creates a combo box named by its control id, holding the items.
QComboBox *MakeCombo(QWidget *parent, int id, const QStringList &items);
// Items of the grade combos: nuclear 核6B..核4 and conventional 常6, 常5.
const QStringList &NuclearGradeNames();
const QStringList &ConventionalGradeNames();

} // namespace kvloads_ui
