// Design rules shared by the memberkit design objects (internal).
#pragma once

#include "corekit.h"
#include "memberkit/design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace pjr {

// Areas, forces and moments below this are zero (N, N·mm, mm²): far below any
// member force, far above float round-off of the products used.
constexpr float kTiny = 1e-6f;
// Upper limit of all longitudinal bars, GB50010-2010 9.3.1: 5 %.
constexpr float kMaxTotalRatio = 0.05f;

// A message text with up to four numbers.
inline std::string Fmt(const char *f, double a = 0, double b = 0, double c = 0, double d = 0) {
    return KvFormat(f, a, b, c, d);
}

// A result that is no number (a degenerate section) counts as 0.
inline float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// ξ = 1 − √(1 − 2αs) of a rectangle, or −1 when the section cannot take the
// moment (αs ≥ 0.5).
inline float XiFromAlphaS(float as) {
    if (as <= 0.0f)
        return 0.0f;
    if (as >= 0.5f)
        return -1.0f;
    return 1.0f - std::sqrt(1.0f - 2.0f * as);
}

// Root of g, which rises through zero on [lo, hi], by bisection (60 halvings reach
// float resolution); lo when g(lo) ≥ 0, hi when g(hi) ≤ 0.
template <class G> float RisingRoot(G g, float lo, float hi) {
    if (g(lo) >= 0)
        return lo;
    if (g(hi) <= 0)
        return hi;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        (g(mid) < 0 ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

// Stress of the bars nearer the tension face at relative depth ξ, GB50010-2010 6.2.8:
// σs = fy(ξ − β1)/(ξb − β1) between −fy' and fy.
inline float SigmaS(const PjStrength &s, float xi) {
    return std::clamp(s.fy * (xi - s.beta1) / (s.xib - s.beta1), -s.fy1, s.fy);
}

// True for the old codes (GBJ10-89, SL/T191-96).
inline bool OldCode(int code) {
    return code == 89 || code == 96;
}

// Limit of the relative compression depth of a bending member: ξb, and 0.85ξb
// under SL/T191-96 (its x ≤ 0.85ξb·h0).
inline float XibFlexure(const PjStrength &s) {
    return s.code == 96 ? 0.85f * s.xib : s.xib;
}

// Fills the design strengths; false (and a text) for an unknown grade.
// dynamic: GB50038-2005 4.2.3 factors; steam: ×0.9 on the concrete factor.
bool LoadStrength(PjStrength &s, int con, int rein, int stirrup, bool dynamic, bool steam,
                  std::string &err);
float GammaSteel(int code, int grade);    // GB50038-2005 table 4.2.3
float GammaConcrete(int con, bool steam); // GB50038-2005 table 4.2.3 and its note

// Minimum ratios (fractions, not %).
// Tension face of bending and tension members; kv adds GB50038-2005 table 4.11.7;
// plate: slab-type member (GB50010-2010 8.5.1 note 2).
float MinTension(const PjStrength &s, int rein, bool kv, bool plate);
// Tension face of an eccentrically compressed member.
float MinTensionCompMember(const PjStrength &s, int rein, bool kv);
// One side of a compression member (compression face).
float MinOneSide(const PjStrength &s);
// All longitudinal bars of a compression member.
float MinTotal(const PjStrength &s, int rein, bool kv, bool wall);
// Advisory upper limit of the tension ratio of a blast-loaded bending member
// (GB50038-2005 table 4.11.8, "宜"). Static members have none outside the seismic
// clause GB50010-2010 11.3.7.
float MaxTension(const PjStrength &s, int rein);

float BetaC(float fcu); // GB50010-2010 6.3.1
// 0.25βc·fc·b·h0 (hw/b ≤ 4) … 0.2 (≥ 6); hw the web height (below 0: h0).
float ShearLimit(const PjStrength &s, float fc, float b, float h0, float hw = -1.0f);
float StabilityPhi(float l0_over_b); // GB50010 table 6.2.15 (7.3.1 in 2002)
// φ of table 6.2.15 by l0/i: its l0/i column is the l0/b column times √12.
float StabilityPhiRadius(float l0, float i);

// Accidental eccentricity ea (mm) of a section of depth h under the code in force:
// GB50010-2010 6.2.5 (GB50010-2002 7.3.3) max(20, h/30); GBJ10-89 0.12(0.3h0 − e0);
// SL/T191-96 none.
float AccidentalEcc(const PjStrength &s, float e0, float h, float h0);
// Moment magnifier η of the older codes (GB50010-2002 7.3.10, GBJ10-89, SL/T191-96)
// for N (N > 0 compression) at ei over the depth h (a circle: its diameter, h0 = r + rs);
// 1 under GB50010-2010, which takes Cm·ηns before the design.
float OldCodeEta(const PjStrength &s, float Nc, float l0, float h, float h0, float ei, float fc,
                 float A);

// Concrete of a section with flanges: the web b over the depth h, a flange bc × hc at
// the compression face (beside As') and bt × ht at the far face (beside As); only the
// overhang beyond the web counts. x is the depth of the rectangular stress block from
// the compression face, y a level measured from that face (mm).
struct EccShape {
    float b = 0, h = 0, wc = 0, hc = 0, wt = 0, ht = 0; // overhangs bc − b, bt − b
    EccShape(float b_, float h_, float bc, float hc_, float bt, float ht_);
    float Area() const { return b * h + wc * hc + wt * ht; }
    float Block(float x) const;                // area of the block
    float BlockMoment(float x, float y) const; // Σ area·(y − centroid) of the block
    float DepthForBlock(float area) const;     // x with Block(x) = area (≤ h)
    // x in [0, y] with BlockMoment(x, y) = m; −1 when even x = y falls short.
    float DepthForMoment(float m, float y) const;
};

// Eccentric design of a rectangle b×h, or an I-section with the flanges below, under
// N (tension > 0) and M ≥ 0. GB50010-2010 6.2.17 with the flange terms of 6.2.18.
struct EccInput {
    float N = 0, M = 0, b = 0, h = 0, as = 0, as1 = 0, l0 = 0;
    // Flange at the face of As' (compression face) and at the face of As; 0: none.
    float bc = 0, hc = 0, bt = 0, ht = 0;
    float fc = 0; // compression-zone strength (with the 0.8 reduction where it applies)
    bool symmetric = true;
    bool useEa = true;
    float minT = 0.002f, minC = 0.002f; // tension face (compression member), compression face
    float minTT = 0.002f;               // tension face of a tension member
};
struct EccResult {
    float As = 0, As1 = 0; // tension face, other face
    int large = 1;         // large eccentricity (or large eccentric tension)
    int over = 0;          // the section cannot carry the forces with bars ≤ 5 %
    float xi = 0;
    float eta = 1, ei = 0;
};
EccResult EccDesign(const PjStrength &s, const EccInput &in);
// Compressive capacity (N) of a rectangle b×h with bars As (near face, cover as)
// and As1 (far face, cover as1) when N acts at e from the near bars (e = η·ei + h/2 − as):
// GB50010-2010 6.2.17 with σs of 6.2.8 and 6.2.14 for x < 2as'. fc: compression zone.
float EccCapacity(const PjStrength &s, float fc, float b, float h, float as, float as1, float As,
                  float As1, float e);

// Circular section with its bars evenly round the perimeter, GB50010-2010 E.0.4
// (GB50010-2002 E.0.4): all bars Ast for N (compression > 0 here, N) and M (N·mm,
// the resultant, ≥ 0). D diameter, rs radius of the bar circle (mm).
struct CircleInput {
    float Nc = 0, M = 0, D = 0, rs = 0, l0 = 0;
    float fc = 0; // compression-zone strength
    bool useEa = true;
};
struct CircleResult {
    float Ast = 0;
    float alpha = 0; // compressed share of the concrete area (angle / 2π)
    int over = 0;    // more than 5 % of bars would be needed
    float eta = 1, ei = 0;
};
CircleResult CircleDesign(const PjStrength &s, const CircleInput &in);
// Capacity of that section with Ast at the axial force Nc: the moment it carries (N·mm),
// or −1 when Nc exceeds its axial strength; alpha (when given) the compressed share.
double CircleMoment(const PjStrength &s, double fc, double D, double rs, double Ast, double Nc,
                    double *alpha = nullptr);

} // namespace pjr
