// Horseshoe with a flat floor (type 8): the default geometry worked by hand,
// the equilibrium of a free kinked half, the parameter lines, report and
// refusals, the seismic diagram's scale, and a section run on its own whose
// drawings an independent reader audits.
#include "lining_fixture.h"

#include "../support/dxf_audit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

// R2 = 6, α2 = 30°, R3 = 3.5, α3 = 75°:
//   G = 6 sin 30° = 3.0, R3 sin 75° = 3.3807, R2(1 − cos 30°) = 0.8038,
//   w = 3.3807 − 0.8038 = 2.5769, H = 3 + 3.5(1 − cos 75°) = 5.5941;
//   side centre (6 − 3.3807, 3) = (2.6193, 3.0), crown centre (0, 3 − 3.5 cos 75°) = (0, 2.0941);
//   kinks 90° − 30° = 60° at the floor's end and 90° − 75° = 15° at the springing.
TEST(FlatFloorHorseshoe, DefaultGeometry) {
    CLining_MaTiXingPingDi m;
    float sx, sy, cx, cy;
    m.GetCentre(&sx, &sy, 1);
    m.GetCentre(&cx, &cy, 0);
    ExpectHandValues({{"G", m.SideArchRise(), 3.0f},
                      {"w", m.FloorHalfWidth(), 2.5769f},
                      {"H", m.TotalHeight(), 5.5941f},
                      {"half width", m.HalfWidth(), 3.3807f},
                      {"side x", sx, 2.6193f},
                      {"side y", sy, 3.0f},
                      {"crown x", cx, 0},
                      {"crown y", cy, 2.0941f}},
                     2e-4);
    CFRect rect;
    ASSERT_EQ(0, m.GetBoundRect(&rect));
    EXPECT_NEAR(-3.3807, rect.left, 2e-4);
    EXPECT_NEAR(5.5941, rect.bottom, 2e-4);
    const auto members = m.Members(4);
    ASSERT_EQ(3u, members.size());
    EXPECT_NEAR(60, members[1].link.jointAngle * 180 / kPi, 1e-4);
    EXPECT_NEAR(15, members[2].link.jointAngle * 180 / kPi, 1e-4);
    EXPECT_NEAR(2.5769 / 4, members[0].link.segmentLength, 1e-4); // w/n
    EXPECT_NEAR(0, members[0].link.radius, 0);                    // the floor is straight
    ExpectContinuousChain(members);
    EXPECT_NEAR(-2.5769, members[0].figure.at(1).x, 2e-4);
    EXPECT_NEAR(5.5941, members[2].figure.at(1).y, 2e-4);
}

// A free section (no rock springs) under pv from above and below and ph from
// the sides: its left half between the cuts at the floor's middle and the
// apex is in equilibrium (ExpectFreeHalfInEquilibrium; the vertical pressures
// act on the crown's projection above and on the floor and side arc below).
TEST(FlatFloorHorseshoe, FreeKinkedHalfIsInEquilibrium) {
    ExpectFreeKinkedHalvesInEquilibrium<CLining_MaTiXingPingDi>(
        &CChenQiData::maTiPingDi,
        [](CLining_MaTiXingPingDi &m) { m.floorSpring = m.sideSpring = m.crownSpring = 0; });
}

TEST(FlatFloorHorseshoe, ParameterLinesReportAndRefusals) {
    CLining_MaTiXingPingDi a;
    a.floorThickness = 0.55f, a.floorSpring = 410;
    a.sideRadius = 7.25f, a.sideAngle = 33, a.sideSpring = 420;
    a.crownRadius = 4.5f, a.crownHalfAngle = 70, a.crownSpring = 430;
    a.sideFootThickness = 0.5f, a.springingThickness = 0.45f, a.crownThickness = 0.4f;
    a.maxIterations = 17;
    CLining_MaTiXingPingDi b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(a, b));
    const float want[] = {0.55f, 410, 7.25f, 33, 420, 4.5f, 70, 430, 0.5f, 0.45f, 0.4f};
    const float got[] = {b.floorThickness,    b.floorSpring,        b.sideRadius,     b.sideAngle,
                         b.sideSpring,        b.crownRadius,        b.crownHalfAngle, b.crownSpring,
                         b.sideFootThickness, b.springingThickness, b.crownThickness};
    for (int k = 0; k < 11; ++k)
        EXPECT_FLOAT_EQ(want[k], got[k]) << k;
    EXPECT_EQ(17, b.maxIterations);
    const std::string rep = ParamsReport(b);
    EXPECT_NE(std::string::npos, rep.find("    底板厚度：          \t\t     0.550(m)\n"));
    EXPECT_NE(std::string::npos, rep.find("    顶拱拱脚厚度：      \t\t     0.450(m)\n"));
    EXPECT_EQ(std::string::npos, rep.find("底板半宽")); // follows from the arcs
    EXPECT_LT(rep.find("顶拱拱顶厚度"), rep.find("底板围岩弹抗系数"));
    EXPECT_EQ(-1, b.LoadData(nullptr));
    EXPECT_EQ(-1, b.Calculate(nullptr));

    // a crown narrower than the side arcs' run (3 sin 30° = 1.5 < 6(1 − cos 60°) = 3) leaves no
    // floor
    ExpectShapeRefusals<CLining_MaTiXingPingDi>(
        8, &CChenQiData::maTiPingDi,
        {
            {"底板半宽”的值-1.5",
             [](CLining_MaTiXingPingDi &m) {
                 m.crownRadius = 3, m.crownHalfAngle = 30, m.sideAngle = 60;
             }},
            {"侧拱角度”的值0", [](CLining_MaTiXingPingDi &m) { m.sideAngle = 0; }},
            {"底板厚度”的值0", [](CLining_MaTiXingPingDi &m) { m.floorThickness = 0; }},
        });
}

// The seismic diagram is scaled on the arcs' thicknesses only: with a 1.0 m
// floor and 0.6 m arcs the apex (0.6 m) stands 0.5·w off the centre line (N,
// diagram scale 0.5) and the floor's own value c·1.0 is drawn 0.5·w/0.6 under it.
TEST(FlatFloorHorseshoe, SeismicScaleLeavesTheFloorOut) {
    CChenQiData sec;
    sec.sectionType = 8;
    CLining_MaTiXingPingDi &m = sec.maTiPingDi;
    m.floorThickness = 1.0f;
    CBase_SGT sketch, pen;
    sketch.New_MemDxf(), pen.New_MemDxf();
    m.DrawCalcSketch(&sketch);
    m.seismicN = 50;
    EXPECT_EQ(1, m.DrawSeismicDiagram(&pen, 0, 10, 1));
    const float s = m.drawingScale, w = m.FloorHalfWidth();
    bool apex = false, floor = false;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Polyline)
            for (const DxfVertex &v : e.verts) {
                apex |= std::fabs(v.x) < 0.5f &&
                        std::fabs(v.y - (m.TotalHeight() + 0.5f * w) * s) < 0.5f;
                floor |= std::fabs(v.y + 0.5f * w / 0.6f * s) < 0.5f;
            }
    EXPECT_TRUE(apex);
    EXPECT_TRUE(floor);
    EXPECT_TRUE(HasText(pen, "50.00")); // the floor: c·1.0
    EXPECT_TRUE(HasText(pen, "30.00")); // the arcs: c·0.6
}

// The default section computed on its own with the other parts' grouting and
// seismic action: verdict, the three tables in chain order, the members'
// largest areas, and drawings that an independent reader audits clean.
TEST(FlatFloorHorseshoe, SectionOnItsOwn) {
    WorkDir wd("ld_flat");
    CChenQiData sec;
    sec.segmentsPerMember = 8;
    sec.loads.otherGrout = 25;
    sec.seismic.on = 1;
    const std::string rep = ComputeOnItsOwn(sec, 8, "&KV_0008");
    EXPECT_NE(std::string::npos, rep.find("计算结论:经过"));
    ASSERT_NO_FATAL_FAILURE(ExpectTablesInOrder(
        rep,
        {"底板(从中心向左等分8段):", "侧拱(从拱脚向拱顶等分8段):", "顶拱(从拱脚向拱顶等分8段):"}));
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(std::max(sec.maTiPingDi.memberRebar[k][0], sec.maTiPingDi.memberRebar[k][1]), 0)
            << k;
    std::vector<std::string> files;
    for (int d = 0; d < 10; ++d) {
        files.push_back(G_strWorkPath + sec.GetDxfFileName(d));
        EXPECT_TRUE(std::filesystem::exists(files.back())) << d;
    }
    const std::string python = PythonWithEzdxf();
    if (!python.empty()) {
        std::string failed;
        EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
    }
}
