// Lining shape CLining_ChengMenDX_FanGong ("圆拱直墙形(底拱)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_ChengMenDX_FanGong, "圆拱直墙形(底拱)", 3)
