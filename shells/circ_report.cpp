// Circular-plan shell: the calculation report (conditions, the 13 stations of
// the meridian, the eleven drawings, the ring beam and the load check).
#include "shells/shell.h"
#include "shells/shell_report.h"

#include <cmath>
#include <cstdio>

using namespace shellreport;

namespace {
// Texts for the flags CheckStations sets. Each station holds one flag, so one finding at most is
// printed; nullptr, also for 0, prints none.
const char *StationFinding(int flag) {
    switch (flag) {
    case 1:
        return "  拉应力>4ftd, 壳体厚度不满足\n";
    case 2:
        return "  压应力>fcd, 壳体厚度不满足\n";
    case 3:
        return "  砼检验强度不满足\n";
    default:
        return nullptr;
    }
}
} // namespace

bool CTotalData2::WriteReport() {
    CNumericLocale cLocale;
    FILE *fp = Open(*this);
    if (!fp)
        return false;
    Out(fp, "  半径: %.3fm\n", a);
    ConditionLines(fp, *this, "环梁", true, eAlpha, e1Alpha, support.c_str());
    Dash(fp);
    Out(fp, "[ 壳体的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    for (int k = 0; k < kStations; ++k) {
        // Stations 0 to 10 are tenths of the plan radius; 11 and 12 are special sections, so they
        // get their own heading and need not follow in order of radius.
        if (k <= 10)
            Out(fp, "  半径: %.3fm\n", r[k]);
        else
            Out(fp, k == 11 ? "壳体厚度变化截面r=%.3fm\n" : "壳体边梁截面r=%.3fm\n", r[k]);
        Out(fp, "  经向内力: %.1fkN/m\n", N[k]);
        Out(fp, "  环向内力: %.1fkN/m\n", H[k]);
        Out(fp, "  经向弯矩: %.1fkN.m/m\n", M[k]);
        Out(fp, "  经向切力: %.1fkN/m\n", Q[k]);
        Out(fp,
            "  经向配筋: 上侧(%.1fmm2), 下侧(%.1fmm2)\n  环向配筋: 上侧(%.1fmm2), 下侧(%.1fmm2)\n",
            asMerTop[k], asMerBottom[k], asHoopTop[k], asHoopBottom[k]);
        if (const char *finding = StationFinding(flag[k]))
            VornkaiScript_Text(fp, finding, 255, 1.0f);
        Dash(fp);
    }
    // result 11 (边界条件) is a table of the edge values, not pasted here
    for (int i = 0; i < 11; ++i)
        DrawingItem(fp, *this, i);
    Dash(fp);

    Out(fp, "[ 环梁的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    Out(fp, "  拉力:  %.1fkN\n", T);
    Out(fp, "  弯矩:  %.1fkN.m\n", Mr);
    Out(fp, "  上侧钢筋:  %.1fmm2\n  下侧钢筋:  %.1fmm2\n", ringAsTop, ringAsBottom);
    Dash(fp);

    Out(fp, "[ 扁壳结果校核 ]\n");
    Dash(fp);
    const float pi = 3.1415927f;
    // Total load on the plan area: a = 10 m and q = 5 kN/m2 give 1570.8 kN.
    const float W = pi * a * a * q;
    const int e = kStations - 1;
    // The factor a / R is the sine of the rim slope and takes the vertical part of N. With a = 10,
    // R = 26, N = -65 and Q = 0 this is 62.83 * 25 = 1570.8 kN, equal to the load above.
    const float Vr = 2 * pi * a * (std::fabs(Q[e]) + std::fabs(N[e]) * a / R);
    Out(fp, "竖向荷载总和:  %.3fkN\n", W);
    Out(fp, "竖向反力总和:  %.3fkN\n", Vr);
    Out(fp, "相对误差:  %.3f%%\n", RelativeError(Vr, W));
    // The result of closing is the report's result, so a failure there reaches the caller.
    return Close(fp);
}
