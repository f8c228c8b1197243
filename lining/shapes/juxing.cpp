// Rectangular lining (type 13): parameter lines, report, half and quarter
// analysis on the chain driver, sketch, outline, grouting and result drawings.
#include "lining/shapes/juxing.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/closed.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

namespace {
// Takes a rectangular box lining from its parameter lines through size checks, analysis and report
// tables to its drawings. Calculate learns whether the half or quarter model applies, checks the
// sizes and runs Analyse, whose node array then feeds the tables. Figure describes the same
// members in the same node order as Analyse, so the two must change together. Drawing positions
// are metres times drawingScale, and DrawOutline labels the members from the memberRebar pairs.
constexpr float kSymTol = 0.00001f; // dimensions taken as equal

// A closed rectangle from (x0, y0) to (x1, y1), metres × scale s.
void DrawBox(CBase_SGT *pen, float s, float x0, float y0, float x1, float y1) {
    const float xs[4] = {x0 * s, x0 * s, x1 * s, x1 * s}, ys[4] = {y0 * s, y1 * s, y1 * s, y0 * s};
    pen->Draw_PLine(4, xs, ys, 0, 1);
}
} // namespace

// The base class reads its lines first; floor, wall and roof then follow in the order SaveData
// writes them, so a new value needs the same place in both methods.
void CLining_JuXing::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    lining_io::Scan(rd, "底板半宽,底板厚度,底板围岩弹抗系数", "%f,%f,%f", &floorHalfWidth,
                    &floorThickness, &floorSpring);
    FloorValues(rd, floorHalfWidth, floorThickness, floorSpring);
    lining_io::Scan(rd, "侧墙高度,侧墙厚度,侧墙围岩弹抗系数", "%f,%f,%f", &wallHeight,
                    &wallThickness, &wallSpring);
    Size(rd, "侧墙高度", wallHeight);
    Size(rd, "侧墙厚度", wallThickness);
    Spring(rd, "侧墙围岩弹抗系数", wallSpring);
    lining_io::Scan(rd, "顶板厚度,顶板围岩弹抗系数", "%f,%f", &roofThickness, &roofSpring);
    Size(rd, "顶板厚度", roofThickness);
    Spring(rd, "顶板围岩弹抗系数", roofSpring);
}

int CLining_JuXing::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
    fprintf(fp, "%f,%f,%f\n", wallHeight, wallThickness, wallSpring);
    fprintf(fp, "%f,%f\n", roofThickness, roofSpring);
    return 0;
}

int CLining_JuXing::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
    fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", wallHeight);
    fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", wallThickness);
    fprintf(fp, "    顶板厚度：          \t\t%10.3f(m)\n", roofThickness);
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpring);
    fprintf(fp, "    顶板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", roofSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLining_JuXing::GetBoundRect(CFRect *rect) {
    return SymmetricBound(rect, floorHalfWidth, wallHeight);
}

// A square box with equal floor and roof (and wall) thicknesses under loads
// symmetric about both axes; the roof, the floor's mirror image, must also lie
// on the floor's ground springs.
int CLining_JuXing::IsQuarterModel() {
    // The tolerance is absolute and serves metres and MN/m³ alike. The defaults pass (H = 6 = 2 ×
    // 3, thicknesses 0.6, springs 500), which leaves the decision to the loads. The wall spring
    // needs no comparison, as both halves of a wall share it.
    auto same = [](float a, float b) { return std::fabs(a - b) <= kSymTol; };
    return QuarterLoadsAllowed(*this, 0, 90.0f) && same(wallHeight, 2 * floorHalfWidth) &&
                   same(floorThickness, roofThickness) && same(wallThickness, roofThickness) &&
                   same(floorSpring, roofSpring)
               ? 1
               : 0;
}

int CLining_JuXing::Analyse(int n, int quarter, std::vector<double> &nodes, LiningIteration &it) {
    // Returns before nodes or m_quarterRun is touched, so the layout of the last run stays in
    // force.
    if (n < 1)
        return -1;
    const float B = floorHalfWidth, H = wallHeight, tf = floorThickness, tw = wallThickness;
    const float tr = roofThickness, kf = floorSpring, kw = wallSpring, kr = roofSpring;
    // The quarter model puts its n segments on half the wall: H = 6 and n = 10 give steps of 0.3 m
    // instead of 0.6 m.
    const float wall = quarter ? 0.5f * H : H;
    LiningChain chain;
    chain.traceFirstPass = 0; // passes counted from 0 in the trace
    const SlabMember floor{.L = B, .t = tf, .k = kf}, roof{.L = B, .t = tr, .k = kr, .y = H};
    const WallMember side{.L = wall, .t = tw, .k = kw};
    // Members are pushed in walking order: out along the floor, up the wall, back along the roof.
    // The angle given with each equals the turn of the centre line at its start, a right angle at
    // both corners. The lambdas copy the member descriptions, so they do not depend on these
    // locals.
    chain.members.push_back(ChainLink(
        n, SpanOf(floor), 0, [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunFloorSlab(n, floor, nf, mf, T, F, 1, nullptr);
        }));
    chain.members.push_back(ChainLink(
        n, SpanOf(side), kHalfPi, [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunStraightMember(n, side, nf, mf, T, F, 1, nullptr);
        }));
    if (!quarter)
        chain.members.push_back(
            ChainLink(n, SpanOf(roof), kHalfPi,
                      [=, this](const int *nf, const int *mf, double *T, double *F) {
                          return RunFloorSlab(n, roof, nf, mf, T, F, 0, nullptr);
                      }));
    // Has to follow the last push, since the chain ends at the roof's middle in the half model but
    // on the wall in the quarter model.
    CutChainEnds(chain);
    std::vector<int> nodeFlags, midFlags;
    const int rc = IterateSprings(chain, nodeFlags, midFlags, nodes, it);
    // The mirror doubles the 2(n + 1) nodes: with n = 10, floor 0–10 and lower wall 11–21 are
    // followed by upper wall 22–32 and roof 33–43.
    if (quarter && !nodes.empty())
        MirrorQuarterNodes(n, 2, nodes);
    m_quarterRun = quarter;
    return rc;
}

ChainFigure CLining_JuXing::Figure(int n, int quarter) {
    const float B = floorHalfWidth, H = wallHeight;
    ChainFigure fig;
    FigureMember floor, wall, roof;
    // Each line runs from the member's first node to its last, followed by the outward direction;
    // swapping the ends would attach the node values to the wrong points.
    floor.at = LineFigure(0, 0, -B, 0, 0, -1);
    floor.spring = floorSpring;
    floor.tFirst = floor.tLast = floorThickness;
    wall.at = LineFigure(-B, 0, -B, quarter ? H / 2 : H, -1, 0);
    wall.spring = wallSpring;
    wall.tFirst = wall.tLast = wallThickness;
    // A corner is stored once for each member meeting there, so with n = 10 the wall starts at
    // node 11 and the roof at 22.
    wall.firstNode = n + 1;
    // Slab values 2 text heights left of the point and off the slab's axis,
    // wall values beside the wall away from its axis; the deformed walls bare.
    // The quarter labels the corners only (its mirror the upper corners).
    const FigureLabelRule atWall = BesideLabel(0, -5, 1, true);
    wall.deformedLabel = EndLabelRules({}, {});
    if (quarter) {
        floor.label = EndLabelRules({}, AxisLabel(false));
        wall.label = EndLabelRules(atWall, {});
    } else {
        floor.label = EndLabelRules(PassLabel(AxisLabel(false), {}), AxisLabel(false));
        wall.label = atWall;
    }
    fig.members = {floor, wall};
    if (quarter) {
        MirrorQuarterFigure(fig, H / 2, n);
    } else {
        roof.at = LineFigure(-B, H, 0, H, 0, 1);
        roof.spring = roofSpring;
        roof.tFirst = roof.tLast = roofThickness;
        roof.firstNode = 2 * (n + 1);
        roof.label = EndLabelRules(AxisLabel(false), PassLabel(AxisLabel(false), {}));
        fig.members.push_back(roof);
    }
    return fig;
}

int CLining_JuXing::Calculate(FILE *report) {
    int quarter = 0;
    const int n = StartRun(report, &quarter);
    if (n < 1)
        return -1;
    // Half of each thickness lies inside its centre line, so the slabs stay apart while tr / 2 +
    // tf / 2 < H, that is tr < 2H − tf: H = 6 and tf = 0.6 limit the roof to 11.4 m.
    if (CheckPositive("底板半宽", floorHalfWidth) || CheckPositive("侧墙高度", wallHeight) ||
        CheckPositive("底板厚度", floorThickness) || CheckPositive("侧墙厚度", wallThickness) ||
        CheckPositive("顶板厚度", roofThickness))
        return -1;
    // inner faces: the walls' apart, the roof's above the floor's
    if (CheckBelow("侧墙厚度", wallThickness, 2 * floorHalfWidth) ||
        CheckBelow("顶板厚度", roofThickness, 2 * wallHeight - floorThickness))
        return -1;
    std::vector<double> nodes;
    LiningIteration it;
    const int rc =
        AnalyseChecked(n, nodes, it, [&](int m, std::vector<double> &out, LiningIteration &mi) {
            return Analyse(m, quarter, out, mi);
        });
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        memberKind = 0;
        // Entry m describes member m of the chain, so the order here must follow Analyse.
        struct Table {
            const char *heading;
            float k, t;
        } tables[3] = {
            {"\n底板(从中心向左等分%d段):\n\n", floorSpring, floorThickness},
            {quarter ? "\n侧墙(从下向中间等分%d段):\n\n" : "\n侧墙(从下向上等分%d段):\n\n",
             wallSpring, wallThickness},
            {"\n顶板(从左向中心等分%d段):\n\n", roofSpring, roofThickness},
        };
        // A node takes six doubles, so with n = 10 the wall starts at value 66 and the roof at
        // 132. The thickness is passed twice because these members do not taper.
        for (int m = 0; m < (quarter ? 2 : 3); ++m) {
            WriteLiningMemberTable(*this, n, tables[m].heading, -1, nodes.data() + 6 * m * (n + 1),
                                   tables[m].k, tables[m].t, tables[m].t, report, m);
        }
        // DrawOutline reads pair 2 for the roof, but the loop above passes no roof table in a
        // quarter run.
        if (quarter) { // the roof is the floor's mirror image
            memberRebar[2][0] = memberRebar[0][0];
            memberRebar[2][1] = memberRebar[0][1];
        }
    });
    return rc;
}

// Base sketch, outline, half width, the three thicknesses and the wall height.
int CLining_JuXing::DrawCalcSketch(CBase_SGT *pen) {
    const float h = textHeight, B = floorHalfWidth, H = wallHeight;
    const float tf = floorThickness, tw = wallThickness, tr = roofThickness;
    // Draw_Dim_Points is given scaled positions, to which text heights can be added directly,
    // while DrawFigureDimension is given metres and the scale.
    return DrawLiningSketch(*this, pen, true, [&] {
        const float s = drawingScale;
        char txt[32];
        snprintf(txt, sizeof txt, "%.3f", B);
        pen->Draw_Dim_Points(-B * s, -6 * h, 0, -6 * h, txt, 1, 1);
        DrawFigureDimension(pen, s, -B / 2, tf / 2, -B / 2, -tf / 2, tf, 1);
        DrawFigureDimension(pen, s, -B / 2, H + tr / 2, -B / 2, H - tr / 2, tr, 0);
        snprintf(txt, sizeof txt, "%.3f", H);
        pen->Draw_Dim_Points(-(B * s + 6 * h), H * s, -(B * s + 6 * h), 0, txt, 0, 1);
        DrawFigureDimension(pen, s, -B - tw / 2, H / 2, -B + tw / 2, H / 2, tw, 0);
    });
}

// Centre line, outer and inner contours, and the members' reinforcement.
int CLining_JuXing::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const float s = drawingScale, B = floorHalfWidth, H = wallHeight;
    // These are half thicknesses, unlike the same names elsewhere: B = 3 with a 0.6 m wall puts
    // the faces at 3.3 and 2.7.
    const float tf = floorThickness / 2, tw = wallThickness / 2, tr = roofThickness / 2;
    BeginLiningDrawing(pen);
    pen->SetCurColor("8");
    DrawBox(pen, s, -B, 0, B, H);
    pen->SetCurColor("7");
    DrawBox(pen, s, -(B + tw), -tf, B + tw, H + tr);
    DrawBox(pen, s, -(B - tw), tf, B - tw, H - tr);
    const float yw = tf + H / 2;
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], -B, yw, 30, 0);
    DrawRebarLabels(pen, 2, memberRebar[2][0], memberRebar[2][1], 0, H, 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], B, yw, 30, 0);
    pen->Pop_ENV();
    return 0;
}

// The roof slab's grouting, then the other parts' grouting under the floor
// and onto both walls.
int CLining_JuXing::DrawGroutLoads(CBase_SGT *pen) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads)
        return 0;
    const float B = floorHalfWidth, H = wallHeight, tf = floorThickness, tr = roofThickness;
    DrawRoofSlabGrout(*this, pen, H + tr / 2, B, B);
    const float p = loads->otherGrout;
    if (p < 0.001f)
        return 0;
    // Arrow length and spacing are in metres: a loadArrowScale of 0.5 and p = 200 give d = 1.
    // Dividing by s keeps the spacing at three text heights on the drawing.
    const float d = loadArrowScale * p / 100, s = drawingScale, h = textHeight, step = 3 * h / s;
    const float x = B + wallThickness / 2;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    DrawFigureArrowRow(pen, s, -x, -tf / 2, x, -tf / 2, 0, -1, d, step);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text(-3 * h, (-tf / 2 - d) * s + 1.5f * h, h, 0, txt);
    // The sign mirrors both the wall face and the arrow direction.
    for (float side : {1.0f, -1.0f})
        DrawFigureArrowRow(pen, s, side * x, -tf / 2, side * x, H + tr / 2, side, 0, d, step);
    pen->Pop_ENV();
    return 0;
}

// Seismic effect on the floor, wall and roof, scaled to the half width.
int CLining_JuXing::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    // The half layout is requested even after a quarter run, and n below 1 counts as 1 so that the
    // figure has a segment.
    const float tmax = std::max({floorThickness, wallThickness, roofThickness});
    SeismicDiagramStyle st;
    st.tmax = tmax, st.reach = floorHalfWidth;
    return DrawFigureSeismic(*this, pen, Figure(std::max(n, 1), 0), kind, std::max(n, 1), pass, st);
}
