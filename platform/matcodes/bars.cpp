// Bar notation (CGangJin), candidate bar diameters and standard spacings.
#include "matcodes.h"

#include "corekit.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Nominal diameters, mm: plain round bars 8-20 (GB13013), heat-treated bars
// 8-40 (GB13014), hot-rolled ribbed bars 6-50 (GB1499).
const int kDiaPlain[] = {8, 10, 12, 14, 16, 18, 20};
const int kDiaRrb[] = {8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 40};
const int kDiaRibbed[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 40, 50};
const int kSpacings[] = {70,  75,  80,  90,  100, 110, 120, 125, 130, 140, 150, 160,
                         170, 175, 180, 190, 200, 210, 220, 230, 240, 250, 280, 300};
// Fill returns the array length, so this also fixes the count that GF_GetGangJinJianJuList
// reports.
static_assert(std::size(kSpacings) == 24);

const int kMaxGrade = 8; // grade numbers with diameter lists (the 2010 list is the longest)

const double kPi = 3.14159265358979323846;

// N is deduced from the array itself, so the returned count cannot drift from the table. assign
// replaces whatever the list held before.
template <size_t N> int Fill(const int (&src)[N], std::vector<int> &list) {
    list.assign(std::begin(src), std::end(src));
    return static_cast<int>(N);
}

// Bar area of one group: n bars of d (mode 0) or n bars of d every s mm (per metre).
double GroupArea(int mode, int n, float d, float s) {
    if (d <= 0)
        return 0;
    // Area of one bar in mm²; d = 20 gives 3.1416 · 400 / 4 = 314.16.
    const double a = kPi * d * d / 4.0;
    if (mode == 0)
        return n > 0 ? n * a : 0.0;
    // Guards the division by s below.
    if (s <= 0)
        return 0;
    // A missing count means one bar at each spacing: 20 mm bars every 100 mm give 314.16 · 1000 /
    // 100 = 3141.6 mm² per metre, and a count of 2 doubles that.
    return (n > 0 ? n : 1) * a * 1000.0 / s;
}

// In mode 0 a group needs a count, in other modes a spacing; there a count of 0 is still a real
// group. IsEmpty, Area, GetGroups and ToString share this test so that they agree on which groups
// exist.
bool GroupEmpty(int mode, int n, float d, float s) {
    return d <= 0 || (mode == 0 ? n <= 0 : s <= 0);
}

// A length in mm as text: whole numbers without decimals ("20"), else one decimal ("6.5").
std::string Mm(float v) {
    // The tolerance hides small float noise: 19.97 is 0.03 from 20 and prints as "20", while 6.5
    // keeps its decimal.
    return KvFormat(std::fabs(v - std::round(v)) < 0.05f ? "%.0f" : "%.1f", static_cast<double>(v));
}

// A single bar at a spacing is written without its count ("D20@100"), but in mode 0 the count is
// needed even when it is 1 ("1D20"). Counts 0 and 1 look the same in mode 1, and FromString reads
// both back as 1.
std::string GroupText(int mode, int n, float d, float s, const char *letter) {
    std::string t;
    if (mode == 0 || n > 1)
        t += std::to_string(n);
    t += letter;
    t += Mm(d);
    if (mode == 1) {
        t += '@';
        t += Mm(s);
    }
    return t;
}

// Result of parsing one group. The flags record what was written, so FromString can supply a
// default count and choose the mode from the presence of '@'.
struct Group {
    bool hasCount = false, hasSpacing = false;
    int n = 0;
    float d = 0, s = 0;
    char letter = 0;
};

void SkipBlanks(const char *&p) {
    while (*p == ' ' || *p == '\t')
        ++p;
}

// A positive number (digits with an optional fraction); false when none is there.
bool ReadNumber(const char *&p, float &v) {
    SkipBlanks(p);
    // The digit test comes first because strtof by itself would also take a sign, "inf" or "nan".
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    char *end = nullptr;
    v = std::strtof(p, &end);
    p = end;
    return v > 0;
}

// group := [count] letter diameter ['@' spacing]
bool ReadGroup(const char *&p, Group &g) {
    SkipBlanks(p);
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        char *end = nullptr;
        long n = std::strtol(p, &end, 10);
        // strtol saturates on a count too long for a long, and the upper bound refuses that too,
        // so the cast to int below cannot lose digits.
        if (n <= 0 || n > 100000)
            return false;
        g.hasCount = true;
        g.n = static_cast<int>(n);
        p = end;
    }
    SkipBlanks(p);
    if (!std::isalpha(static_cast<unsigned char>(*p)))
        return false;
    // Exactly one letter is taken, and any letter passes here; FromString gives it a meaning.
    g.letter = *p++;
    if (!ReadNumber(p, g.d))
        return false;
    SkipBlanks(p);
    // The spacing is optional, but once '@' is written a positive number has to follow.
    if (*p == '@') {
        ++p;
        if (!ReadNumber(p, g.s))
            return false;
        g.hasSpacing = true;
    }
    // Trailing blanks are consumed so that the caller finds '+' or the end of the text directly at
    // p, as in "4D20 + 2D16".
    SkipBlanks(p);
    return true;
}

} // namespace

// The code year has no influence here. A grade outside 1 to kMaxGrade leaves the list empty and
// returns 0.
int GF_GetGangJinDimList(int /*code*/, int grade, std::vector<int> &list) {
    list.clear();
    if (grade < 1 || grade > kMaxGrade)
        return 0;
    if (grade == 1)
        return Fill(kDiaPlain, list);
    // Grade 4 is the RRB400 row of the 2002 and 2010 tables in grades.cpp.
    if (grade == 4)
        return Fill(kDiaRrb, list);
    return Fill(kDiaRibbed, list);
}

int GF_GetGangJinJianJuList(int /*code*/, int /*grade*/, std::vector<int> &list) {
    return Fill(kSpacings, list);
}

// ---------------------------------------------------------------- CGangJin

CGangJin::CGangJin(int mode_, int grade_, int count_, float diameter_, float spacing_, int kind_)
    : mode(mode_), kind(kind_), grade(grade_), count(count_), diameter(diameter_),
      spacing(spacing_) {}

// Both groups are judged under the one shared mode; the bars are empty only when neither group
// counts.
bool CGangJin::IsEmpty() const {
    return GroupEmpty(mode, count, diameter, spacing) &&
           GroupEmpty(mode, count2, diameter2, spacing2);
}

// The unit follows the mode: total mm² for counted bars, mm² per metre for bars at a spacing.
float CGangJin::Area() const {
    double a = 0;
    if (!GroupEmpty(mode, count, diameter, spacing))
        a += GroupArea(mode, count, diameter, spacing);
    if (!GroupEmpty(mode, count2, diameter2, spacing2))
        a += GroupArea(mode, count2, diameter2, spacing2);
    return static_cast<float>(a);
}

// Packs the groups that exist to the front of n and d and returns how many there are, 0 to 2.
// Entries from that index on are left untouched, so the caller must not read them.
int CGangJin::GetGroups(float n[2], float d[2]) const {
    int k = 0;
    auto add = [&](int c, float dia, float s) {
        if (GroupEmpty(mode, c, dia, s))
            return;
        // A spacing becomes bars per metre: 100 mm gives 10, and 2 bars every 200 mm also give 10.
        n[k] = mode == 0 ? static_cast<float>(c) : (c > 0 ? c : 1) * 1000.0f / s;
        d[k] = dia;
        ++k;
    };
    add(count, diameter, spacing);
    add(count2, diameter2, spacing2);
    return k;
}

// The letter only separates grade 1 ("d") from the others ("D"), so the text alone does not carry
// the exact grade.
std::string CGangJin::ToString(int /*style*/) const {
    const char *letter = grade == 1 ? "d" : "D";
    std::string t;
    if (!GroupEmpty(mode, count, diameter, spacing))
        t = GroupText(mode, count, diameter, spacing, letter);
    if (!GroupEmpty(mode, count2, diameter2, spacing2)) {
        if (!t.empty())
            t += "+";
        t += GroupText(mode, count2, diameter2, spacing2, letter);
    }
    return t;
}

// Parses one or two groups joined by '+' and returns 1 on success. The sizes are cleared first, so
// bad text leaves the bars empty, with mode and grade as they were.
int CGangJin::FromString(const std::string &text) {
    count = count2 = 0;
    diameter = diameter2 = 0;
    spacing = spacing2 = 0;

    const char *p = text.c_str();
    Group g[2];
    int n = 0;
    while (true) {
        // The count is tested before g[n] is touched, so a third group is refused without indexing
        // past the array.
        if (n == 2 || !ReadGroup(p, g[n]))
            return 0;
        ++n;
        if (*p == '+') {
            ++p;
            continue;
        }
        // A line break ends the text like the terminator does; what follows it is ignored.
        if (*p == '\0' || *p == '\r' || *p == '\n')
            break;
        return 0;
    }
    // Both groups in one mode: a count of bars, or bars at a spacing.
    const int m = g[0].hasSpacing ? 1 : 0;
    // Mode is a single field for both groups, so "4D20+D12@100" is refused.
    if (n == 2 && g[1].hasSpacing != g[0].hasSpacing)
        return 0;

    mode = m;
    // "D20" without a count is read as one bar.
    count = g[0].hasCount ? g[0].n : 1;
    diameter = g[0].d;
    spacing = g[0].s;
    if (n == 2) {
        count2 = g[1].hasCount ? g[1].n : 1;
        diameter2 = g[1].d;
        spacing2 = g[1].s;
    }
    // The first group's letter settles the grade. 'd' forces grade 1; another letter only lifts
    // grade 1 to 2, so a grade of 3 or 5 set beforehand survives.
    if (g[0].letter == 'd')
        grade = 1;
    else if (grade == 1)
        grade = 2;
    return 1;
}

// ---------------------------------------------------------------- CGuiFanString

CGuiFanString::CGuiFanString(int code) : m_code(code == 0 ? G_guifan : code) {}

std::vector<std::string> CGuiFanString::GetDiameters(int grade) const {
    std::vector<int> d;
    GF_GetGangJinDimList(m_code, grade, d);
    std::vector<std::string> out;
    for (int v : d)
        out.push_back(std::to_string(v));
    return out;
}

std::vector<std::string> CGuiFanString::GetSpacings() const {
    std::vector<int> s;
    // The grade passed here is arbitrary, since the spacing list ignores it.
    GF_GetGangJinJianJuList(m_code, 1, s);
    std::vector<std::string> out;
    for (int v : s)
        out.push_back(std::to_string(v));
    return out;
}

// Style 2 asks for the full sign, such as "HRB400", and not the single letter of style 0. An
// unknown grade gives "".
const char *CGuiFanString::GetGangJinName(int grade) const {
    return GF_GetGangJinSign(m_code, grade, 2);
}

const char *CGuiFanString::GetConName(int grade) const {
    return GF_GetConSign(m_code, grade);
}

const char *CGuiFanString::GetGuiFanName(int style) const {
    return GF_GetGuiFanName(m_code, 1, style);
}
