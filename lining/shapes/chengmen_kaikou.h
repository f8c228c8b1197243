// Lining shape CLining_ChengMenDongXingKaiKou ("圆拱直墙形(无底板)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_ChengMenDongXingKaiKou : public CLiningPlaceholder {
  public:
    CLining_ChengMenDongXingKaiKou() : CLiningPlaceholder("圆拱直墙形(无底板)", 6) {}
};
