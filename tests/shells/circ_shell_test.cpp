// Circular-plan shell: closed-form checks of the Kelvin-function solution,
// refusals and the default record through the whole calculation.
#include "shells/shell.h"

#include "../support/messages.h"
#include "box_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CTotalData2 Fresh(const char *support) {
    CTotalData2 d;
    d.support = support;
    return d;
}

TEST(CircShell, EquilibriumAtEveryStation) {
    // Vertical equilibrium of the cap inside radius r: N·r/R + Q = −q·r/2.
    for (const char *s : {"简支", "嵌固", "弹性"}) {
        KvMessageRecorder msgs;
        CTotalData2 d = Fresh(s);
        ASSERT_EQ(d.Calculate(), 1) << s;
        for (int k = 0; k < CTotalData2::kStations; ++k) {
            const double lhs = d.N[k] * d.r[k] / d.R + d.Q[k], rhs = -d.q * d.r[k] / 2;
            EXPECT_NEAR(lhs, rhs, 1e-4 * d.q * d.a) << s << " station " << k;
        }
    }
}

TEST(CircShell, EdgeConditionsHold) {
    // Station 10 lies on the edge r = a.
    KvMessageRecorder msgs;
    CTotalData2 h = Fresh("简支");
    ASSERT_EQ(h.Calculate(), 1);
    EXPECT_NEAR(h.w[10], 0, 1e-9);
    EXPECT_NEAR(h.M[10], 0, 1e-3);
    EXPECT_NEAR(h.v[10], 0, 1e-9);
    CTotalData2 f = Fresh("嵌固");
    ASSERT_EQ(f.Calculate(), 1);
    EXPECT_NEAR(f.w[10], 0, 1e-9);
    EXPECT_NEAR(f.phi[10], 0, 1e-9);
    // a fixed edge hogs: the top face is pulled there
    EXPECT_LT(f.M[10], 0);
}

TEST(CircShell, MembraneStateAtTheCrownOfAThinShell) {
    // Far from the edge a thin shell carries q by membrane forces alone:
    // N = H = −q·R/2 (λ ≈ 13 here, beyond the end of the old tables).
    KvMessageRecorder msgs;
    CTotalData2 d = Fresh("嵌固");
    d.a = 25;
    d.f = 2.5f;
    d.t1 = 100;
    d.t2 = 100;
    ASSERT_EQ(d.Calculate(), 1);
    EXPECT_GT(d.lambda, 11.095);
    EXPECT_NEAR(d.N[0], -d.q * d.R / 2, 0.01 * d.q * d.R / 2);
    EXPECT_NEAR(d.H[3], -d.q * d.R / 2, 0.02 * d.q * d.R / 2);
    EXPECT_NEAR(d.M[2], 0, 0.001 * d.q * d.R);
}

TEST(CircShell, DefaultRecordSignsAndUnits) {
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
    CTotalData2 d; // a = 5, f = 1.2, t1 = 250, 弹性
    ASSERT_EQ(d.Calculate(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NEAR(d.R, (25 + 1.44) / 2.4, 1e-4);
    // deflections in metres: a few tenths of a millimetre, downwards at the crown
    EXPECT_LT(std::fabs(d.w[0]), 0.005);
    EXPECT_GT(std::fabs(d.w[0]), 1e-6);
    // symmetric layout: both faces alike; hoop bars always alike
    for (int k = 0; k < CTotalData2::kStations; ++k) {
        EXPECT_EQ(d.asMerTop[k], d.asMerBottom[k]) << k;
        EXPECT_EQ(d.asHoopTop[k], d.asHoopBottom[k]) << k;
        // face stresses: sigma1 the face a sagging moment pulls (bottom)
        const double t = d.ThicknessAt(d.r[k]);
        EXPECT_NEAR(d.sigma1[k], d.N[k] / (1000 * t) + d.M[k] / (166.66667 * t * t), 1e-3) << k;
    }
    EXPECT_EQ(d.r[12], 5.0f - 0.25f);
    EXPECT_GT(d.T, 0); // the ring is pulled by the shell's thrust
}

TEST(CircShell, UnsymmetricBarsFollowTheSaggingSign) {
    KvMessageRecorder msgs;
    CTotalData2 d = Fresh("嵌固");
    d.layout = 1;
    ASSERT_EQ(d.Calculate(), 1);
    for (int k = 0; k < CTotalData2::kStations; ++k) {
        if (d.M[k] > 1) {
            EXPECT_GE(d.asMerBottom[k], d.asMerTop[k]) << k;
        } else if (d.M[k] < -1) {
            EXPECT_GE(d.asMerTop[k], d.asMerBottom[k]) << k;
        }
    }
}

TEST(CircShell, Refusals) {
    struct Case {
        const char *name;
        float a, f;
        int t1, bw;
        int computed;
    } cases[] = {
        {"limits_exactly", 5, 2.0f, 250, 500, 1}, // f/(2a) = 0.2 accepted
        {"rise_over_limit", 5, 2.1f, 250, 500, 0},
        {"too_thick", 5, 0.2f, 4000, 500, 0},             // t1/R = 4/62.6 > 0.05
        {"ring_wider_than_plan", 0.2f, 0.03f, 1, 500, 0}, // r = a − bw/2000 < 0
    };
    for (const Case &c : cases) {
        KvMessageRecorder msgs;
        ShellBoxRecorder boxes;
        CTotalData2 d;
        d.computed = 1;
        d.a = c.a;
        d.f = c.f;
        d.t1 = c.t1;
        d.t2 = std::max(c.t1, 1);
        d.bw = c.bw;
        d.Calculate();
        EXPECT_EQ(d.computed, c.computed) << c.name;
        if (!c.computed) {
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{"本软件不适合这种扁壳"}) << c.name;
        }
    }
}

TEST(CircShell, CrownThicknessWhenTheConstantZoneCoversThePlan) {
    CTotalData2 d;
    d.r0 = d.a; // 0/0 in the linear rule: the crown thickness holds
    EXPECT_FLOAT_EQ(d.ThicknessAt(d.a), d.t1 / 1000.0f);
    d.r0 = 2 * d.a;
    EXPECT_FLOAT_EQ(d.ThicknessAt(d.a), d.t1 / 1000.0f);
    d.r0 = 0;
    EXPECT_FLOAT_EQ(d.ThicknessAt(d.a), d.t2 / 1000.0f);
}

} // namespace
