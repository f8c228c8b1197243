// "Message.Box" is the run's own: written as GBK in this process's private folder, replaced whole,
// never the project's file of that name, and a failed write is reported.
#include "loads/messagebox.h"

#include "../support/planted_entry.h"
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

TEST_F(MessageBoxTest, WritesGbkInThePrivateFolderAndReplacesTheOldText) {
    ASSERT_TRUE(WriteMessageBox("第一次结果很长很长很长\n"));
    const std::string text = "临空墙等效静荷载标准值:  65.0 (kN/m2)\n";
    ASSERT_TRUE(WriteMessageBox(text));
    EXPECT_EQ(MessageBoxPath().rfind(dir.string(), 0), std::string::npos);
    EXPECT_EQ(ReadRaw(MessageBoxPath()), Utf8ToGbk(text));
    EXPECT_FALSE(std::filesystem::exists(dir / "Message.Box"));
    std::string back;
    ASSERT_TRUE(ReadMessageBox(back));
    EXPECT_EQ(back, text);
}

// Another member's file at the project's name, or what this user cannot write there: the look-up
// writes and reads its own text and leaves the project's entry as it was.
TEST_F(MessageBoxTest, TheProjectsMessageBoxIsNeitherReadNorWritten) {
    for (const bool directory : {false, true}) {
        const KvPlantedEntry theirs(dir / "Message.Box", directory, "another member's look-up\n");
        SCOPED_TRACE(theirs.What());
        const std::string text = "顶板等效静荷载标准值 qe1:  45.0 (kN/m2)\n";
        ASSERT_TRUE(WriteMessageBox(text));
        std::string back;
        ASSERT_TRUE(ReadMessageBox(back));
        EXPECT_EQ(back, text);
        EXPECT_TRUE(theirs.Kept());
    }
}

TEST_F(MessageBoxTest, AFailedWriteIsReportedByThePrivateName) {
    const KvPlantedEntry blocked(MessageBoxPath(), true, ""); // a directory in its place
    EXPECT_FALSE(WriteMessageBox("x\n"));
    std::string back;
    EXPECT_FALSE(ReadMessageBox(back));
    EXPECT_NE(MessageBoxWriteFailedText().find(MessageBoxPath()), std::string::npos);
}
