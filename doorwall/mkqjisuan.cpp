// Door-frame wall calculation: input check, root forces, method and bars.
#include "doorwall/mkqjisuan.h"

#include "matcodes.h"
#include "penkit.h"
#include "services/funkv.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

CMkqJiSuan G_MkqJiSuan;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr double kPi = 3.1415927410125732;
// Forces below this (N/mm) count as none: C, a and the resultant's direction
// are then undefined and the side is designed in bending alone.
constexpr float kNoForce = 0.001f;
constexpr float kStripWidth = 1000.0f; // design strip, mm

float BetaC(int grade) {
    // GB50010-2010 6.3.1: βc 1.0 up to C50, 0.8 at C80, linear between
    if (grade <= 50)
        return 1.0f;
    if (grade >= 80)
        return 0.8f;
    return 1.0f - 0.2f * (grade - 50) / 30.0f;
}

} // namespace

// ---------------------------------------------------------------- root section design

void PJ_MKQ_KV::Bent_DJ() {
    As = As1 = Ksai = 0;
    bFail = bOver = bMinBend = 0;
    hRequired = 0;
    if (!bReady || b <= 0 || h <= iAs) {
        bFail = 1;
        return;
    }
    const float h0 = h - iAs;
    const float Fv = std::fabs(V);
    const float Fh = fQh;
    if (method == 0) {
        // Cantilever root: singly reinforced bending with the blast ductility
        // rule (GB50038-2005 4.10) and minimum ratio (table 4.11.7) of memberkit.
        const int kind = iKvType;
        iKvType = BEAM_KV_MEMBER;
        BendRect(false, b, h, 0, 0, 0, 0);
        iKvType = kind;
        const int over = bOver || bNoBendLines;
        // section: V ≤ 0.25 βc fcd b h0, GB50010-2010 6.3.1
        bFail = Fv > 0.25f * BetaC(iCon) * S.fcA * b * h0 ? 1 : 0;
        bOver = over;
        if (bOver)
            As = 0;
        return;
    }
    // Corbel section: GB50010-2010 9.3.10 with β = 0.8 and the leaf's horizontal
    // force pressing the corbel towards the root, solved for the depth:
    //   h + ha ≥ a·k(1 + √(1 + 16/k))/4 + 50,  k = qv²/(a·ftd·(0.8qv + 0.4qh))
    const float qv = Fv / b, qh = Fh / b, a = static_cast<float>(iA);
    const float den = a * S.ft * (0.8f * qv + 0.4f * qh);
    if (a > 0 && qv > 0 && den > 0) {
        const float k = qv * qv / den;
        hRequired = a * k * (1.0f + std::sqrt(1.0f + 16.0f / k)) / 4.0f + 50.0f;
    } else {
        hRequired = 50.0f;
    }
    bFail = h < hRequired ? 1 : 0;
    // Minimum ties of a corbel: GB50010-2010 9.3.12 (0.20 % and 0.45 ft/fy) and
    // GB50038-2005 table 4.11.7.
    const float rmin = std::max({rou_min, 0.002f, S.fy0 > 0 ? 0.45f * S.ft0 / S.fy0 : 0.0f});
    const float Amin = rmin * b * h;
    float As_ = 0;
    if (fIncline != 0 && method == 1) {
        As_ = Amin; // arch door, q/z < fcd: detailing bars
    } else {
        // GB50010-2010 9.3.11 with a ≥ 0.3 h0; the horizontal force is compression
        // (0.45 Fh/fy off the ties): As = Fv·a/(0.85 fyd h0) − 0.45 Fh/fyd
        const float aa = std::max(a, 0.3f * h0);
        As_ = Fv * aa / (0.85f * S.fy * h0) - 0.45f * Fh / S.fy;
    }
    if (As_ < Amin) {
        As_ = Amin;
        bMinBend = 1;
    }
    As = std::isfinite(As_) ? As_ : 0.0f;
}

void PJ_MKQ_KV::Sheer() {
    Av = 0;
    bMinShear = 0;
    if (!bReady || b <= 0 || h <= iAs) {
        bFail = 1;
        return;
    }
    if (method != 0) {
        bMinShear = 1; // corbel: ties by detailing
        return;
    }
    // GB50010-2010 6.3.4 with αcv = 0.7 and the tie term 0.95 fyd Asv h0/s:
    // V ≤ 0.7 ftd b h0 + 0.95 fyd Asv h0 / s
    const float h0 = h - iAs;
    const float Fv = std::fabs(V);
    const float Vc = 0.7f * S.ft * b * h0;
    if (Fv <= Vc) {
        bMinShear = 1;
        return;
    }
    float av = (Fv - Vc) / (0.95f * S.fyv * h0);
    // ρsv,min = 0.24 ftd / fyd, GB50010-2010 9.2.9
    const float avMin = 0.24f * S.ft / S.fyv * b;
    if (av < avMin) {
        av = avMin;
        bMinShear = 1;
    }
    Av = std::isfinite(av) ? av : 0.0f;
}

// ---------------------------------------------------------------- CMkqJiSuan

int CMkqJiSuan::CheckData() {
    CMkqData *d = Data();
    if (!d)
        return 0;
    std::string msg = "注意：\n";
    bool bad = false;
    for (int s = 0; s < 4; ++s) {
        const MkqSide &m = d->sides[s];
        if (m.uniformLoadWidth > m.length) {
            msg += KvFormat("    %s 均布荷载作用范围超出悬挑长度！\n", G_strMkqSides[s]);
            bad = true;
        }
        // An arch door's top and bottom carry no leaf reaction; one entered
        // there beyond the tip is refused as well.
        const bool leafSide = d->doorType == 0 || s < 2 || std::fabs(m.pointLoad) > 0;
        if (m.pointLoadPos > m.length && leafSide) {
            msg += KvFormat("    %s 集中荷载作用范围超出悬挑长度！\n", G_strMkqSides[s]);
            bad = true;
        }
    }
    if (!bad)
        return 1;
    tell_error(301, msg.c_str());
    return 0;
}

float CMkqJiSuan::TiltAngle(int side) const {
    const MkqSide &m = Data()->sides[side];
    return JH_GetAngle(m.length - m.bevelDx, 0, m.length, -m.bevelDy);
}

int CMkqJiSuan::ForcesAt(int side, float x, float *M, float *V, float *qhOut) {
    CMkqData *d = Data();
    CMkqResult *r = Result();
    if (!d || !r || side < 0 || side > 3)
        return 0;
    const MkqSide &m = d->sides[side];
    if (x < 0 || x > m.length) {
        *M = *V = *qhOut = 0;
        return 0;
    }
    const float hs = m.thickness + m.haunch;
    const float L1 = m.pointLoadPos, qi = m.pointLoad, L2 = m.uniformLoadWidth, qe = m.uniformLoad;
    // The leaf bears on the bevel of an arch door's left and right sides.
    const bool inclined = d->doorType != 0 && !(d->doorType == 1 && side > 1) &&
                          L1 >= m.length - m.bevelDx && m.bevelDx > 0 && m.bevelDy > 0;
    double beta = kHalfPi;
    float hh = hs / 2;
    if (inclined) {
        beta = std::atan(static_cast<double>(m.bevelDx) / m.bevelDy);
        hh = static_cast<float>(std::tan(static_cast<double>(TiltAngle(side)))) *
                 (L1 - (m.length - m.bevelDx)) +
             hs / 2;
    }
    r->sideResults[side].hh = hh;
    const float qh = static_cast<float>(std::cos(beta)) * qi + m.horizontalLoad;
    const float qiv = static_cast<float>(std::sin(beta)) * qi;
    *V = (L1 - x > 0 ? qiv : 0) + (L2 - x > 0 ? (L2 - x) * qe / 1000 : 0);
    *M = (L1 - x > 0 ? (L1 - x) * qiv / 1000 : 0) +
         (L2 - x > 0 ? (L2 - x) * qe * (L2 - x) / 2000 / 1000 : 0) - qh * hh / 1000;
    *qhOut = qh;
    return 1;
}

int CMkqJiSuan::ComputeForces() {
    CMkqData *d = Data();
    CMkqResult *r = Result();
    if (!d || !r)
        return 0;
    for (int side = 0; side < 4; ++side) {
        const MkqSide &m = d->sides[side];
        MkqSideResult &res = r->sideResults[side];
        float M, V, qh;
        if (!ForcesAt(side, 0, &M, &V, &qh))
            return 0;
        if (std::fabs(qh) < kNoForce)
            qh = 0; // the residue of cos(π/2) on vertical reactions
        res.moment = M;
        res.qv = V;
        res.qh = qh;
        const float hs = m.thickness + m.haunch;
        const float h0 = (hs - d->cover) / 1000; // m
        const float L1 = m.pointLoadPos, L2 = m.uniformLoadWidth, qe = m.uniformLoad;
        res.noVerticalLoad = std::fabs(V) < kNoForce ? 1 : 0;
        if (res.noVerticalLoad) {
            // no shear: no shear span and no lever arm; bending alone
            res.shearSpan = 0;
            res.a = 0;
            res.z = 0;
            res.method = 0;
            tell_error1(6, "    %s 竖向合力为零: 不计剪跨 C 与 a, 仅按受弯计算。\n",
                        G_strMkqSides[side]);
            continue;
        }
        res.shearSpan = std::fabs(M / V);
        // lever arm of the vertical resultant about the root
        res.a = ((V - qe * L2 / 1000) * L1 / 1000 + L2 * (qe * 0.5f * L2) / 1000000) / V * 1000;
        const float q = std::sqrt(V * V + qh * qh);
        const bool onBevel = d->doorType != 0 && L1 >= m.length - m.bevelDx && m.bevelDx > 0;
        const float y0 = onBevel
                             ? static_cast<float>(std::tan(static_cast<double>(TiltAngle(side)))) *
                                   (L1 - (m.length - m.bevelDx))
                             : 0.0f;
        const float u = static_cast<float>(std::asin(static_cast<double>(V / q)) + kPi);
        // distance of the resultant's line from the root's inner corner
        const float px = 0, py = -hs;
        float qx, qy, fx, fy;
        GetPolarPoint(res.a, y0, 1000, u, &qx, &qy);
        JH_GetCuiZu_PointToLine(px, py, res.a, y0, qx, qy, &fx, &fy);
        res.z = JH_GetDist(px, py, fx, fy);
        if (JH_GetAngle(res.a, y0, px, py) < u)
            res.z = -res.z; // the line passes inside the root
        if (d->doorType == 1 && side < 2) {
            Con_Prop c;
            if (!get_rc_property(d->concreteGrade, &c))
                get_rc_property(30, &c);
            float gc;
            d->GetStrengthFactors(nullptr, nullptr, &gc);
            // q/z against the dynamic concrete strength (both N/mm²)
            if (std::fabs(res.z) < kNoForce)
                res.method = 2;
            else
                res.method = c.fc * gc > q / res.z ? 1 : 2;
        } else {
            res.method = res.shearSpan / h0 <= 1 ? 1 : 0;
        }
    }
    return 1;
}

int CMkqJiSuan::DesignBars() {
    CMkqData *d = Data();
    CMkqResult *r = Result();
    if (!d || !r)
        return 0;
    PJ_MKQ_KV pj;
    std::string text;
    CGuiFanString gf;
    const std::vector<std::string> diaText = gf.GetDiameters(d->stirrupGrade);
    const std::vector<std::string> spText = gf.GetSpacings();
    std::vector<float> dias, spacings;
    for (const std::string &t : diaText)
        dias.push_back(std::strtof(t.c_str(), nullptr));
    for (const std::string &t : spText)
        spacings.push_back(std::strtof(t.c_str(), nullptr));
    for (int side = 0; side < 4; ++side) {
        const MkqSide &m = d->sides[side];
        MkqSideResult &res = r->sideResults[side];
        const float hs = m.thickness + m.haunch;
        const float q = std::sqrt(res.qh * res.qh + res.qv * res.qv);
        const float inclined = (d->doorType == 1 && side < 2) ? 1.0f : 0.0f;
        pj.Ini_Liang(d->concreteGrade, d->mainBarGrade, d->stirrupGrade, 0,
                     static_cast<int>(d->cover), static_cast<int>(d->cover), BEAM_GENERAL, hs, 1.0f,
                     1.0f, d->steamCured ? 1 : 0, BEAM_KV_DOORFRAME, inclined,
                     static_cast<int>(res.a), res.qh * 1000, q * 1000, std::fabs(res.z), 1.0f);
        pj.set_value(res.moment * 1000000, res.qv * 1000, 0, kStripWidth, hs, 1, 1.2f, 0);
        pj.method = res.method;
        pj.Bent_DJ();
        res.as = pj.As;
        res.sectionOk = pj.bFail ? 0 : 1;
        res.bendState = 1;
        if (pj.bMinBend)
            res.bendState = 2;
        if (pj.bOver)
            res.bendState = 0;
        pj.Sheer();
        res.asv = pj.Av * 1000;
        res.shearState = pj.bMinShear ? 2 : 1;

        // main bars
        CFunKV::SelectBars(static_cast<unsigned>(d->mainBarGrade), d->mainDiaMin, d->mainDiaMax,
                           d->mainDiaBest, res.as * d->rebarFactor, 1, text);
        res.barMain = text;

        // ties: a square grid of diameter d supplying asv; a larger listed
        // diameter while no standard spacing is small enough
        float dia = static_cast<float>(d->stirrupDiaBest);
        float s = 0;
        if (!spacings.empty() && spacings.front() > 0) {
            bool fits = false;
            const size_t rounds = dias.size() + 1;
            for (size_t round = 0; round < rounds && !fits; ++round) {
                const float need = d->rebarFactor * res.asv;
                const float sq =
                    need > 0
                        ? std::sqrt(1000000.0f * static_cast<float>(kPi) * dia * dia / 4 / need)
                        : HUGE_VALF;
                for (auto it = spacings.rbegin(); it != spacings.rend(); ++it)
                    if (*it < sq) {
                        s = *it;
                        break;
                    }
                if (spacings.front() <= s) {
                    fits = true;
                    break;
                }
                auto next = std::find_if(dias.begin(), dias.end(),
                                         [dia](float v) { return v > dia + 0.001f; });
                if (next == dias.end())
                    break;
                dia = *next;
            }
            if (!fits) {
                s = spacings.front();
                tell_error1(6, "    %s 拉筋取最大直径 %.0f 及最小间距 %.0f 仍不足计算面积！\n",
                            G_strMkqSides[side], dia, s);
            }
        }
        res.tieSpacingH = res.tieSpacingV = s;
        CGangJin tie(1, d->stirrupGrade, 0, static_cast<float>(static_cast<int>(dia)),
                     static_cast<float>(static_cast<int>(s)), 2);
        res.barTieH = res.barTieV = tie.ToString(0);
        CGangJin dist(1, d->mainBarGrade, 0, 16, static_cast<float>(static_cast<int>(s)), 1);
        res.barDistH = res.barDistV = dist.ToString(0);
    }
    return 1;
}

int CMkqJiSuan::Calculate() {
    if (!Data() || !Result())
        return 0;
    if (!CheckData())
        return 0;
    // Each root section h + ha is designed with the one cover, as truncated as
    // the design takes it.
    const CMkqData *d = Data();
    for (int side = 0; side < 4; ++side) {
        const std::string depth = KvFormat("%s边截面高度h+ha", G_strMkqSides[side]);
        const MkqSide &m = d->sides[side];
        if (!SectionDepthsDesignable(nullptr, static_cast<int>(d->cover),
                                     {{depth.c_str(), double(m.thickness + m.haunch)}}))
            return 0;
    }
    if (!ComputeForces()) {
        tell_error(301, "内力计算失败！");
        return 0;
    }
    if (!DesignBars()) {
        tell_error(301, "配筋计算失败！");
        return 0;
    }
    return 1;
}
