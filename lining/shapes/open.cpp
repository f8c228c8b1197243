// The procedure of the lining shapes open on two supports.
#include "lining/shapes/open.h"

#include "lining/chenqidata.h"
#include "lining/chenqiresult.h"
#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

// Runs the analysis, the report and the drawings of linings that end on two supports, for shapes
// that list their members from the left foot on. Members gets the list from BuildMembers and
// numbers it, n + 1 nodes of six values to a member; the solver's results, the tables and the
// diagrams rely on that numbering. A half model stops at the crown, where a symmetry condition
// closes the chain, and is drawn mirrored; a whole one ends at the right support.
int CLiningOpen::SupportType(int side) const {
    return side || symmetric ? supportTypeLeft : supportTypeRight;
}

float CLiningOpen::SupportSpring(int side) const {
    // Any nonzero side means left. A symmetric lining answers for the right support with the left
    // one's value, whatever the right field holds.
    return side || symmetric ? supportSpringLeft : supportSpringRight;
}

void CLiningOpen::ReadSupportValues(CJsRecordReader &rd) {
    using namespace lining_io;
    Flag(rd, "左右对称", symmetric);
    // The types are 0 hinged, 1 fixed and 2 elastic, the order in which Calculate's message names
    // them.
    rd.Range("支座类型", supportTypeLeft, 0, 2);
    rd.Range("支座类型", supportTypeRight, 0, 2);
    Spring(rd, "支座弹性抗力系数", supportSpringLeft);
    Spring(rd, "支座弹性抗力系数", supportSpringRight);
}

int CLiningOpen::GetSideSupportMatrix(double *rows, int side) {
    if (!rows)
        return -1;
    // Folds any nonzero side to 1, since the value is also handed on to GetSupportMatrix.
    side = side ? 1 : 0;
    return GetSupportMatrix(
        SupportType(side), rows,
        {.k = SupportSpring(side), .t = FootThickness(side), .E = elasticModulus}, side);
}

OpenMember CLiningOpen::Arm(int n, const MemberSpan &span, float joint, int side,
                            const char *heading, int kind, Runner run,
                            std::function<NodeGeom(float)> at) {
    OpenMember m;
    // The member's first node is not set here, because its place in the chain is known only in
    // Members.
    m.link = ChainLink(n, span, joint, std::move(run));
    m.heading = heading;
    m.kind = kind;
    m.figure.at = std::move(at);
    // Spring and end thicknesses come from the span that also built the link, so drawing and
    // analysis work with the same numbers.
    m.figure.spring = span.spring;
    m.figure.tFirst = span.tFirst;
    m.figure.tLast = span.tLast;
    m.figure.side = side;
    return m;
}

std::vector<OpenMember> CLiningOpen::Members(int n, int whole) {
    std::vector<OpenMember> out;
    BuildMembers(n, whole, out);
    for (size_t k = 0; k < out.size(); ++k) {
        out[k].link.n = n;
        // A joint is stored twice, as the last node of one member and the first of the next: with
        // n = 10 the members start at nodes 0, 11 and 22.
        out[k].figure.firstNode = static_cast<int>(k) * (n + 1);
    }
    return out;
}

ChainFigure CLiningOpen::Figure(int n, int whole) {
    ChainFigure fig;
    fig.mirrored = whole ? 0 : 1;
    for (OpenMember &m : Members(n, whole))
        fig.members.push_back(m.figure);
    return fig;
}

void CLiningOpen::ReportSupport(FILE *fp, const char *typeLine, const char *springLine, int type,
                                float spring) {
    // Both lines serve as format strings: typeLine has to take what SupportTypeName returns,
    // springLine one floating-point value. The spring is printed for the elastic type alone.
    fprintf(fp, typeLine, SupportTypeName(type));
    if (type == 2)
        fprintf(fp, springLine, spring);
}

// ---------------------------------------------------------------- analysis
int CLiningOpen::Calculate(FILE *report) {
    const int n = AnalysisSegments(*this, report);
    if (n < 1)
        return -1;
    for (int side : {1, 0}) {
        const int type = SupportType(side);
        if (type < 0 || type > 2) {
            tell_error1(201, "%s支座类型%d不在0～2(铰支、固定支座、弹性支座)之内，不能计算！",
                        side ? "左" : "右", type);
            return -1;
        }
    }
    // The sizes have to pass before Members is called, because shapes derive lengths and radii
    // from them.
    if (CheckGeometry() != 0)
        return -1;
    const int whole = IsHalfModel() ? 0 : 1;
    std::vector<OpenMember> members = Members(n, whole);
    for (const OpenMember &m : members)
        if (CheckArcFaces(m.heading, m.link.radius, m.figure.tFirst, m.figure.tLast))
            return -1;
    auto analyse = [&](int m, std::vector<double> &out, LiningIteration &mi) {
        LiningChain chain;
        chain.traceFirstPass = 0; // passes counted from 0 in the trace
        // Another segment count needs links of its own. The conditional yields a temporary vector,
        // which the range-for keeps alive until the loop ends.
        for (const OpenMember &om : m == n ? members : Members(m, whole))
            chain.members.push_back(om.link);
        // The chain begins at the left foot in both models; only the condition at its far end
        // differs.
        GetSideSupportMatrix(chain.start.rows, 1);
        if (whole)
            GetSideSupportMatrix(chain.end.rows, 0);
        else
            GetBoundaryMatrix(0, chain.end.rows); // symmetry cut at the crown
        std::vector<int> nodeFlags, midFlags;
        return IterateSprings(chain, nodeFlags, midFlags, out, mi);
    };
    std::vector<double> nodes;
    LiningIteration it;
    const int rc = AnalyseChecked(n, nodes, it, analyse);
    // The output is handed over before rc is returned, whatever its value. The callback pairs
    // nodes with the members built for n.
    WriteIterationOutput(it, n, nodes.data(), report,
                         [&]() { WriteMemberReport(n, whole, members, nodes.data(), report); });
    return rc;
}

void CLiningOpen::WriteMemberReport(int n, int whole, std::vector<OpenMember> &members,
                                    const double *nodes, FILE *report) {
    WriteResultTableHeader(report);
    for (size_t k = 0; k < members.size(); ++k) {
        const OpenMember &m = members[k];
        // With n = 10 the third member starts at node 22, so its values begin at nodes + 132.
        WriteLiningMemberTable(*this, n, m.heading, m.kind, nodes + 6 * m.figure.firstNode,
                               m.figure.spring, m.figure.tFirst, m.figure.tLast, report,
                               static_cast<int>(k));
    }
    if (!whole) {
        WriteSupportBlock(report, nodes, "\n支座反力\n", "支座位移\n");
        if (StoresSupportValues())
            StoreSupportValues(nodes);
        return;
    }
    // The right foot is the last node of the last member: four members with n = 10 give 43, so its
    // values begin at nodes + 258.
    const int last = static_cast<int>(members.size()) * (n + 1) - 1;
    WriteSupportBlock(report, nodes, "\n左支座反力\n", "左支座位移\n");
    WriteSupportBlock(report, nodes + 6 * last, "\n右支座反力\n", "右支座位移\n");
}

void CLiningOpen::WriteSupportBlock(FILE *report, const double *state, const char *reaction,
                                    const char *displacement) {
    double node[6];
    // The limit applies to the raw state, before the change of units: 1e-9 m is a millionth of a
    // millimetre.
    for (int c = 0; c < 6; ++c) // no "-0.0" for a value that is nil
        node[c] = std::fabs(state[c]) < 1e-9 ? 0.0 : state[c];
    fprintf(report, "%s", reaction);
    fprintf(report, "    轴力：%10.1f(kN)\n", node[0]);
    fprintf(report, "    剪力：%10.1f(kN)\n", node[1]);
    fprintf(report, "    弯矩：%10.1f(kN.m)\n", node[2]);
    fprintf(report, "%s", displacement);
    fprintf(report, "    轴向：%10.3f(mm)\n", node[3] * 1000);
    fprintf(report, "    切向：%10.3f(mm)\n", node[4] * 1000);
    fprintf(report, "    转角：%10.3f(度)\n", node[5] * 180 / 3.1415927);
}

// The support line of the module's result object takes, as the first value
// of its arrays of the situation, N, Q, M, V, U (mm) and W (degrees).
void CLiningOpen::StoreSupportValues(const double *node) {
    CChenQiResult *res = ModuleResult();
    if (!res)
        return;
    // Situations count from 1; a number outside 1 to 3 falls back to the first slot.
    int s = owner->situationNumber - 1;
    if (s < 0 || s > 2)
        s = 0;
    constexpr int kSupportLine = 2;
    bool fits = static_cast<int>(res->lines.size()) > kSupportLine;
    // The six arrays are tested before anything is written, so the support's values are stored
    // together or not at all.
    for (int q = 0; fits && q < 6; ++q)
        fits = !res->lines[kSupportLine].values[q][s].empty();
    if (!fits) {
        tell_error1(301, "衬砌结果中没有支座的位置，支座反力和位移未能存入计算结果！");
        return;
    }
    // The order differs from the state's: V is taken from node[4] and U from node[3]. A
    // displacement of 0.0025 m is stored as 2.5.
    const float values[6] = {float(node[0]),        float(node[1]),
                             float(node[2]),        float(node[4] * 1000),
                             float(node[3] * 1000), float(node[5] * 180 / 3.1415927)};
    for (int q = 0; q < 6; ++q)
        res->lines[kSupportLine].values[q][s][0] = values[q];
}

// ---------------------------------------------------------------- drawings
int CLiningOpen::DrawCalcSketch(CBase_SGT *pen) {
    return DrawLiningSketch(*this, pen, false, [&] { DrawDimensions(pen); });
}

int CLiningOpen::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const int n = DrawingSegments(*this);
    const int whole = IsHalfModel() ? 0 : 1;
    const ChainFigure fig = Figure(n, whole);
    if (fig.members.empty())
        return 0;
    const float s = drawingScale;
    BeginFigureOutline(*this, pen, fig, s);
    const FigureMember &first = fig.members.front(), &last = fig.members.back();
    const NodeGeom a = first.at(0);
    DrawFootSupport(*this, pen, SupportType(1), a, first.tFirst, a.tx, a.ty);
    if (whole) {
        // The tangent follows the chain: it leads into the lining at the left foot but out of it
        // at the right one, hence the minus signs.
        const NodeGeom b = last.at(1);
        DrawFootSupport(*this, pen, SupportType(0), b, last.tLast, -b.tx, -b.ty);
    } else {
        // Only the x components change sign. The mirrored tangent already leads into the lining,
        // so it is passed on without the negation used for a whole model.
        const NodeGeom m{-a.x, a.y, -a.tx, a.ty, -a.nx, a.ny}; // the right foot, mirrored
        DrawFootSupport(*this, pen, SupportType(1), m, first.tFirst, m.tx, m.ty);
    }
    pen->Pop_ENV();
    DrawMemberRebarLabels(pen, fig);
    return 0;
}

// Each member's pair at its middle (each half's own pair).
void CLiningOpen::DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) {
    const int whole = fig.mirrored ? 0 : 1;
    const float th = textHeight;
    // The loop ends after five members, so no row of memberRebar beyond index 4 is read.
    for (size_t k = 0; k < fig.members.size() && k < 5; ++k) {
        const NodeGeom q = fig.members[k].at(0.5f);
        const int left = fig.members[k].side;
        DrawRebarLabels(pen, left ? 1 : 3, memberRebar[k][0], memberRebar[k][1], q.x, q.y, th, 0);
        if (!whole)
            DrawRebarLabels(pen, 3, memberRebar[k][0], memberRebar[k][1], -q.x, q.y, th, 0);
    }
}

float CLiningOpen::SeismicReach() {
    CFRect r;
    GetBoundRect(&r);
    // The wider side counts: left = −5 and right = 4 give 5.
    return std::max(-r.left, r.right);
}

int CLiningOpen::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    if (!pen || n < 1)
        return 1;
    const ChainFigure fig = Figure(n, IsHalfModel() ? 0 : 1);
    SeismicDiagramStyle st;
    st.tmax = FigureMaxThickness(fig);
    st.reach = SeismicReach();
    st.toAxis = false; // open at the apex
    // a straight member along its middle, an arc at its ends (under a member
    // facing down), the apex on pass 1 only
    st.label = [](const SeismicNode &a) {
        SeismicLabel l;
        if (a.straight) {
            // Integer division picks the node: n = 10 labels node 5, n = 5 labels node 2.
            l.show = a.i == a.n / 2;
            l.dx = -1, l.dy = 0, l.angle = 90;
        } else {
            // After an arc the last member leaves its first node unlabelled, since that arc has
            // already labelled the shared joint at its own end.
            l.show = a.last ? (a.i == 0 && !a.afterArc) || (a.i == a.n && a.pass)
                            : a.i == 0 || a.i == a.n;
            l.dy = a.q.ny < 0 && !a.last ? -1 : 1;
        }
        return l;
    };
    return DrawFigureSeismic(*this, pen, fig, kind, n, pass, st);
}

int CLiningOpen::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    // The rebuilt figure's node offsets index nodes, so n and the choice of half or whole model
    // have to be those of the analysis that filled it.
    return DrawFigureDiagram(*this, pen, Figure(n, IsHalfModel() ? 0 : 1), kind, n, nodes, pass);
}

int CLiningOpen::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    // Reads nodes by the same offsets as DrawResultDiagram and so depends on the same n and model.
    return DrawFigureDeformed(*this, pen, Figure(n, IsHalfModel() ? 0 : 1), n, nodes, pass);
}
