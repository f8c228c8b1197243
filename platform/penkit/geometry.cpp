// Plane geometry of the pens: polar points, points on lines, circles through
// three points, extremes of value arrays.
#include "penkit.h"

#include <algorithm>
#include <cmath>

int GetPolarPoint(float x0, float y0, float r, float angle, float *x, float *y) {
    const double a = angle;
    if (x)
        *x = static_cast<float>(x0 + r * std::cos(a));
    if (y)
        *y = static_cast<float>(y0 + r * std::sin(a));
    return 1;
}

int GetLinePoint(float x1, float y1, float x2, float y2, float t, float *x, float *y) {
    const float len = JH_GetDist(x1, y1, x2, y2);
    if (t >= 0) // along P1 -> P2
        return GetPolarPoint(x1, y1, t * len, JH_GetAngle(x1, y1, x2, y2), x, y);
    // beyond P1, away from P2
    return GetPolarPoint(x1, y1, -t * len, JH_GetAngle(x2, y2, x1, y1), x, y);
}

// Circumcentre from the determinant of the two chords from the first point,
// in double: no slopes, so near-horizontal or near-vertical chords lose no
// digits, and only truly collinear points fail.
int GetCircleBy3Points(const float xs[3], const float ys[3], float *r, float *cx, float *cy) {
    if (!xs || !ys)
        return 0;
    const double bx = double(xs[1]) - xs[0], by = double(ys[1]) - ys[0];
    const double qx = double(xs[2]) - xs[0], qy = double(ys[2]) - ys[0];
    const double cross = bx * qy - by * qx; // twice the triangle's area
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double d2 = (qx - bx) * (qx - bx) + (qy - by) * (qy - by);
    const double longest2 = std::max({b2, q2, d2});
    // the middle point's distance from the chord, relative to the chord
    if (!(longest2 > 0) || std::fabs(cross) <= kPenCollinearTol * longest2)
        return 0;
    const double ux = (qy * b2 - by * q2) / (2 * cross);
    const double uy = (bx * q2 - qx * b2) / (2 * cross);
    const double ox = xs[0] + ux, oy = ys[0] + uy;
    // mean of the three distances, as the drawings expect
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::hypot(xs[i] - ox, ys[i] - oy);
    if (r)
        *r = static_cast<float>(sum / 3);
    if (cx)
        *cx = static_cast<float>(ox);
    if (cy)
        *cy = static_cast<float>(oy);
    return 1;
}

int GetArcBy3Points(const float xs[3], const float ys[3], float *r, float *cx, float *cy, float *a0,
                    float *a1) {
    float R = 0, X = 0, Y = 0;
    if (!GetCircleBy3Points(xs, ys, &R, &X, &Y))
        return 0;
    if (r)
        *r = R;
    if (cx)
        *cx = X;
    if (cy)
        *cy = Y;
    if (a0)
        *a0 = JH_GetAngle(X, Y, xs[0], ys[0]);
    if (a1)
        *a1 = JH_GetAngle(X, Y, xs[2], ys[2]);
    return 1;
}

namespace {
// Index of the first value that `better` prefers to all others.
template <class Better> int Pick(int n, const float *v, int absolute, Better better) {
    int k = 0;
    for (int i = 1; i < n; ++i) {
        const float a = absolute ? std::fabs(v[i]) : v[i];
        const float b = absolute ? std::fabs(v[k]) : v[k];
        if (better(a, b))
            k = i;
    }
    return k;
}
} // namespace

float GetArrayMin(int n, const float *values, int *index, int absolute) {
    if (n < 1 || !values)
        return 0;
    const int k = Pick(n, values, absolute, [](float a, float b) { return a < b; });
    if (index)
        *index = k;
    return values[k];
}

float GetArrayMax(int n, const float *values, int *index, int absolute) {
    if (n < 1 || !values)
        return 0;
    const int k = Pick(n, values, absolute, [](float a, float b) { return a > b; });
    if (index)
        *index = k;
    return values[k];
}
