// Section [XBXTCC] of the exchange file: the wave-elimination sizes KV hands
// an item's sizing program to start from and the program answers with. Both
// programs write the section's keys from here.
#pragma once

#include "corekit.h"

#include <string>
#include <utility>
#include <vector>

// Sizes in mm; type 1 one chamber, 2 two chambers in a row.
struct KvWaveExchangeSizes {
    int type = 0;
    double width1 = 0, height1 = 0, length1 = 0;
    double width2 = 0, height2 = 0, hg2 = 0, length2 = 0;
};

// The keys and values of [XBXTCC] in file order, sizes as "%f" writes them.
inline std::vector<std::pair<std::string, std::string>>
KvWaveExchangeKeys(const KvWaveExchangeSizes &s) {
    return {{"XBType", KvFormat("%d", s.type)},     {"Width1", KvFormat("%f", s.width1)},
            {"Height1", KvFormat("%f", s.height1)}, {"Length1", KvFormat("%f", s.length1)},
            {"Width2", KvFormat("%f", s.width2)},   {"Height2", KvFormat("%f", s.height2)},
            {"Hg2", KvFormat("%f", s.hg2)},         {"Length2", KvFormat("%f", s.length2)}};
}
