// The companions' exchange file: the door opening and lining section they read
// are range-checked or refused, a door that loads writes back and loads the
// same, and an answer set twice gives the same bytes with its keys read back.
#include "fuzz_support.h"

#include "companions/common/exchange.h"
#include "companions/loadtool/liningloads.h"
#include "companions/spanload/doorloads.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool env = [] { return setenv("KV_WINDIR", KvFuzzDir().c_str(), 1) == 0; }();
    (void)env;
    const std::string path = KvExchangeFilePath();
    KvFuzzWrite("ExOut.ini", data, size);
    const std::string input(reinterpret_cast<const char *>(data), size);

    std::vector<KvLiningSectionValue> lining;
    std::string why, notice;
    (void)ReadLiningSection(lining, why, notice);

    KvDoorOpening door;
    if (ReadDoorOpening(door, why) == KvDoorRead::Ok) {
        KV_FUZZ_CHECK(door.type == 1 || door.type == 2);
        KV_FUZZ_CHECK(door.width > 0 && door.width <= kMaxDoorSizeMm);
        KV_FUZZ_CHECK(door.height > 0 && door.height <= kMaxDoorSizeMm);
        KV_FUZZ_CHECK(door.isXB == 0 || door.isXB == 1);
        // What loads, written back as the module writes it, loads the same.
        const KvProfileSection mkqcc{"MKQCC",
                                     {{"Type", std::to_string(door.type)},
                                      {"Width", KvFormatNumber("%.17g", door.width)},
                                      {"Height", KvFormatNumber("%.17g", door.height)},
                                      {"IsXB", std::to_string(door.isXB)}}};
        KV_FUZZ_CHECK(KvWriteExchangeSections({mkqcc}));
        KvDoorOpening again;
        KV_FUZZ_CHECK(ReadDoorOpening(again, why) == KvDoorRead::Ok);
        KV_FUZZ_CHECK(again.type == door.type && again.width == door.width &&
                      again.height == door.height && again.isXB == door.isXB);
    }

    // An answer: set twice, the same bytes; its keys read back as written.
    const std::vector<KvProfileSection> answer{{"MKQQE", {{"QE", "0.150000"}}},
                                               {"XB2MKQ", {{"XB", "1"}, {"DW", "1500.000000"}}}};
    std::string once = input;
    if (!KvSetProfileSections(once, answer, {"GXMKQHZ"}))
        return 0;
    std::string twice = once;
    KV_FUZZ_CHECK(KvSetProfileSections(twice, answer, {"GXMKQHZ"}));
    KV_FUZZ_CHECK(twice == once);
    KvFuzzWrite("ExOut.ini", reinterpret_cast<const std::uint8_t *>(once.data()), once.size());
    KV_FUZZ_CHECK(KvGetProfileSectionKeys("GXMKQHZ", path).empty());
    for (const KvProfileSection &s : answer)
        for (const auto &[k, v] : s.keys)
            KV_FUZZ_CHECK(KvGetProfileString(s.name, k, "?", path) == v);
    return 0;
}
