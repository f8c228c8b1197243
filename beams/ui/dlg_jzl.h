// CJZL_JXDlg: the cross-beam (井字梁) dialog: span lists, sections, edge beams
// and supports, loads and materials, with a live preview of the grid.
#pragma once

#include "beams/jzl_record.h"
#include "beams/ui/beam_dlg.h"

class QKeyEvent;
class CMainFrame;

class CJZL_JXDlg : public CBeamDlgBase {
    Q_OBJECT
  public:
    explicit CJZL_JXDlg(QWidget *parent = nullptr);
    ~CJZL_JXDlg() override;

    JZL_BOX_STRUCT_KV *m_pBox = nullptr; // set by the command before the dialog runs

    void RecordToControls() override;
    int ControlsToRecord() override;
    void RefreshPreview();

    void OnCompute();
    void OnLoadFile();
    void OnSaveFile();
    void OnShowDrawing();
    void OnShowReport();
    void OnOK();
    void OnCancel();

  protected:
    void OnInitDialog() override;
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    // Exchange members.
    std::string m_strName, m_strSpansX, m_strSpansY;
    int m_mainXb = 0, m_mainXh = 0, m_mainYb = 0, m_mainYh = 0;
    int m_sX = 0, m_sY = 0, m_secXb = 0, m_secXh = 0, m_secYb = 0, m_secYh = 0;
    int m_edge[4] = {}, m_support[4] = {}, m_edgeB[4] = {}, m_edgeH[4] = {};
    float m_q1 = 0, m_gamma = 0, m_redistMain = 0, m_redistSec = 0, m_factor = 0;
    int m_as = 0, m_spacing = 0, m_mode = 0, m_steam = 0;
};

// Handler of command 33119 (井字梁).
void OnCalcCrossBeams(CMainFrame &frame);
