// CPenSGT: line and text types, layers, drawing names, section marks, chain
// dimensions, level marks, axis lines and the steel symbols.
#include "penkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Multiplies degrees into the radians that std::cos and std::sin take, so 90 becomes about 1.5708.
constexpr double kDeg = kPi / 180.0;
constexpr double kTiny = 1e-9; // a line shorter than this has no direction

// A row pairs the name given to SetCurLineType with a paper width. Names repeat across rows, so a
// type can be told only by its index, not by its name.
struct LineTypeDef {
    const char *name;
    float widthMm; // paper width; 0 a thin line
};
// Indexed by CPenSGT::ELINETYPE.
constexpr LineTypeDef kLineTypes[CPenSGT::LT_COUNT] = {
    {"BYLAYER", 0},       {"CENTER", 0},         {"CONTINUOUS", 0.5f}, {"CONTINUOUS", 0.35f},
    {"DASHED", 0.5f},     {"DASHED", 0.35f},     {"CONTINUOUS", 0},    {"DASHED", 0},
    {"CENTER", 0.5f},     {"PHANTOM", 0},        {"DOT", 0},           {"DOT", 0.5f},
    {"CONTINUOUS", 0.7f}, {"CONTINUOUS", 0.35f}, {"CONTINUOUS", 0},    {"CONTINUOUS", 0},
    {"CENTER", 0},        {"HIDDEN", 0.35f},     {"CONTINUOUS", 0},    {"CONTINUOUS", 0}};

// Paper heights (mm) of the text types; index CPenSGT::ETEXTTYPE.
constexpr float kTextMm[] = {0, 2.5f, 2.5f, 3.0f, 5.0f, 2.5f, 2.5f, 3.5f};
// Height for a type outside kTextMm, such as -1 or 8. It differs from the 0 in entry 0, which
// makes Draw_Text use m_fTextHeight.
constexpr float kOtherTextMm = 3.0f;

constexpr float kTitleMm = 5.0f;      // drawing-name text
constexpr float kScaleTextMm = 3.5f;  // "1:s" after a drawing name
constexpr float kTitleLineMm = 0.7f;  // thick underline of a drawing name
constexpr float kBubbleMm = 4.0f;     // radius of an axis bubble
constexpr float kSectionStrokeMm = 8; // strokes of a section mark
constexpr float kSectionViewMm = 5;   // view-direction strokes
constexpr float kLevelMm = 3.0f;      // level-mark triangle height and text
constexpr float kLeaderTextMm = 3.0f; // bar labels

struct V {
    double x, y;
};
// Scales a vector to length 1, so (3, 4) becomes (0.6, 0.8). A vector no longer than kTiny yields
// (1, 0) instead of a division by zero, so callers needing a real direction must test the length
// first.
V Unit(double dx, double dy) {
    const double l = std::hypot(dx, dy);
    return l > kTiny ? V{dx / l, dy / l} : V{1, 0};
}
} // namespace

// Returns a string literal that the caller must not free, or nullptr for an index outside the
// table.
const char *CPenSGT::LineTypeName(int type) {
    return (type >= 0 && type < LT_COUNT) ? kLineTypes[type].name : nullptr;
}

// The result is in paper millimetres and needs GetAbsLength before drawing. A thin line and an
// index out of range both give 0.
float CPenSGT::LineTypeWidth(int type) {
    return (type >= 0 && type < LT_COUNT) ? kLineTypes[type].widthMm : 0;
}

float CPenSGT::TextTypeHeight(int type) {
    if (type >= 0 && type < static_cast<int>(sizeof kTextMm / sizeof kTextMm[0]))
        return kTextMm[type];
    return kOtherTextMm;
}

CPenSGT::CPenSGT() = default;
CPenSGT::~CPenSGT() = default;

// ---------------------------------------------------------------- environment
void CPenSGT::UseLayerOrKeep(const char *layer) {
    // Without this test a null or empty name would reach SetCurLayer_Check, which switches to
    // layer "0" rather than keeping the current one.
    if (layer && *layer)
        SetCurLayer_Check(layer);
}

// A null or empty name selects layer "0". The index from Add_Layer is used at once to read the
// name back, so m_CurLayer holds the name as the layer table stores it.
int CPenSGT::SetCurLayer_Check(const char *layer) {
    const int i = Add_Layer((layer && *layer) ? layer : "0");
    m_CurLayer = Layers()[i].name;
    return i;
}

// Checks the type before touching anything, so a return of -1 leaves the pen state as it was. It
// changes the state for good; the typed drawing methods wrap it in Push_ENV and Pop_ENV to limit
// that to one call.
int CPenSGT::SetCurDrawLineEnv(int type, const char *layer, const char *color) {
    if (type < 0 || type >= LT_COUNT)
        return -1;
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType(kLineTypes[type].name);
    // The width is converted here, once, so m_fLineWidth holds a drawing length and must not go
    // through GetAbsLength again.
    m_fLineWidth = GetAbsLength(kLineTypes[type].widthMm);
    m_nCurLine = type;
    return type;
}

// Makes the layer registered under a number current and returns 0, changing nothing on the pen,
// when the number is unknown. The colour value 999 means BYLAYER, and a line type outside the
// table means BYLAYER with width 0. m_nCurLine keeps its value.
int CPenSGT::SetLayerEnv(int no, int color, int ltype) {
    std::string name, lt;
    int c = 7;
    if (!m_LayerMgr.GetLayer(no, &name, &c, &lt))
        return 0;
    // An empty line type name goes on as a null pointer, so Add_Layer sees no name rather than an
    // empty one.
    const int i = Add_Layer(name.c_str(), c, lt.empty() ? nullptr : lt.c_str());
    m_CurLayer = Layers()[i].name;
    if (color == 999)
        SetCurColor("BYLAYER");
    else
        SetCurColor(color);
    if (ltype >= 0 && ltype < LT_COUNT) {
        SetCurLineType(kLineTypes[ltype].name);
        m_fLineWidth = GetAbsLength(kLineTypes[ltype].widthMm);
    } else {
        SetCurLineType("BYLAYER");
        m_fLineWidth = 0;
    }
    return 1;
}

// Looks up the layer for a kind of steel and falls back to "0" when the lookup fails. An empty
// name ends there too, through SetCurLayer_Check.
void CPenSGT::UseSteelLayer(int steelKind) {
    std::string name;
    SetCurLayer_Check(m_LayerMgr.GetSteelLyr(steelKind, &name, nullptr, nullptr) ? name.c_str()
                                                                                 : "0");
}

// ---------------------------------------------------------------- typed lines
int CPenSGT::Draw_Line(int type, float x1, float y1, float x2, float y2, bool asPolyline,
                       const char *layer, const char *color) {
    // The push stands outside the type test and the pop runs either way, so the two stay balanced
    // even when the type is rejected and the method returns 0.
    Push_ENV();
    int r = 0;
    if (SetCurDrawLineEnv(type, layer, color) >= 0)
        r = CPenJT::Draw_Line(x1, y1, x2, y2, asPolyline);
    Pop_ENV();
    return r;
}

int CPenSGT::Draw_Arc(int type, float cx, float cy, float r, float a0, float a1, bool asPolyline,
                      const char *layer, const char *color) {
    Push_ENV();
    int res = 0;
    if (SetCurDrawLineEnv(type, layer, color) >= 0)
        res = CPenJT::Draw_Arc(cx, cy, r, a0, a1, asPolyline, 0, 0);
    Pop_ENV();
    return res;
}

// The polyline form is an arc from 0 to 360 degrees with the same width at both ends. Both forms
// read m_fLineWidth, so SetCurDrawLineEnv has to run first.
int CPenSGT::Draw_Circle(int type, float cx, float cy, float r, bool asPolyline, const char *layer,
                         const char *color) {
    Push_ENV();
    int res = 0;
    if (SetCurDrawLineEnv(type, layer, color) >= 0)
        res = asPolyline ? Draw_PArc(cx, cy, r, 0, 360, m_fLineWidth, m_fLineWidth)
                         : CBase_SGT::Draw_Circle(cx, cy, r, m_fLineWidth);
    Pop_ENV();
    return res;
}

int CPenSGT::Draw_PLine(int type, int n, const float *xs, const float *ys, bool closed,
                        const char *layer, const char *color) {
    Push_ENV();
    int res = 0;
    // The type supplies one width for the whole polyline; it is read only after the environment
    // call has set it.
    if (SetCurDrawLineEnv(type, layer, color) >= 0)
        res = CBase_SGT::Draw_PLine(n, xs, ys, m_fLineWidth, closed ? 1 : 0);
    Pop_ENV();
    return res;
}

int CPenSGT::Draw_Text(int textType, float x, float y, float angle, const char *text,
                       const char *just, const char *layer, const char *color) {
    // Leaves before Push_ENV, so this early return needs no matching pop.
    if (!text || !*text)
        return 0;
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    // Type 0 has table height 0 and so takes the current m_fTextHeight, already a drawing length.
    // Type 4 gives 5 mm, which is converted.
    const float mm = TextTypeHeight(textType);
    const int r = CBase_SGT::Draw_Text(x, y, mm > 0 ? GetAbsLength(mm) : m_fTextHeight, angle, text,
                                       (just && *just) ? just : "BL");
    Pop_ENV();
    return r;
}

// ---------------------------------------------------------------- symbols
int CPenSGT::Draw_HorizonLine(float x1, float y1, float x2, float y2, float size, const char *layer,
                              const char *color) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    // size later divides the length. Writing the test as a negated comparison turns away zero,
    // negative values and NaN alike.
    if (len < kTiny || !(size > 0))
        return 0;
    Push_ENV();
    SetCurDrawLineEnv(LT_THIN, layer, color);
    CBase_SGT::Draw_Line(x1, y1, x2, y2, 0);
    const V d = Unit(x2 - x1, y2 - y1);
    // The direction turned a quarter clockwise: for a line running along (1, 0) this is (0, -1).
    const V right{d.y, -d.x};
    // strokes at 45 degrees on the right, one size apart
    const int k = std::max(1, static_cast<int>(std::floor(len / size)));
    // right and -d are perpendicular unit vectors, so their sum has length sqrt(2) and the
    // division makes each stroke exactly size long. For direction (1, 0) and size 2 the stroke is
    // about (-1.41, -1.41), leaning back towards the start.
    const double sx = (right.x - d.x) / std::sqrt(2.0) * size,
                 sy = (right.y - d.y) / std::sqrt(2.0) * size;
    // Runs to k inclusive, so both ends get a stroke. With length 10 and size 3, k is 3 and four
    // strokes stand 3.33 apart: the spacing stretches to fit the line.
    for (int j = 0; j <= k; ++j) {
        const double px = x1 + d.x * len * j / k, py = y1 + d.y * len * j / k;
        CBase_SGT::Draw_Line(static_cast<float>(px), static_cast<float>(py),
                             static_cast<float>(px + sx), static_cast<float>(py + sy), 0);
    }
    Pop_ENV();
    return 1;
}

// (dx, dy) is the offset from the start to the end, not the end point itself. Without text no
// bubble is drawn, whatever the two flags say.
int CPenSGT::Draw_AxisLine(float x, float y, float dx, float dy, const char *text, bool bubbleStart,
                           bool bubbleEnd, const char *layer, const char *color) {
    if (std::hypot(dx, dy) < kTiny)
        return 0;
    Push_ENV();
    SetCurDrawLineEnv(LT_AXIS, layer, color);
    CBase_SGT::Draw_Line(x, y, x + dx, y + dy, 0);
    if (text && *text) {
        // The axis type would otherwise carry over to the bubbles and break up their outline.
        SetCurLineType("CONTINUOUS");
        const V d = Unit(dx, dy);
        const float r = GetAbsLength(kBubbleMm);
        // Puts the centre one radius beyond the line's end, so the circle just touches it. With
        // radius 4 and a line from (0, 0) to (10, 0), the centres are (-4, 0) for sgn -1 and (14,
        // 0) for sgn 1.
        auto bubble = [&](double ex, double ey, double sgn) {
            const float bx = static_cast<float>(ex + sgn * d.x * r),
                        by = static_cast<float>(ey + sgn * d.y * r);
            CBase_SGT::Draw_Circle(bx, by, r, 0);
            CBase_SGT::Draw_Text(bx, by, GetAbsLength(kScaleTextMm), 0, text, "MC");
        };
        if (bubbleStart)
            bubble(x, y, -1);
        if (bubbleEnd)
            bubble(x + dx, y + dy, 1);
    }
    Pop_ENV();
    return 1;
}

int CPenSGT::Draw_DrawingName(float x, float y, const char *text, bool withScale, int style,
                              const char *layer, const char *color) {
    if (!text || !*text)
        return 0;
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType("CONTINUOUS");
    const float u = GetAbsLength(1), h = GetAbsLength(kTitleMm);
    // The measured width places both the underlines and the scale text, so it must use the same
    // height as the name drawn below.
    const float w = GetTextWidth(text, h, 0.75f, "HZ");
    CBase_SGT::Draw_Text(x, y + u, h, 0, text, "BC");
    // Underlines need both a non-zero m_nJTState and style 'R': a thick one at y and a thin one 1
    // mm of paper lower.
    if (m_nJTState && style == 'R') {
        Draw_Pline(x - w / 2, y, x + w / 2, y, GetAbsLength(kTitleLineMm),
                   GetAbsLength(kTitleLineMm), 0);
        CBase_SGT::Draw_Line(x - w / 2, y - u, x + w / 2, y - u, 0);
    }
    if (withScale) {
        char buf[32];
        // %g drops trailing zeros, so 50 prints as "1:50" and 2.5 as "1:2.5".
        std::snprintf(buf, sizeof buf, "1:%g", m_fBiLiChi);
        // The name is centred on x, so its right edge is x + w / 2; the scale starts 2 mm of paper
        // after that.
        CBase_SGT::Draw_Text(x + w / 2 + 2 * u, y + u, GetAbsLength(kScaleTextMm), 0, buf, "BL");
    }
    Pop_ENV();
    return 1;
}

int CPenSGT::Draw_SectionLine(float x1, float y1, float x2, float y2, const char *text, int side,
                              int joinLine, const char *layer, const char *color) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len < kTiny)
        return 0;
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType("CONTINUOUS");
    const V d = Unit(x2 - x1, y2 - y1);
    // A non-zero side looks to the right of the direction from point 1 to point 2, and zero to the
    // left.
    const V n = side ? V{d.y, -d.x} : V{-d.y, d.x}; // view direction
    // The cap of a third of the length keeps the two inward strokes apart. For a length of 12 and
    // a nominal stroke of 8, s is 4 and the middle 4 stays free for the join line.
    const double s = std::min<double>(GetAbsLength(kSectionStrokeMm), len / 3);
    const double v = GetAbsLength(kSectionViewMm);
    const float w = m_nJTState ? GetAbsLength(kTitleLineMm) : 0;
    const float th = GetAbsLength(kTitleMm);
    for (int e = 0; e < 2; ++e) {
        // sg turns the direction round at the second end, so one loop body serves both: ex + sg *
        // d.x * s moves inward from either end.
        const double ex = e ? x2 : x1, ey = e ? y2 : y1, sg = e ? -1 : 1; // sg: inward
        Draw_Pline(static_cast<float>(ex), static_cast<float>(ey),
                   static_cast<float>(ex + sg * d.x * s), static_cast<float>(ey + sg * d.y * s), w,
                   w, 0);
        Draw_Pline(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(ex + n.x * v),
                   static_cast<float>(ey + n.y * v), w, w, 0);
        // The text centre also shifts 0.8 of its height outward along the line. With a view stroke
        // of 5 and text height 5, it lies 9 along the view direction and 4 outside the end.
        if (text && *text) // the number beyond the view stroke's end
            CBase_SGT::Draw_Text(
                static_cast<float>(ex + n.x * (v + 0.8 * th) - sg * d.x * 0.8 * th),
                static_cast<float>(ey + n.y * (v + 0.8 * th) - sg * d.y * 0.8 * th), th, 0, text,
                "MC");
    }
    // Joins the inner ends of the two strokes, hence the offset by s at each end.
    if (joinLine) {
        SetCurLineType("CENTER");
        CBase_SGT::Draw_Line(static_cast<float>(x1 + d.x * s), static_cast<float>(y1 + d.y * s),
                             static_cast<float>(x2 - d.x * s), static_cast<float>(y2 - d.y * s), 0);
    }
    Pop_ENV();
    return 1;
}

// Passes a smaller symbol size to the base by lowering m_fSizeUnit for one call, then puts it
// back. The limit only shrinks the symbol: with m_fCutSymSize 10, a unit of 3 becomes 2 while a
// unit of 1 stays. Zero or a negative limit changes nothing.
int CPenSGT::Draw_BreakLine(float x1, float y1, float x2, float y2) {
    const float keep = m_fSizeUnit; // the base sizes its zigzag by 5 size units
    if (m_fCutSymSize > 0)
        m_fSizeUnit = std::min(m_fSizeUnit, m_fCutSymSize / 5);
    const int r = CBase_SGT::Draw_BreakLine(x1, y1, x2, y2);
    m_fSizeUnit = keep;
    return r;
}

// Projects the points onto the line through (lx, ly) at angleDeg and dimensions each neighbouring
// pair of feet. Points are taken in the order given, without sorting, so they should follow the
// line. n points make n - 1 dimensions, and texts, if given, needs that many entries.
int CPenSGT::Draw_ContinueDim(int mode, int n, const float *xs, const float *ys,
                              const char *const *texts, float lx, float ly, float angleDeg,
                              const char *just, const char *layer, const char *color) {
    if (n < 2 || !xs || !ys)
        return 0;
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType("CONTINUOUS");
    const V d{std::cos(angleDeg * kDeg), std::sin(angleDeg * kDeg)};
    const float over = GetAbsLength(2); // extension lines reach 2 mm past the line
    std::vector<V> q(n);
    for (int i = 0; i < n; ++i) {
        // d has length 1, so t is the signed distance along the dimension line. With the line
        // through (0, 10) at angle 0, the point (3, 2) gives t = 3 and the foot (3, 10).
        const double t = (xs[i] - lx) * d.x + (ys[i] - ly) * d.y;
        q[i] = {lx + d.x * t, ly + d.y * t};
        const double ex = q[i].x - xs[i], ey = q[i].y - ys[i], el = std::hypot(ex, ey);
        // Extension lines belong to mode 0 only. A point already on the dimension line has none,
        // as el would be a zero divisor.
        if (mode == 0 && el > kTiny)
            CBase_SGT::Draw_Line(xs[i], ys[i], static_cast<float>(q[i].x + ex / el * over),
                                 static_cast<float>(q[i].y + ey / el * over), 0);
    }
    // Only a first letter 'B' selects 0; a null or empty just gives 1.
    const int above = (just && just[0] == 'B') ? 0 : 1;
    char buf[64];
    for (int i = 0; i + 1 < n; ++i) {
        // A null entry asks for the measured length, while an empty string counts as a label and
        // is passed on unchanged.
        const char *label = (texts && texts[i]) ? texts[i] : nullptr;
        if (!label) {
            // The copy into buf is needed because the formatted temporary ends with this
            // statement, while label is used after it. The value is the distance between the feet,
            // not between the original points, rounded to a whole number: 1499.6 becomes "1500".
            std::snprintf(
                buf, sizeof buf, "%s",
                KvFormat("%.0f", std::hypot(q[i + 1].x - q[i].x, q[i + 1].y - q[i].y)).c_str());
            label = buf;
        }
        Draw_Dim_Points(static_cast<float>(q[i].x), static_cast<float>(q[i].y),
                        static_cast<float>(q[i + 1].x), static_cast<float>(q[i + 1].y), label,
                        above, 0);
    }
    Pop_ENV();
    return 1;
}

// The tip of the triangle stands on (x, y), and its flat side lies h above, or below when down is
// set. Half its width equals its height, so the sides slope at 45 degrees.
int CPenSGT::Draw_LevelMark(float x, float y, float value, float lineLen, bool down, bool zeroSign,
                            const char *just, const char *layer, const char *color) {
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType("CONTINUOUS");
    const float h = GetAbsLength(kLevelMm), sg = down ? -1.0f : 1.0f;
    const float yl = y + sg * h; // the line under (or over) the text
    const float tri[3][2] = {{x, y}, {x - h, yl}, {x + h, yl}};
    const float tx[3] = {tri[0][0], tri[1][0], tri[2][0]},
                ty[3] = {tri[0][1], tri[1][1], tri[2][1]};
    CBase_SGT::Draw_PLine(3, tx, ty, 0, 1);
    char buf[32];
    // Three decimals round anything smaller than this to zero, so 0.0004 also gets the signed
    // zero, and a small negative value does not print as "-0.000".
    if (zeroSign && std::fabs(value) < 0.0005f)
        std::snprintf(buf, sizeof buf, "±0.000");
    else
        std::snprintf(buf, sizeof buf, "%s", KvFormat("%.3f", value).c_str());
    const float w = GetTextWidth(buf, h, 0.75f, "HZ");
    // Only the second letter of just counts here, as the horizontal position; a shorter string or
    // null means 'L'.
    const char hj = (just && just[0] && just[1]) ? just[1] : 'L';
    const float t0 = hj == 'C' ? x - w / 2 : hj == 'R' ? x - w : x;
    // The line must cover the triangle and the text; lineLen, counted from the triangle's left
    // corner, can only lengthen it. With x = 0, h = 3, text width 12 set left and lineLen 10, it
    // runs from -3 to 12.
    const float l0 = std::min(x - h, t0), l1 = std::max({x + h, t0 + w, x - h + lineLen});
    CBase_SGT::Draw_Line(l0, yl, l1, yl, 0);
    const float gap = h * 0.25f;
    // t0 already includes the shift for 'C' and 'R', so no justification is passed. Below the
    // line, y drops by the text height as well as the gap to keep the text clear of it.
    CBase_SGT::Draw_Text(t0, down ? yl - gap - h : yl + gap, h, 0, buf);
    Pop_ENV();
    return 1;
}

// ---------------------------------------------------------------- steel
int CPenSGT::BarPolyline(int kind, int n, const float *xs, const float *ys, const float *bulges,
                         int startEnd, int endEnd, int closed) {
    if (n < 2 || !xs || !ys)
        return 0;
    // kind is clamped to 0..2 because it indexes m_fSteelWidth: -1 uses entry 0 and 7 uses entry
    // 2.
    const float w = GetAbsLength(m_fSteelWidth[std::clamp(kind, 0, 2)]);
    std::vector<float> wd(n, w);
    CPenJT::Draw_PLine(n, xs, ys, bulges, wd.data(), wd.data(), closed);
    // A closed bar has no free ends, so the end codes are ignored.
    if (closed)
        return 1;
    // a bar end without hook: a 45-degree stroke on the left (+1) or right (-1)
    auto stroke = [&](int code, int e, int inner) {
        if (code != 1 && code != -1)
            return;
        // Points away from the bar, from the neighbouring vertex out through the end; n >= 2
        // ensures that neighbour exists.
        const V out = Unit(xs[e] - xs[inner], ys[e] - ys[inner]);
        // At the first vertex the outward direction runs against the drawing direction. Turning it
        // round makes +1 mean the same side of the bar at both ends.
        const V dir = e == 0 ? V{-out.x, -out.y} : out; // drawing direction
        const V side = code > 0 ? V{-dir.y, dir.x} : V{dir.y, -dir.x};
        // side - out has length sqrt(2), so this factor makes the stroke 1.5 mm of paper long. At
        // the end of a bar drawn along (1, 0), code 1 gives (-l, l): back along the bar and to its
        // left.
        const double l = GetAbsLength(1.5f) / std::sqrt(2.0);
        CBase_SGT::Draw_Line(xs[e], ys[e], static_cast<float>(xs[e] + (side.x - out.x) * l),
                             static_cast<float>(ys[e] + (side.y - out.y) * l), 0);
    };
    stroke(startEnd, 0, 1);
    stroke(endEnd, n - 1, n - 2);
    return 1;
}

// Sets the layer for steelKind, the steel colour and a continuous line around BarPolyline, and
// passes on its result, which is 0 for fewer than two points.
int CPenSGT::Draw_PLineSteel(int kind, int n, const float *xs, const float *ys, const float *bulges,
                             int startEnd, int endEnd, int closed, int steelKind) {
    Push_ENV();
    UseSteelLayer(steelKind);
    SetCurColor(m_SteelColor.c_str());
    SetCurLineType("CONTINUOUS");
    const int r = BarPolyline(kind, n, xs, ys, bulges, startEnd, endEnd, closed);
    Pop_ENV();
    return r;
}

// Sets no environment of its own: the bar takes the layer, colour and line type current at the
// call.
int CPenSGT::Draw_PLineBinder(int kind, int n, const float *xs, const float *ys,
                              const float *bulges, int startEnd, int endEnd, int closed) {
    return BarPolyline(kind, n, xs, ys, bulges, startEnd, endEnd, closed);
}

// The addresses of the two parameters serve as arrays of length one, which is enough because they
// are needed only during the call.
int CPenSGT::Draw_DotSteel(float x, float y) {
    return Draw_DotSteels(1, &x, &y);
}

// Sets the environment once for the whole batch; the dots use the layer of steel kind 0.
int CPenSGT::Draw_DotSteels(int n, const float *xs, const float *ys) {
    if (n < 1 || !xs || !ys)
        return 0;
    Push_ENV();
    UseSteelLayer(0);
    SetCurColor(m_SteelColor.c_str());
    SetCurLineType("CONTINUOUS");
    for (int i = 0; i < n; ++i)
        Draw_YuanDianGangJin(xs[i], ys[i]);
    Pop_ENV();
    return 1;
}

int CPenSGT::Draw_LeaderSteelDim(float x, float y, float dx, float dy, float run, float dirDeg,
                                 const char *text, const char *just, int number, bool dot,
                                 const char *text2, const char *layer, const char *color) {
    return Draw_LeaderSteelDim(1, &x, &y, dx, dy, run, dirDeg, text, just, number, dot, text2,
                               layer, color);
}

// Leaders from all the points meet at one spot, the first point plus (dx, dy). From there a run in
// direction dirDeg carries the texts, with an optional numbered circle at its end.
int CPenSGT::Draw_LeaderSteelDim(int n, const float *xs, const float *ys, float dx, float dy,
                                 float run, float dirDeg, const char *text, const char *just,
                                 int number, bool dot, const char *text2, const char *layer,
                                 const char *color) {
    if (n < 1 || !xs || !ys)
        return 0;
    Push_ENV();
    UseLayerOrKeep(layer);
    SetCurColor(color);
    SetCurLineType("CONTINUOUS");
    const float ex = xs[0] + dx, ey = ys[0] + dy;
    for (int i = 0; i < n; ++i) {
        CBase_SGT::Draw_Line(xs[i], ys[i], ex, ey, 0);
        if (dot)
            Draw_YuanDianGangJin(xs[i], ys[i]);
    }
    const float h = GetAbsLength(kLeaderTextMm), u = GetAbsLength(1);
    const float wf = 0.75f;
    const float tw = std::max(text ? GetTextWidth(text, h, wf, "HZ") : 0.0f,
                              text2 ? GetTextWidth(text2, h, wf, "HZ") : 0.0f);
    // run is a minimum: the wider text plus 1 mm of paper replaces it when longer. With run 10 and
    // a text width of 14 at scale 1, the line is 15 long.
    const float len = std::max(run, tw + u); // the run underlines the text
    const V d{std::cos(dirDeg * kDeg), std::sin(dirDeg * kDeg)};
    const float rx = static_cast<float>(ex + d.x * len), ry = static_cast<float>(ey + d.y * len);
    CBase_SGT::Draw_Line(ex, ey, rx, ry, 0);
    const char hj = (just && just[0] && just[1]) ? just[1] : 'C';
    const int place = hj == 'L' ? 0 : hj == 'R' ? 5 : 3;
    const float gap = h * 0.3f;
    if (text && *text)
        Draw_Text_Along_Line(ex, ey, rx, ry, 8, place, text, h, gap);
    // The second text takes an offset of opposite sign, larger by one text height: with h = 3 the
    // two offsets are 0.9 and -3.9.
    if (text2 && *text2)
        Draw_Text_Along_Line(ex, ey, rx, ry, 8, place, text2, h, -(gap + h));
    // Zero is a valid bar number and gets its circle; a negative number leaves the circle out.
    if (number >= 0) {
        const float r = GetAbsLength(kLevelMm);
        // The centre lies one radius past the end of the run, so the line stops at the rim and
        // does not cross the number.
        const float cx = static_cast<float>(rx + d.x * r), cy = static_cast<float>(ry + d.y * r);
        CBase_SGT::Draw_Circle(cx, cy, r, 0);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", number);
        CBase_SGT::Draw_Text(cx, cy, h, 0, buf, "MC");
    }
    Pop_ENV();
    return 1;
}
