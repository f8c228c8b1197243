// Lining shape CLining_MaTiXingKaiKou ("马蹄形(开口)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_MaTiXingKaiKou : public CLiningPlaceholder {
  public:
    CLining_MaTiXingKaiKou() : CLiningPlaceholder("马蹄形(开口)", 4) {}
};
