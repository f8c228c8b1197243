// Lining shape CLining_ChengMenDX_FanGong ("圆拱直墙形(底拱)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_ChengMenDX_FanGong : public CLiningPlaceholder {
  public:
    CLining_ChengMenDX_FanGong() : CLiningPlaceholder("圆拱直墙形(底拱)", 3) {}
};
