// Three-centred straight-wall linings (types 6 and 7): default geometry and
// its tangencies, the ring closed form when all radii are equal, the input
// refusals, parameter lines and report, and a whole calculation.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180 / kPi;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

double Dist(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}
// Cross product of (b − a) and (c − a): 0 when the three points are collinear.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}
} // namespace

// Type 6 defaults (R1 3, θ1 10°, B 3, f 0.8, H 6, ft 1.5, R3 3, θ3 30°):
// φ2 ≈ 13.852°, R2 ≈ 10.745 m, φ4 ≈ 12.412°, R4 ≈ 8.598 m, crown end
// (1.5, 7.898), turns at the walls ≈ 66.148° and 47.588°. Independently of
// those figures: each side arc passes through both of its ends and touches
// its central arc there (its centre on the central arc's radius).
TEST(ThreeCentredGeometry, StraightWallDefaults) {
    CLining_ChengMenDX_SanDuan s;
    EXPECT_EQ(0, s.CheckInput());
    const ThreeCentredGeometry g = s.SolveGeometry();
    EXPECT_NEAR(13.852, s.sideInvertAngle, 0.001);
    EXPECT_NEAR(10.745, s.sideInvertRadius, 0.001);
    EXPECT_NEAR(12.412, s.sideCrownAngle, 0.001);
    EXPECT_NEAR(8.598, g.R4, 0.001);
    EXPECT_NEAR(1.5, g.p4x, 1e-5);
    EXPECT_NEAR(7.898, g.p4y, 0.001);
    EXPECT_NEAR(66.148, g.kinkBottom * kDeg, 0.001);
    EXPECT_NEAR(47.588, g.kinkTop * kDeg, 0.001);
    EXPECT_FLOAT_EQ(8.3f, g.topY); // f + H + ft
    // left half: P1 = (−x1, y1), wall bottom (−B, f), wall top (−B, f + H), P4 = (−x3, y4)
    const double tol = 1e-4 * g.R2;
    EXPECT_NEAR(g.R2, Dist(g.c2x, g.c2y, -g.p1x, g.p1y), tol);
    EXPECT_NEAR(g.R2, Dist(g.c2x, g.c2y, -3, 0.8), tol);
    EXPECT_NEAR(0, Cross(g.c1x, g.c1y, -g.p1x, g.p1y, g.c2x, g.c2y), 1e-3);
    EXPECT_NEAR(g.R4, Dist(g.c4x, g.c4y, -3, 6.8), tol);
    EXPECT_NEAR(g.R4, Dist(g.c4x, g.c4y, -g.p4x, g.p4y), tol);
    EXPECT_NEAR(0, Cross(g.c3x, g.c3y, -g.p4x, g.p4y, g.c4x, g.c4y), 1e-3);
    ExpectBoundRect(s, -3, 3, 0, 8.3f);
}

// Type 7 defaults (R1 12.4, θ1 9°, B 2.2, H 1.65, R3 2.6, θ3 45°): R2 ≈ 0.308,
// wall from 0.457 to 2.107, R4 ≈ 1.234, crown end at 2.980, top 3.742. Each
// fillet touches the wall (its centre R off the wall line, level with the
// wall end) and its central arc.
TEST(ThreeCentredGeometry, SubwayDefaults) {
    CLining_SubWay_SanDuan s;
    EXPECT_EQ(0, s.CheckInput());
    const ThreeCentredGeometry g = s.SolveGeometry();
    EXPECT_NEAR(0.308, s.lowerCornerRadius, 0.0005);
    EXPECT_NEAR(0.457, g.p2y, 0.0005);
    EXPECT_NEAR(2.107, g.p3y, 0.0005);
    EXPECT_NEAR(1.234, g.R4, 0.0005);
    EXPECT_NEAR(2.980, g.p4y, 0.0005);
    EXPECT_NEAR(3.742, g.topY, 0.0005);
    EXPECT_NEAR(-2.2, g.c2x - g.R2, 1e-5);
    EXPECT_NEAR(g.p2y, g.c2y, 1e-5);
    EXPECT_NEAR(-2.2, g.c4x - g.R4, 1e-5);
    EXPECT_NEAR(g.p3y, g.c4y, 1e-5);
    EXPECT_NEAR(g.R2, Dist(g.c2x, g.c2y, -g.p1x, g.p1y), 1e-5);
    EXPECT_NEAR(0, Cross(g.c1x, g.c1y, -g.p1x, g.p1y, g.c2x, g.c2y), 1e-4);
    EXPECT_NEAR(g.R4, Dist(g.c4x, g.c4y, -g.p4x, g.p4y), 1e-5);
    EXPECT_NEAR(0, Cross(g.c3x, g.c3y, -g.p4x, g.p4y, g.c4x, g.c4y), 1e-4);
    EXPECT_NEAR(0, g.kinkBottom, 1e-7);
    EXPECT_NEAR(0, g.kinkTop, 1e-7);
}

// With R1 = R3 = B = R (and, for type 6, f = ft = R) all four arcs have the
// radius R: the section is a ring of radius R with a wall of 2 mm between
// its halves, wherever θ1 and θ3 split it. Free of springs under pv on the
// horizontal projection and ph laterally it carries, with θ from the top,
//   N(θ) = −R(ph·cos²θ + pv·sin²θ),  M(θ) = ±(pv − ph)R²/4 · cos 2θ
// (thin ring, t/R = 1/100; the wall changes them by about H/R = 4e-4).
TEST(ThreeCentredClosedForm, EqualRadiiCarryTheRingForces) {
    const float R = 5, t = 0.05f, H = 0.002f;
    const int n = 24;
    struct Case {
        int type;
        float theta1, theta3, pv, ph;
    } cases[] = {
        {6, 10, 30, 100, 60}, {6, 40, 65, 50, 120}, {7, 9, 45, 100, 60}, {7, 30, 20, 50, 120}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, c.pv, c.ph);
        CLiningThreeCentred *lin =
            c.type == 6 ? static_cast<CLiningThreeCentred *>(&sec.sanDuan) : &sec.subWaySanDuan;
        lin->invertRadius = lin->crownRadius = lin->bottomHalfWidth = R;
        lin->invertHalfAngle = c.theta1, lin->crownHalfAngle = c.theta3;
        lin->wallHeight = H;
        lin->invertThickness = lin->wallThickness = lin->crownThickness = t;
        lin->invertSpring = lin->wallSpring = lin->crownSpring = 0;
        sec.sanDuan.bottomRise = R, sec.sanDuan.topRise = R;
        sec.sanDuan.sideCrownSpringingThickness = t;
        ASSERT_EQ(0, lin->CheckInput()) << c.type;
        const ThreeCentredGeometry g = lin->SolveGeometry();
        ASSERT_NEAR(R, g.R2, 1e-3) << c.type;
        ASSERT_NEAR(R, g.R4, 1e-3) << c.type;
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, lin->Analyse(n, nodes, it)) << c.type;
        ASSERT_EQ(0, it.failedPass) << c.type << " " << it.failure;
        ASSERT_EQ(30u * (n + 1), nodes.size());
        // angle from the top of each member's node i
        const double t1 = c.theta1 / kDeg, t3 = c.theta3 / kDeg;
        auto theta = [&](int member, int i) {
            const double u = double(i) / n;
            switch (member) {
            case 0:
                return kPi - t1 * u;
            case 1:
                return kPi - t1 - (kPi / 2 - t1) * u;
            case 2:
                return kPi / 2;
            case 3:
                return kPi / 2 - (kPi / 2 - t3) * u;
            default:
                return t3 * (1 - u);
            }
        };
        const double amp = (c.pv - c.ph) * R * R / 4;
        const double mTop = nodes[6 * (5 * (n + 1) - 1) + M_];
        EXPECT_NEAR(std::fabs(amp), std::fabs(mTop), 0.01 * std::fabs(amp)) << c.type;
        const double sign = (amp < 0 ? -1 : 1) * (mTop < 0 ? -1 : 1);
        for (int m = 0; m < 5; ++m)
            for (int i = 0; i <= n; ++i) {
                const double th = theta(m, i), *y = &nodes[6 * (m * (n + 1) + i)];
                const double nExp =
                    R * (c.ph * std::cos(th) * std::cos(th) + c.pv * std::sin(th) * std::sin(th));
                EXPECT_NEAR(nExp, std::fabs(y[N_]), 0.01 * nExp) << c.type << " " << m << " " << i;
                EXPECT_NEAR(sign * amp * std::cos(2 * th), y[M_], 0.01 * std::fabs(amp))
                    << c.type << " " << m << " " << i;
            }
    }
}

// The same ring on springs k under a uniform outward pressure p (negative
// rock pressures) expands without bending, every spring in contact: the hoop
// tension N and the radial displacement w follow from N = (p − k·w)R and
// w = N·R/(E·t):  N = pR/(1 + kR²/(E·t)),  w = pR²/(E·t + kR²),  M = 0.
// (E·t and kR² are of one size here, so the springs' share is tested.)
TEST(ThreeCentredClosedForm, EqualRadiiExpandOnTheirSprings) {
    const float R = 5, t = 0.3f, H = 0.002f, k = 500, p = 80;
    const double Et = 23000e3 * t, kR2 = k * 1000.0 * R * R;
    const double nExp = p * R / (1 + kR2 / Et), wExp = p * R * R / (Et + kR2);
    const int n = 16;
    for (int type : {6, 7}) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, -p, -p);
        CLiningThreeCentred *lin =
            type == 6 ? static_cast<CLiningThreeCentred *>(&sec.sanDuan) : &sec.subWaySanDuan;
        lin->invertRadius = lin->crownRadius = lin->bottomHalfWidth = R;
        lin->wallHeight = H;
        lin->invertThickness = lin->wallThickness = lin->crownThickness = t;
        lin->invertSpring = lin->wallSpring = lin->crownSpring = k;
        sec.sanDuan.bottomRise = R, sec.sanDuan.topRise = R;
        sec.sanDuan.sideCrownSpringingThickness = t;
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, lin->Analyse(n, nodes, it)) << type;
        ASSERT_EQ(0, it.failedPass) << type;
        EXPECT_EQ(1, it.verdict) << type;
        for (size_t i = 0; i < nodes.size() / 6; ++i) {
            const double *y = &nodes[6 * i];
            EXPECT_NEAR(nExp, std::fabs(y[N_]), 0.01 * nExp) << type << " " << i;
            EXPECT_NEAR(wExp, y[V_], 0.01 * wExp) << type << " " << i;
            EXPECT_NEAR(0, y[M_], 0.001 * nExp * t) << type << " " << i;
        }
    }
}

// Data that give no usable section are refused before any analysis, with
// one code-201 message; the section's input check gives the same answer for
// its type and 0 for any other.
TEST(ThreeCentredInput, RefusalsNameTheFault) {
    struct Case {
        const char *name;
        int type;
        void (*apply)(CChenQiData &);
        const char *message; // a part of it
    } cases[] = {
        {"narrow bottom", 6, [](CChenQiData &d) { d.sanDuan.bottomHalfWidth = 0.5f; },
         "底部半宽太小，请修改数据再算！"},
        {"low bottom", 6, [](CChenQiData &d) { d.sanDuan.bottomRise = 0.04f; },
         "底部矢高太小，请修改数据再算！"},
        {"flat chord", 6, [](CChenQiData &d) { d.sanDuan.bottomRise = 0.1f; },
         "底部参数不合理，请修改数据再算！"},
        {"low top", 6, [](CChenQiData &d) { d.sanDuan.topRise = 0.3f; },
         "顶部参数不合理，请修改数据再算！"},
        {"flat top chord", 6, [](CChenQiData &d) { d.sanDuan.topRise = 0.5f; },
         "计算出来的侧顶拱角度<0"},
        {"crown of 90°", 6, [](CChenQiData &d) { d.sanDuan.crownHalfAngle = 90; },
         "“顶拱半中心角”的值90"},
        {"no invert", 6, [](CChenQiData &d) { d.sanDuan.invertHalfAngle = 0; },
         "“底拱半中心角”的值0"},
        {"no wall thickness", 6, [](CChenQiData &d) { d.sanDuan.wallThickness = 0; },
         "“侧墙厚度”的值0"},
        {"arc beyond the wall", 6,
         [](CChenQiData &d) {
             CLining_ChengMenDX_SanDuan &s = d.sanDuan;
             s.bottomHalfWidth = 0.6f, s.bottomRise = 5, s.crownRadius = 1;
         },
         "“侧底拱与侧墙的夹角”的值-"},
        {"narrow bottom", 7, [](CChenQiData &d) { d.subWaySanDuan.bottomHalfWidth = 1.9f; },
         "底部半宽太小，请修改参数再计算！"},
        {"wide crown", 7, [](CChenQiData &d) { d.subWaySanDuan.crownRadius = 3.2f; },
         "顶拱参数不合理，请修改参数再计算！"},
        {"crown of 90°", 7, [](CChenQiData &d) { d.subWaySanDuan.crownHalfAngle = 90; },
         "“顶拱半中心角”的值90"},
        {"no wall", 7, [](CChenQiData &d) { d.subWaySanDuan.wallHeight = 0; }, "“侧墙高度”的值0"},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = c.type;
        c.apply(sec);
        MessageLog log;
        const CalcRun r = RunCalculation(*sec.GetLining());
        EXPECT_EQ(-1, r.rc) << c.name;
        EXPECT_TRUE(r.report.empty()) << c.name;
        ASSERT_EQ(1u, log.msgs.size()) << c.name;
        EXPECT_EQ(201, log.msgs[0].first) << c.name;
        EXPECT_NE(std::string::npos, log.msgs[0].second.find(c.message))
            << c.name << ": " << log.msgs[0].second;
        EXPECT_EQ(-1, sec.CheckSectionInput()) << c.name;
        sec.sectionType = 3; // the other shapes have no such check
        EXPECT_EQ(0, sec.CheckSectionInput()) << c.name;
        JS_ERROR_CODE = 0;
    }
    CChenQiData ok;
    for (int type : {6, 7}) {
        ok.sectionType = type;
        EXPECT_EQ(0, ok.CheckSectionInput()) << type;
    }
}

// The parameter lines in field order, read back into another object; the
// report block.
TEST(ThreeCentredInput, ParameterLinesAndReport) {
    struct Case {
        int type;
        const char *lines; // after the base line
        const char *reportLine;
        std::vector<std::string> order; // labels of the report lines
    } cases[] = {
        {6,
         "3.000000,10.000000,500.000000,3.000000,0.800000,500.000000,0.600000,0.600000,0.600000\n"
         "6.000000,0.600000,500.000000\n"
         "1.500000,500.000000,3.000000,30.000000,500.000000,0.600000,0.600000,0.600000\n",
         "    底部矢高：          \t\t     0.800(m)\n",
         {"底部半宽", "底部矢高", "底拱半径", "底拱半中心角", "底拱厚度", "侧墙高度", "侧墙厚度",
          "顶拱半径", "顶拱半中心角", "侧顶拱拱脚厚度", "顶拱厚度", "底拱围岩弹抗系数",
          "侧墙围岩弹抗系数", "顶拱围岩弹抗系数", "衬砌的弹性模量"}},
        {7,
         "12.400000,9.000000,500.000000,2.200000,0.300000\n"
         "1.650000,0.300000,500.000000\n"
         "2.600000,45.000000,500.000000,0.300000\n",
         "    底拱半中心角：      \t\t     9.000(度)\n",
         {"底部半宽", "底拱半径", "底拱半中心角", "底拱厚度", "侧墙高度", "侧墙厚度", "顶拱半径",
          "顶拱厚度", "底拱围岩弹抗系数", "侧墙围岩弹抗系数", "顶拱围岩弹抗系数",
          "衬砌的弹性模量"}},
    };
    for (const Case &c : cases) {
        CChenQiData a, b;
        CLining *la = a.GetLining(c.type), *lb = b.GetLining(c.type);
        FILE *fp = tmpfile();
        ASSERT_EQ(0, la->SaveData(fp));
        const std::string text = ReadAll(fp);
        EXPECT_EQ(c.lines, text.substr(text.find('\n') + 1)) << c.type;
        // changed values travel
        auto *ta = static_cast<CLiningThreeCentred *>(la);
        ta->crownSpring = 777, ta->wallThickness = 0.45f;
        rewind(fp);
        ASSERT_EQ(0, la->SaveData(fp));
        rewind(fp);
        ASSERT_EQ(0, lb->LoadData(fp));
        fclose(fp);
        auto *tb = static_cast<CLiningThreeCentred *>(lb);
        EXPECT_FLOAT_EQ(777, tb->crownSpring) << c.type;
        EXPECT_FLOAT_EQ(0.45f, tb->wallThickness) << c.type;
        fp = tmpfile();
        ASSERT_EQ(0, la->ReportParams(fp));
        const std::string rep = ReadAll(fp);
        fclose(fp);
        EXPECT_EQ(0u, rep.find("\n[ 衬砌参数 ]\n\n")) << c.type;
        EXPECT_NE(std::string::npos, rep.find(c.reportLine)) << c.type;
        // one line per value, in this order
        size_t at = 0;
        for (const std::string &label : c.order) {
            const size_t k = rep.find("    " + label + "：", at);
            ASSERT_NE(std::string::npos, k) << c.type << " " << label;
            at = k + 1;
        }
        EXPECT_EQ(c.order.size() + 3,
                  static_cast<size_t>(std::count(rep.begin(), rep.end(), '\n')));
        EXPECT_NE(std::string::npos, rep.find("    衬砌的弹性模量：    \t\t 23000.000(MPa)\n"));
    }
    EXPECT_EQ(-1, CLining_SubWay_SanDuan().SaveData(nullptr));
    EXPECT_EQ(-1, CLining_ChengMenDX_SanDuan().LoadData(nullptr));
}

// A whole calculation of each default section under the default loads: the
// verdict and the five member tables; the passes run to one above maxIterations.
TEST(ThreeCentredCalculation, DefaultSectionsWriteTheirTables) {
    struct Case {
        int type;
        const char *lower, *upper;
    } cases[] = {{6, "侧底拱(从右向左等分10段)", "侧顶拱(从侧拱脚向右等分10段)"},
                 {7, "侧底圆角(从右向左等分10段)", "侧顶圆角(从侧拱脚向右等分10段)"}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = c.type;
        MessageLog log;
        const CalcRun r = RunCalculation(*sec.GetLining());
        JS_ERROR_CODE = 0;
        EXPECT_EQ(0, r.rc) << c.type;
        EXPECT_NE(std::string::npos, r.report.find("计算结论")) << c.type;
        for (const char *h : {"底拱(从中心向左等分10段)", c.lower, "侧墙(从底向上等分10段)",
                              c.upper, "顶拱(从拱脚向拱顶等分10段)"})
            EXPECT_NE(std::string::npos, r.report.find(h)) << c.type << " " << h;
        EXPECT_EQ(0, log.Count(201)) << c.type;
    }
    // The default subway section needs three passes; with a limit of one it
    // stops after two without its spring pattern settled.
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 7;
    sec.subWaySanDuan.maxIterations = 1;
    MessageLog log;
    const CalcRun r = RunCalculation(sec.subWaySanDuan);
    JS_ERROR_CODE = 0;
    EXPECT_NE(std::string::npos, r.report.find("计算结论:经过2次迭代,未达到"))
        << r.report.substr(0, 400);
    EXPECT_EQ(1, sec.subWaySanDuan.maxIterations);
}

// The sketch dimensions the shape: the radii found for the side arcs, the
// half width and the heights (type 6 its three rises, type 7 its wall).
TEST(ThreeCentredDrawing, SketchShowsTheSolvedRadiiAndHeights) {
    struct Case {
        int type;
        std::vector<std::string> texts;
    } cases[] = {
        {6,
         {"R=3.000", "R=10.745", "R=8.598", "13.9", "12.4", "10.0", "30.0", "3.000", "0.800",
          "6.000", "1.500"}},
        {7, {"R=12.400", "R=0.308", "R=1.234", "R=2.600", "2.200", "1.650"}},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.sectionType = c.type;
        CBase_SGT pen;
        pen.New_MemDxf();
        ASSERT_EQ(0, sec.GetLining()->DrawCalcSketch(&pen));
        for (const std::string &t : c.texts)
            EXPECT_TRUE(HasText(pen, t)) << c.type << " " << t;
    }
}

// Labels of the three-centred sections, n = 2: nodes 0–2 invert, 3–5 lower
// side arc, 6–8 wall, 9–11 upper side arc, 12–14 crown. Points of the type-6
// defaults: the lowest point (0, 0); the wall bottom (−3, 0.8), its lower arc
// normal at 270° − 10° − 13.852° = 246.148° (−0.40438, −0.91459); the wall
// top (−3, 6.8), its upper arc normal at 90° + 30° + 12.412° = 132.412°
// (−0.67446, 0.73831); the top (0, 8.3). Type 7: the top at 3.74165 (the
// fillets R2 = 0.26022/0.84357 = 0.30847 and R4 = 0.36152/0.29289 =
// 1.23431 on the defaults; wall 0.45734 to 2.10734, crown end 2.98013).
// The invert writes its lowest point, the lower arc its end at the wall, the
// upper arc its start at the wall, the crown its top, all on both passes;
// the type-6 wall both ends, left of a point the diagram does not move right
// of; the type-7 wall none. A positive N moves the diagram inwards.
TEST(ThreeCentredDrawing, ResultLabelsStandByTheirPoints) {
    const LabelPoint bottom{0, 0, 0, -1}, invertEnd{-0.52094f, 0.04558f, -0.17365f, -0.98481f},
        lowerArcEnd{-3, 0.8f, -0.40438f, -0.91459f}, wallBottom{-3, 0.8f, -1, 0},
        wallTop{-3, 6.8f, -1, 0}, upperArcStart{-3, 6.8f, -0.67446f, 0.73831f}, top{0, 8.3f, 0, 1},
        subwayWallBottom{-2.2f, 0.45734f, -1, 0}, subwayWallTop{-2.2f, 2.10734f, -1, 0},
        subwayTop{0, 3.74165f, 0, 1};
    ExpectLabelRows(
        {
            {6, false, {"invert middle, left, over", 0, bottom, 1, 1, true, -2, 2}},
            {6, false, {"invert middle, right, under", 0, bottom, 0, -1, true, -2, -2}},
            {6, false, {"invert end: none", 2, invertEnd, 1, 1, false, 0, 0}},
            {6, false, {"lower arc at the wall", 5, lowerArcEnd, 1, 1, true, -2, 2}},
            {6, false, {"lower arc at the wall mirrored", 5, lowerArcEnd, 0, -1, true, -2, -2}},
            {6, false, {"wall bottom, inside", 6, wallBottom, 1, 1, true, 1, 0}},
            {6, false, {"wall bottom, outside", 6, wallBottom, 1, -1, true, -5, 0}},
            {6, false, {"wall bottom mirrored", 6, wallBottom, 0, 1, true, -5, 0}},
            {6, false, {"wall top", 8, wallTop, 1, 1, true, 1, 0}},
            {6, false, {"upper arc at the wall", 9, upperArcStart, 1, 1, true, -2, -2}},
            {6, false, {"top, right", 14, top, 0, 1, true, -2, -2}},
            {6, true, {"moved invert middle", 0, bottom, 0, 1, true, -3, -2}},
            {6, true, {"moved wall: none", 6, wallBottom, 1, 1, false, 0, 0}},
            {6, true, {"moved upper arc at the wall", 9, upperArcStart, 1, 1, true, -3, -2}},
            {6, true, {"moved top", 14, top, 0, 1, true, -3, -2}},
            {7, false, {"wall bottom: none", 6, subwayWallBottom, 1, 1, false, 0, 0}},
            {7, false, {"wall top: none", 8, subwayWallTop, 0, 1, false, 0, 0}},
            {7, false, {"top", 14, subwayTop, 1, 1, true, -2, -2}},
            {7, true, {"moved top", 14, subwayTop, 1, 1, true, -3, -2}},
        },
        5);
}

// The sketch writes its dimensions at half the pen's sizes and gives the pen
// back as it was.
TEST(ThreeCentredDrawing, SketchDimensionsAtHalfSize) {
    ExpectSketchDimensionsHalved(6, "0.800"); // the bottom rise
    ExpectSketchDimensionsHalved(7, "1.650"); // the wall height
}

// Each shape's own sketch dimensions: type 6 dimensions the upper side arc's
// thickness where it leaves the right wall and puts the half width 5 text
// heights under the invert's outer face (0.3 m below the lowest point);
// type 7's half width stands 5 text heights under the lowest point itself.
TEST(ThreeCentredDrawing, SketchPlacesEachShapesOwnDimensions) {
    struct Case {
        int type;
        float faceDrop; // metres from the lowest point to the half width's level, besides 5 h
        const char *own;
    } cases[] = {{6, 0.3f, "0.550"}, {7, 0, nullptr}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.sectionType = c.type;
        sec.sanDuan.sideCrownSpringingThickness = 0.55f;
        CLiningThreeCentred &lin =
            c.type == 6 ? static_cast<CLiningThreeCentred &>(sec.sanDuan) : sec.subWaySanDuan;
        CBase_SGT pen;
        ASSERT_EQ(0, lin.DrawCalcSketch(&pen));
        if (c.own) {
            EXPECT_TRUE(HasText(pen, c.own)) << c.type;
        }
        const double s = lin.drawingScale, B = lin.bottomHalfWidth;
        const double y = -c.faceDrop * s - 5 * lin.textHeight;
        int lines = 0;
        for (const DxfEntity &e : pen.Entities())
            lines += e.kind == DxfKind::Line && std::fabs(e.x1 + B * s) < 0.5 &&
                     std::fabs(e.x2) < 0.5 && std::fabs(e.y1 - y) < 0.5 &&
                     std::fabs(e.y2 - y) < 0.5;
        EXPECT_EQ(1, lines) << c.type;
    }
}
