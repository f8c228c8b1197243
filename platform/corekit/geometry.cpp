// Plane geometry: distances, directions, polygons and intersections of lines, segments, circles and
// arcs.
#include "corekit.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles are in radians throughout. The largest float below or at this period and the float
// nearest to it can differ, so wrapping is done in double first and checked again after narrowing.
constexpr double kTwoPi = 2.0 * kPi;
// Two directions count as parallel when the sine of the angle between them is
// below this: their intersection would lie beyond any drawing's extent.
constexpr double kParallelSine = 1e-9;

struct Vec {
    double x, y;
};
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
// Positive when b lies counter-clockwise of a. Its size is |a||b| times the sine of the angle
// between them, which is what the parallel tests and the point-to-line distance rely on.
double Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
double Len(Vec a) {
    return std::hypot(a.x, a.y);
}

// Wraps an angle into [0, 2*pi). fmod keeps the sign of its argument, so a negative remainder is
// lifted by one turn.
double To2Pi(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    // A tiny negative remainder such as -1e-17 plus 2*pi rounds to exactly 2*pi, which would fall
    // outside the half-open range.
    if (r >= kTwoPi)
        r = 0;
    return r;
}

// float result in [0, 2*pi): a value that rounds up to 2*pi becomes 0.
float ToFloatAngle(double a) {
    const float f = static_cast<float>(a);
    return f >= static_cast<float>(kTwoPi) ? 0.0f : f;
}

// Is the point on the arc of (c, r) from a0 counter-clockwise to a1, within tol?
bool OnArc(Vec c, double r, double a0, double a1, Vec p, double tol) {
    // A full turn must be caught before wrapping, because To2Pi would reduce its span to 0 and
    // leave only the start point.
    if (std::fabs(a1 - a0) >= kTwoPi)
        return true;
    const double span = To2Pi(a1 - a0);
    // Measuring from a0 removes the jump at 0: for an arc from 350 to 10 degrees the span is 20,
    // and a point at 0 degrees has rel 10, so it is inside.
    const double rel = To2Pi(std::atan2(p.y - c.y, p.x - c.x) - a0);
    const double tolAngle = r > 0 ? tol / r : 0;
    // The second test accepts a point just before a0, whose rel wraps to nearly 2*pi. tolAngle is
    // the length tol expressed as an angle at radius r.
    return rel <= span + tolAngle || rel >= kTwoPi - tolAngle;
}

// Circle and the unbounded line p1 + t (p2 - p1): parameters t, ascending.
int CircleLineParams(Vec c, double r, Vec p1, Vec p2, double tol, double t[2]) {
    const Vec d = p2 - p1;
    const double dd = Dot(d, d);
    if (dd == 0 || r < 0)
        return 0;
    const double len = std::sqrt(dd);
    // t is a fraction of p1-p2, 0 at p1 and 1 at p2. For r = 5 about (0,0) and the line (-10,3) to
    // (10,3), tFoot = 0.5, dist = 3 and half = 4/20 = 0.2, giving t = 0.3 and 0.7, that is x = -4
    // and 4.
    const double tFoot = Dot(c - p1, d) / dd;
    const double dist = std::fabs(Cross(d, c - p1)) / len;
    if (dist > r + tol)
        return 0;
    // Within tol of tangency the foot of the perpendicular is the single answer; this also covers
    // dist slightly above r, where the root below would be of a negative number.
    if (std::fabs(dist - r) <= tol) {
        t[0] = tFoot;
        return 1;
    }
    const double half = std::sqrt(r * r - dist * dist) / len;
    t[0] = tFoot - half;
    t[1] = tFoot + half;
    return 2;
}

// Returns the number of points written to out. With two points, the first lies left of the
// direction from c1 to c2.
int CircleCircle(Vec c1, double r1, Vec c2, double r2, double tol, Vec out[2]) {
    const Vec d = c2 - c1;
    const double dist = Len(d);
    if (dist == 0 || r1 < 0 || r2 < 0)
        return 0; // concentric: no point or the whole circle
    if (dist > r1 + r2 + tol || dist < std::fabs(r1 - r2) - tol)
        return 0;
    const Vec u = (1.0 / dist) * d;
    // Signed distance from c1 along u to the chord through both intersections. With r1 = r2 = 5
    // and dist = 6, a = 36/12 = 3 and the half chord h is 4.
    const double a = (r1 * r1 - r2 * r2 + dist * dist) / (2 * dist);
    const double h2 = r1 * r1 - a * a;
    const Vec base = c1 + a * u;
    // Outer and inner tangency within tol collapse to one point; h2 <= 0 keeps the square root
    // valid when rounding removes the chord.
    if (std::fabs(dist - (r1 + r2)) <= tol || std::fabs(dist - std::fabs(r1 - r2)) <= tol ||
        h2 <= 0) {
        out[0] = base;
        return 1;
    }
    const double h = std::sqrt(h2);
    const Vec left{-u.y, u.x};
    out[0] = base + h * left;
    out[1] = base + (-h) * left;
    return 2;
}

// Narrows the results to float only at the end and passes the count through. Entries from n on
// keep their old contents.
int Store(const Vec *pts, int n, float px[2], float py[2]) {
    for (int i = 0; i < n; ++i) {
        px[i] = static_cast<float>(pts[i].x);
        py[i] = static_cast<float>(pts[i].y);
    }
    return n;
}

// Shoelace sum over the edges; the modulo closes the polygon, so the first vertex need not be
// repeated. The absolute value makes the result independent of the vertex order's direction. For
// (0,0), (2,0), (2,1), (0,1) the sum is 4 and the area 2.
template <class T> T PolygonArea(const T *x, const T *y, int n) {
    if (!x || !y || n < 3)
        return 0;
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        s += static_cast<double>(x[i]) * y[j] - static_cast<double>(x[j]) * y[i];
    }
    return static_cast<T>(std::fabs(s) / 2);
}

// The closing edge is included, so n = 2 gives twice the distance between the points.
template <class T> T PolygonPerimeter(const T *x, const T *y, int n) {
    if (!x || !y || n < 2)
        return 0;
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        s += std::hypot(static_cast<double>(x[j]) - x[i], static_cast<double>(y[j]) - y[i]);
    }
    return static_cast<T>(s);
}

template <class T> int LineFunctionIntersection(T a1, T k1, T c1, T a2, T k2, T c2, T *x, T *y) {
    // Lines -k*x + a*y = c with normals (-k, a).
    const double det = static_cast<double>(a1) * k2 - static_cast<double>(a2) * k1;
    const double n1 = std::hypot(static_cast<double>(a1), static_cast<double>(k1));
    const double n2 = std::hypot(static_cast<double>(a2), static_cast<double>(k2));
    // det equals n1 * n2 times the sine between the lines, so scaling by both norms makes the test
    // independent of how the coefficients are scaled. x and y stay untouched on this return.
    if (n1 == 0 || n2 == 0 || std::fabs(det) <= kParallelSine * n1 * n2)
        return 0;
    if (x)
        *x = static_cast<T>((static_cast<double>(c1) * a2 - static_cast<double>(c2) * a1) / det);
    if (y)
        *y = static_cast<T>((static_cast<double>(k2) * c1 - static_cast<double>(k1) * c2) / det);
    return 1;
}

// Lines p1 + t d1 and p3 + u d2; false when parallel or degenerate.
bool LineParams(Vec p1, Vec p2, Vec p3, Vec p4, double &t, double &u) {
    const Vec d1 = p2 - p1, d2 = p4 - p3;
    const double l1 = Len(d1), l2 = Len(d2);
    const double den = Cross(d1, d2);
    if (l1 == 0 || l2 == 0 || std::fabs(den) <= kParallelSine * l1 * l2)
        return false;
    // Crossing p1 + t d1 = p3 + u d2 with d2 eliminates u; crossing it with d1 eliminates t.
    t = Cross(p3 - p1, d2) / den;
    u = Cross(p3 - p1, d1) / den;
    return true;
}

} // namespace

float get_dist(float x1, float y1, float x2, float y2) {
    return JH_GetDist(x1, y1, x2, y2);
}

float area_poli(const float *x, const float *y, int n) {
    return PolygonArea(x, y, n);
}
double area_poli(const double *x, const double *y, int n) {
    return PolygonArea(x, y, n);
}
float zhouchang_poli(const float *x, const float *y, int n) {
    return PolygonPerimeter(x, y, n);
}
double zhouchang_poli(const double *x, const double *y, int n) {
    return PolygonPerimeter(x, y, n);
}

int line_func_inter(float a1, float k1, float c1, float a2, float k2, float c2, float *x,
                    float *y) {
    return LineFunctionIntersection(a1, k1, c1, a2, k2, c2, x, y);
}
int line_func_inter(double a1, double k1, double c1, double a2, double k2, double c2, double *x,
                    double *y) {
    return LineFunctionIntersection(a1, k1, c1, a2, k2, c2, x, y);
}

float JH_GetAngle(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    if (dx == 0 && dy == 0)
        return 0;
    // atan2 yields -pi to pi, so straight down, -pi/2, becomes 3*pi/2.
    return ToFloatAngle(To2Pi(std::atan2(dy, dx)));
}

float JH_GetDist(float x1, float y1, float x2, float y2) {
    return static_cast<float>(
        std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1));
}

float JH_Set2PI(float angle) {
    return ToFloatAngle(To2Pi(angle));
}

// The foot lies on the unbounded line and may fall outside the two given points. When those
// coincide, the foot is set to (x1, y1) and the result is 0, with the outputs still written.
int JH_GetCuiZu_PointToLine(float px, float py, float x1, float y1, float x2, float y2, float *fx,
                            float *fy) {
    const Vec p{px, py}, a{x1, y1}, d = Vec{x2, y2} - a;
    const double dd = Dot(d, d);
    Vec foot = a;
    if (dd > 0)
        foot = a + (Dot(p - a, d) / dd) * d;
    if (fx)
        *fx = static_cast<float>(foot.x);
    if (fy)
        *fy = static_cast<float>(foot.y);
    return dd > 0 ? 1 : 0;
}

// Treats both lines as unbounded. The tolerance has no effect here: kParallelSine alone decides,
// and px and py are written only when 1 is returned.
int JH_GetInterPoint_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4, float *px, float *py, float /*tol*/) {
    double t, u;
    const Vec p1{x1, y1}, p2{x2, y2};
    if (!LineParams(p1, p2, {x3, y3}, {x4, y4}, t, u))
        return 0;
    const Vec p = p1 + t * (p2 - p1);
    *px = static_cast<float>(p.x);
    *py = static_cast<float>(p.y);
    return 1;
}

int JH_GetInterPoint_LineSection(float x1, float y1, float x2, float y2, float x3, float y3,
                                 float x4, float y4, float *px, float *py, float tol) {
    double t, u;
    const Vec p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
    if (!LineParams(p1, p2, p3, p4, t, u))
        return 0;
    // tol is a length, while t and u are fractions of each segment: 0.1 on a segment of length 10
    // allows 0.01. LineParams has already rejected zero lengths, so the divisions are valid.
    const double e1 = tol / Len(p2 - p1), e2 = tol / Len(p4 - p3);
    if (t < -e1 || t > 1 + e1 || u < -e2 || u > 1 + e2)
        return 0;
    // The point is not clamped, so it may lie past an end by up to the tolerance. Overlapping
    // collinear segments count as parallel and give 0.
    const Vec p = p1 + t * (p2 - p1);
    *px = static_cast<float>(p.x);
    *py = static_cast<float>(p.y);
    return 1;
}

int JH_GetInterPoint_Circle_Circle(float cx1, float cy1, float r1, float cx2, float cy2, float r2,
                                   float px[2], float py[2], float tol) {
    Vec pts[2];
    return Store(pts, CircleCircle({cx1, cy1}, r1, {cx2, cy2}, r2, tol, pts), px, py);
}

int JH_GetInterPoint_Circle_LineSection(float cx, float cy, float r, float x1, float y1, float x2,
                                        float y2, float px[2], float py[2], float tol) {
    const Vec p1{x1, y1}, p2{x2, y2};
    double t[2];
    const int n = CircleLineParams({cx, cy}, r, p1, p2, tol, t);
    // Must precede the division below, since a zero-length segment is one of the cases that give
    // no parameters.
    if (n == 0)
        return 0;
    const double e = tol / Len(p2 - p1);
    Vec pts[2];
    int k = 0;
    // t ascends, so the points kept are ordered from p1 towards p2.
    for (int i = 0; i < n; ++i)
        if (t[i] >= -e && t[i] <= 1 + e)
            pts[k++] = p1 + t[i] * (p2 - p1);
    return Store(pts, k, px, py);
}

int JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx, float cy,
                                     float r, float a0, float a1, float px[2], float py[2],
                                     float tol) {
    float qx[2], qy[2];
    // The segment limits are applied here and the arc limits below; only the first n entries of qx
    // and qy are set.
    const int n = JH_GetInterPoint_Circle_LineSection(cx, cy, r, x1, y1, x2, y2, qx, qy, tol);
    Vec pts[2];
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (OnArc({cx, cy}, r, a0, a1, {qx[i], qy[i]}, tol))
            pts[k++] = {qx[i], qy[i]};
    return Store(pts, k, px, py);
}

int JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float a10, float a11, float cx2,
                             float cy2, float r2, float a20, float a21, float px[2], float py[2],
                             float tol) {
    Vec q[2];
    // The circles are intersected in double and a point is kept only if both arcs contain it. Arcs
    // of the same circle share a center and therefore give 0 even where they overlap.
    const int n = CircleCircle({cx1, cy1}, r1, {cx2, cy2}, r2, tol, q);
    Vec pts[2];
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (OnArc({cx1, cy1}, r1, a10, a11, q[i], tol) &&
            OnArc({cx2, cy2}, r2, a20, a21, q[i], tol))
            pts[k++] = q[i];
    return Store(pts, k, px, py);
}

// External linkage makes this one object shared by the files that declare it. The language fixes
// no order between any dynamic initialization of it and that of globals in other files.
CShx G_ShapeFont;
