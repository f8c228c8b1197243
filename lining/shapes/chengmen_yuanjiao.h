// Lining shape CLining_ChengMenDongXingYuanJiao ("圆拱直墙形(底圆角)", type 4):
// the portal arch with a quarter-circle corner between the floor slab and each
// side wall; closed and symmetric, analysed on its left half.
#pragma once

#include "lining/lining.h"

class CLining_ChengMenDongXingYuanJiao : public CLining {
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

    float CrownRadius() const; // (B + r) / sin θ
    float TotalHeight() const; // r + H + R (1 − cos θ)
    void ArchCentre(float *x, float *y) const;

    float floorHalfWidth = 3.0f; // m, centre to the start of the corner arc
    float floorThickness = 0.6f;
    float floorSpring = 500; // MN/m³
    float cornerRadius = 0.5f;
    float cornerSpring = 500;
    float wallHeight = 6.0f; // straight wall above the corner arc
    float wallThickness = 0.6f;
    float wallSpring = 500;
    float crownHalfAngle = 60; // degrees
    float crownSpringingThickness = 0.6f;
    float crownThickness = 0.6f;
    float crownSpring = 500;
};
