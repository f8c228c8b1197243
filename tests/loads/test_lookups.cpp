// Look-up loads of entrance walls, partition walls, daylight windows and
// anti-collapse covers against the GB50038-2005 tables, and their result texts.
#include "loads/lookups.h"

#include <gtest/gtest.h>

using namespace kvloads;

// The design value is the larger of the two look-ups, max(72, 120) = 120, and each leaf line is
// load · factor · leaf width. With γb = 0.4533 the design block gives 120·0.37·1.5 = 66.6 and
// 120·0.4533·1.5 = 81.6, and the conventional block gives 72·0.37·1.5 = 39.96 and 72·0.4533·1.5 =
// 48.96, printed to one decimal.
TEST(DoorFrameWall, DefaultsGiveTheFullText) {
    MkqInput in; // 甲, kind 0, 核6B, single leaf, 常6, L = 5 m, width >3, side <=5
    // c = 80·0.9 = 72, n = 120; leaf 1.5 × 2.7, γa = 0.37, γb = 0.47 - 0.0556/0.1·0.03.
    const std::string expected = "直接作用在门框墙等效静荷载标准值:  120.0 (kN/m2)\n"
                                 "由门扇传来的等效静荷载标准值:\n"
                                 "      qia = 66.6 (kN/m)\n"
                                 "      qib = 81.6 (kN/m)\n"
                                 "\n----------------------------------\n"
                                 "以下为常规武器和核武器分别查表计算值：\n"
                                 "----------------------------------\n"
                                 "*常规武器爆炸:\n"
                                 "直接作用在门框墙等效静荷载标准值:  72.0 (kN/m2)\n"
                                 "由门扇传来的等效静荷载标准值:\n"
                                 "      qia = 40.0 (kN/m)\n"
                                 "      qib = 49.0 (kN/m)\n"
                                 "\n*核武器爆炸:\n"
                                 "直接作用在门框墙等效静荷载标准值:  120.0 (kN/m2)\n"
                                 "由门扇传来的等效静荷载标准值:\n"
                                 "      qia = 66.6 (kN/m)\n"
                                 "      qib = 81.6 (kN/m)\n"
                                 "\n[注:门扇尺寸的计算：宽=a＋0.2m；   高=b＋0.2m]";
    EXPECT_EQ(MkqResultText(in), expected);
    // MkqResultText writes the leaf size back into its input, so these two checks are meaningful
    // only after the call above.
    EXPECT_FLOAT_EQ(in.leafWidth, 1.5f);
    EXPECT_FLOAT_EQ(in.leafHeight, 2.7f);
}

// The factors depend on the ratio of leaf width to height, with separate tables for single (0) and
// double (1) leaves. The first row has 1.5/2.7 = 0.556, so γb lies a little below its 0.5 entry:
// 0.47 - 0.0556·0.3 = 0.453. A single leaf is accepted at ratio 1.5 and refused at 1.6. A zero
// height must be refused as well, since it yields no usable ratio.
TEST(DoorFrameWall, ReactionFactorsInterpolateAndRefuseOutsideTheTable) {
    struct {
        float w, h;
        int leaves;
        int found;
        float ga, gb;
    } cases[] = {
        {1.5f, 2.7f, 0, 1, 0.37f, 0.47f - (1.5f / 2.7f - 0.5f) * 0.3f},
        {0.4f, 1.0f, 0, 1, 0.37f, 0.48f},
        {1.5f, 1.0f, 0, 1, 0.28f, 0.24f},
        {1.125f, 1.0f, 1, 1, 0.375f, 0.33f}, // halfway between 1.0 and 1.25
        {0.7f, 1.0f, 1, 1, 0.47f, 0.49f},
        {0.35f, 2.7f, 1, 0, NOT_IN_CODE, NOT_IN_CODE},
        {1.6f, 1.0f, 0, 0, NOT_IN_CODE, NOT_IN_CODE},
        {1.0f, 0.0f, 0, 0, NOT_IN_CODE, NOT_IN_CODE},
    };
    for (auto &c : cases) {
        // Starting from zero makes a found row fail if the function returns 1 without writing its
        // outputs. In refused rows both outputs must hold NOT_IN_CODE, so a caller can tell from
        // the factors alone.
        float ga = 0, gb = 0;
        EXPECT_EQ(GetDoorReactionFactors(c.w, c.h, c.leaves, &ga, &gb), c.found)
            << c.w << "/" << c.h;
        EXPECT_NEAR(ga, c.ga, 1e-5) << c.w << "/" << c.h;
        EXPECT_NEAR(gb, c.gb, 1e-5) << c.w << "/" << c.h;
    }
}

// A double leaf is half the door width plus 0.1 m, here 0.5/2 + 0.1 = 0.35, and 0.35/2.7 = 0.13 is
// outside the factor table. Both loads could still be looked up, but one failure suppresses every
// value and leaves just the message.
TEST(DoorFrameWall, NarrowDoubleLeafWritesOnlyTheFactorFailure) {
    MkqInput in;
    in.leaves = 1;
    in.doorWidth = 0.5f; // leaf 0.35 × 2.7
    EXPECT_EQ(MkqResultText(in), "这种情况下,平板门反力系数查表, 规范未规定 !\n");
}

// The conventional table starts at 5 m. The factors and the nuclear load exist for this input, yet
// neither is printed.
TEST(DoorFrameWall, ShortDistanceWritesOnlyTheConventionalFailure) {
    MkqInput in;
    in.distance = 4.0f;
    EXPECT_EQ(MkqResultText(in), "这种情况下,常规武器爆炸作用查表,\n"
                                 "直接作用在门框墙等效静荷载标准值:   规范未规定 !\n");
}

// The messages come in a fixed order: leaf factors, conventional load, nuclear load. A failure
// must not end the function early, or the later ones would go unreported.
TEST(DoorFrameWall, ThreeFailuresAreListedTogether) {
    MkqInput in;
    in.leaves = 1;
    in.doorWidth = 0.5f;
    in.distance = 1.0f;
    // Kind 0 has no nuclear value for grades 3 and 4, so this pair of settings forces the third
    // failure.
    in.entranceNuclear = 0;
    in.nuclearGrade = 4;
    EXPECT_EQ(MkqResultText(in), "这种情况下,平板门反力系数查表, 规范未规定 !\n"
                                 "这种情况下,常规武器爆炸作用查表,\n"
                                 "直接作用在门框墙等效静荷载标准值:   规范未规定 !\n"
                                 "这种情况下,核武器爆炸作用查表,\n"
                                 "直接作用在门框墙等效静荷载标准值:   规范未规定 !\n");
}

// Class 乙 uses the conventional load alone, so there is no comparison block and the single value
// feeds the leaf lines directly.
TEST(DoorFrameWall, ClassYiWritesOneValueTheLeafLinesAndTheNote) {
    MkqInput in;
    in.projectClass = 1;
    in.entranceConventional = 1; // 室外直通, 常6: 290 at 5 m; width <=3 keeps it
    in.channelWidth = 1;
    in.doorWidth = 1.0f; // leaf 1.2 × 2.7, x = 0.444: γa = 0.37, γb = 0.48 - 0.444·0.1
    // qia = 290·0.37·1.2 = 128.76, qib = 290·0.47556·1.2 = 165.49
    EXPECT_EQ(MkqResultText(in),
              "直接作用在门框墙等效静荷载标准值:  290.0 (kN/m2)\n由门扇传来的等效静荷载标准值:\n"
              "      qia = 128.8 (kN/m)\n      qib = 165.5 (kN/m)\n"
              "\n[注:门扇尺寸的计算：宽=a＋0.2m；   高=b＋0.2m]");
    // The same input is reused, so the leaf size from the first call has to be recomputed: 2.0/2 +
    // 0.1 = 1.1. The note also switches to the half-width formula.
    in.leaves = 1;
    in.doorWidth = 2.0f;
    const std::string t = MkqResultText(in);
    const std::string note = "\n[注:门扇尺寸的计算：宽=a/2＋0.1m； 高=b＋0.2m]";
    // This must stop the test if the text is too short, because the unsigned subtraction below
    // would wrap and substr would throw.
    ASSERT_GT(t.size(), note.size());
    EXPECT_EQ(t.substr(t.size() - note.size()), note);
    EXPECT_FLOAT_EQ(in.leafWidth, 1.1f);
}

// These are plain table values. The 0.9 reduction for a wide channel is applied later by the text
// functions, which is why 55 at 5 m here appears as 49.5 in the exposed-wall text. Exactly 5 m is
// accepted while 4.99 m is refused, and intermediate distances such as 7.5 m are interpolated.
TEST(EntranceWalls, ConventionalLoadByDistance) {
    struct {
        EntranceWall wall;
        int kind, grade;
        float L;
        float expected;
    } cases[] = {
        {EntranceWall::Exposed, 0, 0, 5.0f, 55},
        {EntranceWall::Exposed, 0, 0, 7.5f, 50},
        {EntranceWall::Exposed, 1, 1, 12.5f, 300},
        {EntranceWall::Exposed, 3, 0, 20.0f, 70},
        {EntranceWall::DoorFrame, 0, 0, 15.0f, 57.5f},
        {EntranceWall::DoorFrame, 2, 1, 7.5f, 480},
        {EntranceWall::DoorFrame, 3, 0, 100.0f, 115},
        {EntranceWall::DoorFrame, 1, 0, 4.0f, NOT_IN_CODE},
        {EntranceWall::Exposed, 2, 0, 4.99f, NOT_IN_CODE},
    };
    for (auto &c : cases) {
        EntranceInput in;
        in.entranceConventional = c.kind;
        in.conventionalGrade = c.grade;
        in.distance = c.L;
        EXPECT_NEAR(GetConventionalLoad(c.wall, in), c.expected, 1e-4) << c.kind << " L=" << c.L;
    }
    // Zero means that no load acts, which is a valid result. It must stay distinct from
    // NOT_IN_CODE, which makes the text functions report a failure.
    EntranceInput far;
    far.sideDistance = 1; // indoor entrance far from the outer wall: no conventional load
    EXPECT_EQ(GetConventionalLoad(EntranceWall::Exposed, far), 0.0f);
    EXPECT_EQ(GetConventionalLoad(EntranceWall::DoorFrame, far), 0.0f);
}

TEST(EntranceWalls, NuclearLoadByKindAndGrade) {
    // kind -> exposed row, door-frame row (GB50038-2005 tables)
    const float N = NOT_IN_CODE;
    // Rows are entrance kinds 0 to 6 and columns are grades 核6B, 核6, 核5, 核4B, 核4. Kind 0 stops
    // after 核5. Kinds 1 and 2 share a row, as do 3 and 5, and 4 and 6, so a change to one of a
    // pair needs the same change in the other.
    const float exposed[7][5] = {{65, 110, 210, N, N},      {80, 130, 270, 530, 800},
                                 {80, 130, 270, 530, 800},  {90, 160, 370, 800, 1200},
                                 {80, 130, 320, 800, 1200}, {90, 160, 370, 800, 1200},
                                 {80, 130, 320, 800, 1200}};
    const float door[7][5] = {{120, 200, 380, N, N},       {120, 200, 400, 800, 1200},
                              {120, 200, 400, 800, 1200},  {135, 240, 550, 1200, 1800},
                              {120, 200, 480, 1200, 1800}, {135, 240, 550, 1200, 1800},
                              {120, 200, 480, 1200, 1800}};
    for (int k = 0; k < 7; ++k)
        for (int g = 0; g < 5; ++g) {
            EntranceInput in;
            in.entranceNuclear = k;
            in.nuclearGrade = g;
            // Exact comparison is right here because table entries are returned as they are, with
            // no interpolation and with the stair option left at its default.
            EXPECT_EQ(GetNuclearLoad(EntranceWall::Exposed, in), exposed[k][g]) << k << "," << g;
            EXPECT_EQ(GetNuclearLoad(EntranceWall::DoorFrame, in), door[k][g]) << k << "," << g;
        }
    // Kind 2 with a two-storey stair takes 0.9 of the table value: 270·0.9 = 243 for the exposed
    // wall and 400·0.9 = 360 for the door frame.
    EntranceInput stair;
    stair.entranceNuclear = 2;
    stair.stairTwoStoreys = 1;
    stair.nuclearGrade = 2;
    EXPECT_FLOAT_EQ(GetNuclearLoad(EntranceWall::Exposed, stair), 243.0f);
    EXPECT_FLOAT_EQ(GetNuclearLoad(EntranceWall::DoorFrame, stair), 360.0f);
    stair.nuclearGrade = 3; // the stair rule holds for 核6B..核5 only
    EXPECT_FLOAT_EQ(GetNuclearLoad(EntranceWall::Exposed, stair), 530.0f);
    // The stair flag is still set, and 核6B is a grade the rule covers, but kind 3 keeps its full
    // 90. The reduction therefore depends on the kind as well as on the grade.
    stair.entranceNuclear = 3;
    stair.nuclearGrade = 0;
    EXPECT_FLOAT_EQ(GetNuclearLoad(EntranceWall::Exposed, stair), 90.0f);
}

// For class 甲 the first line is the larger of the two results, max(55·0.9, 65) = 65, followed by
// both look-ups.
TEST(ExposedWall, TextsForDefaultsFailureAndClassYi) {
    EntranceInput in;
    EXPECT_EQ(LkqResultText(in), "临空墙等效静荷载标准值:  65.0 (kN/m2)\n"
                                 "\n----------------------------------\n"
                                 "以下为常规武器和核武器分别查表计算值：\n"
                                 "*常规武器爆炸:\n"
                                 "  临空墙等效静荷载标准值:  49.5 (kN/m2)\n"
                                 "\n*核武器爆炸:\n"
                                 "  临空墙等效静荷载标准值:  65.0 (kN/m2)\n");

    EntranceInput none;
    none.nuclearGrade = 3; // kind 0 with 核4B: not in the tables
    EXPECT_EQ(LkqResultText(none),
              "这种情况下,核武器爆炸作用查表,\n临空墙等效静荷载标准值:   规范未规定 !\n");

    EntranceInput yi;
    // Class 乙 takes entranceConventional as entered instead of deriving it from the nuclear kind.
    // The default nuclear kind 0 has no value for grade 3, so a nuclear look-up here would show up
    // as a failure message.
    yi.projectClass = 1;
    yi.entranceConventional = 2;
    yi.nuclearGrade = 3; // ignored for class 乙
    yi.distance = 10;
    EXPECT_EQ(LkqResultText(yi), "临空墙等效静荷载标准值:  135.0 (kN/m2)\n"); // 150 · 0.9
}

TEST(ExposedWall, ClassJiaDerivesTheConventionalKind) {
    // The index is the nuclear kind and the entry is the conventional kind it implies. The mapping
    // is neither one-to-one nor in order: kind 2 goes to 3, while kinds 3 and 4 go to 1.
    const int expected[7] = {0, 0, 3, 1, 1, 2, 2};
    for (int k = 0; k < 7; ++k) {
        EntranceInput in;
        in.entranceNuclear = k;
        // 99 is no valid kind, so the expected value can come only from the function writing the
        // field.
        in.entranceConventional = 99;
        // The text is discarded because the call is made for its effect on the input.
        LkqResultText(in);
        EXPECT_EQ(in.entranceConventional, expected[k]) << k;
    }
}

// A control is shown when its field can affect the result. Class 甲 derives the conventional kind,
// so that selector is hidden; class 乙 shows it and hides the nuclear and stair controls.
TEST(EntranceWalls, ControlVisibility) {
    EntranceInput in;
    in.entranceNuclear = 2;
    in.nuclearGrade = 2;
    EntranceVisibility v = EntranceControls(in);
    EXPECT_TRUE(v.nuclear);
    EXPECT_FALSE(v.conventionalKind);
    EXPECT_FALSE(v.sideDistance);
    EXPECT_TRUE(v.stair);
    in.nuclearGrade = 3;
    EXPECT_FALSE(EntranceControls(in).stair);
    // Nuclear kind 1 maps to conventional kind 0, for which the distance from the outer wall
    // matters. Kind 2 maps to 3, which explains the hidden control above.
    in.entranceNuclear = 1;
    EXPECT_TRUE(EntranceControls(in).sideDistance);
    in.projectClass = 1;
    in.entranceConventional = 0;
    v = EntranceControls(in);
    EXPECT_FALSE(v.nuclear);
    EXPECT_TRUE(v.conventionalKind);
    EXPECT_TRUE(v.sideDistance);
    EXPECT_FALSE(v.stair);
}

TEST(DaylightWindow, Texts) {
    CjqInput in;
    in.form = 1;
    in.nuclearGrade = 2;
    in.upperBuilding = 1;
    in.K = 1.0f;
    // The printed formula is 1.2·K·△Pms, so with K = 1 the result 144 requires △Pms = 120, which
    // is the 100·1.2 in this product.
    EXPECT_FLOAT_EQ(CjqCoverLoad(2, 1, 1.0f), 144.0f); // 100 · 1.2 · 1.2
    EXPECT_EQ(CjqResultText(in), "采光井外墙的水平等效静荷载标准值,以下两者取大值.\n"
                                 "盖板的垂直等效静荷载标准值,以下两者取大值.\n"
                                 "-------------------------------\n"
                                 "*常规武器爆炸:\n"
                                 "采光井外墙的水平等效静荷载标准值:  按土中外墙计算\n"
                                 "盖板的垂直等效静荷载标准值:  按顶板计算\n"
                                 "\n*核武器爆炸:\n"
                                 "采光井外墙的水平等效静荷载标准值:  按土中外墙计算\n"
                                 "盖板的垂直等效静荷载标准值:\n"
                                 "  qe = 1.2 K △Pms  = 144.0 (kPa)\n");
    // Class 乙 writes only the conventional block for every form.
    for (int form = 0; form < 3; ++form) {
        CjqInput yi;
        yi.projectClass = 1;
        yi.form = form;
        const std::string t = CjqResultText(yi);
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with this block and no summary precedes it.
        EXPECT_EQ(t.rfind("*常规武器爆炸:\n", 0), 0u) << form;
        EXPECT_EQ(t.find("核武器爆炸"), std::string::npos) << form;
        EXPECT_EQ(t.find("-----"), std::string::npos) << form;
    }
    // Form 2 takes its values from the conventional grade even for class 甲. The summary lines and
    // separator remain, but no nuclear block follows.
    CjqInput f2;
    f2.form = 2;
    f2.conventionalGrade = 1;
    EXPECT_EQ(CjqResultText(f2), "挡窗板的水平等效静荷载标准值,按常规武器取值.\n"
                                 "负向动反力的水平等效静荷载标准值,按常规武器取值.\n"
                                 "-------------------------------\n"
                                 "*常规武器爆炸:\n"
                                 "挡窗板的水平等效静荷载标准值:  400 kN/m2\n"
                                 "负向动反力的水平等效静荷载标准值:  130 kN/m2\n");
    // A zero K is a legitimate input that gives a zero load, and it must not be taken for a
    // missing value.
    CjqInput zeroK;
    zeroK.form = 1;
    zeroK.K = 0;
    EXPECT_NE(CjqResultText(zeroK).find("= 0.0 (kPa)"), std::string::npos);
}

// The nuclear inputs matter for form 1 in class 甲 alone, while the conventional grade matters for
// form 2 in either class.
TEST(DaylightWindow, ControlVisibility) {
    CjqInput in;
    for (int form = 0; form < 3; ++form)
        for (int cls = 0; cls < 2; ++cls) {
            in.form = form;
            in.projectClass = cls;
            EXPECT_EQ(CjqShowsNuclear(in), form == 1 && cls == 0);
            EXPECT_EQ(CjqShowsConventional(in), form == 2);
        }
}

TEST(PartitionWall, EntriesAndUpperBuilding) {
    EXPECT_EQ(
        DygqResultText(0, 0),
        "隔墙水平等效静荷载标准值:  30.0 (kN/m2)\n门框墙水平等效静荷载标准值:  30.0 (kN/m2)\n");
    EXPECT_EQ(
        DygqResultText(4, 1),
        "隔墙水平等效静荷载标准值:  300.0 (kN/m2)\n门框墙水平等效静荷载标准值:  300.0 (kN/m2)\n");
    // A pair of different grades prints two lines per side. The 核6B side carries 50 and the 核6
    // side 30, so the loads must stay attached to their own side and not be ordered by grade.
    EXPECT_EQ(DygqResultText(5, 1), "核6B级一侧: 隔墙水平等效静荷载标准值:  50.0 (kN/m2)\n"
                                    "核6B级一侧: 门框墙水平等效静荷载标准值:  50.0 (kN/m2)\n"
                                    "核6级一侧: 隔墙水平等效静荷载标准值:  30.0 (kN/m2)\n"
                                    "核6级一侧: 门框墙水平等效静荷载标准值:  30.0 (kN/m2)\n");
    EXPECT_EQ(DygqResultText(11, 1),
              "普通地下室一侧: 隔墙水平等效静荷载标准值:  180.0 (kN/m2)\n"
              "普通地下室一侧: 门框墙水平等效静荷载标准值:  320.0 (kN/m2)\n");
    // The upper building lowers the partition load on the ordinary basement side, 70 to 55 for
    // pair 7 and 110 to 90 for pair 9, while the door-frame load stays. Pair 11 differs: its
    // door-frame load also drops, from 340 to the 320 checked above.
    struct {
        int pair, upper;
        const char *wall, *door;
    } ordinary[] = {{7, 0, "70.0", "100.0"},
                    {7, 1, "55.0", "100.0"},
                    {9, 0, "110.0", "170.0"},
                    {9, 1, "90.0", "170.0"},
                    {11, 0, "230.0", "340.0"}};
    for (auto &c : ordinary) {
        const std::string t = DygqResultText(c.pair, c.upper);
        EXPECT_NE(t.find(std::string("隔墙水平等效静荷载标准值:  ") + c.wall), std::string::npos)
            << c.pair;
        EXPECT_NE(t.find(std::string("门框墙水平等效静荷载标准值:  ") + c.door), std::string::npos)
            << c.pair;
    }
    EXPECT_EQ(DygqResultText(12, 0).find("核4B级一侧: 隔墙水平等效静荷载标准值:  300.0"), 0u);
    // Valid pairs run from 0 to 12, and the option is offered exactly for the three pairs with an
    // ordinary basement on one side.
    for (int p = 0; p < 13; ++p)
        EXPECT_EQ(DygqShowsUpper(p), p == 7 || p == 9 || p == 11);
}

// Grades 1 and 2 share the vertical 50 but differ horizontally, 15 against 55. Grade 3 has no
// entry and must give the failure text.
TEST(AntiCollapseCover, ByGrade) {
    EXPECT_EQ(FdtResultText(0), "水平等效静荷载标准值:  6.0 (kN/m2)\n垂直等效静荷载标准值:  30.0 "
                                "(kN/m2)\n两者应按不同时作用计算\n");
    EXPECT_EQ(FdtResultText(1), "水平等效静荷载标准值:  15.0 (kN/m2)\n垂直等效静荷载标准值:  50.0 "
                                "(kN/m2)\n两者应按不同时作用计算\n");
    EXPECT_EQ(FdtResultText(2), "水平等效静荷载标准值:  55.0 (kN/m2)\n垂直等效静荷载标准值:  50.0 "
                                "(kN/m2)\n两者应按不同时作用计算\n");
    EXPECT_EQ(FdtResultText(3), "规范未规定 !\n");
}

TEST(NotInCode, RemainingBranches) {
    // 13 is the first index past the last pair, and -1 lies below the first. Both must be rejected
    // before the index reaches a table.
    EXPECT_EQ(DygqResultText(13, 0), "规范未规定 !\n");
    EXPECT_EQ(DygqResultText(-1, 1), "规范未规定 !\n");
    EntranceInput near;
    near.distance = 4.0f;
    near.nuclearGrade = 4; // kind 0 with 核4: both look-ups fail, both are listed
    EXPECT_EQ(LkqResultText(near),
              "这种情况下,常规武器爆炸作用查表,\n临空墙等效静荷载标准值:   规范未规定 !\n"
              "这种情况下,核武器爆炸作用查表,\n临空墙等效静荷载标准值:   规范未规定 !\n");
    // Kinds end at 6, so 7 must give the marker even though the default grade is valid.
    EntranceInput badKind;
    badKind.entranceNuclear = 7;
    EXPECT_EQ(GetNuclearLoad(EntranceWall::Exposed, badKind), NOT_IN_CODE);
}
