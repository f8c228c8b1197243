// What the four companion programs share: a dialog that can also be driven
// without a person (values from a file), a numeric entry table with limits,
// numbers in the C locale, and the program's main.
//
// Headless mode: "<program> --headless <values file>", or the environment
// variable KV_COMPANION_VALUES naming the values file when the program is
// started without arguments (as the main program starts it). The values file
// is a GBK profile file; section [Values] holds the program's input keys and
// "Action" ("cancel" presses Cancel, anything else OK). A message is written
// to stderr instead of shown; a question is answered Yes, and the line says so
// with the button's text as the box would show it.
#pragma once

#include "companions/common/exchange.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTableWidget;

// Strict reading of a typed number (C locale, whole text, finite); false otherwise.
bool KvParseNumber(const QString &text, double &value);

class CCompanionDialog : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
    // Input keys of the values file, and setting one of them as if typed.
    virtual std::vector<std::string> InputKeys() const = 0;
    virtual bool SetInput(const std::string &key, const std::string &text) = 0;
    // OK: checks the input (a refusal shows its message and keeps the dialog
    // open), writes the program's output and accepts. False when refused.
    virtual bool TryAccept() = 0;

    // What the caller left missing or bad in the exchange file, and that the
    // form starts from the program's defaults there; "" when all was there.
    // Shown above the entries; `ask` also shows it in a message box when the
    // form first opens. A headless run writes it to stderr.
    void SetCallerNotice(const std::string &text, bool ask);
    const std::string &CallerNotice() const { return m_notice; }

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    std::string m_notice;
    bool m_askNotice = false;
    bool m_shown = false;
};

// One editable number of an entry table.
struct KvNumberField {
    std::string key;   // key of the values file and of the exchange file
    std::string label; // row text
    std::string unit;
    double value = 0;     // initial value
    double min = 0;       // lower limit
    bool minOpen = false; // the limit itself is refused (a value must exceed it)
    double max = 1e9;     // upper limit (inclusive)
    bool Holds(double v) const { return (minOpen ? v > min : v >= min) && v <= max; }
};

// An entry table: rows "项目 | 数值 | 单位"; read-only information rows and
// editable numbers; OK and Cancel below. Subclasses add cross-field checks
// and write the exchange file.
class CCompanionForm : public CCompanionDialog {
    Q_OBJECT
  public:
    explicit CCompanionForm(const QString &title, QWidget *parent = nullptr);

    void AddInfoRow(const std::string &label, const std::string &text, const std::string &unit);
    void AddField(const KvNumberField &field);
    QTableWidget *Table() const { return m_table; }

    std::vector<std::string> InputKeys() const override;
    bool SetInput(const std::string &key, const std::string &text) override;
    bool TryAccept() override;

    // The value of a field after a successful read (TryAccept).
    double Value(const std::string &key) const;

    // Starts the fields `keys` from the caller's `section` of the exchange
    // file. A caller that gives none of them (no section, or none of the keys
    // in it) has nothing to start from: the defaults stand and "" is
    // returned. Otherwise a value missing, not a number or outside its
    // field's range keeps the field's default and is named in the returned
    // lines ("" when all were taken).
    std::string TakeCallerValues(const std::string &section, const std::vector<std::string> &keys);

  protected:
    // Rules between fields; a refusal sets the message. May ask (KvMessageBox).
    virtual bool CheckValues(std::string &message) {
        (void)message;
        return true;
    }
    // Writes the exchange file; false when it could not be written.
    virtual bool Write() = 0;

  private:
    bool ReadFields(std::string &message);
    std::string RangeText(const KvNumberField &f) const;
    int RowOf(const std::string &key) const;

    QTableWidget *m_table;
    std::vector<KvNumberField> m_fields;
    std::vector<int> m_rows; // table row of each field
    std::vector<double> m_values;
};

// Drives a dialog from a values file as described above: kToolCancelled after
// Cancel, kToolWritten when TryAccept succeeded, kToolRefused otherwise (also
// for a values file that cannot be read or names an unknown key).
int KvRunHeadless(CCompanionDialog &dlg, const std::string &valuesFile);

// The main of a companion: the start-up KV makes (program directory, Qt's
// translations: KvStartProgram), then headless or with a person (exit
// kToolWritten after OK, kToolCancelled after Cancel). `make` may return null
// after it has said why: the program then ends with the status `make` left in
// its argument (kToolCancelled unless it set another, such as kToolRefused
// for caller's values it cannot take).
using KvMakeCompanion = std::function<std::unique_ptr<CCompanionDialog>(int &exitStatus)>;
int KvCompanionMain(int argc, char **argv, const char *name, const KvMakeCompanion &make);
