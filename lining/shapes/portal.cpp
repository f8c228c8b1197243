// Portal-arch lining shapes: on a flat floor slab (type 3), with rounded
// corners between floor and walls (type 4) and on an inverted arch (type 5).
// Each is analysed on its left half as a chain from the bottom centre (a
// symmetry cut) over the wall to the crown (a symmetry cut).
#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/chengmen.h"
#include "lining/shapes/chengmen_fangong.h"
#include "lining/shapes/chengmen_yuanjiao.h"
#include "lining/shapes/figure.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float Radians(float deg) { return deg * kPi / 180; }

// One member of a portal chain and the slice of the flags it runs on.
LiningChainMember Member(int n, float length, float joint, float radius, float spring,
                         std::function<int(const int *, const int *, double *, double *)> run) {
    LiningChainMember m;
    m.run = std::move(run);
    m.n = n;
    m.segmentLength = length / n;
    m.jointAngle = joint;
    m.radius = radius;
    m.spring = spring;
    return m;
}

void SymmetryEnds(LiningChain &chain) {
    CLining::GetBoundaryMatrix(0, chain.start.rows, 50000, 1, 1, 1, 1);
    CLining::GetBoundaryMatrix(0, chain.end.rows, 50000, 1, 1, 1, 1);
}

struct MemberTable {
    const char *heading;
    int kind; // result line: 2 floor or invert, 1 wall, 0 crown
    float spring, tFirst, tLast;
};

// Runs the iteration over the chain and writes the output; the members'
// tables follow `table` in chain order.
int RunPortal(CLining &lin, LiningChain &chain, int n, const MemberTable *table, int members,
              FILE *report) {
    std::vector<int> nodeFlags, midFlags;
    std::vector<double> nodes;
    LiningIteration it;
    const int rc = lin.IterateSprings(chain, nodeFlags, midFlags, nodes, it);
    lin.WriteIterationOutput(it, n, nodes.data(), report, [&]() {
        lin.WriteResultTableHeader(report);
        for (int k = 0; k < members; ++k) {
            if (report)
                fprintf(report, table[k].heading, n);
            lin.memberKind = table[k].kind;
            lin.WriteMemberResults(n, nodes.data() + 6 * k * (n + 1), table[k].spring,
                                   table[k].tFirst, table[k].tLast, report, 0);
            lin.memberRebar[k][0] = lin.memberMaxRebarIn;
            lin.memberRebar[k][1] = lin.memberMaxRebarOut;
        }
    });
    return rc;
}

// Sketch: the base sketch (loads, supports, title), the outline and the
// dimensions: half width, bottom thickness, wall height and thickness, crown
// radius, half angle and top thickness (metres; drawing units = m × scale).
struct SketchSizes {
    float B, wallX, yFoot, H, tBottom, tw, yc, R, thetaDeg, tTop;
};
int DrawPortalSketch(CLining &lin, CBase_SGT *pen, const SketchSizes &z) {
    if (!pen)
        return -1;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
    lin.CLining::DrawCalcSketch(pen);
    lin.DrawOutline(pen);
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    pen->SetCurColor("4");
    char txt[32];
    auto dim = [&](float x1, float y1, float x2, float y2, float value, int side) {
        snprintf(txt, sizeof txt, "%.3f", value);
        pen->Draw_Dim_Points(x1 * s, y1 * s, x2 * s, y2 * s, txt, side, 1);
    };
    const float off = 5 * th / s;
    dim(-z.B, -off, 0, -off, z.B, 1);
    dim(0, z.tBottom / 2, 0, -z.tBottom / 2, z.tBottom, 1); // at the lowest point
    dim(-z.wallX - off, z.yFoot + z.H, -z.wallX - off, z.yFoot, z.H, 0);
    dim(-z.wallX - z.tw / 2, z.yFoot + z.H / 2, -z.wallX + z.tw / 2, z.yFoot + z.H / 2, z.tw, 0);
    if (z.R < 1e6f) {
        DrawFigureRadius(pen, s, th, 0, z.yc, z.R, 90 + z.thetaDeg / 2);
        snprintf(txt, sizeof txt, "%.1f", z.thetaDeg);
        pen->Draw_DimJiaoDu(0, z.yc * s, 90, 90 + z.thetaDeg, txt, th / 2);
        dim(0, z.yc + z.R + z.tTop / 2, 0, z.yc + z.R - z.tTop / 2, z.tTop, 0);
    }
    pen->Pop_ENV();
    return 0;
}

// A portal's figure: its members' centre lines in chain order (the analysed
// left half) and their springs.
ChainFigure PortalFigure(int n, std::initializer_list<std::function<NodeGeom(float)>> parts,
                         std::initializer_list<float> springs) {
    ChainFigure fig;
    auto k = springs.begin();
    for (const auto &part : parts) {
        FigureMember f;
        f.at = part;
        f.spring = k != springs.end() ? *k++ : 0;
        f.firstNode = static_cast<int>(fig.members.size()) * (n + 1);
        fig.members.push_back(f);
    }
    return fig;
}

// The wall from its foot (−x, yFoot) up by H; the crown half of radius R and
// half angle θ (rad) about (0, yc) from the springing to the top.
std::function<NodeGeom(float)> WallFigure(float x, float yFoot, float H) {
    return LineFigure(-x, yFoot, -x, yFoot + H, -1, 0);
}
std::function<NodeGeom(float)> CrownFigure(float R, float yc, float th) {
    return ArcFigure(0, yc, R, kHalfPi + th, kHalfPi);
}

// The wall and crown lines of a portal's parameter file, after its bottom line.
void ReadWallAndCrown(FILE *fp, float &H, float &tw, float &kw, float &th, float &ts, float &tc,
                      float &kc) {
    char buf[lining_io::kLineBytes];
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f,%f", &H, &tw, &kw);
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f,%f,%f", &th, &ts, &tc, &kc);
}
void WriteWallAndCrown(FILE *fp, float H, float tw, float kw, float th, float ts, float tc,
                       float kc) {
    fprintf(fp, "%f,%f,%f\n", H, tw, kw);
    fprintf(fp, "%f,%f,%f,%f\n", th, ts, tc, kc);
}

// Report lines of the wall and crown sizes, and of their springs with the modulus.
void ReportWallAndCrown(FILE *fp, float H, float tw, float th, float ts, float tc) {
    fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", H);
    fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", tw);
    fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", th);
    fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", ts);
    fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", tc);
}
void ReportWallAndCrownSprings(FILE *fp, float kw, float kc, float E) {
    fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", kw);
    fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", kc);
    fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", E);
}

// Faces of the walls and of the crown arch on both sides (drawing units =
// metres × s). The walls (half axis width B, thickness tw) stand on the inner
// and outer foot levels and end where they meet the crown faces; the crown
// (centre (0, yc), radius R, half angle θ rad) changes its thickness linearly
// from ts at the springing to tc at the top.
void DrawWallAndCrownFaces(CBase_SGT *pen, float s, float B, float tw, float yInner,
                           float yOuter, float yc, float R, float th, float ts, float tc) {
    constexpr int kSteps = 50;
    for (int face : {-1, 1}) { // inner, outer
        const float x = B + face * tw / 2, r0 = R + face * ts / 2;
        // where the wall face meets the crown face (the springing's thickness)
        const float a = r0 > 0 && x < r0 ? std::min(std::asin(x / r0), th + 0.5f) : th;
        const float yTop = yc + r0 * std::cos(a);
        const float yFoot = face < 0 ? yInner : yOuter;
        std::vector<float> xs, ys;
        for (int k = 0; k <= kSteps; ++k) {
            const float phi = a - k * a / kSteps;
            const float t = ts + (tc - ts) * (th > 0 ? 1 - std::min(phi, th) / th : 1.0f);
            const float r = R + face * t / 2;
            xs.push_back(-r * std::sin(phi) * s);
            ys.push_back((yc + r * std::cos(phi)) * s);
        }
        for (int side : {1, -1}) {
            std::vector<float> mx(xs.size());
            for (size_t i = 0; i < xs.size(); ++i)
                mx[i] = side * xs[i];
            pen->Draw_PLine(static_cast<int>(mx.size()), mx.data(), ys.data());
            pen->Draw_Line(-side * x * s, yFoot * s, -side * x * s, yTop * s);
        }
    }
}

void Rect(CFRect *r, float halfWidth, float height) {
    if (!r)
        return;
    r->left = -halfWidth;
    r->right = halfWidth;
    r->top = 0;
    r->bottom = height;
}
} // namespace

// ---------------------------------------------------------------- type 3
float CLining_ChengMenDongXing::CrownRadius() const {
    return floorHalfWidth / std::sin(Radians(crownHalfAngle));
}

float CLining_ChengMenDongXing::TotalHeight() const {
    return wallHeight + CrownRadius() * (1 - std::cos(Radians(crownHalfAngle)));
}

void CLining_ChengMenDongXing::ArchCentre(float *x, float *y) const {
    if (!x || !y)
        return;
    *x = 0;
    *y = wallHeight - CrownRadius() * std::cos(Radians(crownHalfAngle));
}

int CLining_ChengMenDongXing::LoadData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::LoadData(fp);
    char buf[lining_io::kLineBytes];
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f,%f", &floorHalfWidth, &floorThickness,
                       &floorSpring);
    ReadWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                     crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int CLining_ChengMenDongXing::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
    WriteWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                      crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int CLining_ChengMenDongXing::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
    ReportWallAndCrown(fp, wallHeight, wallThickness, crownHalfAngle, crownSpringingThickness,
                       crownThickness);
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    ReportWallAndCrownSprings(fp, wallSpring, crownSpring, elasticModulus);
    return 0;
}

int CLining_ChengMenDongXing::Calculate(FILE *report) {
    if (!report)
        return -1;
    const int n = owner ? owner->segmentsPerMember : 0;
    if (n < 1)
        return -1;
    const float B = floorHalfWidth, H = wallHeight, theta = Radians(crownHalfAngle);
    const float R = CrownRadius();
    LiningChain chain;
    chain.members.push_back(Member(n, B, 0, 0, floorSpring, [=, this](const int *nf, const int *mf,
                                                                 double *T, double *F) {
        return RunFloorSlab(n, B, floorThickness, floorSpring, nf, mf, T, F, 1, 0, 0, nullptr);
    }));
    chain.members.push_back(Member(n, H, kHalfPi, 0, wallSpring, [=, this](const int *nf, const int *mf,
                                                                      double *T, double *F) {
        return RunStraightMember(n, 0, H, wallThickness, wallSpring, nf, mf, T, F, 1, nullptr);
    }));
    chain.members.push_back(Member(n, R * theta, kHalfPi - theta, R, crownSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunCrownArch(n, R, crownSpringingThickness,
                                                           crownThickness, theta, H, 0,
                                                           crownSpring, nf, mf, T, F, 1, nullptr);
                                   }));
    SymmetryEnds(chain);
    const MemberTable table[3] = {
        {"\n底板(从中心向左等分%d段):\n\n", 2, floorSpring, floorThickness, floorThickness},
        {"\n侧墙(从底向上等分%d段):\n\n", 1, wallSpring, wallThickness, wallThickness},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, crownSpring, crownSpringingThickness,
         crownThickness}};
    return RunPortal(*this, chain, n, table, 3, report);
}

int CLining_ChengMenDongXing::GetBoundRect(CFRect *rect) {
    Rect(rect, floorHalfWidth, TotalHeight());
    return 0;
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
    DrawWallAndCrownFaces(pen, s, B, wallThickness, tf, -tf, cy, R, Radians(th),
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

int CLining_ChengMenDongXing::DrawGroutLoads(CBase_SGT *) { return 0; }

namespace {
ChainFigure Geometry(const CLining_ChengMenDongXing &p, int n) {
    float cx, cy;
    p.ArchCentre(&cx, &cy);
    const float B = p.floorHalfWidth;
    return PortalFigure(n,
                        {LineFigure(0, 0, -B, 0, 0, -1), WallFigure(B, 0, p.wallHeight),
                         CrownFigure(p.CrownRadius(), cy, Radians(p.crownHalfAngle))},
                        {p.floorSpring, p.wallSpring, p.crownSpring});
}
} // namespace

int CLining_ChengMenDongXing::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    return DrawPortalSketch(*this, pen,
                            {floorHalfWidth, floorHalfWidth, 0, wallHeight, floorThickness, wallThickness, cy,
                             CrownRadius(), crownHalfAngle, crownThickness});
}

int CLining_ChengMenDongXing::DrawResultDiagram(CBase_SGT *pen, int kind, int n,
                                                const double *nodes, int pass) {
    return DrawFigureDiagram(*this, pen, Geometry(*this, std::max(n, 1)), kind, n, nodes, pass);
}

int CLining_ChengMenDongXing::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes,
                                                int pass) {
    return DrawFigureDeformed(*this, pen, Geometry(*this, std::max(n, 1)), n, nodes, pass);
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

float CLining_ChengMenDX_FanGong::TotalHeight() const {
    const float th = Radians(crownHalfAngle);
    const float crownRise = th < 0.00001f ? 0.0f : ArcRadius(1) * (1 - std::cos(th));
    return crownRise + wallHeight + InvertRise();
}

int CLining_ChengMenDX_FanGong::LoadData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::LoadData(fp);
    char buf[lining_io::kLineBytes];
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f,%f,%f", &invertHalfWidth,
                       &invertHalfAngle, &invertThickness, &invertSpring);
    ReadWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                     crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int CLining_ChengMenDX_FanGong::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f,%f\n", invertHalfWidth, invertHalfAngle, invertThickness, invertSpring);
    WriteWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                      crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int CLining_ChengMenDX_FanGong::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底拱半宽：          \t\t%10.3f(m)\n", invertHalfWidth);
    fprintf(fp, "    底拱半中心角：      \t\t%10.3f(度)\n", invertHalfAngle);
    fprintf(fp, "    底拱厚度：          \t\t%10.3f(m)\n", invertThickness);
    ReportWallAndCrown(fp, wallHeight, wallThickness, crownHalfAngle, crownSpringingThickness,
                       crownThickness);
    fprintf(fp, "    底拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", invertSpring);
    ReportWallAndCrownSprings(fp, wallSpring, crownSpring, elasticModulus);
    return 0;
}

int CLining_ChengMenDX_FanGong::Calculate(FILE *report) {
    if (!report)
        return -1;
    const int n = owner ? owner->segmentsPerMember : 0;
    if (n < 1)
        return -1;
    const float H = wallHeight, alpha = Radians(invertHalfAngle), theta = Radians(crownHalfAngle);
    const float Ri = ArcRadius(0), Rc = ArcRadius(1), f = InvertRise();
    LiningChain chain;
    chain.members.push_back(Member(n, Ri * alpha, 0, Ri, invertSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunInvertArch(n, Ri, invertThickness,
                                                            invertThickness, alpha, invertSpring,
                                                            nf, mf, T, F, nullptr);
                                   }));
    chain.members.push_back(Member(n, H, kHalfPi - alpha, 0, wallSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunStraightMember(n, f, H, wallThickness, wallSpring,
                                                                nf, mf, T, F, 1, nullptr);
                                   }));
    chain.members.push_back(Member(n, Rc * theta, kHalfPi - theta, Rc, crownSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunCrownArch(n, Rc, crownSpringingThickness,
                                                           crownThickness, theta, H + f, 0,
                                                           crownSpring, nf, mf, T, F, 1, nullptr);
                                   }));
    SymmetryEnds(chain);
    const MemberTable table[3] = {
        {"\n底拱(从中心向左等分%d段):\n\n", 2, invertSpring, invertThickness, invertThickness},
        {"\n侧墙(从底向上等分%d段):\n\n", 1, wallSpring, wallThickness, wallThickness},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, crownSpring, crownSpringingThickness,
         crownThickness}};
    return RunPortal(*this, chain, n, table, 3, report);
}

int CLining_ChengMenDX_FanGong::GetBoundRect(CFRect *rect) {
    Rect(rect, invertHalfWidth, TotalHeight());
    return 0;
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
                const float a = std::asin(x / r) * 180 / kPi;
                pen->Draw_Arc(0, Ri * s, r * s, 270 - a, 270 + a);
                yFoot[k] = Ri - std::sqrt(r * r - x * x);
            }
        } else {
            pen->Draw_Line(-x * s, -face * tb / 2 * s, x * s, -face * tb / 2 * s);
            yFoot[k] = -face * tb / 2;
        }
    }
    if (Rc < 1e6f)
        DrawWallAndCrownFaces(pen, s, B, tw, yFoot[0], yFoot[1], cy, Rc, Radians(crownHalfAngle),
                              crownSpringingThickness, crownThickness);
    pen->Pop_ENV();
    DrawRebarLabels(pen, 0, memberRebar[0][0], memberRebar[0][1], 0, 0, 30, 0);
    DrawRebarLabels(pen, 1, memberRebar[1][0], memberRebar[1][1], -B, f + H / 2, 30, 0);
    DrawRebarLabels(pen, 2, memberRebar[2][0], memberRebar[2][1], 0, TotalHeight(), 30, 0);
    DrawRebarLabels(pen, 3, memberRebar[1][0], memberRebar[1][1], B, f + H / 2, 30, 0);
    return 1;
}

int CLining_ChengMenDX_FanGong::DrawGroutLoads(CBase_SGT *) { return 0; }

namespace {
ChainFigure Geometry(const CLining_ChengMenDX_FanGong &p, int n) {
    float cx, cy;
    p.ArcCentre(&cx, &cy, 1);
    const float B = p.invertHalfWidth, Ri = p.ArcRadius(0), al = Radians(p.invertHalfAngle);
    auto invert = Ri < 1e6f ? ArcFigure(0, Ri, Ri, 3 * kHalfPi, 3 * kHalfPi - al)
                            : LineFigure(0, 0, -B, 0, 0, -1);
    return PortalFigure(n,
                        {invert, WallFigure(B, p.InvertRise(), p.wallHeight),
                         CrownFigure(p.ArcRadius(1), cy, Radians(p.crownHalfAngle))},
                        {p.invertSpring, p.wallSpring, p.crownSpring});
}
} // namespace

int CLining_ChengMenDX_FanGong::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArcCentre(&cx, &cy, 1);
    return DrawPortalSketch(*this, pen,
                            {invertHalfWidth, invertHalfWidth, InvertRise(), wallHeight, invertThickness,
                             wallThickness, cy, ArcRadius(1), crownHalfAngle, crownThickness});
}

int CLining_ChengMenDX_FanGong::DrawResultDiagram(CBase_SGT *pen, int kind, int n,
                                                  const double *nodes, int pass) {
    return DrawFigureDiagram(*this, pen, Geometry(*this, std::max(n, 1)), kind, n, nodes, pass);
}

int CLining_ChengMenDX_FanGong::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes,
                                                  int pass) {
    return DrawFigureDeformed(*this, pen, Geometry(*this, std::max(n, 1)), n, nodes, pass);
}

// ---------------------------------------------------------------- type 4
using YuanJiao = CLining_ChengMenDongXingYuanJiao;

float YuanJiao::CrownRadius() const {
    return (floorHalfWidth + cornerRadius) / std::sin(Radians(crownHalfAngle));
}

float YuanJiao::TotalHeight() const {
    return cornerRadius + wallHeight + CrownRadius() * (1 - std::cos(Radians(crownHalfAngle)));
}

void YuanJiao::ArchCentre(float *x, float *y) const {
    if (!x || !y)
        return;
    *x = 0;
    *y = wallHeight + cornerRadius - CrownRadius() * std::cos(Radians(crownHalfAngle));
}

int YuanJiao::LoadData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::LoadData(fp);
    char buf[lining_io::kLineBytes];
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f,%f", &floorHalfWidth, &floorThickness,
                       &floorSpring);
    JSVsscanf::vsscanf(lining_io::ReadLine(fp, buf), "%f,%f", &cornerRadius, &cornerSpring);
    ReadWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                     crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int YuanJiao::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    CLining::SaveData(fp);
    fprintf(fp, "%f,%f,%f\n", floorHalfWidth, floorThickness, floorSpring);
    fprintf(fp, "%f,%f\n", cornerRadius, cornerSpring);
    WriteWallAndCrown(fp, wallHeight, wallThickness, wallSpring, crownHalfAngle,
                      crownSpringingThickness, crownThickness, crownSpring);
    return 0;
}

int YuanJiao::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n");
    fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", floorHalfWidth);
    fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", floorThickness);
    fprintf(fp, "    圆角半径：          \t\t%10.3f(m)\n", cornerRadius);
    ReportWallAndCrown(fp, wallHeight, wallThickness, crownHalfAngle, crownSpringingThickness,
                       crownThickness);
    fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", floorSpring);
    fprintf(fp, "    圆角围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", cornerSpring);
    ReportWallAndCrownSprings(fp, wallSpring, crownSpring, elasticModulus);
    return 0;
}

// Floor from the centre, the corner arc up to the wall (tangent to both: no
// turn at its ends), the wall, the crown half; symmetry cuts at both ends.
int YuanJiao::Calculate(FILE *report) {
    if (!report)
        return -1;
    const int n = owner ? owner->segmentsPerMember : 0;
    if (n < 1)
        return -1;
    if (CheckPositive("底板半宽", floorHalfWidth) || CheckPositive("圆角半径", cornerRadius) ||
        CheckAngle("顶拱半中心角", crownHalfAngle) || CheckPositive("底板厚度", floorThickness) ||
        CheckPositive("侧墙厚度", wallThickness) ||
        CheckPositive("顶拱拱脚厚度", crownSpringingThickness) ||
        CheckPositive("顶拱拱顶厚度", crownThickness))
        return -1;
    const float B = floorHalfWidth, r = cornerRadius, H = wallHeight;
    const float theta = Radians(crownHalfAngle), R = CrownRadius();
    const float tf = floorThickness, tw = wallThickness;
    LiningChain chain;
    chain.members.push_back(Member(n, B, 0, 0, floorSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunFloorSlab(n, B, tf, floorSpring, nf, mf, T, F, 1,
                                                           0, r, nullptr);
                                   }));
    chain.members.push_back(Member(n, r * kPi * 0.5f, 0, r, cornerSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunCornerArc(n, r, tf, tw, cornerSpring, nf, mf, T, F,
                                                           1, 0, nullptr);
                                   }));
    chain.members.push_back(Member(n, H, 0, 0, wallSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunStraightMember(n, r, H, tw, wallSpring, nf, mf, T,
                                                                F, 1, nullptr);
                                   }));
    chain.members.push_back(Member(n, R * theta, kHalfPi - theta, R, crownSpring,
                                   [=, this](const int *nf, const int *mf, double *T, double *F) {
                                       return RunCrownArch(n, R, crownSpringingThickness,
                                                           crownThickness, theta, H + r, 0,
                                                           crownSpring, nf, mf, T, F, 1, nullptr);
                                   }));
    SymmetryEnds(chain);
    const MemberTable table[4] = {
        {"\n底板(从中心向左等分%d段):\n\n", 2, floorSpring, tf, tf},
        {"\n圆角(从下向上等分%d段):\n\n", 1, cornerSpring, tf, tw},
        {"\n侧墙(从下向上等分%d段):\n\n", 1, wallSpring, tw, tw},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, crownSpring, crownSpringingThickness,
         crownThickness}};
    return RunPortal(*this, chain, n, table, 4, report);
}

int YuanJiao::GetBoundRect(CFRect *rect) {
    Rect(rect, floorHalfWidth + cornerRadius, TotalHeight());
    return 0;
}

int YuanJiao::DrawGroutLoads(CBase_SGT *) { return 0; }

namespace {
ChainFigure Geometry(const YuanJiao &p, int n) {
    float cx, cy;
    p.ArchCentre(&cx, &cy);
    const float B = p.floorHalfWidth, r = p.cornerRadius;
    ChainFigure fig = PortalFigure(
        n,
        {LineFigure(0, 0, -B, 0, 0, -1), ArcFigure(-B, r, r, 3 * kHalfPi, kPi),
         WallFigure(B + r, r, p.wallHeight), CrownFigure(p.CrownRadius(), cy, Radians(p.crownHalfAngle))},
        {p.floorSpring, p.cornerSpring, p.wallSpring, p.crownSpring});
    const float t[5] = {p.floorThickness, p.floorThickness, p.wallThickness, p.wallThickness,
                        p.crownThickness};
    for (int m = 0; m < 4; ++m)
        fig.members[m].tFirst = t[m], fig.members[m].tLast = t[m + 1];
    fig.members[3].tFirst = p.crownSpringingThickness;
    return fig;
}
} // namespace

int YuanJiao::DrawOutline(CBase_SGT *pen) {
    if (!pen)
        return -1;
    const ChainFigure fig = Geometry(*this, 10);
    const float s = drawingScale, B = floorHalfWidth, r = cornerRadius, H = wallHeight;
    float cx, cy;
    ArchCentre(&cx, &cy);
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
    pen->SetCurColor("8");
    DrawFigureCentreline(pen, fig, s, 0);
    pen->SetCurColor("7");
    DrawFigureFaces(pen, fig, s);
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

int YuanJiao::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    const float B = floorHalfWidth, r = cornerRadius;
    const int rc = DrawPortalSketch(*this, pen,
                                    {B, B + r, r, wallHeight, floorThickness, wallThickness, cy,
                                     CrownRadius(), crownHalfAngle, crownThickness});
    if (rc == 0) {
        pen->Push_ENV();
        pen->SetCurColor("4");
        DrawFigureRadius(pen, drawingScale, textHeight, -B, r, r, 225);
        pen->Pop_ENV();
    }
    return rc;
}

int YuanJiao::DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) {
    return DrawFigureDiagram(*this, pen, Geometry(*this, std::max(n, 1)), kind, n, nodes, pass);
}

int YuanJiao::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) {
    return DrawFigureDeformed(*this, pen, Geometry(*this, std::max(n, 1)), n, nodes, pass);
}
