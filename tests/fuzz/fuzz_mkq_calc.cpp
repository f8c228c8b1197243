// The door-frame / window-well wall record (*.MKQ, *.CJQ) read back as written,
// and the cantilever design, report and sketch of whatever it holds: a design
// that completes gives finite forces and areas, and the sketch finite points.
#include "fuzz_support.h"

#include "members/doorframe_wall.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = KvFuzzWrite("wall.MKQ", data, size);
    auto r = std::make_unique<MKQ_JS_STRUCT>();
    if (!r->LoadData(in.c_str()))
        return 0;
    // Written and read back under one name (the result names follow the file's).
    const std::string path = KvFuzzPath("again.MKQ");
    KV_FUZZ_CHECK(r->SaveData(path.c_str()) == 1);
    const std::string once = KvFuzzRead(path);
    auto again = std::make_unique<MKQ_JS_STRUCT>();
    KV_FUZZ_CHECK(again->LoadData(path.c_str()) == 1);
    KV_FUZZ_CHECK(again->SaveData(path.c_str()) == 1);
    KV_FUZZ_CHECK(KvFuzzRead(path) == once);
    DoorFrameWallResult res;
    G_CantileverAsked = 0;
    if (ComputeDoorFrameWall(*r, nullptr, {}, &res) == 1 && res.designed &&
        std::isfinite(r->m_fQe) && std::isfinite(r->m_fQi))
        KV_FUZZ_CHECK(std::isfinite(res.As) && std::isfinite(res.Av) && std::isfinite(res.Fcr));
    FILE *report = KvFopen(KvFuzzPath("wall.txt"), "wt");
    CBase_SGT pen;
    pen.New_MemDxf();
    WriteDoorFrameWallResults(*r, report, &pen);
    if (report)
        std::fclose(report);
    for (const DxfEntity &e : pen.Entities())
        KV_FUZZ_CHECK(std::isfinite(e.x1) && std::isfinite(e.y1) && std::isfinite(e.x2) &&
                      std::isfinite(e.y2));
    JS_ERROR_CODE = 0;
    return 0;
}
