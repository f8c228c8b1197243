// Lining shape CLining_ChengMenDX_SanDuan ("直墙三心圆拱形", type 6): the
// straight-wall section whose side arcs follow from the wall position: the
// lower one tangent to the invert and through the wall bottom f above the
// lowest point, the upper one from the wall top tangent to the crown, whose
// top lies ft above the wall tops. The side arcs meet the walls at an angle.
#pragma once

#include "lining/shapes/threecentred.h"

class CLining_ChengMenDX_SanDuan : public CLiningThreeCentred {
  public:
    CLining_ChengMenDX_SanDuan() = default;
    ~CLining_ChengMenDX_SanDuan() override = default;

    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;

    ThreeCentredGeometry SolveGeometry() override;
    int CheckInput() override;

    float bottomRise = 0.8f;       // m, f: wall bottoms above the lowest point
    float reservedSpring1 = 500;   // kept in the file only
    float sideInvertRadius = 5.0f; // m, R2 (computed)
    float sideInvertAngle = 30;    // degrees, φ2 (computed)
    float reservedThickness1 = 0.6f, reservedThickness2 = 0.6f; // kept in the file only
    float topRise = 1.5f;                     // m, ft: the top above the wall tops
    float sideCrownAngle = 30;                // degrees, φ4 (computed)
    float reservedSpring2 = 500;              // kept in the file only
    float sideCrownSpringingThickness = 0.6f; // m, upper side arc at the wall top
    float reservedThickness3 = 0.6f;          // kept in the file only

  protected:
    float LowerArcEndThickness() const override { return invertThickness; }
    float UpperArcStartThickness() const override { return sideCrownSpringingThickness; }
    const char *LowerArcHeading() const override { return "\n侧底拱(从右向左等分%d段):\n\n"; }
    const char *UpperArcHeading() const override { return "\n侧顶拱(从侧拱脚向右等分%d段):\n\n"; }
    // the three rises, and the upper side arc's thickness at the right wall top
    void DrawOwnDimensions(CBase_SGT *pen, const ThreeCentredGeometry &g, float x) override;
    int DimensionSideArcAngles() const override { return 1; }
    float HalfWidthDimensionLevel() const override { return -invertThickness / 2; }
    int ThicknessDimensionSide() const override { return 1; }
    // the wall's values beside its ends, left of a point not right of the wall
    std::pair<FigureLabelRule, FigureLabelRule> WallLabels() const override {
        return {BesideLabel(0, -5, 1, true), EndLabelRules({}, {})};
    }
};
