// Lining shape CLining_ChengMenDongXing ("圆拱直墙形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_ChengMenDongXing : public CLiningPlaceholder {
  public:
    CLining_ChengMenDongXing() : CLiningPlaceholder("圆拱直墙形", 3) {}
};
