// Cross-beam record (*.JZL): the round trip, and the span lists, which the file
// holds as text, read back as they were read.
#include "fuzz_support.h"

#include "beams/jzl_record.h"

namespace {
bool SameTexts(const JZL_BOX_STRUCT_KV &a, const JZL_BOX_STRUCT_KV &b) {
    return a.spansX == b.spansX && a.spansY == b.spansY;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<JZL_BOX_STRUCT_KV>(data, size, SameTexts);
    return 0;
}
