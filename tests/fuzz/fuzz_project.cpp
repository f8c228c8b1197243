// Project file "Kavrell.PRJ": a file that is accepted writes back bytes that
// are accepted again and give the same bytes.
#include "fuzz_support.h"

#include "app/gongcheng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzDir();
    auto first = std::make_unique<CGongCheng>();
    if (!first->FromBytes(std::string(reinterpret_cast<const char *>(data), size)).empty())
        return 0;
    const std::string bytes = first->ToBytes();
    auto second = std::make_unique<CGongCheng>();
    KV_FUZZ_CHECK(second->FromBytes(bytes).empty());
    KV_FUZZ_CHECK(second->ToBytes() == bytes);
    return 0;
}
