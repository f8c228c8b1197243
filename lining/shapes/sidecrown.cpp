// The side-arch-and-crown open shapes: parameters, report, members.
#include "lining/shapes/sidecrown.h"

#include "lining/lining_io.h"

#include "lining/chenqidata.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

// The side arch climbs R·sin of its angle, so the sine takes that angle from the horizontal
// through the arch's centre: radius 5 and 30 degrees give 2.5. BuildMembers uses this height as
// the springing level of both crown halves.
float CLiningSideCrown::SideArchRise() const {
    return sideRadius * std::sin(Radians(sideAngle));
}
// Height of the crown's apex above its springing: radius 4 with a half angle of 60 degrees gives
// 4·(1 − 0.5) = 2.
float CLiningSideCrown::CrownRise() const {
    return crownRadius * (1 - std::cos(Radians(crownHalfAngle)));
}
float CLiningSideCrown::CrownHalfChord() const {
    return crownRadius * std::sin(Radians(crownHalfAngle));
}
float CLiningSideCrown::TotalHeight() const {
    return SideArchRise() + CrownRise();
}

// The base class's lines come first, then four lines in the order in which SaveData writes them; a
// field moved here has to move there too. Right-hand values are read even for a symmetric lining,
// so the line layout doesn't depend on that flag.
void CLiningSideCrown::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    lining_io::Scan(rd, "左右对称,左支座类型,右支座类型,左支座弹性抗力系数,右支座弹性抗力系数",
                    "%d,%d,%d,%f,%f", &symmetric, &supportTypeLeft, &supportTypeRight,
                    &supportSpringLeft, &supportSpringRight);
    ReadSupportValues(rd);
    lining_io::Scan(rd, "侧拱半径,侧拱角度,左侧拱围岩弹抗系数,右侧拱围岩弹抗系数", "%f,%f,%f,%f",
                    &sideRadius, &sideAngle, &sideSpringLeft, &sideSpringRight);
    Size(rd, "侧拱半径", sideRadius);
    Angle(rd, "侧拱角度", sideAngle);
    // Left and right springs are checked under one shared name, so that name alone doesn't tell
    // which side was out of range.
    Spring(rd, "侧拱围岩弹抗系数", sideSpringLeft);
    Spring(rd, "侧拱围岩弹抗系数", sideSpringRight);
    lining_io::Scan(rd, "顶拱半径,顶拱半中心角,左顶拱围岩弹抗系数,右顶拱围岩弹抗系数",
                    "%f,%f,%f,%f", &crownRadius, &crownHalfAngle, &crownSpringLeft,
                    &crownSpringRight);
    Size(rd, "顶拱半径", crownRadius);
    Angle(rd, "顶拱半中心角", crownHalfAngle);
    Spring(rd, "顶拱围岩弹抗系数", crownSpringLeft);
    Spring(rd, "顶拱围岩弹抗系数", crownSpringRight);
    lining_io::Scan(rd, "侧拱拱脚厚度,顶拱拱脚厚度,顶拱拱顶厚度", "%f,%f,%f", &sideFootThickness,
                    &springingThickness, &crownThickness);
    Size(rd, "侧拱拱脚厚度", sideFootThickness);
    Size(rd, "顶拱拱脚厚度", springingThickness);
    Size(rd, "顶拱拱顶厚度", crownThickness);
}

// Writes both sides' values whether or not the lining is symmetric, which keeps the field count
// that ReadData scans for. A null file gives −1 before the base class writes anything.
int CLiningSideCrown::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%d,%d,%d,%f,%f\n", symmetric, supportTypeLeft, supportTypeRight, supportSpringLeft,
            supportSpringRight);
    fprintf(fp, "%f,%f,%f,%f\n", sideRadius, sideAngle, sideSpringLeft, sideSpringRight);
    fprintf(fp, "%f,%f,%f,%f\n", crownRadius, crownHalfAngle, crownSpringLeft, crownSpringRight);
    fprintf(fp, "%f,%f,%f\n", sideFootThickness, springingThickness, crownThickness);
    return 0;
}

int CLiningSideCrown::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    // The switch affects only the three thickness labels; values and their order stay the same.
    const bool colon = ThicknessLabelsWithColon() != 0;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    侧拱半径：          \t\t%10.3f(m)\n", sideRadius);
    fprintf(fp, "    侧拱角度：          \t\t%10.3f(度)\n", sideAngle);
    fprintf(fp, "    顶拱半径：          \t\t%10.3f(m)\n", crownRadius);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownHalfAngle);
    fprintf(fp,
            colon ? "    侧拱拱脚厚度：      \t\t%10.3f(m)\n"
                  : "    侧拱拱脚厚度        \t\t%10.3f(m)\n",
            sideFootThickness);
    fprintf(fp,
            colon ? "    顶拱拱脚厚度：      \t\t%10.3f(m)\n"
                  : "    顶拱拱脚厚度        \t\t%10.3f(m)\n",
            springingThickness);
    fprintf(fp,
            colon ? "    顶拱拱顶厚度：      \t\t%10.3f(m)\n"
                  : "    顶拱拱顶厚度        \t\t%10.3f(m)\n",
            crownThickness);
    // A symmetric lining is reported by its left-hand values alone, under labels that name no
    // side; the right-hand ones may differ in the data and are not printed.
    if (symmetric) {
        ReportSupport(fp, "    支座类型：          \t\t%s\n",
                      "    支座围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", supportTypeLeft,
                      supportSpringLeft);
        fprintf(fp, "    侧拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", sideSpringLeft);
        fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpringLeft);
    } else {
        ReportSupport(fp, "    左支座类型：        \t\t%s\n",
                      "    左支座围岩弹抗系数：\t\t%10.3f(MN/m3)\n", supportTypeLeft,
                      supportSpringLeft);
        ReportSupport(fp, "    右支座类型：        \t\t%s\n",
                      "    右支座围岩弹抗系数：\t\t%10.3f(MN/m3)\n", supportTypeRight,
                      supportSpringRight);
        fprintf(fp, "    左侧拱围岩弹抗系数：\t\t%10.3f(MN/m3)\n", sideSpringLeft);
        fprintf(fp, "    左顶拱围岩弹抗系数：\t\t%10.3f(MN/m3)\n", crownSpringLeft);
        fprintf(fp, "    右侧拱围岩弹抗系数：\t\t%10.3f(MN/m3)\n", sideSpringRight);
        fprintf(fp, "    右顶拱围岩弹抗系数：\t\t%10.3f(MN/m3)\n", crownSpringRight);
    }
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

int CLiningSideCrown::DrawGroutLoads(CBase_SGT *pen) {
    float cx, cy;
    GetCentre(&cx, &cy, 0);
    // The arrows stand on the outer face at the apex, half the crown thickness outside the centre
    // line. They are drawn before the test on the other parts' grouting, so a section with crown
    // grouting only still gets them.
    DrawCrownGroutArrows(pen, cx, cy, crownRadius + crownThickness / 2, crownHalfAngle,
                         crownHalfAngle, 1);
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->otherGrout < 0.001f)
        return 0;
    // Arrow length is proportional to the pressure: an arrow scale of 2 and p = 50 give d =
    // 2·50/100 = 1, before the drawing scale is applied.
    const float p = loads->otherGrout, d = loadArrowScale * p / 100, s = drawingScale;
    const int n = DrawingSegments(*this);
    const std::vector<OpenMember> m = Members(n, IsHalfModel() ? 0 : 1);
    // The early returns all lie above this push, so each push meets its pop at the end.
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    pen->SetBiLiChi(10);
    const FacePoint tail = DrawFigureFaceArrows(pen, s, m.front().figure, 0, d, SideGroutArrows());
    // BuildMembers gives two members for the half model and four for the whole one. With four, the
    // last is the right side arch and is drawn from its own figure; with two, the left arch's
    // figure serves again with the flag 1 for the other side.
    if (m.size() > 2)
        DrawFigureFaceArrows(pen, s, m.back().figure, 0, d, SideGroutArrows());
    else
        DrawFigureFaceArrows(pen, s, m.front().figure, 1, d, SideGroutArrows());
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text(tail.x * s - 3 * textHeight, tail.y * s, textHeight, 0, txt);
    pen->Pop_ENV();
    return 0;
}

// The side arches' pairs on their centre lines, turned with them; the crown's
// at the apex (the larger areas of its two halves in the whole model); the
// right side arch its own pair when the whole section was run.
void CLiningSideCrown::DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) {
    if (fig.members.size() < 2)
        return;
    // The rebar rows follow the chain order of BuildMembers: 0 left side arch, 1 left crown half,
    // 2 right crown half, 3 right side arch. Rows 2 and 3 are read only when four members exist.
    const bool whole = fig.members.size() >= 4;
    const float th = textHeight, u = SideLabelPlace();
    const NodeGeom q = fig.members[0].at(u);
    // the arch's turn at the label from the vertical, degrees
    const float turn = std::fabs(std::atan2(q.tx, q.ty)) * 180 / kPi;
    // Folds the turn into 0 to 90 degrees so that the direction of travel along the arch doesn't
    // matter: tangents (0.5, 0.866) and (0.5, −0.866) turn by 30 and 150 degrees, and both give a
    // tilt of 30.
    const float tilt = std::min(turn, 180 - turn);
    DrawRebarLabels(pen, 1, memberRebar[0][0], memberRebar[0][1], q.x, q.y, th, tilt);
    float in = memberRebar[1][0], out = memberRebar[1][1];
    if (whole)
        in = std::max(in, memberRebar[2][0]), out = std::max(out, memberRebar[2][1]);
    DrawRebarLabels(pen, 2, in, out, 0, TotalHeight(), 30, 0);
    // In the half model the right label repeats the left arch's areas; its place and tilt are
    // mirrored from the left in both models.
    const int k = whole ? 3 : 0;
    DrawRebarLabels(pen, 3, memberRebar[k][0], memberRebar[k][1], -q.x, q.y, th, -tilt);
}

// The chain stops at the first check that returns nonzero, and any such result becomes −1. Springs
// and support values are not looked at here.
int CLiningSideCrown::CheckGeometry() {
    return CheckPositive("侧拱半径", sideRadius) || CheckAngle("侧拱角度", sideAngle) ||
                   CheckPositive("顶拱半径", crownRadius) ||
                   CheckAngle("顶拱半中心角", crownHalfAngle) ||
                   CheckPositive("侧拱拱脚厚度", sideFootThickness) ||
                   CheckPositive("顶拱拱脚厚度", springingThickness) ||
                   CheckPositive("顶拱拱顶厚度", crownThickness)
               ? -1
               : 0;
}

// Left side arch, left crown half to the apex; in the whole model the right
// crown half down from the apex and the right side arch down to its support.
void CLiningSideCrown::BuildMembers(int n, int whole, std::vector<OpenMember> &out) {
    const float R2 = crownRadius, b = Radians(crownHalfAngle), gamma = JointAngle();
    const float h1 = SideArchRise(), ts = springingThickness, tc = crownThickness;
    float cx, cy;
    GetCentre(&cx, &cy, 0);
    // The vector must be empty on entry, because the members are addressed below by fixed
    // positions 0 to 3.
    out.push_back(SideArch(n, 1, whole));
    const float kL = CrownSpring(1), x0 = CrownStart(1);
    // Thickness runs in the direction of the chain, from the springing to the apex here; the right
    // half swaps t1 and t2 because it runs down from the apex.
    const ArcMember crownArcL{.R = R2, .t1 = ts, .t2 = tc, .phi = b, .y0 = h1, .x0 = x0, .k = kL};
    // The kink angle belongs to the member that starts at the joint, here the crown at the left
    // springing. The runner copies n and the arc but keeps a pointer to this shape, so the shape
    // must outlive the members.
    out.push_back(Arm(
        n, SpanOf(crownArcL), gamma, 1, CrownHeading(whole, 1), -1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crownArcL, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(cx, cy, R2, kHalfPi + b, kHalfPi)));
    // side arches' ends and the crown's springing beside the member, the
    // apex over or under its point
    FigureMember &sideL = out[0].figure, &crownL = out[1].figure;
    const FigureLabelRule apex = OverUnderLabel({true, -2, 2}, {true, -2, -2});
    sideL.label = BesideLabel(-1);
    sideL.deformedLabel = EndLabelRules(BesideLabel(0), whole ? BesideLabel(0) : FigureLabelRule{});
    if (!whole) {
        // An empty rule leaves the place to the figure's default, so the apex rule applies on just
        // one of the two passes here.
        crownL.label = EndLabelRules(BesideLabel(1), PassLabel(apex, {}));
        crownL.deformedLabel = EndLabelRules(PassLabel(FixedLabel(-5, 0), FixedLabel(1, 0)),
                                             PassLabel(FixedLabel(-5, -2), {}));
        return;
    }
    crownL.label = EndLabelRules(BesideLabel(1), apex);
    crownL.deformedLabel = EndLabelRules({}, {});
    const float kR = CrownSpring(0), x1 = CrownStart(0);
    const ArcMember crownArcR{.R = R2, .t1 = tc, .t2 = ts, .phi = b, .y0 = h1, .x0 = x1, .k = kR};
    // The joint angle is 0 since both crown halves lie on one circle and share their tangent at
    // the apex. With a half angle of 60 degrees the left half runs from 150 to 90 degrees and this
    // one from 90 to 30. Growing the vector may move its elements, so sideL and crownL must not be
    // used from here on.
    out.push_back(Arm(
        n, SpanOf(crownArcR), 0, 0, CrownHeading(whole, 0), -1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crownArcR, nf, mf, T, F, 0, nullptr);
        },
        ArcFigure(cx, cy, R2, kHalfPi, kHalfPi - b)));
    out.push_back(SideArch(n, 0, whole));
    // Going down the right side, the kink comes where the side arch begins, so it is set on this
    // member and not on the crown half before it.
    out.back().link.jointAngle = gamma;
    FigureMember &crownR = out[2].figure, &sideR = out[3].figure;
    crownR.label = EndLabelRules({}, apex);
    crownR.deformedLabel = EndLabelRules(FixedLabel(1, 0), {});
    sideR.label = BesideLabel(-1);
    sideR.deformedLabel = BesideLabel(0);
}
