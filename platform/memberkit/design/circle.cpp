// Circular section with its bars evenly round the perimeter under axial
// compression and bending: GB50010-2010 E.0.4 (GB50010-2002 E.0.4).
#include "rules.h"

#include <algorithm>
#include <cmath>

namespace pjr {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Share of the bars in tension, αt = 1.25 − 2α (E.0.4-3), within 0 … 1.
double AlphaT(double a) {
    return std::clamp(1.25 - 2.0 * a, 0.0, 1.0);
}

// Axial force carried at the compressed share α (E.0.4-1): the concrete block,
// the bars in compression at fy' and those in tension at fy.
double AxialAt(const PjStrength &s, double a1fc, double A, double Ast, double a) {
    const double t = 2.0 * kPi * a;
    const double block = a > 0 ? a * a1fc * A * (1.0 - std::sin(t) / t) : 0.0;
    return block + a * s.fy1 * Ast - AlphaT(a) * s.fy * Ast;
}

} // namespace

double CircleMoment(const PjStrength &s, double fc, double D, double rs, double Ast, double Nc,
                    double *alpha) {
    const double A = kPi * D * D / 4, r = D / 2;
    const double a1fc = s.alpha1 * fc;
    if (Nc > a1fc * A + s.fy1 * Ast)
        return -1.0;
    // the axial force rises with α: bisection on 0 … 1 (60 halvings reach double resolution)
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (AxialAt(s, a1fc, A, Ast, mid) < Nc ? lo : hi) = mid;
    }
    const double a = 0.5 * (lo + hi), at = AlphaT(a);
    if (alpha)
        *alpha = a;
    // E.0.4-2
    const double sa = std::sin(kPi * a);
    return 2.0 / 3.0 * a1fc * A * r * sa * sa * sa / kPi +
           rs * Ast * (s.fy1 * sa + s.fy * std::sin(kPi * at)) / kPi;
}

CircleResult CircleDesign(const PjStrength &s, const CircleInput &in) {
    CircleResult r;
    const float g = s.gammaD;
    const float D = in.D, rs = in.rs;
    const float A = static_cast<float>(kPi) * D * D / 4;
    const float Nc = std::max(in.Nc * g, 0.0f);
    const float M = std::fabs(in.M) * g;
    const float h0 = D / 2 + rs; // GB50010-2010 6.2.4: h = D, h0 = r + rs
    if (!(D > 0) || !(rs > 0) || !(s.alpha1 * in.fc > 0) || !(s.fy > 0)) {
        r.over = 1;
        return r;
    }
    const float e0 = Nc > kTiny ? M / Nc : 0.0f;
    const float ea = in.useEa ? AccidentalEcc(s, e0, D, h0) : 0.0f;
    r.ei = e0 + ea;
    r.eta = OldCodeEta(s, Nc, in.l0, D, h0, r.ei, in.fc, A);
    // N·η·ei, or the moment alone without axial force
    const double Md = Nc > kTiny ? static_cast<double>(r.eta) * Nc * r.ei : M;
    auto spare = [&](float ast) { return CircleMoment(s, in.fc, D, rs, ast, Nc) - Md; };
    const float most = kMaxTotalRatio * A;
    // the capacity at the given N rises with the bars
    if (spare(most) < 0) {
        r.over = 1;
        r.Ast = most;
    } else {
        r.Ast = RisingRoot([&](float t) { return static_cast<float>(spare(t)); }, 0.0f, most);
    }
    double a = 0;
    CircleMoment(s, in.fc, D, rs, r.Ast, Nc, &a);
    r.alpha = static_cast<float>(a);
    return r;
}

} // namespace pjr
