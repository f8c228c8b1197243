// Continuous-beam analysis CLxlJiSuan: one beam element per span, skyline
// LDLᵀ solve of one dead case and one case per live load, support-moment
// redistribution, envelopes at 0.01 m stations and at midspan.
//
// Units: m, kN, kN/m, kN·m; section sizes in mm; E in kN/m².
// Signs: a positive moment is sagging (tension at the bottom); shear is dM/dx
// (positive at the left end of a span under downward load); input loads are
// positive downward and enter the element load vectors negated (upward positive).
#pragma once

#include "beams/lxl_record.h"

#include <array>
#include <utility>
#include <vector>

// Result table columns, one row per span.
enum LxlResultColumn {
    kLxlMLeftMax = 0,
    kLxlMLeftMin = 1,
    kLxlMRightMax = 2,
    kLxlMRightMin = 3,
    kLxlMSpanMax = 4,
    kLxlMSpanMin = 5,
    kLxlVLeft = 6,
    kLxlVMid = 7,
    kLxlVRight = 8,
};

// Station table columns, one row per 0.01 m station.
enum LxlStationColumn { kStX = 0, kStVMax = 1, kStVMin = 2, kStMMax = 3, kStMMin = 4 };

// Element table columns (22 per element).
enum LxlElementColumn {
    kElH = 0,
    kElB = 1,
    kElVMidMax = 2,
    kElVMidMin = 3,
    kElMMidMax = 4,
    kElMMidMin = 5,
    kElVLeftMax = 6,
    kElVLeftMin = 7,
    kElVRightMax = 8,
    kElVRightMin = 9,
    kElMLeftMax = 10,
    kElMLeftMin = 11,
    kElMRightMax = 12,
    kElMRightMin = 13,
};
constexpr int kLxlElementWidth = 22;
// A force or couple (or the end of a partial load) typed beyond its span's typed
// length by at most this is at the span's end (m): positions and lengths are
// typed to the millimetre, and their float forms may differ by a rounding.
constexpr float kLxlEndTolerance = 0.0005f;
constexpr int kLxlStationWidth = 8;
constexpr int kLxlResultWidth = 9;

class CLxlJiSuan {
  public:
    explicit CLxlJiSuan(Box_LXL_STRUCT *record);
    void Solve(Box_LXL_STRUCT *record);

    int ElementCount() const { return m_elementCount; }
    const float *Element(int e) const { return &m_element[e * kLxlElementWidth]; }
    const float *Result(int span) const { return &m_result[span * kLxlResultWidth]; }
    int StationCount() const { return m_stationCount; }
    const float *Station(int s) const { return &m_station[s * kLxlStationWidth]; }
    float NodeX(int i) const { return m_x[i]; }
    int LoadCaseCount() const { return m_caseCount; }
    float E() const { return m_E; }

  private:
    struct LoadEntry {
        int span = 0; // 1-based
        int live = 0; // 0 dead
        float v[4] = {0, 0, 0, 0};
        int loadCase = 0; // case index + 1, after BuildLoadVectors
    };

    void FreeAll();
    bool BuildModel();
    void NumberFreedoms();
    void ComputeProfile();
    void AssembleStiffness();
    void BuildLoadVectors();
    void ApplySupports();
    void ComputeStationForces();
    void CollectResults();
    void ElementMatrix(int e, float ke[36]) const;
    // Equation numbers of element e's freedoms (w, torsion, θ of each end; −1 restrained).
    std::array<int, 6> ElementEquations(int e) const;
    void ElementLoadVector(int type, const LoadEntry &ld, float L, float f[6]) const;
    using SpanLoads = std::vector<std::pair<int, const LoadEntry *>>; // (type, load)
    void SpanSectionForces(const SpanLoads &loads, float x, float L, float Vi, float Mi, float Mj,
                           float &VLeft, float &MLeft, float &VRight, float &MRight) const;
    bool NoRedistributionAt(int node) const;

    Box_LXL_STRUCT *m_record = nullptr;
    float m_grade = 0, m_E = 0, m_nu = 0;
    int m_leftEnd = 0, m_rightEnd = 0; // 0 simply supported, 1 fixed, 2 free
    int m_n = 0, m_elementCount = 0;
    float m_totalLength = 0;
    std::vector<float> m_x, m_J, m_I, m_element;
    std::vector<float> m_L; // typed span lengths (m): the element length of loads and stiffness
    std::vector<LoadEntry> m_loads[6];
    std::vector<int> m_codeW, m_codeT, m_codeTheta;
    int m_neq = 0;
    int m_range[2] = {0, 0};
    std::vector<int> m_diag, m_top;
    std::vector<double> m_K, m_D;
    int m_caseCount = 0;
    std::vector<double> m_B;
    int m_stationCount = 0;
    float m_stationStep = 0.01f;
    std::vector<float> m_station;
    std::vector<float> m_result;
};

// Skyline helpers (1-based equations; diag[c] is the address of (c, c)).
void FactorSkyline(double *K, int neq, const int *range, const int *diag, const int *top,
                   double *D);
void SolveSkyline(double *K, int neq, const int *range, const int *diag, const int *top, double *D,
                  int cases, double *B);
void AddToSkyline(int block, const float *ke, int m, const int *eq, double *K, const int *range,
                  const int *diag, const int *top);

// Element routines; freedom order (w_i, torsion_i, θ_i, w_j, torsion_j, θ_j).
void stiff_beam_local(float ke[36], const float x[2], const float y[2], float J, float I, float E,
                      float nu);
void cal_load_beam(float f[6], float L, float q1, float q2, float aa, float bb);
void cal_eload_beam(float f[6], float L, float P, float M, float T, float a);
