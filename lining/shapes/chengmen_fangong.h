// Lining shape CLining_ChengMenDX_FanGong ("圆拱直墙形(底拱)", type 5): the
// portal arch with an inverted arch in place of the floor slab; closed and
// symmetric, analysed on its left half.
#pragma once

#include "lining/lining.h"

class CLining_ChengMenDX_FanGong : public CLining {
  public:
    ~CLining_ChengMenDX_FanGong() override = default;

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

    // which 0 the invert (B / sin α), 1 the crown (B / sin θ); 1e20 for an
    // angle below 0.00001 rad.
    float ArcRadius(int which) const;
    // Invert centre (0, Ri); crown centre (0, f + H − Rc cos θ).
    void ArcCentre(float *x, float *y, int which) const;
    float InvertRise() const; // Ri (1 − cos α)
    float TotalHeight() const;

    float invertHalfWidth = 3.0f; // m, half chord B between the wall centre lines
    float invertHalfAngle = 10;   // degrees
    float invertThickness = 0.6f;
    float invertSpring = 500; // MN/m³
    float wallHeight = 6.0f;
    float wallThickness = 0.6f;
    float wallSpring = 500;
    float crownHalfAngle = 60; // degrees
    float crownSpringingThickness = 0.6f;
    float crownThickness = 0.6f;
    float crownSpring = 500;
};
