// CDlgGoTo: "指定行号" — asks for a line number of the report view.
#pragma once

#include "app/kvmodal.h"

class QSpinBox;

class CDlgGoTo : public CKvDialog {
  public:
    explicit CDlgGoTo(QWidget *parent = nullptr);
    int m_nLine = 1; // exchanged with the edit field on OK

    QSpinBox *Edit() const { return m_pEdit; } // field 1001
    void accept() override;                    // field -> m_nLine

  protected:
    void OnInitDialog() override; // m_nLine -> field

  private:
    QSpinBox *m_pEdit = nullptr;
};
