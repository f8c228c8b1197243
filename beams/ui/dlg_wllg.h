// The flat-slab (无梁楼盖) sheet: pages "几何参数" (CWllgXz), "板带荷载"
// (CWllgHz), "计算参数" (CWllgCs) and the punching tab "冲切验算"
// (CWllgChongQie), all editing the one record G_WuLeiLouGai; command 33120.
#pragma once

#include "app/kvddx.h"
#include "beams/wllg_record.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class CBase_SGT;
class CDxfWnd;
class CMainFrame;

// A page of the sheet: a child dialog that loads when shown and stores when hidden.
class CWllgPage : public QDialog {
    Q_OBJECT
  public:
    explicit CWllgPage(QWidget *parent = nullptr) : QDialog(parent) {}
    CWuLeiLouGai_NeiLi *m_pRecord = nullptr;

    QLineEdit *Edit(int id) const;
    QComboBox *Combo(int id) const;
    QCheckBox *Check(int id) const;
    QRadioButton *Radio(int id) const;
    QPushButton *Button(int id) const;
    QWidget *Control(int id) const;
    const CBase_SGT *PreviewModel() const { return m_preview.get(); }

  protected:
    virtual void OnSetActive() {}
    virtual void OnKillActive() {}
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override; // Enter changes nothing
    QLineEdit *AddEdit(int id);
    QComboBox *AddCombo(int id);
    QCheckBox *AddCheck(int id, const char *text);
    QRadioButton *AddRadio(int id, const char *text);
    QPushButton *AddButton(int id, const char *text);
    QWidget *AddFrame(int id, int w, int h);
    // The frame preview of the record into the page's preview window.
    void RefreshFramePreview();
    bool m_bInited = false;
    KvDdx m_ddx;
    CDxfWnd *m_previewWnd = nullptr;
    std::unique_ptr<CBase_SGT> m_preview;
    std::map<int, QWidget *> m_controls;
};

class CWllgXz : public CWllgPage {
    Q_OBJECT
  public:
    explicit CWllgXz(QWidget *parent = nullptr);
    void LoadFromRecord();
    bool SaveToRecord();
    void UpdateControls();
    void UpdatePreview() { RefreshFramePreview(); }
    void OnInputChanged();
    void OnCompute();
    void OnReadData();
    void OnSaveData();
    void OnShowSketch();
    void OnShowReport();

  protected:
    void OnSetActive() override;
    void OnKillActive() override;

  private:
    std::string m_name, m_spans;
    int m_storey = 0, m_width = 0, m_thickness = 0, m_edgeCaps = 0;
    float m_upper = 0, m_lower = 0;
    int m_round[3] = {}, m_colW[3] = {}, m_colH[3] = {}, m_colD[3] = {};
};

class CWllgHz : public CWllgPage {
    Q_OBJECT
  public:
    explicit CWllgHz(QWidget *parent = nullptr);
    void LoadFromRecord();
    bool SaveToRecord();
    void UpdateControls();
    void UpdatePreview() { RefreshFramePreview(); }
    void OnInputChanged();

  protected:
    void OnSetActive() override;
    void OnKillActive() override;

  private:
    float m_a[4] = {}, m_q = 0, m_q1[4] = {}, m_q2[4] = {};
};

class CWllgCs : public CWllgPage {
    Q_OBJECT
  public:
    explicit CWllgCs(QWidget *parent = nullptr);
    void LoadFromRecord();
    bool SaveToRecord();
    void OnFactorChanged();

  protected:
    void OnSetActive() override;
    void OnKillActive() override;

  private:
    int m_as = 0, m_steam = 0, m_capital = 0;
    float m_redist = 0, m_col[3] = {}, m_mid[3] = {};
};

class CWllgChongQie : public CWllgPage {
    Q_OBJECT
  public:
    explicit CWllgChongQie(QWidget *parent = nullptr);
    CChongQieData *m_pData = nullptr;
    int LoadFromData();
    int SaveToData();
    void UpdateControls();
    void UpdatePreview();
    void OnCheckPunching();
    void OnTransverseRebar();
    void OnOptionChanged();
    void OnDropPanelChecked();
    void OnStirrupGradeChanged();
    void OnOpenData();
    void OnSaveData();
    void OnWriteReport();
    // The run's own "Message.Box" (MessageBoxPath) into the list, one entry a
    // line (a last line without its line end too).
    void ListMessageBox();
    // The check's result: listed when the check wrote it; else the list is
    // emptied and a box says it was not written.
    void ShowCheckResult(int written);
    QListWidget *List() const { return m_list; }

  protected:
    void OnSetActive() override;
    void OnKillActive() override;

  private:
    QListWidget *m_list = nullptr;
    int m_steam = 0, m_len = 0, m_wid = 0, m_thick = 0, m_colB = 0, m_colC = 0, m_colD = 0;
    int m_capBx = 0, m_capBy = 0, m_capD = 0, m_capT = 0;
    int m_stirrups = 0, m_capDown = 0, m_hasCap = 0, m_square = 0, m_drop = 0;
    float m_q = 0, m_as = 0;
};

// Handler of command 33120 (无梁楼盖).
void OnFlatSlab(CMainFrame &frame);
