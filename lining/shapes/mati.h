// Lining shape CLining_MaTiXing ("马蹄形", type 9): the horseshoe. Going
// round the left half from the lowest point: an invert arc (R1, half angle
// α1) about (0, R1), a side arc (R2 over α2) that ends with a vertical
// tangent at the springing, and the crown arc (half angle α3) about a centre
// on the axis whose radius follows from the half width at the springing.
// The arcs meet with kinks of 90° − (α1 + α2) and 90° − α3.
#pragma once

#include "lining/shapes/horseshoe.h"

class CLining_MaTiXing : public CLiningInvertHorseshoe {
  public:
    // Key points of the centre line (metres, origin at the lowest point):
    // invert centre; left side-arc centre; crown centre; c, d the invert's end
    // (−c, d); e, f the side arc's run and rise; W the half width at the
    // springing; h the crown's rise; R3 the crown's radius. Null pointers are
    // skipped.
    void GetKeyPoints(float *invertX, float *invertY, float *sideX, float *sideY, float *crownX,
                      float *crownY, float *c, float *d, float *e, float *f, float *W, float *h,
                      float *R3) const;
    float CrownRadius() const;     // W / sin α3
    float SpringingHeight() const; // d + f

    Arc SideArc() const override;
    Arc CrownArc() const override;
    float HalfWidth() const override;   // W
    float TotalHeight() const override; // d + f + h

    float sideAngle = 30.0f; // degrees, α2, subtended by each side arc

  protected:
    int CheckGeometry() override;
    Member SideMember(int n) override;
    Member CrownMember(int n) override;
    int BottomKind() const override { return -1; }   // every table with the kind as it is
    void ReadSideLine(CJsRecordReader &rd) override; // R2, α2, t2, k2
    void WriteSideLine(FILE *fp) override;
    void ReportSideShape(FILE *fp) override;
    void DrawDimensions(CBase_SGT *pen) override;
};
