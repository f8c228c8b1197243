// A run's note: made before the run's first write and gone at its end; at the
// next opening a killed run's note clears the books and drawings of its item
// that its owner could have written, never the set of a run killed before its
// first write, never anything a planted note names.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "corekit/file_access.h"
#include "winapi.h"
#include "winapi/run_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
    // A note of a run that is gone, as its owner left it.
    fs::path Note(const std::string &item, uid_t uid, uid_t owner, long long pid = 0) {
        KvRunNoteInfo info;
        info.pid = pid ? pid : DeadPid();
        info.host = "h";
        char host[256] = "";
        if (::gethostname(host, sizeof host) == 0 && host[0])
            info.host = host;
        info.time = 1;
        const fs::path p = dir / KvRunNoteName(item, uid);
        WriteRaw(p, KvRunNoteText(info));
        ::chown(p.c_str(), owner, kGroup);
        return p;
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
    ASSERT_TRUE(KvParseRunNote(KvRunNoteText(info), back));
    EXPECT_EQ(back.pid, 4242);
    EXPECT_EQ(back.host, "build-7");
    EXPECT_EQ(back.time, 1765900000);
    const std::string head = kKvRunNoteHead;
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
                            ".&KV_0003.kvrun01", ".&KV_0003.kvrun99999999999"})
        EXPECT_FALSE(KvParseRunNoteName(bad, item, uid)) << bad;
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

// A note of this user's at the item's name: one another KV holds (its OS lock
// taken) refuses the run, named; one left by a run that is gone is made anew.
TEST_F(RunNoteTest, ALiveNoteRefusesTheRunALeftOneIsTakenOver) {
    OldSet();
    const fs::path note = Note("&KV_0001", ::geteuid(), ::geteuid(), 777);
    {
        const int held = ::open(note.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        KvRunFiles run(Item(), "&KV_0001.dat");
        KvScriptedResponder box;
        EXPECT_FALSE(run.CheckWritable());
        ASSERT_EQ(box.questions.size(), 1u);
        EXPECT_NE(box.questions[0].text.find("进程号777"), std::string::npos);
        EXPECT_NE(box.questions[0].text.find(note.string()), std::string::npos);
        EXPECT_NE(box.questions[0].text.find(kKvRunNotStarted), std::string::npos);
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
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            KvRunFiles run(Item(), "&KV_0001.dat");
            KvScriptedResponder box;
            if (run.CheckWritable()) {
                if (wrote) {
                    Tick();
                    KvWriteTextFile(G_strWorkPath + kBook, "new book, its pictures to come",
                                    KvWriteKind::Book);
                }
                (void)!::write(ready[1], "w", 1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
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
    Note("&KV_0001", ::geteuid(), ::geteuid());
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
    EXPECT_NE(said.find("内容不是计算记录"), std::string::npos) << said;
    EXPECT_TRUE(Notes().empty()); // a plain folder: the taker may remove them
}

// A group folder, sticky (3775) or not (2775): a member's run writes the book
// of another member in place and its own drawing, and is killed. The next
// member's opening leaves neither of the killed run's files with its bytes:
// the book (not the taker's to remove in a sticky folder) emptied, the drawing
// removed or emptied, the record whole, the item named.
TEST_F(RunNoteTest, AKilledRunInAGroupFolderLeavesNoneOfItsFilesToTheNextMember) {
    if (!root)
        GTEST_SKIP() << "needs other users";
    for (const mode_t mode : {mode_t(03775), mode_t(02775)}) {
        SCOPED_TRACE(mode);
        fs::remove_all(dir);
        fs::create_directory(dir);
        ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(dir.c_str(), mode), 0);
        OldSet();
        for (const char *n : {"&KV_0001.dat", kBook, kDrawing}) {
            ASSERT_EQ(::chown((dir / n).c_str(), kOwner, kGroup), 0);
            ASSERT_EQ(::chmod((dir / n).c_str(), 0664), 0);
        }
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

} // namespace
