// Plane-frame solver input ("YXY_JS.DAT"): read, solved when it reads, and the
// structure and force files it leaves read back.
#include "fuzz_support.h"

#include "framefem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzWrite("YXY_JS.DAT", data, size, KvRunScratchPath);
    JS_ERROR_CODE = 0;
    FB_DATE_Frm date;
    YXY_Frm yxy;
    if (date.main_date("yxy_js.dat") && yxy.main_yxy()) {
        struc_ld_file_Frm s("STRUC_LD.FB");
        force_file_Frm f("FORCE.FB");
        KV_FUZZ_CHECK(s.ok() && f.ok());
        KV_FUZZ_CHECK(s.beam_count() == f.beam_count());
    }
    JS_ERROR_CODE = 0;
    return 0;
}
