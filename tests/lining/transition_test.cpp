// Transition section (type 12): each sub-type shrunk onto a thin ring meets
// the ring's closed form, the quarter model of the standard sub-type against
// its half model node by node, the model choice, the sub-types' reports,
// tables and bounding boxes, lines, refusals and clean drawings.
#include "lining_fixture.h"

#include "../support/dxf_audit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

void Sizes(CLining_JianBianDuan &j, int type, float B, float H, float R, float t, float k) {
    j.transitionType = type;
    j.floorHalfWidth = B, j.wallHeight = H, j.filletRadius = R;
    j.floorThickness = j.wallThickness = j.roofThickness = t;
    j.floorSpring = j.wallSpring = j.roofSpring = k;
    j.upperFilletSpring = j.lowerFilletSpring = k;
}

// Half width, thickness and spring of floor, wall and roof, the fillet
// radius, the upper and the lower fillet's spring.
void ExpectSizes(const CLining_JianBianDuan &j, const std::array<float, 11> &want) {
    const float got[11] = {j.floorHalfWidth, j.floorThickness,    j.floorSpring,      j.wallHeight,
                           j.wallThickness,  j.wallSpring,        j.roofThickness,    j.roofSpring,
                           j.filletRadius,   j.upperFilletSpring, j.lowerFilletSpring};
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(want[i], got[i]) << i;
}
} // namespace

// With its straight parts 1 cm long every sub-type is a ring of radius R: a
// thin free ring (t/R = 1/100) under pv on the horizontal projection and ph
// laterally has, with θ from the top, N(θ) = −R(ph·cos²θ + pv·sin²θ) and
// M(θ) = ±(pv − ph)R²/4 · cos 2θ. The lower fillet runs from θ = π to π/2, the
// upper fillet (top arch) from π/2 to 0.
TEST(TransitionClosedForm, EverySubTypeShrunkOntoARing) {
    const float R = 5, pv = 100, ph = 60;
    const int n = 32;
    struct Case {
        int type, lower, upper, members;
    } cases[] = {{0, 1, 3, 5}, {1, 0, 2, 3}, {2, 1, 2, 4}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, pv, ph);
        CLining_JianBianDuan &j = sec.jianBianDuan;
        Sizes(j, c.type, 0.01f, 0.01f, R, 0.05f, 0);
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, j.Analyse(n, 0, nodes, it)) << c.type;
        ASSERT_EQ(0, it.failedPass) << c.type << " " << it.failure;
        ASSERT_EQ(6u * c.members * (n + 1), nodes.size()) << c.type;
        const double amp = (pv - ph) * R * R / 4;
        const double sm =
            (nodes[6 * (c.lower * (n + 1)) + M_] < 0 ? -1 : 1); // sign at the bottom, cos 2θ = 1
        for (int which : {c.lower, c.upper})
            for (int i = 0; i <= n; ++i) {
                const double th = (which == c.lower ? kPi : kPi / 2) - i * kPi / (2 * n);
                const double *y = &nodes[6 * (which * (n + 1) + i)];
                const double nExp =
                    R * (ph * std::cos(th) * std::cos(th) + pv * std::sin(th) * std::sin(th));
                EXPECT_NEAR(nExp, std::fabs(y[N_]), 0.01 * nExp)
                    << c.type << " " << which << " " << i;
                EXPECT_NEAR(sm * amp * std::cos(2 * th), y[M_], 0.015 * amp)
                    << c.type << " " << which << " " << i;
            }
    }
}

// On springs, loads symmetric about both axes: the quarter model of the
// standard sub-type gives the half model's states node by node (the wall where
// the two meshes meet), the upper quarter mirrored with Q, U and W reversed.
TEST(Transition, QuarterEqualsHalfNodeByNode) {
    const int n = 16;
    CChenQiData sec;
    sec.traceOn = 0;
    SymmetricRockLoads(sec, 150, 60);
    CLining_JianBianDuan &j = sec.jianBianDuan;
    Sizes(j, 0, 2.5f, 3, 1.5f, 0.5f, 300);
    ASSERT_EQ(1, j.IsQuarterModel());
    HalfAndQuarterRuns runs;
    ASSERT_NO_FATAL_FAILURE(runs.Run(j, n, 5, 6));
    const int m = n + 1;
    for (int i = 0; i <= n; ++i) {
        runs.ExpectSame(i, i, 6, "floor");
        runs.ExpectSame(m + i, m + i, 6, "lower fillet");
        runs.ExpectSame(3 * m + i, 4 * m + i, 6, "upper fillet");
        runs.ExpectSame(4 * m + i, 5 * m + i, 6, "roof");
    }
    for (int k = 0; k <= n; ++k)
        runs.ExpectSame(2 * m + k, HalfAndQuarterRuns::QuarterWallNode(2, n, k), 6, "wall");
}

// Only the standard sub-type under doubly symmetric loads with equal
// thicknesses and mirrored springs runs the quarter model, whatever B, H, R.
TEST(Transition, ModelChoiceAndTables) {
    struct Case {
        const char *what;
        void (*apply)(CChenQiData &);
        int quarter;
        std::vector<std::string> tables;
    } cases[] = {
        {"standard",
         [](CChenQiData &) {},
         1,
         {"底板(从中心向左等分10段)", "圆角(下)(从下向上等分10段)", "侧墙(从下向中间等分10段)"}},
        {"standard, other B H R",
         [](CChenQiData &s) {
             s.jianBianDuan.floorHalfWidth = 1.7f, s.jianBianDuan.wallHeight = 9;
             s.jianBianDuan.filletRadius = 0.8f;
         },
         1,
         {"底板(从中心向左等分10段)", "圆角(下)(从下向上等分10段)", "侧墙(从下向中间等分10段)"}},
        {"upper fillet spring",
         [](CChenQiData &s) { s.jianBianDuan.upperFilletSpring = 800; },
         0,
         {"底板(从中心向左等分10段)", "圆角(下)(从下向上等分10段)", "侧墙(从下向上等分10段)",
          "圆角(上)从下向上等分10段:", "顶板(从左向中心等分10段)"}},
        {"roof spring",
         [](CChenQiData &s) { s.jianBianDuan.roofSpring = 800; },
         0,
         {"侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        {"wall thickness",
         [](CChenQiData &s) { s.jianBianDuan.wallThickness = 0.7f; },
         0,
         {"侧墙(从下向上等分10段)", "圆角(上)从下向上等分10段:"}},
        {"self weight",
         [](CChenQiData &s) { s.loads.selfWeightOn = 1, s.loads.unitWeight = 25; },
         0,
         {"侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        {"upright oblong",
         [](CChenQiData &s) { s.jianBianDuan.transitionType = 1; },
         0,
         {"圆角(下)(从下向上等分10段)", "侧墙(从下向上等分10段)", "圆角(上)从下向上等分10段:"}},
        {"lying oblong",
         [](CChenQiData &s) { s.jianBianDuan.transitionType = 2; },
         0,
         {"底板(从中心向左等分10段)", "圆角(下)(从下向上等分10段)",
          "圆角(上)从下向上等分10段:", "顶板(从左向中心等分10段)"}},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = 12;
        SymmetricRockLoads(sec, 120, 50);
        c.apply(sec);
        EXPECT_EQ(c.quarter, sec.jianBianDuan.IsQuarterModel()) << c.what;
        const std::string rep = CalculateReport(sec);
        EXPECT_EQ(c.quarter == 1, rep.find("取1/4结构计算") != std::string::npos) << c.what;
        for (const std::string &t : c.tables)
            EXPECT_NE(std::string::npos, rep.find(t)) << c.what << ": " << t;
        const int type = sec.jianBianDuan.transitionType;
        EXPECT_EQ(type != 1, rep.find("底板(从中心向左") != std::string::npos) << c.what;
        EXPECT_EQ(type != 2, rep.find("侧墙(从下向") != std::string::npos) << c.what;
        EXPECT_EQ(type != 1 && !c.quarter, rep.find("顶板(从左向中心") != std::string::npos)
            << c.what;
        EXPECT_EQ(!c.quarter, rep.find("圆角(上)从下向上") != std::string::npos) << c.what;
    }
}

// Defaults, the three sub-types' bounding boxes, arch roof and report lines.
TEST(Transition, DefaultsBoundsAndReport) {
    CLining_JianBianDuan j;
    EXPECT_EQ(0, j.transitionType);
    ExpectSizes(j, {3, 0.6f, 500, 6, 0.6f, 500, 0.6f, 500, 3, 500, 500});
    struct Case {
        int type;
        float left, right, top;
        int arch;
        const char *name;
        std::vector<const char *> has, lacks;
    } cases[] = {
        {0, -6, 6, 12, 0, "标准", {"底板半宽", "侧墙高度", "顶板围岩弹抗系数"}, {}},
        {1,
         -3,
         3,
         12,
         1,
         "立轴长圆",
         {"侧墙高度", "侧墙围岩弹抗系数"},
         {"底板半宽", "底板围岩弹抗系数", "顶板围岩弹抗系数"}},
        {2,
         -6,
         6,
         6,
         0,
         "横轴长圆",
         {"底板半宽", "顶板围岩弹抗系数"},
         {"侧墙高度", "侧墙围岩弹抗系数"}},
    };
    for (const Case &c : cases) {
        j.transitionType = c.type;
        ExpectBoundRect(j, c.left, c.right, 0, c.top, std::to_string(c.type));
        EXPECT_EQ(c.arch, j.IsArchRoof()) << c.type;
        const std::string rep = ParamsReport(j);
        EXPECT_NE(std::string::npos, rep.find(std::string("断面类型：          \t\t") + c.name))
            << c.type;
        EXPECT_NE(std::string::npos, rep.find("圆角半径：          \t\t     3.000(m)")) << c.type;
        for (const char *t : c.has)
            EXPECT_NE(std::string::npos, rep.find(t)) << c.type << " " << t;
        for (const char *t : c.lacks)
            EXPECT_EQ(std::string::npos, rep.find(t)) << c.type << " " << t;
    }
    j.transitionType = 5;
    CFRect r;
    r.left = 7;
    EXPECT_EQ(0, j.GetBoundRect(&r));
    EXPECT_FLOAT_EQ(7, r.left); // unchanged
}

TEST(Transition, ParameterLinesRoundTrip) {
    CLining_JianBianDuan a;
    a.transitionType = 2;
    a.floorHalfWidth = 2.5f, a.floorThickness = 0.45f, a.floorSpring = 300;
    a.wallHeight = 4.25f, a.wallThickness = 0.35f, a.wallSpring = 200;
    a.roofThickness = 0.55f, a.roofSpring = 700;
    a.filletRadius = 1.25f, a.upperFilletSpring = 650, a.lowerFilletSpring = 450;
    CLining_JianBianDuan b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(a, b));
    EXPECT_EQ(2, b.transitionType);
    ExpectSizes(b, {2.5f, 0.45f, 300, 4.25f, 0.35f, 200, 0.55f, 700, 1.25f, 650, 450});
    EXPECT_EQ(-1, b.LoadData(nullptr));
    EXPECT_EQ(-1, b.SaveData(nullptr));
    EXPECT_EQ(-1, b.Calculate(nullptr));
}

// A traced run writes a heading before each pass into the trace file, the
// upright oblong (sub-type 1) none; every sub-type writes its resistance checks.
TEST(Transition, TraceHeadingsBySubType) {
    for (int type : {0, 1, 2}) {
        CChenQiData sec;
        sec.sectionType = 12;
        sec.jianBianDuan.transitionType = type;
        sec.traceOn = 1;
        sec.traceFile = tmpfile();
        FILE *fp = tmpfile();
        EXPECT_EQ(0, sec.GetLining()->Calculate(fp)) << type;
        fclose(fp);
        const std::string trace = ReadAll(sec.traceFile);
        fclose(sec.traceFile);
        sec.traceFile = nullptr;
        EXPECT_EQ(type != 1, trace.find("次试算") != std::string::npos) << type;
        if (type != 1) {
            EXPECT_NE(std::string::npos, trace.find("\n第0次试算\n")) << type;
        }
        EXPECT_NE(std::string::npos, trace.find("[ 抗力假设验证 ]")) << type;
    }
}

// Degenerate sizes and an unknown sub-type are refused naming the value.
TEST(Transition, Refusals) {
    ExpectShapeRefusals<CLining_JianBianDuan>(
        12, &CChenQiData::jianBianDuan,
        {
            {"断面类型", [](CLining_JianBianDuan &j) { j.transitionType = 3; }},
            {"底板半宽", [](CLining_JianBianDuan &j) { j.floorHalfWidth = -1; }},
            {"侧墙高度", [](CLining_JianBianDuan &j) { j.wallHeight = 0; }},
            {"圆角半径", [](CLining_JianBianDuan &j) { j.filletRadius = 0; }},
            {"底板(拱)厚度", [](CLining_JianBianDuan &j) { j.floorThickness = 0; }},
            {"侧墙(拱)厚度", [](CLining_JianBianDuan &j) { j.wallThickness = -0.2f; }},
            {"顶板(拱)厚度", [](CLining_JianBianDuan &j) { j.roofThickness = 0; }},
        });
    // what a sub-type does not use is not checked
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 12;
    sec.jianBianDuan.transitionType = 1;
    sec.jianBianDuan.floorHalfWidth = -1;
    CalculateReport(sec);
    sec.jianBianDuan.transitionType = 2;
    sec.jianBianDuan.floorHalfWidth = 3;
    sec.jianBianDuan.wallHeight = 0;
    CalculateReport(sec);
}

// Every drawing of the two oblongs and of the standard sub-type's quarter
// model (sketch with grouting, result drawings, seismic diagrams) passes an
// independent reader's audit.
TEST(Transition, DrawingsAuditClean) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    WorkDir wd("transition_dxf");
    std::vector<std::string> files;
    for (int type : {0, 1, 2}) {
        CChenQiData sec;
        sec.rebar.crackOn = 0;
        if (type == 0)
            SymmetricRockLoads(sec, 120, 50); // the quarter model
        sec.jianBianDuan.transitionType = type;
        const std::string rep = ComputeOnItsOwn(sec, 12, "&KV_000" + std::to_string(type + 2));
        EXPECT_EQ(type == 0, rep.find("取1/4结构计算") != std::string::npos) << type;
        for (int d = 1; d <= 9; ++d)
            files.push_back(G_strWorkPath + sec.GetDxfFileName(d - 1));
        sec.loads.otherGrout = 35, sec.loads.crownGrout = 20, sec.loads.crownGroutAngle = 45;
        sec.loads.roofGroutStart = 0.5f;
        CLining *lin = sec.GetLining();
        lin->seismicN = 10, lin->seismicQ = 5, lin->seismicM = 20;
        CBase_SGT sketch;
        sketch.New_MemDxf();
        lin->DrawCalcSketch(&sketch);
        EXPECT_TRUE(HasText(sketch, "35.0")) << type;
        files.push_back(G_strWorkPath + "grout_" + std::to_string(type) + ".dxf");
        ASSERT_LE(0, sketch.Write_MemDxf_To_File(files.back().c_str()));
        for (int kind = 0; kind < 3; ++kind) {
            CBase_SGT dia;
            dia.New_MemDxf();
            EXPECT_EQ(1, lin->DrawSeismicDiagram(&dia, kind, 10, 1));
            EXPECT_EQ(1, lin->DrawSeismicDiagram(&dia, kind, 10, 0));
            files.push_back(G_strWorkPath + "seismic_" + std::to_string(type) + "_" +
                            std::to_string(kind) + ".dxf");
            ASSERT_LE(0, dia.Write_MemDxf_To_File(files.back().c_str()));
        }
    }
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
}

// Labels of the three sub-types with B 3 m, H 4 m, R 2 m, two segments per
// member. Slab ends 2 text heights left and 2 over or under the point, the
// middles on the left pass only; wall ends 6 left or 1 right by the point's
// side of the wall, 1 down; the upright oblong's bottom point (−3, −1.5)
// under its axis, else (−3, 0.5), its top (−3, 0.5) on the left pass; the
// lying oblong's side middle 5 left on the left pass, 1 right on the right
// one; no other fillet labels. The quarter labels the slabs' ends and both
// ends of every wall piece; its deformed shape the slabs' ends only.
TEST(Transition, ResultLabelsStandAtTheirPoints) {
    // upright: lower fillet 0..2 from the bottom point, wall 3..5, top arch 6..8
    const LabelPoint bottom{0, 0, 0, -1}, fillet1{-2, 2, -1, 0}, wallTop1{-2, 6, -1, 0},
        top1{0, 8, 0, 1};
    // lying: floor 0..2, lower fillet 3..5, upper fillet 6..8, roof 9..11
    const LabelPoint floorMid{0, 0, 0, -1}, floorEnd{-3, 0, 0, -1}, side2{-5, 2, -1, 0},
        roofEnd2{-3, 4, 0, 1}, roofMid2{0, 4, 0, 1};
    // quarter: floor 0..2, lower fillet 3..5, wall 6..8; mirrored wall 9..11,
    // upper fillet 12..14, roof 15..17
    const LabelPoint foot0{-5, 2, -1, 0}, mid0{-5, 4, -1, 0}, wallTop0{-5, 6, -1, 0},
        roofEnd0{-3, 8, 0, 1}, roofMid0{0, 8, 0, 1};
    struct Row {
        int type, quarter;
        bool deformed;
        LabelCase c;
    } rows[] = {
        {1, 0, false, {"bottom point, under", 0, bottom, 1, -1, true, -3, -1.5f}},
        {1, 0, false, {"bottom point, over", 0, bottom, 0, 1, true, -3, 0.5f}},
        {1, 0, false, {"fillet's top", 2, fillet1, 1, 1, false, 0, 0}},
        {1, 0, false, {"wall foot, inside", 3, fillet1, 1, 1, true, 1, -1}},
        {1, 0, false, {"wall foot mirrored", 3, fillet1, 0, 1, true, -6, -1}},
        {1, 0, false, {"wall top, outside", 5, wallTop1, 1, -1, true, -6, -1}},
        {1, 0, false, {"arch's foot", 6, wallTop1, 1, 1, false, 0, 0}},
        {1, 0, false, {"top", 8, top1, 1, 1, true, -3, 0.5f}},
        {1, 0, false, {"top once", 8, top1, 0, 1, false, 0, 0}},
        {1, 0, true, {"bottom point", 0, bottom, 1, 1, true, -3, -1.5f}},
        {1, 0, true, {"bottom point once", 0, bottom, 0, 1, false, 0, 0}},
        {1, 0, true, {"fillet's top", 2, fillet1, 1, 1, true, -5, 0}},
        {1, 0, true, {"fillet's top mirrored", 2, fillet1, 0, 1, true, 1, 0}},
        {1, 0, true, {"wall top mirrored", 5, wallTop1, 0, 1, true, 1, 0}},
        {1, 0, true, {"arch's foot", 6, wallTop1, 1, 1, true, -5, 0}},
        {1, 0, true, {"top", 8, top1, 1, 1, true, -3, 1.5f}},
        {1, 0, true, {"top once", 8, top1, 0, 1, false, 0, 0}},
        {2, 0, false, {"floor middle, over", 0, floorMid, 1, 1, true, -2, 2}},
        {2, 0, false, {"floor middle once", 0, floorMid, 0, 1, false, 0, 0}},
        {2, 0, false, {"floor end, under", 2, floorEnd, 0, -1, true, -2, -2}},
        {2, 0, false, {"lower fillet's foot", 3, floorEnd, 1, 1, false, 0, 0}},
        {2, 0, false, {"side middle", 5, side2, 1, 1, true, -5, 0}},
        {2, 0, false, {"side middle mirrored", 5, side2, 0, 1, true, 1, 0}},
        {2, 0, false, {"upper fillet's foot", 6, side2, 1, 1, false, 0, 0}},
        {2, 0, false, {"upper fillet's top", 8, roofEnd2, 1, 1, false, 0, 0}},
        {2, 0, false, {"roof end, under", 9, roofEnd2, 1, 1, true, -2, -2}},
        {2, 0, false, {"roof middle, over", 11, roofMid2, 1, -1, true, -2, 2}},
        {2, 0, false, {"roof middle once", 11, roofMid2, 0, -1, false, 0, 0}},
        {0, 1, false, {"floor middle, over", 0, floorMid, 1, 1, true, -2, 2}},
        {0, 1, false, {"floor middle once", 0, floorMid, 0, 1, false, 0, 0}},
        {0, 1, false, {"floor end, under", 2, floorEnd, 0, -1, true, -2, -2}},
        {0, 1, false, {"lower fillet", 5, foot0, 1, 1, false, 0, 0}},
        {0, 1, false, {"wall foot, inside", 6, foot0, 1, 1, true, 1, -1}},
        {0, 1, false, {"wall mid-height, outside", 8, mid0, 1, -1, true, -6, -1}},
        {0, 1, false, {"mirrored wall mid-height", 9, mid0, 0, -1, true, 1, -1}},
        {0, 1, false, {"wall top, inside", 11, wallTop0, 1, 1, true, 1, -1}},
        {0, 1, false, {"upper fillet", 12, wallTop0, 1, 1, false, 0, 0}},
        {0, 1, false, {"roof end, under", 15, roofEnd0, 0, 1, true, -2, -2}},
        {0, 1, false, {"roof middle, over", 17, roofMid0, 1, -1, true, -2, 2}},
        {0, 1, false, {"roof middle once", 17, roofMid0, 0, -1, false, 0, 0}},
        {0, 1, true, {"floor middle", 0, floorMid, 0, 1, true, -3, -2}},
        {0, 1, true, {"lower fillet", 5, foot0, 1, 1, false, 0, 0}},
        {0, 1, true, {"wall foot", 6, foot0, 1, 1, false, 0, 0}},
        {0, 1, true, {"wall top", 11, wallTop0, 1, 1, false, 0, 0}},
        {0, 1, true, {"roof middle", 17, roofMid0, 0, 1, true, -3, -2}},
    };
    const int n = 2;
    for (const Row &r : rows) {
        CChenQiData sec;
        SymmetricRockLoads(sec, 60, 150);
        CLining_JianBianDuan &j = sec.jianBianDuan;
        Sizes(j, r.type, 3, 4, 2, 0.5f, 300);
        std::vector<double> run;
        LiningIteration it;
        ASSERT_EQ(0, j.Analyse(n, r.quarter, run, it)); // the node layout of the drawings
        const int members = r.quarter ? 6 : r.type == 1 ? 3 : 4;
        ExpectLabelAt(j, n, members * (n + 1), r.c, r.deformed);
    }
}
