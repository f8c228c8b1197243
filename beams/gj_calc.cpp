#include "beams/gj_calc.h"

#include "corekit.h"
#include "femcore.h"

#include <algorithm>

CGangJiaJiSuan::CGangJiaJiSuan() {
    JS_ERROR_CODE = 0;
    m_date.main_date("yxy_js.dat");
    if (JS_ERROR_CODE == 0) ReadFrameStructure(m_members);
}

void CGangJiaJiSuan::Solve() {
    for (CGangJiaGanJian &m : m_members)
        m.factor1 = m_factor[0], m.factor2 = m_factor[1];
    if (m_rec && m_rec->civilDefence) m_yxy.m_mode = 1;
    m_yxy.main_yxy();
    if (JS_ERROR_CODE) {
        tell_error(301, "计算未通过!");
        return;
    }
    ReadFrameForces(m_members);
}

bool CalcRigidFrame(GJ_JS_STRUCT *rec, const std::function<void(const CGangJiaJiSuan &)> &inspect) {
    JS_ERROR_CODE = 0;
    // No earlier run's report or drawings may pass for this run's.
    for (int k = 0; k < rec->GetResultCount(); ++k) {
        RemoveFile_InWorkPath(rec->GetDxfFileName(k).c_str());
        RemoveFile_InWorkPath(rec->GetRtfFileName(k).c_str());
    }
    CForm_YXY_Dat_Frm former;
    former.m_name = rec->ModelName();
    // A civil-defence frame combines the first load case only.
    for (int k = 0; k < kFrmCases; ++k)
        former.m_factor[k] = k == 0 ? rec->caseFactor[0] : rec->civilDefence ? 0.0 : rec->caseFactor[k];
    if (!former.Prepare_Data()) {
        tell_error(201, "计算不成功 !");
        return false;
    }
    if (rec->civilDefence) {
        if (former.m_nodeCount > kGjMaxNodesKv) {
            tell_error(301, "对不起，人防刚架结点数不容许超过 25个\n结点数更多的刚架请按一般刚架计算");
            return false;
        }
        for (auto &m : former.m_members) m[7] = rec->concreteGrade;
    }
    bool ok = false;
    if (former.Form_YXY_JS_DAT_File()) {
        CGangJiaJiSuan calc;
        calc.m_rec = rec;
        if (JS_ERROR_CODE == 0 && calc.m_members.size() != former.m_members.size())
            tell_error(301, "刚架杆件数与数据准备结果不一致 !");
        if (JS_ERROR_CODE == 0) {
            for (size_t i = 0; i < calc.m_members.size(); ++i) TakePreparedMember(calc.m_members[i], former, i);
            calc.m_concrete = rec->concreteGrade;
            calc.m_steam = rec->steam;
            calc.m_midFactor = rec->midFactor;
            calc.m_supFactor = rec->endFactor;
            calc.m_as = int(rec->as);
            calc.m_spacing = rec->stirrupSpacing;
            calc.m_rebar = rec->rebarGrade;
            calc.m_stirrup = rec->stirrupGrade;
            calc.m_textFactor = rec->textScale;
            calc.m_diagramFactor = rec->diagramScale;
            calc.Solve();
        }
        ok = JS_ERROR_CODE == 0;
        if (inspect) inspect(calc);
    }
    RemoveFemTempFiles();
    tell_error(201, ok ? "计算成功 !" : "计算不成功 !");
    return ok;
}
