// The load-entry table of the door-frame wall's load program.
#pragma once

#include "companions/common/companion.h"
#include "companions/spanload/doorloads.h"

class CSpanLoadForm : public CCompanionForm {
    Q_OBJECT
  public:
    explicit CSpanLoadForm(const KvDoorOpening &door, QWidget *parent = nullptr);
    KvDoorLoads Loads() const; // the values read by the last OK

  protected:
    bool CheckValues(std::string &message) override;
    bool Write() override;

  private:
    KvDoorOpening m_door;
};
