// The continuous-beam engine against closed-form beam results (statics and the three-moment
// equation).
#include "beams/lxl_engine.h"

#include "../support/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct LoadSpec {
    int span;
    int loadCase;
    int type;
    float q1, q2, a, c;
};

// A beam of equal spans, 300×600 sections, C30, no redistribution unless asked.
Box_LXL_STRUCT MakeBeam(int spans, float L, int left, int right, std::vector<LoadSpec> loads,
                        float beta = 0.0f, std::vector<float> lengths = {}) {
    Box_LXL_STRUCT r;
    r.spanCount = spans;
    r.leftSupport = left;
    r.rightSupport = right;
    r.redistribution = beta;
    for (int k = 0; k < spans; ++k) {
        r.spans[k].length = lengths.empty() ? L : lengths[k];
        r.spans[k].width = 300;
        r.spans[k].height = 600;
        r.spans[k].loadCount = 0;
    }
    for (const auto &ls : loads) {
        LxlSpan &sp = r.spans[ls.span - 1];
        LxlLoad &ld = sp.loads[sp.loadCount++];
        ld.loadCase = ls.loadCase;
        ld.type = ls.type;
        ld.q1 = ls.q1;
        ld.q2 = ls.q2;
        ld.a = ls.a;
        ld.c = ls.c;
    }
    return r;
}

struct BeamRun {
    KvMessageRecorder rec;
    Box_LXL_STRUCT beam;
    CLxlJiSuan engine;
    explicit BeamRun(Box_LXL_STRUCT b) : beam(b), engine(&beam) { engine.Solve(&beam); }
    const float *R(int span) const { return engine.Result(span - 1); }
};

constexpr int kSS = 1, kFixed = 2, kFree = 0;
constexpr float q = 10.0f, L = 6.0f;

} // namespace

TEST(LxlEngine, SimpleSpanUniformLoad) {
    BeamRun run(MakeBeam(1, L, kSS, kSS, {{1, 1, 3, q, 0, 0, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(run.engine.StationCount(), 601);
    const float *r = run.R(1);
    EXPECT_NEAR(r[kLxlVLeft], q * L / 2, 1e-3);
    EXPECT_NEAR(r[kLxlVRight], -q * L / 2, 1e-3);
    EXPECT_NEAR(r[kLxlMSpanMax], q * L * L / 8, 1e-3);
    EXPECT_NEAR(r[kLxlMLeftMin], 0, 1e-3);
    EXPECT_NEAR(r[kLxlMRightMin], 0, 1e-3);
    // Station at x = 1.5 m: M = q x (L − x) / 2.
    const float *st = run.engine.Station(150);
    EXPECT_NEAR(st[kStX], 1.5f, 1e-5);
    EXPECT_NEAR(st[kStMMax], q * 1.5f * 4.5f / 2, 1e-3);
}

// Single-span load shapes against their simple-beam midspan moments.
TEST(LxlEngine, SimpleSpanLoadShapes) {
    const float P = 50.0f, a = 1.0f;
    struct Case {
        const char *name;
        LoadSpec load;
        double mid;
    } cases[] = {
        {"point at midspan", {1, 1, 1, P, 0, L / 2, 0}, P * L / 4},
        {"triangle peak q", {1, 1, 4, q, 0, 0, 0}, q * L * L / 12},
        // Trapezoid: R·L/2 minus the moments of the flat part and the ramp left of midspan.
        {"trapezoid ramps a",
         {1, 1, 5, q, 0, a, 0},
         q * (L - a) * L / 4 - q * (L / 2 - a) * (L / 2 - a) / 2 -
             (q * a / 2) * (L / 2 - 2 * a / 3)},
        {"partial linear as uniform", {1, 1, 6, q, q, 0, L}, q * L * L / 8},
        // Partial uniform q over [1, 3]: R = q·2·(6 − 2)/6, M(3) = 3R − q·2·1.
        {"partial uniform left half",
         {1, 1, 6, q, q, 1.0f, 2.0f},
         3 * (q * 2 * 4 / 6.0) - q * 2 * 1},
    };
    for (const auto &c : cases) {
        BeamRun run(MakeBeam(1, L, kSS, kSS, {c.load}));
        ASSERT_EQ(JS_ERROR_CODE, 0) << c.name;
        const float *st = run.engine.Station(300); // x = 3.0 m
        EXPECT_NEAR(st[kStMMax], c.mid, 1e-3 * std::fabs(c.mid) + 1e-3) << c.name;
    }
}

TEST(LxlEngine, PointLoadAtStationCoversBothSidesOfTheJump) {
    const float P = 40.0f;
    BeamRun run(MakeBeam(1, L, kSS, kSS, {{1, 1, 1, P, 0, 3.0f, 0}, {1, 1, 3, q, 0, 0, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    const float *st = run.engine.Station(300);
    EXPECT_NEAR(st[kStVMax], P / 2, 1e-3);
    EXPECT_NEAR(st[kStVMin], -P / 2, 1e-3);
}

TEST(LxlEngine, TwoEqualSpansRedistributeSupportMomentAndShears) {
    // Interior support: −qL²/8; redistribution keeps (1 − β/100) of it, and the
    // shears follow from statics: V = ±qL/2 + M_B/L.
    for (float beta : {0.0f, 15.0f}) {
        BeamRun run(MakeBeam(2, L, kSS, kSS, {{1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}}, beta));
        ASSERT_EQ(JS_ERROR_CODE, 0);
        const double mB = -q * L * L / 8 * (1 - beta / 100);
        EXPECT_NEAR(run.R(1)[kLxlMRightMin], mB, 1e-3);
        EXPECT_NEAR(run.R(2)[kLxlMLeftMin], mB, 1e-3);
        EXPECT_NEAR(run.R(1)[kLxlVLeft], q * L / 2 + mB / L, 1e-3);
        EXPECT_NEAR(run.R(1)[kLxlVRight], -q * L / 2 + mB / L, 1e-3);
        EXPECT_NEAR(run.R(2)[kLxlVLeft], q * L / 2 - mB / L, 1e-3);
        EXPECT_NEAR(run.R(2)[kLxlVRight], -q * L / 2 - mB / L, 1e-3);
    }
}

// Hand calculation: three spans of 6 m, dead q = 10 kN/m, β = 15 %. Elastic
// support moments −0.1qL² = −36 become −30.6 kN·m; end span: V_A = qL/2 + M_B/L
// = 30 − 5.1 = 24.9 kN, V_B = −30 − 5.1 = −35.1 kN; middle span ±30 kN. The
// reactions 24.9 + 65.1 + 65.1 + 24.9 carry the 180 kN of load.
TEST(LxlEngine, ThreeSpanShearsAreTheStaticsOfTheRedistributedMoments) {
    BeamRun run(MakeBeam(3, L, kSS, kSS,
                         {{1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}, {3, 1, 3, q, 0, 0, 0}},
                         15.0f));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_NEAR(run.R(1)[kLxlMRightMin], -30.6, 2e-3);
    EXPECT_NEAR(run.R(1)[kLxlVLeft], 24.9, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlVRight], -35.1, 1e-3);
    EXPECT_NEAR(run.R(2)[kLxlVLeft], 30.0, 1e-3);
    EXPECT_NEAR(run.R(2)[kLxlVRight], -30.0, 1e-3);
    EXPECT_NEAR(run.R(3)[kLxlVLeft], 35.1, 1e-3);
    EXPECT_NEAR(run.R(3)[kLxlVRight], -24.9, 1e-3);
    // The shear envelope follows: 0.01 m into the first span V = 24.9 − q·0.01.
    EXPECT_NEAR(run.engine.Station(1)[kStVMax], 24.8, 1e-3);
    // Midspan of the end span: V = 24.9 − q·3.
    EXPECT_NEAR(run.R(1)[kLxlVMid], -5.1, 1e-3);
}

// Unequal spans and mixed loads: in every span the end shears balance the span's
// load and its redistributed end moments (V_i = R0 + (M_j − M_i)/L, V_j = V_i − W).
TEST(LxlEngine, EndShearsBalanceTheRedistributedEndMomentsInEverySpan) {
    const float P = 60.0f;
    BeamRun run(
        MakeBeam(3, 0, kSS, kFixed,
                 {{1, 1, 3, q, 0, 0, 0}, {2, 1, 1, P, 0, 2.0f, 0}, {3, 1, 3, 12.0f, 0, 0, 0}},
                 20.0f, {4.0f, 6.0f, 5.0f}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    struct Span {
        int n;
        double L, R0, W;
    } spans[] = {
        {1, 4.0, q * 4.0 / 2, q * 4.0},     // uniform: qL/2
        {2, 6.0, P * (6.0 - 2.0) / 6.0, P}, // point load: P(L − a)/L
        {3, 5.0, 12.0 * 5.0 / 2, 12.0 * 5.0},
    };
    for (const Span &s : spans) {
        SCOPED_TRACE(s.n);
        const float *r = run.R(s.n);
        const double mi = r[kLxlMLeftMin], mj = r[kLxlMRightMin]; // dead only: one value each
        const double vi = s.R0 + (mj - mi) / s.L;
        EXPECT_NEAR(r[kLxlVLeft], vi, 2e-3);
        EXPECT_NEAR(r[kLxlVRight], vi - s.W, 2e-3);
    }
    EXPECT_LT(run.R(1)[kLxlMRightMin], -1.0f); // the moments are really there
    EXPECT_LT(run.R(3)[kLxlMRightMin], -1.0f);
}

// Three spans of 5.1 m: the float sum 10.2 + 5.1 is not 5.1 from 10.2; a force or a
// couple typed at a = L still is at the end: a joint load, carried straight by the
// support, that changes no moment or shear of the beam.
TEST(LxlEngine, ALoadAtTheEndOfTheThirdSpanIsAJointLoad) {
    const float l = 5.1f;
    auto base = [&] {
        return std::vector<LoadSpec>{
            {1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}, {3, 1, 3, q, 0, 0, 0}};
    };
    BeamRun plain(MakeBeam(3, l, kSS, kSS, base()));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    struct Case {
        const char *name;
        int span;
        int type;
        float a;
    } cases[] = {
        {"force at the end of span 3", 3, 1, l},
        {"force a rounding beyond the end of span 3", 3, 1, l + 0.0004f},
        {"force at the end of span 2", 2, 1, l},
        {"couple at the end of span 3", 3, 2, l},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LoadSpec> loads = base();
        loads.push_back({c.span, 1, c.type, 50.0f, 0, c.a, 0});
        BeamRun run(MakeBeam(3, l, kSS, kSS, loads));
        ASSERT_EQ(JS_ERROR_CODE, 0);
        EXPECT_TRUE(run.rec.lines.empty());
        if (c.type == 2)
            continue; // a couple over a pinned end support does bend the beam
        for (int s = 1; s <= 3; ++s)
            for (int col : {kLxlMLeftMin, kLxlMRightMin, kLxlMSpanMax, kLxlVLeft, kLxlVRight})
                EXPECT_NEAR(run.R(s)[col], plain.R(s)[col], 1e-3) << s << " " << col;
    }
}

TEST(LxlEngine, ACoupleAtTheEndSupportGivesItsEndMoment) {
    // A couple M typed at a = L on a single pinned span: the simple-beam moment
    // −M x/L for x < a reaches −M at the end; the shear is −M/L throughout.
    const float M = 20.0f, l = 5.1f;
    BeamRun run(MakeBeam(1, l, kSS, kSS, {{1, 1, 2, M, 0, l, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(run.rec.lines.empty());
    EXPECT_NEAR(run.R(1)[kLxlMRightMin], -M, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlVLeft], -M / l, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlVRight], -M / l, 1e-3);
}

TEST(LxlEngine, ThreeEqualSpansDeadAndPatternLiveLoads) {
    // Dead load on all spans: support −0.100qL², end span 0.080qL², middle span 0.025qL².
    BeamRun dead(MakeBeam(3, L, kSS, kSS,
                          {{1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}, {3, 1, 3, q, 0, 0, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    const double qL2 = q * L * L;
    EXPECT_NEAR(dead.R(1)[kLxlMRightMin], -0.100 * qL2, 2e-3);
    EXPECT_NEAR(dead.R(1)[kLxlMSpanMax], 0.080 * qL2, 0.002 * qL2);
    EXPECT_NEAR(dead.R(2)[kLxlMSpanMax], 0.025 * qL2, 0.002 * qL2);

    // One live load per span: the envelope takes each where it is unfavourable.
    // Classical coefficients: end span +0.101, support −0.117, middle span +0.075 / −0.050.
    BeamRun live(MakeBeam(3, L, kSS, kSS,
                          {{1, 2, 3, q, 0, 0, 0}, {2, 2, 3, q, 0, 0, 0}, {3, 2, 3, q, 0, 0, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(live.engine.LoadCaseCount(), 4);
    EXPECT_NEAR(live.R(1)[kLxlMSpanMax], 0.101 * qL2, 0.002 * qL2);
    EXPECT_NEAR(live.R(1)[kLxlMRightMin], -0.1167 * qL2, 0.001 * qL2);
    EXPECT_NEAR(live.R(2)[kLxlMSpanMax], 0.075 * qL2, 0.002 * qL2);
    EXPECT_NEAR(live.R(2)[kLxlMSpanMin], -0.050 * qL2, 0.002 * qL2);
}

TEST(LxlEngine, FixedEndsGiveFixedEndMoments) {
    BeamRun run(MakeBeam(1, L, kFixed, kFixed, {{1, 1, 3, q, 0, 0, 0}}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_NEAR(run.R(1)[kLxlMLeftMin], -q * L * L / 12, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlMRightMin], -q * L * L / 12, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlMSpanMax], q * L * L / 24, 1e-3);
}

TEST(LxlEngine, CantileverRootIsNotRedistributed) {
    // 2 m overhang left of a 6 m span; root moment −q·2²/2 on both sides of the support.
    BeamRun run(MakeBeam(2, 0, kFree, kSS, {{1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}}, 15.0f,
                         {2.0f, 6.0f}));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_NEAR(run.R(1)[kLxlMRightMin], -20.0, 1e-3);
    EXPECT_NEAR(run.R(2)[kLxlMLeftMin], -20.0, 1e-3);
    EXPECT_NEAR(run.R(1)[kLxlMLeftMin], 0.0, 1e-3);
}

TEST(LxlEngine, RejectsInvalidModels) {
    struct Case {
        const char *name;
        Box_LXL_STRUCT beam;
        int code;
        const char *text;
    } cases[] = {
        {"one span free + simply supported", MakeBeam(1, L, kFree, kSS, {}), 301,
         "端支座形式有误!"},
        {"one span free both ends", MakeBeam(1, L, kFree, kFree, {}), 301, "端支座形式有误!"},
        {"two spans free both ends", MakeBeam(2, L, kFree, kFree, {}), 301, "端支座形式有误!"},
        {"zero span", MakeBeam(2, 0, kSS, kSS, {}, 0, {6.0f, 0.0f}), 301, "梁跨长为零!"},
        {"span length not a number", MakeBeam(2, 0, kSS, kSS, {}, 0, {6.0f, std::nanf("")}), 301,
         "梁跨长为零!"},
    };
    for (auto &c : cases) {
        KvMessageRecorder rec;
        CLxlJiSuan engine(&c.beam);
        engine.Solve(&c.beam);
        EXPECT_EQ(JS_ERROR_CODE, c.code) << c.name;
        ASSERT_FALSE(rec.lines.empty()) << c.name;
        EXPECT_EQ(rec.lines.back().second, c.text) << c.name;
    }
}

TEST(LxlEngine, MechanismPivotIsReported) {
    // A modulus of 1001 kN/m² on a 1 mm section: rotational pivots far below 1e-7.
    Box_LXL_STRUCT b = MakeBeam(1, L, kSS, kSS, {{1, 1, 3, q, 0, 0, 0}});
    b.concreteGrade = 1001;
    b.spans[0].width = 1;
    b.spans[0].height = 1;
    BeamRun run(b);
    EXPECT_EQ(JS_ERROR_CODE, 101);
    ASSERT_FALSE(run.rec.lines.empty());
    EXPECT_EQ(run.rec.lines.back().second.rfind("Error in freedom 2, U[2]=", 0), 0u)
        << run.rec.lines.back().second;
}

TEST(LxlEngine, LongBeamKeepsItsLastStation) {
    // 80 m + 79.5 m: far from the origin a float step is coarser than the 0.01 mm
    // tolerance; the last station must still carry the end shear.
    for (float second : {79.5f, 79.99f, 80.0f}) {
        BeamRun run(MakeBeam(2, 0, kSS, kSS, {{1, 1, 3, q, 0, 0, 0}, {2, 1, 3, q, 0, 0, 0}}, 0,
                             {80.0f, second}));
        ASSERT_EQ(JS_ERROR_CODE, 0);
        const int n = run.engine.StationCount();
        const float *last = run.engine.Station(n - 1);
        EXPECT_NEAR(last[kStX], 80.0f + second, 0.011f) << second;
        EXPECT_LT(last[kStVMin], -1.0f) << second; // the end reaction, not an untouched 0
    }
}
