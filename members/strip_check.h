// The check of one 1 m strip of a wall or slab for one moment: a wall strip as
// eccentric compression under the moment and the vertical force that the slab
// puts on it, a roof or floor slab strip as doubly reinforced bending. Dynamic
// strengths of GB50038-2005 throughout. No Qt here.
//
// Units: M kN·m/m (its sign is ignored), vertical force F kN/m (compression
// positive), thickness, height and as mm, areas mm²/m; −1 marks an
// over-reinforced strip.
#pragma once

#include <string>

struct StripSection {
    int con = 30;      // concrete grade
    int rein = 3;      // rebar grade number
    int as = 35;       // face to bar centre
    int t = 300;       // wall or slab thickness
    int height = 3000; // wall height (effective length of the wall strip)
    int steam = 0;     // steam curing or early-strength admixture
};

struct StripResult {
    float As = 0;  // tension face
    float As1 = 0; // the other face
};

// Sets JS_ERROR_CODE to 0, then designs. Returns 1 when designed (over-
// reinforced included), 0 when the design failed (JS_ERROR_CODE set).
int CheckSlabBending(float M, const StripSection &s, StripResult *r);
// As above; a tensile F (negative) is refused: "此版本无抗拉验算功能 !" (301).
int CheckWallSection(float M, float F, const StripSection &s, StripResult *r);

// The result texts of the check dialog. Positions 0 下, 1 右, 2 上, 3 左.
std::string SlabCheckText(float M, const StripResult &r);
std::string WallCheckText(int position, float M, float F, const StripResult &r);
