// Wave-elimination record ("KuoSan_V10").
#include "fuzz_support.h"

#include "loads/kuosan.h"

// Input that loads as a CKuoSanData must save, reload and save identically.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CKuoSanData>(data, size);
    return 0;
}
