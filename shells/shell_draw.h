// Result drawings of the three shells: one DXF per result of the record's
// result list, in the work directory under the result's DXF name. Each
// drawer is made for one run after a complete calculation. No Qt.
//
// Drawing units: the rectangle's grid step is 8 (points 1..6 of a row from
// x = −20 to the right, rows 8 lower); the hexagon's side is 120; the
// circle's meridian is an arc of radius 30. Values are printed as the
// calculation holds them: moments sagging-positive, deflections in mm.
#pragma once

#include "shells/shell.h"

class KvRunFiles;

// Direction of Nmax (radians from x, −π/2..π/2) from the membrane forces, as
// Mohr's circle gives it: ½·atan2(2S, Nx − Ny). Nmin lies a quarter turn on.
float PrincipalAngle(float Nx, float Ny, float S);

class CRectShellDrawer {
  public:
    explicit CRectShellDrawer(const CTotalData1 &record);
    void DrawGrid(DXF &dxf) const;
    void DrawGridNumbers(DXF &dxf) const;
    void DrawTitle(DXF &dxf, const char *text) const;
    // The plan key with the computed quarter; `dy` moves it up.
    void DrawPlanSketch(DXF &dxf, float dy = 0) const;
    void DrawEdgeMembers(DXF &dxf) const;
    // Writes the thirteen drawings, each marked in `run` when given; returns
    // how many files were written.
    int DrawAll(KvRunFiles *run = nullptr) const;
    float x[54] = {}, y[54] = {};

  private:
    const CTotalData1 &m_rec;
};

class CHexShellDrawer {
  public:
    explicit CHexShellDrawer(const CTotalData &record);
    void DrawGrid(DXF &dxf) const;
    void DrawGridNumbers(DXF &dxf) const;
    void DrawTitle(DXF &dxf, const char *text) const;
    // The hexagon key with its left corner at (−40, y0).
    void DrawPlanSketch(DXF &dxf, float y0 = -60) const;
    void DrawEdgeBeam(DXF &dxf) const;
    // Writes the eleven drawings, each marked in `run` when given; returns
    // how many files were written.
    int DrawAll(KvRunFiles *run = nullptr) const;
    float x[15] = {}, y[15] = {};

  private:
    const CTotalData &m_rec;
};

class CCirShellDrawer {
  public:
    explicit CCirShellDrawer(const CTotalData2 &record) : m_rec(record) {}
    void PlaceStations();
    void DrawArc(DXF &dxf) const;
    void DrawTitle(DXF &dxf, const char *text) const;
    void DrawRing(DXF &dxf) const;
    void DrawEdgeValues(DXF &dxf) const;
    // Ordinates of one value per station; `scale` turns a value into its
    // printed unit (1000: m → mm), `format` prints it.
    void DrawOrdinates(DXF &dxf, const float *values, float scale, const char *format) const;
    // The two bar areas of each station; `hoop` takes the largest |top area|
    // as the scale, otherwise the largest top area not below 0.
    void DrawBars(DXF &dxf, const float *top, const float *bottom, bool hoop) const;
    // Places the stations, then writes the twelve drawings, each marked in
    // `run` when given; returns how many files were written.
    int DrawAll(KvRunFiles *run = nullptr);
    float x[CTotalData2::kStations] = {}, y[CTotalData2::kStations] = {},
          phi[CTotalData2::kStations] = {};

  private:
    const CTotalData2 &m_rec;
};
