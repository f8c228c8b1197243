// Wall and door-frame wall records: whichever record's tag the file holds
// loads, saves, loads again and saves the same bytes.
#include "fuzz_support.h"

#include "members/member_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<MKQ_JS_STRUCT>(data, size);
    KvFuzzRecordRoundTrip<QIANG_JS_STRUCT>(data, size);
    return 0;
}
