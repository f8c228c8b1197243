// Lining shape CLining_JianBianDuan ("渐变段", type 12): a closed section with
// quarter-circle corners of centre-line radius R, in three sub-types
// (G_strJianBianTypes): 0 a rectangle with rounded corners (floor, lower
// fillet, wall, upper fillet, roof), 1 an oblong standing upright (lower
// fillet, wall, top arch: semicircles joined by straight walls), 2 an oblong
// lying down (floor, lower fillet, upper fillet, roof). Origin at the bottom
// middle; analysed on the left half from the bottom cut to the top cut, or
// for sub-type 0 under loads symmetric about both axes on its lower-left
// quarter (floor, lower fillet, wall up to mid-height) with the upper quarter
// its mirror image.
#pragma once

#include "lining/shapes/closed.h"

#include <vector>

class CLining_JianBianDuan : public CLiningClosed {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawGroutLoads(CBase_SGT *pen) override;
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;
    int IsArchRoof() override { return transitionType == 1 ? 1 : 0; }
    int IsQuarterModel() override;
    int GetBoundRect(CFRect *rect) override; // by sub-type; unchanged outside 0..2

    // A member of the analysed chain with its table and its centre line.
    struct Part {
        LiningChainMember link;
        const char *heading; // fprintf'ed with n
        int pair;            // its memberRebar pair: 0 floor … 4 roof
        FigureMember figure;
    };
    // The members of the sub-type in chain order; the quarter's end at the
    // wall's mid-height.
    std::vector<Part> Parts(int n, int quarter);

    // The spring iteration of the half (quarter 0) or quarter model with n
    // segments per member; nodes n + 1 per member in chain order (the
    // quarter's completed by their mirror: upper wall from mid-height, upper
    // fillet, roof). U, V, W in metres and radians. The result drawings
    // follow the layout of the last run. Returns the runner's error or 0; −1
    // for n < 1.
    int Analyse(int n, int quarter, std::vector<double> &nodes, LiningIteration &it);
    ChainFigure Figure(int n, int quarter) override;

    int transitionType = 0;      // sub-type 0, 1, 2
    float floorHalfWidth = 3.0f; // B, m: the middle to the fillet (sub-types 0, 2)
    float floorThickness = 0.6f; // m; sub-type 1: at the bottom point
    float floorSpring = 500;     // MN/m³
    float wallHeight = 6.0f;     // H, m: straight wall (sub-types 0, 1)
    float wallThickness = 0.6f;  // sub-type 2: at the middle of the side
    float wallSpring = 500;
    float roofThickness = 0.6f; // sub-type 1: at the top point
    float roofSpring = 500;
    float filletRadius = 3.0f; // R, m: fillets and top arch
    float upperFilletSpring = 500;
    float lowerFilletSpring = 500;

  private:
    float CornerX() const;                     // b: x of the left fillets' centres
    float UpperY() const;                      // Yc: y of the upper fillets' centres
    int CheckSizes() const;                    // 0, or −1 after a code-201 message
    void DrawSketchDimensions(CBase_SGT *pen); // by sub-type
};
