// Lining shape CLining_SubWay_SanDuan ("三心圆拱形(地铁)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_SubWay_SanDuan, "三心圆拱形(地铁)", 3)
