// Interpolation, Gauss-Jordan elimination and matrix products.
#include "corekit.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// A pivot smaller than this fraction of the largest entry of the matrix means
// the matrix is singular to working precision (double has ~16 digits; the
// systems solved here are small and scaled to engineering units).
constexpr double kSingularPivotRatio = 1e-13;

// Linear interpolation in a table that may run upward or downward; a null or empty table gives 0.
template <class T> T Interpolate(const T *xs, const T *ys, int n, T x) {
    if (!xs || !ys || n <= 0)
        return 0;
    if (n == 1)
        return ys[0];
    // Only the two end points decide the direction, so the table is expected to be monotonic.
    const bool descending = xs[0] > xs[n - 1];
    // Outside the table: hold the end value.
    const int lo = descending ? n - 1 : 0;
    const int hi = descending ? 0 : n - 1;
    if (x <= xs[lo])
        return ys[lo];
    if (x >= xs[hi])
        return ys[hi];
    // The first segment holding x wins, so a repeated abscissa gives the earlier point's value: xs
    // {0, 5, 5, 10} with x = 5 returns ys[1].
    for (int i = 0; i + 1 < n; ++i) {
        const T x0 = xs[i], x1 = xs[i + 1];
        const bool inside = descending ? (x <= x0 && x >= x1) : (x >= x0 && x <= x1);
        if (!inside)
            continue;
        if (x1 == x0)
            return ys[i];
        // Works unchanged for descending tables because both differences turn negative: xs {10, 5}
        // and ys {1, 2} with x = 7 give 1 + 1 * (-3) / (-5) = 1.6.
        return ys[i] + (ys[i + 1] - ys[i]) * (x - x0) / (x1 - x0);
    }
    return ys[hi]; // not monotonic and no segment holds x
}

// Inverts the row-major n x n matrix in place and turns the m right-hand columns of b into
// solutions, using full pivoting. All work is done in double copies, so a singular matrix returns
// 0 with the caller's arrays untouched.
template <class T> int GaussJordan(T *aOut, int n, T *bOut, int m) {
    if (!aOut || n <= 0)
        return 0;
    if (!bOut)
        m = 0;
    // Without right-hand sides b is built from an empty range, which avoids arithmetic on a null
    // bOut.
    std::vector<double> a(aOut, aOut + n * n), b(m > 0 ? bOut : aOut, m > 0 ? bOut + n * m : aOut);
    double scale = 0;
    for (double v : a)
        scale = std::max(scale, std::fabs(v));
    std::vector<int> used(n, 0), rowOf(n), colOf(n);
    for (int step = 0; step < n; ++step) {
        double big = -1;
        int prow = -1, pcol = -1;
        for (int r = 0; r < n; ++r) {
            if (used[r])
                continue;
            for (int c = 0; c < n; ++c) {
                if (!used[c] && std::fabs(a[r * n + c]) > big) {
                    big = std::fabs(a[r * n + c]);
                    prow = r;
                    pcol = c;
                }
            }
        }
        // The limit follows the matrix's own size: with a largest entry of 1000, a pivot of 1e-10
        // or less is refused. prow stays -1 when the remaining entries are all NaN, since no
        // comparison with NaN holds.
        if (prow < 0 || big <= kSingularPivotRatio * scale || big == 0) {
            tell_error(101, "gaussj: 矩阵奇异, 无法求解 !");
            return 0;
        }
        used[pcol] = 1;
        // Moving the pivot row to row pcol puts the pivot on the diagonal, which is why one used[]
        // array can serve both rows and columns.
        if (prow != pcol) {
            for (int c = 0; c < n; ++c)
                std::swap(a[prow * n + c], a[pcol * n + c]);
            for (int c = 0; c < m; ++c)
                std::swap(b[prow * m + c], b[pcol * m + c]);
        }
        rowOf[step] = prow;
        colOf[step] = pcol;
        const double inv = 1.0 / a[pcol * n + pcol];
        // Writing 1 before scaling leaves the reciprocal in the pivot's place, so the inverse
        // grows in the same storage: a pivot of 4 ends as 0.25.
        a[pcol * n + pcol] = 1.0;
        for (int c = 0; c < n; ++c)
            a[pcol * n + c] *= inv;
        for (int c = 0; c < m; ++c)
            b[pcol * m + c] *= inv;
        for (int r = 0; r < n; ++r) {
            if (r == pcol)
                continue;
            // The factor must be saved before its cell is cleared; the subtraction then leaves the
            // inverse's entry in that cell.
            const double f = a[r * n + pcol];
            a[r * n + pcol] = 0.0;
            for (int c = 0; c < n; ++c)
                a[r * n + c] -= a[pcol * n + c] * f;
            for (int c = 0; c < m; ++c)
                b[r * m + c] -= b[pcol * m + c] * f;
        }
    }
    // Undo the column interchanges on the inverse.
    for (int step = n - 1; step >= 0; --step) {
        // Runs from the last interchange back to the first, as they do not commute. b needs no
        // such step, because its rows were swapped along with those of a.
        if (rowOf[step] == colOf[step])
            continue;
        for (int r = 0; r < n; ++r)
            std::swap(a[r * n + rowOf[step]], a[r * n + colOf[step]]);
    }
    for (int i = 0; i < n * n; ++i)
        aOut[i] = static_cast<T>(a[i]);
    for (int i = 0; i < n * m; ++i)
        bOut[i] = static_cast<T>(b[i]);
    return 1;
}

template <class T> void MatrixProduct(const T *a, const T *b, T *c, int n, int m, int l) {
    if (!a || !b || !c || n <= 0 || m <= 0 || l <= 0)
        return;
    // Computes c (n x l) from a (n x m) and b (m x l), all row-major. Summing into a separate
    // array lets c be the same storage as a or b, and keeps float sums in double until the end.
    std::vector<double> out(static_cast<size_t>(n) * l, 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < m; ++k) {
            const double aik = a[i * m + k];
            for (int j = 0; j < l; ++j)
                out[i * l + j] += aik * b[k * l + j];
        }
    for (size_t i = 0; i < out.size(); ++i)
        c[i] = static_cast<T>(out[i]);
}

} // namespace

float liner_inter(const float *xs, const float *ys, int n, float x) {
    return Interpolate(xs, ys, n, x);
}
double liner_inter(const double *xs, const double *ys, int n, double x) {
    return Interpolate(xs, ys, n, x);
}

int gaussj(float *a, int n, float *b, int m) {
    return GaussJordan(a, n, b, m);
}
int gaussj(double *a, int n, double *b, int m) {
    return GaussJordan(a, n, b, m);
}

void mut_matrix(const float *a, const float *b, float *c, int n, int m, int l) {
    MatrixProduct(a, b, c, n, m, l);
}
void mut_matrix(const double *a, const double *b, double *c, int n, int m, int l) {
    MatrixProduct(a, b, c, n, m, l);
}
