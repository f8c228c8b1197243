// One 1 m strip checked by hand: a slab strip in bending (GB50010-2010 6.2.10) and a
// wall strip in eccentric compression with x < 2as' (6.2.14), both with the GB50038-2005
// dynamic strengths; a tensile force and a failed design.
#include "members/strip_check.h"
#include "tests/support/code_year.h"
#include "tests/support/messages.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// C30 and HRB400 under blast (GB50038-2005 4.2.3): fcd = 1.5·14.3, fyd = 1.2·360; Es = 2e5,
// εcu = 0.0033: ξb = 0.8/(1 + fy/(Es·εcu)).
constexpr double kFcd = 1.5 * 14.3, kFyd = 1.2 * 360;

} // namespace

TEST(StripCheck, SlabStripBendingByHand) {
    KvCodeYear year(2010);
    StripSection s; // C30, HRB400, as 35, t 300
    StripResult r;
    ASSERT_EQ(CheckSlabBending(-150.0f, s, &r), 1); // the sign is ignored
    // h0 = 265: αs = M/(fc·b·h0²), ξ = 1 − √(1 − 2αs), As = fc·b·ξ·h0/fy = 1382 mm²/m
    // (above 0.25 %·b·h = 750); the compression face gets its 0.20 % = 600.
    const double h0 = 265, as = 150e6 / (kFcd * 1000 * h0 * h0);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    EXPECT_NEAR(r.As, kFcd * 1000 * xi * h0 / kFyd, 0.5);
    EXPECT_NEAR(r.As1, 0.002 * 1000 * 300, 0.5);
    // A small moment: the 0.25 % minimum of GB50038-2005 table 4.11.7.
    ASSERT_EQ(CheckSlabBending(45.0f, s, &r), 1);
    EXPECT_NEAR(r.As, 0.0025 * 1000 * 300, 0.5);
    EXPECT_NE(SlabCheckText(45.0f, r).find("As = 750.00(mm2/m)\n"), std::string::npos);
}

TEST(StripCheck, WallStripEccentricCompressionByHand) {
    KvCodeYear year(2010);
    StripSection s;
    StripResult r;
    // M = 200 kN·m/m, N = 500 kN/m: e0 = 400, ea = max(20, h/30) = 20, ei = 420 mm
    // (GB50010-2010 takes no η here). Compression strength 0.8·fcd (GB50038-2005 4.10.3).
    ASSERT_EQ(CheckWallSection(200.0f, 500.0f, s, &r), 1);
    const double fc = 0.8 * kFcd, h = 300, a = 35, h0 = h - a, z = h0 - a, N = 500e3;
    const double ei = 420, e = ei + h / 2 - a, ep = ei - h / 2 + a;
    // Large eccentricity with ξ = ξb gives a negative As': As' = 0.20 %·b·h = 600, then
    // αs = (N·e − fy'·As'·z)/(fc·b·h0²) gives x = 50.5 mm < 2as' = 70 mm, so
    // As = N·e'/(fy·z) (6.2.14) = 1535 mm²/m.
    const double As1 = 0.002 * 1000 * h;
    const double alpha = (N * e - kFyd * As1 * z) / (fc * 1000 * h0 * h0);
    const double x = (1 - std::sqrt(1 - 2 * alpha)) * h0;
    ASSERT_LT(x, 2 * a);
    EXPECT_NEAR(r.As1, As1, 0.5);
    EXPECT_NEAR(r.As, N * ep / (kFyd * z), 1.0);
    const std::string text = WallCheckText(1, 200.0f, 500.0f, r);
    EXPECT_EQ(
        text.rfind("对应板位置：右\n\n已知条件：\n弯矩 = 200.00(kN.m/m)\n竖向力 = 500.00(kN/m)\n",
                   0),
        0u);
}

TEST(StripCheck, TensionAndFailedDesignsAreRefused) {
    KvCodeYear year(2010);
    KvMessageRecorder msgs;
    StripSection s;
    StripResult r;
    EXPECT_EQ(CheckWallSection(50.0f, -10.0f, s, &r), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    ASSERT_FALSE(msgs.lines.empty());
    EXPECT_EQ(msgs.lines.back().second, "此版本无抗拉验算功能 !");
    s.t = 30; // thinner than the cover: no h0
    EXPECT_EQ(CheckSlabBending(50.0f, s, &r), 0);
    EXPECT_NE(JS_ERROR_CODE, 0);
    s.t = 300; // each check starts afresh
    EXPECT_EQ(CheckSlabBending(50.0f, s, &r), 1);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}
