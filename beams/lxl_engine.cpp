/*
 * Solves a beam as a chain of bending elements, one per span, and turns the nodal solution into
 * largest and smallest shears and moments. The constructor copies geometry and loads out of the
 * record and sizes the tables; Solve then runs the numbering, assembly, support, factoring and
 * force steps, each reading members the earlier ones filled. m_B first holds loads and is then
 * overwritten by displacements. JS_ERROR_CODE is the shared stop flag, reset at construction and
 * tested before the later steps. One object serves one Solve, because m_B and the element
 * envelopes are added onto the zeros written at construction.
 */
#include "beams/lxl_engine.h"

#include "matcodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {
// Positions within this distance of a span end or of a section count as "at" it (m).
constexpr float kAtPoint = 0.00001f;
// Span moments are searched for local extremes this far inside the supports (m).
constexpr float kSpanSearchInset = 0.051f;
// A pivot smaller than this marks a singular (mechanism) stiffness matrix.
constexpr double kMinPivot = 1e-7;
// Supported freedoms: the diagonal is multiplied by this penalty.
constexpr double kSupportPenalty = 1e10;

// Integral over [aa, bb] of (a0 + a1 x + a2 x² + a3 x³)(c x + d).
double IntegrateCubicLoad(const double al[4], double c, double d, double aa, double bb) {
    // The product of cubic and line is expanded to a quartic, p[k] being the factor of x^k, so the
    // integral is exact. pa and pb hold aa and bb to the power k + 1, so they are multiplied up
    // only after their term is used.
    const double p[5] = {d * al[0], d * al[1] + c * al[0], d * al[2] + c * al[1],
                         d * al[3] + c * al[2], c * al[3]};
    double s = 0;
    double pa = aa, pb = bb;
    for (int k = 0; k < 5; ++k) {
        s += p[k] * (pb - pa) / (k + 1);
        pa *= aa;
        pb *= bb;
    }
    return s;
}

// Envelope accumulation: the dead case counts on both sides, a live case only
// where it is unfavourable.
void Accumulate(float &largest, float &smallest, float v, bool dead) {
    // Dead -20 with live +15 and -8 gives largest = -20 + 15 = -5 and smallest = -20 - 8 = -28.
    // Each live load has its own case, so adding by sign finds the worst combination without
    // trying them all.
    if (dead) {
        largest += v;
        smallest += v;
    } else if (v > 0) {
        largest += v;
    } else if (v < 0) {
        smallest += v;
    }
}

// Brings zero into the range, so a largest value is never negative and a smallest never positive.
// It must run after the last case: with dead -20 and live +15, clipping after the dead case would
// give +15 instead of -5, which ends as 0.
void Clip(float &largest, float &smallest) {
    if (largest < 0)
        largest = 0;
    if (smallest > 0)
        smallest = 0;
}

// The one of (largest, smallest) with the greater magnitude; ties give the smallest.
float Governing(float largest, float smallest) {
    return std::fabs(largest) > std::fabs(smallest) ? largest : smallest;
}

// Load types in the order the section forces sum them.
constexpr int kSectionOrder[6] = {6, 3, 4, 5, 1, 2};
// Load types in the order live loads get their cases.
constexpr int kLiveCaseOrder[6] = {1, 2, 6, 3, 4, 5};
} // namespace

// ---------------------------------------------------------------- element routines

void stiff_beam_local(float ke[36], const float x[2], const float y[2], float J, float I, float E,
                      float nu) {
    // The matrix is zeroed first, so a zero-length element leaves zeros behind and not stale
    // values. Bending and torsion do not couple here; the entries not set below stay 0. set()
    // writes both triangles, which the end-force product in ComputeStationForces relies on, since
    // it reads full rows.
    std::fill(ke, ke + 36, 0.0f);
    const double dx = x[1] - x[0], dy = y[1] - y[0];
    const double L = std::sqrt(dx * dx + dy * dy);
    if (L <= 1e-10) {
        tell_error(201, "算stiff_beam_local算梁单元长=0");
        return;
    }
    const double k = E * I / L;
    const double G = E / (2.0 * (1.0 + nu));
    const double t = G * J / L;
    auto set = [&](int r, int c, double v) {
        ke[r * 6 + c] = static_cast<float>(v);
        ke[c * 6 + r] = static_cast<float>(v);
    };
    // Freedoms: 0 w_i, 1 torsion_i, 2 θ_i, 3 w_j, 4 torsion_j, 5 θ_j.
    set(0, 0, 12 * k / (L * L));
    set(3, 3, 12 * k / (L * L));
    set(0, 2, -6 * k / L);
    set(0, 5, -6 * k / L);
    set(0, 3, -12 * k / (L * L));
    set(2, 3, 6 * k / L);
    set(3, 5, 6 * k / L);
    set(2, 2, 4 * k);
    set(5, 5, 4 * k);
    set(2, 5, 2 * k);
    set(1, 1, t);
    set(4, 4, t);
    set(1, 4, -t);
}

// Gives the work-equivalent nodal loads of a load running linearly from q1 at aa to q2 at bb,
// measured from the element's left end. For L = 6 and q1 = q2 = -10 over the whole length, f[0] =
// f[3] = -30, f[2] = 30 and f[5] = -30. An empty or reversed interval is reported and leaves f at
// zero.
void cal_load_beam(float f[6], float L, float q1, float q2, float aa, float bb) {
    std::fill(f, f + 6, 0.0f);
    if (bb - aa <= 0) {
        tell_error(201, "Load error in cal_load_beam : bb <= aa");
        tell_error1(201, "Q1= %f, Q2 = %f, aa = %f, bb= %f", q1, q2, aa, bb);
        return;
    }
    // The load is written as c x + d in element coordinates, not from aa, because the shape
    // functions use the same origin. The casts to double keep the differences from being rounded
    // in float.
    const double c = (double(q2) - q1) / (double(bb) - aa);
    const double d = (double(bb) * q1 - double(aa) * q2) / (double(bb) - aa);
    const double l = L;
    // Hermite shape functions of the beam element (θ = −dw/dx).
    const double wi[4] = {1, 0, -3 / (l * l), 2 / (l * l * l)};
    const double ti[4] = {0, -1, 2 / l, -1 / (l * l)};
    const double wj[4] = {0, 0, 3 / (l * l), -2 / (l * l * l)};
    const double tj[4] = {0, 0, 1 / l, -1 / (l * l)};
    f[0] = static_cast<float>(IntegrateCubicLoad(wi, c, d, aa, bb));
    f[2] = static_cast<float>(IntegrateCubicLoad(ti, c, d, aa, bb));
    f[3] = static_cast<float>(IntegrateCubicLoad(wj, c, d, aa, bb));
    f[5] = static_cast<float>(IntegrateCubicLoad(tj, c, d, aa, bb));
}

// Closed-form nodal loads for a force P and a couple M at distance a from the left end. With L =
// 6, P = -12 and a = 3, f[0] = -12 · 9 · 12 / 216 = -6 and f[2] = 9. A position outside the
// element is reported and then replaced by midspan, so the formulas still get a value within
// range.
void cal_eload_beam(float f[6], float L, float P, float M, float /*T*/, float a) {
    std::fill(f, f + 6, 0.0f);
    if (a > L || a < 0) {
        tell_error(201, "Load error in cal_eload_beam");
        a = L / 2;
    }
    const double l = L, A = a, b = l - A, l2 = l * l, l3 = l2 * l;
    f[0] = static_cast<float>(6 * A * b * M / l3 + P * b * b * (l + 2 * A) / l3);
    f[2] = static_cast<float>(-(P * A * b * b / l2 + M * b * (3 * A - l) / l2));
    f[3] = static_cast<float>(P * A * A * (l + 2 * b) / l3 - 6 * A * b * M / l3);
    f[5] = static_cast<float>(P * A * A * b / l2 - M * A * (3 * b - l) / l2);
}

// ---------------------------------------------------------------- skyline

void AddToSkyline(int /*block*/, const float *ke, int m, const int *eq, double *K, const int *range,
                  const int *diag, const int *top) {
    // Only the upper triangle is stored, so pairs with c < r are dropped; the symmetric partner
    // brings the same value in. Equation numbers of 0 or below mark restrained freedoms and are
    // skipped. The test against top[c] keeps the address inside column c, as diag[c] - (c - r)
    // would otherwise run into the column before it.
    for (int p = 0; p < m; ++p) {
        const int r = eq[p];
        if (r <= 0)
            continue;
        for (int q = 0; q < m; ++q) {
            const int c = eq[q];
            if (c <= 0 || c < r || c <= range[0] || c > range[1] || r < top[c])
                continue;
            K[diag[c] - (c - r)] += ke[p * m + q];
        }
    }
}

// Eliminates row by row in place. Afterwards K holds U = D·Lᵀ, not Lᵀ, and D repeats its diagonal,
// so users must divide by D[k] themselves. For the matrix (4, 2; 2, 3), U(1,1) = 4, U(1,2) = 2 and
// U(2,2) = 3 - 2 / 4 · 2 = 2.
void FactorSkyline(double *K, int neq, const int *range, const int *diag, const int *top,
                   double *D) {
    auto U = [&](int r, int c) -> double & { return K[diag[c] - (c - r)]; };
    for (int i = range[0] + 1; i <= range[1]; ++i) {
        for (int c = i; c <= neq; ++c) {
            // Entries above a column's top are structural zeros with no storage, so they must not
            // be addressed. Elimination creates nothing there, which is why the profile can be
            // fixed before factoring.
            if (top[c] > i)
                continue;
            double s = U(i, c);
            for (int k = std::max(top[i], top[c]); k < i; ++k)
                s -= U(k, i) / D[k] * U(k, c);
            U(i, c) = s;
            if (c == i) {
                D[i] = s;
                // The diagonal comes first in each row, so the pivot is tested before later rows
                // divide by it. On failure the rest of the matrix stays unfactored and must not be
                // passed to SolveSkyline.
                if (std::fabs(s) < kMinPivot) {
                    tell_error1(101, "Error in freedom %ld, U[%ld]=%e", long(i), long(i), s);
                    return;
                }
            }
        }
    }
}

void SolveSkyline(double *K, int neq, const int * /*range*/, const int *diag, const int *top,
                  double *D, int cases, double *B) {
    // Each load case is a run of neq values in B and is overwritten by its solution. The forward
    // pass divides by D[k] because U is not scaled to a unit diagonal. With the factors of (4, 2;
    // 2, 3) and the loads 8 and 7, it gives y[2] = 7 - 2 / 4 · 8 = 3.
    auto U = [&](int r, int c) { return K[diag[c] - (c - r)]; };
    for (int j = 0; j < cases; ++j) {
        double *y = B + static_cast<size_t>(j) * neq - 1; // 1-based view
        for (int i = 1; i <= neq; ++i)
            for (int k = top[i]; k < i; ++k)
                y[i] -= U(k, i) / D[k] * y[k];
        // Backward pass by columns: once y[c] is final, its effect is taken out of all rows above
        // it. Continuing with y = 8, 3: y[2] = 3 / 2 = 1.5, then y[1] = (8 - 2 · 1.5) / 4 = 1.25.
        for (int c = neq; c >= 1; --c) {
            y[c] /= D[c];
            for (int r = top[c]; r < c; ++r)
                y[r] -= U(r, c) * y[c];
        }
    }
}

// ---------------------------------------------------------------- engine

CLxlJiSuan::CLxlJiSuan(Box_LXL_STRUCT *record) : m_record(record) {
    JS_ERROR_CODE = 0;
    try {
        if (!BuildModel())
            return;
        // These sizes depend on the node count and loads found by BuildModel, so it has to run
        // first. Two equations per node are reserved in m_B, matching the count NumberFreedoms
        // sets later.
        m_codeW.assign(m_n, 0);
        m_codeT.assign(m_n, 0);
        m_codeTheta.assign(m_n, 0);
        int live = 0;
        for (const auto &t : m_loads)
            for (const auto &ld : t)
                if (ld.live)
                    ++live;
        // Case 1 collects all dead loads and exists even when there are none; each live load adds
        // one. BuildLoadVectors must hand out exactly this many numbers, or it would write past
        // m_B.
        m_caseCount = 1 + live;
        m_B.assign(static_cast<size_t>(m_caseCount) * m_n * 2, 0.0);
        m_J.assign(m_elementCount, 0.0f);
        m_I.assign(m_elementCount, 0.0f);
    } catch (const std::bad_alloc &) {
        tell_error(301, "内存不够");
        FreeAll();
        return;
    }

    // E and ν: a grade above 1000 is the modulus itself.
    if (m_grade > 1000) {
        m_E = m_grade;
        m_nu = 0.2f;
    } else {
        Con_Prop prop;
        if (get_rc_property(static_cast<int>(m_grade), &prop)) {
            m_E = 1000.0f * prop.Ec;
            m_nu = prop.nu;
        } else {
            tell_error(201, "混凝土等级错误");
            m_E = 2.55e7f;
            m_nu = 0.2f;
        }
    }

    m_stationStep = 0.01f;
    try {
        // The division is truncated, so a length that is no multiple of the step ends between
        // stations: 6.005 m gives 601 stations, the last at 6.00 m. The forces at the very end are
        // then found only in the element table.
        m_stationCount = 1 + static_cast<int>(m_totalLength / m_stationStep);
        m_station.assign(static_cast<size_t>(m_stationCount) * kLxlStationWidth, 0.0f);
        // Each position is a product, not a running sum, so rounding does not build up along the
        // beam and stations still meet the nodes within kAtPoint.
        for (int s = 0; s < m_stationCount; ++s)
            m_station[s * kLxlStationWidth + kStX] = static_cast<float>(s) * m_stationStep;
    } catch (const std::bad_alloc &) {
        tell_error(301, "内存不够in OUTLOOK");
        FreeAll();
    }
}

// Counts are zeroed with the tables, so Solve returns at once through its m_elementCount test and
// loops over the counts do nothing.
void CLxlJiSuan::FreeAll() {
    m_x.clear();
    m_L.clear();
    m_J.clear();
    m_I.clear();
    m_element.clear();
    for (auto &t : m_loads)
        t.clear();
    m_codeW.clear();
    m_codeT.clear();
    m_codeTheta.clear();
    m_diag.clear();
    m_top.clear();
    m_K.clear();
    m_D.clear();
    m_B.clear();
    m_station.clear();
    m_result.clear();
    m_n = m_elementCount = m_neq = m_caseCount = m_stationCount = 0;
}

bool CLxlJiSuan::BuildModel() {
    Box_LXL_STRUCT &r = *m_record;
    m_grade = static_cast<float>(r.concreteGrade);
    // Translates the record's support codes: 0 becomes 2 (free), 2 becomes 1 (fixed), and any
    // other value becomes 0 (simply supported).
    auto mapEnd = [](int code) { return code == 0 ? 2 : code == 2 ? 1 : 0; };
    m_leftEnd = mapEnd(r.leftSupport);
    m_rightEnd = mapEnd(r.rightSupport);
    const int s = std::clamp(r.spanCount, 0, kLxlMaxSpans);
    m_elementCount = s;
    m_n = s + 1;

    const bool lf = m_leftEnd == 2, rf = m_rightEnd == 2;
    // Refuses beams that would move as a rigid body: one span with two free ends, one span with a
    // free and a simple end, and two spans resting on the middle node alone. A single span that is
    // free at one end and fixed at the other passes as a cantilever.
    if (s <= 0 || (s == 1 && lf && rf) || (s == 1 && lf && m_rightEnd == 0) ||
        (s == 1 && rf && m_leftEnd == 0) || (s == 2 && lf && rf)) {
        tell_error(301, "端支座形式有误!");
        return false;
    }

    m_x.assign(m_n, 0.0f);
    m_L.assign(s, 0.0f);
    for (int k = 0; k < s; ++k) {
        if (!(r.spans[k].length > 0.00001f)) { // also a length that is not a number
            tell_error(301, "梁跨长为零!");
            return false;
        }
        // The length is kept as entered because the difference of two summed abscissae can be off
        // by a float rounding, and a load at the span's end would then seem to lie outside the
        // element.
        m_L[k] = r.spans[k].length;
        m_x[k + 1] = m_x[k] + r.spans[k].length;
    }
    m_totalLength = m_x[s];

    m_element.assign(static_cast<size_t>(s) * kLxlElementWidth, 0.0f);
    for (int k = 0; k < s; ++k) {
        const float h = static_cast<float>(r.spans[k].height);
        const float b = static_cast<float>(r.spans[k].width);
        if (h <= 0.00001f || b <= 0.00001f) {
            tell_error(301, "梁单元截面高,宽为零!");
            return false;
        }
        m_element[k * kLxlElementWidth + kElH] = h;
        m_element[k * kLxlElementWidth + kElB] = b;
    }

    for (auto &t : m_loads)
        t.clear();
    for (int k = 0; k < s; ++k) {
        const LxlSpan &sp = r.spans[k];
        const int count = std::clamp(sp.loadCount, 0, kLxlMaxLoads);
        for (int i = 0; i < count; ++i) {
            const LxlLoad &ld = sp.loads[i];
            if (ld.type < 1 || ld.type > 6)
                continue;
            LoadEntry e;
            e.span = k + 1;
            // Case 1 in the record gives 0, the dead case; any other number is nonzero and makes
            // the load live. The number itself does not group loads: each live entry still gets
            // its own case.
            e.live = ld.loadCase - 1;
            // A position typed at the span's end may lie a rounding beyond it: it is the end.
            auto toEnd = [L = sp.length](float a) {
                return a > L && a <= L + kLxlEndTolerance ? L : a;
            };
            switch (ld.type) {
            case 1:
            case 2:
                e.v[0] = ld.q1;
                e.v[1] = toEnd(ld.a);
                break;
            case 3:
            case 4:
                e.v[0] = ld.q1;
                break;
            case 5:
                e.v[0] = ld.q1;
                e.v[1] = ld.a;
                break;
            case 6: {
                const float end = toEnd(ld.a + ld.c);
                e.v[0] = ld.q1;
                e.v[1] = ld.q2;
                e.v[2] = ld.a;
                // The length changes only if the end was pulled back. In a 5 m span with a = 3 and
                // c = 2.0003, the end 5.0003 becomes 5 and the length 2. Otherwise c is kept as
                // typed, since (a + c) - a could round differently.
                e.v[3] = end < ld.a + ld.c ? end - ld.a : ld.c;
                break;
            }
            }
            m_loads[ld.type - 1].push_back(e);
        }
    }
    return true;
}

void CLxlJiSuan::NumberFreedoms() {
    for (int i = 0; i < m_n; ++i) {
        // Deflection and rotation of a node get neighbouring numbers, so an element spans at most
        // four consecutive equations and the columns stay short.
        m_codeW[i] = 2 * i + 1;
        // Torsion gets no equation, so J and ν enter the element matrix but drop out on assembly
        // and do not affect the bending results.
        m_codeT[i] = -1;
        m_codeTheta[i] = 2 * i + 2;
    }
    m_neq = 2 * m_n;
    m_range[0] = 0;
    m_range[1] = m_neq;
}

// A column reaches up to the lowest-numbered equation it shares an element with. Two spans give 6
// equations with heights 1, 2, 3, 4, 3, 4, so m_diag is 1, 3, 6, 10, 13, 17 and m_top is 1, 1, 1,
// 1, 3, 3. Entry 0 is a dummy that starts the sum.
void CLxlJiSuan::ComputeProfile() {
    std::vector<int> height(m_neq + 1, 0);
    for (int e = 0; e < m_elementCount; ++e) {
        const std::array<int, 6> eq = ElementEquations(e);
        for (int c : eq) {
            if (c <= 0)
                continue;
            int h = 1;
            for (int r : eq)
                if (r > 0)
                    h = std::max(h, c - r + 1);
            height[c] = std::max(height[c], h);
        }
    }
    m_diag.assign(m_neq + 1, 0);
    m_top.assign(m_neq + 1, 0);
    for (int c = 1; c <= m_neq; ++c) {
        const int h = std::max(height[c], 1);
        m_diag[c] = m_diag[c - 1] + h;
        m_top[c] = c - h + 1;
    }
}

std::array<int, 6> CLxlJiSuan::ElementEquations(int e) const {
    return {m_codeW[e],     m_codeT[e],     m_codeTheta[e],
            m_codeW[e + 1], m_codeT[e + 1], m_codeTheta[e + 1]};
}

void CLxlJiSuan::ElementMatrix(int e, float ke[36]) const {
    const float xs[2] = {0.0f, m_L[e]};
    const float ys[2] = {0.0f, 0.0f};
    stiff_beam_local(ke, xs, ys, m_J[e], m_I[e], m_E, m_nu);
}

void CLxlJiSuan::AssembleStiffness() {
    // Addresses run from 1 to m_diag[m_neq], hence the extra element. m_J and m_I filled below are
    // needed again when ComputeStationForces rebuilds each element matrix.
    m_K.assign(static_cast<size_t>(m_diag[m_neq]) + 1, 0.0);
    for (int e = 0; e < m_elementCount && JS_ERROR_CODE == 0; ++e) {
        const double h = m_element[e * kLxlElementWidth + kElH] / 1000.0;
        const double b = m_element[e * kLxlElementWidth + kElB] / 1000.0;
        // Saint-Venant torsion constant of a rectangle, long side over short side.
        const double lo = std::max(h, b), sh = std::min(h, b), ratio = lo / sh;
        m_J[e] = static_cast<float>(std::pow(sh, 4) *
                                    (0.0175 / std::pow(ratio, 4) + ratio / 3.0 - 0.21));
        // Bending takes the height as depth even when the section is wider than high, unlike the
        // torsion constant, which sorts its sides. For 300 wide by 600 high, I = 0.3 · 0.6³ / 12 =
        // 0.0054 m⁴.
        m_I[e] = static_cast<float>(b * h * h * h / 12.0);
        float ke[36];
        ElementMatrix(e, ke);
        const std::array<int, 6> eq = ElementEquations(e);
        AddToSkyline(0, ke, 6, eq.data(), m_K.data(), m_range, m_diag.data(), m_top.data());
    }
}

void CLxlJiSuan::ElementLoadVector(int type, const LoadEntry &ld, float L, float f[6]) const {
    float g[6];
    std::fill(f, f + 6, 0.0f);
    auto add = [&]() {
        for (int k = 0; k < 6; ++k)
            f[k] += g[k];
    };
    // By type: 1 force, 2 couple, 3 uniform, 4 triangle with its peak at midspan, 5 trapezoid with
    // a ramp of length a at each end, 6 linear load on part of the span. Forces are negated to
    // point upward; the couple is not, as it already acts in the sense of θ. Types 4 and 5 are
    // summed from linear pieces through g because cal_load_beam clears its output.
    switch (type) {
    case 1:
        cal_eload_beam(f, L, -ld.v[0], 0, 0, ld.v[1]);
        break;
    case 2:
        cal_eload_beam(f, L, 0, ld.v[0], 0, ld.v[1]);
        break;
    case 3:
        cal_load_beam(f, L, -ld.v[0], -ld.v[0], 0, L);
        break;
    case 4:
        cal_load_beam(g, L, 0, -ld.v[0], 0, L / 2);
        add();
        cal_load_beam(g, L, -ld.v[0], 0, L / 2, L);
        add();
        break;
    // The three pieces need 0 < a < L / 2, since cal_load_beam accepts no empty interval.
    case 5: {
        const float q = ld.v[0], a = ld.v[1];
        cal_load_beam(g, L, 0, -q, 0, a);
        add();
        cal_load_beam(g, L, -q, -q, a, L - a);
        add();
        cal_load_beam(g, L, -q, 0, L - a, L);
        add();
        break;
    }
    case 6:
        cal_load_beam(f, L, -ld.v[0], -ld.v[1], ld.v[2], ld.v[2] + ld.v[3]);
        break;
    }
}

void CLxlJiSuan::BuildLoadVectors() {
    int next = 1;
    // Numbers are given before any vector is filled because they select the column of m_B. With
    // one live load each of types 3 and 1, type 1 gets case 2 and type 3 gets case 3, whatever
    // their order in the record.
    for (int type : kLiveCaseOrder)
        for (auto &ld : m_loads[type - 1])
            ld.loadCase = ld.live ? ++next : 1;
    for (int t = 1; t <= 6; ++t) {
        for (const auto &ld : m_loads[t - 1]) {
            const int e = ld.span - 1;
            const float L = m_L[e];
            float f[6];
            ElementLoadVector(t, ld, L, f);
            const std::array<int, 6> eq = ElementEquations(e);
            double *b = &m_B[static_cast<size_t>(ld.loadCase - 1) * m_neq];
            for (int k = 0; k < 6; ++k)
                if (eq[k] > 0)
                    b[eq[k] - 1] += f[k];
        }
    }
}

// Must follow both assemblies and precede factoring. The huge diagonal with a zero load forces the
// displacement to practically zero while the equation numbering stays unchanged. Reactions are not
// read from here: end forces come from the element matrices, which carry no penalty.
void CLxlJiSuan::ApplySupports() {
    auto support = [&](int eqn) {
        m_K[m_diag[eqn]] *= kSupportPenalty;
        for (int j = 0; j < m_caseCount; ++j)
            m_B[static_cast<size_t>(j) * m_neq + eqn - 1] = 0.0;
    };
    for (int i = 0; i < m_n; ++i) {
        const bool end = (i == 0 || i == m_n - 1);
        if (!end) {
            support(m_codeW[i]);
            continue;
        }
        // An end code of 2 matches neither test below, so a free end keeps both of its freedoms.
        // Inner nodes were held in deflection only, which lets the rotation run through from span
        // to span.
        const int cond = (i == 0) ? m_leftEnd : m_rightEnd;
        if (cond == 0)
            support(m_codeW[i]);
        if (cond == 1) {
            support(m_codeW[i]);
            support(m_codeTheta[i]);
        }
    }
}

// Nodes count from 0. For a single span free at the left and fixed at the right, node 1 is the
// fixed end itself, so the cantilever's root moment is kept in full.
bool CLxlJiSuan::NoRedistributionAt(int node) const {
    // The moment at the support next to a cantilever is statically determinate.
    return (node == 1 && m_leftEnd == 2) || (node == m_n - 2 && m_rightEnd == 2);
}

void CLxlJiSuan::SpanSectionForces(const SpanLoads &loads, float x, float L, float Vi, float Mi,
                                   float Mj, float &VLeft, float &MLeft, float &VRight,
                                   float &MRight) const {
    // The outputs are set before the loads are read so that the early return below still leaves
    // defined values.
    VLeft = VRight = Vi;
    MLeft = MRight = Mi;
    // The moment is the straight line between the end moments plus each load's simple-beam moment.
    // The shear starts from Vi, which already contains the effect of the end moments, so loads
    // subtract only what lies left of x.
    double V = Vi, M = Mi + x * (Mj - Mi) / L;
    double jumpV = 0, jumpM = 0;
    for (const auto &[type, ldp] : loads) {
        {
            const LoadEntry &ld = *ldp;
            switch (type) {
            case 6: {
                const double A = -ld.v[0], B = -ld.v[1], a = ld.v[2], c = ld.v[3];
                const double W = c * (A + B) / 2;
                // R is the share of the resultant W carried at the left support, with the same
                // upward-positive sign as A and B. For L = 6, a = 2, c = 2 and 10 kN/m downward, W
                // = -20 and R = (4 · -20 + 20) / 6 = -10, so M grows by 10 x up to the load and
                // reaches 25 at x = 3.
                const double R = ((L - a) * W - c * c * (A + 2 * B) / 6) / L;
                if (x <= a) {
                    M += -x * R;
                } else if (x < a + c) {
                    const double u = x - a;
                    M += -x * R + A * u * u / 2 + (B - A) * u * u * u / (6 * c);
                    V += A * u + (B - A) * u * u / (2 * c);
                } else {
                    M += -(W - R) * (L - x);
                    V += W;
                }
                break;
            }
            case 3: {
                const double q = ld.v[0];
                M += q * x * (L - x) / 2;
                V += -q * x;
                break;
            }
            case 4: {
                const double q = ld.v[0];
                if (x <= L / 2) {
                    M += q * x * L * (3 - 4.0 * x * x / (double(L) * L)) / 12;
                    V += -q * x * x / L;
                } else {
                    const double u = L - x;
                    M += q * u * L * (3 - 4 * u * u / (double(L) * L)) / 12;
                    V += q * u * u / L - q * L / 2;
                }
                break;
            }
            case 5: {
                const double q = ld.v[0], a = ld.v[1];
                if (a <= 0.00001) {
                    tell_error(301, "满跨梯形分布力的a太小");
                    return;
                }
                if (x <= a) {
                    M += q * x * L * (3 - 3 * a / L - x * x / (a * L)) / 6;
                    V += -q * x * x / (2 * a);
                } else if (x <= L - a) {
                    M += q * double(L) * L *
                         (3 * x / L - a * a / (double(L) * L) - 3.0 * x * x / (double(L) * L)) / 6;
                    V += -(q * (x - a) + q * a / 2);
                } else {
                    const double u = L - x;
                    M += q * u * L * (3 - 3 * a / L - u * u / (a * L)) / 6;
                    V += q * u * u / (2 * a) - q * (L - a);
                }
                break;
            }
            case 1:
            case 2: {
                const double P = ld.v[0], a = ld.v[1];
                // A load at a node acts through the node's equilibrium and is already in the end
                // forces. ComputeStationForces leaves out the same loads with the same tolerance;
                // the two tests must stay alike or the load would count twice or not at all.
                if (a <= kAtPoint || a >= L - kAtPoint)
                    break; // joint load
                if (type == 1) {
                    if (x <= a + kAtPoint)
                        M += P * x * (L - a) / L;
                    else {
                        M += P * a * (L - x) / L;
                        V += -P;
                    }
                    // At the load itself the left branch was taken, so the step is kept aside and
                    // added to the right-side value only. With P = 12 the right shear lies 12
                    // below the left one.
                    if (std::fabs(x - a) <= kAtPoint)
                        jumpV += -P;
                } else {
                    if (x <= a + kAtPoint)
                        M += -P * x / L;
                    else
                        M += P * (L - x) / L;
                    if (std::fabs(x - a) <= kAtPoint)
                        jumpM += P;
                }
                break;
            }
            }
        }
    }
    VLeft = static_cast<float>(V);
    MLeft = static_cast<float>(M);
    VRight = static_cast<float>(V + jumpV);
    MRight = static_cast<float>(M + jumpM);
}

void CLxlJiSuan::ComputeStationForces() {
    const float beta = m_record->redistribution;
    // Side accumulators: V max/min, M max/min for the left and the right side.
    std::vector<float> stSide(static_cast<size_t>(m_stationCount) * 8, 0.0f);
    int sFirst = 0;
    for (int e = 0; e < m_elementCount && JS_ERROR_CODE == 0; ++e) {
        const int span = e + 1, i = e, j = e + 1;
        const float L = m_L[e];
        float *el = &m_element[e * kLxlElementWidth];
        float mid[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // left V±, M±, right V±, M±
        auto stationX = [&](int s) { return m_station[s * kLxlStationWidth + kStX]; };
        // Stations of this element.
        int sEnd = sFirst;
        // A station on the right support is taken by this span, and the next span starts after it.
        // Stations are therefore walked once, in step with the elements.
        while (sEnd < m_stationCount && stationX(sEnd) <= m_x[j] + kAtPoint)
            ++sEnd;
        // The station at the left support, scanned with the previous span: its right
        // side belongs to this span (the shear jumps there).
        const int sNode =
            (e > 0 && sFirst > 0 && std::fabs(stationX(sFirst - 1) - m_x[i]) <= kAtPoint)
                ? sFirst - 1
                : -1;
        float ke[36];
        ElementMatrix(e, ke);
        const std::array<int, 6> eq = ElementEquations(e);
        // Loads of this span by case, in the order the section forces sum them.
        std::vector<SpanLoads> caseLoads(m_caseCount);
        for (int type : kSectionOrder)
            for (const auto &ld : m_loads[type - 1])
                if (ld.span == span)
                    caseLoads[ld.loadCase - 1].emplace_back(type, &ld);
        for (int cs = 0; cs < m_caseCount && JS_ERROR_CODE == 0; ++cs) {
            const SpanLoads &here = caseLoads[cs];
            const bool dead = cs == 0;
            const double *u = &m_B[static_cast<size_t>(cs) * m_neq];
            double d[6], F[6];
            for (int k = 0; k < 6; ++k)
                d[k] = eq[k] > 0 ? u[eq[k] - 1] : 0.0;
            for (int r = 0; r < 6; ++r) {
                F[r] = 0;
                for (int c = 0; c < 6; ++c)
                    F[r] += ke[r * 6 + c] * d[c];
            }
            for (const auto &[t, ldp] : here) {
                // The end forces are K·d minus the nodal loads that stood in for span loads. A
                // load on a node was applied there directly, so subtracting it would remove it
                // from the member force.
                if ((t == 1 || t == 2) && (ldp->v[1] <= kAtPoint || ldp->v[1] >= L - kAtPoint))
                    continue; // joint load
                float f[6];
                ElementLoadVector(t, *ldp, L, f);
                for (int k = 0; k < 6; ++k)
                    F[k] -= f[k];
            }
            float Vi = static_cast<float>(F[0]), Mi = static_cast<float>(F[2]);
            float Vj = static_cast<float>(-F[3]), Mj = static_cast<float>(-F[5]);
            const float keep = 1.0f - beta / 100.0f;
            const float MiElastic = Mi, MjElastic = Mj;
            // Only hogging end moments are reduced, case by case and before the envelope is
            // formed, so each case stays in equilibrium by itself.
            if (Mi < 0 && !NoRedistributionAt(i))
                Mi *= keep;
            if (Mj < 0 && !NoRedistributionAt(j))
                Mj *= keep;
            // Statics of the span with its redistributed end moments: V = dM/dx
            // changes by (ΔMj − ΔMi)/L along the whole span.
            const float dV = ((Mj - MjElastic) - (Mi - MiElastic)) / L;
            Vi += dV;
            Vj += dV;

            Accumulate(el[kElVLeftMax], el[kElVLeftMin], Vi, dead);
            Accumulate(el[kElMLeftMax], el[kElMLeftMin], Mi, dead);
            Accumulate(el[kElVRightMax], el[kElVRightMin], Vj, dead);
            Accumulate(el[kElMRightMax], el[kElMRightMin], Mj, dead);

            float vl, ml, vr, mr;
            SpanSectionForces(here, L / 2, L, Vi, Mi, Mj, vl, ml, vr, mr);
            Accumulate(mid[0], mid[1], vl, dead);
            Accumulate(mid[2], mid[3], ml, dead);
            Accumulate(mid[4], mid[5], vr, dead);
            Accumulate(mid[6], mid[7], mr, dead);

            if (sNode >= 0) {
                float *w = &stSide[static_cast<size_t>(sNode) * 8];
                Accumulate(w[4], w[5], Vi, dead);
                Accumulate(w[6], w[7], Mi, dead);
            }
            for (int s = sFirst; s < sEnd && JS_ERROR_CODE == 0; ++s) {
                const float xl = stationX(s) - m_x[i];
                float *w = &stSide[static_cast<size_t>(s) * 8];
                if (std::fabs(xl) <= kAtPoint) {
                    vl = vr = Vi;
                    ml = mr = Mi;
                } else if (std::fabs(stationX(s) - m_x[j]) <= kAtPoint) {
                    // The right support: the left side here; the next span gives the right side.
                    Accumulate(w[0], w[1], Vj, dead);
                    Accumulate(w[2], w[3], Mj, dead);
                    continue;
                } else if (here.empty()) {
                    vl = vr = Vi;
                    ml = mr = Mi + xl * (Mj - Mi) / L;
                } else {
                    SpanSectionForces(here, xl, L, Vi, Mi, Mj, vl, ml, vr, mr);
                }
                Accumulate(w[0], w[1], vl, dead);
                Accumulate(w[2], w[3], ml, dead);
                Accumulate(w[4], w[5], vr, dead);
                Accumulate(w[6], w[7], mr, dead);
            }
        }
        Clip(el[kElVLeftMax], el[kElVLeftMin]);
        Clip(el[kElMLeftMax], el[kElMLeftMin]);
        Clip(el[kElVRightMax], el[kElVRightMin]);
        Clip(el[kElMRightMax], el[kElMRightMin]);
        // A force or couple exactly at midspan makes the two sides differ, so the worse side is
        // taken for each limit.
        el[kElVMidMax] = std::max(mid[0], mid[4]);
        el[kElVMidMin] = std::min(mid[1], mid[5]);
        el[kElMMidMax] = std::max(mid[2], mid[6]);
        el[kElMMidMin] = std::min(mid[3], mid[7]);
        Clip(el[kElVMidMax], el[kElVMidMin]);
        Clip(el[kElMMidMax], el[kElMMidMin]);
        sFirst = sEnd;
    }
    for (int s = 0; s < m_stationCount; ++s) {
        const float *w = &stSide[static_cast<size_t>(s) * 8];
        float *st = &m_station[s * kLxlStationWidth];
        // At the last support no span fills the right side. Its zeros do no harm, because Clip
        // brings zero into the range anyway.
        st[kStVMax] = std::max(w[0], w[4]);
        st[kStVMin] = std::min(w[1], w[5]);
        st[kStMMax] = std::max(w[2], w[6]);
        st[kStMMin] = std::min(w[3], w[7]);
        Clip(st[kStVMax], st[kStVMin]);
        Clip(st[kStMMax], st[kStMMin]);
    }
}

void CLxlJiSuan::CollectResults() {
    m_result.assign(static_cast<size_t>(m_elementCount) * kLxlResultWidth, 0.0f);
    for (int k = 0; k < m_elementCount; ++k) {
        const float *el = &m_element[k * kLxlElementWidth];
        float *r = &m_result[k * kLxlResultWidth];
        r[kLxlMLeftMax] = el[kElMLeftMax];
        r[kLxlMLeftMin] = el[kElMLeftMin];
        r[kLxlMRightMax] = el[kElMRightMax];
        r[kLxlMRightMin] = el[kElMRightMin];
        r[kLxlVLeft] = Governing(el[kElVLeftMax], el[kElVLeftMin]);
        r[kLxlVMid] = Governing(el[kElVMidMax], el[kElVMidMin]);
        r[kLxlVRight] = Governing(el[kElVRightMax], el[kElVRightMin]);
        // The search starts from the midspan values, so they stand when no station qualifies, as
        // in a span shorter than twice the inset.
        float mMax = el[kElMMidMax], mMin = el[kElMMidMin];
        const float lo = m_x[k] + kSpanSearchInset, hi = m_x[k + 1] - kSpanSearchInset;
        for (int s = 1; s + 1 < m_stationCount; ++s) {
            const float *st = &m_station[s * kLxlStationWidth];
            if (st[kStX] < lo || st[kStX] > hi)
                continue;
            const float *pv = st - kLxlStationWidth, *nx = st + kLxlStationWidth;
            // Strictly above the station before but only not below the one after, so a flat top
            // counts at its first station. A curve still rising towards a support is no peak and
            // is passed over. In the first of two 6 m spans under a dead load of 10 kN/m, without
            // redistribution, this finds 25.31 at 2.25 m against 22.5 at midspan.
            if (st[kStMMax] > pv[kStMMax] && st[kStMMax] >= nx[kStMMax] && st[kStMMax] > mMax)
                mMax = st[kStMMax];
            if (st[kStMMin] < pv[kStMMin] && st[kStMMin] <= nx[kStMMin] && st[kStMMin] < mMin)
                mMin = st[kStMMin];
        }
        r[kLxlMSpanMax] = mMax;
        r[kLxlMSpanMin] = mMin;
    }
}

// Only the redistribution percentage is read from the record given here; geometry, sections and
// loads are those copied at construction. Result rows exist only after a run without error, so
// callers need to check JS_ERROR_CODE before reading them.
void CLxlJiSuan::Solve(Box_LXL_STRUCT *record) {
    m_record = record;
    if (JS_ERROR_CODE != 0 || m_elementCount <= 0)
        return;
    NumberFreedoms();
    ComputeProfile();
    AssembleStiffness();
    if (JS_ERROR_CODE == 0)
        BuildLoadVectors();
    if (JS_ERROR_CODE == 0)
        ApplySupports();
    if (JS_ERROR_CODE == 0) {
        m_D.assign(m_neq + 1, 0.0);
        FactorSkyline(m_K.data(), m_neq, m_range, m_diag.data(), m_top.data(), m_D.data());
    }
    if (JS_ERROR_CODE == 0)
        SolveSkyline(m_K.data(), m_neq, m_range, m_diag.data(), m_top.data(), m_D.data(),
                     m_caseCount, m_B.data());
    if (JS_ERROR_CODE == 0)
        ComputeStationForces();
    if (JS_ERROR_CODE == 0)
        CollectResults();
    // The matrix data is dropped after success and failure alike, while the element, station and
    // result tables stay for the accessors.
    m_K.clear();
    m_K.shrink_to_fit();
    m_D.clear();
    m_D.shrink_to_fit();
    m_diag.clear();
    m_top.clear();
}
