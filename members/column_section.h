// Column section design pieces (no Qt here).
//
// Axes: Mx bends over the depth h (width b), My over the depth b (width h).
#pragma once

#include "members/member_records.h"

#include <cstdio>
#include <string>

// Accidental eccentricity of a column bending over a depth of d mm: max(20, d/30).
float ColumnAccidentalEccentricity(int depthMm);

// Second-order moments (GB50010-2010 6.2.3/6.2.4) of both directions, each with
// its own depth, effective depth and accidental eccentricity. Mx and My (N·mm) in,
// amplified out; the record's N (kN, compression > 0), l0, end moments and sizes.
// A column without compression keeps its moments. Writes the p-δ lines into fp
// (may be null).
void ColumnSecondOrderMoments(const ZHU_PJ_STRUCT &record, float &Mx, float &My, FILE *fp);

// 1 when the section type can be designed (rectangle); 0 with the reason in
// *why for I-shaped and circular columns, which are not designed here.
int ColumnSectionDesignable(const ZHU_PJ_STRUCT &record, std::string *why);
