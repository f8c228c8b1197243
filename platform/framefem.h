// framefem: the plane-frame solver. Linear-elastic Euler–Bernoulli frame
// elements with axial stiffness, on Eigen's sparse LDLᵀ. Every member is split
// so that its nine stations (0 start … 8 end, at i/8 of the member) are nodes;
// an arc member is a chain of chords through points on the arc.
//
// Files (bare names, matched without regard to case): in the work directory
//   "<name>_StrLdA-1.DAT"  the frame model, written and read by CJsBzData_Frm
//                          (the layout editor writes the same format);
// and the run's own, in this process's private folder (KvRunScratchPath):
//   "YXY_JS.DAT"           solver input formed from a model (CForm_YXY_Dat_Frm);
//   "STRUC_LD.FB"          prepared members (FB_DATE_Frm), read by struc_ld_file_Frm;
//   "FORCE.FB"             station results (YXY_Frm), read by force_file_Frm.
//
// Frame model file (GBK text, one record a line, values separated by commas;
// blank lines and lines starting with "//" are skipped):
//   KV_FRAME_MODEL,1
//   [NODES],n          then n lines:  number, identifier, x (m), y (m)
//   [LINES],n          then n lines:  number, identifier, arc flag (0 straight,
//                      1 arc), start node, end node, arc centre xc, yc (m)
//   [SUPPORTS],n       then n lines:  number, identifier, node, group, 0, code,
//                      factor; code 1 hinge (x, y fixed), 2 roller (y fixed),
//                      3 fixed (x, y and rotation), 4 sliding clamp (x and rotation),
//                      5 spring of stiffness factor (kN/m, above 0 and at most
//                      kFrmMaxSpring) along angle (degrees from x)
//   [MEMBERS],n        then n member lines, each followed by its load lines:
//                      number, identifier, line, group, kind, concrete grade,
//                      seven section values s0…s6, load count;
//                      kind 1 concrete rectangle: E of the grade × s0, H = s1,
//                        B = s2 (mm), A = B·H × s3, I = B·H³/12 × s4;
//                      kind 2 concrete, given stiffness: E = s0 × 10⁵ N/mm²,
//                        H = s1, B = s2 (mm, for labels), A = s3 × 10² mm²,
//                        I = s4 × 10⁴ mm⁴;
//                      kind 3 steel: as kind 2;
//                      s5 the hidden flag (a member left out of reports); s6 spare.
//                      load line: type, load case (1…10), v0…v4:
//                        type 1 force P (kN) across the member at a = v2 (m), P = v1;
//                        type 2 couple M (kN·m, anticlockwise) at a = v2, M = v1;
//                        type 8 linear load across the member: v1 intensity at
//                          the start (kN/m), v2 start a (m), v3 end b (m), v4
//                          intensity at the end; v0 is kept (0).
//                      Positions run along the member (arc length on an arc);
//                      forces across it are positive toward the right-hand side
//                      of the walk from start to end (down on a beam drawn left
//                      to right).
//   [NODE_LOADS],n     then n lines:  node, load case, Fx, Fy (kN), M (kN·m,
//                      anticlockwise)
//   [END]
//
// Results at a station (FORCE.FB, 59 floats a member, force_file_Frm):
//   0 member number, 1 start node, 2 end node, 3 chord length (m), 4…13 spare;
//   14–22 moments M (kN·m) positive with tension on the right-hand side;
//   23–31 axial forces N (kN) positive in tension;
//   32–40 shears V (kN) = dM/ds;
//   41–49, 50–58 displacements ux, uy (mm, global axes).
// Prepared members (STRUC_LD.FB, 15 values a member, struc_ld_file_Frm):
//   0 arc flag + 1, 1 material + 1 (1 concrete, 2 steel), 2 kind, 3 group,
//   4 H, 5 B (steel: A in 10² mm², I in 10⁴ mm⁴), 6 E (N/mm²), 7 hidden flag,
//   8–9 arc centre (m), 10 concrete grade, 11–14 x1, y1, x2, y2 (m).
//
// Load-case factors: FORCE.FB holds as case 0 the combination Σ fₖ·case k of the
// ten factors, then the model's cases 1…n unfactored; no case when the model
// carries no load at all.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "folderkit/write_kind.h"

struct FrmNode {
    int no = 0, ident = 0;
    double x = 0, y = 0;
};
struct FrmLine {
    int no = 0, ident = 0, arc = 0, start = 0, end = 0;
    double xc = 0, yc = 0;
};
struct FrmSupport {
    int no = 0, ident = 0, node = 0, group = 0;
    double angle = 0; // degrees, of a spring
    int code = 3;
    double factor = 1.0;
};
struct FrmLoad {
    int type = 8, lc = 1;
    double v[5] = {0, 0, 0, 0, 0};
};
struct FrmMember {
    int no = 0, ident = 0, line = 0, group = 0, kind = 1, grade = 30;
    double sec[7] = {1.0, 300, 500, 1.0, 1.0, 0, 0};
    std::vector<FrmLoad> loads;
};
struct FrmNodeLoad {
    int node = 0, lc = 1;
    double fx = 0, fy = 0, m = 0;
};

constexpr int kFrmCases = 10; // load cases a model may use
constexpr int kFrmStations = 9;
constexpr int kFrmForceValues = 59; // floats a member in FORCE.FB
constexpr int kFrmStrucValues = 15; // values a member in STRUC_LD.FB
// Stiffness of an elastic support (kN/m): above 0 and at most this, in the
// layout editor's model, the frame model and the solver input alike. A stiffer
// support is a fixed one.
constexpr double kFrmMaxSpring = 1e10;
enum FrmForceField { kFfM = 14, kFfN = 23, kFfV = 32, kFfUx = 41, kFfUy = 50 };

// The frame model of one file. Read_All / Write_All: 1, or 0 after
// tell_error(301, text naming the file and line).
class CJsBzData_Frm {
  public:
    explicit CJsBzData_Frm(std::string fileName) : m_file(std::move(fileName)) {}
    int Read_All();
    int Write_All() const;                 // a record: the layout editor's model of an item
    int Write_All(KvWriteKind kind) const; // a model a run derives names KvWriteKind::Scratch
    const std::string &FileName() const { return m_file; }

    std::vector<FrmNode> nodes;
    std::vector<FrmLine> lines;
    std::vector<FrmSupport> supports;
    std::vector<FrmMember> members;
    std::vector<FrmNodeLoad> nodeLoads;

    const FrmNode *FindNode(int no) const;
    const FrmLine *FindLine(int no) const;

  private:
    std::string m_file;
};

// Data former: reads "<m_name>_StrLdA-1.DAT" (or m_modelFile) and forms
// "YXY_JS.DAT".
class CForm_YXY_Dat_Frm {
  public:
    CForm_YXY_Dat_Frm();
    std::string m_name;
    // The model's file where it is not "<m_name>_StrLdA-1.DAT" of the work
    // directory: a model the run derived itself, in its private folder.
    std::string m_modelFile;
    double m_factor[kFrmCases];
    int Prepare_Data();         // 1, or 0 after tell_error(301)
    int Form_YXY_JS_DAT_File(); // 1, or 0 after tell_error(301)

    int m_nodeCount = 0, m_memberCount = 0;
    // number, identifier, x, y (m)
    std::vector<std::array<double, 4>> m_nodes;
    // number, start position, end position (in m_nodes, from 1), kind, arc flag,
    // hidden flag, material (1 concrete, 2 steel), concrete grade (the caller
    // may overwrite it), H, B
    std::vector<std::array<double, 10>> m_members;

  private:
    CJsBzData_Frm m_model{""};
    bool m_ready = false;
};

// Reads "YXY_JS.DAT", keeps the model for the solver and writes "STRUC_LD.FB".
class FB_DATE_Frm {
  public:
    int main_date(const char *file); // 1, or 0 after tell_error(301)
};

// Solves the model main_date kept and writes "FORCE.FB". m_mode is passed by
// the callers (1 civil-defence run) and does not change the linear analysis.
// A frame its supports do not hold (a mechanism) is refused with
// "框架结构为机构(约束不足), 无法计算 !", with or without loads.
class YXY_Frm {
  public:
    int m_mode = 0;
    int main_yxy(); // 1, or 0 after tell_error(301)
};

class struc_ld_file_Frm {
  public:
    explicit struc_ld_file_Frm(const char *name);
    bool ok() const { return m_ok; }
    int beam_count() const { return m_count; }
    int read_fixpoint();            // 1
    int read_beam();                // 1
    const float *beam(int i) const; // 0-based, 15 values; null out of range
    const std::vector<std::array<float, 3>> &fixpoints() const { return m_fix; } // x, y (m), code

  private:
    bool m_ok = false;
    int m_count = 0;
    std::vector<float> m_rec;
    std::vector<std::array<float, 3>> m_fix;
};

class force_file_Frm {
  public:
    explicit force_file_Frm(const char *name);
    bool ok() const { return m_ok; }
    int case_count() const { return m_cases; }
    int beam_count() const { return m_beams; }
    int read_beam(int loadCase);    // 1, or 0 when the case is not there
    const float *beam(int i) const; // 0-based, 59 values; null before read_beam
    void free_beam();

  private:
    bool m_ok = false;
    int m_cases = 0, m_beams = 0, m_loaded = -1;
    std::string m_bytes;
    std::vector<float> m_rec;
};

class CBase_SGT;
// Support and load symbols of a model on the computing sketch (m → drawing units 1:1).
class CJianTu_StrLd_Frm {
  public:
    double m_textScale = 0.2;  // symbol size
    double m_loadScale = 1.0;  // drawing length per kN/m of a distributed load
    double m_forceScale = 1.0; // length factor of force arrows
    void Draw_YueShu(const CJsBzData_Frm *model, CBase_SGT *pen, double dx, double dy) const;
    void Draw_HeZai(const CJsBzData_Frm *model, CBase_SGT *pen, double dx, double dy) const;
};
