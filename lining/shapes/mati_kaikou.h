// Lining shape CLining_MaTiXingKaiKou ("马蹄形(开口)", type 10): a horseshoe
// without invert on two supports: side arches that leave the crown
// springings vertically and run down and inwards to their supports (centres at
// the springing level, on the far side), and the crown arch.
#pragma once

#include "lining/shapes/sidecrown.h"

class CLining_MaTiXingKaiKou : public CLiningSideCrown {
  public:
    CLining_MaTiXingKaiKou() { sideRadius = 15, sideAngle = 15, crownHalfAngle = 60; }
    int GetBoundRect(CFRect *rect) override; // spans the springings
    void GetCentre(float *x, float *y, int sideArch) const override;
    float SupportX() const; // the left support's x (the right one mirrored)

  protected:
    OpenMember SideArch(int n, int left, int whole) override;
    float JointAngle() const override;
    float CrownStart(int left) const override;
    const char *CrownHeading(int whole, int left) const override;
    int ThicknessLabelsWithColon() const override { return 1; }
    void DrawDimensions(CBase_SGT *pen) override;
    int SideGroutArrows() const override { return 10; }
    float SideLabelPlace() const override { return 0.5f; }
};
