// Lining shape CLining_ChengMenDongXingYuanJiao ("圆拱直墙形(底圆角)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_ChengMenDongXingYuanJiao, "圆拱直墙形(底圆角)", 4)
