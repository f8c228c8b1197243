// Elastic plate moments against closed-form plate theory, classical published values and symmetry.
#include "memberkit/plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int kNoCorners[4] = {0, 0, 0, 0};
const int kHinged[4] = {1, 1, 1, 1};
const int kFixed[4] = {2, 2, 2, 2};

// Navier double series for a simply supported a × b plate (Timoshenko &
// Woinowsky-Krieger, Theory of Plates and Shells, §28–29): w = Σ Wmn sin(mπx/a)
// sin(nπy/b), Wmn = qmn / (π⁴D (m²/a² + n²/b²)²). Moments per unit load with ν.
// load 0: uniform q, qmn = 16/(π² m n) for odd m, n; load 1: q(1 − y/b),
// qmn = 8/(π² m n) for odd m and every n.
struct Navier {
    double a, b, nu;
    int load;
    static constexpr int kTerms = 601;
    void At(double x, double y, double &mx, double &my) const {
        const double pi = M_PI;
        mx = my = 0;
        for (int m = 1; m < kTerms; m += 2) {
            const double sx = std::sin(m * pi * x / a), am = m / a;
            for (int n = 1; n < kTerms; n += (load == 0 ? 2 : 1)) {
                const double bn = n / b;
                const double qmn = (load == 0 ? 16.0 : 8.0) / (pi * pi * m * n);
                const double d = am * am + bn * bn;
                const double t = qmn / (pi * pi * d * d) * sx * std::sin(n * pi * y / b);
                mx += t * (am * am + nu * bn * bn);
                my += t * (bn * bn + nu * am * am);
            }
        }
    }
    // Largest my on the line x = a/2 (golden-section search after a scan).
    double MaxMyOnCentreLine() const {
        auto f = [&](double y) {
            double mx, my;
            At(a / 2, y, mx, my);
            return my;
        };
        double best = 0, yb = 0;
        for (int k = 1; k < 40; ++k) {
            const double y = b * k / 40, v = f(y);
            if (v > best) {
                best = v;
                yb = y;
            }
        }
        double lo = yb - b / 40, hi = yb + b / 40;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int it = 0; it < 40; ++it) {
            const double y1 = hi - g * (hi - lo), y2 = lo + g * (hi - lo);
            if (f(y1) > f(y2))
                hi = y2;
            else
                lo = y1;
        }
        return f((lo + hi) / 2);
    }
};

struct Result {
    int ok = 0;
    Plate_force f;
    float fc = 0, fmax = 0;
    std::string message;
};

Result Calc(BEM_PLT &plate, float a, float b, const int edge[4], float q, float nu) {
    Result r;
    auto old = SetMessageSink([&](int, const std::string &text) { r.message += text; });
    r.ok = plate.Cal_Plate_Force_Use_Table(a, b, edge, kNoCorners, q, nu, r.f, r.fc, r.fmax, -1.0f);
    SetMessageSink(old);
    return r;
}

} // namespace

// Simply supported plates under uniform load: centre moments against the Navier series.
TEST(PlateElastic, SimplySupportedUniformMatchesNavierSeries) {
    struct Case {
        float a, b, nu;
    } cases[] = {{1, 1, 0}, {1, 1, 0.3f}, {1, 1.5f, 0.2f}, {1, 2, 0.3f}, {3, 2, 0}, {2, 6, 0.2f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << " nu " << c.nu);
        const float q = 10;
        Result r = Calc(G_BemPlt, c.a, c.b, kHinged, q, c.nu);
        ASSERT_EQ(r.ok, 1);
        double mx, my;
        Navier{c.a, c.b, c.nu, 0}.At(c.a / 2, c.b / 2, mx, my);
        // 2·10⁻⁵ of the larger moment: the extrapolated finite differences reach ~10⁻⁶.
        const double tol = 2e-5 * q * std::max(mx, my);
        EXPECT_NEAR(r.f.Mx, q * mx, tol);
        EXPECT_NEAR(r.f.My, q * my, tol);
        for (float m : r.f.M_edge)
            EXPECT_EQ(m, 0.0f);
    }
}

// Classical tabulated values for the square plate, Timoshenko & Woinowsky-Krieger
// tables 8 and 35 (coefficients of q·a², deflection of q·a⁴/D): simply supported
// centre 0.0368 (ν = 0) / 0.0479 (ν = 0.3), w 0.00406; clamped mid-edge −0.0513,
// centre 0.0176 (ν = 0) / 0.0231 (ν = 0.3), w 0.00126. The clamped 0.0231 comes
// from an approximate solution; the accurate value is 0.0229 (= 1.3 × 0.0176),
// hence its wider tolerance.
TEST(PlateElastic, SquarePlateClassicalValues) {
    struct Case {
        const char *name;
        const int *edge;
        float nu, edge_, centre, w, tol;
    } cases[] = {
        {"hinged nu 0", kHinged, 0.0f, 0.0f, 0.0368f, 0.00406f, 6e-5f},
        {"hinged nu 0.3", kHinged, 0.3f, 0.0f, 0.0479f, 0.00406f, 6e-5f},
        {"fixed nu 0", kFixed, 0.0f, -0.0513f, 0.0176f, 0.00126f, 6e-5f},
        {"fixed nu 0.3", kFixed, 0.3f, -0.0513f, 0.0231f, 0.00126f, 2.5e-4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const float a = 4.0f, q = 50.0f, ql2 = q * a * a;
        Result r = Calc(G_BemPlt, a, a, c.edge, q, c.nu);
        ASSERT_EQ(r.ok, 1);
        for (float m : r.f.M_edge)
            EXPECT_NEAR(m / ql2, c.edge_, 6e-5);
        EXPECT_NEAR(r.f.Mx / ql2, c.centre, c.tol);
        EXPECT_NEAR(r.f.My / ql2, c.centre, c.tol);
        EXPECT_NEAR(r.fc, c.w, 1e-5); // three published digits
    }
}

// A long plate is the one-way strip in its middle: qL²/8; fixed both sides −qL²/12
// and qL²/24; fixed–hinged (propped strip) −qL²/8 and the span maximum 9qL²/128;
// triangular load on a strip spanning b, fixed both ends: −pL²/20 at the loaded
// end, −pL²/30 at the other, hinged both ends wL²/(9√3) at the maximum (beam tables).
TEST(PlateElastic, LongPlatesTendToTheOneWayStrip) {
    const int fixedHinged[4] = {1, 1, 1, 2}; // left fixed, right hinged, ends hinged
    const int ss[4] = {1, 1, 1, 1}, ff[4] = {2, 2, 2, 2};
    const float L = 3.0f;
    {
        Result r = Calc(G_BemPlt, L, 10 * L, ss, 1, 0);
        EXPECT_NEAR(r.f.Mx, L * L / 8, 1e-4 * L * L);
    }
    {
        Result r = Calc(G_BemPlt, L, 10 * L, ff, 1, 0);
        EXPECT_NEAR(r.f.M_edge[1], -L * L / 12, 1e-4 * L * L);
        EXPECT_NEAR(r.f.M_edge[3], -L * L / 12, 1e-4 * L * L);
        EXPECT_NEAR(r.f.Mx, L * L / 24, 1e-4 * L * L);
    }
    {
        Result r = Calc(G_BemPlt, L, 10 * L, fixedHinged, 1, 0);
        EXPECT_NEAR(r.f.M_edge[3], -L * L / 8, 1e-4 * L * L);
        EXPECT_EQ(r.f.M_edge[1], 0.0f);
        EXPECT_NEAR(r.f.Mx, 9 * L * L / 128, 2e-4 * L * L);
    }
    {
        Result r = Calc(G_TabPlt3, 10 * L, L, ff, 1, 0);
        EXPECT_NEAR(r.f.M_edge[0], -L * L / 20, 1e-4 * L * L);
        EXPECT_NEAR(r.f.M_edge[2], -L * L / 30, 1e-4 * L * L);
    }
    {
        Result r = Calc(G_TabPlt3, 10 * L, L, ss, 1, 0);
        EXPECT_NEAR(r.f.My, L * L / (9 * std::sqrt(3.0f)), 2e-4 * L * L);
    }
    // Far beyond the computed ratio the answer stays the strip's.
    Result r = Calc(G_BemPlt, 100 * L, L, ff, 1, 0.2f);
    EXPECT_NEAR(r.f.M_edge[0], -L * L / 12, 1e-4 * L * L);
    EXPECT_NEAR(r.f.My, L * L / 24, 1e-4 * L * L);
}

// Triangular load on a simply supported plate: against its Navier series, at the
// centre for Mx and at the peak of My on the vertical centre line.
TEST(PlateElastic, TriangularLoadMatchesNavierSeries) {
    struct Case {
        float a, b, nu;
    } cases[] = {{1, 1, 0}, {2, 1.2f, 0.2f}, {1.5f, 3, 0.2f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << " nu " << c.nu);
        Result r = Calc(G_TabPlt3, c.a, c.b, kHinged, 1, c.nu);
        ASSERT_EQ(r.ok, 1);
        Navier nav{c.a, c.b, c.nu, 1};
        const double myMax = nav.MaxMyOnCentreLine();
        const double s2 = std::min(c.a, c.b) * std::min(c.a, c.b);
        EXPECT_NEAR(r.f.My, myMax, 2e-4 * s2);
        double mx, my;
        nav.At(c.a / 2, c.b / 2, mx, my);
        EXPECT_GE(r.f.Mx, mx - 1e-4 * s2); // the peak lies below the centre
    }
}

// Rotating the plate with its edges by 90° rotates the moments (every edge set);
// mirroring a wall with triangular load swaps its side edges.
TEST(PlateElastic, RotationAndMirrorSymmetry) {
    const float a = 2.6f, b = 4.1f;
    for (int code = 0; code < 16; ++code) {
        int e[4], rot[4];
        for (int k = 0; k < 4; ++k)
            e[k] = 1 + ((code >> k) & 1);
        // Quarter turn anticlockwise: left→bottom, bottom→right, right→top, top→left.
        for (int k = 0; k < 4; ++k)
            rot[k] = e[(k + 3) % 4];
        Result r0 = Calc(G_BemPlt, a, b, e, 20, 0.2f);
        Result r1 = Calc(G_BemPlt, b, a, rot, 20, 0.2f);
        SCOPED_TRACE(code);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r1.f.M_edge[k], r0.f.M_edge[(k + 3) % 4], 1e-4);
        EXPECT_NEAR(r1.f.Mx, r0.f.My, 1e-4);
        EXPECT_NEAR(r1.f.My, r0.f.Mx, 1e-4);

        int mir[4] = {e[0], e[3], e[2], e[1]};
        Result t0 = Calc(G_TabPlt3, a, b, e, 20, 0.2f);
        Result t1 = Calc(G_TabPlt3, a, b, mir, 20, 0.2f);
        EXPECT_NEAR(t1.f.M_edge[1], t0.f.M_edge[3], 1e-4);
        EXPECT_NEAR(t1.f.M_edge[3], t0.f.M_edge[1], 1e-4);
        EXPECT_NEAR(t1.f.M_edge[0], t0.f.M_edge[0], 1e-4);
        EXPECT_NEAR(t1.f.Mx, t0.f.Mx, 1e-4);
        EXPECT_NEAR(t1.f.My, t0.f.My, 1e-4);
    }
}

// Fixing an edge draws moment to it and relieves the span; the load scales linearly.
TEST(PlateElastic, FixityAndLoadProperties) {
    const int threeFixed[4] = {1, 2, 2, 2};
    Result hinged = Calc(G_BemPlt, 3, 4, kHinged, 10, 0.2f);
    Result part = Calc(G_BemPlt, 3, 4, threeFixed, 10, 0.2f);
    Result fixed = Calc(G_BemPlt, 3, 4, kFixed, 10, 0.2f);
    EXPECT_GT(hinged.f.Mx, part.f.Mx);
    EXPECT_GT(part.f.Mx, fixed.f.Mx);
    EXPECT_EQ(part.f.M_edge[0], 0.0f);
    EXPECT_LT(part.f.M_edge[2], fixed.f.M_edge[2]); // hinged opposite edge: more hogging
    Result twice = Calc(G_BemPlt, 3, 4, threeFixed, 20, 0.2f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(twice.f.M_edge[k], 2 * part.f.M_edge[k], 1e-4);
    EXPECT_NEAR(twice.f.Mx, 2 * part.f.Mx, 1e-4);
    // The triangular load, largest at the bottom, gives the bottom edge more than the top.
    Result tri = Calc(G_TabPlt3, 3, 4, kFixed, 10, 0.2f);
    EXPECT_LT(tri.f.M_edge[0], tri.f.M_edge[2]);
    EXPECT_NEAR(tri.f.M_edge[1], tri.f.M_edge[3], 1e-5);
}

// The finite differences converge as h² on one grid and much faster after the
// extrapolation (simply supported square, centre, against the Navier series).
TEST(PlateElastic, ConvergenceOfTheNumericalMethod) {
    double mx, my;
    Navier{1, 1, 0, 0}.At(0.5, 0.5, mx, my);
    std::vector<double> plain, extra;
    for (int n : {8, 16, 32}) {
        double out[6];
        ASSERT_EQ(PlateGridMoments(kHinged, 0, 1, 1, n, false, out), 1);
        plain.push_back(std::fabs(out[4] - mx));
        ASSERT_EQ(PlateGridMoments(kHinged, 0, 1, 1, n, true, out), 1);
        extra.push_back(std::fabs(out[4] - mx));
    }
    EXPECT_NEAR(plain[0] / plain[1], 4.0, 0.3); // second order
    EXPECT_NEAR(plain[1] / plain[2], 4.0, 0.3);
    EXPECT_LT(extra[1], plain[1] / 50);
    EXPECT_LT(extra[1] / mx, 2e-4); // the resolution the program uses
    // Clamped mid-edge moment: successive differences shrink fourfold as well.
    double e8[6], e16[6], e32[6];
    PlateGridMoments(kFixed, 0, 1, 1, 8, false, e8);
    PlateGridMoments(kFixed, 0, 1, 1, 16, false, e16);
    PlateGridMoments(kFixed, 0, 1, 1, 32, false, e32);
    EXPECT_NEAR((e8[0] - e16[0]) / (e16[0] - e32[0]), 4.0, 0.5);
}

// Bad input: a clear message, zero moments flagged as failed, never NaN.
TEST(PlateElastic, BadInputFails) {
    const int elastic[4] = {1, 3, 1, 1}, freeEdge[4] = {0, 2, 2, 2};
    struct Case {
        const char *name;
        BEM_PLT *plate;
        float a, b, q, nu;
        const int *edge;
    } cases[] = {
        {"edge code 3", &G_BemPlt, 3, 4, 10, 0.2f, elastic},
        {"edge code 0", &G_TabPlt3, 3, 4, 10, 0.2f, freeEdge},
        {"zero side", &G_BemPlt, 0, 4, 10, 0.2f, kFixed},
        {"negative side", &G_BemPlt, 3, -4, 10, 0.2f, kFixed},
        {"NaN load", &G_BemPlt, 3, 4, NAN, 0.2f, kFixed},
        {"Poisson 0.5", &G_BemPlt, 3, 4, 10, 0.5f, kFixed},
        {"tall triangular 1:25", &G_TabPlt3, 1, 25, 10, 0.2f, kFixed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int oldCode = JS_ERROR_CODE;
        JS_ERROR_CODE = 0;
        Result r = Calc(*c.plate, c.a, c.b, c.edge, c.q, c.nu);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.f.failed, 1);
        EXPECT_NE(JS_ERROR_CODE, 0);
        EXPECT_FALSE(r.message.empty());
        for (float m : r.f.M_edge)
            EXPECT_EQ(m, 0.0f);
        EXPECT_EQ(r.f.Mx, 0.0f);
        EXPECT_EQ(r.f.My, 0.0f);
        JS_ERROR_CODE = oldCode;
    }
    // A tall wall within reach still computes.
    Result r = Calc(G_TabPlt3, 1, 20, kFixed, 10, 0.2f);
    EXPECT_EQ(r.ok, 1);
    EXPECT_TRUE(std::isfinite(r.f.Mx) && r.f.Mx > 0);
}
