// Profile files: a key written reads back, and the keys around it keep their values.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string path = KvFuzzWrite("KV.INI", data, size);
    const std::string before = KvGetProfileString("LXLCC", "Num", "?", path);
    (void)KvGetProfileInt("toolhub", "KuoSan", 0, path);
    if (!KvWriteProfileString("KvFuzz", "Key", "42", path))
        return 0;
    KV_FUZZ_CHECK(KvGetProfileString("KvFuzz", "Key", "?", path) == "42");
    KV_FUZZ_CHECK(KvGetProfileString("LXLCC", "Num", "?", path) == before);
    return 0;
}
