// Lining shape type 2: the portal arch without floor, on two wall-foot supports.
#include "lining/shapes/chengmen_kaikou.h"

#include "lining/lining_io.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

using Kaikou = CLining_ChengMenDongXingKaiKou;

// Models an arch on two walls whose left and right sides may differ, from parameter lines and
// checks to chain members and drawings. Both crown halves share one radius, derived here from the
// left half span and angle (3 m at 30° gives 6 m), and therefore one centre and apex. The side
// with the smaller total height has its foot raised to meet that apex, and elevations count from
// the lower foot. A nonzero side argument means left; in a symmetric section the left values stand
// in for the right. BuildMembers fixes the member order on which the memberRebar indices in
// DrawMemberRebarLabels rely.
float Kaikou::GetCrownRadius() const {
    return halfSpan / std::sin(Radians(crownAngleLeft));
}

float Kaikou::TotalHeight(int side) const {
    // Wall height plus the rise of the crown half: halfSpan 3 and 60° give R = 3.464 and a rise of
    // 1.732, so a 4 m wall totals 5.732 m.
    const float a = Radians(side || symmetric ? crownAngleLeft : crownAngleRight);
    const float H = side || symmetric ? wallHeightLeft : wallHeightRight;
    return H + GetCrownRadius() * (1 - std::cos(a));
}

float Kaikou::FootElevation(int side) const {
    // The other side's total less this side's, cut off at 0. Totals of 8 m left and 6 m right
    // raise the right foot by 2 m and leave the left at 0, so at least one foot is at elevation 0.
    return std::max(0.0f, TotalHeight(side ? 0 : 1) - TotalHeight(side ? 1 : 0));
}

// Either pointer may be null. The height works out as the apex elevation less the radius, so it
// serves the right half too, although just left values appear in it.
void Kaikou::GetCrownCentre(float *x, float *y) const {
    if (x)
        *x = 0;
    if (y)
        *y = FootElevation(1) + wallHeightLeft -
             GetCrownRadius() * std::cos(Radians(crownAngleLeft));
}

// Goes down from the common apex by the right half's rise, which equals the right foot elevation
// plus the right wall height. It takes crownAngleRight even in a symmetric section, so callers
// there use wallHeightLeft instead.
float Kaikou::GetRightWallTop() const {
    return std::max(TotalHeight(1), TotalHeight(0)) -
           GetCrownRadius() * (1 - std::cos(Radians(crownAngleRight)));
}

int Kaikou::GetBoundRect(CFRect *rect) {
    if (!rect)
        return -1;
    // Bounds the centre lines, without thicknesses. Here top holds the lower foot's y = 0 and
    // bottom the apex height, so y grows from top to bottom.
    rect->left = -halfSpan;
    rect->right = symmetric ? halfSpan : GetCrownRadius() * std::sin(Radians(crownAngleRight));
    rect->top = 0;
    rect->bottom = std::max(TotalHeight(1), TotalHeight(0));
    return 0;
}

float Kaikou::GetSideHeight(int side) {
    return TotalHeight(side || symmetric ? 1 : 0);
}

float Kaikou::GetHalfWidth(int side) {
    if (symmetric)
        return CLining::GetHalfWidth(side);
    // For the left side this gives back halfSpan, since the radius is halfSpan / sin of the left
    // angle.
    return GetCrownRadius() * std::sin(Radians(side ? crownAngleLeft : crownAngleRight));
}

float Kaikou::FootThickness(int side) const {
    return side || symmetric ? wallThicknessLeft : wallThicknessRight;
}

// The right-hand lines are read whether or not the section is symmetric, just as SaveData writes
// them; skipping them in one method alone would shift the lines that follow.
void Kaikou::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    lining_io::Scan(rd, "左右对称", "%d", &symmetric);
    lining_io::Scan(rd, "半跨宽,侧墙高度,侧墙厚度,侧墙围岩弹抗系数", "%f,%f,%f,%f", &halfSpan,
                    &wallHeightLeft, &wallThicknessLeft, &wallSpringLeft);
    Size(rd, "半跨宽", halfSpan);
    Size(rd, "侧墙高度", wallHeightLeft);
    Size(rd, "侧墙厚度", wallThicknessLeft);
    Spring(rd, "侧墙围岩弹抗系数", wallSpringLeft);
    lining_io::Scan(rd, "右侧墙高度,右侧墙厚度,右侧墙围岩弹抗系数", "%f,%f,%f", &wallHeightRight,
                    &wallThicknessRight, &wallSpringRight);
    Size(rd, "右侧墙高度", wallHeightRight);
    Size(rd, "右侧墙厚度", wallThicknessRight);
    Spring(rd, "右侧墙围岩弹抗系数", wallSpringRight);
    lining_io::Scan(rd, "顶拱中心角,顶拱拱脚厚度,顶拱拱顶厚度,顶拱围岩弹抗系数", "%f,%f,%f,%f",
                    &crownAngleLeft, &crownSpringingThicknessLeft, &crownThickness,
                    &crownSpringLeft);
    Angle(rd, "顶拱中心角", crownAngleLeft);
    Size(rd, "顶拱拱脚厚度", crownSpringingThicknessLeft);
    Size(rd, "顶拱拱顶厚度", crownThickness);
    Spring(rd, "顶拱围岩弹抗系数", crownSpringLeft);
    lining_io::Scan(rd, "右顶拱中心角,右顶拱拱脚厚度,右顶拱围岩弹抗系数", "%f,%f,%f",
                    &crownAngleRight, &crownSpringingThicknessRight, &crownSpringRight);
    Angle(rd, "右顶拱中心角", crownAngleRight);
    Size(rd, "右顶拱拱脚厚度", crownSpringingThicknessRight);
    Spring(rd, "右顶拱围岩弹抗系数", crownSpringRight);
    lining_io::Scan(rd, "左支座类型,右支座类型,左支座弹性抗力系数,右支座弹性抗力系数",
                    "%d,%d,%f,%f", &supportTypeLeft, &supportTypeRight, &supportSpringLeft,
                    &supportSpringRight);
    // Comes after the scan because it deals with the support types and springs just read.
    ReadSupportValues(rd);
}

int Kaikou::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%d\n", symmetric);
    fprintf(fp, "%f,%f,%f,%f\n", halfSpan, wallHeightLeft, wallThicknessLeft, wallSpringLeft);
    fprintf(fp, "%f,%f,%f\n", wallHeightRight, wallThicknessRight, wallSpringRight);
    fprintf(fp, "%f,%f,%f,%f\n", crownAngleLeft, crownSpringingThicknessLeft, crownThickness,
            crownSpringLeft);
    fprintf(fp, "%f,%f,%f\n", crownAngleRight, crownSpringingThicknessRight, crownSpringRight);
    fprintf(fp, "%d,%d,%f,%f\n", supportTypeLeft, supportTypeRight, supportSpringLeft,
            supportSpringRight);
    return 0;
}

int Kaikou::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    // A symmetric section reports the left values under headings that name no side, then returns
    // before the two-sided list.
    if (symmetric) {
        fprintf(fp, "    半跨宽：            \t\t%10.3f(m)\n", halfSpan);
        fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", wallHeightLeft);
        fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", wallThicknessLeft);
        // The heading calls this the half central angle: the field runs from the vertical axis to
        // the springing, so 60 stands for a full crown of 120°.
        fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownAngleLeft);
        fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", crownSpringingThicknessLeft);
        fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", crownThickness);
        ReportSupport(fp, "    支座类型：          \t\t\t%s\n",
                      "    支座弹抗系数：        \t\t%10.3f(MN/m3)\n", supportTypeLeft,
                      supportSpringLeft);
        fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpringLeft);
        fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpringLeft);
        fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
        return 0;
    }
    fprintf(fp, "    左半跨宽：            \t\t%10.3f(m)\n", halfSpan);
    fprintf(fp, "    左侧墙高度：          \t\t%10.3f(m)\n", wallHeightLeft);
    fprintf(fp, "    左侧墙厚度：          \t\t%10.3f(m)\n", wallThicknessLeft);
    fprintf(fp, "    左顶拱中心角：        \t\t%10.3f(度)\n", crownAngleLeft);
    fprintf(fp, "    左顶拱拱脚厚度：      \t\t%10.3f(m)\n", crownSpringingThicknessLeft);
    fprintf(fp, "    顶拱拱顶厚度：        \t\t%10.3f(m)\n", crownThickness);
    fprintf(fp, "    右侧墙高度：          \t\t%10.3f(m)\n", wallHeightRight);
    fprintf(fp, "    右侧墙厚度：          \t\t%10.3f(m)\n", wallThicknessRight);
    fprintf(fp, "    右顶拱中心角：        \t\t%10.3f(度)\n", crownAngleRight);
    fprintf(fp, "    右顶拱拱脚厚度：      \t\t%10.3f(m)\n", crownSpringingThicknessRight);
    ReportSupport(fp, "    左支座类型：          \t\t\t%s\n",
                  "    左支座弹抗系数：      \t\t%10.3f(MN/m3)\n", supportTypeLeft,
                  supportSpringLeft);
    ReportSupport(fp, "    右支座类型：          \t\t\t%s\n",
                  "    右支座弹抗系数：      \t\t%10.3f(MN/m3)\n", supportTypeRight,
                  supportSpringRight);
    fprintf(fp, "    左侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpringLeft);
    fprintf(fp, "    左顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpringLeft);
    fprintf(fp, "    右侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpringRight);
    fprintf(fp, "    右顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpringRight);
    fprintf(fp, "    衬砌的弹性模量：      \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

// The walls need a height and inner faces apart.
int Kaikou::CheckGeometry() {
    // The tests stop at the first failure. GetCrownRadius divides by the sine of the left angle,
    // so an angle of 0 must not get as far as the geometry. Each wall reaches half its thickness
    // inwards, hence the limit of 2 × halfSpan, 6 m for a half span of 3.
    if (CheckPositive("半跨宽", halfSpan) || CheckAngle("顶拱中心角", crownAngleLeft) ||
        CheckPositive("侧墙高度", wallHeightLeft) || CheckPositive("侧墙厚度", wallThicknessLeft) ||
        CheckBelow("侧墙厚度", wallThicknessLeft, 2 * halfSpan) ||
        CheckPositive("顶拱拱脚厚度", crownSpringingThicknessLeft) ||
        CheckPositive("顶拱拱顶厚度", crownThickness))
        return -1;
    // Right-hand values are tested just for an unsymmetric section, as BuildMembers replaces them
    // with left ones otherwise.
    if (!symmetric && (CheckAngle("右顶拱中心角", crownAngleRight) ||
                       CheckPositive("右侧墙高度", wallHeightRight) ||
                       CheckPositive("右侧墙厚度", wallThicknessRight) ||
                       CheckBelow("右侧墙厚度", wallThicknessRight, 2 * halfSpan) ||
                       CheckPositive("右顶拱拱脚厚度", crownSpringingThicknessRight)))
        return -1;
    return 0;
}

// Left wall up from its foot, left crown half up to the apex; in the whole
// model the right crown half down from the apex and the right wall down to
// its foot. Elevations from the lower foot.
void Kaikou::BuildMembers(int n, int whole, std::vector<OpenMember> &out) {
    // Members are appended in walking order, and each figure runs the same way as its nodes. The
    // angle given to Arm is the turn of the centre line at the member's start: with a 60° crown
    // the upright wall meets a tangent rising at 60°, so the turn is 30°, and at the apex it is 0.
    const float r = GetCrownRadius(), aL = Radians(crownAngleLeft);
    const float bL = FootElevation(1), HL = wallHeightLeft, twL = wallThicknessLeft;
    float cx, cy;
    GetCrownCentre(&cx, &cy);
    const WallMember wallLeft{.y0 = bL, .L = HL, .t = twL, .k = wallSpringLeft};
    out.push_back(Arm(
        n, SpanOf(wallLeft), 0, 1,
        whole ? "\n侧墙(左)(从底向上等分%d段):\n\n" : "\n侧墙(从底向上等分%d段):\n\n", 1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunStraightMember(n, wallLeft, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(-halfSpan, bL, -halfSpan, bL + HL, -1, 0)));
    const float tsL = crownSpringingThicknessLeft, tc = crownThickness;
    // The thickness goes from springing to apex in walking order, and y0 is the elevation of the
    // springing, the top of the left wall.
    const ArcMember crownArcL{
        .R = r, .t1 = tsL, .t2 = tc, .phi = aL, .y0 = HL + bL, .k = crownSpringLeft};
    // Figure angles count anticlockwise from the horizontal: for 60° the left half runs from 150°
    // to 90°, and the right half below goes on from 90° to 30°.
    out.push_back(Arm(
        n, SpanOf(crownArcL), kHalfPi - aL, 1,
        whole ? "\n顶拱(左)(从拱脚向拱顶等分%d段):\n\n" : "\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crownArcL, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(cx, cy, r, kHalfPi + aL, kHalfPi)));
    // walls and the crown's springing: values beside the member; the apex
    // and the crown's ends over or under their points
    FigureMember &wallL = out[out.size() - 2].figure, &crownL = out.back().figure;
    const FigureLabelRule apex = OverUnderLabel({true, 1, 1}, {true, -1, -2});
    wallL.label = BesideLabel(0);
    // The half model stops at the apex, so its last label uses PassLabel there, at the one crown
    // point that lies on the axis of symmetry.
    if (!whole) {
        crownL.label = EndLabelRules(BesideLabel(2), PassLabel(apex, {}));
        wallL.deformedLabel = BesideLabel(0);
        crownL.deformedLabel = EndLabelRules({}, PassLabel(FixedLabel(-5, -2), {}));
        return;
    }
    crownL.label = EndLabelRules(BesideLabel(2), apex);
    wallL.deformedLabel = EndLabelRules({}, BesideLabel(0));
    crownL.deformedLabel = EndLabelRules(BesideLabel(1), apex);
    // A symmetric section can still be run whole, in which case the right half takes its angle,
    // sizes and springs from the left fields.
    const int sym = symmetric;
    const float aR = Radians(sym ? crownAngleLeft : crownAngleRight);
    const float HR = sym ? wallHeightLeft : wallHeightRight, bR = FootElevation(0);
    const float twR = FootThickness(0), tsR = sym ? tsL : crownSpringingThicknessRight;
    const float kcR = sym ? crownSpringLeft : crownSpringRight;
    const float kwR = sym ? wallSpringLeft : wallSpringRight;
    const float xR = r * std::sin(aR), x0 = halfSpan;
    // Walked from the apex down, so t1 is now the apex thickness and t2 the springing's, the
    // reverse of the left half. x0 = halfSpan is the distance from the left wall's axis to the
    // apex, where this half begins.
    const ArcMember crownArcR{
        .R = r, .t1 = tc, .t2 = tsR, .phi = aR, .y0 = HR + bR, .x0 = x0, .k = kcR};
    out.push_back(Arm(
        n, SpanOf(crownArcR), 0, 0, "\n顶拱(右)(从拱顶向拱脚等分%d段):\n\n", 0,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crownArcR, nf, mf, T, F, 0, nullptr);
        },
        ArcFigure(cx, cy, r, kHalfPi, kHalfPi - aR)));
    // y0 is still the elevation of the foot, although the nodes run down from the wall top; the
    // figure line therefore starts at bR + HR.
    const WallMember wallRight{.y0 = bR, .L = HR, .t = twR, .k = kwR};
    out.push_back(Arm(
        n, SpanOf(wallRight), kHalfPi - aR, 0, "\n侧墙(右)(从顶向下等分%d段):\n\n", 1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunStraightMember(n, wallRight, nf, mf, T, F, 0, nullptr);
        },
        LineFigure(xR, bR + HR, xR, bR, 1, 0)));
    // Taken afresh after the last push_back. The right crown's first end has no label, because the
    // left crown's last end already labels the same apex.
    FigureMember &crownR = out[out.size() - 2].figure, &wallR = out.back().figure;
    crownR.label = crownR.deformedLabel = EndLabelRules({}, apex);
    wallR.label = BesideLabel(0);
    wallR.deformedLabel = EndLabelRules({}, {});
}

int Kaikou::DrawGroutLoads(CBase_SGT *pen) {
    float cx, cy;
    GetCrownCentre(&cx, &cy);
    // The crown's arrows come before the test on otherGrout, so they do not depend on that value.
    DrawCrownGroutArrows(pen, cx, cy, GetCrownRadius() + crownThickness / 2, crownAngleLeft,
                         symmetric ? crownAngleLeft : crownAngleRight, 1);
    // the other parts' grouting onto both walls' outer faces, its value beside the left one
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->otherGrout < 0.001f)
        return 0;
    // Arrow length in metres: p = 150 with a loadArrowScale of 0.5 gives 0.75. The step becomes
    // three text heights once multiplied by the drawing scale.
    const float p = loads->otherGrout, d = loadArrowScale * p / 100, s = drawingScale;
    const float step = 3 * textHeight / s;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    pen->SetBiLiChi(10);
    const float bL = FootElevation(1), xL = -halfSpan - wallThicknessLeft / 2;
    DrawFigureArrowRow(pen, s, xL, bL, xL, bL + wallHeightLeft, -1, 0, d, step);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text((xL - d) * s + textHeight, (bL + wallHeightLeft / 2) * s, textHeight, 0, txt);
    // The right wall's axis and top come from its own angle unless the section is symmetric. Then
    // top − H is 0, matching the left foot, since equal totals raise neither side.
    const float axis = symmetric ? halfSpan : GetCrownRadius() * std::sin(Radians(crownAngleRight));
    const float top = symmetric ? wallHeightLeft : GetRightWallTop();
    const float H = symmetric ? wallHeightLeft : wallHeightRight;
    const float xR = axis + (symmetric ? wallThicknessLeft : wallThicknessRight) / 2;
    DrawFigureArrowRow(pen, s, xR, top - H, xR, top, 1, 0, d, step);
    pen->Pop_ENV();
    return 0;
}

void Kaikou::DrawDimensions(CBase_SGT *pen) {
    float cx, cy;
    GetCrownCentre(&cx, &cy);
    const float s = drawingScale, th = textHeight, r = GetCrownRadius();
    // Dividing by s turns five text heights into metres, because DrawFigureDimension scales its
    // points itself.
    const float bL = FootElevation(1), x = -halfSpan - 5 * th / s;
    DrawFigureDimension(pen, s, x, bL + wallHeightLeft, x, bL, wallHeightLeft, 0);
    const float tw = wallThicknessLeft, ym = bL + wallHeightLeft / 2;
    DrawFigureDimension(pen, s, -halfSpan - tw / 2, ym, -halfSpan + tw / 2, ym, tw, 0);
    DrawFigureRadius(pen, s, th, cx, cy, r, 90 + crownAngleLeft / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", crownAngleLeft);
    pen->Draw_DimJiaoDu(cx * s, cy * s, 90, 90 + crownAngleLeft, txt, th / 2);
    // the crown's springing thickness at a wall top, outer face to inner
    auto springing = [&](float side, float deg, float t, int flag) {
        // The angle is measured from the vertical and side mirrors it, so the line follows the
        // radius through the springing: r = 6 and t = 0.6 run it from 6.3 to 5.7.
        const float a = Radians(deg), ux = side * std::sin(a), uy = std::cos(a);
        const float ro = r + t / 2, ri = r - t / 2;
        DrawFigureDimension(pen, s, cx + ro * ux, cy + ro * uy, cx + ri * ux, cy + ri * uy, t,
                            flag);
    };
    springing(-1, crownAngleLeft, crownSpringingThicknessLeft, 1);
    DrawFigureDimension(pen, s, cx, cy + r + crownThickness / 2, cx, cy + r - crownThickness / 2,
                        crownThickness, symmetric ? 1 : 0);
    // The left side and apex dimensions above describe a symmetric section fully; the rest uses
    // right-hand fields.
    if (symmetric)
        return;
    snprintf(txt, sizeof txt, "%.1f", crownAngleRight);
    pen->Draw_DimJiaoDu(cx * s, cy * s, 90 - crownAngleRight, 90, txt, th / 2);
    springing(1, crownAngleRight, crownSpringingThicknessRight, 0);
    const float xR = r * std::sin(Radians(crownAngleRight)), yT = GetRightWallTop();
    const float HR = wallHeightRight, twR = wallThicknessRight, xd = xR + 5 * th / s;
    DrawFigureDimension(pen, s, xd, yT - HR, xd, yT, HR, 0);
    DrawFigureDimension(pen, s, xR - twR / 2, yT - HR / 2, xR + twR / 2, yT - HR / 2, twR, 0);
}

// The walls' pairs at their mid-heights, the crown halves' halfway up each
// half, turned with the arch; the right side shows its own pairs when the
// whole section was run, the left ones mirrored otherwise.
void Kaikou::DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) {
    // BuildMembers gives two members for the half model and four for the whole one, so the count
    // tells which run the figure belongs to.
    const bool whole = fig.members.size() >= 4;
    const float th = textHeight, r = GetCrownRadius();
    float cx, cy;
    GetCrownCentre(&cx, &cy);
    const float bL = FootElevation(1), aL = crownAngleLeft;
    const float aR = symmetric ? crownAngleLeft : crownAngleRight;
    DrawRebarLabels(pen, 1, memberRebar[0][0], memberRebar[0][1], -halfSpan,
                    bL + wallHeightLeft / 2, 30, 0);
    // Half the crown angle from the vertical is the middle of each arch half: for 60° and r = 6
    // the left label sits 3 m left of the centre and 5.196 m above it.
    const float pl = Radians(aL / 2), pr = Radians(aR / 2);
    DrawRebarLabels(pen, 2, memberRebar[1][0], memberRebar[1][1], cx - r * std::sin(pl),
                    cy + r * std::cos(pl), th, aL / 2);
    // Pairs follow the chain order: left wall 0, left crown 1, right crown 2, right wall 3. After
    // a half run the right side falls back to 1 and 0.
    const int crownR = whole ? 2 : 1, wallR = whole ? 3 : 0;
    DrawRebarLabels(pen, 3, memberRebar[crownR][0], memberRebar[crownR][1], cx + r * std::sin(pr),
                    cy + r * std::cos(pr), th, aR / 2 + 90);
    // Position depends on symmetric and the choice of pair on whole, so a symmetric section run
    // whole keeps the mirrored position but shows its own right-hand pair.
    const float xR = symmetric ? halfSpan : r * std::sin(Radians(crownAngleRight));
    const float yT = symmetric ? wallHeightLeft : GetRightWallTop();
    const float HR = symmetric ? wallHeightLeft : wallHeightRight;
    DrawRebarLabels(pen, 3, memberRebar[wallR][0], memberRebar[wallR][1], xR, yT - HR / 2, 30, 0);
}
