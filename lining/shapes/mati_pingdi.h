// Lining shape CLining_MaTiXingPingDi ("马蹄形(平底)", type 8): the horseshoe
// with a flat floor. Going round the left half from the floor's middle: the
// floor slab (half width w, which follows from the arcs), a side arc (R2 over
// α2) rising from the floor's end to a vertical tangent at the springing, and
// the crown arc (R3, half angle α3) about a centre on the axis. The members
// meet with kinks of 90° − α2 and 90° − α3.
#pragma once

#include "lining/shapes/horseshoe.h"

class CLining_MaTiXingPingDi : public CLiningHorseshoe {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;

    // Centre of the left side arc (sideArch ≠ 0) or of the crown (metres,
    // origin at the floor's middle); nothing when either pointer is null.
    void GetCentre(float *x, float *y, int sideArch) const;
    float SideArchRise() const;   // G = R2 sin α2, the springing's height
    float FloorHalfWidth() const; // w = R3 sin α3 − R2 (1 − cos α2)

    Arc SideArc() const override;
    Arc CrownArc() const override;
    float HalfWidth() const override;   // R3 sin α3, at the springing
    float TotalHeight() const override; // H = G + R3 (1 − cos α3)

    float floorSpring = 500;     // MN/m³
    float floorThickness = 0.6f; // m
    float sideRadius = 6.0f;     // R2
    float sideAngle = 30.0f;     // α2, degrees
    float sideSpring = 500;
    float crownRadius = 3.5f;     // R3
    float crownHalfAngle = 75.0f; // α3
    float crownSpring = 500;
    float sideFootThickness = 0.6f;  // at the floor
    float springingThickness = 0.6f; // where side arc and crown meet
    float crownThickness = 0.6f;     // at the apex

  protected:
    int CheckGeometry() override;
    Member BottomMember(int n) override;
    Member SideMember(int n) override;
    Member CrownMember(int n) override;
    void DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
    void DrawDimensions(CBase_SGT *pen) override;
    float SeismicMaxThickness() const override; // of the arcs: the floor is left out
};
