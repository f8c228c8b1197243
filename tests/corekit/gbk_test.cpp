// GBK on disk, UTF-8 inside: conversion must round-trip Chinese text and never fail on bad bytes.
#include "corekit.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseText) {
    const std::string utf8 = "文件类型不匹配 !";
    const std::string gbk = Utf8ToGbk(utf8);
    // "文" is 0xCE 0xC4 in GB2312/GBK.
    ASSERT_GE(gbk.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xCE);
    EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xC4);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

TEST(Gbk, InvalidBytesAreReplacedNotFatal) {
    const std::string bad = std::string("ab\xFF", 3) + "c" + std::string("\xCE", 1);
    const std::string out = GbkToUtf8(bad);
    EXPECT_EQ(out.substr(0, 2), "ab");
    EXPECT_NE(out.find('c'), std::string::npos);
}

// What goes to disk: GBK bytes where the character has a GBK form, one "?" for each
// character without one and for each damaged UTF-8 sequence (a damaged sequence is
// skipped by the length its first byte announces, whatever follows).
TEST(Gbk, Utf8ToGbkWritesGbkBytesAndOneQuestionMarkPerCharacterWithoutAForm) {
    const struct {
        const char *name;
        std::string utf8;
        std::string gbk;
    } cases[] = {
        {"plain", "M=12.5 kN/m", "M=12.5 kN/m"},
        {"plain with NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Chinese", "中文", "\xD6\xD0\xCE\xC4"},
        {"pinyin letter and middle dot", "é·", "\xA8\xA6\xA1\xA4"},
        {"euro sign, one byte", "a€b",
         "a\x80"
         "b"},
        // emoji, no-break space, katakana middle dot, Thai, won sign
        {"none with a form", "😀\u00A0・ก₩", "?????"},
        {"every other without a form", "中😀文ก", "\xD6\xD0?\xCE\xC4?"},
        {"runs without a form", "ab😀😀😀c中ก₩", "ab???c\xD6\xD0??"},
        {"tag character converts to nothing", "a\U000E0041b", "ab"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"cut sequence swallows what follows",
         "\xE4\xB8"
         "AB",
         "?B"},
        {"cut sequence at the end", "中\xE4\xB8", "\xD6\xD0?"},
        {"overlong NUL", "\xC0\x80x", "?x"},
        {"surrogate", "\xED\xA0\x80x", "?x"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80z", "?z"},
        {"no UTF-8 lead byte", "\xFF\xFE\x41\x42\x43z", "?Cz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.name;
}

TEST(Gbk, Utf8OfEncodesEveryLength) {
    const struct {
        std::uint32_t cp;
        const char *utf8;
    } cases[] = {{0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x6587, "文"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const auto &c : cases)
        EXPECT_EQ(KvUtf8Of(c.cp), c.utf8) << c.cp;
}

TEST(Messages, ErrorCodesSetJsErrorCode) {
    std::vector<std::pair<int, std::string>> seen;
    auto old = SetMessageSink([&](int c, const std::string &t) { seen.emplace_back(c, t); });
    struct Case {
        int code;
        int expected;
    } cases[] = {{0, 0},     {1, 0},     {6, 0},     {-1111, 0},
                 {201, 201}, {210, 210}, {101, 101}, {301, 301}};
    for (auto c : cases) {
        JS_ERROR_CODE = 0;
        tell_error(c.code, "x");
        EXPECT_EQ(JS_ERROR_CODE, c.expected) << c.code;
    }
    tell_error1(0, "%d,%.2f", 3, 1.5);
    EXPECT_EQ(seen.back().second, "3,1.50");
    SetMessageSink(old);
    JS_ERROR_CODE = 0;
}
