// The record base must write and read the common block of a tagged record file, keep its limits,
// and recognise tags.
#include "corekit.h"
#include "corekit/record_fields.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A record as the modules write them: tag, one value line, common block, one trailing flag line.
class WallRecord : public CJsBaseData {
  public:
    // WrongTagLeavesRecordUnchanged relies on the 250 default to show that a refused load stored
    // nothing, so the two must change together.
    int thickness = 250, grade = 25, flag = 0;
    float factor = 1.0f;

    // Results are cleared before the one entry is added, because both saving and loading come
    // through here and a second call would otherwise append a duplicate.
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("查询内容", base + "_QIANG.DXF", base + "_QIANG.RTF");
        return 1;
    }
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "KV_LKQ_V30");
        std::fprintf(fp, "%d,%d,%f\n", thickness, grade, factor);
        // The names are derived from the path before the common block is written, so the block
        // stores results that match the file being saved.
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
        std::fprintf(fp, "%d\n", flag);
        // Buffered text may only reach the disk on close, so the result of fclose decides whether
        // the save succeeded.
        return std::fclose(fp) == 0;
    }
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        // The check consumes the tag line and gives the 1-based position of the matching tag, 0
        // for no match and -1 for an empty file, so anything not positive is refused before a
        // field is touched.
        if (CheckMultiBiaoShi(fp, "KV_LKQ_V20;KV_LKQ_V30", -1) <= 0) {
            std::fclose(fp);
            tell_error(0, "文件类型不匹配 !");
            return 0;
        }
        char buf[290];
        if (fgets_skip_comment(buf, 290, fp))
            JSVsscanf::vsscanf(buf, "%d,%d,%f\n", &thickness, &grade, &factor);
        // The block reader stops after its ##End, or before the first line that is not part of the
        // block, which leaves the flag line for the next read.
        CJsBaseData::LoadData(fp);
        if (fgets_skip_comment(buf, 290, fp))
            JSVsscanf::vsscanf(buf, "%d\n", &flag);
        std::fclose(fp);
        // This has to follow the block reader: the names built from the path replace those stored
        // in the file, so a record that was copied or renamed points at its own results.
        SetFileName_(path);
        return 1;
    }
};

class RecordTest : public KvWorkDirTest {
  protected:
    RecordTest() : KvWorkDirTest("kv_rec_") {}
};

} // namespace

TEST_F(RecordTest, CommonBlockRoundTrip) {
    WallRecord a;
    a.m_strName = "外墙 WQ-2";
    a.thickness = 400;
    a.factor = 1.5f;
    a.flag = 1;
    const std::string path = (dir / "&KV_0012.dat").string();
    ASSERT_EQ(a.SaveData(path.c_str()), 1);
    // The base is the path without its directory and extension, and the result names are built
    // from it.
    EXPECT_EQ(a.m_strFileName, "&KV_0012");
    EXPECT_EQ(a.GetDxfFileName(0), "&KV_0012_QIANG.DXF");

    WallRecord b;
    ASSERT_EQ(b.LoadData(path.c_str()), 1);
    EXPECT_EQ(b.m_strName, "外墙 WQ-2");
    EXPECT_EQ(b.thickness, 400);
    EXPECT_FLOAT_EQ(b.factor, 1.5f);
    EXPECT_EQ(b.flag, 1); // the line after the block is still read by the record
    EXPECT_EQ(b.GetResultCount(), 1);
    EXPECT_EQ(b.GetLabel(0), "查询内容");
    EXPECT_EQ(b.GetRtfFileName(0), "&KV_0012_QIANG.RTF");
    // An index past the last result gives an empty string.
    EXPECT_EQ(b.GetRtfFileName(1), "");

    // Saving again gives the same bytes: an unchanged record compares equal.
    const std::string again = (dir / "&KV_0012.tmp").string();
    // The second file differs only in its extension. The base stays &KV_0012, so the result names
    // stored in the block are the same; another base would change the bytes.
    ASSERT_EQ(b.SaveData(again.c_str()), 1);
    // FileCompare gives a nonzero value when the files are equal.
    EXPECT_NE(FileCompare(path.c_str(), again.c_str()), 0);
}

TEST_F(RecordTest, ReadsHandWrittenGbkFixture) {
    const fs::path src = fs::path(KV_TEST_DATA) / "corekit" / "record_lkq_v30.dat";
    WallRecord r;
    // 9 is neither the default nor the value in the file, so the 1 expected below can only come
    // from reading the trailing line.
    r.flag = 9;
    ASSERT_EQ(r.LoadData(src.string().c_str()), 1);
    EXPECT_EQ(r.thickness, 300);
    EXPECT_EQ(r.grade, 30);
    EXPECT_FLOAT_EQ(r.factor, 1.25f);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.m_strName, "临空墙 LKQ-1");
    // SetFileName_ rebuilds the results from the file's base.
    EXPECT_EQ(r.m_strFileName, "record_lkq_v30");
    EXPECT_EQ(r.GetDxfFileName(0), "record_lkq_v30_QIANG.DXF");

    // The base's own reader takes the stored results as written.
    FILE *fp = KvFopen(src.string(), "rt");
    ASSERT_NE(fp, nullptr);
    char buf[290];
    // Two reads step over the tag line and the value line, because the base's reader expects to
    // start at the common block.
    fgets_skip_comment(buf, 290, fp);
    fgets_skip_comment(buf, 290, fp);
    // A plain base object never runs WallRecord's SetFileName, so both stored results survive
    // here, while the load above ended with the one rebuilt result.
    CJsBaseData base;
    ASSERT_EQ(base.LoadData(fp), 1);
    std::fclose(fp);
    ASSERT_EQ(base.GetResultCount(), 2);
    EXPECT_EQ(base.GetLabel(1), "配筋简图");
    EXPECT_EQ(base.GetDxfFileName(1), "&KV_0007_PJ.DXF");
    EXPECT_EQ(base.GetRtfFileName(0), "&KV_0007_QIANG.RTF");
}

TEST_F(RecordTest, WrongTagLeavesRecordUnchanged) {
    const fs::path p = dir / "x.dat";
    // Apart from its tag this is a well-formed record, so a load that ignored the tag would show
    // up as thickness 500 and name x.
    ASSERT_TRUE(KvWriteTextFile(p.string(), "KV_BEAM_V30\n500,40,2.0\n##Name,x\n##End\n"));
    WallRecord r;
    r.m_strName = "keep";
    KvMessageRecorder rec;
    EXPECT_EQ(r.LoadData(p.string().c_str()), 0);
    EXPECT_EQ(r.thickness, 250);
    EXPECT_EQ(r.m_strName, "keep");
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].second, "文件类型不匹配 !");
}

// Checks the limits on both ways in, the block reader and AddResult: 50 results, 99 bytes of label
// and 59 of file name.
TEST(RecordLimits, SixtyResultsYieldFiftyAndFieldsAreCut) {
    std::string text = "##Name,n\n";
    for (int i = 0; i < 60; ++i)
        text += "##ChaXun,r" + std::to_string(i) + ",a.dxf,a.rtf\n";
    const std::string longLabel(120, 'L');
    const std::string longName = std::string(70, 'N') + ".DXF";
    text += "##End\nnext\n";
    FILE *fp = std::tmpfile();
    std::fputs(text.c_str(), fp);
    std::rewind(fp);
    CJsBaseData r;
    ASSERT_EQ(r.LoadData(fp), 1);
    // Results 0 to 49 are kept. The ten lines beyond them are still consumed up to ##End,
    // otherwise the next read would return a ##ChaXun line instead of "next".
    EXPECT_EQ(r.GetResultCount(), 50);
    EXPECT_EQ(r.GetLabel(49), "r49");
    char buf[16];
    ASSERT_NE(fgets_skip_comment(buf, sizeof buf, fp), nullptr);
    EXPECT_STREQ(buf, "next\n");
    std::fclose(fp);

    r.ClearResults();
    // AddResult returns the index of the new entry, here 0 because the list was just cleared.
    ASSERT_EQ(r.AddResult(longLabel, longName, "a,b.rtf"), 0);
    EXPECT_EQ(r.GetLabel(0).size(), 99u);
    EXPECT_EQ(r.GetDxfFileName(0).size(), 59u);
    // A comma separates the fields of a ##ChaXun line, so one inside a file name is replaced to
    // keep the stored line readable.
    EXPECT_EQ(r.GetRtfFileName(0), "a_b.rtf");
    // 50 Chinese characters are 100 GBK bytes: the label keeps 49 of them.
    std::string zh;
    for (int i = 0; i < 50; ++i)
        zh += "配";
    r.ClearResults();
    r.AddResult(zh, "", "");
    // The limit counts GBK bytes: 49 characters take 98 of the 99, and a 50th would need 100. It
    // is dropped whole rather than split, and each kept character is 3 bytes in UTF-8.
    EXPECT_EQ(r.GetLabel(0).size(), 49u * 3u);
    // One result is already there, so these 59 calls make 60 attempts; the list stops at 50 and
    // further calls return -1.
    for (int i = 1; i < 60; ++i)
        r.AddResult("x", "", "");
    EXPECT_EQ(r.GetResultCount(), 50);
    EXPECT_EQ(r.AddResult("x", "", ""), -1);
}

TEST(RecordLimits, BlockWithoutEndLeavesNextLineUnread) {
    FILE *fp = std::tmpfile();
    std::fputs("##Name,abc,def\n##ChaXun,l,d.dxf,r.rtf\n7,8\n", fp);
    std::rewind(fp);
    CJsBaseData r;
    ASSERT_EQ(r.LoadData(fp), 1);
    // The name is everything after the first comma, so later commas belong to it.
    EXPECT_EQ(r.m_strName, "abc,def");
    char buf[16];
    ASSERT_NE(fgets_skip_comment(buf, sizeof buf, fp), nullptr);
    EXPECT_STREQ(buf, "7,8\n");
    std::fclose(fp);
}

TEST(Tags, CheckTable) {
    struct Case {
        const char *name;
        const char *firstLine;
        const char *tags;
        // The 1-based position of the tag found in the list, 0 for none, -1 when there is no line
        // to read. If several tags occur in the line the longest wins: "KuoSan_V10 extra" contains
        // both tags and gives 2.
        int multi;  // CheckMultiBiaoShi
        // A plain search for one tag inside the line, so KuoSan_V1 is also found in "KuoSan_V10
        // extra". An empty file gives 0 here, not -1.
        int single; // CheckBiaoShi with the first tag
    } cases[] = {
        {"older version", "KV_LKQ_V20\n", "KV_LKQ_V20;KV_LKQ_V30;KV_LKQ_V40", 1, 1},
        {"newest version", "KV_LKQ_V40\r\n", "KV_LKQ_V20;KV_LKQ_V30;KV_LKQ_V40", 3, 0},
        {"other module", "KV_LXL_V30\n", "KV_LKQ_V20;KV_LKQ_V30", 0, 0},
        {"exact tag before a longer one", "KuoSan_V1\n", "KuoSan_V1;KuoSan_V10", 1, 1},
        {"longer tag wins in a longer line", "KuoSan_V10 extra\n", "KuoSan_V1;KuoSan_V10", 2, 1},
        {"tag inside the line", "## KV_WLLG_V30 ##\n", "KV_WLLG_V20;KV_WLLG_V30", 2, 0},
        {"empty file", "", "KV_LKQ_V20", -1, 0},
    };
    for (const auto &c : cases) {
        for (int single = 0; single < 2; ++single) {
            // Each check reads the first line away, so both forms need a fresh file.
            FILE *fp = std::tmpfile();
            std::fputs(c.firstLine, fp);
            std::rewind(fp);
            if (single) {
                std::string first = c.tags;
                // With a single tag there is no semicolon; find then gives npos and substr keeps
                // the whole string.
                first = first.substr(0, first.find(';'));
                EXPECT_EQ(CJsBaseData::CheckBiaoShi(fp, first.c_str()), c.single) << c.name;
            } else {
                EXPECT_EQ(CJsBaseData::CheckMultiBiaoShi(fp, c.tags, -1), c.multi) << c.name;
            }
            std::fclose(fp);
        }
    }
    EXPECT_EQ(CJsBaseData::CheckMultiBiaoShi(nullptr, "A", -1), -1);

    FILE *fp = std::tmpfile();
    CJsBaseData::SetBiaoShi(fp, "KV_JZL_V30");
    // A stream open for update must be repositioned between writing and reading, and the tag is
    // expected on the first line.
    std::rewind(fp);
    EXPECT_EQ(CJsBaseData::CheckBiaoShi(fp, "KV_JZL_V30"), 1);
    std::fclose(fp);
}

TEST(Tags, SetFileNameUnderscoreDerivesTheBase) {
    struct Case {
        // Both slash and backslash end the directory part, and only the last extension is removed,
        // so a.b.dat keeps a.b.
        const char *path;
        const char *base;
    } cases[] = {
        {"/w/&KV_0003.dat", "&KV_0003"},
        {"C:\\old\\dir\\Wall.LKQ", "Wall"},
        {"&KV_0004", "&KV_0004"},
        {"/w/a.b.dat", "a.b"},
    };
    for (const auto &c : cases) {
        CJsBaseData r;
        r.SetFileName_(c.path);
        EXPECT_EQ(r.m_strFileName, c.base) << c.path;
    }
}

// The record reader counts every line of the file (tag and comments too), and
// the first value out of range refuses the file naming file, line and value.
TEST(RecordReader, FirstValueOutOfRangeNamesFileLineAndValue) {
    FILE *fp = std::tmpfile();
    std::fputs("TAG\n// comment\n3,1\n  // another\n// and one more\n-2147483648,7\n", fp);
    std::rewind(fp);
    CJsBaseData::CheckBiaoShi(fp, "TAG");
    // Without a third argument the count starts at 1, for the tag line already read by
    // CheckBiaoShi.
    CJsRecordReader rd(fp, "/w/beam.lxl");
    int a = 0, b = 0;
    EXPECT_TRUE(rd.ScanAll(2, "%d,%d", &a, &b));
    EXPECT_EQ(rd.Line(), 3);
    EXPECT_TRUE(rd.Range("count", a, 1, 30));
    EXPECT_TRUE(rd.ScanAll(2, "%d,%d", &a, &b));
    EXPECT_EQ(rd.Line(), 6);
    EXPECT_FALSE(rd.Range("load case", a, 1, 2));
    EXPECT_FALSE(rd.Range("type", b, 1, 6)); // later checks fail as well, the first failure stays
    EXPECT_FALSE(rd.Ok());
    for (const char *part : {"/w/beam.lxl", "第6行", "load case", "-2147483648"})
        EXPECT_NE(rd.Error().find(part), std::string::npos) << part << " in " << rd.Error();
    KvMessageRecorder messages;
    // Refuse reports the stored error and returns 0, the value a failed load returns. The message
    // carries code 6, which leaves JS_ERROR_CODE at 0.
    EXPECT_EQ(rd.Refuse(), 0);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_EQ(messages.lines[0], (std::pair<int, std::string>{6, rd.Error()}));
    std::fclose(fp);
}

TEST(RecordReader, MissingOrShortLinesAndNonNumbersFail) {
    struct Case {
        const char *body;
        const char *why;
    } cases[] = {
        {"1,2\n", "数据行缺失"},      // the second line is missing
        {"1,2\n3\n", "数据行不完整"}, // short of a field
        {"1,2\nnan,4\n", "数据行不完整"},
        {"1,2\nabc,4\n",
         "第2行: 数据行不完整, 第1项 \"abc\" 不是有效数值: abc,4"}, // named by place
        {"1,2\n3,4.5\n", "第2行: 数据行不完整, 第2项 \"4.5\" 不是有效数值"},
    };
    for (const auto &c : cases) {
        FILE *fp = std::tmpfile();
        std::fputs(c.body, fp);
        std::rewind(fp);
        CJsRecordReader rd(fp, "x.rec", 0);
        int a = 0, b = 0;
        EXPECT_TRUE(rd.ScanAll(2, "%d,%d", &a, &b)) << c.body;
        EXPECT_FALSE(rd.ScanAll(2, "%d,%d", &a, &b)) << c.body;
        EXPECT_NE(rd.Error().find(c.why), std::string::npos) << rd.Error();
        // 0 lies inside 0 to 1, so only the earlier failure can make this check fail.
        float f = 0;
        EXPECT_FALSE(rd.Range("f", f, 0.0f, 1.0f)) << "a failed reader fails every check";
        std::fclose(fp);
    }
    CJsRecordReader rd(nullptr, "x.rec");
    // NaN compares false with both bounds, so a check that only looked for values below or above
    // the range would let it pass.
    EXPECT_FALSE(rd.Range("nan", std::nanf(""), -1.0f, 1.0f));
}

// An older layout may end a line early: the targets it does not reach keep their
// values; a field that is there must convert, and the line must be there.
TEST(RecordReader, LeadingFieldsOfAnOlderLayout) {
    struct Case {
        const char *line;
        // The number of targets filled before the line ended or a field failed to convert;
        // "1,inf,3" gives 1.
        int stored;
        const char *why; // empty: read
        int a, b, c;
    } cases[] = {
        {"1,2,3\n", 3, "", 1, 2, 3},
        {"1,2\n", 2, "", 1, 2, -7},
        {"1,2,3,4\n", 3, "", 1, 2, 3}, // a newer layout's extra field is left
        {" \n", 0, "", -7, -7, -7},
        {"1,inf,3\n", 1, "第2项 \"inf\" 不是有效数值", 1, -7, -7},
        {"1,2,2.5\n", 2, "第3项 \"2.5\" 不是有效数值", 1, 2, -7},
        {"1,,3\n", 1, "第2项 \"\"", 1, -7, -7},
        {"", 0, "数据行缺失", -7, -7, -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        FILE *fp = std::tmpfile();
        std::fputs(c.line, fp);
        std::rewind(fp);
        CJsRecordReader rd(fp, "x.rec");
        // -7 appears in no line, so a target that still holds it was not written.
        int a = -7, b = -7, v = -7;
        EXPECT_EQ(KvScanLeading(rd, 3, "%d,%d,%d", &a, &b, &v), c.stored);
        EXPECT_EQ(rd.Ok(), !*c.why) << rd.Error();
        // For rows that read, the expected text is empty and find succeeds at once; only failing
        // rows test the message.
        EXPECT_NE(rd.Error().find(c.why), std::string::npos) << rd.Error();
        if (*c.why) {
            EXPECT_NE(rd.Error().find("x.rec 第2行"), std::string::npos) << rd.Error();
        } else {
            EXPECT_EQ((std::vector<int>{a, b, v}), (std::vector<int>{c.a, c.b, c.c}));
        }
        std::fclose(fp);
    }
}

// A whole line: every field there and converted, named when it is not.
TEST(RecordReader, WholeLinesNameTheFieldThatDoesNotConvert) {
    struct Case {
        const char *line, *why;
    } cases[] = {
        {"1,2\n", ""},
        {"1\n", "数据行不完整: 1"},
        {"1,\n", "第2项 \"\" 不是有效数值"}, // a line cut after its comma
        {"nan,2\n", "第1项 \"nan\" 不是有效数值"},
        {"1,99999999999\n", "第2项 \"99999999999\""},
        {"##Name,x\n", "数据行缺失"}, // the common block where a value line belongs
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        FILE *fp = std::tmpfile();
        std::fputs(c.line, fp);
        std::rewind(fp);
        CJsRecordReader rd(fp, "x.rec");
        int a = 0, b = 0;
        // Unlike KvScanLeading, a line that ends early is a failure here: "1" is refused although
        // its one field converts.
        EXPECT_EQ(KvScanWhole(rd, 2, "%d,%d", &a, &b), !*c.why);
        EXPECT_NE(rd.Error().find(c.why), std::string::npos) << rd.Error();
        std::fclose(fp);
    }
}

TEST(RecordReader, SyncLineCountsLinesReadPastTheReader) {
    FILE *fp = std::tmpfile();
    std::fputs("TAG\n1\n2\n3", fp);
    std::rewind(fp);
    CJsRecordReader rd(fp, "x.rec", 0);
    char buf[64];
    // These reads bypass the reader, so its own count stays at 0 until SyncLine brings it up to
    // the stream's position.
    for (int i = 0; i < 3; ++i)
        fgets_skip_comment(buf, sizeof buf, fp);
    rd.SyncLine();
    EXPECT_EQ(rd.Line(), 3);
    fgets_skip_comment(buf, sizeof buf, fp); // the last line has no line end
    rd.SyncLine();
    // The unfinished last line counts as a line too, giving 4 although the file holds only three
    // line ends.
    EXPECT_EQ(rd.Line(), 4);
    std::fclose(fp);
}

TEST(RecordReader, FailedSaveIsReportedWithTheFileName) {
    const fs::path dir = fs::path(KvTestTempDir("jsbase")) / "item.dat";
    // A directory cannot be opened for writing, which makes the save fail whatever permissions the
    // test runs with.
    fs::create_directories(dir); // a directory where the file should go
    KvMessageRecorder messages;
    CJsBaseData r;
    EXPECT_EQ(r.SaveData(dir.string().c_str()), 0);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].second.find(dir.string()), std::string::npos);
}
