// Every pen operation writes a drawing that an independent DXF reader
// (ezdxf) reads and audits without error.
#include "penkit.h"

#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Draws named groups of pen operations, writes each group to its own DXF file in the fixture's
// work directory and has ezdxf, run through Python, audit them all in one batch. Ops() supplies
// the groups as callbacks that take a pen. The test hands each callback a new pen whose text style
// and scale are already set, so no drawing state passes from one group to the next. The checks are
// that a drawing is not empty, that its file is written and that the audit passes; coordinates are
// not compared.
struct Op {
    const char *name;
    std::function<void(CPenSGT_Ex &)> draw;
};

// The line rises, falls and rises again, so it turns one way at the second point and the other way
// at the third.
const float kXs[4] = {0, 2000, 4000, 6000}, kYs[4] = {0, 500, 0, 800};
// Both signs occur and the extremes, -7 and 9, sit at inner stations, not at the ends.
const float kVals[5] = {3, -7, 2, 9, 1}, kSecond[5] = {1, -2, 0, 2, 1};
// These points lie on a circle of radius (3000² + 500²) / (2·500) = 9250 about (0, 4500 - 9250) =
// (0, -4750), the numbers that the arc calls below use.
const float kArcX[3] = {3000, 0, -3000}, kArcY[3] = {4000, 4500, 4000};

// The list is built on the first call and then kept, so the returned reference stays valid. Each
// name also becomes a file name and must be unique, or two groups would write to the same path.
const std::vector<Op> &Ops() {
    static const std::vector<Op> ops = {
        {"line_types",
         [](CPenSGT_Ex &p) {
             for (int t = 0; t < CPenSGT::LT_COUNT; ++t)
                 p.Draw_Line(t, 0, t * 100.0f, 3000, t * 100.0f, t % 2 == 0, nullptr, "1");
         }},
        {"arc_circle_pline",
         [](CPenSGT_Ex &p) {
             p.Draw_Arc(2, 0, 0, 1000, 30, 200, true, "1", nullptr);
             // This arc passes through zero degrees: its start angle, 350, is larger than its end
             // angle, 10.
             p.Draw_Arc(6, 0, 0, 1200, 350, 10, false, "1", nullptr);
             p.Draw_Circle(2, 0, 0, 500, true, "2", nullptr);
             p.Draw_Circle(6, 0, 0, 400, false, "2", nullptr);
             p.Draw_PLine(7, 4, kXs, kYs, true, "3", "8");
             const float w0[4] = {0, 50, 0, 0}, w1[4] = {100, 50, 0, 0}, b[4] = {0.3f, 0, -0.5f, 0};
             // The qualified name picks the CPenJT member that takes per-vertex arrays. Here the
             // first width pair tapers from 0 to 100 and the second stays at 50.
             p.CPenJT::Draw_PLine(4, kXs, kYs, b, w0, w1, 0);
         }},
        {"texts",
         [](CPenSGT_Ex &p) {
             p.Draw_Text(5, 0, 0, 0, "As: 1005mm2/m", "BL");
             // Chinese text and the %%c diameter code share one string, so the reader has to cope
             // with both in the written file.
             p.Draw_Text(6, 0, 0, 90, "配筋 %%c12@200", "TC", "TEXT", "3");
             p.CPenJT::Draw_Text(100, 100, 45, "R=9250", 250, "BL");
         }},
        {"horizon_axis_name",
         [](CPenSGT_Ex &p) {
             p.Draw_HorizonLine(-600, 0, 600, 0, 120, nullptr, nullptr);
             p.Draw_HorizonLine(0, 300, 0, -300, 100, "HATCH", "8");
             p.Draw_AxisLine(0, -200, 0, 5000, "1", true, true, nullptr, nullptr);
             p.Draw_AxisLine(0, -200, 0, 5000, "", false, false, nullptr, nullptr);
             p.SetJTState(1);
             p.Draw_DrawingName(0, -2200, "配筋施工图", true, 'R', nullptr, nullptr);
             p.SetJTState(0);
             // 82 is the character code of 'R', so this argument has the same value as in the call
             // above.
             p.Draw_DrawingName(0, -3200, "尺寸荷载简图", false, 82);
         }},
        {"section_break",
         [](CPenSGT_Ex &p) {
             p.SetJTState(1);
             p.Draw_SectionLine(2300, -1700, 2300, 1700, "1", 0, 1, nullptr, nullptr);
             p.SetJTState(0);
             p.Draw_SectionLine(6600, 0, -1000, 0, "2", 1, 0, "SYMBOL", "4");
             p.SetCutSymSize(60);
             p.Draw_BreakLine(-300, 1000, 300, 1000);
             p.Draw_Cut_Sym(0, 0, 1000, 0);
         }},
        {"dimensions_levels",
         [](CPenSGT_Ex &p) {
             const float ys[6] = {-1300, -1000, 0, 4000, 4500, 4800},
                         xs[6] = {3400, 3400, 3400, 3400, 3400, 3400};
             p.Draw_ContinueDim(0, 6, xs, ys, nullptr, 3900, 0, 90, "TC", nullptr, nullptr);
             const float hx[4] = {-3300, -3000, 3000, 3300}, hy[4] = {0, 0, 0, 0};
             p.Draw_ContinueDim(0, 4, hx, hy, nullptr, 0, -500, 0, "TC", "DIM", nullptr);
             p.Draw_LevelMark(0, 0, 0, 0, false, true, "TC");
             p.Draw_LevelMark(-4000, 2000, 2.5f, 1500, true, false, "TL", nullptr, "4");
         }},
        {"steel",
         [](CPenSGT_Ex &p) {
             p.Draw_PLineSteel(2, 4, kXs, kYs, nullptr, 1, -1, 0, 0);
             p.Draw_PLineSteel(0, 4, kXs, kYs, nullptr, 0, 0, 1, 1);
             p.Draw_PLineBinder(1, 4, kXs, kYs, nullptr, -1, 1, 0);
             p.Draw_DotSteels(4, kXs, kYs);
             p.Draw_DotSteel(100, 100);
             p.Draw_LeaderSteelDim(0, 0, -300, 300, 1000, 180, "%%c12@200", "TC", -1, false, "");
             p.Draw_LeaderSteelDim(4, kXs, kYs, 300, 900, 1000, 0, "4%%c16", "TL", 3, true, "通长");
         }},
        {"symbols",
         [](CPenSGT_Ex &p) {
             p.CPenJT::Draw_ForceSymbol(-800, 0, 200, 0, "迎波面", 300, 300, 3.5f);
             p.CPenJT::Draw_ForceSymbol(0, 1000, 0, 0, "50kN/m", 200, 70, 2);
             p.CPenJT::Draw_MomentSymbol(3000, 0, 500, -60, 60, 0);
             p.CPenJT::Draw_MomentSymbol(3000, 0, 500, -60, 60, 1);
             p.Draw_WaterLine(0, 2000, 1, nullptr, "4");
         }},
        {"rebar",
         [](CPenSGT_Ex &p) {
             // The radii 9290 and 9210 lie 40 outside and 40 inside the 9250 arc.
             p.Draw_RebarArc(0, -4750, 9290, 70, 110, 0);
             p.Draw_RebarArc(0, -4750, 9210, 70, 110, 1);
             p.Draw_RebarArc3P(kArcX, kArcY, 2);
             p.Draw_RebarPLine(1, 4, kXs, kYs, nullptr, 2, -2);
             p.Draw_RebarPLine(1, 2, kXs, kYs, nullptr, 1, 1);
         }},
        {"leader_arc3p",
         [](CPenSGT_Ex &p) {
             // At scale 100 a radius of 9250 is 92.5 pen lengths, long enough for the jogged
             // leader; the next call asks for the straight one.
             p.Draw_RadiusLeader(1, 0, -4750, 9250, 60, "R=9250", 2.5f);
             p.Draw_RadiusLeader(0, 0, 0, 500, 200, "R=500", 2.5f);
             p.Draw_Arc3P(2, kArcX, kArcY, false, nullptr, nullptr);
         }},
        {"load",
         [](CPenSGT_Ex &p) {
             const float q[4] = {10, 12.5f, -5, 8};
             p.Draw_PLineLoad(4, kXs, kYs, q, 1, 0, nullptr, "3", 2.5f);
             p.Draw_PLineLoad(4, kXs, kYs, q, 1, 1, "LOAD", nullptr, 2.5f);
         }},
        {"value_diagrams",
         [](CPenSGT_Ex &p) {
             // The diagrams are 3000 apart, while the values reach only 9·100 = 900 to one side
             // and 7·100 = 700 to the other, so neighbours do not overlap.
             for (int type = 1; type <= 4; ++type)
                 p.Draw_LineNormalValue(6, 0, type * 3000.0f, 4000, type * 3000.0f, 5, kVals, 100,
                                        type, nullptr, type == 3, true, nullptr, "4");
             p.Draw_LineNormalValue(6, 0, 0, 0, 4000, 5, kVals, 100, 3, kSecond, false, false,
                                    nullptr, "4");
             p.Draw_ArcNormalValue(6, 0, -4750, 9250, 70, 110, 5, kVals, 100, 1, nullptr, false,
                                   true, nullptr, "4");
             p.Draw_ArcNormalValue(6, 0, -4750, 9250, 350, 10, 5, kVals, 100, 2, kSecond, true,
                                   false, nullptr, "4");
         }},
        {"supports",
         [](CPenSGT_Ex &p) {
             for (unsigned t = 0; t < 3; ++t)
                 p.Draw_Support(t * 2000.0f, 0, t, nullptr, nullptr);
         }},
        {"inserted",
         [](CPenSGT_Ex &p) {
             CPenSGT_Ex part;
             // The part is a separate pen with its own scale. It must take over p's scale before
             // it draws, or its symbols would be sized for another one.
             part.SetCurBiLi(p.GetCurBiLi());
             part.Draw_Support(0, 0, 0, "S", "2");
             part.Draw_RebarPLine(1, 4, kXs, kYs, nullptr, 2, 2);
             float lamda[9];
             form_euler_lamda(-1.5707964f, 3.1415927f, 0, lamda);
             p.InsertDxf(&part, 1000, 500, lamda);
             p.InsertDxf(&part, 0, -3000, 0, 1, 1);
         }},
    };
    return ops;
}

class PenDxf : public KvWorkDirTest {
  protected:
    PenDxf() : KvWorkDirTest("kv_pen_dxf_") {}
};

TEST_F(PenDxf, EveryOperationPassesTheAudit) {
    const std::string python = PythonWithEzdxf();
    // Without the external reader there is nothing to check against, so the test is skipped, not
    // failed.
    if (python.empty())
        GTEST_SKIP() << "python3 with ezdxf is not installed";
    std::vector<std::string> paths;
    for (const Op &op : Ops()) {
        CPenSGT_Ex pen;
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        // The scale has to be set before the callback runs, because the "inserted" group reads it
        // back from the pen.
        pen.SetCurBiLi(100, false);
        op.draw(pen);
        // An empty drawing could pass the audit without proving anything. This and the next
        // assertion end the test at once, so the audit runs only when every group has drawn and
        // saved.
        ASSERT_GT(pen.EntityCount(), 0) << op.name;
        const std::string path = (dir / (std::string(op.name) + ".dxf")).string();
        ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str(), 1), 1) << op.name;
        paths.push_back(path);
    }
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, paths, &failed)) << failed;
}

} // namespace
