// Lining shape CLining_GongXing ("拱形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_GongXing, "拱形", 4)
