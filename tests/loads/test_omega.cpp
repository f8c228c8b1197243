// Natural frequencies of beams and slabs against the closed form ω = λ/l²·√(D/m)
// with Ec from GB50010-2010 table 4.1.5 and the frequency coefficients of GB50038-2005.
#include "loads/dxsgongshi.h"
#include "loads/omega.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvloads;

namespace {

const double kEcC30 = 3.00e4; // N/mm2, GB50010-2010 table 4.1.5

// This is the plate formula: t³/12 per unit width, with 0.9722222 = 1 - (1/6)² as the Poisson
// term. The 1e3 turns N/mm2 into kN/m2 to match the unit weight of 25, and 9.8 turns weight into
// mass. For λ = 19.75, a 4 m side and t = 0.3, √(D/m) is about 233.3 and ω about 288.
double SlabOmega(double lambda, double side, double t) {
    const double D = 0.6 * 1.2e3 * kEcC30 * t * t * t / 12.0 / 0.9722222;
    const double m = 1.2 * 25.0 * t / 9.8;
    return lambda / (side * side) * std::sqrt(D / m);
}

// There is no Poisson term here. The width b appears in both EI and m and cancels, so ω depends on
// h and L but not on b.
double BeamOmega(double lambda, double L, double b, double h) {
    const double EI = 0.6 * 1.2e3 * kEcC30 * b * h * h * h / 12.0;
    const double m = 1.2 * 25.0 * b * h / 9.8;
    return lambda / (L * L) * std::sqrt(EI / m);
}

} // namespace

TEST(Omega, ConcreteModulusFromMaterials) {
    EXPECT_NEAR(ConcreteEc(30), kEcC30, 1.0);
}

TEST(Omega, TwoWaySlabTableCases) {
    // λ is always paired with the shorter side, 4 m in every row. Case 3 is not symmetric: 8 × 4
    // uses 13.72 and 4 × 8 uses 24.07, so swapping a and b changes the result.
    struct {
        float a, b;
        int kase;
        double lambda, side;
    } cases[] = {
        {4, 4, 1, 19.75, 4}, {4, 4, 2, 36.11, 4}, {8, 4, 3, 13.72, 4}, {4, 8, 3, 24.07, 4},
        {6, 4, 5, 21.5, 4},  {4, 6, 6, 15.61, 4}, {4, 4, 9, 19.75, 4}, // unknown case as case 1
    };
    for (auto &c : cases)
        EXPECT_NEAR(CalcTwoWaySlabOmega(c.a, c.b, 0.3f, 25, 30, c.kase),
                    SlabOmega(c.lambda, c.side, 0.3), 1e-3 * SlabOmega(c.lambda, c.side, 0.3))
            << c.a << "x" << c.b << " case " << c.kase;
}

TEST(Omega, BeamCoefficients) {
    // The index is the support case. Entries 0 and 11 lie outside the defined cases 1 to 10 and
    // fall back to the 3.52 of case 1.
    const double lambdas[] = {3.52, 3.52, 9.87,  15.42, 22.37, 15.4,
                              20.8, 22.4, 18.47, 21.2,  22.4,  3.52};
    for (int k = 0; k <= 11; ++k) {
        const double expected = BeamOmega(lambdas[k], 6.0, 0.3, 0.6);
        EXPECT_NEAR(CalcBeamOmega(6.0f, 25, 0.3f, 0.6f, 30, k), expected, 1e-4 * expected)
            << "case " << k;
    }
}

TEST(Omega, SupportCaseFromEdgeCodes) {
    // Edge codes are 0 hinged, 1 fixed and 2 undetermined, which takes the assumed value. Kind 0
    // looks at edges 0 and 2, kind 1 at edges 1 and 3, and kind 2 at all four. A negative result
    // names the same case with the two sides exchanged, so 1010 gives -3 where 0101 gives 3.
    struct {
        int kind, assumed, e[4], expected;
    } cases[] = {
        {0, 0, {0, 1, 0, 1}, 2},  {0, 0, {1, 0, 0, 0}, 3}, {0, 0, {1, 0, 1, 0}, 4},
        {1, 0, {1, 0, 1, 0}, 2},  {1, 1, {0, 2, 0, 2}, 4}, {2, 0, {0, 0, 0, 0}, 1},
        {2, 0, {1, 1, 1, 1}, 2},  {2, 0, {0, 1, 0, 1}, 3}, {2, 0, {1, 0, 1, 0}, -3},
        {2, 0, {0, 0, 1, 1}, 4},  {2, 0, {1, 1, 0, 0}, 4}, {2, 0, {0, 1, 1, 1}, 5},
        {2, 0, {1, 1, 1, 0}, -5}, {2, 0, {1, 0, 0, 0}, 6}, {2, 0, {0, 0, 0, 1}, -6},
        {2, 1, {2, 2, 2, 2}, 2},  {2, 0, {2, 2, 2, 2}, 1},
    };
    for (auto &c : cases)
        EXPECT_EQ(SupportCase(c.kind, c.assumed, c.e), c.expected)
            << c.kind << " " << c.e[0] << c.e[1] << c.e[2] << c.e[3];
}

TEST(Omega, SlabFromEdgesInterpolatesBetweenHingedAndFixed) {
    CDxsGongShiData d;
    const int undetermined[4] = {2, 2, 2, 2};
    const double hinged = SlabOmega(19.75, 4, 0.25), fixed = SlabOmega(36.11, 4, 0.25);
    // The last argument weights the fixed result against the hinged one when edges are
    // undetermined: 0 gives hinged, 0.5 the mean.
    EXPECT_NEAR(d.CalcSlabOmega(4, 4, 0.25f, 25, 30, undetermined, 0.5f), 0.5 * (hinged + fixed),
                1e-3 * fixed);
    EXPECT_NEAR(d.CalcSlabOmega(4, 4, 0.25f, 25, 30, undetermined, 0.0f), hinged, 1e-3 * hinged);
    // Exchanged sides: edges 0 and 2 fixed (1010) -> case 3 with the sides swapped.
    const int e1010[4] = {1, 0, 1, 0};
    EXPECT_NEAR(d.CalcSlabOmega(6, 4, 0.25f, 25, 30, e1010, 1.0f),
                CalcTwoWaySlabOmega(4, 6, 0.25f, 25, 30, 3), 1e-3);
    // lx = 2·ly is two-way; slightly above, a strip spanning ly.
    const int hingedEdges[4] = {0, 0, 0, 0};
    EXPECT_NEAR(d.CalcSlabOmega(8, 4, 0.25f, 25, 30, hingedEdges, 0.0f), SlabOmega(12.4, 4, 0.25),
                1e-3);
    // Crossing the ratio of 2 switches from plate to beam formula, so λ jumps from 12.4 to 9.87
    // and the Poisson term disappears. The 8.01 passed as width cancels out.
    EXPECT_NEAR(d.CalcSlabOmega(8.01f, 4, 0.25f, 25, 30, hingedEdges, 0.0f),
                BeamOmega(9.87, 4, 8.01, 0.25), 1e-2);
}
