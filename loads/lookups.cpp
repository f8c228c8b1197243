// Look-up loads of GB50038-2005 for the parts of a basement that the formula
// method does not cover (tables of 4.7 and 4.8: entrances, partition walls,
// daylight windows, anti-collapse covers, flat blast-door reactions).
#include "loads/lookups.h"

#include "corekit.h"

#include <algorithm>

namespace kvloads {

namespace {

// Indexes 0 to 4 follow the nuclear grade numbers; index 5 adds the ordinary basement, which is a
// side of a wall but no grade. Side::name in DygqResultText points in here, so the order must stay
// as it is.
const char *const kSideNames[6] = {"核6B级", "核6级", "核5级", "核4B级", "核4级", "普通地下室"};

} // namespace

// ---------------------------------------------------------------- daylight window

float CjqCoverLoad(int nuclearGrade, int upperBuilding, float K) {
    // Both arrays are indexed by nuclear grade. With grade 2, an upper building and K = 1, the
    // result is 100 · 1.2 · 1.2 = 144 kPa; without the building it is 120.
    static const float dPms[5] = {30, 50, 100, 200, 300};
    static const float upper[5] = {1.1f, 1.1f, 1.2f, 1.25f, 1.0f};
    // The clamp keeps the index inside the tables, so a grade outside 0..4 is calculated as the
    // nearest one instead of giving NOT_IN_CODE.
    const int g = std::clamp(nuclearGrade, 0, 4);
    const float f = upperBuilding ? upper[g] : 1.0f;
    return (dPms[g] * f) * (K * 1.2f);
}

// This is the one combination in which CjqResultText calls CjqCoverLoad, and so the only one where
// nuclear grade, upper building and K change the text. Keep the two conditions in step.
bool CjqShowsNuclear(const CjqInput &in) {
    return in.projectClass == 0 && in.form == 1;
}
// Form 2 is the only branch of CjqResultText that reads the conventional grade; the other forms
// refer to wall or roof calculations instead of giving a number.
bool CjqShowsConventional(const CjqInput &in) {
    return in.form == 2;
}

// Builds up to three parts in order: for class 甲 a summary of which weapon governs, then the
// conventional part for both classes, then the nuclear part for class 甲. A form other than 0 or 1
// is handled as form 2 throughout.
std::string CjqResultText(const CjqInput &in) {
    std::string t;
    const bool jia = in.projectClass == 0;
    if (jia) {
        if (in.form == 0) {
            t += "挡窗板的水平等效静荷载标准值,以下两者取大值.\n";
            t += "采光井内墙的水平等效静荷载标准值,取核武器计算值.\n";
        } else if (in.form == 1) {
            t += "采光井外墙的水平等效静荷载标准值,以下两者取大值.\n";
            t += "盖板的垂直等效静荷载标准值,以下两者取大值.\n";
        } else {
            t += "挡窗板的水平等效静荷载标准值,按常规武器取值.\n";
            t += "负向动反力的水平等效静荷载标准值,按常规武器取值.\n";
        }
        t += "-------------------------------\n";
    }
    t += "*常规武器爆炸:\n";
    if (in.form == 0) {
        t += "挡窗板的水平等效静荷载标准值:\n";
        t += "  按顶板查表值乘以0.3采用(此时h取挡窗板中心处的室外埋深)\n";
    } else if (in.form == 1) {
        t += "采光井外墙的水平等效静荷载标准值:";
        t += "  按土中外墙计算\n";
        t += "盖板的垂直等效静荷载标准值:";
        t += "  按顶板计算\n";
    } else if (in.conventionalGrade == 1) {
        t += "挡窗板的水平等效静荷载标准值:  400 kN/m2\n";
        t += "负向动反力的水平等效静荷载标准值:  130 kN/m2\n";
    } else {
        t += "挡窗板的水平等效静荷载标准值:  180 kN/m2\n";
        t += "负向动反力的水平等效静荷载标准值:  60 kN/m2\n";
    }
    // Form 2 gets no nuclear part because its summary above already says that the conventional
    // values are used.
    if (jia && (in.form == 0 || in.form == 1)) {
        t += "\n*核武器爆炸:\n";
        if (in.form == 0) {
            t += "挡窗板与采光井内墙的水平等效静荷载标准值:";
            t += "  按非饱和土中外墙计算\n";
        } else {
            t += "采光井外墙的水平等效静荷载标准值:";
            t += "  按土中外墙计算\n";
            t += "盖板的垂直等效静荷载标准值:\n";
            t += KvFormat("  qe = 1.2 K △Pms  = %.1f (kPa)\n",
                          double(CjqCoverLoad(in.nuclearGrade, in.upperBuilding, in.K)));
        }
    }
    return t;
}

// ---------------------------------------------------------------- unit partition wall

bool DygqShowsUpper(int pair) {
    // These are the entries whose side has name index 5, the ordinary basement. DygqResultText
    // uses the same test before it replaces loads, so a new entry of that kind has to be added in
    // both places.
    return pair == 7 || pair == 9 || pair == 11;
}

// Entries 0 to 4 give one pair of loads without naming a side. Entries 5 to 12 give a pair of
// lines for each stored side, headed by its name from kSideNames.
std::string DygqResultText(int pair, int upperBuilding) {
    struct Side {
        int name; // index into kSideNames
        float wall, door;
    };
    // n tells how many of the two sides are filled. An unfilled side is all zeros and would print
    // as 核6B级 with zero loads, so loops must stop at n.
    struct Entry {
        int n;
        Side s[2];
    };
    // GB50038-2005: partition-wall and door-frame-wall loads (kN/m2).
    static const Entry kEntries[13] = {
        {1, {{0, 30, 30}}},
        {1, {{1, 50, 50}}},
        {1, {{2, 100, 100}}},
        {1, {{3, 200, 200}}},
        {1, {{4, 300, 300}}},
        {2, {{0, 50, 50}, {1, 30, 30}}},
        {2, {{0, 100, 100}, {2, 30, 30}}},
        {1, {{5, 70, 100}}},
        {2, {{1, 100, 100}, {2, 50, 50}}},
        {1, {{5, 110, 170}}},
        {2, {{2, 200, 200}, {3, 100, 100}}},
        {1, {{5, 230, 340}}},
        {2, {{3, 300, 300}, {4, 200, 200}}},
    };
    // Must come before any access to kEntries, which has exactly 13 rows.
    if (pair < 0 || pair > 12)
        return "规范未规定 !\n";
    std::string t;
    if (pair <= 4) {
        t +=
            KvFormat("隔墙水平等效静荷载标准值:  %.1f (kN/m2)\n", double(kEntries[pair].s[0].wall));
        t += KvFormat("门框墙水平等效静荷载标准值:  %.1f (kN/m2)\n",
                      double(kEntries[pair].s[0].door));
        return t;
    }
    const Entry &e = kEntries[pair];
    for (int i = 0; i < e.n; ++i) {
        // A copy, because the table is static and const: the upper-building values below replace
        // the loads for this call only.
        Side s = e.s[i];
        // The upper building lowers the wall load in all three entries, but the door-frame load
        // only in entry 11: 70/100 becomes 55/100, 110/170 becomes 90/170 and 230/340 becomes
        // 180/320.
        if (DygqShowsUpper(pair) && upperBuilding) {
            if (pair == 7)
                s.wall = 55, s.door = 100;
            else if (pair == 9)
                s.wall = 90, s.door = 170;
            else
                s.wall = 180, s.door = 320;
        }
        t += KvFormat("%s一侧: 隔墙水平等效静荷载标准值:  %.1f (kN/m2)\n", kSideNames[s.name],
                      double(s.wall));
        t += KvFormat("%s一侧: 门框墙水平等效静荷载标准值:  %.1f (kN/m2)\n", kSideNames[s.name],
                      double(s.door));
    }
    return t;
}

// ---------------------------------------------------------------- anti-collapse cover

std::string FdtResultText(int nuclearGrade) {
    static const float horiz[3] = {6, 15, 55};
    static const float vert[3] = {30, 50, 50};
    // The tables hold grades 0 to 2 only; other grades get the "not specified" text instead of a
    // number.
    if (nuclearGrade < 0 || nuclearGrade > 2)
        return "规范未规定 !\n";
    std::string t;
    t += KvFormat("水平等效静荷载标准值:  %.1f (kN/m2)\n", double(horiz[nuclearGrade]));
    t += KvFormat("垂直等效静荷载标准值:  %.1f (kN/m2)\n", double(vert[nuclearGrade]));
    t += "两者应按不同时作用计算\n";
    return t;
}

// ---------------------------------------------------------------- entrance walls

int ConventionalEntranceOf(int entranceNuclear) {
    // Folds the seven nuclear entrance kinds into the four conventional ones, for example 5 to 2
    // and 2 to 3. An unknown kind becomes 0, so the result is always a valid row for
    // GetConventionalLoad.
    switch (entranceNuclear) {
    case 0:
    case 1:
        return 0;
    case 3:
    case 4:
        return 1;
    case 5:
    case 6:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

// Picks a row by entrance kind and grade, then reads it at the distance L. The 0.9 for a wide
// channel is not included; EntranceWallLoads applies it afterwards.
float GetConventionalLoad(EntranceWall wall, const EntranceInput &in) {
    // The negated comparison also refuses a NaN distance. The limit lies a little under 5 so that
    // a typed 5 m is not lost to float rounding.
    if (!(in.distance >= 4.99999f))
        return NOT_IN_CODE;
    // Values at L = 5, 10, 15 m by entrance kind and grade (常6, 常5).
    static const float kExposed[4][2][3] = {
        {{55, 45, 35}, {105, 85, 75}},
        {{200, 160, 140}, {390, 320, 280}},
        {{180, 150, 130}, {360, 300, 260}},
        {{110, 90, 70}, {210, 170, 150}},
    };
    static const float kDoorFrame[4][2][3] = {
        {{80, 65, 57.5f}, {160, 130, 110}},
        {{290, 240, 210}, {580, 470, 400}},
        {{270, 220, 190}, {530, 430, 370}},
        {{160, 130, 115}, {320, 260, 220}},
    };
    if (in.entranceConventional < 0 || in.entranceConventional > 3)
        return NOT_IN_CODE;
    // Any grade other than 1 uses the first row, so the index stays valid.
    const int g = in.conventionalGrade == 1 ? 1 : 0;
    const float *y = wall == EntranceWall::Exposed ? kExposed[in.entranceConventional][g]
                                                   : kDoorFrame[in.entranceConventional][g];
    static const float zero[3] = {0, 0, 0};
    // For an indoor entrance with the larger side distance the load is a real zero, not
    // NOT_IN_CODE. Callers therefore go on and print a result instead of a "not specified" note.
    if (in.entranceConventional == 0 && in.sideDistance == 1)
        y = zero;
    // From 15 m on the last column holds for every distance: kind 1, grade 1, exposed wall at 20 m
    // gives 280.
    if (in.distance > 14.9999f)
        return y[2];
    static const float x[3] = {5, 10, 15};
    return liner_inter(x, y, 3, in.distance);
}

// Reads a table by entrance row and nuclear grade. The distance and the channel width play no part
// here, unlike in GetConventionalLoad.
float GetNuclearLoad(EntranceWall wall, const EntranceInput &in) {
    const float N = NOT_IN_CODE;
    static const float kExposed[4][5] = {
        {65, 110, 210, N, N},
        {80, 130, 270, 530, 800},
        {90, 160, 370, 800, 1200},
        {80, 130, 320, 800, 1200},
    };
    static const float kDoorFrame[4][5] = {
        {120, 200, 380, N, N},
        {120, 200, 400, 800, 1200},
        {135, 240, 550, 1200, 1800},
        {120, 200, 480, 1200, 1800},
    };
    // Kinds 1 and 2 share row 1, 3 and 5 share row 2, and 4 and 6 share row 3. The array needs one
    // item for each kind accepted by the range check below.
    static const int kRow[7] = {0, 1, 1, 2, 3, 2, 3};
    if (in.entranceNuclear < 0 || in.entranceNuclear > 6 || in.nuclearGrade < 0 ||
        in.nuclearGrade > 4)
        return NOT_IN_CODE;
    const int row = kRow[in.entranceNuclear];
    float v = wall == EntranceWall::Exposed ? kExposed[row][in.nuclearGrade]
                                            : kDoorFrame[row][in.nuclearGrade];
    // Catches the N entries, which stand for grades 3 and 4 in the first row of both tables.
    if (v < 0)
        return NOT_IN_CODE;
    // Outdoor stair entrance of two storeys or more: 0.9 of the table value.
    if (in.stairTwoStoreys && in.nuclearGrade <= 2 && in.entranceNuclear == 2)
        v *= 0.9f;
    return v;
}

int GetDoorReactionFactors(float leafWidth, float leafHeight, int leaves, float *ga, float *gb) {
    // A zero height would divide by zero; the -1 falls outside the range below and ends in the
    // "not in code" result.
    float x = leafHeight != 0.0f ? leafWidth / leafHeight : -1.0f;
    // Accepts ratios from 0.4 to 1.5 with a small float margin. The negated form also refuses NaN.
    if (!(x > 0.399999f && x < 1.500001f)) {
        *ga = NOT_IN_CODE;
        *gb = NOT_IN_CODE;
        return 0;
    }
    static const float kx[9] = {0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.25f, 1.5f};
    static const float kSingleA[9] = {0.37f, 0.37f, 0.37f, 0.36f, 0.36f,
                                      0.35f, 0.34f, 0.31f, 0.28f};
    static const float kSingleB[9] = {0.48f, 0.47f, 0.44f, 0.42f, 0.39f,
                                      0.36f, 0.34f, 0.29f, 0.24f};
    static const float kDoubleA[9] = {0.51f, 0.50f, 0.48f, 0.47f, 0.44f,
                                      0.42f, 0.40f, 0.35f, 0.31f};
    static const float kDoubleB[9] = {0.65f, 0.60f, 0.54f, 0.49f, 0.44f,
                                      0.40f, 0.36f, 0.30f, 0.25f};
    // Leaves is a choice number, not a count: 1 means a double door and any other value a single
    // one.
    const bool dbl = leaves == 1;
    *ga = liner_inter(kx, dbl ? kDoubleA : kSingleA, 9, x);
    *gb = liner_inter(kx, dbl ? kDoubleB : kSingleB, 9, x);
    return 1;
}

namespace {

// Conventional (x 0.9 for a channel wider than 3 m) and nuclear (class 甲 only)
// loads of an entrance wall; each load the tables leave open adds its note to
// t. Returns the number of such loads.
int EntranceWallLoads(EntranceWall wall, const char *what, const EntranceInput &in, std::string &t,
                      float *c, float *n) {
    // Both look-ups are made even when the first fails, so t can collect two notes and the user
    // sees every gap at once.
    int failures = 0;
    *c = GetConventionalLoad(wall, in);
    if (*c < 0) {
        t += "这种情况下,常规武器爆炸作用查表,\n";
        t += std::string(what) + ":   规范未规定 !\n";
        ++failures;
    } else if (in.channelWidth == 0) {
        *c *= 0.9f;
    }
    *n = 0.0f;
    // For class 乙 the nuclear load stays 0, so the callers' std::max(c, n) yields the conventional
    // load without a special case.
    if (in.projectClass == 0) {
        *n = GetNuclearLoad(wall, in);
        if (*n < 0) {
            t += "这种情况下,核武器爆炸作用查表,\n";
            t += std::string(what) + ":   规范未规定 !\n";
            ++failures;
        }
    }
    return failures;
}

} // namespace

// Gives the larger of the two loads first and, for class 甲, both values behind it. The caller's
// input is changed for class 甲, and this must happen before the look-up, which reads
// entranceConventional.
std::string LkqResultText(EntranceInput &in) {
    if (in.projectClass == 0)
        in.entranceConventional = ConventionalEntranceOf(in.entranceNuclear);
    std::string t;
    float c = 0, n = 0;
    // With any gap the text consists of the notes alone. This also keeps the negative NOT_IN_CODE
    // out of the maximum below.
    if (EntranceWallLoads(EntranceWall::Exposed, "临空墙等效静荷载标准值", in, t, &c, &n))
        return t;
    t += KvFormat("临空墙等效静荷载标准值:  %.1f (kN/m2)\n", double(std::max(c, n)));
    if (in.projectClass == 0) {
        t += "\n----------------------------------\n";
        t += "以下为常规武器和核武器分别查表计算值：\n";
        t += "*常规武器爆炸:\n";
        t += KvFormat("  临空墙等效静荷载标准值:  %.1f (kN/m2)\n", double(c));
        t += "\n*核武器爆炸:\n";
        t += KvFormat("  临空墙等效静荷载标准值:  %.1f (kN/m2)\n", double(n));
    }
    return t;
}

// Finds the leaf size, the reaction factors and the direct loads in that order, then turns the
// direct loads into line loads on the frame. Missing values are counted, and any count above zero
// ends with the notes only.
std::string MkqResultText(MkqInput &in) {
    if (in.projectClass == 0)
        in.entranceConventional = ConventionalEntranceOf(in.entranceNuclear);
    std::string t;
    int failures = 0;
    // Leaf of a flat blast door: 0.1 m lap on each side of the opening.
    const bool dbl = in.leaves == 1;
    // An opening of 2.4 m gives two leaves of 2.4 / 2 + 0.1 = 1.3 m each; a single leaf over 1.3 m
    // is 1.5 m wide.
    const float w = dbl ? in.doorWidth * 0.5f + 0.1f : in.doorWidth + 0.2f;
    const float h = in.doorHeight + 0.2f;
    // The computed leaf size goes back to the caller, and it is stored even when a look-up below
    // fails.
    in.leafWidth = w;
    in.leafHeight = h;
    float ga = 0, gb = 0;
    // A failure here does not return yet, so the notes on the wall loads can still be added. The
    // factors are then negative and must not be used, which the check on failures ensures.
    if (!GetDoorReactionFactors(in.leafWidth, in.leafHeight, in.leaves, &ga, &gb)) {
        t += "这种情况下,平板门反力系数查表, 规范未规定 !\n";
        ++failures;
    }
    float c = 0, n = 0;
    failures += EntranceWallLoads(EntranceWall::DoorFrame, "直接作用在门框墙等效静荷载标准值", in,
                                  t, &c, &n);
    if (failures)
        return t;
    // Line loads from the leaf along the frame (kN/m), both on the leaf width.
    const float qiaC = c * ga * w, qibC = c * gb * w;
    // A single door of 1.3 m by 1.3 m has a 1.5 m square leaf, so both factors are 0.34; a load of
    // 200 kN/m2 then gives 200 · 0.34 · 1.5 = 102 kN/m.
    const float qiaN = n * ga * w, qibN = n * gb * w;
    auto block = [&](float direct, float qia, float qib) {
        std::string b;
        b += KvFormat("直接作用在门框墙等效静荷载标准值:  %.1f (kN/m2)\n", double(direct));
        b += "由门扇传来的等效静荷载标准值:\n";
        b += KvFormat("      qia = %.1f (kN/m)\n", double(qia));
        b += KvFormat("      qib = %.1f (kN/m)\n", double(qib));
        return b;
    };
    // The three maxima belong to the same weapon, because both line loads scale the direct load by
    // the same positive factors.
    t += block(std::max(c, n), std::max(qiaC, qiaN), std::max(qibC, qibN));
    if (in.projectClass == 0) {
        t += "\n----------------------------------\n";
        t += "以下为常规武器和核武器分别查表计算值：\n";
        t += "----------------------------------\n";
        t += "*常规武器爆炸:\n";
        t += block(c, qiaC, qibC);
        t += "\n*核武器爆炸:\n";
        t += block(n, qiaN, qibN);
    }
    t += dbl ? "\n[注:门扇尺寸的计算：宽=a/2＋0.1m； 高=b＋0.2m]"
             : "\n[注:门扇尺寸的计算：宽=a＋0.2m；   高=b＋0.2m]";
    return t;
}

// Shows only the inputs that the look-ups will read for the current choice, so its conditions must
// follow those in the load functions.
EntranceVisibility EntranceControls(const EntranceInput &in) {
    EntranceVisibility v{};
    if (in.projectClass == 1) {
        v.nuclear = false;
        v.conventionalKind = true;
        v.sideDistance = in.entranceConventional == 0;
        v.stair = false;
    } else {
        v.nuclear = true;
        v.conventionalKind = false;
        // Nuclear kinds 0 and 1 are those that ConventionalEntranceOf turns into 0, the one
        // conventional kind for which the side distance matters.
        v.sideDistance = in.entranceNuclear == 0 || in.entranceNuclear == 1;
        // The same condition as for the 0.9 factor in GetNuclearLoad.
        v.stair = in.entranceNuclear == 2 && in.nuclearGrade >= 0 && in.nuclearGrade <= 2;
    }
    return v;
}

} // namespace kvloads
