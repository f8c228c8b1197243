// matcodes: materials and design-code tables — concrete and rebar grades per
// design-code year with their names, material properties, the bar notation
// (CGangJin) and the candidate bar diameters and spacings (CGuiFanString).
// No Qt here.
//
// Design-code years: 2010 GB50010-2010, 2002 GB50010-2002, 2008 SL191-2008,
// 89 GBJ10-89, 96 SL/T191-96. A code argument of 0 means corekit's G_guifan.
//
// Grade numbers are per code year:
//   rebar 2002, 2008: 1 HPB235, 2 HRB335, 3 HRB400, 4 RRB400
//   rebar 2010:       1 HPB300, 2 HRB335, 3 HRB400, 4 RRB400, 5 HRB500,
//                     6 HRBF335, 7 HRBF400, 8 HRBF500
//   rebar 89, 96:     1 I级, 2 II级, 3 III级
//   concrete:         the C-number (C30 is 30)
//
// Units: strengths and moduli in N/mm² (MPa); bar diameters and spacings in mm;
// bar areas in mm² (a count of bars) or mm²/m (bars at a spacing).
// Names and signs are UTF-8 texts of static storage.
#pragma once

#include "corekit/table.h"

#include <cstddef>
#include <string>
#include <vector>

// ---------------------------------------------------------------- code years
// All code years known, in the order 89, 96, 2002, 2008, 2010; returns the count.
int GF_GetGuiFanList(std::vector<int> &list);

// Name of a code year's concrete-structure code (kind 1; any other kind gives the
// same). style 0: designation ("GB50010-2010"); 1: title ("混凝土结构设计规范");
// 2: both ("《混凝土结构设计规范》(GB50010-2010)"). "" for an unknown year.
const char *GF_GetGuiFanName(int code, int kind = 1, int style = 2);

// ---------------------------------------------------------------- grades
// Number of grades of a code year: type 1 rebar grades, otherwise concrete grades.
// 0 for an unknown year.
int GF_GetGradeCount(int code, int type);

// Grades of a code year in display order: type 0 concrete C-numbers, type 1 the
// rebar grade numbers 1..n. The list is replaced; returns its length.
int GF_GetCradeList(int code, std::vector<int> &list, int type = 0);

// Sign of a concrete grade ("C30"); "" when the code year does not list the grade.
const char *GF_GetConSign(int code, int grade);

// Sign of a rebar grade. style 0: the letter of the bar notation ("d" plain round,
// "D" ribbed); any other style: the designation ("HRB400"; "I级(HPB235)" under 89
// and 96). "" for a grade the code year does not have.
const char *GF_GetGangJinSign(int code, int grade, int style = 2);

// Name of a rebar / concrete grade under the code year in force (G_guifan), for reports.
const char *_GJ(int grade);
const char *_HNT(int grade);

// Candidate bar diameters (mm) of a rebar grade number and the 24 standard
// spacings (mm), ascending; by grade number 1..8 whatever the year (see
// CGuiFanString). The list is replaced; returns its length (0 for another grade).
int GF_GetGangJinDimList(int code, int grade, std::vector<int> &list);
int GF_GetGangJinJianJuList(int code, int grade, std::vector<int> &list);

// ---------------------------------------------------------------- properties
// Concrete properties of one grade (N/mm²). The field order is relied on by
// callers: fc is the second value, Ec the eighth.
struct Con_Prop {
    float fcuk = 0; // cube characteristic strength (the C-number)
    float fc = 0;   // axial compressive design strength
    float ft = 0;   // tensile design strength
    float fck = 0;  // axial compressive characteristic strength
    float ftk = 0;  // tensile characteristic strength
    float fcm = 0;  // flexural compressive design strength (89 and 96 only; 0 otherwise)
    float Gc = 0;   // shear modulus, 0.4 Ec
    float Ec = 0;   // elastic modulus
    float nu = 0;   // Poisson's ratio
};
static_assert(offsetof(Con_Prop, fc) == 1 * sizeof(float), "fc is the second value");
static_assert(offsetof(Con_Prop, Ec) == 7 * sizeof(float), "Ec is the eighth value");

// Rebar properties of one grade (N/mm²).
struct Rein_Prop {
    float grade = 0; // the grade number
    float fy = 0;    // tensile design strength
    float fy_ = 0;   // compressive design strength fy'
    float fyk = 0;   // characteristic (yield) strength
    float Es = 0;    // elastic modulus
};

// Material properties of a grade under a code year (0: G_guifan): 1 and *prop
// filled, or 0 when the grade or year is unknown (prop untouched). prop may be null.
int get_rc_property(int grade, Con_Prop *prop, int code = 0);
int get_rein_property(int grade, Rein_Prop *prop, int code = 0);

// ---------------------------------------------------------------- bars
// A bar arrangement: one or two groups of bars.
//   mode 0 — a number of bars: "4D20", "4D20+2D18"; area in mm²;
//   mode 1 — bars at a spacing, per metre: "D20@100", "D20@200+D18@200"; a count
//            before the letter multiplies ("2d8@100": two legs); area in mm²/m.
// The letter follows the grade: "d" for grade 1 (plain round bars), "D" otherwise.
class CGangJin {
  public:
    int mode = 0;  // 0 number of bars, 1 bars at a spacing
    int kind = 1;  // 1 longitudinal and distribution bars, 2 ties and stirrups
    int grade = 2; // rebar grade number
    int count = 0; // bars of the first group (mode 1: bars per spacing, 1 when 0)
    float diameter = 0;
    float spacing = 0;
    int count2 = 0; // second group; empty when diameter2 is 0
    float diameter2 = 0;
    float spacing2 = 0;

    CGangJin() = default;
    CGangJin(int mode, int grade, int count, float diameter, float spacing, int kind = 1);

    bool IsEmpty() const; // no bar in either group
    float Area() const;   // steel area, mm² (mode 0) or mm²/m (mode 1)

    // Bar groups for averaging: counts (mode 1: bars per metre) and diameters.
    // Returns the number of non-empty groups (0..2).
    int GetGroups(float n[2], float d[2]) const;

    // Text of the arrangement; "" when it is empty. Styles 0 and 1 write the same notation.
    std::string ToString(int style = 0) const;

    // Reads a text back: 1 when read. On failure 0, and both groups are cleared
    // (mode, kind and grade stay). The letter "d" sets grade 1; another letter
    // sets grade 2 when the grade was 1, and otherwise keeps the grade.
    int FromString(const std::string &text);
};

// Candidate bar diameters per rebar grade and the standard bar spacings, as text.
// Diameters by grade number: 7 for grade 1 (plain round bars 8-20), 13 for
// grade 4 (RRB400, 8-40), 15 for grades 2, 3, 5-8 (ribbed bars 6-50);
// 24 spacings from 70 to 300 mm.
class CGuiFanString {
  public:
    explicit CGuiFanString(int code = 0); // 0: the code year in force
    int m_code;                           // code year

    // Candidate diameters of a grade ("8", "10", ...); empty for an unknown grade.
    std::vector<std::string> GetDiameters(int grade) const;
    // The 24 standard spacings ("70" ... "300").
    std::vector<std::string> GetSpacings() const;

    const char *GetGangJinName(int grade) const; // rebar grade designation
    const char *GetConName(int grade) const;     // concrete grade sign
    const char *GetGuiFanName(int style = 2) const;
};

// ---------------------------------------------------------------- code-aware grid
// A grid table (corekit CEasyTableWnd) with cells for material grades, bar
// diameters and bar texts. The lists are those of the design-code year in force
// (G_guifan) when the table is filled; a table is rebuilt (UpdateTable) after a
// change of the grade that a diameter cell depends on.
class CGuiFanEasyTableWnd : public CEasyTableWnd {
  public:
    // Concrete grade: the stored value is the C-number (30 for C30).
    CETCell *Add_HunNingTu_JieBie(int row, int col, int *grade);
    // Longitudinal-bar grade: the stored value is the grade number (1..n).
    // The two further arguments are accepted for the callers' form and do not
    // change the list.
    CETCell *Add_ZongJin_JiBie(int row, int col, int *grade, int reserved1 = 0, int reserved2 = 0);
    // Stirrup and tie grade: the grade number.
    CETCell *Add_GuJin_JieBie(int row, int col, int *grade);
    // Bar diameter (mm) among the candidate diameters of the rebar grade.
    CETCell *Add_GangJin_ZhiJin(int row, int col, int *diameter, int grade);
    // Bar text in the notation of CGangJin (bars at a spacing, "D20@100");
    // kind 1 longitudinal and distribution bars, 2 ties. Only a text that reads
    // as bars with a positive diameter and spacing is taken; it is stored in
    // the notation's own form. The last argument is accepted for the callers' form.
    CETCell *Add_GangJin_String(int row, int col, char *text, int size, int kind, int grade,
                                int reserved = 1);
    CETCell *Add_GangJin_String(int row, int col, std::string *text, int kind, int grade,
                                int reserved = 1);

    // Rows row .. row + 2 of a materials table: concrete grade, longitudinal-bar
    // grade and the grade of the second bars (stirrups or ties, named by
    // `secondLabel`), labels in column 1 and cells in column 2.
    void AddGradeRows(int row, int *concrete, int *mainGrade, const char *secondLabel,
                      int *secondGrade);
    // A row of a bar-range table: the label in column 1, then the minimum
    // (0 … preferred), the maximum (preferred … top) and the preferred value
    // (minimum … maximum) in columns 2..4; diameters of `grade` when
    // `diameters`, else plain integers (spacings, mm).
    void AddBarRangeRow(int row, const char *label, int *min, int *max, int *best, double top,
                        bool diameters, int grade);
};
