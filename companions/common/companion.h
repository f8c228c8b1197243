// What the four companion programs share: a dialog that can also be driven
// without a person (values from a file), a numeric entry table with limits,
// numbers in the C locale, and the program's main.
//
// Headless mode: "<program> --headless <values file>", or the environment
// variable KV_COMPANION_VALUES naming the values file when the program is
// started without arguments (as the main program starts it). The values file
// is a GBK profile file; section [Values] holds the program's input keys and
// "Action" ("cancel" presses Cancel, anything else OK). A message is written
// to stderr instead of shown; a question is answered Yes.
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
};

// One editable number of an entry table.
struct KvNumberField {
    std::string key;   // key of the values file and of the exchange file
    std::string label; // row text
    std::string unit;
    double value = 0;  // initial value
    double min = 0;    // lower limit
    bool minOpen = false; // the limit itself is refused (a value must exceed it)
    double max = 1e9;  // upper limit (inclusive)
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

protected:
    // Rules between fields; a refusal sets the message. May ask (KvMessageBox).
    virtual bool CheckValues(std::string &message) { (void)message; return true; }
    // Writes the exchange file; false when it could not be written.
    virtual bool Write() = 0;

private:
    bool ReadFields(std::string &message);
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

// The main of a companion: headless or with a person (exit kToolWritten after
// OK, kToolCancelled after Cancel). `make` may return null after it has said
// why (nothing to work on): the program then ends with kToolCancelled.
int KvCompanionMain(int argc, char **argv, const char *name,
                    const std::function<std::unique_ptr<CCompanionDialog>()> &make);
