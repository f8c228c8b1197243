// Plane-frame model file ("*_StrLdA-1.DAT"): a model that reads writes, reads
// again and writes the same bytes; a small one is then formed and solved.
#include "fuzz_support.h"

#include "framefem.h"

constexpr size_t kSolveNodesMax = 200; // larger models only round-trip (speed)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzWrite("F_StrLdA-1.DAT", data, size);
    JS_ERROR_CODE = 0;
    CJsBzData_Frm m("F_StrLdA-1.DAT");
    if (!m.Read_All()) {
        JS_ERROR_CODE = 0;
        return 0;
    }
    KV_FUZZ_CHECK(m.Write_All() == 1); // over the input, in the writer's form
    CJsBzData_Frm again("F_StrLdA-1.DAT");
    KV_FUZZ_CHECK(again.Read_All() == 1);
    const std::string first = KvFuzzRead(KvFuzzPath("F_StrLdA-1.DAT"));
    KV_FUZZ_CHECK(again.Write_All() == 1);
    KV_FUZZ_CHECK(KvFuzzRead(KvFuzzPath("F_StrLdA-1.DAT")) == first);
    if (m.nodes.size() <= kSolveNodesMax) {
        CForm_YXY_Dat_Frm former;
        former.m_name = "F";
        for (int k = 0; k < kFrmCases; ++k)
            former.m_factor[k] = 1.0;
        FB_DATE_Frm date;
        YXY_Frm yxy;
        if (former.Prepare_Data() && former.Form_YXY_JS_DAT_File() && date.main_date("yxy_js.dat"))
            yxy.main_yxy();
    }
    JS_ERROR_CODE = 0;
    return 0;
}
