// The closed form of a free thin ring of radius R under a vertical pressure
// pv on the horizontal projection from above and below and a lateral
// pressure ph, checked on the nodes of a half-model chain of circular
// members. With θ from the top: N(θ) = R(ph cos²θ + pv sin²θ) in compression,
// M(θ) = ±(pv − ph)R²/4 · cos 2θ (the sign of the top's, which the chain's
// last node is).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// members: consecutive blocks of n + 1 nodes (6 values each); member k's
// node i lies at θ = firstDeg[k] − i·spanDeg[k]/n.
inline void ExpectRingClosedForm(const std::vector<double> &nodes, int n, int members,
                                 const double *firstDeg, const double *spanDeg, double R, double pv,
                                 double ph) {
    constexpr double kPi = 3.14159265358979323846;
    ASSERT_EQ(6u * members * (n + 1), nodes.size());
    const double amp = (pv - ph) * R * R / 4;
    const double mTop = nodes[6 * (members * (n + 1) - 1) + 2];
    EXPECT_NEAR(std::fabs(amp), std::fabs(mTop), 0.01 * std::fabs(amp) + 0.05);
    for (int member = 0; member < members; ++member)
        for (int i = 0; i <= n; ++i) {
            const double th = (firstDeg[member] - i * spanDeg[member] / n) * kPi / 180;
            const double *y = &nodes[6 * (member * (n + 1) + i)];
            const double nExp =
                R * (ph * std::cos(th) * std::cos(th) + pv * std::sin(th) * std::sin(th));
            EXPECT_NEAR(nExp, std::fabs(y[0]), 0.01 * nExp) << member << " " << i;
            const double mExp = (amp < 0 ? -1 : 1) * (mTop < 0 ? -1 : 1) * amp * std::cos(2 * th);
            EXPECT_NEAR(mExp, y[2], 0.01 * std::fabs(amp) + 0.05) << member << " " << i;
        }
}
