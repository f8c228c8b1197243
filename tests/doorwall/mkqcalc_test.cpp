// Door-frame wall calculation against statics and GB50010-2010 / GB50038-2005
// designs worked by hand.
#include "doorwall/mkqjisuan.h"

#include "../support/code_year.h"
#include "../support/messages.h"

#include "matcodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Module {
    CMkqData data;
    CMkqResult result;
    CMkqJiSuan calc;
    Module() {
        calc.data = &data;
        calc.result = &result;
    }
};

bool Has(const KvMessageRecorder &rec, int code, const std::string &part) {
    for (const auto &l : rec.lines)
        if (l.first == code && l.second.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Default wall: L1 = 867, qi = 1000 N/mm, L2 = 800, qe = 150 kPa, h = 600.
//   V = 1000 + 0.150·800 = 1120 N/mm
//   M = 1000·0.867 + 0.150·800²/2/1000 = 867 + 48 = 915 kN·m/m
//   a = M/V (no horizontal force) = 816.96 mm, C = 0.817 m, h0 = 0.565 m,
//   C/h0 = 1.446 > 1: cantilever; the vertical line x = a passes inside the
//   root's inner corner (0, -600): z = -a.
TEST(MkqCalc, DefaultWallForcesByHand) {
    KvCodeYear year(2010);
    Module m;
    ASSERT_EQ(m.calc.Calculate(), 1);
    for (const MkqSideResult &r : m.result.sideResults) {
        EXPECT_FLOAT_EQ(r.qh, 0);
        EXPECT_NEAR(r.qv, 1120, 1e-3);
        EXPECT_NEAR(r.moment, 915, 1e-3);
        EXPECT_NEAR(r.shearSpan, 915.0 / 1120.0, 1e-5);
        EXPECT_NEAR(r.a, 816.964, 1e-2);
        EXPECT_NEAR(r.hh, 300, 1e-4);
        EXPECT_NEAR(r.z, -816.964, 2e-2);
        EXPECT_EQ(r.method, 0);
        EXPECT_NEAR(r.shearSpan / 0.565, 1.446, 1e-3);
    }
}

// Cantilever design of the default wall, C30 / HRB335 / HPB300 under blast
// (GB50038-2005 4.2.3: γd 1.5 concrete, 1.35 HRB335, HPB300 taken 1.40):
//   fcd = 21.45, ftd = 2.145, fyd = 405, fyvd = 378 N/mm²; b = 1000, h0 = 565
//   αs = 915e6/(21.45·1000·565²) = 0.13363, ξ = 1 − √(1 − 2αs) = 0.14400
//   As = 21.45·1000·0.14400·565/405 = 4309 mm²/m (> 0.25 %·1000·600 = 1500)
//   section 0.25·21.45·1000·565 = 3 030 kN/m ≥ 1120: holds
//   ties: Vc = 0.7·2.145·1000·565 = 848.3 kN/m < 1120;
//   (1120000 − 848347)/(0.95·378·565) = 1.339 < ρsv,min·b = 0.24·2.145/378·1000 = 1.362 mm²/mm
TEST(MkqCalc, DefaultWallDesignByHand) {
    KvCodeYear year(2010);
    Module m;
    ASSERT_EQ(m.calc.Calculate(), 1);
    const MkqSideResult &r = m.result.sideResults[0];
    EXPECT_NEAR(r.as, 4309.1, 2.0);
    EXPECT_EQ(r.bendState, 1);
    EXPECT_EQ(r.sectionOk, 1);
    EXPECT_NEAR(r.asv, 1361.9, 1.0);
    EXPECT_EQ(r.shearState, 2);
    // the tie grid supplies the required area at a standard spacing
    const float s = r.tieSpacingH;
    EXPECT_GE(3.14159265f * 8 * 8 / 4 * 1e6f / (s * s), r.asv);
    EXPECT_EQ(r.barTieH, "d8@" + std::to_string(static_cast<int>(s)));
    EXPECT_EQ(r.barDistV, "D16@" + std::to_string(static_cast<int>(s)));
    CGangJin main;
    ASSERT_EQ(main.FromString(r.barMain), 1);
    EXPECT_GE(main.Area(), r.as);
}

// Haunch 300: h0 = 0.865 m, C/h0 = 0.944 ≤ 1: corbel, a = 816 (truncated).
//   k = qv/(0.8·a·ftd) = 1120/(0.8·816·2.145) = 0.79985
//   h needed = a·k(1 + √(1 + 16/k))/4 + 50 = 652.68·5.58299/4 + 50 = 961 > 900: fails
//   As = 1120000·816/(0.85·405·865) = 3069 mm²/m (> 0.25 %·900000 = 2250)
//   ties by detailing: asv 0, the last standard spacing at the preferred diameter
TEST(MkqCalc, HaunchMakesACorbelDesignedByHand) {
    KvCodeYear year(2010);
    Module m;
    for (MkqSide &s : m.data.sides)
        s.haunch = 300;
    ASSERT_EQ(m.calc.Calculate(), 1);
    const MkqSideResult &r = m.result.sideResults[2];
    EXPECT_NEAR(r.shearSpan / 0.865, 0.944, 1e-3);
    EXPECT_EQ(r.method, 1);
    EXPECT_EQ(r.sectionOk, 0);
    EXPECT_NEAR(r.as, 3069.1, 2.0);
    EXPECT_EQ(r.bendState, 1);
    EXPECT_FLOAT_EQ(r.asv, 0);
    EXPECT_EQ(r.shearState, 2);
    std::vector<std::string> sp = CGuiFanString().GetSpacings();
    EXPECT_EQ(r.barTieH, "d8@" + sp.back());
}

// Forces along the cantilever against statics.
TEST(MkqCalc, ForcesAlongTheCantileverAgainstStatics) {
    struct Case {
        const char *name;
        float L1, qi, L2, qe, x, M, V;
    };
    const Case cases[] = {
        // point load P at L1: V = P, M = P (L1 - x)
        {"point load at root", 600, 500, 1, 0, 0, 300, 500},
        {"point load at 200", 600, 500, 1, 0, 200, 200, 500},
        {"past the point load", 600, 500, 1, 0, 700, 0, 0},
        // uniform q over L2: V = q (L2 - x), M = q (L2 - x)²/2
        {"uniform at root", 0, 0, 800, 100, 0, 32, 80},
        {"uniform at 300", 0, 0, 800, 100, 300, 12.5, 50},
        {"both at 100", 600, 500, 800, 100, 100, 250 + 24.5, 500 + 70},
    };
    for (const Case &c : cases) {
        Module m;
        MkqSide &s = m.data.sides[1];
        s.pointLoadPos = c.L1, s.pointLoad = c.qi, s.uniformLoadWidth = c.L2, s.uniformLoad = c.qe;
        float M, V, qh;
        ASSERT_EQ(m.calc.ForcesAt(1, c.x, &M, &V, &qh), 1) << c.name;
        EXPECT_NEAR(M, c.M, 1e-3) << c.name;
        EXPECT_NEAR(V, c.V, 1e-3) << c.name;
        EXPECT_NEAR(qh, 0, 1e-3) << c.name;
    }
    Module m;
    float M = 7, V = 7, qh = 7;
    EXPECT_EQ(m.calc.ForcesAt(0, 901, &M, &V, &qh), 0);
    EXPECT_EQ(M, 0);
    EXPECT_EQ(m.calc.ForcesAt(4, 0, &M, &V, &qh), 0);
}

// Arch door, bevel 100 x 100, reaction at 850 on the bevel: β = 45°, the load
// point 50 below the face, hh = 300 − 50 = 250, qh = qi·cos 45° + Ti,
//   V = 707.1 + 120 = 827.1, M = 0.850·707.1 + 48 − 707.1·0.250 = 472.3 kN·m/m.
TEST(MkqCalc, ArchDoorReactionOnTheBevel) {
    KvCodeYear year(2010);
    Module m;
    m.data.doorType = 1;
    for (int s : {0, 1}) {
        m.data.sides[s].bevelDx = m.data.sides[s].bevelDy = 100;
        m.data.sides[s].pointLoadPos = 850;
    }
    m.data.sides[0].horizontalLoad = 10;
    for (int s : {2, 3})
        m.data.sides[s].pointLoad = 0;
    float M, V, qh;
    ASSERT_EQ(m.calc.ForcesAt(0, 0, &M, &V, &qh), 1);
    EXPECT_NEAR(m.result.sideResults[0].hh, 250, 1e-2);
    EXPECT_NEAR(qh, 707.107 + 10, 1e-2);
    EXPECT_NEAR(V, 827.107, 1e-2);
    EXPECT_NEAR(M, 0.850 * 707.107 + 48 - 717.107 * 0.250, 1e-2);
    m.data.sides[1].pointLoadPos = 790; // before the bevel: vertical
    ASSERT_EQ(m.calc.ForcesAt(1, 0, &M, &V, &qh), 1);
    EXPECT_NEAR(qh, 0, 1e-3);
    EXPECT_NEAR(V, 1120, 1e-3);
    ASSERT_EQ(m.calc.Calculate(), 1);
    for (int s : {0, 1})
        EXPECT_GE(m.result.sideResults[s].method, 1);
    for (const MkqSideResult &r : m.result.sideResults) {
        EXPECT_TRUE(std::isfinite(r.z));
        EXPECT_TRUE(std::isfinite(r.as));
    }
}

// V = 0 leaves C, a and the resultant's direction undefined: bending only,
// a note, and no NaN anywhere in the results.
TEST(MkqCalc, NoVerticalLoadIsBendingOnly) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    Module m;
    m.data.sides[3].pointLoad = 0;
    m.data.sides[3].uniformLoad = 0;
    m.data.sides[2].pointLoad = 0;
    m.data.sides[2].uniformLoad = 0;
    m.data.sides[2].horizontalLoad = 50; // M = -50·300/1000 = -15 kN·m/m
    ASSERT_EQ(m.calc.Calculate(), 1);
    for (int s : {2, 3}) {
        const MkqSideResult &r = m.result.sideResults[s];
        EXPECT_EQ(r.method, 0);
        EXPECT_FLOAT_EQ(r.shearSpan, 0);
        EXPECT_FLOAT_EQ(r.a, 0);
        EXPECT_FLOAT_EQ(r.z, 0);
        for (float v : {r.qh, r.qv, r.moment, r.as, r.asv, r.tieSpacingH})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_GT(r.as, 0); // the minimum ratio
    }
    EXPECT_NEAR(m.result.sideResults[2].moment, -15, 1e-4);
    EXPECT_TRUE(Has(rec, 6, "下 竖向合力为零"));
}

TEST(MkqCalc, LoadsBeyondTheTipAreRefusedByName) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    Module m;
    m.data.sides[2].uniformLoadWidth = 950;
    m.data.sides[1].pointLoadPos = 1000;
    m.result.sideResults[0].qv = -1;
    EXPECT_EQ(m.calc.Calculate(), 0);
    EXPECT_FLOAT_EQ(m.result.sideResults[0].qv, -1); // nothing computed
    ASSERT_FALSE(rec.lines.empty());
    EXPECT_EQ(rec.lines[0].first, 301);
    EXPECT_NE(rec.lines[0].second.find("    上 均布荷载作用范围超出悬挑长度！\n"),
              std::string::npos);
    EXPECT_NE(rec.lines[0].second.find("    右 集中荷载作用范围超出悬挑长度！\n"),
              std::string::npos);
    EXPECT_EQ(rec.lines[0].second.find("左"), std::string::npos);
}

// A cover at or beyond half a side's root depth h + ha refuses the whole
// calculation before any result, naming the side (cover 500 on 600 gave ties
// 27008, d14@75); the largest whole mm below half designs.
TEST(MkqCalc, CoverAtHalfARootDepthIsRefusedNamingTheSide) {
    KvCodeYear year(2010);
    struct Case {
        const char *name;
        float cover;
        const char *says; // empty: designed
    } cases[] = {
        {"cover 300 on 右 h + ha = 400 + 200", 300, "右边截面高度h+ha = 600(mm)"},
        {"cover 500 on 右 h + ha = 400 + 200", 500, "右边截面高度h+ha = 600(mm)"},
        {"cover 299 on 右 h + ha = 400 + 200", 299, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder rec;
        Module m;
        for (MkqSide &side : m.data.sides)
            side.thickness = 1200;
        m.data.sides[1].thickness = 400;
        m.data.sides[1].haunch = 200;
        m.data.cover = c.cover;
        m.result.sideResults[1].as = -7; // untouched by a refused run
        if (!*c.says) {
            EXPECT_EQ(m.calc.Calculate(), 1);
            EXPECT_NE(m.result.sideResults[1].as, -7.0f); // designed (ξ > ξb on h0 = 301)
            EXPECT_FALSE(Has(rec, 210, "截面高度"));
            continue;
        }
        EXPECT_EQ(m.calc.Calculate(), 0);
        EXPECT_EQ(JS_ERROR_CODE, 210);
        ASSERT_EQ(rec.lines.size(), 1u);
        EXPECT_TRUE(Has(rec, 210, c.says)) << rec.lines[0].second;
        EXPECT_TRUE(Has(rec, 210, KvFormat("as = %.0f(mm)", c.cover))) << rec.lines[0].second;
        EXPECT_FLOAT_EQ(m.result.sideResults[1].as, -7);
    }
}

// The tie loop gives up after the largest listed diameter and says so.
TEST(MkqCalc, TieLoopIsBoundedAndReportsWhenNoTieFits) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    Module m;
    ASSERT_EQ(m.calc.ComputeForces(), 1);
    for (MkqSide &s : m.data.sides)
        s.thickness = 200;     // a thin wall needs far more ties than any grid gives
    m.data.stirrupDiaBest = 7; // not a listed diameter
    for (MkqSideResult &r : m.result.sideResults)
        r.qv = 20000;
    ASSERT_EQ(m.calc.DesignBars(), 1);
    const std::vector<std::string> d = CGuiFanString().GetDiameters(m.data.stirrupGrade);
    const std::vector<std::string> sp = CGuiFanString().GetSpacings();
    EXPECT_EQ(m.result.sideResults[0].barTieH, "d" + d.back() + "@" + sp.front());
    EXPECT_TRUE(Has(rec, 6, "拉筋取最大直径"));
}
