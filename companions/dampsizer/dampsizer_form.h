// The sizing form of the wave-elimination program: chamber sizes in, checks
// confirmed, [XBXTCC] and the calculation book out.
#pragma once

#include "companions/common/companion.h"
#include "companions/dampsizer/sizing.h"

class CDampSizerForm : public CCompanionForm {
    Q_OBJECT
  public:
    explicit CDampSizerForm(QWidget *parent = nullptr);
    KvWaveSizes Sizes() const;                      // the values read by the last OK
    static std::vector<std::string> ExchangeKeys(); // the keys of [XBXTCC]

  protected:
    bool CheckValues(std::string &message) override;
    bool Write() override;
};
