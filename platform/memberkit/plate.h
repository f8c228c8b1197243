// memberkit plate coefficients: BEM_PLT, TAB_PLT3, SX_PLT, Plate_force; slab record BAN_JS_STRUCT.
//
// Geometry: a rectangle a × b (m); a runs along the bottom and top edges (x to the
// right), b along the right and left edges (y upwards). Edge arrays are in the
// order bottom, right, top, left. Edge codes: 1 hinged, 2 fixed.
//
// Units and signs of Plate_force: moments per unit width, kN·m/m, for a load in
// kPa (kN/m²).
//   Mx  mid-span moment of the horizontal direction (stresses along x, bars along
//       a); it pairs with the right and left edge moments.
//   My  mid-span moment of the vertical direction (stresses along y, bars along
//       b); it pairs with the bottom and top edge moments.
//   M_edge[4]  moments normal to each edge at its middle.
// Elastic objects (BEM_PLT, TAB_PLT3): positive = sagging (tension on the face
// away from the load); the hogging moments of fixed edges are negative, hinged
// edges give 0. The plastic object (SX_PLT) gives positive magnitudes throughout.
#pragma once

#include "corekit.h"
#include "memberkit/member_record.h"

#include <string>

// The six moments of one plate calculation.
struct Plate_force {
    float M_edge[4] = {0, 0, 0, 0}; // bottom, right, top, left (kN·m/m)
    float Mx = 0;                   // mid-span, horizontal direction (kN·m/m)
    float My = 0;                   // mid-span, vertical direction (kN·m/m)
    int failed = 0;                 // 1: bad input, all moments are 0
    void Clear();
};

// Elastic coefficients of a rectangular Kirchhoff plate, computed (not typed in):
// a finite-difference solution of D∇⁴w = q on two grids with Richardson
// extrapolation, cached per aspect ratio, edge codes and load kind.
//
// Edge moments are taken at the middle of each edge. Mid-span moments: at the
// centre of a plate symmetric about both centre lines (uniform load, opposite
// edges alike), otherwise the largest sagging moment of the plate in each
// direction, as the classical two-way slab tables give them. Poisson correction
// m = m(ν=0) + ν·m'(ν=0), exact from the one deflection field.
//
// Reach: any aspect ratio for the uniform load and for the triangular load when
// b ≤ a (a plate longer than 8:1 in that direction is computed as 8:1, where the
// middle has reached the one-way strip). Triangular load with b > a: b/a ≤ 20.
class BEM_PLT {
  public:
    virtual ~BEM_PLT() = default;

    // Uniform load q (kPa) on the whole plate, Poisson ratio poisson (0 ≤ ν < 0.5).
    // fCentre, fMax: deflection coefficients at the centre and the largest one,
    // w·B/(q·l⁴) with l the shorter side and B the plate rigidity.
    // reserved: no meaning (callers pass −1). coefficients: when given, receives
    // the six moments as m/(q·l²) in the order bottom, right, top, left, Mx, My.
    // Returns 1; on bad input reports tell_error 201, clears force, sets failed
    // and returns 0. Corner flags (corner columns) do not change the edge model.
    int Cal_Plate_Force_Use_Table(float a, float b, const int edge[4], const int corner[4], float q,
                                  float poisson, Plate_force &force, float &fCentre, float &fMax,
                                  float reserved = -1.0f, float *coefficients = nullptr);

  protected:
    virtual int LoadKind() const { return 0; }
    virtual const char *Name() const { return "均布荷载"; }
};

// The same for a triangular (hydrostatic) load that grows downwards: p (kPa) at the
// bottom edge, 0 at the top edge, linear in between.
class TAB_PLT3 : public BEM_PLT {
  protected:
    int LoadKind() const override { return 1; }
    const char *Name() const override { return "三角形荷载"; }
};

// Plastic (yield-line) moments of a two-way slab under a uniform load q.
// Short span lx, long span ly; mid-span moments m_x (short direction) and
// m_y = α·m_x with α = (lx/ly)² unless alpha > 0 is given; the moment of a fixed
// edge is β times the mid-span moment across it, a hinged edge carries none.
// Virtual work of the mechanism with 45° corner yield lines:
//   (2 + β1 + β2)·m_x·ly + (2 + β3 + β4)·m_y·lx = q·lx²·(3·ly − lx)/12.
// All moments positive magnitudes (kN·m/m). beta must lie in 1 … 2.
// outAlpha and outBeta receive the α and β used. Returns 1, or 0 on bad input
// (tell_error 201, force cleared and failed).
class SX_PLT {
  public:
    virtual ~SX_PLT() = default;
    int Cal_Plate_Force_Use_Formula(float a, float b, const int edge[4], const int corner[4],
                                    float q, float beta, Plate_force &force, float &outAlpha,
                                    float &outBeta, float alpha = -1.0f, float reserved = -1.0f);
};

extern BEM_PLT G_BemPlt;
extern TAB_PLT3 G_TabPlt3;
extern SX_PLT G_SxPlt;

// The elastic solution on one grid, for convergence studies: cellsShort (even,
// ≥ 4) cells across the shorter side on the coarse grid; extrapolate false gives
// the plain solution of that grid, true the Richardson value of it and the grid
// of twice as many cells. Sides lx, ly in units of the shorter one. out: the four
// mid-edge moments and the centre moments m_x, m_y for ν = 0, per q·l². Returns 1,
// or 0 for bad arguments.
int PlateGridMoments(const int edge[4], int loadKind, double lx, double ly, int cellsShort,
                     bool extrapolate, double out[6]);

// Drops the cached plate solutions (tests measure cold calls with it).
void PlateCacheClear();

// ---------------------------------------------------------------- slab record
// The roof / floor slab record (input, load derivation and results of one slab).
// Its file (*.LB, *.DB and the item data file) is a tagged record file: the tag
// "KV_BAN_V10", commented value lines, then the common block of CJsBaseData.
// Units: lengths a, b in m; thickness, as and wall thickness in mm; loads kPa;
// moments kN·m/m; areas mm²/m; edge shears kN.
class BAN_JS_STRUCT : public CMemberRecord<BAN_JS_STRUCT> {
  public:
    static constexpr const char *kTags = "KV_BAN_V10";
    static constexpr const char *kTag = "KV_BAN_V10";
    static constexpr const char *kSuffix = "_BAN";
    static constexpr const char *kOpenFailure = "板数据文件 %s 无法打开";

    BAN_JS_STRUCT();

    // What the slab dialog takes, and the reader with it: thickness, cover and
    // wall thickness 0 … kMaxMm mm, amplification factors 0 … kMaxFactor, β
    // 1 … 2, the fixity ratio 0 … 1, the shear factor 0 … kMaxShearFactor.
    static constexpr int kMaxMm = 32767;
    static constexpr float kMaxFactor = 100.0f;
    static constexpr float kMaxShearFactor = 10.0f;

    // Every value line must be there in full; a missing or malformed one, or a
    // value beyond its range, refuses the file.
    void ReadLines(CJsRecordReader &rd, int version);
    void WriteLines(FILE *fp) const;

    // Input (the slab kind m_nKind, 0 roof slab, 1 floor slab, is set by the
    // program, never read from a file).
    int m_nBanNo = 1; // slab number
    int m_nEdge[4] = {1, 1, 1,
                      1}; // bottom, right, top, left: 0 hinged, 1 fixed, 2 elastic, −1 none
    int m_nCorner[4] = {0, 0, 0, 0};    // corner values, passed through
    int m_nCon = 30;                    // concrete grade
    int m_nRein = 3;                    // rebar grade code
    float m_fQ = 0;                     // design load q, kPa
    float m_fA = 6.0f, m_fB = 6.0f;     // length a (bottom/top edges), width b, m
    int m_nT = 300;                     // thickness, mm
    float m_fBeta = 1.5f;               // support / mid-span moment ratio of the plastic method
    int m_nSteam = 0;                   // steam curing or early-strength admixture
    int m_nAs = 30;                     // face to bar centre, mm
    float m_fKMid = 1.0f;               // mid-span amplification factor
    float m_fKSup = 1.0f;               // support amplification factor
    float m_fMEdgeIn[4] = {0, 0, 0, 0}; // entered edge moments, kN·m/m (report only)
    int m_nLoadDerive = 0;              // write the load derivation into the report
    float m_fTw = 300;                  // surrounding wall thickness, mm
    float m_fFixity = 0.8f;             // fixity ratio of elastic edges, 0 … 1
    int m_nMethod = 0;                  // 0 elastic, 1 plastic
    float m_fShearFactor = 1.0f;        // used by the edge-shear check only

    // Load derivation. Roof: q = 1.2(g1 + tf/1000·γf + γs·hs + g2) + qe.
    float m_fSelfWeight = 7.5f; // roof slab self weight g1, kN/m²
    float m_fFinishT = 50;      // finishing thickness tf, mm
    float m_fFinishGamma = 20;  // finishing unit weight γf, kN/m³
    float m_fOtherStatic = 0;   // other static load g2, kN/m²
    float m_fQe = 0;            // equivalent static blast load qe, kN/m²
    float m_fSoilGamma = 18;    // soil unit weight γs, kN/m³
    float m_fSoilT = 0;         // soil thickness hs, m
    float m_fRoofDesign = 0;    // roof design load (result), kN/m²
    // Floor: q = W'/A + pw + qe − hs·γs − gb (W' ≠ 0), else pw + qe.
    float m_fBuildingW = 0;     // superstructure total weight W, kN
    float m_fFoundationA = 0;   // foundation area A, m²
    float m_fBuoyancy = 0;      // ground-water buoyancy pw, kN/m²
    float m_fBaseWeight = 7.5f; // base slab weight gb, kN/m²
    float m_fFloorDesign = 0;   // floor design load (result), kN/m²
    int m_nClass = 0;           // protection class 0 核6B级 … 4 核4级
    int m_nBuildForm = 0;       // 0 砌体结构, 1 钢砼外墙结构, 2 其它结构

    // Results, after factors and signs.
    float m_fMx = 0, m_fMy = 0;       // mid-span moments, horizontal and vertical
    float m_fMEdge[4] = {0, 0, 0, 0}; // support moments bottom, right, top, left
    float m_fAs[6] = {0, 0, 0, 0,
                      0, 0}; // tension face: Mx, My, bottom, right, top, left (−1 over-reinforced)
    float m_fAs1[6] = {0, 0, 0, 0, 0, 0}; // compression face, same order
    float m_fV[4] = {0, 0, 0, 0};         // edge shears bottom, right, top, left
};

extern template class CMemberRecord<BAN_JS_STRUCT>;
