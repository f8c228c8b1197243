// Lining shape type 10: the open horseshoe.
#include "lining/shapes/mati_kaikou.h"

#include <cmath>

using namespace lining_angles;

// Supplies the centres, side arches, headings and dimensions of a horseshoe that stands on two
// feet. Both centres come from GetCentre; the drawing and the arches' figures read them there, and
// the right arch is mirrored from the left. The left arch is described from its foot up and the
// right one from the springing down, so that the chain keeps one direction.
void CLining_MaTiXingKaiKou::GetCentre(float *x, float *y, int sideArch) const {
    if (!x || !y)
        return;
    if (sideArch) {
        *x = sideRadius - CrownHalfChord();
        *y = SideArchRise();
    } else {
        *x = 0;
        *y = SideArchRise() - crownRadius * std::cos(Radians(crownHalfAngle));
    }
}

float CLining_MaTiXingKaiKou::SupportX() const {
    // With the default side radius 15 and angle 15° the foot lies 15 · (1 − cos 15°) = 0.511
    // inside the springing.
    return sideRadius * (1 - std::cos(Radians(sideAngle))) - CrownHalfChord();
}

int CLining_MaTiXingKaiKou::GetBoundRect(CFRect *rect) {
    return SymmetricBound(rect, CrownHalfChord(), TotalHeight());
}

float CLining_MaTiXingKaiKou::JointAngle() const {
    // The default half angle of 60° leaves 30°, 0.5236 rad; a half-circle crown would give 0.
    return kHalfPi - crownHalfAngle * kPi / 180;
}

// Positions from the left springing, the left edge of the bounding rectangle.
float CLining_MaTiXingKaiKou::CrownStart(int left) const {
    return left ? 0 : CrownHalfChord();
}

const char *CLining_MaTiXingKaiKou::CrownHeading(int whole, int left) const {
    // Without whole the side is not looked at. Each text keeps one %d for the number of segments.
    if (!whole)
        return "\n顶拱(从拱脚到拱顶等分%d段):\n\n";
    return left ? "\n顶拱(左)(从拱脚到拱顶等分%d段):\n\n" : "\n顶拱(右)(从拱顶到拱脚等分%d段):\n\n";
}

OpenMember CLining_MaTiXingKaiKou::SideArch(int n, int left, int whole) {
    const float R1 = sideRadius, a = Radians(sideAngle), tf = sideFootThickness;
    const float ts = springingThickness, k = SideSpring(left);
    float cx, cy;
    GetCentre(&cx, &cy, 1);
    if (left) {
        // The runner outlives this call, so n and arc are captured by value; this is a plain
        // pointer, and the shape has to outlive the member.
        const ArcMember arc{.R = R1, .t1 = tf, .t2 = ts, .phi = a, .k = k};
        return Arm(
            n, SpanOf(arc), 0, 1,
            whole ? "\n侧拱(左)(从拱脚到拱顶等分%d段)\n" : "\n侧拱(从拱脚到拱顶等分%d段)\n", -1,
            [=, this](const int *nf, const int *mf, double *T, double *F) {
                return RunSideArch(n, arc, nf, mf, T, F, 1, kHalfPi, nullptr);
            },
            ArcFigure(cx, cy, R1, kPi + a, kPi));
    }
    // Running downwards swaps the end thicknesses, and the figure turns about the mirrored centre:
    // 0° to −15° by default, where the left arch goes from 195° to 180°.
    const ArcMember arc{.R = R1, .t1 = ts, .t2 = tf, .phi = a, .k = k};
    return Arm(
        n, SpanOf(arc), 0, 0, "\n侧拱(右)(从拱顶到拱脚等分%d段):\n\n", -1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunSideArch(n, arc, nf, mf, T, F, 0, kHalfPi, nullptr);
        },
        ArcFigure(-cx, cy, R1, 0, -a));
}

void CLining_MaTiXingKaiKou::DrawDimensions(CBase_SGT *pen) {
    float sx, sy, cx, cy;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float s = drawingScale, th = textHeight;
    DrawFigureRadius(pen, s, th, cx, cy, crownRadius, 90 + crownHalfAngle / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", crownHalfAngle);
    pen->Draw_DimJiaoDu(cx * s, cy * s, 90, 90 + crownHalfAngle, txt, th / 2);
    const float H = TotalHeight(), t = crownThickness;
    DrawFigureDimension(pen, s, 0, H - t / 2, 0, H + t / 2, t, 0);
    // the side arch: its radius and angle, the foot thickness across the
    // support on its radius, the springing thickness on the crown's radius
    DrawFigureRadius(pen, s, th, sx, sy, sideRadius, 180 + sideAngle / 2);
    snprintf(txt, sizeof txt, "%.1f", sideAngle);
    pen->Draw_DimJiaoDu(sx * s, sy * s, 180, 180 + sideAngle, txt, th / 2);
    auto across = [&](float x0, float y0, float R, float deg, float t, float from) {
        const float a = deg * 3.1415927f / 180, c = std::cos(a), e = std::sin(a);
        // A from of 1 starts on the outer face, −1 on the inner one: R = 15 and t = 0.6 give 15.3
        // to 14.7 for 1.
        const float r1 = R + from * t / 2, r2 = R - from * t / 2;
        DrawFigureDimension(pen, s, x0 + r1 * c, y0 + r1 * e, x0 + r2 * c, y0 + r2 * e, t, 0);
    };
    across(sx, sy, sideRadius, 180 + sideAngle, sideFootThickness, 1);        // outer to inner
    across(cx, cy, crownRadius, 90 + crownHalfAngle, springingThickness, -1); // inner to outer
}
