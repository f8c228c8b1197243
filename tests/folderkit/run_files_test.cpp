// A run's files: a file that cannot be written stops the run before anything is
// touched, and a write that fails is told with the files that hold the new run.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

class RunFilesTest : public KvWorkDirTest {
  protected:
    RunFilesTest() : KvWorkDirTest("kv_runfiles_") {}
    void TearDown() override {
        kv_seam::Reset(); // an unlink the seam fails would stop the folder's removal
        KvWorkDirTest::TearDown();
    }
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

// A work directory renamed while open, a new folder made at its old path: a run started in a
// dialog that was open meanwhile stops at its check, naming where the folder went, and nothing is
// written at either path.
TEST_F(RunFilesTest, ARunInAFolderRenamedSinceOpeningStopsAtItsCheck) {
    const std::filesystem::path moved = dir.string() + "-old";
    const std::string opened = G_strWorkPath;
    KvNoteOpenedWorkDir(opened);
    std::filesystem::rename(dir, moved);
    std::filesystem::create_directory(dir);
    KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    KvScriptedResponder r;
    EXPECT_FALSE(files.CheckWritable());
    KvForgetOpenedWorkDir();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(std::filesystem::is_empty(moved));
    std::filesystem::remove(dir);
    std::filesystem::rename(moved, dir); // the fixture removes its own folder
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_NE(r.questions[0].text.find("“" + opened + "”"), std::string::npos);
    EXPECT_NE(r.questions[0].text.find("“" + moved.string() + "/”"), std::string::npos);
}

// The box of the run's check names what stops it: a colleague's book (0644 in a
// group folder) with its owner and who can remove it; behind a link the file
// the link leads to, then the link; links that loop as a loop.
TEST_F(RunFilesTest, TheCheckNamesTheFileItsOwnerAndTheLinkItIsReachedBy) {
    std::filesystem::create_directory(dir / "books");
    const std::filesystem::path book = dir / "books" / "A.RTF";
    WriteRaw(book, "their book");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(book.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
    }
    kv_seam::DenyWrite(book.string());
    std::filesystem::create_symlink(book, dir / "&KV_0001.rtf");
    std::filesystem::create_symlink("&KV_0001_B.DXF", dir / "&KV_0001.DXF");
    std::filesystem::create_symlink("&KV_0001.DXF", dir / "&KV_0001_B.DXF");
    // Kept from this user as a sticky folder keeps it: only then is it said who can remove it.
    kv_seam::KeepFromReplacing(book.string());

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

// Files of several names that the folder keeps from this user (a backup's hard links): one
// refusal names every one, up to twenty and the rest counted. A book whose name was removed after
// that refusal is told at the next, which then no longer says that nothing changed; a drawing the
// item never had is not told.
TEST_F(RunFilesTest, ARefusalNamesEveryFileKeptForItsNamesAndABookRemovedSince) {
    namespace fs = std::filesystem;
    const fs::path backup = dir / "backup";
    fs::create_directory(backup);
    std::vector<std::string> names = {"&KV_0001.dat"}; // the record, then its books
    for (int i = 0; i < 21; ++i)
        names.push_back("&KV_0001_" + std::to_string(i) + ".RTF");
    KvRunFiles run;
    for (const std::string &n : names) {
        WriteRaw(dir / n, n);
        fs::create_hard_link(dir / n, backup / n);
        kv_seam::KeepFromReplacing((dir / n).string());
        if (n == names[0])
            run.Add(n);
        else
            run.AddResult(n);
    }
    run.AddResult("&KV_0001.DXF"); // never written
    KvScriptedResponder r;
    EXPECT_FALSE(run.CheckWritable());
    ASSERT_EQ(r.questions.size(), 1u);
    std::string text = r.questions[0].text;
    // The folder named once, each file by its name there; one owner: one step for the twenty.
    EXPECT_NE(text.find("以下文件在文件夹 " + dir.string() + " 中，"), std::string::npos) << text;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(text.find("    " + names[i] + "（共 2 个名字；") != std::string::npos, i < 20)
            << names[i] << "\n"
            << text;
        EXPECT_EQ(text.find((dir / names[i]).string()), std::string::npos) << text;
    }
    EXPECT_NE(text.find("……另有2个文件\n"), std::string::npos) << text;
    const size_t step = text.find("\n    " + KvUserName(::geteuid()) + "：cp -p ");
    ASSERT_NE(step, std::string::npos) << text;
    const std::string line = text.substr(step + 1, text.find('\n', step + 1) - step - 1);
    size_t copies = 0;
    for (size_t at = line.find("cp -p --remove-destination '"); at != std::string::npos;
         at = line.find("cp -p --remove-destination '", at + 1))
        ++copies;
    EXPECT_EQ(copies, 20u) << line;
    EXPECT_EQ(text.find("cp -p ", step + line.size()), std::string::npos) << text;
    EXPECT_NE(text.find(kKvRunNotStarted), std::string::npos) << text;

    const fs::path removed = dir / names[1];
    fs::remove(removed);
    EXPECT_FALSE(run.CheckWritable());
    ASSERT_EQ(r.questions.size(), 2u);
    text = r.questions[1].text;
    EXPECT_EQ(text.find("均未改动"), std::string::npos) << text;
    const std::string since = "以下计算书和图形在上一次拒绝计算之后已被删除";
    ASSERT_NE(text.find(since), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find(since)).find((dir / "&KV_0001.DXF").string()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    " + removed.string()), std::string::npos) << text;
    for (const std::string &n : names)
        EXPECT_EQ(ReadRaw(backup / n), n);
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
// result reached through a link loses the link, never the file it leads to; a
// listed file found in another case is the one removed.
TEST_F(RunFilesTest, TheRunsEndRemovesExactlyWhatTheRunDidNotWrite) {
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        bool failedOnly; // RemoveFailedResults rather than RemoveUnwrittenResults
        bool bookGone, drawingGone, secondGone; // secondGone: the second drawing's link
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
        EXPECT_EQ(ReadRaw(dir / "shared" / "b.dxf"), "old second drawing");
        EXPECT_EQ(!fs::exists(fs::symlink_status(dir / "&KV_0001_B.DXF")), c.secondGone);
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

// The directory is read once for the list and its check; a book made after
// the check in another case than the record's (by this run, or left by
// another program) is still the one found at the run's end.
TEST_F(RunFilesTest, AFileMadeAfterTheCheckIsFoundAtTheRunsEnd) {
    namespace fs = std::filesystem;
    KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
    KvScriptedResponder r;
    ASSERT_TRUE(files.CheckWritable());
    WriteRaw(dir / "&kv_0001.RTF", "new book");
    WriteRaw(dir / "&kv_0001_b.dxf", "someone's drawing");
    files.Written("&kv_0001.RTF", true);
    EXPECT_TRUE(files.WrittenOk("&KV_0001.rtf"));
    EXPECT_FALSE(files.NotWrittenResult("&KV_0001.rtf"));
    EXPECT_TRUE(files.NotWrittenResult("&KV_0001_B.DXF"));
    files.RemoveUnwrittenResults();
    EXPECT_EQ(ReadRaw(dir / "&kv_0001.RTF"), "new book");
    EXPECT_FALSE(fs::exists(dir / "&kv_0001_b.dxf"));
    EXPECT_TRUE(files.TellFailures());
    EXPECT_TRUE(r.questions.empty());
}

// A book or drawing the run did not write that cannot be removed (another
// user's in a sticky folder) is emptied in place, never through a link to a
// file elsewhere; one that cannot be emptied either is named in the run's end
// box as an earlier run's, and one with another name is left whole, named as
// not this run's.
TEST_F(RunFilesTest, AResultThatCannotBeRemovedIsEmptiedOrNamedAsAnEarlierRuns) {
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        bool linked, removable, writable;
        const char *left; // the drawing's bytes after the run's end, "-" when gone
        bool named;
        bool foreign = false;  // the link is another user's, leading to a file not of that user's
        bool twoNames = false; // the drawing has a second name beside the project
    } cases[] = {
        {"removable", false, true, true, "-", false},
        {"not removable: emptied", false, false, true, "", false},
        {"linked, not removable: named, never emptied through the link", true, false, true,
         "old drawing", true},
        {"neither removable nor writable: named", false, false, false, "old drawing", true},
        {"another user's link: only the link goes", true, true, true, "old drawing", false, true},
        {"another user's link, not removable: named, never emptied through it", true, false, true,
         "old drawing", true, true},
        {"not removable, a second name: left whole, named", false, false, true, "old drawing", true,
         false, true},
        {"removable, a second name: the name goes, the other keeps its bytes", false, true, true,
         "-", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.foreign && ::geteuid() != 0)
            continue; // a link of another uid's is made with lchown as root
        kv_seam::Reset();
        fs::remove(dir / "&KV_0001.DXF");
        fs::path drawing = dir / "&KV_0001.DXF";
        if (c.linked) {
            fs::create_directories(dir / "shared");
            drawing = dir / "shared" / "a.dxf";
            fs::create_symlink(drawing, dir / "&KV_0001.DXF");
            if (c.foreign) {
                ASSERT_EQ(::lchown((dir / "&KV_0001.DXF").c_str(), kv_seam::kForeignId,
                                   kv_seam::kForeignId),
                          0);
            }
        }
        WriteRaw(drawing, "old drawing");
        fs::remove(dir / "archive.dxf");
        if (c.twoNames)
            fs::create_hard_link(drawing, dir / "archive.dxf");
        // what the run removes: the name, a link as a link
        const fs::path removed = c.linked ? dir / "&KV_0001.DXF" : drawing;
        if (!c.removable && c.twoNames)
            kv_seam::KeepFromReplacing(removed.string()); // a sticky folder keeps it
        else if (!c.removable)
            kv_seam::FailUnlink(removed.string());
        if (!c.writable)
            kv_seam::DenyWrite(drawing.string());
        KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
        files.Written("&KV_0001.rtf", true);
        files.Written("&KV_0001.dat", true);
        KvScriptedResponder r;
        files.RemoveUnwrittenResults();
        files.RemoveUnwrittenResults();    // again at the run's end: still one name in the box
        EXPECT_TRUE(files.TellFailures()); // every write of the run went through
        EXPECT_EQ(fs::exists(drawing) ? ReadRaw(drawing) : std::string("-"), c.left);
        if (c.twoNames) {
            EXPECT_EQ(ReadRaw(dir / "archive.dxf"), "old drawing");
        }
        if (c.linked) {
            EXPECT_EQ(fs::is_symlink(dir / "&KV_0001.DXF"), !c.removable);
        }
        ASSERT_EQ(r.questions.size(), c.named ? 1u : 0u);
        if (c.named) {
            const std::string &text = r.questions[0].text;
            const size_t at = text.find(removed.string());
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.find(removed.string(), at + 1), std::string::npos) << text;
            EXPECT_LT(text.find(c.twoNames ? "还有别的名字" : "以前计算的结果"), at) << text;
            EXPECT_EQ(text.find(kKvRunFileWriteFailed), std::string::npos) << text;
        }
    }
}

// The files a box lists under head, each ending with '\n'; "" when there is no such list.
std::string ListUnder(const std::string &text, const std::string &head) {
    const size_t at = text.find(head + "\n");
    if (at == std::string::npos)
        return std::string();
    std::string list;
    for (size_t line = at + head.size() + 1; line < text.size();) {
        const size_t end = std::min(text.find('\n', line), text.size());
        if (text.compare(line, G_strWorkPath.size(), G_strWorkPath) != 0)
            break;
        list += text.substr(line, end - line) + "\n";
        line = end + 1;
    }
    return list;
}

// A run that fails as a whole (its calculation did not finish, or its data
// file was not saved after its book and drawings were written) leaves none of
// its books and drawings: the data file stays, the box says why, names what
// went (what could only be emptied apart) and, for the data file, that
// nothing of the run was saved.
TEST_F(RunFilesTest, AFailedRunRemovesEveryBookAndDrawingItWrote) {
    namespace fs = std::filesystem;
    enum Book { Removed, Emptied, Stays }; // Emptied: not removable; Stays: nor writable
    const struct {
        const char *name;
        const char *why; // Fail's reason, null when the run is not failed by its calculation
        bool dataOk;
        bool box;
        const char *says;
        Book book = Removed;
    } cases[] = {
        {"did not finish", kKvRunNotFinished, true, true, kKvRunNotFinished},
        {"did not finish, told already", "", true, false, ""},
        {"did not finish, the book emptied", kKvRunNotFinished, true, true, kKvRunNotFinished,
         Emptied},
        {"data file not saved", nullptr, false, true, "本次计算的结果没有保存"},
        {"data file not saved, the book stays", nullptr, false, true,
         "不是本项目现有数据的计算结果", Stays},
    };
    const std::string book = G_strWorkPath + "&KV_0001.rtf";
    const std::string drawing = G_strWorkPath + "&KV_0001.DXF";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv_seam::Reset();
        WriteRaw(dir / "&KV_0001.dat", "older data");
        WriteRaw(dir / "&KV_0001.rtf", "this run's book");
        WriteRaw(dir / "&KV_0001.DXF", "this run's drawing");
        WriteRaw(dir / "&KV_0001_B.DXF", "older drawing");
        KvRunFiles files(ItemWithTwoResults(), "&KV_0001.dat");
        files.Written("&KV_0001.rtf", true);
        files.Written("&KV_0001.DXF", true);
        EXPECT_TRUE(files.WrittenOk("&KV_0001.rtf"));
        if (c.why)
            files.Fail(c.why);
        files.Written("&KV_0001.dat", c.dataOk);
        if (c.book != Removed)
            kv_seam::FailUnlink(book);
        if (c.book == Stays)
            kv_seam::DenyWrite(book);
        EXPECT_TRUE(files.RunFailed());
        EXPECT_FALSE(files.WrittenOk("&KV_0001.rtf")); // never shown as this run's
        KvScriptedResponder r;
        files.RemoveUnwrittenResults();
        EXPECT_FALSE(files.TellFailures());
        EXPECT_TRUE(fs::exists(dir / "&KV_0001.dat"));
        EXPECT_EQ(fs::exists(book) ? ReadRaw(book) : std::string("-"), c.book == Removed ? "-"
                                                                       : c.book == Emptied
                                                                           ? ""
                                                                           : "this run's book");
        for (const char *f : {"&KV_0001.DXF", "&KV_0001_B.DXF"})
            EXPECT_FALSE(fs::exists(dir / f)) << f;
        ASSERT_EQ(r.questions.size(), c.box ? 1u : 0u);
        if (!c.box)
            continue;
        const std::string &text = r.questions[0].text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find(book), std::string::npos) << text;
        // The older drawing is no book of this run: removed, never named.
        EXPECT_EQ(ListUnder(text, "本次计算写出的以下计算书和图形已删除:"),
                  (c.book == Removed ? book + "\n" : std::string()) + drawing + "\n")
            << text;
        EXPECT_EQ(ListUnder(text, "本次计算写出的以下计算书和图形不能删除, 已清空:"),
                  c.book == Emptied ? book + "\n" : std::string())
            << text;
        EXPECT_EQ(text.find("本次计算的结果在以下文件中"), std::string::npos) << text;
        EXPECT_EQ(text.find(G_strWorkPath + "&KV_0001.dat") != std::string::npos, !c.dataOk)
            << text;
    }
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
