// The construction-drawing pens: scale and pen lengths, line types and
// layers, drawing names, chain dimensions, bar ends and insertion.
#include "penkit.h"

#include "entities.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(PenSGT, ScaleGivesPenLengthsAndRescalesSizes) {
    CPenSGT pen;
    const float text100 = pen.m_fTextHeight; // a new pen draws at 1:100
    pen.SetCurBiLi(150, false);
    EXPECT_FLOAT_EQ(pen.GetAbsLength(1), 150);
    EXPECT_FLOAT_EQ(pen.GetAbsLength(3), 3 * pen.GetAbsLength(1));
    EXPECT_FLOAT_EQ(pen.m_fTextHeight, text100 * 1.5f);
    pen.SetCurBiLi(50, true); // sizes kept in drawing units
    EXPECT_FLOAT_EQ(pen.GetAbsLength(1), 50);
    EXPECT_FLOAT_EQ(pen.m_fTextHeight, text100 * 1.5f);
    pen.SetCurBiLi(-1, false); // refused
    EXPECT_FLOAT_EQ(pen.GetAbsLength(1), 50);
}

TEST(PenSGT, LineTypesSetWidthLineTypeLayerAndColour) {
    CPenSGT pen;
    pen.SetCurBiLi(200, false);
    EXPECT_EQ(pen.SetCurDrawLineEnv(CPenSGT::LT_THICK, "WALL", "7"), 2);
    EXPECT_FLOAT_EQ(pen.m_fLineWidth, 0.5f * 200); // 0.5 mm of paper
    EXPECT_EQ(pen.m_CurLayer, "WALL");
    EXPECT_EQ(pen.m_CurColor, "7");
    EXPECT_EQ(pen.SetCurDrawLineEnv(CPenSGT::LT_DASHED, nullptr, nullptr), 7);
    EXPECT_EQ(pen.m_CurLayer, "WALL"); // no layer: kept
    EXPECT_EQ(pen.m_CurColor, "BYLAYER");
    EXPECT_EQ(pen.m_CurLType, "DASHED");
    EXPECT_EQ(pen.SetCurDrawLineEnv(20, "X", "1"), -1);
    EXPECT_EQ(pen.SetCurDrawLineEnv(-1, "X", "1"), -1);
    EXPECT_EQ(pen.m_CurLayer, "WALL");

    // typed drawing leaves the environment as it was
    pen.Draw_Line(CPenSGT::LT_THICK, 0, 0, 1000, 0, false, "1", "3");
    pen.Draw_Line(CPenSGT::LT_THIN, 0, 0, 1000, 0, false, "1", "3");
    EXPECT_EQ(pen.m_CurLayer, "WALL");
    ASSERT_EQ(pen.EntityCount(), 2);
    EXPECT_EQ(pen.Entities()[0].kind, DxfKind::Polyline); // a thick line has its width
    EXPECT_FLOAT_EQ(pen.Entities()[0].verts[0].w0, 100);
    EXPECT_EQ(pen.Entities()[1].kind, DxfKind::Line);
    EXPECT_EQ(pen.Layers()[pen.Entities()[1].layer].color, 1); // a layer named by a colour
}

TEST(PenSGT, LayerManagerAndCheckedLayerNames) {
    CPenSGT pen;
    std::string name;
    ASSERT_EQ(pen.m_LayerMgr.GetSteelLyr(2, &name, nullptr, nullptr), 1);
    EXPECT_EQ(name, "STEEL");
    ASSERT_EQ(pen.m_LayerMgr.GetSteelLyr(1, &name, nullptr, nullptr), 1);
    EXPECT_EQ(name, "STIRRUP");
    ASSERT_EQ(pen.m_LayerMgr.GetDimLyr(&name, nullptr, nullptr), 1);
    EXPECT_EQ(name, "DIM");
    EXPECT_EQ(pen.m_LayerMgr.GetLayer(12, &name, nullptr, nullptr), 0);
    EXPECT_EQ(pen.m_LayerMgr.GetLayer(-3, &name, nullptr, nullptr), 0);

    pen.SetCurLayer_Check("a/b:c");
    EXPECT_EQ(pen.m_CurLayer, "a_b_c");
    pen.SetCurLayer_Check(nullptr);
    EXPECT_EQ(pen.m_CurLayer, "0");
    ASSERT_EQ(pen.SetLayerEnv(CLayerManager::LYR_CONCRETE, 999, 999), 1);
    EXPECT_EQ(pen.m_CurLayer, "CONCRETE");
    EXPECT_EQ(pen.SetLayerEnv(12), 0);
}

TEST(PenSGT, DrawingNameIsUnderlinedOnlyInTheConstructionState) {
    for (int state : {0, 1}) {
        CPenSGT pen;
        pen.SetJTState(state);
        ASSERT_EQ(pen.Draw_DrawingName(0, 0, "1-1", true, 'R'), 1);
        EXPECT_EQ(Of(pen, DxfKind::Text).size(), 2u); // the name and "1:100"
        EXPECT_EQ(Of(pen, DxfKind::Text)[1].text, "1:100");
        EXPECT_EQ(Of(pen, DxfKind::Polyline).size(), state ? 1u : 0u) << state;
    }
    CPenSGT pen;
    EXPECT_EQ(pen.Draw_DrawingName(0, 0, "", false, 'R'), 0);
}

TEST(PenSGT, ChainDimensionLabelsTheProjectedSpans) {
    // a section's vertical chain: -fi - tb, -fi, 0, H, H + f, H + f + tc
    const float ys[6] = {-1300, -1000, 0, 4000, 4500, 4800};
    const float xs[6] = {3400, 3400, 3400, 3400, 3400, 3400};
    CPenSGT pen;
    ASSERT_EQ(pen.Draw_ContinueDim(0, 6, xs, ys, nullptr, 3900, 0, 90, "TC", nullptr, nullptr), 1);
    std::vector<std::string> labels;
    for (const DxfEntity &t : Of(pen, DxfKind::Text))
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"300", "1000", "4000", "500", "300"}));
    // the dimension line stands at x = 3900, labels read upwards
    for (const DxfEntity &t : Of(pen, DxfKind::Text))
        EXPECT_NEAR(t.angle, 90, 1e-4);
    const char *given[2] = {"a", "b"};
    CPenSGT named;
    named.Draw_ContinueDim(1, 3, xs, ys, given, 3900, 0, 90, "TC", nullptr, nullptr);
    EXPECT_EQ(Of(named, DxfKind::Text)[0].text, "a");
    EXPECT_EQ(Of(named, DxfKind::Text)[1].text, "b");
}

TEST(PenSGT, BarEndStrokesAndWidths) {
    CPenSGT pen; // 1:100: the thick bar is 70 wide, end strokes 1.5 mm at 45 degrees
    const float xs[2] = {0, 1000}, ys[2] = {0, 0};
    ASSERT_EQ(pen.Draw_PLineSteel(2, 2, xs, ys, nullptr, 1, -1, 0, 0), 1);
    const auto pl = Of(pen, DxfKind::Polyline);
    ASSERT_EQ(pl.size(), 1u);
    EXPECT_FLOAT_EQ(pl[0].verts[0].w0, 70);
    const auto l = Of(pen, DxfKind::Line);
    ASSERT_EQ(l.size(), 2u);
    const float k = 150 / std::sqrt(2.0f);
    EXPECT_NEAR(l[0].x2, k, 1e-3); // start: back along the bar, to its left (up)
    EXPECT_NEAR(l[0].y2, k, 1e-3);
    EXPECT_NEAR(l[1].x2, 1000 - k, 1e-3); // end: back along the bar, to its right (down)
    EXPECT_NEAR(l[1].y2, -k, 1e-3);
    EXPECT_EQ(pen.Layers()[pl[0].layer].name, "STEEL");
}

TEST(PenSGT, InsertionWithOffsetOrRotationMatrix) {
    CPenSGT part;
    part.Draw_Line(CPenSGT::LT_THIN, 0, 100, 100, 100, false, nullptr, nullptr);
    float lamda[9];
    form_euler_lamda(0, static_cast<float>(M_PI), 0, lamda); // mirror y -> -y
    CPenSGT sheet;
    ASSERT_EQ(sheet.InsertDxf(&part, 10, 0, lamda), 1);
    ASSERT_EQ(sheet.InsertDxf(&part, 0, 50, nullptr), 1);
    const auto l = Of(sheet, DxfKind::Line);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NEAR(l[0].x1, 10, 1e-3);
    EXPECT_NEAR(l[0].y1, -100, 1e-3);
    EXPECT_NEAR(l[0].x2, 110, 1e-3);
    EXPECT_NEAR(l[1].y1, 150, 1e-3);
}

TEST(PenSGT, BreakLineZigzagIsLimited) {
    CPenSGT pen;
    pen.SetCutSymSize(20);
    pen.Draw_BreakLine(0, 0, 0, 2000);
    const auto pl = Of(pen, DxfKind::Polyline);
    ASSERT_EQ(pl.size(), 1u);
    float off = 0;
    for (const DxfVertex &v : pl[0].verts)
        off = std::max(off, std::fabs(v.x));
    EXPECT_NEAR(off, 20, 1e-3);
}

} // namespace
