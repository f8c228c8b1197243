// Generates the coefficient tables of the shallow spherical shell on a
// rectangular plan with diaphragm edges under uniform load (shells/rect_tables_data.cpp).
//
//   D∇⁴w + ∇²φ/R = −q,   ∇⁴φ/(E·t) = ∇²w/R,   on the edges w = ∇²w = φ = ∇²φ = 0,
//
// w upwards, R = (a² + b²)/(8f), ν = 1/6. Columns 1..7 come from finite
// differences on a square mesh of spacing a/20 (the two fourth-order equations
// split into four Poisson equations, forces by central differences with the
// odd reflection across the edges). Columns 8 and 9 are the transverse shears
// Qx, Qy inside, from the same solution (−D times the fourth-order difference of
// ∇²w); on the edge they cross they are the Kirchhoff effective shear
// V = Q + ∂Mxy/∂t, from the double sine series of the same problem (converged;
// no difference formula on this mesh gives it): the sum over n of the plate
// part in closed form, the shell correction summed directly. Along an edge the
// other shear is 0 (w = ∇²w = 0 there). Shears are upwards on the face towards
// the edge x = a/2 or y = b/2, so that on the edges they are the reactions.
// Values are truncated to the printed digits (deflection four decimals, the
// rest two).
//
// Scaling: a = t = E = q = 1, so D = 1/(12(1 − ν²)) and
//   c1 = 1000·w·D/(q·a⁴), c2..c4 = 1000·N·t/(q·a²), c5..c7 = 1000·M/(q·a²),
//   c8, c9 = 1000·Q/(q·a) (V on the edges).
// Moments sagging-positive: Mx = D(w,xx + ν·w,yy); the twisting moment
// Mxy = −D(1 − ν)·w,xy; membrane shear S = −φ,xy; with these signs the
// equilibrium of moments reads Qx = −(∂Mx/∂x − ∂Mxy/∂y) = −D·∂(∇²w)/∂x.
//
#pragma once

#include "shallow_shell_solve.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace rect_tables_gen {

inline constexpr double kNu = 1.0 / 6.0;
inline constexpr int kDivisions = 20;        // mesh spacing a/20
inline constexpr int kSeriesTerms = 40001;   // odd m of the plate part
inline constexpr int kCorrectionTerms = 801; // odd m, n of the shell correction
inline const double kPlanRatios[4] = {1.0, 1.2, 1.4, 1.6};
inline const double kRiseRatios[5] = {2, 4, 6, 8, 10};

struct Solution {
    int nx, ny;
    std::vector<double> x;
    int n;
    double Value(int field, int i, int j) const {
        double s = 1;
        // odd reflection across the edges (w and φ vanish with their Laplacians)
        if (std::abs(i) > nx) {
            i = i > 0 ? 2 * nx - i : -2 * nx - i;
            s = -s;
        }
        if (std::abs(j) > ny) {
            j = j > 0 ? 2 * ny - j : -2 * ny - j;
            s = -s;
        }
        if (std::abs(i) == nx || std::abs(j) == ny)
            return 0;
        return s * x[field * n + (i + nx - 1) + (j + ny - 1) * (2 * nx - 1)];
    }
};

// fields: 0 w, 1 ∇²w, 2 φ, 3 ∇²φ
inline Solution SolveFd(double beta, double R, double D) {
    const double h = 1.0 / kDivisions;
    Solution s;
    s.nx = kDivisions / 2;
    s.ny = int(std::lround(beta / 2 / h));
    const int NX = 2 * s.nx - 1, NY = 2 * s.ny - 1;
    s.n = NX * NY;
    const int n = s.n;
    auto id = [&](int i, int j) { return (i + s.nx - 1) + (j + s.ny - 1) * NX; };
    std::vector<Eigen::Triplet<double>> T;
    for (int j = -s.ny + 1; j < s.ny; ++j)
        for (int i = -s.nx + 1; i < s.nx; ++i) {
            const int p = id(i, j);
            T.emplace_back(p, p, -4 / (h * h));
            const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int ii = i + di[k], jj = j + dj[k];
                if (std::abs(ii) < s.nx && std::abs(jj) < s.ny)
                    T.emplace_back(p, id(ii, jj), 1 / (h * h));
            }
        }
    Eigen::SparseMatrix<double> L(n, n);
    L.setFromTriplets(T.begin(), T.end());
    s.x = shell_tables_gen::SolveShallowShell(L, D, R);
    return s;
}

// Kirchhoff effective shear (upward reaction per unit length) on the edge of
// length `along` of a plan along × across, at distance u from its end.
inline double EdgeShear(double along, double across, double u, double D, double R) {
    const double pi = M_PI, c = pi / across, K = 1.0 / (R * R); // E·t/R²
    double sum = 0;
    for (int m = 1; m <= kSeriesTerms; m += 2) {
        const double al = m * pi / along, sn = std::sin(al * u);
        // Σ over odd n of 1/(n² + z²) = π·tanh(πz/2)/(4z), and its derivative
        const double z = al / c, hz = pi * z / 2, th = std::tanh(hz);
        const double sech2 = hz > 350 ? 0.0 : 1.0 / (std::cosh(hz) * std::cosh(hz));
        const double F = pi * th / (4 * z), dF = pi / 4 * ((pi / 2) * sech2 / z - th / (z * z));
        const double s1 = F / (c * c), s2 = -dF / (2 * z * c * c * c * c); // Σ 1/k², Σ 1/k⁴
        const double plate = (16 / (pi * pi * m)) * c * (s1 + (1 - kNu) * al * al * s2);
        double corr = 0;
        if (m <= kCorrectionTerms)
            for (int nn = 1; nn <= kCorrectionTerms; nn += 2) {
                const double be = nn * c, k2 = al * al + be * be, k4 = k2 * k2;
                corr += (16 / (pi * pi * m * nn)) * be * (be * be + (2 - kNu) * al * al) * K /
                        (k4 * (D * k4 + K));
            }
        sum += (plate - corr) * sn;
    }
    return sum;
}

inline std::string TablesSource() {
    const double D = 1 / (12 * (1 - kNu * kNu));
    std::string out;
    char buf[256];
    out +=
        "// Generated by shells/tools/gen_rect_tables (build target shell_tables): do not edit.\n";
    out +=
        "// Shallow spherical shell, rectangular plan, diaphragm edges, uniform load, nu = 1/6;\n";
    out += "// columns: deflection, Nx, Ny, S, Mx, My, Mxy, Qx, Qy (see shells/shell.h).\n";
    out += "// clang-format off\n#include \"shells/rect_tables.h\"\n\nconst float "
           "G_RectShellTables[] = {\n";
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k) {
            const double beta = kPlanRatios[i], ratio = kRiseRatios[k];
            const double R = (1 + beta * beta) / (8 * ratio);
            const Solution s = SolveFd(beta, R, D);
            const int rows = 6 + i;
            std::snprintf(buf, sizeof buf, "    // table %d: b/a = %.1f, f/t1 = %g\n",
                          5 * i + k + 1, beta, ratio);
            out += buf;
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < 6; ++col) {
                    const int I = 2 * col, J = s.ny - 2 * r;
                    auto f = [&](int fld, int di, int dj) { return s.Value(fld, I + di, J + dj); };
                    const double h2 = 1.0 / (kDivisions * kDivisions);
                    const double w = f(0, 0, 0);
                    const double wxx = (f(0, 1, 0) - 2 * w + f(0, -1, 0)) / h2;
                    const double wyy = (f(0, 0, 1) - 2 * w + f(0, 0, -1)) / h2;
                    const double wxy =
                        (f(0, 1, 1) - f(0, 1, -1) - f(0, -1, 1) + f(0, -1, -1)) / (4 * h2);
                    const double p = f(2, 0, 0);
                    const double pxx = (f(2, 1, 0) - 2 * p + f(2, -1, 0)) / h2;
                    const double pyy = (f(2, 0, 1) - 2 * p + f(2, 0, -1)) / h2;
                    const double pxy =
                        (f(2, 1, 1) - f(2, 1, -1) - f(2, -1, 1) + f(2, -1, -1)) / (4 * h2);
                    double c[9];
                    c[0] = 1000 * w * D;
                    c[1] = 1000 * pyy;
                    c[2] = 1000 * pxx;
                    c[3] = -1000 * pxy;
                    c[4] = 1000 * D * (wxx + kNu * wyy);
                    c[5] = 1000 * D * (wyy + kNu * wxx);
                    c[6] = -1000 * D * (1 - kNu) * wxy;
                    // transverse shear Q = −D·∂(∇²w)/∂x (∂y for Qy) from the solved
                    // ∇²w, upwards on the face towards the edge like the edge
                    // reactions; fourth-order difference, as the two-point one
                    // misses the steep ∇²w of the edge zone. The edges keep V.
                    const double h = 1.0 / kDivisions;
                    auto dx = [&](int di, int dj) {
                        return (8 * (f(1, di, dj) - f(1, -di, -dj)) -
                                (f(1, 2 * di, 2 * dj) - f(1, -2 * di, -2 * dj))) /
                               (12 * h);
                    };
                    c[7] = col == 5 ? 1000 * EdgeShear(beta, 1.0, r * 0.1, D, R) // edge b
                                    : -1000 * D * dx(1, 0);
                    c[8] = r == 0 ? 1000 * EdgeShear(1.0, beta, 0.5 - col * 0.1, D, R) // edge a
                                  : -1000 * D * dx(0, 1);
                    out += "    ";
                    for (int m = 0; m < 9; ++m) {
                        const int dec = m == 0 ? 4 : 2;
                        std::snprintf(buf, sizeof buf, "%.*ff,%s", dec,
                                      shell_tables_gen::Truncate(c[m], dec), m < 8 ? " " : "");
                        out += buf;
                    }
                    std::snprintf(buf, sizeof buf, " // %d\n", r * 6 + col + 1);
                    out += buf;
                }
        }
    out += "};\n// clang-format on\n";
    return out;
}

} // namespace rect_tables_gen
