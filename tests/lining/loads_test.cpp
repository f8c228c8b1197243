// Lining loads: pressure distributions, combination factors, member load intensities, load reports
// and pictures.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Checks the lining's loads from the raw pressures up to their output. Rock pressures are
// interpolated over height and width, rows of the combination table turn into factors, and both
// meet in the intensities of walls, slabs and crown arches. Reports are written to temporary files
// and read back as text, while drawings go to an in-memory pen whose entities are counted and
// searched. Within a test the settings build on each other, so the order of its steps matters.
constexpr float kPi = 3.1415927f;

struct Loads : ::testing::Test {
    // Declared before the lining, which keeps a pointer to it, so that it is destroyed after the
    // lining.
    CChenQiData sec;
    TestLining lin;
    void SetUp() override {
        lin.owner = &sec;
        // Starts from cleared loads, so a test sets just the ones it needs and the rest add
        // nothing to its sums.
        ClearLoads(sec);
    }
};

} // namespace

TEST_F(Loads, LateralPressureRangeAndGradient) {
    lin.height = 4;
    sec.loads.lateralLeftUpper = 20, sec.loads.lateralLeftLower = 40;
    EXPECT_FLOAT_EQ(40, lin.LateralRockPressure(0, 1));
    EXPECT_FLOAT_EQ(30, lin.LateralRockPressure(2, 1));
    EXPECT_FLOAT_EQ(20, lin.LateralRockPressure(4, 1));
    EXPECT_NEAR(40, lin.LateralRockPressure(-0.00005f, 1), 1e-3); // just below the base
    // Slightly outside the height the end value still holds, which keeps rounding at a foot from
    // losing the pressure; 0.0002 beyond either end the pressure is zero.
    EXPECT_EQ(0, lin.LateralRockPressure(-0.0002f, 1));
    EXPECT_EQ(0, lin.LateralRockPressure(4.0002f, 1));
    EXPECT_FLOAT_EQ(30,
                    lin.LateralRockPressure(2, 0)); // a closed section: left values on both sides
}

// Open sections: the right side takes the right values only for unsymmetric
// loads; with symmetric loads on unsymmetric geometry the left gradient is
// carried over the right side's height.
TEST_F(Loads, LateralPressureOfOpenSections) {
    lin.open = 1;
    lin.leftHeight = 4, lin.rightHeight = 2;
    sec.loads.lateralLeftUpper = 10, sec.loads.lateralLeftLower = 30;
    sec.loads.lateralRightUpper = 5, sec.loads.lateralRightLower = 7;
    // Symmetric loads on unequal sides: the left gradient, (30 − 10)/4 = 5 per metre, counts from
    // the right side's own top at y = 2.
    lin.geomSymmetric = 0;
    sec.loads.symmetric = 1;
    EXPECT_FLOAT_EQ(20, lin.LateralRockPressure(0, 0)); // 10 + (30 - 10)·2/4
    EXPECT_FLOAT_EQ(10, lin.LateralRockPressure(2, 0));
    // With unsymmetric loads the right lower value 7 applies, whatever the geometry flag says.
    sec.loads.symmetric = 0;
    EXPECT_FLOAT_EQ(7, lin.LateralRockPressure(0, 0));
    lin.geomSymmetric = 1;
    EXPECT_FLOAT_EQ(7, lin.LateralRockPressure(0, 0));
    sec.loads.symmetric = 1;
    // With both flags symmetric the left values apply unchanged, so the foot has 30 and not the 20
    // of the shorter side.
    EXPECT_FLOAT_EQ(30, lin.LateralRockPressure(0, 0));
}

TEST_F(Loads, VerticalPressureAcrossTheSection) {
    lin.width = 8;
    sec.loads.topSide = 60, sec.loads.topMiddle = 100, sec.loads.topRight = 20;
    sec.loads.bottomSide = 5, sec.loads.bottomMiddle = 15;
    EXPECT_FLOAT_EQ(60, lin.VerticalRockPressure(0, 1));
    EXPECT_FLOAT_EQ(80, lin.VerticalRockPressure(2, 1));
    EXPECT_FLOAT_EQ(100, lin.VerticalRockPressure(4, 1));
    EXPECT_FLOAT_EQ(80, lin.VerticalRockPressure(6, 1)); // closed: back to the left edge value
    // The second argument 0 selects the bottom pair: 5 + (15 − 5) · 2/4 = 10.
    EXPECT_FLOAT_EQ(10, lin.VerticalRockPressure(2, 0));
    EXPECT_EQ(0, lin.VerticalRockPressure(8.001f, 1));
    lin.open = 1;
    sec.loads.symmetric = 0;
    // An unsymmetric open section runs from the centre to its own right value: 100 + (20 − 100) ·
    // 2/4 = 60, against 80 when closed.
    EXPECT_FLOAT_EQ(60, lin.VerticalRockPressure(6, 1)); // halfway to the right edge's 20
}

TEST_F(Loads, SituationAndCombinationFactors) {
    sec.situation.gamma0Ultimate = 1.1f, sec.situation.gamma0Service = 0.9f;
    sec.zuhe.psi = 0.85f;
    // Kind 0 is the ultimate state, the others are service states. ψ comes from the table for code
    // 0 in the ultimate state and is 1 otherwise; code 1 also takes γ0 = 1 in the service state.
    struct Case {
        int code, kind;
        float g0, psi;
    } cases[] = {
        {0, 0, 1.1f, 0.85f}, {0, 1, 0.9f, 1}, {0, 2, 0.9f, 1}, {1, 0, 1.1f, 1}, {1, 1, 1, 1}};
    for (const Case &c : cases) {
        sec.situation.codeIndex = c.code;
        float g0 = 0, psi = 0;
        EXPECT_EQ(0, lin.GetSituationFactors(&g0, &psi, c.kind));
        EXPECT_FLOAT_EQ(c.g0, g0) << c.code << "/" << c.kind;
        EXPECT_FLOAT_EQ(c.psi, psi) << c.code << "/" << c.kind;
    }
    CHeZaiZuHe t;
    t.rows[1].partial = 1.3f, t.rows[2].partial = 1.4f, t.rows[2].longTerm = 0.5f,
    t.rows[7].compute = 0;
    float f = 0, l = 0;
    // The last argument tells top from bottom: index 1 reads row 1 with 1, but row 2 with 0.
    CLining::GetCombinationFactor(&f, &l, &t, 0, 1, 1);
    EXPECT_FLOAT_EQ(1.3f, f);
    CLining::GetCombinationFactor(&f, &l, &t, 0, 1, 0); // row 1 below is row 2
    EXPECT_FLOAT_EQ(1.4f, f);
    EXPECT_FLOAT_EQ(1, l);
    CLining::GetCombinationFactor(&f, &l, &t, 1, 1, 0); // standard loads: partial factor 1
    EXPECT_FLOAT_EQ(1, f);
    CLining::GetCombinationFactor(&f, &l, &t, 2, 1, 0); // long-term combination
    EXPECT_FLOAT_EQ(0.5f, l);
    // An unchecked row gives factor 0 in all three kinds, so its load drops out, also where the
    // partial factor would otherwise be 1.
    for (int kind = 0; kind <= 2; ++kind) {
        CLining::GetCombinationFactor(&f, &l, &t, kind, 6, 0); // unchecked row 7
        EXPECT_EQ(0, f);
    }
    EXPECT_EQ(-1, CLining::GetCombinationFactor(&f, &l, nullptr, 0, 1, 1));
    // Without a table the factor is still written, as 1: f held 0 from the loop above.
    EXPECT_EQ(1, f);
    float v = 10;
    // A crack case outside 0 to 2 is refused and the value is left as it was, not scaled to zero.
    lin.crackCase = 3;
    EXPECT_EQ(-1, lin.ApplyLoadFactors(&v, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0));
    EXPECT_EQ(10, v);
}

// A wall point: q_t = self weight along the wall, q_n = lateral pressure less
// the internal water plus grouting; each intensity carries its own row.
TEST_F(Loads, WallLoadVectorAndItsFactorRows) {
    lin.height = 4;
    sec.loads.lateralLeftUpper = 20, sec.loads.lateralLeftLower = 40;
    sec.loads.innerHead = 6, sec.loads.otherGrout = 5, sec.loads.unitWeight = 24;
    lin.extraDeadLoad = 2;
    double q[6];
    // Stage 1 of segment 0 is the wall's foot when going up and its top when going down, so one
    // set of arguments reaches both ends.
    ASSERT_EQ(0, lin.WallLoadVector(4, 0, 1, {.L = 4, .t = 0.5f}, q, 1));
    EXPECT_NEAR(24 * 0.5 + 2, q[0], 1e-5);
    // The water at the foot, 10 · 6 = 60, outweighs rock and grouting, so q_n is negative: −15.
    EXPECT_NEAR(40 - 60 + 5, q[1], 1e-5);
    ASSERT_EQ(0, lin.WallLoadVector(4, 0, 1, {.L = 4, .t = 0.5f}, q, 0)); // downwards from the top
    EXPECT_NEAR(-(24 * 0.5 + 2), q[0], 1e-5);
    EXPECT_NEAR(20 - 20 + 5, q[1], 1e-5); // y = 4: water head 2 m above
    // long-term combination: the lateral row's long-term factor 0.5
    lin.crackCase = 2;
    sec.zuhe.rows[kLoadLateralRock].longTerm = 0.5f;
    // Switches off the internal water, leaving 40 · 0.5 = 20 of rock and 5 of grouting. Both this
    // and the long-term case stay in force to the end of the test.
    sec.zuhe.rows[kLoadInnerWater].compute = 0;
    lin.WallLoadVector(4, 0, 1, {.L = 4, .t = 0.5f}, q, 1);
    EXPECT_NEAR(20 + 5, q[1], 1e-5);
    EXPECT_EQ(0, q[2] + q[3] + q[4] + q[5]);
    // Segments count from 0, so 4 lies past the last of four and is refused.
    EXPECT_EQ(-1, lin.WallLoadVector(4, 4, 1, {.L = 4, .t = 0.5f}, q, 1));
    // external water: 10 kN/m³ · β · (head - y)
    sec.loads.outerHead = 8, sec.loads.beta = 0.4f;
    lin.WallLoadVector(4, 0, 1, {.L = 4, .t = 0.5f}, q, 1);
    // The external water adds 10 · 0.4 · 8 = 32 with the opposite sign to the internal one, 57 in
    // all.
    EXPECT_NEAR(20 + 5 + 10 * 0.4 * 8, q[1], 1e-4);
}

TEST_F(Loads, RoofGroutingStartsAtItsDistance) {
    sec.loads.crownGrout = 20, sec.loads.roofGroutStart = 1.5f;
    double q[6];
    lin.SlabLoadVector(1, 0, 1, {.L = 3, .t = 0.4f, .y = 2, .x0 = 1.5f}, q, 0); // x = 1.5 exactly
    EXPECT_NEAR(20, q[1], 1e-6);
    // One centimetre short of the start the grouting is gone; the start itself still belongs to
    // the loaded part. With no unit weight set, q_n is the grouting alone.
    lin.SlabLoadVector(1, 0, 1, {.L = 3, .t = 0.4f, .y = 2, .x0 = 1.49f}, q, 0);
    EXPECT_NEAR(0, q[1], 1e-6);
    // the floor takes the other-part grouting, the bottom pressure and the water
    sec.loads.otherGrout = 7, sec.loads.innerHead = 6,
    sec.loads.bottomSide = sec.loads.bottomMiddle = 30;
    lin.width = 6; // the floor's first point is the centre, x = 3
    lin.SlabLoadVector(1, 0, 1, {.L = 3, .t = 0.4f}, q, 1);
    // Upward 30 and grouting 7 against 60 of water at y = 0 give −23.
    EXPECT_NEAR(30 - 60 + 7, q[1], 1e-5);
}

TEST_F(Loads, CrownGroutingActsWithinItsAngle) {
    sec.loads.crownGrout = 20, sec.loads.crownGroutAngle = 60;
    lin.width = lin.height = 6;
    // 60° in radians. The limit has a small tolerance: 0.005 beyond it the grouting still acts,
    // 0.02 beyond it no longer does.
    const float edge = 60 * kPi / 180;
    double q[6];
    // one segment from the crown, stage 4: the point lies at the angle φ
    lin.CrownArchLoadVector(1, 0, 4,
                            {.R = 3, .t1 = 0.3f, .t2 = 0.3f, .phi = edge + 0.005f, .y0 = 3}, q, 0);
    EXPECT_NEAR(20, q[1], 1e-5);
    lin.CrownArchLoadVector(1, 0, 4, {.R = 3, .t1 = 0.3f, .t2 = 0.3f, .phi = edge + 0.02f, .y0 = 3},
                            q, 0);
    EXPECT_NEAR(0, q[1], 1e-5);
    // An arc of almost no radius is refused instead of being evaluated.
    EXPECT_EQ(-1, lin.CrownArchLoadVector(
                      1, 0, 4, {.R = 0.00001f, .t1 = 0.3f, .t2 = 0.3f, .phi = 1, .y0 = 3}, q, 0));
}

// Self weight on a crown arch: the vertical weight g resolved on the arc.
TEST_F(Loads, CrownArchResolvesSelfWeight) {
    sec.loads.unitWeight = 25;
    lin.width = lin.height = 6;
    double q[6];
    // g = 10 per metre of arc, so the springing expects 8.41 along the arc and 5.40 across it.
    const float phi = 1.0f, t = 0.4f, g = 25 * t;
    lin.CrownArchLoadVector(2, 0, 1, {.R = 3, .t1 = t, .t2 = t, .phi = phi, .y0 = 3}, q,
                            1); // at the springing, φc = φ
    EXPECT_NEAR(std::sin(phi) * g, q[0], 1e-5);
    EXPECT_NEAR(std::cos(phi) * g, q[1], 1e-5);
    lin.CrownArchLoadVector(2, 0, 1, {.R = 3, .t1 = t, .t2 = t, .phi = phi, .y0 = 3}, q,
                            0); // at the crown
    // The arc is horizontal at the crown, so the weight has no part along it.
    EXPECT_NEAR(0, q[0], 1e-6);
    EXPECT_NEAR(g, q[1], 1e-5);
}

TEST(LoadParams, DoubleSymmetryAndReports) {
    CHeZaiCanShu l;
    EXPECT_EQ(0, l.IsDoublySymmetric(1, 90)); // defaults: top 70, bottom 0
    // Double symmetry needs equal pressures above and below and no load that tells top from
    // bottom; the lines below clear the rest one after another.
    l.bottomSide = l.bottomMiddle = 70;
    l.innerHead = 0;
    l.crownGrout = 0;
    l.crownGroutAngle = 90;
    l.selfWeightOn = 1, l.unitWeight = 0; // self weight on, but weightless
    EXPECT_EQ(1, l.IsDoublySymmetric(1, 90));
    l.unitWeight = 24;
    EXPECT_EQ(0, l.IsDoublySymmetric(1, 90));
    // Switching self weight off is enough even though the unit weight is still 24; its value
    // counts only while the load is on.
    l.selfWeightOn = 0;
    l.roofGroutStart = 0.5f;
    EXPECT_EQ(1, l.IsDoublySymmetric(1, 90));
    EXPECT_EQ(0, l.IsDoublySymmetric(0, 90));

    EXPECT_EQ(-1, l.WriteReport(nullptr, 0, 1, 0));
    // A temporary file vanishes when closed, so its text has to be read before fclose.
    FILE *fp = tmpfile();
    CHeZaiCanShu d;
    d.WriteReport(fp, 0, 1, 0);
    std::string closed = ReadAll(fp);
    fclose(fp);
    // Position 0 pins the opening lines of the report; the searches after it accept any position.
    EXPECT_EQ(0u,
              closed.find("\n[ 荷载参数 ]\n\n    底部山岩压力(侧)：            \t\t0.000(kN/m)\n"));
    EXPECT_NE(std::string::npos, closed.find("    顶拱灌浆压力作用范围角：      \t\t60.000(度)\n"));
    EXPECT_NE(std::string::npos, closed.find("    其它段灌浆压力："));
    EXPECT_NE(std::string::npos,
              closed.find("    衬砌容重：                    \t\t24.000(kN/m3)\n"));
    fp = tmpfile();
    d.symmetric = 0;
    d.WriteReport(fp, 1, 0, 1);
    const std::string open = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, open.find("    顶部山岩压力(右)              \t\t70.000(kN/m)\n"));
    EXPECT_NE(std::string::npos, open.find("    顶板灌浆压力作用起点距离：    \t\t0.000(m)\n"));
    EXPECT_EQ(std::string::npos, open.find("其它段灌浆压力"));
    EXPECT_EQ(std::string::npos, open.find("底部山岩压力"));
}

TEST(LoadCombination, ReportAndEightRowTables) {
    CChenQiData sec;
    EXPECT_EQ(-1, sec.zuhe.WriteReport(nullptr, 0, 0));
    // Rows count from 0 in the table but from 1 in the report, so the switched-off row 3 appears
    // as number 4 below.
    sec.zuhe.rows[3].compute = 0;
    FILE *fp = tmpfile();
    EXPECT_EQ(1, sec.zuhe.WriteReport(fp, 0, 0));
    std::string text = ReadAll(fp);
    fclose(fp);
    EXPECT_EQ(0u, text.find("\t编号 \t荷载名称 \t是否计算 \t分项系数 \n"));
    // widths as on the GBK page: "√" is two bytes in "%5s"
    EXPECT_NE(std::string::npos, text.find("\t  1 \t衬砌自重 \t   √ \t        1.00 \n"));
    EXPECT_NE(std::string::npos, text.find("\t  4 \t侧岩压力 \t   〤 \t        1.00 \n"));
    EXPECT_EQ(std::string::npos, text.find("地震作用力"));
    fp = tmpfile();
    // The last argument adds the ninth row, whose default factor is 1.20; the report before left
    // it out.
    sec.zuhe.WriteReport(fp, 0, 1);
    text = ReadAll(fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, text.find("\t  9 \t地震作用力 \t   √ \t        1.20 \n"));

    // A table line holds the row, its check mark, the partial and the long-term factor. The
    // factors differ from the defaults, so a row that was not read would show.
    fp = tmpfile();
    fputs("荷载组合\n1.0,0,0,0,0,0\n", fp);
    for (int r = 0; r < 8; ++r)
        fprintf(fp, "%d,1,1.5,0.7\n", r);
    fputs("8,0,9.0,9.0\n", fp); // not a row of this table
    // The stream changes from writing to reading, which C allows only after repositioning, and
    // reading has to begin at the heading.
    rewind(fp);
    CHeZaiZuHe t;
    CJsRecordReader rd(fp, "zuhe", 0);
    EXPECT_EQ(1, t.LoadData(rd));
    EXPECT_TRUE(rd.Ok()) << rd.Error();
    fclose(fp);
    EXPECT_FLOAT_EQ(1.5f, t.rows[7].partial);
    // The surplus line must not reach the ninth row: it keeps its check mark and its 1.2 instead
    // of taking 0 and 9.
    EXPECT_EQ(1, t.rows[8].compute);
    EXPECT_FLOAT_EQ(1.2f, t.rows[8].partial);
}

TEST(LoadPictures, NothingIsDrawnForVanishingPressures) {
    CBase_SGT pen;
    pen.New_MemDxf();
    // With both end values below 0.001 not even a frame or a label is drawn, so the entity count
    // stays at zero.
    DrawLateralPressure(&pen, 0, 0, 3, 0.0005f, 0.0009f, 100, 40, 0.01f, 1);
    DrawVerticalPressure(&pen, 0, 6, 3, 3, 0.0005f, 0.0009f, 0, 100, 40, 0.01f, 0);
    EXPECT_EQ(0, pen.EntityCount());
    DrawLateralPressure(&pen, 0, 0, 3, 10, 20, 100, 40, 0.01f, 1);
    EXPECT_GT(pen.EntityCount(), 3);
    EXPECT_TRUE(HasText(pen, "20.0"));
    EXPECT_TRUE(HasText(pen, "10.0"));
}

TEST(LoadPictures, WaterHeadAboveTheSectionIsLabelledHeightPlusRest) {
    CHeZaiCanShu l;
    l.innerHead = 8.5f;
    CFRect r;
    r.left = 0, r.right = 5, r.top = 0, r.bottom = 6; // 6 m high
    CBase_SGT pen;
    pen.New_MemDxf();
    // The head of 8.5 exceeds the 6 m of the section, so the label splits it into 6.000 and the
    // 2.500 above the top.
    l.DrawWaterHeads(&pen, &r, 0, 100, 40);
    EXPECT_TRUE(HasText(pen, "6.000+2.500"));
    EXPECT_TRUE(HasText(pen, "0.000")); // the external head
}

TEST(LoadPictures, OpenSectionWithSymmetricLoadsCarriesTheLeftGradient) {
    CHeZaiCanShu l;
    l.lateralLeftUpper = 10, l.lateralLeftLower = 30;
    CFRect r;
    r.left = 0, r.right = 6, r.top = 0, r.bottom = 4;
    CBase_SGT pen;
    pen.New_MemDxf();
    // The last two arguments are the left and right heights, 4 and 2: the picture follows the same
    // gradient rule as LateralRockPressure.
    l.DrawRockPressures(&pen, &r, 100, 40, 0.01f, 3, 1, 4, 2);
    EXPECT_TRUE(HasText(pen, "20.0")); // 10 + (30 - 10)/2 at the right foot
}

TEST_F(Loads, RebarLabelsSketchScaleAndDiagramStyle) {
    CBase_SGT pen;
    pen.New_MemDxf();
    // Rebar drawing is off at first: the call returns 1 and draws nothing, while a missing pen
    // gives −1.
    EXPECT_EQ(1, lin.DrawRebarLabels(&pen, 0, 1200, 800, 1, 1, 40, 0));
    EXPECT_EQ(0, pen.EntityCount());
    EXPECT_EQ(-1, lin.DrawRebarLabels(nullptr, 0, 1, 1, 0, 0, 40, 0));
    lin.rebarDrawingOn = 1;
    sec.rebar.symmetric = 1;
    EXPECT_EQ(0, lin.DrawRebarLabels(&pen, 7, 1200, 800, 1, 1, 40, 0));
    EXPECT_EQ(1, pen.EntityCount());
    // Symmetric reinforcement needs one label, unsymmetric two. The pen keeps what it has, so the
    // count goes from 1 to 3 and the newest label has index 2.
    sec.rebar.symmetric = 0;
    lin.DrawRebarLabels(&pen, 1, 1200, 800, 1, 1, 40, 30);
    ASSERT_EQ(3, pen.EntityCount());
    EXPECT_EQ("800.0", pen.Entities()[2].text);
    EXPECT_FLOAT_EQ(60, pen.Entities()[2].angle); // turned to 90° - angle

    lin.width = 8, lin.height = 5;
    EXPECT_EQ(0, lin.DrawCalcSketch(&pen));
    // The sketch is scaled to a width of 1000 drawing units, 125 per metre here; it also switches
    // the rebar labels off again.
    EXPECT_FLOAT_EQ(1000.0f / 8, lin.drawingScale);
    EXPECT_EQ(0, lin.rebarDrawingOn);
    EXPECT_EQ(-1, lin.DrawCalcSketch(nullptr));
    // Has to come before the title is switched on, since the pen keeps the text of earlier
    // drawings.
    EXPECT_FALSE(HasText(pen, "计算简图"));
    lin.sketchTitleOn = 1;
    sec.loads.topSide = sec.loads.topMiddle = 70;
    lin.DrawCalcSketch(&pen);
    EXPECT_TRUE(HasText(pen, "计算简图"));
    EXPECT_TRUE(HasText(pen, "70.0")); // the top pressure diagram

    // For each kind the component drawn, whether its sign is flipped, and the scale of its values;
    // kinds 4 and 6 share component 4 but not the scale.
    struct Case {
        int kind, component, flip;
        float scale;
    } cases[] = {{0, 0, 0, 0.005f}, {2, 2, 0, 0.005f}, {3, 3, 0, 1},
                 {4, 4, 1, 200},    {5, 5, 0, 0.05f},  {6, 4, 1, 0.01f}};
    for (const Case &c : cases) {
        // The −1 differs from every expected value, so an output left unwritten fails.
        int comp = -1, flip = -1;
        float scale = -1;
        lin.GetDiagramStyle(c.kind, &comp, &scale, &flip);
        EXPECT_EQ(c.component, comp) << c.kind;
        EXPECT_EQ(c.flip, flip) << c.kind;
        EXPECT_FLOAT_EQ(c.scale, scale) << c.kind;
    }
    // An unknown kind leaves the output untouched, and null stands for outputs the caller does not
    // want.
    int comp = -7;
    lin.GetDiagramStyle(7, &comp, nullptr, nullptr);
    EXPECT_EQ(-7, comp);

    // Half the section suffices when it is closed or its loads are symmetric; an open section with
    // unsymmetric loads needs the whole.
    EXPECT_EQ(1, lin.IsHalfModel()); // closed
    lin.open = 1;
    sec.loads.symmetric = 0;
    EXPECT_EQ(0, lin.IsHalfModel());
    sec.loads.symmetric = 1;
    EXPECT_EQ(1, lin.IsHalfModel());
}
