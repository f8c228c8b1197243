// The drawing pen puts its entities where the drawing code asks, in its current settings, and
// restores them.
#include "corekit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const DxfEntity &Last(const DXF &d) {
    return d.Entities().back();
}
} // namespace

TEST(Pen, PushPopRestoresEverySettingNested) {
    CBase_SGT pen;
    pen.SetCurColor("3");
    pen.Push_ENV();
    pen.SetCurColor("7");
    pen.SetCurStyle("HZ");
    pen.m_fDimDist *= 0.5f;
    pen.SetOrigin(100, 200);
    pen.Push_ENV();
    pen.SetBiLiChi(10);
    pen.Pop_ENV();
    EXPECT_EQ(pen.m_CurColor, "7");
    EXPECT_FLOAT_EQ(pen.m_fBiLiChi, 100);
    pen.Pop_ENV();
    EXPECT_EQ(pen.m_CurColor, "3");
    EXPECT_EQ(pen.m_CurStyle, "");
    EXPECT_FLOAT_EQ(pen.m_fOrgX, 0);
    EXPECT_FLOAT_EQ(pen.m_fDimDist, SGT_ENV{}.m_fDimDist);
    pen.Pop_ENV(); // unmatched: no change, no crash
    EXPECT_EQ(pen.m_CurColor, "3");
}

TEST(Pen, ScaleRescalesSizes) {
    CBase_SGT pen;
    const float h = pen.m_fTextHeight, d = pen.m_fDimDist;
    pen.SetBiLiChi(10); // 1:100 -> 1:10
    EXPECT_FLOAT_EQ(pen.m_fTextHeight, h / 10);
    EXPECT_FLOAT_EQ(pen.m_fDimDist, d / 10);
    pen.SetBiLiChi(0); // ignored
    EXPECT_FLOAT_EQ(pen.m_fBiLiChi, 10);
}

TEST(Pen, DrawsInItsColourLayerAndOrigin) {
    CBase_SGT pen;
    pen.SetCurLayer("WALL");
    pen.SetCurColor(51);
    pen.SetOrigin(1000, -500);
    pen.MoveTo(0, 0);
    pen.LineTo(10, 0);
    const DxfEntity &l = Last(pen);
    EXPECT_EQ(l.kind, DxfKind::Line);
    EXPECT_EQ(l.color, 51);
    EXPECT_EQ(pen.Layers()[l.layer].name, "WALL");
    EXPECT_FLOAT_EQ(l.x1, 1000);
    EXPECT_FLOAT_EQ(l.y2, -500);
    pen.Draw_Pline(0, 0, 100, 0, 80, 80, 0);
    EXPECT_EQ(Last(pen).kind, DxfKind::Polyline);
    EXPECT_FLOAT_EQ(Last(pen).verts[0].w0, 80);
    // an arc polyline keeps its end points on the circle and its widths taper
    pen.SetOrigin(0, 0);
    pen.Draw_PArc(0, 0, 100, 0, 90, 10, 30);
    const DxfEntity &pa = Last(pen);
    EXPECT_NEAR(pa.verts.front().x, 100, 1e-3);
    EXPECT_NEAR(pa.verts.back().y, 100, 1e-3);
    EXPECT_FLOAT_EQ(pa.verts.front().w0, 10);
    EXPECT_FLOAT_EQ(pa.verts[pa.verts.size() - 2].w1, 30);
}

// Place codes: start, middle and end of the line, and outside it.
TEST(Pen, TextAlongLinePlacesByCode) {
    struct Case {
        int place;
        float expectX; // left end of the text's base line
    };
    // line (0,0)->(1000,0), text "ab" height 100 wide 2 x 0.6 x 100 x 0.75 = 90
    const Case cases[] = {{0, 0},   {1, 0},   {3, 455},  {4, 455},
                          {6, 910}, {8, 910}, {-3, -90}, {10, 1000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        CBase_SGT pen;
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        pen.Draw_Text_Along_Line(0, 0, 1000, 0, 10, c.place, "ab", 100, 20);
        const DxfEntity &t = Last(pen);
        EXPECT_NEAR(t.x1, c.expectX, 1e-3);
        EXPECT_NEAR(t.y1, 20, 1e-3); // base line 20 above
        EXPECT_NEAR(t.angle, 0, 1e-4);
    }
}

TEST(Pen, TextAlongLineReadsUprightAndMode7KeepsTheGap) {
    CBase_SGT pen;
    // the top edge of a slab drawn right to left: text reads left to right,
    // mode 7 puts it on the left of the direction (inside, below the edge),
    // its top 60 below the edge
    pen.Draw_Text_Along_Line(500, 1000, -500, 1000, 7, 3, "12.5", 300, 60);
    const DxfEntity &t = Last(pen);
    EXPECT_NEAR(t.angle, 0, 1e-4);
    EXPECT_NEAR(t.y1 + t.height, 1000 - 60, 1e-3);
    // the bottom edge left to right: inside is above, base line 60 above
    pen.Draw_Text_Along_Line(-500, 0, 500, 0, 7, 3, "12.5", 300, 60);
    EXPECT_NEAR(Last(pen).y1, 60, 1e-3);
    // a left edge drawn downward: text turned to read upward, inside is +x
    pen.Draw_Text_Along_Line(-500, 1000, -500, 0, 7, 3, "12.5", 300, 60);
    const DxfEntity &v = Last(pen);
    EXPECT_NEAR(v.angle, 90, 1e-4);
    EXPECT_NEAR(v.x1, -500 + 60 + 300, 1e-3);
}

TEST(Pen, DimensionCarriesItsLabelAndTicks) {
    CBase_SGT pen;
    pen.Draw_Dim_Points(0, -400, 6000, -400, "6000", 1, 1);
    int lines = 0, texts = 0;
    for (const DxfEntity &e : pen.Entities()) {
        lines += e.kind == DxfKind::Line;
        if (e.kind == DxfKind::Text) {
            ++texts;
            EXPECT_EQ(e.text, "6000");
            EXPECT_GT(e.y1, -400); // above the dimension line
            EXPECT_NEAR(e.height, pen.m_fDimTextHeight, 1e-4);
        }
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(lines, 5); // the line, two ticks, two extension strokes

    CBase_SGT chain;
    const float xs[4] = {0, 6000, 11000, 14000};
    chain.Draw_Dim_Points(4, xs, -3000, 0, 1, 1);
    std::vector<std::string> labels;
    for (const DxfEntity &e : chain.Entities())
        if (e.kind == DxfKind::Text)
            labels.push_back(e.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"6000", "5000", "3000"}));
}

TEST(Pen, BreakSymbolFromThePenPositionLeavesItThere) {
    CBase_SGT pen;
    pen.MoveTo(-100, 50);
    pen.Draw_Cut_Sym(100);
    const DxfEntity &b = Last(pen);
    ASSERT_EQ(b.kind, DxfKind::Polyline);
    EXPECT_FLOAT_EQ(b.verts.front().x, -100);
    EXPECT_FLOAT_EQ(b.verts.back().x, 0);
    EXPECT_FLOAT_EQ(b.verts.back().y, 50);
    pen.LineTo(-100, -200); // the wall's back face starts where the pen was
    EXPECT_FLOAT_EQ(Last(pen).x1, -100);
    EXPECT_FLOAT_EQ(Last(pen).y1, 50);
}
