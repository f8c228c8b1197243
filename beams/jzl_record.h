// Cross-beam (井字梁) grid record JZL_BOX_STRUCT_KV and its *.JZL file
// (tag "KV_JZL_V30"; "KV_JZL_V20" is read alike).
//
// Units: spans m, sections mm, surface loads kN/m², unit weight kN/m³.
// Sides in the order 0 bottom (y = 0), 1 right, 2 top, 3 left.
#pragma once

#include "corekit.h"

#include <string>

constexpr int kJzlSpanTextBytes = 299; // a span list holds at most this many bytes
constexpr int kJzlMaxSecondary = 10;   // secondary beams per span

// Value limits, the dialog's and the reader's alike.
constexpr int kJzlMaxSizeMm = 3000;          // beam b and h
constexpr float kJzlMaxRedistribution = 100; // %, support-moment redistribution
// Surface loads (kN/m²) and unit weight (kN/m³): far beyond any real value,
// within what the calculation multiplies without overflow.
constexpr float kJzlMaxLoad = 1e6f, kJzlMaxUnitWeight = 1000;
constexpr float kJzlMaxFactor = 100;                      // load and concrete factors
constexpr int kJzlMinSpacing = 1, kJzlMaxSpacing = 32767; // mm, stirrups

class JZL_BOX_STRUCT_KV : public CJsBaseData {
  public:
    JZL_BOX_STRUCT_KV();
    ~JZL_BOX_STRUCT_KV() override = default;

    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &name) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<JZL_BOX_STRUCT_KV>(*this);
    }
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    std::string spansX = "6.0 5.2*2 3.0"; // main beams along x
    float mainXb = 200, mainXh = 500;
    std::string spansY = "6*2";
    float mainYb = 200, mainYh = 500;
    int concreteGrade = 20;
    int as = 35;
    int barDiameter = 18;
    int mainBarGrade = 2;
    int stirrupGrade = 1;
    int stirrupSpacing = 150;
    float q1 = 6.0f, q2 = 0.0f; // design surface loads, kN/m²
    float gamma = 0.0f;         // beam unit weight, kN/m³ (0: no self-weight)
    float single2 = 1.0f, single1 = 1.0f, quasi2 = 0.5f, quasi1 = 1.0f;
    int mode = 0; // 0 two-way, 1 perimeter, 2 concentrated
    int edgeBeam[4] = {0, 0, 0, 0};
    int support[4] = {1, 1, 1, 1}; // 0 none, 1 vertical, 2 fixed
    float edgeB[4] = {250, 250, 250, 250};
    float edgeH[4] = {600, 600, 600, 600};
    int sX = 0, sY = 0; // secondary beams along x per y-span / along y per x-span
    int secXb = 200, secYb = 200, secXh = 400, secYh = 400;
    float concreteFactor = 0.8f;
    float redistMain = 15.0f, redistSecondary = 15.0f; // %
    int steamCured = 0;
};

extern JZL_BOX_STRUCT_KV G_JzlBox;
