// Quarter model of doubly symmetric closed sections and flat-roof grouting.
#include "lining/shapes/closed.h"

#include "lining/chenqidata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Draws results of closed sections and supports analysing only a quarter of a section symmetric
// about both axes. StartRun reports whether the quarter model applies, for which
// QuarterLoadsAllowed tests the loads. MirrorQuarterNodes and MirrorQuarterFigure then complete
// node states and figure to the half model in one shared member order. The drawing methods rebuild
// the figure from m_quarterRun, so that flag must match the layout of the nodes they are given.
const char *const kQuarterNotice = "\n提示:结构和荷载双轴对称,取1/4结构计算!\n";

int CLiningClosed::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes,
                                     int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDiagram(*this, pen, Figure(n, m_quarterRun), kind, n, nodes, pass);
}

int CLiningClosed::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDeformed(*this, pen, Figure(n, m_quarterRun), n, nodes, pass);
}

// The flag is cleared before the report is tested, so a failed start still leaves it defined;
// quarter itself must not be null.
int CLiningClosed::StartRun(FILE *report, int *quarter) {
    *quarter = 0;
    if (!report)
        return -1;
    *quarter = IsQuarterModel();
    if (*quarter)
        fprintf(report, "%s", kQuarterNotice);
    return AnalysisSegments(*this, report);
}

namespace {
constexpr float kFactorTol = 0.00001f; // the tolerance of the symmetry tests
// Factor of a unit load of the row pair (vertical rock pressure or grouting)
// on the top (1) or on the other parts (0).
float FactorOf(const CLining &lin, int grouting, int top) {
    float v = 1;
    if (grouting)
        lin.ApplyLoadFactors(nullptr, nullptr, nullptr, &v, nullptr, nullptr, 0, top);
    else
        lin.ApplyLoadFactors(&v, nullptr, nullptr, nullptr, nullptr, nullptr, top, 0);
    return v;
}
} // namespace

int QuarterLoadsAllowed(const CLining &lin, int archRoof, float angle) {
    const CHeZaiCanShu *p = lin.GetLoadParams();
    if (!p || !p->IsDoublySymmetric(archRoof, angle))
        return 0;
    // Both load rows must pass: a factor of 1.2 on top against 1.0 elsewhere breaks the symmetry
    // even when the loads themselves are symmetric.
    for (int grouting : {0, 1})
        if (std::fabs(FactorOf(lin, grouting, 1) - FactorOf(lin, grouting, 0)) > kFactorTol)
            return 0;
    return 1;
}

void MirrorQuarterNodes(int n, int members, std::vector<double> &nodes) {
    const size_t per = 6 * static_cast<size_t>(n + 1);
    // Resize before taking pointers, since growth may move the storage. With n = 4 and 2 members,
    // 60 values become 120, and member 2 is filled from member 1 with node 0 taken from node 4.
    nodes.resize(2 * members * per);
    static const double sign[6] = {1, -1, 1, -1, 1, -1};
    for (int j = 0; j < members; ++j) {
        const double *src = &nodes[(members - 1 - j) * per];
        double *dst = &nodes[(members + j) * per];
        for (int i = 0; i <= n; ++i)
            for (int c = 0; c < 6; ++c)
                dst[6 * i + c] = sign[c] * src[6 * (n - i) + c];
    }
}

void MirrorQuarterFigure(ChainFigure &fig, float yAxis, int n) {
    const int members = static_cast<int>(fig.members.size());
    for (int j = 0; j < members; ++j) {
        // Copied by value because push_back may reallocate the vector.
        FigureMember m = fig.members[members - 1 - j];
        const auto at = m.at;
        m.at = [at, yAxis](float u) {
            const NodeGeom q = at(1 - u);
            // Mirroring negates ty and running backwards negates both components, leaving (-tx,
            // ty); the normal is only mirrored, so it still points outward.
            return NodeGeom{q.x, 2 * yAxis - q.y, -q.tx, q.ty, q.nx, -q.ny};
        };
        std::swap(m.tFirst, m.tLast);
        // run backwards: its first end is the quarter member's last
        for (FigureLabelRule *rule : {&m.label, &m.deformedLabel})
            if (*rule)
                *rule = [r = *rule](int end, int pass, float px, float py, float cx, float cy) {
                    return r(1 - end, pass, px, py, cx, cy);
                };
        m.firstNode = (members + j) * (n + 1);
        fig.members.push_back(m);
    }
}

FigureLabelRule AxisLabel(bool tieOver) {
    return OverUnderLabel({true, -2, 2}, {true, -2, -2}, tieOver);
}

void DrawRoofSlabGrout(CLining &lin, CBase_SGT *pen, float yFace, float half, float wallX) {
    const CHeZaiCanShu *l = lin.GetLoadParams();
    if (!pen || !l || l->crownGrout < 0.001f)
        return;
    // With half 3, wallX 3.3 and a start distance of 1, x is 2.3; a distance of 3.5 gives -0.2 and
    // nothing is drawn.
    const float x = std::min(half, wallX - l->roofGroutStart); // grouted from −x to x
    if (x <= 0)
        return;
    const float d = lin.loadArrowScale * l->crownGrout / 100;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    pen->SetBiLiChi(10);
    DrawFigureArrowRow(pen, lin.drawingScale, -x, yFace, x, yFace, 0, 1, d,
                       3 * lin.textHeight / lin.drawingScale);
    pen->Pop_ENV();
}
