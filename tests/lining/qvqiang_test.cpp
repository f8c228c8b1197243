// Curved-wall lining (type 14): the default geometry worked by hand, a
// curved-wall lining that is a circle against the ring's closed form (its
// wall crosses the horizontal through its centre), walls that cannot reach
// their end points refused, the parameter lines with the derived angles.
#include "lining_fixture.h"
#include "ring_closed_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };
} // namespace

// R1 = R2 = 9, α1 = 15°, h_f = h_t = 0.5, α3 = 60°:
//   A = 9 sin 15° = 2.32937, d = 9(1 − cos 15°) = 0.30667,
//   x_s = A − √(81 − 0.25) = 2.32937 − 8.98610 = −6.65673, y_s = d + 0.5 = 0.80667,
//   X = x_s + √(81 − 0.25) = 2.32937 (foot and top on one vertical), H_s = 1.30667,
//   R3 = X / sin 60° = 2.68973, h = R3/2 = 1.34486, apex 2.65153;
//   foot and top angles atan(0.5 / 8.98610) = 3.1847°;
//   kinks (270° − 15°) − (180° + 3.1847°) = 71.815° and (180° − 3.1847°) − 150° = 26.815°.
TEST(CurvedWall, DefaultGeometry) {
    CLining_QvQiang q;
    float ix, iy, sx, sy, cx, cy, A, d, e, f, X, h, R3;
    ASSERT_EQ(0, q.GetKeyPoints(&ix, &iy, &sx, &sy, &cx, &cy, &A, &d, &e, &f, &X, &h, &R3));
    ExpectHandValues({{"A", A, 2.32937f},
                      {"d", d, 0.30667f},
                      {"x_s", sx, -6.65673f},
                      {"y_s", sy, 0.80667f},
                      {"X", X, 2.32937f},
                      {"e", e, 0},
                      {"f", f, 1.0f},
                      {"R3", R3, 2.68973f},
                      {"h", h, 1.34486f},
                      {"crown y", cy, 1.30667f - 1.34486f},
                      {"invert y", iy, 9},
                      {"apex", q.TotalHeight(), 2.65153f},
                      {"foot angle", q.sideFootAngle, 3.1847f},
                      {"top angle", q.sideTopAngle, 3.1847f}},
                     2e-4);
    CFRect rect;
    ASSERT_EQ(0, q.GetBoundRect(&rect));
    EXPECT_NEAR(-2.32937, rect.left, 1e-4);
    EXPECT_NEAR(2.65153, rect.bottom, 2e-4);
    const auto m = q.Members(5);
    EXPECT_NEAR(71.815, m[1].link.jointAngle * 180 / kPi, 2e-3);
    EXPECT_NEAR(26.815, m[2].link.jointAngle * 180 / kPi, 2e-3);
    EXPECT_NEAR(9 * 2 * 3.1847 * kPi / 180 / 5, m[1].link.segmentLength, 1e-4); // R2·(φf + φt)/n
    ASSERT_EQ(3u, m.size());
    ExpectContinuousChain(m);
    // h_f = 0: the wall's centre at the height of the invert's end
    q.sideCentreToInvertFoot = 0;
    ASSERT_EQ(0, q.GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, q.sideFootAngle);
}

// R1 = R2 = R with h_f = R cos α1 and h_t = R sin β, α3 = 90° − β puts the
// wall's centre on the invert's and makes one circle whose wall runs from
// 270° − α1 over the horizontal diameter up to 180° − β. A free thin ring
// under pv ≠ ph, with θ from the top: N(θ) = R(ph cos²θ + pv sin²θ) in
// compression, M(θ) = ±(pv − ph)R²/4 · cos 2θ.
TEST(CurvedWall, CircleMatchesTheRingClosedForm) {
    const float R = 5, t = 0.05f;
    const double a1 = 30, beta = 30;
    const int n = 31;
    struct Case {
        float pv, ph;
    } cases[] = {{100, 60}, {50, 120}};
    for (const Case &cs : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = 14;
        SymmetricRockLoads(sec, cs.pv, cs.ph);
        CLining_QvQiang &q = sec.qvQiang;
        q.invertRadius = q.sideRadius = R;
        q.invertHalfAngle = float(a1), q.crownHalfAngle = float(90 - beta);
        q.sideCentreToInvertFoot = float(R * std::cos(a1 * kPi / 180));
        q.sideCentreToCrownFoot = float(R * std::sin(beta * kPi / 180));
        q.invertThickness = q.sideThickness = q.crownThickness = t;
        q.invertSpring = q.sideSpring = q.crownSpring = 0;
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, q.Analyse(n, nodes, it));
        ASSERT_EQ(0, it.failedPass) << it.failure;
        const double first[3] = {180, 180 - a1, 90 - beta},
                     span[3] = {a1, 90 - a1 + beta, 90 - beta};
        ExpectRingClosedForm(nodes, n, 3, first, span, R, cs.pv, cs.ph);
    }
}

// A wall that cannot reach the invert's end or the springing (a quadratic
// without real root) is refused naming the value; so are negative heights.
TEST(CurvedWall, WallsWithoutRealRootsAreRefused) {
    struct Bad {
        float R2, hf, ht;
        const char *named;
    } bad[] = {
        {0.4f, 0.5f, 0.3f, "侧拱圆心至仰拱脚高”的值0.5大于侧拱半径0.4"},
        {0.45f, 0.3f, 0.5f, "侧拱圆心至顶拱脚高”的值0.5大于侧拱半径0.45"},
        {9, -0.5f, 0.5f, "侧拱圆心至仰拱脚高”的值-0.5"},
        {9, 0.5f, 8.99f, "侧拱圆心至顶拱脚高”的值8.99"}, // springing past the axis
    };
    for (const Bad &b : bad) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = 14;
        CLining_QvQiang &q = sec.qvQiang;
        q.sideRadius = b.R2, q.sideCentreToInvertFoot = b.hf, q.sideCentreToCrownFoot = b.ht;
        ExpectRefusedNaming(sec, b.named);
    }
    CLining_QvQiang q;
    q.sideRadius = 0.4f;
    EXPECT_EQ(-1, q.GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The derived angles travel in the second line: after a run the file holds
// the geometry's values, not the ones read.
TEST(CurvedWall, ParameterLinesCarryTheDerivedAngles) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 14;
    sec.segmentsPerMember = 6;
    TopLoadOnly(sec, 120);
    CLining_QvQiang &q = sec.qvQiang;
    q.sideFootAngle = 11, q.sideTopAngle = 22; // stale values of an older file
    q.crownThickness = 0.5f, q.sideSpring = 420;
    FILE *fp = tmpfile();
    ASSERT_EQ(0, q.Calculate(fp));
    const std::string rep = ReadAll(fp);
    fclose(fp);
    for (const char *h :
         {"底拱(从中心向左等分6段):", "侧拱(从下向上等分6段):", "顶拱(从拱脚向拱顶等分6段):"})
        EXPECT_NE(std::string::npos, rep.find(h)) << h;
    EXPECT_EQ(0, q.memberKind); // the crown's table is the last
    fp = tmpfile();
    ASSERT_EQ(0, q.SaveData(fp));
    const std::string lines = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, lines.find("\n9.000000,3.184")) << lines;
    CLining_QvQiang b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(q, b));
    EXPECT_NEAR(3.1847, b.sideTopAngle, 1e-3);
    EXPECT_FLOAT_EQ(0.5f, b.crownThickness);
    EXPECT_FLOAT_EQ(420, b.sideSpring);
    EXPECT_FLOAT_EQ(0.5f, b.sideCentreToCrownFoot);
    const std::string r = ParamsReport(b);
    EXPECT_NE(std::string::npos, r.find("    侧拱圆心至仰拱脚高：\t\t     0.500(m)\n"));
    EXPECT_EQ(std::string::npos, r.find("3.18")); // the derived angles are not reported
}
