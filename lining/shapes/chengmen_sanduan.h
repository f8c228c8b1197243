// Lining shape CLining_ChengMenDX_SanDuan ("直墙三心圆拱形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_ChengMenDX_SanDuan, "直墙三心圆拱形", 3)
