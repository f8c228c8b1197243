// The transfer-matrix engine against closed-form results of beams, rings and frames.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <functional>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

struct Engine : ::testing::Test {
    CChenQiData sec;
    TestLining lin;
    void SetUp() override {
        lin.owner = &sec;
        ClearLoads(sec);
    }
    double Ep() const { return 1000.0 * lin.elasticModulus; } // E' in kPa
};

void Product(std::vector<double> &acc, const double *T) {
    double tmp[36];
    CLining::MatrixProduct(tmp, T, acc.data(), 6, 6, 6);
    acc.assign(tmp, tmp + 36);
}

std::vector<double> Identity6() {
    std::vector<double> I(36, 0.0);
    for (int r = 0; r < 6; ++r)
        I[r * 6 + r] = 1;
    return I;
}
} // namespace

// Without springs the coefficient matrix is nilpotent, so the fourth-order
// scheme is exact: ten segments equal one, and the entries are those of an
// Euler–Bernoulli cantilever (dM = -Q ds, dθ = M/EI ds, dv = θ ds). Tolerance
// 1e-6 relative: the single-precision stage weights sum to 1 + 3e-8.
TEST_F(Engine, StraightMemberWithoutSpringIsExactEulerBernoulli) {
    const float L = 4.0f, t = 0.5f;
    const double I = t * t * t / 12.0;
    std::vector<double> ten = Identity6();
    double T[36];
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(0, lin.StraightSegmentTransfer(10, i, L, t, t, 0, 0, 0, 1000, T, nullptr));
        Product(ten, T);
    }
    double one[36];
    ASSERT_EQ(0, lin.StraightSegmentTransfer(1, 0, L, t, t, 0, 0, 0, 1000, one, nullptr));
    for (int e = 0; e < 36; ++e)
        EXPECT_NEAR(ten[e], one[e], 1e-6 * (1 + std::fabs(one[e]))) << "entry " << e;
    const double rel = 1e-6;
    EXPECT_NEAR(one[M_ * 6 + Q_], -L, rel * L);
    EXPECT_NEAR(one[W_ * 6 + M_], L / I, rel * L / I);
    EXPECT_NEAR(one[V_ * 6 + W_], L, rel * L);
    EXPECT_NEAR(one[V_ * 6 + M_], L * L / (2 * I), rel * L * L / I);
    EXPECT_NEAR(one[V_ * 6 + Q_], -L * L * L / (6 * I), rel * L * L * L / I);
    EXPECT_NEAR(one[U_ * 6 + N_], L / t, rel * L / t);
}

// A start spring acts in the first stage only: switching it on changes K1
// alone, so T differs from the springless T by exactly w1·h·A-spring terms
// propagated through the later stages (nonzero), while a spring on the end
// node only (stage 4) leaves the Q row of T unchanged up to its own term.
TEST_F(Engine, StageSpringFlagsFollowStartMidEnd) {
    EXPECT_EQ(1, RkStageSpringFlag(1, 1, 0, 0));
    EXPECT_EQ(0, RkStageSpringFlag(2, 1, 0, 0));
    EXPECT_EQ(0, RkStageSpringFlag(3, 1, 0, 0));
    EXPECT_EQ(1, RkStageSpringFlag(4, 0, 0, 1));
    double A[36];
    ASSERT_EQ(0, lin.StraightMemberMatrix(4, 0, 1, 2, 0.3f, 0.3f, 1, 500, A));
    EXPECT_DOUBLE_EQ(A[Q_ * 6 + V_], 500.0 / lin.elasticModulus);
    ASSERT_EQ(0, lin.StraightMemberMatrix(4, 0, 2, 2, 0.3f, 0.3f, 0, 500, A));
    EXPECT_EQ(A[Q_ * 6 + V_], 0.0);
    double Ton[36], Toff[36];
    lin.StraightSegmentTransfer(4, 0, 2, 0.3f, 0.3f, 1, 0, 0, 500, Ton, nullptr);
    lin.StraightSegmentTransfer(4, 0, 2, 0.3f, 0.3f, 0, 0, 0, 500, Toff, nullptr);
    // k enters through K1 only: its weight 1/6 times h·k/E is the direct (Q, V) term.
    const double h = 0.5;
    EXPECT_NEAR(Ton[Q_ * 6 + V_] - Toff[Q_ * 6 + V_], RkStageWeight(1) * h * 500 / lin.elasticModulus,
                1e-12);
}

TEST_F(Engine, ArgumentErrorsReturnMinusOne) {
    double A[36];
    EXPECT_EQ(-1, lin.StraightMemberMatrix(0, 0, 1, 1, 1, 1, 0, 0, A));
    EXPECT_EQ(-1, lin.StraightMemberMatrix(4, 4, 1, 1, 1, 1, 0, 0, A));
    EXPECT_EQ(-1, lin.ArcMemberMatrix(4, 0, 5, 1, 1, 1, 1, 0, 0, A));
    EXPECT_EQ(-1, lin.ArcMemberMatrix(4, 0, 1, 1, 1, 1, 1, 0, 0, nullptr));
    std::vector<double> T(36 * 4), F(6 * 4);
    std::vector<int> nf(5, 0), mf(4, 0);
    EXPECT_EQ(-1, lin.RunStraightMember(4, 0, 0.0005f, 0.3f, 0, nf.data(), mf.data(), T.data(),
                                        F.data(), 1, nullptr));
    EXPECT_EQ(-1, lin.RunSideArch(4, 0.00001f, 0.3f, 0.3f, 1, 0, 0, nf.data(), mf.data(), T.data(),
                                  F.data(), 1, 1, nullptr));
    double B[18];
    for (double &b : B)
        b = 7;
    EXPECT_EQ(-1, CLining::GetBoundaryMatrix(4, B, 1, 1, 1, 1, 0));
    EXPECT_EQ(7, B[0]); // untouched
    EXPECT_EQ(-1, CLining::GetBoundaryMatrix(0, nullptr, 1, 1, 1, 1, 0));
    EXPECT_EQ(-1, CLining::RotationMatrix(nullptr, 0));
}

TEST(EngineJoints, RotationOfAQuarterTurnKeepsTheSinglePrecisionCosine) {
    double R[36];
    ASSERT_EQ(0, CLining::RotationMatrix(R, 1.5707964f));
    EXPECT_EQ(R[0], static_cast<double>(std::cos(1.5707964f)));
    EXPECT_NEAR(R[0], -4.37e-8, 1e-9);
    EXPECT_EQ(R[0 * 6 + 1], -1.0);
    EXPECT_EQ(R[4 * 6 + 3], 1.0);
    EXPECT_EQ(R[2 * 6 + 2], 1.0);
    CLining::RotationMatrix(R, 0);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(R[r * 6 + c], r == c ? 1.0 : 0.0);
}

TEST(EngineJoints, BoundaryKindsAndElasticSupport) {
    struct Case {
        int kind;
        int cols[3];
    } cases[] = {{0, {Q_, U_, W_}}, {1, {M_, U_, V_}}, {2, {U_, V_, W_}}};
    for (const Case &c : cases) {
        double B[18];
        ASSERT_EQ(0, CLining::GetBoundaryMatrix(c.kind, B, 1, 1, 1, 1, 0));
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(B[r * 6 + j], j == c.cols[r] ? 1.0 : 0.0) << "kind " << c.kind;
    }
    double B[18];
    const float k = 800, t = 0.6f, E = 25000;
    ASSERT_EQ(0, CLining::GetSupportMatrix(2, B, k, t, E, 1));
    EXPECT_NEAR(B[0 * 6 + U_], -k * t / E, 1e-9);
    EXPECT_NEAR(B[1 * 6 + W_], -k * (t * t * t / 12) / E, 1e-9);
    EXPECT_EQ(B[2 * 6 + V_], 1.0);
    MessageLog log;
    CLining::GetBoundaryMatrix(3, B, k, t, 1, 0, 0);
    EXPECT_EQ(1, log.Count(101));
    EXPECT_NEAR(B[0 * 6 + U_], k * t / 0.00001, 1e-3 * k * t / 0.00001);
    for (double &b : B)
        b = 5;
    CLining::GetSupportMatrix(3, B, k, t, E, 0); // unknown type: untouched
    EXPECT_EQ(B[0], 5);
}

// Quarter of a free ring under vertical pressure p and lateral pressure q
// (both on the projection), cut on both axes of symmetry: the textbook
// solution of the thin ring is M = (p - q)R²/4·cos 2θ and
// N = R(p sin²θ + q cos²θ) in compression, θ from the crown. Engine signs:
// N < 0 in compression, M > 0 with the inner face in tension (the crown
// flattens), V > 0 outwards (the springing moves into the ground).
TEST_F(Engine, FreeRingUnderVerticalAndLateralPressure) {
    const float R = 3, t = 0.3f, p = 100, q = 40;
    lin.width = lin.height = 2 * R;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = q;
    const int n = 40;
    std::vector<ChainMember> chain{ChainMember(n, R * 1.5707964f / n, 0)};
    ChainMember &m = chain[0];
    ASSERT_EQ(0, lin.RunCrownArch(n, R, t, t, 1.5707964f, R, 0, 0, m.nodeFlags.data(), m.midFlags.data(),
                                  m.T.data(), m.F.data(), 1, nullptr));
    double B[18];
    CLining::GetBoundaryMatrix(0, B, 0, 0, 0, 0, 0);
    MessageLog log;
    int ok = 0;
    const std::vector<double> y = SolveChain(chain, B, nullptr, B, nullptr, &ok);
    EXPECT_EQ(1, ok);
    EXPECT_EQ(0, log.Count(101));
    const double M0 = (p - q) * R * R / 4;
    for (int j = 0; j <= n; ++j) {
        const double th = kPi / 2 - j * (kPi / 2) / n; // springing to crown
        const double M = y[6 * j + M_], N = y[6 * j + N_];
        EXPECT_NEAR(M, M0 * std::cos(2 * th), 1e-4 * M0) << "node " << j;
        EXPECT_NEAR(N, -R * (p * std::sin(th) * std::sin(th) + q * std::cos(th) * std::cos(th)),
                    1e-4 * p * R)
            << "node " << j;
    }
    EXPECT_GT(y[V_], 0);         // springing pushed outwards
    EXPECT_LT(y[6 * n + V_], 0); // crown moves in
}

TEST_F(Engine, RingUnderUniformExternalPressureHasNoMoment) {
    const float R = 2.5f, t = 0.25f, p = 120;
    lin.width = lin.height = 2 * R;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = p;
    const int n = 20;
    std::vector<ChainMember> chain{ChainMember(n, R * 1.5707964f / n, 0)};
    ChainMember &m = chain[0];
    lin.RunCrownArch(n, R, t, t, 1.5707964f, R, 0, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                     m.F.data(), 1, nullptr);
    double B[18];
    CLining::GetBoundaryMatrix(0, B, 0, 0, 0, 0, 0);
    const std::vector<double> y = SolveChain(chain, B, nullptr, B, nullptr);
    for (int j = 0; j <= n; ++j) {
        EXPECT_NEAR(y[6 * j + M_], 0.0, 1e-5 * p * R * R) << "node " << j;
        EXPECT_NEAR(std::fabs(y[6 * j + N_]), p * R, 1e-5 * p * R) << "node " << j;
        EXPECT_NEAR(y[6 * j + Q_], 0.0, 1e-5 * p * R) << "node " << j;
    }
}

// Quarter of a closed box (wall from mid-height, roof to the centre) under a
// top and bottom load p: by slope-deflection with symmetric end rotations the
// corner moment is pB²/12 · k_w/(k_s + k_w), k = 2EI/L, and the wall moment is
// constant; the roof's midspan moment is pB²/8 less the corner moment.
TEST_F(Engine, BoxFrameCornerMomentFollowsSlopeDeflection) {
    const float B = 6, H = 4, t = 0.4f, p = 80;
    lin.width = B, lin.height = H;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    const int n = 10;
    std::vector<ChainMember> chain{ChainMember(n, H / 2 / n, 0), ChainMember(n, B / 2 / n, 0)};
    chain[1].rotationBefore = 1.5707964f;
    ASSERT_EQ(0, lin.RunStraightMember(n, H / 2, H / 2, t, 0, chain[0].nodeFlags.data(),
                                       chain[0].midFlags.data(), chain[0].T.data(), chain[0].F.data(), 1,
                                       nullptr));
    ASSERT_EQ(0, lin.RunFloorSlab(n, B / 2, t, 0, chain[1].nodeFlags.data(), chain[1].midFlags.data(),
                                  chain[1].T.data(), chain[1].F.data(), 0, H, 0, nullptr));
    double Bc[18];
    CLining::GetBoundaryMatrix(0, Bc, 0, 0, 0, 0, 0);
    int ok = 0;
    const std::vector<double> y = SolveChain(chain, Bc, nullptr, Bc, nullptr, &ok);
    EXPECT_EQ(1, ok);
    const double ks = 2 / B, kw = 2 / H; // EI cancels
    const double Mc = p * B * B / 12 * kw / (ks + kw);
    const int corner = n;             // last wall node
    const int mid = 2 * (n + 1) - 1; // roof centre
    // outer face in tension at the corner (M < 0), inner face at midspan
    EXPECT_NEAR(y[6 * corner + M_], -Mc, 1e-6 * Mc);
    EXPECT_NEAR(y[6 * 0 + M_], -Mc, 1e-6 * Mc); // constant along the wall
    EXPECT_NEAR(y[6 * mid + M_], p * B * B / 8 - Mc, 1e-6 * Mc);
    EXPECT_NEAR(y[6 * 0 + N_], -p * B / 2, 1e-6 * p * B); // wall axial force
}

// A long beam on a Winkler foundation with a force P at its free end:
// v(0) = 2Pβ/k, θ(0) = 2Pβ²/k with β = (k/4EI)^¼ (Hetényi).
TEST_F(Engine, BeamOnElasticFoundationEndDeflection) {
    const float t = 0.4f, kMN = 200, L = 20, P = 100;
    const int n = 200;
    std::vector<ChainMember> chain{ChainMember(n, L / n, 1)};
    ChainMember &m = chain[0];
    ASSERT_EQ(0, lin.RunStraightMember(n, 0, L, t, kMN, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                       m.F.data(), 1, nullptr));
    double B0[18] = {}, B1[18] = {};
    B0[0 * 6 + U_] = 1, B0[1 * 6 + M_] = 1, B0[2 * 6 + Q_] = 1;
    B1[0 * 6 + N_] = 1, B1[1 * 6 + M_] = 1, B1[2 * 6 + Q_] = 1;
    const double r0[3] = {0, 0, P};
    int ok = 0;
    const std::vector<double> y = SolveChain(chain, B0, r0, B1, nullptr, &ok);
    EXPECT_EQ(1, ok);
    const double k = kMN * 1000.0; // kN/m² per metre width
    const double EI = Ep() * t * t * t / 12;
    const double beta = std::pow(k / (4 * EI), 0.25);
    ASSERT_GT(beta * L, 8); // long enough to count as semi-infinite
    EXPECT_NEAR(std::fabs(y[V_] / Ep()), 2 * P * beta / k, 1e-4 * 2 * P * beta / k);
    EXPECT_NEAR(std::fabs(y[W_] / Ep()), 2 * P * beta * beta / k, 1e-4 * 2 * P * beta * beta / k);
    EXPECT_LT(std::fabs(y[6 * n + V_]), 1e-3 * std::fabs(y[V_])); // decayed at the far end
}

// The classical Runge–Kutta scheme is fourth order: halving the segment
// divides the error of the transfer matrix of a curved member by about 16.
TEST_F(Engine, RungeKuttaErrorFallsSixteenfoldWhenTheSegmentHalves) {
    const float R = 2, phi = 1.5707964f, t1 = 0.3f, t2 = 0.5f, k = 2000;
    auto product = [&](int n) {
        std::vector<double> acc = Identity6();
        double T[36];
        for (int i = 0; i < n; ++i) {
            lin.ArcSegmentTransfer(n, i, R, phi, t1, t2, 1, 1, 1, k, T, nullptr);
            Product(acc, T);
        }
        return acc;
    };
    const std::vector<double> ref = product(1024);
    auto err = [&](int n) {
        const std::vector<double> a = product(n);
        double e = 0, s = 0;
        for (int i = 0; i < 36; ++i)
            e += (a[i] - ref[i]) * (a[i] - ref[i]), s += ref[i] * ref[i];
        return std::sqrt(e / s);
    };
    const double e8 = err(8), e16 = err(16), e32 = err(32);
    EXPECT_NEAR(e8 / e16, 16, 3);
    EXPECT_NEAR(e16 / e32, 16, 3);
}

// Half box (floor, wall, roof): with the floor springs on, the spring
// reactions carry the roof load (vertical equilibrium); with every spring off
// the box can move as a rigid body and the solve reports a mechanism.
TEST_F(Engine, ClosedBoxOnSpringsAndTheMechanismWarning) {
    const float B = 6, H = 4, t = 0.4f, p = 80, kMN = 100;
    lin.width = B, lin.height = H;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    const int n = 20;
    auto solve = [&](int spring, int *ok, MessageLog &log) {
        std::vector<ChainMember> chain{ChainMember(n, B / 2 / n, spring), ChainMember(n, H / n, 0),
                                       ChainMember(n, B / 2 / n, 0)};
        chain[1].rotationBefore = chain[2].rotationBefore = 1.5707964f;
        lin.RunFloorSlab(n, B / 2, t, kMN, chain[0].nodeFlags.data(), chain[0].midFlags.data(),
                         chain[0].T.data(), chain[0].F.data(), 1, 0, 0, nullptr);
        lin.RunStraightMember(n, 0, H, t, kMN, chain[1].nodeFlags.data(), chain[1].midFlags.data(),
                              chain[1].T.data(), chain[1].F.data(), 1, nullptr);
        lin.RunFloorSlab(n, B / 2, t, kMN, chain[2].nodeFlags.data(), chain[2].midFlags.data(),
                         chain[2].T.data(), chain[2].F.data(), 0, H, 0, nullptr);
        double Bc[18];
        CLining::GetBoundaryMatrix(0, Bc, 0, 0, 0, 0, 0);
        log.msgs.clear();
        return SolveChain(chain, Bc, nullptr, Bc, nullptr, ok);
    };
    MessageLog log;
    int ok = 0;
    const std::vector<double> y = solve(1, &ok, log);
    EXPECT_EQ(1, ok);
    EXPECT_EQ(0, log.Count(101));
    // Simpson's rule over the floor nodes: ∫ k v ds = p·B/2
    double sum = 0;
    for (int j = 0; j <= n; ++j)
        sum += (j == 0 || j == n ? 1 : (j % 2 ? 4 : 2)) * y[6 * j + V_] / Ep();
    const double reaction = kMN * 1000.0 * sum * (B / 2 / n) / 3;
    EXPECT_NEAR(std::fabs(reaction), p * B / 2, 2e-3 * p * B / 2);

    solve(0, &ok, log);
    EXPECT_EQ(0, ok);
    EXPECT_EQ(1, log.Count(101));
    EXPECT_NE(0, JS_ERROR_CODE);
    JS_ERROR_CODE = 0;
}

// Full-pivoting Gauss–Jordan against an independent LU solve, with several
// right-hand sides at once; the inverse comes back in place of the matrix.
TEST(NewGaussj, MatchesDirectSolveWithSeveralRightHandSides) {
    Eigen::Matrix<double, 6, 6> A;
    A << 0.0, 2, 1, -3, 4, 0.5, //
        5, 0.1, 0, 2, -1, 3,     //
        1, 7, -2, 0, 0.3, 1,     //
        -4, 1, 3, 9, 2, 0,       //
        2, 0, 6, 1, 0.0, -2,     //
        0.5, -3, 1, 2, 8, 4;
    Eigen::Matrix<double, 6, 3> Bm;
    Bm << 1, 0, 3, 2, -1, 0, 0, 4, 1, -2, 1, 5, 3, 0, -1, 1, 2, 2;
    const Eigen::Matrix<double, 6, 3> X = A.fullPivLu().solve(Bm);
    double a[36], b[18];
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c)
            a[r * 6 + c] = A(r, c);
        for (int c = 0; c < 3; ++c)
            b[r * 3 + c] = Bm(r, c);
    }
    MessageLog log;
    EXPECT_EQ(1, New_gaussj(a, 6, b, 3));
    EXPECT_TRUE(log.msgs.empty());
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(b[r * 3 + c], X(r, c), 1e-12);
    const Eigen::Matrix<double, 6, 6> inv = A.inverse();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(a[r * 6 + c], inv(r, c), 1e-12);
    // one right-hand side alone gives the same column
    double a1[36], b1[6];
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c)
            a1[r * 6 + c] = A(r, c);
        b1[r] = Bm(r, 1);
    }
    New_gaussj(a1, 6, b1, 1);
    for (int r = 0; r < 6; ++r)
        EXPECT_DOUBLE_EQ(b1[r], b[r * 3 + 1]);
}

// An exactly zero pivot is replaced by 1e-10 with one warning per occurrence;
// the solve still returns a result but is marked as a mechanism.
TEST(NewGaussj, ZeroPivotWarnsAndGoesOn) {
    double a[4] = {1, 2, 2, 4}, b[2] = {1, 2};
    MessageLog log;
    EXPECT_EQ(0, New_gaussj(a, 2, b, 1));
    EXPECT_EQ(1, log.Count(0));
    EXPECT_EQ(1, log.Count(101));
    EXPECT_TRUE(std::isfinite(b[0]) && std::isfinite(b[1]));
    JS_ERROR_CODE = 0;
}

// Badly scaled but regular systems (the units of a lining system span many
// decades) are not taken for mechanisms.
TEST(NewGaussj, BadlyScaledRegularSystemIsNoMechanism) {
    double a[9] = {1e8, 2e8, 0, 3e-4, 1e-4, 2e-4, 0, 5e3, 1e3}, b[3] = {1, 1, 1};
    MessageLog log;
    EXPECT_EQ(1, New_gaussj(a, 3, b, 1));
    EXPECT_EQ(0, log.Count(101));
}

// Every arc runner, placed as a quarter of a ring of radius R cut on both
// axes of symmetry, under vertical pressure p (top and bottom) and lateral
// pressure q, reproduces the textbook ring: M = (p - q)R²/4·cos 2θ,
// N = -R(p sin²θ + q cos²θ), θ from the crown.
TEST_F(Engine, EveryArcRunnerReproducesTheQuarterRing) {
    const float R = 3, t = 0.3f, p = 100, q = 40, hp = 1.5707964f;
    lin.width = lin.height = 2 * R;
    CHeZaiCanShu &l = sec.loads;
    l.topSide = l.topMiddle = l.topRight = l.bottomSide = l.bottomMiddle = l.bottomRight = p;
    l.lateralLeftUpper = l.lateralLeftLower = q;
    const int n = 40;
    using Runner = std::function<int(ChainMember &)>;
    struct Case {
        const char *name;
        int sectionType;
        double theta0, dtheta; // angle from the crown of node 0 and its step
        Runner run;
    };
    const double h = kPi / 2 / n;
    const Case cases[] = {
        {"crown arch, crown to springing", 3, 0, h,
         [&](ChainMember &m) {
             return lin.RunCrownArch(n, R, t, t, hp, R, R, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                     m.F.data(), 0, nullptr);
         }},
        {"invert arch", 3, kPi, -h,
         [&](ChainMember &m) {
             return lin.RunInvertArch(n, R, t, t, hp, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                      m.F.data(), nullptr);
         }},
        {"bottom corner arc", 3, kPi, -h,
         [&](ChainMember &m) {
             return lin.RunCornerArc(n, R, t, t, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(), m.F.data(),
                                     1, 0, nullptr);
         }},
        {"top corner arc", 3, kPi / 2, -h,
         [&](ChainMember &m) {
             return lin.RunCornerArc(n, R, t, t, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(), m.F.data(),
                                     0, R, nullptr);
         }},
        {"side arch", 3, kPi, -h,
         [&](ChainMember &m) {
             return lin.RunSideArch(n, R, t, t, hp, 0, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                    m.F.data(), 1, hp, nullptr);
         }},
        {"side-crown arch", 3, kPi / 2, -h,
         [&](ChainMember &m) {
             return lin.RunSideCrownArch(n, R, t, t, hp, R, 0, 0, m.nodeFlags.data(), m.midFlags.data(),
                                         m.T.data(), m.F.data(), 1, hp, nullptr);
         }},
        {"curved-wall side arch, lower quadrant", 14, kPi, -h,
         [&](ChainMember &m) {
             return lin.RunSideArch(n, R, t, t, hp, 0, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                    m.F.data(), 1, 3.1415927f, nullptr);
         }},
        {"curved-wall side arch, upper quadrant", 14, kPi / 2, -h,
         [&](ChainMember &m) {
             return lin.RunSideArch(n, R, t, t, hp, R, 0, m.nodeFlags.data(), m.midFlags.data(), m.T.data(),
                                    m.F.data(), 1, hp, nullptr);
         }},
    };
    double B[18];
    CLining::GetBoundaryMatrix(0, B, 0, 0, 0, 0, 0);
    const double M0 = (p - q) * R * R / 4;
    for (const Case &c : cases) {
        sec.sectionType = c.sectionType;
        std::vector<ChainMember> chain{ChainMember(n, R * hp / n, 0)};
        ASSERT_EQ(0, c.run(chain[0])) << c.name;
        int ok = 0;
        const std::vector<double> y = SolveChain(chain, B, nullptr, B, nullptr, &ok);
        EXPECT_EQ(1, ok) << c.name;
        for (int j = 0; j <= n; j += 5) {
            const double th = c.theta0 + j * c.dtheta;
            const double s2 = std::sin(th) * std::sin(th), c2 = std::cos(th) * std::cos(th);
            EXPECT_NEAR(y[6 * j + M_], M0 * std::cos(2 * th), 1e-4 * M0) << c.name << ", node " << j;
            EXPECT_NEAR(y[6 * j + N_], -R * (p * s2 + q * c2), 1e-4 * p * R) << c.name << ", node " << j;
        }
    }
}
