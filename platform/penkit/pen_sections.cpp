// The two simplified lining sections on the pen: the straight-wall arch (on
// supports, on a floor slab or on an invert) and the curved-wall arch, as a
// dimensioned sketch, a reinforcement drawing or the centre line under a
// result diagram. Millimetres; origin in the middle of the floor line.
#include "matcodes.h"
#include "penkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr float kPiF = 3.1415927f;
constexpr float kTol = 0.001f; // mm: below it a rise counts as none
constexpr double kRad = 180.0 / 3.1415927;

struct Pt {
    float x = 0, y = 0;
};

// A bar or face line: a circle, a horizontal line y = v or a vertical x = v.
struct BarLine {
    enum Kind { kCircle, kHorizontal, kVertical } kind = kHorizontal;
    float cx = 0, cy = 0, r = 0, v = 0;
    static BarLine Circle(float cx, float cy, float r) { return {kCircle, cx, cy, r, 0}; }
    static BarLine Hor(float y) { return {kHorizontal, 0, 0, 0, y}; }
    static BarLine Ver(float x) { return {kVertical, 0, 0, 0, x}; }
};

// Intersections of a line with a circle.
int LineCircle(const BarLine &l, const BarLine &c, Pt out[2]) {
    const bool vert = l.kind == BarLine::kVertical;
    const float d = vert ? l.v - c.cx : l.v - c.cy;
    const float disc = c.r * c.r - d * d;
    if (disc < 0)
        return 0;
    const float h = std::sqrt(disc);
    if (vert) {
        out[0] = {l.v, c.cy + h};
        out[1] = {l.v, c.cy - h};
    } else {
        out[0] = {c.cx + h, l.v};
        out[1] = {c.cx - h, l.v};
    }
    return 2;
}

// The intersection of two lines nearer to `near`; false when they do not meet.
bool Meet(const BarLine &a, const BarLine &b, Pt near, Pt &p) {
    Pt pts[2];
    int n = 0;
    if (a.kind == BarLine::kCircle && b.kind == BarLine::kCircle) {
        float px[2], py[2];
        n = JH_GetInterPoint_Circle_Circle(a.cx, a.cy, a.r, b.cx, b.cy, b.r, px, py, kTol);
        for (int i = 0; i < n && i < 2; ++i)
            pts[i] = {px[i], py[i]};
    } else if (a.kind == BarLine::kCircle) {
        n = LineCircle(b, a, pts);
    } else if (b.kind == BarLine::kCircle) {
        n = LineCircle(a, b, pts);
    } else if (a.kind != b.kind) {
        const BarLine &h = a.kind == BarLine::kHorizontal ? a : b;
        const BarLine &v = a.kind == BarLine::kVertical ? a : b;
        pts[0] = {v.v, h.v};
        n = 1;
    }
    if (n <= 0)
        return false;
    n = std::min(n, 2);
    int k = 0;
    if (n > 1 && JH_GetDist(pts[1].x, pts[1].y, near.x, near.y) <
                     JH_GetDist(pts[0].x, pts[0].y, near.x, near.y))
        k = 1;
    p = pts[k];
    return true;
}

// The intersection nearer to `near`, else the fallback.
Pt MeetOr(const BarLine &a, const BarLine &b, Pt near, Pt fallback) {
    Pt p;
    return Meet(a, b, near, p) ? p : fallback;
}

// A point on a bar line at the direction of `dir` (circle: seen from its
// centre) or, for a straight line, at the coordinate `at` along it.
Pt OnLine(const BarLine &l, float angle, float at) {
    switch (l.kind) {
    case BarLine::kCircle:
        return {l.cx + l.r * std::cos(angle), l.cy + l.r * std::sin(angle)};
    case BarLine::kHorizontal:
        return {at, l.v};
    default:
        return {l.v, at};
    }
}

Pt Mirror(Pt p) {
    return {-p.x, p.y};
}

// "R=<r>" on a radius leader in the direction dirRad; the leader is jogged when
// the centre lies outside the clear space (|x| > L/2, y < 0 or y > H + f).
void RadiusLabel(CPenSGT_Ex &pen, float L, float H, float f, float cx, float cy, float r,
                 float dirRad) {
    char text[64];
    snprintf(text, sizeof text, "R=%.0f", r);
    const int jog = cx < -L / 2 || cx > L / 2 || cy < 0 || cy > H + f ? 1 : 0;
    pen.Draw_RadiusLeader(jog, cx, cy, r, static_cast<float>(dirRad * kRad), text, 2.5f);
}

std::string NormalBars(const std::string &text, int kind) {
    CGangJin g;
    g.kind = kind;
    if (!g.FromString(text))
        return text;
    return g.ToString(1);
}

struct Station {
    Pt in, out;
};

// The bars of a simplified section: the left ends of the member bars (the
// right half mirrored), the middle points of arched bars and the tie stations
// of the left half per member (0 crown, 1 wall or side arch, 2 bottom).
struct SectionBars {
    float c = 0, tc = 0, tw = 0, tb = 0;
    bool bottom = true;
    bool crownInArc = false, crownOutArc = false, botArc = false, wallArc = false;
    Pt crownIn, crownOut, botIn, botOut;
    Pt crownInMid, crownOutMid, botInMid, botOutMid;
    Pt wallInTop, wallInFoot, wallOutTop, wallOutFoot, wallInMid, wallOutMid;
    Station st[3][3];
};

// Main bars, ties, distribution dots and the labels of the members whose four
// texts are given.
void DrawSectionBars(CPenSGT_Ex &pen, const SectionBars &s, const std::vector<std::string> *bars) {
    const float u = pen.GetAbsLength(1);
    const float c = s.c, tc = s.tc, tw = s.tw, tb = s.tb;
    const Station(&st)[3][3] = s.st;
    auto straight = [&](Pt a, Pt b) {
        const float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y};
        pen.Draw_PLineSteel(2, 2, xs, ys, nullptr, 0, 0, 0, 2);
    };
    auto member = [&](bool arc, Pt leftEnd, Pt mid, bool crown) {
        const Pt rightEnd = Mirror(leftEnd);
        if (!arc) {
            straight(leftEnd, rightEnd);
            return;
        }
        // counter-clockwise: crown right → apex → left, bottom left → low → right
        const float xs[3] = {crown ? rightEnd.x : leftEnd.x, mid.x, crown ? leftEnd.x : rightEnd.x};
        const float ys[3] = {crown ? rightEnd.y : leftEnd.y, mid.y, crown ? leftEnd.y : rightEnd.y};
        pen.Draw_RebarArc3P(xs, ys, 2);
    };
    // counter-clockwise: the left wall top → middle → foot, the right one foot → top
    auto wall = [&](Pt top, Pt mid, Pt foot) {
        if (!s.wallArc) {
            straight(top, foot);
            straight(Mirror(top), Mirror(foot));
            return;
        }
        const float xs[3] = {top.x, mid.x, foot.x}, ys[3] = {top.y, mid.y, foot.y};
        pen.Draw_RebarArc3P(xs, ys, 2);
        const float rx[3] = {-foot.x, -mid.x, -top.x}, ry[3] = {foot.y, mid.y, top.y};
        pen.Draw_RebarArc3P(rx, ry, 2);
    };
    member(s.crownInArc, s.crownIn, s.crownInMid, true);
    member(s.crownOutArc, s.crownOut, s.crownOutMid, true);
    if (s.bottom) {
        member(s.botArc, s.botIn, s.botInMid, false);
        member(s.botArc, s.botOut, s.botOutMid, false);
    }
    wall(s.wallInTop, s.wallInMid, s.wallInFoot);
    wall(s.wallOutTop, s.wallOutMid, s.wallOutFoot);

    Pt dots[3][3][2] = {};
    for (int g = 0; g < 3; ++g) {
        if (g == 2 && !s.bottom)
            continue;
        for (int k = 0; k < 3; ++k) {
            const Pt a = st[g][k].in, b = st[g][k].out;
            const float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y};
            const int code = g == 0 ? -2 : 2;
            pen.Draw_RebarPLine(1, 2, xs, ys, nullptr, code, code);
            const float len = JH_GetDist(a.x, a.y, b.x, b.y);
            if (len <= 0)
                continue;
            const float dx = (b.x - a.x) / len, dy = (b.y - a.y) / len; // across the member
            const float tx = -dy, ty = dx;                              // along it
            dots[g][k][0] = {a.x + 0.5f * u * (dx + tx), a.y + 0.5f * u * (dy + ty)};
            dots[g][k][1] = {b.x + 0.5f * u * (-dx + tx), b.y + 0.5f * u * (-dy + ty)};
            const float px[2] = {dots[g][k][0].x, dots[g][k][1].x};
            const float py[2] = {dots[g][k][0].y, dots[g][k][1].y};
            pen.Draw_DotSteels(2, px, py);
        }
    }

    // Bar labels of the members whose four texts are given.
    const int nBars = bars ? static_cast<int>(bars->size()) : 0;
    const float run = 10 * u;
    for (int g = 0; g < 3; ++g) {
        const int row = g == 2 ? 2 : g; // rows: 0 crown, 1 walls, 2 bottom
        if (row * 4 + 4 > nBars || (g == 2 && !s.bottom))
            continue;
        const std::string inner = NormalBars((*bars)[row * 4 + 0], 1);
        const std::string outer = NormalBars((*bars)[row * 4 + 1], 1);
        const std::string ties = NormalBars((*bars)[row * 4 + 2], 2);
        const std::string dist = NormalBars((*bars)[row * 4 + 3], 1);
        const float t = g == 0 ? tc : g == 1 ? tw : tb;
        const Pt a = st[g][0].in, b = st[g][0].out;
        const Pt mid0 = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float off = 2 * u + t / 2;
        const float dpx[2] = {dots[g][0][0].x, dots[g][0][1].x};
        const float dpy[2] = {dots[g][0][0].y, dots[g][0][1].y};
        // main bars start on their bar halfway between stations 1 and 2 and
        // reach 3u beyond the member's face
        auto mainLabel = [&](int side, const std::string &text, float dir) {
            const Pt p1 = side == 0 ? st[g][1].in : st[g][1].out;
            const Pt p2 = side == 0 ? st[g][2].in : st[g][2].out;
            const Pt p = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
            const Pt q = side == 0 ? st[g][1].out : st[g][1].in; // across, away from the face
            const float len = JH_GetDist(p1.x, p1.y, q.x, q.y);
            if (len <= 0)
                return;
            const float ex = (p1.x - q.x) / len, ey = (p1.y - q.y) / len; // towards the face
            pen.Draw_LeaderSteelDim(p.x, p.y, ex * (c + 3 * u), ey * (c + 3 * u), run, dir,
                                    text.c_str(), "TC", -1, false, "");
        };
        if (g == 1) {
            pen.Draw_LeaderSteelDim(2, dpx, dpy, off, 0, run, 0, dist.c_str(), "TC", -1, false, "");
            const Pt w = {(st[1][1].in.x + st[1][1].out.x) / 2, st[1][1].in.y};
            pen.Draw_LeaderSteelDim(w.x, w.y, off, -2 * u, run, 0, ties.c_str(), "TC", -1, false,
                                    "");
            mainLabel(0, inner, 0);
            mainLabel(1, outer, 180);
        } else {
            pen.Draw_LeaderSteelDim(mid0.x, mid0.y, -off, off, run, 180, ties.c_str(), "TC", -1,
                                    false, "");
            pen.Draw_LeaderSteelDim(2, dpx, dpy, -off, g == 0 ? -off : off, run, 180, dist.c_str(),
                                    "TC", -1, false, "");
            mainLabel(0, inner, g == 0 ? 0 : 180);
            mainLabel(1, outer, 180);
        }
    }
}

// Outline pieces shared by both sections.
using Drawing = CPenSGT_Ex::SectionDrawing;
using Bottom = CPenSGT_Ex::SectionBottom;

void Line(CPenSGT_Ex &pen, int type, Pt a, Pt b, const char *layer, const char *col) {
    pen.CPenSGT::Draw_Line(type, a.x, a.y, b.x, b.y, false, layer, col);
}
void Arc3(CPenSGT_Ex &pen, int type, Pt a, Pt m, Pt b, const char *layer, const char *col) {
    const float xs[3] = {a.x, m.x, b.x}, ys[3] = {a.y, m.y, b.y};
    pen.Draw_Arc3P(type, xs, ys, false, layer, col);
}

// Line type and colour of face m (0 inner, 1 centre line, 2 outer); false
// when the drawing leaves that face out.
bool FaceStyle(int m, Drawing d, bool centreLine, const char *color, int &type, const char *&col) {
    if (m == 1 ? !centreLine : d == Drawing::UnderDiagram)
        return false;
    type = m == 1 ? CPenSGT::LT_THIN : d == Drawing::Sketch ? CPenSGT::LT_THICK : CPenSGT::LT_THIN;
    col = m == 1 ? (d == Drawing::UnderDiagram ? color : "8") : color;
    return true;
}

// The symmetry axis from (0, y0) upward over len, then the title at (0, yt).
void AxisAndTitle(CPenSGT_Ex &pen, float y0, float len, const char *title, float yt,
                  const char *layer) {
    pen.Draw_AxisLine(0, y0, 0, len, "", false, false, nullptr, nullptr);
    if (title) {
        pen.SetJTState(1);
        pen.Draw_DrawingName(0, yt, title, false, 82, layer, layer);
        pen.SetJTState(0);
    }
}

// The vertical chain through the levels ys at x (its line through xLine) and
// the horizontal chain through xs at y (its line through yLine).
void DimensionChains(CPenSGT_Ex &pen, float x, const float (&ys)[6], float xLine, int n,
                     const float *xs, float y, float yLine, const char *layer) {
    const float vx[6] = {x, x, x, x, x, x};
    pen.Draw_ContinueDim(0, 6, vx, ys, nullptr, xLine, 0, 90, "TC", layer, layer);
    const float hy[6] = {y, y, y, y, y, y};
    pen.Draw_ContinueDim(0, n, xs, hy, nullptr, 0, yLine, 0, "TC", layer, layer);
}

// The straight-wall section as drawn: its circles, the outer crown and the key
// points of the left side per face (0 inner, 1 centre line, 2 outer).
class StraightWalls {
  public:
    StraightWalls(CPenSGT_Ex &pen, const CPenSGT_Ex::ZhiQiangGongOptions &o)
        : pen_(pen), o_(o), L(o.L), H(o.H), f(o.f), tc(o.tc), tw(o.tw), tb(o.tb),
          // the level of the bottom: none at 1 mm above the floor line, a slab at 0
          fi(o.bottom == Bottom::None   ? -1.0f
             : o.bottom == Bottom::Slab ? 0.0f
                                        : o.fi),
          bottom(fi < 0       ? Bottom::None
                 : fi <= kTol ? Bottom::Slab
                              : Bottom::Invert),
          u(pen.GetAbsLength(1)), crownArc(f >= kTol), Ro(o.Ro) {}

    // Circles and key points; false when a circle cannot be formed.
    bool Form();
    // -1 when the outer crown lies below the bottom or cuts the inner crown.
    int Consistency() const;
    void DrawOutline();
    // Supports and ground strip (no bottom), symmetry axis and title.
    void DrawAround();
    void DrawDimensions();
    void DrawRadii();
    void DrawBars();

  private:
    void DrawSupportsAndGround();
    void DrawAxisAndTitle();

    CPenSGT_Ex &pen_;
    const CPenSGT_Ex::ZhiQiangGongOptions &o_;
    const float L, H, f, tc, tw, tb;
    const float fi;
    const Bottom bottom;
    const float u;
    const bool crownArc;
    float Ro;
    bool derived = false;
    float r0 = 0, c0x = 0, c0y = 0, ri = 0, cix = 0, ciy = 0;
    float ocy = 0; // outer crown centre (0, ocy)
    Pt top[3], foot[3];
    bool topMeets[3] = {true, true, true}, footMeets[3] = {true, true, true};
};

bool StraightWalls::Form() {
    if (crownArc) {
        const float xs[3] = {L / 2, 0, -L / 2}, ys[3] = {H, H + f, H};
        if (!GetCircleBy3Points(xs, ys, &r0, &c0x, &c0y))
            return false;
    }
    if (bottom == Bottom::Invert) {
        const float xs[3] = {L / 2, 0, -L / 2}, ys[3] = {0, -fi, 0};
        if (!GetCircleBy3Points(xs, ys, &ri, &cix, &ciy))
            return false;
    }
    if (o_.deriveRo && crownArc) {
        Ro = r0 + tc;
        derived = true;
    }
    ocy = H + f + tc - Ro;
    const float yLow = -fi - tb; // lowest level of the wall lines searched
    top[0] = {-L / 2, H};
    foot[0] = {-L / 2, 0};
    if (Ro > 0) {
        Pt p;
        const BarLine wall = BarLine::Ver(-L / 2 - tw);
        if (Meet(wall, BarLine::Circle(0, ocy, Ro), top[0], p) && p.y <= H + f + tc + kTol &&
            p.y >= yLow - kTol)
            top[2] = p;
        else
            top[2] = {-L / 2 - tw, H + f + tc}, topMeets[2] = false;
    } else {
        top[2] = {-L / 2 - tw, H + f + tc};
    }
    if (topMeets[2])
        top[1] = {(top[0].x + top[2].x) / 2, (top[0].y + top[2].y) / 2};
    else
        top[1] = {-L / 2 - tw / 2, H + f + tc}, topMeets[1] = false;
    for (int m = 1; m <= 2; ++m) {
        if (bottom == Bottom::Invert) {
            Pt p;
            if (Meet(BarLine::Ver(-L / 2 - m * tw / 2), BarLine::Circle(cix, ciy, ri + m * tb / 2),
                     foot[0], p) &&
                p.y <= H + f + tc + kTol && p.y >= yLow - kTol)
                foot[m] = p;
            else
                foot[m] = {-L / 2 - m * tw / 2, -fi - tb}, footMeets[m] = false;
        } else {
            foot[m] = {-L / 2 - m * tw / 2, bottom == Bottom::None ? 0.0f : -m * tb / 2};
        }
    }
    return true;
}

int StraightWalls::Consistency() const {
    if (top[2].y < (bottom == Bottom::None ? 0.0f : -fi - tb))
        return -1;
    if (o_.drawing == Drawing::UnderDiagram || !(Ro > 0) || !topMeets[2])
        return 1;
    // the outer crown must stay clear of the inner one
    const float oa0 = JH_GetAngle(0, ocy, -top[2].x, top[2].y);
    const float oa1 = JH_GetAngle(0, ocy, top[2].x, top[2].y);
    float px[2], py[2];
    if (crownArc) {
        const float ia0 = JH_GetAngle(c0x, c0y, L / 2, H), ia1 = JH_GetAngle(c0x, c0y, -L / 2, H);
        if (!derived && JH_GetInterPoint_Arc_Arc(0, ocy, Ro, oa0, oa1, c0x, c0y, r0, ia0, ia1, px,
                                                 py, kTol) > 0)
            return -1;
    } else if (JH_GetInterPoint_LineSection_Arc(-L / 2, H, L / 2, H, 0, ocy, Ro, oa0, oa1, px, py,
                                                kTol) > 0) {
        return -1;
    }
    return 1;
}

void StraightWalls::DrawOutline() {
    const char *layer = o_.layer;
    for (int m = 0; m <= 2; ++m) {
        int type = 0;
        const char *col = nullptr;
        if (!FaceStyle(m, o_.drawing, o_.centreLine, o_.color, type, col))
            continue;
        const Pt lt = top[m], rt = Mirror(top[m]), lf = foot[m], rf = Mirror(foot[m]);
        // crown
        const bool flat = (m == 0 && !crownArc) || (m > 0 && Ro <= 0);
        if (flat) {
            Line(pen_, type, rt, lt, layer, col);
        } else if (!topMeets[m]) {
            if (m == 0)
                pen_.CPenSGT::Draw_Circle(type, c0x, c0y, r0, false, layer, col);
            else
                pen_.CPenSGT::Draw_Circle(type, 0, ocy, m == 2 ? Ro : Ro - tc / 2, false, layer,
                                          col);
        } else {
            Arc3(pen_, type, rt, {0, H + f + m * tc / 2}, lt, layer, col);
        }
        // bottom
        if (bottom == Bottom::Invert) {
            if (!footMeets[m])
                pen_.CPenSGT::Draw_Circle(type, 0, ri - fi, ri + m * tb / 2, false, layer, col);
            else
                Arc3(pen_, type, lf, {0, -fi - m * tb / 2}, rf, layer, col);
        } else if (bottom == Bottom::Slab) {
            Line(pen_, type, lf, rf, layer, col);
        } else if (o_.drawing != Drawing::UnderDiagram && m > 0) {
            Line(pen_, type, lf, {-L / 2, 0}, layer, col);
            Line(pen_, type, rf, {L / 2, 0}, layer, col);
        }
        // walls
        Line(pen_, type, lt, lf, layer, col);
        Line(pen_, type, rt, rf, layer, col);
    }
}

void StraightWalls::DrawAround() {
    if (bottom == Bottom::None)
        DrawSupportsAndGround();
    DrawAxisAndTitle();
}

void StraightWalls::DrawSupportsAndGround() {
    const Drawing d = o_.drawing;
    if (d == Drawing::Sketch || d == Drawing::UnderDiagram) {
        const auto type = static_cast<unsigned>(std::clamp(o_.supportType, 0, 2));
        pen_.Draw_Support(-(L / 2 + tw / 2), 0, type, o_.layer, o_.color);
        pen_.Draw_Support(L / 2 + tw / 2, 0, type, o_.layer, o_.color);
    }
    if (d == Drawing::Sketch || d == Drawing::Reinforcement) {
        const float s = std::min(H / 5, 100.0f);
        const float xs[4] = {-L / 2, L / 2, L / 2, -L / 2}, ys[4] = {2 * s, 2 * s, 3 * s, 3 * s};
        pen_.CPenSGT::Draw_PLine(CPenSGT::LT_THIN, 4, xs, ys, true, o_.layer, o_.color);
    }
}

void StraightWalls::DrawAxisAndTitle() {
    const float y0 = bottom == Bottom::None   ? -2 * u
                     : bottom == Bottom::Slab ? -tb - 2 * u
                                              : -fi - tb - 2 * u;
    const float yt = bottom != Bottom::None ? (bottom == Bottom::Slab ? -tb : -fi - tb)
                     : (o_.supportType == 1 || o_.drawing == Drawing::Reinforcement) ? -2 * u
                                                                                     : -8 * u;
    AxisAndTitle(pen_, y0, H + f + tc - y0 + 4 * u, o_.title, yt - 22 * u, o_.layer);
}

void StraightWalls::DrawDimensions() {
    float ys[6] = {-fi - tb, -fi, 0, H, H + f, H + f + tc};
    if (bottom == Bottom::None)
        ys[0] = ys[1] = 0;
    else if (bottom == Bottom::Slab)
        ys[0] = -tb, ys[1] = 0;
    float yd = -fi - tb - 5 * u;
    if (bottom == Bottom::Slab)
        yd = -tb - 5 * u;
    else if (bottom == Bottom::None)
        yd = (o_.supportType == 0 || o_.supportType == 2) && o_.drawing != Drawing::Reinforcement
                 ? -8 * u
                 : -2 * u;
    const float hx[4] = {-L / 2 - tw, -L / 2, L / 2, L / 2 + tw};
    DimensionChains(pen_, L / 2 + tw + u, ys, L / 2 + tw + 6 * u, 4, hx, yd, yd - 5 * u, o_.layer);
}

void StraightWalls::DrawRadii() {
    if (crownArc) {
        float a = JH_GetAngle(c0x, c0y, L / 2, H);
        if (a > 3.1415827f)
            a = 0;
        RadiusLabel(pen_, L, H, f, c0x, c0y, r0, a + (kPiF / 2 - a) / 2);
    }
    if (bottom == Bottom::Invert) {
        const float a = JH_GetAngle(cix, ciy, L / 2, 0);
        RadiusLabel(pen_, L, H, f, cix, ciy, ri, a - (a - 4.712389f) / 4);
    }
    if (Ro > 0 && !derived) {
        float a = JH_GetAngle(0, ocy, -top[2].x, top[2].y);
        if (a > 3.1415827f)
            a = 0;
        RadiusLabel(pen_, L, H, f, 0, ocy, Ro, a + (kPiF / 2 - a) / 4);
    }
}

// Bar lines at the cover c inside the faces, their ends and the tie stations.
void StraightWalls::DrawBars() {
    const float c = std::max(std::min({tc, tw, tb}) / 5, 40.0f);
    const BarLine crownIn = crownArc ? BarLine::Circle(c0x, c0y, r0 + c) : BarLine::Hor(H + f + c);
    const BarLine crownOut =
        Ro > 0 ? BarLine::Circle(0, ocy, Ro - c) : BarLine::Hor(H + f + tc - c);
    const BarLine wallIn = BarLine::Ver(-L / 2 - c), wallOut = BarLine::Ver(-L / 2 - tw + c);
    const bool invert = bottom == Bottom::Invert;
    const BarLine botIn = invert ? BarLine::Circle(cix, ciy, ri + c) : BarLine::Hor(-fi - c);
    const BarLine botOut =
        invert ? BarLine::Circle(cix, ciy, ri + tb - c) : BarLine::Hor(-fi - tb + c);
    const Pt cornerTop = top[0], cornerFoot = foot[0];
    const float dw = std::min(2 * tw / 3, tw - 2 * c), dc = std::min(2 * tc / 3, tc - 2 * c),
                db = std::min(2 * tb / 3, tb - 2 * c);
    const BarLine anchorWall = BarLine::Ver(-L / 2 - dw);
    const BarLine anchorCrown =
        Ro > 0 ? BarLine::Circle(0, ocy, Ro - 2 * c) : BarLine::Hor(H + f + dc);
    const BarLine anchorBot = invert ? BarLine::Circle(cix, ciy, ri + db) : BarLine::Hor(-fi - db);
    const Pt innerCorner = MeetOr(crownIn, wallIn, cornerTop, {-L / 2 - c, H + c});
    const Pt innerFootCorner = MeetOr(botIn, wallIn, cornerFoot, {-L / 2 - c, -c});
    const Pt outerTop = MeetOr(crownOut, wallOut, cornerTop, {-L / 2 - tw + c, H + f + tc - c});
    const Pt crownInEnd = MeetOr(crownIn, anchorWall, top[1], innerCorner);
    const Pt wallInTop = MeetOr(wallIn, anchorCrown, top[1], innerCorner);
    Pt outerFoot, botInEnd, wallInFoot;
    if (bottom == Bottom::None) {
        outerFoot = {-L / 2 - tw + c, 1 - tb + c};
        wallInFoot = {-L / 2 - c, 1 - db};
        botInEnd = wallInFoot;
    } else {
        outerFoot = MeetOr(botOut, wallOut, cornerFoot, {-L / 2 - tw + c, -fi - tb + c});
        botInEnd = MeetOr(botIn, anchorWall, foot[1], innerFootCorner);
        wallInFoot = MeetOr(wallIn, anchorBot, foot[1], innerFootCorner);
    }
    // Ties and distribution bars at three stations of each member's left half.
    auto tieOuter = [&](Pt in, bool crown, float angleIn) -> Pt {
        if (crown && Ro > 0)
            return OnLine(crownOut, JH_GetAngle(0, ocy, in.x, in.y), 0);
        const BarLine &o = crown ? crownOut : botOut;
        if (o.kind == BarLine::kCircle)
            return OnLine(o, angleIn, 0);
        return {in.x, o.v};
    };
    SectionBars s;
    Station(&st)[3][3] = s.st;
    for (int k = 0; k < 3; ++k) {
        // crown
        if (crownArc) {
            const float a0 = JH_GetAngle(c0x, c0y, 0, H + f + tc / 2);
            float aT = JH_GetAngle(c0x, c0y, top[1].x, top[1].y);
            const float a = a0 + (aT - a0) * k / 3;
            st[0][k].in = OnLine(crownIn, a, 0);
            st[0][k].out = tieOuter(st[0][k].in, true, a);
        } else {
            st[0][k].in = OnLine(crownIn, 0, -L * k / 6);
            st[0][k].out = tieOuter(st[0][k].in, true, 0);
        }
        // wall
        const float yw = H * (3 - k) / 4;
        st[1][k].in = OnLine(wallIn, 0, yw);
        st[1][k].out = OnLine(wallOut, 0, yw);
        // bottom
        if (invert) {
            const float a0 = JH_GetAngle(cix, ciy, 0, -fi - tb / 2);
            const float aF = JH_GetAngle(cix, ciy, foot[1].x, foot[1].y);
            const float a = a0 + (aF - a0) * k / 3;
            st[2][k].in = OnLine(botIn, a, 0);
            st[2][k].out = OnLine(botOut, a, 0);
        } else {
            st[2][k].in = OnLine(botIn, 0, -L * k / 6);
            st[2][k].out = {st[2][k].in.x, botOut.v};
        }
    }
    s.c = c, s.tc = tc, s.tw = tw, s.tb = tb;
    s.bottom = bottom != Bottom::None;
    s.crownInArc = crownArc, s.crownOutArc = Ro > 0 || crownArc, s.botArc = invert;
    s.crownIn = crownInEnd, s.crownOut = outerTop, s.botIn = botInEnd, s.botOut = outerFoot;
    s.crownInMid = {0, H + f + c}, s.crownOutMid = {0, H + f + tc - c};
    s.botInMid = {0, -fi - c}, s.botOutMid = {0, -fi - tb + c};
    s.wallInTop = wallInTop, s.wallInFoot = wallInFoot, s.wallOutTop = outerTop,
    s.wallOutFoot = outerFoot;
    DrawSectionBars(pen_, s, o_.bars);
}

// The curved-wall section as drawn: crown, side-arch and invert circles and
// the key points of the left side per face (0 inner, 1 centre line, 2 outer).
class CurvedWalls {
  public:
    CurvedWalls(CPenSGT_Ex &pen, const CPenSGT_Ex::QvQiangGongOptions &o)
        : pen_(pen), o_(o), L(o.L), H(o.H), f(o.f), fs(o.fs), fi(o.fi), tc(o.tc), tb(o.tb),
          u(pen.GetAbsLength(1)), crownArc(f >= kTol), sideArc(fs >= kTol), invertArc(fi >= kTol) {}

    // Circles and key points; false when a circle cannot be formed.
    bool Form();
    void DrawOutline();
    // The clear space (sketch and reinforcement), symmetry axis and title.
    void DrawAround();
    void DrawDimensions();
    void DrawRadii();
    void DrawBars();

  private:
    // Face lines at depth d beyond the inner face of each member.
    BarLine CrownAt(float d) const {
        return crownArc ? BarLine::Circle(c0x, c0y, r0 + d) : BarLine::Hor(H + f + d);
    }
    BarLine InvertAt(float d) const {
        return invertArc ? BarLine::Circle(cix, ciy, ri + d) : BarLine::Hor(-fi - d);
    }
    BarLine SideAt(float d) const {
        return sideArc ? BarLine::Circle(c2x, c2y, r2 + d) : BarLine::Ver(-L / 2 - fs - d);
    }

    CPenSGT_Ex &pen_;
    const CPenSGT_Ex::QvQiangGongOptions &o_;
    const float L, H, f, fs, fi, tc, tb;
    const float u;
    const bool crownArc, sideArc, invertArc;
    float r0 = 0, c0x = 0, c0y = 0, r2 = 0, c2x = 0, c2y = 0, ri = 0, cix = 0, ciy = 0;
    Pt top[3], foot[3];
    bool topMeets[3] = {true, true, true}, footMeets[3] = {true, true, true};
};

bool CurvedWalls::Form() {
    if (crownArc) {
        const float xs[3] = {L / 2, 0, -L / 2}, ys[3] = {H, H + f, H};
        if (!GetCircleBy3Points(xs, ys, &r0, &c0x, &c0y))
            return false;
    }
    if (invertArc) {
        const float xs[3] = {L / 2, 0, -L / 2}, ys[3] = {0, -fi, 0};
        if (!GetCircleBy3Points(xs, ys, &ri, &cix, &ciy))
            return false;
    }
    if (sideArc) {
        const float xs[3] = {-L / 2, -L / 2 - fs, -L / 2}, ys[3] = {H, H / 2, 0};
        if (!GetCircleBy3Points(xs, ys, &r2, &c2x, &c2y))
            return false;
        c2y = H / 2;
    }
    top[0] = {-L / 2, H};
    foot[0] = {-L / 2, 0};
    for (int m = 1; m <= 2; ++m) {
        Pt p;
        if (Meet(CrownAt(m * tc / 2), SideAt(m * tc / 2), top[0], p))
            top[m] = p;
        else
            top[m] = {-L / 2 - fs - m * tc / 2, H + f + m * tc / 2}, topMeets[m] = false;
        if (Meet(InvertAt(m * tb / 2), SideAt(m * tc / 2), foot[0], p))
            foot[m] = p;
        else
            foot[m] = {-L / 2 - fs - m * tc / 2, -fi - m * tb / 2}, footMeets[m] = false;
    }
    return true;
}

void CurvedWalls::DrawOutline() {
    const char *layer = o_.layer;
    for (int m = 0; m <= 2; ++m) {
        int type = 0;
        const char *col = nullptr;
        if (!FaceStyle(m, o_.drawing, o_.centreLine, nullptr, type, col))
            continue;
        const Pt lt = top[m], rt = Mirror(top[m]), lf = foot[m], rf = Mirror(foot[m]);
        if (!crownArc)
            Line(pen_, type, rt, lt, layer, col);
        else if (!topMeets[m])
            pen_.CPenSGT::Draw_Circle(type, c0x, c0y, r0 + m * tc / 2, false, layer, col);
        else
            Arc3(pen_, type, rt, {0, H + f + m * tc / 2}, lt, layer, col);
        if (!invertArc)
            Line(pen_, type, lf, rf, layer, col);
        else if (!footMeets[m])
            pen_.CPenSGT::Draw_Circle(type, cix, ciy, ri + m * tb / 2, false, layer, col);
        else
            Arc3(pen_, type, lf, {0, -fi - m * tb / 2}, rf, layer, col);
        for (int side = 0; side < 2; ++side) {
            const Pt a = side == 0 ? lt : rt, b = side == 0 ? lf : rf;
            if (!sideArc) {
                Line(pen_, type, a, b, layer, col);
            } else if (!topMeets[m] || !footMeets[m]) {
                pen_.CPenSGT::Draw_Circle(type, side == 0 ? c2x : -c2x, c2y, r2 + m * tc / 2, false,
                                          layer, col);
            } else {
                const float xm = side == 0 ? -L / 2 - fs - m * tc / 2 : L / 2 + fs + m * tc / 2;
                // counter-clockwise: the left arc from top to foot, the right from foot to top
                Arc3(pen_, type, side == 0 ? a : b, {xm, H / 2}, side == 0 ? b : a, layer, col);
            }
        }
    }
}

void CurvedWalls::DrawAround() {
    if (o_.drawing == Drawing::Sketch || o_.drawing == Drawing::Reinforcement) {
        const float xs[4] = {-L / 2, L / 2, L / 2, -L / 2}, ys[4] = {0, 0, H, H};
        pen_.CPenSGT::Draw_PLine(CPenSGT::LT_DASHED, 4, xs, ys, true, o_.layer, nullptr);
    }
    AxisAndTitle(pen_, -fi - tb - 2 * u, H + f + tc + fi + tb + 8 * u, o_.title, -fi - tb - 22 * u,
                 o_.layer);
}

void CurvedWalls::DrawDimensions() {
    const float ys[6] = {-fi - tb, -fi, 0, H, H + f, H + f + tc};
    const float hx[6] = {-L / 2 - fs - tc, -L / 2 - fs, -L / 2, L / 2, L / 2 + fs, L / 2 + fs + tc};
    DimensionChains(pen_, L / 2 + fs + tc + u, ys, L / 2 + fs + tc + 6 * u, 6, hx, -fi - tb - 5 * u,
                    -fi - tb - 10 * u, o_.layer);
}

void CurvedWalls::DrawRadii() {
    if (crownArc) {
        float a = JH_GetAngle(c0x, c0y, L / 2, H);
        if (a > 3.1415927f)
            a = 0;
        RadiusLabel(pen_, L, H, f, c0x, c0y, r0, a + (kPiF / 2 - a) / 4);
    }
    if (invertArc) {
        float a = JH_GetAngle(cix, ciy, L / 2, 0);
        if (a < kPiF / 2)
            a = 6.2831855f;
        RadiusLabel(pen_, L, H, f, cix, ciy, ri, a - (a - 4.712389f) / 4);
    }
    if (sideArc) {
        float a = JH_GetAngle(-c2x, c2y, L / 2, H);
        if (a > kPiF)
            a -= 2 * kPiF; // the wall top seen from the right arc's centre lies just above it
        RadiusLabel(pen_, L, H, f, -c2x, c2y, r2, a / 2);
    }
}

// Every bar line concentric with its face at the cover c.
void CurvedWalls::DrawBars() {
    const float c = std::min(std::min(tc, tb) / 5, 40.0f);
    const float dc = std::min(2 * tc / 3, tc - 2 * c), db = std::min(2 * tb / 3, tb - 2 * c);
    const BarLine crownIn = CrownAt(c), crownOut = CrownAt(tc - c);
    const BarLine botIn = InvertAt(c), botOut = InvertAt(tb - c);
    const BarLine wallIn = SideAt(c), wallOut = SideAt(tc - c);
    const Pt innerTop = MeetOr(crownIn, wallIn, top[0], {-L / 2 - fs - c, H + f + c});
    const Pt innerFoot = MeetOr(botIn, wallIn, foot[0], {-L / 2 - fs - c, -fi - c});
    const Pt outerTop = MeetOr(crownOut, wallOut, top[0], {-L / 2 - fs - tc + c, H + f + tc - c});
    const Pt outerFoot = MeetOr(botOut, wallOut, foot[0], {-L / 2 - fs - tc + c, -fi - tb + c});
    // Anchorage of an inner bar into the adjoining member; dropped when it
    // spans less than 3 degrees at the centre of the arched crown or invert.
    auto anchor = [&](const BarLine &bar, const BarLine &depth, Pt near, Pt corner, bool arc,
                      float ccx, float ccy) {
        Pt p;
        if (!Meet(bar, depth, near, p))
            return corner;
        if (arc) {
            float da = std::fabs(JH_GetAngle(ccx, ccy, p.x, p.y) -
                                 JH_GetAngle(ccx, ccy, corner.x, corner.y));
            da = std::min(da, 2 * kPiF - da);
            if (da < kPiF / 60)
                return corner;
        }
        return p;
    };
    const Pt crownInEnd = anchor(crownIn, SideAt(dc), top[1], innerTop, crownArc, c0x, c0y);
    const Pt wallInTop = anchor(wallIn, CrownAt(dc), top[1], innerTop, crownArc, c0x, c0y);
    const Pt botInEnd = anchor(botIn, SideAt(dc), foot[1], innerFoot, invertArc, cix, ciy);
    const Pt wallInFoot = anchor(wallIn, InvertAt(db), foot[1], innerFoot, invertArc, cix, ciy);

    SectionBars s;
    s.c = c, s.tc = tc, s.tw = tc, s.tb = tb;
    s.crownInArc = s.crownOutArc = crownArc, s.botArc = invertArc, s.wallArc = sideArc;
    s.crownIn = crownInEnd, s.crownOut = outerTop, s.botIn = botInEnd, s.botOut = outerFoot;
    s.crownInMid = {0, H + f + c}, s.crownOutMid = {0, H + f + tc - c};
    s.botInMid = {0, -fi - c}, s.botOutMid = {0, -fi - tb + c};
    s.wallInTop = wallInTop, s.wallInFoot = wallInFoot, s.wallOutTop = outerTop,
    s.wallOutFoot = outerFoot;
    s.wallInMid = {-L / 2 - fs - c, H / 2}, s.wallOutMid = {-L / 2 - fs - tc + c, H / 2};
    // Tie stations: crown and invert from the apex resp. the lowest point one and
    // two thirds of the way to the centre-line corner; side arches about their
    // mid-height direction, half the angle to the wall top apart.
    const float aSide = sideArc ? JH_GetAngle(c2x, c2y, -L / 2 - fs, H / 2) : 0;
    const float dSide = sideArc ? (JH_GetAngle(c2x, c2y, top[1].x, top[1].y) - aSide) / 2 : 0;
    for (int k = 0; k < 3; ++k) {
        if (crownArc) {
            const float a0 = JH_GetAngle(c0x, c0y, 0, H + f + tc / 2);
            const float a = a0 + (JH_GetAngle(c0x, c0y, top[1].x, top[1].y) - a0) * k / 3;
            s.st[0][k] = {OnLine(crownIn, a, 0), OnLine(crownOut, a, 0)};
        } else {
            s.st[0][k] = {OnLine(crownIn, 0, -L * k / 6), OnLine(crownOut, 0, -L * k / 6)};
        }
        if (sideArc) {
            const float a = aSide + dSide * (1 - k);
            s.st[1][k] = {OnLine(wallIn, a, 0), OnLine(wallOut, a, 0)};
        } else {
            const float yw = H * (3 - k) / 4;
            s.st[1][k] = {OnLine(wallIn, 0, yw), OnLine(wallOut, 0, yw)};
        }
        if (invertArc) {
            const float a0 = JH_GetAngle(cix, ciy, 0, -fi - tb / 2);
            const float a = a0 + (JH_GetAngle(cix, ciy, foot[1].x, foot[1].y) - a0) * k / 3;
            s.st[2][k] = {OnLine(botIn, a, 0), OnLine(botOut, a, 0)};
        } else {
            s.st[2][k] = {OnLine(botIn, 0, -L * k / 6), OnLine(botOut, 0, -L * k / 6)};
        }
    }
    DrawSectionBars(pen_, s, o_.bars);
}

// A formed section: outline, supports, axis and title, then (not under a
// diagram) dimensions and radii, then (reinforcement) the bars; gives rc.
template <class Section> int DrawSteps(CPenSGT_Ex &pen, Section &section, Drawing d, int rc) {
    pen.Push_ENV();
    section.DrawOutline();
    section.DrawAround();
    if (d != Drawing::UnderDiagram) {
        section.DrawDimensions();
        section.DrawRadii();
        if (d == Drawing::Reinforcement)
            section.DrawBars();
    }
    pen.Pop_ENV();
    return rc;
}
} // namespace

// ---------------------------------------------------------------- straight walls
int CPenSGT_Ex::Draw_ZhiQiangGong(const ZhiQiangGongOptions &o) {
    StraightWalls section(*this, o);
    if (!section.Form())
        return 0;
    return DrawSteps(*this, section, o.drawing, section.Consistency());
}

// ---------------------------------------------------------------- curved walls
int CPenSGT_Ex::Draw_QvQiangGong(const QvQiangGongOptions &o) {
    CurvedWalls section(*this, o);
    if (!section.Form())
        return 0;
    return DrawSteps(*this, section, o.drawing, 1);
}
