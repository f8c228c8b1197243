// Portal-arch lining shapes: on a flat floor slab (type 3), with rounded
// corners between floor and walls (type 4) and on an inverted arch (type 5),
// on their family base: the wall and crown, the parameter lines and report,
// the analysis and the result drawings are the base's; each shape adds its
// bottom part and its outline and sketch.
#include "lining/shapes/portal.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/chengmen.h"
#include "lining/shapes/chengmen_fangong.h"
#include "lining/shapes/chengmen_yuanjiao.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lining_angles;

namespace {
// The figure of the analysed half: the parts' centre lines, springs and thicknesses.
ChainFigure PortalFigure(const std::vector<CLiningPortal::Part> &parts, int n) {
    ChainFigure fig;
    for (const CLiningPortal::Part &p : parts) {
        FigureMember f;
        f.at = p.at;
        f.spring = p.spring;
        f.tFirst = p.tFirst, f.tLast = p.tLast;
        f.label = p.label, f.deformedLabel = p.deformedLabel;
        f.firstNode = static_cast<int>(fig.members.size()) * (n + 1);
        fig.members.push_back(f);
    }
    return fig;
}

// Sketch: the base sketch (loads, supports, title), the outline and the
// dimensions: half width, bottom thickness, wall height and thickness, crown
// radius, half angle and top thickness (metres; drawing units = m × scale).
struct SketchSizes {
    float B, wallX, yFoot, H, tBottom, tw, yc, R, thetaDeg, tTop, tSpring;
};
int DrawPortalSketch(CLining &lin, CBase_SGT *pen, const SketchSizes &z) {
    return DrawLiningSketch(lin, pen, false, [&] {
        const float s = lin.drawingScale, th = lin.GetTextHeight();
        auto dim = [&](float x1, float y1, float x2, float y2, float value, int side) {
            DrawFigureDimension(pen, s, x1, y1, x2, y2, value, side);
        };
        const float off = 5 * th / s;
        dim(-z.B, -off, 0, -off, z.B, 1);
        dim(0, z.tBottom / 2, 0, -z.tBottom / 2, z.tBottom, 1); // at the lowest point
        dim(-z.wallX - off, z.yFoot + z.H, -z.wallX - off, z.yFoot, z.H, 0);
        dim(-z.wallX - z.tw / 2, z.yFoot + z.H / 2, -z.wallX + z.tw / 2, z.yFoot + z.H / 2, z.tw,
            0);
        if (z.R < 1e6f) {
            DrawFigureRadius(pen, s, th, 0, z.yc, z.R, 90 + z.thetaDeg / 2);
            // across the arch on the left springing radius, outer face to inner
            const float a = z.thetaDeg * kPi / 180, ux = -std::sin(a), uy = std::cos(a);
            const float ro = z.R + z.tSpring / 2, ri = z.R - z.tSpring / 2;
            dim(ro * ux, z.yc + ro * uy, ri * ux, z.yc + ri * uy, z.tSpring, 0);
            char txt[32];
            snprintf(txt, sizeof txt, "%.1f", z.thetaDeg);
            pen->Draw_DimJiaoDu(0, z.yc * s, 90, 90 + z.thetaDeg, txt, th / 2);
            dim(0, z.yc + z.R + z.tTop / 2, 0, z.yc + z.R - z.tTop / 2, z.tTop, 0);
        }
    });
}

// Faces of the walls and of the crown arch on both sides (drawing units =
// metres × s). The walls (half axis width B, thickness tw) stand on the inner
// and outer foot levels and end where they meet the crown faces; the crown
// (centre (0, yc), radius R, half angle θ rad) changes its thickness linearly
// from ts at the springing to tc at the top, drawn through the lining's thick
// arc (a face that meets its wall beyond the springing keeps ts out there).
void DrawWallAndCrownFaces(const CLining &lin, CBase_SGT *pen, float s, float B, float tw,
                           float yInner, float yOuter, float yc, float R, float th, float ts,
                           float tc) {
    constexpr int kSteps = 50;
    for (int face : {-1, 1}) { // inner, outer
        const float x = B + face * tw / 2, r0 = R + face * ts / 2;
        // where the wall face meets the crown face (the springing's thickness)
        const float a = r0 > 0 && x < r0 ? std::min(std::asin(x / r0), th + 0.5f) : th;
        const float yTop = yc + r0 * std::cos(a);
        const float yFoot = face < 0 ? yInner : yOuter;
        const int mode = face < 0 ? 1 : 2;
        const float springing = std::min(a, th),
                    tSpring = th > 0 ? ts + (tc - ts) * (1 - springing / th) : tc;
        for (int side : {1, -1}) {
            // polar angle of the point φ from the top: 90° + φ on the left
            auto polar = [&](float phi) { return kHalfPi + side * phi; };
            if (a > th)
                lin.DrawThickArc(pen, 0, yc * s, R * s, polar(a), polar(th), ts * s, ts * s, kSteps,
                                 mode);
            lin.DrawThickArc(pen, 0, yc * s, R * s, polar(springing), polar(0), tSpring * s, tc * s,
                             kSteps, mode);
            pen->Draw_Line(-side * x * s, yFoot * s, -side * x * s, yTop * s);
        }
    }
}

// A flat floor's values over or under its ends (its centre on pass 1 only);
// the deformed floor's under them.
void FlatFloorLabels(CLiningPortal::Part &floor) {
    const FigureLabelRule slab = OverUnderLabel({true, -2, 2}, {true, -2, -2});
    floor.label = EndLabelRules(PassLabel(slab, {}), slab);
    floor.deformedLabel = FixedLabel(-3, -2);
}
} // namespace

// ---------------------------------------------------------------- family base
CLiningPortal::Part
CLiningPortal::MakePart(int n, const MemberSpan &span, float joint, const char *heading, int kind,
                        std::function<int(const int *, const int *, double *, double *)> run,
                        std::function<NodeGeom(float)> at) {
    Part p;
    p.link = ChainLink(n, span, joint, std::move(run));
    p.heading = heading;
    p.kind = kind;
    p.spring = span.spring;
    p.tFirst = span.tFirst, p.tLast = span.tLast;
    p.at = std::move(at);
    return p;
}

float CLiningPortal::TotalHeight() const {
    const float th = Radians(crownHalfAngle);
    const float rise = th < 0.00001f ? 0.0f : CrownRadius() * (1 - std::cos(th));
    return WallFoot() + wallHeight + rise;
}

void CLiningPortal::ArchCentre(float *x, float *y) const {
    if (!x || !y)
        return;
    *x = 0;
    *y = WallFoot() + wallHeight - CrownRadius() * std::cos(Radians(crownHalfAngle));
}

int CLiningPortal::GetBoundRect(CFRect *rect) {
    return SymmetricBound(rect, WallX(), TotalHeight());
}

void CLiningPortal::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    CLining::ReadData(rd);
    ReadBottom(rd);
    lining_io::Scan(rd, "侧墙高度,侧墙厚度,侧墙围岩弹抗系数", "%f,%f,%f", &wallHeight,
                    &wallThickness, &wallSpring);
    Size(rd, "侧墙高度", wallHeight);
    Size(rd, "侧墙厚度", wallThickness);
    Spring(rd, "侧墙围岩弹抗系数", wallSpring);
    lining_io::Scan(rd, "顶拱半中心角,顶拱拱脚厚度,顶拱拱顶厚度,顶拱围岩弹抗系数", "%f,%f,%f,%f",
                    &crownHalfAngle, &crownSpringingThickness, &crownThickness, &crownSpring);
    Angle(rd, "顶拱半中心角", crownHalfAngle);
    Size(rd, "顶拱拱脚厚度", crownSpringingThickness);
    Size(rd, "顶拱拱顶厚度", crownThickness);
    Spring(rd, "顶拱围岩弹抗系数", crownSpring);
}

int CLiningPortal::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    WriteBottom(fp);
    fprintf(fp, "%f,%f,%f\n", wallHeight, wallThickness, wallSpring);
    fprintf(fp, "%f,%f,%f,%f\n", crownHalfAngle, crownSpringingThickness, crownThickness,
            crownSpring);
    return 0;
}

// Sizes of the bottom, wall and crown, then the springs and the modulus.
int CLiningPortal::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    ReportBottomSizes(fp);
    fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", wallHeight);
    fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", wallThickness);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", crownHalfAngle);
    fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", crownSpringingThickness);
    fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", crownThickness);
    ReportBottomSprings(fp);
    fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", wallSpring);
    fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", crownSpring);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", elasticModulus);
    return 0;
}

std::vector<CLiningPortal::Part> CLiningPortal::Parts(int n) {
    std::vector<Part> out;
    BottomParts(n, out);
    const float H = wallHeight, y0 = WallFoot(), x = WallX(), tw = wallThickness;
    const float theta = Radians(crownHalfAngle), R = CrownRadius();
    float cx, cy;
    ArchCentre(&cx, &cy);
    const WallMember wall{.y0 = y0, .L = H, .t = tw, .k = wallSpring};
    out.push_back(MakePart(
        n, SpanOf(wall), WallJoint(), WallHeading(), 1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunStraightMember(n, wall, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(-x, y0, -x, y0 + H, -1, 0)));
    const float ts = crownSpringingThickness, tc = crownThickness;
    const ArcMember crown{.R = R, .t1 = ts, .t2 = tc, .phi = theta, .y0 = y0 + H, .k = crownSpring};
    out.push_back(MakePart(
        n, SpanOf(crown), kHalfPi - theta, "\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCrownArch(n, crown, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(cx, cy, R, kHalfPi + theta, kHalfPi)));
    SetLabelRules(out);
    return out;
}

// The values, then the faces: every arc's inside the arc, the walls' inner
// faces apart.
int CLiningPortal::Calculate(FILE *report) {
    const int n = AnalysisSegments(*this, report);
    if (n < 1)
        return -1;
    if (CheckPositive("侧墙高度", wallHeight) || CheckBottom() ||
        CheckAngle("顶拱半中心角", crownHalfAngle) || CheckPositive("侧墙厚度", wallThickness) ||
        CheckPositive("顶拱拱脚厚度", crownSpringingThickness) ||
        CheckPositive("顶拱拱顶厚度", crownThickness) ||
        CheckBelow("侧墙厚度", wallThickness, 2 * WallX()))
        return -1;
    const std::vector<Part> parts = Parts(n);
    for (const Part &p : parts)
        if (CheckArcFaces(p.heading, p.link.radius, p.tFirst, p.tLast))
            return -1;
    auto analyse = [&](int m, std::vector<double> &out, LiningIteration &mi) {
        LiningChain chain;
        for (const Part &p : m == n ? parts : Parts(m))
            chain.members.push_back(p.link);
        CutChainEnds(chain);
        std::vector<int> nodeFlags, midFlags;
        return IterateSprings(chain, nodeFlags, midFlags, out, mi);
    };
    std::vector<double> nodes;
    LiningIteration it;
    const int rc = AnalyseChecked(n, nodes, it, analyse);
    WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        WriteResultTableHeader(report);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part &p = parts[k];
            WriteLiningMemberTable(*this, n, p.heading, p.kind, nodes.data() + 6 * k * (n + 1),
                                   p.spring, p.tFirst, p.tLast, report, static_cast<int>(k));
        }
    });
    return rc;
}

int CLiningPortal::DrawGroutLoads(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    DrawCrownGroutArrows(pen, cx, cy, CrownRadius() + crownThickness / 2, crownHalfAngle,
                         crownHalfAngle, 1);
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->otherGrout < 0.001f)
        return 0;
    const float p = loads->otherGrout, d = loadArrowScale * p / 100;
    const float step = 3 * textHeight / drawingScale;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    const float y0 = DrawBottomGrout(pen, p, d), y1 = WallFoot() + wallHeight;
    const float x = WallX() + wallThickness / 2;
    DrawFigureArrowRow(pen, drawingScale, x, y0, x, y1, 1, 0, d, step);
    DrawFigureArrowRow(pen, drawingScale, -x, y0, -x, y1, -1, 0, d, step);
    pen->Pop_ENV();
    return 0;
}

// Seismic effect of the last member designed: c·h (c·h²/4 for M) outwards
// from the bottom, wall and crown centre lines, the thickest section reaching
// the diagram scale × the half width; from the bottom's middle, open at the
// apex. Labels: a flat bottom's value under its middle on both passes, an
// invert's over its lowest point on pass 1, the wall's along it, the
// springing's over it and the apex's on pass 1; none on the corners.
int CLiningPortal::DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) {
    if (!pen || n < 1)
        return 1;
    const ChainFigure fig = PortalFigure(Parts(n), n);
    SeismicDiagramStyle st;
    st.tmax = FigureMaxThickness(fig);
    st.reach = WallX();
    st.fromAxis = st.toAxis = false;
    st.label = [flat = FlatBottom()](const SeismicNode &a) {
        SeismicLabel l;
        if (a.member == 0) {
            l.show = a.i == 0 && (flat || a.pass);
            l.dy = flat ? -2 : 1;
        } else if (a.last) {
            l.show = a.i == 0 || (a.i == a.n && a.pass);
        } else if (a.straight) { // the wall
            l.show = a.i < 0;
            l.dx = -1, l.dy = 0, l.angle = 90;
        }
        return l;
    };
    return DrawFigureSeismic(*this, pen, fig, kind, n, pass, st);
}

int CLiningPortal::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes,
                                     int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDiagram(*this, pen, PortalFigure(Parts(n), n), kind, n, nodes, pass);
}

int CLiningPortal::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    return DrawFigureDeformed(*this, pen, PortalFigure(Parts(n), n), n, nodes, pass);
}

// ---------------------------------------------------------------- type 3
float CLining_ChengMenDongXing::CrownRadius() const {
    return floorHalfWidth / std::sin(Radians(crownHalfAngle));
}

float CLining_ChengMenDongXing::WallJoint() const {
    return kHalfPi;
}

void CLining_ChengMenDongXing::ReadBottom(CJsRecordReader &rd) {
    lining_io::Scan(rd, "底板半宽,底板厚度,底板围岩弹抗系数", "%f,%f,%f", &floorHalfWidth,
                    &floorThickness, &floorSpring);
    lining_io::FloorValues(rd, floorHalfWidth, floorThickness, floorSpring);
}

void CLining_ChengMenDongXing::WriteBottom(FILE *fp) {
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
}

void CLining_ChengMenDongXing::ReportBottomSizes(FILE *fp) {
    fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
}

void CLining_ChengMenDongXing::ReportBottomSprings(FILE *fp) {
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
}

int CLining_ChengMenDongXing::CheckBottom() {
    return CheckPositive("底板半宽", floorHalfWidth) || CheckPositive("底板厚度", floorThickness) ||
                   CheckBelow("底板厚度", floorThickness, 2 * wallHeight)
               ? -1
               : 0;
}

// The floor from the centre to the left wall axis.
void CLining_ChengMenDongXing::BottomParts(int n, std::vector<Part> &out) {
    const float B = floorHalfWidth;
    const SlabMember floor{.L = B, .t = floorThickness, .k = floorSpring};
    out.push_back(MakePart(
        n, SpanOf(floor), 0, "\n底板(从中心向左等分%d段):\n\n", 2,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunFloorSlab(n, floor, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(0, 0, -B, 0, 0, -1)));
}

// Floor ends over or under the floor (its centre once), the walls' ends
// beside their points (outside for a zero value), the crown's ends over or
// under the springing level (the apex once); deformed: the floor's ends
// under them, the springing beside it on the outside, the apex once.
void CLining_ChengMenDongXing::SetLabelRules(std::vector<Part> &parts) const {
    if (parts.size() != 3)
        return;
    Part &wall = parts[1], &crown = parts[2];
    FlatFloorLabels(parts[0]);
    wall.label = BesideLabel(0, -5, 1, true);
    wall.deformedLabel = EndLabelRules({}, {});
    const FigureLabelRule level =
        OverUnderLevelLabel({true, -2, 2}, {true, -2, -2}, wallHeight * drawingScale);
    crown.label = EndLabelRules(level, PassLabel(level, {}));
    crown.deformedLabel = EndLabelRules(PassLabel(FixedLabel(-5, 0), FixedLabel(1, 0)),
                                        PassLabel(FixedLabel(-5, -2), {}));
}

int CLining_ChengMenDongXing::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const float s = drawingScale, B = floorHalfWidth, H = wallHeight, R = CrownRadius();
    const float th = crownHalfAngle;
    float cx, cy;
    ArchCentre(&cx, &cy);
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("8");
    pen->Draw_Line(-B * s, 0, B * s, 0);
    pen->Draw_Line(-B * s, 0, -B * s, H * s);
    pen->Draw_Line(B * s, 0, B * s, H * s);
    pen->Draw_Arc(cx * s, cy * s, R * s, 90 - th, 90 + th);
    pen->SetCurColor("7");
    const float tf = floorThickness / 2, tw = wallThickness / 2;
    pen->Draw_Line(-(B + tw) * s, -tf * s, (B + tw) * s, -tf * s);
    pen->Draw_Line(-(B - tw) * s, tf * s, (B - tw) * s, tf * s);
    DrawWallAndCrownFaces(*this, pen, s, B, wallThickness, tf, -tf, cy, R, Radians(th),
                          crownSpringingThickness, crownThickness);
    pen->Pop_ENV();
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], -B, (H + floorThickness) / 2, 30,
                    0);
    DrawRebarLabels(pen, 2, memberRebar[2][0], memberRebar[2][1], 0, cy + R, 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], B, (H + floorThickness) / 2, 30,
                    0);
    return 1;
}

float CLining_ChengMenDongXing::DrawBottomGrout(CBase_SGT *pen, float p, float d) {
    DrawFigureFloorGrout(*this, pen, p, d, floorHalfWidth + wallThickness / 2, floorThickness);
    return -floorThickness / 2;
}

int CLining_ChengMenDongXing::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    return DrawPortalSketch(*this, pen,
                            {floorHalfWidth, floorHalfWidth, 0, wallHeight, floorThickness,
                             wallThickness, cy, CrownRadius(), crownHalfAngle, crownThickness,
                             crownSpringingThickness});
}

// ---------------------------------------------------------------- type 5
float CLining_ChengMenDX_FanGong::ArcRadius(int which) const {
    const float a = Radians(which == 0 ? invertHalfAngle : crownHalfAngle);
    return a < 0.00001f ? 1e20f : invertHalfWidth / std::sin(a);
}

float CLining_ChengMenDX_FanGong::InvertRise() const {
    const float a = Radians(invertHalfAngle);
    return a < 0.00001f ? 0.0f : ArcRadius(0) * (1 - std::cos(a));
}

void CLining_ChengMenDX_FanGong::ArcCentre(float *x, float *y, int which) const {
    if (!x || !y)
        return;
    *x = 0;
    *y = which == 0 ? ArcRadius(0)
                    : InvertRise() + wallHeight - ArcRadius(1) * std::cos(Radians(crownHalfAngle));
}

float CLining_ChengMenDX_FanGong::WallJoint() const {
    return kHalfPi - Radians(invertHalfAngle);
}

void CLining_ChengMenDX_FanGong::ReadBottom(CJsRecordReader &rd) {
    using namespace lining_io;
    lining_io::Scan(rd, "底拱半宽,底拱半中心角,底拱厚度,底拱围岩弹抗系数", "%f,%f,%f,%f",
                    &invertHalfWidth, &invertHalfAngle, &invertThickness, &invertSpring);
    Size(rd, "底拱半宽", invertHalfWidth);
    Angle(rd, "底拱半中心角", invertHalfAngle);
    Size(rd, "底拱厚度", invertThickness);
    Spring(rd, "底拱围岩弹抗系数", invertSpring);
}

void CLining_ChengMenDX_FanGong::WriteBottom(FILE *fp) {
    fprintf(fp, "%f,%f,%f,%f\n", invertHalfWidth, invertHalfAngle, invertThickness, invertSpring);
}

void CLining_ChengMenDX_FanGong::ReportBottomSizes(FILE *fp) {
    fprintf(fp, "    底拱半宽：          \t\t%10.3f(m)\n", invertHalfWidth);
    fprintf(fp, "    底拱半中心角：      \t\t%10.3f(度)\n", invertHalfAngle);
    fprintf(fp, "    底拱厚度：          \t\t%10.3f(m)\n", invertThickness);
}

void CLining_ChengMenDX_FanGong::ReportBottomSprings(FILE *fp) {
    fprintf(fp, "    底拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", invertSpring);
}

int CLining_ChengMenDX_FanGong::CheckBottom() {
    return CheckPositive("底拱半宽", invertHalfWidth) ||
                   CheckAngle("底拱半中心角", invertHalfAngle) ||
                   CheckPositive("底拱厚度", invertThickness)
               ? -1
               : 0;
}

// The invert from its lowest point to the left wall.
void CLining_ChengMenDX_FanGong::BottomParts(int n, std::vector<Part> &out) {
    const float B = invertHalfWidth, Ri = ArcRadius(0), alpha = Radians(invertHalfAngle);
    const float ti = invertThickness;
    auto at = Ri < 1e6f ? ArcFigure(0, Ri, Ri, 3 * kHalfPi, 3 * kHalfPi - alpha)
                        : LineFigure(0, 0, -B, 0, 0, -1);
    const ArcMember invert{.R = Ri, .t1 = ti, .t2 = ti, .phi = alpha, .k = invertSpring};
    out.push_back(MakePart(
        n, SpanOf(invert), 0, "\n底拱(从中心向左等分%d段):\n\n", 2,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunInvertArch(n, invert, nf, mf, T, F, nullptr);
        },
        at));
}

// Invert and crown ends over or under their points (over for a zero value)
// on both passes, the walls' ends beside them (outside for a zero value);
// deformed: the invert's and crown's ends under them, none on the walls.
void CLining_ChengMenDX_FanGong::SetLabelRules(std::vector<Part> &parts) const {
    if (parts.size() != 3)
        return;
    const FigureLabelRule arc = OverUnderLabel({true, -2, 2}, {true, -2, -2}, true);
    parts[0].label = parts[2].label = arc;
    parts[1].label = BesideLabel(0, -5, 1, true);
    parts[1].deformedLabel = EndLabelRules({}, {});
}

int CLining_ChengMenDX_FanGong::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const float s = drawingScale, B = invertHalfWidth, H = wallHeight, f = InvertRise();
    const float Ri = ArcRadius(0), Rc = ArcRadius(1);
    float cx, cy;
    ArcCentre(&cx, &cy, 1);
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("8");
    if (Ri < 1e6f)
        pen->Draw_Arc(0, Ri * s, Ri * s, 270 - invertHalfAngle, 270 + invertHalfAngle);
    else
        pen->Draw_Line(-B * s, 0, B * s, 0);
    pen->Draw_Line(-B * s, f * s, -B * s, (f + H) * s);
    pen->Draw_Line(B * s, f * s, B * s, (f + H) * s);
    if (Rc < 1e6f)
        pen->Draw_Arc(cx * s, cy * s, Rc * s, 90 - crownHalfAngle, 90 + crownHalfAngle);
    // invert faces between the wall faces, then the walls and the crown
    pen->SetCurColor("7");
    const float tw = wallThickness, tb = invertThickness;
    float yFoot[2] = {f + tb / 2, f - tb / 2};
    for (int k = 0; k < 2; ++k) {
        const float face = k ? 1.0f : -1.0f, x = B + face * tw / 2;
        if (Ri < 1e6f) {
            const float r = Ri + face * tb / 2;
            if (x < r) {
                const float a = std::asin(x / r);
                DrawThickArc(pen, 0, Ri * s, Ri * s, 3 * kHalfPi - a, 3 * kHalfPi + a, tb * s,
                             tb * s, 50, k ? 2 : 1);
                yFoot[k] = Ri - std::sqrt(r * r - x * x);
            }
        } else {
            pen->Draw_Line(-x * s, -face * tb / 2 * s, x * s, -face * tb / 2 * s);
            yFoot[k] = -face * tb / 2;
        }
    }
    if (Rc < 1e6f)
        DrawWallAndCrownFaces(*this, pen, s, B, tw, yFoot[0], yFoot[1], cy, Rc,
                              Radians(crownHalfAngle), crownSpringingThickness, crownThickness);
    pen->Pop_ENV();
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], -B, f + H / 2, 30, 0);
    DrawRebarLabels(pen, 2, memberRebar[2][0], memberRebar[2][1], 0, TotalHeight(), 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], B, f + H / 2, 30, 0);
    return 1;
}

// Along the invert (a flat one as a floor), from wall to wall.
float CLining_ChengMenDX_FanGong::DrawBottomGrout(CBase_SGT *pen, float p, float d) {
    const float Ri = ArcRadius(0);
    if (Ri > 1e6f) {
        DrawFigureFloorGrout(*this, pen, p, d, invertHalfWidth, invertThickness);
    } else {
        DrawInvertGroutArrows(pen, 0, Ri, Ri + invertThickness / 2, invertHalfAngle,
                              invertHalfAngle, 1);
    }
    return WallFoot();
}

int CLining_ChengMenDX_FanGong::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArcCentre(&cx, &cy, 1);
    return DrawPortalSketch(*this, pen,
                            {invertHalfWidth, invertHalfWidth, InvertRise(), wallHeight,
                             invertThickness, wallThickness, cy, ArcRadius(1), crownHalfAngle,
                             crownThickness, crownSpringingThickness});
}

// ---------------------------------------------------------------- type 4
using YuanJiao = CLining_ChengMenDongXingYuanJiao;

float YuanJiao::CrownRadius() const {
    return (floorHalfWidth + cornerRadius) / std::sin(Radians(crownHalfAngle));
}

void YuanJiao::ReadBottom(CJsRecordReader &rd) {
    lining_io::Scan(rd, "底板半宽,底板厚度,底板围岩弹抗系数", "%f,%f,%f", &floorHalfWidth,
                    &floorThickness, &floorSpring);
    lining_io::FloorValues(rd, floorHalfWidth, floorThickness, floorSpring);
    lining_io::Scan(rd, "圆角半径,圆角围岩弹抗系数", "%f,%f", &cornerRadius, &cornerSpring);
    lining_io::Size(rd, "圆角半径", cornerRadius);
    lining_io::Spring(rd, "圆角围岩弹抗系数", cornerSpring);
}

void YuanJiao::WriteBottom(FILE *fp) {
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
    fprintf(fp, "%f,%f\n", cornerRadius, cornerSpring);
}

void YuanJiao::ReportBottomSizes(FILE *fp) {
    fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
    fprintf(fp, "    圆角半径：          \t\t%10.3f(m)\n", cornerRadius);
}

void YuanJiao::ReportBottomSprings(FILE *fp) {
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    fprintf(fp, "    圆角围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", cornerSpring);
}

int YuanJiao::CheckBottom() {
    return CheckPositive("底板半宽", floorHalfWidth) || CheckPositive("圆角半径", cornerRadius) ||
                   CheckPositive("底板厚度", floorThickness)
               ? -1
               : 0;
}

// The floor from the centre, then the corner arc up to the wall, tangent to
// both (no turn at its ends).
void YuanJiao::BottomParts(int n, std::vector<Part> &out) {
    const float B = floorHalfWidth, r = cornerRadius, tf = floorThickness, tw = wallThickness;
    const SlabMember floor{.L = B, .t = tf, .k = floorSpring, .x0 = r};
    out.push_back(MakePart(
        n, SpanOf(floor), 0, "\n底板(从中心向左等分%d段):\n\n", 2,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunFloorSlab(n, floor, nf, mf, T, F, 1, nullptr);
        },
        LineFigure(0, 0, -B, 0, 0, -1)));
    const ArcMember corner{.R = r, .t1 = tf, .t2 = tw, .phi = kHalfPi, .k = cornerSpring};
    out.push_back(MakePart(
        n, SpanOf(corner), 0, "\n圆角(从下向上等分%d段):\n\n", 1,
        [=, this](const int *nf, const int *mf, double *T, double *F) {
            return RunCornerArc(n, corner, nf, mf, T, F, 1, nullptr);
        },
        ArcFigure(-B, r, r, 3 * kHalfPi, kPi)));
}

// Floor ends over or under the floor (its centre once), the walls' ends
// beside and under their points, the apex once over or under the springing
// level; none on the corners.
void YuanJiao::SetLabelRules(std::vector<Part> &parts) const {
    if (parts.size() != 4)
        return;
    Part &corner = parts[1], &wall = parts[2], &crown = parts[3];
    FlatFloorLabels(parts[0]);
    corner.label = corner.deformedLabel = EndLabelRules({}, {});
    wall.label = BesideLabel(-1, -6, 1);
    wall.deformedLabel = PassLabel(FixedLabel(-5, 0), FixedLabel(1, 0));
    const float springing = (WallFoot() + wallHeight) * drawingScale;
    crown.label = EndLabelRules(
        {}, PassLabel(OverUnderLevelLabel({true, -2, 2}, {true, -2, -2}, springing), {}));
    crown.deformedLabel = EndLabelRules({}, PassLabel(FixedLabel(-5, -2), {}));
}

int YuanJiao::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const ChainFigure fig = PortalFigure(Parts(10), 10);
    const float s = drawingScale, B = floorHalfWidth, r = cornerRadius, H = wallHeight;
    float cx, cy;
    ArchCentre(&cx, &cy);
    BeginFigureOutline(*this, pen, fig, s);
    pen->Pop_ENV();
    const float yw = (H + floorThickness) / 2;
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 0, memberRebar[1][0], memberRebar[1][1], -B - r / 2, 0.14f * r, textHeight,
                    -45);
    DrawRebarLabels(pen, 1, memberRebar[2][0], memberRebar[2][1], -B - r, yw, 30, 0);
    DrawRebarLabels(pen, 2, memberRebar[3][0], memberRebar[3][1], 0, cy + CrownRadius(), 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[2][0], memberRebar[2][1], B + r, yw, 30, 0);
    DrawRebarLabels(pen, 0, memberRebar[1][0], memberRebar[1][1], B + r / 2, 0.14f * r, textHeight,
                    45);
    return 0;
}

// The flat floor, then radial arrows onto both corners' outer faces.
float YuanJiao::DrawBottomGrout(CBase_SGT *pen, float p, float d) {
    const float B = floorHalfWidth, r = cornerRadius, s = drawingScale;
    DrawFigureFloorGrout(*this, pen, p, d, B, floorThickness);
    const float face = r + floorThickness / 2, tail = face + d;
    for (int side : {1, -1}) {
        const float cx = side * B, a0 = side > 0 ? 270.0f : 180.0f;
        pen->Draw_Arc(cx * s, r * s, tail * s, a0, a0 + 90);
        for (int k = 0; k < 6; ++k) {
            const float t = a0 * 3.1415927f / 180 + k * 0.31415927f;
            const float c = std::cos(t), e = std::sin(t);
            pen->DrawLineArrow((cx + tail * c) * s, (r + tail * e) * s, (cx + face * c) * s,
                               (r + face * e) * s);
        }
    }
    return r;
}

int YuanJiao::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    const float B = floorHalfWidth, r = cornerRadius;
    const int rc =
        DrawPortalSketch(*this, pen,
                         {B, B + r, r, wallHeight, floorThickness, wallThickness, cy, CrownRadius(),
                          crownHalfAngle, crownThickness, crownSpringingThickness});
    if (rc == 0) {
        pen->Push_ENV();
        pen->SetCurColor("4");
        DrawFigureRadius(pen, drawingScale, textHeight, -B, r, r, 225);
        pen->Pop_ENV();
    }
    return rc;
}
