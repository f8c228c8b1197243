// Shallow spherical shell on a regular-hexagonal plan on edge beams: forces from
// the coefficient tables at 15 points of one twelfth of the plan, stresses and
// their checks, shell bars, diagonal bars and the edge beam.
#include "shells/hex_tables.h"
#include "shells/shell.h"
#include "shells/shell_design.h"

#include "winapi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRiseRatios[5] = {2, 4, 6, 8, 10};
constexpr float kRiseTol = 0.01f; // relative deviation of f/t1 from a table's ratio
constexpr float kMaxThinness = 0.05f, kRiseLimit = 0.2f;
constexpr float kOneMinusNu2 = 0.9722222f;   // 1 − (1/6)²
constexpr float kDiagonalAngle = 0.2617994f; // the diagonal bars lie at 15°

} // namespace

// Table, point and column count from 1; an index out of range yields 0 instead of a read outside
// the array. A table holds 15 · 7 = 105 values, so table 2, point 3, column 4 is at 105 + 14 + 3 =
// 122.
float GetHexShellCoef(int table, int point, int column) {
    if (table < 1 || table > 5 || point < 1 || point > 15 || column < 1 || column > 7)
        return 0;
    return G_HexShellTables[(table - 1) * 105 + 7 * (point - 1) + (column - 1)];
}

// The sphere passes through the crown and the plan corners, which lie a from the centre; f must
// not be zero. With a = 10 and f = 2, R = 104 / 4 = 26 m.
void CTotalData::CalcSphereRadius() {
    R = (a * a + f * f) / (2 * f);
}

// The middle of an edge lies a·√3/2 from the centre, hence 0.75·a². With a = 10, f = 2 and R = 26
// the rise there is 24.515 − 24 = 0.515 m.
void CTotalData::CalcEdgeMidRise() {
    fm = std::sqrt(R * R - 0.75f * a * a) + (f - R);
}

int CTotalData::CheckApplicable() {
    if (t1 / 1000.0f / R > kMaxThinness || f / (2 * a) > kRiseLimit)
        return 0;
    if (t2 < t1) {
        KvMessageBox("壳底厚度小于壳顶厚度!");
        return 0;
    }
    return 1;
}

// With t1 = 80 mm, f = 0.484 m gives 6.05, within 1% of 6, so table 3; f = 0.49 m gives 6.125 and
// −1.
int CTotalData::FindTable() {
    const float rho = f / (t1 / 1000.0f);
    for (int k = 0; k < 5; ++k)
        if (std::fabs(rho - kRiseRatios[k]) / kRiseRatios[k] < kRiseTol)
            return k + 1;
    return -1;
}

float CTotalData::ThicknessAt(const CaculatePoint &p) const {
    const float t1m = t1 / 1000.0f, t2m = t2 / 1000.0f;
    const float d = std::sqrt(p.x * p.x + p.y * p.y);
    // The r0 test also keeps the divisor below positive. With t1 = 80 and t2 = 120 mm, r0 = 2, a =
    // 10 and d = 6 m, the thickness is 80 + 4 · 40 / 8 = 100 mm.
    if (d <= r0 || r0 >= a) // r0 ≥ a: the crown thickness everywhere
        return t1m;
    return t1m + (d - r0) * (t2m - t1m) / (a - r0);
}

void CTotalData::CalcPoints(int table) {
    const float g = a * std::sqrt(3.0f) / 8, s = a / 8, t1m = t1 / 1000.0f;
    // Number of the first point in each row; the rows hold 5, 4, 3, 2 and 1 points from the edge
    // in to the centre. Point 8 falls in row 1, so x = 2·s = a/4 and y = 3·g.
    static const int first[5] = {1, 6, 10, 13, 15};
    const double D = double(Ed) * t1m * t1m * t1m / 12.0 / kOneMinusNu2;
    for (int n = 1; n <= 15; ++n) {
        CaculatePoint &p = points[n - 1];
        int row = 0;
        while (row < 4 && n >= first[row + 1])
            ++row;
        p.y = (4 - row) * g;
        p.x = (n - first[row]) * s;
        auto c = [&](int col) { return GetHexShellCoef(table, n, col); };
        const float qa2 = a * a * q * 0.001f;
        p.Nx = c(2) * qa2 / t1m;
        p.Ny = c(3) * qa2 / t1m;
        p.S = c(4) * qa2 / t1m;
        p.Mx = c(5) * qa2;
        p.My = c(6) * qa2;
        p.Mxy = c(7) * qa2;
        p.OMiGa = float(std::pow(double(a), 4) * c(1) * q * 0.001 / D); // m
        const float mid = (p.Nx + p.Ny) / 2,
                    rad = std::sqrt(p.S * p.S + (p.Nx - p.Ny) * (p.Nx - p.Ny) / 4);
        p.Nmax = mid + rad;
        p.Nmin = mid - rad;
        // Equal Nx and Ny get a fixed −45°. Otherwise, for example, Nx = 0, Ny = 100 and S = 50
        // give atan2(100, 100) / 2 = 22.5°.
        p.Alfa = p.Nx == p.Ny ? -0.7853982f : std::atan2(2 * p.S, p.Ny - p.Nx) / 2;
        const float h = ThicknessAt(p);
        p.sigma1 = p.Nmax / h / 1000;
        p.sigma2 = p.Nmin / h / 1000;
    }
}

void CTotalData::DesignShellStrip(float &top, float &bottom, float M, float N, float h,
                                  float width) {
    const ShellDesignSettings s = DesignSettings(*this, shellBarGrade, layout);
    DesignShellSection(s, M, N, width * 1000.0f, h * 1000.0f, top, bottom);
}

// Returns 1 whatever it finds; findings go to checkFlag and tell_error1. Codes 1 and 2 are tension
// and compression along X, 3 and 4 along Y, 5 a principal stress, and a later finding replaces an
// earlier one.
int CTotalData::CheckPoints() {
    const ShellDesignSettings st = DesignSettings(*this, beamBarGrade, layout);
    ShellStrengths(st, ftd, fcd, fy);
    tell_error1(-1111, "");
    for (CaculatePoint &p : points) {
        const float h = ThicknessAt(p);
        const int n = p.number;
        p.checkFlag = 0;
        // the more pulled face against 4·ftd, the more compressed one against fcd
        auto direction = [&](const char *axis, float N, float M, float &top, float &bottom,
                             float &asTop, float &asBottom, int tensionFlag) {
            ShellFaceStresses(N, M, h, top, bottom);
            if (std::max(top, bottom) > 4 * ftd) {
                p.checkFlag = tensionFlag;
                tell_error1(1, "%d点%s向拉应力>4ftd, 壳体厚度不满足!!", n, axis);
            }
            DesignShellStrip(asTop, asBottom, M, N, h, 1.0f);
            if (std::min(top, bottom) < -fcd) {
                p.checkFlag = tensionFlag + 1;
                tell_error1(1, "%d点%s向压应力>fcd, 壳体厚度不满足!!", n, axis);
            }
        };
        direction("X", p.Nx, p.Mx, p.sigmaXTop, p.sigmaXBottom, p.asXTop, p.asXBottom, 1);
        direction("Y", p.Ny, p.My, p.sigmaYTop, p.sigmaYBottom, p.asYTop, p.asYBottom, 3);
    }
    maxAsXTop = maxAsXBottom = maxAsYTop = maxAsYBottom = 0;
    for (const CaculatePoint &p : points) {
        maxAsXTop = std::max(maxAsXTop, p.asXTop);
        maxAsXBottom = std::max(maxAsXBottom, p.asXBottom);
        maxAsYTop = std::max(maxAsYTop, p.asYTop);
        maxAsYBottom = std::max(maxAsYBottom, p.asYBottom);
    }
    // Needs the maxima over all points, hence the separate loops. Four areas of 200 mm² at fy =
    // 360 give 800 · 360 / 2 = 144000 N per metre.
    const float P = (maxAsXTop + maxAsXBottom + maxAsYTop + maxAsYBottom) * fy * 0.5f; // N
    for (CaculatePoint &p : points) {
        const float h = ThicknessAt(p);
        p.asDiagTop = p.asDiagBottom = 0;
        if (p.sigma1 > 4 * ftd) {
            p.checkFlag = 5;
            tell_error1(1, "%d点拉应力>4ftd, 砼强度不满足!!", p.number);
        }
        if (p.sigma1 > ftd && 1000 * h * ftd < p.Nmax) {
            // What the bars leave of Nmax is split over two faces: 250 kN/m less 144000 N is
            // 106000 N, and divided by 360, cos 15° and 2 that is 152 mm² a face. The clamp gives
            // 0 where P already covers Nmax.
            const float Ad = ((p.Nmax * 1000 - P) / fy) / std::cos(kDiagonalAngle) * 0.5f;
            p.asDiagTop = p.asDiagBottom = std::max(Ad, 0.0f);
        }
        if (std::fabs(p.sigma2) > fcd) {
            p.checkFlag = 5;
            tell_error1(1, "%d点压应力>fcd, 砼强度不满足!!", p.number);
        }
    }
    return 1;
}

void CTotalData::CalcEdgeBeam() {
    CalcEdgeMidRise();
    const float rho = (fm * fm + a * a / 4) / (2 * fm);
    const float c = a / 16, s = a / 8;
    // Stations run from the middle of the edge to the corner, one in each segment; the segments
    // are s long three times, then s − a/36 and a/36. For a = 7.2 m they stand at 0.45, 1.35,
    // 2.25, 3.15 and 3.5 m.
    const float u[5] = {c, c + s, c + 2 * s, c + 3 * s, a / 2 - a / 72};
    float th[5];
    for (int k = 0; k < 5; ++k) {
        th[k] = std::asin(std::min(1.0f, u[k] / rho));
        // The arch drops by fm between the middle and the corner, so the depth shrinks from nearly
        // fm + hb towards hb.
        edgeH[k] = fm + hb / 1000.0f - rho * (1 - std::cos(th[k]));
    }
    float S[5]; // membrane shear of points 1..5 along the edge
    for (int k = 0; k < 5; ++k)
        S[k] = points[k].S;
    edgeF[0] = s * (S[0] + S[1]) / 2;
    edgeF[1] = s * (S[1] + S[2]) / 2;
    edgeF[2] = s * (S[2] + S[3]) / 2;
    edgeF[3] = (s - a / 36) * (S[3] + S[4]) / 2;
    edgeF[4] = (a / 36) * S[4];
    const ShellDesignSettings st = DesignSettings(*this, beamBarGrade, layout);
    V = 0;
    for (int k = 0; k < 5; ++k) {
        // each segment force acts at the top of its own section, about the
        // mid-height of the section considered
        float N = 0, M = edgeF[k] * edgeH[k] / 2;
        // The axial force gathers from the corner inwards, so station A carries all five segment
        // forces.
        for (int j = k; j < 5; ++j)
            N += edgeF[j];
        for (int j = k + 1; j < 5; ++j)
            M += edgeF[j] * (edgeH[j] - edgeH[k] / 2);
        edgeN[k] = N;
        edgeM[k] = M;
        // Dropping the sign of N has the section designed in tension either way; edgeN keeps the
        // sign.
        DesignShellSection(st, M, std::fabs(N), float(bw), edgeH[k] * 1000.0f, edgeAsTop[k],
                           edgeAsBottom[k]);
        V += std::tan(th[k]) * std::fabs(edgeF[k]);
    }
    const float Vb = q * 0.76f * std::sqrt(R * t1 / 1000.0f) / 2;
    V += (a / 2) * Vb;
}

// Each step reads what earlier ones stored: CalcPoints needs the table and Ed, CheckPoints the
// forces, CalcEdgeBeam the shear S. computed is set to 1 only after the last step.
int CTotalData::Calculate() {
    JS_ERROR_CODE = 0;
    if (!CheckInput(false))
        return 0;
    CalcSphereRadius();
    CalcEdgeMidRise();
    if (!CheckApplicable())
        return Refuse("本软件不适合这种扁壳");
    const int table = FindTable();
    if (table < 0)
        return Refuse("无表文件");
    double E = 0;
    if (!ShellDesignModulus(concreteGrade, E))
        return Refuse("本软件不适合这种扁壳");
    Ed = float(E);
    CalcPoints(table);
    CheckPoints();
    CalcEdgeBeam();
    computed = 1;
    return 1;
}
