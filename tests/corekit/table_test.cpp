// Grid tables without a window: what a cell accepts, what it refuses and keeps,
// the order of AfterDataChange and the reactions, and the printed form.
#include "corekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Record {
    float width = 6000;
    float rise = 2000;
    int kind = 0;
    int segments = 10;
    int symmetric = 1;
    std::string bars = "D10@100";
    char name[8] = "abc";
};

// A small table in the way the module tables are written.
class TestTable : public CEasyTableWnd {
  public:
    Record *rec = nullptr;
    std::vector<std::string> log;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(1, LieWid2LiePos({170, 100}), {"项目", "数值"});
        AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED, 0, 0);
        AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED, 0, 0);
        AddText(1, 1, "净宽(mm)");
        AddFloat(1, 2, &rec->width, "%.0f")->SetLimit(1, 1000000)->SetTiShi("tip");
        AddText(2, 1, "顶拱内矢高(mm)");
        AddFloat(2, 2, &rec->rise, "%.0f")->SetLimit(0, 1000000);
        AddText(3, 1, "衬砌断面类型");
        AddInt(3, 2, &rec->kind, {"直墙拱(无底板)", "直墙拱(有底板)", "直墙拱(有仰拱)", "曲墙拱"});
        AddText(4, 1, "计算分段数");
        AddInt(4, 2, &rec->segments)->SetLimit(2, 100);
        AddText(5, 1, "对称配筋");
        AddCheck(5, 2, &rec->symmetric)->AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED, 0, 7);
        AddText(6, 1, "钢筋");
        AddString(6, 2, &rec->bars);
        AddText(7, 1, "名称");
        AddString(7, 2, rec->name, sizeof rec->name);
        AddText(8, 1, "锁定");
        AddFloat(8, 2, &rec->rise)->SetState(0);
        return 1;
    }
    void AfterDataChange(int row, int col) override {
        log.push_back("after " + std::to_string(row) + "," + std::to_string(col));
        if (row == 2) // cut to whole millimetres, as a rise row does
            rec->rise = std::trunc(rec->rise);
    }
};

struct Fixture : ::testing::Test {
    Record rec;
    TestTable t;
    std::vector<std::pair<unsigned, std::intptr_t>> sent;
    void SetUp() override {
        t.rec = &rec;
        t.SetOwner([this](unsigned m, std::intptr_t, std::intptr_t l) {
            sent.emplace_back(m, l);
            t.log.push_back("msg " + std::to_string(m));
            return std::intptr_t(0);
        });
        t.UpdateTable();
    }
};

TEST_F(Fixture, RefusedFloatEntriesKeepTheOldValueAndSayWhy) {
    // A cell with limits names them whatever was wrong with the entry.
    const char *range = "请输入一个在 1 和 1000000 之间的数字。";
    struct Case {
        const char *name, *text;
    } cases[] = {
        {"below the range", "0"},
        {"above the range", "1000000.5"},
        {"letters", "abc"},
        {"number then letters", "12abc"},
        {"empty", ""},
        {"blanks", "   "},
        {"nan", "nan"},
        {"infinity", "inf"},
        {"exponent", "1e3"},
        {"beyond float", "100000000000000000000000000000000000000000000000"},
        {"two points", "1.2.3"},
        {"comma decimal", "12,5"},
    };
    for (const Case &c : cases) {
        std::string why;
        EXPECT_EQ(t.EditCell(1, 2, c.text, &why), 0) << c.name;
        EXPECT_EQ(why, range) << c.name;
        EXPECT_EQ(rec.width, 6000.0f) << c.name;
    }
    EXPECT_TRUE(sent.empty()); // a refused entry sends nothing
    // Without limits the message asks for a number.
    float free = 3;
    CEasyTableWnd plain;
    plain.AddFloat(1, 1, &free);
    std::string why;
    EXPECT_EQ(plain.EditCell(1, 1, "x", &why), 0);
    EXPECT_EQ(why, "请输入一个数字。");
}

TEST_F(Fixture, AcceptedFloatIsWrittenThenCorrectedThenReported) {
    ASSERT_EQ(t.EditCell(2, 2, " 1234.7 "), 1);
    EXPECT_EQ(rec.rise, 1234.0f); // AfterDataChange ran before anyone was told
    EXPECT_EQ(t.log, (std::vector<std::string>{"after 2,2", "msg 5648", "msg 5633"}));
    EXPECT_EQ(t.GetText(2, 2), "1234");
    // The limits are inclusive.
    EXPECT_EQ(t.EditCell(1, 2, "1"), 1);
    EXPECT_EQ(t.EditCell(1, 2, "1000000"), 1);
    EXPECT_EQ(rec.width, 1000000.0f);
}

TEST_F(Fixture, IntegerAndChoiceCells) {
    std::string why;
    EXPECT_EQ(t.EditCell(4, 2, "101", &why), 0);
    EXPECT_EQ(why, "请输入一个在 2 和 100 之间的整数。");
    EXPECT_EQ(t.EditCell(4, 2, "12.5", &why), 0);
    EXPECT_EQ(why, "请输入一个在 2 和 100 之间的整数。");
    EXPECT_EQ(t.EditCell(4, 2, "99999999999999", &why), 0);
    EXPECT_EQ(rec.segments, 10);
    EXPECT_EQ(t.EditCell(4, 2, "20"), 1);
    EXPECT_EQ(rec.segments, 20);

    // A choice cell stores the index of the text chosen and takes nothing else.
    EXPECT_EQ(t.EditCell(3, 2, "曲墙拱"), 1);
    EXPECT_EQ(rec.kind, 3);
    EXPECT_EQ(t.EditCell(3, 2, "3", &why), 0);
    EXPECT_EQ(rec.kind, 3);
    EXPECT_EQ(t.GetText(3, 2), "曲墙拱");
    rec.kind = 9; // a value from an old file outside the list shows as a number
    EXPECT_EQ(t.GetText(3, 2), "9");
}

TEST_F(Fixture, TextCellsRefuseEmptyTextCommasAndOverlongText) {
    std::string why;
    for (const char *bad : {"", "  ", "D10@100,D12@200", "a\nb"}) {
        EXPECT_EQ(t.EditCell(6, 2, bad, &why), 0) << bad;
        EXPECT_EQ(rec.bars, "D10@100");
    }
    EXPECT_EQ(t.EditCell(7, 2, "1234567", &why), 1); // 7 bytes fit a buffer of 8
    EXPECT_STREQ(rec.name, "1234567");
    EXPECT_EQ(t.EditCell(7, 2, "12345678", &why), 0);
    EXPECT_EQ(t.EditCell(7, 2, "混凝土强", &why), 0); // 12 bytes of UTF-8
    EXPECT_STREQ(rec.name, "1234567");
}

TEST_F(Fixture, LockedAndLabelCellsCannotBeEdited) {
    EXPECT_EQ(t.EditCell(8, 2, "5"), 0);
    EXPECT_EQ(t.EditCell(1, 1, "x"), 0);
    EXPECT_EQ(t.EditCell(40, 2, "5"), 0);
    EXPECT_EQ(rec.rise, 2000.0f);
}

TEST_F(Fixture, CheckCellUsesItsOwnReactionNotTheTables) {
    ASSERT_EQ(t.ToggleCheck(5, 2), 1);
    EXPECT_EQ(rec.symmetric, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(WM_KV_DATA_CHANGED, std::intptr_t(7)));
}

TEST_F(Fixture, SelectionAndButtonsReachTheOwner) {
    t.SelectCell(2, 2);
    t.SelectCell(2, 2); // no change, no message
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, WM_KV_CELL_SELECTED);
    EXPECT_EQ(sent[0].second, reinterpret_cast<std::intptr_t>(&t));
    t.GetCell(2, 2)->SetButton(2);
    EXPECT_EQ(t.PressButton(2, 2), 1);
    EXPECT_EQ(sent.back(), std::make_pair(WM_KV_CELL_BUTTON, std::intptr_t(2)));
    EXPECT_EQ(t.PressButton(1, 2), 0);
}

TEST_F(Fixture, ReactionThatRebuildsTheTableDuringAnEditIsSafe) {
    t.SetOwner([this](unsigned m, std::intptr_t, std::intptr_t) {
        if (m == WM_KV_TABLE_CHANGED)
            t.UpdateTable(); // deletes and rebuilds every cell
        return std::intptr_t(0);
    });
    EXPECT_EQ(t.EditCell(1, 2, "7000"), 1);
    EXPECT_EQ(rec.width, 7000.0f);
    EXPECT_EQ(t.GetRowNum(), 8);
}

TEST_F(Fixture, ReportFormHasTheTitlesFirstAndPrintsChecksAsWords) {
    EXPECT_EQ(t.GetRowCount(), 9);
    EXPECT_EQ(t.GetColCount(), 2);
    EXPECT_EQ(t.GetCellText(0, 0), "项目");
    EXPECT_EQ(t.GetCellText(1, 0), "净宽(mm)");
    EXPECT_EQ(t.GetCellText(1, 1), "6000");
    EXPECT_EQ(t.GetCellText(5, 1), "是");
    EXPECT_EQ(t.GetColWidth(0), 170);
    EXPECT_EQ(t.GetColWidth(1), 100);
    CRTF rtf;
    EXPECT_EQ(rtf.InsertTable(&t, 4, 50, 1, 0, 1), 1);
    const std::string plain = RtfParse(rtf.GetRtf()).PlainText();
    EXPECT_NE(plain.find("净宽(mm)\t6000"), std::string::npos) << plain;
}

TEST(TableLayout, ColumnWidthsBecomeEdges) {
    EXPECT_EQ(CEasyTableWnd::LieWid2LiePos({170, 100}), (std::vector<int>{0, 170, 270}));
    EXPECT_EQ(CEasyTableWnd::LieWid2LiePos({35, 40}, 10), (std::vector<int>{10, 45, 85}));
}

TEST(TableLayout, AFloatCellWithABadFormatFallsBackToAPlainNumber) {
    float v = 2.5f;
    CEasyTableWnd t;
    t.AddFloat(1, 1, &v, "%s");
    EXPECT_EQ(t.GetText(1, 1), "2.5");
}

TEST(NumberText, FloatLimitsAreMetAsTyped) {
    // 0.01 typed against a limit of 0.01f (which lies just below 0.01) is inside.
    float v = 1;
    CEasyTableWnd t;
    t.AddFloat(1, 1, &v, "%.2f")->SetLimit(0.01f, 1000000);
    EXPECT_EQ(t.EditCell(1, 1, "0.01"), 1);
    EXPECT_EQ(t.EditCell(1, 1, "0.009"), 0);
}

// A float cell's limits are named as typed into the program, not as their
// double expansions (179.999f is 179.998992919921875).
TEST(NumberText, FloatLimitsAreNamedAsFloats) {
    float v = 90;
    CEasyTableWnd t;
    t.AddFloat(1, 1, &v, "%.3f")->SetLimit(0.001f, 180 - 0.001f);
    std::string why;
    EXPECT_EQ(t.EditCell(1, 1, "180", &why), 0);
    EXPECT_EQ(why, "请输入一个在 0.001 和 179.999 之间的数字。");
    EXPECT_EQ(KvRangeMessage(0.0000001, 1e22),
              "请输入一个在 0.0000001 和 10000000000000000000000 之间的数字。");
}

} // namespace
