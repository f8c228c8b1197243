// Cross-beam (井字梁) grid: model building, solver files, forces, support-moment
// redistribution, design of every beam, report and drawings.
//
// Units: coordinates and lengths m, sections mm, loads kN/m² (panels), kN/m
// (beams), kN (nodes); moments kN·m sagging-positive (bottom face in tension);
// steel areas mm².
#pragma once

#include "beams/jzl_record.h"
#include "winapi.h"

#include <cstdio>
#include <memory>
#include <vector>

class CBase_SGT;
class PJ_BEAM_KV;
class KvScratchWriter;

struct JzlNode {
    float x = 0, y = 0;
    int support = 0;  // 0 free, 1 vertical, 2 fixed
    int index = 0;    // 0-based
    int isolated = 0; // 1: no modelled beam ends here
};

// Design result columns of JzlBeam::R: [0..2] top steel left/mid/right (−1 over
// the limit), [3..5] bottom steel, [6..8] shear stirrups, [9..11] torsion
// longitudinal steel, [12..14] torsion stirrups, [15..17] shear-torsion stirrups.
struct JzlBeam {
    float textHeight = 0.2f;
    int left = 0, right = 0; // 1-based node numbers (y-beams: left is the lower node)
    float b = 0, h = 0;      // mm
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float M[3][3] = {}; // [load case][left, middle, right], kN·m
    float V[3] = {};    // left, middle (= left), right end force (−shear), kN; last case
    float T[3] = {};    // torques likewise, kN·m
    float R[18] = {};
    int notModelled = 0;
    int fe = -1; // 1-based among the modelled beams, −1 otherwise
    int secondary = 0;

    float Length() const;
    int Design(FILE *report, PJ_BEAM_KV *pj, float stirrupSpacing);
};

struct JzlPanel {
    int corners = 4;
    int edge[4] = {}; // 1-based beams bottom, right, top, left; negative: walked right to left
    int node[4] = {}; // 1-based corner nodes in walking order
    float cx[4] = {}, cy[4] = {};
    float q1 = 0, q2 = 0;
    int mode = 0;
};

class CJzlJiSuan {
  public:
    CJzlJiSuan() = default;
    ~CJzlJiSuan() { FreeGrid(); }
    CJzlJiSuan(const CJzlJiSuan &) = delete;
    CJzlJiSuan &operator=(const CJzlJiSuan &) = delete;

    int BuildGrid(JZL_BOX_STRUCT_KV *rec);
    int NumberAndSupport();
    int Solve();
    int WriteYxyJsDat();
    int WriteSupportFile();
    int ReadForceFile();
    int RedistributeMoments();
    void RedistributeLine(int first, int stride, int n);
    int DesignAndReport();
    void WriteConditions(FILE *fp);
    int WriteDiagrams();
    void DrawPreview(CBase_SGT *pen);
    void FreeGrid();
    void SetTextHeight(float t);
    // The side (0 bottom … 3 left) carrying load with neither edge beam nor support; −1 none.
    int UnsupportedLoadedSide() const;

    JZL_BOX_STRUCT_KV *m_rec = nullptr;
    int m_con = 20, m_as = 35, m_rein = 2, m_stirrup = 1, m_spacing = 150;
    float m_gamma = 0, m_q1 = 0, m_q2 = 0;
    int m_mode = 0;
    float m_redistMain = 15, m_redistSec = 15;
    int m_steam = 0;
    int m_spansX = 0, m_spansY = 0; // spans of the two lists
    int m_NX = 0, m_NY = 0;         // segment columns and rows
    int m_nodeCount = 0, m_beamCount = 0, m_panelCount = 0, m_modelled = 0;
    std::vector<JzlNode> m_nodes;
    std::vector<JzlBeam> m_beams;
    std::vector<JzlPanel> m_panels;
    float m_textHeight = 0.2f, m_extX = 12.0f, m_extY = 12.0f;
    // Where the writes of the book and drawings are marked (the run's list, or one of its own).
    KvRunFiles *m_run = &m_ownFiles;

  private:
    void WriteLoadBlock(KvScratchWriter &file, float f1, float f2, long *nodeLoads,
                        long *beamLoads);
    void DrawBeams(CBase_SGT *pen);
    void DrawSupports(CBase_SGT *pen);
    std::vector<float> m_lenX, m_lenY; // segment lengths, m
    KvRunFiles m_ownFiles;
};

// The module's calculation: 1 after a complete run, 0 after an error (its
// message already shown). The book and drawings are replaced, never removed
// first: each write is marked in `run` when given, and the run's end removes
// what the run did not write (FinishBeamRun).
int CalcCrossBeams(JZL_BOX_STRUCT_KV *rec, KvRunFiles *run = nullptr);
// The dialog's preview of the grid into model; 1 when drawn.
int PreviewCrossBeams(JZL_BOX_STRUCT_KV *rec, CBase_SGT *model);

extern CJzlJiSuan G_JzlJiSuan;
