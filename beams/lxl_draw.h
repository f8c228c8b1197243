// Continuous-beam drawings: the dialog's live preview and the calculation
// sketch (load row, dimension row, moment and shear envelopes, bar areas).
// Drawing units are mm; positions along the beam are node abscissae × 1000.
#pragma once

#include "beams/lxl_calc.h"

class CBase_SGT;

// preview 1: beam line and loads at (0, 0); 0: load row at (x0, y0 + 3000) and
// dimension row at (x0, y0).
void DrawLxlSketch(Box_LXL_STRUCT *record, CBase_SGT *model, float x0, float y0, int preview);
void DrawLxlCalcSketch(Box_LXL_STRUCT *record, const CLxlJiSuan *engine,
                       const LxlDesignTable *design, CBase_SGT *model);

// The element routines, on one record and pen.
class CLxlDrawer {
  public:
    CLxlDrawer(Box_LXL_STRUCT *record, CBase_SGT *pen) : m_rec(record), m_pen(pen) {}

    void DrawBeamLine(float x, float y);
    void DrawSimpleSupport(float x, float y);
    void DrawFixedSupport(float x, float y, bool left);
    void DrawSpanLabels(float x, float y);
    void DrawLoads(float x, float y);
    void DrawOneLoad(int span, float spanLengthMm, float x, float y);
    float LoadRowOffset() const;
    void DrawMomentEnvelope(float x, float y, const CLxlJiSuan *engine, float height = 3000);
    void DrawShearEnvelope(float x, float y, const CLxlJiSuan *engine, float height = 3000);
    void DrawBarTexts(float x, float y, const LxlDesignTable *design);

    static constexpr int kColorBeam = 51, kColorCurrent = 49, kColorDead = 50, kColorLive = 52;
    static constexpr float kSymbol = 1200; // load symbol size

  private:
    void DrawEnvelope(float x, float y, const CLxlJiSuan *engine, float height, int colMax,
                      int colMin, float sign, float maxLabelDy, float minLabelDy);
    Box_LXL_STRUCT *m_rec;
    CBase_SGT *m_pen;
};
