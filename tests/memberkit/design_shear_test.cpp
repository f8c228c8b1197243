// Shear and shear with torsion of civil-defence beams and strips against hand calculations, 2002
// and 2010.
#include "corekit.h"
#include "memberkit.h"

#include "../support/code_year.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 250×500, as = 40 (h0 = 460), C30, HRB400 bars, HRB335 stirrups, shear reduction 0.8.
void Ini(PJ_BEAM_KV &p, float span = 0.0f) {
    p.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 500, span, 0.8f, 0, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
}

const double ftd = 1.5 * 1.43 * 0.8; // dynamic ft (GB50038-2005 4.2.3) ×0.8 (4.10) = 1.716
const double fyv = 1.35 * 300;       // HRB335 stirrups 405
const double fy = 1.2 * 360;         // 432
const double b = 250, h = 500, h0 = 460;

} // namespace

TEST(MemberShear, StirrupsUnderGb50010Of2010And2002) {
    // Vc = 0.7·ft·b·h0 = 0.7·1.716·250·460 = 138138 N; Asv/s = (V − Vc)/(k·fyv·h0),
    // k = 1.0 (GB50010-2010 6.3.4) or 1.25 (GB50010-2002 7.5.4, uniform load).
    const double V = 300e3;
    const double Vc = 0.7 * ftd * b * h0;
    struct Case {
        int year;
        double k;
    } cases[] = {{2010, 1.0}, {2002, 1.25}};
    for (const Case &c : cases) {
        KvCodeYear y(c.year);
        PJ_BEAM_KV p;
        Ini(p);
        p.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 0);
        p.Sheer();
        EXPECT_EQ(p.if_CJCX(), 0);
        EXPECT_NEAR(p.Av, (V - Vc) / (c.k * fyv * h0), 1e-4) << c.year;
        EXPECT_EQ(p.GetText("JianNiu.No_Av"), "1");
    }
}

TEST(MemberShear, SpanCorrectionAndConcentratedLoad) {
    KvCodeYear y(2010);
    const double V = 300e3;
    // GB50038-2005 4.10: ψ1 = 1 − (l/h0 − 8)/15 = 1 − (6000/460 − 8)/15 = 0.66377
    const double psi = 1 - (6000.0 / h0 - 8) / 15;
    PJ_BEAM_KV p;
    Ini(p, 6.0f);
    p.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_NEAR(p.Av, (V - 0.7 * psi * ftd * b * h0) / (fyv * h0), 1e-4);
    // a short span keeps ψ1 = 1, a very long one stops at 0.6
    PJ_BEAM_KV q;
    Ini(q, 30.0f);
    q.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 0);
    q.Sheer();
    EXPECT_NEAR(q.Av, (V - 0.7 * 0.6 * ftd * b * h0) / (fyv * h0), 1e-4);
    // concentrated load λ = 2: αcv = 1.75/3
    PJ_BEAM_KV r;
    Ini(r);
    r.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 2.0f);
    r.Sheer();
    EXPECT_NEAR(r.Av, (V - 1.75 / 3 * ftd * b * h0) / (fyv * h0), 1e-4);
}

TEST(MemberShear, StaticBeamHasNoSpanCorrection) {
    // The span correction ψ1 belongs to blast-loaded beams (GB50038-2005 4.10); a beam
    // without the civil-defence flag keeps GB50010-2010 6.3.4: Vc = 0.7·ft·b·h0 with the
    // static ft = 1.43 and fyv = 300, whatever its span.
    KvCodeYear y(2010);
    const double V = 200e3;
    PJ_BEAM_KV p;
    p.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 500, 6.0f, 1.0f, 0, 0, 1.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    p.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_NEAR(p.Av, (V - 0.7 * 1.43 * b * h0) / (300 * h0), 1e-4);
}

TEST(MemberShear, DetailingAndSectionLimit) {
    KvCodeYear y(2010);
    PJ_BEAM_KV p;
    Ini(p);
    p.set_value(0, 100e3f, 0, 250, 500, 0, 1.2f, 0); // below Vc = 138.1 kN
    p.Sheer();
    EXPECT_EQ(p.Av, 0.0f);
    EXPECT_EQ(p.if_GZPJ(), 1);
    EXPECT_EQ(p.GetText("JianNiu.No_Av"), "0");
    // section limit 0.25·βc·fc·b·h0 = 0.25·17.16·250·460 = 493350 N
    p.set_value(0, 493e3f, 0, 250, 500, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_EQ(p.if_CJCX(), 0);
    p.set_value(0, 494e3f, 0, 250, 500, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_EQ(p.if_CJCX(), 1);
    EXPECT_TRUE(std::isfinite(p.Av));
}

TEST(MemberShear, SlabStripWithoutStirrups) {
    KvCodeYear y(2010);
    // 1000 wide, 300 thick, as = 25: Vc = 0.7·βh·ft·b·h0, βh = 1 (h0 < 800), no 0.8 (factor 1.0)
    PJ_BEAM_KV p;
    p.Ini_QiangBan(30, 3, 1, 0, 25, 25, 2, 1.0f, 0, 2, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    const double Vc = 0.7 * 1.5 * 1.43 * 1000 * 275;
    p.set_value(0, static_cast<float>(Vc - 100), 0, 1000, 300, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_EQ(p.GetText("JianNiu.No_Av"), "0");
    p.set_value(0, static_cast<float>(Vc + 1000), 0, 1000, 300, 0, 1.2f, 0);
    p.Sheer();
    EXPECT_EQ(p.GetText("JianNiu.No_Av"), "1");
    EXPECT_FALSE(p.GetText("JianNiu.RTF.Av3").empty());
}

TEST(MemberShear, ShearWithTorsion) {
    KvCodeYear y(2010);
    // V = 100 kN, T = 15 kN·m, ζ = 1.2. Wt = b²(3h − b)/6 = 13020833 mm³;
    // core 190×440 (stirrups 30 mm in), Acor = 83600, ucor = 1260.
    const double V = 100e3, T = 15e6, zeta = 1.2;
    const double Wt = b * b * (3 * h - b) / 6;
    const double Acor = 190.0 * 440.0, ucor = 2 * (190.0 + 440.0);
    // βt = 1.5/(1 + 0.5·V·Wt/(T·b·h0)) = 1.089 → 1.0 (GB50010-2010 6.4.8-2)
    double bt = 1.5 / (1 + 0.5 * V * Wt / (T * b * h0));
    bt = std::min(1.0, std::max(0.5, bt));
    const double Asv = (V - 0.7 * (1.5 - bt) * ftd * b * h0) / (fyv * h0);                // 0.16603
    const double Avt = (T - 0.35 * bt * ftd * Wt) / (1.2 * std::sqrt(zeta) * fyv * Acor); // 0.16131
    double Ast = zeta * fyv * Avt * ucor / fy;                                            // 228.7
    // minimum of the torsion bars 0.6·√(T/(V·b))·ft/fy·b·h on the unreduced ft = 2.145
    Ast = std::max(Ast, 0.6 * std::sqrt(T / (V * b)) * (1.5 * 1.43) / fy * b * h);
    PJ_BEAM_KV p;
    Ini(p);
    p.set_value(0, static_cast<float>(V), static_cast<float>(T), 250, 500, 0, 1.2f, 0);
    p.Sheer_Twist();
    EXPECT_EQ(p.if_CJCX(), 0);
    EXPECT_EQ(p.bCombined, 0);
    EXPECT_NEAR(p.Asv, Asv, 1e-4);
    EXPECT_NEAR(p.Avt, Avt, 1e-4);
    EXPECT_NEAR(p.Ast, Ast, 0.1);
    // concentrated load λ = 2 (GB50010-2010 6.4.8-5): βt = 1.5/(1 + 0.2(λ+1)·V·Wt/(T·b·h0)),
    // Asv/s = (V − (1.5 − βt)·1.75/(λ+1)·ft·b·h0)/(fyv·h0)
    {
        const double btc = std::min(1.0, 1.5 / (1 + 0.2 * 3 * V * Wt / (T * b * h0))); // 1.1
        p.set_value(0, static_cast<float>(V), static_cast<float>(T), 250, 500, 0, 1.2f, 2.0f);
        p.Sheer_Twist();
        EXPECT_NEAR(p.Asv, (V - (1.5 - btc) * 1.75 / 3 * ftd * b * h0) / (fyv * h0), 1e-4);
        EXPECT_NEAR(p.Avt, (T - 0.35 * btc * ftd * Wt) / (1.2 * std::sqrt(zeta) * fyv * Acor),
                    1e-4);
    }
    // torsion below 0.175·ft·Wt: shear alone, one combined stirrup value
    p.set_value(0, 200e3f, 1e6f, 250, 500, 0, 1.2f, 0);
    p.Sheer_Twist();
    EXPECT_EQ(p.bCombined, 1);
    EXPECT_EQ(p.Avt, 0.0f);
    EXPECT_NEAR(p.Asv, (200e3 - 0.7 * ftd * b * h0) / (fyv * h0), 1e-4);
    // torsion without shear still designs the torsion stirrups (βt = 1)
    const double T2 = 20e6;
    p.set_value(0, 0, static_cast<float>(T2), 250, 500, 0, 1.2f, 0);
    p.Sheer_Twist();
    EXPECT_NEAR(p.Avt, (T2 - 0.35 * ftd * Wt) / (1.2 * std::sqrt(zeta) * fyv * Acor), 1e-4);
    // below V/(b·h0) + T/Wt = 0.7ft only detailing is needed
    p.set_value(0, 50e3f, 5e6f, 250, 500, 0, 1.2f, 0);
    p.Sheer_Twist();
    EXPECT_EQ(p.if_GZPJ(), 1);
    EXPECT_EQ(p.Avt, 0.0f);
}

TEST(MemberShear, StirrupStrengthAtMost360BeforeTheDynamicFactor) {
    // GB50010-2010 4.2.3: stirrups in shear at most 360 N/mm², so HRB500/HRBF500 (435)
    // count as 360; blast: γd·360 = 1.10·360 = 396 (not 1.10·435 = 478.5). HRB400
    // stirrups keep 1.2·360 = 432. Asv/s = (V − 0.7·ft·b·h0)/(fyv·h0).
    KvCodeYear y(2010);
    const double V = 300e3;
    struct Case {
        int stirrup, dyn;
        double ft, fyv;
    } cases[] = {{5, 1, ftd, 1.10 * 360},
                 {8, 1, ftd, 1.10 * 360},
                 {5, 0, 1.43 * 0.8, 360},
                 {3, 1, ftd, 1.2 * 360}};
    for (const Case &c : cases) {
        PJ_BEAM_KV p;
        p.Ini_Liang(30, 3, c.stirrup, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0, 1.0f, c.dyn);
        p.set_value(0, static_cast<float>(V), 0, 250, 500, 0, 1.2f, 0);
        p.Sheer();
        EXPECT_NEAR(p.fyv, c.fyv, 1e-3) << c.stirrup << " dyn " << c.dyn;
        EXPECT_NEAR(p.Av, (V - 0.7 * c.ft * b * h0) / (c.fyv * h0), 1e-4) << c.stirrup;
    }
}

TEST(MemberShear, MoreShearNeverGivesLessSteel) {
    KvCodeYear y(2010);
    PJ_BEAM_KV p;
    Ini(p, 6.0f);
    float last = 0;
    for (int i = 0; i <= 50; ++i) {
        p.set_value(0, i * 10e3f, 0, 250, 500, 0, 1.2f, 0);
        p.Sheer();
        EXPECT_GE(p.Av + 1e-6f, last) << i;
        last = p.Av;
    }
}
