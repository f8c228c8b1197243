// The three shell dialogs (rectangular, regular-hexagonal and circular plan)
// and their numeric edit field. A dialog moves values between its controls
// and its record, runs the record's calculation and, after a complete one,
// has the report and the drawings written and shown.
#pragma once

#include "app/kvddx.h"
#include "app/kvmodal.h"
#include "dlgkit.h"
#include "shells/shell.h"
#include "winapi.h"

#include <QLineEdit>

#include <map>

class CMainFrame;
class QComboBox;

// An edit that refuses characters a number of the field cannot hold. Mask
// bits: 1 digits with the blank, "*" and "."; 2 letters; 4 every other
// printable character. Control characters always pass. Up and Down (the
// spin lines) step a whole number by 1 within 0..32767.
class CParsedEdit : public QLineEdit {
    Q_OBJECT
  public:
    enum { kDigits = 1, kLetters = 2, kOthers = 4 };
    explicit CParsedEdit(int mask = kDigits, QWidget *parent = nullptr);
    // The class bit of a character (0 for a control character).
    static int CharClass(char32_t c);
    // Whether the field takes the character.
    bool Accepts(char32_t c) const;
    // Spin line up (+1) or down (−1).
    void OnVScroll(int delta);
    // A character or step refused: beeps. Counted for the tests.
    virtual void RejectInput();
    int m_nMask;
    int m_nRejected = 0;

  protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// One dialog for the three plans; kind 1 rectangle, 2 hexagon, 3 circle.
class CShellDlg : public CKvDialog {
    Q_OBJECT
  public:
    CShellDlg(int kind, QWidget *parent);
    int Kind() const { return m_nKind; }
    CShellRecordBase *m_pRecord = nullptr; // set by the command before the dialog runs

    void FillControls();
    // False when a value was refused (its message shown, the record unchanged).
    bool ReadControls();
    void OnGradeChanged();
    // Runs the calculation; after a complete one writes and shows the report
    // and drawings, saves the data and closes by OnReturn. Returns the computed flag.
    int OnCompute();
    void OnReturn();
    void OnCancel();
    void OnReadData();
    void OnSaveData();
    void OnShowDrawings();
    void OnShowReport();

    CParsedEdit *Edit(int id) const;
    QComboBox *Combo(int id) const;
    // The dialog's part in its project's lost lock: 返回 and 取消 then close through it.
    const KvItemDialogLoss &Loss() const { return *m_pLoss; }

  protected:
    void OnInitDialog() override;
    void reject() override { OnCancel(); }

  private:
    CParsedEdit *AddEdit(int id);
    const char *FileFilter() const;
    // Writes the report and the drawings of a complete calculation, each
    // entered in `files`; the first drawing is shown when it was written.
    void WriteResults(KvRunFiles &files);
    int m_nKind;
    std::string m_strName; // 说明
    int m_nSupport = -1;   // circle: index in 简支, 嵌固, 弹性
    KvDdx m_ddx;
    QLineEdit *m_name = nullptr;
    QComboBox *m_shellNo = nullptr, *m_con = nullptr, *m_shellBar = nullptr, *m_beamBar = nullptr,
              *m_support = nullptr;
    std::map<int, CParsedEdit *> m_edits;
    KvItemDialogLoss *m_pLoss;
};

class CRecDlg : public CShellDlg {
  public:
    explicit CRecDlg(QWidget *parent = nullptr) : CShellDlg(1, parent) {}
};
class CSixDlg : public CShellDlg {
  public:
    explicit CSixDlg(QWidget *parent = nullptr) : CShellDlg(2, parent) {}
};
class CCirDlg : public CShellDlg {
  public:
    explicit CCirDlg(QWidget *parent = nullptr) : CShellDlg(3, parent) {}
};

// Handlers of commands 32816 (矩形底球面扁壳), 32817 (正六边形) and 32818 (圆形).
void OnRectShell(CMainFrame &frame);
void OnHexShell(CMainFrame &frame);
void OnCircularShell(CMainFrame &frame);
// Installs the three commands in the main frame's dispatch.
void RegisterShellModuleCommands();
