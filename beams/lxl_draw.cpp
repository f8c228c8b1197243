/*
 * Draws the continuous beam into a sketch model: supports, spans, loads, moment and shear
 * envelopes and bar areas. Drawing units are millimetres along the beam, so span lengths and
 * stations in metres are multiplied by 1000, and y grows upwards. DrawLxlSketch gives the input
 * sketch or a preview, and DrawLxlCalcSketch stacks the result diagrams below it on fixed
 * baselines. The record doubles as scratch space: previewFlag selects the mode, and DrawLoads puts
 * each load into the draw fields that DrawOneLoad and LoadRowOffset read, so these must be set
 * before those calls.
 */
#include "beams/lxl_draw.h"

#include "corekit.h"

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kRowHeight = 1400; // height of one load row in the sketch
// Floor for the largest envelope value, so that an all-zero diagram does not divide by zero.
constexpr float kMinScaleBase = 0.00001f;
constexpr float kLabelMin = 0.1f;    // end labels only above this magnitude
constexpr float kLabelStep = 0.001f; // an extreme must differ this much from a neighbour
// Bar texts keep this many text heights clear of an interior support on each side,
// so that the two spans' values there read apart.
constexpr float kSupportTextClear = 0.5f;

int SpanCount(const Box_LXL_STRUCT *r) {
    return std::clamp(r->spanCount, 0, kLxlMaxSpans);
}

// Sums the lengths of the spans before the given 0-based one: with 6.0 and 5.2 m ahead, span 2
// starts at 11200 mm. The index is not capped here, so callers pass one below the span count.
float SpanStart(const Box_LXL_STRUCT *r, int span) {
    float s = 0;
    for (int k = 0; k < span; ++k)
        s += r->spans[k].length;
    return 1000.0f * s;
}

std::string Fmt(const char *f, double v) {
    return KvFormat(f, v);
}
} // namespace

// Stacks downwards from the beam axis at y: the upper circle touches the axis, a link joins it to
// the lower circle, and that one rests on the hatched ground line at y - 800.
void CLxlDrawer::DrawSimpleSupport(float x, float y) {
    m_pen->Draw_Circle(x, y - 150, 150);
    m_pen->Draw_Circle(x, y - 650, 150);
    m_pen->Draw_Line(x, y - 300, x, y - 500);
    m_pen->Draw_Line(x - 300, y - 800, x + 300, y - 800);
    for (int i = 0; i < 4; ++i)
        m_pen->Draw_Line(x - 300 + 200 * i, y - 800, x - 500 + 200 * i, y - 1100);
}

// The hatching lies on the side away from the beam, hence the left flag.
void CLxlDrawer::DrawFixedSupport(float x, float y, bool left) {
    m_pen->Draw_Pline(x, y + 400, x, y - 400, 50, 50);
    for (int i = 0; i < 4; ++i) {
        const float yi = y - 400 + 200 * i;
        if (left)
            m_pen->Draw_Line(x - 300, yi, x, yi + 200);
        else
            m_pen->Draw_Line(x, yi, x + 300, yi + 200);
    }
}

// Draws the axis with its supports. Ends follow the support codes, 1 simple and 2 fixed, and other
// values draw nothing; interior supports are drawn simple in every case. The pen ends on the
// default colour.
void CLxlDrawer::DrawBeamLine(float x, float y) {
    m_pen->SetCurColor(kColorBeam);
    m_pen->MoveTo(x, y);
    if (m_rec->leftSupport == 1)
        DrawSimpleSupport(x, y);
    else if (m_rec->leftSupport == 2)
        DrawFixedSupport(x, y, true);
    const int n = SpanCount(m_rec);
    float cx = x;
    for (int k = 0; k < n; ++k) {
        const float len = 1000.0f * m_rec->spans[k].length;
        // currentSpan counts from 1 while k counts from 0; the highlight appears in the preview
        // only.
        const bool current = m_rec->previewFlag && k + 1 == m_rec->currentSpan;
        m_pen->SetCurColor(current ? kColorCurrent : kColorBeam);
        m_pen->Draw_Pline(cx, y, cx + len, y, 100, 100);
        // Back to the beam colour before the support is drawn, so the highlight covers just the
        // span line.
        m_pen->SetCurColor(kColorBeam);
        cx += len;
        if (k + 1 < n)
            DrawSimpleSupport(cx, y);
    }
    if (m_rec->rightSupport == 1)
        DrawSimpleSupport(cx, y);
    else if (m_rec->rightSupport == 2)
        DrawFixedSupport(cx, y, false);
    m_pen->SetCurColor(m_pen->m_DefColor.c_str());
}

void CLxlDrawer::DrawSpanLabels(float x, float y) {
    const int n = SpanCount(m_rec);
    // Starts with the beam's left end; each span adds its right end, giving one more dimension
    // point than there are spans.
    std::vector<float> pos(1, x);
    for (int k = 0; k < n; ++k) {
        const float x1 = x + SpanStart(m_rec, k), x2 = x1 + 1000.0f * m_rec->spans[k].length;
        char text[64];
        std::snprintf(text, sizeof text, "%d*%d", m_rec->spans[k].width, m_rec->spans[k].height);
        m_pen->Draw_Text_Along_Line(x1, y, x2, y, 10, 4, text, 450, 125);
        pos.push_back(x2);
    }
    // The dimension text height is changed only between push and pop, so later drawing keeps its
    // own setting.
    m_pen->Push_ENV();
    m_pen->m_fDimTextHeight = m_pen->m_fTextHeight;
    m_pen->Draw_Dim_Points(static_cast<int>(pos.size()), pos.data(), y - 3000, 0, 1, 1);
    m_pen->Pop_ENV();
}

// Height of the current load's row above the beam line. A preview uses two fixed rows, so loads of
// one case share a height. Otherwise dead loads stack from the beam up, and live loads start above
// the tallest dead stack of any span, which keeps the live rows level along the beam.
float CLxlDrawer::LoadRowOffset() const {
    const bool dead = m_rec->drawCase == 1;
    if (m_rec->previewFlag)
        return dead ? 700.0f : 2100.0f;
    const LxlSpan &sp = m_rec->spans[m_rec->drawSpan];
    int before = 0;
    // Counts earlier loads of the same group in this span; a load case other than 1 counts as
    // live.
    for (int i = 0; i < m_rec->drawLoad && i < kLxlMaxLoads; ++i)
        if ((sp.loads[i].loadCase == 1) == dead)
            ++before;
    // The first dead load sits at 700 and the second at 2100.
    if (dead)
        return (before + 0.5f) * kRowHeight;
    int mostDead = 0;
    for (int k = 0; k < SpanCount(m_rec); ++k) {
        int d = 0;
        for (int i = 0; i < std::clamp(m_rec->spans[k].loadCount, 0, kLxlMaxLoads); ++i)
            if (m_rec->spans[k].loads[i].loadCase == 1)
                ++d;
        mostDead = std::max(mostDead, d);
    }
    // One row is left free between the groups. With at most two dead loads in a span, the highest
    // dead row is at 2100 and the first live row at 3.5 × 1400 = 4900.
    return (before + 1.5f + mostDead) * kRowHeight;
}

// Draws the load held in the record's draw fields. The meaning of drawValues depends on the type:
// entry 1 is a distance for types 1, 2 and 5 but the second intensity for type 6. Symbols have a
// fixed size and direction, so a negative value shows only in its text.
void CLxlDrawer::DrawOneLoad(int span, float spanLengthMm, float x, float y) {
    const float s = kSymbol, H = 0.8f * s, th = 0.3f * s;
    m_pen->SetCurColor(m_rec->drawCase == 1 ? kColorDead : kColorLive);
    const float X1 = x + SpanStart(m_rec, span), X2 = X1 + spanLengthMm;
    const float Y = y + LoadRowOffset();
    const float *v = m_rec->drawValues;
    switch (m_rec->drawType) {
    case 1: {
        if (std::fabs(v[0]) <= 0.0001f)
            break;
        // The root of 0.5 gives each arrowhead stroke a length of 0.3·s at 45 degrees.
        const float xa = X1 + v[1], d = 0.3f * s * std::sqrt(0.5f);
        m_pen->Draw_Line(xa, Y, xa, Y + H);
        m_pen->Draw_Line(xa, Y, xa - d, Y + d);
        m_pen->Draw_Line(xa, Y, xa + d, Y + d);
        m_pen->Draw_Text(xa, Y + H, th, 0, Fmt("%.2f", v[0]).c_str());
        break;
    }
    case 2: {
        if (std::fabs(v[0]) <= 0.0001f)
            break;
        // A half circle open at the bottom, with the arrowhead at its right end.
        const float xa = X1 + v[1], r = 0.5f * s, d = 0.25f * s * std::sqrt(0.5f);
        m_pen->Draw_Arc(xa, Y, r, 0, 180);
        m_pen->Draw_Line(xa + r, Y, xa + r - d, Y + d);
        m_pen->Draw_Line(xa + r, Y, xa + r + d, Y + d);
        m_pen->Draw_Text(xa, Y + H, th, 0, Fmt("%.2f", v[0]).c_str());
        break;
    }
    case 3:
    case 4:
    case 5: {
        float xs[4], ys[4];
        int n = 4;
        if (m_rec->drawType == 3) {
            const float px[4] = {X1, X1, X2, X2}, py[4] = {Y, Y + H, Y + H, Y};
            std::copy(px, px + 4, xs);
            std::copy(py, py + 4, ys);
        } else if (m_rec->drawType == 4) {
            // Triangle with its peak at midspan, which needs only three points.
            const float px[3] = {X1, (X1 + X2) / 2, X2}, py[3] = {Y, Y + H, Y};
            std::copy(px, px + 3, xs);
            std::copy(py, py + 3, ys);
            n = 3;
        } else {
            // Trapezoid whose slopes take v[1] at each end; the top corners stay in order only
            // while that is less than half the span.
            const float px[4] = {X1, X1 + v[1], X2 - v[1], X2}, py[4] = {Y, Y + H, Y + H, Y};
            std::copy(px, px + 4, xs);
            std::copy(py, py + 4, ys);
        }
        m_pen->Draw_PLine(n, xs, ys, 0, 1);
        m_pen->Draw_Text(X1, Y + H, th, 0, Fmt("%.2f", v[0]).c_str());
        break;
    }
    case 6: {
        const float XS = X1 + v[2], XE = XS + v[3];
        const float a1 = std::fabs(v[0]), a2 = std::fabs(v[1]), big = std::max(a1, a2);
        // The larger intensity gets the full height and the other is scaled to it: 10 and 5 give H
        // and about H/2. Equal values, two zeros included, both get H.
        const float h1 = a1 >= a2 ? H : H * a1 / (big + 0.0001f);
        const float h2 = a2 >= a1 ? H : H * a2 / (big + 0.0001f);
        const float xs[4] = {XS, XS, XE, XE}, ys[4] = {Y, Y + h1, Y + h2, Y};
        m_pen->Draw_PLine(4, xs, ys, 0, 1);
        m_pen->Draw_Text(XS - 0.5f, Y + H, th, 0, Fmt("%.2f", v[0]).c_str());
        m_pen->Draw_Text(XE + 0.5f, Y + H, th, 0, Fmt("%.2f", v[1]).c_str());
        break;
    }
    }
}

void CLxlDrawer::DrawLoads(float x, float y) {
    for (int k = 0; k < SpanCount(m_rec); ++k) {
        const LxlSpan &sp = m_rec->spans[k];
        for (int i = 0; i < std::clamp(sp.loadCount, 0, kLxlMaxLoads); ++i) {
            const LxlLoad &ld = sp.loads[i];
            float *v = m_rec->drawValues;
            // Clears what the previous load left, as the types fill different numbers of entries.
            std::fill(v, v + 4, 0.0f);
            switch (ld.type) {
            case 1:
            case 2:
            case 5:
                v[0] = ld.q1;
                v[1] = ld.a * 1000;
                break;
            case 3:
            case 4:
                v[0] = ld.q1;
                break;
            case 6:
                v[0] = ld.q1;
                v[1] = ld.q2;
                v[2] = ld.a * 1000;
                v[3] = ld.c * 1000;
                break;
            default:
                tell_error(201, "荷载类型错 !");
                // Goes on to the next load, so an unknown type is reported and not drawn.
                continue;
            }
            m_rec->drawType = ld.type;
            m_rec->drawCase = ld.loadCase;
            m_rec->drawSpan = k;
            m_rec->drawLoad = i;
            DrawOneLoad(k, 1000.0f * sp.length, x, y);
        }
    }
    m_pen->SetCurColor(m_pen->m_DefColor.c_str());
}

// Draws the largest and smallest curves over one axis and labels their ends and local extremes.
// sign chooses the side on which positive values lie, and the two label offsets move the texts
// away from the curves.
void CLxlDrawer::DrawEnvelope(float x, float y, const CLxlJiSuan *engine, float height, int colMax,
                              int colMin, float sign, float maxLabelDy, float minLabelDy) {
    const int n = engine->StationCount();
    if (n <= 0)
        return;
    float m = kMinScaleBase;
    for (int s = 0; s < n; ++s)
        m = std::max(
            {m, std::fabs(engine->Station(s)[colMax]), std::fabs(engine->Station(s)[colMin])});
    // One scale for both curves keeps them comparable: with extremes of 80 and -120 and a height
    // of 2400, each unit takes 20 mm.
    const float f = height / m;
    auto px = [&](int s) { return x + 1000.0f * engine->Station(s)[kStX]; };
    for (int pass = 0; pass < 2; ++pass) {
        const int col = pass == 0 ? colMax : colMin;
        const float dy = pass == 0 ? maxLabelDy : minLabelDy;
        auto val = [&](int s) { return engine->Station(s)[col]; };
        auto py = [&](int s) { return y + sign * f * val(s); };
        // This line and the one after the loop close the curve to the axis at the beam's ends.
        m_pen->Draw_Line(x, y, px(0), py(0));
        for (int s = 1; s < n; ++s)
            m_pen->Draw_Line(px(s - 1), py(s - 1), px(s), py(s));
        m_pen->Draw_Line(px(n - 1), py(n - 1), px(n - 1), y);
        auto label = [&](float lx, int s) {
            m_pen->Draw_Text(lx, py(s) + dy, 500, 0, Fmt("%.1f", val(s)).c_str());
        };
        if (std::fabs(val(0)) > kLabelMin)
            label(px(0), 0);
        if (n > 1 && std::fabs(val(n - 1)) > kLabelMin)
            label(px(n - 2), n - 1);
        // Local extremes: the largest curve's maxima, the smallest curve's minima.
        const float dir = pass == 0 ? 1.0f : -1.0f;
        // dir flips the smallest curve so one test finds both maxima and minima. A peak may be
        // flat on one side: in 1, 5, 5, 1 both fives are labelled, whereas the inner points of a
        // longer level stretch are not. The ends are left out, having had their labels above.
        for (int s = 1; s + 1 < n; ++s) {
            const float a = dir * val(s - 1), b = dir * val(s), c = dir * val(s + 1);
            if (b >= a && b >= c && (b > a || b > c) &&
                (std::fabs(b - a) > kLabelStep || std::fabs(b - c) > kLabelStep))
                label(px(s), s);
        }
    }
}

void CLxlDrawer::DrawMomentEnvelope(float x, float y, const CLxlJiSuan *engine, float height) {
    // Sagging below the axis.
    DrawEnvelope(x, y, engine, height, kStMMax, kStMMin, -1.0f, -650.0f, 100.0f);
}

void CLxlDrawer::DrawShearEnvelope(float x, float y, const CLxlJiSuan *engine, float height) {
    // Positive shear goes above the axis, so the label offsets are the reverse of those for
    // moments.
    DrawEnvelope(x, y, engine, height, kStVMax, kStVMin, 1.0f, 100.0f, -650.0f);
}

// Writes three rows of three values per span: top bars above the line, then bottom bars and
// stirrups below it.
void CLxlDrawer::DrawBarTexts(float x, float y, const LxlDesignTable *design) {
    const int n = SpanCount(m_rec);
    for (int k = 0; k < n; ++k) {
        const float L = m_rec->spans[k].length;
        float t = 450, g = 100;
        // Short spans get smaller text so the three values fit side by side. At 3 m the height is
        // 270 and the gap 60; at 1 m the lower bounds 100 and 20 apply.
        if (L < 4) {
            t = std::max(L / 5 * 450, 100.0f);
            g = std::max(L / 5 * 100, 20.0f);
        }
        int places[3] = {1, 4, 8};
        // An outer span under 3 m uses another placement code for the text at its free side, where
        // no neighbouring span competes for room.
        if (k == 0 && L < 3)
            places[0] = -3;
        if (k == n - 1 && L < 3)
            places[2] = 10;
        float x1 = x + SpanStart(m_rec, k), x2 = x1 + 1000.0f * L;
        // Only interior supports need the clearance, 225 mm at the full text height.
        if (k > 0)
            x1 += kSupportTextClear * t;
        if (k + 1 < n)
            x2 -= kSupportTextClear * t;
        const float *R = design->row[k];
        // With t = 450 and g = 100 the rows lie at 100, -650 and -1200 from the line.
        const float offsets[3] = {100, -(g + 100 + t), -100 - 2 * (g + t)};
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c)
                m_pen->Draw_Text_Along_Line(x1, y, x2, y, 10, places[c],
                                            Fmt("%.0f", R[row * 3 + c]).c_str(), t, offsets[row]);
    }
}

// Preview ignores x0 and y0 and draws at the origin. Otherwise the loads get a beam line of their
// own 3000 above the one carrying sizes and dimensions.
void DrawLxlSketch(Box_LXL_STRUCT *record, CBase_SGT *model, float x0, float y0, int preview) {
    // Set before drawing, since the span highlight and the load rows depend on it. It stays in the
    // record afterwards.
    record->previewFlag = preview;
    CLxlDrawer d(record, model);
    if (preview) {
        d.DrawBeamLine(0, 0);
        d.DrawLoads(0, 0);
        return;
    }
    d.DrawBeamLine(x0, y0 + 3000);
    d.DrawLoads(x0, y0 + 3000);
    d.DrawBeamLine(x0, y0);
    d.DrawSpanLabels(x0, y0);
}

void DrawLxlCalcSketch(Box_LXL_STRUCT *record, const CLxlJiSuan *engine,
                       const LxlDesignTable *design, CBase_SGT *model) {
    CLxlDrawer d(record, model);
    // Also resets previewFlag to 0, so the beam lines drawn further down carry no highlight.
    DrawLxlSketch(record, model, 0, 0, 0);
    model->Draw_TuMing(-3000, 3000, "荷载");
    model->Draw_TuMing(-3000, 0, "尺寸");
    // Each diagram shares its baseline with a beam line, which serves as the zero axis and shows
    // the supports.
    d.DrawMomentEnvelope(0, -7000, engine);
    d.DrawBeamLine(0, -7000);
    model->Draw_TuMing(-3000, -7000, "弯矩");
    d.DrawShearEnvelope(0, -13000, engine);
    d.DrawBeamLine(0, -13000);
    model->Draw_TuMing(-3000, -13000, "剪力");
    d.DrawBeamLine(0, -18000);
    d.DrawBarTexts(0, -18000, design);
    model->Draw_TuMing(-3000, -18000, "配筋");
    // Taken after all the diagrams are drawn, so the title and the units line are centred on the
    // whole sheet and lie below its lowest point.
    const CFRect rc = model->GetFRect();
    const float cx = (rc.left + rc.right) / 2;
    model->Draw_TuMing(cx, rc.MinY() - 1500, "连续梁计算简图");
    model->Push_ENV();
    model->m_fTextHeight *= 0.5f;
    model->Draw_Text(cx, rc.MinY() - 2500, model->m_fTextHeight, 0,
                     "单位: 荷载(千牛) 尺寸(毫米) 弯矩(千牛.米) 剪力(千牛) 配筋(平方毫米)", "BC");
    model->Pop_ENV();
}
