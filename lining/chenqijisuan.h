// CChenQiJiSuan: the calculation of the lining module. It checks the input,
// builds one lining section per selected load situation, has the section's
// shape analyse and design it with a text report, gathers the results into
// the result object and chooses the bars; it writes the calculation book, the
// prompt text with the result table, the module drawings and the
// reinforcement drawing. No Qt here.
//
// It is the calculation object of the module frame: `data` must be a
// CChenQiData0 and `result` a CChenQiResult (anything else counts as none).
#pragma once

#include "corekit/module.h"

#include <string>
#include <vector>

class CBase_SGT;
class CChenQiData;
class CChenQiData0;
class CChenQiResult;
class CPenSGT_Ex;
class CRTF;

class CChenQiJiSuan : public CJiSuanBase {
  public:
    ~CChenQiJiSuan() override = default;

    // 1 sound; 0 or a geometry failure code (-1, -2, -3), each reported.
    int CheckData() override;
    // 1 after a complete calculation, 0 when a step failed. The design-code
    // year in force before the calculation is in force after it.
    int Calculate() override;
    // Module drawing t (0..9 of the input's list) into the target model: the
    // result of the last value diagram drawn (0 when none; drawing 9 and the
    // sketch give 1 when drawn).
    int DrawResults(int t, CBase_SGT *target, int reserved) override;
    // The calculation book: 1 when the header, the input chapter and the
    // results were written.
    int WriteCalcBook(int reserved, CRTF *book) override;
    // The reinforcement drawing "配筋施工图" into the target model; the
    // section drawing's result (0 when nothing was drawn).
    int DrawRebar(CBase_SGT *target, int reserved1, int reserved2) override;
    // The result table into "Prompt.txt" (KvPromptFilePath: this process's private folder,
    // never the work directory): 1; 0 without input or results, or when the file could not
    // be written (told, unless a quiet KvPromptElsewhere holds).
    int WriteResultTable() override;

    int RunSituations();
    // Fills the section from the input for situation s (0..2): 1, or 0 for a
    // missing object or a section kind outside 0..3.
    int BuildSection(const CChenQiData0 *in, CChenQiData *sec, int situation);
    int CollectResults();

    int WriteBookHeader(CRTF *book);
    int WriteBookResults(CRTF *book);
    // Value diagram of quantity t (1..8) for situation s (0..2) on the pen
    // with the magnification; 1, or GetKeyPoints' failure code.
    int DrawResultDiagrams(int t, int s, CPenSGT_Ex *pen, float magnification);

    CChenQiData0 *Input() const;
    CChenQiResult *Result() const;

    // The lining item record whose drawing 11 ("配筋施工图") names the
    // reinforcement drawing's file; none: no file is written. Not owned.
    CChenQiData *itemRecord = nullptr;
};

// The module's process-wide objects (the lining command wires them).
extern CChenQiData0 G_ChenQiData0;
extern CChenQiResult G_ChenQiResult;
extern CChenQiJiSuan G_ChenQiJiSuan;
