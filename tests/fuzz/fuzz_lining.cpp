// Lining section record ("HYDRAULIC_TUNNEL_LINING_V10").
#include "fuzz_support.h"

#include "lining/chenqidata.h"

// Bytes that CChenQiData accepts must give the same file on two successive saves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CChenQiData>(data, size);
    return 0;
}
