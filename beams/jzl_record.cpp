#include "beams/jzl_record.h"

#include "app/shared/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

JZL_BOX_STRUCT_KV G_JzlBox;

namespace {
// A span-list line without its line end, kept within the record's bytes.
std::string SpanText(const char *line) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return KvCutGbkBytes(s, kJzlSpanTextBytes);
}
} // namespace

JZL_BOX_STRUCT_KV::JZL_BOX_STRUCT_KV() { SetFileName("NONAME"); }

int JZL_BOX_STRUCT_KV::SetFileName(const std::string &name) {
    m_strFileName = name;
    ClearResults();
    const std::string rtf = name + "_JZL.RTF";
    AddResult("计算简图", name + "JT_JZL.DXF", rtf);
    AddResult("内力", name + "NL_JZL.DXF", rtf);
    AddResult("配筋", name + "PJ_JZL.DXF", rtf);
    return 1;
}

int JZL_BOX_STRUCT_KV::LoadData(const char *path) {
    FILE *fp = KvFopen(path, "rt");
    if (!fp)
        return 0;
    const int version = CheckMultiBiaoShi(fp, "KV_JZL_V20;KV_JZL_V30", -1);
    if (version <= 0) {
        fclose(fp);
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }
    // Read into a copy and range-check where read: a refused file leaves the
    // record as it was. Values a short line does not hold keep theirs.
    JZL_BOX_STRUCT_KV r(*this);
    CJsRecordReader rd(fp, path);
    auto spanText = [&](std::string &to) {
        if (const char *line = rd.Next(); *line)
            to = SpanText(line);
    };
    spanText(r.spansX);
    rd.Scan("%f,%f", &r.mainXb, &r.mainXh);
    spanText(r.spansY);
    rd.Scan("%f,%f", &r.mainYb, &r.mainYh);
    rd.Scan("%d,%d,%d,%d,%d,%d", &r.concreteGrade, &r.as, &r.mainBarGrade, &r.barDiameter,
            &r.stirrupGrade, &r.stirrupSpacing);
    rd.ConcreteGrade("砼强度等级", r.concreteGrade);
    rd.Range("as(mm)", r.as, 0, 32767);
    rd.RebarGrade("纵筋级别", r.mainBarGrade);
    rd.RebarGrade("箍筋级别", r.stirrupGrade);
    rd.Range("箍筋间距(mm)", r.stirrupSpacing, 1, 32767);
    rd.Scan("%f,%f,%f,%f,%f,%f,%f,%d", &r.q1, &r.q2, &r.gamma, &r.single1, &r.single2, &r.quasi1,
            &r.quasi2, &r.mode);
    rd.Range("荷载传递方式", r.mode, 0, 2);
    for (int k = 0; k < 4; ++k) {
        rd.Scan("%d,%d,%f,%f", &r.edgeBeam[k], &r.support[k], &r.edgeB[k], &r.edgeH[k]);
        rd.Range("支承条件", r.support[k], 0, 2);
    }
    rd.Scan("%d,%d,%d,%d,%d,%d,%f,%f,%f,%d", &r.sX, &r.sY, &r.secXb, &r.secYb, &r.secXh, &r.secYh,
            &r.concreteFactor, &r.redistMain, &r.redistSecondary, &r.steamCured);
    rd.Range("x向次梁数", r.sX, 0, kJzlMaxSecondary);
    rd.Range("y向次梁数", r.sY, 0, kJzlMaxSecondary);
    if (!rd.Ok()) {
        fclose(fp);
        return rd.Refuse();
    }
    r.CJsBaseData::LoadData(fp);
    fclose(fp);
    for (int k = 0; k < 4; ++k)
        r.edgeBeam[k] = r.edgeBeam[k] != 0 ? 1 : 0;
    r.steamCured = r.steamCured != 0 ? 1 : 0;
    *this = r;
    SetFileName_(path);
    if (mainBarGrade == 1 || stirrupGrade == 1)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return 1;
}

int JZL_BOX_STRUCT_KV::SaveData(const char *path) {
    FILE *fp = KvFopen(path, "wt");
    if (!fp)
        return ReportSaveFailure(path);
    SetBiaoShi(fp, "KV_JZL_V30");
    std::fprintf(fp, "%s\n", KvCutGbkBytes(spansX, kJzlSpanTextBytes).c_str());
    std::fprintf(fp, "%f,%f\n", mainXb, mainXh);
    std::fprintf(fp, "%s\n", KvCutGbkBytes(spansY, kJzlSpanTextBytes).c_str());
    std::fprintf(fp, "%f,%f\n", mainYb, mainYh);
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d\n", concreteGrade, as, mainBarGrade, barDiameter,
                 stirrupGrade, stirrupSpacing);
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%d\n", q1, q2, gamma, single1, single2, quasi1, quasi2,
                 mode);
    for (int k = 0; k < 4; ++k)
        std::fprintf(fp, "%d,%d,%f,%f\n", edgeBeam[k], support[k], edgeB[k], edgeH[k]);
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%f,%f,%f,%d\n", sX, sY, secXb, secYb, secXh, secYh,
                 concreteFactor, redistMain, redistSecondary, steamCured);
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}
