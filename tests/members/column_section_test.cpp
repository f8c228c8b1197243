// Column section design against hand calculations, its report and failures.
#include "members/column_section.h"
#include "tests/support/code_year.h"
#include "tests/support/fibre_section.h"
#include "tests/support/mem_file.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(ColumnSection, SecondOrderUsesEachDirectionsDepth) {
    KvCodeYear year(2010);
    // b = 900, h = 400, l0 = 6 m, N = 1000 kN, equal end moments (Cm = 1), C30.
    ZHU_PJ_STRUCT r;
    r.m_nType = 1;
    r.m_nB = 900;
    r.m_nH = 400;
    r.m_nAs = 40;
    r.m_nCon = 30;
    r.m_fL0 = 6.0f;
    r.m_fN = 1000.0f;
    r.m_fMx1 = r.m_fMx2 = 100.0f;
    r.m_fMy1 = r.m_fMy2 = 100.0f;
    float Mx = 100e6f, My = 100e6f;
    ColumnSecondOrderMoments(r, Mx, My, nullptr);
    // ηns = 1 + (l0/d)²·ζc / (1300·(M2/N + ea)/d0), ζc = min(1, 0.5·fc·A/N) = 1,
    // ea = max(20, d/30): 20 over h = 400, 30 over b = 900.
    const double N = 1e6, M2 = 100e6, l0 = 6000;
    auto eta = [&](double d, double ea) {
        return 1 + (l0 / d) * (l0 / d) / (1300 * (M2 / N + ea) / (d - 40));
    };
    EXPECT_NEAR(Mx, M2 * eta(400, 20), 1e-4 * M2);
    EXPECT_NEAR(My, M2 * eta(900, 30), 1e-4 * M2);
    // In tension the moments stay.
    r.m_fN = -500.0f;
    float Tx = 100e6f, Ty = 50e6f;
    ColumnSecondOrderMoments(r, Tx, Ty, nullptr);
    EXPECT_EQ(Tx, 100e6f);
    EXPECT_EQ(Ty, 50e6f);
    EXPECT_FLOAT_EQ(ColumnAccidentalEccentricity(900), 30.0f);
    EXPECT_FLOAT_EQ(ColumnAccidentalEccentricity(400), 20.0f);
}

TEST(ColumnSection, SecondOrderOfACircleAndAnISection) {
    KvCodeYear year(2010);
    // Circle D = 600, as = 40: h = D, h0 = r + rs = 560, i = D/4 = 150, A = π·300²,
    // ea = 20; l0 = 6 m, N = 1000 kN, equal end moments (Cm = 1):
    // l0/i = 40 > 22, ζc = min(1, 0.5·14.3·A/N) = 1, ηns = 1 + 10²/(1300·(M/N + 20)/560).
    ZHU_PJ_STRUCT r;
    r.m_nType = 3;
    r.m_nD = 600;
    r.m_nAs = 40;
    r.m_fL0 = 6.0f;
    r.m_fN = 1000.0f;
    r.m_fMx1 = r.m_fMx2 = 100.0f;
    r.m_fMy1 = r.m_fMy2 = 50.0f;
    float Mx = 100e6f, My = 50e6f;
    ColumnSecondOrderMoments(r, Mx, My, nullptr);
    EXPECT_NEAR(Mx, 100e6 * (1 + 100 / (1300 * (100.0 + 20) / 560)), 1e-4 * 100e6);
    EXPECT_NEAR(My, 50e6 * (1 + 100 / (1300 * (50.0 + 20) / 560)), 1e-4 * 50e6);
    // l0 = 4.5 m, M1/M2 = 0.5: the circle's l0/i = 30 > 34 − 12·0.5 = 28 asks for the
    // second-order moment (with h/√12 of a 600 deep rectangle it would be 26: none);
    // Cm = 0.85, ηns = 1 + 7.5²/(1300·(100 + 20)/560).
    r.m_fL0 = 4.5f;
    r.m_fMx1 = 50.0f;
    Mx = 100e6f;
    ColumnSecondOrderMoments(r, Mx, My, nullptr);
    EXPECT_NEAR(Mx, 100e6 * 0.85 * (1 + 56.25 / (1300 * 120.0 / 560)), 1e-4 * 100e6);
    // I-section: Mx alone, over h with its own i (flanges 800 × 300 on 500 × 1200):
    // A = 2·800·300 + 500·600 = 780 000, Ix = 2·(800·300³/12 + 240 000·450²)
    // + 500·600³/12 = 1.089e11, i = 373.7; l0 = 12 m: l0/i = 32.1 > 22 (Cm = 1);
    // ηns = 1 + (12000/1200)²·1 /(1300·(M/N + 40)/1160), ζc = 0.5·14.3·780 000/3e6 > 1.
    ZHU_PJ_STRUCT w;
    w.m_nType = 2;
    w.m_nB = 500;
    w.m_nH = 1200;
    w.m_nBf = w.m_nBf1 = 800;
    w.m_nHf = w.m_nHf1 = 300;
    w.m_nAs = 40;
    w.m_fL0 = 12.0f;
    w.m_fN = 3000.0f;
    w.m_fMx1 = w.m_fMx2 = 600.0f;
    float Wx = 600e6f, Wy = 80e6f;
    KvMemFile out;
    ColumnSecondOrderMoments(w, Wx, Wy, out.fp);
    EXPECT_NEAR(Wx, 600e6 * (1 + 100 / (1300 * (200.0 + 40) / 1160)), 1e-4 * 600e6);
    EXPECT_EQ(Wy, 80e6f); // My is not used
    EXPECT_EQ(out.Text().find("Y向弯矩"), std::string::npos) << out.Text();
}

TEST(ColumnSection, SizesAreRefusedByNameBeforeTheCover) {
    KvCodeYearMessages env(2010);
    // Sizes the type uses must be above 0 (before the cover check: as = 35 would be
    // refused as well for a size of 0), the I-section's flanges at least as wide as
    // the web and leaving a web; a circle takes no tension. Each refusal names its
    // values, stops the run (code 210, 201 for a type out of range) and prints no
    // area. own: refused by ColumnSectionDesignable (the sizes by the shared rule).
    struct Case {
        const char *name;
        int type;
        int ZHU_PJ_STRUCT::*size; // the size set to value (none: nullptr)
        int value;
        float N;
        int ok, code, own;
        const char *text;
    };
    using Z = ZHU_PJ_STRUCT;
    const Case cases[] = {
        {"rectangle b = 0", 1, &Z::m_nB, 0, 1000, 0, 210, 0, "截面宽度b = 0(mm)"},
        {"rectangle h = 0", 1, &Z::m_nH, 0, 1000, 0, 210, 0, "截面高度h = 0(mm)"},
        {"rectangle ignores D = 0", 1, &Z::m_nD, 0, 1000, 1, 0, 0, ""},
        {"I-section b = 0", 2, &Z::m_nB, 0, 1000, 0, 210, 0, "截面宽度b = 0(mm)"},
        {"I-section with hf + hf' = 600 ≥ h = 500", 2, &Z::m_nH, 500, 1000, 0, 210, 1,
         "翼缘高度hf + hf' = 300 + 300(mm) 不小于截面高度h = 500(mm)"},
        {"I-section bf < b", 2, &Z::m_nBf, 300, 1000, 0, 210, 1,
         "翼缘宽度bf = 300(mm) 小于腹板宽度b = 400(mm)"},
        {"I-section bf' < b", 2, &Z::m_nBf1, 399, 1000, 0, 210, 1,
         "翼缘宽度bf' = 399(mm) 小于腹板宽度b = 400(mm)"},
        {"I-section ignores D = 0", 2, &Z::m_nD, 0, 1000, 1, 0, 0, ""},
        {"circle D = 0", 3, &Z::m_nD, 0, 1000, 0, 210, 0, "截面直径D = 0(mm)"},
        {"circle ignores b = 0", 3, &Z::m_nB, 0, 1000, 1, 0, 0, ""},
        {"circle in tension", 3, nullptr, 0, -10, 0, 210, 1, "轴向压力N = -10.00(kN) < 0"},
        {"type out of range", 5, nullptr, 0, 1000, 0, 201, 1, "截面型式有错"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZHU_PJ_STRUCT r;
        r.m_nB = 400;
        r.m_nH = 700;
        r.m_nBf = r.m_nBf1 = 600;
        r.m_nHf = r.m_nHf1 = 300;
        r.m_nD = 600;
        r.m_nAs = 35;
        r.m_nType = c.type;
        r.m_fN = c.N;
        if (c.size)
            r.*c.size = c.value;
        std::string why;
        int code = -1;
        EXPECT_EQ(ColumnSectionDesignable(r, &why, &code), c.own ? 0 : 1);
        if (c.own) {
            EXPECT_EQ(code, c.code);
            EXPECT_NE(why.find(c.text), std::string::npos) << why;
        }
        KvMemFile out;
        EXPECT_EQ(ComputeColumnSection(r, out.fp), c.ok);
        if (c.ok)
            continue;
        EXPECT_EQ(JS_ERROR_CODE, c.code);
        EXPECT_EQ(r.m_bResults, 0);
        EXPECT_NE(out.Text().find(c.text), std::string::npos) << out.Text();
        EXPECT_EQ(out.Text().find("配筋计算 as"), std::string::npos) << out.Text();
        EXPECT_EQ(out.Text().find("(mm^2)"), std::string::npos) << out.Text();
    }
    // A circle whose cover reaches half the diameter: the cover check names D.
    ZHU_PJ_STRUCT r;
    r.m_nType = 3;
    r.m_nD = 70;
    r.m_nAs = 35;
    KvMemFile out;
    EXPECT_EQ(ComputeColumnSection(r, out.fp), 0);
    EXPECT_NE(out.Text().find("截面直径D = 70(mm)"), std::string::npos) << out.Text();
}

// ---------------------------------------------------------------- design
// Hand calculations by GB50010-2010 with the dynamic strengths of GB50038-2005
// 4.2.3 and the 0.8 reduction of the compressive strength in normal sections
// (4.10.3). C30, HRB400 bars, HPB300 stirrups at 200, b × h = 400 × 600, as = 40.
namespace {

constexpr double kFc = 1.5 * 14.3; // dynamic axial compressive strength
constexpr double kFcN = 0.8 * kFc; // in normal sections of columns
constexpr double kFt = 1.5 * 1.43;
constexpr double kFy = 1.2 * 360; // fy = fy'
constexpr double kFyv = 1.4 * 270;
constexpr double kB = 400, kH = 600, kAs = 40, kS = 200;
const double kXib = 0.8 / (1 + kFy / (2e5 * 0.0033)); // 6.2.7

ZHU_PJ_STRUCT Column(float Mx, float My, float N, float Vx, float Vy, int mode = 1) {
    ZHU_PJ_STRUCT r;
    r.m_nType = 1;
    r.m_nB = 400;
    r.m_nH = 600;
    r.m_nAs = 40;
    r.m_nCon = 30;
    r.m_nRein = 3;
    r.m_nStirrup = 1;
    r.m_nStirrupS = 200;
    r.m_fL0 = 3.0f;
    r.m_nMode = mode;
    r.m_fMx = Mx;
    r.m_fMy = My;
    r.m_fN = N;
    r.m_fVx = Vx;
    r.m_fVy = Vy;
    r.m_nPDelta = 0;
    return r;
}

// Symmetric bars of one face, 6.2.17 with x = N/(α1·fc·b) (large eccentricity):
// e = e0 + ea + d/2 − as, As = (N·e − fc·b·x·(h0 − x/2)) / (fy'·(h0 − as')).
double SymmetricLarge(double M, double N, double width, double depth) {
    const double h0 = depth - kAs, ea = std::max(20.0, depth / 30);
    const double e = M / N + ea + depth / 2 - kAs;
    const double x = N / (kFcN * width);
    return (N * e - kFcN * width * x * (h0 - x / 2)) / (kFy * (h0 - kAs));
}

std::string ReportOf(ZHU_PJ_STRUCT &r) {
    KvMemFile out;
    WriteColumnReport(r, out.fp);
    return out.Text();
}

} // namespace

TEST(ColumnSection, EccentricCompressionAgainstHandCalculation) {
    KvCodeYear year(2010);
    const double A = kB * kH;
    // One side at least 0.2 % (GB50010-2010 8.5.1), tension side of a
    // blast-loaded member 0.25 % (GB50038-2005 table 4.11.7).
    const double minSide = 0.002 * A, minTension = 0.0025 * A;
    {
        SCOPED_TRACE("large eccentricity, symmetric: Mx = 400 kN·m, N = 1000 kN");
        ZHU_PJ_STRUCT r = Column(400, 0, 1000, 0, 0);
        KvMemFile out;
        ASSERT_EQ(ComputeColumnSection(r, out.fp), 1);
        const double As = SymmetricLarge(400e6, 1e6, kB, kH); // ≈ 858 mm²
        ASSERT_GT(As, minTension);
        EXPECT_NEAR(r.m_fAsxRes, As, 1.0);
        EXPECT_EQ(r.m_fAsx1Res, r.m_fAsxRes);
        EXPECT_NEAR(r.m_fAsyRes, minSide, 0.5); // no My
        EXPECT_EQ(r.m_fAsy1Res, r.m_fAsyRes);
        // axial-load ratio on the static fc: N/(fc·A) = 1e6/(14.3·240000)
        EXPECT_NE(out.Text().find("N/(A*fc)=    0.2914"), std::string::npos) << out.Text();
    }
    {
        SCOPED_TRACE("small eccentricity, symmetric: Mx = 100 kN·m, N = 4000 kN");
        ZHU_PJ_STRUCT r = Column(100, 0, 4000, 0, 0);
        ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
        // x = N/(fc·b) > ξb·h0; ξ by the approximation of 6.2.17-8.
        const double N = 4e6, h0 = kH - kAs, z = h0 - kAs;
        const double e = 100e6 / N + 20 + kH / 2 - kAs;
        ASSERT_GT(N / (kFcN * kB), kXib * h0);
        const double a1 = kFcN * kB * h0;
        const double xi =
            (N - kXib * a1) / ((N * e - 0.43 * a1 * h0) / ((0.8 - kXib) * z) + a1) + kXib;
        const double x = xi * h0;
        const double As = (N * e - kFcN * kB * x * (h0 - x / 2)) / (kFy * z);
        ASSERT_GT(As, minTension);
        EXPECT_NEAR(r.m_fAsxRes, As, 1.0);
        // all bars 2(Asx + Asy) above 0.55 % of A (GB50010-2010 8.5.1, HRB400)
        EXPECT_GT(2 * (r.m_fAsxRes + r.m_fAsyRes), 0.0055 * A);
    }
    {
        SCOPED_TRACE("large eccentricity, unsymmetric: Mx = 400 kN·m, N = 1000 kN");
        ZHU_PJ_STRUCT r = Column(400, 0, 1000, 0, 0, 2);
        ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
        // x = ξb·h0 asks for no As' (negative), so As' = 0.2 %·A and
        // αs = (N·e − fy'·As'·z)/(fc·b·h0²), ξ = 1 − √(1 − 2αs),
        // As = (fc·b·ξ·h0 + fy'·As' − N)/fy.
        const double N = 1e6, h0 = kH - kAs, z = h0 - kAs;
        const double e = 400 + 20 + kH / 2 - kAs;
        ASSERT_LT(N * e - kFcN * kB * h0 * h0 * kXib * (1 - 0.5 * kXib), 0);
        const double As1 = minSide;
        const double xi = 1 - std::sqrt(1 - 2 * (N * e - kFy * As1 * z) / (kFcN * kB * h0 * h0));
        const double As = (kFcN * kB * xi * h0 + kFy * As1 - N) / kFy;
        EXPECT_NEAR(r.m_fAsxRes, As, 1.0);
        EXPECT_NEAR(r.m_fAsx1Res, As1, 0.5);
    }
}

TEST(ColumnSection, BiaxialBendingAndShear) {
    KvCodeYear year(2010);
    // Mx = 200, My = 100 kN·m, N = 1000 kN, Vx = Vy = 600 kN.
    ZHU_PJ_STRUCT r = Column(200, 100, 1000, 600, 600);
    KvMemFile out;
    ASSERT_EQ(ComputeColumnSection(r, out.fp), 1);
    // Both directions: the concrete takes the moment (As of 6.2.17 comes out
    // negative), so each face gets the minimum 0.25 %·A = 600 mm².
    EXPECT_LT(SymmetricLarge(200e6, 1e6, kB, kH), 0);
    EXPECT_LT(SymmetricLarge(100e6, 1e6, kH, kB), 0);
    EXPECT_NEAR(r.m_fAsxRes, 600, 0.5);
    EXPECT_NEAR(r.m_fAsyRes, 600, 0.5);
    // Shear of each direction, 6.3.12: λ = M/(V·h0) below 1 takes 1,
    // Vc = 1.75/(λ+1)·ft·bw·h0 + 0.07N, Asv/s = (V − Vc)/(fyv·h0).
    // Vx acts over the depth b (h0 = 360, width h), Vy over h (h0 = 560, width b).
    const double N = 1e6, V = 600e3;
    const double h0x = kB - kAs, h0y = kH - kAs;
    const double vcx = 0.875 * kFt * kH * h0x + 0.07 * N;
    const double vcy = 0.875 * kFt * kB * h0y + 0.07 * N;
    const double avx = (V - vcx) / (kFyv * h0x), avy = (V - vcy) / (kFyv * h0y);
    const std::string text = out.Text();
    EXPECT_NE(text.find(KvFormat("X向箍筋:           Avx  =    %.0f(mm^2)", avx * kS)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(KvFormat("Y向箍筋:           Avy  =    %.0f(mm^2)", avy * kS)),
              std::string::npos)
        << text;
    // Biaxial shear, 6.3.17: (Vx/Vux)² + (Vy/Vuy)² ≤ 1. Each direction alone is
    // just enough (Vu = V), so both are raised by √2: Vu = √2·V.
    const double t = std::sqrt(2.0);
    EXPECT_NEAR(r.m_fAvxRes, (t * V - vcx) / (kFyv * h0x) * kS, 0.5);
    EXPECT_NEAR(r.m_fAvyRes, (t * V - vcy) / (kFyv * h0y) * kS, 0.5);
    const double vux = vcx + kFyv * r.m_fAvxRes / kS * h0x;
    const double vuy = vcy + kFyv * r.m_fAvyRes / kS * h0y;
    EXPECT_NEAR((V / vux) * (V / vux) + (V / vuy) * (V / vuy), 1.0, 1e-3);
    EXPECT_NE(text.find("双向受剪X向箍筋"), std::string::npos);
}

TEST(ColumnSection, TensionAndNoAxialForceSkipSteps) {
    KvCodeYear year(2010);
    const struct {
        const char *name;
        float N;
    } cases[] = {{"tension", -500.0f}, {"no axial force", 0.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZHU_PJ_STRUCT r = Column(100, 50, c.N, 100, 100);
        KvMemFile out;
        ASSERT_EQ(ComputeColumnSection(r, out.fp), 1);
        const std::string text = out.Text();
        EXPECT_EQ(text.find("轴压比"), std::string::npos) << text;
        EXPECT_GT(r.m_fAsxRes, 0.0f);
        if (c.N < 0)
            EXPECT_EQ(text.find("双向受剪"), std::string::npos) << text;
        else
            EXPECT_NE(text.find("双向受剪"), std::string::npos) << text;
    }
}

TEST(ColumnSection, SecondOrderMomentsEnterTheDesign) {
    KvCodeYear year(2010);
    // l0 = 9 m, equal end moments (single curvature): amplified, so more bars.
    ZHU_PJ_STRUCT r = Column(300, 0, 1500, 0, 0);
    r.m_fL0 = 9.0f;
    r.m_fMx1 = r.m_fMx2 = 300.0f;
    r.m_fMy1 = r.m_fMy2 = 0.0f;
    ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
    const float plain = r.m_fAsxRes;
    r.m_nPDelta = 1;
    KvMemFile out;
    ASSERT_EQ(ComputeColumnSection(r, out.fp), 1);
    EXPECT_GT(r.m_fAsxRes, plain + 10.0f);
    EXPECT_NE(out.Text().find("考虑p-δ效应X向弯矩"), std::string::npos);
    // Under GB50010-2002 the flag does not amplify (η of that code instead).
    KvCodeYear old(2002);
    KvMemFile out2;
    ASSERT_EQ(ComputeColumnSection(r, out2.fp), 1);
    EXPECT_EQ(out2.Text().find("考虑p-δ效应"), std::string::npos);
}

TEST(ColumnSection, FailuresLeaveNoStaleBars) {
    KvCodeYearMessages env(2010);
    // A good design first, so that stale values would show.
    ZHU_PJ_STRUCT r = Column(200, 100, 1000, 100, 100);
    ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
    ASSERT_GT(r.m_fAsxRes, 0.0f);
    {
        SCOPED_TRACE("axial force beyond the section: bars failed, run completes");
        r.m_fN = 20000.0f;
        KvMemFile out;
        EXPECT_EQ(ComputeColumnSection(r, out.fp), 1);
        EXPECT_EQ(JS_ERROR_CODE, 0);
        EXPECT_EQ(r.m_fAsxRes, -1.0f);
        EXPECT_EQ(r.m_fAsyRes, -1.0f);
        EXPECT_NE(out.Text().find("截面尺寸不足"), std::string::npos) << out.Text();
        EXPECT_NE(out.Text().find("纵   筋:           截面尺寸不足, 没有配筋结果 !"),
                  std::string::npos);
        EXPECT_EQ(out.Text().find("单侧纵筋"), std::string::npos) << out.Text();
    }
    {
        SCOPED_TRACE("shear beyond 0.25·fc·b·h0: that direction's stirrups failed");
        r = Column(200, 100, 1000, 100, 2000);
        KvMemFile out;
        EXPECT_EQ(ComputeColumnSection(r, out.fp), 1);
        EXPECT_EQ(r.m_fAvyRes, -1.0f);
        EXPECT_GT(r.m_fAvxRes, -0.5f);
        EXPECT_EQ(out.Text().find("双向受剪"), std::string::npos);
        EXPECT_EQ(out.Text().find("Avy  ="), std::string::npos) << out.Text();
        EXPECT_NE(out.Text().find("Y向箍筋:           截面尺寸不足"), std::string::npos);
    }
    {
        SCOPED_TRACE("unknown grade: the run stops with no results");
        r = Column(200, 100, 1000, 100, 100);
        ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
        r.m_nCon = 17;
        EXPECT_EQ(ComputeColumnSection(r, nullptr), 0);
        EXPECT_NE(JS_ERROR_CODE, 0);
        EXPECT_EQ(r.m_bResults, 0);
        EXPECT_EQ(r.m_fAsxRes, 0.0f);
    }
}

TEST(ColumnSection, ISectionDesignedAboutX) {
    KvCodeYear year(2010);
    // Web 120 × 800, flanges 400 × 120, Mx = 500 kN·m, N = 1000 kN, symmetric: the
    // compression zone reaches the web, x = (N − fc·(bf − b)·hf)/(fc·b) = 205.6,
    // As = (N·e − fc·(b·x·(h0 − x/2) + (bf − b)·hf·(h0 − hf/2)))/(fy'·(h0 − as')),
    // e = 500 + 26.7 + 360 (GB50010-2010 6.2.17, 6.2.18). My and Vy as read, unused.
    ZHU_PJ_STRUCT r = Column(500, 80, 1000, 300, 90);
    r.m_nType = 2;
    r.m_nB = 120;
    r.m_nH = 800;
    r.m_nBf = r.m_nBf1 = 400;
    r.m_nHf = r.m_nHf1 = 120;
    r.m_nReport = 2;
    const std::string text = ReportOf(r);
    ASSERT_EQ(r.m_bResults, 1) << text;
    const double N = 1e6, h0 = 760, z = 720, F = 280.0 * 120;
    const double e = 500 + 800.0 / 30 + 360, x = (N - kFcN * F) / (kFcN * 120);
    const double As = (N * e - kFcN * (120 * x * (h0 - x / 2) + F * (h0 - 60))) / (kFy * z);
    EXPECT_NEAR(r.m_fAsxRes, As, 1.0);
    EXPECT_EQ(r.m_fAsx1Res, r.m_fAsxRes);
    EXPECT_EQ(r.m_fAsyRes, 0.0f);
    EXPECT_EQ(r.m_fAsy1Res, 0.0f);
    EXPECT_EQ(r.m_fAvyRes, 0.0f);
    // Vx on the web, 6.3.12: λ = 500e6/(300e3·760) = 2.19, Vc = 1.75/(λ+1)·ft·b·h0 + 0.07N
    const double lam = 500e6 / (300e3 * h0), Vc = 1.75 / (lam + 1) * kFt * 120 * h0 + 0.07 * N;
    EXPECT_NEAR(r.m_fAvxRes, (300e3 - Vc) / (kFyv * h0) * kS, 0.5);
    EXPECT_NE(text.find("弯矩Mx(kN.m):  500.00      弯矩My(kN.m):   80.00"), std::string::npos)
        << text;
    EXPECT_NE(text.find("剪力Vx(kN):    300.00      剪力Vy(kN):     90.00"), std::string::npos)
        << text;
    EXPECT_NE(text.find("工字形截面按X向(Mx、Vx)设计, My、Vy不参与计算"), std::string::npos);
    EXPECT_NE(text.find("翼缘bf'宽(mm):    400      翼缘hf'高(mm):    120"), std::string::npos);
    EXPECT_NE(text.find("X向单侧纵筋"), std::string::npos) << text;
    EXPECT_EQ(text.find("Y向"), std::string::npos) << text;
    EXPECT_EQ(text.find("双向受剪"), std::string::npos) << text;
    // unsymmetric: tension and compression sides, still X alone
    r.m_nMode = 2;
    const std::string asym = ReportOf(r);
    EXPECT_NE(asym.find("受拉边Asx"), std::string::npos) << asym;
    EXPECT_EQ(asym.find("Y向"), std::string::npos) << asym;
    EXPECT_GT(r.m_fAsx1Res, 0.0f);
    EXPECT_EQ(r.m_fAsyRes, 0.0f);
}

TEST(ColumnSection, CircleTakesTheFullSectionRoad) {
    KvCodeYear year(2010);
    // D = 600: bars round the perimeter for √(Mx² + My²) = 500 kN·m, stirrups for
    // √(Vx² + Vy²) = 500 kN on b = 1.76r, h0 = 1.6r (GB50010-2010 6.3.15).
    ZHU_PJ_STRUCT r = Column(300, 400, 1000, 300, 400);
    r.m_nType = 3;
    r.m_nD = 600;
    r.m_nB = r.m_nH = 0; // not used by a circle
    KvMemFile out;
    ASSERT_EQ(ComputeColumnSection(r, out.fp), 1) << out.Text();
    const std::string text = out.Text();
    EXPECT_NE(text.find("全截面纵筋:        Ast  ="), std::string::npos) << text;
    EXPECT_NE(text.find("箍   筋:           Av   ="), std::string::npos) << text;
    EXPECT_EQ(text.find("Y向"), std::string::npos) << text;
    EXPECT_EQ(text.find("X向箍筋"), std::string::npos) << text;
    EXPECT_EQ(text.find("双向受剪"), std::string::npos) << text;
    EXPECT_NE(text.find("合成弯矩:          M    =    500.00(kN.m)"), std::string::npos) << text;
    // axial-load ratio on πD²/4
    EXPECT_NE(text.find(KvFormat("N/(A*fc)=    %.4f", 1e6 / (14.3 * 3.14159265 * 300 * 300))),
              std::string::npos)
        << text;
    EXPECT_GT(r.m_fAsxRes, 0.0055f * 3.14159f * 300 * 300); // above the minimum here
    EXPECT_EQ(r.m_fAsx1Res, 0.0f);
    EXPECT_EQ(r.m_fAsyRes, 0.0f);
    EXPECT_EQ(r.m_fAsy1Res, 0.0f);
    EXPECT_EQ(r.m_fAvyRes, 0.0f);
    const double rr = 300, bw = 1.76 * rr, d0 = 1.6 * rr, lam = 500e6 / (500e3 * d0);
    const double Vc = 1.75 / (lam + 1) * kFt * bw * d0 + 0.07 * 1e6;
    EXPECT_NEAR(r.m_fAvxRes, (500e3 - Vc) / (kFyv * d0) * kS, 0.5);
    EXPECT_NE(text.find(KvFormat("Ast  =    %.0f(mm^2)", r.m_fAsxRes)), std::string::npos);
    // the mode is read either way and changes nothing; the resultant has no axis
    const float Ast = r.m_fAsxRes;
    r.m_nMode = 2;
    ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
    EXPECT_EQ(r.m_fAsxRes, Ast);
    r.m_fMx = 500;
    r.m_fMy = 0;
    ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
    EXPECT_NEAR(r.m_fAsxRes, Ast, 1e-4 * Ast);
    // N = 0: bending alone still designs the ring (no axial-load ratio line)
    r.m_fN = 0;
    KvMemFile bend;
    ASSERT_EQ(ComputeColumnSection(r, bend.fp), 1);
    EXPECT_EQ(bend.Text().find("轴压比"), std::string::npos);
    EXPECT_GT(r.m_fAsxRes, 0.0f);
}

TEST(ColumnSection, ReportLevelsAndConditions) {
    KvCodeYear year(2010);
    ZHU_PJ_STRUCT r = Column(200, 100, 1000, 100, 100, 2);
    r.m_strName = "KZ-1";
    r.SetFileName("KZ1");
    r.m_nPDelta = 1;
    r.m_nReport = 0;
    std::string text = ReportOf(r);
    EXPECT_EQ(text.find("计算条件"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 计算结果 ]"), std::string::npos);
    EXPECT_NE(text.find("受压边Asx1"), std::string::npos) << text;
    r.m_nReport = 2;
    text = ReportOf(r);
    EXPECT_NE(text.find("计算项目: KZ-1"), std::string::npos) << text;
    EXPECT_NE(
        text.find("截面宽度(mm):     400      截面高度(mm):     600      柱计算长度(m):      3.00"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("    考虑p --δ效应\n"), std::string::npos) << text;
    EXPECT_NE(text.find("配筋方式:      非对称"), std::string::npos) << text;
    EXPECT_NE(text.find("KZ1_ZHU.DXF"), std::string::npos) << text;
    EXPECT_LT(text.find("[ 计算条件 ]"), text.find("[ 计算结果 ]"));
    // a circle's bars go round the perimeter whatever the mode
    for (int mode : {1, 2}) {
        r.m_nType = 3;
        r.m_nMode = mode;
        text = ReportOf(r);
        EXPECT_NE(text.find("    配筋方式:      沿周边均匀配置\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("对称"), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------- I-section by the sign of Mx
namespace {

// Web 200 × 800, flange bf × hf = 700 × 150 at the face Mx ≥ 0 compresses and
// bf' × hf' = 350 × 100 at the face Mx < 0 compresses, N = 1500 kN.
ZHU_PJ_STRUCT UnequalI(float Mx, int mode, int bf = 700, int hf = 150, int bf1 = 350,
                       int hf1 = 100) {
    ZHU_PJ_STRUCT r = Column(Mx, 0, 1500, 0, 0, mode);
    r.m_nType = 2;
    r.m_nB = 200;
    r.m_nH = 800;
    r.m_nBf = bf;
    r.m_nHf = hf;
    r.m_nBf1 = bf1;
    r.m_nHf1 = hf1;
    return r;
}

} // namespace

TEST(ColumnSection, ISectionBendsByTheSignOfMx) {
    KvCodeYearMessages env(2010);
    // The compressed flange is the one the sign names; the bars of each design, put
    // back into that section (strain compatibility, tests/support/fibre_section.h),
    // carry N = 1500 kN at |Mx| + N·ea (ea = 800/30) within 1 %.
    for (int mode : {1, 2}) {
        for (float Mx : {900.0f, -900.0f}) {
            SCOPED_TRACE(testing::Message() << "Mx " << Mx << ", mode " << mode);
            ZHU_PJ_STRUCT r = UnequalI(Mx, mode);
            KvMemFile out;
            ASSERT_EQ(ComputeColumnSection(r, out.fp), 1) << out.Text();
            ASSERT_GT(r.m_fAsxRes, 0.0f) << out.Text();
            const bool neg = Mx < 0;
            EXPECT_NE(out.Text().find(neg ? "受压翼缘:          bf'×hf' = 350×100(mm)"
                                          : "受压翼缘:          bf×hf = 700×150(mm)"),
                      std::string::npos)
                << out.Text();
            const KvFibreSection s = neg ? KvFibreI(kFcN, kFy, 200, 800, kAs, r.m_fAsxRes,
                                                    r.m_fAsx1Res, 350, 100, 700, 150)
                                         : KvFibreI(kFcN, kFy, 200, 800, kAs, r.m_fAsxRes,
                                                    r.m_fAsx1Res, 700, 150, 350, 100);
            const double N = 1500e3, demand = 900e6 + N * 800.0 / 30;
            EXPECT_GE(s.MomentAt(N), 0.99 * demand);
        }
    }
    // The p-δ moment keeps the sign: l0 = 12 m, single curvature.
    {
        ZHU_PJ_STRUCT r = UnequalI(-900, 2);
        r.m_nPDelta = 1;
        r.m_fL0 = 12.0f;
        r.m_fMx1 = r.m_fMx2 = -900.0f;
        KvMemFile out;
        ASSERT_EQ(ComputeColumnSection(r, out.fp), 1) << out.Text();
        EXPECT_NE(out.Text().find("考虑p-δ效应X向弯矩: Mx = -1"), std::string::npos) << out.Text();
        EXPECT_NE(out.Text().find("受压翼缘:          bf'×hf'"), std::string::npos) << out.Text();
    }
    // Equal flanges: the same bars for either sign.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "equal flanges, mode " << mode);
        ZHU_PJ_STRUCT p = UnequalI(900, mode, 500, 120, 500, 120);
        ZHU_PJ_STRUCT n = UnequalI(-900, mode, 500, 120, 500, 120);
        ASSERT_EQ(ComputeColumnSection(p, nullptr), 1);
        ASSERT_EQ(ComputeColumnSection(n, nullptr), 1);
        EXPECT_EQ(n.m_fAsxRes, p.m_fAsxRes);
        EXPECT_EQ(n.m_fAsx1Res, p.m_fAsx1Res);
        EXPECT_EQ(n.m_fAvxRes, p.m_fAvxRes);
    }
    EXPECT_TRUE(env.msgs.lines.empty());
}

TEST(ColumnSection, AFlangeOfThicknessZeroIsNone) {
    KvCodeYearMessages env(2010);
    // A T entered naturally (bf' = hf' = 0) is the T with bf' = b, hf' = 0, for either
    // sign and mode, shear included (Vx on the web).
    for (int mode : {1, 2}) {
        for (float Mx : {600.0f, -600.0f}) {
            SCOPED_TRACE(testing::Message() << "Mx " << Mx << ", mode " << mode);
            ZHU_PJ_STRUCT t = UnequalI(Mx, mode, 700, 150, 0, 0);
            ZHU_PJ_STRUCT w = UnequalI(Mx, mode, 700, 150, 200, 0);
            t.m_fVx = w.m_fVx = 400;
            KvMemFile out;
            ASSERT_EQ(ComputeColumnSection(t, out.fp), 1) << out.Text();
            ASSERT_EQ(ComputeColumnSection(w, nullptr), 1);
            EXPECT_GT(t.m_fAsxRes, 0.0f);
            EXPECT_EQ(t.m_fAsxRes, w.m_fAsxRes);
            EXPECT_EQ(t.m_fAsx1Res, w.m_fAsx1Res);
            EXPECT_EQ(t.m_fAvxRes, w.m_fAvxRes);
            if (Mx < 0) {
                EXPECT_NE(out.Text().find("受压翼缘:          无(bf'×hf' = 0×0(mm))"),
                          std::string::npos)
                    << out.Text();
            }
        }
    }
    EXPECT_TRUE(env.msgs.lines.empty());
}

TEST(ColumnSection, ANewISectionDesigns) {
    KvCodeYearMessages env(2010);
    ZHU_PJ_STRUCT r;
    r.m_nType = 2;
    KvMemFile out;
    ASSERT_EQ(ComputeColumnSection(r, out.fp), 1) << out.Text();
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(r.m_bResults, 1);
    EXPECT_GT(r.m_fAsxRes, 0.0f);
    EXPECT_GT(r.m_fAvxRes, -0.5f);
    EXPECT_NE(out.Text().find("受压翼缘:          bf×hf = 800×100(mm)"), std::string::npos)
        << out.Text();
    EXPECT_TRUE(env.msgs.lines.empty());
}
