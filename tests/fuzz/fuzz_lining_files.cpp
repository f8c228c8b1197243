// Lining module files "ChenQi_V10": the input record and the result file both
// load, save, load again and save the same bytes.
#include "fuzz_support.h"

#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CChenQiData0>(data, size);
    KvFuzzRecordRoundTrip<CChenQiResult>(data, size);
    return 0;
}
