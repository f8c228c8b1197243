// The generated coefficient tables of the rectangular plan reproduce the
// printed sample rows, carry the edge shears of the converged theory and the
// inner shears of the shell's series solution.
#include "shells/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Transverse shear Qx of the shell the tables model, from its double sine
// (Navier) series: plan A along x by B, centre origin, q = E = t = 1. Every term
// sin αx'·sin βy' (x', y' from a corner) has w = ∇²w = φ = ∇²φ = 0 on all four
// edges, the diaphragm edges of the tables, and solves the shallow-shell pair
// D∇⁴w + ∇²φ/R = −q, ∇⁴φ = ∇²w/R exactly:
//   w_mn = −q_mn/(D·k⁴ + 1/R²), q_mn = 16/(π²mn), k² = α² + β² (m, n odd),
// and Qx = −D·∂(∇²w)/∂x, upwards on the face towards x = A/2. The sum over n of
// the plate part in closed form,
//   Σ_{n odd} sin nθ/(n(n² + z²)) = π/(4z²)·(1 − cosh z(θ − π/2)/cosh(zπ/2)),
// the shell's correction K/(k²(Dk⁴ + K)), K = 1/R², summed term by term.
double NavierQx(double A, double B, double R, double x, double y) {
    const double pi = M_PI, nu = 1.0 / 6, D = 1 / (12 * (1 - nu * nu)), K = 1 / (R * R);
    const double c = pi / B, theta = c * (y + B / 2), off = std::fabs(theta - pi / 2);
    double sum = 0;
    for (int m = 1; m <= 4001; m += 2) {
        const double al = m * pi / A, z = al / c;
        const double ch =
            std::exp(z * (off - pi / 2)) * (1 + std::exp(-2 * z * off)) / (1 + std::exp(-z * pi));
        const double plate = pi / (4 * z * z * c * c) * (1 - ch);
        double shell = 0;
        for (int n = 1; m <= 201 && n <= 201; n += 2) {
            const double k2 = al * al + n * n * c * c;
            shell += std::sin(n * theta) / n * K / (k2 * (D * k2 * k2 + K));
        }
        sum -= 16 / (pi * pi * m) * al * std::cos(al * (x + A / 2)) * (plate - shell);
    }
    return sum;
}

TEST(RectShellTables, InteriorShearsFollowTheNavierSeries) {
    // Every inner point of every table. The tables come from a mesh of a/20
    // whose moments are the printed ones; that solution is O(h²) off the
    // series (its moments by up to about 2 %), and its shears, differenced
    // from it, stand within 0.5 % of the table's edge reaction. Tolerance
    // 0.6 % of the largest edge shear; zeros inside miss by up to 55 % of it,
    // a two-point difference by 2.6 %.
    const double plans[4] = {1.0, 1.2, 1.4, 1.6}, rises[5] = {2, 4, 6, 8, 10};
    for (int t = 1; t <= kRectTableCount; ++t) {
        const double beta = plans[(t - 1) / 5], R = (1 + beta * beta) / (8 * rises[(t - 1) % 5]);
        const int rows = RectTableRows(t) / 6;
        float edge = 0;
        for (int p = 1; p <= RectTableRows(t); ++p)
            edge = std::max({edge, GetRectShellCoef(t, p, 8), GetRectShellCoef(t, p, 9)});
        for (int r = 1; r < rows; ++r)
            for (int col = 0; col < 5; ++col) {
                const int p = 6 * r + col + 1;
                const double x = col * 0.1, y = beta / 2 - r * (beta / 2) / (rows - 1);
                EXPECT_NEAR(GetRectShellCoef(t, p, 8), 1000 * NavierQx(1, beta, R, x, y),
                            0.006 * edge)
                    << "table " << t << " point " << p;
                EXPECT_NEAR(GetRectShellCoef(t, p, 9), 1000 * NavierQx(beta, 1, R, y, x),
                            0.006 * edge)
                    << "table " << t << " point " << p;
            }
    }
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
        // edge shears positive (upward reactions); the shear along an edge
        // and the shear across a centre line are 0
        for (int p = 1; p <= 5; ++p) {
            EXPECT_GT(GetRectShellCoef(t, p, 9), 0) << t << " point " << p;
            EXPECT_EQ(GetRectShellCoef(t, p, 8), 0) << t << " point " << p;
        }
        for (int r = 0; r < n / 6; ++r) {
            EXPECT_EQ(GetRectShellCoef(t, 6 * r + 6, 9), 0) << t << " row " << r;
            EXPECT_EQ(GetRectShellCoef(t, 6 * r + 1, 8), 0) << t << " row " << r;
        }
        for (int p = n - 5; p <= n; ++p)
            EXPECT_EQ(GetRectShellCoef(t, p, 9), 0) << t << " point " << p;
        if (t <= 5) // square plan: x and y swap under the diagonal mirror
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c) {
                    const int p = r * 6 + c + 1, m = (5 - c) * 6 + (5 - r) + 1;
                    EXPECT_EQ(GetRectShellCoef(t, p, 2), GetRectShellCoef(t, m, 3))
                        << t << " " << p;
                    EXPECT_EQ(GetRectShellCoef(t, p, 5), GetRectShellCoef(t, m, 6))
                        << t << " " << p;
                    EXPECT_EQ(GetRectShellCoef(t, p, 8), GetRectShellCoef(t, m, 9))
                        << t << " " << p;
                }
    }
    EXPECT_EQ(RectTableRows(0), 0);
    EXPECT_EQ(GetRectShellCoef(21, 1, 1), 0);
    EXPECT_EQ(GetRectShellCoef(1, 37, 1), 0);
}

} // namespace
