// Door-frame walls (门框墙) and window-well walls (窗井墙): a cantilever strip
// 1 m wide fixed at the wall, loaded by a uniform load qe over the length L2
// from the root and a line load qi at the distance L1. The root moment and
// shear are designed for bending (tension bars on the loaded face) and shear
// under blast with the dynamic strengths; a short cantilever (c/h0 ≤ 1) can be
// checked for cracking as a corbel. Text report and sketch. No Qt here.
//
// Units: L, L1, L2, h, a, as in mm in the record; qe kN/m², qi kN/m, La m;
// M kN·m/m (tension on the loaded face), V kN/m, areas mm²/m.
#pragma once

#include "memberkit.h"
#include "members/member_records.h"

#include <cstdio>
#include <functional>
#include <string>

// The cantilever question, asked when the door opening side La is below twice
// the cantilever length L (GB50038-2005 4.10.12); true: design as a cantilever.
using CantileverQuestion = std::function<bool(const std::string &text)>;
extern const char *const kCantileverQuestion;

// 0 while the message pass may ask the question, 1 during the report pass.
extern int G_CantileverAsked;
// The last answer (1 yes, 0 no); the report pass follows it.
extern int G_CantileverAccepted;

// Root forces of the cantilever strip.
struct DoorFrameWallForces {
    float M = 0; // 0.5·qe·L2² + qi·L1, kN·m/m
    float V = 0; // qe·L2 + qi, kN/m
};
DoorFrameWallForces DoorFrameWallLoads(const MKQ_JS_STRUCT &record);

// Results of one design (for the callers that want numbers, not text).
struct DoorFrameWallResult {
    int asked = 0;    // La < 2L
    int designed = 0; // 1 when the strip was designed
    DoorFrameWallForces f;
    float h = 0, h0 = 0; // section depth (with the haunch for type 2) and h − as, mm
    float As = 0;        // tension bars, mm²/m; −1 over-reinforced
    int over = 0;        // ξ > ξb
    float Av = 0;        // stirrups of one spacing in 1 m, mm² (Av/s · s); 0 when V = 0
    int shear = 0;       // 1 when the shear was designed
    int crack = 0;       // 0 not checked, 1 satisfied, −1 not satisfied, 2 c/h0 > 1
    float Fcr = 0;       // 0.8·ftk·b·h0/(0.5 + a/h0), kN/m
};

// The design into fp (may be null). With La < 2L the message pass
// (G_CantileverAsked 0) asks `ask` (no question: design anyway) and keeps the
// answer; the report pass follows the kept answer. Returns 1 when the run
// completed or was declined, 0 when it stopped on an error (JS_ERROR_CODE set
// and left set). V = 0 designs the bending alone and says so.
int ComputeDoorFrameWall(const MKQ_JS_STRUCT &record, FILE *fp, const CantileverQuestion &ask = {},
                         DoorFrameWallResult *result = nullptr);

// The message pass into "Message.Box": G_CantileverAsked 0, JS_ERROR_CODE 0.
// Returns 0 when the file could not be opened, else 1; *completed receives
// ComputeDoorFrameWall's answer.
int CalcDoorFrameWall(const MKQ_JS_STRUCT &record, const CantileverQuestion &ask = {},
                      int *completed = nullptr);

// The report pass: G_CantileverAsked 1, JS_ERROR_CODE 0; the report with a
// file, the sketch with a pen. Returns 1.
int WriteDoorFrameWallResults(const MKQ_JS_STRUCT &record, FILE *fp, CBase_SGT *pen);
// Conditions, the sketch's script item, "[ 计算结果 ]" and the design; a run
// that stopped ends with a line saying so. Returns 1 when the design completed.
int WriteDoorFrameWallReport(const MKQ_JS_STRUCT &record, FILE *fp);
// Sketch at 1:100 (mm, scaled by the pen's size unit / 40): wall, cantilever
// (with the haunch for type 2), loads and dimensions.
void DrawDoorFrameWall(const MKQ_JS_STRUCT &record, CBase_SGT &pen);
