// Lining shape CLining_MaTiXing ("马蹄形", type 9): the horseshoe. Going
// round the left half from the lowest point: an invert arc (R1, half angle
// α1) about (0, R1), a side arc (R2 over α2) that ends with a vertical
// tangent at the springing, and the crown arc (half angle α3) about a centre
// on the axis whose radius follows from the half width at the springing.
// The arcs meet with kinks of 90° − (α1 + α2) and 90° − α3.
#pragma once

#include "lining/shapes/horseshoe.h"

class CLining_MaTiXing : public CLiningHorseshoe {
  public:
    int LoadData(FILE *fp) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;

    // Key points of the centre line (metres, origin at the lowest point):
    // invert centre; left side-arc centre; crown centre; c, d the invert's end
    // (−c, d); e, f the side arc's run and rise; W the half width at the
    // springing; h the crown's rise; R3 the crown's radius. Null pointers are
    // skipped.
    void GetKeyPoints(float *invertX, float *invertY, float *sideX, float *sideY, float *crownX,
                      float *crownY, float *c, float *d, float *e, float *f, float *W, float *h,
                      float *R3) const;
    float CrownRadius() const; // W / sin α3
    float SpringingHeight() const; // d + f

    Arc SideArc() const override;
    Arc CrownArc() const override;
    float HalfWidth() const override;   // W
    float TotalHeight() const override; // d + f + h

    float invertRadius = 9.0f;     // m, R1
    float invertHalfAngle = 15.0f; // degrees, α1
    float invertThickness = 0.6f;  // m, t1
    float invertSpring = 500;      // MN/m³
    float sideRadius = 9.0f;       // R2
    float sideAngle = 30.0f;       // α2
    float sideThickness = 0.6f;    // t2, also the crown's at the springing
    float sideSpring = 500;
    float crownHalfAngle = 60.0f; // α3
    float crownThickness = 0.6f;  // t3 at the apex
    float crownSpring = 500;

  protected:
    int CheckGeometry() override;
    Member BottomMember(int n) override;
    Member SideMember(int n) override;
    Member CrownMember(int n) override;
    void DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
    void DrawDimensions(CBase_SGT *pen) override;
};
