// Lining shape CLining_GaoBiGong ("高壁拱"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_GaoBiGong, "高壁拱", 4)
