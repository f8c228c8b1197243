// Column section design against hand calculations, its report and failures.
#include "members/column_section.h"
#include "tests/support/code_year.h"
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

TEST(ColumnSection, OnlyRectanglesAreDesigned) {
    ZHU_PJ_STRUCT r;
    std::string why;
    const struct {
        int type, ok;
        const char *word;
    } cases[] = {{1, 1, ""},
                 {2, 0, "工字形截面柱暂不能计算"},
                 {3, 0, "圆形截面柱暂不能计算"},
                 {5, 0, "截面型式有错"}};
    for (const auto &c : cases) {
        r.m_nType = c.type;
        EXPECT_EQ(ColumnSectionDesignable(r, &why), c.ok) << c.type;
        EXPECT_NE(why.find(c.word), std::string::npos) << why;
    }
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

TEST(ColumnSection, IShapedAndCircularColumnsAreRefusedInTheReport) {
    KvCodeYearMessages env(2010);
    const struct {
        int type;
        const char *shape, *why;
    } cases[] = {{2, "工字形截面", "工字形截面柱暂不能计算"},
                 {3, "圆形截面", "圆形截面柱暂不能计算"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        ZHU_PJ_STRUCT r = Column(200, 100, 1000, 100, 100);
        ASSERT_EQ(ComputeColumnSection(r, nullptr), 1);
        r.m_nType = c.type;
        r.m_nReport = 1;
        const std::string text = ReportOf(r);
        EXPECT_NE(text.find(c.shape), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find("计算出错, 没有计算结果 !"), std::string::npos) << text;
        EXPECT_EQ(text.find("Asx"), std::string::npos) << text;
        EXPECT_EQ(r.m_bResults, 0);
        EXPECT_EQ(r.m_fAsxRes, 0.0f);
        EXPECT_EQ(JS_ERROR_CODE, 201);
    }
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
}
