// Circular lining (type 0): parameter lines, report, half and quarter
// analysis on the chain driver, outline, sketch, grouting, result and
// seismic drawings.
#include "lining/shapes/yuanxing.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/closed.h"
#include "lining/shapes/figure.h"

#include "corekit.h"

#include <cmath>
#include <cstdio>

using namespace lining_angles;

namespace {
// The analysed left half: invert from the lowest point (polar angle 270°) to
// the end of the horizontal diameter (180°), crown from there to the top (90°).
ChainFigure RingFigure(float R, float t, float k, int n) {
    ChainFigure fig;
    FigureMember inv, crown;
    // Both arcs share the centre (0, R), which puts the lowest point of the centre line on the
    // origin. The angles fall along the chain, and the invert's last angle is the crown's first.
    inv.at = ArcFigure(0, R, R, 3 * kHalfPi, kPi);
    crown.at = ArcFigure(0, R, R, kPi, kHalfPi);
    inv.spring = crown.spring = k;
    inv.tFirst = inv.tLast = crown.tFirst = crown.tLast = t;
    // The invert holds nodes 0 to n, so the end of the horizontal diameter occurs twice, as node n
    // and again as node n + 1. With n = 10 the crown starts at node 11.
    crown.firstNode = n + 1;
    // values at the lowest and highest point on the left pass, at the end of
    // the horizontal diameter on both, beside it away from the centre line
    inv.label = EndLabelRules(PassLabel(AxisLabel(true), {}), BesideLabel(-1, -5, 2));
    crown.label = EndLabelRules({}, PassLabel(AxisLabel(true), {}));
    crown.deformedLabel = EndLabelRules({}, PassLabel(FixedLabel(-5, -2), {}));
    fig.members = {inv, crown};
    return fig;
}
} // namespace

void CLining_YuanXing::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // The line order is shared with SaveData: base part, radius and thickness on one line, spring
    // on the next. A change on one side needs the same change on the other.
    CLining::ReadData(rd);
    lining_io::Scan(rd, "半径,衬砌厚度", "%f,%f", &ringRadius, &ringThickness);
    Size(rd, "半径", ringRadius);
    Size(rd, "衬砌厚度", ringThickness);
    lining_io::Scan(rd, "围岩弹抗系数", "%f", &ringSpring);
    Spring(rd, "围岩弹抗系数", ringSpring);
}

int CLining_YuanXing::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f\n", ringRadius, ringThickness);
    fprintf(fp, "%f\n", ringSpring);
    return 0;
}

int CLining_YuanXing::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    半径：              \t\t%10.3f(m)\n", ringRadius);
    fprintf(fp, "    衬砌厚度：          \t\t%10.3f(m)\n", ringThickness);
    fprintf(fp, "    围岩弹抗系数：      \t\t%10.3f(MN/m3)\n", ringSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLining_YuanXing::GetBoundRect(CFRect *rect) {
    // The box follows the centre line, not the outer face: R = 5 and t = 1 give −5..5 by 0..10,
    // while the outer circle reaches 5.5 to each side.
    return SymmetricBound(rect, ringRadius, 2 * ringRadius);
}

int CLining_YuanXing::IsQuarterModel() {
    return QuarterLoadsAllowed(*this, 1, 90.0f);
}

int CLining_YuanXing::Analyse(int n, int quarter, std::vector<double> &nodes, LiningIteration &it) {
    if (n < 1)
        return -1;
    const float R = ringRadius, t = ringThickness, k = ringSpring;
    LiningChain chain;
    chain.traceFirstPass = 0; // passes counted from 0 in the trace
    // Each member sweeps a quarter turn with constant thickness. The crown differs only in y0 = R,
    // the height of the horizontal diameter where it takes over from the invert.
    const ArcMember invert{.R = R, .t1 = t, .t2 = t, .phi = kHalfPi, .k = k};
    const ArcMember crown{.R = R, .t1 = t, .t2 = t, .phi = kHalfPi, .y0 = R, .k = k};
    chain.members.push_back(ChainLink(
        n, SpanOf(invert), 0, [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunInvertArch(n, invert, nf, mf, T, F, nullptr);
        }));
    if (!quarter)
        chain.members.push_back(ChainLink(
            n, SpanOf(crown), 0, [=, this](const int *nf, const int *mf, double *T, double *F) {
                return RunCrownArch(n, crown, nf, mf, T, F, 1, nullptr);
            }));
    // This must follow the last push_back, because the cuts belong to the ends of the finished
    // chain: lowest point and top for the half, lowest point and end of the horizontal diameter
    // for the quarter.
    CutChainEnds(chain);
    std::vector<int> nodeFlags, midFlags;
    const int rc = IterateSprings(chain, nodeFlags, midFlags, nodes, it);
    // Entry 1 is the shear of node 0. The test covers a run that left no nodes, since rc is not
    // looked at before this point.
    if (!nodes.empty())
        nodes[1] = 0; // the cut at the lowest point carries no shear
    // Crown node m comes from invert node n − m, so the zero shear set above also reaches the top,
    // crown node n. Mirroring first would leave the top with the uncorrected value.
    if (quarter)
        MirrorQuarterNodes(n, 1, nodes); // the crown from the invert
    return rc;
}

int CLining_YuanXing::Calculate(FILE *report) {
    int quarter = 0;
    const int n = StartRun(report, &quarter);
    if (n < 1)
        return -1;
    // the inner face needs R − t/2 > 0
    if (CheckPositive("半径", ringRadius) || CheckPositive("衬砌厚度", ringThickness) ||
        CheckBelow("衬砌厚度", ringThickness, 2 * ringRadius))
        return -1;
    std::vector<double> nodes;
    LiningIteration it;
    // The callback gets its segment count and outputs as parameters, so a run with another
    // subdivision can fill its own vector and leave nodes and it alone. Only the quarter choice is
    // fixed here.
    const int rc =
        AnalyseChecked(n, nodes, it, [&](int m, std::vector<double> &out, LiningIteration &mi) {
            return Analyse(m, quarter, out, mi);
        });
    const float t = ringThickness;
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        memberKind = 0;
        fprintf(report, "\n底拱(从拱底向左等分%d段):\n", n);
        fprintf(report, "    (底拱是指从底部到水平直径最大处的一段圆弧。)\n\n");
        WriteMemberResults(n, nodes.data(), ringSpring, t, t, report, 0);
        // The maxima are members of the class that belong to the member just written, so they are
        // saved before the crown is written. Row 0 is the invert, row 1 the crown; column 0 is
        // inside, column 1 outside. DrawOutline labels the ring from them.
        memberRebar[0][0] = memberMaxRebarIn;
        memberRebar[0][1] = memberMaxRebarOut;
        fprintf(report, "\n顶拱(从拱脚向拱顶等分%d段):\n\n", n);
        // Each node takes six values and the invert has n + 1 nodes, so the crown block starts at
        // 6(n + 1), which is entry 66 for n = 10.
        WriteMemberResults(n, nodes.data() + 6 * (n + 1), ringSpring, t, t, report, 0);
        memberRebar[1][0] = memberMaxRebarIn;
        memberRebar[1][1] = memberMaxRebarOut;
    });
    return rc;
}

int CLining_YuanXing::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const float s = drawingScale, R = ringRadius, t = ringThickness, th = GetTextHeight();
    BeginLiningDrawing(pen);
    // centre line, then the two faces
    for (float off : {0.0f, t / 2, -t / 2}) {
        pen->SetCurColor(off == 0 ? "8" : "7");
        pen->Draw_Circle(0, R * s, (R + off) * s, 1);
    }
    // The labels sit on the centre line at 45° above and below the horizontal diameter. For R = 5
    // the offset is 3.536, giving heights 1.464 and 8.536. Only the left half is analysed, so the
    // right side repeats its values.
    const float c = std::cos(0.7853982f) * R, sn = std::sin(0.7853982f) * R;
    DrawRebarLabels(pen, 1, memberRebar[0][0], memberRebar[0][1], -c, R - sn, th, -45);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], -c, R + sn, th, 45);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], c, R + sn, th, -45);
    DrawRebarLabels(pen, 3, memberRebar[0][0], memberRebar[0][1], c, R - sn, th, 45);
    pen->Pop_ENV();
    return 0;
}

int CLining_YuanXing::DrawGroutLoads(CBase_SGT *pen) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads)
        return 0;
    const float R = ringRadius, ro = R + ringThickness / 2;
    // Drawn before the test on otherGrout, so a section with crown grouting alone still gets its
    // arrows.
    DrawCrownGroutArrows(pen, 0, R, ro, 90, 90, 1);
    const float p = loads->otherGrout;
    if (p < 0.001f)
        return 0;
    const float s = drawingScale, th = textHeight, rt = ro + p * loadArrowScale / 100;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    pen->Draw_Arc(0, R * s, rt * s, 180, 360);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text(-2 * th, (R - rt) * s + 1.5f * th, th, 0, txt);
    constexpr int kArrows = 11; // every 18° over the lower half
    for (int k = 0; k < kArrows; ++k) {
        // The angle runs from −180° through −90° at k = 5 to 0° at k = 10, so both ends of the
        // diameter and the lowest point each get an arrow.
        const float a = -kPi + k * (kPi / (kArrows - 1)), c = std::cos(a), e = std::sin(a);
        pen->DrawLineArrow(rt * c * s, (R + rt * e) * s, ro * c * s, (R + ro * e) * s);
    }
    pen->Pop_ENV();
    return 0;
}

int CLining_YuanXing::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    if (!pen || n < 1)
        return 1;
    SeismicDiagramStyle st;
    st.tmax = ringThickness;
    st.reach = ringRadius;
    st.fromAxis = st.toAxis = st.axisAtJoins = false;
    st.label = [](const SeismicNode &a) {
        SeismicLabel l;
        // The invert labels its two ends. The crown labels only its last node, and only on the
        // nonzero pass, so the shared node is not labelled a second time and the top is labelled
        // once.
        l.show = a.member == 0 ? a.i == 0 || a.i == a.n : a.i == a.n && a.pass;
        return l;
    };
    return DrawFigureSeismic(*this, pen, Figure(n, 0), kind, n, pass, st);
}

// Base sketch, the outline, the radius at 45° and the thickness across the
// ring at 225°.
int CLining_YuanXing::DrawCalcSketch(CBase_SGT *pen) {
    const float R = ringRadius, t = ringThickness, th = GetTextHeight();
    return DrawLiningSketch(*this, pen, true, [&] {
        const float s = drawingScale;
        DrawFigureRadius(pen, s, th, 0, R, R, 45);
        // The factor is the sine and cosine of 45°; subtracting it from the centre (0, R) points
        // to 225°. With R = 5 and t = 1 the dimension runs from (−3.182, 1.818) to (−3.889,
        // 1.111).
        const float a = 0.70710678f, ri = R - t / 2, ro = R + t / 2;
        DrawFigureDimension(pen, s, -ri * a, R - ri * a, -ro * a, R - ro * a, t, 0);
    });
}

ChainFigure CLining_YuanXing::Figure(int n, int) {
    return RingFigure(ringRadius, ringThickness, ringSpring, n);
}
