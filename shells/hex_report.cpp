// Hexagonal-plan shell: the calculation report (conditions, the 15 points,
// the ten result drawings, the edge beam and the load check).
#include "shells/shell.h"
#include "shells/shell_report.h"

#include <cmath>
#include <cstdio>

using namespace shellreport;

// Prints results Calculate has stored, so that must have succeeded first; returns false when the
// file does not open.
bool CTotalData::WriteReport() {
    CNumericLocale cLocale;
    FILE *fp = Open(*this);
    if (!fp)
        return false;
    Out(fp, "  边长: %.3fm\n", a);
    ConditionLines(fp, *this, "边梁", false, 0, 0, "");

    Out(fp, "[ 壳体的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    for (int n = 0; n < 15; ++n)
        PointBlock(fp, n + 1, points[n]);
    for (int i = 0; i < 10; ++i)
        DrawingItem(fp, *this, i);
    Dash(fp);

    Out(fp, "[ 边梁的内力与配筋 ]\n%s", kSignNote);
    DrawingItem(fp, *this, 10);
    // These are the separate segment forces with their sign turned, not the running sums in edgeN.
    for (int k = 0; k < 5; ++k)
        Out(fp, "%c点拉力:  %.1fkN\n", 'A' + k, -edgeF[k]);
    for (int k = 0; k < 5; ++k)
        Out(fp, "%c点弯矩:  %.1fkN.m\n", 'A' + k, edgeM[k]);
    for (int k = 0; k < 5; ++k)
        Out(fp, "%c点上侧纵向钢筋:  %.1fmm2\n", 'A' + k, edgeAsTop[k]);
    Dash(fp);
    for (int k = 0; k < 5; ++k)
        Out(fp, k == 3 ? "%c点纵向受压钢筋:  %.1fmm2\n" : "%c点下侧纵向钢筋:  %.1fmm2\n", 'A' + k,
            edgeAsBottom[k]);
    // int cuts the fraction off, so 650.9 mm prints as 650.
    for (int k = 0; k < 5; ++k)
        Out(fp, "%c点截面高度:  %dmm\n", 'A' + k, int(edgeH[k] * 1000));

    Out(fp, "[ 扁壳结果校核 ]\n");
    // the load on one twelfth of the plan
    const float W = (a / 2) * std::sin(3.1415927f / 3) * (a / 2) * q;
    // With a = 10 m and q = 10 kN/m², W = 5 · 0.866 · 5 · 10 = 216.5 kN. V is the reaction
    // CalcEdgeBeam summed over half an edge, which bounds the same twelfth.
    Out(fp, "竖向荷载总和:  %.3fkN\n", W);
    Out(fp, "竖向反力总和:  %.3fkN\n", V);
    Out(fp, "相对误差:  %.3f%%\n", RelativeError(V, W));
    return Close(fp);
}
