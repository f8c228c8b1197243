// Continuous-beam record Box_LXL_STRUCT and its *.LXL file (tag "KV_LXL_V30").
//
// Units: span lengths and load positions in m, section sizes in mm, forces in
// kN, couples in kN·m, distributed loads in kN/m. Loads are design values,
// positive downward.
#pragma once

#include "corekit.h"

#include <string>

constexpr int kLxlMaxSpans = 30;
constexpr int kLxlMaxLoads = 20;

// Value limits, the dialog's and the reader's alike.
constexpr float kLxlMaxLength = 10000;        // m, a span
constexpr int kLxlMaxSection = 32765;         // mm, b and h
constexpr int kLxlMaxAs = 999;                // mm
constexpr int kLxlMinSpacing = 1;             // mm: the shear design divides by it
constexpr int kLxlMaxSpacing = 10000;         // mm
constexpr float kLxlMaxPosition = 100000;     // m, a and c
constexpr float kLxlMinPartLength = 0.00001f; // m, c of a type-6 load
constexpr float kLxlMaxLoad = 1e6f;           // kN, kN·m, kN/m
constexpr float kLxlMaxFactor = 100;          // moment and concrete factors
constexpr float kLxlMaxRedistribution = 100;  // %, support-moment redistribution

struct LxlLoad {
    int number = 1;   // 1..20, from the position; not stored
    int loadCase = 1; // 1 dead, any other value live
    int type = 3;     // 1 P, 2 M, 3 uniform q, 4 triangle, 5 trapezoid, 6 partial linear
    float q1 = 20.0f; // P (kN), M (kN·m), q or q1 (kN/m)
    float q2 = 30.0f; // q2 (kN/m), type 6
    float a = 0.5f;   // m: position of P/M, ramp length (5), start (6)
    float c = 1.0f;   // m: length of a type-6 load
};

struct LxlSpan {
    int number = 1;      // 1..30, from the position; not stored
    float length = 6.0f; // m
    int width = 200;     // b, mm
    int height = 500;    // h, mm
    int loadCount = 0;   // 0..20
    int currentLoad = 1; // 1-based load shown in the dialog
    LxlLoad loads[kLxlMaxLoads];
};

class Box_LXL_STRUCT : public CJsBaseData {
  public:
    Box_LXL_STRUCT();
    ~Box_LXL_STRUCT() override = default;

    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &name) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<Box_LXL_STRUCT>(*this);
    }
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    // Drawing state of the load being drawn; not stored.
    float drawValues[4] = {0, 0, 0, 0};
    int drawType = 0, drawCase = 0, drawSpan = 0, drawLoad = 0;
    int previewFlag = 0; // 1 while the dialog preview is drawn

    int leftSupport = 1;  // 0 free, 1 simply supported, 2 fixed
    int rightSupport = 1; // same codes
    int spanCount = 5;    // 1..30
    int currentSpan = 1;  // 1-based
    LxlSpan spans[kLxlMaxSpans];
    int seismicGrade = 0;
    int concreteGrade = 30; // matcodes grade; above 1000: modulus in kN/m²
    int as = 35;            // bar centre to face, mm
    int mainBarGrade = 2;
    int stirrupGrade = 1;
    int stirrupSpacing = 200; // mm
    float supportMomentFactor = 1.0f;
    float spanMomentFactor = 1.0f;
    int steamCured = 0;
    int checkMinXi = 1;
    float redistribution = 15.0f; // support-moment redistribution β, %
    float concreteFactor = 0.8f;
};

extern Box_LXL_STRUCT G_BoxLxl;
