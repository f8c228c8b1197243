// Lining shape type 1: the arch on two supports.
#include "lining/shapes/gongxing.h"

#include "lining/lining_io.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

// Models one circular arch, from its stored parameters through checks and analysis members to its
// drawings. Lengths are measured from x = 0 under the crown and y = 0 at the lower springing, and
// GetArchCentre ties that frame to the members and dimensions. When the section is symmetric the
// right-hand fields are still read and saved, but geometry, checks and report go by the left ones.
// BuildMembers gives the left arch alone for a half model, or both arches joined at the crown.
float CLining_GongXing::Rise(int side) const {
    return radius * (1 - std::cos(Radians(side ? angleLeft : RightAngle())));
}

void CLining_GongXing::GetArchCentre(float *x, float *y) const {
    if (x)
        *x = 0;
    if (y) {
        // The larger angle reaches the lower springing, which must sit at y = 0. With R = 5 and
        // angles of 60° and 70° the centre is at y = −1.71 and the left springing at −1.71 + 2.5 =
        // 0.79. Beyond 90° the cosine turns negative and the centre rises above the base.
        const float a = !symmetric && angleRight >= angleLeft ? angleRight : angleLeft;
        *y = -radius * std::cos(Radians(a));
    }
}

int CLining_GongXing::GetBoundRect(CFRect *rect) {
    if (!rect)
        return -1;
    // Both sides are taken at the springings' centre line, without the half thickness outside it.
    rect->left = -radius * std::sin(Radians(angleLeft));
    rect->right = radius * std::sin(Radians(RightAngle()));
    rect->top = 0; // the base
    // The larger rise belongs to the lower springing, so it is the crown's height above the base.
    rect->bottom = std::max(Rise(1), Rise(0));
    return 0;
}

float CLining_GongXing::GetSideHeight(int side) {
    return Rise(side || symmetric ? 1 : 0);
}

float CLining_GongXing::GetHalfWidth(int side) {
    if (symmetric)
        return CLining::GetHalfWidth(side);
    return radius * std::sin(Radians(side ? angleLeft : angleRight));
}

float CLining_GongXing::FootThickness(int side) const {
    return side || symmetric ? springThicknessLeft : springThicknessRight;
}

void CLining_GongXing::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // The base part comes first, then four groups in the order and formats SaveData writes them;
    // change both together.
    CLining::ReadData(rd);
    lining_io::Scan(rd, "拱半径,拱角,右侧拱角", "%f,%f,%f", &radius, &angleLeft, &angleRight);
    Size(rd, "拱半径", radius);
    Angle(rd, "拱角", angleLeft);
    Angle(rd, "右侧拱角", angleRight);
    lining_io::Scan(rd, "拱脚厚度,右侧拱脚厚度,拱顶厚度", "%f,%f,%f", &springThicknessLeft,
                    &springThicknessRight, &crownThickness);
    Size(rd, "拱脚厚度", springThicknessLeft);
    Size(rd, "右侧拱脚厚度", springThicknessRight);
    Size(rd, "拱顶厚度", crownThickness);
    lining_io::Scan(rd, "左右对称,左支座类型,右支座类型,左支座弹性抗力系数,右支座弹性抗力系数",
                    "%d,%d,%d,%f,%f", &symmetric, &supportTypeLeft, &supportTypeRight,
                    &supportSpringLeft, &supportSpringRight);
    ReadSupportValues(rd);
    lining_io::Scan(rd, "围岩弹抗系数,右侧围岩弹抗系数", "%f,%f", &rockSpringLeft,
                    &rockSpringRight);
    Spring(rd, "围岩弹抗系数", rockSpringLeft);
    Spring(rd, "围岩弹抗系数", rockSpringRight);
}

int CLining_GongXing::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    // The right-hand values are written even for a symmetric section, so they are not lost when
    // symmetry is switched on.
    fprintf(fp, "%f,%f,%f\n", radius, angleLeft, angleRight);
    fprintf(fp, "%f,%f,%f\n", springThicknessLeft, springThicknessRight, crownThickness);
    fprintf(fp, "%d,%d,%d,%f,%f\n", symmetric, supportTypeLeft, supportTypeRight, supportSpringLeft,
            supportSpringRight);
    fprintf(fp, "%f,%f\n", rockSpringLeft, rockSpringRight);
    return 0;
}

int CLining_GongXing::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    拱半径：            \t\t%10.3f(m)\n", radius);
    if (symmetric) {
        fprintf(fp, "    半拱角：            \t\t%10.3f(度)\n", angleLeft);
        fprintf(fp, "    拱脚厚度：          \t\t%10.3f(m)\n", springThicknessLeft);
        fprintf(fp, "    拱顶厚度：          \t\t%10.3f(m)\n", crownThickness);
        ReportSupport(fp, "    支座类型：          \t\t\t%s\n",
                      "    支座弹性抗力系数：  \t\t%10.3f(MN/m3)\n", supportTypeLeft,
                      supportSpringLeft);
        fprintf(fp, "    围岩弹性抗力系数：  \t\t%10.3f(MN/m3)\n", rockSpringLeft);
    } else {
        fprintf(fp, "    左侧拱角：          \t\t%10.3f(度)\n", angleLeft);
        fprintf(fp, "    拱顶厚度：          \t\t%10.3f(m)\n", crownThickness);
        fprintf(fp, "    左侧拱脚厚度：      \t\t%10.3f(m)\n", springThicknessLeft);
        ReportSupport(fp, "    左侧支座类型：      \t\t\t%s\n",
                      "    左侧支座弹抗系数：  \t\t%10.3f(MN/m3)\n", supportTypeLeft,
                      supportSpringLeft);
        fprintf(fp, "    左侧围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", rockSpringLeft);
        fprintf(fp, "    右侧拱角：          \t\t%10.3f(度)\n", angleRight);
        fprintf(fp, "    右侧拱脚厚度：      \t\t%10.3f(m)\n", springThicknessRight);
        ReportSupport(fp, "    右侧支座类型：      \t\t\t%s\n",
                      "    右侧支座弹抗系数：  \t\t%10.3f(MN/m3)\n", supportTypeRight,
                      supportSpringRight);
        fprintf(fp, "    右侧围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", rockSpringRight);
    }
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLining_GongXing::CheckGeometry() {
    // The checks stop at the first refused value, so one message is given per attempt.
    if (CheckPositive("拱半径", radius) || CheckAngle("拱角", angleLeft) ||
        CheckPositive("拱脚厚度", springThicknessLeft) || CheckPositive("拱顶厚度", crownThickness))
        return -1;
    // Right-hand values count only without symmetry; leftover ones must not block a symmetric
    // section.
    if (!symmetric &&
        (CheckAngle("右侧拱角", angleRight) || CheckPositive("右侧拱脚厚度", springThicknessRight)))
        return -1;
    return 0;
}

// Left arch from its springing up to the crown; in the whole model the right
// arch from the crown down to its springing. Elevations from the lower springing.
void CLining_GongXing::BuildMembers(int n, int whole, std::vector<OpenMember> &out) {
    const float R = radius, aL = Radians(angleLeft), aR = Radians(RightAngle());
    const float tR = FootThickness(0), kR = symmetric ? rockSpringLeft : rockSpringRight;
    float cx, cy;
    GetArchCentre(&cx, &cy);
    // Springing heights above the lower one: with 60° and 70° at R = 5, yL = 0.79 and yR = 0;
    // equal angles give 0 for both.
    const float yL = cy + R * std::cos(aL), yR = cy + R * std::cos(aR);
    const float half = kPi / 2;
    // The run callback below captures this arc by value, so it stays valid after the method
    // returns; the lining itself is held by pointer and must outlive the member.
    const ArcMember leftArch{.R = R,
                             .t1 = springThicknessLeft,
                             .t2 = crownThickness,
                             .phi = aL,
                             .y0 = yL,
                             .k = rockSpringLeft};
    out.push_back(Arm(
        n, SpanOf(leftArch), 0, 1,
        whole ? "\n左拱(从拱脚向拱顶等分%d段):\n\n"
              : "\n----对称只计算左拱,从拱脚向拱顶等分%d段\n\n",
        0,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, leftArch, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(cx, cy, R, half + aL, half)));
    // values at a springing beside the arch; at the crown over or under it,
    // written once (pass 1 of the half model)
    const FigureLabelPlace under{true, -1, -2};
    // This reference points into the vector and may dangle once the right arch is pushed, so
    // finish with it before that; the right arch is reached through out.back() again.
    FigureMember &left = out.back().figure;
    if (!whole) {
        // The half model is drawn twice, the second time mirrored. The empty rule for pass 0 keeps
        // the crown value from being written again, while each springing gets its own label.
        left.label =
            EndLabelRules(BesideLabel(0), PassLabel(OverUnderLabel({true, -1, 1}, under), {}));
        left.deformedLabel = EndLabelRules(
            BesideLabel(0), PassLabel(OverUnderLabel({true, -5, 1}, {true, -5, -2}), {}));
        return;
    }
    left.label = EndLabelRules(BesideLabel(0), OverUnderLabel({true, 1, 1}, under));
    left.deformedLabel =
        EndLabelRules(BesideLabel(0), OverUnderLabel({true, -5, 1}, {true, -5, -2}));
    // Horizontal distance from the left springing to the crown, where the right arch starts: 5 ·
    // sin 60° = 4.33 m.
    const float tc = crownThickness, x0 = R * std::sin(aL);
    // Travel goes on from the crown down, so the crown thickness comes first and the springing's
    // last, the reverse of the left arch.
    const ArcMember rightArch{.R = R, .t1 = tc, .t2 = tR, .phi = aR, .y0 = yR, .x0 = x0, .k = kR};
    out.push_back(Arm(
        n, SpanOf(rightArch), 0, 0, "\n右拱(从拱顶向拱脚等分%d段):\n\n", 0,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, rightArch, nf, mf, T, F, 0, nullptr);
        },
        ArcFigure(cx, cy, R, half, half - aR)));
    // The first node is the crown, already labelled by the left arch's last node, so its rule is
    // left empty.
    out.back().figure.label = out.back().figure.deformedLabel = EndLabelRules({}, BesideLabel(0));
}

int CLining_GongXing::DrawGroutLoads(CBase_SGT *pen) {
    float cx, cy;
    GetArchCentre(&cx, &cy);
    // One radius serves the whole sweep: the outer face at the left springing, 5 + 0.9 / 2 = 5.45
    // m with the default sizes. The angles go over in degrees.
    return DrawCrownGroutArrows(pen, cx, cy, radius + springThicknessLeft / 2, angleLeft,
                                RightAngle(), 1);
}

namespace {
// The thickness across the arch on the radius at `deg` from the vertical
// (side −1 left, +1 right), inner face to outer.
void SpringingThickness(CBase_SGT *pen, float s, float cx, float cy, float R, float side, float deg,
                        float t) {
    // The angle is counted from the vertical, so sine gives the sideways part and cosine the
    // upward one; side only flips the sine.
    const float a = Radians(deg), ux = side * std::sin(a), uy = std::cos(a);
    const float ri = R - t / 2, ro = R + t / 2;
    DrawFigureDimension(pen, s, cx + ri * ux, cy + ri * uy, cx + ro * ux, cy + ro * uy, t, 0);
}
} // namespace

int CLining_GongXing::DrawOutline(CBase_SGT *pen) {
    // Leaving here happens before the pen state is saved, so the save and the Pop_ENV below stay
    // paired.
    if (CLiningOpen::DrawOutline(pen) < 0)
        return -1;
    float cx, cy;
    GetArchCentre(&cx, &cy);
    const float s = drawingScale, top = cy + radius;
    BeginLiningDrawing(pen);
    pen->SetCurColor("4");
    SpringingThickness(pen, s, cx, cy, radius, -1, angleLeft, springThicknessLeft);
    DrawFigureDimension(pen, s, cx, top - crownThickness / 2, cx, top + crownThickness / 2,
                        crownThickness, 0);
    pen->Pop_ENV();
    return 0;
}

// The outline carries the left springing and the crown thicknesses.
void CLining_GongXing::DrawDimensions(CBase_SGT *pen) {
    float cx, cy;
    GetArchCentre(&cx, &cy);
    const float s = drawingScale, th = textHeight;
    DrawFigureRadius(pen, s, th, cx, cy, radius, 90 + angleLeft / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", angleLeft);
    pen->Draw_DimJiaoDu(cx * s, cy * s, 90, 90 + angleLeft, txt, th / 2);
    // The right angle is measured from the vertical down to 90 − angleRight, 20° for an angle of
    // 70°. Its springing thickness is drawn here because the outline shows only the left one.
    if (!symmetric) {
        snprintf(txt, sizeof txt, "%.1f", angleRight);
        pen->Draw_DimJiaoDu(cx * s, cy * s, 90 - angleRight, 90, txt, th / 2);
        SpringingThickness(pen, s, cx, cy, radius, 1, angleRight, springThicknessRight);
    }
}

// Each arch's pair halfway between its springing and the crown, turned with
// the arch; the right arch shows its own pair when the whole arch was run.
void CLining_GongXing::DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) {
    if (fig.members.empty())
        return;
    const float th = textHeight, aR = RightAngle();
    const NodeGeom l = fig.members[0].at(0.5f);
    // Halfway up the left arch the tangent slopes at half the arch angle, so 60° turns the text by
    // 30°; the right side uses the negative angle.
    DrawRebarLabels(pen, 1, memberRebar[0][0], memberRebar[0][1], l.x, l.y, th, angleLeft / 2);
    float cx, cy;
    GetArchCentre(&cx, &cy);
    const float phi = Radians(aR / 2);
    // A half model has no right member, so the right label repeats the left arch's bar areas. Its
    // place is worked out from the centre for the same reason, not taken from a member's figure.
    const int k = fig.members.size() > 1 ? 1 : 0;
    DrawRebarLabels(pen, 3, memberRebar[k][0], memberRebar[k][1], cx + radius * std::sin(phi),
                    cy + radius * std::cos(phi), th, -aR / 2);
}
