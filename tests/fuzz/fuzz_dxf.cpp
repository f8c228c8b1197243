// DXF reader: a drawing that reads whole writes a text that reads whole again
// with the same entities.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzDir();
    DXF first;
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (!first.ReadDxfText(GbkToUtf8(text), "fuzz.dxf"))
        return 0;
    DXF second;
    KV_FUZZ_CHECK(second.ReadDxfText(first.ToDxfText(), "again.dxf") == 1);
    KV_FUZZ_CHECK(second.EntityCount() == first.EntityCount());
    return 0;
}
