// The line reader and the comma-field scanner must keep unconverted targets, skip comments and
// never overflow a buffer.
#include "corekit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One input line with the expected return value and the state of all four targets afterwards. A
// target the scan did not reach is expected to hold its starting value.
struct ScanCase {
    const char *name;
    const char *line;
    int expectedCount;
    int i;
    float f;
    double d;
    const char *s;
};

} // namespace

// The return value counts converted fields, and the scan stops at the first one that fails. In
// "x,1.5,2,abc" the 1.5 would convert, yet the count is 0 and f stays -1.
TEST(Vsscanf, FieldTable) {
    // Targets start at i = -1, f = -1, d = -1, s = "keep"; format "%d,%f,%lf,%s".
    const ScanCase cases[] = {
        {"all fields", "3,1.5,2.25,abc\n", 4, 3, 1.5f, 2.25, "abc"},
        {"CRLF line end", "3,1.5,2.25,abc\r\n", 4, 3, 1.5f, 2.25, "abc"},
        {"short line keeps the rest", "3,1.5\n", 2, 3, 1.5f, -1, "keep"},
        {"empty line", "\n", 0, -1, -1, -1, "keep"},
        {"bad int stops", "x,1.5,2,abc\n", 0, -1, -1, -1, "keep"},
        {"int with a fraction stops", "3.5,1.5,2,abc\n", 0, -1, -1, -1, "keep"},
        {"empty field stops", "3,,2,abc\n", 1, 3, -1, -1, "keep"},
        {"blanks around numbers", " 3 , 1.5 ,2,a b\n", 4, 3, 1.5f, 2, "a b"},
        {"string up to comma", "3,1.5,2,name,more\n", 4, 3, 1.5f, 2, "name"},
        {"negative and exponent", "-7,-1e3,1.5E-2,x\n", 4, -7, -1000.0f, 0.015, "x"},
        {"nan is no number", "1,nan,2,x\n", 1, 1, -1, -1, "keep"},
        {"Chinese string", "1,2,3,钢筋\n", 4, 1, 2, 3, "钢筋"},
    };
    for (const auto &c : cases) {
        // Fresh targets for each case, so a value left by the case before cannot pass as converted
        // or as kept.
        int i = -1;
        float f = -1;
        double d = -1;
        char s[100] = "keep";
        EXPECT_EQ(JSVsscanf::vsscanf(c.line, "%d,%f,%lf,%s\n", &i, &f, &d, s), c.expectedCount)
            << c.name;
        EXPECT_EQ(i, c.i) << c.name;
        EXPECT_FLOAT_EQ(f, c.f) << c.name;
        EXPECT_DOUBLE_EQ(d, c.d) << c.name;
        EXPECT_STREQ(s, c.s) << c.name;
    }
}

TEST(Vsscanf, SkipFieldsAndStringLimits) {
    char label[100] = "", dxf[60] = "", rtf[60] = "";
    // A starred field is passed over with or without a type letter; it takes no argument and is
    // not counted, so four fields give 3.
    EXPECT_EQ(JSVsscanf::vsscanf("##ChaXun,查询内容,&KV_0001_QIANG.DXF,&KV_0001_QIANG.RTF\n",
                                 "%*,%s,%s,%s", label, dxf, rtf),
              3);
    EXPECT_STREQ(label, "查询内容");
    EXPECT_STREQ(dxf, "&KV_0001_QIANG.DXF");
    EXPECT_STREQ(rtf, "&KV_0001_QIANG.RTF");

    long l = 0;
    // The skipped "b" need not be a number even under %*d. The value kept is beyond 32 bits, which
    // shows that %ld fills a whole long.
    EXPECT_EQ(JSVsscanf::vsscanf("a,b,123456789012\n", "%*s,%*d,%ld", &l), 1);
    EXPECT_EQ(l, 123456789012L);

    // Width limit, and the default limit, cut at a character boundary.
    char small[8];
    // Without zeros in the buffer, the comparison below holds only if the scan writes the
    // terminator itself.
    std::memset(small, 'Z', sizeof small);
    EXPECT_EQ(JSVsscanf::vsscanf("abcdefghijk", "%5s", small), 1);
    EXPECT_STREQ(small, "abcde");
    // The width counts bytes without the terminator, so 7 is the largest that fits the 8-byte
    // buffer.
    EXPECT_EQ(JSVsscanf::vsscanf("钢筋钢", "%7s", small), 1);
    EXPECT_STREQ(small, "钢筋"); // 6 bytes: the third character does not fit
    char big[200];
    // 150 characters exceed the default limit but fit into big, so a missing cut would show as a
    // wrong length, not as a write past the array.
    const std::string longField(150, 'x');
    EXPECT_EQ(JSVsscanf::vsscanf(longField.c_str(), "%s", big), 1);
    EXPECT_EQ(std::strlen(big), static_cast<size_t>(JSVsscanf::kVsscanfStringMax));

    int i = 5;
    EXPECT_EQ(JSVsscanf::vsscanf("99999999999", "%d", &i), 0); // out of int range
    EXPECT_EQ(i, 5);
}

namespace {

// Writes the text to a temporary stream and reads every line with the given buffer size.
std::vector<std::string> ReadLines(const std::string &text, int size) {
    FILE *fp = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), fp);
    std::rewind(fp);
    std::vector<std::string> out;
    // The eight extra bytes are guards: the reader is told only size, so each must still be '#'
    // after every call.
    std::vector<char> buf(size + 8, '#');
    while (fgets_skip_comment(buf.data(), size, fp)) {
        for (size_t k = size; k < buf.size(); ++k)
            EXPECT_EQ(buf[k], '#') << "buffer overrun";
        out.emplace_back(buf.data());
    }
    std::fclose(fp);
    return out;
}

} // namespace

// The size includes the line end and the terminator. Size 6 leaves 4 characters, "abcd"; size 9
// leaves 7 bytes, room for two 3-byte characters but not a third. The 1000-character comment is
// far longer than its 16-byte buffer and must still be skipped as one line, with no piece of it
// returned as data.
TEST(FgetsSkipComment, ReaderTable) {
    struct Case {
        const char *name;
        std::string text;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"plain lines", "1,2\n3,4\n", 290, {"1,2\n", "3,4\n"}},
        {"comments skipped",
         "// head\n1\n   // indented\n2 // not a comment line\n",
         290,
         {"1\n", "2 // not a comment line\n"}},
        {"CRLF read as LF", "1,2\r\n3\r\n", 290, {"1,2\n", "3\n"}},
        {"last line without line end", "1\n2", 290, {"1\n", "2\n"}},
        {"blank line is data", "\n1\n", 290, {"\n", "1\n"}},
        {"long line cut, rest skipped", "abcdefghij\nxy\n", 6, {"abcd\n", "xy\n"}},
        {"cut at character boundary", "钢筋混凝土\n", 9, {"钢筋\n"}},
        {"long comment skipped", "//" + std::string(1000, 'c') + "\n5\n", 16, {"5\n"}},
        {"empty file", "", 290, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadLines(c.text, c.size), c.lines) << c.name;
}

// Here too the size includes the terminator: with 5, "123456789" gives "1234", and the next call
// must return "5", not the cut-off "56789".
TEST(ReadOneUnit, SpanListUnits) {
    struct Case {
        const char *name;
        const char *text;
        int size;
        std::vector<std::string> units;
    } cases[] = {
        {"span list", "6.0 5.2*2 3.0", 32, {"6.0", "5.2*2", "3.0"}},
        {"blanks, tabs and line end", "  6\t\t7 \n", 32, {"6", "7"}},
        {"empty", "   ", 32, {}},
        {"long unit cut, rest skipped", "123456789 5", 5, {"1234", "5"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> got;
        char unit[64];
        // The reader carries its place in the text from call to call through pos, so it starts at
        // 0 for each text and is not touched inside the loop.
        int pos = 0;
        while (read_one_unit_from_string(c.text, &pos, unit, c.size))
            got.emplace_back(unit);
        EXPECT_EQ(got, c.units) << c.name;
    }
}
