// Rigid frame (刚架): the analysis of one item. framefem prepares the solver
// input from the layout editor's model under the record's model name; the
// analysis object solves the frame, reads every member's forces back, designs
// the concrete members while it writes the report, and writes the seven
// drawings.
//
// Units: as in gj_member.h (kN, kN·m, mm).
#pragma once

#include "beams/gj_member.h"
#include "beams/gj_record.h"
#include "framefem.h"
#include "winapi.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

class CBase_SGT;

constexpr int kGjMaxNodesKv = 25; // a civil-defence frame may have at most this many nodes

class CGangJiaJiSuan {
  public:
    // Reads "YXY_JS.DAT" and the prepared members ("STRUC_LD.FB").
    CGangJiaJiSuan();
    ~CGangJiaJiSuan();
    CGangJiaJiSuan(const CGangJiaJiSuan &) = delete;
    CGangJiaJiSuan &operator=(const CGangJiaJiSuan &) = delete;

    // Solves, reads the forces of load case 0 into the members, writes the
    // report (designing the members) and the drawings. The outcome is
    // JS_ERROR_CODE: a step that failed leaves it set.
    void Solve();

    // Designs the member at index i (a steel member is left alone).
    void DesignMember(int i, FILE *report);
    // Replaces M0, M4, M8 of a concrete member by their second-order values
    // (GB50010-2010 6.2.4) where the section is in compression.
    void ApplySecondOrder(CGangJiaGanJian &m) const;
    void WriteCivilDefenceReport();
    void WriteGeneralReport();
    void WriteDrawings();
    int SetTextScale();
    void SetDiagramScales();
    void DrawSketch(CBase_SGT *pen, float dx, float dy);
    void DrawDisplacementSheet(CBase_SGT *pen, float dx, float dy);
    void DrawMomentSheet(CBase_SGT *pen, float dx, float dy);
    void DrawShearSheet(CBase_SGT *pen, float dx, float dy);
    void DrawAxialSheet(CBase_SGT *pen, float dx, float dy);
    void DrawRebarSheet(CBase_SGT *pen, float dx, float dy);

    GJ_JS_STRUCT *m_rec = nullptr;
    std::vector<CGangJiaGanJian> m_members;
    int m_concrete = 25, m_steam = 0, m_as = 35, m_spacing = 200, m_rebar = 2, m_stirrup = 1;
    float m_midFactor = 1.0f, m_supFactor = 1.0f;
    float m_textFactor = 1.0f, m_diagramFactor = 1.0f;
    float m_factor[2] = {1.0f, 1.0f}; // result factors, copied into every member
    float m_textScale = 0.2f;
    float m_xmax = 0, m_xmin = 0, m_ymax = 0, m_ymin = 0;
    float m_width = 0, m_height = 0;
    // Where the writes of the book and drawings are marked (the run's list, or one of its own).
    KvRunFiles *m_run = &m_ownFiles;

  private:
    using Diagram = void (CGangJiaGanJian::*)(CBase_SGT *, float, float) const;
    void ResultSheet(CBase_SGT *pen, float dx, float dy, Diagram diagram, Diagram labels,
                     const char *title);
    bool OpenReport();
    void CloseReport();
    void ReportHead();
    // "[ 计算结果 ]", the result diagrams when the record inserts them, then the unit lines.
    void ResultsHead(std::initializer_list<const char *> units);
    // The design of member i and its bar rows (with the side bars when `sides`).
    void DesignRows(int i, bool sides);
    // The failure line when a member's design failed after JS_ERROR_CODE was errorBefore.
    void FailureNote(int errorBefore);
    void Title(CBase_SGT *pen, float dx, float dy, const char *text, float k) const;
    void Extents();
    FILE *m_report = nullptr;
    KvRunFiles m_ownFiles;
    FB_DATE_Frm m_date;
    YXY_Frm m_yxy;
};

// Computes the rigid-frame item of rec; true when the run succeeded.
// `inspect` (tests) sees the analysis object after its run; each write of the
// book and drawings is marked in `run` when given.
bool CalcRigidFrame(GJ_JS_STRUCT *rec,
                    const std::function<void(const CGangJiaJiSuan &)> &inspect = {},
                    KvRunFiles *run = nullptr);
