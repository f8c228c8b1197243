// The lining's simplified sections: which faces, bars and dimensions each
// drawing kind puts down, checked at hand-placed points of a box-like section
// (flat crown and bottom, straight walls) where every face is a straight line.
#include "penkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Drawing = CPenSGT_Ex::SectionDrawing;

// A line or a polyline from (x1, y1) to (x2, y2), either way round.
bool HasLine(const DXF &d, float x1, float y1, float x2, float y2) {
    auto same = [&](float a, float b, float c, float e) {
        return std::fabs(a - x1) < 0.5f && std::fabs(b - y1) < 0.5f && std::fabs(c - x2) < 0.5f &&
               std::fabs(e - y2) < 0.5f;
    };
    for (const DxfEntity &e : d.Entities()) {
        float a = e.x1, b = e.y1, c = e.x2, f = e.y2;
        if (e.kind == DxfKind::Polyline && e.verts.size() >= 2)
            a = e.verts.front().x, b = e.verts.front().y, c = e.verts.back().x,
            f = e.verts.back().y;
        else if (e.kind != DxfKind::Line)
            continue;
        if (same(a, b, c, f) || same(c, f, a, b))
            return true;
    }
    return false;
}

bool HasText(const DXF &d, const std::string &text) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == text)
            return true;
    return false;
}

// L 6000, H 4000, no rises, all thicknesses 300: the crown of face m (0 inner,
// 1 centre line, 2 outer) runs at y = 4000 + 150m from x = -(3000 + 150m) to
// 3000 + 150m. The inner crown bar lies at the cover c above the inner face
// and runs into the walls to x = ±(3000 + anchorage depth):
// straight walls c = max(300/5, 40) = 60, depth min(200, 300 - 120) = 180;
// curved walls c = min(300/5, 40) = 40, depth min(200, 300 - 80) = 200.
TEST(SimplifiedSections, DrawingKindsChooseFacesBarsAndDimensions) {
    struct Case {
        Drawing drawing;
        bool centreLine;
        bool faces, centre, bars, dims;
    } cases[] = {
        {Drawing::Sketch, true, true, true, false, true},
        {Drawing::Sketch, false, true, false, false, true},
        {Drawing::Reinforcement, true, true, true, true, true},
        {Drawing::UnderDiagram, true, false, true, false, false},
    };
    for (const Case &c : cases) {
        for (int curved = 0; curved < 2; ++curved) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.drawing)) +
                         (c.centreLine ? "" : " no centre") + (curved ? " curved" : " straight"));
            CPenSGT_Ex pen;
            pen.SetCurBiLi(100, false);
            int rc = 0;
            if (curved)
                rc = pen.Draw_QvQiangGong({.L = 6000,
                                           .H = 4000,
                                           .tc = 300,
                                           .tb = 300,
                                           .drawing = c.drawing,
                                           .centreLine = c.centreLine});
            else
                rc = pen.Draw_ZhiQiangGong({.L = 6000,
                                            .H = 4000,
                                            .bottom = CPenSGT_Ex::SectionBottom::Slab,
                                            .tc = 300,
                                            .tw = 300,
                                            .tb = 300,
                                            .drawing = c.drawing,
                                            .centreLine = c.centreLine});
            ASSERT_EQ(1, rc);
            EXPECT_EQ(c.faces, HasLine(pen, -3000, 4000, 3000, 4000));
            EXPECT_EQ(c.faces, HasLine(pen, -3300, 4300, 3300, 4300));
            EXPECT_EQ(c.faces, HasLine(pen, -3300, -300, 3300, -300));
            EXPECT_EQ(c.centre, HasLine(pen, -3150, 4150, 3150, 4150));
            EXPECT_EQ(c.centre, HasLine(pen, -3150, 4150, -3150, -150));
            const float bar = curved ? 3200 : 3180, cover = curved ? 40 : 60;
            EXPECT_EQ(c.bars, HasLine(pen, -bar, 4000 + cover, bar, 4000 + cover));
            EXPECT_EQ(c.dims, HasText(pen, "4000")); // the wall height in the vertical chain
        }
    }
}

} // namespace
