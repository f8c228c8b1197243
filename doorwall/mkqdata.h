// Door-frame wall module: the wall around a blast-door opening as four
// cantilevers, one per side (0 左, 1 右, 2 上, 3 下). Input, result and project
// record objects on corekit's module frame, their files, and the exchange of
// sizes and loads with the door-frame wall's load program. No Qt.
//
// Units: lengths mm; the leaf's reactions pointLoad and horizontalLoad N/mm
// (= kN/m); uniformLoad kPa; the uniform load in the exchange file N/mm².
// Frame of one side: x from the root (face of the side wall) to the tip, y 0 on
// the wall's face on the door side and negative into the wall.
#pragma once

#include "corekit.h"
#include "services/kvstrings.h" // G_strMkqSides: side names by side index

#include <cstdio>
#include <memory>
#include <string>

class CRTF;
class CPenSGT;

// One cantilever.
struct MkqSide {
    float length = 900;            // L, root to opening
    float thickness = 600;         // h
    float haunch = 0;              // ha, extra depth at the root (root depth h + ha)
    float sideWallThickness = 500; // t
    float bevelDx = 0;             // bevel at the opening edge (arch door)
    float bevelDy = 0;
    float bearingWidth = 100;     // width over which the leaf bears (set by the load import)
    float pointLoadPos = 867;     // L1, leaf's reaction from the root
    float pointLoad = 1000;       // qi, N/mm (inclined on an arch door's bevel)
    float horizontalLoad = 0;     // Ti, N/mm
    float uniformLoadWidth = 800; // L2, uniform load from the root over this width
    float uniformLoad = 150;      // qe, kPa
};

// The module's own input values (copyable, so a reader fills a copy first).
struct MkqInput {
    int doorType = 0; // 0 平板门 (flat), 1 拱形门 (arch)
    float doorWidth = 1800;
    float doorHeight = 2100;
    MkqSide sides[4];
    int currentSide = 0; // side shown by the size-and-load sketch; not saved
    int spareFlag = 1;
    int drawLoads = 1;
    int concreteGrade = 30;
    int mainBarGrade = 2;
    int stirrupGrade = 1;
    float cover = 35; // section edge to the bars; h0 = h + ha - cover
    int steamCured = 0;
    float rebarFactor = 1.0f; // bars are chosen for the computed area times this
    int mainDiaMin = 12, mainDiaMax = 32, mainDiaBest = 14;
    int stirrupDiaMin = 8, stirrupDiaMax = 10, stirrupDiaBest = 8;
    int stirrupSpacingMin = 70, stirrupSpacingMax = 300, stirrupSpacingBest = 150;
    float drawingScales[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    int isXB = 0; // wave-elimination flag exchanged with the load program
    float rebarDrawingScale = 50.0f;

    bool IsArch() const { return doorType == 1; }
};

class CMkqData : public CJsDataBase, public MkqInput {
  public:
    static constexpr const char *kTag = "Mkq_V10";

    CMkqData();

    int LoadData(const char *path) override; // 1 read; 0 missing file, wrong tag or bad values
    int SaveData(const char *path) override; // 1 written
    // A data object holding this one's input, for reading a file into.
    std::unique_ptr<CJsDataBase> NewForReading() const override;
    int DrawSketch(CBase_SGT *target) override;

    // The seven value lines at the current position.
    int WriteRecord(FILE *fp) const;
    // 1 when all seven lines were read and every value is in range; otherwise
    // 0 and nothing changed (the reason reported with tell_error 6).
    int ReadRecord(FILE *fp, const std::string &path = std::string(), int linesRead = 1);

    // Section "MKQCC" of the exchange file: door type (1 flat, 2 arch), size,
    // IsXB. 1 when written.
    int ExportSizes();
    // Loads the load program left in the INI file `path`: mode 1 the loads
    // ("MKQQE" and "PBMKQHZ" or "GXMKQHZ"), mode 0 sizes ("XB2MKQ"). 0 when the
    // file cannot be read or the mode is bad (nothing changed). A missing key,
    // or a value that is not a number, leaves its fields unchanged.
    int ImportLoads(const char *path, int mode);

    // Dynamic strength factors γd of GB50038-2005 4.2.3 (steel by grade) and
    // 4.2.4 note (concrete 1.5 up to C55, else 1.4; ×0.9 steam-cured). 1.
    int GetStrengthFactors(float *gMain, float *gStirrup, float *gConcrete) const;

    // Section 1 of the calculation book.
    int WriteDesignData(CRTF *book, int full);

    // Drawing pieces (mkqdraw.cpp); each 1, or 0 when the pen is missing.
    int DrawSideSection(int side, CPenSGT *pen, float *outX, float *outY, int lineType,
                        const char *title, int withDims);
    int DrawSideElevation(int side, CPenSGT *pen, float *outX, float *outY, const char *title);
    int DrawSideLoads(int side, CPenSGT *pen, float *outX, float *outY, int labelMode,
                      float rootMoment);

    // Copies the module's input values (the frame's fields stay).
    void CopyInput(const MkqInput &from) { static_cast<MkqInput &>(*this) = from; }
};

// Results of one side (filled by the calculation).
struct MkqSideResult {
    int method = 0;      // 0 cantilever (悬臂), 1 corbel (牛腿), 2 corbel with computed bars
    float qh = 0;        // force parallel to the wall at the root, N/mm
    float qv = 0;        // shear V at the root, N/mm
    float moment = 0;    // M at the root, kN·m/m (hogging at the root positive)
    float shearSpan = 0; // C = |M / V|, m
    float z = 0;         // signed distance root inner corner - resultant line, mm (inside negative)
    float a = 0;         // lever arm of the vertical resultant, mm
    float hh = 0;        // height of the horizontal force above the root centroid, mm
    int sectionOk = 0;
    int bendState = 0;  // 0 over-reinforced, 1 computed, 2 minimum
    int shearState = 0; // 1 computed, 2 minimum
    float as = 0;       // required main bars, mm²/m
    float asSpare = 0;  // kept in the file
    float asv = 0;      // required ties, mm²/m per m
    std::string barMain = "D20@100";
    std::string barMain2 = "D20@100";
    std::string barTieH = "d8@150";
    std::string barTieV = "d8@150";
    std::string barDistH = "D16@150";
    std::string barDistV = "D16@150";
    float tieSpacingH = 150;
    float tieSpacingV = 150;
    int noVerticalLoad = 0; // V = 0: bending only (not saved)
};

class CMkqResult : public CJsResultBase {
  public:
    static constexpr int kBarBytes = 99; // a bar text in the file

    int LoadData(const char *path) override; // 1 read; 0 missing, wrong tag or bad values
    int SaveData(const char *path) override; // 1 written
    int WriteRecord(FILE *fp) const;
    int ReadRecord(FILE *fp, const std::string &path, int linesRead = 1);

    MkqSideResult sideResults[4];
};

// Project record "Mkq_gf_V10": the data object's value lines and the common block.
class CMkqBaseData : public CJsBaseData {
  public:
    static constexpr const char *kTag = "Mkq_gf_V10";
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;
    // Both read and write G_MkqData's values. 1 on success, 0 otherwise.
    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    // Name, the nine results (labels = drawing titles, "%s_MKQ_jt_%02d.dxf",
    // "<name>.RTF"). 0.
    int SetFileName(const std::string &name) override;
    // A record that reads and writes input values of its own, not G_MkqData's.
    std::unique_ptr<CJsBaseData> NewForReading() const override;
};

class CMkqJiSuan;
extern CMkqData G_MkqData;
extern CMkqResult G_MkqResult;
extern CMkqJiSuan G_MkqJiSuan;
extern CMkqBaseData G_MkqBaseData;
