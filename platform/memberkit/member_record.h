// memberkit: CMemberRecord<Rec>, what the member records (slab, walls,
// door-frame walls, sections) share: a tagged record file — the tag, the
// record's value lines, then the common block of CJsBaseData — read into a
// copy that replaces the record only when every line read and checked, and
// the result files "查询内容" base + kSuffix + ".DXF" / ".RTF".
//
// Rec supplies kTags (the tags read, 1-based version in that order), kTag (the
// tag written), kSuffix, ReadLines(rd, version) on the copy and
// WriteLines(fp). It may supply kOpenFailure (a tell_error 6 text with one %s
// for the path, said when the file cannot be opened; silent when null) and
// Loaded(version) (called after a load replaced the record).
#pragma once

#include "corekit.h"
#include "corekit/write_kind.h"
#include "winapi.h"

#include <cstdio>
#include <string>

template <class Rec> class CMemberRecord : public CJsBaseData {
  public:
    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &base) override;
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    int m_nKind = 0; // not in the file: the program's, kept by a load

    static constexpr const char *kOpenFailure = nullptr;

  protected:
    CMemberRecord() { SetFileName("NONAME"); }
    void Loaded(int) {}
};

template <class Rec> int CMemberRecord<Rec>::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + Rec::kSuffix + ".DXF", base + Rec::kSuffix + ".RTF");
    return 1;
}

template <class Rec> int CMemberRecord<Rec>::SaveData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    {
        CNumericLocale c;
        SetBiaoShi(fp, Rec::kTag);
        static_cast<const Rec &>(*this).WriteLines(fp);
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
    }
    if (std::fclose(fp) != 0)
        return ReportSaveFailure(path);
    return 1;
}

// A file of another type gets "文件类型不匹配 !"; a bad value is refused with
// its file and line.
template <class Rec> int CMemberRecord<Rec>::LoadData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "rt");
    if (!fp) {
        if (Rec::kOpenFailure)
            tell_error1(6, Rec::kOpenFailure, path);
        return 0;
    }
    const int version = CheckMultiBiaoShi(fp, Rec::kTags, -1);
    if (version < 1) {
        std::fclose(fp);
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }
    CNumericLocale c;
    Rec &self = static_cast<Rec &>(*this);
    Rec r(self);
    CJsRecordReader rd(fp, path);
    r.ReadLines(rd, version);
    if (!rd.Ok()) {
        std::fclose(fp);
        return rd.Refuse();
    }
    r.CJsBaseData::LoadData(fp); // a file without the common block keeps the name
    std::fclose(fp);
    r.m_nKind = m_nKind;
    self = r;
    SetFileName_(path);
    self.Loaded(version);
    return 1;
}
