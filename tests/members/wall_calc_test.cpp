// Wall moments against plate and beam theory, the eccentric-compression design
// of a wall by hand with the dynamic strengths, the inner wall, p-δ and failures.
#include "members/wall.h"
#include "tests/support/code_year.h"
#include "tests/support/mem_file.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

QIANG_JS_STRUCT Wall(float a, float b, int bottom, int right, int top, int left) {
    QIANG_JS_STRUCT r;
    r.m_fA = a;
    r.m_fB = b;
    r.m_nEdge[0] = bottom;
    r.m_nEdge[1] = right;
    r.m_nEdge[2] = top;
    r.m_nEdge[3] = left;
    r.m_fQ = 10.0f;
    r.m_fS = 200.0f;
    r.m_nT = 300;
    r.m_nAs = 40;
    r.m_nCon = 30;
    r.m_nRein = 3;
    return r;
}

constexpr int H = 0, F = 1, E = 2; // hinged, fixed, elastic

} // namespace

// A wall eight times as wide as high bends as a vertical strip in its middle:
// the beam values of q·b² (uniform) and p·b² (triangular, largest at the bottom).
TEST(WallMoments, WideWallsAgainstBeamTheory) {
    KvCodeYear year(2010);
    struct Case {
        const char *name;
        int bottom, side, top;
        float q, p;
        float mid, mBottom, mTop; // × b², sagging positive
    } cases[] = {
        {"three edges fixed, top hinged", F, F, H, 10, 0, 9.0f / 128 * 10, -10.0f / 8, 0},
        {"bottom and top fixed", F, H, F, 10, 0, 10.0f / 24, -10.0f / 12, -10.0f / 12},
        {"all edges hinged", H, H, H, 10, 0, 10.0f / 8, 0, 0},
        {"triangular load, bottom and top fixed", F, H, F, 0, 30, NAN, -30.0f / 20, -30.0f / 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QIANG_JS_STRUCT r = Wall(24.0f, 3.0f, c.bottom, c.side, c.top, c.side);
        r.m_fQ = c.q;
        r.m_fP = c.p;
        ASSERT_EQ(ComputeWall(r, nullptr), 1);
        const float b2 = 9.0f;
        if (!std::isnan(c.mid)) {
            EXPECT_NEAR(r.m_fMb, c.mid * b2, 0.015f * std::fabs(c.mid * b2));
        }
        EXPECT_NEAR(r.m_fMEdge[0], c.mBottom * b2, 0.015f * std::fabs(c.mBottom * b2) + 0.01f);
        EXPECT_NEAR(r.m_fMEdge[2], c.mTop * b2, 0.015f * std::fabs(c.mTop * b2) + 0.01f);
    }
}

// Clamped square plate (Timoshenko, ν = 0: centre 0.0176 q l², edge middle −0.0513 q l²);
// the wall takes ν = 0.2: m = 1.2 · 0.0176 q l² in each direction.
TEST(WallMoments, ClampedSquareAgainstPlateTheory) {
    KvCodeYear year(2010);
    QIANG_JS_STRUCT r = Wall(3.0f, 3.0f, F, F, F, F);
    ASSERT_EQ(ComputeWall(r, nullptr), 1);
    const float ql2 = 10.0f * 9.0f;
    EXPECT_NEAR(r.m_fMa, 1.2f * 0.0176f * ql2, 0.02f * 1.2f * 0.0176f * ql2);
    EXPECT_NEAR(r.m_fMb, 1.2f * 0.0176f * ql2, 0.02f * 1.2f * 0.0176f * ql2);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(r.m_fMEdge[k], -0.0513f * ql2, 0.02f * 0.0513f * ql2);
}

TEST(WallMoments, FactorsFixityAndPlasticOneWay) {
    KvCodeYear year(2010);
    QIANG_JS_STRUCT base = Wall(6.0f, 3.0f, F, F, H, F);
    ASSERT_EQ(ComputeWall(base, nullptr), 1);
    QIANG_JS_STRUCT k = base;
    k.m_fKMid = 1.5f;
    k.m_fKSup = 2.0f;
    ASSERT_EQ(ComputeWall(k, nullptr), 1);
    EXPECT_FLOAT_EQ(k.m_fMb, 1.5f * base.m_fMb);
    EXPECT_FLOAT_EQ(k.m_fMEdge[0], 2.0f * base.m_fMEdge[0]);

    // An elastic bottom edge lies between hinged (r = 0) and fixed (r = 1).
    QIANG_JS_STRUCT hinged = Wall(6.0f, 3.0f, H, F, H, F);
    ASSERT_EQ(ComputeWall(hinged, nullptr), 1);
    for (float ratio : {0.0f, 0.5f, 1.0f}) {
        QIANG_JS_STRUCT e = Wall(6.0f, 3.0f, E, F, H, F);
        e.m_fFixity = ratio;
        ASSERT_EQ(ComputeWall(e, nullptr), 1);
        EXPECT_NEAR(e.m_fMEdge[0],
                    hinged.m_fMEdge[0] + ratio * (base.m_fMEdge[0] - hinged.m_fMEdge[0]), 1e-4f);
        EXPECT_NEAR(e.m_fMb, hinged.m_fMb + ratio * (base.m_fMb - hinged.m_fMb), 1e-4f);
    }

    // Plastic one-way wall: no horizontal moments, hogging edges negative.
    QIANG_JS_STRUCT p = Wall(15.0f, 3.0f, F, F, F, F);
    p.m_nMethod = 1;
    p.m_nOneWay = 1;
    p.m_fBeta = 2.0f;
    ASSERT_EQ(ComputeWall(p, nullptr), 1);
    EXPECT_EQ(p.m_fMa, 0.0f);
    EXPECT_EQ(p.m_fMEdge[1], 0.0f);
    EXPECT_EQ(p.m_fMEdge[3], 0.0f);
    EXPECT_LT(p.m_fMEdge[0], 0.0f);
    EXPECT_GT(p.m_fMb, 0.0f);
}

// Hand calculation of the middle section of a one-way wall hinged at bottom and
// top: t = 300, as = 40, C30, HRB400, N = 400 kN/m, under GB50038-2005.
//   fcd = 1.5·14.3 = 21.45, ×0.8 in the compressed wall (4.10.3) = 17.16 N/mm²;
//   fyd = fyd' = 1.2·360 = 432 N/mm²; h0 = 260, z = h0 − as' = 220.
//   e0 = M/N, ea = max(20, 300/30) = 20, ei = e0 + ea, e = ei + 150 − 40.
//   As' = (N·e − α1fc·b·h0²·ξb(1 − ξb/2))/(fy'·z) < 0 → As' = 0.20 %·A = 600.
//   αs = (N·e − fy'·As'·z)/(α1fc·b·h0²), x = (1 − √(1 − 2αs))·h0 < 2as' = 80,
//   so As = N·(ei − 150 + 40)/(fy·z) (GB50010-2010 6.2.14), ≥ 0.25 %·A = 750.
// Hinged edges carry no moment: the concrete alone carries N, so the minima of
// table 4.11.7 govern: one face 0.20 %·A = 600, more than half the wall total
// (0.40 % − 0.10 % for HRB400 = 0.30 %·A = 900).
TEST(WallDesign, OuterWallEccentricCompressionByHand) {
    KvCodeYear year(2010);
    QIANG_JS_STRUCT r = Wall(15.0f, 3.0f, H, H, H, H);
    r.m_nOneWay = 1;
    r.m_fQ = 100.0f;
    r.m_fS = 400.0f;
    KvMemFile out;
    ASSERT_EQ(ComputeWall(r, out.fp), 1);
    const double M = r.m_fMb * 1e6, N = 400e3;
    ASSERT_NEAR(r.m_fMb, 100.0 * 9 / 8, 0.02 * 112.5); // the strip's qb²/8
    const double fc = 0.8 * 1.5 * 14.3, fy = 1.2 * 360, h0 = 260, z = 220, b = 1000;
    const double ei = M / N + 20, e = ei + 150 - 40;
    const double xib = 0.8 / (1 + fy / (2e5 * 0.0033));
    ASSERT_LT(N * e - fc * b * h0 * h0 * xib * (1 - xib / 2), 0.0);
    const double As1 = 600;
    const double alphaS = (N * e - fy * As1 * z) / (fc * b * h0 * h0);
    const double x = (1 - std::sqrt(1 - 2 * alphaS)) * h0;
    ASSERT_LT(x, 80.0);
    const double As = std::max(N * (ei - 150 + 40) / (fy * z), 750.0);
    // Middle section: mid-span tension on the other face.
    EXPECT_NEAR(r.m_fAsV[1][1], As, 0.005 * As);
    EXPECT_NEAR(r.m_fAsV[1][0], As1, 1.0);
    for (int i : {0, 2})
        for (int face : {0, 1})
            EXPECT_NEAR(r.m_fAsV[i][face], 600.0, 1.0);
    const std::string text = out.Text();
    EXPECT_NE(text.find("N/(A*fc)=    0.0932"), std::string::npos) << text; // 400e3/(14.3·3e5)
    EXPECT_NE(text.find("中截面：    非荷载侧=  " + std::to_string(int(std::lround(As)))),
              std::string::npos)
        << text;
}

TEST(WallDesign, InnerWallIsAnAxiallyLoadedStrip) {
    KvCodeYear year(2010);
    QIANG_JS_STRUCT r = Wall(99.0f, 3.0f, F, F, F, F);
    r.m_nKind = 3;
    r.m_nOneWay = 1;
    r.m_fQ = 50; // not read for an inner wall
    r.m_fS = 400.0f;
    KvMemFile out;
    ASSERT_EQ(ComputeWall(r, out.fp), 1);
    EXPECT_EQ(r.m_fMb, 0.0f);
    for (float m : r.m_fMEdge)
        EXPECT_EQ(m, 0.0f);
    const std::string text = out.Text();
    EXPECT_EQ(text.find("Ma ="), std::string::npos);
    EXPECT_NE(text.find("每侧配筋 = 600"), std::string::npos) << text;
    // Horizontal bars by detailing: 0.20 % of 1000·300 on the other face.
    EXPECT_NE(text.find("每侧构造配筋 = 600"), std::string::npos) << text;
}

// Second-order moment of a hinged strip (M1 = M2 = 0: Cm = 1):
// ηns = 1 + (l0/h)²·ζc / (1300·(M/N + ea)/h0), ζc = min(1, 0.5·fc·A/N), ea = 20 mm.
TEST(WallDesign, SecondOrderMomentUnder2010Only) {
    EXPECT_FLOAT_EQ(WallAccidentalEccentricity(300), 20.0f);
    EXPECT_FLOAT_EQ(WallAccidentalEccentricity(900), 30.0f);
    QIANG_JS_STRUCT base = Wall(15.0f, 3.0f, H, H, H, H);
    base.m_nOneWay = 1;
    base.m_fQ = 20.0f;
    base.m_fS = 1000.0f;
    for (int year : {2002, 2010}) {
        SCOPED_TRACE(year);
        KvCodeYear y(year);
        QIANG_JS_STRUCT plain = base, pd = base;
        pd.m_nPDelta = 1;
        ASSERT_EQ(ComputeWall(plain, nullptr), 1);
        ASSERT_EQ(ComputeWall(pd, nullptr), 1);
        const double M = plain.m_fMb * 1e6, N = 1e6;
        const double zc = std::min(1.0, 0.5 * 14.3 * 300000 / N);
        const double eta = 1 + 100.0 * zc / (1300 * (M / N + 20) / 260);
        EXPECT_NEAR(pd.m_fMb, year == 2010 ? plain.m_fMb * eta : plain.m_fMb, 0.002 * pd.m_fMb);
    }
}

class WallFailures : public KvWorkDirTest {
  protected:
    WallFailures() : KvWorkDirTest("kv_wallfail_") {}
};

TEST_F(WallFailures, AFailedRunLeavesNoResultsAndSaysSo) {
    struct Case {
        const char *name;
        void (*spoil)(QIANG_JS_STRUCT &);
        const char *message;
    } cases[] = {
        {"tension", [](QIANG_JS_STRUCT &r) { r.m_fS = -10.0f; }, "此版本无抗拉验算功能 !"},
        {"unknown rebar grade", [](QIANG_JS_STRUCT &r) { r.m_nRein = 99; }, ""},
        {"wall thinner than its covers", [](QIANG_JS_STRUCT &r) { r.m_nT = 60; }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvCodeYearMessages scope(2010);
        QIANG_JS_STRUCT r = Wall(6.0f, 3.0f, F, F, F, F);
        ASSERT_EQ(ComputeWall(r, nullptr), 1);
        ASSERT_EQ(r.m_bResults, 1);
        c.spoil(r);
        int completed = -1;
        ASSERT_EQ(CalcWall(r, &completed), 1);
        EXPECT_EQ(completed, 0);
        EXPECT_NE(JS_ERROR_CODE, 0);
        EXPECT_EQ(r.m_bResults, 0);
        EXPECT_EQ(r.m_fMb, 0.0f);
        EXPECT_EQ(r.m_fAsV[1][1], 0.0f);
        EXPECT_EQ(r.m_fAsH[0][0], 0.0f);
        bool told = false;
        for (const auto &m : scope.msgs.lines)
            told = told || m.second.find(c.message) != std::string::npos;
        EXPECT_TRUE(told);
        KvMemFile report;
        WriteWallReport(r, report.fp);
        EXPECT_NE(report.Text().find("计算出错, 没有计算结果 !"), std::string::npos);
    }
}

TEST(WallDesign, OverReinforcedSectionIsMarkedNotFailed) {
    KvCodeYear year(2010);
    QIANG_JS_STRUCT r = Wall(6.0f, 3.0f, F, F, F, F);
    r.m_nT = 150;
    r.m_nAs = 25;
    r.m_fQ = 3000.0f;
    KvMemFile out;
    ASSERT_EQ(ComputeWall(r, out.fp), 1);
    EXPECT_EQ(r.m_bResults, 1);
    EXPECT_EQ(r.m_fAsV[0][0], -1.0f);
    EXPECT_EQ(r.m_fAsV[0][1], -1.0f);
    EXPECT_NE(out.Text().find("配筋小于0表示超筋"), std::string::npos);
}
