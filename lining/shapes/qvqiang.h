// Lining shape CLining_QvQiang ("曲墙"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_QvQiang, "曲墙", 3)
