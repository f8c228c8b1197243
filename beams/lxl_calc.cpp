/*
 * Checks, solves and designs a continuous beam and writes the calculation text. CalcContinuousBeam
 * runs the checks first, because the engine needs positive sections and loads that fit their
 * spans. It then solves, prints the conditions, designs every element and finally draws the
 * sketch. The design table is the link between the last two steps: WriteLxlResults fills one row
 * per span and the drawing reads it. Moments and shears come from the engine in kN·m and kN and
 * are turned into N·mm and N only when passed to the section designer. A null report suppresses
 * the text but not the design.
 */
#include "beams/lxl_calc.h"

#include "beams/lxl_draw.h"
#include "matcodes.h"
#include "memberkit.h"
#include "winapi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr int kRed = 0x0000FF;  // COLORREF of red 255, green 0, blue 0
constexpr int kBlue = 0xFF0000; // COLORREF of red 0, green 0, blue 255
constexpr float kXiMax = 0.35f; // largest ξ after redistribution
constexpr float kXiMin = 0.10f; // smallest ξ checked after redistribution
// A ξ at or below this counts as no compression zone at all, so it is not reported as too low.
constexpr float kXiZero = 0.0001f;

const char *kDashes = "-------------------------------------------------------------------\n";

// One end or midspan section of a span.
struct Section {
    const char *label;        // "**左截面: " ...
    float mSag;               // largest (sagging) moment, kN·m, >= 0
    float mHog;               // smallest (hogging) moment, kN·m, <= 0
    float shear;              // kN
    int kind;                 // 0 end, 1 midspan
    int top, bottom, stirrup; // design-table columns
    // True for the two end sections only, since redistribution acts on the support moments.
    bool xiCheck;
};

// Passes on what the designer found after a bending or shear step. With nothing to report it
// leaves everything untouched; otherwise it clears ok, which withholds the span's pass message.
// With failMarks set, a failed design also puts -1 in both bar columns, and later steps test for
// that mark. The marking happens even when fp is null, because the sketch uses the table too.
void ReportLimit(PJ_BEAM_KV &pj, FILE *fp, const char *label, int &ok, float *R, int top,
                 int bottom, bool failMarks) {
    if (!pj.if_CJCX())
        return;
    ok = 0;
    if (failMarks && pj.bFail)
        R[top] = R[bottom] = -1;
    if (fp) {
        std::fputs(label, fp);
        pj.Out_CJCX(fp);
    }
}
// Every span's section sizes above 0 by the shared section rule, named by
// span ("第2跨截面宽度b"): a span without a section has no stiffness, so the
// beam is not solved at all. The cover is checked span by span at the design.
bool SpanSectionsGiven(const Box_LXL_STRUCT *r, FILE *fp) {
    // Capping the count keeps the loop inside the spans array; a count of zero or less checks
    // nothing and passes.
    for (int k = 0; k < std::min(r->spanCount, kLxlMaxSpans); ++k) {
        const LxlSpan &sp = r->spans[k];
        const std::string depth = KvFormat("第%d跨截面高度h", k + 1);
        const std::string width = KvFormat("第%d跨截面宽度b", k + 1);
        if (!SectionDepthsDesignable(
                fp, r->as, {{depth.c_str(), sp.height, false}, {width.c_str(), sp.width, false}}))
            return false;
    }
    return true;
}
} // namespace

// Sums in double so that adding many float lengths does not use up the tolerance. A total of
// 160.0004 m passes, 160.001 m is refused with a message box.
int CheckTotalLength(const Box_LXL_STRUCT *record) {
    double total = 0;
    const int n = std::min(record->spanCount, kLxlMaxSpans);
    for (int k = 0; k < n; ++k)
        total += record->spans[k].length;
    // Lengths are entered to the millimetre: compare with that tolerance.
    if (total > kLxlMaxTotalLength + 0.0005) {
        KvMessageBox("梁全长不能超过 160米 !");
        return 0;
    }
    return 1;
}

// Writes nothing while an error code is pending, so the caller must have cleared JS_ERROR_CODE
// before the run.
void WriteLxlConditions(const Box_LXL_STRUCT *r, const CLxlJiSuan * /*engine*/,
                        const LxlDesignTable * /*design*/, FILE *fp) {
    if (JS_ERROR_CODE != 0 || !fp)
        return;
    std::fputs(kDashes, fp);
    KvFprintf(fp, "计算项目: %s\n", r->m_strName.c_str());
    std::fputs(kDashes, fp);
    std::fputs("[ 计算条件 ]\n", fp);
    KvFprintf(fp, "    砼强度等级:    %s      配筋计算as(mm):   %3d\n", _HNT(r->concreteGrade),
              r->as);
    KvFprintf(fp, "    纵筋级别:      %s\n", _GJ(r->mainBarGrade));
    KvFprintf(fp, "    箍筋级别:      %s\n", _GJ(r->stirrupGrade));
    KvFprintf(fp, "    箍筋间距:      %6d (mm)\n", r->stirrupSpacing);
    KvFprintf(fp, "    支座弯矩调幅幅度: %.3f %%\n", r->redistribution);
    // The minimum ξ line matters only with redistribution, as the check itself is skipped at 0 %.
    if (r->redistribution > 0)
        KvFprintf(fp, "    %s最小相对受压区高度\n", r->checkMinXi ? "检查" : "不检查");
    static const char *left[3] = {"    左支座自由", "    左支座简支", "    左支座固定"};
    static const char *right[3] = {"       右支座自由\n", "       右支座简支\n",
                                   "    右支座固定\n"};
    // A support code outside 0 to 2 would index past the text tables, so it is printed as the
    // simple support.
    const int l = (r->leftSupport >= 0 && r->leftSupport <= 2) ? r->leftSupport : 1;
    const int rr = (r->rightSupport >= 0 && r->rightSupport <= 2) ? r->rightSupport : 1;
    std::fputs(left[l], fp);
    std::fputs(right[rr], fp);
    std::fputs("    跨号     跨长     截面宽度(mm)   截面高度(mm)\n", fp);
    for (int k = 0; k < std::min(r->spanCount, kLxlMaxSpans); ++k)
        KvFprintf(fp, "     %d      %.3f          %d               %d\n", k + 1, r->spans[k].length,
                  r->spans[k].width, r->spans[k].height);
}

// Designs each span at left end, midspan and right end, and fills its row of the design table.
// Each section is designed twice, for the sagging and for the hogging moment, and each bar column
// keeps the larger area of the two. Both moment factors in the record are reset to 1 here, so
// values set earlier have no effect.
int WriteLxlResults(Box_LXL_STRUCT *r, const CLxlJiSuan *engine, LxlDesignTable *design, FILE *fp) {
    r->supportMomentFactor = 1.0f;
    r->spanMomentFactor = 1.0f;
    if (fp)
        std::fputs("[ 计算结果 ]\n", fp);
    const float beta = r->redistribution;
    const float sv = static_cast<float>(r->stirrupSpacing);
    for (int k = 0; k < engine->ElementCount(); ++k) {
        const float *e = engine->Result(k);
        float *R = design->row[k];
        const float b = static_cast<float>(r->spans[k].width);
        const float h = static_cast<float>(r->spans[k].height);
        // Stays 1 only if no limit and no ξ message comes up in any of the span's three sections.
        int ok = 1;
        if (fp) {
            KvFprintf(fp, "\n跨号:   %d\n", k + 1);
            std::fputs("                            左             中             右\n", fp);
            // Signs are forced for print: the first row is shown as hogging, the second as
            // sagging, whatever sign the engine gave.
            KvFprintf(fp, "弯矩(-)(kN.m):%15.2f%15.2f%15.2f\n", -std::fabs(e[kLxlMLeftMin]),
                      -std::fabs(e[kLxlMSpanMin]), -std::fabs(e[kLxlMRightMin]));
            KvFprintf(fp, "弯矩(+)(kN.m):%15.2f%15.2f%15.2f\n", std::fabs(e[kLxlMLeftMax]),
                      std::fabs(e[kLxlMSpanMax]), std::fabs(e[kLxlMRightMax]));
            KvFprintf(fp, "剪    力(kN):%17.2f%15.2f%15.2f\n", e[kLxlVLeft], e[kLxlVMid],
                      e[kLxlVRight]);
        }
        // A span whose cover leaves no lever arm gets no design rows.
        const std::string depth = KvFormat("第%d跨截面高度h", k + 1);
        if (!SectionDepthsDesignable(fp, r->as, {{depth.c_str(), r->spans[k].height}})) {
            // The whole row is marked, stirrups included, so no column keeps the table's initial
            // 0, which would read as a real result.
            std::fill(R, R + kLxlDesignColumns, -1.0f);
            continue;
        }
        // One designer object serves all three sections of the span and both moment signs, so
        // state left by one step reaches the next.
        auto pj = std::make_unique<PJ_BEAM_KV>();
        pj->Ini_Liang(r->concreteGrade, r->mainBarGrade, r->stirrupGrade, 0, r->as, r->as, 0, h,
                      r->spans[k].length, 0.8f, r->steamCured, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        // Remembers the minimum stirrup ratio set up for this span so that it can be restored
        // before later design steps.
        const float m0 = pj->rou_sv_min;
        FILE *out = fp;

        // Column numbers follow the table layout: the left end uses 0, 3 and 6, midspan 1, 4 and
        // 7, the right end 2, 5 and 8. The sagging moment is made positive, while the hogging one
        // keeps its sign, which tells the designer which face is in tension.
        const Section sections[3] = {
            {"**左截面: ", std::fabs(e[kLxlMLeftMax]), e[kLxlMLeftMin], e[kLxlVLeft], 0, 0, 3, 6,
             true},
            {"**中截面: ", std::fabs(e[kLxlMSpanMax]), e[kLxlMSpanMin], e[kLxlVMid], 1, 1, 4, 7,
             false},
            {"**右截面: ", std::fabs(e[kLxlMRightMax]), e[kLxlMRightMin], e[kLxlVRight], 0, 2, 5, 8,
             true},
        };
        for (int si = 0; si < 3; ++si) {
            const Section &s = sections[si];
            // The span factor applies to midspan sagging alone; sagging at the ends is taken
            // unscaled.
            const float factorSag = s.kind == 1 ? r->spanMomentFactor : 1.0f;
            if (si > 0)
                pj->Set_min_PJ(-1, -1, m0);
            // Sagging: bottom bars in tension.
            pj->set_value(factorSag * 1e6f * s.mSag, s.shear * 1e3f, 0, b, h, s.kind, 2.0f, 0);
            pj->Bent_SJ();
            // Under sagging, As is the tension steel at the bottom and As1 the steel on the
            // opposite face; for hogging below the two swap columns.
            R[s.top] = pj->As1;
            R[s.bottom] = pj->As;
            ReportLimit(*pj, out, s.label, ok, R, s.top, s.bottom, true);
            pj->Sheer();
            // Av is an area per millimetre of beam, so multiplying by the spacing gives the area
            // per stirrup spacing: 0.5 at 150 mm gives 75 mm².
            R[s.stirrup] = sv * pj->Av;
            // Shear limits are reported but do not mark the bars, whose areas come from bending.
            ReportLimit(*pj, out, s.label, ok, R, s.top, s.bottom, false);
            // Hogging: top bars in tension.
            pj->Set_min_PJ(-1, -1, m0);
            pj->set_value(r->supportMomentFactor * 1e6f * s.mHog, s.shear * 1e3f, 0, b, h, s.kind,
                          2.0f, 0);
            pj->Bent_SJ();
            // A section that already failed in sagging keeps its -1. The test is repeated after
            // ReportLimit because the hogging design may have just set the mark, and std::max
            // would overwrite it with an area.
            if (R[s.top] >= 0) {
                ReportLimit(*pj, out, s.label, ok, R, s.top, s.bottom, true);
                if (R[s.top] >= 0) {
                    R[s.top] = std::max(R[s.top], pj->As);
                    R[s.bottom] = std::max(R[s.bottom], pj->As1);
                }
            }
            // ξ after redistribution (GB50010-2010 5.4.3).
            const float mHog = std::fabs(s.mHog);
            if (s.xiCheck && G_guifan == 2010 && beta > 0 && R[s.top] > 0 && mHog != 0) {
                // Reads the ξ of the latest bending design, so this must stay after the hogging
                // Bent_SJ and before the next section.
                const float xi = static_cast<float>(std::atof(pj->GetText("Wan.Ksai").c_str()));
                const float h0 = h - r->as;
                // Moment the section carries at ξ = 0.1, with compression depth 0.1·h0 and lever
                // arm 0.95·h0. For b = 200, h0 = 465, fc = 9.6 and alpha1 = 1 this is 200 × 46.5 ×
                // 441.75 × 9.6 N·mm, about 39.4 kN·m.
                const float m01 =
                    pj->S.alpha1 * pj->fc * b * (0.1f * h0) * (h0 - 0.05f * h0) * 1e-6f;
                const bool tooHigh = xi > kXiMax;
                // Dividing by 1 - β/100 recovers the moment before redistribution. With β = 20 a
                // reduced 40 kN·m was 50, above the 39.4 of the example, so a ξ below 0.10 is
                // reported; a lightly loaded section whose original moment stays under m01 is not.
                const bool tooLow =
                    r->checkMinXi && xi > kXiZero && xi < kXiMin && m01 < mHog / (1 - beta / 100);
                if (tooHigh || tooLow) {
                    ok = 0;
                    if (out) {
                        std::fputs(s.label, out);
                        const std::string text = KvFormat("调幅后相对受压区高度: ξ=%.3f %s\n", xi,
                                                          tooHigh ? "> 0.35" : "< 0.10");
                        VornkaiScript_Text(out, text.c_str(), kRed, 1.0f);
                    }
                }
            }
        }
        if (out) {
            std::string top, bottom;
            for (int c = 0; c < 3; ++c) {
                if (R[c] < 0) {
                    // "%15s" counts the GBK bytes written to disk, not the UTF-8 ones.
                    const std::string dash = "——";
                    // The two dashes take 4 bytes in GBK but 6 in UTF-8; 11 spaces before them
                    // fill the 15-byte column.
                    const std::string padded = std::string(15 - Utf8ToGbk(dash).size(), ' ') + dash;
                    top += padded;
                    bottom += padded;
                } else {
                    top += KvFormat("%15.0f", R[c]);
                    // Testing only the top column is enough, since failures mark top and bottom
                    // together.
                    bottom += KvFormat("%15.0f", R[c + 3]);
                }
            }
            KvFprintf(out,
                      "\n上部纵筋(mm2):%s\n下部纵筋(mm2):%s\n抗剪箍筋(mm2):%15.0f%15.0f%15.0f\n",
                      top.c_str(), bottom.c_str(), R[6], R[7], R[8]);
            if (ok)
                VornkaiScript_Text(out, "\n本跨计算通过\n", kBlue, 1.0f);
        }
    }
    if (fp)
        std::fputs(" ", fp);
    return 1;
}

// Types 3 and 4 cover the whole span and have no position to check. For the others the tests run
// in order and the first that applies supplies the message, so the output pointers are written
// only when 0 is returned.
int CheckLxlLoadGeometry(const Box_LXL_STRUCT *record, int *span, int *load, std::string *message) {
    const int spans = std::clamp(record->spanCount, 0, kLxlMaxSpans);
    for (int s = 1; s <= spans; ++s) {
        const LxlSpan &sp = record->spans[s - 1];
        const float L = sp.length;
        for (int k = 1; k <= std::clamp(sp.loadCount, 0, kLxlMaxLoads); ++k) {
            const LxlLoad &ld = sp.loads[k - 1];
            const bool positioned = ld.type == 1 || ld.type == 2 || ld.type == 5 || ld.type == 6;
            const char *fmt = nullptr;
            if (positioned && !(ld.a >= 0)) // also a position that is not a number
                fmt = "第%d跨 %d号荷载的几何数据有误 !  a < 0 ,请仔细检查数据!";
            else if (ld.type == 6 && !(ld.c > 0))
                fmt = "第%d跨 %d号荷载的几何数据有误 !  c <= 0 ,请仔细检查数据!";
            else if ((ld.type == 1 || ld.type == 2) && ld.a > L + kLxlEndTolerance)
                fmt = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾!  a > 跨长 ,请仔细检查数据!";
            else if (ld.type == 5 && ld.a >= L / 2)
                fmt = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾 !  a >= 跨长/2 ,请仔细检查数据!";
            else if (ld.type == 5 && ld.a == 0)
                fmt = "第%d跨 %d号荷载的几何数据与荷载类型不符合 !  a = 0 ,请仔细检查数据!";
            else if (ld.type == 6 && ld.a + ld.c > L + kLxlEndTolerance)
                fmt = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾!  a+c > 跨长 ,请仔细检查数据!";
            if (!fmt)
                continue;
            char text[256];
            // Every format takes the span number first and the load number second; a new message
            // must keep that order.
            std::snprintf(text, sizeof text, fmt, s, k);
            if (span)
                *span = s;
            if (load)
                *load = k;
            if (message)
                *message = text;
            return 0;
        }
    }
    return 1;
}

float LxlRedistributionLimit(int codeYear) {
    // GB50010-2010 5.4.3: the hogging moment at a beam support is reduced by at most 25 %.
    return codeYear == 2010 ? 25.0f : 0.0f;
}

int CalcContinuousBeam(Box_LXL_STRUCT *record, FILE *report, CBase_SGT *model) {
    LxlDesignTable design;
    // Cleared first, because a code left by an earlier calculation would look like a failure of
    // this Solve and silence the conditions text.
    JS_ERROR_CODE = 0;
    if (!CheckTotalLength(record))
        return 0;
    std::string why;
    if (!CheckLxlLoadGeometry(record, nullptr, nullptr, &why)) {
        KvMessageBox(why, "提示", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!SpanSectionsGiven(record, report))
        return 0;
    CLxlJiSuan engine(record);
    engine.Solve(record);
    if (JS_ERROR_CODE != 0)
        return 0;
    if (report) {
        WriteLxlConditions(record, &engine, &design, report);
        VornkaiScript(report, "InsertDxf=%s", record->GetDxfFileName(0).c_str());
    }
    // Must run before the sketch even without a report, as it fills the table the bar texts are
    // drawn from.
    WriteLxlResults(record, &engine, &design, report); // the design also feeds the sketch
    if (model)
        DrawLxlCalcSketch(record, &engine, &design, model);
    return 1;
}
