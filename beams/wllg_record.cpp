/*
 * Keeps the record of one flat-slab strip: reads and writes its file, passes its data to the
 * punching check, and turns it into a plane-frame model and a preview sketch. LoadData fills a
 * copy and assigns it to the object once the whole file has been accepted, and SaveData writes the
 * lines in the order LoadData expects. PreparePunchingData, BuildEquivalentFrame and
 * DrawFramePreview each parse the span text afresh, so a changed spanList takes effect at the next
 * call. The frame builder also leaves the shortened spans, capital edges and model heights in
 * members.
 */
#include "beams/wllg_record.h"
#include "corekit/record_fields.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"

#include "beams/span_list.h"
#include "framefem.h"
#include "matcodes.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

CWuLeiLouGai_NeiLi G_WuLeiLouGai;

namespace {
constexpr const char *kTagV30 = "KV_WLLG_V30";
constexpr const char *kAcceptedTags = "KV_WLLG_V20;KV_WLLG_V30";
constexpr float kMmPerM = 1000.0f;
constexpr float kMmTruncTol = 0.001f; // mm: float noise before truncating a length to mm
constexpr float kSpanDiffer = 0.001f; // m: neighbouring spans closer than this are equal
constexpr float kLongSpan = 6.0f;     // m: a longer span raises the punching load by 10 %
constexpr float kUnequalLoadFactor = 1.1f;
constexpr float kMinSpan = 0.01f;     // m: a shorter computed span is not a span
constexpr float kMaxSize = 100000.0f; // mm: no section of a strip is larger
constexpr float kMaxHeight = 1000.0f; // m
constexpr float kMaxLoad = 1e6f;      // kN/m²
constexpr float kLoadMin = 0.00001f;  // preview: a smaller intensity draws no diagram
constexpr float kPreviewWidth = 0.2f; // preview polyline width, m
constexpr float kPi = 3.14159265f;

// The fields of value lines 3 to 5 and of the two flag lines, as the pages label them.
const char *const kGeometryNames[17] = {
    "左边柱圆柱",     "中柱圆柱",     "右边柱圆柱",     "板带宽(mm)",     "板带厚(mm)",
    "下层高(m)",      "上层高(m)",    "左边柱柱宽(mm)", "左边柱直径(mm)", "左边柱柱高(mm)",
    "中柱柱宽(mm)",   "中柱直径(mm)", "中柱柱高(mm)",   "右边柱柱宽(mm)", "右边柱直径(mm)",
    "右边柱柱高(mm)", "楼板位置"};
// The order is that of the scanned line: four lengths, q, four q1, four q2. LoadData finds a name
// by arithmetic (q1[k] is entry 5 + k, q2[k] entry 9 + k), so a moved label would be reported for
// the wrong value.
const char *const kLoadNames[13] = {
    "左上柱a(m)",      "左下柱a(m)",      "右上柱a(m)",      "右下柱a(m)",      "q(kN/m2)",
    "左上柱q1(kN/m2)", "左下柱q1(kN/m2)", "右上柱q1(kN/m2)", "右下柱q1(kN/m2)", "左上柱q2(kN/m2)",
    "左下柱q2(kN/m2)", "右上柱q2(kN/m2)", "右下柱q2(kN/m2)"};
// LoadData indexes this table too: colStrip[k] is entry 4 + k, midStrip[k] entry 7 + k, and the
// redistribution is entry 11.
const char *const kParamNames[12] = {"蒸气养护",       "砼强度等级",     "纵筋级别",
                                     "配筋计算as(mm)", "柱上板带边支座", "柱上板带跨中",
                                     "柱上板带内支座", "跨中板带边支座", "跨中板带跨中",
                                     "跨中板带内支座", "备用",           "支座弯矩调幅幅度(%)"};
const char *const kFlagNames[2] = {"是否考虑边柱柱帽对计算跨度的影响",
                                   "考虑柱帽对柱上板带配筋的影响"};

std::string SpanText(const char *line) {
    std::string s(line);
    // The line end must go before the byte limit is applied, or it would use up part of the limit
    // and end up inside the stored text.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return KvCutGbkBytes(s, kWllgSpanTextBytes);
}

// Fixed-support mark at (x, y); head: hatched upwards (a roof column's head).
void FixedMark(CBase_SGT *pen, float x, float y, bool head) {
    const float s = head ? 1.0f : -1.0f;
    pen->Draw_Line(x - 0.3f, y, x + 0.3f, y);
    // Four slanted strokes start at x - 0.3, x - 0.1, x + 0.1 and x + 0.3; each runs 0.2 to the
    // right and 0.3 up or down, depending on s.
    for (int i = 0; i < 4; ++i) {
        const float x0 = x - 0.3f + 0.2f * i;
        pen->Draw_Line(x0, y, x0 + 0.2f, y + s * 0.3f);
    }
}

} // namespace

void WllgLoadDiagram(CBase_SGT *pen, float x0, float y0, float dx, float dy, float a, float w0,
                     float w1, float unitsPerM) {
    // Nothing is drawn only when both ends are negligible; a load of 50 falling to 0 still gets
    // its triangle.
    if (std::fabs(w0) < kLoadMin && std::fabs(w1) < kLoadMin)
        return;
    // Walking right, direction (1, 0), gives the normal (0, 1), so a positive slab load stands
    // above the slab. Walking up, (0, 1), gives (-1, 0), the left side. A negative intensity flips
    // the diagram to the other side.
    const float nx = -dy, ny = dx; // left of the walk: where a positive load comes from
    const float xa = x0 + dx * a, ya = y0 + dy * a;
    const float p0x = x0 + nx * w0, p0y = y0 + ny * w0, p1x = xa + nx * w1, p1y = ya + ny * w1;
    pen->Draw_Line(x0, y0, p0x, p0y);
    pen->Draw_Line(xa, ya, p1x, p1y);
    pen->Draw_Line(p0x, p0y, p1x, p1y);
    pen->Draw_Line(x0, y0, xa, ya);
    // Number of hatch intervals. With unitsPerM 1, a length of 1.5 gives 3 intervals and 2 inner
    // strokes; a length of 0.4 truncates to 0 and is raised to 1, which leaves the outline without
    // hatching.
    const int n = std::max(1, int(2 * a / unitsPerM));
    // The loop leaves out 0 and n because the two end ordinates are already drawn. The stroke
    // lengths follow the straight line from w0 to w1.
    for (int i = 1; i < n; ++i) {
        const float f = float(i) / n, w = w0 + (w1 - w0) * f;
        const float x = x0 + dx * a * f, y = y0 + dy * a * f;
        pen->Draw_Line(x, y, x + nx * w, y + ny * w);
    }
}

// The virtual SetFileName called here runs this class's own version, as the object is still under
// construction, so a new record starts with its six result entries under the name NONAME.
CWuLeiLouGai_NeiLi::CWuLeiLouGai_NeiLi() {
    punching.SetDefaults();
    SetFileName("NONAME");
    m_strName = "无梁搂盖计算 WLB1";
}

// Rebuilds the result list from the base name: six drawings that share one report. The name A
// gives A_JT_WLLG.DXF, A_M_WLLG.DXF and so on, each paired with A_WLLG.RTF. The labels and
// suffixes are matched by index, so both arrays must be changed together.
int CWuLeiLouGai_NeiLi::SetFileName(const std::string &name) {
    m_strFileName = name;
    ClearResults();
    const std::string rtf = name + "_WLLG.RTF";
    const char *labels[6] = {"计算简图",       "等代框架弯矩图", "柱上板带弯矩图",
                             "跨中板带弯矩图", "所有图",         "冲切计算简图"};
    const char *suffix[6] = {"_JT", "_M", "_M1", "_M2", "_ALL", "_CQ"};
    for (int k = 0; k < 6; ++k)
        AddResult(labels[k], name + suffix[k] + "_WLLG.DXF", rtf);
    return 1;
}

// Returns 1 after a complete load. A file that cannot be opened or whose tag is not accepted ends
// the load early with 0; an error in the data lines ends it through rd.Refuse(), before the
// assignment to this object.
int CWuLeiLouGai_NeiLi::LoadData(const char *path) {
    FILE *fp = KvFopen(path, "rt");
    if (!fp)
        return 0;
    const int version = CheckMultiBiaoShi(fp, kAcceptedTags, -1);
    if (version <= 0) {
        fclose(fp);
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }
    // Read into a copy: a refused file leaves the record as it was. Every value
    // line is whole and every field a number in its range; only the two flag
    // lines after the common block may be absent (an older file), and then
    // take 0, never the previous item's flags.
    auto r = std::make_unique<CWuLeiLouGai_NeiLi>(*this);
    CJsRecordReader rd(fp, path);
    const char *spans = rd.Next();
    // A failure here does not return at once. The steps below continue on the copy, and rd.Ok()
    // decides after the file is closed whether the copy is used.
    if (!*spans || std::strncmp(spans, "##", 2) == 0)
        rd.Fail("数据行缺失", spans);
    r->spanList = SpanText(spans);
    // The name table, the format and the address list must keep the same order, which is also the
    // order SaveData prints. The columns come as width, diameter, depth for left, middle, right.
    KvScanWhole(rd, kGeometryNames, 17, "%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
                &r->roundCol[0], &r->roundCol[1], &r->roundCol[2], &r->stripWidth, &r->thickness,
                &r->lowerHeight, &r->upperHeight, &r->colWidth[0], &r->colDiameter[0],
                &r->colDepth[0], &r->colWidth[1], &r->colDiameter[1], &r->colDepth[1],
                &r->colWidth[2], &r->colDiameter[2], &r->colDepth[2], &r->storey);
    // Position k has its width, diameter and depth at entries 7, 8 and 9 plus 3k, so the middle
    // column uses 10, 11 and 12. All three sizes must be in range whatever the shape, so a round
    // column still needs a valid width and depth.
    for (int k = 0; k < 3; ++k) {
        rd.Range(kGeometryNames[k], r->roundCol[k], 0, 1);
        rd.Range(kGeometryNames[7 + 3 * k], float(r->colWidth[k]), 1.0f, kMaxSize);
        rd.Range(kGeometryNames[8 + 3 * k], float(r->colDiameter[k]), 1.0f, kMaxSize);
        rd.Range(kGeometryNames[9 + 3 * k], float(r->colDepth[k]), 1.0f, kMaxSize);
    }
    rd.Range(kGeometryNames[3], float(r->stripWidth), 1.0f, kMaxSize);
    rd.Range(kGeometryNames[4], float(r->thickness), 1.0f, kMaxSize);
    rd.Range(kGeometryNames[5], r->lowerHeight, kMinSpan, kMaxHeight);
    rd.Range(kGeometryNames[6], r->upperHeight, kMinSpan, kMaxHeight);
    rd.Range(kGeometryNames[16], r->storey, 0, 1);
    KvScanWhole(rd, kLoadNames, 13, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &r->a[0], &r->a[1],
                &r->a[2], &r->a[3], &r->q, &r->q1[0], &r->q1[1], &r->q1[2], &r->q1[3], &r->q2[0],
                &r->q2[1], &r->q2[2], &r->q2[3]);
    // The intensities may be negative, meaning a load in the opposite direction; the loaded
    // lengths below may not. A length greater than the column is accepted here and cut when the
    // frame is built.
    rd.Range(kLoadNames[4], r->q, -kMaxLoad, kMaxLoad);
    for (int k = 0; k < 4; ++k) {
        rd.Range(kLoadNames[k], r->a[k], 0.0f, kMaxHeight);
        rd.Range(kLoadNames[5 + k], r->q1[k], -kMaxLoad, kMaxLoad);
        rd.Range(kLoadNames[9 + k], r->q2[k], -kMaxLoad, kMaxLoad);
    }
    KvScanWhole(rd, kParamNames, 12, "%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%f,%f", &r->steam,
                &r->concreteGrade, &r->rebarGrade, &r->as, &r->colStrip[0], &r->colStrip[1],
                &r->colStrip[2], &r->midStrip[0], &r->midStrip[1], &r->midStrip[2], &r->spare,
                &r->redistribution);
    rd.Range(kParamNames[0], r->steam, 0, 1);
    rd.ConcreteGrade(kParamNames[1], r->concreteGrade);
    rd.RebarGrade(kParamNames[2], r->rebarGrade);
    rd.Range(kParamNames[3], float(r->as), 0.0f, kMaxSize);
    // The strip shares are fractions of 1, whereas the redistribution below is a percentage from 0
    // to 100.
    for (int k = 0; k < 3; ++k) {
        rd.Range(kParamNames[4 + k], r->colStrip[k], 0.0f, 1.0f);
        rd.Range(kParamNames[7 + k], r->midStrip[k], 0.0f, 1.0f);
    }
    rd.Range(kParamNames[11], r->redistribution, 0.0f, 100.0f);
    if (rd.Ok())
        r->punching.ReadLine(rd, true);
    if (rd.Ok()) {
        // The common block is read straight from fp, past the line reader, so rd.SyncLine() has to
        // come before rd.Next() is used again for the flag lines.
        r->CJsBaseData::LoadData(fp);
        rd.SyncLine();
        int *flags[2] = {&r->edgeCapitals, &r->capitalInStrip};
        for (int k = 0; k < 2 && rd.Ok(); ++k) {
            const char *line = rd.Next();
            *flags[k] = 0; // an absent or blank line: the flag is off
            // A line with anything besides blanks is scanned and its field count passed to the
            // check, instead of being silently taken as an absent flag.
            if (line[std::strspn(line, " \t\r\n")] != '\0')
                KvCheckRecordFields(rd, line, 1, JSVsscanf::vsscanf(line, "%d", flags[k]), true,
                                    &kFlagNames[k]);
        }
    }
    fclose(fp);
    if (!rd.Ok())
        return rd.Refuse();
    // Any nonzero number in the file counts as on and is stored as 1.
    r->edgeCapitals = r->edgeCapitals != 0 ? 1 : 0;
    r->capitalInStrip = r->capitalInStrip != 0 ? 1 : 0;
    // These two values are taken from the present object, not from the file, and must be set on
    // the copy before the assignment below replaces the whole object.
    r->civilDefence = civilDefence;
    r->punching.variant = punching.variant;
    *this = *r;
    SetFileName_(path);
    // Tested after the assignment, so the grades are those just loaded. The tag result 1 selects
    // 2002 and a higher one 2010.
    if (rebarGrade == 1 || punching.stirrupGrade == 1)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return 1;
}

// Writes the current tag whatever tag the record was loaded with. The line order is the one
// LoadData reads: spans, geometry, loads, parameters, punching line, common block, two flags. A
// new value needs its place in both methods.
int CWuLeiLouGai_NeiLi::SaveData(const char *path) {
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    SetBiaoShi(fp, kTagV30);
    // Cut to the same byte limit as on reading, so the text written is no longer than what a later
    // load keeps.
    std::fprintf(fp, "%s\n", KvCutGbkBytes(spanList, kWllgSpanTextBytes).c_str());
    std::fprintf(fp, "%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", roundCol[0],
                 roundCol[1], roundCol[2], stripWidth, thickness, lowerHeight, upperHeight,
                 colWidth[0], colDiameter[0], colDepth[0], colWidth[1], colDiameter[1], colDepth[1],
                 colWidth[2], colDiameter[2], colDepth[2], storey);
    // The load line keeps three decimals, so 1.23456 comes back as 1.235; the real numbers in the
    // neighbouring lines are written with six.
    std::fprintf(fp, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", a[0],
                 a[1], a[2], a[3], q, q1[0], q1[1], q1[2], q1[3], q2[0], q2[1], q2[2], q2[3]);
    std::fprintf(fp, "%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%f,%f\n", steam, concreteGrade, rebarGrade, as,
                 colStrip[0], colStrip[1], colStrip[2], midStrip[0], midStrip[1], midStrip[2],
                 spare, redistribution);
    punching.WriteLine(fp);
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    // The flags must follow the common block, each on its own line, because LoadData looks for
    // them there and accepts older files that end before them.
    std::fprintf(fp, "%d\n", edgeCapitals);
    std::fprintf(fp, "%d\n", capitalInStrip);
    // Buffered data may reach the disk only when the file is closed, so a full disk can show up
    // here first; the result of fclose therefore decides between success and failure.
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

float *CWuLeiLouGai_NeiLi::ParseSpans(const char *text, int *count) const {
    return ParseSpanList(text, count);
}

// Copies the strip's values into the punching record. The ones that need no spans go first; if the
// span list cannot be parsed, the column sizes, Ly and q keep their former values.
void CWuLeiLouGai_NeiLi::PreparePunchingData() {
    CChongQieData &p = punching;
    p.concreteGrade = concreteGrade;
    p.as = float(as);
    p.Lx = stripWidth;
    p.steam = steam;
    p.h = thickness;
    int n = 0;
    std::unique_ptr<float[]> L(ParseSpanList(spanList.c_str(), &n));
    if (!L)
        return;
    // The middle column stands for the check with several spans, the left one with one.
    const int c = n > 1 ? 1 : 0;
    p.colB = colWidth[c], p.colD = colDiameter[c], p.colC = colDepth[c];
    p.squareCol = roundCol[c] ? 0 : 1;
    float largest = 0;
    bool unequal = false;
    if (n > 1) {
        // Each inner column carries half of the span on either side, and the largest such mean
        // governs. Spans 6, 6, 8 give means 6 and 7, so the last pair sets Ly to 7000 mm; its
        // spans differ, so q = 60 becomes 66. Only the governing pair decides on the increase, and
        // on equal means the first pair stays.
        for (int i = 1; i < n; ++i) {
            const float m = (L[i - 1] + L[i]) / 2;
            if (m > largest) {
                largest = m;
                unequal = std::fabs(L[i - 1] - L[i]) > kSpanDiffer || L[i - 1] > kLongSpan ||
                          L[i] > kLongSpan;
            }
        }
    } else {
        // With one span there is no neighbour to average with, so the full span is used and only
        // its length can raise the load.
        largest = L[0];
        unequal = L[0] > kLongSpan;
    }
    // The tolerance is added before the cut to whole millimetres: a product of 6899.9995 becomes
    // 6900, not 6899.
    p.Ly = int(largest * kMmPerM + kMmTruncTol);
    // Computed from the record's own q, not from p.q, so repeated calls do not multiply the factor
    // again.
    p.q = unequal ? q * kUnequalLoadFactor : q;
}

std::string WllgModelPath() {
    return KvRunScratchPath(kWllgModelFile);
}

int CWuLeiLouGai_NeiLi::BuildEquivalentFrame() {
    int n = 0;
    std::unique_ptr<float[]> L(ParseSpanList(spanList.c_str(), &n));
    // Cleared before the parse result is tested, so a rejected span list leaves no spans from an
    // earlier run.
    m_spans.clear();
    if (!L)
        return 0;
    m_spans.assign(L.get(), L.get() + n);
    // Without a capital the edges stay at the span ends, 0 and the full length, and the spans are
    // not shortened.
    m_capStart.assign(n, 0.0f);
    m_capEnd = m_spans;
    float lower = lowerHeight, upper = upperHeight;
    const CChongQieData &p = punching;
    if (p.hasCap) {
        float c[3], e[3];
        // Works in mm, then converts to m. Column 800 and capital 1600 give an overhang of 400: a
        // depth of 300 is less, so e = 400 + 300 = 700; a depth of 500 gives half the capital,
        // 800.
        for (int k = 0; k < 3; ++k) {
            c[k] = float(roundCol[k] ? p.capDc : p.capBx);
            const float col = float(roundCol[k] ? colDiameter[k] : colWidth[k]), t = float(p.capT);
            // Effective capital: the 45° cone from the column face where the capital is
            // deeper than its overhang, else the whole capital.
            e[k] = t < (c[k] - col) / 2 ? col / 2 + t : c[k] / 2;
            c[k] /= kMmPerM, e[k] /= kMmPerM;
        }
        // Only the effective size of the edge capitals is dropped. Their real width stays in c, so
        // the capital edges in the end spans are still placed by it.
        if (!edgeCapitals)
            e[0] = e[2] = 0;
        for (int i = 0; i < n; ++i) {
            // A single span has the left column at its start and the right one at its end; the
            // middle position does not occur.
            const int l = i == 0 ? 0 : 1, r = i == n - 1 ? 2 : 1;
            float &Li = m_spans[i];
            // Li refers to the stored span, so the lines below already work with the shortened
            // length. With c = 1.6 m and e = 0.8 m at both ends, a 6 m span becomes 4.933 m, and
            // the capital edges lie at 0.267 m and 4.667 m from its new left end.
            Li -= 2.0f / 3.0f * (e[l] + e[r]);
            float start = c[l] / 2 - 2.0f / 3.0f * e[l];
            float end = Li - (c[r] / 2 - 2.0f / 3.0f * e[r]);
            // A capital that eats the span is a data error, not a 0.01 m span.
            if (Li < kMinSpan) {
                tell_error(301, "跨长输入有误 !");
                return 0;
            }
            // std::clamp needs its lower bound not above the upper one. The span check above
            // ensures that for the first call, and the first call ensures it for the second; the
            // result is 0 <= start <= end <= Li.
            start = std::clamp(start, 0.0f, Li);
            end = std::clamp(end, start, Li);
            m_capStart[i] = start, m_capEnd[i] = end;
        }
        (p.capDown ? lower : upper) -= float(p.capT) / kMmPerM;
    }
    // Stored after the capital depth has been taken off the storey on its side. The upper height
    // is kept for a top storey too, though the model then has no upper columns.
    m_lowerModel = lower, m_upperModel = upper;
    const bool middle = storey != 0;
    if (stripWidth <= 0 || thickness <= 0 || lower <= 0 || (middle && upper <= 0)) {
        tell_error(301, "几何尺寸输入有误 !");
        return 0;
    }
    // Only the sizes that the shape uses are tested: the diameter of a round column, width and
    // depth of a rectangular one.
    for (int k = 0; k < 3; ++k)
        if (roundCol[k] ? colDiameter[k] <= 0 : (colWidth[k] <= 0 || colDepth[k] <= 0)) {
            tell_error(301, "几何尺寸输入有误 !");
            return 0;
        }
    Con_Prop cp;
    if (!get_rc_property(concreteGrade, &cp)) {
        tell_error(301, "砼强度等级有误 !");
        return 0;
    }

    KvRemoveRunScratch(kWllgModelFile); // never solve an earlier run's frame
    const std::string path = WllgModelPath();
    if (path.empty()) {
        KvTellScratchNotWritten("框架数据文件", kWllgModelFile);
        return -1;
    }
    CJsBzData_Frm model(path);
    const int rows = middle ? 3 : 2;
    float x = 0;
    for (int k = 0; k <= n; ++k) {
        for (int row = 0; row < rows; ++row) {
            // Nodes are numbered row by row: feet, slab level, upper heads. With n = 3 these are 1
            // to 4, 5 to 8 and 9 to 12. The member and support loops below compute their nodes
            // from this rule.
            const int no = row * (n + 1) + k + 1;
            const float y = row == 0 ? 0.0f : row == 1 ? lower : lower + upper;
            model.nodes.push_back({no, no + 999, x, y});
        }
        if (k < n)
            x += m_spans[k];
    }
    // The loops above go column by column and push 1, 5, 9, 2 and so on for three spans in a
    // middle storey; sorting puts the list in number order.
    std::sort(model.nodes.begin(), model.nodes.end(),
              [](const FrmNode &a, const FrmNode &b) { return a.no < b.no; });
    auto addLine = [&](int from, int to) {
        const int no = int(model.lines.size()) + 1;
        model.lines.push_back({no, no + 999, 0, from, to, 0, 0});
        return no;
    };
    // The returned reference points into model.members and is valid only until the next member is
    // added, so each caller finishes its member first. Member and line share one number.
    auto addMember = [&](int no, int kind) -> FrmMember & {
        FrmMember m;
        m.no = no, m.ident = no + 999, m.line = no, m.group = no, m.kind = kind,
        m.grade = concreteGrade;
        model.members.push_back(m);
        return model.members.back();
    };
    // Multiplying by the strip width turns an area load into a line load: 60 kN/m² over 4.5 m
    // gives 270 kN/m.
    const float b = float(stripWidth) / kMmPerM; // m
    for (int i = 0; i < n; ++i) {
        FrmMember &m = addMember(addLine(n + 2 + i, n + 3 + i), 1);
        const double sec[7] = {1.0, double(thickness), double(stripWidth), 1.0, 1.0, 0, 0};
        std::copy(sec, sec + 7, m.sec);
        m.loads.push_back({8, 1, {0, q * b, 0, m_spans[i], q * b}});
    }
    // Columns: k = 0 left, n right, others middle; lateral load on the edge columns
    // (right ones reversed), over a from the foot, cut at the column's head.
    auto column = [&](int from, int to, int k, int loadIndex, float height) {
        FrmMember &m = addMember(addLine(from, to), 2);
        const int pos = k == 0 ? 0 : k == n ? 2 : 1;
        double A, I;
        if (roundCol[pos]) {
            const double d = colDiameter[pos];
            A = kPi * d * d / 4, I = kPi * d * d * d * d / 64;
        } else {
            // The depth is the side that bends in the plane of the frame, hence its third power.
            const double w = colWidth[pos], h = colDepth[pos];
            A = w * h, I = w * h * h * h / 12;
        }
        const double sec[7] = {
            cp.Ec / 100000.0, double(thickness), double(stripWidth), A / 100, I / 10000, 0, 0};
        std::copy(sec, sec + 7, m.sec);
        if (k != 0 && k != n)
            return;
        const float sign = k == 0 ? 1.0f : -1.0f;
        float w0 = sign * q1[loadIndex] * b, w1 = sign * q2[loadIndex] * b, len = a[loadIndex];
        if (len > height) { // the part above the head acts on no member of this frame
            // The end intensity must be interpolated before len is overwritten. With a = 4.2 m, a
            // height of 3.8 m and 450 falling to 135 kN/m, the value at the cut is 450 - 315 * 3.8
            // / 4.2 = 165.
            w1 = w0 + (w1 - w0) * height / len;
            len = height;
        }
        m.loads.push_back({8, 1, {0, w0, 0, len, w1}});
    };
    // Columns run from the lower node to the upper one, because the load positions are measured
    // from the foot. The index 3 passed for inner columns is never used, as they return before the
    // load is added.
    for (int k = 0; k <= n; ++k)
        column(k + 1, n + 2 + k, k, k == 0 ? 1 : 3, lower);
    if (middle)
        for (int k = 0; k <= n; ++k)
            column(n + 2 + k, 2 * n + 3 + k, k, k == 0 ? 0 : 2, upper);
    for (int k = 0; k <= n; ++k)
        model.supports.push_back({k + 1, k + 1000, k + 1, 1000 + k, 0, 3, 1.0});
    if (middle)
        for (int k = 0; k <= n; ++k) {
            // The support numbers continue after the n + 1 foot supports. The supported node is in
            // the top row, 2n + 3 + k, not the slab node that happens to have the same number as
            // no.
            const int no = n + 2 + k;
            model.supports.push_back({no, no + 999, 2 * n + 3 + k, 1000 + k, 0, 3, 1.0});
        }
    if (!model.Write_All(KvWriteKind::Scratch)) {
        // The run stops here: the frame it would solve is not on disk.
        KvTellFileNotWritable(path, "本次计算没有完成, 没有计算结果。");
        return -1;
    }
    // JS_ERROR_CODE is not reset in this method, so the caller has to clear it beforehand for a 1
    // to be possible.
    return JS_ERROR_CODE == 0 ? 1 : 0;
}

void CWuLeiLouGai_NeiLi::DrawFramePreview(CBase_SGT *pen) {
    JS_ERROR_CODE = 0;
    int n = 0;
    std::unique_ptr<float[]> L(ParseSpanList(spanList.c_str(), &n));
    if (!L || !pen)
        return;
    const bool middle = storey != 0;
    const float H = lowerHeight, top = middle ? lowerHeight + upperHeight : lowerHeight;
    // Running sums of the entered spans: 6, 6, 8 place the columns at 0, 6, 12 and 20.
    std::vector<float> xs(n + 1, 0.0f);
    for (int i = 0; i < n; ++i)
        xs[i + 1] = xs[i] + L[i];
    pen->SetCurLayer("3");
    for (int k = 0; k <= n; ++k) {
        pen->Draw_Pline(xs[k], 0, xs[k], top, kPreviewWidth, kPreviewWidth);
        FixedMark(pen, xs[k], 0, false);
        if (middle)
            FixedMark(pen, xs[k], top, true);
    }
    pen->Draw_Pline(0, H, xs[n], H, kPreviewWidth, kPreviewWidth);

    float m = std::fabs(q);
    // The scale takes in only the loads that are drawn. A top storey visits indices 1 and 3, the
    // lower columns, so unused upper loads cannot shrink the picture.
    for (int k = middle ? 0 : 1; k < 4; k += middle ? 1 : 2)
        m = std::max({m, std::fabs(q1[k]), std::fabs(q2[k])});
    if (m <= 0)
        return;
    // The largest intensity is drawn 2 units long: with a maximum of 100 the scale is 0.02 and q =
    // 60 becomes 1.2. The return above keeps the divisor from being zero.
    const float s = 2.0f / m;
    pen->SetCurLayer("1");
    WllgLoadDiagram(pen, 0, H, 1, 0, xs[n], q * s, q * s, 1.0f); // down on the slab
    // index, column x, foot y, column length, sign (right columns push back)
    struct Col {
        int k;
        float x, y, len, sign;
    };
    std::vector<Col> cols = {{1, 0, 0, H, 1}, {3, xs[n], 0, H, -1}};
    // The upper columns start at slab level H, as their loads are measured from their own lower
    // end.
    if (middle)
        cols.insert(cols.end(), {{0, 0, H, upperHeight, 1}, {2, xs[n], H, upperHeight, -1}});
    for (const Col &c : cols) {
        // walking up the column, a load toward +x comes from the left side (−x)
        WllgLoadDiagram(pen, c.x, c.y, 0, 1, a[c.k], c.sign * q1[c.k] * s, c.sign * q2[c.k] * s,
                        1.0f);
    }
}
