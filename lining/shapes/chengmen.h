// Lining shape CLining_ChengMenDongXing ("圆拱直墙形", type 3): a flat floor
// slab, two straight side walls and a circular crown arch springing from the
// wall tops; closed and symmetric, analysed on its left half.
#pragma once

#include "lining/lining.h"

class CLining_ChengMenDongXing : public CLining {
  public:
    int LoadData(FILE *fp) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    int DrawGroutLoads(CBase_SGT *pen) override;
    int GetBoundRect(CFRect *rect) override;

    float CrownRadius() const; // B / sin θ
    float TotalHeight() const; // H + R (1 − cos θ)
    void ArchCentre(float *x, float *y) const;

    float floorHalfWidth = 3.0f; // m, half span B between the wall centre lines
    float floorThickness = 0.6f;
    float floorSpring = 500; // MN/m³
    float wallHeight = 6.0f;
    float wallThickness = 0.6f;
    float wallSpring = 500;
    float crownHalfAngle = 60; // degrees
    float crownSpringingThickness = 0.6f;
    float crownThickness = 0.6f;
    float crownSpring = 500;
};
