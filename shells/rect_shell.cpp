// Shallow spherical shell on a rectangular plan on edge beams: forces from the
// coefficient tables at the grid points of a quarter, stresses and their checks,
// shell bars, diagonal bars and the two edge members.
#include "shells/rect_tables.h"
#include "shells/shell.h"
#include "shells/shell_design.h"

#include "winapi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPlanRatios[4] = {1.0f, 1.2f, 1.4f, 1.6f};
constexpr float kRiseRatios[5] = {2, 4, 6, 8, 10};
constexpr float kRiseTol = 0.02f; // relative deviation of f/t1 from a table's ratio
constexpr float kPlanTol = 0.01f; // deviation of b/a from a table's ratio
constexpr float kMaxThinness = 0.05f, kRiseLimit = 0.2f, kRiseAllowance = 0.01f;
constexpr float kOneMinusNu2 = 0.9722222f; // 1 − (1/6)²

// Tables differ in length, so the lengths of those before are summed: table 6 starts at 5 · 36 · 9
// = 1620.
int TableOffset(int table) {
    int off = 0;
    for (int t = 1; t < table; ++t)
        off += RectTableRows(t) * 9;
    return off;
}

} // namespace

// The row count grows by 6 after every fifth table: 36 for tables 1 to 5, 42 for 6 to 10. A table
// out of range gives 0, which makes GetRectShellCoef turn down any n.
int RectTableRows(int table) {
    if (table < 1 || table > kRectTableCount)
        return 0;
    return 6 * (6 + (table - 1) / 5);
}

// All three indices count from 1. Table 6, n = 2, c = 3 is at 1620 + 9 + 2 = 1631.
float GetRectShellCoef(int table, int n, int c) {
    if (n < 1 || n > RectTableRows(table) || c < 1 || c > 9)
        return 0;
    return G_RectShellTables[TableOffset(table) + (n - 1) * 9 + (c - 1)];
}

// The sphere passes through the crown and the plan corners, d being half the diagonal. With a =
// 10, b = 12 and f = 2, d² = 61 and R = 65 / 4 = 16.25 m.
void CTotalData1::CalcSphereRadius() {
    const float d = std::sqrt(a * a + b * b) / 2;
    R = (f * f + d * d) / (2 * f);
}

int CTotalData1::CheckApplicable() {
    if (t1 / 1000.0f / R > kMaxThinness || f / a - kRiseLimit > kRiseAllowance ||
        f / b - kRiseLimit > kRiseAllowance)
        return 0;
    if (t2 < t1) {
        KvMessageBox("壳底厚度小于壳顶厚度!");
        return 0;
    }
    return 1;
}

// Besides returning the table, or −1, this sets pointCount and numbers the points, which the later
// steps rely on. b/a = 1.2 and f/t1 = 8 give i = 1 and k = 3, so table 3 + 5 + 1 = 9 with 42
// points.
int CTotalData1::FindTable(float t1m) {
    const float v = f / t1m, g = b / a;
    int k = -1, i = -1;
    for (int j = 0; j < 5 && k < 0; ++j)
        if (std::fabs(v - kRiseRatios[j]) / kRiseRatios[j] <= kRiseTol)
            k = j;
    for (int j = 0; j < 4 && i < 0; ++j)
        if (std::fabs(g - kPlanRatios[j]) < kPlanTol)
            i = j;
    if (i >= 0)
        pointCount = 6 * (6 + i);
    for (int n = 0; n < pointCount; ++n)
        points[n].number = n + 1;
    return (i < 0 || k < 0) ? -1 : k + 5 * i + 1;
}

int CTotalData1::LoadCoefficients(int table) {
    if (table < 0) {
        KvMessageBox("无表文件");
        computed = 0;
        return 0;
    }
    // Slots 0 to 7 take columns 2 to 9 and slot 8 takes column 1, the deflection; CalcPoints reads
    // them by slot.
    for (int n = 1; n <= pointCount; ++n)
        for (int c = 0; c < 9; ++c)
            points[n - 1].coef[c] = GetRectShellCoef(table, n, c == 8 ? 1 : c + 2);
    return 1;
}

float CTotalData1::ThicknessAt(float x, float y) const {
    const float t1m = t1 / 1000.0f, t2m = t2 / 1000.0f;
    const float rho = std::sqrt(x * x + y * y), corner = std::sqrt(a * a / 4 + b * b / 4);
    // The r0 test also keeps the divisor below positive. With a = 6, b = 8 and r0 = 1 m the corner
    // is at 5; t1 = 80 and t2 = 120 mm then give 80 + 2 · 40 / 4 = 100 mm at rho = 3.
    if (rho <= r0 || r0 >= corner)
        return t1m;
    return t1m + (rho - r0) * (t2m - t1m) / (corner - r0);
}

void CTotalData1::InitStrengths() {
    const ShellDesignSettings s = DesignSettings(*this, beamBarGrade, layout);
    ShellStrengths(s, ftd, fcd, fy);
}

void CTotalData1::CalcPoints() {
    const int rows = pointCount / 6;
    const float t1m = t1 / 1000.0f;
    const double D = double(Ed) * t1m * t1m * t1m / 12.0 / kOneMinusNu2;
    for (int n = 0; n < pointCount; ++n) {
        CaculatePoint1 &p = points[n];
        const float *c = p.coef; // columns 2..9, 1
        // Six columns lie a/10 apart from x = 0, and the rows run from edge a down to y = 0. With
        // 36 points, n = 8 is column 2 of row 1, so x = 0.2·a and y = 0.4·b.
        p.x = (n % 6) * a / 10;
        p.y = b / 2 - (n / 6) * (b / 2) / (rows - 1);
        p.h = ThicknessAt(p.x, p.y);
        const float qa2 = q * a * a * 0.001f;
        p.Nx = c[0] * qa2 / t1m;
        p.Ny = c[1] * qa2 / t1m;
        p.S = c[2] * qa2 / t1m;
        p.Mx = c[3] * qa2;
        p.My = c[4] * qa2;
        p.Mxy = c[5] * qa2;
        // Shear per metre scales with q·a, where the moments scale with q·a².
        p.Qx = c[6] * q * a * 0.001f;
        p.Qy = c[7] * q * a * 0.001f;
        p.OMiGa = float(c[8] * q * std::pow(double(a), 4) * 0.001 / D); // m
        const float mid = (p.Nx + p.Ny) / 2,
                    rad = std::sqrt(p.S * p.S + (p.Nx - p.Ny) * (p.Nx - p.Ny) / 4);
        p.Nmax = mid + rad;
        p.Nmin = mid - rad;
        p.sigma1 = p.Nmax / (1000 * p.h);
        p.sigma2 = p.Nmin / (1000 * p.h);
        p.Alfa = p.Ny == p.Nx ? -0.7853982f : 0.5f * std::atan2(2 * p.S, p.Ny - p.Nx);
    }
}

void CTotalData1::DesignShellStrip(float &top, float &bottom, float M, float N, float h,
                                   float width) {
    const ShellDesignSettings s = DesignSettings(*this, shellBarGrade, layout);
    DesignShellSection(s, M, N, width * 1000.0f, h * 1000.0f, top, bottom);
}

// Codes 1 and 2 are tension and compression along x, 3 and 4 along y. The y direction runs last,
// so its finding replaces one along x; bars are designed whether or not a check fails.
void CTotalData1::CheckPoint(CaculatePoint1 &p) {
    p.checkFlag = 0;
    const int n = p.number;
    // x direction, then y: the more pulled face against 4·ftd, the more
    // compressed one against fcd (sagging moments pull the bottom face)
    auto direction = [&](float N, float M, float &top, float &bottom, float &asTop, float &asBottom,
                         int tensionFlag) {
        ShellFaceStresses(N, M, p.h, top, bottom);
        if (std::max(top, bottom) > 4 * ftd) {
            p.checkFlag = tensionFlag;
            tell_error1(1, "%d点拉应力>4ftd, 壳体厚度不满足, 请增加壳厚!!", n);
        }
        DesignShellStrip(asTop, asBottom, M, N, p.h, 1.0f);
        if (std::min(top, bottom) < -fcd) {
            p.checkFlag = tensionFlag + 1;
            tell_error1(1, "%d点压应力>fcd, 壳体厚度不满足, 请增加壳厚!!", n);
        }
    };
    direction(p.Nx, p.Mx, p.sigmaXTop, p.sigmaXBottom, p.asXTop, p.asXBottom, 1);
    direction(p.Ny, p.My, p.sigmaYTop, p.sigmaYBottom, p.asYTop, p.asYBottom, 3);
}

void CTotalData1::CheckPoints() {
    tell_error1(-1111, "");
    for (int n = 0; n < pointCount; ++n)
        CheckPoint(points[n]);
    // The principal stresses are tested after the loop above, so that code 5 replaces what
    // CheckPoint set.
    for (int n = 0; n < pointCount; ++n)
        if (points[n].sigma1 > 4 * ftd) {
            points[n].checkFlag = 5;
            tell_error1(1, "%d点拉应力>4ftd, 砼强度不满足!!", n + 1);
        }
    for (int n = 0; n < pointCount; ++n)
        if (std::fabs(points[n].sigma2) > fcd) {
            points[n].checkFlag = 5;
            tell_error1(1, "%d点压应力>fcd, 砼强度不满足!!", n + 1);
        }
}

// Edge a lies b/2 from the centre and edge b lies a/2 from it, hence the crossed letters. With a =
// 10, b = 12, f = 2 and R = 16.25, riseA is 0.85 m and riseB 1.21 m.
void CTotalData1::CalcEdgeRises() {
    riseA = std::sqrt(R * R - b * b / 4) + (f - R);
    riseB = std::sqrt(R * R - a * a / 4) + (f - R);
}

void CTotalData1::CalcEdgeMembers() {
    CalcEdgeRises();
    const ShellDesignSettings s = DesignSettings(*this, beamBarGrade, layout);
    // One edge: stations from the middle towards the corner at distances u_k,
    // segment forces F_k from the membrane shear, section depth under the arch.
    auto edge = [&](int first, int count, float half, float rise, float du, auto shearAt,
                    auto vertAt, float &reaction) {
        // Radius of the edge arch from its half chord and rise, which must not be zero.
        const float rho = (rise * rise + half * half) / (2 * rise);
        reaction = 0;
        float u[9] = {};
        for (int k = 0; k < count; ++k) {
            // Each station is the middle of its segment: for edge a with a = 10 m, du = 1 and u
            // runs from 0.5 to 4.5 m.
            u[k] = du / 2 + k * du;
            const float th = std::asin(std::min(1.0f, u[k] / rho));
            edgeDepth[first + k] = hb / 1000.0f + rise - (1 - std::cos(th)) * rho;
            // The mean of the shears at both segment ends is used, so an edge needs count + 1 grid
            // points.
            edgeForce[first + k] = du * (shearAt(k) + shearAt(k + 1)) / 2;
            // u/rho is the sine of the arch slope, so the vertical part of the edge force is taken
            // off the support shear.
            reaction += du * (vertAt(k) + vertAt(k + 1)) / 2 - edgeForce[first + k] * u[k] / rho;
        }
        // A second loop, because station k sums the forces and depths of the stations from itself
        // to the corner.
        for (int k = 0; k < count; ++k) {
            const float dk = edgeDepth[first + k];
            float Nk = 0, Mk = edgeForce[first + k] * dk / 2;
            for (int j = k; j < count; ++j)
                Nk += edgeForce[first + j];
            for (int j = k + 1; j < count; ++j)
                Mk += edgeForce[first + j] * (edgeDepth[first + j] - dk / 2);
            edgeN[first + k] = Nk;
            edgeM[first + k] = Mk;
            DesignShellSection(s, Mk, std::fabs(Nk), float(bw), edgeDepth[first + k] * 1000.0f,
                               edgeAsTop[first + k], edgeAsBottom[first + k]);
        }
    };
    // edge a (y = b/2): points 1..6 from its middle to the corner
    edge(
        0, 5, a / 2, riseA, a / 10, [&](int k) { return points[k].S; },
        [&](int k) { return points[k].Qy; }, reactionA);
    // edge b (x = a/2): the points of column 5 from the middle (point N) to the corner
    const int N = pointCount, count = pointCount / 6 - 1;
    edgeBStations = count;
    // Stepping back by 6 from N − 1 stays in the last column: 36 points give indices 35, 29, 23,
    // 17, 11 and 5.
    edge(
        5, count, b / 2, riseB, (b / 2) / count, [&](int j) { return points[N - 1 - 6 * j].S; },
        [&](int j) { return points[N - 1 - 6 * j].Qx; }, reactionB);
}

// FindTable must precede LoadCoefficients, which also stops the run on −1. CheckPoints needs the
// strengths and the forces, and the diagonal bars need the maxima over all points.
int CTotalData1::Calculate() {
    JS_ERROR_CODE = 0;
    if (!CheckInput(true))
        return 0;
    CalcSphereRadius();
    if (!CheckApplicable())
        return Refuse("本软件不适合这种扁壳");
    const int table = FindTable(t1 / 1000.0f);
    if (!LoadCoefficients(table)) {
        KvMessageBox("无表文件!");
        return 0;
    }
    double E = 0;
    if (!ShellDesignModulus(concreteGrade, E))
        return Refuse("本软件不适合这种扁壳");
    Ed = float(E);
    InitStrengths();
    CalcPoints();
    CheckPoints();
    maxAsXTop = maxAsXBottom = maxAsYTop = maxAsYBottom = 0;
    for (int n = 0; n < pointCount; ++n) {
        maxAsXTop = std::max(maxAsXTop, points[n].asXTop);
        maxAsXBottom = std::max(maxAsXBottom, points[n].asXBottom);
        maxAsYTop = std::max(maxAsYTop, points[n].asYTop);
        maxAsYBottom = std::max(maxAsYBottom, points[n].asYBottom);
    }
    // diagonal bars where the principal tension exceeds what the concrete and
    // the x and y bars carry (Fb in N per metre)
    const float Fb = (maxAsXTop + maxAsXBottom + maxAsYTop + maxAsYBottom) * fy / 2;
    for (int n = 0; n < pointCount; ++n) {
        CaculatePoint1 &p = points[n];
        p.asDiagTop = p.asDiagBottom = 0;
        if (p.sigma1 > ftd && p.h * 1000 * 1000 * ftd / 1000 < p.Nmax) {
            // Nmax = 250 kN/m with Fb = 144000 N and fy = 360 leaves 106000 / 360 / 2 = 147 mm² a
            // face; the clamp gives 0 where the x and y bars suffice.
            const float Ad = (1000 * p.Nmax - Fb) / fy / 2;
            p.asDiagTop = p.asDiagBottom = std::max(Ad, 0.0f);
        }
    }
    CalcEdgeMembers();
    computed = 1;
    return 1;
}
