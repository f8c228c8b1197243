// memberkit: member design (beams, slab strips, columns, crack width,
// second-order moment), plate coefficients and the slab record. No Qt.
#pragma once

#include "memberkit/design.h"
#include "memberkit/plate.h"
#include "memberkit/section_check.h"
