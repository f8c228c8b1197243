// CChenQiData0: the input of the lining module — one of four simplified
// section kinds with its sizes and ground springs, static and equivalent
// static loads, the combination rows of the three load situations, materials,
// bar ranges, calculation controls and drawing options — with the geometry of
// the four kinds, its check, the data file "ChenQi_V10" and the exchange with
// the lining-load program through "ExOut.ini". No Qt here.
//
// Geometry: millimetres; x horizontal with x = 0 on the axis of symmetry, y
// vertical with y = 0 at the foot of the clear wall height. Faces: 0 inner,
// 1 centre line, 2 outer. Only the left half is computed.
#pragma once

#include "corekit/module.h"
#include "services/kvstrings.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char *kChenQiDataTag = "ChenQi_V10";
// Ranges of the equivalent static loads (kN/m) and their dynamic coefficients.
inline constexpr double kChenQiMaxLoad = 1000000;
inline constexpr double kChenQiMaxDynamicFactor = 1000;
// Ranges of the combination factors, bar ranges (mm) and drawing scales.
inline constexpr float kChenQiMaxCombinationFactor = 10;
inline constexpr int kChenQiMaxBarDiameter = 100;
inline constexpr int kChenQiMaxTieSpacing = 100000;
inline constexpr float kChenQiMinDrawScale = 10;
inline constexpr int kChenQiMinSegments = 2, kChenQiMaxSegments = 100, kChenQiMaxIterations = 100;

// Load situations (G_strLoadSituations): 0 ordinary, 1 nuclear blast, 2 conventional weapon.

class CBase_SGT;
class CPenSGT_Ex;
class CRTF;

class CChenQiData0 : public CJsDataBase {
  public:
    static constexpr int kRows = 11;     // combination rows of a situation
    static constexpr int kDrawings = 10; // the module's drawing list

    CChenQiData0();
    ~CChenQiData0() override = default;

    // Data file. 1 read / written; 0 not (file missing, of another type).
    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    // A new input: every value the data file holds is read into it.
    std::unique_ptr<CJsDataBase> NewForReading() const override {
        return std::make_unique<CChenQiData0>();
    }
    // The size-and-load sketch (drawing 0) into the target model: the section
    // drawing's result, 0 for a section kind outside 0..3.
    int DrawSketch(CBase_SGT *target) override;
    // Loads of the sketch around the section the pen holds; 1.
    int DrawSketchLoads(CPenSGT_Ex *pen, int drawLoadsFlag) const;
    // The input chapter of the calculation book; 1.
    int WriteInputReport(CRTF *book);
    // The section drawing of the input's kind on the pen (drawing kinds: 0
    // dimensioned sketch, 1 reinforcement, 2 centre line under a diagram).
    int DrawSection(CPenSGT_Ex *pen, int drawingKind, const char *title,
                    const std::vector<std::string> *bars) const;

    // Key points of a face: where the crown meets the wall or side arch (top)
    // and where the invert or floor meets it (bottom). 1; 0 for a face above 2
    // or a failed three-point circle; -1 the crown does not meet the side; -2
    // the invert or floor does not.
    int GetKeyPoints(int face, float *xT, float *yT, float *xB, float *yB) const;
    // Circle of part 0 crown, 1 side arch, 2 invert on a face: 1, or 0 when
    // the part does not exist for the kind or cannot be formed.
    int GetArc(int face, int part, float *r, float *cx, float *cy) const;
    // Thickness at point b (0..segments) of part 0 crown, 1 wall or side
    // arch, 2 floor or invert: 1, or 0 for bad arguments or part 2 of kind 0.
    int GetThickness(int b, int part, float *t) const;
    // 1 sound; 0, -1, -2, -3 each already reported with code 301.
    int CheckGeometry() const;
    // Kind 3: the rise that makes the side arch (1) or crown (0) tangent to
    // the other part. 1 when tangent, 0 otherwise.
    int CalcTangentRise(int which, float *rise) const;
    // "ExOut.ini": mode 1 writes the section sizes (1); mode 0 imports the
    // loads: 1, 0 without the file, −1 after a message (code 6) when a value
    // is no number or outside its table's range (then no load changes).
    int ExchangeExOut(const std::string &path, int mode);

    // The frame's texts (moduleName "CHENQI", itemName the item's display
    // name, fileBase the item base + "_CHENQI") are set by the lining command
    // before each run; frameFlags[0] is stored in the data file.

    // ---- section
    int sectionKind = 0; // 0 直墙拱(无底板), 1 直墙拱(有底板), 2 直墙拱(有仰拱), 3 曲墙拱
    float L = 6000;      // clear width
    float H = 5000;      // clear wall height (kind 3: side-arch clear height)
    float f = 2000;      // crown inner rise
    float fi = 500;      // invert inner rise
    float fs = 500;      // side-arch inner rise
    float tc = 300;      // crown thickness (kind 3: crown and side arch)
    float tb = 400;      // floor or invert thickness
    float tw = 400;      // wall thickness
    float Ro = 4000;     // crown outer radius (kinds 0-2)
    int supportType = 0; // kind 0 wall feet: 0 铰支, 1 固定, 2 弹性
    float crownSpring = 500, invertSpring = 500, wallSpring = 500; // MN/m³
    float E = 23000;                                               // MPa

    // ---- loads, kN/m
    float topRock = 40, topNuclear = 70, topConventional = 50;
    float bottomRock = 40, bottomNuclear = 70, bottomConventional = 50;
    float lateralRock = 40, lateralNuclear = 70, lateralConventional = 50;
    float spare[3] = {0, 45, 0};
    float unitWeight = 24;    // kN/m³
    float plasterLoad = 0.5f; // kN/m
    float backfillLoad = 12;  // kN/m
    float waterHead = 0;      // m
    float waterReduction = 0.4f;

    struct Row {
        int on = 1;
        float factor = 1.0f;
    };
    Row rows[3][kRows]; // per situation
    int situationOn[3] = {1, 1, 1};
    int drawLoads = 1;

    // ---- controls and materials
    float gamma0 = 1.0f;
    int segments = 10;
    int maxIterations = 10;
    int resistanceLevel = 1; // 0 低, 1 高
    int symmetric = 1;
    int concreteGrade = 30;
    int mainGrade = 2;
    int tieGrade = 1;
    float rebarFactor = 1.0f;
    float as = 35; // mm
    int steamCuring = 0;
    int mainDia[3] = {12, 32, 14}; // minimum, maximum, preferred
    int tieDia[3] = {8, 10, 8};
    int tieSpacing[3] = {70, 300, 150};
    float drawScale[kDrawings];
    float drawOption[kDrawings];
    // Dynamic coefficients: stored and exchanged only.
    static constexpr float kDefaultDynamicFactor = 1.0f;
    float dynNuclear = kDefaultDynamicFactor;
    float dynConventional = kDefaultDynamicFactor;
    float rebarDrawingScale = 50; // not stored

  private:
    // The data file into this input; a field that is no number, out of its
    // range or missing from its line is told (tell_error 6, naming file, line
    // and field) when `tell`, and 0 returned. A file that ends before the
    // dynamic-coefficient line (older files) gives both coefficients 1.0.
    int ReadFile(const char *path, bool tell);
    struct Circle {
        bool exists = false; // the part is an arc on this face
        float r = 0, cx = 0, cy = 0;
    };
    // The circles of crown, side arch and invert on face 1 or 2; false when a
    // three-point circle fails.
    bool FaceCircles(int face, Circle &crown, Circle &side, Circle &invert) const;
};
