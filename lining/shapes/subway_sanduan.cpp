// Lining shape type 7: the three-centred section with corner fillets.
#include "lining/shapes/subway_sanduan.h"

#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

namespace {
// Turns the inputs of a straight-wall section with tangent corners into the geometry that the
// shared three-centred code analyses and draws, and reads, saves and reports those inputs.
// SolveGeometry derives both fillet radii from the half width, so neither is an input. Calculate
// runs CheckInput first, because SolveGeometry refuses nothing and only clamps data that leave no
// room for a fillet.
constexpr float kEps = 0.00001f; // geometry tolerance, m
} // namespace

// The springs keep the base class's 500. Both arcs end inside the half width of 2.2: 12.4 sin 9° =
// 1.940 and 2.6 sin 45° = 1.838.
CLining_SubWay_SanDuan::CLining_SubWay_SanDuan() {
    invertRadius = 12.4f, invertHalfAngle = 9.0f, bottomHalfWidth = 2.2f;
    invertThickness = 0.3f;
    wallHeight = 1.65f, wallThickness = 0.3f;
    crownRadius = 2.6f, crownHalfAngle = 45, crownThickness = 0.3f;
}

// Line order and field order must match SaveData. Each range check follows the scan that fills its
// values.
void CLining_SubWay_SanDuan::ReadData(CJsRecordReader &rd) {
    CLining::ReadData(rd);
    lining_io::Scan(rd, "底拱半径,底拱半中心角,底拱围岩弹抗系数,底部半宽,底拱厚度",
                    "%f,%f,%f,%f,%f", &invertRadius, &invertHalfAngle, &invertSpring,
                    &bottomHalfWidth, &invertThickness);
    ReadInvertValues(rd);
    lining_io::Scan(rd, "侧墙高度,侧墙厚度,侧墙围岩弹抗系数", "%f,%f,%f", &wallHeight,
                    &wallThickness, &wallSpring);
    ReadWallValues(rd);
    lining_io::Scan(rd, "顶拱半径,顶拱半中心角,顶拱围岩弹抗系数,顶拱厚度", "%f,%f,%f,%f",
                    &crownRadius, &crownHalfAngle, &crownSpring, &crownThickness);
    ReadCrownValues(rd);
}

int CLining_SubWay_SanDuan::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f,%f,%f\n", invertRadius, invertHalfAngle, invertSpring, bottomHalfWidth,
            invertThickness);
    fprintf(fp, "%f,%f,%f\n", wallHeight, wallThickness, wallSpring);
    fprintf(fp, "%f,%f,%f,%f\n", crownRadius, crownHalfAngle, crownSpring, crownThickness);
    return 0;
}

int CLining_SubWay_SanDuan::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底部半宽：          \t\t%10.3f(m)\n", bottomHalfWidth);
    ReportArcAndWallSizes(fp);
    fprintf(fp, "    顶拱厚度：          \t\t%10.3f(m)\n", crownThickness);
    ReportSpringsAndModulus(fp);
    return 0;
}

// A fillet tangent to a central arc (half angle θ) and to the vertical wall
// turns through 90° − θ, so its radius is the remaining half width over
// 1 − sin θ.
ThreeCentredGeometry CLining_SubWay_SanDuan::SolveGeometry() {
    ThreeCentredGeometry g;
    const float R1 = invertRadius, R3 = crownRadius, B = bottomHalfWidth, H = wallHeight;
    const float th1 = Radians(invertHalfAngle), th3 = Radians(crownHalfAngle);
    const float s1 = std::sin(th1), c1 = std::cos(th1), s3 = std::sin(th3), c3 = std::cos(th3);
    const float x1 = R1 * s1, y1 = R1 * (1 - c1);
    // With the constructor's values: (2.2 − 1.940) / (1 − 0.156) = 0.308 m.
    float R2 = (B - x1) / (1 - s1);
    // The invert reaches past the wall line. The drawings solve without CheckInput, so the radius
    // is held near zero instead of growing negative.
    if (R2 < -kEps)
        R2 = -kEps;
    lowerCornerRadius = R2;
    // The fillet meets a vertical wall, so its centre is level with the wall's lower end.
    const float c2y = y1 + R2 * c1, yb = c2y, yt = yb + H;
    const float x3 = R3 * s3;
    // a crown of 90° has no fillet: the denominator is kept off zero here and
    // the input check refuses the angle
    const float den = std::max(1 - s3, kEps);
    float R4 = (B - x3) / den;
    if (R4 < -kEps)
        R4 = -kEps;
    // With the constructor's values: yt = 2.107, y4 = 2.107 + 0.873 = 2.980, top = 3.742.
    const float y4 = yt + R4 * c3, top = y4 + R3 * (1 - c3);

    g.R1 = R1, g.R2 = R2, g.R3 = R3, g.R4 = R4;
    g.theta1 = th1, g.phi2 = Radians(90 - invertHalfAngle);
    g.theta3 = th3, g.phi4 = Radians(90 - crownHalfAngle);
    g.c1x = 0, g.c1y = R1;
    // Left-half centre, on the invert's own radius through the joint, which makes the two arcs
    // tangent there.
    g.c2x = R2 * s1 - x1, g.c2y = c2y;
    g.c3x = 0, g.c3y = top - R3;
    g.c4x = R4 - B, g.c4y = yt;
    g.p1x = x1, g.p1y = y1;
    g.p2x = B, g.p2y = yb;
    g.p3x = B, g.p3y = yt;
    g.p4x = x3, g.p4y = y4;
    g.topX = 0, g.topY = top;
    g.kinkBottom = g.kinkTop = 0; // the fillets meet the walls tangentially
    return g;
}

int CLining_SubWay_SanDuan::CheckInput() {
    // It has already named the bad value, so stopping here keeps to one message.
    if (CheckDimensions())
        return -1;
    const float s1 = std::sin(Radians(invertHalfAngle)), s3 = std::sin(Radians(crownHalfAngle));
    const char *msg = nullptr;
    // At least kEps must remain for the fillet: 12.4 m at 11° reaches 2.366 and is refused for a
    // half width of 2.2.
    if (bottomHalfWidth - invertRadius * s1 < kEps)
        msg = "底部半宽太小，请修改参数再计算！";
    else if (bottomHalfWidth - crownRadius * s3 < kEps)
        msg = "顶拱参数不合理，请修改参数再计算！";
    if (msg) {
        tell_error(201, msg);
        return -1;
    }
    return 0;
}

void CLining_SubWay_SanDuan::DrawOwnDimensions(CBase_SGT *pen, const ThreeCentredGeometry &g,
                                               float x) {
    const float s = drawingScale;
    char txt[32];
    snprintf(txt, sizeof txt, "%.3f", wallHeight);
    pen->Draw_Dim_Points(x * s, g.p3y * s, x * s, g.p2y * s, txt, 0, 1);
}
