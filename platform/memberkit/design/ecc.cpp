// Eccentric compression and tension of a rectangular section: GB50010-2010
// 6.2.17 / 6.2.23 (GB50010-2002 7.3.4 / 7.4.2), with the eccentricity rules of
// GBJ10-89 and SL/T191-96 where those codes are in force.
#include "rules.h"

#include <algorithm>
#include <cmath>

namespace pjr {

namespace {

float Pos(float v) {
    return v > 0.0f ? v : 0.0f;
}

} // namespace

EccResult EccDesign(const PjStrength &s, const EccInput &in) {
    EccResult r;
    const float g = s.gammaD;
    const float b = in.b, h = in.h, as = in.as, as1 = in.as1;
    const float h0 = h - as;
    const float z = h0 - as1; // lever arm between the two bar layers
    const float a1fc = s.alpha1 * in.fc;
    const float xib = s.xib;
    const float A = b * h;
    float N = in.N * g;
    const float M = std::fabs(in.M) * g;
    if (b <= 0 || h0 <= 0 || z <= 0 || a1fc <= 0 || s.fy <= 0) {
        r.over = 1;
        return r;
    }
    if (N > kTiny) {
        // ---- tension
        const float e0 = M / N;
        r.ei = e0;
        const float ep = e0 + h / 2 - as1; // N to the far bars As'
        if (e0 <= h / 2 - as) {
            // small eccentric tension: both layers in tension, GB50010-2010 6.2.23-1/-2
            // (bars at fyT: GB50010-2002 table 4.2.3-1 note 1)
            const float e = h / 2 - as - e0;
            r.large = 0;
            r.As = N * ep / (s.fyT * z);
            r.As1 = in.symmetric ? r.As : N * e / (s.fyT * z);
            r.As = std::max(r.As, in.minTT * A);
            r.As1 = std::max(r.As1, in.minTT * A);
        } else {
            // large eccentric tension, GB50010-2010 6.2.23-3/-4
            const float e = e0 - h / 2 + as;
            r.large = 1;
            if (in.symmetric) {
                r.As = N * ep / (s.fy * z);
                r.As1 = r.As;
                r.As = std::max(r.As, std::max(in.minTT, in.minC) * A);
                r.As1 = r.As;
            } else {
                float As1 = (N * e - a1fc * b * h0 * h0 * xib * (1 - 0.5f * xib)) / (s.fy1 * z);
                float As;
                if (As1 < in.minC * A) {
                    As1 = in.minC * A;
                    const float xi = XiFromAlphaS((N * e - s.fy1 * As1 * z) / (a1fc * b * h0 * h0));
                    if (xi < 0)
                        r.over = 1;
                    const float x = std::max(xi, 0.0f) * h0;
                    if (x < 2 * as1)
                        As = N * ep / (s.fy * z);
                    else
                        As = (N + a1fc * b * x + s.fy1 * As1) / s.fy;
                    r.xi = std::max(xi, 0.0f);
                } else {
                    As = (N + a1fc * b * xib * h0 + s.fy1 * As1) / s.fy;
                    r.xi = xib;
                }
                r.As = std::max(As, in.minTT * A);
                r.As1 = As1;
            }
        }
    } else {
        // ---- compression (or bending alone)
        const float Nc = -N > kTiny ? -N : 0.0f;
        const float e0 = Nc > kTiny ? M / Nc : 0.0f;
        float ea = 0.0f;
        if (in.useEa) {
            if (s.code == 89)
                ea = e0 < 0.3f * h0 ? 0.12f * (0.3f * h0 - e0) : 0.0f; // GBJ10-89
            else if (s.code != 96)
                ea = std::max(20.0f, h / 30.0f); // GB50010-2010 6.2.5
        }
        const float ei = e0 + ea;
        float eta = 1.0f;
        // Moment magnification η of the older codes (GB50010-2002 7.3.10,
        // GBJ10-89); GB50010-2010 takes it by Cm·ηns before the design.
        if (s.code != 2010 && Nc > kTiny && in.l0 > 0 && ei > 0) {
            const float lh = in.l0 / h;
            const float lim = (s.code == 2002 || s.code == 2008) ? 5.0f : 8.0f;
            if (lh > lim) {
                // ζ1 = 0.5fc·A/N (GB50010-2002, SL/T191-96); GBJ10-89: 0.2 + 2.7ei/h0
                const float z1 =
                    std::min(1.0f, s.code == 89 ? 0.2f + 2.7f * ei / h0 : 0.5f * in.fc * A / Nc);
                const float z2 = lh < 15.0f ? 1.0f : std::min(1.0f, 1.15f - 0.01f * lh);
                eta = 1.0f + lh * lh * z1 * z2 * h0 / (1400.0f * ei);
            }
        }
        r.eta = eta;
        r.ei = ei;
        const float e = eta * ei + h / 2 - as;   // N to the near bars As
        const float ep = eta * ei - h / 2 + as1; // N to the far bars As' (negative inside)
        if (Nc <= kTiny) {
            // pure bending of a member designed as eccentric (x < 2as' form)
            r.large = 1;
            if (in.symmetric) {
                r.As = M / (s.fy * z);
            } else {
                const float xi = XiFromAlphaS(M / (a1fc * b * h0 * h0));
                const float xibM = XibFlexure(s);
                if (xi >= 0 && xi <= xibM) {
                    r.As = a1fc * b * xi * h0 / s.fy;
                    r.xi = xi;
                } else {
                    const float As1 =
                        (M - a1fc * b * h0 * h0 * xibM * (1 - 0.5f * xibM)) / (s.fy1 * z);
                    r.As1 = Pos(As1);
                    r.As = (a1fc * b * xibM * h0 + s.fy1 * r.As1) / s.fy;
                    r.xi = xibM;
                }
            }
            r.As = std::max(r.As, in.minT * A);
            r.As1 = in.symmetric ? r.As : std::max(r.As1, in.minC * A);
        } else if (in.symmetric) {
            // x from the full equilibrium of GB50010-2010 6.2.17, As = As':
            // N = α1fc·b·x − (fy − fy')·As with As from the moment about As gives
            // (d/2)·x² − (1 + d·h0)·x + N(1 + d·e)/(α1fc·b) = 0, d = (fy − fy')/(fy'·z);
            // the smaller root (x = N/(α1fc·b) when fy = fy').
            const float d = (s.fy - s.fy1) / (s.fy1 * z);
            const float c = Nc * (1 + d * e) / (a1fc * b);
            const float B = 1 + d * h0;
            const float disc = B * B - 2 * d * c;
            const float x = disc >= 0 ? 2 * c / (B + std::sqrt(disc)) : h;
            float As;
            if (x <= xib * h0) {
                r.large = 1;
                r.xi = x / h0;
                if (x < 2 * as1)
                    As = Nc * ep / (s.fy * z); // GB50010-2010 6.2.14
                else
                    As = (Nc * e - a1fc * b * x * (h0 - x / 2)) / (s.fy1 * z);
            } else {
                // GB50010-2010 6.2.17 symmetric small eccentricity (approximate ξ)
                r.large = 0;
                float xi = (Nc - xib * a1fc * b * h0) /
                               ((Nc * e - 0.43f * a1fc * b * h0 * h0) / ((s.beta1 - xib) * z) +
                                a1fc * b * h0) +
                           xib;
                xi = std::min(xi, h / h0);
                r.xi = xi;
                const float xx = xi * h0;
                As = (Nc * e - a1fc * b * xx * (h0 - xx / 2)) / (s.fy1 * z);
            }
            const float m = std::max(in.minT, in.minC) * A;
            r.As = std::max(As, m);
            r.As1 = r.As;
        } else {
            bool solve = !(eta * ei > 0.3f * h0);
            if (!solve) {
                // unsymmetric, large eccentricity: take x = ξb·h0 first (GB50010-2010 6.2.17)
                r.large = 1;
                float As1 = (Nc * e - a1fc * b * h0 * h0 * xib * (1 - 0.5f * xib)) / (s.fy1 * z);
                float As;
                if (As1 < in.minC * A) {
                    As1 = in.minC * A;
                    const float xi =
                        XiFromAlphaS((Nc * e - s.fy1 * As1 * z) / (a1fc * b * h0 * h0));
                    const float x = std::max(xi, 0.0f) * h0;
                    r.xi = std::max(xi, 0.0f);
                    if (x < 2 * as1)
                        As = Nc * ep / (s.fy * z);
                    else
                        As = (a1fc * b * x + s.fy1 * As1 - Nc) / s.fy;
                } else {
                    r.xi = xib;
                    As = (a1fc * b * xib * h0 + s.fy1 * As1 - Nc) / s.fy;
                }
                // As < 0: the compression zone must be deeper than assumed
                solve = As < 0;
                r.As = std::max(As, in.minT * A);
                r.As1 = As1;
            }
            if (solve) {
                // near bars at their minimum; ξ from the moment about As' with
                // σs = fy(ξ − β1)/(ξb − β1) between −fy' and fy (GB50010-2010 6.2.8)
                float As = in.minT * A;
                if (Nc > in.fc * A) {
                    // the far face must not crush first (GB50010-2010 6.2.17, reverse failure)
                    const float e1 = h / 2 - as1 - (e0 - ea);
                    const float h01 = h - as1;
                    As = std::max(As,
                                  (Nc * e1 - a1fc * b * h * (h01 - h / 2)) / (s.fy1 * (h01 - as)));
                }
                // g rises with ξ: the concrete's moment grows and σs falls
                auto gfun = [&](float xi) {
                    const float x = std::min(xi * h0, h);
                    return a1fc * b * x * (x / 2 - as1) - SigmaS(s, xi) * As * z + Nc * ep;
                };
                const float xi = RisingRoot(gfun, 0.0f, std::max(2 * s.beta1 - xib, h / h0) + 0.5f);
                r.large = xi <= xib ? 1 : 0;
                r.xi = xi;
                const float x = std::min(xi * h0, h);
                const float As1 = (Nc * e - a1fc * b * x * (h0 - x / 2)) / (s.fy1 * z);
                r.As = As;
                r.As1 = std::max(As1, in.minC * A);
            }
        }
    }
    r.As = Pos(r.As);
    r.As1 = Pos(r.As1);
    if (!std::isfinite(r.As) || !std::isfinite(r.As1)) {
        r.As = r.As1 = 0;
        r.over = 1;
    }
    if ((r.As + r.As1) > kMaxTotalRatio * A)
        r.over = 1;
    return r;
}

float EccCapacity(const PjStrength &s, float fc, float b, float h, float as, float as1, float As,
                  float As1, float e) {
    const float h0 = h - as, z = h0 - as1;
    const float a1fc = s.alpha1 * fc;
    if (!(b > 0) || !(h0 > 0) || !(z > 0) || !(a1fc > 0))
        return 0.0f;
    auto force = [&](float x) { return a1fc * b * x + s.fy1 * As1 - SigmaS(s, x / h0) * As; };
    // N·e less the moment about As of the section forces: negative below the root
    auto g = [&](float x) { return force(x) * e - a1fc * b * x * (h0 - x / 2) - s.fy1 * As1 * z; };
    const float x = RisingRoot(g, 0.0f, h);
    // compression zone shallower than 2as': moment about As', GB50010-2010 6.2.14
    if (x < 2 * as1 && e - z > 0)
        return s.fy * As * z / (e - z);
    return std::max(0.0f, force(x));
}

} // namespace pjr
