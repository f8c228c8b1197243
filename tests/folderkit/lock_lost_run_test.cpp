// A run whose project's lock lets go while it computes writes none of its results: every write
// into the project asks the lock first. The run says so in one box (no other refusal repeats it),
// its note is marked as a stopped run's and left; another KV that opened the project meanwhile may
// not run the item while that note lives, and its next opening clears the stopped run's partial
// set and names it, removing nothing of its own. Nothing done during a run, it lands as before.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/name_lock.h"
#include "folderkit/run_files.h"
#include "folderkit/run_note.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"
#include "tests/folderkit/lock_holder.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr gid_t kGroup = kv_seam::kForeignId;
constexpr uid_t kM = kv_seam::kForeignId;     // plants a lock in a sticky folder, removes it later
constexpr uid_t kC = kv_seam::kForeignId + 1; // whose run computes while its lock lets go
constexpr uid_t kX = kv_seam::kForeignId + 2; // opens the project meanwhile

const char *const kRecord = "&KV_0001.dat";
const char *const kBook = "&KV_0001.RTF";
const char *const kDrawing = "&KV_0001_1.DXF";
const char *const kOtherItem = "&KV_0002.dat"; // the second KV's own save
// The item's record, naming its book and drawing (what a clearing removes), as C's run writes it.
const char *const kCsRecord = "XB\n1,2,3\n##Name,顶板一\n##ChaXun,配筋图,&KV_0001_1.DXF,&KV_0001."
                              "RTF\n##End\n";

bool TestGroups(uid_t uid, std::vector<gid_t> &groups) {
    groups = {static_cast<gid_t>(uid), kGroup};
    return true;
}

kv_user::Ids Member(uid_t uid) {
    return {uid, kGroup, {kGroup}};
}

CJsBaseData Item() {
    CJsBaseData r;
    r.m_strFileName = "&KV_0001";
    r.AddResult("配筋图", kDrawing, kBook);
    return r;
}

class LockLostRun : public ::testing::Test {
  protected:
    void SetUp() override {
        oldWork_ = G_strWorkPath;
        ASSERT_TRUE(root_.isValid());
        KvReleaseWorkDirLock();
        KvSetGroupListSource(TestGroups);
    }
    void TearDown() override {
        KvSetLockWatchRefused(0);
        KvSetGroupListSource(nullptr);
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
        G_strWorkPath = oldWork_;
    }
    // A folder of the group, of mode `mode`, holding C's item: record, book and drawing.
    std::string Project(const char *name, mode_t mode) {
        const std::string d = root_.path().toStdString() + "/" + name + "/";
        fs::create_directories(d);
        const bool root = ::geteuid() == 0; // members' files only where there are members
        EXPECT_TRUE(!root || ::chown(d.c_str(), 0, kGroup) == 0);
        EXPECT_EQ(::chmod(d.c_str(), mode), 0);
        for (const auto &[file, bytes] :
             {std::pair{kRecord, "old record\n"}, std::pair{kBook, "old book"},
              std::pair{kDrawing, "old drawing"}}) {
            WriteRaw(d + file, bytes);
            EXPECT_TRUE(!root || ::chown((d + file).c_str(), kC, kGroup) == 0);
            EXPECT_EQ(::chmod((d + file).c_str(), 0664), 0);
        }
        return d;
    }
    static std::string LockOf(const std::string &dir) { return dir + kWorkDirLockName; }
    // The table of roads by which C's lock lets go while its run computes; `second`'s KV opens
    // the project meanwhile. With namesApart, C's KV makes its lock and note as on a FUSE drive:
    // no unnamed files, and each name an inode of its own for OS locks (the seams).
    void Rows(uid_t second, bool namesApart = false);

    QTemporaryDir root_;
    KvScriptedResponder responder_;
    kv_seam::Scope seam_;

  private:
    std::string oldWork_;
};

// What the one box a stopped run shows must say, and never.
bool ToldOnce(const KvScriptedResponder &r) {
    if (r.questions.size() != 1)
        return false;
    const std::string &t = r.questions[0].text;
    return t.find("在本次计算期间") != std::string::npos &&
           t.find("另一个KV窗口可能已经打开了它") != std::string::npos &&
           t.find("本次计算的结果没有写入任何文件") != std::string::npos &&
           t.find("为免写错地方") == std::string::npos;
}

} // namespace

// The table: {the lock moved away; `ln`+`rm`; a copy renamed over it} in 2775, and in 3775 a
// planted lock taken over in place and then removed by its owner, while C's run computes (after its
// check and its record's write, before its results' writes); meanwhile another KV opens the project
// and tries to run the item: a second window of C's, or member X. The second run is refused while
// C's note lives; C writes none of its results and says so in one box, and no later refusal of the
// same loss shows another; C's note is left marked as a stopped run's, free; C's release leaves
// the second's lock. The second's next opening clears C's partial set and names the item; the
// second's own save stays.
void LockLostRun::Rows(uid_t secondUser, bool namesApart) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    enum class Road { Moved, Hidden, CopyOver, PlantedRemoved };
    struct Row {
        const char *what;
        Road road;
    };
    const Row rows[] = {
        {"moved away", Road::Moved},
        {"ln+rm", Road::Hidden},
        {"a copy renamed over it", Road::CopyOver},
        {"3775, planted, taken over in place and removed by its owner", Road::PlantedRemoved},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const bool sticky = r.road == Road::PlantedRemoved;
        const std::string dir =
            Project(("p" + std::to_string(n++)).c_str(), sticky ? 03775 : 02775);
        const std::string lock = LockOf(dir);
        if (sticky) { // M's lock, left by a KV that died: C takes it over in place
            ASSERT_EQ(
                kv_user::Child([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, Member(kM)).Result(),
                '1');
        }
        std::optional<KvRunFiles> run;
        TwoStepChild c(
            [&] {
                KvSetRunNoteWithoutTmpfile(namesApart);
                KvSetNameLocksApart(namesApart);
                if (!KvLockWorkDir(dir))
                    return '0';
                G_strWorkPath = dir;
                run.emplace(Item(), kRecord);
                if (!run->CheckWritable())
                    return 'k';
                const std::string record = dir + kRecord;
                return run->Written(record, KvWriteTextFile(record, kCsRecord)) ? '1' : 'r';
            },
            [&] {
                responder_.questions.clear();
                // The results, as a run writes them once it has computed.
                for (const char *f : {kDrawing, kBook})
                    run->Written(dir + f,
                                 KvWriteTextFile(dir + f, "C's result", KvWriteKind::Book));
                run->RemoveUnwrittenResults();
                const bool landed = run->TellFailures();
                // The save of the open dialog, the frame's check: told already.
                const std::string record = dir + kRecord;
                const bool saved =
                    KvTellRecordSave(record, KvWriteTextFile(record, "the dialog's values\n"));
                const bool holds = KvCheckWorkDirHolds("改动没有保存，没有写入任何文件。");
                const bool told = ToldOnce(responder_) && KvLockLossTold();
                KvReleaseWorkDirLock();
                return landed || saved || holds ? 'w' : !told ? 't' : '1';
            },
            Member(kC));
        ASSERT_EQ(c.First(), '1') << "0: not opened, k: run refused, r: record not written";
        const std::string away = root_.path().toStdString() + "/away" + std::to_string(n);
        switch (r.road) {
        case Road::Moved:
            ASSERT_EQ(::rename(lock.c_str(), away.c_str()), 0);
            break;
        case Road::Hidden:
            ASSERT_EQ(::link(lock.c_str(), away.c_str()), 0);
            ASSERT_EQ(::unlink(lock.c_str()), 0);
            break;
        case Road::CopyOver:
            ASSERT_NO_THROW(fs::copy_file(lock, dir + "copy"));
            ASSERT_EQ(::rename((dir + "copy").c_str(), lock.c_str()), 0);
            break;
        case Road::PlantedRemoved:
            ASSERT_EQ(
                kv_user::Child([&] { return ::unlink(lock.c_str()) == 0 ? '1' : '0'; }, Member(kM))
                    .Result(),
                '1');
            break;
        }
        // The second KV opens the project, tries C's item, saves an item of its own, and stays.
        std::optional<kv_user::Child> second;
        second.emplace(
            [&] {
                if (!KvLockWorkDir(dir))
                    return '0';
                G_strWorkPath = dir;
                responder_.questions.clear();
                KvRunFiles mine(Item(), kRecord);
                const bool refused = !mine.CheckWritable();
                if (!KvWriteTextFile(dir + kOtherItem, "the second's item\n"))
                    return 'w';
                return refused ? '1' : 'a';
            },
            Member(secondUser));
        const char secondRan = second->Result();
        ASSERT_NE(secondRan, '0') << "the second KV did not open the project";
        ASSERT_NE(secondRan, 'w');
        EXPECT_EQ(secondRan, '1') << "a: the second ran the item beside C's live run";
        const std::string secondsLock = ReadRaw(lock);
        EXPECT_EQ(c.Then(), '1') << "w: written or ended as succeeded, t: not told once";
        EXPECT_EQ(ReadRaw(lock), secondsLock) << "C's release left the second's lock";
        // The second KV closes (it holds copies of C's pipes), then C's window.
        second.reset();
        c.End();
        EXPECT_EQ(ReadRaw(dir + kBook), "old book");
        EXPECT_EQ(ReadRaw(dir + kDrawing), "old drawing");
        EXPECT_EQ(ReadRaw(dir + kRecord), Utf8ToGbk(kCsRecord)) << "written before the lock let go";
        // C's note: left, free, marked as a stopped run's.
        const std::string note = dir + KvRunNoteName("&KV_0001", kC);
        KvRunNoteInfo info;
        ASSERT_TRUE(KvParseRunNote(ReadRaw(note), info)) << note;
        EXPECT_TRUE(KvRunNoteTimeStopped(info.time)) << info.time;
        // The second's next opening.
        const std::string cleared =
            kv_user::Child(
                [&] {
                    if (!KvLockWorkDir(dir))
                        return '0';
                    const KvUnfinishedRuns u = KvClearUnfinishedRuns(dir);
                    KvReleaseWorkDirLock();
                    return u.runs.size() == 1 && u.runs[0].item == "&KV_0001" ? '1' : 'n';
                },
                Member(secondUser))
                        .Result() == '1'
                ? "named"
                : "not named";
        EXPECT_EQ(cleared, "named");
        EXPECT_FALSE(fs::exists(dir + kBook) && ReadRaw(dir + kBook) == "old book")
            << "the partial set cleared";
        EXPECT_FALSE(fs::exists(dir + kDrawing) && ReadRaw(dir + kDrawing) == "old drawing");
        EXPECT_EQ(ReadRaw(dir + kOtherItem), "the second's item\n");
        EXPECT_TRUE(!fs::exists(note) || ReadRaw(note).empty()) << "removed, or voided in 3775";
    }
}

TEST_F(LockLostRun, ARunWhoseLockLetGoWritesNoneOfItsResultsAndIsClearedNext) {
    Rows(kC); // the second KV: another window of C's
}

// The same where the second KV is member X's: another member's live note refuses that item's
// runs.
TEST_F(LockLostRun, AnotherMembersRunBesideTheStoppedOneIsRefusedAndItsNextOpeningClears) {
    Rows(kX);
}

// The same where C's KV makes its lock and its note under temporary names, each name an inode of
// its own for OS locks (a FUSE drive): the stopped run's note is marked through the descriptor it
// was named with, and X's next opening clears C's partial set.
TEST_F(LockLostRun, OnADriveOfAnInodePerNameTheStoppedRunsNoteIsMarkedAndCleared) {
    Rows(kX, true);
}

// Every kind of write into the project asks the lock: once it let go (moved away here), a
// record's save, a book, a removal, an emptying and a stream opened before and closed after are
// refused with the lock's cause, told in its words, and leave the project as it was; a file of
// another folder (the run's own) is still written. The lock held, each of them lands.
TEST_F(LockLostRun, EveryWriteIntoTheProjectAsksTheLock) {
    struct Row {
        const char *what;
        std::function<bool(const std::string &dir)> step;
    };
    const Row rows[] = {
        {"a record's save",
         [](const std::string &d) { return KvWriteTextFile(d + kRecord, "new record\n"); }},
        {"a book",
         [](const std::string &d) {
             return KvWriteTextFile(d + kBook, "new book", KvWriteKind::Book);
         }},
        {"a removal",
         [](const std::string &d) { return KvRemoveFile(d + kDrawing) == KvRemoval::Removed; }},
        {"an emptying", [](const std::string &d) { return KvEmptyFileInPlace(d + kBook); }},
    };
    for (const bool lost : {true, false}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(r.what) + (lost ? ", lock moved away" : ", lock held"));
            const std::string dir = Project(r.what, 0775);
            ASSERT_TRUE(KvLockWorkDir(dir));
            G_strWorkPath = dir;
            if (lost) {
                ASSERT_EQ(::rename(LockOf(dir).c_str(), (dir + "away").c_str()), 0);
            }
            errno = 0;
            const bool done = r.step(dir);
            const int err = errno;
            EXPECT_EQ(done, !lost);
            const bool same = ReadRaw(dir + kRecord) == "old record\n" &&
                              ReadRaw(dir + kBook) == "old book" &&
                              ReadRaw(dir + kDrawing) == "old drawing";
            EXPECT_EQ(same, lost);
            if (lost) {
                EXPECT_EQ(err, kKvErrLockLost);
                EXPECT_NE(KvWriteFailedText(dir + kRecord).find("另一个KV窗口"), std::string::npos);
            }
            KvReleaseWorkDirLock();
        }
        SCOPED_TRACE(lost ? "a stream across the loss" : "a stream, the lock held");
        const std::string dir = Project(lost ? "stream lost" : "stream held", 0775);
        ASSERT_TRUE(KvLockWorkDir(dir));
        G_strWorkPath = dir;
        FILE *fp = KvFopen(dir + kRecord, "w");
        ASSERT_NE(fp, nullptr);
        std::fputs("new record\n", fp);
        if (lost) {
            ASSERT_EQ(::rename(LockOf(dir).c_str(), (dir + "away").c_str()), 0);
        }
        EXPECT_EQ(std::fclose(fp) == 0, !lost);
        EXPECT_EQ(ReadRaw(dir + kRecord), lost ? "old record\n" : "new record\n");
        for (const fs::directory_entry &e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".kvtmp"), std::string::npos)
                << "no temporary left: " << e.path();
        const std::string elsewhere = root_.path().toStdString() + "/own file";
        EXPECT_TRUE(KvWriteTextFile(elsewhere, "the run's own\n")) << "outside the project";
        KvReleaseWorkDirLock();
    }
}

// Controls: a run during which nothing happens lands as before, silently, its note gone; a
// normal close tells nothing, and a check after it passes; a forked child that lets its copy of
// the lock go ends at once and leaves the parent's lock held.
TEST_F(LockLostRun, NothingDoneMeansNoLossAndNoBox) {
    const std::string dir = Project("quiet", 0775);
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the child forked here
    ASSERT_TRUE(KvLockWorkDir(dir));
    G_strWorkPath = dir;
    responder_.questions.clear();
    {
        KvRunFiles run(Item(), kRecord);
        ASSERT_TRUE(run.CheckWritable());
        for (const char *f : {kRecord, kDrawing, kBook})
            run.Written(dir + f, KvWriteTextFile(dir + f, "new", KvWriteKind::Book));
        run.RemoveUnwrittenResults();
        run.EndNote();
        EXPECT_TRUE(run.TellFailures());
        EXPECT_FALSE(run.LockLost());
    }
    EXPECT_EQ(ReadRaw(dir + kBook), "new");
    EXPECT_EQ(ReadRaw(dir + kDrawing), "new");
    EXPECT_FALSE(fs::exists(dir + KvRunNoteName("&KV_0001", ::geteuid())));
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        KvReleaseWorkDirLock();
        ::_exit(KvWriteTextFile(dir + "child.txt", "child\n") ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child hung or died";
    EXPECT_TRUE(KvWorkPathNamesOpenedDir()) << "the parent holds its lock still";
    EXPECT_TRUE(fs::exists(LockOf(dir)));
    KvReleaseWorkDirLock();
    EXPECT_TRUE(KvCheckWorkDirHolds("不该出现。"));
    EXPECT_FALSE(KvLockLossTold());
    EXPECT_TRUE(responder_.questions.empty());
}

// A run whose lock let go before its first write (while a box of its own was up, say) writes
// nothing, says so once and removes its note: nothing of it is there to clear.
TEST_F(LockLostRun, ARunStoppedBeforeItsFirstWriteRemovesItsNote) {
    const std::string dir = Project("before", 0775);
    ASSERT_TRUE(KvLockWorkDir(dir));
    G_strWorkPath = dir;
    responder_.questions.clear();
    const std::string note = dir + KvRunNoteName("&KV_0001", ::geteuid());
    {
        KvRunFiles run(Item(), kRecord);
        ASSERT_TRUE(run.CheckWritable());
        ASSERT_TRUE(fs::exists(note));
        ASSERT_EQ(::rename(LockOf(dir).c_str(), (dir + "away").c_str()), 0);
        EXPECT_FALSE(run.Written(dir + kRecord, KvWriteTextFile(dir + kRecord, "new record\n")));
        run.RemoveUnwrittenResults();
        EXPECT_FALSE(run.TellFailures());
        EXPECT_TRUE(run.LockLost());
    }
    EXPECT_TRUE(ToldOnce(responder_))
        << (responder_.questions.empty() ? std::string() : responder_.questions[0].text);
    EXPECT_FALSE(fs::exists(note));
    EXPECT_EQ(ReadRaw(dir + kRecord), "old record\n");
    EXPECT_EQ(ReadRaw(dir + kBook), "old book");
    KvReleaseWorkDirLock();
}
