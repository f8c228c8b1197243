// Result texts round exact halves away from zero on the number's decimal text, and otherwise
// print exactly as printf does.
#include "corekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct Case {
    const char *name;
    std::string got, expected; // expected worked out by hand from the decimal text
};

TEST(KvFormat, HalvesRoundAwayFromZeroOnTheDecimalText) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // binary-exact halves: printf rounds them to even
        {"65.25", KvFormat("%.1f", 65.25), "65.3"},
        {"-65.25", KvFormat("%.1f", -65.25), "-65.3"},
        {"0.125", KvFormat("%.2f", 0.125), "0.13"},
        {"2.5 to an integer", KvFormat("%.0f", 2.5), "3"},
        {"0.5 to an integer", KvFormat("%.0f", 0.5), "1"},
        // halves in decimal whose binary value lies just below: printf rounds them down
        {"0.15", KvFormat("%.1f", 0.15), "0.2"},
        {"2.675", KvFormat("%.2f", 2.675), "2.68"},
        {"1.005 zero-padded", KvFormat("%08.2f", -1.005), "-0001.01"},
        {"0.15f (a float read as 0.15)", KvFormat("%.1f", double(0.15f)), "0.2"},
        {"2.675f", KvFormat("%.2f", double(2.675f)), "2.68"},
        // not halves
        {"just below a half", KvFormat("%.0f", 0.49999999999999994), "0"},
        {"0.1 + 0.2", KvFormat("%.2f", 0.1 + 0.2), "0.30"},
        {"a carry into a new place", KvFormat("%.2f", 9.995), "10.00"},
        {"a value below the last place", KvFormat("%.3f", 1e-5), "0.000"},
        {"a large value", KvFormat("%.1f", 1e20), "100000000000000000000.0"},
        // a value that rounds to zero is written without its minus
        {"-0.04 at one place", KvFormat("%.1f", -0.04), "0.0"},
        {"-0.001 at two places, width 8", KvFormat("%8.2f", -0.001), "    0.00"},
        {"negative zero", KvFormat("%.2f", -0.0), "0.00"},
        {"negative zero, plus flag", KvFormat("%+.2f", -0.0), "+0.00"},
        {"-0.4 to an integer", KvFormat("%.0f", -0.4), "0"},
        {"negative zero in exponent form", KvFormat("%.2e", -0.0), "0.00e+00"},
        {"-0.005 rounds away from zero and keeps its sign", KvFormat("%.2f", -0.005), "-0.01"},
        {"a tiny negative in exponent form keeps its sign", KvFormat("%.1e", -1e-30), "-1.0e-30"},
        {"default precision", KvFormat("%f", 1.5), "1.500000"},
        {"width", KvFormat("%8.2f", 3.14159), "    3.14"},
        {"left", KvFormat("%-8.1f|", 2.25), "2.3     |"},
        {"plus", KvFormat("%+.1f", 1.25), "+1.3"},
        {"alternate form", KvFormat("%#.0f", 3.0), "3."},
        {"width from an argument", KvFormat("%*.*f", 7, 1, 0.05), "    0.1"},
        {"exponent", KvFormat("%.2e", 1.125), "1.13e+00"},
        {"exponent, default", KvFormat("%E", 12345.675), "1.234568E+04"},
        {"general, fixed", KvFormat("%.3g", 2.675), "2.68"},
        {"general, large", KvFormat("%g", 1e6), "1e+06"},
        {"general, 100000", KvFormat("%g", 100000.0), "100000"},
        {"general, small", KvFormat("%g", 0.000123456789), "0.000123457"},
        {"general, zero", KvFormat("%g", 0.0), "0"},
        {"not a number", KvFormat("%.1f", std::nan("")), "nan"},
        {"minus infinity", KvFormat("%6.1f", -inf), "  -inf"},
        // other conversions and text columns
        {"mixed", KvFormat("%d %s %5.1f%%", 3, "x", 2.25), "3 x   2.3%"},
        {"Chinese pads by columns", KvFormat("%-6s|", "顶板"), "顶板  |"},
        {"Chinese cut by columns", KvFormat("%.3s|", "顶板计算"), "顶|"},
        {"long", KvFormat("%ld,%u,%x", 1234567890123L, 7u, 255u), "1234567890123,7,ff"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// Away from decimal halves the text is printf's (but for the minus of a zero), and past the decimal
// text it reads back as the same number: random doubles at every precision.
TEST(KvFormat, MatchesPrintfWhereTheDecimalTextIsNoHalf) {
    std::mt19937_64 rng(20260);
    std::uniform_real_distribution<double> mant(-1000.0, 1000.0);
    std::uniform_int_distribution<int> exp10(-6, 6);
    int compared = 0;
    for (int n = 0; n < 6000; ++n) {
        const double v = mant(rng) * std::pow(10.0, exp10(rng));
        if (static_cast<double>(static_cast<float>(v)) == v)
            continue; // read as a float: see the table above
        for (int p = 0; p <= 8; ++p) {
            char ref[128];
            std::snprintf(ref, sizeof ref, "%.*f", p, v);
            // printf's "-0.00": the result texts write a zero without its minus
            const char *expected = ref[0] == '-' && !std::strpbrk(ref, "123456789") ? ref + 1 : ref;
            // A decimal half at this precision: the shortest text that reads back as |v| has
            // one place more than p, and that place holds a 5.
            char shortest[64];
            int digits = 1;
            for (; digits <= 17; ++digits) {
                std::snprintf(shortest, sizeof shortest, "%.*e", digits - 1, std::fabs(v));
                if (std::strtod(shortest, nullptr) == std::fabs(v))
                    break;
            }
            const std::string s = KvFormat("%.*f", p, v);
            const int exponent = std::atoi(std::strchr(shortest, 'e') + 1);
            const int lastPlace = digits - 1 - exponent; // decimal places of the shortest text
            if (p >= lastPlace) { // the whole decimal text, then zeros: it reads back as v
                ASSERT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
                continue;
            }
            if (lastPlace == p + 1 && shortest[digits == 1 ? 0 : digits] == '5') {
                // a decimal half: away from zero
                ASSERT_GT(std::fabs(std::strtod(s.c_str(), nullptr)), std::fabs(v)) << s;
                continue;
            }
            ++compared;
            ASSERT_EQ(s, expected) << "v=" << shortest << " p=" << p;
        }
    }
    EXPECT_GT(compared, 15000);
}

TEST(KvFormat, FprintfWritesTheSameText) {
    std::FILE *fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(KvFprintf(fp, "M=%.1f kN.m\n", 65.25), 12);
    std::rewind(fp);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, fp), nullptr);
    EXPECT_STREQ(line, "M=65.3 kN.m\n");
    std::fclose(fp);
    EXPECT_EQ(KvFprintf(nullptr, "%d", 1), -1);
}

// Limits and values in messages, as read: the shortest plain decimals that
// read back as the value, a float's as a float (its limits 0.001 and 179.999
// are not their double expansions), never an exponent and never fewer digits
// than the value has (expected texts written by hand).
TEST(KvPlainNumber, ShortestDigitsWithoutExponent) {
    const Case cases[] = {
        {"1000000.5 not rounded to six digits", KvPlainNumber(1000000.5), "1000000.5"},
        {"12345678 not 12345700", KvPlainNumber(12345678), "12345678"},
        {"1e6", KvPlainNumber(1e6), "1000000"},
        {"-1e6", KvPlainNumber(-1e6), "-1000000"},
        {"1e30 as a float", KvPlainNumber(1e30f), "1000000000000000000000000000000"},
        {"1e22 as a double", KvPlainNumber(1e22), "10000000000000000000000"},
        {"1e-7", KvPlainNumber(1e-7), "0.0000001"},
        {"0.001 as a float", KvPlainNumber(0.001f), "0.001"},
        {"179.999 as a float", KvPlainNumber(180 - 0.001f), "179.999"},
        {"0.1 + 0.2 in double", KvPlainNumber(0.1 + 0.2), "0.30000000000000004"},
        {"a float just below 0.4", KvPlainNumber(0.39999998f), "0.39999998"},
        {"123.4567", KvPlainNumber(123.4567), "123.4567"},
        {"zero", KvPlainNumber(0.0), "0"},
        {"minus zero", KvPlainNumber(-0.0), "0"},
        {"integer", KvPlainNumber(-500), "-500"},
        {"nan", KvPlainNumber(std::nan("")), "nan"},
        {"inf", KvPlainNumber(-std::numeric_limits<double>::infinity()), "-inf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// The text of any value reads back as that value in its own type, without an exponent.
TEST(KvPlainNumber, ReadsBackAsTheValue) {
    for (const double v : {1000000.5, 12345678.0, 123.4567, 0.1, 1e-7, -2.5e-5, 6.02214076e23,
                           5e-324, std::numeric_limits<double>::max()}) {
        const std::string t = KvPlainNumber(v);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), v) << t;
    }
    for (const float f :
         {0.001f, 180 - 0.001f, 0.39999998f, 1e30f, 1e-30f, 0.1f, std::numeric_limits<float>::max(),
          std::numeric_limits<float>::denorm_min()}) {
        const std::string t = KvPlainNumber(f);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
        EXPECT_EQ(std::strtof(t.c_str(), nullptr), f) << t;
    }
}

} // namespace
