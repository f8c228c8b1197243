// Code-aware grid cells: grade lists follow the code year in force when the
// table is filled, and bar texts are taken only in a form a design can use.
#include "matcodes.h"

#include "corekit.h"
#include "tests/support/code_year.h"

#include <gtest/gtest.h>

namespace {

struct Materials {
    int concrete = 30, mainGrade = 2, tieGrade = 1, mainDia = 14, tieDia = 8;
    char bars[100] = "D10@100";
    std::string ties = "d8@200";
};

class MaterialsTable : public CGuiFanEasyTableWnd {
  public:
    Materials *m = nullptr;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(8, LieWid2LiePos({170, 100}));
        AddText(1, 1, "混凝土强度等级");
        Add_HunNingTu_JieBie(1, 2, &m->concrete);
        AddText(2, 1, "纵筋级别");
        Add_ZongJin_JiBie(2, 2, &m->mainGrade, 0, 0);
        AddText(3, 1, "拉筋级别");
        Add_GuJin_JieBie(3, 2, &m->tieGrade);
        Add_GangJin_ZhiJin(4, 2, &m->mainDia, m->mainGrade);
        Add_GangJin_ZhiJin(5, 2, &m->tieDia, m->tieGrade)->SetLimit(0, 10);
        Add_GangJin_String(6, 2, m->bars, sizeof m->bars, 1, m->mainGrade, 1);
        Add_GangJin_String(7, 2, &m->ties, 2, m->tieGrade, 1);
        return 1;
    }
};

struct Fixture : ::testing::Test {
    Materials m;
    MaterialsTable t;
    void SetUp() override { t.m = &m; }
};

TEST_F(Fixture, GradeListsFollowTheCodeYearInForce) {
    struct Case {
        int year;
        const char *grade2;  // name of grade number 2
        const char *missing; // a grade the year does not have
        int count;
    } cases[] = {{2010, "HRB335", "HPB235", 8}, {2002, "HRB335", "HRB500", 4}};
    for (const Case &c : cases) {
        KvCodeYear year(c.year);
        t.UpdateTable();
        EXPECT_EQ(t.GetText(2, 2), c.grade2) << c.year;
        EXPECT_EQ(int(t.GetCell(2, 2)->choiceTexts.size()), c.count) << c.year;
        std::string why;
        EXPECT_EQ(t.EditCell(2, 2, c.missing, &why), 0) << c.year;
        EXPECT_EQ(m.mainGrade, 2);
    }
    KvCodeYear year(2010);
    t.UpdateTable();
    ASSERT_EQ(t.EditCell(2, 2, "HRB400"), 1);
    EXPECT_EQ(m.mainGrade, 3); // the grade number, not the list position
    ASSERT_EQ(t.EditCell(3, 2, "HPB300"), 1);
    EXPECT_EQ(m.tieGrade, 1);
}

TEST_F(Fixture, ConcreteCellStoresTheCNumber) {
    KvCodeYear year(2010);
    t.UpdateTable();
    EXPECT_EQ(t.GetText(1, 2), "C30");
    ASSERT_EQ(t.EditCell(1, 2, "C35"), 1);
    EXPECT_EQ(m.concrete, 35);
    EXPECT_EQ(t.EditCell(1, 2, "C33"), 0);
    EXPECT_EQ(t.EditCell(1, 2, "35"), 0);
    EXPECT_EQ(m.concrete, 35);
}

TEST_F(Fixture, DiameterCellsOfferTheGradesDiametersWithinTheLimits) {
    KvCodeYear year(2010);
    t.UpdateTable();
    // Plain round bars (grade 1) stop at 20 mm; ribbed bars go on.
    m.mainGrade = 1;
    t.UpdateTable();
    EXPECT_EQ(t.EditCell(4, 2, "25"), 0);
    m.mainGrade = 3;
    t.UpdateTable();
    EXPECT_EQ(t.EditCell(4, 2, "25"), 1);
    EXPECT_EQ(m.mainDia, 25);
    // The tie diameter is held below its limit of 10 mm.
    std::string why;
    EXPECT_EQ(t.EditCell(5, 2, "12", &why), 0);
    EXPECT_EQ(why, "请输入一个在 0 和 10 之间的整数。");
    EXPECT_EQ(m.tieDia, 8);
}

TEST_F(Fixture, BarTextsMustGiveAPositiveArea) {
    KvCodeYear year(2010);
    t.UpdateTable();
    for (const char *bad : {"", "D20", "D20@0", "D0@100", "abc", "D20@100+", "4D20"}) {
        std::string why;
        EXPECT_EQ(t.EditCell(6, 2, bad, &why), 0) << bad;
        EXPECT_FALSE(why.empty()) << bad;
        EXPECT_STREQ(m.bars, "D10@100") << bad;
    }
    ASSERT_EQ(t.EditCell(6, 2, " D20@150 "), 1);
    EXPECT_STREQ(m.bars, "D20@150");
    ASSERT_EQ(t.EditCell(7, 2, "d10@150"), 1);
    EXPECT_EQ(m.ties, "d10@150");
    // What was taken reads back as the area it promises: 314.16 mm² per bar every 150 mm.
    CGangJin g;
    ASSERT_EQ(g.FromString(m.bars), 1);
    EXPECT_NEAR(g.Area(), 3.14159265 * 20 * 20 / 4 * 1000 / 150, 0.5);
}

} // namespace

namespace {
// Bar ranges {minimum, maximum, preferred}: each bound by the other two.
class RangeTable : public CGuiFanEasyTableWnd {
  public:
    int dia[3] = {12, 32, 14}, spacing[3] = {70, 300, 150};
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(2, LieWid2LiePos({120, 60, 60, 60}));
        AddBarRangeRow(1, "纵筋直径范围(mm)", &dia[0], &dia[1], &dia[2], 100, true, 3);
        AddBarRangeRow(2, "箍筋间距范围(mm)", &spacing[0], &spacing[1], &spacing[2], 900, false, 0);
        return 1;
    }
};

TEST(BarRangeRows, EachValueIsBoundByTheOthers) {
    KvCodeYear year(2010);
    RangeTable t;
    t.UpdateTable();
    EXPECT_EQ(t.GetText(1, 1), "纵筋直径范围(mm)");
    struct Case {
        int row, col;
        double lo, hi;
        bool choices; // a diameter list
    } cases[] = {
        {1, 2, 0, 14, true},   {1, 3, 14, 100, true},   {1, 4, 12, 32, true},
        {2, 2, 0, 150, false}, {2, 3, 150, 900, false}, {2, 4, 70, 300, false},
    };
    for (const Case &c : cases) {
        const CETCell *cell = t.GetCell(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->lo, c.lo) << c.row << "," << c.col;
        EXPECT_EQ(cell->hi, c.hi) << c.row << "," << c.col;
        EXPECT_EQ(!cell->choiceTexts.empty(), c.choices) << c.row << "," << c.col;
    }
    std::string why;
    EXPECT_EQ(t.EditCell(2, 2, "200", &why), 0); // a minimum above the preferred spacing
    EXPECT_EQ(t.spacing[0], 70);
}
} // namespace
