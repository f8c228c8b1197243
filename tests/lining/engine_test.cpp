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

// Chain members on the runners of the lining under test.
TestChain::Runner Crown(TestLining &lin, int n, float R, float t, float phi, float y0, float x0,
                        float k, int direction) {
    return [=, &lin](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunCrownArch(n,
                                {.R = R, .t1 = t, .t2 = t, .phi = phi, .y0 = y0, .x0 = x0, .k = k},
                                nf, mf, T, F, direction, nullptr);
    };
}
TestChain::Runner Invert(TestLining &lin, int n, float R, float t, float phi, float k) {
    return [=, &lin](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunInvertArch(n, {.R = R, .t1 = t, .t2 = t, .phi = phi, .k = k}, nf, mf, T, F,
                                 nullptr);
    };
}
TestChain::Runner Wall(TestLining &lin, int n, float y0, float L, float t, float k, int side) {
    return [=, &lin](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunStraightMember(n, {.y0 = y0, .L = L, .t = t, .k = k}, nf, mf, T, F, side,
                                     nullptr);
    };
}
TestChain::Runner Slab(TestLining &lin, int n, float L, float t, float k, int bottom, float y) {
    return [=, &lin](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunFloorSlab(n, {.L = L, .t = t, .k = k, .y = y}, nf, mf, T, F, bottom, nullptr);
    };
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
        ASSERT_EQ(0, lin.StraightSegmentTransfer(10, i, {.L = L, .t1 = t, .t2 = t, .k = 1000}, {},
                                                 T, nullptr));
        Product(ten, T);
    }
    double one[36];
    ASSERT_EQ(0, lin.StraightSegmentTransfer(1, 0, {.L = L, .t1 = t, .t2 = t, .k = 1000}, {}, one,
                                             nullptr));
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
    const StraightMember m{.L = 2, .t1 = 0.3f, .t2 = 0.3f, .k = 500};
    double A[36];
    ASSERT_EQ(0, lin.StraightMemberMatrix(4, 0, 1, m, 1, A));
    EXPECT_DOUBLE_EQ(A[Q_ * 6 + V_], 500.0 / lin.elasticModulus);
    ASSERT_EQ(0, lin.StraightMemberMatrix(4, 0, 2, m, 0, A));
    EXPECT_EQ(A[Q_ * 6 + V_], 0.0);
    double Ton[36], Toff[36];
    lin.StraightSegmentTransfer(4, 0, m, {.start = 1}, Ton, nullptr);
    lin.StraightSegmentTransfer(4, 0, m, {}, Toff, nullptr);
    // k enters through K1 only: its weight 1/6 times h·k/E is the direct (Q, V) term.
    const double h = 0.5;
    EXPECT_NEAR(Ton[Q_ * 6 + V_] - Toff[Q_ * 6 + V_],
                RkStageWeight(1) * h * 500 / lin.elasticModulus, 1e-12);
}

TEST_F(Engine, ArgumentErrorsReturnMinusOne) {
    double A[36];
    const StraightMember straight{.L = 1, .t1 = 1, .t2 = 1};
    const ArcMember arc{.R = 1, .t1 = 1, .t2 = 1, .phi = 1};
    EXPECT_EQ(-1, lin.StraightMemberMatrix(0, 0, 1, straight, 0, A));
    EXPECT_EQ(-1, lin.StraightMemberMatrix(4, 4, 1, straight, 0, A));
    EXPECT_EQ(-1, lin.ArcMemberMatrix(4, 0, 5, arc, 0, A));
    EXPECT_EQ(-1, lin.ArcMemberMatrix(4, 0, 1, arc, 0, nullptr));
    std::vector<double> T(36 * 4), F(6 * 4);
    std::vector<int> nf(5, 0), mf(4, 0);
    EXPECT_EQ(-1, lin.RunStraightMember(4, {.L = 0.0005f, .t = 0.3f}, nf.data(), mf.data(),
                                        T.data(), F.data(), 1, nullptr));
    EXPECT_EQ(-1, lin.RunSideArch(4, {.R = 0.00001f, .t1 = 0.3f, .t2 = 0.3f, .phi = 1}, nf.data(),
                                  mf.data(), T.data(), F.data(), 1, 1, nullptr));
    double B[18];
    for (double &b : B)
        b = 7;
    EXPECT_EQ(-1, CLining::GetBoundaryMatrix(4, B));
    EXPECT_EQ(7, B[0]); // untouched
    EXPECT_EQ(-1, CLining::GetBoundaryMatrix(0, nullptr));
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
        ASSERT_EQ(0, CLining::GetBoundaryMatrix(c.kind, B));
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(B[r * 6 + j], j == c.cols[r] ? 1.0 : 0.0) << "kind " << c.kind;
    }
    double B[18];
    const float k = 800, t = 0.6f, E = 25000;
    ASSERT_EQ(0, CLining::GetSupportMatrix(2, B, {.k = k, .t = t, .E = E}, 1));
    EXPECT_NEAR(B[0 * 6 + U_], -k * t / E, 1e-9);
    EXPECT_NEAR(B[1 * 6 + W_], -k * (t * t * t / 12) / E, 1e-9);
    EXPECT_EQ(B[2 * 6 + V_], 1.0);
    MessageLog log;
    CLining::GetBoundaryMatrix(3, B, {.k = k, .t = t, .I = 1, .E = 0}, 0);
    EXPECT_EQ(1, log.Count(101));
    EXPECT_NEAR(B[0 * 6 + U_], k * t / 0.00001, 1e-3 * k * t / 0.00001);
    for (double &b : B)
        b = 5;
    CLining::GetSupportMatrix(3, B, {.k = k, .t = t, .E = E}, 0); // unknown type: untouched
    EXPECT_EQ(B[0], 5);
}

// Quarter of a free ring under vertical pressure p and lateral pressure q
// (both on the projection), cut on both axes of symmetry: the textbook
// solution of the thin ring is M = (p - q)R²/4·cos 2θ and
// N = R(p sin²θ + q cos²θ) in compression, θ from the crown. Engine signs:
// N < 0 in compression, M > 0 with the inner face in tension (the crown
// flattens), V > 0 outwards (the springing moves into the ground).
TEST_F(Engine, FreeRingUnderVerticalAndLateralPressure) {
    const float R = 3, t = 0.3f, p = 100, q = 40, hp = 1.5707964f;
    lin.width = lin.height = 2 * R;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = q;
    const int n = 40;
    TestChain c;
    c.Add(Crown(lin, n, R, t, hp, R, 0, 0, 1), n, R * hp / n, 0, R, 0, 0);
    c.Ends(0);
    MessageLog log;
    ASSERT_EQ(0, c.Solve(lin));
    EXPECT_EQ(0, c.chain.report.freeModes);
    EXPECT_EQ(1, c.chain.report.converged);
    EXPECT_TRUE(log.msgs.empty());
    const double M0 = (p - q) * R * R / 4;
    for (int j = 0; j <= n; ++j) {
        const double th = kPi / 2 - j * (kPi / 2) / n; // springing to crown
        EXPECT_NEAR(c.At(j, M_), M0 * std::cos(2 * th), 5e-4 * M0) << "node " << j;
        EXPECT_NEAR(c.At(j, N_),
                    -R * (p * std::sin(th) * std::sin(th) + q * std::cos(th) * std::cos(th)),
                    1e-4 * p * R)
            << "node " << j;
    }
    EXPECT_GT(c.At(0, V_), 0); // springing pushed outwards
    EXPECT_LT(c.At(n, V_), 0); // crown moves in
}

TEST_F(Engine, RingUnderUniformExternalPressureHasNoMoment) {
    const float R = 2.5f, t = 0.25f, p = 120, hp = 1.5707964f;
    lin.width = lin.height = 2 * R;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = p;
    const int n = 20;
    TestChain c;
    c.Add(Crown(lin, n, R, t, hp, R, 0, 0, 1), n, R * hp / n, 0, R, 0, 0);
    c.Ends(0);
    ASSERT_EQ(0, c.Solve(lin));
    for (int j = 0; j <= n; ++j) {
        EXPECT_NEAR(c.At(j, M_), 0.0, 1e-5 * p * R * R) << "node " << j;
        EXPECT_NEAR(std::fabs(c.At(j, N_)), p * R, 1e-5 * p * R) << "node " << j;
        EXPECT_NEAR(c.At(j, Q_), 0.0, 1e-5 * p * R) << "node " << j;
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
    TestChain c;
    c.Add(Wall(lin, n, H / 2, H / 2, t, 0, 1), n, H / 2 / n, 0, 0, 0, 0);
    c.Add(Slab(lin, n, B / 2, t, 0, 0, H), n, B / 2 / n, 1.5707964f, 0, 0, 0);
    c.Ends(0);
    ASSERT_EQ(0, c.Solve(lin));
    EXPECT_EQ(1, c.chain.report.converged);
    const double ks = 2 / B, kw = 2 / H; // EI cancels
    const double Mc = p * B * B / 12 * kw / (ks + kw);
    const int corner = n;            // last wall node
    const int mid = 2 * (n + 1) - 1; // roof centre
    // outer face in tension at the corner (M < 0), inner face at midspan
    EXPECT_NEAR(c.At(corner, M_), -Mc, 1e-6 * Mc);
    EXPECT_NEAR(c.At(0, M_), -Mc, 1e-6 * Mc); // constant along the wall
    EXPECT_NEAR(c.At(mid, M_), p * B * B / 8 - Mc, 1e-6 * Mc);
    EXPECT_NEAR(c.At(0, N_), -p * B / 2, 1e-6 * p * B);   // wall axial force
    EXPECT_NEAR(c.At(n + 1, M_), c.At(n, M_), 1e-9 * Mc); // the joint carries M over
}

// A wall between two supports of GetSupportMatrix under a uniform lateral
// pressure q: hinged at both ends M = qL²/8 at midspan and 0 at the ends;
// fixed at both ends qL²/24 at midspan and qL²/12 of the other sign at the
// ends (beam tables).
TEST_F(Engine, WallBetweenSupportsFollowsTheBeamTables) {
    const float L = 5, t = 0.4f, q = 60;
    lin.height = L;
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = q;
    const int n = 10;
    struct Case {
        int support;
        double midspan, ends; // × qL²
    } cases[] = {{0, 1.0 / 8, 0}, {1, 1.0 / 24, -1.0 / 12}};
    const double qL2 = q * L * L;
    for (const Case &cs : cases) {
        TestChain c;
        c.Add(Wall(lin, n, 0, L, t, 0, 1), n, L / n, 0, 0, 0, 0);
        CLining::GetSupportMatrix(cs.support, c.chain.start.rows, {.t = t, .E = lin.elasticModulus},
                                  1);
        CLining::GetSupportMatrix(cs.support, c.chain.end.rows, {.t = t, .E = lin.elasticModulus},
                                  0);
        ASSERT_EQ(0, c.Solve(lin));
        EXPECT_EQ(0, c.chain.report.freeModes);
        EXPECT_EQ(1, c.chain.report.converged);
        const double sign = c.At(n / 2, M_) > 0 ? 1 : -1; // the face in tension is the engine's
        EXPECT_NEAR(sign * c.At(n / 2, M_), cs.midspan * qL2, 1e-6 * qL2) << cs.support;
        EXPECT_NEAR(sign * c.At(0, M_), cs.ends * qL2, 1e-6 * qL2) << cs.support;
        EXPECT_NEAR(sign * c.At(n, M_), cs.ends * qL2, 1e-6 * qL2) << cs.support;
        EXPECT_NEAR(std::fabs(c.At(0, Q_)), q * L / 2, 1e-6 * q * L) << cs.support;
    }
}

// A finite beam with free ends on Winkler ground, a force P pressing one end
// into the ground (Hetényi, Beams on Elastic Foundation, 1946): with β =
// (k/4EI)^¼, length l, x from the loaded end and x' = l − x,
//   y(x)   = 2Pβ/k  · [sinh βl cos βx cosh βx' − sin βl cosh βx cos βx'] / (sinh²βl − sin²βl)
//   y''(x) = 4Pβ³/k · [sinh βl sin βx sinh βx' − sin βl sinh βx sin βx'] / (sinh²βl − sin²βl)
// and M = EI·y'' (the engine's M bends the face towards the ground in tension
// where y'' < 0). At βl 30 and 50 the product of the segment matrices grows as
// e^(βl); with ten segments per beam each one spans βh up to 5 and is
// integrated in sub-steps (βh ≤ 0.25, error near 2e-4 of the largest values;
// without them it is 10 %). The solve must follow the closed form at every
// node, loaded at the start of the chain or at its end.
TEST_F(Engine, BeamOnElasticGroundFollowsHetenyiAtAnyLength) {
    const float t = 0.3f, kMN = 2000, P = 100;
    const double k = kMN * 1000.0;                    // kN/m² per metre of deflection
    const double EI = Ep() * t * t * t / 12;          // kN·m²
    const double beta = std::pow(k / (4 * EI), 0.25); // 1/m
    struct Case {
        double betaL;
        bool loadAtStart;
    } cases[] = {{10, true}, {30, true}, {50, true}, {10, false}, {30, false}, {50, false}};
    for (const Case &cs : cases) {
        const float L = static_cast<float>(cs.betaL / beta);
        const int n = 10;
        TestChain c;
        c.Add(Wall(lin, n, 0, L, t, kMN, 1), n, L / n, 0, 0, kMN, 1);
        // free ends: N = M = Q = 0 but for the force (a point force P on the
        // ground side makes Q jump by −P along the chain)
        LiningChainEnd &loaded = cs.loadAtStart ? c.chain.start : c.chain.end;
        for (LiningChainEnd *e : {&c.chain.start, &c.chain.end})
            e->rows[0 * 6 + N_] = 1, e->rows[1 * 6 + M_] = 1, e->rows[2 * 6 + Q_] = 1;
        loaded.rhs[2] = cs.loadAtStart ? -P : P;
        MessageLog log;
        ASSERT_EQ(0, c.Solve(lin));
        EXPECT_TRUE(log.msgs.empty()) << "βl " << cs.betaL;
        EXPECT_EQ(1, c.chain.report.freeModes); // sliding along its axis, which nothing loads
        EXPECT_EQ(0, c.chain.report.mechanism);
        EXPECT_EQ(1, c.chain.report.converged);
        const double bl = beta * L, A = std::sinh(bl), Bs = std::sin(bl), D = A * A - Bs * Bs;
        const double y0 = 2 * P * beta / k * (A * std::cosh(bl) - Bs * std::cos(bl)) / D;
        const double M0 = 0.32 * P / beta; // largest moment, βx = π/4 on a long beam
        for (int j = 0; j <= n; ++j) {
            const double s = j * static_cast<double>(L / n);
            const double x = cs.loadAtStart ? s : L - s, u = beta * x, w = beta * (L - x);
            const double y = 2 * P * beta / k *
                             (A * std::cos(u) * std::cosh(w) - Bs * std::cosh(u) * std::cos(w)) / D;
            const double ypp = 4 * P * beta * beta * beta / k *
                               (A * std::sin(u) * std::sinh(w) - Bs * std::sinh(u) * std::sin(w)) /
                               D;
            EXPECT_NEAR(c.At(j, V_), y, 5e-4 * y0) << "βl " << cs.betaL << ", node " << j;
            EXPECT_NEAR(c.At(j, M_), EI * ypp, 5e-4 * M0) << "βl " << cs.betaL << ", node " << j;
        }
    }
}

// A 0.3 m portal in hard rock (k 3000 MN/m³, ΣβL about 29 along the three
// members, βh about 0.8 per segment at ten segments) gives the same node
// results at 10 and at 50 segments per member, and it is neither a mechanism
// nor unconverged.
TEST_F(Engine, HardRockPortalAgreesAtTenAndFiftySegments) {
    const float B = 4, H = 6, t = 0.3f, kMN = 3000;
    const float theta = 60 * 3.1415927f / 180, R = B / std::sin(theta);
    lin.width = 2 * B, lin.height = H + R * (1 - std::cos(theta));
    CHeZaiCanShu &l = sec.loads;
    l.topSide = 180, l.topMiddle = 220, l.topRight = 180;
    l.lateralLeftUpper = 60, l.lateralLeftLower = 90;
    auto solve = [&](int n, MessageLog &log) {
        TestChain c;
        c.Add(Slab(lin, n, B, t, kMN, 1, 0), n, B / n, 0, 0, kMN, 1);
        c.Add(Wall(lin, n, 0, H, t, kMN, 1), n, H / n, 1.5707964f, 0, kMN, 1);
        c.Add(Crown(lin, n, R, t, theta, H, 0, kMN, 1), n, R * theta / n, 1.5707964f - theta, R,
              kMN, 1);
        c.Ends(0);
        log.msgs.clear();
        EXPECT_EQ(0, c.Solve(lin));
        EXPECT_EQ(0, c.chain.report.freeModes);
        EXPECT_EQ(0, c.chain.report.mechanism);
        EXPECT_EQ(1, c.chain.report.converged);
        EXPECT_EQ(0, log.Count(101));
        return c.nodes;
    };
    MessageLog log;
    const std::vector<double> coarse = solve(10, log), fine = solve(50, log);
    double Mmax = 0, Nmax = 0, Vmax = 0;
    for (size_t j = 0; j < fine.size() / 6; ++j) {
        Mmax = std::max(Mmax, std::fabs(fine[6 * j + M_]));
        Nmax = std::max(Nmax, std::fabs(fine[6 * j + N_]));
        Vmax = std::max(Vmax, std::fabs(fine[6 * j + V_]));
    }
    for (int m = 0; m < 3; ++m)
        for (int j = 0; j <= 10; ++j) {
            const int a = m * 11 + j, b = m * 51 + 5 * j;
            EXPECT_NEAR(coarse[6 * a + M_], fine[6 * b + M_], 2e-3 * Mmax) << m << "/" << j;
            EXPECT_NEAR(coarse[6 * a + N_], fine[6 * b + N_], 2e-3 * Nmax) << m << "/" << j;
            EXPECT_NEAR(coarse[6 * a + V_], fine[6 * b + V_], 2e-3 * Vmax) << m << "/" << j;
        }
}

// The classical Runge–Kutta scheme is fourth order: halving the segment
// divides the error of the transfer matrix of a curved member by about 16.
TEST_F(Engine, RungeKuttaErrorFallsSixteenfoldWhenTheSegmentHalves) {
    const float R = 2, phi = 1.5707964f, t1 = 0.3f, t2 = 0.5f, k = 2000;
    auto product = [&](int n) {
        std::vector<double> acc = Identity6();
        double T[36];
        for (int i = 0; i < n; ++i) {
            lin.ArcSegmentTransfer(n, i, {.R = R, .t1 = t1, .t2 = t2, .phi = phi, .k = k},
                                   {1, 1, 1}, T, nullptr);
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

// Half of a ring (invert and crown) cut on the vertical axis, all springs off:
// it can move up and down as a rigid body. Under a top pressure p alone the
// restraint at the lowest point carries the whole vertical load of the half,
// p·R: a mechanism, warned with code 101 unless the chain expects it (a first
// pass with the springs off). Under equal top and bottom pressures the same
// free mode carries nothing and the ring's moments are the textbook ones.
TEST_F(Engine, SpringlessHalfRingIsAMechanismUnlessItsLoadBalances) {
    const float R = 3, t = 0.3f, p = 100, q = 40, hp = 1.5707964f;
    lin.width = lin.height = 2 * R;
    CHeZaiCanShu &l = sec.loads;
    l.topSide = l.topMiddle = l.topRight = p;
    l.lateralLeftUpper = l.lateralLeftLower = q;
    const int n = 20;
    MessageLog log;
    auto halfRing = [&](int expected) {
        TestChain c;
        c.Add(Invert(lin, n, R, t, hp, 500), n, R * hp / n, 0, R, 500, 0);
        c.Add(Crown(lin, n, R, t, hp, R, 0, 500, 1), n, R * hp / n, 0, R, 500, 0);
        c.Ends(0);
        c.chain.mechanismExpected = expected;
        log.msgs.clear();
        JS_ERROR_CODE = 0;
        EXPECT_EQ(0, c.Solve(lin));
        EXPECT_EQ(1, c.chain.report.freeModes);
        return c;
    };
    const TestChain unbalanced = halfRing(0);
    EXPECT_EQ(1, unbalanced.chain.report.mechanism);
    EXPECT_NEAR(unbalanced.chain.report.imbalanceForce, p * R, 0.01 * p * R);
    EXPECT_EQ(1, log.Count(101));
    EXPECT_EQ(101, JS_ERROR_CODE);

    const TestChain firstPass = halfRing(1);
    EXPECT_EQ(1, firstPass.chain.report.mechanism);
    EXPECT_EQ(0, log.Count(101));
    EXPECT_NEAR(firstPass.At(0, V_), 0.0, 1e-12); // held at the lowest point

    l.bottomSide = l.bottomMiddle = l.bottomRight = p;
    const TestChain c = halfRing(0);
    EXPECT_EQ(0, c.chain.report.mechanism);
    EXPECT_EQ(0, log.Count(101));
    const double M0 = (p - q) * R * R / 4;
    for (int j = 0; j <= 2 * n + 1; ++j) {
        const double th = j <= n ? kPi - j * hp / n : kPi / 2 - (j - n - 1) * hp / n;
        EXPECT_NEAR(c.At(j, M_), M0 * std::cos(2 * th), 5e-4 * M0) << "node " << j;
    }
}

// Half box (floor, wall, roof): with the floor springs on, the spring
// reactions carry the roof load (vertical equilibrium); with every spring off
// the box can move as a rigid body, and the restraint carries the roof load
// of the half, p·B/2: a mechanism.
TEST_F(Engine, ClosedBoxOnSpringsAndTheMechanismWarning) {
    const float B = 6, H = 4, t = 0.4f, p = 80, kMN = 100;
    lin.width = B, lin.height = H;
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
    const int n = 20;
    auto solve = [&](int spring, TestChain &c) {
        c.Add(Slab(lin, n, B / 2, t, kMN, 1, 0), n, B / 2 / n, 0, 0, kMN, spring);
        c.Add(Wall(lin, n, 0, H, t, kMN, 1), n, H / n, 1.5707964f, 0, kMN, 0);
        c.Add(Slab(lin, n, B / 2, t, kMN, 0, H), n, B / 2 / n, 1.5707964f, 0, kMN, 0);
        c.Ends(0);
        return c.Solve(lin);
    };
    {
        TestChain c;
        MessageLog log;
        ASSERT_EQ(0, solve(1, c));
        EXPECT_EQ(0, c.chain.report.freeModes);
        EXPECT_EQ(0, log.Count(101));
        // Simpson's rule over the floor nodes: ∫ k v ds = p·B/2
        double sum = 0;
        for (int j = 0; j <= n; ++j)
            sum += (j == 0 || j == n ? 1 : (j % 2 ? 4 : 2)) * c.At(j, V_);
        const double reaction = kMN * 1000.0 * sum * (B / 2 / n) / 3;
        EXPECT_NEAR(std::fabs(reaction), p * B / 2, 2e-3 * p * B / 2);
    }
    TestChain c;
    MessageLog log;
    ASSERT_EQ(0, solve(0, c));
    EXPECT_EQ(1, c.chain.report.freeModes);
    EXPECT_EQ(1, c.chain.report.mechanism);
    EXPECT_NEAR(c.chain.report.imbalanceForce, p * B / 2, 1e-3 * p * B / 2);
    EXPECT_EQ(1, log.Count(101));
    EXPECT_NE(0, JS_ERROR_CODE);
    JS_ERROR_CODE = 0;
}

// A member runner's error ends the solve with that error, before anything is
// solved; bad chains give −1.
TEST_F(Engine, ChainDriverStopsAtTheFirstRunnerErrorAndRefusesBadChains) {
    TestChain c;
    c.Add(Wall(lin, 4, 0, 3, 0.3f, 0, 1), 4, 0.75f, 0, 0, 0, 0);
    c.Add([](const int *, const int *, double *, double *) { return -7; }, 4, 0.75f, 0, 0, 0, 0);
    c.Ends(2);
    EXPECT_EQ(-7, c.Solve(lin));
    TestChain empty;
    EXPECT_EQ(-1, empty.Solve(lin));
    TestChain zero;
    zero.Add(Wall(lin, 4, 0, 3, 0.3f, 0, 1), 4, 0, 0, 0, 0, 0);
    EXPECT_EQ(-1, zero.Solve(lin));
    // a segment matrix that is not a number: refused, never returned as a result
    TestChain broken;
    broken.Add(
        [&](const int *nf, const int *mf, double *T, double *F) {
            const int rc = lin.RunStraightMember(4, {.L = 3, .t = 0.3f}, nf, mf, T, F, 1, nullptr);
            T[7] = std::nan("");
            return rc;
        },
        4, 0.75f, 0, 0, 0, 0);
    broken.Ends(2);
    MessageLog log;
    EXPECT_EQ(-1, broken.Solve(lin));
    EXPECT_EQ(1, log.Count(201));
    JS_ERROR_CODE = 0;
}

// Where no sub-step is needed (springs off, or β·h within 0.25) a runner's
// segment matrices and load terms are the single Runge–Kutta step's; where the
// spring is stiff they differ.
TEST_F(Engine, RunnersSubStepOnlyWhereTheSpringIsStiff) {
    sec.loads.lateralLeftUpper = 50, sec.loads.lateralLeftLower = 80;
    const int n = 10;
    const float L = 3, t = 0.6f;
    auto same = [&](float k, int flag) {
        std::vector<int> nf(n + 1, flag), mf(n, flag);
        std::vector<double> T(36 * n), F(6 * n);
        lin.RunStraightMember(n, {.L = L, .t = t, .k = k}, nf.data(), mf.data(), T.data(), F.data(),
                              1, nullptr);
        for (int i = 0; i < n; ++i) {
            double Ti[36], Fi[6];
            lin.StraightSegmentTransfer(n, i, {.L = L, .t1 = t, .t2 = t, .k = k},
                                        {flag, flag, flag}, Ti, nullptr);
            lin.WallSegmentLoad(n, i, {.L = L, .t = t, .k = k}, {flag, flag, flag}, Fi, 1, nullptr);
            for (int e = 0; e < 36; ++e)
                if (T[36 * i + e] != Ti[e])
                    return false;
            for (int e = 0; e < 6; ++e)
                if (F[6 * i + e] != Fi[e])
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(same(50, 1));    // βh = 0.42·0.3 = 0.13
    EXPECT_TRUE(same(5000, 0));  // springs off
    EXPECT_FALSE(same(5000, 1)); // βh = 1.32·0.3 = 0.40: two sub-steps
}

// Full-pivoting Gauss–Jordan against an independent LU solve, with several
// right-hand sides at once; the inverse comes back in place of the matrix.
TEST(NewGaussj, MatchesDirectSolveWithSeveralRightHandSides) {
    Eigen::Matrix<double, 6, 6> A;
    A << 0.0, 2, 1, -3, 4, 0.5, //
        5, 0.1, 0, 2, -1, 3,    //
        1, 7, -2, 0, 0.3, 1,    //
        -4, 1, 3, 9, 2, 0,      //
        2, 0, 6, 1, 0.0, -2,    //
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
// the solve still returns a result, marked by the return value 0.
TEST(NewGaussj, ZeroPivotWarnsAndGoesOn) {
    double a[4] = {1, 2, 2, 4}, b[2] = {1, 2};
    MessageLog log;
    EXPECT_EQ(0, New_gaussj(a, 2, b, 1));
    EXPECT_EQ(1, log.Count(0));
    EXPECT_EQ(0, log.Count(101));
    EXPECT_TRUE(std::isfinite(b[0]) && std::isfinite(b[1]));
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
    using Runner = TestChain::Runner;
    struct Case {
        const char *name;
        int sectionType;
        double theta0, dtheta; // angle from the crown of node 0 and its step
        Runner run;
    };
    const double h = kPi / 2 / n;
    const Case cases[] = {
        {"crown arch, crown to springing", 3, 0, h, Crown(lin, n, R, t, hp, R, R, 0, 0)},
        {"invert arch", 3, kPi, -h, Invert(lin, n, R, t, hp, 0)},
        {"bottom corner arc", 3, kPi, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunCornerArc(n, {.R = R, .t1 = t, .t2 = t}, nf, mf, T, F, 1, nullptr);
         }},
        // a corner arc is a quarter circle whether its phi is left 0 or given
        {"top corner arc", 3, kPi / 2, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunCornerArc(n, {.R = R, .t1 = t, .t2 = t, .phi = hp, .y0 = R}, nf, mf, T,
                                     F, 0, nullptr);
         }},
        {"side arch", 3, kPi, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunSideArch(n, {.R = R, .t1 = t, .t2 = t, .phi = hp}, nf, mf, T, F, 1, hp,
                                    nullptr);
         }},
        {"side-crown arch", 3, kPi / 2, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunSideCrownArch(n, {.R = R, .t1 = t, .t2 = t, .phi = hp, .y0 = R}, nf, mf,
                                         T, F, 1, hp, nullptr);
         }},
        {"curved-wall side arch, lower quadrant", 14, kPi, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunSideArch(n, {.R = R, .t1 = t, .t2 = t, .phi = hp}, nf, mf, T, F, 1,
                                    3.1415927f, nullptr);
         }},
        {"curved-wall side arch, upper quadrant", 14, kPi / 2, -h,
         [&](const int *nf, const int *mf, double *T, double *F) {
             return lin.RunSideArch(n, {.R = R, .t1 = t, .t2 = t, .phi = hp, .y0 = R}, nf, mf, T, F,
                                    1, hp, nullptr);
         }},
    };
    const double M0 = (p - q) * R * R / 4;
    for (const Case &cs : cases) {
        sec.sectionType = cs.sectionType;
        TestChain c;
        c.Add(cs.run, n, R * hp / n, 0, R, 0, 0);
        c.Ends(0);
        ASSERT_EQ(0, c.Solve(lin)) << cs.name;
        EXPECT_EQ(0, c.chain.report.freeModes) << cs.name;
        EXPECT_EQ(1, c.chain.report.converged) << cs.name;
        for (int j = 0; j <= n; j += 5) {
            const double th = cs.theta0 + j * cs.dtheta;
            const double s2 = std::sin(th) * std::sin(th), c2 = std::cos(th) * std::cos(th);
            EXPECT_NEAR(c.At(j, M_), M0 * std::cos(2 * th), 5e-4 * M0) << cs.name << ", node " << j;
            EXPECT_NEAR(c.At(j, N_), -R * (p * s2 + q * c2), 1e-4 * p * R)
                << cs.name << ", node " << j;
        }
    }
}

// A traced run numbers its passes in the trace file from 0 or from 1 as its
// shape does; the first heading is the only one with the first number.
TEST(LiningTrace, FirstPassNumberByShape) {
    struct Case {
        int type, first;
    } cases[] = {{0, 0}, {1, 0}, {2, 0},  {3, 1},  {4, 1},  {5, 1},  {6, 1}, {7, 1},
                 {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.sectionType = c.type;
        sec.traceOn = 1;
        sec.traceFile = tmpfile();
        FILE *fp = tmpfile();
        EXPECT_EQ(0, sec.GetLining()->Calculate(fp)) << c.type;
        fclose(fp);
        const std::string trace = ReadAll(sec.traceFile);
        fclose(sec.traceFile);
        sec.traceFile = nullptr;
        const std::string first = "\n第" + std::to_string(c.first) + "次试算\n";
        EXPECT_EQ(trace.find("次试算"), trace.find(first) + first.find("次")) << c.type;
        EXPECT_EQ(std::string::npos, trace.find("\n第" + std::to_string(c.first - 1) + "次试算\n"))
            << c.type;
    }
}

// A negative spring set directly on a section (no file or table lets one
// through): the ground spring of a member and the spring of an elastic support
// are refused by the engine with one code-201 message that names the value,
// and the section gives no results.
TEST(EngineRefusals, NegativeSpringsAreRefusedNamingTheValue) {
    struct Row {
        const char *what;
        void (*set)(CChenQiData &);
    } rows[] = {
        {"围岩弹性抗力系数-500.000",
         [](CChenQiData &s) { s.sectionType = 3, s.chengMen.crownSpring = -500; }},
        {"围岩弹性抗力系数-0.500",
         [](CChenQiData &s) { s.sectionType = 0, s.yuanXing.ringSpring = -0.5f; }},
        {"支座弹性抗力系数-1200.000",
         [](CChenQiData &s) {
             s.sectionType = 2;
             s.chengMenKaiKou.supportTypeLeft = 2;
             s.chengMenKaiKou.supportSpringLeft = -1200;
         }},
    };
    for (const Row &r : rows) {
        CChenQiData sec;
        sec.traceOn = 0;
        r.set(sec);
        MessageLog log;
        const CalcRun run = RunCalculation(sec);
        JS_ERROR_CODE = 0;
        EXPECT_EQ(-1, run.rc) << r.what;
        ASSERT_EQ(1, log.Count(201)) << r.what;
        for (const auto &m : log.msgs)
            if (m.first == 201) {
                EXPECT_NE(std::string::npos, m.second.find(r.what)) << m.second;
            }
        EXPECT_NE(std::string::npos, run.report.find("没有完成的计算")) << r.what;
        EXPECT_EQ(std::string::npos, run.report.find("轴向力")) << r.what;
    }
}
