// A run's note: made before its first write, judged, removed at its end. The
// opening's pass over the notes of killed runs is in run_note_opening.cpp.
#include "folderkit/run_note.h"

#include "folderkit.h"
#include "folderkit/decimal.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/file_ops.h"
#include "folderkit/name_lock.h"
#include "folderkit/process_seen.h"
#include "folderkit/run_files.h"
#include "folderkit/run_note_internal.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const kKvRunNoteHead = "KV run note 1\n";

using namespace kv_run_note;

namespace {
constexpr const char *kSuffix = ".kvrun";
// A note's text is a few short lines: anything longer is no note.
constexpr size_t kNoteMax = 1024;
constexpr size_t kHostMax = 255;
constexpr long long kPidMax = 4194304; // the kernel's largest process number

void (*g_stepHook)(int) = nullptr;
bool g_withoutTmpfile = false;
void Step(KvRunNoteStep s) {
    if (g_stepHook)
        g_stepHook(s);
}

using kv_file::SameFile;

// A note takes the group and mode of its item's record, as a file that
// replaces another takes that file's, so that every member who may write the
// item's files may also void a note a killed run left, in any shared folder;
// an item without a record yet takes the folder's group, and the group's write
// bit where the folder grants it. Never more than read and write, always
// readable by the group (a member's opening judges it by its text), never by
// others: a user outside the group has no business with a run's note. names:
// the run's listing of the item's entries.
void TakeItemsMode(int fd, int dirFd, const std::string &item,
                   const std::vector<std::string> &names) {
    const std::string want = KvFoldedName(item + ".dat");
    std::string record;
    for (const std::string &n : names)
        if (KvFoldedName(n) == want && (record.empty() || n < record))
            record = n;
    struct stat like {};
    struct stat rec {};
    if (!record.empty() && ::fstatat(dirFd, record.c_str(), &rec, 0) == 0 && S_ISREG(rec.st_mode)) {
        like = rec;
    } else if (::fstat(dirFd, &like) == 0) {
        like.st_mode = S_IRUSR | S_IWUSR | S_IRGRP | (like.st_mode & S_IWGRP);
    } else {
        return;
    }
    like.st_mode = (like.st_mode & 0660) | S_IRUSR | S_IWUSR | S_IRGRP;
    kv_file::TakeGroupAndMode(fd, like);
}

// The notes this process holds, by path: a run inside a run of the same item
// shares its note.
std::map<std::string, std::weak_ptr<KvRunNote>> &Live() {
    static auto *live = new std::map<std::string, std::weak_ptr<KvRunNote>>; // outlives every note
    return *live;
}

bool Refuse(const std::string &text, bool &refused) {
    refused = true;
    KvFolderBox(text + "\n" + kKvRunNotStarted, std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

// Whether a process is a run of the note's owner, judged by what any user may
// read of it: one started after the note was made is not, nor is one of
// another user or another program.
enum class Writer { Gone, Runs, Hidden };
// Start times are whole seconds from the boot time, itself rounded: a writer
// may seem to have started up to this much after its note.
constexpr long long kStartSlack = 2;

Writer RunOf(const KvProcessSeen &seen, uid_t owner, long long since) {
    switch (seen.state) {
    case KvProcessState::Gone:
        return Writer::Gone;
    case KvProcessState::Hidden:
        return Writer::Hidden;
    case KvProcessState::Runs:
        break;
    }
    if (seen.owner != static_cast<long long>(owner) || seen.program == KvProgramSeen::Other ||
        (seen.startTime >= 0 && seen.startTime > since + kStartSlack))
        return Writer::Gone;
    return Writer::Runs;
}

// The process a note names, where no run of its owner holds its lock, judged
// against the note's age. A note of another host, or of this very process,
// names no run here.
Writer WriterOf(const KvRunNoteInfo &info, uid_t owner, long long since) {
    if (info.host != KvHostName() || info.pid == ::getpid())
        return Writer::Gone;
    return RunOf(KvSeeProcess(info.pid), owner, since);
}

// A note's text that says it is no note of `item` in the folder dir: it names
// another item, or another folder while it has several names (a hard link of a
// note that lies elsewhere; a copy's note has one name). An older KV's note
// names neither: its name alone counts.
bool NamesElsewhere(const KvRunNoteInfo &info, const std::string &item, const struct stat &st,
                    const struct stat &dir) {
    if (info.item.empty())
        return false;
    if (KvFoldedName(info.item) != KvFoldedName(item))
        return true;
    return st.st_nlink > 1 && (info.dirIno != static_cast<unsigned long long>(dir.st_ino) ||
                               info.dirDev != static_cast<unsigned long long>(dir.st_dev));
}

// The note's text read from its descriptor: true where it is a note's.
bool ReadNote(int fd, KvRunNoteInfo &info) {
    std::string text;
    return KvReadAtFd(fd, 0, kNoteMax + 1, text) && KvParseRunNote(text, info);
}
// Who holds the note's OS lock, of the file st made at `since`: the holders
// /proc/locks shows (this process too: a run inside a run shares its note),
// each judged as a process, never by the number in the note's text (a run in
// another PID namespace writes its own number there). A run takes its note's
// lock in its own process and never hands it on: a holder that has ended, or
// runs another program, or started after the note, is no run of the owner's,
// whatever process now keeps the lock. A holder /proc hides may be the run,
// except where the note's owner judges and the kernel says it is another
// user's. Where /proc/locks names the file by its file system's device, not
// stat's (btrfs), the pass's look keeps only the lines whose holders'
// descriptors show this very file held, or may not be read (a run of the owner
// then unconfirmed).
NoteLock SeeLock(int fd, const struct stat &st, uid_t owner, long long since, const NoteLook &at) {
    const auto held = [fd] { return ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK; };
    if (!held())
        return NoteLock();
    const bool byOwner = ::geteuid() == owner;
    const unsigned long long dev = at.look.DeviceOf(fd, st.st_dev);
    const auto judge = [&](const std::vector<KvLockHolder> &holders) {
        NoteLock lock;
        lock.is = NoteLock::Unseen;
        long long unconfirmed = 0;
        for (const KvLockHolder &h : holders) {
            const KvProcessSeen seen = KvSeeProcess(h.pid);
            switch (RunOf(seen, owner, since)) {
            case Writer::Runs:
                if (!h.confirmed) {
                    unconfirmed = unconfirmed ? unconfirmed : h.pid;
                    break;
                }
                return NoteLock{NoteLock::Run, h.pid};
            case Writer::Hidden:
                if (byOwner && !seen.signalled) { // another user's
                    lock = {NoteLock::Other, h.pid, -1, false, false, true};
                    break;
                }
                return NoteLock{NoteLock::Unseen, h.pid}; // it may be the run
            case Writer::Gone:
                if (seen.state == KvProcessState::Runs)
                    lock = {NoteLock::Other, h.pid, seen.owner,
                            seen.program == KvProgramSeen::Ours};
                else if (lock.is == NoteLock::Unseen)
                    lock = {NoteLock::Other, h.pid, -1, false, true};
                break;
            }
        }
        if (unconfirmed) {
            lock = NoteLock{NoteLock::Run, unconfirmed};
            lock.unconfirmed = true;
        }
        return lock;
    };
    NoteLock lock = judge(at.look.HoldersOfHeld(dev, st.st_ino, st.st_dev));
    // The pass's read of /proc/locks may be older than this note: its line may be of an earlier
    // file of the same inode, whose holder has ended. A note is judged free of a run only by a
    // read made after it was opened, which may serve many notes.
    if (lock.is == NoteLock::Other && !at.look.ReadSince(at.opened)) {
        if (at.mayWait)
            return NoteLock{NoteLock::Later};
        lock = judge(at.look.HoldersSince(dev, st.st_ino, at.opened, st.st_dev));
    }
    // A holder that has ended while it was looked at let go of its lock as it ended: the lock is
    // free now, and the note is judged as such.
    if (lock.is == NoteLock::Other && lock.gone && !held())
        return NoteLock();
    return lock;
}
// This run's own note (fd, at `name` in dirFd) made void: emptied through its
// descriptor, so that any other name it was given is void too, then removed;
// closed (its OS lock ends with it).
void VoidOwnNote(int dirFd, const std::string &name, int fd) {
    ::ftruncate(fd, 0);
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        kv_file::UnlinkIfStill(dirFd, name, st);
    ::close(fd);
}

// The folder dirFd (path dir) read for a pass over its notes: its names and status. False where
// it cannot be opened.
bool OpenPass(int dirFd, const std::string &dir, Opening &o) {
    o.dfd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    o.dir = dir;
    if (o.dfd < 0 || ::fstat(o.dfd, &o.dirSt) != 0) {
        if (o.dfd >= 0)
            ::close(o.dfd);
        o.dfd = -1;
        return false;
    }
    KvForEachFolderEntry(dirFd, "",
                         [&o](std::string_view n, unsigned char) { o.Add(std::string(n)); });
    return true;
}

// The item as the item list shows it, its record read in the folder dirFd (path dir).
std::string ShownItem(int dirFd, const std::string &dir, const std::string &item) {
    Opening o;
    if (!OpenPass(dirFd, dir, o))
        return ItemFiles().Shown(item);
    const std::string shown = FilesOf(o, item).Shown(item);
    ::close(o.dfd);
    return shown;
}

// Another note at this user's name of the item (st its status, of an entry
// that is there): a left one goes, and so does one whose text says it is no
// note of this item here (a link of another note); a live one, or one that
// cannot be judged or removed, refuses the run. True where the name is free
// again.
bool ClearOwnName(int dirFd, const std::string &name, const std::string &path,
                  const std::string &item, KvFlockLook &look, bool &refused) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // Another user's file at this user's name is no run of this user's, whatever lock it holds.
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat dir {};
        KvRunNoteInfo info;
        NoteLock lock;
        const bool live = fd >= 0 && ::fstat(fd, &st) == 0 && ::fstat(dirFd, &dir) == 0 &&
                          JudgeNote(fd, st.st_uid, st, dir, item, info, lock,
                                    NoteLook{look, look.Opened()}) == NoteState::Live;
        if (fd >= 0)
            ::close(fd);
        if (live) {
            const std::string dirPath = path.substr(0, path.size() - name.size());
            return Refuse(
                LiveNoteRefusal(ShownItem(dirFd, dirPath, item), path, st, dir.st_uid, lock, info),
                refused);
        }
    }
    // No run of this user's holds it: a killed run's, whose set this run makes whole again.
    if (S_ISREG(st.st_mode) && kv_file::UnlinkIfStill(dirFd, name, st))
        return true;
    return Refuse(NoteWords(path) + "属于用户“" + KvUserName(st.st_uid) + "”，" +
                      (S_ISREG(st.st_mode) ? "本用户不能删除它" : "它不是普通文件") +
                      "，本次计算不能记下它正在计算的项目。\n"
                      "它的所有者或所在文件夹的所有者可以删除它" +
                      // rm takes no folder: what is no file is only named.
                      (S_ISREG(st.st_mode) ? "：\n" + NoteRemoval(path) : std::string("。")),
                  refused);
}

// The folder G_strWorkPath that keeps no notes, told once per opening.
std::string &NoNotesTold() {
    static auto *told = new std::string;
    return *told;
}

// A note that could not be made for err: a folder that takes no new name of
// this user's (EACCES), or neither a link nor an exclusive rename (EPERM), goes
// on without one, told once per opening; anything else (a full disk, no
// inode, a quota) refuses the run, told with its cause. -1.
int NoteNotMade(const std::string &path, int err, bool &refused) {
    if (refused || err == EEXIST)
        return -1;
    if (err != EACCES && err != EPERM) {
        KvNoteWriteOutcome(path, err);
        Refuse("本次计算不能记下它正在计算的项目：\n" + KvWriteFailedText(path), refused);
    } else if (NoNotesTold() != G_strWorkPath) {
        NoNotesTold() = G_strWorkPath;
        KvFolderBox("本工程所在的文件系统不能建立计算标记文件（KV计算时做的隐藏文件）：计算中途被"
                    "终止时，它写出的计算书不会在下次打开时清理。\n本次计算照常进行。",
                    std::string(), MB_OK | MB_ICONWARNING);
    }
    return -1;
}

// Gives the whole note of fd its name, never over one that is there: link(at)
// tries, with a left note of this user's at the name cleared between them
// (ClearOwnName). errno set where it was not named.
template <class Link>
bool Name(int dirFd, const std::string &name, const std::string &path, const std::string &item,
          KvFlockLook &look, bool &refused, Link link) {
    for (int round = 0; round < 3; ++round) {
        if (link())
            return true;
        if (errno != EEXIST || !ClearOwnName(dirFd, name, path, item, look, refused))
            return false;
    }
    errno = EEXIST;
    return false;
}

// Where unnamed files are missing (some network file systems, FUSE drives): the
// note whole under a temporary name beside its name, then given its name, then
// held through it (HoldThroughName): its OS lock one every opener of the name
// sees, on every file system. Its mode is taken first, so that a member may
// open a left one, find its OS lock free and remove it; as the group may then
// write it, it is cut to its text after the write.
int MakeUnderTempName(int dirFd, const std::string &name, const std::string &path,
                      const std::string &text, const std::string &item,
                      const std::vector<std::string> &names, KvFlockLook &look, bool &refused) {
    int err = EEXIST;
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string tmp;
        const int fd = kv_file::CreateTempIn(dirFd, name, tmp, O_RDWR);
        if (fd < 0)
            return NoteNotMade(path, errno, refused);
        Step(kRunNoteStepOpened);
        TakeItemsMode(fd, dirFd, item, names);
        Step(kRunNoteStepModeTaken);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd); // taken as a leftover by another opening: made anew
            continue;
        }
        Step(kRunNoteStepLocked);
        struct stat mine {};
        if (!KvWriteAtFd(fd, text.data(), text.size(), 0) ||
            ::ftruncate(fd, static_cast<off_t>(text.size())) != 0 || ::fstat(fd, &mine) != 0) {
            err = errno;
            ::unlinkat(dirFd, tmp.c_str(), 0);
            ::close(fd);
            return NoteNotMade(path, err, refused);
        }
        Step(kRunNoteStepWritten);
        // An exclusive rename first: it leaves no moment at which the note has
        // two names. A link where it is refused; the temporary's name goes once
        // the name's lock is held.
        const bool named = Name(dirFd, name, path, item, look, refused, [&] {
            if (::renameat2(dirFd, tmp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0)
                return true;
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return false;
            return ::linkat(dirFd, tmp.c_str(), dirFd, name.c_str(), 0) == 0;
        });
        err = errno;
        if (named) {
            Step(kRunNoteStepNamed);
            const int held =
                kv_file::HoldThroughName(dirFd, name, tmp, fd, mine, [](kv_file::NameStep s) {
                    Step(s == kv_file::NameStep::Opened   ? kRunNoteStepNameOpened
                         : s == kv_file::NameStep::Locked ? kRunNoteStepNameLocked
                                                          : kRunNoteStepTempClosed);
                });
            if (held >= 0) {
                Step(kRunNoteStepTempRemoved);
                return held;
            }
            // Another process holds the note at its name, or another file lies
            // there: this one's name goes while it is still this note; made anew.
            err = EWOULDBLOCK;
            kv_file::UnlinkIfStill(dirFd, name, mine);
            continue;
        }
        ::unlinkat(dirFd, tmp.c_str(), 0);
        ::close(fd);
        if (err == ENOENT && !refused)
            continue; // removed as a leftover before it had its name
        // Neither links nor exclusive renames: no whole note can be made here.
        return NoteNotMade(path, err == EINVAL || err == ENOSYS || err == EOPNOTSUPP ? EPERM : err,
                           refused);
    }
    return refused ? -1 : NoteNotMade(path, err, refused);
}

// The note's file, made whole before it has its name: unnamed in the folder
// (O_TMPFILE), its OS lock taken, its text written, its item's group and mode
// taken, then linked at its name; a kill at any step leaves no note there.
// Its descriptor, or -1 (refused set where the run is refused).
int MakeNote(int dirFd, const std::string &name, const std::string &path, const std::string &text,
             const std::string &item, const std::vector<std::string> &names, KvFlockLook &look,
             bool &refused) {
    int fd = -1;
    if (g_withoutTmpfile)
        errno = EOPNOTSUPP;
    else
        fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return MakeUnderTempName(dirFd, name, path, text, item, names, look, refused);
        return NoteNotMade(path, errno, refused);
    }
    Step(kRunNoteStepOpened);
    ::flock(fd, LOCK_EX | LOCK_NB);
    Step(kRunNoteStepLocked);
    if (!KvWriteAtFd(fd, text.data(), text.size(), 0)) {
        const int err = errno;
        ::close(fd); // unnamed: it goes with its descriptor
        return NoteNotMade(path, err, refused);
    }
    Step(kRunNoteStepWritten);
    TakeItemsMode(fd, dirFd, item, names);
    Step(kRunNoteStepModeTaken);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (Name(dirFd, name, path, item, look, refused, [&] {
            return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        })) {
        Step(kRunNoteStepNamed);
        return fd;
    }
    const int err = errno;
    ::close(fd);
    if (!refused && (err == ENOENT || err == EPERM || err == EOPNOTSUPP || err == EXDEV))
        return MakeUnderTempName(dirFd, name, path, text, item, names, look, refused); // no /proc
    return NoteNotMade(path, err, refused);
}
} // namespace

namespace kv_run_note {
// A note's name ".<item>.kvrun<uid>": its item (a view into name) and uid. Read from its end,
// the uid's digits and the mark before them, so that most names are refused at their last byte.
bool ParseNoteName(std::string_view name, std::string_view &item, uid_t &uid) {
    const std::string_view mark = kSuffix;
    if (name.empty() || name.back() < '0' || name.back() > '9')
        return false;
    size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9')
        --digitsAt;
    if (digitsAt < mark.size() || name.substr(digitsAt - mark.size(), mark.size()) != mark)
        return false;
    const size_t at = digitsAt - mark.size();
    if (name.size() < 2 || name[0] != '.' || at < 2)
        return false;
    const std::string_view digits = name.substr(digitsAt);
    long long id = 0;
    if (digits.size() > 10 || !KvPlainDecimal<long long>(digits, 0, static_cast<uid_t>(-1) - 1, id))
        return false;
    const std::string_view base = name.substr(1, at - 1);
    if (!KvIsBareFileName(base))
        return false;
    item = base;
    uid = static_cast<uid_t>(id);
    return true;
}

// The note of entry: made void (removed, else emptied where it has no other name).
bool DropNote(int dfd, const std::string &entry, const struct stat &st, nlink_t names) {
    if (kv_file::UnlinkIfStill(dfd, entry, st))
        return true;
    const int fd = ::openat(dfd, entry.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool ok = ::fstat(fd, &now) == 0 && SameFile(now, st) && now.st_nlink <= names &&
                    ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return ok;
}

struct timespec NoteAge(int fd, const struct stat &st, bool *born) {
    struct statx sx {};
    const bool given = ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &sx) == 0 &&
                       (sx.stx_mask & STATX_BTIME) && (sx.stx_mask & STATX_MTIME);
    if (born)
        *born = given;
    if (given) {
        const struct statx_timestamp &t = sx.stx_btime.tv_sec < sx.stx_mtime.tv_sec ||
                                                  (sx.stx_btime.tv_sec == sx.stx_mtime.tv_sec &&
                                                   sx.stx_btime.tv_nsec < sx.stx_mtime.tv_nsec)
                                              ? sx.stx_btime
                                              : sx.stx_mtime;
        return {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
    }
    return st.st_mtim;
}

NoteState JudgeNote(int fd, uid_t uid, const struct stat &st, const struct stat &dir,
                    const std::string &item, KvRunNoteInfo &info, NoteLock &lock,
                    const NoteLook &at) {
    if (!S_ISREG(st.st_mode) || st.st_size == 0 || st.st_uid != uid)
        return NoteState::Void;
    const bool known = ReadNote(fd, info);
    if (known && NamesElsewhere(info, item, st, dir))
        return NoteState::Void;
    const long long since = static_cast<long long>(NoteAge(fd, st).tv_sec);
    lock = SeeLock(fd, st, uid, since, at);
    if (lock.is == NoteLock::Later)
        return NoteState::Later;
    if (lock.is == NoteLock::Run || lock.is == NoteLock::Unseen)
        return NoteState::Live;
    if (!known)
        return NoteState::Void;
    // Its lock free, or held by no run of its owner's: a stopped run's is dead at once.
    if (KvRunNoteTimeStopped(info.time))
        return NoteState::Dead;
    switch (WriterOf(info, uid, since)) {
    case Writer::Gone:
        return NoteState::Dead;
    case Writer::Runs:
        return NoteState::Live;
    case Writer::Hidden:
        break;
    }
    return NoteState::Hidden;
}

bool RefusesRuns(const NoteLock &lock, const KvRunNoteInfo &info, uid_t owner,
                 const struct stat &dir) {
    if (lock.is != NoteLock::Run && lock.is != NoteLock::Unseen)
        return false;
    return owner == ::geteuid() ||
           (!info.item.empty() && info.dirIno == static_cast<unsigned long long>(dir.st_ino) &&
            info.dirDev == static_cast<unsigned long long>(dir.st_dev));
}

// A note's owner in a box's words: "本用户", or "用户“u”".
std::string OwnerWords(uid_t owner) {
    return owner == ::geteuid() ? std::string("本用户") : "用户“" + KvUserName(owner) + "”";
}

std::string UnseenHolderWords(const NoteLock &lock, uid_t owner, unsigned long long ino) {
    // btrfs: the KV locks a file of the note's number, most likely the note itself.
    if (lock.is == NoteLock::Run && lock.unconfirmed)
        return "很可能正在" + OwnerWords(owner) + "的KV（进程号" + std::to_string(lock.pid) +
               "）中计算（那个KV锁着本文件系统上编号为" + std::to_string(ino) +
               "的文件，与这个项目的计算标记文件同号；btrfs上不能确认就是它，也可能是另一个子卷"
               "或快照中的同号文件）";
    if (lock.is == NoteLock::Unseen && lock.pid == 0)
        return "的计算标记文件的锁被本KV看不到的进程占着（可能在另一台计算机上，或在本容器之外），"
               "那可能是" +
               OwnerWords(owner) + "的KV正在计算它";
    return std::string();
}

std::string NoteWords(const std::string &path) {
    return "计算标记文件“" + path + "”（KV计算时做的隐藏文件，不是项目的数据文件）";
}

std::string NoteRemoval(const std::string &path) {
    return "    rm -- " + KvShellWord(path);
}

std::string LiveNoteRefusal(const std::string &shown, const std::string &path,
                            const struct stat &st, uid_t dirOwner, const NoteLock &lock,
                            const KvRunNoteInfo &info) {
    const bool own = st.st_uid == ::geteuid();
    const std::string user = OwnerWords(st.st_uid);
    const std::string mayRemove = user + "（计算标记文件的所有者）或所在文件夹的所有者（用户“" +
                                  KvUserName(dirOwner) + "”）可以删除" + NoteWords(path) +
                                  "，然后再计算：\n" + NoteRemoval(path);
    if (const std::string unseen = UnseenHolderWords(lock, st.st_uid, st.st_ino); !unseen.empty())
        return shown + unseen +
               "：在它旁边计算，两次计算的计算书和图形会互相覆盖，以后判定它失效时，"
               "本次计算写出的也会被当作那次计算的而删除。\n"
               "请等那次计算结束；确知" +
               user + "的KV都不在计算这个项目之后（容器中的KV从这里看不到），" + mayRemove;
    // Named by its holder where it is seen, else by its text.
    const std::string who =
        lock.is == NoteLock::Run
            ? "（计算机“" + KvHostName() + "”，进程号" + std::to_string(lock.pid) + "）"
        : lock.is != NoteLock::Unseen // its writer seen to run
            ? "（计算机“" + info.host + "”，进程号" + std::to_string(info.pid) + "）"
            : own // a process of this user's that /proc hides
                  ? "（锁住它的是本用户的进程（进程号" + std::to_string(lock.pid) +
                        "），系统不让查看它运行的程序（hidepid），它可能是本用户的另一个KV）"
                  : "（锁住它的是进程号" + std::to_string(lock.pid) +
                        "，系统不让本用户查看这个进程（hidepid），那可能是写它的KV）";
    return shown + "正在" + (own ? std::string("另一个KV窗口") : user + "的KV窗口") + "中计算" +
           who +
           "：两个窗口同时计算一个项目，计算书和图形会互相覆盖。\n"
           "请等那次计算结束。如果它一直不结束，请关闭那个KV窗口；"
           "确知那次计算已经不在进行（例如它所在的计算机已经关机）时，" +
           mayRemove;
}

std::string HolderWords(const NoteLock &lock) {
    KvProcessSeen seen;
    seen.state = lock.gone     ? KvProcessState::Gone
                 : lock.hidden ? KvProcessState::Hidden // another user's: the kernel said so
                               : KvProcessState::Runs;
    seen.owner = lock.owner;
    const std::string words = KvLockHolderWords("它", lock.pid, seen);
    if (lock.gone)
        return words;
    return words + "，这个进程不是" + (lock.kv || lock.hidden ? "写它的KV" : "KV");
}

// A temporary name a note is made under where the folder makes no unnamed
// file: ".<note's name>.kvtmp<pid>_<hex>", which no note's name parser takes.
bool IsNoteTemp(std::string_view n) {
    const std::string_view mark = ".kvtmp";
    if (n.find(mark) == std::string_view::npos) // most names, found fast
        return false;
    const size_t at = n.rfind(mark);
    std::string_view item;
    uid_t uid = 0;
    if (n.size() < 2 || n[0] != '.' || at == std::string_view::npos ||
        !ParseNoteName(n.substr(1, at - 1), item, uid))
        return false;
    return kv_file::IsTempTail(n.substr(at + mark.size()));
}
void NewOpening() {
    NoNotesTold().clear();
}
} // namespace kv_run_note

std::string KvRunNoteText(const KvRunNoteInfo &info) {
    std::string text = std::string(kKvRunNoteHead) + std::to_string(info.pid) + "\n" + info.host +
                       "\n" + std::to_string(info.time) + "\n";
    if (!info.item.empty())
        text += info.item + "\n" + std::to_string(info.dirIno) + " " + std::to_string(info.dirDev) +
                "\n";
    return text;
}

bool KvParseRunNote(const std::string &text, KvRunNoteInfo &info) {
    const size_t head = std::strlen(kKvRunNoteHead);
    if (text.size() > kNoteMax || text.compare(0, head, kKvRunNoteHead) != 0)
        return false;
    std::string_view rest = std::string_view(text).substr(head);
    std::vector<std::string_view> lines;
    while (!rest.empty() && lines.size() < 5) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false;
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    KvRunNoteInfo r;
    if (!rest.empty() || (lines.size() != 3 && lines.size() != 5) ||
        !KvPlainDecimal<long long>(lines[0], 1, kPidMax, r.pid) ||
        !KvPlainDecimal<long long>(lines[2], 0, LLONG_MAX, r.time) || lines[1].empty() ||
        lines[1].size() > kHostMax || std::any_of(lines[1].begin(), lines[1].end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        }))
        return false;
    r.host = std::string(lines[1]);
    if (lines.size() == 5) {
        const std::string_view folder = lines[4];
        const size_t space = folder.find(' ');
        r.item = std::string(lines[3]);
        if (!KvIsBareFileName(r.item) || r.item.size() > NAME_MAX ||
            space == std::string_view::npos ||
            !KvPlainDecimal<unsigned long long>(folder.substr(0, space), 0, ~0ULL, r.dirIno) ||
            !KvPlainDecimal<unsigned long long>(folder.substr(space + 1), 0, ~0ULL, r.dirDev))
            return false;
    }
    info = std::move(r);
    return true;
}

bool KvRunNoteTimeStopped(long long time) {
    if (time < 1)
        return false;
    while (time % 10 == 0)
        time /= 10;
    return time == 1;
}

std::string KvRunNoteName(const std::string &item, uid_t uid) {
    const std::string name = "." + item + kSuffix + std::to_string(uid);
    if (!KvIsBareFileName(item) || name.size() > NAME_MAX)
        return std::string();
    return name;
}

bool KvParseRunNoteName(const std::string &name, std::string &item, uid_t &uid) {
    std::string_view base;
    if (!ParseNoteName(name, base, uid))
        return false;
    item = base;
    return true;
}

// ---------------------------------------------------------------- the run

void KvRunNote::End() {
    if (fd_ >= 0)
        VoidOwnNote(dirFd_, name_, fd_);
    fd_ = -1;
}

bool KvRunNote::Stop() {
    if (fd_ < 0)
        return false;
    // The time is the fourth line of the text this run wrote: after the head, the process and the
    // host. Its descriptor need not read (a note made under a temporary name on some file systems).
    size_t at = std::strlen(kKvRunNoteHead);
    for (int line = 0; line < 2 && at != std::string::npos; ++line) {
        at = text_.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    const size_t end = at == std::string::npos ? at : text_.find('\n', at);
    if (end == std::string::npos || end == at)
        return false;
    std::string mark(end - at, '0');
    mark[0] = '1';
    struct stat st {};
    const bool timeKnown = ::fstat(fd_, &st) == 0;
    if (::pwrite(fd_, mark.data(), mark.size(), static_cast<off_t>(at)) !=
        static_cast<ssize_t>(mark.size()))
        return false;
    // Marked now: a file system that cannot set its time back leaves it newer, no less a stopped
    // run's.
    if (timeKnown) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(fd_, times);
    }
    ::close(fd_); // lets its OS lock go; the name stays for the next holder
    fd_ = -1;
    return true;
}

KvRunNote::~KvRunNote() {
    End();
    if (dirFd_ >= 0)
        ::close(dirFd_);
    Live().erase(path_);
}

void KvSetRunNoteStepHook(void (*hook)(int step)) {
    g_stepHook = hook;
}

void KvSetRunNoteWithoutTmpfile(bool without) {
    g_withoutTmpfile = without;
}

namespace {
// Before the run's note is made: every note of the item left by a run that is
// gone (this user's own at its name too) is taken over, so that no note
// outlives this run and clears its files at a later opening, and no killed
// run's file outlives the note that covered it: honoured as the opening honours it (what it covers
// cleared and named in a box), then made void. One this user may not void refuses the run where its
// owner could write the item's files, named with the item, its owner and the folder's owner;
// elsewhere the run goes on and the box names it. names: the item's entries in the run's listing of
// the folder.
bool TakeOverDeadNotes(int dirFd, const std::string &item, const std::string &dirPath,
                       const std::vector<std::string> &names, KvFlockLook &look, bool &refused) {
    std::vector<std::pair<std::string, uid_t>> notes;
    for (const std::string &entry : names) {
        std::string named;
        uid_t uid = 0;
        if (KvParseRunNoteName(entry, named, uid) && KvFoldedName(named) == KvFoldedName(item))
            notes.push_back({entry, uid});
    }
    if (notes.empty())
        return true;
    Opening o;
    if (!OpenPass(dirFd, dirPath, o))
        return true;
    o.locks = &look;
    std::sort(notes.begin(), notes.end());
    std::string stuck; // the first note that refuses the run
    uid_t stuckOwner = 0;
    nlink_t stuckLinks = 1;
    bool anyStuck = false;
    for (const auto &[entry, uid] : notes) {
        bool refuses = false;
        const bool left = Honour(o, entry, item, uid, &refuses) == Honoured::Stuck;
        anyStuck = anyStuck || left;
        if (!left || !refuses || !stuck.empty())
            continue;
        struct stat st {};
        stuck = entry;
        stuckOwner = uid;
        if (::fstatat(o.dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            stuckOwner = st.st_uid;
            stuckLinks = st.st_nlink;
        }
    }
    const ItemFiles files = stuck.empty() ? ItemFiles() : FilesOf(o, item);
    ::close(o.dfd);
    const std::string told = o.out.Text();
    if (!o.refusal.empty()) { // a live note of the item, this user's or another's
        KvUnfinishedRuns cleared;
        cleared.runs = o.out.runs;
        return Refuse((cleared.runs.empty() ? std::string() : cleared.Text() + "\n\n") + o.refusal,
                      refused);
    }
    if (stuck.empty()) {
        if (!o.out.runs.empty() || anyStuck || !o.out.held.empty() || !o.out.live.empty())
            KvFolderBox(told + "\n本次计算照常进行。", std::string(), MB_OK | MB_ICONWARNING);
        return true;
    }
    const std::string shown = files.Shown(item);
    return Refuse((o.out.runs.empty() ? std::string() : told + "\n\n") + shown +
                      "有一次没有完成的计算留下的" + NoteWords(dirPath + stuck) + "，属于用户“" +
                      KvUserName(stuckOwner) + "”，本用户不能删除也不能清空它" +
                      (stuckLinks > 1 ? "（它还有别的名字，例如硬链接备份中的同一个文件："
                                        "清空它会改动那个备份，所以它留着）"
                                      : std::string()) +
                      "；它的所有者能写入这个项目的文件，留着它，以后打开工程时会把本次计算的"
                      "计算书和图形当作那次没有完成的计算写出的而删除。\n"
                      "它的所有者或所在文件夹的所有者可以删除它（它的所有者：用户“" +
                      KvUserName(stuckOwner) + "”；文件夹的所有者：用户“" +
                      KvUserName(o.dirSt.st_uid) + "”），然后再计算：\n" +
                      NoteRemoval(dirPath + stuck),
                  refused);
}
} // namespace

std::shared_ptr<KvRunNote> KvStartRunNote(const std::string &item, bool &refused) {
    refused = false;
    const std::string name = item.empty() ? std::string() : KvRunNoteName(item, ::geteuid());
    if (name.empty())
        return nullptr;
    const std::string path = G_strWorkPath + name;
    if (const auto it = Live().find(path); it != Live().end())
        if (std::shared_ptr<KvRunNote> held = it->second.lock())
            return held;
    std::string rest;
    const int dirFd = KvOpenWalkStart(path, O_PATH, rest);
    if (dirFd < 0)
        return nullptr;
    struct stat dir {};
    // A project only looked at is never written: no note either.
    if (::fstat(dirFd, &dir) != 0 ||
        (KvOpenedWorkDirLookOnly() && KvIsLookOnlyDir(dir.st_dev, dir.st_ino))) {
        ::close(dirFd);
        return nullptr;
    }
    // From the run's one listing of the folder (the one its scope keeps): the
    // item's record and notes.
    const std::string record = KvFoldedName(item + "."), ofNote = "." + record;
    std::vector<std::string> names;
    KvForEachFolderEntry(dirFd, "", [&](std::string_view n, unsigned char) {
        if (KvStartsFolded(n, record) || KvStartsFolded(n, ofNote))
            names.emplace_back(n);
    });
    // One look at /proc/locks for the item's notes, another for this user's at its name: the first
    // is older than a box the user may keep open for long.
    KvFlockLook look;
    if (!TakeOverDeadNotes(dirFd, item, path.substr(0, path.size() - name.size()), names, look,
                           refused)) {
        ::close(dirFd);
        return nullptr;
    }
    KvRunNoteInfo info;
    info.pid = ::getpid();
    info.host = KvHostName();
    info.time = static_cast<long long>(std::time(nullptr));
    info.item = item;
    info.dirIno = static_cast<unsigned long long>(dir.st_ino);
    info.dirDev = static_cast<unsigned long long>(dir.st_dev);
    // Not synced: a run's books are not either, and the note goes with them.
    KvFlockLook ownName;
    const std::string text = KvRunNoteText(info);
    const int fd = MakeNote(dirFd, name, path, text, item, names, ownName, refused);
    if (fd < 0) { // refused, or a folder that takes no new name: nothing noted
        ::close(dirFd);
        return nullptr;
    }
    std::shared_ptr<KvRunNote> note(new KvRunNote);
    note->dirFd_ = dirFd;
    note->fd_ = fd;
    note->text_ = text;
    note->name_ = name;
    note->path_ = path;
    Live()[path] = note;
    return note;
}
