// Lining shape CLining_ChengMenDX_FanGong ("圆拱直墙形(底拱)", type 5): the
// portal arch with an inverted arch in place of the floor slab; closed and
// symmetric, analysed on its left half.
#pragma once

#include "lining/shapes/portal.h"

class CLining_ChengMenDX_FanGong : public CLiningPortal {
  public:
    float WallFoot() const override { return InvertRise(); }
    float WallX() const override { return invertHalfWidth; }
    ~CLining_ChengMenDX_FanGong() override = default;

    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    float CrownRadius() const override { return ArcRadius(1); }

    // which 0 the invert (B / sin α), 1 the crown (B / sin θ); 1e20 for an
    // angle below 0.00001 rad.
    float ArcRadius(int which) const;
    // Invert centre (0, Ri); crown centre (0, f + H − Rc cos θ).
    void ArcCentre(float *x, float *y, int which) const;
    float InvertRise() const; // Ri (1 − cos α)

    float invertHalfWidth = 3.0f; // m, half chord B between the wall centre lines
    float invertHalfAngle = 10;   // degrees
    float invertThickness = 0.6f;
    float invertSpring = 500; // MN/m³

  protected:
    void ReadBottom(CJsRecordReader &rd) override;
    void WriteBottom(FILE *fp) override;
    void ReportBottomSizes(FILE *fp) override;
    void ReportBottomSprings(FILE *fp) override;
    int CheckBottom() override;
    void BottomParts(int n, std::vector<Part> &out) override;
    float WallJoint() const override;
    float DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
    bool FlatBottom() const override { return ArcRadius(0) > 1e6f; }
    void SetLabelRules(std::vector<Part> &parts) const override;
};
