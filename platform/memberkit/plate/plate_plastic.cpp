// Plastic (yield-line) moments of two-way slabs (SX_PLT).
#include "memberkit/plate.h"

#include <cmath>

SX_PLT G_SxPlt;

namespace {
// β typed in a dialog is clamped to 1 … 2; a float read back from a file may
// differ from the bounds by rounding only.
constexpr double kBetaTolerance = 1e-4;
} // namespace

int SX_PLT::Cal_Plate_Force_Use_Formula(float a, float b, const int edge[4],
                                        const int /*corner*/[4], float q, float beta,
                                        Plate_force &force, float &outAlpha, float &outBeta,
                                        float alpha, float /*reserved*/) {
    force.Clear();
    outAlpha = outBeta = 0;
    auto fail = [&](const char *why) {
        tell_error1(201, "板塑性内力计算: %s", why);
        force.Clear();
        force.failed = 1;
        return 0;
    };
    if (!edge)
        return fail("缺少板边支承条件");
    if (!std::isfinite(a) || !std::isfinite(b) || a <= 0 || b <= 0)
        return fail("板边长必须大于0");
    for (int k = 0; k < 4; ++k)
        if (edge[k] != 1 && edge[k] != 2)
            return fail("板边支承代码只能为1(简支)或2(固定)");
    if (!std::isfinite(q))
        return fail("荷载值无效");
    if (!std::isfinite(beta) || beta < 1 - kBetaTolerance || beta > 2 + kBetaTolerance)
        return fail("支座与跨中弯矩比值β应在1~2之间");
    if (!std::isfinite(alpha))
        return fail("跨中弯矩比值α无效");

    // Short span lx, long span ly. With a ≤ b the short span runs along x: the
    // short-direction moment is Mx and the long edges are right and left.
    const bool shortAlongX = a <= b;
    const double lx = shortAlongX ? a : b;
    const double ly = shortAlongX ? b : a;
    const double al = alpha > 0 ? alpha : (lx / ly) * (lx / ly);
    // Edges across the short span (parallel to the long side) and across the long span.
    const int longEdge1 = shortAlongX ? 1 : 0, longEdge2 = shortAlongX ? 3 : 2;
    const int shortEdge1 = shortAlongX ? 0 : 1, shortEdge2 = shortAlongX ? 2 : 3;
    auto fix = [&](int k) { return edge[k] == 2 ? double(beta) : 0.0; };

    // Virtual work, rigid segments rotating about the edges, ridge from 45° corner lines:
    // internal (2 + β1 + β2)·mx·ly + (2 + β3 + β4)·my·lx = external q·lx²·(3·ly − lx)/12.
    const double external = double(q) * lx * lx * (3 * ly - lx) / 12.0;
    const double resist = (2 + fix(longEdge1) + fix(longEdge2)) * ly +
                          al * (2 + fix(shortEdge1) + fix(shortEdge2)) * lx;
    const double mShort = external / resist;
    const double mLong = al * mShort;

    force.M_edge[longEdge1] = float(fix(longEdge1) * mShort);
    force.M_edge[longEdge2] = float(fix(longEdge2) * mShort);
    force.M_edge[shortEdge1] = float(fix(shortEdge1) * mLong);
    force.M_edge[shortEdge2] = float(fix(shortEdge2) * mLong);
    force.Mx = float(shortAlongX ? mShort : mLong);
    force.My = float(shortAlongX ? mLong : mShort);
    outAlpha = float(al);
    outBeta = beta;
    return 1;
}
