// Circular lining (type 0): closed forms of a thin free ring under unequal
// vertical and lateral pressure (half and quarter model), the quarter model
// against the half model node by node on springs, the model choice, the
// parameter lines and the report.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };
} // namespace

// A thin ring (t/R = 1/100) without ground springs under pv on the horizontal
// projection and ph laterally: with θ from the top,
//   N(θ) = −R(ph·cos²θ + pv·sin²θ) (compression),
//   M(θ) = ±(pv − ph)R²/4 · cos 2θ (bending only; axial shortening changes it by
//   t²/12R² ≈ 1e-5).
// Equal pressures are a uniform radial pressure: pure hoop force pR, M = 0.
// Invert node i lies at θ = π − i·π/2n, crown node i at θ = π/2 − i·π/2n.
TEST(RingClosedForm, FreeRingUnderUnequalPressure) {
    const float R = 5, t = 0.05f;
    const int n = 40;
    struct Case {
        float pv, ph;
    } cases[] = {{100, 60}, {80, 80}, {50, 120}};
    for (const Case &c : cases)
        for (int quarter : {0, 1}) {
            CChenQiData sec;
            sec.traceOn = 0;
            SymmetricRockLoads(sec, c.pv, c.ph);
            CLining_YuanXing &ring = sec.yuanXing;
            ring.ringRadius = R, ring.ringThickness = t, ring.ringSpring = 0;
            std::vector<double> nodes;
            LiningIteration it;
            ASSERT_EQ(0, ring.Analyse(n, quarter, nodes, it));
            ASSERT_EQ(0, it.failedPass) << it.failure;
            ASSERT_EQ(12u * (n + 1), nodes.size());
            const double amp = (c.pv - c.ph) * R * R / 4;
            const double mTop = nodes[6 * (2 * n + 1) + M_];
            EXPECT_NEAR(std::fabs(amp), std::fabs(mTop), 0.01 * std::fabs(amp) + 0.05);
            for (int member = 0; member < 2; ++member)
                for (int i = 0; i <= n; ++i) {
                    const double th = member == 0 ? kPi - i * kPi / (2 * n) : kPi / 2 - i * kPi / (2 * n);
                    const double *y = &nodes[6 * (member * (n + 1) + i)];
                    const double nExp =
                        R * (c.ph * std::cos(th) * std::cos(th) + c.pv * std::sin(th) * std::sin(th));
                    EXPECT_NEAR(nExp, std::fabs(y[N_]), 0.01 * nExp) << member << " " << i;
                    // the moment keeps the sign of the top's, cos 2θ along the ring
                    const double mExp = (amp < 0 ? -1 : 1) * (mTop < 0 ? -1 : 1) * amp * std::cos(2 * th);
                    EXPECT_NEAR(mExp, y[M_], 0.01 * std::fabs(amp) + 0.05) << member << " " << i;
                }
            EXPECT_EQ(0.0, nodes[Q_]); // the shear at the lowest point
        }
}

// On springs, loads symmetric about both axes: the quarter model gives the
// half model's states node by node (crown mirrored: Q, U, W reversed).
TEST(Ring, QuarterEqualsHalfNodeByNode) {
    const int n = 20;
    CChenQiData sec;
    sec.traceOn = 0;
    SymmetricRockLoads(sec, 150, 60);
    CLining_YuanXing &ring = sec.yuanXing;
    ring.ringThickness = 0.4f, ring.ringSpring = 300;
    std::vector<double> half, quarter;
    LiningIteration a, b;
    ASSERT_EQ(0, ring.Analyse(n, 0, half, a));
    ASSERT_EQ(0, ring.Analyse(n, 1, quarter, b));
    ASSERT_EQ(0, a.failedPass);
    ASSERT_EQ(0, b.failedPass);
    EXPECT_EQ(a.passes, b.passes);
    ASSERT_EQ(half.size(), quarter.size());
    double big[6] = {};
    for (size_t k = 0; k < half.size(); ++k)
        big[k % 6] = std::max(big[k % 6], std::fabs(half[k]));
    for (size_t k = 0; k < half.size(); ++k)
        EXPECT_NEAR(half[k], quarter[k], 1e-4 * big[k % 6] + 1e-12) << k / 6 << " " << k % 6;
    // springs act where the ring presses into the ground (sides under pv > ph)
    EXPECT_GT(half[6 * n + V_], 0);
}

// The model choice follows the loads; the report says when it is the quarter.
TEST(Ring, QuarterModelChoiceAndReport) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 0;
    SymmetricRockLoads(sec, 100, 60);
    CLining_YuanXing &ring = sec.yuanXing;
    EXPECT_EQ(1, ring.IsQuarterModel());
    FILE *fp = tmpfile();
    ASSERT_EQ(0, sec.GetLining()->Calculate(fp));
    std::string rep = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, rep.find("取1/4结构计算"));
    EXPECT_NE(std::string::npos, rep.find("底拱(从拱底向左等分10段)"));
    EXPECT_NE(std::string::npos, rep.find("顶拱(从拱脚向拱顶等分10段)"));
    struct Break {
        const char *what;
        void (*apply)(CHeZaiCanShu &);
    } breaks[] = {
        {"top", [](CHeZaiCanShu &l) { l.topSide = l.topMiddle = l.topRight = 120; }},
        {"lateral", [](CHeZaiCanShu &l) { l.lateralLeftLower = l.lateralRightLower = 90; }},
        {"weight", [](CHeZaiCanShu &l) { l.selfWeightOn = 1, l.unitWeight = 25; }},
        {"grout angle", [](CHeZaiCanShu &l) { l.crownGroutAngle = 60; }},
    };
    for (const Break &b : breaks) {
        SymmetricRockLoads(sec, 100, 60);
        b.apply(sec.loads);
        EXPECT_EQ(0, ring.IsQuarterModel()) << b.what;
        fp = tmpfile();
        EXPECT_EQ(0, ring.Calculate(fp)) << b.what;
        rep = ReadAll(fp);
        fclose(fp);
        EXPECT_EQ(std::string::npos, rep.find("取1/4结构计算")) << b.what;
        EXPECT_NE(std::string::npos, rep.find("顶拱(从拱脚向拱顶等分10段)")) << b.what;
    }
}

TEST(Ring, ParameterLinesReportAndRefusals) {
    CLining_YuanXing a;
    a.ringRadius = 3.5f, a.ringThickness = 0.45f, a.ringSpring = 800;
    FILE *fp = tmpfile();
    ASSERT_EQ(0, a.SaveData(fp));
    rewind(fp);
    CLining_YuanXing b;
    ASSERT_EQ(0, b.LoadData(fp));
    fclose(fp);
    EXPECT_FLOAT_EQ(3.5f, b.ringRadius);
    EXPECT_FLOAT_EQ(0.45f, b.ringThickness);
    EXPECT_FLOAT_EQ(800, b.ringSpring);
    CFRect r;
    ASSERT_EQ(0, b.GetBoundRect(&r));
    EXPECT_FLOAT_EQ(-3.5f, r.left);
    EXPECT_FLOAT_EQ(7.0f, r.bottom);
    fp = tmpfile();
    ASSERT_EQ(0, b.ReportParams(fp));
    const std::string rep = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, rep.find("半径：              \t\t     3.500(m)"));
    EXPECT_NE(std::string::npos, rep.find("围岩弹抗系数：      \t\t   800.000(MN/m3)"));
    EXPECT_EQ(-1, b.Calculate(nullptr));
    CChenQiData sec;
    sec.sectionType = 0;
    sec.yuanXing.ringThickness = 0;
    MessageLog log;
    fp = tmpfile();
    EXPECT_EQ(-1, sec.GetLining()->Calculate(fp));
    fclose(fp);
    JS_ERROR_CODE = 0;
    ASSERT_EQ(1, log.Count(201));
    EXPECT_NE(std::string::npos, log.msgs.back().second.find("衬砌厚度"));
}

// The sketch shows the crown grouting with its arrows onto the outer face;
// without grouting it shows none.
TEST(Ring, SketchShowsTheCrownGrouting) {
    CChenQiData sec;
    ClearLoads(sec);
    sec.sectionType = 0;
    CBase_SGT bare;
    bare.New_MemDxf();
    ASSERT_EQ(0, sec.GetLining()->DrawCalcSketch(&bare));
    EXPECT_FALSE(HasText(bare, "125.0"));
    sec.loads.crownGrout = 125, sec.loads.crownGroutAngle = 40;
    CBase_SGT pen;
    pen.New_MemDxf();
    sec.GetLining()->DrawCalcSketch(&pen);
    EXPECT_TRUE(HasText(pen, "125.0"));
    EXPECT_GT(pen.EntityCount(), bare.EntityCount() + 4); // tail arc and arrows
}
