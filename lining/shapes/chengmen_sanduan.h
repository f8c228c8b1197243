// Lining shape CLining_ChengMenDX_SanDuan ("直墙三心圆拱形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_ChengMenDX_SanDuan : public CLiningPlaceholder {
  public:
    CLining_ChengMenDX_SanDuan() : CLiningPlaceholder("直墙三心圆拱形", 3) {}
};
