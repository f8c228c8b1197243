// Project information "GCXX.BOX": a file that is not GBK text is refused with a
// reason and the record unchanged; what is read writes back, reads the same
// and writes the same bytes again.
#include "fuzz_support.h"

#include "app/gongcheng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("GCXX.BOX", data, size);
    CGongChengXinXi first;
    first.m_strName = "unchanged";
    std::string why;
    const int read = first.ReadFile(in.c_str(), &why);
    if (read != 1) {
        KV_FUZZ_CHECK(read == -1 && !why.empty() && first.m_strName == "unchanged");
        return 0;
    }
    const std::string once = KvFuzzPath("once.BOX"), twice = KvFuzzPath("twice.BOX");
    KV_FUZZ_CHECK(first.WriteFile(once.c_str()) == 1);
    CGongChengXinXi second, third;
    KV_FUZZ_CHECK(second.ReadFile(once.c_str()) == 1);
    KV_FUZZ_CHECK(second.WriteFile(twice.c_str()) == 1);
    KV_FUZZ_CHECK(KvFuzzRead(once) == KvFuzzRead(twice));
    KV_FUZZ_CHECK(third.ReadFile(twice.c_str()) == 1);
    KV_FUZZ_CHECK(third.m_strName == second.m_strName && third.m_strNumber == second.m_strNumber &&
                  third.m_strDate == second.m_strDate && third.m_strPath == second.m_strPath);
    return 0;
}
