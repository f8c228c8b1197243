// Lining shape CLining_YuanXing ("圆形", type 0): a closed circular ring of
// constant thickness on elastic ground, centre line of radius R about (0, R).
// The left half is analysed as the invert (lowest point to the end of the
// horizontal diameter) and the crown (from there to the top), symmetry cuts
// at both ends; under loads symmetric about both axes the invert alone (the
// quarter model) and the crown taken as its mirror image.
#pragma once

#include "lining/shapes/closed.h"

#include <vector>

class CLining_YuanXing : public CLiningClosed {
  public:
    int LoadData(FILE *fp) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawGroutLoads(CBase_SGT *pen) override; // crown grouting on the upper half
    int IsQuarterModel() override;               // loads symmetric about both axes
    int GetBoundRect(CFRect *rect) override;     // −R..R, 0..2R

    // The spring iteration of the half (quarter 0) or quarter model with n
    // segments per member; nodes: invert n + 1, then crown n + 1 (U, V, W in
    // metres and radians). The quarter model's crown node m is the mirror of
    // invert node n − m: N, M, V kept, Q, U, W reversed (they follow the
    // direction of travel). Returns the runner's error or 0; −1 for n < 1.
    int Analyse(int n, int quarter, std::vector<double> &nodes, LiningIteration &it);
    // Invert and crown of the left half (the nodes always hold both).
    ChainFigure Figure(int n, int quarter) override;

    float ringRadius = 5.0f;    // m, centre line
    float ringThickness = 1.0f; // m
    float ringSpring = 500;     // MN/m³
};
