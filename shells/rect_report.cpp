// Rectangular-plan shell: the calculation report, a text with script items
// (the twelve result drawings, the edge-member drawing, red findings).
#include "shells/shell.h"

#include "matcodes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

void Out(FILE *fp, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(fp, format, ap);
    va_end(ap);
}

void Dash(FILE *fp) { Out(fp, "--------------------------------------\n"); }

// Moments are sagging-positive throughout the shell calculation.
constexpr const char *kSignNote = "注: 弯矩为正表示下侧受拉, 反之表示上侧受拉\n";

const char *FindingText(int flag) {
    switch (flag) {
    case 1:
        return "  x向拉应力>4ftd, 壳体厚度不满足\n";
    case 2:
        return "  x向压应力>fcd, 壳体厚度不满足\n";
    case 3:
        return "  y向拉应力>4ftd, 壳体厚度不满足\n";
    case 4:
        return "  y向压应力>fcd, 壳体厚度不满足\n";
    case 5:
        return "  砼检验强度不满足\n";
    default:
        return nullptr;
    }
}

// One edge member's block: forces, moments, bars and depths of its stations.
void EdgeBlock(FILE *fp, const CTotalData1 &d, int first, int count, bool dashAfterForces) {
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
    for (int k = 0; k < count; ++k)
        Out(fp, "%c点截面高度:  %dmm\n", 'A' + k, int(d.edgeDepth[first + k] * 1000));
    Dash(fp);
}

float RelativeError(float reaction, float P) {
    return P < 0.0005f ? 0.0f : std::fabs(reaction - P) / P * 100;
}

} // namespace

void CTotalData1::WriteReport() {
    CNumericLocale cLocale;
    const std::string path = G_strWorkPath + GetRtfFileName(0);
    FILE *fp = KvFopen(path, "wt");
    if (!fp)
        return;
    const char *rule = "------------------------------------------------------------\n";
    Out(fp, "%s计算项目%s\n%s", rule, m_strName.c_str(), rule);

    Out(fp, "[ 计算条件 ]\n");
    Out(fp, "  边长a: %.3fm\n", a);
    Out(fp, "  边长b: %.3fm\n", b);
    Out(fp, "  壳顶厚度: %dmm\n", t1);
    Out(fp, "  壳底厚度: %dmm\n", t2);
    Out(fp, "  壳顶厚度不变区半径: %.3fm\n", r0);
    Out(fp, "  壳体钢筋级别: %s\n", _GJ(shellBarGrade));
    Out(fp, "  矢高: %.3fm\n", f);
    Out(fp, "  配筋计算 as: %dmm\n", as);
    Out(fp, "  混凝土强度等级: %s\n", _HNT(concreteGrade));
    Out(fp, "  均布荷载: %.3fkPa\n", q);
    Out(fp, "  边梁纵筋级别: %s\n", _GJ(beamBarGrade));
    Out(fp, "  边梁宽度: %dmm\n", bw);
    Out(fp, "  边梁高度: %dmm\n", hb);
    Out(fp, "  配筋方式: %s\n", layout == 0 ? "对称" : "非对称");
    Out(fp, steam ? "  考虑蒸气养护或掺早强剂\n" : "  不考虑蒸气养护或掺早强剂\n");
    Dash(fp);

    Out(fp, "[ 壳体的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    for (int n = 0; n < pointCount; ++n) {
        const CaculatePoint1 &p = points[n];
        Out(fp, "  点号: %d\n", n + 1);
        Out(fp, "  Nx: %.1fkN/m\n  Ny: %.1fkN/m\n  S: %.1fkN/m\n", p.Nx, p.Ny, p.S);
        Out(fp, "  Mx: %.1fkN.m/m\n  My: %.1fkN.m/m\n  Mxy: %.1fkN.m/m\n", p.Mx, p.My, p.Mxy);
        Out(fp, "  Qx: %.1fkN/m\n  Qy: %.1fkN/m\n", p.Qx, p.Qy);
        Out(fp, "  Nmax: %.1fkN/m\n  Nmin: %.1fkN/m\n", p.Nmax, p.Nmin);
        if (const char *finding = FindingText(p.checkFlag))
            VornkaiScript_Text(fp, finding, 255, 1.0f);
        Out(fp,
            "  纵向钢筋: X向上侧(%.1fmm2), X向下侧(%.1fmm2)\n"
            "            Y向上侧(%.1fmm2), Y向下侧(%.1fmm2)\n",
            p.asXTop, p.asXBottom, p.asYTop, p.asYBottom);
        Out(fp, "  斜向钢筋: 上侧(%.1fmm2), 下侧(%.1fmm2)\n", p.asDiagTop, p.asDiagBottom);
        Dash(fp);
    }
    for (int i = 0; i < 12; ++i)
        VornkaiScript(fp, "InsertDxf=%s", GetDxfFileName(i).c_str());
    Dash(fp);

    Out(fp, "[ 边梁的内力与配筋 ]\n%s", kSignNote);
    Dash(fp);
    VornkaiScript(fp, "InsertDxf=%s", GetDxfFileName(12).c_str());
    Out(fp, "  a边:\n");
    EdgeBlock(fp, *this, 0, 5, true);
    Out(fp, "  b边:\n");
    EdgeBlock(fp, *this, 5, pointCount / 6 - 1, false);

    Out(fp, "[ 扁壳结果校核 ]\n");
    Dash(fp);
    // the vertical load of one edge: half the quarter plan's load
    const float P = (a / 2) * (b / 2) / 2 * q;
    Out(fp, "  a边:\n");
    Out(fp, "竖向荷载总和:  %.3fkN\n", P);
    Out(fp, "竖向反力总和:  %.3fkN\n", reactionA);
    Out(fp, "相对误差%%:  %.3f\n", RelativeError(reactionA, P));
    Dash(fp);
    Out(fp, "  b边:\n");
    Out(fp, "竖向荷载总和:  %.3fkN\n", P);
    Out(fp, "竖向反力总和:  %.3fkN\n", reactionB);
    Out(fp, "相对误差:  %.3f%%\n", RelativeError(reactionB, P));
    Out(fp, " ");
    std::fclose(fp);
}
