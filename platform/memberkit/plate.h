// memberkit plate coefficients: BEM_PLT, TAB_PLT3, SX_PLT, Plate_force; slab record BAN_JS_STRUCT.
#pragma once
