// Lining shape CLining_YuanXing ("圆形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_YuanXing : public CLiningPlaceholder {
  public:
    CLining_YuanXing() : CLiningPlaceholder("圆形", 2) {}
};
