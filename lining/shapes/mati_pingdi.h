// Lining shape CLining_MaTiXingPingDi ("马蹄形(平底)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_MaTiXingPingDi : public CLiningPlaceholder {
  public:
    CLining_MaTiXingPingDi() : CLiningPlaceholder("马蹄形(平底)", 4) {}
};
