// The wall and slab check dialog CDlgQY: one 1 m strip designed for one moment,
// in wall mode as eccentric compression, in roof or floor mode as bending
// (members/strip_check.h). The slab dialog and the wall dialog each keep one
// for the whole run, so their values stay between checks.
#pragma once

#include "members/strip_check.h"
#include "members/ui/slab_dlgs.h"

class QPlainTextEdit;

class CDlgQY : public CSlabDlgBase {
    Q_OBJECT
  public:
    enum Mode { kWall = 0, kRoof = 1, kFloor = 2 };
    explicit CDlgQY(QWidget *parent = nullptr);

    // "计算": reads the controls, turns a negative moment positive, stores it
    // for the position (wall) or the slab face and checks. 1 when designed.
    int OnCheck();
    void OnPositionChanged();
    void OnMomentKillFocus();

    // Filled by the caller before the run; kept between runs.
    float m_fMoments[4] = {0, 0, 0, 0}; // 0 下, 1 右, 2 上, 3 左 (kN·m/m)
    float m_fForces[4] = {0, 0, 0, 0};  // vertical forces, kN/m, compression positive
    int m_nSteam = 0;
    int m_nMode = kWall;
    int m_nPosition = 0;
    std::string m_strResult;
    int m_nHeight = 3000, m_nThickness = 300, m_nAs = 35;
    int m_nCon = 30; // concrete grade of the list's text
    int m_nRein = 3; // rebar grade number
    float m_fMoment = 0;

  protected:
    void OnInitDialog() override;
    void accept() override { OnCheck(); } // the dialog stays open

  private:
    bool Read();
    void Show();
    KvDdx m_ddx;
    QComboBox *m_con = nullptr;
    QComboBox *m_rein = nullptr;
    QPlainTextEdit *m_result = nullptr;
};

// The wall check of the slab dialog and the roof/floor check of the wall dialog.
extern CKvGlobalDialog<CDlgQY> G_DlgQY_Ban;
extern CKvGlobalDialog<CDlgQY> G_DlgQY_Qiang;
