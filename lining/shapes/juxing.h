// Lining shape CLining_JuXing ("矩形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_JuXing : public CLiningPlaceholder {
  public:
    CLining_JuXing() : CLiningPlaceholder("矩形", 3) {}
};
