// Portal-arch shapes and the ground-spring iteration: closed forms of
// semicircular arches through the chain driver, a hard-rock portal through the
// whole iteration, the spring pattern of the default section, and the passes
// that give no valid result.
#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"
#include "lining/shapes/chengmen.h"
#include "lining/shapes/chengmen_fangong.h"
#include "lining/shapes/chengmen_yuanjiao.h"
#include "lining/shapes/portal.h"
#include "lining_fixture.h"

#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

// The section's portal lining with a 0.5 m floor or invert, 0.6 m walls, 0.8 m
// at the springing and 0.7 m at the crown.
CLiningPortal *PortalWithThicknesses(CChenQiData &sec, int type) {
    sec.sectionType = type;
    auto *lin = dynamic_cast<CLiningPortal *>(sec.GetLining());
    if (!lin)
        return nullptr;
    if (auto *t3 = dynamic_cast<CLining_ChengMenDongXing *>(lin))
        t3->floorThickness = 0.5f;
    if (auto *t4 = dynamic_cast<CLining_ChengMenDongXingYuanJiao *>(lin))
        t4->floorThickness = 0.5f;
    if (auto *t5 = dynamic_cast<CLining_ChengMenDX_FanGong *>(lin))
        t5->invertThickness = 0.5f;
    lin->wallThickness = 0.6f, lin->crownSpringingThickness = 0.8f, lin->crownThickness = 0.7f;
    return lin;
}
} // namespace

// A semicircular arch of radius R under a load w per horizontal length over the
// whole span, bending deformation only (t/R = 1/100: the axial shortening
// changes the moments by t²/12R², 1e-5):
// - two hinges: thrust H = 4wR/(3π), crown moment wR²/2 − HR;
// - fixed feet: with φ from the crown, x = R sin φ, y = R(1 − cos φ),
//   M = Mc + H·y − w·x²/2; ∫M ds = 0 and ∫M·y ds = 0 give
//     Mc·π/2 + H·R(π/2 − 1) = wR²·π/8
//     Mc·(π/2 − 1) + H·R(3π/4 − 2) = wR²·(π/4 − 1/3)/2.
// The half arch runs from the left springing (hinge or fixed) to the crown
// (symmetry cut).
TEST(PortalClosedForm, SemicircularArchUnderVerticalLoad) {
    const float R = 5, t = 0.05f, w = 40;
    const int n = 40;
    CChenQiData sec;
    TestLining lin;
    lin.owner = &sec;
    lin.width = 2 * R, lin.height = R;
    TopLoadOnly(sec, w);
    // fixed arch: Mc = m·wR², H = h·wR
    const double a11 = kPi / 2, a12 = kPi / 2 - 1, b1 = kPi / 8;
    const double a21 = kPi / 2 - 1, a22 = 3 * kPi / 4 - 2, b2 = (kPi / 4 - 1.0 / 3) / 2;
    const double det = a11 * a22 - a12 * a21;
    const double m = (b1 * a22 - a12 * b2) / det, h = (a11 * b2 - a21 * b1) / det;
    const double wR2 = w * R * R;
    struct Case {
        int boundary; // 1 hinge, 2 fixed
        double crown, springing, thrust;
    } cases[] = {
        {1, wR2 * (0.5 - 4 / (3 * kPi)), 0, 4 * w * R / (3 * kPi)},
        {2, m * wR2, (m + h - 0.5) * wR2, h * w * R},
    };
    for (const Case &c : cases) {
        TestChain tc;
        tc.Add(
            [&lin, R, t](const int *nf, const int *mf, double *T, double *F) {
                return lin.RunCrownArch(n, {.R = R, .t1 = t, .t2 = t, .phi = 1.5707964f}, nf, mf, T,
                                        F, 1, nullptr);
            },
            n, R * 1.5707964f / n, 0, R, 0, 0);
        CLining::GetBoundaryMatrix(c.boundary, tc.chain.start.rows);
        CLining::GetBoundaryMatrix(0, tc.chain.end.rows);
        ASSERT_EQ(0, tc.Solve(lin));
        EXPECT_EQ(0, tc.chain.report.mechanism);
        EXPECT_EQ(1, tc.chain.report.converged);
        const double tol = 2e-3 * wR2;
        EXPECT_NEAR(tc.At(n, M_), c.crown, tol) << c.boundary;
        EXPECT_NEAR(tc.At(0, M_), c.springing, tol) << c.boundary;
        EXPECT_NEAR(-tc.At(n, N_), c.thrust, 2e-3 * w * R)
            << c.boundary; // compression at the crown
        // at the springing the section is vertical: N carries the half load wR
        EXPECT_NEAR(-tc.At(0, N_), w * R, 2e-3 * w * R) << c.boundary;
    }
}

// A 0.3 m portal in hard rock (k 3000 MN/m³ everywhere) under a top pressure
// through the shape's whole iteration: it ends with a pattern that holds, every
// flag agrees with its node's normal displacement, the crown (pressed inwards)
// carries no rock resistance, and ten and forty segments agree.
TEST(Portal, HardRockSectionThroughTheWholeIteration) {
    auto run = [](int n, CChenQiResult &res, CChenQiData0 &in) {
        CChenQiData sec;
        sec.traceOn = 0;
        TopLoadOnly(sec, 150);
        CLining_ChengMenDongXing &p = sec.chengMen;
        p.floorThickness = p.wallThickness = p.crownSpringingThickness = p.crownThickness = 0.3f;
        p.floorSpring = p.wallSpring = p.crownSpring = 3000;
        sec.segmentsPerMember = n;
        in.segments = n;
        in.sectionKind = 1;
        res.input = &in;
        res.ResetLines();
        sec.resultRecord = &res;
        sec.situationNumber = 1;
        return RunCalculation(sec);
    };
    CChenQiData0 in10, in40;
    CChenQiResult r10, r40;
    const CalcRun a = run(10, r10, in10);
    ASSERT_EQ(0, a.rc);
    EXPECT_EQ(1, r10.converged[0]);
    EXPECT_GE(r10.passes[0], 2); // the crown lifts off after the first pass
    EXPECT_NE(std::string::npos, a.report.find("达到各点设定抗力条件和法向位移一致"));
    // flags of the last pass: resistance only where V > 0
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i <= 10; ++i) {
            const float v = *r10.At(line, 4, 0, i), res = *r10.At(line, 6, 0, i);
            if (v <= 0)
                EXPECT_EQ(0, res) << line << " " << i;
            else // k·v in kPa: 3000 MN/m³ × v mm = 3000·v kPa
                EXPECT_NEAR(res, 3000 * v, 1e-3 * 3000 * std::fabs(v) + 1e-3) << line << " " << i;
        }
    EXPECT_LE(*r10.At(0, 4, 0, 10), 0); // crown top moves inwards
    ASSERT_EQ(0, run(40, r40, in40).rc);
    EXPECT_EQ(1, r40.converged[0]);
    double mmax = 0;
    for (int i = 0; i <= 10; ++i)
        mmax = std::max(mmax, double(std::fabs(*r10.At(2, 2, 0, i))));
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i <= 10; i += 5)
            EXPECT_NEAR(*r10.At(line, 2, 0, i), *r40.At(line, 2, 0, 4 * i), 0.03 * mmax)
                << line << " " << i;
}

// The default section of the shape (B 3 m, H 6 m, θ 60°, t 0.6 m, k 500) under
// the section's default loads: the pattern changes after the first pass and
// holds within the limit; a limit of one pass reports one pass and the failure
// verdict.
TEST(Portal, DefaultSpringPatternConverges) {
    CChenQiData sec;
    sec.traceOn = 0;
    const CalcRun a = RunCalculation(sec);
    ASSERT_EQ(0, a.rc);
    EXPECT_NE(std::string::npos, a.report.find("达到各点设定抗力条件和法向位移一致"));
    EXPECT_NE(std::string::npos, a.report.find("底板(从中心向左等分10段)"));
    EXPECT_NE(std::string::npos, a.report.find("顶拱(从拱脚向拱顶等分10段)"));
    sec.chengMen.maxIterations = 1;
    const CalcRun b = RunCalculation(sec);
    EXPECT_NE(std::string::npos, b.report.find("经过1次迭代,未达到"));
}

// Geometry of the shapes' defaults.
TEST(Portal, DefaultGeometry) {
    CLining_ChengMenDongXing p;
    EXPECT_NEAR(3.4641, p.CrownRadius(), 1e-4);
    EXPECT_NEAR(7.7321, p.TotalHeight(), 1e-4);
    float x = 1, y = 0;
    p.ArchCentre(&x, &y);
    EXPECT_NEAR(4.2679, y, 1e-4);
    CLining_ChengMenDX_FanGong q;
    EXPECT_NEAR(17.276, q.ArcRadius(0), 1e-3);
    EXPECT_NEAR(0.2625, q.InvertRise(), 1e-4);
    EXPECT_NEAR(7.9946, q.TotalHeight(), 1e-3);
    q.invertHalfAngle = 0;
    EXPECT_FLOAT_EQ(1e20f, q.ArcRadius(0));
    EXPECT_FLOAT_EQ(0, q.InvertRise());
}

// A floor pushed up by the bottom pressure with springs under the floor only:
// the first pass finds every floor node lifting off, so the next pattern has
// no spring at all and that pass is a mechanism. Its forces are not used: the
// report names the failed pass and gives the tables of the first pass with the
// failure verdict, and the result object holds one pass, not converged.
TEST(Portal, MechanismPassIsReportedAndNotTaken) {
    CChenQiData sec;
    sec.traceOn = 0;
    ClearLoads(sec);
    sec.loads.bottomSide = sec.loads.bottomMiddle = sec.loads.bottomRight = 50;
    CLining_ChengMenDongXing &p = sec.chengMen;
    p.wallSpring = p.crownSpring = 0;
    CChenQiData0 in;
    in.sectionKind = 1;
    CChenQiResult res;
    res.input = &in;
    res.ResetLines();
    sec.resultRecord = &res;
    sec.situationNumber = 2;
    MessageLog log;
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(0, r.rc);
    EXPECT_NE(std::string::npos, r.report.find("第2次计算抗力分布使结构成为机构"));
    EXPECT_NE(std::string::npos, r.report.find("经过1次迭代,未达到"));
    EXPECT_NE(std::string::npos, r.report.find("底板(从中心向左等分10段)"));
    EXPECT_EQ(1, res.passes[1]);
    EXPECT_EQ(0, res.converged[1]);
}

// A runner error in the first pass (a wall of 0.5 mm over a floor thin enough
// for its faces, below the runner's 1 mm) gives no tables and says so; the
// situation is marked with no pass and not converged.
TEST(Portal, RunnerErrorInTheFirstPassGivesNoTables) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.chengMen.wallHeight = 0.0005f;
    sec.chengMen.floorThickness = 0.0001f;
    CChenQiData0 in;
    in.sectionKind = 1;
    CChenQiResult res;
    res.input = &in;
    res.ResetLines();
    res.passes[2] = 7;
    sec.resultRecord = &res;
    sec.situationNumber = 3;
    const CalcRun r = RunCalculation(sec);
    EXPECT_EQ(-1, r.rc);
    EXPECT_NE(std::string::npos, r.report.find("第1次计算构件计算出错"));
    EXPECT_NE(std::string::npos, r.report.find("没有完成的计算"));
    EXPECT_EQ(std::string::npos, r.report.find("轴向力"));
    EXPECT_EQ(0, res.passes[2]);
    EXPECT_EQ(0, res.converged[2]);
}

// The verdict of situation number s goes to index s − 1; a number outside
// 1..3 writes nowhere in the result object.
TEST(Portal, VerdictIndexIsBoundsChecked) {
    CChenQiData0 in;
    in.sectionKind = 2;
    for (int number : {1, 3, 4}) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = 5;
        CChenQiResult res;
        res.input = &in;
        res.ResetLines();
        sec.resultRecord = &res;
        sec.situationNumber = number;
        MessageLog log;
        RunCalculation(sec);
        JS_ERROR_CODE = 0;
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(s == number - 1 ? 1 : 0, res.passes[s] > 0) << number << " " << s;
    }
}

// A section computed on its own writes its sketch, deformed shape and result
// diagrams; an independent reader audits every drawing clean (the ring too).
TEST(Portal, SectionOnItsOwnWritesCleanDrawings) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    WorkDir wd("portal_dxf");
    for (int type : {0, 3, 4, 5, 6, 7, 9, 12, 13, 14}) {
        CChenQiData sec;
        sec.rebar.crackOn = 0;
        const std::string report = ComputeOnItsOwn(sec, type, "&KV_0001");
        EXPECT_NE(std::string::npos, report.find("[ 配筋结果 ]"));
        std::vector<std::string> files;
        for (int d = 1; d <= 9; ++d)
            files.push_back(G_strWorkPath + sec.GetDxfFileName(d - 1));
        // the sketch with every grouting pressure and the seismic diagrams
        sec.loads.otherGrout = 35, sec.loads.crownGrout = 20, sec.loads.crownGroutAngle = 45;
        CLining *lin = sec.GetLining();
        lin->seismicN = 10, lin->seismicQ = 5, lin->seismicM = 20;
        CBase_SGT sketch;
        sketch.New_MemDxf();
        lin->DrawCalcSketch(&sketch);
        files.push_back(G_strWorkPath + "grout_" + std::to_string(type) + ".dxf");
        ASSERT_LE(0, sketch.Write_MemDxf_To_File(files.back().c_str()));
        for (int kind = 0; kind < 3 && type != 0; ++kind) { // the circular lining has none yet
            CBase_SGT dia;
            dia.New_MemDxf();
            lin->DrawSeismicDiagram(&dia, kind, 10, 1);
            lin->DrawSeismicDiagram(&dia, kind, 10, 0);
            files.push_back(G_strWorkPath + "seismic_" + std::to_string(type) + "_" +
                            std::to_string(kind) + ".dxf");
            ASSERT_LE(0, dia.Write_MemDxf_To_File(files.back().c_str()));
        }
        std::string failed;
        EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << type << ": " << failed;
    }
}

// The shapes' parameter lines travel in the section file.
TEST(Portal, SectionFileKeepsTheShapeParameters) {
    const std::filesystem::path p = KvTestTempDir("portal_file") + "portal.CHQ";
    CChenQiData a;
    a.chengMen.floorHalfWidth = 3.3f, a.chengMen.crownSpringingThickness = 0.55f;
    a.chengMen.crownSpring = 800, a.chengMen.maxIterations = 7;
    a.fanGong.invertHalfAngle = 12.5f, a.fanGong.wallSpring = 650, a.fanGong.crownThickness = 0.45f;
    ASSERT_EQ(1, a.SaveData(p.string().c_str()));
    CChenQiData b;
    ASSERT_EQ(1, b.LoadData(p.string().c_str()));
    EXPECT_FLOAT_EQ(3.3f, b.chengMen.floorHalfWidth);
    EXPECT_FLOAT_EQ(0.55f, b.chengMen.crownSpringingThickness);
    EXPECT_FLOAT_EQ(800, b.chengMen.crownSpring);
    EXPECT_EQ(7, b.chengMen.maxIterations);
    EXPECT_FLOAT_EQ(12.5f, b.fanGong.invertHalfAngle);
    EXPECT_FLOAT_EQ(650, b.fanGong.wallSpring);
    EXPECT_FLOAT_EQ(0.45f, b.fanGong.crownThickness);
}

// A traced section writes the resistance checks of every pass into its own
// trace file beside the report, never into the report's file.
TEST(Portal, TraceFileBesideTheReport) {
    WorkDir wd("portal_trace");
    const std::filesystem::path &dir = wd.dir;
    CChenQiData sec;
    sec.traceOn = 1;
    sec.situationNumber = 1; // no drawings
    sec.SetFileName("&KV_0002");
    FILE *fp = tmpfile();
    sec.WriteCalcReport(fp);
    fclose(fp);
    std::string trace;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0002_trace.txt", trace));
    EXPECT_NE(std::string::npos, trace.find("[ 抗力假设验证 ]"));
    EXPECT_NE(std::string::npos, trace.find("第2次试算"));
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0002.RTF"));
}

// The sketches of the portal shapes show the other parts' grouting under the
// bottom and onto both walls' outer faces, and dimension the crown's
// springing thickness across the arch on the left springing radius.
TEST(Portal, SketchShowsOtherGroutingAndSpringingThickness) {
    for (int type : {3, 4, 5}) {
        CChenQiData sec;
        ClearLoads(sec);
        sec.sectionType = type;
        auto *lin = dynamic_cast<CLiningPortal *>(sec.GetLining());
        ASSERT_NE(nullptr, lin) << type;
        lin->crownSpringingThickness = 0.745f;
        CBase_SGT bare;
        bare.New_MemDxf();
        EXPECT_EQ(0, lin->DrawCalcSketch(&bare));
        EXPECT_FALSE(HasText(bare, "35.0")) << type;

        // the springing thickness's text lies beside the left springing radius
        const float s = lin->drawingScale, th = lin->GetTextHeight();
        float cx, cy;
        lin->ArchCentre(&cx, &cy);
        const float a = lin->crownHalfAngle * static_cast<float>(kPi) / 180;
        const float mx = -lin->CrownRadius() * std::sin(a) * s;
        const float my = (cy + lin->CrownRadius() * std::cos(a)) * s;
        bool found = false;
        for (const DxfEntity &e : bare.Entities())
            if (e.kind == DxfKind::Text && e.text == "0.745")
                found = found || std::hypot(e.x1 - mx, e.y1 - my) < 6 * th;
        EXPECT_TRUE(found) << type;

        sec.loads.otherGrout = 35;
        CBase_SGT pen;
        pen.New_MemDxf();
        lin->DrawCalcSketch(&pen);
        EXPECT_TRUE(HasText(pen, "35.0")) << type;
        // arrows end on the walls' outer faces x = ±(axis + t/2), spaced 3 text heights
        const float xo = (lin->WallX() + lin->wallThickness / 2) * s;
        int left = 0, right = 0;
        for (const DxfEntity &e : pen.Entities())
            if (e.kind == DxfKind::Line && std::fabs(e.y1 - e.y2) < 0.01f) {
                if (std::fabs(e.x2 - xo) < 0.01f && e.x1 > e.x2)
                    ++right;
                if (std::fabs(e.x2 + xo) < 0.01f && e.x1 < e.x2)
                    ++left;
            }
        const int rows = static_cast<int>(std::ceil(lin->wallHeight * s / (3 * th)));
        EXPECT_GE(right, rows) << type;
        EXPECT_EQ(left, right) << type;
    }
}

// Seismic effect diagrams: c·h for N and Q, c·h²/4 for M at each section's
// thickness, the thickest section drawn at the diagram scale × the half width
// outside the centre line; the right half mirrors the left.
TEST(Portal, SeismicDiagramShowsTheThicknessLaw) {
    struct Case {
        int type, kind;
        float c;
        const char *floor, *wall, *springing, *top; // hand values of c·h or c·h²/4
    };
    // thicknesses: bottom 0.5, wall 0.6, springing 0.8, top 0.7
    const Case cases[] = {
        {3, 0, 50, "25.00", "30.00", "40.00", "35.00"},
        {4, 1, 20, "10.00", "12.00", "16.00", "14.00"},
        {5, 2, 100, "6.25", "9.00", "16.00", "12.25"}, // 100·h²/4
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        CLiningPortal *lin = PortalWithThicknesses(sec, c.type);
        ASSERT_NE(nullptr, lin);
        (c.kind == 0 ? lin->seismicN : c.kind == 1 ? lin->seismicQ : lin->seismicM) = c.c;
        CBase_SGT pen;
        pen.New_MemDxf();
        EXPECT_EQ(-1, lin->DrawCalcSketch(nullptr));
        lin->DrawCalcSketch(&pen); // sets the drawing scale
        CBase_SGT dia;
        dia.New_MemDxf();
        EXPECT_EQ(1, lin->DrawSeismicDiagram(&dia, c.kind, 8, 1));
        EXPECT_EQ(1, lin->DrawSeismicDiagram(&dia, c.kind, 8, 0));
        for (const char *t : {c.floor, c.wall, c.springing, c.top})
            EXPECT_TRUE(HasText(dia, t)) << c.type << " " << t;
        // the springing sections: radius R + B·scale on the springing radii, both sides
        const float s = lin->drawingScale, a = lin->crownHalfAngle * static_cast<float>(kPi) / 180;
        const float scale = c.kind == 0   ? lin->diagramScaleN
                            : c.kind == 1 ? lin->diagramScaleQ
                                          : lin->diagramScaleM;
        const float r = lin->CrownRadius() + lin->WallX() * scale;
        float cx, cy;
        lin->ArchCentre(&cx, &cy);
        for (float side : {-1.0f, 1.0f}) {
            const float px = side * r * std::sin(a) * s, py = (cy + r * std::cos(a)) * s;
            bool hit = false;
            for (const DxfEntity &e : dia.Entities())
                for (const DxfVertex &v : e.verts)
                    hit = hit || std::hypot(v.x - px, v.y - py) < 0.05f;
            EXPECT_TRUE(hit) << c.type << " side " << side;
        }
    }
}

// Where the seismic values stand, by hand from the default sections with the
// thicknesses above and c = 50 for N: values 25 (bottom), 30 (wall), 40
// (springing), 35 (apex); the thickest section (40) reaches 0.5 × B = 1.5 m,
// so a value v stands 0.0375·v m outside the centre line. Type 3: crown R 2√3
// about (0, 6 − √3); type 5 the same raised by the invert rise f = R(1 − cos
// 10°), R = 3/sin 10°. Texts per pass: a flat floor's under its middle on
// both, an invert's over its lowest point on pass 1, the wall's along it, the
// springing's, the apex's on pass 1; none on the rounded corners.
TEST(Portal, SeismicValuesStandAtTheirPlaces) {
    struct Case {
        const char *what;
        int type, pass;
        const char *text;
        double x, y;         // drawn point of the left side, m
        float dx, dy, angle; // text heights, degrees
        bool shown;
    };
    const double R = 2 * std::sqrt(3.0), cy = 6 - std::sqrt(3.0), k = 0.0375;
    const double f5 = 3 / std::sin(10 * kPi / 180) * (1 - std::cos(10 * kPi / 180));
    const double rs = R + 40 * k, sx = -rs * std::sqrt(3.0) / 2, sy = cy + rs / 2;
    const Case cases[] = {
        {"floor", 3, 1, "25.00", 0, -25 * k, 0, -2, 0, true},
        {"floor again", 3, 0, "25.00", 0, -25 * k, 0, -2, 0, true},
        {"wall", 3, 1, "30.00", -3 - 30 * k, 3, -1, 0, 90, true},
        {"wall mirrored", 3, 0, "30.00", -3 - 30 * k, 3, -1, 0, 90, true},
        {"springing mirrored", 3, 0, "40.00", sx, sy, 0, 1, 0, true},
        {"apex", 3, 1, "35.00", 0, cy + R + 35 * k, 0, 1, 0, true},
        {"apex once", 3, 0, "35.00", 0, 0, 0, 0, 0, false},
        {"invert", 5, 1, "25.00", 0, -25 * k, 0, 1, 0, true},
        {"invert once", 5, 0, "25.00", 0, 0, 0, 0, 0, false},
        {"invert-portal wall", 5, 1, "30.00", -3 - 30 * k, f5 + 3, -1, 0, 90, true},
        {"invert-portal springing", 5, 1, "40.00", sx, f5 + sy, 0, 1, 0, true},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        CLiningPortal *lin = PortalWithThicknesses(sec, c.type);
        ASSERT_NE(nullptr, lin);
        lin->seismicN = 50, lin->diagramScaleN = 0.5f;
        CBase_SGT sketch;
        sketch.New_MemDxf();
        lin->DrawCalcSketch(&sketch); // sets the drawing scale
        CBase_SGT pen;
        pen.New_MemDxf();
        ASSERT_EQ(1, lin->DrawSeismicDiagram(&pen, 0, 8, c.pass)) << c.what;
        const auto found = Texts(pen, c.text);
        if (!c.shown) {
            EXPECT_TRUE(found.empty()) << c.what;
            continue;
        }
        const float s = lin->drawingScale, th = lin->GetTextHeight();
        const double x = (c.pass ? 1 : -1) * c.x * s + c.dx * th, y = c.y * s + c.dy * th;
        bool at = false;
        for (const DxfEntity *e : found)
            at |= std::fabs(e->x1 - x) < 1 && std::fabs(e->y1 - y) < 1 &&
                  std::fabs(e->angle - c.angle) < 0.01f;
        EXPECT_TRUE(at) << c.what << ": " << c.text << " expected at " << x << ", " << y;
    }
    // every value written once per pass: four on pass 1, three on pass 0 (two
    // on an invert's); none on the rounded corners (0.5 to 0.6 thick)
    for (int type : {3, 4, 5})
        for (int pass : {1, 0}) {
            CChenQiData sec;
            sec.sectionType = type;
            CLining *lin = sec.GetLining();
            lin->seismicN = 50;
            CBase_SGT pen;
            pen.New_MemDxf();
            lin->DrawSeismicDiagram(&pen, 0, 8, pass);
            int texts = 0;
            for (const DxfEntity &e : pen.Entities())
                texts += e.kind == DxfKind::Text;
            EXPECT_EQ(pass ? 4 : type == 5 ? 2 : 3, texts) << type << " pass " << pass;
        }
}
