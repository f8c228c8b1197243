// The formula-method chains checked against GB50038-2005 tables and hand calculations.
#include "loads/dxsgongshi.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvloads;

namespace {

struct Expect {
    const char *name;
    float value;
    double expected;
    double tol;
};

} // namespace

// Default record, values worked by hand from the code's formulas:
// roof cover 2.5 m >= depth limit 2.2 m (L0 = 4.5 m) -> K = KByDepth(2.5) = 1.375;
// Ph = ΔPms·(1 - d/(t2·vo/γ)·(1 - δ)) with t2 = 1.26 s (核6B).
TEST(FormulaRecord, DefaultRecordGivesHandCalculatedLoads) {
    CDxsGongShiData d;
    d.CalcNuclear();
    d.CalcConventional();
    const double phRoof = 30.0 * (1 - 2.5 / (1.26 * 100.0) * 0.8);
    const double phWall = 33.0 * (1 - 4.2 / (1.26 * 100.0) * 0.8); // wall depth 0.5·6 + 1.2
    // Kd at ω·tr = 188.4·0.021 = 3.956, [β] = 2: between 1.18 (3) and 1.11 (4).
    const double kd2 = 1.18 + (188.4 * 0.021 - 3.0) * (1.11 - 1.18);
    const Expect cases[] = {
        {"K", d.K, 1.375, 1e-5},
        {"dPmsRoof", d.dPmsRoof, 30.0, 1e-5},
        {"dPmsWall", d.dPmsWall, 33.0, 1e-4},
        {"roofSoilDepth", d.roofSoilDepth, 2.5, 1e-6},
        {"wallSoilDepth", d.wallSoilDepth, 4.2, 1e-5},
        {"PhRoof", d.PhRoof, phRoof, 1e-3},
        {"Pc1", d.Pc1, 1.375 * phRoof, 1e-3},
        {"trRoof", d.trRoof, 0.0375, 1e-6},
        {"KdRoof", d.KdRoof, 1.05, 1e-5},
        {"qe1", d.qe1, 1.05 * 1.375 * phRoof, 2e-3},
        {"qe3", d.qe3, 0.8 * 1.375 * phRoof, 2e-3},
        {"PhWall", d.PhWall, phWall, 1e-3},
        {"Pc2", d.Pc2, 0.3 * phWall, 1e-3},
        {"Kd2", d.Kd2, kd2, 1e-4},
        {"qe2", d.qe2, kd2 * 0.3 * phWall, 2e-3},
        {"Kd2p", d.Kd2p, 4.0 / 3.0, 1e-5},
        {"qe2p", d.qe2p, 80.0, 1e-3},
        {"dPcmRoof", d.dPcmRoof, 224.8, 0.05},
        {"PchRoof", d.PchRoof, 0.0, 0.0},
        {"qce1", d.qce1, 0.0, 0.0},
        {"qce2", d.qce2, 46.11, 0.01},
        {"qce2p", d.qce2p, 151.6, 0.05},
    };
    for (const Expect &e : cases)
        EXPECT_NEAR(e.value, e.expected, e.tol) << e.name;
    // Results are stored rounded to three decimals.
    for (float q : {d.qe1, d.qe3, d.qe2, d.qce2, d.qce2p})
        EXPECT_NEAR(q * 1000.0, std::round(q * 1000.0), 1e-2);
}

TEST(FormulaRecord, RoundToDigitsHalvesAwayFromZero) {
    struct {
        float x;
        int n;
        float expected;
    } cases[] = {
        {-1.25f, 1, -1.3f}, {1.24f, 1, 1.2f},     {2.5f, 0, 3.0f},      {-2.5f, 0, -3.0f},
        {0.0f, 3, 0.0f},    {42.625f, 2, 42.63f}, {1.2344f, 3, 1.234f}, {-0.0004f, 3, 0.0f},
    };
    for (auto &c : cases)
        EXPECT_FLOAT_EQ(RoundToDigits(c.x, c.n), c.expected) << c.x << " to " << c.n;
}

TEST(FormulaRecord, ShallowCoverTakesOverpressureAsSoilPressure) {
    for (float cover : {0.0f, 0.8f, 1.5f}) {
        CDxsGongShiData d;
        d.cover = cover;
        d.CalcNuclear();
        EXPECT_FLOAT_EQ(d.PhRoof, d.dPmsRoof) << cover;
    }
}

TEST(FormulaRecord, UpperBuildingFactorsByGrade) {
    // grade, roof factor, wall factor (GB50038-2005 table of ΔPms/ΔPm)
    const float cases[5][3] = {
        {0, 1.0f, 1.1f}, {1, 1.0f, 1.1f}, {2, 0.95f, 1.2f}, {3, 1.0f, 1.25f}, {4, 1.0f, 1.0f}};
    for (auto &c : cases) {
        CDxsGongShiData d;
        d.nuclearGrade = int(c[0]);
        d.dPm = 100;
        d.CalcNuclear();
        EXPECT_NEAR(d.dPmsRoof, 100 * c[1], 1e-3) << c[0];
        EXPECT_NEAR(d.dPmsWall, 100 * c[2], 1e-3) << c[0];
        d.roofUpperNuclear = d.wallUpperNuclear = 0;
        d.CalcNuclear();
        EXPECT_FLOAT_EQ(d.dPmsRoof, 100);
        EXPECT_FLOAT_EQ(d.dPmsWall, 100);
    }
}

TEST(FormulaRecord, AboveGroundWallLoadOnlyForTheTwoLowestGrades) {
    for (int g = 0; g < 5; ++g) {
        CDxsGongShiData d;
        d.nuclearGrade = g;
        d.dPm = DefaultGroundOverpressure(g);
        d.CalcNuclear();
        if (g <= 1) {
            EXPECT_FLOAT_EQ(d.Pc2p, 2 * d.dPm);
            EXPECT_NEAR(d.qe2p, 2 * d.dPm * 4.0 / 3.0, 1e-3);
        } else {
            EXPECT_EQ(d.Pc2p, 0.0f) << g;
            EXPECT_EQ(d.qe2p, 0.0f) << g;
        }
    }
}

TEST(FormulaRecord, ReflectionFactorRules) {
    CDxsGongShiData d; // main structure clear
    // Saturated soil, 0.1 % air, ΔPm 30 kPa: e = 0.03 MPa > 20α = 0.02 -> 2.0 / 1.8.
    EXPECT_FLOAT_EQ(d.CalcK(2.5f, 4.5f, 0, 0, 1, 30, 0.1f), 2.0f);
    EXPECT_FLOAT_EQ(d.CalcK(2.5f, 4.5f, 0, 1, 1, 30, 0.1f), 2.0f);
    EXPECT_FLOAT_EQ(d.CalcK(2.5f, 4.5f, 0, 2, 1, 30, 0.1f), 1.8f);
    // Between 16α and 20α: e = 0.03 with α = 0.0017 (16α = 0.0272, 20α = 0.034).
    const double kd = 1.4 - 0.5 * 0.05; // KByDepth(2.5)
    EXPECT_NEAR(d.CalcK(2.5f, 4.5f, 0, 0, 1, 30, 0.17f), kd + (0.03 - 0.0272) / 0.0068 * (2.0 - kd),
                1e-4);
    // Unsaturated, below the depth limit: line from (0, 1) to (2.2, KByDepth(2.2)).
    EXPECT_NEAR(d.CalcK(1.0f, 4.5f, 0, 0, 0, 30, 0.1f), 1.0 + 1.0 / 2.2 * (1.39 - 1.0), 1e-5);
    EXPECT_FLOAT_EQ(d.CalcK(0.0f, 4.5f, 0, 0, 0, 30, 0.1f), 1.0f);
    // Reflection-factor dialog defaults: limit 1.0 m at L0 = 1 m, K = 1 + 0.3·0.45.
    EXPECT_NEAR(RoundToDigits(d.CalcK(0.3f, 1.0f, 0, 0, 0, 30, 0.1f), 3), 1.135, 1e-6);
    // Grades 核4B, 核4 use their own depth limit and K table: L0 6 -> 2.1 m, K(3 m) = 1.42.
    EXPECT_FLOAT_EQ(KDepthLimit(3, 6.0f), 2.1f);
    EXPECT_FLOAT_EQ(d.CalcK(3.0f, 6.0f, 4, 0, 0, 300, 0.1f), 1.42f);
    // Forms scale the depth table: multi-storey 1.05, non-flat 0.9.
    EXPECT_NEAR(d.CalcK(3.0f, 4.5f, 0, 1, 0, 30, 0.1f), 1.35 * 1.05, 1e-5);
    EXPECT_NEAR(d.CalcK(3.0f, 4.5f, 0, 2, 0, 30, 0.1f), 1.35 * 0.9, 1e-5);

    CDxsGongShiData m;
    m.mainStructure = 1;
    EXPECT_FLOAT_EQ(m.CalcK(0.5f, 4.5f, 0, 0, 0, 30, 0.1f), 1.0f);
    // Line from (0.5, 1.0) to (2.2, 1.39).
    EXPECT_NEAR(m.CalcK(1.35f, 4.5f, 0, 0, 0, 30, 0.1f), 1.0 + 0.85 / 1.7 * 0.39, 1e-5);
}

TEST(FormulaRecord, NuclearDynamicFactorTable) {
    // Column interpolation: [β] = 1.5 at ω·tr = 2.5 -> (1.4 + 1.28) / 2.
    EXPECT_NEAR(NuclearDynamicFactor(1.5f, 100.0f, 0.025f, true), 1.34, 1e-5);
    // Between columns: [β] = 2.5 at ω·tr = 0 -> (1.34 + 1.2) / 2.
    EXPECT_NEAR(NuclearDynamicFactor(2.5f, 100.0f, 0.0f, true), 1.27, 1e-5);
    // [β] outside 1..3 is limited.
    EXPECT_FLOAT_EQ(NuclearDynamicFactor(5.0f, 100.0f, 0.03f, true),
                    NuclearDynamicFactor(3.0f, 100.0f, 0.03f, true));
    EXPECT_FLOAT_EQ(NuclearDynamicFactor(0.5f, 100.0f, 0.03f, true),
                    NuclearDynamicFactor(1.0f, 100.0f, 0.03f, true));
    // Without rise time 2[β]/(2[β]-1).
    EXPECT_NEAR(NuclearDynamicFactor(2.0f, 0, 0, false), 4.0 / 3.0, 1e-6);
    EXPECT_NEAR(NuclearDynamicFactor(1.0f, 0, 0, false), 2.0, 1e-6);
    EXPECT_NEAR(NuclearDynamicFactor(9.0f, 0, 0, false), 1.2, 1e-6);
    // Beyond ω·tr = 20 the last row is held.
    EXPECT_FLOAT_EQ(NuclearDynamicFactor(1.0f, 100.0f, 0.5f, true), 1.1f);
}

TEST(FormulaRecord, ConventionalDynamicFactorClosedForm) {
    // No rise: Kdc = 1 / [(2/u)√(2β-1) + (2β-1)/(2β(1+4/u))], u = ω·td.
    const double u = 10.0, b = 3.0;
    const double expected =
        1.0 / ((2 / u) * std::sqrt(2 * b - 1) + (2 * b - 1) / (2 * b * (1 + 4 / u)));
    EXPECT_NEAR(ConventionalDynamicFactor(3.0f, 100.0f, 0.0f, 0.1f, false), expected, 1e-5);
    // Rise factor ξ = 0.5 + √β/(ωtr)·sin(ωtr/(2√β)) tends to 1 for a short rise.
    EXPECT_NEAR(ConventionalDynamicFactor(3.0f, 100.0f, 1e-6f, 0.1f, true), expected, 1e-4);
    EXPECT_EQ(ConventionalDynamicFactor(0.5f, 100.0f, 0.0f, 0.1f, false), 0.0f);
    // A frequency of 0 gives a finite factor (no load at all), never NaN.
    EXPECT_EQ(ConventionalDynamicFactor(3.0f, 0.0f, 0.01f, 0.1f, true), 0.0f);
    CDxsGongShiData d;
    d.omegaRoof = d.omegaWall = 0;
    d.CalcNuclear();
    d.CalcConventional();
    for (float q : {d.qe1, d.qe2, d.qce1, d.qce2, d.qce2p})
        EXPECT_TRUE(std::isfinite(q));
}

TEST(FormulaRecord, SaturatedSoilSetsWaveSpeedRatioForTheNextRun) {
    CDxsGongShiData d;
    d.saturated = 1;
    d.CalcNuclear();
    EXPECT_NEAR(d.trRoof, 1.0 * 2.5 / 200 + 0.025, 1e-6); // γ = 2 still
    d.CalcConventional();
    EXPECT_FLOAT_EQ(d.gamma, 1.5f);
    d.CalcNuclear();
    EXPECT_NEAR(d.trRoof, 0.5 * 2.5 / 200 + 0.025, 1e-6);
}

TEST(FormulaRecord, ClampInputsReplacesNonPositiveValues) {
    CDxsGongShiData d;
    d.gamma = 0;
    d.vo = -5;
    d.Rroof = 0;
    d.charge = -1;
    d.n = std::nanf("");
    d.cover = -1;
    d.airContent = -0.5f;
    d.CalcNuclear();
    d.CalcConventional();
    EXPECT_FLOAT_EQ(d.vo, 0.001f);
    EXPECT_FLOAT_EQ(d.Rroof, 0.001f);
    EXPECT_FLOAT_EQ(d.charge, 0.001f);
    EXPECT_FLOAT_EQ(d.n, 0.001f);
    EXPECT_EQ(d.cover, 0.0f);
    EXPECT_EQ(d.airContent, 0.0f);
    EXPECT_EQ(d.roofSoilDepth, 0.0f);
    for (float q : {d.qe1, d.qe2, d.qe3, d.qe2p, d.qce1, d.qce2, d.qce2p})
        EXPECT_TRUE(std::isfinite(q));
}

TEST(FormulaRecord, WallSoilDepthWithRoofAboveGround) {
    CDxsGongShiData d;
    d.roofDepth = -1.0f; // (6 - 1) / 2
    d.CalcNuclear();
    EXPECT_FLOAT_EQ(d.wallSoilDepth, 2.5f);
    d.roofDepth = -8.0f;
    d.CalcNuclear();
    EXPECT_EQ(d.wallSoilDepth, 0.0f);
}

TEST(FormulaRecord, ReflectionFactorOfTheDialogUsesTheGradeOverpressure) {
    const CDxsGongShiData d;
    EXPECT_FLOAT_EQ(RoofReflectionFactorK(d, 0.3f, 1.0f, 0, 0, 0, 0.1f), 1.135f);
    // Saturated, 0.1 % air: 核6B's 30 kPa = 0.03 MPa exceeds 20α = 0.02.
    EXPECT_FLOAT_EQ(RoofReflectionFactorK(d, 1.0f, 1.0f, 0, 0, 1, 0.1f), 2.0f);
    EXPECT_FLOAT_EQ(RoofReflectionFactorK(d, 1.0f, 1.0f, 0, 2, 1, 0.1f), 1.8f);
    // 5 % air: e = 0.03 < 16α = 0.8, the depth table holds.
    EXPECT_FLOAT_EQ(RoofReflectionFactorK(d, 1.0f, 1.0f, 0, 0, 1, 5.0f), 1.45f);
}
