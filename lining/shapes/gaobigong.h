// Lining shape CLining_GaoBiGong ("高壁拱"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_GaoBiGong : public CLiningPlaceholder {
  public:
    CLining_GaoBiGong() : CLiningPlaceholder("高壁拱", 4) {}
};
