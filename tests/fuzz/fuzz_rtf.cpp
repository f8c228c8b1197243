// RTF reader: any input parses; picture sizes stay small enough for the view
// to turn pixels into twips.
#include "fuzz_support.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const RtfDocument d = RtfParse(std::string(reinterpret_cast<const char *>(data), size));
    (void)d.PlainText();
    for (const RtfBlock &b : d.blocks)
        for (const RtfInline &it : b.para.items)
            if (it.isPicture) {
                KV_FUZZ_CHECK(it.picture.pic.width >= 0 && it.picture.pic.width <= INT_MAX / 15);
                KV_FUZZ_CHECK(it.picture.pic.height >= 0 && it.picture.pic.height <= INT_MAX / 15);
            }
    return 0;
}
