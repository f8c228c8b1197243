// Item data files: the common block of the record base, the item name and the
// result list the shell reads from them.
#include "fuzz_support.h"

#include "services/itemdata.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("&KV_0001.dat", data, size);
    (void)ReadItemName(in.c_str());
    std::vector<CJsResultItem> results;
    KV_FUZZ_CHECK(ReadResultList(in.c_str(), results) <= CJsBaseData::kMaxResults);
    KvFuzzRecordRoundTrip<CJsBaseData>(data, size);
    return 0;
}
