// A run's own scratch files: written through the buffer in chunks, counts
// patched in afterwards (in the buffer or already on disk), in the process's
// private folder whatever the spelling of their name, never the project's.
#include "folderkit/scratch_file.h"

#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/tmpdir.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class ScratchFile : public KvWorkDirTest {
  protected:
    ScratchFile() : KvWorkDirTest("kv_scratch_") {}
};
} // namespace

TEST_F(ScratchFile, ChunksAndPatchesGiveTheExactBytes) {
    std::string expected = "00000000\n";
    KvScratchWriter w("BIG.DAT");
    ASSERT_TRUE(w.ok());
    w.text() += "00000000\n";
    for (int i = 0; i < 300000; ++i) { // about 3 MB: several chunks reach the disk
        const std::string line = std::to_string(i) + ",1.25\n";
        w.text() += line;
        expected += line;
        w.Spill();
    }
    const long long tail = w.Tell();
    w.text() += "0000\n";
    expected += "0000\n";
    EXPECT_EQ(w.Tell(), static_cast<long long>(expected.size()));
    w.Patch(tail, "0042");  // still in the buffer
    w.Patch(0, "00300000"); // long since on disk
    expected.replace(tail, 4, "0042");
    expected.replace(0, 8, "00300000");
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(ReadRaw(KvRunScratchPath("BIG.DAT")) == expected);
}

TEST_F(ScratchFile, TheRunsOwnFileLiesInItsPrivateFolderNeverTheProjects) {
    WriteRaw(G_strWorkPath + "yxy_js.dat", "the project's");
    WriteRaw(KvRunScratchPath("YXY_JS.DAT"), "an earlier run's content, longer");
    KvScratchWriter w("yxy_js.dat");
    w.text() += "new";
    ASSERT_TRUE(w.Close());
    const std::string own = KvRunScratchPath("Yxy_Js.Dat");
    EXPECT_EQ(std::filesystem::path(own).parent_path(),
              std::filesystem::path(KvPrivateScratchPath("x")).parent_path());
    EXPECT_EQ(ReadRaw(own), "new");
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadRaw(G_strWorkPath + "yxy_js.dat"), "the project's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(G_strWorkPath), {}), 1);
}

TEST_F(ScratchFile, UnwritablePlaceFails) {
    KvScratchWriter w((G_strWorkPath + "missing/dir/F.DAT").c_str());
    EXPECT_FALSE(w.ok());
    w.text() += "x";
    EXPECT_FALSE(w.Close());
}

TEST_F(ScratchFile, PrivatePathsLieInOneDirectoryOfTheProcessOutsideTheProject) {
    const std::string a = KvPrivateScratchPath("a.tmp");
    const std::string b = KvPrivateScratchPath("b.tmp");
    ASSERT_FALSE(a.empty());
    const std::filesystem::path parent = std::filesystem::path(a).parent_path();
    EXPECT_EQ(std::filesystem::path(b).parent_path(), parent);
    EXPECT_EQ(std::filesystem::path(a).filename(), "a.tmp");
    EXPECT_EQ(std::filesystem::status(parent).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_NE(a.rfind(dir.string(), 0), 0u);
    // Made again when something removed it.
    std::filesystem::remove_all(parent);
    const std::string again = KvPrivateScratchPath("a.tmp");
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(again).parent_path()));
    EXPECT_TRUE(KvWriteTextFile(again, "x", KvWriteKind::Scratch));
    std::filesystem::remove(again);
}

// A writer not closed, or one whose write failed, leaves no file a reader
// could take for a run's; the failure is told by name with its cause.
TEST_F(ScratchFile, AFileNotWrittenWholeIsGoneAndTold) {
    const std::string own = KvRunScratchPath("FORCE.FB");
    {
        KvScratchWriter left("FORCE.FB");
        ASSERT_TRUE(left.ok());
        left.text() += "half";
    }
    EXPECT_FALSE(std::filesystem::exists(own));

    // A file size limit of 4 bytes: the write fails (EFBIG) as on a full disk.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    KvScratchWriter w("FORCE.FB");
    const bool opened = w.ok();
    w.text() += "forces";
    const bool closed = w.Close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(std::filesystem::exists(own));
    KvMessageRecorder rec;
    KvTellScratchNotWritten("有限元内力文件", "FORCE.FB");
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].first, 301);
    EXPECT_EQ(rec.lines[0].second.rfind("有限元内力文件 FORCE.FB 不能写入 !\n" + own + "\n", 0), 0u)
        << rec.lines[0].second;
    EXPECT_NE(rec.lines[0].second.find("文件太大"), std::string::npos) << rec.lines[0].second;
}

namespace {
// A child process that makes its private directory under TMPDIR `root` and reports it; with
// stay it runs until Release(), else it ends at once by _exit, as a KV killed by a signal
// leaves its directory behind.
class ScratchChild {
  public:
    ScratchChild(const std::string &root, bool stay) {
        int said[2], hold[2];
        if (::pipe(said) != 0 || ::pipe(hold) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(said[0]);
            ::close(hold[1]);
            ::setenv("TMPDIR", root.c_str(), 1);
            const std::string p = KvPrivateScratchPath("x.tmp");
            const std::string dir = p.empty() ? std::string() : p.substr(0, p.rfind('/'));
            (void)!::write(said[1], dir.data(), dir.size());
            ::close(said[1]);
            char c;
            if (stay)
                (void)!::read(hold[0], &c, 1);
            ::_exit(0);
        }
        ::close(said[1]);
        ::close(hold[0]);
        release_ = hold[1];
        char buf[4096];
        ssize_t n;
        while ((n = ::read(said[0], buf, sizeof buf)) > 0)
            dir_.append(buf, static_cast<size_t>(n));
        ::close(said[0]);
        if (!stay)
            Release();
    }
    ~ScratchChild() { Release(); }
    void Release() {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string &Dir() const { return dir_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    std::string dir_;
};
} // namespace

// A KV ended by a signal leaves its private directory: the next KV that makes its own removes it,
// by the lock the dead one no longer holds, and keeps a live KV's directory, anything not named
// as ours, a directory without a lock file, and whatever a symbolic link there leads to.
TEST_F(ScratchFile, ADeadKvsPrivateDirectoryIsRemovedByTheNextAndALiveOnesKept) {
    namespace fs = std::filesystem;
    const fs::path root = dir / "tmproot";
    const fs::path outside = dir / "outside";
    fs::create_directories(root);
    fs::create_directories(outside / "sub");
    WriteRaw((outside / "sub" / "keep.txt").string(), "kept");

    ScratchChild live(root.string(), true);
    ScratchChild dead(root.string(), false);
    ASSERT_FALSE(live.Dir().empty());
    ASSERT_FALSE(dead.Dir().empty());
    ASSERT_NE(live.Dir(), dead.Dir());
    ASSERT_TRUE(fs::is_directory(dead.Dir()));
    // The dead one's work inside it, with a link out that must not be followed.
    fs::create_directories(fs::path(dead.Dir()) / "deep" / "er");
    WriteRaw((fs::path(dead.Dir()) / "deep" / "er" / "f.tmp").string(), "x");
    fs::create_directory_symlink(outside, fs::path(dead.Dir()) / "out");
    // Not ours, by name or by want of a lock; a link named as ours.
    const fs::path noLock = root / "kv-AbC123", otherName = root / "kv-toolong1",
                   link = root / "kv-Link01";
    fs::create_directories(noLock);
    fs::create_directories(otherName);
    WriteRaw((otherName / ".kv-alive").string(), "");
    fs::create_directory_symlink(outside, link);

    ScratchChild next(root.string(), false);
    ASSERT_FALSE(next.Dir().empty());
    EXPECT_FALSE(fs::exists(dead.Dir()));
    EXPECT_TRUE(fs::is_directory(live.Dir()));
    EXPECT_TRUE(fs::exists(fs::path(live.Dir()) / ".kv-alive"));
    EXPECT_TRUE(fs::is_directory(noLock));
    EXPECT_TRUE(fs::is_directory(otherName));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadRaw((outside / "sub" / "keep.txt").string()), "kept");

    // Once the live one is gone too, the next removes its directory as well.
    live.Release();
    ScratchChild last(root.string(), false);
    EXPECT_FALSE(fs::exists(live.Dir()));
    EXPECT_FALSE(fs::exists(next.Dir()));
    EXPECT_TRUE(fs::is_directory(last.Dir()));
    fs::remove_all(root);
}

// The private folder is made in the first of TMPDIR, TMP, TEMP and TEMPDIR where mkdtemp
// succeeds, else in /tmp, else in /var/tmp: a folder that is missing, a file, an empty name or
// one that takes no new directory (full, or not this user's) is passed over.
TEST_F(ScratchFile, ThePrivateFolderFallsBackInOrder) {
    namespace fs = std::filesystem;
    const fs::path usable = dir / "usable", other = dir / "other", file = dir / "a file",
                   missing = dir / "missing";
    fs::create_directories(usable);
    fs::create_directories(other);
    WriteRaw(file.string(), "not a folder");
    const struct {
        const char *name;
        fs::path tmpdir;
        std::vector<std::pair<const char *, std::string>> more;
        std::vector<std::string> full; // mkdtemp fails there (ENOSPC)
        fs::path expected;
    } cases[] = {
        {"TMPDIR", usable, {}, {}, usable},
        {"TMPDIR missing: TMP", missing, {{"TMP", usable.string()}}, {}, usable},
        {"TMPDIR a file, TEMP empty: TEMPDIR",
         file,
         {{"TEMP", ""}, {"TEMPDIR", other.string()}},
         {},
         other},
        {"TMPDIR and TMP full: TEMP",
         usable,
         {{"TMP", other.string()}, {"TEMP", "/tmp"}},
         {usable.string(), other.string()},
         "/tmp"},
        {"TMPDIR missing: /tmp", missing, {}, {}, "/tmp"},
        {"TMPDIR and /tmp full: /var/tmp", usable, {}, {usable.string(), "/tmp"}, "/var/tmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv_tmpdir::Env env(c.tmpdir.string());
        for (const auto &[var, value] : c.more)
            ::setenv(var, value.c_str(), 1);
        kv_seam::Scope seam;
        for (const std::string &d : c.full)
            kv_seam::FailMakeTempIn(d);
        const std::string own = KvPrivateScratchPath("x");
        ASSERT_FALSE(own.empty());
        const fs::path folder = fs::path(own).parent_path();
        EXPECT_EQ(folder.parent_path(), c.expected);
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(KvNoPrivateFolderText(), "");
        EXPECT_TRUE(KvWriteTextFile(own, "x", KvWriteKind::Scratch));
        kv_tmpdir::DropPrivateFolder();
    }
}

// Where no folder takes it, there is no private folder, and the words name every folder tried,
// in order, each with its cause; a scratch file not written says them.
TEST_F(ScratchFile, WithNoFolderTheWordsNameEachFolderTriedAndWhy) {
    namespace fs = std::filesystem;
    const fs::path missing = dir / "missing", file = dir / "a file";
    WriteRaw(file.string(), "not a folder");
    kv_tmpdir::Env env(missing.string());
    ::setenv("TEMPDIR", file.c_str(), 1);
    kv_seam::Scope seam;
    kv_seam::FailMakeTempIn("/tmp", EACCES);
    kv_seam::FailMakeTempIn("/var/tmp", ENOSPC);
    EXPECT_EQ(KvPrivateScratchPath("x"), "");
    EXPECT_EQ(KvRunScratchPath("FORCE.FB"), "");
    const std::string text = KvNoPrivateFolderText();
    const std::string lines[] = {missing.string() + "：文件夹不存在",
                                 file.string() + "：不是文件夹", "/tmp：本用户不能在其中建立文件夹",
                                 "/var/tmp：磁盘已满"};
    size_t at = 0;
    for (const std::string &line : lines) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found + line.size();
    }
    EXPECT_NE(text.find("TMPDIR"), std::string::npos) << text; // what to do
    KvMessageRecorder rec;
    KvTellScratchNotWritten("有限元内力文件", "FORCE.FB");
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].second, "有限元内力文件 FORCE.FB 不能写入 !\n" + text);
}

// A folder where another user may rename or remove names (writable by others, no sticky bit, or
// another user's, whose owner may rename in it, sticky or not) is passed over, so that no one
// moves the private folder away while a run uses it; one of this user's with the sticky bit, or
// one only this user may write, is taken. With no other folder, the words say why: another user's
// folder as that user's, never as one without the sticky bit; the advice names no folder the rule
// passes over.
TEST_F(ScratchFile, AFolderOthersMayRenameInIsPassedOver) {
    namespace fs = std::filesystem;
    const fs::path next = dir / "next";
    fs::create_directories(next);
    const struct {
        const char *name;
        mode_t mode;
        uid_t owner;
        bool taken;
        const char *cause; // told where not taken
    } cases[] = {
        {"group-writable, not sticky", 0775, ::geteuid(), false,
         "其他用户能在其中改名或删除（没有粘滞位"},
        {"writable by all, not sticky", 0777, ::geteuid(), false,
         "其他用户能在其中改名或删除（没有粘滞位"},
        {"another user's, not sticky", 0755, kv_seam::kForeignId, false, "它属于另一个用户 "},
        {"writable by all, sticky", 01777, ::geteuid(), true, ""},
        {"another user's, sticky", 01777, kv_seam::kForeignId, false, "它属于另一个用户 "},
        {"this user's alone", 0755, ::geteuid(), true, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != ::geteuid() && ::geteuid() != 0)
            continue; // another user's folder needs root to be made
        const fs::path root = dir / ("root" + std::to_string(n++));
        fs::create_directories(root);
        ASSERT_EQ(::chown(root.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(root.c_str(), c.mode), 0);
        kv_tmpdir::Env env(root.string());
        ::setenv("TMP", next.c_str(), 1);
        const std::string own = KvPrivateScratchPath("x");
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(fs::path(own).parent_path().parent_path(), c.taken ? root : next);
        kv_tmpdir::DropPrivateFolder();
        if (c.taken)
            continue;
        EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 0);
        kv_seam::Scope seam;
        ::unsetenv("TMP");
        kv_seam::FailMakeTempIn("/tmp", EACCES);
        kv_seam::FailMakeTempIn("/var/tmp", EACCES);
        EXPECT_EQ(KvPrivateScratchPath("x"), "");
        const std::string text = KvNoPrivateFolderText();
        const std::string line = text.substr(text.find(root.string() + "："));
        EXPECT_EQ(line.rfind(root.string() + "：" + c.cause, 0), 0u) << text;
        if (c.owner != ::geteuid()) {
            EXPECT_NE(line.find("有粘滞位也一样"), std::string::npos) << text;
            EXPECT_EQ(line.substr(0, line.find('\n')).find("没有粘滞位"), std::string::npos)
                << text;
        }
        // The advice: this user's or root's folders only.
        EXPECT_NE(text.find("本用户或 root 的带粘滞位的文件夹"), std::string::npos) << text;
        EXPECT_EQ(text.find("或带粘滞位的文件夹"), std::string::npos) << text;
        EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 0);
    }
}

// A folder that takes the directory but no byte (a full tmpfs) is passed over and named as full;
// nothing is left in it.
TEST_F(ScratchFile, AFolderWhereNoSmallFileCanBeWrittenIsPassedOver) {
    namespace fs = std::filesystem;
    const fs::path full = dir / "full";
    fs::create_directories(full);
    kv_tmpdir::Env env(full.string());
    kv_seam::Scope seam;
    kv_seam::FailPwriteFrom(1, ENOSPC); // every folder is full
    EXPECT_EQ(KvPrivateScratchPath("x"), "");
    const std::string text = KvNoPrivateFolderText();
    EXPECT_NE(text.find(full.string() + "：磁盘已满"), std::string::npos) << text;
    EXPECT_NE(text.find("/tmp：磁盘已满"), std::string::npos) << text;
    EXPECT_EQ(std::distance(fs::directory_iterator(full), {}), 0);
}

// A KV killed after making its directory and before its lock file was in place, or while removing
// it at its exit, leaves a directory of ours without that file: the next KV removes it once it has
// not changed for longer than any KV takes there, and keeps a fresh one, another user's, and an old
// one whose KV still runs (a cleaner of old files took its lock file; its directory's lock holds).
TEST_F(ScratchFile, ADirectoryLeftWithoutItsLockFileGoesOnceOld) {
    namespace fs = std::filesystem;
    const fs::path root = dir / "tmproot";
    fs::create_directories(root);
    const fs::path old = root / "kv-Gone01", fresh = root / "kv-Made01",
                   others = root / "kv-Othr01", running = root / "kv-Runs01";
    for (const fs::path &d : {old, fresh, others, running}) {
        fs::create_directories(d / "sub");
        WriteRaw(d / "sub" / "FORCE.FB", "forces");
    }
    ASSERT_EQ(::chown(others.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
    const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const fs::path &d : {old, others, running})
        ASSERT_EQ(::utimensat(AT_FDCWD, d.c_str(), hourAgo, 0), 0);
    const int itsKv = ::open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(itsKv, 0);
    ASSERT_EQ(::flock(itsKv, LOCK_SH), 0);

    ScratchChild next(root.string(), false);
    ASSERT_FALSE(next.Dir().empty());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh / "sub" / "FORCE.FB"));
    EXPECT_TRUE(fs::exists(running / "sub" / "FORCE.FB"));
    ::close(itsKv);
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::exists(others / "sub" / "FORCE.FB"));
    }
    fs::remove_all(root);
}

// TMPDIR set to the opened project's own folder: the private folder made there serves as any
// other; its files are named, written and read back under their one path.
TEST_F(ScratchFile, APrivateFolderInsideTheProjectServesAsAnyOther) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    kv_tmpdir::Env env(G_strWorkPath);
    KvNoteOpenedWorkDir(G_strWorkPath);
    {
        const KvFolderNamesScope scope;
        const std::string box = KvRunScratchPath("Message.Box");
        ASSERT_FALSE(box.empty());
        const fs::path own = fs::path(box).parent_path();
        EXPECT_EQ(own.parent_path(), dir);
        for (int again = 0; again < 2; ++again) // missing, then listed
            EXPECT_EQ(KvResolvePath(box), box);
        ASSERT_TRUE(KvWriteTextFile(box, "the run's list\n", KvWriteKind::Scratch));
        std::string text;
        ASSERT_TRUE(KvReadTextFile(box, text, KvReadKind::Scratch));
        EXPECT_EQ(text, "the run's list\n");
        KvScratchWriter w("FORCE.FB");
        w.text() += "forces";
        ASSERT_TRUE(w.Close());
        EXPECT_EQ(ReadRaw(own / "FORCE.FB"), "forces");
        EXPECT_EQ(KvResolvePath((own / "force.fb").string()), (own / "FORCE.FB").string());
    }
    KvForgetOpenedWorkDir();
}
