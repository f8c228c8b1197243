// Roof, floor and outer-wall load tables (GB50038-2005, with the DB 11-994 2013
// bands under 2010) at band edges and inside bands, and the pages' result texts.
#include "loads/lookups.h"
#include "loads/tables.h"

#include <gtest/gtest.h>

using namespace kvloads;

TEST(RoofTable, NuclearBandsAndEdges) {
    const float N = NOT_IN_CODE;
    // Bands include their upper edge: a cover of 0.5 gives 40 and 0.50002 already gives 45, while
    // a span of 4.5 gives 165 and 4.50001 gives 160. Any rounding tolerance in the look-up must
    // therefore stay below these steps. Spans run from 3 to 9 m inclusive, and a zero cover is
    // valid. The 2.2 m cover for grade 1 exists under 2010 but not under 2002.
    struct {
        int grade;
        float h, L0;
        int upper, guifan;
        float expected;
    } cases[] = {
        {0, 1.2f, 6.0f, 0, 2010, 45},
        {0, 1.2f, 6.0f, 1, 2010, 40},
        {0, 0.5f, 3.0f, 0, 2010, 40},
        {0, 0.50002f, 3.0f, 0, 2010, 45},
        {0, 0.0f, 9.0f, 0, 2010, 40},
        {0, 1.5f, 7.5f, 0, 2010, 40},
        {0, 1.50002f, 7.5f, 0, 2010, N},
        {1, 2.2f, 5.0f, 0, 2010, 80},
        {1, 2.2f, 5.0f, 0, 2002, N},
        {1, 2.2f, 5.0f, 1, 2010, 70},
        {2, 3.0f, 9.0f, 1, 2010, 120},
        {2, 3.00002f, 9.0f, 0, 2010, N},
        {2, 1.8f, 4.5f, 0, 2010, 165},
        {2, 1.8f, 4.50001f, 0, 2010, 160},
        {3, 1.8f, 6.0f, 0, 2010, N},
        {3, 0.8f, 8.0f, 0, 2002, 265},
        {4, 1.0f, 4.0f, 1, 2002, 460},
        {4, 1.4f, 7.0f, 0, 2002, 430},
        {1, 1.0f, 2.99f, 0, 2010, N},
        {1, 1.0f, 9.01f, 0, 2010, N},
        // Covers far outside the table (the band is taken before any integer cast).
        {1, -0.6f, 6.0f, 0, 2010, N},
        {1, 1e30f, 6.0f, 0, 2010, N},
        {1, -1e30f, 6.0f, 0, 2010, N},
    };
    for (auto &c : cases)
        EXPECT_EQ(LookupQe1(c.grade, c.h, c.L0, c.upper, c.guifan), c.expected)
            << "grade " << c.grade << " h " << c.h << " L0 " << c.L0 << " upper " << c.upper << " "
            << c.guifan;
}

TEST(RoofTable, ConventionalBands) {
    const float N = NOT_IN_CODE;
    // A is the upper end of the range and B the lower, the reverse of the printed order. An upper
    // building scales both by 0.8, so 30 and 15 become 24 and 12.
    struct {
        int grade;
        float h;
        int upper;
        float A, B;
    } cases[] = {
        {0, 1.2f, 0, 30, 15}, {0, 0.5f, 0, 50, 40}, {0, 0.50002f, 0, 40, 30},
        {0, 1.8f, 0, N, N},   {0, 0.3f, 1, 40, 32}, {1, 2.2f, 0, 30, 15},
        {1, 2.2f, 1, 24, 12}, {1, 2.6f, 0, N, N},   {1, 1.7f, 1, 40, 24},
    };
    for (auto &c : cases) {
        float A = 0, B = 0;
        // The function returns 1 even where no value exists. Callers have to recognise that case
        // from NOT_IN_CODE in A and B, not from the return value.
        EXPECT_EQ(LookupQce1(c.grade, c.h, c.upper, &A, &B), 1);
        EXPECT_EQ(A, c.A) << c.grade << " " << c.h;
        EXPECT_EQ(B, c.B) << c.grade << " " << c.h;
    }
}

// The conventional range 15 to 30 lies wholly below the nuclear 45, so the design line shows one
// value instead of a range. The two blocks state different ductility ratios, 4.0 and 3.0, and the
// text ends without a line break.
TEST(RoofTable, DefaultText) {
    RoofTableInput in;
    EXPECT_EQ(RoofTableText(in, 2010), "顶板等效静荷载标准值 qe1:  45.0 (kN/m2)\n"
                                       "\n----------------------------------\n"
                                       "以下为常规武器和核武器分别查表值：\n"
                                       "----------------------------------\n"
                                       "*常规武器爆炸：\n"
                                       "注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0    \n"
                                       "顶板等效静荷载标准值 qce1:  15.0 - 30.0 (kN/m2)\n"
                                       "\n*核武器爆炸：\n"
                                       "注意:   假定顶板为钢筋混凝土结构，允许延性比 = 3.0    \n"
                                       "顶板等效静荷载标准值 qe1:  45.0 (kN/m2)");
}

TEST(RoofTable, CombinedRangeAndMissingCases) {
    RoofTableInput yi;
    // For class 乙 a cover beyond the conventional bands means the load may be neglected, which is
    // a different message from the request to use a formula.
    yi.projectClass = 1;
    yi.cover = 1.8f;
    EXPECT_EQ(RoofTableText(yi, 2010),
              "这种情况可不计影响.\n注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0 ");
    yi.cover = 1.2f;
    EXPECT_EQ(RoofTableText(yi, 2010), "顶板等效静荷载标准值 qe1:  15.0 - 30.0 (kN/m2)\n注意:   "
                                       "假定顶板为钢筋混凝土结构，允许延性比 = 4.0 ");

    RoofTableInput jia;
    jia.conventionalGrade = 1;
    jia.cover = 2.2f; // 核6B has no band there, 常5 has 15-30
    const std::string t = RoofTableText(jia, 2010);
    // A missing nuclear value makes the whole design line a request to use the formula. The
    // conventional 15 to 30 must not stand in for it, though its own block still prints it.
    EXPECT_EQ(t.rfind("这种情况规范未规定,请用公式计算 !\n\n----", 0), 0u);
    EXPECT_NE(t.find("顶板等效静荷载标准值 qce1:  15.0 - 30.0 (kN/m2)\n"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - std::string("这种情况规范未规定,请用公式计算 !").size()),
              "这种情况规范未规定,请用公式计算 !");

    // 常5 over a thin cover: conventional range above the nuclear value gives a range.
    RoofTableInput range;
    range.conventionalGrade = 1;
    range.cover = 0.3f; // qce1 90-110, qe1 40
    EXPECT_EQ(
        RoofTableText(range, 2010).rfind("顶板等效静荷载标准值 qe1:  90.0 - 110.0 (kN/m2)\n", 0),
        0u);

    // No conventional value for 甲: the nuclear value alone.
    RoofTableInput n6;
    // Here the gap is on the other side: grade 常6 has no band at 2.2 m, so the nuclear 80 becomes
    // the design value and the conventional block says the effect may be neglected.
    n6.nuclearGrade = 1;
    n6.cover = 2.2f;
    n6.span = 5.0f;
    const std::string t6 = RoofTableText(n6, 2010);
    EXPECT_EQ(t6.rfind("顶板等效静荷载标准值 qe1:  80.0 (kN/m2)\n", 0), 0u);
    EXPECT_NE(t6.find("这种情况可不计影响\n"), std::string::npos);
}

// The limits differ: the upper-building option ends at grade 2 (核5) for roofs and at grade 3 (核4B)
// for walls.
TEST(RoofTable, UpperBuildingAllowedByGrade) {
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(RoofUpperAllowed(g), g <= 2);
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(WallUpperAllowed(g), g <= 3);
}

TEST(FloorTable, LookupsAtBandEdges) {
    // v is the value for a floor above the water level, and lo to hi is the range below it. Unlike
    // LookupQce1, this look-up returns 0 when nothing is found, and it then sets all three outputs
    // to -10.
    struct {
        int grade;
        float h, L0;
        int found;
        float v, lo, hi;
    } cases[] = {
        {0, 0.5f, 3.0f, 1, 30, 30, 35},     {0, 0.51f, 3.0f, 1, 30, 35, 40},
        {2, 1.2f, 6.0f, 1, 90, 90, 115},    {1, 3.0f, 9.0f, 1, 50, 50, 60},
        {1, 3.01f, 9.0f, 0, -10, -10, -10}, {3, 1.6f, 6.0f, 0, -10, -10, -10},
        {4, 1.5f, 4.5f, 1, 305, 350, 440},  {3, 0.0f, 8.0f, 1, 140, 160, 200},
        {2, 2.6f, 7.0f, 1, 95, 95, 120},
    };
    for (auto &c : cases) {
        // These are left uninitialised, so LookupQe3 has to write them on failure too; otherwise
        // the comparisons below would read indeterminate values.
        float v, lo, hi;
        EXPECT_EQ(LookupQe3(c.grade, c.h, c.L0, &v, &lo, &hi), c.found) << c.grade << " " << c.h;
        EXPECT_EQ(v, c.v);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    // A span outside 3 to 9 m has to be refused whatever the cover, so several covers are tried
    // with each span.
    for (float L0 : {2.5f, 9.5f, 0.0f})
        for (float h : {0.2f, 0.8f, 1.2f, 2.0f}) {
            float v, lo, hi;
            EXPECT_EQ(LookupQe3(1, h, L0, &v, &lo, &hi), 0) << L0 << " " << h;
        }
}

TEST(FloorTable, Texts) {
    FloorTableInput in;
    // Below the water level the text prints the lo to hi pair, 90 to 115, and adds the notes. The
    // dry default further down prints a single value and no notes.
    in.nuclearGrade = 2;
    in.waterLevel = 1;
    EXPECT_EQ(FloorTableText(in), "底板等效静荷载标准值qe3:  90.0 -- 115.0(kN/m2)\n"
                                  "\n注意:\n"
                                  "    **.核5级防空地下室底板的等效静荷载标准值\n"
                                  "       按计入上部建筑物影响计算,不计入上部建筑物影响\n"
                                  "       时,可按上述数值除以0.95后采用.\n"
                                  "    **.位于地下水位以下的底板，含气量α1≤0.1%时取大值。\n");
    FloorTableInput def;
    EXPECT_EQ(FloorTableText(def), "底板等效静荷载标准值qe3:  30.0 (kN/m2)\n");
    def.span = 0; // an emptied span reads 0: outside the table
    EXPECT_EQ(FloorTableText(def), "这种情况规范未规定,请用公式计算 !\n");
}

TEST(WallTable, NuclearRanges) {
    // Material 1 is reinforced concrete and 0 is brick. Soil indices select rows in separate
    // tables for unsaturated and saturated ground, so the same index can mean different loads once
    // saturated changes.
    struct {
        int saturated, soil, material, grade, upper;
        float lo, hi;
    } cases[] = {
        {0, 0, 1, 0, 0, 5, 10},    {0, 0, 0, 0, 0, 10, 15},    {0, 3, 1, 3, 1, 87.5f, 112.5f},
        {0, 6, 0, 2, 0, 100, 105}, {0, 10, 1, 4, 0, 210, 240}, {1, 1, 1, 3, 0, 185, 240},
        {1, 7, 1, 4, 0, 280, 400}, {1, 2, 1, 2, 1, 96, 126},   {0, 5, 1, 4, 1, 125, 215},
    };
    for (auto &c : cases) {
        WallTableInput in;
        in.saturated = c.saturated;
        in.soil = c.soil;
        in.material = c.material;
        in.nuclearGrade = c.grade;
        in.upperBuilding = c.upper;
        float lo, hi;
        EXPECT_EQ(LookupQe2(in, &lo, &hi), 1);
        EXPECT_NEAR(lo, c.lo, 1e-3) << c.soil << " " << c.grade;
        EXPECT_NEAR(hi, c.hi, 1e-3) << c.soil << " " << c.grade;
    }
    // Not in the tables: brick with 核4B/核4, brick in saturated soil, saturated loess.
    struct {
        int saturated, soil, material, grade;
    } missing[] = {{0, 0, 0, 3}, {0, 4, 0, 4}, {1, 0, 0, 0}, {1, 9, 1, 1}};
    for (auto &m : missing) {
        WallTableInput in;
        in.saturated = m.saturated;
        in.soil = m.soil;
        in.material = m.material;
        in.nuclearGrade = m.grade;
        // The upper-building option is switched on so that adjusting for it cannot turn a missing
        // entry into something that looks like a load. The bounds below ask for a clearly negative
        // value, not for the exact marker.
        in.upperBuilding = 1;
        float lo, hi;
        EXPECT_EQ(LookupQe2(in, &lo, &hi), 0);
        EXPECT_LT(lo, -2);
        EXPECT_LT(hi, -2);
    }
}

TEST(WallTable, ConventionalRanges) {
    const float N = NOT_IN_CODE;
    // Between 0.05 % and 1 % air the load is interpolated linearly. At 0.5 % the fraction is (1 -
    // 0.5)/(1 - 0.05) = 0.526, so the lower end is 80 + 20·0.526 = 90.5 and the upper 100 +
    // 40·0.526 = 121.1.
    struct {
        int saturated;
        float air;
        int soil, material, grade;
        float depth;
        int guifan;
        float lo, hi;
    } cases[] = {
        {0, 0.1f, 0, 1, 0, 1.0f, 2010, 20, 30},
        {0, 0.1f, 0, 1, 0, 1.5f, 2010, 20, 30}, // 1.5 m is still shallow
        {0, 0.1f, 0, 1, 0, 1.6f, 2010, 15, 20},
        {0, 0.1f, 0, 1, 0, 3.5f, 2010, 15, 20}, // 2010: deeper walls as at 3 m
        {0, 0.1f, 0, 1, 0, 3.5f, 2002, N, N},
        {0, 0.1f, 10, 0, 1, 1.0f, 2002, 40, 50},
        {0, 0.1f, 10, 0, 1, 2.0f, 2002, N, N}, // brick: shallow band only
        {1, 0.5f, 0, 1, 1, 1.0f, 2010, 80 + 20 * 0.5f / 0.95f, 100 + 40 * 0.5f / 0.95f},
        {1, 1.0f, 3, 0, 0, 2.0f, 2010, 25, 30},   // 1 % pair, soil and material do not enter
        {1, 0.05f, 3, 0, 1, 2.0f, 2010, 80, 100}, // 0.05 % pair
        {1, 2.0f, 0, 1, 1, 1.0f, 2010, 40, 70},   // more air: unsaturated table
        {0, 0.1f, 0, 1, 0, -0.5f, 2010, N, N},
    };
    for (auto &c : cases) {
        // A fresh input is needed for every case because the look-up may change the depth it is
        // given.
        WallTableInput in;
        in.saturated = c.saturated;
        in.airContent = c.air;
        in.soil = c.soil;
        in.material = c.material;
        in.conventionalGrade = c.grade;
        in.depth = c.depth;
        float lo, hi;
        // As with LookupQce1, the return value is 1 even for rows without a load, and the marker
        // in lo and hi carries the failure.
        EXPECT_EQ(LookupQce2(in, c.guifan, &lo, &hi), 1);
        EXPECT_NEAR(lo, c.lo, 1e-3) << c.soil << " depth " << c.depth << " air " << c.air;
        EXPECT_NEAR(hi, c.hi, 1e-3) << c.soil << " depth " << c.depth << " air " << c.air;
    }
    // Under 2010 a depth beyond 3 m is cut to 3 m in the caller's own structure. Anything that
    // shows or reuses the depth afterwards sees 3.0, not the 3.5 entered.
    WallTableInput deep;
    deep.depth = 3.5f;
    float lo, hi;
    LookupQce2(deep, 2010, &lo, &hi);
    EXPECT_FLOAT_EQ(deep.depth, 3.0f);
}

TEST(WallTable, DefaultText) {
    WallTableInput in;
    const std::string dryConvNote =
        "注意:\n"
        "    1.规范表内砖砌体数值系按防空地下室净高 <= 3m,开间 <= 5.4m;\n"
        "      钢筋砼外墙数值系按计算高度 <= 5m计算确定;\n"
        "    2.砖砌体按弹性工作阶段计算,钢筋砼外墙按弹塑性工作阶段计算，\n"
        "      允许延性比取3.0;\n"
        "    3.顶板埋置深度h为小值时，qce2取大值;\n";
    // This note closely resembles the conventional one but gives a ductility ratio of 2.0 instead
    // of 3.0 and words the concrete wall differently, so the two cannot share one string.
    const std::string dryNucNote =
        "注意:\n"
        "    1.规范表内砖砌体数值系按防空地下室净高 <= 3m,开间 <= 5.4m;\n"
        "      钢筋砼墙数值系按计算高度 <= 5m计算确定;\n"
        "    2.砖砌体按弹性工作阶段计算,钢筋砼墙按弹塑性工作阶段计算，\n"
        "      允许延性比取2.0;\n"
        "    3.碎石土及砂土，密实. 颗粒粗的取小值;\n"
        "      粘性土，液性指数低的取小值\n";
    // The design lines take the larger result for each wall part: 20 to 30 over 5 to 10 in the
    // soil, and 180 over 80 above ground.
    EXPECT_EQ(WallTableText(in, 2010), "非饱和土中外墙等效静荷载标准值qe2(kN/m2):  20.0 - 30.0\n"
                                       "超出地面外墙等效静荷载标准值qe2'(kN/m2):  180.0\n"
                                       "\n----------------------------------\n"
                                       "以下为常规武器和核武器分别查表值：\n"
                                       "----------------------------------\n"
                                       "*常规武器爆炸：\n"
                                       "非饱和土中外墙等效静荷载标准值qce2(kN/m2):  20.0 - 30.0\n"
                                       "超出地面外墙等效静荷载标准值qce2'(kN/m2):  180.0\n" +
                                           dryConvNote +
                                           "\n*核规武器爆炸：\n"
                                           "非饱和土中外墙等效静荷载标准值qe2(kN/m2):  5.0 - 10.0\n"
                                           "超出地面外墙等效静荷载标准值qe2'(kN/m2):  80.0\n" +
                                           dryNucNote);
    // The same input with class 乙 loses the summary and the nuclear block, and the labels change
    // from qe2 to qce2.
    in.projectClass = 1;
    EXPECT_EQ(WallTableText(in, 2010), "非饱和土中外墙等效静荷载标准值qce2(kN/m2):  20.0 - 30.0\n"
                                       "超出地面外墙等效静荷载标准值qce2'(kN/m2):  180.0\n" +
                                           dryConvNote);
}

TEST(WallTable, MissingNuclearValueReplacesTheDesignRange) {
    // Brick has no nuclear value for 核4B, so the in-soil design line becomes the formula message
    // although the conventional 25 to 45 exists. The above-ground line is decided separately and
    // keeps the conventional 180.
    WallTableInput in;
    in.material = 0;
    in.nuclearGrade = 3;
    const std::string t = WallTableText(in, 2010);
    const std::string none = "这种情况土中外墙等效静荷载标准值qe2规范未规定,请用公式计算 !\n";
    EXPECT_EQ(t.rfind(none + "超出地面外墙等效静荷载标准值qe2'(kN/m2):  180.0\n", 0), 0u);
    EXPECT_NE(t.find("非饱和土中外墙等效静荷载标准值qce2(kN/m2):  25.0 - 45.0\n"),
              std::string::npos);
    EXPECT_NE(t.find("\n*核规武器爆炸：\n" + none + "注意:\n"),
              std::string::npos); // no qe2' line for 核4B
}

TEST(WallTable, SaturatedNotesWritePercentSigns) {
    WallTableInput in;
    in.saturated = 1;
    in.airContent = 0.5f;
    in.conventionalGrade = 1;
    const std::string t = WallTableText(in, 2010);
    EXPECT_NE(t.find("饱和土中外墙等效静荷载标准值qce2(kN/m2):  90.5 - 121.1\n"),
              std::string::npos);
    EXPECT_NE(t.find("    2.当含气量 > 1%时,按非饱和土取值;\n      当0.05% < 含气量 < "
                     "1%时,按线性内插法确定.\n"),
              std::string::npos);
    EXPECT_NE(t.find("    2.含气量 <= 0.1%时取大值\n"), std::string::npos);
    // A doubled percent sign would mean that text escaped for printf had been copied out without
    // formatting.
    EXPECT_EQ(t.find("%%"), std::string::npos);
}

TEST(WallTable, ClassYiOutsideTheConventionalTable) {
    WallTableInput in;
    in.projectClass = 1;
    in.material = 0;
    in.depth = 2.0f; // brick walls have no deep band
    // Class 乙 without a conventional value is told to use a formula, unlike the roof text, which
    // says the effect may be neglected. The above-ground 180 does not depend on the missing entry
    // and is still printed.
    const std::string t = WallTableText(in, 2010);
    EXPECT_EQ(t.rfind("这种情况土中外墙等效静荷载标准值qe2规范未规定,请用公式计算 !\n"
                      "超出地面外墙等效静荷载标准值qce2'(kN/m2):  180.0\n",
                      0),
              0u);
}
