// Section design of the lining nodes: bars by the sign of the moment, the
// crack section handed to the crack-width class, the crack line, and the
// values stored in the module's result object.
#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"
#include "lining_fixture.h"

#include "matcodes.h"
#include "memberkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
struct NodeDesign : ::testing::Test {
    CChenQiData sec;
    TestLining lin;
    void SetUp() override {
        lin.owner = &sec;
        sec.situation.codeIndex = 1;
        sec.rebar.concreteGrade = 30;
        sec.rebar.mainGrade = 2;
        sec.rebar.as = 35;
    }
    // Inner and outer areas of one node from the report line.
    std::pair<float, float> Design(float M, int symmetric) {
        sec.rebar.symmetric = symmetric;
        sec.rebar.ResetMaxima();
        lin.memberMaxRebarIn = lin.memberMaxRebarOut = 0;
        FILE *fp = tmpfile();
        lin.DesignNodeSection(0, 0.4f, -300, 20, M, M, fp);
        fclose(fp);
        return {sec.rebar.maxAs, sec.rebar.maxAs1};
    }
};
} // namespace

// Symmetric bars: a negative moment needs the area of the positive one of the
// same size. Unsymmetric bars: the tension face follows the sign of M (M > 0
// inner face in tension).
TEST_F(NodeDesign, BarsFollowTheSignOfTheMoment) {
    const auto pos = Design(150, 1), neg = Design(-150, 1);
    EXPECT_GT(pos.first, 0);
    EXPECT_FLOAT_EQ(pos.first, neg.first);
    const auto up = Design(150, 0), down = Design(-150, 0);
    EXPECT_GT(up.first, up.second); // inner face in tension
    EXPECT_FLOAT_EQ(up.first, down.second);
    EXPECT_FLOAT_EQ(up.second, down.first);
}

// The crack section: the inner bars (the outer ones for a negative moment with
// unsymmetric bars), area and equivalent diameter of the bar text.
TEST_F(NodeDesign, CrackSectionFromTheBarTexts) {
    sec.rebar.symmetric = 0;
    sec.rebar.innerBars = "D20@150";
    sec.rebar.outerBars = "D16@200";
    LF_JieMian rec;
    lin.SetupCrackSection(0.4f, &rec, 1);
    EXPECT_FLOAT_EQ(1000, rec.b);
    EXPECT_FLOAT_EQ(400, rec.h);
    EXPECT_NEAR(1000 / 150.0 * 3.14159265 * 20 * 20 / 4, rec.As, 0.5);
    EXPECT_NEAR(20, rec.deq, 1e-4);
    EXPECT_EQ(LF_BAR_RIBBED, rec.barKind);
    lin.SetupCrackSection(0.4f, &rec, 0);
    EXPECT_NEAR(1000 / 200.0 * 3.14159265 * 16 * 16 / 4, rec.As, 0.5);
    EXPECT_NEAR(16, rec.deq, 1e-4);
    CGangJin none;
    float d = 0;
    EXPECT_EQ(-1, EquivalentBarDiameter(&d, none));
    EXPECT_FLOAT_EQ(0.00001f, d);
}

// The crack line: the bar text centred in twelve columns, the width and the
// steel stress; a width above the limit is written in red.
TEST_F(NodeDesign, CrackLine) {
    sec.rebar.symmetric = 1;
    sec.rebar.innerBars = "D20@150";
    lin.crackCase = 1;
    struct Case {
        float M, limit;
        bool red;
    } cases[] = {{40, 5.0f, false}, {400, 0.01f, true}};
    for (const Case &c : cases) {
        sec.rebar.crackLimit = c.limit;
        FILE *fp = tmpfile();
        lin.DesignNodeSection(0, 0.4f, -100, 0, c.M, c.M, fp);
        const std::string line = ReadAll(fp);
        fclose(fp);
        EXPECT_EQ(0u, line.find("   D20@150   ")) << line; // (12 − 7) / 2 + 1 blanks each side
        EXPECT_EQ(c.red, line.find("TextStyle=255,") != std::string::npos) << line;
    }
}

// Values of a module section go to its result object at the part and the
// situation of the section; a node beyond the line is refused with a message.
TEST_F(NodeDesign, ModuleResultPositions) {
    CChenQiData0 in;
    in.segments = 4;
    CChenQiResult res;
    res.input = &in;
    res.ResetLines();
    sec.resultRecord = &res;
    sec.situationNumber = 2;
    lin.memberKind = 1;
    lin.maxIterations = 1;
    double nodes[5 * 6] = {};
    for (int i = 0; i < 5; ++i) {
        nodes[6 * i + 0] = -200, nodes[6 * i + 2] = 10 * i;
        nodes[6 * i + 4] = (i - 2) * 1e-3; // V in m
    }
    FILE *fp = tmpfile();
    lin.WriteMemberResults(4, nodes, 500, 0.4f, 0.4f, fp, 0);
    fclose(fp);
    EXPECT_FLOAT_EQ(30, *res.At(1, 2, 1, 3));
    EXPECT_FLOAT_EQ(2, *res.At(1, 4, 1, 4));    // mm
    EXPECT_FLOAT_EQ(0, *res.At(1, 6, 1, 0));    // pulled away from the rock: no resistance
    EXPECT_FLOAT_EQ(1000, *res.At(1, 6, 1, 4)); // 500 MN/m³ × 2 mm = 1000 kPa
    EXPECT_GT(*res.At(1, 7, 1, 4), 0);
    EXPECT_FLOAT_EQ(0, *res.At(1, 2, 0, 3)); // other situations untouched
    MessageLog log;
    double node[7] = {};
    fp = tmpfile();
    lin.WriteNodeResult(5, node, 0, fp);
    fclose(fp);
    EXPECT_EQ(1, log.Count(201));
    JS_ERROR_CODE = 0;
}

// Small values of either sign read as zero in the node line and in the trace of
// the spring pattern ("0.000", never "-0.000"), in every kind of line.
TEST_F(NodeDesign, SmallNegativeValuesPrintWithoutMinus) {
    // N −0.4 N, Q −0.2 N, M −0.49 N·m, u −0.3 µm, v −0.4 µm, θ −2e-6 rad (−0.0001°)
    const double small[7] = {-0.0004, -0.0002, -0.00049, -3e-7, -4e-7, -2e-6, -0.00049};
    for (int kind : {0, 1}) // design kind, crack kind
        for (int seismic : {0, 1}) {
            lin.crackCase = kind;
            sec.seismic.on = seismic;
            double node[7];
            std::copy(small, small + 7, node);
            FILE *fp = tmpfile();
            lin.WriteNodeResult(3, node, -0.00004f, fp);
            const std::string line = ReadAll(fp);
            fclose(fp);
            EXPECT_EQ(std::string::npos, line.find("-0.0")) << kind << seismic << line;
            EXPECT_NE(std::string::npos, line.find("0.000")) << line;
        }
    lin.crackCase = 0;
    sec.seismic.on = 0;
    const double nodes[12] = {0, 0, 0, 0, -4e-7, 0, 0, 0, 0, 0, 2e-3, 0}; // v −0.0004 mm, 2 mm
    int nodeFlags[2] = {1, 1}, midFlags[1] = {1};
    FILE *trace = tmpfile();
    lin.CheckResistanceAssumption(1, 1, nodes, nodeFlags, midFlags, 1, trace);
    const std::string t = ReadAll(trace);
    fclose(trace);
    EXPECT_EQ(std::string::npos, t.find("-0.000")) << t;
    EXPECT_NE(std::string::npos, t.find("     0.000")) << t;
    EXPECT_NE(std::string::npos, t.find("     2.000")) << t;
}
