// Lining shape type 8: the horseshoe with a flat floor.
#include "lining/shapes/mati_pingdi.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using namespace lining_angles;

using PingDi = CLining_MaTiXingPingDi;

// Reads, saves, reports, checks and draws a closed horseshoe whose flat floor is fitted between
// two side arcs, and describes its left half as floor, side arc and crown members. The arcs are
// the input and the floor's half width is what they leave over, so CheckGeometry tests that
// remainder as well as the inputs. SideArchRise, HalfWidth and GetCentre fix the centre line, with
// the origin at the floor's middle; arcs, members and dimensions build on them.
void PingDi::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // The base class's fields come first, then four records: floor, side arc, crown, thicknesses.
    // SaveData writes the same order, so a change to one method needs the same change in the
    // other.
    CLining::ReadData(rd);
    lining_io::Scan(rd, "底板厚度,底板围岩弹抗系数", "%f,%f", &floorThickness, &floorSpring);
    Size(rd, "底板厚度", floorThickness);
    Spring(rd, "底板围岩弹抗系数", floorSpring);
    lining_io::Scan(rd, "侧拱半径,侧拱角度,侧拱围岩弹抗系数", "%f,%f,%f", &sideRadius, &sideAngle,
                    &sideSpring);
    Size(rd, "侧拱半径", sideRadius);
    Angle(rd, "侧拱角度", sideAngle);
    Spring(rd, "侧拱围岩弹抗系数", sideSpring);
    lining_io::Scan(rd, "顶拱半径,顶拱半中心角,顶拱围岩弹抗系数", "%f,%f,%f", &crownRadius,
                    &crownHalfAngle, &crownSpring);
    Size(rd, "顶拱半径", crownRadius);
    Angle(rd, "顶拱半中心角", crownHalfAngle);
    Spring(rd, "顶拱围岩弹抗系数", crownSpring);
    lining_io::Scan(rd, "侧拱拱脚厚度,顶拱拱脚厚度,顶拱拱顶厚度", "%f,%f,%f", &sideFootThickness,
                    &springingThickness, &crownThickness);
    Size(rd, "侧拱拱脚厚度", sideFootThickness);
    Size(rd, "顶拱拱脚厚度", springingThickness);
    Size(rd, "顶拱拱顶厚度", crownThickness);
}

int PingDi::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    // Six decimals are written, so a value with finer digits comes back rounded.
    fprintf(fp, "%f,%f\n", floorThickness, floorSpring);
    fprintf(fp, "%f,%f,%f\n", sideRadius, sideAngle, sideSpring);
    fprintf(fp, "%f,%f,%f\n", crownRadius, crownHalfAngle, crownSpring);
    fprintf(fp, "%f,%f,%f\n", sideFootThickness, springingThickness, crownThickness);
    return 0;
}

// Sizes, then the springs and the modulus; the floor's half width follows
// from the arcs and is not reported.
int PingDi::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
    fprintf(fp, "    侧拱半径：          \t\t%10.3f(m)\n", sideRadius);
    fprintf(fp, "    侧拱角度：          \t\t%10.3f(度)\n", sideAngle);
    fprintf(fp, "    顶拱半径：          \t\t%10.3f(m)\n", crownRadius);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownHalfAngle);
    fprintf(fp, "    侧拱拱脚厚度：      \t\t%10.3f(m)\n", sideFootThickness);
    fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", springingThickness);
    fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", crownThickness);
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    fprintf(fp, "    侧拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", sideSpring);
    fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

float PingDi::SideArchRise() const {
    return sideRadius * std::sin(Radians(sideAngle));
}

float PingDi::HalfWidth() const {
    // Half the crown's chord: 3.5 · sin 75° = 3.381 with the default sizes.
    return crownRadius * std::sin(Radians(crownHalfAngle));
}

float PingDi::FloorHalfWidth() const {
    // By default the side arc runs 6 · (1 − cos 30°) = 0.804 inwards from springing to foot, which
    // leaves 3.381 − 0.804 = 2.577 of floor on each side of the axis.
    return HalfWidth() - sideRadius * (1 - std::cos(Radians(sideAngle)));
}

float PingDi::TotalHeight() const {
    // Measured on the centre line, 3 + 3.5 · (1 − cos 75°) = 5.594 by default; half of the floor's
    // and half of the crown's thickness lie beyond it.
    return SideArchRise() + crownRadius * (1 - std::cos(Radians(crownHalfAngle)));
}

void PingDi::GetCentre(float *x, float *y, int sideArch) const {
    if (!x || !y)
        return;
    // A centre level with the springing and R2 to the right of it makes the tangent vertical
    // there. The defaults put it at (2.619, 3) and the crown's centre at (0, 2.094).
    if (sideArch) {
        *x = sideRadius - HalfWidth();
        *y = SideArchRise();
    } else {
        *x = 0;
        *y = SideArchRise() - crownRadius * std::cos(Radians(crownHalfAngle));
    }
}

CLiningHorseshoe::Arc PingDi::SideArc() const {
    Arc a;
    GetCentre(&a.cx, &a.cy, 1);
    a.r = sideRadius;
    a.first = kPi + Radians(sideAngle); // the foot at the floor's end
    a.last = kPi;                       // the springing, tangent vertical
    return a;
}

CLiningHorseshoe::Arc PingDi::CrownArc() const {
    Arc a;
    GetCentre(&a.cx, &a.cy, 0);
    a.r = crownRadius;
    a.first = kHalfPi + Radians(crownHalfAngle);
    a.last = kHalfPi;
    return a;
}

// The floor's half width follows from the arcs: a crown narrower than the
// side arcs' run leaves no floor.
int PingDi::CheckGeometry() {
    // The inputs are tested before the width derived from them, and the first failure ends the
    // chain.
    if (CheckPositive("底板厚度", floorThickness) || CheckPositive("侧拱半径", sideRadius) ||
        CheckAngle("侧拱角度", sideAngle) || CheckPositive("顶拱半径", crownRadius) ||
        CheckAngle("顶拱半中心角", crownHalfAngle) ||
        CheckPositive("侧拱拱脚厚度", sideFootThickness) ||
        CheckPositive("顶拱拱脚厚度", springingThickness) ||
        CheckPositive("顶拱拱顶厚度", crownThickness))
        return -1;
    // Inputs that are all positive can still fail here: a crown half angle of 10° with the other
    // defaults gives 0.608 − 0.804 = −0.196.
    return CheckPositive("底板半宽", FloorHalfWidth());
}

// From the middle to the left end; the rock pressure is placed from the
// bounding rectangle's edge, R2 (1 − cos α2) outside the floor's end.
CLiningHorseshoe::Member PingDi::BottomMember(int n) {
    const float w = FloorHalfWidth();
    const SlabMember floor{.L = w, .t = floorThickness, .k = floorSpring, .x0 = HalfWidth() - w};
    // The runner is kept in the returned member, so n and floor are copied into it; the shape
    // itself is held by pointer and has to stay alive.
    return MakeMember(
        n, SpanOf(floor), 0, "\n底板(从中心向左等分%d段):\n\n", -1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunFloorSlab(n, floor, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(0, 0, -w, 0, 0, -1));
}

CLiningHorseshoe::Member PingDi::SideMember(int n) {
    // The floor is level, so only the side arc's angle enters: 30° leaves a kink of 60°, 1.0472
    // rad.
    const float joint = kHalfPi - Radians(sideAngle);
    // The foot stands at height 0, so no y0 is given. The end thickness is also the crown's first
    // one, which keeps the lining continuous at the springing.
    return SideArcMember(n,
                         {.R = SideArc().r,
                          .t1 = sideFootThickness,
                          .t2 = springingThickness,
                          .phi = Radians(sideAngle),
                          .k = sideSpring},
                         kHalfPi, joint, "\n侧拱(从拱脚向拱顶等分%d段):\n\n", -1);
}

CLiningHorseshoe::Member PingDi::CrownMember(int n) {
    // The default 75° leaves a kink of 15°, 0.2618 rad.
    const float joint = kHalfPi - Radians(crownHalfAngle);
    return CrownArcMember(n,
                          {.R = CrownArc().r,
                           .t1 = springingThickness,
                           .t2 = crownThickness,
                           .phi = Radians(crownHalfAngle),
                           .y0 = SideArchRise(),
                           .k = crownSpring},
                          joint, "\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1);
}

void PingDi::DrawBottomGrout(CBase_SGT *pen, float p, float d) {
    // Takes the floor's own half width and not HalfWidth(), which is measured at the springing and
    // is larger by the side arc's run.
    DrawFigureFloorGrout(*this, pen, p, d, FloorHalfWidth(), floorThickness);
}

float PingDi::SeismicMaxThickness() const {
    return std::max({sideFootThickness, springingThickness, crownThickness});
}

// The two radii and angles, the floor's thickness halfway out, the crown's
// over the apex, the side arc's across its foot and at the springing.
void PingDi::DrawDimensions(CBase_SGT *pen) {
    const float s = drawingScale, th = textHeight;
    const float a2 = sideAngle, a3 = crownHalfAngle;
    const Arc side = SideArc(), crown = CrownArc();
    DrawFigureRadius(pen, s, th, side.cx, side.cy, side.r, 180 + a2 / 2);
    DrawFigureRadius(pen, s, th, crown.cx, crown.cy, crown.r, 90 + a3 / 2);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", a3);
    pen->Draw_DimJiaoDu(crown.cx * s, crown.cy * s, 90, 90 + a3, txt, th / 2);
    snprintf(txt, sizeof txt, "%.1f", a2);
    pen->Draw_DimJiaoDu(side.cx * s, side.cy * s, 180, 180 + a2, txt, th / 2);
    const float tf = floorThickness, tc = crownThickness, H = TotalHeight(), w = FloorHalfWidth();
    DrawFigureDimension(pen, s, -w / 2, tf / 2, -w / 2, -tf / 2, tf, 1);
    DrawFigureDimension(pen, s, 0, H - tc / 2, 0, H + tc / 2, tc, 0);
    const int n = DrawingSegments(*this);
    // The two side arc thicknesses are dimensioned between points of the drawn faces, so the marks
    // sit on the outline itself at both ends of the arc.
    const std::vector<std::vector<FacePoint>> faces = FigureFaces(Figure(n));
    // faces 2, 3: the side arc's inner and outer face from its foot to its top
    DrawFigureDimension(pen, s, faces[2].front().x, faces[2].front().y, faces[3].front().x,
                        faces[3].front().y, sideFootThickness, 0);
    DrawFigureDimension(pen, s, faces[2].back().x, faces[2].back().y, faces[3].back().x,
                        faces[3].back().y, springingThickness, 0);
}
