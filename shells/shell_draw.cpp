// Rectangular and hexagonal shell drawings, and the pieces the three drawers share.
#include "shells/shell_draw.h"
#include "shells/shell_draw_common.h"
#include "winapi.h"

#include <cmath>
#include <vector>

// Turns a calculated rectangular or hexagonal shell record into DXF drawings, and holds the
// helpers shared with the third drawer. A constructor lays out the grid points once; DrawAll then
// hands shelldraw::Draw a result number and a callback for each drawing, and Draw opens the file,
// runs the callback and closes it. The other drawer methods add their part to a DXF that is
// already open. They share the coordinates x, y and the record, which a drawer refers to but does
// not own, so the record has to outlive it. PrincipalAngle supplies the line directions of the
// Nmax and Nmin drawings.
float PrincipalAngle(float Nx, float Ny, float S) {
    // Nx = 30, Ny = 10, S = 10 gives atan2(20, 20) = π/4 and so π/8, or 22.5°. atan2 needs no
    // division, so Nx = Ny is no special case: with S > 0 it gives 45°.
    return 0.5f * std::atan2(2 * S, Nx - Ny);
}

namespace shelldraw {

int Draw(KvRunFiles *run, const CJsBaseData &rec, int result,
         const std::function<void(DXF &)> &draw) {
    const std::string name = rec.GetDxfFileName(result);
    // A result without a DXF name ends here: no file is made, `draw` is not run and `run` hears
    // nothing.
    if (name.empty())
        return 0;
    DXF dxf;
    // The order follows the layout of a DXF file: text styles belong to the tables, and the tables
    // come before the entities. A style added after Write_Tables would come too late for the texts
    // that name it.
    dxf.New((G_strWorkPath + name).c_str());
    dxf.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    dxf.Write_Tables();
    dxf.Begin_Entity();
    draw(dxf);
    dxf.End_Entity();
    const int ok = dxf.Close();
    // A failed close is passed on as well, as false, so `run` learns of each drawing that was
    // attempted.
    if (run)
        run->Written(G_strWorkPath + name, ok != 0);
    return ok;
}

void Line(DXF &dxf, float x1, float y1, float x2, float y2, const char *color) {
    dxf.Write_Line(x1, y1, 0, x2, y2, 0, 1, "0", color, "BYLAYER");
}

// `angle` is in degrees (callers pass 90 for upright text), unlike the radians that Direction
// takes.
void Text(DXF &dxf, float x, float y, float h, const std::string &text, const char *style,
          float angle) {
    dxf.Write_Text(x, y, 0, h, angle, text.c_str(), style, "0", "BYLAYER", "BYLAYER");
}

void Direction(DXF &dxf, float x, float y, float angle, float textHeight) {
    const float c = std::cos(angle), s = std::sin(angle);
    // (c, s) is a unit vector, so the line ends two units away and the label below starts at its
    // midpoint. The label itself stays horizontal.
    Line(dxf, x, y, x + 2 * c, y + 2 * s, "3");
    // 3.141 for π as the drawings always printed it (π/2 reads 90.0)
    Text(dxf, x + c, y + s, textHeight, KvFormat("%.1f", angle / 3.141f * 180));
}

std::string Millimetres(float metres) {
    return KvFormat("%.2f", metres * 1000);
}

} // namespace shelldraw

using namespace shelldraw;

namespace {
// Added to the Nmax direction to get that of Nmin: −30° becomes 60°, and the printed Nmin angles
// run from 0 to 180 instead of −90 to 90.
constexpr float kQuarterTurn = 1.5707964f;
} // namespace

// ---------------------------------------------------------------- rectangle

CRectShellDrawer::CRectShellDrawer(const CTotalData1 &record) : m_rec(record) {
    // The column spacing follows the plan, 8 · a / b, while the rows stay 8 apart. A square plan
    // gives step 8 and x from −20 to 20; a / b = 0.5 gives step 4 and x from −20 to 0.
    const float step = ((record.a / record.b) * 40) / 5;
    for (int i = 0; i < record.pointCount && i < 54; ++i) {
        // i % 6 is the column and i / 6 the row: point index 8 is column 2 of row 1, at y = 2 − 8
        // = −6. The bound of 54 is the size of x and y, nine full rows.
        x[i] = float(i % 6) * step - 20;
        y[i] = 2 - 8.0f * float(i / 6);
    }
}

void CRectShellDrawer::DrawGrid(DXF &dxf) const {
    // Integer division: points beyond the last full row get no grid line.
    const int rows = m_rec.pointCount / 6;
    for (int r = 0; r < rows; ++r)
        Line(dxf, x[6 * r], y[6 * r], x[6 * r + 5], y[6 * r + 5]);
    // The test on rows keeps an empty record from indexing 6 · (0 − 1) = −6.
    for (int c = 0; c < 6 && rows > 0; ++c)
        Line(dxf, x[c], y[c], x[6 * (rows - 1) + c], y[6 * (rows - 1) + c]);
}

void CRectShellDrawer::DrawGridNumbers(DXF &dxf) const {
    DrawGrid(dxf);
    for (int i = 0; i < m_rec.pointCount; ++i)
        Text(dxf, x[i] + 1, y[i] + 1, 1, KvFormat("%d", i + 1));
}

void CRectShellDrawer::DrawTitle(DXF &dxf, const char *text) const {
    Text(dxf, -40, -20, 2.5f, text, "HZ");
}

void CRectShellDrawer::DrawPlanSketch(DXF &dxf, float dy) const {
    // Top, bottom and middle of a 5 by 5 square. The key is a fixed symbol and does not follow the
    // real proportion of a to b.
    const float t = -25 + dy, b = -30 + dy, mid = -27.5f + dy;
    Line(dxf, -35, b, -30, b);
    Line(dxf, -30, b, -30, t);
    Line(dxf, -30, t, -35, t);
    Line(dxf, -35, t, -35, b);
    Line(dxf, -36.25f, mid, -28.75f, mid);
    Line(dxf, -32.5f, -32.5f + dy, -32.5f, -22.5f + dy);
    // a below, b on the left
    Line(dxf, -35, -32.5f + dy, -30, -32.5f + dy);
    Line(dxf, -35, -32 + dy, -35, -33 + dy);
    Line(dxf, -30, -32 + dy, -30, -33 + dy);
    Text(dxf, -32, -31.5f + dy, 1, "a");
    Line(dxf, -37.5f, t, -37.5f, b);
    Line(dxf, -37, t, -38, t);
    Line(dxf, -37, b, -38, b);
    Text(dxf, -39, mid, 1, "b", "STANDARD", 90);
    // the computed quarter
    Line(dxf, -32.5f, mid, -30, mid, "1");
    Line(dxf, -30, mid, -30, t, "1");
    Line(dxf, -30, t, -32.5f, t, "1");
    Line(dxf, -32.5f, t, -32.5f, mid, "1");
}

void CRectShellDrawer::DrawEdgeMembers(DXF &dxf) const {
    const CTotalData1 &d = m_rec;
    // One station lies between each two neighbouring grid rows of the half edge. 36 points make 6
    // rows and c = 5, so the frame is 10 wide and 2 · 5 = 10 high, one unit per station.
    const int c = d.pointCount / 6 - 1; // stations of edge b
    const float top = 2.0f * c;
    Line(dxf, 0, 0, 10, 0);
    Line(dxf, 10, 0, 10, top);
    Line(dxf, 10, top, 0, top);
    Line(dxf, 0, top, 0, 0);
    // edge a: stations A..E from the middle, the left half mirrored
    for (int p = 0; p < 10; ++p) {
        // p = 0 gives station 4 (E), p = 4 and p = 5 both give 0 (A), and p = 9 gives 4 again.
        // Each computed value is thus printed twice, symmetric about the middle.
        const int k = p < 5 ? 4 - p : p - 5;
        const float xm = p + 0.5f;
        const std::string letter(1, char('A' + k));
        Line(dxf, xm, 0, xm, -0.2f);
        Text(dxf, p + 0.35f, 0.5f, 0.5f, letter);
        const float yBottom = p < 5 ? 1.0f - c : -4.0f, yTop = p < 5 ? -c - 3.0f : -8.0f;
        Text(dxf, xm, yBottom, 0.5f, KvFormat("下侧: %.1f", d.edgeAsBottom[k]), "HZ", 90);
        Text(dxf, xm, yTop, 0.5f, KvFormat("上侧: %.1f", d.edgeAsTop[k]), "HZ", 90);
        Line(dxf, xm, top, xm, top + 0.2f);
        Text(dxf, p + 0.35f, top - 1, 0.5f, letter);
        Text(dxf, xm, top + 0.5f, 0.5f, KvFormat("%.1f", d.edgeForce[k]), "STANDARD", 90);
    }
    // edge b: c stations from the middle, both halves
    for (int p = 0; p < 2 * c; ++p) {
        // The same mirroring with a variable count: for c = 4, p = 1 gives j = 2 (C) and p = 5
        // gives j = 1 (B). Letters restart at A on this edge, but its values follow the five of
        // edge a in the arrays, hence the index 5 + j. With c = 0 the loop does not run, so p % c
        // never divides by zero.
        const int j = p < c ? c - 1 - p % c : p % c;
        const float ym = p + 0.5f;
        const std::string letter(1, char('A' + j));
        Line(dxf, -0.2f, ym, 0, ym);
        Text(dxf, 0.2f, ym, 0.5f, letter);
        Text(dxf, -3.5f, ym, 0.5f, KvFormat("%.1f", d.edgeForce[5 + j]));
        Line(dxf, 10.2f, ym, 10, ym);
        Text(dxf, 9.5f, ym, 0.5f, letter);
        Text(dxf, 10.5f, ym, 0.5f, KvFormat("上侧: %.1f", d.edgeAsTop[5 + j]), "HZ");
        Text(dxf, 14.5f, ym, 0.5f, KvFormat("下侧: %.1f", d.edgeAsBottom[5 + j]), "HZ");
    }
    Text(dxf, 4.3f, top + 3.5f, 0.5f, "N(kN)");
    Text(dxf, -6.5f, float(c), 0.5f, "N(kN)");
    Text(dxf, 4, -c - 5.0f, 0.5f, "As(mm2)");
    Text(dxf, 19, float(c), 0.5f, "As(mm2)");
}

// The enum below has to keep the order of the kind 1 list in CShellRecordBase::BuildResults. A
// result inserted there and not here would shift the numbers, and values would land in the file of
// another result. The order of the calls is free, since each one passes its number.
int CRectShellDrawer::DrawAll(KvRunFiles *run) const {
    const CTotalData1 &d = m_rec;
    const int n = d.pointCount;
    int written = 0;
    // Result numbers of the record's list.
    enum { kNx, kNy, kS, kMx, kMy, kMxy, kQx, kQy, kW, kNmax, kNmin, kAs, kEdge };
    // Grid, key, one text per point below its number, title.
    const auto values = [&](int result, const char *title, auto text,
                            const char *legend = nullptr) {
        // Draw runs the callback before it returns, so capturing the local variables by reference
        // is enough.
        written += Draw(run, d, result, [&](DXF &dxf) {
            DrawGridNumbers(dxf);
            DrawPlanSketch(dxf);
            for (int i = 0; i < n; ++i)
                Text(dxf, x[i] + 1, y[i] - 2, 1, text(d.points[i]));
            DrawTitle(dxf, title);
            if (legend)
                Text(dxf, -40, -36, 1, legend, "HZ");
        });
    };
    // Builds the formatter for one member of the point, so the plain force and moment drawings
    // differ only in the member pointer. f is captured by copy because the returned lambda
    // outlives this call.
    const auto field = [](float CaculatePoint1::*f) {
        return [f](const CaculatePoint1 &p) { return KvFormat("%.1f", p.*f); };
    };
    values(kNx, "Nx(kN/m)", field(&CaculatePoint1::Nx));
    values(kNy, "Ny(kN/m)", field(&CaculatePoint1::Ny));
    values(kMx, "Mx(kN.m/m)", field(&CaculatePoint1::Mx));
    values(kMy, "My(kN.m/m)", field(&CaculatePoint1::My));
    values(kMxy, "Mxy(kN.m/m)", field(&CaculatePoint1::Mxy));
    // the shears say which points carry the edge's effective shear
    values(kQx, "Qx(kN/m)", field(&CaculatePoint1::Qx), "b边上为等效剪力V, 其余为横向剪力Q");
    values(kQy, "Qy(kN/m)", field(&CaculatePoint1::Qy), "a边上为等效剪力V, 其余为横向剪力Q");
    values(kS, "S(kN/m)", field(&CaculatePoint1::S));
    for (const bool max : {true, false})
        written += Draw(run, d, max ? kNmax : kNmin, [&](DXF &dxf) {
            DrawGridNumbers(dxf);
            DrawPlanSketch(dxf);
            for (int i = 0; i < n; ++i) {
                const CaculatePoint1 &p = d.points[i];
                // The angle is that of Nmax in both drawings; the Nmin drawing turns it when it
                // calls Direction.
                const float alpha = PrincipalAngle(p.Nx, p.Ny, p.S);
                if (max)
                    Text(dxf, x[i] - 3, y[i] - 3, 1, KvFormat("%.1f", p.Nmax));
                else
                    Text(dxf, x[i] + 1, y[i] - 2, 1, KvFormat("%.1f", p.Nmin));
                Direction(dxf, x[i], y[i], max ? alpha : alpha + kQuarterTurn, 0.5f);
            }
            Text(dxf, -38, -20, 1.5f, max ? "Nmax(kN/m)" : "Nmin(kN/m)");
        });
    values(kW, "位移(mm)", [](const CaculatePoint1 &p) { return Millimetres(p.OMiGa); });
    written += Draw(run, d, kAs, [&](DXF &dxf) {
        DrawGridNumbers(dxf);
        for (int i = 0; i < n; ++i) {
            // The two areas stand in rows 1.5 apart under the point, clear of its number, which is
            // written above it.
            Text(dxf, x[i] + 1, y[i] - 2, 1, KvFormat("上侧: %.1f", d.points[i].asDiagTop), "HZ");
            Text(dxf, x[i] + 1, y[i] - 3.5f, 1, KvFormat("下侧: %.1f", d.points[i].asDiagBottom),
                 "HZ");
        }
        DrawTitle(dxf, "As(mm2)");
        MinimumBars(dxf, -40, {-25, -27, -29, -32, -34, -36}, 1.5f, d.maxAsXTop, d.maxAsXBottom,
                    d.maxAsYTop, d.maxAsYBottom);
        // Moved up by 20, the key spans y from −13 to −2.5. At its usual height, −33 to −22.5, it
        // would run into the bar lines at −25 to −36.
        DrawPlanSketch(dxf, 20);
    });
    written += Draw(run, d, kEdge, [&](DXF &dxf) { DrawEdgeMembers(dxf); });
    return written;
}

namespace shelldraw {
// ys holds the rows in printing order: X heading, X top, X bottom, then the same three for Y. Both
// callers pass the maxAs values of the record and leave a wider gap before the Y heading, for
// example −29 to −32.
void MinimumBars(DXF &dxf, float x, const std::array<float, 6> &ys, float h, float xTop,
                 float xBottom, float yTop, float yBottom) {
    Text(dxf, x, ys[0], h, "X方向最小配筋", "HZ");
    Text(dxf, x, ys[1], h, KvFormat("上侧: %.1f", xTop), "HZ");
    Text(dxf, x, ys[2], h, KvFormat("下侧: %.1f", xBottom), "HZ");
    Text(dxf, x, ys[3], h, "Y方向最小配筋", "HZ");
    Text(dxf, x, ys[4], h, KvFormat("上侧: %.1f", yTop), "HZ");
    Text(dxf, x, ys[5], h, KvFormat("下侧: %.1f", yBottom), "HZ");
}
} // namespace shelldraw

// ---------------------------------------------------------------- hexagon

namespace {
// Four rows make 60 · √3 = 103.92, the distance from the centre to a side of a hexagon with side
// 120. Four column steps of 15 make 60, half that side.
const float kHexRow = 60 * std::sqrt(3.0f) / 4; // 25.98
} // namespace

CHexShellDrawer::CHexShellDrawer(const CTotalData &record) : m_rec(record) {
    // The rows shrink from five points to one, which fills a right triangle, a twelfth of the
    // hexagon. Point 1 is the middle of the upper side at (0, 0), point 5 its corner at (60, 0)
    // and point 15 the centre at (0, −103.92).
    static const int first[5] = {0, 5, 9, 12, 14}, count[5] = {5, 4, 3, 2, 1};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < count[r]; ++k) {
            x[first[r] + k] = 15.0f * k;
            y[first[r] + k] = -kHexRow * r;
        }
}

void CHexShellDrawer::DrawGrid(DXF &dxf) const {
    // Pairs of point numbers counted from 1, hence the − 1 when indexing. The first four are the
    // rows, the next four the columns, and {5, 15} is the slanted side from corner to centre.
    static const int lines[][2] = {{1, 5},  {6, 9},  {10, 12}, {13, 14}, {1, 15},
                                   {2, 14}, {3, 12}, {4, 9},   {5, 15}};
    for (const auto &l : lines)
        Line(dxf, x[l[0] - 1], y[l[0] - 1], x[l[1] - 1], y[l[1] - 1]);
}

void CHexShellDrawer::DrawGridNumbers(DXF &dxf) const {
    DrawGrid(dxf);
    for (int i = 0; i < 15; ++i) {
        const int n = i + 1;
        // These are the last points of the rows, on the slanted side; their numbers are set
        // further to the right.
        const bool outer = n == 5 || n == 9 || n == 12 || n == 14 || n == 15;
        Text(dxf, x[i] + (outer ? 3 : 1), y[i] + 1, 2.5f, KvFormat("%d", n));
    }
}

void CHexShellDrawer::DrawTitle(DXF &dxf, const char *text) const {
    Text(dxf, -50, -40, 4, text, "HZ");
}

void CHexShellDrawer::DrawPlanSketch(DXF &dxf, float y0) const {
    const float s = 5, hh = s * std::sqrt(3.0f) / 2, cx = -35, x0 = -40;
    // Corners run clockwise from the left one, so vx[1] and vx[2] bound the upper side and vx[5]
    // and vx[4] the lower. The dimension line and the marked twelfth rely on this order.
    const float vx[6] = {x0, x0 + s / 2, x0 + 1.5f * s, x0 + 2 * s, x0 + 1.5f * s, x0 + s / 2};
    const float vy[6] = {y0, y0 + hh, y0 + hh, y0, y0 - hh, y0 - hh};
    for (int k = 0; k < 6; ++k)
        Line(dxf, vx[k], vy[k], vx[(k + 1) % 6], vy[(k + 1) % 6]);
    // dimension of the side a below the lower side
    const float yd = y0 - hh - 3;
    Line(dxf, vx[5], yd, vx[4], yd);
    Line(dxf, vx[5], yd - 0.5f, vx[5], yd + 0.5f);
    Line(dxf, vx[4], yd - 0.5f, vx[4], yd + 0.5f);
    Text(dxf, cx - 0.6f, yd + 0.5f, 2.5f, "a");
    Line(dxf, x0 - 2.5f, y0, x0 + 2 * s + 2.5f, y0);
    Line(dxf, cx, y0 - 5, cx, y0 + 5);
    // the computed twelfth: centre, middle of the upper side, its right corner
    Line(dxf, cx, y0, cx, y0 + hh, "1");
    Line(dxf, cx, y0 + hh, vx[2], vy[2], "1");
    Line(dxf, vx[2], vy[2], cx, y0, "1");
}

void CHexShellDrawer::DrawEdgeBeam(DXF &dxf) const {
    const CTotalData &d = m_rec;
    Line(dxf, 0, 0, 8, 0);
    // ticks: the corners (E) at both ends, D..A and A..D between
    struct Tick {
        float x;
        int station;
    };
    std::vector<Tick> ticks{{0, 4}};
    // Ticks stand at 0.5 to 7.5. k = 0 gives station 3 (D), k = 3 and k = 4 give 0 (A), and k = 7
    // gives 3 again.
    for (int k = 0; k < 8; ++k)
        ticks.push_back({k + 0.5f, k < 4 ? 3 - k : k - 4});
    ticks.push_back({8, 4});
    for (const Tick &t : ticks) {
        Line(dxf, t.x, 0, t.x, -0.2f);
        Text(dxf, t.x, 0.8f, 0.3f, KvFormat("%.1f", d.edgeF[t.station]), "STANDARD", 90);
        Text(dxf, t.x, -5.5f, 0.3f, KvFormat("上侧: %.1f", d.edgeAsTop[t.station]), "HZ", 90);
        Text(dxf, t.x, -3, 0.3f, KvFormat("下侧: %.1f", d.edgeAsBottom[t.station]), "HZ", 90);
    }
    for (int k = 0; k < 8; ++k)
        Text(dxf, k + 0.35f, -0.7f, 0.5f, std::string(1, char('A' + (k < 4 ? 3 - k : k - 4))));
    // E is lettered apart because its ticks stand on the ends 0 and 8, outside the half-unit
    // pattern of the loop.
    Text(dxf, -0.15f, -0.7f, 0.5f, "E");
    Text(dxf, 7.85f, -0.7f, 0.5f, "E");
    Text(dxf, 4, 3, 0.5f, "N(kN)");
    Text(dxf, 4, -7, 0.5f, "As(mm2)");
}

// The enum follows the kind 2 list of BuildResults. That list has no Qx and Qy, so the numbers
// from the displacement on differ from those of the rectangle.
int CHexShellDrawer::DrawAll(KvRunFiles *run) const {
    const CTotalData &d = m_rec;
    int written = 0;
    enum { kNx, kNy, kS, kMx, kMy, kMxy, kW, kNmax, kNmin, kAs, kEdge };
    // Grid, key, title and one text per point.
    const auto values = [&](int result, const char *title, auto text) {
        written += Draw(run, d, result, [&](DXF &dxf) {
            DrawGridNumbers(dxf);
            DrawPlanSketch(dxf);
            DrawTitle(dxf, title);
            for (int i = 0; i < 15; ++i)
                text(dxf, i, d.points[i]);
        });
    };
    const auto field = [this](float CaculatePoint::*f) {
        return [this, f](DXF &dxf, int i, const CaculatePoint &p) {
            Text(dxf, x[i] + 1, y[i] - 3, 2.5f, KvFormat("%.1f", p.*f));
        };
    };
    values(kNx, "Nx(kN/m)", field(&CaculatePoint::Nx));
    values(kNy, "Ny(kN/m)", field(&CaculatePoint::Ny));
    values(kS, "S(kN/m)", field(&CaculatePoint::S));
    values(kMx, "Mx(kN.m/m)", field(&CaculatePoint::Mx));
    values(kMy, "My(kN.m/m)", field(&CaculatePoint::My));
    values(kMxy, "Mxy(kN.m/m)", field(&CaculatePoint::Mxy));
    values(kW, "位移(mm)", [this](DXF &dxf, int i, const CaculatePoint &p) {
        Text(dxf, x[i] + 1, y[i] - 3, 2.5f, Millimetres(p.OMiGa));
    });
    for (const bool max : {true, false})
        values(max ? kNmax : kNmin, max ? "Nmax(kN/m)" : "Nmin(kN/m)",
               [this, max](DXF &dxf, int i, const CaculatePoint &p) {
                   const float alpha = PrincipalAngle(p.Nx, p.Ny, p.S);
                   if (max)
                       Text(dxf, x[i] - 5, y[i] - 5, 2.5f, KvFormat("%.1f", p.Nmax));
                   else
                       Text(dxf, x[i] + 1, y[i] - 3, 2.5f, KvFormat("%.1f", p.Nmin));
                   Direction(dxf, x[i], y[i], max ? alpha : alpha + kQuarterTurn, 1);
               });
    written += Draw(run, d, kAs, [&](DXF &dxf) {
        DrawGridNumbers(dxf);
        DrawTitle(dxf, "As(mm2)");
        for (int i = 0; i < 15; ++i) {
            Text(dxf, x[i] + 1, y[i] - 3, 2.5f, KvFormat("上侧: %.1f", d.points[i].asDiagTop),
                 "HZ");
            Text(dxf, x[i] + 1, y[i] - 6, 2.5f, KvFormat("下侧: %.1f", d.points[i].asDiagBottom),
                 "HZ");
        }
        MinimumBars(dxf, -50, {-45, -49, -53, -58, -62, -66}, 3, d.maxAsXTop, d.maxAsXBottom,
                    d.maxAsYTop, d.maxAsYBottom);
        // The bar lines reach down to −66, so the key goes below them, with its top at −75 + 5 =
        // −70. At the default of −60 it would stand among them.
        DrawPlanSketch(dxf, -75);
    });
    written += Draw(run, d, kEdge, [&](DXF &dxf) { DrawEdgeBeam(dxf); });
    return written;
}
