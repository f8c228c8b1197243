// Table method of GB50038-2005 for the equivalent static loads of a basement
// roof (qe1, qce1), floor (qe3) and outer wall in soil (qe2, qce2), with the
// extended bands of DB 11-994 2013 under the 2010 design-code year, and the
// result texts of the table sheet's three pages. Loads in kN/m2, lengths in m.
// Grades: nuclear 0 核6B .. 4 核4; conventional 0 常6, 1 常5; class 0 甲, 1 乙.
#pragma once

#include <string>

namespace kvloads {

// ---------------------------------------------------------------- roof
// Nuclear roof load by grade, cover h and short clear span L0; NOT_IN_CODE
// outside the table. Bands h > 1.5 m only for 核6 and 核5 under 2010.
float LookupQe1(int nuclearGrade, float cover, float span, int upperBuilding, int guifan);
// Conventional roof load range (upper, lower); both NOT_IN_CODE outside the
// table. Always returns 1.
int LookupQce1(int conventionalGrade, float cover, int upperBuilding, float *upper, float *lower);

struct RoofTableInput {
    int upperBuilding = 0;
    int nuclearGrade = 0;
    float cover = 1.2f;
    float span = 6.0f;
    int conventionalGrade = 0;
    int projectClass = 0;
    int upperBuildingConv = 0;
};
std::string RoofTableText(const RoofTableInput &in, int guifan);
// 核4B and 核4 take no upper building for the nuclear roof load.
bool RoofUpperAllowed(int nuclearGrade);

// ---------------------------------------------------------------- floor
// Floor load above the ground water v and the range below it (lo, hi);
// returns 0 (outputs NOT_IN_CODE) when the table gives nothing.
int LookupQe3(int nuclearGrade, float cover, float span, float *v, float *lo, float *hi);

struct FloorTableInput {
    int nuclearGrade = 0;
    float cover = 1.2f;
    float span = 6.0f;
    int waterLevel = 0; // 0 above, 1 below the ground water
};
std::string FloorTableText(const FloorTableInput &in);

// ---------------------------------------------------------------- outer wall
struct WallTableInput {
    int saturated = 0;
    int nuclearGrade = 0;
    int soil = 0;            // 0 碎石土 .. 10 淤泥质土
    int material = 1;        // 0 brick, 1 reinforced concrete
    float airContent = 0.1f; // %
    int upperBuilding = 0;
    int projectClass = 0;
    int conventionalGrade = 0;
    float depth = 1.0f; // buried depth of the top of the roof (m)
};
// Nuclear range; 1 when found, else 0 with both NOT_IN_CODE (times the
// upper-building factor, still negative).
int LookupQe2(const WallTableInput &in, float *lower, float *upper);
// Conventional range; always 1, both NOT_IN_CODE when the tables give nothing.
// Under 2010 a depth above 3 m is stored back as 3.0 in `in.depth`.
int LookupQce2(WallTableInput &in, int guifan, float *lower, float *upper);
std::string WallTableText(WallTableInput &in, int guifan);
// 核4 takes no upper building for the nuclear wall load.
bool WallUpperAllowed(int nuclearGrade);

// Texts of the notes and tooltips of the pages.
extern const char *const kRoofNuclearUpperNote;
extern const char *const kRoofConventionalUpperNote;
extern const char *const kWallNuclearUpperNote;
extern const char *const kRoofFloorCoverTip;
extern const char *const kWallDepthTip;

} // namespace kvloads
