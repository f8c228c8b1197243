#include "beams/lxl_record.h"
#include "corekit/record_fields.h"
#include "folderkit/write_kind.h"

#include "services/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>

Box_LXL_STRUCT G_BoxLxl;

namespace {
constexpr int kLxlMaxGradeAsCNumber = 1000; // a larger concrete "grade" is a modulus (kN/m²)
constexpr const char *kTagV30 = "KV_LXL_V30";
constexpr const char *kAcceptedTags = "KV_LXL_V20;KV_LXL_V30";

// Field names of the value lines, as the dialog captions them.
const char *const kHeadNames[] = {"跨数", "左端支座", "右端支座", "当前跨"};
const char *const kParamNames[] = {
    "抗震等级", "砼强度等级",          "配筋计算as(mm)",   "纵筋级别",
    "箍筋级别", "箍筋间距(mm)",        "支座弯矩调整系数", "跨中弯矩调整系数",
    "蒸气养护", "支座弯矩调幅幅度(%)", "砼强度调整系数",   "最小相对受压区高度检查"};
const char *const kSpanNames[] = {"跨长(m)", "截面宽度(mm)", "截面高度(mm)", "荷载数", "当前荷载"};
const char *const kLoadNames[] = {"荷载类别", "荷载类型", "q1", "q2", "a(m)", "c(m)"};

// The spans of a new record: default values, spans and loads numbered.
void SetNewSpans(LxlSpan (&spans)[kLxlMaxSpans]) {
    for (int k = 0; k < kLxlMaxSpans; ++k) {
        spans[k] = LxlSpan{};
        spans[k].number = k + 1;
        for (int i = 0; i < kLxlMaxLoads; ++i)
            spans[k].loads[i].number = i + 1;
    }
}
} // namespace

Box_LXL_STRUCT::Box_LXL_STRUCT() {
    SetNewSpans(spans);
    SetFileName("NONAME");
}

int Box_LXL_STRUCT::SetFileName(const std::string &name) {
    m_strFileName = name;
    ClearResults();
    AddResult("查询内容", name + "_LXL.DXF", name + "_LXL.RTF");
    return 1;
}

int Box_LXL_STRUCT::LoadData(const char *path) {
    FILE *fp = KvFopen(path, "rt");
    if (!fp)
        return 0;
    const int version = CheckMultiBiaoShi(fp, kAcceptedTags, -1);
    if (version <= 0) {
        fclose(fp);
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }

    // Read into a copy: a refused file leaves the record as it was. A line
    // missing, cut short, holding a value that is no number or one out of its
    // range refuses the file.
    Box_LXL_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    KvScanWhole(rd, kHeadNames, 4, "%d,%d,%d,%d", &r.spanCount, &r.leftSupport, &r.rightSupport,
                &r.currentSpan);
    rd.Range(kHeadNames[0], r.spanCount, 1, kLxlMaxSpans);
    rd.Range(kHeadNames[1], r.leftSupport, 0, 2);
    rd.Range(kHeadNames[2], r.rightSupport, 0, 2);
    rd.Range(kHeadNames[3], r.currentSpan, 1, kLxlMaxSpans);
    // An older parameter line may end before the minimum-ξ check (forced below).
    KvScanWhole(rd, kParamNames, version == 1 ? 11 : 12, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d",
                &r.seismicGrade, &r.concreteGrade, &r.as, &r.mainBarGrade, &r.stirrupGrade,
                &r.stirrupSpacing, &r.supportMomentFactor, &r.spanMomentFactor, &r.steamCured,
                &r.redistribution, &r.concreteFactor, &r.checkMinXi);
    rd.Range(kParamNames[0], r.seismicGrade, 0, 4);
    if (r.concreteGrade <= kLxlMaxGradeAsCNumber) // above it the value is a modulus (kN/m²)
        rd.ConcreteGrade(kParamNames[1], r.concreteGrade);
    rd.Range(kParamNames[2], r.as, 0, kLxlMaxAs);
    rd.RebarGrade(kParamNames[3], r.mainBarGrade);
    rd.RebarGrade(kParamNames[4], r.stirrupGrade);
    rd.Range(kParamNames[5], r.stirrupSpacing, kLxlMinSpacing, kLxlMaxSpacing);
    rd.Range(kParamNames[6], r.supportMomentFactor, 0.0f, kLxlMaxFactor);
    rd.Range(kParamNames[7], r.spanMomentFactor, 0.0f, kLxlMaxFactor);
    rd.Range(kParamNames[8], r.steamCured, 0, 1);
    rd.Range(kParamNames[9], r.redistribution, 0.0f, kLxlMaxRedistribution);
    rd.Range(kParamNames[10], r.concreteFactor, 0.0f, kLxlMaxFactor);
    if (version == 1)
        r.checkMinXi = 1;
    rd.Range(kParamNames[11], r.checkMinXi, 0, 1);

    // Spans beyond the file's count, and loads beyond a span's, are a new
    // record's: the item read before leaves none of its own behind.
    SetNewSpans(r.spans);
    for (int k = 0; rd.Ok() && k < r.spanCount; ++k) {
        LxlSpan &sp = r.spans[k];
        KvScanWhole(rd, kSpanNames, 5, "%f,%d,%d,%d,%d", &sp.length, &sp.width, &sp.height,
                    &sp.loadCount, &sp.currentLoad);
        rd.Range(kSpanNames[0], sp.length, 0.0f, kLxlMaxLength);
        rd.Range(kSpanNames[1], sp.width, 0, kLxlMaxSection);
        rd.Range(kSpanNames[2], sp.height, 0, kLxlMaxSection);
        rd.Range(kSpanNames[3], sp.loadCount, 0, kLxlMaxLoads);
        rd.Range(kSpanNames[4], sp.currentLoad, 1, kLxlMaxLoads);
        for (int i = 0; rd.Ok() && i < sp.loadCount; ++i) {
            LxlLoad &ld = sp.loads[i];
            KvScanWhole(rd, kLoadNames, 6, "%d,%d,%f,%f,%f,%f", &ld.loadCase, &ld.type, &ld.q1,
                        &ld.q2, &ld.a, &ld.c);
            rd.Range(kLoadNames[0], ld.loadCase, 1, 2);
            rd.Range(kLoadNames[1], ld.type, 1, 6);
            rd.Range(kLoadNames[2], ld.q1, -kLxlMaxLoad, kLxlMaxLoad);
            rd.Range(kLoadNames[3], ld.q2, -kLxlMaxLoad, kLxlMaxLoad);
            rd.Range(kLoadNames[4], ld.a, 0.0f, kLxlMaxPosition);
            // c is a length only for a type-6 load; the others keep what they hold.
            rd.Range(kLoadNames[5], ld.c, ld.type == 6 ? kLxlMinPartLength : 0.0f, kLxlMaxPosition);
        }
    }
    if (!rd.Ok()) {
        fclose(fp);
        return rd.Refuse();
    }
    r.CJsBaseData::LoadData(fp);
    fclose(fp);
    *this = r;
    SetFileName_(path);

    if (mainBarGrade == 1 || stirrupGrade == 1)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return 1;
}

int Box_LXL_STRUCT::SaveData(const char *path) {
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    const int spanCount = std::clamp(this->spanCount, 0, kLxlMaxSpans);
    SetBiaoShi(fp, kTagV30);
    std::fprintf(fp, "%d,%d,%d,%d\n", spanCount, leftSupport, rightSupport, currentSpan);
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d\n", seismicGrade, concreteGrade, as,
                 mainBarGrade, stirrupGrade, stirrupSpacing, supportMomentFactor, spanMomentFactor,
                 steamCured, redistribution, concreteFactor, checkMinXi);
    for (int k = 0; k < spanCount; ++k) {
        const LxlSpan &sp = spans[k];
        const int loads = std::clamp(sp.loadCount, 0, kLxlMaxLoads);
        std::fprintf(fp, "%f,%d,%d,%d,%d\n", sp.length, sp.width, sp.height, loads, sp.currentLoad);
        for (int i = 0; i < loads; ++i) {
            const LxlLoad &ld = sp.loads[i];
            std::fprintf(fp, "%d,%d,%f,%f,%f,%f\n", ld.loadCase, ld.type, ld.q1, ld.q2, ld.a, ld.c);
        }
    }
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}
