// Wave-elimination system: the chamber sizes the engineer gives, their checks
// against the expansion-chamber rules of GB50038-2005 and the plain-text
// calculation book. No Qt.
//
// Sizes in mm; the valve's ventilation area in m².
#pragma once

#include "companions/common/exchange.h"

#include <string>
#include <vector>

struct KvWaveSizes {
    int type = 2;          // 1 one chamber, 2 two chambers in a row
    double width1 = 2000;  // chamber 1: clear width b (across the flow)
    double height1 = 2800; //            clear height h
    double length1 = 2000; //            clear length l (along the flow)
    double width2 = 2000;  // chamber 2
    double height2 = 3200;
    double hg2 = 6000;     // kept with the item's record; no rule
    double length2 = 1500; // l2/√(b2·h2) = 0.593: inside the length rule
    int shelterClass = 1;  // 1 甲类, 2 乙类 civil-defence basement
    double valveArea = 0;  // ventilation area of the blast valve into chamber 1, m²; 0: not given
};

// One check of a chamber size.
struct KvSizeCheck {
    std::string text;  // what was checked, with the clause
    std::string value; // the computed value, written out
    bool ok = false;
};

// The checks that apply to the sizes:
// - GB50038-2005 3.4.7 (3): the clear length of an expansion chamber,
//   0.5 <= l / sqrt(b h) <= 4.0, for each chamber of the system;
// - GB50038-2005 3.4.7 (1): a 乙类 basement's chamber 1 cross-section
//   b h >= 9 times the valve's ventilation area (only when that area is given).
std::vector<KvSizeCheck> CheckWaveSizes(const KvWaveSizes &s);

// Plain-text book: the sizes, every check made with its values and verdict,
// and which sizes were entered without any rule of the code.
std::string WaveSizingBook(const KvWaveSizes &s, const std::vector<KvSizeCheck> &checks);

// Section [XBXTCC] of the exchange file.
KvKeyValues WaveExchangeKeys(const KvWaveSizes &s);

// Writes [XBXTCC] and the book at `bookPath` (RTF when the name ends in "rtf",
// any case; plain GBK text otherwise). False when either cannot be written.
bool WriteWaveSizing(const KvWaveSizes &s, const std::string &bookPath);
