// Speed of memberkit's section design: one beam section (bending and shear) and
// one lining node (eccentric design, shear and crack width).
#include "corekit.h"
#include "memberkit.h"

#include <benchmark/benchmark.h>

// Times two independent design runs. Each sets the global G_guifan itself, so neither relies on
// the other having run. Design objects are built anew in every iteration, so their construction is
// part of the time, and the moment steps on so that successive iterations differ.
static void BM_BeamSectionBendingAndShear(benchmark::State &state) {
    G_guifan = 2010;
    float m = 150e6f;
    for (auto _ : state) {
        PJ_BEAM_KV p;
        p.Ini_Liang(30, 3, 2, 0, 40, 40, 0, 500, 6.0f, 0.8f, 0, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        p.set_value(m, 300e3f, 0, 250, 500, 0, 1.2f, 0);
        p.Bent_SJ();
        p.Sheer();
        benchmark::DoNotOptimize(p.As + p.As1 + p.Av);
        // The test comes before the step, so 300e6 still goes on to 301e6 before returning to
        // 150e6: 152 moments in a cycle.
        m = m > 300e6f ? 150e6f : m + 1e6f;
    }
}
BENCHMARK(BM_BeamSectionBendingAndShear);

static void BM_LiningNodeWithCrack(benchmark::State &state) {
    G_guifan = 2002;
    LF_JieMian s;
    s.b = 1000;
    s.h = s.l0 = 500;
    s.As = 1571;
    s.as = s.as1 = 50;
    s.c = 40;
    s.deq = 20;
    s.Es = 2.0e5f;
    s.fy = 300;
    s.ftk = 2.01f;
    s.barKind = LF_BAR_RIBBED;
    float m = 200e6f;
    for (auto _ : state) {
        PJ_COLUMN_KV col;
        col.fVcCoef = 0.5f;
        col.Ini(30, 2, 1, 0, 50, 0.8f, 0, 1, 1, 1, 0, 1, 0.0f);
        col.set_value(m, 0, 0, 250e3f, -800e3f, 1000, 500, 500, 0, 0, 2, 0);
        col.PianLaYa();
        // Only Ini is repeated, with its tenth argument now 0; set_value is not called again
        // before the shear design.
        col.Ini(30, 2, 1, 0, 50, 0.8f, 0, 1, 1, 0, 0, 1, 0.0f);
        col.LaYaJian_y();
        CJsLieFen lf;
        lf.set_value(1);
        const float w = lf.CalLieFeng(-600e3f, m / 1.3f, LF_ECC_COMPRESSION, &s);
        benchmark::DoNotOptimize(col.As + col.Avy + w);
        m = m > 400e6f ? 200e6f : m + 1e6f;
    }
}
BENCHMARK(BM_LiningNodeWithCrack);

BENCHMARK_MAIN();
