// Grid solver files: "YXY_JS.DAT" and "YS.FB" (parts 1 and 2 of the input,
// separated by a line "%%") and "FORCE.FB" (part 3). The force reader takes
// any bytes; a model that reads is solved, and the forces written read back
// with one record per beam and load case.
#include "fuzz_support.h"

#include "femcore.h"

#include <cstring>

namespace {
// The case count of the model: the line after "##  荷载" (GBK on disk).
int CaseCount(const std::string &path) {
    std::string model;
    KvReadTextFile(path, model);
    const std::size_t at = model.find("##  荷载\n");
    return at == std::string::npos ? -1 : std::atoi(model.c_str() + at + std::strlen("##  荷载\n"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzWriteParts(data, size, {"YXY_JS.DAT", "YS.FB", "FORCE.FB"}, KvRunScratchPath);
    {
        force_file raw("FORCE.FB");
        for (int c = -1; c <= raw.case_count(); ++c)
            if (raw.read_beam(c))
                for (int fe = 0; fe <= raw.beam_count() + 1; ++fe)
                    KV_FUZZ_CHECK((raw.beam(fe) != nullptr) == (fe >= 1 && fe <= raw.beam_count()));
    }
    JS_ERROR_CODE = 0;
    FB_DATE date;
    if (date.main_date("YXY_JS.DAT", 1, 0)) {
        YXY solver;
        if (solver.main_yxy(1, 1.0, 0, 0)) {
            force_file out("FORCE.FB");
            KV_FUZZ_CHECK(out.ok());
            KV_FUZZ_CHECK(out.case_count() == CaseCount(KvRunScratchPath("YXY_JS.DAT")));
            for (int c = 0; c < out.case_count(); ++c)
                KV_FUZZ_CHECK(out.read_beam(c) == 1);
        }
    }
    JS_ERROR_CODE = 0;
    return 0;
}
