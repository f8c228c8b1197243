// Three-centred linings with straight walls (types 6 and 7): the chain of the
// left half, its analysis and member tables, outline, sketch, grouting,
// result and seismic drawings.
#include "lining/shapes/threecentred.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace lining_angles;

namespace {
// 0 < a < 90° (an arc of the bottom or top that ends before the horizontal).
int CheckQuarterAngle(const char *what, float degrees) {
    return degrees > 0.00001f && degrees < 90 - 0.00001f ? 0 : RefuseShapeValue(what, degrees);
}
} // namespace

int CLiningThreeCentred::CheckDimensions() {
    return CheckPositive("底拱半径", invertRadius) ||
                   CheckQuarterAngle("底拱半中心角", invertHalfAngle) ||
                   CheckPositive("顶拱半径", crownRadius) ||
                   CheckQuarterAngle("顶拱半中心角", crownHalfAngle) ||
                   CheckPositive("侧墙高度", wallHeight) ||
                   CheckPositive("底拱厚度", invertThickness) ||
                   CheckPositive("侧墙厚度", wallThickness) ||
                   CheckPositive("顶拱厚度", crownThickness)
               ? -1
               : 0;
}

void CLiningThreeCentred::ReadInvertValues(CJsRecordReader &rd) {
    using namespace lining_io;
    Size(rd, "底拱半径", invertRadius);
    Angle(rd, "底拱半中心角", invertHalfAngle);
    Spring(rd, "底拱围岩弹抗系数", invertSpring);
    Size(rd, "底部半宽", bottomHalfWidth);
    Size(rd, "底拱厚度", invertThickness);
}

void CLiningThreeCentred::ReadWallValues(CJsRecordReader &rd) {
    using namespace lining_io;
    Size(rd, "侧墙高度", wallHeight);
    Size(rd, "侧墙厚度", wallThickness);
    Spring(rd, "侧墙围岩弹抗系数", wallSpring);
}

void CLiningThreeCentred::ReadCrownValues(CJsRecordReader &rd) {
    using namespace lining_io;
    Size(rd, "顶拱半径", crownRadius);
    Angle(rd, "顶拱半中心角", crownHalfAngle);
    Spring(rd, "顶拱围岩弹抗系数", crownSpring);
    Size(rd, "顶拱厚度", crownThickness);
}

void CLiningThreeCentred::ReportArcAndWallSizes(FILE *fp) const {
    fprintf(fp, "    底拱半径：          \t\t%10.3f(m)\n", invertRadius);
    fprintf(fp, "    底拱半中心角：      \t\t%10.3f(度)\n", invertHalfAngle);
    fprintf(fp, "    底拱厚度：          \t\t%10.3f(m)\n", invertThickness);
    fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", wallHeight);
    fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", wallThickness);
    fprintf(fp, "    顶拱半径：          \t\t%10.3f(m)\n", crownRadius);
}

void CLiningThreeCentred::ReportSpringsAndModulus(FILE *fp) const {
    fprintf(fp, "    底拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", invertSpring);
    fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpring);
    fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
}

int CLiningThreeCentred::GetBoundRect(CFRect *rect) {
    if (!rect)
        return -1;
    const ThreeCentredGeometry g = SolveGeometry();
    rect->left = -bottomHalfWidth;
    rect->right = bottomHalfWidth;
    rect->top = 0;
    rect->bottom = g.topY;
    return 0;
}

std::vector<CLiningThreeCentred::Part> CLiningThreeCentred::Parts(int n,
                                                                  const ThreeCentredGeometry &g) {
    using Runner = std::function<int(const int *, const int *, double *, double *)>;
    std::vector<Part> out;
    auto add = [&](const MemberSpan &span, float joint, const char *heading, Runner run,
                   std::function<NodeGeom(float)> at) {
        Part p;
        p.link = ChainLink(n, span, joint, std::move(run));
        p.heading = heading;
        p.spring = span.spring, p.tFirst = span.tFirst, p.tLast = span.tLast;
        p.figure.at = std::move(at);
        p.figure.spring = span.spring, p.figure.tFirst = span.tFirst, p.figure.tLast = span.tLast;
        p.figure.firstNode = static_cast<int>(out.size()) * (n + 1);
        out.push_back(std::move(p));
    };
    const float B = bottomHalfWidth, H = wallHeight, yb = g.p2y, yt = g.p3y;
    const float ti = invertThickness, tl = LowerArcEndThickness(), tw = wallThickness;
    const float tu = UpperArcStartThickness(), tc = crownThickness;
    const float ki = invertSpring, kw = wallSpring, kc = crownSpring;
    const float R1 = g.R1, R2 = g.R2, R3 = g.R3, R4 = g.R4;
    const float t1 = g.theta1, p2 = g.phi2, t3 = g.theta3, p4 = g.phi4;
    const float y1 = g.p1y, y4 = g.p4y, off = B - g.p4x;
    const ArcMember invert{.R = R1, .t1 = ti, .t2 = ti, .phi = t1, .k = ki};
    add(
        SpanOf(invert), 0, "\n底拱(从中心向左等分%d段):\n\n",
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunInvertArch(n, invert, nf, mf, T, F, nullptr);
        },
        ArcFigure(g.c1x, g.c1y, R1, 3 * kHalfPi, 3 * kHalfPi - t1));
    const ArcMember lower{.R = R2, .t1 = ti, .t2 = tl, .phi = p2, .y0 = y1, .k = ki};
    add(
        SpanOf(lower), 0, LowerArcHeading(),
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunSideArch(n, lower, nf, mf, T, F, 1, t1 + p2, nullptr);
        },
        ArcFigure(g.c2x, g.c2y, R2, 3 * kHalfPi - t1, 3 * kHalfPi - t1 - p2));
    const WallMember wall{.y0 = yb, .L = H, .t = tw, .k = kw};
    add(
        SpanOf(wall), g.kinkBottom, "\n侧墙(从底向上等分%d段):\n\n",
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunStraightMember(n, wall, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(-B, yb, -B, yt, -1, 0));
    const ArcMember upper{.R = R4, .t1 = tu, .t2 = tc, .phi = p4, .y0 = yt, .x0 = B, .k = kc};
    add(
        SpanOf(upper), g.kinkTop, UpperArcHeading(),
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunSideCrownArch(n, upper, nf, mf, T, F, 1, t3 + p4, nullptr);
        },
        ArcFigure(g.c4x, g.c4y, R4, kHalfPi + t3 + p4, kHalfPi + t3));
    const ArcMember crown{.R = R3, .t1 = tc, .t2 = tc, .phi = t3, .y0 = y4, .x0 = off, .k = kc};
    add(
        SpanOf(crown), 0, "\n顶拱(从拱脚向拱顶等分%d段):\n\n",
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crown, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(g.c3x, g.c3y, R3, kHalfPi + t3, kHalfPi));
    // Labels on both passes: the invert's at the lowest point, the lower
    // arc's at the wall, the upper arc's at the wall, the crown's at the top;
    // the result values under or over their point (on it: over), the
    // displacements below left of theirs. The wall's are the shape's own.
    const FigureLabelRule value = OverUnderLabel({true, -2, 2}, {true, -2, -2}, true);
    const FigureLabelRule moved = FixedLabel(-3, -2);
    for (int k : {0, 1, 3, 4}) {
        const bool atLast = k == 1 || k == 4;
        out[k].figure.label = atLast ? EndLabelRules({}, value) : EndLabelRules(value, {});
        out[k].figure.deformedLabel = atLast ? EndLabelRules({}, moved) : EndLabelRules(moved, {});
    }
    std::tie(out[2].figure.label, out[2].figure.deformedLabel) = WallLabels();
    return out;
}

ChainFigure CLiningThreeCentred::Figure(int n, const ThreeCentredGeometry &g) {
    ChainFigure fig;
    for (const Part &p : Parts(n, g))
        fig.members.push_back(p.figure);
    return fig;
}

int CLiningThreeCentred::Analyse(int n, std::vector<double> &nodes, LiningIteration &it) {
    if (n < 1)
        return -1;
    crownGroutFlag = 1; // every member carries the crown grouting within its angle
    const std::vector<Part> parts = Parts(n, SolveGeometry());
    LiningChain chain;
    for (const Part &p : parts)
        chain.members.push_back(p.link);
    CutChainEnds(chain);
    std::vector<int> nodeFlags, midFlags;
    const int limit = maxIterations;
    maxIterations = std::max(1, limit) + 1;
    const int rc = IterateSprings(chain, nodeFlags, midFlags, nodes, it);
    maxIterations = limit;
    return rc;
}

int CLiningThreeCentred::Calculate(FILE *report) {
    const int n = AnalysisSegments(*this, report);
    if (n < 1)
        return -1;
    if (CheckInput() || CheckBelow("侧墙厚度", wallThickness, 2 * bottomHalfWidth))
        return -1;
    const std::vector<Part> parts = Parts(n, SolveGeometry());
    for (const Part &p : parts)
        if (CheckArcFaces(p.heading, p.link.radius, p.tFirst, p.tLast))
            return -1;
    std::vector<double> nodes;
    LiningIteration it;
    const int rc =
        AnalyseChecked(n, nodes, it, [&](int m, std::vector<double> &out, LiningIteration &mi) {
            return Analyse(m, out, mi);
        });
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part &p = parts[k];
            WriteLiningMemberTable(*this, n, p.heading, 0, nodes.data() + 6 * k * (n + 1), p.spring,
                                   p.tFirst, p.tLast, report, static_cast<int>(k));
        }
    });
    return rc;
}

// Centre line, faces and the members' bar areas (at the middles of the side
// arcs, on both halves).
int CLiningThreeCentred::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const ThreeCentredGeometry g = SolveGeometry();
    ChainFigure fig = Figure(10, g);
    fig.arcSteps = 10;
    const float s = drawingScale, th = textHeight;
    BeginFigureOutline(*this, pen, fig, s);
    const NodeGeom lower = fig.members[1].at(0.5f), upper = fig.members[3].at(0.5f);
    const float a2 = (g.theta1 + g.phi2 / 2) * kDeg, a4 = (g.theta3 + g.phi4 / 2) * kDeg;
    const float B = bottomHalfWidth, yw = (g.p2y + g.p3y) / 2;
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 0, memberRebar[1][0], memberRebar[1][1], lower.x, lower.y, th, -a2);
    DrawRebarLabels(pen, 1, memberRebar[2][0], memberRebar[2][1], -B, yw, 30, 0);
    DrawRebarLabels(pen, 1, memberRebar[3][0], memberRebar[3][1], upper.x, upper.y, th, a4);
    DrawRebarLabels(pen, 2, memberRebar[4][0], memberRebar[4][1], 0, g.topY, 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[3][0], memberRebar[3][1], -upper.x, upper.y, th, -a4);
    DrawRebarLabels(pen, 3, memberRebar[2][0], memberRebar[2][1], B, yw, 30, 0);
    DrawRebarLabels(pen, 0, memberRebar[1][0], memberRebar[1][1], -lower.x, lower.y, th, a2);
    pen->Pop_ENV();
    return 0;
}

// Base sketch (loads, title), outline and dimensions: half width, the four
// radii with the half angles, the thicknesses and the heights of the shape.
int CLiningThreeCentred::DrawCalcSketch(CBase_SGT *pen) {
    return DrawLiningSketch(*this, pen, true, [&] { DrawSketchDimensions(pen); });
}

void CLiningThreeCentred::DrawSketchDimensions(CBase_SGT *pen) {
    const ThreeCentredGeometry g = SolveGeometry();
    const float s = drawingScale, th = textHeight, B = bottomHalfWidth;
    const float ti = invertThickness, tw = wallThickness, tc = crownThickness;
    char txt[32];
    const float yd = HalfWidthDimensionLevel() - 5 * th / s;
    snprintf(txt, sizeof txt, "%.3f", B);
    pen->Draw_Dim_Points(-B * s, yd * s, 0, yd * s, txt, 1, 1);
    // A radius at the middle of its arc (a far centre drawn off: only the
    // last half height of it), and the arc's angle where the line starts.
    auto radius = [&](float cx, float cy, float r, float a0Deg, float a1Deg, int angle) {
        const FacePoint at =
            DrawFigureRadius(pen, s, th, cx, cy, r, (a0Deg + a1Deg) / 2, g.topY / 2);
        if (angle) {
            snprintf(txt, sizeof txt, "%.1f", std::fabs(a1Deg - a0Deg));
            pen->Draw_DimJiaoDu(at.x * s, at.y * s, std::min(a0Deg, a1Deg), std::max(a0Deg, a1Deg),
                                txt, th / 2);
        }
    };
    const float t1 = g.theta1 * kDeg, p2 = g.phi2 * kDeg, t3 = g.theta3 * kDeg, p4 = g.phi4 * kDeg;
    const int sideAngles = DimensionSideArcAngles();
    radius(g.c1x, g.c1y, g.R1, 270 - t1, 270, 1);
    radius(g.c2x, g.c2y, g.R2, 270 - t1 - p2, 270 - t1, sideAngles);
    radius(g.c4x, g.c4y, g.R4, 90 + t3, 90 + t3 + p4, sideAngles);
    radius(g.c3x, g.c3y, g.R3, 90, 90 + t3, 1);
    // thicknesses: invert at half its angle on the right, wall at mid height, crown at the top
    const float h1 = g.theta1 / 2;
    const int side = ThicknessDimensionSide();
    DrawFigureDimension(pen, s, (g.R1 + ti / 2) * std::sin(h1),
                        g.R1 - (g.R1 + ti / 2) * std::cos(h1), (g.R1 - ti / 2) * std::sin(h1),
                        g.R1 - (g.R1 - ti / 2) * std::cos(h1), ti, side);
    const float yw = (g.p2y + g.p3y) / 2;
    DrawFigureDimension(pen, s, -B - tw / 2, yw, -B + tw / 2, yw, tw, side);
    DrawFigureDimension(pen, s, 0, g.topY - tc / 2, 0, g.topY + tc / 2, tc, side);
    DrawOwnDimensions(pen, g, -B - 5 * th / s);
}

// Crown grouting on the crown and, beyond its angle, on the upper side arcs;
// the other parts' grouting under the invert, the lower side arcs and onto
// the walls.
int CLiningThreeCentred::DrawGroutLoads(CBase_SGT *pen) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads)
        return 0;
    const ThreeCentredGeometry g = SolveGeometry();
    const float t1 = g.theta1 * kDeg, p2 = g.phi2 * kDeg, t3 = g.theta3 * kDeg, p4 = g.phi4 * kDeg;
    const float ti = invertThickness, tc = crownThickness;
    DrawCrownGroutArrows(pen, g.c3x, g.c3y, g.R3 + tc / 2, t3, t3, 1);
    if (loads->crownGroutAngle > t3 + 0.00001f) {
        // the left arc lies at 90° + θ3 … 90° + θ3 + φ4 about its centre
        DrawCrownGroutArrows(pen, g.c4x, g.c4y, g.R4 + tc / 2, -t3, t3 + p4, 0);
        DrawCrownGroutArrows(pen, -g.c4x, g.c4y, g.R4 + tc / 2, t3 + p4, -t3, 0);
    }
    DrawInvertGroutArrows(pen, g.c1x, g.c1y, g.R1 + ti / 2, t1, t1, 1);
    DrawInvertGroutArrows(pen, g.c2x, g.c2y, g.R2 + ti / 2, t1 + p2, -t1, 0);
    DrawInvertGroutArrows(pen, -g.c2x, g.c2y, g.R2 + ti / 2, -t1, t1 + p2, 0);
    const float p = loads->otherGrout;
    if (p < 0.001f)
        return 0;
    const float d = loadArrowScale * p / 100, step = 3 * textHeight / drawingScale;
    const float x = bottomHalfWidth + wallThickness / 2;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    DrawFigureArrowRow(pen, drawingScale, x, g.p2y, x, g.p3y, 1, 0, d, step);
    DrawFigureArrowRow(pen, drawingScale, -x, g.p2y, -x, g.p3y, -1, 0, d, step);
    pen->Pop_ENV();
    return 0;
}

int CLiningThreeCentred::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes,
                                           int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDiagram(*this, pen, Figure(n, SolveGeometry()), kind, n, nodes, pass);
}

int CLiningThreeCentred::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDeformed(*this, pen, Figure(n, SolveGeometry()), n, nodes, pass);
}

// Seismic effect of the last member designed, c·t (N, Q) or c·t²/4 (M) at
// each section of thickness t, outwards from the centre line in one line,
// scaled so that the thickest section reaches the diagram scale × the half
// width; pass 1 the left half, 0 the right. Labels: the invert's start and
// the apex on pass 1, the wall's value along its middle.
int CLiningThreeCentred::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    if (!pen || n < 1)
        return 1;
    SeismicDiagramStyle st;
    st.tmax = std::max({invertThickness, LowerArcEndThickness(), wallThickness,
                        UpperArcStartThickness(), crownThickness});
    st.reach = bottomHalfWidth;
    st.onePolyline = true;
    st.label = [](const SeismicNode &a) {
        SeismicLabel l;
        if (a.member == 2) { // the wall
            l.show = a.i < 0;
            l.dx = -1, l.dy = 0, l.angle = 90;
        } else {
            l.show = a.pass && ((a.member == 0 && a.i == 0) || (a.last && a.i == a.n));
        }
        return l;
    };
    return DrawFigureSeismic(*this, pen, Figure(n, SolveGeometry()), kind, n, pass, st);
}
