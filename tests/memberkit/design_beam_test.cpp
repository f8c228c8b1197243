// Bending design of civil-defence beams and strips checked against hand calculations from the code
// formulas.
#include "corekit.h"
#include "memberkit.h"

#include "../support/code_year.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A beam 250×500, as = as' = 40, C30, HRB400 main bars, HRB335 stirrups, KV member.
void IniBeam(PJ_BEAM_KV &p, int con = 30, int rein = 3, float span = 0.0f) {
    p.Ini_Liang(con, rein, 2, 0, 40, 40, BEAM_GENERAL, 500, span, 0.8f, 0, BEAM_KV_MEMBER, 1.0f, 1,
                1.0f, 1.0f, 1.0f, 1.0f);
}

// GB50038-2005 table 4.2.3 dynamic strengths of C30 and HRB400.
const double fcd = 1.5 * 14.3; // 21.45
const double fyd = 1.2 * 360;  // 432
const double Es = 2.0e5, ecu = 0.0033;
const double xib = 0.8 / (1 + fyd / (Es * ecu)); // 0.48352

} // namespace

TEST(MemberBeam, DynamicStrengthsFollowGb50038Table423) {
    struct Case {
        int year, con, rein, steam;
        double fc, fy;
    } cases[] = {
        {2010, 30, 3, 0, 14.3 * 1.5, 360 * 1.20},       // C30, HRB400
        {2010, 60, 2, 0, 27.5 * 1.4, 300 * 1.35},       // above C55 concrete 1.4, HRB335
        {2010, 30, 3, 1, 14.3 * 1.5 * 0.9, 360 * 1.20}, // steam-cured ×0.9
        {2002, 30, 1, 0, 14.3 * 1.5, 210 * 1.50},       // HPB235 1.50
        {2002, 55, 4, 0, 25.3 * 1.5, 360 * 1.20},       // C55 still 1.5, RRB400
    };
    for (const Case &c : cases) {
        KvCodeYearMessages cy(c.year);
        PJ_BEAM_KV p;
        p.Ini_Liang(c.con, c.rein, c.rein, 0, 40, 40, 0, 500, 0, 0.8f, c.steam, 0);
        EXPECT_NEAR(p.fc, c.fc, 1e-3) << c.year << " C" << c.con;
        EXPECT_NEAR(p.fy, c.fy, 1e-3) << c.year << " grade " << c.rein;
    }
}

TEST(MemberBeam, SinglyReinforcedTableOfSections) {
    KvCodeYearMessages cy(2010);
    // Hand calculation: αs = M/(α1·fcd·b·h0²), ξ = 1 − √(1 − 2αs), As = α1·fcd·b·ξ·h0/fyd,
    // at least 0.25 % of b·h (GB50038-2005 table 4.11.7, C30).
    struct Case {
        double M_kNm, b;
    } cases[] = {{150, 250}, {60, 250}, {250, 300}, {20, 250}};
    for (const Case &c : cases) {
        const double h0 = 460;
        const double as = c.M_kNm * 1e6 / (fcd * c.b * h0 * h0);
        const double xi = 1 - std::sqrt(1 - 2 * as);
        double As = fcd * c.b * xi * h0 / fyd;
        As = std::max(As, 0.0025 * c.b * 500);
        PJ_BEAM_KV p;
        IniBeam(p);
        p.set_value(static_cast<float>(c.M_kNm * 1e6), 0, 0, static_cast<float>(c.b), 500, 0, 1.2f,
                    0);
        p.Bent_DJ();
        EXPECT_EQ(p.if_CJCX(), 0) << c.M_kNm;
        EXPECT_NEAR(p.As, As, 0.5) << "M=" << c.M_kNm;
        EXPECT_EQ(p.As1, 0.0f);
    }
    // 150 kN·m on 250×500: αs = 150e6/(21.45·250·460²) = 0.13219, ξ = 0.14232, As = 812.7 mm²
    PJ_BEAM_KV p;
    IniBeam(p);
    p.set_value(150e6f, 0, 0, 250, 500, 0, 1.2f, 0);
    p.Bent_DJ();
    EXPECT_NEAR(p.As, 812.7, 0.5);
    EXPECT_NEAR(std::stod(p.GetText("Wan.Ksai")), 0.14232, 1e-4);
}

TEST(MemberBeam, ZeroMomentGivesTheMinimumAreaOfTable4117) {
    KvCodeYearMessages cy(2010);
    // table 4.11.7: tension bars 0.25 % (C25-C35), 0.30 % (C40-C55), 0.35 % (C60-C80);
    // the static 45ft/fy stays below these (C45: 45·1.80/360 = 0.225 %).
    struct Case {
        int con;
        double ratio;
    } cases[] = {{30, 0.0025}, {45, 0.0030}, {65, 0.0035}};
    for (const Case &c : cases) {
        PJ_BEAM_KV p;
        IniBeam(p, c.con);
        p.set_value(0, 0, 0, 250, 500, 0, 1.2f, 0);
        p.Bent_SJ();
        EXPECT_NEAR(p.As, c.ratio * 250 * 500, 1e-3) << "C" << c.con;
        EXPECT_NEAR(p.As1, 0.002 * 250 * 500, 1e-3); // compression face 0.20 %
        EXPECT_EQ(p.if_GZPJ(), 1);
    }
}

TEST(MemberBeam, StaticStripMinimumDiffersBetween2002And2010) {
    // A strip designed without the civil-defence rules (i1 = 0): static strengths and the
    // GB50010 minimum. C30, HRB400: 45ft/fy = 45·1.43/360 = 0.179 %; GB50010-2002 9.5.1
    // keeps 0.20 %, GB50010-2010 8.5.1 note 2 lets slabs with 400 MPa bars go to 0.15 %.
    struct Case {
        int year;
        double ratio;
    } cases[] = {{2002, 0.0020}, {2010, 0.45 * 1.43 / 360}};
    for (const Case &c : cases) {
        KvCodeYearMessages cy(c.year);
        PJ_BEAM_KV p;
        p.Ini_QiangBan(30, 3, 1, 0, 25, 25, 0, 1.0f, 0, 0, 1.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_NEAR(p.fc, 14.3, 1e-4);
        p.set_value(0, 0, 0, 1000, 200, 1, 1.2f, 0);
        p.Bent_DJ();
        EXPECT_NEAR(p.As, c.ratio * 1000 * 200, 1e-2) << c.year;
    }
}

TEST(MemberBeam, OverReinforcedSingleAndDoublyReinforcedWithDuctilityLimit) {
    KvCodeYearMessages cy(2010);
    const double b = 250, h0 = 460, a1 = 40, z = h0 - a1;
    const double M = 450e6;
    // single: αs = 0.39658, ξ = 0.5452 > ξb = 0.4835 → over-reinforced
    PJ_BEAM_KV p;
    IniBeam(p);
    p.set_value(static_cast<float>(M), 0, 0, 250, 500, 0, 1.2f, 0);
    p.Bent_DJ();
    EXPECT_EQ(p.if_CJCX(), 1);
    EXPECT_EQ(p.bOver, 1);
    EXPECT_TRUE(std::isfinite(p.As));
    {
        // the note goes into the report
        std::FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        p.Out_CJCX(f);
        std::rewind(f);
        char buf[512] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        EXPECT_NE(std::string(buf, n).find("超筋"), std::string::npos);
    }
    // doubly with ξb: As = 2948 mm² is ρ = 2.56 % > 1.5 %, so GB50038-2005 4.10 limits
    // the neutral-axis depth x/h0 = (ρ − ρ')fyd/(αc·fcd) to 0.5/[β] = 1/6 ([β] = 3 for
    // bending, αc = 0.8 up to C50): the block depth ξ = 0.8/6 = 0.1333.
    // As' = (M − α1fcd·b·h0²·ξ(1 − ξ/2))/(fyd·z)
    const double xi = 0.8 / 6.0;
    const double As1 = (M - fcd * b * h0 * h0 * xi * (1 - 0.5 * xi)) / (fyd * z); // 1805.4
    const double As = (fcd * b * xi * h0 + fyd * As1) / fyd;                      // 2563.1
    p.Bent_SJ();
    EXPECT_EQ(p.if_CJCX(), 0);
    EXPECT_NEAR(p.As1, As1, 0.5);
    EXPECT_NEAR(p.As, As, 0.5);
    EXPECT_NEAR(p.Ksai, xi, 1e-5);
    // a moment whose ξb design stays below 1.5 %: compression bars from ξb.
    // 200 kN·m on 200×400 (h0 = 360): αs,max = ξb(1 − ξb/2) = 0.36662
    const double h0b = 360, Mb = 200e6, bb = 200;
    const double As1b = (Mb - fcd * bb * h0b * h0b * xib * (1 - 0.5 * xib)) / (fyd * (h0b - 40));
    const double Asb = (fcd * bb * xib * h0b + fyd * As1b) / fyd;
    ASSERT_GT(Asb / (bb * h0b), 0.015); // still above 1.5 %: the limit applies again
    PJ_BEAM_KV q;
    q.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 400, 0, 0.8f, 0, 0);
    q.set_value(static_cast<float>(Mb), 0, 0, 200, 400, 0, 1.2f, 0);
    q.Bent_SJ();
    const double As1c = (Mb - fcd * bb * h0b * h0b * xi * (1 - 0.5 * xi)) / (fyd * (h0b - 40));
    EXPECT_NEAR(q.As1, As1c, 0.5);
}

TEST(MemberBeam, DuctilityLimitCountsTheNeutralAxisDepth) {
    // GB50038-2005 4.10: x/h0 = (ρ − ρ')fyd/(αc·fcd) ≤ 0.5/[β] with αc = β1. C80 (α1 = 0.94,
    // β1 = 0.74, fcd = 1.4·35.9), HPB300 (fyd = 1.4·270): a singly reinforced design at
    // ξ = 0.14 has ρ = ξ·α1fcd/fyd = 1.75 % > 1.5 % and x/h0 = ξ·α1/β1 = 0.178 > 1/6,
    // although the block depth ξ itself is below 1/6: flagged.
    KvCodeYearMessages cy(2010);
    const double a1fc = 0.94 * 1.4 * 35.9, fy300 = 1.4 * 270, xi = 0.14;
    const double M = a1fc * 250 * 460.0 * 460.0 * xi * (1 - xi / 2);
    PJ_BEAM_KV p;
    IniBeam(p, 80, 1);
    p.set_value(static_cast<float>(M), 0, 0, 250, 500, 0, 1.2f, 0);
    p.Bent_DJ();
    EXPECT_NEAR(p.As, a1fc * 250 * xi * 460 / fy300, 0.5);
    EXPECT_EQ(p.if_CJCX(), 1);
    EXPECT_EQ(p.bMsg2, 1);
    // a lighter moment (ξ = 0.10, ρ = 1.25 %) is not limited
    const double M2 = a1fc * 250 * 460.0 * 460.0 * 0.10 * (1 - 0.05);
    p.set_value(static_cast<float>(M2), 0, 0, 250, 500, 0, 1.2f, 0);
    p.Bent_DJ();
    EXPECT_EQ(p.if_CJCX(), 0);
}

TEST(MemberBeam, SlabStripSignOfMomentOnlyChoosesTheFace) {
    KvCodeYearMessages cy(2010);
    PJ_BEAM_KV p, q;
    for (PJ_BEAM_KV *o : {&p, &q})
        o->Ini_QiangBan(30, 3, 1, 0, 25, 25, 0, 1.0f, 0, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    p.set_value(100e6f, 0, 0, 1000, 300, 1, 1.2f, 0);
    q.set_value(-100e6f, 0, 0, 1000, 300, 0, 1.2f, 0);
    p.Bent_SJ();
    q.Bent_SJ();
    EXPECT_FLOAT_EQ(p.As, q.As);
    // h0 = 275: αs = 100e6/(21.45·1000·275²) = 0.061647, ξ = 0.063663, As = 869.3 mm²/m
    // (above the 0.25 % minimum of 750 mm²/m)
    const double as = 100e6 / (fcd * 1000 * 275 * 275);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    EXPECT_NEAR(p.As, fcd * 1000 * xi * 275 / fyd, 0.5);
    EXPECT_NEAR(p.As1, 0.002 * 1000 * 300, 1e-3);
}

TEST(MemberBeam, FlangedSectionWithCompressionFlange) {
    KvCodeYearMessages cy(2010);
    // web 300×800 with a compression flange 1200×120, h0 = 760; M = 1500 kN·m.
    const double b = 300, h0 = 760, bf1 = 1200, hf1 = 120, M = 1500e6;
    const double Mf = fcd * bf1 * hf1 * (h0 - hf1 / 2); // 2162 kN·m ≥ M: rectangle bf' wide
    ASSERT_GT(Mf, M);
    const double as = M / (fcd * bf1 * h0 * h0);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    PJ_BEAM_I_KV p;
    p.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 800, 0, 0.8f, 0, 0);
    p.set_value(static_cast<float>(M), 0, 0, 300, 800, 300, 0, 1200, 120, 0, 1.2f, 0);
    p.Bent_DJ();
    EXPECT_NEAR(p.As, fcd * bf1 * xi * h0 / fyd, 1.0);
    // a flange 600×80 and M = 900 kN·m > Mf = 741 kN·m: neutral axis in the web
    // (GB50010-2010 6.2.11-2), ξ = 0.154
    const double M2 = 900e6, bf2 = 600, hf2 = 80;
    const double Cf = fcd * (bf2 - b) * hf2;
    const double as2 = (M2 - Cf * (h0 - hf2 / 2)) / (fcd * b * h0 * h0);
    const double xi2 = 1 - std::sqrt(1 - 2 * as2);
    p.set_value(static_cast<float>(M2), 0, 0, 300, 800, 300, 0, 600, 80, 0, 1.2f, 0);
    p.Bent_DJ();
    ASSERT_EQ(p.if_CJCX(), 0);
    EXPECT_NEAR(p.As, (fcd * b * xi2 * h0 + Cf) / fyd, 1.0);
    // a slab over a capital (hogging): the slab is the tension flange; the minimum counts
    // it (table 4.11.7 note 3): 0.25 %·(b·h + (bf − b)·hf) = 0.0025·(1200·650 + 1800·250)
    PJ_BEAM_I_KV c;
    c.Ini_QiangBan(30, 3, 1, 0, 30, 30, 0, 0.8f, 0, 0);
    c.set_value(0, 0, 0, 1200, 650, 3000, 250, 1200, 1.0f, 0, 1.2f, 0);
    c.Bent_DJ();
    EXPECT_NEAR(c.As, 0.0025 * (1200 * 650 + 1800 * 250), 0.01);
}

TEST(MemberBeam, DuctilityLimitHoldsTheTensionBarsAtOnePointFivePercent) {
    // GB50038-2005 4.10: the rule x/h0 ≤ 0.5/[β] binds only above ρ = 1.5 %. Just past
    // the singly design that reaches 1.5 % (M ≈ 291 kN·m on 250×500) the tension bars
    // stay at As = 0.015·b·h0 = 1725 and compression bars shorten the zone:
    //   α1fcd·b·x(as' − x/2) = M − fyd·As·z, root x > as';  As' = (fyd·As − α1fcd·b·x)/fyd.
    // M = 310 kN·m: x = 40 + √(40² + 2·2.984e6/5362.5) = 92.09 (ξ = 0.200 > 1/7.5),
    // As' = 581.9. (The step straight to x/h0 = 0.5/[β] made As fall 1718 → 1637.)
    KvCodeYearMessages cy(2010);
    const double b = 250, h0 = 460, z = 420, M = 310e6;
    const double At = 0.015 * b * h0;
    const double R = M - fyd * At * z;
    const double x = 40 + std::sqrt(40.0 * 40.0 - 2 * R / (fcd * b));
    PJ_BEAM_KV p;
    IniBeam(p);
    p.set_value(static_cast<float>(M), 0, 0, 250, 500, 0, 1.2f, 0);
    p.Bent_SJ();
    EXPECT_EQ(p.if_CJCX(), 0);
    EXPECT_NEAR(p.As, At, 0.5);
    EXPECT_NEAR(p.As1, (fyd * At - fcd * b * x) / fyd, 0.5);
    EXPECT_NEAR(p.Ksai, x / h0, 1e-4);
}

TEST(MemberBeam, MoreMomentNeverGivesLessSteel) {
    // Each face grows with M and without a jump, and every design meets the ductility
    // rule (ρ ≤ 1.5 % or x/h0 ≤ 0.5/[β], GB50038-2005 4.10). Step 0.5 kN·m: the
    // steepest continuous slope (As' where the compression zone nears as') stays
    // below 110 mm² per kN·m.
    KvCodeYearMessages cy(2010);
    PJ_BEAM_KV p;
    IniBeam(p);
    float last = 0, last1 = 0;
    const double xiDuct = 0.8 / 6.0;
    for (int i = 0; i <= 900; ++i) {
        const float M = i * 0.5e6f;
        p.set_value(M, 0, 0, 250, 500, 0, 1.2f, 0);
        p.Bent_SJ();
        ASSERT_EQ(p.if_CJCX(), 0) << i;
        EXPECT_GE(p.As + 1e-3f, last) << "M=" << M / 1e6;
        EXPECT_GE(p.As1 + 1e-3f, last1) << "M=" << M / 1e6;
        if (i > 0) {
            EXPECT_LT(p.As - last, 60.0f) << "M=" << M / 1e6;
            EXPECT_LT(p.As1 - last1, 60.0f) << "M=" << M / 1e6;
        }
        EXPECT_TRUE(p.As / (250 * 460.0) <= 0.015 + 1e-6 || p.Ksai <= xiDuct + 1e-5)
            << "M=" << M / 1e6;
        last = p.As;
        last1 = p.As1;
    }
    // singly reinforced up to over-reinforcement: As grows with M
    float lastDJ = 0;
    for (int i = 0; i <= 40; ++i) {
        p.set_value(i * 10e6f, 0, 0, 250, 500, 0, 1.2f, 0);
        p.Bent_DJ();
        if (p.if_CJCX())
            break;
        EXPECT_GE(p.As + 1e-3f, lastDJ) << "M=" << i * 10;
        lastDJ = p.As;
    }
}

TEST(MemberBeam, MaximumRatioOnlyWarnsAndStaticBeamsHaveNone) {
    // GB50010 limits over-reinforcement by ξ ≤ ξb alone (2.5 % belongs to the seismic
    // 11.3.7); GB50038-2005 table 4.11.8's maxima are advisory ("宜"): a warning text,
    // no failure. 250×500, h0 = 460, z = 420, doubly reinforced:
    //  static C30/HRB400 (fc 14.3, fy 360, ξb = 0.8/(1 + 360/660) = 0.5176), M = 400:
    //    As' = (M − fc·b·h0²·ξb(1 − ξb/2))/(fy·z) = 725, As = (fc·b·ξb·h0 + fy·As')/fy = 3091, ρ
    //    = 2.69 %;
    //  blast C30/HRB400 at x/h0 = 0.5/[β] (ξ = 0.8/6), M = 550: As' = 2253, As = 3014,
    //    ρ = 2.62 % > 2.4 % (table 4.11.8, ribbed bars, C30): warned.
    KvCodeYearMessages cy(2010);
    struct Case {
        const char *name;
        int dyn;
        double M, fc, fy, xi;
        int warn;
    } cases[] = {{"static", 0, 400e6, 14.3, 360, 0.8 / (1 + 360 / 660.0), 0},
                 {"blast", 1, 550e6, fcd, fyd, 0.8 / 6.0, 1}};
    for (const Case &c : cases) {
        const double As1 = (c.M - c.fc * 250 * 460.0 * 460 * c.xi * (1 - c.xi / 2)) / (c.fy * 420);
        const double As = (c.fc * 250 * c.xi * 460 + c.fy * As1) / c.fy;
        PJ_BEAM_KV p;
        p.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0, 1.0f, c.dyn);
        p.set_value(static_cast<float>(c.M), 0, 0, 250, 500, 0, 1.2f, 0);
        p.Bent_SJ();
        EXPECT_EQ(p.if_CJCX(), 0) << c.name;
        EXPECT_EQ(p.bFail, 0) << c.name;
        EXPECT_NEAR(p.As1, As1, 0.5) << c.name;
        EXPECT_NEAR(p.As, As, 0.5) << c.name;
        EXPECT_EQ(p.bWarn, c.warn) << c.name;
        EXPECT_EQ(p.MsgWarn.empty(), c.warn == 0) << c.name;
    }
    // more bars than 5 % of the section (as the column objects) is no design:
    // 900 kN·m static gives As + As' = 10430 mm² > 0.05·250·500 = 6250
    PJ_BEAM_KV q;
    q.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0, 1.0f, 0);
    q.set_value(900e6f, 0, 0, 250, 500, 0, 1.2f, 0);
    q.Bent_SJ();
    EXPECT_EQ(q.if_CJCX(), 1);
    EXPECT_TRUE(std::isfinite(q.As));
}

TEST(MemberBeam, HydraulicCodeOf96LimitsXTo085XiB) {
    // SL/T191-96: x ≤ 0.85ξb·h0 in bending. Static strip, C25 (fcm 13.5), II级 (fy 310),
    // γd = 1.2: ξb = 0.8/(1 + 310/660) = 0.5444, 0.85ξb = 0.4627. A moment at ξ = 0.50
    // (between the two limits) is over-reinforced; at ξ = 0.45 it is designed.
    KvCodeYearMessages cy(96);
    struct Case {
        double xi;
        int over;
    } cases[] = {{0.50, 1}, {0.45, 0}};
    for (const Case &c : cases) {
        const double Md = 13.5 * 1000 * 265.0 * 265 * c.xi * (1 - c.xi / 2);
        PJ_BEAM_KV p;
        p.Ini_QiangBan(25, 2, 1, 0, 35, 35, 0, 1.0f, 0, 0, 1.0f, 0);
        p.set_value(static_cast<float>(Md / 1.2), 0, 0, 1000, 300, 1, 1.2f, 0);
        p.Bent_DJ();
        EXPECT_EQ(p.if_CJCX(), c.over) << c.xi;
        if (!c.over) {
            EXPECT_NEAR(p.As, 13.5 * 1000 * c.xi * 265 / 310, 1.0);
        }
    }
}

TEST(MemberBeam, BadInputIsReportedWithoutNaN) {
    KvCodeYearMessages cy(2010);
    PJ_BEAM_KV p;
    IniBeam(p);
    struct Case {
        float b, h;
    } cases[] = {{0, 500}, {250, -1}, {250, 30}}; // h0 = 30 − 40 ≤ 0
    for (const Case &c : cases) {
        cy.msgs.lines.clear();
        p.set_value(100e6f, 100e3f, 0, c.b, c.h, 0, 1.2f, 0);
        p.Bent_SJ();
        EXPECT_EQ(p.if_CJCX(), 1);
        EXPECT_EQ(p.bFail, 1);
        EXPECT_TRUE(std::isfinite(p.As) && std::isfinite(p.As1));
        p.Sheer();
        EXPECT_TRUE(std::isfinite(p.Av));
        ASSERT_FALSE(cy.msgs.lines.empty());
        EXPECT_EQ(cy.msgs.lines.front().first, 210);
    }
    cy.msgs.lines.clear();
    PJ_BEAM_KV q;
    q.Ini_Liang(33, 3, 2, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0); // no C33
    ASSERT_FALSE(cy.msgs.lines.empty());
    EXPECT_EQ(cy.msgs.lines.front().first, 210);
    EXPECT_EQ(JS_ERROR_CODE, 210);
    q.set_value(100e6f, 0, 0, 250, 500, 0, 1.2f, 0);
    q.Bent_DJ();
    EXPECT_EQ(q.bFail, 1);
    EXPECT_EQ(q.As, 0.0f);
    PJ_BEAM_KV r;
    cy.msgs.lines.clear();
    r.Ini_Liang(30, 5, 2, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0);
    EXPECT_TRUE(cy.msgs.lines.empty()); // HRB500 exists in 2010
    G_guifan = 2002;
    r.Ini_Liang(30, 5, 2, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0);
    EXPECT_FALSE(cy.msgs.lines.empty()); // not in 2002
    // an unknown stirrup grade fails too (no silent fall-back to the main bars)
    G_guifan = 2010;
    cy.msgs.lines.clear();
    JS_ERROR_CODE = 0;
    PJ_BEAM_KV s;
    s.Ini_Liang(30, 3, 9, 0, 40, 40, 0, 500, 0, 0.8f, 0, 0);
    ASSERT_FALSE(cy.msgs.lines.empty());
    EXPECT_EQ(cy.msgs.lines.front().first, 210);
    EXPECT_EQ(s.bFail, 1);
    s.set_value(0, 300e3f, 0, 250, 500, 0, 1.2f, 0);
    s.Sheer();
    EXPECT_EQ(s.bFail, 1);
    EXPECT_EQ(s.Av, 0.0f);
}

TEST(MemberBeam, DoorFrameRootAsCorbelAndAsCantilever) {
    KvCodeYearMessages cy(2010);
    // root 1000×600, as = 35 (h0 = 565), V = 1120 kN/m, a = 817 mm > h0: cantilever,
    // M = 915 kN·m/m, no horizontal force: rectangle bending.
    const double h0 = 565;
    PJ_BEAM_KV p;
    p.Ini_Liang(30, 3, 1, 0, 35, 35, 0, 600, 1.0f, 1.0f, 0, BEAM_KV_DOORFRAME, 0.0f, 817, 0,
                1120e3f, 817, 1.0f);
    p.set_value(915e6f, 1120e3f, 0, 1000, 600, 1, 1.2f, 0);
    p.Bent_DJ();
    const double as = 915e6 / (fcd * 1000 * h0 * h0);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    EXPECT_NEAR(p.As, fcd * 1000 * xi * h0 / fyd, 1.0);
    // ties: concentrated load at λ = a/h0 = 1.446 → 1.5, αcv = 1.75/2.5 = 0.7, no 0.8
    // reduction (factor 1.0), no minimum (Set_min_PJ(−1, −1, 0)), HRB400 ties fyv = 432:
    // Asv/s = (V − 0.7·ft·b·h0)/(fyv·h0) = (1120000 − 0.7·2.145·1000·565)/(432·565) = 1.1130
    PJ_BEAM_KV t;
    t.Ini_Liang(30, 3, 3, 0, 35, 35, 0, 600, 1.0f, 1.0f, 0, BEAM_KV_DOORFRAME, 0.0f, 817, 0,
                1120e3f, 817, 1.0f);
    t.set_value(915e6f, 1120e3f, 0, 1000, 600, 1, 1.2f, 0);
    t.Set_min_PJ(-1.0f, -1.0f, 0.0f);
    t.Sheer();
    EXPECT_NEAR(t.Av, (1120e3 - 0.7 * 1.5 * 1.43 * 1000 * h0) / (fyd * h0), 1e-4);
    EXPECT_EQ(t.bMinShear, 0);
    // a = 400 ≤ h0: corbel, As = Fv·a/(0.85·fy·h0) + 1.2·Fh/fy (GB50010-2010 9.3.11)
    PJ_BEAM_KV q;
    q.Ini_Liang(30, 3, 1, 0, 35, 35, 0, 600, 1.0f, 1.0f, 0, BEAM_KV_DOORFRAME, 1.0f, 400, 200e3f,
                1140e3f, 300, 1.0f);
    q.set_value(400e6f, 1120e3f, 0, 1000, 600, 1, 1.2f, 0);
    q.Bent_DJ();
    EXPECT_NEAR(q.As, 1120e3 * 400 / (0.85 * fyd * h0) + 1.2 * 200e3 / fyd, 1.0);
}
