// The pens' plane geometry against closed forms: circles through three
// points (also nearly collinear ones), polar points, points on lines, extremes.
#include "penkit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CircleCase {
    const char *name;
    float xs[3], ys[3];
    double cx, cy, r; // closed form
};

// Chord 2c with the middle point at sagitta s off it: R = (c^2 + s^2) / (2 s).
double Sagitta(double c, double s) {
    return (c * c + s * s) / (2 * s);
}

TEST(PenGeometry, CircleThroughThreePointsMatchesClosedForm) {
    // sagittas as stored in float, so the oracle sees the same points
    const double s1 = static_cast<float>(0.5), s2 = static_cast<float>(0.01);
    const CircleCase cases[] = {
        // a lining crown, L = 6000, f = 500: r0 = (3000^2 + 500^2) / 1000 = 9250
        {"crown", {3000, 0, -3000}, {4000, 4500, 4000}, 0, 4500 - 9250, 9250},
        // points at 10, 100 and 250 degrees on a circle about (3000, -2000), r = 500
        {"general",
         {static_cast<float>(3000 + 500 * std::cos(10 * M_PI / 180)),
          static_cast<float>(3000 + 500 * std::cos(100 * M_PI / 180)),
          static_cast<float>(3000 + 500 * std::cos(250 * M_PI / 180))},
         {static_cast<float>(-2000 + 500 * std::sin(10 * M_PI / 180)),
          static_cast<float>(-2000 + 500 * std::sin(100 * M_PI / 180)),
          static_cast<float>(-2000 + 500 * std::sin(250 * M_PI / 180))},
         3000,
         -2000,
         500},
        // nearly flat on a horizontal chord, where bisector slopes blow up
        {"flat horizontal",
         {1000, 0, -1000},
         {0, static_cast<float>(s1), 0},
         0,
         s1 - Sagitta(1000, s1),
         Sagitta(1000, s1)},
        {"nearly collinear",
         {1000, 0, -1000},
         {0, static_cast<float>(s2), 0},
         0,
         s2 - Sagitta(1000, s2),
         Sagitta(1000, s2)},
        // nearly flat on a vertical chord
        {"flat vertical",
         {0, static_cast<float>(s1), 0},
         {-1000, 0, 1000},
         s1 - Sagitta(1000, s1),
         0,
         Sagitta(1000, s1)},
    };
    for (const CircleCase &c : cases) {
        SCOPED_TRACE(c.name);
        float r = 0, cx = 0, cy = 0;
        ASSERT_EQ(GetCircleBy3Points(c.xs, c.ys, &r, &cx, &cy), 1);
        // float results: 1e-6 of the radius is a few float steps
        const double tol = 2e-6 * c.r;
        EXPECT_NEAR(r, c.r, tol);
        EXPECT_NEAR(cx, c.cx, tol);
        EXPECT_NEAR(cy, c.cy, tol);
    }
}

TEST(PenGeometry, CollinearOrMissingPointsGiveNoCircle) {
    const float diag[3] = {0, 1000, 2500}, same[3] = {5, 5, 5}, ys[3] = {0, 0, 1};
    float r = -1, cx = -1, cy = -1;
    EXPECT_EQ(GetCircleBy3Points(diag, diag, &r, &cx, &cy), 0);
    EXPECT_EQ(GetCircleBy3Points(same, same, &r, &cx, &cy), 0); // one point three times
    // the middle point 1e-3 off a 2000 chord (5e-7 of it) is still a circle;
    // 1e-5 off it (5e-9) is below what float coordinates hold
    const float flatX[3] = {-1000, 0, 1000}, flatY[3] = {0, 1e-3f, 0}, flatterY[3] = {0, 1e-5f, 0};
    EXPECT_EQ(GetCircleBy3Points(flatX, flatY, &r, &cx, &cy), 1);
    EXPECT_NEAR(r, Sagitta(1000, 1e-3f), 1e-6 * r);
    EXPECT_EQ(GetCircleBy3Points(flatX, flatterY, &r, &cx, &cy), 0);
    EXPECT_EQ(GetCircleBy3Points(nullptr, ys, &r, &cx, &cy), 0);
    EXPECT_EQ(GetCircleBy3Points(ys, nullptr, &r, &cx, &cy), 0);
}

TEST(PenGeometry, ArcAnglesRunFromFirstToThirdPoint) {
    const float xs[3] = {3000, 0, -3000}, ys[3] = {4000, 4500, 4000};
    float r, cx, cy, a0, a1;
    ASSERT_EQ(GetArcBy3Points(xs, ys, &r, &cx, &cy, &a0, &a1), 1);
    // centre (0, -4750): the wall tops are 8750 above it, 3000 to each side
    EXPECT_NEAR(a0, std::atan2(8750.0, 3000.0), 1e-6);
    EXPECT_NEAR(a1, std::atan2(8750.0, -3000.0), 1e-6);
}

TEST(PenGeometry, PolarPointsAndPointsOnLines) {
    struct {
        float x0, y0, r, a, x, y;
    } polar[] = {
        {1, 2, 2, static_cast<float>(M_PI / 2), 1, 4},
        {1, 2, -2, 0, -1, 2}, // a negative distance points backwards
        {1, 2, static_cast<float>(std::sqrt(2.0)), static_cast<float>(M_PI / 4), 2, 3},
        {0, 0, 5, static_cast<float>(std::atan2(4.0, -3.0)), -3, 4},
    };
    for (const auto &p : polar) {
        float x, y;
        EXPECT_EQ(GetPolarPoint(p.x0, p.y0, p.r, p.a, &x, &y), 1);
        EXPECT_NEAR(x, p.x, 1e-5);
        EXPECT_NEAR(y, p.y, 1e-5);
    }
    struct {
        float t, x, y;
    } along[] = {{0, 0, 0}, {0.25f, 2, 1}, {1, 8, 4}, {1.5f, 12, 6}, {-0.5f, -4, -2}};
    for (const auto &p : along) {
        float x, y;
        GetLinePoint(0, 0, 8, 4, p.t, &x, &y);
        EXPECT_NEAR(x, p.x, 1e-5) << "t = " << p.t;
        EXPECT_NEAR(y, p.y, 1e-5) << "t = " << p.t;
    }
}

TEST(PenGeometry, ArrayExtremesByValueAndByMagnitude) {
    const float v[] = {3, -7, 2, 9, 1, -7};
    int i = -1;
    EXPECT_EQ(GetArrayMax(6, v, &i, 0), 9);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(GetArrayMin(6, v, &i, 0), -7);
    EXPECT_EQ(i, 1); // first occurrence
    EXPECT_EQ(GetArrayMin(6, v, &i, 1), 1);
    EXPECT_EQ(i, 4);
    const float tie[] = {-5, 5};
    EXPECT_EQ(GetArrayMax(2, tie, &i, 1), -5); // magnitude, returned with its sign
    EXPECT_EQ(i, 0);
    EXPECT_EQ(GetArrayMax(1, v, nullptr, 0), 3);
}

} // namespace
