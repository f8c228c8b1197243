// Copies of records' old bytes that members of a group folder leave beside
// them, found by the next member who opens the project: each is put back,
// made void, or left and named, by the copy's head, its owner's membership of
// the record's group as the system lists it, and the inodes of both.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/planted_copy.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_TEST_SANITIZED 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr gid_t kGroup = kv_seam::kForeignId;        // the folder's group
constexpr uid_t kOwner = kv_seam::kForeignId;        // the records' owner, a member
constexpr uid_t kTaker = kv_seam::kForeignId + 1;    // who opens the project, a member
constexpr uid_t kLeaver = kv_seam::kForeignId + 2;   // who left a copy, a member
constexpr uid_t kStranger = kv_seam::kForeignId + 3; // not a member
const uid_t kUnknown = kv_user::FreeUid();           // unknown to the system

// The system's group lists as the tests' uids would have them: each its own
// group, the members the folder's too; kUnknown no list at all.
bool TestGroups(uid_t uid, std::vector<gid_t> &groups) {
    if (uid == kUnknown)
        return false;
    groups = {static_cast<gid_t>(uid)};
    if (uid != kStranger)
        groups.push_back(kGroup);
    return true;
}

kv_user::Ids Member(uid_t uid) {
    return {uid, uid, {kGroup}};
}

struct stat StatOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

// A file's size and its first 4 KiB: enough to tell a copy changed, without
// reading a sparse one whole.
std::string Glance(const fs::path &p) {
    std::string head(4096, '\0');
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::read(fd, head.data(), head.size()) : -1;
    if (fd >= 0)
        ::close(fd);
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return std::to_string(StatOf(p).st_size) + ":" + head;
}

void Make(const fs::path &p, const std::string &bytes, uid_t uid, mode_t mode) {
    WriteRaw(p, bytes);
    ASSERT_EQ(::chown(p.c_str(), uid, kGroup), 0);
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

void MakeFolder(const fs::path &f, mode_t mode) {
    fs::create_directory(f);
    ASSERT_EQ(::chown(f.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(f.c_str(), mode), 0);
}

fs::path CopyName(const fs::path &record, uid_t uid) {
    std::string name = record.filename().string();
    if (name.size() > 200)
        name.resize(200);
    return record.parent_path() / ("." + name + ".kvold" + std::to_string(uid));
}

// A genuine copy of old as uid's writer made it beside record (the record's
// inode now), owned by uid, of mode.
void Genuine(const fs::path &record, uid_t uid, const std::string &old, mode_t mode = 0664) {
    KvInPlaceBackup c;
    c.name = record.filename().string();
    c.ino = StatOf(record).st_ino;
    c.bytes = old;
    const fs::path p = CopyName(record, uid);
    Make(p, "", uid, mode);
    PlantCopy(p, KvInPlaceBackupContent(c));
}

// uid's KV saves record whole: '1', or '0' where the save failed.
char SaveAs(uid_t uid, const fs::path &record, const std::string &bytes) {
    return kv_user::RunChar(Member(uid), [&] {
        return KvWriteTextFile(record.string(), bytes, KvWriteKind::Record) ? '1' : '0';
    });
}

// uid's KV writes record in place and is killed once its new bytes are synced,
// before its copy is removed.
void KilledWrite(uid_t uid, const fs::path &record, const std::string &bytes) {
    kv_user::RunChar(Member(uid), [&] {
        KvSetSaveStepHook([](KvSaveStep s) {
            if (s == KvSaveStep::NewBytesSynced)
                ::_exit(0);
        });
        KvWriteTextFile(record.string(), bytes, KvWriteKind::Record);
        return '1';
    });
}

// The taker's opening of folder f: "ok\n" and what its box says; anything else
// where the opening did not end (a copy read whole under a 1 GiB address cap).
std::string Opening(const fs::path &f) {
    return kv_user::Run(Member(kTaker), [&] {
#ifndef KV_TEST_SANITIZED
        const struct rlimit cap { 1ULL << 30, 1ULL << 30 };
        ::setrlimit(RLIMIT_AS, &cap);
#endif
        return "ok\n" + KvRestoreInPlaceBackups(f.string()).Text();
    });
}

// An access-control list on the file at p granting uid write beside the mode's
// classes, under mask (the kernel's binary form); false where the file system
// keeps none.
bool GrantByAcl(const fs::path &p, uid_t uid, std::uint16_t mask = 6) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t none = 0xffffffffu;
    const Entry entries[] = {
        {0x01, 6, none}, {0x02, 6, uid}, {0x04, 6, none}, {0x10, mask, none}, {0x20, 4, none}};
    std::string blob(4, '\0');
    blob[0] = 2; // the list's version
    for (const Entry &e : entries)
        blob.append(reinterpret_cast<const char *>(&e), sizeof e);
    return ::setxattr(p.c_str(), "system.posix_acl_access", blob.data(), blob.size(), 0) == 0;
}

class InPlaceCopies : public KvMembersWorkDirTest {
  protected:
    InPlaceCopies() : KvMembersWorkDirTest("kv_inplace_", TestGroups) {}
    kv_seam::Scope seam;
};

} // namespace

// The table: each row a folder of its own (3775 unless it says 3777) where a
// record "R.DAT" of the owner's and a copy beside it are left, then the taker
// opens it (as many times as the row says). After each opening the record
// holds what the row says, the copy is as before where it is left (or where
// nobody may empty it) and else gone or empty, and the box holds each line
// the row names (nothing where it names none).
TEST_F(InPlaceCopies, EachPlantedCopyIsPutBackVoidOrNamed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    const std::string old = "old record\n", half = "new bytes, maybe half\n";
    std::optional<kv_user::Child> holder; // a process holding the record's OS lock
    struct Row {
        const char *what;
        mode_t folder;
        std::function<void(const fs::path &f)> make;
        uid_t copyUid;                  // the uid the copy's name carries
        std::string record;             // what R.DAT holds after
        bool copyStays;                 // the copy byte for byte as before
        std::vector<std::string> lines; // what the box says; none: nothing
        int openings = 1;
        std::string name = "R.DAT"; // the record's
    };
    bool noAcl = false;
    const auto leaversWrite = [&](const fs::path &f) {
        Make(f / "R.DAT", old, kOwner, 0664);
        KilledWrite(kLeaver, f / "R.DAT", half);
        ASSERT_TRUE(fs::exists(CopyName(f / "R.DAT", kLeaver)));
    };
    // The leaver's copy of the record it was writing when killed, in a folder
    // the taker then copies with cp -a (as the taker: every file the taker's;
    // as root: the owners kept), each file of a new inode.
    const auto copiedFolder = [&](const fs::path &f, bool asTaker) {
        const fs::path orig = f.string() + "_orig";
        MakeFolder(orig, 03775);
        leaversWrite(orig);
        const std::string cp =
            "cp -a '" + orig.string() + "'/* '" + orig.string() + "'/.[!.]* '" + f.string() + "/'";
        if (asTaker)
            ASSERT_EQ(kv_user::RunChar(Member(kTaker),
                                       [&] { return std::system(cp.c_str()) == 0 ? '1' : '0'; }),
                      '1');
        else
            ASSERT_EQ(std::system(cp.c_str()), 0);
        ASSERT_NE(StatOf(f / "R.DAT").st_ino, StatOf(orig / "R.DAT").st_ino);
    };
    // A copy whose head says length bytes follow, in a sparse file of size bytes.
    const auto sparse = [&](const fs::path &f, unsigned long long length, off_t size) {
        Make(f / "R.DAT", half, kOwner, 0664);
        const fs::path c = CopyName(f / "R.DAT", kLeaver);
        Make(c, "", kLeaver, 0664);
        const std::string head =
            "KV in-place backup 3\nR.DAT\n" + std::to_string(StatOf(f / "R.DAT").st_ino) + " " +
            std::to_string(StatOf(c).st_ino) + " " + std::to_string(length) + " 0123456789abcdef\n";
        WriteRaw(c, head);
        ASSERT_EQ(::truncate(c.c_str(), size), 0);
    };
    // A copy of length zero bytes after its head, whole and with a true check,
    // that only the other member may remove or empty. FNV-1a over zeros only
    // multiplies: the check is the offset basis times the prime to the length.
    const auto zeros = [&](const fs::path &f, unsigned long long length) {
        Make(f / "R.DAT", half, kOwner, 0664);
        const fs::path c = CopyName(f / "R.DAT", kLeaver);
        Make(c, "", kLeaver, 0644);
        unsigned long long check = 14695981039346656037ULL, power = 1099511628211ULL;
        for (unsigned long long n = length; n; n >>= 1, power *= power)
            if (n & 1)
                check *= power;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", check);
        const std::string head =
            "KV in-place backup 3\nR.DAT\n" + std::to_string(StatOf(f / "R.DAT").st_ino) + " " +
            std::to_string(StatOf(c).st_ino) + " " + std::to_string(length) + " " + hex + "\n";
        WriteRaw(c, head);
        ASSERT_EQ(::truncate(c.c_str(), static_cast<off_t>(head.size() + length)), 0);
    };
    const std::string twoSaves = "可能含有前后两次保存的部分内容，副本中仍是它的旧内容";
    const std::string name200(200, 'x');
    const std::vector<Row> rows = {
        {"a sparse 2 GiB copy whose head says so",
         03775,
         [&](const fs::path &f) { sparse(f, 1ULL << 31, (off_t{1} << 31) + 200); },
         kLeaver,
         half,
         false,
         {}},
        // A record's copy is never longer than a record may be: one whose head
        // gives a frame model's length is void unread (read, it would be whole
        // and go back), and named where it cannot be removed.
        {"a copy of a record whose head gives 288,001,920 bytes",
         03775,
         [&](const fs::path &f) { zeros(f, 288001920ULL); },
         kLeaver,
         half,
         true,
         {"这个副本已作废，但本用户不能删除也不能清空它"}},
        {"a sparse 2 GiB copy whose head says a few bytes",
         03775,
         [&](const fs::path &f) { sparse(f, 4, off_t{1} << 31); },
         kLeaver,
         half,
         false,
         {}},
        {"a copy forged by a non-member in a 3777 folder",
         03777,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             ASSERT_EQ(kv_user::RunChar({kStranger, kStranger, {}},
                                        [&] {
                                            KvInPlaceBackup c;
                                            c.name = "R.DAT";
                                            c.ino = StatOf(f / "R.DAT").st_ino;
                                            c.bytes = "forged\n";
                                            PlantCopy(CopyName(f / "R.DAT", kStranger),
                                                      KvInPlaceBackupContent(c));
                                            return '1';
                                        }),
                       '1');
             // The folder gave it the record's group: the group's bits alone would let it in.
             ASSERT_EQ(StatOf(CopyName(f / "R.DAT", kStranger)).st_gid, kGroup);
         },
         kStranger,
         half,
         true,
         {"副本的所有者无权写入这个文件"}},
        {"a member's copy in a 3777 folder",
         03777,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             Genuine(f / "R.DAT", kLeaver, old);
         },
         kLeaver,
         old,
         false,
         {}},
        {"a copy of an owner the system does not know",
         03775,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             Genuine(f / "R.DAT", kUnknown, old);
         },
         kUnknown,
         half,
         true,
         {"（属于用户“用户号 " + std::to_string(kUnknown) + "”）", "副本的所有者无权写入这个文件"}},
        // A named user of the record's access-control list writes it under the
        // list's mask, as the kernel lets it.
        {"a non-member's copy, the record's access-control list letting it write",
         03777,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             noAcl = !GrantByAcl(f / "R.DAT", kStranger);
             Genuine(f / "R.DAT", kStranger, old);
         },
         kStranger,
         old,
         false,
         {}},
        {"a non-member's copy, the list's mask withholding the write",
         03777,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             noAcl = !GrantByAcl(f / "R.DAT", kStranger, 4);
             Genuine(f / "R.DAT", kStranger, old);
         },
         kStranger,
         half,
         true,
         {"副本的所有者无权写入这个文件"}},
        {"a folder copied by the taker after a killed write",
         03775,
         [&](const fs::path &f) { copiedFolder(f, true); },
         kLeaver,
         half,
         true,
         {"副本的所有者不是它名字中的用户", twoSaves}},
        {"a folder copied by root after a killed write",
         03775,
         [&](const fs::path &f) { copiedFolder(f, false); },
         kLeaver,
         old,
         false,
         {}},
        {"a record replaced by its owner beside a copy the owner cannot empty",
         03775,
         [&](const fs::path &f) {
             Make(f / "R.DAT", half, kOwner, 0664);
             Genuine(f / "R.DAT", kLeaver, old, 0644);
             ASSERT_EQ(SaveAs(kOwner, f / "R.DAT", "the owner's\n"), '1');
             ASSERT_NE(ReadRaw(CopyName(f / "R.DAT", kLeaver)), "");
         },
         kLeaver,
         "the owner's\n",
         true,
         {"这个副本已作废，但本用户不能删除也不能清空它", "只有它的所有者或文件夹的所有者能删除它"},
         2},
        {"a copy whose record a process that is no KV holds under its OS lock",
         03775,
         [&](const fs::path &f) {
             leaversWrite(f);
             const std::string rec = (f / "R.DAT").string();
             holder.emplace(
                 [rec] {
                     const int fd = ::open(rec.c_str(), O_RDONLY);
                     return fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? '1' : '0';
                 },
                 Member(kOwner));
             ASSERT_EQ(holder->Result(), '1');
         },
         kLeaver,
         half,
         true,
         {"另一个进程占用着这个文件的锁"}},
        {"another record's copy whose name shares 200 bytes, left by the next save",
         03775,
         [&](const fs::path &f) {
             const fs::path a = f / (name200 + "A.DAT"), b = f / (name200 + "B.DAT");
             Make(a, old, kOwner, 0664);
             Make(b, "b\n", kOwner, 0664);
             KilledWrite(kLeaver, a, half);
             ASSERT_EQ(SaveAs(kTaker, b, "b saved\n"), '1');
             ASSERT_EQ(ReadRaw(b), "b saved\n");
             ASSERT_EQ(ReadRaw(a), half);
         },
         kLeaver,
         old,
         false,
         {},
         1,
         name200 + "A.DAT"},
        // Control: a member's copy of the record it was writing goes back.
        {"a genuine copy",
         03775,
         [&](const fs::path &f) { leaversWrite(f); },
         kLeaver,
         old,
         false,
         {}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path f = dir / ("row" + std::to_string(i));
        MakeFolder(f, r.folder);
        r.make(f);
        if (noAcl) {
            noAcl = false;
            std::printf("(no access-control lists here: row \"%s\" not run)\n", r.what);
            continue;
        }
        const fs::path record = f / r.name, copy = CopyName(record, r.copyUid);
        const std::string copyBefore = Glance(copy);
        for (int n = 0; n < r.openings; ++n) {
            const std::string said = Opening(f);
            ASSERT_EQ(said.substr(0, 3), "ok\n") << "the opening did not end";
            for (const std::string &line : r.lines)
                EXPECT_NE(said.find(line), std::string::npos) << said;
            if (r.lines.empty()) {
                EXPECT_EQ(said, "ok\n");
            } else {
                EXPECT_NE(said.find("副本“" + copy.string() + "”"), std::string::npos) << said;
            }
        }
        holder.reset();
        EXPECT_EQ(ReadRaw(record), r.record);
        if (r.copyStays)
            EXPECT_EQ(Glance(copy), copyBefore);
        else
            EXPECT_TRUE(!fs::exists(copy) || fs::file_size(copy) == 0)
                << "void: removed or emptied";
    }
}

// A record whose name a copy's head cannot hold (a control character) is
// refused for writing in place, by name, before a byte is written; a book at
// such a name, which keeps no copy, is still written in place.
TEST_F(InPlaceCopies, ARecordWhoseNameNoCopyCanHoldIsRefusedByName) {
    const fs::path record = dir / "R\x01.DAT";
    WriteRaw(record, "old\n");
    kv_seam::KeepFromReplacing(record.string());
    EXPECT_FALSE(KvCanWriteFile(record.string(), KvWriteKind::Record));
    errno = 0;
    EXPECT_FALSE(KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record));
    EXPECT_EQ(errno, EILSEQ);
    const std::string text = KvNotWritableText(record.string());
    EXPECT_EQ(text.substr(0, text.find('\n')), record.string());
    EXPECT_NE(text.find("副本记不下这个名字"), std::string::npos) << text;
    EXPECT_EQ(ReadRaw(record), "old\n");
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".kv"), std::string::npos) << e.path();
    EXPECT_TRUE(KvWriteTextFile(record.string(), "book\n", KvWriteKind::Book));
    EXPECT_EQ(ReadRaw(record), "book\n");
}

// The opening removes the temporaries that killed saves left in the project's
// folder, a record's and a book's alike, whatever their suffix's random part;
// a running save's, names of another form, what is no regular file, and
// anything in a folder a link leads into stay.
TEST_F(InPlaceCopies, TheOpeningRemovesTheTemporariesOfKilledSaves) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0); // reaped: no such process any more
    const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
    fs::create_directory(dir / "other");
    WriteRaw(dir / "other" / "S.DAT", "s\n");
    fs::create_symlink(dir / "other" / "S.DAT", dir / "S.DAT");
    const std::vector<std::string> stale = {".R.DAT.kvtmp" + dead + "_1",
                                            ".KV_0001.RTF.kvtmp" + dead + "_9f3a0c41d2e7b865",
                                            "..R.DAT.kvold0.kvtmp" + dead + "_2"};
    const std::vector<std::string> kept = {
        ".R.DAT.kvtmp" + alive + "_1", // a save still running
        ".R.DAT.kvtmp" + dead + "_X1", // no suffix of ours
        ".R.DAT.kvtmp" + dead,
        "R.DAT.kvtmp" + dead + "_1", // not hidden
        "other/.S.DAT.kvtmp" + dead + "_1",
    };
    for (const auto &n : stale)
        WriteRaw(dir / n, "half");
    for (const auto &n : kept)
        WriteRaw(dir / n, "half");
    fs::create_directory(dir / (".D.kvtmp" + dead + "_1"));
    fs::create_symlink(dir / "other" / "S.DAT", dir / (".L.kvtmp" + dead + "_1"));
    EXPECT_EQ(KvRestoreInPlaceBackups(dir.string()).Text(), "");
    for (const auto &n : stale)
        EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto &n : kept)
        EXPECT_EQ(ReadRaw(dir / n), "half") << n;
    EXPECT_TRUE(fs::is_directory(dir / (".D.kvtmp" + dead + "_1")));
    EXPECT_TRUE(fs::is_symlink(dir / (".L.kvtmp" + dead + "_1")));
    EXPECT_EQ(ReadRaw(dir / "other" / "S.DAT"), "s\n");
}

// The restore asks the project's lock before each put-back and removal: where it let go after the
// opening took it (moved away here), nothing is put back and nothing removed, the copy and the
// temporary of a killed save left for the next holder; the lock held, both go as ever.
TEST_F(InPlaceCopies, TheRestoreDoesNothingOnceTheLockLetGo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a copy of its owner's";
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the lock moved away" : "the lock held");
        const fs::path f = dir / (lost ? "lost" : "held");
        fs::create_directory(f);
        const std::string folder = f.string() + "/";
        const fs::path record = f / "R.DAT", temp = f / ".R.DAT.kvtmp999999999_1";
        ASSERT_TRUE(KvLockWorkDir(folder)); // its own restore done: the copy comes after
        WriteRaw(record, "half new");
        Genuine(record, ::geteuid(), "old record\n");
        WriteRaw(temp, "half");
        if (lost)
            ASSERT_EQ(::rename((folder + kKvWorkDirLockName).c_str(), (folder + "away").c_str()),
                      0);
        KvRestoreInPlaceBackups(folder);
        EXPECT_EQ(ReadRaw(record), lost ? "half new" : "old record\n");
        EXPECT_EQ(fs::exists(CopyName(record, ::geteuid())), lost);
        EXPECT_EQ(fs::exists(temp), lost);
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
    }
}

// Copies beside the files links of the project's folder lead to are looked at
// only through a link this user may follow: its own, the folder owner's or
// root's, or one whose owner owns every hop and the file. Through any other
// nothing is put back and nothing is said.
TEST_F(InPlaceCopies, CopiesBesideLinkedFilesAreLookedAtOnlyThroughTrustedLinks) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs links and files of other uids";
    const fs::path project = dir / "project", other = dir / "other";
    MakeFolder(project, 03777);
    MakeFolder(other, 03775);
    const std::string old = "old\n", half = "half new\n";
    const auto link = [&](const fs::path &to, const std::string &name, uid_t uid) {
        fs::create_symlink(to, project / name);
        ASSERT_EQ(::lchown((project / name).c_str(), uid, kGroup), 0);
    };
    struct Case {
        const char *record;
        uid_t recordOwner, copyUid;
        std::function<void(const fs::path &)> links; // to the record
        bool followed;
    };
    const std::vector<Case> cases = {
        {"R1.DAT", kOwner, kLeaver, [&](const fs::path &r) { link(r, "l1", kTaker); }, true},
        {"R2.DAT", kOwner, kLeaver, [&](const fs::path &r) { link(r, "l2", kStranger); }, false},
        {"R3.DAT", kLeaver, kLeaver, [&](const fs::path &r) { link(r, "l3", kLeaver); }, true},
        {"R4.DAT", kStranger, kStranger,
         [&](const fs::path &r) {
             link(r, "l5", kStranger);
             link(project / "l5", "l4", kStranger);
         },
         true},
        {"R5.DAT", kOwner, kLeaver,
         [&](const fs::path &r) {
             link(r, "l7", kOwner);
             link(project / "l7", "l6", kStranger);
         },
         true}, // l6 is not followed, l7 (the file owner's own) is
        {"R6.DAT", kOwner, kLeaver,
         [&](const fs::path &r) {
             fs::create_symlink(r, other / "l9");
             ASSERT_EQ(::lchown((other / "l9").c_str(), kStranger, kGroup), 0);
             link(other / "l9", "l8", kOwner);
         },
         false}, // its second hop is a stranger's
    };
    for (const Case &c : cases) {
        Make(other / c.record, half, c.recordOwner, 0664);
        Genuine(other / c.record, c.copyUid, old);
        c.links(other / c.record);
    }
    EXPECT_EQ(Opening(project), "ok\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(ReadRaw(other / c.record), c.followed ? old : half);
        const std::string copy = ReadRaw(CopyName(other / c.record, c.copyUid));
        EXPECT_EQ(copy.empty(), c.followed);
    }
}

// The system's group list is asked only where the group rule decides (a copy
// of another user's record), once a uid for one opening.
TEST_F(InPlaceCopies, AGroupListIsAskedOnceAUidAndOnlyWhereItDecides) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs files of other uids";
    static std::vector<uid_t> asked;
    KvSetGroupListSource([](uid_t uid, std::vector<gid_t> &groups) {
        asked.push_back(uid);
        return TestGroups(uid, groups);
    });
    const fs::path f = dir / "f";
    MakeFolder(f, 03775);
    for (const char *r : {"A.DAT", "B.DAT", "C.DAT"}) {
        Make(f / r, "half\n", kOwner, 0664);
        Genuine(f / r, kLeaver, "old\n"); // the group rule decides, for kLeaver
    }
    Make(f / "D.DAT", "half\n", kStranger, 0664);
    Genuine(f / "D.DAT", kStranger, "old\n"); // its owner's own record: no list asked
    const std::string said = kv_user::Run(Member(kTaker), [&] {
        const std::string text = KvRestoreInPlaceBackups(f.string()).Text();
        std::string uids;
        for (uid_t u : asked)
            uids += std::to_string(u) + " ";
        return uids + "|" + text;
    });
    EXPECT_EQ(said, std::to_string(kLeaver) + " |");
    for (const char *r : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"})
        EXPECT_EQ(ReadRaw(f / r), "old\n") << r;
}

// A planted copy costs at most its own kind: its file's name gives the record
// and so the most its bytes may be; nothing past its head is read unless the
// head names that very record, the record is there and the copy is its name's
// owner's. Each row a 3775 folder with the owner's record "R.JSD" and a copy
// the taker can neither remove nor empty: the opening reads no more of it
// than the head's window (4 KiB), none of it where its own name names a book,
// and names it once. A genuine copy, read whole, shows the count counts.
TEST_F(InPlaceCopies, APlantedCopyIsReadNoFurtherThanItsHead) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    constexpr long long kHeadWindow = 4096;
    struct Row {
        const char *what;
        std::string copyOf; // the record the copy's file name gives
        std::string named;  // the record its head names
        unsigned long long length;
        uid_t owner;        // of the copy file (its name carries kLeaver)
        long long mostRead; // bytes of it the opening may read
        std::string line;   // what the box says of it
    };
    const std::string voided = "这个副本已作废，但本用户不能删除也不能清空它";
    const std::vector<Row> rows = {
        {"a head naming a book", "R.JSD", "X.rtf", 497305220ULL, kLeaver, kHeadWindow, voided},
        {"a head naming a drawing", "R.JSD", "X.dxf", 97000000ULL, kLeaver, kHeadWindow, voided},
        {"a head naming a frame model", "R.JSD", "X_StrLdA-1.DAT", 298000000ULL, kLeaver,
         kHeadWindow, voided},
        {"a head naming another record", "R.JSD", "S.JSD", 200000ULL, kLeaver, kHeadWindow,
         "副本中记的文件名与副本的名字不符"},
        {"a copy of another member's", "R.JSD", "R.JSD", 200000ULL, kOwner, kHeadWindow,
         "副本的所有者不是它名字中的用户"},
        {"a copy of a record that is not there", "Q.JSD", "Q.JSD", 200000ULL, kLeaver, kHeadWindow,
         "这个文件已不存在"},
        {"a copy whose own name names a book", "X.rtf", "X.rtf", 200000ULL, kLeaver, 0, voided},
        {"a copy of the flat slab's old frame model", "WLLG_StrLdA-1.DAT", "WLLG_StrLdA-1.DAT",
         200000ULL, kLeaver, 0, voided},
        {"a copy of an old Message.Box", "Message.Box", "Message.Box", 200000ULL, kLeaver, 0,
         voided},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path f = dir / ("row" + std::to_string(i));
        MakeFolder(f, 03775);
        Make(f / "R.JSD", "half\n", kOwner, 0664);
        Make(f / "S.JSD", "s\n", kOwner, 0664);
        Make(f / "X.rtf", "book\n", kOwner, 0664);
        for (const char *old : {"WLLG_StrLdA-1.DAT", "Message.Box"}) // names a run keeps to itself
            Make(f / old, "an old one\n", kOwner, 0664);
        const fs::path copy = CopyName(f / r.copyOf, kLeaver);
        Make(copy, "", r.owner, 0644);
        const std::string head = "KV in-place backup 3\n" + r.named + "\n" +
                                 std::to_string(StatOf(f / r.named).st_ino) + " " +
                                 std::to_string(StatOf(copy).st_ino) + " " +
                                 std::to_string(r.length) + " 0123456789abcdef\n";
        WriteRaw(copy, head);
        ASSERT_EQ(::truncate(copy.c_str(), static_cast<off_t>(head.size() + r.length)), 0);
        const std::string said = kv_user::Run(Member(kTaker), [&] {
            kv_seam::CountReadsOf(copy.string());
            const std::string text = KvRestoreInPlaceBackups(f.string()).Text();
            return std::to_string(kv_seam::BytesReadOf()) + "\n" + text;
        });
        const size_t eol = said.find('\n');
        ASSERT_NE(eol, std::string::npos) << "the opening did not end";
        EXPECT_LE(std::stoll(said.substr(0, eol)), r.mostRead);
        const std::string text = said.substr(eol + 1), mark = "副本“" + copy.string() + "”";
        EXPECT_NE(text.find(r.line), std::string::npos) << text;
        EXPECT_NE(text.find(mark), std::string::npos) << text;
        EXPECT_EQ(text.find(mark, text.find(mark) + 1), std::string::npos) << "named once";
        EXPECT_EQ(fs::file_size(copy), head.size() + r.length) << "left as it was";
        EXPECT_EQ(ReadRaw(f / "R.JSD"), "half\n");
        for (const char *old : {"WLLG_StrLdA-1.DAT", "Message.Box"})
            EXPECT_EQ(ReadRaw(f / old), "an old one\n") << old;
    }
    // Control: a genuine copy is read whole and put back.
    const fs::path f = dir / "genuine";
    MakeFolder(f, 03775);
    const std::string old(100000, 'o');
    Make(f / "R.JSD", "half\n", kOwner, 0664);
    Genuine(f / "R.JSD", kLeaver, old);
    const std::string read = kv_user::Run(Member(kTaker), [&] {
        kv_seam::CountReadsOf(CopyName(f / "R.JSD", kLeaver).string());
        KvRestoreInPlaceBackups(f.string());
        return std::to_string(kv_seam::BytesReadOf());
    });
    EXPECT_GE(std::stoll(read), static_cast<long long>(old.size()));
    EXPECT_EQ(ReadRaw(f / "R.JSD"), old);
}

// The old bytes of a record written in place are read up to its own kind's
// limit: an item's record one byte over it is refused as too large before a
// byte of it is read or written; a frame model and a settings file of that
// size are within theirs.
TEST_F(InPlaceCopies, AnInPlaceSaveOverItsRecordsLimitIsRefusedBeforeWriting) {
    constexpr off_t kRecordLimit = 2048 * 292; // lines of a record, 290 bytes and CR LF each
    struct Row {
        const char *name;
        off_t size;
        bool saved;
    };
    const std::vector<Row> rows = {{"R.JSD", kRecordLimit + 1, false},
                                   {"R2.JSD", kRecordLimit, true},
                                   {"P_StrLdA-1.DAT", kRecordLimit + 1, true},
                                   {"user.ini", kRecordLimit + 1, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path record = dir / r.name;
        WriteRaw(record, "old\n");
        ASSERT_EQ(::truncate(record.c_str(), r.size), 0);
        kv_seam::Reset();
        kv_seam::KeepFromReplacing(record.string()); // written in place
        kv_seam::CountReadsOf(record.string());
        errno = 0;
        const bool saved = KvWriteTextFile(record.string(), "new\n", KvWriteKind::Record);
        EXPECT_EQ(saved, r.saved);
        if (r.saved) {
            EXPECT_EQ(ReadRaw(record), "new\n");
            continue;
        }
        EXPECT_EQ(errno, EFBIG);
        EXPECT_EQ(kv_seam::WritesSeen(), 0);
        EXPECT_EQ(kv_seam::BytesReadOf(), 0);
        EXPECT_EQ(fs::file_size(record), static_cast<uintmax_t>(r.size));
        EXPECT_EQ(ReadRaw(record).substr(0, 4), "old\n");
        EXPECT_FALSE(fs::exists(CopyName(record, ::geteuid())));
    }
}

// A save killed while it writes its temporary (a record replaced in a 2775
// folder) or its copy of old bytes (a record written in place in a 3775
// folder) leaves a file no one else may read, whatever the record's mode gave
// the group: a member and a stranger are both refused it.
TEST_F(InPlaceCopies, ASaveKilledBeforeItsModeIsSetLeavesNothingOthersMayRead) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    struct Row {
        const char *what;
        mode_t folder;
        uid_t writer;
    };
    for (const Row &r :
         {Row{"a replacing save", 02775, kOwner}, Row{"an in-place save's copy", 03775, kLeaver}}) {
        SCOPED_TRACE(r.what);
        const fs::path f = dir / std::to_string(r.folder);
        MakeFolder(f, r.folder);
        Make(f / "R.JSD", "old secret\n", kOwner, 0660);
        kv_user::Run(Member(r.writer), [&] {
            ::umask(0);
            kv_seam::KillAfterBytes(3);
            KvWriteTextFile((f / "R.JSD").string(), "new secret\n", KvWriteKind::Record);
            return std::string("not killed");
        });
        std::vector<fs::path> temps;
        for (const auto &e : fs::directory_iterator(f))
            if (e.path().filename().string().find(".kvtmp") != std::string::npos)
                temps.push_back(e.path());
        ASSERT_EQ(temps.size(), 1u);
        EXPECT_EQ(StatOf(temps[0]).st_mode & 077, 0u);
        for (const kv_user::Ids &who : {Member(kTaker), kv_user::Ids{kStranger, kStranger, {}}})
            EXPECT_EQ(kv_user::RunChar(who,
                                       [&] {
                                           const int fd = ::open(temps[0].c_str(), O_RDONLY);
                                           return fd < 0 && errno == EACCES ? 'n' : 'y';
                                       }),
                      'n');
        EXPECT_EQ(ReadRaw(f / "R.JSD"), "old secret\n");
    }
}

// A record made new takes the mode a file made new gets, 0666 less the
// umask: in a 2775 folder under umask 002 every member may save it after.
TEST_F(InPlaceCopies, ANewRecordTakesTheModeOfAFileMadeNew) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    const fs::path f = dir / "shared";
    MakeFolder(f, 02775);
    for (mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const fs::path record = f / ("N" + std::to_string(mask) + ".JSD");
        ASSERT_EQ(kv_user::RunChar(Member(kOwner),
                                   [&] {
                                       ::umask(mask);
                                       return KvWriteTextFile(record.string(), "new\n",
                                                              KvWriteKind::Record)
                                                  ? '1'
                                                  : '0';
                                   }),
                  '1');
        EXPECT_EQ(StatOf(record).st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(StatOf(record).st_gid, kGroup);
    }
    EXPECT_EQ(SaveAs(kTaker, f / "N2.JSD", "a member's\n"), '1');
    EXPECT_EQ(ReadRaw(f / "N2.JSD"), "a member's\n");
}

// A name missing when the save looked is placed only if still missing: a
// file another process makes there before the rename stays, with an
// exclusive rename and where the file system has none (a link and an
// unlink); the save fails and leaves no temporary.
TEST_F(InPlaceCopies, AFileMadeAtANewRecordsNameBeforeItsRenameStays) {
    for (const int noExclusive : {0, 1}) {
        SCOPED_TRACE(noExclusive ? "a link and an unlink" : "an exclusive rename");
        const fs::path record = dir / ("N" + std::to_string(noExclusive) + ".JSD");
        kv_seam::Reset();
        kv_seam::BeforeRename([&] { WriteRaw(record, "theirs\n"); });
        if (noExclusive)
            kv_seam::FailRename(1, EINVAL);
        EXPECT_FALSE(KvWriteTextFile(record.string(), "ours\n", KvWriteKind::Record));
        kv_seam::Reset();
        EXPECT_EQ(ReadRaw(record), "theirs\n");
        for (const auto &e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".kvtmp"), std::string::npos) << e.path();
    }
}
