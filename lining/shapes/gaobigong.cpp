// Lining shape type 11: the high-wall arch.
#include "lining/shapes/gaobigong.h"

#include <cmath>

using namespace lining_angles;

// Places two side arches and the crown between them in a frame with x = 0 on the crown axis and y
// = 0 at the supports. The half span, a side arch's span plus half the crown's chord, fixes the
// centres, the bounds and the starting distances of the members. SideArch pairs each side's solver
// call with a centre line built from the same numbers, so analysis and drawing agree, and
// DrawDimensions labels that geometry.
float CLining_GaoBiGong::SideArchSpan() const {
    return sideRadius * (1 - std::cos(Radians(sideAngle)));
}

float CLining_GaoBiGong::HalfSpan() const {
    return SideArchSpan() + CrownHalfChord();
}

void CLining_GaoBiGong::GetCentre(float *x, float *y, int sideArch) const {
    if (!x || !y)
        return;
    // This is the left arch's centre; the right one mirrors it at -x. With R1 = 10, α = 30° and a
    // half chord of 4, W = 5.34 and x = 4.66: the foot lies at 4.66 − 10 = −5.34 and the top at
    // 4.66 − 8.66 = −4, where the crown springs.
    if (sideArch) {
        *x = sideRadius - HalfSpan();
        *y = 0;
    } else {
        *x = 0;
        *y = SideArchRise() - crownRadius * std::cos(Radians(crownHalfAngle));
    }
}

int CLining_GaoBiGong::GetBoundRect(CFRect *rect) {
    return SymmetricBound(rect, HalfSpan(), TotalHeight());
}

int CLining_GaoBiGong::Calculate(FILE *report) {
    // Cleared before the base run, which would otherwise start with the flag's earlier value.
    crownGroutFlag = 0;
    return CLiningSideCrown::Calculate(report);
}

// The two arcs turn back on each other when α + β reaches 180°.
int CLining_GaoBiGong::CheckGeometry() {
    if (CLiningSideCrown::CheckGeometry())
        return -1;
    return sideAngle + crownHalfAngle < 180 - 0.00001f
               ? 0
               : RefuseShapeValue("侧拱角度与顶拱半中心角之和", sideAngle + crownHalfAngle);
}

float CLining_GaoBiGong::JointAngle() const {
    // The side arch's top leans α from the vertical, the crown's springing 90° − β; the joint is
    // the difference. 30° and 45° give 15° (0.26 rad), 90° in total a smooth joint, more a
    // negative turn.
    return kHalfPi - (sideAngle + crownHalfAngle) * kPi / 180;
}

float CLining_GaoBiGong::CrownStart(int left) const {
    // Distances run from the left support: to the side arch's top for the left half, to the
    // crown's apex for the right.
    return left ? SideArchSpan() : HalfSpan();
}

const char *CLining_GaoBiGong::CrownHeading(int whole, int left) const {
    if (!whole)
        return "\n顶拱(从拱脚向拱顶等分%d段):\n\n";
    return left ? "\n顶拱(左)(从拱脚向拱顶等分%d段):\n\n" : "\n顶拱(右)(从拱顶向拱脚等分%d段):\n\n";
}

OpenMember CLining_GaoBiGong::SideArch(int n, int left, int whole) {
    const float R1 = sideRadius, a = Radians(sideAngle), tf = sideFootThickness;
    const float ts = springingThickness, k = SideSpring(left);
    float cx, cy;
    GetCentre(&cx, &cy, 1);
    if (left) {
        const ArcMember arc{.R = R1, .t1 = tf, .t2 = ts, .phi = a, .k = k};
        return Arm(
            n, SpanOf(arc), 0, 1,
            whole ? "\n侧拱(左)(从下向上等分%d段):\n\n" : "\n侧拱(从下向上等分%d段):\n\n", -1,
            [=, this](const int *nf, const int *mf, double *T, double *F) {
                return RunSideCrownArch(n, arc, nf, mf, T, F, 1, kHalfPi, nullptr);
            },
            ArcFigure(cx, cy, R1, kPi, kPi - a));
    }
    // Walked from the top down, so the thicknesses swap ends and the polar angle falls from α to
    // 0; x0 is the distance from the left support to this arch's top.
    const ArcMember arc{
        .R = R1, .t1 = ts, .t2 = tf, .phi = a, .x0 = HalfSpan() + CrownHalfChord(), .k = k};
    return Arm(
        n, SpanOf(arc), 0, 0, "\n侧拱(右)(从上向下等分%d段):\n\n", -1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunSideCrownArch(n, arc, nf, mf, T, F, 0, kHalfPi, nullptr);
        },
        ArcFigure(-cx, cy, R1, a, 0));
}

void CLining_GaoBiGong::DrawDimensions(CBase_SGT *pen) {
    float sx, sy, cx, cy;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float s = drawingScale, th = textHeight;
    DrawFigureRadius(pen, s, th, sx, sy, sideRadius, 180 - sideAngle / 2);
    DrawFigureRadius(pen, s, th, cx, cy, crownRadius, 90 + crownHalfAngle / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", sideAngle);
    pen->Draw_DimJiaoDu(sx * s, sy * s, 180 - sideAngle, 180, txt, th / 2);
    snprintf(txt, sizeof txt, "%.1f", crownHalfAngle);
    pen->Draw_DimJiaoDu(cx * s, cy * s, 90, 90 + crownHalfAngle, txt, th / 2);
    const float H = TotalHeight(), W = HalfSpan(), t = crownThickness, tf = sideFootThickness;
    DrawFigureDimension(pen, s, 0, H - t / 2, 0, H + t / 2, t, 0);
    DrawFigureDimension(pen, s, -W - tf / 2, 0, -W + tf / 2, 0, tf, 1);
    // the springing thickness across the side arch's top on its radius
    const float a = (180 - sideAngle) * 3.1415927f / 180, ts = springingThickness;
    const float ro = sideRadius + ts / 2, ri = sideRadius - ts / 2;
    DrawFigureDimension(pen, s, sx + ro * std::cos(a), sy + ro * std::sin(a), sx + ri * std::cos(a),
                        sy + ri * std::sin(a), ts, 1);
}
