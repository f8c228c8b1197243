// The drawing pen CBase_SGT: lines, arcs, texts, dimensions and symbols in
// the pen's current colour, layer, line type and text style.
#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kTiny = 1e-9; // a line shorter than this has no direction

struct Vec {
    double x, y;
};
// Points and directions share this one type, so callers must know which they hold. The members are
// doubles, and results are narrowed to float only when handed to a drawing method.
Vec Add(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec Mul(Vec a, double k) {
    return {a.x * k, a.y * k};
}
// Turns a vector a quarter turn counter-clockwise and keeps its length: (1, 0) becomes (0, 1). A
// unit direction therefore gives a unit normal.
Vec Left(Vec a) {
    return {-a.y, a.x};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
} // namespace

CBase_SGT::CBase_SGT() = default;
CBase_SGT::~CBase_SGT() = default;

// ---------------------------------------------------------------- settings
void CBase_SGT::SetCurColor(const char *color) {
    // Null and empty both fall back, so the stored name is not empty after this call.
    m_CurColor = (color && *color) ? color : "BYLAYER";
}
void CBase_SGT::SetCurColor(int aci) {
    // The number is kept as decimal text, 3 as "3", because the write calls take colours as
    // strings.
    m_CurColor = std::to_string(aci);
}
void CBase_SGT::SetCurLayer(const char *layer) {
    m_CurLayer = (layer && *layer) ? layer : "0";
}
void CBase_SGT::SetCurLineType(const char *ltype) {
    m_CurLType = (ltype && *ltype) ? ltype : "BYLAYER";
}
void CBase_SGT::SetCurStyle(const char *style) {
    // An empty style is a valid state here: it leaves the choice to Style() at the time of
    // drawing.
    m_CurStyle = style ? style : "";
}

// Changes the scale and carries the listed sizes along by the ratio of new to old. Going from 100
// to 50 gives k = 0.5, so a text height of 300 becomes 150. The line width, the origin and the
// width factor are not in the list and stay as they are.
void CBase_SGT::SetBiLiChi(float scale) {
    // Written as negated comparisons so that NaN is refused as well. A stored scale that is not
    // positive would make the division below meaningless.
    if (!(std::isfinite(scale) && scale > 0) || !(m_fBiLiChi > 0))
        return;
    const float k = scale / m_fBiLiChi;
    m_fBiLiChi = scale;
    for (float *v : {&m_fTextHeight, &m_fDimDist, &m_fDimTextHeight, &m_fDimArrow, &m_fSizeUnit,
                     &m_fBarCover, &m_fBarDotSize, &m_fStirrupSize})
        *v *= k;
}

// Copies just the SGT_ENV part of the pen; each push should be matched by one Pop_ENV.
void CBase_SGT::Push_ENV() {
    m_envStack.push_back(static_cast<const SGT_ENV &>(*this));
}

void CBase_SGT::Pop_ENV() {
    // A pop without a matching push leaves the current settings alone.
    if (m_envStack.empty())
        return;
    static_cast<SGT_ENV &>(*this) = m_envStack.back();
    m_envStack.pop_back();
}

void CBase_SGT::Set_Default_ENV() {
    static_cast<SGT_ENV &>(*this) = SGT_ENV{};
}

// The pointer may refer to the text inside m_CurStyle, so use it before the current style is
// changed or restored.
const char *CBase_SGT::Style() const {
    if (!m_CurStyle.empty())
        return m_CurStyle.c_str();
    return FindStyle("HZ") >= 0 ? "HZ" : "STANDARD";
}

// A positive factor set on the pen wins, then the factor of the style in use, then 1 if that style
// is not found. Text measuring must use this value to agree with the pen's override that Draw_Text
// puts on the entity.
float CBase_SGT::WidthFactor() const {
    if (m_fWidthFactor > 0)
        return m_fWidthFactor;
    const int s = FindStyle(Style());
    return s >= 0 ? Styles()[s].widthFactor : 1.0f;
}

// ---------------------------------------------------------------- lines
void CBase_SGT::MoveTo(float x, float y) {
    // The pen position is kept without the origin, which Draw_Line adds when it writes.
    m_curX = x;
    m_curY = y;
}

// The pen moves to the new point and 1 is returned whatever Draw_Line reports, so a chain of calls
// goes on from the point asked for.
int CBase_SGT::LineTo(float x, float y) {
    Draw_Line(m_curX, m_curY, x, y, m_fLineWidth);
    m_curX = x;
    m_curY = y;
    return 1;
}

// The origin is added here, so methods that draw through this one must pass coordinates without
// it, or it would count twice. The write gives a negative number on failure, which becomes 0 here.
int CBase_SGT::Draw_Line(float x1, float y1, float x2, float y2, float width) {
    return Write_Line(x1 + m_fOrgX, y1 + m_fOrgY, 0, x2 + m_fOrgX, y2 + m_fOrgY, 0, width,
                      m_CurLayer.c_str(), m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

int CBase_SGT::Draw_Pline(float x1, float y1, float x2, float y2, float w1, float w2, float width) {
    // The plain width counts only when neither end width is positive; a taper down to 0 at one end
    // is therefore kept.
    if (w1 <= 0 && w2 <= 0 && width > 0)
        w1 = w2 = width;
    const float xs[2] = {x1 + m_fOrgX, x2 + m_fOrgX}, ys[2] = {y1 + m_fOrgY, y2 + m_fOrgY};
    // Each vertex carries the start and end width of the segment that leaves it, so the first
    // entries, w1 and w2, shape the single segment. The second vertex starts no segment because
    // the polyline is open.
    const float a[2] = {w1, w1}, b[2] = {w2, w2};
    return Write_Pline(2, xs, ys, a, b, nullptr, 0, m_CurLayer.c_str(), m_CurColor.c_str(),
                       m_CurLType.c_str()) >= 0;
}

int CBase_SGT::Draw_PLine(int n, const float *xs, const float *ys, float width, int closed) {
    // Also keeps a negative n from reaching the vector sizes below.
    if (n < 2 || !xs || !ys)
        return 0;
    std::vector<float> x(n), y(n), w(n, width);
    for (int i = 0; i < n; ++i) {
        x[i] = xs[i] + m_fOrgX;
        y[i] = ys[i] + m_fOrgY;
    }
    return Write_Pline(n, x.data(), y.data(), w.data(), w.data(), nullptr, closed,
                       m_CurLayer.c_str(), m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

int CBase_SGT::DrawLineArrow(float x1, float y1, float x2, float y2) {
    Draw_Line(x1, y1, x2, y2, 0);
    const double len = std::hypot(x2 - x1, y2 - y1);
    // Without a direction the division below would fail, so just the line is written.
    if (len < kTiny)
        return 1;
    // The head takes at most half the line: with an arrow size of 3 and a length of 4 it is 2 long
    // and 1.2 wide at its base, narrowing to 0 at the tip.
    const double head = std::min<double>(m_fDimArrow, 0.5 * len);
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    const float bx = static_cast<float>(x2 - ux * head), by = static_cast<float>(y2 - uy * head);
    return Draw_Pline(bx, by, x2, y2, static_cast<float>(head * 0.6), 0.0f, 0);
}

int CBase_SGT::Draw_Rect_C(float cx, float cy, float w, float h, float width) {
    // Corners run counter-clockwise from the lower left, and the closed flag supplies the fourth
    // side.
    const float xs[4] = {cx - w / 2, cx + w / 2, cx + w / 2, cx - w / 2};
    const float ys[4] = {cy - h / 2, cy - h / 2, cy + h / 2, cy + h / 2};
    return Draw_PLine(4, xs, ys, width, 1);
}

// ---------------------------------------------------------------- arcs
int CBase_SGT::Draw_Arc(float cx, float cy, float r, float startDeg, float endDeg, float width) {
    return Write_Arc(cx + m_fOrgX, cy + m_fOrgY, 0, r, startDeg, endDeg, width, m_CurLayer.c_str(),
                     m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

// Builds the arc as an open polyline with bulges, which lets its width run from w1 to w2. It
// always turns counter-clockwise from startDeg.
int CBase_SGT::Draw_PArc(float cx, float cy, float r, float startDeg, float endDeg, float w1,
                         float w2) {
    if (!(r > 0))
        return 0;
    // Brings the sweep into the range above 0 up to 360. From 350 to 10 degrees gives -340, then
    // 20; equal angles give a full circle.
    double sweep = std::fmod(static_cast<double>(endDeg) - startDeg, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    // Each piece spans at most 45 degrees: a sweep of 100 is cut into 3 pieces of about 33.3.
    const int k = std::max(1, static_cast<int>(std::ceil(sweep / 45.0)));
    std::vector<float> xs(k + 1), ys(k + 1), a(k + 1), b(k + 1), bulge(k + 1, 0);
    for (int i = 0; i <= k; ++i) {
        const double ang = (startDeg + sweep * i / k) * kDeg;
        xs[i] = static_cast<float>(cx + m_fOrgX + r * std::cos(ang));
        ys[i] = static_cast<float>(cy + m_fOrgY + r * std::sin(ang));
        a[i] = static_cast<float>(w1 + (w2 - w1) * double(i) / k); // widths vary linearly
        // The end width of one piece equals the start width of the next, so the outline has no
        // steps. With w1 = 0, w2 = 4 and k = 2 the pieces go 0 to 2 and 2 to 4. The last vertex
        // gets a value beyond w2, but no piece leaves it.
        b[i] = static_cast<float>(w1 + (w2 - w1) * double(i + 1) / k);
        // A bulge is the tangent of a quarter of the piece's angle, positive for
        // counter-clockwise; 45 degrees gives about 0.199.
        if (i < k)
            bulge[i] = static_cast<float>(std::tan(sweep / k * kDeg / 4.0));
    }
    return Write_Pline(k + 1, xs.data(), ys.data(), a.data(), b.data(), bulge.data(), 0,
                       m_CurLayer.c_str(), m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

int CBase_SGT::Draw_Circle(float cx, float cy, float r, float width) {
    return Write_Circle(cx + m_fOrgX, cy + m_fOrgY, 0, r, width, m_CurLayer.c_str(),
                        m_CurColor.c_str(), m_CurLType.c_str()) >= 0;
}

// ---------------------------------------------------------------- texts
int CBase_SGT::Draw_Text(float x, float y, float height, float angle, const char *text) {
    if (!(height > 0))
        height = m_fTextHeight;
    const int i = Write_Text(x + m_fOrgX, y + m_fOrgY, 0, height, angle, text, Style(),
                             m_CurLayer.c_str(), m_CurColor.c_str(), m_CurLType.c_str());
    // Write_Text is given no width factor, so the pen's override is set on the entity afterwards,
    // and only if the write gave a valid index.
    if (i >= 0 && m_fWidthFactor > 0)
        m_ents[i].wfactor = m_fWidthFactor;
    return i >= 0;
}

// Places the text by a two-letter code, vertical (T, M, B) then horizontal (L, C, R), by moving
// the point and calling the plain Draw_Text. A missing or other letter means bottom or left.
int CBase_SGT::Draw_Text(float x, float y, float height, float angle, const char *text,
                         const char *just) {
    if (!text)
        return 0;
    if (!(height > 0))
        height = m_fTextHeight;
    const double w = GetTextWidth(text, height, WidthFactor(), Style());
    const char v = (just && just[0]) ? just[0] : 'B';
    const char h = (just && just[0] && just[1]) ? just[1] : 'L';
    // The shift is found in the text's own axes, then turned by its angle. For "MC" with width 10
    // and height 4 it is (-5, -2); at 90 degrees that becomes (2, -5).
    const double ax = h == 'C' ? -w / 2 : h == 'R' ? -w : 0.0;
    const double ay = v == 'M' ? -height / 2.0 : v == 'T' ? -static_cast<double>(height) : 0.0;
    const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
    return Draw_Text(static_cast<float>(x + ax * c - ay * s),
                     static_cast<float>(y + ax * s + ay * c), height, angle, text);
}

namespace {
// Where along a stretch of length len a text of width w lies, by place code:
// returns the stretch's lower end of the text box.
double PlaceStart(int place, double len, double w) {
    // For a length of 100 and a width of 20, place -1 gives -20, 0 to 2 give 0, 3 and 4 give 40, 5
    // to 9 give 80, and 10 or more gives 100. A text longer than the stretch overhangs it.
    if (place < 0)
        return -w; // before the start
    if (place >= 10)
        return len; // after the end
    if (place <= 2)
        return 0; // from the start
    if (place <= 4)
        return (len - w) / 2; // centred
    return len - w;           // ending at the end
}
} // namespace

int CBase_SGT::Draw_Text_Along_Line(float x1, float y1, float x2, float y2, int mode, int place,
                                    const char *text, float height, float offset) {
    if (!text || !*text)
        return 0;
    if (!(height > 0))
        height = m_fTextHeight;
    const double len = std::hypot(x2 - x1, y2 - y1);
    const Vec dir = len > kTiny ? Vec{(x2 - x1) / len, (y2 - y1) / len} : Vec{1, 0};
    // Keeps text from being upside down: it reads rightwards, and upwards on a vertical line. The
    // tolerance stops rounding noise in x from flipping vertical text.
    const bool forward = dir.x > 1e-9 || (std::fabs(dir.x) <= 1e-9 && dir.y > 0);
    const Vec rd = forward ? dir : Mul(dir, -1); // reading direction
    const Vec up = Left(rd);
    const double w = GetTextWidth(text, height, WidthFactor(), Style());
    const double lo = PlaceStart(place, len, w);
    // Places are counted from the line's first point even when the text reads the other way. On a
    // line from (100, 0) to (0, 0) with width 20 and place 0, the text starts at x = 80 and ends
    // at 100, still covering the line's first 20.
    const double sIns = forward ? lo : lo + w; // the text starts at its reading-left end
    Vec p = Add(Vec{x1, y1}, Mul(dir, sIns));
    if (mode == 7) { // clear gap on the left of the line's direction
        const Vec nl = Left(dir);
        // When the text's up side points away from that left side, its top faces the line, so the
        // baseline moves out by the height too. Offset 2 and height 5 put the baseline 7 away and
        // leave a gap of 2.
        p = Add(p, Mul(nl, Dot(up, nl) > 0 ? offset : offset + height));
    } else {
        // In other modes the offset follows the text's up side, so a negative one puts the
        // baseline below the line.
        p = Add(p, Mul(up, offset));
    }
    const float ang = static_cast<float>(std::atan2(rd.y, rd.x) / kDeg);
    return Draw_Text(static_cast<float>(p.x), static_cast<float>(p.y), height, ang, text);
}

// The angles are radians here, unlike the degrees of Draw_Arc, and the arc runs counter-clockwise
// from a0 to a1. The text stays straight, laid on the tangent at its middle.
int CBase_SGT::Draw_Text_Along_Arc(float cx, float cy, float r, float a0, float a1, int mode,
                                   int place, const char *text, float height, float offset) {
    if (!text || !*text || !(r > 0))
        return 0;
    if (!(height > 0))
        height = m_fTextHeight;
    double sweep = a1 - a0;
    while (sweep < 0)
        sweep += 2 * kPi;
    const double len = r * sweep;
    const double w = GetTextWidth(text, height, WidthFactor(), Style());
    // The place is worked out along the arc's length, then turned into an angle. With r = 100, a
    // quarter circle from 0, width 20 and place 3, the middle lies at 78.54, which is 45 degrees.
    const double mid = PlaceStart(place, len, w) + w / 2;
    const double phi = a0 + mid / r;
    const Vec at{cx + r * std::cos(phi), cy + r * std::sin(phi)};
    const Vec tan{-std::sin(phi), std::cos(phi)};
    // the tangent at the text's middle stands for the line
    const Vec p1 = Add(at, Mul(tan, -w)), p2 = Add(at, Mul(tan, w));
    return Draw_Text_Along_Line(static_cast<float>(p1.x), static_cast<float>(p1.y),
                                static_cast<float>(p2.x), static_cast<float>(p2.y), mode, 3, text,
                                height, offset);
}

int CBase_SGT::Draw_TuMing(float x, float y, const char *text) {
    return Draw_Text(x, y, m_fTextHeight * 1.5f, 0, text, "MC");
}

// ---------------------------------------------------------------- dimensions
int CBase_SGT::Draw_Dim_Points(float x1, float y1, float x2, float y2, const char *text, int flag1,
                               int flag2) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    Draw_Line(x1, y1, x2, y2, 0);
    const Vec dir = len > kTiny ? Vec{(x2 - x1) / len, (y2 - y1) / len} : Vec{1, 0};
    const Vec nl = Left(dir);
    const double t = m_fDimArrow;
    // oblique ticks at 45 degrees across both ends
    const Vec tick = Mul(Add(dir, nl), t * 0.5 / std::sqrt(2.0) * 2);
    // The tick vector has length t, so each tick reaches t to both sides of its end point. With
    // flag2 a stroke square to the line, equally long, is added.
    for (const Vec e : {Vec{x1, y1}, Vec{x2, y2}}) {
        Draw_Line(static_cast<float>(e.x - tick.x), static_cast<float>(e.y - tick.y),
                  static_cast<float>(e.x + tick.x), static_cast<float>(e.y + tick.y), 0);
        if (flag2)
            Draw_Line(static_cast<float>(e.x - nl.x * t), static_cast<float>(e.y - nl.y * t),
                      static_cast<float>(e.x + nl.x * t), static_cast<float>(e.y + nl.y * t), 0);
    }
    if (text && *text) {
        const float h = m_fDimTextHeight > 0 ? m_fDimTextHeight : m_fTextHeight;
        const float gap = h * 0.3f;
        // Mode 8 takes the offset along the text's up side. For h = 10 the baseline is 3 above the
        // line, or 13 below it so that the text's top keeps the same gap of 3.
        Draw_Text_Along_Line(x1, y1, x2, y2, 8, 3, text, h, flag1 ? gap : -(gap + h));
    }
    return 1;
}

int CBase_SGT::Draw_Dim_Points(int n, const float *pos, float at, int flag0, int flag1, int flag2) {
    if (n < 2 || !pos)
        return 0;
    // Draws one dimension per neighbouring pair: 0, 3000, 7500 give "3000" and "4500". The
    // absolute difference lets positions descend; flag0 makes the chain vertical at x = at.
    for (int i = 0; i + 1 < n; ++i) {
        const std::string text = KvFormat("%.0f", std::fabs(pos[i + 1] - pos[i]));
        if (flag0)
            Draw_Dim_Points(at, pos[i], at, pos[i + 1], text.c_str(), flag1, flag2);
        else
            Draw_Dim_Points(pos[i], at, pos[i + 1], at, text.c_str(), flag1, flag2);
    }
    return 1;
}

int CBase_SGT::Draw_DimJiaoDu(float x, float y, float angle1, float angle2, const char *text,
                              float size) {
    if (!(size > 0))
        size = m_fDimArrow;
    // The figure's proportions all follow size: for 3 the radius is 24, the end strokes run from
    // 21 to 27, and the text stands at 28.5 with height 6.
    const float r = 8 * size;
    Draw_Arc(x, y, r, angle1, angle2, 0);
    for (const float a : {angle1, angle2}) {
        const double c = std::cos(a * kDeg), s = std::sin(a * kDeg);
        Draw_Line(static_cast<float>(x + (r - size) * c), static_cast<float>(y + (r - size) * s),
                  static_cast<float>(x + (r + size) * c), static_cast<float>(y + (r + size) * s),
                  0);
    }
    if (text && *text) {
        // Averaging the two angles would fail across 0: from 350 to 10 the average is 180, while
        // half the sweep of 20 leads to 360, the true middle.
        double sweep = std::fmod(static_cast<double>(angle2) - angle1, 360.0);
        if (sweep < 0)
            sweep += 360.0;
        const double am = (angle1 + sweep / 2) * kDeg;
        const double tr = r + 1.5 * size;
        // The text is anchored by the edge nearer the vertex, so it grows away from the arc on
        // either side.
        Draw_Text(static_cast<float>(x + tr * std::cos(am)),
                  static_cast<float>(y + tr * std::sin(am)), 2 * size, 0, text,
                  std::cos(am) >= 0 ? "ML" : "MR");
    }
    return 1;
}

// ---------------------------------------------------------------- symbols
int CBase_SGT::Draw_Cut_Sym(float length) {
    // Runs horizontally from the pen position, to the left for a negative length, and does not
    // move the pen.
    return Draw_BreakLine(m_curX, m_curY, m_curX + length, m_curY);
}

int CBase_SGT::Draw_Cut_Sym(float x1, float y1, float x2, float y2) {
    return Draw_BreakLine(x1, y1, x2, y2);
}

int CBase_SGT::Draw_SectionLine(float x1, float y1, float x2, float y2, const char *text) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len < kTiny)
        return 0;
    const Vec dir{(x2 - x1) / len, (y2 - y1) / len};
    // Capping at a third of the length leaves at least the middle third open between the strokes.
    // With m_fSizeUnit = 1, a line of 100 gets strokes of 15 and one of 30 gets 10.
    const double s = std::min(6.0 * m_fSizeUnit * 2.5, len / 3); // stroke length
    const float w = m_fSizeUnit * 1.5f;
    Draw_Pline(x1, y1, static_cast<float>(x1 + dir.x * s), static_cast<float>(y1 + dir.y * s), w, w,
               0);
    Draw_Pline(static_cast<float>(x2 - dir.x * s), static_cast<float>(y2 - dir.y * s), x2, y2, w, w,
               0);
    if (text && *text) {
        // Both labels stand to the left of the direction from first to second point, so swapping
        // the points moves them to the other side.
        const Vec nl = Left(dir);
        const double o = m_fTextHeight * 0.8;
        Draw_Text(static_cast<float>(x1 + nl.x * o), static_cast<float>(y1 + nl.y * o),
                  m_fTextHeight, 0, text, "MC");
        Draw_Text(static_cast<float>(x2 + nl.x * o), static_cast<float>(y2 + nl.y * o),
                  m_fTextHeight, 0, text, "MC");
    }
    return 1;
}

int CBase_SGT::Draw_GangJin_BiaoZhu(float x, float y, float dx, float dy, const char *text) {
    Draw_Line(x, y, x + dx, y + dy, 0);
    if (!text || !*text)
        return 1;
    const float h = m_fTextHeight;
    const float w = GetTextWidth(text, h, WidthFactor(), Style());
    const float ex = x + dx, ey = y + dy;
    const float dirx = dx < 0 ? -1.0f : 1.0f; // the underline runs on away from the bar
    Draw_Line(ex, ey, ex + dirx * (w + h * 0.4f), ey, 0);
    // Text reads left to right on either side, so a leftward one starts at its far end. With ex =
    // 100, h = 10 and w = 30 the underline runs from 100 to 66 and the text from 68 to 98.
    const float tx = dirx > 0 ? ex + h * 0.2f : ex - h * 0.2f - w;
    return Draw_Text(tx, ey + h * 0.2f, h, 0, text);
}

int CBase_SGT::Draw_YuanDianGangJin(float x, float y) {
    const float d = m_fBarDotSize; // a closed donut of radius d/4 and width d/2 is a filled dot
    const float xs[2] = {x - d / 4 + m_fOrgX, x + d / 4 + m_fOrgX},
                ys[2] = {y + m_fOrgY, y + m_fOrgY};
    // A bulge of 1 is a half circle, so two vertices close the ring. For d = 4 the centre line has
    // radius 1 and width 2, which fills the disc out to radius 2. The origin is added above
    // because Write_Pline is called directly.
    const float w[2] = {d / 2, d / 2}, b[2] = {1, 1};
    return Write_Pline(2, xs, ys, w, w, b, 1, m_CurLayer.c_str(), m_CurColor.c_str(),
                       m_CurLType.c_str()) >= 0;
}

int CBase_SGT::Draw_DoNutGangJin(float cx, float cy, float r) {
    return Draw_Circle(cx, cy, r, std::max(m_fStirrupSize, 1.01f));
}

int CBase_SGT::Draw_RectGangJin_C(float cx, float cy, float w, float h) {
    return Draw_Rect_C(cx, cy, w, h, m_fStirrupSize);
}

int CBase_SGT::Draw_ForceSymbol(float x1, float y1, float x2, float y2, const char *text,
                                float headLen, float headWidth) {
    Draw_Line(x1, y1, x2, y2, 0);
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len > kTiny) {
        // The head may take the whole line but not more. The default width follows this capped
        // length, while a width passed in is used unchanged.
        const double hl = std::min<double>(headLen > 0 ? headLen : m_fDimArrow, len);
        const float hw = headWidth > 0 ? headWidth : static_cast<float>(hl * 0.6);
        const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
        Draw_Pline(static_cast<float>(x2 - ux * hl), static_cast<float>(y2 - uy * hl), x2, y2, hw,
                   0, 0);
    }
    if (text && *text)
        Draw_Text(x1, y1, m_fTextHeight, 0, text, "BC");
    return 1;
}

int CBase_SGT::Draw_MomentSymbol(float cx, float cy, float r, int clockwise, const char *text) {
    if (!(r > 0))
        return 0;
    Draw_Arc(cx, cy, r, 45, 315, 0);
    // The arc leaves its gap on the right, from 315 to 45 degrees. Clockwise turning ends at 45
    // and counter-clockwise at 315, so the head goes to that end along the matching tangent.
    const double a = (clockwise ? 45 : 315) * kDeg;
    const double tx = clockwise ? std::sin(a) : -std::sin(a); // tangent in the turning sense
    const double ty = clockwise ? -std::cos(a) : std::cos(a);
    const float ex = static_cast<float>(cx + r * std::cos(a)),
                ey = static_cast<float>(cy + r * std::sin(a));
    const float hl = std::min(m_fDimArrow, r);
    Draw_Pline(static_cast<float>(ex - tx * hl), static_cast<float>(ey - ty * hl), ex, ey,
               hl * 0.6f, 0, 0);
    if (text && *text)
        Draw_Text(cx + r * 1.2f, cy, m_fTextHeight, 0, text, "ML");
    return 1;
}

int CBase_SGT::Draw_BreakLine(float x1, float y1, float x2, float y2) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len < kTiny)
        return 0;
    const Vec dir{(x2 - x1) / len, (y2 - y1) / len}, nl = Left(dir);
    // The zigzag takes at most the middle third of the line. With m_fSizeUnit = 1 and a line from
    // 0 to 60 on the x axis, z is 5 and the inner points are (25, 0), (27.5, 5), (32.5, -5) and
    // (35, 0).
    const double z = std::min<double>(m_fSizeUnit * 5, len / 6); // zigzag size
    const Vec m{(x1 + x2) / 2.0, (y1 + y2) / 2.0};
    const Vec pts[6] = {{x1, y1},
                        Add(m, Mul(dir, -z)),
                        Add(Add(m, Mul(dir, -z / 2)), Mul(nl, z)),
                        Add(Add(m, Mul(dir, z / 2)), Mul(nl, -z)),
                        Add(m, Mul(dir, z)),
                        {x2, y2}};
    float xs[6], ys[6];
    for (int i = 0; i < 6; ++i) {
        xs[i] = static_cast<float>(pts[i].x);
        ys[i] = static_cast<float>(pts[i].y);
    }
    return Draw_PLine(6, xs, ys, 0, 0);
}
