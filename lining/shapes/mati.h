// Lining shape CLining_MaTiXing ("马蹄形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_MaTiXing, "马蹄形", 3)
