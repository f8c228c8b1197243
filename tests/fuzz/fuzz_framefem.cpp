// Frame solver files: the frame model "fz_StrLdA-1.DAT" (part 1 of the input),
// "STRUC_LD.FB" (part 2) and "FORCE.FB" (part 3), parts separated by a line
// "%%". The result readers take any bytes; a model that reads writes, reads
// again and writes the same bytes, and is then formed, prepared and solved,
// each result file reading back with one record per member.
#include "fuzz_support.h"

#include "framefem.h"

namespace {
void ReadResults() {
    struc_ld_file_Frm struc("STRUC_LD.FB");
    for (int i = -1; i <= struc.beam_count(); ++i)
        KV_FUZZ_CHECK((struc.beam(i) != nullptr) == (i >= 0 && i < struc.beam_count()));
    force_file_Frm force("FORCE.FB");
    for (int c = -1; c <= force.case_count(); ++c)
        if (force.read_beam(c))
            for (int i = -1; i <= force.beam_count(); ++i)
                KV_FUZZ_CHECK((force.beam(i) != nullptr) == (i >= 0 && i < force.beam_count()));
}

CJsBzData_Frm Copy(const CJsBzData_Frm &from, const char *name) {
    CJsBzData_Frm to(name);
    to.nodes = from.nodes, to.lines = from.lines, to.supports = from.supports;
    to.members = from.members, to.nodeLoads = from.nodeLoads;
    return to;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzWriteParts(data, size, {"fz_StrLdA-1.DAT", "STRUC_LD.FB", "FORCE.FB"});
    ReadResults();
    JS_ERROR_CODE = 0;
    CJsBzData_Frm first("fz_StrLdA-1.DAT");
    if (!first.Read_All())
        return JS_ERROR_CODE = 0;
    KV_FUZZ_CHECK(Copy(first, "once_StrLdA-1.DAT").Write_All() == 1);
    CJsBzData_Frm second("once_StrLdA-1.DAT");
    KV_FUZZ_CHECK(second.Read_All() == 1);
    KV_FUZZ_CHECK(Copy(second, "twice_StrLdA-1.DAT").Write_All() == 1);
    KV_FUZZ_CHECK(KvFuzzRead(KvFuzzPath("once_StrLdA-1.DAT")) ==
                  KvFuzzRead(KvFuzzPath("twice_StrLdA-1.DAT")));

    CForm_YXY_Dat_Frm form;
    form.m_name = "fz";
    if (form.Prepare_Data() && form.Form_YXY_JS_DAT_File()) {
        FB_DATE_Frm date;
        if (date.main_date("YXY_JS.DAT")) {
            KV_FUZZ_CHECK(struc_ld_file_Frm("STRUC_LD.FB").beam_count() == form.m_memberCount);
            YXY_Frm solver;
            if (solver.main_yxy()) {
                force_file_Frm force("FORCE.FB");
                KV_FUZZ_CHECK(force.ok() && force.beam_count() == form.m_memberCount);
            }
        }
    }
    JS_ERROR_CODE = 0;
    return 0;
}
