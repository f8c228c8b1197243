// Design strengths, code constants and minimum ratios of the design objects.
#include "rules.h"

#include "corekit.h"
#include "matcodes.h"

#include <algorithm>
#include <cmath>

namespace pjr {

namespace {
constexpr float kMaxFyv = 360.0f;       // GB50010-2010 4.2.3, stirrups
constexpr float kMaxFyTension = 300.0f; // GB50010-2002 table 4.2.3-1 note 1
} // namespace

float GammaSteel(int code, int grade) {
    Rein_Prop r;
    if (!get_rein_property(grade, &r, code))
        return 1.0f;
    // GB50038-2005 table 4.2.3: HPB235 1.50, HRB335 1.35, HRB400/RRB400 1.20.
    // The table has no HPB300 or 500 MPa bars: HPB300 1.40 and 500 MPa bars 1.10
    // (the factor falls as the yield strength rises).
    if (r.fyk <= 240.0f)
        return 1.50f;
    if (r.fyk <= 310.0f)
        return 1.40f;
    if (r.fyk <= 340.0f)
        return 1.35f;
    if (r.fyk <= 450.0f)
        return 1.20f;
    return 1.10f;
}

float GammaConcrete(int con, bool steam) {
    // GB50038-2005 table 4.2.3: 1.50 up to C55, 1.40 for C60-C80; steam-cured or
    // with an early-strength admixture ×0.9.
    float g = con <= 55 ? 1.50f : 1.40f;
    return steam ? g * 0.9f : g;
}

bool LoadStrength(PjStrength &s, int con, int rein, int stirrup, bool dynamic, bool steam,
                  std::string &err) {
    s = PjStrength();
    s.code = G_guifan;
    s.con = con;
    s.fcu = static_cast<float>(con);
    Con_Prop c;
    Rein_Prop r, rv;
    if (!get_rc_property(con, &c, s.code)) {
        err = "混凝土等级错误: C" + std::to_string(con);
        return false;
    }
    if (!get_rein_property(rein, &r, s.code)) {
        err = "纵筋级别错误: " + std::to_string(rein);
        return false;
    }
    if (stirrup <= 0)
        rv = r; // no stirrup grade given: the main bars' grade
    else if (!get_rein_property(stirrup, &rv, s.code)) {
        err = "箍筋级别错误: " + std::to_string(stirrup);
        return false;
    }
    const bool old = OldCode(s.code);
    // GBJ10-89 / SL/T191-96 take the flexural compressive strength fcm in the
    // compression zone of bending and eccentric members.
    float fc = old && c.fcm > 0 ? c.fcm : c.fc;
    float ft = c.ft;
    const float gc = dynamic ? GammaConcrete(con, steam) : 1.0f;
    s.fc = fc * gc;
    s.fcA = c.fc * gc;
    s.fc0 = c.fc;
    s.ft = ft * gc;
    s.ftk = c.ftk;
    s.ft0 = c.ft;
    s.fy0 = r.fy;
    s.Ec = c.Ec;
    const float gs = dynamic ? GammaSteel(s.code, rein) : 1.0f;
    const float gv = dynamic ? GammaSteel(s.code, stirrup > 0 ? stirrup : rein) : 1.0f;
    s.fy = r.fy * gs;
    s.fy1 = r.fy_ * gs;
    // GB50010-2002 table 4.2.3-1 note 1 (GBJ10-89 alike): bars of axially and
    // small-eccentrically tensioned members at most 300 N/mm²; GB50010-2010 has no
    // such limit. The dynamic strength is γd times the limited static one.
    s.fyT = (s.code == 2010 || s.code == 96 ? r.fy : std::min(r.fy, kMaxFyTension)) * gs;
    // GB50010-2010 4.2.3: stirrups in shear, torsion and punching at most
    // 360 N/mm²; the dynamic strength is γd times the limited value.
    s.fyv = std::min(rv.fy, kMaxFyv) * gv;
    s.Es = r.Es;
    if (!old && s.fcu > 50.0f) {
        // GB50010-2010 6.2.6 / GB50010-2002 7.1.3: linear between C50 and C80.
        const float t = std::min(1.0f, (s.fcu - 50.0f) / 30.0f);
        s.alpha1 = 1.0f - 0.06f * t;
        s.beta1 = 0.8f - 0.06f * t;
        s.epscu = 0.0033f - (s.fcu - 50.0f) * 1e-5f;
    }
    // Relative balanced depth, GB50010-2010 6.2.7 (GBJ10-89 alike):
    // ξb = β1 / (1 + fy / (Es·εcu)).
    s.xib = s.beta1 / (1.0f + s.fy / (s.Es * s.epscu));
    // SL/T191-96: structural factor γd = 1.20 of reinforced concrete.
    s.gammaD = s.code == 96 ? 1.20f : 1.0f;
    return true;
}

static float Kv4117Tension(float fcu) {
    // GB50038-2005 table 4.11.7, tension bars of bending and eccentric members.
    if (fcu <= 35.0f)
        return 0.0025f;
    if (fcu <= 55.0f)
        return 0.0030f;
    return 0.0035f;
}

static float BarClass(const PjStrength &s, int rein) {
    Rein_Prop r;
    if (!get_rein_property(rein, &r, s.code))
        return 335.0f;
    return r.fyk;
}

float MinTension(const PjStrength &s, int rein, bool kv, bool plate) {
    float m;
    if (s.code == 89)
        m = s.fcu <= 35.0f ? 0.0015f : 0.0020f; // GBJ10-89
    else if (s.code == 96)
        m = 0.0015f; // SL/T191-96, beams and slabs
    else {
        // GB50010-2002 9.5.1 / GB50010-2010 8.5.1: max(0.20 %, 45 ft/fy).
        float base = 0.0020f;
        if (s.code == 2010 && plate && BarClass(s, rein) >= 400.0f)
            base = 0.0015f;
        m = std::max(base, 0.45f * s.ft0 / s.fy0);
    }
    if (kv)
        m = std::max(m, Kv4117Tension(s.fcu));
    return m;
}

float MinTensionCompMember(const PjStrength &s, int rein, bool kv) {
    float m = s.code == 96 ? 0.0015f : 0.0020f; // one side of a compression member
    if (kv)
        m = std::max(m, Kv4117Tension(s.fcu));
    (void)rein;
    return m;
}

float MinOneSide(const PjStrength &s) {
    // GB50010 and GB50038-2005 table 4.11.7: one side 0.20 %.
    return s.code == 96 ? 0.0015f : 0.0020f;
}

float MinTotal(const PjStrength &s, int rein, bool kv, bool wall) {
    const float cls = BarClass(s, rein);
    float m;
    if (OldCode(s.code))
        m = 0.0040f; // GBJ10-89 / SL/T191-96 axially loaded columns
    else if (s.code == 2010)
        m = cls >= 500.0f ? 0.0050f : (cls >= 400.0f ? 0.0055f : 0.0060f);
    else
        m = cls >= 400.0f ? 0.0050f : 0.0060f; // GB50010-2002 9.5.1: HRB400/RRB400 0.1 less
    if (!OldCode(s.code) && s.fcu >= 60.0f)
        m += 0.0010f;
    if (kv) {
        // GB50038-2005 table 4.11.7: 0.60 % (C60-C80 0.70 %), walls 0.40 %;
        // HRB400/RRB400 bars 0.1 % less.
        float k = wall ? 0.0040f : (s.fcu >= 60.0f ? 0.0070f : 0.0060f);
        if (!wall && cls >= 400.0f)
            k -= 0.0010f;
        m = wall ? k : std::max(m, k);
    }
    return m;
}

float MaxTension(const PjStrength &s, int rein) {
    // GB50038-2005 table 4.11.8 (%), advisory: HPB bars 2.2 (C25) / 2.5 (C30 and
    // above); ribbed bars 2.0 / 2.4.
    const bool plain = BarClass(s, rein) <= 310.0f;
    const bool low = s.fcu < 30.0f;
    if (plain)
        return low ? 0.022f : 0.025f;
    return low ? 0.020f : 0.024f;
}

float BetaC(float fcu) {
    // GB50010-2010 6.3.1: 1.0 up to C50, 0.8 at C80, linear between.
    if (fcu <= 50.0f)
        return 1.0f;
    return 1.0f - 0.2f * std::min(1.0f, (fcu - 50.0f) / 30.0f);
}

float ShearLimit(const PjStrength &s, float fc, float b, float h0, float hw) {
    // GB50010-2010 6.3.1: hw/b ≤ 4: 0.25βc·fc·b·h0; ≥ 6: 0.2; linear between.
    const float r = (hw < 0 ? h0 : hw) / b;
    float k = 0.25f;
    if (r >= 6.0f)
        k = 0.20f;
    else if (r > 4.0f)
        k = 0.25f - 0.025f * (r - 4.0f);
    return k * BetaC(s.fcu) * fc * b * h0;
}

float StabilityPhi(float r) {
    // GB50010-2010 table 6.2.15 (GB50010-2002 table 7.3.1), l0/b.
    static const float x[] = {8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28,
                              30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50};
    static const float y[] = {1.0f,  0.98f, 0.95f, 0.92f, 0.87f, 0.81f, 0.75f, 0.70f,
                              0.65f, 0.60f, 0.56f, 0.52f, 0.48f, 0.44f, 0.40f, 0.36f,
                              0.32f, 0.29f, 0.26f, 0.23f, 0.21f, 0.19f};
    if (!(r > 8.0f))
        return 1.0f;
    if (r >= 50.0f)
        return 0.19f;
    for (int i = 1; i < 22; ++i)
        if (r <= x[i])
            return y[i - 1] + (y[i] - y[i - 1]) * (r - x[i - 1]) / (x[i] - x[i - 1]);
    return 0.19f;
}

float StabilityPhiRadius(float l0, float i) {
    return i > 0 ? StabilityPhi(l0 / (i * std::sqrt(12.0f))) : 1.0f;
}

} // namespace pjr

bool GetKvStrength(PjStrength &s, int con, int rein, int stirrup, int steam) {
    std::string err;
    if (pjr::LoadStrength(s, con, rein, stirrup, true, steam != 0, err))
        return true;
    s = PjStrength();
    return false;
}
