// Script items must carry the exact markers and widths that the report view's expansion counts on.
#include "corekit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs the writer against a temporary stream and returns every byte it wrote, so the tests can
// compare whole items including markers and newlines.
std::string Capture(const std::function<void(FILE *)> &write) {
    FILE *fp = std::tmpfile();
    write(fp);
    std::string out;
    // Switching one stream from writing to reading needs a reposition in between; this also goes
    // back to the first byte.
    std::rewind(fp);
    // An int, not a char, keeps EOF distinct from a 0xFF byte.
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        out += static_cast<char>(c);
    std::fclose(fp);
    return out;
}

} // namespace

TEST(Script, DrawingItem) {
    const std::string s =
        Capture([](FILE *fp) { VornkaiScript(fp, "InsertDxf=%s", "&KV_0001_QIANG.DXF"); });
    EXPECT_EQ(s, "\n%%%[VornkaiScript%%%InsertDxf=&KV_0001_QIANG.DXF%%%VornkaiScript]%%%\n");
}

TEST(Script, TextItemIs71CharactersLongerThanItsText) {
    const std::string text = "      ------  相对受压区高度ξ > ξb\n";
    const std::string s =
        Capture([&](FILE *fp) { VornkaiScript_Text(fp, text.c_str(), 255, 1.0f); });
    // 71 = 20 for the opening marker + 10 for "TextStyle=" + 21 for the colour and factor + 20 for
    // the closing marker. Sizes count UTF-8 bytes, not characters.
    ASSERT_EQ(s.size(), text.size() + 71);
    EXPECT_EQ(s.substr(0, 20), "%%%[VornkaiScript%%%");
    EXPECT_EQ(s.substr(s.size() - 20), "%%%VornkaiScript]%%%");
    const std::string command = s.substr(20, s.size() - 40);
    EXPECT_EQ(command.substr(0, 10), "TextStyle=");
    EXPECT_EQ(command.substr(31), text); // the text starts at character 31 of the command
    int color = 0;
    float factor = 0;
    ASSERT_EQ(std::sscanf(command.substr(10, 21).c_str(), "%d,%f", &color, &factor), 2);
    EXPECT_EQ(color, 255);
    EXPECT_FLOAT_EQ(factor, 1.0f);

    // The largest colour value and a large factor still fit the field.
    const std::string big =
        Capture([](FILE *fp) { VornkaiScript_Text(fp, "x", 16777215, 12345.5f); });
    EXPECT_EQ(big.size(), 72u);
    // The field starts at 30: 20 of marker, then 10 of "TextStyle=".
    ASSERT_EQ(std::sscanf(big.substr(30, 21).c_str(), "%d,%f", &color, &factor), 2);
    EXPECT_EQ(color, 16777215);
    EXPECT_FLOAT_EQ(factor, 12345.5f);
}

TEST(Script, CommandsKeepTheirByteLimit) {
    // 600 Chinese characters are 1200 GBK bytes: two items, each command within 999 bytes.
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "筋";
    const std::string s = Capture([&](FILE *fp) { VornkaiScript_Text(fp, text.c_str(), 0, 1.0f); });
    size_t pos = 0, items = 0;
    std::string joined;
    while ((pos = s.find("%%%[VornkaiScript%%%", pos)) != std::string::npos) {
        const size_t end = s.find("%%%VornkaiScript]%%%", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string command = s.substr(pos + 20, end - pos - 20);
        // The limit is on GBK bytes. After the 31-byte prefix 968 remain, at most 484 of these
        // characters per item, so 600 need two.
        EXPECT_LE(Utf8ToGbk(command).size(), 999u);
        joined += command.substr(31);
        ++items;
        pos = end;
    }
    EXPECT_EQ(items, 2u);
    // Equality shows that no character is lost, repeated or split where the items meet.
    EXPECT_EQ(joined, text);

    const std::string longName(2000, 'a');
    const std::string d =
        Capture([&](FILE *fp) { VornkaiScript(fp, "InsertDxf=%s", longName.c_str()); });
    // The full command would be 2010 bytes; it is cut to 999, while both markers and newlines stay
    // whole.
    EXPECT_EQ(d.size(), 1u + 20 + 999 + 20 + 1);
}
