// Lining shape CLining_GongXing ("拱形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_GongXing : public CLiningPlaceholder {
  public:
    CLining_GongXing() : CLiningPlaceholder("拱形", 4) {}
};
