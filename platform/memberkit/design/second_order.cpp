// Second-order (p-δ) moment of a compression member, GB50010-2010 6.2.3 and 6.2.4.
#include "rules.h"

#include "corekit.h"
#include "matcodes.h"

#include <algorithm>
#include <cmath>

// Returns M magnified by Cm·ηns, with the sign of M kept. The output pointers may be null; they
// are preset to 1, so an early return never leaves them unset.
float GetZhuErJieWanJu(float M, float N, float M1, float M2, float h0, float h, float l0, float A,
                       float i, float ea, int con, FILE *report, float *Cm, float *etans,
                       float *zetac) {
    if (Cm)
        *Cm = 1.0f;
    if (etans)
        *etans = 1.0f;
    if (zetac)
        *zetac = 1.0f;
    if (!std::isfinite(M) || !std::isfinite(N) || !std::isfinite(M1) || !std::isfinite(M2))
        return std::isfinite(M) ? M : 0.0f;
    Con_Prop c;
    // The negated comparisons refuse NaN as well as zero; l0 = 0 passes here and returns M
    // unchanged below.
    if (!(h0 > 0) || !(h > 0) || !(A > 0) || !(i > 0) || !(l0 >= 0) ||
        !get_rc_property(con, &c, 2010)) {
        tell_error1(210, "二阶效应: 数据错误 (h0=%.0f, h=%.0f, A=%.0f, i=%.0f, C%d)", h0, h, A, i,
                    con);
        return M;
    }
    const float n = std::fabs(N);
    if (n <= pjr::kTiny || l0 <= 0)
        return M;
    // End moments: M2 the larger in magnitude; M1/M2 > 0 for single curvature.
    float m1 = M1, m2 = M2;
    // After the swap |m1| ≤ |m2|, which keeps the ratio within −1 to 1.
    if (std::fabs(m1) > std::fabs(m2))
        std::swap(m1, m2);
    // With both end moments zero the ratio is 1, so Cm = 1 and M itself supplies the eccentricity.
    float ratio = std::fabs(m2) > pjr::kTiny ? m1 / m2 : 1.0f;
    const float mref = std::fabs(m2) > pjr::kTiny ? std::fabs(m2) : std::fabs(M);
    const float axial = n / (c.fc * A);
    // 6.2.3: no second-order effect when M1/M2 ≤ 0.9, n ≤ 0.9 and l0/i ≤ 34 − 12·M1/M2
    if (ratio <= 0.9f && axial <= 0.9f && l0 / i <= 34.0f - 12.0f * ratio) {
        if (report)
            KvFprintf(report, "    M1/M2=%.3f, N/(fcA)=%.3f, l0/i=%.1f ≤ %.1f, 不考虑二阶效应\n",
                      ratio, axial, l0 / i, 34.0f - 12.0f * ratio);
        return M;
    }
    // 6.2.4: Cm = 0.7 + 0.3·M1/M2 ≥ 0.7; ζc = 0.5fc·A/N ≤ 1;
    // ηns = 1 + (l0/h)²·ζc / (1300·(M2/N + ea)/h0)
    const float cm = std::max(0.7f, 0.7f + 0.3f * ratio);
    const float zc = std::min(1.0f, 0.5f * c.fc * A / n);
    const float lh = l0 / h;
    // l0/h = 10, ζc = 1, mref/n + ea = 100 and h0 = 500 give 1 + 100/260 = 1.385; with Cm = 0.85,
    // k = 1.177.
    const float eta = 1.0f + lh * lh * zc / (1300.0f * (mref / n + ea) / h0);
    float k = cm * eta;
    if (k < 1.0f)
        k = 1.0f; // Cm·ηns below 1 takes 1
    // Cm and ηns go out before the floor: 0.7 and 1.2 multiply to 0.84, yet M is taken times 1.
    if (Cm)
        *Cm = cm;
    if (etans)
        *etans = eta;
    if (zetac)
        *zetac = zc;
    if (report)
        KvFprintf(report, "    Cm=%.3f, ζc=%.3f, ηns=%.3f, Cm·ηns=%.3f\n", cm, zc, eta, k);
    const float r = M * k;
    // Zero moment with ea = 0 makes ηns infinite and r NaN, so M is returned.
    return std::isfinite(r) ? r : M;
}
