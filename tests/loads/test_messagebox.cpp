// "Message.Box" is written as GBK in the work directory, replaced whole, and a failed write is
// reported.
#include "loads/messagebox.h"

#include "../support/work_dir.h"
#include "corekit.h"

#include <gtest/gtest.h>

using namespace kvloads;

namespace {

class MessageBoxTest : public KvWorkDirTest {
  protected:
    MessageBoxTest() : KvWorkDirTest("kv_loads_mb_") {}
};

} // namespace

TEST_F(MessageBoxTest, WritesGbkAndReplacesTheOldText) {
    ASSERT_TRUE(WriteMessageBox("第一次结果很长很长很长\n"));
    const std::string text = "临空墙等效静荷载标准值:  65.0 (kN/m2)\n";
    ASSERT_TRUE(WriteMessageBox(text));
    EXPECT_EQ(ReadRaw(dir / "Message.Box"), Utf8ToGbk(text));
    std::string back;
    ASSERT_TRUE(ReadMessageBox(back));
    EXPECT_EQ(back, text);
}

TEST_F(MessageBoxTest, UnwritableWorkDirectoryIsReported) {
    G_strWorkPath = (dir / "missing" / "deeper").string() + "/";
    EXPECT_FALSE(WriteMessageBox("x\n"));
    std::string back;
    EXPECT_FALSE(ReadMessageBox(back));
    EXPECT_NE(MessageBoxWriteFailedText().find("Message.Box"), std::string::npos);
}
