// The rebar-selection window: code year, grade, bar range and required areas
// in; a table of proposed bars that the engineer can adjust and copy.
#pragma once

#include "companions/barpick/barselect.h"
#include "companions/common/companion.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

class CBarPickDialog : public CCompanionDialog {
    Q_OBJECT
  public:
    explicit CBarPickDialog(QWidget *parent = nullptr);

    // Values-file keys: Code, Grade, Mode, DMin, DMax, DPref (0: none),
    // Areas (numbers separated by blanks or commas), Output (file that gets
    // the table text).
    std::vector<std::string> InputKeys() const override;
    bool SetInput(const std::string &key, const std::string &text) override;
    // Proposes bars for the areas; with an output file, writes the table into it.
    bool TryAccept() override;

    bool Propose(); // "选筋": fills the table; false (message shown) on bad input
    std::string TableText() const;
    void CopyTable() const; // "复制": the table text to the clipboard
    QTableWidget *Table() const { return m_table; }

  private:
    KvBarRequest Request() const;
    void FillGrades();
    void FillDiameters();
    void OnBarsEdited(int row, int column);
    void Refuse(const std::string &message) const;

    QComboBox *m_code, *m_grade, *m_mode, *m_dMin, *m_dMax, *m_dPref;
    QLineEdit *m_areas;
    QTableWidget *m_table;
    std::vector<KvBarRow> m_rows;
    std::string m_output;     // headless: where the table goes
    std::string m_inputError; // headless: a value no choice matches
    bool m_filling = false;
};
