/*
 * Fills an input table with cells for concrete grade, bar grade, bar diameter and bar text. The
 * choice cells take their values from the list functions for the code year in G_guifan and pair
 * each value with a display name. Bar text cells instead carry a check that parses the entry
 * through CGangJin and rewrites it in standard form. The lists and checks are set up when a cell
 * is added, so they reflect the year and grade of that moment.
 */
#include "matcodes.h"

#include "corekit.h"

#include <cmath>

namespace {

// A choice cell over a list of values with their names.
CETCell *SetChoices(CETCell *c, const std::vector<int> &values,
                    const std::vector<std::string> &names) {
    // Values and names are matched by index, so both lists must have the same order and length. A
    // null cell is passed through to the caller.
    if (c) {
        c->choiceValues = values;
        c->choiceTexts = names;
    }
    return c;
}

// Shared by the two bar grade cells, which therefore offer the same list.
CETCell *GradeCell(CGuiFanEasyTableWnd &t, int row, int col, int *grade) {
    std::vector<int> grades;
    GF_GetCradeList(G_guifan, grades, 1);
    std::vector<std::string> names;
    for (int g : grades)
        names.push_back(GF_GetGangJinSign(G_guifan, g, 2));
    return SetChoices(t.AddInt(row, col, grade), grades, names);
}

// Bars at a spacing of the grade: refuses what would give no area (or an
// infinite one) to a later design.
std::function<bool(std::string &, std::string &)> BarCheck(int kind, int grade) {
    // kind and grade are captured by value because the check runs after this function has
    // returned.
    return [kind, grade](std::string &text, std::string &why) {
        CGangJin bars(1, grade, 0, 0, 0, kind);
        // Parsing has to succeed before the fields mean anything. The mode test refuses counted
        // bars such as "4D20". The finite test is needed because strtof turns a huge diameter into
        // infinity.
        const bool ok = bars.FromString(text) && bars.mode == 1 && bars.diameter > 0 &&
                        bars.spacing > 0 && (bars.diameter2 <= 0 || bars.spacing2 > 0) &&
                        std::isfinite(bars.Area()) && bars.Area() > 0;
        if (!ok) {
            why = "钢筋写法不对：请按“D20@100”的形式输入（直径@间距，单位mm）。";
            return false;
        }
        // The entry is replaced by its standard form: "1D20 @ 100" becomes "D20@100".
        text = bars.ToString();
        return true;
    };
}

} // namespace

CETCell *CGuiFanEasyTableWnd::Add_HunNingTu_JieBie(int row, int col, int *grade) {
    std::vector<int> grades;
    GF_GetCradeList(G_guifan, grades, 0);
    std::vector<std::string> names;
    for (int g : grades)
        names.push_back(GF_GetConSign(G_guifan, g));
    return SetChoices(AddInt(row, col, grade), grades, names);
}

CETCell *CGuiFanEasyTableWnd::Add_ZongJin_JiBie(int row, int col, int *grade, int, int) {
    return GradeCell(*this, row, col, grade);
}

CETCell *CGuiFanEasyTableWnd::Add_GuJin_JieBie(int row, int col, int *grade) {
    return GradeCell(*this, row, col, grade);
}

// The choices depend on the grade passed in; one outside 1 to 8 gives an empty list.
CETCell *CGuiFanEasyTableWnd::Add_GangJin_ZhiJin(int row, int col, int *diameter, int grade) {
    std::vector<int> dias;
    GF_GetGangJinDimList(G_guifan, grade, dias);
    std::vector<std::string> names;
    for (int d : dias)
        names.push_back(std::to_string(d));
    return SetChoices(AddInt(row, col, diameter), dias, names);
}

CETCell *CGuiFanEasyTableWnd::Add_GangJin_String(int row, int col, char *text, int size, int kind,
                                                 int grade, int) {
    CETCell *c = AddString(row, col, text, size);
    if (c)
        c->check = BarCheck(kind, grade);
    return c;
}

CETCell *CGuiFanEasyTableWnd::Add_GangJin_String(int row, int col, std::string *text, int kind,
                                                 int grade, int) {
    CETCell *c = AddString(row, col, text);
    if (c)
        c->check = BarCheck(kind, grade);
    return c;
}

// Uses three consecutive rows starting at row, with labels in column 1 and cells in column 2.
void CGuiFanEasyTableWnd::AddGradeRows(int row, int *concrete, int *mainGrade,
                                       const char *secondLabel, int *secondGrade) {
    AddText(row, 1, "混凝土强度等级");
    Add_HunNingTu_JieBie(row, 2, concrete);
    AddText(row + 1, 1, "纵筋级别");
    Add_ZongJin_JiBie(row + 1, 2, mainGrade, 0, 0);
    AddText(row + 2, 1, secondLabel);
    Add_GuJin_JieBie(row + 2, 2, secondGrade);
}

void CGuiFanEasyTableWnd::AddBarRangeRow(int row, const char *label, int *min, int *max, int *best,
                                         double top, bool diameters, int grade) {
    AddText(row, 1, label);
    int *value[3] = {min, max, best};
    // The limits keep min ≤ best ≤ max and are computed once from the current values, so all three
    // must be set before the call. With min 8, best 20, max 25 and top 40, min may be 0 to 20, max
    // 20 to 40 and best 8 to 25.
    const double lo[3] = {0, double(*best), double(*min)};
    const double hi[3] = {double(*best), top, double(*max)};
    for (int i = 0; i < 3; ++i) {
        CETCell *c = diameters ? Add_GangJin_ZhiJin(row, 2 + i, value[i], grade)
                               : AddInt(row, 2 + i, value[i]);
        c->SetLimit(lo[i], hi[i]);
    }
}
