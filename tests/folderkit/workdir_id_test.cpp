// The work directory is known by what it is, not by its path: a rename, a move, a new folder or a
// file at the old path, a parent replaced by a file or a link pointed elsewhere is found, and
// where the folder went is told; a link that still leads to it, another spelling of its path, a
// removed folder or a path that cannot be looked at for now is not a move.
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

class WorkDirId : public KvWorkDirTest {
  public: // reached by the rows' steps
    using KvWorkDirTest::dir;
    WorkDirId() : KvWorkDirTest("kv_wdid_") {}
    void TearDown() override {
        KvForgetOpenedWorkDir();
        KvWorkDirTest::TearDown();
    }
    std::string Sub(const std::string &name) const { return dir.string() + "/" + name + "/"; }
    // A project folder `name` opened, its lock made and noted as its holder notes it; the lock's
    // path.
    std::string NotedLockIn(const std::string &name, bool osLocked) const {
        const std::string d = Sub(name);
        fs::create_directories(d);
        const std::string lock = d + kKvWorkDirLockName;
        WriteRaw(lock, "lock\n");
        G_strWorkPath = d;
        KvNoteOpenedWorkDir(d);
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        struct stat st {};
        EXPECT_EQ(::fstat(fd, &st), 0);
        KvNoteWorkDirLock(KvHoldDir(d), kKvWorkDirLockName, st.st_dev, st.st_ino, fd, osLocked);
        ::close(fd);
        return lock;
    }
};
} // namespace

TEST_F(WorkDirId, TheSameDirectoryByWhicheverPathAndAnotherOneFound) {
    struct Row {
        const char *name;
        // Made before the directory is noted: the path it is opened by.
        std::function<std::string(WorkDirId &)> open;
        // Done afterwards: the work path then.
        std::function<std::string(WorkDirId &)> after;
        bool holds;
        const char *whereNow; // under the test directory ("" unknown)
    };
    const Row rows[] = {
        {"unchanged", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) { return t.Sub("p"); }, true, "p/"},
        {"without its trailing slash", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) { return t.dir.string() + "/p"; }, true, "p/"},
        {"another spelling", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) { return t.Sub("p") + "../p/./"; }, true, "p/"},
        {"through a link that stays",
         [](WorkDirId &t) {
             fs::create_directories(t.Sub("p"));
             fs::create_directory_symlink(t.Sub("p"), t.dir / "link");
             return t.Sub("link");
         },
         [](WorkDirId &t) { return t.Sub("link"); }, true, "p/"},
        {"renamed", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::rename(t.dir / "p", t.dir / "p-old");
             return t.Sub("p");
         },
         false, "p-old/"},
        {"renamed, a new folder at its path", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::rename(t.dir / "p", t.dir / "p-old");
             fs::create_directories(t.Sub("p"));
             return t.Sub("p");
         },
         false, "p-old/"},
        {"a file at its path", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::rename(t.dir / "p", t.dir / "p-old");
             WriteRaw(t.dir / "p", "x");
             return t.Sub("p");
         },
         false, "p-old/"},
        {"a link pointed elsewhere",
         [](WorkDirId &t) {
             fs::create_directories(t.Sub("p"));
             fs::create_directories(t.Sub("q"));
             fs::create_directory_symlink(t.Sub("p"), t.dir / "link");
             return t.Sub("link");
         },
         [](WorkDirId &t) {
             fs::remove(t.dir / "link");
             fs::create_directory_symlink(t.Sub("q"), t.dir / "link");
             return t.Sub("link");
         },
         false, "p/"},
        {"a parent replaced by a file",
         [](WorkDirId &t) {
             fs::create_directories(t.Sub("par/p"));
             return t.Sub("par/p");
         },
         [](WorkDirId &t) {
             fs::rename(t.dir / "par", t.dir / "par-old");
             WriteRaw(t.dir / "par", "x");
             return t.Sub("par/p");
         },
         false, "par-old/p/"},
        {"an I/O error at its path", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             kv_seam::FailStat(t.Sub("p"));
             return t.Sub("p");
         },
         true, ""},
        {"a loop of links at its path",
         [](WorkDirId &t) {
             fs::create_directories(t.Sub("p"));
             fs::create_directory_symlink(t.Sub("p"), t.dir / "link");
             return t.Sub("link");
         },
         [](WorkDirId &t) {
             fs::remove(t.dir / "link");
             fs::create_symlink(t.dir / "link", t.dir / "link");
             return t.Sub("link");
         },
         true, "p/"},
        {"removed, a new folder at its path", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::remove(t.dir / "p");
             fs::create_directories(t.Sub("p"));
             return t.Sub("p");
         },
         false, ""},
        {"removed, nothing in its place", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::remove(t.dir / "p");
             return t.Sub("p");
         },
         true, ""},
        {"removed, a file at its path", [](WorkDirId &t) { return t.Sub("p"); },
         [](WorkDirId &t) {
             fs::remove(t.dir / "p");
             WriteRaw(t.dir / "p", "x");
             return t.Sub("p");
         },
         false, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        kv_seam::Scope seam;
        fs::remove_all(dir);
        fs::create_directories(dir / "p");
        G_strWorkPath = r.open(*this);
        KvNoteOpenedWorkDir(G_strWorkPath);
        ASSERT_TRUE(KvWorkPathNamesOpenedDir());
        EXPECT_EQ(KvWorkDirMovedText(), "");
        G_strWorkPath = r.after(*this);
        EXPECT_EQ(KvWorkPathNamesOpenedDir(), r.holds);
        const std::string now = *r.whereNow ? dir.string() + "/" + r.whereNow : std::string();
        EXPECT_EQ(KvOpenedWorkDirNow(), now);
        const std::string text = KvWorkDirMovedText();
        if (r.holds) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find("“" + G_strWorkPath + "”已被改名、移动或替换"), std::string::npos)
                << text;
            EXPECT_EQ(text.find("现在位于“" + now + "”") != std::string::npos, !now.empty())
                << text;
        }
        KvForgetOpenedWorkDir();
        EXPECT_TRUE(KvWorkPathNamesOpenedDir()) << "nothing noted: nothing to compare";
    }
}

// A directory whose identity cannot be read at opening is never taken for a moved one.
TEST_F(WorkDirId, AnUnknownIdentityComparesNothing) {
    G_strWorkPath = Sub("missing");
    KvNoteOpenedWorkDir(G_strWorkPath);
    fs::create_directories(Sub("missing"));
    EXPECT_TRUE(KvWorkPathNamesOpenedDir());
    EXPECT_EQ(KvOpenedWorkDirNow(), "");
}

// A parent that may not be searched for a moment hides the folder from its path, yet it moved
// nowhere: its user (not root, whom modes do not stop) is not told of a move. Once the parent is
// searchable again, a rename is seen as ever.
TEST_F(WorkDirId, AnUnsearchableParentIsNoMove) {
    constexpr uid_t kNobody = 65534;
    const fs::path par = dir / "par";
    fs::create_directories(par / "p");
    ASSERT_EQ(::chown(par.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((par / "p").c_str(), kNobody, kNobody), 0);
    const std::string said = kv_user::Run({kNobody, kNobody, {}}, [&] {
        G_strWorkPath = Sub("par/p");
        KvNoteOpenedWorkDir(G_strWorkPath);
        std::string s(1, KvWorkPathNamesOpenedDir() ? 'y' : 'n');
        if (::chmod(par.c_str(), 0) != 0)
            return std::string("chmod");
        struct stat st {};
        s += ::stat(G_strWorkPath.c_str(), &st) != 0 && errno == EACCES ? 'e' : '-';
        s += KvWorkPathNamesOpenedDir() ? 'y' : 'n';
        s += KvWorkDirMovedText().empty() ? 'y' : 'n';
        ::chmod(par.c_str(), 0755);
        fs::rename(par / "p", par / "p-old");
        s += KvWorkPathNamesOpenedDir() ? 'y' : 'n';
        return s;
    });
    // names it; the parent refuses the search; no move; no text; the rename seen
    EXPECT_EQ(said, "yeyyn");
}

namespace {
// The descriptors of this process open on `path` (a directory that exists).
int DescriptorsOn(const fs::path &path) {
    const fs::path target = fs::canonical(path);
    int count = 0;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator("/proc/self/fd", ec))
        count += fs::read_symlink(e.path(), ec) == target;
    return count;
}
} // namespace

// A directory is held once, whoever asks for it and by whichever path: the work path's check
// takes the very hold another piece keeps, and the directory stays held, followed where it
// moves, while either keeps it.
TEST_F(WorkDirId, ADirectoryIsHeldOnceByEveryPieceThatAsks) {
    fs::create_directories(Sub("p"));
    fs::create_directories(Sub("q"));
    fs::create_directory_symlink(Sub("p"), dir / "link");
    std::shared_ptr<const KvDirHold> held = KvHoldDir(Sub("p"));
    ASSERT_TRUE(held->known);
    EXPECT_EQ(KvHoldDir(Sub("p") + "../p/."), held);
    EXPECT_EQ(KvHoldDir(Sub("link")), held);
    const std::shared_ptr<const KvDirHold> other = KvHoldDir(Sub("q"));
    EXPECT_NE(other, held);
    EXPECT_FALSE(other->NamedBy(Sub("p")));

    G_strWorkPath = Sub("link");
    KvNoteOpenedWorkDir(G_strWorkPath);
    EXPECT_EQ(DescriptorsOn(Sub("p")), 1);
    held.reset(); // the work path's check keeps it
    EXPECT_EQ(DescriptorsOn(Sub("p")), 1);
    fs::rename(dir / "p", dir / "p-old");
    EXPECT_FALSE(KvWorkPathNamesOpenedDir());
    EXPECT_EQ(KvOpenedWorkDirNow(), Sub("p-old"));
    KvForgetOpenedWorkDir();
    EXPECT_EQ(DescriptorsOn(Sub("p-old")), 0);
}

// The lock's watch matches its whole name, byte for byte: the entries its holder and others make
// beside it whose names begin with it (its turn, its record's and its temporaries' names) close
// nothing, made, renamed or removed; its own name removed and put back does. A write of the file
// counts only where its OS lock is not held.
TEST_F(WorkDirId, TheLocksWatchMatchesItsWholeName) {
    const struct {
        const char *name;
        bool osLocked;
        std::function<void(const std::string &dir, const std::string &lock)> act;
        bool holds;
    } rows[] = {
        {"names it begins", true,
         [](const std::string &d, const std::string &lock) {
             for (const char *n : {".Kavrell.lock.rmlock", ".Kavrell.lock.kvtmp123_ab",
                                   ".Kavrell.lock.kvtmp77_1", ".Kavrell.loc", "Kavrell.lock"}) {
                 WriteRaw(d + n, "x");
                 fs::rename(d + n, d + n + "2");
                 fs::rename(d + n + "2", d + n);
                 fs::remove(d + n);
             }
             (void)lock;
         },
         true},
        {"its name removed and linked back", true,
         [](const std::string &d, const std::string &lock) {
             ASSERT_EQ(::link(lock.c_str(), (d + ".h").c_str()), 0);
             ASSERT_EQ(::unlink(lock.c_str()), 0);
             ASSERT_EQ(::link((d + ".h").c_str(), lock.c_str()), 0);
             ASSERT_EQ(::unlink((d + ".h").c_str()), 0);
         },
         false},
        {"written, its OS lock held", true,
         [](const std::string &, const std::string &lock) { WriteRaw(lock, "written\n"); }, true},
        {"written, no OS lock", false,
         [](const std::string &, const std::string &lock) { WriteRaw(lock, "written\n"); }, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string d = Sub(r.name);
        const std::string lock = NotedLockIn(r.name, r.osLocked);
        ASSERT_GE(KvWorkDirLockWatchFd(), 0);
        ASSERT_TRUE(KvWorkDirLockHolds());
        r.act(d, lock);
        EXPECT_EQ(KvWorkDirLockHolds(), r.holds);
        KvForgetWorkDirLock();
    }
}

// Where no watch can be set, the name is looked at at each check alone: a name seen gone once has
// let go of the lock for good, and putting it back later changes nothing.
TEST_F(WorkDirId, ANameSeenGoneStaysGoneWhereNothingIsWatched) {
    const std::string d = Sub("unwatched");
    KvSetLockWatchRefused(ENOSPC);
    const std::string lock = NotedLockIn("unwatched", true);
    EXPECT_LT(KvWorkDirLockWatchFd(), 0);
    ASSERT_TRUE(KvWorkDirLockHolds());
    ASSERT_EQ(::link(lock.c_str(), (d + ".h").c_str()), 0);
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    EXPECT_FALSE(KvWorkDirLockHolds());
    ASSERT_EQ(::link((d + ".h").c_str(), lock.c_str()), 0);
    ASSERT_EQ(::unlink((d + ".h").c_str()), 0);
    EXPECT_FALSE(KvWorkDirLockHolds()) << "put back after it was seen gone";
    KvSetLockWatchRefused(0);
    KvForgetWorkDirLock();
}

// A program given KV's lock (Loadpad) holds no OS lock of it: its probe on a file description of
// its own decides whether a write of the lock counts. Held by the KV (here another description of
// this process), a write is harmless; free, or on a file system that keeps no OS locks (flock's
// ENOLCK, by the seam), it counts. A name moved away and back counts either way.
TEST_F(WorkDirId, AGivenLocksWriteCountsUnlessItsOsLockIsHeld) {
    const struct {
        const char *name;
        bool held;
        int flockErr;
        bool moved; // else written
        bool holds;
    } rows[] = {
        {"held, written", true, 0, false, true},
        {"free, written", false, 0, false, false},
        {"no OS locks, written", true, ENOLCK, false, false},
        {"held, moved away and back", true, 0, true, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string d = Sub(r.name);
        fs::create_directories(d);
        const std::string lock = d + kKvWorkDirLockName;
        WriteRaw(lock, "lock\n");
        const int kv = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(kv, 0);
        if (r.held)
            ASSERT_EQ(::flock(kv, LOCK_EX | LOCK_NB), 0);
        struct stat st {};
        ASSERT_EQ(::fstat(kv, &st), 0);
        G_strWorkPath = d;
        KvNoteOpenedWorkDir(d);
        kv_seam::FailFlock(r.flockErr);
        EXPECT_TRUE(KvNoteGivenWorkDirLock(st.st_dev, st.st_ino));
        kv_seam::FailFlock(0);
        EXPECT_TRUE(KvWorkDirLockHolds());
        if (r.moved) {
            fs::rename(lock, d + "away");
            fs::rename(d + "away", lock);
        } else {
            WriteRaw(lock, "written\n");
        }
        EXPECT_EQ(KvWorkDirLockHolds(), r.holds);
        KvForgetWorkDirLock();
        ::close(kv);
    }
}

// On a file system that other machines change (NFS, FUSE, by the seam of its type), the lock is
// looked at once a second by the watch's thread and at each check, its name by device and inode
// and its text against the text noted (read through a fresh open of its name where an OS lock is
// held: a FUSE drive serves the held descriptor's reads from its cache); its change time never
// counts. Here with no watch set (by the seam), so that the look alone decides: a `cp -al`, a
// same-mode chmod, a touch, an extended attribute or its own text written again close nothing; a
// copy put in the moved name's place, or another KV's text written in place (one that could not
// see this KV's OS lock through another view of the folder), close at the next look.
TEST_F(WorkDirId, AShareIsLookedAtByNameAndTextNeverByChangeTime) {
    const struct {
        const char *name;
        unsigned long fsType;
        bool osLocked;
        std::function<void(const std::string &dir, const std::string &lock)> act;
        bool holds;
    } rows[] = {
        {"nfs: linked elsewhere and unlinked", NFS_SUPER_MAGIC, true,
         [](const std::string &d, const std::string &lock) {
             ASSERT_EQ(::link(lock.c_str(), (d + "../backup.lock").c_str()), 0);
             ASSERT_EQ(::unlink((d + "../backup.lock").c_str()), 0);
         },
         true},
        {"nfs: chmod to its own mode", NFS_SUPER_MAGIC, true,
         [](const std::string &, const std::string &lock) {
             struct stat st {};
             ASSERT_EQ(::stat(lock.c_str(), &st), 0);
             ASSERT_EQ(::chmod(lock.c_str(), st.st_mode & 07777), 0);
         },
         true},
        {"fuse: touched, no OS locks", FUSE_SUPER_MAGIC, false,
         [](const std::string &, const std::string &lock) {
             ASSERT_EQ(::utimensat(AT_FDCWD, lock.c_str(), nullptr, 0), 0);
         },
         true},
        {"nfs: an extended attribute", NFS_SUPER_MAGIC, true,
         [](const std::string &, const std::string &lock) {
             if (::setxattr(lock.c_str(), "user.backup", "1", 1, 0) != 0)
                 ASSERT_EQ(errno, ENOTSUP);
         },
         true},
        {"nfs: moved away, a copy in its place", NFS_SUPER_MAGIC, true,
         [](const std::string &d, const std::string &lock) {
             fs::rename(lock, d + "away");
             fs::copy_file(d + "away", lock);
         },
         false},
        {"fuse: another KV's text written in place, no OS locks", FUSE_SUPER_MAGIC, false,
         [](const std::string &, const std::string &lock) {
             const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_EQ(::pwrite(fd, "LOCK", 4, 0), 4);
             ::close(fd);
         },
         false},
        {"nfs: another KV's text written in place, its OS lock held", NFS_SUPER_MAGIC, true,
         [](const std::string &, const std::string &lock) {
             const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_EQ(::pwrite(fd, "LOCK", 4, 0), 4);
             ::close(fd);
         },
         false},
        {"fuse: its own text written again, its OS lock held", FUSE_SUPER_MAGIC, true,
         [](const std::string &, const std::string &lock) {
             const std::string text = ReadRaw(lock);
             ASSERT_FALSE(text.empty());
             const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0),
                       static_cast<ssize_t>(text.size()));
             ::close(fd);
         },
         true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        KvSetFileSystemTypeSeen(r.fsType);
        KvSetLockWatchRefused(ENOSPC);
        const std::string lock = NotedLockIn(r.name, r.osLocked);
        ASSERT_TRUE(KvWorkDirLockHolds());
        EXPECT_LT(KvWorkDirLockWatchFd(), 0);
        EXPECT_NE(KvWorkDirLockLookedText().find("暂时移走又放回"), std::string::npos);
        r.act(Sub(r.name), lock);
        EXPECT_EQ(KvWorkDirLockHolds(), r.holds);
        KvSetLockWatchRefused(0);
        KvSetFileSystemTypeSeen(0);
        KvForgetWorkDirLock();
    }
}

// The watch's thread looks at a lock on a share each second, whether or not anyone checks: a name
// moved away and put back after a look saw it gone has let go for good. On a local file system
// nothing is looked at between checks and no text is said.
TEST_F(WorkDirId, TheThreadLooksAtALockOnAShareEachSecond) {
    KvSetFileSystemTypeSeen(NFS_SUPER_MAGIC);
    KvSetLockWatchRefused(ENOSPC);
    const std::string lock = NotedLockIn("share", true);
    const std::string away = Sub("share") + "away";
    ASSERT_TRUE(KvWorkDirLockHolds());
    fs::rename(lock, away);
    ::usleep(2500 * 1000); // two looks
    fs::rename(away, lock);
    EXPECT_FALSE(KvWorkDirLockHolds()) << "put back after a look saw it gone";
    KvSetLockWatchRefused(0);
    KvSetFileSystemTypeSeen(0);
    KvForgetWorkDirLock();
    NotedLockIn("local", true);
    EXPECT_EQ(KvWorkDirLockLookedText(), "");
}

// The watch is read by its own thread while a colleague floods the folder with renames and nobody
// checks; checks made meanwhile from another thread drain beside it. A name moved away and back
// amid the flood closes, told as moved or, where the queue was lost even so, as a queue lost while
// the lock changed; never as a backup. A child forked from a KV whose lock is noted (unwatched
// then: no test forks beside a thread) forgets and notes locks of its own, the parent's held on.
TEST_F(WorkDirId, TheWatchIsReadOnAThreadBesideAFlood) {
    const std::string d = Sub("flood");
    const std::string lock = NotedLockIn("flood", true);
    ASSERT_GE(KvWorkDirLockWatchFd(), 0);
    const auto flood = [&d](long pairs) {
        const std::string a = d + "a", b = d + "b";
        WriteRaw(a, "x");
        for (long i = 0; i < pairs; ++i)
            if (::rename(a.c_str(), b.c_str()) != 0 || ::rename(b.c_str(), a.c_str()) != 0)
                return false;
        return ::unlink(a.c_str()) == 0;
    };
    std::atomic<bool> done{false};
    std::thread checker([&] {
        while (!done)
            EXPECT_TRUE(KvWorkDirLockHolds());
    });
    EXPECT_TRUE(flood(16384));
    done = true;
    checker.join();
    ASSERT_TRUE(KvWorkDirLockHolds());

    // The child is forked with no thread beside it: the parent's lock noted anew, unwatched.
    KvForgetWorkDirLock();
    KvSetLockWatchRefused(ENOSPC); // no thread: the mutex alone is asked for
    NotedLockIn("flood", true);
    const pid_t child = ::fork();
    if (child == 0) {
        KvForgetWorkDirLock();
        NotedLockIn("child", true);
        const bool holds = KvWorkDirLockHolds();
        KvForgetWorkDirLock();
        ::_exit(holds ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(KvWorkDirLockHolds()) << "the child let go of its copy only";
    KvForgetWorkDirLock();
    KvSetLockWatchRefused(0);
    ASSERT_EQ(NotedLockIn("flood", true), lock);
    ASSERT_GE(KvWorkDirLockWatchFd(), 0);

    std::thread flooding([&] { EXPECT_TRUE(flood(16384)); });
    ::usleep(20 * 1000);
    fs::rename(lock, d + "away");
    fs::rename(d + "away", lock);
    flooding.join();
    EXPECT_FALSE(KvWorkDirLockHolds());
    const std::string said = KvWorkDirMovedText();
    EXPECT_TRUE(said.find("已被另一个进程移动、替换或改写") != std::string::npos ||
                said.find("工程文件夹在短时间内有大量文件被改名或删除，本窗口没能跟上") !=
                    std::string::npos)
        << said;
    EXPECT_EQ(said.find("备份"), std::string::npos) << said;
    KvForgetWorkDirLock();
    EXPECT_LT(KvWorkDirLockWatchFd(), 0);
}
