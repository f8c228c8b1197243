// Lining module input file ("ChenQi_V10", the module's .JSD): what loads saves
// back the same; a refused file leaves the input as it was.
#include "fuzz_support.h"

#include "lining/chenqidata0.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CChenQiData0>(data, size);
    const std::string in = KvFuzzWrite("in.rec", data, size);
    auto kept = std::make_unique<CChenQiData0>();
    if (kept->LoadData(in.c_str()))
        return 0;
    const std::string a = KvFuzzPath("kept.rec"), b = KvFuzzPath("fresh.rec");
    KV_FUZZ_CHECK(kept->SaveData(a.c_str()) == 1);
    KV_FUZZ_CHECK(std::make_unique<CChenQiData0>()->SaveData(b.c_str()) == 1);
    KV_FUZZ_CHECK(KvFuzzRead(a) == KvFuzzRead(b));
    return 0;
}
