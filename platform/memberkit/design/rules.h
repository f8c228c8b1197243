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
float ShearLimit(const PjStrength &s, float fc, float b,
                 float h0);          // 0.25βc·fc·b·h0 (hw/b ≤ 4) … 0.2 (≥ 6)
float StabilityPhi(float l0_over_b); // GB50010 table 6.2.15 (7.3.1 in 2002)

// Eccentric design of a rectangle b×h under N (tension > 0) and M ≥ 0.
struct EccInput {
    float N = 0, M = 0, b = 0, h = 0, as = 0, as1 = 0, l0 = 0;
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

} // namespace pjr
