// The Runge–Kutta stage tables, the arc coefficient matrix entry by entry, and one segment's
// transfer matrix and load term formed by hand.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>

namespace {
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };
using Mat6 = Eigen::Matrix<double, 6, 6, Eigen::RowMajor>;
using Vec6 = Eigen::Matrix<double, 6, 1>;
} // namespace

TEST(RungeKuttaTables, StageOffsetsWeightsMultipliersAndValues) {
    struct Row {
        int stage;
        float offset, weight, multiplier;
    } rows[] = {{1, 0, 0.16666667f, 0},
                {2, 0.5f, 0.33333334f, 0.5f},
                {3, 0.5f, 0.33333334f, 0.5f},
                {4, 1, 0.16666667f, 1}};
    for (const Row &r : rows) {
        EXPECT_EQ(r.offset, RkStageOffset(r.stage)) << r.stage;
        EXPECT_EQ(r.weight, RkStageWeight(r.stage)) << r.stage;
        if (r.stage > 1) {
            EXPECT_EQ(r.multiplier, RkStageMultiplier(r.stage)) << r.stage;
        }
    }
    // a = 2 at the member start, b = 6 at its end, segment 1 of 4
    EXPECT_FLOAT_EQ(3.0f, RkStageValue(4, 1, 1, 2, 6));
    EXPECT_FLOAT_EQ(3.5f, RkStageValue(4, 1, 2, 2, 6));
    EXPECT_FLOAT_EQ(3.5f, RkStageValue(4, 1, 3, 2, 6));
    EXPECT_FLOAT_EQ(4.0f, RkStageValue(4, 1, 4, 2, 6));
}

// Every entry of the arc matrix, zeros included, for a tapered member at the
// midpoint stage of segment 2 of 5 with the spring acting.
TEST(RungeKuttaTables, ArcCoefficientMatrixEntryByEntry) {
    CChenQiData sec;
    TestLining lin;
    lin.owner = &sec;
    lin.elasticModulus = 25000;
    const float R = 4, phi = 1.2f, t1 = 0.3f, t2 = 0.6f, k = 300;
    double A[36];
    for (double &a : A)
        a = 99;
    ASSERT_EQ(0,
              lin.ArcMemberMatrix(5, 2, 2, {.R = R, .t1 = t1, .t2 = t2, .phi = phi, .k = k}, 1, A));
    const double t = 0.3 + 0.3 * 2.5 / 5, I = t * t * t / 12;
    Mat6 e = Mat6::Zero();
    e(N_, Q_) = -1 / 4.0, e(Q_, N_) = 1 / 4.0, e(Q_, V_) = 300.0 / 25000;
    e(M_, Q_) = -1, e(U_, N_) = 1 / t, e(U_, V_) = -1 / 4.0, e(V_, U_) = 1 / 4.0;
    e(V_, W_) = 1, e(W_, M_) = 1 / I;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(e(r, c), A[r * 6 + c], 1e-6 * (1 + std::fabs(e(r, c)))) << r << "," << c;
    // the straight member has no curvature terms
    ASSERT_EQ(0,
              lin.StraightMemberMatrix(5, 2, 2, {.L = R * phi, .t1 = t1, .t2 = t2, .k = k}, 0, A));
    EXPECT_EQ(0, A[N_ * 6 + Q_]);
    EXPECT_EQ(0, A[Q_ * 6 + N_]);
    EXPECT_EQ(0, A[Q_ * 6 + V_]);
    EXPECT_EQ(0, A[U_ * 6 + V_]);
    EXPECT_EQ(0, A[V_ * 6 + U_]);
    EXPECT_NEAR(1 / I, A[W_ * 6 + M_], 1e-6 / I);
}

// One wall segment with a spring at its midpoint only: T and F formed from
// the coefficient matrices and the load intensities of the four stage
// points, with the classical scheme written out.
TEST(RungeKuttaTables, SegmentTransferAndLoadTermByHand) {
    CChenQiData sec;
    TestLining lin;
    lin.owner = &sec;
    lin.width = 6, lin.height = 4;
    ClearLoads(sec);
    sec.loads.lateralLeftUpper = 20, sec.loads.lateralLeftLower = 60;
    sec.loads.unitWeight = 25;
    const int n = 3, i = 1;
    const float L = 4, t = 0.4f, k = 800;
    const double h = L / n;
    const int flags[4] = {0, 1, 1, 0}; // stage spring flags: start 0, midpoint 1, end 0
    Mat6 A[4];
    Vec6 q[4];
    for (int c = 0; c < 4; ++c) {
        double a[36], v[6];
        ASSERT_EQ(0, lin.StraightMemberMatrix(n, i, c + 1, {.L = L, .t1 = t, .t2 = t, .k = k},
                                              flags[c], a));
        A[c] = Eigen::Map<Mat6>(a);
        ASSERT_EQ(0, lin.WallLoadVector(n, i, c + 1, {.L = L, .t = t}, v, 1));
        q[c] = Eigen::Map<Vec6>(v);
    }
    const Mat6 Id = Mat6::Identity();
    const Mat6 K1 = h * A[0], K2 = h * A[1] * (Id + 0.5 * K1), K3 = h * A[2] * (Id + 0.5 * K2),
               K4 = h * A[3] * (Id + K3);
    const Mat6 T = Id + (K1 + 2 * K2 + 2 * K3 + K4) / 6;
    const Vec6 k1 = q[0], k2 = q[1] + h * A[1] * (0.5 * k1), k3 = q[2] + h * A[2] * (0.5 * k2),
               k4 = q[3] + h * A[3] * k3;
    const Vec6 F = (k1 + 2 * k2 + 2 * k3 + k4) / 6;

    double Tg[36], Fg[6];
    ASSERT_EQ(0, lin.StraightSegmentTransfer(n, i, {.L = L, .t1 = t, .t2 = t, .k = k}, {.mid = 1},
                                             Tg, nullptr));
    ASSERT_EQ(0, lin.WallSegmentLoad(n, i, {.L = L, .t = t, .k = k}, {0, 1, 0}, Fg, 1, nullptr));
    for (int e = 0; e < 36; ++e)
        EXPECT_NEAR(T(e / 6, e % 6), Tg[e], 1e-6 * (1 + std::fabs(T(e / 6, e % 6)))) << e;
    for (int e = 0; e < 6; ++e)
        EXPECT_NEAR(F(e), Fg[e], 1e-6 * (1 + std::fabs(F(e)))) << e;
    EXPECT_NE(0, F(Q_)); // the lateral pressure reaches the shear
    EXPECT_NE(0, F(V_)); // and, through the stages, the displacement
}
