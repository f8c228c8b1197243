// Lining module input and result objects: defaults, geometry of the section
// kinds against hand calculations, the geometry check, the data and result
// files and the "ExOut.ini" exchange.
#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"
#include "lining_fixture.h"

#include "../support/work_dir.h"
#include "winapi.h"

#include "../support/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
std::string TempPath(const char *name) {
    return KvTestTempDir("lining_input") + name;
}
} // namespace

TEST(ModuleInput, Defaults) {
    CChenQiData0 d;
    EXPECT_EQ(0, d.sectionKind);
    EXPECT_FLOAT_EQ(6000, d.L);
    EXPECT_FLOAT_EQ(4000, d.Ro);
    EXPECT_EQ(0, d.rows[0][6].on); // no equivalent static loads in the ordinary situation
    EXPECT_EQ(1, d.rows[1][6].on);
    EXPECT_EQ(10, d.segments);
    EXPECT_EQ("计算配筋简图", d.drawingTitles[9]);
    EXPECT_FLOAT_EQ(1, d.drawOption[2]);
    EXPECT_FLOAT_EQ(100, d.drawOption[5]);
}

TEST(ModuleInput, KeyPointsOfTheStraightWallArch) {
    CChenQiData0 d; // kind 0: L 6000, H 5000, f 2000, tc 300, tw 400, Ro 4000
    float xT, yT, xB, yB;
    ASSERT_EQ(1, d.GetKeyPoints(0, &xT, &yT, &xB, &yB));
    EXPECT_FLOAT_EQ(-3000, xT);
    EXPECT_FLOAT_EQ(5000, yT);
    // centre line: midpoint of the inner corner (-3000, 5000) and the outer circle
    // (centre y 7300 - 4000 = 3300, R 4000) on x = -3400: y = 3300 + sqrt(4000² - 3400²)
    ASSERT_EQ(1, d.GetKeyPoints(1, &xT, &yT, &xB, &yB));
    EXPECT_NEAR(-3200, xT, 0.01);
    EXPECT_NEAR((5000 + 3300 + std::sqrt(4000.0 * 4000 - 3400.0 * 3400)) / 2, yT, 0.05);
    EXPECT_NEAR(-3200, xB, 0.01);
    EXPECT_NEAR(0, yB, 0.01);
    EXPECT_EQ(0, d.GetKeyPoints(3, &xT, &yT, &xB, &yB));
    EXPECT_EQ(1, d.CheckGeometry());
}

TEST(ModuleInput, CurvedWallWithStraightSides) {
    CChenQiData0 d;
    d.sectionKind = 3;
    d.fs = 0; // straight sides: the crown and invert arcs meet the wall line
    float xT, yT, xB, yB;
    ASSERT_EQ(1, d.GetKeyPoints(1, &xT, &yT, &xB, &yB));
    // inner crown through (±3000, 5000), (0, 7000): R 3250, centre y 3750; centre line R 3400
    EXPECT_NEAR(-3150, xT, 0.01);
    EXPECT_NEAR(3750 + std::sqrt(3400.0 * 3400 - 3150.0 * 3150), yT, 0.05);
    // inner invert through (±3000, 0), (0, -500): R 9250, centre y 8750; centre line R 9450
    EXPECT_NEAR(-3150, xB, 0.01);
    EXPECT_NEAR(8750 - std::sqrt(9450.0 * 9450 - 3150.0 * 3150), yB, 0.05);
    EXPECT_EQ(0, d.GetArc(1, 1, nullptr, nullptr, nullptr)); // no side arch
    float r, cx, cy;
    ASSERT_EQ(1, d.GetArc(0, 2, &r, &cx, &cy));
    EXPECT_NEAR(9250, r, 0.5);
    EXPECT_NEAR(0, cx, 0.01);
}

TEST(ModuleInput, GeometryFailuresAreReported) {
    struct Case {
        int kind;
        float Ro, L;
        int code;
        const char *text;
    } cases[] = {
        {0, 3000, 6000, -1, "顶拱与侧边无交点"}, // outer circle cannot reach x = -3400
        {0, 4000, 6000, 1, nullptr},
    };
    for (const Case &c : cases) {
        CChenQiData0 d;
        d.sectionKind = c.kind, d.Ro = c.Ro, d.L = c.L;
        MessageLog log;
        EXPECT_EQ(c.code, d.CheckGeometry()) << c.Ro;
        if (c.text) {
            ASSERT_EQ(1, log.Count(301));
            EXPECT_NE(std::string::npos, log.msgs[0].second.find(c.text));
        } else {
            EXPECT_EQ(0, log.Count(301));
        }
        JS_ERROR_CODE = 0;
    }
}

TEST(ModuleInput, CrownThicknessFromSpringingToTop) {
    CChenQiData0 d;
    float top = 0, springing = 0;
    ASSERT_EQ(1, d.GetThickness(d.segments, 0, &top));
    EXPECT_NEAR(300, top, 0.05);
    ASSERT_EQ(1, d.GetThickness(0, 0, &springing));
    EXPECT_GT(springing, 300); // the inner circle (R 3250) is flatter than the outer (R 4000)
    float t = 0;
    EXPECT_EQ(1, d.GetThickness(3, 1, &t));
    EXPECT_FLOAT_EQ(400, t);
    EXPECT_EQ(0, d.GetThickness(0, 2, &t)); // kind 0 has no floor
    EXPECT_EQ(0, d.GetThickness(d.segments + 1, 0, &t));
}

TEST(ModuleInput, DataFileRoundTrip) {
    CChenQiData0 a;
    a.sectionKind = 2, a.L = 7200, a.fi = 650, a.E = 30000, a.topNuclear = 123.5f;
    a.rows[2][9].on = 0, a.rows[2][9].factor = 1.35f, a.situationOn[1] = 0;
    a.segments = 16, a.tieSpacing[2] = 200, a.drawScale[4] = 75, a.dynConventional = 1.3f;
    const std::string p = TempPath("l29_chenqi0.dat");
    ASSERT_EQ(1, a.SaveData(p.c_str()));
    CChenQiData0 b;
    ASSERT_EQ(1, b.LoadData(p.c_str()));
    EXPECT_EQ(2, b.sectionKind);
    EXPECT_FLOAT_EQ(7200, b.L);
    EXPECT_FLOAT_EQ(650, b.fi);
    EXPECT_FLOAT_EQ(30000, b.E);
    EXPECT_FLOAT_EQ(123.5f, b.topNuclear);
    EXPECT_EQ(0, b.rows[2][9].on);
    EXPECT_FLOAT_EQ(1.35f, b.rows[2][9].factor);
    EXPECT_EQ(0, b.situationOn[1]);
    EXPECT_EQ(16, b.segments);
    EXPECT_EQ(200, b.tieSpacing[2]);
    EXPECT_FLOAT_EQ(75, b.drawScale[4]);
    EXPECT_FLOAT_EQ(1.3f, b.dynConventional);
    // another file type is refused and changes nothing
    { std::ofstream(p) << "OTHER_TAG\n1,2\n"; }
    CChenQiData0 c;
    EXPECT_EQ(0, c.LoadData(p.c_str()));
    EXPECT_FLOAT_EQ(6000, c.L);
    std::filesystem::remove(p);
}

// A value out of range in the section line or the controls line refuses the
// whole file (message code 6): the input keeps what it had.
TEST(ModuleInput, OutOfRangeValuesRefuseTheFile) {
    const std::string p = TempPath("l29_chenqi0_range.dat");
    CChenQiData0 a;
    a.SaveData(p.c_str());
    std::string text;
    {
        std::ifstream in(p);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char *what, *from, *to;
    } cases[] = {
        {"segments", "1.000000,10,10,", "1.000000,100000,10,"},
        {"iterations", "1.000000,10,10,", "1.000000,10,-5,"},
        {"section kind", "0,6000.000000,", "7,6000.000000,"},
        {"support type", "\n0,500.000000,", "\n3,500.000000,"},
        {"main bar grade", ",1,30,2,1,", ",1,30,9,1,"},
        {"resistance level", ",10,10,1,1,", ",10,10,2,1,"},
    };
    for (const Case &c : cases) {
        std::string t = text;
        const std::string from = c.from, to = c.to;
        const size_t pos = t.find(from);
        ASSERT_NE(std::string::npos, pos) << c.what;
        t.replace(pos, from.size(), to);
        std::ofstream(p) << t;
        KvMessageRecorder msgs;
        CChenQiData0 b;
        b.L = 1234;
        EXPECT_EQ(0, b.LoadData(p.c_str())) << c.what;
        EXPECT_FLOAT_EQ(1234, b.L) << c.what;
        EXPECT_EQ(10, b.segments) << c.what;
        ASSERT_FALSE(msgs.lines.empty()) << c.what;
        EXPECT_EQ(6, msgs.lines[0].first) << c.what;
    }
    std::filesystem::remove(p);
}

// Every field of the data file is read with its range: a field that is no
// number (text, NaN, inf), out of range or missing from a cut line refuses the
// whole file with one message naming file, line and field, and the input keeps
// every value it had.
TEST(ModuleInput, BadFieldsRefuseTheFileNamingLineAndField) {
    const std::string p = TempPath("l29_chenqi0_fields.dat");
    ASSERT_EQ(1, CChenQiData0().SaveData(p.c_str()));
    std::string okText;
    ASSERT_TRUE(KvReadTextFile(p, okText));
    // Lines: 2 section, 3 springs and E, 4 loads, 5..15 combination rows, 16
    // situations, 17 controls and bar ranges, 18..27 drawings, 28 dynamic
    // coefficients.
    struct Case {
        const char *name;
        int line, field;
        const char *value, *named;
    } cases[] = {
        {"clear width text", 2, 1, "6000mm", "第2项 净宽 \"6000mm\" 不是有效数值"},
        {"clear width inf", 2, 1, "inf", "净宽 \"inf\""},
        {"crown thickness 0", 2, 6, "0", "拱顶厚"},
        {"crown rise negative", 2, 3, "-1", "顶拱内矢高"},
        {"modulus 0", 3, 4, "0", "衬砌弹性模量"},
        {"modulus NaN", 3, 4, "nan", "衬砌弹性模量 \"nan\""},
        {"spring negative", 3, 1, "-500", "顶拱围岩弹性抗力系数"},
        {"nuclear load 1e30", 4, 3, "1e30",
         "顶部核爆等效静载 1000000000000000000000000000000 不在-1000000到1000000之间"},
        {"unit weight 500", 4, 12, "500", "衬砌容重"},
        {"water reduction 1.5", 4, 16, "1.5", "外水压折减系数"},
        {"loads line cut", 4, 10, nullptr, "数据行不完整"},
        {"combination factor NaN", 10, 1, "nan", "平时荷载分项系数 \"nan\""},
        {"combination factor 11", 6, 3, "11", "荷载分项系数"},
        {"combination flag 2", 5, 2, "2", "荷载组合选择"},
        {"combination line cut", 8, 3, nullptr, "数据行不完整"},
        {"situation flag 5", 16, 1, "5", "荷载组合"},
        {"importance factor 0", 17, 0, "0", "结构重要性系数"},
        {"preferred bar above maximum", 17, 13, "40", "纵筋直径范围"},
        {"tie spacing maximum 1e6", 17, 18, "1000000", "拉筋间距范围"},
        {"controls line cut", 17, 12, nullptr, "数据行不完整"},
        {"drawing scale 0", 20, 0, "0", "简图比例"},
        {"drawing option NaN", 18, 1, "nan", "简图选项 \"nan\""},
        {"dynamic coefficient inf", 28, 0, "inf", "核爆动力系数 \"inf\""},
        {"dynamic coefficient negative", 28, 1, "-1", "常武动力系数"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KvWriteTextFile(p, WithField(okText, c.line, c.field, c.value)));
        KvMessageRecorder msgs;
        CChenQiData0 b;
        b.L = 1234, b.E = 31000, b.rows[1][5].factor = 1.7f, b.dynConventional = 1.4f;
        EXPECT_EQ(0, b.LoadData(p.c_str()));
        EXPECT_FLOAT_EQ(1234, b.L);
        EXPECT_FLOAT_EQ(31000, b.E);
        EXPECT_FLOAT_EQ(1.7f, b.rows[1][5].factor);
        EXPECT_FLOAT_EQ(1.4f, b.dynConventional);
        ExpectRefusalNaming(msgs.lines, p, c.line, c.named);
    }
    // the file cut after whole lines: only the dynamic-coefficient line may be absent
    const size_t lastLine = okText.rfind('\n', okText.size() - 2) + 1;
    const size_t drawings = okText.find("100.000000,100.000000\n");
    struct Cut {
        std::string text;
        int loads;
    } cuts[] = {{okText.substr(0, lastLine), 1}, {okText.substr(0, drawings), 0}};
    for (const Cut &c : cuts) {
        ASSERT_TRUE(KvWriteTextFile(p, c.text));
        KvMessageRecorder msgs;
        CChenQiData0 b;
        b.dynNuclear = 1.25f;
        EXPECT_EQ(c.loads, b.LoadData(p.c_str())) << c.text.size();
        // read without the line: 1.0; refused: unchanged
        EXPECT_FLOAT_EQ(c.loads ? 1.0f : 1.25f, b.dynNuclear);
        EXPECT_EQ(c.loads ? 0u : 1u, msgs.lines.size());
    }
    std::filesystem::remove(p);
}

// A file of an older revision ends before the dynamic coefficients: it loads
// with 1.0 for both, even into an input that held 1.7 / 1.6 from the item read
// before, and load -> save -> load writes the same bytes again.
TEST(ModuleInput, OlderFileLoadsAndRoundTripsByteForByte) {
    const std::string fixture = std::string(KV_TEST_DATA) + "/lining/chenqi_older.jsd";
    CChenQiData0 a;
    a.dynNuclear = 1.7f;
    a.dynConventional = 1.6f;
    ASSERT_EQ(1, a.LoadData(fixture.c_str()));
    EXPECT_EQ(3, a.sectionKind);
    EXPECT_FLOAT_EQ(7200, a.L);
    EXPECT_FLOAT_EQ(31500, a.E);
    EXPECT_FLOAT_EQ(1.35f, a.rows[2][4].factor);
    EXPECT_EQ(0, a.rows[2][9].on);
    EXPECT_EQ(0, a.situationOn[2]);
    EXPECT_EQ(16, a.segments);
    EXPECT_EQ(200, a.tieSpacing[2]);
    EXPECT_FLOAT_EQ(50, a.drawScale[0]);
    EXPECT_FLOAT_EQ(1.0f, a.dynNuclear); // not in the file: 1.0, not the earlier item's
    EXPECT_FLOAT_EQ(1.0f, a.dynConventional);

    const std::string p1 = TempPath("l29_chenqi0_rt1.dat"), p2 = TempPath("l29_chenqi0_rt2.dat");
    ASSERT_EQ(1, a.SaveData(p1.c_str()));
    CChenQiData0 b;
    ASSERT_EQ(1, b.LoadData(p1.c_str()));
    ASSERT_EQ(1, b.SaveData(p2.c_str()));
    std::string older, once, twice;
    ASSERT_TRUE(KvReadTextFile(fixture, older));
    ASSERT_TRUE(KvReadTextFile(p1, once));
    ASSERT_TRUE(KvReadTextFile(p2, twice));
    EXPECT_EQ(once, twice);
    EXPECT_EQ(older + "1.000000,1.000000\n", once); // the older lines saved back unchanged
    std::filesystem::remove(p1);
    std::filesystem::remove(p2);
}

// Blank lines after the last line of an older file, with LF or CRLF line
// ends, are the end of the file: it loads with 1.0 / 1.0. A blank line with
// the coefficients after it is refused, naming the blank line.
TEST(ModuleInput, OlderFileWithBlankLinesAtTheEndLoads) {
    std::string older;
    ASSERT_TRUE(KvReadTextFile(std::string(KV_TEST_DATA) + "/lining/chenqi_older.jsd", older));
    const int lines = static_cast<int>(std::count(older.begin(), older.end(), '\n'));
    const struct {
        const char *name, *tail;
        bool crlf, loads;
        float dyn;
    } cases[] = {
        {"one blank line", "\n", false, true, 1.0f},
        {"three blank lines", "\n\n\n", false, true, 1.0f},
        {"blanks and a comment", "\n  \n// end\n\n", false, true, 1.0f},
        {"one blank line, CRLF", "\n", true, true, 1.0f},
        {"three blank lines, CRLF", "\n\n\n", true, true, 1.0f},
        {"coefficients, then blank lines", "1.2,1.3\n\n\n", false, true, 1.2f},
        {"a blank line, then the coefficients", "\n1.2,1.3\n", false, false, 0},
        {"a blank line, then the coefficients, CRLF", "\n1.2,1.3\n", true, false, 0},
    };
    const std::string p = TempPath("l29_chenqi0_blank.dat");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = older + c.tail;
        if (c.crlf)
            for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 2))
                text.insert(i, 1, '\r');
        std::ofstream(p, std::ios::binary) << text;
        CChenQiData0 a;
        a.dynNuclear = 1.7f;
        a.dynConventional = 1.6f;
        KvMessageRecorder log;
        JS_ERROR_CODE = 0;
        EXPECT_EQ(c.loads ? 1 : 0, a.LoadData(p.c_str()));
        if (c.loads) {
            EXPECT_EQ(16, a.segments);
            EXPECT_FLOAT_EQ(c.dyn, a.dynNuclear);
            EXPECT_FLOAT_EQ(c.dyn == 1.0f ? 1.0f : 1.3f, a.dynConventional);
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_FLOAT_EQ(1.7f, a.dynNuclear); // left as it was
            ASSERT_EQ(1u, log.lines.size());
            const std::string line = "第" + std::to_string(lines + 1) + "行";
            EXPECT_NE(std::string::npos, log.lines[0].second.find(line)) << log.lines[0].second;
        }
    }
    JS_ERROR_CODE = 0;
    std::filesystem::remove(p);
}

TEST(ModuleInput, ExOutExchange) {
    const std::string p = TempPath("l29_ExOut.ini");
    std::filesystem::remove(p);
    CChenQiData0 d;
    EXPECT_EQ(0, d.ExchangeExOut(p, 0)); // no file: nothing read
    ASSERT_EQ(1, d.ExchangeExOut(p, 1));
    EXPECT_EQ("6000", KvGetProfileString("CQCC", "L", "", p));
    EXPECT_EQ("3250", KvGetProfileString("CQCC", "r", "", p)); // inner crown radius
    EXPECT_EQ("400", KvGetProfileString("CQCC", "Hs", "", p));
    EXPECT_EQ("23000.0", KvGetProfileString("CQCC", "E", "", p));
    KvWriteProfileString("CQHWHZ", "q1", "88.5", p);
    KvWriteProfileString("CQHWHZ", "k", "1.2", p);
    KvWriteProfileString("CQCWHZ", "q2", "-5", p); // the table takes negative loads
    ASSERT_EQ(1, d.ExchangeExOut(p, 0));
    EXPECT_FLOAT_EQ(88.5f, d.topNuclear);
    EXPECT_FLOAT_EQ(1.2f, d.dynNuclear);
    EXPECT_FLOAT_EQ(70, d.lateralNuclear); // key missing: kept
    EXPECT_FLOAT_EQ(-5, d.lateralConventional);
    EXPECT_EQ(0, d.ExchangeExOut(p, 2));
    std::filesystem::remove(p);
}

// A load answer that is no number or outside the range of the table it goes
// into (loads ±1e6 kN/m, dynamic coefficients 0..1000) is refused: none of the
// eight values changes and a message names the key and the value.
TEST(ModuleInput, ExOutLoadsOutOfTheirTableAreRefused) {
    const std::string p = TempPath("l29_ExOut_bad.ini");
    const struct {
        const char *section, *key, *value;
    } cases[] = {
        {"CQHWHZ", "q1", "1e39"},  {"CQHWHZ", "q2", "1e30"}, {"CQCWHZ", "k", "-5"},
        {"CQCWHZ", "q3", "abc"},   {"CQHWHZ", "q3", "nan"},  {"CQCWHZ", "q1", "inf"},
        {"CQHWHZ", "k", "1000.5"}, {"CQCWHZ", "q2", "12kN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::filesystem::remove(p);
        KvWriteProfileString("CQHWHZ", "q1", "88.5", p); // a good value beside the bad one
        KvWriteProfileString(c.section, c.key, c.value, p);
        CChenQiData0 d;
        KvMessageRecorder msgs;
        EXPECT_EQ(-1, d.ExchangeExOut(p, 0));
        const CChenQiData0 fresh;
        for (auto field : {&CChenQiData0::topNuclear, &CChenQiData0::lateralNuclear,
                           &CChenQiData0::bottomNuclear, &CChenQiData0::topConventional,
                           &CChenQiData0::lateralConventional, &CChenQiData0::bottomConventional,
                           &CChenQiData0::dynNuclear, &CChenQiData0::dynConventional})
            EXPECT_FLOAT_EQ(fresh.*field, d.*field);
        ASSERT_EQ(1u, msgs.lines.size());
        const std::string &m = msgs.lines[0].second;
        EXPECT_NE(std::string::npos,
                  m.find(std::string("[") + c.section + "]" + c.key + "=" + c.value))
            << m;
        EXPECT_NE(std::string::npos, m.find("未导入")) << m;
        // the table's range in plain decimals
        EXPECT_NE(std::string::npos,
                  m.find(*c.key == 'k' ? "应在0到1000之间" : "应在-1000000到1000000之间"))
            << m;
    }
    std::filesystem::remove(p);
}

TEST(ModuleResult, LinesAndFileRoundTrip) {
    CChenQiData0 in;
    in.sectionKind = 3;
    in.segments = 4;
    CChenQiResult a;
    a.input = &in;
    a.ResetLines();
    ASSERT_EQ(3, static_cast<int>(a.lines.size()));
    EXPECT_EQ("顶拱(从拱脚到拱顶等分4段)", a.lines[0].name);
    EXPECT_EQ("侧拱(从底向上等分4段)", a.lines[1].name);
    EXPECT_EQ("仰拱(从中心向左等分4段)", a.lines[2].name);
    EXPECT_EQ(5, a.lines[0].PointCount());
    EXPECT_EQ(nullptr, a.At(0, 0, 0, 5));
    EXPECT_EQ(nullptr, a.At(3, 0, 0, 0));
    EXPECT_EQ(nullptr, a.At(0, 0, 3, 0));
    *a.At(1, 2, 2, 3) = -12.5f;
    *a.At(2, 8, 1, 0) = 1234.5f;
    a.lines[1].areaIn = 800, a.lines[1].areaTie = 55;
    a.lines[1].bars[0] = "D16@150";
    a.lines[1].ctrlPoint[0] = 3, a.lines[1].ctrlSituation[0] = 2, a.lines[1].ratioOk[3] = 0;
    a.passes[1] = 4, a.converged[1] = 0;
    const std::string p = TempPath("l29_chenqi.res");
    ASSERT_EQ(1, a.SaveData(p.c_str()));
    CChenQiResult b;
    ASSERT_EQ(1, b.LoadData(p.c_str()));
    ASSERT_EQ(3, static_cast<int>(b.lines.size()));
    EXPECT_EQ(a.lines[1].name, b.lines[1].name);
    EXPECT_FLOAT_EQ(-12.5f, *b.At(1, 2, 2, 3));
    EXPECT_FLOAT_EQ(1234.5f, *b.At(2, 8, 1, 0));
    EXPECT_FLOAT_EQ(800, b.lines[1].areaIn);
    EXPECT_FLOAT_EQ(0, b.lines[1].areaTie); // not stored
    EXPECT_EQ("D16@150", b.lines[1].bars[0]);
    EXPECT_EQ("d8@200", b.lines[1].bars[2]);
    EXPECT_EQ(3, b.lines[1].ctrlPoint[0]);
    EXPECT_EQ(2, b.lines[1].ctrlSituation[0]);
    EXPECT_EQ(0, b.lines[1].ratioOk[3]);
    EXPECT_EQ(0, b.passes[1]); // not stored
    EXPECT_EQ(1, b.converged[1]);

    // a line count below 1 leaves the object reset without lines
    { std::ofstream(p) << "ChenQi_V10\n0\n"; }
    EXPECT_EQ(1, b.LoadData(p.c_str()));
    EXPECT_TRUE(b.lines.empty());
    // a point count beyond the segment limit is refused with its line; the results stay
    ASSERT_EQ(1, a.SaveData(p.c_str()));
    ASSERT_EQ(1, b.LoadData(p.c_str()));
    { std::ofstream(p) << "ChenQi_V10\n1\nname\n100000\n"; }
    KvMessageRecorder msgs;
    EXPECT_EQ(0, b.LoadData(p.c_str()));
    EXPECT_EQ(3, static_cast<int>(b.lines.size()));
    ASSERT_FALSE(msgs.lines.empty());
    EXPECT_EQ(6, msgs.lines.back().first);
    EXPECT_NE(std::string::npos, msgs.lines.back().second.find("第4行"))
        << msgs.lines.back().second;
    EXPECT_NE(std::string::npos, msgs.lines.back().second.find("100000"));
    std::filesystem::remove(p);
}

// A result file whose value is no number, or whose line is cut short or
// missing, is refused with its line and field: the results shown stay those
// read before, never zeros in place of the values.
TEST(ModuleResult, UnreadableOrShortLinesRefuseTheFile) {
    const std::string row = "1,2,3,4,5,6,7,8,9,10\n";
    const std::string head = "ChenQi_V10\n1\nname\n1\n";
    const std::string tail = "800,600,D16@150,D16@150,d8@200,D16@200\n0,0,0,0,0,0,0,0,1,1,1,1\n";
    const struct {
        const char *name;
        std::string text;
        int line;
        const char *says;
    } cases[] = {
        {"line count abc", "ChenQi_V10\nabc\n", 2, "结果线数 \"abc\""},
        {"point count missing", "ChenQi_V10\n1\nname\n", 4, "数据行缺失"},
        {"value abc", head + "1,2,3,4,5,6,7,8,9,abc\n" + row + row + tail, 5, "第10项 Av \"abc\""},
        {"value row cut short", head + row + "1,2,3\n" + row + tail, 6, "第4项 U 缺失"},
        {"control line cut short", head + row + row + row + tail.substr(0, tail.rfind(",1")) + "\n",
         9, "第12项"},
    };
    const std::string p = TempPath("l29_chenqi_bad.res");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CChenQiResult r;
        r.lines.resize(2);
        { std::ofstream(p) << c.text; }
        KvMessageRecorder msgs;
        EXPECT_EQ(0, r.LoadData(p.c_str()));
        EXPECT_EQ(2, static_cast<int>(r.lines.size()));
        ASSERT_EQ(1u, msgs.lines.size());
        const std::string &m = msgs.lines[0].second;
        EXPECT_NE(std::string::npos, m.find("第" + std::to_string(c.line) + "行")) << m;
        EXPECT_NE(std::string::npos, m.find(c.says)) << m;
    }
    // The same file whole loads.
    { std::ofstream(p) << head + row + row + row + tail; }
    CChenQiResult r;
    ASSERT_EQ(1, r.LoadData(p.c_str()));
    ASSERT_EQ(1, static_cast<int>(r.lines.size()));
    EXPECT_FLOAT_EQ(10, r.lines[0].values[9][2][0]);
    EXPECT_EQ("d8@200", r.lines[0].bars[2]);
    std::filesystem::remove(p);
}
