// Punching-shear line of a *.KCQ file: a refused line leaves the data as it
// was; what is read writes back, reads again and writes the same line; the
// check then runs on it.
#include "fuzz_support.h"

#include "beams/cq_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("in.KCQ", data, size);
    CChongQieData first;
    FILE *fp = KvFopen(in, "rt");
    if (!fp)
        return 0;
    CJsRecordReader rd(fp, in, 0);
    const int read = first.ReadLine(rd);
    std::fclose(fp);
    if (!read) {
        KV_FUZZ_CHECK(first.stirrupSpacing == CChongQieData().stirrupSpacing);
        KV_FUZZ_CHECK(first.Lx == CChongQieData().Lx && first.q == CChongQieData().q);
        return 0;
    }
    auto writeLine = [](const CChongQieData &r, const char *name) {
        const std::string path = KvFuzzPath(name);
        FILE *out = KvFopen(path, "wt");
        KV_FUZZ_CHECK(out != nullptr);
        r.WriteLine(out);
        KV_FUZZ_CHECK(std::fclose(out) == 0);
        return path;
    };
    const std::string once = writeLine(first, "once.KCQ");
    CChongQieData second;
    fp = KvFopen(once, "rt");
    CJsRecordReader again(fp, once, 0);
    KV_FUZZ_CHECK(second.ReadLine(again) == 1);
    std::fclose(fp);
    const std::string twice = writeLine(second, "twice.KCQ");
    KV_FUZZ_CHECK(KvFuzzRead(once) == KvFuzzRead(twice));
    JS_ERROR_CODE = 0;
    first.CheckPunching();
    first.variant = 1;
    first.CheckPunching();
    JS_ERROR_CODE = 0;
    return 0;
}
