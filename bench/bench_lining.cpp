// Lining engine through its chain driver, on a half portal section (floor on
// ground springs, wall, crown arch); the lining module's calculation.
// - three members of 100 segments: runners, band solve, node recovery and
//   checks in one SolveChain; target under 2 ms;
// - the default section (ten segments a member, k 500 MN/m³) through ten
//   passes of the spring iteration, the flags set from the normal
//   displacement after each pass; target under 20 ms;
// - the same section through the shapes' spring iteration (IterateSprings:
//   passes until the pattern holds); target under 20 ms;
// - the module's default input on a floor slab, all three load situations:
//   sections, iteration (with the check of the segment count), node design,
//   section reports and bar choice; target under 200 ms;
// - a lining item as the command leaves it: that calculation, the book, the
//   result table and the ten drawings; target under 400 ms.
#include "bench_io.h"
#include "corekit.h"
#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"

#include <filesystem>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
class BenchLining : public CLining {
  public:
    float B = 3, H = 6;
    int ReportParams(FILE *) override { return 0; }
    int Calculate(FILE *) override { return 0; }
    int DrawOutline(CBase_SGT *) override { return 0; }
    int DrawGroutLoads(CBase_SGT *) override { return 0; }
    int GetBoundRect(CFRect *r) override {
        r->left = 0, r->top = 0, r->right = 2 * B, r->bottom = H + 2;
        return 0;
    }
};

// Floor from the centre, wall upwards, crown arch to the crown; both ends symmetry cuts.
LiningChain PortalChain(BenchLining &lin, int n, float t, float k, float thetaDeg) {
    const float B = lin.B, H = lin.H, theta = thetaDeg * 3.1415927f / 180;
    const float R = B / std::sin(theta);
    LiningChain chain;
    LiningChainMember floor, wall, crown;
    floor.run = [&lin, n, B, t, k](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunFloorSlab(n, {.L = B, .t = t, .k = k}, nf, mf, T, F, 1, nullptr);
    };
    floor.n = n, floor.segmentLength = B / n, floor.spring = k;
    wall.run = [&lin, n, H, t, k](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunStraightMember(n, {.L = H, .t = t, .k = k}, nf, mf, T, F, 1, nullptr);
    };
    wall.n = n, wall.segmentLength = H / n, wall.jointAngle = 1.5707964f, wall.spring = k;
    crown.run = [&lin, n, R, t, theta, H, k](const int *nf, const int *mf, double *T, double *F) {
        return lin.RunCrownArch(n, {.R = R, .t1 = t, .t2 = t, .phi = theta, .y0 = H, .k = k}, nf,
                                mf, T, F, 1, nullptr);
    };
    crown.n = n, crown.segmentLength = R * theta / n, crown.jointAngle = 1.5707964f - theta;
    crown.radius = R, crown.spring = k;
    chain.members = {floor, wall, crown};
    CLining::GetBoundaryMatrix(0, chain.start.rows);
    CLining::GetBoundaryMatrix(0, chain.end.rows);
    return chain;
}
} // namespace

static void BM_LiningThreeMembers100(benchmark::State &state) {
    const int n = 100;
    CChenQiData sec;
    BenchLining lin;
    lin.owner = &sec;
    lin.B = 3, lin.H = 3;
    sec.loads.lateralLeftUpper = 30, sec.loads.lateralLeftLower = 50;
    LiningChain chain = PortalChain(lin, n, 0.4f, 300, 30);
    std::vector<int> nf(3 * (n + 1), 1), mf(3 * n, 1);
    std::vector<double> nodes(6 * 3 * (n + 1));
    for (auto _ : state) {
        lin.SolveChain(chain, nf.data(), mf.data(), nodes.data());
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_LiningThreeMembers100)->Unit(benchmark::kMillisecond);

static void BM_LiningDefaultSectionTenPasses(benchmark::State &state) {
    const int n = 10;
    CChenQiData sec; // default loads
    BenchLining lin;
    lin.owner = &sec;
    LiningChain chain = PortalChain(lin, n, 0.6f, 500, 60);
    std::vector<int> nf(3 * (n + 1)), mf(3 * n);
    std::vector<double> nodes(6 * 3 * (n + 1));
    for (auto _ : state) {
        std::fill(nf.begin(), nf.end(), 1);
        std::fill(mf.begin(), mf.end(), 1);
        for (int pass = 0; pass < 10; ++pass) {
            lin.SolveChain(chain, nf.data(), mf.data(), nodes.data());
            for (int m = 0; m < 3; ++m)
                for (int j = 0; j <= n; ++j) {
                    const double *v = &nodes[6 * (m * (n + 1) + j) + 4];
                    nf[m * (n + 1) + j] = *v > lin.resistanceThreshold;
                    if (j < n)
                        mf[m * n + j] = (v[0] + v[6]) / 2 > lin.resistanceThreshold;
                }
        }
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_LiningDefaultSectionTenPasses)->Unit(benchmark::kMillisecond);

static void BM_LiningSpringIteration(benchmark::State &state) {
    CChenQiData sec; // default loads
    BenchLining lin;
    lin.owner = &sec;
    sec.traceOn = 0;
    LiningChain chain = PortalChain(lin, 10, 0.6f, 500, 60);
    std::vector<int> nf, mf;
    std::vector<double> nodes;
    LiningIteration it;
    const KvMessageSink old = SetMessageSink([](int, const std::string &) {});
    for (auto _ : state) {
        lin.IterateSprings(chain, nf, mf, nodes, it);
        benchmark::DoNotOptimize(nodes.data());
    }
    SetMessageSink(old);
    state.counters["passes"] = it.passes;
}
BENCHMARK(BM_LiningSpringIteration)->Unit(benchmark::kMillisecond);

// The default section on a floor slab as the module computes it, in a scratch
// work directory, with the messages silenced.
struct BenchModule {
    explicit BenchModule(const char *tag)
        : oldPath(G_strWorkPath), dir(KvBenchWorkDir(tag)),
          old(SetMessageSink([](int, const std::string &) {})) {
        G_strWorkPath = dir.string() + "/";
        in.sectionKind = 1;
        res.input = &in;
        calc.data = &in;
        calc.result = &res;
    }
    ~BenchModule() {
        SetMessageSink(old);
        G_strWorkPath = oldPath;
        std::filesystem::remove_all(dir);
    }
    std::string oldPath;
    std::filesystem::path dir;
    KvMessageSink old;
    CChenQiData0 in;
    CChenQiResult res;
    CChenQiJiSuan calc;
};

static void BM_LiningModuleDefaultAllSituations(benchmark::State &state) {
    BenchModule m("kv_bench_lining");
    const KvBenchSyncCount syncs;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.calc.Calculate());
    syncs.Report(state);
}
BENCHMARK(BM_LiningModuleDefaultAllSituations)->Unit(benchmark::kMillisecond);

static void BM_LiningModuleItem(benchmark::State &state) {
    BenchModule m("kv_bench_lining_item");
    m.in.fileBase = "ITEM";
    const KvBenchSyncCount syncs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.calc.Calculate());
        CRTF book;
        book.Open((m.dir / m.in.GetJssFileName(0)).c_str());
        benchmark::DoNotOptimize(m.calc.WriteCalcBook(0, &book));
        book.Close();
        benchmark::DoNotOptimize(m.calc.WriteResultTable());
        for (int t = 0; t < CChenQiData0::kDrawings; ++t) {
            CBase_SGT model;
            KvNewModuleDrawing(model);
            benchmark::DoNotOptimize(m.calc.DrawResults(t, &model, 0));
        }
    }
    syncs.Report(state);
}
BENCHMARK(BM_LiningModuleItem)->Unit(benchmark::kMillisecond);

// The ten module drawings of a computed default section (all situations) and
// the reinforcement drawing redrawn, as the host does after a change of the
// bars; target under 100 ms.
static void BM_LiningRedrawResultDrawings(benchmark::State &state) {
    BenchModule m("kv_bench_lining_draw");
    m.calc.Calculate();
    for (auto _ : state) {
        for (int t = 0; t < CChenQiData0::kDrawings; ++t) {
            CBase_SGT model;
            KvNewModuleDrawing(model);
            benchmark::DoNotOptimize(m.calc.DrawResults(t, &model, 0));
        }
        CBase_SGT rebar;
        KvNewModuleDrawing(rebar);
        benchmark::DoNotOptimize(m.calc.DrawRebar(&rebar, 0, 0));
    }
}
BENCHMARK(BM_LiningRedrawResultDrawings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
