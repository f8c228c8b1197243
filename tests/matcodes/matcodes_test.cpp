// Material properties against the code tables, grade numbering per code year, and the bar notation.
#include "matcodes.h"

#include "corekit.h"

#include "../support/code_year.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Checks material lookups by code year and grade number, then the bar text that builds on those
// grades. Expected values are written out by hand or computed from circle areas, so the lookups
// are not compared with themselves. Property lookups return 1 on success and 0 on refusal, and the
// tests assert that result before reading the record. Lookups that take no year use the one in
// force, which KvCodeYear sets for a scope. A CGangJin is filled from text, after which its mode,
// grade, area and printed form must agree.
const double kPi = 3.14159265358979323846;
// Area in mm² of one round bar of diameter d in mm: d = 20 gives π·400/4 = 314.16.
double Bar(double d) {
    return kPi * d * d / 4.0;
}

// Rows transcribed from the printed tables (N/mm²); table values carry 3-4 digits.
struct ConCase {
    const char *name;
    int code, grade;
    // The order must match the rows below, since they are initialised by position.
    float fc, ft, fck, ftk, Ec;
};
const ConCase kConCases[] = {
    {"GB50010_2010_C30", 2010, 30, 14.3f, 1.43f, 20.1f, 2.01f, 3.00e4f},
    {"GB50010_2010_C50", 2010, 50, 23.1f, 1.89f, 32.4f, 2.64f, 3.45e4f},
    {"GB50010_2010_C80", 2010, 80, 35.9f, 2.22f, 50.2f, 3.11f, 3.80e4f},
    {"GB50010_2002_C20", 2002, 20, 9.6f, 1.10f, 13.4f, 1.54f, 2.55e4f},
    {"GB50010_2002_C40", 2002, 40, 19.1f, 1.71f, 26.8f, 2.39f, 3.25e4f},
    {"GBJ10_89_C30", 89, 30, 15.0f, 1.50f, 20.0f, 2.00f, 3.00e4f},
    {"GBJ10_89_C20", 89, 20, 10.0f, 1.10f, 13.5f, 1.50f, 2.55e4f},
    {"SLT191_96_C25", 96, 25, 12.5f, 1.30f, 17.0f, 1.75f, 2.80e4f},
    {"SLT191_96_C10", 96, 10, 5.0f, 0.65f, 6.7f, 0.90f, 1.75e4f},
};

TEST(ConcreteProperty, MatchesCodeTables) {
    for (const auto &c : kConCases) {
        SCOPED_TRACE(c.name);
        Con_Prop p;
        // The assertion ends the test on a failed lookup, because a refused lookup leaves p
        // unfilled and the comparisons below would read it.
        ASSERT_EQ(get_rc_property(c.grade, &p, c.code), 1);
        EXPECT_FLOAT_EQ(p.fc, c.fc);
        EXPECT_FLOAT_EQ(p.ft, c.ft);
        EXPECT_FLOAT_EQ(p.fck, c.fck);
        EXPECT_FLOAT_EQ(p.ftk, c.ftk);
        EXPECT_FLOAT_EQ(p.Ec, c.Ec);
        EXPECT_FLOAT_EQ(p.nu, 0.2f);
        // Checked for every code year in the table, not just GB50010: Ec = 3.00e4 must give Gc =
        // 1.2e4.
        EXPECT_FLOAT_EQ(p.Gc, 0.4f * c.Ec); // GB50010 4.1.8
    }
}

// Pins the memory layout of Con_Prop for code that reads it as a float array. Inserting or
// reordering members ahead of fc or Ec breaks such readers even though access by name still
// compiles.
TEST(ConcreteProperty, CallersReadFcSecondAndEcEighth) {
    Con_Prop p;
    ASSERT_EQ(get_rc_property(30, &p, 2010), 1);
    // Con_Prop has to stay a plain record of floats for the copy to fit v exactly.
    float v[sizeof(Con_Prop) / sizeof(float)];
    std::memcpy(v, &p, sizeof p);
    EXPECT_FLOAT_EQ(v[1], 14.3f);
    EXPECT_FLOAT_EQ(v[7], 3.00e4f);
}

TEST(ConcreteProperty, StrengthsRiseWithGradeAndDesignBelowCharacteristic) {
    for (int code : {89, 96, 2002, 2008, 2010}) {
        std::vector<int> grades;
        // Grades come from the library's own list, so each listed grade must also have properties.
        // This also covers 2008, which has no rows in kConCases.
        GF_GetCradeList(code, grades, 0);
        Con_Prop prev;
        for (size_t i = 0; i < grades.size(); ++i) {
            Con_Prop p;
            ASSERT_EQ(get_rc_property(grades[i], &p, code), 1) << code << " C" << grades[i];
            EXPECT_LT(p.fc, p.fck);
            EXPECT_LT(p.ft, p.ftk);
            // The first grade has no predecessor, so prev is not read until it has been assigned.
            // The strict comparisons also need the list to be in ascending order.
            if (i > 0) {
                EXPECT_GT(p.fc, prev.fc) << code << " C" << grades[i];
                EXPECT_GT(p.ftk, prev.ftk) << code << " C" << grades[i];
                EXPECT_GT(p.Ec, prev.Ec) << code << " C" << grades[i];
            }
            prev = p;
        }
    }
}

struct ReinCase {
    const char *name;
    // Here grade is a number within the code year, not a strength: 1 is HPB300 in 2010 but HPB235
    // in 2002.
    int code, grade;
    // fy and fy_ differ only in the HRB500 row (435 against 410), so that row is the one that
    // catches a mix-up of the two.
    float fy, fy_, fyk, Es;
};
const ReinCase kReinCases[] = {
    {"GB50010_2010_HPB300", 2010, 1, 270, 270, 300, 2.1e5f},
    {"GB50010_2010_HRB400", 2010, 3, 360, 360, 400, 2.0e5f},
    {"GB50010_2010_HRB500", 2010, 5, 435, 410, 500, 2.0e5f},
    {"GB50010_2010_HRBF335", 2010, 6, 300, 300, 335, 2.0e5f},
    {"GB50010_2002_HPB235", 2002, 1, 210, 210, 235, 2.1e5f},
    {"GB50010_2002_HRB335", 2002, 2, 300, 300, 335, 2.0e5f},
    {"GB50010_2002_RRB400", 2002, 4, 360, 360, 400, 2.0e5f},
    {"GBJ10_89_II", 89, 2, 310, 310, 335, 2.0e5f},
    {"SLT191_96_I", 96, 1, 210, 210, 235, 2.1e5f},
};

TEST(RebarProperty, MatchesCodeTables) {
    for (const auto &c : kReinCases) {
        SCOPED_TRACE(c.name);
        Rein_Prop p;
        ASSERT_EQ(get_rein_property(c.grade, &p, c.code), 1);
        EXPECT_FLOAT_EQ(p.fy, c.fy);
        EXPECT_FLOAT_EQ(p.fy_, c.fy_);
        EXPECT_FLOAT_EQ(p.fyk, c.fyk);
        EXPECT_FLOAT_EQ(p.Es, c.Es);
    }
}

TEST(MaterialProperty, UnknownGradeOrYearGivesZeroAndLeavesRecord) {
    struct Case {
        // Covers a value between grades (33), values outside a year's range (10 in 2010, 65 in
        // 2008 and 89), zero, a negative and an unknown year.
        int grade, code;
    } con[] = {{33, 2010}, {10, 2010}, {65, 2008}, {65, 89}, {0, 2010}, {-5, 2002}, {30, 1999}};
    for (auto c : con) {
        Con_Prop p;
        // No real strength is negative, so -1 still being there afterwards shows the refused
        // lookup wrote nothing to fc.
        p.fc = -1;
        EXPECT_EQ(get_rc_property(c.grade, &p, c.code), 0) << c.grade << "/" << c.code;
        EXPECT_EQ(p.fc, -1);
        // An invalid grade must be refused without touching the record, so a null pointer is
        // acceptable on this path.
        EXPECT_EQ(get_rc_property(c.grade, nullptr, c.code), 0);
    }
    // Most of these lie just past the year's last number: 2002 has four grades, 89 has three and
    // 2010 has eight.
    Case rein[] = {{5, 2002}, {4, 89}, {9, 2010}, {0, 2010}, {2, 1999}};
    for (auto c : rein) {
        Rein_Prop p;
        p.fy = -1;
        EXPECT_EQ(get_rein_property(c.grade, &p, c.code), 0) << c.grade << "/" << c.code;
        EXPECT_EQ(p.fy, -1);
    }
}

TEST(MaterialProperty, CodeZeroMeansYearInForce) {
    Con_Prop p;
    Rein_Prop r;
    {
        // The inner block ends this object's life before the 2010 one is created. C30 gives 15.0
        // under 89 and 14.3 under 2010, so a stale year would show.
        KvCodeYear y(89);
        ASSERT_EQ(get_rc_property(30, &p), 1);
        EXPECT_FLOAT_EQ(p.fc, 15.0f);
        ASSERT_EQ(get_rein_property(1, &r), 1);
        EXPECT_FLOAT_EQ(r.fy, 210);
    }
    KvCodeYear y(2010);
    ASSERT_EQ(get_rc_property(30, &p), 1);
    EXPECT_FLOAT_EQ(p.fc, 14.3f);
    ASSERT_EQ(get_rein_property(1, &r), 1);
    EXPECT_FLOAT_EQ(r.fy, 270);
}

TEST(Grades, RebarNumberingPerCodeYear) {
    struct Case {
        int code;
        std::vector<std::string> signs;
    } cases[] = {
        {2002, {"HPB235", "HRB335", "HRB400", "RRB400"}},
        {2008, {"HPB235", "HRB335", "HRB400", "RRB400"}},
        {2010, {"HPB300", "HRB335", "HRB400", "RRB400", "HRB500", "HRBF335", "HRBF400", "HRBF500"}},
        {89, {"I级(HPB235)", "II级(HRB335)", "III级(HRB400)"}},
        {96, {"I级(HPB235)", "II级(HRB335)", "III级(HRB400)"}},
    };
    for (const auto &c : cases) {
        const int n = static_cast<int>(c.signs.size());
        EXPECT_EQ(GF_GetGradeCount(c.code, 1), n) << c.code;
        // Grade numbers start at 1 while signs starts at 0, hence g - 1. One past the end must
        // give an empty string, not a null pointer.
        for (int g = 1; g <= n; ++g)
            EXPECT_EQ(std::string(GF_GetGangJinSign(c.code, g, 2)), c.signs[g - 1]) << c.code;
        EXPECT_STREQ(GF_GetGangJinSign(c.code, n + 1, 2), "");
        // The last argument picks the form: 0 gives the bar letter, 2 the full name.
        EXPECT_STREQ(GF_GetGangJinSign(c.code, 1, 0), "d");
        EXPECT_STREQ(GF_GetGangJinSign(c.code, 2, 0), "D");
        // A combo text is mapped back by "contains": no sign may contain another one.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j) {
                    // In the 89 list "I级" does occur inside "II级(HRB335)"; only the bracketed
                    // steel name keeps the whole sign "I级(HPB235)" from matching there.
                    EXPECT_EQ(c.signs[i].find(c.signs[j]), std::string::npos)
                        << c.signs[i] << " contains " << c.signs[j];
                }
    }
}

TEST(Grades, ConcreteListsPerCodeYear) {
    struct Case {
        // The counts agree with steps of 5: 15 to 80 is (80 − 15)/5 + 1 = 14.
        int code, first, last, count;
    } cases[] = {{2010, 15, 80, 14}, {2002, 15, 80, 14}, {2008, 15, 60, 10},
                 {89, 10, 60, 11},   {96, 10, 60, 11},   {1999, 0, 0, 0}};
    for (auto c : cases) {
        // The leftover 99 shows that the call replaces the list instead of appending, even for an
        // unknown year, where it must end up empty.
        std::vector<int> list{99};
        EXPECT_EQ(GF_GetCradeList(c.code, list, 0), c.count) << c.code;
        EXPECT_EQ(GF_GetGradeCount(c.code, 0), c.count);
        ASSERT_EQ(static_cast<int>(list.size()), c.count);
        // front() and back() on an empty vector are undefined, so the unknown year stops here.
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
        for (int g : list) {
            std::string sign = "C";
            sign += std::to_string(g);
            EXPECT_EQ(std::string(GF_GetConSign(c.code, g)), sign);
        }
    }
    // C10 exists under 89 and 96 but not 2010, so the sign depends on the year as well as the
    // number.
    EXPECT_STREQ(GF_GetConSign(2010, 10), "");
    EXPECT_STREQ(GF_GetConSign(2010, 33), "");
}

TEST(Grades, ReportNamesFollowYearInForce) {
    {
        KvCodeYear y(2010);
        EXPECT_STREQ(_GJ(1), "HPB300");
        EXPECT_STREQ(_HNT(30), "C30");
    }
    KvCodeYear y(2002);
    EXPECT_STREQ(_GJ(1), "HPB235");
}

TEST(Grades, CodeYearsAndNames) {
    std::vector<int> years;
    EXPECT_EQ(GF_GetGuiFanList(years), 5);
    EXPECT_EQ(years, (std::vector<int>{89, 96, 2002, 2008, 2010}));
    EXPECT_STREQ(GF_GetGuiFanName(2010, 1, 0), "GB50010-2010");
    EXPECT_NE(std::string(GF_GetGuiFanName(2010, 1, 2)).find("GB50010-2010"), std::string::npos);
    EXPECT_STREQ(GF_GetGuiFanName(1999, 1, 2), "");
}

// ---------------------------------------------------------------- bars

TEST(GangJin, TextRoundTripsAndAreas) {
    struct Case {
        const char *text;
        // Mode 0 is a bar count, mode 1 a spacing in mm. For "D20@200+D18@200" the area is (314.16
        // + 254.47)·1000/200 = 2843 mm² per metre.
        int mode, grade;
        double area; // π d²/4 · n, or per metre π d²/4 · 1000/s
    } cases[] = {
        {"4D20", 0, 2, 4 * Bar(20)},
        {"12d20", 0, 1, 12 * Bar(20)},
        {"D20@100", 1, 2, Bar(20) * 1000 / 100},
        {"d8@150", 1, 1, Bar(8) * 1000 / 150},
        {"D16@150", 1, 2, Bar(16) * 1000 / 150},
        {"4D20+2D18", 0, 2, 4 * Bar(20) + 2 * Bar(18)},
        {"D20@200+D18@200", 1, 2, (Bar(20) + Bar(18)) * 1000 / 200},
        {"2d8@100", 1, 1, 2 * Bar(8) * 1000 / 100},
        {"d6.5@200", 1, 1, Bar(6.5) * 1000 / 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CGangJin g;
        ASSERT_EQ(g.FromString(c.text), 1);
        EXPECT_EQ(g.mode, c.mode);
        EXPECT_EQ(g.grade, c.grade);
        EXPECT_EQ(g.ToString(0), c.text);
        // The tolerance is relative, so small ties and large bar groups are held to the same
        // precision.
        EXPECT_NEAR(g.Area(), c.area, 1e-4 * c.area);
    }
}

TEST(GangJin, NormalisesLooseText) {
    struct Case {
        // A count of 1 is written out for counted bars ("1D20") but dropped before a spacing
        // ("d8@150").
        const char *in, *out;
    } cases[] = {{"D20", "1D20"},
                 {" 4 D 20 ", "4D20"},
                 {"d10@100\n", "d10@100"},
                 {"4D20 + 2D18", "4D20+2D18"},
                 {"1d8@150", "d8@150"}};
    for (auto c : cases) {
        CGangJin g;
        ASSERT_EQ(g.FromString(c.in), 1) << c.in;
        EXPECT_EQ(g.ToString(), c.out);
    }
}

TEST(GangJin, BadTextIsRefusedAndClearsBars) {
    for (const char *bad : {"", "D", "4D", "D20@", "D20@0", "D20@100+4D18", "abc", "-4D20",
                            "4D20+2D18+1D16", "4D20x", "D0@100", "4 20", "4D20+"}) {
        CGangJin g;
        // Valid bars are loaded first; otherwise an object that was empty all along would pass the
        // clearing checks.
        ASSERT_EQ(g.FromString("4D25"), 1);
        EXPECT_EQ(g.FromString(bad), 0) << bad;
        EXPECT_TRUE(g.IsEmpty()) << bad;
        EXPECT_EQ(g.Area(), 0.0f) << bad;
        EXPECT_EQ(g.ToString(), "") << bad;
    }
}

TEST(GangJin, LetterFollowsGrade) {
    CGangJin g;
    ASSERT_EQ(g.FromString("12d20"), 1);
    EXPECT_EQ(g.grade, 1);
    g.grade = 2; // caller sets the longitudinal grade
    EXPECT_EQ(g.ToString(), "12D20");

    // FromString takes the existing grade into account: D keeps 3, since the letter alone cannot
    // tell ribbed grades apart, but replaces the plain grade 1 with 2 further down.
    g.grade = 3;
    ASSERT_EQ(g.FromString("D16@150"), 1);
    EXPECT_EQ(g.grade, 3); // a ribbed letter keeps a ribbed grade

    g.grade = 1;
    ASSERT_EQ(g.FromString("D16@150"), 1);
    EXPECT_EQ(g.grade, 2);

    CGangJin tie(1, 1, 0, 8, 150, 2);
    EXPECT_EQ(tie.ToString(0), "d8@150");
    EXPECT_NEAR(tie.Area(), Bar(8) * 1000 / 150, 1e-3);
}

TEST(GangJin, GroupsForEquivalentDiameter) {
    CGangJin g;
    ASSERT_EQ(g.FromString("4D20+2D16"), 1);
    // Two slots are enough because text with a third group is refused.
    float n[2], d[2];
    ASSERT_EQ(g.GetGroups(n, d), 2);
    EXPECT_FLOAT_EQ(n[0], 4);
    EXPECT_FLOAT_EQ(d[0], 20);
    EXPECT_FLOAT_EQ(n[1], 2);
    EXPECT_FLOAT_EQ(d[1], 16);

    ASSERT_EQ(g.FromString("D20@125"), 1);
    ASSERT_EQ(g.GetGroups(n, d), 1);
    // A spacing is turned into a count per metre: 1000/125 = 8.
    EXPECT_FLOAT_EQ(n[0], 8); // bars per metre
    EXPECT_EQ(CGangJin().GetGroups(n, d), 0);
}

TEST(GuiFanString, CandidateDiametersAndSpacings) {
    CGuiFanString s(2010);
    struct Case {
        int grade;
        size_t n;
    } cases[] = {{1, 7}, {2, 15}, {3, 15}, {4, 13}, {5, 15}, {8, 15}, {0, 0}, {9, 0}};
    for (auto c : cases)
        EXPECT_EQ(s.GetDiameters(c.grade).size(), c.n) << c.grade;

    const auto sp = s.GetSpacings();
    // Asserted, not expected, because front() and back() below need a non-empty list. From 70 to
    // 300 in steps of 10 makes 24 entries.
    ASSERT_EQ(sp.size(), 24u);
    for (size_t i = 1; i < sp.size(); ++i)
        EXPECT_LT(std::stoi(sp[i - 1]), std::stoi(sp[i]));
    EXPECT_EQ(sp.front(), "70");
    EXPECT_EQ(sp.back(), "300");

    for (int grade = 1; grade <= 4; ++grade) {
        const auto d = s.GetDiameters(grade);
        for (size_t i = 0; i < d.size(); ++i) {
            // stoi stops at the first non-digit, so "6.5" would come back as "6" and fail the
            // comparison.
            EXPECT_EQ(std::to_string(std::stoi(d[i])), d[i]); // whole millimetres
            if (i > 0) {
                EXPECT_LT(std::stoi(d[i - 1]), std::stoi(d[i]));
            }
        }
    }
    // The year given to the constructor decides the name; no KvCodeYear is set in this test.
    EXPECT_STREQ(CGuiFanString(89).GetGangJinName(2), "II级(HRB335)");
}

} // namespace
