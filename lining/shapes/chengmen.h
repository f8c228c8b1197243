// Lining shape CLining_ChengMenDongXing ("圆拱直墙形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_ChengMenDongXing, "圆拱直墙形", 3)
