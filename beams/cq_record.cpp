/*
 * Checks a concrete slab for punching around one column, with or without a capital, and gives the
 * outcome as text lines and a drawing. ReadLine fills the data from a stored line; Sections turns
 * the sizes into critical sections, each a resisting area plus the outline inside which load does
 * not punch. The ordinary and dynamic checks then compare PunchingForce with a capacity for each
 * section and word the verdict by section kind. A nonzero variant selects the dynamic check, both
 * for the message box and for the report. Lengths are in mm, the load in kN/m², printed forces in
 * kN. Return values tell about files and records, not about whether the slab passes.
 */
#include "beams/cq_record.h"

#include "corekit.h"
#include "corekit/record_fields.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "memberkit.h"
#include "services/messagebox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.1415927;
constexpr double kQuarterPi = 0.7853982; // circle area = D² · π/4
constexpr double kStirrupDynFy = 240.0;  // N/mm², stirrups of the dynamic check, any grade
// Stands in for fy when the grade lookup fails. It also fills fy when stirrups are off, where no
// formula reads it.
constexpr double kFallbackFyOrdinary = 310.0;
constexpr double kFallbackFyDynamic = 240.0;

// Field names of the stored line, as the dialog captions them.
const char *const kLineNames[] = {
    "蒸气养护",   "箍筋级别",     "箍筋间距(mm)",   "砼强度等级", "板宽(mm)",   "板长(mm)",
    "板厚(mm)",   "荷载(kN/m2)",  "配筋计算as(mm)", "柱宽(mm)",   "柱直径(mm)", "柱高(mm)",
    "柱帽宽(mm)", "柱帽直径(mm)", "柱帽高(mm)",     "柱帽厚(mm)", "配箍筋",     "柱帽下反",
    "有柱帽",     "方柱",         "按反托板计算"};
// Must equal the entries of kLineNames and the conversions in the formats of ReadLine and
// WriteLine; a new field changes all of these together.
constexpr int kLineFields = 21;

double Min3(double a, double b, double c) {
    return std::min(a, std::min(b, c));
}

// Messages of the checks.
const char *O1 = "      冲切力F1 = % .2f(kN) \n";
// One space deeper than O1; the section kind decides which of the two is printed, so the indents
// are not interchangeable.
const char *O2 = "       冲切力F1 = % .2f(kN) \n";
const char *O3 = "       板对柱的抗冲切力为: %.2f(kN) \n";
const char *O4 = "      板对柱的抗冲切不能满足要求 ！\n";
// Takes two doubles, the force first and the limit second, as do O8, D5 and D7.
const char *O5 = "      冲切力F1 = % .2f(kN) > 0.60*ft*Um*h0 = %.2f(kN)\n";
const char *O6 = "      板的厚度不足，不能满足对柱的抗冲切最小厚度要求 ！\n";
const char *O7 = "      板的厚度不足，不能满足对柱抗冲切的最小厚度要求 ！\n";
const char *O8 = "      冲切力F1 = % .2f(kN) > 0.90*ft*Um*h0 = %.2f(kN)\n";
const char *O9 = "       柱每侧配置箍筋的数量Av/s为: %.0f(mm^2/m)\n";
const char *O10 = "      柱每侧配置箍筋的数量Av/s为: %.0f(mm^2/m)\n";
const char *O11 = "      板对柱的抗冲切能满足要求, 不需要配筋\n";
const char *O12 = "       板对柱帽的抗冲切力为: %.2f(kN) \n";
const char *O13 = "      板对柱帽的抗冲切不能满足要求 ！\n";
const char *O14 = "      板的厚度不足，不能满足对柱帽的抗冲切最小厚度要求 ！\n";
const char *O15 = "       柱帽每侧配置箍筋的数量Av/s为: %.0f(mm^2/m)\n";
const char *O16 = "      板对柱帽的抗冲切能满足要求, 柱帽外侧不需要配筋\n";
const char *O17 = "      板对柱帽的抗冲切能满足要求, 不需要配筋\n";
const char *D1 = "      板对柱的抗冲切满足要求。\n";
const char *D3 = "      板对柱的抗冲切力为: %.2f(kN) \n";
const char *D4 = "      板对柱的抗冲切不能满足要求 ！应考虑抗冲切配筋。\n";
const char *D5 = "      冲切力F1 = % .2f(kN) > 0.7*βh*ftd*Um*h0 = %.2f(kN)\n";
const char *D7 = "      冲切力F1 = % .2f(kN) > 1.05*ftd*Um*h0 = %.2f(kN)\n";
const char *D8 = "      板对柱的抗冲切能满足要求, 计算不需要配筋\n";
// Takes two doubles: the area for one side and the total over four sides.
const char *D9 = "      柱每侧计算配置箍筋的数量Av为: %.0f(mm^2);   总配箍量为:%.0f(mm^2)\n";
const char *D10 = "      板内构造箍筋总面积Av为：\n";
const char *D11 = "             0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n";
const char *D12 = "      板内需要构造箍筋总面积Av为：\n";
const char *D13 = "            0.2*Um*h0*ftd/fyd = %.2f(mm^2)\n";
const char *D14 = "       板内需要构造箍筋总面积Av为：\n";
const char *D15 = "            0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n";
const char *D16 = "      板内需要构造箍筋总面积Av为：0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n";
const char *D17 = "          [注：按反托板,根据人民防空工程设计规范GB50225-2005计算]\n";
const char *D18 = "      板对柱帽的抗冲切满足要求。\n";
const char *D19 = "      板对柱帽的抗冲切力为: %.2f(kN) \n";
const char *D20 = "      板对柱帽的抗冲切不能满足要求 ！应考虑抗冲切配筋。\n";
const char *D22 = "      柱帽每侧计算配置箍筋的数量Av为: %.0f(mm^2);   总配箍量为:%.0f(mm^2)\n";
const char *D23 = "      板对柱帽的抗冲切能满足要求, 柱帽外侧计算不需要配筋\n";
const char *D24 = "      整个柱帽外侧板内需要构造箍筋面积Av为：\n";
const char *D25 = "      板对柱帽的抗冲切能满足要求, 计算不需要配筋\n";
// Written in place of any figures when Sections returns nothing.
const char *kNotChecked = "      柱、柱帽或板的尺寸不合理, 未进行冲切验算 !\n";

// Lines of one section kind in the ordinary check.
struct OrdinaryText {
    // f and cap serve a pass without stirrups, fail its opposite; thin, fStir, stir and none serve
    // the check with stirrups. f, cap, fStir and stir are formats taking one double, while fail,
    // thin and none go out through fputs and must hold no conversions.
    const char *f, *cap, *fail, *thin, *fStir, *stir, *none;
    bool stirFirst; // the stirrup line before the force line
};
// The default row covers the round column without capital, the column checks of a capital turned
// down, and the upturned square one. UpRound shares its texts and differs only in line order.
OrdinaryText OrdinaryOf(CqSection::Kind k) {
    switch (k) {
    case CqSection::NoCapRect:
        return {O2, O3, O4, O6, O2, O9, O11, false};
    case CqSection::DownEdgeRect:
        return {O2, O12, O13, O14, O2, O15, O16, false};
    case CqSection::DownEdgeRound:
        return {O2, O12, O13, O14, O2, O15, O17, false};
    case CqSection::UpRound:
        return {O1, O3, O4, O7, O1, O10, O11, true};
    default:
        return {O1, O3, O4, O7, O1, O10, O11, false};
    }
}

// cap and min2 take one double, stir takes two, and the others are plain text. min1 may be null,
// so it has to be tested before printing.
struct DynamicText {
    const char *ok, *cap, *fail, *thin, *stir, *none, *min1, *min2;
};
// The default row serves both upturned kinds. Its min1 is null because D16 already holds heading
// and formula on one line.
DynamicText DynamicOf(CqSection::Kind k) {
    switch (k) {
    case CqSection::NoCapRect:
        return {D1, D3, D4, O6, D9, D8, D12, D15};
    case CqSection::NoCapRound:
        return {D1, D3, D4, O7, D9, D8, D14, D15};
    case CqSection::DownColRect:
        return {D1, D3, D4, O7, D9, D8, D10, D11};
    case CqSection::DownColRound:
        return {D1, D3, D4, O7, D9, D8, D12, D13};
    case CqSection::DownEdgeRect:
        return {D18, D19, D20, O14, D22, D23, D24, D13};
    case CqSection::DownEdgeRound:
        return {D18, D19, D20, O14, D22, D25, D12, D13};
    default:
        return {D1, D3, D4, O7, D9, D8, nullptr, D16};
    }
}

// Column-side trapezoid of depth e: area and outline width, capped by the panel.
void Trapezoid(double side, double e, double panel, double *area, double *width) {
    *width = std::min(side + 2 * e, panel);
    *area = (side + *width) * e / 2;
}
} // namespace

// Size factor for thick sections, linear between the two points: a height of 1400 mm lies halfway
// from 800 to 2000 and gives 0.95.
float PunchingBetaH(float h) {
    static const float xs[2] = {800.0f, 2000.0f};
    static const float ys[2] = {1.0f, 0.9f};
    return liner_inter(xs, ys, 2, h);
}

void CChongQieData::SetDefaults() {
    *this = CChongQieData();
}

// Returns 1 when the line is accepted and 0 otherwise. The working copy starts from the present
// data, so anything the line does not carry keeps its value.
int CChongQieData::ReadLine(CJsRecordReader &rd, bool whole) {
    // Read into a copy: a refused line leaves the data as it was.
    CChongQieData d(*this);
    const char *line = rd.Next();
    if (!rd.Ok())
        return 0;
    // The targets stand in the order WriteLine prints them and kLineNames names them. Swapping two
    // of the same type would still scan without complaint but exchange their values.
    KvCheckRecordFields(
        rd, line, kLineFields,
        JSVsscanf::vsscanf(line, "%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
                           &d.steam, &d.stirrupGrade, &d.stirrupSpacing, &d.concreteGrade, &d.Lx,
                           &d.Ly, &d.h, &d.q, &d.as, &d.colB, &d.colD, &d.colC, &d.capBx, &d.capDc,
                           &d.capBy, &d.capT, &d.stirrups, &d.capDown, &d.hasCap, &d.squareCol,
                           &d.dropPanel),
        whole, kLineNames);
    // The stirrup area is divided by the spacing. Sizes that no layout can have
    // are left to the check, which says it did not check them before any
    // arithmetic on them.
    rd.Range(kLineNames[2], d.stirrupSpacing, 1, std::numeric_limits<int>::max());
    // The checks report through rd, so one Ok test after the last of them decides for them all.
    rd.RebarGrade(kLineNames[1], d.stirrupGrade);
    rd.ConcreteGrade(kLineNames[3], d.concreteGrade);
    if (!rd.Ok())
        return 0;
    // Flags read as 0/1.
    auto flag = [](int &v) { v = v != 0 ? 1 : 0; };
    // Any nonzero number counts as set: a stored 5 becomes 1 and is written back as 1.
    flag(d.steam), flag(d.stirrups), flag(d.capDown), flag(d.hasCap), flag(d.squareCol),
        flag(d.dropPanel);
    *this = d;
    return 1;
}

// Returns 1 in every case, a null file included, so the result says nothing about the write. %f
// keeps six decimals of q and as.
int CChongQieData::WriteLine(FILE *fp) const {
    if (!fp)
        return 1;
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", steam,
                 stirrupGrade, stirrupSpacing, concreteGrade, Lx, Ly, h, q, as, colB, colD, colC,
                 capBx, capDc, capBy, capT, stirrups, capDown, hasCap, squareCol, dropPanel);
    return 1;
}

// An unknown grade gives 0. Each limit built on it is then 0 too, so any positive punching force
// exceeds it.
double CChongQieData::Ft() const {
    Con_Prop p;
    return get_rc_property(concreteGrade, &p) ? p.ft : 0.0;
}

double CChongQieData::Ftd() const {
    // GB50038-2005 4.2.3: γd on ft, ×0.9 steam-cured; through memberkit's one rule.
    PjStrength s;
    // A failed lookup gives 0, with the same effect on the limits as in Ft.
    return GetKvStrength(s, concreteGrade, 2, 0, steam) ? s.ft : 0.0;
}

// A failed lookup is reported, and the caller's fallback is then returned so that divisions by fy
// still have a nonzero divisor.
double CChongQieData::StirrupFy(double fallback) const {
    Rein_Prop p;
    if (get_rein_property(stirrupGrade, &p))
        return p.fy;
    tell_error(210, "Reinforce property error in PJ!");
    return fallback;
}

// Whether the sizes make a layout the check covers.
static bool LayoutValid(const CChongQieData &d) {
    // Written as !(h0 > 0) so that a NaN cover is refused along with a zero or negative depth.
    const double h0 = d.h - d.as;
    if (!(h0 > 0) || d.Lx <= 0 || d.Ly <= 0 || d.h <= 0)
        return false;
    // The column must be strictly smaller than the panel, since otherwise no slab is left around
    // it. Only the sizes of the chosen column shape are looked at.
    if (d.squareCol ? (d.colB <= 0 || d.colC <= 0 || d.colB >= d.Lx || d.colC >= d.Ly)
                    : (d.colD <= 0 || d.colD >= std::min(d.Lx, d.Ly)))
        return false;
    // A capital needs a positive thickness, which also makes T larger than h0 in Sections. It may
    // equal the column in size but not be smaller.
    if (d.hasCap) {
        if (d.capT <= 0)
            return false;
        if (d.squareCol ? (d.capBx < d.colB || d.capBy < d.colC) : d.capDc < d.colD)
            return false;
    }
    return true;
}

// Gives no section for an impossible layout, two for a capital turned down, and one otherwise. The
// dynamic flag matters only for upturned capitals, through r.
std::vector<CqSection> CChongQieData::Sections(bool dynamic) const {
    std::vector<CqSection> out;
    if (!LayoutValid(*this))
        return out;
    // h0 is the working depth of the slab alone, T that of slab and capital together: h 300, as 50
    // and capT 400 give h0 = 250 and T = 650.
    const double h0 = h - as, t = capT, T = t + h0;
    const double LX = Lx, LY = Ly, b = colB, c = colC, d = colD;
    const double Bx = capBx, By = capBy, Dc = capDc;
    // Depth taken off each side of an upturned capital where the cone ends inside it; the ordinary
    // check takes 10 mm more.
    const double r = dynamic ? as : as + 10.0;
    CqSection s;
    double X, Y, wx, wy;

    if (!hasCap) {
        if (squareCol) {
            // Spread at 45° over h0: b = 500 and h0 = 250 give a width of 1000 and a face of (500
            // + 1000) · 250 / 2 = 187500 mm². Two such faces per direction make up the resisting
            // area, and the two widths multiply to the outline.
            Trapezoid(b, h0, LX, &X, &wx);
            Trapezoid(c, h0, LY, &Y, &wy);
            s = {CqSection::NoCapRect, 2 * (X + Y), wx * wy, false, 0};
        } else {
            // Mean circumference times depth: d = 500 and h0 = 250 give D = 1000 and 750 · π · 250
            // ≈ 589049 mm². The shorter panel side caps D, but the depth stays h0.
            const double D = Min3(d + 2 * h0, LX, LY);
            s = {CqSection::NoCapRound, (D + d) / 2 * kPi * h0, D * D * kQuarterPi, false, 0};
        }
        out.push_back(s);
        return out;
    }
    // Punching can start at the column or at the edge of the capital, so both sections are
    // returned and the checks write a verdict for each.
    if (capDown) {
        // Column check, then the capital-edge check.
        if (squareCol) {
            // True when the 45° spread from the column through the capital stays inside it: b =
            // 500 and t = 300 need Bx of at least 1100. The cone then starts at the column over
            // the full T; otherwise it starts at the capital edge over h0. Each direction is
            // judged by itself.
            const bool bigX = Bx >= b + 2 * t, bigY = By >= c + 2 * t;
            if (bigX)
                Trapezoid(b, T, LX, &X, &wx);
            else
                Trapezoid(Bx, h0, LX, &X, &wx);
            if (bigY)
                Trapezoid(c, T, LY, &Y, &wy);
            else
                Trapezoid(By, h0, LY, &Y, &wy);
            // One direction running through the capital is enough to mark the section, which makes
            // the dynamic check take its size factor from h + capT.
            out.push_back({CqSection::DownColRect, 2 * (X + Y), wx * wy, bigX || bigY, 0});
            Trapezoid(Bx, h0, LX, &X, &wx);
            Trapezoid(By, h0, LY, &Y, &wy);
            out.push_back({CqSection::DownEdgeRect, 2 * (X + Y), wx * wy, false, 0});
        } else {
            // Equality goes to the else branch, matching the >= of the square case: d = 500 and t
            // = 300 take the full depth from Dc = 1100 on.
            if (d + 2 * t > Dc) {
                // The figures equal those of the edge section below; only the kind, and with it
                // the wording, differs.
                const double D = Min3(Dc + 2 * h0, LX, LY);
                out.push_back({CqSection::DownColRound, (Dc + D) / 2 * kPi * h0, D * D * kQuarterPi,
                               false, 0});
            } else {
                const double D = Min3(d + 2 * T, LX, LY);
                out.push_back(
                    {CqSection::DownColRound, (d + D) / 2 * kPi * T, D * D * kQuarterPi, true, 0});
            }
            const double D = Min3(Dc + 2 * h0, LX, LY);
            out.push_back(
                {CqSection::DownEdgeRound, (Dc + D) / 2 * kPi * h0, D * D * kQuarterPi, false, 0});
        }
        return out;
    }
    // Upturned capital: the panel does not cap the widths.
    if (!squareCol) {
        // um holds the resisting area, perimeter times depth, not a length.
        double D, um;
        bool through = true;
        // With d = 500, h0 = 250 and T = 650, a capital of 1800 or more holds the whole T cone,
        // and one below 1000 leaves only the slab's h0 cone.
        if (Dc >= d + 2 * T) {
            D = d + 2 * T;
            um = T / 2 * (D + d) * kPi;
        } else if (Dc < d + 2 * h0) {
            D = d + 2 * h0;
            um = h0 / 2 * (D + d) * kPi;
            through = false;
        } else {
            // In between, the cone ends at the capital's edge less r: Dc = 1400 and r = 50 give D
            // = 1300, e = 400 and an area of 200 · 1800 · π ≈ 1130973 mm².
            D = Dc - 2 * r;
            const double e = (D - d) / 2;
            um = e / 2 * (D + d) * kPi;
        }
        out.push_back({CqSection::UpRound, um, D * D * kQuarterPi, through, 0});
        return out;
    }
    // Base widths of the T cone (P1, Q1) and of the h0 cone (P0, Q0). T exceeds h0 because
    // LayoutValid requires a positive capT, so the zone limits below are in order.
    const double P1 = b + 2 * T, Q1 = c + 2 * T, P0 = b + 2 * h0, Q0 = c + 2 * h0;
    // Zones of a capital size: 0 below the h0 cone, 1 between, 2 at or beyond the T cone.
    auto zones = [](double v, double lo, double hi) {
        // b = 500, h0 = 250 and T = 650 put the limits at 1000 and 1800: 900 gives {0}, 1000 gives
        // {0, 1}, 1400 gives {1}. The formulas jump at a limit, hence two zones there.
        std::vector<int> z;
        if (v < lo)
            z = {0};
        else if (v == lo)
            z = {0, 1}; // on the boundary: both neighbours, the worse one taken
        else if (v < hi)
            z = {1};
        else if (v == hi)
            z = {1, 2};
        else
            z = {2};
        return z;
    };
    auto evalCase = [&](int zx, int zy) {
        // Rows follow Bx and columns By: a narrow Bx (0) with a wide By (2) is case 3. Case 1 has
        // the full cone both ways, case 9 the slab cone only; 2 and 5, 3 and 6, 4 and 7 mirror
        // each other.
        static const int caseOf[3][3] = {{9, 7, 3}, {4, 8, 2}, {6, 5, 1}}; // [zx][zy]
        const int k = caseOf[zx][zy];
        double X = 0, Y = 0, ox = 0, oy = 0;
        switch (k) {
        case 1:
            // Plain trapezoids over the full depth T in both directions.
            X = (P1 + b) * T / 2;
            Y = (Q1 + c) * T / 2;
            ox = P1;
            oy = Q1;
            break;
        case 2: {
            // kk / 2 is the 45° spread that fits within the reduced width B, so w · (2b + kk) is a
            // trapezoid from b to B. The depth left over, (P1 - B) / 2, adds a rectangle of width
            // B. With b 500, T 650, Bx 1400 and r 50: B = 1300, w = 200, X = 325000 + 360000 =
            // 685000.
            const double B = Bx - 2 * r, kk = B - b, w = kk / 4;
            X = B * (P1 - B) / 2 + w * (2 * b + kk);
            Y = w * (2 * c + kk);
            ox = B;
            oy = Q1;
        } break;
        case 3:
            // The slab trapezoid plus a strip as wide as the capital: Bx = 900 with P1 = 1800, b =
            // 500 and h0 = 250 gives 405000 + 187500 = 592500.
            X = (P1 - Bx) * Bx / 2 + (b + P0) * h0 / 2;
            Y = (c + Q0) * h0 / 2;
            ox = Bx;
            oy = Q1;
            break;
        case 4:
            X = (P0 + b) * h0 / 2;
            // Bx is at least P0 in this zone, so the added strip is never negative and vanishes at
            // the boundary.
            Y = (Bx - P0) / 2 * By + (c + Q0) * h0 / 2;
            ox = P0;
            oy = Q0;
            break;
        case 5: {
            // Case 2 with the two directions exchanged; a change to one belongs in the other.
            const double B = By - 2 * r, kk = B - c, w = kk / 4;
            X = w * (2 * b + kk);
            Y = B * (Q1 - B) / 2 + w * (2 * c + kk);
            ox = P1;
            oy = B;
        } break;
        case 6:
            X = (b + P0) * h0 / 2;
            Y = (Q1 - By) * By / 2 + (c + Q0) * h0 / 2;
            ox = P1;
            oy = By;
            break;
        case 7:
            X = (b + P0) * h0 / 2 + (By - Q0) / 2 * Bx;
            Y = (Q0 + c) * h0 / 2;
            ox = P0;
            oy = Q0;
            break;
        case 8: {
            // The smaller projection limits the 45° trapezoids of both directions, and the rest of
            // the larger one adds a strip. With b = c = 500, Bx 1600, By 1200 and r 50: ex = 500,
            // ey = 300, X = 240000 and Y = 200 · 1200 + 240000 = 480000.
            const double ey = (By - c) / 2 - r, ex = (Bx - b) / 2 - r;
            if (ey <= ex) {
                X = (2 * b + 2 * ey) * ey / 2;
                Y = (ex - ey) * By + (2 * c + 2 * ey) * ey / 2;
            } else { // the mirror image of the branch above
                X = (2 * b + 2 * ex) * ex / 2 + (ey - ex) * Bx;
                Y = (2 * c + 2 * ex) * ex / 2;
            }
            ox = Bx;
            oy = By;
        } break;
        default:
            X = (b + P0) * h0 / 2;
            Y = (c + Q0) * h0 / 2;
            ox = P0;
            oy = Q0;
            break;
        }
        // Only case 9 stays within the slab depth, so every other case is marked as passing
        // through the capital. The case number goes along in the last field, which is 0 for other
        // kinds.
        return CqSection{CqSection::UpRect, 2 * (X + Y), ox * oy, k != 9, k};
    };
    // Capacity grows with Um·h0 and the force with the panel area outside the
    // outline: the worse candidate has the smaller ratio of the two.
    const double panel = LX * LY;
    // An outline that covers the panel leaves no punching force; infinity keeps it from displacing
    // a candidate that has some.
    auto ratio = [&](const CqSection &cs) {
        const double f = panel - cs.outline;
        return f > 0 ? cs.umh0 / f : std::numeric_limits<double>::infinity();
    };
    bool first = true;
    for (int zy : zones(By, Q0, Q1))
        for (int zx : zones(Bx, P0, P1)) {
            const CqSection cand = evalCase(zx, zy);
            // s holds no candidate on the first pass, so first must be tested before ratio(s). On
            // a tie the earlier candidate stays.
            if (first || ratio(cand) < ratio(s))
                s = cand;
            first = false;
        }
    out.push_back(s);
    return out;
}

// Both checks ask this first and stop on false, before any section is worked out.
bool CChongQieData::SlabDesignable(FILE *fp) const {
    // The cover as the input echo prints it, whole millimetres.
    return SectionDepthsDesignable(fp, static_cast<int>(std::lround(as)), {{"板厚h", h}});
}

double CChongQieData::PunchingForce(const CqSection &s) const {
    const double qN = q / 1000.0; // N/mm²
    // Load on the panel outside the outline, in N: 6000 by 6000 at 50 kN/m² with an outline of
    // 1000000 mm² gives 0.05 · 35000000 = 1750000 N. The cast comes before the product because
    // large panels would overflow an int.
    return qN * (static_cast<double>(Lx) * Ly - s.outline);
}

// Returns 1 on every path; the verdict is in the text only.
int CChongQieData::WriteOrdinaryCheck(FILE *fp) {
    if (!fp || !SlabDesignable(fp))
        return 1;
    const std::vector<CqSection> secs = Sections(false);
    if (secs.empty()) {
        std::fputs(kNotChecked, fp);
        return 1;
    }
    const double ft = Ft();
    // The grade is looked up only when stirrups count, so an unknown one is not reported for a
    // slab calculated without them.
    const double fy = stirrups ? StirrupFy(kFallbackFyOrdinary) : kFallbackFyOrdinary;
    for (const CqSection &s : secs) {
        const OrdinaryText m = OrdinaryOf(s.kind);
        const double F = PunchingForce(s) / 1000.0; // kN
        if (!stirrups) {
            // For example ft = 1.43 and an area of 750000 mm² carry 643.5 kN.
            const double cap = 0.6 * ft * s.umh0 / 1000.0; // GB50010 6.5.1 (βh = 1)
            if (F <= cap) {
                KvFprintf(fp, m.f, F);
                KvFprintf(fp, m.cap, cap);
            } else {
                std::fputs(m.fail, fp);
                KvFprintf(fp, O5, F, cap);
            }
            continue;
        }
        // Section limit and concrete share with stirrups (GB50010 6.5.3 in the program's factors).
        const double vmax = 0.9 * ft * s.umh0 / 1000.0, vc = 0.3 * ft * s.umh0 / 1000.0;
        // Three bands: above vmax the slab is too thin even with stirrups, between vc and vmax
        // stirrups take the excess over vc, and up to vc none are needed.
        if (F > vmax) {
            std::fputs(m.thin, fp);
            KvFprintf(fp, O8, F, vmax);
        } else if (F > vc) {
            // A quarter of the excess goes to each side, and the result is per metre of spacing.
            // An excess of 480 kN with fy 300 and spacing 100 gives 120000 / 300 / 0.8 / 100 ·
            // 1000 = 5000. The spacing must not be zero, which ReadLine ensures for stored lines.
            const double avs = (F - vc) * 1000.0 * 0.25 / fy / 0.8 / stirrupSpacing * 1000.0;
            if (m.stirFirst) {
                KvFprintf(fp, m.stir, avs);
                KvFprintf(fp, m.fStir, F);
            } else {
                KvFprintf(fp, m.fStir, F);
                KvFprintf(fp, m.stir, avs);
            }
        } else if (m.stirFirst) {
            std::fputs(m.none, fp);
            KvFprintf(fp, m.fStir, F);
        } else {
            KvFprintf(fp, m.fStir, F);
            std::fputs(m.none, fp);
        }
    }
    return 1;
}

int CChongQieData::WriteDynamicCheck(FILE *fp) {
    if (!fp || !SlabDesignable(fp))
        return 1;
    const std::vector<CqSection> secs = Sections(true);
    if (secs.empty()) {
        std::fputs(kNotChecked, fp);
        return 1;
    }
    const double ftd = Ftd();
    // The inverted drop panel rules apply only to an upturned capital; the flag has no effect on
    // other layouts.
    const bool drop = dropPanel && hasCap && !capDown;
    // Only the drop panel branch reads fy; the other one divides by the fixed kStirrupDynFy,
    // whatever the grade.
    const double fy = drop && stirrups ? StirrupFy(kFallbackFyDynamic) : kFallbackFyDynamic;
    for (const CqSection &s : secs) {
        const DynamicText m = DynamicOf(s.kind);
        const double F = PunchingForce(s) / 1000.0;
        if (!stirrups) {
            // The size factor uses the height actually punched: h = 600 with capT = 800 gives 1400
            // and so 0.95, while a section within the slab uses h alone.
            const double bh = PunchingBetaH(static_cast<float>(s.throughCap ? h + capT : h));
            const double cap = 0.7 * bh * ftd * s.umh0 / 1000.0; // GB50038-2005 4.10
            if (F <= cap) {
                std::fputs(m.ok, fp);
                KvFprintf(fp, O1, F);
                KvFprintf(fp, m.cap, cap);
            } else {
                std::fputs(m.fail, fp);
                KvFprintf(fp, D5, F, cap);
            }
            continue;
        }
        const double vmax = 1.05 * ftd * s.umh0 / 1000.0;
        if (F > vmax) {
            std::fputs(m.thin, fp);
            KvFprintf(fp, D7, F, vmax);
            continue;
        }
        double vc, av, amin;
        if (drop) { // GB50225-2005, inverted drop panel
            // The concrete share is lower here than the 0.5 of the other branch, and fy is reduced
            // by 0.8.
            vc = 0.35 * ftd * s.umh0 / 1000.0;
            av = (F - vc) * 1000.0 * 0.25 / (0.8 * fy);
            amin = 0.2 * ftd * s.umh0 / fy;
        } else {
            vc = 0.5 * ftd * s.umh0 / 1000.0;
            // An area for one side, not an amount per metre as in the ordinary check: an excess of
            // 480 kN gives 120000 / 240 = 500 mm², 2000 in total.
            av = (F - vc) * 1000.0 * 0.25 / kStirrupDynFy;
            amin = 0.2 * ftd * s.umh0 / kStirrupDynFy;
        }
        KvFprintf(fp, O1, F);
        if (F > vc)
            KvFprintf(fp, m.stir, av, 4 * av);
        else
            std::fputs(m.none, fp);
        if (drop)
            std::fputs(D17, fp);
        // amin is a total, so it is compared with all four sides. When F does not exceed vc, av is
        // zero or negative and a positive minimum is printed.
        if (amin > 4 * av) {
            if (m.min1)
                std::fputs(m.min1, fp);
            KvFprintf(fp, m.min2, amin);
        }
    }
    return 1;
}

// Looks up the stirrup grade whether or not stirrups are switched on, since the bars here carry
// the whole column load.
int CChongQieData::WriteTransverseRebar(FILE *fp) {
    if (!fp)
        return 1;
    const double fy = StirrupFy(kFallbackFyDynamic);
    // GB50038-2005 4.2.3 dynamic factors of the bar grades.
    const double factor = stirrupGrade == 1                          ? 1.5
                          : stirrupGrade == 2                        ? 1.35
                          : (stirrupGrade == 3 || stirrupGrade == 4) ? 1.2
                                                                     : 1.0;
    const double fyd = fy * factor;
    // The full panel load in kN, with no outline taken off: 6 m by 6 m at 50 gives 1800. With fy =
    // 300 and grade 2, fyd = 405 and the area is 1800000 / 405 ≈ 4444 mm².
    const double F = (Ly / 1000.0) * (Lx / 1000.0) * q;
    KvFprintf(fp, "      柱底轴力F = % .2f(kN) \n", F);
    std::fputs("      根据人民防空工程设计规范GB50225-2005\n", fp);
    // A strength that is not positive prints 0 instead of dividing by it.
    KvFprintf(fp, "          反托板所需横向钢筋配筋量为：%.0f(mm^2)\n",
              fyd > 0 ? F * 1000.0 / fyd : 0.0);
    return 1;
}

// 0 when "Message.Box" (the run's own, MessageBoxPath) was not written: what is
// there then is not this check's.
static int WriteMessageBox(CChongQieData *d, int (CChongQieData::*write)(FILE *)) {
    // Reset before the run so that an error code left by an earlier calculation does not carry
    // over.
    JS_ERROR_CODE = 0;
    const std::string box = MessageBoxPath();
    FILE *fp = box.empty() ? nullptr : open_file(box.c_str(), "wt", KvWriteKind::Scratch);
    if (!fp)
        return 0;
    (d->*write)(fp);
    // Buffered text may reach the disk only at the close, so this result decides whether the file
    // counts as written.
    const bool ok = std::fclose(fp) == 0;
    // The file is closed with plain fclose, so the count of open files is taken down here by hand,
    // even when the close failed.
    --JS_OpenFileNum;
    return ok ? 1 : 0;
}

// 1 means the text was written, not that the slab passed; the verdict has to be read from the
// file.
int CChongQieData::CheckPunching() {
    return WriteMessageBox(this, variant != 0 ? &CChongQieData::WriteDynamicCheck
                                              : &CChongQieData::WriteOrdinaryCheck);
}

int CChongQieData::CalcTransverseRebar() {
    return WriteMessageBox(this, &CChongQieData::WriteTransverseRebar);
}

// 0 when the file cannot be opened or its close fails; the check's own outcome does not affect the
// result.
int CChongQieData::WriteReport(const char *path) {
    FILE *fp = open_file(path, "wt", KvWriteKind::Book);
    if (!fp)
        return 0;
    if (variant != 0)
        WriteDynamicReport(fp);
    else
        WriteOrdinaryReport(fp);
    // The report is written at the close: a full disk fails there.
    const bool written = std::fclose(fp) == 0;
    --JS_OpenFileNum;
    return written ? 1 : 0;
}

// dyn changes how the grades are printed and adds the drop panel wording; the sizes are the same
// in both forms.
void CChongQieData::WriteInputEcho(FILE *fp, bool dyn) {
    if (dyn)
        KvFprintf(fp, "     砼强度等级:   %s     板面荷载(kN/m^2):     %.3f\n", _HNT(concreteGrade),
                  q);
    else
        KvFprintf(fp, "     砼强度等级:   C%2d     板面荷载(kN/m^2):     %.3f\n", concreteGrade, q);
    if (steam)
        std::fputs("     考虑蒸气养护或掺早强剂\n", fp);
    KvFprintf(fp, "     板宽(mm):     %.0f      板长(mm):     %.0f      板厚(mm):     %.0f\n",
              double(Lx), double(Ly), double(h));
    KvFprintf(fp, dyn ? "     配筋计算as(mm) :     %.0f\n" : "     配筋计算as(mm)     %.0f\n", as);
    // Printed only where there is a capital. The ordinary echo leaves out the drop panel remark,
    // as that check does not use the flag.
    const char *dir = capDown              ? "     柱帽下反\n"
                      : (dyn && dropPanel) ? "     柱帽上反，按反托板计算。\n"
                                           : "     柱帽上反\n";
    if (squareCol) {
        KvFprintf(fp, "     柱宽(mm):     %.0f      柱高(mm):     %.0f\n", double(colB),
                  double(colC));
        if (hasCap) {
            KvFprintf(fp,
                      "     柱帽宽(mm):   %.0f      柱帽高(mm):   %.0f      柱帽厚(mm):     %.0f\n",
                      double(capBx), double(capBy), double(capT));
            std::fputs(dir, fp);
        }
    } else {
        KvFprintf(fp, "     柱直径(mm):     %.0f\n", double(colD));
        if (hasCap) {
            KvFprintf(fp, "     柱帽直径(mm):   %.0f      柱帽厚(mm):     %.0f\n", double(capDc),
                      double(capT));
            std::fputs(dir, fp);
        }
    }
    // The spacing appears only in the ordinary echo because only that check divides by it.
    if (stirrups) {
        std::fputs("     考虑配置箍筋\n", fp);
        if (dyn)
            KvFprintf(fp, "     箍筋级别:     %s\n", _GJ(stirrupGrade));
        else
            KvFprintf(fp,
                      squareCol ? "     箍筋级别:     %5d      箍筋间距(mm):     %.0f\n"
                                : "     箍筋级别:     %d      箍筋间距(mm):     %.0f\n",
                      stirrupGrade, double(stirrupSpacing));
    }
    std::fputs("\n", fp);
}

int CChongQieData::WriteOrdinaryReport(FILE *fp) {
    if (!fp)
        return 1;
    // The echo comes before the check, so the report shows the sizes even when the check refuses
    // them.
    WriteInputEcho(fp, false);
    return WriteOrdinaryCheck(fp);
}

int CChongQieData::WriteDynamicReport(FILE *fp) {
    if (!fp)
        return 1;
    WriteInputEcho(fp, true);
    std::fputs("\n[ 冲切验算结果 ]\n", fp);
    return WriteDynamicCheck(fp);
}

int CChongQieData::DrawPlan(CBase_SGT *pen) {
    if (!pen)
        return 1;
    // The views change the colour and the dimension sizes of the pen; the push and pop keep those
    // changes inside this call.
    pen->Push_ENV();
    DrawPlanView(pen, 0, 0);
    // Both views are Ly wide and centred on their x, so a shift of 1.2 · Ly leaves a gap of 0.2 ·
    // Ly: 1200 mm for a panel 6000 long.
    DrawSection(pen, 1.2f * Ly, 0);
    pen->Pop_ENV();
    return 1;
}

// The plan's x axis runs along Ly, its y axis along Lx: sizes along Ly (c, By)
// are drawn as widths, sizes along Lx (b, Bx) as heights.
int CChongQieData::DrawPlanView(CBase_SGT *pen, float x, float y) {
    pen->SetCurColor(3);
    const float W = float(Ly), H = float(Lx);
    pen->Draw_Rect_C(x, y, W, H);
    // These scale the pen's current values, so a second call without the push and pop of DrawPlan
    // would halve the text again, to a quarter.
    pen->m_fDimTextHeight *= 0.5f;
    pen->m_fDimArrow *= 0.5f;
    pen->m_fDimDist *= 1.4f;
    char text[32];
    std::snprintf(text, sizeof text, "%d", Ly);
    const float below = y - H / 2 - pen->m_fTextHeight;
    pen->Draw_Dim_Points(x - W / 2, below, x + W / 2, below, text, 1, 1);
    std::snprintf(text, sizeof text, "%d", Lx);
    const float left = x - W / 2 - pen->m_fTextHeight;
    pen->Draw_Dim_Points(left, y - H / 2, left, y + H / 2, text, 1, 1);
    if (hasCap) {
        if (squareCol)
            pen->Draw_Rect_C(x, y, float(capBy), float(capBx));
        else
            pen->Draw_Circle(x, y, capDc / 2.0f);
    }
    if (squareCol)
        pen->Draw_Rect_C(x, y, float(colC), float(colB));
    else
        pen->Draw_Circle(x, y, colD / 2.0f);
    return 1;
}

int CChongQieData::DrawSection(CBase_SGT *pen, float x, float y) {
    pen->SetCurColor(3);
    // Lx serves as the total height of the view, into which slab, capital and column are stacked
    // from the top down.
    const float e = hasCap ? float(capT) : 0.0f, H = float(Lx), hh = float(h);
    const bool up = hasCap && !capDown;
    // An upturned capital takes the top, so the slab moves down by its thickness. With Lx 6000, h
    // 300, capT 400 and y 0 the capital spans 3000 to 2600 and the slab 2600 to 2300.
    pen->Draw_Rect_C(x, y + H / 2 - hh / 2 - (up ? e : 0), float(Ly), hh);
    if (hasCap) {
        const float w = squareCol ? float(capBy) : float(capDc);
        pen->Draw_Rect_C(x, up ? y + H / 2 - e / 2 : y + H / 2 - e / 2 - hh, w, e);
    }
    // The column fills what remains, 5300 in that example, from -3000 up to 2300. When slab and
    // capital use up the height, none is drawn.
    const float colH = H - hh - e;
    if (colH > 0)
        pen->Draw_Rect_C(x, y - (H / 2 - colH / 2), squareCol ? float(colC) : float(colD), colH);
    return 1;
}
