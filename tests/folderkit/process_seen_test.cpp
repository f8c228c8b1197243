// What this user sees of a process: gone, running this program or another, or
// hidden by /proc (hidepid); its start time, no later than now.
#include "../support/btrfs_loop.h"
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/pid_namespace.h"
#include "folderkit/process_seen.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A child that runs until killed: a copy of this program, or /bin/sleep.
pid_t Start(bool other) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (other)
            ::execl("/bin/sleep", "sleep", "60", static_cast<char *>(nullptr));
        ::pause();
        ::_exit(0);
    }
    ::usleep(100000); // its exec done
    return pid;
}

void Stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}
} // namespace

TEST(ProcessSeen, TellsGoneRunningOursOrOtherAndHidden) {
    kv_seam::Scope seam;
    const long long now = static_cast<long long>(std::time(nullptr));
    const pid_t ours = Start(false), other = Start(true);
    const KvProcessSeen a = KvSeeProcess(ours), b = KvSeeProcess(other);
    EXPECT_EQ(a.state, KvProcessState::Runs);
    EXPECT_EQ(a.program, KvProgramSeen::Ours);
    EXPECT_EQ(a.owner, ::geteuid());
    EXPECT_GE(a.startTime, now - 5); // started just now: the slack of whole seconds
    EXPECT_LE(a.startTime, now + 5);
    EXPECT_EQ(b.state, KvProcessState::Runs);
    EXPECT_EQ(b.program, KvProgramSeen::Other);
    kv_seam::FailStat("/proc/" + std::to_string(ours), ENOENT); // as hidepid shows it
    EXPECT_EQ(KvSeeProcess(ours).state, KvProcessState::Hidden);
    EXPECT_EQ(KvSeeProcess(ours).startTime, -1);
    kv_seam::Reset();
    Stop(ours);
    Stop(other);
    EXPECT_EQ(KvSeeProcess(ours).state, KvProcessState::Gone);
    EXPECT_EQ(KvSeeProcess(0).state, KvProcessState::Gone);
}

// A process /proc hides is this user's where the kernel lets this user signal it, another
// user's where it says EPERM.
TEST(ProcessSeen, AHiddenProcessIsOursWhereItMayBeSignalled) {
    kv_seam::Scope seam;
    const pid_t ours = Start(false);
    kv_seam::FailStat("/proc/" + std::to_string(ours), ENOENT); // as hidepid shows it
    const KvProcessSeen seen = KvSeeProcess(ours);
    EXPECT_EQ(seen.state, KvProcessState::Hidden);
    EXPECT_TRUE(seen.signalled);
    if (::geteuid() == 0) {
        const char other = kv_user::RunChar({kv_seam::kForeignId, kv_seam::kForeignId, {}}, [&] {
            const KvProcessSeen s = KvSeeProcess(ours);
            return s.state != KvProcessState::Hidden ? 'v' : s.signalled ? 's' : 'h';
        });
        EXPECT_EQ(other, 'h');
    }
    kv_seam::Reset();
    Stop(ours);
}

// One read of /proc/locks gives every file's holders: an exclusive lock, a shared one, none; a
// file whose line a read misses is read for again, a bounded number of times.
TEST(FlockTable, NamesEachFilesHoldersAndIsReadAgainForAMissingLine) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_flocks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct File {
        int fd;
        struct stat st;
    } files[3];
    for (int i = 0; i < 3; ++i) {
        const std::string path = (dir / std::to_string(i)).string();
        files[i].fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(files[i].fd, 0);
        ASSERT_EQ(::fstat(files[i].fd, &files[i].st), 0);
    }
    ASSERT_EQ(::flock(files[0].fd, LOCK_EX), 0);
    ASSERT_EQ(::flock(files[1].fd, LOCK_SH), 0);
    const KvFlockTable table = KvFlockTable::Read();
    const auto *ex = table.Find(files[0].st.st_dev, files[0].st.st_ino);
    const auto *sh = table.Find(files[1].st.st_dev, files[1].st.st_ino);
    ASSERT_TRUE(ex && sh);
    ASSERT_EQ(ex->size(), 1u);
    EXPECT_EQ((*ex)[0].pid, ::getpid());
    EXPECT_TRUE((*ex)[0].write);
    ASSERT_EQ(sh->size(), 1u);
    EXPECT_FALSE((*sh)[0].write);
    EXPECT_EQ(table.Find(files[2].st.st_dev, files[2].st.st_ino), nullptr);
    EXPECT_EQ(KvFlockLook().HoldersOfHeld(files[0].st.st_dev, files[0].st.st_ino).size(), 1u);

    // Missed by the first read: found by the next.
    KvHideFlockLines(files[0].st.st_dev, files[0].st.st_ino, 1);
    KvFlockLook look;
    EXPECT_EQ(look.HoldersOfHeld(files[0].st.st_dev, files[0].st.st_ino).size(), 1u);
    EXPECT_TRUE(look.SeesOwnLocks());
    // Missed by every read: unseen, after a few reads.
    KvHideFlockLines(files[1].st.st_dev, files[1].st.st_ino, 1000);
    KvFlockLook again;
    EXPECT_TRUE(again.HoldersOfHeld(files[1].st.st_dev, files[1].st.st_ino).empty());
    EXPECT_TRUE(again.HoldersOfHeld(files[1].st.st_dev, files[1].st.st_ino).empty());
    KvHideFlockLines(files[1].st.st_dev, files[1].st.st_ino, 0);
    // The pass reads no more once its rereads are spent: a line that shows now is not seen.
    EXPECT_TRUE(again.HoldersOfHeld(files[1].st.st_dev, files[1].st.st_ino).empty());
    for (const File &f : files)
        ::close(f.fd);
    std::filesystem::remove_all(dir);
}

// The table read in blocks of any size finds every lock's line, those a block cuts in two among
// them; a line longer than any lock's is skipped whole, and the line after it is read.
TEST(FlockTable, LinesCutBetweenBlocksAreReadWhole) {
    std::string text;
    const auto line = [&text](int n, const char *type, const char *rw, long long pid, unsigned dev,
                              unsigned long long ino) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%d: %s  ADVISORY  %s %lld 00:%x:%llu 0 EOF\n", n, type, rw,
                      pid, dev, ino);
        text += buf;
    };
    constexpr int kLines = 3000;
    for (int i = 1; i <= kLines; ++i) {
        if (i == 1500) // no lock's line is this long: skipped, never read as the lock it starts as
            text +=
                "1500: FLOCK  ADVISORY  WRITE 77 00:2a:999999 0 EOF" + std::string(400, ' ') + "\n";
        if (i % 10 == 0)
            text += std::to_string(i) + ": -> FLOCK  ADVISORY  WRITE 9 00:2a:" + std::to_string(i) +
                    " 0 EOF\n"; // a waiter: holds nothing
        line(i, i % 7 == 0 ? "POSIX " : "FLOCK ", i % 3 == 0 ? "READ " : "WRITE", 1000 + i, 0x2a,
             static_cast<unsigned long long>(i));
    }
    const int fd = ::memfd_create("locks", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    for (const size_t block : {size_t{1}, size_t{7}, size_t{100}, size_t{254}, size_t{255},
                               size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(block);
        ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        const KvFlockTable table = KvFlockTable::ReadFrom(fd, block);
        int found = 0;
        for (int i = 1; i <= kLines; ++i) {
            const auto *h = table.Find(makedev(0, 0x2a), static_cast<unsigned long long>(i));
            if (i % 7 == 0) { // no flock
                EXPECT_EQ(h, nullptr) << i;
                continue;
            }
            ASSERT_NE(h, nullptr) << i;
            ASSERT_EQ(h->size(), 1u) << i;
            EXPECT_EQ((*h)[0].pid, 1000 + i);
            EXPECT_EQ((*h)[0].write, i % 3 != 0);
            ++found;
        }
        EXPECT_EQ(found, kLines - kLines / 7);
        EXPECT_EQ(table.Find(makedev(0, 0x2a), 999999), nullptr);
    }
    ::close(fd);
}

// A read of /proc/locks judges a file free only where it was made after the file was opened; one
// read serves every file opened before it; a read shown stale is older than every file. Through
// the device seam a file is found by the device /proc/locks names it by (btrfs), not stat's.
TEST(FlockLook, AReadAfterAFileWasOpenedServesItAndEveryFileBefore) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_flooks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int fds[2];
    struct stat st[2];
    for (int i = 0; i < 2; ++i) {
        fds[i] = ::open((dir / std::to_string(i)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fds[i], 0);
        ASSERT_EQ(::fstat(fds[i], &st[i]), 0);
        ASSERT_EQ(::flock(fds[i], LOCK_EX), 0);
    }
    KvFlockLook look;
    const unsigned long long first = look.Opened();
    EXPECT_FALSE(look.ReadSince(first)); // nothing read yet
    EXPECT_EQ(look.HoldersSince(st[0].st_dev, st[0].st_ino, first).size(), 1u);
    EXPECT_TRUE(look.ReadSince(first));
    const unsigned long long second = look.Opened(); // a file opened after that read
    EXPECT_FALSE(look.ReadSince(second));
    look.ReadAgain();
    EXPECT_TRUE(look.ReadSince(second));
    EXPECT_TRUE(look.ReadSince(first));
    // A read the seam shows stale (an earlier holder of the inode) serves no file: the next look
    // since a file was opened reads again, and sees its true holder.
    KvShowStaleFlockHolder(st[1].st_dev, st[1].st_ino, 1, 1);
    look.ReadAgain();
    EXPECT_FALSE(look.ReadSince(first));
    const std::vector<KvLockHolder> holders = look.HoldersSince(st[1].st_dev, st[1].st_ino, second);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, ::getpid());

    constexpr unsigned long long kLocksDev = 0xfffe;
    KvSeeFlockDeviceAs(st[0].st_dev, kLocksDev);
    EXPECT_EQ(KvFlockDevice(fds[0]), kLocksDev);
    KvFlockLook onBtrfs;
    EXPECT_EQ(onBtrfs.DeviceOf(fds[0], st[0].st_dev), kLocksDev);
    EXPECT_EQ(onBtrfs.HoldersOfHeld(kLocksDev, st[0].st_ino).size(), 1u);
    EXPECT_TRUE(onBtrfs.HoldersOfHeld(st[0].st_dev, st[0].st_ino).empty());
    KvSeeFlockDeviceAs(0, 0);
    EXPECT_EQ(KvFlockDevice(fds[0]), st[0].st_dev);
    for (const int fd : fds)
        ::close(fd);
    std::filesystem::remove_all(dir);
}

// A holder is proven by its own descriptor: an exclusive flock's description shows a lock line, a
// shared one's or a second open of the file's does not; /proc/locks' device is the mount's.
TEST(FlockProof, ADescriptorHoldingTheWriteLockProvesItsProcess) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_proof_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "lock").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    // Not a btrfs subvolume here: the table's lines name the file by stat's own device.
    EXPECT_EQ(KvFlockDevice(fd), st.st_dev);
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(KvFlockLook().Proves(::getpid(), st.st_dev, st.st_ino), KvHoldProof::Not);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(KvFlockLook().Proves(::getpid(), st.st_dev, st.st_ino), KvHoldProof::Not);
    ASSERT_EQ(::flock(other, LOCK_UN), 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(KvFlockLook().Proves(::getpid(), st.st_dev, st.st_ino), KvHoldProof::Holds);
    // Another file of the same inode number elsewhere is not this one.
    EXPECT_EQ(KvFlockLook().Proves(::getpid(), st.st_dev + 1, st.st_ino), KvHoldProof::Not);
    // Its description's locks unread: nothing is proven either way.
    KvHideFdinfoOf(::getpid());
    EXPECT_EQ(KvFlockLook().Proves(::getpid(), st.st_dev, st.st_ino), KvHoldProof::Unreadable);
    KvHideFdinfoOf(0);
    const pid_t gone = Start(false);
    Stop(gone);
    EXPECT_EQ(KvFlockLook().Proves(gone, st.st_dev, st.st_ino), KvHoldProof::Unreadable);
    ::close(other);
    ::close(fd);
    std::filesystem::remove_all(dir);
}

// A pass reads a holder's descriptors once for every file asked of it; again only where they lack
// the file and /proc/locks was read since (a lock taken after they were read).
TEST(FlockProof, AHoldersDescriptorsAreReadOnceAPass) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_proofs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<int> fds;
    std::vector<struct stat> sts;
    const auto lockNew = [&] {
        fds.push_back(
            ::open((dir / std::to_string(fds.size())).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        sts.emplace_back();
        ASSERT_GE(fds.back(), 0);
        ASSERT_EQ(::fstat(fds.back(), &sts.back()), 0);
        ASSERT_EQ(::flock(fds.back(), LOCK_EX), 0);
    };
    for (int i = 0; i < 20; ++i)
        lockNew();
    KvFlockLook look;
    for (const struct stat &st : sts)
        EXPECT_EQ(look.Proves(::getpid(), st.st_dev, st.st_ino), KvHoldProof::Holds);
    EXPECT_EQ(look.DescriptorReads(), 1);
    lockNew();
    // No line of it read since: the pass's descriptors stand.
    EXPECT_EQ(look.Proves(::getpid(), sts.back().st_dev, sts.back().st_ino), KvHoldProof::Not);
    EXPECT_EQ(look.DescriptorReads(), 1);
    look.ReadAgain();
    EXPECT_EQ(look.Proves(::getpid(), sts.back().st_dev, sts.back().st_ino), KvHoldProof::Holds);
    EXPECT_EQ(look.Proves(::getpid(), sts[0].st_dev, sts[0].st_ino), KvHoldProof::Holds);
    EXPECT_EQ(look.DescriptorReads(), 2);
    for (const int fd : fds)
        ::close(fd);
    std::filesystem::remove_all(dir);
}

// On btrfs, /proc/locks names the files of every subvolume by the file system's device, and two
// subvolumes' files may have one inode number: a holder of the file asked about is named where its
// own descriptor shows it holds that very file; another subvolume's holder of the same number is
// none of it; a candidate whose descriptors cannot be read is named, unconfirmed.
TEST(FlockHolder, OnBtrfsIsConfirmedThroughItsOwnDescriptor) {
    KvBtrfsLoop btrfs;
    if (!btrfs.Mounted())
        GTEST_SKIP() << "no btrfs file system may be mounted here";
    const std::string a = btrfs.Root() + "a", b = btrfs.Sub() + "b";
    const int fa = ::open(a.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int fb = ::open(b.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    struct stat sa {
    }, sb{};
    ASSERT_EQ(::fstat(fa, &sa), 0);
    ASSERT_EQ(::fstat(fb, &sb), 0);
    if (sa.st_ino != sb.st_ino || sa.st_dev == sb.st_dev)
        GTEST_SKIP() << "the two subvolumes' first files differ in inode here";
    EXPECT_EQ(KvFlockDevice(fa), KvFlockDevice(fb));
    EXPECT_NE(KvFlockDevice(fb), sb.st_dev);
    // A process holding a's lock, and none b's.
    kv_user::Child holder([&a] {
        const int fd = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
    });
    ASSERT_EQ(holder.Result(), '1');
    const long long pid = holder.Pid();
    const auto holderOf = [](int fd, const struct stat &st) {
        return KvFlockLook().HolderOf(st.st_dev, st.st_ino, KvFlockDevice(fd));
    };
    const KvFlockHolderSeen ofA = holderOf(fa, sa), ofB = holderOf(fb, sb);
    EXPECT_EQ(ofA.pid, pid);
    EXPECT_TRUE(ofA.confirmed);
    EXPECT_EQ(ofB.pid, 0) << "another subvolume's file of the same number";
    KvHideFdinfoOf(pid);
    const KvFlockHolderSeen unread = holderOf(fb, sb);
    KvHideFdinfoOf(0);
    EXPECT_EQ(unread.pid, pid);
    EXPECT_FALSE(unread.confirmed);
    holder.Release();
    ::close(fa);
    ::close(fb);
}

// A /proc of a child PID namespace (a container's, seen from outside it) shows no lock of this
// process: the pass reads it no more, and sees no holder of any file.
TEST(FlockTable, AProcOfAChildPidNamespaceIsReadNoMore) {
    std::string said;
    const pid_t child = InPidNamespace(
        true, true, [] { return std::string(); }, said);
    const pid_t first = child > 0 ? FirstOfPidNamespace(child) : 0;
    if (first <= 0) {
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        GTEST_SKIP() << "no PID namespace with its own /proc may be made here";
    }
    // A process of this namespace that sees the child namespace's /proc, holding a lock.
    const char seen = kv_user::RunChar({::geteuid(), ::getegid(), {}}, [first] {
        const int ns = ::open(("/proc/" + std::to_string(first) + "/ns/mnt").c_str(), O_RDONLY);
        if (ns < 0 || ::setns(ns, CLONE_NEWNS) != 0)
            return 'n';
        char path[] = "/tmp/kv_flock_XXXXXX";
        const int fd = ::mkstemp(path);
        struct stat st {};
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0)
            return 'n';
        ::unlink(path);
        KvFlockLook look;
        const bool none = look.HoldersOfHeld(st.st_dev, st.st_ino).empty();
        return look.SeesOwnLocks() ? 's' : none ? 'b' : 'h';
    });
    KillPidNamespace(child);
    if (seen == 'n')
        GTEST_SKIP() << "this process may not enter another mount namespace";
    EXPECT_EQ(seen, 'b');
}

// A mount's line of /proc/self/mountinfo read from its text: the line of the id asked, its
// device and type; a line whose numbers do not scan or leave their range is none, whatever follows.
TEST(MountInfo, AMountsLineGivesItsDeviceAndType) {
    const std::string ext4 =
                          "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext4 /dev/root rw\n",
                      fuse = "41 36 0:52 / /media/stick\\040one rw - fuseblk /dev/sdb1 rw\n";
    const struct {
        const char *name;
        std::string text;
        long long mnt;
        bool found;
        unsigned maj, min;
        const char *type;
    } rows[] = {
        {"the first of two", ext4 + fuse, 36, true, 98, 0, "ext4"},
        {"the second, a blank in its path", ext4 + fuse, 41, true, 0, 52, "fuseblk"},
        {"a last line without its end", "7 1 8:2 / / rw - btrfs /dev/sda2 rw", 7, true, 8, 2,
         "btrfs"},
        {"no type after its fields", "7 1 8:2 / / rw\n", 7, true, 8, 2, ""},
        {"no line of the id", ext4 + fuse, 37, false, 0, 0, ""},
        {"an id that is another's prefix", "360 35 98:0 / / rw - ext4 x rw\n", 36, false, 0, 0, ""},
        {"a major beyond its range", "36 35 4294967296:0 / / rw - ext4 x rw\n" + fuse, 36, false, 0,
         0, ""},
        {"an id beyond its range", "99999999999999999999 35 1:2 / / rw - ext4 x rw\n", 36, false, 0,
         0, ""},
        {"fields cut short", "36 35 98\n36 35 98:\n", 36, false, 0, 0, ""},
        {"a signed id", "-36 35 1:2 / / rw - ext4 x rw\n", -36, false, 0, 0, ""},
        {"empty", "", 36, false, 0, 0, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const KvMountSeen seen = KvMountInText(row.text, row.mnt);
        EXPECT_EQ(seen.found, row.found);
        EXPECT_EQ(seen.dev, row.found ? makedev(row.maj, row.min) : 0);
        EXPECT_EQ(seen.type, row.type);
    }
    // This system's own: a file's mount is found, of its file system's device where that has
    // one device (stat's; a btrfs subvolume's differs).
    char path[] = "/tmp/kv_mount_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const KvMountSeen own = KvMountOf(fd);
    EXPECT_TRUE(own.found);
    EXPECT_FALSE(own.type.empty());
    if (own.type != "btrfs") {
        EXPECT_EQ(own.dev, st.st_dev);
    }
    EXPECT_EQ(KvFlockDevice(fd), own.dev);
    ::close(fd);
}

// The machine a lock's text names is the one Qt's QLockFile names (the texts older KVs and
// QLockFile wrote are judged by it): host, machine id and boot id as Qt reads them; Qt reads
// D-Bus's copy of the machine id first, which older KVs wrote where it differs from
// /etc/machine-id.
TEST(ThisMachine, IsNamedAsQtNamesIt) {
    EXPECT_EQ(KvHostName(), QSysInfo::machineHostName().toStdString());
    EXPECT_EQ(KvDbusMachineId().empty() ? KvMachineId() : KvDbusMachineId(),
              QSysInfo::machineUniqueId().toStdString());
    EXPECT_EQ(KvBootId(), QSysInfo::bootUniqueId().toStdString());
    EXPECT_FALSE(KvBootId().empty());
}
