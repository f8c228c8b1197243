// Transfer-matrix engine: coefficient matrices of straight and arc members,
// classical fourth-order Runge–Kutta segment transfer (sub-stepped where the
// ground spring is stiff), member runners, joint rotation, boundary and
// support conditions, Gauss–Jordan solver.
#include "lining/lining.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {
// Computes how internal forces and displacements pass along lining members, using 6 x 6 transfer
// matrices stored row by row. The member runners choose a step count and let RunSegments fill one
// matrix and one load vector per output segment. Each step sums four Runge–Kutta stages, and each
// stage builds on the coefficient matrix of the member and the product of the stage before. Joint,
// boundary and support matrices use the same state order, and New_gaussj solves linear systems.
// Failures come back as nonzero codes, except in New_gaussj, where 1 means success.
constexpr int S = 6;                  // state size
constexpr float kHalfPi = 1.5707964f; // π/2 in single precision
constexpr double kZeroPivot = 1e-10;  // replaces an exactly zero pivot
const char *const kSingularText = "警告：求逆时发现矩阵有奇异性，计算结果可能有一定误差 !";

// These indices fix the order of the state vector for coefficient, rotation and boundary matrices
// alike. The forces come first and the displacements after them, so changing one number changes
// the meaning of stored matrices.
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

void Identity(double *T) {
    std::memset(T, 0, sizeof(double) * S * S);
    for (int r = 0; r < S; ++r)
        T[r * S + r] = 1;
}

// Segments count from 0 to n - 1 and stages from 1 to 4. The check also guards the later divisions
// by n.
bool BadStage(int n, int i, int stage) {
    return n < 1 || stage < 1 || stage > 4 || i < 0 || i >= n;
}

// Fills A for a member of length `len` (1/R = curv, 0 for straight).
void FillMatrix(int n, int i, int stage, float len, double curv, float t1, float t2, int springFlag,
                float k, float E, double *A) {
    std::memset(A, 0, sizeof(double) * S * S);
    // Distance of the sample point from the member's start. With len = 5, n = 10, i = 3 and stage
    // 2 this is 3.5 * 0.5 = 1.75.
    const double s = (i + RkStageOffset(stage)) * (len / n);
    // Thickness varies linearly along the member: from 0.3 to 0.5 it is 0.37 at 35 % of the
    // length. A zero length takes t1 instead of dividing by zero.
    const double t = t1 + (static_cast<double>(t2) - t1) * (len > 0 ? s / len : 0.0);
    const double I = t * t * t / 12;
    A[N_ * S + Q_] = -curv;
    A[Q_ * S + N_] = curv;
    if (springFlag == 1)
        A[Q_ * S + V_] = static_cast<double>(k) / E;
    A[M_ * S + Q_] = -1;
    A[U_ * S + N_] = 1 / t;
    A[U_ * S + V_] = -curv;
    A[V_ * S + U_] = curv;
    A[V_ * S + W_] = 1;
    A[W_ * S + M_] = 1 / I;
}

// K = h·A·(I + m·prev)  (stage 1: K = h·A)
void StageProduct(const double *A, double h, double m, const double *prev, double *K) {
    if (!prev || m == 0) {
        for (int e = 0; e < S * S; ++e)
            K[e] = h * A[e];
        return;
    }
    // The bracket is built in a local array, so K may be the same storage as prev; MatrixProduct
    // must not write over its own inputs.
    double B[S * S];
    for (int r = 0; r < S; ++r)
        for (int c = 0; c < S; ++c)
            B[r * S + c] = (r == c ? 1.0 : 0.0) + m * prev[r * S + c];
    CLining::MatrixProduct(K, A, B, S, S, S);
    for (int e = 0; e < S * S; ++e)
        K[e] *= h;
}

// T = I + Σ w_c K_c over the four stages; stage(c, flag, prev, K) forms K_c.
template <class Stage> int SumStageMatrices(SegmentFlags flags, double *T, Stage stage) {
    if (!T)
        return -1;
    Identity(T);
    // prev holds the product of the stage before, and the first stage gets a null pointer instead.
    // For a single equation with h * A = 0.1 the stages are 0.1, 0.105, 0.10525 and 0.110525,
    // giving T = 1.105171, close to e^0.1.
    double prev[S * S] = {}, K[S * S];
    for (int c = 1; c <= 4; ++c) {
        if (stage(c, RkStageSpringFlag(c, flags.start, flags.mid, flags.end),
                  c > 1 ? prev : nullptr, K) != 0)
            return -1;
        const double w = RkStageWeight(c);
        for (int e = 0; e < S * S; ++e)
            T[e] += w * K[e];
        std::memcpy(prev, K, sizeof K);
    }
    return 0;
}

// Largest β·h of one Runge–Kutta step where the ground spring acts, β =
// (k/4EI)^¼: the classical scheme's error on the beam-on-springs equation
// grows as (βh)⁴, and at 0.25 a beam on elastic ground of any length stays
// within 2e-4 of its largest moment and deflection.
constexpr double kMaxSpringStep = 0.25;
constexpr int kMaxSubSteps = 4096; // βh of 1024 per output segment: far beyond any lining

// Runge–Kutta steps per output segment of a member of length len in n
// segments: enough to keep β·h within kMaxSpringStep at the member's thinnest.
int SpringSubSteps(float len, int n, float k, float tMin, float E) {
    // A βh of 0.6 gives ceil(2.4) = 3 steps. The small subtraction keeps a quotient that is a
    // whole number apart from rounding from costing an extra step.
    const double betaH = SegmentBetaH(len, n, k, tMin, E);
    // Written as a negated comparison so that NaN also ends here with one step.
    if (!(betaH > 0))
        return 1;
    const double steps = std::ceil(betaH / kMaxSpringStep - 1e-9);
    // The upper bound is tested before the conversion, because converting a huge or infinite
    // double to int is undefined.
    return steps <= 1 ? 1 : steps >= kMaxSubSteps ? kMaxSubSteps : static_cast<int>(steps);
}

// Spring flag at fraction f of an output segment: each sample point owns the
// part of the segment that its Simpson weight stands for (start [0, 1/6),
// midpoint [1/6, 5/6], end (5/6, 1]).
int SubStepFlag(double f, SegmentFlags flags) {
    return f < 1.0 / 6 ? flags.start : f > 5.0 / 6 ? flags.end : flags.mid;
}

// Transfer matrix and load vector of each of the n output segments of a
// member of length len; segment(nn, ii, flags, T, F) forms step ii of nn. A segment whose spring
// acts is integrated in `steps` sub-steps, chained into one T and one F per unit output length.
template <class Segment>
int RunSegments(int n, float len, int steps, const int *nf, const int *mf, double *T, double *F,
                Segment segment) {
    // No segments means nothing to do and counts as success, even with null arrays; null arrays
    // with n >= 1 are an error.
    if (n < 1 || !nf || !mf || !T || !F)
        return n < 1 ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        double *Ti = T + i * S * S, *Fi = F + i * S;
        // A segment reads the spring flags at both of its ends, so nf needs n + 1 entries while mf
        // needs n. T needs 36 and F 6 doubles per segment.
        const SegmentFlags f{nf[i], mf[i], nf[i + 1]};
        // Sub-steps are spent where a spring acts. Without one, a single step is used even if the
        // member as a whole asked for more.
        if (steps <= 1 || !(f.start || f.mid || f.end)) {
            if (segment(n, i, f, Ti, Fi))
                return -1;
            continue;
        }
        // Sub-steps are numbered as segments of a finer division of the whole member, so thickness
        // and loads are sampled at their true positions. With n = 10 and steps = 3, sub-step 1 of
        // segment 2 is step 7 of 30.
        const int nn = n * steps;
        const float hOut = len / n, hSub = len / nn; // as the stage functions form them
        double Ts[S * S], Fs[S], tmp[S * S], tv[S];
        // The sub-steps are accumulated into Ti and Fi, so they must start as the identity and
        // zero.
        Identity(Ti);
        std::memset(Fi, 0, sizeof(double) * S);
        for (int j = 0; j < steps; ++j) {
            // With 4 steps, the first sub-step samples at 0, 0.125 and 0.25 and gets start, start,
            // mid; the last samples at 0.75, 0.875 and 1 and gets mid, end, end.
            const SegmentFlags sub{SubStepFlag(static_cast<double>(j) / steps, f),
                                   SubStepFlag((j + 0.5) / steps, f),
                                   SubStepFlag(static_cast<double>(j + 1) / steps, f)};
            if (segment(nn, i * steps + j, sub, Ts, Fs))
                return -1;
            // The newer matrix multiplies from the left because the state passes through the
            // earlier sub-step first. The product goes to tmp since its inputs may not be
            // overwritten while it is formed.
            CLining::MatrixProduct(tmp, Ts, Ti, S, S, S);
            std::memcpy(Ti, tmp, sizeof tmp);
            // Load effects gathered so far are carried through this sub-step before its own share
            // is added. Fs is per unit length, hence the factor hSub.
            CLining::MatrixProduct(tv, Ts, Fi, S, S, 1);
            for (int r = 0; r < S; ++r)
                Fi[r] = tv[r] + hSub * Fs[r];
        }
        // Returns the sum to a value per unit length, the form a segment without sub-steps
        // delivers. Three sub-steps of 0.1 with equal Fs and Ts near the identity add up to 0.3
        // Fs, and dividing by 0.3 gives Fs again. hOut is not zero here, since more than one step
        // requires a positive length.
        for (int r = 0; r < S; ++r)
            Fi[r] /= hOut;
    }
    return 0;
}
} // namespace

double SegmentBetaH(float len, int n, float k, float tMin, float E) {
    // The negated comparisons let NaN inputs return 0 as well, which SpringSubSteps turns into a
    // single step.
    if (n < 1 || !(k > 0) || !(tMin > 0) || !(E > 0) || !(len > 0))
        return 0;
    const double I = static_cast<double>(tMin) * tMin * tMin / 12;
    return std::pow(k / (4.0 * E * I), 0.25) * (len / n);
}

// ---------------------------------------------------------------- stage tables
float RkStageOffset(int stage) {
    // Position of the stage within its step, as a fraction of the step; stages 2 and 3 both sample
    // the midpoint.
    static const float v[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

float RkStageWeight(int stage) {
    // The weights add up to 1 within single precision, so a constant coefficient is integrated
    // over the full step exactly once.
    static const float v[4] = {0.16666667f, 0.33333334f, 0.33333334f, 0.16666667f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

float RkStageMultiplier(int stage) {
    // Share of the previous stage's product that enters this stage. The numbers equal those of
    // RkStageOffset, but they scale a matrix and not a position.
    static const float v[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

int RkStageSpringFlag(int stage, int startFlag, int midFlag, int endFlag) {
    return stage == 1 ? startFlag : stage == 4 ? endFlag : midFlag;
}

// Value at the stage's sample point when a quantity runs linearly from a to b over n segments. For
// a = 10, b = 20, n = 5 and i = 2, stage 1 gives 14, stage 4 gives 16 and the middle stages give
// 15.
float RkStageValue(int n, int i, int stage, float a, float b) {
    if (n < 1)
        return a;
    switch (stage) {
    case 1:
        return a + (b - a) * i / n;
    case 4:
        return a + (b - a) * (i + 1) / n;
    default: // mean of the segment's end values
        return ((a + (b - a) * i / n) + (a + (b - a) * (i + 1) / n)) / 2;
    }
}

// ---------------------------------------------------------------- coefficient matrices
int CLining::StraightMemberMatrix(int n, int i, int stage, const StraightMember &member,
                                  int springFlag, double *A) const {
    if (BadStage(n, i, stage) || !A)
        return -1;
    FillMatrix(n, i, stage, member.L, 0.0, member.t1, member.t2, springFlag, member.k,
               elasticModulus, A);
    return 0;
}

int CLining::ArcMemberMatrix(int n, int i, int stage, const ArcMember &arc, int springFlag,
                             double *A) const {
    if (BadStage(n, i, stage) || !A)
        return -1;
    // An arc is treated as a member of length R * phi with curvature 1 / R: R = 4 and phi = 1.5
    // give 6 and 0.25. A zero radius gives curvature 0 instead of a division by zero.
    FillMatrix(n, i, stage, arc.R * arc.phi, arc.R != 0 ? 1.0 / arc.R : 0.0, arc.t1, arc.t2,
               springFlag, arc.k, elasticModulus, A);
    return 0;
}

int CLining::StraightStageMatrix(int n, int i, int stage, const StraightMember &member,
                                 int springFlag, const double *prevK, double *K) const {
    double A[S * S];
    if (!K || StraightMemberMatrix(n, i, stage, member, springFlag, A) != 0)
        return -1;
    // The division is valid because the matrix call above has already rejected n < 1. The step
    // length is formed in single precision, just as RunSegments forms its own.
    const float h = member.L / n;
    StageProduct(A, h, stage > 1 ? RkStageMultiplier(stage) : 0.0, prevK, K);
    return 0;
}

int CLining::ArcStageMatrix(int n, int i, int stage, const ArcMember &arc, int springFlag,
                            const double *prevK, double *K) const {
    double A[S * S];
    if (!K || ArcMemberMatrix(n, i, stage, arc, springFlag, A) != 0)
        return -1;
    const float h = arc.R * arc.phi / n;
    StageProduct(A, h, stage > 1 ? RkStageMultiplier(stage) : 0.0, prevK, K);
    return 0;
}

int CLining::StraightSegmentTransfer(int n, int i, const StraightMember &member, SegmentFlags flags,
                                     double *T, FILE *) const {
    return SumStageMatrices(flags, T, [&](int c, int flag, const double *prev, double *K) {
        return StraightStageMatrix(n, i, c, member, flag, prev, K);
    });
}

int CLining::ArcSegmentTransfer(int n, int i, const ArcMember &arc, SegmentFlags flags, double *T,
                                FILE *) const {
    return SumStageMatrices(flags, T, [&](int c, int flag, const double *prev, double *K) {
        return ArcStageMatrix(n, i, c, arc, flag, prev, K);
    });
}

// ---------------------------------------------------------------- member runners
namespace {
// A spring pulls where the ground can only push: refused, naming the value.
int RefuseNegativeSpring(const char *what, float k) {
    tell_error1(201, "%s%s MN/m³为负值，不能计算！", what, KvFormat("%.3f", k).c_str());
    return -1;
}

// The n segments of a straight member; load(nn, i, flags, F) forms a load vector.
template <class Load>
int RunStraight(const CLining &lin, int n, const StraightMember &member, const int *nf,
                const int *mf, double *T, double *F, FILE *trace, Load load) {
    // Checked before any segment is formed, so a refused member leaves T and F unwritten. Zero is
    // allowed and means no ground spring.
    if (member.k < 0)
        return RefuseNegativeSpring("围岩弹性抗力系数", member.k);
    // The thinner end has the smaller bending stiffness and so the largest β; a step count that
    // suits it suits the rest of the member.
    const float tMin = std::fmin(member.t1, member.t2);
    return RunSegments(n, member.L, SpringSubSteps(member.L, n, member.k, tMin, lin.elasticModulus),
                       nf, mf, T, F, [&](int nn, int i, SegmentFlags f, double *Ti, double *Fi) {
                           // A failed transfer skips the load call, and either failure makes
                           // RunSegments stop with -1. Both calls get nn, the divided count, so
                           // that matrix and load belong to the same sub-step.
                           return lin.StraightSegmentTransfer(nn, i, member, f, Ti, trace) ||
                                  load(nn, i, f, Fi);
                       });
}

// The n segments of an arc.
template <class Load>
int RunArc(const CLining &lin, int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
           double *F, FILE *trace, Load load) {
    if (arc.k < 0)
        return RefuseNegativeSpring("围岩弹性抗力系数", arc.k);
    // Steps are chosen from the developed arc length, the same product that ArcMemberMatrix uses.
    const float len = arc.R * arc.phi, tMin = std::fmin(arc.t1, arc.t2);
    return RunSegments(n, len, SpringSubSteps(len, n, arc.k, tMin, lin.elasticModulus), nf, mf, T,
                       F, [&](int nn, int i, SegmentFlags f, double *Ti, double *Fi) {
                           return lin.ArcSegmentTransfer(nn, i, arc, f, Ti, trace) ||
                                  load(nn, i, f, Fi);
                       });
}
} // namespace

int CLining::RunFloorSlab(int n, const SlabMember &slab, const int *nf, const int *mf, double *T,
                          double *F, int bottom, FILE *trace) {
    if (trace)
        fprintf(trace, "计算底板部分：\n");
    return RunStraight(*this, n, slab.Straight(), nf, mf, T, F, trace,
                       [&](int nn, int i, SegmentFlags f, double *Fi) {
                           return SlabSegmentLoad(nn, i, slab, f, Fi, bottom, trace);
                       });
}

int CLining::RunStraightMember(int n, const WallMember &wall, const int *nf, const int *mf,
                               double *T, double *F, int side, FILE *trace) {
    // A wall of almost no length is refused here, before its segments are formed.
    if (wall.L < 0.001f)
        return -1;
    return RunStraight(*this, n, wall.Straight(), nf, mf, T, F, trace,
                       [&](int nn, int i, SegmentFlags f, double *Fi) {
                           return WallSegmentLoad(nn, i, wall, f, Fi, side, trace);
                       });
}

int CLining::RunCrownArch(int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
                          double *F, int direction, FILE *trace) {
    return RunArc(*this, n, arc, nf, mf, T, F, trace,
                  [&](int nn, int i, SegmentFlags f, double *Fi) {
                      return CrownArchSegmentLoad(nn, i, arc, f, Fi, direction, trace);
                  });
}

int CLining::RunInvertArch(int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
                           double *F, FILE *trace) {
    if (trace)
        fprintf(trace, "计算底拱部分：\n");
    return RunArc(*this, n, arc, nf, mf, T, F, trace,
                  [&](int nn, int i, SegmentFlags f, double *Fi) {
                      return InvertArchSegmentLoad(nn, i, arc, f, Fi, trace);
                  });
}

int CLining::RunCornerArc(int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
                          double *F, int direction, FILE *trace) {
    // The corner is integrated as a quarter circle whatever phi the caller stored. The change is
    // made on a copy, and the load function still receives the caller's arc.
    ArcMember quarter = arc;
    quarter.phi = kHalfPi;
    return RunArc(*this, n, quarter, nf, mf, T, F, trace,
                  [&](int nn, int i, SegmentFlags f, double *Fi) {
                      return CornerArcSegmentLoad(nn, i, arc, f, Fi, direction, trace);
                  });
}

int CLining::RunSideArch(int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
                         double *F, int direction, float endAngle, FILE *trace) {
    // direction and endAngle go to the load function alone; the transfer matrices depend on the
    // arc and the spring flags.
    return RunArc(*this, n, arc, nf, mf, T, F, trace,
                  [&](int nn, int i, SegmentFlags f, double *Fi) {
                      return SideArchSegmentLoad(nn, i, arc, f, Fi, direction, endAngle, trace);
                  });
}

int CLining::RunSideCrownArch(int n, const ArcMember &arc, const int *nf, const int *mf, double *T,
                              double *F, int direction, float endAngle, FILE *trace) {
    return RunArc(
        *this, n, arc, nf, mf, T, F, trace, [&](int nn, int i, SegmentFlags f, double *Fi) {
            return SideCrownArchSegmentLoad(nn, i, arc, f, Fi, direction, endAngle, trace);
        });
}

// ---------------------------------------------------------------- joints, boundaries
int CLining::RotationMatrix(double *out, float alpha) {
    if (!out)
        return -1;
    std::memset(out, 0, sizeof(double) * S * S);
    const float c = std::cos(alpha), s = std::sin(alpha); // rounded to single precision
    // The force pair N, Q and the displacement pair U, V turn by the same angle in radians, while
    // moment and rotation pass through unchanged. At a right angle the new N is -Q and the new Q
    // is N, apart from rounding.
    out[N_ * S + N_] = c, out[N_ * S + Q_] = -s, out[Q_ * S + N_] = s, out[Q_ * S + Q_] = c;
    out[M_ * S + M_] = 1;
    out[U_ * S + U_] = c, out[U_ * S + V_] = -s, out[V_ * S + U_] = s, out[V_ * S + V_] = c;
    out[W_ * S + W_] = 1;
    return 0;
}

// Writes three conditions as a 3 x 6 matrix; each row times the state vector has to be zero. A
// null target or an unknown kind is refused before anything is written.
int CLining::GetBoundaryMatrix(int kind, double *out, const ElasticSupport &support, int negate) {
    if (!out || kind < 0 || kind > 3)
        return -1;
    std::memset(out, 0, sizeof(double) * 3 * S);
    switch (kind) {
    case 0:
        // No shear, no displacement U and no rotation, as on an axis of symmetry.
        out[0 * S + Q_] = 1, out[1 * S + U_] = 1, out[2 * S + W_] = 1;
        break;
    case 1:
        // Hinge: the moment and both displacements vanish while the rotation stays free.
        out[0 * S + M_] = 1, out[1 * S + U_] = 1, out[2 * S + V_] = 1;
        break;
    case 2:
        // Fixed end: both displacements and the rotation vanish.
        out[0 * S + U_] = 1, out[1 * S + V_] = 1, out[2 * S + W_] = 1;
        break;
    case 3: {
        const float k = support.k, t = support.t, I = support.I;
        if (k < 0) { // no condition at all: the chain driver refuses to solve
            for (int e = 0; e < 3 * S; ++e)
                out[e] = std::numeric_limits<double>::quiet_NaN();
            return RefuseNegativeSpring("支座弹性抗力系数", k);
        }
        float E = support.E;
        // A missing modulus is reported but not refused; the small substitute avoids division by
        // zero and lets the calculation go on.
        if (E < 0.00001f) {
            tell_error(101, "警告：求弹性支座的边界矩阵中弹性模量E小于等于0!");
            E = 0.00001f;
        }
        const double sg = negate ? -1.0 : 1.0;
        // Forces are carried divided by E, so the spring terms are divided by it too. With k =
        // 500, t = 0.3, I = 0.00225 and E = 30000 the factors are 0.005 for U and 0.0000375 for W.
        // negate reverses both signs, while the V condition has no sign to reverse.
        out[0 * S + N_] = 1, out[0 * S + U_] = sg * k * t / E;
        out[1 * S + M_] = 1, out[1 * S + W_] = sg * k * I / E;
        out[2 * S + V_] = 1;
        break;
    }
    }
    return 0;
}

int CLining::GetSupportMatrix(int supportType, double *out, const ElasticSupport &support,
                              int negate) {
    const float t = support.t;
    // Support types 0, 1 and 2 map to boundary kinds 1, 2 and 3. The numbers follow the choice
    // list of the section table: hinged, fixed, elastic.
    switch (supportType) {
    case 0:
        GetBoundaryMatrix(1, out);
        break;
    case 1:
        GetBoundaryMatrix(2, out);
        break;
    case 2:
        GetBoundaryMatrix(3, out, {.k = support.k, .t = t, .I = t * t * t / 12, .E = support.E},
                          negate);
        break;
    default:
        break;
    }
    return 0;
}

// Multiplies a rows x inner matrix by an inner x cols matrix, both stored row by row. out must not
// overlap A or B, because entries are written while the inputs are still being read.
void CLining::MatrixProduct(double *out, const double *A, const double *B, int rows, int inner,
                            int cols) {
    if (!out || !A || !B)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double sum = 0;
            for (int j = 0; j < inner; ++j)
                sum += A[r * inner + j] * B[j * cols + c];
            out[r * cols + c] = sum;
        }
}

// ---------------------------------------------------------------- solver
int New_gaussj(double *a, int n, double *b, int m) {
    // Solves for m right-hand sides at once: b is replaced by the solutions and a by its inverse.
    // With m = 0 b may be null and just the inverse is formed.
    if (!a || n < 1 || (m > 0 && !b))
        return 0;
    std::unique_ptr<int[]> ipiv(new (std::nothrow) int[n]);
    std::unique_ptr<int[]> indxr(new (std::nothrow) int[n]);
    std::unique_ptr<int[]> indxc(new (std::nothrow) int[n]);
    if (!ipiv || !indxr || !indxc) {
        tell_error(301, "Out of memery in New_gaussj");
        return 0;
    }
    for (int j = 0; j < n; ++j)
        ipiv[j] = 0;
    bool substituted = false;
    int irow = 0, icol = 0;
    for (int i = 0; i < n; ++i) {
        // Full pivoting: the largest entry among the rows and columns not yet used becomes the
        // pivot. Because big starts at 0 and the test is >=, a remainder of zeros still yields a
        // pivot position.
        double big = 0;
        for (int j = 0; j < n; ++j) {
            if (ipiv[j] == 1)
                continue;
            for (int k = 0; k < n; ++k) {
                if (ipiv[k] == 0) {
                    if (std::fabs(a[j * n + k]) >= big) {
                        big = std::fabs(a[j * n + k]);
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv[k] > 1) {
                    // A count above 1 means that a column was taken twice. This can happen with
                    // NaN entries, which fail the comparison and leave the previous position in
                    // place.
                    tell_error(0, kSingularText);
                    substituted = true;
                }
            }
        }
        ++ipiv[icol];
        // Brings the pivot onto the diagonal by swapping rows in a and b together. The swap is
        // recorded below because it leaves the columns of the inverse in the wrong order.
        if (irow != icol) {
            for (int l = 0; l < n; ++l)
                std::swap(a[irow * n + l], a[icol * n + l]);
            for (int l = 0; l < m; ++l)
                std::swap(b[irow * m + l], b[icol * m + l]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        double &piv = a[icol * n + icol];
        // The solver goes on with the substitute, so a and b do get filled, but the return value
        // will be 0.
        if (piv == 0.0) {
            piv = kZeroPivot;
            tell_error(0, kSingularText);
            substituted = true;
        }
        const double pivinv = 1.0 / piv;
        // Putting 1 in the pivot's place before scaling builds the inverse in the same storage: a
        // pivot of 4 ends up as 0.25. The reciprocal must be taken first.
        piv = 1.0;
        for (int l = 0; l < n; ++l)
            a[icol * n + l] *= pivinv;
        for (int l = 0; l < m; ++l)
            b[icol * m + l] *= pivinv;
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol)
                continue;
            // The factor is saved before its place is cleared, as that place then receives the
            // inverse's entry. With dum = 2 and a pivot of 4 it becomes 0 - 0.25 * 2 = -0.5.
            const double dum = a[ll * n + icol];
            a[ll * n + icol] = 0.0;
            for (int l = 0; l < n; ++l)
                a[ll * n + l] -= a[icol * n + l] * dum;
            for (int l = 0; l < m; ++l)
                b[ll * m + l] -= b[icol * m + l] * dum;
        }
    }
    // Undoes the row swaps as column swaps of the inverse, last one first. b needs no such step,
    // since its rows already stand in the order of the unknowns.
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] != indxc[l])
            for (int k = 0; k < n; ++k)
                std::swap(a[k * n + indxr[l]], a[k * n + indxc[l]]);
    }
    // 0 also covers results obtained with a substituted pivot, so a caller cannot tell them from
    // refused input by this value alone.
    return substituted ? 0 : 1;
}
