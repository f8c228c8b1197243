// Lining engine: one solve of a half portal section (floor on ground springs,
// wall, crown arch) with 100 segments per member — runners, chaining, boundary
// system and node recovery. Target: under 2 ms.
#include "lining/chenqidata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
class BenchLining : public CLining {
  public:
    int ReportParams(FILE *) override { return 0; }
    int Calculate(FILE *) override { return 0; }
    int DrawOutline(CBase_SGT *) override { return 0; }
    int DrawGroutLoads(CBase_SGT *) override { return 0; }
    int GetBoundRect(CFRect *r) override {
        r->left = 0, r->top = 0, r->right = 6, r->bottom = 6;
        return 0;
    }
};

void Chain(int n, const double *T, const double *F, double h, double *D, double *Fa,
           std::vector<double> &Dn, std::vector<double> &Fn) {
    double tmp[36], tv[6];
    for (int i = 0; i < n; ++i) {
        CLining::MatrixProduct(tmp, T + 36 * i, D, 6, 6, 6);
        std::copy(tmp, tmp + 36, D);
        CLining::MatrixProduct(tv, T + 36 * i, Fa, 6, 6, 1);
        for (int e = 0; e < 6; ++e)
            Fa[e] = tv[e] + h * F[6 * i + e];
        Dn.insert(Dn.end(), D, D + 36);
        Fn.insert(Fn.end(), Fa, Fa + 6);
    }
}

void Rotate(float a, double *D, double *Fa) {
    double R[36], tmp[36], tv[6];
    CLining::RotationMatrix(R, a);
    CLining::MatrixProduct(tmp, R, D, 6, 6, 6);
    std::copy(tmp, tmp + 36, D);
    CLining::MatrixProduct(tv, R, Fa, 6, 6, 1);
    std::copy(tv, tv + 6, Fa);
}
} // namespace

static void BM_LiningThreeMembers100(benchmark::State &state) {
    const int n = 100;
    CChenQiData sec;
    BenchLining lin;
    lin.owner = &sec;
    sec.loads.lateralLeftUpper = 30, sec.loads.lateralLeftLower = 50;
    const float B = 3, H = 3, R = 3.4641f, phi = 0.5235988f, t = 0.4f, k = 300;
    std::vector<double> T(36 * n * 3), F(6 * n * 3), Dn, Fn;
    std::vector<int> nf(3 * (n + 1), 1), mf(3 * n, 1);
    Dn.reserve(36 * 3 * (n + 1));
    Fn.reserve(6 * 3 * (n + 1));
    for (auto _ : state) {
        lin.RunFloorSlab(n, B, t, k, &nf[0], &mf[0], &T[0], &F[0], 1, 0, 0, nullptr);
        lin.RunStraightMember(n, 0, H, t, k, &nf[n + 1], &mf[n], &T[36 * n], &F[6 * n], 1, nullptr);
        lin.RunCrownArch(n, R, t, t, phi, H, 0, k, &nf[2 * (n + 1)], &mf[2 * n], &T[72 * n], &F[12 * n],
                         1, nullptr);
        double D[36] = {}, Fa[6] = {};
        for (int r = 0; r < 6; ++r)
            D[r * 6 + r] = 1;
        Dn.clear(), Fn.clear();
        Chain(n, &T[0], &F[0], B / n, D, Fa, Dn, Fn);
        Rotate(1.5707964f, D, Fa);
        Chain(n, &T[36 * n], &F[6 * n], H / n, D, Fa, Dn, Fn);
        Rotate(1.5707964f - phi, D, Fa);
        Chain(n, &T[72 * n], &F[12 * n], R * phi / n, D, Fa, Dn, Fn);
        double B0[18], A[36], b[6], BD[18], BF[3];
        CLining::GetBoundaryMatrix(0, B0, 0, 0, 0, 0, 0);
        CLining::MatrixProduct(BD, B0, D, 3, 6, 6);
        CLining::MatrixProduct(BF, B0, Fa, 3, 6, 1);
        for (int e = 0; e < 18; ++e)
            A[e] = B0[e], A[18 + e] = BD[e];
        for (int r = 0; r < 3; ++r)
            b[r] = 0, b[3 + r] = -BF[r];
        New_gaussj(A, 6, b, 1);
        double y[6], sum = 0;
        for (size_t j = 0; j < Fn.size() / 6; ++j) {
            CLining::MatrixProduct(y, &Dn[36 * j], b, 6, 6, 1);
            sum += y[2] + Fn[6 * j + 2];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LiningThreeMembers100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
