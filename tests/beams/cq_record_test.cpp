// Punching shear at a column: critical sections of every layout against hand
// calculations, the message sequences of both checks, the record line, drawing.
#include "beams/cq_record.h"

#include "../support/code_year.h"
#include "../support/dxf_audit.h"
#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "services/messagebox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {
constexpr double kPi = 3.1415927;

class Punching : public KvWorkDirTest {
  protected:
    Punching() : KvWorkDirTest("kv_cq_") {}
    std::string Box(CChongQieData &d, int (CChongQieData::*run)()) {
        (d.*run)();
        std::string text;
        KvReadTextFile(MessageBoxPath(), text);
        return text;
    }
    std::string Line(const char *fmt, double a) {
        char buf[256];
        std::snprintf(buf, sizeof buf, fmt, a);
        return buf;
    }
};

// Reads the stored line of a file; "" when read, else the reader's refusal.
std::string ReadStored(const std::string &path, CChongQieData &d) {
    FILE *fp = KvFopen(path, "rt");
    CJsRecordReader rd(fp, path, 0);
    const int read = d.ReadLine(rd);
    std::fclose(fp);
    EXPECT_EQ(read, rd.Ok() ? 1 : 0);
    return rd.Error();
}

CChongQieData UpturnedRect(int Bx, int By) {
    CChongQieData d; // 800 × 800 column, h = 400, a_s = 35, t = 400, q = 100, 6000 × 6000
    d.capDown = 0;
    d.capBx = Bx;
    d.capBy = By;
    return d;
}
} // namespace

TEST_F(Punching, UpturnedRectangularCasesGiveTheHandForces) {
    // h0 = 365, T = 765, P0 = Q0 = 1530, P1 = Q1 = 2330, r = 45 (ordinary). F = 0.1·(36e6 −
    // outline) N.
    struct Case {
        const char *name;
        int Bx, By, expectCase;
        double outline;
    } cases[] = {
        {"1: both beyond the T cone", 2500, 2500, 1, 2330.0 * 2330},
        {"2: B' = 1910 along x", 2000, 2500, 2, 1910.0 * 2330},
        {"3: below the h0 cone along x", 1000, 2500, 3, 1000.0 * 2330},
        {"4: between along x, short along y", 2000, 1000, 4, 1530.0 * 1530},
        {"5: mirror of 2", 2500, 2000, 5, 2330.0 * 1910},
        {"6: mirror of 3", 2500, 1000, 6, 2330.0 * 1000},
        {"7: mirror of 4", 1000, 2000, 7, 1530.0 * 1530},
        {"8: ey <= ex", 2000, 1800, 8, 2000.0 * 1800},
        {"8: ey > ex takes Bx × By too", 1800, 2000, 8, 1800.0 * 2000},
        {"9: both below", 1000, 1000, 9, 1530.0 * 1530},
    };
    for (const auto &c : cases) {
        const CChongQieData d = UpturnedRect(c.Bx, c.By);
        const auto s = d.Sections(false);
        ASSERT_EQ(s.size(), 1u) << c.name;
        EXPECT_EQ(s[0].upCase, c.expectCase) << c.name;
        EXPECT_NEAR(d.PunchingForce(s[0]), 0.1 * (36e6 - c.outline), 1.0) << c.name;
        EXPECT_EQ(s[0].throughCap, c.expectCase != 9) << c.name;
    }
    // The quoted forces: 3057.11, 3154.97, 3367.00, 3240.00 kN.
    EXPECT_NEAR(
        UpturnedRect(2500, 2500).PunchingForce(UpturnedRect(2500, 2500).Sections(false)[0]) / 1e3,
        3057.11, 0.005);
    EXPECT_NEAR(
        UpturnedRect(2000, 2500).PunchingForce(UpturnedRect(2000, 2500).Sections(false)[0]) / 1e3,
        3154.97, 0.005);
}

TEST_F(Punching, CaseOneAndEightAgainstTheirPerimeterAreas) {
    // Case 1: Um·h0 = 2·(X + Y), X = Y = (2330 + 800)·765/2.
    EXPECT_NEAR(UpturnedRect(2500, 2500).Sections(false)[0].umh0, 4 * (3130.0 * 765 / 2), 1);
    // Case 8, ey = 455 <= ex = 555: X = (1600 + 910)·455/2, Y = 100·1800 + (1600 + 910)·455/2.
    const double x8 = 2510.0 * 455 / 2, y8 = 100.0 * 1800 + 2510.0 * 455 / 2;
    EXPECT_NEAR(UpturnedRect(2000, 1800).Sections(false)[0].umh0, 2 * (x8 + y8), 1);
    // Its mirror (ey > ex) has the mirrored perimeter.
    EXPECT_NEAR(UpturnedRect(1800, 2000).Sections(false)[0].umh0, 2 * (x8 + y8), 1);
}

TEST_F(Punching, BoundaryValuesTakeTheWorseNeighbour) {
    // Bx = P0 = 1530 with By beyond Q1: case 3 gives Um·h0 2924900 on 32435100 mm² of
    // panel, case 2 (B' = 1440, k = 640, w = 160) 2·(1440·890/2 + 160·2240 + 160·2240)
    // = 2715200 on 36e6 − 1440·2330 = 32644800 mm²: case 2 is the worse.
    const auto s = UpturnedRect(1530, 2500).Sections(false);
    EXPECT_EQ(s[0].upCase, 2);
    EXPECT_NEAR(s[0].umh0, 2715200, 1);
    EXPECT_NEAR(UpturnedRect(1530, 2500).PunchingForce(s[0]), 0.1 * 32644800, 1);
    // Bx = P1 exactly: cases 2 and 1 compared; case 1's perimeter is larger on a
    // smaller loaded area, so case 2 is taken.
    EXPECT_EQ(UpturnedRect(2330, 2500).Sections(false)[0].upCase, 2);
}

TEST_F(Punching, DownturnedCapitalChecksColumnThenCapitalEdge) {
    CChongQieData d; // the defaults
    const auto s = d.Sections(false);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].kind, CqSection::DownColRect);
    EXPECT_NEAR(s[0].outline, 2330.0 * 2330, 1);
    EXPECT_NEAR(s[0].umh0, 4 * (800.0 + 2330) * 765 / 2, 1);
    EXPECT_TRUE(s[0].throughCap);
    EXPECT_EQ(s[1].kind, CqSection::DownEdgeRect);
    EXPECT_NEAR(s[1].outline, 2730.0 * 2730, 1);
    EXPECT_NEAR(s[1].umh0, 4 * (2000.0 + 2730) * 365 / 2, 1);
    EXPECT_FALSE(s[1].throughCap);
}

TEST_F(Punching, RoundColumnsAndThePanelCap) {
    CChongQieData d;
    d.hasCap = 0;
    d.squareCol = 0;
    auto s = d.Sections(false);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].umh0, (1530.0 + 800) / 2 * kPi * 365, 1);
    EXPECT_NEAR(s[0].outline, 1530.0 * 1530 * 0.7853982, 1);

    // Upturned round capital 2000, t = 600: D = 2000 − 2r.
    d.hasCap = 1;
    d.capDown = 0;
    d.capT = 600;
    EXPECT_NEAR(d.PunchingForce(d.Sections(false)[0]) / 1e3, 3313.48, 0.01);
    EXPECT_NEAR(d.Sections(true)[0].outline, 1930.0 * 1930 * 0.7853982, 1);

    // A panel smaller than the cone: the outline is the panel, F = 0, the check holds.
    CChongQieData small;
    small.hasCap = 0;
    small.Lx = small.Ly = 1000;
    EXPECT_NEAR(small.PunchingForce(small.Sections(false)[0]), 0.0, 1e-6);
}

TEST_F(Punching, BetaHOfTheSlabDepth) {
    EXPECT_FLOAT_EQ(PunchingBetaH(400), 1.0f);
    EXPECT_NEAR(PunchingBetaH(1400), 0.95f, 1e-6);
    EXPECT_NEAR(PunchingBetaH(1600), 0.9333333f, 1e-6);
    EXPECT_FLOAT_EQ(PunchingBetaH(2000), 0.9f);
    EXPECT_FLOAT_EQ(PunchingBetaH(3000), 0.9f);
}

TEST_F(Punching, OrdinaryCheckOfTheDefaultsWithStirrups) {
    KvCodeYear year(2010);
    CChongQieData d; // C25: ft = 1.27; HPB300 stirrups fy = 270, s = 120
    const std::string box = Box(d, &CChongQieData::CheckPunching);
    // Column check: Vc = 0.3·1.27·4788900 N; F = 3057110 N > Vc.
    const double vc = 0.3 * 1.27 * 4788900, avs = (3057110 - vc) * 0.25 / 270 / 0.8 / 120 * 1000;
    const std::string expect = Line("      冲切力F1 = % .2f(kN) \n", 3057.11) +
                               Line("      柱每侧配置箍筋的数量Av/s为: %.0f(mm^2/m)\n", avs);
    EXPECT_EQ(box.substr(0, expect.size()), expect);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST_F(Punching, DynamicCheckOfTheDefaultsPrintsTheConstructiveMinimum) {
    KvCodeYear year(2010);
    CChongQieData d;
    d.variant = 1;
    const std::string box = Box(d, &CChongQieData::CheckPunching);
    // ftd = 1.5·1.27; column: Vc = 0.5·ftd·4788900 > F; Amin = 0.2·ftd·4788900/240.
    const double ftd = 1.5 * 1.27;
    const double edgeF = 0.1 * (36e6 - 2730.0 * 2730) / 1e3;
    const std::string expect =
        Line("      冲切力F1 = % .2f(kN) \n", 3057.11) +
        "      板对柱的抗冲切能满足要求, 计算不需要配筋\n" + "      板内构造箍筋总面积Av为：\n" +
        Line("             0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n", 0.2 * ftd * 4788900 / 240) +
        Line("      冲切力F1 = % .2f(kN) \n", edgeF) +
        "      板对柱帽的抗冲切能满足要求, 柱帽外侧计算不需要配筋\n" +
        "      整个柱帽外侧板内需要构造箍筋面积Av为：\n" +
        Line("            0.2*Um*h0*ftd/fyd = %.2f(mm^2)\n", 0.2 * ftd * 3452900 / 240);
    EXPECT_EQ(box, expect);
}

TEST_F(Punching, WithoutStirrupsHoldsOrFailsAgainstTheCapacity) {
    KvCodeYear year(2010);
    CChongQieData d;
    d.stirrups = 0;
    d.hasCap = 0;
    d.h = 1000; // h0 = 965
    // Ordinary: capacity 0.6·1.27·Um·h0 with X = Y = (800 + 2730)·965/2.
    const double umh0 = 4 * (800.0 + 2730) * 965 / 2, F = 0.1 * (36e6 - 2730.0 * 2730) / 1e3;
    std::string box = Box(d, &CChongQieData::CheckPunching);
    EXPECT_EQ(box, Line("       冲切力F1 = % .2f(kN) \n", F) +
                       Line("       板对柱的抗冲切力为: %.2f(kN) \n", 0.6 * 1.27 * umh0 / 1e3));
    // Dynamic with a 1000 mm slab: βh = 1 − 0.1·200/1200.
    d.variant = 1;
    box = Box(d, &CChongQieData::CheckPunching);
    const double cap = 0.7 * (1.0 - 0.1 * 200 / 1200) * 1.5 * 1.27 * umh0 / 1e3;
    EXPECT_NE(box.find(Line("      板对柱的抗冲切力为: %.2f(kN) \n", cap)), std::string::npos)
        << box;
    // A thin slab fails: h = 200.
    d.h = 200;
    d.variant = 0;
    box = Box(d, &CChongQieData::CheckPunching);
    EXPECT_EQ(box.rfind("      板对柱的抗冲切不能满足要求 ！\n", 0), 0u) << box;
}

TEST_F(Punching, LayoutsOutsideTheCheckSaySo) {
    CChongQieData e;
    e.capBx = 500; // capital smaller than the column
    EXPECT_NE(Box(e, &CChongQieData::CheckPunching).find("未进行冲切验算"), std::string::npos);
}

// A cover at or beyond half the slab refuses both checks before any row, with
// one message naming cover and thickness (as = 200 on h = 400 was checked on
// h0 = 200); the largest whole-mm cover below half still checks.
TEST_F(Punching, CoverAtHalfTheSlabRefusesTheCheck) {
    struct Case {
        float as;
        int variant;
        const char *says; // empty: checked
    } cases[] = {
        {200, 0, "配筋计算 as = 200(mm) 不小于板厚h = 400(mm) 的一半"},
        {200, 1, "配筋计算 as = 200(mm) 不小于板厚h = 400(mm) 的一半"},
        {500, 1, "配筋计算 as = 500(mm) 不小于板厚h = 400(mm) 的一半"},
        {199, 0, ""},
        {199, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.as << " variant " << c.variant);
        KvMessageRecorder msgs;
        CChongQieData d;
        d.as = c.as, d.variant = c.variant;
        const std::string box = Box(d, &CChongQieData::CheckPunching);
        if (!*c.says) {
            EXPECT_TRUE(msgs.lines.empty());
            EXPECT_NE(box.find("冲切力F1"), std::string::npos) << box;
            continue;
        }
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        EXPECT_EQ(msgs.lines[0].second.rfind(c.says, 0), 0u) << msgs.lines[0].second;
        EXPECT_EQ(box, "      ------  " + msgs.lines[0].second + "\n"); // no row of the check
    }
}

// A slightly negative load gives forces that round to zero: printed without a
// minus, in both checks, the input echo and the transverse steel.
TEST_F(Punching, ValuesRoundingToZeroPrintWithoutAMinus) {
    CChongQieData d;
    d.q = -0.0001f;
    d.stirrups = 0;
    for (int variant : {0, 1}) {
        d.variant = variant;
        const std::string path = (dir / "zero.out").string();
        d.WriteReport(path.c_str());
        const std::string text = ReadRaw(path);
        EXPECT_EQ(text.find("-0"), std::string::npos) << text;
        EXPECT_NE(text.find("F1 =  0.00(kN)"), std::string::npos) << text;
        EXPECT_NE(text.find("(kN/m^2):     0.000\n"), std::string::npos) << text;
    }
    const std::string box = Box(d, &CChongQieData::CalcTransverseRebar);
    EXPECT_EQ(box.find("-0"), std::string::npos) << box;
    EXPECT_NE(box.find("柱底轴力F =  0.00(kN)"), std::string::npos) << box;
}

TEST_F(Punching, TransverseSteelOfTheDefaults) {
    KvCodeYear year(2010);
    CChongQieData d; // HPB300: fyd = 270·1.5
    const std::string box = Box(d, &CChongQieData::CalcTransverseRebar);
    EXPECT_NE(box.find(Line("      柱底轴力F = % .2f(kN) \n", 3600.0)), std::string::npos);
    EXPECT_NE(box.find(Line("          反托板所需横向钢筋配筋量为：%.0f(mm^2)\n", 3600e3 / 405)),
              std::string::npos);
}

TEST_F(Punching, UnknownStirrupGradeFallsBackAndSaysSo) {
    KvCodeYearMessages m(2010);
    CChongQieData d;
    d.stirrupGrade = 42;
    Box(d, &CChongQieData::CheckPunching);
    ASSERT_FALSE(m.msgs.lines.empty());
    EXPECT_EQ(m.msgs.lines[0].second, "Reinforce property error in PJ!");
}

// A check whose result file (the run's own) was not written says so: the file there is another
// check's.
TEST_F(Punching, AnUnwrittenResultFileFailsTheCheck) {
    kv_seam::Scope seam;
    const std::filesystem::path box = MessageBoxPath();
    struct Case {
        const char *name;
        void (*arm)(const std::filesystem::path &box);
    } cases[] = {
        {"a directory in its place",
         [](const std::filesystem::path &b) {
             std::filesystem::remove(b);
             std::filesystem::create_directory(b);
         }},
        {"a full disk", [](const std::filesystem::path &) { kv_seam::FailWriteFrom(1); }},
        {"a read-only folder",
         [](const std::filesystem::path &b) {
             kv_seam::DenyWrite(b.string());
             kv_seam::DenyWrite(b.parent_path().string());
         }},
    };
    for (const Case &c : cases) {
        for (auto run : {&CChongQieData::CheckPunching, &CChongQieData::CalcTransverseRebar}) {
            std::filesystem::remove_all(box);
            WriteRaw(box, "earlier\n");
            c.arm(box);
            CChongQieData d;
            EXPECT_EQ((d.*run)(), 0) << c.name;
            kv_seam::Reset();
        }
    }
    std::filesystem::remove_all(box);
    CChongQieData d;
    EXPECT_EQ(d.CheckPunching(), 1);
    EXPECT_EQ(d.CalcTransverseRebar(), 1);
}

TEST_F(Punching, StoredLineOfTheDefaultsAndBack) {
    CChongQieData d;
    const std::string path = (dir / "a.kcq").string();
    FILE *fp = KvFopen(path, "wt");
    d.WriteLine(fp);
    std::fclose(fp);
    EXPECT_EQ(ReadRaw(path), "0,1,120,25,6000,6000,400,100.000000,35.000000,800,800,800,2000,2000,"
                             "2000,400,1,1,1,1,0\n");
    WriteRaw(path, "// comment\n1,2,100,30,7000\n");
    CChongQieData b;
    EXPECT_EQ(ReadStored(path, b), "");
    EXPECT_EQ(b.steam, 1);
    EXPECT_EQ(b.Lx, 7000);
    EXPECT_EQ(b.Ly, 6000); // missing fields keep their values
}

// A field that is no number (NaN and inf included), a spacing the stirrup area
// would be divided by or a grade no table has is refused, naming line and
// field; the data stays.
TEST_F(Punching, BadFieldsAreRefusedNamingTheFieldAndChangeNothing) {
    const struct {
        const char *line, *field, *value;
    } cases[] = {
        {"0,1,0,25,6000,6000,400,100,35,800,800,800,2000,2000,2000,400,1,1,1,1,0", "箍筋间距(mm)",
         "0"},
        {"0,1,-120,25,6000,6000,400,100,35,800,800,800,2000,2000,2000,400,0,1,1,1,0",
         "箍筋间距(mm)", "-120"},
        {"0,1,120,25,6000,6000,400,nan,35,800", "荷载(kN/m2)", "nan"},
        {"0,1,120,25,6000,6000,400,100,inf,800", "配筋计算as(mm)", "inf"},
        {"0,1,120,25,6000,6000,4e2x,100,35", "板厚(mm)", "4e2x"},
        {"0,1,120,25,99999999999,6000", "板宽(mm)", "99999999999"},
        {"0,0,120,25,6000,6000,400", "箍筋级别", "0"},
        {"0,9,120,25,6000,6000,400", "箍筋级别", "9"},
        {"0,1,120,5,6000,6000,400", "砼强度等级", "5"},
        {"", "数据行缺失", ""},
    };
    for (const auto &c : cases) {
        const std::string path = (dir / "bad.kcq").string();
        WriteRaw(path, std::string("// comment\n") + c.line + (*c.line ? "\n" : ""));
        CChongQieData d;
        d.q = 77;
        const std::string error = ReadStored(path, d);
        for (const std::string &part :
             {std::string("第2行"), std::string(c.field), std::string(c.value)})
            EXPECT_NE(error.find(part), std::string::npos)
                << c.line << ": " << part << " in " << error;
        EXPECT_FLOAT_EQ(d.q, 77) << c.line;
        EXPECT_EQ(d.stirrupSpacing, 120) << c.line;
        EXPECT_EQ(d.Lx, 6000) << c.line;
    }
}

TEST_F(Punching, ReportAndDrawing) {
    KvCodeYear year(2010);
    CChongQieData d;
    d.variant = 1;
    const std::string rpt = (dir / "cq.OUT").string();
    d.WriteReport(rpt.c_str());
    std::string text;
    ASSERT_TRUE(KvReadTextFile(rpt, text));
    EXPECT_EQ(text.rfind("     砼强度等级:   C25     板面荷载(kN/m^2):     100.000\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\n[ 冲切验算结果 ]\n"), std::string::npos);
    EXPECT_NE(text.find("     柱帽下反\n"), std::string::npos);

    CBase_SGT pen;
    const std::string dxf = (dir / "cq.dxf").string();
    pen.New(dxf.c_str());
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    pen.Write_Tables();
    pen.Begin_Entity();
    const float textH = pen.m_fDimTextHeight;
    d.DrawPlan(&pen);
    EXPECT_FLOAT_EQ(pen.m_fDimTextHeight, textH); // the pen's state is restored
    pen.End_Entity();
    ASSERT_EQ(pen.Close(), 1);
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "no ezdxf";
    EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp) >= 7"));
}
