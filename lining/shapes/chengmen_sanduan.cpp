// Lining shape type 6: the straight-wall three-centred section.
#include "lining/shapes/chengmen_sanduan.h"

#include "lining/lining_io.h"

#include "corekit.h"

#include <cmath>

using namespace lining_angles;

namespace {
constexpr float kEps = 0.00001f; // geometry tolerance, m and degrees
float Degrees(float rad) {
    return rad * 180 / kPi;
}
} // namespace

void CLining_ChengMenDX_SanDuan::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    lining_io::Scan(
        rd,
        "底拱半径,底拱半中心角,底拱围岩弹抗系数,底部半宽,底部矢高,围岩弹抗系数,底拱厚度,厚度,厚度",
        "%f,%f,%f,%f,%f,%f,%f,%f,%f", &invertRadius, &invertHalfAngle, &invertSpring,
        &bottomHalfWidth, &bottomRise, &reservedSpring1, &invertThickness, &reservedThickness1,
        &reservedThickness2);
    ReadInvertValues(rd);
    SizeOrZero(rd, "底部矢高", bottomRise);
    Spring(rd, "围岩弹抗系数", reservedSpring1);
    SizeOrZero(rd, "厚度", reservedThickness1);
    SizeOrZero(rd, "厚度", reservedThickness2);
    lining_io::Scan(rd, "侧墙高度,侧墙厚度,侧墙围岩弹抗系数", "%f,%f,%f", &wallHeight,
                    &wallThickness, &wallSpring);
    ReadWallValues(rd);
    lining_io::Scan(
        rd,
        "顶部矢高,围岩弹抗系数,顶拱半径,顶拱半中心角,顶拱围岩弹抗系数,侧顶拱拱脚厚度,顶拱厚度,厚度",
        "%f,%f,%f,%f,%f,%f,%f,%f", &topRise, &reservedSpring2, &crownRadius, &crownHalfAngle,
        &crownSpring, &sideCrownSpringingThickness, &crownThickness, &reservedThickness3);
    SizeOrZero(rd, "顶部矢高", topRise);
    Spring(rd, "围岩弹抗系数", reservedSpring2);
    ReadCrownValues(rd);
    Size(rd, "侧顶拱拱脚厚度", sideCrownSpringingThickness);
    SizeOrZero(rd, "厚度", reservedThickness3);
}

int CLining_ChengMenDX_SanDuan::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f\n", invertRadius, invertHalfAngle, invertSpring,
            bottomHalfWidth, bottomRise, reservedSpring1, invertThickness, reservedThickness1,
            reservedThickness2);
    fprintf(fp, "%f,%f,%f\n", wallHeight, wallThickness, wallSpring);
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", topRise, reservedSpring2, crownRadius, crownHalfAngle,
            crownSpring, sideCrownSpringingThickness, crownThickness, reservedThickness3);
    return 0;
}

int CLining_ChengMenDX_SanDuan::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底部半宽：          \t\t%10.3f(m)\n", bottomHalfWidth);
    fprintf(fp, "    底部矢高：          \t\t%10.3f(m)\n", bottomRise);
    ReportArcAndWallSizes(fp);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownHalfAngle);
    fprintf(fp, "    侧顶拱拱脚厚度：    \t\t%10.3f(m)\n", sideCrownSpringingThickness);
    fprintf(fp, "    顶拱厚度：          \t\t%10.3f(m)\n", crownThickness);
    ReportSpringsAndModulus(fp);
    return 0;
}

namespace {
// A side arc tangent to a central arc (radius R, half angle θ in degrees,
// about the axis) at that arc's end and through the wall end, `rise` above
// the central arc's apex (vertically) and B off the axis: its chord from the
// tangent point makes the mean of the two end tangents, so its central angle
// is twice the chord's angle above the central arc's end tangent. Chord base
// and angle are kept at least ε.
struct SideArc {
    float phiDeg, radius;
};
SideArc SolveSideArc(float R, float thetaDeg, float B, float rise) {
    const float th = Radians(thetaDeg), s = std::sin(th), c = std::cos(th);
    float dx = B - R * s;
    if (dx < kEps)
        dx = kEps;
    const float dy = rise - R * (1 - c);
    float phi = 2 * (Degrees(std::atan(dy / dx)) - thetaDeg);
    if (phi <= kEps)
        phi = kEps;
    return {phi, dy / (c - std::cos(th + Radians(phi)))};
}
} // namespace

ThreeCentredGeometry CLining_ChengMenDX_SanDuan::SolveGeometry() {
    ThreeCentredGeometry g;
    const float R1 = invertRadius, R3 = crownRadius, B = bottomHalfWidth;
    const float f = bottomRise, H = wallHeight, top = f + H + topRise;
    const float th1 = Radians(invertHalfAngle), th3 = Radians(crownHalfAngle);
    const float s1 = std::sin(th1), c1 = std::cos(th1), s3 = std::sin(th3), c3 = std::cos(th3);
    const float x1 = R1 * s1, y1 = R1 * (1 - c1);
    const SideArc lower = SolveSideArc(R1, invertHalfAngle, B, f);
    const SideArc upper = SolveSideArc(R3, crownHalfAngle, B, topRise);
    sideInvertAngle = lower.phiDeg, sideInvertRadius = lower.radius;
    sideCrownAngle = upper.phiDeg;
    const float p2 = Radians(lower.phiDeg), p4 = Radians(upper.phiDeg);
    const float R2 = lower.radius, R4 = upper.radius;

    g.R1 = R1, g.R2 = R2, g.R3 = R3, g.R4 = R4;
    g.theta1 = th1, g.phi2 = p2, g.theta3 = th3, g.phi4 = p4;
    g.c1x = 0, g.c1y = R1;
    g.c2x = R2 * s1 - x1, g.c2y = y1 + R2 * c1;
    g.c3x = 0, g.c3y = top - R3;
    g.c4x = R4 * std::sin(th3 + p4) - B, g.c4y = f + H - R4 * std::cos(th3 + p4);
    g.p1x = x1, g.p1y = y1;
    g.p2x = B, g.p2y = f;
    g.p3x = B, g.p3y = f + H;
    g.p4x = R3 * s3, g.p4y = top - R3 * (1 - c3);
    g.topX = 0, g.topY = top;
    g.kinkBottom = kHalfPi - (th1 + p2);
    g.kinkTop = kHalfPi - (th3 + p4);
    return g;
}

// The value checks, the side arcs' construction, then the turns at the
// walls: a side arc that runs past the vertical before it reaches the wall
// bulges out beyond the wall line.
int CLining_ChengMenDX_SanDuan::CheckInput() {
    if (CheckDimensions())
        return -1;
    const float th1 = Radians(invertHalfAngle), th3 = Radians(crownHalfAngle);
    const float s1 = std::sin(th1), c1 = std::cos(th1), s3 = std::sin(th3), c3 = std::cos(th3);
    const float R1 = invertRadius, R3 = crownRadius, B = bottomHalfWidth;
    const float bx = B - R1 * s1, by = bottomRise - R1 * (1 - c1);
    const float tx = B - R3 * s3, ty = topRise - R3 * (1 - c3);
    const char *msg = nullptr;
    if (bx < kEps)
        msg = "底部半宽太小，请修改数据再算！";
    else if (by < kEps)
        msg = "底部矢高太小，请修改数据再算！";
    else if (by * c1 - bx * s1 < kEps)
        msg = "底部参数不合理，请修改数据再算！";
    else if (tx < kEps || ty < kEps)
        msg = "顶部参数不合理，请修改数据再算！";
    else if (ty * c3 - tx * s3 < kEps)
        msg = "顶部参数不合理，计算出来的侧顶拱角度<0,\n请修改数据再算！";
    if (msg) {
        tell_error(201, msg);
        return -1;
    }
    const ThreeCentredGeometry g = SolveGeometry();
    // (a tangent joint may come out a rounding below zero)
    if (g.kinkBottom < -kEps)
        return RefuseShapeValue("侧底拱与侧墙的夹角", Degrees(g.kinkBottom));
    if (g.kinkTop < -kEps)
        return RefuseShapeValue("侧顶拱与侧墙的夹角", Degrees(g.kinkTop));
    return 0;
}

void CLining_ChengMenDX_SanDuan::DrawOwnDimensions(CBase_SGT *pen, const ThreeCentredGeometry &g,
                                                   float x) {
    const float s = drawingScale;
    const float ys[4] = {0, g.p2y, g.p3y, g.topY};
    const float values[3] = {bottomRise, wallHeight, topRise};
    char txt[32];
    for (int k = 0; k < 3; ++k) {
        snprintf(txt, sizeof txt, "%.3f", values[k]);
        pen->Draw_Dim_Points(x * s, ys[k + 1] * s, x * s, ys[k] * s, txt, 0, 1);
    }
    // across the right upper side arc where it leaves the wall, θ3 + φ4 off
    // the vertical about its centre
    const float a = g.theta3 + g.phi4, ts = sideCrownSpringingThickness;
    const float cx = -g.c4x, sa = std::sin(a), ca = std::cos(a);
    DrawFigureDimension(pen, s, cx + (g.R4 + ts / 2) * sa, g.c4y + (g.R4 + ts / 2) * ca,
                        cx + (g.R4 - ts / 2) * sa, g.c4y + (g.R4 - ts / 2) * ca, ts, 1);
}
