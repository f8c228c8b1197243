#include "beams/lxl_record.h"
#include "corekit/write_kind.h"

#include "services/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>

Box_LXL_STRUCT G_BoxLxl;

namespace {
constexpr int kLxlMaxGradeAsCNumber = 1000; // a larger concrete "grade" is a modulus (kN/m²)
constexpr const char *kTagV30 = "KV_LXL_V30";
constexpr const char *kAcceptedTags = "KV_LXL_V20;KV_LXL_V30";
} // namespace

Box_LXL_STRUCT::Box_LXL_STRUCT() {
    for (int k = 0; k < kLxlMaxSpans; ++k) {
        spans[k].number = k + 1;
        for (int i = 0; i < kLxlMaxLoads; ++i)
            spans[k].loads[i].number = i + 1;
    }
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
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }

    // Read into a copy: a refused file leaves the record as it was. A line
    // missing, cut short or holding a value that is no number refuses the file.
    Box_LXL_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.ScanAll(4, "%d,%d,%d,%d", &r.spanCount, &r.leftSupport, &r.rightSupport, &r.currentSpan);
    rd.Range("跨数", r.spanCount, 1, kLxlMaxSpans);
    rd.Range("左端支座", r.leftSupport, 0, 2);
    rd.Range("右端支座", r.rightSupport, 0, 2);
    rd.Range("当前跨", r.currentSpan, 1, kLxlMaxSpans);
    if (version == 1) // an older parameter line may end before the minimum-ξ check (forced below)
        rd.ScanAll(11, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f", &r.seismicGrade, &r.concreteGrade, &r.as,
                   &r.mainBarGrade, &r.stirrupGrade, &r.stirrupSpacing, &r.supportMomentFactor,
                   &r.spanMomentFactor, &r.steamCured, &r.redistribution, &r.concreteFactor);
    else
        rd.ScanAll(12, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d", &r.seismicGrade, &r.concreteGrade,
                   &r.as, &r.mainBarGrade, &r.stirrupGrade, &r.stirrupSpacing,
                   &r.supportMomentFactor, &r.spanMomentFactor, &r.steamCured, &r.redistribution,
                   &r.concreteFactor, &r.checkMinXi);
    rd.Range("抗震等级", r.seismicGrade, 0, 4);
    if (r.concreteGrade <= kLxlMaxGradeAsCNumber) // above it the value is a modulus (kN/m²)
        rd.ConcreteGrade("砼强度等级", r.concreteGrade);
    rd.RebarGrade("纵筋级别", r.mainBarGrade);
    rd.RebarGrade("箍筋级别", r.stirrupGrade);
    rd.Range("蒸气养护", r.steamCured, 0, 1);
    if (version == 1)
        r.checkMinXi = 1;
    rd.Range("最小相对受压区高度检查", r.checkMinXi, 0, 1);

    for (int k = 0; rd.Ok() && k < r.spanCount; ++k) {
        LxlSpan &sp = r.spans[k];
        rd.ScanAll(5, "%f,%d,%d,%d,%d", &sp.length, &sp.width, &sp.height, &sp.loadCount,
                   &sp.currentLoad);
        rd.Range("荷载数", sp.loadCount, 0, kLxlMaxLoads);
        rd.Range("当前荷载", sp.currentLoad, 1, kLxlMaxLoads);
        for (int i = 0; rd.Ok() && i < sp.loadCount; ++i) {
            LxlLoad &ld = sp.loads[i];
            rd.ScanAll(6, "%d,%d,%f,%f,%f,%f", &ld.loadCase, &ld.type, &ld.q1, &ld.q2, &ld.a,
                       &ld.c);
            rd.Range("荷载类别", ld.loadCase, 1, 2);
            rd.Range("荷载类型", ld.type, 1, 6);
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
