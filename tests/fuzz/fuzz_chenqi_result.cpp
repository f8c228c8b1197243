// Lining module result file ("ChenQi_V10", the module's .JSR).
#include "fuzz_support.h"

#include "lining/chenqiresult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CChenQiResult>(data, size);
    return 0;
}
