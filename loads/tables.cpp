// Table method of GB50038-2005 (equivalent-load tables of roof, floor and outer wall)
// with the roof bands of DB 11-994 2013 4.3.6 and the wall depth limit of
// 4.4.6 under the 2010 design-code year.
#include "loads/tables.h"

#include "corekit.h"
#include "loads/lookups.h"

#include <algorithm>
#include <cmath>

namespace kvloads {

namespace {

// Span band of L0: 3 <= L0 <= 4.5, 4.5 < L0 <= 6, 6 < L0 <= 7.5, 7.5 < L0 <= 9; -1 outside.
int SpanBand(float L0) {
    // The negated comparison also turns away a NaN span, since comparisons with NaN are false. A
    // limit belongs to the lower band: 4.5 gives 0, 6.0 gives 1 and 9.0 gives 3.
    if (!(L0 >= 3.0f) || L0 > 9.0f)
        return -1;
    if (L0 <= 4.5f)
        return 0;
    if (L0 <= 6.0f)
        return 1;
    if (L0 <= 7.5f)
        return 2;
    return 3;
}

// Roof qe1 [grade][cover band][span band][without, with upper building].
const float kQe1[5][6][4][2] = {
    {{{40, 35}, {40, 35}, {40, 35}, {40, 35}},
     {{45, 40}, {45, 40}, {45, 40}, {45, 40}},
     {{50, 45}, {45, 40}, {40, 35}, {40, 35}}},
    {{{60, 55}, {60, 55}, {60, 55}, {60, 55}},
     {{70, 65}, {70, 60}, {65, 60}, {65, 60}},
     {{75, 70}, {70, 65}, {70, 60}, {70, 60}},
     {{80, 75}, {80, 70}, {70, 65}, {70, 60}},
     {{80, 75}, {80, 70}, {75, 65}, {70, 65}},
     {{75, 70}, {75, 70}, {75, 65}, {70, 65}}},
    {{{120, 100}, {120, 100}, {120, 100}, {120, 100}},
     {{140, 120}, {135, 115}, {130, 110}, {130, 110}},
     {{145, 135}, {135, 120}, {135, 115}, {130, 115}},
     {{165, 140}, {160, 130}, {145, 120}, {135, 115}},
     {{155, 135}, {160, 135}, {150, 125}, {145, 120}},
     {{140, 130}, {140, 130}, {140, 125}, {135, 120}}},
    {{{240, 240}, {240, 240}, {240, 240}, {240, 240}},
     {{310, 310}, {285, 285}, {275, 275}, {265, 265}},
     {{320, 320}, {300, 300}, {290, 290}, {280, 280}}},
    {{{360, 360}, {360, 360}, {360, 360}, {360, 360}},
     {{460, 460}, {425, 425}, {410, 410}, {400, 400}},
     {{480, 480}, {450, 450}, {430, 430}, {415, 415}}},
};

// Floor qe3 [grade][cover band][span band]{above water, below lo, below hi}.
const float kQe3[5][6][4][3] = {
    {{{30, 30, 35}, {30, 30, 35}, {30, 30, 35}, {30, 30, 35}},
     {{30, 35, 40}, {30, 30, 35}, {30, 30, 35}, {30, 30, 35}},
     {{35, 35, 45}, {30, 30, 40}, {30, 30, 35}, {30, 30, 35}}},
    {{{40, 40, 50}, {40, 40, 50}, {40, 40, 50}, {40, 40, 50}},
     {{50, 50, 60}, {45, 45, 55}, {45, 45, 55}, {45, 45, 55}},
     {{55, 55, 70}, {50, 50, 60}, {45, 45, 60}, {45, 45, 55}},
     {{60, 60, 70}, {55, 55, 65}, {50, 50, 60}, {45, 45, 55}},
     {{60, 60, 70}, {55, 55, 65}, {50, 50, 60}, {50, 50, 60}},
     {{55, 55, 65}, {55, 55, 65}, {50, 50, 60}, {50, 50, 60}}},
    {{{75, 75, 95}, {75, 75, 95}, {75, 75, 95}, {75, 75, 95}},
     {{90, 90, 115}, {85, 85, 110}, {85, 85, 105}, {80, 80, 100}},
     {{105, 105, 130}, {90, 90, 115}, {90, 90, 110}, {85, 85, 105}},
     {{110, 110, 135}, {105, 105, 125}, {100, 100, 115}, {90, 90, 110}},
     {{105, 105, 130}, {105, 105, 130}, {95, 95, 120}, {90, 90, 115}},
     {{100, 100, 125}, {100, 100, 125}, {95, 95, 120}, {90, 90, 115}}},
    {{{140, 160, 200}, {140, 160, 200}, {140, 160, 200}, {140, 160, 200}},
     {{190, 215, 270}, {170, 195, 245}, {160, 185, 230}, {155, 180, 225}},
     {{205, 235, 295}, {190, 215, 270}, {175, 200, 250}, {165, 190, 240}}},
    {{{210, 240, 300}, {210, 240, 300}, {210, 240, 300}, {210, 240, 300}},
     {{280, 320, 400}, {255, 290, 365}, {245, 280, 350}, {235, 265, 335}},
     {{305, 350, 440}, {280, 320, 400}, {260, 300, 375}, {250, 285, 355}}},
};

// Nuclear outer wall, unsaturated soil [soil][grade]{brick lo, hi, concrete lo, hi}.
constexpr float N = NOT_IN_CODE;
// N marks the brick cells of grades 3 and 4, which have no value. The rows must keep the order of
// WallTableInput::soil, because LookupQe2 indexes them directly and takes the first pair for brick
// and the second for concrete.
const float kQe2Dry[11][5][4] = {
    {{10, 15, 5, 10}, {15, 25, 10, 15}, {30, 50, 20, 35}, {N, N, 40, 65}, {N, N, 55, 90}},
    {{10, 20, 10, 15}, {25, 35, 15, 25}, {50, 70, 35, 45}, {N, N, 65, 90}, {N, N, 90, 125}},
    {{10, 15, 10, 15}, {25, 30, 15, 20}, {40, 60, 30, 40}, {N, N, 55, 75}, {N, N, 80, 110}},
    {{10, 20, 10, 15}, {30, 40, 20, 25}, {55, 65, 35, 50}, {N, N, 70, 90}, {N, N, 100, 130}},
    {{10, 15, 5, 15}, {20, 35, 10, 25}, {30, 60, 25, 45}, {N, N, 40, 85}, {N, N, 60, 125}},
    {{15, 25, 15, 25}, {35, 55, 25, 40}, {60, 100, 45, 75}, {N, N, 85, 145}, {N, N, 125, 215}},
    {{25, 35, 25, 30}, {55, 60, 40, 45}, {100, 105, 75, 85}, {N, N, 145, 165}, {N, N, 215, 240}},
    {{10, 25, 10, 15}, {20, 40, 15, 25}, {40, 80, 25, 50}, {N, N, 50, 100}, {N, N, 65, 125}},
    {{20, 30, 10, 20}, {30, 45, 15, 30}, {45, 90, 35, 50}, {N, N, 60, 100}, {N, N, 90, 140}},
    {{10, 15, 10, 15}, {15, 30, 10, 25}, {30, 65, 25, 45}, {N, N, 40, 85}, {N, N, 60, 120}},
    {{30, 35, 25, 30}, {50, 55, 40, 45}, {90, 100, 70, 80}, {N, N, 140, 160}, {N, N, 210, 240}},
};
// Nuclear outer wall of reinforced concrete in saturated soil: coarse soils
// (gravel and sands) and the others, [grade]{lo, hi}.
const float kQe2WetCoarse[5][2] = {{30, 35}, {45, 55}, {80, 105}, {185, 240}, {280, 360}};
// The lower limits equal those of the coarse soils at each grade; the upper ones differ from grade
// 1 on, for example 60 against 55.
const float kQe2WetOther[5][2] = {{30, 35}, {45, 60}, {80, 115}, {185, 265}, {280, 400}};

// Conventional outer wall, unsaturated soil [soil]{brick 常6, brick 常5,
// concrete 常6, concrete 常5, concrete 常6 deep, concrete 常5 deep}{lo, hi}.
const float kQce2Dry[11][6][2] = {
    {{25, 45}, {60, 85}, {20, 30}, {40, 70}, {15, 20}, {30, 40}},
    {{25, 45}, {60, 85}, {20, 30}, {40, 70}, {15, 20}, {30, 40}},
    {{20, 35}, {50, 70}, {15, 25}, {35, 55}, {10, 15}, {25, 35}},
    {{20, 40}, {55, 70}, {15, 30}, {40, 60}, {10, 15}, {25, 40}},
    {{25, 35}, {50, 70}, {15, 20}, {35, 55}, {10, 15}, {25, 35}},
    {{25, 35}, {50, 70}, {15, 20}, {35, 55}, {10, 15}, {25, 35}},
    {{25, 35}, {50, 70}, {15, 20}, {35, 55}, {10, 15}, {25, 35}},
    {{25, 40}, {60, 80}, {15, 30}, {40, 65}, {10, 15}, {25, 40}},
    {{25, 35}, {50, 70}, {15, 20}, {35, 55}, {10, 15}, {25, 35}},
    {{20, 35}, {50, 70}, {15, 25}, {35, 55}, {10, 15}, {20, 35}},
    {{15, 25}, {40, 50}, {10, 15}, {25, 35}, {5, 10}, {15, 25}},
};
// Conventional outer wall, saturated soil [grade][shallow, deep]{1 % lo, hi, 0.05 % lo, hi}.
const float kQce2Wet[2][2][4] = {
    {{30, 50, 50, 70}, {25, 30, 30, 50}},
    {{80, 100, 100, 140}, {60, 80, 80, 100}},
};

} // namespace

// ---------------------------------------------------------------- roof

bool RoofUpperAllowed(int nuclearGrade) {
    // Values outside 0..4 also give true, so this is no range check. LookupQe1 does not call it:
    // for grades 3 and 4 both columns of kQe1 hold the same load, and a set flag changes nothing
    // there.
    return nuclearGrade != 3 && nuclearGrade != 4;
}

float LookupQe1(int nuclearGrade, float cover, float span, int upperBuilding, int guifan) {
    if (nuclearGrade < 0 || nuclearGrade > 4 || !std::isfinite(cover))
        return NOT_IN_CODE;
    // Band k = 2·(h - 0.00001) toward zero, 0..5; tested before the cast so that
    // a huge cover cannot overflow the integer.
    const float x = 2.0f * (cover - 0.00001f);
    // The shift leaves a cover of 0 at -0.00002, so the lower bound has to lie below zero; the
    // cast then brings it to band 0. At 3.0 m x is 5.99998, still the last band.
    if (!(x > -1.0f && x < 6.0f))
        return NOT_IN_CODE;
    // The shift keeps a cover on a band limit in the lower band: 1.0 m gives 1.99998 and k = 1,
    // while 1.2 m gives 2.39998 and k = 2.
    const int k = int(x);
    const int band = SpanBand(span);
    if (band < 0)
        return NOT_IN_CODE;
    // Rows 3 to 5 of kQe1 are filled for grades 1 and 2 alone. For the other grades the
    // initializer leaves zeros, which would pass as a load of 0 without this test. Under another
    // guifan the table ends at 1.5 m for all grades.
    if (k >= 3 && !(guifan == 2010 && (nuclearGrade == 1 || nuclearGrade == 2)))
        return NOT_IN_CODE;
    return kQe1[nuclearGrade][k][band][upperBuilding ? 1 : 0];
}

// The return value carries no result, so callers have to test the outputs. A cover beyond the last
// band and an N cell of the grade 0 tables look the same to them.
int LookupQce1(int conventionalGrade, float cover, int upperBuilding, float *upper, float *lower) {
    *upper = NOT_IN_CODE;
    *lower = NOT_IN_CODE;
    int band = -1;
    // Neighbouring bands overlap by the 0.00001 tolerance and the first match wins: 0.5 m and
    // 0.500005 m are both band 0. A NaN cover matches nothing and leaves band at -1.
    if (cover > -0.00001f && cover < 0.50001f)
        band = 0;
    else if (cover > 0.5f && cover < 1.00001f)
        band = 1;
    else if (cover > 1.0f && cover < 1.50001f)
        band = 2;
    else if (cover > 1.5f && cover < 2.00001f)
        band = 3;
    else if (cover > 2.0f && cover < 2.50001f)
        band = 4;
    if (band < 0)
        return 1;
    // {upper, lower} by band; upper building 0.8 of the values.
    static const float k6[5][2] = {{50, 40}, {40, 30}, {30, 15}, {N, N}, {N, N}};
    static const float k6u[5][2] = {{40, 32}, {32, 24}, {24, 12}, {N, N}, {N, N}};
    // The grade 1 tables reach a cover of 2.5 m, those of grade 0 end at 1.5 m. The reduced values
    // are written out, as in 0.8 · 110 = 88, so they must be changed together with the full ones.
    static const float k5[5][2] = {{110, 90}, {90, 70}, {70, 50}, {50, 30}, {30, 15}};
    static const float k5u[5][2] = {{88, 72}, {72, 56}, {56, 40}, {40, 24}, {24, 12}};
    const float(*t)[2] =
        conventionalGrade == 1 ? (upperBuilding ? k5u : k5) : (upperBuilding ? k6u : k6);
    *upper = t[band][0];
    *lower = t[band][1];
    return 1;
}

// Prints the governing load first and then, for project class 0, the conventional and nuclear
// values it came from.
std::string RoofTableText(const RoofTableInput &in, int guifan) {
    const bool jia = in.projectClass == 0;
    // For the other class qe1 stays 0, below all conventional table loads, so the maxima further
    // down leave the conventional range as it is.
    const float qe1 =
        jia ? LookupQe1(in.nuclearGrade, in.cover, in.span, in.upperBuilding, guifan) : 0.0f;
    float A = 0, B = 0;
    LookupQce1(in.conventionalGrade, in.cover, in.upperBuildingConv, &A, &B);
    std::string t;
    // The tests against -1 rely on NOT_IN_CODE lying below it. For class 0 a missing conventional
    // load does not matter, since the maximum then picks qe1; a missing nuclear load stops the
    // combined result.
    if (!jia && A < -1) {
        t += "这种情况可不计影响.\n";
    } else if (jia && qe1 < -1) {
        t += "这种情况规范未规定,请用公式计算 !\n";
    } else {
        // The two ends are compared separately. At cover 0.3 without upper buildings, nuclear
        // grade 0 (40) and conventional grade 0 (40 to 50) give 40.0 - 50.0; nuclear grade 1 (60)
        // lifts both ends to 60 and a single figure is printed.
        const float upper = std::max(A, qe1);
        const float lower = std::max(B, qe1);
        if (std::fabs(upper - lower) > 0.001f)
            t += KvFormat("顶板等效静荷载标准值 qe1:  %.1f - %.1f (kN/m2)\n", double(lower),
                          double(upper));
        else
            t += KvFormat("顶板等效静荷载标准值 qe1:  %.1f (kN/m2)\n", double(upper));
    }
    if (!jia) {
        t += "注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0 ";
        return t;
    }
    t += "\n----------------------------------\n";
    t += "以下为常规武器和核武器分别查表值：\n";
    t += "----------------------------------\n";
    t += "*常规武器爆炸：\n";
    t += "注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0    \n";
    if (A < -1)
        t += "这种情况可不计影响\n";
    else
        t += KvFormat("顶板等效静荷载标准值 qce1:  %.1f - %.1f (kN/m2)\n", double(B), double(A));
    t += "\n*核武器爆炸：\n";
    t += "注意:   假定顶板为钢筋混凝土结构，允许延性比 = 3.0    \n";
    if (qe1 < -1)
        t += "这种情况规范未规定,请用公式计算 !";
    else
        t += KvFormat("顶板等效静荷载标准值 qe1:  %.1f (kN/m2)", double(qe1));
    return t;
}

// ---------------------------------------------------------------- floor

int LookupQe3(int nuclearGrade, float cover, float span, float *v, float *lo, float *hi) {
    *v = *lo = *hi = NOT_IN_CODE;
    // The outputs already hold the sentinel, so each early return leaves them defined.
    if (nuclearGrade < 0 || nuclearGrade > 4 || !std::isfinite(cover))
        return 0;
    int k;
    // Unlike the roof bands these limits carry no tolerance: exactly 1.0 m is band 1, anything
    // above it band 2.
    if (cover <= 0.5f)
        k = 0;
    else if (cover <= 1.0f)
        k = 1;
    else if (cover <= 1.5f)
        k = 2;
    else if (cover <= 2.0f)
        k = 3;
    else if (cover <= 2.5f)
        k = 4;
    else if (cover <= 3.0f)
        k = 5;
    else
        return 0;
    // Rows from k = 3 on hold zeros for grades 0, 3 and 4. There is no guifan parameter, so grades
    // 1 and 2 may use the deeper bands under either code year.
    if (k >= 3 && nuclearGrade != 1 && nuclearGrade != 2)
        return 0;
    const int band = SpanBand(span);
    if (band < 0)
        return 0;
    // Grade 1, cover 1.2 and span 6.0 give k = 2 and span band 1: 50 above the water, 50 to 60
    // below it.
    const float *e = kQe3[nuclearGrade][k][band];
    *v = e[0];
    *lo = e[1];
    *hi = e[2];
    return 1;
}

std::string FloorTableText(const FloorTableInput &in) {
    float v, lo, hi;
    if (!LookupQe3(in.nuclearGrade, in.cover, in.span, &v, &lo, &hi))
        return "这种情况规范未规定,请用公式计算 !\n";
    const bool below = in.waterLevel == 1;
    std::string t;
    if (below)
        t += KvFormat("底板等效静荷载标准值qe3:  %.1f -- %.1f(kN/m2)\n", double(lo), double(hi));
    else
        t += KvFormat("底板等效静荷载标准值qe3:  %.1f (kN/m2)\n", double(v));
    // The division is left to the reader. The printed load stays the table's, so a printed 90
    // stands for about 94.7 without the upper building.
    if (in.nuclearGrade == 2) {
        t += "\n注意:\n";
        t += "    **.核5级防空地下室底板的等效静荷载标准值\n";
        t += "       按计入上部建筑物影响计算,不计入上部建筑物影响\n";
        t += "       时,可按上述数值除以0.95后采用.\n";
    }
    if (below)
        t += "    **.位于地下水位以下的底板，含气量α1≤0.1%时取大值。\n";
    return t;
}

// ---------------------------------------------------------------- outer wall

bool WallUpperAllowed(int nuclearGrade) {
    // LookupQe2 keeps a factor of 1.0 for grade 4, so a flag that is still set there does not
    // alter the load.
    return nuclearGrade != 4;
}

int LookupQe2(const WallTableInput &in, float *lower, float *upper) {
    *lower = *upper = NOT_IN_CODE;
    const int g = in.nuclearGrade;
    // Grade and soil go straight into the tables as indices, so both are checked before the first
    // access.
    if (g < 0 || g > 4 || in.soil < 0 || in.soil > 10)
        return 0;
    // Starting from N covers the combinations without a table: in saturated soil, brick walls and
    // soil 9 fall through with it.
    float lo = N, hi = N;
    if (!in.saturated) {
        const float *e = kQe2Dry[in.soil][g];
        lo = in.material == 0 ? e[0] : e[2];
        hi = in.material == 0 ? e[1] : e[3];
    } else if (in.material != 0 && in.soil != 9) {
        const bool coarse = in.soil <= 2;
        lo = coarse ? kQe2WetCoarse[g][0] : kQe2WetOther[g][0];
        hi = coarse ? kQe2WetCoarse[g][1] : kQe2WetOther[g][1];
    }
    if (in.upperBuilding) {
        // N is multiplied too. It stays negative but may no longer equal NOT_IN_CODE, so later
        // tests must go by sign or limit, not by equality. At grade 2 a range of 20 to 35 becomes
        // 24 to 42.
        static const float f[5] = {1.1f, 1.1f, 1.2f, 1.25f, 1.0f};
        lo *= f[g];
        hi *= f[g];
    }
    *lower = lo;
    *upper = hi;
    return lo >= 0 ? 1 : 0;
}

int LookupQce2(WallTableInput &in, int guifan, float *lower, float *upper) {
    *lower = *upper = NOT_IN_CODE;
    // Without this limit a depth of 4 m lies outside both bands and yields no value, which is what
    // happens under another guifan.
    if (guifan == 2010 && in.depth > 3.0f)
        in.depth = 3.0f; // DB 11-994 2013 4.4.6: deeper walls as at 3 m
    const float h = in.depth;
    int band = -1;
    // A depth of 1.5 m is band 0 and 3.0 m is band 1; the first match takes the depths where the
    // tolerances overlap.
    if (h > -0.0001f && h < 1.500001f)
        band = 0;
    else if (h > 1.5f && h < 3.000001f)
        band = 1;
    if (band < 0)
        return 1;
    const int g = in.conventionalGrade == 1 ? 1 : 0;
    // Saturated soil with more than 1 % air falls through to the unsaturated table, as the printed
    // note says. The saturated table depends on grade and depth, not on the soil.
    if (in.saturated && in.airContent < 1.00001f) {
        const float *e = kQce2Wet[g][band];
        // The tolerances send 1 % and 0.05 % to the tabulated pairs. Contents below 0.05 % use the
        // second pair too, so nothing is extrapolated.
        if (in.airContent > 0.99999f) {
            *lower = e[0];
            *upper = e[1];
        } else if (in.airContent < 0.050001f) {
            *lower = e[2];
            *upper = e[3];
        } else {
            // The support points run from high to low air content, in step with the table columns.
            // At 0.525 %, halfway, a straight line gives 40 to 60 for grade 0 in the shallow band.
            const float xs[2] = {1.0f, 0.05f};
            const float ylo[2] = {e[0], e[2]};
            const float yhi[2] = {e[1], e[3]};
            *lower = liner_inter(xs, ylo, 2, in.airContent);
            *upper = liner_inter(xs, yhi, 2, in.airContent);
        }
        return 1;
    }
    // Checked this late because only the unsaturated table is indexed by soil.
    if (in.soil < 0 || in.soil > 10)
        return 1;
    int col;
    if (in.material == 0) {
        if (band == 1)
            return 1; // brick walls: shallow band only
        col = g;
    } else {
        // Concrete uses columns 2 and 3 in the shallow band, 4 and 5 in the deep one. Soil 0 with
        // grade 1 at 2 m reads column 5, which is 30 to 40.
        col = band == 0 ? 2 + g : 4 + g;
    }
    *lower = kQce2Dry[in.soil][col][0];
    *upper = kQce2Dry[in.soil][col][1];
    return 1;
}

namespace {

const char *kWallNoTable = "这种情况土中外墙等效静荷载标准值qe2规范未规定,请用公式计算 !\n";

// Prints the pair it is given and looks nothing up. The heading follows in.saturated, even when a
// high air content made LookupQce2 use the unsaturated table.
std::string ConventionalBlock(const WallTableInput &in, float lower, float upper) {
    std::string t;
    if (upper < 0)
        t += kWallNoTable;
    else if (in.saturated)
        t += KvFormat("饱和土中外墙等效静荷载标准值qce2(kN/m2):  %.1f - %.1f\n", double(lower),
                      double(upper));
    else
        t += KvFormat("非饱和土中外墙等效静荷载标准值qce2(kN/m2):  %.1f - %.1f\n", double(lower),
                      double(upper));
    // The above-ground load depends on the grade alone and is printed even when the range for the
    // wall in soil is missing.
    t += in.conventionalGrade == 1 ? "超出地面外墙等效静荷载标准值qce2'(kN/m2):  400.0\n"
                                   : "超出地面外墙等效静荷载标准值qce2'(kN/m2):  180.0\n";
    if (in.saturated) {
        t += "注意:\n";
        t += "    1.规范表中数值按外墙计算高度 <= 5m,允许延性比取3.0确定;\n";
        t += "    2.当含气量 > 1%时,按非饱和土取值;\n";
        t += "      当0.05% < 含气量 < 1%时,按线性内插法确定.\n";
        t += "    3.顶板埋置深度h为小值时，qce2取大值;\n";
    } else {
        t += "注意:\n";
        t += "    1.规范表内砖砌体数值系按防空地下室净高 <= 3m,开间 <= 5.4m;\n";
        t += "      钢筋砼外墙数值系按计算高度 <= 5m计算确定;\n";
        t += "    2.砖砌体按弹性工作阶段计算,钢筋砼外墙按弹塑性工作阶段计算，\n";
        t += "      允许延性比取3.0;\n";
        t += "    3.顶板埋置深度h为小值时，qce2取大值;\n";
    }
    return t;
}

std::string NuclearBlock(const WallTableInput &in, float lower, float upper) {
    std::string t;
    // A sentinel scaled by the upper-building factor is still below zero, so the sign test finds
    // it.
    if (upper < 0)
        t += kWallNoTable;
    else if (in.saturated)
        t += KvFormat("饱和土中外墙等效静荷载标准值qe2(kN/m2):  %.1f - %.1f\n", double(lower),
                      double(upper));
    else
        t += KvFormat("非饱和土中外墙等效静荷载标准值qe2(kN/m2):  %.1f - %.1f\n", double(lower),
                      double(upper));
    // Grades 2 and above get no line for the above-ground wall, in step with the "不计算" labels of
    // the formula pages.
    if (in.nuclearGrade == 0)
        t += "超出地面外墙等效静荷载标准值qe2'(kN/m2):  80.0\n";
    else if (in.nuclearGrade == 1)
        t += "超出地面外墙等效静荷载标准值qe2'(kN/m2):  130.0\n";
    if (in.saturated) {
        t += "注意:\n";
        t += "    1.规范表中数值按外墙计算高度 <= 5m,允许延性比取2.0确定;\n";
        t += "    2.含气量 <= 0.1%时取大值\n";
    } else {
        t += "注意:\n";
        t += "    1.规范表内砖砌体数值系按防空地下室净高 <= 3m,开间 <= 5.4m;\n";
        t += "      钢筋砼墙数值系按计算高度 <= 5m计算确定;\n";
        t += "    2.砖砌体按弹性工作阶段计算,钢筋砼墙按弹塑性工作阶段计算，\n";
        t += "      允许延性比取2.0;\n";
        t += "    3.碎石土及砂土，密实. 颗粒粗的取小值;\n";
        t += "      粘性土，液性指数低的取小值\n";
    }
    return t;
}

} // namespace

std::string WallTableText(WallTableInput &in, int guifan) {
    float cLo, cHi;
    // This call may write the limited depth back into `in`, which is why the parameter is not
    // const. LookupQe2 does not read the depth.
    LookupQce2(in, guifan, &cLo, &cHi);
    if (in.projectClass == 1)
        return ConventionalBlock(in, cLo, cHi);
    float nLo, nHi;
    LookupQe2(in, &nLo, &nHi);
    std::string t;
    // Both ranges must exist for a combined result. Dry soil 0, concrete, 1 m deep: conventional
    // grade 0 gives 20 to 30 and nuclear grade 2 gives 20 to 35, so the combined line reads 20.0 -
    // 35.0.
    if (cLo < -2 || nLo < -2)
        t += kWallNoTable;
    else if (in.saturated)
        t += KvFormat("饱和土中外墙等效静荷载标准值qe2(kN/m2):  %.1f - %.1f\n",
                      double(std::max(cLo, nLo)), double(std::max(cHi, nHi)));
    else
        t += KvFormat("非饱和土中外墙等效静荷载标准值qe2(kN/m2):  %.1f - %.1f\n",
                      double(std::max(cLo, nLo)), double(std::max(cHi, nHi)));
    // No maximum is needed here: 400 and 180 both exceed the 130 and 80 printed by NuclearBlock.
    t += in.conventionalGrade == 1 ? "超出地面外墙等效静荷载标准值qe2'(kN/m2):  400.0\n"
                                   : "超出地面外墙等效静荷载标准值qe2'(kN/m2):  180.0\n";
    t += "\n----------------------------------\n";
    t += "以下为常规武器和核武器分别查表值：\n";
    t += "----------------------------------\n";
    t += "*常规武器爆炸：\n";
    // The two blocks get the separate ranges, not the maxima, so the reader can see which weapon
    // governs.
    t += ConventionalBlock(in, cLo, cHi);
    t += "\n*核规武器爆炸：\n";
    t += NuclearBlock(in, nLo, nHi);
    return t;
}

// ---------------------------------------------------------------- notes

const char *const kRoofNuclearUpperNote =
    "计算结构顶板核爆动荷载时，对核5级、核6级和核6B级防空地下室，当符合\n"
    "下列条件之一时可考虑上部建筑对地面空气冲击波超压作用的影响:\n\n"
    " 1. 上部建筑层数不少于2层\n"
    "    其底层外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    " 2. 上部为单层建筑\n"
    "    其外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    "    且屋顶为钢筋混凝土结构\n";

const char *const kRoofConventionalUpperNote =
    "计算结构顶板常规武器爆炸动荷载，当符合下列条件之一时\n"
    "可考虑上部建筑物对地面爆炸空气冲击波超压作用的影响:\n\n"
    " 1. 上部建筑层数不少于2层\n"
    "    其底层外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    " 2. 上部为单层建筑\n"
    "    其外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    "    且屋顶为钢筋混凝土结构\n";

const char *const kWallNuclearUpperNote =
    "计算土中外墙核爆动荷载时，当符合下列条件之一时\n"
    "应考虑上部建筑对地面空气冲击波超压值的影响:\n\n"
    " 1.  核4B,5,6,6B级防空地下室，上部建筑外墙为钢筋混凝土承重墙\n"
    " 2.  核6,6B级防空地下室，上部建筑为抗震设防的砌体结构\n"
    " 3.  核6,6B级防空地下室，上部建筑为框架结构\n";

const char *const kRoofFloorCoverTip = "注意：\n      当顶板覆土厚大于1.5m时，根据\nDB 11-994 "
                                       "2013《平战结合人民防空\n工程设计规范》 4.3.6 查表计算。";

const char *const kWallDepthTip =
    "注意：\n      根据DB 11-994 2013《平战结合人民防空工程设计规范》\n 4.4.6第4款 "
    "当顶板埋置深度>3."
    "0m或人防工程位于地下二层及\n以下时，土中外墙等效荷载标准值可近似按顶板埋置深度等于3\nm确定。";

} // namespace kvloads
