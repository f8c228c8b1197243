// Shell records *.BQ1 (rectangle), *.BQ2 (hexagon), *.BQ3 (circle): whichever
// tag the file holds loads, saves, loads again and saves the same bytes.
#include "fuzz_support.h"

#include "shells/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CTotalData1>(data, size);
    KvFuzzRecordRoundTrip<CTotalData>(data, size);
    KvFuzzRecordRoundTrip<CTotalData2>(data, size);
    return 0;
}
