// Plane-frame result files ("STRUC_LD.FB", "FORCE.FB"): the input stands for
// both; whatever the readers accept is read member by member.
#include "fuzz_support.h"

#include "framefem.h"

#include <cmath>

// Both readers get the same bytes, each behind its own ok() test, so a refusal by one does not
// keep the other from being tried.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    KvFuzzWrite("STRUC_LD.FB", data, size, KvRunScratchPath);
    KvFuzzWrite("FORCE.FB", data, size, KvRunScratchPath);
    JS_ERROR_CODE = 0;
    struc_ld_file_Frm s("STRUC_LD.FB");
    if (s.ok()) {
        s.read_fixpoint();
        s.read_beam();
        for (int i = 0; i < s.beam_count(); ++i)
            KV_FUZZ_CHECK(s.beam(i) != nullptr);
        // One past the last member must give null; with no members that is beam(0).
        KV_FUZZ_CHECK(s.beam(s.beam_count()) == nullptr);
    }
    force_file_Frm f("FORCE.FB");
    // c also takes the value case_count(), one past the last index; a refused case is skipped, not
    // failed.
    if (f.ok())
        for (int c = 0; c <= f.case_count(); ++c) {
            if (!f.read_beam(c))
                continue;
            for (int i = 0; i < f.beam_count(); ++i) {
                const float *v = f.beam(i);
                KV_FUZZ_CHECK(v != nullptr);
                // volatile keeps the reads of v from being optimised away, as sum is otherwise
                // unused.
                volatile float sum = 0;
                for (int k = 0; k < kFrmForceValues; ++k)
                    sum = sum + v[k];
            }
            f.free_beam();
        }
    JS_ERROR_CODE = 0;
    return 0;
}
