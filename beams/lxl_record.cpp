#include "beams/lxl_record.h"

#include "app/shared/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>

Box_LXL_STRUCT G_BoxLxl;

namespace {
constexpr const char *kTagV30 = "KV_LXL_V30";
constexpr const char *kAcceptedTags = "KV_LXL_V20;KV_LXL_V30";
constexpr int kLineBytes = 290;

bool ReadLine(char *buf, FILE *fp) { return fgets_skip_comment(buf, kLineBytes, fp) != nullptr; }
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

    // Read into a copy: a refused file leaves the record as it was.
    Box_LXL_STRUCT r(*this);
    char buf[kLineBytes + 1];
    auto refuse = [&](const std::string &why) {
        fclose(fp);
        KvMessageBox(why + "\n" + path);
        return 0;
    };

    if (ReadLine(buf, fp))
        JSVsscanf::vsscanf(buf, "%d,%d,%d,%d", &r.spanCount, &r.leftSupport, &r.rightSupport,
                           &r.currentSpan);
    if (r.spanCount > kLxlMaxSpans)
        return refuse("连续梁跨数超过30跨, 文件不能读入 !");
    if (r.spanCount < 0)
        r.spanCount = 0;
    if (ReadLine(buf, fp))
        JSVsscanf::vsscanf(buf, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d", &r.seismicGrade,
                           &r.concreteGrade, &r.as, &r.mainBarGrade, &r.stirrupGrade,
                           &r.stirrupSpacing, &r.supportMomentFactor, &r.spanMomentFactor,
                           &r.steamCured, &r.redistribution, &r.concreteFactor, &r.checkMinXi);
    if (version == 1)
        r.checkMinXi = 1;

    for (int k = 0; k < r.spanCount; ++k) {
        LxlSpan &sp = r.spans[k];
        if (ReadLine(buf, fp))
            JSVsscanf::vsscanf(buf, "%f,%d,%d,%d,%d", &sp.length, &sp.width, &sp.height,
                               &sp.loadCount, &sp.currentLoad);
        if (sp.loadCount > kLxlMaxLoads) {
            char why[128];
            std::snprintf(why, sizeof why, "连续梁第%d跨荷载数超过20个, 文件不能读入 !", k + 1);
            return refuse(why);
        }
        if (sp.loadCount < 0)
            sp.loadCount = 0;
        for (int i = 0; i < sp.loadCount; ++i) {
            LxlLoad &ld = sp.loads[i];
            if (ReadLine(buf, fp))
                JSVsscanf::vsscanf(buf, "%d,%d,%f,%f,%f,%f", &ld.loadCase, &ld.type, &ld.q1,
                                   &ld.q2, &ld.a, &ld.c);
        }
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
    FILE *fp = KvFopen(path, "wt");
    if (!fp)
        return 0;
    const int spanCount = std::clamp(this->spanCount, 0, kLxlMaxSpans);
    SetBiaoShi(fp, kTagV30);
    std::fprintf(fp, "%d,%d,%d,%d\n", spanCount, leftSupport, rightSupport, currentSpan);
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d\n", seismicGrade, concreteGrade, as,
                 mainBarGrade, stirrupGrade, stirrupSpacing, supportMomentFactor,
                 spanMomentFactor, steamCured, redistribution, concreteFactor, checkMinXi);
    for (int k = 0; k < spanCount; ++k) {
        const LxlSpan &sp = spans[k];
        const int loads = std::clamp(sp.loadCount, 0, kLxlMaxLoads);
        std::fprintf(fp, "%f,%d,%d,%d,%d\n", sp.length, sp.width, sp.height, loads,
                     sp.currentLoad);
        for (int i = 0; i < loads; ++i) {
            const LxlLoad &ld = sp.loads[i];
            std::fprintf(fp, "%d,%d,%f,%f,%f,%f\n", ld.loadCase, ld.type, ld.q1, ld.q2, ld.a,
                         ld.c);
        }
    }
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    return fclose(fp) == 0 ? 1 : 0;
}
