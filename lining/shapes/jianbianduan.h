// Lining shape CLining_JianBianDuan ("渐变段"): placeholder until its class is written.
#pragma once

#include "lining/placeholder.h"

KV_LINING_PLACEHOLDER(CLining_JianBianDuan, "渐变段", 5)
