// The generated coefficient tables of the rectangular plan reproduce the
// printed sample rows and carry the edge shears of the converged theory.
#include "shells/shell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sample rows of the shell's handbook table, columns 1..7 (deflection, Nx, Ny,
// S, Mx, My, Mxy), printed to four and two decimals: they must come out digit
// for digit.
struct SampleRow {
    const char *name;
    int table, point;
    float c[7];
};
const SampleRow kRows[] = {
    {"square_f2_edge_a_middle", 1, 1, {0, 0, 0, 0, 0, 0, 0}},
    {"square_f2_corner", 1, 6, {0, 0, 0, -69.39f, 0, 0, 15.43f}},
    {"square_f2_crown", 1, 31, {-1.3313f, -62.13f, -62.13f, 0, 11.86f, 11.86f, 0}},
    {"square_f2_edge_b_middle", 1, 36, {0, 0, 0, 0, 0, 0, 0}},
    {"square_f6_crown", 3, 31, {-0.1725f, -24.16f, -24.16f, 0, 0.12f, 0.12f, 0}},
    {"ratio16_f10_crown", 20, 49, {-0.1851f, -9.17f, -39.35f, 0, 0.05f, -0.14f, 0}},
};

TEST(RectShellTables, SampleRowsDigitForDigit) {
    for (const SampleRow &r : kRows)
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(GetRectShellCoef(r.table, r.point, c), r.c[c - 1])
                << r.name << " column " << c;
}

TEST(RectShellTables, EdgeShearWithinHalfPercentOfPrinted) {
    // Printed 195.03 at the middle of edge a (Qy) and of edge b (Qx), table 1.
    EXPECT_NEAR(GetRectShellCoef(1, 1, 9), 195.03f, 0.005f * 195.03f);
    EXPECT_NEAR(GetRectShellCoef(1, 36, 8), 195.03f, 0.005f * 195.03f);
}

TEST(RectShellTables, LayoutAndSymmetry) {
    const int rows[4] = {36, 42, 48, 54};
    for (int t = 1; t <= kRectTableCount; ++t) {
        const int n = RectTableRows(t);
        ASSERT_EQ(n, rows[(t - 1) / 5]) << t;
        // crown: membrane compression, downward deflection; corner: no forces but S, Mxy
        EXPECT_LT(GetRectShellCoef(t, n - 5, 1), 0) << t;
        EXPECT_LT(GetRectShellCoef(t, n - 5, 2), 0) << t;
        EXPECT_EQ(GetRectShellCoef(t, 6, 2), 0) << t;
        EXPECT_LT(GetRectShellCoef(t, 6, 4), 0) << t;
        // edge shears only on the edges, positive (upward reactions)
        for (int p = 1; p <= 5; ++p)
            EXPECT_GT(GetRectShellCoef(t, p, 9), 0) << t << " point " << p;
        EXPECT_EQ(GetRectShellCoef(t, n - 5, 8), 0) << t;
        if (t <= 5) // square plan: x and y swap under the diagonal mirror
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c) {
                    const int p = r * 6 + c + 1, m = (5 - c) * 6 + (5 - r) + 1;
                    EXPECT_EQ(GetRectShellCoef(t, p, 2), GetRectShellCoef(t, m, 3))
                        << t << " " << p;
                    EXPECT_EQ(GetRectShellCoef(t, p, 5), GetRectShellCoef(t, m, 6))
                        << t << " " << p;
                }
    }
    EXPECT_EQ(RectTableRows(0), 0);
    EXPECT_EQ(GetRectShellCoef(21, 1, 1), 0);
    EXPECT_EQ(GetRectShellCoef(1, 37, 1), 0);
}

} // namespace
