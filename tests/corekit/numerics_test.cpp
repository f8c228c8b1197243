// Interpolation, Gauss-Jordan and geometry helpers checked against closed-form values.
#include "corekit.h"
#include "tests/support/messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// float results of simple closed forms: a few ulps of values around 1..100.
constexpr float kTol = 1e-4f;
} // namespace

TEST(LinerInter, AscendingDescendingAndEnds) {
    const float xa[] = {5, 10, 15};
    const float ya[] = {1, 3, 4};
    const float xd[] = {1.0f, 0.05f};
    const float yd[] = {10, 29};
    struct Case {
        const char *name;
        const float *xs, *ys;
        int n;
        float x, y;
    } cases[] = {
        {"at a point", xa, ya, 3, 10, 3},           {"first segment", xa, ya, 3, 7.5f, 2},
        {"second segment", xa, ya, 3, 12.5f, 3.5f}, {"below held", xa, ya, 3, 0, 1},
        {"above held", xa, ya, 3, 20, 4},           {"descending middle", xd, yd, 2, 0.525f, 19.5f},
        {"descending at 1.0", xd, yd, 2, 1.0f, 10}, {"descending below held", xd, yd, 2, 0.0f, 29},
        {"single point", xa, ya, 1, 99, 1},         {"no points", xa, ya, 0, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(liner_inter(c.xs, c.ys, c.n, c.x), c.y, kTol) << c.name;

    // Punching size factor 1.0 at 800 mm to 0.9 at 2000 mm: 1400 mm gives 0.95.
    const double xb[] = {800, 2000}, yb[] = {1.0, 0.9};
    EXPECT_NEAR(liner_inter(xb, yb, 2, 1400.0), 0.95, 1e-12);
    // A zero-width step in a table: no division by zero.
    const float xs[] = {0, 1, 1, 2}, ys[] = {0, 1, 5, 6};
    EXPECT_TRUE(std::isfinite(liner_inter(xs, ys, 4, 1.0f)));
}

TEST(Gaussj, SolvesAndInvertsKnownSystem) {
    // 2x + y - z = 8; -3x - y + 2z = -11; -2x + y + 2z = -3  =>  x = 2, y = 3, z = -1.
    double a[9] = {2, 1, -1, -3, -1, 2, -2, 1, 2};
    const double a0[9] = {2, 1, -1, -3, -1, 2, -2, 1, 2};
    double b[6] = {8, 1, -11, 0, -3, 0}; // two right-hand sides: the system and (1, 0, 0)
    ASSERT_EQ(gaussj(a, 3, b, 2), 1);
    EXPECT_NEAR(b[0], 2, 1e-12);
    EXPECT_NEAR(b[2], 3, 1e-12);
    EXPECT_NEAR(b[4], -1, 1e-12);
    // a now holds the inverse: a0 * a = I.
    double id[9];
    mut_matrix(a0, a, id, 3, 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(id[i * 3 + j], i == j ? 1 : 0, 1e-12);
    // Second column of b is the first column of the inverse.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b[i * 2 + 1], a[i * 3 + 0], 1e-12);

    // The float form with a zero on the diagonal needs pivoting.
    float f[4] = {0, 1, 1, 0};
    float fb[2] = {3, 4};
    ASSERT_EQ(gaussj(f, 2, fb, 1), 1);
    EXPECT_FLOAT_EQ(fb[0], 4);
    EXPECT_FLOAT_EQ(fb[1], 3);
}

TEST(Gaussj, SingularMatrixIsReportedNotSolved) {
    KvMessageRecorder rec;
    JS_ERROR_CODE = 0;
    float a[9] = {1, 2, 3, 2, 4, 6, 1, 0, 1}; // row 2 = 2 * row 1
    float b[3] = {1, 2, 3};
    EXPECT_EQ(gaussj(a, 3, b, 1), 0);
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].first, 101);
    EXPECT_EQ(JS_ERROR_CODE, 101);
    EXPECT_EQ(a[4], 4.0f); // unchanged
    EXPECT_EQ(b[2], 3.0f);
}

TEST(MutMatrix, ProductOfRectangularMatrices) {
    const float a[6] = {1, 2, 3, 4, 5, 6};    // 2 x 3
    const float b[6] = {7, 8, 9, 10, 11, 12}; // 3 x 2
    float c[4];
    mut_matrix(a, b, c, 2, 3, 2);
    const float expected[4] = {58, 64, 139, 154};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(c[i], expected[i]);
}

TEST(Geometry, PolygonsAndDistances) {
    // A 3 x 4 rectangle, either orientation: area 12, perimeter 14.
    const float x[] = {0, 3, 3, 0}, y[] = {0, 0, 4, 4};
    const float xr[] = {0, 0, 3, 3}, yr[] = {0, 4, 4, 0};
    EXPECT_NEAR(area_poli(x, y, 4), 12, kTol);
    EXPECT_NEAR(area_poli(xr, yr, 4), 12, kTol);
    EXPECT_NEAR(zhouchang_poli(x, y, 4), 14, kTol);
    EXPECT_NEAR(get_dist(0, 0, 3, 4), 5, kTol);
    EXPECT_NEAR(_JH_GetDistance(1, 1, 4, 5), 5, kTol);
    EXPECT_EQ(area_poli(x, y, 2), 0);

    struct Angle {
        float x, y, a;
    } angles[] = {
        {1, 0, 0}, {0, 1, kPi / 2}, {-1, 0, kPi}, {0, -1, 1.5f * kPi}, {1, -1, 1.75f * kPi}};
    for (const auto &c : angles) {
        EXPECT_NEAR(JH_GetAngle(0, 0, c.x, c.y), c.a, kTol);
        EXPECT_EQ(_JH_GetAngle(0, 0, c.x, c.y), JH_GetAngle(0, 0, c.x, c.y));
    }
    EXPECT_NEAR(JH_Set2PI(-kPi / 2), 1.5f * kPi, kTol);
    EXPECT_NEAR(_JH_Set2PI(5 * kPi), kPi, 1e-3f);
    EXPECT_LT(JH_Set2PI(-1e-9f), 2 * kPi);
}

TEST(Geometry, LinesAndFeet) {
    float x = 0, y = 0;
    // y = 2x + 1 and y = -x + 4 meet at (1, 3).
    ASSERT_EQ(line_func_inter(1.0f, 2.0f, 1.0f, 1.0f, -1.0f, 4.0f, &x, &y), 1);
    EXPECT_NEAR(x, 1, kTol);
    EXPECT_NEAR(y, 3, kTol);
    // The vertical line 0 = x - 2 (a = 0, k = 1, c = -2) and y = x.
    ASSERT_EQ(line_func_inter(0.0f, 1.0f, -2.0f, 1.0f, 1.0f, 0.0f, &x, &y), 1);
    EXPECT_NEAR(x, 2, kTol);
    EXPECT_NEAR(y, 2, kTol);
    EXPECT_EQ(line_func_inter(1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 5.0f, &x, &y), 0);

    ASSERT_EQ(JH_GetInterPoint_Line(0, 0, 1, 1, 0, 2, 1, 1.5f, &x, &y, 1e-5f), 1);
    EXPECT_NEAR(x, 2.0f / 1.5f, kTol); // y = x meets y = 2 - 0.5x
    EXPECT_EQ(JH_GetInterPoint_Line(0, 0, 1, 1, 0, 1, 1, 2, &x, &y, 1e-5f), 0);
    // Segments: the crossing must lie on both; the end within tol counts.
    EXPECT_EQ(JH_GetInterPoint_LineSection(0, 0, 2, 0, 1, -1, 1, 1, &x, &y, 1e-3f), 1);
    EXPECT_EQ(JH_GetInterPoint_LineSection(0, 0, 2, 0, 3, -1, 3, 1, &x, &y, 1e-3f), 0);
    EXPECT_EQ(_JH_GetInterPoint_LineSection(0, 0, 2, 0, 2.0005f, -1, 2.0005f, 1, &x, &y, 1e-3f), 1);

    ASSERT_EQ(JH_GetCuiZu_PointToLine(0, 5, -3, 1, 3, 1, &x, &y), 1);
    EXPECT_NEAR(x, 0, kTol);
    EXPECT_NEAR(y, 1, kTol);
}

TEST(Geometry, CirclesAndArcs) {
    float px[2], py[2];
    // Unit circles at (0,0) and (1,0) meet at (0.5, +-sqrt(3)/2); the first lies left of centre1 ->
    // centre2.
    ASSERT_EQ(JH_GetInterPoint_Circle_Circle(0, 0, 1, 1, 0, 1, px, py, 1e-3f), 2);
    EXPECT_NEAR(px[0], 0.5f, kTol);
    EXPECT_NEAR(py[0], std::sqrt(3.0f) / 2, kTol);
    EXPECT_NEAR(py[1], -std::sqrt(3.0f) / 2, kTol);
    EXPECT_EQ(_JH_GetInterPoint_Circle_Circle(0, 0, 1, 2.0005f, 0, 1, px, py, 1e-3f),
              1); // touching within tol
    EXPECT_NEAR(px[0], 1.0f, 1e-3f);
    EXPECT_EQ(JH_GetInterPoint_Circle_Circle(0, 0, 1, 3, 0, 1, px, py, 1e-3f), 0);
    EXPECT_EQ(JH_GetInterPoint_Circle_Circle(0, 0, 1, 0, 0, 2, px, py, 1e-3f), 0);

    // Circle r = 5 and the segment x = 3 from y = -10 to 10: (3, -4) then (3, 4).
    ASSERT_EQ(_JH_GetInterPoint_Circle_LineSection(0, 0, 5, 3, -10, 3, 10, px, py, 1e-3f), 2);
    EXPECT_NEAR(py[0], -4, kTol);
    EXPECT_NEAR(py[1], 4, kTol);
    EXPECT_EQ(JH_GetInterPoint_Circle_LineSection(0, 0, 5, 3, 0, 3, 10, px, py, 1e-3f), 1);
    EXPECT_EQ(JH_GetInterPoint_Circle_LineSection(0, 0, 5, 5, -1, 5, 1, px, py, 1e-3f),
              1); // tangent

    // The same segment and the lower-left quarter arc (pi..3pi/2) do not meet; the lower-right
    // does.
    EXPECT_EQ(
        JH_GetInterPoint_LineSection_Arc(3, -10, 3, 10, 0, 0, 5, kPi, 1.5f * kPi, px, py, 1e-5f),
        0);
    ASSERT_EQ(_JH_GetInterPoint_LineSection_Arc(3, -10, 3, 10, 0, 0, 5, 1.5f * kPi, 2 * kPi, px, py,
                                                1e-5f),
              1);
    EXPECT_NEAR(py[0], -4, kTol);
    // An arc that wraps through angle 0 (from 3pi/2 to pi/2) holds (3, -4) and (3, 4); one up to
    // pi/4 does not reach (3, 4).
    EXPECT_EQ(JH_GetInterPoint_LineSection_Arc(3, -10, 3, 10, 0, 0, 5, 1.5f * kPi, 0.5f * kPi, px,
                                               py, 1e-5f),
              2);
    EXPECT_EQ(JH_GetInterPoint_LineSection_Arc(3, -10, 3, 10, 0, 0, 5, 1.5f * kPi, 0.25f * kPi, px,
                                               py, 1e-5f),
              1);

    // Upper halves of the two unit circles meet only at (0.5, +sqrt(3)/2).
    ASSERT_EQ(JH_GetInterPoint_Arc_Arc(0, 0, 1, 0, kPi, 1, 0, 1, 0, kPi, px, py, 1e-3f), 1);
    EXPECT_NEAR(py[0], std::sqrt(3.0f) / 2, kTol);
    EXPECT_EQ(_JH_GetInterPoint_Arc_Arc(0, 0, 1, kPi, 2 * kPi, 1, 0, 1, 0, kPi, px, py, 1e-3f), 0);
}
