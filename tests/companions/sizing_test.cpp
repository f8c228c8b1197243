// The chamber checks of the sizing program against hand calculations, and a
// book that names every check made and every size only entered.
#include "companions/dampsizer/sizing.h"

#include <gtest/gtest.h>

namespace {

TEST(WaveSizing, ChecksFollowTheChamberRules) {
    struct Case {
        const char *name;
        KvWaveSizes s;
        std::vector<bool> verdicts; // per check, in order
    };
    KvWaveSizes defaults;       // two chambers
    KvWaveSizes one = defaults; // l1 / sqrt(b1 h1) = 2000 / sqrt(2000 x 2800) = 0.845
    one.type = 1;
    KvWaveSizes tooLong = one; // 9500 / 2366.4 = 4.014 > 4.0
    tooLong.length1 = 9500;
    KvWaveSizes atLimit = one; // exactly 4.0: 4 x sqrt(2000 x 2000) = 8000
    atLimit.height1 = 2000;
    atLimit.length1 = 8000;
    KvWaveSizes valveOk = one; // 乙类: 2.0 x 2.8 = 5.6 m² >= 9 x 0.6 = 5.4 m²
    valveOk.shelterClass = 2;
    valveOk.valveArea = 0.6;
    KvWaveSizes valveShort = valveOk; // 9 x 0.7 = 6.3 m² > 5.6 m²
    valveShort.valveArea = 0.7;
    KvWaveSizes jiaClass = valveShort; // 甲类: the area rule is not applied
    jiaClass.shelterClass = 1;
    KvWaveSizes shortSecond = defaults; // chamber 2: 1000 / sqrt(2000 x 3200) = 0.395 < 0.5
    shortSecond.length2 = 1000;
    const Case cases[] = {
        // the program's own offer passes its checks: chamber 2 1500 / 2529.8 = 0.593
        {"defaults", defaults, {true, true}},
        {"second chamber too short", shortSecond, {true, false}},
        {"one chamber", one, {true}},
        {"too long", tooLong, {false}},
        {"ratio exactly 4", atLimit, {true}},
        {"乙类 area enough", valveOk, {true, true}},
        {"乙类 area short", valveShort, {true, false}},
        {"甲类 no area rule", jiaClass, {true}},
    };
    for (const Case &c : cases) {
        const std::vector<KvSizeCheck> checks = CheckWaveSizes(c.s);
        ASSERT_EQ(checks.size(), c.verdicts.size()) << c.name;
        for (std::size_t i = 0; i < checks.size(); ++i)
            EXPECT_EQ(checks[i].ok, c.verdicts[i])
                << c.name << " check " << i << ": " << checks[i].value;
    }
}

TEST(WaveSizing, BookSaysWhatWasCheckedAndWhatWasOnlyEntered) {
    KvWaveSizes s; // chamber 2 fails the length rule
    s.length2 = 1000;
    const std::string book = WaveSizingBook(s, CheckWaveSizes(s));
    for (const char *part : {"第3.4.7条第3款", "l/√(b·h) = 2000/√(2000×2800) = 0.845    满足",
                             "l/√(b·h) = 1000/√(2000×3200) = 0.395    不满足", "横截面净面积未验算",
                             "本程序未计算", "Hg2", "有验算不满足"})
        EXPECT_NE(book.find(part), std::string::npos) << part << "\n" << book;
}

} // namespace
