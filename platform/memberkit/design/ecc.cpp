// Eccentric compression and tension of a rectangular or I-shaped section:
// GB50010-2010 6.2.17, 6.2.18 / 6.2.23 (GB50010-2002 7.3.4, 7.3.5 / 7.4.2), with
// the eccentricity rules of GBJ10-89 and SL/T191-96 where those codes are in force.
#include "rules.h"

#include <algorithm>
#include <cmath>

namespace pjr {

namespace {

float Pos(float v) {
    return v > 0.0f ? v : 0.0f;
}

} // namespace

EccShape::EccShape(float b_, float h_, float bc, float hc_, float bt, float ht_)
    : b(b_), h(h_), wc(bc > b_ && hc_ > 0 ? bc - b_ : 0.0f), hc(wc > 0 ? hc_ : 0.0f),
      wt(bt > b_ && ht_ > 0 ? bt - b_ : 0.0f), ht(wt > 0 ? ht_ : 0.0f) {}

float EccShape::Block(float x) const {
    x = std::clamp(x, 0.0f, h);
    return b * x + wc * std::min(x, hc) + wt * Pos(x - (h - ht));
}

float EccShape::BlockMoment(float x, float y) const {
    x = std::clamp(x, 0.0f, h);
    const float t = std::min(x, hc), u = Pos(x - (h - ht));
    return b * x * (y - x / 2) + wc * t * (y - t / 2) + wt * u * (y - (h - ht) - u / 2);
}

float EccShape::DepthForBlock(float area) const {
    if (area <= 0)
        return 0.0f;
    float x = area / (b + wc); // within the compression flange
    if (x > hc)
        x = (area - wc * hc) / b; // reaching the web
    if (wt > 0 && x > h - ht)
        x = (area - wc * hc + wt * (h - ht)) / (b + wt); // reaching the far flange
    return std::min(x, h);
}

float EccShape::DepthForMoment(float m, float y) const {
    if (m <= 0)
        return 0.0f;
    // within the compression flange: (b + wc)·x·(y − x/2) = m
    const float x1 = y * XiFromAlphaS(m / ((b + wc) * y * y));
    if (x1 >= 0 && x1 <= hc)
        return x1;
    if (hc >= y)
        return -1.0f; // the flange alone reaches y and falls short
    // reaching the web, the flange overhang whole
    const float x2 = y * XiFromAlphaS((m - wc * hc * (y - hc / 2)) / (b * y * y));
    if (x2 < 0)
        return -1.0f;
    if (wt <= 0 || x2 <= h - ht)
        return x2;
    if (BlockMoment(y, y) < m)
        return -1.0f;
    return RisingRoot([&](float x) { return BlockMoment(x, y) - m; }, h - ht, y);
}

float AccidentalEcc(const PjStrength &s, float e0, float h, float h0) {
    if (s.code == 89)
        return e0 < 0.3f * h0 ? 0.12f * (0.3f * h0 - e0) : 0.0f; // GBJ10-89
    if (s.code == 96)
        return 0.0f;
    return std::max(20.0f, h / 30.0f); // GB50010-2010 6.2.5
}

float OldCodeEta(const PjStrength &s, float Nc, float l0, float h, float h0, float ei, float fc,
                 float A) {
    if (s.code == 2010 || !(Nc > kTiny) || !(l0 > 0) || !(ei > 0))
        return 1.0f;
    const float lh = l0 / h;
    const float lim = (s.code == 2002 || s.code == 2008) ? 5.0f : 8.0f;
    if (!(lh > lim))
        return 1.0f;
    // ζ1 = 0.5fc·A/N (GB50010-2002, SL/T191-96); GBJ10-89: 0.2 + 2.7ei/h0
    const float z1 = std::min(1.0f, s.code == 89 ? 0.2f + 2.7f * ei / h0 : 0.5f * fc * A / Nc);
    const float z2 = lh < 15.0f ? 1.0f : std::min(1.0f, 1.15f - 0.01f * lh);
    return 1.0f + lh * lh * z1 * z2 * h0 / (1400.0f * ei);
}

EccResult EccDesign(const PjStrength &s, const EccInput &in) {
    EccResult r;
    const float g = s.gammaD;
    const float b = in.b, h = in.h, as = in.as, as1 = in.as1;
    const float h0 = h - as;
    const float z = h0 - as1; // lever arm between the two bar layers
    const float a1fc = s.alpha1 * in.fc;
    const float xib = s.xib;
    const EccShape sh(b, h, in.bc, in.hc, in.bt, in.ht);
    const float A = sh.Area();
    // Concrete force and its moment about As of a block x deep (N, N·mm).
    auto Cc = [&](float x) { return a1fc * sh.Block(x); };
    auto Mc = [&](float x) { return a1fc * sh.BlockMoment(x, h0); };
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
            // large eccentric tension, GB50010-2010 6.2.23-3/-4; the tension face's
            // minimum on the area less the compression flange overhang (8.5.1)
            const float At = A - sh.wc * sh.hc;
            const float e = e0 - h / 2 + as;
            r.large = 1;
            if (in.symmetric) {
                r.As = N * ep / (s.fy * z);
                r.As1 = r.As;
                r.As = std::max(r.As, std::max(in.minTT, in.minC) * A);
                r.As1 = r.As;
            } else {
                const float xb = xib * h0;
                float As1 = (N * e - Mc(xb)) / (s.fy1 * z);
                float As;
                if (As1 < in.minC * A) {
                    As1 = in.minC * A;
                    const float x = sh.DepthForMoment((N * e - s.fy1 * As1 * z) / a1fc, h0);
                    if (x < 0)
                        r.over = 1;
                    if (std::max(x, 0.0f) < 2 * as1)
                        As = N * ep / (s.fy * z);
                    else
                        As = (N + Cc(x) + s.fy1 * As1) / s.fy;
                    r.xi = std::max(x, 0.0f) / h0;
                } else {
                    As = (N + Cc(xb) + s.fy1 * As1) / s.fy;
                    r.xi = xib;
                }
                r.As = std::max(As, in.minTT * At);
                r.As1 = As1;
            }
        }
    } else {
        // ---- compression (or bending alone)
        const float Nc = -N > kTiny ? -N : 0.0f;
        const float e0 = Nc > kTiny ? M / Nc : 0.0f;
        const float ea = in.useEa ? AccidentalEcc(s, e0, h, h0) : 0.0f;
        const float ei = e0 + ea;
        const float eta = OldCodeEta(s, Nc, in.l0, h, h0, ei, in.fc, A);
        r.eta = eta;
        r.ei = ei;
        const float e = eta * ei + h / 2 - as;   // N to the near bars As
        const float ep = eta * ei - h / 2 + as1; // N to the far bars As' (negative inside)
        // the compression flange's overhang, whole (6.2.18, x > hf')
        const float F = sh.wc * sh.hc, yF = sh.hc / 2;
        if (Nc <= kTiny) {
            // pure bending of a member designed as eccentric (x < 2as' form)
            r.large = 1;
            if (in.symmetric) {
                r.As = M / (s.fy * z);
            } else {
                const float x = sh.DepthForMoment(M / a1fc, h0);
                const float xibM = XibFlexure(s);
                if (x >= 0 && x <= xibM * h0) {
                    r.As = Cc(x) / s.fy;
                    r.xi = x / h0;
                } else {
                    const float As1 = (M - Mc(xibM * h0)) / (s.fy1 * z);
                    r.As1 = Pos(As1);
                    r.As = (Cc(xibM * h0) + s.fy1 * r.As1) / s.fy;
                    r.xi = xibM;
                }
            }
            r.As = std::max(r.As, in.minT * A);
            r.As1 = in.symmetric ? r.As : std::max(r.As1, in.minC * A);
        } else if (in.symmetric) {
            // x from the full equilibrium of GB50010-2010 6.2.17, As = As':
            // N = α1fc·Ac(x) − (fy − fy')·As with As from the moment about As;
            // with fy = fy' simply α1fc·Ac(x) = N.
            float x;
            if (s.fy == s.fy1) {
                x = sh.DepthForBlock(Nc / a1fc);
            } else {
                // rises with x: the concrete grows and As falls
                x = RisingRoot(
                    [&](float t) {
                        return Cc(t) - (s.fy - s.fy1) * (Nc * e - Mc(t)) / (s.fy1 * z) - Nc;
                    },
                    0.0f, h0);
            }
            float As;
            if (x <= xib * h0) {
                r.large = 1;
                r.xi = x / h0;
                if (x < 2 * as1)
                    As = Nc * ep / (s.fy * z); // GB50010-2010 6.2.14
                else
                    As = (Nc * e - Mc(x)) / (s.fy1 * z);
            } else {
                // GB50010-2010 6.2.17 symmetric small eccentricity (approximate ξ),
                // the flange overhang taken out of N and N·e as for I-sections
                r.large = 0;
                const float Nw = Nc - a1fc * F, NeW = Nc * e - a1fc * F * (h0 - yF);
                float xi = (Nw - xib * a1fc * b * h0) /
                               ((NeW - 0.43f * a1fc * b * h0 * h0) / ((s.beta1 - xib) * z) +
                                a1fc * b * h0) +
                           xib;
                xi = std::min(xi, h / h0);
                r.xi = xi;
                As = (Nc * e - Mc(xi * h0)) / (s.fy1 * z);
            }
            const float m = std::max(in.minT, in.minC) * A;
            r.As = std::max(As, m);
            r.As1 = r.As;
        } else {
            bool solve = !(eta * ei > 0.3f * h0);
            if (!solve) {
                // unsymmetric, large eccentricity: take x = ξb·h0 first (GB50010-2010 6.2.17)
                r.large = 1;
                const float xb = xib * h0;
                float As1 = (Nc * e - Mc(xb)) / (s.fy1 * z);
                float As;
                if (As1 < in.minC * A) {
                    As1 = in.minC * A;
                    const float x =
                        std::max(sh.DepthForMoment((Nc * e - s.fy1 * As1 * z) / a1fc, h0), 0.0f);
                    r.xi = x / h0;
                    if (x < 2 * as1)
                        As = Nc * ep / (s.fy * z);
                    else
                        As = (Cc(x) + s.fy1 * As1 - Nc) / s.fy;
                } else {
                    r.xi = xib;
                    As = (Cc(xb) + s.fy1 * As1 - Nc) / s.fy;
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
                    // the far face must not crush first (GB50010-2010 6.2.17, reverse
                    // failure): moments about As' of the whole section in compression
                    const float e1 = h / 2 - as1 - (e0 - ea);
                    const float h01 = h - as1;
                    As = std::max(As,
                                  (Nc * e1 + a1fc * sh.BlockMoment(h, as1)) / (s.fy1 * (h01 - as)));
                }
                // g rises with ξ: the concrete's moment grows and σs falls
                auto gfun = [&](float xi) {
                    const float x = std::min(xi * h0, h);
                    return -a1fc * sh.BlockMoment(x, as1) - SigmaS(s, xi) * As * z + Nc * ep;
                };
                const float xi = RisingRoot(gfun, 0.0f, std::max(2 * s.beta1 - xib, h / h0) + 0.5f);
                r.large = xi <= xib ? 1 : 0;
                r.xi = xi;
                const float x = std::min(xi * h0, h);
                const float As1 = (Nc * e - Mc(x)) / (s.fy1 * z);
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
