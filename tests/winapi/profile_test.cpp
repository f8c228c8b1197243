// Profile files: values read as the desktop's profile reader reads them, and a write changes only
// its own line.
#include "winapi.h"

#include "../support/fsync_count.h"
#include "corekit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <csignal>
#include <sys/resource.h>

namespace {

struct ProfileTest : ::testing::Test {
    QTemporaryDir tmp;
    std::string Path(const std::string &name) { return tmp.path().toStdString() + "/" + name; }
    void Write(const std::string &name, const std::string &bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string &name) {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

const std::string kSample = "; exchange file\r\n"
                            "[LXLCC]\r\n"
                            "Num=3\r\n"
                            "  L1 = 6000 \r\n"
                            "Name=\"  quoted \"\r\n"
                            "\r\n"
                            "[toolhub]\r\n"
                            "KuoSan= Default \r\n"
                            "Empty=\r\n"
                            "; HeZaiLXL=commented\r\n";

TEST_F(ProfileTest, ReadsLikeTheDesktopReader) {
    Write("ExOut.ini", kSample);
    const std::string p = Path("ExOut.ini");
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"LXLCC", "Num", "3"},
        {"lxlcc", "l1", "6000"},        // case-insensitive section and key, value trimmed
        {"LXLCC", "Name", "  quoted "}, // enclosing quotes removed, inner blanks kept
        {"TOOLHUB", "KUOSAN", "Default"},
        {"toolhub", "Empty", ""},        // present but empty: not the default
        {"toolhub", "HeZaiLXL", "dflt"}, // a comment line is no key
        {"LXLCC", "KuoSan", "dflt"},     // key of another section
        {"Missing", "Num", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KvGetProfileString(c.section, c.key, "dflt", p), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(KvGetProfileInt("LXLCC", "L1", -5, p), 6000);
    EXPECT_EQ(KvGetProfileInt("LXLCC", "Nope", -5, p), -5);
    EXPECT_EQ(KvGetProfileInt("toolhub", "KuoSan", -5, p), 0); // not a number
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", Path("none.ini")), "");
    EXPECT_EQ(KvGetProfileInt("XBXTCC", "XBType", 2, Path("none.ini")), 2);
}

TEST_F(ProfileTest, WriteKeepsEveryOtherByte) {
    Write("ExOut.ini", kSample);
    const std::string p = Path("ExOut.ini");

    ASSERT_TRUE(KvWriteProfileString("lxlcc", "L1", "5200", p)); // existing key
    std::string expected = kSample;
    expected.replace(expected.find("  L1 = 6000 "), 12, "L1=5200");
    EXPECT_EQ(Read("ExOut.ini"), expected);

    ASSERT_TRUE(
        KvWriteProfileString("LXLCC", "L2", "3000", p)); // new key: after the section's last line
    expected.insert(expected.find("\r\n\r\n[toolhub]") + 2, "L2=3000\r\n");
    EXPECT_EQ(Read("ExOut.ini"), expected);

    ASSERT_TRUE(KvWriteProfileString("XBXTCC", "XBType", "2", p)); // new section at the end
    expected += "[XBXTCC]\r\nXBType=2\r\n";
    EXPECT_EQ(Read("ExOut.ini"), expected);
    EXPECT_EQ(KvGetProfileInt("XBXTCC", "XBType", 0, p), 2);
}

// Several keys of one section in one write: set keys replace their lines or
// join the section, removed keys go, everything else stays byte for byte.
TEST_F(ProfileTest, KeysOfOneSectionChangeInOneWrite) {
    Write("ExOut.ini", kSample);
    const std::string p = Path("ExOut.ini");
    ASSERT_TRUE(KvWriteProfileKeys("lxlcc", {{"L1", "5200"}, {"L3", "1"}}, {"NUM", "Gone"}, p,
                                   KvWriteKind::Exchange));
    std::string expected = kSample;
    expected.erase(expected.find("Num=3\r\n"), 7);
    expected.replace(expected.find("  L1 = 6000 "), 12, "L1=5200");
    expected.insert(expected.find("\r\n\r\n[toolhub]") + 2, "L3=1\r\n");
    EXPECT_EQ(Read("ExOut.ini"), expected);

    // Keys taken out of the section leave its other keys; nothing to take out
    // leaves the file (or its absence) alone.
    ASSERT_TRUE(KvWriteProfileKeys("toolhub", {}, {"KuoSan", "Missing"}, p, KvWriteKind::Exchange));
    expected.erase(expected.find("KuoSan= Default \r\n"), 18);
    EXPECT_EQ(Read("ExOut.ini"), expected);
    ASSERT_TRUE(KvWriteProfileKeys("XBXTCC", {}, {"Width1"}, Path("none.ini")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.ini"))));

    // One key that would corrupt the file refuses the whole write.
    EXPECT_FALSE(KvWriteProfileKeys("LXLCC", {{"A", "1"}, {"B", "2\n[evil]"}}, {"L1"}, p));
    EXPECT_EQ(Read("ExOut.ini"), expected);
}

TEST_F(ProfileTest, ChineseValuesAreGbkOnDisk) {
    const std::string p = Path("KV.INI");
    const std::string dir = "/home/工程/人防/";
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", dir, p));
    EXPECT_EQ(Read("KV.INI"), "[CurWorkSeting]\nCurWorkPath=" + Utf8ToGbk(dir) + "\n");
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", p), dir);

    // A GBK trail byte may be an ASCII letter: "丄" is 0x81 'A', "乤" is 0x81 'a'.
    // They are different characters and must not match as if case-folded.
    Write("g.ini", "[s]\n" + Utf8ToGbk("丄") + "=1\n");
    EXPECT_EQ(KvGetProfileString("s", "丄", "", Path("g.ini")), "1");
    EXPECT_EQ(KvGetProfileString("s", "乤", "none", Path("g.ini")), "none");

    // Buffer limit counts GBK bytes and never splits a character.
    Write("cut.ini", "[s]\nk=" + Utf8ToGbk("人防ab") + "\n");
    EXPECT_EQ(KvGetProfileString("s", "k", "", Path("cut.ini"), 4), "人"); // 3 bytes room
    EXPECT_EQ(KvGetProfileString("s", "k", "", Path("cut.ini"), 6), "人防a");
}

TEST_F(ProfileTest, SectionKeysAndDeletionTouchOnlyThatSection) {
    Write("ExOut.ini", kSample);
    const std::string p = Path("ExOut.ini");
    EXPECT_EQ(KvGetProfileSectionKeys("lxlcc", p), (std::vector<std::string>{"Num", "L1", "Name"}));
    // A comment line is no key.
    EXPECT_EQ(KvGetProfileSectionKeys("toolhub", p), (std::vector<std::string>{"KuoSan", "Empty"}));
    EXPECT_TRUE(KvGetProfileSectionKeys("XBXTCC", p).empty());

    ASSERT_TRUE(KvDeleteProfileSection("LXLCC", p)); // its blank line goes with it
    std::string expected = kSample;
    expected.erase(expected.find("[LXLCC]"), expected.find("[toolhub]") - expected.find("[LXLCC]"));
    EXPECT_EQ(Read("ExOut.ini"), expected);
    EXPECT_TRUE(KvDeleteProfileSection("LXLCC", p)); // already gone
    EXPECT_EQ(Read("ExOut.ini"), expected);
    EXPECT_TRUE(KvDeleteProfileSection("A", Path("none.ini")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.ini"))));
}

TEST_F(ProfileTest, RejectsWritesThatWouldCorruptTheFile) {
    Write("a.ini", kSample);
    const std::string p = Path("a.ini");
    EXPECT_FALSE(KvWriteProfileString("LXLCC", "Num", "1\n[evil]\nx=1", p));
    EXPECT_FALSE(KvWriteProfileString("LXLCC", "a=b", "1", p));
    EXPECT_FALSE(KvWriteProfileString("LX]CC", "k", "1", p));
    EXPECT_FALSE(KvWriteProfileString("LXLCC", "k", "1", Path("no/such/dir/a.ini")));
    EXPECT_EQ(Read("a.ini"), kSample);
}

TEST_F(ProfileTest, NamesResolveWithoutCaseAndBareNamesGoToTheSettingsDirectory) {
    Write("EXOUT.INI", "[A]\nk=upper\n");
    EXPECT_EQ(KvGetProfileString("A", "k", "", Path("ExOut.ini")), "upper");
    ASSERT_TRUE(KvWriteProfileString("A", "k", "x", Path("exout.ini")));
    EXPECT_EQ(Read("EXOUT.INI"), "[A]\nk=x\n"); // the existing file was written

    qputenv("KV_WINDIR", (tmp.path() + "/win").toLocal8Bit());
    EXPECT_EQ(KvWindowsDir(), tmp.path().toStdString() + "/win/");
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", "/w/", "KV_DJ.INI"));
    EXPECT_EQ(Read("win/KV_DJ.INI"), "[CurWorkSeting]\nCurWorkPath=/w/\n");
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", "kv_dj.ini"), "/w/");
    qunsetenv("KV_WINDIR");
}

TEST_F(ProfileTest, UserSettingIsReadFromTheSettingsFile) {
    Write("user.ini", "[SOFTWARE\\Vornkai\\Struvo\\Hux]\nLocation=/opt/cad 2,x/人防\n");
    qputenv("KV_USER_SETTINGS", Path("user.ini").c_str());
    EXPECT_EQ(KvGetUserSetting("SOFTWARE\\Vornkai\\Struvo\\Hux\\Location"),
              "/opt/cad 2,x/人防"); // UTF-8 as is
    EXPECT_EQ(KvGetUserSetting("software/vornkai/struvo/hux/location"), "/opt/cad 2,x/人防");
    EXPECT_EQ(KvGetUserSetting("SOFTWARE\\Vornkai\\Struvo\\Hux\\Other"), "");
    qunsetenv("KV_USER_SETTINGS");
}

} // namespace

// CR, LF and CR LF all end a line: a new section never joins a last line that
// ends in a lone CR, and keys on CR-only lines are found.
TEST_F(ProfileTest, LoneCarriageReturnEndsALine) {
    struct Case {
        const char *name, *before;
    } cases[] = {
        {"lone CR at the end", "[A]\r\nx=1\r"},
        {"CR-only file", "[A]\rx=1\r"},
        {"no line end", "[A]\nx=1"},
    };
    for (const auto &c : cases) {
        Write("kv.ini", c.before);
        ASSERT_TRUE(KvWriteProfileString("B", "y", "2", Path("kv.ini"))) << c.name;
        EXPECT_EQ(KvGetProfileString("A", "x", "?", Path("kv.ini")), "1") << c.name;
        EXPECT_EQ(KvGetProfileString("B", "y", "?", Path("kv.ini")), "2") << c.name;
        ASSERT_TRUE(KvWriteProfileString("A", "x", "3", Path("kv.ini"))) << c.name;
        EXPECT_EQ(KvGetProfileString("A", "x", "?", Path("kv.ini")), "3") << c.name;
        EXPECT_EQ(KvGetProfileString("B", "y", "?", Path("kv.ini")), "2") << c.name;
    }
}

// A write that cannot reach the disk (here: past the file-size limit, as on a
// full disk) reports failure and leaves the old file whole.
TEST_F(ProfileTest, FailedWriteLeavesTheOldFile) {
    const std::string before = "[A]\nx=1\n";
    Write("kv.ini", before);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = KvWriteProfileString("A", "long", std::string(100, 'v'), Path("kv.ini"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Read("kv.ini"), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(),
              1); // no temporary left
}

// A profile written as an exchange file is replaced without a sync; settings
// (the default kind) are synced records.
TEST_F(ProfileTest, ExchangeFileIsNotSyncedAndSettingsAre) {
    qputenv("KV_WINDIR", (tmp.path() + "/win").toLocal8Bit());
    struct Case {
        std::string path;
        KvWriteKind kind;
        long syncs;
    } const cases[] = {{KvExchangeFilePath(), KvWriteKind::Exchange, 0},
                       {"KV.INI", KvWriteKind::Record, 1},
                       {Path("other.ini"), KvWriteKind::Record, 1}};
    for (const Case &c : cases) {
        long before = KvSyncCount();
        ASSERT_TRUE(KvWriteProfileString("MKQCC", "Width", "1500", c.path, c.kind)) << c.path;
        EXPECT_EQ(KvSyncCount() - before, c.syncs) << c.path;
        before = KvSyncCount();
        ASSERT_TRUE(KvDeleteProfileSection("MKQCC", c.path, c.kind)) << c.path;
        EXPECT_EQ(KvSyncCount() - before, c.syncs) << c.path;
    }
    qunsetenv("KV_WINDIR");
}

namespace {

// Setting whole sections at once: the named sections (every copy) go and come
// back at the end with exactly their new keys; dropped ones go; all else stays.
TEST(ProfileSections, ReplaceAndDropInOneTextChange) {
    struct Case {
        const char *name;
        std::string before;
        std::vector<KvProfileSection> sections;
        std::vector<std::string> drop;
        std::string after;
    } const cases[] = {
        {"empty file", "", {{"MKQQE", {{"QE", "0.15"}}}}, {}, "[MKQQE]\nQE=0.15\n"},
        {"old answer replaced, its stale key gone, neighbours kept",
         "[MKQCC]\nType=1\n[MKQQE]\nQE=9\nOld=1\n[toolhub]\nKuoSan=default",
         {{"MKQQE", {{"QE", "0.15"}}}},
         {},
         "[MKQCC]\nType=1\n[toolhub]\nKuoSan=default\n[MKQQE]\nQE=0.15\n"},
        {"CRLF file, a duplicate section and a dropped one",
         "[GXMKQHZ]\r\nx=1\r\n[PBMKQHZ]\r\nMSWidth=1\r\n[mkqqe]\r\nQE=2\r\n[MKQQE]\r\nQE=4\r\n",
         {{"PBMKQHZ", {{"MSWidth", "2000"}}}, {"MKQQE", {{"QE", "3"}}}},
         {"GXMKQHZ", "none"},
         "[PBMKQHZ]\r\nMSWidth=2000\r\n[MKQQE]\r\nQE=3\r\n"},
        {"GBK names and values",
         "",
         {{"门框", {{"名称", "拱形门"}}}},
         {},
         Utf8ToGbk("[门框]\n名称=拱形门\n")},
    };
    for (const Case &c : cases) {
        std::string bytes = c.before;
        ASSERT_TRUE(KvSetProfileSections(bytes, c.sections, c.drop)) << c.name;
        EXPECT_EQ(bytes, c.after) << c.name;
    }
    // A value that would break a line refuses the whole change.
    std::string bytes = "[A]\nk=1\n";
    EXPECT_FALSE(KvSetProfileSections(bytes, {{"A", {{"k", "2"}}}, {"B", {{"k", "x\ny=1"}}}}));
    EXPECT_EQ(bytes, "[A]\nk=1\n");
}

} // namespace
