// CPenJT: scale in paper terms, environment, element groups and the drawing
// primitives of the construction drawings.
#include "penkit.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps the construction pen's scale, saved state and element groups, and adapts the basic drawing
// calls to its current width, colour and origin. Push_ENV and Pop_ENV keep a second stack in step
// with the base one. A group is a range of entity numbers, opened by noting the entity count and
// closed by measuring how far it has grown, so what is drawn between the two calls belongs to it.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kTiny = 1e-9; // a line shorter than this has no direction
} // namespace

CPenJT::CPenJT() = default;
CPenJT::~CPenJT() = default;

// A zero, negative, infinite or NaN scale is ignored and the old one stays. With keepSizes only
// the scale value is replaced, bypassing SetBiLiChi.
void CPenJT::SetCurBiLi(float scale, bool keepSizes) {
    if (!(std::isfinite(scale) && scale > 0))
        return;
    if (keepSizes)
        m_fBiLiChi = scale;
    else
        SetBiLiChi(scale);
}

void CPenJT::Push_ENV() {
    CBase_SGT::Push_ENV();
    m_jtStack.push_back(JT_ENV{m_nCurLine, m_SteelColor});
}

void CPenJT::Pop_ENV() {
    // A surplus pop returns before touching the base stack, so the two stacks keep the same depth.
    if (m_jtStack.empty())
        return;
    CBase_SGT::Pop_ENV();
    m_nCurLine = m_jtStack.back().curLine;
    m_SteelColor = m_jtStack.back().steelColor;
    m_jtStack.pop_back();
}

void CPenJT::SetSteelColor(const char *color) {
    m_SteelColor = (color && *color) ? color : "BYLAYER";
    SetCurColor(m_SteelColor.c_str());
}

// ---------------------------------------------------------------- groups
int CPenJT::BeginAddExtDataTuSu() {
    // Start counts are stacked, so a group can be opened inside another; ending closes the
    // innermost.
    m_groupStarts.push_back(EntityCount());
    return 1;
}

int CPenJT::EndAddExtDataTuSu() {
    if (m_groupStarts.empty())
        return 0;
    // Tag, serial and flag are taken as they stand now, not as they were at the start. A group
    // begun at 40 entities and ended at 47 is stored as first 40, count 7; an empty one is stored
    // with count 0.
    CTuSu g;
    g.tag = m_nTuSuTag;
    g.serial = m_nTuSuCount;
    g.flag2 = m_nTuSuFlag2;
    g.first = m_groupStarts.back();
    g.count = EntityCount() - g.first;
    m_groupStarts.pop_back();
    m_tusus.push_back(g);
    return 1;
}

// ---------------------------------------------------------------- drawing
int CPenJT::Draw_Line(float x1, float y1, float x2, float y2, bool asPolyline) {
    if (asPolyline)
        return Draw_Pline(x1, y1, x2, y2, m_fLineWidth, m_fLineWidth, 0);
    return CBase_SGT::Draw_Line(x1, y1, x2, y2, m_fLineWidth);
}

int CPenJT::Draw_Arc(float cx, float cy, float r, float a0, float a1, bool asPolyline, float w0,
                     float w1) {
    if (!asPolyline)
        return CBase_SGT::Draw_Arc(cx, cy, r, a0, a1, m_fLineWidth);
    // Only when both widths are zero does the current line width step in; a single zero is kept,
    // which allows an arc tapering to a point.
    if (w0 == 0 && w1 == 0)
        w0 = w1 = m_fLineWidth;
    return Draw_PArc(cx, cy, r, a0, a1, w0, w1);
}

int CPenJT::Draw_PLine(int n, const float *xs, const float *ys, const float *bulges,
                       const float *w0s, const float *w1s, int closed) {
    if (n < 2 || !xs || !ys)
        return 0;
    // The origin offset is added to copies, so the caller's arrays stay unchanged.
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = xs[i] + m_fOrgX;
        y[i] = ys[i] + m_fOrgY;
    }
    return Write_Pline(n, x.data(), y.data(), w0s, w1s, bulges, closed, m_CurLayer.c_str(),
                       m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

int CPenJT::Draw_Text(float x, float y, float rot, const char *text, float height,
                      const char *just) {
    // The base call takes height before rotation, the reverse of this method's order.
    return CBase_SGT::Draw_Text(x, y, height, rot, text, (just && *just) ? just : "BL");
}

int CPenJT::Draw_ForceSymbol(float x1, float y1, float x2, float y2, const char *text,
                             float headLen, float headWidth, float textMm) {
    CBase_SGT::Draw_ForceSymbol(x1, y1, x2, y2, nullptr, headLen, headWidth);
    if (!text || !*text)
        return 1;
    const double len = std::hypot(x2 - x1, y2 - y1);
    // A symbol without length is treated as pointing down, which puts its text above the point and
    // avoids a division by zero.
    const double ux = len > kTiny ? (x2 - x1) / len : 0, uy = len > kTiny ? (y2 - y1) / len : -1;
    const float h = textMm > 0 ? GetAbsLength(textMm) : m_fTextHeight;
    const double gap = 0.5 * h;
    // the text stands beyond the tail, away from the head
    const char *just =
        std::fabs(uy) >= std::fabs(ux) ? (uy < 0 ? "BC" : "TC") : (ux > 0 ? "MR" : "ML");
    // The shift runs against the arrow's direction: for one from (0,10) down to (0,0) the text
    // sits at y = 10 + h/2, anchored BC so it grows away from the tail.
    return CBase_SGT::Draw_Text(static_cast<float>(x1 - ux * gap),
                                static_cast<float>(y1 - uy * gap), h, 0, text, just);
}

int CPenJT::Draw_MomentSymbol(float cx, float cy, float r, float a0, float a1, int clockwise) {
    if (!(r > 0))
        return 0;
    CBase_SGT::Draw_Arc(cx, cy, r, a0, a1, 0);
    // the head at the end reached in the turning sense
    const double a = (clockwise ? a0 : a1) * kDeg;
    // The tangent follows the turning sense: counter-clockwise to a1 = 90 degrees it is (-1,0), so
    // the head points left at the top of the arc.
    const double s = clockwise ? -1.0 : 1.0;
    const double tx = -std::sin(a) * s, ty = std::cos(a) * s;
    const float ex = static_cast<float>(cx + r * std::cos(a)),
                ey = static_cast<float>(cy + r * std::sin(a));
    // The head is never longer than the radius, so it does not outgrow a small arc.
    const float hl = std::min(m_fDimArrow, r);
    return Draw_Pline(static_cast<float>(ex - tx * hl), static_cast<float>(ey - ty * hl), ex, ey,
                      hl * 0.6f, 0, 0);
}

int CPenJT::InsertDxf(const DXF *src, float dx, float dy, const float *lamda) {
    return lamda ? DXF::InsertDxf(src, lamda, dx, dy) : DXF::InsertDxf(src, dx, dy);
}
