// Lining shape type 14: the curved-wall lining.
#include "lining/shapes/qvqiang.h"

#include "services/funkv.h"

#include "lining/lining_io.h"

#include "corekit.h"

#include <cmath>
#include <utility>

using namespace lining_angles;

void CLining_QvQiang::ReadSideLine(CJsRecordReader &rd) {
    using namespace lining_io;
    lining_io::Scan(rd,
                    "侧拱半径,侧拱脚角度,侧拱厚度,侧拱围岩弹抗系数,侧拱圆心至仰拱脚高,"
                    "侧拱圆心至顶拱脚高,侧拱顶角度",
                    "%f,%f,%f,%f,%f,%f,%f", &sideRadius, &sideFootAngle, &sideThickness,
                    &sideSpring, &sideCentreToInvertFoot, &sideCentreToCrownFoot, &sideTopAngle);
    // the two angles are derived again before they are used
    rd.Range("侧拱脚角度", sideFootAngle, -360.0f, 360.0f);
    rd.Range("侧拱顶角度", sideTopAngle, -360.0f, 360.0f);
    SizeOrZero(rd, "侧拱圆心至仰拱脚高", sideCentreToInvertFoot);
    SizeOrZero(rd, "侧拱圆心至顶拱脚高", sideCentreToCrownFoot);
}

void CLining_QvQiang::WriteSideLine(FILE *fp) {
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f\n", sideRadius, sideFootAngle, sideThickness, sideSpring,
            sideCentreToInvertFoot, sideCentreToCrownFoot, sideTopAngle);
}

void CLining_QvQiang::ReportSideShape(FILE *fp) {
    fprintf(fp, "    侧拱圆心至仰拱脚高：\t\t%10.3f(m)\n", sideCentreToInvertFoot);
    fprintf(fp, "    侧拱圆心至顶拱脚高：\t\t%10.3f(m)\n", sideCentreToCrownFoot);
}

// The right wall passes through the invert's end (A, d) with its centre h_f
// higher: x_s solves x² − 2A·x + A² + h_f² − R2² = 0 (the smaller root, the
// centre on the far side); the springing lies h_t above the centre: X solves
// x² − 2x_s·x + x_s² + h_t² − R2² = 0 (the larger root). Each quadratic is
// solved on its own: a missing root is never the other equation's.
CLining_QvQiang::Points CLining_QvQiang::Compute() const {
    Points p{};
    const float R1 = invertRadius, a1 = Radians(invertHalfAngle), R2 = sideRadius;
    const float hf = sideCentreToInvertFoot, ht = sideCentreToCrownFoot;
    p.A = R1 * std::sin(a1);
    p.d = R1 * (1 - std::cos(a1));
    p.ok = 1;
    float r1 = 0, r2 = 0;
    if (CFunKV::QuadraticRoots(1, -2 * p.A, p.A * p.A + hf * hf - R2 * R2, r1, r2))
        p.xs = r2;
    else
        p.xs = p.A, p.ok = 0;
    p.ys = p.d + hf;
    r1 = r2 = 0;
    if (CFunKV::QuadraticRoots(1, -2 * p.xs, p.xs * p.xs + ht * ht - R2 * R2, r1, r2))
        p.X = r1;
    else
        p.X = p.xs, p.ok = 0;
    p.Hs = p.d + hf + ht;
    const float a3 = Radians(crownHalfAngle);
    p.R3 = p.X / std::sin(a3);
    p.h = p.R3 * (1 - std::cos(a3));
    return p;
}

int CLining_QvQiang::GetKeyPoints(float *invertX, float *invertY, float *sideX, float *sideY,
                                  float *crownX, float *crownY, float *A, float *d, float *e,
                                  float *f, float *X, float *h, float *R3) {
    const Points p = Compute();
    const float a3 = Radians(crownHalfAngle);
    const float out[13] = {
        0,         invertRadius, p.xs, p.ys, 0,   p.Hs - p.R3 * std::cos(a3), p.A, p.d,
        p.X - p.A, p.Hs - p.d,   p.X,  p.h,  p.R3};
    float *to[13] = {invertX, invertY, sideX, sideY, crownX, crownY, A, d, e, f, X, h, R3};
    for (int k = 0; k < 13; ++k)
        if (to[k])
            *to[k] = out[k];
    const double foot = JH_GetAngle(p.xs, p.ys, p.A, p.d) * 180 / 3.1415927;
    sideFootAngle = static_cast<float>(360 - foot);
    if (sideFootAngle >= 360)
        sideFootAngle = 0;
    sideTopAngle = static_cast<float>(JH_GetAngle(p.xs, p.ys, p.X, p.Hs) * 180 / 3.1415927);
    return p.ok ? 0 : -1;
}

float CLining_QvQiang::CrownRadius() {
    float r = 0;
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &r);
    return r;
}

float CLining_QvQiang::HalfWidth() const {
    return Compute().X;
}

float CLining_QvQiang::TotalHeight() const {
    const Points p = Compute();
    return p.Hs + p.h;
}

// The left wall about (−x_s, y_s) from its foot at the invert's end up to
// the springing (polar angles decreasing).
CLiningHorseshoe::Arc CLining_QvQiang::SideArc() const {
    const Points p = Compute();
    Arc a;
    a.cx = -p.xs, a.cy = p.ys, a.r = sideRadius;
    a.last = JH_GetAngle(a.cx, a.cy, -p.X, p.Hs);
    a.first = JH_GetAngle(a.cx, a.cy, -p.A, p.d);
    if (a.last > a.first)
        a.first += kTwoPi;
    return a;
}

CLiningHorseshoe::Arc CLining_QvQiang::CrownArc() const {
    const Points p = Compute();
    const float a3 = Radians(crownHalfAngle);
    Arc a;
    a.cx = 0, a.cy = p.Hs - p.R3 * std::cos(a3), a.r = p.R3;
    a.first = 1.5707964f + a3;
    a.last = 1.5707964f;
    return a;
}

namespace {
int CheckNotNegative(const char *what, float value) {
    return value >= 0 ? 0 : RefuseShapeValue(what, value);
}
} // namespace

int CLining_QvQiang::CheckGeometry() {
    if (CheckInvertAndCrown() || CheckNotNegative("侧拱圆心至仰拱脚高", sideCentreToInvertFoot) ||
        CheckNotNegative("侧拱圆心至顶拱脚高", sideCentreToCrownFoot))
        return -1;
    const float R2 = sideRadius;
    for (auto [what, h] :
         {std::pair<const char *, float>{"侧拱圆心至仰拱脚高", sideCentreToInvertFoot},
          {"侧拱圆心至顶拱脚高", sideCentreToCrownFoot}})
        if (h > R2) {
            tell_error1(201, "衬砌参数“%s”的值%s大于侧拱半径%s，侧拱不能成形，不能计算！", what,
                        KvPlainNumber(h).c_str(), KvPlainNumber(R2).c_str());
            return -1;
        }
    if (Compute().X <= 0.00001f)
        return RefuseShapeValue("侧拱圆心至顶拱脚高", sideCentreToCrownFoot);
    return 0;
}

// The runner takes the subtended angle θ_foot − θ_top and the top's polar
// angle; the turn from the invert is the difference of the two arcs'
// directions to the invert's end.
CLiningHorseshoe::Member CLining_QvQiang::SideMember(int n) {
    GetKeyPoints(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr); // refreshes the derived angles
    const Points p = Compute();
    const Arc a = SideArc();
    const float joint =
        JH_GetAngle(0, invertRadius, -p.A, p.d) - JH_GetAngle(a.cx, a.cy, -p.A, p.d);
    return SideArcMember(n,
                         {.R = a.r,
                          .t1 = sideThickness,
                          .t2 = sideThickness,
                          .phi = a.first - a.last,
                          .y0 = p.d,
                          .k = sideSpring},
                         a.last, joint, "\n侧拱(从下向上等分%d段):\n\n", 1);
}

CLiningHorseshoe::Member CLining_QvQiang::CrownMember(int n) {
    const Points p = Compute();
    const Arc s = SideArc(), c = CrownArc();
    const float joint = JH_GetAngle(s.cx, s.cy, -p.X, p.Hs) - JH_GetAngle(c.cx, c.cy, -p.X, p.Hs);
    return CrownArcMember(n,
                          {.R = c.r,
                           .t1 = sideThickness,
                           .t2 = crownThickness,
                           .phi = Radians(crownHalfAngle),
                           .y0 = p.Hs,
                           .k = crownSpring},
                          joint, "\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0);
}
