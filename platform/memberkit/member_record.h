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
#include "corekit/record_fields.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

// Unit weight of reinforced concrete (kN/m³) in the natural frequency of a plate.
inline constexpr float kConcreteUnitWeight = 25.0f;

// The arguments of the natural-frequency formula of a plate member, in its units:
// sides lx, ly (m), thickness t (m), unit weight gamma (kN/m³), concrete grade,
// edge codes bottom, right, top, left and the fixity ratio of elastic edges.
struct PlateOmegaArgs {
    float lx = 0, ly = 0, t = 0, gamma = 0;
    int concreteGrade = 0;
    int edges[4] = {0, 0, 0, 0};
    float fixity = 0;
};

// A record of a rectangular plate: sides m_fA, m_fB (m), thickness m_nT (mm),
// concrete grade m_nCon, edge codes m_nEdge[4] and the fixity ratio m_fFixity.
template <class Rec>
concept PlateRecord = requires(const Rec &r) {
    r.m_fA;
    r.m_fB;
    r.m_nT;
    r.m_nCon;
    r.m_nEdge[0];
    r.m_fFixity;
};

template <class Rec> class CMemberRecord : public CJsBaseData {
  public:
    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &base) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<Rec>(static_cast<const Rec &>(*this));
    }
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    // Of a plate record: the arguments of its natural frequency, the
    // thickness in m and reinforced concrete of 25 kN/m³. A member template, so
    // that an explicit instantiation for a record that is no plate leaves it out.
    template <PlateRecord R = Rec> PlateOmegaArgs OmegaArgs() const;

    int m_nKind = 0; // not in the file: the program's, kept by a load

    static constexpr const char *kOpenFailure = nullptr;

  protected:
    CMemberRecord() { SetFileName("NONAME"); }
    void Loaded(int) {}

  private:
    // The version of the newest tag of kTags (the last of them).
    static constexpr int NewestVersion() {
        int n = 1;
        for (const char *t = Rec::kTags; *t; ++t)
            n += *t == ';';
        return n;
    }
    // The fields the file holds set to a new record's values in r.
    static void StoredFieldsOfNew(Rec &r);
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

// A file of another type gets "文件类型不匹配 !" with its name; a bad value is refused with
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
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }
    CNumericLocale c;
    Rec &self = static_cast<Rec &>(*this);
    Rec r(self);
    // A line that ends early (an older layout) leaves the fields it lacks at a
    // new record's values, never at those of the record read before.
    StoredFieldsOfNew(r);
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

template <class Rec> void CMemberRecord<Rec>::StoredFieldsOfNew(Rec &r) {
    // A new record's value lines, read back into r by its own reader.
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return;
    Rec().WriteLines(out);
    std::fclose(out);
    if (FILE *in = fmemopen(text, size, "r")) {
        CJsRecordReader rd(in, "");
        r.ReadLines(rd, NewestVersion());
        std::fclose(in);
    }
    std::free(text);
}

template <class Rec> template <PlateRecord R> PlateOmegaArgs CMemberRecord<Rec>::OmegaArgs() const {
    static_assert(std::is_same_v<R, Rec>, "a record's own arguments only");
    const Rec &r = static_cast<const Rec &>(*this);
    PlateOmegaArgs a;
    a.lx = r.m_fA;
    a.ly = r.m_fB;
    a.t = r.m_nT / 1000.0f;
    a.gamma = kConcreteUnitWeight;
    a.concreteGrade = r.m_nCon;
    for (int k = 0; k < 4; ++k)
        a.edges[k] = r.m_nEdge[k];
    a.fixity = r.m_fFixity;
    return a;
}
