// The lining and door-frame pen: hooks, radius leaders, value and load
// diagrams, three-point arcs and supports, checked on the entities drawn.
#include "penkit.h"

#include "../support/messages.h"
#include "entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Calls the pen's drawing operations at 1:100 and compares the entities they leave in the drawing
// with positions, counts, layers and labels worked out by hand. Each test draws on new Pen objects
// and picks entities by kind with Of. Many checks then address them by index, so they depend on
// the order in which an operation draws its parts; reordering can fail a test even if the picture
// stays the same. Sizes of symbols are given in multiples of u. Tests of rejected arguments also
// record the messages sent.
constexpr float kScale = 100; // 1:100, so one pen length u is 100 drawing units
constexpr float u = kScale;

std::vector<std::string> Texts(const DXF &d) {
    std::vector<std::string> out;
    for (const DxfEntity &e : Of(d, DxfKind::Text))
        out.push_back(e.text);
    return out;
}

// An entity stores its layer as an index into the drawing's layer table, so e must come from d
// itself.
const std::string &LayerOf(const DXF &d, const DxfEntity &e) {
    return d.Layers()[e.layer].name;
}

// The scale is set in the constructor, so no test can draw before u and the pen agree.
struct Pen : CPenSGT_Ex {
    Pen() { SetCurBiLi(kScale, false); }
};

// ---------------------------------------------------------------- rebar hooks
TEST(PenEx, RebarHooksLieOnTheChosenSideAndAreOneAndAHalfLengthsLong) {
    struct Case {
        const char *name;
        int code;
        float side; // +1 above a bar drawn left to right
    } cases[] = {{"code 2: left of the direction", 2, 1}, {"code -2: right of it", -2, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pen pen;
        const float xs[2] = {0, 10000}, ys[2] = {0, 0};
        ASSERT_EQ(pen.Draw_RebarPLine(1, 2, xs, ys, nullptr, c.code, c.code), 1);
        const auto pl = Of(pen, DxfKind::Polyline);
        ASSERT_EQ(pl.size(), 3u); // the bar and two hooks
        // start hook from (0, u) to (1.5 u, u); end hook from (10000, u) back 1.5 u
        const float ex[2][4] = {{0, c.side * u, 1.5f * u, c.side * u},
                                {10000, c.side * u, 10000 - 1.5f * u, c.side * u}};
        for (int h = 0; h < 2; ++h) {
            // The bar is entity 0, the start hook 1 and the end hook 2. For code 2 the hooks run
            // from (0, 100) to (150, 100) and from (10000, 100) to (9850, 100); for code -2 the y
            // values are -100.
            const DxfEntity &k = pl[1 + h];
            ASSERT_EQ(k.verts.size(), 2u);
            EXPECT_NEAR(k.verts[0].x, ex[h][0], 1e-3);
            EXPECT_NEAR(k.verts[0].y, ex[h][1], 1e-3);
            EXPECT_NEAR(k.verts[1].x, ex[h][2], 1e-3);
            EXPECT_NEAR(k.verts[1].y, ex[h][3], 1e-3);
        }
        for (const DxfEntity &e : pl)
            EXPECT_EQ(LayerOf(pen, e), "STEEL");
        // One call leaves one group record, and its count covers the bar and both hooks.
        ASSERT_EQ(pen.TuSus().size(), 1u);
        EXPECT_EQ(pen.TuSus()[0].tag, 28);
        EXPECT_EQ(pen.TuSus()[0].count, 3);
    }
}

TEST(PenEx, RebarWithoutSteelLayerFallsBackToLayerZero) {
    Pen pen;
    // A null name leaves the steel role without a layer.
    pen.m_LayerMgr.SetLayer(CLayerManager::LYR_STEEL, nullptr, 0, nullptr);
    const float xs[2] = {0, 1000}, ys[2] = {0, 0};
    // Hook codes of 0 add no hooks, so the only entity is the bar itself.
    pen.Draw_RebarPLine(1, 2, xs, ys, nullptr, 0, 0);
    ASSERT_EQ(pen.EntityCount(), 1);
    EXPECT_EQ(LayerOf(pen, pen.Entities()[0]), "0");
}

TEST(PenEx, BracketRestoresEnvironmentAndCountsElements) {
    Pen pen;
    // Layer, colour and mode get values of their own first, so that putting them back can be told
    // from a reset to defaults.
    pen.SetCurLayer("MINE");
    pen.SetCurColor("5");
    pen.m_nObjMode = 7;
    const float xs[2] = {0, 1000}, ys[2] = {0, 0};
    pen.Draw_RebarPLine(1, 2, xs, ys, nullptr, 2, 0);
    pen.Draw_RebarArc(0, 0, 1000, 0, 90, 0);
    pen.Draw_Support(0, 0, 1, nullptr, nullptr);
    EXPECT_EQ(pen.m_CurLayer, "MINE");
    EXPECT_EQ(pen.m_CurColor, "5");
    EXPECT_EQ(pen.m_nObjMode, 7);
    // The count goes up once per call, not once per entity: three calls give three, although the
    // first also draws a hook.
    EXPECT_EQ(pen.m_nTuSuCount, 3);
    // The support's own record keeps flag2 = 1, but the pen's flag must be back at 0 or it would
    // carry over to the next element.
    EXPECT_EQ(pen.m_nTuSuFlag2, 0);
    ASSERT_EQ(pen.TuSus().size(), 3u);
    EXPECT_EQ(pen.TuSus()[1].tag, 24);
    EXPECT_EQ(pen.TuSus()[2].tag, 37);
    EXPECT_EQ(pen.TuSus()[2].flag2, 1); // set for the support symbol only
}

// ---------------------------------------------------------------- radius leader
TEST(PenEx, RadiusLeaderIsJoggedFromTwentyFivePenLengths) {
    struct Case {
        float r;
        int jog;
        // The limit is inclusive: 2400 gives the plain leader and 2500 the jogged one. With jog =
        // 0 even 2500 stays plain.
        size_t points;
    } cases[] = {{24 * u, 1, 3}, {25 * u, 1, 5}, {25 * u, 0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r);
        Pen pen;
        pen.Draw_RadiusLeader(c.jog, 1000, 2000, c.r, 30, "R=1", 2.5f);
        const auto pl = Of(pen, DxfKind::Polyline);
        ASSERT_EQ(pl.size(), 1u);
        const auto &v = pl[0].verts;
        ASSERT_EQ(v.size(), c.points);
        // the tip on the arc, the arrowhead 3 u long widening from 0 to u
        EXPECT_NEAR(v[0].x, 1000 + c.r * std::cos(M_PI / 6), 0.05);
        EXPECT_NEAR(v[0].y, 2000 + c.r * std::sin(M_PI / 6), 0.05);
        EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 3 * u, 0.05);
        EXPECT_EQ(v[0].w0, 0);
        EXPECT_EQ(v[0].w1, u);
        // Only the plain leader has its last point checked; the jogged one is checked by its point
        // count and its arrowhead.
        if (c.points == 3) { // ends at the centre
            EXPECT_NEAR(v[2].x, 1000, 1e-3);
            EXPECT_NEAR(v[2].y, 2000, 1e-3);
        }
        EXPECT_EQ(LayerOf(pen, pl[0]), "DIM");
        const auto t = Of(pen, DxfKind::Text);
        ASSERT_EQ(t.size(), 1u);
        // The text height is given in pen lengths, so 2.5 becomes 250 drawing units.
        EXPECT_NEAR(t[0].height, 2.5f * u, 1e-3);
        // The text is turned to the leader's own angle.
        EXPECT_NEAR(t[0].angle, 30, 1e-4);
    }
}

// ---------------------------------------------------------------- value diagrams
struct Label {
    std::string text;
    float x, y;
};
std::vector<Label> Labels(const DXF &d) {
    std::vector<Label> out;
    for (const DxfEntity &e : Of(d, DxfKind::Text))
        out.push_back({e.text, e.x1, e.y1});
    return out;
}

TEST(PenEx, MemberDiagramTypeOneLabelsEndsAndExtremes) {
    // member along x, 4000 long, 5 stations 1000 apart, 10 drawing units per unit value
    const float v[5] = {3, -7, 2, 9, 1};
    struct Case {
        const char *name;
        // When set, the values are read from the far end while the stations stay in place: station
        // 1 takes v[3] = 9 and its label sits at (1000, 90).
        bool reverse;
        std::vector<Label> labels; // text at the tip: x of the station, y = value * 10
    } cases[] = {
        {"forward",
         false,
         {{"3.00", 0, 30}, {"-7.00", 1000, -70}, {"9.00", 3000, 90}, {"1.00", 4000, 10}}},
        {"reverse",
         true,
         {{"1.00", 0, 10}, {"9.00", 1000, 90}, {"-7.00", 3000, -70}, {"3.00", 4000, 30}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pen pen;
        ASSERT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 4000, 0, 5, v, 10, 1, nullptr, c.reverse, false,
                                           nullptr, "4"),
                  1);
        const auto got = Labels(pen);
        // Four labels for five values: the 2 at the middle station is neither an end nor an
        // extreme and gets none.
        ASSERT_EQ(got.size(), c.labels.size());
        // Labels are expected in station order along the member, with the extremes in their places
        // between the two ends.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.labels[i].text);
            EXPECT_NEAR(got[i].x, c.labels[i].x, 1e-2);
            EXPECT_NEAR(got[i].y, c.labels[i].y, 1e-2);
        }
        // the axis, four outline pieces, ordinates at the first and last station only
        EXPECT_EQ(Of(pen, DxfKind::Line).size(), 1u + 4u + 2u);
    }
}

TEST(PenEx, TypeFourDrawsAsTypeThreeWithNegatedLabels) {
    const float v[3] = {12.5f, 0, -4};
    Pen three, four;
    three.Draw_LineNormalValue(6, 0, 0, 2000, 0, 3, v, 10, 3, nullptr, false, false, nullptr,
                               nullptr);
    four.Draw_LineNormalValue(6, 0, 0, 2000, 0, 3, v, 10, 4, nullptr, false, false, nullptr,
                              nullptr);
    EXPECT_EQ(Texts(three), (std::vector<std::string>{"12.50", "0.00", "-4.00"}));
    // The zero must stay "0.00": plain negation of a floating-point zero gives -0.0, which would
    // print with a minus sign.
    EXPECT_EQ(Texts(four), (std::vector<std::string>{"-12.50", "0.00", "4.00"}));
    const auto l3 = Of(three, DxfKind::Line), l4 = Of(four, DxfKind::Line);
    ASSERT_EQ(l3.size(), l4.size());
    // The end points are compared exactly, since the two types may differ in their label texts but
    // not in their lines.
    for (size_t i = 0; i < l3.size(); ++i) {
        EXPECT_EQ(l3[i].x2, l4[i].x2);
        EXPECT_EQ(l3[i].y2, l4[i].y2);
    }
    // type 3 puts a positive value on the right of the member: below it here
    EXPECT_NEAR(Labels(three)[0].y, -125, 1e-3);
}

TEST(PenEx, ArcDiagramCrossingZeroDegreesSweepsTheShortWay) {
    // 350 to 10 degrees covers 20 degrees: stations at 350, 0 and 10
    const float v[3] = {1, 1, 1};
    // Interpolating from 350 straight to 10 would put the middle station at 180 degrees, on the
    // wrong side of the circle; the end angle has to count as 370.
    Pen pen;
    ASSERT_EQ(pen.Draw_ArcNormalValue(6, 0, 0, 1000, 350, 10, 3, v, 100, 2, nullptr, false, false,
                                      nullptr, nullptr),
              1);
    // ordinates run from the arc inwards (positive inside) to radius 900
    std::vector<double> angles;
    for (const DxfEntity &e : Of(pen, DxfKind::Line)) {
        const double rb = std::hypot(e.x1, e.y1), rt = std::hypot(e.x2, e.y2);
        // Ordinates are recognised by their radii: they start on the arc at 1000 and end at 1000 -
        // 1·100 = 900. Other lines of the diagram do not match both and are left out.
        if (std::fabs(rb - 1000) < 0.05 && std::fabs(rt - 900) < 0.05)
            angles.push_back(std::atan2(e.y1, e.x1) * 180 / M_PI);
    }
    ASSERT_EQ(angles.size(), 3u);
    // atan2 returns angles from -180 to 180, so the station at 350 degrees reads as -10.
    EXPECT_NEAR(angles[0], -10, 1e-3);
    EXPECT_NEAR(angles[1], 0, 1e-3);
    EXPECT_NEAR(angles[2], 10, 1e-3);
}

TEST(PenEx, ArcDiagramTipPastTheCentreTurnsOver) {
    const float v[2] = {30, 30};
    Pen pen; // tip radius 100 - 300 = -200: 200 on the far side of the centre
    pen.Draw_ArcNormalValue(6, 0, 0, 100, 0, 90, 2, v, 10, 2, nullptr, false, false, nullptr,
                            nullptr);
    // the ordinates at 0 and 90 degrees end 200 beyond the centre
    std::vector<std::pair<float, float>> tips;
    for (const DxfEntity &e : Of(pen, DxfKind::Line))
        if (std::fabs(std::hypot(e.x1, e.y1) - 100) < 1e-3)
            tips.emplace_back(e.x2, e.y2);
    ASSERT_EQ(tips.size(), 2u);
    // A radius of -200 at 0 degrees gives x = -200, and at 90 degrees y = -200.
    EXPECT_NEAR(tips[0].first, -200, 1e-2);
    EXPECT_NEAR(tips[0].second, 0, 1e-2);
    EXPECT_NEAR(tips[1].first, 0, 1e-2);
    EXPECT_NEAR(tips[1].second, -200, 1e-2);
}

TEST(PenEx, DeformationDiagramShiftsTipsAlongTheMember) {
    const float v[2] = {10, 10}, along[2] = {5, -5};
    Pen pen;
    pen.Draw_LineNormalValue(6, 0, 0, 1000, 0, 2, v, 10, 2, along, false, false, nullptr, nullptr);
    const auto l = Of(pen, DxfKind::Line);
    // Passing the second array with type 2 leaves out axis, ordinates and labels. Both arrays use
    // the factor 10: the tips move 10·10 = 100 sideways and 5·10 = 50 forward or back along the
    // member, to (50, 100) and (950, 100).
    ASSERT_EQ(l.size(), 1u); // only the deformed line
    EXPECT_NEAR(l[0].x1, 50, 1e-3);
    EXPECT_NEAR(l[0].x2, 950, 1e-3);
    EXPECT_NEAR(l[0].y1, 100, 1e-3);
    EXPECT_TRUE(Texts(pen).empty());
}

TEST(PenEx, BadDiagramArgumentsDrawNothing) {
    const float v[2] = {1, 2};
    // The recorder has to exist before the calls whose messages it is to collect.
    KvMessageRecorder rec;
    Pen pen;
    pen.SetCurLayer("KEEP");
    EXPECT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 1, 0, 0, v, 1, 2, nullptr, false, false, nullptr,
                                       nullptr),
              0);
    EXPECT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 1, 0, 2, nullptr, 1, 2, nullptr, false, false,
                                       nullptr, nullptr),
              0);
    // An empty or null value array is refused silently; only a type out of range, as in the next
    // two calls, is reported.
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(
        pen.Draw_LineNormalValue(20, 0, 0, 1, 0, 2, v, 1, 2, nullptr, false, false, "X", nullptr),
        0);
    EXPECT_EQ(pen.Draw_ArcNormalValue(25, 0, 0, 1, 0, 90, 2, v, 1, 2, nullptr, false, false, "X",
                                      nullptr),
              0);
    ASSERT_EQ(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[0],
              std::make_pair(0, std::string("Draw_LineNormalValue(),nType=20,参数取值范围错误！")));
    EXPECT_EQ(rec.lines[1],
              std::make_pair(0, std::string("Draw_ArcNormalValue(),nType=25,参数取值范围错误！")));
    EXPECT_EQ(pen.EntityCount(), 0);
    // The rejected calls were given layer "X", yet the pen's current layer must be the one set
    // before them.
    EXPECT_EQ(pen.m_CurLayer, "KEEP");
    EXPECT_EQ(pen.m_nObjMode, 0);
}

// ---------------------------------------------------------------- load diagram
TEST(PenEx, LoadDiagramArrowsEveryFivePenLengthsWithEndLabels) {
    // a 5000 long top load of 10: height 8 u, 5000 / 5 u = 10 intervals, 11 arrows
    const float xs[2] = {0, 5000}, ys[2] = {0, 0}, q[2] = {10, 10};
    Pen pen;
    ASSERT_EQ(pen.Draw_PLineLoad(2, xs, ys, q, 1, 0, nullptr, "3", 2.5f), 1);
    int heads = 0, topLine = 0;
    // A two-point polyline that starts above the member and ends exactly on y = 0 counts as an
    // arrowhead.
    for (const DxfEntity &e : Of(pen, DxfKind::Polyline))
        heads +=
            e.verts.size() == 2 && e.verts[1].y == 0 && e.verts[0].y > 0; // head ends on the member
    // Both ends must lie at 8 u = 800, which leaves out the arrow shafts. A count of 1 also means
    // that the top edge is one line, not one piece per interval.
    for (const DxfEntity &e : Of(pen, DxfKind::Line))
        topLine += std::fabs(e.y1 - 8 * u) < 1e-3 && std::fabs(e.y2 - 8 * u) < 1e-3;
    EXPECT_EQ(heads, 11);
    EXPECT_EQ(topLine, 1);
    // Both ends are labelled even though their values are equal.
    EXPECT_EQ(Texts(pen), (std::vector<std::string>{"10.00", "10.00"}));
}

TEST(PenEx, LoadDiagramOfZeroValuesDrawsTheMembersOnly) {
    // Two divisions by zero threaten here: scaling by the largest value, which is 0, and taking
    // the direction of a segment whose ends coincide.
    const float xs[3] = {0, 1000, 1000}, ys[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    Pen pen; // the second segment has no length
    ASSERT_EQ(pen.Draw_PLineLoad(3, xs, ys, q, 0, 1, nullptr, nullptr, 2.5f), 1);
    for (const DxfEntity &e : pen.Entities()) {
        EXPECT_TRUE(std::isfinite(e.x1) && std::isfinite(e.y1) && std::isfinite(e.x2) &&
                    std::isfinite(e.y2));
        // Arrowheads would appear as polylines and labels as texts, so finding only lines shows
        // that neither was drawn.
        EXPECT_EQ(e.kind, DxfKind::Line);
    }
}

// ---------------------------------------------------------------- arcs, supports, water
TEST(PenEx, ThreePointArcRunsCounterClockwiseFromTheFirstPoint) {
    const float ccwX[3] = {1000, 0, -1000}, ccwY[3] = {0, 1000, 0};
    const float cwX[3] = {-1000, 0, 1000}, cwY[3] = {0, 1000, 0};
    Pen a, b;
    ASSERT_EQ(a.Draw_Arc3P(6, ccwX, ccwY, false, nullptr, nullptr), 1);
    ASSERT_EQ(b.Draw_Arc3P(6, cwX, cwY, false, nullptr, nullptr), 1);
    const auto ea = Of(a, DxfKind::Arc), eb = Of(b, DxfKind::Arc);
    ASSERT_EQ(ea.size(), 1u);
    ASSERT_EQ(eb.size(), 1u);
    EXPECT_NEAR(ea[0].a0, 0, 1e-3);
    EXPECT_NEAR(ea[0].a1, 180, 1e-3);
    // given clockwise, the complementary (lower) half is drawn
    EXPECT_NEAR(std::fmod(eb[0].a0, 360.0f), 180, 1e-3);
    // 0 and 360 are the same direction; fmod maps an end angle stored as 360 to 0.
    EXPECT_NEAR(std::fmod(eb[0].a1, 360.0f), 0, 1e-3);
    // Used for both x and y, these values give the points (0,0), (1,1) and (2,2), which lie on one
    // line and define no circle.
    const float line[3] = {0, 1, 2};
    EXPECT_EQ(a.Draw_Arc3P(6, line, line, false, nullptr, nullptr), 0);
    EXPECT_EQ(a.Draw_RebarArc3P(line, line, 2), 0);
    EXPECT_EQ(a.Draw_Arc3P(6, nullptr, line, false, nullptr, nullptr), 0);
}

TEST(PenEx, SupportSymbols) {
    {
        Pen fixed; // only the ground line, through the support point
        ASSERT_EQ(fixed.Draw_Support(500, 300, 1, nullptr, nullptr), 1);
        // The ground line is drawn first, so it is l[0]; the hatch strokes follow it.
        const auto l = Of(fixed, DxfKind::Line);
        ASSERT_FALSE(l.empty());
        EXPECT_NEAR(l[0].x1, 500 - 6 * u, 1e-3);
        EXPECT_NEAR(l[0].x2, 500 + 6 * u, 1e-3);
        EXPECT_NEAR(l[0].y1, 300, 1e-3);
        EXPECT_TRUE(Of(fixed, DxfKind::Circle).empty());
        for (const DxfEntity &e : l) // hatch strokes hang below it
            EXPECT_LE(std::max(e.y1, e.y2), 300 + 1e-3);
    }
    {
        Pen hinge; // the pin one pen length under the point, the ground 6 u under it
        hinge.Draw_Support(0, 0, 0, "S", "2");
        const auto c = Of(hinge, DxfKind::Circle);
        ASSERT_EQ(c.size(), 1u);
        // With its centre one u below the point and a radius of u, the pin just touches the
        // support point.
        EXPECT_NEAR(c[0].y1, -u, 1e-3);
        EXPECT_NEAR(c[0].r, u, 1e-3);
        EXPECT_NEAR(Of(hinge, DxfKind::Line)[0].y1, -6 * u, 1e-3);
        EXPECT_EQ(LayerOf(hinge, c[0]), "S");
        EXPECT_EQ(c[0].color, 2);
    }
    {
        Pen spring; // seven strokes from the point down to the ground line
        spring.Draw_Support(0, 0, 2, nullptr, nullptr);
        const auto l = Of(spring, DxfKind::Line);
        ASSERT_GE(l.size(), 7u);
        // The spring strokes are the last seven lines, so they are indexed from the end, whatever
        // number of ground and hatch lines comes before. The first must start at the support point
        // and the last end on the ground line at -600.
        const DxfEntity &last = l[l.size() - 1];
        EXPECT_NEAR(last.x2, 0, 1e-2);
        EXPECT_NEAR(last.y2, -6 * u, 1e-2);
        EXPECT_NEAR(l[l.size() - 7].x1, 0, 1e-3);
        EXPECT_NEAR(l[l.size() - 7].y1, 0, 1e-3);
    }
    KvMessageRecorder rec;
    Pen bad;
    // Types 0, 1 and 2 exist, so 3 is the first invalid one. It must draw nothing and send exactly
    // one message.
    EXPECT_EQ(bad.Draw_Support(0, 0, 3, nullptr, nullptr), 0);
    EXPECT_EQ(bad.EntityCount(), 0);
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0], std::make_pair(301, std::string("支座类型错误！")));
}

TEST(PenEx, WaterLinesShortenDownwards) {
    Pen pen;
    EXPECT_EQ(pen.Draw_WaterLine(0, 1000, 1, nullptr, "4"), 1);
    const auto l = Of(pen, DxfKind::Line);
    ASSERT_EQ(l.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The lengths are 600, 400 and 200, at y = 1000, 900 and 800.
        EXPECT_NEAR(l[i].x2 - l[i].x1, 2 * (3 - i) * u, 1e-3);
        EXPECT_NEAR(l[i].y1, 1000 - i * u, 1e-3);
        EXPECT_EQ(l[i].color, 4);
    }
}

} // namespace
