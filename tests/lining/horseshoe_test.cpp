// Horseshoe (type 9): the default geometry worked by hand, the horseshoe
// that is a circle against the ring's closed form (free) and against the
// circular lining on springs, the equilibrium of a free kinked half, the
// parameter lines, report and refusals, and a section run on its own.
#include "lining_fixture.h"
#include "ring_closed_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

// A horseshoe whose arcs make one circle of radius R: R1 = R2 = R,
// α1 + α2 = 90° (smooth invert/side joint), α3 = 90° (smooth springing).
void MakeCircle(CLining_MaTiXing &m, float R, float a1, float t, float k) {
    m.invertRadius = m.sideRadius = R;
    m.invertHalfAngle = a1, m.sideAngle = 90 - a1, m.crownHalfAngle = 90;
    m.invertThickness = m.sideThickness = m.crownThickness = t;
    m.invertSpring = m.sideSpring = m.crownSpring = k;
}
} // namespace

// R1 = R2 = 9, α1 = 15°, α2 = 30°, α3 = 60°:
//   c = 9 sin 15° = 2.3294, d = 9(1 − cos 15°) = 0.3067,
//   e = 9(1 − cos 30°) = 1.2058, f = 9 sin 30° = 4.5,
//   W = e + c = 3.5352, G = f + d = 4.8067, R3 = W / sin 60° = 4.0821,
//   h = R3(1 − cos 60°) = 2.0410, H = d + f + h = 6.8477;
//   side centre (9 − W, G) = (5.4648, 4.8067), crown centre (0, G − R3/2) = (0, 2.7656);
//   kinks 90° − 45° = 45° and 90° − 60° = 30°.
TEST(Horseshoe, DefaultGeometry) {
    CLining_MaTiXing m;
    float ix, iy, sx, sy, cx, cy, c, d, e, f, W, h, R3;
    m.GetKeyPoints(&ix, &iy, &sx, &sy, &cx, &cy, &c, &d, &e, &f, &W, &h, &R3);
    ExpectHandValues({{"c", c, 2.3294f},
                      {"d", d, 0.3067f},
                      {"e", e, 1.2058f},
                      {"f", f, 4.5f},
                      {"W", W, 3.5352f},
                      {"h", h, 2.0410f},
                      {"R3", R3, 4.0821f},
                      {"invert y", iy, 9},
                      {"side x", sx, 5.4648f},
                      {"side y", sy, 4.8067f},
                      {"crown x", cx, 0},
                      {"crown y", cy, 2.7656f},
                      {"G", m.SpringingHeight(), 4.8067f},
                      {"H", m.TotalHeight(), 6.8477f}},
                     2e-4);
    CFRect rect;
    ASSERT_EQ(0, m.GetBoundRect(&rect));
    EXPECT_NEAR(-3.5352, rect.left, 2e-4);
    EXPECT_NEAR(3.5352, rect.right, 2e-4);
    EXPECT_EQ(0, rect.top);
    EXPECT_NEAR(6.8477, rect.bottom, 2e-4);
    const auto members = m.Members(4);
    ASSERT_EQ(3u, members.size());
    EXPECT_NEAR(45, members[1].link.jointAngle * 180 / kPi, 1e-4);
    EXPECT_NEAR(30, members[2].link.jointAngle * 180 / kPi, 1e-4);
    ExpectContinuousChain(members);
    const NodeGeom apex = members[2].figure.at(1);
    EXPECT_NEAR(0, apex.x, 1e-4);
    EXPECT_NEAR(6.8477, apex.y, 2e-4);
    EXPECT_NEAR(9 * 15 * kPi / 180 / 4, members[0].link.segmentLength, 1e-5);      // R1·α1/n
    EXPECT_NEAR(4.0821 * 60 * kPi / 180 / 4, members[2].link.segmentLength, 1e-4); // R3·α3/n
}

// A free thin circle (t/R = 1/100) built as a horseshoe under pv ≠ ph, with θ
// from the top: N(θ) = R(ph cos²θ + pv sin²θ) in compression and M(θ) =
// ±(pv − ph)R²/4 · cos 2θ. Invert node i lies at θ = 180° − i·α1/n, side
// node i at 90° + α2 − i·α2/n, crown node i at 90° − i·90°/n.
TEST(Horseshoe, CircleMatchesTheRingClosedForm) {
    const float R = 5, t = 0.05f, a1 = 35;
    const int n = 30;
    struct Case {
        float pv, ph;
    } cases[] = {{100, 60}, {80, 80}, {50, 120}};
    for (const Case &cs : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, cs.pv, cs.ph);
        CLining_MaTiXing &m = sec.maTi;
        MakeCircle(m, R, a1, t, 0);
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, m.Analyse(n, nodes, it));
        ASSERT_EQ(0, it.failedPass) << it.failure;
        const double first[3] = {180, 90 + (90 - a1), 90}, span[3] = {a1, 90 - a1, 90};
        ExpectRingClosedForm(nodes, n, 3, first, span, R, cs.pv, cs.ph);
    }
}

// On springs the circle built as a horseshoe (α1 = α2 = 45°, n segments per
// member) and the circular lining (2n segments per quarter) share their node
// positions: invert and side nodes i are ring invert nodes i and n + i,
// crown node i is ring crown node 2i.
TEST(Horseshoe, CircleOnSpringsMatchesTheCircularLining) {
    const int n = 16;
    CChenQiData sec;
    sec.traceOn = 0;
    SymmetricRockLoads(sec, 150, 60);
    MakeCircle(sec.maTi, 5, 45, 0.4f, 300);
    CLining_YuanXing &ring = sec.yuanXing;
    ring.ringRadius = 5, ring.ringThickness = 0.4f, ring.ringSpring = 300;
    std::vector<double> hs, rg;
    LiningIteration a, b;
    ASSERT_EQ(0, sec.maTi.Analyse(n, hs, a));
    ASSERT_EQ(0, ring.Analyse(2 * n, 0, rg, b));
    ASSERT_EQ(0, a.failedPass);
    ASSERT_EQ(0, b.failedPass);
    EXPECT_EQ(1, a.verdict);
    double big[6] = {};
    for (size_t k = 0; k < rg.size(); ++k)
        big[k % 6] = std::max(big[k % 6], std::fabs(rg[k]));
    auto ringNode = [&](int member, int i) {
        return member == 0 ? i : member == 1 ? n + i : 2 * n + 1 + 2 * i;
    };
    for (int member = 0; member < 3; ++member)
        for (int i = 0; i <= n; ++i)
            for (int c : {N_, M_, V_}) {
                const double want = rg[6 * ringNode(member, i) + c];
                const double got = hs[6 * (member * (n + 1) + i) + c];
                EXPECT_NEAR(want, got, 0.02 * big[c]) << member << " " << i << " " << c;
            }
    // the sides press into the ground under pv > ph
    EXPECT_GT(hs[6 * (2 * n + 1) + V_], 0);
}

// A free horseshoe with its kinks under pv from above and below and ph from
// the sides: the left half between the cuts at the lowest point (0, 0) and
// the apex (0, H) carries the lateral load ph·H by the two horizontal cut
// forces, and its moments about the lowest point balance (N negative in
// compression):
//   N0 + NA = −ph·H,   MA − M0 = ph·H²/2 + NA·H
// (the vertical pressures act on the same horizontal projection above and
// below and cancel).
TEST(Horseshoe, FreeKinkedHalfIsInEquilibrium) {
    ExpectFreeKinkedHalvesInEquilibrium<CLining_MaTiXing>(
        &CChenQiData::maTi,
        [](CLining_MaTiXing &m) { m.invertSpring = m.sideSpring = m.crownSpring = 0; });
}

TEST(Horseshoe, ParameterLinesReportAndRefusals) {
    CLining_MaTiXing a;
    a.invertRadius = 8.5f, a.invertHalfAngle = 12, a.invertThickness = 0.55f, a.invertSpring = 410;
    a.sideRadius = 7.25f, a.sideAngle = 33, a.sideThickness = 0.5f, a.sideSpring = 420;
    a.crownHalfAngle = 70, a.crownThickness = 0.45f, a.crownSpring = 430;
    a.maxIterations = 17;
    CLining_MaTiXing b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(a, b));
    const float want[] = {8.5f, 12, 0.55f, 410, 7.25f, 33, 0.5f, 420, 70, 0.45f, 430};
    const float got[] = {b.invertRadius,   b.invertHalfAngle, b.invertThickness, b.invertSpring,
                         b.sideRadius,     b.sideAngle,       b.sideThickness,   b.sideSpring,
                         b.crownHalfAngle, b.crownThickness,  b.crownSpring};
    for (int k = 0; k < 11; ++k)
        EXPECT_FLOAT_EQ(want[k], got[k]) << k;
    EXPECT_EQ(17, b.maxIterations);
    const std::string rep = ParamsReport(b);
    EXPECT_NE(std::string::npos, rep.find("    侧拱角度：          \t\t    33.000(度)\n"));
    EXPECT_NE(std::string::npos, rep.find("    顶拱围岩弹抗系数：  \t\t   430.000(MN/m3)\n"));
    EXPECT_LT(rep.find("顶拱拱顶厚度"), rep.find("底拱围岩弹抗系数")); // springs after sizes
    EXPECT_EQ(-1, b.LoadData(nullptr));
    EXPECT_EQ(-1, b.Calculate(nullptr));

    ExpectShapeRefusals<CLining_MaTiXing>(
        9, &CChenQiData::maTi,
        {
            {"顶拱半中心角”的值0", [](CLining_MaTiXing &m) { m.crownHalfAngle = 0; }},
            {"底拱半径”的值-2", [](CLining_MaTiXing &m) { m.invertRadius = -2; }},
            {"侧拱角度”的值0", [](CLining_MaTiXing &m) { m.sideAngle = 0; }},
            {"侧拱厚度”的值0", [](CLining_MaTiXing &m) { m.sideThickness = 0; }},
        });
}

// The default section computed on its own: verdict, the three tables in
// chain order, the members' largest areas kept for the outline.
TEST(Horseshoe, SectionOnItsOwn) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 9;
    sec.segmentsPerMember = 8;
    TopLoadOnly(sec, 150);
    sec.loads.lateralLeftUpper = sec.loads.lateralLeftLower = 40;
    FILE *fp = tmpfile();
    ASSERT_EQ(0, sec.GetLining()->Calculate(fp));
    const std::string rep = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, rep.find("计算结论:经过"));
    ASSERT_NO_FATAL_FAILURE(ExpectTablesInOrder(
        rep, {"底拱(从中心向左等分8段):", "侧拱(从下向上等分8段):", "顶拱(从拱脚向拱顶等分8段):"}));
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(std::max(sec.maTi.memberRebar[k][0], sec.maTi.memberRebar[k][1]), 0) << k;
}

// Labels of the horseshoe family (types 9, 8, 14 share the rules), n = 2:
// nodes 0–2 bottom, 3–5 side arc, 6–8 crown. Points and outward normals of
// the default sections worked by hand:
//   type 9: invert end (−c, d) = (−2.3294, 0.3067), normal at 255° about the
//     invert centre (−0.25882, −0.96593), at 210° about the side centre
//     (−0.86603, −0.5); springing (−W, G) = (−3.5352, 4.8067), side normal
//     (−1, 0), crown normal at 150° (−0.86603, 0.5); apex (0, 6.8477).
//   type 8: w = R3 sin 75° − R2(1 − cos 30°) = 3.38074 − 0.80385 = 2.57689;
//     the floor's end (−2.5769, 0), normal down.
//   type 14: the left wall's centre (8.98610 − 2.3294, 0.8067) with
//     √(R2² − h_f²) = √80.75 = 8.98610; its foot (−2.3294, 0.3067), normal
//     (−8.98610, −0.5)/9 = (−0.99846, −0.05556); the springing (−2.3294,
//     1.3067), crown normal at 150°.
// A positive N moves the diagram inwards: above the invert's lowest point,
// right of the left side arc, below the apex; pass 0 mirrors x.
TEST(HorseshoeFamily, ResultLabelsStandByTheirPoints) {
    const LabelPoint bottom{0, 0, 0, -1}, invertEnd{-2.3294f, 0.3067f, -0.25882f, -0.96593f},
        sideFoot{-2.3294f, 0.3067f, -0.86603f, -0.5f}, sideTop{-3.5352f, 4.8067f, -1, 0},
        springing{-3.5352f, 4.8067f, -0.86603f, 0.5f}, apex{0, 6.8477f, 0, 1},
        floorEnd{-2.5769f, 0, 0, -1}, wallFoot{-2.3294f, 0.3067f, -0.99846f, -0.05556f},
        wallSpringing{-2.3294f, 1.3067f, -0.86603f, 0.5f};
    ExpectLabelRows(
        {
            {9, false, {"invert middle, left, over", 0, bottom, 1, 1, true, -2, 2}},
            {9, false, {"invert middle, left, under", 0, bottom, 1, -1, true, -2, -2}},
            {9, false, {"invert middle written once", 0, bottom, 0, 1, false, 0, 0}},
            {9, false, {"invert end, right", 2, invertEnd, 0, -1, true, -2, -2}},
            {9, false, {"side foot, inside", 3, sideFoot, 1, 1, true, 1, -1}},
            {9, false, {"side foot, outside", 3, sideFoot, 1, -1, true, -5, -1}},
            {9, false, {"side foot mirrored", 3, sideFoot, 0, 1, true, -5, -1}},
            {9, false, {"side top", 5, sideTop, 1, 1, true, 1, -1}},
            {9, false, {"springing, inside", 6, springing, 1, 1, true, 1, 1}},
            {9, false, {"springing, outside", 6, springing, 1, -1, true, -5, 1}},
            {9, false, {"springing mirrored", 6, springing, 0, 1, true, -5, 1}},
            {9, false, {"apex, left", 8, apex, 1, 1, true, -2, -2}},
            {9, false, {"apex written once", 8, apex, 0, 1, false, 0, 0}},
            {9, true, {"moved invert middle, right", 0, bottom, 0, 1, true, -3, -2}},
            {9, true, {"moved invert end", 2, invertEnd, 1, 1, true, -3, -2}},
            {9, true, {"moved side foot: none", 3, sideFoot, 1, 1, false, 0, 0}},
            {9, true, {"moved side top: none", 5, sideTop, 0, 1, false, 0, 0}},
            {9, true, {"moved springing, left", 6, springing, 1, 1, true, -5, 0}},
            {9, true, {"moved springing, right", 6, springing, 0, 1, true, 1, 0}},
            {9, true, {"moved apex, left", 8, apex, 1, 1, true, -5, -2}},
            {9, true, {"moved apex written once", 8, apex, 0, 1, false, 0, 0}},
            {8, false, {"floor middle written once", 0, bottom, 0, 1, false, 0, 0}},
            {8, false, {"floor end, right, under", 2, floorEnd, 0, -1, true, -2, -2}},
            {8, true, {"moved floor end, right", 2, floorEnd, 0, 1, true, -3, -2}},
            {14, false, {"wall foot, inside", 3, wallFoot, 1, 1, true, 1, -1}},
            {14, false, {"wall foot mirrored", 3, wallFoot, 0, 1, true, -5, -1}},
            {14, true, {"moved springing, right", 6, wallSpringing, 0, 1, true, 1, 0}},
        },
        3);
}

// The sketch writes its dimensions at half the pen's sizes (the curved-wall
// lining's has none) and gives the pen back as it was.
TEST(HorseshoeFamily, SketchDimensionsAtHalfSize) {
    ExpectSketchDimensionsHalved(8, "0.600");
    ExpectSketchDimensionsHalved(9, "0.600");
    ExpectSketchDimensionsHalved(14, nullptr);
}
