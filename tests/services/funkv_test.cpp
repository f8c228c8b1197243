// The shared engineering helpers: minimum ratios, bar selection for a required area, quadratic
// roots.
#include "services/funkv.h"

#include <gtest/gtest.h>

namespace {

TEST(MinRebarRatio, TableByCaseGradeAndSteel) {
    struct Case {
        const char *name;
        int concrete, steel, memberCase, flag;
        float expected; // per cent, GB50038-2005 table 4.11.7
    } cases[] = {
        {"compression C30 HRB400", 30, 3, 0, 0, 0.5f},
        {"compression C30 HRB335", 30, 2, 0, 0, 0.6f},
        {"compression C60 HRB335", 60, 2, 0, 0, 0.7f},
        {"compression C60 HRB500", 60, 5, 0, 0, 0.6f},
        {"wall C39 HRB335", 39, 2, 0, 1, 0.4f},
        {"wall C40 HRB400", 40, 3, 0, 1, 0.3f},
        {"one side C40", 40, 3, 1, 0, 0.2f},
        {"tension C25", 25, 3, 2, 0, 0.25f},
        {"tension C59", 59, 1, 2, 0, 0.3f},
        {"tension C60", 60, 3, 2, 0, 0.35f},
        {"other case is tension", 45, 3, 7, 1, 0.3f},
    };
    for (const auto &c : cases) {
        float out = -1;
        EXPECT_EQ(CFunKV::MinRebarRatio(c.concrete, c.steel, c.memberCase, &out, c.flag), 1);
        EXPECT_NEAR(out, c.expected, 1e-6) << c.name;
    }
}

TEST(SelectBars, RefusesGradeOrModeAndLeavesText) {
    struct Case {
        unsigned grade;
        int mode;
    } cases[] = {{0, 1}, {5, 1}, {2, 2}, {2, -1}};
    for (auto c : cases) {
        std::string text = "keep";
        EXPECT_EQ(CFunKV::SelectBars(c.grade, 8, 32, 14, 500, c.mode, text), 0);
        EXPECT_EQ(text, "keep");
    }
}

// Hand-checked selections; areas π d²/4 · n or π d²/4 · 1000/s.
TEST(SelectBars, HandCheckedArrangements) {
    struct Case {
        const char *name;
        unsigned grade;
        int dMin, dMax, dPref;
        float As;
        int mode;
        const char *expected;
    } cases[] = {
        // 1000 / 314.16 = 3.18 -> 4 bars
        {"count of one diameter", 2, 20, 20, 20, 1000, 0, "4D20"},
        // d8: 20 bars = 320π mm² ties d16: 5 bars = 320π mm²; the earlier wins
        {"count, earlier wins tie", 1, 8, 20, 0, 1000, 0, "20d8"},
        // d10 -> 39 mm, d12 -> 57 mm: both below 70; d14: 77 mm -> 75
        {"thicker bar beyond dMax", 2, 10, 10, 10, 2000, 1, "D14@75"},
        {"nothing fits at all", 2, 10, 10, 10, 1.0e6f, 1, ""},
        // best D16@200 = 1005.3; D10@75 = 1047.2 is 4.2 % above
        {"preferred too far off", 2, 10, 16, 10, 1000, 1, "D16@200"},
        // best D12@160 = 706.9; D10@110 = 714.0 is 1.0 % above
        {"preferred within 2 %", 2, 10, 12, 10, 700, 1, "D10@110"},
        {"preferred is the best", 2, 10, 12, 12, 700, 1, "D12@160"},
        // zero area: the widest spacing at the thinnest bar
        {"zero area per metre", 1, 8, 10, 8, 0, 1, "d8@300"},
        // the 15-entry list starts at 6 mm, the 13-entry list at 8 mm
        {"grade 2 has 6 mm", 2, 0, 6, 6, 100, 0, "4D6"},
        {"grade 4 starts at 8 mm", 4, 0, 6, 6, 100, 0, ""},
        // the 7-entry list ends at 20 mm
        {"grade 1 has no 22 mm", 1, 22, 40, 22, 1000, 0, ""},
        {"grade 3 has 22 mm", 3, 22, 22, 22, 1000, 0, "3D22"},
        // -1 marks an over-reinforced section: no spacing or count provides it
        {"over-reinforced per metre", 2, 10, 16, 12, -1, 1, ""},
        {"over-reinforced count", 2, 10, 16, 12, -1000, 0, ""},
    };
    for (const auto &c : cases) {
        std::string text = "old";
        EXPECT_EQ(CFunKV::SelectBars(c.grade, c.dMin, c.dMax, c.dPref, c.As, c.mode, text), 1)
            << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(QuadraticRoots, RealAndComplexCases) {
    struct Case {
        float a, b, c;
        int ok;
        float x1, x2;
    } cases[] = {
        {1, -3, 2, 1, 2, 1},  {1, 0, 1, 0, 0, 0}, {1, 2, 1, 1, -1, -1},
        {2, 0, -8, 1, 2, -2}, {0, 2, 1, 0, 0, 0}, // a = 0: no quadratic
    };
    for (auto c : cases) {
        float x1 = 99, x2 = 99;
        EXPECT_EQ(CFunKV::QuadraticRoots(c.a, c.b, c.c, &x1, &x2), c.ok);
        EXPECT_FLOAT_EQ(x1, c.ok ? c.x1 : 99);
        EXPECT_FLOAT_EQ(x2, c.ok ? c.x2 : 99);
    }
    float r1 = 0, r2 = 0;
    ASSERT_EQ(CFunKV::QuadraticRoots(1, -5, 6, r1, r2), 1);
    EXPECT_FLOAT_EQ(r1 * r2, 6); // Vieta
    EXPECT_FLOAT_EQ(r1 + r2, 5);
}

TEST(ConcreteStepValue, StepsAtC30) {
    float v = 0;
    EXPECT_EQ(CFunKV::ConcreteStepValue(25, 0, &v), 1);
    EXPECT_FLOAT_EQ(v, 2.2f);
    EXPECT_EQ(CFunKV::ConcreteStepValue(30, 7, &v), 1);
    EXPECT_FLOAT_EQ(v, 2.5f);
}

} // namespace
