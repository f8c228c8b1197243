// Lining shape CLining_MaTiXingKaiKou ("马蹄形(开口)"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_MaTiXingKaiKou, "马蹄形(开口)", 4)
