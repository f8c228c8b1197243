// Lining shape CLining_JuXing ("矩形", type 13): a closed rectangular box of
// four straight members on compression-only ground springs. Centre lines:
// floor y = 0 and roof y = H from x = −B to B, walls x = ±B. Analysed on its
// left half (floor from the middle, wall from the foot, roof to the middle,
// symmetry cuts at both ends) or, when section and loads are symmetric about
// both axes, on its lower-left quarter (floor and the wall up to mid-height)
// with the upper quarter its mirror image.
#pragma once

#include "lining/shapes/closed.h"

#include <vector>

class CLining_JuXing : public CLiningClosed {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawGroutLoads(CBase_SGT *pen) override;
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;
    int IsArchRoof() override { return 0; }
    int IsQuarterModel() override;
    int GetBoundRect(CFRect *rect) override; // −B..B, 0..H

    // The spring iteration of the half (quarter 0) or quarter model with n
    // segments per member. nodes: floor, wall, roof (n + 1 each; the quarter's
    // wall runs to mid-height and the nodes go on with its mirror: the upper
    // wall from mid-height up, then the roof). U, V, W in metres and radians.
    // The result drawings follow the layout of the last run. Returns the
    // runner's error or 0; −1 for n < 1.
    int Analyse(int n, int quarter, std::vector<double> &nodes, LiningIteration &it);
    ChainFigure Figure(int n, int quarter) override;

    float floorHalfWidth = 3.0f; // B, m: the vertical axis to the wall centre line
    float floorThickness = 0.6f; // m
    float floorSpring = 500;     // MN/m³
    float wallHeight = 6.0f;     // H, m: floor centre line to roof centre line
    float wallThickness = 0.6f;
    float wallSpring = 500;
    float roofThickness = 0.6f;
    float roofSpring = 500;
};
