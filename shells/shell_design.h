// Bar design of shell strips and edge/ring beam sections through memberkit, with
// the shells' sign: a positive (sagging) moment pulls the bottom face.
#pragma once

#include "shells/shell.h"

struct ShellDesignSettings {
    int concrete = 30, bars = 1, as = 35, steam = 0, symmetric = 1;
    float factor = 0.8f;
};

// The settings of a record for the bars of one grade and a layout flag (0 symmetric).
inline ShellDesignSettings DesignSettings(const ShellInput &in, int bars, int layoutFlag) {
    return {in.concreteGrade, bars, in.as, in.steam, layoutFlag == 0 ? 1 : 0, in.designFactor};
}

// Design strengths of the civil-defence section (N/mm²): ftd, fcd, fy.
void ShellStrengths(const ShellDesignSettings &s, float &ftd, float &fcd, float &fy);

// A section b × d (mm) under M (kN·m, sagging-positive) and N (kN, tension
// positive), designed as a two-face section; areas mm² of the section. With
// symmetric bars both faces get the tension-face area.
void DesignShellSection(const ShellDesignSettings &s, float M, float N, float b, float d,
                        float &top, float &bottom);

// Face stresses of a one-metre strip (N/mm²): N/A ± M/W, h in m; with the
// sagging sign the bottom face gets + M/W.
inline void ShellFaceStresses(float N, float M, float h, float &top, float &bottom) {
    const float A = 1000.0f * h, W = 166.66667f * h * h;
    top = N / A - M / W;
    bottom = N / A + M / W;
}

// Modulus of the shells' stiffness, 1.2·Ec of the grade, in kPa; false for an unknown grade.
bool ShellDesignModulus(int concreteGrade, double &EdKpa);
