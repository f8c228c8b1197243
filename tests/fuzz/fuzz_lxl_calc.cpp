// The continuous-beam calculation of whatever a *.LXL file holds.
#include "fuzz_support.h"

#include "beams/lxl_calc.h"

#include <cmath>

// Loads the input as a beam record and calculates it into a report and a drawing model; no result
// is checked, so a finding here is a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("beam.lxl", data, size);
    auto r = std::make_unique<Box_LXL_STRUCT>();
    if (!r->LoadData(in.c_str()))
        return 0;
    FILE *report = KvFopen(KvFuzzPath("beam.txt"), "wt");
    CBase_SGT model;
    model.New_MemDxf();
    JS_ERROR_CODE = 0;
    CalcContinuousBeam(r.get(), report, &model);
    if (report)
        std::fclose(report);
    // Global, so a code left set would carry into the next input.
    JS_ERROR_CODE = 0;
    return 0;
}
