// Roof and floor slabs: internal forces, reinforcement and punching of one
// rectangular slab per metre of width, the load derivation of its design load,
// the text report and the two-plan drawing. No Qt here.
//
// Units: a, b in m (a along the bottom and top edges, b along the right and
// left edges); thickness t, as and wall thickness tw in mm; loads kPa (kN/m²);
// moments kN·m/m; areas mm²/m; edge shears kN; punching forces kN.
// Edge order everywhere: bottom, right, top, left.
//
// Signs of the stored moments: the load acts downward on a roof slab and upward
// on a floor slab. A roof slab keeps positive mid-span moments (tension on the
// bottom face) and negative support moments (tension on the top face); a floor
// slab has the opposite signs. The reinforcement areas are those of the face in
// tension: roof mid-span bars at the bottom ("下"), support bars at the top
// ("上"); floor slab the other way round. An area of −1 marks an
// over-reinforced section.
#pragma once

#include "memberkit.h"

#include <cstdio>
#include <functional>
#include <string>

namespace kvmembers {
// fprintf that writes nothing when there is no file (a run without a report).
void Out(FILE *fp, const char *format, ...);
// A drawing label of one number (KvFormat: a value that rounds to zero is
// shown without a sign, "0.0", not "-0.0").
std::string Label(const char *format, float v);
// Runs a calculation into "Message.Box", the run's own in this process's
// private folder (MessageBoxPath; sets JS_ERROR_CODE to 0 first). Returns 0 when the file could not
// be opened, else 1; *completed (when given) receives the calculation's own result.
int RunIntoMessageBox(const std::function<int(FILE *)> &compute, int *completed);
// False when the last RunIntoMessageBox did not run its calculation: "Message.Box" could not be
// made (told in a box naming it, or the private folder and why). A run that failed then failed
// for that file, not for its data.
bool CalculationRan();
// The text the last RunIntoMessageBox put into "Message.Box" (UTF-8); false
// when it could not open or write the file (what it holds then is not that
// run's) or the file cannot be read.
bool ReadMessageBox(std::string &text);
// The result files of a member's run: JS_ERROR_CODE to 0, then the report
// (report(record, fp)) when a file is given and the drawing (draw(record, *pen))
// when a pen is given. Returns 1.
template <class Rec, class Report, class Draw>
int WriteReportAndDrawing(Rec &record, FILE *fp, CBase_SGT *pen, Report report, Draw draw) {
    JS_ERROR_CODE = 0;
    if (fp)
        report(record, fp);
    if (pen)
        draw(record, *pen);
    return 1;
}
// Name of an edge code in the reports' support line, 13 blanks before it:
// 0 自由, 1 简支, 2 固定, 3 弹性.
const char *EdgeWord(int code);
} // namespace kvmembers

// The two process-wide slab records: roof slab (kind 0, command 33111) and
// floor slab (kind 1, command 33113).
extern BAN_JS_STRUCT G_BanJs_LB;
extern BAN_JS_STRUCT G_BanJs_DB;

// ---------------------------------------------------------------- calculation
// Moments and reinforcement of the slab into the record, result lines into fp
// (may be null). Sets JS_ERROR_CODE to 0 first and clears the record's results,
// so a run that stops never leaves the previous run's values behind. Returns 1
// when the run completed, 0 when it stopped on an error (JS_ERROR_CODE set): a
// cover as at or beyond half the thickness stops it after the moment rows.
int ComputeSlab(BAN_JS_STRUCT &record, FILE *fp);

// Runs ComputeSlab into the run's "Message.Box". Returns 0 when the
// file could not be opened, else 1; whether the calculation itself succeeded
// is told by JS_ERROR_CODE (0 = success) and by *completed when given.
int CalcSlab(BAN_JS_STRUCT &record, int *completed = nullptr);

// Punching of the slab on its surrounding walls (GB50010-2010 6.5.1 with the
// dynamic concrete strength). Writes the check; returns 1. A slab whose loaded
// area (b − 2t − tw)(a − 2t − tw) is not positive gets no check (said so).
int CheckSlabPunching(FILE *fp, const BAN_JS_STRUCT &record);

// Section depth factor βh of the punching check (GB50010-2010 6.5.1):
// 1.0 for h ≤ 800 mm, 0.9 for h ≥ 2000 mm, linear between.
float PunchingDepthFactor(float thicknessMm);

// The numbers of the punching check (lengths m, forces kN).
struct SlabPunching {
    bool applies = false; // loaded area > 0
    float area = 0;       // (b − 2t − tw)(a − 2t − tw), m²
    float Q = 0;          // q·area, kN
    float h0 = 0;         // t − as, at least 0.001 m
    float Um = 0;         // 2(b − tw − h0) + 2(a − tw − h0), m
    float betaH = 1;
    float ftd = 0;   // dynamic tensile strength 1.5·ft, MPa
    float KL = 0;    // 0.7·βh·ftd·Um·h0, kN
    bool ok = false; // Q ≤ KL
};
SlabPunching SlabPunchingValues(const BAN_JS_STRUCT &record);

// Edge shears of the slab from its tributary areas into record.m_fV, kN:
// long edges q(s²/4 + s(l − s)/2), short edges q·s²/4 (s the shorter side).
void SlabEdgeShears(BAN_JS_STRUCT &record);
// The same spread over each edge's length (a for bottom and top, b for right
// and left): the vertical force per metre on the walls under the slab, kN/m.
void SlabEdgeShearsPerMetre(const BAN_JS_STRUCT &record, float out[4]);

// Edge-shear check written as an RTF part of the report, in this process's
// private folder (BookPartPath), never in the project. Returns 1, 0 when it
// could not run or be written.
int WriteSlabShearCheck(BAN_JS_STRUCT &record);

// ---------------------------------------------------------------- loads
// Roof (GB50038-2005 4.9.2, 4.9.3):
//   q = 1.2·(g1 + tf/1000·γf + γs·hs + g2) + qe.
float RoofSlabDesignLoad(const BAN_JS_STRUCT &record);

// Part of the superstructure weight W that counts on a floor slab
// (GB50038-2005 4.9.3) by protection class 0 核6B级 … 4 核4级 and building
// form 0 砌体结构, 1 钢砼外墙结构, 2 其它结构. NaN for an index outside the lists
// (a negative W gives a negative W', so no number can mark them).
float SuperstructureWeightTaken(float W, int protectionClass, int buildingForm);

// Floor (GB50038-2005 4.9.3): q = W'/A + pw + qe − hs·γs − gb when W' ≠ 0,
// else q = pw + qe. Returns 1 and *q; 0 with the reason in *why when the class
// or form is not in its list or W' ≠ 0 with a foundation area A ≤ 0.
int FloorSlabDesignLoad(const BAN_JS_STRUCT &record, float *q, std::string *why);

// Self weight of a concrete slab of thickness t (mm): t·25/1000 kN/m².
inline float SlabSelfWeight(int thicknessMm) {
    return thicknessMm * 25.0f / 1000.0f;
}

// ---------------------------------------------------------------- report and drawing
// Sets JS_ERROR_CODE to 0; with a file the report, with a pen the drawing. Returns 1.
int WriteSlabResults(BAN_JS_STRUCT &record, FILE *fp, CBase_SGT *pen);
int WriteSlabReport(BAN_JS_STRUCT &record, FILE *fp);
int WriteSlabLoads(FILE *fp, const BAN_JS_STRUCT &record);

// Drawing in mm, origin at the middle of the bottom edge; lx = 1000a, ly = 1000b.
// Upper plan: outline, supports, dimensions, load and moments; lower plan
// (ly + dimension distance lower): outline, supports and reinforcement areas.
void DrawSlab(const BAN_JS_STRUCT &record, CBase_SGT &pen);
void DrawSlabOutline(const BAN_JS_STRUCT &record, CBase_SGT &pen, float x, float y, int extras);
void DrawEdgeSupport(CBase_SGT &pen, int edgeCode, float x1, float y1, float x2, float y2);
void DrawSlabMoments(const BAN_JS_STRUCT &record, CBase_SGT &pen, float x, float y);
void DrawSlabRebar(const BAN_JS_STRUCT &record, CBase_SGT &pen, float x, float y);
// Support steps of an edge of the given length (mm): length/250, at least 2.
int EdgeSupportSteps(float lengthMm);
