// Continuous-beam calculation entry: analysis, calculation-book text and span
// design (top and bottom bars, stirrups) at the left end, midspan and right end.
#pragma once

#include "beams/lxl_engine.h"

#include <cstdio>

class CBase_SGT;

constexpr float kLxlMaxTotalLength = 160.0f; // m

// Design table: 30 rows of [0..2] top bars left/mid/right, [3..5] bottom bars
// (mm²; −1 a section the designer could not design), [6..8] stirrups (mm² per
// stirrup spacing).
struct LxlDesignTable {
    float row[kLxlMaxSpans][9] = {};
};

// 1 after a complete calculation; 0 when the length check or the engine failed.
// report and model may be null.
int CalcContinuousBeam(Box_LXL_STRUCT *record, FILE *report, CBase_SGT *model);
int CheckTotalLength(const Box_LXL_STRUCT *record);
void WriteLxlConditions(const Box_LXL_STRUCT *record, const CLxlJiSuan *engine,
                        const LxlDesignTable *design, FILE *report);
int WriteLxlResults(Box_LXL_STRUCT *record, const CLxlJiSuan *engine, LxlDesignTable *design,
                    FILE *report);
