// Lining shape CLining_QvQiang ("曲墙"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_QvQiang : public CLiningPlaceholder {
  public:
    CLining_QvQiang() : CLiningPlaceholder("曲墙", 3) {}
};
