// Lining shape CLining_YuanXing ("圆形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_YuanXing, "圆形", 2)
