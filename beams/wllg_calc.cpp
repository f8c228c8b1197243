/*
 * Takes a flat slab from its equivalent frame to a finished report and a set of drawings.
 * CalcFlatSlab builds the frame and the solver's input file, then constructs a CWllgJiSuan, which
 * reads that input back into m_members, and calls Solve. Solve runs the frame solver, loads the
 * station forces into the members, turns them into strip moments, and writes the report and then
 * the drawings. The members are the shared state: bar areas are designed while the report is being
 * written and the drawings read them afterwards, so that order matters. Failures travel through
 * the global JS_ERROR_CODE.
 */
#include "beams/wllg_calc.h"

#include "corekit.h"
#include "femcore.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "memberkit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {
constexpr float kNmPerKnm = 1e6f;        // kN·m -> N·mm
constexpr float kSaggingFull = -0.0001f; // N·mm: whole section, a moment above this is sagging
constexpr float kZeta = 1.2f;
constexpr float kMaxIRatio = 0.015f;     // slab-and-capital section: largest steel ratio accepted
constexpr float kMinRatioFloor = 0.003f; // strip minimum ratio, lower bound
constexpr float kMomentTiny = 0.1f;      // kN·m: below it the moment curves use the fallback scale
constexpr float kMinHeight = 5.0f;       // mm: drawing height at least
const char *kDash = "-------------------------------------------------------------------\n";

struct Rect {
    float top = 0, bottom = 0;
    int fail = 0;
};

// Rectangular section of width w, depth h under moment m (N·mm): minimum steel
// from a zero-moment run, then doubly reinforced design; m above `sagging` pulls
// the bottom face.
Rect DesignRect(PJ_BEAM_KV *pj, float m, float w, float h, float sagging) {
    pj->set_value(0, 0, 0, w, h, 0, kZeta, 0);
    pj->Bent_DJ();
    // The design run below overwrites As, so the minimum is taken out of pj first.
    const float amin = pj->As;
    // The design works on the magnitude; the sign of m is used only afterwards, to choose the face
    // that gets the main bars.
    pj->set_value(std::fabs(m), 0, 0, w, h, 0, kZeta, 0);
    pj->Bent_SJ();
    Rect r;
    // A moment equal to `sagging` counts as hogging. With a limit of 0 a zero strip moment
    // therefore puts its main bars on top, while kSaggingFull puts a zero whole-section moment on
    // the bottom. The opposite face gets the compression steel, raised to the minimum.
    if (m > sagging)
        r.bottom = pj->As, r.top = std::max(pj->As1, amin);
    else
        r.top = pj->As, r.bottom = std::max(pj->As1, amin);
    r.fail = pj->bFail;
    return r;
}

void Note(FILE *fp, PJ_BEAM_KV *pj, const char *label) {
    // Reads the state of the latest design run in pj, so it has to be called before pj is given
    // another section.
    if (!fp || pj->if_CJCX() != 1)
        return;
    std::fputs(label, fp);
    pj->Out_CJCX(fp);
}

// A diagram title of height c at (x, y) in the drawing's text style; the note
// (when given) half as high on layer "4" below it.
void Title(CBase_SGT *pen, float x, float y, float c, const char *text,
           const char *note = nullptr) {
    // The environment is saved and restored because the style and layer set here would otherwise
    // carry over to whatever the caller draws next.
    pen->Push_ENV();
    pen->Set_Default_ENV();
    pen->SetCurStyle("HZ");
    pen->Draw_Text(x, y, c, 0, text);
    if (note) {
        pen->SetCurLayer("4");
        pen->Draw_Text(x, y - 0.6f * c, c / 2, 0, note);
    }
    pen->Pop_ENV();
}

} // namespace

// ---------------------------------------------------------------- member
void CWllgGanJian::Redistribute(float beta) {
    // Works on M in place, so it may run once per set of forces read; a second call would reduce
    // the supports again. With beta 0.1, M[0] = -100 and M[8] = -60, dl is 10 and dr is 6: the
    // ends become -90 and -54, and midspan gains 6*4/8 + 10*4/8 = 8. An end with a positive moment
    // stays as it is and adds nothing to the span.
    float dl = 0, dr = 0;
    if (M[0] <= 0)
        dl = beta * std::fabs(M[0]), M[0] *= 1 - beta;
    if (M[8] <= 0)
        dr = beta * std::fabs(M[8]), M[8] *= 1 - beta;
    for (int k = 1; k <= 7; ++k)
        M[k] += dr * k / 8 + dl * (8 - k) / 8;
}

void CWllgGanJian::InterpolateCapitalEdges(float L, float left, float right) {
    float xs[9];
    // The nine stations divide the span into eighths, in metres like `left` and `right`. M has to
    // be redistributed already, or the capital edges would keep the unreduced support moments.
    for (int k = 0; k < 9; ++k)
        xs[k] = k * L / 8;
    capEdgeM[0] = liner_inter(xs, M, 9, left);
    capEdgeM[1] = liner_inter(xs, M, 9, right);
}

void CWllgGanJian::DesignSections(FILE *fp, PJ_BEAM_KV *pj, float midFactor, float supFactor,
                                  int strip, int B, int capT, int capW) {
    // The parameter B is the strip width and hides the member's own B, the frame width, which is
    // reached through this->B below.
    const float r = factor1 * factor2, h = H;
    const char *labels[3] = {"        **左截面:", "        **中截面:", "        **右截面:"};
    for (int s = 0; s < 3; ++s) {
        const float f = s == 1 ? midFactor : supFactor;
        // Sections 0, 1 and 2 are stations 0, 4 and 8. The whole-section result does not depend on
        // `strip`, so the second strip's call computes the same values again. Its fail flag is not
        // kept.
        const Rect full = DesignRect(pj, M[4 * s] * kNmPerKnm * r * f, this->B, h, kSaggingFull);
        fullTop[s] = full.top, fullBottom[s] = full.bottom, cleared[s] = 0;
        if (strip == 1) {
            const float a = colM[s] * kNmPerKnm * r * f;
            // The capital counts only at a support in hogging, where the slab is in tension and
            // the capital in compression. Midspan, a sagging support and a zero capT go to the
            // plain slab design below.
            if (capT > 0 && s != 1 && a < 0) {
                // Support over a downturned capital: the slab over half the strip
                // width on the capital below it, as one I-section.
                pj->set_value(0, 0, 0, 1000, h, 0, kZeta, 0);
                pj->Bent_DJ();
                const float amin = pj->As;
                PJ_BEAM_I_KV pi;
                pi.Ini_Liang(pj->iCon, pj->iRein, pj->iStirrup, 0, pj->iAs, pj->iAs1, 0,
                             float(capT) + h, pj->fSpan, pj->fShearAdj, pj->iSteam, pj->iKvType,
                             pj->fShearFac, pj->iDynamic, pj->fMidFactor, pj->fSupFactor, pj->fF4,
                             pj->fF5);
                // The I-section is given the minimum ratios DesignStrip stored in pj, so those
                // fields must be filled before this method runs.
                pi.Set_min_PJ(pj->rou_min, pj->rou_min1, -1.0f);
                const float half = B / 2.0f;
                // Turns the per-metre moment into the total over half the strip: with B = 6000 and
                // a = -50e6, half is 3000 and the moment is 3000 * 50e6 / 1000 = 150e6 N·mm.
                pi.set_value(half * (-a) / 1000, 0, 0, float(capW), float(capT) + h, half, h,
                             float(capW), 1.0f, 0, kZeta, 0);
                pi.Bent_DJ();
                const float area = float(capT) * capW + h * half;
                // The ratio is taken over slab flange plus capital. With capT 200, capW 1500, h
                // 250 and half 3000 the area is 300000 + 750000 = 1050000 mm², so up to about
                // 15750 mm² of steel is accepted.
                if (!pi.bFail && area > 0 && pi.As / area <= kMaxIRatio) {
                    colFail[s] = 0;
                    // Back to one metre of width: 4500 mm² over a half width of 3000 gives 1500
                    // mm²/m on top. The bottom gets a third of that, 500, or the slab minimum if
                    // that is larger.
                    colTop[s] = std::max(pi.As / half * 1000, amin);
                    colBottom[s] = std::max(amin, colTop[s] / 3);
                } else {
                    // Falls back to the slab alone, without the capital's depth. If the I-section
                    // itself failed, the section stays marked as failed even when this run
                    // succeeds; if only its steel ratio was too high, the slab run decides.
                    pj->set_value(-a, 0, 0, 1000, h, 0, kZeta, 0);
                    pj->Bent_SJ();
                    colFail[s] = pi.bFail ? 1 : pj->bFail;
                    colTop[s] = pj->As;
                    colBottom[s] = std::max(pj->As1, amin);
                }
            } else {
                const Rect c = DesignRect(pj, a, 1000, h, 0);
                colTop[s] = c.top, colBottom[s] = c.bottom, colFail[s] = c.fail;
            }
            // Written before the capital-edge design below, which puts another section into the
            // same pj.
            Note(fp, pj, labels[s]);
            if (s != 1) {
                // Supports 0 and 2 map to capital edges 0 and 1. The edge is designed with or
                // without capitals; without them colCapM holds the support moments, so the arrays
                // are still filled.
                const int e = s / 2;
                const Rect c = DesignRect(pj, colCapM[e] * kNmPerKnm * r * f, 1000, h, 0);
                capTop[e] = c.top, capBottom[e] = c.bottom, capFail[e] = c.fail;
                if (capT > 0)
                    Note(fp, pj, s == 0 ? "        **左柱帽边截面:" : "        **右柱帽边截面:");
            }
        } else {
            const Rect c = DesignRect(pj, midM[s] * kNmPerKnm * r * f, 1000, h, 0);
            midTop[s] = c.top, midBottom[s] = c.bottom, midFail[s] = c.fail;
            Note(fp, pj, labels[s]);
        }
    }
}

static void AlongLine(const CWllgGanJian &m, CBase_SGT *pen, float dx, float dy, int place,
                      const std::string &text, float offset, float shiftStart = 0,
                      float shiftEnd = 0) {
    // The shifts move the x of the line's two ends separately, which lets a capital-edge value
    // stand clear of the support value at the same place number.
    pen->Draw_Text_Along_Line(m.x1 + dx + shiftStart, m.y1 + dy, m.x2 + dx + shiftEnd, m.y2 + dy,
                              10, place, text.c_str(), m.textScale, offset);
}

void CWllgGanJian::DrawMomentValues(CBase_SGT *pen, float dx, float dy, int kind) const {
    // Columns have no strip values, so they are labelled on the whole-section diagram alone.
    if (kind != 0 && material == 1)
        return;
    const float r = factor1 * factor2, t = textScale;
    const float full[3] = {M[0] * r, M[4] * r, M[8] * r};
    const float *v = kind == 0 ? full : kind == 1 ? colM : midM;
    const int place[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i)
        AlongLine(*this, pen, dx, dy, place[i], KvFormat("%.0f", v[i]), 0.2f * t);
    if (kind == 1 && capFlag) {
        // The caller sets one layer for the values of all members, so the layer has to be put back
        // before returning.
        const std::string old = pen->m_CurLayer;
        pen->SetCurLayer("4");
        AlongLine(*this, pen, dx, dy, 1, KvFormat("(%.0f)", colCapM[0]), -1.2f * t, 1.5f * t);
        AlongLine(*this, pen, dx, dy, 7, KvFormat("(%.0f)", colCapM[1]), -1.2f * t, 0, -1.5f * t);
        pen->SetCurLayer(old.c_str());
    }
}

void CWllgGanJian::DrawRebarValues(CBase_SGT *pen, float dx, float dy, int kind) const {
    if (material == 1)
        return;
    const float t = textScale;
    const float *top = kind == 0 ? fullTop : kind == 1 ? colTop : midTop;
    const float *bot = kind == 0 ? fullBottom : kind == 1 ? colBottom : midBottom;
    // DesignSections stores no fail flags for the whole section, so kind 0 reads zeros here and
    // prints its areas as numbers.
    const int none[3] = {0, 0, 0};
    const int *fail = kind == 0 ? none : kind == 1 ? colFail : midFail;
    // A section that could not be designed shows "——", as in the report.
    auto bar = [](float area, int failed) {
        return failed ? std::string("——") : KvFormat("%.0f", area);
    };
    auto capBar = [&](float area, int failed) { return "(" + bar(area, failed) + ")"; };
    const int place[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
        AlongLine(*this, pen, dx, dy, place[i], bar(top[i], fail[i]), 0.2f * t);
        AlongLine(*this, pen, dx, dy, place[i], bar(bot[i], fail[i]), -1.2f * t);
    }
    if (kind == 1 && capFlag) {
        const std::string old = pen->m_CurLayer;
        pen->SetCurLayer("4");
        AlongLine(*this, pen, dx, dy, 1, capBar(capTop[0], capFail[0]), 1.2f * t, 1.5f * t);
        AlongLine(*this, pen, dx, dy, 1, capBar(capBottom[0], capFail[0]), -2.2f * t, 1.5f * t);
        AlongLine(*this, pen, dx, dy, 7, capBar(capTop[1], capFail[1]), 1.2f * t, 0, -2.5f * t);
        AlongLine(*this, pen, dx, dy, 7, capBar(capBottom[1], capFail[1]), -2.2f * t, 0, -2.5f * t);
        pen->SetCurLayer(old.c_str());
    }
}

// ---------------------------------------------------------------- analysis
CWllgJiSuan::CWllgJiSuan() {
    // Cleared first so that an error left by earlier work does not stop the structure file from
    // being read. "yxy_js.dat" must already be written; CalcFlatSlab does that before it
    // constructs this object.
    JS_ERROR_CODE = 0;
    m_date.main_date("yxy_js.dat");
    if (JS_ERROR_CODE == 0)
        ReadStructureFile();
}

int CWllgJiSuan::ReadStructureFile() {
    std::vector<CGangJiaGanJian> g;
    if (!ReadFrameStructure(g))
        return 0;
    m_members.assign(g.size(), CWllgGanJian());
    for (size_t i = 0; i < g.size(); ++i) {
        // Assigns the base part alone, leaving the strip fields at the defaults given by the
        // assign above.
        static_cast<CGangJiaGanJian &>(m_members[i]) = g[i];
        // The model's member kind tells slab members (1) from columns (2).
        m_members[i].material = g[i].sectionData[0] == 2 ? 1 : 0;
    }
    return 1;
}

int CWllgJiSuan::ReadForceFile() {
    // Slices the members to their base class for the reader, then copies back just the station
    // results. Assigning whole members would lose what has been set since the structure was read,
    // such as material and the factors.
    std::vector<CGangJiaGanJian> g(m_members.begin(), m_members.end());
    if (!ReadFrameForces(g))
        return 0;
    for (size_t i = 0; i < g.size(); ++i) {
        CWllgGanJian &m = m_members[i];
        std::copy(g[i].M, g[i].M + 9, m.M);
        std::copy(g[i].V, g[i].V + 9, m.V);
        std::copy(g[i].N, g[i].N + 9, m.N);
        std::copy(g[i].ux, g[i].ux + 9, m.ux);
        std::copy(g[i].uy, g[i].uy + 9, m.uy);
    }
    return 1;
}

int CWllgJiSuan::GetSpanPosition(int i) const {
    int n = 0, f = -1;
    // Counts the slab members and notes the first one. The result holds only if the slab members
    // stand next to each other in m_members: with four of them at 0 to 3, index 0 gives 1, indexes
    // 1 and 2 give 2, and index 3 gives 3.
    for (int k = 0; k < int(m_members.size()); ++k)
        if (m_members[k].material == 0) {
            if (f < 0)
                f = k;
            ++n;
        }
    if (n == 1)
        return 4;
    if (i == f)
        return 1;
    if (i == f + n - 1)
        return 3;
    return 2;
}

void CWllgJiSuan::ComputeStripMoments() {
    if (JS_ERROR_CODE)
        return;
    const bool caps = m_rec && m_rec->capitalInStrip;
    // Slab members only: a column keeps the moments the frame gives it.
    for (CWllgGanJian &m : m_members)
        if (m.material == 0)
            m.Redistribute(m_beta);
    // Runs after the loop above because the capital-edge moments and the strip shares are both
    // taken from the redistributed M.
    for (size_t i = 0; i < m_members.size(); ++i) {
        CWllgGanJian &m = m_members[i];
        const int s = m.number;
        // `number` counts spans from 1, so it is checked against the span list before it is used
        // as an index.
        if (caps && m.hidden == 0 && m.material == 0 && s >= 1 && s <= int(m_rec->m_spans.size()))
            m.InterpolateCapitalEdges(m_rec->m_spans[s - 1], m_rec->m_capStart[s - 1],
                                      m_rec->m_capEnd[s - 1]);
        const int p = GetSpanPosition(int(i));
        // Picks the coefficient for each end: 0 is an edge support, 2 an inner one, and 1 stays
        // for midspan. The first of several spans gets 0 on the left and 2 on the right; a single
        // span gets 0 at both ends.
        const int left = p == 1 || p == 4 ? 0 : 2, right = p == 3 || p == 4 ? 0 : 2;
        const float c[3] = {m_col[left], m_col[1], m_col[right]},
                    d[3] = {m_mid[left], m_mid[1], m_mid[right]};
        const float half = m.B / 2000; // each strip is half the frame width, m
        // Without a width there is nothing to divide by, and the member's strip moments stay as
        // they were.
        if (half <= 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            // For a frame width of 6000 mm, half is 3 m; a support moment of -120 kN·m with a
            // share of 0.75 gives -120 * 0.75 / 3 = -30 kN·m per metre.
            m.colM[k] = m.M[4 * k] * c[k] / half;
            m.midM[k] = m.M[4 * k] * d[k] / half;
        }
        if (m.hidden == 0 && caps) {
            // The moment at a capital edge takes the coefficient of the support it belongs to, not
            // one interpolated towards midspan.
            m.colCapM[0] = m.capEdgeM[0] * c[0] / half;
            m.colCapM[1] = m.capEdgeM[1] * c[2] / half;
        } else if (!caps) {
            // With no capital in the strip the edge values repeat the support values, so that
            // DesignSections has moments to work on.
            m.colCapM[0] = m.colM[0], m.colCapM[1] = m.colM[2];
        }
    }
}

void CWllgJiSuan::DesignStrip(int i, FILE *fp, int strip) {
    CWllgGanJian &m = m_members[i];
    if (m.material == 1)
        return;
    auto pj = std::make_unique<PJ_BEAM_KV>();
    pj->Ini_QiangBan(m.grade, m_rebar, m_option, 0, m_as, m_as, 0, 0.8f, m_steam, 0, 1.0f, 1, 1.0f,
                     1.0f, 1.0f, 1.0f);
    if (i < int(m_rec->m_spans.size()))
        pj->fSpan = m_rec->m_spans[i];
    // GB50010 minimum ratio of a slab: 0.45 ft/fy, at least 0.3 %.
    const float rmin = std::max(pj->fy > 0 ? 0.45f * pj->ft / pj->fy : 0.0f, kMinRatioFloor);
    // Set as fields as well as through Set_min_PJ, because DesignSections reads the fields to pass
    // the ratios on to its I-section.
    pj->rou_min = pj->rou_min1 = rmin;
    pj->Set_min_PJ(rmin, rmin, -1.0f);
    const bool caps = m_rec->capitalInStrip != 0;
    // Zero sizes switch off the capital branch and its notes in DesignSections.
    const int capT = caps ? m_rec->punching.capT : 0, capW = caps ? m_rec->punching.capBy : 0;
    m.DesignSections(fp, pj.get(), m_midFactor, m_supFactor, strip, m_rec->stripWidth, capT, capW);
}

void CWllgJiSuan::WriteFailureReport(const char *why) {
    if (!m_rec)
        return;
    // The same book name as in WriteReport, so a failed run replaces the report of an earlier one.
    const std::string book = m_rec->GetRtfFileName(0);
    FILE *fp = open_file_no_comment(book.c_str(), "wt", KvWriteKind::Book);
    if (!m_run->Written(book, fp != nullptr))
        return;
    std::fputs(kDash, fp);
    KvFprintf(fp, "计算项目: %s\n", m_rec->m_strName.c_str());
    std::fputs(kDash, fp);
    std::fputs("\n", fp);
    VornkaiScript_Text(fp, (std::string("计算失败: ") + why).c_str(), 255, 1.0f);
    std::fputs("\n ", fp);
    // Buffered text may reach the disk only at the close, so the result of fclose is marked as
    // well as that of the open.
    m_run->Written(book, fclose(fp) == 0);
    // The file is closed with plain fclose, so the count of open files is lowered by hand.
    --JS_OpenFileNum;
}

void CWllgJiSuan::Solve() {
    // The members carry their own copies of the factors, which the section design and the value
    // diagrams use, so they are set before those run.
    for (CWllgGanJian &m : m_members)
        m.factor1 = m_factor1, m.factor2 = m_factor2;
    if (JS_ERROR_CODE == 0)
        m_yxy.main_yxy();
    // Also catches an error from the constructor; the solver is then skipped and the run ends with
    // the same message.
    if (JS_ERROR_CODE) {
        tell_error(301, "计算未通过!");
        WriteFailureReport("计算未通过!");
        return;
    }
    if (!ReadForceFile() || JS_ERROR_CODE) {
        WriteFailureReport("读入梁内力信息时发生错误");
        return;
    }
    ComputeStripMoments();
    if (JS_ERROR_CODE) {
        WriteFailureReport("板带弯矩计算出错");
        return;
    }
    // Must precede the drawings: the strip bar areas and fail flags they show are computed by
    // DesignStrip while the report is written.
    WriteReport();
    WriteDrawings();
}

void CWllgJiSuan::WriteReport() {
    CWuLeiLouGai_NeiLi &rec = *m_rec;
    const std::string book = rec.GetRtfFileName(0);
    FILE *fp = open_file_no_comment(book.c_str(), "wt", KvWriteKind::Book);
    if (!m_run->Written(book, fp != nullptr)) {
        JS_ERROR_CODE = 1;
        return;
    }
    const float r = m_factor1 * m_factor2;
    std::fputs(kDash, fp);
    KvFprintf(fp, "计算项目: %s\n", rec.m_strName.c_str());
    std::fputs(kDash, fp);
    std::fputs("[ 计算条件 ]\n", fp);
    KvFprintf(fp, "混凝土强度等级:  %s\n", _HNT(m_concrete));
    KvFprintf(fp, "配筋计算as(mm) :  %d\n", m_as);
    KvFprintf(fp, "纵筋级别:  %s\n", _GJ(m_rebar));
    KvFprintf(fp, "支座弯矩调幅幅度:  %.2f %%\n", 100 * m_beta);
    KvFprintf(fp, "柱上板带分配系数:  边支座   %.2f  跨中   %.2f    内支座  %.2f\n", m_col[0],
              m_col[1], m_col[2]);
    KvFprintf(fp, "跨中板带分配系数:  边支座   %.2f  跨中   %.2f    内支座  %.2f\n", m_mid[0],
              m_mid[1], m_mid[2]);
    const int spans = int(rec.m_spans.size()); // as the frame was built from the span list
    // Two separate switches: hasCap says there are capitals, which affects the wording on the
    // spans, while `caps` says they count in the column-strip design.
    const bool hasCap = rec.punching.hasCap != 0, caps = rec.capitalInStrip != 0;
    if (hasCap) {
        std::fputs(rec.edgeCapitals ? "考虑边柱柱帽对计算跨度的影响.\n"
                                    : "不考虑边柱柱帽对计算跨度的影响.\n",
                   fp);
        if (spans > 1)
            std::fputs("考虑中柱柱帽对计算跨度的影响.\n", fp);
        if (caps)
            std::fputs("考虑柱帽对柱上板带配筋的影响:\n", fp);
    }
    VornkaiScript(fp, "InsertDxf=%s", rec.GetDxfFileName(0).c_str());
    // Remembered so that the closing message is added only for an error that arose while this
    // report was written.
    const int errorBefore = JS_ERROR_CODE;
    // Every strip section and the punching check bend over the slab thickness:
    // a cover that leaves no lever arm refuses them all before any of their rows.
    const bool designable = SectionDepthsDesignable(fp, m_as, {{"板带厚h", rec.thickness}});
    // DesignStrip will not run in this case, so the flags are set here; otherwise the rebar
    // diagrams would show areas of 0 as if they were results.
    if (!designable)
        for (CWllgGanJian &m : m_members) {
            std::fill(m.colFail, m.colFail + 3, 1);
            std::fill(m.capFail, m.capFail + 2, 1);
            std::fill(m.midFail, m.midFail + 3, 1);
        }
    // The punching section appears only with more than one span, that is, where there is an inner
    // column. The drawing it names is written by CalcFlatSlab after Solve returns.
    if (spans > 1 && designable) {
        std::fputs("\n[ 冲切验算信息 ]\n", fp);
        VornkaiScript(fp, "InsertDxf=%s", rec.GetDxfFileName(5).c_str());
        if (rec.civilDefence)
            rec.punching.WriteDynamicCheckReport(fp);
        else
            rec.punching.WriteCheckReport(fp);
    }
    std::fputs("\n[ 内力配筋结果 ]\n", fp);
    for (int k = 1; k <= 3; ++k)
        VornkaiScript(fp, "InsertDxf=%s", rec.GetDxfFileName(k).c_str());
    const char *head = "                        %9s        %9s        %9s\n";
    auto bars = [&](const char *label, const float *v, const int *fail) {
        std::string line = label;
        for (int s = 0; s < 3; ++s)
            line += (s ? "        " : "") + FrameBarText(v[s], fail[s]);
        std::fputs((line + "\n").c_str(), fp);
    };
    // Walks the span numbers upwards and stops at the first one with no visible slab member, so a
    // gap in the numbering ends the list there.
    for (int g = 1;; ++g) {
        int i = -1;
        for (int k = 0; k < int(m_members.size()); ++k)
            if (m_members[k].hidden == 0 && m_members[k].number == g && m_members[k].material != 1)
                i = k;
        if (i < 0)
            break;
        CWllgGanJian &m = m_members[i];
        // The span list is in metres and gives the calculated span; a number beyond the list falls
        // back to the member's drawn length in millimetres.
        const float L = g <= int(rec.m_spans.size()) ? rec.m_spans[g - 1] * 1000 : m.GetLength();
        KvFprintf(fp, "\n跨号:  %3d\n", g);
        KvFprintf(
            fp, hasCap ? "     计算跨度(考虑柱帽影响):  %.0f(mm)\n" : "     计算跨度:  %.0f(mm)\n",
            L);
        std::fputs("     调幅后等代框架(全截面 kN.m):\n", fp);
        KvFprintf(fp, head, "左", "中", "右");
        KvFprintf(fp, "            弯矩(kN.m):  %9.3f        %9.3f        %9.3f\n", m.M[0] * r,
                  m.M[4] * r, m.M[8] * r);
        // Prints the moments, designs the strip, then prints the bars. `top`, `bot` and `fail`
        // point into member m, so the rows read what DesignStrip has just stored; the bar rows
        // cannot be moved above that call.
        auto strip = [&](const char *title, const float *v, int kind, const float *top,
                         const float *bot, const int *fail) {
            std::fputs(title, fp);
            KvFprintf(fp, head, "左", "中", "右");
            KvFprintf(fp, "            弯矩(kN.m/m):  %9.3f        %9.3f        %9.3f\n", v[0] * r,
                      v[1] * r, v[2] * r);
            if (!designable)
                return;
            DesignStrip(i, fp, kind);
            bars("        上部纵筋(mm2/m):  ", top, fail);
            bars("        下部纵筋(mm2/m):  ", bot, fail);
        };
        strip("     柱上板带(每延米):\n", m.colM, 1, m.colTop, m.colBottom, m.colFail);
        if (caps) {
            std::fputs("        柱帽边缘处(每延米):   左柱帽边          右柱帽边\n", fp);
            KvFprintf(fp, "            弯矩(kN.m/m):  %9.3f        %9.3f\n", m.colCapM[0] * r,
                      m.colCapM[1] * r);
            // The capital-edge bars were computed by the column-strip call above, so this block
            // has to follow it.
            if (designable) {
                std::fputs(("        上部纵筋(mm2/m):  " + FrameBarText(m.capTop[0], m.capFail[0]) +
                            "        " + FrameBarText(m.capTop[1], m.capFail[1]) + "\n")
                               .c_str(),
                           fp);
                std::fputs(
                    ("        下部纵筋(mm2/m):  " + FrameBarText(m.capBottom[0], m.capFail[0]) +
                     "        " + FrameBarText(m.capBottom[1], m.capFail[1]) + "\n")
                        .c_str(),
                    fp);
            }
        }
        // The middle strip is 0 here, since DesignSections tests only for 1; in the drawing
        // methods the middle strip is kind 2.
        strip("     跨中板带(每延米):\n", m.midM, 0, m.midTop, m.midBottom, m.midFail);
    }
    // A design step that failed leaves JS_ERROR_CODE set: the report says so.
    if (errorBefore == 0 && JS_ERROR_CODE != 0) {
        std::fputs("\n", fp);
        VornkaiScript_Text(fp, "计算失败: 配筋计算出错", 255, 1.0f);
    }
    std::fputs(" ", fp);
    m_run->Written(book, fclose(fp) == 0);
    --JS_OpenFileNum;
}

void CWllgJiSuan::Extents() {
    if (m_members.empty())
        return;
    FrameExtents(m_members, &m_xmax, &m_xmin, &m_ymax, &m_ymin);
    m_width = m_xmax - m_xmin;
    // Titles and row spacing are derived from the height, so a frame lying on one line still gets
    // a small one.
    m_height = std::max(m_ymax - m_ymin, kMinHeight);
}

void CWllgJiSuan::SetTextScale() {
    float sum = 0;
    for (const CWllgGanJian &m : m_members)
        sum += m.GetLength();
    const float mean = m_members.empty() ? 0 : sum / m_members.size();
    // The mean runs over slab members and columns together: a mean length of 6000 mm gives 6000 /
    // 6 * 0.35 = 350.
    m_textScale = mean / 6 * 0.35f;
    for (CWllgGanJian &m : m_members)
        m.textScale = m_textScale;
}

void CWllgJiSuan::SetDiagramScales() {
    float sum = 0, mmax = 0;
    for (const CWllgGanJian &m : m_members) {
        sum += m.GetLength();
        for (float v : m.M)
            mmax = std::max(mmax, std::fabs(v));
    }
    const float l = m_members.empty() ? 0 : sum / m_members.size() / 2;
    // One scale for all members keeps their curves comparable. The largest moment is drawn as a
    // third of the mean length: with a mean of 6000, l is 3000, and a peak of 200 kN·m gives 2000
    // / 200 = 10 mm per kN·m. A nearly zero peak takes l / 40 instead of being divided by.
    const float scale = mmax < kMomentTiny ? l / 40 : l * 2 / 3 / mmax;
    for (CWllgGanJian &m : m_members)
        m.momentScale = scale;
}

void CWllgJiSuan::DrawSketch(CBase_SGT *pen, float dx, float dy) {
    CJsBzData_Frm model(WllgModelPath()); // the frame this run solved
    if (!model.Read_All()) {
        JS_ERROR_CODE = 0; // the sketch goes without members; the run is not failed by it
        return;
    }
    const float t = m_textScale;
    pen->SetCurLayer("3");
    for (const CWllgGanJian &m : m_members)
        m.Draw(pen, dx, dy);
    // The model is in metres, the drawing in millimetres.
    CJsBzData_Frm mm = model;
    for (FrmNode &n : mm.nodes)
        n.x *= 1000, n.y *= 1000;
    CJianTu_StrLd_Frm sketch;
    sketch.m_textScale = t;
    pen->SetCurLayer("7");
    sketch.Draw_YueShu(&mm, pen, dx, dy);
    pen->SetCurLayer("1");
    float wmax = 0;
    for (const FrmMember &m : model.members)
        for (const FrmLoad &l : m.loads)
            wmax = std::max({wmax, float(std::fabs(l.v[1])), float(std::fabs(l.v[4]))});
    // The largest load is drawn four text scales high: with t = 350 and wmax = 20, s is 70 and the
    // height 1400. With no load the scale is 0, which avoids the division.
    const float s = wmax > 0 ? 4 * t / wmax : 0;
    for (const FrmMember &m : model.members) {
        const FrmLine *ln = model.FindLine(m.line);
        const FrmNode *a = ln ? model.FindNode(ln->start) : nullptr,
                      *b = ln ? model.FindNode(ln->end) : nullptr;
        if (!a || !b)
            continue;
        const float L = float(std::hypot(b->x - a->x, b->y - a->y));
        // A member of zero length has no direction, and the division below would fail.
        if (L <= 0)
            continue;
        const float ux = float(b->x - a->x) / L, uy = float(b->y - a->y) / L;
        for (const FrmLoad &l : m.loads) {
            if (l.type != 8)
                continue;
            // v[2] and v[3] are distances from the member's start in metres, v[1] and v[4] the
            // values there. With v[2] = 1 and v[3] = 4 the figure starts 1000 mm along the member
            // and is 3000 mm long.
            WllgLoadDiagram(pen, float(a->x + ux * l.v[2]) * 1000 + dx,
                            float(a->y + uy * l.v[2]) * 1000 + dy, ux, uy,
                            float(l.v[3] - l.v[2]) * 1000, float(l.v[1]) * s, float(l.v[4]) * s,
                            1000.0f);
        }
    }
    pen->SetCurLayer("4");
    for (const CWllgGanJian &m : m_members)
        if (m.material != 1)
            m.DrawLabel(pen, dx, dy);
    const float c = 0.05f * (m_width + m_height);
    Title(pen, m_xmin + dx + m_width / 2 - 2 * c, m_ymin + dy - 2.5f * c, c, "计算简图");
}

// The frame on layer "3", then `each` member's content on `layer`.
template <typename F>
static void Members(CBase_SGT *pen, const std::vector<CWllgGanJian> &ms, float dx, float dy,
                    const char *layer, F each) {
    // The whole frame is drawn before any values so that the layer changes just once. `each` must
    // therefore leave the current layer as it found it.
    pen->SetCurLayer("3");
    for (const CWllgGanJian &m : ms)
        m.Draw(pen, dx, dy);
    pen->SetCurLayer(layer);
    for (const CWllgGanJian &m : ms)
        each(m);
}

void CWllgJiSuan::DrawMomentValues(CBase_SGT *pen, float dx, float dy, int kind) {
    Members(pen, m_members, dx, dy, "1",
            [&](const CWllgGanJian &m) { m.DrawMomentValues(pen, dx, dy, kind); });
    const float c = 0.05f * (m_width + m_height);
    const char *titles[3] = {"调幅后弯矩简图(全截面)", "柱上板带弯矩简图(每延米)",
                             "跨中板带弯矩简图(每延米)"};
    Title(pen, m_xmin + dx + 0.35f * m_width - 2 * c, m_ymin + dy - 2.5f * c, c, titles[kind],
          kind == 1 && m_rec->capitalInStrip ? "  (括号内数字表示柱帽边缘处弯矩)" : nullptr);
}

void CWllgJiSuan::DrawMomentDiagram(CBase_SGT *pen, float dx, float dy) {
    Members(pen, m_members, dx, dy, "1",
            [&](const CWllgGanJian &m) { m.DrawMomentCurve(pen, dx, dy); });
    const float c = 0.05f * (m_width + m_height);
    Title(pen, m_xmin + dx + m_width / 2 - 2.5f * c, m_ymin + dy - 2.5f * c, c,
          "调幅后弯矩图(全截面)");
}

void CWllgJiSuan::DrawRebarValues(CBase_SGT *pen, float dx, float dy, int kind) {
    Members(pen, m_members, dx, dy, "2",
            [&](const CWllgGanJian &m) { m.DrawRebarValues(pen, dx, dy, kind); });
    const float c = 0.05f * (m_width + m_height);
    // Any kind other than 1 gets the middle-strip title; WriteDrawings passes only 1 and 2.
    Title(pen, m_xmin + dx + 0.35f * m_width - 2 * c, m_ymin + dy - 2.5f * c, c,
          kind == 1 ? "柱上板带配筋简图(每延米)" : "跨中板带配筋简图(每延米 )",
          kind == 1 && m_rec->capitalInStrip ? "  (括号内数字表示柱帽边缘处配筋)" : nullptr);
}

void CWllgJiSuan::WriteDrawings() {
    if (m_members.empty())
        return;
    // The order is needed: the sizes, text scale and moment scale set by these calls are read by
    // the drawing methods below.
    Extents();
    SetTextScale();
    SetDiagramScales();
    // Rows go downwards, hence the negative step. With W = 18000 and H = 6000 the gap G is 6000
    // and row is -12000, so the fourth row of the combined sheet lies at -36000.
    const float W = m_width, H = m_height, G = (W + H) / 4, row = -(H + G);
    for (int k = 0; k < 5; ++k) {
        CBase_SGT pen;
        const std::string path = G_strWorkPath + m_rec->GetDxfFileName(k);
        pen.New(path.c_str());
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        pen.Write_Tables();
        pen.Begin_Entity();
        switch (k) {
        case 0:
            DrawSketch(&pen, 0, 0);
            break;
        case 1:
            DrawMomentValues(&pen, 0, 0, 0);
            DrawMomentDiagram(&pen, 0, row);
            break;
        case 2:
        case 3:
            // Drawing 2 shows the column strip and drawing 3 the middle strip, so k - 1 is the
            // kind.
            DrawMomentValues(&pen, 0, 0, k - 1);
            DrawRebarValues(&pen, 0, row, k - 1);
            break;
        default:
            // The last sheet gathers the other diagrams: values on the left, and the moment curve
            // and bar areas one frame width plus the gap to the right.
            DrawSketch(&pen, 0, 0);
            DrawMomentValues(&pen, 0, row, 0);
            DrawMomentDiagram(&pen, W + G, row);
            DrawMomentValues(&pen, 0, 2 * row, 1);
            DrawRebarValues(&pen, W + G, 2 * row, 1);
            DrawMomentValues(&pen, 0, 3 * row, 2);
            DrawRebarValues(&pen, W + G, 3 * row, 2);
        }
        pen.End_Entity();
        m_run->Written(path, pen.Close() != 0);
    }
}

// ---------------------------------------------------------------- the item
int CalcFlatSlab(CWuLeiLouGai_NeiLi *rec, const std::function<void(const CWllgJiSuan &)> &inspect,
                 KvRunFiles *run) {
    JS_ERROR_CODE = 0;
    // Stands in when the caller passes no list, so the code below can use `run` without testing
    // it.
    KvRunFiles own;
    if (!run)
        run = &own;
    // The report and drawings are replaced; the run's end removes those this
    // run did not write (FinishBeamRun).
    RemoveFemTempFiles();
    const int frame = rec->BuildEquivalentFrame();
    if (frame != 1) {
        // A frame file not written was named in a box; one with no private folder to go to is
        // told here, with the folders tried.
        if (frame < 0)
            run->Fail(KvNoPrivateFolderText());
        return 0;
    }
    rec->PreparePunchingData(); // the check and its report always take the strip as it stands
    CForm_YXY_Dat_Frm former;
    former.m_modelFile = WllgModelPath();
    // Only the first load case enters the solution, at full value; the others are multiplied by
    // zero.
    for (int k = 0; k < kFrmCases; ++k)
        former.m_factor[k] = k == 0 ? 1.0 : 0.0;
    // The solver reads YXY_JS.DAT: one not written (told by name) stops the run here, before an
    // earlier run's model could be read as this one's.
    if (!former.Prepare_Data() || !former.Form_YXY_JS_DAT_File()) {
        RemoveFemTempFiles();
        return 0;
    }
    {
        // The constructor reads the file just formed, and the settings follow before Solve, which
        // needs m_rec and m_run for its output.
        CWllgJiSuan calc;
        calc.m_rec = rec;
        calc.m_run = run;
        // Members are paired by index, up to the shorter of the two lists. capFlag is set here
        // because the constructor has just created the members with it at 0.
        for (size_t i = 0; i < calc.m_members.size() && i < former.m_members.size(); ++i) {
            CWllgGanJian &m = calc.m_members[i];
            TakePreparedMember(m, former, i);
            m.capFlag = rec->capitalInStrip;
        }
        calc.m_concrete = rec->concreteGrade;
        calc.m_steam = rec->steam;
        calc.m_rebar = rec->rebarGrade;
        calc.m_as = rec->as;
        calc.m_option = 1;
        calc.m_midFactor = calc.m_supFactor = 1.0f;
        // The record holds a percentage and Redistribute takes a fraction: 10 becomes 0.1.
        calc.m_beta = rec->redistribution / 100;
        std::copy(rec->colStrip, rec->colStrip + 3, calc.m_col);
        std::copy(rec->midStrip, rec->midStrip + 3, calc.m_mid);
        calc.Solve();
        // Called after a failed Solve too, so the callback may see members without strip results.
        if (inspect)
            inspect(calc);
    }
    RemoveFemTempFiles();
    {
        // The punching plan is drawn whether or not the analysis succeeded; it comes from the
        // record, not from `calc`.
        CBase_SGT pen;
        const std::string plan = G_strWorkPath + rec->GetDxfFileName(5);
        pen.New(plan.c_str());
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        pen.Write_Tables();
        pen.Begin_Entity();
        rec->punching.DrawPlan(&pen);
        pen.End_Entity();
        run->Written(plan, pen.Close() != 0);
    }
    if (JS_ERROR_CODE == 0) {
        tell_error(201, "计算成功 ！");
        JS_ERROR_CODE = 0; // the end notice is no error
        return 1;
    }
    const int code = JS_ERROR_CODE;
    tell_error(201, "计算失败 ！");
    JS_ERROR_CODE = code; // never reset over a failure
    return 0;
}
