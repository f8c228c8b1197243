// The procedure of the closed horseshoe family: the half-model driver, the
// member tables and the drawings made from the chain's figure.
#include "lining/shapes/horseshoe.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

// ---------------------------------------------------------------- members
CLiningHorseshoe::Member CLiningHorseshoe::MakeMember(int n, const MemberSpan &span, float joint,
                                                      const char *heading, int kind, Runner run,
                                                      std::function<NodeGeom(float)> at) {
    // The span feeds both the analysis link and the figure, so the solver and the drawings see the
    // same spring and end thicknesses. figure.firstNode is not set here, because a member does not
    // know its place in the chain; Members fills it in.
    Member m;
    m.link = ChainLink(n, span, joint, std::move(run));
    m.heading = heading;
    m.kind = kind;
    m.figure.at = std::move(at);
    m.figure.spring = span.spring;
    m.figure.tFirst = span.tFirst;
    m.figure.tLast = span.tLast;
    return m;
}

// The joint angle is 0 because the bottom is the first member and has nothing before it to turn
// from. The figure's polar angle falls from 270 degrees to 270 minus the half angle: with R = 9
// and 15 degrees it ends at 255 degrees, which is x = -2.33, y = 0.31, left of the axis.
CLiningHorseshoe::Member CLiningHorseshoe::InvertMember(int n, const ArcMember &arc,
                                                        const char *heading, int kind) {
    return MakeMember(
        n, SpanOf(arc), 0, heading, kind,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            // This runs long after InvertMember has returned, so n and arc are captured by value.
            // Only the lining itself is held by pointer, and it must outlive the member.
            return RunInvertArch(n, arc, nf, mf, T, F, nullptr);
        },
        ArcFigure(0, arc.R, arc.R, 3 * kHalfPi, 3 * kHalfPi - arc.phi));
}

CLiningHorseshoe::Member CLiningHorseshoe::SideArcMember(int n, const ArcMember &arc,
                                                         float endAngle, float joint,
                                                         const char *heading, int kind) {
    // The centre and end angles come from SideArc(), but the radius comes from arc.R. A shape must
    // give the same radius in both, or this centre line parts from the rebar labels and grouting
    // arrows, which use SideArc().r.
    const Arc a = SideArc();
    return MakeMember(
        n, SpanOf(arc), joint, heading, kind,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunSideArch(n, arc, nf, mf, T, F, 1, endAngle, nullptr);
        },
        ArcFigure(a.cx, a.cy, arc.R, a.first, a.last));
}

CLiningHorseshoe::Member CLiningHorseshoe::CrownArcMember(int n, const ArcMember &arc, float joint,
                                                          const char *heading, int kind) {
    // As with the side arc, the runner works from arc alone and CrownArc() only places the figure.
    // The two descriptions must agree, since nothing here compares them.
    const Arc a = CrownArc();
    return MakeMember(
        n, SpanOf(arc), joint, heading, kind,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, arc, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(a.cx, a.cy, arc.R, a.first, a.last));
}

std::vector<CLiningHorseshoe::Member> CLiningHorseshoe::Members(int n) {
    std::vector<Member> out{BottomMember(n), SideMember(n), CrownMember(n)};
    // Each member owns n + 1 nodes, so a joint between two members is stored twice, once as the
    // end of one and once as the start of the next. With n = 10 the members start at nodes 0, 11
    // and 22, and the total is 33.
    for (size_t k = 0; k < out.size(); ++k)
        out[k].figure.firstNode = static_cast<int>(k) * (n + 1);
    // Result labels: the bottom's under or over their point (on it: over),
    // the one on the axis written once (left pass), as is the apex; the side
    // arc's and the crown springing's beside their point.
    const FigureLabelRule bottom = OverUnderLabel({true, -2, 2}, {true, -2, -2}, true);
    out[0].figure.label = EndLabelRules(PassLabel(bottom, {}), bottom);
    out[1].figure.label = BesideLabel(-1);
    out[2].figure.label = EndLabelRules(BesideLabel(1), PassLabel(bottom, {}));
    // Deformed shape: both ends of the bottom, the springing outside the
    // section on either pass, the apex on the left pass; none on the side arc.
    out[0].figure.deformedLabel = FixedLabel(-3, -2);
    out[1].figure.deformedLabel = EndLabelRules({}, {});
    out[2].figure.deformedLabel = EndLabelRules(PassLabel(FixedLabel(-5, 0), FixedLabel(1, 0)),
                                                PassLabel(FixedLabel(-5, -2), {}));
    return out;
}

ChainFigure CLiningHorseshoe::Figure(int n) {
    ChainFigure fig;
    for (const Member &m : Members(n))
        fig.members.push_back(m.figure);
    return fig;
}

int CLiningHorseshoe::GetBoundRect(CFRect *rect) {
    return SymmetricBound(rect, HalfWidth(), TotalHeight());
}

// ---------------------------------------------------------------- analysis
int CLiningHorseshoe::Analyse(int n, std::vector<double> &nodes, LiningIteration &it) {
    // Refused before Members is called, which is specified only for n of at least 1. nodes and it
    // are left untouched in that case.
    if (n < 1)
        return -1;
    LiningChain chain;
    chain.traceFirstPass = 0; // passes counted from 0 in the trace
    for (const Member &m : Members(n))
        chain.members.push_back(m.link);
    CutChainEnds(chain); // symmetry cuts at the bottom and at the apex
    // The spring flags are local, so every call starts its iteration afresh and nothing carries
    // over from an earlier run or another segment count.
    std::vector<int> nodeFlags, midFlags;
    return IterateSprings(chain, nodeFlags, midFlags, nodes, it);
}

int CLiningHorseshoe::Calculate(FILE *report) {
    const int n = AnalysisSegments(*this, report);
    if (n < 1)
        return -1;
    // The dimensions are checked before the members are built, because the members' spans and arcs
    // are derived from them. The face check below needs the built members and so comes second.
    if (CheckGeometry() != 0)
        return -1;
    const std::vector<Member> members = Members(n);
    for (const Member &m : members)
        if (CheckArcFaces(m.heading, m.link.radius, m.figure.tFirst, m.figure.tLast))
            return -1;
    std::vector<double> nodes;
    LiningIteration it;
    const int rc =
        AnalyseChecked(n, nodes, it, [&](int m, std::vector<double> &out, LiningIteration &mi) {
            // The callback receives its own segment count m, so Analyse rebuilds the members for
            // m. The list built above for n serves only the face check and the tables.
            return Analyse(m, out, mi);
        });
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        for (size_t k = 0; k < members.size(); ++k) {
            const Member &m = members[k];
            // A node takes six doubles, so with n = 10 the side's table starts at double 66 and
            // the crown's at 132. The last argument is the member's position, which in this family
            // is also its memberRebar pair.
            WriteLiningMemberTable(*this, n, m.heading, m.kind,
                                   nodes.data() + 6 * m.figure.firstNode, m.figure.spring,
                                   m.figure.tFirst, m.figure.tLast, report, static_cast<int>(k));
        }
    });
    return rc;
}

// ---------------------------------------------------------------- drawings
int CLiningHorseshoe::DrawCalcSketch(CBase_SGT *pen) {
    return DrawLiningSketch(*this, pen, true, [&] { DrawDimensions(pen); });
}

// Centre line, inner and outer faces, and the reinforcement labels: the
// bottom under its middle, the side arcs at their middle across the member,
// the crown over the apex.
int CLiningHorseshoe::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const int n = DrawingSegments(*this);
    const ChainFigure fig = Figure(n);
    const float s = drawingScale, th = textHeight;
    BeginFigureOutline(*this, pen, fig, s);
    // Closes the pen state that BeginFigureOutline leaves saved; there is no matching push in this
    // method.
    pen->Pop_ENV();
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    const Arc a = SideArc();
    // A point at polar angle 180 degrees lies level with the arc's centre and gets an upright
    // label, hence the subtraction. An arc from 250 down to 170 degrees has its middle at 210 and
    // a tilt of 30; the right-hand label below takes -x and the opposite tilt.
    const float mid = (a.first + a.last) / 2, tilt = mid * kDeg - 180;
    const float x = a.cx + a.r * std::cos(mid), y = a.cy + a.r * std::sin(mid);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], x, y, th, tilt);
    DrawRebarLabels(pen, 2, memberRebar[2][0], memberRebar[2][1], 0, TotalHeight(), 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], -x, y, th, -tilt);
    return 0;
}

void CLiningHorseshoe::DrawInvertGrout(CBase_SGT *pen, float R, float aDeg, float t) {
    DrawInvertGroutArrows(pen, 0, R, R + t / 2, aDeg, aDeg, 1);
}

int CLiningHorseshoe::DrawGroutLoads(CBase_SGT *pen) {
    const Arc c = CrownArc();
    const int n = DrawingSegments(*this);
    const std::vector<Member> members = Members(n);
    // The left half's opening angle in degrees serves for both sides of the apex: a springing at
    // 150 and an apex at 90 give 60 each way. The arrows end on one circle, offset by half the
    // apex thickness, even where the crown thickens towards the springing.
    const float half = std::fabs(c.first - c.last) * kDeg;
    DrawCrownGroutArrows(pen, c.cx, c.cy, c.r + members[2].figure.tLast / 2, half, half, 1);
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->otherGrout < 0.001f)
        return 0;
    const float p = loads->otherGrout, d = loadArrowScale * p / 100;
    pen->Push_ENV();
    DrawBottomGrout(pen, p, d);
    pen->Pop_ENV();
    // the side arcs from their foot up to the horizontal through their centre
    // (polar angles measured from the downward vertical for the arrow helper)
    const Arc a = SideArc();
    // The arc's top is cut off at 180 degrees, level with its centre. A foot at 255 and a top at
    // 160 give 255 to 180, passed on as 90 and -15 from the downward vertical; the negative value
    // stops the arrows short of the vertical. The mirrored arc swaps the two angles. A foot at or
    // above the centre gets no arrows.
    const float foot = a.first * kDeg, top = std::max(a.last * kDeg, 180.0f);
    if (foot > top) {
        const float r = a.r + members[1].figure.tFirst / 2;
        DrawInvertGroutArrows(pen, a.cx, a.cy, r, 270 - top, foot - 270, 0);
        DrawInvertGroutArrows(pen, -a.cx, a.cy, r, foot - 270, 270 - top, 0);
    }
    return 0;
}

int CLiningHorseshoe::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes,
                                        int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    // n must be the segment count that nodes was computed with, since the figure finds each member
    // at a multiple of n + 1. Nodes from n = 10 read with n = 20 would take the side arc from node
    // 21 instead of 11.
    return DrawFigureDiagram(*this, pen, Figure(n), kind, n, nodes, pass);
}

int CLiningHorseshoe::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDeformed(*this, pen, Figure(n), n, nodes, pass);
}

float CLiningHorseshoe::SeismicMaxThickness() const {
    const int n = DrawingSegments(*this);
    float t = 0;
    // Members is not const, hence the cast; the shapes' member functions must therefore leave the
    // lining unchanged. Only the thicknesses at the members' two ends are compared.
    for (const Member &m : const_cast<CLiningHorseshoe *>(this)->Members(n))
        t = std::max({t, m.figure.tFirst, m.figure.tLast});
    return t;
}

// Seismic effect c·h (c·h²/4 for M) of the last member designed, outwards
// from every member's centre line, open at the bottom and the apex; scaled
// so that the thickest section reaches the diagram scale × the bottom's half
// width. Labels: the bottom's start and the apex on pass 1, the side arc's
// middle node and the springing on both passes.
int CLiningHorseshoe::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    if (!pen || n < 1)
        return 1;
    const ChainFigure fig = Figure(n);
    SeismicDiagramStyle st;
    st.tmax = SeismicMaxThickness();
    // at takes the fraction along the member, so at(1) is the bottom's outer end. Its x is
    // negative on the left half, hence fabs.
    st.reach = std::fabs(fig.members[0].at(1).x);
    st.fromAxis = st.toAxis = false;
    st.label = [](const SeismicNode &a) {
        SeismicLabel l;
        // With n = 10 this labels node 0 of the bottom on pass 1, node 5 of the side arc, and node
        // 0 of the crown, plus its node 10 on pass 1. An odd n rounds the middle down: n = 11 also
        // gives node 5.
        l.show = a.member == 0 ? a.i == 0 && a.pass
                 : a.last      ? a.i == 0 || (a.i == a.n && a.pass)
                               : a.i == a.n / 2;
        return l;
    };
    return DrawFigureSeismic(*this, pen, fig, kind, n, pass, st);
}

// ---------------------------------------------------------------- on an invert arc
void CLiningInvertHorseshoe::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    lining_io::Scan(rd, "底拱半径,底拱半中心角,底拱厚度,底拱围岩弹抗系数", "%f,%f,%f,%f",
                    &invertRadius, &invertHalfAngle, &invertThickness, &invertSpring);
    Size(rd, "底拱半径", invertRadius);
    Angle(rd, "底拱半中心角", invertHalfAngle);
    Size(rd, "底拱厚度", invertThickness);
    Spring(rd, "底拱围岩弹抗系数", invertSpring);
    // The shape's own line fills sideRadius, sideThickness and sideSpring, so the three calls that
    // follow must stay after it.
    ReadSideLine(rd);
    Size(rd, "侧拱半径", sideRadius);
    Size(rd, "侧拱厚度", sideThickness);
    Spring(rd, "侧拱围岩弹抗系数", sideSpring);
    lining_io::Scan(rd, "顶拱半中心角,顶拱拱顶厚度,顶拱围岩弹抗系数", "%f,%f,%f", &crownHalfAngle,
                    &crownThickness, &crownSpring);
    Angle(rd, "顶拱半中心角", crownHalfAngle);
    Size(rd, "顶拱拱顶厚度", crownThickness);
    Spring(rd, "顶拱围岩弹抗系数", crownSpring);
}

int CLiningInvertHorseshoe::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    // The lines must keep the order in which ReadData takes them: base, invert, side, crown. %f
    // keeps six decimals, so finer digits are lost on saving.
    fprintf(fp, "%f,%f,%f,%f\n", invertRadius, invertHalfAngle, invertThickness, invertSpring);
    WriteSideLine(fp);
    fprintf(fp, "%f,%f,%f\n", crownHalfAngle, crownThickness, crownSpring);
    return 0;
}

// Sizes, then the springs and the modulus.
int CLiningInvertHorseshoe::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底拱半径：          \t\t%10.3f(m)\n", invertRadius);
    fprintf(fp, "    底拱半中心角：      \t\t%10.3f(度)\n", invertHalfAngle);
    fprintf(fp, "    底拱厚度：          \t\t%10.3f(m)\n", invertThickness);
    fprintf(fp, "    侧拱半径：          \t\t%10.3f(m)\n", sideRadius);
    ReportSideShape(fp);
    fprintf(fp, "    侧拱厚度：          \t\t%10.3f(m)\n", sideThickness);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownHalfAngle);
    fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", crownThickness);
    fprintf(fp, "    底拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", invertSpring);
    fprintf(fp, "    侧拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", sideSpring);
    fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLiningInvertHorseshoe::CheckInvertAndCrown() {
    // The chain stops at the first value refused, so the user gets one message at a time. The
    // springs are not tested here.
    return CheckPositive("底拱半径", invertRadius) || CheckAngle("底拱半中心角", invertHalfAngle) ||
                   CheckPositive("底拱厚度", invertThickness) ||
                   CheckPositive("侧拱半径", sideRadius) ||
                   CheckPositive("侧拱厚度", sideThickness) ||
                   CheckAngle("顶拱半中心角", crownHalfAngle) ||
                   CheckPositive("顶拱拱顶厚度", crownThickness)
               ? -1
               : 0;
}

CLiningHorseshoe::Member CLiningInvertHorseshoe::BottomMember(int n) {
    // Equal t1 and t2 make the invert uniformly thick. The half angle is stored in degrees but the
    // runner and the figure need radians: 15 becomes 0.2618.
    return InvertMember(n,
                        {.R = invertRadius,
                         .t1 = invertThickness,
                         .t2 = invertThickness,
                         .phi = invertHalfAngle * 3.1415927f / 180,
                         .k = invertSpring},
                        "\n底拱(从中心向左等分%d段):\n\n", BottomKind());
}

void CLiningInvertHorseshoe::DrawBottomGrout(CBase_SGT *pen, float, float) {
    // The load and arrow length handed in are not used; only the invert's geometry is passed on.
    DrawInvertGrout(pen, invertRadius, invertHalfAngle, invertThickness);
}
