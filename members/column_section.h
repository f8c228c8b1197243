// Column section design: longitudinal bars by eccentric compression or tension
// in both directions (symmetric or unsymmetric bars), the axial-load ratio,
// stirrups for the shear of each direction and for biaxial shear, and under
// GB50010-2010 the second-order moments. Dynamic strengths of blast loading.
// No Qt here.
//
// Axes: Mx bends over the depth h (width b) and goes with Vy; My bends over the
// depth b (width h) and goes with Vx. Record forces: kN, kN·m, N > 0 compression.
// Only rectangular columns are designed; I-shaped and circular columns are
// refused with the reason (ColumnSectionDesignable).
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

// Bars and stirrups into the record, result lines into fp (may be null). Sets
// JS_ERROR_CODE to 0 and clears the record's results first. A design that
// fails (section too small for the bars or the shear) gets −1 for those areas
// with the note; the run still completes. Returns 1 when it completed, 0 when
// it stopped (a section type not designed, a bad grade or size: JS_ERROR_CODE
// stays set, no results).
int ComputeColumnSection(ZHU_PJ_STRUCT &record, FILE *fp);

// ComputeColumnSection into "Message.Box" in the work directory. Returns 1 when
// the calculation completed, 0 when it stopped or the file could not be opened.
int CalcColumnSection(ZHU_PJ_STRUCT &record);

// Sets JS_ERROR_CODE to 0; the report when a file is given, the drawing when a
// pen is given. Returns 1.
int WriteColumnResults(ZHU_PJ_STRUCT &record, FILE *fp, CBase_SGT *pen);
// Conditions (report levels 1 and 2), the drawing's script item, the results
// heading and the calculation's lines. Returns 1; a run that stopped ends with
// a line saying so.
int WriteColumnReport(ZHU_PJ_STRUCT &record, FILE *fp);
// The section with its bars and stirrups, centred below what the pen holds.
void DrawColumnSection(const ZHU_PJ_STRUCT &record, CBase_SGT &pen);
