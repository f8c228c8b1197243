// Elastic moments of rectangular Kirchhoff plates (BEM_PLT, TAB_PLT3).
//
// D·∇⁴w = p(x, y) on a rectangle whose shorter side is scaled to 1, w = 0 on all
// edges, and w,nn = 0 (hinged) or w,n = 0 (fixed). Central differences (the
// 13-point biharmonic stencil, ghost nodes w₋₁ = ∓w₁) give O(h²) for w and the
// curvatures; two grids (h and h/2) and Richardson's rule (4F − C)/3 give O(h⁴).
// One solution per (aspect ratio, edges, load kind) serves every Poisson ratio:
// the boundary conditions do not involve ν, so m = −(w,xx + ν·w,yy) is exact.
#include "memberkit/plate.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

BEM_PLT G_BemPlt;
TAB_PLT3 G_TabPlt3;

void Plate_force::Clear() {
    for (float &m : M_edge)
        m = 0;
    Mx = My = 0;
    failed = 0;
}

namespace {

// Cells across the shorter side on the coarse grid (the fine grid has twice as
// many). 16/32 with extrapolation meets the classical values to about 1e-4·q·l².
constexpr int kCellsShort = 16;
// A plate longer than this (with the load constant along the long side) has
// reached the one-way strip in its middle to better than 1e-4 (end effects decay
// like exp(−π·x/l)); longer plates are computed at this ratio.
constexpr double kUniformRatioCap = 8.0;
// Largest height/width of a plate whose triangular load varies along its long side.
constexpr double kTriangularRatioMax = 20.0;
// Relative slack of the reach test: a ratio of two floats typed as 1 and 20.
constexpr double kRatioRounding = 1e-6;
// Cached solutions kept before the cache is emptied.
constexpr size_t kCacheMax = 512;

struct Grid {
    int nx = 0, ny = 0;      // cells along x (a) and y (b)
    double lx = 1, ly = 1;   // sides, shorter side = 1
    int s[4] = {1, 1, 1, 1}; // ghost sign per edge (bottom, right, top, left): −1 hinged, +1 fixed
    std::vector<double> w;   // (nx+1)(ny+1) nodes, row by row from the bottom

    double hx() const { return lx / nx; }
    double hy() const { return ly / ny; }
    double W(int i, int j) const {
        if (i < 0)
            return s[3] * W(-i, j);
        if (i > nx)
            return s[1] * W(2 * nx - i, j);
        if (j < 0)
            return s[0] * W(i, -j);
        if (j > ny)
            return s[2] * W(i, 2 * ny - j);
        return w[size_t(j) * (nx + 1) + i];
    }
    // Curvature moments of ν = 0 for unit rigidity: −w,xx and −w,yy.
    double Mx0(int i, int j) const {
        return -(W(i - 1, j) - 2 * W(i, j) + W(i + 1, j)) / (hx() * hx());
    }
    double My0(int i, int j) const {
        return -(W(i, j - 1) - 2 * W(i, j) + W(i, j + 1)) / (hy() * hy());
    }
};

// Solves the plate on an nx × ny grid; w in units of p₀·l⁴/D.
bool SolveGrid(Grid &g, int loadKind) {
    const int nx = g.nx, ny = g.ny;
    const int mx = nx - 1, my = ny - 1;
    const double hx = g.hx(), hy = g.hy();
    const double cx = 1.0 / (hx * hx * hx * hx), cy = 1.0 / (hy * hy * hy * hy);
    const double cxy = 2.0 / (hx * hx * hy * hy);
    auto index = [mx](int i, int j) { return (j - 1) * mx + (i - 1); };

    std::vector<Eigen::Triplet<double>> trip;
    trip.reserve(size_t(mx) * my * 13);
    Eigen::VectorXd rhs(mx * my);
    for (int j = 1; j <= my; ++j) {
        for (int i = 1; i <= mx; ++i) {
            const int row = index(i, j);
            auto add = [&](int ii, int jj, double c) {
                double f = 1.0;
                if (ii == -1) {
                    ii = 1;
                    f = g.s[3];
                } else if (ii == nx + 1) {
                    ii = nx - 1;
                    f = g.s[1];
                }
                if (jj == -1) {
                    jj = 1;
                    f = g.s[0];
                } else if (jj == ny + 1) {
                    jj = ny - 1;
                    f = g.s[2];
                }
                if (ii <= 0 || ii >= nx || jj <= 0 || jj >= ny)
                    return; // on an edge: w = 0
                trip.emplace_back(row, index(ii, jj), c * f);
            };
            // w,xxxx
            add(i - 2, j, cx);
            add(i - 1, j, -4 * cx);
            add(i, j, 6 * cx);
            add(i + 1, j, -4 * cx);
            add(i + 2, j, cx);
            // w,yyyy
            add(i, j - 2, cy);
            add(i, j - 1, -4 * cy);
            add(i, j, 6 * cy);
            add(i, j + 1, -4 * cy);
            add(i, j + 2, cy);
            // 2·w,xxyy
            add(i - 1, j - 1, cxy);
            add(i + 1, j - 1, cxy);
            add(i - 1, j + 1, cxy);
            add(i + 1, j + 1, cxy);
            add(i - 1, j, -2 * cxy);
            add(i + 1, j, -2 * cxy);
            add(i, j - 1, -2 * cxy);
            add(i, j + 1, -2 * cxy);
            add(i, j, 4 * cxy);
            const double y = j * hy;
            rhs[row] = loadKind == 1 ? 1.0 - y / g.ly : 1.0;
        }
    }
    Eigen::SparseMatrix<double> K(mx * my, mx * my);
    K.setFromTriplets(trip.begin(), trip.end());
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(K);
    if (solver.info() != Eigen::Success)
        return false;
    Eigen::VectorXd x = solver.solve(rhs);
    if (solver.info() != Eigen::Success)
        return false;
    g.w.assign(size_t(nx + 1) * (ny + 1), 0.0);
    for (int j = 1; j <= my; ++j)
        for (int i = 1; i <= mx; ++i)
            g.w[size_t(j) * (nx + 1) + i] = x[index(i, j)];
    return true;
}

// Extrapolated fields on the coarse nodes, per unit load and shorter side 1.
struct PlateSolution {
    int nx = 0, ny = 0;
    std::vector<double> mx0, my0, w; // (nx+1)(ny+1)
    double edge[4] = {0, 0, 0, 0};   // normal moment at the middle of each edge
};

using Key = std::tuple<int, int, int, int, int, double, double, int>;

std::mutex g_cacheMutex;
std::map<Key, std::shared_ptr<const PlateSolution>> g_cache;

std::shared_ptr<const PlateSolution> Solve(const int edge[4], int loadKind, double lx, double ly,
                                           int cellsShort = kCellsShort, bool extrapolate = true) {
    const Key key{edge[0],  edge[1], edge[2], edge[3],
                  loadKind, lx,      ly,      extrapolate ? cellsShort : -cellsShort};
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(key);
        if (it != g_cache.end())
            return it->second;
    }
    auto cells = [cellsShort](double len) {
        const int n = int(std::lround(cellsShort * len / 2.0)) * 2;
        return std::max(n, cellsShort);
    };
    Grid coarse;
    coarse.nx = cells(lx);
    coarse.ny = cells(ly);
    coarse.lx = lx;
    coarse.ly = ly;
    for (int k = 0; k < 4; ++k)
        coarse.s[k] = edge[k] == 2 ? 1 : -1;
    if (!SolveGrid(coarse, loadKind))
        return nullptr;
    Grid fine = coarse; // without extrapolation the coarse grid is read alone
    if (extrapolate) {
        fine.nx *= 2;
        fine.ny *= 2;
        if (!SolveGrid(fine, loadKind))
            return nullptr;
    }

    auto sol = std::make_shared<PlateSolution>();
    const int nx = coarse.nx, ny = coarse.ny;
    sol->nx = nx;
    sol->ny = ny;
    const size_t n = size_t(nx + 1) * (ny + 1);
    sol->mx0.resize(n);
    sol->my0.resize(n);
    sol->w.resize(n);
    const int r = extrapolate ? 2 : 1; // fine node of coarse node i
    auto rich = [extrapolate](double f, double c) { return extrapolate ? (4.0 * f - c) / 3.0 : c; };
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const size_t k = size_t(j) * (nx + 1) + i;
            sol->mx0[k] = rich(fine.Mx0(r * i, r * j), coarse.Mx0(i, j));
            sol->my0[k] = rich(fine.My0(r * i, r * j), coarse.My0(i, j));
            sol->w[k] = rich(fine.W(r * i, r * j), coarse.W(i, j));
        }
    }
    auto at = [&](const std::vector<double> &v, int i, int j) {
        return v[size_t(j) * (nx + 1) + i];
    };
    sol->edge[0] = at(sol->my0, nx / 2, 0);
    sol->edge[1] = at(sol->mx0, nx, ny / 2);
    sol->edge[2] = at(sol->my0, nx / 2, ny);
    sol->edge[3] = at(sol->mx0, 0, ny / 2);

    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_cache.size() >= kCacheMax)
        g_cache.clear();
    g_cache[key] = sol;
    return sol;
}

// Peak of a sampled field: the largest interior node, refined by a parabola
// through its neighbours in each direction.
double FieldPeak(const PlateSolution &s, double nu, bool xDirection) {
    const int nx = s.nx, ny = s.ny;
    auto f = [&](int i, int j) {
        const size_t k = size_t(j) * (nx + 1) + i;
        return xDirection ? s.mx0[k] + nu * s.my0[k] : s.my0[k] + nu * s.mx0[k];
    };
    int bi = 1, bj = 1;
    double best = f(1, 1);
    for (int j = 1; j < ny; ++j)
        for (int i = 1; i < nx; ++i)
            if (f(i, j) > best) {
                best = f(i, j);
                bi = i;
                bj = j;
            }
    auto refine = [](double fm, double f0, double fp) {
        const double curv = fm - 2 * f0 + fp;
        if (curv >= 0)
            return 0.0;
        double t = (fm - fp) / (2 * curv);
        t = std::clamp(t, -1.0, 1.0);
        return (fp - fm) * t / 2 + curv * t * t / 2;
    };
    return best + refine(f(bi - 1, bj), best, f(bi + 1, bj)) +
           refine(f(bi, bj - 1), best, f(bi, bj + 1));
}

double CentreValue(const PlateSolution &s, double nu, bool xDirection) {
    const size_t k = size_t(s.ny / 2) * (s.nx + 1) + s.nx / 2;
    return xDirection ? s.mx0[k] + nu * s.my0[k] : s.my0[k] + nu * s.mx0[k];
}

bool Finite(double v) {
    return std::isfinite(v);
}

} // namespace

int PlateGridMoments(const int edge[4], int loadKind, double lx, double ly, int cellsShort,
                     bool extrapolate, double out[6]) {
    if (cellsShort < 4 || cellsShort % 2 || lx <= 0 || ly <= 0)
        return 0;
    auto sol = Solve(edge, loadKind, lx, ly, cellsShort, extrapolate);
    if (!sol)
        return 0;
    for (int k = 0; k < 4; ++k)
        out[k] = sol->edge[k];
    out[4] = CentreValue(*sol, 0.0, true);
    out[5] = CentreValue(*sol, 0.0, false);
    return 1;
}

void PlateCacheClear() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

int BEM_PLT::Cal_Plate_Force_Use_Table(float a, float b, const int edge[4], const int /*corner*/[4],
                                       float q, float poisson, Plate_force &force, float &fCentre,
                                       float &fMax, float /*reserved*/, float *coefficients) {
    force.Clear();
    fCentre = fMax = 0;
    auto fail = [&](const char *why) {
        tell_error1(201, "板内力计算(%s): %s", Name(), why);
        force.Clear();
        force.failed = 1;
        if (coefficients)
            std::fill(coefficients, coefficients + 6, 0.0f);
        return 0;
    };
    if (!edge)
        return fail("缺少板边支承条件");
    if (!Finite(a) || !Finite(b) || a <= 0 || b <= 0)
        return fail("板边长必须大于0");
    for (int k = 0; k < 4; ++k)
        if (edge[k] != 1 && edge[k] != 2)
            return fail("板边支承代码只能为1(简支)或2(固定)");
    if (!Finite(q))
        return fail("荷载值无效");
    if (!Finite(poisson) || poisson < 0 || poisson >= 0.5)
        return fail("泊松比应在0~0.5之间");

    const double s = std::min(a, b);
    double lx = a / s, ly = b / s;
    const int kind = LoadKind();
    if (kind == 1 && ly > kTriangularRatioMax * (1 + kRatioRounding))
        return fail("板高与板宽之比超过20, 超出计算范围");
    // Along a direction in which the load does not vary, a long plate is cut to
    // the ratio at which its middle has become the one-way strip.
    lx = std::min(lx, kUniformRatioCap);
    if (kind == 0)
        ly = std::min(ly, kUniformRatioCap);

    auto sol = Solve(edge, kind, lx, ly);
    if (!sol)
        return fail("板方程求解失败");

    double c[6];
    for (int k = 0; k < 4; ++k)
        c[k] = sol->edge[k];
    // A plate symmetric about both centre lines (uniform load, opposite edges
    // alike) is read at its centre, as the classical tables give it; any other at
    // the largest sagging moment of the field.
    const bool doublySymmetric = kind == 0 && edge[0] == edge[2] && edge[1] == edge[3];
    c[4] = doublySymmetric ? CentreValue(*sol, poisson, true) : FieldPeak(*sol, poisson, true);
    c[5] = doublySymmetric ? CentreValue(*sol, poisson, false) : FieldPeak(*sol, poisson, false);
    const double scale = double(q) * s * s;
    for (int k = 0; k < 4; ++k)
        force.M_edge[k] = float(c[k] * scale);
    force.Mx = float(c[4] * scale);
    force.My = float(c[5] * scale);
    if (coefficients)
        for (int k = 0; k < 6; ++k)
            coefficients[k] = float(c[k]);

    const int nx = sol->nx, ny = sol->ny;
    fCentre = float(sol->w[size_t(ny / 2) * (nx + 1) + nx / 2]);
    fMax = float(*std::max_element(sol->w.begin(), sol->w.end()));
    return 1;
}
