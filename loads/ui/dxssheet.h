// The formula sheet "防空地下室等效荷载公式计算" (command 33100): the basic page and
// six step pages on the formula record (G_DxsGongShi). Each page keeps its own
// copy of the values it shows and moves them through KvDdx; the record's chains
// do the arithmetic. A page is loaded from the record when it is shown and
// stores its inputs when it is left, when one of its edits loses focus and on
// the sheet's OK (WM_KV_RECOMPUTE).
#pragma once

#include "app/kvddx.h"
#include "app/mypropsheet.h"
#include "loads/dxsgongshi.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the sheet keeps between runs besides the record: the "输入" boxes of the
// basic page with the values typed last, and the frequency step's member.
struct DxsBasicState {
    int inputDPm = 0, inputCharge = 0, inputR = 0;
    float lastDPm = 0, lastCharge = 0, lastR = 0;
};
struct DxsSheetState {
    DxsBasicState basic;
    kvloads::DxsMemberInput member;
    // Set while the frequency of a part could not follow its member (a one-way
    // slab): [0] roof, [1] outer wall.
    int omegaStale[2] = {0, 0};
};
DxsSheetState &DxsState();

// Command 33100.
void RunDlgFormulaSheet(QWidget *parent);

// Common part of the seven pages.
class CDxsPageBase : public CMyPropPage {
    Q_OBJECT
  public:
    CDxsPageBase(CDxsGongShiData *rec, QWidget *parent);
    QWidget *Ctl(int id) const;
    QWidget *Ctl(const QString &name) const;
    // Called when the page is shown / hidden by the sheet.
    virtual void OnSetActive() {}
    virtual void OnKillActive() {}
    // The page's answer to being shown or hidden (default: the two above).
    virtual void OnShowWindow(bool show);
    void OnRecompute() override {}

    CDxsGongShiData *m_pData = nullptr;

  signals:
    // WM_KV_HIDESTEP with the tab index, WM_KV_RESTORESTEP.
    void HideStep(int index);
    void RestoreStep();

  protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Called when a watched edit loses focus.
    virtual void OnFieldLeft(QLineEdit *) {}

    // A labelled value: label "L<id>", edit <id>, unit label "U<id>" in the
    // grid's row at column col (three columns). An input edit is bound to
    // `input` in m_ddx and watched for focus loss; a shown one is disabled
    // and bound in m_show.
    QLineEdit *Row(QGridLayout *g, int row, int col, int id, const char *label, const char *unit,
                   float *value, bool input, bool ranged = false, float lo = 0, float hi = 0);
    QLabel *Label(const QString &name, const char *text);
    QPushButton *Button(int id, const char *text);
    void ShowRow(int id, bool visible);
    void Show(std::initializer_list<int> ids, bool visible);
    void ShowNamed(std::initializer_list<const char *> names, bool visible);
    // Sets the sheet's window title (when the page sits in a sheet).
    void SetSheetTitle(const char *title);
    // A one-way slab left a frequency behind: the note says so on the pages that use it.
    void ShowStaleNote(QLabel *note);

    KvDdx m_ddx;  // inputs
    KvDdx m_show; // values shown only
    bool m_bActive = false;
};

// ------------------------------------------------------------ 基本信息
class CDxsDlg : public CDxsPageBase {
    Q_OBJECT
  public:
    CDxsDlg(CDxsGongShiData *rec, DxsBasicState &state, QWidget *parent = nullptr);
    void OnSetActive() override;
    void OnKillActive() override;
    void StoreToRecord();
    void LoadFromRecord();
    void UpdateControls();
    void ApplyPressureDefault();
    void ApplyChargeDefault();
    void ApplyDistanceDefault();
    void OnGradeChanged();
    void OnUpperClicked();
    void OnInputToggled(int box);
    void OnClassOrPart(bool restore);
    // Message texts of the help buttons (1101 depends on class and part).
    std::string StepsText() const;
    QString PictureName() const { return m_strPicture; }

    CDxsGongShiData m; // the page's copy of the values it shows
    DxsBasicState &st;

  private:
    QPushButton *m_btnSample = nullptr;
    QString m_strPicture;
};

// ------------------------------------------------------------ step pages
// A step page shows the record after both chains have run; one with inputs
// stores them when it is left, when an input loses focus and on the sheet's OK.
class CDxsStepPage : public CDxsPageBase {
    Q_OBJECT
  public:
    using CDxsPageBase::CDxsPageBase;
    virtual void LoadFromRecord() = 0;
    virtual void StoreToRecord() {}
    void StoreAndRefresh() {
        StoreToRecord();
        LoadFromRecord();
    }
    void OnRecompute() override { StoreAndRefresh(); }
    void OnKillActive() override { StoreToRecord(); }

    CDxsGongShiData m; // the page's copy of the values it shows

  protected:
    void OnFieldLeft(QLineEdit *) override { StoreAndRefresh(); }
    // Runs both chains; m gets the results, with the γ the nuclear run used
    // (saturated soil sets γ for the next run).
    void RunChains();
};

class CDxsPage1 : public CDxsStepPage {
    Q_OBJECT
  public:
    explicit CDxsPage1(CDxsGongShiData *rec, QWidget *parent = nullptr);
    void OnSetActive() override;
    void LoadFromRecord() override;
};

class CDxsPage2 : public CDxsStepPage {
    Q_OBJECT
  public:
    explicit CDxsPage2(CDxsGongShiData *rec, QWidget *parent = nullptr);
    void OnSetActive() override;
    void LoadFromRecord() override;
    void StoreToRecord() override;
};

class CDxsPage3 : public CDxsStepPage {
    Q_OBJECT
  public:
    explicit CDxsPage3(CDxsGongShiData *rec, QWidget *parent = nullptr);
    void OnSetActive() override;
    void LoadFromRecord() override;
    void StoreToRecord() override;
};

class CDxsPage4 : public CDxsPageBase {
    Q_OBJECT
  public:
    CDxsPage4(CDxsGongShiData *rec, DxsSheetState &state, QWidget *parent = nullptr);
    void OnSetActive() override;
    void OnKillActive() override;
    void OnRecompute() override;
    void ClampInputs();
    void StoreToRecord();
    void LoadFromRecord();
    void ShowMemberControls();
    void CalcRoofOmega();
    void CalcFloorOmega();
    void CalcWallOmega();
    void Recompute();
    void OnModeClicked();
    void OnShowWindow(bool show) override;

    kvloads::DxsMemberInput &mem;
    DxsSheetState &st;
    float m_omega[3] = {0, 0, 0}; // roof, floor, wall as shown
    int m_nTypeRadio = 1;         // 0 梁, 1 板
    int m_nModeRadio = 1;         // 0 人工干预, 1 自动计算

  protected:
    void OnFieldLeft(QLineEdit *) override { Recompute(); }

  private:
    // ω of the member into the record field of `which` (0 roof, 1 floor, 2 wall).
    void CalcOmega(int which);
    bool ReadControls();
    void ShowFrequencyRows();
    int m_nGradeIdx = 3;
    QComboBox *m_cbGrade = nullptr;
    QComboBox *m_cbSlab = nullptr;
    QComboBox *m_cbBeam = nullptr;
    QLabel *m_note = nullptr;
};

class CDxsPage5 : public CDxsStepPage {
    Q_OBJECT
  public:
    explicit CDxsPage5(CDxsGongShiData *rec, QWidget *parent = nullptr);
    void OnSetActive() override;
    void LoadFromRecord() override;
    void StoreToRecord() override;
    void UpdateLayout();

  private:
    QLabel *m_note = nullptr;
};

class CDxsPage6 : public CDxsStepPage {
    Q_OBJECT
  public:
    explicit CDxsPage6(CDxsGongShiData *rec, QWidget *parent = nullptr);
    void OnSetActive() override;
    void LoadFromRecord() override;
    void UpdateLayout();
    // Button 1213 "输出报表": chooses the file, writes the report, opens it.
    void OnOutputReport();
    kvloads::GoverningLoads g;

  private:
    QLabel *m_note = nullptr;
};
