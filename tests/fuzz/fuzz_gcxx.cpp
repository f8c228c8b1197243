// Project information "GCXX.BOX": what is read writes back and reads the same.
#include "fuzz_support.h"

#include "app/gongcheng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("GCXX.BOX", data, size);
    CGongChengXinXi first;
    if (!first.ReadFile(in.c_str()))
        return 0;
    const std::string out = KvFuzzPath("again.BOX");
    KV_FUZZ_CHECK(first.WriteFile(out.c_str()) == 1);
    CGongChengXinXi second;
    KV_FUZZ_CHECK(second.ReadFile(out.c_str()) == 1);
    KV_FUZZ_CHECK(second.m_strName == first.m_strName && second.m_strNumber == first.m_strNumber &&
                  second.m_strDate == first.m_strDate && second.m_strPath == first.m_strPath);
    return 0;
}
