// The lining section record: defaults, its file in every revision, result names and the shape of
// each type.
#include "../support/messages.h"
#include "../support/work_dir.h"
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
std::string Fixture(const char *name) {
    return std::string(KV_TEST_DATA) + "/lining/" + name;
}

struct SectionFile : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override { dir = KvTestTempDir("lining_section"); }
    std::string Path(const char *name) const { return (dir / name).string(); }
};
} // namespace

TEST(SectionRecord, DefaultsAndShapeTable) {
    CChenQiData d;
    EXPECT_EQ(3, d.sectionType);
    EXPECT_EQ(10, d.segmentsPerMember);
    EXPECT_EQ(1, d.traceOn);
    EXPECT_EQ(0, d.situationNumber);
    EXPECT_EQ(nullptr, d.resultRecord);
    // the section sets rows 0..7 to 1.0 over the combination table's 1.05 / 1.2
    for (int r = 0; r <= 7; ++r)
        EXPECT_FLOAT_EQ(1.0f, d.zuhe.rows[r].partial) << r;
    EXPECT_FLOAT_EQ(1.2f, d.zuhe.rows[8].partial);
    CHeZaiZuHe plain;
    EXPECT_FLOAT_EQ(1.05f, plain.rows[3].partial);
    EXPECT_FLOAT_EQ(1.2f, plain.rows[4].partial);
    EXPECT_FLOAT_EQ(70.0f, d.loads.topMiddle);
    EXPECT_FLOAT_EQ(6.0f, d.loads.innerHead);
    EXPECT_FLOAT_EQ(0.4f, d.loads.beta);

    struct Case {
        int type;
        const char *name;
    } cases[] = {{0, "圆形"},
                 {1, "拱形"},
                 {2, "圆拱直墙形(无底板)"},
                 {3, "圆拱直墙形"},
                 {4, "圆拱直墙形(底圆角)"},
                 {5, "圆拱直墙形(底拱)"},
                 {6, "直墙三心圆拱形"},
                 {7, "三心圆拱形(地铁)"},
                 {8, "马蹄形(平底)"},
                 {9, "马蹄形"},
                 {10, "马蹄形(开口)"},
                 {11, "高壁拱"},
                 {12, "渐变段"},
                 {13, "矩形"},
                 {14, "曲墙"}};
    for (const Case &c : cases) {
        d.sectionType = c.type;
        EXPECT_STREQ(c.name, G_strLiningTypes[c.type]);
        CLining *lin = d.GetLining();
        ASSERT_NE(nullptr, lin) << c.type;
        EXPECT_EQ(&d, lin->owner);
    }
    d.sectionType = 15;
    EXPECT_EQ(nullptr, d.GetLining());
    d.sectionType = -1;
    EXPECT_EQ(nullptr, d.GetLining());
}

// The report names the section type from the one table of seventeen names; an
// index outside it is named "" instead of being read past the table's end.
TEST(SectionRecord, ReportNamesTheSectionTypeSafely) {
    const struct {
        int type;
        const char *name;
    } cases[] = {{-1, ""}, {0, "圆形"}, {14, "曲墙"}, {16, "其他"}, {17, ""}, {1000, ""}};
    for (const auto &c : cases) {
        CChenQiData d;
        d.sectionType = c.type;
        FILE *fp = tmpfile();
        ASSERT_EQ(1, d.WriteReportHeader(fp)) << c.type;
        const std::string report = ReadAll(fp);
        fclose(fp);
        EXPECT_NE(std::string::npos,
                  report.find(std::string("衬砌断面类型：      \t\t\t") + c.name + "\n"))
            << c.type;
    }
}

TEST(SectionRecord, ResultNames) {
    CChenQiData d;
    d.SetFileName("&KV_0007");
    ASSERT_EQ(11, d.GetResultCount());
    EXPECT_EQ("计算简图", d.GetLabel(0));
    EXPECT_EQ("&KV_0007_CHENQI_jt_01.dxf", d.GetDxfFileName(0));
    EXPECT_EQ("配筋施工图", d.GetLabel(10));
    EXPECT_EQ("&KV_0007_CHENQI_jt_11.dxf", d.GetDxfFileName(10));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ("&KV_0007.RTF", d.GetRtfFileName(i));
}

TEST(SectionRecord, SeismicStresses) {
    CDiZhenCanShu s;
    float a = 0, b = 0, c = 0;
    EXPECT_EQ(1, s.CalcSeismicStresses(30000, 12000, &a, &b, &c));
    // k·g·T·E/(2π·c1)·1000 with k 0.1, T 0.2, c1 500
    EXPECT_NEAR(a, 0.1 * 9.81 * 0.2 * 30000 / (2 * 3.14159265 * 500) * 1000, 0.05);
    EXPECT_NEAR(b, 0.1 * 9.81 * 0.2 * 12000 / (2 * 3.14159265 * 500) * 1000, 0.05);
    EXPECT_NEAR(c, 30000 * 3.0 * 0.1 * 9.81 / (500.0 * 500.0) * 1000, 0.05);
    s.c2 = 0;
    EXPECT_EQ(0, s.CalcSeismicStresses(30000, 12000, &a, &b, &c));
    EXPECT_FLOAT_EQ(0.00001f, s.c2);
}

TEST_F(SectionFile, RoundTripKeepsEveryValue) {
    CChenQiData a;
    a.sectionType = 14;
    a.traceOn = 0;
    a.segmentsPerMember = 18;
    a.seismic.on = 1, a.seismic.k = 0.2f, a.seismic.c2 = 650;
    a.loads.symmetric = 0, a.loads.bottomRight = 13.5f, a.loads.lateralRightLower = 44.25f;
    a.loads.topMiddle = 91, a.loads.outerHead = 7.5f, a.loads.roofGroutStart = 0.75f;
    a.loads.selfWeightOn = 0, a.loads.crownGroutAngle = 75;
    a.situation.codeIndex = 1, a.situation.gamma0Ultimate = 1.1f, a.situation.gamma0Service = 1.05f;
    a.rebar.symmetric = 0, a.rebar.concreteGrade = 35, a.rebar.stirrupSpacing = 150;
    a.rebar.rebarFactor = 1.15f, a.rebar.crackLimit = 0.25f, a.rebar.cover = 40,
    a.rebar.further = 2.5f;
    a.rebar.crackCombination = 1, a.rebar.seismicSetting = 3;
    a.rebar.innerBars = "5D22", a.rebar.outerBars = "4D20+2D18";
    a.zuhe.psi = 0.95f, a.zuhe.settings[2] = 4, a.zuhe.rows[8].compute = 0;
    a.zuhe.rows[5].partial = 1.4f, a.zuhe.rows[1].longTerm = 0.6f;
    a.qvQiang.elasticModulus = 28000, a.qvQiang.maxIterations = 25, a.qvQiang.loadArrowScale = 2;
    a.fanGong.diagramScaleV = 300;
    a.m_strName = "隧洞衬砌 A";
    const std::string path = Path("section.chq");
    ASSERT_EQ(1, a.SaveData(path.c_str()));

    std::string text;
    ASSERT_TRUE(KvReadTextFile(path, text));
    EXPECT_EQ(0u, text.find("HYDRAULIC_TUNNEL_LINING_V10\n14,0\n18,3\n"));
    EXPECT_NE(std::string::npos,
              text.find("\n1,1,0,35,2,1 150.000000,1.150000,65.000000,0.250000,40.000000,"
                        "2.500000,1,3\n"));
    EXPECT_NE(std::string::npos, text.find("\nTUNNEL_JMCS--截面参数\n"));

    CChenQiData b;
    ASSERT_EQ(1, b.LoadData(path.c_str()));
    EXPECT_EQ(14, b.sectionType);
    EXPECT_EQ(0, b.traceOn);
    EXPECT_EQ(18, b.segmentsPerMember);
    EXPECT_EQ(1, b.seismic.on);
    EXPECT_FLOAT_EQ(0.2f, b.seismic.k);
    EXPECT_FLOAT_EQ(650, b.seismic.c2);
    EXPECT_EQ(0, b.loads.symmetric);
    EXPECT_FLOAT_EQ(13.5f, b.loads.bottomRight);
    EXPECT_FLOAT_EQ(44.25f, b.loads.lateralRightLower);
    EXPECT_FLOAT_EQ(91, b.loads.topMiddle);
    EXPECT_FLOAT_EQ(7.5f, b.loads.outerHead);
    EXPECT_FLOAT_EQ(0.75f, b.loads.roofGroutStart);
    EXPECT_EQ(0, b.loads.selfWeightOn);
    EXPECT_FLOAT_EQ(75, b.loads.crownGroutAngle);
    EXPECT_EQ(1, b.situation.codeIndex);
    EXPECT_FLOAT_EQ(1.1f, b.situation.gamma0Ultimate);
    EXPECT_FLOAT_EQ(1.05f, b.situation.gamma0Service);
    EXPECT_EQ(0, b.rebar.symmetric);
    EXPECT_EQ(35, b.rebar.concreteGrade);
    EXPECT_FLOAT_EQ(150, b.rebar.stirrupSpacing);
    EXPECT_FLOAT_EQ(1.15f, b.rebar.rebarFactor);
    EXPECT_FLOAT_EQ(0.25f, b.rebar.crackLimit);
    EXPECT_FLOAT_EQ(40, b.rebar.cover);
    EXPECT_FLOAT_EQ(2.5f, b.rebar.further);
    EXPECT_EQ(1, b.rebar.crackCombination);
    EXPECT_EQ(3, b.rebar.seismicSetting);
    EXPECT_EQ("5D22", b.rebar.innerBars);
    EXPECT_EQ("4D20+2D18", b.rebar.outerBars);
    EXPECT_FLOAT_EQ(0.95f, b.zuhe.psi);
    EXPECT_EQ(4, b.zuhe.settings[2]);
    EXPECT_EQ(0, b.zuhe.rows[8].compute);
    EXPECT_FLOAT_EQ(1.4f, b.zuhe.rows[5].partial);
    EXPECT_FLOAT_EQ(0.6f, b.zuhe.rows[1].longTerm);
    EXPECT_FLOAT_EQ(28000, b.qvQiang.elasticModulus);
    EXPECT_EQ(25, b.qvQiang.maxIterations);
    EXPECT_FLOAT_EQ(2, b.qvQiang.loadArrowScale);
    EXPECT_FLOAT_EQ(300, b.fanGong.diagramScaleV);
    EXPECT_EQ("隧洞衬砌 A", b.m_strName);
    EXPECT_EQ("section", b.m_strFileName);
    EXPECT_EQ(&b, b.qvQiang.owner);

    // written again under the same name, the file is the same byte for byte
    std::filesystem::create_directories(dir / "again");
    const std::string again = (dir / "again" / "section.chq").string();
    ASSERT_EQ(1, b.SaveData(again.c_str()));
    EXPECT_NE(0, FileCompare(path.c_str(), again.c_str()));
}

// The first revision has no seismic, situation, reinforcement or combination
// lines, no markers and none of the three newer shapes.
TEST_F(SectionFile, RevisionZeroIsUpgraded) {
    CChenQiData d;
    MessageLog log;
    ASSERT_EQ(1, d.LoadData(Fixture("rev0.chq").c_str()));
    EXPECT_EQ(1, log.Count(6));
    EXPECT_EQ("读取老版本的数据", log.msgs.at(0).second);
    EXPECT_EQ(8, d.sectionType); // type 5 of that revision is "马蹄形(平底)"
    EXPECT_EQ(12, d.segmentsPerMember);
    EXPECT_EQ(0, d.zuhe.rows[kLoadSelfWeight].compute); // self weight was off
    EXPECT_EQ(1, d.zuhe.rows[kLoadTopRock].compute);
    EXPECT_FLOAT_EQ(10, d.loads.bottomSide);
    EXPECT_FLOAT_EQ(11, d.loads.bottomRight);
    EXPECT_FLOAT_EQ(31, d.loads.lateralRightLower);
    EXPECT_FLOAT_EQ(71, d.loads.topRight);
    EXPECT_FLOAT_EQ(2, d.loads.outerHead);
    EXPECT_FLOAT_EQ(12, d.loads.bottomMiddle);
    EXPECT_FLOAT_EQ(75, d.loads.topMiddle);
    EXPECT_FLOAT_EQ(25, d.loads.unitWeight);
    EXPECT_EQ(0, d.seismic.on);
    EXPECT_FLOAT_EQ(3.0f, d.seismic.r);
    EXPECT_FLOAT_EQ(25000, d.yuanXing.elasticModulus);
    EXPECT_EQ(7, d.gaoBiGong.maxIterations); // the last block is found where it belongs
    EXPECT_FLOAT_EQ(23000, d.qvQiang.elasticModulus);
    EXPECT_EQ("旧衬砌", d.m_strName);
}

// An older item file read after a full one: what the older file does not hold
// (seismic, situation, reinforcement and combination records, the newer shapes)
// is a new section's, never the earlier item's; the section then saves exactly
// as one that read the older file alone.
TEST_F(SectionFile, OlderFileAfterAFullOneKeepsNoneOfTheEarlierItemsValues) {
    CChenQiData full;
    full.seismic.on = 1, full.seismic.k = 0.33f, full.seismic.r = 7, full.seismic.c1 = 650;
    full.situation.codeIndex = 1, full.situation.gamma0Ultimate = 1.1f;
    full.situation.gamma0Service = 1.2f, full.situation.transient = 0.9f;
    full.rebar.innerBars = "9D25", full.rebar.concreteGrade = 40, full.rebar.seismicSetting = 3;
    full.zuhe.psi = 1.3f, full.zuhe.rows[8].partial = 1.5f, full.zuhe.rows[8].compute = 0;
    full.qvQiang.maxIterations = 33, full.fanGong.diagramScaleV = 300;
    full.sanDuan.maxIterations = 44;
    const std::string fullPath = Path("full.chq");
    ASSERT_EQ(1, full.SaveData(fullPath.c_str()));

    const CChenQiData fresh; // the oracle: a section nobody has read into
    struct Case {
        const char *file;
        bool situationRead; // the situation, reinforcement and combination lines are there
    } cases[] = {{"rev0.chq", false}, {"rev1.chq", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        MessageLog log;
        CChenQiData d, alone;
        ASSERT_EQ(1, d.LoadData(fullPath.c_str()));
        ASSERT_EQ(1, d.LoadData(Fixture(c.file).c_str()));
        ASSERT_EQ(1, alone.LoadData(Fixture(c.file).c_str()));
        EXPECT_EQ(fresh.seismic.on, d.seismic.on);
        EXPECT_FLOAT_EQ(fresh.seismic.k, d.seismic.k);
        EXPECT_FLOAT_EQ(fresh.seismic.r, d.seismic.r);
        EXPECT_FLOAT_EQ(fresh.seismic.c1, d.seismic.c1);
        if (!c.situationRead) {
            EXPECT_EQ(fresh.situation.codeIndex, d.situation.codeIndex);
            EXPECT_FLOAT_EQ(fresh.situation.gamma0Ultimate, d.situation.gamma0Ultimate);
            EXPECT_FLOAT_EQ(fresh.situation.gamma0Service, d.situation.gamma0Service);
            EXPECT_FLOAT_EQ(fresh.situation.transient, d.situation.transient);
            EXPECT_EQ(fresh.rebar.innerBars, d.rebar.innerBars);
            EXPECT_EQ(fresh.rebar.concreteGrade, d.rebar.concreteGrade);
            EXPECT_FLOAT_EQ(fresh.zuhe.psi, d.zuhe.psi);
            EXPECT_EQ(fresh.sanDuan.maxIterations, d.sanDuan.maxIterations);
        }
        // the eight-row combination block of both files leaves the seismic row a new one's
        EXPECT_FLOAT_EQ(fresh.zuhe.rows[8].partial, d.zuhe.rows[8].partial);
        EXPECT_EQ(fresh.zuhe.rows[8].compute, d.zuhe.rows[8].compute);
        EXPECT_EQ(fresh.qvQiang.maxIterations, d.qvQiang.maxIterations);

        // Saved under one name, the two sections are the same up to the common block.
        std::filesystem::create_directories(dir / "d");
        std::filesystem::create_directories(dir / "alone");
        const std::string pd = (dir / "d" / "x.chq").string();
        const std::string pa = (dir / "alone" / "x.chq").string();
        ASSERT_EQ(1, d.SaveData(pd.c_str()));
        ASSERT_EQ(1, alone.SaveData(pa.c_str()));
        std::string td, ta;
        ASSERT_TRUE(KvReadTextFile(pd, td));
        ASSERT_TRUE(KvReadTextFile(pa, ta));
        EXPECT_EQ(ta.substr(0, ta.find("\n##")), td.substr(0, td.find("\n##")));
    }
}

TEST_F(SectionFile, RevisionOneWithBlankSeparatedReinforcementAndEightRows) {
    CChenQiData d;
    d.seismic.k = 0.33f;
    ASSERT_EQ(1, d.LoadData(Fixture("rev1.chq").c_str()));
    EXPECT_FLOAT_EQ(0.1f, d.seismic.k); // no seismic line before revision 2: a new section's
    EXPECT_EQ(16, d.segmentsPerMember);
    EXPECT_EQ(1, d.situation.codeIndex);
    EXPECT_FLOAT_EQ(1.05f, d.situation.gamma0Service);
    EXPECT_EQ("5D22", d.rebar.innerBars);
    EXPECT_EQ("4D20+2D18", d.rebar.outerBars);
    // "…,1, 150.000000,…": a comma before the blank is accepted
    EXPECT_EQ(1, d.rebar.stirrupGrade);
    EXPECT_FLOAT_EQ(150, d.rebar.stirrupSpacing);
    EXPECT_FLOAT_EQ(1.1f, d.rebar.rebarFactor);
    EXPECT_FLOAT_EQ(60, d.rebar.as);
    EXPECT_FLOAT_EQ(0.3f, d.rebar.crackLimit);
    EXPECT_EQ(2, d.rebar.seismicSetting);
    EXPECT_FLOAT_EQ(1.2f, d.zuhe.psi);
    EXPECT_EQ(0, d.zuhe.rows[5].compute);
    EXPECT_FLOAT_EQ(0.8f, d.zuhe.rows[1].longTerm);
    // marker 0: eight rows, the seismic row keeps its default
    EXPECT_EQ(8, d.zuhe.rows[8].kind);
    EXPECT_EQ(1, d.zuhe.rows[8].compute);
    EXPECT_FLOAT_EQ(1.2f, d.zuhe.rows[8].partial);
    EXPECT_EQ(12, d.gaoBiGong.maxIterations);
    EXPECT_EQ(10, d.qvQiang.maxIterations); // not read before revision 3
    EXPECT_EQ("隧洞衬砌 1", d.m_strName);

    // saved again: marker 1 and nine rows
    const std::string path = Path("upgraded.chq");
    ASSERT_EQ(1, d.SaveData(path.c_str()));
    std::string text;
    ASSERT_TRUE(KvReadTextFile(path, text));
    EXPECT_NE(std::string::npos, text.find("荷载组合\n1.200000,0,0,0,0,1\n"));
    EXPECT_NE(std::string::npos, text.find("\n8,1,1.200000,1.000000\nTUNNEL_JMCS--截面参数\n"));
}

// A file that is not there is no lining section, silently; a spoiled tag line
// or a missing marker refuses the file, saying which file and what is wrong.
TEST_F(SectionFile, WrongTagOrMissingMarkerIsRefused) {
    CChenQiData d;
    {
        KvMessageRecorder messages;
        EXPECT_EQ(0, d.LoadData(Path("missing.chq").c_str()));
        EXPECT_TRUE(messages.lines.empty());
    }
    const std::string wrong = Path("wrong.chq");
    for (const char *text : {"KV_WLLG_V30\n3,1\n", "HYDRAULIC_TUNNEL_LIN\n3,1\n", ""}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(KvWriteTextFile(wrong, text));
        KvMessageRecorder messages;
        EXPECT_EQ(0, d.LoadData(wrong.c_str()));
        ExpectRefusalNaming(messages.lines, wrong, 1, "不是衬砌截面文件");
    }
    std::string text;
    ASSERT_TRUE(KvReadTextFile(Fixture("rev1.chq"), text));
    const size_t at = text.find("TUNNEL_JMCS--截面参数");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, std::string("TUNNEL_JMCS--截面参数").size(), "SOMETHING ELSE");
    const std::string nomarker = Path("nomarker.chq");
    ASSERT_TRUE(KvWriteTextFile(nomarker, text));
    KvMessageRecorder messages;
    EXPECT_EQ(0, d.LoadData(nomarker.c_str()));
    const int markerLine =
        static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
    ExpectRefusalNaming(messages.lines, nomarker, markerLine, "TUNNEL_JMCS--截面参数");
    EXPECT_EQ(10, d.segmentsPerMember); // a refused file changes nothing
}

// The base line of every shape block: twelve values, threshold and drawing
// settings never stored, at least one iteration, all twelve or a refusal.
TEST(LiningBaseLine, RoundTripAndIterationFloor) {
    CChenQiData d;
    TestLining a;
    a.owner = &d;
    a.diagramScaleN = 0.7f, a.diagramScaleW = 3, a.elasticModulus = 31000, a.maxIterations = 14;
    a.diagramScaleResistance = 2, a.resistanceCheckLevel = 0, a.dispTolerance = 0.02f,
    a.loadArrowScale = 1.5f;
    a.resistanceThreshold = 5e-6f, a.textHeight = 60, a.drawingSize = 800, a.diagramFlipN = 1;
    FILE *fp = tmpfile();
    ASSERT_EQ(0, a.SaveData(fp));
    rewind(fp);
    TestLining b;
    ASSERT_EQ(0, b.LoadData(fp));
    EXPECT_FLOAT_EQ(0.7f, b.diagramScaleN);
    EXPECT_FLOAT_EQ(3, b.diagramScaleW);
    EXPECT_FLOAT_EQ(31000, b.elasticModulus);
    EXPECT_EQ(14, b.maxIterations);
    EXPECT_FLOAT_EQ(2, b.diagramScaleResistance);
    EXPECT_EQ(0, b.resistanceCheckLevel);
    EXPECT_FLOAT_EQ(0.02f, b.dispTolerance);
    EXPECT_FLOAT_EQ(1.5f, b.loadArrowScale);
    EXPECT_FLOAT_EQ(1e-7f, b.resistanceThreshold);
    EXPECT_FLOAT_EQ(40, b.textHeight);
    EXPECT_FLOAT_EQ(1000, b.drawingSize);
    EXPECT_EQ(0, b.diagramFlipN);
    EXPECT_EQ(1, b.diagramFlipV);
    fclose(fp);

    // no pass or fewer reads as one; a short or empty line is refused
    struct Case {
        const char *line;
        int result, iterations;
    } cases[] = {{"1,1,1,1,1,1,24000,0,1,1,0.01,1\n", 0, 1},
                 {"1,1,1,1,1,1,24000,-5,1,1,0.01,1\n", 0, 1},
                 {"1,1,1,1,1,1,24000,1001,1,1,0.01,1\n", -1, 1001},
                 {"1,1,1,1,1,1,26000\n", -1, 10},
                 {"\n", -1, 10}};
    for (const Case &c : cases) {
        FILE *f = tmpfile();
        fputs(c.line, f);
        rewind(f);
        TestLining l;
        EXPECT_EQ(c.result, l.LoadData(f)) << c.line;
        EXPECT_EQ(c.iterations, l.maxIterations) << c.line;
        fclose(f);
    }
    TestLining l;
    EXPECT_EQ(-1, l.LoadData(nullptr));
    EXPECT_EQ(-1, l.SaveData(nullptr));
}

TEST(SectionRecord, ReinforcementSummaryAndReport) {
    CPeiJinCanShu p;
    p.maxAs = 1200, p.maxAs1 = 800, p.maxAv = 95.5f;
    FILE *fp = tmpfile();
    EXPECT_EQ(1, p.WriteSummary(fp));
    p.symmetric = 0, p.sectionOk = 0;
    EXPECT_EQ(1, p.WriteSummary(fp));
    EXPECT_EQ(1, p.WriteReport(fp, 1));
    EXPECT_EQ(2002, G_guifan);
    EXPECT_EQ(1, p.WriteReport(fp, 0));
    EXPECT_EQ(96, G_guifan);
    G_guifan = 2010;
    fflush(fp);
    const long size = ftell(fp);
    rewind(fp);
    std::string text(static_cast<size_t>(size), '\0');
    text.resize(fread(&text[0], 1, text.size(), fp));
    fclose(fp);
    // symmetric: outer = As, sum = 2·As; unsymmetric: As1 and As + As1
    EXPECT_NE(std::string::npos,
              text.find("外侧纵筋最大面积As1 = 1200.0mm^2；\n纵筋面积总和As = 2400.0mm^2。"));
    EXPECT_NE(std::string::npos,
              text.find("外侧纵筋最大面积As1 = 800.0mm^2；\n纵筋面积总和As = 2000.0mm^2。"));
    EXPECT_NE(std::string::npos, text.find("箍筋最大面积Av = 95.5mm^2。"));
    EXPECT_NE(std::string::npos, text.find("截面尺寸抗剪验算：  满足。\n\n"));
    EXPECT_NE(std::string::npos, text.find("不满足。"));
    EXPECT_NE(std::string::npos, text.find("    混凝土等级：        \t\t\tC25\n"));
    EXPECT_NE(std::string::npos, text.find("(fy=300MPa,fyk=335MPa)")); // HRB335 under GB50010-2002
    EXPECT_NE(std::string::npos,
              text.find("    采用的荷载效应组合：\t\t\t短期效应组合\n")); // year 96 only once
    EXPECT_EQ(text.find("采用的荷载效应组合"), text.rfind("采用的荷载效应组合"));
    EXPECT_EQ(-1, p.WriteSummary(nullptr));
}

// A section with its defaults writes the section's own lines in the record
// layout, up to the first marker, exactly as written out here by hand; the
// shape blocks follow the marker in their fixed order.
TEST_F(SectionFile, DefaultSectionWritesTheRecordLayout) {
    const char *const head =
        "HYDRAULIC_TUNNEL_LINING_V10\n"
        "3,1\n"  // section type, trace flag
        "10,3\n" // segments per member, revision
        // seismic: flag, r, k, T, c1, c2
        "0,3.000000,0.100000,0.200000,500.000000,500.000000\n"
        "1\n" // loads: symmetric; bottom side/right, lateral ×4, top side/right
        "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,70.000000,70.000000\n"
        "6.000000,0.000000,0.400000\n"                      // internal head, external head, β
        "1,0.000000,70.000000\n"                            // self weight, bottom and top middle
        "0.000000,24.000000,20.000000,60.000000,0.000000\n" // grouting, γ, …
        // situation: code, γ0 ultimate, combinations, three factors, γ0 service
        "0,1.000000,1,1.000000,0.950000,0.850000,1.000000\n"
        "12d20\n12d20\n"
        "1,1,1,25,2,1 1000.000000,1.000000,65.000000,0.400000,50.000000,1.000000,0,0\n"
        "荷载组合\n"
        "1.000000,0,0,0,0,1\n"
        "0,1,1.000000,1.000000\n1,1,1.000000,1.000000\n2,1,1.000000,1.000000\n"
        "3,1,1.000000,1.000000\n4,1,1.000000,1.000000\n5,1,1.000000,1.000000\n"
        "6,1,1.000000,1.000000\n7,1,1.000000,1.000000\n8,1,1.200000,1.000000\n"
        "TUNNEL_JMCS--截面参数\n"
        "0.500000,0.500000,0.500000,1.000000,200.000000,1.000000,23000.000000,10,"
        "1.000000,1,0.010000,1.000000\n";
    CChenQiData d;
    const std::string path = Path("default.chq");
    ASSERT_EQ(1, d.SaveData(path.c_str()));
    std::string text;
    ASSERT_TRUE(KvReadTextFile(path, text));
    EXPECT_EQ(head, text.substr(0, std::string(head).size()));
    const size_t m2 = text.find("\nTUNNEL_JMCS--三心圆弧1\n"),
                 m3 = text.find("\nTUNNEL_JMCS--老版本的数据\n");
    ASSERT_NE(std::string::npos, m2);
    ASSERT_NE(std::string::npos, m3);
    EXPECT_LT(m2, m3);
}

// Section type, segment count, code, grades and combination rows are
// range-checked: a value out of range refuses the file (naming file, line and
// value) and leaves the section as it was.
TEST_F(SectionFile, ValueOutOfRangeRefusesTheFileAndChangesNothing) {
    CChenQiData good;
    good.segmentsPerMember = 16;
    const std::string okPath = Path("ok.chq");
    ASSERT_EQ(1, good.SaveData(okPath.c_str()));
    std::string okText;
    ASSERT_TRUE(KvReadTextFile(okPath, okText));
    struct Case {
        const char *name;
        int line;
        const char *value;
    } cases[] = {
        {"section type 15", 2, "15"},
        {"section type INT_MIN", 2, "-2147483648"},
        {"no segments", 3, "0"},
        {"code index 2", 5 + 5, "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("bad.chq");
        ASSERT_TRUE(KvWriteTextFile(path, WithField(okText, c.line, 0, c.value)));
        KvMessageRecorder messages;
        CChenQiData d;
        d.sectionType = 5;
        EXPECT_EQ(0, d.LoadData(path.c_str()));
        EXPECT_EQ(5, d.sectionType);
        EXPECT_EQ(10, d.segmentsPerMember);
        ASSERT_EQ(1u, messages.lines.size());
        const std::string &m = messages.lines[0].second;
        for (const std::string &part :
             {path, "第" + std::to_string(c.line) + "行", " " + std::string(c.value) + " "})
            EXPECT_NE(std::string::npos, m.find(part)) << part << " in " << m;
    }
    CChenQiData d;
    ASSERT_EQ(1, d.LoadData(okPath.c_str()));
    EXPECT_EQ(16, d.segmentsPerMember);
}

// Every field of the section file is checked where it is read: a value that
// is no number (NaN, inf, text), out of its range or missing from a cut line
// refuses the whole file with a message naming file, line and field, and the
// section keeps every value it had.
TEST_F(SectionFile, BadFieldsRefuseTheFileNamingLineAndField) {
    CChenQiData good;
    const std::string okPath = Path("ok.chq");
    ASSERT_EQ(1, good.SaveData(okPath.c_str()));
    std::string okText;
    ASSERT_TRUE(KvReadTextFile(okPath, okText));
    // Lines of the default section: 4 seismic, 6 rock pressures, 7 water, 9
    // grouting, 10 design situation, 13 reinforcement, 26..29 the portal arch
    // on an invert (base line, invert, wall, crown), 41/42 the ring, 46 the
    // arch's supports, 56/57 the portal arch's floor and wall, 69 the
    // transition section's sub-type.
    struct Case {
        const char *name;
        int line, field;
        const char *value, *named;
    } cases[] = {
        {"negative modulus", 26, 6, "-23000", "弹性模量"},
        {"negative spring", 42, 0, "-500", "围岩弹抗系数 -500 不在0到1000000之间"},
        {"spring 1000000.5 quoted whole", 42, 0, "1000000.5",
         "围岩弹抗系数 1000000.5 不在0到1000000之间"},
        {"spring 12345678 quoted whole", 42, 0, "12345678",
         "围岩弹抗系数 12345678 不在0到1000000之间"},
        {"wall thickness 1e30", 57, 1, "1e30",
         "侧墙厚度 1000000000000000000000000000000 不在0.001到1000之间"},
        {"top pressure 1e30", 6, 6, "1e30", "顶部围岩压力"},
        {"wall height NaN", 57, 0, "nan", "第1项 侧墙高度 \"nan\" 不是有效数值"},
        {"wall height inf", 57, 0, "inf", "侧墙高度 \"inf\""},
        {"wall height not a number", 57, 0, "4.5m", "侧墙高度 \"4.5m\""},
        {"wall height 0", 57, 0, "0", "侧墙高度"},
        {"wall line cut", 57, 1, nullptr, "数据行不完整"},
        {"crown half angle 180", 29, 0, "180", "顶拱半中心角 180 不在0.001到179.999之间"},
        {"invert half angle 0", 27, 1, "0", "底拱半中心角"},
        {"ring thickness 0", 41, 1, "0", "衬砌厚度"},
        {"iterations 5000", 26, 7, "5000", "最大迭代次数"},
        {"support type 3", 46, 1, "3", "支座类型"},
        {"transition sub-type 3", 69, 0, "3", "断面类型"},
        {"water reduction 1.5", 7, 2, "1.5", "外水压折减系数"},
        {"grouting negative", 9, 0, "-5", "其余灌浆压力"},
        {"seismic coefficient 1e30", 4, 2, "1e30",
         "地震系数 1000000000000000000000000000000 不在0到10之间"},
        {"importance factor 0", 10, 1, "0", "结构重要性系数"},
        {"crack width NaN", 13, 8, "nan", "最大裂缝宽度允许值 \"nan\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("bad.chq");
        ASSERT_TRUE(KvWriteTextFile(path, WithField(okText, c.line, c.field, c.value)));
        KvMessageRecorder messages;
        CChenQiData d;
        d.sectionType = 5;
        d.chengMen.wallHeight = 4.5f;
        d.fanGong.elasticModulus = 31000;
        EXPECT_EQ(0, d.LoadData(path.c_str()));
        EXPECT_EQ(5, d.sectionType);
        EXPECT_FLOAT_EQ(4.5f, d.chengMen.wallHeight);
        EXPECT_FLOAT_EQ(31000, d.fanGong.elasticModulus);
        ExpectRefusalNaming(messages.lines, path, c.line, c.named);
    }
}

// A file cut anywhere in its value lines is refused, naming the file, and the
// section keeps its values; our own files, with or without the common block, load.
TEST_F(SectionFile, CutFileIsRefusedAndChangesNothing) {
    CChenQiData good;
    const std::string okPath = Path("ok.chq");
    ASSERT_EQ(1, good.SaveData(okPath.c_str()));
    std::string okText;
    ASSERT_TRUE(KvReadTextFile(okPath, okText));
    std::string rev0;
    ASSERT_TRUE(KvReadTextFile(Fixture("rev0.chq"), rev0));
    const std::string values = okText.substr(0, okText.find("##Name"));
    struct Case {
        const char *name;
        std::string text;
        int loads;
    } cases[] = {
        {"revision 0 after the loads' first line", "HYDRAULIC_TUNNEL_LINING_V10\n11,1\n10,0\n1\n",
         0},
        {"revision 0 inside the older shapes", rev0.substr(0, rev0.find("60.000000,0.600000,500")),
         0},
        {"current revision inside the last shape", values.substr(0, values.size() - 30), 0},
        {"current revision without the common block", values, 1},
        {"revision 0 fixture", rev0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("cut.chq");
        ASSERT_TRUE(KvWriteTextFile(path, c.text));
        KvMessageRecorder messages;
        CChenQiData d;
        d.segmentsPerMember = 7;
        EXPECT_EQ(c.loads, d.LoadData(path.c_str()));
        if (c.loads)
            continue;
        EXPECT_EQ(7, d.segmentsPerMember);
        ASSERT_EQ(1u, messages.lines.size());
        const std::string &m = messages.lines[0].second;
        EXPECT_NE(std::string::npos, m.find(path + " 第"));
        EXPECT_TRUE(m.find("数据行缺失") != std::string::npos ||
                    m.find("数据行不完整") != std::string::npos)
            << m;
    }
}

TEST_F(SectionFile, FailedSaveIsReportedWithTheFileName) {
    const std::string path = Path("dir.chq");
    std::filesystem::create_directory(path);
    KvMessageRecorder messages;
    CChenQiData d;
    EXPECT_EQ(0, d.SaveData(path.c_str()));
    ASSERT_EQ(1u, messages.lines.size());
    EXPECT_NE(std::string::npos, messages.lines[0].second.find(path));
}
