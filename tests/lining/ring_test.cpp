// Circular lining (type 0): closed forms of a thin free ring under unequal
// vertical and lateral pressure (half and quarter model), the quarter model
// against the half model node by node on springs, the model choice, the
// parameter lines and the report, the grouting and seismic drawings.
#include "lining_fixture.h"

#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };
} // namespace

// A thin ring (t/R = 1/100) without ground springs under pv on the horizontal
// projection and ph laterally: with θ from the top,
//   N(θ) = −R(ph·cos²θ + pv·sin²θ) (compression),
//   M(θ) = ±(pv − ph)R²/4 · cos 2θ (bending only; axial shortening changes it by
//   t²/12R² ≈ 1e-5).
// Equal pressures are a uniform radial pressure: pure hoop force pR, M = 0.
// Invert node i lies at θ = π − i·π/2n, crown node i at θ = π/2 − i·π/2n.
TEST(RingClosedForm, FreeRingUnderUnequalPressure) {
    const float R = 5, t = 0.05f;
    const int n = 40;
    struct Case {
        float pv, ph;
    } cases[] = {{100, 60}, {80, 80}, {50, 120}};
    for (const Case &c : cases)
        for (int quarter : {0, 1}) {
            CChenQiData sec;
            sec.traceOn = 0;
            SymmetricRockLoads(sec, c.pv, c.ph);
            CLining_YuanXing &ring = sec.yuanXing;
            ring.ringRadius = R, ring.ringThickness = t, ring.ringSpring = 0;
            std::vector<double> nodes;
            LiningIteration it;
            ASSERT_EQ(0, ring.Analyse(n, quarter, nodes, it));
            ASSERT_EQ(0, it.failedPass) << it.failure;
            ASSERT_EQ(12u * (n + 1), nodes.size());
            const double amp = (c.pv - c.ph) * R * R / 4;
            const double mTop = nodes[6 * (2 * n + 1) + M_];
            EXPECT_NEAR(std::fabs(amp), std::fabs(mTop), 0.01 * std::fabs(amp) + 0.05);
            for (int member = 0; member < 2; ++member)
                for (int i = 0; i <= n; ++i) {
                    const double th =
                        member == 0 ? kPi - i * kPi / (2 * n) : kPi / 2 - i * kPi / (2 * n);
                    const double *y = &nodes[6 * (member * (n + 1) + i)];
                    const double nExp = R * (c.ph * std::cos(th) * std::cos(th) +
                                             c.pv * std::sin(th) * std::sin(th));
                    EXPECT_NEAR(nExp, std::fabs(y[N_]), 0.01 * nExp) << member << " " << i;
                    // the moment keeps the sign of the top's, cos 2θ along the ring
                    const double mExp =
                        (amp < 0 ? -1 : 1) * (mTop < 0 ? -1 : 1) * amp * std::cos(2 * th);
                    EXPECT_NEAR(mExp, y[M_], 0.01 * std::fabs(amp) + 0.05) << member << " " << i;
                }
            EXPECT_EQ(0.0, nodes[Q_]); // the shear at the lowest point
        }
}

// On springs, loads symmetric about both axes: the quarter model gives the
// half model's states node by node (crown mirrored: Q, U, W reversed).
TEST(Ring, QuarterEqualsHalfNodeByNode) {
    const int n = 20;
    CChenQiData sec;
    sec.traceOn = 0;
    SymmetricRockLoads(sec, 150, 60);
    CLining_YuanXing &ring = sec.yuanXing;
    ring.ringThickness = 0.4f, ring.ringSpring = 300;
    HalfAndQuarterRuns runs;
    ASSERT_NO_FATAL_FAILURE(runs.Run(ring, n, 2, 2));
    EXPECT_EQ(runs.halfIt.passes, runs.quarterIt.passes);
    for (int k = 0; k < 2 * (n + 1); ++k)
        runs.ExpectSame(k, k, 6, "ring", 1e-4);
    // springs act where the ring presses into the ground (sides under pv > ph)
    EXPECT_GT(runs.half[6 * n + V_], 0);
}

// The model choice follows the loads; the report says when it is the quarter.
TEST(Ring, QuarterModelChoiceAndReport) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 0;
    SymmetricRockLoads(sec, 100, 60);
    CLining_YuanXing &ring = sec.yuanXing;
    EXPECT_EQ(1, ring.IsQuarterModel());
    FILE *fp = tmpfile();
    ASSERT_EQ(0, sec.GetLining()->Calculate(fp));
    std::string rep = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, rep.find("取1/4结构计算"));
    EXPECT_NE(std::string::npos, rep.find("底拱(从拱底向左等分10段)"));
    EXPECT_NE(std::string::npos, rep.find("顶拱(从拱脚向拱顶等分10段)"));
    struct Break {
        const char *what;
        void (*apply)(CHeZaiCanShu &);
    } breaks[] = {
        {"top", [](CHeZaiCanShu &l) { l.topSide = l.topMiddle = l.topRight = 120; }},
        {"lateral", [](CHeZaiCanShu &l) { l.lateralLeftLower = l.lateralRightLower = 90; }},
        {"weight", [](CHeZaiCanShu &l) { l.selfWeightOn = 1, l.unitWeight = 25; }},
        {"grout angle", [](CHeZaiCanShu &l) { l.crownGroutAngle = 60; }},
    };
    for (const Break &b : breaks) {
        SymmetricRockLoads(sec, 100, 60);
        b.apply(sec.loads);
        EXPECT_EQ(0, ring.IsQuarterModel()) << b.what;
        fp = tmpfile();
        EXPECT_EQ(0, ring.Calculate(fp)) << b.what;
        rep = ReadAll(fp);
        fclose(fp);
        EXPECT_EQ(std::string::npos, rep.find("取1/4结构计算")) << b.what;
        EXPECT_NE(std::string::npos, rep.find("顶拱(从拱脚向拱顶等分10段)")) << b.what;
    }
}

TEST(Ring, ParameterLinesReportAndRefusals) {
    CLining_YuanXing a;
    a.ringRadius = 3.5f, a.ringThickness = 0.45f, a.ringSpring = 800;
    CLining_YuanXing b;
    ASSERT_NO_FATAL_FAILURE(ParamsRoundTrip(a, b));
    EXPECT_FLOAT_EQ(3.5f, b.ringRadius);
    EXPECT_FLOAT_EQ(0.45f, b.ringThickness);
    EXPECT_FLOAT_EQ(800, b.ringSpring);
    CFRect r;
    ASSERT_EQ(0, b.GetBoundRect(&r));
    EXPECT_FLOAT_EQ(-3.5f, r.left);
    EXPECT_FLOAT_EQ(7.0f, r.bottom);
    const std::string rep = ParamsReport(b);
    EXPECT_NE(std::string::npos, rep.find("半径：              \t\t     3.500(m)"));
    EXPECT_NE(std::string::npos, rep.find("围岩弹抗系数：      \t\t   800.000(MN/m3)"));
    EXPECT_EQ(-1, b.Calculate(nullptr));
    ExpectShapeRefusals<CLining_YuanXing>(
        0, &CChenQiData::yuanXing,
        {{"衬砌厚度", [](CLining_YuanXing &r) { r.ringThickness = 0; }}});
}

// The sketch shows the crown grouting with its arrows onto the outer face;
// without grouting it shows none.
TEST(Ring, SketchShowsTheCrownGrouting) {
    CChenQiData sec;
    ClearLoads(sec);
    sec.sectionType = 0;
    CBase_SGT bare;
    bare.New_MemDxf();
    ASSERT_EQ(0, sec.GetLining()->DrawCalcSketch(&bare));
    EXPECT_FALSE(HasText(bare, "125.0"));
    sec.loads.crownGrout = 125, sec.loads.crownGroutAngle = 40;
    CBase_SGT pen;
    pen.New_MemDxf();
    sec.GetLining()->DrawCalcSketch(&pen);
    EXPECT_TRUE(HasText(pen, "125.0"));
    EXPECT_GT(pen.EntityCount(), bare.EntityCount() + 4); // tail arc and arrows
}

namespace {
// Lines from radius r1 to radius r2 about (0, cy), drawing units.
int LinesBetween(const DXF &pen, float cy, float r1, float r2, float tol) {
    int k = 0;
    for (const DxfEntity &e : pen.Entities())
        k += e.kind == DxfKind::Line && std::fabs(std::hypot(e.x1, e.y1 - cy) - r1) < tol &&
             std::fabs(std::hypot(e.x2, e.y2 - cy) - r2) < tol;
    return k;
}
} // namespace

// The other parts' grouting p = 30 kPa lies under the lower half: eleven
// arrows, every 18° from one end of the horizontal diameter round to the
// other, from a tail loadArrowScale·p/100 = 0.3 m outside the outer face
// (R + t/2 = 5.5 m) onto it; "30.0" inside the tail, 1.5 text heights over
// its bottom. Below 0.001 kPa nothing is drawn.
TEST(Ring, OtherGroutingUnderTheLowerHalf) {
    CChenQiData sec;
    ClearLoads(sec);
    sec.sectionType = 0;
    CLining *ring = sec.GetLining();
    ring->loadArrowScale = 1;
    CBase_SGT bare;
    bare.New_MemDxf();
    ring->DrawCalcSketch(&bare);
    const float s = ring->drawingScale, th = ring->GetTextHeight(), R = 5;
    const float face = 5.5f * s, tail = 5.8f * s;
    sec.loads.otherGrout = 0.0005f;
    CBase_SGT none;
    none.New_MemDxf();
    ring->DrawGroutLoads(&none);
    EXPECT_EQ(0u, none.EntityCount());

    sec.loads.otherGrout = 30;
    CBase_SGT pen;
    pen.New_MemDxf();
    EXPECT_EQ(0, ring->DrawGroutLoads(&pen));
    EXPECT_EQ(11, LinesBetween(pen, R * s, tail, face, 0.05f));
    int below = 0, ends = 0;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Line) {
            below += e.y2 <= R * s + 0.01f;
            ends += std::fabs(e.y2 - R * s) < 0.01f && std::fabs(std::fabs(e.x2) - face) < 0.01f;
        }
    EXPECT_EQ(11, below);
    EXPECT_EQ(2, ends); // both ends of the horizontal diameter
    const auto label = Texts(pen, "30.0");
    ASSERT_EQ(1u, label.size());
    EXPECT_NEAR(-2 * th, label[0]->x1, 0.01);
    EXPECT_NEAR((R - 5.8f) * s + 1.5f * th, label[0]->y1, 0.01);
}

// Seismic diagrams of the ring (R = 5 m, t = 1 m): every section carries
// c·t (N, c = 40: 40.00) or c·t²/4 (M, c = 300: 75.00); the thickness is
// the same all round, so the diagram is the circle of radius
// R + 0.5·R = 7.5 m (diagram scale 0.5 × R). Per pass the invert and the
// crown are a line of n + 1 points each, off the centre line at both ends;
// the labels, one text height over their point, stand at both ends of the
// invert on both passes and at the top on pass 1 only.
TEST(Ring, SeismicDiagramIsTheSectionValueAllRound) {
    struct Case {
        int kind;
        float c;
        const char *label;
    } cases[] = {{0, 40, "40.00"}, {2, 300, "75.00"}};
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.sectionType = 0;
        CLining *ring = sec.GetLining();
        CBase_SGT sketch;
        sketch.New_MemDxf();
        ring->DrawCalcSketch(&sketch);
        ring->seismicN = 40, ring->seismicM = 300;
        const float s = ring->drawingScale, th = ring->GetTextHeight(), R = 5, rho = 7.5f;
        const int n = 8;
        for (int pass : {1, 0}) {
            CBase_SGT pen;
            pen.New_MemDxf();
            EXPECT_EQ(1, ring->DrawSeismicDiagram(&pen, c.kind, n, pass));
            const float side = pass ? -1.0f : 1.0f;
            int lines = 0;
            for (const DxfEntity &e : pen.Entities()) {
                if (e.kind != DxfKind::Polyline || e.verts.size() != size_t(n + 1))
                    continue; // the centre line under it has other counts
                ++lines;
                for (const DxfVertex &v : e.verts) {
                    EXPECT_NEAR(rho * s, std::hypot(v.x, v.y - R * s), 0.05f) << c.kind;
                    EXPECT_GE(side * v.x, -0.01f) << c.kind << " " << pass;
                }
            }
            EXPECT_EQ(2, lines) << c.kind << " " << pass;
            const auto labels = Texts(pen, c.label);
            ASSERT_EQ(pass ? 3u : 2u, labels.size()) << c.kind;
            // lowest point, end of the horizontal diameter, top
            const float at[3][2] = {{0, R - rho}, {side * rho, R}, {0, R + rho}};
            for (int k = 0; k < (pass ? 3 : 2); ++k) {
                bool found = false;
                for (const DxfEntity *e : labels)
                    found |= std::fabs(e->x1 - at[k][0] * s) < 0.05f &&
                             std::fabs(e->y1 - (at[k][1] * s + th)) < 0.05f;
                EXPECT_TRUE(found) << c.kind << " pass " << pass << " point " << k;
            }
        }
    }
}

// Without seismic values (c = 0) the closed shapes keep the normalisation
// factor 1: every point of the diagram is finite, the ring's lie on its
// centre line (a value 0 drawn at any scale), the labels read 0.00.
TEST(ClosedShapes, ZeroSeismicKeepsFiniteDiagrams) {
    for (int type : {0, 12, 13}) {
        CChenQiData sec;
        sec.sectionType = type;
        CLining *lin = sec.GetLining();
        CBase_SGT sketch;
        sketch.New_MemDxf();
        lin->DrawCalcSketch(&sketch);
        lin->seismicN = lin->seismicQ = lin->seismicM = 0;
        for (int kind = 0; kind < 3; ++kind) {
            CBase_SGT pen;
            pen.New_MemDxf();
            EXPECT_EQ(1, lin->DrawSeismicDiagram(&pen, kind, 6, 0)) << type;
            size_t points = 0;
            for (const DxfEntity &e : pen.Entities())
                for (const DxfVertex &v : e.verts) {
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << type << " " << kind;
                    if (type == 0) { // R = 5 m about (0, R)
                        const float R = 5 * lin->drawingScale;
                        EXPECT_NEAR(R, std::hypot(v.x, v.y - R), 0.05f);
                    }
                    ++points;
                }
            EXPECT_GT(points, 6u) << type;
            EXPECT_FALSE(Texts(pen, "0.00").empty()) << type;
            for (const DxfEntity &e : pen.Entities())
                EXPECT_TRUE(e.kind != DxfKind::Text || e.text == "0.00") << type << " " << e.text;
        }
    }
}

// The ring computed on its own with seismic action and every grouting
// writes its sheets, and an independent reader audits them clean.
class RingSheets : public KvWorkDirTest {
  protected:
    RingSheets() : KvWorkDirTest("kv_ring_") {}
};

TEST_F(RingSheets, SeismicAndGroutingSheetsPassTheAudit) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 0;
    SeismicOn(sec);
    sec.loads.otherGrout = 35, sec.loads.crownGrout = 20, sec.loads.crownGroutAngle = 45;
    sec.SetFileName("&KV_0001");
    FILE *fp = tmpfile();
    ASSERT_EQ(1, sec.WriteCalcReport(fp));
    fclose(fp);
    std::vector<std::string> files{G_strWorkPath + sec.GetDxfFileName(0)};
    DXF sheet;
    ASSERT_EQ(1, sheet.Read_FileDxf_To_Mem(files[0].c_str()));
    EXPECT_EQ(1u, Texts(sheet, "弯矩图(设计值,地震作用)").size());
    CBase_SGT sketch;
    sketch.New_MemDxf();
    sec.GetLining()->DrawCalcSketch(&sketch);
    EXPECT_TRUE(HasText(sketch, "35.0"));
    files.push_back(G_strWorkPath + "grout.dxf");
    ASSERT_LE(0, sketch.Write_MemDxf_To_File(files.back().c_str()));
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
}

// Labels of the ring (R 5 m, two segments per member; invert nodes 0..2 from
// the lowest point, crown nodes 3..5 to the top): the lowest and the highest
// point on the left pass only, 2 text heights left and 2 over or under the
// point by its side of the centre line; the end of the horizontal diameter
// on both passes, 5 left or 2 right by its side, 1 down; nothing where the
// crown starts. Deformed: the invert's ends (−3, −2), the top (−5, −2) on
// the left pass only.
TEST(Ring, ResultLabelsStandAtTheirPoints) {
    const LabelPoint bottom{0, 0, 0, -1}, side{-5, 5, -1, 0}, top{0, 10, 0, 1};
    const LabelCase diagram[] = {
        {"lowest point, over", 0, bottom, 1, 1, true, -2, 2},
        {"lowest point, under", 0, bottom, 1, -1, true, -2, -2},
        {"lowest point once", 0, bottom, 0, 1, false, 0, 0},
        {"diameter's end, outside", 2, side, 1, -1, true, -5, -1},
        {"diameter's end, inside", 2, side, 1, 1, true, 2, -1},
        {"diameter's end mirrored", 2, side, 0, -1, true, 2, -1},
        {"crown's start", 3, side, 1, 1, false, 0, 0},
        {"top, under", 5, top, 1, 1, true, -2, -2},
        {"top once", 5, top, 0, 1, false, 0, 0},
    };
    const LabelCase deformed[] = {
        {"lowest point mirrored", 0, bottom, 0, 1, true, -3, -2},
        {"diameter's end", 2, side, 1, 1, true, -3, -2},
        {"crown's start", 3, side, 1, 1, false, 0, 0},
        {"top", 5, top, 1, 1, true, -5, -2},
        {"top once", 5, top, 0, 1, false, 0, 0},
    };
    CChenQiData sec;
    for (const LabelCase &c : diagram)
        ExpectLabelAt(sec.yuanXing, 2, 6, c, false);
    for (const LabelCase &c : deformed)
        ExpectLabelAt(sec.yuanXing, 2, 6, c, true);
}
