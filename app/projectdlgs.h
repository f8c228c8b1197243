// Dialogs of the project: the work-directory table CTabKvAppCfg (work path
// with a browse button, project name, number and design date) and the
// item-type selection CDlgNeiRong.
#pragma once

#include "app/gongcheng.h"
#include "app/kvmodal.h"

#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

class CTabKvAppCfg : public CKvDialog {
    Q_OBJECT
  public:
    static constexpr int kBrowseId = 100;
    explicit CTabKvAppCfg(QWidget *parent = nullptr);
    CGongChengXinXi *m_pXinXi = nullptr; // the record being edited
    // The directory whose project information was shown last, and what was
    // shown of it (the defaults for a refused file).
    std::string m_strShownDir;
    CGongChengXinXi m_shown;

    void FillTable();   // the four rows from the record
    void UpdateTable(); // the value cells from the record
    // For row 1, column 2: the project information of the directory now in the
    // path cell appears ("GCXX.BOX" read from it); the path stays as typed.
    void AfterDataChange(int row, int col);
    // Button 100: choose the work directory.
    int DealTableButtonClick(int id);

    QTableWidget *Table() const { return m_table; }
    QLineEdit *Value(int row) const; // rows 1..4
    QToolButton *BrowseButton() const { return m_browse; }
    QPushButton *OkButton() const { return m_ok; }

  protected:
    void OnInitDialog() override { FillTable(); }

  private:
    void ValuesToRecord();
    QTableWidget *m_table = nullptr;
    QLineEdit *m_values[4] = {};
    QToolButton *m_browse = nullptr;
    QPushButton *m_ok = nullptr;
};

// Asks for the work directory and the project information on a working copy
// of `info` whose path is the current work directory; on OK the copy is
// assigned back and `shown` (when given) gets what the dialog showed of the
// chosen directory's project information. A path confirmed without having
// been left first shows its directory's information then, as leaving it does.
// Returns nonzero when the user confirmed.
int AskWorkPath(QWidget *parent, CGongChengXinXi *info, CGongChengXinXi *shown = nullptr);

class CDlgNeiRong : public CKvDialog {
    Q_OBJECT
  public:
    explicit CDlgNeiRong(QWidget *parent = nullptr);
    int m_nFlags[50] = {};
    QListWidget *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

  protected:
    void OnInitDialog() override;

  private:
    void OnOK();
    QListWidget *m_list = nullptr; // 1201
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The item-type selection dialog of the program (made on first use).
CDlgNeiRong &DlgNeiRong();
