// Cross-beam record (*.JZL).
#include "fuzz_support.h"

#include "beams/jzl_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<JZL_BOX_STRUCT_KV>(data, size);
    return 0;
}
