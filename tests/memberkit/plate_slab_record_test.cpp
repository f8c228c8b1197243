// The slab record reads a hand-written file, survives a round trip and refuses bad files unchanged.
#include "memberkit/plate.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Catches what the record reports while a test runs: text sent to the message sink collects in
// messages, and questions put to the user collect in boxes, so a test can check both the wording
// and the channel. Files go to a directory of the fixture's own.
class SlabRecord : public testing::Test {
  protected:
    void SetUp() override {
        dir = KvTestTempDir("slab_record");
        // The sink's int argument is dropped, so the tests see only the text. A newline ends each
        // entry, which keeps several reports apart in one string.
        oldSink = SetMessageSink([this](int, const std::string &t) { messages += t + "\n"; });
        // Each question is answered with IDOK and its text is kept. The added newline is part of
        // what an exact comparison with boxes must expect.
        oldResponder = SetKvResponder([this](const KvQuestion &q) {
            boxes += q.text + "\n";
            KvAnswer a;
            a.button = IDOK;
            return a;
        });
    }
    // Both callbacks capture this, so the old ones must go back before the fixture is destroyed;
    // otherwise a later message would write into a dead object.
    void TearDown() override {
        SetMessageSink(oldSink);
        SetKvResponder(oldResponder);
    }
    std::string Path(const char *name) const { return (dir / name).string(); }
    void WriteBytes(const char *name, const std::string &bytes) const {
        WriteRaw(Path(name), bytes);
    }
    std::string ReadBytes(const std::string &path) const { return ReadRaw(path); }

    fs::path dir;
    std::string messages, boxes;
    KvMessageSink oldSink;
    KvResponder oldResponder;
};

// Integers and the name must match exactly, while EXPECT_FLOAT_EQ allows 4 ULPs for values that
// went through decimal text. The checks do not stop at the first difference, so one run lists
// every field that was lost. m_nKind and m_strFileName are not compared.
void ExpectSame(const BAN_JS_STRUCT &a, const BAN_JS_STRUCT &b) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.m_nEdge[k], b.m_nEdge[k]);
        EXPECT_EQ(a.m_nCorner[k], b.m_nCorner[k]);
        EXPECT_FLOAT_EQ(a.m_fMEdgeIn[k], b.m_fMEdgeIn[k]);
        EXPECT_FLOAT_EQ(a.m_fMEdge[k], b.m_fMEdge[k]);
        EXPECT_FLOAT_EQ(a.m_fV[k], b.m_fV[k]);
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(a.m_fAs[k], b.m_fAs[k]);
        EXPECT_FLOAT_EQ(a.m_fAs1[k], b.m_fAs1[k]);
    }
    // ia and ib are compared by position, so a new field has to go into both lists at the same
    // place. A failure prints only the index, counted from 0: "int value 3" is m_nT.
    const int ia[] = {a.m_nBanNo, a.m_nCon,        a.m_nRein,   a.m_nT,     a.m_nSteam,
                      a.m_nAs,    a.m_nLoadDerive, a.m_nMethod, a.m_nClass, a.m_nBuildForm};
    const int ib[] = {b.m_nBanNo, b.m_nCon,        b.m_nRein,   b.m_nT,     b.m_nSteam,
                      b.m_nAs,    b.m_nLoadDerive, b.m_nMethod, b.m_nClass, b.m_nBuildForm};
    for (size_t k = 0; k < std::size(ia); ++k)
        EXPECT_EQ(ia[k], ib[k]) << "int value " << k;
    // The same pairing by position holds here; "float value 7" is m_fFixity.
    const float fa[] = {a.m_fQ,           a.m_fA,           a.m_fB,           a.m_fBeta,
                        a.m_fKMid,        a.m_fKSup,        a.m_fTw,          a.m_fFixity,
                        a.m_fShearFactor, a.m_fSelfWeight,  a.m_fFinishT,     a.m_fFinishGamma,
                        a.m_fOtherStatic, a.m_fQe,          a.m_fSoilGamma,   a.m_fSoilT,
                        a.m_fRoofDesign,  a.m_fBuildingW,   a.m_fFoundationA, a.m_fBuoyancy,
                        a.m_fBaseWeight,  a.m_fFloorDesign, a.m_fMx,          a.m_fMy};
    const float fb[] = {b.m_fQ,           b.m_fA,           b.m_fB,           b.m_fBeta,
                        b.m_fKMid,        b.m_fKSup,        b.m_fTw,          b.m_fFixity,
                        b.m_fShearFactor, b.m_fSelfWeight,  b.m_fFinishT,     b.m_fFinishGamma,
                        b.m_fOtherStatic, b.m_fQe,          b.m_fSoilGamma,   b.m_fSoilT,
                        b.m_fRoofDesign,  b.m_fBuildingW,   b.m_fFoundationA, b.m_fBuoyancy,
                        b.m_fBaseWeight,  b.m_fFloorDesign, b.m_fMx,          b.m_fMy};
    for (size_t k = 0; k < std::size(fa); ++k)
        EXPECT_FLOAT_EQ(fa[k], fb[k]) << "float value " << k;
    EXPECT_EQ(a.m_strName, b.m_strName);
}

} // namespace

TEST_F(SlabRecord, ReadsHandWrittenFloorSlabFile) {
    BAN_JS_STRUCT r;
    // The kind is set before the load and checked after it, so reading this file has to leave it
    // at 1.
    r.m_nKind = 1;
    // ASSERT stops the test here, since the checks below mean nothing on a record that was not
    // read; the collected messages then show the reason.
    ASSERT_EQ(r.LoadData((std::string(KV_TEST_DATA) + "/memberkit/slab_floor_v10.DB").c_str()), 1)
        << messages;
    EXPECT_EQ(r.m_nKind, 1);
    EXPECT_EQ(r.m_strName, "底板 DB-7");
    // The last edge has code 0, so the reader must accept 0 as well as 1 and 2.
    const int edges[4] = {1, 2, 1, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.m_nEdge[k], edges[k]);
    EXPECT_EQ(r.m_nBanNo, 7);
    EXPECT_EQ(r.m_nCon, 35);
    EXPECT_EQ(r.m_nT, 350);
    EXPECT_EQ(r.m_nAs, 40);
    EXPECT_EQ(r.m_nSteam, 1);
    EXPECT_EQ(r.m_nLoadDerive, 1);
    EXPECT_FLOAT_EQ(r.m_fQ, 120.5f);
    EXPECT_FLOAT_EQ(r.m_fA, 7.2f);
    EXPECT_FLOAT_EQ(r.m_fB, 5.4f);
    EXPECT_FLOAT_EQ(r.m_fBeta, 1.8f);
    EXPECT_FLOAT_EQ(r.m_fFixity, 0.6f);
    EXPECT_FLOAT_EQ(r.m_fTw, 400);
    EXPECT_FLOAT_EQ(r.m_fMEdgeIn[3], 12.5f);
    EXPECT_FLOAT_EQ(r.m_fQe, 55);
    EXPECT_EQ(r.m_nClass, 2);
    EXPECT_EQ(r.m_nBuildForm, 1);
    EXPECT_FLOAT_EQ(r.m_fBuildingW, 36000);
    EXPECT_FLOAT_EQ(r.m_fFloorDesign, 166);
    // The result list follows the name the file was read under.
    EXPECT_EQ(r.m_strFileName, "slab_floor_v10");
    // Result names are built from the file name without its directory and .DB extension, with _BAN
    // and the new extension added.
    EXPECT_EQ(r.GetDxfFileName(0), "slab_floor_v10_BAN.DXF");
    EXPECT_EQ(r.GetRtfFileName(0), "slab_floor_v10_BAN.RTF");
    EXPECT_EQ(r.GetLabel(0), "查询内容");
}

TEST_F(SlabRecord, RoundTripKeepsEveryValue) {
    BAN_JS_STRUCT r;
    r.m_strName = "顶板 LB-2";
    // Values that depend on k differ within each moment, shear and reinforcement array, so two
    // swapped entries would show. The edge codes run 0, 1, 2, 0.
    for (int k = 0; k < 4; ++k) {
        r.m_nEdge[k] = k % 3;
        r.m_nCorner[k] = k & 1;
        r.m_fMEdgeIn[k] = 1.25f * k;
        r.m_fMEdge[k] = -10.5f - k;
        r.m_fV[k] = 100.25f + k;
    }
    for (int k = 0; k < 6; ++k) {
        r.m_fAs[k] = 500 + k;
        // Entry 3 is −1 among values from 200.5 to 205.5: a negative result has to survive the
        // file too.
        r.m_fAs1[k] = k == 3 ? -1.0f : 200.5f + k;
    }
    r.m_nBanNo = 12;
    r.m_nCon = 40;
    r.m_nRein = 5;
    r.m_nT = 450;
    r.m_nSteam = 1;
    r.m_nAs = 45;
    r.m_nLoadDerive = 1;
    r.m_nMethod = 1;
    r.m_nClass = 4;
    r.m_nBuildForm = 2;
    r.m_fQ = 88.0f;
    r.m_fA = 8.4f;
    r.m_fB = 6.3f;
    // The inputs must stay inside the ranges LoadData accepts, or the read below fails. 2.0 is the
    // upper limit of β and still reads.
    r.m_fBeta = 2.0f;
    r.m_fKMid = 1.05f;
    r.m_fKSup = 1.15f;
    r.m_fTw = 350;
    r.m_fFixity = 0.35f;
    r.m_fShearFactor = 0.9f;
    r.m_fSelfWeight = 11.25f;
    r.m_fFinishT = 80;
    r.m_fFinishGamma = 22;
    r.m_fOtherStatic = 1.5f;
    r.m_fQe = 60;
    r.m_fSoilGamma = 19;
    r.m_fSoilT = 1.5f;
    r.m_fRoofDesign = 102.3f;
    r.m_fBuildingW = 12345.5f;
    r.m_fFoundationA = 321.25f;
    r.m_fBuoyancy = 30;
    r.m_fBaseWeight = 9.5f;
    r.m_fFloorDesign = 77.7f;
    r.m_fMx = 33.3f;
    r.m_fMy = 22.2f;

    const std::string path = Path("SLAB.LB");
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    // Saving also renames the record: it takes the stem of the path, "SLAB" from SLAB.LB.
    EXPECT_EQ(r.m_strFileName, "SLAB");
    const std::string bytes = ReadBytes(path);
    // rfind with position 0 can match only at the start, so the tag has to be the very first bytes
    // of the file.
    EXPECT_EQ(bytes.rfind("KV_BAN_V10\n", 0), 0u);
    EXPECT_NE(bytes.find(Utf8ToGbk("##Name,顶板 LB-2")), std::string::npos); // GBK on disk
    EXPECT_NE(bytes.find("##ChaXun,"), std::string::npos);

    // A fresh record, so whatever matches must have come from the file and not from values still
    // in memory.
    BAN_JS_STRUCT back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1) << messages;
    ExpectSame(r, back);
}

TEST_F(SlabRecord, BadFilesLeaveTheRecordUnchanged) {
    BAN_JS_STRUCT good;
    good.m_strName = "原值";
    // The cases below find the load by its saved text "42.000000", so this number and theirs must
    // change together.
    good.m_fQ = 42;
    const std::string okPath = Path("ok.DB");
    ASSERT_EQ(good.SaveData(okPath.c_str()), 1);
    const std::string okText = ReadBytes(okPath);

    struct Case {
        const char *name;
        std::string bytes;
        bool wrongTag;
    } cases[] = {
        {"wrong tag", "KV_LXL_V30\n1,1,1,1,0,0,0,0,1\n", true},
        {"text in a number field",
         [&] {
             std::string t = okText;
             // "4x2" begins with a valid digit; a reader that stopped at the first bad character
             // would take it as 4.
             t.replace(t.find("42.000000"), 9, "4x2");
             return t;
         }(),
         false},
        {"file cut short", okText.substr(0, okText.size() / 2), false},
        {"side a of a thousand kilometres",
         [&] {
             std::string t = okText;
             // "42.000000," is 10 characters long, so a is the start of the next field, side a.
             // Everything up to the following comma is replaced, whatever its length. The load
             // before it stays valid, which shows that values already read are dropped as well.
             const size_t a = t.find("42.000000,") + 10;
             t.replace(a, t.find(',', a) - a, "1000000.000000");
             return t;
         }(),
         false},
        {"edge code 7",
         [&] {
             std::string t = okText;
             // The + 1 steps over the newline to the first edge code.
             t.replace(t.find("\n1,1,1,1,") + 1, 1, "7");
             return t;
         }(),
         false},
        {"rebar grade 0",
         [&] {
             std::string t = okText;
             // Offset 4 passes the newline, "30" and the comma, and lands on the grade 3.
             t.replace(t.find("\n30,3,") + 4, 1, "0");
             return t;
         }(),
         false},
        {"protection class INT_MIN",
         [&] {
             std::string t = okText;
             // Goes to the line after the heading and replaces one character, so the first value
             // there has to be a single digit in the saved file. The new number still fits a
             // 32-bit int, so only a range check can refuse it.
             const size_t line = t.find('\n', t.find(Utf8ToGbk("// 底板荷载"))) + 1;
             t.replace(line, 1, "-2147483648");
             return t;
         }(),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("bad.DB", c.bytes);
        BAN_JS_STRUCT r;
        r.m_strName = "保持";
        // 7 differs from the 42 in the damaged files, so a partly applied load would show.
        r.m_fQ = 7;
        r.SetFileName("&KV_0003");
        // Both strings grow through the whole test; without clearing, a report from an earlier
        // case could satisfy this one.
        messages.clear();
        boxes.clear();
        EXPECT_EQ(r.LoadData(Path("bad.DB").c_str()), 0);
        EXPECT_EQ(r.m_strName, "保持");
        EXPECT_FLOAT_EQ(r.m_fQ, 7);
        EXPECT_EQ(r.m_strFileName, "&KV_0003");
        // A wrong tag is reported in a box with the full path, while damaged contents go to the
        // message sink and raise no box.
        if (c.wrongTag) {
            EXPECT_EQ(boxes, "文件类型不匹配 !\n" + Path("bad.DB") + "\n");
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_NE(messages.find("bad.DB"), std::string::npos) << messages;
            EXPECT_NE(messages.find("行"), std::string::npos) << messages; // names the line
        }
    }
    BAN_JS_STRUCT r;
    EXPECT_EQ(r.LoadData(Path("missing.DB").c_str()), 0);
}

// The engineer's floor slab file with elastic edges and a fixity ratio of 1.5
// on line 7 computed silently as 1.0: it is refused, naming file, line and field.
TEST_F(SlabRecord, FixityBeyondOneOnLineSevenIsRefused) {
    const std::string fixture = std::string(KV_TEST_DATA) + "/memberkit/slab_floor_fixity_1_5.DB";
    BAN_JS_STRUCT r;
    // 0.8 is neither the file's 1.5 nor a clamped 1.0, so either of them being stored would be
    // noticed.
    r.m_fFixity = 0.8f;
    r.SetFileName("&KV_0004");
    EXPECT_EQ(r.LoadData(fixture.c_str()), 0);
    EXPECT_NE(messages.find("slab_floor_fixity_1_5.DB 第7行: 弹性边界嵌固率 1.5 不在0到1之间"),
              std::string::npos)
        << messages;
    EXPECT_FLOAT_EQ(r.m_fFixity, 0.8f);
    EXPECT_EQ(r.m_strFileName, "&KV_0004");

    // The same file with the ratio at its limit of 1 reads: nothing else in it is wrong.
    std::string text = ReadBytes(fixture);
    // The 19 characters cover the first seven values of the line; only the seventh, the fixity,
    // changes from 1.5 to 1, and the β of 1.5 stays. If the fixture's line is edited, find returns
    // npos and replace throws.
    text.replace(text.find("50,6,6,1.5,1,1,1.5,"), 19, "50,6,6,1.5,1,1,1,");
    WriteBytes("fixity1.DB", text);
    ASSERT_EQ(r.LoadData(Path("fixity1.DB").c_str()), 1) << messages;
    EXPECT_FLOAT_EQ(r.m_fFixity, 1.0f);
    EXPECT_EQ(r.m_nEdge[0], 2);
}

// Every input the slab calculation takes is read within the slab dialog's range
// (a mid-span factor of −1 printed a negative roof mid-span moment); the limits
// themselves read.
TEST_F(SlabRecord, InputsBeyondTheDialogRangesAreRefusedByName) {
    BAN_JS_STRUCT good;
    const std::string okPath = Path("ok.LB");
    ASSERT_EQ(good.SaveData(okPath.c_str()), 1);
    const std::string okText = ReadBytes(okPath);
    // The materials line "con,rein,t,as,steam,method,derive" and the line
    // "q,a,b,β,kMid,kSup,fixity,tw,shear" of the file as saved.
    const auto replaceLine = [&](const char *comment, const std::string &line) {
        // Each case edits its own copy of the saved text: the line after the one holding the
        // comment is replaced up to its newline. If the comment were not found, npos + 1 wraps to
        // 0 and the tag line would be overwritten, so the headings given here must match the saved
        // ones.
        std::string t = okText;
        const size_t from = t.find('\n', t.find(Utf8ToGbk(comment))) + 1;
        t.replace(from, t.find('\n', from) - from, line);
        return t;
    };
    const auto materials = [&](const char *t, const char *as) {
        return replaceLine("// 砼强度等级", std::string("30,3,") + t + "," + as + ",0,0,0");
    };
    // The values are passed as text, so the file holds exactly what the case spells out and the
    // expected message can quote it, such as "-0.1".
    const auto factors = [&](const char *beta, const char *kMid, const char *kSup,
                             const char *fixity, const char *tw, const char *shear) {
        return replaceLine("// q(kPa)", std::string("0,6,6,") + beta + "," + kMid + "," + kSup +
                                            "," + fixity + "," + tw + "," + shear);
    };
    struct Case {
        const char *name;
        std::string bytes;
        const char *says; // empty: read
    } cases[] = {
        {"thickness -300", materials("-300", "30"), "板厚t(mm) -300"},
        {"thickness 40000", materials("40000", "30"), "板厚t(mm) 40000"},
        {"as -5", materials("300", "-5"), "配筋计算as(mm) -5"},
        {"β 0.5", factors("0.5", "1", "1", "0.8", "300", "1"), "系数β 0.5"},
        {"β 2.5", factors("2.5", "1", "1", "0.8", "300", "1"), "系数β 2.5"},
        {"mid-span factor -1", factors("1.5", "-1", "1", "0.8", "300", "1"), "跨中计算放大系数 -1"},
        {"support factor 101", factors("1.5", "1", "101", "0.8", "300", "1"),
         "支座计算放大系数 101"},
        {"fixity -0.1", factors("1.5", "1", "1", "-0.1", "300", "1"), "弹性边界嵌固率 -0.1"},
        {"wall thickness -300", factors("1.5", "1", "1", "0.8", "-300", "1"), "周边墙厚(mm) -300"},
        {"shear factor 11", factors("1.5", "1", "1", "0.8", "300", "11"), "抗剪系数 11"},
        // a field that is no number is named by its line and place
        {"side a abc", replaceLine("// q(kPa)", "0,abc,6,1.5,1,1,0.8,300,1"),
         "case.LB 第7行: 数据行不完整, 第2项 \"abc\" 不是有效数值"},
        {"thickness and as 0", materials("0", "0"), ""},
        {"lower limits", factors("1", "0", "0", "0", "0", "0"), ""},
        {"upper limits", factors("2", "100", "100", "1", "32767", "10"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name is reused for every case, and one expected message contains "case.LB" with its
        // line number.
        WriteBytes("case.LB", c.bytes);
        BAN_JS_STRUCT r;
        // No case writes 1.25 as the mid-span factor, so finding it after a refusal proves that
        // the record kept its own value.
        r.m_fKMid = 1.25f;
        messages.clear();
        const int read = r.LoadData(Path("case.LB").c_str());
        // An empty text marks a case at the limits, which must read; the refusal checks below are
        // then skipped.
        if (!*c.says) {
            EXPECT_EQ(read, 1) << messages;
            continue;
        }
        EXPECT_EQ(read, 0);
        EXPECT_FLOAT_EQ(r.m_fKMid, 1.25f); // unchanged
        EXPECT_NE(messages.find("case.LB"), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.says), std::string::npos) << messages;
    }
}
