// Door-frame and window-well walls: cantilever design, report and sketch.
#include "members/doorframe_wall.h"

#include "members/slab.h"

#include "corekit.h"
#include "matcodes.h"

#include <algorithm>
#include <cmath>
#include <memory>

using kvmembers::Out;

// The header's extern declaration must come before this definition: a const at namespace scope
// otherwise has internal linkage, and other files could not link to it.
const char *const kCantileverQuestion =
    "注意： 门洞边长小于2倍悬挑长度,\n根据GB50038-2005第4.10.12规定, 不宜按悬臂构件计算!\n\n"
    " 是否按悬臂构件计算?";

// Compute only reads this flag; the entry points set it before they call Compute, so a new caller
// must choose the pass first.
int G_CantileverAsked = 0;
// One value for the whole program, not one per record, so a record's report has to follow its own
// message pass. Starting at 1, a report with no earlier answer is designed as a cantilever.
int G_CantileverAccepted = 1;

namespace {

// A root shear at or below this (kN/m) is no shear: far below any load, far
// above the round-off of qe·L2 + qi.
constexpr float kNoShear = 1e-6f;
// c/h0 is compared with 1 allowing for the round-off of M/V in float.
constexpr double kRatioRoundOff = 1e-6;
// GB50038-2005 table 4.11.7: tension bars of a blast-loaded member at least 0.25 %.
constexpr float kMinRatio = 0.0025f;
// Red of the report's coloured lines (COLORREF 0x00BBGGRR).
constexpr int kRed = 255;

// The null check is needed here because the script call gets fp directly.
void RedText(FILE *fp, const std::string &text) {
    if (fp)
        VornkaiScript_Text(fp, text.c_str(), kRed, 1.0f);
}

} // namespace

// Lengths go from mm to m first, so the results are per metre of wall. Example: qe = 100, L2 =
// 1000, qi = 20, L1 = 800 give M = 50 + 16 = 66 kN·m/m and V = 100 + 20 = 120 kN/m. L plays no
// part in the forces.
DoorFrameWallForces DoorFrameWallLoads(const MKQ_JS_STRUCT &r) {
    const float L1 = r.m_nL1 / 1000.0f, L2 = r.m_nL2 / 1000.0f;
    DoorFrameWallForces f;
    // Cantilever fixed at the root: uniform qe over L2 from the root, qi at L1.
    f.M = 0.5f * r.m_fQe * L2 * L2 + r.m_fQi * L1;
    f.V = r.m_fQe * L2 + r.m_fQi;
    return f;
}

int ComputeDoorFrameWall(const MKQ_JS_STRUCT &r, FILE *fp, const CantileverQuestion &ask,
                         DoorFrameWallResult *result) {
    CNumericLocale cLocale;
    DoorFrameWallResult res;
    JS_ERROR_CODE = 0;
    float L = r.m_nL / 1000.0f;
    // Keeps the division La / L below defined: a length of 0 counts as 1 m.
    if (L < 0.00001f)
        L = 1.0f;
    const float L1 = r.m_nL1 / 1000.0f;
    // GB50038-2005 4.10.12: a door opening narrower than twice the cantilever
    // is not a cantilever; the engineer decides.
    if (r.m_fLa / L < 2.0f) {
        // Example: L = 800 mm and La = 1.5 m give 1.875, so the answer is needed; La = 1.6 m or
        // more goes straight to the design.
        res.asked = 1;
        // An empty callback counts as yes, and testing it first matters because calling an empty
        // std::function throws. In the report pass the stored answer stays untouched.
        if (G_CantileverAsked == 0)
            G_CantileverAccepted = !ask || ask(kCantileverQuestion) ? 1 : 0;
        if (!G_CantileverAccepted) {
            // A refusal is a completed run: the caller gets asked = 1 and designed = 0, and the
            // return of 1 keeps the report from printing its error line.
            if (result)
                *result = res;
            return 1;
        }
    }
    // The root section: h, with the haunch for section type 2.
    const bool haunched = r.m_nType == 2;
    // The haunch deepens the root only. Example: h = 300 and a = 100 give 400 mm for type 2, and
    // 300 mm otherwise. This depth serves bending, shear and the crack check alike.
    const int hRoot = haunched ? r.m_nH + r.m_nHaunch : r.m_nH;
    if (!SectionDesignable(fp, r.m_nStirrupS, r.m_nAs,
                           {{haunched ? "截面高度h+a" : "截面高度h", hRoot}})) {
        if (result)
            *result = res;
        return 0;
    }
    const DoorFrameWallForces f = DoorFrameWallLoads(r);
    res.f = f;
    const bool noShear = std::fabs(f.V) <= kNoShear;
    Out(fp, "    弯矩(kN.m/m)： M = %.3f\n", f.M);
    Out(fp, "    剪力(kN/m)：   V = %.3f\n", f.V);
    const float h = static_cast<float>(hRoot);
    res.h = h;
    auto beam = std::make_unique<PJ_BEAM_KV>();
    beam->Ini_Liang(r.m_nCon, r.m_nRein, r.m_nStirrup, 0, r.m_nAs, r.m_nAs, BEAM_GENERAL, h, L,
                    0.8f, r.m_nSteam, BEAM_KV_MEMBER, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    // Captures by reference, so the caller receives whatever was filled in before the stop, such
    // as the forces and h. JS_ERROR_CODE is left as it is for the caller to read.
    auto fail = [&]() {
        if (result)
            *result = res;
        return 0;
    };
    if (JS_ERROR_CODE != 0)
        return fail();
    // Raises the beam's own minimum ratios to 0.25 % where they are lower and keeps them where
    // they are higher. It has to come before Bent_DJ, which designs the bars.
    beam->Set_min_PJ(std::max(beam->rou_min, kMinRatio), std::max(beam->rou_min1, kMinRatio),
                     -1.0f);
    // kN·m becomes N·mm and kN becomes N; the 1000 is the strip's width in mm. M = 66 goes in as
    // 6.6e7.
    beam->set_value(f.M * 1e6f, f.V * 1000.0f, 0, 1000, h, 0, 1.2f, 0);
    beam->Bent_DJ();
    if (JS_ERROR_CODE != 0)
        return fail();
    const float h0 = h - r.m_nAs;
    res.h0 = h0;
    // GB50010-2010 9.3.10: corbel crack check, β = 0.80, no horizontal force;
    // a = L1 (mm).
    res.Fcr = 0.8f * beam->ftk * 1000.0f * h0 / (0.5f + 1000.0f * L1 / h0) * 0.001f;

    Out(fp, "     *****按悬臂构件计算*****\n");
    // Saved in a local because bMsg1 is read again after Sheer(), where it announces the shear
    // message instead.
    const bool over = beam->bMsg1 != 0;
    if (over) {
        beam->Msg1 = "相对受压区高度ξ > ξb, 请重新设计截面 !";
        RedText(fp, KvFormat("      ------  %s\n", beam->Msg1.c_str()));
    } else if (beam->bMsg2) {
        RedText(fp, KvFormat("      ------  %s\n", beam->Msg2.c_str()));
    } else if (beam->bMsg3) {
        Out(fp, "      ------  %s\n", beam->Msg3.c_str());
    }
    res.over = over ? 1 : 0;
    res.As = over ? -1.0f : beam->As;
    if (!over)
        Out(fp, "    抗弯受拉筋:        As   =    %.0f(mm^2/m)\n", beam->As);
    res.designed = 1;

    // This return also protects the division M / V in the crack check. The bending results are
    // kept, while shear, Av and crack stay 0.
    if (noShear) {
        // No shear: nothing to design for it, and c = M/V is undefined.
        Out(fp, "    剪力为零, 不作抗剪计算和抗裂验算.\n");
        if (result)
            *result = res;
        return 1;
    }
    beam->set_value(f.M * 1e6f, f.V * 1000.0f, 0, 1000, h, 0, 1.2f, 0);
    // Clears the area so that the value read after Sheer() is not a leftover of the bending step.
    beam->Av = 0;
    beam->Set_min_PJ(-1.0f, -1.0f, 0.0f);
    beam->Sheer();
    if (JS_ERROR_CODE != 0)
        return fail();
    res.shear = 1;
    // The beam gives stirrup area per mm of spacing; times the spacing it is the area of one row.
    // Example: 2.5 × 200 = 500.
    res.Av = beam->Av * static_cast<float>(r.m_nStirrupS);
    Out(fp, "    抗剪箍筋:          Av   =    %.0f(mm^2/m)", res.Av);
    if (beam->bMsg1)
        RedText(fp, KvFormat("\n      ------  %s", beam->Msg1.c_str()));

    if (r.m_nCrack) {
        // M / V is the shear span in m, hence the factor 1000 before dividing by h0 in mm. With h0
        // = 260, M = 16 and V = 80 give 200 / 260 = 0.77 and the check runs; M = 66 and V = 120
        // give 550 / 260 = 2.1 and it is skipped.
        const double c = static_cast<double>(f.M) / f.V; // m
        if (1000.0 * c / h0 <= 1.0 + kRatioRoundOff) {
            Out(fp, "\n\n    抗裂验算:        Fvk=%.0f(kN/m)", f.V);
            // Both sides are in kN/m; equal values count as satisfied.
            if (res.Fcr < f.V) {
                Out(fp, " > 0.8*ftk*b*h0/(0.5+a/h0)=%.0f(kN/m)", res.Fcr);
                RedText(fp, "\n      ------  c/h0 ≤ 1时, 截面抗裂验算不足!");
                res.crack = -1;
            } else {
                Out(fp, " < 0.8*ftk*b*h0/(0.5+a/h0)=%.0f(kN/m)\n", res.Fcr);
                Out(fp, "      ------  c/h0 ≤ 1时, 截面抗裂验算满足!");
                res.crack = 1;
            }
        } else {
            Out(fp, "\n\n      ------  c/h0 > 1, 不需要验算抗裂.");
            res.crack = 2;
        }
    }
    if (result)
        *result = res;
    return 1;
}

int CalcDoorFrameWall(const MKQ_JS_STRUCT &record, const CantileverQuestion &ask, int *completed) {
    // Must precede the run, since an earlier report pass leaves the flag at 1 and the question
    // would then be skipped.
    G_CantileverAsked = 0;
    return kvmembers::RunIntoMessageBox(
        [&](FILE *fp) { return ComputeDoorFrameWall(record, fp, ask); }, completed);
}

int WriteDoorFrameWallResults(const MKQ_JS_STRUCT &record, FILE *fp, CBase_SGT *pen) {
    G_CantileverAsked = 1;
    return kvmembers::WriteReportAndDrawing(record, fp, pen, WriteDoorFrameWallReport,
                                            DrawDoorFrameWall);
}

int WriteDoorFrameWallReport(const MKQ_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    const bool haunch = r.m_nType == 2;
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "计算项目: %s\n", r.m_strName.c_str());
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "[ 计算条件 ]\n");
    Out(fp, "    L = %.2f(mm)            L1  = %.2f (mm)      L2  = %.2f (mm)\n", double(r.m_nL),
        double(r.m_nL1), double(r.m_nL2));
    if (haunch)
        Out(fp, "    h  = %.2f (mm)   a = %.2f(mm)\n", double(r.m_nH), double(r.m_nHaunch));
    else
        Out(fp, "    h  = %.2f (mm)\n", double(r.m_nH));
    Out(fp, "    qe =  %.2f (kN/m^2)\n", r.m_fQe);
    Out(fp, "    qi =  %.2f (kN/m)\n", r.m_fQi);
    Out(fp, "    砼强度等级:    %s     \n", _HNT(r.m_nCon));
    Out(fp, "\t配筋计算 as :    %6d (mm)     \n", r.m_nAs);
    if (haunch)
        Out(fp, "    a = %.2f (mm)    \n", double(r.m_nHaunch));
    if (r.m_nSteam)
        Out(fp, "    考虑蒸气养护或掺早强剂        \n");
    Out(fp, "    纵筋级别:      %s      箍筋级别:         %s     箍筋间距(mm):    %4d\n",
        _GJ(r.m_nRein), _GJ(r.m_nStirrup), r.m_nStirrupS);
    if (fp)
        VornkaiScript(fp, "InsertDxf=%s", r.GetDxfFileName(0).c_str());
    Out(fp, "[ 计算结果 ]\n");
    // Set here as well, so a report written directly, without WriteDoorFrameWallResults, also uses
    // the stored answer. No callback is passed below, and an unset flag would overwrite that
    // answer with yes.
    G_CantileverAsked = 1;
    if (ComputeDoorFrameWall(r, fp))
        return 1;
    Out(fp, "\n\t计算出错, 没有计算结果 !\n");
    return 0;
}

void DrawDoorFrameWall(const MKQ_JS_STRUCT &r, CBase_SGT &pen) {
    CNumericLocale cLocale;
    pen.Push_ENV();
    pen.SetBiLiChi(100);
    const float k = pen.m_fSizeUnit / 40.0f;
    const bool haunch = r.m_nType == 2;
    // Zero for other types, which makes the sloping underside horizontal and lets one outline
    // serve both shapes.
    const float a = haunch ? r.m_nHaunch * k : 0.0f;
    const float h = r.m_nH * k, L = r.m_nL * k, L1 = r.m_nL1 * k, L2 = r.m_nL2 * k;
    auto label = [](int mm) { return KvFormat("%.0f", double(mm)); };

    // Wall and cantilever.
    pen.SetCurColor("3");
    // The root spans 0 to a + h at x = 0 and the tip a to a + h at x = L, so the haunch lies
    // underneath and the loaded top face stays level. The wall is drawn as thick as h.
    pen.MoveTo(0, 0);
    pen.LineTo(0, -1.2f * h);
    pen.MoveTo(0, 0);
    pen.LineTo(L, a);
    pen.LineTo(L, a + h);
    pen.LineTo(0, a + h);
    pen.LineTo(0, a + 2.2f * h);
    pen.MoveTo(-h, a + 2.2f * h);
    pen.Draw_Cut_Sym(h);
    pen.LineTo(-h, -1.2f * h); // the wall's back face
    pen.Draw_Cut_Sym(h);       // across the wall's thickness

    pen.SetCurColor("7");
    pen.m_fDimDist /= 2;
    pen.m_fDimTextHeight /= 2;
    pen.Draw_Dim_Points(0, -1.5f * h, L, -1.5f * h, label(r.m_nL).c_str(), 1, 1);
    const float x = 1.5f * L;
    if (haunch)
        pen.Draw_Dim_Points(x, 0, x, a, label(r.m_nHaunch).c_str(), 1, 1);
    pen.Draw_Dim_Points(x, a, x, a + h, label(r.m_nH).c_str(), 1, 1);

    // Loads: qe over L2 from the root, qi at L1.
    pen.SetCurColor("1");
    const float yq = 1.5f * h + a, yTop = h + a;
    pen.Draw_Line(0, yq, L2, yq);
    // Nine arrows at eighths of L2, both ends included: every 100 mm for L2 = 800.
    for (int i = 0; i <= 8; ++i)
        pen.DrawLineArrow(L2 * i / 8.0f, yq, L2 * i / 8.0f, yTop);
    pen.DrawLineArrow(L1, 1.9f * h + a, L1, yTop);

    pen.SetCurColor("7");
    // The two load dimensions sit at 2.5h and 3h above a, clear of the qi arrow's tail at 1.9h and
    // the wall's top at 2.2h.
    pen.Draw_Dim_Points(0, 2.5f * h + a, L2, 2.5f * h + a, label(r.m_nL2).c_str(), 1, 0);
    pen.Draw_Dim_Points(0, 3.0f * h + a, L1, 3.0f * h + a, label(r.m_nL1).c_str(), 1, 0);
    pen.Pop_ENV();
}
