// The command line of the layout editor: the three fields, the mode table, the
// '|' for blanks in the work path, and the refusals (nothing is set then).
#include "loadpad/app.h"

#include <gtest/gtest.h>

namespace {

struct Line {
    const char *name;
    std::string cmd;
    bool accepted;
    int mode;
    std::string item, work;
};

class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, SetsTheMembersOrRefuses) {
    const Line &c = GetParam();
    COskwApp app;
    app.m_strItemName = "before", app.m_strWorkPath = "before", app.m_nMode = -1;
    EXPECT_EQ(app.ReadCommandLine(c.cmd), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(app.m_nMode, c.mode);
        EXPECT_EQ(app.m_strItemName, c.item);
        EXPECT_EQ(app.m_strWorkPath, c.work);
    } else {
        EXPECT_EQ(app.m_nMode, -1);
        EXPECT_EQ(app.m_strItemName, "before");
        EXPECT_EQ(app.m_strWorkPath, "before");
    }
}

const std::string k300(300, 'a'), k299(299, 'a');

INSTANTIATE_TEST_SUITE_P(
    Fields, CommandLine,
    ::testing::Values(
        Line{"BlankInPathRestored", "8311 D:\\My|Work\\ GJ1", true, 1, "GJ1_KV", "D:\\My Work\\"},
        Line{"UnixPathWithBlanks", "8311 /home/u/My|Project|1/ &KV_0003", true, 1, "&KV_0003_KV",
             "/home/u/My Project 1/"},
        Line{"Mode8310", "8310 /w/ F1", true, 0, "F1_GJ", "/w/"},
        Line{"Mode8312", "8312 /w/ F1", true, 2, "F1_JC", "/w/"},
        Line{"PathWithoutBarKeptAsIs", "8311 /w F1", true, 1, "F1_KV", "/w"},
        Line{"RepeatedBlanksBetweenFields", "  8311   /w/   F1  ", true, 1, "F1_KV", "/w/"},
        Line{"LongestFieldsAccepted", "8311 /" + k299.substr(1) + " " + k299, true, 1, k299 + "_KV",
             "/" + k299.substr(1)},
        Line{"Mode8309", "8309 /w/ F1", false, 0, "", ""},
        Line{"Mode8313", "8313 /w/ F1", false, 0, "", ""},
        Line{"ModeNotANumber", "83x1 /w/ F1", false, 0, "", ""},
        Line{"Empty", "", false, 0, "", ""}, Line{"ModeAlone", "8311", false, 0, "", ""},
        Line{"NoItemName", "8311 /w/", false, 0, "", ""},
        Line{"OverLongWorkPath", "8311 /" + k300 + " F1", false, 0, "", ""},
        Line{"OverLongItemName", "8311 /w/ " + k300, false, 0, "", ""}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
