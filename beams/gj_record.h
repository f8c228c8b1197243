// Rigid frame (刚架): the record of one item's design parameters and its *.GJ
// file. The frame itself (grid, members, supports, loads) lives in the five
// model files the layout editor writes into the work directory under the
// record's name; CopyEditorFiles carries them along when the name changes.
//
// Units: stirrup spacing and cover mm; moment factors and load-case factors
// are plain factors. Grades are matcodes codes (concrete C-number, rebar 1…8).
#pragma once

#include "corekit.h"

#include <string>

constexpr int kGjLoadCases = 10;
constexpr int kGjModelFiles = 5;
// Model files of a name n: n + ModelSuffix() + ending.
extern const char *const kGjModelEndings[kGjModelFiles];

class GJ_JS_STRUCT : public CJsBaseData {
  public:
    GJ_JS_STRUCT();
    ~GJ_JS_STRUCT() override = default;

    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &name) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<GJ_JS_STRUCT>(*this);
    }
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    // Takes the name of the file at path and copies the editor's five model
    // files of the old name in the work directory to the new name, all or
    // none: a file the old name lacks is removed at the new name. Returns 1;
    // 0 when the copy failed (told in a box): the files and the record's name
    // are as they were.
    int CopyEditorFiles(const char *path);
    // "_KV" for a civil-defence frame, "_GJ" otherwise.
    const char *ModelSuffix() const { return civilDefence ? "_KV" : "_GJ"; }
    // Model name the frame solver reads: name + ModelSuffix().
    std::string ModelName() const { return m_strFileName + ModelSuffix(); }

    // Not stored: set by the command before every use.
    int civilDefence = 0;   // 1 人防刚架, 0 general rigid frame
    int insertDiagrams = 0; // report inserts the result drawings
    int insertSketch = 1;   // report inserts the computing sketch
    // Stored.
    int concreteGrade = 25;
    int steam = 0;          // 蒸气养护或掺早强剂
    int pDelta = 0;         // second-order effect of axial compression
    float midFactor = 1.0f; // design moment factor, middle section
    float endFactor = 1.0f; // design moment factor, end sections
    int rebarGrade = 3;
    int stirrupGrade = 1;
    int stirrupSpacing = 200;                                        // mm
    float as = 35.0f;                                                // mm
    float caseFactor[kGjLoadCases] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // not stored
    float textScale = 1.0f;
    float diagramScale = 1.0f;
};

extern GJ_JS_STRUCT G_GjJs;

// Copies source to destination byte for byte (atomic write). A missing source,
// or a destination that is the source itself, leaves every file as it was and
// returns false.
bool CopyFileBytes(const char *source, const char *destination);
