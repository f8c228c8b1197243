// The slab calculation of whatever a slab record file holds: a run that
// completes gives finite moments.
#include "fuzz_support.h"

#include "members/slab.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("slab.LB", data, size);
    auto r = std::make_unique<BAN_JS_STRUCT>();
    if (!r->LoadData(in.c_str()))
        return 0;
    FILE *report = KvFopen(KvFuzzPath("slab.txt"), "wt");
    if (ComputeSlab(*r, report) == 1)
        KV_FUZZ_CHECK(std::isfinite(r->m_fMx) && std::isfinite(r->m_fMy));
    if (report)
        std::fclose(report);
    JS_ERROR_CODE = 0;
    return 0;
}
