// Lining shape CLining_ChengMenDongXingYuanJiao ("圆拱直墙形(底圆角)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_ChengMenDongXingYuanJiao : public CLiningPlaceholder {
  public:
    CLining_ChengMenDongXingYuanJiao() : CLiningPlaceholder("圆拱直墙形(底圆角)", 4) {}
};
