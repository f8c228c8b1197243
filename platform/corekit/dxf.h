// corekit drawing model DXF and its pen CBase_SGT.
//
// DXF holds a drawing in memory: tables (layers, line types, text styles) and
// a list of entities (lines, polylines with widths and bulges, arcs, circles,
// texts). It writes the drawing as an R12 ASCII DXF file ($ACADVER AC1009,
// $DWGCODEPAGE ANSI_936; texts GBK on disk, UTF-8 in memory) and reads back
// such files. The streaming form (New .. Close) collects the entities in
// memory too and writes the whole file at Close, through a temporary file, so
// an interrupted run never leaves half a drawing.
//
// Units: coordinates, sizes and widths are drawing units (floats); arc angles
// are degrees, counter-clockwise from +x. Colours are AutoCAD colour numbers
// (ACI 1..255; 0 BYBLOCK, 256 BYLAYER), given as text ("1", "BYLAYER", "RED")
// or as numbers. No Qt here: corekit_qt renders a DXF onto a QPainter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- geometry
// A float rectangle in drawing coordinates. Named as on the screen: `top` holds
// the smaller y and `bottom` the larger y, so Width() and Height() are >= 0 for
// a rectangle from GetFRect. MinY()/MaxY() say it without the screen words.
struct CFRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float MinY() const { return top; }
    float MaxY() const { return bottom; }
};

// Coordinate system of a view: `ox, oy` is the drawing point shown at the top
// left pixel, `scale` pixels per drawing unit; y grows upward in the drawing
// and downward on the screen:  px = (x - ox) * scale,  py = (oy - y) * scale.
struct CFCoor {
    double ox = 0, oy = 0;
    double scale = 1;
    void ToScreen(double x, double y, double &px, double &py) const {
        px = (x - ox) * scale;
        py = (oy - y) * scale;
    }
    void ToWorld(double px, double py, double &x, double &y) const {
        x = ox + px / scale;
        y = oy - py / scale;
    }
};

extern float G_RatioText;    // shown text height / true text height in the views (1.0)
extern CFCoor G_ConCoor_bak; // a view's coordinate system kept during printing

// Rotation matrix from Euler angles (radians), z-x-z convention:
// lamda = Rz(alpha) * Rx(beta) * Rz(gamma), row-major 3 x 3. (0, pi, 0) is a
// half-turn about the x axis, which mirrors a plane drawing to y -> -y.
void form_euler_lamda(float alpha, float beta, float gamma, float lamda[9]);

// ---------------------------------------------------------------- model
enum class DxfKind : std::uint8_t { Line, Polyline, Arc, Circle, Text };

struct DxfVertex {
    float x = 0, y = 0;
    float w0 = 0, w1 = 0; // start and end width of the segment that starts here
    float bulge = 0;      // tan(sweep / 4) of that segment; 0 straight
};

struct DxfEntity {
    DxfKind kind = DxfKind::Line;
    int color = 256; // ACI; 256 BYLAYER, 0 BYBLOCK
    int layer = 0;   // index into DXF::Layers()
    int ltype = 0;   // index into DXF::LineTypes(); 0 is BYLAYER
    // Line: (x1, y1) -> (x2, y2). Arc/circle: centre (x1, y1), radius r,
    // angles a0 -> a1 counter-clockwise. Text: insertion (x1, y1) = left end
    // of the base line.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float r = 0, a0 = 0, a1 = 0;
    float height = 0, angle = 0, wfactor = 1; // text; angle in degrees
    int style = 0;                            // index into DXF::Styles()
    bool closed = false;                      // polyline
    std::string text;                         // UTF-8
    std::vector<DxfVertex> verts;             // polyline
};

struct DxfLayer {
    std::string name;
    int color = 7;
    int ltype = 1; // CONTINUOUS
};

struct DxfLineType {
    std::string name;
    std::string description;
    std::vector<float> pattern; // dash (+), gap (-), dot (0) lengths; empty: solid
};

struct DxfStyle {
    std::string name;
    std::string font, bigFont; // shape-font files, e.g. "txt" and "hztxt"
    float height = 0;          // fixed height, 0 = given per text
    float widthFactor = 1;
};

class DXF {
  public:
    DXF();
    virtual ~DXF();
    DXF(const DXF &) = default;
    DXF &operator=(const DXF &) = default;

    // --- in-memory drawing
    void New_MemDxf();     // empty drawing (tables with layer "0", STANDARD style)
    void Open_MemDxf();    // the same, ready for Read_FileDxf_To_Mem
    void ClearAllEntity(); // drops the entities, keeps the tables

    // --- streaming form: New(path), Add_STyle, Write_Tables, Begin_Entity,
    // the entities, End_Entity, Close (writes the file; 1 on success).
    int New(const char *path);
    int Write_Tables();
    int Begin_Entity();
    int End_Entity();
    int Close();

    // Text style: name, font file, big-font file, fixed height (0 = free),
    // width factor. Redefining a style replaces its values. Returns its index.
    int Add_STyle(const char *name, const char *font, const char *bigFont, float height,
                  float widthFactor);
    // Layer (created when missing, with colour `color` or, for a layer named by
    // a colour number, that colour). Returns its index.
    int Add_Layer(const char *name, int color = -1, const char *ltype = nullptr);
    int Add_LineType(const char *name); // known names get their dash pattern

    // --- entity writers. layer/color/ltype may be null (layer "0", BYLAYER).
    // Lines wider than 1 drawing unit become one-segment polylines of that width.
    // Each returns the new entity's index, or -1 when nothing was added.
    int Write_Line(float x1, float y1, float z1, float x2, float y2, float z2, float width,
                   const char *layer, const char *color, const char *ltype);
    // Text with its base line starting at (x, y); the style gives the width factor.
    int Write_Text(float x, float y, float z, float height, float angle, const char *text,
                   const char *style, const char *layer, const char *color, const char *ltype);
    int Write_Arc(float cx, float cy, float cz, float r, float startDeg, float endDeg, float width,
                  const char *layer, const char *color, const char *ltype);
    int Write_Circle(float cx, float cy, float cz, float r, float width, const char *layer,
                     const char *color, const char *ltype);
    // Polyline of n vertices; w0/w1/bulge may be null (0).
    int Write_Pline(int n, const float *xs, const float *ys, const float *w0, const float *w1,
                    const float *bulge, int closed, const char *layer, const char *color,
                    const char *ltype);
    int AddEntity(const DxfEntity &e); // raw form; bad table indices become 0

    // --- files
    // Writes the drawing (tables always; `withTables` is kept for callers).
    // 1 on success, 0 when the file cannot be written (the old file stays).
    int Write_MemDxf_To_File(const char *path, int withTables = 1) const;
    std::string ToDxfText() const; // the file's content, UTF-8
    // Reads a DXF file into this drawing (replacing it). 1 when read whole;
    // 0 when the file is missing or unreadable (empty drawing) or damaged (the
    // entities before the damage stay; a message with code 0 says where).
    int Read_FileDxf_To_Mem(const char *path);
    // The drawing this process last wrote at `path` while a KvDrawingRecord lived, read from the
    // bytes written as Read_FileDxf_To_Mem reads them from the file. False, the drawing
    // unchanged, when none was recorded.
    bool Read_RecordedDxf_To_Mem(const char *path);
    // The drawing at `path` as this run sees it: the bytes it wrote there
    // (Read_RecordedDxf_To_Mem), else the file (Read_FileDxf_To_Mem). False, an
    // empty drawing, when neither is there; true for a file that is there, read
    // whole or not (its entities up to the damage, none when it is unreadable).
    bool Read_RunDxf_To_Mem(const char *path);
    int ReadDxfText(const std::string &utf8, const char *nameForMessages = "");

    // --- queries
    CFRect GetFRect() const;          // extents of all entities; all 0 when empty
    int GetFRect(CFRect *rect) const; // same, returns 0 when empty, else 1
    // Width of a one-line text: half-width characters 0.6, full-width (CJK)
    // 1.0 of height x width factor; `style` null or unknown: factor as given.
    float GetTextWidth(const char *text, float height, float widthFactor,
                       const char *style = nullptr) const;
    int EntityCount() const { return static_cast<int>(m_ents.size()); }
    const std::vector<DxfEntity> &Entities() const { return m_ents; }
    const std::vector<DxfLayer> &Layers() const { return m_layers; }
    const std::vector<DxfLineType> &LineTypes() const { return m_ltypes; }
    const std::vector<DxfStyle> &Styles() const { return m_styles; }
    int FindLayer(const char *name) const;    // -1 when missing (any case)
    int FindStyle(const char *name) const;    // -1 when missing
    int FindLineType(const char *name) const; // -1 when missing
    const std::string &StreamPath() const { return m_streamPath; }

    // --- insertion of another drawing's entities (tables are merged).
    // Offset form: scaled by (sx, sy), turned by angleDeg, moved by (dx, dy).
    int InsertDxf(const DXF *src, float dx, float dy, float angleDeg = 0, float sx = 1,
                  float sy = 1);
    // Matrix form: the upper-left 2 x 2 of the row-major 3 x 3 `lamda`
    // (form_euler_lamda) maps x, y; then moved by (dx, dy).
    int InsertDxf(const DXF *src, const float *lamda, float dx = 0, float dy = 0);

    // Colour text -> ACI: "0".."256", "BYLAYER", "BYBLOCK", "RED".."WHITE";
    // null or empty -> 256; anything else -> 256.
    static int ParseColor(const char *color);

  protected:
    class TextReader; // ReadDxfText's state and steps
    int LayerIndex(const char *name);
    int LineTypeIndex(const char *name);
    int StyleIndex(const char *name);
    // An entity of that kind on the named layer, colour and line type (made when new).
    DxfEntity NewEntity(DxfKind kind, const char *layer, const char *color, const char *ltype);

    std::vector<DxfEntity> m_ents;
    std::vector<DxfLayer> m_layers;
    std::vector<DxfLineType> m_ltypes;                            // [0] BYLAYER, [1] CONTINUOUS
    std::vector<DxfStyle> m_styles;                               // [0] STANDARD
    std::string m_streamPath;                                     // set by New, written by Close
    int ReadDxfBytes(const std::string &bytes, const char *path); // a file's bytes, any code page
};

// While one lives (a run making its book), each drawing Write_MemDxf_To_File writes whole is
// also kept here as the bytes written, by its normalised path, so that the run reads its own
// drawings back (Read_RecordedDxf_To_Mem) rather than whatever another member may have put at
// the name since. Records nest: a write goes to the innermost, a look-up searches outwards.
class KvDrawingRecord {
  public:
    KvDrawingRecord();
    ~KvDrawingRecord();
    KvDrawingRecord(const KvDrawingRecord &) = delete;
    KvDrawingRecord &operator=(const KvDrawingRecord &) = delete;
};

// ---------------------------------------------------------------- pen
// Settings of the pen; Push_ENV/Pop_ENV save and restore all of them. Sizes
// are drawing units; SetBiLiChi rescales them with the drawing scale.
struct SGT_ENV {
    std::string m_CurColor = "BYLAYER"; // colour of what follows
    std::string m_DefColor = "7";       // the pen's default colour
    std::string m_CurLayer = "0";
    std::string m_CurLType = "BYLAYER";
    std::string m_CurStyle;         // text style; empty: "HZ" when defined, else STANDARD
    float m_fBiLiChi = 100;         // drawing scale 1:m_fBiLiChi (drawing units per paper mm)
    float m_fOrgX = 0, m_fOrgY = 0; // origin offset added to every point drawn
    float m_fTextHeight = 350;      // default text height
    float m_fWidthFactor = 0;       // text width factor; 0: the style's
    // The three dimension sizes read by Draw_Dim_Points / Draw_DimJiaoDu:
    float m_fDimDist = 800;       // distance from the measured points to the dimension line
    float m_fDimTextHeight = 300; // dimension text height
    float m_fDimArrow = 150;      // tick / arrow size and extension-line overshoot
    float m_fSizeUnit = 40;       // symbol size unit (0.4 paper mm)
    float m_fBarCover = 50;       // bar distance from the section face
    float m_fBarDotSize = 40;     // bar dot diameter
    float m_fStirrupSize = 20;    // stirrup line width
    float m_fLineWidth = 0;       // width used by MoveTo/LineTo
};

class CBase_SGT : public DXF, public SGT_ENV {
  public:
    CBase_SGT();
    ~CBase_SGT() override;

    // --- settings
    void SetCurColor(const char *color); // colour number as text, "BYLAYER", ...
    void SetCurColor(int aci);
    void SetCurLayer(const char *layer);
    void SetCurLineType(const char *ltype);
    void SetCurStyle(const char *style);
    void SetBiLiChi(float scale); // rescales every size setting by scale / old scale
    void SetOrigin(float x, float y) {
        m_fOrgX = x;
        m_fOrgY = y;
    }
    void Push_ENV();
    void Pop_ENV();         // an unmatched pop does nothing
    void Set_Default_ENV(); // the settings of a new pen (keeps the stack)

    // --- lines (all points are moved by the origin offset)
    void MoveTo(float x, float y);
    int LineTo(float x, float y);
    int Draw_Line(float x1, float y1, float x2, float y2, float width = 0);
    // One straight polyline segment with start and end width (an arrow-like
    // taper when they differ). `width` is a common width used when w1 = w2 = 0.
    int Draw_Pline(float x1, float y1, float x2, float y2, float w1, float w2, float width = 0);
    int Draw_PLine(int n, const float *xs, const float *ys, float width = 0, int closed = 0);
    int DrawLineArrow(float x1, float y1, float x2, float y2);              // head at (x2, y2)
    int Draw_Rect_C(float cx, float cy, float w, float h, float width = 0); // centred rectangle

    // --- arcs and circles (degrees)
    int Draw_Arc(float cx, float cy, float r, float startDeg, float endDeg, float width = 0);
    int Draw_PArc(float cx, float cy, float r, float startDeg, float endDeg, float w1, float w2);
    int Draw_Circle(float cx, float cy, float r, float width = 0);

    // --- texts
    int Draw_Text(float x, float y, float height, float angle, const char *text);
    // Justified text: just = "BL", "BC", "BR", "ML", "MC", "MR", "TL", "TC", "TR"
    // (vertical B/M/T of the text box, horizontal L/C/R).
    int Draw_Text(float x, float y, float height, float angle, const char *text, const char *just);
    // Text along the line (x1, y1) -> (x2, y2), turned to read left to right.
    // place: < 0 before the start (outside), 0..2 from the start, 3..4 centred,
    // 5..9 ending at the end, >= 10 after the end (outside).
    // mode 7: `offset` is the clear gap between the line and the text, on the
    // left of the line's direction; any other mode: `offset` is the distance of
    // the text's base line above the line (negative: below).
    int Draw_Text_Along_Line(float x1, float y1, float x2, float y2, int mode, int place,
                             const char *text, float height, float offset);
    // Same along an arc about (cx, cy), radius r, from a0 to a1 (radians,
    // counter-clockwise): placed as along the tangent at the text's middle.
    int Draw_Text_Along_Arc(float cx, float cy, float r, float a0, float a1, int mode, int place,
                            const char *text, float height, float offset);
    int Draw_TuMing(float x, float y,
                    const char *text); // row/drawing title, centred, 1.5 x text height

    // --- dimensions
    // Linear dimension: the dimension line between the two points (callers place
    // it, e.g. m_fDimDist outside the object), oblique ticks at both ends, the
    // label centred along it (text height m_fDimTextHeight) above the line in
    // reading direction when flag1 is 1, below when 0; flag2 1 adds short
    // extension strokes across both ends.
    int Draw_Dim_Points(float x1, float y1, float x2, float y2, const char *text, int flag1,
                        int flag2);
    // Chain of dimensions through n positions: flag0 0 along x (positions are
    // x values, the chain at height `at`), 1 along y (y values at x = `at`);
    // flag1, flag2 as above; labels are the distances ("%.0f").
    int Draw_Dim_Points(int n, const float *pos, float at, int flag0, int flag1, int flag2);
    // Angle dimension at (x, y) from angle1 to angle2 (degrees): an arc of
    // radius 8 * size with ticks of `size`, the label (height 2 * size) outside
    // its middle.
    int Draw_DimJiaoDu(float x, float y, float angle1, float angle2, const char *text, float size);

    // --- symbols
    // Break symbol (a line with a zigzag in its middle) from the pen position
    // over `length` along x (negative: to the left); the pen position stays.
    int Draw_Cut_Sym(float length);
    int Draw_Cut_Sym(float x1, float y1, float x2, float y2); // between two points
    // Section mark: thick strokes at both ends with the label beside each.
    int Draw_SectionLine(float x1, float y1, float x2, float y2, const char *text);
    // Bar label: a leader from (x, y) to (x + dx, y + dy) and the text there.
    int Draw_GangJin_BiaoZhu(float x, float y, float dx, float dy, const char *text);
    int Draw_YuanDianGangJin(float x, float y);                   // bar dot
    int Draw_DoNutGangJin(float cx, float cy, float r);           // ring of a circular section
    int Draw_RectGangJin_C(float cx, float cy, float w, float h); // stirrup (rounded corners)
    // Force arrow from (x1, y1) to (x2, y2) with label, head length and width.
    int Draw_ForceSymbol(float x1, float y1, float x2, float y2, const char *text, float headLen,
                         float headWidth);
    int Draw_MomentSymbol(float cx, float cy, float r, int clockwise, const char *text);
    int Draw_BreakLine(float x1, float y1, float x2, float y2);

  private:
    const char *Style() const;
    float WidthFactor() const;
    std::vector<SGT_ENV> m_envStack;
    float m_curX = 0, m_curY = 0; // pen position (without origin offset)
};
