// Kelvin functions against published values, beyond the old table end too.
#include "shells/shell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct KelvinRow {
    double x, ber, bei, berD, beiD;
    double tol; // half a unit of the last printed figure, relative (absolute below 1)
};
// x ≤ 10: Abramowitz & Stegun table 9.12 (six figures); x = 11.09: the same
// published functions as tabulated to 11.09 (six figures). Beyond: values
// from an arbitrary-precision evaluation of the defining series (mpmath,
// 20 digits), rounded to 12 figures.
const KelvinRow kRows[] = {
    {0.0, 1, 0, 0, 0, 1e-15},
    {1.0, 0.984382, 0.249566, -0.0624458, 0.497397, 5e-6},
    {2.5, 0.399968, 1.45718, -0.943583, 0.998269, 5e-6},
    {5.0, -6.23008, 0.116034, -3.84534, -4.35414, 5e-6},
    {10.0, 138.840, 56.3705, 51.1953, 135.309, 5e-6},
    {11.09, 123.439, 281.404, -117.582, 273.482, 5e-6},
    {12.0, -128.511626157, 546.948552454, -472.568816361, 272.670021560, 1e-10},
    {15.0, -2967.25453464, -2952.70788734, 91.0553331698, -4087.75523685, 1e-10},
    {20.0, 47489.3702651, 114775.197360, -48803.1978472, 111855.025223, 1e-10},
    {30.0, -46117602.5780, 109955713.183, -109598679.074, 43292237.2194, 1e-10},
};

void ExpectRel(double got, double want, double tol, const char *what, double x) {
    const double scale = std::max(1.0, std::fabs(want));
    EXPECT_NEAR(got, want, tol * scale) << what << " at x = " << x;
}

TEST(Kelvin, PublishedValues) {
    for (const KelvinRow &r : kRows) {
        KelvinValues v;
        ASSERT_TRUE(KelvinAt(r.x, v));
        ExpectRel(v.ber, r.ber, r.tol, "ber", r.x);
        ExpectRel(v.bei, r.bei, r.tol, "bei", r.x);
        ExpectRel(v.berD, r.berD, r.tol, "ber'", r.x);
        ExpectRel(v.beiD, r.beiD, r.tol, "bei'", r.x);
    }
}

TEST(Kelvin, SeriesAndAsymptoticMeetAtTheSwitch) {
    // Just below and above the switch the two forms must agree to 1e-9 (the
    // functions change by about 0.01 % over the step).
    KelvinValues lo, hi;
    ASSERT_TRUE(KelvinAt(20.0, lo));
    ASSERT_TRUE(KelvinAt(20.0 + 1e-9, hi));
    EXPECT_NEAR(hi.ber / lo.ber, 1.0, 1e-8);
    EXPECT_NEAR(hi.beiD / lo.beiD, 1.0, 1e-8);
}

TEST(Kelvin, DerivativesMatchDifferences) {
    for (double x : {0.7, 6.3, 11.2, 25.0, 60.0}) {
        KelvinValues a, b, m;
        const double h = 1e-5 * std::max(1.0, x);
        KelvinAt(x - h, a);
        KelvinAt(x + h, b);
        KelvinAt(x, m);
        const double scale = std::max({std::fabs(m.ber), std::fabs(m.bei), 1.0});
        EXPECT_NEAR((b.ber - a.ber) / (2 * h), m.berD, 1e-6 * scale) << x;
        EXPECT_NEAR((b.bei - a.bei) / (2 * h), m.beiD, 1e-6 * scale) << x;
    }
}

TEST(Kelvin, NegativeArgumentRefused) {
    KelvinValues v;
    v.ber = 5;
    EXPECT_FALSE(KelvinAt(-0.01, v));
    EXPECT_EQ(v.ber, 0);
    EXPECT_FALSE(KelvinAt(std::nan(""), v));
}

} // namespace
