/*
 * Names, removes, copies, loads and saves the files of a calculation module in the work directory.
 * The data object derives every name from one base plus a suffix, and the result object asks it
 * for the result file's name, so both sides agree on it. Loading goes through one shared check
 * that sorts files into missing, refused or read before the class's own reader decides.
 */
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"
#include "folderkit/write_kind.h"

#include <cstdio>

void KvNewModuleDrawing(CBase_SGT &model) {
    model.New_MemDxf();
    model.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    model.Write_Tables();
    model.SetCurStyle("HZ");
}

// ---------------------------------------------------------------- CJsDataBase

std::string CJsDataBase::Base() const {
    if (!fileBase.empty())
        return fileBase;
    return moduleName.empty() ? std::string("MODULE") : moduleName;
}

int CJsDataBase::SetBiaoShi(FILE *fp, const char *tag, int) {
    return CJsBaseData::SetBiaoShi(fp, tag);
}

int CJsDataBase::CheckBiaoShi(FILE *fp, const char *tag, int) {
    return CJsBaseData::CheckBiaoShi(fp, tag);
}

std::string CJsDataBase::GetDataFileName() {
    return Base() + ".JSD";
}

std::string CJsDataBase::GetResFileName() {
    return Base() + ".JSR";
}

// The number is padded to at least two digits, not cut to two: n = 0 gives "_jt_01.dxf" and n = 99
// gives "_jt_100.dxf".
std::string CJsDataBase::GetJtFileName(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "_jt_%02d.dxf", n + 1);
    return Base() + buf;
}

std::string CJsDataBase::GetYunTuFileName(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "_yt_%02d.dxf", n + 1);
    return Base() + buf;
}

std::string CJsDataBase::GetJssFileName(int kind) {
    return Base() + (kind == 0 ? ".rtf" : ".txt");
}

// The data file is left alone. Drawings are found by counting up to drawingCount, so call this
// before SetDrawingTitles shortens the list, or the drawings past the new end stay on disk.
int CJsDataBase::Remove_Result_Files() {
    int removed = RemoveFile_InWorkPath(GetResFileName().c_str());
    for (int n = 0; n < drawingCount; ++n) {
        removed += RemoveFile_InWorkPath(GetJtFileName(n).c_str());
        removed += RemoveFile_InWorkPath(GetYunTuFileName(n).c_str());
    }
    removed += RemoveFile_InWorkPath(GetJssFileName(0).c_str());
    removed += RemoveFile_InWorkPath(GetJssFileName(1).c_str());
    return removed;
}

int CJsDataBase::CopyModelFiles(const std::string &newBase) {
    // 0 here means nothing was attempted; copying onto the same base would read and write the same
    // files.
    if (newBase.empty() || newBase == Base())
        return 0;
    std::vector<std::string> names{GetDataFileName(), GetResFileName(), GetJssFileName(0),
                                   GetJssFileName(1)};
    for (int n = 0; n < drawingCount; ++n) {
        names.push_back(GetJtFileName(n));
        names.push_back(GetYunTuFileName(n));
    }
    const std::string oldBase = Base();
    int ok = 1;
    for (const std::string &name : names) {
        const std::string from = KvWorkFilePath(name.c_str());
        if (!if_file_exist(from.c_str()))
            continue;
        // Swaps the base and keeps the suffix, so every name must begin with Base(): with old base
        // "A_CHENQI" and new base "B_CHENQI", "A_CHENQI_jt_01.dxf" becomes "B_CHENQI_jt_01.dxf".
        const std::string to = KvWorkFilePath((newBase + name.substr(oldBase.size())).c_str());
        std::string bytes;
        // A failed file marks the whole copy as failed, but the loop goes on with the others, and
        // copies already made stay.
        if (!KvReadBinaryFile(from, bytes, KvReadKindOfName(from)) ||
            !KvWriteBinaryFile(to, bytes, KvWriteKind::Record))
            ok = 0;
    }
    return ok;
}

namespace {
// A module file as an item data file is taken: missing, refused before its
// reader runs (empty, a directory, unreadable), or read by `load`.
template <class Load> int LoadModuleFile(const std::string &path, Load load) {
    // Existence is tested first, so that an absent file is not reported as refused. From the
    // reader only 1 counts as read; any other result becomes refused.
    if (!KvEntryExists(path))
        return kKvModuleFileMissing;
    if (!KvUnreadableReason(path).empty())
        return kKvModuleFileRefused;
    return load(KvResolvePath(path).c_str()) == 1 ? kKvModuleFileRead : kKvModuleFileRefused;
}
} // namespace

int CJsDataBase::LoadData_Ex() {
    return LoadModuleFile(KvWorkFilePath(GetDataFileName().c_str()),
                          [this](const char *path) { return LoadData(path); });
}

int CJsDataBase::SaveData_Ex() {
    return SaveData(KvWorkFilePath(GetDataFileName().c_str()).c_str());
}

void CJsDataBase::SetDrawingTitles(const std::vector<std::string> &titles) {
    drawingTitles = titles;
    // Removing and copying loop over drawingCount, so it has to change together with the titles.
    drawingCount = int(titles.size());
}

// ---------------------------------------------------------------- CJsResultBase

int CJsResultBase::SetBiaoShi(FILE *fp, const char *tag) {
    return CJsBaseData::SetBiaoShi(fp, tag);
}

int CJsResultBase::CheckBiaoShi(FILE *fp, const char *tag) {
    return CJsBaseData::CheckBiaoShi(fp, tag);
}

int CJsResultBase::SaveData_Ex(CJsDataBase *data) {
    return data ? SaveData(KvWorkFilePath(data->GetResFileName().c_str()).c_str()) : 0;
}

int CJsResultBase::LoadData_Ex(CJsDataBase *data) {
    // This 0 equals kKvModuleFileMissing, so a null data object looks to the caller like no
    // results yet.
    if (!data)
        return 0;
    // An empty results file is what a failed run leaves where it may not
    // remove one: no results yet, as a missing file.
    const std::string path = KvWorkFilePath(data->GetResFileName().c_str());
    // Has to run before LoadModuleFile, which answers refused for an empty file.
    if (const KvPlace p = KvWalkTo(KvResolvePath(path), KvWalkOp::Read);
        p.Usable() && p.exists && p.st.st_size == 0)
        return kKvModuleFileMissing;
    return LoadModuleFile(path, [this](const char *path) { return LoadData(path); });
}
