// A run's note: made before the run's first write and gone at its end; at the
// next opening a killed run's note clears the books and drawings of its item
// that its owner could have written, never the set of a run killed before its
// first write, never anything a planted note names.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/pid_namespace.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/name_lock.h"
#include "folderkit/process_seen.h"
#include "folderkit/run_note.h"
#include "folderkit/scratch_file.h"
#include "folderkit/workdir_id.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr gid_t kGroup = kv_seam::kForeignId;      // the folder's group
constexpr uid_t kOwner = kv_seam::kForeignId;      // the old books' owner, a member
constexpr uid_t kRunner = kv_seam::kForeignId + 1; // whose run is killed, a member
constexpr uid_t kTaker = kv_seam::kForeignId + 2;  // who opens the project next, a member

bool TestGroups(uid_t uid, std::vector<gid_t> &groups) {
    groups = {static_cast<gid_t>(uid), kGroup};
    return true;
}

kv_user::Ids Member(uid_t uid) {
    return {uid, uid, {kGroup}};
}

// A process number that runs no more.
long long DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Lets the file system's clock move on, so that a file made after is newer.
void Tick() {
    ::usleep(30000);
}

const char *const kBook = "&KV_0001.RTF";
const char *const kDrawing = "&KV_0001_1.DXF";
const char *const kRecordText = "XB\n1,2,3\n##Name,顶板一\n##ChaXun,配筋图,&KV_0001_1.DXF,&KV_0001."
                                "RTF\n##End\n";

CJsBaseData Item() {
    CJsBaseData r;
    r.m_strFileName = "&KV_0001";
    r.AddResult("配筋图", kDrawing, kBook);
    return r;
}

class RunNoteTest : public KvMembersWorkDirTest {
  protected:
    RunNoteTest() : KvMembersWorkDirTest("kv_runnote_", TestGroups) {}
    // The old run's set: record, book and drawing.
    void OldSet() {
        WriteRaw(dir / "&KV_0001.dat", Utf8ToGbk(kRecordText));
        WriteRaw(dir / kBook, "old book");
        WriteRaw(dir / kDrawing, "old drawing");
    }
    // A note of a run that is gone, as its owner left it in the test's folder,
    // naming its item and that folder; old: an older KV's, of three lines.
    fs::path Note(const std::string &item, uid_t uid, uid_t owner, long long pid = 0,
                  bool old = false) {
        KvRunNoteInfo info;
        info.pid = pid ? pid : DeadPid();
        info.host = "h";
        char host[256] = "";
        if (::gethostname(host, sizeof host) == 0 && host[0])
            info.host = host;
        info.time = 1;
        struct stat folder {};
        if (!old && ::stat(dir.c_str(), &folder) == 0) {
            info.item = item;
            info.dirIno = folder.st_ino;
            info.dirDev = folder.st_dev;
        }
        const fs::path p = dir / KvRunNoteName(item, uid);
        WriteRaw(p, KvRunNoteText(info));
        ::chown(p.c_str(), owner, kGroup);
        return p;
    }
    // The runner's note of the first item, of mode `mode`, left by a run killed after it wrote
    // its book (the book written after the note).
    fs::path KilledRunsNote(mode_t mode) {
        const fs::path note = Note("&KV_0001", kRunner, kRunner);
        EXPECT_EQ(::chmod(note.c_str(), mode), 0);
        Tick();
        WriteRaw(dir / kBook, "killed run's book");
        return note;
    }
    // The old set in a shared folder (root's, the group's, of mode folder), its
    // files owner's, of mode files, in the group.
    void SharedSet(mode_t folder, uid_t owner, mode_t files) {
        ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(dir.c_str(), folder), 0);
        OldSet();
        for (const char *n : {"&KV_0001.dat", kBook, kDrawing}) {
            ASSERT_EQ(::chown((dir / n).c_str(), owner, kGroup), 0);
            ASSERT_EQ(::chmod((dir / n).c_str(), files), 0);
        }
    }
    // A run of the item in a child (of uid, where given) that writes its book
    // (where book is given) after its check and then waits to be killed
    // (KillRun); -1 where its check refused it.
    pid_t StartRun(const char *book, uid_t uid = 0) {
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            if (uid != 0 && !kv_user::Become(Member(uid)))
                ::_exit(1);
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            if (run.CheckWritable()) {
                if (book) {
                    Tick();
                    KvWriteTextFile(G_strWorkPath + kBook, book, KvWriteKind::Book);
                }
                (void)!::write(ready[1], "w", 1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        const bool started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        if (!started)
            KillRun(child);
        return started ? child : -1;
    }
    static void KillRun(pid_t child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> found;
        for (const auto &e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".kvrun") != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    }
    kv_seam::Scope seam;
    const bool root = ::geteuid() == 0;
};

TEST(RunNoteText, ReadsWhatIsWrittenAndNothingElse) {
    KvRunNoteInfo info;
    info.pid = 4242;
    info.host = "build-7";
    info.time = 1765900000;
    KvRunNoteInfo back;
    ASSERT_TRUE(KvParseRunNote(KvRunNoteText(info), back)); // an older KV's three lines
    EXPECT_EQ(back.pid, 4242);
    EXPECT_EQ(back.host, "build-7");
    EXPECT_EQ(back.time, 1765900000);
    EXPECT_EQ(back.item, "");
    info.item = "&KV_0003";
    info.dirIno = 18446744073709551615ull;
    info.dirDev = 2049;
    EXPECT_EQ(KvRunNoteText(info),
              "KV run note 1\n4242\nbuild-7\n1765900000\n&KV_0003\n18446744073709551615 2049\n");
    KvRunNoteInfo whole;
    ASSERT_TRUE(KvParseRunNote(KvRunNoteText(info), whole));
    EXPECT_EQ(whole.item, "&KV_0003");
    EXPECT_EQ(whole.dirIno, 18446744073709551615ull);
    EXPECT_EQ(whole.dirDev, 2049u);
    const std::string head = kKvRunNoteHead;
    for (const std::string &bad :
         {head + "12\nh\n5\n&KV_0003\n", head + "12\nh\n5\n&KV_0003\n7 8\nmore\n",
          head + "12\nh\n5\na/b\n7 8\n", head + "12\nh\n5\n\n7 8\n", head + "12\nh\n5\nx\n7\n",
          head + "12\nh\n5\nx\n7 -8\n", head + "12\nh\n5\nx\n07 8\n", head + "12\nh\n5\nx\n7 8",
          head + "12\nh\n5\nx\n7  8\n"}) {
        KvRunNoteInfo kept = back;
        EXPECT_FALSE(KvParseRunNote(bad, kept)) << bad;
        EXPECT_EQ(kept.item, "");
    }
    for (const std::string &bad :
         {std::string(), head, head + "12\nh\n5", // no last line end
          head + "0\nh\n5\n", head + "012\nh\n5\n", head + "99999999\nh\n5\n", head + "12\n\n5\n",
          head + "12\nh\x01x\n5\n", head + "12\nh\n-5\n", head + "12\nh\n5\nmore\n",
          head + "12\n" + std::string(256, 'h') + "\n5\n",
          std::string("KV run note 2\n12\nh\n5\n")}) {
        KvRunNoteInfo kept = back;
        EXPECT_FALSE(KvParseRunNote(bad, kept)) << bad;
        EXPECT_EQ(kept.pid, 4242);
    }
}

TEST(RunNoteName, NamesTheItemAndUidOnly) {
    EXPECT_EQ(KvRunNoteName("&KV_0003", 1000), ".&KV_0003.kvrun1000");
    std::string item;
    uid_t uid = 0;
    ASSERT_TRUE(KvParseRunNoteName(".&KV_0003.kvrun1000", item, uid));
    EXPECT_EQ(item, "&KV_0003");
    EXPECT_EQ(uid, 1000u);
    EXPECT_EQ(KvRunNoteName("a/b", 1), "");
    EXPECT_EQ(KvRunNoteName("", 1), "");
    EXPECT_EQ(KvRunNoteName(std::string(250, 'x'), 1), "");
    for (const char *bad : {".&KV_0003.kvrun", ".&KV_0003.kvrunx", "&KV_0003.kvrun1", "..kvrun1",
                            ".&KV_0003.kvrun01", ".&KV_0003.kvrun99999999999", ".&KV_0003.kvrun12a",
                            ".&KV_0003.kvrun1.kvtmp5_ab", ".a:b.kvrun1"})
        EXPECT_FALSE(KvParseRunNoteName(bad, item, uid)) << bad;
    // The mark is the last one, the item all before it.
    ASSERT_TRUE(KvParseRunNoteName(".a.kvrun7.kvrun8", item, uid));
    EXPECT_EQ(item, "a.kvrun7");
    EXPECT_EQ(uid, 8u);
}

// The note lives as long as the run's files: made by the check, shared by a
// copy, gone with the last one; a check that refuses makes none.
TEST_F(RunNoteTest, TheCheckNotesTheItemAndTheRunsEndRemovesIt) {
    OldSet();
    const std::string name = KvRunNoteName("&KV_0001", ::geteuid());
    {
        KvRunFiles copy;
        {
            KvRunFiles run(Item(), "&KV_0001.dat");
            EXPECT_TRUE(Notes().empty());
            ASSERT_TRUE(run.CheckWritable());
            ASSERT_EQ(Notes(), std::vector<std::string>{name});
            KvRunNoteInfo info;
            ASSERT_TRUE(KvParseRunNote(ReadRaw(dir / name), info));
            EXPECT_EQ(info.pid, ::getpid());
            copy = run;
        }
        EXPECT_EQ(Notes().size(), 1u);
    }
    EXPECT_TRUE(Notes().empty());

    KvRunFiles refused(Item(), "&KV_0001.dat");
    fs::remove(dir / kBook);
    fs::create_directory(dir / kBook); // cannot be written
    KvScriptedResponder box;
    EXPECT_FALSE(refused.CheckWritable());
    EXPECT_TRUE(Notes().empty());
}

// A note of this user's at the item's name: one a KV of this user holds (its
// OS lock taken by this program, started before the note) refuses the run,
// the holder named; one left by a run that is gone is made anew.
TEST_F(RunNoteTest, ALiveNoteRefusesTheRunALeftOneIsTakenOver) {
    OldSet();
    Tick(); // the old set older than the note
    const fs::path note = Note("&KV_0001", ::geteuid(), ::geteuid(), 777);
    KvRunNoteInfo made;
    ASSERT_TRUE(KvParseRunNote(ReadRaw(note), made));
    made.time = static_cast<long long>(std::time(nullptr)); // after this program started
    WriteRaw(note, KvRunNoteText(made));
    {
        const int held = ::open(note.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        KvRunFiles run(Item(), "&KV_0001.dat");
        KvScriptedResponder box;
        EXPECT_FALSE(run.CheckWritable());
        ASSERT_EQ(box.questions.size(), 1u);
        EXPECT_NE(box.questions[0].text.find("进程号" + std::to_string(::getpid())),
                  std::string::npos)
            << box.questions[0].text;
        EXPECT_NE(box.questions[0].text.find(note.string()), std::string::npos);
        EXPECT_NE(box.questions[0].text.find(kKvRunNotStarted), std::string::npos);
        // The item as its list shows it, and what to do where that run never ends.
        EXPECT_NE(box.questions[0].text.find("项目“顶板一”（&KV_0001）正在另一个KV窗口中计算"),
                  std::string::npos)
            << box.questions[0].text;
        struct stat folder {};
        ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
        EXPECT_NE(box.questions[0].text.find("所在文件夹的所有者（用户“" +
                                             KvUserName(folder.st_uid) + "”）可以删除计算标记文件"),
                  std::string::npos)
            << box.questions[0].text;
        ::close(held);
    }
    KvRunFiles run(Item(), "&KV_0001.dat");
    KvScriptedResponder box;
    ASSERT_TRUE(run.CheckWritable());
    EXPECT_TRUE(box.questions.empty());
    KvRunNoteInfo info;
    ASSERT_TRUE(KvParseRunNote(ReadRaw(note), info));
    EXPECT_EQ(info.pid, ::getpid());
    // While the run lives its note is no killed run's: the opening leaves it.
    EXPECT_EQ(KvClearUnfinishedRuns(G_strWorkPath).Text(), "");
    EXPECT_TRUE(fs::exists(note));
    EXPECT_EQ(ReadRaw(dir / kBook), "old book");
}

// A real run killed after its book's first write (SIGKILL, no end of its own):
// the next opening removes the item's book and drawing, never its record, and
// names the item; killed before its first write, the old set stays.
TEST_F(RunNoteTest, ARunKilledAfterItsFirstWriteLeavesNoBookOfItsOwn) {
    for (const bool wrote : {true, false}) {
        SCOPED_TRACE(wrote);
        OldSet();
        Tick();
        const pid_t child = StartRun(wrote ? "new book, its pictures to come" : nullptr);
        ASSERT_GT(child, 0);
        KillRun(child);
        ASSERT_EQ(Notes().size(), 1u);

        const KvUnfinishedRuns out = KvClearUnfinishedRuns(G_strWorkPath);
        EXPECT_TRUE(Notes().empty());
        EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
        if (wrote) {
            EXPECT_FALSE(fs::exists(dir / kBook));
            EXPECT_FALSE(fs::exists(dir / kDrawing));
            ASSERT_EQ(out.runs.size(), 1u);
            EXPECT_NE(out.Text().find("项目“顶板一”（&KV_0001）"), std::string::npos);
            EXPECT_NE(out.Text().find("请重新计算"), std::string::npos);
            // Killed, not stopped by the lock's loss.
            EXPECT_NE(out.Text().find("计算它的KV没有正常结束"), std::string::npos);
            EXPECT_EQ(out.Text().find("锁定文件被移走"), std::string::npos);
        } else {
            EXPECT_EQ(ReadRaw(dir / kBook), "old book");
            EXPECT_EQ(ReadRaw(dir / kDrawing), "old drawing");
            EXPECT_EQ(out.Text(), "");
        }
    }
}

// A module's run (lining, door frame) killed after its results file: the
// module's results, books and drawings go by their fixed names, its input and
// the item's record stay, and so does another item's module file.
TEST_F(RunNoteTest, AModulesFilesGoByTheirFixedNames) {
    OldSet();
    for (const char *n : {"&KV_0001_CHENQI.JSD", "&KV_0001_CHENQI.rtf", "&KV_0001_CHENQI_yt_03.dxf",
                          "&KV_00012_CHENQI.JSR", "&KV_0001_CHENQI.JSR.bak"})
        WriteRaw(dir / n, "old");
    Tick();
    Note("&KV_0001", ::geteuid(), ::geteuid(), 0, true); // an older KV's: its name alone counts
    Tick();
    WriteRaw(dir / "&kv_0001_chenqi.jsr", "new results");
    EXPECT_NE(KvClearUnfinishedRuns(G_strWorkPath).Text(), "");
    for (const char *gone : {"&kv_0001_chenqi.jsr", "&KV_0001_CHENQI.rtf",
                             "&KV_0001_CHENQI_yt_03.dxf", kBook, kDrawing})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    for (const char *kept :
         {"&KV_0001_CHENQI.JSD", "&KV_00012_CHENQI.JSR", "&KV_0001_CHENQI.JSR.bak", "&KV_0001.dat"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
}

// Notes another member plants: one at another uid's name, one of an item whose
// files it could not have written, one whose text names this item's files. None
// clears anything; each is named and goes where it may.
TEST_F(RunNoteTest, APlantedNoteClearsNothing) {
    if (!root)
        GTEST_SKIP() << "needs files of other users";
    ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 02775), 0); // members may remove any file here
    OldSet();
    for (const char *n : {kBook, kDrawing})
        ::chown((dir / n).c_str(), kOwner, kOwner); // 0644: no member but its owner writes them
    WriteRaw(dir / "&KV_0002.dat", "##Name,二\n##End\n");
    Tick();
    Note("&KV_0001", kOwner, kRunner);  // not its owner's name
    Note("&KV_0001", kRunner, kRunner); // an item whose books kRunner may not write
    // A text that is no note, naming this item's files.
    const fs::path named = dir / KvRunNoteName("&KV_0002", kRunner);
    WriteRaw(named, std::string(kKvRunNoteHead) + "1\n&KV_0001.RTF\n&KV_0001_1.DXF\n");
    ::chown(named.c_str(), kRunner, kGroup);
    Tick();
    WriteRaw(dir / kBook, "a later run's book");
    WriteRaw(dir / "&KV_0002.dat", "##Name,二\n##End\n");
    const std::string said = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    ASSERT_EQ(said.substr(0, 3), "ok\n");
    EXPECT_EQ(ReadRaw(dir / kBook), "a later run's book");
    EXPECT_EQ(ReadRaw(dir / kDrawing), "old drawing");
    EXPECT_EQ(said.find("请重新计算"), std::string::npos) << said;
    EXPECT_NE(said.find("它的所有者不是它名字中的用户"), std::string::npos) << said;
    EXPECT_NE(said.find("无权写入这个项目的计算书和图形"), std::string::npos) << said;
    EXPECT_NE(said.find("内容不是计算标记文件的内容"), std::string::npos) << said;
    EXPECT_TRUE(Notes().empty()); // a plain folder: the taker may remove them
}

// Every shared folder: sticky or not, set-group-ID or not (3775, 2775, 1775,
// 1777). A member's run writes the book of another member in place and its own
// drawing, and is killed. The next member's opening leaves neither of the
// killed run's files with its bytes: the book (not the taker's to remove in a
// sticky folder) emptied, the drawing removed or emptied, the record whole, the
// item named; the note, which took the record's group and mode, made void.
TEST_F(RunNoteTest, AKilledRunInAGroupFolderLeavesNoneOfItsFilesToTheNextMember) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    for (const mode_t mode : {mode_t(03775), mode_t(02775), mode_t(01775), mode_t(01777)}) {
        SCOPED_TRACE(mode);
        fs::remove_all(dir);
        fs::create_directory(dir);
        ASSERT_NO_FATAL_FAILURE(SharedSet(mode, kOwner, 0664));
        Tick();
        // Killed after its writes (it ends without running its end): the note stays.
        const fs::path marker = dir.string() + ".written";
        kv_user::Run(Member(kRunner), [&marker] {
            ::umask(002);
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            if (run.CheckWritable()) {
                Tick();
                if (KvWriteTextFile(G_strWorkPath + kBook, "killed run's book",
                                    KvWriteKind::Book) &&
                    KvWriteTextFile(G_strWorkPath + kDrawing, "killed run's drawing",
                                    KvWriteKind::Book))
                    WriteRaw(marker, "w");
            }
            ::_exit(0);
            return std::string();
        });
        ASSERT_TRUE(fs::exists(marker));
        fs::remove(marker);
        const fs::path note = dir / KvRunNoteName("&KV_0001", kRunner);
        ASSERT_TRUE(fs::exists(note));
        ASSERT_EQ(ReadRaw(dir / kBook), "killed run's book");
        struct stat ns {};
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        EXPECT_EQ(ns.st_gid, kGroup);
        EXPECT_EQ(ns.st_mode & 07777, 0660u);

        const std::string said = kv_user::Run(
            Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
        ASSERT_EQ(said.substr(0, 3), "ok\n");
        EXPECT_NE(said.find("&KV_0001"), std::string::npos) << said;
        for (const char *n : {kBook, kDrawing})
            EXPECT_TRUE(!fs::exists(dir / n) || ReadRaw(dir / n).empty()) << n;
        EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
        // Gone, or emptied where a sticky folder keeps it: never honoured again.
        EXPECT_TRUE(!fs::exists(note) || fs::file_size(note) == 0);
        const std::string again = kv_user::Run(
            Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
        EXPECT_EQ(again, "ok\n");
    }
}

// A later whole run voids the dead note it finds, so that the note never
// clears that run's files at a later opening; a dead note this user may not
// void refuses the run before its first write, naming the note, its owner and
// who may remove it.
TEST_F(RunNoteTest, ARunVoidsTheItemsDeadNotesOrIsRefusedByOneItMayNotVoid) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    ASSERT_NO_FATAL_FAILURE(
        SharedSet(01775, kOwner, 0664)); // sticky: no member removes another's note
    const auto run = [](const char *book) {
        KvRunFiles files(Item(), "&KV_0001.dat");
        KvScriptedResponder box;
        if (!files.CheckWritable())
            return "refused\n" + (box.questions.empty() ? std::string() : box.questions[0].text);
        KvWriteTextFile(G_strWorkPath + kBook, book, KvWriteKind::Book);
        KvWriteTextFile(G_strWorkPath + kDrawing, book, KvWriteKind::Book);
        files.Written(G_strWorkPath + kBook, true);
        files.Written(G_strWorkPath + kDrawing, true);
        return std::string("ran\n");
    };
    const fs::path note = Note("&KV_0001", kRunner, kRunner); // a run killed after its writes
    ::chmod(note.c_str(), 0664);
    Tick();
    WriteRaw(dir / kBook, "killed run's book");
    Tick();
    EXPECT_EQ(kv_user::Run(Member(kOwner), [&] { return run("whole run's book"); }), "ran\n");
    EXPECT_TRUE(!fs::exists(note) || fs::file_size(note) == 0);
    EXPECT_EQ(kv_user::Run(Member(kTaker),
                           [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); }),
              "ok\n");
    EXPECT_EQ(ReadRaw(dir / kBook), "whole run's book");

    // One made by hand, or by an older KV, that no other member may write.
    const fs::path kept = Note("&KV_0001", kRunner, kRunner);
    ::chmod(kept.c_str(), 0644);
    const std::string said = kv_user::Run(Member(kOwner), [&] { return run("refused run"); });
    EXPECT_EQ(said.substr(0, 8), "refused\n") << said;
    EXPECT_NE(said.find(kept.string()), std::string::npos) << said;
    EXPECT_NE(said.find("用户“" + KvUserName(kRunner) + "”"), std::string::npos) << said;
    EXPECT_NE(said.find("它的所有者或所在文件夹的所有者可以删除它"), std::string::npos) << said;
    EXPECT_NE(said.find("项目“顶板一”（&KV_0001）"), std::string::npos) << said;
    EXPECT_NE(said.find("文件夹的所有者：用户“" + KvUserName(0) + "”"), std::string::npos) << said;
    EXPECT_NE(said.find(kKvRunNotStarted), std::string::npos) << said;
    EXPECT_EQ(ReadRaw(dir / kBook), "whole run's book");
    EXPECT_EQ(Notes(), std::vector<std::string>{kept.filename().string()});
}

// A note that cannot be made or written whole (a full disk, no inode, a quota)
// stops the run before its first write, told with its cause; a folder that
// takes no new name (a run writing in place there) goes on without one, told
// once per opening.
TEST_F(RunNoteTest, ARunWithoutAWholeNoteWritesNothing) {
    struct Row {
        const char *name;
        bool create; // the note cannot be made (else its text cannot be written)
        int err;
        const char *said; // "" where the run goes on
    } rows[] = {
        {"no inode", true, ENOSPC, "磁盘已满"},
        {"quota", true, EDQUOT, "配额已用完"},
        {"text, full disk", false, ENOSPC, "磁盘已满"},
        {"text, nothing taken", false, 0, "输入输出错误"},
        {"folder takes no new name", true, EACCES, ""},
    };
    const std::string noNotes = "本工程所在的文件系统不能建立计算标记文件（KV计算时做的隐藏文件）："
                                "计算中途被终止时，它写出的计算书不会在下次打开时清理";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OldSet();
        kv_seam::Reset();
        KvTellUnfinishedRuns(G_strWorkPath); // each row a project just opened: nothing to tell
        KvRunFiles run(Item(), "&KV_0001.dat");
        KvScriptedResponder box;
        if (row.create)
            kv_seam::FailCreateIn(dir.string(), row.err);
        else
            kv_seam::FailPwriteFrom(1, row.err);
        const bool ran = run.CheckWritable();
        const int writes = kv_seam::WritesSeen();
        kv_seam::Reset();
        EXPECT_TRUE(Notes().empty());
        EXPECT_EQ(ran, *row.said == '\0');
        if (*row.said) {
            ASSERT_EQ(box.questions.size(), 1u);
            EXPECT_NE(box.questions[0].text.find(row.said), std::string::npos)
                << box.questions[0].text;
            EXPECT_NE(box.questions[0].text.find(kKvRunNotStarted), std::string::npos);
            EXPECT_EQ(writes, 0);
        } else {
            ASSERT_EQ(box.questions.size(), 1u);
            EXPECT_NE(box.questions[0].text.find(noNotes), std::string::npos)
                << box.questions[0].text;
            // Told once per opening: the next run says nothing, the next opening's first run again.
            for (const bool opened : {false, true}) {
                if (opened)
                    KvTellUnfinishedRuns(G_strWorkPath);
                KvRunFiles again(Item(), "&KV_0001.dat");
                KvScriptedResponder next;
                kv_seam::FailCreateIn(dir.string(), row.err);
                EXPECT_TRUE(again.CheckWritable());
                kv_seam::Reset();
                EXPECT_EQ(next.questions.size(), opened ? 1u : 0u) << opened;
            }
        }
        EXPECT_EQ(ReadRaw(dir / kBook), "old book");
    }
}

// Whose process runs, judged against the note's age, its file's (the earlier of its birth and
// modification times), never the time its text says: a live process of the note's owner that
// started after the note was made is not its writer (the note is honoured); one that started
// before may be (left alone); one /proc hides is named in the box, not counted. A member's touch
// of a killed run's note makes it no younger than the book its run wrote.
TEST_F(RunNoteTest, AProcessIsTheNotesWriterOnlyWhereItStartedBeforeTheNote) {
    struct Row {
        const char *name;
        long long fileAge; // the note's modification time against now, set before the book; 0: kept
        long long text;    // the time its text says against now
        bool gone;         // its writer has ended, else a live process of this program
        bool touched;      // its modification time set to now after the book
        bool hide;
        bool cleared;
        const char *said;
    } rows[] = {
        {"started after the note, its text saying later", -100000, 100000, false, false, false,
         true, "请重新计算"},
        {"started before the note, its text saying earlier", 0, -100000, false, false, false, false,
         ""},
        {"its writer gone, the note touched after the book", 0, 100000, true, true, false, true,
         "请重新计算"},
        {"hidden by hidepid", -100000, 0, false, false, true, false, "hidepid"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OldSet();
        const pid_t live = ::fork(); // this program, started now
        if (live == 0) {
            ::pause();
            ::_exit(0);
        }
        Tick();
        const fs::path note =
            Note("&KV_0001", ::geteuid(), ::geteuid(), row.gone ? DeadPid() : live);
        KvRunNoteInfo info;
        ASSERT_TRUE(KvParseRunNote(ReadRaw(note), info));
        info.time = static_cast<long long>(std::time(nullptr)) + row.text;
        WriteRaw(note, KvRunNoteText(info));
        const auto setTime = [&](long long t) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(t), 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, note.c_str(), times, 0), 0);
        };
        if (row.fileAge)
            setTime(static_cast<long long>(std::time(nullptr)) + row.fileAge);
        Tick();
        WriteRaw(dir / kBook, "killed run's book");
        if (row.touched) {
            Tick();
            setTime(static_cast<long long>(std::time(nullptr)) + 1);
        }
        if (row.hide)
            kv_seam::FailStat("/proc/" + std::to_string(live), ENOENT);
        const std::string said = KvClearUnfinishedRuns(G_strWorkPath).Text();
        kv_seam::Reset();
        ::kill(live, SIGKILL);
        ::waitpid(live, nullptr, 0);
        EXPECT_EQ(fs::exists(dir / kBook), !row.cleared) << said;
        if (*row.said)
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        EXPECT_EQ(Notes().empty(), row.cleared);
        fs::remove(note);
    }
}

// Planted notes cost at most a listing: the box names a screenful of them and
// counts the rest; a record's result list is read up to its cap of 50.
TEST_F(RunNoteTest, ManyPlantedNotesAndAHugeResultListGiveABoundedBox) {
    if (!root)
        GTEST_SKIP() << "needs files of other users";
    constexpr int kNotes = 300;
    const long long dead = DeadPid();
    for (int i = 0; i < kNotes; ++i) {
        char item[32];
        std::snprintf(item, sizeof item, "&KV_%04d", i + 100);
        Note(item, kRunner, kOwner, dead); // not its named owner's: each named, none honoured
    }
    std::string record = "XB\n##Name,大表\n";
    for (int i = 0; i < 80; ++i) {
        const std::string book = "&KV_0001_" + std::to_string(i) + ".RTF";
        record += "##ChaXun,表" + std::to_string(i) + ",," + book + "\n";
    }
    WriteRaw(dir / "&KV_0001.dat", Utf8ToGbk(record + "##End\n"));
    Note("&KV_0001", ::geteuid(), ::geteuid());
    Tick();
    for (int i = 0; i < 80; ++i)
        WriteRaw(dir / ("&KV_0001_" + std::to_string(i) + ".RTF"), "killed run's book");
    const std::string said = KvClearUnfinishedRuns(G_strWorkPath).Text();
    int lines = 0, notes = 0;
    for (size_t at = 0; at != std::string::npos; at = said.find('\n', at + 1))
        ++lines;
    for (size_t at = said.find("计算标记文件“"); at != std::string::npos;
         at = said.find("计算标记文件“", at + 1))
        ++notes;
    EXPECT_LE(notes, 20);
    EXPECT_LE(lines, 50);
    EXPECT_NE(said.find("另有" + std::to_string(kNotes - 20) + "个计算标记文件"), std::string::npos)
        << said;
    EXPECT_NE(said.find("另有30个文件"), std::string::npos) << said; // 50 listed, 20 named
    int left = 0;
    for (int i = 0; i < 80; ++i)
        left += fs::exists(dir / ("&KV_0001_" + std::to_string(i) + ".RTF")) ? 1 : 0;
    EXPECT_EQ(left, 30); // beyond the record's cap: no book of its
}

// A planted dead note of another member, with this user's own link and root's
// link at the item's module book names: the note's owner could reach neither
// file behind them and write it, so both keep their bytes; the owner's own
// book there, written after the note, goes.
TEST_F(RunNoteTest, APlantedNoteClearsNoFileItsOwnerCouldNotReachAndWrite) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 02775), 0);
    const fs::path home = dir.string() + ".home", library = dir.string() + ".lib";
    fs::create_directory(home);
    fs::create_directory(library);
    ASSERT_EQ(::chown(home.c_str(), kTaker, kTaker), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(library.c_str(), 0755), 0);
    WriteRaw(home / "private.rtf", "taker's own");
    ASSERT_EQ(::chown((home / "private.rtf").c_str(), kTaker, kGroup), 0);
    ASSERT_EQ(::chmod((home / "private.rtf").c_str(), 0664), 0);
    WriteRaw(library / "shared.dxf", "colleague's library");
    ASSERT_EQ(::chown((library / "shared.dxf").c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod((library / "shared.dxf").c_str(), 0644), 0);
    const fs::path own = dir / "&KV_0003_JZL.rtf", roots = dir / "&KV_0003_JZL_jt_01.dxf";
    fs::create_symlink(home / "private.rtf", own);
    ASSERT_EQ(::lchown(own.c_str(), kTaker, kTaker), 0);
    fs::create_symlink(library / "shared.dxf", roots);
    WriteRaw(dir / "&KV_0003_JZL.txt", "planter's book");
    ASSERT_EQ(::chown((dir / "&KV_0003_JZL.txt").c_str(), kRunner, kGroup), 0);
    Note("&KV_0003", kRunner, kRunner);
    Tick();
    for (const fs::path &p :
         {home / "private.rtf", library / "shared.dxf", dir / "&KV_0003_JZL.txt"})
        WriteRaw(p, ReadRaw(p)); // written after the note
    const std::string said = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    ASSERT_EQ(said.substr(0, 3), "ok\n") << said;
    EXPECT_EQ(ReadRaw(home / "private.rtf"), "taker's own");
    EXPECT_EQ(ReadRaw(library / "shared.dxf"), "colleague's library");
    EXPECT_TRUE(fs::is_symlink(own));
    EXPECT_TRUE(fs::is_symlink(roots));
    EXPECT_FALSE(fs::exists(dir / "&KV_0003_JZL.txt")) << said;
    EXPECT_EQ(said.find(own.string()), std::string::npos) << said;
    fs::remove_all(home);
    fs::remove_all(library);
}

// A dead note of a member who could write the item's files but not remove
// their names (the folder is the taker's, 0755): its run could only have
// written them in place, so the opening empties its book and drawing and takes
// no name the note's owner could not have taken.
TEST_F(RunNoteTest, ANoteClearsByRemovalOnlyWhatItsOwnerCouldRemove) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    OldSet();
    ASSERT_EQ(::chown(dir.c_str(), kTaker, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    for (const char *name : {"&KV_0001.dat", kBook, kDrawing}) {
        ASSERT_EQ(::chown((dir / name).c_str(), kTaker, kGroup), 0);
        ASSERT_EQ(::chmod((dir / name).c_str(), 0666), 0);
    }
    Note("&KV_0001", kRunner, kRunner);
    Tick();
    WriteRaw(dir / kBook, "the killed run's book"); // written after the note
    const std::string said = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    ASSERT_EQ(said.substr(0, 3), "ok\n") << said;
    for (const char *name : {kBook, kDrawing}) {
        ASSERT_TRUE(fs::exists(dir / name)) << name << "\n" << said;
        EXPECT_EQ(fs::file_size(dir / name), 0u) << name;
    }
    EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
    EXPECT_NE(said.find("&KV_0001"), std::string::npos) << said;
}

// A file at this user's note name that another member made and holds under an
// OS lock is never this user's run: the run is refused as a name it may not
// remove, naming its owner, never as a run of its in another window.
TEST_F(RunNoteTest, AnotherMembersFileAtThisUsersNoteNameIsNoRunOfThisUsers) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    ASSERT_NO_FATAL_FAILURE(SharedSet(01777, kOwner, 0664)); // sticky: the name stays the planter's
    const fs::path planted = Note("&KV_0001", kTaker, kOwner, 777);
    kv_user::Child holder([&planted] {
        const int fd = ::open(planted.c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'h' : 'n';
    });
    ASSERT_EQ(holder.Result(), 'h');
    const std::string said = kv_user::Run(Member(kTaker), [] {
        KvRunFiles run(Item(), "&KV_0001.dat");
        KvScriptedResponder box;
        const bool ran = run.CheckWritable();
        return (ran ? "ran\n" : "refused\n") +
               (box.questions.empty() ? std::string() : box.questions[0].text);
    });
    EXPECT_EQ(said.substr(0, 8), "refused\n") << said;
    EXPECT_EQ(said.find("正在另一个KV窗口中计算"), std::string::npos) << said;
    EXPECT_NE(said.find("用户“" + KvUserName(kOwner) + "”"), std::string::npos) << said;
    EXPECT_EQ(ReadRaw(dir / kBook), "old book");
}

// The note takes its item record's group and mode, so that whoever may write
// the item's files may void it; without a record, the folder's group and the
// group's write bit where the folder grants it. Never more than read and write,
// never read by others.
TEST_F(RunNoteTest, ANoteTakesItsRecordsGroupAndModeElseTheFolders) {
    if (!root)
        GTEST_SKIP() << "gives files a group of the test's";
    const struct {
        const char *name;
        mode_t record; // 0: none
        mode_t folder;
        mode_t note;
    } rows[] = {
        {"the record's", 0660, 0755, 0660},
        {"the record's, never its execute bits nor others' read", 0775, 0755, 0660},
        {"a group folder's", 0, 02775, 0660},
        {"a folder of its owner's", 0, 0755, 0640},
        {"a private record's, still read by the group", 0600, 0755, 0640},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(dir / "&KV_0001.dat");
        ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(dir.c_str(), row.folder), 0);
        if (row.record) {
            WriteRaw(dir / "&KV_0001.dat", Utf8ToGbk(kRecordText));
            ASSERT_EQ(::chown((dir / "&KV_0001.dat").c_str(), 0, kGroup), 0);
            ASSERT_EQ(::chmod((dir / "&KV_0001.dat").c_str(), row.record), 0);
        }
        KvRunFiles run(Item());
        ASSERT_TRUE(run.CheckWritable());
        struct stat st {};
        ASSERT_EQ(::stat((dir / KvRunNoteName("&KV_0001", ::geteuid())).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.note);
        EXPECT_EQ(st.st_gid, kGroup);
    }
}

// The step a child of KillsAtEachStepOfTheNotesMakingLeaveNoNote ends at.
int g_dieAt = 0;
void DieAtStep(int step) {
    if (step == g_dieAt)
        ::_exit(0);
}

// A run killed at each step of its note's making (with and without unnamed
// files): no note at its name, nothing an opening clears, and a later whole
// run of the item is never cleared; a temporary name left is removed by the
// next opening.
TEST_F(RunNoteTest, KillsAtEachStepOfTheNotesMakingLeaveNoNote) {
    const std::string name = KvRunNoteName("&KV_0001", ::geteuid());
    for (const bool tmpfile : {true, false})
        for (int step = kRunNoteStepOpened; step <= kRunNoteStepWritten; ++step) {
            SCOPED_TRACE(std::string(tmpfile ? "O_TMPFILE" : "temporary name") + ", step " +
                         std::to_string(step));
            OldSet();
            const pid_t child = ::fork();
            if (child == 0) {
                g_dieAt = step;
                KvSetRunNoteStepHook(DieAtStep);
                KvSetRunNoteWithoutTmpfile(!tmpfile);
                KvRunFiles run(Item(), "&KV_0001.dat");
                KvScriptedResponder box;
                run.CheckWritable();
                ::_exit(3); // the step was never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_FALSE(fs::exists(dir / name));
            Tick();
            {
                KvRunFiles run(Item(), "&KV_0001.dat");
                KvScriptedResponder box;
                ASSERT_TRUE(run.CheckWritable());
                EXPECT_TRUE(box.questions.empty());
                KvWriteTextFile(G_strWorkPath + kBook, "whole run's book", KvWriteKind::Book);
                run.Written(G_strWorkPath + kBook, true);
            }
            EXPECT_EQ(KvClearUnfinishedRuns(G_strWorkPath).Text(), "");
            EXPECT_EQ(ReadRaw(dir / kBook), "whole run's book");
            EXPECT_TRUE(Notes().empty()); // the temporary one too
        }
}

// How a process holds a note's OS lock: a program that runs no KV (`sleep`),
// this program, or a taker that hands it to its child (`sleep`) and ends.
enum class Hold { Program, Kv, Handed };

// A process of `ids` that holds the OS lock of path, opened for reading, until
// Release(). named: the process /proc/locks names (the taker, gone where it
// handed the lock on); keeper: the one that keeps it. Held() false where it
// could not take it.
class LockHolder {
  public:
    LockHolder(const fs::path &path, const kv_user::Ids &ids, Hold how) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            if (!kv_user::Become(ids))
                ::_exit(1);
            ::prctl(PR_SET_DUMPABLE, 1); // as a program its user started: /proc shows it as theirs
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            pid_t keeper = ::getpid();
            if (how == Hold::Handed && (keeper = ::fork()) == 0)
                ::execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
            if (how == Hold::Program)
                ::execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
            (void)!::write(ready[1], &keeper, sizeof keeper);
            if (how == Hold::Handed)
                ::_exit(0);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        pid_t keeper = 0;
        const bool said = ::read(ready[0], &keeper, sizeof keeper) == sizeof keeper;
        ::close(ready[0]); // for a program: the end at its exec
        named_ = child;
        if (how == Hold::Handed) {
            ::waitpid(child, nullptr, 0); // the taker is gone
            keeper_ = said && keeper > 0 ? keeper : -1;
        } else if ((how == Hold::Kv && !said) || ::waitpid(child, nullptr, WNOHANG) != 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        } else {
            keeper_ = child;
        }
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;
    ~LockHolder() { Release(); }
    bool Held() const { return keeper_ > 0; }
    pid_t Named() const { return named_; }
    pid_t Keeper() const { return keeper_; }
    // The keeper ends, and its lock with it.
    void Release() {
        if (keeper_ <= 0)
            return;
        ::kill(keeper_, SIGKILL);
        if (::waitpid(keeper_, nullptr, 0) < 0) // a child of the gone taker: ended once its
            for (int i = 0; i < 200 && ::kill(keeper_, 0) == 0 && // /proc shows no more of
                            ReadRaw("/proc/" + std::to_string(keeper_) + "/stat") // it but a
                                    .find(") Z") == std::string::npos;            // zombie
                 ++i)
                ::usleep(10000);
        keeper_ = -1;
    }

  private:
    pid_t named_ = -1, keeper_ = -1;
};

namespace {
// A run of the first item checked as the runner would start it: "ran" or "refused", then each box.
std::string RunsTheItem() {
    KvRunFiles files(Item(), "&KV_0001.dat");
    KvScriptedResponder box;
    std::string t = files.CheckWritable() ? "ran\n" : "refused\n";
    for (const auto &q : box.questions)
        t += q.text + "\n";
    return t;
}
} // namespace

// A dead note whose OS lock another process holds (a member reading it, a
// process of another user's KV, a taker that handed it to its child and ended,
// one whose line the first read of /proc/locks misses) is judged as if its lock
// were free: the opening, or its owner's own run, clears the killed run's book,
// names the item, names the holder and says what it cleared; the note goes.
TEST_F(RunNoteTest, ALockHeldByNoRunOfTheOwnersKeepsNoDeadNoteAlive) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    struct Row {
        const char *name;
        mode_t files; // the item's files, the killed run's owner's
        Hold how;     // Kv: the holder runs this program, as another user
        bool missed;  // the first read of /proc/locks shows no line of the note
        bool ownRun;  // the note's owner runs the item, else another member opens the project
        const char *said;
    } rows[] = {
        {"a reader's lock, 0644 files", 0644, Hold::Program, false, false, "这个进程不是KV"},
        {"a reader's lock, 0664 files", 0664, Hold::Program, false, false, "这个进程不是KV"},
        {"another user's KV", 0664, Hold::Kv, false, false, "这个进程不是写它的KV"},
        {"a reader's lock, the owner's own run", 0644, Hold::Program, false, true,
         "这个进程不是KV"},
        {"a child's lock after the taker exits, 0644 files", 0644, Hold::Handed, false, false,
         "已经结束的进程"},
        {"a child's lock after the taker exits, 0664 files", 0664, Hold::Handed, false, false,
         "已经结束的进程"},
        {"a child's lock after the taker exits, the owner's own run", 0664, Hold::Handed, false,
         true, "已经结束的进程"},
        {"a reader's lock missing from the first read", 0664, Hold::Program, true, false,
         "这个进程不是KV"},
        {"a reader's lock missing from the first read, the owner's own run", 0664, Hold::Program,
         true, true, "这个进程不是KV"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SharedSet(02775, kRunner, row.files);
        const fs::path note = KilledRunsNote(row.files & 0660);
        LockHolder holder(note, Member(kOwner), row.how);
        ASSERT_TRUE(holder.Held());
        struct stat ns {};
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        if (row.missed)
            KvHideFlockLines(ns.st_dev, ns.st_ino, 1); // the child's first read
        const std::string said =
            row.ownRun ? kv_user::Run(Member(kRunner), RunsTheItem)
                       : kv_user::Run(Member(kTaker), [] {
                             return "ran\n" + KvClearUnfinishedRuns(G_strWorkPath).Text();
                         });
        KvHideFlockLines(0, 0, 0);
        const bool ranNote = fs::exists(note) && fs::file_size(note) > 0;
        holder.Release();
        EXPECT_EQ(said.substr(0, 4), "ran\n") << said;
        EXPECT_TRUE(!fs::exists(dir / kBook) || ReadRaw(dir / kBook).empty()) << said;
        EXPECT_NE(said.find("项目“顶板一”（&KV_0001）"), std::string::npos) << said;
        EXPECT_NE(said.find("进程号" + std::to_string(holder.Named())), std::string::npos) << said;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        // What it cleared, listed once, with the item.
        EXPECT_NE(said.find("已照它清理项目“顶板一”（&KV_0001）（见上）"), std::string::npos)
            << said;
        const std::string book = "    " + (dir / kBook).string() + "\n";
        EXPECT_NE(said.find("已删除：\n" + book), std::string::npos) << said;
        EXPECT_EQ(said.find(book), said.rfind(book)) << said;
        EXPECT_EQ(said.find(kBook), said.rfind(kBook)) << said;
        EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
        EXPECT_FALSE(ranNote && !row.ownRun); // the killed run's note is void
        fs::remove(note);
    }
}

// Whether the file system of path gives birth times.
bool GivesBirthTimes(const fs::path &path) {
    struct statx sx {};
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
}

// A dead note a process that is no run holds, of a run that cleared nothing: killed before its
// first write; or, where the file system keeps no birth time (nothing tells what the run wrote),
// one whose owner could write none of the item's books and drawings, or of an item that has none.
// The box says what is true of each, and every file stays.
TEST_F(RunNoteTest, AHeldDeadNoteThatClearsNothingSaysWhy) {
    if (!root)
        GTEST_SKIP() << "needs files of other users";
    const struct {
        const char *name;
        bool born;
        uid_t owner;      // the note's and its run's user
        bool results;     // the item's book and drawing are there
        const char *said; // after the item's name
    } rows[] = {
        {"killed before its first write", true, ::geteuid(), true, "的任何文件，没有清理什么"},
        {"no birth times, results its owner may not write", false, kRunner, true,
         "的计算书和图形，没有可以照它清理的文件"},
        {"no birth times, no results", false, kRunner, false,
         "现在没有计算书和图形，没有可以清理的文件"},
    };
    const std::string item = "项目“顶板一”（&KV_0001）";
    for (const auto &row : rows) {
        if (row.born && !GivesBirthTimes(dir))
            continue;
        SCOPED_TRACE(row.name);
        // The old set: the note owner's where it was killed before writing, else another
        // member's (0644: the runner writes none of it).
        SharedSet(02775, row.born ? row.owner : kOwner, row.born ? 0664 : 0644);
        if (!row.results)
            fs::remove(dir / kBook), fs::remove(dir / kDrawing);
        Tick(); // the old set older than the note
        if (!row.born)
            kv_seam::NoBirthTimes();
        const fs::path note = Note("&KV_0001", row.owner, row.owner);
        LockHolder holder(note, {::geteuid(), ::getegid(), {}}, Hold::Handed);
        ASSERT_TRUE(holder.Held());
        const std::string said = KvClearUnfinishedRuns(G_strWorkPath).Text();
        holder.Release();
        kv_seam::Reset();
        EXPECT_NE(said.find("它的锁被一个已经结束的进程（进程号" + std::to_string(holder.Named()) +
                            "）留给了别的进程"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(item + row.said), std::string::npos) << said;
        if (!row.born) // nothing tells whether it wrote
            EXPECT_EQ(said.find("还没有写出"), std::string::npos) << said;
        EXPECT_EQ(said.find("请重新计算"), std::string::npos) << said;
        if (row.results) {
            EXPECT_EQ(ReadRaw(dir / kBook), "old book");
            EXPECT_EQ(ReadRaw(dir / kDrawing), "old drawing");
        }
        EXPECT_TRUE(Notes().empty());
    }
}

// C's killed run left a dead note; a process that is no run holds its lock (a
// member reading it, a child its taker handed it to, one the first read of
// /proc/locks misses) while T computes the item whole, then lets go: T's run
// voided C's note, and the next opening keeps T's book.
TEST_F(RunNoteTest, AHeldDeadNoteDuringAWholeRunLeavesItsBookToTheNextOpening) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    struct Row {
        const char *name;
        Hold how;
        bool missed;
    } rows[] = {
        {"a reader's lock", Hold::Program, false},
        {"a child's lock after the taker exits", Hold::Handed, false},
        {"a reader's lock missing from the first read", Hold::Program, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SharedSet(02775, kOwner, 0664);
        const fs::path note = KilledRunsNote(0660);
        LockHolder holder(note, Member(kOwner), row.how);
        ASSERT_TRUE(holder.Held());
        struct stat ns {};
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        if (row.missed)
            KvHideFlockLines(ns.st_dev, ns.st_ino, 1);
        const std::string said = kv_user::Run(Member(kTaker), [] {
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            if (!run.CheckWritable())
                return std::string("refused");
            Tick();
            KvWriteTextFile(G_strWorkPath + kBook, "whole run's book", KvWriteKind::Book);
            run.Written(G_strWorkPath + kBook, true);
            return std::string("ran");
        });
        KvHideFlockLines(0, 0, 0);
        holder.Release();
        EXPECT_EQ(said, "ran");
        EXPECT_EQ(ReadRaw(dir / kBook), "whole run's book");
        const std::string next = KvClearUnfinishedRuns(G_strWorkPath).Text();
        EXPECT_EQ(ReadRaw(dir / kBook), "whole run's book") << next;
        EXPECT_EQ(next.find("请重新计算"), std::string::npos) << next;
        fs::remove(note);
    }
}

// A note its run holds, where the pass's first read of /proc/locks is older than the note and
// names another holder of its inode (an earlier file's, since ended, or a process that runs no
// KV): the note stays live. The opening clears nothing; its owner's own run is refused, the box
// naming the run that holds it.
TEST_F(RunNoteTest, AReadOlderThanTheNoteNeverJudgesItsRunGone) {
    const pid_t other = ::fork(); // a process that runs another program
    if (other == 0) {
        ::execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
        ::_exit(1);
    }
    ASSERT_GT(other, 0);
    struct Row {
        const char *name;
        bool ended;  // the stale line's holder has ended, else it runs another program
        bool ownRun; // the note's owner runs the item, else the project is opened
    } rows[] = {
        {"an ended holder, the opening", true, false},
        {"an ended holder, the owner's run", true, true},
        {"another program, the opening", false, false},
        {"another program, the owner's run", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OldSet();
        const fs::path note = Note("&KV_0001", ::geteuid(), ::geteuid(), 777);
        KvRunNoteInfo made;
        ASSERT_TRUE(KvParseRunNote(ReadRaw(note), made));
        made.time = static_cast<long long>(std::time(nullptr)); // before its run started
        WriteRaw(note, KvRunNoteText(made));
        Tick();
        WriteRaw(dir / kBook, "run's book");
        LockHolder run(note, {::geteuid(), ::getegid(), {}}, Hold::Kv);
        ASSERT_TRUE(run.Held());
        struct stat ns {};
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        KvShowStaleFlockHolder(ns.st_dev, ns.st_ino, row.ended ? DeadPid() : other, 1);
        const std::string said =
            row.ownRun ? RunsTheItem() : KvClearUnfinishedRuns(G_strWorkPath).Text();
        KvShowStaleFlockHolder(0, 0, 0, 0);
        const pid_t keeper = run.Keeper();
        run.Release();
        EXPECT_EQ(ReadRaw(dir / kBook), "run's book") << said;
        EXPECT_EQ(ReadRaw(note), KvRunNoteText(made));
        if (row.ownRun) {
            EXPECT_EQ(said.substr(0, 8), "refused\n") << said;
            EXPECT_NE(said.find("正在另一个KV窗口中计算（计算机“"), std::string::npos) << said;
            EXPECT_NE(said.find("进程号" + std::to_string(keeper) + "）"), std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
        fs::remove(note);
    }
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// A note's holder that /proc hides (hidepid) is judged by whose the kernel
// says it is: another user's, where the note's owner judges, keeps nothing
// alive (the owner's run clears the killed run's book and goes on); judged by
// another member, it may be the run (the opening leaves the note and says so);
// the owner's own KV that /proc hides (started under another group) is a live
// run: the owner's run is refused, the item named as its list shows it, with
// who may remove the note.
TEST_F(RunNoteTest, AHolderProcHidesIsJudgedByWhoseTheKernelSaysItIs) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    constexpr gid_t kOtherGroup = kGroup + 10;
    struct Row {
        const char *name;
        kv_user::Ids holder;
        Hold how;
        uid_t judge; // kRunner: the note's owner runs the item, else that member opens the project
        bool cleared;
        std::vector<std::string> said;
    } rows[] = {
        {"another user's, judged by the note's owner",
         Member(kOwner),
         Hold::Program,
         kRunner,
         true,
         {"ran\n", "它是另一个用户的进程", "已照它清理项目“顶板一”（&KV_0001）"}},
        {"another user's, judged by another member",
         Member(kOwner),
         Hold::Program,
         kTaker,
         false,
         {"ran\n", "系统不让本用户查看这个进程（hidepid），那可能是写它的KV"}},
        {"the owner's own KV under another group",
         {kRunner, kOtherGroup, {}},
         Hold::Kv,
         kRunner,
         false,
         {"refused\n", "项目“顶板一”（&KV_0001）正在另一个KV窗口中计算", "系统不让查看它运行的程序",
          "可以删除计算标记文件“"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SharedSet(02775, kRunner, 0664);
        const fs::path note = KilledRunsNote(0660);
        LockHolder holder(note, row.holder, row.how);
        ASSERT_TRUE(holder.Held());
        kv_seam::FailStat("/proc/" + std::to_string(holder.Keeper()), ENOENT); // as hidepid
        const std::string said =
            row.judge == kRunner ? kv_user::Run(Member(kRunner), RunsTheItem)
                                 : kv_user::Run(Member(row.judge), [] {
                                       return "ran\n" + KvClearUnfinishedRuns(G_strWorkPath).Text();
                                   });
        kv_seam::Reset();
        holder.Release();
        EXPECT_EQ(!fs::exists(dir / kBook) || ReadRaw(dir / kBook).empty(), row.cleared) << said;
        for (const std::string &w : row.said)
            EXPECT_NE(said.find(w), std::string::npos) << w << "\n" << said;
        EXPECT_NE(said.find("进程号" + std::to_string(holder.Named())), std::string::npos) << said;
        fs::remove(note);
    }
}

// A run of the item in a grandchild that is the first process of a PID
// namespace of its own (ownProc: with its own /proc, which shows no process
// outside it), writing its book where given, then waiting to be killed
// (KillPidNamespace). Its number here, or -1 where the system refused the
// namespace; said: "r" where its check let it run, else "n", then its boxes.
pid_t StartRunInPidNamespace(const char *book, bool ownProc, std::string &said) {
    return InPidNamespace(
        ownProc, true,
        [book] {
            // Kept while the process waits: its note lives as long as the run.
            KvRunFiles &run = *new KvRunFiles(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            std::string t = run.CheckWritable() ? "r" : "n";
            if (t == "r" && book) {
                Tick();
                KvWriteTextFile(G_strWorkPath + kBook, book, KvWriteKind::Book);
            }
            for (const auto &q : box.questions)
                t += q.text + "\n";
            return t;
        },
        said);
}

// Controls that stay live: a note whose own run still holds it, in this PID
// namespace or in another (whose note names it by its number there, 1) is left
// by the opening with the run's book; once the run is killed, it is honoured.
TEST_F(RunNoteTest, ANoteItsRunStillHoldsStaysLiveInAnyPidNamespace) {
    for (const bool otherNamespace : {false, true}) {
        SCOPED_TRACE(otherNamespace ? "another PID namespace" : "this PID namespace");
        OldSet();
        Tick();
        std::string started;
        const pid_t run = otherNamespace ? StartRunInPidNamespace("run's book", false, started)
                                         : StartRun("run's book");
        if (otherNamespace && run < 0)
            GTEST_SKIP() << "no PID namespace may be made here";
        ASSERT_GT(run, 0);
        if (otherNamespace) {
            ASSERT_EQ(started.substr(0, 1), "r") << started;
            KvRunNoteInfo info;
            ASSERT_TRUE(
                KvParseRunNote(ReadRaw(dir / KvRunNoteName("&KV_0001", ::geteuid())), info));
            EXPECT_EQ(info.pid, 1);
        }
        EXPECT_EQ(KvClearUnfinishedRuns(G_strWorkPath).Text(), "");
        EXPECT_EQ(ReadRaw(dir / kBook), "run's book");
        EXPECT_EQ(Notes().size(), 1u);
        if (otherNamespace)
            KillPidNamespace(run);
        else
            KillRun(run);
        EXPECT_NE(KvClearUnfinishedRuns(G_strWorkPath).Text().find("请重新计算"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir / kBook));
        EXPECT_TRUE(Notes().empty());
    }
}

// A note whose lock's holder cannot be seen (a run in a PID namespace this one
// is inside of, shown nowhere in its /proc/locks) stays live: a run of the
// same user there is refused, the box saying a process it cannot see holds
// the note, never naming the number in its text as a KV window's.
TEST_F(RunNoteTest, ANoteWhoseHolderCannotBeSeenRefusesTheRunSayingSo) {
    OldSet();
    const fs::path note = Note("&KV_0001", ::geteuid(), ::geteuid(), 777);
    const int held = ::open(note.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::string said;
    const pid_t run = StartRunInPidNamespace(nullptr, true, said);
    ::close(held);
    if (run < 0)
        GTEST_SKIP() << "no PID namespace with its own /proc may be made here";
    KillPidNamespace(run);
    EXPECT_EQ(said.substr(0, 1), "n") << said;
    EXPECT_NE(said.find("项目“顶板一”（&KV_0001）的计算标记文件的锁被本KV看不到的进程占着"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("进程号777"), std::string::npos) << said;
    EXPECT_EQ(said.find("KV窗口"), std::string::npos) << said;
    EXPECT_NE(said.find(note.string()), std::string::npos) << said;
    EXPECT_EQ(ReadRaw(dir / kBook), "old book");
}

// A run killed at each step between its note's naming and the temporary name's
// removal (a folder without unnamed files; an exclusive rename there, else a
// link where the rename is refused; the name's lock taken where each name is an
// inode of its own), in a sticky group folder: its note counts as of one name,
// so another member's run is not refused and voids it.
TEST_F(RunNoteTest, AKillOnTheTemporaryRoadLeavesNoNoteOfTwoNames) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    struct Row {
        bool renameRefused, apart;
        int step;
    };
    std::vector<Row> rows;
    for (const bool renameRefused : {false, true})
        for (const bool apart : {false, true})
            for (const int step : {kRunNoteStepNamed, kRunNoteStepNameOpened,
                                   kRunNoteStepNameLocked, kRunNoteStepTempClosed})
                if (apart || step != kRunNoteStepTempClosed)
                    rows.push_back({renameRefused, apart, step});
    for (const Row &row : rows) {
        const bool renameRefused = row.renameRefused;
        SCOPED_TRACE(std::string(renameRefused ? "linked" : "renamed") +
                     (row.apart ? ", names apart" : "") + ", step " + std::to_string(row.step));
        fs::remove_all(dir);
        fs::create_directory(dir);
        SharedSet(03775, kOwner, 0664);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!kv_user::Become(Member(kRunner)))
                ::_exit(1);
            g_dieAt = row.step;
            KvSetRunNoteStepHook(DieAtStep);
            KvSetRunNoteWithoutTmpfile(true);
            KvSetNameLocksApart(row.apart);
            // The child's private folder (whose lock file is put in place by a rename) is made
            // first: the rename refused is the note's.
            KvPrivateScratchPath("x");
            if (renameRefused)
                kv_seam::FailRename(1, EINVAL);
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            run.CheckWritable();
            ::_exit(3); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const fs::path note = dir / KvRunNoteName("&KV_0001", kRunner);
        struct stat st {};
        ASSERT_EQ(::stat(note.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, renameRefused ? 2u : 1u);
        const std::string said = kv_user::Run(Member(kTaker), [] {
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            std::string t = run.CheckWritable() ? "ran\n" : "refused\n";
            for (const auto &q : box.questions)
                t += q.text + "\n";
            return t;
        });
        EXPECT_EQ(said.substr(0, 4), "ran\n") << said;
        EXPECT_TRUE(!fs::exists(note) || fs::file_size(note) == 0) << said;
        EXPECT_EQ(ReadRaw(dir / kBook), "old book");
    }
}

// A note is no note of another item or, with several names, of another
// folder: linked at another item's name here, or into another project at the
// same item's name, it clears nothing there; a one-name copy of a killed run's
// note (cp -a, tar) is honoured as before, and so is the original beside its
// link.
TEST_F(RunNoteTest, ANoteCountsOnlyForTheItemAndFolderItNames) {
    const fs::path other = dir.string() + ".other";
    struct Row {
        const char *name;
        bool link;        // else a copy of one name
        const char *item; // the name it is given
        bool otherFolder; // in the other project
        bool cleared;     // the files there written since go
    } rows[] = {
        {"linked at another item's name", true, "&KV_0002", false, false},
        {"linked into another project", true, "&KV_0001", true, false},
        {"copied into another project", false, "&KV_0001", true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(other);
        fs::create_directory(other);
        OldSet();
        const fs::path note = Note("&KV_0001", ::geteuid(), ::geteuid());
        const fs::path there = row.otherFolder ? other : dir;
        const std::string record = std::string(row.item) + ".dat";
        const std::string book = std::string(row.item) + ".RTF";
        WriteRaw(there / record, Utf8ToGbk("XB\n##Name,二\n##ChaXun,表,," + book + "\n##End\n"));
        Tick();
        WriteRaw(there / book, "a run's book written after the note");
        WriteRaw(dir / kBook, "the killed run's book");
        const fs::path at = there / KvRunNoteName(row.item, ::geteuid());
        if (row.link)
            fs::create_hard_link(note, at);
        else
            fs::copy_file(note, at);
        struct timespec old[2] = {{1, 0}, {1, 0}}; // as old as the original note
        ::utimensat(AT_FDCWD, at.c_str(), old, 0);
        const std::string said = KvClearUnfinishedRuns(there.string()).Text();
        EXPECT_EQ(fs::exists(there / book), !row.cleared) << said;
        if (row.otherFolder) {
            EXPECT_EQ(KvClearUnfinishedRuns(G_strWorkPath).Text().find("请重新计算") !=
                          std::string::npos,
                      true);
        }
        EXPECT_FALSE(fs::exists(dir / kBook)); // the original honoured where it lies
        fs::remove(there / record);
        fs::remove(there / book);
        fs::remove(at);
        fs::remove(note);
    }
    fs::remove_all(other);
}

// A dead note this user may neither remove nor empty refuses the run only
// where its owner could write the item's files: a planted 0644 note, or one a
// hard-link backup keeps, of a member who may write none of them lets the run
// go on, named in its box; a killed run's note that a hard-link backup keeps
// under a second name refuses it where its owner could write them, its box
// saying the backup's name is why it stays.
TEST_F(RunNoteTest, AStuckNoteRefusesTheRunOnlyWhereItsOwnerCouldWriteItsFiles) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    const fs::path backup = dir.string() + ".backup";
    struct Row {
        const char *name;
        mode_t files; // the item's files, kOwner's
        bool backedUp;
        bool ran;
        const char *said;
    } rows[] = {
        {"planted, its owner may write nothing", 0644, false, true, "本次计算照常进行"},
        {"a hard-link backup keeps it, its owner may write nothing", 0644, true, true,
         "本次计算照常进行"},
        {"a hard-link backup keeps it", 0664, true, false, "硬链接备份"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::remove_all(backup);
        fs::create_directory(dir);
        fs::create_directory(backup);
        SharedSet(01775, kOwner, row.files); // sticky: no member removes another's note
        const fs::path note = Note("&KV_0001", kRunner, kRunner);
        ASSERT_EQ(::chmod(note.c_str(), row.backedUp ? 0664 : 0644), 0);
        if (row.backedUp)
            fs::create_hard_link(note, backup / note.filename());
        const std::string said = kv_user::Run(Member(kOwner), [] {
            KvRunFiles files(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            const bool ran = files.CheckWritable();
            std::string t = ran ? "ran\n" : "refused\n";
            for (const auto &q : box.questions)
                t += q.text + "\n";
            return t;
        });
        EXPECT_EQ(said.substr(0, 4) == "ran\n", row.ran) << said;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_NE(said.find(note.string()), std::string::npos) << said;
        // A refusal gives its owner the line that removes it.
        EXPECT_EQ(said.find("\n    rm -- '" + note.string() + "'") != std::string::npos, !row.ran)
            << said;
        EXPECT_TRUE(fs::exists(note));
        EXPECT_EQ(ReadRaw(dir / kBook), "old book");
    }
    fs::remove_all(backup);
}

// The opening's box on a dead note it may not void, which refuses the item's
// runs, names the item as the item list shows it, the note's owner and the
// folder's owner.
TEST_F(RunNoteTest, TheOpeningsBoxOnAStuckNoteNamesTheItemAndWhoMayRemoveIt) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    const fs::path backup = dir.string() + ".backup";
    fs::remove_all(backup);
    fs::create_directory(backup);
    SharedSet(01775, kOwner, 0664);
    const fs::path note = Note("&KV_0001", kRunner, kRunner);
    ASSERT_EQ(::chmod(note.c_str(), 0660), 0);
    fs::create_hard_link(note, backup / note.filename());
    const std::string said = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    fs::remove_all(backup);
    EXPECT_NE(said.find("本用户对项目“顶板一”（&KV_0001）的计算都会被拒绝"), std::string::npos)
        << said;
    EXPECT_NE(said.find("它的所有者（用户“" + KvUserName(kRunner) + "”）"), std::string::npos)
        << said;
    EXPECT_NE(said.find("文件夹的所有者（用户“" + KvUserName(0) + "”）"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\n    rm -- '" + note.string() + "'"), std::string::npos) << said;
}

// Another member may not cut a live note of a colleague whose record it may
// not write: after its try and a kill, the killed run's book still goes.
TEST_F(RunNoteTest, AMemberCannotVoidALiveNoteByCuttingIt) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    SharedSet(03775, kRunner, 0644);
    Tick();
    const pid_t child = StartRun("killed run's book", kRunner);
    ASSERT_GT(child, 0);
    const fs::path note = dir / KvRunNoteName("&KV_0001", kRunner);
    const char cut = kv_user::RunChar(Member(kTaker), [&note] {
        const int fd = ::open(note.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd >= 0 ? 'c' : errno == EACCES ? 'a' : 'e';
    });
    KillRun(child);
    EXPECT_EQ(cut, 'a');
    ASSERT_GT(fs::file_size(note), 0u);
    const std::string said = KvClearUnfinishedRuns(G_strWorkPath).Text();
    EXPECT_FALSE(fs::exists(dir / kBook)) << said;
    EXPECT_NE(said.find("&KV_0001"), std::string::npos) << said;
}

// A run that finds a dead note of the item honours it first: the killed run's
// book goes and the item is named, before this run writes; killed before its
// own first write, the next opening finds nothing of the killed run's left.
TEST_F(RunNoteTest, ARunThatMeetsADeadNoteClearsWhatItCovered) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    SharedSet(03775, kOwner, 0664);
    const fs::path note = KilledRunsNote(0664);
    const std::string said = kv_user::Run(Member(kOwner), [] {
        auto *files = new KvRunFiles(Item(), "&KV_0001.dat"); // killed: never ended
        KvScriptedResponder box;
        std::string t = files->CheckWritable() ? "ran\n" : "refused\n";
        for (const auto &q : box.questions)
            t += q.text + "\n";
        return t;
    });
    EXPECT_EQ(said.substr(0, 4), "ran\n") << said;
    EXPECT_NE(said.find("项目“顶板一”（&KV_0001）"), std::string::npos) << said;
    EXPECT_NE(said.find("请重新计算"), std::string::npos) << said;
    EXPECT_TRUE(!fs::exists(dir / kBook) || ReadRaw(dir / kBook).empty());
    EXPECT_TRUE(fs::exists(dir / KvRunNoteName("&KV_0001", kOwner)));
    const std::string next = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    EXPECT_EQ(next.substr(0, 3), "ok\n");
    EXPECT_TRUE(!fs::exists(dir / kBook) || ReadRaw(dir / kBook).empty());
    EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
}

// A project opened for looking only makes no note.
TEST_F(RunNoteTest, AProjectOnlyLookedAtMakesNoNote) {
    OldSet();
    KvNoteOpenedWorkDir(G_strWorkPath);
    KvMarkOpenedWorkDirLookOnly();
    bool refused = true;
    EXPECT_EQ(KvStartRunNote("&KV_0001", refused), nullptr);
    KvForgetOpenedWorkDir();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(Notes().empty());
}

// Notes of items with no file here, which this user may not remove, are
// counted in the box and never opened (none of them is "读不出").
TEST_F(RunNoteTest, NotesOfItemsWithoutFilesAreCountedUnopened) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    OldSet();
    for (int i = 0; i < 3; ++i) {
        const fs::path n = Note("&KV_00" + std::to_string(50 + i), kRunner, kRunner);
        ASSERT_EQ(::chmod(n.c_str(), 0600), 0); // no other member reads it
    }
    const std::string said = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    EXPECT_NE(said.find("另有3个计算标记文件"), std::string::npos) << said;
    EXPECT_EQ(said.find("读不出"), std::string::npos) << said;
    EXPECT_EQ(Notes().size(), 3u);

    // An item whose only file is its record in another case, or a module's
    // book, has files a note could clear: its note is read, never counted.
    WriteRaw(dir / "&kv_0060.DAT", "");
    WriteRaw(dir / "&KV_0061_ABC.jsr", "");
    WriteRaw(dir / "&KV_0062_ABC.bak", ""); // no module's file
    for (const char *item : {"&KV_0060", "&KV_0061", "&KV_0062"}) {
        const fs::path n = Note(item, kRunner, kRunner);
        ASSERT_EQ(::chmod(n.c_str(), 0600), 0);
    }
    const std::string again = kv_user::Run(
        Member(kTaker), [] { return "ok\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
    EXPECT_NE(again.find("另有4个计算标记文件"), std::string::npos) << again;
    EXPECT_NE(again.find(KvRunNoteName("&KV_0060", kRunner)), std::string::npos) << again;
    EXPECT_NE(again.find(KvRunNoteName("&KV_0061", kRunner)), std::string::npos) << again;
    EXPECT_EQ(again.find(KvRunNoteName("&KV_0062", kRunner)), std::string::npos) << again;
}

// The text of a note with its time line as a stopped run's mark: a 1 followed by zeros of the
// same number of digits.
std::string Marked(KvRunNoteInfo info) {
    long long mark = 1;
    for (long long t = info.time; t >= 10; t /= 10)
        mark *= 10;
    info.time = mark;
    return KvRunNoteText(info);
}

TEST(RunNoteText, AStoppedRunsTimeIsAOneFollowedOnlyByZeros) {
    const struct {
        long long time;
        bool stopped;
    } rows[] = {{1000000000, true},  {1, true},           {10, true},         {0, false},
                {1766036000, false}, {1000000001, false}, {2000000000, false}};
    for (const auto &row : rows)
        EXPECT_EQ(KvRunNoteTimeStopped(row.time), row.stopped) << row.time;
}

// A run stopped after some of its writes marks its note in place (only the time line changes, its
// length and modification time kept), lets its lock go and keeps its name: a later opening judges
// it dead at once, though the process its text names (this one, a KV of its owner started before
// the note) still runs, and clears and names the run's book; on a folder whose file system gives
// no birth times too. So on every road of the note's making: unnamed, and under a temporary name
// (whose descriptor this process may not have opened for reading), there also where each name is
// an inode of its own for OS locks (the seam: the note held through its name).
TEST_F(RunNoteTest, AStoppedRunsNoteIsMarkedInPlaceAndClearedAtOnce) {
    enum class Road { Unnamed, TempName, NamesApart };
    struct Seams {
        explicit Seams(Road road) {
            KvSetRunNoteWithoutTmpfile(road != Road::Unnamed);
            KvSetNameLocksApart(road == Road::NamesApart);
        }
        ~Seams() {
            KvSetRunNoteWithoutTmpfile(false);
            KvSetNameLocksApart(false);
        }
    };
    for (const bool ramfs : {false, true}) {
        if (ramfs && (!root || ::mount("ramfs", dir.c_str(), "ramfs", 0, nullptr) != 0))
            GTEST_SKIP() << "no ramfs may be mounted here";
        for (const Road road : {Road::Unnamed, Road::TempName, Road::NamesApart}) {
            SCOPED_TRACE(std::string(ramfs ? "no birth times (ramfs)" : "birth times") +
                         (road == Road::Unnamed    ? ", unnamed"
                          : road == Road::TempName ? ", under a temporary name"
                                                   : ", under a temporary name, names apart"));
            OldSet();
            Tick();
            bool refused = true;
            std::optional<Seams> seams(road);
            std::shared_ptr<KvRunNote> note = KvStartRunNote("&KV_0001", refused);
            seams.reset();
            ASSERT_TRUE(note);
            ASSERT_FALSE(refused);
            const std::string before = ReadRaw(note->Path());
            KvRunNoteInfo info;
            ASSERT_TRUE(KvParseRunNote(before, info));
            EXPECT_EQ(info.pid, ::getpid());
            struct stat made {};
            ASSERT_EQ(::stat(note->Path().c_str(), &made), 0);
            EXPECT_EQ(made.st_nlink, 1u) << "no temporary name left";
            Tick();
            WriteRaw(dir / kBook, "stopped run's book");
            const int probe = ::open(note->Path().c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(probe, 0);
            EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "held through its name";

            ASSERT_TRUE(note->Stop());
            const std::string after = ReadRaw(note->Path());
            EXPECT_EQ(after, Marked(info));
            EXPECT_EQ(after.size(), before.size());
            struct stat marked {};
            ASSERT_EQ(::stat(note->Path().c_str(), &marked), 0);
            EXPECT_EQ(marked.st_mtim.tv_sec, made.st_mtim.tv_sec);
            EXPECT_EQ(marked.st_mtim.tv_nsec, made.st_mtim.tv_nsec);
            EXPECT_EQ(marked.st_ino, made.st_ino); // the very file, its name kept
            EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0) << "its lock let go";
            ::close(probe);
            const std::string path = note->Path();
            note.reset(); // a stopped note stays
            EXPECT_EQ(ReadRaw(path), after);

            // Judged by another process of this user, while this one (its text's) runs.
            const std::string said = kv_user::Run({::geteuid(), ::getegid(), {}}, [] {
                return "ran\n" + KvClearUnfinishedRuns(G_strWorkPath).Text();
            });
            // Told as a run the lock's loss stopped, not as one whose KV was killed.
            EXPECT_NE(said.find("以下项目上次计算时，本工程的锁定文件被移走或换掉了"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("那次计算中途停止"), std::string::npos) << said;
            EXPECT_EQ(said.find("没有正常结束"), std::string::npos) << said;
            EXPECT_NE(said.find("请重新计算这些项目：\n项目“顶板一”（&KV_0001）"),
                      std::string::npos)
                << said;
            EXPECT_FALSE(fs::exists(dir / kBook)) << said;
            EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
            EXPECT_TRUE(Notes().empty());
        }
        if (ramfs)
            ::umount2(dir.c_str(), MNT_DETACH);
    }
}

// A note's age where the file system keeps no birth time is its modification time, which a
// member's touch, or a stopped run's mark whose time was never set back, makes "now": a note
// judged dead there is honoured as one whose run wrote, its item's books and drawings cleared and
// named, the record kept, whatever their times. Where birth times are kept, a run killed before its
// first write leaves the old set as it was.
TEST_F(RunNoteTest, WithoutBirthTimesADeadNoteClearsItsItemsResults) {
    enum class End { Killed, Touched, KilledInStop, FutimensFails };
    const struct {
        const char *name;
        const char *book; // written by the run after its note; null: killed before its first write
        End end;
    } rows[] = {
        {"killed, its note touched by a member", "killed run's book", End::Touched},
        {"killed between the mark and its time", "stopped run's book", End::KilledInStop},
        {"futimens failing in Stop()", "stopped run's book", End::FutimensFails},
        {"killed before its first write", nullptr, End::Killed},
    };
    for (const bool born : {true, false}) {
        if (born && !GivesBirthTimes(dir))
            continue;
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (born ? ", birth times" : ", no birth times"));
            OldSet();
            Tick();
            if (!born)
                kv_seam::NoBirthTimes();
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t run = ::fork();
            if (run == 0) {
                bool refused = true;
                std::shared_ptr<KvRunNote> note = KvStartRunNote("&KV_0001", refused);
                if (!note)
                    ::_exit(1);
                if (row.book) {
                    Tick();
                    WriteRaw(dir / kBook, row.book);
                }
                if (row.end == End::KilledInStop)
                    kv_seam::BeforeFutimens([] { return ::kill(::getpid(), SIGKILL), 0; });
                if (row.end == End::FutimensFails)
                    kv_seam::BeforeFutimens([] { return EIO; });
                // A mark that does not let the note go ends with its KV.
                if ((row.end == End::KilledInStop || row.end == End::FutimensFails) &&
                    !note->Stop())
                    ::_exit(0);
                (void)!::write(ready[1], "w", 1);
                ::pause();
                ::_exit(0);
            }
            ::close(ready[1]);
            char c = 0;
            const bool lives = ::read(ready[0], &c, 1) == 1;
            ::close(ready[0]);
            if (row.end == End::Killed || row.end == End::Touched)
                KillRun(run);
            if (row.end == End::Touched) {
                Tick();
                ASSERT_EQ(::utimensat(AT_FDCWD,
                                      (dir / KvRunNoteName("&KV_0001", ::geteuid())).c_str(),
                                      nullptr, 0),
                          0);
            }
            ASSERT_EQ(Notes().size(), 1u);
            const std::string said = KvClearUnfinishedRuns(G_strWorkPath).Text();
            if (lives)
                KillRun(run);
            else
                ::waitpid(run, nullptr, 0);
            kv_seam::Reset();
            EXPECT_TRUE(Notes().empty()) << said;
            EXPECT_EQ(ReadRaw(dir / "&KV_0001.dat"), Utf8ToGbk(kRecordText));
            if (row.book || !born) {
                EXPECT_NE(said.find("请重新计算这些项目：\n项目“顶板一”（&KV_0001）"),
                          std::string::npos)
                    << said;
                EXPECT_FALSE(fs::exists(dir / kBook)) << said;
                EXPECT_FALSE(fs::exists(dir / kDrawing)) << said;
            } else {
                EXPECT_EQ(said, "");
                EXPECT_EQ(ReadRaw(dir / kBook), "old book");
                EXPECT_EQ(ReadRaw(dir / kDrawing), "old drawing");
            }
        }
    }
}

// A note whose run still holds its lock, its time line rewritten by a member (to a stopped run's
// mark in place, or to 1): the note stays live, the run's book kept; once the run is killed, the
// note is honoured.
TEST_F(RunNoteTest, ANoteWhoseRunHoldsItStaysLiveWhateverItsTimeLineSays) {
    for (const bool mark : {true, false}) {
        SCOPED_TRACE(mark ? "a stopped run's mark" : "a time of 1");
        OldSet();
        Tick();
        const pid_t run = StartRun("run's book");
        ASSERT_GT(run, 0);
        const fs::path note = dir / KvRunNoteName("&KV_0001", ::geteuid());
        KvRunNoteInfo info;
        ASSERT_TRUE(KvParseRunNote(ReadRaw(note), info));
        KvRunNoteInfo one = info;
        one.time = 1;
        const std::string text = mark ? Marked(info) : KvRunNoteText(one);
        ASSERT_NE(text, KvRunNoteText(info));
        const int fd = ::open(note.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        EXPECT_EQ(KvClearUnfinishedRuns(G_strWorkPath).Text(), "");
        EXPECT_EQ(ReadRaw(dir / kBook), "run's book");
        EXPECT_EQ(ReadRaw(note), text);
        KillRun(run);
        EXPECT_NE(KvClearUnfinishedRuns(G_strWorkPath).Text().find("请重新计算"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir / kBook));
    }
}

// A device no file system here has: /proc/locks' device of the test folder's files under the seam.
constexpr unsigned long long kLocksDev = 0xfffe;

// Whether /proc/locks names the folder's files by stat's device, as the device seam needs (not
// where the folder lies on btrfs itself).
bool LocksNameStatsDevice(const fs::path &dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    const bool same = fd >= 0 && ::fstat(fd, &st) == 0 && KvFlockDevice(fd) == st.st_dev;
    if (fd >= 0)
        ::close(fd);
    return same;
}

// A held note judged where /proc/locks names it by another device than stat's (btrfs, through
// the seam) and where its holder cannot be seen (a PID namespace with its own /proc): a reader's
// lock is judged free on btrfs (the killed run's book cleared, the reader named) and told item by
// item in the namespace (the book kept); a live run of the owner keeps the note live in both and
// refuses the owner's second run with true words; a note no one holds is cleared.
TEST_F(RunNoteTest, AHeldNoteIsJudgedOnBtrfsAndToldWhereItsHolderCannotBeSeen) {
    if (!LocksNameStatsDevice(dir))
        GTEST_SKIP() << "the test folder lies on btrfs itself: its rows are made through the seam";
    enum Holder { Reader, LiveRun, Nobody };
    struct Row {
        const char *name;
        bool btrfs; // else the PID namespace
        Holder holder;
        bool cleared;
        std::vector<std::string> said; // the opening's box
    } rows[] = {
        {"btrfs, a reader", true, Reader, true, {"这个进程不是KV", "请重新计算"}},
        {"btrfs, a live run", true, LiveRun, false, {}},
        {"btrfs, no holder", true, Nobody, true, {"请重新计算"}},
        {"PID namespace, a reader",
         false,
         Reader,
         false,
         {"项目“顶板一”（&KV_0001）：计算标记文件", "的锁被本KV看不到的进程占着", "已保留",
          "删除这个计算标记文件，然后重新计算这个项目"}},
        {"PID namespace, a live run",
         false,
         LiveRun,
         false,
         {"项目“顶板一”（&KV_0001）：计算标记文件", "的锁被本KV看不到的进程占着"}},
        {"PID namespace, no holder", false, Nobody, true, {"请重新计算"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OldSet();
        Tick();
        struct stat folder {};
        ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
        pid_t run = -1;
        std::unique_ptr<LockHolder> reader;
        const fs::path note = dir / KvRunNoteName("&KV_0001", ::geteuid());
        if (row.holder == LiveRun) {
            run = StartRun("run's book");
            ASSERT_GT(run, 0);
        } else {
            Note("&KV_0001", ::geteuid(), ::geteuid());
            Tick();
            WriteRaw(dir / kBook, "killed run's book");
        }
        if (row.holder == Reader) {
            reader = std::make_unique<LockHolder>(note, kv_user::Ids{::geteuid(), ::getegid(), {}},
                                                  Hold::Program);
            ASSERT_TRUE(reader->Held());
        }
        const std::string book = ReadRaw(dir / kBook);
        std::string said, second;
        if (row.btrfs) {
            KvSeeFlockDeviceAs(folder.st_dev, kLocksDev);
            said = KvClearUnfinishedRuns(G_strWorkPath).Text();
            if (row.holder == LiveRun)
                second = RunsTheItem();
            KvSeeFlockDeviceAs(0, 0);
        } else {
            if (InPidNamespace(
                    true, false, [] { return KvClearUnfinishedRuns(G_strWorkPath).Text(); }, said) <
                0)
                GTEST_SKIP() << "no PID namespace with its own /proc may be made here";
            if (row.holder == LiveRun) {
                const pid_t again = StartRunInPidNamespace(nullptr, true, second);
                ASSERT_GT(again, 0);
                KillPidNamespace(again);
            }
        }
        if (reader)
            reader->Release();
        EXPECT_EQ(!fs::exists(dir / kBook), row.cleared) << said;
        if (!row.cleared) {
            EXPECT_EQ(ReadRaw(dir / kBook), book);
        }
        if (row.said.empty()) {
            EXPECT_EQ(said, "");
        }
        for (const std::string &w : row.said)
            EXPECT_NE(said.find(w), std::string::npos) << w << "\n" << said;
        if (row.holder == Reader && row.btrfs) {
            EXPECT_NE(said.find("进程号" + std::to_string(reader->Named())), std::string::npos)
                << said;
        }
        if (row.holder == LiveRun) {
            // The owner's second run is refused, its holder named where it is seen, else told as
            // unseen, never by the number in the note's text.
            EXPECT_EQ(second.substr(0, row.btrfs ? 8 : 1), row.btrfs ? "refused\n" : "n") << second;
            const std::string words = row.btrfs ? "正在另一个KV窗口中计算（计算机“" + KvHostName() +
                                                      "”，进程号" + std::to_string(run) + "）"
                                                : "的计算标记文件的锁被本KV看不到的进程占着";
            EXPECT_NE(second.find(words), std::string::npos) << second;
            EXPECT_NE(second.find(KvRunNoteName("&KV_0001", ::geteuid())), std::string::npos)
                << second;
            KillRun(run);
        }
        fs::remove(note);
        fs::remove(dir / kBook);
    }
}

// On btrfs a line of the note's inode may be another subvolume's file: a live run of the owner
// named by such a line, beside a reader that holds the note, is told as unconfirmed where the
// judge may not read its descriptors (another member: the note kept, the item's runs refused
// there), and judged by its descriptors where it may (the owner: it holds no such note, the
// reader's lock counts as free, the killed run's book is cleared).
TEST_F(RunNoteTest, AnotherSubvolumesFileOfTheNotesNumberIsToldNotSilent) {
    if (!LocksNameStatsDevice(dir))
        GTEST_SKIP() << "the test folder lies on btrfs itself: its rows are made through the seam";
    if (!root)
        GTEST_SKIP() << "needs other users";
    for (const uid_t judge : {kTaker, kRunner}) {
        SCOPED_TRACE(judge == kTaker ? "another member" : "the note's owner");
        SharedSet(02775, kRunner, 0664);
        // A KV of the owner, started before the note, holding a file of its own.
        const fs::path other = dir / "other";
        WriteRaw(other, "");
        LockHolder kv(other, Member(kRunner), Hold::Kv);
        ASSERT_TRUE(kv.Held());
        Tick();
        const fs::path note = KilledRunsNote(0660);
        LockHolder reader(note, Member(kOwner), Hold::Program);
        ASSERT_TRUE(reader.Held());
        struct stat folder {
        }, ns{};
        ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        KvSeeFlockDeviceAs(folder.st_dev, kLocksDev);
        KvAddFlockLine(kLocksDev, ns.st_ino, kv.Keeper());
        const std::string said = kv_user::Run(Member(judge), [judge] {
            std::string t = KvClearUnfinishedRuns(G_strWorkPath).Text();
            return judge == kTaker ? RunsTheItem() + t : "ran\n" + t;
        });
        KvAddFlockLine(0, 0, 0);
        KvSeeFlockDeviceAs(0, 0);
        reader.Release();
        kv.Release();
        if (judge == kTaker) {
            EXPECT_EQ(said.substr(0, 8), "refused\n") << said;
            EXPECT_EQ(ReadRaw(dir / kBook), "killed run's book");
            // The likely fact first, the doubt after it.
            EXPECT_NE(said.find("项目“顶板一”（&KV_0001）很可能正在用户“" + KvUserName(kRunner) +
                                "”的KV（进程号" + std::to_string(kv.Named()) + "）中计算（"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("另一个子卷或快照中"), std::string::npos) << said;
            EXPECT_NE(said.find("项目“顶板一”（&KV_0001）："), std::string::npos) << said;
        } else {
            EXPECT_FALSE(fs::exists(dir / kBook) && !ReadRaw(dir / kBook).empty()) << said;
            EXPECT_NE(said.find("进程号" + std::to_string(reader.Named())), std::string::npos)
                << said;
        }
        fs::remove(note);
        fs::remove(other);
    }
}

// Another user's live note of the item that names this folder (held by that user's KV run,
// seen, unconfirmed on btrfs, or by a holder this KV cannot see) is told at the opening and
// refuses the item's runs here, naming the item and the user; a copy's note, live only by the
// process its text names (its lock free, its text naming the folder it was copied from), refuses
// no one.
TEST_F(RunNoteTest, AnotherMembersLiveNoteRefusesTheItemsRunsHere) {
    if (!LocksNameStatsDevice(dir))
        GTEST_SKIP() << "the test folder lies on btrfs itself: its rows are made through the seam";
    if (!root)
        GTEST_SKIP() << "needs other users";
    enum Seen { Seen_, Btrfs, Hidden, Copy };
    struct Row {
        const char *name;
        Seen how;
        std::vector<std::string> opening, run; // what each says
    } rows[] = {
        {"its KV run seen",
         Seen_,
         {"它正在用户“%u”的KV（进程号%p）中计算", "本用户对这个项目的计算都会被拒绝"},
         {"refused\n", "项目“顶板一”（&KV_0001）正在用户“%u”的KV窗口中计算", "进程号%p）"}},
        {"its KV run unconfirmed on btrfs",
         Btrfs,
         {"这个项目很可能正在用户“%u”的KV（进程号%p）中计算（", "本用户对这个项目的计算都会被拒绝"},
         {"refused\n", "项目“顶板一”（&KV_0001）很可能正在用户“%u”的KV（进程号%p）中计算（"}},
        {"its holder unseen",
         Hidden,
         {"的锁被本KV看不到的进程占着", "本用户对这个项目的计算都会被拒绝"},
         {"refused\n", "项目“顶板一”（&KV_0001）的计算标记文件的锁被本KV看不到的进程占着"}},
        {"a copy's note", Copy, {}, {"ran\n"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SharedSet(02775, kRunner, 0664);
        Tick();
        struct stat folder {};
        ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
        pid_t run = -1;
        const fs::path note = dir / KvRunNoteName("&KV_0001", kRunner);
        if (row.how == Copy) {
            run = ::fork(); // a KV of the owner, started before the note
            if (run == 0) {
                if (!kv_user::Become(Member(kRunner)))
                    ::_exit(1);
                ::pause();
                ::_exit(0);
            }
            Tick();
            Note("&KV_0001", kRunner, kRunner, run);
            KvRunNoteInfo info;
            ASSERT_TRUE(KvParseRunNote(ReadRaw(note), info));
            info.time = static_cast<long long>(std::time(nullptr));
            info.dirIno += 1; // the folder it was copied from
            WriteRaw(note, KvRunNoteText(info));
            ASSERT_EQ(::chmod(note.c_str(), 0660), 0);
            Tick();
            WriteRaw(dir / kBook, "copied book");
        } else {
            run = StartRun("run's book", kRunner);
            ASSERT_GT(run, 0);
        }
        struct stat ns {};
        ASSERT_EQ(::stat(note.c_str(), &ns), 0);
        if (row.how == Btrfs)
            KvSeeFlockDeviceAs(folder.st_dev, kLocksDev);
        if (row.how == Hidden)
            KvHideFlockLines(ns.st_dev, ns.st_ino, 1000);
        const std::string book = ReadRaw(dir / kBook);
        const std::string opening = kv_user::Run(
            Member(kTaker), [] { return "ran\n" + KvClearUnfinishedRuns(G_strWorkPath).Text(); });
        const std::string ran = kv_user::Run(Member(kTaker), RunsTheItem);
        KvHideFlockLines(0, 0, 0);
        KvSeeFlockDeviceAs(0, 0);
        KillRun(run);
        const auto fill = [&](std::string w) {
            for (size_t at; (at = w.find("%u")) != std::string::npos;)
                w.replace(at, 2, KvUserName(kRunner));
            for (size_t at; (at = w.find("%p")) != std::string::npos;)
                w.replace(at, 2, std::to_string(run));
            return w;
        };
        EXPECT_EQ(ReadRaw(dir / kBook), book) << opening;
        if (row.opening.empty()) {
            EXPECT_EQ(opening, "ran\n");
        } else {
            // The note by its full path, a hidden file and not the item's data.
            EXPECT_NE(opening.find("项目“顶板一”（&KV_0001）：计算标记文件“" + note.string() +
                                   "”（KV计算时做的隐藏文件，不是项目的数据文件），属于用户“" +
                                   KvUserName(kRunner) + "”："),
                      std::string::npos)
                << opening;
        }
        for (const std::string &w : row.opening)
            EXPECT_NE(opening.find(fill(w)), std::string::npos) << fill(w) << "\n" << opening;
        for (const std::string &w : row.run)
            EXPECT_NE(ran.find(fill(w)), std::string::npos) << fill(w) << "\n" << ran;
        // Whoever may remove the note is given the line that does, the note's path quoted.
        const std::string removal = "\n    rm -- '" + note.string() + "'";
        if (row.how != Copy)
            EXPECT_NE(ran.find(removal), std::string::npos) << ran;
        if (row.how == Btrfs || row.how == Hidden)
            EXPECT_NE(opening.find(removal), std::string::npos) << opening;
        fs::remove(note);
        for (const std::string &n : Notes())
            fs::remove(dir / n);
    }
}

} // namespace
