/*
 * Holds the cross-beam input record and its text-file form. Loading reads the fields line by line
 * into a copy, range-checks them as they arrive and assigns the copy to the record only when no
 * check has failed. Saving writes the same lines in the same order, so a change to one side must
 * be matched in the other. In both directions the base class handles its own part of the stream
 * after these fields. Naming the record also rebuilds its list of result drawings and report.
 */
#include "beams/jzl_record.h"
#include "folderkit/write_kind.h"

#include "corekit/record_fields.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

JZL_BOX_STRUCT_KV G_JzlBox;

namespace {
constexpr float kMaxSizeMm = kJzlMaxSizeMm;
constexpr float kMaxLoad = kJzlMaxLoad, kMaxUnitWeight = kJzlMaxUnitWeight;
constexpr float kMaxFactor = kJzlMaxFactor;
constexpr int kMaxBarDiameterMm = 100;

// A span-list line without its line end, kept within the record's bytes.
std::string SpanText(const char *line) {
    std::string s(line);
    // Strips both characters in any mix, so "6,6\r\n" becomes "6,6".
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return KvCutGbkBytes(s, kJzlSpanTextBytes);
}

// A span list is written back as its text; a control character (a lone CR
// would end the line when read again) or a byte that is not GBK (read as
// U+FFFD, written as "?") would not read back the same.
bool SpanTextWritable(const std::string &s) {
    // The bytes must be unsigned: where plain char is signed, the bytes of Chinese text would be
    // negative and fail the test below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t')
            return false;
    return s.find("\xEF\xBF\xBD") == std::string::npos;
}
} // namespace

JZL_BOX_STRUCT_KV::JZL_BOX_STRUCT_KV() {
    SetFileName("NONAME");
}

// Clearing first keeps repeated calls from piling up entries. For the name "A" the first drawing
// is AJT_JZL.DXF, and all three drawings share the report A_JZL.RTF.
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
    // The result tells the layouts apart: 1 is taken further down as the older tag, and zero or
    // less refuses the file.
    const int version = CheckMultiBiaoShi(fp, "KV_JZL_V20;KV_JZL_V30", -1);
    if (version <= 0) {
        fclose(fp);
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }
    // Read into a copy and range-check where read: a refused file leaves the
    // record as it was. Every line is whole (no older layout has fewer values).
    JZL_BOX_STRUCT_KV r(*this);
    CJsRecordReader rd(fp, path);
    // A failure in this lambda or a range check does not leave LoadData. Reading runs on, and the
    // single Ok() test at the end decides.
    auto spanText = [&](std::string &to, const char *what) {
        const char *line = rd.Next();
        if (!*line)
            rd.Fail("数据行缺失");
        to = SpanText(line);
        if (!SpanTextWritable(to))
            rd.Fail((std::string(what) + "含有控制字符或不能识别的字节").c_str());
    };
    auto size = [&](const char *what, float v) { rd.Range(what, v, 0.0f, kMaxSizeMm); };
    spanText(r.spansX, "x向跨长");
    KvScanWhole(rd, 2, "%f,%f", &r.mainXb, &r.mainXh);
    size("x向主梁宽(mm)", r.mainXb);
    size("x向主梁高(mm)", r.mainXh);
    spanText(r.spansY, "y向跨长");
    KvScanWhole(rd, 2, "%f,%f", &r.mainYb, &r.mainYh);
    size("y向主梁宽(mm)", r.mainYb);
    size("y向主梁高(mm)", r.mainYh);
    KvScanWhole(rd, 6, "%d,%d,%d,%d,%d,%d", &r.concreteGrade, &r.as, &r.mainBarGrade,
                &r.barDiameter, &r.stirrupGrade, &r.stirrupSpacing);
    rd.ConcreteGrade("砼强度等级", r.concreteGrade);
    rd.Range("as(mm)", r.as, 0, kJzlMaxSizeMm);
    rd.RebarGrade("纵筋级别", r.mainBarGrade);
    rd.Range("钢筋直径(mm)", r.barDiameter, 0, kMaxBarDiameterMm);
    rd.RebarGrade("箍筋级别", r.stirrupGrade);
    rd.Range("箍筋间距(mm)", r.stirrupSpacing, kJzlMinSpacing, kJzlMaxSpacing);
    KvScanWhole(rd, 8, "%f,%f,%f,%f,%f,%f,%f,%d", &r.q1, &r.q2, &r.gamma, &r.single1, &r.single2,
                &r.quasi1, &r.quasi2, &r.mode);
    // Loads may be negative, down to -kMaxLoad, while unit weight and the combination factors
    // start at zero.
    rd.Range("均布荷载q1(kN/m2)", r.q1, -kMaxLoad, kMaxLoad);
    rd.Range("均布荷载q2(kN/m2)", r.q2, -kMaxLoad, kMaxLoad);
    rd.Range("梁容重(kN/m3)", r.gamma, 0.0f, kMaxUnitWeight);
    for (float f : {r.single1, r.single2, r.quasi1, r.quasi2})
        rd.Range("荷载组合系数", f, 0.0f, kMaxFactor);
    rd.Range("荷载传递方式", r.mode, 0, 2);
    for (int k = 0; k < 4; ++k) {
        KvScanWhole(rd, 4, "%d,%d,%f,%f", &r.edgeBeam[k], &r.support[k], &r.edgeB[k], &r.edgeH[k]);
        rd.Range("支承条件", r.support[k], 0, 2);
        size("边梁宽(mm)", r.edgeB[k]);
        size("边梁高(mm)", r.edgeH[k]);
    }
    KvScanWhole(rd, 10, "%d,%d,%d,%d,%d,%d,%f,%f,%f,%d", &r.sX, &r.sY, &r.secXb, &r.secYb, &r.secXh,
                &r.secYh, &r.concreteFactor, &r.redistMain, &r.redistSecondary, &r.steamCured);
    rd.Range("x向次梁数", r.sX, 0, kJzlMaxSecondary);
    rd.Range("y向次梁数", r.sY, 0, kJzlMaxSecondary);
    size("x向次梁宽(mm)", static_cast<float>(r.secXb));
    size("y向次梁宽(mm)", static_cast<float>(r.secYb));
    size("x向次梁高(mm)", static_cast<float>(r.secXh));
    size("y向次梁高(mm)", static_cast<float>(r.secYh));
    rd.Range("砼强度调整系数", r.concreteFactor, 0.0f, kMaxFactor);
    rd.Range("主梁调幅幅度(%)", r.redistMain, 0.0f, kJzlMaxRedistribution);
    rd.Range("次梁调幅幅度(%)", r.redistSecondary, 0.0f, kJzlMaxRedistribution);
    // Nothing has been assigned to the record yet, so returning here keeps its old values.
    if (!rd.Ok()) {
        fclose(fp);
        return rd.Refuse();
    }
    // Continues from the current stream position, so it must follow the last of this record's own
    // lines.
    r.CJsBaseData::LoadData(fp);
    fclose(fp);
    // The on/off flags are not range-checked; any nonzero value counts as on, so 5 or -1 becomes
    // 1.
    for (int k = 0; k < 4; ++k)
        r.edgeBeam[k] = r.edgeBeam[k] != 0 ? 1 : 0;
    r.steamCured = r.steamCured != 0 ? 1 : 0;
    *this = r;
    // Must follow the assignment, because the copy still carries the name the record had before
    // loading.
    SetFileName_(path);
    // Grade 1 in either the main bars or the stirrups triggers the note; the older tag passes
    // 2002, the newer one 2010.
    if (mainBarGrade == 1 || stirrupGrade == 1)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return 1;
}

int JZL_BOX_STRUCT_KV::SaveData(const char *path) {
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    // Saving uses the newer tag whatever was loaded, so a V20 file saved again reads back as V30.
    SetBiaoShi(fp, "KV_JZL_V30");
    // Cut here as well as on loading, since the text may have been changed in memory since then.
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
    // Buffered output may reach the disk only at closing, so a full disk can first show up here.
    // The stream is gone either way.
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}
