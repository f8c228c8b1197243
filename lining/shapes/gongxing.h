// Lining shape CLining_GongXing ("拱形", type 1): a single circular arch whose
// springings stand on supports; thickness linear from each springing to the
// crown; per-side angle, springing thickness, support and rock spring when the
// section is not symmetric.
#pragma once

#include "lining/shapes/open.h"

class CLining_GongXing : public CLiningOpen {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int IsRoofArchOnly() override { return 1; }
    int DrawGroutLoads(CBase_SGT *pen) override; // crown grouting along the outer face
    // The open-shape outline with the left springing and crown thicknesses.
    int DrawOutline(CBase_SGT *pen) override;
    int GetBoundRect(CFRect *rect) override;
    float GetSideHeight(int side) override;
    float GetHalfWidth(int side) override;

    void GetArchCentre(float *x, float *y) const; // either pointer may be null
    float Rise(int side) const;                   // R (1 − cos α) of a side (1 left)
    float RightAngle() const { return symmetric ? angleLeft : angleRight; }

    float radius = 5.0f;              // m, centre line
    float angleLeft = 60;             // degrees from the crown to the left springing
    float springThicknessLeft = 0.9f; // m
    float crownThickness = 0.6f;
    float rockSpringLeft = 500; // MN/m³
    float angleRight = 60;
    float springThicknessRight = 0.9f;
    float rockSpringRight = 500;

  protected:
    int CheckGeometry() override;
    void BuildMembers(int n, int whole, std::vector<OpenMember> &out) override;
    float FootThickness(int side) const override;
    void DrawDimensions(CBase_SGT *pen) override;
    void DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) override;
};
