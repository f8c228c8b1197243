// Door-frame wall drawings: the size-and-load sketch, each side's calculation
// and reinforcement sketches and the drawing of all four sides. Every piece is
// drawn on a pen of its own in the side's frame (mm: x from the root to the
// tip, y 0 on the door-side face, negative into the wall) and inserted.
#include "doorwall/mkqjisuan.h"

#include "matcodes.h"
#include "penkit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kGeomTol = 0.00001f; // intersection tolerance of the bevel
constexpr float kSmall = 0.01f;      // sizes below this count as none (mm)
// Compared with the magnitude of a load in N/mm or kPa, or of a moment in kN·m/m. Anything at or
// below it gets no symbol, and dimension L1 is left out when neither leaf reaction is drawn.
constexpr float kNoLoad = 0.0001f;

// One side's sizes as the drawing functions use them, in mm. hs is the root depth h + ha, and dx
// and dy are the bevel.
struct Geo {
    float L, h, ha, t, dx, dy, hs;
};

// On a flat door the bevel comes back as zero whatever the input holds, so sizes left from an arch
// door do not reach the outline. The side index is used unchecked, and the callers must keep it
// within 0 to 3.
Geo GeoOf(const CMkqData &d, int side) {
    const MkqSide &m = d.sides[side];
    const bool arch = d.IsArch();
    return {m.length,
            m.thickness,
            m.haunch,
            m.sideWallThickness,
            arch ? m.bevelDx : 0,
            arch ? m.bevelDy : 0,
            m.thickness + m.haunch};
}

// The pen owns a memory drawing and is set up at the scale of the sketch it will be inserted into.
// It is a CPenSGT_Ex because DrawSideRebar needs that type to draw bars.
std::unique_ptr<CPenSGT_Ex> NewPen(float scale) {
    auto pen = std::make_unique<CPenSGT_Ex>();
    pen->New_MemDxf();
    CMkqJiSuan::SetupPen(pen.get(), scale);
    return pen;
}

// The piece's pen inserted into the target at (x, y).
void Place(CBase_SGT *target, const CPenSGT *piece, float x, float y) {
    target->InsertDxf(piece, x, y, 0, 1, 1);
}

// Drawing units here are model millimetres, so the gap between the two
// pictures of a sketch is a paper distance: 10 mm below the upper picture's
// title and 20 mm more.
float SketchGap(float b, const CPenJT *pen) {
    // b is the outY of the upper piece, which is its title's y when it has a title. With b = -2000
    // and a paper millimetre of 50 units, the lower picture's origin lands at -2000 - 500 - 1000 =
    // -3500.
    return b - 10 * pen->GetAbsLength(1) - 20 * pen->GetAbsLength(1);
}

void Title(CPenSGT *pen, float x, float y, const std::string &title) {
    pen->SetJTState(1);
    pen->Draw_DrawingName(x, y, title.c_str(), true, 82);
    pen->SetJTState(0);
}

} // namespace

// Also run by DrawRebarDrawing on the pen it is given, so that drawing takes the scale its flag
// selects, whatever the pen was set to before.
int CMkqJiSuan::SetupPen(CPenSGT *pen, float scale) {
    if (!pen)
        return 0;
    pen->SetCurBiLi(scale, false);
    pen->AddGouJian(1);
    pen->AddXiangTu(3);
    return 1;
}

// Draws the outline with stubs of the side wall. outX and outY must not be null. They are written
// only on success and give the upper left corner, except that outY becomes the title's y when
// there is a title. SketchGap relies on that to place the next picture.
int CMkqData::DrawSideSection(int side, CPenSGT *pen, float *outX, float *outY, int lineType,
                              const char *title, int withDims) {
    if (!pen || side < 0 || side > 3)
        return 0;
    const Geo g = GeoOf(*this, side);
    const float u = pen->GetAbsLength(1), U = u;
    pen->SetLayerEnv(8, 999, 999);
    // The points run from the root along the door-side face, down the bevel to the tip, down to
    // the soffit and back to the root's lower corner. Without a bevel the second and third
    // coincide: L 900, h 600 and no haunch give (0,0), (900,0), (900,0), (900,-600), (0,-600).
    const float xs[5] = {0, g.L - g.dx, g.L, g.L, 0};
    const float ys[5] = {0, 0, -g.dy, -g.h, -g.hs};
    pen->Draw_PLine(lineType, 5, xs, ys, false);
    // The root face is drawn only above and below the cantilever, because concrete runs through
    // between them. The far face at -t is one full line, and break lines end both stubs 10 paper
    // millimetres out.
    pen->Draw_Line(lineType, 0, 0, 0, 10 * u, false);
    pen->Draw_Line(lineType, 0, -g.hs, 0, -g.hs - 10 * u, false);
    pen->Draw_Line(lineType, -g.t, 10 * u, -g.t, -g.hs - 10 * u, false);
    pen->SetCutSymSize(g.t / 5);
    pen->Draw_BreakLine(-g.t, 10 * u, 0, 10 * u);
    pen->Draw_BreakLine(-g.t, -g.hs - 10 * u, 0, -g.hs - 10 * u);
    *outX = -g.t;
    *outY = 10 * u;
    if (withDims) {
        const float hx[3] = {-g.t, 0, g.L}, hy[3] = {-g.hs, -g.hs, -g.h};
        pen->Draw_ContinueDim(0, 3, hx, hy, nullptr, 0, -g.hs - 7 * U, 0, "TC");
        // Two points dimension the full depth. With a haunch a third point splits it: h 600 and ha
        // 200 give -800, -600, 0, which read as 200 and 600.
        std::vector<float> vx{g.L, g.L}, vy{-g.hs, 0};
        if (g.ha > kSmall) {
            vx = {g.L, g.L, g.L};
            vy = {-g.hs, -g.h, 0};
        }
        pen->Draw_ContinueDim(0, static_cast<int>(vx.size()), vx.data(), vy.data(), nullptr,
                              g.L + 7 * U, 0, 90, "TC");
        // The bevel's height goes on a line of its own at 4u, between the tip and the full-depth
        // line at 7u, so the two do not overlap.
        if (IsArch() && g.dy > kSmall) {
            const float bx[2] = {g.L, g.L}, by[2] = {-g.dy, 0};
            pen->Draw_ContinueDim(0, 2, bx, by, nullptr, g.L + 4 * u, 0, 90, "TC");
        }
        if (IsArch() && g.dx > kSmall) {
            const float bx[2] = {g.L - g.dx, g.L}, by[2] = {0, 0};
            pen->Draw_ContinueDim(0, 2, bx, by, nullptr, 0, 2.5f * u, 0, "TC");
        }
    }
    // A null title counts as empty, and one made only of spaces is treated the same way: nothing
    // is written and outY keeps the top of the outline.
    const std::string t = title ? title : "";
    if (t.find_first_not_of(' ') != std::string::npos) {
        Title(pen, g.L / 2, -g.hs - 20 * U, t);
        *outY = -g.hs - 20 * U;
    }
    return 1;
}

// Draws the side as a beam on y 0 with the support mark at the root and the length below it. outY
// is -20u with a title and -5u without one. DrawRebarSketch stacks its second picture from this
// value.
int CMkqData::DrawSideElevation(int side, CPenSGT *pen, float *outX, float *outY,
                                const char *title) {
    if (!pen || side < 0 || side > 3)
        return 0;
    const float L = sides[side].length;
    const float u = pen->GetAbsLength(1), U = u;
    pen->SetLayerEnv(8, 999, 999);
    pen->Draw_Line(2, 0, 0, L, 0, false);
    pen->Draw_HorizonLine(0, 3 * u, 0, -3 * u, u);
    const float dx[2] = {0, L}, dy[2] = {0, 0};
    pen->Draw_ContinueDim(0, 2, dx, dy, nullptr, 0, -2 * 5 * U, 0, "TC");
    *outX = 0;
    *outY = -5 * U;
    const std::string t = title ? title : "";
    if (t.find_first_not_of(' ') != std::string::npos) {
        Title(pen, L / 2, -20 * U, t);
        *outY = -20 * U;
    }
    return 1;
}

// Adds the loads over a section or beam already drawn in the same frame. labelMode 0 draws symbols
// without values, 1 adds the values, and 2 is for the beam sketch: values, the moment, and the
// leaf's reaction kept on the beam line rather than on the bevel.
int CMkqData::DrawSideLoads(int side, CPenSGT *pen, float *outX, float *outY, int labelMode,
                            float rootMoment) {
    if (!pen || side < 0 || side > 3)
        return 0;
    const Geo g = GeoOf(*this, side);
    const MkqSide &m = sides[side];
    const float u = pen->GetAbsLength(1);
    pen->SetLayerEnv(8, 999, 999);
    const float L1 = m.pointLoadPos, L2 = m.uniformLoadWidth;
    float px = L1, py = 0;
    bool onBevel = false;
    // When the reaction acts beyond the start of the bevel, its point is dropped vertically onto
    // the bevel line. With L 900, dx 100, dy 50 and L1 867 it moves to y = -(67/100)·50 = -33.5.
    // If no intersection is found it stays on y 0.
    if (IsArch() && L1 > g.L - g.dx && labelMode != 2 && g.dx > kSmall) {
        float ix, iy;
        if (JH_GetInterPoint_Line(g.L - g.dx, 0, g.L, -g.dy, L1, 0, L1, -1, &ix, &iy, kGeomTol)) {
            px = ix;
            py = iy;
            onBevel = true;
        }
    }
    bool arrow = false;
    if (std::fabs(m.pointLoad) > kNoLoad) {
        float fx = px, fy = py + 10 * u;
        if (onBevel) {
            // perpendicular to the bevel, from outside
            const float len = std::sqrt(g.dx * g.dx + g.dy * g.dy);
            // The bevel runs along (dx, -dy), so (dy, dx)/len is its outward normal. With dx 30
            // and dy 40, len is 50 and the arrow's tail lies 8u to the right and 6u up. onBevel
            // implies dx above kSmall, so len is not zero.
            fx = px + 10 * u * g.dy / len;
            fy = py + 10 * u * g.dx / len;
        }
        const std::string text = labelMode ? KvFormat("%.0fkN/m", m.pointLoad) : "";
        pen->Draw_ForceSymbol(fx, fy, px, py, text.c_str(), 2 * u, u / 1.5f, 2);
        arrow = true;
    }
    if (std::fabs(m.horizontalLoad) > kNoLoad) {
        const std::string text = labelMode ? KvFormat("%.0fkN/m", m.horizontalLoad) : "";
        pen->Draw_ForceSymbol(px + 10 * u, py, px, py, text.c_str(), 2 * u, u / 1.5f, 2);
        arrow = true;
    }
    // Despite the parameter's name, DrawCalcSketch passes only the moment of the horizontal force
    // about the root centroid, not the whole root moment. The symbol stands at the beam's tip, and
    // the sign picks its direction.
    if (labelMode == 2 && std::fabs(rootMoment) > kNoLoad) {
        pen->Draw_MomentSymbol(g.L, 0, 5 * u, -60, 60, rootMoment > 0 ? 1 : 0);
        pen->Draw_Text(5, g.L + 7 * u, 2 * u, 0, KvFormat("%.0fkN.m/m", rootMoment).c_str(), "BL");
    }
    // Both leaf reactions act at the same distance L1, so one dimension serves whichever of them
    // was drawn.
    if (arrow) {
        const float dx[2] = {0, L1}, dy[2] = {0, 0};
        pen->Draw_ContinueDim(0, 2, dx, dy, nullptr, 0, 11 * u, 0, "TC");
    }
    if (std::fabs(m.uniformLoad) > kNoLoad && L2 > 0) {
        // Arrows stand about 3u apart, with one at each end of the loaded width. With L2 800 and u
        // 50, 800/150 truncates to 5 intervals, so six arrows stand 160 apart. The minimum of 1
        // keeps the division by n valid when the width is under 3u.
        const int n = std::max(1, static_cast<int>(L2 / (3 * u)));
        for (int k = 0; k <= n; ++k) {
            const float x = k * L2 / n;
            pen->Draw_ForceSymbol(x, 7 * u, x, 0, "", u, u / 3, 2);
        }
        if (labelMode)
            pen->Draw_Text(5, L2 / 2, 9.5f * u, 0, KvFormat("%.0fkN/m2", m.uniformLoad).c_str(),
                           "BC");
        pen->Draw_Line(6, 0, 7 * u, L2, 7 * u, false, nullptr, "0");
        const float dx[2] = {0, L2}, dy[2] = {0, 0};
        pen->Draw_ContinueDim(0, 2, dx, dy, nullptr, 0, 6 * u, 0, "TC");
    }
    *outX = 0;
    *outY = 0;
    return 1;
}

int CMkqData::DrawSketch(CBase_SGT *target) {
    if (!target)
        return 0;
    // The clamp is needed here because the index selects the side's name for the title before
    // DrawSideSection makes its own range check.
    const int side = std::clamp(currentSide, 0, 3);
    const float scale = drawingScales[0];
    target->Push_ENV();
    target->SetBiLiChi(scale);
    auto pen = NewPen(scale);
    float x, y;
    const std::string title = KvFormat("尺寸荷载简图(%s)", G_strMkqSides[side]);
    int ok = DrawSideSection(side, pen.get(), &x, &y, 2, title.c_str(), 1);
    // The loads go on the section's own pen, so both reach the target in one insertion, and
    // neither is inserted if either fails.
    if (ok && drawLoads)
        ok = DrawSideLoads(side, pen.get(), &x, &y, 0, 0);
    if (ok)
        Place(target, pen.get(), 0, 0);
    // Reached on failure too, so the target's environment is restored whenever it was pushed. An
    // early return added between the two calls would break that.
    target->Pop_ENV();
    return ok;
}

// Puts the section with its loads above and the beam with its loads below. Target and data are not
// checked here, as DrawResults does that first. After a failed piece the later ones are skipped,
// but those already inserted stay in the target.
int CMkqJiSuan::DrawCalcSketch(int side, CBase_SGT *target, float scale) {
    CMkqData *d = Data();
    target->Push_ENV();
    target->SetBiLiChi(scale);
    float x, b, y;
    auto sec = NewPen(scale);
    int ok = d->DrawSideSection(side, sec.get(), &x, &b, 6,
                                KvFormat("尺寸荷载简图(%s)", G_strMkqSides[side]).c_str(), 1);
    if (ok)
        Place(target, sec.get(), 0, 0);
    auto loads = NewPen(scale);
    ok = ok && d->DrawSideLoads(side, loads.get(), &x, &y, 1, 0);
    if (ok)
        Place(target, loads.get(), 0, 0);
    auto elev = NewPen(scale);
    // b is the y of the section's title, so the beam is placed clear of it however deep the
    // section is.
    const float y0 = SketchGap(b, elev.get());
    ok = ok && d->DrawSideElevation(side, elev.get(), &x, &y,
                                    KvFormat("计算简图(%s)", G_strMkqSides[side]).c_str());
    if (ok)
        Place(target, elev.get(), 0, y0);
    auto mloads = NewPen(scale);
    const MkqSideResult &r = Result()->sideResults[side];
    // Moving the horizontal force to the beam line leaves the couple qh·hh, the same term ForcesAt
    // subtracts from M. qh 500 N/mm at hh 300 mm gives 150 kN·m/m. The results must be computed
    // first, since both values come from the result object.
    ok = ok && d->DrawSideLoads(side, mloads.get(), &x, &y, 2, r.hh * r.qh / 1000);
    if (ok)
        Place(target, mloads.get(), 0, y0);
    target->Pop_ENV();
    return ok;
}

// The reverse stacking of DrawCalcSketch: the beam with the computed areas is on top and the
// section with its bars below. The kind passed to DrawSideRebar must match the picture underneath,
// 1 on the beam and 2 on the section.
int CMkqJiSuan::DrawRebarSketch(int side, CBase_SGT *target, float scale) {
    CMkqData *d = Data();
    target->Push_ENV();
    target->SetBiLiChi(scale);
    float x, b, y;
    auto elev = NewPen(scale);
    int ok = d->DrawSideElevation(side, elev.get(), &x, &b,
                                  KvFormat("计算配筋简图(%s)", G_strMkqSides[side]).c_str());
    if (ok)
        Place(target, elev.get(), 0, 0);
    auto areas = NewPen(scale);
    ok = ok && DrawSideRebar(side, areas.get(), 1);
    if (ok)
        Place(target, areas.get(), 0, 0);
    // The titled beam returns b = -20u, which puts the section's origin at -50u. Its wall stub
    // reaches 10u above that origin, leaving 20u below the title's position.
    const float y0 = SketchGap(b, elev.get());
    auto sec = NewPen(scale);
    ok = ok && d->DrawSideSection(side, sec.get(), &x, &y, 6,
                                  KvFormat("配筋图(%s)", G_strMkqSides[side]).c_str(), 1);
    if (ok)
        Place(target, sec.get(), 0, y0);
    auto bars = NewPen(scale);
    ok = ok && DrawSideRebar(side, bars.get(), 2);
    if (ok)
        Place(target, bars.get(), 0, y0);
    target->Pop_ENV();
    return ok;
}

// Kind 1 writes only the computed areas and works on any CPenSGT. Other kinds draw bars and need a
// CPenSGT_Ex, so a plain pen returns 0. Kind 2 also labels the bars; DrawRebarDrawing uses kind 3
// because it writes its own labels after placing the side.
int CMkqJiSuan::DrawSideRebar(int side, CPenSGT *pen, int kind) {
    CMkqData *d = Data();
    CPenSGT_Ex *ex = dynamic_cast<CPenSGT_Ex *>(pen);
    if (!pen || !d || !Result() || side < 0 || side > 3)
        return 0;
    const MkqSideResult &r = Result()->sideResults[side];
    const float u = pen->GetAbsLength(1);
    pen->SetLayerEnv(23, 999, 999);
    if (kind == 1) {
        pen->Draw_Text(5, u, u, 0, KvFormat("As: %.0fmm2/m", r.as).c_str(), "BL");
        pen->Draw_Text(5, u, -u, 0, KvFormat("As: %.0fmm2/m", r.asSpare).c_str(), "TL");
        pen->Draw_Text(5, u, -4 * u, 0, KvFormat("AV: %.0fmm2/m/m", r.asv).c_str(), "TL");
        return 1;
    }
    if (!ex)
        return 0;
    const Geo g = GeoOf(*d, side);
    const float c = d->cover;
    // main bar at the cover inside the outline
    const float soffitSlope = std::atan2(g.ha, g.L); // rise of the soffit towards the root
    // soffit bar: parallel to the soffit from (L, -h) to (0, -(h + ha)), cover c inside
    auto soffitBar = [&](float x) { return c - g.h - g.ha * (1 - x / g.L); };
    // This x is negative, so soffitBar extends the soffit's slope into the side wall. With h 600,
    // ha 200, L 900, t 500 and cover 35, xw is -465 and the bar lies at about -868 there, against
    // -765 at the root.
    const float xw = c - g.t; // bar leg in the side wall
    std::vector<float> xs, ys;
    // The bar is one polyline: up the leg in the side wall, along the door-side face, down at the
    // tip and back along the soffit into the wall.
    xs.push_back(xw), ys.push_back(soffitBar(xw) - 2 * u);
    xs.push_back(xw), ys.push_back(-c);
    // Both ends of the bevel are shifted by the cover to the left and down, which keeps the bar
    // parallel to it. L 900, dx 100, dy 50 and cover 35 give (765,-35) and (865,-85).
    if (g.dx > kSmall || g.dy > kSmall) {
        xs.push_back(g.L - g.dx - c), ys.push_back(-c);
        xs.push_back(g.L - c), ys.push_back(-c - g.dy);
    } else {
        xs.push_back(g.L - c), ys.push_back(-c);
    }
    xs.push_back(g.L - c), ys.push_back(c - g.h);
    // The limit is 18 degrees, or ha/L of about 0.325. With L 900, a haunch of 200 gives 0.219 rad
    // and the bar turns up the side wall; a haunch of 300 gives 0.322 rad and the bar ends half a
    // paper millimetre short of the leg.
    if (soffitSlope < 0.31415927f) {
        xs.push_back(xw), ys.push_back(soffitBar(xw));
        xs.push_back(xw), ys.push_back(2 * u); // anchored up the side wall
    } else {
        xs.push_back(xw + u / 2), ys.push_back(soffitBar(xw + u / 2));
    }
    ex->Draw_PLineSteel(1, static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, 0, 0, 0,
                        d->mainBarGrade);
    // distribution lines along the cantilever, every 200 below the face
    const float x0 = c - g.t + u / 2, x1 = g.L - c - u / 2;
    std::vector<float> along;
    // The first line lies 200 below the bevel, or midway when no more than 400 of depth remains at
    // the tip. Further lines follow every 200, at most three, staying 100 clear of the tip's
    // soffit. Depth 600 gives -200 and -400, depth 300 gives only -150, and a very thin side gives
    // none.
    float y = (g.h - g.dy) <= 400 ? -(g.dy + (g.h - g.dy) / 2) : -(g.dy + 200);
    for (; along.size() < 3 && y > -g.hs + 100 && y >= 100 - g.h; y -= 200)
        along.push_back(y);
    for (float ya : along) {
        const float px[2] = {x0, x1}, py[2] = {ya, ya};
        ex->Draw_RebarPLine(1, 2, px, py, nullptr, 1, 1);
        ex->Draw_DotSteel(x0, ya);
        ex->Draw_DotSteel(x1, ya);
    }
    // ties across the thickness
    std::vector<float> across;
    // Ties start 200 from the root, or at mid-length on a side shorter than 300, and stop 100
    // before the bevel begins. Length 900 without a bevel gives 200, 400 and 600. The list can be
    // empty on a very short side.
    for (float xa = g.L < 300 ? g.L / 2 : 200; across.size() < 3 && xa <= g.L - g.dx - 100;
         xa += 200)
        across.push_back(xa);
    for (float xa : across) {
        // The lower end follows the sloping soffit, so a tie gets longer towards the root.
        const float soffit = -(g.h + g.ha * (1 - xa / g.L)) + c;
        const float px[2] = {xa, xa}, py[2] = {-c, soffit};
        ex->Draw_RebarPLine(1, 2, px, py, nullptr, 1, 1);
    }
    // Dots mark the bends in the side wall, at the tip's lower corner and at the start of the
    // bevel. Each is moved half a unit inwards, to the right for negative x and to the left
    // otherwise.
    const float corners[3][2] = {{c - g.t, -c}, {g.L - c, c - g.h}, {g.L - g.dx - c, -c}};
    for (const auto &p : corners)
        ex->Draw_DotSteel(p[0] + (p[0] < 0 ? 0.5f : -0.5f), p[1]);
    if (kind == 2) {
        auto bar = [&](const std::string &text) {
            // A text that parses is rewritten in CGangJin's own form; one that does not is shown
            // as it stands, so no label is lost.
            CGangJin gj;
            gj.mode = 1;
            return gj.FromString(text) ? gj.ToString(0) : text;
        };
        const float L = 15 * u;
        pen->Draw_LeaderSteelDim(g.L / 2, -c, -2 * u, 5 * u, L, 180, bar(r.barMain).c_str(), "TC",
                                 -1, false, "");
        // The leaders point at the first drawn line, so the list must not be empty. Tie labels add
        // the second spacing after an asterisk: the text d8@150 with spacing 150 reads d8@150*150.
        if (!along.empty()) {
            pen->Draw_LeaderSteelDim(x0, along[0], -3 * u, -3 * u, L, 180, bar(r.barDistV).c_str(),
                                     "TC", -1, false, "");
            pen->Draw_LeaderSteelDim(
                x0, along[0], -3 * u, -8 * u, L, 180,
                KvFormat("%s*%.0f", bar(r.barTieH).c_str(), r.tieSpacingH).c_str(), "TC", -1, false,
                "");
        }
        if (!across.empty()) {
            pen->Draw_LeaderSteelDim(across[0], -g.h / 2, 3 * u, 3 * u, L, 0,
                                     bar(r.barDistH).c_str(), "TC", -1, false, "");
            pen->Draw_LeaderSteelDim(
                across[0], -g.h / 2, 3 * u, -3 * u, L, 0,
                KvFormat("%s*%.0f", bar(r.barTieV).c_str(), r.tieSpacingV).c_str(), "TC", -1, false,
                "");
        }
    }
    return 1;
}

// Flag 1 is the result drawing, with scale drawingScales[9] and plain section titles; any other
// flag uses rebarDrawingScale and puts the caption in the titles. A failing side returns 0 with
// the pen partly drawn, so callers insert the pen only on success.
int CMkqJiSuan::DrawRebarDrawing(CPenSGT *pen, int flag) {
    CMkqData *d = Data();
    if (!pen || !d || !Result())
        return 0;
    const float scale = flag == 1 ? d->drawingScales[9] : d->rebarDrawingScale;
    SetupPen(pen, scale);
    CPenJT *jt = pen;
    const float u = pen->GetAbsLength(1);
    const Geo gL = GeoOf(*d, 0), gR = GeoOf(*d, 1), gU = GeoOf(*d, 2), gD = GeoOf(*d, 3);
    // Section 1-1 across the opening (左 and 右), section 2-2 to its right (上, 下).
    const float x22 = 25 * u + gL.L + d->doorWidth + gR.L + gR.t + 26.67f * u;
    // Half the distance between the upper and lower roots, which centres section 2-2 on y 0.
    // Lengths of 900 and a door height of 2100 give 1950, so the roots lie at 1950 and -1950.
    const float yOff = (gU.L + d->doorHeight + gD.L) * 0.5f;
    // x and y are where the side's root origin goes in the drawing, and a and b are the angles
    // handed to form_euler_lamda.
    struct Placement {
        float x, y, a, b;
    };
    const float pi = 3.1415927f;
    // 右 mirrored about the vertical and 下 turned up, so that in each section
    // both sides show their door-side face on the same side of the wall
    const Placement place[4] = {{0, 0, 0, 0},
                                {gL.L + d->doorWidth + gR.L, 0, pi, pi},
                                {x22, yOff, -pi / 2, pi},
                                {x22, -yOff, pi / 2, 0}};
    auto bar = [](const std::string &text) {
        CGangJin gj;
        gj.mode = 1;
        return gj.FromString(text) ? gj.ToString(0) : text;
    };
    for (int s = 0; s < 4; ++s) {
        auto piece = NewPen(scale);
        float x, y;
        if (!d->DrawSideSection(s, piece.get(), &x, &y, 6, "", 0) ||
            !DrawSideRebar(s, piece.get(), 3))
            return 0;
        float m[9];
        form_euler_lamda(place[s].a, place[s].b, 0, m);
        const Placement &pl = place[s];
        jt->InsertDxf(piece.get(), pl.x, pl.y, s == 0 ? nullptr : m);
        // a point of the side's own frame in the drawing
        auto at = [&](float lx, float ly, float *ox, float *oy) {
            // This must repeat the placement given to InsertDxf above, where 左 is inserted without
            // a matrix. If the two differed, labels and dimensions would come away from the side
            // they belong to.
            if (s == 0) {
                *ox = lx, *oy = ly;
                return;
            }
            *ox = m[0] * lx + m[1] * ly + pl.x;
            *oy = m[3] * lx + m[4] * ly + pl.y;
        };
        const Geo g = GeoOf(*d, s);
        const MkqSideResult &r = Result()->sideResults[s];
        // bar texts, written upright beside the placed side
        const std::string texts[5] = {bar(r.barMain), bar(r.barDistV),
                                      KvFormat("%s*%.0f", bar(r.barTieH).c_str(), r.tieSpacingH),
                                      bar(r.barDistH),
                                      KvFormat("%s*%.0f", bar(r.barTieV).c_str(), r.tieSpacingV)};
        // Anchors pair with texts by index. The minimum keeps them on a short side: length 900
        // puts them at 200 and 400, length 300 at 150 and 225.
        const float anchors[5][2] = {{g.L / 2, -d->cover},
                                     {std::min(200.0f, g.L / 2), -g.h / 2},
                                     {std::min(200.0f, g.L / 2), -g.h / 2},
                                     {std::min(400.0f, g.L * 0.75f), -g.h / 2},
                                     {std::min(400.0f, g.L * 0.75f), -g.h / 2}};
        const float dir = s == 1 ? 0.0f : 180.0f;
        // Taken over the placed corners, because the local top is no longer the highest point once
        // a side has been turned.
        float top = -1e30f; // highest point of the placed side
        const float corners[4][2] = {{-g.t, 10 * u}, {g.L, 0}, {0, -g.hs}, {-g.t, -g.hs - 10 * u}};
        for (const auto &c : corners) {
            float cx, cy;
            at(c[0], c[1], &cx, &cy);
            top = std::max(top, cy);
        }
        for (int k = 0; k < 5; ++k) {
            float ax, ay;
            at(anchors[k][0], anchors[k][1], &ax, &ay);
            // The offset is relative to the anchor, so subtracting ay puts the texts at fixed
            // heights of 6u, 11u, 16u, 21u and 26u above the side, however deep the anchor lies.
            pen->Draw_LeaderSteelDim(ax, ay, 0, top + (6 + 5 * k) * u - ay, 15 * u, dir,
                                     texts[k].c_str(), "TC", -1, false, "");
        }
        // depths of the side at its root, and the bevel of an arch door
        std::vector<float> lx{0, 0}, ly{0, -g.hs};
        if (g.ha > kSmall)
            lx = {0, 0, 0}, ly = {0, -g.h, -g.hs};
        // Takes a dimension in the side's own frame and draws it in the sheet's. The line's
        // direction is found by placing its origin and a point one unit further on, then measuring
        // the angle between them, so it follows any mirroring or turning.
        auto chain = [&](const std::vector<float> &px, const std::vector<float> &py, float lineX,
                         float lineY, float localDeg) {
            std::vector<float> tx(px.size()), ty(px.size());
            for (size_t i = 0; i < px.size(); ++i)
                at(px[i], py[i], &tx[i], &ty[i]);
            float ox, oy, ex, ey;
            at(lineX, lineY, &ox, &oy);
            const float rad = localDeg * pi / 180;
            at(lineX + std::cos(rad), lineY + std::sin(rad), &ex, &ey);
            const float deg = std::atan2(ey - oy, ex - ox) * 180 / pi;
            pen->Draw_ContinueDim(0, static_cast<int>(tx.size()), tx.data(), ty.data(), nullptr, ox,
                                  oy, deg, "TC");
        };
        chain(lx, ly, -g.t - 8 * u, 0, 90);
        if (d->IsArch() && g.dy > kSmall)
            chain({g.L, g.L}, {0, -g.dy}, g.L + 4 * u, 0, 90);
        if (d->IsArch() && g.dx > kSmall)
            chain({g.L - g.dx, g.L}, {0, 0}, 0, 2.5f * u, 0);
        // Drawn once, when both sides of section 1-1 are in place. 左 has its root at the origin,
        // so its frame is the section's. The default sizes give -500, 0, 900, 2700, 3600 and 4100.
        if (s == 1) {
            const float mid = gL.L + d->doorWidth / 2;
            const float deeper = std::max(gL.hs, gR.hs);
            pen->Draw_SectionLine(mid, 10 * u, mid, -deeper - 10 * u, "2", 0, 0);
            float hx[6] = {-gL.t,
                           0,
                           gL.L,
                           gL.L + d->doorWidth,
                           gL.L + d->doorWidth + gR.L,
                           gL.L + d->doorWidth + gR.L + gR.t};
            float hy[6];
            for (float &v : hy)
                v = -deeper;
            pen->Draw_ContinueDim(0, 6, hx, hy, nullptr, 0, -deeper - 15 * u, 0, "TC");
            const std::string title =
                flag == 1 ? std::string("1-1") : KvFormat("%s 1-1", d->drawingCaption.c_str());
            Title(pen, mid, -deeper - 30 * u, title);
        }
        // The same for section 2-2, measured vertically. The default sizes give 2450, 1950, 1050,
        // -1050, -1950 and -2450, with the door height of 2100 in the middle. The wall's depth
        // extends to the right of x22, so the dimension line stands beyond the deeper side.
        if (s == 3) {
            const float deeper = std::max(gU.hs, gD.hs);
            float vy[6] = {yOff + gU.t, yOff, yOff - gU.L, -yOff + gD.L, -yOff, -yOff - gD.t};
            float vx[6];
            for (float &v : vx)
                v = x22;
            pen->Draw_ContinueDim(0, 6, vx, vy, nullptr, x22 + deeper + 15 * u, 0, 90, "TC");
            pen->Draw_SectionLine(x22 - 10 * u, 0, x22 + deeper + 10 * u, 0, "1", 0, 0);
            const std::string title =
                flag == 1 ? std::string("2-2") : KvFormat("%s 2-2", d->drawingCaption.c_str());
            Title(pen, x22 + deeper / 2, -yOff - gD.t - 30 * u, title);
        }
    }
    return 1;
}

// Even numbers up to 6 are calculation sketches, odd ones reinforcement sketches, and 8 is the
// drawing of all four sides. For example, 4 and 5 both belong to side 2.
int CMkqJiSuan::DrawResults(int n, CBase_SGT *target, int) {
    CMkqData *d = Data();
    if (!d || !Result() || !target || n < 0 || n > 8)
        return 0;
    // Entry 0 is the scale of the input sketch, so results start at entry 1. The check on n keeps
    // the index within the ten entries, and n = 8 reaches entry 9, the one DrawRebarDrawing reads
    // for flag 1.
    const float scale = d->drawingScales[n + 1];
    if (n == 8) {
        auto pen = NewPen(scale);
        if (!DrawRebarDrawing(pen.get(), 1))
            return 0;
        target->InsertDxf(pen.get(), 0, 0, 0, 1, 1);
        return 1;
    }
    return n % 2 == 0 ? DrawCalcSketch(n / 2, target, scale)
                      : DrawRebarSketch((n - 1) / 2, target, scale);
}

int CMkqJiSuan::DrawRebar(CBase_SGT *target, int, int) {
    CMkqData *d = Data();
    if (!d || !target)
        return 0;
    // This has to come before the drawing, which takes its bar texts from the result object.
    if (d->barsModified)
        ApplyModifiedBars();
    auto pen = NewPen(d->rebarDrawingScale);
    if (!DrawRebarDrawing(pen.get(), 0))
        return 0;
    target->InsertDxf(pen.get(), 0, 0, 0, 1, 1);
    return 1;
}
