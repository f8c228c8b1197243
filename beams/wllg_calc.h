// Flat slab (无梁楼盖) after its equivalent frame is written: the solver run,
// support-moment redistribution, column-strip and middle-strip moments, strip
// design per metre, the report with its script items and the five diagrams;
// CalcFlatSlab drives the whole item.
//
// Units: coordinates and lengths mm, station moments kN·m over the whole frame
// width (sagging positive: the solver's sign on a slab member walked left to
// right; negative at a support is hogging, top face in tension), strip moments
// kN·m per metre, reinforcement mm² per metre (strips) or mm² (whole section).
#pragma once

#include "beams/gj_member.h"
#include "beams/wllg_record.h"
#include "framefem.h"
#include "winapi.h"

#include <cstdio>
#include <functional>
#include <vector>

class CBase_SGT;
class PJ_BEAM_KV;

// One member of the equivalent frame. material: 0 slab member, 1 column.
class CWllgGanJian : public CGangJiaGanJian {
  public:
    float capEdgeM[2] = {0, 0}; // moment at the left and right capital edge
    float fullTop[3] = {}, fullBottom[3] = {}, cleared[3] = {};
    int capFlag = 0;                     // capitals considered in the column strip
    float colM[3] = {}, colCapM[2] = {}; // column strip, per metre
    float colTop[3] = {}, colBottom[3] = {};
    float capTop[2] = {0, 0}, capBottom[2] = {0, 0};
    int colFail[3] = {0, 0, 0}, capFail[2] = {0, 0};
    float midM[3] = {}; // middle strip, per metre
    float midTop[3] = {}, midBottom[3] = {};
    int midFail[3] = {0, 0, 0};

    // Hogging end moments reduced by beta; the span gains the difference linearly.
    void Redistribute(float beta);
    // Moments at the capital edges (m from the start; L the span, m).
    void InterpolateCapitalEdges(float L, float left, float right);
    void DesignSections(FILE *fp, PJ_BEAM_KV *pj, float midFactor, float supFactor, int strip,
                        int B, int capT, int capW);
    // kind 0 whole section, 1 column strip, 2 middle strip
    void DrawMomentValues(CBase_SGT *pen, float dx, float dy, int kind) const;
    void DrawRebarValues(CBase_SGT *pen, float dx, float dy, int kind) const;
};

class CWllgJiSuan {
  public:
    CWllgJiSuan(); // main_date on "yxy_js.dat", then the structure file
    ~CWllgJiSuan() = default;
    CWllgJiSuan(const CWllgJiSuan &) = delete;
    CWllgJiSuan &operator=(const CWllgJiSuan &) = delete;

    int ReadStructureFile();
    int ReadForceFile();
    void Solve();
    void ComputeStripMoments();
    int GetSpanPosition(int i) const; // 1 first, 2 inner, 3 last, 4 only span
    void DesignStrip(int i, FILE *fp, int strip);
    void WriteReport();
    void WriteDrawings();
    void SetTextScale();
    void SetDiagramScales();
    void DrawSketch(CBase_SGT *pen, float dx, float dy);
    void DrawMomentValues(CBase_SGT *pen, float dx, float dy, int kind);
    void DrawMomentDiagram(CBase_SGT *pen, float dx, float dy);
    void DrawRebarValues(CBase_SGT *pen, float dx, float dy, int kind);

    CWuLeiLouGai_NeiLi *m_rec = nullptr;
    float m_textScale = 0.2f;
    float m_xmax = 0, m_xmin = 0, m_ymax = 0, m_ymin = 0;
    float m_width = 12.0f, m_height = 12.0f;
    std::vector<CWllgGanJian> m_members;
    int m_as = 25;
    int m_rebar = 2;
    int m_option = 1;
    float m_midFactor = 1.0f, m_supFactor = 1.0f;
    float m_factor1 = 1.0f, m_factor2 = 1.0f;
    int m_concrete = 25;
    int m_steam = 0;
    float m_beta = 0;
    float m_col[3] = {0.75f, 0.55f, 0.75f}, m_mid[3] = {0.25f, 0.45f, 0.25f};
    // Where the writes of the book and drawings are marked (the run's list, or one of its own).
    KvRunFiles *m_run = &m_ownFiles;

  private:
    void WriteFailureReport(const char *why);
    KvRunFiles m_ownFiles;
    void Extents();
    FB_DATE_Frm m_date;
    YXY_Frm m_yxy;
};

// The whole flat-slab item: 1 after a successful run ("计算成功 ！"), 0 after
// a failure ("计算失败 ！" or the span-list message; a frame file that could
// not be written is told in a box, and `run` marked failed with that said).
// The book and drawings are replaced, never removed first: the run's end
// removes what the run did not write (FinishBeamRun). `inspect` (tests) sees
// the analysis after its run; each write of the book and drawings is marked
// in `run` when given.
int CalcFlatSlab(CWuLeiLouGai_NeiLi *rec,
                 const std::function<void(const CWllgJiSuan &)> &inspect = {},
                 KvRunFiles *run = nullptr);
