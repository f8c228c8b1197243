// Transfer-matrix engine: coefficient matrices of straight and arc members,
// classical fourth-order Runge–Kutta segment transfer, member runners, joint
// rotation, boundary and support conditions, Gauss–Jordan solver.
#include "lining/lining.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr int S = 6;                    // state size
constexpr float kHalfPi = 1.5707964f;   // π/2 in single precision
constexpr double kZeroPivot = 1e-10;    // replaces an exactly zero pivot
const char *const kSingularText = "警告：求逆时发现矩阵有奇异性，计算结果可能有一定误差 !";

enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

void Identity(double *T) {
    std::memset(T, 0, sizeof(double) * S * S);
    for (int r = 0; r < S; ++r)
        T[r * S + r] = 1;
}

bool BadStage(int n, int i, int stage) { return n < 1 || stage < 1 || stage > 4 || i < 0 || i >= n; }

// Fills A for a member of length `len` (1/R = curv, 0 for straight).
void FillMatrix(int n, int i, int stage, float len, double curv, float t1, float t2,
                int springFlag, float k, float E, double *A) {
    std::memset(A, 0, sizeof(double) * S * S);
    const double s = (i + RkStageOffset(stage)) * (len / n);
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
    double B[S * S];
    for (int r = 0; r < S; ++r)
        for (int c = 0; c < S; ++c)
            B[r * S + c] = (r == c ? 1.0 : 0.0) + m * prev[r * S + c];
    CLining::MatrixProduct(K, A, B, S, S, S);
    for (int e = 0; e < S * S; ++e)
        K[e] *= h;
}

// T = I + Σ w_c K_c over the four stages; stage(c, flag, prev, K) forms K_c.
template <class Stage>
int SumStageMatrices(int startFlag, int midFlag, int endFlag, double *T, Stage stage) {
    if (!T)
        return -1;
    Identity(T);
    double prev[S * S] = {}, K[S * S];
    for (int c = 1; c <= 4; ++c) {
        if (stage(c, RkStageSpringFlag(c, startFlag, midFlag, endFlag), c > 1 ? prev : nullptr, K) != 0)
            return -1;
        const double w = RkStageWeight(c);
        for (int e = 0; e < S * S; ++e)
            T[e] += w * K[e];
        std::memcpy(prev, K, sizeof K);
    }
    return 0;
}

// Transfer matrix and load vector of each of the n segments of a member;
// segment(i, startFlag, midFlag, endFlag, T_i, F_i) forms one.
template <class Segment>
int RunSegments(int n, const int *nf, const int *mf, double *T, double *F, Segment segment) {
    if (n < 1 || !nf || !mf || !T || !F)
        return n < 1 ? 0 : -1;
    for (int i = 0; i < n; ++i)
        if (segment(i, nf[i], mf[i], nf[i + 1], T + i * S * S, F + i * S))
            return -1;
    return 0;
}
} // namespace

// ---------------------------------------------------------------- stage tables
float RkStageOffset(int stage) {
    static const float v[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

float RkStageWeight(int stage) {
    static const float v[4] = {0.16666667f, 0.33333334f, 0.33333334f, 0.16666667f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

float RkStageMultiplier(int stage) {
    static const float v[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    return stage >= 1 && stage <= 4 ? v[stage - 1] : 0.0f;
}

int RkStageSpringFlag(int stage, int startFlag, int midFlag, int endFlag) {
    return stage == 1 ? startFlag : stage == 4 ? endFlag : midFlag;
}

float RkStageValue(int n, int i, int stage, float a, float b) {
    if (n < 1)
        return a;
    switch (stage) {
    case 1: return a + (b - a) * i / n;
    case 4: return a + (b - a) * (i + 1) / n;
    default: // mean of the segment's end values
        return ((a + (b - a) * i / n) + (a + (b - a) * (i + 1) / n)) / 2;
    }
}

// ---------------------------------------------------------------- coefficient matrices
int CLining::StraightMemberMatrix(int n, int i, int stage, float L, float t1, float t2,
                                  int springFlag, float k, double *A) const {
    if (BadStage(n, i, stage) || !A)
        return -1;
    FillMatrix(n, i, stage, L, 0.0, t1, t2, springFlag, k, elasticModulus, A);
    return 0;
}

int CLining::ArcMemberMatrix(int n, int i, int stage, float R, float phi, float t1, float t2,
                             int springFlag, float k, double *A) const {
    if (BadStage(n, i, stage) || !A)
        return -1;
    FillMatrix(n, i, stage, R * phi, R != 0 ? 1.0 / R : 0.0, t1, t2, springFlag, k,
               elasticModulus, A);
    return 0;
}

int CLining::StraightStageMatrix(int n, int i, int stage, float L, float t1, float t2,
                                 int springFlag, float k, const double *prevK, double *K) const {
    double A[S * S];
    if (!K || StraightMemberMatrix(n, i, stage, L, t1, t2, springFlag, k, A) != 0)
        return -1;
    const float h = L / n;
    StageProduct(A, h, stage > 1 ? RkStageMultiplier(stage) : 0.0, prevK, K);
    return 0;
}

int CLining::ArcStageMatrix(int n, int i, int stage, float R, float phi, float t1, float t2,
                            int springFlag, float k, const double *prevK, double *K) const {
    double A[S * S];
    if (!K || ArcMemberMatrix(n, i, stage, R, phi, t1, t2, springFlag, k, A) != 0)
        return -1;
    const float h = R * phi / n;
    StageProduct(A, h, stage > 1 ? RkStageMultiplier(stage) : 0.0, prevK, K);
    return 0;
}

int CLining::StraightSegmentTransfer(int n, int i, float L, float t1, float t2, int startFlag,
                                     int midFlag, int endFlag, float k, double *T, FILE *) const {
    return SumStageMatrices(startFlag, midFlag, endFlag, T,
                            [&](int c, int flag, const double *prev, double *K) {
                                return StraightStageMatrix(n, i, c, L, t1, t2, flag, k, prev, K);
                            });
}

int CLining::ArcSegmentTransfer(int n, int i, float R, float phi, float t1, float t2,
                                int startFlag, int midFlag, int endFlag, float k, double *T,
                                FILE *) const {
    return SumStageMatrices(startFlag, midFlag, endFlag, T,
                            [&](int c, int flag, const double *prev, double *K) {
                                return ArcStageMatrix(n, i, c, R, phi, t1, t2, flag, k, prev, K);
                            });
}

// ---------------------------------------------------------------- member runners
int CLining::RunFloorSlab(int n, float L, float t, float k, const int *nf, const int *mf, double *T,
                          double *F, int bottom, float y, float x0, FILE *trace) {
    if (trace)
        fprintf(trace, "计算底板部分：\n");
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return StraightSegmentTransfer(n, i, L, t, t, s, m, e, k, Ti, trace) ||
               SlabSegmentLoad(n, i, L, t, s, m, e, k, Fi, bottom, y, x0, trace);
    });
}

int CLining::RunStraightMember(int n, float y0, float L, float t, float k, const int *nf,
                               const int *mf, double *T, double *F, int side, FILE *trace) {
    if (L < 0.001f)
        return -1;
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return StraightSegmentTransfer(n, i, L, t, t, s, m, e, k, Ti, trace) ||
               WallSegmentLoad(n, i, y0, L, t, s, m, e, k, Fi, side, trace);
    });
}

int CLining::RunCrownArch(int n, float R, float t1, float t2, float phi, float y0, float x0, float k,
                          const int *nf, const int *mf, double *T, double *F, int direction,
                          FILE *trace) {
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return ArcSegmentTransfer(n, i, R, phi, t1, t2, s, m, e, k, Ti, trace) ||
               CrownArchSegmentLoad(n, i, R, t1, t2, phi, y0, x0, s, m, e, k, Fi, direction,
                                    trace);
    });
}

int CLining::RunInvertArch(int n, float R, float t1, float t2, float phi, float k, const int *nf,
                           const int *mf, double *T, double *F, FILE *trace) {
    if (trace)
        fprintf(trace, "计算底拱部分：\n");
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return ArcSegmentTransfer(n, i, R, phi, t1, t2, s, m, e, k, Ti, trace) ||
               InvertArchSegmentLoad(n, i, R, t1, t2, phi, s, m, e, k, Fi, trace);
    });
}

int CLining::RunCornerArc(int n, float R, float t1, float t2, float k, const int *nf, const int *mf,
                          double *T, double *F, int direction, float y0, FILE *trace) {
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return ArcSegmentTransfer(n, i, R, kHalfPi, t1, t2, s, m, e, k, Ti, trace) ||
               CornerArcSegmentLoad(n, i, R, t1, t2, s, m, e, k, Fi, direction, y0, trace);
    });
}

int CLining::RunSideArch(int n, float R, float t1, float t2, float phi, float y0, float k,
                         const int *nf, const int *mf, double *T, double *F, int direction,
                         float endAngle, FILE *trace) {
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return ArcSegmentTransfer(n, i, R, phi, t1, t2, s, m, e, k, Ti, trace) ||
               SideArchSegmentLoad(n, i, R, t1, t2, phi, y0, s, m, e, k, Fi, direction,
                                   endAngle, trace);
    });
}

int CLining::RunSideCrownArch(int n, float R, float t1, float t2, float phi, float y0, float x0,
                              float k, const int *nf, const int *mf, double *T, double *F,
                              int direction, float endAngle, FILE *trace) {
    return RunSegments(n, nf, mf, T, F, [&](int i, int s, int m, int e, double *Ti, double *Fi) {
        return ArcSegmentTransfer(n, i, R, phi, t1, t2, s, m, e, k, Ti, trace) ||
               SideCrownArchSegmentLoad(n, i, R, t1, t2, phi, y0, x0, s, m, e, k, Fi,
                                        direction, endAngle, trace);
    });
}

// ---------------------------------------------------------------- joints, boundaries
int CLining::RotationMatrix(double *out, float alpha) {
    if (!out)
        return -1;
    std::memset(out, 0, sizeof(double) * S * S);
    const float c = std::cos(alpha), s = std::sin(alpha); // rounded to single precision
    out[N_ * S + N_] = c, out[N_ * S + Q_] = -s, out[Q_ * S + N_] = s, out[Q_ * S + Q_] = c;
    out[M_ * S + M_] = 1;
    out[U_ * S + U_] = c, out[U_ * S + V_] = -s, out[V_ * S + U_] = s, out[V_ * S + V_] = c;
    out[W_ * S + W_] = 1;
    return 0;
}

int CLining::GetBoundaryMatrix(int kind, double *out, float k, float t, float I, float E,
                               int negate) {
    if (!out || kind < 0 || kind > 3)
        return -1;
    std::memset(out, 0, sizeof(double) * 3 * S);
    switch (kind) {
    case 0: out[0 * S + Q_] = 1, out[1 * S + U_] = 1, out[2 * S + W_] = 1; break;
    case 1: out[0 * S + M_] = 1, out[1 * S + U_] = 1, out[2 * S + V_] = 1; break;
    case 2: out[0 * S + U_] = 1, out[1 * S + V_] = 1, out[2 * S + W_] = 1; break;
    case 3: {
        if (E < 0.00001f) {
            tell_error(101, "警告：求弹性支座的边界矩阵中弹性模量E小于等于0!");
            E = 0.00001f;
        }
        const double sg = negate ? -1.0 : 1.0;
        out[0 * S + N_] = 1, out[0 * S + U_] = sg * k * t / E;
        out[1 * S + M_] = 1, out[1 * S + W_] = sg * k * I / E;
        out[2 * S + V_] = 1;
        break;
    }
    }
    return 0;
}

int CLining::GetSupportMatrix(int supportType, double *out, float k, float t, float E, int negate) {
    switch (supportType) {
    case 0: GetBoundaryMatrix(1, out, 50000, 1, 1, 1, 1); break;
    case 1: GetBoundaryMatrix(2, out, 50000, 1, 1, 1, 1); break;
    case 2: GetBoundaryMatrix(3, out, k, t, t * t * t / 12, E, negate); break;
    default: break;
    }
    return 0;
}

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
    if (!a || n < 1 || (m > 0 && !b))
        return 0;
    std::unique_ptr<int[]> ipiv(new (std::nothrow) int[n]);
    std::unique_ptr<int[]> indxr(new (std::nothrow) int[n]);
    std::unique_ptr<int[]> indxc(new (std::nothrow) int[n]);
    std::unique_ptr<double[]> rowScale(new (std::nothrow) double[n]);
    std::unique_ptr<double[]> colScale(new (std::nothrow) double[n]);
    if (!ipiv || !indxr || !indxc || !rowScale || !colScale) {
        tell_error(301, "Out of memery in New_gaussj");
        return 0;
    }
    // Row and column scales of the equilibrated matrix: the mechanism test
    // judges a pivot against them, whatever the units of the rows.
    for (int r = 0; r < n; ++r) {
        double mx = 0;
        for (int c = 0; c < n; ++c)
            mx = std::fmax(mx, std::fabs(a[r * n + c]));
        rowScale[r] = mx;
    }
    for (int c = 0; c < n; ++c) {
        double mx = 0;
        for (int r = 0; r < n; ++r)
            if (rowScale[r] > 0)
                mx = std::fmax(mx, std::fabs(a[r * n + c]) / rowScale[r]);
        colScale[c] = mx;
    }
    for (int j = 0; j < n; ++j)
        ipiv[j] = 0;
    bool mechanism = false;
    int irow = 0, icol = 0;
    for (int i = 0; i < n; ++i) {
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
                    tell_error(0, kSingularText);
                }
            }
        }
        ++ipiv[icol];
        if (irow != icol) {
            for (int l = 0; l < n; ++l)
                std::swap(a[irow * n + l], a[icol * n + l]);
            for (int l = 0; l < m; ++l)
                std::swap(b[irow * m + l], b[icol * m + l]);
            std::swap(rowScale[irow], rowScale[icol]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        double &piv = a[icol * n + icol];
        const double scale = rowScale[icol] * colScale[icol];
        if (!(scale > 0) || std::fabs(piv) < kMechanismPivot * scale)
            mechanism = true;
        if (piv == 0.0) {
            piv = kZeroPivot;
            tell_error(0, kSingularText);
        }
        const double pivinv = 1.0 / piv;
        piv = 1.0;
        for (int l = 0; l < n; ++l)
            a[icol * n + l] *= pivinv;
        for (int l = 0; l < m; ++l)
            b[icol * m + l] *= pivinv;
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol)
                continue;
            const double dum = a[ll * n + icol];
            a[ll * n + icol] = 0.0;
            for (int l = 0; l < n; ++l)
                a[ll * n + l] -= a[icol * n + l] * dum;
            for (int l = 0; l < m; ++l)
                b[ll * m + l] -= b[icol * m + l] * dum;
        }
    }
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] != indxc[l])
            for (int k = 0; k < n; ++k)
                std::swap(a[k * n + indxr[l]], a[k * n + indxc[l]]);
    }
    if (mechanism)
        tell_error(101, "警告：结构可发生刚体位移(机构)，方程组奇异，计算结果无效！请检查支座及围岩弹抗条件。");
    return mechanism ? 0 : 1;
}
