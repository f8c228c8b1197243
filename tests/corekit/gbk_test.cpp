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
