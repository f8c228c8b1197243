#include "beams/gj_record.h"
#include "corekit/record_fields.h"
#include "folderkit/file_ops.h"
#include "folderkit/file_set.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include "services/itemdata.h"
#include "winapi.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <strings.h>

GJ_JS_STRUCT G_GjJs;

const char *const kGjModelEndings[kGjModelFiles] = {
    "_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_StrLdB-1.DAT", "_StrLdA-1.DAT", "_SYS_INF.PRO"};

namespace {
constexpr const char *kTagV30 = "VU_ZU_V30";
constexpr const char *kAcceptedTags = "VU_ZU_V20;VU_ZU_V30";
constexpr int kMaxSpacing = 10000;     // mm: no stirrup spacing is wider
constexpr float kMaxCover = 1000.0f;   // mm
constexpr float kMaxFactor = 100.0f;   // moment and drawing factors
constexpr int kRequiredFields = 9;     // grades, factors, spacing and drawing scales
constexpr float kDefaultCover = 35.0f; // mm: of a line without the cover field
const char *const kFieldNames[11] = {
    "砼强度等级", "蒸气养护", "跨中弯矩调整系数", "支座弯矩调整系数", "纵筋级别",  "箍筋级别",
    "箍筋间距",   "字符比例", "图形比例",         "p --δ效应",        "配筋计算as"};
} // namespace

GJ_JS_STRUCT::GJ_JS_STRUCT() {
    SetFileName("NONAME");
    m_strName = "刚架计算 GJ1";
}

int GJ_JS_STRUCT::SetFileName(const std::string &name) {
    m_strFileName = name;
    ClearResults();
    const char *labels[7] = {"计算简图", "位移图", "弯矩图", "剪力图",
                             "轴力图",   "配筋图", "所有图"};
    const char *suffix[7] = {"_JT", "_D", "_M", "_V", "_N", "_PJ", "_ALL"};
    const std::string rtf = name + "_GJ.RTF";
    for (int k = 0; k < 7; ++k)
        AddResult(labels[k], name + suffix[k] + "_GJ.DXF", rtf);
    return 1;
}

int GJ_JS_STRUCT::LoadData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "rt");
    if (!fp)
        return 0;
    const int version = CheckMultiBiaoShi(fp, kAcceptedTags, -1); // 1: V20, 2: V30
    if (version <= 0) {
        std::fclose(fp);
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }
    CNumericLocale c;
    // Read into a copy: a refused file leaves the record as it was.
    auto r = std::make_unique<GJ_JS_STRUCT>(*this);
    CJsRecordReader rd(fp, path);
    // Every field on the line is a number. An older line ends after the
    // drawing scales: the p-δ flag and the cover it lacks take 0 and 35.0
    // (so does version 20 whatever it holds), never the previous item's.
    r->pDelta = 0;
    r->as = kDefaultCover;
    const char *line = rd.Next();
    const int fields =
        JSVsscanf::vsscanf(line, "%d,%d,%f,%f,%d,%d,%d,%f,%f,%d,%f", &r->concreteGrade, &r->steam,
                           &r->midFactor, &r->endFactor, &r->rebarGrade, &r->stirrupGrade,
                           &r->stirrupSpacing, &r->textScale, &r->diagramScale, &r->pDelta, &r->as);
    KvCheckRecordFields(rd, line, 11, fields, false, kFieldNames);
    KvCheckRecordFields(rd, line, kRequiredFields, fields, true, kFieldNames);
    if (version == 1) {
        r->pDelta = 0;
        r->as = kDefaultCover;
    }
    rd.ConcreteGrade(kFieldNames[0], r->concreteGrade);
    rd.Range(kFieldNames[1], r->steam, 0, 1);
    rd.Range(kFieldNames[2], r->midFactor, 0.0f, kMaxFactor);
    rd.Range(kFieldNames[3], r->endFactor, 0.0f, kMaxFactor);
    rd.RebarGrade(kFieldNames[4], r->rebarGrade);
    rd.RebarGrade(kFieldNames[5], r->stirrupGrade);
    rd.Range(kFieldNames[6], r->stirrupSpacing, 1, kMaxSpacing);
    rd.Range(kFieldNames[7], r->textScale, 0.01f, kMaxFactor);
    rd.Range(kFieldNames[8], r->diagramScale, 0.01f, kMaxFactor);
    rd.Range(kFieldNames[9], r->pDelta, 0, 1);
    rd.Range(kFieldNames[10], r->as, 0.0f, kMaxCover);
    if (!rd.Ok()) {
        std::fclose(fp);
        return rd.Refuse();
    }
    r->CJsBaseData::LoadData(fp);
    std::fclose(fp);
    *this = *r;
    SetFileName_(path);
    if (rebarGrade == 1 || stirrupGrade == 1)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return 1;
}

int GJ_JS_STRUCT::SaveData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    {
        CNumericLocale c;
        SetBiaoShi(fp, kTagV30);
        std::fprintf(fp, "%d,%d,%f,%f,%d,%d,%d,%f,%f,%d,%f\n", concreteGrade, steam, midFactor,
                     endFactor, rebarGrade, stirrupGrade, stirrupSpacing, textScale, diagramScale,
                     pDelta, as);
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
    }
    return std::fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

int GJ_JS_STRUCT::CopyEditorFiles(const char *path) {
    const std::string oldBase = m_strFileName, oldName = oldBase + ModelSuffix();
    SetFileName_(path);
    const std::string newName = m_strFileName + ModelSuffix();
    std::vector<std::string> sources, targets;
    for (const char *ending : kGjModelEndings) {
        sources.push_back(KvResolvePath(G_strWorkPath + oldName + ending));
        targets.push_back(KvResolvePath(G_strWorkPath + newName + ending));
    }
    // names in the work directory match without regard to case; both looked at in the held folder
    struct stat oldSt {
    }, newSt{};
    if (::strcasecmp(oldName.c_str(), newName.c_str()) == 0 ||
        (KvEntryStatus(sources[0], oldSt) && KvEntryStatus(targets[0], newSt) &&
         kv_file::SameFile(oldSt, newSt)))
        return 1; // the same files already
    // The five go together: all read first, a file the old name lacks is not
    // left at the new name from another model, and nothing changes unless all can.
    std::vector<std::optional<std::string>> bytes(kGjModelFiles);
    std::string unreadable;
    for (int k = 0; k < kGjModelFiles && unreadable.empty(); ++k)
        if (if_file_exist(sources[k].c_str()) &&
            !KvReadBinaryFile(sources[k], bytes[k].emplace(), KvReadKindOfName(sources[k])))
            unreadable = sources[k];
    KvFileSetOutcome o;
    o.unreadable = unreadable;
    if (o.unreadable.empty())
        o = KvChangeFileSet(targets, [&](size_t k, const std::string &target) {
            if (bytes[k])
                return KvWriteBinaryFile(target, *bytes[k], KvWriteKind::Record);
            // from the project's folder, never through another member's link
            return !if_file_exist(target.c_str()) || KvRemoveName(target);
        });
    if (o.Ok())
        return 1;
    SetFileName(oldBase);
    KvMessageBox(o.Text() + (o.notRestored.empty()
                                 ? "模型文件未复制到 " + newName + ", 各文件均未改动。"
                                 : "模型文件未能全部复制到 " + newName +
                                       ", 以上文件与其它模型文件不是同一模型。"),
                 std::string(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

bool CopyFileBytes(const char *source, const char *destination) {
    const std::string from = KvResolvePath(source), to = KvResolvePath(destination);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec))
        return false;
    if (std::filesystem::equivalent(from, to, ec))
        return false; // copying onto itself would empty it
    std::string bytes;
    return KvReadBinaryFile(from, bytes, KvReadKindOfName(from)) &&
           KvWriteBinaryFile(to, bytes, KvWriteKind::Record);
}
