// Lining shape CLining_JuXing ("矩形"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_JuXing, "矩形", 3)
