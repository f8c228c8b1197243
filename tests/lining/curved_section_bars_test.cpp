// Reinforcement drawing of the curved-wall arch section: the bars lie at the
// cover inside the faces at the crown, the springing and the wall foot (hand
// geometry of the three circles written out below), and the drawing passes an
// independent DXF audit.
#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include "penkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct P {
    float x, y;
};
// Wide polylines are the bars (main bars, ties and dots).
bool IsBar(const DxfEntity &e) {
    return e.kind == DxfKind::Polyline && e.verts.size() >= 2 && e.verts.front().w0 > 0;
}
bool On(P p, P c, float r, float tol = 1.0f) {
    return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) < tol;
}

// A bar end on both circles.
bool BarEndOn(const DXF &d, P c1, float r1, P c2, float r2) {
    for (const DxfEntity &e : d.Entities())
        if (IsBar(e))
            for (const DxfVertex *v : {&e.verts.front(), &e.verts.back()})
                if (On({v->x, v->y}, c1, r1) && On({v->x, v->y}, c2, r2))
                    return true;
    return false;
}
// An arched bar (a wide polyline of bulged segments, counter-clockwise) on the
// circle of radius r about c whose middle is at `mid` (any middle when null).
bool BarArc(const DXF &d, P c, float r, const P *mid = nullptr) {
    for (const DxfEntity &e : d.Entities()) {
        if (!IsBar(e) || e.verts.front().bulge <= 0)
            continue;
        bool on = true;
        for (const DxfVertex &v : e.verts)
            on = on && On({v.x, v.y}, c, r);
        if (!on)
            continue;
        const DxfVertex &p = e.verts.front(), &q = e.verts.back();
        const double a0 = std::atan2(p.y - c.y, p.x - c.x), a1 = std::atan2(q.y - c.y, q.x - c.x);
        double sweep = a1 - a0;
        while (sweep <= 0)
            sweep += 2 * 3.14159265358979;
        const P m = {static_cast<float>(c.x + r * std::cos(a0 + sweep / 2)),
                     static_cast<float>(c.y + r * std::sin(a0 + sweep / 2))};
        if (!mid || std::hypot(m.x - mid->x, m.y - mid->y) < 1.0f)
            return true;
    }
    return false;
}
// A straight bar between the two points, either way round.
bool BarLine(const DXF &d, P a, P b) {
    auto near = [](const DxfVertex &v, P p) { return std::hypot(v.x - p.x, v.y - p.y) < 1.0f; };
    for (const DxfEntity &e : d.Entities())
        if (IsBar(e) && e.verts.size() == 2 && e.verts[0].bulge == 0 &&
            ((near(e.verts[0], a) && near(e.verts[1], b)) ||
             (near(e.verts[0], b) && near(e.verts[1], a))))
            return true;
    return false;
}
bool HasText(const DXF &d, const std::string &text) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == text)
            return true;
    return false;
}
constexpr auto kRebar = CPenSGT_Ex::SectionDrawing::Reinforcement;
const std::vector<std::string> kBars = {"D16@150", "D18@150", "d8@300", "D12@200",
                                        "D14@150", "D22@150", "d8@300", "D12@200",
                                        "D20@150", "D25@150", "d8@300", "D12@200"};
} // namespace

// L 6000, H 4000, crown rise 1500, side rise 500, invert rise 600, tc 300, tb 250.
// Crown: r0 = (3000² + 1500²)/3000 = 3750 about (0, 5500 − 3750) = (0, 1750).
// Left side arch: r2 = (2000² + 500²)/1000 = 4250 about (−3500 + 4250, 2000) =
// (750, 2000), the right one about (−750, 2000). Invert: ri = (3000² + 600²)/1200
// = 7800 about (0, 7200). Cover c = min(300, 250)/5 = 50, at most 40 → 40;
// anchorage depths min(200, 220) = 200 in crown and side, min(166.7, 170) in the
// invert.
TEST(CurvedWallBars, BarsAtTheCoverAtCrownSpringingAndFoot) {
    const P crown = {0, 1750}, side = {750, 2000}, sideR = {-750, 2000}, inv = {0, 7200};
    CPenSGT_Ex pen;
    pen.SetCurBiLi(50);
    ASSERT_EQ(1, pen.Draw_QvQiangGong(
                     {6000, 4000, 1500, 500, 600, 300, 250, kRebar, true, "衬砌", &kBars}));

    // crown and invert: arcs through their apex resp. lowest point at c and t − c
    const P apexIn = {0, 5540}, apexOut = {0, 5760}, lowIn = {0, -640}, lowOut = {0, -810};
    EXPECT_TRUE(BarArc(pen, crown, 3790, &apexIn));
    EXPECT_TRUE(BarArc(pen, crown, 4010, &apexOut));
    EXPECT_TRUE(BarArc(pen, inv, 7840, &lowIn));
    EXPECT_TRUE(BarArc(pen, inv, 8010, &lowOut));
    // side arches concentric with their faces, both sides
    for (P c : {side, sideR}) {
        EXPECT_TRUE(BarArc(pen, c, 4290));
        EXPECT_TRUE(BarArc(pen, c, 4510));
    }
    // springing: the outer bars meet; the inner crown bar runs 200 into the
    // side arch, the inner side bar 200 into the crown
    EXPECT_TRUE(BarEndOn(pen, crown, 4010, side, 4510));
    EXPECT_TRUE(BarEndOn(pen, crown, 3790, side, 4450));
    EXPECT_TRUE(BarEndOn(pen, side, 4290, crown, 3950));
    // wall foot: the outer bars meet; the anchorages into the invert and into
    // the side arch span under 3° at the invert's centre (the two circles run
    // almost together there), so both inner bars end at their corner
    EXPECT_TRUE(BarEndOn(pen, inv, 8010, side, 4510));
    EXPECT_TRUE(BarEndOn(pen, inv, 7840, side, 4290));
    EXPECT_FALSE(BarEndOn(pen, side, 4290, inv, 7800 + 250.0f * 2 / 3));
    EXPECT_FALSE(BarEndOn(pen, inv, 7840, side, 4450));
    // labels of the three members, the side arches from row 1
    for (const char *t : {"D18@150", "D22@150", "D25@150", "D14@150"})
        EXPECT_TRUE(HasText(pen, t)) << t;

    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3-ezdxf not installed";
    const std::string path = KvTestTempDir("cwbars") + "curved_bars.dxf";
    ASSERT_EQ(1, pen.Write_MemDxf_To_File(path.c_str(), 1));
    EXPECT_TRUE(EzdxfAuditClean(python, path, "len(msp) > 20"));
    std::filesystem::remove(path);
}

// Straight sides (fs 0) and a flat bottom (fi 0), tc 150, tb 400: cover
// min(150, 400)/5 = 30. Side bars on x = −3030 and −3120, bottom bars on
// y = −30 and −370; crown r0 3750 about (0, 1750), inner bar 3780, outer 3870.
TEST(CurvedWallBars, StraightSidesAndFlatBottom) {
    CPenSGT_Ex pen;
    pen.SetCurBiLi(50);
    ASSERT_EQ(
        1, pen.Draw_QvQiangGong({6000, 4000, 1500, 0, 0, 150, 400, kRebar, true, nullptr, &kBars}));
    auto onCrown = [](float x, float r) { return 1750 + std::sqrt(r * r - x * x); };
    // outer bars meet the outer crown bar and the outer bottom bar
    EXPECT_TRUE(BarLine(pen, {-3120, onCrown(3120, 3870)}, {-3120, -370}));
    EXPECT_TRUE(BarLine(pen, {3120, onCrown(3120, 3870)}, {3120, -370}));
    EXPECT_TRUE(BarLine(pen, {-3120, -370}, {3120, -370}));
    // inner bottom bar anchored min(100, 90) = 90 into the sides
    EXPECT_TRUE(BarLine(pen, {-3090, -30}, {3090, -30}));
    // inner side bar: into the flat bottom min(266.7, 340) = 266.7; at the
    // top the anchorage to the crown circle 3840 spans
    // atan2(y(3780), −3030) − atan2(y(3840), −3030) ≈ 1.2° < 3°: it ends at the
    // inner bars' corner on the circle 3780
    EXPECT_TRUE(BarLine(pen, {-3030, onCrown(3030, 3780)}, {-3030, -400.0f * 2 / 3}));
    // the inner crown bar's run into the side (x = −3090) spans ≈ 1.5°: dropped too
    EXPECT_TRUE(BarArc(pen, {0, 1750}, 3780));
    EXPECT_TRUE(BarEndOn(pen, {0, 1750}, 3780, {-3030, onCrown(3030, 3780)}, 0));
}
