// Door-frame wall result file ("Mkq_V10").
#include "fuzz_support.h"

#include "doorwall/mkqdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CMkqResult>(data, size);
    return 0;
}
