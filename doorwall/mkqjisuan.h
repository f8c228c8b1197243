// Door-frame wall calculation: forces at the root of each cantilever, the
// verification method (corbel or cantilever), reinforcement, the calculation
// book, the prompt text and the drawings. No Qt.
//
// Units: forces per unit length N/mm (= kN/m), moments kN·m per metre of wall
// (the root moment of the leaf's reaction and the uniform load positive),
// lengths mm, shearSpan m; areas mm²/m, tie areas mm²/m per m.
#pragma once

#include "doorwall/mkqdata.h"

#include "memberkit.h"

class CRTF;
class CPenSGT;

// The root section of a door-frame wall cantilever: memberkit's civil-defence
// design object with the corbel and cantilever rules of the door-frame wall.
// The caller sets `method` (0 cantilever, 1 corbel, 2 corbel with computed
// bars) after Ini_Liang (door-frame kind) and set_value.
class PJ_MKQ_KV : public PJ_BEAM_KV {
  public:
    void Bent_DJ() override; // As, bFail (section check), bGZPJ, bOver
    void Sheer();            // Av (mm²/mm), bGZPJ
    int method = 0;
    float hRequired = 0; // corbel: least root depth of the section check, mm
};

class CMkqJiSuan : public CJiSuanBase {
  public:
    int CheckData() override;
    // CheckData, then a cover at or beyond half a side's root depth h + ha
    // refuses the whole calculation (tell_error 210, naming the side), then
    // ComputeForces and DesignBars.
    int Calculate() override;
    int DrawResults(int n, CBase_SGT *target, int reserved) override;
    int WriteCalcBook(int reserved, CRTF *book) override;
    int DrawRebar(CBase_SGT *target, int reserved1, int reserved2) override;
    int WriteResultTable() override;

    // Forces of one side at x mm from the root: M (kN·m/m), V and qh (N/mm).
    // 0 when side > 3 (outputs untouched) or x outside [0, length] (outputs 0).
    int ForcesAt(int side, float x, float *M, float *V, float *qh);
    int ComputeForces();
    int DesignBars();

    // Book parts.
    int WriteBookHeader(CRTF *book);
    int WriteForceSection(CRTF *book, int full);
    int WriteBarSection(CRTF *book, int full);

    // Drawing parts (mkqdraw.cpp).
    static int SetupPen(CPenSGT *pen, float scale);
    int DrawCalcSketch(int side, CBase_SGT *target, float scale);
    int DrawRebarSketch(int side, CBase_SGT *target, float scale);
    int DrawSideRebar(int side, CPenSGT *pen, int kind);
    int DrawRebarDrawing(CPenSGT *pen, int flag);

    CMkqData *Data() const { return static_cast<CMkqData *>(data); }
    CMkqResult *Result() const { return static_cast<CMkqResult *>(result); }

  private:
    float TiltAngle(int side) const; // bevel direction θ from its top edge to the tip
};
