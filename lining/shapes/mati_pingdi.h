// Lining shape CLining_MaTiXingPingDi ("马蹄形(平底)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_MaTiXingPingDi, "马蹄形(平底)", 4)
