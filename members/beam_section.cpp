// Beam section: design through the blast-loaded beam object and its report.
#include "members/beam_section.h"
#include "members/section_sketch.h"
#include "members/slab.h"

#include "corekit.h"
#include "matcodes.h"
#include "memberkit.h"

#include <cmath>
#include <memory>

using kvmembers::Out;

namespace {

constexpr float kNoForce = 1e-5f;

void WriteNotes(FILE *fp, const PJ_BEAM_KV &beam) {
    if (!fp)
        return;
    if (beam.if_CJCX())
        beam.Out_CJCX(fp);
    if (beam.if_GZPJ())
        beam.Out_GZPJ(fp);
}

void WriteBending(FILE *fp, const PJ_BEAM_KV &beam, bool doubly) {
    if (!beam.bNoBendLines) {
        Out(fp, "    抗弯受拉筋:        As   =    %.0f(mm^2)\n", beam.As);
        if (doubly)
            Out(fp, "    抗弯受压筋:        As'  =    %.0f(mm^2)\n", beam.As1);
    }
    WriteNotes(fp, beam);
}

const char *SectionWord(int type) {
    switch (type) {
    case 1:
        return "矩形截面";
    case 2:
        return "T形截面";
    case 3:
        return "工字形截面";
    default:
        return nullptr;
    }
}

} // namespace

int ComputeBeamSection(BEAM_JS_STRUCT &r, FILE *fp) {
    JS_ERROR_CODE = 0;
    r.ClearBeamResults();
    if (!SectionWord(r.m_nType)) {
        tell_error(201, "截面型式有错!");
        return 0;
    }
    // Bending and shear are about h; the width only has to be there.
    if (!SectionDesignable(fp, r.m_nStirrupS, r.m_nAs,
                           {{"截面宽度b", r.m_nB, false}, {"截面高度h", r.m_nH}}))
        return 0;
    auto beam = std::make_unique<PJ_BEAM_I_KV>();
    beam->Ini_Liang(r.m_nCon, r.m_nRein, r.m_nStirrup, 0, r.m_nAs, r.m_nAs, BEAM_GENERAL,
                    static_cast<float>(r.m_nH), r.m_fSpan, r.m_fShearAdj, r.m_nSteam,
                    BEAM_KV_MEMBER, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    if (beam->bFail) {
        if (JS_ERROR_CODE == 0)
            JS_ERROR_CODE = 210;
        return 0;
    }
    beam->bJieDian = r.m_nJoint;

    const float M = r.m_fM * 1e6f, V = r.m_fV * 1e3f, T = r.m_fT * 1e6f;
    const float b = static_cast<float>(r.m_nB), h = static_cast<float>(r.m_nH);
    // Flanges that take part in bending: top (compression) for T and I, bottom
    // (tension) for I only.
    const float bfc = r.m_nType >= 2 ? static_cast<float>(r.m_nBf1) : 0.0f;
    const float hfc = r.m_nType >= 2 ? static_cast<float>(r.m_nHf1) : 0.0f;
    const float bft = r.m_nType == 3 ? static_cast<float>(r.m_nBf) : 0.0f;
    const float hft = r.m_nType == 3 ? static_cast<float>(r.m_nHf) : 0.0f;
    const int flag = r.m_nJoint ? 0 : 1;
    auto setValue = [&] { beam->set_value(M, V, T, b, h, bft, hft, bfc, hfc, flag, r.m_fZeta, 0); };

    setValue();
    const bool doubly = r.m_nMode == 2;
    if (doubly)
        beam->Bent_SJ();
    else
        beam->Bent_DJ();
    WriteBending(fp, *beam, doubly);
    const bool bendFailed = beam->bFail || beam->bNoBendLines;
    const float As = bendFailed ? -1.0f : beam->As;
    const float As1 = !doubly ? 0.0f : (bendFailed ? -1.0f : beam->As1);

    const float s = static_cast<float>(r.m_nStirrupS);
    float stirrups;
    setValue();
    beam->Sheer();
    const bool shearFailed = beam->bFail != 0;
    if (std::fabs(T) > kNoForce) {
        const float Av = beam->Av;
        beam->Sheer_Twist();
        const float Asv = std::max(beam->Asv, Av);
        Out(fp, "    抗扭纵筋:          Ast  =    %.0f(mm^2)\n", beam->Ast);
        if (beam->bCombined) {
            Out(fp, "    抗扭剪箍筋:        Asv  =    %.0f(mm^2)\n", Asv * s);
        } else {
            Out(fp, "    抗扭箍筋:          Avt  =    %.0f(mm^2)(单肢)\n", beam->Avt * s);
            Out(fp, "    抗剪箍筋:          Asv  =    %.0f(mm^2)\n", Asv * s);
        }
        WriteNotes(fp, *beam);
        stirrups = 2.0f * beam->Avt * s + Asv * s;
        if (shearFailed || beam->bFail)
            stirrups = -1.0f;
    } else {
        Out(fp, "    抗剪箍筋:          Av   =    %.0f(mm^2)\n", beam->Av * s);
        WriteNotes(fp, *beam);
        stirrups = shearFailed ? -1.0f : beam->Av * s;
    }
    r.m_fAsRes = As;
    r.m_fAs1Res = As1;
    r.m_fStirrupRes = stirrups;
    r.m_bResults = 1;
    return 1;
}

int CalcBeamSection(BEAM_JS_STRUCT &record, int *completed) {
    const int opened = kvmembers::RunIntoMessageBox(
        [&record](FILE *fp) { return ComputeBeamSection(record, fp); }, completed);
    if (!opened)
        record.ClearBeamResults();
    return opened;
}

int WriteBeamResults(BEAM_JS_STRUCT &record, FILE *fp, CBase_SGT *pen) {
    return kvmembers::WriteReportAndDrawing(record, fp, pen, WriteBeamReport, DrawBeamSection);
}

void DrawBeamSection(const BEAM_JS_STRUCT &r, CBase_SGT &pen) {
    SectionSketch sk;
    sk.type = r.m_nType == 2 ? SectionSketch::kT
                             : (r.m_nType == 3 ? SectionSketch::kI : SectionSketch::kRect);
    sk.SetSizes(r.m_nH, r.m_nB, r.m_nHf, r.m_nBf, r.m_nHf1, r.m_nBf1);
    if (r.m_bResults) {
        sk.As = r.m_fAsRes;
        sk.As1 = r.m_fAs1Res;
        sk.stirrups = r.m_fStirrupRes;
    }
    sk.Draw(pen, 0, 0, false);
}

bool WriteSectionReportHead(FILE *fp, const std::string &name, const char *word) {
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "计算项目: %s\n", name.c_str());
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "[ 计算条件 ]\n");
    if (!word) {
        tell_error(201, "截面型式有错!");
        return false;
    }
    Out(fp, "    截面型式:  %10s\n", word);
    return true;
}

void WriteSectionReportResults(FILE *fp, const CJsBaseData &r,
                               const std::function<int(FILE *)> &compute) {
    if (fp)
        VornkaiScript(fp, "InsertDxf=%s", r.GetDxfFileName(0).c_str());
    Out(fp, "[ 计算结果 ]\n");
    if (!compute(fp))
        Out(fp, "\n\t计算出错, 没有计算结果 !\n");
}

void WriteSectionMaterials(FILE *fp, int con, int as, int rein, int stirrup, int spacing) {
    Out(fp, "    砼强度等级:    %s      配筋计算 as (mm):   %3d\n", _HNT(con), as);
    Out(fp, "    纵筋级别:      %s      箍筋级别:         %s     箍筋间距(mm):    %4d\n", _GJ(rein),
        _GJ(stirrup), spacing);
}

int WriteBeamReport(BEAM_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    if (r.m_nReport == 1 || r.m_nReport == 2) {
        if (WriteSectionReportHead(fp, r.m_strName, SectionWord(r.m_nType))) {
            Out(fp, "    截面宽度(mm):   %5d      截面高度(mm):   %5d\n", r.m_nB, r.m_nH);
            if (r.m_nType == 3)
                Out(fp, "    翼缘bf宽(mm):   %5d      翼缘hf高(mm):   %5d\n", r.m_nBf, r.m_nHf);
            if (r.m_nType >= 2)
                Out(fp, "    翼缘bf'宽(mm):  %5d      翼缘hf'高(mm):  %5d\n", r.m_nBf1, r.m_nHf1);
        }
        Out(fp, "    梁跨度  %.3f (m)\n", r.m_fSpan);
        WriteSectionMaterials(fp, r.m_nCon, r.m_nAs, r.m_nRein, r.m_nStirrup, r.m_nStirrupS);
        Out(fp, "    弯矩(kN.m):  %8.2f      剪力(kN):    %8.2f     扭矩(kN.m):  %8.2f\n", r.m_fM,
            r.m_fV, r.m_fT);
        Out(fp, "    抗扭计算ζ:      %6.2f\n", r.m_fZeta);
        Out(fp, r.m_nSteam ? "    考虑蒸气养护或掺早强剂\n" : "    不虑蒸气养护或掺早强剂\n");
        if (r.m_nJoint)
            Out(fp, "    位置：连续梁支座或框架节点\n");
    }
    WriteSectionReportResults(fp, r, [&r](FILE *f) { return ComputeBeamSection(r, f); });
    return 1;
}
