// Lining shape CLining_JianBianDuan ("渐变段"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

class CLining_JianBianDuan : public CLiningPlaceholder {
  public:
    CLining_JianBianDuan() : CLiningPlaceholder("渐变段", 5) {}
};
