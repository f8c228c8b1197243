// Column section: design through the blast-loaded column objects and its report.
#include "members/column_section.h"
#include "members/beam_section.h"
#include "members/section_sketch.h"
#include "members/slab.h"

#include "corekit.h"
#include "memberkit.h"

#include <algorithm>
#include <cmath>
#include <memory>

using kvmembers::Out;

namespace {

// Moments below 1 N·mm are no moment.
constexpr float kNoMoment = 1.0f;
// Shears (N) and axial forces (kN) of this size count as none in the biaxial
// shear check.
constexpr float kNoForce = 1e-4f;
// GB50038-2005 4.10.3: axial compressive dynamic strength of columns ×0.8 in
// normal-section checks.
constexpr float kCompFactor = 0.8f;
// The result line of a failed design, in place of its areas.
constexpr const char *kNoBars = "截面尺寸不足, 没有配筋结果 !";

void Note(FILE *fp, const std::string &text) {
    if (!text.empty())
        Out(fp, "      ------  %s\n", text.c_str());
}

const char *SectionWord(int type) {
    switch (type) {
    case 1:
        return "矩形截面";
    case 2:
        return "工字形截面";
    case 3:
        return "圆形截面";
    default:
        return nullptr;
    }
}

// The flange the designed Mx compresses (Mx ≥ 0: bf × hf, Mx < 0: bf' × hf'); a
// flange of thickness 0 or no wider than the web is none.
void WriteCompressedFlange(FILE *fp, const ZHU_PJ_STRUCT &r, bool negative) {
    const char *name = negative ? "bf'×hf'" : "bf×hf";
    const int w = negative ? r.m_nBf1 : r.m_nBf, t = negative ? r.m_nHf1 : r.m_nHf;
    const std::string flange = t > 0 && w > r.m_nB ? KvFormat("%s = %d×%d(mm)", name, w, t)
                                                   : KvFormat("无(%s = %d×%d(mm))", name, w, t);
    Out(fp, "    受压翼缘:          %s    (Mx≥0时bf×hf受压, Mx<0时bf'×hf'受压)\n", flange.c_str());
}

void StoreResults(ZHU_PJ_STRUCT &r, float asx, float asx1, float asy, float asy1, float avx,
                  float avy) {
    r.m_fAsxRes = asx;
    r.m_fAsx1Res = asx1;
    r.m_fAsyRes = asy;
    r.m_fAsy1Res = asy1;
    r.m_fAvxRes = avx;
    r.m_fAvyRes = avy;
    r.m_bResults = 1;
}

} // namespace

bool ColumnMomentNegative(float kNm) {
    return kNm * 1e6f <= -kNoMoment;
}

float ColumnAccidentalEccentricity(int depthMm) {
    return std::max(20.0f, static_cast<float>(depthMm) / 30.0f);
}

ColumnGeometry ColumnGeometryOf(const ZHU_PJ_STRUCT &r) {
    ColumnGeometry g;
    g.shape = r.m_nType == 2 ? COLUMN_SHAPE_I
                             : (r.m_nType == 3 ? COLUMN_SHAPE_CIRCLE : COLUMN_SHAPE_RECT);
    g.b = static_cast<float>(r.m_nB);
    g.h = static_cast<float>(r.m_nH);
    g.bf = static_cast<float>(r.m_nBf);
    g.hf = static_cast<float>(r.m_nHf);
    g.bf1 = static_cast<float>(r.m_nBf1);
    g.hf1 = static_cast<float>(r.m_nHf1);
    g.D = static_cast<float>(r.m_nD);
    return g;
}

void ColumnSecondOrderMoments(const ZHU_PJ_STRUCT &r, float &Mx, float &My, FILE *fp) {
    const float N = r.m_fN * 1e3f;
    const ColumnGeometry g = ColumnGeometryOf(r);
    const bool ishape = g.shape == COLUMN_SHAPE_I;
    if (N > 0) { // a column in tension has no second-order increase
        const float l0 = static_cast<float>(static_cast<int>(r.m_fL0 * 1000.0f));
        const float A = g.Area(), as = static_cast<float>(r.m_nAs);
        if (g.shape == COLUMN_SHAPE_CIRCLE) {
            // GB50010-2010 6.2.4: h = D, h0 = r + rs = D − as; both directions alike
            const float i = g.RadiusX(), ea = ColumnAccidentalEccentricity(r.m_nD);
            Mx = GetZhuErJieWanJu(Mx, N, r.m_fMx1 * 1e6f, r.m_fMx2 * 1e6f, g.D - as, g.D, l0, A, i,
                                  ea, r.m_nCon);
            My = GetZhuErJieWanJu(My, N, r.m_fMy1 * 1e6f, r.m_fMy2 * 1e6f, g.D - as, g.D, l0, A, i,
                                  ea, r.m_nCon);
        } else {
            Mx = GetZhuErJieWanJu(Mx, N, r.m_fMx1 * 1e6f, r.m_fMx2 * 1e6f, g.h - as, g.h, l0, A,
                                  g.RadiusX(), ColumnAccidentalEccentricity(r.m_nH), r.m_nCon);
            if (!ishape)
                My = GetZhuErJieWanJu(My, N, r.m_fMy1 * 1e6f, r.m_fMy2 * 1e6f, g.b - as, g.b, l0, A,
                                      g.RadiusY(), ColumnAccidentalEccentricity(r.m_nB), r.m_nCon);
        }
    }
    Out(fp, "考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", Mx * 1e-6);
    if (!ishape) // an I-section is designed for Mx alone
        Out(fp, "考虑p-δ效应Y向弯矩: My = %.2f(kN.m)\n", My * 1e-6);
}

int ColumnSectionDesignable(const ZHU_PJ_STRUCT &r, std::string *why, int *code) {
    std::string reason;
    int c = 210;
    if (r.m_nType == 2) {
        // the flanges are at least as wide as the web and leave a web between them;
        // a flange of thickness 0 is none, whatever its width
        if (r.m_nHf > 0 && r.m_nBf < r.m_nB)
            reason = KvFormat("翼缘宽度bf = %d(mm) 小于腹板宽度b = %d(mm), 截面无法配筋 !", r.m_nBf,
                              r.m_nB);
        else if (r.m_nHf1 > 0 && r.m_nBf1 < r.m_nB)
            reason = KvFormat("翼缘宽度bf' = %d(mm) 小于腹板宽度b = %d(mm), 截面无法配筋 !",
                              r.m_nBf1, r.m_nB);
        else if (static_cast<long>(r.m_nHf) + r.m_nHf1 >= r.m_nH)
            reason =
                KvFormat("翼缘高度hf + hf' = %d + %d(mm) 不小于截面高度h = %d(mm), 截面无法配筋 !",
                         r.m_nHf, r.m_nHf1, r.m_nH);
    } else if (r.m_nType == 3) {
        if (r.m_fN < 0)
            reason =
                KvFormat("圆形截面柱不能受拉: 轴向压力N = %.2f(kN) < 0, 截面无法配筋 !", r.m_fN);
    } else if (r.m_nType != 1) {
        reason = "截面型式有错!";
        c = 201;
    }
    if (why)
        *why = reason;
    if (code)
        *code = reason.empty() ? 0 : c;
    return reason.empty() ? 1 : 0;
}

int ComputeColumnSection(ZHU_PJ_STRUCT &r, FILE *fp) {
    JS_ERROR_CODE = 0;
    r.ClearColumnResults();
    if (!SectionWord(r.m_nType)) {
        Note(fp, "截面型式有错!");
        tell_error(201, "截面型式有错!");
        return 0;
    }
    const bool ishape = r.m_nType == 2, circle = r.m_nType == 3;
    // The sizes the type uses, each above 0; the cover below half of every depth
    // the section bends over: a rectangle's h (Mx) and b (My), an I-section's h
    // (its web b only has to be there), a circle's D.
    bool sized;
    if (circle)
        sized = SectionDesignable(fp, r.m_nStirrupS, r.m_nAs, {{"截面直径D", r.m_nD}});
    else if (ishape)
        sized = SectionDesignable(fp, r.m_nStirrupS, r.m_nAs,
                                  {{"截面宽度b", r.m_nB, false}, {"截面高度h", r.m_nH}});
    else
        sized = SectionDesignable(fp, r.m_nStirrupS, r.m_nAs,
                                  {{"截面宽度b", r.m_nB}, {"截面高度h", r.m_nH}});
    if (!sized)
        return 0;
    std::string why;
    int code = 0;
    if (!ColumnSectionDesignable(r, &why, &code)) {
        Note(fp, why);
        tell_error(code, why.c_str());
        return 0;
    }
    const float l0 = static_cast<float>(static_cast<int>(r.m_fL0 * 1000.0f));
    float Mx = r.m_fMx * 1e6f, My = r.m_fMy * 1e6f;
    const float Vx = std::fabs(r.m_fVx) * 1e3f, Vy = std::fabs(r.m_fVy) * 1e3f;
    const float N = -1e3f * r.m_fN; // memberkit: tension > 0
    if (G_guifan == 2010 && r.m_nPDelta)
        ColumnSecondOrderMoments(r, Mx, My, fp);
    if (JS_ERROR_CODE != 0)
        return 0;
    if (std::fabs(Mx) < kNoMoment)
        Mx = 0;
    if (std::fabs(My) < kNoMoment)
        My = 0;
    if (circle)
        Out(fp, "    合成弯矩:          M    =    %.2f(kN.m)    合成剪力: V = %.2f(kN)\n",
            std::hypot(Mx, My) * 1e-6, std::hypot(Vx, Vy) * 1e-3);
    if (ishape)
        WriteCompressedFlange(fp, r, Mx < 0);

    // a circle has its bars round the perimeter whatever the mode
    const bool symmetric = circle || r.m_nMode != 2;
    std::unique_ptr<PJ_COLUMN_KV> col;
    if (symmetric) {
        col = std::make_unique<PJ_COLUMN_KV>();
        col->Ini(r.m_nCon, r.m_nRein, r.m_nStirrup, 0, r.m_nAs, kCompFactor, r.m_nSteam, 1, 1, 1, 0,
                 COLUMN_KV_MEMBER, 1.0f);
    } else {
        auto fdc = std::make_unique<PJ_COLUMN_FDC_KV>();
        fdc->Ini(r.m_nCon, r.m_nRein, r.m_nStirrup, 0, r.m_nAs, kCompFactor, r.m_nSteam, 0,
                 COLUMN_KV_WALL, 1.0f);
        col = std::move(fdc);
    }
    if (col->bFail) {
        if (JS_ERROR_CODE == 0)
            JS_ERROR_CODE = 210;
        return 0;
    }
    const float b = static_cast<float>(r.m_nB), h = static_cast<float>(r.m_nH);
    auto setValue = [&] {
        col->set_value(Mx, Vx, My, Vy, N, b, h, l0, COLUMN_RECT, 0, 2, 0);
        if (ishape) // Mx ≥ 0 compresses bf/hf, Mx < 0 bf'/hf' (beside Asx')
            col->set_I(static_cast<float>(r.m_nBf), static_cast<float>(r.m_nHf),
                       static_cast<float>(r.m_nBf1), static_cast<float>(r.m_nHf1));
        else if (circle)
            col->set_circle(static_cast<float>(r.m_nD));
    };

    setValue();
    if (r.m_fN > 0) {
        col->ZhouYaBi();
        Out(fp, "    轴压比:         N/(A*fc)=    %.4f\n", col->ZYB);
        col->Out_Message(fp);
    }

    setValue();
    col->PianLaYa();
    if (JS_ERROR_CODE != 0)
        return 0; // sizes the object refused (said through tell_error)
    const bool full = col->bFullSection != 0;
    const bool barsFailed = col->bFail != 0;
    if (barsFailed) {
        // no area of a failed design is printed: the notes say why
        Out(fp, "    纵   筋:           %s\n", kNoBars);
        col->Out_Message_KV(fp, 1);
        if (!symmetric && !ishape)
            col->Out_Message_KV(fp, 0);
    } else if (full) {
        Out(fp, "    全截面纵筋:        Ast  =    %.0f(mm^2)\n", col->Ast);
        if (circle)
            Note(fp, col->MsgX);
    } else if (symmetric) {
        Out(fp, "    X向单侧纵筋:       Asx  =    %.0f(mm^2)\n", col->Asx);
        if (!ishape)
            Out(fp, "    Y向单侧纵筋:       Asy  =    %.0f(mm^2)\n", col->Asy);
        col->Out_Message_KV(fp, 1);
    } else {
        Out(fp, "    X向单侧纵筋: 受拉边Asx  =    %.0f(mm^2)    受压边Asx1 = %.0f(mm^2)\n",
            col->Asx, col->Asx1);
        col->Out_Message_KV(fp, 1);
        if (!ishape) {
            Out(fp, "    Y向单侧纵筋: 受拉边Asy  =    %.0f(mm^2)    受压边Asy1 = %.0f(mm^2)\n",
                col->Asy, col->Asy1);
            col->Out_Message_KV(fp, 0);
        }
    }
    col->Out_CJCX(fp);
    float Asx = col->Asx, Asx1 = symmetric ? col->Asx : col->Asx1;
    float Asy = col->Asy, Asy1 = symmetric ? col->Asy : col->Asy1;
    if (circle) { // the ring of bars carries all of Ast
        Asx = col->Ast;
        Asx1 = Asy = Asy1 = 0;
    } else if (ishape) {
        Asy = Asy1 = 0;
    }
    if (barsFailed) {
        Asx = -1.0f;
        if (!circle)
            Asx1 = -1.0f;
        if (!circle && !ishape)
            Asy = Asy1 = -1.0f;
    }

    const float s = static_cast<float>(r.m_nStirrupS);
    setValue();
    col->LaYaJian_x();
    const bool failX = col->bShearFail != 0;
    const float avx = col->Avx;
    if (circle || ishape) {
        // one stirrup design: the circle's resultant shear, the I-section's web
        const char *head = full ? "    箍   筋:           " : "    X向箍筋:           ";
        if (failX)
            Out(fp, "%s%s\n", head, kNoBars);
        else if (full)
            Out(fp, "%sAv   =    %.0f(mm^2)\n", head, avx * s);
        else
            Out(fp, "%sAvx  =    %.0f(mm^2)\n", head, avx * s);
        if (failX)
            Note(fp, col->MsgShear);
        if (JS_ERROR_CODE != 0)
            return 0;
        StoreResults(r, Asx, Asx1, Asy, Asy1, failX ? -1.0f : avx * s, 0.0f);
        return 1;
    }
    if (failX)
        Out(fp, "    X向箍筋:           %s\n", kNoBars);
    else if (!full)
        Out(fp, "    X向箍筋:           Avx  =    %.0f(mm^2)\n", avx * s);
    if (failX)
        Note(fp, col->MsgShear);
    setValue();
    col->LaYaJian_y();
    const bool failY = col->bShearFail != 0;
    const float avy = col->Avy;
    if (failY)
        Out(fp, "    Y向箍筋:           %s\n", kNoBars);
    else if (full && !failX)
        Out(fp, "    箍   筋:           Av   =    %.0f(mm^2)\n", std::max(avx, avy) * s);
    else if (!full)
        Out(fp, "    Y向箍筋:           Avy  =    %.0f(mm^2)\n", avy * s);
    if (failY)
        Note(fp, col->MsgShear);
    if (JS_ERROR_CODE != 0)
        return 0;

    float Avx = failX ? -1.0f : avx * s, Avy = failY ? -1.0f : avy * s;
    if (Vx > kNoForce && Vy > kNoForce && r.m_fN > -kNoForce && !failX && !failY) {
        setValue();
        col->LaYaJian_xy(avx, avy); // with the concrete shares of both designs above
        Out(fp, "    双向受剪X向箍筋:    Avx  =    %.0f(mm^2)\n", col->Avx * s);
        Out(fp, "    双向受剪Y向箍筋:    Avy  =    %.0f(mm^2)\n", col->Avy * s);
        Avx = col->Avx * s;
        Avy = col->Avy * s;
    }
    StoreResults(r, Asx, Asx1, Asy, Asy1, Avx, Avy);
    return 1;
}

int CalcColumnSection(ZHU_PJ_STRUCT &record) {
    int completed = 0;
    const int opened = kvmembers::RunIntoMessageBox(
        [&record](FILE *fp) { return ComputeColumnSection(record, fp); }, &completed);
    if (!opened)
        record.ClearColumnResults();
    return opened && completed && JS_ERROR_CODE == 0 ? 1 : 0;
}

int WriteColumnResults(ZHU_PJ_STRUCT &record, FILE *fp, CBase_SGT *pen) {
    return kvmembers::WriteReportAndDrawing(record, fp, pen, WriteColumnReport, DrawColumnSection);
}

int WriteColumnReport(ZHU_PJ_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    if (r.m_nReport == 1 || r.m_nReport == 2) {
        if (WriteSectionReportHead(fp, r.m_strName, SectionWord(r.m_nType))) {
            if (r.m_nType == 3) {
                Out(fp, "    截面直径(mm):   %5d      柱计算长度(m):    %7.2f\n", r.m_nD, r.m_fL0);
            } else {
                Out(fp,
                    "    截面宽度(mm):   %5d      截面高度(mm):   %5d      柱计算长度(m):   "
                    "%7.2f\n",
                    r.m_nB, r.m_nH, r.m_fL0);
            }
            if (r.m_nType == 2) {
                Out(fp, "    翼缘bf宽(mm):   %5d      翼缘hf高(mm):   %5d\n", r.m_nBf, r.m_nHf);
                Out(fp, "    翼缘bf'宽(mm):  %5d      翼缘hf'高(mm):  %5d\n", r.m_nBf1, r.m_nHf1);
            }
        }
        WriteSectionMaterials(fp, r.m_nCon, r.m_nAs, r.m_nRein, r.m_nStirrup, r.m_nStirrupS);
        Out(fp, "    弯矩Mx(kN.m):%8.2f      弯矩My(kN.m):%8.2f     轴力N(kN):   %8.2f\n", r.m_fMx,
            r.m_fMy, r.m_fN);
        Out(fp, "    剪力Vx(kN):  %8.2f      剪力Vy(kN):  %8.2f\n", r.m_fVx, r.m_fVy);
        if (r.m_nType == 2)
            Out(fp, "    工字形截面按X向(Mx、Vx)设计, My、Vy不参与计算\n");
        if (G_guifan == 2010 && r.m_nPDelta) {
            Out(fp, "    考虑p --δ效应\n");
            Out(fp, "    弯矩Mx1(kN.m):%8.2f      弯矩Mx2(kN.m):%8.2f\n", r.m_fMx1, r.m_fMx2);
            Out(fp, "    弯矩My1(kN.m):%8.2f      弯矩My2(kN.m):%8.2f\n", r.m_fMy1, r.m_fMy2);
        }
        if (r.m_nType == 3) // bars round the perimeter whatever the mode
            Out(fp, "    配筋方式:      %s\n", "沿周边均匀配置");
        else if (r.m_nMode == 1)
            Out(fp, "    配筋方式:      %6s\n", "对称");
        else if (r.m_nMode == 2)
            Out(fp, "    配筋方式:      %6s\n", "非对称");
        else
            tell_error(201, "配筋方式有错!");
        Out(fp, r.m_nSteam ? "    考虑蒸气养护或掺早强剂\n" : "    不虑蒸气养护或掺早强剂\n");
    }
    WriteSectionReportResults(fp, r, [&r](FILE *f) { return ComputeColumnSection(r, f); });
    return 1;
}

void DrawColumnSection(const ZHU_PJ_STRUCT &r, CBase_SGT &pen) {
    SectionSketch sk;
    sk.type = r.m_nType == 2 ? SectionSketch::kI
                             : (r.m_nType == 3 ? SectionSketch::kCircle : SectionSketch::kRect);
    sk.SetSizes(r.m_nH, r.m_nB, r.m_nHf, r.m_nBf, r.m_nHf1, r.m_nBf1);
    sk.D = static_cast<float>(r.m_nD);
    // Asx' at the face the moment compresses (the sign kept through p-δ)
    sk.x1Top = ColumnMomentNegative(r.m_fMx);
    sk.y1Left = ColumnMomentNegative(r.m_fMy);
    if (r.m_bResults) {
        sk.Asx = r.m_fAsxRes;
        sk.Asx1 = r.m_fAsx1Res;
        sk.Asy = r.m_fAsyRes;
        sk.Asy1 = r.m_fAsy1Res;
        sk.Avx = r.m_fAvxRes;
        sk.Avy = r.m_fAvyRes;
    }
    CFRect ext;
    float x0 = 0, y0 = 0;
    if (pen.GetFRect(&ext)) {
        x0 = 0.5f * (ext.left + ext.right);
        y0 = ext.bottom;
    }
    sk.Draw(pen, x0, y0, true);
}
