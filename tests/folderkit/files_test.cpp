// The file layer must keep GBK on disk and UTF-8 inside, find names whatever their case, and never
// lose the old file on a failed save.
#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FilesTest : public KvWorkDirTest {
  protected:
    FilesTest() : KvWorkDirTest("kv_files_") {}
    // No temporary file may be left behind.
    int EntryCount() const {
        return static_cast<int>(std::distance(fs::directory_iterator(dir), {}));
    }
};

} // namespace

TEST_F(FilesTest, TextIsGbkOnDiskAndUtf8Inside) {
    const std::string path = (dir / "a.txt").string();
    FILE *fp = KvFopen(path, "wt");
    ASSERT_NE(fp, nullptr);
    std::fprintf(fp, "%s,%d\n", "文件类型", 7);
    ASSERT_EQ(std::fclose(fp), 0);
    // 文 CE C4, 件 BC FE, 类 C0 E0, 型 D0 CD in GBK.
    EXPECT_EQ(ReadRaw(path), "\xCE\xC4\xBC\xFE\xC0\xE0\xD0\xCD,7\n");

    fp = KvFopen(path, "rt");
    ASSERT_NE(fp, nullptr);
    char buf[64];
    ASSERT_NE(std::fgets(buf, sizeof buf, fp), nullptr);
    EXPECT_STREQ(buf, "文件类型,7\n");
    std::fclose(fp);
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FilesTest, CrLfReadsAsLfInTextModeOnly) {
    WriteRaw(dir / "crlf.txt", "a\r\nb\r\n");
    std::string text;
    ASSERT_TRUE(KvReadTextFile((dir / "crlf.txt").string(), text));
    EXPECT_EQ(text, "a\nb\n");
    std::string bytes;
    ASSERT_TRUE(KvReadBinaryFile((dir / "crlf.txt").string(), bytes));
    EXPECT_EQ(bytes, "a\r\nb\r\n");
}

TEST_F(FilesTest, BinaryModeKeepsBytes) {
    const std::string bytes("\x00\xFF\xCE\r\n\x80", 6);
    ASSERT_TRUE(KvWriteBinaryFile((dir / "Kavrell.PRJ").string(), bytes));
    EXPECT_EQ(ReadRaw(dir / "Kavrell.PRJ"), bytes);
    FILE *fp = KvFopen((dir / "kavrell.prj").string(), "rb");
    ASSERT_NE(fp, nullptr);
    char got[16];
    EXPECT_EQ(std::fread(got, 1, sizeof got, fp), 6u);
    std::fclose(fp);
    EXPECT_EQ(std::string(got, 6), bytes);
}

TEST_F(FilesTest, NamesAreMatchedWithoutRegardToCase) {
    WriteRaw(dir / "WLLG_StrLdA-1.DAT", "x\n");
    EXPECT_EQ(KvResolvePath((dir / "wllg_strlda-1.dat").string()),
              (dir / "WLLG_StrLdA-1.DAT").string());
    EXPECT_EQ(KvResolvePath(dir.string() + "\\WLLG_STRLDA-1.DAT"),
              (dir / "WLLG_StrLdA-1.DAT").string());
    EXPECT_EQ(if_file_exist((dir / "WLLG_STRLDA-1.dat").string().c_str()), 1);

    // Writing through another case replaces the existing file, creates no second one.
    ASSERT_TRUE(KvWriteTextFile((dir / "WLLG_STRLDA-1.DAT").string(), "y\n"));
    EXPECT_EQ(ReadRaw(dir / "WLLG_StrLdA-1.DAT"), "y\n");
    EXPECT_EQ(EntryCount(), 1);

    // A new file keeps the name as given.
    ASSERT_TRUE(KvWriteTextFile((dir / "New.Dat").string(), ""));
    EXPECT_TRUE(fs::exists(dir / "New.Dat"));
    EXPECT_EQ(if_file_exist((dir / "missing.dat").string().c_str()), 0);
}

TEST_F(FilesTest, OpenFileCountsAndUsesWorkPath) {
    JS_OpenFileNum = 0;
    JS_ERROR_CODE = 0;
    FILE *fp = open_file("Message.Box", "wt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(JS_OpenFileNum, 1);
    std::fputs("计算完成\n", fp);
    std::fclose(fp);
    --JS_OpenFileNum;
    EXPECT_TRUE(fs::exists(dir / "Message.Box"));

    fp = open_file_no_comment("MESSAGE.BOX", "rt");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    --JS_OpenFileNum;

    {
        KvMessageRecorder rec; // clears JS_ERROR_CODE when done
        EXPECT_EQ(open_file_no_comment("none.dat", "rt"), nullptr);
        EXPECT_TRUE(rec.lines.empty());
        EXPECT_EQ(open_file("none.dat", "rt"), nullptr);
        ASSERT_EQ(rec.lines.size(), 1u);
        EXPECT_EQ(rec.lines[0].first, 301);
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_EQ(JS_OpenFileNum, 0);
    }

    EXPECT_EQ(RemoveFile_InWorkPath("message.box"), 1);
    EXPECT_FALSE(fs::exists(dir / "Message.Box"));
    EXPECT_EQ(RemoveFile_InWorkPath("message.box"), 0);
}

TEST_F(FilesTest, FailedSaveKeepsTheOldFile) {
    const fs::path target = dir / "item.dat";
    WriteRaw(target, "old\n");

    // The file vanishes from under the stream before the close: fclose fails.
    FILE *fp = KvFopen(target.string(), "wt");
    ASSERT_NE(fp, nullptr);
    std::fputs("new\n", fp);
    for (auto &e : fs::directory_iterator(dir))
        if (e.path() != target)
            fs::remove(e.path());
    EXPECT_EQ(std::fclose(fp), EOF);
    EXPECT_EQ(ReadRaw(target), "old\n");

    // Target is a directory; directory missing: the open fails at once.
    fs::create_directory(dir / "sub.dat");
    EXPECT_EQ(KvFopen((dir / "sub.dat").string(), "w"), nullptr);
    EXPECT_FALSE(KvWriteTextFile((dir / "nodir" / "x.dat").string(), "x"));
    EXPECT_EQ(ReadRaw(target), "old\n");
    EXPECT_EQ(EntryCount(), 2);
}

TEST_F(FilesTest, UpdateAndAppendModesRewriteOnClose) {
    const fs::path target = dir / "r.rtf";
    WriteRaw(target, "{\\rtf1 abc}\n");
    FILE *fp = KvFopen(target.string(), "r+");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fseek(fp, -2, SEEK_END), 0);
    std::fputs("\n\ndef}\n", fp);
    ASSERT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(ReadRaw(target), "{\\rtf1 abc\n\ndef}\n");

    fp = KvFopen(target.string(), "a");
    ASSERT_NE(fp, nullptr);
    std::fputs("x", fp);
    ASSERT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(ReadRaw(target), "{\\rtf1 abc\n\ndef}\nx");

    // A header rewritten after the body, as a count line written last.
    fp = KvFopen((dir / "YS.FB").string(), "wt");
    std::fprintf(fp, "%08d\n", 0);
    std::fprintf(fp, "1,1\n2,3\n");
    std::rewind(fp);
    std::fprintf(fp, "%08d\n", 2);
    ASSERT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(ReadRaw(dir / "YS.FB"), "00000002\n1,1\n2,3\n");
    EXPECT_EQ(EntryCount(), 2);
}

TEST_F(FilesTest, CompareAndMakeDirectory) {
    WriteRaw(dir / "a", "same");
    WriteRaw(dir / "b", "same");
    WriteRaw(dir / "c", "samf");
    EXPECT_NE(FileCompare((dir / "a").c_str(), (dir / "b").c_str()), 0);
    EXPECT_EQ(FileCompare((dir / "a").c_str(), (dir / "c").c_str()), 0);
    EXPECT_EQ(FileCompare((dir / "a").c_str(), (dir / "none").c_str()), 0);

    const fs::path deep = dir / "x" / "y" / "z";
    EXPECT_EQ(MakeDirectory((deep.string() + "/").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(MakeDirectory(deep.c_str()), 1);
    EXPECT_EQ(MakeDirectory((dir / "a" / "q").c_str()), 0); // a is a file
}

// Each copy before a write-over gets a name of its own; earlier copies stay as they were.
TEST_F(FilesTest, BadCopiesTakeTheNextFreeNameBesideTheFile) {
    const std::string bytes = std::string("LAYOUT,1\r\n\xb9\xb9\0", 13);
    WriteRaw(dir / "P_KV_StrLdB-1.DAT", bytes);
    WriteRaw(dir / "P_KV_StrLdB-1.DAT.BAD2", "older");             // taken, in another case
    const std::string given = G_strWorkPath + "p_kv_strldb-1.dat"; // found whatever its case
    EXPECT_EQ(KvKeepBadCopy(given), (dir / "P_KV_StrLdB-1.DAT.bad").string());
    const std::string changed = bytes + "2";
    WriteRaw(dir / "P_KV_StrLdB-1.DAT", changed);
    EXPECT_EQ(KvKeepBadCopy("P_KV_StrLdB-1.DAT"), (dir / "P_KV_StrLdB-1.DAT.bad3").string());
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT.bad"), bytes);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT.bad3"), changed);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT.BAD2"), "older");
    EXPECT_EQ(KvKeepBadCopy("missing.DAT"), "");
    EXPECT_EQ(EntryCount(), 4);
}

// A copy killed part-way is never taken for a whole one: no ".bad" name holds part of the bytes,
// and the next keep makes the copy whole under the first name.
TEST_F(FilesTest, ABadCopyKilledPartWayLeavesNoCopyName) {
    const std::string bytes(500 << 10, 'r'); // within a record's limit
    WriteRaw(dir / "R.PRJ", bytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kv_seam::KillAfterBytes(300 << 10);
        const bool kept = !KvKeepBadCopy("R.PRJ").empty();
        ::_exit(kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(fs::exists(dir / "R.PRJ.bad")) << "a part-written copy under the copy's name";
    EXPECT_EQ(KvKeepBadCopy("R.PRJ"), (dir / "R.PRJ.bad").string());
    EXPECT_TRUE(ReadRaw(dir / "R.PRJ.bad") == bytes);
}

// A content already kept is not kept again: the copy that holds it, in any case and under any
// number, is the one named; a content not kept yet gets the next free name.
TEST_F(FilesTest, BadCopyIsMadeOnceForEachContent) {
    const struct {
        const char *name;
        const char *content; // of the file when it is kept
        const char *copy;    // the copy named
    } steps[] = {
        {"first refusal", "A", "R.PRJ.bad"},
        {"same again", "A", "R.PRJ.bad"},
        {"third time", "A", "R.PRJ.bad"},
        {"changed", "B", "R.PRJ.bad2"},
        {"back to the first", "A", "R.PRJ.bad"},
        {"held by a copy in another case", "C", "R.PRJ.BAD7"},
        {"a prefix of a copy", "B2", "R.PRJ.bad3"},
    };
    WriteRaw(dir / "R.PRJ.BAD7", "C");
    WriteRaw(dir / "R.PRJ.bad07", "B2"); // not a copy name
    WriteRaw(dir / "R.PRJ.badx", "B2");  // nor this
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        WriteRaw(dir / "R.PRJ", s.content);
        EXPECT_EQ(KvKeepBadCopy("R.PRJ"), (dir / s.copy).string());
        EXPECT_EQ(ReadRaw(dir / s.copy), s.content);
    }
    EXPECT_EQ(EntryCount(), 7); // the file, the 3 put beside it and the 3 copies made
}

TEST_F(FilesTest, StreamLeftOpenIsSavedAtExit) {
    const fs::path target = dir / "left_open.txt";
    EXPECT_EXIT(
        {
            FILE *fp = KvFopen(target.string(), "w");
            std::fputs("钢筋\n", fp);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadRaw(target), "\xB8\xD6\xBD\xEE\n");
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FilesTest, WritingThroughALinkReplacesItsTarget) {
    fs::create_directory(dir / "real");
    WriteRaw(dir / "real" / "a.dat", "old\n");
    fs::create_symlink(dir / "real" / "a.dat", dir / "link.dat");
    ASSERT_TRUE(KvWriteTextFile((dir / "link.dat").string(), "new\n"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(ReadRaw(dir / "real" / "a.dat"), "new\n");
}

namespace {
struct stat StatOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}
} // namespace

// A file replaced in a project shared by a group keeps the group and the mode
// the group relies on, whatever the writer's umask and primary group.
TEST_F(FilesTest, ReplacedFileKeepsItsGroupAndMode) {
    const struct {
        const char *name;
        KvWriteKind kind;
        mode_t mode;
        gid_t gid;
    } cases[] = {
        {"group-writable book", KvWriteKind::Book, 0664, 4242},
        {"group-writable data file", KvWriteKind::Record, 0664, 4243},
        {"private record", KvWriteKind::Record, 0600, 4244},
        {"set-group-ID drawing", KvWriteKind::Book, 02664, 4245},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / "A.RTF";
        WriteRaw(p, "old");
        ASSERT_EQ(::chown(p.c_str(), static_cast<uid_t>(-1), c.gid), 0);
        ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
        ASSERT_TRUE(KvWriteTextFile(p.string(), "new", c.kind));
        const struct stat st = StatOf(p);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(ReadRaw(p), "new");
        EXPECT_EQ(EntryCount(), 1);
    }
}

// A writer outside the old file's group cannot give the new file that group:
// the write is still done, with the writer's own group and the old mode.
TEST_F(FilesTest, GroupTheWriterIsNotInLeavesTheWritersOwn) {
    const fs::path p = dir / "B.RTF";
    WriteRaw(p, "old");
    ASSERT_EQ(::chown(p.c_str(), 0, 4242), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    const gid_t other = kv_seam::kForeignId;
    // Another user whose only group is not the file's.
    ASSERT_EQ(kv_user::RunChar({other, other, {}},
                               [&] {
                                   return KvWriteTextFile(p.string(), "new", KvWriteKind::Book)
                                              ? '1'
                                              : '0';
                               }),
              '1');
    const struct stat st = StatOf(p);
    EXPECT_EQ(ReadRaw(p), "new");
    EXPECT_EQ(st.st_uid, other);
    EXPECT_EQ(st.st_gid, other);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// A link in the work directory stays a link: writes go to the file it names,
// whatever the case of the name written, and one that names no file yet
// creates that file where its directory exists. A removal takes the link, as
// rm does: the file it led to keeps its bytes.
TEST_F(FilesTest, WritesAndRemovalsGoThroughLinks) {
    fs::create_directory(dir / "real");
    const struct {
        const char *name;
        const char *link;    // in dir
        const char *linkTo;  // as stored in the link
        const char *written; // the name the write is given
        const char *fileOld; // under dir before (at landsIn); nullptr: none
        const char *landsIn; // under dir; nullptr: the write fails
    } cases[] = {
        {"existing target", "a.dat", "real/A.DAT", "a.dat", "old", "real/A.DAT"},
        {"link found in another case", "B.rtf", "real/B.RTF", "b.RTF", "old", "real/B.RTF"},
        {"absolute link to nothing", "c.dat", nullptr, "c.dat", nullptr, "real/C.DAT"},
        {"relative link to nothing", "d.dat", "real/D.DAT", "d.dat", nullptr, "real/D.DAT"},
        {"link to nothing, file there in another case", "e.dat", "real/e.dat", "e.dat", "old",
         "real/E.DAT"},
        {"link into a missing directory", "f.dat", "gone/F.DAT", "f.dat", nullptr, nullptr},
        {"link to itself", "g.dat", "g.dat", "g.dat", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = dir / c.link;
        if (c.linkTo)
            fs::create_symlink(c.linkTo, link);
        else
            fs::create_symlink(dir / "real" / "C.DAT", link); // absolute
        if (c.fileOld)
            WriteRaw(dir / c.landsIn, c.fileOld);
        const bool ok = KvWriteTextFile((dir / c.written).string(), "new\n", KvWriteKind::Book);
        EXPECT_TRUE(fs::is_symlink(link));
        if (!c.landsIn) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(ReadRaw(dir / c.landsIn), "new\n");
        // Removing the book takes the link; the file keeps its bytes, and the
        // next write makes a file of the work directory's own at the name.
        EXPECT_EQ(RemoveFile_InWorkPath(c.written), 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        EXPECT_EQ(ReadRaw(dir / c.landsIn), "new\n");
        EXPECT_EQ(RemoveFile_InWorkPath(c.written), 0); // nothing left to remove
        ASSERT_TRUE(KvWriteTextFile((dir / c.written).string(), "again\n", KvWriteKind::Book));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.written)));
        EXPECT_EQ(ReadRaw(dir / c.landsIn), "new\n");
    }
    EXPECT_FALSE(KvCanWriteFile((dir / "f.dat").string()));
    EXPECT_FALSE(KvCanWriteFile((dir / "g.dat").string()));
    // A link that leads nowhere goes as any link does.
    EXPECT_TRUE(KvRemoveName((dir / "g.dat").string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "g.dat")));
}

// A scratch file another user left (0644, not ours) is replaced and the new
// content is this run's; where no file can be made beside it either, the
// open fails and the old file stays. Books are not replaced that way.
TEST_F(FilesTest, ScratchFileOfAnotherUserIsReplaced) {
    kv_seam::Scope seam;
    const fs::path box = dir / "Message.Box";
    WriteRaw(box, "another user's result\n");
    kv_seam::MakeForeign(box.string());

    FILE *fp = open_file_no_comment("message.box", "wt", KvWriteKind::Scratch);
    ASSERT_NE(fp, nullptr);
    --JS_OpenFileNum;
    std::fputs("本次结果\n", fp);
    ASSERT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(ReadRaw(box), "\xB1\xBE\xB4\xCE\xBD\xE1\xB9\xFB\n"); // 本次结果 in GBK
    struct stat st = StatOf(box);
    EXPECT_EQ(st.st_uid, ::geteuid()); // ours now
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(EntryCount(), 1);

    // Appending reads the other user's lines first.
    kv_seam::MakeForeign(box.string());
    fp = KvFopen(box.string(), "a", KvWriteKind::Scratch);
    ASSERT_NE(fp, nullptr);
    std::fputs("+\n", fp);
    ASSERT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(ReadRaw(box), "\xB1\xBE\xB4\xCE\xBD\xE1\xB9\xFB\n+\n");

    const fs::path book = dir / "A.RTF";
    WriteRaw(book, "old");
    kv_seam::MakeForeign(book.string());
    EXPECT_FALSE(KvWriteTextFile(book.string(), "new", KvWriteKind::Book));

    kv_seam::MakeForeign(box.string());
    kv_seam::DenyWrite(dir.string());
    errno = 0;
    EXPECT_EQ(KvFopen(box.string(), "wt", KvWriteKind::Scratch), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadRaw(box), "\xB1\xBE\xB4\xCE\xBD\xE1\xB9\xFB\n+\n");
    EXPECT_EQ(ReadRaw(book), "old");
    EXPECT_EQ(EntryCount(), 2);
}

// The same for a real second user, whom the system refuses the open itself.
TEST_F(FilesTest, ScratchFileOfAnotherUserIsReplacedForThatUser) {
    const fs::path box = dir / "Message.Box";
    WriteRaw(box, "root's\n");
    ASSERT_EQ(::chmod(box.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    const gid_t other = kv_seam::kForeignId;
    EXPECT_EQ(kv_user::RunChar({other, other, {}},
                               [&] {
                                   return KvWriteTextFile(box.string(), "mine\n",
                                                          KvWriteKind::Scratch)
                                              ? '1'
                                              : '0';
                               }),
              '1');
    EXPECT_EQ(ReadRaw(box), "mine\n");
    EXPECT_EQ(StatOf(box).st_uid, kv_seam::kForeignId);
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FilesTest, LongNameStillSavesAtomically) {
    const std::string name(250, 'n');
    ASSERT_TRUE(KvWriteTextFile((dir / name).string(), "a\n"));
    ASSERT_TRUE(KvWriteTextFile((dir / name).string(), "b\n"));
    EXPECT_EQ(ReadRaw(dir / name), "b\n");
    EXPECT_EQ(EntryCount(), 1);
}

// The settings directory follows KV_WINDIR, then XDG_CONFIG_HOME (absolute only),
// then HOME; the exchange file lies in it, which is created when missing.
TEST(SettingsDir, EnvironmentDecidesAndTheExchangeFileLiesThere) {
    const auto keep = [](const char *name) {
        const char *v = std::getenv(name);
        return std::make_pair(std::string(name), v ? std::optional<std::string>(v) : std::nullopt);
    };
    const auto saved = {keep("KV_WINDIR"), keep("XDG_CONFIG_HOME"), keep("HOME")};
    struct Case {
        const char *name, *windir, *xdg, *home, *expected;
    } const cases[] = {
        {"KV_WINDIR wins", "/w/kv", "/x", "/h", "/w/kv/"},
        {"XDG_CONFIG_HOME", nullptr, "/x", "/h", "/x/KV/"},
        {"relative XDG ignored", nullptr, "rel", "/h", "/h/.config/KV/"},
        {"HOME", nullptr, nullptr, "/h", "/h/.config/KV/"},
    };
    for (const Case &c : cases) {
        for (auto [name, value] :
             {std::make_pair("KV_WINDIR", c.windir), std::make_pair("XDG_CONFIG_HOME", c.xdg),
              std::make_pair("HOME", c.home)})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(KvSettingsDir(), c.expected) << c.name;
    }
    const std::string dir = KvTestTempDir("settings") + "new/";
    setenv("KV_WINDIR", dir.c_str(), 1);
    EXPECT_EQ(KvExchangeFilePath(), dir + "ExOut.ini");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(KvTestTempDir("settings"));
    for (const auto &[name, value] : saved)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

// A save killed mid-way leaves its temporary file; a save lists no folder for
// such files, and the next opening removes every one whose process is gone,
// leaving everything else.
TEST_F(FilesTest, TheOpeningRemovesStaleTemporaryFilesASaveLeavesThem) {
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0); // reaped: no such process any more
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::vector<std::string> stale = {".A.LB.kvtmp" + dead + "_1",
                                            ".A.LB.kvtmp" + dead + "_17",
                                            ".B.LB.kvtmp" + dead + "_1"}; // another target's
    const std::vector<std::string> kept = {
        ".A.LB.kvtmp" + alive + "_1", // a save of a process still running
        ".A.LB.kvtmp" + dead + "_X",  // not one of ours
        ".A.LB.kvtmp" + dead,
    };
    for (const auto &n : stale)
        WriteRaw(dir / n, "half");
    for (const auto &n : kept)
        WriteRaw(dir / n, "half");
    ASSERT_TRUE(KvWriteTextFile((dir / "A.LB").string(), "new\n"));
    for (const auto &n : stale) // a save lists no folder for them
        EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_TRUE(KvRestoreInPlaceBackups(dir.string()).left.empty());
    for (const auto &n : stale)
        EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto &n : kept)
        EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_EQ(ReadRaw(dir / "A.LB"), "new\n");
}
