// Dialogs of the blast-load look-ups and the load table sheet. The main
// frame's commands call the Run functions; each dialog keeps its inputs in a
// process-wide state, so a dialog reopens with the last inputs of the run.
// The dialogs only move values between controls and the input structures and
// call the calculation functions of loads/ (no arithmetic here).
#pragma once

#include "app/kvmodal.h"
#include "app/mypropsheet.h"
#include "loads/dxsgongshi.h"
#include "loads/lookups.h"
#include "loads/tables.h"
#include "loads/ui/ddx.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// Commands 33101..33106 of the main frame (ids in app/kvids.h) call these;
// 33100 (the formula sheet) is RunDlgFormulaSheet of loads/ui/dxssheet.h.
void RunDlgTableSheet(QWidget *parent); // 33101
void RunDlgMkq(QWidget *parent);        // 33102
void RunDlgFdt(QWidget *parent);        // 33103
void RunDlgDygq(QWidget *parent);       // 33104
void RunDlgLkq(QWidget *parent);        // 33105
void RunDlgCjq(QWidget *parent);        // 33106
// Installs the seven commands (33100..33106) in the main frame's command registry.
void RegisterLoadCommands();

// The persistent inputs of the dialogs and pages (for tests and the frame).
kvloads::CjqInput &CjqState();
int &DygqPairState();
int &DygqUpperState();
int &FdtGradeState();
kvloads::EntranceInput &LkqState();
kvloads::MkqInput &MkqState();
kvloads::RoofTableInput &RoofTableState();
kvloads::FloorTableInput &FloorTableState();
kvloads::WallTableInput &WallTableState();

// Shows a picture in a modal help window with one tab of the given title.
void ShowLoadsHelpPicture(QWidget *parent, const char *bitmap, const char *title);

// ------------------------------------------------------------ reflection factor
class CDlgCalK : public CKvDialog {
  public:
    explicit CDlgCalK(QWidget *parent = nullptr);

    int m_bSaturated = 0;
    int m_nForm = 0;
    int m_nGrade = 0; // set by the opener
    float m_fCover = 0.3f;
    float m_fAirContent = 0.1f;
    float m_fL0 = 1.0f;
    float m_fK = 0.0f;

    void ComputeK();
    int CheckFieldEmpty(int id);
    QWidget *Ctl(int id) const;

  protected:
    void OnInitDialog() override;
    void accept() override;

  private:
    void OnSaturatedClicked();
    CDxsGongShiData m_data;
    KvDdx m_ddx;
    QLineEdit *m_edK = nullptr;
};

// ------------------------------------------------------------ look-up dialog base
class CLoadLookupDlg : public CKvDialog {
  public:
    explicit CLoadLookupDlg(QWidget *parent = nullptr);

    // Reads the controls, writes "Message.Box".
    virtual void WriteResultText() = 0;
    virtual void UpdateControls() {}
    // WriteResultText, then show the file.
    void Compute();
    void ShowResultText();
    int CheckFieldNotEmpty(int id);
    QWidget *Ctl(int id) const;
    QPlainTextEdit *ResultPane() const { return m_edResult; }
    QString PictureName() const { return m_strPicture; }

    QLabel *m_btnPicture = nullptr;
    QPlainTextEdit *m_edResult = nullptr;

  protected:
    void OnInitDialog() override;
    void SetPicture(const char *name);
    void WriteResult(const std::string &text);
    // Standard buttons "查   表" (1129) and "返    回" (2).
    QWidget *MakeButtons();
    // The picture left of the inputs, the result pane below, then the buttons.
    void LayOut(QLayout *inputs);
    KvDdx m_ddx;
    bool m_bWriteOk = true;
    QString m_strPicture;
};

class CCjqDlg : public CLoadLookupDlg {
  public:
    CCjqDlg(kvloads::CjqInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
    void UpdateControls() override;
    void OnFormChanged();
    void OnCalcK();
    kvloads::CjqInput &m;

  private:
    QGroupBox *m_grpNuclear = nullptr;
};

class CDygqdlg : public CLoadLookupDlg {
  public:
    CDygqdlg(int &pair, int &upper, QWidget *parent = nullptr);
    void WriteResultText() override;
    void UpdateControls() override;
    int &m_nPair;
    int &m_bUpperBuilding;
};

class CFdtDlg : public CLoadLookupDlg {
  public:
    CFdtDlg(int &grade, QWidget *parent = nullptr);
    void WriteResultText() override;
    int &m_nNuclearGrade;
};

// Controls common to the exposed-wall and door-frame-wall dialogs.
class CEntranceDlg : public CLoadLookupDlg {
  public:
    CEntranceDlg(kvloads::EntranceInput &state, QWidget *parent);
    void UpdateControls() override;

  protected:
    void Build(QWidget *extraTop);
    kvloads::EntranceInput &e;
    QGroupBox *m_grpNuclear = nullptr;
};

class CLkqDlg : public CEntranceDlg {
  public:
    CLkqDlg(kvloads::EntranceInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
};

class CMkqDlg : public CEntranceDlg {
  public:
    CMkqDlg(kvloads::MkqInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
    void OnLeafChanged();
    kvloads::MkqInput &m;
};

// ------------------------------------------------------------ table sheet pages
class CLoadTablePage : public CMyPropPage {
  public:
    explicit CLoadTablePage(QWidget *parent = nullptr);
    virtual void WriteResultText() = 0;
    virtual void UpdateControls() {}
    void Compute();
    void ShowResultText();
    int CheckFieldNotEmpty(int id);
    QWidget *Ctl(int id) const;
    QPlainTextEdit *ResultPane() const { return m_edResult; }
    QString CoverTip() const { return m_strTip; }

    QPushButton *m_btnPicture = nullptr; // compute button 1129 with its picture
    QPlainTextEdit *m_edResult = nullptr;
    QLineEdit *m_edCover = nullptr;

  protected:
    QWidget *MakeHeader(const char *caption);
    // The page: the header with `left` under it, `right` beside them (the
    // weapon groups), the result pane under both.
    void LayOutColumns(const char *caption, QLayout *left, QLayout *right);
    void MakeComputeButton();
    void SetTip(const char *text); // only under 2010
    void WriteResult(const std::string &text);
    // After a grade change: reads the controls, and where the grade allows no
    // upper building clears that input and disables its box (1071); recomputes.
    void GradeChanged(bool (*upperAllowed)(int), const int &nuclearGrade, int &upperBuilding);
    KvDdx m_ddx;
    bool m_bWriteOk = true;
    QString m_strTip;
};

class CDxs_DB : public CLoadTablePage {
  public:
    CDxs_DB(kvloads::RoofTableInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
    void UpdateControls() override;
    void OnCompute();
    void OnGradeChanged();
    void ShowNuclearUpperNote();
    void ShowConventionalUpperNote();
    kvloads::RoofTableInput &m;

  private:
    QGroupBox *m_grpNuclear = nullptr;
};

class CDxs_DIB : public CLoadTablePage {
  public:
    CDxs_DIB(kvloads::FloorTableInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
    kvloads::FloorTableInput &m;
};

class CDxs_WQ : public CLoadTablePage {
  public:
    CDxs_WQ(kvloads::WallTableInput &state, QWidget *parent = nullptr);
    void WriteResultText() override;
    void UpdateControls() override;
    void OnGradeChanged();
    void ShowNuclearUpperNote();
    kvloads::WallTableInput &m;

  private:
    QGroupBox *m_grpNuclear = nullptr;
};
