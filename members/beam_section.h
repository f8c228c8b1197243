// Design of one reinforced-concrete beam section of a civil-defence work for
// given design forces: bending (single or double bars), shear, and shear with
// torsion, with the dynamic strengths of blast loading. No Qt here.
//
// T- and I-sections bend with their flanges: the compression flange (bf', hf')
// on top, the tension flange (bf, hf, I-section only) at the bottom; shear and
// torsion take the web b × h alone.
#pragma once

#include "members/member_records.h"

#include <cstdio>
#include <functional>
#include <string>

// Bars and stirrups into the record, result lines into fp (may be null). Sets
// JS_ERROR_CODE to 0 and clears the record's results first. A section that
// fails (over-reinforced, too small for the shear) gets −1 for that area with
// the note; the run still completes. Returns 1 when it completed, 0 when it
// stopped (a bad grade or section type, b or h not above 0, a stirrup spacing
// not above 0, a cover as ≥ h/2; JS_ERROR_CODE set, no results).
int ComputeBeamSection(BEAM_JS_STRUCT &record, FILE *fp);

// ComputeBeamSection into the run's "Message.Box". Returns 0 when
// the file could not be opened, else 1; *completed (when given) tells whether
// the calculation completed.
int CalcBeamSection(BEAM_JS_STRUCT &record, int *completed = nullptr);

// Sets JS_ERROR_CODE to 0; the report when a file is given, the drawing when a
// pen is given. Returns 1.
int WriteBeamResults(BEAM_JS_STRUCT &record, FILE *fp, CBase_SGT *pen = nullptr);
// Conditions (report levels 1 and 2), the drawing's script item, the results
// heading and the calculation's lines. Returns 1; a run that stopped ends with
// a line saying so.
int WriteBeamReport(BEAM_JS_STRUCT &record, FILE *fp);
// Report pieces of both section designs. The item's heading up to "[ 计算条件 ]"
// and the line of the section type `word`; a null word (a type out of range)
// is told instead (tell_error 201) and false returned.
bool WriteSectionReportHead(FILE *fp, const std::string &name, const char *word);
// The grades, cover and stirrup spacing.
void WriteSectionMaterials(FILE *fp, int con, int as, int rein, int stirrup, int spacing);
// The drawing's script item, the results heading and the lines of `compute`;
// a run that stopped (compute returned 0) ends with a line saying so.
void WriteSectionReportResults(FILE *fp, const CJsBaseData &record,
                               const std::function<int(FILE *)> &compute);
// The section with its bars and stirrups at the origin.
void DrawBeamSection(const BEAM_JS_STRUCT &record, CBase_SGT &pen);
