// Two-plan drawing of a slab: supports, dimensions, load and moments above,
// reinforcement areas below. Coordinates in mm, origin at the middle of the
// bottom edge.
#include "members/slab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Draws a slab as two plans, one above the other, from a record that already holds its results;
// nothing is calculated here but positions and label text. DrawSlab places the outline twice and
// lays the moments over the first and the reinforcement areas over the second. The helpers take
// the plan's origin as x and y and set it between Push_ENV and Pop_ENV, so their coordinates stay
// local to the plan. Record lengths in metres are multiplied by 1000 for drawing.
std::string kvmembers::Label(const char *format, float v) {
    return KvFormat(format, static_cast<double>(v));
}

using kvmembers::Label;

// Gives about one step per 250 mm, rounded down: 6000 mm makes 24. The minimum of 2 keeps very
// short edges visible, since the dashes of a hinged edge start at step 1 and need a step 2 to end
// on.
int EdgeSupportSteps(float lengthMm) {
    const int n = static_cast<int>(lengthMm / 250.0f);
    return std::max(n, 2);
}

// Takes the solver's edge codes, one higher than those in the record. The direction of the edge
// matters: a bottom edge drawn from left to right gets a normal with negative y, below the slab.
// Reversing the end points would put the symbol inside the plan.
void DrawEdgeSupport(CBase_SGT &pen, int code, float x1, float y1, float x2, float y2) {
    if (code < 1 || code > 3)
        return; // free edge
    const float len = std::hypot(x2 - x1, y2 - y1);
    // A zero or NaN length stops here, before the division by len below.
    if (!(len > 0))
        return;
    const int n = EdgeSupportSteps(len);
    const float offset = code == 1 ? 100.0f : 150.0f;
    // The edges run anticlockwise: the right-hand normal points out of the slab.
    const float nx = (y2 - y1) / len * offset, ny = -(x2 - x1) / len * offset;
    auto edgeX = [&](int i) { return x1 + (x2 - x1) * i / n; };
    auto edgeY = [&](int i) { return y1 + (y2 - y1) * i / n; };
    if (code == 1) {
        // A hinged edge is a dashed line parallel to the slab edge: every second step is drawn,
        // beginning with the second. The loop condition keeps the end point i + 1 within n.
        for (int i = 1; i + 1 <= n; i += 2)
            pen.Draw_Line(edgeX(i) + nx, edgeY(i) + ny, edgeX(i + 1) + nx, edgeY(i + 1) + ny);
    } else if (code == 2) {
        // A fixed edge is a row of short strokes square to the edge, n + 1 of them so that both
        // corners get one.
        for (int i = 0; i <= n; ++i)
            pen.Draw_Line(edgeX(i), edgeY(i), edgeX(i) + nx, edgeY(i) + ny);
    } else {
        float px = x1, py = y1;
        for (int i = 0; i < n; ++i) {
            // An elastic edge is a zigzag: even steps end at the offset and odd steps return to
            // the edge. Each segment starts where the last ended, so the line is unbroken.
            const float qx = edgeX(i + 1) + (i % 2 == 0 ? nx : 0);
            const float qy = edgeY(i + 1) + (i % 2 == 0 ? ny : 0);
            pen.Draw_Line(px, py, qx, qy);
            px = qx;
            py = qy;
        }
    }
}

void DrawSlabOutline(const BAN_JS_STRUCT &r, CBase_SGT &pen, float x, float y, int extras) {
    CNumericLocale cLocale;
    pen.Push_ENV();
    pen.SetOrigin(x, y);
    const float lx = 1000.0f * r.m_fA, ly = 1000.0f * r.m_fB;
    const float xs[5] = {-lx / 2, lx / 2, lx / 2, -lx / 2, -lx / 2};
    const float ys[5] = {0, 0, ly, ly, 0};
    pen.Draw_PLine(5, xs, ys);
    // The edges are passed anticlockwise from the bottom, in the same order as m_nEdge, which
    // keeps the support symbols outside the outline.
    DrawEdgeSupport(pen, r.m_nEdge[0] + 1, -lx / 2, 0, lx / 2, 0);
    DrawEdgeSupport(pen, r.m_nEdge[1] + 1, lx / 2, 0, lx / 2, ly);
    DrawEdgeSupport(pen, r.m_nEdge[2] + 1, lx / 2, ly, -lx / 2, ly);
    DrawEdgeSupport(pen, r.m_nEdge[3] + 1, -lx / 2, ly, -lx / 2, 0);
    // The dimensions and load diagram belong to the upper plan only; DrawSlab passes 0 for the
    // lower one.
    if (extras) {
        pen.m_fDimDist /= 2;
        pen.m_fDimTextHeight /= 2;
        const float d = pen.m_fDimDist;
        const float xd = -lx / 2 - d - 1.5f * pen.m_fSizeUnit;
        pen.Draw_Dim_Points(xd, 0, xd, ly, Label("%.0f", ly).c_str(), 1, 0);
        pen.Draw_Dim_Points(-lx / 2, -d, lx / 2, -d, Label("%.0f", lx).c_str(), 1, 1);
        pen.SetCurColor("1");
        // Load diagram beside the plan: the load line, its value and nine arrows.
        const float xl = 0.6f * lx + 400;
        pen.Draw_Line(xl, 0, xl, ly);
        pen.Draw_Text(0.6f * lx + 750, 0.4f * ly, 300, 90, Label("%.1f", r.m_fQ).c_str());
        for (int i = 0; i <= 8; ++i)
            pen.DrawLineArrow(xl, ly * i / 8, 0.6f * lx, ly * i / 8);
    }
    pen.Pop_ENV();
}

void DrawSlabMoments(const BAN_JS_STRUCT &r, CBase_SGT &pen, float x, float y) {
    CNumericLocale cLocale;
    pen.Push_ENV();
    pen.SetOrigin(x, y);
    pen.SetCurColor(pen.m_DefColor.c_str());
    const float lx = 1000.0f * r.m_fA, ly = 1000.0f * r.m_fB;
    // Rows follow the order of m_fMEdge: bottom, right, top, left. Changing one order without the
    // other would put moments on the wrong edges.
    const float ex[4][4] = {{-lx / 2, 0, lx / 2, 0},
                            {lx / 2, 0, lx / 2, ly},
                            {lx / 2, ly, -lx / 2, ly},
                            {-lx / 2, ly, -lx / 2, 0}};
    for (int k = 0; k < 4; ++k)
        pen.Draw_Text_Along_Line(ex[k][0], ex[k][1], ex[k][2], ex[k][3], 7, 3,
                                 Label("%.1f", r.m_fMEdge[k]).c_str(), 300, 60);
    pen.Draw_Pline(-0.1f * lx, ly / 2, 0.1f * lx, ly / 2, 80, 80);
    pen.Draw_Text(0.1f * lx, ly / 2, 300, 0, Label("%.1f", r.m_fMx).c_str());
    pen.Draw_Pline(0, 0.4f * ly, 0, 0.6f * ly, 80, 80);
    pen.Draw_Text(0, 0.6f * ly, 300, 0, Label("%.1f", r.m_fMy).c_str());
    pen.Pop_ENV();
}

// Labels come from m_fAs, whose order is Mx, My, bottom, right, top, left. Only As is shown, not
// As1, and an over-reinforced section appears as -1.
void DrawSlabRebar(const BAN_JS_STRUCT &r, CBase_SGT &pen, float x, float y) {
    CNumericLocale cLocale;
    pen.Push_ENV();
    pen.SetOrigin(x, y);
    const float lx = 1000.0f * r.m_fA, ly = 1000.0f * r.m_fB;
    const float h = pen.m_fTextHeight, gap = h / 5;
    const bool floor = r.m_nKind == 1;
    auto label = [&](float x1, float y1, float x2, float y2, int mode, int place, float area) {
        pen.Draw_Text_Along_Line(x1, y1, x2, y2, mode, place, Label("%.0f", area).c_str(), h, gap);
    };
    // Horizontal bars (along a): support areas of the left and right edges, As of Mx.
    pen.SetCurColor("1");
    pen.Draw_Pline(-lx / 2, ly / 2, lx / 2, ly / 2, 50, 50);
    // Support and mid-span labels are kept on opposite sides of the bar by 1.5 text heights. For a
    // floor slab the support labels move and sit below the bar with the mid-span label above;
    // otherwise they sit on the bar and the mid-span label goes below.
    const float ySup = floor ? ly / 2 - 1.5f * h : ly / 2;
    label(-lx / 2, ySup, lx / 2, ySup, 8, 0, r.m_fAs[5]);
    label(-lx / 2, ySup, lx / 2, ySup, 8, 6, r.m_fAs[3]);
    pen.SetCurColor("2");
    const float yMid = floor ? ly / 2 + 1.5f * h : ly / 2 - 1.5f * h;
    // Mid-span labels on the half lines, clear of the crossing of the two bars.
    label(0, yMid, lx / 2, yMid, 10, 3, r.m_fAs[0]);
    // Vertical bars (along b): support areas of the bottom and top edges, As of My.
    pen.SetCurColor("1");
    pen.Draw_Pline(0, 0, 0, ly, 50, 50);
    const float xSup = floor ? 1.5f * h : 0;
    label(xSup, 0, xSup, ly, 8, 0, r.m_fAs[2]);
    label(xSup, 0, xSup, ly, 8, 6, r.m_fAs[4]);
    pen.SetCurColor("2");
    const float xMid = floor ? 0 : 1.5f * h;
    label(xMid, ly / 2, xMid, ly, 10, 3, r.m_fAs[1]);
    pen.Pop_ENV();
}

void DrawSlab(const BAN_JS_STRUCT &r, CBase_SGT &pen) {
    CNumericLocale cLocale;
    DrawSlabOutline(r, pen, 0, 0, 1);
    DrawSlabMoments(r, pen, 0, 0);
    // The lower plan drops by the slab height plus one dimension distance. With m_fB = 4 and a
    // distance of 1000, its origin is at -5000 and its top edge at -1000, which leaves a gap under
    // the upper plan.
    const float y = -1000.0f * r.m_fB - pen.m_fDimDist;
    DrawSlabOutline(r, pen, 0, y, 0);
    DrawSlabRebar(r, pen, 0, y);
}
