// The work directory kept in a variant's INI file reads back as it was written, whatever letters
// its name holds, and an INI file saved as UTF-8 by hand still finds its directory.
#include "app/xiangmutype.h"
#include "corekit.h"
#include "services/barename.h"
#include "winapi.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class WorkPathIni : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        win_ = root_.path().toStdString() + "/win/";
        MakeDirectory(win_.c_str());
        setenv("KV_WINDIR", win_.c_str(), 1);
    }
    void TearDown() override { unsetenv("KV_WINDIR"); }
    std::string Ini(int v) const {
        std::string bytes;
        KvReadBinaryFile(win_ + VariantIniFile(v), bytes);
        return bytes;
    }
    std::string Dir(const char *name) const {
        return root_.path().toStdString() + "/" + name + "/";
    }
    QTemporaryDir root_;
    std::string win_;
};
} // namespace

TEST_F(WorkPathIni, PathReadsBackExactlyAndGbkPathsKeepTheOldLine) {
    struct Row {
        const char *name;
        std::string dir;
        bool oldLineOnly; // the file is the one line KV always wrote, in GBK
    } rows[] = {
        {"Chinese and blanks", Dir("人防 工程一"), true},
        {"letters outside GBK", Dir("Señor-한"), false},
        {"GBK again after it", Dir("地下室"), true},
        {"a line break and a percent sign", Dir("a%41\nb"), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        for (int v : {0, 3}) {
            ASSERT_TRUE(WriteCurWorkPath(v, r.dir));
            EXPECT_EQ(ReadCurWorkPath(v), r.dir);
            if (r.oldLineOnly)
                EXPECT_EQ(Ini(v), "[CurWorkSeting]\nCurWorkPath=" + Utf8ToGbk(r.dir) + "\n");
            else // a build that reads only the GBK line still finds the key it knows
                EXPECT_EQ(Ini(v).find("[CurWorkSeting]\nCurWorkPath="), 0u);
        }
    }
}

// Once the GBK line names another directory (written by a build that knows no other line, or by
// hand), that line is the work path: the exact form beside it belonged to the old one.
TEST_F(WorkPathIni, ExactFormIsTakenOnlyWithTheLineItWasWrittenWith) {
    ASSERT_TRUE(WriteCurWorkPath(1, Dir("Señor-한")));
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", Dir("另一个"), "KV_DJ.INI"));
    EXPECT_EQ(ReadCurWorkPath(1), Dir("另一个"));
}

// An INI file saved as UTF-8: read as GBK its bytes name no directory; read as UTF-8 they name
// one that is there, which is taken. A UTF-8 path whose directory is not there stays as read
// (the project dialog then asks before making anything).
TEST_F(WorkPathIni, IniSavedAsUtf8FindsItsDirectory) {
    const std::string there = Dir("人防工程"), gone = Dir("已删除");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(there)));
    for (const std::string &dir : {there, gone}) {
        ASSERT_TRUE(
            KvWriteBinaryFile(win_ + "KV.INI", "[CurWorkSeting]\r\nCurWorkPath=" + dir + "\r\n"));
        const std::string read = ReadCurWorkPath(0);
        if (dir == there)
            EXPECT_EQ(read, there);
        else
            EXPECT_EQ(read, KvDirPath(GbkToUtf8(dir))); // the GBK reading, as before
    }
}
