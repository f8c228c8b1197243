/*
 * Runs the column calculator PJ_COLUMN_KV for two purposes, to read design strengths and to size
 * the bars of a two-face section, and derives the shells' modulus from the concrete grade's
 * properties.
 */
#include "shells/shell_design.h"

#include "matcodes.h"
#include "memberkit.h"

#include <cmath>

void ShellStrengths(const ShellDesignSettings &s, float &ftd, float &fcd, float &fy) {
    PJ_COLUMN_KV col;
    col.Ini(s.concrete, s.bars, s.bars, 0, s.as, s.factor, s.steam, s.symmetric, 1, 1, 0,
            COLUMN_KV_MEMBER, 1.0f);
    ftd = col.ftd;
    fcd = col.fcd;
    fy = col.fy;
}

void DesignShellSection(const ShellDesignSettings &s, float M, float N, float b, float d,
                        float &top, float &bottom) {
    top = bottom = 0;
    // Rounding down comes before the test, so a depth under 1 mm leaves both areas at 0.
    d = std::floor(d); // whole millimetres
    if (!(b > 0) || !(d > 0))
        return;
    PJ_COLUMN_KV col;
    col.Ini(s.concrete, s.bars, 0, 0, s.as, s.factor, s.steam, s.symmetric, 1, 1, 0,
            COLUMN_KV_MEMBER, 1.0f);
    // A strip: bars on the two faces normal to the depth only.
    col.set_value(M * 1.0e6f, 0, 0, 0, N * 1.0e3f, b, d, 1000.0f, COLUMN_STRIP, 0, 2, 0);
    col.PianLaYa();
    if (s.symmetric) {
        top = bottom = col.As;
    } else if (M > 0) {
        bottom = col.As; // sagging: the bottom face is pulled
        top = col.As1;
    } else {
        top = col.As;
        bottom = col.As1;
    }
}

bool ShellDesignModulus(int concreteGrade, double &EdKpa) {
    Con_Prop cp;
    if (!get_rc_property(concreteGrade, &cp))
        return false;
    // The factor 1000 turns N/mm² into kPa: Ec = 30000 gives 1.2 · 30000 · 1000 = 36000000.
    EdKpa = 1.2 * cp.Ec * 1000.0;
    return true;
}
