// Yield-line moments of two-way slabs against the virtual-work equation of their mechanism.
#include "memberkit/plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const int kNoCorners[4] = {0, 0, 0, 0};

struct Result {
    int ok = 0;
    Plate_force f;
    float alpha = 0, beta = 0;
    std::string message;
};

Result Plastic(float a, float b, const int edge[4], float q, float beta) {
    Result r;
    auto old = SetMessageSink([&](int, const std::string &text) { r.message += text; });
    r.ok = G_SxPlt.Cal_Plate_Force_Use_Formula(a, b, edge, kNoCorners, q, beta, r.f, r.alpha,
                                               r.beta, -1.0f, -1.0f);
    SetMessageSink(old);
    return r;
}

// External work of the mechanism whose yield lines leave the corners at 45°:
// every rigid part rotates about its edge so that the ridge (at half the short
// span from the long edges) deflects by 1; the deflection of a point is its
// distance to the nearest edge over half the short span. Midpoint rule.
double ExternalWork(double a, double b, double q) {
    const int n = 1000;
    const double half = std::min(a, b) / 2;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (i + 0.5) * a / n, y = (j + 0.5) * b / n;
            sum += std::min({x, a - x, y, b - y}) / half;
        }
    return q * sum * (a / n) * (b / n);
}

// Internal work: each rigid part turns by θ = 1/(half short span) about its edge;
// the sagging yield lines bounding it, projected on that edge, and the hogging
// line along a fixed edge each do m·(edge length)·θ.
double InternalWork(double a, double b, const Plate_force &f) {
    const double theta = 1 / (std::min(a, b) / 2);
    // Parts on the bottom and top edges (length a) bend the bars of the vertical
    // direction (My); parts on the right and left edges (length b) those of Mx.
    return theta * ((2 * f.My + f.M_edge[0] + f.M_edge[2]) * a +
                    (2 * f.Mx + f.M_edge[1] + f.M_edge[3]) * b);
}

} // namespace

// Square slab, isotropic, all edges fixed: m(1 + β) = q·l²/24; all hinged: m = q·l²/24.
TEST(PlatePlastic, SquareSlabClosedForms) {
    const int fixed[4] = {2, 2, 2, 2}, hinged[4] = {1, 1, 1, 1};
    const float l = 5.0f, q = 80.0f;
    for (float beta : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(beta);
        Result r = Plastic(l, l, fixed, q, beta);
        ASSERT_EQ(r.ok, 1);
        const double m = q * l * l / (24 * (1 + beta));
        EXPECT_NEAR(r.f.Mx, m, 1e-4 * m);
        EXPECT_NEAR(r.f.My, m, 1e-4 * m);
        for (float e : r.f.M_edge)
            EXPECT_NEAR(e, beta * m, 1e-4 * m);
        Result h = Plastic(l, l, hinged, q, beta);
        EXPECT_NEAR(h.f.Mx, q * l * l / 24, 1e-3);
        for (float e : h.f.M_edge)
            EXPECT_EQ(e, 0.0f);
    }
}

// Rectangles with any edge set: the moments balance the virtual work of the
// mechanism, the long-direction moment is α = (lx/ly)² of the short one, and a
// fixed edge carries β times the span moment across it.
TEST(PlatePlastic, RectanglesSatisfyVirtualWork) {
    struct Case {
        float a, b, beta;
    } cases[] = {{4, 6, 1.5f}, {6, 4, 2.0f}, {3, 7.5f, 1.0f}, {5, 5, 1.2f}};
    const float q = 60;
    for (const Case &c : cases) {
        const double ext = ExternalWork(c.a, c.b, q);
        for (int code = 0; code < 16; ++code) {
            int e[4];
            for (int k = 0; k < 4; ++k)
                e[k] = 1 + ((code >> k) & 1);
            SCOPED_TRACE(testing::Message()
                         << c.a << " x " << c.b << " edges " << e[0] << e[1] << e[2] << e[3]);
            Result r = Plastic(c.a, c.b, e, q, c.beta);
            ASSERT_EQ(r.ok, 1);
            EXPECT_NEAR(InternalWork(c.a, c.b, r.f), ext, 1e-4 * ext);
            const double lx = std::min(c.a, c.b), ly = std::max(c.a, c.b);
            const double shortM = c.a <= c.b ? r.f.Mx : r.f.My;
            const double longM = c.a <= c.b ? r.f.My : r.f.Mx;
            EXPECT_NEAR(longM, shortM * (lx / ly) * (lx / ly), 1e-5 * shortM);
            EXPECT_NEAR(r.alpha, (lx / ly) * (lx / ly), 1e-6);
            // Bottom/top edges take β·My, right/left β·Mx.
            for (int k = 0; k < 4; ++k) {
                const double across = (k % 2 == 0) ? r.f.My : r.f.Mx;
                EXPECT_NEAR(r.f.M_edge[k], e[k] == 2 ? c.beta * across : 0.0, 1e-5 * shortM);
            }
            EXPECT_GT(r.f.Mx, 0);
            EXPECT_GT(r.f.My, 0);
        }
    }
}

// β outside 1 … 2, an unknown edge code or a side of zero: message, zeros, failed.
TEST(PlatePlastic, BadInputFails) {
    const int fixed[4] = {2, 2, 2, 2}, elastic[4] = {2, 3, 2, 2};
    struct Case {
        const char *name;
        float a, b, beta;
        const int *edge;
    } cases[] = {{"beta 0.5", 4, 5, 0.5f, fixed},
                 {"beta 2.5", 4, 5, 2.5f, fixed},
                 {"edge code 3", 4, 5, 1.5f, elastic},
                 {"zero side", 0, 5, 1.5f, fixed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int old = JS_ERROR_CODE;
        Result r = Plastic(c.a, c.b, c.edge, 50, c.beta);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.f.failed, 1);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(r.f.Mx, 0.0f);
        EXPECT_EQ(r.f.M_edge[0], 0.0f);
        JS_ERROR_CODE = old;
    }
}
