// Lining shape CLining_SubWay_SanDuan ("三心圆拱形(地铁)", type 7): the
// straight-wall section whose side arcs are corner fillets tangent both to
// their central arc and to the wall, so that every joint of the chain is
// tangent; the wall ends follow from the radii.
#pragma once

#include "lining/shapes/threecentred.h"

class CLining_SubWay_SanDuan : public CLiningThreeCentred {
  public:
    CLining_SubWay_SanDuan();
    ~CLining_SubWay_SanDuan() override = default;

    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;

    ThreeCentredGeometry SolveGeometry() override;
    int CheckInput() override;

    float lowerCornerRadius = 0.3f; // m, R2 (computed)
    float reservedValue = 1.4f;     // set here, used nowhere

  protected:
    float LowerArcEndThickness() const override { return wallThickness; }
    float UpperArcStartThickness() const override { return wallThickness; }
    const char *LowerArcHeading() const override { return "\n侧底圆角(从右向左等分%d段):\n\n"; }
    const char *UpperArcHeading() const override { return "\n侧顶圆角(从侧拱脚向右等分%d段):\n\n"; }
    void DrawOwnDimensions(CBase_SGT *pen, const ThreeCentredGeometry &g, float x) override;
    int DimensionSideArcAngles() const override { return 0; }
    float HalfWidthDimensionLevel() const override { return 0; }
    int ThicknessDimensionSide() const override { return 0; }
    std::pair<FigureLabelRule, FigureLabelRule> WallLabels() const override {
        // none: the fillets' labels stand at the wall's ends
        return {EndLabelRules({}, {}), EndLabelRules({}, {})};
    }
};
