// A record's name and result list as the opening's clearing of a killed run
// reads them from any member's record: never more results than the cap, no
// field holding a line end or a comma that would split it, and what is read
// writes back to a block that reads the same.
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    CJsBaseData first;
    if (!first.LoadCommonBlock(text))
        return 0;
    KV_FUZZ_CHECK(first.GetResultCount() >= 0 &&
                  first.GetResultCount() <= CJsBaseData::kMaxResults);
    KV_FUZZ_CHECK(first.m_strName.find('\n') == std::string::npos);
    for (int i = 0; i < first.GetResultCount(); ++i)
        for (const std::string &f :
             {first.GetLabel(i), first.GetDxfFileName(i), first.GetRtfFileName(i)})
            KV_FUZZ_CHECK(f.find_first_of(",\n") == std::string::npos);
    // A NUL byte ends a field as the record's writer prints it: no round trip to ask of it.
    if (text.find('\0') != std::string::npos)
        return 0;
    char *bytes = nullptr;
    std::size_t length = 0;
    FILE *out = open_memstream(&bytes, &length);
    KV_FUZZ_CHECK(out != nullptr);
    first.SaveData(out);
    std::fclose(out);
    const std::string saved(bytes, length);
    std::free(bytes);
    CJsBaseData again;
    KV_FUZZ_CHECK(again.LoadCommonBlock(saved) == 1);
    KV_FUZZ_CHECK(again.m_strName == first.m_strName);
    KV_FUZZ_CHECK(again.GetResultCount() == first.GetResultCount());
    for (int i = 0; i < first.GetResultCount(); ++i)
        KV_FUZZ_CHECK(again.GetRtfFileName(i) == first.GetRtfFileName(i) &&
                      again.GetDxfFileName(i) == first.GetDxfFileName(i));
    return 0;
}
