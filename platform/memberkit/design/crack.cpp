// Maximum crack width of a rectangular (or flanged) section: GB50010-2010 7.1.2,
// GB50010-2002 8.1.2, GBJ10-89 and SL/T191-96, by the code year in force.
#include "rules.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using pjr::kTiny;

void CJsLieFen::set_value(int shortTerm) {
    iShort = shortTerm;
}

float CJsLieFen::CalLieFeng(float Nk, float Mk, int kind, const LF_JieMian *sec) {
    wmax = sigma_s = psi = rho_te = deq = alpha_cr = 0;
    bSigmaOver = bFail = 0;
    const LF_JieMian *s = sec;
    if (!s || !(s->b > 0) || !(s->h > 0) || !(s->As > 0) || !(s->h - s->as > 0) || !(s->Es > 0) ||
        !(s->deq > 0) || !std::isfinite(Nk) || !std::isfinite(Mk) || kind < LF_AXIAL_TENSION ||
        kind > LF_ECC_COMPRESSION || (s->barKind != LF_BAR_RIBBED && s->barKind != LF_BAR_PLAIN)) {
        tell_error(210, "裂缝计算: 截面、钢筋或内力数据错误");
        bFail = 1;
        return 0;
    }
    const int code = G_guifan;
    const float N = std::fabs(Nk), M = std::fabs(Mk);
    const float b = s->b, h = s->h, As = s->As;
    const float h0 = h - s->as;
    if ((kind == LF_ECC_COMPRESSION || kind == LF_ECC_TENSION) && N <= kTiny)
        kind = LF_BENDING;
    if (kind == LF_BENDING && M <= kTiny)
        return 0;
    // Steel stress under the given combination, GB50010-2010 7.1.4.
    float sg = 0;
    switch (kind) {
    case LF_AXIAL_TENSION:
        sg = N / As;
        break;
    case LF_ECC_TENSION: {
        const float e1 = M / N + h / 2 - s->as1; // N to the far bars
        const float z = h0 - s->as1;
        sg = z > 0 ? N * e1 / (As * z) : 0.0f;
        break;
    }
    case LF_BENDING:
        sg = M / (0.87f * h0 * As);
        break;
    default: {
        const float e0 = M / N;
        if (e0 / h0 <= 0.55f) // GB50010-2010 7.1.2 note 4: no check needed
            return 0;
        const float lh = s->l0 > 0 ? s->l0 / h : 0.0f;
        const float etas = lh > 14.0f ? 1.0f + lh * lh * h0 / (4000.0f * e0) : 1.0f;
        const float e = etas * e0 + h / 2 - s->as;
        const float gf = (s->bf1 > b && s->hf1 > 0)
                             ? (s->bf1 - b) * std::min(s->hf1, 0.2f * h0) / (b * h0)
                             : 0.0f;
        const float z = std::min(0.87f, 0.87f - 0.12f * (1 - gf) * (h0 / e) * (h0 / e)) * h0;
        sg = N * (e - z) / (As * z);
        break;
    }
    }
    if (!(sg > 0) || !std::isfinite(sg))
        return 0;
    sigma_s = sg;
    bSigmaOver = s->fy > 0 && sg > s->fy;
    const bool plain = s->barKind == LF_BAR_PLAIN;
    if (code == 96) {
        // SL/T191-96: w = α·ν·σs/Es·(3c + 0.1d/ρte), ρte = As/(2as·b) ≥ 0.03,
        // ν 1.0 ribbed / 1.4 plain
        alpha_cr = kind == LF_AXIAL_TENSION ? 2.7f : (kind == LF_ECC_TENSION ? 2.4f : 2.1f);
        rho_te = std::max(0.03f, As / (2.0f * s->as * b));
        deq = s->deq;
        psi = 1.0f;
        wmax = alpha_cr * (plain ? 1.4f : 1.0f) * sg / s->Es * (3.0f * s->c + 0.1f * deq / rho_te);
        return wmax;
    }
    // ρte = As/Ate, Ate = 0.5bh + (bf − b)hf (bh for axial tension), ≥ 0.01
    float Ate = kind == LF_AXIAL_TENSION ? b * h : 0.5f * b * h;
    if (kind != LF_AXIAL_TENSION && s->bf > b && s->hf > 0)
        Ate += (s->bf - b) * s->hf;
    rho_te = std::max(0.01f, As / Ate);
    // ψ ≥ 0.2 under GB50010; GBJ10-89 keeps ψ ≥ 0.4
    psi = std::clamp(1.1f - 0.65f * s->ftk / (rho_te * sg), code == 89 ? 0.4f : 0.2f, 1.0f);
    if (code == 89) {
        // GBJ10-89: w = α·ψ·ν·σs/Es·(2.7c + 0.1d/ρte), ν 0.7 ribbed / 1.0 plain
        alpha_cr = kind == LF_AXIAL_TENSION ? 2.7f : (kind == LF_ECC_TENSION ? 2.4f : 2.1f);
        deq = s->deq;
        wmax = alpha_cr * psi * (plain ? 1.0f : 0.7f) * sg / s->Es *
               (2.7f * s->c + 0.1f * deq / rho_te);
        return wmax;
    }
    // GB50010: deq = Σn·d²/Σn·ν·d with ν 0.7 plain / 1.0 ribbed.
    deq = plain ? s->deq / 0.7f : s->deq;
    if (code == 2010)
        alpha_cr = kind == LF_AXIAL_TENSION ? 2.7f : (kind == LF_ECC_TENSION ? 2.4f : 1.9f);
    else
        alpha_cr = kind == LF_AXIAL_TENSION ? 2.7f : (kind == LF_ECC_TENSION ? 2.4f : 2.1f);
    const float c = std::clamp(s->c, 20.0f, 65.0f);
    wmax = alpha_cr * psi * sg / s->Es * (1.9f * c + 0.08f * deq / rho_te);
    if (!std::isfinite(wmax))
        wmax = 0;
    return wmax;
}
