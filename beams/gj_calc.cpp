#include "beams/gj_calc.h"

#include "corekit.h"
#include "femcore.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "memberkit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {
const char *kDash = "-------------------------------------------------------------------\n";
const char *kDash77 =
    "-----------------------------------------------------------------------------\n";
constexpr float kNmPerKnm = 1e6f;     // kN·m -> N·mm
constexpr float kNPerKn = 1000.0f;    // kN -> N
constexpr float kMinHeight = 5000.0f; // mm: sheets and titles take at least this height
constexpr float kDispTiny = 0.1f;     // mm: below it the deflected line takes the fallback scale
constexpr float kForceTiny = 0.1f;    // kN, kN·m: below it a diagram takes the fallback scale
constexpr float kMinEa = 20.0f;       // mm, GB50010-2010 6.2.5

// One line of three section values; a section that could not be designed shows "——".
void BarLine(FILE *fp, const char *label, const float v[3], const int fail[3]) {
    std::string line = label;
    for (int s = 0; s < 3; ++s)
        line += (s ? "        " : "     ") + FrameBarText(v[s], fail[s]);
    KvFprintf(fp, "%s\n", line.c_str());
}
// Station heading, end coordinates (m) and displacements of a member.
void PlaceRows(FILE *fp, const CGangJiaGanJian &m, const char *coordinates) {
    std::fputs("                      起点             中点             终点\n", fp);
    KvFprintf(fp, "%s      (m):  (%6.1f %6.1f)                      (%6.1f %6.1f)\n", coordinates,
              m.x1 / 1000, m.y1 / 1000, m.x2 / 1000, m.y2 / 1000);
    KvFprintf(fp, "位移    x(mm):     %9.3f        %9.3f        %9.3f\n", m.ux[0], m.ux[4],
              m.ux[8]);
    KvFprintf(fp, "位移    y(mm):     %9.3f        %9.3f        %9.3f\n", m.uy[0], m.uy[4],
              m.uy[8]);
}

// Moments, shears and axial forces of the three sections times the result factors f.
void ForceRows(FILE *fp, const CGangJiaGanJian &m, float f, const char *moment) {
    KvFprintf(fp, "%s     %9.3f        %9.3f        %9.3f\n", moment, m.M[0] * f, m.M[4] * f,
              m.M[8] * f);
    KvFprintf(fp, "剪力     (kN):     %9.3f        %9.3f        %9.3f\n", m.V[0] * f, m.V[4] * f,
              m.V[8] * f);
    KvFprintf(fp, "轴力     (kN):     %9.3f        %9.3f        %9.3f\n", m.N[0] * f, m.N[4] * f,
              m.N[8] * f);
}
} // namespace

CGangJiaJiSuan::CGangJiaJiSuan() {
    JS_ERROR_CODE = 0;
    m_date.main_date("yxy_js.dat");
    if (JS_ERROR_CODE == 0)
        ReadFrameStructure(m_members);
}

CGangJiaJiSuan::~CGangJiaJiSuan() {
    CloseReport();
}

void CGangJiaJiSuan::Solve() {
    for (CGangJiaGanJian &m : m_members)
        m.factor1 = m_factor[0], m.factor2 = m_factor[1];
    if (m_rec && m_rec->civilDefence)
        m_yxy.m_mode = 1;
    m_yxy.main_yxy();
    if (JS_ERROR_CODE) {
        tell_error(301, "计算未通过!");
        return;
    }
    if (!ReadFrameForces(m_members) || JS_ERROR_CODE)
        return;
    if (m_rec && m_rec->civilDefence)
        WriteCivilDefenceReport();
    else
        WriteGeneralReport();
    WriteDrawings();
    // A design or file step that failed keeps JS_ERROR_CODE: the run reports it.
}

void CGangJiaJiSuan::DesignMember(int i, FILE *report) {
    if (i < 0 || i >= int(m_members.size()))
        return;
    CGangJiaGanJian &m = m_members[i];
    if (m.material == 1)
        return; // steel: not designed
    std::unique_ptr<PJ_COLUMN> col;
    if (m_rec && m_rec->civilDefence) {
        auto kv = std::make_unique<PJ_COLUMN_KV>();
        kv->Ini(m.grade, m_rebar, m_stirrup, 0, m_as, 0.8f, m_steam, 1, 1, 1, 0, COLUMN_KV_MEMBER,
                1.0f);
        col = std::move(kv);
    } else {
        col = std::make_unique<PJ_COLUMN>();
        col->Ini(m.grade, m_rebar, m_stirrup, 0, m_as, 1, 1, 0, 0, 0);
    }
    if (col->bFail) { // unknown grade: reported by memberkit (210)
        for (int s = 0; s < 3; ++s)
            m.barFail[s] = m.stirrupFail[s] = 1;
        return;
    }
    m.DesignSections(report, col.get(), float(m_spacing), m_supFactor, m_midFactor);
}

void CGangJiaJiSuan::ApplySecondOrder(CGangJiaGanJian &m) const {
    const float f = m_factor[0] * m_factor[1];
    if (m.material == 1 || f == 0)
        return;
    // The depth in the plane of bending is H; ea from the same depth.
    const float h = m.H, h0 = m.H - m_as, L = m.GetLength(), ea = std::max(h / 30, kMinEa);
    const float M1 = m.M[0] * f * kNmPerKnm, M2 = m.M[8] * f * kNmPerKnm;
    float out[3];
    for (int s = 0; s < 3; ++s) {
        const int st = 4 * s;
        out[s] = m.M[st];
        if (m.N[st] >= 0)
            continue; // no axial compression: no second-order effect
        const float Ms =
            GetZhuErJieWanJu(m.M[st] * f * kNmPerKnm, std::fabs(m.N[st]) * f * kNPerKn, M1, M2, h0,
                             h, L, m.B * m.H, h / std::sqrt(12.0f), ea, m.grade);
        out[s] = Ms / kNmPerKnm / f; // stored without the result factors, like every station value
    }
    for (int s = 0; s < 3; ++s)
        m.M[4 * s] = out[s];
}

bool CGangJiaJiSuan::OpenReport() {
    m_report = open_file_no_comment(m_rec->GetRtfFileName(0).c_str(), "wt", KvWriteKind::Book);
    if (!m_run->Written(m_rec->GetRtfFileName(0), m_report != nullptr)) {
        tell_error(301, ("计算书文件无法建立: " + m_rec->GetRtfFileName(0)).c_str());
        return false;
    }
    return true;
}

void CGangJiaJiSuan::CloseReport() {
    if (!m_report)
        return;
    const bool ok = std::fclose(m_report) == 0;
    if (m_rec)
        m_run->Written(m_rec->GetRtfFileName(0), ok);
    m_report = nullptr;
    --JS_OpenFileNum;
}

void CGangJiaJiSuan::ReportHead() {
    std::fputs(kDash, m_report);
    KvFprintf(m_report, "计算项目: %s\n", m_rec->m_strName.c_str());
    std::fputs(kDash, m_report);
    std::fputs("[ 计算条件 ]\n", m_report);
    if (m_rec->insertSketch)
        VornkaiScript(m_report, "InsertDxf=%s", m_rec->GetDxfFileName(0).c_str());
}

void CGangJiaJiSuan::ResultsHead(std::initializer_list<const char *> units) {
    std::fputs("[ 计算结果 ]\n", m_report);
    if (m_rec->insertDiagrams)
        for (int k = 1; k <= 5; ++k)
            VornkaiScript(m_report, "InsertDxf=%s", m_rec->GetDxfFileName(k).c_str());
    for (const char *u : units)
        std::fputs(u, m_report);
}

void CGangJiaJiSuan::DesignRows(int i, bool sides) {
    CGangJiaGanJian &m = m_members[i];
    std::fputs("\n", m_report);
    DesignMember(i, m_report);
    BarLine(m_report, "上部纵筋(mm2):", m.upper, m.barFail);
    BarLine(m_report, "下部纵筋(mm2):", m.lower, m.barFail);
    if (sides) {
        BarLine(m_report, "左侧纵筋(mm2):", m.leftSide, m.barFail);
        BarLine(m_report, "右侧纵筋(mm2):", m.rightSide, m.barFail);
    }
    BarLine(m_report, "箍    筋(mm2):", m.stirrup, m.stirrupFail);
}

void CGangJiaJiSuan::FailureNote(int errorBefore) {
    if (errorBefore != 0 || JS_ERROR_CODE == 0)
        return;
    std::fputs("\n", m_report);
    VornkaiScript_Text(m_report, "计算失败: 配筋计算出错", 255, 1.0f);
}

void CGangJiaJiSuan::WriteCivilDefenceReport() {
    if (!m_rec || !OpenReport())
        return;
    FILE *fp = m_report;
    const float f = m_factor[0] * m_factor[1];
    const bool pDelta = G_guifan == 2010 && m_rec->pDelta;
    ReportHead();
    KvFprintf(fp, "          混凝土强度等级:  %s\n", _HNT(m_concrete));
    KvFprintf(fp, "          纵筋级别:   %s\n", _GJ(m_rebar));
    KvFprintf(fp, "          箍筋级别:   %s\n", _GJ(m_stirrup));
    KvFprintf(fp, "          箍筋间距:   %d\n", m_spacing);
    KvFprintf(fp, "          配筋计算as:   %d(mm)\n", m_as);
    if (m_steam)
        std::fputs("          蒸气养护或掺早强剂\n", fp);
    KvFprintf(fp, "          支座弯矩调整系数:  %.3f\n", m_supFactor);
    KvFprintf(fp, "          跨中弯矩调整系数:  %.3f\n", m_midFactor);
    if (m_rec->pDelta)
        std::fputs("          考虑p --δ效应\n", fp);
    ResultsHead({"单位\n", "          构件宽(B)    --------  mm\n",
                 "          构件高(H)    --------  mm\n", "          弯矩         --------  kN.m\n",
                 "          剪力         --------  kN\n",
                 "          配筋         --------  mm2\n"});
    if (pDelta) {
        KvFprintf(fp,
                  "\n按压弯构件配筋计算时，根据%s第6.2.4条:"
                  "\n计算考虑轴向压力在挠曲杆件中产生的二阶效应后截面弯矩设计值，\n"
                  "以下计算结果中配筋计算部分是根据下式调整后弯矩计算所得。\n",
                  GF_GetGuiFanName(G_guifan, 1, 0));
        VornkaiScript(fp, "InsertFormula=M=C`m*greek(h)`str(ns)*M`2");
    }
    // Every shown member in the order of its number; a gap in the numbering
    // does not end the list.
    std::vector<int> order;
    for (int i = 0; i < int(m_members.size()); ++i)
        if (m_members[i].hidden == 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_members[a].number < m_members[b].number; });
    const int errorBefore = JS_ERROR_CODE;
    for (int i : order) {
        CGangJiaGanJian &m = m_members[i];
        std::fputs(kDash77, fp);
        KvFprintf(fp, "构件号: %3d   起点号 %4d    终点号 %4d            宽 %.0f       高%.0f\n",
                  m.number, m.startNode, m.endNode, m.B, m.H);
        PlaceRows(fp, m, "坐标");
        if (pDelta)
            ApplySecondOrder(m);
        ForceRows(fp, m, f, "弯矩   (kN.m):");
        DesignRows(i, true);
    }
    FailureNote(errorBefore);
    std::fputs(" ", fp);
    CloseReport();
}

void CGangJiaJiSuan::WriteGeneralReport() {
    if (!m_rec || !OpenReport())
        return;
    FILE *fp = m_report;
    const float f = m_factor[0] * m_factor[1];
    ReportHead();
    KvFprintf(fp, "          纵筋级别:   %s\n", _GJ(m_rebar));
    KvFprintf(fp, "          箍筋级别:   %s\n", _GJ(m_stirrup));
    KvFprintf(fp, "          箍筋间距:   %d(mm)\n", m_spacing);
    KvFprintf(fp, "          配筋计算时 as:   %d(mm)\n", m_as);
    KvFprintf(fp, "          支座弯矩调整系数:  %.3f\n", m_supFactor);
    KvFprintf(fp, "          跨中弯矩调整系数:  %.3f\n", m_midFactor);
    ResultsHead({"  单位：  钢混构件宽(B)    --------  mm\n",
                 "          钢混构件高(H)    --------  mm\n",
                 "          钢材截面积(A)    --------  *10^2 mm^2\n",
                 "          钢材惯性矩(I)    --------  *10^4 mm^4\n",
                 "          钢材弹性模量(Es) --------  *10^8 kN/m^2\n",
                 "          弯矩         --------  kN-m\n", "          剪力         --------  kN\n",
                 "          配筋         --------  mm*mm\n"});
    std::fputs("各荷载工况组合系数\n", fp);
    for (int k = 0; k < kGjLoadCases; ++k)
        KvFprintf(fp, "    工况号:   %3d    --------- %.3f\n", k + 1, m_rec->caseFactor[k]);
    const int errorBefore = JS_ERROR_CODE;
    for (int i = 0; i < int(m_members.size()); ++i) {
        CGangJiaGanJian &m = m_members[i];
        std::fputs(kDash77, fp);
        if (m.material == 1)
            KvFprintf(
                fp, "构件号: %3d   起点号 %4d    终点号 %4d    A   %.3f   I   %.3f    Es    %.3f\n",
                i + 1, m.startNode, m.endNode, m.H, m.B, m.Es / 1e8f);
        else
            KvFprintf(fp,
                      "构件号: %3d   起点号 %4d    终点号 %4d    宽 %.0f   高%.0f   砼等级 %s\n",
                      i + 1, m.startNode, m.endNode, m.B, m.H, _HNT(m.grade));
        PlaceRows(fp, m, "座标");
        ForceRows(fp, m, f, "弯矩   (kN-m):");
        if (m.material == 1)
            continue;
        DesignRows(i, false);
    }
    FailureNote(errorBefore);
    CloseReport();
}

// ---------------------------------------------------------------- drawings
void CGangJiaJiSuan::Extents() {
    FrameExtents(m_members, &m_xmax, &m_xmin, &m_ymax, &m_ymin);
    m_width = m_xmax - m_xmin;
    m_height = std::max(m_ymax - m_ymin, kMinHeight);
}

int CGangJiaJiSuan::SetTextScale() {
    float sum = 0;
    for (const CGangJiaGanJian &m : m_members)
        sum += m.GetLength();
    const int n = int(m_members.size());
    m_textScale = n ? sum / n / 6 * 0.25f : 0.2f;
    for (CGangJiaGanJian &m : m_members)
        m.textScale = m_textScale * m_textFactor;
    return n;
}

void CGangJiaJiSuan::SetDiagramScales() {
    float sum = 0, d = 0, mm = 0, vv = 0, nn = 0;
    for (const CGangJiaGanJian &m : m_members) {
        sum += m.GetLength();
        for (int i = 0; i < 9; ++i) {
            d = std::max(d, std::hypot(m.ux[i], m.uy[i]));
            mm = std::max(mm, std::fabs(m.M[i]));
            vv = std::max(vv, std::fabs(m.V[i]));
            nn = std::max(nn, std::fabs(m.N[i]));
        }
    }
    const float a = m_members.empty() ? 0 : sum / m_members.size() / 2, k = m_diagramFactor;
    const float ds = d < kDispTiny ? a / 20 : 0.5f * a / d * k;
    const float ms = mm < kForceTiny ? a / 40 : 2 * a / 3 / mm * k;
    const float vs = vv < kForceTiny ? a / 40 : 2 * a / 3 / vv * k;
    const float ns = nn < kForceTiny ? a / 40 : a / 3 / nn * k;
    for (CGangJiaGanJian &m : m_members)
        m.dispScale = ds, m.momentScale = ms, m.shearScale = vs, m.axialScale = ns;
}

// Title of a sheet below the frame; k half the title's width in heights.
void CGangJiaJiSuan::Title(CBase_SGT *pen, float dx, float dy, const char *text, float k) const {
    const float c = 0.05f * (m_width + m_height);
    pen->Set_Default_ENV();
    pen->SetCurStyle("HZ");
    pen->Draw_Text(m_xmin + dx + m_width / 2 - k * c, m_ymin + dy - 2.5f * c, c, 0, text);
    pen->Set_Default_ENV();
}

// The frame on layer "3", then each member's content on `layer`.
template <typename F>
static void EachMember(CBase_SGT *pen, const std::vector<CGangJiaGanJian> &ms, float dx, float dy,
                       const char *layer, F each) {
    pen->SetCurLayer("3");
    for (const CGangJiaGanJian &m : ms)
        m.Draw(pen, dx, dy);
    pen->SetCurLayer(layer);
    for (const CGangJiaGanJian &m : ms)
        each(m);
}

void CGangJiaJiSuan::DrawSketch(CBase_SGT *pen, float dx, float dy) {
    CJsBzData_Frm model(m_rec->ModelName() + "_StrLdA-1.DAT");
    const int code = JS_ERROR_CODE;
    if (!model.Read_All()) {
        JS_ERROR_CODE = code; // the sketch goes without members; the run is not failed by it
        return;
    }
    pen->SetCurLayer("3");
    for (const CGangJiaGanJian &m : m_members)
        m.Draw(pen, dx, dy);
    // The model is in metres, the drawing in millimetres.
    float wmax = 0;
    for (FrmNode &n : model.nodes)
        n.x *= 1000, n.y *= 1000;
    for (FrmLine &l : model.lines)
        l.xc *= 1000, l.yc *= 1000;
    for (FrmMember &m : model.members)
        for (FrmLoad &l : m.loads) {
            l.v[2] *= 1000;
            if (l.type == 8) {
                l.v[3] *= 1000;
                wmax = std::max({wmax, float(std::fabs(l.v[1])), float(std::fabs(l.v[4]))});
            }
        }
    CJianTu_StrLd_Frm sketch;
    sketch.m_textScale = m_textScale * m_textFactor;
    sketch.m_loadScale = (wmax > 0 ? 4 * m_textScale / wmax : 0) * m_diagramFactor;
    sketch.m_forceScale *= m_diagramFactor;
    pen->SetCurLayer("7");
    sketch.Draw_YueShu(&model, pen, dx, dy);
    pen->SetCurLayer("1");
    sketch.Draw_HeZai(&model, pen, dx, dy);
    pen->SetCurLayer("4");
    for (const CGangJiaGanJian &m : m_members)
        m.DrawLabel(pen, dx, dy);
    Title(pen, dx, dy, "计算简图", 2);
}

// A result sheet: outlines on layer "3", each member's diagram on layer "1",
// its value labels on layer "4", the title.
void CGangJiaJiSuan::ResultSheet(CBase_SGT *pen, float dx, float dy, Diagram diagram,
                                 Diagram labels, const char *title) {
    EachMember(pen, m_members, dx, dy, "1",
               [&](const CGangJiaGanJian &m) { (m.*diagram)(pen, dx, dy); });
    pen->SetCurLayer("4");
    for (const CGangJiaGanJian &m : m_members)
        (m.*labels)(pen, dx, dy);
    Title(pen, dx, dy, title, 2.5f);
}

void CGangJiaJiSuan::DrawDisplacementSheet(CBase_SGT *pen, float dx, float dy) {
    ResultSheet(pen, dx, dy, &CGangJiaGanJian::DrawDeflection, &CGangJiaGanJian::DrawDisplacements,
                "位 移 图");
}
void CGangJiaJiSuan::DrawMomentSheet(CBase_SGT *pen, float dx, float dy) {
    ResultSheet(pen, dx, dy, &CGangJiaGanJian::DrawMomentCurve, &CGangJiaGanJian::DrawMoments,
                "弯 矩 图");
}
void CGangJiaJiSuan::DrawShearSheet(CBase_SGT *pen, float dx, float dy) {
    ResultSheet(pen, dx, dy, &CGangJiaGanJian::DrawShearCurve, &CGangJiaGanJian::DrawShears,
                "剪 力 图");
}
void CGangJiaJiSuan::DrawAxialSheet(CBase_SGT *pen, float dx, float dy) {
    ResultSheet(pen, dx, dy, &CGangJiaGanJian::DrawAxialGlyph, &CGangJiaGanJian::DrawAxialForces,
                "轴 力 图");
}

void CGangJiaJiSuan::DrawRebarSheet(CBase_SGT *pen, float dx, float dy) {
    EachMember(pen, m_members, dx, dy, "4", [&](const CGangJiaGanJian &m) {
        if (m.material != 1)
            m.DrawRebar(pen, dx, dy);
    });
    Title(pen, dx, dy, "配筋简图", 2);
}

void CGangJiaJiSuan::WriteDrawings() {
    if (!m_rec || m_members.empty())
        return;
    Extents();
    SetTextScale();
    SetDiagramScales();
    const float W = m_width, H = m_height, G = (W + H) * 0.25f, row = -(H + G);
    for (int k = 0; k < 7; ++k) {
        const std::string name = m_rec->GetDxfFileName(k);
        CBase_SGT pen;
        pen.New((G_strWorkPath + name).c_str());
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        pen.Write_Tables();
        pen.Begin_Entity();
        switch (k) {
        case 0:
            DrawSketch(&pen, 0, 0);
            break;
        case 1:
            DrawDisplacementSheet(&pen, 0, 0);
            break;
        case 2:
            DrawMomentSheet(&pen, 0, 0);
            break;
        case 3:
            DrawShearSheet(&pen, 0, 0);
            break;
        case 4:
            DrawAxialSheet(&pen, 0, 0);
            break;
        case 5:
            DrawRebarSheet(&pen, 0, 0);
            break;
        default:
            DrawSketch(&pen, 0, 0);
            DrawDisplacementSheet(&pen, W + G, 0);
            DrawMomentSheet(&pen, 0, row);
            DrawShearSheet(&pen, W + G, row);
            DrawAxialSheet(&pen, 0, 2 * row);
            DrawRebarSheet(&pen, W + G, 2 * row);
        }
        pen.End_Entity();
        if (!m_run->Written(G_strWorkPath + name, pen.Close() != 0))
            tell_error(301, ("图形文件无法写入: " + name).c_str());
    }
}

// ---------------------------------------------------------------- the item
bool CalcRigidFrame(GJ_JS_STRUCT *rec, const std::function<void(const CGangJiaJiSuan &)> &inspect,
                    KvRunFiles *run) {
    JS_ERROR_CODE = 0;
    // The report and drawings are replaced; the run's end removes those this
    // run did not write (FinishBeamRun).
    CForm_YXY_Dat_Frm former;
    former.m_name = rec->ModelName();
    // A civil-defence frame combines the first load case only.
    for (int k = 0; k < kFrmCases; ++k)
        former.m_factor[k] = k == 0              ? rec->caseFactor[0]
                             : rec->civilDefence ? 0.0
                                                 : rec->caseFactor[k];
    if (!former.Prepare_Data()) {
        tell_error(201, "计算不成功 !");
        return false;
    }
    // A layout of grid lines alone has nothing to solve: say so before the
    // solver's file is formed (the solver would only find its file short).
    if (former.m_members.empty()) {
        tell_error(301, "刚架模型中没有杆件, 无法计算 !\n请在“刚架建模”中布置杆件后再计算。");
        return false;
    }
    if (rec->civilDefence) {
        if (former.m_nodeCount > kGjMaxNodesKv) {
            tell_error(301,
                       "对不起，人防刚架结点数不容许超过 25个\n结点数更多的刚架请按一般刚架计算");
            return false;
        }
        for (auto &m : former.m_members)
            m[7] = rec->concreteGrade;
    }
    bool ok = false;
    if (former.Form_YXY_JS_DAT_File()) {
        CGangJiaJiSuan calc;
        calc.m_rec = rec;
        if (run)
            calc.m_run = run;
        if (JS_ERROR_CODE == 0 && calc.m_members.size() != former.m_members.size())
            tell_error(301, "刚架杆件数与数据准备结果不一致 !");
        if (JS_ERROR_CODE == 0) {
            for (size_t i = 0; i < calc.m_members.size(); ++i)
                TakePreparedMember(calc.m_members[i], former, i);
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
        if (inspect)
            inspect(calc);
    }
    RemoveFemTempFiles();
    const int code = JS_ERROR_CODE;
    tell_error(201, ok ? "计算成功 !" : "计算不成功 !");
    JS_ERROR_CODE = ok ? 0 : code; // the end notice is no error; a failure keeps its code
    return ok;
}
