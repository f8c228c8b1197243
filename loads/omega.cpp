// Natural frequencies of beams and slabs with the dynamic modulus 1.2·Ec,
// stiffness reduced by 0.6 and mass with 1.2 times the dead weight.
#include "loads/omega.h"

#include "corekit.h"
#include "loads/dxsgongshi.h"
#include "matcodes.h"

#include <cmath>

namespace kvloads {

namespace {

// Indexed directly by support case 1 to 10. Item 0 only fills the place, as BeamLambda sends case
// 0 to case 1.
const float kBeamLambda[11] = {3.52f, 3.52f, 9.87f,  15.42f, 22.37f, 15.4f,
                               20.8f, 22.4f, 18.47f, 21.2f,  22.4f};

// Side ratios up to 1, written as reciprocals in ascending order. Each column of kLambdaLow
// belongs to the ratio at the same position, and each row to support case row + 1.
const float kRatioLow[8] = {1 / 2.0f, 1 / 1.7f, 1 / 1.5f, 1 / 1.4f,
                            1 / 1.3f, 1 / 1.2f, 1 / 1.1f, 1.0f};
const float kLambdaLow[6][8] = {
    {12.4f, 13.33f, 14.29f, 14.93f, 15.73f, 16.74f, 18.04f, 19.75f},
    {24.93f, 25.99f, 27.22f, 28.12f, 29.31f, 30.89f, 33.07f, 36.11f},
    {24.07f, 24.41f, 25.19f, 25.6f, 26.12f, 26.81f, 27.72f, 28.97f},
    {17.81f, 18.81f, 19.9f, 20.66f, 21.64f, 22.91f, 24.41f, 26.89f},
    {24.46f, 25.21f, 26.06f, 26.66f, 27.45f, 28.5f, 29.92f, 31.91f},
    {12.99f, 14.25f, 15.61f, 16.53f, 17.69f, 19.17f, 21.1f, 23.67f},
};
const float kRatioHigh[7] = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.7f, 2.0f};
const float kLambdaHigh[6][7] = {
    {18.04f, 16.74f, 15.73f, 14.93f, 14.29f, 13.33f, 12.4f},
    {33.07f, 30.89f, 29.31f, 28.12f, 27.22f, 25.99f, 24.93f},
    {25.22f, 22.42f, 20.32f, 18.69f, 17.38f, 15.49f, 13.72f},
    {24.41f, 22.91f, 21.64f, 20.66f, 19.9f, 18.81f, 17.81f},
    {28.44f, 25.94f, 24.05f, 22.6f, 21.5f, 19.94f, 18.52f},
    {22.19f, 21.02f, 20.18f, 19.51f, 18.98f, 18.21f, 17.49f},
};

} // namespace

float ConcreteEc(int concreteGrade) {
    Con_Prop prop;
    get_rc_property(concreteGrade, &prop); // result code not examined
    return float(prop.Ec);
}

float BeamLambda(int supportCase) {
    if (supportCase < 1 || supportCase > 10)
        supportCase = 1;
    return kBeamLambda[supportCase];
}

// Takes r = a / b and picks the table for its side of 1. CalcSlabOmega sends slabs longer than 2:1
// to the beam formula, so its ratios stay within 0.5 to 2, the span of the two tables.
float TwoWaySlabLambda(int supportCase, float r) {
    const int row = (supportCase < 1 || supportCase > 6) ? 0 : supportCase - 1;
    if (r <= 1.0f)
        return liner_inter(kRatioLow, kLambdaLow[row], 8, r);
    return liner_inter(kRatioHigh, kLambdaHigh[row], 7, r);
}

// With sizes in m and gamma in kN/m3, m is the mass per metre in t, and the 1000 brings Ec from
// N/mm2 to kN/m2, giving rad/s. The width b cancels between EI and m, so a slab may be passed at
// its full width.
float CalcBeamOmega(float L, float gamma, float b, float h, int concreteGrade, int supportCase) {
    const double m = 1.2 * gamma * b * h / 9.8;
    const double Ec = ConcreteEc(concreteGrade);
    const double EI = 0.6 * (1.2 * 1000.0 * Ec) * b * double(h) * h * h / 12.0;
    const double lambda = BeamLambda(supportCase);
    return float(lambda / (double(L) * L) * std::sqrt(EI / m));
}

float CalcTwoWaySlabOmega(float a, float b, float t, float gamma, int concreteGrade,
                          int supportCase) {
    const double m = 1.2 * gamma * t / 9.8;
    const double Ec = ConcreteEc(concreteGrade);
    // Plate stiffness with 1 - ν² = 0.9722222 (ν = 1/6).
    const double D = 0.6 * (1.2 * 1000.0 * Ec) * double(t) * t * t / 12.0 / 0.9722222;
    const float r = a / b;
    const double lambda = TwoWaySlabLambda(supportCase, r);
    // The coefficients refer to the shorter side, so the divisor has to change over at the same
    // ratio as the tables.
    const double side = r <= 1.0f ? a : b;
    return float(lambda / (side * side) * std::sqrt(D / m));
}

// Edge values are 0 or 1, and 2 means "use assumed". Kind 0 looks at edges 0 and 2, kind 1 at
// edges 1 and 3; either gives beam case 2, 3 or 4. Other kinds give a slab case, negative when the
// sides must be swapped.
int SupportCase(int kind, int assumed, const int edges[4]) {
    int e[4];
    for (int i = 0; i < 4; ++i)
        e[i] = edges[i] == 2 ? assumed : edges[i];
    if (kind == 0)
        return 2 + e[0] + e[2];
    if (kind == 1)
        return 2 + e[1] + e[3];
    // One decimal digit for each edge: edges {2, 0, 2, 0} with assumed 1 give 1010 and so -3. The
    // labels below drop leading zeros, since C++ would read 0011 as octal.
    const int code = e[0] * 1000 + e[1] * 100 + e[2] * 10 + e[3];
    switch (code) {
    case 0:
        return 1;
    case 1111:
        return 2;
    case 101:
        return 3;
    case 1010:
        return -3;
    case 11:
    case 110:
    case 1001:
    case 1100:
        return 4;
    case 111:
    case 1101:
        return 5;
    case 1011:
    case 1110:
        return -5;
    case 10:
    case 1000:
        return 6;
    case 1:
    case 100:
        return -6;
    // All 16 combinations of 0 and 1 are listed above, so only other edge values arrive here.
    default:
        return 1;
    }
}

} // namespace kvloads

// Calculates the frequency twice, with the undecided edges (value 2) taken as 0 and then as 1, and
// blends the results by fixity: 40 and 60 with fixity 0.25 give 45. Without such edges both passes
// agree and fixity has no effect.
float CDxsGongShiData::CalcSlabOmega(float lx, float ly, float t, float gamma, int concreteGrade,
                                     const int edges[4], float fixity) const {
    using namespace kvloads;
    float w[2];
    for (int u = 0; u < 2; ++u) {
        // Beyond 2:1 the slab works as a beam over its short span, with the long side as width.
        // Exactly 2:1 is still a two-way slab.
        if (lx > 2.0f * ly) {
            w[u] = CalcBeamOmega(ly, gamma, lx, t, concreteGrade, SupportCase(0, u, edges));
        } else if (ly > 2.0f * lx) {
            w[u] = CalcBeamOmega(lx, gamma, ly, t, concreteGrade, SupportCase(1, u, edges));
        } else {
            // The sign has to be removed before the call, because a negative case would fall back
            // to the first table row.
            const int k = SupportCase(2, u, edges);
            w[u] = k < 0 ? CalcTwoWaySlabOmega(ly, lx, t, gamma, concreteGrade, -k)
                         : CalcTwoWaySlabOmega(lx, ly, t, gamma, concreteGrade, k);
        }
    }
    return float(w[0] + double(fixity) * (double(w[1]) - w[0]));
}
