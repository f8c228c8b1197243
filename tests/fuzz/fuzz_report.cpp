// Report conversion: any text report becomes an RTF file.
#include "fuzz_support.h"

#include "app/report_convert.h"
#include "folderkit/read_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string path = KvFuzzWrite("report.rtf", data, size);
    ConvertTextReportToRtf(path.c_str());
    // Read back as what it now is, a book: its RTF may be several times the text's size.
    std::string book;
    KV_FUZZ_CHECK(KvReadBinaryFile(path, book, KvReadKind::Book));
    KV_FUZZ_CHECK(book.rfind("{\\rtf", 0) == 0);
    return 0;
}
