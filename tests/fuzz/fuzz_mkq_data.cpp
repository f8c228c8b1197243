// Door-frame wall data file ("Mkq_V10") and project record ("Mkq_gf_V10").
#include "fuzz_support.h"

#include "doorwall/mkqdata.h"

// Puts the input through two records: CMkqData by the shared round trip, then the global
// G_MkqBaseData, which is reloaded in place and saved twice to compare. Being global, that object
// keeps its contents between inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzRecordRoundTrip<CMkqData>(data, size);
    const std::string in = KvFuzzWrite("in.rec", data, size);
    if (G_MkqBaseData.LoadData(in.c_str())) {
        const std::string once = KvFuzzPath("once.rec"), twice = KvFuzzPath("twice.rec");
        KV_FUZZ_CHECK(G_MkqBaseData.SaveData(once.c_str()) == 1);
        KV_FUZZ_CHECK(G_MkqBaseData.LoadData(once.c_str()) == 1);
        KV_FUZZ_CHECK(G_MkqBaseData.SaveData(twice.c_str()) == 1);
        KV_FUZZ_CHECK(KvFuzzRead(once) == KvFuzzRead(twice));
    }
    return 0;
}
