// Roof / floor slab record (*.LB, *.DB).
#include "fuzz_support.h"

#include "memberkit/plate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<BAN_JS_STRUCT>(data, size);
    return 0;
}
