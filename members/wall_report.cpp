// Wall report and the two-elevation wall drawing.
#include "members/slab.h"
#include "members/wall.h"

#include "matcodes.h"

#include <cmath>
#include <string>

using kvmembers::Label;
using kvmembers::Out;

namespace {

// Drawing width: a one-way wall is drawn square, H × H.
float DrawWidth(const QIANG_JS_STRUCT &r) {
    // Metres become mm. For a one-way wall m_fA is not read, so b = 3.3 gives a square of 3300 by
    // 3300. The outline, moments and bars all take their width from here and so stay aligned.
    return 1000.0f * (r.m_nOneWay ? r.m_fB : r.m_fA);
}

} // namespace

int WriteWallResults(QIANG_JS_STRUCT &record, FILE *fp, CBase_SGT *pen) {
    // DrawWall only reads the record; the results it shows come from the ComputeWall run inside
    // WriteWallReport.
    return kvmembers::WriteReportAndDrawing(record, fp, pen, WriteWallReport, DrawWall);
}

// Prints the input first and leaves the results to ComputeWall, which writes its own lines into
// the same file. A run that stops halfway therefore leaves its conditions and partial lines in the
// report.
int WriteWallReport(QIANG_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    const bool oneWay = r.m_nOneWay != 0;
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "计算项目: %s\n", r.m_strName.c_str());
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "[ 计算条件 ]\n");
    if (oneWay)
        Out(fp, "\t墙高  = %.2f (m)    墙厚  = %d (mm)\n", r.m_fB, r.m_nT);
    else
        Out(fp, "\t墙长 = %.2f(m)        墙高  = %.2f (m)    墙厚  = %d (mm)\n", r.m_fA, r.m_fB,
            r.m_nT);
    Out(fp, "\t墙面均布荷载: %.2f (kN/m^2)\n", r.m_fQ);
    // The same limit as in the calculation, so the line appears just when the triangular load is
    // large enough to be counted.
    if (std::fabs(r.m_fP) > 1e-5f)
        Out(fp, "\t墙面三角形荷载:   %.2f (kN/m^2)\n", r.m_fP);
    Out(fp, "\t竖向均布荷载: %.2f (kN/m)\n", r.m_fS);
    Out(fp, "\t砼强度等级:    %s     \n", _HNT(r.m_nCon));
    Out(fp, "\t纵筋级别:    %s     \n", _GJ(r.m_nRein));
    if (r.m_nSteam)
        Out(fp, "\t考虑蒸气养护或掺早强剂        \n");
    Out(fp, "\t配筋计算as (mm):    %6d (mm)     \n", r.m_nAs);
    Out(fp, "\t跨中弯矩计算放大系数:    %.2f     \n", r.m_fKMid);
    Out(fp, "\t支座弯矩计算放大系数:    %.2f     \n", r.m_fKSup);
    // Support conditions of the edges that carry the wall: bottom and top of a
    // one-way wall, all four otherwise.
    const int oneWayEdges[2] = {0, 2}, allEdges[4] = {0, 1, 2, 3};
    // The words printed below follow this order (bottom, right, top, left, or bottom, top), and
    // the column headings must match it.
    const int *edges = oneWay ? oneWayEdges : allEdges;
    const int nEdges = oneWay ? 2 : 4;
    if (oneWay)
        Out(fp, "          **** 下边             上边\n");
    else
        Out(fp, "          **** 下边             右边             上边             左边\n");
    Out(fp, "\t支承条件:\n");
    std::string line = "  ";
    bool anyElastic = false;
    for (int i = 0; i < nEdges; ++i) {
        // The record stores edge conditions from 0, while EdgeWord and the plate tables count from
        // 1, so a stored 2 is the elastic code 3.
        const int code = r.m_nEdge[edges[i]] + 1;
        line += kvmembers::EdgeWord(code);
        anyElastic = anyElastic || code == 3;
    }
    Out(fp, "%s\n", line.c_str());
    if (anyElastic)
        Out(fp, "\t弹性支座嵌固率=%.2f\n", r.m_fFixity);
    if (G_guifan == 2010 && r.m_nPDelta)
        Out(fp, "\t考虑p --δ效应\n");
    // Written before ComputeWall so that the drawing stands above the result lines. The name is
    // that of the first result in the record's list, and is empty when the list has none.
    if (fp)
        VornkaiScript(fp, "InsertDxf=%s", r.GetDxfFileName(0).c_str());
    if (!ComputeWall(r, fp))
        Out(fp, "\n\t计算出错, 没有计算结果 !\n");
    return 1;
}

// ---------------------------------------------------------------- drawing

void DrawWall(const QIANG_JS_STRUCT &r, CBase_SGT &pen) {
    CNumericLocale cLocale;
    const float H = 1000.0f * r.m_fB;
    DrawWallElevation(r, pen, 0, 0, 1);
    DrawWallMoments(r, pen, 0, 0);
    // The lower elevation has its bottom edge at −1.6·H and its top at −0.6·H: for H = 3000 it
    // spans −4800 to −1800, leaving 1800 below the upper one for its dimension and labels. The
    // bars must get the same offset as their outline.
    DrawWallElevation(r, pen, 0, -1.6f * H, 0);
    DrawWallRebar(r, pen, 0, -1.6f * H);
}

// Coordinates are relative to the middle of the bottom edge, which SetOrigin moves to (x0, y0), so
// one routine serves both elevations. Only the upper one asks for dimensions and loads.
void DrawWallElevation(const QIANG_JS_STRUCT &r, CBase_SGT &pen, float x0, float y0,
                       int withLoads) {
    CNumericLocale cLocale;
    const bool oneWay = r.m_nOneWay != 0;
    const float A = DrawWidth(r), H = 1000.0f * r.m_fB;
    pen.Push_ENV();
    pen.SetOrigin(x0, y0);
    // The first corner is repeated as the fifth point to close the outline.
    const float xs[5] = {-A / 2, A / 2, A / 2, -A / 2, -A / 2};
    const float ys[5] = {0, 0, H, H, 0};
    pen.Draw_PLine(5, xs, ys);
    // The edges are passed counter-clockwise, each starting where the last one ended, so the wall
    // lies on the left of every edge line. Keep the direction when changing an end point.
    DrawEdgeSupport(pen, r.m_nEdge[0] + 1, -A / 2, 0, A / 2, 0);
    if (!oneWay)
        DrawEdgeSupport(pen, r.m_nEdge[1] + 1, A / 2, 0, A / 2, H);
    DrawEdgeSupport(pen, r.m_nEdge[2] + 1, A / 2, H, -A / 2, H);
    if (!oneWay)
        DrawEdgeSupport(pen, r.m_nEdge[3] + 1, -A / 2, H, -A / 2, 0);
    if (withLoads) {
        pen.m_fDimDist /= 2;
        pen.m_fDimTextHeight /= 2;
        // Read after the halving, so the offsets of both dimension lines use the reduced distance.
        const float d = pen.m_fDimDist;
        const float xd = -A / 2 - d - 1.5f * pen.m_fTextHeight;
        pen.Draw_Dim_Points(xd, 0, xd, H, Label("%.0f", H).c_str(), 1, 0);
        // The drawn width of a one-way wall is only its height repeated, so it gets no dimension.
        if (!oneWay)
            pen.Draw_Dim_Points(-A / 2, -d, A / 2, -d, Label("%.0f", A).c_str(), 1, 1);
        pen.SetCurColor("1");
        // Vertical load: a line above the wall, its value and nine arrows down.
        const float yv = 1.1f * H + 400;
        // For H = 3000 the line lies at 3700 and the arrows end at 3300, which keeps them 300
        // clear of the wall top. Nine arrows at A/8 put one at each end.
        pen.Draw_Line(-A / 2, yv, A / 2, yv, 1);
        pen.Draw_Text(0, 1.1f * H + 450, 300, 0, Label("%.1f", r.m_fS).c_str());
        for (int i = 0; i <= 8; ++i)
            pen.DrawLineArrow(-A / 2 + i * A / 8, yv, -A / 2 + i * A / 8, 1.1f * H);
        // A load this small would be labelled 0.0, so nothing is drawn. The limit is for the
        // drawing only and is larger than that of the calculation.
        if (std::fabs(r.m_fQ) > 0.0001f) {
            // The wall ends at 0.5·A, so the load band starts 0.1·A to its right: with A = 4000 it
            // covers 2400 to 2800.
            const float xq = 0.6f * A;
            pen.Draw_Line(xq + 400, 0, xq + 400, H, 1);
            pen.Draw_Line(xq, 0, xq, H, 1);
            pen.Draw_Text(xq + 750, 0.4f * H, 300, 90, Label("%.1f", r.m_fQ).c_str());
            for (int i = 0; i <= 8; ++i)
                pen.DrawLineArrow(xq + 400, i * H / 8, xq, i * H / 8);
        }
        if (std::fabs(r.m_fP) > 0.0001f) {
            // Triangular load: largest at the bottom, nothing at the top.
            const float u = 0.6f * A + 1200;
            // The triangle stands 1200 to the right of the uniform load's band start, past that
            // load's label, and keeps this place even when no uniform load is drawn.
            pen.Draw_Line(u, 0, u, H);
            pen.Draw_Line(u + 400, 0, u, H);
            pen.Draw_Text(u + 500, 0, 300, 0, Label("%.1f", r.m_fP).c_str());
            // Each arrow starts on the sloping line: its length falls by 400/8 = 50 per step, from
            // 400 at the bottom through 200 at mid-height to 0 at the top. The 50 must change with
            // the 400 and the step count.
            for (int i = 0; i <= 8; ++i)
                pen.DrawLineArrow(u + 400 - 50 * i, i * H / 8, u, i * H / 8);
        }
    }
    pen.Pop_ENV();
}

void DrawWallMoments(const QIANG_JS_STRUCT &r, CBase_SGT &pen, float x0, float y0) {
    CNumericLocale cLocale;
    const bool oneWay = r.m_nOneWay != 0;
    const float A = DrawWidth(r), H = 1000.0f * r.m_fB;
    pen.Push_ENV();
    pen.SetOrigin(x0, y0);
    pen.SetCurColor(pen.m_DefColor.c_str());
    // Without results the stored numbers mean nothing, so a notice takes their place. The early
    // return needs its own Pop_ENV to match the push.
    if (!r.m_bResults) {
        pen.Draw_Text(-A / 2, H / 2, 300, 0, "计算未通过, 没有计算结果");
        pen.Pop_ENV();
        return;
    }
    auto along = [&](float x1, float y1, float x2, float y2, float m) {
        pen.Draw_Text_Along_Line(x1, y1, x2, y2, 7, 3, Label("%.1f", m).c_str(), 300, 60);
    };
    along(-A / 2, 0, A / 2, 0, r.m_fMEdge[0]);
    if (!oneWay)
        along(A / 2, 0, A / 2, H, r.m_fMEdge[1]);
    along(A / 2, H, -A / 2, H, r.m_fMEdge[2]);
    // A one-way wall shows only its vertical strip: bottom, top and Mb. The side edges and Ma are
    // left out.
    if (!oneWay) {
        along(-A / 2, H, -A / 2, 0, r.m_fMEdge[3]);
        // The two short thick strokes show the direction of the mid-span moments: this one, 0.2·A
        // long, is horizontal for Ma, and the one below, 0.2·H long, is vertical for Mb. They
        // cross at the middle of the panel.
        pen.Draw_Pline(-0.1f * A, H / 2, 0.1f * A, H / 2, 80, 80);
        pen.Draw_Text(0.1f * A, H / 2, 300, 0, Label("%.1f", r.m_fMa).c_str());
    }
    pen.Draw_Pline(0, 0.4f * H, 0, 0.6f * H, 80, 80);
    pen.Draw_Text(0, 0.6f * H, 300, 0, Label("%.1f", r.m_fMb).c_str());
    pen.Pop_ENV();
}

void DrawWallRebar(const QIANG_JS_STRUCT &r, CBase_SGT &pen, float x0, float y0) {
    CNumericLocale cLocale;
    const float A = DrawWidth(r), H = 1000.0f * r.m_fB;
    pen.Push_ENV();
    pen.SetOrigin(x0, y0);
    if (!r.m_bResults) {
        pen.Draw_Text(-A / 2, H / 2, 300, 0, "计算未通过, 没有配筋结果");
        pen.Pop_ENV();
        return;
    }
    const float h = pen.m_fTextHeight, gap = h / 5;
    // An area of −1 is written as it stands and marks an over-reinforced section, as the note in
    // the report explains.
    auto label = [&](float x1, float y1, float x2, float y2, int mode, int place, float area) {
        pen.Draw_Text_Along_Line(x1, y1, x2, y2, mode, place, Label("%.0f", area).c_str(), h, gap);
    };
    // Both arrays are read with the same index, which runs from the start of the line through its
    // middle to its end.
    static const int kMode[3] = {8, 10, 8}, kPlace[3] = {0, 3, 6};
    for (int face = 0; face < 2; ++face) {
        // Horizontal bars: left, middle, right; loaded face colour 1, the other 2.
        const float y = H / 2 - face * 1.5f * h;
        pen.SetCurColor(face == 0 ? "1" : "2");
        if (face == 0)
            pen.Draw_Pline(-A / 2, y, A / 2, y, 50, 50);
        for (int i = 0; i < 3; ++i)
            label(-A / 2, y, A / 2, y, kMode[i], kPlace[i], r.m_fAsH[i][face]);
    }
    for (int face = 0; face < 2; ++face) {
        // Vertical bars: bottom, middle, top (stored top, middle, bottom).
        const float x = face * 1.5f * h;
        pen.SetCurColor(face == 0 ? "1" : "2");
        if (face == 0)
            pen.Draw_Pline(0, 0, 0, H, 50, 50);
        else
            pen.Draw_Line(x, 0, x, H);
        // The line runs upwards while the record stores the top first, hence 2 − i: i = 0 at the
        // foot of the line takes row 2, the bottom section. The horizontal bars are stored left to
        // right as drawn and need no reversal.
        for (int i = 0; i < 3; ++i)
            label(x, 0, x, H, kMode[i], kPlace[i], r.m_fAsV[2 - i][face]);
    }
    pen.Pop_ENV();
}
