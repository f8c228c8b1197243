// Kelvin functions of order zero: ber x + i·bei x = I0(x·e^{iπ/4}).
#include "shells/shell.h"

#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;

// Below this argument the ascending series loses at most three of sixteen digits
// to cancellation; above it the asymptotic series of I0 and I1 (Abramowitz &
// Stegun 9.7.1) is exact to double precision (its neglected e^{-z} part is
// below 1e-12 relative, its terms fall below 1e-17 well before they grow).
constexpr double kSeriesLimit = 20.0;
constexpr double kTermTol = 1e-17;

void Series(cd z, cd &i0, cd &i1) {
    const cd h = z / 2.0, h2 = h * h;
    cd t0 = 1.0, t1 = h;
    i0 = t0;
    i1 = t1;
    for (int k = 1; k < 200; ++k) {
        t0 *= h2 / double(k * k);
        t1 *= h2 / double(k * (k + 1));
        i0 += t0;
        i1 += t1;
        if (std::abs(t0) < kTermTol * std::abs(i0) && std::abs(t1) < kTermTol * std::abs(i1))
            break;
    }
}

// I_nu(z) ~ e^z/√(2πz)·Σ (−1)^k·Π_{j≤k}(μ − (2j − 1)²)/(k!·(8z)^k), μ = 4ν².
cd Asymptotic(cd z, double mu) {
    cd sum = 1.0, term = 1.0;
    double last = 1.0;
    for (int k = 1; k < 60; ++k) {
        const double odd = 2.0 * k - 1.0;
        term *= -(mu - odd * odd) / (double(k) * 8.0 * z);
        const double mag = std::abs(term);
        if (mag > last)
            break; // the series has begun to diverge
        sum += term;
        last = mag;
        if (mag < kTermTol)
            break;
    }
    return std::exp(z) / std::sqrt(2.0 * M_PI * z) * sum;
}

} // namespace

bool KelvinAt(double x, KelvinValues &v) {
    v = KelvinValues{};
    if (!(x >= 0) || !std::isfinite(x))
        return false;
    const cd rot = std::polar(1.0, M_PI / 4);
    const cd z = x * rot;
    cd i0, i1;
    if (x <= kSeriesLimit) {
        Series(z, i0, i1);
    } else {
        i0 = Asymptotic(z, 0.0);
        i1 = Asymptotic(z, 4.0);
    }
    const cd d = rot * i1; // d/dx I0(x·e^{iπ/4})
    v.ber = i0.real();
    v.bei = i0.imag();
    v.berD = d.real();
    v.beiD = d.imag();
    return true;
}
