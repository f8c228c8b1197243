// The *.JZL record file: layout of a fresh record, round trip, old tag, refusals.
#include "beams/jzl_record.h"

#include "../support/messages.h"
#include "../support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

namespace {
// Callers append a bare file name to the result, so the returned path has to end with a separator.
std::string TempDir() {
    return KvTestTempDir("jzl");
}
} // namespace

// Nothing is set on the record, so the expected text pins both the default values and the number
// format: a changed default in the record breaks this test as surely as a changed SaveData.
TEST(JzlRecord, FreshRecordWritesTheDocumentedLayout) {
    JZL_BOX_STRUCT_KV r;
    const std::string path = TempDir() + "fresh.jzl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    // Twelve lines: tag, x spans, their beam size, y spans, their beam size, materials, loads,
    // four edges, secondary beams. Span texts are kept as typed ("5.2*2" is not expanded), and
    // measured values carry six decimals where flags and grades carry none.
    const std::string expected =
        "KV_JZL_V30\n6.0 5.2*2 3.0\n200.000000,500.000000\n6*2\n"
        "200.000000,500.000000\n20,35,2,18,1,150\n"
        "6.000000,0.000000,0.000000,1.000000,1.000000,1.000000,0.500000,0\n"
        "0,1,250.000000,600.000000\n0,1,250.000000,600.000000\n"
        "0,1,250.000000,600.000000\n0,1,250.000000,600.000000\n"
        "0,0,200,200,400,400,0.800000,15.000000,15.000000,0\n";
    const std::string text = ReadRaw(path);
    // Only the leading part is compared, because more lines follow the body. A file shorter than
    // the expected text fails the comparison here and does not throw, since substr starts at 0.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The file is read as raw bytes, so the UTF-8 literal has to be converted to GBK before the
    // search. The record was given no file name: the stem "fresh" can only come from the path
    // passed to SaveData.
    EXPECT_NE(text.find(Utf8ToGbk("##ChaXun,内力,freshNL_JZL.DXF,fresh_JZL.RTF")),
              std::string::npos);
    EXPECT_NE(text.find(Utf8ToGbk("##ChaXun,配筋,freshPJ_JZL.DXF,fresh_JZL.RTF")),
              std::string::npos);
}

// The values differ from the defaults, so a field dropped on saving or loading shows up as its
// default. For the four-sided arrays a single side is set, which also exposes a shifted index.
TEST(JzlRecord, RoundTripKeepsEveryField) {
    JZL_BOX_STRUCT_KV r;
    r.spansX = "4.5*3 6";
    r.spansY = "7.2 7.2";
    r.mainYh = 650;
    r.q2 = 3.5f;
    r.quasi2 = 0.4f;
    r.mode = 2;
    r.edgeBeam[2] = 1;
    r.support[3] = 2;
    r.edgeH[1] = 700;
    r.sX = 2;
    r.sY = 3;
    r.redistSecondary = 10;
    r.steamCured = 1;
    r.m_strName = "二层井字梁";
    const std::string path = TempDir() + "rt.jzl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    JZL_BOX_STRUCT_KV b;
    KvScriptedResponder responder; // grade 1 stirrups: the HPB300 note may be shown
    ASSERT_EQ(b.LoadData(path.c_str()), 1);
    EXPECT_EQ(b.spansX, "4.5*3 6");
    EXPECT_EQ(b.spansY, "7.2 7.2");
    EXPECT_FLOAT_EQ(b.mainYh, 650);
    EXPECT_FLOAT_EQ(b.q2, 3.5f);
    EXPECT_FLOAT_EQ(b.quasi2, 0.4f);
    EXPECT_EQ(b.mode, 2);
    EXPECT_EQ(b.edgeBeam[2], 1);
    EXPECT_EQ(b.support[3], 2);
    EXPECT_FLOAT_EQ(b.edgeH[1], 700);
    EXPECT_EQ(b.sX, 2);
    EXPECT_EQ(b.sY, 3);
    EXPECT_FLOAT_EQ(b.redistSecondary, 10);
    EXPECT_EQ(b.steamCured, 1);
    EXPECT_EQ(b.m_strName, "二层井字梁");
    // b was never named either, so loading rt.jzl has to supply the stem "rt".
    EXPECT_EQ(b.GetDxfFileName(2), "rtPJ_JZL.DXF");
}

// A wrong tag is told in a box; a value out of range refuses the file with a
// message naming file, line and value. Either way the record keeps its values.
TEST(JzlRecord, RefusedFilesLeaveTheRecordUnchanged) {
    const std::string head = "KV_JZL_V30\n6\n200,500\n6\n200,500\n";
    const std::string loads = "6,0,0,1,1,1,0.5,0\n";
    const std::string edges = "0,1,250,600\n0,1,250,600\n0,1,250,600\n0,1,250,600\n";
    // Some bodies end right at the faulty line, yet the single message expected is about that
    // line's value and not about the missing rest: reading has to stop at the first fault.
    struct Case {
        const char *name;
        std::string body;
        int line;
        // The text as the message prints it, which can differ from the file: -22147483649 passes
        // through a float and comes out as -22147484000. Null marks the wrong tag, which is
        // reported in a box without line or value.
        const char *value;
    } cases[] = {
        {"other tag", "KV_LXL_V30\n", 0, nullptr},
        {"concrete grade 5", head + "5,35,2,18,2,150\n", 6, "5"},
        {"rebar grade 9", head + "20,35,9,18,2,150\n", 6, "9"},
        {"stirrup grade 0", head + "20,35,2,18,0,150\n", 6, "0"},
        {"stirrup spacing 0", head + "20,35,2,18,2,0\n", 6, "0"},
        {"mode 3", head + "20,35,2,18,2,150\n6,0,0,1,1,1,0.5,3\n", 7, "3"},
        {"support 5", head + "20,35,2,18,2,150\n" + loads + "0,5,250,600\n", 8, "5"},
        {"11 secondary beams",
         head + "20,35,2,18,2,150\n" + loads +
             "0,1,250,600\n0,1,250,600\n0,1,250,600\n"
             "// the last edge\n0,1,250,600\n11,0,200,200,400,400,0.8,15,15,0\n",
         13, "11"},
        // sizes the calculation turns into integers: refused where read
        {"beam height beyond an int", "KV_JZL_V30\n6\n200,-22147483649\n", 3, "-22147484000"},
        {"edge beam 4 m deep", head + "20,35,2,18,2,150\n" + loads + "0,1,250,4000\n", 8, "4000"},
        {"negative secondary width",
         head + "20,35,2,18,2,150\n" + loads + edges + "0,0,-200,200,400,400,0.8,15,15,0\n", 12,
         "-200"},
        {"unit weight 1e30", head + "20,35,2,18,2,150\n6,0,1e30,1,1,1,0.5,0\n", 7,
         "1000000000000000000000000000000"},
        {"redistribution 150 %",
         head + "20,35,2,18,2,150\n" + loads + edges + "0,0,200,200,400,400,0.8,150,15,0\n", 12,
         "150"},
        // fields that are not numbers, and cut lines
        {"NaN beam width", "KV_JZL_V30\n6\nnan,500\n", 3, "\"nan\""},
        {"inf load", head + "20,35,2,18,2,150\n6,inf,0,1,1,1,0.5,0\n", 7, "\"inf\""},
        {"text for a count",
         head + "20,35,2,18,2,150\n" + loads + edges + "0,two,200,200,400,400,0.8,15,15,0\n", 12,
         "\"two\""},
        {"line cut short", head + "20,35,2\n", 6, "数据行不完整"},
        {"file cut before the edges", head + "20,35,2,18,2,150\n" + loads, 8, "数据行缺失"},
        // span texts that would not be written back as read
        {"lone CR in a span list", "KV_JZL_V30\n6\r5*2\n200,500\n", 2, "x向跨长"},
        {"byte 0xFF in a span list", "KV_JZL_V30\n6\n200,500\n6 \xFF\n", 4, "y向跨长"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempDir() + "bad.jzl";
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before LoadData opens the file. Binary mode keeps the lone CR and the 0xFF byte as
        // written.
        std::ofstream(path, std::ios::binary) << c.body;
        KvScriptedResponder responder;
        KvMessageRecorder messages;
        JZL_BOX_STRUCT_KV r;
        r.spansX = "9*2";
        r.concreteGrade = 40;
        EXPECT_EQ(r.LoadData(path.c_str()), 0);
        EXPECT_EQ(r.spansX, "9*2");
        EXPECT_EQ(r.concreteGrade, 40);
        if (!c.value) {
            ASSERT_EQ(responder.questions.size(), 1u);
            EXPECT_EQ(responder.questions[0].text, "文件类型不匹配 !\n" + path);
            continue;
        }
        // ASSERT leaves the whole test, skipping the remaining cases, but it keeps lines[0] from
        // being read on an empty list.
        ASSERT_EQ(messages.lines.size(), 1u);
        const std::string &m = messages.lines[0].second;
        // a number stands alone in the message; a field's text or a reason is found as it is
        const bool named =
            !std::isdigit(static_cast<unsigned char>(c.value[0])) && c.value[0] != '-';
        // The added spaces keep a short value from matching inside a longer one, such as "0"
        // within "150".
        for (const std::string &part :
             {path, "第" + std::to_string(c.line) + "行",
              named ? std::string(c.value) : " " + std::string(c.value) + " "})
            EXPECT_NE(m.find(part), std::string::npos) << part << " in " << m;
    }
}

// The body has the same twelve lines as the current tag's and ends there, so loading must also
// work without the ##ChaXun lines that SaveData appends.
TEST(JzlRecord, OldTagReadsTheSameBody) {
    const std::string path = TempDir() + "old.jzl";
    std::ofstream(path, std::ios::binary)
        << "KV_JZL_V20\n8*2\n250,600\n6\n250,600\n30,40,2,20,2,100\n8,1,25,1,1,1,0.5,1\n"
           "0,1,250,600\n0,1,250,600\n0,1,250,600\n0,1,250,600\n"
           "0,0,200,200,400,400,0.8,15,15,0\n";
    KvScriptedResponder responder;
    JZL_BOX_STRUCT_KV r;
    ASSERT_EQ(r.LoadData(path.c_str()), 1);
    EXPECT_EQ(r.spansX, "8*2");
    EXPECT_EQ(r.concreteGrade, 30);
    EXPECT_FLOAT_EQ(r.gamma, 25);
    EXPECT_EQ(r.mode, 1);
    EXPECT_TRUE(responder.questions.empty()); // no grade 1: no HPB300 note
}
