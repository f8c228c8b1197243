// Rectangular-plan shell: the default record through the calculation (hand
// calculation of its crown), table choice and refusals, and the bar faces.
#include "shells/shell.h"

#include "../support/messages.h"
#include "box_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RectShell, DefaultRecordCrownByHand) {
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(d.computed, 1);
    EXPECT_NEAR(d.R, 8.1f, 1e-5); // (1.2² + 18)/2.4
    ASSERT_EQ(d.pointCount, 36);  // table 3: b/a 1.0, f/t1 6
    const CaculatePoint1 &crown = d.points[30];
    EXPECT_FLOAT_EQ(crown.x, 0);
    EXPECT_FLOAT_EQ(crown.y, 0);
    // Nx = c2·q·a²·0.001/t1 = −24.16·198.2·36·0.001/0.2
    EXPECT_NEAR(crown.Nx, -861.93, 0.01);
    // Mx = c5·q·a²·0.001 = 0.12·198.2·36·0.001, sagging
    EXPECT_NEAR(crown.Mx, 0.85622, 1e-4);
    // w = c1·q·a⁴·0.001/D, D = 1.2·32500 MPa·1000·0.2³/12/(1 − 1/36) = 26742.86 kN·m:
    // 1.657 mm downwards, held in metres
    EXPECT_NEAR(crown.OMiGa, -0.1725 * 198.2 * 1296 * 0.001 / 26742.86, 1e-7);
    // principal forces of an equal biaxial state, direction −π/4
    EXPECT_FLOAT_EQ(crown.Nmax, crown.Nx);
    EXPECT_FLOAT_EQ(crown.Alfa, -0.7853982f);
    // edge a has five stations, edge b five on the square
    EXPECT_EQ(d.edgeBStations, 5);
    // the corner point carries the largest membrane shear, the edge members tension
    EXPECT_LT(d.points[5].S, 0);
    EXPECT_GT(d.edgeAsTop[0] + d.edgeAsBottom[0], 0);
    // symmetric layout: equal faces everywhere
    for (int n = 0; n < d.pointCount; ++n) {
        EXPECT_EQ(d.points[n].asXTop, d.points[n].asXBottom);
        EXPECT_EQ(d.points[n].asYTop, d.points[n].asYBottom);
    }
}

TEST(RectShell, FaceStressesAndBarsFollowTheSaggingSign) {
    KvMessageRecorder msgs;
    CTotalData1 d;
    d.f = 0.4f; // f/t1 = 2: a flat shell with real bending at the crown
    d.layout = 1;
    ASSERT_EQ(d.Calculate(), 1);
    const CaculatePoint1 &crown = d.points[30];
    ASSERT_GT(crown.Mx, 1.0f);
    // sagging: the bottom face is the more pulled one and gets the larger bars
    EXPECT_GT(crown.sigmaXBottom, crown.sigmaXTop);
    EXPECT_GE(crown.asXBottom, crown.asXTop);
    EXPECT_NEAR(crown.sigmaXBottom, crown.Nx / (1000 * 0.2) + crown.Mx / (166.66667 * 0.04), 1e-3);
}

TEST(RectShell, TableChoiceAndRefusals) {
    struct Case {
        const char *name;
        float a, b, f;
        int t1, t2;
        std::vector<std::string> boxes;
        int points;
    } cases[] = {
        {"rise_ratio_5_9", 6, 6, 1.18f, 200, 400, {}, 36},
        {"rise_ratio_5_85", 6, 6, 1.17f, 200, 400, {"无表文件", "无表文件!"}, 0},
        {"plan_1_205", 5, 6.025f, 1.0f, 100, 200, {}, 42},
        {"plan_0_8", 6, 4.8f, 0.8f, 200, 400, {"无表文件", "无表文件!"}, 0},
        {"rise_over_limit", 6, 6, 1.3f, 200, 400, {"本软件不适合这种扁壳"}, 0},
        {"thin_bottom", 6, 6, 1.2f, 200, 150, {"壳底厚度小于壳顶厚度!", "本软件不适合这种扁壳"}, 0},
        {"plan_1_6", 5, 8, 1.0f, 100, 200, {}, 54},
    };
    for (const Case &c : cases) {
        KvMessageRecorder msgs;
        ShellBoxRecorder boxes;
        CTotalData1 d;
        d.computed = 1;
        d.a = c.a;
        d.b = c.b;
        d.f = c.f;
        d.t1 = c.t1;
        d.t2 = c.t2;
        d.Calculate();
        EXPECT_EQ(boxes.boxes, c.boxes) << c.name;
        EXPECT_EQ(d.computed, c.points ? 1 : 0) << c.name;
        if (c.points) {
            EXPECT_EQ(d.pointCount, c.points) << c.name;
        }
        if (c.points == 54) {
            EXPECT_EQ(d.edgeBStations, 8);
        }
    }
}

} // namespace
