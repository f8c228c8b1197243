// File names taken from data files are accepted only as bare names inside the work directory.
#include "corekit.h"
#include "services/barename.h"

#include "../support/work_dir.h"

#include <gtest/gtest.h>

TEST(BareName, OnlyNamesWithoutADirectoryPartAreAccepted) {
    struct Case {
        const char *name;
        bool bare;
    } const cases[] = {
        {"&KV_0001.dxf", true}, {"顶板 1.RTF", true}, {"a..b.dxf", true},
        {"../x.dxf", false},    {"..\\x.dxf", false}, {"/etc/passwd", false},
        {"sub/x.dxf", false},   {"C:x.dxf", false},   {"..", false},
        {".", false},           {"", false},          {"x\n.dxf", false},
        {"x\x7F.dxf", false},   {"x\x1F", false},     {"\xB6\xA5.dxf", true},
        {"...", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KvIsBareFileName(c.name), c.bare) << c.name;
}

TEST(BareName, WorkPathIsGivenOnlyForABareName) {
    const std::string old = G_strWorkPath;
    const std::string work = KvTestTempDir("barename"); // empty: no other case of a name to match
    G_strWorkPath = work;
    EXPECT_EQ(KvBareWorkPath("a.dxf"), work + "a.dxf");
    EXPECT_EQ(KvBareWorkPath("../x.dxf"), "");
    G_strWorkPath = old;
}

// The file layer and the shell use one rule: a name the shell refuses is
// never put in the work directory by the file layer, and a name it takes
// lands there.
TEST(BareName, FileLayerPutsExactlyTheBareNamesInTheWorkDirectory) {
    const std::string old = G_strWorkPath;
    const std::string work = KvTestTempDir("barename");
    G_strWorkPath = work;
    for (const char *name :
         {"a.dxf", "顶板 1.RTF", "..", ".", "C:x.dxf", "sub\\x.dxf", "x\t.dxf"}) {
        const std::string path = KvWorkFilePath(name);
        const bool inWork = path.rfind(work, 0) == 0;
        EXPECT_EQ(inWork, KvIsBareFileName(name)) << name << " -> " << path;
        EXPECT_EQ(KvBareWorkPath(name), KvIsBareFileName(name) ? path : std::string()) << name;
    }
    G_strWorkPath = old;
}

TEST(BareName, DirectoryPathsUseForwardSlashesAndEndInOne) {
    EXPECT_EQ(KvDirPath("D:\\work\\gc1"), "D:/work/gc1/");
    EXPECT_EQ(KvDirPath("/home/u/gc1/"), "/home/u/gc1/");
    EXPECT_EQ(KvDirPath(""), "");
}
