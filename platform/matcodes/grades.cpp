// Grade lists, names and material properties per design-code year.
#include "matcodes.h"

#include "corekit.h"

#include <iterator>

namespace {

// Code 0 stands for the year in force. The public lookups resolve it before reaching a table,
// because the tables and switches below have no entry for 0.
int CodeInForce(int code) {
    return code == 0 ? G_guifan : code;
}

// ---------------------------------------------------------------- concrete
// Design and characteristic strengths, N/mm².
struct ConRow {
    // The C-number is the search key: the two tables start at different grades, so a row's
    // position says nothing by itself.
    int grade;
    // The rows are initialised by position, so this order must match the tables. fcm is 0 in the
    // GB50010 rows.
    float fck, ftk, fc, ft, fcm, Ec;
};

// GB50010-2002 tables 4.1.3, 4.1.4 and 4.1.5 (the 2010 edition keeps these
// values in tables 4.1.3-1/-2, 4.1.4-1/-2 and 4.1.5).
const ConRow kGB50010[] = {
    {15, 10.0f, 1.27f, 7.2f, 0.91f, 0, 2.20e4f},  {20, 13.4f, 1.54f, 9.6f, 1.10f, 0, 2.55e4f},
    {25, 16.7f, 1.78f, 11.9f, 1.27f, 0, 2.80e4f}, {30, 20.1f, 2.01f, 14.3f, 1.43f, 0, 3.00e4f},
    {35, 23.4f, 2.20f, 16.7f, 1.57f, 0, 3.15e4f}, {40, 26.8f, 2.39f, 19.1f, 1.71f, 0, 3.25e4f},
    {45, 29.6f, 2.51f, 21.1f, 1.80f, 0, 3.35e4f}, {50, 32.4f, 2.64f, 23.1f, 1.89f, 0, 3.45e4f},
    {55, 35.5f, 2.74f, 25.3f, 1.96f, 0, 3.55e4f}, {60, 38.5f, 2.85f, 27.5f, 2.04f, 0, 3.60e4f},
    {65, 41.5f, 2.93f, 29.7f, 2.09f, 0, 3.65e4f}, {70, 44.5f, 2.99f, 31.8f, 2.14f, 0, 3.70e4f},
    {75, 47.4f, 3.05f, 33.8f, 2.18f, 0, 3.75e4f}, {80, 50.2f, 3.11f, 35.9f, 2.22f, 0, 3.80e4f},
};

// GBJ10-89 tables 2.1.3, 2.1.4 and 2.1.5 (SL/T191-96 gives the same values);
// fcm is the flexural compressive design strength of those codes.
const ConRow kGBJ10[] = {
    {10, 6.7f, 0.90f, 5.0f, 0.65f, 5.5f, 1.75e4f},
    {15, 10.0f, 1.20f, 7.5f, 0.90f, 8.5f, 2.20e4f},
    {20, 13.5f, 1.50f, 10.0f, 1.10f, 11.0f, 2.55e4f},
    {25, 17.0f, 1.75f, 12.5f, 1.30f, 13.5f, 2.80e4f},
    {30, 20.0f, 2.00f, 15.0f, 1.50f, 16.5f, 3.00e4f},
    {35, 23.5f, 2.25f, 17.5f, 1.65f, 19.0f, 3.15e4f},
    {40, 27.0f, 2.45f, 19.5f, 1.80f, 21.5f, 3.25e4f},
    {45, 29.5f, 2.60f, 21.5f, 1.90f, 23.5f, 3.35e4f},
    {50, 32.0f, 2.75f, 23.5f, 2.00f, 26.0f, 3.45e4f},
    {55, 34.0f, 2.85f, 25.0f, 2.10f, 27.5f, 3.55e4f},
    {60, 36.0f, 2.95f, 26.5f, 2.20f, 29.0f, 3.60e4f},
};

const float kConcretePoisson = 0.2f; // GB50010 4.1.8, GBJ10-89 2.1.5
// For C30, Ec = 3.00e4 gives Gc = 1.2e4 N/mm².
const float kShearToElastic = 0.4f;  // Gc = 0.4 Ec, same clauses

// Runs from C10 in steps of 5 without gaps, for all code years together; GF_GetConSign computes
// its index from that.
const char *const kConSigns[] = {"C10", "C15", "C20", "C25", "C30", "C35", "C40", "C45",
                                 "C50", "C55", "C60", "C65", "C70", "C75", "C80"};

// Concrete grades of a code year: the C-numbers from lo to hi in steps of 5.
bool ConcreteRange(int code, int &lo, int &hi) {
    switch (code) {
    case 2002:
    case 2010:
        lo = 15;
        hi = 80;
        return true;
    // Year 2008 takes its strengths from the GB50010 rows but stops at C60.
    case 2008:
        lo = 15;
        hi = 60;
        return true;
    case 89:
    case 96:
        lo = 10;
        hi = 60;
        return true;
    // lo and hi stay unset here, so callers may read them only after a true result.
    default:
        return false;
    }
}

bool ConcreteListed(int code, int grade) {
    int lo, hi;
    // ConcreteRange has to come first in the chain, because it fills lo and hi. The remainder test
    // refuses numbers between the steps, such as 32.
    return ConcreteRange(code, lo, hi) && grade >= lo && grade <= hi && grade % 5 == 0;
}

// ---------------------------------------------------------------- rebar
struct ReinRow {
    // The position in the table is the grade: grade g sits at index g - 1. Inserting or reordering
    // rows would change the meaning of stored grades.
    const char *sign;
    bool plain; // plain round bar
    // Design strength in tension, design strength in compression and characteristic strength,
    // N/mm². The first two differ for HRB500, with 435 against 410.
    float fy, fy_, fyk, Es;
};

// GB50010-2002 tables 4.2.2-1, 4.2.3-1 and 4.2.4 (SL191-2008 gives the same).
const ReinRow kRebar2002[] = {
    {"HPB235", true, 210, 210, 235, 2.1e5f},
    {"HRB335", false, 300, 300, 335, 2.0e5f},
    {"HRB400", false, 360, 360, 400, 2.0e5f},
    {"RRB400", false, 360, 360, 400, 2.0e5f},
};

// GB50010-2010 tables 4.2.2-1, 4.2.3-1 and 4.2.5.
const ReinRow kRebar2010[] = {
    {"HPB300", true, 270, 270, 300, 2.1e5f},   {"HRB335", false, 300, 300, 335, 2.0e5f},
    {"HRB400", false, 360, 360, 400, 2.0e5f},  {"RRB400", false, 360, 360, 400, 2.0e5f},
    {"HRB500", false, 435, 410, 500, 2.0e5f},  {"HRBF335", false, 300, 300, 335, 2.0e5f},
    {"HRBF400", false, 360, 360, 400, 2.0e5f}, {"HRBF500", false, 435, 410, 500, 2.0e5f},
};

// GBJ10-89 tables 2.2.2, 2.2.3-1 and 2.2.5 (II级 for d <= 25 mm).
const ReinRow kRebar89[] = {
    {"I级(HPB235)", true, 210, 210, 235, 2.1e5f},
    {"II级(HRB335)", false, 310, 310, 335, 2.0e5f},
    {"III级(HRB400)", false, 340, 340, 370, 2.0e5f},
};

// SL/T191-96 tables 4.2.2, 4.2.3-1 and 4.2.5.
const ReinRow kRebar96[] = {
    {"I级(HPB235)", true, 210, 210, 235, 2.1e5f},
    {"II级(HRB335)", false, 310, 310, 335, 2.0e5f},
    {"III级(HRB400)", false, 360, 360, 400, 2.0e5f},
};

// n is set on every path and is 0 together with a null table, so a caller may loop up to n without
// testing the pointer.
const ReinRow *RebarTable(int code, int &n) {
    switch (code) {
    case 2002:
    case 2008:
        n = static_cast<int>(std::size(kRebar2002));
        return kRebar2002;
    case 2010:
        n = static_cast<int>(std::size(kRebar2010));
        return kRebar2010;
    case 89:
        n = static_cast<int>(std::size(kRebar89));
        return kRebar89;
    case 96:
        n = static_cast<int>(std::size(kRebar96));
        return kRebar96;
    default:
        n = 0;
        return nullptr;
    }
}

const ReinRow *RebarRow(int code, int grade) {
    int n = 0;
    const ReinRow *t = RebarTable(code, n);
    // Grade 5 under 2010 gives index 4, HRB500; under 2002 the table ends at 4 and the result is
    // null.
    return (t && grade >= 1 && grade <= n) ? &t[grade - 1] : nullptr;
}

struct CodeName {
    int code;
    const char *designation, *title, *both;
};
// GF_GetGuiFanList returns the years in this order.
const CodeName kCodeNames[] = {
    {89, "GBJ10-89", "混凝土结构设计规范", "《混凝土结构设计规范》(GBJ10-89)"},
    {96, "SL/T191-96", "水工混凝土结构设计规范", "《水工混凝土结构设计规范》(SL/T191-96)"},
    {2002, "GB50010-2002", "混凝土结构设计规范", "《混凝土结构设计规范》(GB50010-2002)"},
    {2008, "SL191-2008", "水工混凝土结构设计规范", "《水工混凝土结构设计规范》(SL191-2008)"},
    {2010, "GB50010-2010", "混凝土结构设计规范", "《混凝土结构设计规范》(GB50010-2010)"},
};

} // namespace

int GF_GetGuiFanList(std::vector<int> &list) {
    list.clear();
    for (const auto &c : kCodeNames)
        list.push_back(c.code);
    return static_cast<int>(list.size());
}

// An unknown year gives "" and not null. The result points to a string literal, so the caller must
// not free it.
const char *GF_GetGuiFanName(int code, int /*kind*/, int style) {
    code = CodeInForce(code);
    for (const auto &c : kCodeNames) {
        if (c.code != code)
            continue;
        // Style 0 is the designation, 1 the title, and any other value both together.
        return style == 0 ? c.designation : style == 1 ? c.title : c.both;
    }
    return "";
}

// Counts by building the list, so the two cannot disagree. Any type other than 1 is taken as
// concrete.
int GF_GetGradeCount(int code, int type) {
    std::vector<int> list;
    return GF_GetCradeList(code, list, type == 1 ? 1 : 0);
}

// The list holds different things by type: row numbers from 1 for rebar (type 1), C-numbers for
// concrete. Year 2010 gives 1 to 8, or 15 to 80 in 14 steps. An unknown year leaves the list empty
// and returns 0.
int GF_GetCradeList(int code, std::vector<int> &list, int type) {
    code = CodeInForce(code);
    list.clear();
    if (type == 1) {
        int n = 0;
        // Only the count is wanted; it is 0 for an unknown year, so the loop then adds nothing.
        RebarTable(code, n);
        for (int g = 1; g <= n; ++g)
            list.push_back(g);
    } else {
        int lo, hi;
        if (ConcreteRange(code, lo, hi))
            for (int g = lo; g <= hi; g += 5)
                list.push_back(g);
    }
    return static_cast<int>(list.size());
}

const char *GF_GetConSign(int code, int grade) {
    code = CodeInForce(code);
    if (!ConcreteListed(code, grade))
        return "";
    // Grade 30 gives (30 - 10) / 5 = 4, "C30". The check above keeps the index between 0 and 14.
    return kConSigns[(grade - 10) / 5];
}

// Style 0 gives the same "d" or "D" that CGangJin::ToString writes; other styles give the full
// sign.
const char *GF_GetGangJinSign(int code, int grade, int style) {
    const ReinRow *r = RebarRow(CodeInForce(code), grade);
    if (!r)
        return "";
    if (style == 0)
        return r->plain ? "d" : "D";
    return r->sign;
}

const char *_GJ(int grade) {
    return GF_GetGangJinSign(G_guifan, grade, 2);
}

const char *_HNT(int grade) {
    return GF_GetConSign(G_guifan, grade);
}

// Returns 1 for a grade listed in the code year, even with a null prop, so it also serves as a
// plain validity test. On 0 the record is left untouched.
int get_rc_property(int grade, Con_Prop *prop, int code) {
    code = CodeInForce(code);
    if (!ConcreteListed(code, grade))
        return 0;
    // The years 89 and 96 share one table, and 2002, 2008 and 2010 the other.
    const bool old = code == 89 || code == 96;
    const ConRow *rows = old ? kGBJ10 : kGB50010;
    const size_t n = old ? std::size(kGBJ10) : std::size(kGB50010);
    for (size_t i = 0; i < n; ++i) {
        const ConRow &r = rows[i];
        if (r.grade != grade)
            continue;
        if (prop) {
            prop->fcuk = static_cast<float>(grade);
            prop->fc = r.fc;
            prop->ft = r.ft;
            prop->fck = r.fck;
            prop->ftk = r.ftk;
            prop->fcm = r.fcm;
            prop->Ec = r.Ec;
            prop->Gc = kShearToElastic * r.Ec;
            prop->nu = kConcretePoisson;
        }
        return 1;
    }
    // Reached only if a listed grade has no row, so widening ConcreteRange calls for matching rows
    // in the tables.
    return 0;
}

// Follows the same contract as get_rc_property: a null prop only tests the grade, and a failure
// writes nothing.
int get_rein_property(int grade, Rein_Prop *prop, int code) {
    const ReinRow *r = RebarRow(CodeInForce(code), grade);
    if (!r)
        return 0;
    if (prop) {
        // This is the row number, not a strength: HRB400 under 2010 is stored as 3.
        prop->grade = static_cast<float>(grade);
        prop->fy = r->fy;
        prop->fy_ = r->fy_;
        prop->fyk = r->fyk;
        prop->Es = r->Es;
    }
    return 1;
}
