// CChenQiResult: the results of the lining module — three result lines
// (crown; wall or side arch; floor, invert or support), each with the point
// values of ten quantities per load situation, the chosen bars and their
// controlling situation and point — and its result file "ChenQi_V10".
#pragma once

#include "corekit/module.h"

#include <string>
#include <vector>

class CChenQiData0;

inline constexpr const char *kChenQiResultTag = "ChenQi_V10";

class CChenQiResult : public CJsResultBase {
  public:
    // Quantities of a point: 0 N (kN/m), 1 Q (kN/m), 2 M (kN·m/m), 3 U (mm),
    // 4 V (mm), 5 θ (degrees), 6 ground resistance (kPa), 7 As0 inner, 8 As1
    // outer, 9 Av shear reinforcement (mm²/m).
    static constexpr int kQuantities = 10;
    static constexpr int kSituations = 3;
    static constexpr int kLines = 3;
    static constexpr int kMaxPoints = 101; // 100 segments

    struct _ChenQiLineRes {
        std::string name;
        std::vector<float> values[kQuantities][kSituations];
        float areaIn = 0, areaOut = 0, areaTie = 0; // required, mm²/m
        std::string bars[4];                        // inner, outer, ties, distribution
        int ratioOk[4] = {1, 1, 1, 1};              // inner, outer, ties; shear-section verdict
        int ctrlPoint[4] = {-1, -1, -1, -1};
        int ctrlSituation[4] = {-1, -1, -1, -1};
        int PointCount() const { return static_cast<int>(values[0][0].size()); }
    };

    ~CChenQiResult() override = default;

    void Reset();      // no lines, counts 0, flags 1
    void ResetLines(); // three zeroed lines named for the input's kind and segments
    int SaveData(const char *path) override; // 1 written, 0 not
    int LoadData(const char *path) override; // 1 read, 0 missing, wrong tag or out of range

    // Value slot of a quantity at a point of a line for a situation; null
    // when any index is out of range.
    float *At(int line, int quantity, int situation, int point);

    std::vector<_ChenQiLineRes> lines;
    int passes[kSituations] = {0, 0, 0};
    int converged[kSituations] = {1, 1, 1};
    std::string
        segmentAdvice[kSituations]; // the segment check of each situation's run; empty: fine
    int designValid = 1;
    CChenQiData0 *input = nullptr; // not owned
};
