#include "folderkit/worklock.h"

#include "folderkit.h"
#include "folderkit/decimal.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/file_ops.h"
#include "folderkit/name_lock.h"
#include "folderkit/process_seen.h"
#include "folderkit/read_kind.h"
#include "folderkit/run_files.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// A record is a few hundred bytes; anything far larger is no record of ours. The same for the
// lock file's text.
constexpr std::size_t kMaxRecordBytes = KvReadLimit(KvReadKind::Lock);

// The copies the opening's box names in its text; the rest are in its scrolling detail.
constexpr size_t kCopiesShown = 3;

// How long a KV waits while another takes over a lock that no KV holds for its directory.
constexpr int kTurnWaitMs = 3000;
// A turn is held for a few milliseconds; one older than this whose OS lock is free was left by a
// KV killed in it (even one left empty).
constexpr int kTurnStaleMs = 10000;

// The lock this KV holds: the file made (or taken over) and its OS lock, kept open for the KV's
// life, and the directory it lies in, held opened (the one hold of that directory: the work
// path's check asks the same).
struct Held {
    int fd = -1; // the lock file, its flock held
    std::shared_ptr<const KvDirHold> at;
    unsigned long long lockDev = 0, lockIno = 0;
    bool recorded = false; // the record beside it is this KV's
    unsigned long long recordDev = 0, recordIno = 0;
    std::string dir; // as opened ("" with no lock)
    // Symbolic links resolved ("" when unknown): which directory the lock is for where its device
    // and inode could not be read (a new folder made at the old path of a renamed one has the
    // same path).
    std::string canonical;
    pid_t owner = 0; // the process that took it

    int DirFd() const { return at ? at->fd : -1; }
    bool Known() const { return at && at->known; }
};
Held g;

void (*g_stepHook)(int) = nullptr;
void Step(KvLockStep s) {
    if (g_stepHook)
        g_stepHook(s);
}

// Which directory a lock is for: its device and inode, the canonical path only where they could
// not be read.
bool SameDir(const Held &a, const Held &b) {
    if (a.Known() && b.Known())
        return a.at->Is(b.at->dev, b.at->ino);
    return !a.canonical.empty() && a.canonical == b.canonical;
}
bool Records(const Held &h, const KvLockRecord &r) {
    if (h.Known())
        return h.at->Is(r.dev, r.ino);
    return !h.canonical.empty() && h.canonical == r.canonical;
}

using kv_file::SameFile;

// Removes `name` in dirFd only while it is still the file (device, inode) given: 0 where removed,
// else errno (ESTALE where another file lies there now, or none).
int RemoveIfSame(int dirFd, const std::string &name, unsigned long long dev,
                 unsigned long long ino) {
    struct stat st {};
    if (dirFd < 0 || name.empty() ||
        ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(st, dev, ino))
        return ESTALE;
    return ::unlinkat(dirFd, name.c_str(), 0) == 0 ? 0 : errno;
}
int RemoveIfSame(int dirFd, const std::string &name, const struct stat &st) {
    return RemoveIfSame(dirFd, name, st.st_dev, st.st_ino);
}
// The folder keeps a name from this user (a sticky folder, another's file).
bool Kept(int err) {
    return err == EPERM || err == EACCES;
}

// The record's name in the folder held (dirFd), opened with `flags`, only where a regular file
// lies there: another member's FIFO or device there is no record, never opened. -1 where none.
int OpenRecord(int dirFd, int flags) {
    struct stat st {};
    if (dirFd < 0 || ::fstatat(dirFd, kWorkDirLockRecordName, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return -1;
    return ::openat(dirFd, kWorkDirLockRecordName,
                    flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

// The record in the file fd, all five fields or none.
std::optional<KvLockRecord> RecordIn(int fd) {
    struct stat st {};
    std::string bytes;
    KvLockRecord r;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !KvReadWholeFd(fd, bytes, kMaxRecordBytes) || !KvParseLockRecord(bytes, r))
        return std::nullopt;
    return r;
}

// The record beside a lock file in the folder held (dirFd).
std::optional<KvLockRecord> ReadRecord(int dirFd) {
    const int fd = OpenRecord(dirFd, O_RDONLY);
    std::optional<KvLockRecord> r = RecordIn(fd);
    if (fd >= 0)
        ::close(fd);
    return r;
}

bool ThisHost(const std::string &host) {
    return host.empty() || host == KvHostName();
}

// The lock's text was written on this machine (its machine and boot ids written), in this boot
// (`boot`) or an earlier one: device numbers are this boot's only in the first (another host's,
// on a network file system, or an earlier boot's may differ for the same folder). A text of D-Bus's
// machine id is this machine's only in this boot (KvIsThisMachineId): never an earlier boot's.
bool OfThisMachine(const KvLockFileInfo &info, bool boot) {
    return !info.bootId.empty() && KvIsThisMachineId(info.machineId, info.bootId) &&
           (info.bootId == KvBootId()) == boot;
}

// This KV's text for a lock or a turn of h's directory: QLockFile's five lines, then the folder
// (where its identity could be read).
std::string OwnLockText(const Held &h) {
    KvLockFileInfo info;
    info.pid = ::getpid();
    info.app = KvProgramName();
    info.host = KvHostName();
    info.machineId = KvMachineId();
    info.bootId = KvBootId();
    if (h.Known()) {
        info.namesDir = true;
        info.dirIno = h.at->ino;
        info.dirDev = h.at->dev;
    }
    return KvLockFileText(info);
}

// The text over fd's file from its start, synced (a file system that cannot sync it aside).
bool WriteFromStart(int fd, const std::string &text) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && KvWriteWholeFd(fd, text) &&
           (::fsync(fd) == 0 || errno == EINVAL);
}

// Wherever the folder's group may write it (set-group-ID or not, sticky or not), a file of the
// lock made there is shared with that group: it takes the folder's group (a set-group-ID folder
// gives it already; elsewhere the kernel lets only a member give it) and read and write for it,
// whatever the umask, and nothing more for others. So the member who comes after a KV killed
// holding it may take it over in place where the folder keeps it from being removed.
void ShareWithGroup(int fd, int dirFd) {
    struct stat dir {};
    struct stat st {};
    if (::fstat(dirFd, &dir) != 0 || !(dir.st_mode & S_IWGRP) || ::fstat(fd, &st) != 0)
        return;
    if (st.st_gid != dir.st_gid && ::fchown(fd, static_cast<uid_t>(-1), dir.st_gid) != 0)
        return; // not a member: the group is not this user's to give
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

// The files whose OS lock this process asked for last (device and inode), and whether it was
// taken: a file system that keeps no OS locks lets a taker through holding none.
std::map<std::pair<dev_t, ino_t>, bool> g_osLockTaken;

// Takes the OS lock of fd; false only when another holds it (a file system that keeps no such
// locks lets every taker through, as it did QLockFile's). Whether it was taken is recorded
// (OsLockTaken). With stOut, the file's status (its st_ino 0 where it could not be read).
bool TakeOsLock(int fd, struct stat *stOut = nullptr) {
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int err = errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        g_osLockTaken[{st.st_dev, st.st_ino}] = taken;
    if (stOut)
        *stOut = st;
    errno = err;
    return taken || err != EWOULDBLOCK;
}

// This process took the OS lock of fd's file when it last asked for it (TakeOsLock).
bool OsLockTaken(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const auto it = g_osLockTaken.find({st.st_dev, st.st_ino});
    return it != g_osLockTaken.end() && it->second;
}

// TakeOsLock, tried again for a moment: an opener's probe holds a shared lock of the file only
// while it asks.
bool TakeOsLockSoon(int fd) {
    return kv_file::TakenSoon([fd] { return TakeOsLock(fd); });
}

// The prefixes of the temporary names a lock's file `name` is made under: KvTempNameFor's
// ".<name>.kvtmp<pid>_<hex>", and the "<name>.kvtmp<pid>_<n>" of older KVs, whose leftovers may
// still lie there.
std::string TempPrefix(const std::string &name) {
    return "." + name + ".kvtmp";
}
std::string OldTempPrefix(const std::string &name) {
    return name + ".kvtmp";
}

const std::string kTurnName = std::string(kWorkDirLockName) + ".rmlock";

// A temporary name of the lock, its record or its turn: a prefix above, then a temporary's tail.
bool IsLockTemp(const char *n) {
    static const std::string prefixes[] = {TempPrefix(kWorkDirLockName), TempPrefix(kTurnName),
                                           OldTempPrefix(kWorkDirLockName),
                                           OldTempPrefix(kTurnName)};
    return std::any_of(std::begin(prefixes), std::end(prefixes), [n](const std::string &p) {
        return std::strncmp(n, p.c_str(), p.size()) == 0 && kv_file::IsTempTail(n + p.size());
    });
}

// Makes the file `name` in dirFd whole, with `text`, its mode shared with the folder's group
// (ShareWithGroup) and its OS lock taken, never over one that is there: written under a temporary
// name beside it first (KvTempNameFor(tmpOf): random, so that names another user makes ahead
// never take them all), then linked into place, so that no one sees it empty or of another mode.
// With throughName (the lock and its turn), its OS lock is one every opener of the name sees
// (HoldThroughName): the text is linked short of its last byte, the sixth line's end, which no
// reader takes for a whole lock (the free-lock rule passes it by, and the process it names is
// asked), and ended only once the name's lock is held. The new file's descriptor, or -1 with
// errno (EEXIST: one is there, or another process holds the name).
int MakeWhole(int dirFd, const std::string &name, const std::string &text, const std::string &tmpOf,
              bool throughName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tmp = KvTempNameFor(tmpOf);
        int fd =
            ::openat(dirFd, tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Before anything else: a KV killed at its next step leaves a file the group may remove.
        ShareWithGroup(fd, dirFd);
        Step(kLockStepTempMade);
        struct stat mine {};
        if (!TakeOsLock(fd, &mine)) { // another removes it as a leftover: try again
            ::close(fd);
            continue;
        }
        Step(kLockStepTempLocked);
        const size_t first = throughName && !text.empty() ? text.size() - 1 : text.size();
        // A new file's offset is its start.
        if (!KvWriteWholeFd(fd, text.substr(0, first)) || (::fsync(fd) != 0 && errno != EINVAL)) {
            const int e = errno;
            ::unlinkat(dirFd, tmp.c_str(), 0);
            ::close(fd);
            errno = e;
            return -1;
        }
        Step(kLockStepTempWritten);
        int placed = ::linkat(dirFd, tmp.c_str(), dirFd, name.c_str(), 0);
        if (placed != 0 && errno != EEXIST && errno != ENOENT) // a file system without links
            placed = ::renameat2(dirFd, tmp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE);
        const int e = errno;
        if (placed == 0 && !throughName) {
            Step(kLockStepLinked);
            ::unlinkat(dirFd, tmp.c_str(), 0); // gone already after a rename
            Step(kLockStepTempRemoved);
            return fd;
        }
        if (placed == 0) {
            Step(kLockStepLinked);
            fd = kv_file::HoldThroughName(dirFd, name, tmp, fd, mine, [](kv_file::NameStep s) {
                Step(s == kv_file::NameStep::Opened   ? kLockStepNameOpened
                     : s == kv_file::NameStep::Locked ? kLockStepNameLocked
                                                      : kLockStepTempClosed);
            });
            if (fd < 0)
                return -1;
            Step(kLockStepTempRemoved);
            if (first < text.size() && (!KvWriteAtFd(fd, text.data() + first, text.size() - first,
                                                     static_cast<off_t>(first)) ||
                                        (::fsync(fd) != 0 && errno != EINVAL))) {
                const int e2 = errno;
                RemoveIfSame(dirFd, name, mine);
                ::close(fd);
                errno = e2;
                return -1;
            }
            Step(kLockStepEnded);
            return fd;
        }
        ::unlinkat(dirFd, tmp.c_str(), 0);
        ::close(fd);
        if (e == ENOENT) // removed as a leftover before it was placed
            continue;
        if (e != EINVAL && e != ENOSYS && e != EPERM && e != EOPNOTSUPP) {
            errno = e;
            return -1;
        }
        // Neither links nor exclusive renames: made in place, as QLockFile makes it.
        fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return -1;
        ShareWithGroup(fd, dirFd);
        Step(kLockStepNamedInPlace);
        // Another process took its OS lock first, or took it over and made it anew (an opener
        // that found it empty and was told to take it): the lock is that process's now, and is
        // left to it, name and all. Once this one holds the OS lock, no taker can come between.
        const bool locked = TakeOsLockSoon(fd) || errno != EWOULDBLOCK;
        struct stat named {};
        if (!locked || ::fstat(fd, &mine) != 0 ||
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(named, mine.st_dev, mine.st_ino)) {
            ::close(fd);
            errno = EEXIST;
            return -1;
        }
        if (!WriteFromStart(fd, text)) {
            const int e2 = errno;
            ::unlinkat(dirFd, name.c_str(), 0);
            ::close(fd);
            errno = e2;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int MakeWhole(int dirFd, const std::string &name, const std::string &text) {
    return MakeWhole(dirFd, name, text, name, true);
}

// Writes `text` over the record at its name in h's directory, in place (another member's record
// that stayed in a sticky folder), only where that file is a record of this directory: a hard link
// of any other file (another project's record, a colleague's data) is never written. Its
// descriptor, or -1.
int RewriteRecord(const Held &h, const std::string &text) {
    const int fd = OpenRecord(h.DirFd(), O_RDWR);
    const std::optional<KvLockRecord> r = RecordIn(fd);
    if (!r || !Records(h, *r) || !WriteFromStart(fd, text) ||
        ::ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Writes the record of this process holding its directory into `h`'s directory (the folder held,
// never the path's text); h.recorded false when it could not be written (a refusal then names this
// KV by its process only where the lock is of its user, or after a turn's wait).
// Anything at the record's name that is no regular file (a folder, another member's link or FIFO),
// or a file that is no record of this directory and cannot be removed, stays, unwritten, and stops
// nothing.
void WriteRecord(Held &h) {
    const char *name = kWorkDirLockRecordName;
    // An earlier holder's record is not this lock's, and may be another user's file that cannot
    // be written over.
    ::unlinkat(h.DirFd(), name, 0);
    h.recorded = false;
    if (!h.Known() || h.canonical.empty())
        return;
    KvLockRecord r;
    r.pid = ::getpid();
    r.host = KvHostName();
    r.dev = h.at->dev;
    r.ino = h.at->ino;
    r.canonical = h.canonical;
    const std::string text = KvLockRecordText(r);
    // Made as the lock is, so that it is never seen with a mode the group may not write; its
    // temporary names are the lock's, whose leftovers the next holder removes. An earlier
    // holder's record that stayed (another member's in a sticky folder) is written in place.
    int fd = MakeWhole(h.DirFd(), name, text, kWorkDirLockName, false);
    if (fd < 0 && errno == EEXIST)
        fd = RewriteRecord(h, text);
    if (fd < 0)
        return;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known)
        return;
    h.recorded = true;
    h.recordDev = st.st_dev;
    h.recordIno = st.st_ino;
    Step(kLockStepRecorded);
}

// The lock file found at the lock's name.
struct Existing {
    int fd = -1;
    bool writable = false; // opened for writing
    struct stat st {};
    bool osHeld = false; // another process holds its OS lock
    // The probe took its OS lock: the file system keeps OS locks and no process held this one.
    bool osFree = false;
    bool known = false; // its text read
    // Its text is a whole lock's: five lines, each ended, and the sixth ended where there is one
    // (never a text caught before its writer has written it all).
    bool whole = false;
    bool sixthLine = false; // something after the fifth line (a folder named, or not)
    // A sixth line not yet ended (a lock caught before its last byte, or its maker killed there)
    // read as naming a folder: it counts only where it names this very folder.
    bool cutFolder = false;
    bool notRegular = false; // no regular file (a FIFO, a device…): never opened, e.st says what
    KvLockFileInfo info;
    ~Existing() { KvCloseFd(fd); }
};

// Whose lock a file's text says it is: this directory's, another's, or it names none (a text of
// five lines, one that is no lock's, or this directory's identity unknown). The inode decides; the
// device too where the text was written on this machine since its start.
enum class Names { This, Other, None };
Names FolderNamed(const Existing &e, const Held &h) {
    if (!e.known || !e.info.namesDir || !h.Known())
        return Names::None;
    const bool same = e.info.dirIno == static_cast<unsigned long long>(h.at->ino) &&
                      (!OfThisMachine(e.info, true) ||
                       e.info.dirDev == static_cast<unsigned long long>(h.at->dev));
    return same ? Names::This : e.cutFolder ? Names::None : Names::Other;
}

// A lock no process holds whose text names another folder is one of two things, told by its names
// (e.st read of its descriptor): with one name it lies only here, a copy's leftover (`cp -a`,
// `tar`, `rsync -a` of an open project), which no other project reads: this folder's to take over.
// With several it is another project's lock or a backup's: only its name here may go.
bool Leftover(const Existing &e, const Held &h) {
    return FolderNamed(e, h) == Names::Other && e.st.st_nlink == 1;
}
bool Stranger(const Existing &e, const Held &h) {
    return FolderNamed(e, h) == Names::Other && e.st.st_nlink > 1;
}

// The lock's text was written on this machine, in this boot or an earlier one (its machine id;
// a text without one, by its host's name).
bool OfThisHost(const KvLockFileInfo &info) {
    return info.machineId.empty() ? ThisHost(info.host)
                                  : KvIsThisMachineId(info.machineId, info.bootId);
}

// The whole text of fd's file, if it is no longer than a record may be.
bool ReadText(int fd, std::string &bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && KvReadWholeFd(fd, bytes, kMaxRecordBytes);
}

void ReadInfo(Existing &e) {
    std::string bytes;
    e.known = ReadText(e.fd, bytes) && KvParseLockFileText(bytes, e.info);
    e.whole = e.sixthLine = e.cutFolder = false;
    if (!e.known)
        return;
    size_t at = 0;
    for (int line = 0; line < 5 && at != std::string::npos; ++line) {
        at = bytes.find('\n', at);
        if (at != std::string::npos)
            ++at;
    }
    if (at == std::string::npos)
        return; // fewer than five lines
    e.sixthLine = at < bytes.size();
    e.whole = !e.sixthLine || bytes.find('\n', at) != std::string::npos;
    // A lock made through its name is linked short of its sixth line's end: a KV killed before
    // it ends it leaves its folder named all the same (in a sticky folder the next member then
    // takes it over in place, whatever names it has).
    KvLockFileInfo cut;
    if (!e.whole && KvParseLockFileText(bytes + "\n", cut) && cut.namesDir) {
        e.info.namesDir = e.cutFolder = true;
        e.info.dirIno = cut.dirIno;
        e.info.dirDev = cut.dirDev;
    }
}

// Looks at the lock file `name` in the folder held (dirFd): false when there is none (gone
// meanwhile). Where it cannot be opened, e.fd stays -1 and e.st says whose it is.
// Anything but a regular file (a folder, a symbolic link, another member's FIFO, a device) is
// judged by its status and never opened or followed: opening a FIFO waits for a writer, and
// opening some devices has effects. The open itself never waits either, in case one was put there
// since the look.
bool LookOnce(int dirFd, Existing &e, const char *name) {
    KvCloseFd(e.fd);
    e = Existing();
    if (::fstatat(dirFd, name, &e.st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno != ENOENT;
    if (!S_ISREG(e.st.st_mode))
        return e.notRegular = true;
    constexpr int kLook = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    e.writable = true;
    e.fd = ::openat(dirFd, name, O_RDWR | kLook);
    if (e.fd < 0 && errno != ENOENT) { // not this user's to write
        e.writable = false;
        e.fd = ::openat(dirFd, name, O_RDONLY | kLook);
    }
    if (e.fd < 0) {
        if (errno == ENOENT)
            return false;
        if (::fstatat(dirFd, name, &e.st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        e.notRegular = !S_ISREG(e.st.st_mode);
        return true;
    }
    if (::fstat(e.fd, &e.st) != 0)
        return false;
    if (!S_ISREG(e.st.st_mode)) {
        KvCloseFd(e.fd);
        return e.notRegular = true;
    }
    // The probe's shared lock lasts only while it is asked for.
    const KvOsLockSeen seen = KvProbeOsLock(e.fd);
    e.osFree = seen == KvOsLockSeen::Free;
    e.osHeld = seen == KvOsLockSeen::Held;
    ReadInfo(e);
    return true;
}

// LookOnce until what was read is still the file at the name: a name removed or given to another
// file while it was looked at (another KV removing a stranger's name) would else be
// judged by a file that is no longer this folder's lock.
bool Look(int dirFd, Existing &e, const char *name = kWorkDirLockName) {
    constexpr int kLookTries = 20;
    for (int i = 0;; ++i) {
        if (!LookOnce(dirFd, e, name))
            return false;
        struct stat now {};
        if (e.notRegular || i + 1 >= kLookTries ||
            (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
             SameFile(now, e.st.st_dev, e.st.st_ino)))
            return true;
    }
}

// The process a lock of this host names could hold it: it runs, it is not seen to run another
// program (a process number now of another program is not a KV; one whose program cannot be seen
// at all may be), and the file is of its user, or the record beside the lock names that process
// (`recorded`: a lock taken over in place keeps its first maker as owner, and its holder records
// itself).
bool MayHold(long long pid, const struct stat &lockSt, bool recorded = false) {
    const KvProcessSeen seen = KvSeeProcess(pid);
    if (seen.state == KvProcessState::Gone || seen.program == KvProgramSeen::Other)
        return false;
    return seen.owner < 0 || seen.owner == static_cast<long long>(lockSt.st_uid) || recorded;
}

enum class Verdict {
    Held,       // a live holder: refused
    Stale,      // no KV holds it for this directory: taken over without a question
    Ask,        // another host's, or its text unreadable, with no OS lock: the user decides
    Unopenable, // cannot be read at all: refused, naming its owner
    NotRegular, // no regular file at its name: refused, naming what is there
    Stranger,   // no OS lock, several names, its text names another folder: its name here removed,
                // or refused naming it
};

// The lock file's text names no KV of this host: a process that is gone, of another program or
// of another user, or this very process (which holds no lock there). Only its OS lock, where
// held, says a KV holds it (one in another PID namespace names a number of its own).
// With recordDirFd (the folder held), a process the record there names counts as of the lock's
// user: for naming the holder of a lock whose OS lock is held (one taken over in place is still
// its first maker's), never for judging one whose OS lock is free (a holder that released a lock
// it could not remove may run on, named by both files).
bool NamesNoKvHere(const Existing &e, int recordDirFd = -1) {
    if (!e.known || !ThisHost(e.info.host))
        return false;
    if (e.info.pid == ::getpid())
        return true;
    std::optional<KvLockRecord> r;
    if (recordDirFd >= 0)
        r = ReadRecord(recordDirFd);
    return !MayHold(e.info.pid, e.st, r && r->pid == e.info.pid && r->host == e.info.host);
}

// Judges a lock file found: its OS lock first (one another process holds is held, whatever its
// text names, and one the probe took is held by no one), then the folder its text names and its
// names, then, only where the file system keeps no OS locks, the process its text names.
Verdict Judge(const Existing &e, const Held &h) {
    if (e.notRegular)
        return Verdict::NotRegular;
    if (e.fd < 0)
        return Verdict::Unopenable;
    if (e.osHeld)
        return Verdict::Held;
    if (Stranger(e, h))
        return Verdict::Stranger;
    // A copy's leftover names a process of the folder it was copied from, which may run on:
    // only its host decides whether it is taken without a question.
    if (Leftover(e, h))
        return OfThisHost(e.info) ? Verdict::Stale : Verdict::Ask;
    // Written in this boot of this machine, where OS locks are kept and no process holds this one:
    // its KV let go of it (a project closed for a lock it could not remove) or ended, whatever
    // process the text names. A text not yet whole may be one the in-place road is writing, whose
    // name comes before its OS lock, or one linked before the name's own lock was taken (a FUSE
    // drive): not judged so. A lock of another machine may be held where
    // this one cannot see its OS lock (a network file system).
    if (e.osFree && e.whole && OfThisMachine(e.info, true))
        return Verdict::Stale;
    // Another machine of the same host name is not this host.
    if (!e.known || !ThisHost(e.info.host) || !OfThisHost(e.info))
        return Verdict::Ask;
    // A process of this machine from an earlier boot runs no more.
    if (OfThisMachine(e.info, false))
        return Verdict::Stale;
    // It names this very process, which holds no lock here (one left by an earlier process of
    // the same number), or a process that cannot hold it. One whose process runs is held (on a
    // file system that keeps no OS locks, that is all there is to go by).
    return NamesNoKvHere(e) ? Verdict::Stale : Verdict::Held;
}

// Who holds the OS lock of the lock file e, in a clause of the box ("" where no holder can be
// seen): the user of the process /proc/locks names, where /proc shows it, and its number; where
// that process has ended (it handed its lock to another, which /proc/locks does not name), that;
// where /proc hides it from this user, that it may be another user's KV, or this user's own where
// the kernel lets this user signal it. On btrfs, a line of the file's inode is its holder only
// where that process's own descriptors show it (KvFlockLook::HolderOf); one whose descriptors may
// not be read is told as what it is, a process holding a file of this number. With seenOut, what
// /proc shows of it.
std::string HolderWords(const Existing &e, KvProcessSeen *seenOut = nullptr) {
    KvFlockLook look;
    const KvFlockHolderSeen holder = look.HolderOf(
        e.st.st_dev, e.st.st_ino, e.fd >= 0 ? look.DeviceOf(e.fd, e.st.st_dev) : e.st.st_dev);
    if (holder.pid <= 0)
        return {};
    const KvProcessSeen seen = KvSeeProcess(holder.pid);
    if (seenOut)
        *seenOut = seen;
    return holder.confirmed ? KvLockHolderWords("锁定文件", holder.pid, seen)
                            : KvUnconfirmedHolderWords("锁定文件", holder.pid, seen);
}

// What the user may do while the project is held: by a program that is no KV, wait until it lets
// go of the lock; by another user's KV, wait until that user closes the project; by this user's own
// KV (or one whose user cannot be seen), go on in that window, on the computer `host` where it is
// another's ("" this one). Choosing another folder always helps.
std::string WhileHeld(bool kv, long long owner, const std::string &host = std::string()) {
    if (!kv)
        return "那个程序放开锁定文件以后，本工程就可以打开；也可以另选工作目录。";
    if (owner >= 0 && static_cast<uid_t>(owner) != ::geteuid())
        return "请等用户“" + KvUserName(static_cast<uid_t>(owner)) +
               "”关闭这个工程，或另选工作目录。";
    if (!host.empty())
        return "请到那台计算机（" + host + "）上的那个KV窗口中继续工作，或另选工作目录。";
    return "请在那个窗口中继续工作，或另选工作目录。";
}

// A live holder: named by its process number only where that process is seen here to run KV
// (a number of another PID namespace, or of a process whose program cannot be seen, could name
// anything here, even the host's first process). A KV of this host that holds the lock and is not
// yet named by its text or by the record beside it (one that has just taken a dead holder's lock
// over in place and is writing them) is waited for as long as a turn is, then named all the same.
// Its user is named where /proc shows it, else the lock file's owner, and the box says what to do
// (WhileHeld).
bool RefuseLive(const Held &h, const std::string &lockPath, Existing &e) {
    // Held, though its text names another folder: most often a hard link of another project's
    // live lock. Nothing is advised while it is held.
    if (e.osHeld && FolderNamed(e, h) == Names::Other) {
        const std::string by = HolderWords(e);
        KvFolderBox("工程“" + h.dir + "”没有打开。锁定文件“" + lockPath +
                        "”：这个文件正被另一个正在运行的程序锁定（它记下的是另一个文件夹，"
                        "可能是另一个工程的锁定文件的硬链接，例如硬链接备份时带来的）；"
                        "等那个程序关闭以后再打开本工程。" +
                        (by.empty() ? std::string() : "\n" + by + "。"),
                    std::string(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const auto runsKvHere = [&e] {
        return e.known && e.osHeld && ThisHost(e.info.host) && e.info.pid != ::getpid() &&
               KvSeeProcess(e.info.pid).program == KvProgramSeen::Ours;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnWaitMs);
    // Held, yet its text names a process of this host that is gone: the holder is rewriting it.
    const auto namesGoneHere = [&e] {
        return e.osHeld && e.fd >= 0 && e.known && ThisHost(e.info.host) &&
               KvSeeProcess(e.info.pid).state == KvProcessState::Gone;
    };
    while (namesGoneHere() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const KvLockFileInfo was = e.info;
        ReadInfo(e);
        if (!e.known) // caught halfway through its rewrite
            e.known = true, e.info = was;
    }
    const bool kvHere = runsKvHere();
    while (kvHere && NamesNoKvHere(e, h.DirFd()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The process /proc/locks shows holding it, where its text cannot name it.
    KvProcessSeen holder;
    const std::string by = e.osHeld ? HolderWords(e, &holder) : std::string();
    const bool holderRunsKv = !by.empty() && holder.program == KvProgramSeen::Ours;
    // A holder /proc hides: what program it runs cannot be said.
    const bool hidden = !by.empty() && holder.state == KvProcessState::Hidden;
    const std::string elsewhere = hidden         ? "别处打开"
                                  : holderRunsKv ? "另一个KV窗口中打开"
                                                 : "另一个正在运行的程序中打开";
    // A holder this KV cannot see or identify: no process /proc/locks shows (another PID
    // namespace's), or a taker that ended and handed the lock on to a process it does not name.
    const bool unseen = by.empty() || holder.state == KvProcessState::Gone;
    // Whether a KV holds it, and whose, as far as can be seen (-1: whose cannot be seen).
    bool kv = true, unknown = false;
    long long owner = -1;
    std::string where, otherComputer;
    if (!e.known && unseen) {
        unknown = true;
        where = "别处打开（锁定文件读不出是哪台计算机的哪个进程；" +
                (by.empty() ? std::string("它正被一个在这里查不到进程号的进程占用") : by) + "）";
    } else if (!e.known) {
        kv = holderRunsKv || (hidden && holder.signalled);
        owner = holder.owner;
        where = elsewhere + "（锁定文件读不出是哪台计算机的哪个进程；" + by + "）";
    } else if (!ThisHost(e.info.host)) {
        // A KV of this machine and boot that ran under another host name is this computer's.
        // Whose: the process's user where this machine sees it, else the lock file's owner.
        const bool here = OfThisMachine(e.info, true);
        const long long seen = here ? KvSeeProcess(e.info.pid).owner : -1;
        owner = seen >= 0 ? seen : static_cast<long long>(e.st.st_uid);
        otherComputer = here ? std::string() : e.info.host;
        where = (here ? "本计算机以另一个主机名（" + e.info.host + "）运行的"
                      : "另一台计算机（" + e.info.host + "）上的") +
                "KV窗口中打开（" +
                (seen >= 0 ? KvUserWords(static_cast<uid_t>(owner)) + "的KV，"
                           : "锁定文件属于" + KvUserWords(static_cast<uid_t>(owner)) + "，") +
                "进程号" + std::to_string(e.info.pid) + "）";
    } else if (const KvProcessSeen named = KvSeeProcess(e.info.pid);
               kvHere || (!NamesNoKvHere(e, h.DirFd()) && named.program == KvProgramSeen::Ours)) {
        owner = named.owner;
        where = "另一个KV窗口中打开（" +
                (owner >= 0 ? KvUserWords(static_cast<uid_t>(owner)) + "的KV，" : std::string()) +
                "进程号" + std::to_string(e.info.pid) + "）";
    } else if (e.osHeld && unseen) { // e.g. a KV in another PID namespace: its number means nothing
        unknown = true;
        where = "别处打开（" +
                (by.empty() ? std::string("锁定文件正被一个在这里查不到进程号的进程占用，"
                                          "它可能在另一个进程命名空间（容器）中")
                            : by) +
                "）";
    } else if (e.osHeld) { // its text names no process here that runs KV
        kv = holderRunsKv || (hidden && holder.signalled);
        owner = holder.owner;
        where = elsewhere + "（" + by + "）";
    } else { // a process of this host whose program cannot be seen: whose, where /proc says
        owner = named.owner >= 0 ? named.owner : static_cast<long long>(e.st.st_uid);
        where = "另一个KV窗口中打开（锁定文件记下的进程仍在运行，" +
                (named.owner >= 0 ? "是" + KvUserWords(static_cast<uid_t>(owner)) +
                                        "的进程，但在这里看不出它运行的程序"
                                  : "但在这里看不出它运行的程序和它的用户；锁定文件属于" +
                                        KvUserWords(static_cast<uid_t>(owner))) +
                "）";
    }
    if (unknown) {
        // No window to name, and none to go on in: the lock file's owner, or the folder's, may end
        // the process that holds it.
        struct stat folder {};
        const bool folderSeen = ::fstat(h.DirFd(), &folder) == 0;
        KvFolderBox("工程“" + h.dir + "”已在" + where +
                        "，不能在这里再打开：占用锁定文件的进程在这里看不到，"
                        "说不出它是不是KV、是谁的。\n锁定文件属于" +
                        KvUserWords(e.st.st_uid) + "：这个用户" +
                        (folderSeen && folder.st_uid != e.st.st_uid
                             ? "（或工作目录的所有者，" + KvUserWords(folder.st_uid) + "）"
                             : std::string()) +
                        "可以结束占用它的进程，之后本工程就可以打开；也可以另选工作目录。"
                        "\n锁定文件：“" +
                        lockPath + "”",
                    std::string(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A program seen to run no KV is no window.
    const bool window = kv || hidden;
    KvFolderBox("工程“" + h.dir + "”已在" + where + "，不能在这里再打开：" +
                    (window ? "两个窗口同时修改一个工程，项目表会互相覆盖。\n"
                            : "锁定文件被别的程序占用时，KV不打开这个工程。\n") +
                    (hidden && !holder.signalled
                         ? "那个进程放开锁定文件（如果它是另一个用户的KV，就是那个用户关闭这个"
                           "工程）以后，本工程就可以打开；也可以另选工作目录。"
                         : WhileHeld(kv, owner, otherComputer)) +
                    "\n锁定文件：“" + lockPath + "”",
                std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

// What a name holds that is no regular file, in words.
const char *KindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return "命名管道（FIFO）";
    case S_IFSOCK:
        return "套接字";
    case S_IFCHR:
        return "字符设备";
    case S_IFBLK:
        return "块设备";
    case S_IFDIR:
        return "文件夹";
    case S_IFLNK:
        return "符号链接";
    default:
        return "特殊文件";
    }
}

// Who may remove the file of status st from the folder held (dirFd): in a sticky folder its owner
// or the folder's, else anyone who may write the folder.
std::string WhoMayRemove(int dirFd, const struct stat &st) {
    struct stat folder {};
    const bool sticky = ::fstat(dirFd, &folder) == 0 && (folder.st_mode & S_ISVTX);
    return st.st_uid == ::geteuid() ? "它是本用户自己的，本用户可以删除它"
           : sticky ? "所在文件夹设有粘滞位，只有它的所有者（" + KvUserWords(st.st_uid) +
                          "）或所在文件夹的所有者（" + KvUserWords(folder.st_uid) + "）可以删除它"
                    : "可以写入所在文件夹的任何用户都可以删除它";
}

// A lock no process holds that this user may neither remove nor write (or, `readable` false, not
// even read): refused, naming its owner and the folder's, who may remove it.
bool RefuseOwned(int dirFd, const std::string &lockPath, const struct stat &st, bool readable) {
    const std::string whose = "（属于" + KvUserWords(st.st_uid) + "）";
    KvFolderBox(readable ? "锁定文件“" + lockPath + "”" + whose +
                               "没有被任何程序锁定（打开本工程的KV窗口已经关闭，"
                               "或它是随复制的文件夹带来的），但本用户不能删除，也不能改写它，"
                               "工程没有打开。\n" +
                               WhoMayRemove(dirFd, st) + "；删除以后，工程就可以打开。"
                         : "锁定文件“" + lockPath + "”" + whose +
                               "不能读取，无法判断工程是否在另一个KV窗口中打开，工程没有打开。\n"
                               "如果那个窗口已经关闭：" +
                               WhoMayRemove(dirFd, st) + "。",
                std::string(), MB_OK | MB_ICONERROR);
    return false;
}

// A dead lock the folder keeps (its name may not be removed) that this user may write, of several
// names, whose text does not say it is this folder's: one of an older format, which names no
// folder, one whose sixth line cannot be read, one that is no lock's text, or one whose folder
// cannot be compared with this one. KV writes in place only a lock that names this folder, or a
// file of one name: a file of several may be another's data linked here. Refused, saying so,
// naming its owner and who may remove it.
bool RefuseUnnamed(const Held &h, const std::string &lockPath, const Existing &e) {
    const std::string what = !e.known ? "它的内容不是锁定文件的格式"
                             : !e.info.namesDir && e.sixthLine ? "它记下文件夹的那一行读不出"
                             : !e.info.namesDir ? "它是旧格式的锁定文件，没有记下文件夹的那一行"
                                                : "本文件夹的标识读不出，无法与它记下的文件夹比对";
    const std::string names =
        e.st.st_nlink > 1
            ? "；这个文件另外还有" + std::to_string(e.st.st_nlink - 1) + "个名字（硬链接）"
            : std::string();
    KvFolderBox("锁定文件“" + lockPath + "”（属于" + KvUserWords(e.st.st_uid) +
                    "）没有被任何程序锁定，但不能确认它是本工程的锁定文件：" + what +
                    "。本用户可以改写它，但KV只改写记下本文件夹的锁定文件，或只有一个名字的文件："
                    "不能确认的文件也可能是另一个文件（例如别人的数据）在这里的硬链接，"
                    "改写它就改写了那个文件" +
                    names + "。本用户也不能删除它，工程没有打开。\n" +
                    WhoMayRemove(h.DirFd(), e.st) + "；删除以后，工程就可以打开。",
                std::string(), MB_OK | MB_ICONERROR);
    return false;
}

// A name of the lock (`name` in the folder held, at `path`) holds no regular file: a folder, a
// symbolic link (wherever it leads), another member's FIFO or device. KV neither opens nor follows
// it, so it cannot tell whether another KV has the project open: refused, naming what is there,
// whose it is and who may remove it.
bool RefuseNotRegular(int dirFd, const char *name, const std::string &path, const struct stat &st) {
    std::string what = KvUserWords(st.st_uid) + "的一个" + KindOf(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        char to[4096];
        const ssize_t n = ::readlinkat(dirFd, name, to, sizeof to);
        if (n > 0 && static_cast<size_t>(n) < sizeof to)
            what += "，指向“" + std::string(to, static_cast<size_t>(n)) + "”";
    }
    KvFolderBox("锁定文件“" + path + "”不是普通文件，而是" + what +
                    "。KV不打开它，无法判断工程是否在另一个KV窗口中打开，工程没有打开。\n" +
                    WhoMayRemove(dirFd, st) + "；删除以后，工程就可以打开。",
                std::string(), MB_OK | MB_ICONERROR);
    return false;
}

// A file at a name of the lock (at `path` in the folder held, status st) whose text does not name
// this folder, whose name here this user may not remove: refused, naming it, its owner and who may
// remove the name, which is all that removing it changes.
bool RefuseStranger(int dirFd, const std::string &path, const struct stat &st) {
    KvFolderBox("文件“" + path + "”不是本工程的锁定文件：它的内容没有记下本文件夹，是" +
                    KvUserWords(st.st_uid) +
                    "的一个文件（可能是另一个工程的锁定文件在这里的硬链接，"
                    "或随复制、恢复的文件夹带来的）。KV不把它当作本工程的锁定文件，"
                    "也不改写它；本用户不能删除它在这里的名字，工程没有打开。\n" +
                    WhoMayRemove(dirFd, st) +
                    "。删除这里的这个名字不会改变别处的任何东西：它在别处的名字和那个工程都照旧；"
                    "删除以后，工程就可以打开。",
                std::string(), MB_OK | MB_ICONERROR);
    return false;
}

// This process holds the lock: a child made by fork() shares the parent's but does not hold it.
bool Holding() {
    return g.fd >= 0 && g.owner == ::getpid();
}

// Holds `next` from now on; the one held before is released only here, once the new one is in
// place: its record removed first, then its lock file, each only while it is still the very file
// this KV made (never another KV's, made since at the same name), and its OS lock last. A lock
// whose name no longer holds it, or that another process moved or wrote (KvNotedLockIsOurs), may
// be another KV's now, and its record too: neither is removed.
void Hold(Held next) {
    if (Holding() && KvNotedLockIsOurs()) {
        if (g.recorded)
            RemoveIfSame(g.DirFd(), kWorkDirLockRecordName, g.recordDev, g.recordIno);
        RemoveIfSame(g.DirFd(), kWorkDirLockName, g.lockDev, g.lockIno);
    }
    // A forked child's copies: closing them leaves the parent's OS lock in place.
    KvCloseFd(g.fd);
    g = std::move(next);
    KvForgetLockLossTold(); // a loss told was the lock let go now
    // The check before each command, save and run looks whether its name still holds it, and
    // whether another process moved or wrote it since: its group, mode and text are set by now,
    // and this KV never writes it again.
    if (g.fd >= 0 && g.at)
        KvNoteWorkDirLock(g.at, kWorkDirLockName, g.lockDev, g.lockIno, g.fd, OsLockTaken(g.fd));
    else
        KvForgetWorkDirLock();
}

// Whether a copy left was read whole, of its owner's making: one that holds its record's old bytes.
// A void one, one of another owner than its name says, an unreadable one and one of the first
// format (anyone could have made it) hold nothing to take back.
bool WholeCopy(const KvLeftCopy &c) {
    using Why = KvLeftCopy::Why;
    return c.why != Why::VoidStuck && c.why != Why::NotItsOwners && c.why != Why::Unreadable &&
           c.why != Why::FirstFormat;
}

// The copies the restore left, told in one box that fits the screen however many there are: the
// first few in its text with what to do about them, every one in its scrolling detail. The whole
// copies come first; only of them is it said that they hold old content to take back.
void TellCopiesLeft(const std::string &dir, const KvRestoreOutcome &outIn) {
    KvRestoreOutcome whole, other;
    for (const KvLeftCopy &c : outIn.left)
        (WholeCopy(c) ? whole : other).left.push_back(c);
    const std::string all = whole.Text() + other.Text();
    if (all.empty())
        return;
    std::string first;
    size_t shown = 0;
    for (size_t at = 0; at < all.size() && shown < kCopiesShown; ++shown) {
        const size_t end = all.find('\n', at);
        const size_t next = end == std::string::npos ? all.size() : end + 1;
        first.append(all, at, next - at);
        at = next;
    }
    if (!first.empty() && first.back() != '\n')
        first += '\n';
    const size_t count = outIn.left.size();
    std::string text = "工程“" + dir + "”中有" + std::to_string(count) +
                       "个原处写入的副本没有放回，留在原处：\n" + first;
    if (count > shown)
        text += "……另有" + std::to_string(count - shown) + "个，全部副本见“显示详情”。\n";
    const size_t wholeCount = whole.left.size();
    const std::string content = "（副本的前三行是KV的记录，其后是原来的内容），需要时可以从中取回";
    if (wholeCount == count)
        text += "副本旁的这些文件可能只写入了一半（写入它的KV没有正常结束），请逐个核对；"
                "每个副本保存着它的文件写入前的旧内容" +
                content + "。\n";
    else if (wholeCount > 0)
        text += "前" + std::to_string(wholeCount) +
                "个副本是完整的：它们旁边的文件可能只写入了一半（写入它的KV没有正常结束），"
                "请逐个核对；这些副本保存着它们的文件写入前的旧内容" +
                content + "。其余" + std::to_string(count - wholeCount) +
                "个副本已作废或无法核对（可能是别人放在这里的），其中没有可以取用的内容。\n";
    else
        text += "这些副本已作废或无法核对（可能是别人放在这里的），其中没有可以取用的内容。\n";
    text += wholeCount > 0 ? "核对之后，副本可以由它的所有者或所在文件夹的所有者删除。"
                           : "副本可以由它的所有者或所在文件夹的所有者删除。";
    KvFolderBoxWithDetail(text, count > shown ? all : std::string(), std::string(),
                          MB_OK | MB_ICONWARNING);
}

// Leftovers of KVs killed in this directory, dealt with by the KV that has just taken its lock:
// records a killed KV was writing in place get their old bytes back, and the copies that could
// not be put back are named in one box; hidden temporary files of
// saves of the project file (no other KV writes here now), and lock and turn files made beside
// their names and never placed (their OS lock is free), are removed.
void KvAfterWorkDirLocked(const Held &h) {
    // The folder locked is the project's from now on: its names are walked
    // from the lock's hold, the restore's first.
    KvNoteOpenedWorkDir(h.dir, h.at);
    TellCopiesLeft(h.dir, KvRestoreInPlaceBackups(h.dir));
    // Listed and removed in the folder held, whatever its path names now: the
    // opening's listing, where its scope keeps one (what the put-back removed
    // is gone from it).
    const int dfd = h.DirFd();
    if (dfd < 0)
        return;
    const std::string prj = ".kavrell.prj.kvtmp";
    std::vector<std::string> saves, locks;
    KvForEachFolderEntry(dfd, ".", [&](std::string_view name, unsigned char) {
        // Every name looked for ends in ".kvtmp<pid>_<hex>", with no dot after its mark.
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || ::strncasecmp(name.data() + dot, ".kvtmp", 6) != 0)
            return;
        const char *n = name.data(); // ended by a NUL
        if (::strncasecmp(n, prj.c_str(), prj.size()) == 0 && kv_file::IsTempTail(n + prj.size()))
            saves.emplace_back(name);
        else if (IsLockTemp(n))
            locks.emplace_back(name);
    });
    for (const std::string &n : saves) {
        struct stat st {};
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dfd, n.c_str(), 0);
    }
    for (const std::string &n : locks) {
        const int fd = ::openat(dfd, n.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (fd < 0)
            continue;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) // its maker is gone
            RemoveIfSame(dfd, n, st.st_dev, st.st_ino);
        ::close(fd);
    }
}

bool Older(const struct stat &st, int ms) {
    const auto mtime = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - mtime > std::chrono::milliseconds(ms);
}

// The turn every take-over takes: the file ".rmlock" beside the lock, the one Qt's own removal
// of a stale lock takes too, made whole as the lock is, naming its folder as the lock does, and
// held by its OS lock. One whose OS lock is free was left by a KV killed in its turn: removed, or,
// where it cannot be removed (another member's in a sticky folder) but may be written, and it is
// this folder's turn, taken in place. One whose text names another folder is a stranger, held or
// not: only its name here is removed. A stranger, or a left file that is not this folder's turn,
// that this user may not remove is never waited for (Stranger()).
class Turn {
  public:
    Turn(const Held &h, const std::string &lockPath)
        : h_(h), name_(kTurnName), path_(lockPath + ".rmlock") {}
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    ~Turn() {
        if (fd_ >= 0 && made_)
            RemoveIfSame(h_.DirFd(), name_, dev_, ino_);
        KvCloseFd(fd_);
    }
    bool Take(int waitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Made writable by the group of a group's folder: one left by a KV killed in it is
            // taken in place by the next member.
            fd_ = MakeWhole(h_.DirFd(), name_, OwnLockText(h_));
            err_ = fd_ < 0 ? errno : 0;
            if (fd_ >= 0) {
                made_ = true;
                struct stat st {};
                ::fstat(fd_, &st);
                dev_ = st.st_dev;
                ino_ = st.st_ino;
                return true;
            }
            if (err_ != EEXIST)
                return false;
            err_ = 0;
            if (TakeLeftover())
                return true;
            if (notRegular_ || stranger_ || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // No regular file at the turn's name (another member's FIFO): what is there.
    bool NotRegular() const { return notRegular_; }
    // A file at the turn's name that is not this folder's turn, which may not be removed.
    bool Stranger() const { return stranger_; }
    const struct stat &Status() const { return seen_; }
    const std::string &Name() const { return name_; }
    const std::string &Path() const { return path_; }
    // Why the turn could not be made (errno), 0 where another KV's turn kept it.
    int Error() const { return err_; }

  private:
    bool TakeLeftover() {
        Existing e;
        const bool there = Look(h_.DirFd(), e, name_.c_str());
        notRegular_ = there && e.notRegular;
        seen_ = e.st;
        if (!there || notRegular_)
            return false;
        if (e.fd >= 0 && FolderNamed(e, h_) == Names::Other) {
            // Never locked or written: its name here removed, made anew in the next round.
            stranger_ = Kept(RemoveIfSame(h_.DirFd(), name_, e.st));
            return false;
        }
        if (e.fd < 0 || e.osHeld || !TakeOsLock(e.fd))
            return false;
        ReadInfo(e);
        // Its OS lock is free: its holder is gone, unless the file system keeps no OS locks,
        // where its text and age decide.
        const bool left = !e.known                 ? true
                          : !ThisHost(e.info.host) ? Older(e.st, kTurnStaleMs)
                          : e.info.pid == ::getpid()
                              ? true
                              : !MayHold(e.info.pid, e.st) || Older(e.st, kTurnStaleMs);
        if (!left)
            return false;
        if (!Kept(RemoveIfSame(h_.DirFd(), name_, e.st)))
            return false; // made anew in the next round
        if (FolderNamed(e, h_) != Names::This) {
            stranger_ = true; // another file at the turn's name: never written
            return false;
        }
        const std::string text = OwnLockText(h_);
        if (!e.writable || !WriteFromStart(e.fd, text) ||
            ::ftruncate(e.fd, static_cast<off_t>(text.size())) != 0)
            return false;
        fd_ = e.fd;
        e.fd = -1;
        made_ = false;
        return true;
    }

    const Held &h_;
    std::string name_, path_;
    int fd_ = -1;
    bool made_ = false;
    bool notRegular_ = false, stranger_ = false;
    int err_ = 0;
    struct stat seen_ {};
    unsigned long long dev_ = 0, ino_ = 0;
};

// The turn of a take-over stayed with another process all the while this KV waited for it
// (kTurnWaitMs) beside a lock no live KV is seen to hold: said as it is, naming the turn's file,
// its owner and, where it is this folder's turn and seen here to run KV, its process.
bool RefuseTurnHeld(const Held &h, const std::string &lockPath, const Turn &turn) {
    Existing t;
    std::string by;
    if (Look(h.DirFd(), t, turn.Name().c_str())) {
        by = "，属于" + KvUserWords(t.st.st_uid);
        if (FolderNamed(t, h) == Names::This && ThisHost(t.info.host) && t.info.pid != ::getpid() &&
            MayHold(t.info.pid, t.st) && KvSeeProcess(t.info.pid).program == KvProgramSeen::Ours)
            by += "，进程号" + std::to_string(t.info.pid);
    }
    KvFolderBox("工程“" + h.dir + "”没有打开：另一个进程正占用着接管锁定文件“" + lockPath +
                    "”的次序（文件“" + turn.Path() + "”" + by + "），等了" +
                    std::to_string(kTurnWaitMs / 1000) + "秒仍没有放开。\n请稍后再打开。",
                std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

enum class Take { Taken, Again, Refused, NoLock };

// The lock's file cannot be made in h's directory (errno err). Where the folder may not be
// written (permission, a read-only file system, a server that refuses), nothing can be written
// there: the project opens without a lock. Any other cause (a full disk, a quota, an I/O error)
// leaves the project unguarded while it could be written: refused, naming the cause.
Take CannotMake(const Held &h, const std::string &lockPath, int err) {
    if (err == EACCES || err == EPERM || err == EROFS)
        return Take::NoLock;
    std::string why, then;
    switch (err) {
    case ENOSPC:
        why = "磁盘已满";
        then = "请腾出磁盘空间后再打开。";
        break;
    case EDQUOT:
        why = "本用户在这个磁盘上的配额已用完";
        then = "请腾出空间后再打开。";
        break;
    case EIO:
        why = "读写磁盘时出错（输入输出错误）";
        then = "请检查磁盘或网络连接后再打开。";
        break;
    default:
        why = std::string("出错（") + std::strerror(err) + "）";
        then = "请排除这个问题后再打开。";
        break;
    }
    KvFolderBox("工程“" + h.dir + "”中不能建立锁定文件“" + lockPath + "”：" + why +
                    "。没有锁定文件，就不能防止另一个KV窗口同时打开并修改本工程，"
                    "工程没有打开。\n" +
                    then,
                std::string(), MB_OK | MB_ICONERROR);
    return Take::Refused;
}

// A stranger at the lock's name (in the turn, still the file judged, its OS lock taken by this
// KV to judge it): its name here is removed (its other names keep the file) and the lock made
// anew; where the folder keeps the name, refused, naming it. Never written, and its OS lock let go
// at once.
Take RemoveStranger(Held &h, const std::string &lockPath, Existing &e) {
    const int err = RemoveIfSame(h.DirFd(), kWorkDirLockName, e.st);
    KvCloseFd(e.fd);
    if (err != 0)
        return Kept(err) ? (RefuseStranger(h.DirFd(), lockPath, e.st), Take::Refused) : Take::Again;
    Step(kLockStepOldRemoved);
    h.fd = MakeWhole(h.DirFd(), kWorkDirLockName, OwnLockText(h));
    return h.fd >= 0 ? Take::Taken : errno == EEXIST ? Take::Again : CannotMake(h, lockPath, errno);
}

// Takes over the lock file found (device and inode `seen`), in the turn every take-over takes
// (the one Qt's own removal of a stale lock takes too), judging it again in its turn: another KV
// may have taken it meanwhile. Its OS lock is taken first: one another process holds is never
// removed, written or taken over, whatever its text says. Then its text and names, read under that
// lock, decide: a stranger's name here goes (RemoveStranger); this folder's dead lock, or a copy's
// leftover, is removed and made anew where it can be removed, else, where this user may write it
// (a colleague's in a folder the group shares, whose sticky bit keeps members from removing each
// other's files), rewritten in place.
Take TakeOver(Held &h, const std::string &lockPath, const struct stat &seen, bool asked) {
    Turn turn(h, lockPath);
    if (!turn.Take(kTurnWaitMs)) {
        if (turn.NotRegular())
            return RefuseNotRegular(h.DirFd(), turn.Name().c_str(), turn.Path(), turn.Status()),
                   Take::Refused;
        if (turn.Stranger())
            return RefuseStranger(h.DirFd(), turn.Path(), turn.Status()), Take::Refused;
        if (turn.Error() != 0)
            return CannotMake(h, lockPath, turn.Error());
        Existing e;
        if (!Look(h.DirFd(), e))
            return Take::Again;
        // A lock its holder holds now (one that took it in its turn) is a live holder's; beside
        // any other, the turn is what kept this KV out.
        if (e.osHeld && !e.notRegular)
            return RefuseLive(h, lockPath, e), Take::Refused;
        return RefuseTurnHeld(h, lockPath, turn), Take::Refused;
    }
    Step(kLockStepTurnTaken);
    Existing e;
    if (!Look(h.DirFd(), e))
        return Take::Again; // gone: made anew
    if (e.notRegular)
        return RefuseNotRegular(h.DirFd(), kWorkDirLockName, lockPath, e.st), Take::Refused;
    if (e.st.st_dev != seen.st_dev || e.st.st_ino != seen.st_ino)
        return Take::Again; // another file now: judged again
    if (e.fd < 0)
        return RefuseOwned(h.DirFd(), lockPath, e.st, false), Take::Refused;
    if (!TakeOsLockSoon(e.fd)) {
        e.osHeld = true; // another process holds it now
        return RefuseLive(h, lockPath, e), Take::Refused;
    }
    Step(kLockStepOldLocked);
    e.osHeld = false; // by this KV now
    // Its text and names again, now that no one else may take it.
    ReadInfo(e);
    if (::fstat(e.fd, &e.st) != 0)
        return Take::Again;
    if (Stranger(e, h))
        return RemoveStranger(h, lockPath, e);
    if (!asked) {
        const Verdict v = Judge(e, h);
        if (v == Verdict::Ask)
            return Take::Again;
        if (v != Verdict::Stale)
            return RefuseLive(h, lockPath, e), Take::Refused;
    }
    const int err = RemoveIfSame(h.DirFd(), kWorkDirLockName, e.st);
    if (err == 0) {
        Step(kLockStepOldRemoved);
        h.fd = MakeWhole(h.DirFd(), kWorkDirLockName, OwnLockText(h));
        return h.fd >= 0         ? Take::Taken
               : errno == EEXIST ? Take::Again
                                 : CannotMake(h, lockPath, errno);
    }
    if (!Kept(err))
        return Take::Again;
    // Written in place where it is this folder's lock; any other (a copy's leftover, a text of
    // five lines or none a lock's) only while it has one name, which no other file can share: one
    // of several may be a hard link of any file. Its names are counted under its OS lock (above)
    // and again just before the write: a link needs no OS lock, and one made between makes it a
    // file of several names.
    if (!e.writable)
        return RefuseOwned(h.DirFd(), lockPath, e.st, true), Take::Refused;
    const bool ours = FolderNamed(e, h) == Names::This;
    if (!ours && e.st.st_nlink != 1)
        return RefuseUnnamed(h, lockPath, e), Take::Refused;
    const std::string text = OwnLockText(h);
    if (!ours && (::fstat(e.fd, &e.st) != 0 || e.st.st_nlink == 0))
        return Take::Again; // its name gone meanwhile: judged again
    if (!ours && e.st.st_nlink != 1)
        return (Stranger(e, h) ? RefuseStranger(h.DirFd(), lockPath, e.st)
                               : RefuseUnnamed(h, lockPath, e)),
               Take::Refused;
    // Written over the old text, then cut to its length: a KV killed between leaves this text
    // with the end of the old one after its six lines, which no reader looks at.
    if (!WriteFromStart(e.fd, text))
        return RefuseOwned(h.DirFd(), lockPath, e.st, true), Take::Refused;
    Step(kLockStepRewritten);
    if (::ftruncate(e.fd, static_cast<off_t>(text.size())) != 0)
        return RefuseOwned(h.DirFd(), lockPath, e.st, true), Take::Refused;
    Step(kLockStepCut);
    h.fd = e.fd;
    e.fd = -1;
    return Take::Taken;
}

// Takes the lock of h's directory: made anew, or taken over; tells or asks where needed.
// A take-over at work in the folder: its turn there, a regular file whose OS lock is held.
bool TurnHeld(int dirFd) {
    const int fd =
        ::openat(dirFd, kTurnName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool held =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && KvProbeOsLock(fd) == KvOsLockSeen::Held;
    ::close(fd);
    return held;
}

// A held lock naming another folder, with a take-over's turn held beside it: most likely another
// KV of this folder removing that name here this moment, the file's OS lock its own while it does.
// Waited for as a turn is; true where the name let go of that file (it is judged again), false
// where it still holds it once no turn is held, or after the wait.
bool LetGoUnderATurn(const Held &h, const Existing &e) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnWaitMs);
    const auto letGo = [&] {
        struct stat now {};
        return ::fstatat(h.DirFd(), kWorkDirLockName, &now, AT_SYMLINK_NOFOLLOW) != 0 ||
               !SameFile(now, e.st.st_dev, e.st.st_ino);
    };
    while (TurnHeld(h.DirFd()) && std::chrono::steady_clock::now() < until) {
        if (letGo())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return letGo();
}

Take Acquire(Held &h, const std::string &lockPath) {
    h.fd = MakeWhole(h.DirFd(), kWorkDirLockName, OwnLockText(h));
    if (h.fd >= 0)
        return Take::Taken;
    if (errno != EEXIST)
        return CannotMake(h, lockPath, errno);
    Existing e;
    if (!Look(h.DirFd(), e))
        return Take::Again;
    switch (Judge(e, h)) {
    case Verdict::Held:
        if (FolderNamed(e, h) == Names::Other && LetGoUnderATurn(h, e))
            return Take::Again;
        return RefuseLive(h, lockPath, e), Take::Refused;
    case Verdict::Unopenable:
        return RefuseOwned(h.DirFd(), lockPath, e.st, false), Take::Refused;
    case Verdict::NotRegular:
        return RefuseNotRegular(h.DirFd(), kWorkDirLockName, lockPath, e.st), Take::Refused;
    case Verdict::Stale:
    case Verdict::Stranger: // judged again in the turn, under its OS lock
        return TakeOver(h, lockPath, e.st, false);
    case Verdict::Ask:
        break;
    }
    const std::string holder =
        e.known ? (OfThisMachine(e.info, true) && !ThisHost(e.info.host)
                       ? "本计算机以另一个主机名（" + e.info.host + "）运行的KV窗口中打开（进程号" +
                             std::to_string(e.info.pid) + "）"
                       : "另一台计算机（" + e.info.host + "，进程号" + std::to_string(e.info.pid) +
                             "）上的KV窗口中打开") +
                      (Leftover(e, h) ? std::string("（锁定文件记下的是另一个文件夹，可能是随复制的"
                                                    "文件夹带来的）")
                                      : std::string())
                : "另一个KV窗口中打开（锁定文件“" + lockPath + "”读不出是哪台计算机的哪个进程）";
    const int answer = KvFolderBox(
        "工程“" + h.dir + "”已在" + holder +
            "。\n如果那个窗口已经关闭（例如那台计算机意外停机），可以仍然打开，"
            "这将删除它留下的锁定文件；如果它还开着，两个窗口同时修改本工程，项目表会互相覆盖。\n"
            "是否仍然打开？",
        std::string(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer != IDYES)
        return Take::Refused;
    const struct stat seen = e.st;
    KvCloseFd(e.fd);
    return TakeOver(h, lockPath, seen, true); // changed meanwhile: judged again
}
} // namespace

bool KvLockWorkDir(const std::string &dirIn) {
    const std::string dir = KvDirPath(dirIn);
    if (dir.empty())
        return false;
    Held h;
    h.at = KvHoldDir(dir);
    h.dir = dir;
    h.canonical = KvRealPath(dir);
    if (Holding() && SameDir(h, g)) { // this KV's own project
        // Under its new name, where it was renamed or moved.
        if (!g.at->NamedBy(g.dir))
            g.dir = dir;
        KvNoteOpenedWorkDir(dir, g.at); // the folder held, by the name it is opened under
        return true;
    }
    const std::string lockPath = dir + kWorkDirLockName;
    // A folder this user may not write: nothing can be written there, so the project opens
    // without a lock. Whatever is at the lock's names is judged once the lock is tried.
    if (h.DirFd() < 0 || ::faccessat(h.DirFd(), ".", W_OK | X_OK, 0) != 0) {
        Hold(Held());
        return true;
    }
    Take t = Take::Again;
    for (int round = 0; round < 5 && t == Take::Again; ++round)
        t = Acquire(h, lockPath);
    if (t == Take::Again) // taken and given up by others all the while
        t = Take::Refused;
    if (t != Take::Taken) {
        KvCloseFd(h.fd);
        if (t == Take::NoLock)
            Hold(Held());
        return t == Take::NoLock;
    }
    struct stat st {};
    ::fstat(h.fd, &st);
    h.lockDev = st.st_dev;
    h.lockIno = st.st_ino;
    h.owner = ::getpid();
    WriteRecord(h);
    Hold(std::move(h));
    KvAfterWorkDirLocked(g);
    return true;
}

std::string KvLockedWorkDir() {
    return Holding() ? g.dir : std::string();
}

bool KvHeldLockDirId(unsigned long long &dev, unsigned long long &ino) {
    if (!Holding() || !g.Known())
        return false;
    dev = g.at->dev;
    ino = g.at->ino;
    return true;
}

void KvReleaseWorkDirLock() {
    Hold(Held());
}

void KvSetLockStepHook(void (*hook)(int step)) {
    g_stepHook = hook;
}

std::string KvLockRecordText(const KvLockRecord &r) {
    return std::to_string(r.pid) + "\n" + r.host + "\n" + std::to_string(r.dev) + "\n" +
           std::to_string(r.ino) + "\n" + r.canonical + "\n";
}

bool KvParseLockRecord(const std::string &text, KvLockRecord &r) {
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false; // every line ends with its line end
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    KvLockRecord got;
    if (lines.size() != 5 || lines[4].empty() ||
        !KvDecimal<long long>(lines[0], 1, std::numeric_limits<pid_t>::max(), got.pid) ||
        !KvDecimal<unsigned long long>(lines[2], 0, std::numeric_limits<unsigned long long>::max(),
                                       got.dev) ||
        !KvDecimal<unsigned long long>(lines[3], 0, std::numeric_limits<unsigned long long>::max(),
                                       got.ino))
        return false;
    got.host = std::string(lines[1]);
    got.canonical = std::string(lines[4]);
    r = std::move(got);
    return true;
}

std::string KvLockFileText(const KvLockFileInfo &info) {
    std::string text = std::to_string(info.pid) + "\n" + info.app + "\n" + info.host + "\n" +
                       info.machineId + "\n" + info.bootId + "\n";
    if (info.namesDir)
        text += std::to_string(info.dirIno) + " " + std::to_string(info.dirDev) + "\n";
    return text;
}

bool KvParseLockFileText(const std::string &text, KvLockFileInfo &info) {
    // Three lines from older writers, five from QLockFile and older KVs, six from this one;
    // anything after the sixth is not read (QLockFile reads no further than the fifth).
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty() && lines.size() < 6) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            if (lines.size() >= 5)
                break;    // a sixth line cut short names no folder
            return false; // cut short
        }
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    KvLockFileInfo got;
    if (lines.size() < 3 ||
        !KvDecimal<long long>(lines[0], 1, std::numeric_limits<pid_t>::max(), got.pid))
        return false;
    got.app = std::string(lines[1]);
    got.host = std::string(lines[2]);
    if (lines.size() > 3)
        got.machineId = std::string(lines[3]);
    if (lines.size() > 4)
        got.bootId = std::string(lines[4]);
    if (lines.size() > 5) {
        constexpr auto kMax = std::numeric_limits<unsigned long long>::max();
        const std::string_view dir = lines[5];
        const size_t space = dir.find(' ');
        got.namesDir = space != std::string_view::npos &&
                       KvDecimal<unsigned long long>(dir.substr(0, space), 0, kMax, got.dirIno) &&
                       KvDecimal<unsigned long long>(dir.substr(space + 1), 0, kMax, got.dirDev);
        if (!got.namesDir)
            got.dirIno = got.dirDev = 0;
    }
    info = std::move(got);
    return true;
}
