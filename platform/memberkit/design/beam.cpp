// Beams and slab/wall strips of civil-defence works: bending (singly and doubly
// reinforced, flanged), shear, shear with torsion and the door-frame wall root.
#include "rules.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using pjr::Finite;
using pjr::Fmt;
using pjr::kTiny;
using pjr::XiFromAlphaS;

namespace {

// GB50038-2005 4.10: a blast-loaded bending member whose tension ratio exceeds
// 1.5 % keeps x/h0 ≤ 0.5/[β]; [β] = 3.0 for bending members (GB50038-2005, allowable ductility
// ratios). x/h0 = (ρ − ρ')·fyd/(αc·fcd) with αc the β1 of the grade (0.8 up to C50), i.e. the depth
// of the neutral axis: x/h0 = ξ·α1/β1 for the rectangular-block ξ.
constexpr float kDuctileRatio = 0.015f;
constexpr float kDuctility = 3.0f;

} // namespace

PJ_BEAM_KV::PJ_BEAM_KV() = default;
PJ_BEAM_KV::~PJ_BEAM_KV() = default;

// Shared last step of both Ini_ routines. It reads iDynamic, iKvType and bPlate, so those must be
// set before the call. On failure bReady stays false, the copied strengths become zero, and
// CheckSizes then turns down every later design call.
bool PJ_BEAM_KV::Init(int con, int rein, int stirrup, int steam) {
    iCon = con;
    iRein = rein;
    iStirrup = stirrup;
    iSteam = steam;
    std::string err;
    // A door frame counts as blast-loaded whatever iDynamic says. The flag is settled here because
    // LoadStrength and MinTension both take it.
    bKv = iDynamic != 0 || iKvType == BEAM_KV_DOORFRAME;
    bReady = pjr::LoadStrength(S, con, rein, stirrup, bKv, steam != 0, err);
    if (!bReady) {
        tell_error1(210, "梁配筋: %s", err.c_str());
        bFail = 1;
        ft = fc = fy = fyv = ftk = 0;
        return false;
    }
    ft = S.ft;
    fc = S.fc;
    fy = S.fy;
    fyv = S.fyv;
    ftk = S.ftk;
    rou_min = pjr::MinTension(S, rein, bKv, bPlate);
    rou_min1 = pjr::MinOneSide(S);
    // Zero switches the minimum stirrup check in Sheer off, which is how slabs skip it.
    rou_sv_min = bPlate ? 0.0f : 0.24f * S.ft / S.fyv; // GB50010-2010 9.2.9
    return true;
}

// f1, i1 and f2 to f5 change meaning with kvType: for a door frame they carry its geometry and
// loads, otherwise the concrete shear factor f1, the dynamic flag i1 and further factors. L is in
// metres, while the section sizes are in millimetres.
void PJ_BEAM_KV::Ini_Liang(int con, int rein, int stirrup, int reserved, int as, int as1,
                           int beamType, float hh, float L, float shearAdj, int steam, int kvType,
                           float f1, int i1, float f2, float f3, float f4, float f5) {
    bPlate = false;
    iReserved = reserved;
    iAs = as;
    iAs1 = as1;
    iBeamType = beamType;
    fH = hh;
    fSpan = L;
    // A zero or negative factor means "not given" and becomes 1, so the concrete shear term cannot
    // vanish or change sign.
    fShearAdj = shearAdj > 0 ? shearAdj : 1.0f;
    iKvType = kvType;
    if (kvType == BEAM_KV_DOORFRAME) {
        fIncline = f1;
        iA = i1;
        fQh = f2;
        fQ = f3;
        fZ = f4;
        fF5 = f5;
        iDynamic = 1;
        fShearFac = 1.0f;
    } else {
        fShearFac = f1 > 0 ? f1 : 1.0f;
        iDynamic = i1;
        fMidFactor = f2;
        fSupFactor = f3;
        fF4 = f4;
        fF5 = f5;
    }
    Init(con, rein, stirrup, steam);
}

// Strip version of Ini_Liang. That call clears bPlate and runs Init with beam ratios, so the plate
// flag and the two ratios that depend on it must be set afterwards. Depth and span go in as 0;
// with bPlate set, Psi1 returns 1 in any case.
void PJ_BEAM_KV::Ini_QiangBan(int con, int rein, int stirrup, int reserved, int as, int as1,
                              int beamType, float shearAdj, int steam, int kvType, float f1, int i1,
                              float f2, float f3, float f4, float f5) {
    Ini_Liang(con, rein, stirrup, reserved, as, as1, beamType, 0.0f, 0.0f, shearAdj, steam, kvType,
              f1, i1, f2, f3, f4, f5);
    bPlate = true;
    if (bReady) {
        rou_min = pjr::MinTension(S, rein, bKv, true);
        rou_sv_min = 0.0f;
    }
}

// A negative argument keeps the current ratio, while 0 is a real value and removes that minimum.
// Call it after Ini_Liang or Ini_QiangBan, since Init overwrites the ratios.
void PJ_BEAM_KV::Set_min_PJ(float rmin, float rmin1, float rsvmin) {
    if (rmin >= 0)
        rou_min = rmin;
    if (rmin1 >= 0)
        rou_min1 = rmin1;
    if (rsvmin >= 0)
        rou_sv_min = rsvmin;
}

// Stores the load case without checking it; CheckSizes does that when a design method runs. Forces
// are in N, moments in N·mm and sizes in mm.
void PJ_BEAM_KV::set_value(float m, float v, float t, float bb, float hh, int flag, float z,
                           float lam) {
    M = m;
    V = v;
    T = t;
    b = bb;
    h = hh;
    iFlag = flag;
    zeta = z;
    lambda = lam;
}

// Clears flags and messages but no steel areas; each design method zeroes its own. A shear run
// after a bending run therefore keeps As and As1 but wipes the bending messages, so read those
// first.
void PJ_BEAM_KV::ClearResults() {
    bFail = bCJCX = bGZPJ = bOver = 0;
    bMsg1 = bMsg2 = bMsg3 = bWarn = 0;
    Msg1.clear();
    Msg2.clear();
    Msg3.clear();
    MsgWarn.clear();
}

// Gate for every design method. The comparisons are written as !(x > 0) so that NaN is refused
// too, and a pass guarantees h0 = h − as > 0 for the divisions that follow.
bool PJ_BEAM_KV::CheckSizes(const char *what) {
    if (!bReady) {
        tell_error1(210, "%s: 配筋对象未初始化或材料等级错误", what);
    } else if (!(b > 0) || !(h > 0) || !(h - iAs > 0) || !std::isfinite(M) || !std::isfinite(V) ||
               !std::isfinite(T)) {
        tell_error1(210, "%s: 截面尺寸或内力错误 (b=%.0f, h=%.0f, as=%d)", what, b, h, iAs);
    } else {
        return true;
    }
    bFail = bCJCX = bMsg1 = 1;
    Msg1 = "截面尺寸或数据错误, 无法配筋 !";
    return false;
}

// Example: a 6 m span with h0 = 500 mm gives l/h0 = 12 and ψ1 = 1 − 4/15 = 0.733. Ratios up to 8
// give 1.0 and ratios from 14 up give 0.6.
float PJ_BEAM_KV::Psi1() const {
    // GB50038-2005 4.10: uniformly loaded blast-resistant beams,
    // ψ1 = 1 − (l/h0 − 8)/15, 0.6 ≤ ψ1 ≤ 1.0.
    if (!bKv || bPlate || iKvType != BEAM_KV_MEMBER || lambda > 0 || !(fSpan > 0))
        return 1.0f;
    const float h0 = h - iAs;
    const float p = 1.0f - (fSpan * 1000.0f / h0 - 8.0f) / 15.0f;
    return std::clamp(p, 0.6f, 1.0f);
}

// Common bending design for rectangles and flanged sections. bfc × hfc is the compression flange
// and bft × hft the tension flange; zeros mean no flange. The tension flange adds no strength and
// only raises the minimum steel area.
void PJ_BEAM_KV::BendRect(bool doubly, float bw, float hh, float bfc, float hfc, float bft,
                          float hft) {
    ClearResults();
    As = As1 = Ksai = 0;
    bNoBendLines = 0;
    bMinBend = 0;
    if (!CheckSizes(doubly ? "双筋抗弯" : "单筋抗弯")) {
        bNoBendLines = 1;
        return;
    }
    const float h0 = hh - iAs;
    // Lever arm between the two bar layers. It can be zero or negative in a thin section, and then
    // compression bars cannot help.
    const float z = h0 - iAs1;
    const float a1fc = S.alpha1 * S.fc;
    // The sign of M is dropped, so the caller must already have matched the flanges and the as/as'
    // distances to the face in tension.
    const float Md = std::fabs(M) * S.gammaD;
    // For α1 = 1.0 and β1 = 0.8 this is 0.5·0.8/3 = 0.133, well below the usual balanced depth.
    const float xiDuct = 0.5f * S.beta1 / (S.alpha1 * kDuctility); // ξ at x/h0 = 0.5/[β]
    const float xibM = pjr::XibFlexure(S);
    // Minimum areas: tension bars on the section less the compression flange
    // (GB50038-2005 table 4.11.7 note 3), compression face on the whole section.
    const float Amin = rou_min * (bw * hh + (bft > bw && hft > 0 ? (bft - bw) * hft : 0.0f));
    const float Amin1 = doubly ? rou_min1 * bw * hh : 0.0f;
    // From here on the section is a rectangle of this width carrying Mw, plus a fixed flange force
    // Cf. Every steel formula below adds Cf back, so the three values must change together.
    float Mw = Md, Cf = 0.0f, width = bw;
    if (bfc > bw && hfc > 0) {
        // Moment carried when the stress block just fills the flange. With α1fc = 14.3, a 600 ×
        // 100 flange and h0 = 500 it is 14.3·600·100·450 = 386 kN·m; a larger moment pushes the
        // block into the web.
        const float Mf = a1fc * bfc * hfc * (h0 - hfc / 2);
        if (Md <= Mf) {
            width = bfc; // neutral axis in the flange: a rectangle bf' wide
        } else {
            Cf = a1fc * (bfc - bw) * hfc; // flange overhangs, GB50010-2010 6.2.11
            Mw = Md - Cf * (h0 - hfc / 2);
        }
    }
    float xi = XiFromAlphaS(Mw / (a1fc * width * h0 * h0));
    float As_ = 0, As1_ = 0;
    // Without a moment both areas stay 0 here and the minimum ratios further down decide the bars.
    if (Md < kTiny) {
        xi = 0;
    } else if (!doubly) {
        // A negative ξ means the moment equation has no root. The return leaves As at 0, and Ksai
        // reports 1.0 in that case.
        if (xi < 0 || xi > xibM) {
            bOver = bCJCX = bFail = bMsg1 = 1;
            bNoBendLines = 1;
            Msg1 = xi < 0 ? "截面受压区不足, 超筋 !"
                          : Fmt("相对受压区高度ξ=%.3f > %.3f, 超筋 !", xi, xibM);
            Ksai = xi < 0 ? 1.0f : xi;
            return;
        }
        As_ = (a1fc * width * xi * h0 + Cf) / S.fy;
        // This flags the ductility limit but does not set bFail: the computed bars are kept and
        // the message asks for compression steel or a larger section.
        if (bKv && iKvType != BEAM_KV_DOORFRAME && As_ / (bw * h0) > kDuctileRatio && xi > xiDuct) {
            bCJCX = bOver = bMsg2 = 1;
            Msg2 = Fmt(
                "受拉钢筋配筋率%.2f%%>1.5%%, x/h0=%.3f > 0.5/[β]=%.3f, 请加受压钢筋或加大截面 !",
                100.0 * As_ / (bw * h0), xi * S.alpha1 / S.beta1, 0.5 / kDuctility);
        }
    } else {
        // Sizes both faces for a chosen depth limit. If ξ is within it, tension bars alone are
        // enough; otherwise ξ is fixed at the limit and the moment left over goes to a steel
        // couple with arm z. It overwrites xi, As_ and As1_, and fails only when that couple is
        // needed and z is not positive.
        auto design = [&](float lim) {
            if (xi >= 0 && xi <= lim) {
                As_ = (a1fc * width * xi * h0 + Cf) / S.fy;
                As1_ = 0;
                return true;
            }
            if (!(z > 0))
                return false;
            xi = lim;
            As1_ = (Mw - a1fc * width * h0 * h0 * lim * (1 - 0.5f * lim)) / (S.fy1 * z);
            As_ = (a1fc * width * lim * h0 + Cf + S.fy1 * As1_) / S.fy;
            return true;
        };
        bool ok = design(xibM);
        if (ok && bKv && As_ / (bw * h0) > kDuctileRatio && xi > xiDuct) {
            // GB50038-2005 4.10: above 1.5 % the compression zone keeps x/h0 ≤ 0.5/[β].
            // First the tension bars stay at 1.5 % and compression bars make the zone
            // shallower; from x/h0 = 0.5/[β] on the zone stays there and both faces grow.
            // The two designs meet there, so the bars follow M without a jump.
            // With As = 1.5 %: α1fc·w·x(as' − x/2) = Mw − (fy·As − Cf)·z, root x > as'.
            const float At = kDuctileRatio * bw * h0;
            const float a1 = static_cast<float>(iAs1);
            const float R = Mw - (S.fy * At - Cf) * z;
            const float disc = a1 * a1 - 2.0f * R / (a1fc * width);
            const float x = disc >= 0 ? a1 + std::sqrt(disc) : -1.0f;
            // The root counts only between the ductile and balanced depths. A shallower one would
            // mean the ductile depth already governs, and the else branch then designs for that.
            if (x >= xiDuct * h0 && x <= xibM * h0 && z > 0) {
                xi = x / h0;
                As_ = At;
                As1_ = std::max(0.0f, (S.fy * At - Cf - a1fc * width * x) / S.fy1);
            } else {
                // The first design call may have replaced ξ by its limit, so the true demand is
                // worked out again before trying the lower limit.
                xi = XiFromAlphaS(Mw / (a1fc * width * h0 * h0));
                ok = design(std::min(xibM, xiDuct));
            }
        }
        if (!ok) {
            bOver = bCJCX = bFail = bMsg1 = 1;
            bNoBendLines = 1;
            Msg1 = "受压钢筋无法布置 (h0 ≤ as'), 请重新设计截面 !";
            return;
        }
    }
    if (As_ + As1_ > pjr::kMaxTotalRatio * bw * hh) {
        // more bars than a section can hold (the 5 % of the column objects):
        // no design, whatever the ratio limits say
        bOver = bCJCX = bFail = bMsg1 = 1;
        bNoBendLines = 1;
        Msg1 = Fmt("纵筋配筋率%.2f%%超过5%%, 截面尺寸不足, 请加大截面 !",
                   100.0 * (As_ + As1_) / (bw * hh));
    } else if (bKv && iKvType != BEAM_KV_DOORFRAME) {
        // Only a warning: the bars stand and bFail is not touched.
        const float rmax = pjr::MaxTension(S, iRein);
        if (As_ / (bw * h0) > rmax) {
            bWarn = 1;
            MsgWarn = Fmt("受拉钢筋配筋率%.2f%% > %.2f%%, 宜加大截面 !", 100.0 * As_ / (bw * h0),
                          100.0 * rmax);
        }
    }
    Ksai = xi;
    // Ksai was stored just before, so it describes the depth needed for strength, not the one that
    // goes with the raised area.
    if (As_ < Amin) {
        As_ = Amin;
        bMinBend = bGZPJ = bMsg3 = 1;
        Msg3 = Fmt("按最小配筋率%.3f%%配筋", 100.0 * rou_min);
    }
    if (doubly && As1_ < Amin1)
        As1_ = Amin1;
    As = Finite(As_);
    As1 = Finite(As1_);
}

// Three routes to the root steel: a corbel when the load arm iA is within h0, bending with
// horizontal tension when fQh is positive, and plain bending otherwise. They meet at the minimum
// ratio at the end. As1 stays 0 throughout.
void PJ_BEAM_KV::DoorFrame() {
    ClearResults();
    As = As1 = Ksai = 0;
    bNoBendLines = bMinBend = 0;
    if (!CheckSizes("门框墙配筋"))
        return;
    const float h0 = h - iAs;
    const float Fv = std::fabs(V), Fh = std::max(0.0f, fQh);
    const float Md = std::fabs(M);
    float As_;
    if (iA > 0 && iA <= h0) {
        // corbel, GB50010-2010 9.3.11 (GB50010-2002 10.8.2): a ≥ 0.3h0
        const float a = std::max(static_cast<float>(iA), 0.3f * h0);
        // With iA = 100 and h0 = 400 the arm is raised to 0.3·400 = 120 mm. For V = 200 kN and fy
        // = 360 the first term is 200000·120/(0.85·360·400) = 196 mm².
        As_ = Fv * a / (0.85f * S.fy * h0) + 1.2f * Fh / S.fy;
        bMsg3 = 1;
        Msg3 = Fmt("a/h0=%.2f ≤ 1, 按牛腿计算", a / h0);
        Ksai = XiFromAlphaS(Fv * a / (S.alpha1 * S.fc * b * h0 * h0));
    } else if (Fh > kTiny) {
        // cantilever root under moment and horizontal tension
        pjr::EccInput in;
        in.N = Fh;
        in.M = Md;
        in.b = b;
        in.h = h;
        in.as = static_cast<float>(iAs);
        in.as1 = static_cast<float>(iAs1);
        in.fc = S.fc;
        in.symmetric = false;
        // The minimum ratios are switched off in the input because rou_min is applied below for
        // all routes.
        in.minT = in.minTT = in.minC = 0.0f;
        const pjr::EccResult r = pjr::EccDesign(S, in);
        As_ = r.As;
        Ksai = r.xi;
        if (r.over) {
            bOver = bCJCX = bFail = bMsg1 = 1;
            Msg1 = "相对受压区高度ξ > ξb, 超筋 !";
        }
    } else {
        const float a1fc = S.alpha1 * S.fc;
        const float xi = XiFromAlphaS(Md / (a1fc * b * h0 * h0));
        Ksai = xi < 0 ? 1.0f : xi;
        const float xibM = pjr::XibFlexure(S);
        if (xi < 0 || xi > xibM) {
            bOver = bCJCX = bFail = bMsg1 = 1;
            bNoBendLines = 1;
            Msg1 = Fmt("相对受压区高度ξ=%.3f > %.3f, 超筋 !", Ksai, xibM);
            return;
        }
        As_ = a1fc * b * xi * h0 / S.fy;
    }
    const float Amin = rou_min * b * h;
    if (As_ < Amin) {
        As_ = Amin;
        bMinBend = bGZPJ = 1;
        // A corbel note already in Msg3 is kept; bMinBend still records that the minimum governed.
        if (!bMsg3) {
            bMsg3 = 1;
            Msg3 = Fmt("按最小配筋率%.3f%%配筋", 100.0 * rou_min);
        }
    }
    As = Finite(As_);
}

void PJ_BEAM_KV::Bent_DJ() {
    if (iKvType == BEAM_KV_DOORFRAME)
        DoorFrame();
    else
        BendRect(false, b, h, 0, 0, 0, 0);
}

// Has no door-frame branch: the doubly reinforced design is the same for each iKvType.
void PJ_BEAM_KV::Bent_SJ() {
    BendRect(true, b, h, 0, 0, 0, 0);
}

// Finds stirrup area per unit length from the shear beyond the concrete share, and records the
// steps in m_sh for GetText. Kind 1 is a slab, 2 a concentrated load and 3 a uniform load.
void PJ_BEAM_KV::Sheer() {
    ClearResults();
    Av = 0;
    bMinShear = 0;
    m_sh = ShearNote();
    if (!CheckSizes("抗剪"))
        return;
    const float h0 = h - iAs;
    const float Vd = std::fabs(V) * S.gammaD;
    // The caller's concrete shear-strength adjustment factor (shearAdj) and the
    // extra factor on the concrete term (f1).
    const float ftS = S.ft * fShearAdj * fShearFac;
    // fShearFac is left out on purpose of the limit: it scales the concrete shear term only, not
    // the section size check.
    const float fcS = S.fc * fShearAdj;
    const float lim = pjr::ShearLimit(S, fcS, b, h0);
    // The calculation goes on after this failure, so GetText can still show Vc and the stirrup
    // demand. Callers must look at bFail before using Av.
    if (Vd > lim) {
        bCJCX = bFail = bMsg1 = 1;
        Msg1 = Fmt("剪力V=%.1fkN > %.1fkN, 截面尺寸不足, 请加大截面 !", Vd / 1000.0, lim / 1000.0);
    }
    float Vc, k, coef;
    int kind;
    float lam = lambda;
    // For a door frame with a load arm, the shear-span ratio comes from the geometry and replaces
    // the lambda given to set_value.
    if (iKvType == BEAM_KV_DOORFRAME && iA > 0)
        lam = iA / h0;
    if (bPlate || iBeamType == BEAM_SHEAR_PLATE) {
        // slabs without stirrups, GB50010-2010 6.3.3 / GB50010-2002 7.5.3
        const float hh0 = std::clamp(h0, 800.0f, 2000.0f);
        // Depths up to 800 mm give 1.0; h0 = 1000 gives 0.8^0.25 = 0.946.
        coef = std::pow(800.0f / hh0, 0.25f); // βh
        Vc = 0.7f * coef * ftS * b * h0;
        k = (S.code == 2010) ? 1.0f : 1.25f;
        kind = 1;
    } else if (lam > 0) {
        // concentrated load, GB50010-2010 6.3.4: αcv = 1.75/(λ + 1), 1.5 ≤ λ ≤ 3
        coef = std::clamp(lam, 1.5f, 3.0f); // λ
        Vc = 1.75f / (coef + 1.0f) * ftS * b * h0;
        k = 1.0f;
        kind = 2;
    } else {
        coef = Psi1();
        Vc = 0.7f * coef * ftS * b * h0;
        k = (S.code == 2010) ? 1.0f : 1.25f; // GB50010-2002 7.5.4: 1.25 fyv
        kind = 3;
    }
    // Filled before the early return below, so the text is complete even when no stirrups are
    // needed.
    m_sh.kind = kind;
    m_sh.Vd = Vd;
    m_sh.Vc = Vc;
    m_sh.lim = lim;
    m_sh.coef = coef;
    m_sh.ft = ftS;
    m_sh.h0 = h0;
    m_sh.k = k;
    m_sh.fyv = S.fyv;
    // Av stays 0 here; bMinShear tells the caller to place detailing stirrups.
    if (Vd <= Vc) {
        bMinShear = bGZPJ = 1;
        if (!bMsg3) {
            bMsg3 = 1;
            Msg3 = "按构造配置箍筋";
        }
        return;
    }
    // Result in mm²/mm. An excess of 100 kN with k = 1, fyv = 270 and h0 = 500 gives 100000/135000
    // = 0.741.
    float av = (Vd - Vc) / (k * S.fyv * h0);
    if (rou_sv_min > 0 && av < rou_sv_min * b) {
        av = rou_sv_min * b;
        bMinShear = bGZPJ = 1;
        m_sh.minGoverns = true;
    }
    Av = Finite(av);
}

// Tries the cases in order: section too small, detailing only, torsion negligible, then the full
// design. Asv is the shear stirrup area per length, Avt one torsion leg per length and Ast the
// total longitudinal torsion steel.
void PJ_BEAM_KV::Sheer_Twist() {
    ClearResults();
    Asv = Avt = Ast = 0;
    bCombined = 0;
    bMinShear = 0;
    m_sh = ShearNote();
    if (!CheckSizes("剪扭"))
        return;
    const float h0 = h - iAs;
    const float Vd = std::fabs(V) * S.gammaD;
    const float Td = std::fabs(T) * S.gammaD;
    const float ftS = S.ft * fShearAdj * fShearFac;
    const float fcS = S.fc * fShearAdj;
    const float bmin = std::min(b, h), hmax = std::max(b, h);
    // The shorter side takes the role of b, so a lying section works too. For 300 × 600 this gives
    // 300²·(1800 − 300)/6 = 22.5·10⁶ mm³.
    const float Wt = bmin * bmin * (3 * hmax - bmin) / 6;             // GB50010-2010 6.4.3-1
    const float c = std::max(static_cast<float>(iAs) - 10.0f, 15.0f); // core to the stirrups
    const float bcor = b - 2 * c, hcor = h - 2 * c;
    if (!(bcor > 0) || !(hcor > 0)) {
        tell_error1(210, "剪扭: 截面太小 (b=%.0f, h=%.0f)", b, h);
        bFail = bCJCX = bMsg1 = 1;
        Msg1 = "截面尺寸错误, 无法配筋 !";
        return;
    }
    // Section limit, GB50010-2010 6.4.1: V/(b·h0) + T/(0.8·Wt) ≤ 0.25βc·fc
    const float lim = pjr::ShearLimit(S, fcS, b, h0) / (b * h0);
    const float tau = Vd / (b * h0) + Td / (0.8f * Wt);
    if (tau > lim) {
        bCJCX = bFail = bMsg1 = 1;
        Msg1 = Fmt("V/(bh0)+T/(0.8Wt)=%.3f > %.3f N/mm2, 截面尺寸不足 !", tau, lim);
    }
    if (Vd / (b * h0) + Td / Wt <= 0.7f * ftS) {
        // GB50010-2010 6.4.2: detailing only
        bGZPJ = bMinShear = bMsg3 = 1;
        Msg3 = "V/(bh0)+T/Wt ≤ 0.7ft, 按构造配置剪扭钢筋";
        return;
    }
    const float k = (S.code == 2010) ? 1.0f : 1.25f;
    // Uniform load: αcv = 0.7, βt = 1.5/(1 + 0.5·V·Wt/(T·b·h0)) (6.4.8-2);
    // concentrated load λ: αcv = 1.75/(λ + 1), βt = 1.5/(1 + 0.2(λ + 1)·V·Wt/(T·b·h0)) (6.4.8-5).
    const bool conc = lambda > 0;
    const float lam = conc ? std::clamp(lambda, 1.5f, 3.0f) : 0.0f;
    const float acv = conc ? 1.75f / (lam + 1.0f) : 0.7f;
    const float kb = conc ? 0.2f * (lam + 1.0f) : 0.5f;
    const float kv = conc ? 1.0f : k;
    // Avt and Ast stay 0 on this route, and bCombined marks it for the caller.
    if (Td <= 0.175f * ftS * Wt) {
        // GB50010-2010 6.4.12: torsion negligible, shear alone
        bCombined = 1;
        const float Vc = acv * ftS * b * h0;
        Asv = Vd > Vc ? (Vd - Vc) / (kv * S.fyv * h0) : 0.0f;
        return;
    }
    // When shear is small, βt stays 1, the concrete gives its full share to torsion, and no shear
    // stirrups are computed.
    const bool noShear = Vd <= 0.5f * acv * ftS * b * h0; // GB50010-2010 6.4.12
    float bt = 1.0f;
    // βt splits the concrete between the two actions. If V·Wt/(T·b·h0) = 2 under uniform load, βt
    // = 1.5/(1 + 0.5·2) = 0.75, leaving 1.5 − 0.75 = 0.75 for shear. Td is above zero here because
    // small torsion has already returned.
    if (!noShear)
        bt = std::clamp(1.5f / (1.0f + kb * Vd * Wt / (Td * b * h0)), 0.5f, 1.0f);
    // The clamp also makes an unset zeta of 0 usable, as 0.6, which keeps the square root in the
    // divisor above zero.
    const float z = std::clamp(zeta, 0.6f, 1.7f);
    const float Acor = bcor * hcor, ucor = 2 * (bcor + hcor);
    float asv = noShear
                    ? 0.0f
                    : std::max(0.0f, (Vd - acv * (1.5f - bt) * ftS * b * h0) / (kv * S.fyv * h0));
    float avt = std::max(0.0f, (Td - 0.35f * bt * ftS * Wt) / (1.2f * std::sqrt(z) * S.fyv * Acor));
    float ast = z * S.fyv * avt * ucor / S.fy; // 6.4.4-2
    // minimum ratios, GB50010-2010 9.2.10 and 9.2.5
    const float rsv = 0.28f * S.ft / S.fyv; // minimum ratios on the unreduced strength
    // Avt is one leg, so two of them count towards the total. Any shortfall goes into asv and the
    // torsion leg is left as designed.
    if (asv + 2 * avt < rsv * b) {
        asv = rsv * b - 2 * avt;
        bMinShear = 1;
    }
    // Capped at 2, which is also used without shear to avoid dividing by zero. At the cap the
    // ratio below is 0.6·√2 = 0.849 times ft/fy.
    const float tv = Vd > kTiny ? std::min(2.0f, Td / (Vd * b)) : 2.0f;
    const float rtl = 0.6f * std::sqrt(tv) * S.ft / S.fy;
    if (ast < rtl * b * h)
        ast = rtl * b * h;
    Asv = Finite(asv);
    Avt = Finite(avt);
    Ast = Finite(ast);
    // Set last, so the early returns leave kind at 0 and GetText offers no torsion line for them.
    m_sh.kind = 4;
    m_sh.bt = bt;
}

void PJ_BEAM_KV::Out_CJCX(FILE *fp) const {
    if (!fp)
        return;
    if (bMsg1)
        std::fprintf(fp, "      ------  %s\n", Msg1.c_str());
    if (bMsg2)
        std::fprintf(fp, "      ------  %s\n", Msg2.c_str());
    // Fallback line for an exceeded limit that left no message of its own.
    if (!bMsg1 && !bMsg2 && bCJCX)
        std::fprintf(fp, "      ------  超限 !\n");
    if (bWarn)
        std::fprintf(fp, "      ------  %s\n", MsgWarn.c_str());
}

void PJ_BEAM_KV::Out_GZPJ(FILE *fp) const {
    if (fp && bGZPJ && bMsg3)
        std::fprintf(fp, "      ------  %s\n", Msg3.c_str());
}

// Returns report text for a key, or an empty string when the key does not apply. Apart from
// Wan.Ksai, the answers follow the latest Sheer or Sheer_Twist run through m_sh.kind.
std::string PJ_BEAM_KV::GetText(const std::string &key) const {
    if (key == "Wan.Ksai")
        return Fmt("%.4f", Ksai);
    const ShearNote &n = m_sh;
    if (n.kind == 4) {
        if (key == "JianNiu.RTF.Av3")
            return Fmt("βt=%.3f, Asv/s=%.4f, Ast1/s=%.4f (mm2/mm)", n.bt, Asv, Avt);
        return std::string();
    }
    if (n.kind == 0)
        return key == "JianNiu.No_Av" ? std::string(1, '0') : std::string();
    // Same comparison as in Sheer, so the text agrees with the branch taken there.
    const bool need = n.Vd > n.Vc;
    if (key == "JianNiu.No_Av")
        return std::string(1, need ? '1' : '0');
    if (key == "JianNiu.RTF.JieMian")
        return Fmt(n.Vd <= n.lim ? "V = %.2f kN ≤ 0.25βc·fc·b·h0 = %.2f kN, 截面满足"
                                 : "V = %.2f kN > 0.25βc·fc·b·h0 = %.2f kN, 截面不满足",
                   n.Vd / 1000.0, n.lim / 1000.0);
    // n.coef holds βh, λ or ψ1 depending on the kind, so each formula must be paired with its own
    // case.
    if (key == "JianNiu.RTF.No_Av1") {
        if (n.kind == 1)
            return Fmt("Vc = 0.7βh·ft·b·h0, βh=%.3f, ft=%.3f: Vc = %.2f kN", n.coef, n.ft,
                       n.Vc / 1000.0);
        if (n.kind == 2)
            return Fmt("Vc = 1.75/(λ+1)·ft·b·h0, λ=%.2f: Vc = %.2f kN", n.coef, n.Vc / 1000.0);
        return Fmt("Vc = 0.7ψ1·ft·b·h0, ψ1=%.3f: Vc = %.2f kN", n.coef, n.Vc / 1000.0);
    }
    if (key == "JianNiu.RTF.No_Av2")
        return Fmt(need ? "V = %.2f kN > Vc, 需配抗剪钢筋" : "V = %.2f kN ≤ Vc, 不需配抗剪钢筋",
                   n.Vd / 1000.0);
    // The keys below describe calculated stirrups and are empty when the concrete alone is enough.
    if (!need)
        return std::string();
    if (key == "JianNiu.RTF.Av0")
        return Fmt("fyv = %.1f N/mm2, h0 = %.0f mm", n.fyv, n.h0);
    if (key == "JianNiu.RTF.Av1")
        return Fmt("Asv/s = (V - Vc)/(%.2f·fyv·h0)", n.k);
    // Reads the current rou_sv_min, not a stored copy, so fetch the text before changing the
    // minimum ratios.
    if (key == "JianNiu.RTF.Av2")
        return n.minGoverns ? Fmt("按最小配箍率 %.3f%%", 100.0 * rou_sv_min) : std::string();
    if (key == "JianNiu.RTF.Av3")
        return Fmt("Asv/s = %.4f (mm2/mm)", Av);
    return std::string();
}

// ---------------------------------------------------------------- I-section
void PJ_BEAM_I_KV::set_value(float m, float v, float t, float bb, float hh, float bft, float hft,
                             float bfc, float hfc, int flag, float z, float lam) {
    // The base class keeps the web as b × h. Here bf × hf is the tension flange and bf1 × hf1 the
    // compression flange, the order BendRect relies on below.
    PJ_BEAM_KV::set_value(m, v, t, bb, hh, flag, z, lam);
    bf = bft;
    hf = hft;
    bf1 = bfc;
    hf1 = hfc;
}

// Goes straight to BendRect, so a door-frame iKvType does not lead to DoorFrame for this section.
void PJ_BEAM_I_KV::Bent_DJ() {
    BendRect(false, b, h, bf1, hf1, bf, hf);
}
void PJ_BEAM_I_KV::Bent_SJ() {
    BendRect(true, b, h, bf1, hf1, bf, hf);
}
