/*
 * Finds the two neighbouring points around x and blends their y values; a descending table is read
 * back to front, so one search serves both directions.
 */
#include "loads/interp.h"

namespace kvloads {

float Interp(const float *xs, const float *ys, int n, float x)
{
    if (n <= 0)
        return 0.0f;
    if (n == 1)
        return ys[0];
    const bool ascending = xs[n - 1] >= xs[0];
    // Index of the first and last point in ascending order of x.
    auto X = [&](int i) { return ascending ? xs[i] : xs[n - 1 - i]; };
    auto Y = [&](int i) { return ascending ? ys[i] : ys[n - 1 - i]; };
    if (x <= X(0))
        return Y(0);
    if (x >= X(n - 1))
        return Y(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        const float x0 = X(i), x1 = X(i + 1);
        if (x >= x0 && x <= x1) {
            // Keeps two points with the same x from causing a division by zero below.
            if (x1 - x0 <= 0.0f)
                return Y(i + 1);
            const double t = (double(x) - x0) / (double(x1) - x0);
            return float(Y(i) + t * (double(Y(i + 1)) - Y(i)));
        }
    }
    // Reached for a NaN x, which fails every comparison above.
    return Y(n - 1);
}

} // namespace kvloads
