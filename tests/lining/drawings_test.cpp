// Result drawings of a lining section computed on its own: titled result
// sheets, the seismic sheet beside the combined drawing, and the seismic
// diagrams, grouting arrows, thickness dimensions and reinforcement labels of
// the shapes open on two supports.
#include "lining/shapes/chengmen_kaikou.h"
#include "lining/shapes/gaobigong.h"
#include "lining/shapes/gongxing.h"
#include "lining/shapes/mati_kaikou.h"
#include "lining_fixture.h"

#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// A text whose number is within tol of v.
bool HasNumber(const DXF &d, double v, double tol) {
    for (const DxfEntity &e : d.Entities()) {
        if (e.kind != DxfKind::Text)
            continue;
        char *end = nullptr;
        const double x = std::strtod(e.text.c_str(), &end);
        if (end != e.text.c_str() && *end == 0 && std::fabs(x - v) <= tol)
            return true;
    }
    return false;
}

// A polyline or line vertex at (x, y) (drawing units).
bool HasVertex(const DXF &d, float x, float y, float tol) {
    for (const DxfEntity &e : d.Entities()) {
        if (e.kind == DxfKind::Polyline) {
            for (const DxfVertex &v : e.verts)
                if (std::fabs(v.x - x) < tol && std::fabs(v.y - y) < tol)
                    return true;
        } else if (e.kind == DxfKind::Line) {
            if ((std::fabs(e.x1 - x) < tol && std::fabs(e.y1 - y) < tol) ||
                (std::fabs(e.x2 - x) < tol && std::fabs(e.y2 - y) < tol))
                return true;
        }
    }
    return false;
}

// A number in the text that reads "-0", "-0.0", "-0.000"...
bool HasNegativeZero(const std::string &t) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t p = t.find("-0"); p != std::string::npos; p = t.find("-0", p + 1)) {
        if (p > 0 && (digit(t[p - 1]) || t[p - 1] == '.'))
            continue;
        size_t q = p + 2;
        if (q < t.size() && t[q] == '.')
            while (++q < t.size() && t[q] == '0') {
            }
        if (q == t.size() || !digit(t[q]))
            return true;
    }
    return false;
}

// The section's lining of a type with its drawing scale set by a sketch.
CLining *Scaled(CChenQiData &sec, int type) {
    sec.sectionType = type;
    CBase_SGT sketch;
    sketch.New_MemDxf();
    sec.GetLining()->DrawCalcSketch(&sketch);
    return sec.GetLining();
}
} // namespace

// A section with seismic action writes, beside its combined result sheet in
// the first listed drawing, the sheet of the seismic N, Q and M diagrams with
// their titles, units and heading. The labels are the seismic effects of the
// wall (t = 0.6 m) from the seismic record by hand: k 0.1, g 9.81, T 0.2 s,
// c1 = c2 = 500 m/s, r 3 m, E 23000 MPa, ν 0.2 (concrete), G = E/2(1 + ν):
//   N = k·g·T·E/(2π·c1)·t,  Q = k·g·T·G/(2π·c2)·t,  M = E·r·k·g/c2²·t²/4
// (kPa: MPa × 1000). No crack pass runs with seismic action.
TEST(LiningSheets, SeismicSheetBesideTheCombinedDrawing) {
    WorkDir wd("ld_seismic_sheet");
    CChenQiData sec;
    SeismicOn(sec);
    const std::string report = ComputeOnItsOwn(sec, 3, "&KV_0001");
    EXPECT_EQ(std::string::npos, report.find("[ 裂缝计算 ]"));
    ASSERT_EQ("计算简图", sec.GetLabel(0));
    const std::string first = G_strWorkPath + sec.GetDxfFileName(0);
    ASSERT_TRUE(std::filesystem::exists(first));
    DXF d;
    ASSERT_EQ(1, d.Read_FileDxf_To_Mem(first.c_str()));
    const auto heading = Texts(d, "地震作用效应结果图");
    const auto sheet = Texts(d, "设计荷载计算(不含地震作用)结果图");
    ASSERT_EQ(1u, heading.size());
    ASSERT_EQ(1u, sheet.size()); // one calculation: no crack pass
    EXPECT_GT(heading[0]->x1, sheet[0]->x1 + d.GetTextWidth(sheet[0]->text.c_str(),
                                                            sheet[0]->height, sheet[0]->wfactor));
    for (const char *t : {"轴力图(设计值,地震作用)", "剪力图(设计值,地震作用)",
                          "弯矩图(设计值,地震作用)", "轴力图(设计值,不含地震作用)", "单位:kN.m"})
        EXPECT_FALSE(Texts(d, t).empty()) << t;
    const double E = 23000, G = E / 2.4, t = 0.6, kgT = 0.1 * 9.81 * 0.2;
    const double N = kgT * E / (2 * kPi * 500) * 1000 * t;
    const double Q = kgT * G / (2 * kPi * 500) * 1000 * t;
    const double M = E * 3 * 0.1 * 9.81 / (500.0 * 500) * 1000 * t * t / 4;
    EXPECT_TRUE(HasNumber(d, N, 0.02)) << N;
    EXPECT_TRUE(HasNumber(d, Q, 0.02)) << Q;
    EXPECT_TRUE(HasNumber(d, M, 0.02)) << M;
    // the axial-force drawing carries its own title and unit
    DXF n;
    ASSERT_EQ(1, n.Read_FileDxf_To_Mem((G_strWorkPath + sec.GetDxfFileName(2)).c_str()));
    EXPECT_EQ(1u, Texts(n, "轴力图(设计值,不含地震作用)").size());
    EXPECT_EQ(1u, Texts(n, "单位:kN").size());
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, {first, G_strWorkPath + sec.GetDxfFileName(2)}, &failed))
        << failed;
}

// Without seismic action the crack calculation draws its diagrams under the
// design ones (standard values), not over them; no seismic sheet.
TEST(LiningSheets, CrackCalculationStandsBelowTheDesignOne) {
    WorkDir wd("ld_crack_sheet");
    CChenQiData sec;
    sec.rebar.crackOn = 1;
    ComputeOnItsOwn(sec, 3, "&KV_0002");
    DXF m, first;
    ASSERT_EQ(1, m.Read_FileDxf_To_Mem((G_strWorkPath + sec.GetDxfFileName(4)).c_str()));
    const auto design = Texts(m, "弯矩图(设计值)"), crack = Texts(m, "弯矩图(标准值)");
    ASSERT_EQ(1u, design.size());
    ASSERT_EQ(1u, crack.size());
    EXPECT_LT(crack[0]->y1, design[0]->y1 - 1000); // a section height (1000 units) lower
    ASSERT_EQ(1, first.Read_FileDxf_To_Mem((G_strWorkPath + sec.GetDxfFileName(0)).c_str()));
    EXPECT_EQ(1u, Texts(first, "设计荷载计算结果图").size());
    EXPECT_EQ(1u, Texts(first, "标准荷载计算结果图").size());
    EXPECT_TRUE(Texts(first, "地震作用效应结果图").empty());
}

// Seismic diagrams of the open shapes, symmetric defaults: the value c·t of
// the section drawn outward off the centre line, scaled so that the thickest
// section reaches the diagram scale (0.5) × the shape's reach: the arch
// R·sin α, the portal without floor its half span, the high-wall arch its
// half span W, the open horseshoe the crown's half chord R2·sin β. At the
// apex (thickness tc, thickest tmax) the offset is 0.5·reach·(tc/tmax) for N
// and 0.5·reach·(tc/tmax)² for M; labels "%.2f" of c·t at both ends.
TEST(LiningSheets, OpenShapesSeismicDiagrams) {
    struct Case {
        int type;
        double reach, apexY, tc, tmax, tFoot;
    };
    CLining_GongXing arch;
    CLining_ChengMenDongXingKaiKou portal;
    CLining_GaoBiGong high;
    CLining_MaTiXingKaiKou horse;
    const double a60 = 60 * kPi / 180;
    const double rPortal = 3 / std::sin(a60);
    const Case cases[] = {
        {1, 5 * std::sin(a60), 5 * (1 - std::cos(a60)), 0.6, 0.9, 0.9},
        {2, 3, 6 + rPortal * (1 - std::cos(a60)), 0.6, 0.6, 0.6},
        {11, high.HalfSpan(), high.TotalHeight(), 0.6, 0.6, 0.6},
        {10, horse.crownRadius * std::sin(horse.crownHalfAngle * kPi / 180), horse.TotalHeight(),
         0.6, 0.6, 0.6},
    };
    for (const Case &c : cases) {
        for (int kind : {0, 2}) {
            CChenQiData sec;
            CLining *lin = Scaled(sec, c.type);
            lin->seismicN = 40, lin->seismicM = 300;
            CBase_SGT pen;
            pen.New_MemDxf();
            EXPECT_EQ(1, lin->DrawSeismicDiagram(&pen, kind, 10, 1));
            EXPECT_EQ(1, lin->DrawSeismicDiagram(&pen, kind, 10, 0));
            const double ratio = kind == 0 ? c.tc / c.tmax : (c.tc / c.tmax) * (c.tc / c.tmax);
            const float s = lin->drawingScale;
            EXPECT_TRUE(HasVertex(pen, 0, float((c.apexY + 0.5 * c.reach * ratio) * s), 0.5f))
                << c.type << " " << kind;
            auto value = [&](double t) { return kind == 0 ? 40 * t : 300 * t * t / 4; };
            EXPECT_TRUE(HasNumber(pen, value(c.tc), 0.006)) << c.type << " " << kind;
            EXPECT_TRUE(HasNumber(pen, value(c.tFoot), 0.006)) << c.type << " " << kind;
        }
    }
    // the portal's walls: the wall value outward from each axis, foot to top
    CChenQiData sec;
    CLining *lin = Scaled(sec, 2);
    CBase_SGT pen;
    pen.New_MemDxf();
    lin->seismicN = 40;
    lin->DrawSeismicDiagram(&pen, 0, 10, 1);
    lin->DrawSeismicDiagram(&pen, 0, 10, 0);
    const float s = lin->drawingScale, x = float((3 + 0.5 * 3) * s);
    for (float side : {-1.0f, 1.0f}) {
        EXPECT_TRUE(HasVertex(pen, side * x, 0, 0.5f)) << side;
        EXPECT_TRUE(HasVertex(pen, side * x, 6 * s, 0.5f)) << side;
    }
}

// The other parts' grouting reaches the high-wall arch and the open horseshoe
// along both side arches: arrows ending on the side arch's outer face
// (radius R1 + t/2 about its centre), six and eleven on each side.
TEST(LiningSheets, SideArchesCarryTheOtherGrouting) {
    struct Case {
        int type, arrows;
    } cases[] = {{11, 6}, {10, 11}};
    for (const Case &c : cases) {
        CChenQiData sec;
        ClearLoads(sec);
        sec.sectionType = c.type;
        sec.loads.otherGrout = 30;
        auto *lin = dynamic_cast<CLiningSideCrown *>(sec.GetLining());
        ASSERT_NE(nullptr, lin);
        CBase_SGT pen;
        pen.New_MemDxf();
        lin->DrawCalcSketch(&pen);
        EXPECT_TRUE(HasText(pen, "30.0")) << c.type;
        float cx, cy;
        lin->GetCentre(&cx, &cy, 1);
        const float s = lin->drawingScale,
                    face = (lin->sideRadius + lin->sideFootThickness / 2) * s;
        const float tail = face + 0.3f * s; // loadArrowScale 1: 30 kPa → 0.3 m
        int left = 0, right = 0;
        for (const DxfEntity &e : pen.Entities()) {
            if (e.kind != DxfKind::Line)
                continue;
            for (float side : {1.0f, -1.0f}) {
                const float X = side * cx * s, Y = cy * s;
                if (std::fabs(std::hypot(e.x2 - X, e.y2 - Y) - face) < 0.5f &&
                    std::fabs(std::hypot(e.x1 - X, e.y1 - Y) - tail) < 0.5f)
                    (side > 0 ? left : right) += 1;
            }
        }
        EXPECT_EQ(c.arrows, left) << c.type;
        EXPECT_EQ(c.arrows, right) << c.type;
    }
}

// The arch's outline carries its left springing and crown thicknesses, so the
// reinforcement drawing shows them; its bar labels stand halfway up each arch
// (centre line at φ = α/2), the inner area 1.2 text heights right of it, the
// text turned to 90° − α/2 on the left and 90° + α/2 on the right.
TEST(LiningSheets, ArchReinforcementDrawing) {
    CChenQiData sec;
    sec.sectionType = 1;
    auto *arch = dynamic_cast<CLining_GongXing *>(sec.GetLining());
    ASSERT_NE(nullptr, arch);
    CBase_SGT sketch, pen;
    sketch.New_MemDxf(), pen.New_MemDxf();
    arch->DrawCalcSketch(&sketch);
    arch->memberRebar[0][0] = 1234.5f, arch->memberRebar[0][1] = 987.6f;
    arch->DrawRebarResult(&pen);
    EXPECT_TRUE(HasText(pen, "0.900")); // springing
    EXPECT_TRUE(HasText(pen, "0.600")); // crown
    const auto inner = Texts(pen, "1234.5");
    ASSERT_EQ(2u, inner.size()); // both arches (symmetric: the left pair)
    const float s = arch->drawingScale, th = arch->GetTextHeight();
    const double phi = 30 * kPi / 180, R = 5, cy = -R * std::cos(60 * kPi / 180);
    const double xl = -R * std::sin(phi) * s, y = (cy + R * std::cos(phi)) * s;
    bool left = false, right = false;
    for (const DxfEntity *e : inner) {
        left |= std::fabs(e->x1 - (xl + 1.2 * th)) < 0.5 && std::fabs(e->y1 - y) < 0.5 &&
                std::fabs(e->angle - 60) < 0.01;
        right |= std::fabs(e->x1 - (-xl - 0.2 * th)) < 0.5 && std::fabs(e->y1 - y) < 0.5 &&
                 std::fabs(e->angle - 120) < 0.01;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    // the sketch keeps the dimensions once
    EXPECT_EQ(1u, Texts(sketch, "0.900").size());
}

// Every open shape computed on its own with seismic action writes its
// combined drawing with the seismic sheet, and an independent reader audits
// it clean.
TEST(LiningSheets, OpenShapesSeismicSheetsPassTheAudit) {
    WorkDir wd("ld_open_seismic");
    std::vector<std::string> files;
    for (int type : {1, 2, 10, 11}) {
        CChenQiData sec;
        SeismicOn(sec);
        ComputeOnItsOwn(sec, type, "&KV_00" + std::to_string(10 + type));
        files.push_back(G_strWorkPath + sec.GetDxfFileName(0));
        DXF d;
        ASSERT_EQ(1, d.Read_FileDxf_To_Mem(files.back().c_str())) << type;
        EXPECT_EQ(1u, Texts(d, "弯矩图(设计值,地震作用)").size()) << type;
    }
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
}

// The displacement diagrams are labelled in mm and drawn in metres times
// their scale: a floor centre moving 1 mm outward (V, scale 200, drawn on the
// rock side) stands 0.2 m under the floor, labelled "1.000".
TEST(LiningSheets, DisplacementDiagramIsDrawnInMetres) {
    CChenQiData sec;
    CLining *lin = Scaled(sec, 3);
    CBase_SGT pen;
    pen.New_MemDxf();
    const int n = 4;
    std::vector<double> nodes(6 * 3 * (n + 1), 0.0);
    nodes[4] = 0.001; // V of the floor centre, m
    ASSERT_EQ(0, lin->DrawResultDiagram(&pen, 4, n, nodes.data(), 1));
    EXPECT_TRUE(HasVertex(pen, 0, -0.2f * lin->drawingScale, 0.5f));
    EXPECT_TRUE(HasText(pen, "1.000"));
}

// Where the values of the result diagrams and the deformed shape stand. The
// M diagram (scale 0.1 m per kN·m, not flipped) puts a node's value v at its
// centre-line point C moved 0.1·v m along the inward normal n (toward the arc
// centre, into the section); the deformed shape (V scale 200) moves C by
// 200·V outward. The text stands (dx, dy) text heights off that point, all
// by hand from the default sections with n = 4 segments per member:
//   type 1: R 5, α 60°: springing (−4.330, 0), n (0.866, −0.5); crown (0, 2.5);
//   type 2: walls at ∓3, 6 high; crown r 3.464 about (0, 4.268), apex 7.732;
//   type 11: side arch about (1, 0), R1 5, support (−4, 0), top (−1.5, 4.330);
//            crown R2 3 about (0, 1.732), apex 4.732;
//   type 10: support (12.402 − 15·cos 15°, 0) on the side arch about (12.402, 3.882);
//   type 4: floor to −3, corner r 0.5, wall at −3.5 from 0.5 to 6.5, apex 8.521.
//   type 3: floor to −3, walls at ∓3 from 0 to 6, crown as in type 2;
//   type 5: invert R 3/sin 10° about (0, R), rise f = R(1 − cos 10°), end
//           (−3, f), n (sin 10°, cos 10°); walls from f to f + 6; crown as
//           in type 2 raised by f.
// A zero value's point lies on the centre line.
// Pass 0 of a half model is the mirror (x → −x); a whole model (unsymmetric
// data, equal sizes) draws the right side on pass 0 from its own nodes.
TEST(LiningSheets, ResultLabelsStandAtTheirPlaces) {
    struct Case {
        const char *what;
        int type, whole, deformed, node, pass;
        double value;          // M (kN·m) or V (mm)
        double cx, cy, nx, ny; // centre-line point (m) and inward normal, left side
        float dx, dy;          // text heights; shown = false: no such text
        bool shown;
    };
    const double c60 = 0.5, s60 = std::sqrt(3.0) / 2, s15 = std::sin(15 * kPi / 180),
                 c15 = std::cos(15 * kPi / 180);
    const double r2 = 3 / s60, apex2 = 6 + r2 * (1 - c60), apex4 = 6.5 + 3.5 / s60 * (1 - c60);
    const double foot10 = 15 - 3 * s60 - 15 * c15;
    const double s10 = std::sin(10 * kPi / 180), c10 = std::cos(10 * kPi / 180);
    const double f5 = 3 / s10 * (1 - c10);
    const Case cases[] = {
        {"arch springing, inside", 1, 0, 0, 0, 1, 5, -5 * s60, 0, s60, -c60, 1, 0, true},
        {"arch springing, outside", 1, 0, 0, 0, 1, -5, -5 * s60, 0, s60, -c60, -5, 0, true},
        {"arch springing mirrored", 1, 0, 0, 0, 0, 5, -5 * s60, 0, s60, -c60, -5, 0, true},
        {"arch crown, under", 1, 0, 0, 4, 1, 5, 0, 2.5, 0, -1, -1, -2, true},
        {"arch crown, over", 1, 0, 0, 4, 1, -5, 0, 2.5, 0, -1, -1, 1, true},
        {"arch crown once", 1, 0, 0, 4, 0, 5, 0, 2.5, 0, -1, 0, 0, false},
        {"whole arch crown", 1, 1, 0, 4, 1, -5, 0, 2.5, 0, -1, 1, 1, true},
        {"whole arch crown not twice", 1, 1, 0, 5, 0, 5, 0, 2.5, 0, -1, 0, 0, false},
        {"whole arch right springing", 1, 1, 0, 9, 0, 5, -5 * s60, 0, s60, -c60, -5, 0, true},
        {"portal wall foot", 2, 0, 0, 0, 1, 5, -3, 0, 1, 0, 1, 0, true},
        {"portal crown springing", 2, 0, 0, 5, 1, 5, -3, 6, s60, -c60, 1, 2, true},
        {"portal apex", 2, 0, 0, 9, 1, 5, 0, apex2, 0, -1, -1, -2, true},
        {"portal apex once", 2, 0, 0, 9, 0, 5, 0, apex2, 0, -1, 0, 0, false},
        {"high-wall support", 11, 0, 0, 0, 1, -5, -4, 0, 1, 0, -5, -1, true},
        {"high-wall springing mirrored", 11, 0, 0, 5, 0, 5, -1.5, 5 * s60, 0.5, -s60, -5, 1, true},
        {"high-wall apex, over", 11, 0, 0, 9, 1, -5, 0, 1.732 + 3, 0, -1, -2, 2, true},
        {"horseshoe support", 10, 0, 0, 0, 1, 5, foot10, 0, c15, s15, 1, -1, true},
        {"rounded portal floor centre", 4, 0, 0, 0, 1, 5, 0, 0, 0, 1, -2, 2, true},
        {"rounded portal floor centre once", 4, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, false},
        {"rounded portal wall foot", 4, 0, 0, 10, 1, -5, -3.5, 0.5, 1, 0, -6, -1, true},
        {"rounded portal wall mirrored", 4, 0, 0, 10, 0, -5, -3.5, 0.5, 1, 0, 1, -1, true},
        {"rounded portal corner", 4, 0, 0, 5, 1, 5, -3, 0, 0, 1, 0, 0, false},
        {"rounded portal apex over the springing", 4, 0, 0, 19, 1, 5, 0, apex4, 0, -1, -2, 2, true},
        {"portal-arch floor centre", 3, 0, 0, 0, 1, 5, 0, 0, 0, 1, -2, 2, true},
        {"portal-arch floor centre once", 3, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, false},
        {"portal-arch floor end under, mirrored", 3, 0, 0, 4, 0, -5, -3, 0, 0, 1, -2, -2, true},
        {"portal-arch wall foot inside", 3, 0, 0, 5, 1, 5, -3, 0, 1, 0, 1, 0, true},
        {"portal-arch wall top mirrored", 3, 0, 0, 9, 0, 5, -3, 6, 1, 0, -5, 0, true},
        {"portal-arch wall zero outside", 3, 0, 0, 5, 1, 0, -3, 0, 1, 0, -5, 0, true},
        {"portal-arch springing under", 3, 0, 0, 10, 1, 5, -3, 6, s60, -c60, -2, -2, true},
        {"portal-arch springing over, mirrored", 3, 0, 0, 10, 0, -5, -3, 6, s60, -c60, -2, 2, true},
        {"portal-arch apex over the springing", 3, 0, 0, 14, 1, 5, 0, apex2, 0, -1, -2, 2, true},
        {"portal-arch apex once", 3, 0, 0, 14, 0, 5, 0, apex2, 0, -1, 0, 0, false},
        {"invert portal lowest point", 5, 0, 0, 0, 1, 5, 0, 0, 0, 1, -2, 2, true},
        {"invert portal lowest point mirrored", 5, 0, 0, 0, 0, -5, 0, 0, 0, 1, -2, -2, true},
        {"invert portal invert end under", 5, 0, 0, 4, 1, -5, -3, f5, s10, c10, -2, -2, true},
        {"invert portal invert end zero over", 5, 0, 0, 4, 1, 0, -3, f5, s10, c10, -2, 2, true},
        {"invert portal wall foot mirrored", 5, 0, 0, 5, 0, 5, -3, f5, 1, 0, -5, 0, true},
        {"invert portal wall top inside", 5, 0, 0, 9, 1, 5, -3, f5 + 6, 1, 0, 1, 0, true},
        {"invert portal wall top outside", 5, 0, 0, 9, 1, -5, -3, f5 + 6, 1, 0, -5, 0, true},
        {"invert portal springing under", 5, 0, 0, 10, 1, 5, -3, f5 + 6, s60, -c60, -2, -2, true},
        {"invert portal apex on both passes", 5, 0, 0, 14, 0, 5, 0, f5 + apex2, 0, -1, -2, -2,
         true},
        {"deformed arch springing", 1, 0, 1, 0, 1, 2, -5 * s60, 0, s60, -c60, -5, 0, true},
        {"deformed arch crown", 1, 0, 1, 4, 1, 2, 0, 2.5, 0, -1, -5, 1, true},
        {"deformed high-wall springing", 11, 0, 1, 5, 1, 2, -1.5, 5 * s60, 0.5, -s60, -5, 0, true},
        {"deformed high-wall springing mirrored", 11, 0, 1, 5, 0, 2, -1.5, 5 * s60, 0.5, -s60, 1, 0,
         true},
        {"deformed rounded portal wall", 4, 0, 1, 10, 1, 2, -3.5, 0.5, 1, 0, -5, 0, true},
        {"deformed rounded portal wall mirrored", 4, 0, 1, 10, 0, 2, -3.5, 0.5, 1, 0, 1, 0, true},
        {"deformed portal apex", 2, 0, 1, 9, 1, 2, 0, apex2, 0, -1, -5, -2, true},
        {"deformed portal apex once", 2, 0, 1, 9, 0, 2, 0, apex2, 0, -1, 0, 0, false},
        {"deformed portal-arch floor centre mirrored", 3, 0, 1, 0, 0, 2, 0, 0, 0, 1, -3, -2, true},
        {"deformed portal-arch wall", 3, 0, 1, 9, 1, 2, -3, 6, 1, 0, 0, 0, false},
        {"deformed portal-arch springing", 3, 0, 1, 10, 1, 2, -3, 6, s60, -c60, -5, 0, true},
        {"deformed portal-arch springing mirrored", 3, 0, 1, 10, 0, 2, -3, 6, s60, -c60, 1, 0,
         true},
        {"deformed portal-arch apex", 3, 0, 1, 14, 1, 2, 0, apex2, 0, -1, -5, -2, true},
        {"deformed portal-arch apex once", 3, 0, 1, 14, 0, 2, 0, apex2, 0, -1, 0, 0, false},
        {"deformed invert portal invert end", 5, 0, 1, 4, 1, 2, -3, f5, s10, c10, -3, -2, true},
        {"deformed invert portal wall", 5, 0, 1, 9, 1, 2, -3, f5 + 6, 1, 0, 0, 0, false},
        {"deformed invert portal apex mirrored", 5, 0, 1, 14, 0, 2, 0, f5 + apex2, 0, -1, -3, -2,
         true},
    };
    const int n = 4;
    for (const Case &c : cases) {
        CChenQiData sec;
        CLining *lin = Scaled(sec, c.type);
        if (c.whole)
            dynamic_cast<CLiningOpen &>(*lin).symmetric = 0;
        ASSERT_EQ(c.whole ? 0 : 1, lin->IsHalfModel()) << c.what;
        lin->diagramScaleM = 10, lin->diagramFlipM = 0, lin->diagramScaleV = 200;
        std::vector<double> nodes(6 * 8 * (n + 1), 0.0);
        nodes[6 * c.node + (c.deformed ? 4 : 2)] = c.deformed ? c.value / 1000 : c.value;
        CBase_SGT pen;
        pen.New_MemDxf();
        if (c.deformed)
            ASSERT_EQ(0, lin->DrawDeformedShape(&pen, n, nodes.data(), c.pass)) << c.what;
        else
            ASSERT_EQ(0, lin->DrawResultDiagram(&pen, 2, n, nodes.data(), c.pass)) << c.what;
        char txt[32];
        snprintf(txt, sizeof txt, c.deformed ? "(0.00, %.2f)" : "%.1f", c.value);
        const auto found = Texts(pen, txt);
        if (!c.shown) {
            EXPECT_TRUE(found.empty()) << c.what;
            continue;
        }
        // the drawn point: M inward by 0.1·v, V outward by 200·V
        const double move = c.deformed ? -200 * c.value / 1000 : 0.1 * c.value;
        const double mirror = !c.whole && c.pass == 0 ? -1 : 1,
                     right = c.whole && c.pass == 0 ? -1 : 1;
        const float s = lin->drawingScale, th = lin->GetTextHeight();
        const double x = mirror * right * (c.cx + move * c.nx) * s, y = (c.cy + move * c.ny) * s;
        bool at = false;
        for (const DxfEntity *e : found)
            at |= std::fabs(e->x1 - (x + c.dx * th)) < 1 && std::fabs(e->y1 - (y + c.dy * th)) < 1;
        EXPECT_TRUE(at) << c.what << ": " << txt << " expected at " << x + c.dx * th << ", "
                        << y + c.dy * th << (found.empty() ? " (none drawn)" : "");
    }
}

// A value that rounds to zero is labelled without a minus in every drawing of
// every shape's default section ("0.000", "(0.00, 0.52)", never "-0.000" or
// "(-0.00, 0.52)"), as the report tables print it.
TEST(LiningSheets, DefaultDrawingsLabelNoNegativeZero) {
    WorkDir wd("ld_no_negative_zero");
    int drawings = 0;
    for (int type = 0; type < 15; ++type) {
        CChenQiData sec;
        ComputeOnItsOwn(sec, type, "&KV_00" + std::to_string(10 + type));
        for (int i = 0; i < sec.GetResultCount(); ++i) {
            const std::string file = G_strWorkPath + sec.GetDxfFileName(i);
            if (sec.GetDxfFileName(i).empty() || !std::filesystem::exists(file))
                continue;
            DXF d;
            ASSERT_EQ(1, d.Read_FileDxf_To_Mem(file.c_str())) << file;
            ++drawings;
            for (const DxfEntity &e : d.Entities()) {
                if (e.kind == DxfKind::Text) {
                    EXPECT_FALSE(HasNegativeZero(e.text))
                        << "type " << type << ", " << sec.GetLabel(i) << ": " << e.text;
                }
            }
        }
    }
    EXPECT_GE(drawings, 15 * 5);
}
