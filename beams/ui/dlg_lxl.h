// CBOXLXLJS: the continuous-beam dialog. One span and one load are shown at a
// time; the record is edited in place; a live sketch previews the beam.
#pragma once

#include "beams/lxl_record.h"
#include "beams/ui/beam_dlg.h"

class QKeyEvent;
class QLabel;
class QScrollBar;
class CMainFrame;

class CBOXLXLJS : public CBeamDlgBase {
    Q_OBJECT
  public:
    explicit CBOXLXLJS(QWidget *parent = nullptr);
    ~CBOXLXLJS() override;

    Box_LXL_STRUCT *m_pBox = nullptr; // set by the command before the dialog runs

    void RecordToControls() override;
    // 1 done (or not yet initialised), 2 a value refused. The values go to the span
    // and load the controls show; a span or load number typed anew then selects it.
    int ControlsToRecord() override;
    void UpdateLoadControls();
    void RefreshPreview();
    int CheckLoadGeometry();

    // Buttons and events (also driven by tests).
    void OnCompute();
    void OnLoadFile();
    void OnSaveFile();
    void OnShowDrawing();
    void OnShowReport();
    void OnOK();
    void OnCancel();
    void OnSpanScroll(int delta);
    void OnLoadScroll(int delta);
    void OnSpanCountChanged();
    void OnLoadCountChanged();
    void OnLoadTypeChanged();

  protected:
    void OnInitDialog() override;
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent *e) override;

  private:
    void Navigate(); // shows the record's current span and load
    // Exchange members: the values of the shown span and load.
    std::string m_strName;
    int m_nLeft = -1, m_nRight = -1, m_nType = -1;
    int m_nSpanCount = 0, m_nCurSpan = 1, m_nWidth = 0, m_nHeight = 0;
    int m_nLoadCount = 0, m_nCurLoad = 1, m_nAs = 0, m_nSpacing = 0;
    float m_fLength = 0, m_fQ1 = 0, m_fQ2 = 0, m_fA = 0, m_fC = 0, m_fBeta = 0;
    int m_nSteam = 0, m_nMinXi = 0;
    int m_nShownSpan = 1, m_nShownLoad = 1; // 1-based span and load the controls show
    QComboBox *m_left = nullptr, *m_right = nullptr, *m_type = nullptr;
    QComboBox *m_spacing = nullptr, *m_seismic = nullptr;
    QScrollBar *m_spanBar = nullptr, *m_loadBar = nullptr;
    QCheckBox *m_minXi = nullptr, *m_steam = nullptr;
    QLabel *m_caption[4] = {};
    QLabel *m_picture = nullptr;
};

// Handler of command 33118 (连续梁): binds G_BoxLxl to the current project item
// and runs the dialog.
void OnCalcContinuousBeam(CMainFrame &frame);
// Installs the continuous-beam command in the main frame's dispatch.
void RegisterBeamCommands();
