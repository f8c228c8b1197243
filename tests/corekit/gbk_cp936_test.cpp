// Every double-byte code of code page 936 reads as one character and writes back to the same bytes:
// glibc's characters where it has one, the Private Use Area code points where it has none.
#include "corekit.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <set>
#include <string>

namespace {
const std::string kGong = "\xB9\xA4"; // 工 in GBK

std::string Bytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The text glibc's GBK makes of bytes; false when it refuses them.
bool GlibcGbkToUtf8(const std::string &bytes, std::string &utf8) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == (iconv_t)-1)
        return false;
    char out[32];
    char *src = const_cast<char *>(bytes.data()), *dst = out;
    size_t srcLeft = bytes.size(), dstLeft = sizeof out;
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 && srcLeft == 0;
    iconv_close(cd);
    utf8.assign(out, dst - out);
    return ok;
}
} // namespace

// Anchors of code page 936's table, each code followed by 工; A1A1 is an ordinary character.
TEST(GbkCodePage936, PrivateUseCodesReadAsTheirCodePointAndWriteBack) {
    const struct {
        unsigned code;
        std::uint32_t cp;
    } cases[] = {
        {0xAAA1, 0xE000},                   // first user-defined area: AAA1-AFFE
        {0xAFFE, 0xE233},                   // 6 x 94 codes
        {0xF8A1, 0xE234},                   // second: F8A1-FEFE
        {0xFEFE, 0xE4C5},                   // 7 x 94 codes
        {0xA140, 0xE4C6},                   // third: A140-A7A0, 96 trail bytes a lead
        {0xA7A0, 0xE765}, {0xA2AB, 0xE766}, // the first of the 255 more
        {0xFE50, 0xE815}, {0xFEA0, 0xE864}, // the last
        {0xA1A1, 0x3000},                   // ideographic space, which glibc reads
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        const std::string gbk = Bytes(c.code) + kGong;
        EXPECT_EQ(GbkToUtf8(gbk), KvUtf8Of(c.cp) + "工");
        EXPECT_EQ(Utf8ToGbk(KvUtf8Of(c.cp) + "工"), gbk);
    }
}

// The whole table against glibc: 21,791 codes as glibc reads them, the other 2,149 onto
// U+E000-U+E864 one to one, and all 23,940 back to their bytes.
TEST(GbkCodePage936, AllDoubleByteCodesAgreeWithGlibcOrFillThePrivateUseArea) {
    int glibcCodes = 0;
    std::set<std::uint32_t> pua;
    std::uint32_t lastExtra = 0; // the 255 outside the user-defined areas go up in code order
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string gbk = Bytes(lead << 8 | trail);
            const std::string ours = GbkToUtf8(gbk);
            std::string glibc;
            if (GlibcGbkToUtf8(gbk, glibc)) {
                ++glibcCodes;
                EXPECT_EQ(ours, glibc) << std::hex << lead << trail;
            } else {
                ASSERT_EQ(ours.size(), 3u) << std::hex << lead << trail;
                const std::uint32_t cp =
                    (ours[0] & 0x0F) << 12 | (ours[1] & 0x3F) << 6 | (ours[2] & 0x3F);
                EXPECT_EQ(ours, KvUtf8Of(cp));
                EXPECT_TRUE(cp >= 0xE000 && cp <= 0xE864) << std::hex << lead << trail;
                EXPECT_TRUE(pua.insert(cp).second) << std::hex << cp;
                if (cp >= 0xE766) {
                    EXPECT_GT(cp, lastExtra);
                    lastExtra = cp;
                }
            }
            EXPECT_EQ(Utf8ToGbk(ours), gbk) << std::hex << lead << trail;
        }
    EXPECT_EQ(glibcCodes, 21791);
    EXPECT_EQ(pua.size(), 2149u);
}

// Bytes that are no GBK read as U+FFFD each, one byte at a time, and take nothing after them.
TEST(GbkCodePage936, BytesThatAreNoGbkStayReplaced) {
    const struct {
        const char *name;
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"lead byte before a space", "\x81 " + kGong, "\uFFFD 工"},
        {"lead byte before 7F", "\x81\x7F", "\uFFFD\x7F"},
        {"FF", "\xFF" + kGong, "\uFFFD工"},
        {"lead byte at the end", kGong + "\xAA", "工\uFFFD"},
        {"euro sign, one byte", "\x80", "€"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.name;
}
