// The command line of the layout editor: the three fields, the mode table, the
// '|' for blanks in the work path, the folder's and the lock's identity, KV's process number and
// the look-only mark KV adds last, and the refusals (nothing is set then).
#include "loadpad/app.h"

#include <gtest/gtest.h>

namespace {

// Runs single command lines through ReadCommandLine of a COskwApp and checks its answer together
// with the members it leaves behind. The table at the end supplies one Line per case; the test
// presets a new app with marker values, makes the call, then compares the members with the row
// when it expects acceptance, or with the markers when it expects a refusal. Rows fill the struct
// by position, so the field order here is also the column order of the table, and the defaults let
// a row stop early.
struct Line {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char *name;
    std::string cmd;
    // When false, the fields below are not compared, and refused rows just fill them with 0 and
    // "".
    bool accepted;
    int mode;
    // The item carries the ending its mode adds: F1 becomes F1_GJ under 8310, F1_KV under 8311 and
    // F1_JC under 8312.
    std::string item, work;
    bool dirGiven = false; // the folder's identity, where given
    // Unsigned and 64 bits wide because a row passes 18446744073709551615, the largest such value;
    // one more is expected to be refused.
    unsigned long long dev = 0, ino = 0;
    bool lookOnly = false;
    // Stays false in the row where the lock precedes the folder's identity: that line is accepted,
    // but its lock does not count.
    bool lockGiven = false; // the project's lock KV holds, where given
    unsigned long long lockDev = 0, lockIno = 0;
    bool pidGiven = false; // KV's process number, where given
    // Rows accept 1 and 4242 and refuse 0, -4242 and 2147483648, one past the largest signed
    // 32-bit number.
    long long pid = 0;
};

class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, SetsTheMembersOrRefuses) {
    const Line &c = GetParam();
    COskwApp app;
    // Markers that no accepted row expects, so a member left unwritten shows up; -1 lies outside
    // the modes 0 to 2.
    app.m_strItemName = "before", app.m_strWorkPath = "before", app.m_nMode = -1;
    // The flags start as true so that an accepted line without the option must actively clear
    // them; starting from false would hide a leftover.
    app.m_bDirIdGiven = true, app.m_dirDev = 99, app.m_dirIno = 99, app.m_bLookOnly = true;
    app.m_bLockIdGiven = true, app.m_lockDev = 98, app.m_lockIno = 98;
    app.m_bKvPidGiven = true, app.m_kvPid = 97;
    // EXPECT lets the member checks below run even when the answer itself is wrong.
    EXPECT_EQ(app.ReadCommandLine(c.cmd), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(app.m_nMode, c.mode);
        EXPECT_EQ(app.m_strItemName, c.item);
        EXPECT_EQ(app.m_strWorkPath, c.work);
        EXPECT_EQ(app.m_bDirIdGiven, c.dirGiven);
        EXPECT_EQ(app.m_bLookOnly, c.lookOnly);
        // Without an identity only the flag matters; what the numbers then hold is left open.
        if (c.dirGiven) {
            EXPECT_EQ(app.m_dirDev, c.dev);
            EXPECT_EQ(app.m_dirIno, c.ino);
        }
        EXPECT_EQ(app.m_bLockIdGiven, c.lockGiven);
        if (c.lockGiven) {
            EXPECT_EQ(app.m_lockDev, c.lockDev);
            EXPECT_EQ(app.m_lockIno, c.lockIno);
        }
        EXPECT_EQ(app.m_bKvPidGiven, c.pidGiven);
        if (c.pidGiven)
            EXPECT_EQ(app.m_kvPid, c.pid);
    } else {
        // A refusal must not leave half a result. With "--workdir-id=5:7 --kv-process=4242" the
        // folder part is well formed and the line fails only for want of a lock, yet m_dirDev must
        // still be 99, not 5.
        EXPECT_EQ(app.m_nMode, -1);
        EXPECT_EQ(app.m_strItemName, "before");
        EXPECT_EQ(app.m_strWorkPath, "before");
        EXPECT_TRUE(app.m_bDirIdGiven);
        EXPECT_EQ(app.m_dirDev, 99u);
        EXPECT_TRUE(app.m_bLookOnly);
        EXPECT_TRUE(app.m_bLockIdGiven);
        EXPECT_EQ(app.m_lockDev, 98u);
        EXPECT_TRUE(app.m_bKvPidGiven);
        EXPECT_EQ(app.m_kvPid, 97);
    }
}

// Both sides of the length limit: 299 characters pass for either field (the path is "/" plus 298),
// while an item name of 300 and a path of 301 are refused.
const std::string k300(300, 'a'), k299(299, 'a');

// To reach a later column a row must spell out those before it: LookOnlyWithoutIdentity writes
// false, 0, 0 ahead of its true.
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
        Line{"OverLongItemName", "8311 /w/ " + k300, false, 0, "", ""},
        // The folder KV holds, last; an item name cut at a blank as ever.
        Line{"FolderIdentity", "8311 /w/ GJ1 --workdir-id=2049:131", true, 1, "GJ1_KV", "/w/", true,
             2049, 131},
        Line{"FolderIdentityOfSixtyFourBits",
             "8311 /w/ GJ1 --workdir-id=18446744073709551615:18446744073709551614", true, 1,
             "GJ1_KV", "/w/", true, 18446744073709551615ull, 18446744073709551614ull},
        Line{"FolderIdentityAfterANameWithABlank", "8311 /w/ GJ frame --workdir-id=5:7", true, 1,
             "GJ_KV", "/w/", true, 5, 7},
        Line{"FolderIdentityWithoutItemName", "8311 /w/ --workdir-id=5:7", false, 0, "", ""},
        Line{"FolderIdentityWithoutInode", "8311 /w/ GJ1 --workdir-id=5", false, 0, "", ""},
        Line{"FolderIdentityEmptyDevice", "8311 /w/ GJ1 --workdir-id=:7", false, 0, "", ""},
        Line{"FolderIdentityNotANumber", "8311 /w/ GJ1 --workdir-id=5:7x", false, 0, "", ""},
        Line{"FolderIdentitySigned", "8311 /w/ GJ1 --workdir-id=-5:7", false, 0, "", ""},
        Line{"FolderIdentityThreeParts", "8311 /w/ GJ1 --workdir-id=5:7:9", false, 0, "", ""},
        Line{"FolderIdentityOverflowing", "8311 /w/ GJ1 --workdir-id=18446744073709551616:7", false,
             0, "", ""},
        // A project only looked at: KV's mark after the folder's identity, or alone.
        Line{"LookOnly", "8311 /w/ GJ1 --workdir-id=5:7 --look-only", true, 1, "GJ1_KV", "/w/",
             true, 5, 7, true},
        Line{"LookOnlyWithoutIdentity", "8311 /w/ GJ1 --look-only", true, 1, "GJ1_KV", "/w/", false,
             0, 0, true},
        Line{"LookOnlyWithoutItemName", "8311 /w/ --look-only", false, 0, "", ""},
        Line{"LookOnlyBeforeIdentity", "8311 /w/ GJ1 --look-only --workdir-id=5:7", true, 1,
             "GJ1_KV", "/w/", true, 5, 7, true},
        // The project's lock KV holds, after the folder's identity.
        Line{"LockIdentity", "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9", true, 1, "GJ1_KV",
             "/w/", true, 5, 7, false, true, 5, 9},
        Line{"LockIdentityWithoutTheFolders", "8311 /w/ GJ1 --workdir-lock=5:9", false, 0, "", ""},
        Line{"LockIdentityBeforeTheFoldersIsIgnored",
             "8311 /w/ GJ1 --workdir-lock=5:9 --workdir-id=5:7", true, 1, "GJ1_KV", "/w/", true, 5,
             7},
        Line{"LockIdentityNotANumber", "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:x", false, 0,
             "", ""},
        // KV's process number, after its lock.
        Line{"KvProcess", "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=4242",
             true, 1, "GJ1_KV", "/w/", true, 5, 7, false, true, 5, 9, true, 4242},
        Line{"KvProcessThenLookOnly",
             "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=1 --look-only", true, 1,
             "GJ1_KV", "/w/", true, 5, 7, true, true, 5, 9, true, 1},
        Line{"KvProcessWithoutTheLock", "8311 /w/ GJ1 --workdir-id=5:7 --kv-process=4242", false, 0,
             "", ""},
        Line{"KvProcessBeforeTheLock",
             "8311 /w/ GJ1 --workdir-id=5:7 --kv-process=4242 --workdir-lock=5:9", false, 0, "",
             ""},
        Line{"KvProcessZero", "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=0",
             false, 0, "", ""},
        Line{"KvProcessNegative",
             "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=-4242", false, 0, "",
             ""},
        Line{"KvProcessOverflowing",
             "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=2147483648", false, 0,
             "", ""},
        Line{"KvProcessNotANumber",
             "8311 /w/ GJ1 --workdir-id=5:7 --workdir-lock=5:9 --kv-process=42x", false, 0, "",
             ""}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
