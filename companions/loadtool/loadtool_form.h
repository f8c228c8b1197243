// The load form of the lining's load program.
#pragma once

#include "companions/common/companion.h"
#include "companions/loadtool/liningloads.h"

class CLoadToolForm : public CCompanionForm {
    Q_OBJECT
  public:
    explicit CLoadToolForm(const std::vector<KvLiningSectionValue> &section,
                           QWidget *parent = nullptr);
    KvLiningLoads Loads() const; // the values read by the last OK

  protected:
    bool Write() override;
};
