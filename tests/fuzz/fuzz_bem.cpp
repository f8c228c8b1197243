// Beam section record (*.BEM): the record round trip, then its design, report
// and drawing. A design that completes gives finite areas (−1 for a failure).
#include "fuzz_support.h"

#include "members/beam_section.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<BEAM_JS_STRUCT>(data, size);
    auto r = std::make_unique<BEAM_JS_STRUCT>();
    if (!r->LoadData(KvFuzzPath("in.rec").c_str()))
        return 0;
    CBase_SGT pen;
    pen.New_MemDxf();
    FILE *report = KvFopen(KvFuzzPath("beam.txt"), "wt");
    WriteBeamResults(*r, report, &pen);
    if (r->m_bResults)
        KV_FUZZ_CHECK(std::isfinite(r->m_fAsRes) && std::isfinite(r->m_fAs1Res) &&
                      std::isfinite(r->m_fStirrupRes));
    if (report)
        std::fclose(report);
    JS_ERROR_CODE = 0;
    return 0;
}
