// Lining shape CLining_MaTiXing ("马蹄形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_MaTiXing : public CLiningPlaceholder {
  public:
    CLining_MaTiXing() : CLiningPlaceholder("马蹄形", 3) {}
};
