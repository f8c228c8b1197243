// Column section record (*.ZHU): the record round trip, then its design,
// report and drawing. A design that completes gives finite areas (−1 for a
// failure).
#include "fuzz_support.h"

#include "members/column_section.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<ZHU_PJ_STRUCT>(data, size);
    auto r = std::make_unique<ZHU_PJ_STRUCT>();
    if (!r->LoadData(KvFuzzPath("in.rec").c_str()))
        return 0;
    CBase_SGT pen;
    pen.New_MemDxf();
    FILE *report = KvFopen(KvFuzzPath("column.txt"), "wt");
    WriteColumnResults(*r, report, &pen);
    if (r->m_bResults)
        for (float v :
             {r->m_fAsxRes, r->m_fAsx1Res, r->m_fAsyRes, r->m_fAsy1Res, r->m_fAvxRes, r->m_fAvyRes})
            KV_FUZZ_CHECK(std::isfinite(v));
    if (report)
        std::fclose(report);
    JS_ERROR_CODE = 0;
    return 0;
}
