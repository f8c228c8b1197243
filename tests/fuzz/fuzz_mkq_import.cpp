// Loads and sizes that the load program leaves in the exchange file, and the
// calculation on what was imported: nothing may crash or become NaN.
#include "fuzz_support.h"

#include "doorwall/mkqjisuan.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("ExOut.ini", data, size);
    for (int door : {0, 1}) {
        CMkqData d;
        CMkqResult r;
        CMkqJiSuan calc;
        calc.data = &d;
        calc.result = &r;
        d.doorType = door;
        KV_FUZZ_CHECK(d.ImportLoads(in.c_str(), 0) == 1);
        KV_FUZZ_CHECK(d.ImportLoads(in.c_str(), 1) == 1);
        JS_ERROR_CODE = 0;
        if (calc.Calculate() == 1)
            for (const MkqSideResult &s : r.sideResults)
                for (float v : {s.qh, s.qv, s.moment, s.shearSpan, s.z, s.a, s.as, s.asv})
                    KV_FUZZ_CHECK(!std::isnan(v));
        JS_ERROR_CODE = 0;
    }
    return 0;
}
