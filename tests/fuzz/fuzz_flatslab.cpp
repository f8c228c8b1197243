// Flat-slab record (*.WLB): a file that loads saves, loads again and saves the
// same bytes (both saves carry one file name, in two folders, since the
// record names its results after the file); then the item is calculated.
#include "fuzz_support.h"

#include "beams/wllg_calc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("in.WLB", data, size);
    auto first = std::make_unique<CWuLeiLouGai_NeiLi>();
    if (!first->LoadData(in.c_str()))
        return 0;
    const std::string a = KvFuzzDir() + "a/", b = KvFuzzDir() + "b/";
    MakeDirectory(a.c_str());
    MakeDirectory(b.c_str());
    KV_FUZZ_CHECK(first->SaveData((a + "x.WLB").c_str()) == 1);
    auto second = std::make_unique<CWuLeiLouGai_NeiLi>();
    KV_FUZZ_CHECK(second->LoadData((a + "x.WLB").c_str()) == 1);
    KV_FUZZ_CHECK(second->SaveData((b + "x.WLB").c_str()) == 1);
    KV_FUZZ_CHECK(KvFuzzRead(a + "x.WLB") == KvFuzzRead(b + "x.WLB"));
    first->SetFileName("x");
    CalcFlatSlab(first.get());
    JS_ERROR_CODE = 0;
    return 0;
}
