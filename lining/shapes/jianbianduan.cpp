// Transition section (type 12) in its three sub-types: parameter lines,
// report, half and quarter analysis on the chain driver, sketch, outline,
// grouting and result drawings.
#include "lining/shapes/jianbianduan.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/closed.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

namespace {
// An absolute tolerance, used for thicknesses in metres and for springs alike. Neighbouring floats
// near 500 are about 0.00003 apart, so springs of that size must be identical to count as equal.
constexpr float kSymTol = 0.00001f;       // dimensions taken as equal
// A tenth of pi, or 18 degrees, which divides a quarter circle into five equal steps.
constexpr float kArrowStep = 0.31415927f; // rad between grouting arrows on an arc

// Arrows of length d radially onto an arc face of radius rFace about (cx, cy)
// from a0 to a1 (radians) with their tail arc, every kArrowStep and at a1.
void DrawArcArrows(CBase_SGT *pen, float s, float cx, float cy, float rFace, float d, float a0,
                   float a1) {
    // The arrows start on this outer circle and end on the face, so they point towards the arc's
    // centre. Draw_Arc is given degrees, while a0, a1 and the cosines work in radians.
    const float rt = rFace + d;
    pen->Draw_Arc(cx * s, cy * s, rt * s, a0 * 180 / kPi, a1 * 180 / kPi);
    auto arrow = [&](float a) {
        const float c = std::cos(a), e = std::sin(a);
        pen->DrawLineArrow((cx + rt * c) * s, (cy + rt * e) * s, (cx + rFace * c) * s,
                           (cy + rFace * e) * s);
    };
    // Stopping 0.001 short of a1 keeps rounding in the summed angle from drawing the last arrow
    // twice. A quarter circle gets arrows at 0, 18, 36, 54 and 72 degrees from the loop and the
    // one at 90 from the call after it, six in all.
    for (float a = a0; a < a1 - 0.001f; a += kArrowStep)
        arrow(a);
    arrow(a1);
}
} // namespace

float CLining_JianBianDuan::CornerX() const {
    // The x of the left fillets' centre. In sub-type 1 it lies on the axis, whatever half width is
    // stored, so the two lower fillets join into a half circle.
    return transitionType == 1 ? 0.0f : -floorHalfWidth;
}

float CLining_JianBianDuan::UpperY() const {
    // The elevation of the upper fillets' centre. With R = 1 and H = 2 it is 3, but in sub-type 2
    // it is 1, the same centre as the lower fillet's; a stored wall height is ignored there.
    return transitionType == 2 ? filletRadius : filletRadius + wallHeight;
}

void CLining_JianBianDuan::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // All sub-types read the same lines in the same order, and SaveData writes them all back, so
    // values that the current sub-type does not use survive a round trip.
    CLining::ReadData(rd);
    lining_io::Scan(rd, "断面类型", "%d", &transitionType);
    rd.Range("断面类型", transitionType, 0, 2);
    // sub-type 1 has no flat floor and sub-type 2 no straight wall: 0 there
    lining_io::Scan(rd, "底板半宽,底板(拱)厚度,底板围岩弹抗系数", "%f,%f,%f", &floorHalfWidth,
                    &floorThickness, &floorSpring);
    SizeOrZero(rd, "底板半宽", floorHalfWidth);
    Size(rd, "底板(拱)厚度", floorThickness);
    Spring(rd, "底板围岩弹抗系数", floorSpring);
    lining_io::Scan(rd, "侧墙高度,侧墙(拱)厚度,侧墙围岩弹抗系数", "%f,%f,%f", &wallHeight,
                    &wallThickness, &wallSpring);
    SizeOrZero(rd, "侧墙高度", wallHeight);
    Size(rd, "侧墙(拱)厚度", wallThickness);
    Spring(rd, "侧墙围岩弹抗系数", wallSpring);
    lining_io::Scan(rd, "顶板(拱)厚度,顶板围岩弹抗系数", "%f,%f", &roofThickness, &roofSpring);
    Size(rd, "顶板(拱)厚度", roofThickness);
    Spring(rd, "顶板围岩弹抗系数", roofSpring);
    lining_io::Scan(rd, "圆角半径,上圆角围岩弹抗系数,下圆角围岩弹抗系数", "%f,%f,%f", &filletRadius,
                    &upperFilletSpring, &lowerFilletSpring);
    Size(rd, "圆角半径", filletRadius);
    Spring(rd, "上圆角围岩弹抗系数", upperFilletSpring);
    Spring(rd, "下圆角围岩弹抗系数", lowerFilletSpring);
}

int CLining_JianBianDuan::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%d\n", transitionType);
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
    fprintf(fp, "%f,%f,%f\n", wallHeight, wallThickness, wallSpring);
    fprintf(fp, "%f,%f\n", roofThickness, roofSpring);
    fprintf(fp, "%f,%f,%f\n", filletRadius, upperFilletSpring, lowerFilletSpring);
    return 0;
}

// The lines of the sizes and springs that the sub-type has.
int CLining_JianBianDuan::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    const int T = transitionType;
    // Sub-type 0 has both slabs and walls, sub-type 1 only walls and sub-type 2 only slabs. Parts,
    // the sketch and the drawings make the same distinction.
    const bool slabs = T != 1, wall = T != 2;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    断面类型：          \t\t%s\n", TransitionTypeName(T));
    if (slabs)
        fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板(拱)厚度：      \t\t%10.3f(m)\n", floorThickness);
    if (wall)
        fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", wallHeight);
    fprintf(fp, "    侧墙(拱)厚度：      \t\t%10.3f(m)\n", wallThickness);
    fprintf(fp, "    顶板(拱)厚度：      \t\t%10.3f(m)\n", roofThickness);
    fprintf(fp, "    圆角半径：          \t\t%10.3f(m)\n", filletRadius);
    if (slabs)
        fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    if (wall)
        fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpring);
    // In sub-type 1 the top arch rests on the upper fillet's spring, so the roof spring has no
    // effect there and is not reported.
    if (slabs)
        fprintf(fp, "    顶板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", roofSpring);
    fprintf(fp, "    圆角(上)围岩弹抗系数：\t\t%10.3f(MN/m3)\n", upperFilletSpring);
    fprintf(fp, "    圆角(下)围岩弹抗系数：\t\t%10.3f(MN/m3)\n", lowerFilletSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLining_JianBianDuan::GetBoundRect(CFRect *rect) {
    if (!rect)
        return -1;
    // The rectangle follows the centre line, without the thicknesses. With B = 2, R = 1 and H = 3,
    // sub-type 0 gives -3 to 3 by 0 to 5, sub-type 1 gives -1 to 1 by 0 to 5, and sub-type 2 gives
    // -3 to 3 by 0 to 2. bottom holds the larger value because elevations count up from the floor.
    const float B = floorHalfWidth, H = wallHeight, R = filletRadius;
    switch (transitionType) {
    case 0:
        rect->left = -(B + R), rect->right = B + R, rect->bottom = H + 2 * R;
        break;
    case 1:
        rect->left = -R, rect->right = R, rect->bottom = H + 2 * R;
        break;
    case 2:
        rect->left = -(B + R), rect->right = B + R, rect->bottom = 2 * R;
        break;
    default:
        // An unknown sub-type still returns 0 but leaves the rectangle as the caller passed it.
        return 0;
    }
    rect->top = 0;
    return 0;
}

// The standard sub-type with equal floor, wall and roof thicknesses under
// loads symmetric about both axes; the upper members, mirror images of the
// lower ones, must also lie on their springs.
int CLining_JianBianDuan::IsQuarterModel() {
    auto same = [](float a, float b) { return std::fabs(a - b) <= kSymTol; };
    // The wall's own spring needs no comparison, because the wall is its own mirror image about
    // mid-height.
    return transitionType == 0 && QuarterLoadsAllowed(*this, 0, 90.0f) &&
                   same(floorThickness, roofThickness) && same(wallThickness, roofThickness) &&
                   same(floorSpring, roofSpring) && same(lowerFilletSpring, upperFilletSpring)
               ? 1
               : 0;
}

int CLining_JianBianDuan::CheckSizes() const {
    const int T = transitionType;
    if (T < 0 || T > 2)
        return RefuseShapeValue("断面类型", static_cast<float>(T));
    // A size is tested only where the sub-type uses it, so a zero floor width passes in sub-type 1
    // and a zero wall height in sub-type 2. All three thicknesses are tested in every sub-type,
    // since the fillets and arches take them as end thicknesses.
    if ((T != 1 && CheckPositive("底板半宽", floorHalfWidth)) ||
        (T != 2 && CheckPositive("侧墙高度", wallHeight)) ||
        CheckPositive("圆角半径", filletRadius) || CheckPositive("底板(拱)厚度", floorThickness) ||
        CheckPositive("侧墙(拱)厚度", wallThickness) ||
        CheckPositive("顶板(拱)厚度", roofThickness))
        return -1;
    return 0;
}

std::vector<CLining_JianBianDuan::Part> CLining_JianBianDuan::Parts(int n, int quarter) {
    const int T = transitionType;
    const float B = floorHalfWidth, H = wallHeight, R = filletRadius, b = CornerX();
    // The quarter model ends at the wall's mid-height, on the horizontal axis of symmetry. With R
    // = 1 and H = 4 the wall part runs from 1 up to 3.
    const float Yc = UpperY(), wall = quarter ? 0.5f * H : H;
    const float tf = floorThickness, tw = wallThickness, tr = roofThickness;
    const float kf = floorSpring, kw = wallSpring, kr = roofSpring;
    const float kcl = lowerFilletSpring, kcu = upperFilletSpring;
    std::vector<Part> out;
    using Run = std::function<int(const int *, const int *, double *, double *)>;
    auto add = [&](const MemberSpan &span, const char *heading, int pair, Run run,
                   std::function<NodeGeom(float)> at) {
        Part p;
        p.link = ChainLink(n, span, 0, std::move(run)); // tangent joints
        p.heading = heading;
        p.pair = pair;
        p.figure.at = std::move(at);
        p.figure.spring = span.spring;
        p.figure.tFirst = span.tFirst, p.figure.tLast = span.tLast;
        // The first node follows from the part's place in the chain, not from its pair, and must
        // be taken before push_back. In sub-type 2 with n = 10, pairs 0, 1, 3 and 4 start at nodes
        // 0, 11, 22 and 33.
        p.figure.firstNode = static_cast<int>(out.size()) * (n + 1);
        out.push_back(p);
    };
    const SlabMember floor{.L = B, .t = tf, .k = kf, .x0 = R};
    // The floor starts at its middle, where the symmetry cut is, and runs left to -B. The last two
    // LineFigure arguments point out of the section: down here, left for the wall and up for the
    // roof.
    if (T != 1)
        add(
            SpanOf(floor), "\n底板(从中心向左等分%d段):\n\n", 0,
            [=, this](const int *nf, const int *mf, double *Tm, double *F) {
                return RunFloorSlab(n, floor, nf, mf, Tm, F, 1, nullptr);
            },
            LineFigure(0, 0, -B, 0, 0, -1));
    // The fillet's thickness runs from the floor's to the wall's, and the upper one's from the
    // wall's to the roof's, so the section has no step at a joint.
    const ArcMember lowerFillet{.R = R, .t1 = tf, .t2 = tw, .phi = kHalfPi, .k = kcl};
    add(
        SpanOf(lowerFillet), "\n圆角(下)(从下向上等分%d段):\n\n", 1,
        [=, this](const int *nf, const int *mf, double *Tm, double *F) {
            return RunCornerArc(n, lowerFillet, nf, mf, Tm, F, 1, nullptr);
        },
        ArcFigure(b, R, R, 3 * kHalfPi, kPi));
    const WallMember side{.y0 = R, .L = wall, .t = tw, .k = kw};
    if (T != 2)
        add(
            SpanOf(side),
            quarter ? "\n侧墙(从下向中间等分%d段):\n\n" : "\n侧墙(从下向上等分%d段):\n\n", 2,
            [=, this](const int *nf, const int *mf, double *Tm, double *F) {
                return RunStraightMember(n, side, nf, mf, Tm, F, 1, nullptr);
            },
            LineFigure(b - R, R, b - R, R + wall, -1, 0));
    // A quarter chain stops after the wall's lower half; the upper members are later obtained by
    // mirroring.
    if (quarter)
        return out;
    const char *upper = "\n圆角(上)从下向上等分%d段:\n\n";
    // In sub-type 1 the upper quarter circle reaches the axis and ends the chain, so it runs as a
    // crown arch. In the other sub-types it is a corner arc, with the roof still to follow.
    if (T == 1) {
        const ArcMember crown{.R = R, .t1 = tw, .t2 = tr, .phi = kHalfPi, .y0 = H + R, .k = kcu};
        add(
            SpanOf(crown), upper, 3,
            [=, this](const int *nf, const int *mf, double *Tm, double *F) {
                return RunCrownArch(n, crown, nf, mf, Tm, F, 1, nullptr);
            },
            ArcFigure(b, Yc, R, kPi, kHalfPi));
    } else {
        const ArcMember upperFillet{.R = R, .t1 = tw, .t2 = tr, .phi = kHalfPi, .y0 = Yc, .k = kcu};
        add(
            SpanOf(upperFillet), upper, 3,
            [=, this](const int *nf, const int *mf, double *Tm, double *F) {
                return RunCornerArc(n, upperFillet, nf, mf, Tm, F, 0, nullptr);
            },
            ArcFigure(b, Yc, R, kPi, kHalfPi));
    }
    // The roof runs from its left end to the middle, so the chain's last node lies on the axis,
    // where the closing symmetry cut is made.
    const SlabMember roof{.L = B, .t = tr, .k = kr, .y = Yc + R, .x0 = R};
    if (T != 1)
        add(
            SpanOf(roof), "顶板(从左向中心等分%d段):\n\n", 4,
            [=, this](const int *nf, const int *mf, double *Tm, double *F) {
                return RunFloorSlab(n, roof, nf, mf, Tm, F, 0, nullptr);
            },
            LineFigure(-B, Yc + R, 0, Yc + R, 0, 1));
    return out;
}

int CLining_JianBianDuan::Analyse(int n, int quarter, std::vector<double> &nodes,
                                  LiningIteration &it) {
    if (n < 1)
        return -1;
    const std::vector<Part> parts = Parts(n, quarter);
    LiningChain chain;
    chain.traceFirstPass = 0; // passes counted from 0 in the trace
    for (const Part &p : parts)
        chain.members.push_back(p.link);
    if (transitionType == 1)
        chain.traceHeading = nullptr; // the upright oblong's passes carry no heading
    // Done once all parts are in the chain, as it acts on the first and last of them. In a quarter
    // run the second cut falls at the wall's mid-height instead of the roof's middle.
    CutChainEnds(chain);
    std::vector<int> nodeFlags, midFlags;
    const int rc = IterateSprings(chain, nodeFlags, midFlags, nodes, it);
    // Only the lower parts were solved, so the upper half's nodes are derived here from theirs.
    // This must follow the iteration, and is skipped if it left no nodes.
    if (quarter && !nodes.empty())
        MirrorQuarterNodes(n, static_cast<int>(parts.size()), nodes);
    // Recorded whatever rc is, so it tells which model the latest iteration used. A call refused
    // for n below 1 leaves the earlier value.
    m_quarterRun = quarter;
    return rc;
}

ChainFigure CLining_JianBianDuan::Figure(int n, int quarter) {
    const int T = transitionType;
    // beside the wall away from its axis; by the pass left or right of the point
    const FigureLabelRule atWall = BesideLabel(-1, -6, 1);
    const FigureLabelRule bySide = PassLabel(FixedLabel(-5, 0), FixedLabel(1, 0));
    const FigureLabelRule none = EndLabelRules({}, {});
    // The left and right passes share the points on the axis. Restricting a label there to the
    // left pass keeps it from being written twice.
    auto leftPass = [](FigureLabelRule r) { return PassLabel(std::move(r), {}); };
    ChainFigure fig;
    for (const Part &p : Parts(n, quarter)) {
        FigureMember m = p.figure;
        // Chosen by pair rather than by position, because the positions shift when a sub-type
        // leaves out the floor or the wall.
        switch (p.pair) {
        case 0: // floor: its middle on the left pass only
            m.label = EndLabelRules(leftPass(AxisLabel(true)), AxisLabel(true));
            break;
        case 1: // lower fillet: the upright oblong's bottom point, the lying
                // oblong's side middle
            if (T == 1) {
                m.label =
                    EndLabelRules(OverUnderLabel({true, -3, 0.5f}, {true, -3, -1.5f}, true), {});
                m.deformedLabel = EndLabelRules(leftPass(FixedLabel(-3, -1.5f)), bySide);
            } else if (T == 2) {
                m.label = m.deformedLabel = EndLabelRules({}, bySide);
            } else {
                m.label = m.deformedLabel = none;
            }
            break;
        case 2:
            m.label = atWall;
            m.deformedLabel = quarter ? none : bySide;
            break;
        case 3: // upper fillet: only the top arch's, its top on the left pass
            m.label = T == 1 ? EndLabelRules({}, leftPass(FixedLabel(-3, 0.5f))) : none;
            m.deformedLabel = T == 1 ? EndLabelRules(bySide, leftPass(FixedLabel(-3, 1.5f))) : none;
            break;
        case 4: // roof: its middle on the left pass only
            m.label = EndLabelRules(AxisLabel(true), leftPass(AxisLabel(true)));
            m.deformedLabel = EndLabelRules(FixedLabel(-3, -2), leftPass(FixedLabel(-3, -2)));
            break;
        }
        fig.members.push_back(m);
    }
    // Comes after the loop because it needs the complete lower half. The mirror line is at half
    // the total height: R = 1 and H = 4 give 3 out of 6.
    if (quarter)
        MirrorQuarterFigure(fig, filletRadius + wallHeight / 2, n);
    return fig;
}

// The sizes, then the fillets' and arches' inner faces (each thickness below
// the diameter keeps every face of the section apart).
int CLining_JianBianDuan::Calculate(FILE *report) {
    int quarter = 0;
    const int n = StartRun(report, &quarter);
    if (n < 1)
        return -1;
    if (CheckSizes())
        return -1;
    const std::vector<Part> parts = Parts(n, quarter);
    for (const Part &p : parts)
        if (CheckArcFaces(p.heading, p.link.radius, p.figure.tFirst, p.figure.tLast))
            return -1;
    std::vector<double> nodes;
    LiningIteration it;
    const int rc =
        AnalyseChecked(n, nodes, it, [&](int m, std::vector<double> &out, LiningIteration &mi) {
            // The segment count may differ from n from call to call, but the choice between
            // quarter and half model stays the one made at the start of the run.
            return Analyse(m, quarter, out, mi);
        });
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part &p = parts[k];
            // k finds the part's nodes, six doubles each, while p.pair names its reinforcement.
            // The two differ in sub-type 1, where the lower fillet is part 0 but pair 1.
            WriteLiningMemberTable(*this, n, p.heading, 0, nodes.data() + 6 * k * (n + 1),
                                   p.figure.spring, p.figure.tFirst, p.figure.tLast, report,
                                   p.pair);
        }
        // DrawOutline labels the whole section from pairs 0 to 4, but a quarter run has tables
        // only for pairs 0 to 2. The copy must come after the loop that handles those.
        if (quarter) // the upper fillet and the roof are the lower ones' mirror images
            for (int c = 0; c < 2; ++c) {
                memberRebar[3][c] = memberRebar[1][c];
                memberRebar[4][c] = memberRebar[0][c];
            }
    });
    return rc;
}

// Base sketch, outline, half width (or the bottom thickness), fillet radius,
// wall height and thickness (or the side thickness) and the top thickness.
int CLining_JianBianDuan::DrawCalcSketch(CBase_SGT *pen) {
    return DrawLiningSketch(*this, pen, true, [&] { DrawSketchDimensions(pen); });
}

void CLining_JianBianDuan::DrawSketchDimensions(CBase_SGT *pen) {
    const int T = transitionType;
    const float h = textHeight, B = floorHalfWidth, H = wallHeight;
    const float R = filletRadius, b = CornerX(), Yc = UpperY();
    const float tf = floorThickness, tw = wallThickness, tr = roofThickness;
    const float s = drawingScale;
    char txt[32];
    if (T == 1) {
        DrawFigureDimension(pen, s, 0, tf / 2, 0, -tf / 2, tf, 1);
    } else {
        snprintf(txt, sizeof txt, "%.3f", B);
        // Model lengths are multiplied by s, while the offset of five text heights is already in
        // drawing units and so stays the same at any scale.
        pen->Draw_Dim_Points(-B * s, -5 * h, 0, -5 * h, txt, 1, 1);
        DrawFigureDimension(pen, s, -B / 2, tf / 2, -B / 2, -tf / 2, tf, 0);
    }
    DrawFigureRadius(pen, s, h, b, R, R, 225);
    if (T == 2) {
        DrawFigureDimension(pen, s, -B - R - tw / 2, R, -B - R + tw / 2, R, tw, 0);
    } else {
        // The gap is divided by s because xd is multiplied by s below. With h = 3 and s = 50 it is
        // 0.3 m, which becomes 15 drawing units again, five text heights.
        const float xd = b - R - 5 * h / s;
        snprintf(txt, sizeof txt, "%.3f", H);
        pen->Draw_Dim_Points(xd * s, (R + H) * s, xd * s, R * s, txt, 0, 1);
        DrawFigureDimension(pen, s, b - R - tw / 2, R + H / 2, b - R + tw / 2, R + H / 2, tw, 0);
    }
    // The top thickness is shown at the apex of the arch, or halfway along the left half of the
    // roof slab.
    const float xt = T == 1 ? 0.0f : b / 2;
    DrawFigureDimension(pen, s, xt, Yc + R + tr / 2, xt, Yc + R - tr / 2, tr, 0);
}

// Centre line, faces and the members' reinforcement.
int CLining_JianBianDuan::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const int T = transitionType;
    // Always the half model, even after a quarter run, so that the upper members are drawn from
    // their own dimensions.
    const ChainFigure fig = Figure(10, 0);
    const float s = drawingScale, h = textHeight, H = wallHeight, R = filletRadius;
    const float b = CornerX(), Yc = UpperY();
    // The offset in x and y from a fillet's centre to the middle of its arc: 0.707 for R = 1. Each
    // fillet's label is placed there, with x negated for the right-hand side.
    const float k45 = R * static_cast<float>(std::sin(0.7853981852531433));
    BeginFigureOutline(*this, pen, fig, s);
    auto label = [&](int code, int pair, float x, float y, float th, float angle) {
        DrawRebarLabels(pen, code, memberRebar[pair][0], memberRebar[pair][1], x, y, th, angle);
    };
    if (T != 1)
        label(0, 0, 0, 0, 30, 0);
    label(1, 1, b - k45, R - k45, h, 45);
    if (T != 2)
        label(1, 2, b - R, R + H / 2, 30, 0);
    label(2, 3, b - k45, Yc + k45, h, 45);
    if (T != 1)
        label(3, 4, 0, Yc + R, 30, 0);
    label(2, 3, k45 - b, Yc + k45, h, -45);
    if (T != 2)
        label(1, 2, R - b, R + H / 2, 30, 0);
    label(0, 1, k45 - b, R - k45, h, 45);
    pen->Pop_ENV();
    return 0;
}

// The top's grouting (the crown grouting on the top arch, else the roof
// slab's), then the other parts' grouting onto the floor, fillets and walls.
int CLining_JianBianDuan::DrawGroutLoads(CBase_SGT *pen) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads)
        return 0;
    const int T = transitionType;
    const float B = floorHalfWidth, H = wallHeight, R = filletRadius, b = CornerX(), Yc = UpperY();
    const float tf = floorThickness, tw = wallThickness, tr = roofThickness;
    // The arch spans a half circle about (0, R + H), hence 90 degrees to each side of the apex.
    if (T == 1)
        DrawCrownGroutArrows(pen, 0, R + H, R + tr / 2, 90, 90, 1);
    else
        DrawRoofSlabGrout(*this, pen, Yc + R + tr / 2, B, B + R);
    const float p = loads->otherGrout;
    if (p < 0.001f)
        return 0;
    // Model lengths in metres: the arrow length grows with the load, while the spacing is divided
    // by s so that arrows stand three text heights apart on the drawing at any scale.
    const float d = loadArrowScale * p / 100, s = drawingScale, h = textHeight, step = 3 * h / s;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    if (T != 1)
        DrawFigureArrowRow(pen, s, -B, -tf / 2, B, -tf / 2, 0, -1, d, step);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text(-3 * h, (-tf / 2 - d) * s + 1.5f * h, h, 0, txt);
    // The right-hand fillet covers 270 to 360 degrees and the left-hand one 180 to 270. Their
    // outer face is offset by half the floor thickness, so the arrows meet the floor's row without
    // a step.
    DrawArcArrows(pen, s, -b, R, R + tf / 2, d, 3 * kHalfPi, 2 * kPi);
    DrawArcArrows(pen, s, b, R, R + tf / 2, d, kPi, 3 * kHalfPi);
    if (T != 2)
        for (float side : {1.0f, -1.0f}) {
            // The wall's outer face: with B = 2, R = 1 and a 0.4 m wall it lies at 3.2 m, on the
            // right first and then on the left. side also serves as the arrows' outward direction.
            const float x = side * (R - b + tw / 2);
            DrawFigureArrowRow(pen, s, x, R, x, R + H, side, 0, d, step);
        }
    // The top arch of sub-type 1 already carries the crown grouting drawn above, so it gets no
    // arrows of this load.
    if (T != 1) {
        DrawArcArrows(pen, s, -b, Yc, R + tw / 2, d, 0, kHalfPi);
        DrawArcArrows(pen, s, b, Yc, R + tw / 2, d, kHalfPi, kPi);
    }
    pen->Pop_ENV();
    return 0;
}

// Seismic effect on every member, scaled to the half width.
int CLining_JianBianDuan::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    const float tmax = std::max({floorThickness, wallThickness, roofThickness});
    // CornerX is zero or negative, so this is B + R, or R alone in sub-type 1.
    const float width = -CornerX() + filletRadius;
    SeismicDiagramStyle st;
    st.tmax = tmax, st.reach = width;
    // An n below 1 is raised to 1 because the figure is built before DrawFigureSeismic is entered.
    // The half model is used here too, whichever model the analysis ran.
    return DrawFigureSeismic(*this, pen, Figure(std::max(n, 1), 0), kind, std::max(n, 1), pass, st);
}
