// Lining shape CLining_ChengMenDongXing ("圆拱直墙形", type 3): a flat floor
// slab, two straight side walls and a circular crown arch springing from the
// wall tops; closed and symmetric, analysed on its left half.
#pragma once

#include "lining/shapes/portal.h"

class CLining_ChengMenDongXing : public CLiningPortal {
  public:
    float WallFoot() const override { return 0; }
    float WallX() const override { return floorHalfWidth; }
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    float CrownRadius() const override; // B / sin θ

    float floorHalfWidth = 3.0f; // m, half span B between the wall centre lines
    float floorThickness = 0.6f;
    float floorSpring = 500; // MN/m³

  protected:
    void ReadBottom(CJsRecordReader &rd) override;
    void WriteBottom(FILE *fp) override;
    void ReportBottomSizes(FILE *fp) override;
    void ReportBottomSprings(FILE *fp) override;
    int CheckBottom() override;
    void BottomParts(int n, std::vector<Part> &out) override;
    float WallJoint() const override;
    float DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
    void SetLabelRules(std::vector<Part> &parts) const override;
};
