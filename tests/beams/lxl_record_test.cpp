// The *.LXL record file: exact layout of a fresh record, round trip, old tag, refusals.
#include "beams/lxl_record.h"

#include "../support/messages.h"
#include "../support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// Callers append a bare file name to the result, so it has to end with a path separator.
std::string TempDir() {
    return KvTestTempDir("lxl");
}
} // namespace

// Builds the expected text by hand from the defaults of an untouched record, so changing a default
// or a number format fails here. Whole numbers are written plain and floats with six decimals, as
// in 200 beside 1.000000.
TEST(LxlRecord, FreshRecordWritesTheDocumentedLayout) {
    Box_LXL_STRUCT r;
    const std::string path = TempDir() + "fresh.lxl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    // The counts line holds the number of spans, the left and right support kinds and the current
    // span. The parameter line that follows has twelve values, the last being the minimum-ξ check.
    std::string expected = "KV_LXL_V30\n5,1,1,1\n"
                           "0,30,35,2,1,200,1.000000,1.000000,0,15.000000,0.800000,1\n";
    // One line per span, five because the counts line starts with 5: length, width, height, load
    // count, current load. A load count of 0 means no load lines come in between.
    for (int k = 0; k < 5; ++k)
        expected += "6.000000,200,500,0,1\n";
    const std::string text = ReadRaw(path);
    // Compares the start of the file and leaves the rest open, because the common block with names
    // and file names comes after the spans.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The file is GBK while the literal here is UTF-8, so it is converted before the byte search.
    // The DXF and RTF names come from the record's own file: fresh.lxl gives fresh_LXL.DXF.
    EXPECT_NE(text.find(Utf8ToGbk("##ChaXun,查询内容,fresh_LXL.DXF,fresh_LXL.RTF")),
              std::string::npos);
}

TEST(LxlRecord, RoundTripKeepsSpansAndLoads) {
    Box_LXL_STRUCT r;
    r.spanCount = 3;
    r.leftSupport = 2;
    r.redistribution = 20.0f;
    r.spans[1].length = 7.25f;
    // Two loads are counted but just the second is filled in, so the first goes through the file
    // with its default values and must be accepted on reading.
    r.spans[1].loadCount = 2;
    // The order is number, load case, type, q1, q2, a, c. The values differ between neighbouring
    // float fields, so a swap in the writer or reader shows up, for instance c coming back as 1.0
    // instead of 2.5.
    r.spans[1].loads[1] = LxlLoad{2, 2, 6, 4.5f, 9.0f, 1.0f, 2.5f};
    r.m_strName = "二层连续梁";
    const std::string path = TempDir() + "rt.lxl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);

    Box_LXL_STRUCT back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1);
    EXPECT_EQ(back.spanCount, 3);
    EXPECT_EQ(back.leftSupport, 2);
    EXPECT_FLOAT_EQ(back.redistribution, 20.0f);
    EXPECT_FLOAT_EQ(back.spans[1].length, 7.25f);
    // Stops the test here on a wrong count, since the checks below look into the second load.
    ASSERT_EQ(back.spans[1].loadCount, 2);
    EXPECT_EQ(back.spans[1].loads[1].type, 6);
    EXPECT_FLOAT_EQ(back.spans[1].loads[1].q2, 9.0f);
    EXPECT_FLOAT_EQ(back.spans[1].loads[1].c, 2.5f);
    EXPECT_EQ(back.m_strName, "二层连续梁");
    // The drawing name follows the path just loaded: rt.lxl becomes rt_LXL.DXF.
    EXPECT_EQ(back.GetDxfFileName(0), "rt_LXL.DXF");
}

// The version 20 tag is read without a question to the user, unlike a foreign tag, and the next
// save writes the version 30 tag.
TEST(LxlRecord, OldTagForcesMinimumXiCheckAndSavesAsCurrent) {
    KvScriptedResponder responder;
    Box_LXL_STRUCT r;
    ASSERT_EQ(r.LoadData(KV_TEST_DATA "/beams/old_v20.lxl"), 1);
    EXPECT_EQ(r.spanCount, 2);
    EXPECT_EQ(r.leftSupport, 2);
    EXPECT_EQ(r.concreteGrade, 25);
    EXPECT_EQ(r.checkMinXi, 1); // 0 in the file, forced for the old version
    EXPECT_FLOAT_EQ(r.redistribution, 10.0f);
    EXPECT_EQ(r.spans[1].loadCount, 2);
    EXPECT_EQ(r.spans[1].loads[1].type, 6);
    EXPECT_EQ(r.m_strName, "旧连续梁");
    EXPECT_TRUE(responder.questions.empty());

    const std::string path = TempDir() + "upgraded.lxl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    EXPECT_EQ(ReadRaw(path).rfind("KV_LXL_V30\n", 0), 0u);

    // An older parameter line without the minimum-ξ check loads too.
    const std::string eleven = TempDir() + "eleven.lxl";
    // The parameter line has eleven values instead of twelve. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before LoadData opens the file.
    std::ofstream(eleven, std::ios::binary) << "KV_LXL_V20\n1,1,1,1\n0,25,40,1,1,150,1,1,0,10,0.8\n"
                                               "4.5,250,450,0,1\n";
    Box_LXL_STRUCT e;
    // A new record already holds 1 here; clearing it first proves that the load sets the flag.
    e.checkMinXi = 0;
    ASSERT_EQ(e.LoadData(eleven.c_str()), 1);
    EXPECT_EQ(e.concreteGrade, 25);
    EXPECT_FLOAT_EQ(e.concreteFactor, 0.8f);
    EXPECT_EQ(e.checkMinXi, 1);
}

// Every enumeration and count is range-checked where it is read: a value out
// of range refuses the file, names file, line and value, and changes nothing.
// So does a value line that is missing, cut short or holds no number (nan, inf,
// a float beyond its range): the record's defaults never stand in for it.
TEST(LxlRecord, ValueOutOfRangeOrBrokenLineRefusesTheFileAndLeavesTheRecordUnchanged) {
    const std::string head = "KV_LXL_V30\n1,1,1,1\n0,30,35,2,1,200,1,1,0,15,0.8,1\n";
    struct Case {
        const char *name;
        std::string body;
        int line;
        // What the message must quote: the bad value alone, or the line's text up to it when the
        // line is cut short or holds no number. It is empty where there is no text to quote.
        const char *value;
    } cases[] = {
        {"31 spans", "KV_LXL_V30\n31,1,1,1\n", 2, "31"},
        {"no span", "KV_LXL_V30\n0,1,1,1\n", 2, "0"},
        {"support kind 3", "KV_LXL_V30\n// spans, supports\n1,3,1,1\n", 3, "3"},
        {"current span 0", "KV_LXL_V30\n1,1,1,0\n", 2, "0"},
        {"rebar grade 9", "KV_LXL_V30\n1,1,1,1\n0,30,35,9,1,200,1,1,0,15,0.8,1\n", 3, "9"},
        {"concrete grade 500", "KV_LXL_V30\n1,1,1,1\n0,500,35,2,1,200,1,1,0,15,0.8,1\n", 3, "500"},
        {"21 loads", head + "6.0,200,500,21,1\n", 4, "21"},
        {"negative loads", head + "6.0,200,500,-1,1\n", 4, "-1"},
        {"load case INT_MIN", head + "6.0,200,500,1,1\n-2147483648,3,20,30,0.5,1\n", 5,
         "-2147483648"},
        {"load type 7", head + "6.0,200,500,1,1\n1,7,20,30,0.5,1\n", 5, "7"},
        {"no value lines", "KV_LXL_V30\n", 2, ""},
        {"lines ended by CR alone", "KV_LXL_V20\r1,0,2,1\r0,30,35,2,1,200,1,1,0,15,0.8,1\r", 2, ""},
        {"parameter line cut", "KV_LXL_V30\n3,1,1,1\n0,30,35,2", 3, "0,30,35,2"},
        {"second span missing",
         "KV_LXL_V30\n2,1,1,1\n0,30,35,2,1,200,1,1,0,15,0.8,1\n6,200,500,0,1\n", 5, ""},
        {"span length nan", head + "nan,200,500,0,1\n", 4, "nan,200"},
        {"span length inf", head + "inf,200,500,0,1\n", 4, "inf,200"},
        {"width 1e39", head + "6.0,1e39,500,0,1\n", 4, "6.0,1e39"},
        {"load beyond float", head + "6.0,200,500,1,1\n1,3,1e39,30,0.5,1\n", 5, "1,3,1e39"},
        {"load line missing", head + "6.0,200,500,2,1\n1,3,20,30,0.5,1\n", 6, ""},
    };
    for (const auto &c : cases) {
        const std::string path = TempDir() + "bad.lxl";
        std::ofstream(path, std::ios::binary) << c.body;
        KvScriptedResponder responder;
        KvMessageRecorder messages;
        Box_LXL_STRUCT r;
        // No case file holds 4 spans and a new record has 5, so a surviving 4 shows that neither
        // the file's count nor a reset reached the record.
        r.spanCount = 4;
        // This load lies beyond the span's load count of 0, so the check also covers slots that
        // are not in use.
        r.spans[0].loads[0].loadCase = 2;
        EXPECT_EQ(r.LoadData(path.c_str()), 0) << c.name;
        EXPECT_EQ(r.spanCount, 4) << c.name;
        EXPECT_EQ(r.spans[0].loadCount, 0) << c.name;
        EXPECT_EQ(r.spans[0].loads[0].loadCase, 2) << c.name;
        EXPECT_EQ(r.leftSupport, 1) << c.name;
        // One refusal gives one message, with no follow-up errors from later lines. The assertion
        // also guards the access to the first entry below.
        ASSERT_EQ(messages.lines.size(), 1u) << c.name;
        const std::string &m = messages.lines[0].second;
        const std::string line = "第" + std::to_string(c.line) + "行";
        // The value is searched with a space before it, so that a short one such as 3 is not found
        // inside the path or the line number.
        for (const std::string &part : {path, line, std::string(" ") + c.value})
            EXPECT_NE(m.find(part), std::string::npos) << c.name << ": " << part << " in " << m;
    }
}

// Every value field is range-checked as it is read: a bad one refuses the file
// naming file, line and field, and the record keeps what it had.
TEST(LxlRecord, BadValueFieldIsRefusedNamingTheFieldAndLeavesTheRecordUnchanged) {
    const std::string param = "0,30,35,2,1,200,1,1,0,15,0.8,1";
    const std::string span = "6.0,200,500,1,1", load = "1,6,20,30,0.5,1";
    // Puts the three given lines at 3, 4 and 5 of an otherwise complete file. Each case spoils one
    // of them and passes the valid text for the others.
    auto file = [&](const std::string &p, const std::string &s, const std::string &l) {
        return "KV_LXL_V30\n1,1,1,1\n" + p + "\n" + s + "\n" + l + "\n##Name,x\n##End\n";
    };
    // The value is given as the message prints it, not as typed in the file: -6.0 appears as -6
    // and 1e30 as a 1 with thirty zeros. A c of 0 is refused for load type 6, while loads of types
    // 1 and 3 further down are read with it.
    const struct {
        std::string body;
        int line;
        const char *field, *value;
    } cases[] = {
        {file("0,30,-1,2,1,200,1,1,0,15,0.8,1", span, load), 3, "配筋计算as(mm)", "-1"},
        {file("0,30,1000,2,1,200,1,1,0,15,0.8,1", span, load), 3, "配筋计算as(mm)", "1000"},
        {file("0,30,nan,2,1,200,1,1,0,15,0.8,1", span, load), 3, "配筋计算as(mm)", "nan"},
        {file("0,30,35,2,1,0,1,1,0,15,0.8,1", span, load), 3, "箍筋间距(mm)", "0"},
        {file("0,30,35,2,1,200,inf,1,0,15,0.8,1", span, load), 3, "支座弯矩调整系数", "inf"},
        {file("0,30,35,2,1,200,1,-1,0,15,0.8,1", span, load), 3, "跨中弯矩调整系数", "-1"},
        {file("0,30,35,2,1,200,1,1,0,101,0.8,1", span, load), 3, "支座弯矩调幅幅度(%)", "101"},
        {file("0,30,35,2,1,200,1,1,0,15,1e30,1", span, load), 3, "砼强度调整系数",
         "1000000000000000000000000000000"},
        {file(param, "-6.0,200,500,1,1", load), 4, "跨长(m)", "-6"},
        {file(param, "10001,200,500,1,1", load), 4, "跨长(m)", "10001"},
        {file(param, "6.0,-200,500,1,1", load), 4, "截面宽度(mm)", "-200"},
        {file(param, "6.0,200,-300,1,1", load), 4, "截面高度(mm)", "-300"},
        {file(param, span, "1,6,1e30,30,0.5,1"), 5, "q1", "1000000000000000000000000000000"},
        {file(param, span, "1,6,20,-2e6,0.5,1"), 5, "q2", "-2000000"},
        {file(param, span, "1,6,20,30,-0.5,1"), 5, "a(m)", "-0.5"},
        {file(param, span, "1,6,20,30,1e30,1"), 5, "a(m)", "1000000000000000000000000000000"},
        {file(param, span, "1,6,20,30,0.5,0"), 5, "c(m)", "0"},
        {file(param, span, "1,3,20,30,0.5,-1"), 5, "c(m)", "-1"},
        {file(param, span, "1,6,20,30,0.5,x"), 5, "c(m)", "x"},
    };
    for (const auto &c : cases) {
        const std::string path = TempDir() + "badvalue.lxl";
        std::ofstream(path, std::ios::binary) << c.body;
        KvScriptedResponder responder;
        KvMessageRecorder messages;
        Box_LXL_STRUCT r;
        // The record is compared through its saved bytes, which covers each written field without
        // listing them. Both saves use the same path, because the file names inside the file
        // follow it and would otherwise differ.
        const std::string saved = TempDir() + "saved.lxl";
        ASSERT_EQ(r.SaveData(saved.c_str()), 1);
        const std::string before = ReadRaw(saved);
        EXPECT_EQ(r.LoadData(path.c_str()), 0) << c.field << " " << c.value;
        ASSERT_EQ(r.SaveData(saved.c_str()), 1);
        EXPECT_EQ(ReadRaw(saved), before) << c.field << " " << c.value;
        // The recorder is also active during both saves, so a single line means that they reported
        // nothing.
        ASSERT_EQ(messages.lines.size(), 1u) << c.field;
        const std::string &m = messages.lines[0].second;
        const std::string line = "第" + std::to_string(c.line) + "行";
        for (const std::string &part :
             {path, line, std::string(c.field) + " ", std::string(c.value)})
            EXPECT_NE(m.find(part), std::string::npos) << part << " in " << m;
    }
}

// The default record's file loads and saves back the same bytes.
TEST(LxlRecord, DefaultRecordSavesAndLoadsBackTheSame) {
    Box_LXL_STRUCT r;
    const std::string path = TempDir() + "default.lxl", again = TempDir() + "again.lxl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    Box_LXL_STRUCT back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1);
    ASSERT_EQ(back.SaveData(again.c_str()), 1);
    // Reads both files in full; the comparison stops at the first ## where the common block
    // begins.
    const std::string first = ReadRaw(path), second = ReadRaw(again);
    // The file names in the common block follow the file.
    EXPECT_EQ(first.substr(0, first.find("##")), second.substr(0, second.find("##")));
}

// The checks refuse nothing the dialog can produce: the edge values read back.
TEST(LxlRecord, ValuesOurWriterProducesAllReadBack) {
    Box_LXL_STRUCT r;
    r.spanCount = 2;
    // The lowest and highest support kinds that are read; 3 is refused above.
    r.leftSupport = 0;
    r.rightSupport = 2;
    // The same field takes a concrete grade such as 30 or a modulus, so large numbers must pass
    // although 500 is refused.
    r.concreteGrade = 30000000; // a modulus in kN/m²
    r.mainBarGrade = 8;
    r.as = kLxlMaxAs;
    r.stirrupSpacing = kLxlMinSpacing;
    // The upper limit itself is accepted; 101 is refused above.
    r.redistribution = 100;
    // In order: number, length, width, height, load count, current load, loads. A width of 0 has
    // to read back, whereas a negative one is refused.
    r.spans[0] = {1, kLxlMaxLength, 0, kLxlMaxSection, 0, 1, {}};
    r.spans[1].loadCount = 20;
    // Twenty is the largest count accepted. Load cases alternate between 1 and 2 and types cycle
    // through 1 to 6, so index 19 gets type 1 + 19 % 6 = 2, the value checked after loading.
    for (int i = 0; i < 20; ++i) {
        r.spans[1].loads[i].loadCase = 1 + i % 2;
        r.spans[1].loads[i].type = 1 + i % 6;
    }
    // Index 5 has type 6 in the cycle as well, so its c is checked against the minimum length. It
    // takes the lowest q1, the highest q2 and the smallest a and c together.
    r.spans[1].loads[5] = LxlLoad{6, 1, 6, -kLxlMaxLoad, kLxlMaxLoad, 0, kLxlMinPartLength};
    // The largest position goes on another load, since index 5 already tests a at 0.
    r.spans[1].loads[0].a = kLxlMaxPosition;
    const std::string path = TempDir() + "edge.lxl";
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    Box_LXL_STRUCT back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1);
    EXPECT_EQ(back.concreteGrade, 30000000);
    EXPECT_EQ(back.spans[1].loadCount, 20);
    EXPECT_EQ(back.spans[1].loads[19].type, 2);
    EXPECT_FLOAT_EQ(back.spans[0].length, kLxlMaxLength);
    EXPECT_FLOAT_EQ(back.spans[1].loads[5].c, kLxlMinPartLength);
}

// A foreign tag is put to the user as a question box, so it is caught by the responder and not by
// the message recorder used for bad values.
TEST(LxlRecord, WrongTagShowsTheMismatchMessage) {
    const std::string path = TempDir() + "wrong.lxl";
    std::ofstream(path, std::ios::binary) << "HYDRAULIC_TUNNEL_LINING_V10\n";
    KvScriptedResponder responder;
    Box_LXL_STRUCT r;
    EXPECT_EQ(r.LoadData(path.c_str()), 0);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, "文件类型不匹配 !\n" + path);
}

TEST(LxlRecord, FailedSaveIsReportedWithTheFileName) {
    const std::string path = TempDir() + "dir.lxl";
    // Opening a directory for writing fails on the usual platforms, with no need to change
    // permissions. The call accepts a directory left over from an earlier run.
    std::filesystem::create_directories(path); // a directory where the file should go
    KvMessageRecorder messages;
    Box_LXL_STRUCT r;
    EXPECT_EQ(r.SaveData(path.c_str()), 0);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].second.find(path), std::string::npos);
}

// Item B (3 spans) read after item A (5 spans, more loads per span): what B's
// file does not hold is a new record's, so raising a count in the dialog never
// brings back A's spans or loads.
TEST(LxlRecord, ShorterFileAfterALongerOneLeavesNoneOfTheEarlierItemsSpansOrLoads) {
    // None of A's lengths (3.5 to 7.5 in steps of 1), widths or heights equals the defaults 6, 200
    // and 500, so anything left over from A is told apart from a new record.
    Box_LXL_STRUCT a;
    a.spanCount = 5;
    for (int k = 0; k < 5; ++k) {
        a.spans[k].length = 3.5f + k;
        a.spans[k].width = 300 + k;
        a.spans[k].height = 700 + k;
        a.spans[k].loadCount = 3;
        a.spans[k].currentLoad = 3;
        for (int i = 0; i < 3; ++i)
            a.spans[k].loads[i] = LxlLoad{i + 1, 2, 6, 11.0f + i, 12.0f + k, 0.25f, 0.75f};
    }
    const std::string pathA = TempDir() + "a.lxl", pathB = TempDir() + "b.lxl";
    ASSERT_EQ(a.SaveData(pathA.c_str()), 1);
    // B announces 1, 0 and 2 loads for its three spans, covering a partly filled, an empty and a
    // differently filled load list.
    std::ofstream(pathB, std::ios::binary)
        << "KV_LXL_V30\n3,1,1,1\n0,30,35,2,1,200,1,1,0,15,0.8,1\n"
           "4.0,250,600,1,1\n1,1,50,0,2,0\n"
           "5.0,250,600,0,1\n"
           "6.0,250,600,2,1\n1,3,20,0,0,0\n2,3,10,0,0,0\n"
           "##Name,B\n##End\n";
    // Both files go into the same record on purpose; a separate record for B could not show
    // leftovers.
    Box_LXL_STRUCT r;
    ASSERT_EQ(r.LoadData(pathA.c_str()), 1);
    ASSERT_EQ(r.LoadData(pathB.c_str()), 1);
    ASSERT_EQ(r.spanCount, 3);

    const Box_LXL_STRUCT fresh; // the oracle: a record nobody has read into
    // Exact comparison is right here: the untouched slots should hold the very same defaults, with
    // no rounding through text.
    auto sameLoad = [](const LxlLoad &x, const LxlLoad &y) {
        return x.number == y.number && x.loadCase == y.loadCase && x.type == y.type &&
               x.q1 == y.q1 && x.q2 == y.q2 && x.a == y.a && x.c == y.c;
    };
    // Spans 4 and 5 whole, with every load.
    for (int k = 3; k < 5; ++k) {
        const LxlSpan &got = r.spans[k], &want = fresh.spans[k];
        EXPECT_EQ(got.number, want.number) << k;
        EXPECT_EQ(got.length, want.length) << k;
        EXPECT_EQ(got.width, want.width) << k;
        EXPECT_EQ(got.height, want.height) << k;
        EXPECT_EQ(got.loadCount, want.loadCount) << k;
        EXPECT_EQ(got.currentLoad, want.currentLoad) << k;
        // Runs to the capacity of the array and not to the load count, because a leftover beyond
        // the count would reappear once the user raises it.
        for (int i = 0; i < kLxlMaxLoads; ++i)
            EXPECT_TRUE(sameLoad(got.loads[i], want.loads[i]))
                << "span " << k + 1 << " load " << i + 1;
    }
    // Loads beyond each of B's span counts (1, 0, 2).
    const int counts[3] = {1, 0, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.spans[k].loadCount, counts[k]);
        // Starts at the first slot B does not fill: index 1 in the first span, 0 in the second and
        // 2 in the third.
        for (int i = counts[k]; i < kLxlMaxLoads; ++i)
            EXPECT_TRUE(sameLoad(r.spans[k].loads[i], fresh.spans[k].loads[i]))
                << "span " << k + 1 << " load " << i + 1;
    }
    // What B holds is B's.
    EXPECT_FLOAT_EQ(r.spans[0].length, 4.0f);
    // A had type 6 and q1 = 11 in this slot, so type 1 and 50 can come from B's file alone.
    EXPECT_EQ(r.spans[0].loads[0].type, 1);
    EXPECT_FLOAT_EQ(r.spans[0].loads[0].q1, 50.0f);
    EXPECT_FLOAT_EQ(r.spans[2].loads[1].q1, 10.0f);
    EXPECT_EQ(r.m_strName, "B");
}
