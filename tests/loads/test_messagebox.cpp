// "Message.Box" is written as GBK in the work directory, replaced whole, and a failed write is
// reported.
#include "loads/messagebox.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kvloads;

namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("kv_loads_mb_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        oldWork_ = G_strWorkPath;
        G_strWorkPath = dir_.string() + "/";
    }
    void TearDown() override {
        G_strWorkPath = oldWork_;
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string oldWork_;
};

std::string ReadBytes(const std::filesystem::path &p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace

TEST_F(MessageBoxTest, WritesGbkAndReplacesTheOldText) {
    ASSERT_TRUE(WriteMessageBox("第一次结果很长很长很长\n"));
    const std::string text = "临空墙等效静荷载标准值:  65.0 (kN/m2)\n";
    ASSERT_TRUE(WriteMessageBox(text));
    EXPECT_EQ(ReadBytes(dir_ / "Message.Box"), Utf8ToGbk(text));
    std::string back;
    ASSERT_TRUE(ReadMessageBox(back));
    EXPECT_EQ(back, text);
}

TEST_F(MessageBoxTest, UnwritableWorkDirectoryIsReported) {
    G_strWorkPath = (dir_ / "missing" / "deeper").string() + "/";
    EXPECT_FALSE(WriteMessageBox("x\n"));
    std::string back;
    EXPECT_FALSE(ReadMessageBox(back));
    EXPECT_NE(MessageBoxWriteFailedText().find("Message.Box"), std::string::npos);
}
