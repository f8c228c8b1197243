// A run's files: a file that cannot be written stops the run before anything is
// touched, and a write that fails is told with the files that hold the new run.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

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

// The box of the run's check names what stops it: a colleague's book (0644 in a
// group folder) with its owner and who can remove it; behind a link the file
// the link leads to, then the link; links that loop as a loop.
TEST_F(RunFilesTest, TheCheckNamesTheFileItsOwnerAndTheLinkItIsReachedBy) {
    std::filesystem::create_directory(dir / "books");
    const std::filesystem::path book = dir / "books" / "A.RTF";
    WriteRaw(book, "their book");
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(book.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
    kv_seam::DenyWrite(book.string());
    std::filesystem::create_symlink(book, dir / "&KV_0001.rtf");
    std::filesystem::create_symlink("&KV_0001_B.DXF", dir / "&KV_0001.DXF");
    std::filesystem::create_symlink("&KV_0001.DXF", dir / "&KV_0001_B.DXF");

    KvRunFiles files;
    files.Add("&KV_0001.rtf");
    KvScriptedResponder r;
    EXPECT_FALSE(files.CheckWritable());
    ASSERT_EQ(r.questions.size(), 1u);
    std::string text = r.questions[0].text;
    EXPECT_EQ(text.rfind(std::string(kKvRunFileNotWritable) + "\n" + book.string() + "\n" +
                             "（由符号链接 " + (dir / "&KV_0001.rtf").string() + " 指向）\n",
                         0),
              0u)
        << text;
    if (::geteuid() == 0) {
        const struct passwd *pw = ::getpwuid(kv_seam::kForeignId);
        const std::string owner = pw ? pw->pw_name : "用户号 4711";
        EXPECT_NE(text.find("属于 " + owner + "，"), std::string::npos) << text;
        EXPECT_NE(text.find("只有 " + owner + " 或文件夹的所有者 "), std::string::npos) << text;
    }
    EXPECT_NE(text.find(kKvRunNotStarted), std::string::npos);

    KvRunFiles loop;
    loop.Add("&KV_0001.DXF");
    EXPECT_FALSE(loop.CheckWritable());
    ASSERT_EQ(r.questions.size(), 2u);
    text = r.questions[1].text;
    EXPECT_NE(text.find((dir / "&KV_0001.DXF").string() + "\n这个符号链接与其他链接连成了一个圈"),
              std::string::npos)
        << text;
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

// At a run's end every book and drawing the run did not write goes (one whose
// write failed, one it did not make), those it wrote and the data file stay; a
// result reached through a link loses its file, never the link; a listed file
// found in another case is the one removed.
TEST_F(RunFilesTest, TheRunsEndRemovesExactlyWhatTheRunDidNotWrite) {
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        bool failedOnly; // RemoveFailedResults rather than RemoveUnwrittenResults
        bool bookGone, drawingGone, secondGone;
    } cases[] = {
        {"unwritten", false, false, true, true},
        {"failed only", true, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir / "shared");
        WriteRaw(dir / "&KV_0001.dat", "data");
        WriteRaw(dir / "&KV_0001.rtf", "new book");
        WriteRaw(dir / "&kv_0001.dxf", "old drawing"); // listed as "&KV_0001.DXF"
        WriteRaw(dir / "shared" / "b.dxf", "old second drawing");
        fs::remove(dir / "&KV_0001_B.DXF");
        fs::create_symlink(dir / "shared" / "b.dxf", dir / "&KV_0001_B.DXF");
        KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
        files.Written("&KV_0001.rtf", true);
        files.Written("&KV_0001.DXF", false);
        if (c.failedOnly)
            files.RemoveFailedResults();
        else
            files.RemoveUnwrittenResults();
        EXPECT_TRUE(fs::exists(dir / "&KV_0001.dat"));
        EXPECT_EQ(!fs::exists(dir / "&KV_0001.rtf"), c.bookGone);
        EXPECT_EQ(!fs::exists(dir / "&kv_0001.dxf"), c.drawingGone);
        EXPECT_EQ(!fs::exists(dir / "shared" / "b.dxf"), c.secondGone);
        EXPECT_TRUE(fs::is_symlink(dir / "&KV_0001_B.DXF"));
    }
    // A record's result that the list did not hold at the start goes too.
    WriteRaw(dir / "later.dxf", "old");
    CJsBaseData later = ItemWithTwoResults();
    later.AddResult("后加", "later.dxf", "&KV_0001.rtf");
    KvRunFiles files(ItemWithTwoResults());
    files.Written("&KV_0001.rtf", true);
    files.RemoveUnwrittenResults(&later);
    EXPECT_FALSE(fs::exists(dir / "later.dxf"));
    EXPECT_TRUE(fs::exists(dir / "&KV_0001.rtf"));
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
