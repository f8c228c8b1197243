// Portal-arch lining shapes: on a flat floor slab (type 3) and on an inverted
// arch (type 5). Both are analysed on their left half as a chain from the
// bottom centre (a symmetry cut) over the wall to the crown (a symmetry cut).
#include "lining/chenqidata.h"
#include "lining/lining_io.h"
#include "lining/shapes/chengmen.h"
#include "lining/shapes/chengmen_fangong.h"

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

// Centre-line position of a node of the analysed left half, its direction of
// travel along the chain and its outward normal (towards the rock), metres.
struct NodeGeom {
    float x, y, tx, ty, nx, ny;
};

// The three members of a portal half: member 0 floor or invert, 1 wall, 2 crown.
struct PortalGeom {
    std::vector<NodeGeom> nodes; // 3 (n + 1), chain order
    float springs[3];
};

const char *LabelFormat(int kind) { return kind <= 2 ? "%.1f" : "%.3f"; }

// Value of a diagram kind at a node (pass 0 negates Q and W).
double DiagramValue(int kind, const double *node, float spring, int pass) {
    switch (kind) {
    case 0: return node[0];
    case 1: return pass ? node[1] : -node[1];
    case 2: return node[2];
    case 3: return node[3] * 1000;
    case 4: return node[4] * 1000;
    case 5: return (pass ? 1 : -1) * node[5] * 57.2957763671875;
    case 6: return node[4] > 0 ? spring * node[4] * 1000 : 0.0; // kPa
    default: return 0;
    }
}

void DrawCentreline(CBase_SGT *pen, const PortalGeom &g, float s, float width) {
    const int count = static_cast<int>(g.nodes.size());
    std::vector<float> xs(count), ys(count);
    for (int side : {1, -1}) {
        for (int i = 0; i < count; ++i)
            xs[i] = side * g.nodes[i].x * s, ys[i] = g.nodes[i].y * s;
        pen->Draw_PLine(count, xs.data(), ys.data(), width);
    }
}

// Result diagram of one kind normal to the members, moved inwards by
// value × scale (outwards with the side flag); pass 0 mirrors the figure.
int DrawPortalDiagram(CLining &lin, CBase_SGT *pen, const PortalGeom &g, int kind, int n,
                      const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("7");
    DrawCentreline(pen, g, s, 0.2f * th);
    pen->SetCurColor("3");
    float scale = 1;
    int flip = 0;
    lin.GetDiagramStyle(kind, nullptr, &scale, &flip);
    const float dir = flip ? 1.0f : -1.0f; // inwards unless flipped
    const float mx = pass ? 1.0f : -1.0f;
    for (int m = 0; m < 3; ++m) {
        std::vector<float> xs, ys;
        for (int i = 0; i <= n; ++i) {
            const int k = m * (n + 1) + i;
            const NodeGeom &q = g.nodes[k];
            const double v = DiagramValue(kind, nodes + 6 * k, g.springs[m], pass);
            const float d = static_cast<float>(v) * scale * dir;
            const float x = mx * (q.x + q.nx * d) * s, y = (q.y + q.ny * d) * s;
            if (i == 0) {
                xs.push_back(mx * q.x * s);
                ys.push_back(q.y * s);
            }
            xs.push_back(x);
            ys.push_back(y);
            if (i == 0 || i == n) {
                char txt[32];
                snprintf(txt, sizeof txt, LabelFormat(kind), v);
                pen->Draw_Text(x + th, y + th, th, 0, txt);
            }
        }
        const NodeGeom &e = g.nodes[m * (n + 1) + n];
        xs.push_back(mx * e.x * s);
        ys.push_back(e.y * s);
        pen->Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data());
    }
    pen->Pop_ENV();
    return 0;
}

// Deformed shape: every node moved by U along the chain and V along the
// outward normal, times the V diagram scale.
int DrawPortalDeformed(CLining &lin, CBase_SGT *pen, const PortalGeom &g, int n,
                       const double *nodes, int pass) {
    if (!pen || !nodes || n <= 0)
        return -1;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("7");
    DrawCentreline(pen, g, s, 0.2f * th);
    pen->SetCurColor("3");
    float scale = 1;
    lin.GetDiagramStyle(4, nullptr, &scale, nullptr);
    const float mx = pass ? 1.0f : -1.0f;
    const int count = static_cast<int>(g.nodes.size());
    std::vector<float> xs(count), ys(count);
    for (int k = 0; k < count; ++k) {
        const NodeGeom &q = g.nodes[k];
        const double *node = nodes + 6 * k;
        const float u = static_cast<float>(node[3]) * scale, v = static_cast<float>(node[4]) * scale;
        xs[k] = mx * (q.x + q.tx * u + q.nx * v) * s;
        ys[k] = (q.y + q.ty * u + q.ny * v) * s;
        const int i = k % (n + 1);
        if (i == 0 || i == n) {
            char txt[64];
            snprintf(txt, sizeof txt, "(%.2f, %.2f)", node[3] * 1000, node[4] * 1000);
            pen->Draw_Text(xs[k] - 3 * th, ys[k] - 2 * th, th, 0, txt);
        }
    }
    pen->Draw_PLine(count, xs.data(), ys.data());
    pen->Pop_ENV();
    return 0;
}

// Sketch: the base sketch (loads, supports, title), the outline and the
// dimensions: half width, bottom thickness, wall height and thickness, crown
// radius, half angle and top thickness (metres; drawing units = m × scale).
struct SketchSizes {
    float B, yFoot, H, tBottom, tw, yc, R, thetaDeg, tTop;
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
    dim(-z.B - off, z.yFoot + z.H, -z.B - off, z.yFoot, z.H, 0);
    dim(-z.B - z.tw / 2, z.yFoot + z.H / 2, -z.B + z.tw / 2, z.yFoot + z.H / 2, z.tw, 0);
    if (z.R < 1e6f) {
        const float a = (90 + z.thetaDeg / 2) * kPi / 180;
        snprintf(txt, sizeof txt, "R=%.3f", z.R);
        pen->Draw_Text_Along_Line(0, z.yc * s, z.R * std::cos(a) * s, (z.yc + z.R * std::sin(a)) * s,
                                  0, 3, txt, th, th / 3);
        pen->Draw_Line(0, z.yc * s, z.R * std::cos(a) * s, (z.yc + z.R * std::sin(a)) * s);
        snprintf(txt, sizeof txt, "%.1f", z.thetaDeg);
        pen->Draw_DimJiaoDu(0, z.yc * s, 90, 90 + z.thetaDeg, txt, th / 2);
        dim(0, z.yc + z.R + z.tTop / 2, 0, z.yc + z.R - z.tTop / 2, z.tTop, 0);
    }
    pen->Pop_ENV();
    return 0;
}

// Wall nodes from its foot (−B, yFoot) up by H, then the crown half of
// radius R and half angle θ (rad) about (0, yc) from the springing to the top.
void AddWallAndCrown(PortalGeom &g, int n, float B, float yFoot, float H, float R, float yc,
                     float th) {
    for (int i = 0; i <= n; ++i)
        g.nodes.push_back({-B, yFoot + i * H / n, 0, 1, -1, 0});
    for (int i = 0; i <= n; ++i) {
        const float phi = th - i * th / n;
        g.nodes.push_back({-R * std::sin(phi), yc + R * std::cos(phi), std::cos(phi),
                           std::sin(phi), -std::sin(phi), std::cos(phi)});
    }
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
PortalGeom Geometry(const CLining_ChengMenDongXing &p, int n) {
    PortalGeom g;
    const float B = p.floorHalfWidth, H = p.wallHeight, R = p.CrownRadius();
    const float th = Radians(p.crownHalfAngle);
    float cx, cy;
    p.ArchCentre(&cx, &cy);
    for (int i = 0; i <= n; ++i)
        g.nodes.push_back({-i * B / n, 0, -1, 0, 0, -1});
    AddWallAndCrown(g, n, B, 0, H, R, cy, th);
    g.springs[0] = p.floorSpring, g.springs[1] = p.wallSpring, g.springs[2] = p.crownSpring;
    return g;
}
} // namespace

int CLining_ChengMenDongXing::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArchCentre(&cx, &cy);
    return DrawPortalSketch(*this, pen,
                            {floorHalfWidth, 0, wallHeight, floorThickness, wallThickness, cy,
                             CrownRadius(), crownHalfAngle, crownThickness});
}

int CLining_ChengMenDongXing::DrawResultDiagram(CBase_SGT *pen, int kind, int n,
                                                const double *nodes, int pass) {
    return DrawPortalDiagram(*this, pen, Geometry(*this, std::max(n, 1)), kind, n, nodes, pass);
}

int CLining_ChengMenDongXing::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes,
                                                int pass) {
    return DrawPortalDeformed(*this, pen, Geometry(*this, std::max(n, 1)), n, nodes, pass);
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
PortalGeom Geometry(const CLining_ChengMenDX_FanGong &p, int n) {
    PortalGeom g;
    const float B = p.invertHalfWidth, H = p.wallHeight, f = p.InvertRise();
    const float Ri = p.ArcRadius(0), Rc = p.ArcRadius(1);
    const float al = Radians(p.invertHalfAngle), th = Radians(p.crownHalfAngle);
    float cx, cy;
    p.ArcCentre(&cx, &cy, 1);
    for (int i = 0; i <= n; ++i) {
        const float psi = i * al / n;
        if (Ri < 1e6f)
            g.nodes.push_back({-Ri * std::sin(psi), Ri - Ri * std::cos(psi), -std::cos(psi),
                               std::sin(psi), -std::sin(psi), -std::cos(psi)});
        else
            g.nodes.push_back({-i * B / n, 0, -1, 0, 0, -1});
    }
    AddWallAndCrown(g, n, B, f, H, Rc, cy, th);
    g.springs[0] = p.invertSpring, g.springs[1] = p.wallSpring, g.springs[2] = p.crownSpring;
    return g;
}
} // namespace

int CLining_ChengMenDX_FanGong::DrawCalcSketch(CBase_SGT *pen) {
    float cx, cy;
    ArcCentre(&cx, &cy, 1);
    return DrawPortalSketch(*this, pen,
                            {invertHalfWidth, InvertRise(), wallHeight, invertThickness,
                             wallThickness, cy, ArcRadius(1), crownHalfAngle, crownThickness});
}

int CLining_ChengMenDX_FanGong::DrawResultDiagram(CBase_SGT *pen, int kind, int n,
                                                  const double *nodes, int pass) {
    return DrawPortalDiagram(*this, pen, Geometry(*this, std::max(n, 1)), kind, n, nodes, pass);
}

int CLining_ChengMenDX_FanGong::DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes,
                                                  int pass) {
    return DrawPortalDeformed(*this, pen, Geometry(*this, std::max(n, 1)), n, nodes, pass);
}
