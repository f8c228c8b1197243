// Rigid-frame record (*.GJ): the record round trip; a file that loads holds
// only values inside the reader's ranges.
#include "fuzz_support.h"

#include "beams/gj_record.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<GJ_JS_STRUCT>(data, size);
    auto r = std::make_unique<GJ_JS_STRUCT>();
    if (!r->LoadData(KvFuzzPath("in.rec").c_str()))
        return 0;
    KV_FUZZ_CHECK(r->rebarGrade >= 1 && r->rebarGrade <= CJsRecordReader::kMaxRebarGrade);
    KV_FUZZ_CHECK(r->stirrupSpacing > 0 && (r->pDelta == 0 || r->pDelta == 1));
    KV_FUZZ_CHECK(std::isfinite(r->midFactor) && std::isfinite(r->endFactor) &&
                  std::isfinite(r->as));
    KV_FUZZ_CHECK(r->GetResultCount() == 7);
    JS_ERROR_CODE = 0;
    return 0;
}
