// Look-up of GB50038-2005 equivalent static loads for daylight windows, unit
// partition walls, anti-collapse covers, exposed walls and door-frame walls,
// and the result texts the look-up dialogs show. Loads in kN/m2 (= kPa),
// loads along a door frame in kN/m, sizes in m.
// Grades: nuclear 0 核6B, 1 核6, 2 核5, 3 核4B, 4 核4; conventional 0 常6, 1 常5.
// Project class: 0 甲 (nuclear and conventional), 1 乙 (conventional only).
#pragma once

#include <string>

// Value of a look-up for a case the code's tables do not give.
constexpr float NOT_IN_CODE = -10.0f;

namespace kvloads {

// ---------------------------------------------------------------- daylight window
struct CjqInput {
    int form = 0; // 0 挡窗板加覆土, 1 盖板加覆土, 2 高出地面外墙开设窗孔
    int nuclearGrade = 0; // 0..3
    int upperBuilding = 0;
    float K = 1.0f; // composite reflection factor of the cover
    int conventionalGrade = 0;
    int projectClass = 0;
};
// Vertical load on the cover of a window well, qe = 1.2·K·ΔPms (kPa).
float CjqCoverLoad(int nuclearGrade, int upperBuilding, float K);
std::string CjqResultText(const CjqInput &in);
// Visibility of the daylight-window controls.
bool CjqShowsNuclear(const CjqInput &in);      // class 甲 with form 1
bool CjqShowsConventional(const CjqInput &in); // form 2

// ---------------------------------------------------------------- unit partition wall
// Entry 0..12 of the grade pairs on the two sides of the wall.
std::string DygqResultText(int pair, int upperBuilding);
// The upper-building choice counts only for pairs with an ordinary basement.
bool DygqShowsUpper(int pair);

// ---------------------------------------------------------------- anti-collapse cover
std::string FdtResultText(int nuclearGrade);

// ---------------------------------------------------------------- entrance walls
enum class EntranceWall { Exposed = 0, DoorFrame = 1 };

struct EntranceInput {
    int entranceNuclear = 0;      // 0..6, combo 1085
    int entranceConventional = 0; // 0 室内, 1 室外直通, 2 室外单向, 3 竖井/楼梯/穿廊
    int nuclearGrade = 0;
    int conventionalGrade = 0;
    int projectClass = 0;
    float distance = 5.0f; // L to the outdoor entrance (m)
    int channelWidth = 0;  // 0 " >3", 1 "<=3"
    int sideDistance = 0;  // 0 "<=5", 1 " >5"
    int stairTwoStoreys = 0;
};

// Conventional entrance kind that a class-甲 nuclear entrance kind implies.
int ConventionalEntranceOf(int entranceNuclear);
// Conventional load, or NOT_IN_CODE (distance below 5 m).
float GetConventionalLoad(EntranceWall wall, const EntranceInput &in);
// Nuclear load, or NOT_IN_CODE.
float GetNuclearLoad(EntranceWall wall, const EntranceInput &in);
// Reaction factors γa, γb of a flat blast door (GB50038-2005 tables)
// by leaf width / height; 1 when found, else 0 with both set to NOT_IN_CODE.
int GetDoorReactionFactors(float leafWidth, float leafHeight, int leaves, float *ga, float *gb);

// Exposed wall text. Class 甲 first overwrites entranceConventional from
// entranceNuclear (as the dialog stores it).
std::string LkqResultText(EntranceInput &in);

struct MkqInput : EntranceInput {
    float doorWidth = 1.3f;  // a (m)
    float doorHeight = 2.5f; // b (m)
    int leaves = 0;          // 0 single, 1 double
    float leafWidth = 0.0f;  // computed
    float leafHeight = 0.0f; // computed
};
std::string MkqResultText(MkqInput &in);

// Visibility rules shared by the two entrance-wall dialogs.
struct EntranceVisibility {
    bool nuclear;          // combo 1085, label 3122, group 3120, combo 1046
    bool conventionalKind; // combo 1091
    bool sideDistance;     // label 3181, combo 1061
    bool stair;            // check 3211
};
EntranceVisibility EntranceControls(const EntranceInput &in);

} // namespace kvloads
