// Rectangular-plan shell: the calculation report, a text with script items
// (the twelve result drawings, the edge-member drawing, red findings).
#include "shells/shell.h"
#include "shells/shell_report.h"

#include <cstdio>

using namespace shellreport;

namespace {

// One edge member's block: forces, moments, bars and depths of its stations.
void EdgeBlock(FILE *fp, const CTotalData1 &d, int first, int count, bool dashAfterForces) {
    // first selects the edge's part of the arrays both edges share, while the letters restart at
    // A. Forces print with their sign turned.
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点拉力:  %.1fkN\n", 'A' + k, -d.edgeForce[first + k]);
    if (dashAfterForces)
        Dash(fp);
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点弯矩:  %.1fkN.m\n", 'A' + k, d.edgeM[first + k]);
    Dash(fp);
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点上侧纵向钢筋:  %.1fmm2\n", 'A' + k, d.edgeAsTop[first + k]);
    Dash(fp);
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点下侧纵向钢筋:  %.1fmm2\n", 'A' + k, d.edgeAsBottom[first + k]);
    Dash(fp);
    // The depth is cut to whole millimetres, not rounded.
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点截面高度:  %dmm\n", 'A' + k, int(d.edgeDepth[first + k] * 1000));
    Dash(fp);
}

} // namespace

// number counts from 1. Qx belongs to sections along edge b and Qy to those along edge a, so each
// shear has its own edge test for the tag.
void shellreport::ShearLines(FILE *fp, int number, const CaculatePoint1 &p) {
    const char *const V = " (等效剪力V)";
    Out(fp, "  Qx: %.1fkN/m%s\n", p.Qx, RectOnEdgeB(number) ? V : "");
    Out(fp, "  Qy: %.1fkN/m%s\n", p.Qy, RectOnEdgeA(number) ? V : "");
}

bool CTotalData1::WriteReport() {
    CNumericLocale cLocale;
    FILE *fp = Open(*this);
    if (!fp)
        return false;
    Out(fp, "  边长a: %.3fm\n", a);
    Out(fp, "  边长b: %.3fm\n", b);
    ConditionLines(fp, *this, "边梁", false, 0, 0, "");
    Dash(fp);

    Out(fp, "[ 壳体的内力与配筋 ]\n%s", kSignNote);
    Out(fp, "注: 剪力以外法线指向b边(Qx)、a边(Qy)的截面上向上为正; 内部点为横向剪力Q, "
            "边缘点垂直于该边的剪力为等效剪力V(即支座反力)\n");
    Dash(fp);
    // FindTable set pointCount, 36 to 54 in steps of 6 according to the plan ratio.
    for (int n = 0; n < pointCount; ++n)
        PointBlock(fp, n + 1, points[n]);
    for (int i = 0; i < 12; ++i)
        DrawingItem(fp, *this, i);
    Dash(fp);

    Out(fp, "[ 边梁的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    DrawingItem(fp, *this, 12);
    Out(fp, "  a边:\n");
    EdgeBlock(fp, *this, 0, 5, true);
    Out(fp, "  b边:\n");
    // Edge b starts at index 5, after the five stations of edge a, and has one station fewer than
    // the grid has rows: 42 points make 7 rows and 6 stations.
    EdgeBlock(fp, *this, 5, pointCount / 6 - 1, false);

    Out(fp, "[ 扁壳结果校核 ]\n");
    Dash(fp);
    // the vertical load of one edge: half the quarter plan's load
    const float P = (a / 2) * (b / 2) / 2 * q;
    // Both edges are compared with the same P, each through its own reaction. With a = 10 and b =
    // 12 m and q = 10 kN/m², P = 5 · 6 / 2 · 10 = 150 kN.
    Out(fp, "  a边:\n");
    Out(fp, "竖向荷载总和:  %.3fkN\n", P);
    Out(fp, "竖向反力总和:  %.3fkN\n", reactionA);
    Out(fp, "相对误差%%:  %.3f\n", RelativeError(reactionA, P));
    Dash(fp);
    Out(fp, "  b边:\n");
    Out(fp, "竖向荷载总和:  %.3fkN\n", P);
    Out(fp, "竖向反力总和:  %.3fkN\n", reactionB);
    Out(fp, "相对误差:  %.3f%%\n", RelativeError(reactionB, P));
    return Close(fp);
}
