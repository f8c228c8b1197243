// Crack width under GB50010-2010/2002 and SL/T191-96, and the second-order moment Cm·ηns, against
// hand calculations.
#include "corekit.h"
#include "memberkit.h"

#include "../support/code_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A 1000×300 strip with 1131 mm² of ribbed bars d12 (as = 35, cover 25), C30.
LF_JieMian Strip() {
    LF_JieMian s;
    s.b = 1000;
    s.h = s.l0 = 300;
    s.As = 1131;
    s.as = s.as1 = 35;
    s.c = 25;
    s.deq = 12;
    s.Es = 2.0e5f;
    s.fy = 360;
    s.ftk = 2.01f;
    s.barKind = LF_BAR_RIBBED;
    return s;
}

} // namespace

TEST(MemberCrack, BendingUnderGb50010Of2010And2002) {
    // σs = Mk/(0.87·h0·As) = 60e6/(0.87·265·1131) = 230.1; ρte = 1131/(0.5·1000·300)
    // = 0.00754 → 0.01; ψ = 1.1 − 0.65·ftk/(ρte·σs) = 0.5322;
    // w = αcr·ψ·σs/Es·(1.9c + 0.08deq/ρte), αcr 1.9 (2010) or 2.1 (2002)
    const double sg = 60e6 / (0.87 * 265 * 1131);
    const double psi = 1.1 - 0.65 * 2.01 / (0.01 * sg);
    const double base = psi * sg / 2e5 * (1.9 * 25 + 0.08 * 12 / 0.01);
    const LF_JieMian s = Strip();
    for (auto [year, acr] : {std::pair{2010, 1.9}, std::pair{2002, 2.1}}) {
        KvCodeYear y(year);
        CJsLieFen lf;
        lf.set_value(1);
        const float w = lf.CalLieFeng(0, 60e6f, LF_BENDING, &s);
        EXPECT_NEAR(lf.sigma_s, sg, 0.05) << year;
        EXPECT_NEAR(lf.psi, psi, 1e-4) << year;
        EXPECT_NEAR(w, acr * base, 1e-4) << year; // 0.1670 mm in 2010
        EXPECT_EQ(lf.bSigmaOver, 0);
    }
}

TEST(MemberCrack, EccentricCompressionAndTension) {
    KvCodeYear y(2010);
    const LF_JieMian s = Strip();
    CJsLieFen lf;
    // compression N = 200 kN, e0 = 300 mm (e0/h0 = 1.13 > 0.55), ηs = 1 (l0 = h):
    // e = e0 + h/2 − as = 415; z = (0.87 − 0.12(h0/e)²)·h0 = 217.58; σs = N(e − z)/(As·z) = 160.4
    const double e = 415, h0 = 265;
    const double zz = (0.87 - 0.12 * (h0 / e) * (h0 / e)) * h0;
    lf.CalLieFeng(-200e3f, 60e6f, LF_ECC_COMPRESSION, &s);
    EXPECT_NEAR(lf.sigma_s, 200e3 * (e - zz) / (1131 * zz), 0.05);
    // small eccentricity e0/h0 ≤ 0.55: no check (GB50010-2010 7.1.2)
    EXPECT_EQ(lf.CalLieFeng(-1000e3f, 60e6f, LF_ECC_COMPRESSION, &s), 0.0f);
    // tension N = 100 kN: σs = N·e'/(As(h0 − as')), e' = e0 + h/2 − as' = 600 + 115; αcr = 2.4
    lf.CalLieFeng(100e3f, 60e6f, LF_ECC_TENSION, &s);
    EXPECT_NEAR(lf.sigma_s, 100e3 * (600 + 115) / (1131 * 230.0), 0.05);
    EXPECT_FLOAT_EQ(lf.alpha_cr, 2.4f);
    // a steel stress above fy is flagged
    lf.CalLieFeng(0, 120e6f, LF_BENDING, &s);
    EXPECT_EQ(lf.bSigmaOver, 1);
}

TEST(MemberCrack, HydraulicCodeOf96AndBadInput) {
    KvCodeYear y(96);
    LF_JieMian s = Strip();
    // w = α·ν·σs/Es·(3c + 0.1d/ρte), ρte = As/(2as·b) = 0.01616 → 0.03, α = 2.1
    const double sg = 60e6 / (0.87 * 265 * 1131);
    CJsLieFen lf;
    const float w = lf.CalLieFeng(0, 60e6f, LF_BENDING, &s);
    EXPECT_NEAR(w, 2.1 * sg / 2e5 * (3 * 25 + 0.1 * 12 / 0.03), 1e-4);
    // bad section: 0, reported, no NaN
    s.As = 0;
    EXPECT_EQ(lf.CalLieFeng(0, 60e6f, LF_BENDING, &s), 0.0f);
    EXPECT_EQ(lf.bFail, 1);
    EXPECT_EQ(JS_ERROR_CODE, 210);
    EXPECT_EQ(lf.CalLieFeng(0, 60e6f, LF_BENDING, nullptr), 0.0f);
}

TEST(MemberCrack, BarKindGivesEachCodeItsOwnBondCoefficient) {
    // The caller names the bar kind; each code year has its own coefficient:
    //  GB50010-2010/2002 7.1.2: deq = Σn·d²/Σn·ν·d, ν 1.0 ribbed / 0.7 plain, so
    //    plain d12 counts as 12/0.7 = 17.14 in w = αcr·ψ·σs/Es·(1.9c + 0.08deq/ρte);
    //  GBJ10-89: w = α·ψ·ν·σs/Es·(2.7c + 0.1d/ρte), ν 0.7 ribbed / 1.0 plain;
    //  SL/T191-96: w = α·ν·σs/Es·(3c + 0.1d/ρte), ν 1.0 ribbed / 1.4 plain, ρte ≥ 0.03.
    // Bending Mk = 60 kN·m on the strip: σs = 230.1, ρte → 0.01, ψ = 0.5322 (ftk 2.01).
    const double sg = 60e6 / (0.87 * 265 * 1131);
    const double psi = 1.1 - 0.65 * 2.01 / (0.01 * sg);
    const double psi89 = std::max(0.4, psi);
    struct Case {
        int year, kind;
        double w;
    } cases[] = {
        {2010, LF_BAR_RIBBED, 1.9 * psi * sg / 2e5 * (1.9 * 25 + 0.08 * 12 / 0.01)},
        {2010, LF_BAR_PLAIN, 1.9 * psi * sg / 2e5 * (1.9 * 25 + 0.08 * (12 / 0.7) / 0.01)},
        {2002, LF_BAR_PLAIN, 2.1 * psi * sg / 2e5 * (1.9 * 25 + 0.08 * (12 / 0.7) / 0.01)},
        {89, LF_BAR_RIBBED, 2.1 * psi89 * 0.7 * sg / 2e5 * (2.7 * 25 + 0.1 * 12 / 0.01)},
        {89, LF_BAR_PLAIN, 2.1 * psi89 * 1.0 * sg / 2e5 * (2.7 * 25 + 0.1 * 12 / 0.01)},
        {96, LF_BAR_RIBBED, 2.1 * 1.0 * sg / 2e5 * (3 * 25 + 0.1 * 12 / 0.03)},
        {96, LF_BAR_PLAIN, 2.1 * 1.4 * sg / 2e5 * (3 * 25 + 0.1 * 12 / 0.03)},
    };
    for (const Case &c : cases) {
        KvCodeYear y(c.year);
        LF_JieMian s = Strip();
        s.barKind = c.kind;
        CJsLieFen lf;
        EXPECT_NEAR(lf.CalLieFeng(0, 60e6f, LF_BENDING, &s), c.w, 1e-4)
            << c.year << (c.kind == LF_BAR_PLAIN ? " plain" : " ribbed");
    }
    // anything else is bad input
    KvCodeYear y(2010);
    LF_JieMian s = Strip();
    s.barKind = 7;
    CJsLieFen lf;
    EXPECT_EQ(lf.CalLieFeng(0, 60e6f, LF_BENDING, &s), 0.0f);
    EXPECT_EQ(lf.bFail, 1);
}

TEST(MemberCrack, Gbj10Of89KeepsPsiAtLeast04) {
    // GBJ10-89: w = α·ψ·ν·σs/Es·(2.7c + 0.1d/ρte), ψ = 1.1 − 0.65ftk/(ρte·σs) held to
    // 0.4 ≤ ψ ≤ 1.0 (the 0.2 floor came with GB50010-2002). C30: ftk = 2.0; ρte → 0.01.
    KvCodeYear y(89);
    LF_JieMian s = Strip();
    s.ftk = 2.0f;
    struct Case {
        double M, psi;
    } cases[] = {
        {45e6, 0.4}, // σs = 172.6: raw ψ = 0.347 → 0.4
        {30e6, 0.4}, // σs = 115.1: raw ψ < 0 → 0.4
        {80e6, 1.1 - 0.65 * 2.0 / (0.01 * 80e6 / (0.87 * 265 * 1131))}, // 0.668, inside
    };
    for (const Case &c : cases) {
        const double sg = c.M / (0.87 * 265 * 1131);
        CJsLieFen lf;
        const float w = lf.CalLieFeng(0, static_cast<float>(c.M), LF_BENDING, &s);
        EXPECT_NEAR(lf.psi, c.psi, 1e-4) << c.M;
        EXPECT_NEAR(w, 2.1 * c.psi * 0.7 * sg / 2e5 * (2.7 * 25 + 0.1 * 12 / 0.01), 1e-4) << c.M;
    }
}

TEST(MemberSecondOrder, CmEtaNsOfGb50010Of2010) {
    // M1 = 80, M2 = 100 kN·m, N = 1000 kN, 400×600 (h0 = 560), l0 = 6 m, ea = 20, C30:
    // l0/i = 34.6 > 34 − 12·0.8 = 24.4, so 6.2.4 applies: Cm = 0.7 + 0.3·0.8 = 0.94,
    // ζc = min(1, 0.5·14.3·240000/1e6) = 1, ηns = 1 + 10²/(1300·(100 + 20)/560) = 1.35897
    const double eta = 1 + 100.0 / (1300 * 120.0 / 560);
    const float kI = 600 / std::sqrt(12.0f); // radius of gyration of the rectangle
    float cm = 0, en = 0, zc = 0;
    const float M = GetZhuErJieWanJu(100e6f, 1e6f, 80e6f, 100e6f, 560, 600, 6000, 240000, kI, 20,
                                     30, nullptr, &cm, &en, &zc);
    EXPECT_NEAR(cm, 0.94, 1e-6);
    EXPECT_NEAR(en, eta, 1e-5);
    EXPECT_NEAR(M, 0.94 * eta * 100e6, 100.0); // 127.74 kN·m
    // short member (l0/i = 17.3 ≤ 24.4): no second-order effect
    EXPECT_FLOAT_EQ(
        GetZhuErJieWanJu(100e6f, 1e6f, 80e6f, 100e6f, 560, 600, 3000, 240000, kI, 20, 30), 100e6f);
    // double curvature M1/M2 = −0.2, l0 = 6.4 m: l0/i = 36.95 > 36.4, Cm = 0.7,
    // ηns = 1 + 10.667²/278.57 = 1.408, Cm·ηns = 0.986 < 1 takes 1
    EXPECT_FLOAT_EQ(
        GetZhuErJieWanJu(100e6f, 1e6f, -20e6f, 100e6f, 560, 600, 6400, 240000, kI, 20, 30), 100e6f);
    // bad input: the moment unchanged
    EXPECT_FLOAT_EQ(GetZhuErJieWanJu(100e6f, 1e6f, 80e6f, 100e6f, 0, 600, 6000, 240000, kI, 20, 30),
                    100e6f);
    JS_ERROR_CODE = 0;
}
