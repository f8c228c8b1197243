// Continuous-beam calculation entry: analysis, calculation-book text and span
// design (top and bottom bars, stirrups) at the left end, midspan and right end.
#pragma once

#include "beams/lxl_engine.h"

#include <cstdio>
#include <string>

class CBase_SGT;

constexpr float kLxlMaxTotalLength = 160.0f; // m

// Design table: 30 rows of [0..2] top bars left/mid/right, [3..5] bottom bars
// (mm²; −1 a section the designer could not design), [6..8] stirrups (mm² per
// stirrup spacing). A span whose cover as is at or beyond half its depth is
// not designed: −1 throughout its row.
constexpr int kLxlDesignColumns = 9;
struct LxlDesignTable {
    float row[kLxlMaxSpans][kLxlDesignColumns] = {};
};

// 1 after a complete calculation; 0 when the length check or the engine failed.
// report and model may be null.
int CalcContinuousBeam(Box_LXL_STRUCT *record, FILE *report, CBase_SGT *model);
int CheckTotalLength(const Box_LXL_STRUCT *record);
// The first load (in span and load order) whose position or length does not fit
// its span: 0 with its 1-based span and load and the message naming them (any
// pointer may be null); 1 when every load fits. A force or couple at a = L is at
// the end and fits.
int CheckLxlLoadGeometry(const Box_LXL_STRUCT *record, int *span, int *load, std::string *message);
// The largest support-moment redistribution (%) the design code of the year cites
// (25 under 2010); 0 when it cites none.
float LxlRedistributionLimit(int codeYear);
void WriteLxlConditions(const Box_LXL_STRUCT *record, const CLxlJiSuan *engine,
                        const LxlDesignTable *design, FILE *report);
int WriteLxlResults(Box_LXL_STRUCT *record, const CLxlJiSuan *engine, LxlDesignTable *design,
                    FILE *report);
