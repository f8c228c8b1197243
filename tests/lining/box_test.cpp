// Rectangular lining (type 13): the closed box frame's closed form, a uniform
// outward pressure on springs, the quarter model against the half model node
// by node and in its drawings, the model choice, defaults, lines and refusals.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

void Box(CLining_JuXing &b, float B, float H, float t, float k) {
    b.floorHalfWidth = B, b.wallHeight = H;
    b.floorThickness = b.wallThickness = b.roofThickness = t;
    b.floorSpring = b.wallSpring = b.roofSpring = k;
}

double Sign(double v) {
    return v < 0 ? -1.0 : 1.0;
}
} // namespace

// A free box (no springs) of span L = 2B and height H with equal members under
// q on roof and floor and p on the walls. By symmetry every corner turns
// alike; slope-deflection with the symmetric stiffness 2EI/ℓ of each member
// gives the corner moment (equal EI)
//   Mc = (q·L³ + p·H³) / (12·(L + H)),
// the floor's moment M(x) = q·L²/8 − Mc − q·x²/2 from its middle, the wall's
// M(y) = p·H²/8 − Mc − p·(y − H/2)²/2, axial forces p·H/2 in the slabs and
// q·L/2 in the walls, shear q·x in the floor. Thin members (t = 0.1 m) keep the
// axial shortening's share below 0.1 %.
TEST(BoxClosedForm, FreeBoxUnderRoofAndWallLoads) {
    struct Case {
        const char *name;
        float B, H, q, p;
        int quarter;
    } cases[] = {{"wide, half", 3, 4, 100, 50, 0},
                 {"tall, half", 2, 7, 60, 90, 0},
                 {"square, half", 3, 6, 100, 40, 0},
                 {"square, quarter", 3, 6, 100, 40, 1}};
    const int n = 24;
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, c.q, c.p);
        CLining_JuXing &box = sec.juXing;
        Box(box, c.B, c.H, 0.1f, 0);
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, box.Analyse(n, c.quarter, nodes, it)) << c.name;
        ASSERT_EQ(0, it.failedPass) << c.name << " " << it.failure;
        const int members = c.quarter ? 4 : 3;
        ASSERT_EQ(6u * members * (n + 1), nodes.size()) << c.name;
        const double L = 2.0 * c.B, H = c.H;
        const double Mc = (c.q * L * L * L + c.p * H * H * H) / (12 * (L + H));
        const double big = std::max(std::fabs(c.q * L * L / 8 - Mc), Mc);
        const double tolM = 0.005 * big;
        const double sm = Sign(nodes[M_]) * Sign(c.q * L * L / 8 - Mc); // the engine's sign
        const double sn = Sign(nodes[N_]);
        auto at = [&](int member, int i, int comp) {
            return nodes[6 * (member * (n + 1) + i) + comp];
        };
        for (int i = 0; i <= n; ++i) {
            const double x = c.B * i / n;
            EXPECT_NEAR(sm * (c.q * L * L / 8 - Mc - c.q * x * x / 2), at(0, i, M_), tolM)
                << c.name << " floor " << i;
            EXPECT_NEAR(sn * c.p * H / 2, at(0, i, N_), 0.002 * c.p * H)
                << c.name << " floor " << i;
            EXPECT_NEAR(c.q * x, std::fabs(at(0, i, Q_)), 0.002 * c.q * L)
                << c.name << " floor " << i;
            // the roof (the last member) runs from the corner to the middle
            const double xr = c.B * (n - i) / n;
            EXPECT_NEAR(sm * (c.q * L * L / 8 - Mc - c.q * xr * xr / 2), at(members - 1, i, M_),
                        tolM)
                << c.name << " roof " << i;
        }
        // wall nodes: over the whole height, or lower and upper half
        const int wallMembers = c.quarter ? 2 : 1;
        for (int w = 0; w < wallMembers; ++w)
            for (int i = 0; i <= n; ++i) {
                const double y = c.quarter ? (w + double(i) / n) * H / 2 : H * i / n;
                const double m = c.p * H * H / 8 - Mc - c.p * (y - H / 2) * (y - H / 2) / 2;
                EXPECT_NEAR(sm * m, at(1 + w, i, M_), tolM) << c.name << " wall " << y;
                EXPECT_NEAR(sn * c.q * L / 2, at(1 + w, i, N_), 0.002 * c.q * L)
                    << c.name << " wall " << y;
            }
    }
}

// A uniform outward pressure p on every side of a large box on springs k:
// far from the corners (β·B ≈ 11, β = (k/4EI)^¼) each member lies on the
// ground as an endless beam on springs, which settles by V = p/k without
// bending: the rock resistance k·V equals p at the floor's middle and at the
// wall's mid-height, and the moment there is nil beside the corner moments.
TEST(BoxClosedForm, UniformOutwardPressureOnSprings) {
    const float p = 80, k = 500, t = 0.6f, B = 15, H = 30;
    const double E = 23000e3, I = t * t * t / 12.0;
    const double beta = std::pow(k * 1000.0 / (4 * E * I), 0.25);
    ASSERT_GT(beta * B, 10);
    const int n = 60;
    for (int quarter : {0, 1}) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, -p, -p);
        CLining_JuXing &box = sec.juXing;
        Box(box, B, H, t, k);
        EXPECT_EQ(1, box.IsQuarterModel());
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, box.Analyse(n, quarter, nodes, it));
        ASSERT_EQ(0, it.failedPass);
        EXPECT_EQ(1, it.verdict) << quarter; // every spring in contact
        const double vExp = p / (k * 1000.0);
        const double *floorMid = &nodes[0];
        const double *wallMid = &nodes[6 * (quarter ? 2 * (n + 1) : (n + 1) + n / 2)];
        for (const double *y : {floorMid, wallMid}) {
            EXPECT_NEAR(vExp, y[V_], 1e-3 * vExp) << quarter;
            EXPECT_NEAR(0, y[M_], 1e-3 * p / (beta * beta)) << quarter;
        }
    }
}

// On springs, loads symmetric about both axes: the quarter model gives the
// half model's states at every node where the two meshes meet (the quarter's
// wall has twice the nodes per metre), the upper quarter mirrored with Q, U
// and W reversed. Under pv > ph floor and roof lift off their springs and
// the walls' springs hold nothing vertically: the half model's vertical
// position is then free (any rigid shift is a solution), so only the forces
// are compared; the quarter's cut at mid-height takes the symmetric one.
TEST(Box, QuarterEqualsHalfNodeByNode) {
    struct Case {
        float pv, ph;
        int components; // compared: N, Q, M (3) or all six
    } cases[] = {{60, 150, 6}, {150, 60, 3}};
    const int n = 16;
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, c.pv, c.ph);
        CLining_JuXing &box = sec.juXing;
        Box(box, 3, 6, 0.5f, 300);
        ASSERT_EQ(1, box.IsQuarterModel());
        HalfAndQuarterRuns runs;
        ASSERT_NO_FATAL_FAILURE(runs.Run(box, n, 3, 4));
        EXPECT_EQ(1, runs.halfIt.verdict);
        EXPECT_EQ(1, runs.quarterIt.verdict);
        const std::string pv = std::to_string(c.pv) + " ";
        for (int i = 0; i <= n; ++i) {
            runs.ExpectSame(i, i, c.components, pv + "floor");
            runs.ExpectSame(2 * (n + 1) + i, 3 * (n + 1) + i, c.components, pv + "roof");
        }
        for (int j = 0; j <= n; ++j) // half wall node j at y = j·H/n
            runs.ExpectSame((n + 1) + j, HalfAndQuarterRuns::QuarterWallNode(1, n, j), c.components,
                            pv + "wall");
    }
}

// The result drawings of a quarter run show the whole section: every point of
// the half run's diagram (both passes, kinds with and without a reversed sign)
// lies on the quarter run's diagram.
TEST(Box, QuarterDrawingsFollowTheMirroredSigns) {
    const int n = 8;
    CChenQiData sec;
    sec.traceOn = 0;
    SymmetricRockLoads(sec, 60, 150);
    CLining_JuXing &box = sec.juXing;
    Box(box, 3, 6, 0.5f, 300);
    box.drawingScale = 100;
    auto points = [&](int quarter, int kind) {
        std::vector<double> nodes;
        LiningIteration it;
        EXPECT_EQ(0, box.Analyse(n, quarter, nodes, it));
        CBase_SGT pen;
        pen.New_MemDxf();
        for (int pass : {1, 0}) {
            if (kind < 0)
                EXPECT_EQ(0, box.DrawDeformedShape(&pen, n, nodes.data(), pass));
            else
                EXPECT_EQ(0, box.DrawResultDiagram(&pen, kind, n, nodes.data(), pass));
        }
        std::vector<std::pair<float, float>> pts;
        for (const DxfEntity &e : pen.Entities())
            if (e.color == 3) // the diagram, not the centre line under it
                for (const DxfVertex &v : e.verts)
                    pts.emplace_back(v.x, v.y);
        return pts;
    };
    for (int kind : {-1, 0, 1, 2, 4, 5}) {
        const auto h = points(0, kind), q = points(1, kind);
        ASSERT_FALSE(h.empty());
        for (const auto &ph : h) {
            double best = 1e30;
            for (const auto &pq : q)
                best = std::min(
                    best, std::hypot(double(ph.first - pq.first), double(ph.second - pq.second)));
            EXPECT_LT(best, 2.0) << "kind " << kind << " at (" << ph.first << ", " << ph.second
                                 << ")";
        }
    }
}

// Doubly symmetric loads on the default square run the quarter model; each of
// these breaks it (the springs and the combination factors too).
TEST(Box, ModelChoice) {
    struct Break {
        const char *what;
        void (*apply)(CChenQiData &);
    } breaks[] = {
        {"none", [](CChenQiData &) {}},
        {"not square", [](CChenQiData &s) { s.juXing.wallHeight = 6.0001f; }},
        {"roof grouting start", [](CChenQiData &s) { s.loads.roofGroutStart = 0.002f; }},
        {"roof thickness", [](CChenQiData &s) { s.juXing.roofThickness = 0.7f; }},
        {"wall thickness", [](CChenQiData &s) { s.juXing.wallThickness = 0.5f; }},
        {"roof spring", [](CChenQiData &s) { s.juXing.roofSpring = 800; }},
        {"bottom rock factor", [](CChenQiData &s) { s.zuhe.rows[kLoadBottomRock].partial = 1.2f; }},
        {"grouting factor",
         [](CChenQiData &s) {
             s.loads.crownGrout = s.loads.otherGrout = 20;
             s.zuhe.rows[kLoadCrownGrout].partial = 1.3f;
         }},
        {"self weight", [](CChenQiData &s) { s.loads.selfWeightOn = 1, s.loads.unitWeight = 25; }},
    };
    for (const Break &b : breaks) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = 13;
        SymmetricRockLoads(sec, 60, 150);
        b.apply(sec);
        const bool quarter = std::string(b.what) == "none";
        EXPECT_EQ(quarter ? 1 : 0, sec.juXing.IsQuarterModel()) << b.what;
        FILE *fp = tmpfile();
        EXPECT_EQ(0, sec.GetLining()->Calculate(fp)) << b.what;
        const std::string rep = ReadAll(fp);
        fclose(fp);
        EXPECT_EQ(quarter, rep.find("取1/4结构计算") != std::string::npos) << b.what;
        EXPECT_EQ(quarter, rep.find("侧墙(从下向中间等分10段)") != std::string::npos) << b.what;
        EXPECT_EQ(!quarter, rep.find("顶板(从左向中心等分10段)") != std::string::npos) << b.what;
        EXPECT_NE(std::string::npos, rep.find("底板(从中心向左等分10段)")) << b.what;
    }
}

// The default section (B 3, H 6, thicknesses 0.6, springs 500) under the
// section's default loads (top pressure, inner water, self weight) runs the
// half model with three tables.
TEST(Box, DefaultsLinesAndReport) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 13;
    CLining_JuXing &box = sec.juXing;
    EXPECT_FLOAT_EQ(3.0f, box.floorHalfWidth);
    EXPECT_FLOAT_EQ(6.0f, box.wallHeight);
    for (float t : {box.floorThickness, box.wallThickness, box.roofThickness})
        EXPECT_FLOAT_EQ(0.6f, t);
    for (float k : {box.floorSpring, box.wallSpring, box.roofSpring})
        EXPECT_FLOAT_EQ(500, k);
    EXPECT_EQ(0, box.IsArchRoof());
    ExpectBoundRect(box, -3, 3, 0, 6);
    EXPECT_FLOAT_EQ(6, box.GetSideHeight(1));
    EXPECT_FLOAT_EQ(3, box.GetHalfWidth(1));
    EXPECT_EQ(0, box.IsQuarterModel());
    FILE *fp = tmpfile();
    EXPECT_EQ(0, sec.GetLining()->Calculate(fp));
    std::string rep = ReadAll(fp);
    fclose(fp);
    EXPECT_EQ(std::string::npos, rep.find("取1/4结构计算"));
    for (const char *h :
         {"底板(从中心向左等分10段)", "侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"})
        EXPECT_NE(std::string::npos, rep.find(h)) << h;

    CLining_JuXing a;
    a.floorHalfWidth = 2.5f, a.floorThickness = 0.45f, a.floorSpring = 300;
    a.wallHeight = 4.25f, a.wallThickness = 0.35f, a.wallSpring = 200;
    a.roofThickness = 0.55f, a.roofSpring = 700;
    CLining_JuXing b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(a, b));
    const float want[8] = {2.5f, 0.45f, 300, 4.25f, 0.35f, 200, 0.55f, 700};
    const float got[8] = {b.floorHalfWidth, b.floorThickness, b.floorSpring,   b.wallHeight,
                          b.wallThickness,  b.wallSpring,     b.roofThickness, b.roofSpring};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(want[i], got[i]) << i;
    rep = ParamsReport(b);
    EXPECT_NE(std::string::npos, rep.find("侧墙高度：          \t\t     4.250(m)"));
    EXPECT_NE(std::string::npos, rep.find("顶板围岩弹抗系数：  \t\t   700.000(MN/m3)"));
    EXPECT_EQ(-1, b.Calculate(nullptr));
    EXPECT_EQ(-1, b.LoadData(nullptr));
}

// Degenerate dimensions are refused naming the value; a wall below 1 mm
// between slabs thin enough for their faces is the wall runner's failure in
// the first pass.
TEST(Box, Refusals) {
    ExpectShapeRefusals<CLining_JuXing>(
        13, &CChenQiData::juXing,
        {
            {"底板半宽", [](CLining_JuXing &b) { b.floorHalfWidth = -1; }},
            {"底板半宽", [](CLining_JuXing &b) { b.floorHalfWidth = 0; }},
            {"侧墙高度", [](CLining_JuXing &b) { b.wallHeight = -2; }},
            {"底板厚度", [](CLining_JuXing &b) { b.floorThickness = 0; }},
            {"侧墙厚度", [](CLining_JuXing &b) { b.wallThickness = 0; }},
            {"顶板厚度", [](CLining_JuXing &b) { b.roofThickness = -0.1f; }},
        });
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 13;
    sec.juXing.wallHeight = 0.0005f;
    sec.juXing.floorThickness = sec.juXing.roofThickness = 0.0001f;
    MessageLog log;
    FILE *fp = tmpfile();
    EXPECT_EQ(-1, sec.GetLining()->Calculate(fp));
    const std::string rep = ReadAll(fp);
    fclose(fp);
    JS_ERROR_CODE = 0;
    EXPECT_NE(std::string::npos, rep.find("第1次计算构件计算出错"));
}

// A sketch drawn by a fresh section is the one drawn again: the dimensions
// take the drawing scale that the sketch itself sets (the ring and the
// transition section too).
TEST(Box, SketchDimensionsUseTheSketchScale) {
    for (int type : {0, 12, 13}) {
        CChenQiData sec;
        sec.sectionType = type;
        CLining *lin = sec.GetLining();
        ASSERT_FLOAT_EQ(1, lin->drawingScale);
        CBase_SGT first, again;
        first.New_MemDxf();
        again.New_MemDxf();
        ASSERT_EQ(0, lin->DrawCalcSketch(&first));
        ASSERT_GT(lin->drawingScale, 10);
        ASSERT_EQ(0, lin->DrawCalcSketch(&again));
        ASSERT_EQ(first.EntityCount(), again.EntityCount()) << type;
        for (int i = 0; i < first.EntityCount(); ++i) {
            const DxfEntity &a = first.Entities()[i], &b = again.Entities()[i];
            EXPECT_NEAR(a.x1, b.x1, 1e-3) << type << " entity " << i << " " << a.text;
            EXPECT_NEAR(a.y1, b.y1, 1e-3) << type << " entity " << i << " " << a.text;
        }
    }
}

// Labels of the default box (B 3 m, H 6 m, two segments per member). Half
// model, nodes floor 0..2 from the middle, wall 3..5 from the foot, roof
// 6..8 to the middle: slab ends 2 text heights left and 2 over or under the
// point, the middles on the left pass only; wall ends 1 right or 5 left by
// the point's side of the wall. The quarter run (floor 0..2, wall 3..5 to
// mid-height, its mirror: wall 6..8 from mid-height, roof 9..11 from the
// corner) labels the four corners only, its deformed shape the slabs' ends.
TEST(Box, ResultLabelsStandAtTheirPoints) {
    const LabelPoint floorMid{0, 0, 0, -1}, floorEnd{-3, 0, 0, -1}, foot{-3, 0, -1, 0};
    const LabelPoint wallMid{-3, 3, -1, 0}, wallTop{-3, 6, -1, 0};
    const LabelPoint roofEnd{-3, 6, 0, 1}, roofMid{0, 6, 0, 1};
    const LabelCase half[] = {
        {"floor middle, over", 0, floorMid, 1, 1, true, -2, 2},
        {"floor middle once", 0, floorMid, 0, 1, false, 0, 0},
        {"floor corner, under", 2, floorEnd, 0, -1, true, -2, -2},
        {"wall foot, inside", 3, foot, 1, 1, true, 1, 0},
        {"wall foot mirrored", 3, foot, 0, 1, true, -5, 0},
        {"wall middle", 4, wallMid, 1, 1, false, 0, 0},
        {"wall top, outside", 5, wallTop, 1, -1, true, -5, 0},
        {"roof corner, under", 6, roofEnd, 0, 1, true, -2, -2},
        {"roof middle, over", 8, roofMid, 1, -1, true, -2, 2},
        {"roof middle once", 8, roofMid, 0, -1, false, 0, 0},
    };
    const LabelCase quarter[] = {
        {"floor middle", 0, floorMid, 1, 1, false, 0, 0},
        {"floor corner, under", 2, floorEnd, 1, -1, true, -2, -2},
        {"wall foot, inside", 3, foot, 1, 1, true, 1, 0},
        {"wall mid-height", 5, wallMid, 1, 1, false, 0, 0},
        {"mirrored wall mid-height", 6, wallMid, 0, 1, false, 0, 0},
        {"wall top, outside", 8, wallTop, 1, -1, true, -5, 0},
        {"wall top mirrored", 8, wallTop, 0, -1, true, 1, 0},
        {"roof corner, under", 9, roofEnd, 1, 1, true, -2, -2},
        {"roof middle", 11, roofMid, 1, 1, false, 0, 0},
    };
    const LabelCase quarterDeformed[] = {
        {"floor middle", 0, floorMid, 1, 1, true, -3, -2},
        {"wall foot", 3, foot, 1, 1, false, 0, 0},
        {"wall top", 8, wallTop, 0, 1, false, 0, 0},
        {"roof middle", 11, roofMid, 0, 1, true, -3, -2},
    };
    CChenQiData sec;
    SymmetricRockLoads(sec, 60, 150);
    for (const LabelCase &c : half)
        ExpectLabelAt(sec.juXing, 2, 9, c, false);
    std::vector<double> nodes;
    LiningIteration it;
    ASSERT_EQ(0, sec.juXing.Analyse(2, 1, nodes, it)); // the quarter's node layout
    for (const LabelCase &c : quarter)
        ExpectLabelAt(sec.juXing, 2, 12, c, false);
    for (const LabelCase &c : quarterDeformed)
        ExpectLabelAt(sec.juXing, 2, 12, c, true);
}

// A zero diagram puts every label on the side its drawing gives a point on
// the centre line: under the box's slabs and left of its walls; over the
// ring's lowest and highest point and right of its diameter's end; over the
// transition section's slabs and right of its walls. Default sections, two
// segments per member, left pass; places (m) and offsets (text heights).
TEST(Box, LabelsOfPointsOnTheCentreLine) {
    struct Place {
        float x, y, dx, dy;
    };
    struct Case {
        int type;
        std::vector<Place> places;
    } cases[] = {
        {13,
         {{0, 0, -2, -2},
          {-3, 0, -2, -2},
          {-3, 0, -5, 0},
          {-3, 6, -5, 0},
          {-3, 6, -2, -2},
          {0, 6, -2, -2}}},
        {0, {{0, 0, -2, 2}, {-5, 5, 2, -1}, {0, 10, -2, 2}}},
        {12,
         {{0, 0, -2, 2},
          {-3, 0, -2, 2},
          {-6, 3, 1, -1},
          {-6, 9, 1, -1},
          {-3, 12, -2, 2},
          {0, 12, -2, 2}}},
    };
    const int n = 2;
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.sectionType = c.type;
        CLining &lin = *sec.GetLining();
        lin.drawingScale = 100;
        const float h = lin.GetTextHeight();
        const std::vector<double> zero(6 * 5 * (n + 1), 0.0);
        CBase_SGT pen;
        ASSERT_EQ(0, lin.DrawResultDiagram(&pen, M_, n, zero.data(), 1));
        const auto texts = Texts(pen, "0.0");
        EXPECT_EQ(c.places.size(), texts.size()) << c.type;
        for (const Place &p : c.places) {
            const float x = p.x * 100 + p.dx * h, y = p.y * 100 + p.dy * h;
            bool at = false;
            for (const DxfEntity *e : texts)
                at |= std::fabs(e->x1 - x) < 0.1f && std::fabs(e->y1 - y) < 0.1f;
            EXPECT_TRUE(at) << c.type << ": (" << x << ", " << y << ")";
        }
    }
}

// The sketches of the ring, the transition section and the box write their
// dimensions at half the pen's dimension sizes and give the sizes back.
TEST(Box, SketchDimensionsHalved) {
    ExpectSketchDimensionsHalved(0, "1.000");
    ExpectSketchDimensionsHalved(12, "3.000");
    ExpectSketchDimensionsHalved(13, "3.000");
}
