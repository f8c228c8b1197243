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
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    // The crown grouting on the upper half, the other parts' grouting under
    // the lower half: a tail arc loadArrowScale·p/100 outside the outer face
    // with eleven arrows from the left end of the horizontal diameter round
    // to the right one, "%.1f" of p inside the tail above the bottom.
    int DrawGroutLoads(CBase_SGT *pen) override;
    int IsQuarterModel() override;           // loads symmetric about both axes
    int GetBoundRect(CFRect *rect) override; // −R..R, 0..2R
    // c·t (N, Q) or c·t²/4 (M) outward off the centre line of the pass's half,
    // invert and crown each a line of their own, scaled so that it stands the
    // diagram scale × R off; labels at both ends of the invert and, on pass 1,
    // at the top. 1.
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;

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
