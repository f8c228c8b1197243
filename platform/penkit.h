// penkit: construction-drawing pens on corekit's drawing model.
//
// CPenJT adds to corekit's pen CBase_SGT the drawing scale in paper terms,
// element groups and the drawing primitives of the construction drawings;
// CPenSGT adds numbered line types and text types, the layer manager, drawing
// names, section marks, break lines, chain dimensions, level marks, axis
// lines and the steel symbols and leaders; CPenSGT_Ex adds the drawing
// operations of the lining and door-frame-wall drawings (value diagrams along
// members and arcs, load diagrams, rebar lines with hooks, supports) and the
// plane-geometry functions they need.
//
// Units: coordinates and lengths in drawing units (the modules draw in mm).
// A pen draws at the scale 1:s set by CPenJT::SetCurBiLi; one millimetre of
// paper is then GetAbsLength(1) = s drawing units, and every symbol size is a
// multiple of it. Angles of drawing operations are degrees, those of the
// plane-geometry functions radians; both counter-clockwise from +x.
// Colours are text as in corekit ("1".."255", "BYLAYER"); a null colour is
// "BYLAYER". A null layer keeps the pen's current layer.
#pragma once

#include "corekit.h"

#include <string>
#include <vector>

// ---------------------------------------------------------------- layers
// The pen's numbered layers. Every number names a layer of the drawing with
// its colour and line type; the modules also set layers by name directly.
class CLayerManager {
  public:
    enum ELAYER {
        LYR_AXIS = 1,       // symmetry and axis lines
        LYR_DIM = 2,        // dimensions, leaders of radii
        LYR_TEXT = 3,       // notes and value labels
        LYR_TITLE = 4,      // drawing names
        LYR_HATCH = 5,      // hatching, ground lines
        LYR_LOAD = 6,       // loads and value diagrams
        LYR_SYMBOL = 7,     // supports, section marks, level marks, break lines
        LYR_CONCRETE = 8,   // member outlines
        LYR_HIDDEN = 9,     // hidden outlines
        LYR_STEEL = 20,     // bars
        LYR_STIRRUP = 21,   // stirrups
        LYR_STEELTEXT = 23, // bar labels and their leaders
        LYR_COUNT = 24
    };
    // Steel kinds of GetSteelLyr: 1 stirrups; every other kind the bars.
    enum { STEEL_STIRRUP = 1 };

    CLayerManager();
    // Name, colour (ACI) and line-type name of layer `no`; any output may be
    // null. 1 when the number has a layer, 0 otherwise (outputs untouched).
    int GetLayer(int no, std::string *name, int *color, std::string *ltype) const;
    int GetSteelLyr(int steelKind, std::string *name, int *color, std::string *ltype) const;
    int GetDimLyr(std::string *name, int *color, std::string *ltype) const;
    // Sets layer `no` (0 <= no < LYR_COUNT); an empty or null name removes it.
    void SetLayer(int no, const char *name, int color, const char *ltype);

  private:
    struct Entry {
        std::string name; // empty: no layer
        int color = 7;
        std::string ltype;
    };
    std::vector<Entry> m_layers;
};

// Global settings of the pens.
struct TB_ENV {
    std::string m_strDefLayer = "0"; // layer of symbols drawn without a layer
};
extern TB_ENV G_TbEnv;

// ---------------------------------------------------------------- CPenJT
class CPenJT : public CBase_SGT {
  public:
    CPenJT();
    ~CPenJT() override;

    // --- scale. SetCurBiLi(s, false) sets 1:s and rescales the pen's sizes
    // with it; with keepSizes the sizes stay as they are in drawing units.
    void SetCurBiLi(float scale, bool keepSizes = false);
    float GetCurBiLi() const { return m_fBiLiChi; }
    // Drawing length of `paperMm` millimetres of paper at the pen's scale.
    float GetAbsLength(float paperMm) const { return paperMm * m_fBiLiChi; }

    // --- environment: the corekit settings and the pen's own (current line
    // type, line width, steel colour) are saved and restored together.
    void Push_ENV();
    void Pop_ENV();
    // Colour of the bars that follow (text as SetCurColor; null "BYLAYER").
    void SetSteelColor(const char *color);

    // --- element groups: the entities drawn between Begin and End form one
    // element with the pen's element tag and counter at End. Groups nest.
    struct CTuSu {
        int tag = 0;    // m_nTuSuTag at the end of the group
        int serial = 0; // m_nTuSuCount at the end of the group
        int flag2 = 0;  // m_nTuSuFlag2 at the end of the group
        int first = 0;  // first entity index
        int count = 0;  // number of entities
    };
    int BeginAddExtDataTuSu();
    int EndAddExtDataTuSu(); // 0 without an open group
    const std::vector<CTuSu> &TuSus() const { return m_tusus; }

    int m_nObjMode = 0;   // object mode: 1 while an element is being drawn
    int m_nTuSuCount = 0; // elements drawn so far
    int m_nTuSuTag = 0;   // tag of the element being drawn
    int m_nTuSuFlag2 = 0; // second element flag
    int m_nCurLine = 6;   // current line type (CPenSGT::ELINETYPE)
    // Line widths of the three bar kinds (thin, medium, thick), paper mm.
    float m_fSteelWidth[3] = {0.25f, 0.5f, 0.7f};

    // --- drawing. asPolyline: written as a polyline of the current line width
    // (m_fLineWidth) instead of a plain LINE / ARC entity.
    using CBase_SGT::Draw_Arc;
    using CBase_SGT::Draw_ForceSymbol;
    using CBase_SGT::Draw_Line;
    using CBase_SGT::Draw_MomentSymbol;
    using CBase_SGT::Draw_PLine;
    using CBase_SGT::Draw_Text;
    int Draw_Line(float x1, float y1, float x2, float y2, bool asPolyline);
    // Arc from a0 to a1 (degrees, counter-clockwise); as a polyline with the
    // widths w0 at the start and w1 at the end (both 0: the line width).
    int Draw_Arc(float cx, float cy, float r, float a0, float a1, bool asPolyline, float w0,
                 float w1);
    // Polyline with per-vertex bulges and start/end widths (each may be null).
    int Draw_PLine(int n, const float *xs, const float *ys, const float *bulges, const float *w0s,
                   const float *w1s, int closed);
    // Text at (x, y) turned by rot degrees, height in drawing units (0: the
    // pen's), justification "BL".."TR" as in corekit.
    int Draw_Text(float x, float y, float rot, const char *text, float height, const char *just);
    // Force arrow from (x1, y1) to the head at (x2, y2); head length and width
    // in drawing units; the text (textMm paper mm high) stands at the tail.
    int Draw_ForceSymbol(float x1, float y1, float x2, float y2, const char *text, float headLen,
                         float headWidth, float textMm);
    // Moment: an arc of radius r about (cx, cy) from a0 to a1 (degrees) with
    // an arrowhead at a1 (clockwise 0) or at a0 (clockwise 1).
    int Draw_MomentSymbol(float cx, float cy, float r, float a0, float a1, int clockwise);

    // --- insertion: DXF's offset form, and the matrix form with the offset
    // first (lamda from form_euler_lamda; null: no turn).
    using DXF::InsertDxf;
    int InsertDxf(const DXF *src, float dx, float dy, const float *lamda);

  protected:
    struct JT_ENV {
        int curLine = 6;
        std::string steelColor = "BYLAYER";
    };
    std::string m_SteelColor = "BYLAYER";

  private:
    std::vector<JT_ENV> m_jtStack;
    std::vector<int> m_groupStarts;
    std::vector<CTuSu> m_tusus;
};

// ---------------------------------------------------------------- CPenSGT
class CPenSGT : public CPenJT {
  public:
    // Line types: look and paper width of the lines.
    enum ELINETYPE {
        LT_DEFAULT = 0,      // the layer's line type, thin
        LT_DASHDOT = 1,      // thin dash-dot (centre lines)
        LT_THICK = 2,        // thick continuous (outlines)
        LT_MEDIUM = 3,       // medium continuous
        LT_THICKDASH = 4,    // thick dashed
        LT_MEDIUMDASH = 5,   // medium dashed
        LT_THIN = 6,         // thin continuous
        LT_DASHED = 7,       // thin dashed (hidden outlines)
        LT_THICKDASHDOT = 8, // thick dash-dot
        LT_PHANTOM = 9,      // thin double dash-dot
        LT_DOT = 10,         // thin dotted
        LT_THICKDOT = 11,
        LT_STEEL = 12,       // bar line (thick)
        LT_STIRRUP = 13,     // stirrup line (medium)
        LT_HATCH = 14,       // hatch strokes (thin)
        LT_DIM = 15,         // dimension lines (thin)
        LT_AXIS = 16,        // axis lines (thin dash-dot)
        LT_HIDDENSTEEL = 17, // bar behind (medium dashed)
        LT_BREAK = 18,       // break lines (thin)
        LT_USER = 19,        // thin continuous
        LT_COUNT = 20
    };
    // Text types: paper height in mm.
    enum ETEXTTYPE {
        TX_CURRENT = 0, // the pen's text height
        TX_NOTE = 1,    // 2.5
        TX_DIM = 2,     // 2.5
        TX_LABEL = 3,   // 3.0
        TX_TITLE = 4,   // 5.0
        TX_STEEL = 5,   // 2.5
        TX_VALUE = 6,   // 2.5
        TX_SUBTITLE = 7 // 3.5
    };
    static const char *LineTypeName(int type); // DXF line type; null out of range
    static float LineTypeWidth(int type);      // paper mm; 0 thin
    static float TextTypeHeight(int type);     // paper mm; 0 for TX_CURRENT

    CPenSGT();
    ~CPenSGT() override;

    CLayerManager m_LayerMgr;
    CLayerManager &GetLayerManager() { return m_LayerMgr; }

    // --- environment
    // Line type, layer and colour of what follows; returns the type, or -1
    // for a type out of 0..19 (nothing changed).
    int SetCurDrawLineEnv(int type, const char *layer = nullptr, const char *color = nullptr);
    // Makes the layer current (created when new; characters a layer name
    // cannot hold become '_'; null or empty is "0"). Returns its table index.
    int SetCurLayer_Check(const char *layer);
    // Layer `no` of the manager (colour and line type 999: the layer's own,
    // else an ACI colour and an ELINETYPE). 0 when the manager has no such layer.
    int SetLayerEnv(int no, int color = 999, int ltype = 999);
    // Construction-drawing state: drawing names underlined with the scale,
    // section marks as thick strokes. Off: plain names and thin marks.
    void SetJTState(int on) { m_nJTState = on ? 1 : 0; }
    int GetJTState() const { return m_nJTState; }
    // Registrations of the member and view kinds a pen draws.
    void AddGouJian(int kind) { m_gouJian.push_back(kind); }
    void AddXiangTu(int kind) { m_xiangTu.push_back(kind); }
    const std::vector<int> &GouJian() const { return m_gouJian; }
    const std::vector<int> &XiangTu() const { return m_xiangTu; }
    // Largest zigzag of break lines (0: 5 size units).
    void SetCutSymSize(float size) { m_fCutSymSize = size; }

    // --- lines in a line type (layer, colour as in SetCurDrawLineEnv)
    using CPenJT::Draw_Arc;
    using CPenJT::Draw_Circle;
    using CPenJT::Draw_Line;
    using CPenJT::Draw_PLine;
    using CPenJT::Draw_SectionLine;
    using CPenJT::Draw_Text;
    int Draw_Line(int type, float x1, float y1, float x2, float y2, bool asPolyline,
                  const char *layer = nullptr, const char *color = nullptr);
    int Draw_Arc(int type, float cx, float cy, float r, float a0, float a1, bool asPolyline,
                 const char *layer = nullptr, const char *color = nullptr);
    int Draw_Circle(int type, float cx, float cy, float r, bool asPolyline,
                    const char *layer = nullptr, const char *color = nullptr);
    int Draw_PLine(int type, int n, const float *xs, const float *ys, bool closed,
                   const char *layer = nullptr, const char *color = nullptr);
    int Draw_Text(int textType, float x, float y, float angle, const char *text, const char *just,
                  const char *layer = nullptr, const char *color = nullptr);

    // --- symbols
    // Ground line from point 1 to point 2, hatched with strokes of `size` on
    // the right of its direction.
    int Draw_HorizonLine(float x1, float y1, float x2, float y2, float size,
                         const char *layer = nullptr, const char *color = nullptr);
    // Axis (thin dash-dot) from (x, y) to (x + dx, y + dy); a non-empty text
    // is written in a bubble at the start and/or the end.
    int Draw_AxisLine(float x, float y, float dx, float dy, const char *text, bool bubbleStart,
                      bool bubbleEnd, const char *layer = nullptr, const char *color = nullptr);
    // Drawing name centred at (x, y) (5 mm text, its base line 1 mm above y).
    // In the construction-drawing state with style 'R' (82) it is underlined
    // by a thick and a thin line; withScale adds "1:s" after it.
    int Draw_DrawingName(float x, float y, const char *text, bool withScale, int style,
                         const char *layer = nullptr, const char *color = nullptr);
    // Section mark: strokes at both ends perpendicular to the cut with the
    // label beside each, on the left of the cut's direction (side 0) or on
    // its right (1); joinLine draws the cut itself as a thin dash-dot line.
    int Draw_SectionLine(float x1, float y1, float x2, float y2, const char *text, int side,
                         int joinLine, const char *layer = nullptr, const char *color = nullptr);
    int Draw_BreakLine(float x1, float y1, float x2, float y2);
    // Chain dimension of the n points projected onto the dimension line
    // through (lx, ly) at angleDeg: mode 0 with extension lines, 1 without.
    // Labels: texts[i] for span i when texts is given, else the span ("%.0f").
    // just[0] 'T' puts the labels on the left of the line's direction (above a
    // horizontal line), 'B' on its right; just[1] 'C' centres them in the span.
    int Draw_ContinueDim(int mode, int n, const float *xs, const float *ys,
                         const char *const *texts, float lx, float ly, float angleDeg,
                         const char *just, const char *layer = nullptr,
                         const char *color = nullptr);
    // Level mark with its tip at (x, y): a triangle 3 mm high, a line under
    // the value ("%.3f"; "±0.000" for a zero value with zeroSign) at least
    // lineLen long. down: the mark stands below the point, tip up. just[1]
    // L/C/R: the text starts at the tip / is centred on it / ends at it.
    int Draw_LevelMark(float x, float y, float value, float lineLen, bool down, bool zeroSign,
                       const char *just, const char *layer = nullptr, const char *color = nullptr);

    // --- steel (layers from the manager, colour the steel colour)
    // Bar polyline of bar kind `kind` (0..2: the three widths), bulges per
    // vertex or null. End codes: 0 plain, +1/-1 the mark of a bar end
    // without hook: a 1.5 mm stroke at 45 degrees back along the bar, on the
    // left/right of the bar's drawing direction.
    int Draw_PLineSteel(int kind, int n, const float *xs, const float *ys, const float *bulges,
                        int startEnd, int endEnd, int closed, int steelKind);
    // Stirrup or tie polyline in the current layer and colour; ends as above.
    int Draw_PLineBinder(int kind, int n, const float *xs, const float *ys, const float *bulges,
                         int startEnd, int endEnd, int closed);
    int Draw_DotSteel(float x, float y);
    int Draw_DotSteels(int n, const float *xs, const float *ys);
    // Bar leader: a line from (x, y) to the elbow (x + dx, y + dy), then a run
    // of `run` in direction dirDeg (0 right, 180 left) with the text above it
    // (just[1] L/C/R along the run) and text2 below it; number >= 0 adds the
    // number in a circle at the run's end; dot marks the bar with a dot.
    int Draw_LeaderSteelDim(float x, float y, float dx, float dy, float run, float dirDeg,
                            const char *text, const char *just, int number, bool dot,
                            const char *text2, const char *layer = nullptr,
                            const char *color = nullptr);
    // The same for a group of bars: one leader from each point to the elbow
    // at (xs[0] + dx, ys[0] + dy).
    int Draw_LeaderSteelDim(int n, const float *xs, const float *ys, float dx, float dy, float run,
                            float dirDeg, const char *text, const char *just, int number, bool dot,
                            const char *text2, const char *layer = nullptr,
                            const char *color = nullptr);

  protected:
    void UseLayerOrKeep(const char *layer);
    void UseSteelLayer(int steelKind); // the manager's steel layer, else "0"
    // Bar polyline in the current layer and colour with the width of `kind`.
    int BarPolyline(int kind, int n, const float *xs, const float *ys, const float *bulges,
                    int startEnd, int endEnd, int closed);

    int m_nJTState = 0;
    float m_fCutSymSize = 0;
    std::vector<int> m_gouJian, m_xiangTu;
};

// ---------------------------------------------------------------- CPenSGT_Ex
// The pen of the lining and door-frame-wall drawings. Bracketed operations
// save the environment and the object mode, draw one element group with
// their tag (8 radius leader, 24 rebar arc, 28 rebar polyline, 37 value
// diagrams and supports) and restore both.
class CPenSGT_Ex : public CPenSGT {
  public:
    CPenSGT_Ex();
    ~CPenSGT_Ex() override;

    enum { TAG_RADIUS = 8, TAG_REBARARC = 24, TAG_REBARPLINE = 28, TAG_DIAGRAM = 37 };

    // Three strokes under a water-level mark at (x, y); returns 1.
    int Draw_WaterLine(float x, float y, int downward, const char *layer = nullptr,
                       const char *color = nullptr);
    // Rebar arc (degrees); bar kind 0, 1, other: steel kinds 0, 2, 999 and the
    // thin, medium, thick bar width.
    int Draw_RebarArc(float cx, float cy, float r, float a0, float a1, int barKind);
    // Through three points counter-clockwise from the first to the third; 0
    // when no circle passes through them.
    int Draw_RebarArc3P(const float xs[3], const float ys[3], int barKind);
    // Bar polyline on the steel layer. End codes: 0 plain, +-1 penkit's end
    // stroke, 2 / -2 a hook on the left / right of the drawing direction.
    int Draw_RebarPLine(int kind, int n, const float *xs, const float *ys, const float *bulges,
                        int startEnd, int endEnd);
    // Radius leader from the arc at angleDeg towards the centre, jogged for
    // radii of 25 mm of paper and more when jog is allowed.
    int Draw_RadiusLeader(int jog, float cx, float cy, float r, float angleDeg, const char *text,
                          float textFactor);
    // Distributed load along a polyline (values per vertex).
    int Draw_PLineLoad(int n, const float *xs, const float *ys, const float *values, int labelMode,
                       int side, const char *layer, const char *color, float textFactor);
    // Value diagram normal to a member from point 1 to point 2 / to an arc
    // (degrees). Types: 1 axis drawn, labels at ends and extremes; 2 labels
    // everywhere; 3 as 2 on the other side; 4 as 3 with negated labels.
    int Draw_LineNormalValue(int lineType, float x1, float y1, float x2, float y2, int n,
                             const float *values, float scale, int type, const float *second,
                             bool reverse, bool lineFlag, const char *layer, const char *color);
    int Draw_ArcNormalValue(int lineType, float cx, float cy, float r, float a0, float a1, int n,
                            const float *values, float scale, int type, const float *second,
                            bool reverse, bool lineFlag, const char *layer, const char *color);
    int Draw_Arc3P(int lineType, const float xs[3], const float ys[3], bool asPolyline,
                   const char *layer = nullptr, const char *color = nullptr);
    // Support: 0 hinge, 1 fixed, 2 elastic; 0 and a message for other types.
    int Draw_Support(float x, float y, unsigned type, const char *layer = nullptr,
                     const char *color = nullptr);

    // The lining's simplified sections (mm; origin in the middle of the floor
    // line, y up). Bar texts: four per member row (0 crown, 1 walls or side
    // arches, 2 bottom): inner, outer, ties, distribution; may be null.
    enum class SectionDrawing {
        Sketch = 0,        // outline, supports, dimensions and radii
        Reinforcement = 1, // the same with bars, ties and bar labels
        UnderDiagram = 2,  // the centre line, supports and title under a result diagram
    };
    enum class SectionBottom { None, Slab, Invert };
    // Straight walls under a crown arch, on supports, a floor slab or an invert.
    struct ZhiQiangGongOptions {
        float L = 0, H = 0; // clear width, clear wall height
        float f = 0;        // crown inner rise; below 0.001 a flat crown
        SectionBottom bottom = SectionBottom::None;
        float fi = 0;          // invert inner rise; an invert flatter than 0.001 is drawn as a slab
        float Ro = 0;          // outer crown radius; not positive: a flat outer crown
        bool deriveRo = false; // Ro = inner crown radius + tc (crown an arc; no outer label)
        float tc = 0, tw = 0, tb = 0; // crown, wall and bottom thickness
        int supportType = 0;          // without a bottom: 0 hinge, 1 fixed, 2 elastic
        SectionDrawing drawing = SectionDrawing::Sketch;
        bool centreLine = true; // false: the outline drawings without the centre line
        const char *title = nullptr;
        const std::vector<std::string> *bars = nullptr;
        const char *layer = nullptr, *color = nullptr;
    };
    // 1 drawn, -1 drawn but the outer crown is inconsistent, 0 a circle cannot
    // be formed (nothing drawn).
    int Draw_ZhiQiangGong(const ZhiQiangGongOptions &o);
    // Curved walls: crown, side arches (rise fs) and invert; crown and side
    // arches share tc. 1 drawn, 0 a circle cannot be formed.
    struct QvQiangGongOptions {
        float L = 0, H = 0;   // clear width between the springings, side-arch height
        float f = 0;          // crown inner rise; below 0.001 a flat crown
        float fs = 0;         // side-arch inner rise at mid-height; below 0.001 straight sides
        float fi = 0;         // invert inner rise; below 0.001 a flat bottom
        float tc = 0, tb = 0; // crown and side-arch thickness, invert thickness
        SectionDrawing drawing = SectionDrawing::Sketch;
        bool centreLine = true; // false: the outline drawings without the centre line
        const char *title = nullptr;
        const std::vector<std::string> *bars = nullptr;
        const char *layer = nullptr;
    };
    int Draw_QvQiangGong(const QvQiangGongOptions &o);

  private:
    int OpenElement(); // returns the saved object mode
    void StartGroup(int tag);
    void CloseElement(int savedMode);
    int ValueDiagram(bool arc, int lineType, float a, float b, float c, float d, float e, int n,
                     const float *values, float scale, int type, const float *second, bool reverse,
                     bool lineFlag, const char *layer, const char *color);
};

// ---------------------------------------------------------------- geometry
// Radians throughout.
// Three points closer to a line than this fraction of their longest distance
// count as collinear: below it the sagitta is lost in the float coordinates.
constexpr double kPenCollinearTol = 1e-7;

int GetPolarPoint(float x0, float y0, float r, float angle, float *x, float *y);
// P1 + t (P2 - P1).
int GetLinePoint(float x1, float y1, float x2, float y2, float t, float *x, float *y);
// Circle through three points (circumcentre by determinants); 0 when an array
// is null or the points are collinear.
int GetCircleBy3Points(const float xs[3], const float ys[3], float *r, float *cx, float *cy);
// The same, and the angles from the centre to the first and the third point.
int GetArcBy3Points(const float xs[3], const float ys[3], float *r, float *cx, float *cy, float *a0,
                    float *a1);
// Smallest / largest value (absolute: of smallest / largest magnitude,
// returned with its sign) and the index of its first occurrence (may be null).
float GetArrayMin(int n, const float *values, int *index, int absolute);
float GetArrayMax(int n, const float *values, int *index, int absolute);
