// Coefficient tables of the shallow spherical shell on a regular-hexagonal plan
// with diaphragm edges under uniform load (shells/hex_tables_data.cpp).
//
//   D∇⁴w + ∇²φ/R = −q,   ∇⁴φ/(E·t) = ∇²w/R,   on the edges w = ∇²w = φ = ∇²φ = 0,
//
// w upwards, shallow radius R = a²/(2f) (a the side, also the circumradius),
// ν = 1/6. The hexagon is tiled by equilateral triangles of side a/N; the
// Laplacian is the 7-point lattice operator (that of linear triangles), the
// two fourth-order equations are split into four Poisson problems. Second
// derivatives at a node come from the second differences along the three
// lattice directions, with the odd reflection across the edges outside.
// The values of the meshes N/2 and N are extrapolated (error ∝ h²) to the
// converged value. On the edge (points 1..5) only S and Mxy are not zero. The
// corner (point 5) of S and Mxy is singular (a 120° corner): they grow without
// limit as the mesh is refined, so the corner takes the value of the mesh a/16
// (half the spacing of the points), a mesh-dependent value.
//
// Scaling as for the rectangle: c1 = 1000·w·D/(q·a⁴), c2..c4 = 1000·N·t/(q·a²),
// c5..c7 = 1000·M/(q·a²); Mx = D(w,xx + ν·w,yy), Mxy = −D(1 − ν)·w,xy, S = −φ,xy.
// Values truncated to the printed digits (deflection four decimals, the rest two).
#pragma once

#include "shallow_shell_solve.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace hex_tables_gen {

inline constexpr double kNu = 1.0 / 6.0;
inline constexpr int kMesh = 64;       // finest divisions of the side (a multiple of 16)
inline constexpr int kCornerMesh = 16; // the corner's mesh
inline const double kRiseRatios[5] = {2, 4, 6, 8, 10};

struct HexSolution {
    int N = 0;
    double h = 0;
    std::vector<int> index; // (i + N) + (j + N)·(2N + 1) → unknown or −1 (edge / outside)
    std::vector<double> x;
    int n = 0;

    int Key(int i, int j) const { return (i + 2 * N) + (j + N) * (4 * N + 1); }
    // lattice node (i, j): x = (i + (j odd)/2)·h, y = j·h·√3/2
    static bool Odd(int j) { return (j % 2 + 2) % 2 == 1; }
    double X(int i, int j) const { return (i + (Odd(j) ? 0.5 : 0.0)) * h; }
    double Y(int j) const { return j * h * std::sqrt(3.0) / 2; }
    // 0 inside, 1 on an edge, 2 outside (a = 1)
    static int Where(double x, double y) {
        const double s3 = std::sqrt(3.0), tol = 1e-9;
        const double e1 = std::fabs(y) - s3 / 2, e2 = s3 * std::fabs(x) + std::fabs(y) - s3;
        const double e = std::max(e1, e2 / 2);
        return e < -tol ? 0 : e <= tol ? 1 : 2;
    }
    double Value(int field, double x, double y) const {
        const double s3 = std::sqrt(3.0);
        double sign = 1;
        for (int k = 0; k < 4 && Where(x, y) == 2; ++k) {
            // odd reflection across the edge line passed
            if (std::fabs(y) - s3 / 2 > 1e-9) {
                y = (y > 0 ? 1 : -1) * s3 - y;
            } else {
                // edge √3·sx·x + sy·y = √3: normal (√3·sx, sy)/2
                const double sx = x >= 0 ? 1 : -1, sy = y >= 0 ? 1 : -1;
                const double nx = s3 * sx / 2, ny = sy / 2, d = nx * x + ny * y - s3 / 2;
                x -= 2 * d * nx;
                y -= 2 * d * ny;
            }
            sign = -sign;
        }
        if (Where(x, y) != 0)
            return 0;
        const int j = int(std::lround(y / (h * s3 / 2)));
        const int i = int(std::lround(x / h - (Odd(j) ? 0.5 : 0.0)));
        const int u = index[Key(i, j)];
        return u < 0 ? 0 : sign * this->x[field * n + u];
    }
};

inline HexSolution SolveHex(int N, double R, double D) {
    HexSolution s;
    s.N = N;
    s.h = 1.0 / N;
    s.index.assign((4 * N + 1) * (2 * N + 1), -1);
    std::vector<std::pair<int, int>> nodes;
    for (int j = -N; j <= N; ++j)
        for (int i = -2 * N; i <= 2 * N; ++i)
            if (HexSolution::Where(s.X(i, j), s.Y(j)) == 0) {
                s.index[s.Key(i, j)] = int(nodes.size());
                nodes.emplace_back(i, j);
            }
    const int n = s.n = int(nodes.size());
    // neighbours of (i, j) along the six lattice directions
    auto neighbour = [&](int i, int j, int k, int &ii, int &jj) {
        const bool odd = HexSolution::Odd(j);
        static const int di[6] = {1, -1, 0, 0, 0, 0};
        switch (k) {
        case 0:
        case 1:
            ii = i + di[k];
            jj = j;
            return;
        case 2:
            ii = odd ? i + 1 : i;
            jj = j + 1;
            return; // 60°
        case 3:
            ii = odd ? i : i - 1;
            jj = j + 1;
            return; // 120°
        case 4:
            ii = odd ? i : i - 1;
            jj = j - 1;
            return; // 240°
        default:
            ii = odd ? i + 1 : i;
            jj = j - 1;
            return; // 300°
        }
    };
    std::vector<Eigen::Triplet<double>> T;
    const double c = 2.0 / (3.0 * s.h * s.h); // 7-point Laplacian factor
    for (int p = 0; p < n; ++p) {
        const auto [i, j] = nodes[p];
        T.emplace_back(p, p, -6 * c);
        for (int k = 0; k < 6; ++k) {
            int ii, jj;
            neighbour(i, j, k, ii, jj);
            if (jj < -N || jj > N || ii < -2 * N || ii > 2 * N)
                continue;
            const int q = s.index[s.Key(ii, jj)];
            if (q >= 0)
                T.emplace_back(p, q, c);
        }
    }
    Eigen::SparseMatrix<double> L(n, n);
    L.setFromTriplets(T.begin(), T.end());
    s.x = shell_tables_gen::SolveShallowShell(L, D, R);
    return s;
}

// Columns 1..7 at a point (x, y) of the plan (a = 1).
inline void HexCoefficients(const HexSolution &s, double x, double y, double D, double c[7]) {
    const double h = s.h, s3 = std::sqrt(3.0);
    auto second = [&](int field, double dx, double dy) {
        return (s.Value(field, x + dx * h, y + dy * h) + s.Value(field, x - dx * h, y - dy * h) -
                2 * s.Value(field, x, y)) /
               (h * h);
    };
    auto derivs = [&](int field, double &xx, double &yy, double &xy) {
        const double d0 = second(field, 1, 0), d60 = second(field, 0.5, s3 / 2),
                     d120 = second(field, -0.5, s3 / 2);
        xx = d0;
        xy = (d60 - d120) / s3;
        yy = (d60 + d120 - d0 / 2) * 2 / 3;
    };
    double wxx, wyy, wxy, pxx, pyy, pxy;
    derivs(0, wxx, wyy, wxy);
    derivs(2, pxx, pyy, pxy);
    c[0] = 1000 * s.Value(0, x, y) * D;
    c[1] = 1000 * pyy;
    c[2] = 1000 * pxx;
    c[3] = -1000 * pxy;
    c[4] = 1000 * D * (wxx + kNu * wyy);
    c[5] = 1000 * D * (wyy + kNu * wxx);
    c[6] = -1000 * D * (1 - kNu) * wxy;
}

inline void HexPoint(int p, double &x, double &y) {
    const double g = std::sqrt(3.0) / 8, s = 1.0 / 8;
    static const int first[5] = {1, 6, 10, 13, 15};
    int m = 0;
    while (m < 4 && p >= first[m + 1])
        ++m;
    y = (4 - m) * g;
    x = (p - first[m]) * s;
}

inline std::string TablesSource(int mesh = kMesh) {
    const double D = 1 / (12 * (1 - kNu * kNu));
    std::string out;
    char buf[256];
    out +=
        "// Generated by shells/tools/gen_hex_tables (build target shell_tables): do not edit.\n";
    out += "// Shallow spherical shell, regular-hexagonal plan, diaphragm edges, uniform load,\n";
    out += "// nu = 1/6; columns: deflection, Nx, Ny, S, Mx, My, Mxy (see shells/shell.h).\n";
    out += "// clang-format off\n#include \"shells/hex_tables.h\"\n\nconst float "
           "G_HexShellTables[] = {\n";
    for (int k = 0; k < 5; ++k) {
        const double R = 1.0 / (2 * kRiseRatios[k]);
        const HexSolution fine = SolveHex(mesh, R, D), coarse = SolveHex(mesh / 2, R, D);
        const HexSolution cornerMesh = SolveHex(kCornerMesh, R, D);
        std::snprintf(buf, sizeof buf, "    // table %d: f/t1 = %g\n", k + 1, kRiseRatios[k]);
        out += buf;
        for (int p = 1; p <= 15; ++p) {
            double x, y, cf[7], cc[7];
            HexPoint(p, x, y);
            HexCoefficients(p == 5 ? cornerMesh : fine, x, y, D, cf);
            HexCoefficients(coarse, x, y, D, cc);
            out += "    ";
            for (int m = 0; m < 7; ++m) {
                // Richardson (h²) except at the singular corner
                double v = p == 5 ? cf[m] : (4 * cf[m] - cc[m]) / 3;
                if (p <= 5 && m != 3 && m != 6)
                    v = 0; // w, ∇²w, φ, ∇²φ vanish along the edge
                const int dec = m == 0 ? 4 : 2;
                std::snprintf(buf, sizeof buf, "%.*ff,%s", dec, shell_tables_gen::Truncate(v, dec),
                              m < 6 ? " " : "");
                out += buf;
            }
            std::snprintf(buf, sizeof buf, " // %d\n", p);
            out += buf;
        }
    }
    out += "};\n// clang-format on\n";
    return out;
}

} // namespace hex_tables_gen
