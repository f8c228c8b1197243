// A work directory is open in one KV at a time: who holds its lock file decides whether another
// opening is refused, taken over, asked about, or goes on without a lock.
#include "app/gongcheng.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/name_lock.h"
#include "folderkit/process_seen.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_kind.h"
#include "tests/folderkit/lock_holder.h"
#include "tests/support/app_env.h"
#include "tests/support/btrfs_loop.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"
#include "winapi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {
// A path as one word of the shell.
std::string Quoted(const std::string &path) {
    std::string w = "'";
    for (const char c : path)
        w += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return w + "'";
}
// Another process (the shell, started at once: this one's watch thread may run) runs `command`;
// its exit status.
int Shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child forked from this test program that has not yet run the program it starts.
bool StillThisProgram(pid_t pid) {
    return QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget() ==
           QFileInfo("/proc/self/exe").symLinkTarget();
}

class WorkDirLock : public ::testing::Test {
  protected:
    void SetUp() override {
        oldWork_ = G_strWorkPath;
        ASSERT_TRUE(root_.isValid());
        KvReleaseWorkDirLock();
    }
    void TearDown() override {
        if (app_)
            app_->TearDown();
        kv_seam::FailFlock(0);
        KvSetNameLocksApart(false);
        KvSetLockStepHook(nullptr);
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir(); // the lock noted its folder as the project's
        KvSetLockWatchRefused(0);
        G_strWorkPath = oldWork_;
    }
    // The program's settings, folders and views for a main frame, until TearDown.
    void InTheApp() {
        app_.emplace();
        app_->SetUp();
    }
    std::string Dir(const char *name) const {
        const std::string d = root_.path().toStdString() + "/" + name + "/";
        MakeDirectory(d.c_str());
        return d;
    }
    static std::string LockOf(const std::string &dir) { return dir + kWorkDirLockName; }
    static std::string RecordOf(const std::string &dir) { return dir + kWorkDirLockRecordName; }
    static bool Exists(const std::string &path) {
        return QFile::exists(QString::fromStdString(path));
    }
    static QByteArray Bytes(const std::string &path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes in place: the file keeps its inode, and a native lock on it stays.
    static bool Put(const std::string &path, const QByteArray &bytes) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // The lock and its record carried along, as a copy of the whole folder carries them.
    static bool CopyLock(const std::string &from, const std::string &to) {
        for (const std::string &name : {LockOf(""), RecordOf("")}) {
            if (Exists(from + name) && !QFile::copy(QString::fromStdString(from + name),
                                                    QString::fromStdString(to + name)))
                return false;
        }
        return true;
    }
    // What this process records holding `dir`: pid, host, device, inode, canonical path.
    static std::string RecordFor(const std::string &dir) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0)
            return "no such directory";
        return std::to_string(::getpid()) + "\n" + QSysInfo::machineHostName().toStdString() +
               "\n" + std::to_string(st.st_dev) + "\n" + std::to_string(st.st_ino) + "\n" +
               QFileInfo(QString::fromStdString(dir)).canonicalFilePath().toStdString() + "\n";
    }
    static qint64 PidOfLock(const std::string &dir) {
        QLockFile probe(QString::fromStdString(LockOf(dir)));
        qint64 pid = 0;
        QString host, app;
        return probe.getLockInfo(&pid, &host, &app) ? pid : 0;
    }
    // A KV opening `dir`, to be run in a child: '1' held, 'q' asked, 'p' another pid in the lock;
    // refused: 'r' where the one box says each of `said` and none of `unsaid`, else 'b'. `said` is
    // asked for after the opening, as a winner's process number is known only then.
    std::function<char()> Opens(const std::string &dir,
                                std::function<std::vector<std::string>()> said,
                                std::vector<std::string> unsaid = {}) {
        return [this, dir, said = std::move(said), unsaid = std::move(unsaid)] {
            responder_.questions.clear();
            if (KvLockWorkDir(dir))
                return !responder_.questions.empty()  ? 'q'
                       : PidOfLock(dir) != ::getpid() ? 'p'
                                                      : '1';
            if (responder_.questions.size() != 1)
                return 'q';
            const std::string &text = responder_.questions[0].text;
            for (const std::string &w : said())
                if (text.find(w) == std::string::npos)
                    return 'b';
            for (const std::string &w : unsaid)
                if (text.find(w) != std::string::npos)
                    return 'b';
            return 'r';
        };
    }
    std::function<char()> Opens(const std::string &dir, std::vector<std::string> said = {},
                                std::vector<std::string> unsaid = {}) {
        return Opens(
            dir, [said = std::move(said)] { return said; }, std::move(unsaid));
    }

    QTemporaryDir root_;
    KvScriptedResponder responder_;
    kv_seam::Scope seam_;

  private:
    std::string oldWork_;
    std::optional<KvAppTestEnv> app_;
};
} // namespace

// Another KV that still runs keeps its project, however old its lock file: the lock is stale
// only when its process is gone, never by age (Qt's default would take a 30 s old one over), also
// where the file system keeps no native lock beside the file (the probe told so).
TEST_F(WorkDirLock, ARunningHolderRefusesWhateverTheAgeOfItsLock) {
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native lock" : "lock file only");
        const std::string dir = Dir(native ? "native" : "file only");
        OtherHolder other(LockOf(dir), true, native);
        ASSERT_TRUE(other.Locked());
        kv_seam::FailFlock(native ? 0 : ENOLCK);
        for (const long age : {0L, 3600L}) {
            const std::time_t then = std::time(nullptr) - age;
            const utimbuf times{then, then};
            ASSERT_EQ(::utime(LockOf(dir).c_str(), &times), 0);
            responder_.questions.clear();
            EXPECT_FALSE(KvLockWorkDir(dir)) << age;
            EXPECT_EQ(KvLockedWorkDir(), "") << age;
            ASSERT_EQ(responder_.questions.size(), 1u) << age;
            const std::string &said = responder_.questions[0].text;
            EXPECT_NE(said.find("另一个KV窗口中打开"), std::string::npos) << said;
            EXPECT_NE(said.find(dir), std::string::npos) << said;
        }
        // Once it is gone, the same directory opens.
        other.Release();
        responder_.questions.clear();
        EXPECT_TRUE(KvLockWorkDir(dir));
        EXPECT_EQ(KvLockedWorkDir(), dir);
        EXPECT_TRUE(responder_.questions.empty());
        KvReleaseWorkDirLock();
        kv_seam::FailFlock(0);
    }
}

// A KV that died leaves its lock file: the next one takes it over without a question, and it
// is then this process's lock (a third one is refused).
TEST_F(WorkDirLock, ALockWhoseProcessIsGoneIsTakenOverSilently) {
    const std::string dir = Dir("p");
    {
        OtherHolder dead(LockOf(dir), false);
        ASSERT_TRUE(dead.Locked());
    }
    ASSERT_TRUE(Exists(LockOf(dir)));
    EXPECT_TRUE(KvLockWorkDir(dir));
    EXPECT_TRUE(responder_.questions.empty());
    QLockFile third(QString::fromStdString(LockOf(dir)));
    third.setStaleLockTime(0);
    EXPECT_FALSE(third.tryLock(0));
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(third.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, static_cast<qint64>(::getpid()));
}

// A colleague's KV that died in a folder the group shares leaves a lock file and record this
// user may not write (another user's, 0644): they are taken over all the same, as any dead
// holder's, without a question. Root writes any file, so as root the one asking is a child of
// the test with another uid; otherwise the files are made read-only.
TEST_F(WorkDirLock, ADeadColleaguesLockThisUserMayNotWriteIsTakenOver) {
    const std::string dir = Dir("group");
    ASSERT_TRUE(OtherHolder(LockOf(dir), false).Locked());
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    for (const std::string &f : {LockOf(dir), RecordOf(dir)}) {
        if (root) {
            ASSERT_EQ(::chown(f.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0) << f;
        }
        ASSERT_EQ(::chmod(f.c_str(), root ? 0644 : 0444), 0) << f;
    }
    // As root the one asking is another user; otherwise this user (the files are read-only).
    const gid_t id = kv_seam::kForeignId + 1;
    kv_user::Child asker(
        [&] {
            if (!KvLockWorkDir(dir))
                return 'r';
            return KvLockedWorkDir() != dir                               ? 'd'
                   : !responder_.questions.empty()                        ? 'q'
                   : PidOfLock(dir) != ::getpid()                         ? 'p'
                   : Bytes(RecordOf(dir)).toStdString() != RecordFor(dir) ? 'c'
                                                                          : '1';
        },
        root ? kv_user::Ids{id, id, {}} : kv_user::Ids());
    const char ok = asker.Result();
    EXPECT_EQ(ok, '1') << "r: refused, d: another directory, q: a question, p: another pid in "
                          "the lock, c: another record, s: no other uid";
}

// The directory this KV holds opens again, under another spelling of its path too; moving to
// another directory releases the old lock only once the new one is held, and a refused move
// keeps it.
TEST_F(WorkDirLock, OwnDirectoryOpensAgainAndTheOldLockGoesOnlyForANewOne) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the children forked here
    const std::string a = Dir("a"), b = Dir("b");
    ASSERT_TRUE(KvLockWorkDir(a));
    EXPECT_EQ(Bytes(RecordOf(a)).toStdString(), RecordFor(a));
    EXPECT_TRUE(KvLockWorkDir(a));
    EXPECT_TRUE(KvLockWorkDir(root_.path().toStdString() + "/b/../a")); // the same directory
    EXPECT_EQ(KvLockedWorkDir(), a);
    EXPECT_TRUE(responder_.questions.empty());

    OtherHolder other(LockOf(b), true);
    ASSERT_TRUE(other.Locked());
    EXPECT_FALSE(KvLockWorkDir(b));
    EXPECT_EQ(KvLockedWorkDir(), a);
    EXPECT_TRUE(Exists(LockOf(a)));
    other.Release();

    EXPECT_TRUE(KvLockWorkDir(b));
    EXPECT_EQ(KvLockedWorkDir(), b);
    EXPECT_FALSE(Exists(LockOf(a)));
    EXPECT_FALSE(Exists(RecordOf(a)));
    EXPECT_TRUE(Exists(LockOf(b)));
    EXPECT_EQ(Bytes(RecordOf(b)).toStdString(), RecordFor(b));
    KvReleaseWorkDirLock();
    EXPECT_FALSE(Exists(LockOf(b)));
    EXPECT_FALSE(Exists(RecordOf(b)));
}

// A lock from another host (a shared drive) names that host and process; No keeps it, Yes
// removes it and opens.
TEST_F(WorkDirLock, ALockFromAnotherHostIsShownAndMayBeOverridden) {
    const std::string dir = Dir("shared");
    const QByteArray content = "4242\nKV\nplanning-office-pc\n";
    {
        QFile f(QString::fromStdString(LockOf(dir)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    responder_.Answer(IDNO);
    EXPECT_FALSE(KvLockWorkDir(dir));
    ASSERT_EQ(responder_.questions.size(), 1u);
    const KvQuestion &q = responder_.questions[0];
    EXPECT_EQ(q.flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_NE(q.text.find("planning-office-pc"), std::string::npos) << q.text;
    EXPECT_NE(q.text.find("4242"), std::string::npos) << q.text;
    EXPECT_NE(q.text.find(dir), std::string::npos) << q.text;
    QFile kept(QString::fromStdString(LockOf(dir)));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    kept.close();

    responder_.Answer(IDYES);
    EXPECT_TRUE(KvLockWorkDir(dir));
    EXPECT_EQ(KvLockedWorkDir(), dir);
    QLockFile probe(QString::fromStdString(LockOf(dir)));
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(probe.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, static_cast<qint64>(::getpid()));
}

// Where the folder may not be written the project opens as it always did, without a lock and
// without a word (nothing can be written there), and the project held before is let go. A lock
// that cannot be made for another cause refuses the opening, naming the cause, and the project
// held before stays; anything at the record's name stops nothing. Root writes any folder, so as
// root the one opening a folder it may not write is a child of another uid.
TEST_F(WorkDirLock, OnlyAFolderThatMayNotBeWrittenOpensWithoutALock) {
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    {
        SCOPED_TRACE("a folder this user may not write");
        const std::string held = Dir("held"), dir = Dir("read-only");
        ASSERT_EQ(::chmod(held.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(dir.c_str(), root ? 0755 : 0555), 0); // root's, or read-only to its owner
        const uid_t member = root ? kv_seam::kForeignId : 0;
        ChildRun opening(
            [&] {
                if (!KvLockWorkDir(held) || KvLockedWorkDir() != held)
                    return 'h';
                responder_.questions.clear();
                if (!KvLockWorkDir(dir))
                    return 'r';
                return !responder_.questions.empty() ? 'q'
                       : KvLockedWorkDir() != ""     ? 'l'
                       : Exists(LockOf(held))        ? 'k'
                                                     : '1';
            },
            member, member);
        EXPECT_EQ(opening.Result(), '1') << "h: the first project not held, r: refused, q: a box, "
                                            "l: a lock held, k: the project held before kept";
        EXPECT_FALSE(Exists(LockOf(dir)));
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    }
    struct Row {
        const char *name;
        int err;
        const char *said;
    };
    int n = 0;
    for (const Row &r :
         {Row{"a full disk", ENOSPC, "磁盘已满"}, Row{"a quota used up", EDQUOT, "配额已用完"},
          Row{"an I/O error", EIO, "输入输出错误"}}) {
        SCOPED_TRACE(r.name);
        const std::string tag = std::to_string(n++);
        const std::string held = Dir(("held" + tag).c_str()), dir = Dir(("failing" + tag).c_str());
        ASSERT_TRUE(KvLockWorkDir(held));
        responder_.questions.clear();
        kv_seam::FailWriteFrom(1, r.err);
        EXPECT_FALSE(KvLockWorkDir(dir));
        kv_seam::Reset();
        EXPECT_EQ(KvLockedWorkDir(), held);
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        EXPECT_NE(said.find("不能建立锁定文件“" + LockOf(dir) + "”"), std::string::npos) << said;
        EXPECT_NE(said.find(r.said), std::string::npos) << said;
        EXPECT_NE(said.find("工程没有打开"), std::string::npos) << said;
        EXPECT_TRUE(
            QDir(QString::fromStdString(dir))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty())
            << "nothing left there";
        // Once it may be written again, it opens.
        responder_.questions.clear();
        EXPECT_TRUE(KvLockWorkDir(dir));
        EXPECT_EQ(KvLockedWorkDir(), dir);
        EXPECT_TRUE(responder_.questions.empty());
        KvReleaseWorkDirLock();
    }
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link at the record's name" : "a folder at the record's name");
        const std::string dir = Dir(link ? "record-link" : "record-folder");
        const std::string target = root_.path().toStdString() + "/not-a-record";
        if (link) {
            ASSERT_TRUE(Put(target, "a member's file"));
            ASSERT_EQ(::symlink(target.c_str(), RecordOf(dir).c_str()), 0);
        } else {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(RecordOf(dir))));
            ASSERT_TRUE(KvWriteBinaryFile(RecordOf(dir) + "/x", "x"));
        }
        responder_.questions.clear();
        EXPECT_TRUE(KvLockWorkDir(dir));
        EXPECT_EQ(KvLockedWorkDir(), dir);
        EXPECT_TRUE(responder_.questions.empty());
        EXPECT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid()));
        if (link) {
            EXPECT_EQ(Bytes(target), QByteArray("a member's file")) << "never written through";
        }
        KvReleaseWorkDirLock();
    }
}

// A folder or a symbolic link at the lock's name, wherever the link leads (nowhere, a file, a
// device), is no lock: every member's opening is refused, told what is there, whose it is and who
// may remove it (in a sticky folder its owner or the folder's, else anyone who may write the
// folder), and it is left as it is. Root ignores modes, so the members are children of other uids.
// One of this user's own is said to be so.
TEST_F(WorkDirLock, AFolderOrALinkAtTheLocksNameRefusesEveryMemberNamingIt) {
    const bool root = ::geteuid() == 0;
    const uid_t maker = kv_seam::kForeignId;
    const uid_t members[] = {kv_seam::kForeignId + 1, kv_seam::kForeignId + 2};
    auto name = [](uid_t uid) { return KvUserName(uid); };
    const std::string base = root_.path().toStdString();
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    const std::string elsewhere = base + "/elsewhere", nowhere = base + "/nowhere";
    ASSERT_TRUE(Put(elsewhere, "a member's file"));
    struct Row {
        const char *name;
        const char *to; // where the link leads; nullptr: a folder
        mode_t folderMode;
        const char *kind;
    };
    const Row rows[] = {
        {"a folder", nullptr, 0777, "文件夹"},
        {"a folder in a sticky folder", nullptr, 01777, "文件夹"},
        {"a dangling link in a sticky folder", nowhere.c_str(), 01777, "符号链接"},
        {"a link to a file", elsewhere.c_str(), 0777, "符号链接"},
        {"a link to /dev/null", "/dev/null", 0777, "符号链接"},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("planted" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chmod(dir.c_str(), r.folderMode), 0);
        const std::string lock = LockOf(dir);
        if (r.to) {
            ASSERT_EQ(::symlink(r.to, lock.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(lock.c_str(), 0755), 0);
        }
        if (root) {
            ASSERT_EQ(::lchown(lock.c_str(), maker, maker), 0);
        }
        std::vector<std::string> said = {"“" + lock + "”不是普通文件",
                                         "用户“" + name(root ? maker : ::geteuid()) + "”的一个" +
                                             r.kind};
        if (r.to)
            said.push_back(std::string("指向“") + r.to + "”");
        said.push_back((r.folderMode & S_ISVTX)
                           ? "所在文件夹的所有者（用户“" + name(::geteuid()) + "”）可以删除它"
                           : std::string("可以写入所在文件夹的任何用户都可以删除它"));
        for (const uid_t member : members) {
            ChildRun opening(
                [&] {
                    responder_.questions.clear();
                    if (KvLockWorkDir(dir))
                        return '1';
                    if (responder_.questions.size() != 1)
                        return 'q';
                    for (size_t i = 0; i < said.size(); ++i)
                        if (responder_.questions[0].text.find(said[i]) == std::string::npos)
                            return static_cast<char>('a' + i);
                    return 'r';
                },
                root ? member : 0, root ? member : 0);
            EXPECT_EQ(opening.Result(), 'r')
                << "1: opened, q: not one box, a…: the box lacks that line of what it should say";
        }
        struct stat st {};
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_EQ(r.to ? S_ISLNK(st.st_mode) : S_ISDIR(st.st_mode), true);
    }
    EXPECT_EQ(Bytes(elsewhere), QByteArray("a member's file"));
    EXPECT_FALSE(Exists(nowhere));

    // This user's own leftover is said to be its own, which it may remove itself.
    const std::string own = Dir("own");
    ASSERT_EQ(::chmod(own.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(LockOf(own).c_str(), 0755), 0);
    responder_.questions.clear();
    EXPECT_FALSE(KvLockWorkDir(own));
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &said = responder_.questions[0].text;
    EXPECT_NE(said.find("本用户（“" + name(::geteuid()) + "”）自己的一个文件夹"), std::string::npos)
        << said;
    EXPECT_NE(said.find("它是本用户自己的，本用户可以删除它"), std::string::npos) << said;
}

// Names another member makes ahead at the lock's temporary names, for this very process number
// (an older KV's counted ones and the random form), never stop the opening: the lock is taken,
// and the names left, which no KV is making, are removed once it is held.
TEST_F(WorkDirLock, TemporaryNamesTakenAheadNeverStopTheLock) {
    const std::string dir = Dir("ahead");
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> ahead;
    for (int i = 1; i <= 2000; ++i) // beyond any count this process reaches in its tests
        ahead.push_back(".Kavrell.lock.kvtmp" + pid + "_" + std::to_string(i));
    ahead.push_back(".Kavrell.lock.rmlock.kvtmp" + pid + "_1");
    for (const char *hex : {"0000000000000000", "0123456789abcdef", "ffffffffffffffff"}) {
        ahead.push_back("..Kavrell.lock.kvtmp" + pid + "_" + hex);
        ahead.push_back("..Kavrell.lock.rmlock.kvtmp" + pid + "_" + hex);
    }
    for (const std::string &name : ahead)
        ASSERT_TRUE(Put(dir + name, ""));
    EXPECT_TRUE(KvLockWorkDir(dir));
    EXPECT_EQ(KvLockedWorkDir(), dir);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid()));
    EXPECT_EQ(Bytes(RecordOf(dir)).toStdString(), RecordFor(dir));
    const QStringList left =
        QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList({".Kavrell.lock", ".Kavrell.lock.dir"}))
        << left.mid(0, 5).join(' ').toStdString();
}

// Only a KV that holds this very directory refuses it. A lock carried with a copied folder (its
// text names the folder copied), or one naming this process, which holds no lock here (an earlier
// process of the same number left it), is taken over without a question; the holder's own
// directory is refused with or without a native lock (the latter where the file system keeps
// none: a free OS lock elsewhere is no one's), and so is a lock of five lines, which names no
// directory (an older KV's), while its process runs, there too: where OS locks are kept, a copy of
// it is free, no one's. A native lock held by another process confirms a holder whatever the file
// says.
TEST_F(WorkDirLock, OnlyAKvHoldingThisDirectoryRefusesIt) {
    using Setup = std::function<std::string(const std::string &a, const std::string &b,
                                            std::optional<OtherHolder> &other)>;
    pid_t sleeper = -1;
    struct Row {
        const char *name;
        Setup setup; // returns the directory asked for
        bool taken;
    };
    const Row rows[] = {
        {"this process's lock, copied",
         [&](const std::string &a, const std::string &b, auto &) {
             EXPECT_TRUE(KvLockWorkDir(a));
             EXPECT_TRUE(CopyLock(a, b));
             return b;
         },
         true},
        {"this process's lock, copied, the original released",
         [&](const std::string &a, const std::string &b, auto &) {
             EXPECT_TRUE(KvLockWorkDir(a));
             EXPECT_TRUE(CopyLock(a, b));
             KvReleaseWorkDirLock();
             return b;
         },
         true},
        {"left by an earlier process of this number",
         [&](const std::string &a, const std::string &, auto &) {
             EXPECT_TRUE(KvLockWorkDir(a));
             const QByteArray lock = Bytes(LockOf(a)), record = Bytes(RecordOf(a));
             KvReleaseWorkDirLock();
             EXPECT_TRUE(Put(LockOf(a), lock) && Put(RecordOf(a), record));
             return a;
         },
         true},
        {"a running KV's lock, copied",
         [&](const std::string &a, const std::string &b, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true).Locked());
             EXPECT_TRUE(CopyLock(a, b));
             return b;
         },
         true},
        {"a running KV's lock without a native lock, copied",
         [&](const std::string &a, const std::string &b, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true, false).Locked());
             EXPECT_TRUE(CopyLock(a, b));
             return b;
         },
         true},
        {"a KV that died",
         [&](const std::string &a, const std::string &, auto &) {
             EXPECT_TRUE(OtherHolder(LockOf(a), false).Locked());
             return a;
         },
         true},
        {"naming a running process of another program",
         [&](const std::string &a, const std::string &, auto &) {
             sleeper = ::fork();
             if (sleeper == 0) {
                 ::execlp("sleep", "sleep", "30", static_cast<char *>(nullptr));
                 ::_exit(127);
             }
             // Until it runs the other program, it is still this one.
             for (int i = 0; i < 200 && StillThisProgram(sleeper); ++i)
                 ::usleep(5000);
             EXPECT_TRUE(Put(LockOf(a), QByteArray::number(sleeper) + "\nKV\n" +
                                            QSysInfo::machineHostName().toUtf8() + "\n"));
             return a;
         },
         true},
        {"an older KV that died",
         [&](const std::string &a, const std::string &, auto &) {
             EXPECT_TRUE(OtherHolder(LockOf(a), false, true, false).Locked());
             return a;
         },
         true},
        {"a running KV's own directory",
         [&](const std::string &a, const std::string &, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true).Locked());
             return a;
         },
         false},
        {"a running KV's own directory without a native lock",
         [&](const std::string &a, const std::string &, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true, false).Locked());
             kv_seam::FailFlock(ENOLCK);
             return a;
         },
         false},
        {"a running older KV's directory without a native lock",
         [&](const std::string &a, const std::string &, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true, false, false).Locked());
             kv_seam::FailFlock(ENOLCK);
             return a;
         },
         false},
        {"a running older KV's lock, copied, where OS locks are kept (the copy's is free)",
         [&](const std::string &a, const std::string &b, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true, true, false).Locked());
             EXPECT_TRUE(CopyLock(a, b));
             return b;
         },
         true},
        {"a running older KV's lock, copied, where the file system keeps no OS locks",
         [&](const std::string &a, const std::string &b, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true, true, false).Locked());
             EXPECT_TRUE(CopyLock(a, b));
             kv_seam::FailFlock(ENOLCK);
             return b;
         },
         false},
        {"natively locked by a running KV, the file naming this process",
         [&](const std::string &a, const std::string &, auto &other) {
             EXPECT_TRUE(other.emplace(LockOf(a), true).Locked());
             QByteArray lock = Bytes(LockOf(a));
             lock =
                 QByteArray::number(static_cast<qint64>(::getpid())) + lock.mid(lock.indexOf('\n'));
             EXPECT_TRUE(Put(LockOf(a), lock));
             return a;
         },
         false},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string tag = std::to_string(n++);
        const std::string a = Dir(std::string("a").append(tag).c_str());
        const std::string b = Dir(std::string("b").append(tag).c_str());
        std::optional<OtherHolder> other;
        const std::string asked = r.setup(a, b, other);
        const std::string before = KvLockedWorkDir();
        const QByteArray lock = Bytes(LockOf(asked)), record = Bytes(RecordOf(asked));
        responder_.questions.clear();
        if (r.taken) {
            EXPECT_TRUE(KvLockWorkDir(asked));
            EXPECT_EQ(KvLockedWorkDir(), asked);
            EXPECT_TRUE(responder_.questions.empty());
            EXPECT_EQ(PidOfLock(asked), static_cast<qint64>(::getpid()));
            EXPECT_EQ(Bytes(RecordOf(asked)).toStdString(), RecordFor(asked));
        } else {
            EXPECT_FALSE(KvLockWorkDir(asked));
            EXPECT_EQ(KvLockedWorkDir(), before);
            ASSERT_EQ(responder_.questions.size(), 1u);
            const KvQuestion &q = responder_.questions[0];
            EXPECT_EQ(q.flags & MB_TYPEMASK, MB_OK);
            EXPECT_NE(q.text.find("另一个KV窗口中打开"), std::string::npos) << q.text;
            EXPECT_NE(q.text.find("锁定文件：“" + LockOf(asked) + "”"), std::string::npos)
                << q.text;
            EXPECT_EQ(Bytes(LockOf(asked)), lock);
            EXPECT_EQ(Bytes(RecordOf(asked)), record);
        }
        KvReleaseWorkDirLock();
        kv_seam::FailFlock(0);
    }
    if (sleeper > 0) {
        ::kill(sleeper, SIGKILL);
        ::waitpid(sleeper, nullptr, 0);
    }
}

// KVs that open one copied folder at the same moment leave it to one of them: the copied lock
// is taken over by one KV at a time, each judging it again in its turn, so the others find it
// held and are refused. (Without turns, two or three of them took it in most rounds.)
TEST_F(WorkDirLock, KvsOpeningACopiedFolderAtOnceLeaveItToOne) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the children forked here
    const std::string a = Dir("original");
    ASSERT_TRUE(KvLockWorkDir(a));
    constexpr int kRounds = 16, kKvs = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string b = Dir(("copy" + std::to_string(round)).c_str());
        ASSERT_TRUE(CopyLock(a, b));
        int go[2], said[2], hold[2];
        ASSERT_TRUE(::pipe(go) == 0 && ::pipe(said) == 0 && ::pipe(hold) == 0);
        pid_t kvs[kKvs];
        for (pid_t &kv : kvs) {
            kv = ::fork();
            if (kv == 0) {
                ::close(go[1]);
                ::close(said[0]);
                ::close(hold[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1); // all start at once
                KvSetLockWatchRefused(0);    // a watch of its own, started after the fork
                const char ok = KvLockWorkDir(b) && KvLockedWorkDir() == b ? '1' : '0';
                (void)!::write(said[1], &ok, 1);
                (void)!::read(hold[0], &c, 1); // a holder stays until the round ends
                ::_exit(0);
            }
        }
        ::close(go[0]);
        ::close(said[1]);
        ::close(hold[0]);
        ::close(go[1]);
        int holders = 0;
        for (int k = 0; k < kKvs; ++k) {
            char ok = '0';
            EXPECT_EQ(::read(said[0], &ok, 1), 1);
            holders += ok == '1';
        }
        ::close(hold[1]);
        for (const pid_t kv : kvs)
            ::waitpid(kv, nullptr, 0);
        ::close(said[0]);
        EXPECT_EQ(holders, 1);
    }
}

// A folder renamed while its lock is held, or a symbolic link repointed, and the old path then
// opened by another KV: the first KV's release removes only its own lock and record (where they
// now lie), never the second's at the old path, and a third is refused there. The first may open
// its folder again under the new name.
TEST_F(WorkDirLock, ReleaseAfterARenameOrARepointedLinkLeavesTheNewHoldersLock) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the children forked here
    const std::string base = root_.path().toStdString() + "/";
    struct Row {
        const char *name;
        bool link;
    };
    for (const Row &r : {Row{"renamed", false}, Row{"link repointed", true}}) {
        SCOPED_TRACE(r.name);
        const std::string tag = r.link ? "l" : "r";
        const std::string first = Dir((tag + "first").c_str());
        std::string path = first, moved = first;
        if (r.link) {
            path = base + tag + "link/";
            ASSERT_EQ(::symlink(first.c_str(), (base + tag + "link").c_str()), 0);
        }
        ASSERT_TRUE(KvLockWorkDir(path));
        if (r.link) {
            const std::string second = Dir((tag + "second").c_str());
            ASSERT_EQ(::unlink((base + tag + "link").c_str()), 0);
            ASSERT_EQ(::symlink(second.c_str(), (base + tag + "link").c_str()), 0);
        } else {
            moved = base + tag + "first-old/";
            ASSERT_EQ(::rename(first.c_str(), moved.c_str()), 0);
            EXPECT_TRUE(KvLockWorkDir(moved)); // its own folder, under its new name
            EXPECT_EQ(KvLockedWorkDir(), moved);
            Dir((tag + "first").c_str()); // a new folder at the old path
        }
        EXPECT_TRUE(Exists(LockOf(moved)));
        OtherHolder second(LockOf(path), true);
        ASSERT_TRUE(second.Locked());
        const QByteArray lock = Bytes(LockOf(path)), record = Bytes(RecordOf(path));
        ASSERT_FALSE(lock.isEmpty());
        ASSERT_FALSE(record.isEmpty());

        KvReleaseWorkDirLock();
        EXPECT_EQ(Bytes(LockOf(path)), lock);
        EXPECT_EQ(Bytes(RecordOf(path)), record);
        EXPECT_FALSE(Exists(LockOf(moved))); // its own, where it lies now
        EXPECT_FALSE(Exists(RecordOf(moved)));

        responder_.Answer(IDYES);
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(path)); // a third KV
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK, MB_OK);
        EXPECT_NE(responder_.questions[0].text.find("另一个KV窗口中打开"), std::string::npos);
        EXPECT_EQ(Bytes(LockOf(path)), lock);
    }
}

// A lock whose OS lock a live process holds is held whatever its text says: another host's, text
// that cannot be read, or one naming another folder, is refused with the box of a live holder
// (naming the other host), never asked about, and the file is kept. Once no one holds it, each is
// asked about (another host's copy's leftover too) and kept when the answer is no.
TEST_F(WorkDirLock, ALiveOsLockIsHeldWhateverTheTextSays) {
    struct Row {
        const char *name;
        QByteArray text;
        const char *said;
    };
    const Row rows[] = {
        {"another host", "4242\nKV\nplanning-office-pc\n", "另一台计算机（planning-office-pc）"},
        {"empty", "", "读不出是哪台计算机的哪个进程"},
        {"not a lock's text", "\x01\x02 garbage", "读不出是哪台计算机的哪个进程"},
        {"another host's lock of another folder (a copy's, once no one holds it)",
         "4242\nKV\nplanning-office-pc\nanother-machine\nanother-boot\n1 1\n",
         "这个文件正被另一个正在运行的程序锁定（它记下的是另一个文件夹"},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("held" + std::to_string(n++)).c_str());
        ASSERT_TRUE(Put(LockOf(dir), r.text));
        OsLockHolder holder(LockOf(dir));
        ASSERT_TRUE(holder.Locked());
        responder_.Answer(IDYES); // a question would take it over
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(dir));
        EXPECT_EQ(KvLockedWorkDir(), "");
        ASSERT_EQ(responder_.questions.size(), 1u);
        const KvQuestion &q = responder_.questions[0];
        EXPECT_EQ(q.flags & MB_TYPEMASK, MB_OK) << q.text;
        EXPECT_NE(q.text.find(r.said), std::string::npos) << q.text;
        EXPECT_EQ(q.text.find("删除"), std::string::npos) << q.text;
        EXPECT_EQ(Bytes(LockOf(dir)), r.text);
        // Its holder gone, the same text is asked about as before.
        holder.Release();
        responder_.Answer(IDNO);
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(dir));
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(Bytes(LockOf(dir)), r.text);
    }
}

namespace {
int g_dieAt = 0;
constexpr int kDied = 42;
void DieAtStep(int step) {
    if (step == g_dieAt)
        ::_exit(kDied);
}
} // namespace

// A KV killed at any step of taking a lock, a new one or one taken over from a dead KV (the turn's
// steps), leaves no lock file without its text that the next KV asks about: it opens with no
// question, and the names left beside the lock are gone once it holds it. Also where each name is
// an inode of its own for OS locks (the seam), whose road takes the name's lock and closes the
// temporary's descriptor before its name goes.
TEST_F(WorkDirLock, AKvKilledWhileTakingTheLockLeavesNoQuestion) {
    int n = 0;
    for (const bool apart : {false, true}) {
        std::vector<int> fresh = {kLockStepTempMade,    kLockStepTempLocked, kLockStepTempWritten,
                                  kLockStepLinked,      kLockStepNameOpened, kLockStepNameLocked,
                                  kLockStepTempRemoved, kLockStepEnded,      kLockStepRecorded};
        std::vector<int> takeOver = {kLockStepTurnTaken, kLockStepOldLocked,  kLockStepOldRemoved,
                                     kLockStepLinked,    kLockStepNameOpened, kLockStepNameLocked,
                                     kLockStepEnded,     kLockStepRecorded};
        if (apart) {
            fresh.push_back(kLockStepTempClosed);
            takeOver.push_back(kLockStepTempClosed);
        }
        for (const bool deadHolder : {false, true}) {
            for (const int step : deadHolder ? takeOver : fresh) {
                SCOPED_TRACE(std::string(apart ? "names apart, " : "") +
                             (deadHolder ? "taking over, step " : "new, step ") +
                             std::to_string(step));
                const std::string dir = Dir((std::string("k") + std::to_string(n++)).c_str());
                if (deadHolder) {
                    ASSERT_TRUE(OtherHolder(LockOf(dir), false).Locked());
                }
                g_dieAt = step;
                ChildRun killed([&] {
                    KvSetNameLocksApart(apart);
                    KvSetLockStepHook(DieAtStep);
                    KvLockWorkDir(dir);
                    return '0'; // never reached the step
                });
                EXPECT_EQ(killed.Release(), kDied);
                responder_.questions.clear();
                EXPECT_TRUE(KvLockWorkDir(dir));
                EXPECT_EQ(KvLockedWorkDir(), dir);
                EXPECT_TRUE(responder_.questions.empty());
                EXPECT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid()));
                EXPECT_EQ(Bytes(RecordOf(dir)).toStdString(), RecordFor(dir));
                // A turn left by a KV killed in it stays until the next take-over's turn removes
                // it.
                QStringList left = QDir(QString::fromStdString(dir))
                                       .entryList(QDir::Files | QDir::Hidden | QDir::System);
                left.removeAll(".Kavrell.lock.rmlock");
                EXPECT_EQ(left, QStringList({".Kavrell.lock", ".Kavrell.lock.dir"}))
                    << left.join(' ').toStdString();
                KvReleaseWorkDirLock();
            }
        }
    }
}

// Where each name of a file is an inode of its own for OS locks (a FUSE drive; here the seam that
// lets go of the lock taken through the temporary right after its link), the lock is held through
// its name: this user's second window and another member's KV are refused, naming the first KV's
// process, and the first keeps its project.
TEST_F(WorkDirLock, ALockIsHeldThroughItsNameWhereEachNameIsAnInodeOfItsOwn) {
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    struct Row {
        const char *name;
        uid_t second; // 0: this user
    };
    int n = 0;
    for (const Row &r :
         {Row{"this user's second window", 0}, Row{"another member's KV", kv_seam::kForeignId}}) {
        SCOPED_TRACE(r.name);
        if (r.second != 0 && ::geteuid() != 0) {
            continue; // another user needs root
        }
        const std::string dir = Dir(("apart" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        TwoStepChild first(
            [&] {
                KvSetNameLocksApart(true);
                return KvLockWorkDir(dir) && KvLockedWorkDir() == dir ? '1' : '0';
            },
            [&] { return KvWorkDirLockHolds() && KvLockedWorkDir() == dir ? '1' : '0'; },
            kv_user::Ids{});
        ASSERT_EQ(first.First(), '1');
        const qint64 firstPid = PidOfLock(dir);
        ASSERT_GT(firstPid, 0);
        const QByteArray lock = Bytes(LockOf(dir));
        ChildRun second(Opens(dir, {std::to_string(firstPid)}), r.second, r.second);
        EXPECT_EQ(second.Result(), 'r') << "1: opened beside the first, b: not named, q: asked";
        second.Release(); // it holds copies of the first's pipes
        EXPECT_EQ(Bytes(LockOf(dir)), lock);
        EXPECT_EQ(first.Then(), '1') << "the first KV lost its project";
        first.End();
    }
}

namespace {
// A lock file's text is whole: five lines, and a sixth ended where there is one.
bool WholeLockText(const std::string &t) {
    return std::count(t.begin(), t.end(), '\n') >= 5 && t.back() == '\n';
}
// The lock's maker waits a moment once it has opened its name, before it asks the name's lock:
// an opener looking then meets the name with its OS lock free.
void LingerAtTheName(int step) {
    if (step == kLockStepNameOpened)
        ::usleep(2000);
}
} // namespace

// Where each name is an inode of its own (the seam), an opener that looks at the lock's name in a
// loop while KVs make and release it never finds a whole text whose OS lock is free, which the
// free-lock rule would take over: read while the opener holds a shared lock of it, the text is
// short of its last byte.
TEST_F(WorkDirLock, AnOpenerNeverFindsAWholeLockWithItsOsLockFree) {
    const std::string dir = Dir("probed");
    const std::string lock = LockOf(dir), stop = dir + "stop";
    // Forked before this process starts a lock's watch thread.
    ChildRun prober([&] {
        int free = 0;
        while (::access(stop.c_str(), F_OK) != 0) {
            const int fd = ::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
                ++free;
                char text[512];
                const ssize_t got = ::pread(fd, text, sizeof text, 0);
                struct stat mine {
                }, named{};
                if (got > 0 && ::fstat(fd, &mine) == 0 && ::stat(lock.c_str(), &named) == 0 &&
                    mine.st_ino == named.st_ino &&
                    WholeLockText(std::string(text, static_cast<size_t>(got)))) {
                    ::close(fd);
                    return 'w';
                }
            }
            ::close(fd);
        }
        return free > 0 ? '1' : 'n';
    });
    KvSetNameLocksApart(true);
    KvSetLockStepHook(LingerAtTheName);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(KvLockWorkDir(dir));
        ASSERT_TRUE(WholeLockText(Bytes(lock).toStdString()));
        KvReleaseWorkDirLock();
    }
    ASSERT_TRUE(Put(stop, "stop"));
    EXPECT_EQ(prober.Result(), '1') << "w: a whole text with a free OS lock, n: never free";
}

// The KV that takes a project's lock puts back a record a killed KV was writing in place, names in
// one box a copy it may not put back, and removes the hidden temporary files saves of any file of
// the project's folder left when they were killed; a KV refused at the lock touches neither, and a
// name of that kind that is no such file stays.
TEST_F(WorkDirLock, TheNewHolderRemovesTemporariesOfKilledSaves) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        const std::string dir = Dir(refused ? "refused" : "taken");
        // One of this process, which runs: only the new holder removes it.
        const std::string own = ".Kavrell.PRJ.kvtmp" + std::to_string(::getpid());
        const std::vector<std::string> left = {
            dir + ".Kavrell.PRJ.kvtmp" + kv_user::kGonePidText + "_1",
            dir + own + "_0123456789abcdef",
            dir + ".kavrell.prj.kvtmp" + kv_user::kGonePidText + "_13",
            dir + ".GCXX.BOX.kvtmp" + kv_user::kGonePidText + "_1"};
        const std::vector<std::string> kept = {dir + ".Kavrell.PRJ.kvtmpx_1", dir + "Kavrell.PRJ"};
        std::optional<OtherHolder> other;
        if (refused) {
            ASSERT_TRUE(other.emplace(LockOf(dir), true).Locked());
        }
        for (const auto *set : {&kept, &left}) // the project file's save first: it removes some
            for (const std::string &f : *set)
                ASSERT_TRUE(KvWriteBinaryFile(f, "x"));
        // A record a killed KV was writing in place: half its new bytes, the old ones beside it.
        const std::string record = dir + "&KV_0001.DAT";
        const std::string backup = dir + ".&KV_0001.DAT.kvold" + std::to_string(::geteuid());
        ASSERT_TRUE(Put(record, "new ha"));
        struct stat st {};
        ASSERT_EQ(::stat(record.c_str(), &st), 0);
        KvInPlaceBackup copy;
        copy.name = "&KV_0001.DAT";
        copy.ino = st.st_ino;
        copy.bytes = "old bytes\n";
        ASSERT_TRUE(Put(backup, QByteArray::fromStdString(KvInPlaceBackupContent(copy))));
        // A copy of the first format, which nothing can check: left, and named in one box.
        const std::string first = dir + ".&KV_0002.DAT.kvold" + std::to_string(::geteuid());
        ASSERT_TRUE(Put(dir + "&KV_0002.DAT", "now"));
        ASSERT_TRUE(Put(first, QByteArray(kKvInPlaceBackupHead1) + "&KV_0002.DAT\nold\n"));
        responder_.questions.clear();
        EXPECT_EQ(KvLockWorkDir(dir), !refused);
        if (!refused) {
            ASSERT_EQ(responder_.questions.size(), 1u);
            EXPECT_NE(responder_.questions[0].text.find(first), std::string::npos)
                << responder_.questions[0].text;
            EXPECT_EQ(responder_.questions[0].text.find(backup), std::string::npos);
        }
        EXPECT_EQ(Bytes(dir + "&KV_0002.DAT"), QByteArray("now"));
        EXPECT_TRUE(Exists(first));
        for (const std::string &f : left)
            EXPECT_EQ(Exists(f), refused) << f;
        for (const std::string &f : kept)
            EXPECT_TRUE(Exists(f)) << f;
        EXPECT_EQ(Bytes(record), refused ? QByteArray("new ha") : QByteArray("old bytes\n"));
        EXPECT_EQ(Exists(backup), refused);
        KvReleaseWorkDirLock();
    }
}

// However many copies the restore leaves, the opening's box stays a few lines: the first copies
// and what to do about them in its text, every copy in its scrolling detail. Only of whole copies
// (here: of a record that is gone) does it say that they hold old content to take back; copies it
// cannot check (the first format, anyone could have made them) are named after them as such.
TEST_F(WorkDirLock, TheBoxOfCopiesLeftStaysAFewLinesAndCarriesEveryCopy) {
    struct Row {
        int whole, unchecked;
    };
    for (const Row &r : {Row{2, 0}, Row{50, 0}, Row{10000, 0}, Row{2, 2}, Row{0, 2}}) {
        const int copies = r.whole + r.unchecked;
        SCOPED_TRACE(std::to_string(r.whole) + " whole, " + std::to_string(r.unchecked) +
                     " unchecked");
        const std::string dir =
            Dir(("copies" + std::to_string(r.whole) + "_" + std::to_string(r.unchecked)).c_str());
        std::vector<std::string> names;
        for (int i = 0; i < copies; ++i) {
            const std::string record = "&KV_" + std::to_string(1000 + i) + ".DAT";
            names.push_back(dir + "." + record + ".kvold" + std::to_string(::geteuid()));
            if (i < r.whole) { // whole, of a record that is gone: left
                KvInPlaceBackup copy;
                copy.name = record;
                copy.ino = 1;
                copy.bytes = "old\n";
                ASSERT_TRUE(
                    Put(names.back(), QByteArray::fromStdString(KvInPlaceBackupContent(copy))));
            } else { // the first format, which nothing can check: left
                ASSERT_TRUE(Put(dir + record, "now"));
                ASSERT_TRUE(Put(names.back(), QByteArray(kKvInPlaceBackupHead1) +
                                                  QByteArray::fromStdString(record) + "\nold\n"));
            }
        }
        responder_.questions.clear();
        ASSERT_TRUE(KvLockWorkDir(dir));
        ASSERT_EQ(responder_.questions.size(), 1u);
        const KvQuestion &box = responder_.questions[0];
        EXPECT_LE(std::count(box.text.begin(), box.text.end(), '\n'), 8) << box.text;
        EXPECT_NE(box.text.find(std::to_string(copies) + "个"), std::string::npos) << box.text;
        for (const char *says : {"可能只写入了一半", "写入前的旧内容", "需要时可以从中取回"})
            EXPECT_EQ(box.text.find(says) != std::string::npos, r.whole > 0) << says << box.text;
        EXPECT_EQ(box.text.find("已作废或无法核对") != std::string::npos, r.unchecked > 0)
            << box.text;
        if (r.whole > 0 && r.unchecked > 0) {
            EXPECT_NE(box.text.find("前" + std::to_string(r.whole) + "个副本是完整的"),
                      std::string::npos)
                << box.text;
        }
        EXPECT_NE(box.text.find("所有者"), std::string::npos);
        EXPECT_EQ(box.detail.empty(), copies <= 3);
        const std::string all = box.text + box.detail;
        size_t at = 0;
        for (const std::string &n : names) { // the whole ones first
            const size_t found = all.find("“" + n + "”");
            EXPECT_NE(found, std::string::npos) << n;
            EXPECT_TRUE(copies > 3 || found >= at) << n;
            at = found;
        }
        KvReleaseWorkDirLock();
    }
}

// A folder a group shares, set-group-ID and sticky (3775): members may not remove each other's
// files. A dead colleague's lock this member may write (0664) is taken over in place, without a
// question, and then held against every other KV for as long as its OS lock is held; two members
// taking it at once leave it to one; a member killed while rewriting it leaves no question. One
// it may not write (0644) is refused with a box naming its owner. Root removes any file, so the
// members are children of the test under other ids.
TEST_F(WorkDirLock, ADeadColleaguesLockInAStickyGroupFolderIsTakenOverInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a colleague's files and act as another member";
    const gid_t group = kv_seam::kForeignId;
    const uid_t colleague = kv_seam::kForeignId, member = kv_seam::kForeignId + 1,
                another = kv_seam::kForeignId + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    int n = 0;
    // A shared folder holding a dead colleague's lock and record of the given mode.
    auto folder = [&](mode_t mode) {
        const std::string dir = Dir(("group" + std::to_string(n++)).c_str());
        EXPECT_TRUE(OtherHolder(LockOf(dir), false).Locked());
        EXPECT_EQ(::chown(dir.c_str(), 0, group), 0);
        EXPECT_EQ(::chmod(dir.c_str(), 03775), 0);
        for (const std::string &f : {LockOf(dir), RecordOf(dir)}) {
            EXPECT_EQ(::chown(f.c_str(), colleague, group), 0) << f;
            EXPECT_EQ(::chmod(f.c_str(), mode), 0) << f;
        }
        return dir;
    };

    {
        SCOPED_TRACE("0664, one member");
        const std::string dir = folder(0664);
        struct stat before {};
        ASSERT_EQ(::stat(LockOf(dir).c_str(), &before), 0);
        ChildRun taker(Opens(dir), member, group);
        ASSERT_EQ(taker.Result(), '1');
        struct stat after {};
        ASSERT_EQ(::stat(LockOf(dir).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino); // in place
        EXPECT_EQ(after.st_uid, colleague);
        // Held against this KV and another member while the taker runs.
        EXPECT_FALSE(KvLockWorkDir(dir));
        ChildRun third(Opens(dir), another, group);
        EXPECT_EQ(third.Result(), 'r');
        third.Release();
        taker.Release(); // killed, or ended without releasing: its OS lock goes with it
        ChildRun next(Opens(dir), another, group);
        EXPECT_EQ(next.Result(), '1');
        next.Release();
        // One that released it and runs on holds it no more, though the file still names it.
        ChildRun released(
            [&] {
                const char taken = Opens(dir)();
                KvReleaseWorkDirLock();
                return taken;
            },
            member, group);
        ASSERT_EQ(released.Result(), '1');
        ChildRun later(Opens(dir), another, group);
        EXPECT_EQ(later.Result(), '1');
    }
    {
        SCOPED_TRACE("0664, two members at once");
        const std::string dir = folder(0664);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        // The one refused names the winner by its process number, also while the winner, which
        // took a colleague's lock over in place, has not yet written its record.
        const auto refusedNamingWinner = [&] {
            const char got = Opens(dir)();
            return got != 'r' || responder_.questions[0].text.find(
                                     "的KV，进程号" + std::to_string(PidOfLock(dir)) + "）") !=
                                     std::string::npos
                       ? got
                       : 'n';
        };
        std::optional<ChildRun> a, b;
        a.emplace(refusedNamingWinner, member, group, go[0]);
        b.emplace(refusedNamingWinner, another, group, go[0]);
        ASSERT_EQ(::write(go[1], "go", 2), 2); // both start
        ::close(go[0]);
        ::close(go[1]);
        const char ra = a->Result(), rb = b->Result();
        EXPECT_EQ((ra == '1') + (rb == '1'), 1) << ra << rb;
        EXPECT_EQ((ra == 'r') + (rb == 'r'), 1) << ra << rb << " (n: the winner not named)";
    }
    for (const int step : {kLockStepRewritten, kLockStepCut}) {
        SCOPED_TRACE("0664, killed at step " + std::to_string(step));
        const std::string dir = folder(0664);
        g_dieAt = step;
        ChildRun killed(
            [&] {
                KvSetLockStepHook(DieAtStep);
                KvLockWorkDir(dir);
                return '0';
            },
            member, group);
        EXPECT_EQ(killed.Release(), kDied);
        ChildRun next(Opens(dir), another, group);
        EXPECT_EQ(next.Result(), '1');
    }
    {
        SCOPED_TRACE("0644");
        const std::string dir = folder(0644);
        const QByteArray lock = Bytes(LockOf(dir));
        const std::string owner = KvUserName(colleague);
        ChildRun taker(
            [&] {
                responder_.questions.clear();
                if (KvLockWorkDir(dir))
                    return '1';
                if (responder_.questions.size() != 1)
                    return 'q';
                const std::string &said = responder_.questions[0].text;
                return said.find("用户“" + owner + "”") == std::string::npos ? 'o'
                       : said.find("或所在文件夹的所有者（用户“" + KvUserName(0) + "”）可以删除") ==
                               std::string::npos
                           ? 'w'
                           : 'r';
            },
            member, group);
        EXPECT_EQ(taker.Result(), 'r')
            << "o: owner not named, w: not said that the folder's owner may remove it";
        EXPECT_EQ(Bytes(LockOf(dir)), lock);
    }
}

namespace {
int g_stepCalls = 0, g_dieAtCall = 0;
// Ends the process at the g_dieAtCall-th step it reports, whichever step that is.
void DieAtCall(int) {
    if (++g_stepCalls == g_dieAtCall)
        ::_exit(kDied);
}
} // namespace

// Under the usual umask (022), a member's KV killed at any step of taking the lock of a
// set-group-ID sticky folder (3775), a new lock or a dead member's taken over, leaves every lock
// file it placed writable by the group: the next member, another user, takes it over with no
// question and records itself (also one killed between linking the lock into place and removing
// its temporary, which leaves the lock two names), and while that member's KV runs a third is
// refused. In 2775 (no sticky bit) the next member may remove what is left. A sticky folder
// without set-group-ID (1775, 1777) is shared the same way wherever the group may write it: the
// lock of a member killed there, whose primary group is not the folder's, takes the folder's
// group and the next member takes it over in place. Root ignores modes, so every KV here is a
// child of another uid.
TEST_F(WorkDirLock, AMemberKilledUnderTheUsualUmaskLeavesTheGroupALockItMayTakeOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t killedUid = 65534, nextUid = kv_seam::kForeignId + 1,
                thirdUid = kv_seam::kForeignId + 2, deadUid = kv_seam::kForeignId + 3;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    int n = 0;
    auto folder = [&](mode_t mode) {
        const std::string dir = Dir(("umask" + std::to_string(n++)).c_str());
        EXPECT_EQ(::chown(dir.c_str(), 0, group), 0);
        EXPECT_EQ(::chmod(dir.c_str(), mode), 0);
        return dir;
    };
    // A member's KV under umask 022 opening the project; it runs until its child is released.
    auto takes = [&](const std::string &dir, uid_t uid) {
        return [this, dir, uid] {
            ::umask(022);
            responder_.questions.clear();
            if (!KvLockWorkDir(dir))
                return responder_.questions.size() == 1 ? 'r' : 'q';
            return !responder_.questions.empty()                          ? 'q'
                   : PidOfLock(dir) != ::getpid()                         ? 'p'
                   : Bytes(RecordOf(dir)).toStdString() != RecordFor(dir) ? 'c'
                                                                          : '1';
        };
    };
    const char *legend = "r: refused, q: asked, p: another pid in the lock, c: another record";
    // The same, refused with one box that says `said`.
    auto refused = [&](const std::string &dir, const std::string &said) {
        return [this, dir, said] {
            ::umask(022);
            responder_.questions.clear();
            if (KvLockWorkDir(dir))
                return '1';
            return responder_.questions.size() == 1 &&
                           responder_.questions[0].text.find(said) != std::string::npos
                       ? 'r'
                       : 'q';
        };
    };

    struct Row {
        const char *name;
        mode_t mode;
        bool deadHolder; // a dead member's lock is there first
    };
    for (const Row &r : {Row{"3775, new", 03775, false}, Row{"3775, taken over", 03775, true},
                         Row{"2775, new", 02775, false}, Row{"2775, taken over", 02775, true}}) {
        int call = 1, twoNames = 0;
        for (;; ++call) {
            SCOPED_TRACE(std::string(r.name) + ", killed at step call " + std::to_string(call));
            const std::string dir = folder(r.mode);
            if (r.deadHolder) {
                ChildRun dead(takes(dir, deadUid), deadUid, group);
                ASSERT_EQ(dead.Result(), '1') << legend;
            } // ended without releasing: its files stay, its OS lock is gone
            g_dieAtCall = call;
            ChildRun killed(
                [&] {
                    ::umask(022);
                    g_stepCalls = 0;
                    KvSetLockStepHook(DieAtCall);
                    return KvLockWorkDir(dir) ? '1' : '0';
                },
                killedUid, group);
            if (killed.Release() != kDied)
                break; // took the lock without reaching this many steps
            // Killed between linking the lock into place and removing its temporary: the lock has
            // two names, both this folder's.
            struct stat lock {};
            twoNames += ::lstat(LockOf(dir).c_str(), &lock) == 0 && lock.st_nlink == 2;
            // The lock, its record, the turn and their temporaries.
            for (const QString &name : QDir(QString::fromStdString(dir))
                                           .entryList({QString(kWorkDirLockName) + "*",
                                                       "." + QString(kWorkDirLockName) + "*"},
                                                      QDir::Files | QDir::Hidden | QDir::System)) {
                const std::string f = dir + name.toStdString();
                struct stat st {};
                if (::lstat(f.c_str(), &st) == 0 && st.st_uid == killedUid) {
                    EXPECT_EQ(st.st_mode & 0777, 0664u) << f;
                }
            }
            ChildRun next(takes(dir, nextUid), nextUid, group);
            EXPECT_EQ(next.Result(), '1') << legend;
        }
        EXPECT_GT(call, 10) << r.name << ": every step of making the lock and its record";
        if (!(r.deadHolder && (r.mode & S_ISVTX))) { // else taken over in place, never linked
            EXPECT_GT(twoNames, 0) << r.name << ": killed between the lock's link and unlink";
        }
    }
    {
        SCOPED_TRACE("3775, a live holder");
        const std::string dir = folder(03775);
        ChildRun holder(takes(dir, killedUid), killedUid, group);
        ASSERT_EQ(holder.Result(), '1') << legend;
        ChildRun third(refused(dir, "不能在这里再打开"), thirdUid, group);
        EXPECT_EQ(third.Result(), 'r') << "refused as held by a live KV";
        third.Release();
        holder.Release();
        ChildRun after(takes(dir, thirdUid), thirdUid, group);
        EXPECT_EQ(after.Result(), '1') << legend;
    }
    {
        SCOPED_TRACE("3775, a live holder of a dead member's lock taken over in place");
        const std::string dir = folder(03775);
        {
            ChildRun dead(takes(dir, deadUid), deadUid, group);
            ASSERT_EQ(dead.Result(), '1') << legend;
        }
        ChildRun holder(takes(dir, killedUid), killedUid, group);
        ASSERT_EQ(holder.Result(), '1') << legend;
        struct stat st {};
        ASSERT_EQ(::lstat(LockOf(dir).c_str(), &st), 0);
        ASSERT_EQ(st.st_uid, deadUid) << "its first maker still owns it";
        ChildRun third(refused(dir, "的KV，进程号" + std::to_string(PidOfLock(dir)) + "）"),
                       thirdUid, group);
        EXPECT_EQ(third.Result(), 'r') << "named by its process number";
    }
    // Sticky folders without set-group-ID, the killed member's primary group not the folder's:
    // its lock takes the folder's group, read and write for it, nothing more for others.
    for (const mode_t mode : {mode_t(01775), mode_t(01777)}) {
        SCOPED_TRACE(mode == 01775 ? "1775" : "1777");
        const std::string dir = folder(mode);
        const gid_t own = kv_seam::kForeignId + 9; // the killed member's primary group
        kv_user::Child killed(
            [&] {
                ::umask(022);
                return KvLockWorkDir(dir) && PidOfLock(dir) == ::getpid() ? '1' : '0';
            },
            kv_user::Ids{killedUid, own, {own, group}});
        ASSERT_EQ(killed.Result(), '1');
        killed.Release(); // ended holding it: its files stay, its OS lock is gone
        for (const std::string &f : {LockOf(dir), RecordOf(dir)}) {
            struct stat st {};
            ASSERT_EQ(::lstat(f.c_str(), &st), 0) << f;
            EXPECT_EQ(st.st_uid, killedUid) << f;
            EXPECT_EQ(st.st_gid, group) << f;
            EXPECT_EQ(st.st_mode & 0777, 0664u) << f;
        }
        ChildRun next(takes(dir, nextUid), nextUid, group);
        EXPECT_EQ(next.Result(), '1') << legend;
        ChildRun third(refused(dir, "不能在这里再打开"), thirdUid, group);
        EXPECT_EQ(third.Result(), 'r') << "one writer";
    }
}

// Another member's FIFO at the lock's name or at its turn's is never opened: the opening, as a
// member that may not write it (whose open would wait for a writer for ever), is refused at once,
// naming it as no regular file.
TEST_F(WorkDirLock, AFifoAtTheLocksNamesIsRefusedWithoutWaiting) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to leave a FIFO as another member";
    const uid_t member = 65534, maker = kv_seam::kForeignId, dead = kv_seam::kForeignId + 1;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    struct Row {
        const char *name;
        const char *fifo; // after the lock's name
        bool staleLock;   // a dead member's lock, for the opening to take over in its turn
    };
    int n = 0;
    for (const Row &r : {Row{"the lock", "", false}, Row{"the turn", ".rmlock", true}}) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("fifo" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        if (r.staleLock) {
            ChildRun gone([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, dead, dead);
            ASSERT_EQ(gone.Result(), '1');
        }
        const std::string fifo = LockOf(dir) + r.fifo;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        ASSERT_EQ(::chown(fifo.c_str(), maker, maker), 0);
        ChildRun opening(
            [&] {
                ::alarm(20); // a wait on the FIFO ends the child: no answer
                responder_.questions.clear();
                if (KvLockWorkDir(dir))
                    return '1';
                return responder_.questions.size() != 1 ? 'q'
                       : responder_.questions[0].text.find("“" + fifo + "”不是普通文件") ==
                               std::string::npos
                           ? 'n'
                           : 'r';
            },
            member, member);
        EXPECT_EQ(opening.Result(), 'r')
            << "x: it waited, 1: opened, q: not one box, n: the FIFO not named";
        struct stat st {};
        EXPECT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

// Another member's FIFO at the lock's record (read beside a lock that no one holds, to tell a
// copied folder's lock) is never waited on: the opening goes on at once.
TEST_F(WorkDirLock, AFifoAtTheLocksRecordIsNeverWaitedOn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to leave a FIFO as another member";
    const uid_t member = 65534, maker = kv_seam::kForeignId, dead = kv_seam::kForeignId + 1;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string dir = Dir("fiforecord");
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ChildRun gone([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, dead, dead);
    ASSERT_EQ(gone.Result(), '1');
    const std::string fifo = LockOf(dir) + ".dir";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(::chown(fifo.c_str(), maker, maker), 0);
    ChildRun opening(
        [&] {
            ::alarm(20); // a wait on the FIFO ends the child: no answer
            return KvLockWorkDir(dir) ? '1' : '0';
        },
        member, member);
    EXPECT_NE(opening.Result(), 'x') << "it waited on the FIFO";
    struct stat st {};
    EXPECT_EQ(::lstat(fifo.c_str(), &st), 0);
}

// A lock whose OS lock is held is named by the process number its text gives only where that
// process is seen here to run KV. A number of another PID namespace (1, one that is gone here, this
// very process, or a process of another program) is never given as the holder's, also where the
// record beside it names that process too, or where the one opening may not read the process's
// program file (another user's process: its command name tells): the box names the process that
// holds the OS lock as /proc/locks shows it, and its user. A live KV of this host is named by its
// number, seen either way.
TEST_F(WorkDirLock, AHolderItsTextCannotNameIsToldWithoutAProcessNumber) {
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::execlp("sleep", "sleep", "60", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(sleeper, 0);
    struct Reap {
        pid_t pid;
        ~Reap() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reap{sleeper};
    // Until it runs the other program, it is still this one.
    for (int i = 0; i < 200 && StillThisProgram(sleeper); ++i)
        ::usleep(5000);
    // The OS lock's holder (a child of this test, of this user) as the box names it.
    const std::string heldBy = "中打开（锁定文件正被";
    const std::string holderUser = "“" + KvUserName(::geteuid()) + "”";
    struct Row {
        const char *name;
        qint64 pid;       // 0: a live KV's own lock
        bool foreignLock; // the lock another user's (process 1 and the sleeper are this user's)
        bool recorded;    // the record beside it names that process
        bool otherUser;   // opened by a member of another uid
    };
    const Row rows[] = {
        {"process 1", 1, true, false, false},
        {"process 1, named by the record too", 1, true, true, false},
        {"process 1, of the lock's user, opened by another member", 1, false, false, true},
        {"a process that is gone", gone, true, false, false},
        {"this process", ::getpid(), true, false, false},
        {"a running program that is no KV, opened by another member", sleeper, false, false, true},
        {"a live KV", 0, false, false, false},
        {"a live KV, opened by another member", 0, false, false, true},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("ns" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        std::optional<OtherHolder> kv;
        std::optional<OsLockHolder> holder;
        if (r.pid == 0) {
            ASSERT_TRUE(kv.emplace(LockOf(dir), true).Locked());
        } else {
            ASSERT_TRUE(Put(LockOf(dir), QByteArray::number(r.pid) + "\nKV\n" +
                                             QSysInfo::machineHostName().toUtf8() + "\n"));
            // A user's lock, as a KV started by a user leaves it (process 1 here is root's).
            if (root && r.foreignLock) {
                ASSERT_EQ(::chown(LockOf(dir).c_str(), kv_seam::kForeignId, kv_seam::kForeignId),
                          0);
            }
            if (r.recorded) {
                struct stat st {};
                ASSERT_EQ(::stat(dir.c_str(), &st), 0);
                KvLockRecord record;
                record.pid = r.pid;
                record.host = QSysInfo::machineHostName().toStdString();
                record.dev = st.st_dev;
                record.ino = st.st_ino;
                record.canonical =
                    QFileInfo(QString::fromStdString(dir)).canonicalFilePath().toStdString();
                ASSERT_TRUE(
                    Put(RecordOf(dir), QByteArray::fromStdString(KvLockRecordText(record))));
            }
            ASSERT_TRUE(holder.emplace(LockOf(dir)).Locked());
        }
        const qint64 named = PidOfLock(dir);
        // The box of the opening, or why there is none.
        const auto opening = [&] {
            responder_.questions.clear();
            if (KvLockWorkDir(dir))
                return std::string("opened");
            return responder_.questions.size() == 1 ? responder_.questions[0].text
                                                    : std::string("not one box");
        };
        const std::string said =
            r.otherUser && root
                ? kv_user::Run({kv_seam::kForeignId, kv_seam::kForeignId, {}}, opening)
                : opening();
        EXPECT_NE(said.find("不能在这里再打开"), std::string::npos) << said;
        const std::string number = "进程号" + std::to_string(named) + "）";
        EXPECT_EQ(said.find(number) != std::string::npos, r.pid == 0) << said;
        EXPECT_EQ(said.find(heldBy) != std::string::npos, r.pid != 0) << said;
        if (r.pid != 0) {
            const std::string whose =
                r.otherUser && root ? "用户" + holderUser : "本用户（" + holderUser + "）自己";
            EXPECT_NE(said.find(whose + "的进程（进程号"), std::string::npos) << said;
        }
    }
}

namespace {
// A program that is no KV holding the OS lock of the file at `path` (taken before that program
// starts, as a member's `flock` command would), as user `uid` where given and the test may, until
// destroyed.
class ProgramHolding {
  public:
    ProgramHolding(const std::string &path, uid_t uid) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY); // kept across exec, and its lock
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
                (uid != 0 && ::geteuid() == 0 && !kv_user::Become({uid, uid, {}})))
                ::_exit(1);
            ::execlp("sleep", "sleep", "60", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Until it runs the other program, it is still this one.
        for (int i = 0; pid_ > 0 && i < 400 && StillThisProgram(pid_); ++i)
            ::usleep(5000);
    }
    ProgramHolding(const ProgramHolding &) = delete;
    ProgramHolding &operator=(const ProgramHolding &) = delete;
    ~ProgramHolding() { Release(); }
    void Release() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// The OS lock of the file at `path` taken by a process that hands it to its child (`sleep`, which
// keeps it) and ends, as a member's program that forks and exits leaves it, until destroyed.
// Taker(): the number /proc/locks names, of a process that is gone.
class HandedHolding {
  public:
    explicit HandedHolding(const std::string &path) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        taker_ = ::fork();
        if (taker_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY); // kept across the child's exec
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(1);
            const pid_t keeper = ::fork();
            if (keeper == 0) {
                ::execlp("sleep", "sleep", "60", static_cast<char *>(nullptr));
                ::_exit(127);
            }
            (void)!::write(out[1], &keeper, sizeof keeper);
            ::_exit(0);
        }
        ::close(out[1]);
        if (taker_ > 0 && ::read(out[0], &keeper_, sizeof keeper_) != sizeof keeper_)
            keeper_ = -1;
        ::close(out[0]);
        if (taker_ > 0)
            ::waitpid(taker_, nullptr, 0); // gone
    }
    HandedHolding(const HandedHolding &) = delete;
    HandedHolding &operator=(const HandedHolding &) = delete;
    ~HandedHolding() {
        if (keeper_ <= 0)
            return;
        ::kill(keeper_, SIGKILL); // not this process's child: ended once only a zombie is left
        for (int i = 0; i < 200 && ::kill(keeper_, 0) == 0 && !Zombie(); ++i)
            ::usleep(10000);
    }
    bool Held() const { return keeper_ > 0; }
    pid_t Taker() const { return taker_; }

  private:
    bool Zombie() const {
        QFile stat(QString("/proc/%1/stat").arg(keeper_));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z");
    }
    pid_t taker_ = -1, keeper_ = -1;
};
} // namespace

// The box of a refused opening names who holds the project and says what to do: this user's own
// KV, by its process, is worked on in that window; another user's KV is named with its user, who
// is to close the project first; a program that is no KV holding the lock (a member's `flock` on a
// file at its name, which names no process) is named by its user and process, and the project
// opens once it lets go. A dead lock of the older format (five lines, no folder) and of two names
// that a member of a sticky group folder could write but may not remove is refused for what it
// is: KV does not write a lock of several names that does not name this folder, and its owner or
// the folder's may remove it.
// Another user's processes and files are children and files of other uids (root ignores modes).
TEST_F(WorkDirLock, TheBoxNamesWhoHoldsTheProjectAndWhatToDo) {
    const bool root = ::geteuid() == 0;
    const gid_t group = kv_seam::kForeignId;
    const uid_t other = kv_seam::kForeignId, member = kv_seam::kForeignId + 1;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string me = "本用户（“" + KvUserName(::geteuid()) + "”）自己",
                      them = "用户“" + KvUserName(other) + "”";
    const std::string ownWindow = "请在那个窗口中继续工作，或另选工作目录",
                      waitForThem = "请等" + them + "关闭这个工程，或另选工作目录",
                      letGo = "那个程序放开锁定文件以后，本工程就可以打开",
                      lockOwner = "锁定文件属于" + me + "：这个用户",
                      mayEnd = "可以结束占用它的进程，之后本工程就可以打开";
    // What holds the lock while the opening is tried.
    struct Holders {
        std::optional<OtherHolder> ownKv;
        std::optional<kv_user::Child> theirKv;
        std::optional<ProgramHolding> program;
        std::optional<HandedHolding> handed;
        std::optional<ProgramHolding> hidden; // by /proc
        std::optional<kv_seam::Scope> seam;
        std::optional<OsLockHolder> os;
        std::shared_ptr<void> unhide; // the lock's lines shown again
    };
    struct Box {
        std::vector<std::string> said, unsaid;
        kv_user::Ids opener; // uid 0: this process opens
    };
    struct Row {
        const char *name;
        bool needsRoot;
        std::function<Box(const std::string &dir, Holders &)> setup;
    };
    // A running program that holds nothing, named by the lock's text, its /proc folder hidden (as
    // hidepid hides another user's), on a file system that keeps no OS locks.
    const auto hiddenNamed = [](const std::string &dir, Holders &h) {
        EXPECT_TRUE(Put(dir + "held by no one", "x\n"));
        const pid_t pid = h.hidden.emplace(dir + "held by no one", 0).Pid();
        EXPECT_TRUE(Put(LockOf(dir), QByteArray::number(static_cast<qint64>(pid)) + "\nKV\n" +
                                         QSysInfo::machineHostName().toUtf8() + "\n"));
        h.seam.emplace();
        kv_seam::FailFlock(ENOLCK);
        kv_seam::FailStat("/proc/" + std::to_string(pid), ENOENT);
    };
    const Row rows[] = {
        {"this user's own KV", false,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(h.ownKv.emplace(LockOf(dir), true).Locked());
             return Box{{"已在另一个KV窗口中打开（" + me + "的KV，进程号" +
                             std::to_string(PidOfLock(dir)) + "）",
                         ownWindow},
                        {"请等"},
                        {}};
         }},
        {"another user's KV", true,
         [&](const std::string &dir, Holders &h) {
             EXPECT_EQ(::chmod(dir.c_str(), 0777), 0);
             h.theirKv.emplace([dir] { return KvLockWorkDir(dir) ? '1' : '0'; },
                               kv_user::Ids{other, other, {}});
             EXPECT_EQ(h.theirKv->Result(), '1');
             return Box{{"已在另一个KV窗口中打开（" + them + "的KV，进程号" +
                             std::to_string(PidOfLock(dir)) + "）",
                         waitForThem},
                        {"请在那个窗口"},
                        {}};
         }},
        {"a program that is no KV, of another user, the lock's text no lock's", true,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(Put(LockOf(dir), "a member's file\n"));
             const pid_t pid = h.hidden.emplace(LockOf(dir), other).Pid();
             return Box{{"已在另一个正在运行的程序中打开",
                         them + "的进程（进程号" + std::to_string(pid) + "）占用", letGo},
                        {"KV窗口", "两个窗口", "请在那个窗口", "请等"},
                        {}};
         }},
        {"a dead KV's lock, its OS lock handed by a taker that has ended to its child", false,
         [&](const std::string &dir, Holders &h) {
             const pid_t dead = ::fork(); // the KV that left the lock
             if (dead == 0)
                 ::_exit(0);
             ::waitpid(dead, nullptr, 0);
             EXPECT_TRUE(Put(LockOf(dir), QByteArray::number(static_cast<qint64>(dead)) + "\nKV\n" +
                                              QSysInfo::machineHostName().toUtf8() + "\n"));
             EXPECT_TRUE(h.handed.emplace(LockOf(dir)).Held());
             return Box{{"锁定文件的锁被一个已经结束的进程（进程号" +
                             std::to_string(h.handed->Taker()) + "）留给了别的进程",
                         lockOwner, mayEnd},
                        {"看不出属于哪个用户", "KV窗口", "两个窗口", "请在那个窗口"},
                        {}};
         }},
        {"a holder /proc/locks shows no line of (another PID namespace's), the text's number "
         "another program's here",
         false,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(Put(LockOf(dir), "1\nKV\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
             EXPECT_TRUE(h.os.emplace(LockOf(dir)).Locked());
             struct stat st {};
             EXPECT_EQ(::stat(LockOf(dir).c_str(), &st), 0);
             KvHideFlockLines(st.st_dev, st.st_ino, 1000000);
             h.unhide = std::shared_ptr<void>(
                 nullptr, [st](void *) { KvHideFlockLines(st.st_dev, st.st_ino, 0); });
             return Box{
                 {"已在别处打开（锁定文件正被一个在这里查不到进程号的进程占用", lockOwner, mayEnd},
                 {"两个窗口", "请在那个窗口", "KV窗口"},
                 {}};
         }},
        {"a KV of this machine and boot under another host name", false,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(Put(LockOf(dir), "4242\nKV\nold-name\n" +
                                              QByteArray(KvMachineId().c_str()) + "\n" +
                                              QByteArray(KvBootId().c_str()) + "\n"));
             EXPECT_TRUE(h.os.emplace(LockOf(dir)).Locked());
             return Box{
                 {"已在本计算机以另一个主机名（old-name）运行的KV窗口中打开（", "进程号4242）"},
                 {"另一台计算机", "请到那台计算机"},
                 {}};
         }},
        // Whose KV another computer runs is not seen here: the lock file's owner is named.
        {"another computer's KV, its lock another user's", true,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(Put(LockOf(dir), "4242\nKV\nplanning-office-pc\n"));
             EXPECT_EQ(::chown(LockOf(dir).c_str(), other, other), 0);
             EXPECT_TRUE(h.os.emplace(LockOf(dir)).Locked());
             return Box{{"已在另一台计算机（planning-office-pc）上的KV窗口中打开（锁定文件属于" +
                             them + "，进程号4242）",
                         waitForThem},
                        {"请在那个窗口", "请到那台计算机"},
                        {}};
         }},
        {"another computer's KV, its lock this user's", false,
         [&](const std::string &dir, Holders &h) {
             EXPECT_TRUE(Put(LockOf(dir), "4242\nKV\nplanning-office-pc\n"));
             EXPECT_TRUE(h.os.emplace(LockOf(dir)).Locked());
             return Box{{"已在另一台计算机（planning-office-pc）上的KV窗口中打开（锁定文件属于" +
                             me + "，进程号4242）",
                         "请到那台计算机（planning-office-pc）上的那个KV窗口中继续工作，"
                         "或另选工作目录"},
                        {"请等", "请在那个窗口"},
                        {}};
         }},
        {"another user's program that /proc hides, the lock's text naming it", true,
         [&](const std::string &dir, Holders &h) {
             EXPECT_EQ(::chmod(dir.c_str(), 0777), 0);
             EXPECT_TRUE(Put(LockOf(dir), "x\n"));
             const pid_t pid = h.hidden.emplace(LockOf(dir), other).Pid();
             EXPECT_TRUE(Put(LockOf(dir), QByteArray::number(static_cast<qint64>(pid)) + "\nKV\n" +
                                              QSysInfo::machineHostName().toUtf8() + "\n"));
             h.seam.emplace();
             kv_seam::FailStat("/proc/" + std::to_string(pid), ENOENT); // as hidepid shows it
             return Box{{"已在别处打开（锁定文件正被进程号" + std::to_string(pid) +
                             "占用，系统不让本用户查看这个进程（hidepid）：它是另一个用户的进程，"
                             "可能是那个用户的KV）",
                         "如果它是另一个用户的KV，就是那个用户关闭这个工程"},
                        {"另一个正在运行的程序", "看不出属于哪个用户"},
                        {member, member, {}}};
         }},
        // On a file system that keeps no OS locks, the lock's text names a process of this host
        // that /proc hides: whose it is, the lock file's owner says.
        {"a hidden process its text names, no OS locks, the lock another user's", true,
         [&](const std::string &dir, Holders &h) {
             hiddenNamed(dir, h);
             EXPECT_EQ(::chown(LockOf(dir).c_str(), other, other), 0);
             return Box{{"已在另一个KV窗口中打开（锁定文件记下的进程仍在运行，但在这里看不出它"
                         "运行的程序和它的用户；锁定文件属于" +
                             them + "）",
                         waitForThem},
                        {"请在那个窗口"},
                        {}};
         }},
        {"a hidden process its text names, no OS locks, the lock this user's", false,
         [&](const std::string &dir, Holders &h) {
             hiddenNamed(dir, h);
             return Box{{"锁定文件属于" + me + "）", ownWindow}, {"请等"}, {}};
         }},
        {"a dead older KV's lock of two names of another member in a sticky group folder", true,
         [&](const std::string &dir, Holders &) {
             EXPECT_TRUE(OtherHolder(LockOf(dir), false, true, false).Locked());
             EXPECT_EQ(::link(LockOf(dir).c_str(), (dir + "second name").c_str()), 0);
             EXPECT_EQ(::chown(LockOf(dir).c_str(), other, group), 0);
             EXPECT_EQ(::chmod(LockOf(dir).c_str(), 0664), 0);
             EXPECT_EQ(::chown(dir.c_str(), 0, group), 0);
             EXPECT_EQ(::chmod(dir.c_str(), 03775), 0);
             return Box{{"（属于" + them + "）没有被任何程序锁定",
                         "它是旧格式的锁定文件，没有记下文件夹的那一行",
                         "本用户可以改写它，但KV只改写记下本文件夹的锁定文件",
                         "本用户也不能删除它，工程没有打开",
                         "只有它的所有者（" + them + "）或所在文件夹的所有者（用户“" +
                             KvUserName(0) + "”）可以删除它；删除以后，工程就可以打开",
                         "另外还有1个名字（硬链接）"},
                        {"也不能改写它"},
                        {member, group, {group}}};
         }},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.needsRoot && !root)
            continue; // another user's process or file cannot be made
        const std::string dir = Dir(("box" + std::to_string(n++)).c_str());
        Holders holders;
        const Box box = r.setup(dir, holders);
        const QByteArray lock = Bytes(LockOf(dir));
        const auto opening = [&] {
            responder_.questions.clear();
            if (KvLockWorkDir(dir))
                return std::string("opened");
            return responder_.questions.size() == 1 ? responder_.questions[0].text
                                                    : std::string("not one box");
        };
        const std::string said =
            box.opener.uid != 0 ? kv_user::Run(box.opener, opening) : opening();
        for (const std::string &w : box.said)
            EXPECT_NE(said.find(w), std::string::npos) << w << "\n" << said;
        for (const std::string &w : box.unsaid)
            EXPECT_EQ(said.find(w), std::string::npos) << w << "\n" << said;
        EXPECT_EQ(Bytes(LockOf(dir)), lock);
        // The program let go: the project opens (its lock, no lock's text, after a question).
        if (holders.program) {
            holders.program->Release();
            responder_.Answer(IDYES);
            EXPECT_TRUE(KvLockWorkDir(dir));
            EXPECT_EQ(KvLockedWorkDir(), dir);
            KvReleaseWorkDirLock();
        }
    }
}

// On btrfs /proc/locks names a lock by the file system's device, not the subvolume's stat gives,
// and another subvolume's file may have the lock's inode number: the box names the process whose
// own descriptor holds this very lock, not another subvolume's holder of the same number, and
// tells a candidate it cannot confirm as such.
TEST_F(WorkDirLock, OnBtrfsTheBoxNamesTheHolderOfThisVeryLock) {
    KvBtrfsLoop btrfs;
    if (!btrfs.Mounted())
        GTEST_SKIP() << "no btrfs file system may be mounted here";
    const std::string dir = btrfs.Sub() + "P/", other = btrfs.Root() + "Q/";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    ASSERT_TRUE(Put(LockOf(dir), "a member's file\n"));
    ASSERT_TRUE(Put(other + "file", "another subvolume's file\n"));
    struct stat lock {
    }, twin{};
    ASSERT_EQ(::stat(LockOf(dir).c_str(), &lock), 0);
    ASSERT_EQ(::stat((other + "file").c_str(), &twin), 0);
    if (lock.st_ino != twin.st_ino)
        GTEST_SKIP() << "the two subvolumes' files differ in inode here";
    OsLockHolder twinHolder(other + "file"); // a KV-like process of this program
    ASSERT_TRUE(twinHolder.Locked());
    ProgramHolding holder(LockOf(dir), 0);
    const std::string pid = std::to_string(holder.Pid());
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "its descriptors unreadable" : "confirmed");
        KvHideFdinfoOf(unreadable ? holder.Pid() : 0);
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(dir));
        KvHideFdinfoOf(0);
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &box = responder_.questions[0].text;
        if (unreadable)
            EXPECT_NE(box.find("进程（进程号" + pid +
                               "）锁住了这个文件系统上一个与锁定文件编号"
                               "（inode）相同的文件，那可能就是锁定文件，也可能是另一个子卷或"
                               "快照中的文件"),
                      std::string::npos)
                << box;
        else
            EXPECT_NE(box.find("锁定文件正被本用户（“" + KvUserName(::geteuid()) +
                               "”）自己的进程（进程号" + pid + "）占用"),
                      std::string::npos)
                << box;
        EXPECT_EQ(box.find("查不到进程号"), std::string::npos) << box;
        EXPECT_EQ(Bytes(LockOf(dir)), "a member's file\n");
    }
    holder.Release();
    twinHolder.Release();
}

// The lock and the work path's check hold the project's directory through one descriptor:
// either may let go first, and the other still follows the directory where it is moved.
TEST_F(WorkDirLock, TheLockAndTheWorkPathCheckShareOneHoldOfTheDirectory) {
    const std::string dir = Dir("shared"), moved = root_.path().toStdString() + "/moved/";
    const std::string canonical =
        QFileInfo(QString::fromStdString(dir)).canonicalFilePath().toStdString();
    auto descriptors = [&] {
        int count = 0;
        for (const QFileInfo &fd :
             QDir("/proc/self/fd")
                 .entryInfoList(QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            count += fd.symLinkTarget().toStdString() == canonical;
        return count;
    };
    for (const bool lockGoesFirst : {true, false}) {
        SCOPED_TRACE(lockGoesFirst ? "the lock released first" : "the work path forgotten first");
        ASSERT_TRUE(KvLockWorkDir(dir));
        G_strWorkPath = dir;
        KvNoteOpenedWorkDir(dir);
        EXPECT_EQ(descriptors(), 1);
        if (lockGoesFirst) {
            KvReleaseWorkDirLock();
            EXPECT_FALSE(Exists(LockOf(dir)));
            ASSERT_EQ(::rename(dir.c_str(), moved.c_str()), 0);
            EXPECT_FALSE(KvWorkPathNamesOpenedDir());
            EXPECT_EQ(KvOpenedWorkDirNow(), moved);
            KvForgetOpenedWorkDir();
        } else {
            KvForgetOpenedWorkDir();
            EXPECT_EQ(descriptors(), 1) << "the lock still holds it";
            ASSERT_EQ(::rename(dir.c_str(), moved.c_str()), 0);
            KvReleaseWorkDirLock();
            EXPECT_FALSE(Exists(LockOf(moved))) << "its own lock removed where it lies now";
            EXPECT_FALSE(Exists(RecordOf(moved)));
        }
        ASSERT_EQ(::rename(moved.c_str(), dir.c_str()), 0);
        EXPECT_EQ(descriptors(), 0);
    }
}

namespace {
std::string g_swapPath, g_swapAside, g_swapIn;
bool g_swapped = false;
// Once the folder being opened is held, gives its path to another folder (as another member's
// renames may), once.
void SwapThePathOnce(int step) {
    if (step != kLockStepTempMade || g_swapped)
        return;
    g_swapped = true;
    ::rename(g_swapPath.c_str(), g_swapAside.c_str());
    ::rename(g_swapIn.c_str(), g_swapPath.c_str());
}
} // namespace

// The lock is judged in the folder KV opened, whatever its path names meanwhile: a copied folder
// carrying a live KV's lock, whose path is then given to a folder with a record claiming the copy
// for that KV, is still taken over by what the copy's own record says (its holder holds another
// folder), and its lock is made in the copy.
TEST_F(WorkDirLock, TheLockIsJudgedInTheFolderHeldWhateverItsPathNamesMeanwhile) {
    const std::string original = Dir("original"), copy = Dir("copy"), decoy = Dir("decoy");
    const std::string base = root_.path().toStdString() + "/";
    OtherHolder other(LockOf(original), true);
    ASSERT_TRUE(other.Locked());
    ASSERT_TRUE(CopyLock(original, copy));
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    KvLockRecord claim;
    claim.pid = PidOfLock(original);
    claim.host = QSysInfo::machineHostName().toStdString();
    claim.dev = st.st_dev;
    claim.ino = st.st_ino;
    claim.canonical = QFileInfo(QString::fromStdString(copy)).canonicalFilePath().toStdString();
    const QByteArray claimed = QByteArray::fromStdString(KvLockRecordText(claim));
    ASSERT_TRUE(Put(RecordOf(decoy), claimed));
    g_swapPath = base + "copy";
    g_swapAside = base + "copy-aside";
    g_swapIn = base + "decoy";
    g_swapped = false;
    KvSetLockStepHook(SwapThePathOnce);
    const bool taken = KvLockWorkDir(copy);
    KvSetLockStepHook(nullptr);
    ASSERT_TRUE(g_swapped);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(responder_.questions.empty());
    const std::string aside = base + "copy-aside/";
    EXPECT_EQ(PidOfLock(aside), static_cast<qint64>(::getpid()));
    EXPECT_FALSE(Exists(LockOf(copy))) << "nothing made at the path's new folder";
    EXPECT_EQ(Bytes(RecordOf(copy)), claimed);
    // The folder locked is the project's: a save of one of its names lands there.
    EXPECT_TRUE(KvWriteTextFile(copy + "R.DAT", "saved\n"));
    EXPECT_EQ(Bytes(aside + "R.DAT"), QByteArray("saved\n"));
    EXPECT_FALSE(Exists(copy + "R.DAT"));
    KvReleaseWorkDirLock();
    KvForgetOpenedWorkDir();
    EXPECT_FALSE(Exists(LockOf(aside)));
}

// Another project's lock hard-linked at the lock's name (a member's `ln`: the lock is
// group-writable in a folder the group may write) is not this project's. While its KV holds it, it
// is refused in 2775 and 3775 alike, told as a running program's file that names another folder,
// and nothing is removed or advised. Once that KV is dead, in 2775 its name here is removed and the
// lock made anew; two members opening at once leave it to one, and the other's box names the
// winner's process. In 3775, where the name is kept, the opening is refused, naming it as not this
// project's lock, its owner and who may remove it. The other project's lock stays as it was, held
// where its KV runs. Root ignores modes and the sticky bit, so the members are children of other
// uids.
TEST_F(WorkDirLock, AnotherProjectsLockLinkedAtTheLocksNameIsNotThisProjects) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t colleague = kv_seam::kForeignId, member = kv_seam::kForeignId + 1,
                another = kv_seam::kForeignId + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    struct Row {
        const char *name;
        mode_t mode;
        bool held;      // the other project's KV still runs
        bool twoAtOnce; // two members open the project at once
    };
    int n = 0;
    for (const Row &r :
         {Row{"2775, held", 02775, true, false}, Row{"2775, dead", 02775, false, false},
          Row{"2775, dead, two members at once", 02775, false, true},
          Row{"3775, held", 03775, true, false}, Row{"3775, dead", 03775, false, false}}) {
        SCOPED_TRACE(r.name);
        const std::string q = Dir(("q" + std::to_string(n)).c_str()),
                          p = Dir(("p" + std::to_string(n)).c_str());
        ++n;
        for (const std::string &d : {q, p}) {
            ASSERT_EQ(::chown(d.c_str(), 0, group), 0);
            ASSERT_EQ(::chmod(d.c_str(), r.mode), 0);
        }
        ChildRun other([&] { return KvLockWorkDir(q) && PidOfLock(q) == ::getpid() ? '1' : '0'; },
                       colleague, group);
        ASSERT_EQ(other.Result(), '1');
        if (!r.held)
            other.Release(); // ended without releasing: its files stay
        ASSERT_EQ(::link(LockOf(q).c_str(), LockOf(p).c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(LockOf(q).c_str(), &before), 0);
        const QByteArray otherLock = Bytes(LockOf(q));
        const bool sticky = r.mode & S_ISVTX;
        if (r.twoAtOnce) {
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            const auto named = [&] {
                return std::vector<std::string>{"的KV，进程号" + std::to_string(PidOfLock(p)) +
                                                "）"};
            };
            std::optional<ChildRun> a, b;
            a.emplace(Opens(p, named), member, group, go[0]);
            b.emplace(Opens(p, named), another, group, go[0]);
            ASSERT_EQ(::write(go[1], "go", 2), 2);
            ::close(go[0]);
            ::close(go[1]);
            const char ra = a->Result(), rb = b->Result();
            EXPECT_EQ((ra == '1') + (rb == '1'), 1) << ra << rb;
            EXPECT_EQ((ra == 'r') + (rb == 'r'), 1) << ra << rb << " b: the winner not named";
        } else if (r.held) {
            const auto said = [&] {
                return std::vector<std::string>{
                    "“" + LockOf(p) +
                        "”：这个文件正被另一个正在运行的程序锁定（它记下的是另一个"
                        "文件夹，可能是另一个工程的锁定文件的硬链接，"
                        "例如硬链接备份时带来的）；等那个程序关闭以后再打开本工程",
                    "“" + KvUserName(colleague) + "”"};
            };
            ChildRun opening(Opens(p, said, {"删除"}), member, group);
            EXPECT_EQ(opening.Result(), 'r') << "q: asked, p: another pid in the lock, b: the box "
                                                "does not say so, or advises removing it";
        } else {
            const auto said = [&] {
                return std::vector<std::string>{
                    "“" + LockOf(p) + "”不是本工程的", "用户“" + KvUserName(colleague) + "”",
                    "不是本工程的锁定文件", "删除这里的这个名字不会改变别处的任何东西",
                    "所在文件夹的所有者（用户“" + KvUserName(0) + "”）"};
            };
            ChildRun opening(Opens(p, said), member, group);
            EXPECT_EQ(opening.Result(), sticky ? 'r' : '1')
                << "q: asked, p: another pid in the lock, b: the box does not name it";
        }
        struct stat after {
        }, here{};
        ASSERT_EQ(::stat(LockOf(q).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Bytes(LockOf(q)), otherLock);
        ASSERT_EQ(::stat(LockOf(p).c_str(), &here), 0);
        EXPECT_EQ(here.st_ino == before.st_ino, sticky || r.held) << "made anew only where removed";
        if (r.held) { // its KV's still: refused to this one too
            EXPECT_FALSE(KvLockWorkDir(q));
        }
    }
}

// Members of a group folder, one of whom plants or links files at the lock's names: no record,
// no hard link and no copy turns the judgement over. A lock whose OS lock is held is refused and
// never removed or advised away, whatever its text, its other names and the record say: named
// where its text names this folder, told as a running program's file where it names another. A
// file no one holds whose text names another folder and that has other names is a stranger, never
// named as a holder, its name here removed where the folder lets, else refused naming it. One
// writer in every row, and the other project's lock byte for byte.
TEST_F(WorkDirLock, NoPlantedOrLinkedFileTurnsTheJudgementOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t c = kv_seam::kForeignId, t = c + 1, m = c + 2, x = c + 3;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    int n = 0;
    const auto shared = [&](const char *name, mode_t mode, uid_t owner = 0) {
        const std::string d = Dir((name + std::to_string(n++)).c_str());
        EXPECT_EQ(::chown(d.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(d.c_str(), mode), 0);
        return d;
    };
    // A member's KV that takes `dir`'s lock and, with `then`, does more before it stays.
    const auto holds = [](const std::string &dir, const std::function<void()> &then = nullptr) {
        return [dir, then] {
            const char got = KvLockWorkDir(dir) && PidOfLock(dir) == ::getpid() ? '1' : '0';
            if (then)
                then();
            return got;
        };
    };
    // A file as it was: its bytes and inode, compared again at the end of a row.
    struct Kept {
        std::string path;
        QByteArray bytes;
        ino_t ino = 0;
    };
    const auto keep = [](const std::string &path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return Kept{path, Bytes(path), st.st_ino};
    };
    const auto same = [](const Kept &k) {
        struct stat st {};
        ASSERT_EQ(::stat(k.path.c_str(), &st), 0) << k.path;
        EXPECT_EQ(st.st_ino, k.ino) << k.path;
        EXPECT_EQ(Bytes(k.path), k.bytes) << k.path;
    };
    const std::string stranger = "不是本工程的锁定文件",
                      nothingElse = "删除这里的这个名字不会改变别处的任何东西",
                      open = "已在另一个KV窗口中打开",
                      heldElsewhere =
                          "这个文件正被另一个正在运行的程序锁定（它记下的是另一个文件夹";
    // A KV of member `who` holding dir, as the box names it.
    const auto named = [](const std::string &dir, uid_t who) {
        return "（用户“" + KvUserName(who) + "”的KV，进程号" + std::to_string(PidOfLock(dir)) +
               "）";
    };
    const std::string elsewhere = shared("elsewhere", 0700, m); // M's own folder
    for (const mode_t mode : {mode_t(02775), mode_t(03775)}) {
        const bool sticky = mode & S_ISVTX;
        const std::string tag = sticky ? "3775, " : "2775, ";
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(tag + "U1: a planted record naming another project's KV, whose lock is " +
                         (closed ? "closed" : "held") + " and linked here");
            const std::string q = shared("u1q", mode), p = shared("u1p", mode);
            const std::string other = elsewhere + "u1-" + std::to_string(n);
            ChildRun holder(holds(q,
                                  [&] {
                                      (void)!::link(LockOf(q).c_str(), LockOf(p).c_str());
                                      if (closed)
                                          KvReleaseWorkDirLock();
                                  }),
                            c, group);
            ASSERT_EQ(holder.Result(), '1');
            ASSERT_EQ(::link(LockOf(p).c_str(), other.c_str()), 0); // a name that stays
            const Kept qs = keep(other);
            KvLockRecord r;
            r.pid = PidOfLock(p);
            r.host = QSysInfo::machineHostName().toStdString();
            struct stat ps {};
            ASSERT_EQ(::stat(p.c_str(), &ps), 0);
            r.dev = ps.st_dev;
            r.ino = ps.st_ino;
            r.canonical = QFileInfo(QString::fromStdString(p)).canonicalFilePath().toStdString();
            ASSERT_TRUE(Put(RecordOf(p), QByteArray::fromStdString(KvLockRecordText(r))));
            ChildRun opening(closed
                                 ? Opens(p, {"“" + LockOf(p) + "”" + stranger, nothingElse}, {open})
                                 : Opens(p, {heldElsewhere}, {"删除"}),
                             t, group);
            EXPECT_EQ(opening.Result(), sticky || !closed ? 'r' : '1');
            same(qs);
            if (!closed) {
                EXPECT_FALSE(KvLockWorkDir(q)) << "still its KV's";
            }
        }
        {
            SCOPED_TRACE(tag + "U2: another project's live lock linked at the turn");
            const std::string q = shared("u2q", mode), p = shared("u2p", mode);
            ASSERT_EQ(ChildRun(holds(p), x, group).Result(), '1'); // ended: its lock stays
            ChildRun holder(holds(q), c, group);
            ASSERT_EQ(holder.Result(), '1');
            const std::string turn = LockOf(p) + ".rmlock";
            ASSERT_EQ(::link(LockOf(q).c_str(), turn.c_str()), 0);
            const Kept qs = keep(LockOf(q));
            ChildRun opening(Opens(p, {"“" + turn + "”" + stranger, nothingElse}, {named(q, c)}), t,
                             group);
            EXPECT_EQ(opening.Result(), sticky ? 'r' : '1');
            same(qs);
        }
        {
            SCOPED_TRACE(tag + "U3: the live lock linked elsewhere, junk in its record");
            const std::string p = shared("u3p", mode);
            ChildRun holder(holds(p), t, group);
            ASSERT_EQ(holder.Result(), '1');
            ASSERT_EQ(::link(LockOf(p).c_str(), (elsewhere + "u3-" + std::to_string(n)).c_str()),
                      0);
            ASSERT_TRUE(Put(RecordOf(p), "junk\n"));
            const Kept ps = keep(LockOf(p));
            ChildRun opening(Opens(p, {open + named(p, t)}, {"删除"}), x, group);
            EXPECT_EQ(opening.Result(), 'r');
            same(ps);
        }
        for (const bool dead : {false, true}) {
            SCOPED_TRACE(tag + "U4: a hard-linked backup of an open project, its holder " +
                         (dead ? "dead" : "live"));
            const std::string p = shared("u4p", mode), b = shared("u4b", mode);
            ChildRun holder(holds(p), t, group);
            ASSERT_EQ(holder.Result(), '1');
            for (const char *f : {kWorkDirLockName, kWorkDirLockRecordName})
                ASSERT_EQ(::link((p + f).c_str(), (b + f).c_str()), 0) << f;
            const std::string heldBy = named(p, t);
            if (dead)
                holder.Release();
            const Kept ps = keep(LockOf(p));
            ChildRun backup(dead ? Opens(b,
                                         {"“" + LockOf(b) + "”" + stranger, nothingElse,
                                          "用户“" + KvUserName(t) + "”"},
                                         {open})
                                 : Opens(b, {heldElsewhere, "“" + KvUserName(t) + "”"}, {"删除"}),
                            x, group);
            EXPECT_EQ(backup.Result(), sticky || !dead ? 'r' : '1')
                << "the backup is not the project";
            if (!dead)
                same(ps);
            ChildRun project(Opens(p, {open + heldBy}, {"删除"}), m, group);
            EXPECT_EQ(project.Result(), dead ? '1' : 'r');
            if (!dead)
                same(ps);
        }
        {
            SCOPED_TRACE(tag + "U5: the dead lock linked in another member's own folder");
            const std::string p = shared("u5p", mode);
            ASSERT_EQ(ChildRun(holds(p), t, group).Result(), '1');
            ASSERT_EQ(::link(LockOf(p).c_str(), (elsewhere + "u5-" + std::to_string(n)).c_str()),
                      0);
            ChildRun first(Opens(p), x, group);
            EXPECT_EQ(first.Result(), '1');
            ChildRun second(Opens(p, {open + named(p, x)}), m, group);
            EXPECT_EQ(second.Result(), 'r') << "one writer";
        }
    }
}

// A lock whose OS lock is held is refused and kept whatever folder its sixth line names: one naming
// another folder is told as a running program's file, most often a hard link of another project's
// lock, and nothing is advised to be removed. Once no one holds it, the sixth line decides whose it
// is: the folder's inode, and its device where the text was written on this machine in this boot
// (a network file system shows one folder under other device numbers on other hosts). This
// folder's dead lock is taken over (one whose ids are another machine's of this host's name after
// a question); another folder's with another name (here a second link) is a stranger: its name
// here removed (its other name keeps the file whole) and the lock made anew. A sixth line that
// names no folder leaves a lock of five lines.
TEST_F(WorkDirLock, TheSixthLineSaysWhoseALockIs) {
    struct Row {
        const char *name;
        unsigned long long inoStep, devStep;
        bool thisBoot; // the machine's and boot's ids are this host's
        const char *sixth;
        bool otherFolder; // the text names another folder
        // Another machine of this host's name, once no one holds it: asked about (yes).
        bool asked() const { return !thisBoot && !otherFolder; }
    };
    const Row rows[] = {
        {"this folder", 0, 0, true, nullptr, false},
        {"this folder, another host's device number", 0, 1, false, nullptr, false},
        {"another device in this boot", 0, 1, true, nullptr, true},
        {"another inode", 1, 0, true, nullptr, true},
        {"another inode, another host", 1, 0, false, nullptr, true},
        {"a sixth line naming no folder", 0, 0, true, "junk", false},
    };
    const std::string elsewhere = "它记下的是另一个文件夹，可能是另一个工程的锁定文件的硬链接";
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("sixth" + std::to_string(n)).c_str());
        const std::string other = root_.path().toStdString() + "/other" + std::to_string(n++);
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        const std::string ids = r.thisBoot ? QSysInfo::machineUniqueId().toStdString() + "\n" +
                                                 QSysInfo::bootUniqueId().toStdString() + "\n"
                                           : "another-machine\nanother-boot\n";
        const std::string sixth = r.sixth ? std::string(r.sixth)
                                          : std::to_string(st.st_ino + r.inoStep) + " " +
                                                std::to_string(st.st_dev + r.devStep);
        // A process of this host that runs (this test's parent) and is no KV.
        const QByteArray text = QByteArray::fromStdString(
            std::to_string(::getppid()) + "\nKV\n" + QSysInfo::machineHostName().toStdString() +
            "\n" + ids + sixth + "\n");
        ASSERT_TRUE(Put(LockOf(dir), text));
        ASSERT_EQ(::link(LockOf(dir).c_str(), other.c_str()), 0);
        OsLockHolder holder(LockOf(dir));
        ASSERT_TRUE(holder.Locked());
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(dir));
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        EXPECT_EQ(said.find(elsewhere) != std::string::npos, r.otherFolder) << said;
        EXPECT_EQ(said.find("删除"), std::string::npos) << said;
        EXPECT_EQ(Bytes(LockOf(dir)), text);
        EXPECT_EQ(Bytes(other), text);
        holder.Release();
        responder_.questions.clear();
        if (r.asked())
            responder_.Answer(IDYES);
        EXPECT_TRUE(KvLockWorkDir(dir));
        EXPECT_EQ(responder_.questions.size(), r.asked() ? 1u : 0u);
        EXPECT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid()));
        EXPECT_EQ(Bytes(other), text);
        KvReleaseWorkDirLock();
    }
}

// A dead lock the folder keeps (a colleague's, in a sticky group folder, 3775) whose text names no
// folder (an older KV's five lines, data that reads as a lock, a sixth line that cannot be read, a
// text that is no lock's, the last after a question answered yes) is written over in place where
// it has one name: no other file can share it, and the member holds it from then on. With a
// second name it may be a hard link of any file, a colleague's data: refused, saying what its
// text lacks, that this user could write it but KV does not, and that it has another name; the
// file and its other name keep their bytes. Root ignores the sticky bit and modes, so the member
// is a child of another uid.
TEST_F(WorkDirLock, ADeadLockNamingNoFolderIsWrittenInPlaceOnlyWhereItHasOneName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a colleague's files and act as another member";
    const gid_t group = kv_seam::kForeignId;
    const uid_t colleague = kv_seam::kForeignId, member = kv_seam::kForeignId + 1;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const pid_t gone = ::fork(); // a process number no process has now
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string host = QSysInfo::machineHostName().toStdString();
    const std::string older = "它是旧格式的锁定文件，没有记下文件夹的那一行",
                      unreadSixth = "它记下文件夹的那一行读不出";
    struct Row {
        const char *name;
        std::string text;         // "" for an older KV's lock left by a dead colleague
        bool asked;               // asked about first (answered yes)
        std::string said, unsaid; // in the refusal of two names
    };
    const Row rows[] = {
        {"an older KV's lock", "", false, older, unreadSixth},
        {"data that reads as a lock of five lines", std::to_string(gone) + "\nKV\n" + host + "\n",
         false, older, unreadSixth},
        {"a sixth line that cannot be read",
         std::to_string(gone) + "\nKV\n" + host + "\n\n\nnot a folder\n", false, unreadSixth,
         older},
        {"a text that is no lock", "a colleague's data\n", true, "它的内容不是锁定文件的格式",
         older},
    };
    int n = 0;
    for (const Row &r : rows) {
        for (const int names : {1, 2}) {
            SCOPED_TRACE(std::string(r.name) + ", names: " + std::to_string(names));
            const std::string dir = Dir(("kept" + std::to_string(n)).c_str());
            const std::string other = root_.path().toStdString() + "/data" + std::to_string(n++);
            if (r.text.empty())
                ASSERT_TRUE(OtherHolder(LockOf(dir), false, true, false).Locked());
            else
                ASSERT_TRUE(Put(LockOf(dir), QByteArray::fromStdString(r.text)));
            if (names == 2)
                ASSERT_EQ(::link(LockOf(dir).c_str(), other.c_str()), 0);
            ASSERT_EQ(::chown(LockOf(dir).c_str(), colleague, group), 0);
            ASSERT_EQ(::chmod(LockOf(dir).c_str(), 0664), 0);
            ASSERT_EQ(::chown(dir.c_str(), 0, group), 0);
            ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
            const QByteArray before = Bytes(LockOf(dir));
            struct stat was {};
            ASSERT_EQ(::stat(LockOf(dir).c_str(), &was), 0);
            // '1' held, in place, asked as the row says; 'r' refused with the right box.
            TwoStepChild opening(
                [&] {
                    responder_.Answer(IDYES);
                    responder_.questions.clear();
                    if (KvLockWorkDir(dir))
                        return responder_.questions.size() != (r.asked ? 1u : 0u) ? 'q'
                               : PidOfLock(dir) != ::getpid()                     ? 'p'
                                                                                  : '1';
                    if (responder_.questions.empty())
                        return 'n';
                    const std::string &said = responder_.questions.back().text;
                    return said.find("不能确认它是本工程的锁定文件") != std::string::npos &&
                                   said.find(r.said) != std::string::npos &&
                                   said.find(r.unsaid) == std::string::npos &&
                                   said.find("本用户可以改写它") != std::string::npos &&
                                   said.find("另外还有1个名字（硬链接）") != std::string::npos
                               ? 'r'
                               : 'b';
                },
                [] { return '0'; }, kv_user::Ids{member, group, {group}});
            if (names == 1) {
                EXPECT_EQ(opening.First(), '1')
                    << "q: asked otherwise, p: another process in the lock, r/b: refused";
                struct stat now {};
                ASSERT_EQ(::stat(LockOf(dir).c_str(), &now), 0);
                EXPECT_EQ(now.st_ino, was.st_ino); // in place
                EXPECT_EQ(now.st_uid, colleague);
                // Held against another KV while the member's runs.
                responder_.questions.clear();
                EXPECT_FALSE(KvLockWorkDir(dir));
            } else {
                EXPECT_EQ(opening.First(), 'r') << "b: another box, n: none";
                EXPECT_EQ(Bytes(other), before);
                EXPECT_EQ(Bytes(LockOf(dir)), before);
            }
        }
    }
}

// An older KV's lock (QLockFile's five lines, no folder named) is judged as before: held, it
// refuses this KV, naming its process. This KV's lock reads as QLockFile's: its process, host and
// program, held while this KV runs; its sixth line names the folder.
TEST_F(WorkDirLock, OlderAndNewerLocksReadEachOther) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the children forked here
    const std::string older = Dir("older"), newer = Dir("newer");
    OtherHolder old(LockOf(older), true, true, false);
    ASSERT_TRUE(old.Locked());
    ASSERT_EQ(Bytes(LockOf(older)).count('\n'), 5);
    responder_.questions.clear();
    EXPECT_FALSE(KvLockWorkDir(older));
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("另一个KV窗口中打开（本用户（“" +
                                                KvUserName(::geteuid()) + "”）自己的KV，进程号" +
                                                std::to_string(PidOfLock(older)) + "）"),
              std::string::npos)
        << responder_.questions[0].text;

    ASSERT_TRUE(KvLockWorkDir(newer));
    QLockFile probe(QString::fromStdString(LockOf(newer)));
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(probe.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, static_cast<qint64>(::getpid()));
    EXPECT_EQ(host, QSysInfo::machineHostName());
    EXPECT_EQ(app, QCoreApplication::applicationName());
    ChildRun qt([&] {
        QLockFile lock(QString::fromStdString(LockOf(newer)));
        return lock.tryLock(0) ? '1' : '0';
    });
    EXPECT_EQ(qt.Result(), '0') << "held by this KV";
    KvLockFileInfo info;
    ASSERT_TRUE(KvParseLockFileText(Bytes(LockOf(newer)).toStdString(), info));
    struct stat st {};
    ASSERT_EQ(::stat(newer.c_str(), &st), 0);
    EXPECT_TRUE(info.namesDir);
    EXPECT_EQ(info.dirIno, st.st_ino);
    EXPECT_EQ(info.dirDev, st.st_dev);
}

// A hard link at the lock's record or at its turn to another project's file (a colleague's
// group-writable record) is never written. One at the record's name that cannot be removed (3775)
// leaves the lock without its record; one at the turn's is removed where it may be (2775), else
// the take-over of a dead member's lock is refused at once, naming it as not this project's.
TEST_F(WorkDirLock, AHardLinkAtTheRecordOrTheTurnNeverWritesTheFileItNames) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t colleague = kv_seam::kForeignId, member = kv_seam::kForeignId + 1,
                dead = kv_seam::kForeignId + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string elsewhere = Dir("elsewhere");
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);
    struct Row {
        const char *name;
        const char *at;
        mode_t mode;
        char opens; // '1' opened, 'r' refused naming it
    };
    const std::string turn = std::string(kWorkDirLockName) + ".rmlock";
    int n = 0;
    for (const Row &r : {Row{"record, 2775", kWorkDirLockRecordName, 02775, '1'},
                         Row{"record, 3775", kWorkDirLockRecordName, 03775, '1'},
                         Row{"turn, 2775", turn.c_str(), 02775, '1'},
                         Row{"turn, 3775", turn.c_str(), 03775, 'r'}}) {
        SCOPED_TRACE(r.name);
        const std::string victim = elsewhere + "R" + std::to_string(n) + ".DAT";
        const std::string p = Dir(("p" + std::to_string(n++)).c_str());
        ASSERT_TRUE(Put(victim, "a colleague's record\n"));
        ASSERT_EQ(::chown(victim.c_str(), colleague, group), 0);
        ASSERT_EQ(::chmod(victim.c_str(), 0664), 0);
        ASSERT_EQ(::chown(p.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(p.c_str(), r.mode), 0);
        if (r.at == turn.c_str()) { // a take-over needs the turn
            ChildRun gone([&] { return KvLockWorkDir(p) ? '1' : '0'; }, dead, group);
            ASSERT_EQ(gone.Result(), '1');
        }
        ASSERT_EQ(::link(victim.c_str(), (p + r.at).c_str()), 0);
        ChildRun opening(
            [&] {
                responder_.questions.clear();
                if (KvLockWorkDir(p))
                    return !responder_.questions.empty() ? 'q'
                           : PidOfLock(p) != ::getpid()  ? 'p'
                                                         : '1';
                return responder_.questions.size() == 1 &&
                               responder_.questions[0].text.find(p + r.at) != std::string::npos &&
                               responder_.questions[0].text.find("不是本工程的锁定文件") !=
                                   std::string::npos
                           ? 'r'
                           : 'b';
            },
            member, group);
        EXPECT_EQ(opening.Result(), r.opens) << "q: asked, p: another pid, b: another box";
        EXPECT_EQ(Bytes(victim), QByteArray("a colleague's record\n"));
        struct stat st {};
        ASSERT_EQ(::stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, colleague);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
}

// A copy of an open project made with hard links (`cp -al`, a hard-link backup) carries its lock
// and record as second names of the very files. While the original's KV holds it, the backup is
// refused too, told as a file a running program holds that names another folder, and nothing is
// removed. Once that KV has closed the project (its lock's name there gone), the backup's lock is
// a leftover of one name and is taken over; once it was killed (both names left), the backup's
// name of it is removed and the original's stays as it was.
TEST_F(WorkDirLock, AHardLinkedBackupOfAnOpenProjectOpensOnceTheProjectIsClosed) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "its KV killed" : "its KV closed the project");
        const std::string tag = killed ? "k" : "c";
        const std::string original = Dir(("original" + tag).c_str());
        const std::string copy = root_.path().toStdString() + "/copy" + tag + "/";
        std::optional<TwoStepChild> kv;
        kv.emplace(
            [&] {
                return KvLockWorkDir(original) && KvWriteTextFile(original + "R.DAT", "item\n")
                           ? '1'
                           : '0';
            },
            [] {
                KvReleaseWorkDirLock();
                return '1';
            },
            kv_user::Ids());
        ASSERT_EQ(kv->First(), '1');
        ASSERT_EQ(std::system(("cp -al '" + original + "' '" + copy + "'").c_str()), 0);
        const QByteArray lock = Bytes(LockOf(original)), record = Bytes(RecordOf(original));
        responder_.questions.clear();
        EXPECT_FALSE(KvLockWorkDir(copy));
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        EXPECT_NE(said.find("这个文件正被另一个正在运行的程序锁定（它记下的是另一个文件夹"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("删除"), std::string::npos) << said;
        EXPECT_EQ(Bytes(LockOf(copy)), lock);

        if (!killed) {
            EXPECT_EQ(kv->Then(), '1');
        }
        kv.reset();
        responder_.questions.clear();
        EXPECT_TRUE(KvLockWorkDir(copy));
        EXPECT_TRUE(responder_.questions.empty()) << responder_.questions[0].text;
        EXPECT_EQ(PidOfLock(copy), static_cast<qint64>(::getpid()));
        EXPECT_EQ(Bytes(RecordOf(copy)).toStdString(), RecordFor(copy));
        EXPECT_EQ(Exists(LockOf(original)), killed);
        if (killed) {
            EXPECT_EQ(Bytes(LockOf(original)), lock);
            EXPECT_EQ(Bytes(RecordOf(original)), record);
        }
        KvReleaseWorkDirLock();
    }
}

// Another process holding the turn of a take-over beside a dead KV's lock keeps this KV out for
// as long as it waits: the box says that another process holds the turn, never that the dead
// process the lock names still runs.
TEST_F(WorkDirLock, ATurnHeldByAnotherIsToldAsSuch) {
    const std::string dir = Dir("turn");
    ASSERT_TRUE(OtherHolder(LockOf(dir), false).Locked());
    const std::string turn = LockOf(dir) + ".rmlock";
    ASSERT_TRUE(Put(turn, "1\nKV\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
    OsLockHolder holder(turn);
    ASSERT_TRUE(holder.Locked());
    responder_.questions.clear();
    EXPECT_FALSE(KvLockWorkDir(dir));
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &said = responder_.questions[0].text;
    EXPECT_NE(said.find("另一个进程正占用着接管锁定文件"), std::string::npos) << said;
    EXPECT_NE(said.find("“" + turn + "”"), std::string::npos) << said;
    EXPECT_EQ(said.find("仍在运行"), std::string::npos) << said;
    holder.Release();
    EXPECT_TRUE(KvLockWorkDir(dir)) << "taken over once the turn is free";
}

// Members of a group folder (2775, 3775): while T's KV holds its lock, member M rewrites its sixth
// line in place (the lock is group-writable) to name another folder, or this folder's inode on
// another device. The OS lock decides: a second KV of T and one of member X are refused, no box
// advises removing anything, and T's lock stays at its name, its file and still held: one writer.
TEST_F(WorkDirLock, AHeldLockWhoseTextAMemberRewritesStaysHeld) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t t = kv_seam::kForeignId, m = t + 1, x = t + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    struct Row {
        const char *name;
        unsigned long long inoStep, devStep;
    };
    int n = 0;
    for (const mode_t mode : {mode_t(02775), mode_t(03775)}) {
        for (const Row &r : {Row{"another inode", 1, 0}, Row{"this inode, another device", 0, 1}}) {
            SCOPED_TRACE(std::string(mode & S_ISVTX ? "3775, " : "2775, ") + r.name);
            const std::string dir = Dir(("rewritten" + std::to_string(n++)).c_str());
            ASSERT_EQ(::chown(dir.c_str(), 0, group), 0);
            ASSERT_EQ(::chmod(dir.c_str(), mode), 0);
            ChildRun holder([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, t, group);
            ASSERT_EQ(holder.Result(), '1');
            struct stat folder {
            }, before{};
            ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
            ASSERT_EQ(::stat(LockOf(dir).c_str(), &before), 0);
            QByteArray text = Bytes(LockOf(dir));
            text.truncate(text.lastIndexOf('\n', text.size() - 2) + 1);
            text += QByteArray::number(static_cast<qulonglong>(folder.st_ino + r.inoStep)) + " " +
                    QByteArray::number(static_cast<qulonglong>(folder.st_dev + r.devStep)) + "\n";
            ASSERT_EQ(
                ChildRun([&] { return Put(LockOf(dir), text) ? '1' : '0'; }, m, group).Result(),
                '1');
            ASSERT_EQ(Bytes(LockOf(dir)), text);
            for (const uid_t who : {t, x}) {
                ChildRun opening(Opens(dir, {"另一个正在运行的程序"}, {"删除"}), who, group);
                EXPECT_EQ(opening.Result(), 'r')
                    << (who == t ? "T's second KV" : "X")
                    << ": 1 opened, b: advised removing it or not told a program holds it";
            }
            struct stat after {};
            ASSERT_EQ(::stat(LockOf(dir).c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, t);
            EXPECT_EQ(Bytes(LockOf(dir)), text);
            EXPECT_FALSE(OsLockHolder(LockOf(dir)).Locked()) << "T holds it still";
        }
    }
}

// Copies of an open project in a set-group-ID sticky folder (3775), made by the tools people use:
// `cp -a`, `tar` and `rsync -a` (emulated where rsync is not installed: each file copied anew
// with its owner, group, mode and times) carry T's lock as a file of one name, no OS lock, naming
// the original folder. Another member opens the copy (its lock taken over in place: the folder
// keeps T's file), and a third is then refused there: one writer. The original's lock stays byte
// for byte and held. A `cp -al` backup shares the original's lock: refused while T holds it,
// opened once T has closed the project.
TEST_F(WorkDirLock, CopiesOfAnOpenProjectOpenForAnotherMember) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t t = kv_seam::kForeignId, x = t + 1, y = t + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const bool rsync = std::system("command -v rsync >/dev/null 2>&1") == 0;
    struct Row {
        const char *name;
        std::string command; // from '%s' to '%d'
        bool sharesTheLock;  // hard links: the copy's lock is the original's file
    };
    const Row rows[] = {
        {"cp -a", "cp -a %s %d", false},
        {"tar", "mkdir %d && tar -C %s -cf - . | tar -C %d -xpf -", false},
        {"rsync -a",
         rsync ? "rsync -a %s/ %d/" : "cp -R --preserve=mode,ownership,timestamps %s %d", false},
        {"cp -al", "cp -al %s %d", true},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string base = root_.path().toStdString() + "/" + std::to_string(n++);
        const std::string original = base + "P/", copy = base + "C/";
        Dir((std::to_string(n - 1) + "P").c_str());
        ASSERT_EQ(::chown(original.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(original.c_str(), 03775), 0);
        TwoStepChild kv(
            [&] {
                ::umask(022);
                return KvLockWorkDir(original) && KvWriteTextFile(original + "R.DAT", "item\n")
                           ? '1'
                           : '0';
            },
            [] {
                KvReleaseWorkDirLock();
                return '1';
            },
            kv_user::Ids{t, group, {group}});
        ASSERT_EQ(kv.First(), '1');
        std::string command = r.command;
        for (const auto &[mark, path] : {std::pair<std::string, std::string>{"%s", base + "P"},
                                         std::pair<std::string, std::string>{"%d", base + "C"}})
            for (size_t at; (at = command.find(mark)) != std::string::npos;)
                command.replace(at, mark.size(), "'" + path + "'");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(::chown(copy.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(copy.c_str(), 03775), 0);
        struct stat lock {};
        ASSERT_EQ(::stat(LockOf(copy).c_str(), &lock), 0);
        ASSERT_EQ(lock.st_uid, t) << "the copy keeps T's lock, which X may not remove";
        const QByteArray originalLock = Bytes(LockOf(original));
        if (r.sharesTheLock) {
            ChildRun refused(Opens(copy, {"这个文件正被另一个正在运行的程序锁定"}, {"删除"}), x,
                             group);
            EXPECT_EQ(refused.Result(), 'r') << "1: opened beside T, b: another box";
            refused.Release();
            EXPECT_EQ(kv.Then(), '1'); // T closes the project
        }
        ChildRun opened(Opens(copy), x, group);
        EXPECT_EQ(opened.Result(), '1') << "q: asked, r or b: refused, p: another pid in the lock";
        ChildRun third(Opens(copy, {"不能在这里再打开"}, {"删除"}), y, group);
        EXPECT_EQ(third.Result(), 'r') << "one writer in the copy";
        if (!r.sharesTheLock) {
            EXPECT_EQ(Bytes(LockOf(original)), originalLock);
            EXPECT_FALSE(OsLockHolder(LockOf(original)).Locked()) << "T holds it still";
        }
    }
}

// A KV notices when its lock's name no longer holds the very file it holds: removed (a member's
// `rm`), or another file there (another KV's lock made since). Every command, save and run then
// writes nothing and says that the project's lock was removed and the project must be opened
// again; the release leaves the other file where it lies.
TEST_F(WorkDirLock, AHolderWhoseLockIsRemovedWritesNothing) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another file at its name" : "removed");
        const std::string dir = Dir(replaced ? "replaced" : "removed");
        ASSERT_TRUE(KvLockWorkDir(dir));
        G_strWorkPath = dir;
        EXPECT_TRUE(KvWorkPathNamesOpenedDir());
        ASSERT_EQ(::unlink(LockOf(dir).c_str()), 0);
        if (replaced) {
            ASSERT_TRUE(Put(LockOf(dir), "another KV's lock\n"));
        }
        EXPECT_FALSE(KvWorkPathNamesOpenedDir());
        responder_.questions.clear();
        EXPECT_FALSE(KvCheckWorkDirHolds("数据没有保存，没有写入任何文件。"));
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        EXPECT_NE(said.find("锁定文件“" + std::string(kWorkDirLockName) + "”已被删除"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("工程须重新打开"), std::string::npos) << said;
        EXPECT_EQ(G_GongCheng.WritePrj(), 0);
        EXPECT_FALSE(Exists(dir + CGongCheng::kFileName));
        KvReleaseWorkDirLock();
        EXPECT_EQ(Exists(LockOf(dir)), replaced);
        EXPECT_TRUE(KvWorkPathNamesOpenedDir()) << "no lock held: nothing to look for";
        KvForgetOpenedWorkDir();
    }
}

// The frame's check before each command closes a project whose lock was removed, or written by
// another process where the file system keeps no OS locks (by the seam), or moved away with a copy
// put in its place on a network file system (by the seam), with one box that says so and that
// nothing was written, and leaves the file now at the lock's name as it is.
TEST_F(WorkDirLock, TheFrameClosesAProjectWhoseLockWasRemovedOrWritten) {
    ASSERT_NO_FATAL_FAILURE(InTheApp());
    enum class Road { Watched, NoOsLocks, Network };
    const struct {
        const char *name, *dir;
        Road road;
        const char *said;
        // Changes the lock at `lock`; gives the bytes then at its name.
        std::function<QByteArray(const std::string &lock)> change;
    } rows[] = {
        {"removed, another file put at its name", "frame removed", Road::Watched, "已被删除",
         [](const std::string &lock) {
             EXPECT_EQ(::unlink(lock.c_str()), 0);
             EXPECT_TRUE(Put(lock, "another KV's lock\n"));
             return QByteArray("another KV's lock\n");
         }},
        {"written by another process, no OS locks", "frame written", Road::NoOsLocks,
         "已被另一个进程移动、替换或改写",
         [](const std::string &lock) {
             const QByteArray written = Bytes(lock) + "written\n";
             EXPECT_EQ(Shell("printf 'written\\n' >> " + Quoted(lock)), 0);
             return written;
         }},
        {"moved away, a copy in its place, a network file system", "frame copied", Road::Network,
         "已被删除或换成了另一个文件",
         [](const std::string &lock) {
             const QByteArray bytes = Bytes(lock);
             EXPECT_EQ(::rename(lock.c_str(), (lock + ".away").c_str()), 0);
             EXPECT_TRUE(Put(lock, bytes));
             return bytes;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = Dir(row.dir);
        CMainFrame frame;
        if (row.road == Road::NoOsLocks)
            kv_seam::FailFlock(ENOLCK);
        KvSetFileSystemTypeSeen(row.road == Road::Network ? NFS_SUPER_MAGIC : 0);
        const bool taken = KvLockWorkDir(dir);
        kv_seam::FailFlock(0);
        KvSetFileSystemTypeSeen(0);
        ASSERT_TRUE(taken);
        G_strWorkPath = dir;
        frame.m_bProjectOpen = 1;
        EXPECT_TRUE(frame.CheckWorkDir());
        const QByteArray now = row.change(LockOf(dir));
        responder_.questions.clear();
        EXPECT_FALSE(frame.CheckWorkDir());
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_NE(said.find("本窗口没有写入任何文件，工程已关闭"), std::string::npos) << said;
        EXPECT_EQ(frame.m_bProjectOpen, 0);
        EXPECT_EQ(KvLockedWorkDir(), "");
        EXPECT_EQ(Bytes(LockOf(dir)), now);
        EXPECT_TRUE(Exists(RecordOf(dir)));
    }
}

// A project closed for a lock renamed away and back leaves the lock and its record where they lie,
// naming its KV, which runs on but holds the lock's OS lock no more: the lock is no one's. This
// user's second KV, and another user's, then open the project without a question, and the lock
// is theirs. Root ignores modes, so the other user is a child of another uid.
TEST_F(WorkDirLock, AProjectClosedForItsLockLeavesTheLockNoOnesWhateverItsTextNames) {
    ASSERT_NO_FATAL_FAILURE(InTheApp());
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const uid_t x = kv_seam::kForeignId;
    const struct {
        const char *name;
        kv_user::Ids opener;
    } rows[] = {
        {"this user's second KV", {}},
        {"another user's KV", {x, x, {}}},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.opener.uid != 0 && ::geteuid() != 0)
            continue; // another user cannot be taken
        const std::string dir = Dir(("closed" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        CMainFrame frame;
        ASSERT_TRUE(KvLockWorkDir(dir));
        G_strWorkPath = dir;
        frame.m_bProjectOpen = 1;
        ASSERT_TRUE(frame.CheckWorkDir());
        const std::string away = dir + "away";
        ASSERT_EQ(Shell("mv " + Quoted(LockOf(dir)) + " " + Quoted(away) + " && mv " +
                        Quoted(away) + " " + Quoted(LockOf(dir))),
                  0);
        responder_.questions.clear();
        EXPECT_FALSE(frame.CheckWorkDir());
        ASSERT_EQ(frame.m_bProjectOpen, 0);
        ASSERT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid())); // this KV, which runs on
        ASSERT_TRUE(Exists(RecordOf(dir)));
        kv_user::Child opener(Opens(dir), row.opener);
        EXPECT_EQ(opener.Result(), '1')
            << "q: asked, r/b: refused, p: another process in the lock, s: no other uid";
    }
}

namespace {
int g_namedFd = -1;
// Says so once the lock's name is made in place, and stays there: a KV caught between the name
// and its OS lock.
void StayWhenNamedInPlace(int step) {
    if (step != kLockStepNamedInPlace)
        return;
    (void)!::write(g_namedFd, "n", 1);
    for (;;)
        ::pause();
}
} // namespace

// Where the folder takes neither hard links nor exclusive renames, a KV makes its lock's name
// first, then takes its OS lock, then writes its text. Caught between (here held there), the lock
// is empty and free, yet its maker runs: it is asked about, never taken without a question, and
// kept when the answer is no.
TEST_F(WorkDirLock, ALockMadeInPlaceCaughtBeforeItsTextIsAskedAbout) {
    const std::string dir = Dir("in place");
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t kv = ::fork();
    if (kv == 0) {
        ::close(said[0]);
        g_namedFd = said[1];
        kv_seam::FailLink(EPERM);
        kv_seam::FailRename(1, EINVAL);
        KvSetLockStepHook(StayWhenNamedInPlace);
        KvLockWorkDir(dir);
        ::_exit(0);
    }
    ::close(said[1]);
    char c = 0;
    const bool named = ::read(said[0], &c, 1) == 1;
    ::close(said[0]);
    if (named) {
        responder_.questions.clear();
        responder_.Answer(IDNO);
        EXPECT_FALSE(KvLockWorkDir(dir));
        EXPECT_EQ(KvLockedWorkDir(), "");
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK, MB_YESNO)
            << responder_.questions[0].text;
        EXPECT_TRUE(Exists(LockOf(dir)));
        EXPECT_EQ(Bytes(LockOf(dir)), QByteArray());
    }
    ::kill(kv, SIGKILL);
    ::waitpid(kv, nullptr, 0);
    EXPECT_TRUE(named) << "the lock was not made in place";
}

namespace {
int g_goOnFd = -1;
// Says so once the lock's name is made in place, then waits for a word before it goes on.
void WaitWhenNamedInPlace(int step) {
    if (step != kLockStepNamedInPlace)
        return;
    (void)!::write(g_namedFd, "n", 1);
    char c = 0;
    (void)!::read(g_goOnFd, &c, 1);
}
} // namespace

// A KV caught between its in-place lock's name and its OS lock, whose lock another KV took over in
// the meantime (asked, and told to), finds that OS lock held when it goes on: the lock is the
// other's, and it is refused, never writing its text over the other's.
TEST_F(WorkDirLock, ALockMadeInPlaceAndTakenMeanwhileIsLeftToItsTaker) {
    const std::string dir = Dir("in place taken");
    int said[2], goOn[2], result[2];
    ASSERT_EQ(::pipe(said), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t kv = ::fork();
    if (kv == 0) {
        ::close(said[0]);
        ::close(goOn[1]);
        ::close(result[0]);
        g_namedFd = said[1];
        g_goOnFd = goOn[0];
        kv_seam::FailLink(EPERM);
        kv_seam::FailRename(1, EINVAL);
        KvSetLockStepHook(WaitWhenNamedInPlace);
        const char r = KvLockWorkDir(dir) ? '1' : '0';
        (void)!::write(result[1], &r, 1);
        ::_exit(0);
    }
    ::close(said[1]);
    ::close(goOn[0]);
    ::close(result[1]);
    char c = 0;
    const bool named = ::read(said[0], &c, 1) == 1;
    ::close(said[0]);
    bool taken = false;
    if (named) {
        responder_.questions.clear();
        responder_.Answer(IDYES);
        taken = KvLockWorkDir(dir);
    }
    (void)!::write(goOn[1], "g", 1);
    ::close(goOn[1]);
    char theirs = 'x';
    (void)!::read(result[0], &theirs, 1);
    ::close(result[0]);
    ::waitpid(kv, nullptr, 0);
    ASSERT_TRUE(named) << "the lock was not made in place";
    ASSERT_TRUE(taken);
    EXPECT_EQ(theirs, '0') << "the first KV took a lock another holds";
    EXPECT_EQ(PidOfLock(dir), static_cast<qint64>(::getpid()));
    EXPECT_TRUE(KvWorkDirLockHolds());
    KvReleaseWorkDirLock();
}

// A lock no process holds whose text names this host's name but another machine's id (another
// machine of the same name, on a network file system whose OS locks this one cannot see) is asked
// about, whatever process it names, and kept when the answer is no.
TEST_F(WorkDirLock, AFreeLockOfAnotherMachineOfThisHostsNameIsAskedAbout) {
    const pid_t gone = ::fork(); // a process number no process has now
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string running = Dir("running");
    OtherHolder kv(LockOf(running), true);
    ASSERT_TRUE(kv.Locked());
    const struct {
        const char *name;
        long long pid;
    } rows[] = {
        {"a process that is gone", gone},
        {"this very process", ::getpid()},
        {"a running KV", PidOfLock(running)},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = Dir(("another machine" + std::to_string(n++)).c_str());
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        const QByteArray text = QByteArray::fromStdString(
            std::to_string(row.pid) + "\nKV\n" + QSysInfo::machineHostName().toStdString() +
            "\nanother-machine\n" + QSysInfo::bootUniqueId().toStdString() + "\n" +
            std::to_string(st.st_ino) + " " + std::to_string(st.st_dev) + "\n");
        ASSERT_TRUE(Put(LockOf(dir), text));
        responder_.questions.clear();
        responder_.Answer(IDNO);
        EXPECT_FALSE(KvLockWorkDir(dir));
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK, MB_YESNO)
            << responder_.questions[0].text;
        EXPECT_EQ(Bytes(LockOf(dir)), text);
    }
}

// A lock an older KV wrote carries D-Bus's machine id, which may differ from /etc/machine-id's
// (clones of one image keep a stale D-Bus id): that id is this machine's only together with this
// boot's id. A free lock of this machine is taken over; one of D-Bus's id from another boot may be
// another clone's, and is asked about; a live holder where the file system keeps no OS locks is
// refused or asked about, never taken.
TEST_F(WorkDirLock, DBusMachineIdIsThisMachinesOnlyInThisBoot) {
    const std::string ids = root_.path().toStdString() + "/ids/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ids)));
    const std::string etcId = "0123456789abcdef0123456789abcdef",
                      dbusId = "fedcba9876543210fedcba9876543210";
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    enum class Then { Taken, Asked, Refused };
    const struct Row {
        const char *name;
        bool idsDiffer, thisBoot, live;
        Then then;
    } rows[] = {
        {"same ids, this boot", false, true, false, Then::Taken},
        {"same ids, an earlier boot", false, false, false, Then::Taken},
        {"D-Bus's id differs, this boot", true, true, false, Then::Taken},
        {"D-Bus's id differs, another boot (another clone's)", true, false, false, Then::Asked},
        {"same ids, this boot, a live holder, no OS locks", false, true, true, Then::Refused},
        {"D-Bus's id differs, this boot, a live holder, no OS locks", true, true, true,
         Then::Refused},
        {"D-Bus's id differs, another boot, a live holder, no OS locks", true, false, true,
         Then::Asked},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(Put(ids + "etc", QByteArray::fromStdString(etcId + "\n")));
        ASSERT_TRUE(
            Put(ids + "dbus", QByteArray::fromStdString((r.idsDiffer ? dbusId : etcId) + "\n")));
        KvSetMachineIdFiles(ids + "etc", ids + "dbus");
        const std::string dir = Dir(("clone" + std::to_string(n++)).c_str());
        std::optional<OtherHolder> kv;
        long long pid = gone;
        if (r.live) {
            ASSERT_TRUE(kv.emplace(LockOf(dir), true, false).Locked());
            pid = PidOfLock(dir);
            kv_seam::FailFlock(ENOLCK);
        }
        const QByteArray text = QByteArray::fromStdString(
            std::to_string(pid) + "\nKV\n" + QSysInfo::machineHostName().toStdString() + "\n" +
            KvDbusMachineId() + "\n" + (r.thisBoot ? KvBootId() : std::string("another-boot")) +
            "\n");
        ASSERT_TRUE(Put(LockOf(dir), text));
        responder_.questions.clear();
        responder_.Answer(IDNO);
        const bool taken = KvLockWorkDir(dir);
        EXPECT_EQ(taken, r.then == Then::Taken);
        if (r.then == Then::Taken) {
            EXPECT_TRUE(responder_.questions.empty());
        } else {
            ASSERT_EQ(responder_.questions.size(), 1u);
            EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK,
                      r.then == Then::Asked ? MB_YESNO : MB_OK)
                << responder_.questions[0].text;
            EXPECT_EQ(Bytes(LockOf(dir)), text);
        }
        KvReleaseWorkDirLock();
        kv_seam::FailFlock(0);
        KvSetMachineIdFiles("", "");
    }
}

// The lock's watch is read on a thread of its own, whatever the window does: a folder where more
// files are renamed than the watch's queue holds (each save renames a temporary over a file) while
// the window reads nothing and checks nothing loses no report there, and the lock then moved away
// and back is told as that (or, where the queue was lost even so, as a queue lost while the lock
// changed: never as a backup). The frame itself reads nothing of the watch.
TEST_F(WorkDirLock, TheWatchIsReadOnAThreadOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(InTheApp());
    const std::string dir = Dir("drained");
    CMainFrame frame;
    ASSERT_TRUE(KvLockWorkDir(dir));
    G_strWorkPath = dir;
    frame.m_bProjectOpen = 1;
    ASSERT_TRUE(frame.CheckWorkDir());
    ASSERT_GE(KvWorkDirLockWatchFd(), 0);
    long queued = 16384;
    if (std::FILE *f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
        if (std::fscanf(f, "%ld", &queued) != 1)
            queued = 16384;
        std::fclose(f);
    }
    const std::string a = dir + "A.DAT", b = dir + "B.DAT";
    ASSERT_TRUE(Put(a, "x"));
    for (long i = 0; i < queued; ++i) { // four reports each, twice the queue
        ASSERT_EQ(::rename(a.c_str(), b.c_str()), 0);
        ASSERT_EQ(::rename(b.c_str(), a.c_str()), 0);
    }
    const std::string lock = LockOf(dir), away = dir + "away";
    ASSERT_EQ(::rename(lock.c_str(), away.c_str()), 0);
    ASSERT_EQ(::rename(away.c_str(), lock.c_str()), 0);
    responder_.questions.clear();
    EXPECT_FALSE(frame.CheckWorkDir());
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &said = responder_.questions[0].text;
    EXPECT_TRUE(said.find("已被另一个进程移动、替换或改写") != std::string::npos ||
                said.find("本窗口没能跟上") != std::string::npos)
        << said;
    EXPECT_EQ(said.find("备份"), std::string::npos) << said;
    EXPECT_EQ(frame.m_bProjectOpen, 0);
    EXPECT_EQ(KvWorkDirLockWatchFd(), -1) << "released with the project";
}

// Where the lock's watch cannot be set on a local file system, its name is still looked at at each
// check, and the opening can say why it is not watched and what to do: inotify's instances or
// watches used up (by the seam), or a folder this user may write and enter but not list (0733; a
// child of another uid, as root lists any folder). The watch is tried again at each check; once
// set, nothing more is said and a name moved away and back is seen.
TEST_F(WorkDirLock, ALockThatCannotBeWatchedIsToldWithWhyAndWhatToDo) {
    const struct {
        const char *name;
        int err;
        std::vector<std::string> said;
    } rows[] = {
        {"instances used up",
         EMFILE,
         {"没有受到监视", "fs.inotify.max_user_instances", "监视文件的程序", "暂时移走又放回"}},
        {"watches used up",
         ENOSPC,
         {"没有受到监视", "fs.inotify.max_user_watches", "监视文件的程序", "暂时移走又放回"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(r.name);
        KvSetLockWatchRefused(r.err);
        ASSERT_TRUE(KvLockWorkDir(dir));
        G_strWorkPath = dir;
        EXPECT_TRUE(KvWorkPathNamesOpenedDir());
        EXPECT_EQ(KvWorkDirLockWatchFd(), -1);
        const std::string text = KvWorkDirLockUnwatchedText();
        for (const std::string &w : r.said)
            EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
        KvSetLockWatchRefused(0);
        EXPECT_TRUE(KvWorkPathNamesOpenedDir());
        EXPECT_GE(KvWorkDirLockWatchFd(), 0) << "set at the check's try";
        EXPECT_EQ(KvWorkDirLockUnwatchedText(), "");
        const std::string lock = LockOf(dir), away = dir + "away";
        ASSERT_EQ(::rename(lock.c_str(), away.c_str()), 0);
        ASSERT_EQ(::rename(away.c_str(), lock.c_str()), 0);
        EXPECT_FALSE(KvWorkPathNamesOpenedDir());
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
    }
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string dir = Dir("unlisted");
    ASSERT_EQ(::chmod(dir.c_str(), 0733), 0);
    ChildRun unlisted(
        [&] {
            if (!KvLockWorkDir(dir))
                return '0';
            G_strWorkPath = dir;
            const std::string text = KvWorkDirLockUnwatchedText();
            return KvLockedWorkDir() != dir      ? 'l'
                   : KvWorkDirLockWatchFd() >= 0 ? 'w'
                   : !KvWorkPathNamesOpenedDir() ? 'c'
                   : text.find("不能列出") == std::string::npos ||
                           text.find("读权限") == std::string::npos
                       ? 't'
                       : '1';
        },
        kv_seam::kForeignId, kv_seam::kForeignId);
    EXPECT_EQ(unlisted.Result(), '1')
        << "0: not opened, l: not locked, w: watched, c: closed, t: not told why or what to do";
}

// In a 3775 folder, member T takes over in place colleague C's dead lock (the folder keeps C's
// file); C then removes it, as its owner may, and member X opens the project with a lock of its
// own. T's next save of the project file or of an item's record, and its next run, write nothing
// and say why; T's release leaves X's lock as it is.
TEST_F(WorkDirLock, ALockTakenOverInPlaceAndRemovedByItsOwnerStopsTheFirstHoldersWrites) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t c = kv_seam::kForeignId, t = c + 1, x = c + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string dir = Dir("taken");
    ASSERT_EQ(::chown(dir.c_str(), 0, group), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
    ASSERT_EQ(ChildRun([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, c, group).Result(), '1');
    TwoStepChild kv(
        [&] {
            if (!KvLockWorkDir(dir))
                return '0';
            G_strWorkPath = dir;
            struct stat st {};
            return ::stat(LockOf(dir).c_str(), &st) == 0 && st.st_uid == c ? '1' : 'n';
        },
        [&] {
            responder_.questions.clear();
            const bool told = !KvCheckWorkDirHolds("数据没有保存，没有写入任何文件。") &&
                              responder_.questions.size() == 1 &&
                              responder_.questions[0].text.find("已被删除") != std::string::npos;
            const int written = G_GongCheng.WritePrj();
            KvReleaseWorkDirLock();
            return !told ? 't' : written != 0 || Exists(dir + CGongCheng::kFileName) ? 'w' : '1';
        },
        kv_user::Ids{t, group, {group}});
    ASSERT_EQ(kv.First(), '1') << "n: not taken over in place";
    ASSERT_EQ(
        ChildRun([&] { return ::unlink(LockOf(dir).c_str()) == 0 ? '1' : '0'; }, c, group).Result(),
        '1');
    ChildRun other([&] { return KvLockWorkDir(dir) && PidOfLock(dir) == ::getpid() ? '1' : '0'; },
                   x, group);
    ASSERT_EQ(other.Result(), '1');
    const QByteArray lock = Bytes(LockOf(dir));
    EXPECT_EQ(kv.Then(), '1') << "t: not told, w: written";
    EXPECT_EQ(Bytes(LockOf(dir)), lock);
}

// The holder's check watches the lock's name: a name that let go of T's file, even for a moment
// (moved away and back; hidden by `ln` and `rm` while X opens, saves and closes the project, then
// linked back), closes its project, and nothing else does where T holds the lock's OS lock: a
// write into it (a same-size `ftruncate`, one byte appended: no other KV can take it meanwhile),
// a link made and removed elsewhere (a `cp -al` backup), a same-mode chmod, `chmod -R`/`chgrp -R`,
// a touch, an extended attribute. In group folders (2775; 3775 with the lock member M's file, taken
// over in place by T), T's KV holds the project. Any local file system is watched (ramfs, by the
// seam of its type), and where the watch cannot be set (inotify used up, by the seam) the name
// alone is looked at: harmless acts close nothing there either. Where the file system keeps no
// OS locks (flock's ENOLCK, by the seam) a write closes. On a network file system (by the seam)
// the same: harmless acts close nothing, a name that let go or a copy put in its place closes, and
// without OS locks another KV's text written in place does. Beside a flood of renames in the
// folder while T's KV checks nothing (its watch read by its own thread), harmless acts after it
// close nothing, and a name hidden and linked back amid it, X opening and saving meanwhile,
// closes, told as a lost queue where the queue was lost. Where it changed, T's next command says
// so, writes nothing, and T's release leaves the lock and the record at their names as they were
// (X's record, in 3775); else T's check holds and T saves. Root ignores modes, so every KV here is
// a child of another uid.
TEST_F(WorkDirLock, TheLocksNameLettingGoClosesTheProjectAndNothingHarmlessDoes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as several members of a group";
    const gid_t group = kv_seam::kForeignId;
    const uid_t t = kv_seam::kForeignId, m = t + 1, x = t + 2;
    ASSERT_EQ(::chmod(root_.path().toStdString().c_str(), 0755), 0);
    const std::string elsewhere = Dir("elsewhere");
    enum class Act {
        MovedAwayAndBack,
        HiddenAndLinkedBack,
        Appended,
        CutToItsLength,
        LinkedAndUnlinked,
        SameMode,
        Recursive,
        Touched,
        Attribute,
        Replaced,  // moved away, a copy of it put at its name
        Rewritten, // another KV's text written over it in place
        Nothing
    };
    enum class Road { Watched, Unwatched, NoOsLocks, Network, NetworkNoOsLocks };
    enum class Flood { None, Before, During };   // renames flooding the folder, before or amid it
    constexpr unsigned long kRamfs = 0x858458f6; // outside the six the watch once kept to
    const char *const kByName = "已被另一个进程移动、替换或改写";
    const char *const kGone = "已被删除或换成了另一个文件";
    const char *const kLost = "工程文件夹在短时间内有大量文件被改名或删除，本窗口没能跟上";
    struct Row {
        const char *name;
        mode_t mode;
        Act act;
        Road road;
        unsigned long fsType; // as the seam shows it; 0: its own
        const char *said;     // nullptr: it stays open
        Flood flood = Flood::None;
    };
    const Row rows[] = {
        {"moved away and back, 2775", 02775, Act::MovedAwayAndBack, Road::Watched, 0, kByName},
        {"moved away and back, 3775, M's file", 03775, Act::MovedAwayAndBack, Road::Watched, 0,
         kByName},
        {"hidden by ln and rm, linked back, 2775", 02775, Act::HiddenAndLinkedBack, Road::Watched,
         0, kByName},
        {"hidden by ln and rm, linked back, 3775, M's file", 03775, Act::HiddenAndLinkedBack,
         Road::Watched, 0, kByName},
        {"ramfs: moved away and back", 02775, Act::MovedAwayAndBack, Road::Watched, kRamfs,
         kByName},
        {"one byte appended by another", 02775, Act::Appended, Road::Watched, 0, nullptr},
        {"one byte appended by another, 3775", 03775, Act::Appended, Road::Watched, 0, nullptr},
        {"cut to its own length by another", 02775, Act::CutToItsLength, Road::Watched, 0, nullptr},
        {"linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Watched, 0, nullptr},
        {"chmod to its own mode", 02775, Act::SameMode, Road::Watched, 0, nullptr},
        {"chmod -R, chgrp -R", 02775, Act::Recursive, Road::Watched, 0, nullptr},
        {"touched", 02775, Act::Touched, Road::Watched, 0, nullptr},
        {"an extended attribute", 02775, Act::Attribute, Road::Watched, 0, nullptr},
        {"taken over in place, left alone", 03775, Act::Nothing, Road::Watched, 0, nullptr},
        {"the folder flooded with renames", 02775, Act::Nothing, Road::Watched, 0, nullptr,
         Flood::Before},
        {"flooded, then touched", 02775, Act::Touched, Road::Watched, 0, nullptr, Flood::Before},
        {"flooded, then chmod to its own mode", 02775, Act::SameMode, Road::Watched, 0, nullptr,
         Flood::Before},
        {"flooded, then linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked,
         Road::Watched, 0, nullptr, Flood::Before},
        {"hidden by ln and rm, linked back, amid a flood", 02775, Act::HiddenAndLinkedBack,
         Road::Watched, 0, kByName, Flood::During},
        {"ramfs: linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Watched,
         kRamfs, nullptr},
        {"ramfs: chmod to its own mode", 02775, Act::SameMode, Road::Watched, kRamfs, nullptr},
        {"ramfs: touched", 02775, Act::Touched, Road::Watched, kRamfs, nullptr},
        {"unwatched: linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Unwatched,
         0, nullptr},
        {"unwatched: chmod to its own mode", 02775, Act::SameMode, Road::Unwatched, 0, nullptr},
        {"unwatched: touched", 02775, Act::Touched, Road::Unwatched, 0, nullptr},
        {"unwatched: one byte appended", 02775, Act::Appended, Road::Unwatched, 0, nullptr},
        {"no OS locks: one byte appended", 02775, Act::Appended, Road::NoOsLocks, 0, kByName},
        {"no OS locks: touched", 02775, Act::Touched, Road::NoOsLocks, 0, nullptr},
        {"NFS: linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Network,
         NFS_SUPER_MAGIC, nullptr},
        {"NFS: chmod to its own mode", 02775, Act::SameMode, Road::Network, NFS_SUPER_MAGIC,
         nullptr},
        {"NFS: touched", 02775, Act::Touched, Road::Network, NFS_SUPER_MAGIC, nullptr},
        {"NFS: an extended attribute", 02775, Act::Attribute, Road::Network, NFS_SUPER_MAGIC,
         nullptr},
        {"NFS: moved away and back", 02775, Act::MovedAwayAndBack, Road::Network, NFS_SUPER_MAGIC,
         kByName},
        {"NFS: moved away, a copy in its place", 02775, Act::Replaced, Road::Network,
         NFS_SUPER_MAGIC, kGone},
        {"NFS: taken over in place, left alone", 03775, Act::Nothing, Road::Network,
         NFS_SUPER_MAGIC, nullptr},
        {"FUSE: linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Network,
         FUSE_SUPER_MAGIC, nullptr},
        {"FUSE: touched", 02775, Act::Touched, Road::Network, FUSE_SUPER_MAGIC, nullptr},
        {"FUSE: moved away, a copy in its place", 02775, Act::Replaced, Road::Network,
         FUSE_SUPER_MAGIC, kGone},
        {"overlay: chmod to its own mode", 02775, Act::SameMode, Road::Network,
         OVERLAYFS_SUPER_MAGIC, nullptr},
        {"overlay: linked elsewhere and unlinked", 02775, Act::LinkedAndUnlinked, Road::Network,
         OVERLAYFS_SUPER_MAGIC, nullptr},
        {"overlay: moved away and back", 02775, Act::MovedAwayAndBack, Road::Network,
         OVERLAYFS_SUPER_MAGIC, kByName},
        {"NFS, no OS locks: touched", 02775, Act::Touched, Road::NetworkNoOsLocks, NFS_SUPER_MAGIC,
         nullptr},
        {"NFS, no OS locks: another KV's text written in place", 02775, Act::Rewritten,
         Road::NetworkNoOsLocks, NFS_SUPER_MAGIC, kByName},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string dir = Dir(("watched" + std::to_string(n++)).c_str());
        ASSERT_EQ(::chown(dir.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(dir.c_str(), r.mode), 0);
        const std::string lock = LockOf(dir), prj = dir + CGongCheng::kFileName;
        if (r.mode & S_ISVTX) // M's KV killed holding it: M's file, which the folder keeps
            ASSERT_EQ(ChildRun([&] { return KvLockWorkDir(dir) ? '1' : '0'; }, m, group).Result(),
                      '1');
        TwoStepChild kv(
            [&] {
                KvSetFileSystemTypeSeen(r.fsType);
                KvSetLockWatchRefused(r.road == Road::Unwatched ? ENOSPC : 0);
                if (r.road == Road::NoOsLocks || r.road == Road::NetworkNoOsLocks)
                    kv_seam::FailFlock(ENOLCK);
                if (!KvLockWorkDir(dir))
                    return '0';
                G_strWorkPath = dir;
                struct stat st {};
                if (::stat(lock.c_str(), &st) != 0 || st.st_uid != ((r.mode & S_ISVTX) ? m : t))
                    return 'n';
                if ((KvWorkDirLockWatchFd() >= 0) != (r.road != Road::Unwatched))
                    return 'u';
                return KvWorkPathNamesOpenedDir() ? '1' : 'c';
            },
            [&] {
                responder_.questions.clear();
                const bool holds = KvCheckWorkDirHolds("数据没有保存，没有写入任何文件。");
                const std::string said =
                    responder_.questions.size() == 1 ? responder_.questions[0].text : "";
                // Amid a flood, a lost queue is told as that.
                const bool told =
                    r.said &&
                    (said.find(r.said) != std::string::npos ||
                     (r.flood != Flood::None && said.find(kLost) != std::string::npos)) &&
                    said.find("工程须重新打开") != std::string::npos &&
                    said.find("备份") == std::string::npos;
                const int written = G_GongCheng.WritePrj();
                KvReleaseWorkDirLock();
                if (holds)
                    return responder_.questions.empty() && written != 0 ? 'h' : 'w';
                return !told ? 't' : written != 0 ? 'w' : 'c';
            },
            kv_user::Ids{t, group, {group}});
        ASSERT_EQ(kv.First(), '1')
            << "0: refused, n: not taken over in place, c: not held, u: watched or not, wrongly";
        const auto as = [&](uid_t who, std::function<bool()> act) {
            return ChildRun([act] { return act() ? '1' : '0'; }, who, group).Result() == '1';
        };
        // X opens the project while the name is away, saves its project file and closes it.
        const auto xOpensSavesAndCloses = [&] {
            return ChildRun(
                       [&] {
                           if (!KvLockWorkDir(dir))
                               return '0';
                           G_strWorkPath = dir;
                           const int written = G_GongCheng.WritePrj();
                           KvReleaseWorkDirLock();
                           return written != 0 ? '1' : 'w';
                       },
                       x, group)
                       .Result() == '1';
        };
        // More renames in the folder than the watch's queue holds (each way two reports), made by
        // a colleague's program beside T's KV, which checks nothing meanwhile.
        std::optional<kv_user::Child> flooding;
        if (r.flood != Flood::None) {
            flooding.emplace(
                [&] {
                    const std::string a = dir + "flood.a", b = dir + "flood.b";
                    if (!Put(a, "x"))
                        return '0';
                    long queued = 16384;
                    if (std::FILE *f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
                        if (std::fscanf(f, "%ld", &queued) != 1)
                            queued = 16384;
                        std::fclose(f);
                    }
                    for (long i = 0; i < queued; ++i)
                        if (::rename(a.c_str(), b.c_str()) != 0 ||
                            ::rename(b.c_str(), a.c_str()) != 0)
                            return '0';
                    return ::unlink(a.c_str()) == 0 ? '1' : '0';
                },
                kv_user::Ids{m, group, {group}});
            if (r.flood == Flood::Before) {
                ASSERT_EQ(flooding->Result(), '1');
                flooding.reset();
            }
        }
        const std::string away = dir + "away", hidden = dir + ".h";
        switch (r.act) {
        case Act::MovedAwayAndBack:
            ASSERT_TRUE(as(m, [&] { return ::rename(lock.c_str(), away.c_str()) == 0; }));
            ASSERT_TRUE(xOpensSavesAndCloses());
            ASSERT_TRUE(as(m, [&] { return ::rename(away.c_str(), lock.c_str()) == 0; }));
            break;
        case Act::HiddenAndLinkedBack:
            ASSERT_TRUE(as(m, [&] {
                return ::link(lock.c_str(), hidden.c_str()) == 0 && ::unlink(lock.c_str()) == 0;
            }));
            ASSERT_TRUE(xOpensSavesAndCloses());
            ASSERT_TRUE(as(m, [&] {
                return ::link(hidden.c_str(), lock.c_str()) == 0 && ::unlink(hidden.c_str()) == 0;
            }));
            break;
        case Act::Appended:
            ASSERT_TRUE(as(m, [&] {
                const int fd = ::open(lock.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                const bool done = fd >= 0 && ::write(fd, "x", 1) == 1;
                if (fd >= 0)
                    ::close(fd);
                return done;
            }));
            break;
        case Act::CutToItsLength:
            ASSERT_TRUE(as(m, [&] {
                const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
                struct stat st {};
                const bool done =
                    fd >= 0 && ::fstat(fd, &st) == 0 && ::ftruncate(fd, st.st_size) == 0;
                if (fd >= 0)
                    ::close(fd);
                return done;
            }));
            break;
        case Act::LinkedAndUnlinked:
            ASSERT_EQ(::link(lock.c_str(), (elsewhere + "backup.lock").c_str()), 0);
            ASSERT_EQ(::unlink((elsewhere + "backup.lock").c_str()), 0);
            break;
        case Act::SameMode: {
            struct stat st {};
            ASSERT_EQ(::stat(lock.c_str(), &st), 0);
            ASSERT_EQ(::chmod(lock.c_str(), st.st_mode & 07777), 0);
            break;
        }
        case Act::Recursive: {
            const std::string command = "chmod -R g+rw '" + dir + "' && chgrp -R " +
                                        std::to_string(group) + " '" + dir + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            break;
        }
        case Act::Touched:
            ASSERT_EQ(::utime(lock.c_str(), nullptr), 0);
            break;
        case Act::Attribute:
            if (::setxattr(lock.c_str(), "user.backup", "1", 1, 0) != 0)
                ASSERT_TRUE(errno == ENOTSUP) << "an attribute the file system takes";
            break;
        case Act::Replaced:
            ASSERT_TRUE(as(m, [&] {
                const QByteArray bytes = Bytes(lock);
                return ::rename(lock.c_str(), away.c_str()) == 0 && Put(lock, bytes);
            }));
            break;
        case Act::Rewritten:
            ASSERT_TRUE(as(x, [&] {
                const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
                const std::string text = "4711\nanother-host\n";
                const bool done = fd >= 0 && ::pwrite(fd, text.data(), text.size(), 0) ==
                                                 static_cast<ssize_t>(text.size());
                if (fd >= 0)
                    ::close(fd);
                return done;
            }));
            break;
        case Act::Nothing:
            break;
        }
        if (flooding)
            ASSERT_EQ(flooding->Result(), '1');
        const QByteArray lockBytes = Bytes(lock), recordBytes = Bytes(RecordOf(dir)),
                         prjBytes = Bytes(prj);
        struct stat lockBefore {
        }, recordBefore{};
        ASSERT_EQ(::stat(lock.c_str(), &lockBefore), 0);
        const bool recorded = ::stat(RecordOf(dir).c_str(), &recordBefore) == 0;
        EXPECT_EQ(kv.Then(), r.said ? 'c' : 'h')
            << "c: closed, h: holds and saves, t: not told, w: written after a change, or no save";
        if (!r.said)
            continue;
        EXPECT_EQ(Bytes(prj), prjBytes) << "nothing written";
        struct stat lockAfter {
        }, recordAfter{};
        EXPECT_EQ(::stat(lock.c_str(), &lockAfter), 0) << "the lock left at its name";
        EXPECT_EQ(lockAfter.st_ino, lockBefore.st_ino);
        EXPECT_EQ(Bytes(lock), lockBytes);
        EXPECT_EQ(::stat(RecordOf(dir).c_str(), &recordAfter) == 0, recorded)
            << "the record left at its name";
        if (recorded) {
            EXPECT_EQ(recordAfter.st_ino, recordBefore.st_ino);
            EXPECT_EQ(Bytes(RecordOf(dir)), recordBytes);
        }
    }
}

// The record beside the lock reads back what was written, and anything else is refused whole:
// it then gives a refusal no holder to name.
TEST(LockRecord, ReadsWhatIsWrittenAndRefusesAnythingElse) {
    KvLockRecord written;
    written.pid = 4711;
    written.host = "kv-host";
    written.dev = 2049;
    written.ino = 18446744073709551615ull; // the largest inode a file system can give
    written.canonical = "/home/rf/工程A";
    KvLockRecord read;
    ASSERT_TRUE(KvParseLockRecord(KvLockRecordText(written), read));
    EXPECT_EQ(read.pid, 4711);
    EXPECT_EQ(read.host, "kv-host");
    EXPECT_EQ(read.dev, 2049u);
    EXPECT_EQ(read.ino, written.ino);
    EXPECT_EQ(read.canonical, written.canonical);

    const struct {
        const char *name, *text;
    } refused[] = {
        {"a line missing", "4711\nh\n1\n2\n"},
        {"a line more", "4711\nh\n1\n2\n/p\nx\n"},
        {"last line end missing", "4711\nh\n1\n2\n/p"},
        {"no path", "4711\nh\n1\n2\n\n"},
        {"pid 0", "0\nh\n1\n2\n/p\n"},
        {"negative pid", "-5\nh\n1\n2\n/p\n"},
        {"pid beyond any process", "4294967296\nh\n1\n2\n/p\n"},
        {"signed device", "4711\nh\n+1\n2\n/p\n"},
        {"inode beyond 64 bits", "4711\nh\n1\n18446744073709551616\n/p\n"},
        {"blank in a number", "4711 \nh\n1\n2\n/p\n"},
        {"CR line ends", "4711\r\nh\r\n1\r\n2\r\n/p\r\n"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        KvLockRecord kept = read;
        EXPECT_FALSE(KvParseLockRecord(c.text, kept));
        EXPECT_EQ(kept.pid, read.pid);
        EXPECT_EQ(kept.canonical, read.canonical);
    }
}
