// Rigid frame (刚架): the analysis of one item. framefem prepares the solver
// input from the layout editor's model under the record's model name; the
// analysis object solves the frame and reads every member's forces back.
//
// Units: as in gj_member.h (kN, kN·m, mm).
#pragma once

#include "beams/gj_member.h"
#include "beams/gj_record.h"
#include "framefem.h"

#include <functional>
#include <vector>

constexpr int kGjMaxNodesKv = 25; // a civil-defence frame may have at most this many nodes

class CGangJiaJiSuan {
public:
    // Reads "YXY_JS.DAT" and the prepared members ("STRUC_LD.FB").
    CGangJiaJiSuan();

    // Solves, then reads the forces of load case 0 into the members; the
    // outcome is JS_ERROR_CODE.
    void Solve();

    GJ_JS_STRUCT *m_rec = nullptr;
    std::vector<CGangJiaGanJian> m_members;
    int m_concrete = 25, m_steam = 0, m_as = 35, m_spacing = 200, m_rebar = 3, m_stirrup = 1;
    float m_midFactor = 1.0f, m_supFactor = 1.0f;
    float m_textFactor = 1.0f, m_diagramFactor = 1.0f;
    float m_factor[2] = {1.0f, 1.0f}; // result factors, copied into every member

private:
    FB_DATE_Frm m_date;
    YXY_Frm m_yxy;
};

// Computes the rigid-frame item of rec; true when the run succeeded.
// `inspect` (tests) sees the analysis object after its run.
bool CalcRigidFrame(GJ_JS_STRUCT *rec, const std::function<void(const CGangJiaJiSuan &)> &inspect = {});
