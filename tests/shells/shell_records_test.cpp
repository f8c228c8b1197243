// Shell record files: the written layout, reading old and current versions,
// refusals of foreign and out-of-range files, and the result lists.
#include "shells/shell.h"

#include "../support/messages.h"
#include "../support/work_dir.h"
#include "box_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// Fixture of the record tests. Path gives the full name of a file in the inherited dir as a string
// for SaveData and LoadData, while ReadRaw and WriteRaw take dir / name directly, so both ways
// reach the same file.
class ShellRecords : public KvWorkDirTest {
  protected:
    ShellRecords() : KvWorkDirTest("kv_shellrec_") {}
    std::string Path(const char *name) { return (dir / name).string(); }
};

TEST_F(ShellRecords, DefaultRectangleWritesItsLines) {
    CTotalData1 d;
    ASSERT_EQ(d.SaveData(Path("A.BQ1").c_str()), 1);
    const std::string text = ReadRaw(dir / "A.BQ1");
    // Only the text before the first "##" is pinned, so what the writer puts after it may change
    // without failing here. The load of 198.2 appears as 198.199997 because the nearest float is
    // printed with six decimals.
    EXPECT_EQ(text.substr(0, text.find("##")),
              "KV_RECTBQ_V30\n"
              "6.000000,6.000000,200,400,2.000000,1.200000,350,500\n"
              "198.199997,40,1,8,125,3,35,0.800000,0,0.800000,0\n");
}

TEST_F(ShellRecords, RoundTripOfEachKind) {
    CTotalData2 c;
    // 7.5 is exact in binary and in six decimals, so the comparison after reloading can be exact.
    // A value such as 198.2 would rest on rounding.
    c.a = 7.5f;
    c.support = "嵌固";
    c.eAlpha = 300;
    c.layout = 1;
    c.m_strName = "环壳";
    ASSERT_EQ(c.SaveData(Path("C.BQ3").c_str()), 1);
    CTotalData2 c2;
    ASSERT_EQ(c2.LoadData(Path("C.BQ3").c_str()), 1);
    EXPECT_EQ(c2.a, 7.5f);
    EXPECT_EQ(c2.support, "嵌固");
    EXPECT_EQ(c2.eAlpha, 300);
    EXPECT_EQ(c2.layout, 1);
    EXPECT_EQ(c2.m_strName, "环壳");
    CTotalData h;
    h.hb = 777;
    ASSERT_EQ(h.SaveData(Path("H.BQ2").c_str()), 1);
    CTotalData h2;
    ASSERT_EQ(h2.LoadData(Path("H.BQ2").c_str()), 1);
    EXPECT_EQ(h2.hb, 777);
    // The side a was not set before saving, so this also checks that a field left at its default
    // comes back unchanged.
    EXPECT_EQ(h2.a, 5.0f);
}

TEST_F(ShellRecords, HandWrittenFilesOfBothVersions) {
    KvMessageRecorder msgs;
    G_guifan = 2010;
    struct Case {
        const char *name, *text;
        int layout;
        float factor;
    } cases[] = {
        {"bq1_tenth_value_kept",
         "KV_RECTBQ_V30\n6,6,200,400,2,1.2,350,500\n198.2,40,2,8,125,3,35,0.7,0,0.9,1\n##Name,x\n##"
         "End\n",
         1, 0.9f},
        {"bq2_v20_layout_zero",
         "KV_BQ2_V20\n5,250,500,4,1.5,350,540\n200,35,2,10,125,3,35,0.8,0,1\n", 0, 0.8f},
        {"bq2_v30_layout_one",
         "KV_SIXBQ_V30\n5,250,500,4,1.5,350,540\n200,35,2,10,125,3,35,0.8,0,1\n", 1, 0.8f},
    };
    // The two hexagon texts carry the same numbers and differ only in the header: the closing 1 is
    // read as layout 1 under V30, while under V20 layout stays 0. In the rectangle's text the
    // factor is the tenth value, 0.9, not the 0.7 in eighth place, and the eleventh is the layout.
    for (const Case &c : cases) {
        WriteRaw(dir / "F.DAT", c.text);
        const bool rect = std::string(c.text).find("RECT") != std::string::npos;
        CTotalData1 r;
        CTotalData h;
        // The two record types do not convert to each other, so one branch is cast to the base and
        // the other then follows. The result is a reference to r or h itself, not a copy, and the
        // checks below see what LoadData stored.
        CShellRecordBase &rec = rect ? static_cast<CShellRecordBase &>(r) : h;
        ASSERT_EQ(rec.LoadData(Path("F.DAT").c_str()), 1) << c.name;
        EXPECT_EQ(rec.layout, c.layout) << c.name;
        EXPECT_FLOAT_EQ(rec.designFactor, c.factor) << c.name;
    }
    // no bar of grade 1: no HPB300 note
    for (auto &l : msgs.lines)
        EXPECT_EQ(l.second.find("HPB300"), std::string::npos);
}

TEST_F(ShellRecords, OldFileWithGradeOneNotesTheUpgrade) {
    KvMessageRecorder msgs;
    G_guifan = 2010;
    // The support word is written in GBK but compared below with a UTF-8 literal, so the reader
    // has to convert it. The third value of the materials line, 1, is the bar grade that calls for
    // the note.
    WriteRaw(
        dir / "F.BQ3",
        Utf8ToGbk(
            "KV_BQ3_V20\n5,250,400,4,1.2,500,1500\n250,30,1,10,125,3,35,0.8,0,0\n475,705,简支\n"));
    CTotalData2 c;
    ASSERT_EQ(c.LoadData(Path("F.BQ3").c_str()), 1);
    EXPECT_EQ(c.support, "简支");
    bool noted = false;
    // The whole list is searched, so the note may stand anywhere among the messages.
    for (auto &l : msgs.lines)
        noted |= l.second.find("HPB300") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST_F(ShellRecords, ForeignAndOutOfRangeFilesLeaveTheRecord) {
    CTotalData1 r;
    ASSERT_EQ(r.SaveData(Path("R.BQ1").c_str()), 1);
    {
        ShellBoxRecorder boxes;
        CTotalData h;
        // 9 is neither the default side nor the one in the file, so a refused load that had
        // already stored something in a would show.
        h.a = 9;
        EXPECT_EQ(h.LoadData(Path("R.BQ1").c_str()), 0);
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{"文件类型不匹配 !\n" + Path("R.BQ1")});
        EXPECT_EQ(h.a, 9.0f);
    }
    // Each text departs in one place from the V30 hexagon text that loads in the test above, so
    // the refusal can be put down to that one value or missing field.
    const char *bad[] = {
        "KV_SIXBQ_V30\n5,250,500,4,1.5,350,540\n200,7,2,10,125,3,35,0.8,0,1\n",   // concrete grade
        "KV_SIXBQ_V30\n5,250,500,4,1.5,350,540\n200,35,12,10,125,3,35,0.8,0,1\n", // bar grade
        "KV_SIXBQ_V30\n-5,250,500,4,1.5,350,540\n200,35,2,10,125,3,35,0.8,0,1\n", // side length
        "KV_SIXBQ_V30\n5,250,500,4,1.5,350,540\n200,35,2,10,125,3,35,0.8,0,3\n",  // layout flag
        "KV_SIXBQ_V30\n5,250,500,4,1.5,350\n200,35,2,10,125,3,35,0.8,0,1\n",      // short line
        "KV_SIXBQ_V30\n5,0,500,4,1.5,350,540\n200,35,2,10,125,3,35,0.8,0,1\n",    // zero thickness
    };
    for (const char *text : bad) {
        // A fresh recorder for each text, so the last line examined below belongs to this file and
        // not to an earlier one.
        KvMessageRecorder msgs;
        WriteRaw(dir / "B.BQ2", text);
        CTotalData h;
        h.a = 9;
        EXPECT_EQ(h.LoadData(Path("B.BQ2").c_str()), 0) << text;
        EXPECT_EQ(h.a, 9.0f) << text;
        // Must stay an ASSERT: back() on an empty list is undefined, and an EXPECT would carry on
        // into it.
        ASSERT_FALSE(msgs.lines.empty()) << text;
        EXPECT_NE(msgs.lines.back().second.find("B.BQ2"), std::string::npos) << text;
    }
    {
        // the refusal names the line as it stands in the file (comments count) and the value
        KvMessageRecorder msgs;
        WriteRaw(dir / "L.BQ2", "KV_SIXBQ_V30\n// plan\n5,250,500,4,1.5,350,540\n// materials\n"
                                "200,7,2,10,125,3,35,0.8,0,1\n");
        CTotalData h;
        EXPECT_EQ(h.LoadData(Path("L.BQ2").c_str()), 0);
        ASSERT_FALSE(msgs.lines.empty());
        const std::string &text = msgs.lines.back().second;
        EXPECT_NE(text.find("L.BQ2 第5行"), std::string::npos) << text;
        EXPECT_NE(text.find("混凝土强度等级 7"), std::string::npos) << text;
    }
    KvMessageRecorder msgs;
    // The number lines equal those of the V20 circle file that loads above, which leaves the
    // unknown support word as the cause of the refusal.
    WriteRaw(dir / "S.BQ3", Utf8ToGbk("KV_CIRCLEBQ_V30\n5,250,400,4,1.2,500,1500\n250,30,1,10,125,"
                                      "3,35,0.8,0,0\n475,705,铰接\n"));
    CTotalData2 c;
    EXPECT_EQ(c.LoadData(Path("S.BQ3").c_str()), 0);
    EXPECT_EQ(c.support, "弹性");
}

// A record built in code is held to the reader's limits by the calculation
// itself: refused with a box naming the value, computed 0, and the same record
// written to a file is refused by the reader too.
TEST_F(ShellRecords, CalculationsRefuseWhatTheReaderRefuses) {
    // Every ordered comparison with NaN is false, so a limit check written as "below the minimum
    // or above the maximum" would let it through. The NaN cases hold the calculation to a check
    // that rejects it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        int kind; // 1 rectangle, 2 hexagon, 3 circle
        std::function<void(CShellRecordBase &)> spoil;
        const char *box; // null: still calculates
    } cases[] = {
        {"hex_negative_side", 2, [](auto &r) { r.a = -5; }, "a -5 不在0.001到200之间"},
        {"hex_nan_side", 2, [&](auto &r) { r.a = nan; }, "a nan 不在0.001到200之间"},
        {"rect_nan_load", 1, [&](auto &r) { r.q = nan; }, "荷载 nan 不在0到100000之间"},
        {"hex_nan_load", 2, [&](auto &r) { r.q = nan; }, "荷载 nan 不在0到100000之间"},
        {"circle_nan_load", 3, [&](auto &r) { r.q = nan; }, "荷载 nan 不在0到100000之间"},
        {"rect_zero_b", 1, [](auto &r) { r.b = 0; }, "b 0 不在0.001到200之间"},
        {"rect_zero_crown", 1, [](auto &r) { r.t1 = 0; }, "壳顶厚度 0 不在1到5000之间"},
        {"hex_concrete_c5", 2, [](auto &r) { r.concreteGrade = 5; },
         "混凝土强度等级 5 不在10到100之间"},
        {"rect_layout_2", 1, [](auto &r) { r.layout = 2; }, "配筋方式 2 不在0到1之间"},
        {"circle_negative_e_alpha", 3, [](auto &r) { static_cast<CTotalData2 &>(r).eAlpha = -1; },
         "轴心距eα -1 不在0到10000之间"},
        {"circle_unknown_support", 3,
         [](auto &r) { static_cast<CTotalData2 &>(r).support = "固定"; },
         "支座条件 固定 不是简支、嵌固或弹性"},
        // the hexagon has no side b
        {"hex_ignores_b", 2, [&](auto &r) { r.b = nan; }, nullptr},
    };
    for (const Case &c : cases) {
        KvMessageRecorder msgs;
        ShellBoxRecorder boxes;
        std::unique_ptr<CShellRecordBase> rec, reread;
        // The return type is spelled out because the three branches return different unique_ptr
        // types, from which a lambda cannot deduce one.
        const auto make = [&]() -> std::unique_ptr<CShellRecordBase> {
            if (c.kind == 1)
                return std::make_unique<CTotalData1>();
            if (c.kind == 2)
                return std::make_unique<CTotalData>();
            return std::make_unique<CTotalData2>();
        };
        rec = make();
        reread = make();
        c.spoil(*rec);
        // Starting from 1 means that the 0 expected below must have been set by the refused
        // Calculate.
        rec->computed = 1; // from an earlier calculation
        // The downcasts are valid only while these kinds match the types built in make; a new kind
        // has to be added in both places.
        const int rc = c.kind == 1   ? static_cast<CTotalData1 &>(*rec).Calculate()
                       : c.kind == 2 ? static_cast<CTotalData &>(*rec).Calculate()
                                     : static_cast<CTotalData2 &>(*rec).Calculate();
        EXPECT_EQ(rc, c.box ? 0 : 1) << c.name;
        EXPECT_EQ(rec->computed, c.box ? 0 : 1) << c.name;
        if (!c.box)
            continue;
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{std::string("扁壳数据有误: ") + c.box})
            << c.name;
        // Saving is expected to succeed even with the spoiled value, since the limits are tested
        // on reading: the file must exist for the reader to refuse it.
        ASSERT_EQ(rec->SaveData(Path("X.DAT").c_str()), 1) << c.name;
        EXPECT_EQ(reread->LoadData(Path("X.DAT").c_str()), 0) << c.name;
    }
}

TEST_F(ShellRecords, ResultLists) {
    CTotalData2 c;
    ASSERT_EQ(c.GetResultCount(), 12);
    EXPECT_EQ(c.GetDxfFileName(0), "NONAME_N_BQ3.DXF");
    EXPECT_EQ(c.GetDxfFileName(11), "NONAME_Bj_BQ3.DXF");
    // The report name carries no result tag, unlike the drawing names, whose tag follows the
    // index.
    EXPECT_EQ(c.GetRtfFileName(11), "NONAME_BQ3.RTF");
    CTotalData1 r;
    r.SetFileName("&KV_0003");
    ASSERT_EQ(r.GetResultCount(), 13);
    EXPECT_EQ(r.GetDxfFileName(0), "&KV_0003_Nx_BQ1.DXF");
    EXPECT_EQ(r.GetLabel(12), "边梁配筋");
    EXPECT_EQ(r.GetRtfFileName(0), "&KV_0003_BQ1.RTF");
    CTotalData h;
    EXPECT_EQ(h.GetResultCount(), 11);
    EXPECT_EQ(h.GetDxfFileName(6), "NONAME_O_BQ2.DXF");
}

} // namespace
