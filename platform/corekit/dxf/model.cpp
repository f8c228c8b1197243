// DXF model: tables, entity writers, extents, text width and insertion.
#include "corekit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

float G_RatioText = 1.0f;
CFCoor G_ConCoor_bak;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Compares without regard to case. The length check comes first, so the loop can index both
// strings up to n. The casts to unsigned char are needed because toupper is undefined for negative
// char values, which bytes of 0x80 and above can be.
bool SameName(const std::string &a, const char *b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Table names may not hold the characters CAD programs reject.
std::string CleanName(const char *name, const char *fallback) {
    std::string s = (name && *name) ? name : fallback;
    for (char &c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::strchr("<>/\\\":;?*|=`", c))
            c = '_';
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s.empty() ? std::string(fallback) : s;
}

// Pattern entries follow the DXF convention: positive is a dash, negative a gap, zero a dot. An
// empty pattern is a solid line.
struct KnownLineType {
    const char *name, *desc;
    std::vector<float> pattern;
};

// Built once, on the first call. The names must stay in upper case because Add_LineType compares
// them exactly after raising its own name to upper case.
const std::vector<KnownLineType> &KnownLineTypes() {
    static const std::vector<KnownLineType> k = {
        {"CONTINUOUS", "Solid line", {}},
        {"DASHED", "__ __ __ __", {12.7f, -6.35f}},
        {"HIDDEN", "_ _ _ _ _ _", {6.35f, -3.175f}},
        {"CENTER", "____ _ ____ _", {31.75f, -6.35f, 6.35f, -6.35f}},
        {"DOT", ". . . . . .", {0.0f, -6.35f}},
        {"DASHDOT", "__ . __ . __", {12.7f, -6.35f, 0.0f, -6.35f}},
        {"PHANTOM", "____ _ _ ____", {31.75f, -6.35f, 6.35f, -6.35f, 6.35f, -6.35f}},
        {"DIVIDE", "__ . . __ . .", {12.7f, -6.35f, 0.0f, -6.35f, 0.0f, -6.35f}},
        {"BORDER", "__ __ . __ __", {12.7f, -6.35f, 12.7f, -6.35f, 0.0f, -6.35f}},
    };
    return k;
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Decodes one UTF-8 code point; advances i (invalid bytes count as one).
unsigned NextCodePoint(const std::string &s, std::size_t &i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string is read as a single byte, so the loop below
    // stays inside s.
    if (i + len > s.size())
        len = 1;
    unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// Grows r to hold the point. While any is false, r holds no meaningful bounds, so the first point
// replaces them instead of being merged; otherwise the initial rectangle would leak into the
// result. top holds the smallest y and bottom the largest.
void Include(CFRect &r, bool &any, double x, double y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!any) {
        r.left = r.right = fx;
        r.top = r.bottom = fy;
        any = true;
        return;
    }
    r.left = std::min(r.left, fx);
    r.right = std::max(r.right, fx);
    r.top = std::min(r.top, fy);
    r.bottom = std::max(r.bottom, fy);
}

// Bounding box of the arc about (cx, cy) from a0 to a1 (degrees, ccw).
void IncludeArc(CFRect &r, bool &any, double cx, double cy, double rad, double a0, double a1) {
    // Brings the sweep into (0, 360], so equal start and end angles mean a full circle. From 350
    // to 100, fmod gives -250 and the sweep becomes 110.
    double sweep = std::fmod(a1 - a0, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    Include(r, any, cx + rad * std::cos(a0 * kDeg), cy + rad * std::sin(a0 * kDeg));
    Include(r, any, cx + rad * std::cos(a1 * kDeg), cy + rad * std::sin(a1 * kDeg));
    // Start lies in [0, 360) and the sweep is at most 360, so the arc ends below 720 and the eight
    // candidates 0 to 630 are enough. With start 350 and sweep 110, the candidates 360 and 450 are
    // 10 and 100 past the start and are included; 540 is 190 past it and is not.
    const double start = std::fmod(std::fmod(a0, 360.0) + 360.0, 360.0);
    for (int q = 0; q < 8; ++q) { // the quadrant points within the sweep
        const double a = q * 90.0;
        // The small tolerance keeps a quadrant point that coincides with the arc's end despite
        // rounding.
        if (a >= start && a - start <= sweep + 1e-9) {
            Include(r, any, cx + rad * std::cos(a * kDeg), cy + rad * std::sin(a * kDeg));
        }
    }
}

// Arc of a polyline segment with bulge b from p to q: centre, radius, angles.
bool BulgeArc(double x0, double y0, double x1, double y1, double b, double &cx, double &cy,
              double &rad, double &a0, double &a1) {
    const double dx = x1 - x0, dy = y1 - y0, chord = std::hypot(dx, dy);
    if (chord <= 0 || b == 0)
        return false;
    // A bulge is the tangent of a quarter of the swept angle, positive for counterclockwise. From
    // (0, 0) to (2, 0) with b = 1 the sweep is 180 degrees, rad is 1, h is 0 and the centre is (1,
    // 0); the angles run from 180 to 0, through the point below the chord.
    const double sweep = 4.0 * std::atan(b); // signed, radians
    rad = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    // The cosine turns negative once the sweep passes 180 degrees, which moves the centre to the
    // other side of the chord without a separate case.
    const double h = rad * std::cos(sweep / 2.0); // centre distance from the chord
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double nx = -dy / chord, ny = dx / chord; // left normal
    const double s = sweep > 0 ? 1.0 : -1.0;
    cx = mx + s * h * nx;
    cy = my + s * h * ny;
    double s0 = std::atan2(y0 - cy, x0 - cx) / kDeg, s1 = std::atan2(y1 - cy, x1 - cx) / kDeg;
    // A clockwise arc is returned with its ends exchanged, because IncludeArc reads a0 to a1 as
    // counterclockwise.
    if (sweep < 0)
        std::swap(s0, s1);
    a0 = s0;
    a1 = s1;
    return true;
}

// Index of the table row named name (any case), -1 when missing.
template <class Row> int FindByName(const std::vector<Row> &rows, const char *name) {
    if (!name)
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (SameName(rows[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Angles are in radians and the result is stored row by row, the layout that the matrix form of
// InsertDxf reads. With beta = 0 it reduces to a plain rotation about z by alpha + gamma.
void form_euler_lamda(float alpha, float beta, float gamma, float lamda[9]) {
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double cb = std::cos(beta), sb = std::sin(beta);
    const double cg = std::cos(gamma), sg = std::sin(gamma);
    // Rz(alpha) * Rx(beta) * Rz(gamma)
    const double m[9] = {ca * cg - sa * cb * sg,
                         -ca * sg - sa * cb * cg,
                         sa * sb,
                         sa * cg + ca * cb * sg,
                         -sa * sg + ca * cb * cg,
                         -ca * sb,
                         sb * sg,
                         sb * cg,
                         cb};
    // Tiny values are rounding noise from the trigonometry, such as the cosine of a float near a
    // right angle, and are stored as exact zeros.
    for (int i = 0; i < 9; ++i)
        lamda[i] = static_cast<float>(std::fabs(m[i]) < 1e-7 ? 0.0 : m[i]);
}

// ---------------------------------------------------------------- tables
DXF::DXF() {
    New_MemDxf();
}
DXF::~DXF() = default;

// Puts the tables into the state the other methods rely on: row 0 of each table is the default
// that AddEntity falls back to, line type 0 is BYLAYER and line type 1 is CONTINUOUS. Changing the
// order of these rows breaks the fixed indices used here and in Add_Layer. The stream path is
// dropped as well.
void DXF::New_MemDxf() {
    m_ents.clear();
    m_layers.assign(1, DxfLayer{"0", 7, 1});
    m_ltypes.clear();
    m_ltypes.push_back(DxfLineType{"BYLAYER", "", {}});
    m_ltypes.push_back(DxfLineType{"CONTINUOUS", "Solid line", {}});
    m_styles.assign(1, DxfStyle{"STANDARD", "txt", "", 0, 1});
    m_streamPath.clear();
}

void DXF::Open_MemDxf() {
    New_MemDxf();
}

// Keeps the tables and the stream path, so layer, style and line type indices stay valid; entity
// indices returned earlier do not.
void DXF::ClearAllEntity() {
    m_ents.clear();
}

int DXF::FindLayer(const char *name) const {
    return FindByName(m_layers, name);
}

int DXF::FindStyle(const char *name) const {
    return FindByName(m_styles, name);
}

int DXF::FindLineType(const char *name) const {
    return FindByName(m_ltypes, name);
}

// Finds or creates a layer and returns its index. On an existing layer, a colour outside 1 to 255
// leaves the stored colour alone, so a mere lookup does not recolour it.
int DXF::Add_Layer(const char *name, int color, const char *ltype) {
    const std::string n = CleanName(name, "0");
    int i = FindLayer(n.c_str());
    if (i < 0) {
        DxfLayer l;
        l.name = n;
        // For a new layer without a usable colour, "3" gives colour 3, while "WALL" and "300" both
        // give 7: the first is not wholly a number, the second is out of range.
        if (color < 1 || color > 255) { // a layer named by a colour number takes that colour
            char *end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            color = (end && *end == 0 && v >= 1 && v <= 255) ? static_cast<int>(v) : 7;
        }
        l.color = color;
        l.ltype = 1;
        m_layers.push_back(l);
        i = static_cast<int>(m_layers.size()) - 1;
    } else if (color >= 1 && color <= 255) {
        m_layers[i].color = color;
    }
    if (ltype && *ltype) {
        const int lt = Add_LineType(ltype);
        // Index 0 is BYLAYER, which has no meaning for a layer itself, so the layer keeps the line
        // type it has.
        if (lt >= 1)
            m_layers[i].ltype = lt;
    }
    return i;
}

// Returns the index of the line type, adding a row if needed. Null, empty and BYBLOCK all map to
// row 0 and add nothing.
int DXF::Add_LineType(const char *name) {
    if (!name || !*name)
        return 0;
    if (SameName("BYBLOCK", name))
        return 0; // drawn as by layer
    int i = FindLineType(name);
    if (i >= 0)
        return i;
    DxfLineType lt;
    lt.name = CleanName(name, "CONTINUOUS");
    for (char &c : lt.name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Fills in the description and pattern of a known type, so "dashed" becomes DASHED with the
    // pattern 12.7, -6.35. Other names keep the defaults of DxfLineType.
    for (const KnownLineType &k : KnownLineTypes()) {
        if (lt.name == k.name) {
            lt.description = k.desc;
            lt.pattern = k.pattern;
        }
    }
    m_ltypes.push_back(lt);
    return static_cast<int>(m_ltypes.size()) - 1;
}

// Defines a style or redefines the existing one in place, so its index stays the same. Text
// already written keeps its own width factor, since Write_Text copies that into the entity.
int DXF::Add_STyle(const char *name, const char *font, const char *bigFont, float height,
                   float widthFactor) {
    const std::string n = CleanName(name, "STANDARD");
    int i = FindStyle(n.c_str());
    if (i < 0) {
        m_styles.push_back(DxfStyle{});
        i = static_cast<int>(m_styles.size()) - 1;
    }
    // The reference is taken after the push_back above, which may move the rows.
    DxfStyle &s = m_styles[i];
    s.name = n;
    s.font = (font && *font) ? font : "txt";
    s.bigFont = bigFont ? bigFont : "";
    s.height = (Finite(height) && height > 0) ? height : 0;
    s.widthFactor = (Finite(widthFactor) && widthFactor > 0) ? widthFactor : 1;
    return i;
}

// Resolves the names to table indices, and in doing so may add layers and line types to the
// tables.
DxfEntity DXF::NewEntity(DxfKind kind, const char *layer, const char *color, const char *ltype) {
    DxfEntity e;
    e.kind = kind;
    e.layer = LayerIndex(layer);
    e.color = ParseColor(color);
    e.ltype = LineTypeIndex(ltype);
    return e;
}

int DXF::LayerIndex(const char *name) {
    return Add_Layer(name ? name : "0");
}
int DXF::LineTypeIndex(const char *name) {
    return Add_LineType(name);
}

// Null, empty and unknown names all miss in the lookup; the first two then settle on style 0
// rather than creating a row.
int DXF::StyleIndex(const char *name) {
    const int i = FindStyle(name);
    if (i >= 0)
        return i;
    if (!name || !*name)
        return 0;
    return Add_STyle(name, "txt", "hztxt", 0, 1); // an unknown style is defined on first use
}

// Returns 1 to 255 for a colour index, 0 for by block and 256 for by layer. " red " gives 1, "12"
// gives 12, while "300", "-5" and "12x" give 256.
int DXF::ParseColor(const char *color) {
    if (!color || !*color)
        return 256;
    static const char *names[] = {"RED", "YELLOW", "GREEN", "CYAN", "BLUE", "MAGENTA", "WHITE"};
    std::string s(color);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    s = s.substr(b);
    if (SameName(s, "BYLAYER"))
        return 256;
    if (SameName(s, "BYBLOCK"))
        return 0;
    // The position in names fixes the colour number, RED being 1 and WHITE 7, so the order must
    // not change.
    for (int i = 0; i < 7; ++i)
        if (SameName(s, names[i]))
            return i + 1;
    char *end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The test for an empty string matters when the input was all spaces: strtol would stop at the
    // terminator with the value 0, which would read as by block.
    if (end && *end == 0 && !s.empty()) {
        if (v < 0)
            return 256;
        // Clamped while still a long, so a huge number cannot wrap when narrowed to int.
        return static_cast<int>(std::min<long>(v, 256));
    }
    return 256;
}

// ---------------------------------------------------------------- streaming
int DXF::New(const char *path) {
    // The reset must come first because it clears m_streamPath.
    New_MemDxf();
    m_streamPath = path ? path : "";
    return m_streamPath.empty() ? 0 : 1;
}

int DXF::Write_Tables() {
    return 1;
} // the tables are written with the file
int DXF::Begin_Entity() {
    return 1;
}
int DXF::End_Entity() {
    return 1;
}

// Returns 0 when no path was set by New. The path is cleared whatever the result of the write, so
// a second Close does not write again.
int DXF::Close() {
    if (m_streamPath.empty())
        return 0;
    const int ok = Write_MemDxf_To_File(m_streamPath.c_str(), 1);
    m_streamPath.clear();
    return ok;
}

// ---------------------------------------------------------------- entities
int DXF::AddEntity(const DxfEntity &e) {
    m_ents.push_back(e);
    DxfEntity &a = m_ents.back(); // table indices out of range fall back to the defaults
    if (a.layer < 0 || a.layer >= static_cast<int>(m_layers.size()))
        a.layer = 0;
    if (a.ltype < 0 || a.ltype >= static_cast<int>(m_ltypes.size()))
        a.ltype = 0;
    if (a.style < 0 || a.style >= static_cast<int>(m_styles.size()))
        a.style = 0;
    return static_cast<int>(m_ents.size()) - 1;
}

// The z arguments are ignored. A width above 1 turns the line into a two-point polyline, since the
// line entity built here records no width; smaller widths are dropped. Returns the entity index,
// or -1 for coordinates that are not finite.
int DXF::Write_Line(float x1, float y1, float, float x2, float y2, float, float width,
                    const char *layer, const char *color, const char *ltype) {
    if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2))
        return -1;
    if (Finite(width) && width > 1) {
        const float xs[2] = {x1, x2}, ys[2] = {y1, y2}, w[2] = {width, width};
        return Write_Pline(2, xs, ys, w, w, nullptr, 0, layer, color, ltype);
    }
    DxfEntity e = NewEntity(DxfKind::Line, layer, color, ltype);
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    return AddEntity(e);
}

int DXF::Write_Text(float x, float y, float, float height, float angle, const char *text,
                    const char *style, const char *layer, const char *color, const char *ltype) {
    if (!text || !*text || !Finite(x) || !Finite(y) || !Finite(height) || height <= 0)
        return -1;
    DxfEntity e = NewEntity(DxfKind::Text, layer, color, ltype);
    e.x1 = x;
    e.y1 = y;
    e.height = height;
    e.angle = Finite(angle) ? angle : 0;
    e.style = StyleIndex(style);
    // Copied at this moment, so the entity does not follow later changes to the style.
    e.wfactor = m_styles[e.style].widthFactor;
    e.text = text;
    for (char &c : e.text) // a DXF value is one line
        if (c == '\n' || c == '\r')
            c = ' ';
    return AddEntity(e);
}

// Draws counterclockwise from startDeg to endDeg; equal angles mean a full circle. A wide arc
// becomes an open polyline with bulges.
int DXF::Write_Arc(float cx, float cy, float, float r, float startDeg, float endDeg, float width,
                   const char *layer, const char *color, const char *ltype) {
    if (!Finite(cx) || !Finite(cy) || !Finite(r) || r <= 0 || !Finite(startDeg) || !Finite(endDeg))
        return -1;
    if (Finite(width) && width > 1) {
        double sweep = std::fmod(endDeg - startDeg, 360.0);
        if (sweep <= 0)
            sweep += 360.0;
        // Splits the sweep into pieces of at most 90 degrees, because the bulge of a single piece
        // grows without bound as it nears 360. From 0 to 270 gives k = 3, four vertices and a
        // bulge of tan(22.5 degrees), about 0.414, on each of the first three; the last vertex
        // starts no segment and keeps 0.
        const int k = std::max(1, static_cast<int>(std::ceil(sweep / 90.0)));
        std::vector<float> xs(k + 1), ys(k + 1), w(k + 1, width), b(k + 1, 0);
        for (int i = 0; i <= k; ++i) {
            const double a = (startDeg + sweep * i / k) * kDeg;
            xs[i] = static_cast<float>(cx + r * std::cos(a));
            ys[i] = static_cast<float>(cy + r * std::sin(a));
            if (i < k)
                b[i] = static_cast<float>(std::tan(sweep / k * kDeg / 4.0));
        }
        return Write_Pline(k + 1, xs.data(), ys.data(), w.data(), w.data(), b.data(), 0, layer,
                           color, ltype);
    }
    DxfEntity e = NewEntity(DxfKind::Arc, layer, color, ltype);
    e.x1 = cx;
    e.y1 = cy;
    e.r = r;
    e.a0 = startDeg;
    e.a1 = endDeg;
    return AddEntity(e);
}

int DXF::Write_Circle(float cx, float cy, float, float r, float width, const char *layer,
                      const char *color, const char *ltype) {
    if (!Finite(cx) || !Finite(cy) || !Finite(r) || r <= 0)
        return -1;
    if (Finite(width) && width > 1) { // two half circles of that width
        // A bulge of 1 is tan(45 degrees), a sweep of 180. The polyline must be closed so that the
        // second vertex's bulge draws the half back to the first.
        const float xs[2] = {cx - r, cx + r}, ys[2] = {cy, cy}, w[2] = {width, width},
                    b[2] = {1, 1};
        return Write_Pline(2, xs, ys, w, w, b, 1, layer, color, ltype);
    }
    DxfEntity e = NewEntity(DxfKind::Circle, layer, color, ltype);
    e.x1 = cx;
    e.y1 = cy;
    e.r = r;
    return AddEntity(e);
}

// The arrays xs and ys must hold n values, as must each optional array that is given. bulge[i]
// shapes the segment that starts at vertex i, so the last one counts just for a closed polyline. A
// vertex that is not finite refuses the whole polyline, whereas a bad width or bulge becomes 0.
int DXF::Write_Pline(int n, const float *xs, const float *ys, const float *w0, const float *w1,
                     const float *bulge, int closed, const char *layer, const char *color,
                     const char *ltype) {
    if (n < 2 || !xs || !ys)
        return -1;
    DxfEntity e = NewEntity(DxfKind::Polyline, layer, color, ltype);
    e.closed = closed != 0;
    e.verts.reserve(n);
    for (int i = 0; i < n; ++i) {
        DxfVertex v;
        v.x = xs[i];
        v.y = ys[i];
        if (!Finite(v.x) || !Finite(v.y))
            return -1;
        v.w0 = (w0 && Finite(w0[i]) && w0[i] > 0) ? w0[i] : 0;
        v.w1 = (w1 && Finite(w1[i]) && w1[i] > 0) ? w1[i] : 0;
        v.bulge = (bulge && Finite(bulge[i])) ? bulge[i] : 0;
        e.verts.push_back(v);
    }
    return AddEntity(e);
}

// ---------------------------------------------------------------- queries
float DXF::GetTextWidth(const char *text, float height, float widthFactor,
                        const char *style) const {
    if (!text || !Finite(height) || height <= 0)
        return 0;
    float wf = widthFactor;
    // A factor that is not positive and finite asks for the style's own factor, or 1 if the style
    // is not found.
    if (!(Finite(wf) && wf > 0)) {
        const int s = FindStyle(style);
        wf = s >= 0 ? m_styles[s].widthFactor : 1.0f;
    }
    const std::string t(text);
    double units = 0;
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "%%") == 0 && i + 2 < t.size()) { // %%c %%d %%p: one symbol
            i += 3;
            units += 0.6;
            continue;
        }
        const unsigned cp = NextCodePoint(t, i);
        // Code points from 0x2E80 up, largely East Asian scripts, count as full width, except the
        // halfwidth forms from 0xFF61 to 0xFFDC.
        units += (cp < 0x2E80 || (cp >= 0xFF61 && cp <= 0xFFDC)) ? 0.6 : 1.0;
    }
    return static_cast<float>(units * height * wf);
}

// Returns 1 if at least one point was included, else 0 with a default CFRect in *rect; rect may be
// null. Line widths are not counted, so a wide polyline can reach past the box.
int DXF::GetFRect(CFRect *rect) const {
    CFRect r;
    bool any = false;
    for (const DxfEntity &e : m_ents) {
        switch (e.kind) {
        case DxfKind::Line:
            Include(r, any, e.x1, e.y1);
            Include(r, any, e.x2, e.y2);
            break;
        case DxfKind::Circle:
            Include(r, any, e.x1 - e.r, e.y1 - e.r);
            Include(r, any, e.x1 + e.r, e.y1 + e.r);
            break;
        case DxfKind::Arc:
            IncludeArc(r, any, e.x1, e.y1, e.r, e.a0, e.a1);
            break;
        case DxfKind::Polyline: {
            const std::size_t n = e.verts.size();
            for (std::size_t i = 0; i < n; ++i) {
                const DxfVertex &v = e.verts[i];
                Include(r, any, v.x, v.y);
                // The last vertex starts a segment just when the polyline is closed, and the
                // modulo then wraps to vertex 0. The arc is needed because it can bow out beyond
                // both of its vertices.
                if (v.bulge != 0 && (i + 1 < n || e.closed)) {
                    const DxfVertex &w = e.verts[(i + 1) % n];
                    double cx, cy, rad, a0, a1;
                    if (BulgeArc(v.x, v.y, w.x, w.y, v.bulge, cx, cy, rad, a0, a1))
                        IncludeArc(r, any, cx, cy, rad, a0, a1);
                }
            }
            break;
        }
        case DxfKind::Text: {
            // No style is passed because the entity carries its own factor. The four corners of
            // the turned box follow: with w = 18, h = 10 and angle 90 at the origin they are (0,
            // 0), (0, 18), (-10, 0) and (-10, 18).
            const double w = GetTextWidth(e.text.c_str(), e.height, e.wfactor, nullptr);
            const double c = std::cos(e.angle * kDeg), s = std::sin(e.angle * kDeg);
            const double h = e.height;
            Include(r, any, e.x1, e.y1);
            Include(r, any, e.x1 + w * c, e.y1 + w * s);
            Include(r, any, e.x1 - h * s, e.y1 + h * c);
            Include(r, any, e.x1 + w * c - h * s, e.y1 + w * s + h * c);
            break;
        }
        }
    }
    if (rect)
        *rect = r;
    return any ? 1 : 0;
}

// An empty drawing yields a default CFRect; use the overload returning int to tell that case
// apart.
CFRect DXF::GetFRect() const {
    CFRect r;
    GetFRect(&r);
    return r;
}

// ---------------------------------------------------------------- insertion
int DXF::InsertDxf(const DXF *src, float dx, float dy, float angleDeg, float sx, float sy) {
    const double c = std::cos(angleDeg * kDeg), s = std::sin(angleDeg * kDeg);
    const float m[9] = {static_cast<float>(c * sx),
                        static_cast<float>(-s * sy),
                        0,
                        static_cast<float>(s * sx),
                        static_cast<float>(c * sy),
                        0,
                        0,
                        0,
                        1};
    return InsertDxf(src, m, dx, dy);
}

// Copies the entities of src into this drawing through the upper left 2x2 part of lamda plus the
// shift; the other elements are not read. Returns 0 for a null argument, else 1, even if src holds
// no entities.
int DXF::InsertDxf(const DXF *src, const float *lamda, float dx, float dy) {
    if (!src || !lamda)
        return 0;
    // The copy is needed because the loops below append to the very vectors they would be reading.
    const DXF copy = (src == this) ? *src : DXF(); // inserting a drawing into itself
    const DXF &from = (src == this) ? copy : *src;
    const double m00 = lamda[0], m01 = lamda[1], m10 = lamda[3], m11 = lamda[4];
    const double det = m00 * m11 - m01 * m10;
    // The geometric mean of the two scales: factors 2 and 8 give 4. A circle therefore stays a
    // circle under uneven scaling.
    const double lin = std::sqrt(std::fabs(det)); // length scale for radii and widths
    const bool mirror = det < 0;
    auto mapX = [&](double x, double y) { return static_cast<float>(m00 * x + m01 * y + dx); };
    auto mapY = [&](double x, double y) { return static_cast<float>(m10 * x + m11 * y + dy); };
    // Maps the direction, not a point, so the shift is left out. The result lies between -180 and
    // 180, which IncludeArc normalises.
    auto mapAngle = [&](double deg) {
        const double x = std::cos(deg * kDeg), y = std::sin(deg * kDeg);
        return static_cast<float>(std::atan2(m10 * x + m11 * y, m00 * x + m01 * y) / kDeg);
    };

    std::vector<int> layerMap(from.m_layers.size()), ltMap(from.m_ltypes.size()),
        styleMap(from.m_styles.size());
    // Line types are mapped before layers because a copied layer's line type index has to go
    // through ltMap. In all three tables a row with the same name wins over the source's, so
    // inserted entities take on this drawing's definition.
    for (std::size_t i = 0; i < from.m_ltypes.size(); ++i) {
        ltMap[i] = i == 0 ? 0 : FindLineType(from.m_ltypes[i].name.c_str());
        if (ltMap[i] < 0) {
            m_ltypes.push_back(from.m_ltypes[i]);
            ltMap[i] = static_cast<int>(m_ltypes.size()) - 1;
        }
    }
    for (std::size_t i = 0; i < from.m_layers.size(); ++i) {
        layerMap[i] = FindLayer(from.m_layers[i].name.c_str());
        if (layerMap[i] < 0) {
            DxfLayer l = from.m_layers[i];
            l.ltype = ltMap[std::clamp<int>(l.ltype, 0, static_cast<int>(ltMap.size()) - 1)];
            m_layers.push_back(l);
            layerMap[i] = static_cast<int>(m_layers.size()) - 1;
        }
    }
    for (std::size_t i = 0; i < from.m_styles.size(); ++i) {
        styleMap[i] = FindStyle(from.m_styles[i].name.c_str());
        if (styleMap[i] < 0) {
            m_styles.push_back(from.m_styles[i]);
            styleMap[i] = static_cast<int>(m_styles.size()) - 1;
        }
    }

    m_ents.reserve(m_ents.size() + from.m_ents.size());
    for (const DxfEntity &src_e : from.m_ents) {
        DxfEntity e = src_e;
        e.layer = layerMap[e.layer];
        e.ltype = ltMap[e.ltype];
        e.style = styleMap[e.style];
        switch (e.kind) {
        case DxfKind::Line:
            e.x1 = mapX(src_e.x1, src_e.y1);
            e.y1 = mapY(src_e.x1, src_e.y1);
            e.x2 = mapX(src_e.x2, src_e.y2);
            e.y2 = mapY(src_e.x2, src_e.y2);
            break;
        case DxfKind::Circle:
        case DxfKind::Arc:
            e.x1 = mapX(src_e.x1, src_e.y1);
            e.y1 = mapY(src_e.x1, src_e.y1);
            e.r = static_cast<float>(src_e.r * lin);
            if (e.kind == DxfKind::Arc) {
                e.a0 = mapAngle(src_e.a0);
                e.a1 = mapAngle(src_e.a1);
                // Mirroring reverses the turning direction, so the ends are exchanged to keep the
                // arc counterclockwise. Mirrored in x, an arc from 0 to 90 maps to 180 and 90, and
                // is stored as 90 to 180.
                if (mirror)
                    std::swap(e.a0, e.a1);
            }
            break;
        case DxfKind::Polyline:
            for (DxfVertex &v : e.verts) {
                const float x = v.x, y = v.y;
                v.x = mapX(x, y);
                v.y = mapY(x, y);
                v.w0 = static_cast<float>(v.w0 * lin);
                v.w1 = static_cast<float>(v.w1 * lin);
                if (mirror)
                    v.bulge = -v.bulge;
            }
            break;
        case DxfKind::Text: {
            const double a = src_e.angle * kDeg;
            // Maps the reading direction and the up direction as unit vectors; their new lengths
            // dl and ul are the stretch along and across the text. With sx = 2 and sy = 1 at angle
            // 0, the height stays and the width factor doubles.
            const double dirx = m00 * std::cos(a) + m01 * std::sin(a);
            const double diry = m10 * std::cos(a) + m11 * std::sin(a);
            const double upx = m00 * -std::sin(a) + m01 * std::cos(a);
            const double upy = m10 * -std::sin(a) + m11 * std::cos(a);
            const double dl = std::hypot(dirx, diry), ul = std::hypot(upx, upy);
            double x = m00 * src_e.x1 + m01 * src_e.y1 + dx;
            double y = m10 * src_e.x1 + m11 * src_e.y1 + dy;
            // Mirrored in y, text of height 10 at the origin has its box from 0 down to -10.
            // Moving the start by the mapped height to (0, -10) lets upright text fill that same
            // box.
            if (mirror) { // keep the text readable: the mirrored box, read forwards
                x += upx * src_e.height;
                y += upy * src_e.height;
            }
            e.x1 = static_cast<float>(x);
            e.y1 = static_cast<float>(y);
            e.angle = static_cast<float>(std::atan2(diry, dirx) / kDeg);
            e.height = static_cast<float>(src_e.height * ul);
            // A matrix that flattens the up direction gives ul = 0; the source's factor is then
            // kept to avoid dividing by zero.
            if (ul > 0)
                e.wfactor = static_cast<float>(src_e.wfactor * dl / ul);
            break;
        }
        }
        m_ents.push_back(std::move(e));
    }
    return 1;
}
