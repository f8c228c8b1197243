// The text-ratio dialog of the drawing view: the ratio by which the drawing's
// texts are shown (1.0 = true size).
#pragma once

#include "app/kvddx.h"
#include "app/kvmodal.h"

class QLineEdit;

class CDlgZFGD : public CKvDialog {
    Q_OBJECT
  public:
    static constexpr int IDD = 214;
    static constexpr int IDC_RATIO = 1001;
    static constexpr float kMinRatio = 0.0001f;
    static constexpr float kMaxRatio = 100000.0f;

    explicit CDlgZFGD(QWidget *parent = nullptr);
    float m_fRatio = 1.0f; // in: shown first; out: the accepted value
    QLineEdit *RatioEdit() const { return m_pEdit; }

    // Reads the field; false (after the range message) when it is not a number
    // from kMinRatio to kMaxRatio.
    bool ControlsToValue();

  public slots:
    void accept() override; // OK only with a valid value

  protected:
    void OnInitDialog() override;

  private:
    QLineEdit *m_pEdit = nullptr;
    KvDdx m_ddx;
};
