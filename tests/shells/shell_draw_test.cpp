// Shell drawings: the principal direction against Mohr's circle, each
// drawer's file count, named positions read back from the DXF files, and an
// independent audit of every file.
#include "shells/shell_draw.h"

#include "../support/dxf_audit.h"
#include "../support/messages.h"
#include "../support/work_dir.h"
#include "box_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// Membrane force on a section whose normal is at θ from x (Mohr's circle).
float NormalForce(float Nx, float Ny, float S, float theta) {
    const float c = std::cos(theta), s = std::sin(theta);
    return Nx * c * c + Ny * s * s + 2 * S * s * c;
}

struct MohrCase {
    const char *name;
    float Nx, Ny, S;
    float alphaDeg; // direction of Nmax by hand
};

// Worked by hand: centre (Nx + Ny)/2, radius √(((Nx − Ny)/2)² + S²); the
// direction of the larger force turns by half the circle's angle 2α, where
// tan 2α = 2S/(Nx − Ny) measured from the Nx point.
const MohrCase kMohr[] = {
    {"NxGreaterNoShear", -100, -300, 0, 0},     // Nmax = Nx lies along x
    {"NyGreaterNoShear", -300, -100, 0, 90},    // Nmax = Ny lies along y
    {"EqualPositiveShear", -200, -200, 50, 45}, // Nmax = −150 at 45°
    {"EqualNegativeShear", -200, -200, -50, -45},
    {"EqualNoShear", -200, -200, 0, 0}, // every direction is principal
    // tan 2α = 60/120: 2α = 26.565°, Nmax = 40 + √(60² + 30²) = 107.08
    {"General", 100, -20, 30, 13.2825f},
};

class PrincipalDirection : public ::testing::TestWithParam<MohrCase> {};

TEST_P(PrincipalDirection, NmaxLiesAlongItsOwnDirection) {
    const MohrCase &c = GetParam();
    const float alpha = PrincipalAngle(c.Nx, c.Ny, c.S);
    EXPECT_NEAR(alpha * 180 / kPi, c.alphaDeg, 1e-3);
    const float mid = (c.Nx + c.Ny) / 2,
                rad = std::sqrt((c.Nx - c.Ny) * (c.Nx - c.Ny) / 4 + c.S * c.S);
    EXPECT_NEAR(NormalForce(c.Nx, c.Ny, c.S, alpha), mid + rad, 1e-3f * (1 + std::fabs(mid)));
    EXPECT_NEAR(NormalForce(c.Nx, c.Ny, c.S, alpha + kPi / 2), mid - rad,
                1e-3f * (1 + std::fabs(mid)));
}

INSTANTIATE_TEST_SUITE_P(Mohr, PrincipalDirection, ::testing::ValuesIn(kMohr),
                         [](const auto &info) { return std::string(info.param.name); });

// The texts and lines of one drawing, read back.
struct Drawing {
    DXF dxf;
    explicit Drawing(const std::string &path) {
        EXPECT_EQ(dxf.Read_FileDxf_To_Mem(path.c_str()), 1) << path;
    }
    int Count(DxfKind kind) const {
        int n = 0;
        for (const DxfEntity &e : dxf.Entities())
            n += e.kind == kind;
        return n;
    }
    // The text at (x, y), "" when none stands there.
    std::string TextAt(float x, float y) const {
        for (const DxfEntity &e : dxf.Entities())
            if (e.kind == DxfKind::Text && std::fabs(e.x1 - x) < 1e-3f &&
                std::fabs(e.y1 - y) < 1e-3f)
                return e.text;
        return "";
    }
    const DxfEntity *FindText(const std::string &text) const {
        for (const DxfEntity &e : dxf.Entities())
            if (e.kind == DxfKind::Text && e.text == text)
                return &e;
        return nullptr;
    }
    // Lines that start at (x, y) in colour `aci`.
    std::vector<DxfEntity> LinesFrom(float x, float y, int aci) const {
        std::vector<DxfEntity> out;
        for (const DxfEntity &e : dxf.Entities())
            if (e.kind == DxfKind::Line && e.color == aci && std::fabs(e.x1 - x) < 1e-3f &&
                std::fabs(e.y1 - y) < 1e-3f)
                out.push_back(e);
        return out;
    }
};

class ShellDrawings : public KvWorkDirTest {
  protected:
    ShellDrawings() : KvWorkDirTest("kv_shell_draw_") {}
    std::string Path(const CJsBaseData &d, int result) const {
        return G_strWorkPath + d.GetDxfFileName(result);
    }
    void ExpectAuditClean(const CJsBaseData &d) {
        const std::string py = PythonWithEzdxf();
        if (py.empty())
            GTEST_SKIP() << "python3-ezdxf is not installed";
        std::vector<std::string> paths;
        for (int i = 0; i < d.GetResultCount(); ++i)
            paths.push_back(Path(d, i));
        std::string failed;
        EXPECT_TRUE(EzdxfAuditAllClean(py, paths, &failed)) << failed;
    }
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
};

TEST_F(ShellDrawings, RectangleThirteenDrawingsOnTheSquareGrid) {
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    CRectShellDrawer drawer(d);
    EXPECT_EQ(drawer.DrawAll(), 13);
    // 36 points, rows of six 8 apart: point 1 at (−20, 2), the crown 31 at (−20, −38)
    Drawing nx(Path(d, 0));
    EXPECT_EQ(nx.TextAt(-19, 3), "1");
    EXPECT_EQ(nx.TextAt(21, -37), "36");
    EXPECT_EQ(nx.TextAt(-19, -40), KvFormat("%.1f", d.points[30].Nx));
    EXPECT_EQ(nx.TextAt(-40, -20), "Nx(kN/m)");
    EXPECT_EQ(nx.Count(DxfKind::Text), 36 + 36 + 1 + 2); // numbers, values, title, a and b
    // shears: the legend says which points carry the effective shear V
    for (const int result : {6, 7}) {
        Drawing q(Path(d, result));
        EXPECT_EQ(q.TextAt(-40, -36), result == 6 ? "b边上为等效剪力V, 其余为横向剪力Q"
                                                  : "a边上为等效剪力V, 其余为横向剪力Q");
    }
    Drawing qx(Path(d, 6));
    EXPECT_EQ(qx.TextAt(13, -16), KvFormat("%.1f", d.points[16].Qx)); // point 17, inside
    EXPECT_NE(qx.TextAt(13, -16), "0.0");
    // edge members of a square: five stations of edge b, labels above edge a
    Drawing edge(Path(d, 12));
    EXPECT_EQ(edge.TextAt(4.3f, 13.5f), "N(kN)");
    EXPECT_EQ(edge.TextAt(19, 5), "As(mm2)");
    EXPECT_EQ(edge.TextAt(0.35f, 0.5f), "E");
    EXPECT_EQ(edge.TextAt(5.35f, 0.5f), "A");
    EXPECT_EQ(edge.TextAt(5.5f, -4), KvFormat("下侧: %.1f", d.edgeAsBottom[0]));
    ExpectAuditClean(d);
}

// Deflections by hand, w = c1·q·a⁴·0.001/D (table 3 of both plans): the
// rectangle's D = 1.2·32500 MPa·0.2³/12/(1 − 1/36) = 26742.86 kN·m, the
// hexagon's D = 1.2·31500 MPa·0.25³/12/(1 − 1/36) = 50625 kN·m.
TEST_F(ShellDrawings, DeflectionsInMillimetresWithTwoDecimals) {
    CTotalData1 rect;
    CTotalData hex;
    ASSERT_EQ(rect.Calculate(), 1);
    ASSERT_EQ(hex.Calculate(), 1);
    EXPECT_EQ(CRectShellDrawer(rect).DrawAll(), 13);
    EXPECT_EQ(CHexShellDrawer(hex).DrawAll(), 11);
    const float h = 60 * std::sqrt(3.0f) / 4;
    struct Case {
        const char *name;
        bool hexagon;
        float x, y; // the value's place: below and right of its point
        const char *text;
    } cases[] = {
        // −0.1725·198.2·6⁴·0.001/26742.86 = −1.657 mm
        {"rect_crown_31", false, -19, -40, "-1.66"},
        // −0.0891·198.2·6⁴·0.001/26742.86 = −0.856 mm: under a millimetre
        {"rect_point_7", false, -19, -8, "-0.86"},
        {"rect_edge_point_1", false, -19, 0, "0.00"},
        // −0.6468·200·5⁴·0.001/50625 = −1.597 mm
        {"hex_centre_15", true, 1, -4 * h - 3, "-1.60"},
        // −0.4816·200·5⁴·0.001/50625 = −1.189 mm
        {"hex_point_6", true, 1, -h - 3, "-1.19"},
        {"hex_edge_point_1", true, 1, -3, "0.00"},
    };
    Drawing wRect(Path(rect, 8)), wHex(Path(hex, 6));
    EXPECT_EQ(wRect.TextAt(-40, -20), "位移(mm)");
    EXPECT_EQ(wHex.TextAt(-50, -40), "位移(mm)");
    for (const Case &c : cases)
        EXPECT_EQ((c.hexagon ? wHex : wRect).TextAt(c.x, c.y), c.text) << c.name;
}

TEST_F(ShellDrawings, RectangleDirectionsFollowMohrsCircle) {
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    CRectShellDrawer drawer(d);
    drawer.DrawAll();
    Drawing nmax(Path(d, 9)), nmin(Path(d, 10));
    for (int i = 0; i < d.pointCount; ++i) {
        const CaculatePoint1 &p = d.points[i];
        const auto lmax = nmax.LinesFrom(drawer.x[i], drawer.y[i], 3);
        const auto lmin = nmin.LinesFrom(drawer.x[i], drawer.y[i], 3);
        ASSERT_EQ(lmax.size(), 1u) << i;
        ASSERT_EQ(lmin.size(), 1u) << i;
        const float tMax = std::atan2(lmax[0].y2 - lmax[0].y1, lmax[0].x2 - lmax[0].x1);
        const float tMin = std::atan2(lmin[0].y2 - lmin[0].y1, lmin[0].x2 - lmin[0].x1);
        const float tol = 2e-3f * (std::fabs(p.Nmax) + std::fabs(p.Nmin)) + 0.05f;
        EXPECT_NEAR(NormalForce(p.Nx, p.Ny, p.S, tMax), p.Nmax, tol) << "point " << i + 1;
        EXPECT_NEAR(NormalForce(p.Nx, p.Ny, p.S, tMin), p.Nmin, tol) << "point " << i + 1;
        EXPECT_NEAR(std::hypot(lmax[0].x2 - lmax[0].x1, lmax[0].y2 - lmax[0].y1), 2, 1e-4);
    }
    // the crown: Nx = Ny, S = 0, drawn along x; Nmin a quarter turn on (90.015 prints 90.0)
    EXPECT_EQ(nmax.TextAt(-19, -38), "0.0");
    EXPECT_EQ(nmin.TextAt(-20, -37), "90.0");
}

TEST_F(ShellDrawings, RectanglePlanRatioNarrowsTheGrid) {
    CTotalData1 d;
    d.b = 9.6f; // b/a = 1.6: nine rows, x step 5
    ASSERT_EQ(d.Calculate(), 1);
    ASSERT_EQ(d.pointCount, 54);
    CRectShellDrawer drawer(d);
    EXPECT_EQ(drawer.DrawAll(), 13);
    Drawing nx(Path(d, 0));
    EXPECT_EQ(nx.TextAt(6, -61), "54"); // point 54 at (5, −62)
    Drawing edge(Path(d, 12));
    // edge b has eight stations: H at both ends of the side, A in the middle
    EXPECT_EQ(edge.TextAt(0.2f, 0.5f), "H");
    EXPECT_EQ(edge.TextAt(0.2f, 7.5f), "A");
    EXPECT_EQ(edge.TextAt(0.2f, 15.5f), "H");
    // the left half's bars move with c: station E at x = 0.5, y = 1 − 8
    EXPECT_EQ(edge.TextAt(0.5f, -7), KvFormat("下侧: %.1f", d.edgeAsBottom[4]));
    EXPECT_EQ(edge.TextAt(0.5f, -11), KvFormat("上侧: %.1f", d.edgeAsTop[4]));
}

TEST_F(ShellDrawings, HexagonElevenDrawings) {
    CTotalData d;
    ASSERT_EQ(d.Calculate(), 1);
    CHexShellDrawer drawer(d);
    EXPECT_EQ(drawer.DrawAll(), 11);
    const float h = 60 * std::sqrt(3.0f) / 4;
    Drawing nx(Path(d, 0));
    EXPECT_EQ(nx.TextAt(1, 1), "1");
    EXPECT_EQ(nx.TextAt(3, -4 * h + 1), "15"); // the centre, number set off by 3
    EXPECT_EQ(nx.TextAt(1, -4 * h - 3), KvFormat("%.1f", d.points[14].Nx));
    EXPECT_EQ(nx.TextAt(-50, -40), "Nx(kN/m)");
    EXPECT_EQ(nx.Count(DxfKind::Text), 15 + 15 + 1 + 1);
    // nine grid lines, hexagon 6, dimension 3, axes 2, twelfth 3
    EXPECT_EQ(nx.Count(DxfKind::Line), 9 + 6 + 3 + 2 + 3);
    Drawing nmax(Path(d, 7));
    for (int i = 0; i < 15; ++i) {
        const CaculatePoint &p = d.points[i];
        const auto l = nmax.LinesFrom(drawer.x[i], drawer.y[i], 3);
        ASSERT_EQ(l.size(), 1u) << i;
        const float t = std::atan2(l[0].y2 - l[0].y1, l[0].x2 - l[0].x1);
        EXPECT_NEAR(NormalForce(p.Nx, p.Ny, p.S, t), p.Nmax,
                    2e-3f * (std::fabs(p.Nmax) + std::fabs(p.Nmin)) + 0.05f)
            << "point " << i + 1;
    }
    Drawing beam(Path(d, 10));
    EXPECT_EQ(beam.TextAt(-0.15f, -0.7f), "E");
    EXPECT_EQ(beam.TextAt(3.35f, -0.7f), "A");
    EXPECT_EQ(beam.TextAt(0, 0.8f), KvFormat("%.1f", d.edgeF[4])); // own sign
    EXPECT_EQ(beam.TextAt(4, -7), "As(mm2)");
    Drawing as(Path(d, 9));
    EXPECT_EQ(as.TextAt(-50, -49), KvFormat("上侧: %.1f", d.maxAsXTop));
    ExpectAuditClean(d);
}

TEST_F(ShellDrawings, CircleTwelveDrawingsOnTheMeridian) {
    CTotalData2 d;
    ASSERT_EQ(d.Calculate(), 1);
    CCirShellDrawer drawer(d);
    EXPECT_EQ(drawer.DrawAll(), 12);
    // default: a = 5, f = 1.2, R = (25 + 1.44)/2.4 = 11.0167; station 10 at
    // sin φ = 5/11.0167 = 0.45386, cos φ = 0.89107: (30 − 13.616, 26.732 − 30)
    EXPECT_NEAR(drawer.x[0], 30, 1e-5);
    EXPECT_NEAR(drawer.y[0], 0, 1e-5);
    EXPECT_NEAR(drawer.x[10], 16.384f, 2e-3);
    EXPECT_NEAR(drawer.y[10], -3.268f, 2e-3);
    Drawing n(Path(d, 0));
    EXPECT_EQ(n.Count(DxfKind::Arc), 1);
    EXPECT_EQ(n.TextAt(17, -20), "经向内力图(kN/m)");
    // the largest |N| gets offsets of 3·cos φ each way
    int big = 0;
    for (int k = 1; k < CTotalData2::kStations; ++k)
        if (std::fabs(d.N[k]) > std::fabs(d.N[big]))
            big = k;
    const auto l = n.LinesFrom(drawer.x[big], drawer.y[big], 256);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(std::fabs(l[0].x2 - l[0].x1), 3 * std::cos(drawer.phi[big]), 1e-4);
    EXPECT_NEAR(std::fabs(l[0].y2 - l[0].y1), 3 * std::cos(drawer.phi[big]), 1e-4);
    // deflections in mm
    Drawing w(Path(d, 4));
    const float w0 = d.w[0] * 1000;
    EXPECT_EQ(w.TextAt(w0 > 0 ? 29.5f : 30.3f, w0 > 0 ? 0.7f : -0.7f), KvFormat("%.2f", w0));
    Drawing edge(Path(d, 11));
    EXPECT_EQ(edge.TextAt(0, -10), "法向位移(mm)=");
    EXPECT_EQ(edge.TextAt(10, -10), KvFormat("%.2f", d.w[12] * 1000));
    EXPECT_EQ(edge.Count(DxfKind::Arc), 0);
    Drawing ring(Path(d, 7));
    EXPECT_EQ(ring.TextAt(0.5f, -5), KvFormat("%.1f", d.T));
    Drawing r(Path(d, 8));
    EXPECT_EQ(r.TextAt(drawer.x[10] + 0.3f, drawer.y[10] + 0.3f), "5.0");
    ExpectAuditClean(d);
}

// Entity counts of every drawing, worked out from the layouts: the square
// rectangle has 36 points (grid 6 + 6 lines; key 16 lines and the texts "a",
// "b"), the hexagon 15 (grid 9 lines; key 14 lines and "a"), the circle 13
// stations (one ordinate per non-zero value).
TEST_F(ShellDrawings, EveryDrawingHasItsEntities) {
    struct Count {
        int result, texts, lines;
    };
    CTotalData1 rect;
    ASSERT_EQ(rect.Calculate(), 1);
    CRectShellDrawer(rect).DrawAll();
    const int values = 36 + 36 + 1 + 2, grid = 12 + 16;
    const Count rectCounts[] = {
        {0, values, grid},
        {1, values, grid},
        {2, values, grid},
        {3, values, grid},
        {4, values, grid},
        {5, values, grid},
        {6, values + 1, grid}, // Qx, Qy: the legend of the edge shear
        {7, values + 1, grid},
        {8, values, grid},
        {9, values + 36, grid + 36},     // Nmax: an angle and a direction per point
        {10, values + 36, grid + 36},    // Nmin
        {11, 36 + 72 + 1 + 6 + 2, grid}, // As: two texts per point, six least bars
        // edge members: outline 4, 20 ticks on edge a and 20 on edge b; five
        // texts per mark of each edge and four labels
        {12, 5 * 10 + 5 * 10 + 4, 4 + 20 + 20},
    };
    for (const Count &c : rectCounts) {
        Drawing d(Path(rect, c.result));
        EXPECT_EQ(d.Count(DxfKind::Text), c.texts) << "rect " << c.result;
        EXPECT_EQ(d.Count(DxfKind::Line), c.lines) << "rect " << c.result;
    }
    CTotalData hex;
    ASSERT_EQ(hex.Calculate(), 1);
    CHexShellDrawer(hex).DrawAll();
    const int hv = 15 + 15 + 1 + 1, hg = 9 + 14;
    const Count hexCounts[] = {
        {0, hv, hg},
        {1, hv, hg},
        {2, hv, hg},
        {3, hv, hg},
        {4, hv, hg},
        {5, hv, hg},
        {6, hv, hg},
        {7, hv + 15, hg + 15},
        {8, hv + 15, hg + 15},
        {9, 15 + 30 + 1 + 6 + 1, hg},
        // edge beam: the line and ten ticks; three texts per tick, ten letters, two labels
        {10, 30 + 10 + 2, 1 + 10},
    };
    for (const Count &c : hexCounts) {
        Drawing d(Path(hex, c.result));
        EXPECT_EQ(d.Count(DxfKind::Text), c.texts) << "hex " << c.result;
        EXPECT_EQ(d.Count(DxfKind::Line), c.lines) << "hex " << c.result;
    }
    CTotalData2 circ;
    ASSERT_EQ(circ.Calculate(), 1);
    CCirShellDrawer(circ).DrawAll();
    const auto nonZero = [](const float *v) {
        int n = 0;
        for (int k = 0; k < CTotalData2::kStations; ++k)
            n += v[k] != 0;
        return n;
    };
    const Count circCounts[] = {
        {0, 14, nonZero(circ.N)},
        {1, 14, nonZero(circ.H)},
        {2, 14, nonZero(circ.M)},
        {3, 14, nonZero(circ.Q)},
        {4, 14, nonZero(circ.w)},
        {5, 14, nonZero(circ.v)},
        {6, 14, nonZero(circ.phi)},
        {7, 9, 0},
        {8, 14, 0},
        {9, 27, 2 * nonZero(circ.asMerTop)},
        {10, 27, 2 * nonZero(circ.asHoopTop)},
        {11, 15, 0},
    };
    for (const Count &c : circCounts) {
        Drawing d(Path(circ, c.result));
        EXPECT_EQ(d.Count(DxfKind::Text), c.texts) << "circle " << c.result;
        EXPECT_EQ(d.Count(DxfKind::Line), c.lines) << "circle " << c.result;
        EXPECT_EQ(d.Count(DxfKind::Arc), c.result == 7 || c.result == 11 ? 0 : 1);
    }
}

TEST_F(ShellDrawings, CircleAllZeroDiagramDrawsNoOrdinate) {
    CTotalData2 d;
    ASSERT_EQ(d.Calculate(), 1);
    std::fill(std::begin(d.Q), std::end(d.Q), 0.0f);
    CCirShellDrawer drawer(d);
    drawer.DrawAll();
    Drawing q(Path(d, 3));
    EXPECT_EQ(q.Count(DxfKind::Line), 0);
    EXPECT_EQ(q.TextAt(30.3f, -0.7f), "0.0");
}

} // namespace
