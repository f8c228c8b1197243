// Column section design: longitudinal bars by eccentric compression or tension
// in both directions (symmetric or unsymmetric bars), the axial-load ratio,
// stirrups for the shear of each direction and for biaxial shear, and under
// GB50010-2010 the second-order moments. Dynamic strengths of blast loading.
// No Qt here.
//
// Axes: Mx bends over the depth h (width b) and goes with Vy; My bends over the
// depth b (width h) and goes with Vx. Record forces: kN, kN·m, N > 0 compression.
// Signs: Mx ≥ 0 compresses the sketch's bottom face (an I-section's bf × hf), Mx < 0
// its top face (bf' × hf'); My ≥ 0 the right face, My < 0 the left. Results are
// named by role whatever the sign: Asx at the tension face, Asx' at the compressed
// face (Asy, Asy' likewise); the p-δ moment keeps the sign of Mx.
//
// Section types of the record:
// - rectangle b × h, bars on all four faces, both directions;
// - I-section: web b over the depth h, designed for Mx, Vx and N alone (My and Vy
//   are not used). The flange bf × hf lies at the sketch's bottom, bf' × hf' at its
//   top; the one Mx compresses is named in the results ("受压翼缘"). A flange of
//   thickness 0 is none, whatever its width. Vx is taken by the web b·h0;
// - circle of diameter D, bars evenly round the perimeter (all bars Ast, stored
//   in Asx), designed for the resultant moment √(Mx² + My²) and the resultant
//   shear (stirrups Av, stored in Avx); compression only; the reinforcement mode
//   has no meaning for it (the report names the arrangement round the perimeter).
#pragma once

#include "memberkit.h"
#include "members/member_records.h"

#include <cstdio>
#include <string>

// True when a record moment (kN·m) is negative as the design takes it (a moment
// below 1 N·mm is none): it compresses the top (Mx) or left (My) face.
bool ColumnMomentNegative(float kNm);

// Accidental eccentricity of a column bending over a depth of d mm: max(20, d/30).
float ColumnAccidentalEccentricity(int depthMm);

// The record's section as memberkit takes it.
ColumnGeometry ColumnGeometryOf(const ZHU_PJ_STRUCT &record);

// Second-order moments (GB50010-2010 6.2.3/6.2.4) of each direction designed, with
// its own depth, effective depth, radius of gyration and accidental eccentricity
// (a circle: h = D, h0 = r + rs, i = D/4; an I-section: Mx alone). Mx and My (N·mm)
// in, amplified out; the record's N (kN, compression > 0), l0, end moments and
// sizes. A column without compression keeps its moments. Writes the p-δ lines into
// fp (may be null).
void ColumnSecondOrderMoments(const ZHU_PJ_STRUCT &record, float &Mx, float &My, FILE *fp);

// 1 when the record's section can be designed beyond its sizes, spacing and
// cover (memberkit's SectionDesignable, checked first by the design); 0 with the
// reason in *why and the tell_error code in *code: 201 for a section type out of
// range, 210 for an I-section with a flange thicker than 0 and narrower than the
// web or flanges that leave no web (hf + hf' ≥ h), and for a circle in tension
// (N < 0).
int ColumnSectionDesignable(const ZHU_PJ_STRUCT &record, std::string *why, int *code = nullptr);

// Bars and stirrups into the record, result lines into fp (may be null). Sets
// JS_ERROR_CODE to 0 and clears the record's results first. A design that
// fails (section too small for the bars or the shear) gets −1 for those areas
// with the note; the run still completes. Returns 1 when it completed, 0 when
// it stopped (a section refused by ColumnSectionDesignable, a cover at or beyond
// half a depth, a bad grade: JS_ERROR_CODE stays set, no results).
int ComputeColumnSection(ZHU_PJ_STRUCT &record, FILE *fp);

// ComputeColumnSection into the run's "Message.Box". Returns 1 when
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
