// What this user can see of another process by what any user may read of it:
// whether it runs, when it started, and whether it runs this program. Another
// user's /proc/<pid>/exe cannot be read, and where /proc is mounted with
// hidepid another user's process cannot be seen at all; each answer says what
// was seen, never guesses past it.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class KvProcessState {
    Gone,   // no process of that number
    Runs,   // it runs and /proc shows it
    Hidden, // it runs, and /proc hides it from this user (hidepid)
};

// Whether the process's program is this program: by the name of its program's
// file where its link may be read (exe), else by its command name (comm, the
// name it was started by, cut to 15 bytes, readable by any user); Unseen where
// neither can be compared.
enum class KvProgramSeen { Ours, Other, Unseen };

struct KvProcessSeen {
    KvProcessState state = KvProcessState::Gone;
    // Seconds since 1970 at which it started (from its start in clock ticks
    // after boot and the boot time); -1 where unseen.
    long long startTime = -1;
    KvProgramSeen program = KvProgramSeen::Unseen;
    long long owner = -1; // the user it runs as, where /proc shows it; -1 where unseen
    // Hidden: whether this user may signal it (kill(pid, 0) succeeds): a process of this user's
    // own that /proc hides all the same (started under another group, or not dumpable), or any
    // process where this user is root; false only where the kernel says it is another user's
    // (EPERM): another refusal (a security module's) tells nothing, and counts as this user's.
    bool signalled = false;
};

KvProcessSeen KvSeeProcess(long long pid);

// One holder of a file's OS lock (flock), as /proc/locks shows it.
struct KvLockHolder {
    long long pid = 0;  // its number in this process's PID namespace
    bool write = false; // an exclusive lock (a probe's shared one lasts a moment)
    // false: a line of the file's inode on a file system whose lines may be another file's
    // (btrfs), whose holder's descriptors may not be read (KvFlockLook's rule)
    bool confirmed = true;
    friend bool operator==(const KvLockHolder &, const KvLockHolder &) = default;
};

// /proc/locks as one read of it showed it: the holders of each file's flock, by the file's device
// and inode. Reading it costs time in proportion to every lock held on the machine (any user may
// hold thousands): a pass over many files reads it once and looks each one up here.
class KvFlockTable {
  public:
    // /proc/locks read whole, in blocks of 1 MB (one read where it fits: every read is a system
    // call, and small reads let a line slip by while locks change between them); empty where it
    // cannot be read.
    static KvFlockTable Read();
    // The same table from the text at fd, read blockSize bytes at a time (tests, fuzzing).
    static KvFlockTable ReadFrom(int fd, size_t blockSize);
    // The holders of the file of device dev and inode ino, this process included; null where no
    // line names the file. A waiter's line holds nothing and is not listed.
    const std::vector<KvLockHolder> *Find(unsigned long long dev, unsigned long long ino) const;
    // What a later read shows added: each file it names takes the holders it shows.
    void Merge(KvFlockTable &&later);
    friend bool operator==(const KvFlockTable &, const KvFlockTable &) = default;

  private:
    friend class KvFlockLook;
    std::map<std::pair<unsigned long long, unsigned long long>, std::vector<KvLockHolder>> files_;
};

// Whether a process holds an exclusive flock of a file, as its own descriptors show it: a
// /proc/<pid>/fd/N that stats to the file whose /proc/<pid>/fdinfo/N has a "lock:" line of FLOCK
// WRITE (the kernel prints it only for the open file description that holds the lock). Works in
// any PID namespace where pid names the process, and on btrfs. Unreadable where its descriptors
// may not be read (another user's process, one /proc hides, one that is not dumpable) or it is
// gone.
enum class KvHoldProof { Holds, Not, Unreadable };

// The process holding a file's OS lock, as far as it can be seen (KvFlockLook::HolderOf).
struct KvFlockHolderSeen {
    long long pid = 0;     // 0 where none is seen
    bool confirmed = true; // false: a candidate whose hold of this very file could not be read
};

// The one answer to who holds a file's OS lock, for one pass over some files (an opening's over a
// folder's notes, a run's check, the project lock's holder words, Loadpad's proof). /proc/locks is
// read once, at the first file asked about, with a lock of this process's own held for that read:
// where that read shows no line of it, this /proc is another PID namespace's (a container's, seen
// from outside it) whose lines say nothing of the holders here, and it is read no more that pass.
// /proc/locks is no snapshot while locks are taken and let go: a file whose lock is held but that
// no line names is read for again, a few times a pass, for a bounded time, before its holder is
// called unseen. A read made before a file was opened may name an earlier file's holder of the same
// inode (ext4 gives a removed file's inode to the next one made): a file is judged free of a holder
// only by a read made after it was opened, and one such read serves every file opened before it.
// Where /proc/locks names a file by its file system's device, not stat's (btrfs), a line of its
// inode may be another subvolume's or a snapshot's file: a line counts only where it is exclusive
// and its holder's own descriptors show it holds this very file (Proves), unconfirmed where they
// may not be read. Each process's descriptors are read at most once a pass, and serve every file
// asked of it; again only where they lack the file and /proc/locks was read after them.
class KvFlockLook {
  public:
    // The holders of the file of device dev (as /proc/locks names it: DeviceOf) and inode ino,
    // whose lock another process holds; empty where none can be seen. statDev: stat's device of
    // the file, where it differs from dev (btrfs): each line judged by its holder's descriptors.
    std::vector<KvLockHolder> HoldersOfHeld(unsigned long long dev, unsigned long long ino,
                                            unsigned long long statDev = 0);
    // A mark taken once a file is open, for ReadSince and HoldersSince.
    unsigned long long Opened() const { return reads_; }
    // Whether the pass's read was made after the file of mark `opened` was opened (or nothing can
    // be seen of it).
    bool ReadSince(unsigned long long opened) const { return blind_ || tableRead_ > opened; }
    // The same as HoldersOfHeld, from a read made after the file of mark `opened` was opened: the
    // pass's where it is one, else /proc/locks read again now, that read kept for the pass.
    std::vector<KvLockHolder> HoldersSince(unsigned long long dev, unsigned long long ino,
                                           unsigned long long opened,
                                           unsigned long long statDev = 0);
    // /proc/locks read again now: it serves every file opened before.
    void ReadAgain();
    // The device /proc/locks names the file open at fd (of stat's device statDev) by:
    // KvFlockDevice, asked once a pass for each device.
    unsigned long long DeviceOf(int fd, unsigned long long statDev);
    // Whether this /proc showed this process's own lock (true before the first read).
    bool SeesOwnLocks() const { return !blind_; }
    // Whether process pid holds an exclusive flock of the file of stat's device dev and inode ino,
    // by its own descriptors (never /proc/locks).
    KvHoldProof Proves(long long pid, unsigned long long dev, unsigned long long ino);
    // The process holding the file's OS lock (stat's device dev and inode ino; /proc/locks names it
    // by locksDev), this process aside: an exclusive holder before a probe's shared one, a
    // confirmed one before one unconfirmed; pid 0 where none is seen (read again where a held
    // lock's line is missing; a /proc of another PID namespace).
    KvFlockHolderSeen HolderOf(unsigned long long dev, unsigned long long ino,
                               unsigned long long locksDev);
    // Tests and benchmarks only: how many times this pass has read a process's descriptors.
    int DescriptorReads() const { return descriptorReads_; }

  private:
    // /proc/locks read whole, counted in reads_; stale: a read the tests make show an earlier
    // holder.
    KvFlockTable Read(bool &stale);
    std::vector<KvLockHolder> Look(unsigned long long dev, unsigned long long ino,
                                   unsigned long long statDev);
    // A process's descriptors as one read of /proc/<pid>/fd showed them: the names of those open
    // on each file; `read`: reads_ when they were read.
    struct Descriptors {
        bool readable = false;
        unsigned long long read = 0;
        std::map<std::pair<unsigned long long, unsigned long long>, std::vector<std::string>> files;
    };
    bool read_ = false, blind_ = false;
    int rereads_ = 0, descriptorReads_ = 0;
    unsigned long long reads_ = 0, tableRead_ = 0; // whole reads made; the one the table is of
    std::chrono::steady_clock::duration rereading_{};
    std::map<unsigned long long, unsigned long long> devices_; // stat's -> /proc/locks'
    std::map<long long, Descriptors> descriptors_;
    KvFlockTable table_;
};

// A mount as its line of /proc/self/mountinfo gives it: "36 35 98:0 /mnt1 /mnt/parent rw … - ext4
// /dev/root rw", its id, its parent's, its file system's major:minor (decimal), and after " - " the
// file system's type.
struct KvMountSeen {
    bool found = false;         // a line of the mount scanned
    unsigned long long dev = 0; // makedev(major, minor)
    std::string type;           // "" where its line names none
};
// The mount of id mnt in mountinfo's text: its first line whose id, parent and device scan, each
// number in range.
KvMountSeen KvMountInText(std::string_view mounts, long long mnt);
// The mount of the file open at fd (fdinfo's mnt_id) in /proc/self/mountinfo; not found where
// either cannot be read.
KvMountSeen KvMountOf(int fd);

// The device /proc/locks names the file open at fd by: its file system's, as its mount's line in
// /proc/self/mountinfo gives it. That differs from the device stat gives where a file system has
// several (each btrfs subvolume has a device of its own, and /proc/locks prints the file system's
// for all of them, so its lines of one device and inode may be another subvolume's file). stat's
// device where the mount cannot be read.
unsigned long long KvFlockDevice(int fd);

// This process's parent by the number /proc gives it (/proc/self/stat), which differs from
// getppid()'s where /proc is another PID namespace's (the host's, mounted in a container); 0 where
// /proc shows none (a parent outside the namespace /proc shows) or cannot be read.
long long KvParentAsProcNamesIt();

// Tests only: the fdinfo files of process pid cannot be read (0: every process's may).
void KvHideFdinfoOf(long long pid);

// An unconfirmed candidate in words: "<whose KV, or KvProcessWords>锁住了这个文件系统上一个与<lock>
// 编号（inode）相同的文件，那可能就是<lock>，也可能是另一个子卷或快照中的文件（…无法确认）".
std::string KvUnconfirmedHolderWords(const std::string &lock, long long pid,
                                     const KvProcessSeen &seen);

// A user in words, this user's own said so: "本用户（“u”）自己" or "用户“u”".
std::string KvUserWords(unsigned uid);
// A process in words: "<KvUserWords>的进程（进程号N）", or
// "一个看不出属于哪个用户的进程（进程号N）" where its user is unseen (owner < 0).
std::string KvProcessWords(long long pid, long long owner);
// Who holds a lock (the project's, a run's note), in a box's words after the lock's own (`lock`:
// "锁定文件", "它"): "<lock>的锁被一个已经结束的进程（进程号N）留给了别的进程" where its taker
// has ended and handed it on (Gone); "<lock>正被进程号N占用，系统不让本用户查看这个进程（hidepid）"
// and whose the kernel says it is, where /proc hides it (Hidden: signalled, this user's own);
// else "<lock>正被<KvProcessWords>占用".
std::string KvLockHolderWords(const std::string &lock, long long pid, const KvProcessSeen &seen);

// Tests and benchmarks only: how many times /proc/locks has been opened by this process.
long long KvFlockTableOpens();
// Tests only: the next `reads` reads of /proc/locks show no line of the file dev/ino, as a read
// made while many locks change may miss it.
void KvHideFlockLines(unsigned long long dev, unsigned long long ino, int reads);
// Tests only: the next `reads` reads of /proc/locks show the file dev/ino held by pid alone,
// whoever holds it, as a read made before its inode was the file's showed an earlier holder.
void KvShowStaleFlockHolder(unsigned long long dev, unsigned long long ino, long long pid,
                            int reads);

// Tests only: files of stat's device statDev are named in /proc/locks (as KvFlockLook reads it) and
// by KvFlockDevice by device locksDev, as a btrfs subvolume's files are by their file system's; a
// statDev of 0 ends it.
void KvSeeFlockDeviceAs(unsigned long long statDev, unsigned long long locksDev);

// Tests only: every read of a pass shows pid too as a write holder of the file dev/ino (dev as
// /proc/locks names it), as a btrfs file system shows another subvolume's file of that inode
// number; a pid of 0 ends it.
void KvAddFlockLine(unsigned long long dev, unsigned long long ino, long long pid);

// This machine as a lock's text names it: its host name (the kernel's node name), its machine id
// (/etc/machine-id, else D-Bus's copy) and this boot's id (the kernel's); "" where unread.
std::string KvHostName();
std::string KvMachineId();
std::string KvBootId();
// D-Bus's copy of the machine id (/var/lib/dbus/machine-id), which older KVs wrote first; "" where
// unread. It may differ from /etc/machine-id's (a cloned virtual machine, a container image).
std::string KvDbusMachineId();
// A lock's text of machine id machineId written in boot bootId is of this machine: by
// /etc/machine-id's id in any boot; by D-Bus's copy only in this boot (clones of one image share a
// stale D-Bus id, and an earlier boot's number of another clone may name a process that runs).
bool KvIsThisMachineId(const std::string &machineId, const std::string &bootId);
// Tests only: the machine's ids read from these files ("" for the system's own).
void KvSetMachineIdFiles(const std::string &etc, const std::string &dbus);
