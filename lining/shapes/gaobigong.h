// Lining shape CLining_GaoBiGong ("高壁拱", type 11): side arches that rise
// vertically from their supports (centres at the support level, on the far
// side) and a crown arch joining their tops; open on two supports.
#pragma once

#include "lining/shapes/sidecrown.h"

class CLining_GaoBiGong : public CLiningSideCrown {
  public:
    int Calculate(FILE *report) override; // the side arches carry the other-part grouting
    int GetBoundRect(CFRect *rect) override;
    void GetCentre(float *x, float *y, int sideArch) const override;
    float SideArchSpan() const; // R1 (1 − cos α)
    float HalfSpan() const;     // W, the supports at ∓W

  protected:
    int CheckGeometry() override;
    OpenMember SideArch(int n, int left, int whole) override;
    float JointAngle() const override;
    float CrownStart(int left) const override;
    const char *CrownHeading(int whole, int left) const override;
    int ThicknessLabelsWithColon() const override { return 0; }
    void DrawDimensions(CBase_SGT *pen) override;
    int SideGroutArrows() const override { return 5; }
    float SideLabelPlace() const override { return 1.0f / 3; }
};
