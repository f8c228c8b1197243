// Lining shape type 9: the horseshoe.
#include "lining/shapes/mati.h"

#include "lining/chenqidata.h"

#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

// Derives the centre line of a closed horseshoe from a few radii and angles and hands it to the
// shared horseshoe code as arcs, members and dimensions. GetKeyPoints solves the geometry; the
// crown's radius, the heights, the half width and both arcs are read from it, and nothing is
// cached, so a changed field takes effect on the next call. SideMember and CrownMember turn the
// same figures into analysis members that lead from the invert's end to the apex.
void CLining_MaTiXing::ReadSideLine(CJsRecordReader &rd) {
    // The order radius, angle, thickness, spring has to match WriteSideLine, or a saved record
    // reads back into the wrong fields.
    lining_io::Scan(rd, "侧拱半径,侧拱角度,侧拱厚度,侧拱围岩弹抗系数", "%f,%f,%f,%f", &sideRadius,
                    &sideAngle, &sideThickness, &sideSpring);
    lining_io::Angle(rd, "侧拱角度", sideAngle);
}

void CLining_MaTiXing::WriteSideLine(FILE *fp) {
    fprintf(fp, "%f,%f,%f,%f\n", sideRadius, sideAngle, sideThickness, sideSpring);
}

void CLining_MaTiXing::ReportSideShape(FILE *fp) {
    fprintf(fp, "    侧拱角度：          \t\t%10.3f(度)\n", sideAngle);
}

void CLining_MaTiXing::GetKeyPoints(float *invertX, float *invertY, float *sideX, float *sideY,
                                    float *crownX, float *crownY, float *c, float *d, float *e,
                                    float *f, float *W, float *h, float *R3) const {
    const float R1 = invertRadius, a1 = Radians(invertHalfAngle);
    const float R2 = sideRadius, a2 = Radians(sideAngle), a3 = Radians(crownHalfAngle);
    // The invert ends at (−cc, dd), and the side arc climbs from there by ee outwards and ff
    // upwards. With R1 = 8, α1 = 30°, R2 = 4 and α2 = 30° this gives cc = 4, dd = 1.072, ee =
    // 0.536 and ff = 2, so WW = 4.536 and G = 3.072.
    const float cc = R1 * std::sin(a1), dd = R1 * (1 - std::cos(a1));
    const float ee = R2 * (1 - std::cos(a2)), ff = R2 * std::sin(a2);
    const float WW = ee + cc, G = ff + dd;
    // The crown has to span the full width at the springing, so its radius is derived; the
    // division needs a crown half angle other than zero.
    const float r3 = WW / std::sin(a3), hh = r3 * (1 - std::cos(a3));
    // Both arrays follow the parameter order, so a new output needs the same slot in each. The
    // side centre's x puts the arc's leftmost point at −WW.
    const float out[13] = {0, R1, R2 - WW, G, 0, G - r3 * std::cos(a3), cc, dd, ee, ff, WW, hh, r3};
    float *to[13] = {invertX, invertY, sideX, sideY, crownX, crownY, c, d, e, f, W, h, R3};
    for (int k = 0; k < 13; ++k)
        if (to[k])
            *to[k] = out[k];
}

float CLining_MaTiXing::CrownRadius() const {
    float r = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &r);
    return r;
}

// The side arc's centre lies level with the springing, because the tangent is vertical there, so
// sideY is the height wanted.
float CLining_MaTiXing::SpringingHeight() const {
    float y = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, &y, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
    return y;
}

float CLining_MaTiXing::HalfWidth() const {
    float W = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, &W, nullptr, nullptr);
    return W;
}

float CLining_MaTiXing::TotalHeight() const {
    float d = 0, f = 0, h = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d, nullptr, &f,
                 nullptr, &h, nullptr);
    return d + f + h;
}

CLiningHorseshoe::Arc CLining_MaTiXing::SideArc() const {
    Arc a;
    GetKeyPoints(nullptr, nullptr, &a.cx, &a.cy, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
    a.r = sideRadius;
    a.first = kPi + Radians(sideAngle); // the foot at the invert's end
    a.last = kPi;                       // the springing, tangent vertical
    return a;
}

CLiningHorseshoe::Arc CLining_MaTiXing::CrownArc() const {
    Arc a;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, &a.cx, &a.cy, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &a.r);
    a.first = kHalfPi + Radians(crownHalfAngle);
    a.last = kHalfPi;
    return a;
}

int CLining_MaTiXing::CheckGeometry() {
    // The conditional binds looser than ||, so either failure gives −1; the side angle is not
    // looked at once the first check has failed.
    return CheckInvertAndCrown() || CheckAngle("侧拱角度", sideAngle) ? -1 : 0;
}

// From the invert's end (elevation d) up to the springing; the runner's end
// angle π/2 is the top's direction from the downward vertical.
CLiningHorseshoe::Member CLining_MaTiXing::SideMember(int n) {
    float d = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
    // With α1 = α2 = 30° the kink is 30°, 0.5236 rad; at a sum of 90° the two arcs would meet
    // smoothly.
    const float joint = kHalfPi - (invertHalfAngle + sideAngle) * kPi / 180;
    return SideArcMember(n,
                         {.R = SideArc().r,
                          .t1 = sideThickness,
                          .t2 = sideThickness,
                          .phi = Radians(sideAngle),
                          .y0 = d,
                          .k = sideSpring},
                         kHalfPi, joint, "\n侧拱(从下向上等分%d段):\n\n", -1);
}

CLiningHorseshoe::Member CLining_MaTiXing::CrownMember(int n) {
    const float joint = kHalfPi - crownHalfAngle * kPi / 180;
    // Starts with the side arc's constant thickness, so the lining has no step at the springing,
    // and reaches crownThickness at the apex.
    return CrownArcMember(n,
                          {.R = CrownArc().r,
                           .t1 = sideThickness,
                           .t2 = crownThickness,
                           .phi = Radians(crownHalfAngle),
                           .y0 = SpringingHeight(),
                           .k = crownSpring},
                          joint, "\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1);
}

// The three radii and angles, the invert's thickness under the lowest point,
// the crown's over the apex and the side arc's across the left springing.
void CLining_MaTiXing::DrawDimensions(CBase_SGT *pen) {
    const float s = drawingScale, th = textHeight;
    const float R1 = invertRadius, a1 = invertHalfAngle, a2 = sideAngle, a3 = crownHalfAngle;
    const Arc side = SideArc(), crown = CrownArc();
    DrawFigureRadius(pen, s, th, 0, R1, R1, 270 - a1 / 2);
    DrawFigureRadius(pen, s, th, side.cx, side.cy, side.r, 180 + a2 / 2);
    DrawFigureRadius(pen, s, th, crown.cx, crown.cy, crown.r, 90 + a3 / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", a1);
    // The pen gets scaled coordinates, so the centre is multiplied by s here, while the DrawFigure
    // helpers take metres and the scale.
    pen->Draw_DimJiaoDu(0, R1 * s, 270 - a1, 270, txt, th / 2);
    snprintf(txt, sizeof txt, "%.1f", a2);
    pen->Draw_DimJiaoDu(side.cx * s, side.cy * s, 180, 180 + a2, txt, th / 2);
    snprintf(txt, sizeof txt, "%.1f", a3);
    pen->Draw_DimJiaoDu(crown.cx * s, crown.cy * s, 90, 90 + a3, txt, th / 2);
    const float t1 = invertThickness, t3 = crownThickness, H = TotalHeight();
    DrawFigureDimension(pen, s, 0, t1 / 2, 0, -t1 / 2, t1, 1);
    DrawFigureDimension(pen, s, 0, H - t3 / 2, 0, H + t3 / 2, t3, 0);
    const int n = DrawingSegments(*this);
    const std::vector<std::vector<FacePoint>> faces = FigureFaces(Figure(n));
    const FacePoint in = faces[2].back(), out = faces[3].back(); // the side arc's top
    DrawFigureDimension(pen, s, in.x, in.y, out.x, out.y, sideThickness, 0);
}
