// Lining shape CLining_SubWay_SanDuan ("三心圆拱形(地铁)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_SubWay_SanDuan : public CLiningPlaceholder {
  public:
    CLining_SubWay_SanDuan() : CLiningPlaceholder("三心圆拱形(地铁)", 3) {}
};
