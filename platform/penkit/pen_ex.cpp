// CPenSGT_Ex: the drawing operations of the lining and door-frame-wall
// drawings on top of the construction-drawing pen.
#include "penkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Builds the composite figures of the lining drawings (bars, radius leaders, load and value
// diagrams, supports) by working out their points and handing them to the pen's line, arc,
// polyline and text calls. Symbol sizes are multiples of u = GetAbsLength(1), so they follow the
// drawing scale, while member geometry stays in drawing coordinates. Figures recorded as one group
// run OpenElement, layer and colour, StartGroup, the strokes, then CloseElement; the mode returned
// by the first call must reach the last. Three-point arcs pass through ArcDegrees, and both value
// diagrams share ValueDiagram.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr float kPiF = 3.1415927f;
constexpr float kThreeHalfPi = 4.712389f; // 3 pi / 2, the lower half's start

struct P {
    float x = 0, y = 0;
};
// The angle is in radians and is narrowed to float only here, so callers can add up their angles
// in double.
P Polar(P o, float r, double a) {
    P p;
    GetPolarPoint(o.x, o.y, r, static_cast<float>(a), &p.x, &p.y);
    return p;
}
float DegOf(float rad) {
    return static_cast<float>(rad / kDeg);
}
} // namespace

CPenSGT_Ex::CPenSGT_Ex() = default;
CPenSGT_Ex::~CPenSGT_Ex() = default;

// ---------------------------------------------------------------- bracket
int CPenSGT_Ex::OpenElement() {
    // The mode is saved separately and handed to the caller, which must give it back to
    // CloseElement; Pop_ENV is not relied on to restore it.
    Push_ENV();
    const int saved = m_nObjMode;
    m_nObjMode = 1;
    return saved;
}

// Entities drawn before this call stay outside the group. The tag and serial are read when the
// group ends, so a second StartGroup before then would overwrite those of the open group.
void CPenSGT_Ex::StartGroup(int tag) {
    BeginAddExtDataTuSu();
    ++m_nTuSuCount;
    m_nTuSuTag = tag;
}

// Needs an open group: without one, EndAddExtDataTuSu would close an enclosing group or do
// nothing. The steps undo OpenElement and StartGroup in reverse order.
void CPenSGT_Ex::CloseElement(int savedMode) {
    EndAddExtDataTuSu();
    m_nObjMode = savedMode;
    Pop_ENV();
}

// ---------------------------------------------------------------- water, bars
int CPenSGT_Ex::Draw_WaterLine(float x, float y, int downward, const char *layer,
                               const char *color) {
    const float u = GetAbsLength(1);
    for (int i = 0; i < 3; ++i) {
        // The strokes shrink as they leave the level: half lengths 3u, 2u and u at distances 0, u
        // and 2u from y.
        const float half = (3 - i) * u, yy = downward ? y - i * u : y + i * u;
        CPenSGT::Draw_Line(LT_THIN, x - half, yy, x + half, yy, false, layer, color);
    }
    return 1;
}

int CPenSGT_Ex::Draw_RebarArc(float cx, float cy, float r, float a0, float a1, int barKind) {
    // One index picks both the steel layer kind and the bar width, so the two tables must keep the
    // same order. A barKind other than 0 or 1, negative ones included, takes entry 2.
    const int which = barKind == 0 ? 0 : barKind == 1 ? 1 : 2;
    const int steelKinds[3] = {0, 2, 999};
    const int saved = OpenElement();
    UseSteelLayer(steelKinds[which]);
    SetSteelColor("BYLAYER");
    StartGroup(TAG_REBARARC);
    const float w = GetAbsLength(m_fSteelWidth[which]);
    // The polyline form is needed because CPenJT::Draw_Arc ignores the widths passed to it for a
    // plain arc and uses the current line width.
    CPenJT::Draw_Arc(cx, cy, r, a0, a1, true, w, w);
    CloseElement(saved);
    return 1;
}

namespace {
// Circle through three points with the start and end angles (degrees) of the
// arc running counter-clockwise from the first to the third point.
int ArcDegrees(const float xs[3], const float ys[3], float *r, float *cx, float *cy, float *a0,
               float *a1) {
    float ra0 = 0, ra1 = 0;
    if (!GetArcBy3Points(xs, ys, r, cx, cy, &ra0, &ra1))
        return 0;
    *a0 = DegOf(ra0);
    *a1 = DegOf(ra1);
    // An arc crossing the zero direction gets an end angle above 360 so that it still increases:
    // 300 to 60 becomes 300 to 420, a sweep of 120 degrees.
    if (*a0 > *a1)
        *a1 += 360;
    return 1;
}
} // namespace

int CPenSGT_Ex::Draw_RebarArc3P(const float xs[3], const float ys[3], int barKind) {
    float r, cx, cy, a0, a1;
    // Null arrays and points that give no circle are turned away before an element is opened, so a
    // failed call leaves the pen state and the group list alone.
    if (!xs || !ys || !ArcDegrees(xs, ys, &r, &cx, &cy, &a0, &a1))
        return 0;
    return Draw_RebarArc(cx, cy, r, a0, a1, barKind);
}

int CPenSGT_Ex::Draw_Arc3P(int lineType, const float xs[3], const float ys[3], bool asPolyline,
                           const char *layer, const char *color) {
    float r, cx, cy, a0, a1;
    if (!xs || !ys || !ArcDegrees(xs, ys, &r, &cx, &cy, &a0, &a1))
        return 0;
    return CPenSGT::Draw_Arc(lineType, cx, cy, r, a0, a1, asPolyline, layer, color);
}

int CPenSGT_Ex::Draw_RebarPLine(int kind, int n, const float *xs, const float *ys,
                                const float *bulges, int startEnd, int endEnd) {
    const int saved = OpenElement();
    UseSteelLayer(2);
    SetSteelColor("BYLAYER");
    StartGroup(TAG_REBARPLINE);
    // Only end codes 1 and -1 are passed on to Draw_PLineBinder. Codes 2 and -2 become 0 there and
    // are drawn as hooks below, inside the same group; other codes leave the end plain.
    auto penkitEnd = [](int code) { return (code == 1 || code == -1) ? code : 0; };
    Draw_PLineBinder(kind, n, xs, ys, bulges, penkitEnd(startEnd), penkitEnd(endEnd), 0);
    // A hook takes its direction from the neighbouring vertex, so it needs at least two points.
    if (n >= 2 && xs && ys) {
        // hook: one pen length off the bar, 1.5 long, back along the bar
        const float u = GetAbsLength(1);
        auto hook = [&](int code, int e, int inner, double side) {
            if (code != 2 && code != -2)
                return;
            // The direction runs from the bar end along the straight chord to the next vertex;
            // bulges play no part. For a bar from (0,0) to (10,0) with code 2 at both ends, the
            // hooks run from (0,u) to (1.5u,u) and from (10,u) to (10-1.5u,u). Code 2 therefore
            // means the left side of the bar's travel at either end, and -2 the right.
            const double a = JH_GetAngle(xs[e], ys[e], xs[inner], ys[inner]);
            const P h1 = Polar({xs[e], ys[e]}, u, a + (code == 2 ? side : -side) * kPi / 2);
            const P h2 = Polar(h1, 1.5f * u, a);
            const float hx[2] = {h1.x, h2.x}, hy[2] = {h1.y, h2.y};
            Draw_PLineSteel(kind, 2, hx, hy, nullptr, 0, 0, 0, 2);
        };
        hook(startEnd, 0, 1, 1);        // a = P0 -> P1: left is a + pi/2
        hook(endEnd, n - 1, n - 2, -1); // a = P(n-1) -> P(n-2): left is a - pi/2
    }
    CloseElement(saved);
    return 1;
}

// ---------------------------------------------------------------- radius leader
int CPenSGT_Ex::Draw_RadiusLeader(int jog, float cx, float cy, float r, float angleDeg,
                                  const char *text, float textFactor) {
    const float u = GetAbsLength(1);
    const double g = angleDeg * kDeg;
    // The angle is normalised only to choose the page half; the points keep using g. 300 degrees
    // counts as right, 200 as left.
    const float gn = JH_Set2PI(static_cast<float>(g));
    const bool rightHalf = gn <= kPiF / 2 || gn >= kThreeHalfPi;
    const double back = g + kPi;
    P pts[5];
    int count = 3;
    pts[0] = Polar({cx, cy}, r, g);
    pts[1] = Polar(pts[0], 3 * u, back);
    // The jogged form needs both the flag and a radius of at least 25u; otherwise the leader runs
    // straight to the centre. It goes 20u inward, doubles back 3u at 45 degrees, then runs 10u
    // inward again, ending about 27.9u from the arc and 2.1u to the side. The turn changes sign
    // between the halves so that the step drops down the page at both 0 and 180 degrees.
    if (r >= 25 * u && jog) {
        pts[2] = Polar(pts[0], 20 * u, back);
        pts[3] = Polar(pts[2], 3 * u, rightHalf ? g - kPi / 4 : g + kPi / 4);
        pts[4] = Polar(pts[3], 10 * u, back);
        count = 5;
    } else {
        pts[2] = {cx, cy};
    }
    float xs[5], ys[5], w0[5] = {0}, w1[5] = {0};
    for (int i = 0; i < count; ++i) {
        xs[i] = pts[i].x;
        ys[i] = pts[i].y;
    }
    w1[0] = u; // the arrowhead: 3 u long from a point at the arc

    const int saved = OpenElement();
    std::string dim;
    SetCurLayer_Check(m_LayerMgr.GetDimLyr(&dim, nullptr, nullptr) ? dim.c_str() : "0");
    SetSteelColor("BYLAYER");
    StartGroup(TAG_RADIUS);
    CPenJT::Draw_PLine(count, xs, ys, nullptr, w0, w1, 0);
    if (text && *text) {
        // The text starts 15u inside the arc and runs outward along the leader. In the left half
        // its rotation turns its own top towards the foot of the page, so TL keeps it on the same
        // page side as BL does in the right half.
        const P t = Polar(pts[0], 15 * u, back);
        CPenJT::Draw_Text(t.x, t.y, angleDeg, text, u * textFactor, rightHalf ? "BL" : "TL");
    }
    CloseElement(saved);
    return 1;
}

// ---------------------------------------------------------------- load diagram
int CPenSGT_Ex::Draw_PLineLoad(int n, const float *xs, const float *ys, const float *values,
                               int labelMode, int side, const char *layer, const char *color,
                               float textFactor) {
    if (!xs || !ys || !values)
        return 0;
    const float u = GetAbsLength(1), u5 = 5 * u, u8 = 8 * u;
    // The state is saved by hand rather than with OpenElement and CloseElement because no group is
    // started here, and CloseElement would try to end one.
    Push_ENV();
    const int saved = m_nObjMode;
    m_nObjMode = 1;
    m_nCurLine = SetCurDrawLineEnv(LT_THIN, layer, color);
    // The largest magnitude is drawn 8u long, whatever its sign: values 10 and -20 give signed
    // lengths of 4u and -8u. With n below 1 the scale is 0 and the loop does not run.
    const float big = n >= 1 ? std::max(std::fabs(GetArrayMax(n, values, nullptr, 0)),
                                        std::fabs(GetArrayMin(n, values, nullptr, 0)))
                             : 0.0f;
    const float s = big > 0 ? u8 / big : 0; // all values zero: the members alone
    char buf[64];
    for (int i = 0; i + 1 < n; ++i) {
        const P p0{xs[i], ys[i]}, p1{xs[i + 1], ys[i + 1]};
        CPenSGT::Draw_Line(LT_THIN, p0.x, p0.y, p1.x, p1.y, false, layer, color);
        // Side 0 puts positive loads to the left of the segment's direction, any other side to the
        // right.
        const double a = JH_GetAngle(p0.x, p0.y, p1.x, p1.y) + (side ? -kPi / 2 : kPi / 2);
        const P A = Polar(p0, values[i] * s, a), B = Polar(p1, values[i + 1] * s, a);
        CPenSGT::Draw_Line(LT_THIN, A.x, A.y, B.x, B.y, false, layer, color);
        // at least one interval, so a zero-length segment still has its ends
        const int k =
            std::max(1, static_cast<int>(std::ceil(JH_GetDist(p0.x, p0.y, p1.x, p1.y) / u5)));
        // Rounding the interval count up keeps the marks at most 5u apart: a 12u segment gets 3
        // intervals of 4u and, with both ends included, 4 marks.
        for (int j = 0; j <= k; ++j) {
            const float t = static_cast<float>(j) / k;
            P q, r;
            GetLinePoint(p0.x, p0.y, p1.x, p1.y, t, &q.x, &q.y);
            GetLinePoint(A.x, A.y, B.x, B.y, t, &r.x, &r.y);
            // An arrowhead takes 3u, so a mark shorter than 4u is drawn as a bare line. Arrows run
            // from the load line to the member.
            if (JH_GetDist(r.x, r.y, q.x, q.y) < 4 * u)
                CPenSGT::Draw_Line(LT_THIN, r.x, r.y, q.x, q.y, false, layer, color);
            else
                CPenJT::Draw_ForceSymbol(r.x, r.y, q.x, q.y, "", 3 * u, u, 3.0f);
            if (labelMode != 1)
                continue;
            // Each segment labels its start and only the final segment its end, so every vertex
            // gets one label. With k at least 1, both flags cannot be true for the same mark.
            const bool first = j == 0, last = i == n - 2 && j == k;
            if (!first && !last)
                continue;
            std::snprintf(buf, sizeof buf, "%s",
                          KvFormat("%.2f", first ? values[i] : values[n - 1]).c_str());
            const char *just = side ? (first ? "BL" : "TL") : (first ? "TL" : "BL");
            CPenJT::Draw_Text(r.x, r.y, DegOf(JH_GetAngle(r.x, r.y, q.x, q.y)), buf, u * textFactor,
                              just);
        }
    }
    m_nObjMode = saved;
    Pop_ENV();
    return 1;
}

// ---------------------------------------------------------------- value diagrams
int CPenSGT_Ex::Draw_LineNormalValue(int lineType, float x1, float y1, float x2, float y2, int n,
                                     const float *values, float scale, int type,
                                     const float *second, bool reverse, bool lineFlag,
                                     const char *layer, const char *color) {
    return ValueDiagram(false, lineType, x1, y1, x2, y2, 0, n, values, scale, type, second, reverse,
                        lineFlag, layer, color);
}

int CPenSGT_Ex::Draw_ArcNormalValue(int lineType, float cx, float cy, float r, float a0, float a1,
                                    int n, const float *values, float scale, int type,
                                    const float *second, bool reverse, bool lineFlag,
                                    const char *layer, const char *color) {
    return ValueDiagram(true, lineType, cx, cy, r, a0, a1, n, values, scale, type, second, reverse,
                        lineFlag, layer, color);
}

// Line: (a, b) -> (c, d). Arc: centre (a, b), radius c, from d to e degrees.
int CPenSGT_Ex::ValueDiagram(bool arc, int lineType, float a, float b, float c, float d, float e,
                             int n, const float *values, float scale, int type, const float *second,
                             bool reverse, bool lineFlag, const char *layer, const char *color) {
    if (n <= 0 || !values)
        return 0;
    Push_ENV();
    const int saved = m_nObjMode;
    m_nObjMode = 1;
    // The group has not been started at this point, so the state is restored directly instead of
    // through CloseElement.
    if (lineType < 0 || lineType >= LT_COUNT) {
        tell_error1(0,
                    arc ? "Draw_ArcNormalValue(),nType=%d,参数取值范围错误！"
                        : "Draw_LineNormalValue(),nType=%d,参数取值范围错误！",
                    lineType);
        m_nObjMode = saved;
        Pop_ENV();
        return 0;
    }
    m_nCurLine = SetCurDrawLineEnv(lineType, layer, color);
    StartGroup(TAG_DIAGRAM);

    // Types 3 and 4 mirror the diagram to the other side of the member; type 4 also prints the
    // values with opposite sign.
    const bool otherSide = type == 3 || type == 4;
    const bool negLabels = type == 4;
    const float u = GetAbsLength(1), T = 2 * u;
    int imax = 0, imin = 0;
    // These are indices into values, so they are later compared with k, not with the station
    // number i.
    GetArrayMax(n, values, &imax, 0);
    GetArrayMin(n, values, &imin, 0);

    // line geometry
    const float ang = arc ? 0 : JH_GetAngle(a, b, c, d);
    const float step = (arc || n < 2) ? 0 : JH_GetDist(a, b, c, d) / (n - 1);
    // arc geometry (degrees)
    float sweep = e - d;
    // An arc through the zero direction is unwrapped: from 300 to 60 gives -240, then 120 degrees,
    // which 5 values divide into steps of 30. Equal angles give no sweep at all.
    if (sweep < 0)
        sweep += 360;
    const float dphi = n < 2 ? 0 : sweep / (n - 1);

    if (type == 1) {
        if (arc)
            CPenJT::Draw_Arc(a, b, c, d, e, lineFlag, 0, 0);
        else
            CPenJT::Draw_Line(a, b, c, d, lineFlag);
    }

    P prevTip, prevU;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        // Reversing changes only which value a station takes; the stations still run from the
        // member's start. With n = 5, station 0 reads values[4].
        const int k = reverse ? n - 1 - i : i;
        const float v = values[k];
        P base, tip;
        double side;  // direction from the base point to the tip (radians)
        double along; // the member's direction at the station
        if (!arc) {
            base = Polar({a, b}, i * step, ang);
            // Positive values go to the left of the line unless the type mirrors them. Zero counts
            // as positive, which leaves the tip on the member but still fixes the label's
            // direction.
            side = (v >= 0) != otherSide ? ang + kPi / 2 : ang - kPi / 2;
            side = JH_Set2PI(static_cast<float>(side));
            tip = Polar(base, std::fabs(v) * scale, side);
            along = ang;
        } else {
            const double phi = (d + i * dphi) * kDeg;
            base = Polar({a, b}, c, phi);
            // On an arc, positive values point to the centre unless mirrored. Zero goes with the
            // negative ones here, which again affects only the label's rotation.
            const bool inside = (v > 0) != otherSide;
            float tr = inside ? c - std::fabs(v) * scale : c + std::fabs(v) * scale;
            double tphi = phi;
            if (tr < 0) { // the tip passes the centre
                tr = -tr;
                tphi += kPi;
            }
            tip = Polar({a, b}, tr, tphi);
            side = JH_Set2PI(static_cast<float>(inside ? phi + kPi : phi));
            along = phi + kPi / 2;
        }
        // label rotation: read from the left, never upside down
        float theta = DegOf(static_cast<float>(side));
        theta = std::fmod(theta, 360.0f);
        if (theta < 0)
            theta += 360;
        // Turning the text by 180 degrees and anchoring it at its right end makes it still run
        // outward from the tip: a side of 200 degrees gives rotation 20 with BR.
        const bool turned = theta > 90 && theta < 270;
        const float rot = turned ? theta - 180 : theta;
        const char *just = turned ? "BR" : "BL";

        // With a second component the tip is also shifted along the member, and only the curve
        // joining the shifted tips is drawn, without ordinates or labels. Both components use the
        // same scale.
        if (second) {
            const float s2 = second[k];
            // Reading the values backwards also reverses the sense of the along-member component,
            // so its sign test flips. Where s2 is zero the shift has no length and the choice does
            // not matter.
            const bool forward = reverse ? s2 <= 0 : s2 > 0;
            const P up = Polar(tip, std::fabs(s2) * scale, forward ? along : along + kPi);
            if (i > 0)
                CPenJT::Draw_Line(prevU.x, prevU.y, up.x, up.y, lineFlag);
            prevU = up;
            prevTip = tip;
            continue;
        }
        if (i > 0)
            CPenJT::Draw_Line(prevTip.x, prevTip.y, tip.x, tip.y, lineFlag);
        prevTip = tip;
        const bool end = i == 0 || i == n - 1;
        // Type 1 draws ordinates at the two ends only and labels those ends plus the largest and
        // smallest value; the other types do both at every station.
        const bool ordinate = type != 1 || end;
        const bool label = type != 1 || end || k == imax || k == imin;
        if (ordinate)
            CPenJT::Draw_Line(base.x, base.y, tip.x, tip.y, lineFlag);
        if (label) {
            float shown = negLabels ? -v : v;
            if (shown == 0)
                shown = 0; // no "-0.00"
            std::snprintf(buf, sizeof buf, "%s", KvFormat("%.2f", shown).c_str());
            CPenJT::Draw_Text(tip.x, tip.y, rot, buf, T, just);
        }
    }
    CloseElement(saved);
    return 1;
}

// ---------------------------------------------------------------- supports
int CPenSGT_Ex::Draw_Support(float x, float y, unsigned type, const char *layer,
                             const char *color) {
    // The type is unsigned, so a negative number passed in becomes a large one and is rejected
    // here too.
    if (type > 2) {
        tell_error1(301, "支座类型错误！");
        return 0;
    }
    const int saved = OpenElement();
    const std::string lyr = layer ? layer : G_TbEnv.m_strDefLayer;
    SetCurLayer_Check(lyr.c_str());
    SetCurColor(color ? color : "BYLAYER");
    StartGroup(TAG_DIAGRAM);
    const int savedFlag2 = m_nTuSuFlag2;
    m_nTuSuFlag2 = 1;
    // For type 1 the ground line lies at the node itself; the other types leave 6u below the node
    // for their symbol.
    const float u = GetAbsLength(1), w = 6 * u, h = type == 1 ? 0 : 6 * u;
    const char *lp = lyr.c_str();
    Draw_HorizonLine(x - w, y - h, x + w, y - h, w / 5, lp, color);
    auto line = [&](float ax, float ay, float bx, float by) {
        CPenSGT::Draw_Line(LT_THIN, ax, ay, bx, by, false, lp, color);
    };
    const float s45 = static_cast<float>(std::sin(kPi / 4));
    if (type == 0) { // hinge: pin and two legs
        CPenSGT::Draw_Circle(LT_THIN, x, y - u, u, false, lp, color);
        // Each leg meets the pin circle at 45 degrees below its centre, (u*s45, -u - u*s45) from
        // the node, so no stroke enters the circle.
        line(x + 5 * u, y - 6 * u, x + u * s45, y - u - u * s45);
        line(x - 5 * u, y - 6 * u, x - u * s45, y - u - u * s45);
    } else if (type == 2) { // elastic: a spring of seven strokes down to the ground
        const float A = static_cast<float>(u / std::tan(kPi / 6));
        // Every stroke slopes at 30 degrees, since A is u / tan 30, about 1.73u. The sideways
        // steps add up to 0 and the drops to 0.5 + 5 + 0.5 = 6u, so the spring ends on the ground
        // line straight below the node. Changing one entry breaks that.
        const float dx[7] = {A / 2, -A, A, -A, A, -A, A / 2};
        const float dy[7] = {-u / 2, -u, -u, -u, -u, -u, -u / 2};
        float px = x, py = y;
        for (int i = 0; i < 7; ++i) {
            line(px, py, px + dx[i], py + dy[i]);
            px += dx[i];
            py += dy[i];
        }
    }
    // The closing steps are written out because m_nTuSuFlag2 is read when the group ends;
    // restoring it earlier would record the old flag.
    EndAddExtDataTuSu();
    m_nTuSuFlag2 = savedFlag2;
    m_nObjMode = saved;
    Pop_ENV();
    return 1;
}
