// Lining module input file ("ChenQi_V10", the module's .JSD).
#include "fuzz_support.h"

#include "lining/chenqidata0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CChenQiData0>(data, size);
    return 0;
}
