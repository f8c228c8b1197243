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

extern template class CMemberDlg<QIANG_JS_STRUCT>;

// What both wall dialogs share: the record, the message list, the data files
// of the wall kind, the result buttons and the calculation road.
class CWallDlgBase : public CMemberDlg<QIANG_JS_STRUCT> {
    Q_OBJECT
  public:
    CWallDlgBase(QWidget *parent, QIANG_JS_STRUCT &fallback) : CMemberDlg(parent, fallback) {}

    QListWidget *MessageList() const { return m_list; }

  protected:
    // CalcWall, the list refilled, report and drawing written; 1 when the run
    // completed, else the failure told in the list and a message box.
    int RunWall(KvRunFiles &files);
    DataFiles Files() const override;
    virtual int FileKind() const = 0;

    QListWidget *m_list = nullptr;
};

// ------------------------------------------------------------ wall dialog
class CBOXQJMJS : public CWallDlgBase {
    Q_OBJECT
  public:
    explicit CBOXQJMJS(QWidget *parent = nullptr);

    void UpdateEdgeCombos();

    // 1 when the calculation completed; 0 when the data were refused or the
    // calculation failed (the report and drawing then say so).
    int OnCompute() override;
    void OnLoadFile() override;
    void OnRules(); // "规范": the load look-up of the wall kind
    void OnMethod(int method);
    void OnSpanMode(int mode); // 0 竖向单向板, 1 双向板
    void OnEdgeChanged();
    void OnBetaKillFocus();
    // "顶板验算>>" / "底板验算>>" (mode CDlgQY::kRoof / kFloor): the wall's edge
    // moments into the check dialog of the slab, which then runs.
    int OnCheckSlab(int mode);

    QMenu *RulesMenu() const { return m_rules; }

    std::string m_strDescription;
    float m_fA = 6, m_fB = 3, m_fS = 0, m_fQ = 0, m_fP = 0, m_fKMid = 1, m_fKSup = 1;
    float m_fFixity = 0.8f, m_fShearFactor = 1.0f;
    int m_nT = 300, m_nAs = 15, m_nSteam = 0, m_nMethod = 0, m_nSpanMode = 1, m_nPDelta = 0;
    int m_nEdge[4] = {0, 0, 0, 0};
    int m_nCorner[4] = {0, 0, 0, 0};
    int m_nSavedSide[2] = {0, 0}; // right and left before one-way

  protected:
    void OnInitDialog() override;
    int FileKind() const override { return m_nKind; }

  private:
    void SyncFields(KvFieldSync s) override;
    // The edge combos, then the bindings; shown: the bindings, β and the plate.
    bool ReadControls() override;
    void ShowControls() override;
    void OwnToRecord() override;
    void OwnToControls() override;
    // The right and left edges kept for a change of span mode; a one-way wall
    // shows them hinged, and the two-way controls only for a two-way wall.
    void ApplySpanMode();
    void ShowSpanControls();
    void UpdatePlate();

    QComboBox *m_edge[4] = {nullptr, nullptr, nullptr, nullptr};
    QLineEdit *m_beta = nullptr;
    CPlateButton *m_plate = nullptr;
    QMenu *m_rules = nullptr;
};

// ------------------------------------------------------------ inner wall dialog
class CBOXNQJS : public CWallDlgBase {
    Q_OBJECT
  public:
    explicit CBOXNQJS(QWidget *parent = nullptr);

    int OnCompute() override;
    void OnLoadFile() override;
    void OnOK() override;
    void OnCancel() override;

    std::string m_strDescription;
    float m_fB = 3, m_fS = 0;
    int m_nT = 300, m_nAs = 15, m_nSteam = 0;

  protected:
    void OnInitDialog() override;
    int FileKind() const override { return 3; }

  private:
    void SyncFields(KvFieldSync s) override;
};

// The process-wide inner-wall dialog (its input stays while the program runs).
CBOXNQJS &InnerWallDialog();
