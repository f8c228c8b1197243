// CChenQiData: one lining section — section type, calculation controls, the
// seismic, design-situation and reinforcement records, the water, load and
// load-combination records and one embedded object of each lining shape — and
// its record file "HYDRAULIC_TUNNEL_LINING_V10". No Qt here.
#pragma once

#include "lining/lining.h"
#include "lining/loads.h"
#include "lining/shapes/shapes.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "services/kvstrings.h"

#include <cstdio>
#include <string>

class CChenQiResult; // the lining module's result object

inline constexpr const char *kLiningFileTag = "HYDRAULIC_TUNNEL_LINING_V10";
inline constexpr int kLiningFileRevision = 3;

// Seismic parameters.
class CDiZhenCanShu {
  public:
    int on = 0;        // seismic action considered
    float r = 3.0f;    // length r, m
    float k = 0.1f;    // seismic coefficient
    float T = 0.2f;    // period, s
    float c1 = 500.0f; // wave velocity c1, m/s
    float c2 = 500.0f; // wave velocity c2, m/s

    // Stresses (×1000) from the moduli E and G: k·g·T·E/(2π·c1),
    // k·g·T·G/(2π·c2), E·r·k·g/c2². A velocity below 0.00001 is raised to it
    // in the record and the result is 0; else 1.
    int CalcSeismicStresses(float E, float G, float *s1, float *s2, float *s3);
    // Its line of the section file, the flag range-checked. 1.
    int LoadData(CJsRecordReader &rd);
    int SaveData(FILE *fp) const;
};

// Design-situation coefficients.
class CGongKuangXiShu {
  public:
    int codeIndex = 0;           // 0 "水工砼规范SL/T191-96", 1 "砼规范GB50010-2002"
    float gamma0Ultimate = 1.0f; // importance factor, ultimate limit state
    float gamma0Service = 1.0f;  // importance factor, serviceability limit state
    int combinations = 1;        // number of load combinations
    float persistent = 1.0f;     // situation factors
    float transient = 0.95f;
    float accidental = 0.85f;

    // Its line of the section file, the code index range-checked. 1.
    int LoadData(CJsRecordReader &rd);
    int SaveData(FILE *fp) const;
};

// Reinforcement parameters and the maxima of the last section design.
class CPeiJinCanShu {
  public:
    int stirrupOn = 1;      // stirrups calculated
    int crackOn = 1;        // crack check
    int symmetric = 1;      // symmetric reinforcement
    int seismicSetting = 0; // passed to the member design with seismic action
    int concreteGrade = 25;
    int mainGrade = 2; // longitudinal bar grade index
    int stirrupGrade = 1;
    float stirrupSpacing = 1000; // mm
    float rebarFactor = 1.0f;    // reinforcement adjustment factor
    std::string innerBars = "12d20";
    std::string outerBars = "12d20";
    float crackLimit = 0.4f;                // mm
    float as = 65;                          // mm
    float cover = 50;                       // mm
    float further = 1.0f;                   // stored only
    int crackCombination = 0;               // 0 short-term, 1 long-term
    float maxAs = 0, maxAs1 = 0, maxAv = 0; // mm²
    int sectionOk = 1;                      // shear-section verdict

    void ResetMaxima() { maxAs = maxAs1 = maxAv = 0; }
    // Its three lines of the section file, grades and the crack combination
    // range-checked. 1.
    int LoadData(CJsRecordReader &rd);
    int SaveData(FILE *fp) const;
    int WriteSummary(FILE *fp) const;               // 1, -1 for a null file
    int WriteReport(FILE *fp, int codeIndex) const; // 1, 0 for a null file
};

class CChenQiData : public CJsBaseData {
  public:
    CChenQiData();
    ~CChenQiData() override;
    CChenQiData(const CChenQiData &) = delete;
    CChenQiData &operator=(const CChenQiData &) = delete;

    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;
    // 1 read; 0 not opened, wrong tag or marker, or a value out of range (then
    // the section is unchanged).
    int LoadData(const char *path) override;
    int SaveData(const char *path) override; // 1 written; 0 when the file cannot be written
    int SaveData(const char *path,
                 KvWriteKind kind); // the per-situation sections of a run are scratch
    int SetFileName(const std::string &base) override;
    // A new section: this one cannot be copied.
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<CChenQiData>();
    }

    CLining *GetLining();         // the shape of sectionType; null outside 0..14
    CLining *GetLining(int type); // the shape of a section type; null outside 0..14
    void BindLinings();
    int DrawCalcSketch(CBase_SGT *pen); // the current shape's sketch; 0
    // The geometry check of the three-centred shapes (types 6 and 7): 0 when
    // usable (and for every other type), −1 after the shape's message.
    int CheckSectionInput();

    // Section calculation with its text report: head, design pass, bar
    // summary, crack pass when asked; the drawings of a section computed on
    // its own. The design-code year is the caller's again afterwards. 1; 0
    // when a drawing could not be written.
    int WriteCalcReport(FILE *fp);
    int WriteReportHeader(FILE *fp);
    // Runs the lining's analysis `count` times in calculation kind `kind`
    // (0 design, 1 crack, 2 long-term) under its caption. 1, 0 without lining.
    int RunLimitStates(FILE *fp, FILE *trace, CLining *lin, int count, int kind);

    int sectionType = 3; // index of G_strLiningTypes
    int segmentsPerMember = 10;
    int traceOn = 1;
    FILE *traceFile = nullptr; // open while a traced calculation runs

    // Drawing models of one section calculation; null otherwise (not owned
    // here): the sketch (drawing 1), the reinforcement result (drawing 10),
    // the deformed shape (drawing 2) and the diagrams of N, Q, M, U, V, W and
    // rock resistance (drawings 3..9).
    CBase_SGT *sketchModel = nullptr;
    CBase_SGT *rebarModel = nullptr;
    CBase_SGT *drawModels[8] = {};

    CDiZhenCanShu seismic;
    CGongKuangXiShu situation;
    CPeiJinCanShu rebar;
    CShuiWei water;
    CHeZaiZuHe zuhe;
    CHeZaiCanShu loads;

    CLining_YuanXing yuanXing;
    CLining_GongXing gongXing;
    CLining_ChengMenDongXingKaiKou chengMenKaiKou;
    CLining_ChengMenDongXing chengMen;
    CLining_ChengMenDongXingYuanJiao chengMenYuanJiao;
    CLining_MaTiXingPingDi maTiPingDi;
    CLining_MaTiXing maTi;
    CLining_MaTiXingKaiKou maTiKaiKou;
    CLining_GaoBiGong gaoBiGong;
    CLining_JianBianDuan jianBianDuan;
    CLining_JuXing juXing;
    CLining_ChengMenDX_FanGong fanGong;
    CLining_ChengMenDX_SanDuan sanDuan;
    CLining_SubWay_SanDuan subWaySanDuan;
    CLining_QvQiang qvQiang;

    int situationNumber = 0;               // 0 on its own; 1..3 load situation + 1
    int isBlastSituation = 0;              // 1 for the nuclear and conventional situations
    CChenQiResult *resultRecord = nullptr; // not owned

  private:
    int ReadFile(const char *path, bool probe); // probe: a scratch read that reports a refusal
    // The values the section file holds (records and shapes) from another section.
    void TakeFileValues(const CChenQiData &from);
};

// The lining section record of the lining command (its item data file).
extern CChenQiData G_ChenQiData;
