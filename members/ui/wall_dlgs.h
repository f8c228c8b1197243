// Dialogs of the walls: CBOXQJMJS for the outer, exposed and unit partition
// walls, CBOXNQJS for the inner wall. They move values between the controls and
// the wall record and run the wall calculation of members/wall.h.
#pragma once

#include "members/ui/slab_dlgs.h"
#include "members/wall.h"

class QMenu;

constexpr int ID_CALC_OUTER_WALL_CMD = 33112;
constexpr int ID_CALC_EXPOSED_WALL_CMD = 33114;
constexpr int ID_CALC_PARTITION_WALL_CMD = 33115;
constexpr int ID_CALC_INNER_WALL_CMD = 33127;

// The handler of the four wall commands: the record of the command, bound to
// the current item, and its dialog; returns the dialog's answer, −1 for another
// command. With a main frame through the shell's patterns (the inner wall saves
// its data after the dialog, whatever happened in it); without one the binding
// comes from G_ShellState, a new item when newItem is 1.
int RunWallCommand(int command, QWidget *parent, int newItem = 0);
// Installs RunWallCommand for 33112, 33114, 33115 and 33127.
void RegisterWallCommands();
// The record of a wall command (null for another command).
QIANG_JS_STRUCT *WallRecordOf(int command);

// ------------------------------------------------------------ wall dialog
class CBOXQJMJS : public CSlabDlgBase {
    Q_OBJECT
  public:
    explicit CBOXQJMJS(QWidget *parent = nullptr);

    QIANG_JS_STRUCT *m_pRecord = nullptr; // set by the command handler

    virtual int ControlsToRecord(); // 1, or 0 when data exchange fails
    virtual int RecordToControls(); // 1
    void UpdateEdgeCombos();

    // 1 when the calculation completed; 0 when the data were refused or the
    // calculation failed (the report and drawing then say so).
    int OnCompute();
    void OnLoadFile();
    void OnSaveFile();
    void OnShowDrawing();
    void OnShowReport();
    void OnRules(); // "规范": the load look-up of the wall kind
    void OnMethod(int method);
    void OnSpanMode(int mode); // 0 竖向单向板, 1 双向板
    void OnEdgeChanged();
    void OnGradeChanged();
    void OnBetaKillFocus();
    void OnOK();
    void OnCancel();
    float WallNaturalFrequency();

    QListWidget *MessageList() const { return m_list; }
    QMenu *RulesMenu() const { return m_rules; }

    std::string m_strDescription;
    float m_fA = 6, m_fB = 3, m_fS = 0, m_fQ = 0, m_fP = 0, m_fKMid = 1, m_fKSup = 1;
    float m_fFixity = 0.8f, m_fShearFactor = 1.0f;
    int m_nT = 300, m_nAs = 15, m_nSteam = 0, m_nMethod = 0, m_nSpanMode = 1, m_nPDelta = 0;
    int m_nEdge[4] = {0, 0, 0, 0};
    int m_nCorner[4] = {0, 0, 0, 0};
    int m_nSavedSide[2] = {0, 0}; // right and left before one-way
    int m_nKind = 0;

  protected:
    void OnInitDialog() override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent *e) override;

  private:
    void ShowSpanControls();
    void UpdatePlate();
    void RefillMessageList();

    KvDdx m_ddx;
    QListWidget *m_list = nullptr;
    QComboBox *m_edge[4] = {nullptr, nullptr, nullptr, nullptr};
    QComboBox *m_con = nullptr;
    QComboBox *m_rein = nullptr;
    QLineEdit *m_beta = nullptr;
    CPlateButton *m_plate = nullptr;
    QMenu *m_rules = nullptr;
};

// ------------------------------------------------------------ inner wall dialog
class CBOXNQJS : public CSlabDlgBase {
    Q_OBJECT
  public:
    explicit CBOXNQJS(QWidget *parent = nullptr);

    QIANG_JS_STRUCT *m_pRecord = nullptr;

    virtual int ControlsToRecord();
    virtual int RecordToControls();
    int OnCompute();
    void OnLoadFile();
    void OnSaveFile();
    void OnShowDrawing();
    void OnShowReport();
    void OnOK();
    void OnCancel();

    QListWidget *MessageList() const { return m_list; }

    std::string m_strDescription;
    float m_fB = 3, m_fS = 0;
    int m_nT = 300, m_nAs = 15, m_nSteam = 0;

  protected:
    void OnInitDialog() override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent *e) override;

  private:
    KvDdx m_ddx;
    QListWidget *m_list = nullptr;
    QComboBox *m_con = nullptr;
    QComboBox *m_rein = nullptr;
};

// The process-wide inner-wall dialog (its input stays while the program runs).
CBOXNQJS &InnerWallDialog();
