// Lining shape CLining_ChengMenDongXingYuanJiao ("圆拱直墙形(底圆角)", type 4):
// the portal arch with a quarter-circle corner between the floor slab and each
// side wall; closed and symmetric, analysed on its left half.
#pragma once

#include "lining/shapes/portal.h"

class CLining_ChengMenDongXingYuanJiao : public CLiningPortal {
  public:
    float WallFoot() const override { return cornerRadius; }
    float WallX() const override { return floorHalfWidth + cornerRadius; }
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    float CrownRadius() const override; // (B + r) / sin θ

    float floorHalfWidth = 3.0f; // m, centre to the start of the corner arc
    float floorThickness = 0.6f;
    float floorSpring = 500; // MN/m³
    float cornerRadius = 0.5f;
    float cornerSpring = 500;

  protected:
    void ReadBottom(CJsRecordReader &rd) override;
    void WriteBottom(FILE *fp) override;
    void ReportBottomSizes(FILE *fp) override;
    void ReportBottomSprings(FILE *fp) override;
    int CheckBottom() override;
    void BottomParts(int n, std::vector<Part> &out) override;
    float WallJoint() const override { return 0; } // the corner arc is tangent to the wall
    float DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
    void SetLabelRules(std::vector<Part> &parts) const override;
    const char *WallHeading() const override { return "\n侧墙(从下向上等分%d段):\n\n"; }
};
