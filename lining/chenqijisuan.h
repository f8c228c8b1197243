// CChenQiJiSuan: the calculation of the lining module. It checks the input,
// builds one lining section per selected load situation, has the section's
// shape analyse and design it with a text report, gathers the results into
// the result object and chooses the bars. No Qt here.
#pragma once

class CBase_SGT;
class CChenQiData;
class CChenQiData0;
class CChenQiResult;

class CChenQiJiSuan {
  public:
    virtual ~CChenQiJiSuan() = default;

    // 1 sound; 0 or a geometry failure code (-1, -2, -3), each reported.
    virtual int CheckData();
    // 1 after a complete calculation, 0 when a step failed. The design-code
    // year in force before the calculation is in force after it.
    virtual int Calculate();

    int RunSituations();
    // Fills the section from the input for situation s (0..2): 1, or 0 for a
    // missing object or a section kind outside 0..3.
    int BuildSection(const CChenQiData0 *in, CChenQiData *sec, int situation);
    int CollectResults();
    // The reinforcement drawing into the target model; > 0 when drawn. The
    // base draws nothing (the module's drawings add it).
    virtual int DrawRebar(CBase_SGT *target, int, int);

    CChenQiData0 *data = nullptr;     // not owned
    CChenQiResult *result = nullptr;  // not owned
    // The lining item record whose drawing 11 ("配筋施工图") names the
    // reinforcement drawing's file; none: no file is written. Not owned.
    CChenQiData *itemRecord = nullptr;
};
