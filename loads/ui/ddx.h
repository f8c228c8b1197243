// Data exchange between the controls of a load dialog and its input members,
// and the result pane that shows "Message.Box".
#pragma once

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

class KvDdx {
  public:
    void BindCombo(QComboBox *c, int *v) {
        m_items.push_back({Combo, {(QWidget *)c}, v, nullptr, false, 0, 0});
    }
    void BindCheck(QCheckBox *c, int *v) {
        m_items.push_back({Check, {(QWidget *)c}, v, nullptr, false, 0, 0});
    }
    void BindRadios(std::vector<QRadioButton *> group, int *v);
    // A numeric edit; `ranged` refuses entries outside lo..hi.
    void BindFloat(QLineEdit *e, float *v, bool ranged = false, float lo = 0, float hi = 0);

    // Controls into the members (true) or members into the controls (false).
    // Reading stops at the first edit that holds no valid number: its prompt
    // is shown and the members keep their values; the result is then false.
    bool UpdateData(bool save);
    // Members behind an edit.
    float *MemberOf(QLineEdit *e) const;
    // True when the edit holds no text; its member then becomes 0.
    bool ZeroIfEmpty(QLineEdit *e) const;
    // Every bound edit whose text is empty gets "0"; a value below 0.00001 in
    // magnitude becomes 0.
    void FillEmptyFields();
    bool Updating() const { return m_bUpdating; }

  private:
    enum Kind { Combo, Check, Radios, Float };
    struct Item {
        Kind kind;
        std::vector<QWidget *> w;
        int *iv;
        float *fv;
        bool ranged;
        float lo, hi;
    };
    std::vector<Item> m_items;
    bool m_bUpdating = false;
};

// Parses a number as the dialogs read it (C locale, surrounding blanks allowed).
bool ParseFloatText(const QString &text, float *out);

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
