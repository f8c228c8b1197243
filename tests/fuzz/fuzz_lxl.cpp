// Continuous-beam record (*.LXL).
#include "fuzz_support.h"

#include "beams/lxl_record.h"

// A loadable Box_LXL_STRUCT must give equal bytes from both its saves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<Box_LXL_STRUCT>(data, size);
    return 0;
}
