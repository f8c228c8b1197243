// Walls of a civil-defence basement (outer, exposed, unit partition and inner
// walls): moments of the wall panel per metre, the second-order increase of the
// vertical moments, vertical bars as eccentric compression, horizontal bars as
// bending, the text report and the two-elevation drawing. No Qt here.
//
// Geometry: a (m) the wall width along the bottom and top edges, b (m) the
// height; edges in the order bottom, right, top, left. The face load acts on
// the outer ("loaded") face. Stored moments (kN·m/m): mid-span positive
// (tension on the other face), edge moments negative (tension on the loaded
// face). Areas mm²/m; −1 marks an over-reinforced section.
#pragma once

#include "memberkit.h"
#include "members/member_records.h"

#include <cstdio>

// Accidental eccentricity of a wall strip of thickness t (mm): max(20, t/30) mm.
float WallAccidentalEccentricity(int thicknessMm);

// Moments and bars of the wall into the record, result lines into fp (may be
// null). Sets JS_ERROR_CODE to 0 and clears the record's results first. Returns
// 1 when the run completed, 0 when it stopped (JS_ERROR_CODE set): a tension,
// bad input to the plate or the design (a bad grade, t ≤ 2as); the record then
// holds no results.
int ComputeWall(QIANG_JS_STRUCT &record, FILE *fp);

// ComputeWall into the run's "Message.Box". Returns 0 when the file
// could not be opened, else 1; *completed (when given) tells whether the
// calculation completed.
int CalcWall(QIANG_JS_STRUCT &record, int *completed = nullptr);

// "\t轴压比:         N/(A*fc)=    %.4f\n" and the object's note when over its limit.
void WriteAxialRatio(FILE *fp, const PJ_COLUMN &column);

// Sets JS_ERROR_CODE to 0; the report with a file, the drawing with a pen. Returns 1.
int WriteWallResults(QIANG_JS_STRUCT &record, FILE *fp, CBase_SGT *pen);
// Conditions, the drawing's script item, then the calculation's lines. Returns
// 1; a run that stopped ends with a line saying so.
int WriteWallReport(QIANG_JS_STRUCT &record, FILE *fp);

// Drawing in mm, origin at the middle of the bottom edge. Upper elevation with
// dimensions, loads and moments; lower one (1.6·H below) with the bar areas. A
// one-way wall is drawn square (H × H). A record without results shows that the
// run failed instead of moments and areas.
void DrawWall(const QIANG_JS_STRUCT &record, CBase_SGT &pen);
void DrawWallElevation(const QIANG_JS_STRUCT &record, CBase_SGT &pen, float x0, float y0,
                       int withLoads);
void DrawWallMoments(const QIANG_JS_STRUCT &record, CBase_SGT &pen, float x0, float y0);
void DrawWallRebar(const QIANG_JS_STRUCT &record, CBase_SGT &pen, float x0, float y0);
