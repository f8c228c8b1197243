// Column section: the pieces shared by the design and its report.
#include "members/column_section.h"
#include "members/slab.h"

#include "memberkit.h"

#include <algorithm>

using kvmembers::Out;

float ColumnAccidentalEccentricity(int depthMm) {
    return std::max(20.0f, static_cast<float>(depthMm) / 30.0f);
}

void ColumnSecondOrderMoments(const ZHU_PJ_STRUCT &r, float &Mx, float &My, FILE *fp) {
    const float N = r.m_fN * 1e3f;
    if (N > 0) { // a column in tension has no second-order increase
        const float l0 = static_cast<float>(static_cast<int>(r.m_fL0 * 1000.0f));
        const float h = static_cast<float>(r.m_nH), b = static_cast<float>(r.m_nB);
        const float A = b * h;
        Mx = GetZhuErJieWanJu(Mx, N, r.m_fMx1 * 1e6f, r.m_fMx2 * 1e6f, h - r.m_nAs, h, l0, A,
                              ColumnAccidentalEccentricity(r.m_nH), r.m_nCon);
        My = GetZhuErJieWanJu(My, N, r.m_fMy1 * 1e6f, r.m_fMy2 * 1e6f, b - r.m_nAs, b, l0, A,
                              ColumnAccidentalEccentricity(r.m_nB), r.m_nCon);
    }
    Out(fp, "考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", Mx * 1e-6);
    Out(fp, "考虑p-δ效应Y向弯矩: My = %.2f(kN.m)\n", My * 1e-6);
}

int ColumnSectionDesignable(const ZHU_PJ_STRUCT &r, std::string *why) {
    const char *reason = nullptr;
    if (r.m_nType == 2)
        reason = "工字形截面柱暂不能计算, 请按矩形截面输入 !";
    else if (r.m_nType == 3)
        reason = "圆形截面柱暂不能计算, 请按矩形截面输入 !";
    else if (r.m_nType != 1)
        reason = "截面型式有错!";
    if (why)
        *why = reason ? reason : "";
    return reason ? 0 : 1;
}
