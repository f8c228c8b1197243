// The door-frame and window-well wall dialog CBOXMKQJS (commands 33116 and
// 33117): it moves values between the controls and the record and runs the
// cantilever calculation of members/doorframe_wall.h.
#pragma once

#include "members/doorframe_wall.h"
#include "members/ui/slab_dlgs.h"

#include <QPixmap>

class QScrollBar;
class QTextEdit;

constexpr int ID_CALC_DOORFRAME_WALL_CMD = 33116;
constexpr int ID_CALC_WINDOWWELL_WALL_CMD = 33117;

// The handler of 33116 and 33117: the record of the command (kind 0 or 1),
// bound to the current item, and the dialog on it; −1 for another command.
// Without a main frame the binding comes from G_ShellState.
int RunDoorFrameWallCommand(int command, QWidget *parent, int newItem = 0);
void RegisterDoorFrameWallCommands();

// The pictures of the two section types: 0 constant depth, 1 with a haunch.
QPixmap DoorFrameSectionPicture(int typeIndex);

// Shows the run's "Message.Box" in the edit; the coloured text
// items of the calculation are shown in their colour. Returns 1 when read;
// the last run did not write it (kvmembers::ReadMessageBox): empty, 0.
int ShowMessageBoxText(QTextEdit *edit);

extern template class CMemberDlg<MKQ_JS_STRUCT>;

class CBOXMKQJS : public CMemberDlg<MKQ_JS_STRUCT> {
    Q_OBJECT
  public:
    explicit CBOXMKQJS(QWidget *parent = nullptr);

    void UpdateSectionPicture();
    void DeriveLoadPositions(); // L1 = L − 33.333332, L2 = L − 100 (truncated)

    // 1 when the calculation completed; 0 when the data were refused or the
    // design failed (the report and the pane say so).
    int OnCompute() override;
    void OnLoadFile() override;
    void OnRules(); // "规范荷载规定": the load look-up of the kind
    // The scroll bar: line or page steps (-1 up, +1 down) and the thumb.
    void OnScrollStep(int direction);
    void OnScrollThumb(int position);
    // "返回": closes (as accepted) once the controls read and the changes were
    // saved or dropped.
    void OnOK() override;
    // Esc or "取消": as "返回", closing as cancelled.
    void OnCancel() override;
    // Section type index 0 or 1 with its controls (offered, called by no control).
    void SetSectionType1();
    void SetSectionType2();

    QTextEdit *MessagePane() const { return m_pane; }
    QScrollBar *TypeScroll() const { return m_scroll; }

    std::string m_strDescription;
    int m_nA = 0, m_nH = 0, m_nL = 0, m_nL1 = 0, m_nL2 = 0;
    float m_fQe = 0, m_fQi = 0, m_fLa = 0, m_fShearAdj = 0;
    int m_nSteam = 0, m_nCrack = 0, m_nAs = 20, m_nReport = 1, m_nTypeIndex = 0;
    std::string m_strSpacing = "200";

  protected:
    void OnInitDialog() override;
    DataFiles Files() const override;

  private:
    void SyncFields(KvFieldSync s) override;
    // The bindings, then the stirrup spacing typed into its list.
    bool ReadControls() override;
    void OwnToRecord() override;
    void OwnToControls() override;
    // The controls into the record for leaving: L1 and L2 as the file holds them.
    bool ControlsToRecordForLeaving();
    QTextEdit *m_pane = nullptr;
    int m_nFileL1 = 0, m_nFileL2 = 0; // L1, L2 of the item's file, or of the last run
    int m_nSpacing = 0;               // as read by ReadControls
    QComboBox *m_spacing = nullptr;
    QScrollBar *m_scroll = nullptr;
    QPushButton *m_picture = nullptr;
};
