// Report conversion: any text report becomes an RTF file.
#include "fuzz_support.h"

#include "app/report_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string path = KvFuzzWrite("report.rtf", data, size);
    ConvertTextReportToRtf(path.c_str());
    KV_FUZZ_CHECK(KvFuzzRead(path).rfind("{\\rtf", 0) == 0);
    return 0;
}
