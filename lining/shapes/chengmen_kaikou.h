// Lining shape CLining_ChengMenDongXingKaiKou ("圆拱直墙形(无底板)", type 2):
// two straight side walls standing on supports and a circular crown arch on
// their tops, no floor; per-side wall, crown half and support data when the
// section is not symmetric (one crown radius and crown thickness).
#pragma once

#include "lining/shapes/open.h"

class CLining_ChengMenDongXingKaiKou : public CLiningOpen {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int GetBoundRect(CFRect *rect) override;
    int DrawGroutLoads(CBase_SGT *pen) override; // crown grouting along the outer face
    float GetSideHeight(int side) override;
    float GetHalfWidth(int side) override;

    float GetCrownRadius() const;                  // halfSpan / sin αL
    void GetCrownCentre(float *x, float *y) const; // a null x skips x
    float GetRightWallTop() const;                 // elevation of the right wall's top
    float TotalHeight(int side) const;             // wall height + crown rise of a side (1 left)
    float FootElevation(int side) const;           // the wall foot above the lower foot

    float halfSpan = 3.0f; // m, left wall axis to the crown's vertical
    float wallHeightLeft = 6.0f;
    float wallThicknessLeft = 0.6f;
    float wallSpringLeft = 500; // MN/m³
    float wallHeightRight = 6.0f;
    float wallThicknessRight = 0.6f;
    float wallSpringRight = 500;
    float crownAngleLeft = 60; // degrees
    float crownSpringingThicknessLeft = 0.6f;
    float crownThickness = 0.6f;
    float crownSpringLeft = 500;
    float crownAngleRight = 60;
    float crownSpringingThicknessRight = 0.6f;
    float crownSpringRight = 500;

  protected:
    int CheckGeometry() override;
    void BuildMembers(int n, int whole, std::vector<OpenMember> &out) override;
    float FootThickness(int side) const override;
    void DrawDimensions(CBase_SGT *pen) override;
    void DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) override;
    float SeismicReach() override { return halfSpan; }
    int StoresSupportValues() const override { return 1; }
};
