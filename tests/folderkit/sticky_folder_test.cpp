// A project folder shared by a group: set-group-ID (2775), or set-group-ID and
// sticky (3775), where members may not rename over or remove each other's
// files. What the check before a run answers must be what the write then
// does; a file that cannot be replaced is written in place and keeps its
// owner, group and mode; a record written so and killed part-way is whole
// after KvRestoreInPlaceBackups.
#include "../support/file_seam.h"
#include "../support/file_tree.h"
#include "../support/other_user.h"
#include "../support/planted_copy.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kColleague = kv_seam::kForeignId;  // the files' owner
constexpr uid_t kMember = kv_seam::kForeignId + 1; // the one who runs
constexpr gid_t kGroup = kv_seam::kForeignId;      // the folder's group

struct stat StatOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

std::string Backups(const fs::path &dir) {
    std::string found;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".kvold") != std::string::npos)
            found += e.path().filename().string() + " ";
    return found;
}

class StickyFolder : public KvMembersWorkDirTest {
  protected:
    StickyFolder() : KvMembersWorkDirTest("kv_sticky_") {}
    kv_seam::Scope seam;
    const bool root = ::geteuid() == 0;
};

// Runs body as the member (another uid, in the folder's group) when the tests
// run as root, else in this process; the body's char back, 's' when the uid
// could not be taken.
char AsMember(bool root, const std::function<char()> &body) {
    return root ? kv_user::RunChar({kMember, kMember, {kGroup}}, body) : body();
}
std::string AsMemberText(bool root, const std::function<std::string()> &body) {
    return root ? kv_user::Run({kMember, kMember, {kGroup}}, body) : body();
}

// A copy of a record's old bytes as a writer leaves it, of the record's inode now.
std::string CopyOf(const fs::path &record, const std::string &old) {
    KvInPlaceBackup copy;
    copy.name = record.filename().string();
    copy.ino = StatOf(record).st_ino;
    copy.bytes = old;
    return KvInPlaceBackupContent(copy);
}

} // namespace

// The table: 2775 and 3775 folders, the member's own file, a colleague's 0664
// and a colleague's 0644 one, each as a record, a book and a scratch file, and
// files with a second name in an archive. The check says yes exactly where the
// write goes through; a file that cannot be replaced keeps its inode, owner,
// group and mode; a replaced one its group and mode. A file of two names, a
// record too, is replaced by name, or refused where the folder keeps the name:
// no write reaches the archive's name. As root the folder and the colleague are real
// (the system decides); otherwise the seam plays the sticky bit and the colleague's modes.
TEST_F(StickyFolder, CheckAnswersWhatTheWriteDoesCellByCell) {
    enum Owner { Own, Colleague664, Colleague644, OwnLinked, Colleague664Linked };
    struct Cell {
        mode_t folder;
        Owner owner;
        KvWriteKind kind;
        bool yes;
        bool inPlace; // the same file written, not a new one in its place
    };
    using K = KvWriteKind;
    const std::vector<Cell> cells = {
        {02775, Own, K::Record, true, false},
        {02775, Own, K::Book, true, false},
        {02775, Own, K::Scratch, true, true},
        {02775, Colleague664, K::Record, true, false},
        {02775, Colleague664, K::Book, true, false},
        {02775, Colleague664, K::Scratch, true, true},
        {02775, Colleague644, K::Record, false, true},
        {02775, Colleague644, K::Book, false, true},
        {02775, Colleague644, K::Scratch, true, false},
        {03775, Own, K::Record, true, false},
        {03775, Own, K::Book, true, false},
        {03775, Own, K::Scratch, true, true},
        {03775, Colleague664, K::Record, true, true},
        {03775, Colleague664, K::Book, true, true},
        {03775, Colleague664, K::Scratch, true, true},
        {03775, Colleague644, K::Record, false, true},
        {03775, Colleague644, K::Book, false, true},
        {03775, Colleague644, K::Scratch, false, true},
        {02775, Colleague664Linked, K::Record, true, false},
        {02775, Colleague664Linked, K::Book, true, false},
        {02775, Colleague664Linked, K::Scratch, true, false},
        {03775, Colleague664Linked, K::Record, false, true},
        {03775, Colleague664Linked, K::Book, false, true},
        {03775, Colleague664Linked, K::Scratch, false, true},
        {03775, OwnLinked, K::Book, true, false},
        {03775, OwnLinked, K::Scratch, true, false},
    };
    const fs::path archive = dir / "archive";
    fs::create_directory(archive);
    std::vector<fs::path> files;
    std::vector<struct stat> before;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell &c = cells[i];
        const fs::path folder = dir / (c.folder == 03775 ? "g3775" : "g2775");
        if (!fs::exists(folder)) {
            fs::create_directory(folder);
            if (root) {
                ASSERT_EQ(::chown(folder.c_str(), 0, kGroup), 0);
            }
            ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
        }
        const fs::path f = folder / ("F" + std::to_string(i) + ".DAT");
        WriteRaw(f, "old bytes of " + f.filename().string() + "\n");
        const mode_t mode = c.owner == Colleague644 ? 0644 : 0664;
        const bool own = c.owner == Own || c.owner == OwnLinked;
        if (root) {
            ASSERT_EQ(::chown(f.c_str(), own ? kMember : kColleague, kGroup), 0);
        }
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
        if (!root && c.owner == Colleague644)
            kv_seam::DenyWrite(f.string());
        if (!root && !own && c.folder == 03775)
            kv_seam::KeepFromReplacing(f.string());
        if (c.owner == OwnLinked || c.owner == Colleague664Linked)
            fs::create_hard_link(f, archive / f.filename());
        files.push_back(f);
        before.push_back(StatOf(f));
    }
    // Two chars a cell: the check's answer and the write's.
    std::string answers;
    for (size_t i = 0; i < cells.size(); ++i) {
        const char c = AsMember(root, [&] {
            const bool check = KvCanWriteFile(files[i].string(), cells[i].kind);
            const bool wrote = KvWriteTextFile(files[i].string(), "new\n", cells[i].kind);
            return static_cast<char>('0' + (check ? 2 : 0) + (wrote ? 1 : 0));
        });
        answers += c;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell &c = cells[i];
        SCOPED_TRACE("cell " + std::to_string(i) + " folder " +
                     (c.folder == 03775 ? "3775" : "2775") + " owner " + std::to_string(c.owner) +
                     " kind " + std::to_string(static_cast<int>(c.kind)));
        ASSERT_NE(answers[i], 's') << "no other uid";
        const int a = answers[i] - '0';
        EXPECT_EQ((a & 2) != 0, c.yes) << "check";
        EXPECT_EQ((a & 1) != 0, c.yes) << "write";
        const struct stat now = StatOf(files[i]);
        EXPECT_EQ(ReadRaw(files[i]) == "new\n", c.yes);
        EXPECT_EQ(now.st_ino == before[i].st_ino, c.inPlace);
        EXPECT_EQ(now.st_mode & 07777, before[i].st_mode & 07777);
        EXPECT_EQ(now.st_gid, before[i].st_gid);
        if (c.inPlace) {
            EXPECT_EQ(now.st_uid, before[i].st_uid);
        }
        const fs::path other = archive / files[i].filename();
        if (fs::exists(other)) {
            const std::string old = "old bytes of " + other.filename().string() + "\n";
            EXPECT_EQ(ReadRaw(other), c.yes && c.inPlace ? "new\n" : old) << "the archive's name";
        }
    }
    EXPECT_EQ(Backups(dir / "g2775") + Backups(dir / "g3775"), "");
}

// A record written in place, the writer ended at each step and at every few
// bytes of what it writes: after KvRestoreInPlaceBackups of the project's
// folder it is whole, old or new, with its mode, and no copy of it is left;
// also for a record reached through a link into another (sticky) folder,
// whose copy lies beside the file the link leads to.
TEST_F(StickyFolder, RecordWrittenInPlaceAndKilledIsWholeAfterTheRestore) {
    fs::create_directory(dir / "other");
    const std::string oldBytes(300, 'o'), newBytes(500, 'n');
    std::vector<std::function<void()>> ends;
    for (int step = 0; step < 4; ++step)
        ends.push_back([step] {
            static int at;
            at = step;
            KvSetSaveStepHook([](KvSaveStep s) {
                if (static_cast<int>(s) == at)
                    ::_exit(0);
            });
        });
    for (long long bytes : {0LL, 10LL, 200LL, 340LL, 400LL, 600LL, 800LL})
        ends.push_back([bytes] { kv_seam::KillAfterBytes(bytes); });
    for (const bool linked : {false, true}) {
        const fs::path record = dir / (linked ? "other/STRUC.DAT" : "STRUC.DAT");
        const fs::path written = dir / (linked ? "struc.dat" : "STRUC.DAT");
        if (linked)
            fs::create_symlink(record, written);
        int sawOld = 0, sawNew = 0;
        for (size_t e = 0; e < ends.size(); ++e) {
            SCOPED_TRACE(std::string(linked ? "through a link, " : "") + "end " +
                         std::to_string(e));
            WriteRaw(record, oldBytes);
            ASSERT_EQ(::chmod(record.c_str(), 0664), 0);
            kv_seam::KeepFromReplacing(record.string());
            const pid_t child = ::fork();
            if (child == 0) {
                ends[e]();
                KvWriteBinaryFile(written.string(), newBytes, KvWriteKind::Record);
                ::_exit(3); // not ended: the write went through
            }
            ASSERT_GT(child, 0);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_EQ(KvRestoreInPlaceBackups(dir.string()).Text(), "");
            const std::string now = ReadRaw(record);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << now.size() << " bytes";
            sawOld += now == oldBytes;
            sawNew += now == newBytes;
            EXPECT_EQ(StatOf(record).st_mode & 07777, 0664u);
            EXPECT_EQ(Backups(dir) + Backups(dir / "other"), "");
        }
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }
}

// From its copy made to its copy removed, an in-place write holds the
// record's OS lock: a put-back meanwhile finds it taken and leaves the copy.
TEST_F(StickyFolder, AnInPlaceWriteHoldsTheRecordsLockThroughout) {
    static std::string record, text;
    static int locked;
    record = (dir / "STRUC.DAT").string();
    text.clear();
    locked = 0;
    WriteRaw(record, "old\n");
    kv_seam::KeepFromReplacing(record);
    KvSetSaveStepHook([](KvSaveStep s) {
        if (s != KvSaveStep::BackupInPlace && s != KvSaveStep::NewBytesSynced)
            return;
        const int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
        locked += ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        text += KvRestoreInPlaceBackups(fs::path(record).parent_path().string()).Text();
    });
    EXPECT_TRUE(KvWriteTextFile(record, "new\n", KvWriteKind::Record));
    KvSetSaveStepHook(nullptr);
    EXPECT_EQ(locked, 2);
    EXPECT_EQ(ReadRaw(record), "new\n");
    EXPECT_NE(text.find("正被另一个KV写入"), std::string::npos) << text;
    EXPECT_EQ(Backups(dir), "");
}

// A write of the new bytes that fails (a full disk) leaves the old bytes, put
// back by the restore where they could not be at once (a put-back that fails
// is named); a folder where no copy can be made refuses the record before its
// first byte, a book is written.
TEST_F(StickyFolder, RecordInPlaceThatFailsKeepsItsOldBytes) {
    const fs::path record = dir / "STRUC.DAT";
    WriteRaw(record, "old\n");
    kv_seam::KeepFromReplacing(record.string());
    kv_seam::FailWriteFrom(2); // the copy is written, the new bytes are not
    EXPECT_FALSE(KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record));
    // A put-back that fails as well is told by name, and its copy stays for the next.
    kv_seam::FailWriteFrom(1);
    const std::string said = KvRestoreInPlaceBackups(dir.string()).Text();
    kv_seam::FailWriteFrom(0);
    EXPECT_NE(said.find("文件“" + record.string() + "”，放回时写入失败"), std::string::npos)
        << said;
    EXPECT_NE(Backups(dir), "");
    EXPECT_EQ(KvRestoreInPlaceBackups(dir.string()).Text(), "");
    EXPECT_EQ(ReadRaw(record), "old\n");
    EXPECT_EQ(Backups(dir), "");

    kv_seam::DenyWrite(dir.string());
    EXPECT_FALSE(KvCanWriteFile(record.string(), KvWriteKind::Record));
    EXPECT_FALSE(KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record));
    EXPECT_EQ(ReadRaw(record), "old\n");
    EXPECT_TRUE(KvCanWriteFile(record.string(), KvWriteKind::Book));
    EXPECT_TRUE(KvWriteTextFile(record.string(), "book\n", KvWriteKind::Book)); // in place
    EXPECT_EQ(ReadRaw(record), "book\n");
}

// A copy of this user's left by a write that was ended, not yet put back: the
// next write keeps its bytes as the old ones, never the half record; a cut
// copy is void, and the record's own bytes are the old ones then, also where
// the new write fails.
TEST_F(StickyFolder, ACopyNotYetPutBackStaysTheOldBytes) {
    const fs::path record = dir / "STRUC.DAT";
    const fs::path copy = dir / (".STRUC.DAT.kvold" + std::to_string(::geteuid()));
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut copy" : "whole copy");
        WriteRaw(record, "half a new rec");
        kv_seam::KeepFromReplacing(record.string());
        const std::string whole = CopyOf(record, "whole old record\n");
        WriteRaw(copy, cut ? whole.substr(0, whole.size() - 4) : whole);
        const pid_t child = ::fork();
        if (child == 0) {
            KvSetSaveStepHook([](KvSaveStep s) {
                if (s == KvSaveStep::NewBytesSynced)
                    ::_exit(0);
            });
            KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record);
            ::_exit(3);
        }
        ASSERT_GT(child, 0);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(ReadRaw(record), "new\n");
        EXPECT_EQ(KvRestoreInPlaceBackups(dir.string()).Text(), "");
        EXPECT_EQ(ReadRaw(record), cut ? "half a new rec" : "whole old record\n");
        EXPECT_EQ(Backups(dir), "");
    }
    // The new bytes fail, and so does writing the old ones back at once.
    WriteRaw(copy, CopyOf(record, "whole old record\n").substr(0, 40));
    kv_seam::FailWriteFrom(2);
    EXPECT_FALSE(KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record));
    kv_seam::FailWriteFrom(0);
    KvRestoreInPlaceBackups(dir.string());
    EXPECT_EQ(ReadRaw(record), "half a new rec");
    EXPECT_EQ(Backups(dir), "");
}

// A copy left by a member whose KV ended is put back by another member, who
// cannot remove that member's file: it is emptied, never put back again, and
// the next write of the record stands.
TEST_F(StickyFolder, AnotherMembersCopyIsPutBackOnce) {
    const fs::path record = dir / "STRUC.DAT";
    WriteRaw(record, "half a new rec");
    const fs::path copy =
        dir / (".STRUC.DAT.kvold" + std::to_string(root ? kColleague : ::geteuid()));
    WriteRaw(copy, CopyOf(record, "old record\n"));
    WriteRaw(dir / ".OTHER.DAT.kvold12x", "not a copy");
    if (root) {
        // Kept by the sticky bit from a member who is not its owner.
        ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
        ASSERT_EQ(::chown(copy.c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(copy.c_str(), 0664), 0);
        ASSERT_EQ(::chown(record.c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(record.c_str(), 0664), 0);
    }
    const char c = AsMember(root, [&] {
        KvRestoreInPlaceBackups(dir.string());
        if (ReadRaw(record) != "old record\n")
            return 'r';
        if (!KvWriteTextFile(record.string(), "newer\n", KvWriteKind::Record))
            return 'w';
        KvRestoreInPlaceBackups(dir.string());
        return ReadRaw(record) == "newer\n" ? '1' : 'b';
    });
    EXPECT_EQ(c, '1') << "r: not put back, w: not written, b: put back twice";
    EXPECT_TRUE(!fs::exists(copy) || fs::file_size(copy) == 0);
    EXPECT_EQ(ReadRaw(dir / ".OTHER.DAT.kvold12x"), "not a copy");
}

// The copies of old bytes another member left in a 3775 folder, the next
// member taking the lock: a copy goes back only into the very record it was
// made of, only whole, only where its owner could have written that record,
// and never while a live writer holds it. Each row in a folder of its own;
// every other file stays byte for byte; a void copy is removed (emptied, where
// the sticky bit keeps another member's), any other is left and named.
TEST_F(StickyFolder, ACopyIsPutBackOnlyIntoTheFileItWasMadeOf) {
    if (!root)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    constexpr uid_t kLeaver = kColleague, kTaker = kMember, kThird = kv_seam::kForeignId + 2;
    const auto ids = [](uid_t u) { return kv_user::Ids{u, u, {kGroup}}; };
    const fs::path home = dir / "home"; // the taker's own folder
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), kTaker, kTaker), 0);
    const auto make = [&](const fs::path &p, const std::string &bytes, uid_t uid, mode_t mode) {
        WriteRaw(p, bytes);
        ASSERT_EQ(::chown(p.c_str(), uid, kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    };
    // A copy at record's copy name for nameUid, owned by owner, holding content.
    const auto copy = [&](const fs::path &folder, const std::string &record, uid_t nameUid,
                          uid_t owner, const std::string &content) {
        const fs::path p = folder / ("." + record + ".kvold" + std::to_string(nameUid));
        make(p, "", owner, 0664);
        PlantCopy(p, content);
    };
    // What a copy holds: named the record its head names, of the inode `of` has now (the
    // file a link leads to, as one who plants it would note it), and the bytes b.
    const auto content = [](const std::string &named, const fs::path &of, const std::string &b) {
        struct stat st {};
        ::stat(of.c_str(), &st);
        KvInPlaceBackup c;
        c.name = named;
        c.ino = st.st_ino;
        c.bytes = b;
        return KvInPlaceBackupContent(c);
    };
    std::optional<kv_user::Child> writer; // a live KV writing a record
    struct Row {
        const char *what;
        std::function<void(const fs::path &)> make; // the row's files in its folder
        std::string copy;                           // the copy's name there
        std::string record;                         // the record put back; "" none
        std::string putBack;                        // its bytes then
        bool left;                                  // the copy left and named
    };
    const std::string m = std::to_string(kLeaver), t = std::to_string(kTaker);
    const std::vector<Row> rows = {
        {"a link at the record's name leading out of the folder",
         [&](const fs::path &f) {
             make(home / "T1.txt", "the taker's own\n", kTaker, 0644);
             fs::create_symlink(home / "T1.txt", f / "&KV_0002.dat");
             copy(f, "&KV_0002.dat", kLeaver, kLeaver,
                  content("&KV_0002.dat", f / "&KV_0002.dat", "the leaver's\n"));
         },
         ".&KV_0002.dat.kvold" + m, "", "", false},
        {"a record the copy's owner may not write",
         [&](const fs::path &f) {
             make(f / "&KV_0001.dat", "the taker's record\n", kTaker, 0644);
             copy(f, "&KV_0001.dat", kLeaver, kLeaver,
                  content("&KV_0001.dat", f / "&KV_0001.dat", "the leaver's\n"));
         },
         ".&KV_0001.dat.kvold" + m, "", "", true},
        {"a hard link to such a file",
         [&](const fs::path &f) {
             make(home / "T2.txt", "the taker's own\n", kTaker, 0644);
             fs::create_hard_link(home / "T2.txt", f / "&KV_0003.dat");
             copy(f, "&KV_0003.dat", kLeaver, kLeaver,
                  content("&KV_0003.dat", f / "&KV_0003.dat", "the leaver's\n"));
         },
         ".&KV_0003.dat.kvold" + m, "", "", true},
        {"a head naming another record",
         [&](const fs::path &f) {
             make(f / "S.JSD", "good S\n", kTaker, 0664);
             make(f / "A.JSD", "A now\n", kTaker, 0664);
             copy(f, "A.JSD", kLeaver, kLeaver, content("S.JSD", f / "S.JSD", "the leaver's\n"));
         },
         ".A.JSD.kvold" + m, "", "", true},
        {"a head naming the lock",
         [&](const fs::path &f) {
             make(f / ".Kavrell.lock", "1234\n", kTaker, 0664);
             copy(f, ".Kavrell.lock", kLeaver, kLeaver,
                  content(".Kavrell.lock", f / ".Kavrell.lock", "the leaver's\n"));
         },
         "..Kavrell.lock.kvold" + m, "", "", true},
        {"a cut copy",
         [&](const fs::path &f) {
             make(f / "&KV_0004.dat", std::string(400, 'r'), kLeaver, 0664);
             copy(f, "&KV_0004.dat", kLeaver, kLeaver,
                  content("&KV_0004.dat", f / "&KV_0004.dat", std::string(4000, 'o'))
                      .substr(0, 1000));
         },
         ".&KV_0004.dat.kvold" + m, "", "", false},
        {"a copy whose uid is not its owner's",
         [&](const fs::path &f) {
             make(f / "&KV_0005.dat", "now\n", kLeaver, 0664);
             copy(f, "&KV_0005.dat", kThird, kLeaver,
                  content("&KV_0005.dat", f / "&KV_0005.dat", "the leaver's\n"));
         },
         ".&KV_0005.dat.kvold" + std::to_string(kThird), "", "", true},
        {"a record replaced since the copy was made",
         [&](const fs::path &f) {
             make(f / "&KV_0006.dat", "before\n", kLeaver, 0664);
             copy(f, "&KV_0006.dat", kLeaver, kLeaver,
                  content("&KV_0006.dat", f / "&KV_0006.dat", "old\n"));
             make(f / "new", "replaced\n", kLeaver, 0664);
             fs::rename(f / "new", f / "&KV_0006.dat");
         },
         ".&KV_0006.dat.kvold" + m, "", "", false},
        {"a record saved whole in place by a third member since",
         [&](const fs::path &f) {
             make(f / "&KV_0007.dat", "half new", kLeaver, 0664);
             copy(f, "&KV_0007.dat", kLeaver, kLeaver,
                  content("&KV_0007.dat", f / "&KV_0007.dat", "old\n"));
             const ino_t ino = StatOf(f / "&KV_0007.dat").st_ino;
             ASSERT_EQ(kv_user::RunChar(ids(kThird),
                                        [&] {
                                            return KvWriteTextFile((f / "&KV_0007.dat").string(),
                                                                   "the third's\n",
                                                                   KvWriteKind::Record)
                                                       ? '1'
                                                       : '0';
                                        }),
                       '1');
             ASSERT_EQ(StatOf(f / "&KV_0007.dat").st_ino, ino);
         },
         ".&KV_0007.dat.kvold" + m, "", "", false},
        {"a copy whose record a live writer holds under its OS lock",
         [&](const fs::path &f) {
             make(f / "&KV_0008.dat", "half new", kLeaver, 0664);
             copy(f, "&KV_0008.dat", kLeaver, kLeaver,
                  content("&KV_0008.dat", f / "&KV_0008.dat", "old\n"));
             const std::string rec = (f / "&KV_0008.dat").string();
             writer.emplace(
                 [rec] {
                     const int fd = ::open(rec.c_str(), O_RDONLY);
                     return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
                 },
                 ids(kLeaver));
             ASSERT_EQ(writer->Result(), '1');
         },
         ".&KV_0008.dat.kvold" + m, "", "", true},
        {"a first-format copy",
         [&](const fs::path &f) {
             make(f / "&KV_0009.dat", "now\n", kLeaver, 0664);
             copy(f, "&KV_0009.dat", kLeaver, kLeaver,
                  std::string(kKvInPlaceBackupHead1) + "&KV_0009.dat\nold\n");
         },
         ".&KV_0009.dat.kvold" + m, "", "", true},
        {"the taker's own copy whose record was then swapped for a link out of the folder",
         [&](const fs::path &f) {
             make(f / "&KV_0010.dat", "half new", kLeaver, 0664);
             copy(f, "&KV_0010.dat", kTaker, kTaker,
                  content("&KV_0010.dat", f / "&KV_0010.dat", "old\n"));
             make(home / "T3.txt", "the taker's own\n", kTaker, 0644);
             fs::remove(f / "&KV_0010.dat");
             fs::create_symlink(home / "T3.txt", f / "&KV_0010.dat");
         },
         ".&KV_0010.dat.kvold" + t, "", "", false},
        // Controls: whole copies of records their owners may write are put back.
        {"a copy of the taker's own kill",
         [&](const fs::path &f) {
             make(f / "&KV_0011.dat", "half new", kLeaver, 0664);
             copy(f, "&KV_0011.dat", kTaker, kTaker,
                  content("&KV_0011.dat", f / "&KV_0011.dat", "whole old\n"));
         },
         ".&KV_0011.dat.kvold" + t, "&KV_0011.dat", "whole old\n", false},
        {"another member's copy of its own record",
         [&](const fs::path &f) {
             make(f / "&KV_0012.dat", "half new", kLeaver, 0664);
             copy(f, "&KV_0012.dat", kLeaver, kLeaver,
                  content("&KV_0012.dat", f / "&KV_0012.dat", "the leaver's old\n"));
         },
         ".&KV_0012.dat.kvold" + m, "&KV_0012.dat", "the leaver's old\n", false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path f = dir / ("row" + std::to_string(i));
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), 03775), 0);
        r.make(f);
        const std::map<std::string, std::string> before = FilesUnder(dir);
        const std::string said =
            kv_user::Run(ids(kTaker), [&] { return KvRestoreInPlaceBackups(f.string()).Text(); });
        writer.reset();
        std::map<std::string, std::string> after = FilesUnder(dir), expected = before;
        const std::string copyRel = f.filename().string() + "/" + r.copy;
        if (!r.record.empty())
            expected[f.filename().string() + "/" + r.record] = r.putBack;
        if (r.left) {
            EXPECT_NE(said.find("副本“" + (f / r.copy).string() + "”（属于用户“" +
                                UserText(StatOf(f / r.copy).st_uid) + "”）"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(after.count(copyRel) ? after[copyRel] : "", "") << "void: removed or emptied";
            expected.erase(copyRel);
            after.erase(copyRel);
        }
        EXPECT_EQ(after, expected);
    }
}

// A file another member planted at this member's copy name of a record, which
// the sticky bit keeps from being replaced: the check says no, the write is
// refused before a byte, and what a box says names the copy and its owner.
TEST_F(StickyFolder, APlantedCopyAtTheWritersOwnCopyNameRefusesItsWrite) {
    if (!root)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
    const fs::path record = dir / "R.DAT",
                   planted = dir / (".R.DAT.kvold" + std::to_string(kMember));
    WriteRaw(record, "the colleague's\n");
    WriteRaw(planted, "planted");
    for (const fs::path &p : {record, planted}) {
        ASSERT_EQ(::chown(p.c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), p == record ? 0664 : 0644), 0);
    }
    const std::string said = kv_user::Run({kMember, kMember, {kGroup}}, [&] {
        const bool check = KvCanWriteFile(record.string());
        const bool wrote = KvWriteTextFile(record.string(), "new\n");
        return std::string(check ? "c" : "-") + (wrote ? "w" : "-") +
               KvNotWritableText(record.string());
    });
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said.substr(0, 2), "--");
    EXPECT_NE(said.find(planted.string() + " 属于 " + UserText(kColleague)), std::string::npos)
        << said;
    EXPECT_NE(said.find("能删除它"), std::string::npos) << said;
    EXPECT_EQ(ReadRaw(record), "the colleague's\n");
    EXPECT_EQ(ReadRaw(planted), "planted");
    EXPECT_EQ(Backups(dir), planted.filename().string() + " ");
}

// A colleague's writable record in the colleague's 0755 library: replaced, its
// new bytes would go to a file beside it first (of two names too); written in
// place (through the colleague's link), to a copy of its old bytes beside it.
// The folder takes neither:
// refused before a byte, and the box says who can change the folder.
TEST_F(StickyFolder, ARecordInAFolderThatTakesNoFileSaysWhoCanChangeTheFolder) {
    if (!root)
        GTEST_SKIP() << "needs a member of another uid";
    ASSERT_EQ(::chown(dir.c_str(), kColleague, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    struct Row {
        const char *name;
        bool secondName, linked;
        const char *why;
    };
    for (const Row &row : {Row{"replaced", false, false, "它要整个替换"},
                           Row{"of two names: replaced", true, false, "它要整个替换"},
                           Row{"in place", false, true, "旧内容的副本无处存放"}}) {
        SCOPED_TRACE(row.name);
        const fs::path record = dir / "R.DAT", second = dir / "R2.DAT", link = dir / "L.DAT";
        fs::remove(record);
        fs::remove(second);
        fs::remove(link);
        WriteRaw(record, "the colleague's\n");
        ASSERT_EQ(::chown(record.c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(record.c_str(), 0666), 0);
        if (row.secondName)
            fs::create_hard_link(record, second);
        if (row.linked) {
            fs::create_symlink(record, link);
            ASSERT_EQ(::lchown(link.c_str(), kColleague, kGroup), 0);
        }
        const std::string at = (row.linked ? link : record).string();
        const std::string said = kv_user::Run({kMember, kMember, {kGroup}}, [&] {
            const bool check = KvCanWriteFile(at);
            const bool wrote = KvWriteTextFile(at, "new\n");
            return std::string(check ? "c" : "-") + (wrote ? "w" : "-") + KvNotWritableText(at);
        });
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said.substr(0, 2), "--");
        EXPECT_NE(said.find(row.why), std::string::npos) << said;
        EXPECT_NE(said.find("文件夹 " + dir.string() + "/ 的所有者 " + UserText(kColleague) +
                            " 能给本用户（或本组）写入这个文件夹的权限"),
                  std::string::npos)
            << said;
        EXPECT_EQ(ReadRaw(record), "the colleague's\n");
        EXPECT_EQ(Backups(dir), "");
    }
}

// A copy is read only whole: its head, a bare name, the inode, the length and
// the check of exactly the bytes that follow; anything else sets nothing.
TEST(InPlaceBackup, ParseTakesOnlyAWholeCopyOfABareName) {
    KvInPlaceBackup made;
    made.name = "A.DAT";
    made.ino = 1234567;
    made.bytes = "\nx\n";
    const std::string whole = KvInPlaceBackupContent(made);
    // FNV-1a 64 of "\nx\n", worked out by hand from its offset basis and prime.
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : std::string("\nx\n"))
        h = (h ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", h);
    EXPECT_EQ(whole, std::string("KV in-place backup 3\nA.DAT\n1234567 0 3 ") + hex + "\n\nx\n");
    KvInPlaceBackup got;
    ASSERT_TRUE(KvParseInPlaceBackup(whole, got));
    EXPECT_EQ(got.name, "A.DAT");
    EXPECT_EQ(got.ino, 1234567u);
    EXPECT_EQ(got.bytes, "\nx\n");

    // The second format, without the copy's inode, is read as it was written.
    const std::string head = kKvInPlaceBackupHead2, head3 = kKvInPlaceBackupHead;
    const std::string second = head + "A.DAT\n1234567 3 " + hex + "\n\nx\n";
    ASSERT_TRUE(KvParseInPlaceBackup(second, got));
    EXPECT_EQ(got.format, 2);
    EXPECT_EQ(KvInPlaceBackupContent(got), second);

    std::string flipped = whole;
    flipped.back() = 'y';
    std::string otherName = whole;
    otherName.replace(otherName.find("A.DAT"), 5, "../AB");
    for (const std::string &bad :
         {std::string(), head3, whole.substr(0, whole.size() - 1), whole + "z", flipped, otherName,
          std::string(kKvInPlaceBackupHead1) + "A.DAT\n\nx\n",
          head + "A.DAT\n01234567 3 " + hex + "\n\nx\n", head + "A.DAT\n-1 3 " + hex + "\n\nx\n",
          head + "A.DAT\n99999999999999999999 3 " + hex + "\n\nx\n",
          head + "A.DAT\n1234567 3 " + std::string(hex).substr(1) + "\n\nx\n",
          head3 + "A.DAT\n1234567 3 " + hex + "\n\nx\n",
          head3 + "A.DAT\n1234567 05 3 " + hex + "\n\nx\n",
          head + "A.DAT\n1234567 0 3 " + hex + "\n\nx\n",
          head3 + std::string(256, 'n') + "\n1 2 3 " + hex + "\n\nx\n"}) {
        KvInPlaceBackup kept;
        kept.name = "kept";
        EXPECT_FALSE(KvParseInPlaceBackup(bad, kept)) << bad;
        EXPECT_EQ(kept.name + kept.bytes, "kept");
    }
}

// The run's check and what a box says of a refused file: a link is named by
// the file it leads to, then the link; links that loop are called so; a
// colleague's file names its owner and who can remove it.
TEST_F(StickyFolder, RefusedFilesAreNamedByWhatTheyAre) {
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "A.RTF";
    WriteRaw(target, "old");
    fs::create_symlink(target, dir / "a.rtf");
    kv_seam::DenyWrite(target.string());
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");

    EXPECT_EQ(KvFirstUnwritableFile({"a.RTF"}), (dir / "a.rtf").string());
    std::string text = KvNotWritableText((dir / "a.rtf").string());
    EXPECT_EQ(text.substr(0, text.find('\n')), target.string());
    EXPECT_NE(text.find("符号链接 " + (dir / "a.rtf").string()), std::string::npos) << text;

    EXPECT_FALSE(KvCanWriteFile((dir / "loop1").string()));
    text = KvNotWritableText((dir / "LOOP1").string());
    EXPECT_EQ(text.substr(0, text.find('\n')), (dir / "loop1").string());
    EXPECT_NE(text.find("连成了一个圈"), std::string::npos) << text;
    EXPECT_EQ(text.find("不能写入"), std::string::npos) << text;

    const KvFileSetOutcome out =
        KvChangeFileSet({"loop1"}, [](size_t, const std::string &) { return true; });
    EXPECT_EQ(out.Text(), std::string(kKvRunFileNotWritable) + "\n" + text);

    if (!root)
        return; // the owner must be another user
    const fs::path theirs = dir / "B.DAT";
    WriteRaw(theirs, "theirs");
    ASSERT_EQ(::chown(theirs.c_str(), kColleague, kGroup), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    kv_seam::DenyWrite(theirs.string());
    const struct passwd *pw = ::getpwuid(kColleague);
    const std::string owner = pw ? pw->pw_name : "用户号 " + std::to_string(kColleague);
    // Any member who may write a folder without the sticky bit may remove the file.
    text = KvNotWritableText(theirs.string());
    EXPECT_NE(text.find("这个文件属于 " + owner + "，本用户不能写入它。"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("能删除它"), std::string::npos) << text;
    kv_seam::KeepFromReplacing(theirs.string());
    text = KvNotWritableText(theirs.string());
    EXPECT_NE(text.find("只有 " + owner + " 或文件夹的所有者 "), std::string::npos) << text;
    EXPECT_NE(text.find("能删除它"), std::string::npos) << text;
}

namespace {
// One KV of the member (another uid as root, else this process) that lives on while its colleague
// acts: `first`'s text goes to `between`, run here meanwhile, then `then`. Both texts back. As root
// the member is a child process that waits on a pipe for the colleague; no thread runs beside it.
std::pair<std::string, std::string>
MemberWhileColleagueActs(bool root, const std::function<std::string()> &first,
                         const std::function<void(const std::string &)> &between,
                         const std::function<std::string()> &then) {
    if (!root) {
        const std::string a = first();
        between(a);
        return {a, then()};
    }
    int ready[2], go[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return {};
    }
    const pid_t member = ::fork();
    if (member == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        std::string said = "s";
        if (kv_user::Become({kMember, kMember, {kGroup}})) {
            said = first();
            kv_user::WriteAll(ready[1], said + '\0');
            char c;
            said = ::read(go[0], &c, 1) == 1 ? then() : std::string();
        }
        kv_user::WriteAll(ready[1], said);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    std::string a;
    char c = 1;
    while (member > 0 && ::read(ready[0], &c, 1) == 1 && c != '\0')
        a += c;
    if (c == '\0') {
        between(a);
        kv_user::WriteAll(go[1], "g");
    }
    ::close(go[1]); // a member still waiting goes on without the colleague
    const std::string b = member > 0 ? kv_user::ReadAll(ready[0]) : std::string();
    ::close(ready[0]);
    if (member > 0)
        ::waitpid(member, nullptr, 0);
    return {a, b};
}

// The steps a box gives, as their readers would paste them: each owner's line ("owner：cp -p … &&
// mv …") after the folder's ("cd …"), by the owner's name.
std::map<std::string, std::string> StepsIn(const std::string &box) {
    std::map<std::string, std::string> found;
    const size_t cd = box.find("\n    cd ");
    if (cd == std::string::npos)
        return found;
    const std::string enter = box.substr(cd + 5, box.find('\n', cd + 1) - cd - 5);
    for (size_t at = box.find("：cp -p "); at != std::string::npos;
         at = box.find("：cp -p ", at + 1)) {
        const size_t from = box.rfind("\n    ", at) + 5;
        const size_t start = at + std::string("：").size();
        found[box.substr(from, at - from)] =
            enter + " && " + box.substr(start, box.find('\n', at) - start);
    }
    return found;
}
} // namespace

// Two colleagues' records and a book in a 1775 project, each of two names (a `cp -al` backup beside
// it). The member's run is refused, naming the folder once and each file in it with who may
// remove it; the project is as it was. Meanwhile, the member's dialog open, their owners do one
// thing: break the links in place with the very steps the box gives, one line each owner for all
// of the owner's files (the next run lands, the backup keeps every byte; a link another member
// planted at a copy's name leads no byte elsewhere), or remove only a record's name (the next
// refusal says the record is missing and that 保存 writes it; the save does).
TEST_F(StickyFolder, ARunRefusedForSeveralNamesNamesEveryOneAndItsStepsKeepTheFiles) {
    constexpr uid_t kOtherColleague = kv_seam::kForeignId + 2;
    const fs::path project = dir / "P", backup = dir / "P.bak";
    const fs::path rec = project / "&KV_0001.dat", rec2 = project / "&KV_0002.dat",
                   book = project / "&KV_0001_BAN.RTF";
    const std::vector<fs::path> theirs = {rec, rec2, book};
    const auto ownerOf = [&](const fs::path &f) {
        return root ? (f == rec2 ? kOtherColleague : kColleague) : ::geteuid();
    };
    const auto old = [](const fs::path &f) {
        return "the colleague's " + f.filename().string() + "\n";
    };
    const auto setUp = [&] {
        fs::remove_all(project);
        fs::remove_all(backup);
        fs::create_directory(project);
        fs::create_directory(backup);
        if (root) {
            ASSERT_EQ(::chown(project.c_str(), 0, kGroup), 0);
        }
        ASSERT_EQ(::chmod(project.c_str(), 01775), 0);
        for (const fs::path &f : theirs) {
            WriteRaw(f, old(f));
            if (root) {
                ASSERT_EQ(::chown(f.c_str(), ownerOf(f), kGroup), 0);
            } else {
                kv_seam::KeepFromReplacing(f.string());
            }
            ASSERT_EQ(::chmod(f.c_str(), 0664), 0);
            fs::create_hard_link(f, backup / f.filename()); // cp -al P P.bak
        }
    };
    // The member's 计算 (check, records, book): '+', or '-' and its box's text.
    const auto run = [&] {
        G_strWorkPath = project.string() + "/";
        KvScriptedResponder r;
        KvRunFiles files;
        files.Add(rec.filename().string());
        files.Add(rec2.filename().string());
        files.AddResult(book.filename().string());
        if (!files.CheckWritable())
            return "-" + (r.questions.empty() ? std::string() : r.questions[0].text);
        for (const fs::path &f : theirs)
            files.Written(f.string(), KvWriteTextFile(f.string(), "the member's file\n"));
        files.EndNote();
        return std::string(files.TellFailures() ? "+" : "-");
    };
    const auto as = [&](uid_t uid, const std::function<std::string()> &act) {
        return root ? kv_user::Run({uid, kGroup, {}}, act) : act();
    };

    enum Act { BreakLinks, BreakPastAPlantedLink, RemoveRecord };
    const fs::path elsewhere = dir / "colleague's own file";
    for (const Act act : {BreakLinks, BreakPastAPlantedLink, RemoveRecord}) {
        SCOPED_TRACE(act);
        const bool breakLinks = act != RemoveRecord;
        setUp();
        if (act == BreakPastAPlantedLink) {
            // A member took the copy's name first: a link to a file of the owner's elsewhere.
            WriteRaw(elsewhere, "kept\n");
            fs::create_symlink(elsewhere, rec.string() + ".new");
            if (root) {
                ASSERT_EQ(::chown(elsewhere.c_str(), kColleague, kGroup), 0);
                ASSERT_EQ(::lchown((rec.string() + ".new").c_str(), kMember, kGroup), 0);
            }
        }
        std::map<std::string, std::string> steps;
        const auto [first, then] = MemberWhileColleagueActs(
            root, run,
            [&](const std::string &box) {
                if (!breakLinks) {
                    as(kColleague, [&] { return std::to_string(::unlink(rec.c_str())); });
                    return;
                }
                steps = StepsIn(box);
                for (const auto &entry : steps)
                    for (const uid_t uid : {kColleague, kOtherColleague, ::geteuid()})
                        if (KvUserName(uid) == entry.first) {
                            const std::string &step = entry.second;
                            as(uid, [&] { return std::to_string(std::system(step.c_str())); });
                            break;
                        }
            },
            [&] {
                const std::string again = run();
                // The open dialog writes it anew (返回, 是 to its question).
                return again + (KvWriteTextFile(rec.string(), "the member's file\n") ? "|+" : "|-");
            });
        ASSERT_EQ(first.substr(0, 1), "-") << first;
        // The folder named once, each file by its name in it.
        EXPECT_NE(first.find("以下文件在文件夹 " + project.string() + " 中，"), std::string::npos)
            << first;
        for (const fs::path &f : theirs) {
            EXPECT_NE(first.find("    " + f.filename().string() + "（共 2 个名字；只有 " +
                                 KvUserName(ownerOf(f)) + " 或文件夹的所有者 "),
                      std::string::npos)
                << first;
            EXPECT_EQ(first.find(f.string()), std::string::npos) << first;
        }
        EXPECT_NE(first.find(kKvRunNotStarted), std::string::npos) << first;
        for (const fs::path &f : theirs)
            EXPECT_EQ(ReadRaw(backup / f.filename()), old(f));
        if (act == BreakPastAPlantedLink) {
            EXPECT_EQ(ReadRaw(elsewhere), "kept\n");
            continue;
        }
        if (breakLinks) {
            EXPECT_EQ(steps.size(), root ? 2u : 1u) << first; // one line each owner
            EXPECT_EQ(then, "+|+");
            for (const fs::path &f : theirs) {
                EXPECT_EQ(ReadRaw(f), "the member's file\n");
                EXPECT_EQ(StatOf(backup / f.filename()).st_nlink, 1u);
            }
        } else {
            ASSERT_EQ(then.substr(0, 1), "-") << then;
            EXPECT_NE(then.find("以下数据文件在上一次拒绝计算之后已被删除"), std::string::npos)
                << then;
            EXPECT_NE(then.find("    " + rec.string() + "\n"), std::string::npos) << then;
            EXPECT_NE(then.find("KV 会按打开的对话框重新写入它：请按 计算；不计算时，请按 返回，在"
                                "问是否保存时答 是。"),
                      std::string::npos)
                << then;
            EXPECT_EQ(then.find("均未改动"), std::string::npos) << then;
            EXPECT_EQ(then.substr(then.size() - 2), "|+") << then;
            EXPECT_EQ(ReadRaw(book), old(book));
            EXPECT_EQ(ReadRaw(rec), "the member's file\n");
        }
    }
}

// A file replaced by a user who is not in its group takes that user's group
// and gives it no more than the old file gave to others (a link's target
// outside the project among them).
TEST_F(StickyFolder, AGroupThatCannotBeKeptWidensNothing) {
    if (!root)
        GTEST_SKIP() << "needs a file of a group the writer is not in";
    const struct {
        mode_t old, now;
    } cases[] = {{0640, 0600}, {0664, 0644}, {0660, 0600},
                 {0604, 0604}, {0674, 0644}, {0666, 0666}};
    fs::create_directory(dir / "outside");
    ASSERT_EQ(::chmod((dir / "outside").c_str(), 0777), 0);
    std::vector<fs::path> files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const fs::path f = dir / "outside" / ("T" + std::to_string(i) + ".DAT");
        WriteRaw(f, "old");
        ASSERT_EQ(::chown(f.c_str(), kMember, 0), 0); // the member's own file, of group root
        ASSERT_EQ(::chmod(f.c_str(), cases[i].old), 0);
        fs::create_symlink(f, dir / ("L" + std::to_string(i) + ".DAT"));
        files.push_back(f);
    }
    const char c = AsMember(true, [&] {
        for (size_t i = 0; i < std::size(cases); ++i)
            if (!KvWriteTextFile((dir / ("L" + std::to_string(i) + ".DAT")).string(), "new",
                                 KvWriteKind::Record))
                return static_cast<char>('a' + i);
        return '1';
    });
    ASSERT_EQ(c, '1');
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const struct stat st = StatOf(files[i]);
        EXPECT_EQ(ReadRaw(files[i]), "new");
        EXPECT_EQ(st.st_gid, kMember);
        EXPECT_EQ(st.st_mode & 07777, cases[i].now);
        EXPECT_TRUE(fs::is_symlink(dir / ("L" + std::to_string(i) + ".DAT")));
    }
}

// A scratch file neither writable nor replaceable fails at its open, and one
// writable in place is written in place (the one place scratch files open).
TEST_F(StickyFolder, ScratchFileOpensInPlaceOrNotAtAll) {
    const fs::path box = dir / "Message.Box";
    WriteRaw(box, "theirs\n");
    ASSERT_EQ(::chmod(box.c_str(), 0664), 0);
    kv_seam::KeepFromReplacing(box.string());
    const ino_t ino = StatOf(box).st_ino;
    FILE *fp = KvFopen(box.string(), "wt", KvWriteKind::Scratch);
    ASSERT_NE(fp, nullptr);
    std::fputs("ours\n", fp);
    EXPECT_EQ(std::fclose(fp), 0);
    EXPECT_EQ(StatOf(box).st_ino, ino);
    EXPECT_EQ(ReadRaw(box), "ours\n");

    kv_seam::DenyWrite(box.string());
    EXPECT_FALSE(KvCanWriteFile(box.string(), KvWriteKind::Scratch));
    errno = 0;
    EXPECT_EQ(KvFopen(box.string(), "wt", KvWriteKind::Scratch), nullptr);
    EXPECT_EQ(errno, EACCES);
}

// One check lists a directory once, and answers as KvResolvePath does.
TEST_F(StickyFolder, DirectoryNamesResolveAsThePathDoes) {
    WriteRaw(dir / "Ab.DAT", "1");
    WriteRaw(dir / "aB.dat", "2");
    WriteRaw(dir / "C.RTF", "3");
    KvDirNames names;
    for (const char *n : {"AB.DAT", "ab.dat", "c.rtf", "C.RTF", "D.DAT", "sub/E.DAT", "", "."}) {
        const std::string p = n[0] ? (dir / n).string() : std::string();
        EXPECT_EQ(names.Resolve(p), KvResolvePath(p)) << n;
    }
    WriteRaw(dir / "d.dat", "4"); // made after the listing: found by its own name
    EXPECT_EQ(names.Resolve((dir / "d.dat").string()), (dir / "d.dat").string());
}
