// Loads of a lining section: the load parameters (rock pressures, water,
// grouting, self weight), the load-combination table and the water levels,
// with their report texts and the load pictures of the calculation sketch.
//
// Units: rock pressures kN/m (per metre of tunnel, on the horizontal or
// vertical projection), water heads m above the section's base, grouting kPa,
// angles degrees, unit weight kN/m³. No Qt here.
#pragma once

#include <cstdio>
#include <string>

class CBase_SGT;
class CJsRecordReader;
struct CFRect;

// Load parameters. Field order is the order of the record.
class CHeZaiCanShu {
  public:
    CHeZaiCanShu() { SetDefaults(); }
    void SetDefaults();

    int symmetric;           // 1: the right side of an open section takes the left values
    float bottomSide;        // bottom rock pressure at the left edge
    float bottomMiddle;      // bottom rock pressure in the middle
    float bottomRight;       // bottom rock pressure at the right edge
    float lateralLeftUpper;  // lateral rock pressure, left side, upper end
    float lateralLeftLower;  // lateral rock pressure, left side, lower end
    float lateralRightUpper; // lateral rock pressure, right side, upper end
    float lateralRightLower; // lateral rock pressure, right side, lower end
    float topSide;           // top rock pressure at the left edge
    float topMiddle;         // top rock pressure in the middle
    float topRight;          // top rock pressure at the right edge
    float innerHead;         // internal water head, m
    float outerHead;         // external water head, m
    float beta;              // external-water reduction factor
    float otherGrout;        // grouting pressure of the other parts, kPa
    float crownGrout;        // grouting pressure of the crown arch or roof slab, kPa
    float crownGroutAngle;   // angle over which the crown grouting acts, degrees
    float roofGroutStart;    // start distance of the roof-slab grouting, m
    int selfWeightOn;        // 1: self weight acts
    float unitWeight;        // lining unit weight, kN/m³

    // Five lines of the lining section file. 0.
    int LoadData(CJsRecordReader &rd);
    int SaveData(FILE *fp) const;

    // "[ 荷载参数 ]" block of the section report. 0, or -1 for a null file.
    int WriteReport(FILE *fp, int openOnSupports, int archRoof, int roofArchOnly) const;

    // 1 when the loads allow a model symmetric about both axes.
    int IsDoublySymmetric(int archRoof, float angle) const;

    // Load pictures of the calculation sketch (coordinates: metres × scale).
    // bounds: the lining's bounding rectangle in metres (MinY() is the base).
    int DrawRockPressures(CBase_SGT *pen, const CFRect *bounds, float scale, float textHeight,
                          float arrowScale, float leftHalfWidth, int openOnSupports,
                          float leftSideHeight, float rightSideHeight) const;
    int DrawWaterHeads(CBase_SGT *pen, const CFRect *bounds, float levelOffset, float scale,
                       float textHeight) const;
};

// Diagram of a lateral pressure along a wall line at model x (metres), from
// yLow to yHigh; k: model length per unit pressure. Returns 0.
int DrawLateralPressure(CBase_SGT *pen, float x, float yLow, float yHigh, float vLow, float vHigh,
                        float s, float t, float k, int leftSide);
// Diagram of a vertical pressure above (fromBelow 0) or below (1) the line y.
int DrawVerticalPressure(CBase_SGT *pen, float xLeft, float xRight, float y, float halfWidth,
                         float vLeft, float vMiddle, float vRight, float s, float t, float k,
                         int fromBelow);
// Water-level mark at (x, y) in drawing units with a label. Returns 1.
int DrawWaterLevelMark(CBase_SGT *pen, float x, float y, float t, float head);
int DrawWaterLevelMark(CBase_SGT *pen, float x, float y, float t, const char *label = nullptr);

// Load kinds of the combination rows.
enum LiningLoadKind {
    kLoadSelfWeight = 0, // 衬砌自重
    kLoadTopRock,        // 顶岩压力
    kLoadBottomRock,     // 底岩压力
    kLoadLateralRock,    // 侧岩压力
    kLoadInnerWater,     // 内水压力
    kLoadOuterWater,     // 外水压力
    kLoadCrownGrout,     // 顶部灌浆压力
    kLoadOtherGrout,     // 其余灌浆压力
    kLoadSeismic,        // 地震作用力
    kLoadKindCount
};
const char *LiningLoadName(int kind); // "" outside 0..8

// Load-combination table.
class CHeZaiZuHe {
  public:
    struct _ZuHeRow {
        int kind = 0;         // load kind
        int compute = 1;      // 1: the load takes part
        float partial = 1.2f; // partial factor
        float longTerm = 1.0f;
    };
    static constexpr int kRows = 10; // rows 0..8 are the loads; the tenth is never stored

    CHeZaiZuHe();
    virtual ~CHeZaiZuHe() = default;

    std::string name = "荷载组合";
    int settings[4] = {0, 0, 0, 0}; // stored only
    float psi = 1.0f;               // situation factor
    _ZuHeRow rows[kRows];

    // Its lines of the lining section file, the load kinds of the rows
    // range-checked. 1.
    int LoadData(CJsRecordReader &rd);
    int SaveData(FILE *fp) const;                             // 1
    int WriteReport(FILE *fp, int unused, int seismic) const; // 1, or -1 for a null file
};

// Water levels (m): carried, not stored and not read by the analysis.
class CShuiWei {
  public:
    virtual ~CShuiWei() = default;
    float designInner = 6.0f;
    float extremeInner = 6.0f;
    float designOuter = 0.0f;
    float extremeOuter = 0.0f;
};
