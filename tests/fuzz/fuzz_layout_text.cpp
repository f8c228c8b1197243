// The layout editor's model text: a model that reads writes, reads again and
// writes the same text; its frame model is one the frame solver's reader
// takes; a small one is then formed and solved.
#include "fuzz_support.h"

#include "framefem.h"
#include "layoutkit.h"

constexpr size_t kSolveNodesMax = 200; // larger models only round-trip (speed)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzDir();
    LayoutModel m;
    std::string error;
    if (!ReadLayoutText(std::string(reinterpret_cast<const char *>(data), size), "fuzz", m, &error))
        return 0;
    const std::string once = WriteLayoutText(m);
    LayoutModel again;
    KV_FUZZ_CHECK(ReadLayoutText(once, "again", again, &error));
    KV_FUZZ_CHECK(WriteLayoutText(again) == once);
    JS_ERROR_CODE = 0;
    KV_FUZZ_CHECK(WriteLayoutFiles(m, {}, {1, "F_KV", G_strWorkPath}, &error));
    CJsBzData_Frm frame("F_KV_StrLdA-1.DAT");
    KV_FUZZ_CHECK(frame.Read_All() == 1);
    KV_FUZZ_CHECK(frame.members.size() == m.members.size() && frame.nodes.size() == m.nodes.size());
    if (m.nodes.size() <= kSolveNodesMax && !m.members.empty()) {
        CForm_YXY_Dat_Frm former;
        former.m_name = "F_KV";
        for (int k = 0; k < kFrmCases; ++k)
            former.m_factor[k] = 1.0;
        FB_DATE_Frm date;
        YXY_Frm yxy;
        if (former.Prepare_Data() && former.Form_YXY_JS_DAT_File() && date.main_date("YXY_JS.DAT"))
            yxy.main_yxy();
    }
    JS_ERROR_CODE = 0;
    return 0;
}
