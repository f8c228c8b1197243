// A run's files: a file that cannot be written stops the run before anything is
// touched, and a write that fails is told with the files that hold the new run.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "winapi.h"

#include <gtest/gtest.h>

namespace {

class RunFilesTest : public KvWorkDirTest {
  protected:
    RunFilesTest() : KvWorkDirTest("kv_runfiles_") {}
    kv_seam::Scope seam;
};

CJsBaseData ItemWithTwoResults() {
    CJsBaseData r;
    r.AddResult("计算书", "&KV_0001.DXF", "&KV_0001.rtf");
    r.AddResult("配筋图", "&KV_0001_B.DXF", "&KV_0001.rtf"); // a book named twice is listed once
    return r;
}

TEST_F(RunFilesTest, ListsDataFileAndEveryResultFileOnce) {
    const KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    ASSERT_EQ(files.Files().size(), 4u);
    EXPECT_EQ(files.Files()[0], G_strWorkPath + "&KV_0001.dat");
    EXPECT_EQ(files.Files()[1], G_strWorkPath + "&KV_0001.rtf");
    EXPECT_EQ(files.Files()[3], G_strWorkPath + "&KV_0001_B.DXF");
}

TEST_F(RunFilesTest, UnwritableFileIsNamedAndStopsTheRun) {
    WriteRaw(dir / "&kv_0001.RTF", "old book"); // found whatever its case
    kv_seam::DenyWrite((dir / "&kv_0001.RTF").string());
    const KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    KvScriptedResponder r;
    EXPECT_FALSE(files.CheckWritable());
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_NE(r.questions[0].text.find((dir / "&kv_0001.RTF").string()), std::string::npos);
    EXPECT_NE(r.questions[0].text.find(kKvRunNotStarted), std::string::npos);
    EXPECT_EQ(ReadRaw(dir / "&kv_0001.RTF"), "old book");
}

TEST_F(RunFilesTest, AllWritableAsksNothing) {
    const KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    KvScriptedResponder r;
    EXPECT_TRUE(files.CheckWritable());
    EXPECT_TRUE(files.TellFailures());
    EXPECT_TRUE(r.questions.empty());
}

TEST_F(RunFilesTest, FailedWriteIsToldWithTheFilesThatHoldTheRun) {
    KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    files.Written("&KV_0001.dat", true);
    files.Written("&KV_0001.rtf", false);
    files.Written("&KV_0001.DXF", true);
    KvScriptedResponder r;
    EXPECT_FALSE(files.TellFailures());
    ASSERT_EQ(r.questions.size(), 1u);
    const std::string &text = r.questions[0].text;
    const size_t failed = text.find(G_strWorkPath + "&KV_0001.rtf");
    const size_t held = text.find(G_strWorkPath + "&KV_0001.DXF");
    ASSERT_NE(failed, std::string::npos);
    ASSERT_NE(held, std::string::npos);
    EXPECT_LT(failed, held);
    EXPECT_TRUE(files.Failed("&KV_0001.rtf"));
    EXPECT_FALSE(files.Failed("&KV_0001.DXF"));
}

TEST_F(RunFilesTest, SeamFailsTheNthWriteOfTheFileLayer) {
    kv_seam::FailWriteFrom(1);
    EXPECT_FALSE(KvWriteTextFile((dir / "a.txt").string(), "x", KvWriteKind::Book));
    kv_seam::Reset();
    EXPECT_TRUE(KvWriteTextFile((dir / "a.txt").string(), "x", KvWriteKind::Book));
    kv_seam::FailRename(1);
    EXPECT_FALSE(KvWriteTextFile((dir / "a.txt").string(), "y", KvWriteKind::Book));
    EXPECT_EQ(ReadRaw(dir / "a.txt"), "x");
}

} // namespace
