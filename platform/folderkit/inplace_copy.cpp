// The old bytes of a record written in place: the copy's format, its
// writing beside the record, the writer's reading of its own copy, the voiding
// of copies once a save is whole, and the restore at the opening.
#include "folderkit/inplace_copy.h"
#include "folderkit.h"
#include "folderkit/decimal.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/file_ops.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <set>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kv_file;

namespace kv_inplace {

void (*g_saveStep)(KvSaveStep) = nullptr;
void SaveStep(KvSaveStep step) {
    if (g_saveStep)
        g_saveStep(step);
}

bool LastLook(const KvPlace &place) {
    if (!KvMayChange(place))
        return false;
    SaveStep(KvSaveStep::LockAsked);
    return true;
}

// The part of a record's name its copy's name keeps.
std::string CopyStem(std::string name) {
    if (name.size() > kTempNameKeep)
        name.resize(kTempNameKeep);
    return "." + name + ".kvold";
}

// The name of this user's copy of the old bytes of the record name.
std::string CopyName(const std::string &name) {
    return CopyStem(name) + std::to_string(::geteuid());
}

// Where the old bytes of target lie while it is written in place.
std::string InPlaceBackupPath(const std::string &target) {
    return DirOf(target) + CopyName(target.substr(DirOf(target).size()));
}

// The record stem and the uid of a copy's name ".<stem>.kvold<uid>"; false for
// any other name.
bool ParseCopyName(const std::string &n, std::string &stem, uid_t &uid) {
    const size_t at = n.rfind(".kvold");
    uid_t id = 0;
    if (n.size() < 2 || n[0] != '.' || at == std::string::npos || at < 2 ||
        n.size() - at - 6 > 10 ||
        !KvDecimal<uid_t>(std::string_view(n).substr(at + 6), 0, static_cast<uid_t>(-1) - 1, id))
        return false;
    stem = n.substr(1, at - 1);
    uid = id;
    return true;
}

// Holds the OS lock of a record written in place, which a put-back takes
// without waiting: a short while for another KV's write to end, then false
// (EWOULDBLOCK) rather than waiting on a lock someone keeps.
bool LockRecord(int fd) {
    for (int tries = 0; tries < 500; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            SaveStep(KvSaveStep::RecordLocked);
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        ::usleep(20000);
    }
    errno = EWOULDBLOCK;
    return false;
}

// A copy that has done its work, or is void, in the folder dfd: removed, or,
// where another user's cannot be, emptied so that it is never put back (only
// a regular file with no other name, and the very file seen where ino is
// given). False when it is neither.
bool DropCopyAt(int dfd, const char *name, ino_t ino) {
    struct stat st {};
    if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) || (ino && st.st_ino != ino))
        return false;
    if (::unlinkat(dfd, name, 0) == 0)
        return true;
    const int fd = ::openat(dfd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              (!ino || st.st_ino == ino) && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A copy's head: its format's line, a name of at most 255 bytes and a line of
// four numbers fit well within this.
constexpr size_t kCopyHeadMax = 4096;
constexpr size_t kNameMax = 255;

const char *const kHead3 = "KV in-place backup 3\n";
const char *const kHead2 = "KV in-place backup 2\n";
const char *const kHead1 = "KV in-place backup 1\n";

// FNV-1a, 64 bits: a check against cut or altered bytes, not against forgery
// (the owner and mode rules of the put-back stand against that).
std::string Checksum(std::string_view bytes) {
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", h);
    return hex;
}

// What a copy's head says: the record's name and inodes, the length and check
// of the bytes that follow it, and where they start.
struct CopyHead {
    KvInPlaceBackup copy; // its bytes not read
    unsigned long long length = 0;
    std::string check;
    size_t size = 0;
};

// The head at the start of s (of the second or third format); false for
// anything else.
bool ParseHead(std::string_view s, CopyHead &h) {
    const int format = s.substr(0, std::strlen(kHead3)) == kHead3   ? 3
                       : s.substr(0, std::strlen(kHead2)) == kHead2 ? 2
                                                                    : 0;
    if (!format)
        return false;
    const size_t from = std::strlen(kHead3);
    const size_t nameEnd = s.find('\n', from);
    if (nameEnd == std::string_view::npos || nameEnd - from > kNameMax)
        return false;
    const std::string name(s.substr(from, nameEnd - from));
    const size_t lineEnd = s.find('\n', nameEnd + 1);
    if (!KvIsBareFileName(name) || lineEnd == std::string_view::npos)
        return false;
    std::string_view line = s.substr(nameEnd + 1, lineEnd - nameEnd - 1);
    unsigned long long numbers[3] = {};
    const int count = format == 3 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const size_t sp = line.find(' ');
        if (sp == std::string_view::npos ||
            !KvPlainDecimal<unsigned long long>(line.substr(0, sp), 0, ~0ULL, numbers[i]))
            return false;
        line.remove_prefix(sp + 1);
    }
    if (line.size() != 16)
        return false;
    h.copy.name = name;
    h.copy.format = format;
    h.copy.ino = numbers[0];
    h.copy.copyIno = format == 3 ? numbers[1] : 0;
    h.length = numbers[count - 1];
    h.check = std::string(line);
    h.size = lineEnd + 1;
    return true;
}

// Books, drawings and a run's scratch files are never written in place behind
// a copy: a run makes them anew. A copy of one is void unread. The scratch
// names a run now keeps in its private folder ("Message.Box", "Prompt.txt",
// the flat slab's frame "WLLG_STRLDA-1.DAT") stay here: a project's old file of
// such a name is never written, so no copy is ever put back into it.
bool KeepsNoCopy(const std::string &name) {
    static const char *const kScratch[] = {"YXY_JS.DAT", "Message.Box", "Prompt.txt", "DEFOR.SEE",
                                           "WLLG_STRLDA-1.DAT"};
    const KvReadKind kind = KvReadKindOfName(name);
    if (kind == KvReadKind::Book || kind == KvReadKind::Drawing)
        return true;
    if (name.size() >= 3 && ::strcasecmp(name.c_str() + name.size() - 3, ".FB") == 0)
        return true; // the solvers' files
    return std::any_of(std::begin(kScratch), std::end(kScratch),
                       [&](const char *n) { return ::strcasecmp(name.c_str(), n) == 0; });
}

std::size_t RecordLimit(const std::string &name) {
    const size_t n = name.size();
    if (n >= 4 && ::strcasecmp(name.c_str() + n - 4, ".ini") == 0) // a profile file
        return KvReadLimit(KvReadKind::Settings);
    return KvReadLimit(KvReadKindOfName(name));
}

// What a copy open in fd (of status st) holds, read by its head first.
enum class CopyRead {
    Whole,       // copy set, its bytes read and checked
    HeadOnly,    // copy set but for its bytes, which are not read: its head names
                 // another record, or no record is there, or its owner is not its name's
    Void,        // empty, cut, of a length not its file's or beyond its record's, failing its
                 // check; or a copy of a file that keeps none
    FirstFormat, // firstName set where it names a bare file
    Unreadable,
};
// The copy's own file name gives its record (stem, cut as CopyStem cuts it)
// and its owner (uid): nothing past the head is read but the bytes of that
// very record, present in folder dfd, in a copy of that owner, and never more
// than that record may hold, whatever its head says.
CopyRead ReadCopy(int fd, const struct stat &st, int dfd, const std::string &stem, uid_t uid,
                  KvInPlaceBackup &copy, std::string *firstName) {
    if (KeepsNoCopy(stem))
        return CopyRead::Void;
    std::string head;
    if (!KvReadAtFd(fd, 0, kCopyHeadMax, head))
        return CopyRead::Unreadable;
    if (head.rfind(kHead1, 0) == 0) {
        const size_t from = std::strlen(kHead1), end = head.find('\n', from);
        const std::string named = end == std::string::npos ? "" : head.substr(from, end - from);
        if (firstName && KvIsBareFileName(named))
            *firstName = named;
        return CopyRead::FirstFormat;
    }
    CopyHead h;
    if (!ParseHead(head, h) || KeepsNoCopy(h.copy.name))
        return CopyRead::Void;
    std::string cut = h.copy.name;
    if (cut.size() > kTempNameKeep)
        cut.resize(kTempNameKeep);
    // A name cut in the copy's own: the kind by the whole name its head gives.
    const std::string &record = cut == stem ? h.copy.name : stem;
    if (h.length > RecordLimit(record) ||
        static_cast<unsigned long long>(st.st_size) != h.size + h.length)
        return CopyRead::Void;
    copy = std::move(h.copy);
    struct stat rst {};
    if (cut != stem || ::strncasecmp(copy.name.c_str(), ".kavrell.", 9) == 0 || st.st_uid != uid ||
        ::fstatat(dfd, copy.name.c_str(), &rst, AT_SYMLINK_NOFOLLOW) != 0)
        return CopyRead::HeadOnly;
    std::string bytes;
    if (!KvReadAtFd(fd, static_cast<off_t>(h.size), h.length, bytes))
        return CopyRead::Unreadable;
    if (bytes.size() != h.length || Checksum(bytes) != h.check)
        return CopyRead::Void;
    copy.bytes = std::move(bytes);
    return CopyRead::Whole;
}

// The record a copy's head names where its own name was cut: "" where its head
// cannot be read.
std::string HeadName(int dfd, const char *entry, struct stat &st) {
    const int fd = ::openat(dfd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string head;
    CopyHead h;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    KvReadAtFd(fd, 0, kCopyHeadMax, head) && ParseHead(head, h);
    ::close(fd);
    return ok ? h.copy.name : std::string();
}

// A record saved whole: every copy of its old bytes beside it, whoever left
// it, is void from now on; a copy of another record whose name shares the cut
// part of its own is not (its head, read only then, names that record).
void DropCopiesOf(int dirFd, const std::string &name) {
    const std::string stem = CopyStem(name);
    DIR *d = KvListFolder(dirFd);
    if (!d)
        return;
    bool dropped = false;
    while (const dirent *e = ::readdir(d)) {
        std::string s;
        uid_t uid = 0;
        if (!ParseCopyName(e->d_name, s, uid) || CopyStem(s) != stem)
            continue;
        struct stat st {};
        if (name.size() > kTempNameKeep && HeadName(::dirfd(d), e->d_name, st) != name)
            continue;
        DropCopyAt(::dirfd(d), e->d_name, name.size() > kTempNameKeep ? st.st_ino : 0);
        dropped = true;
    }
    ::closedir(d);
    if (dropped)
        SyncDirFd(dirFd);
}

// The backup of target made whole: written beside it, synced and renamed into
// its name, so that a backup is never taken for whole before it is. Readable
// by the group as the record is, so that the member who takes the lock next
// can put it back. Its folder's sync is checked: a copy that might vanish in a
// crash keeps nothing. The copy stays open in held under its own OS lock, so
// that a restore meanwhile tells this write from another process's lock.
bool WriteInPlaceBackup(int dirFd, const std::string &name, const struct stat &targetStat,
                        const std::string &old, int &held) {
    const std::string backup = CopyName(name);
    std::string tmp;
    int fd = CreateTempIn(dirFd, backup, tmp);
    if (fd < 0)
        return false;
    KvInPlaceBackup copy;
    copy.name = name;
    copy.ino = targetStat.st_ino;
    copy.bytes = old;
    struct stat own {};
    struct stat mode = targetStat;
    mode.st_mode &= 0666;
    // The temporary becomes the copy by its rename: its inode is the copy's.
    bool ok = ::fstat(fd, &own) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    copy.copyIno = own.st_ino;
    ok = ok && WriteAll(fd, KvInPlaceBackupContent(copy)) && TakeGroupAndMode(fd, mode) &&
         ::fsync(fd) == 0;
    int err = errno;
    held = ok ? ::dup(fd) : -1;
    ok = CloseKeepingError(fd, ok && held >= 0, err);
    if (ok)
        SaveStep(KvSaveStep::BackupSynced);
    // Over a copy of this user's already there (whole or void), only that one.
    struct stat there {};
    const bool taken = ::fstatat(dirFd, backup.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    const bool placed = PlaceTempIn(dirFd, tmp, backup, taken ? &there : nullptr, ok, err);
    if (!placed || !SyncDirFd(dirFd)) {
        err = errno;
        if (placed) // the record is untouched: its copy is not needed
            ::unlinkat(dirFd, backup.c_str(), 0);
        if (held >= 0)
            ::close(held);
        held = -1;
        errno = err;
        return false;
    }
    SaveStep(KvSaveStep::BackupInPlace);
    return true;
}

// What a write finds at its own copy name before it writes in place.
enum class OwnCopy {
    None,    // nothing (or a void copy): the record's bytes are the old ones
    Whole,   // a whole copy of this record as it is: its bytes are the old ones
    Foreign, // another user's file, which this user can neither replace nor remove
};

// The owner of another user's file at this user's copy name of target, which
// a sticky folder keeps from being replaced: every in-place write of target
// fails while it lies there. False where there is none.
bool ForeignCopyAt(int dirFd, const std::string &name, uid_t &owner) {
    const std::string copy = CopyName(name);
    struct stat st {};
    if (::fstatat(dirFd, copy.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid == ::geteuid() ||
        KvMayReplaceAt(dirFd, copy))
        return false;
    owner = st.st_uid;
    return true;
}

OwnCopy ReadOwnCopy(int dirFd, const std::string &name, ino_t ino, std::string &old) {
    uid_t owner = 0;
    if (ForeignCopyAt(dirFd, name, owner))
        return OwnCopy::Foreign;
    const int fd =
        ::openat(dirFd, CopyName(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OwnCopy::None;
    KvInPlaceBackup copy;
    OwnCopy found = OwnCopy::None;
    struct stat st {};
    std::string stem = name;
    if (stem.size() > kTempNameKeep)
        stem.resize(kTempNameKeep);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ReadCopy(fd, st, dirFd, stem, ::geteuid(), copy, nullptr) == CopyRead::Whole &&
        copy.name == name && copy.ino == ino) {
        old = std::move(copy.bytes);
        found = OwnCopy::Whole;
    }
    ::close(fd);
    return found;
}

int CommitRecord(int &fd, const KvPlace &place, const std::string &out, std::size_t limit) {
    const int dirFd = place.dirFd;
    const std::string &name = place.name;
    limit = std::min(limit, RecordLimit(name));
    if (KeepsNoCopy(name)) { // a run makes it anew: in place, as a book is
        bool ok = LockRecord(fd) && LastLook(place) && RewriteFd(fd, out, true);
        int err = errno;
        ok = CloseKeepingError(fd, ok, err);
        errno = err;
        return ok ? 0 : -1;
    }
    bool ok = KvCopyCanNameRecord(name) && LockRecord(fd);
    int err = errno;
    struct stat now = place.st;
    ok = ok && ::fstat(fd, &now) == 0;
    // The old bytes are the record's, or those of a whole copy an earlier
    // write left that was never put back: the record may be half of a new one.
    std::string old;
    OwnCopy own = OwnCopy::None;
    if (ok) {
        own = ReadOwnCopy(dirFd, name, now.st_ino, old);
        if (own == OwnCopy::Foreign) {
            ok = false; // a sticky folder keeps it: no copy of this user's can be placed
            errno = EACCES;
        } else if (own == OwnCopy::None) {
            ok = ReadFd(fd, old, limit); // the very file written; EFBIG past its limit
        }
    }
    int held = -1; // the copy, under its own OS lock until it is gone
    const bool copied = ok && WriteInPlaceBackup(dirFd, name, now, old, held);
    // The record holds the old bytes again: its copy, the very file made, is not needed.
    const auto dropCopy = [&] {
        struct stat copy {};
        if (::fstat(held, &copy) == 0 && DropCopyAt(dirFd, CopyName(name).c_str(), copy.st_ino))
            SyncDirFd(dirFd);
    };
    ok = copied && LastLook(place);
    err = ok ? 0 : errno;
    if (ok) {
        ok = RewriteFd(fd, out, true);
        err = errno;
        if (ok) {
            SaveStep(KvSaveStep::NewBytesSynced);
            DropCopiesOf(dirFd, name);
            SaveStep(KvSaveStep::BackupRemoved);
        } else if (RewriteFd(fd, old, true)) {
            dropCopy();
        }
    } else if (copied && own == OwnCopy::None) {
        // The lock let go before a byte of the record was written. Old bytes that came from an
        // earlier whole copy stay in theirs for the next holder's restore: the record may be
        // half of that write.
        dropCopy();
    }
    if (held >= 0)
        ::close(held);
    ok = CloseKeepingError(fd, ok, err); // the OS lock ends with it
    errno = err;
    return ok ? 0 : -1;
}

} // namespace kv_inplace

using namespace kv_inplace;

const char *const kKvInPlaceBackupHead1 = kHead1;
const char *const kKvInPlaceBackupHead2 = kHead2;
const char *const kKvInPlaceBackupHead = kHead3;

void KvSetSaveStepHook(void (*hook)(KvSaveStep)) {
    g_saveStep = hook;
}

std::string KvInPlaceBackupContent(const KvInPlaceBackup &copy) {
    const std::string inodes = copy.format == 2
                                   ? std::to_string(copy.ino)
                                   : std::to_string(copy.ino) + " " + std::to_string(copy.copyIno);
    return (copy.format == 2 ? kHead2 : kHead3) + copy.name + "\n" + inodes + " " +
           std::to_string(copy.bytes.size()) + " " + Checksum(copy.bytes) + "\n" + copy.bytes;
}

bool KvParseInPlaceBackup(const std::string &content, KvInPlaceBackup &copy) {
    CopyHead h;
    if (!ParseHead(content, h) || h.length != content.size() - h.size ||
        Checksum(std::string_view(content).substr(h.size)) != h.check)
        return false;
    copy = std::move(h.copy);
    copy.bytes = content.substr(h.size);
    return true;
}

bool KvCopyCanNameRecord(const std::string &path) {
    if (KvIsBareFileName(path.substr(DirOf(path).size())))
        return true;
    errno = EILSEQ;
    return false;
}

std::string KvRestoreOutcome::Text() const {
    static const char *const why[] = {
        "旧格式的副本，无法核对，没有放回",
        "副本的所有者不是它名字中的用户，没有放回",
        "副本的所有者无权写入这个文件，没有放回",
        "副本中记的文件名与副本的名字不符，没有放回",
        "这个文件已不存在，没有放回",
        "这个文件正被另一个KV写入，留待下次打开工程时放回",
        "副本读不出，没有放回",
        "本用户不能写入这个文件，没有放回",
        "放回时写入失败，这个文件可能不完整",
        "本用户不能删除也不能清空这个副本，没有放回",
        "这个文件的访问控制列表读不出来，无法核对副本的所有者能否写入它，没有放回",
        "另一个进程占用着这个文件的锁，留待下次打开工程时放回",
        "已经放回，但文件夹没能同步到磁盘，副本可能在断电后重新出现",
        "这个副本已作废，但本用户不能删除也不能清空它，每次打开工程时都要查看；只有它的所有者或"
        "文件夹的所有者能删除它",
    };
    std::string text;
    for (const KvLeftCopy &c : left)
        text += "副本“" + c.copy + "”（属于用户“" + KvUserName(c.owner) + "”）：文件“" + c.record +
                "”，" + why[static_cast<int>(c.why)] +
                (c.copiedFolder ? "；这个文件夹是在一次写入中断后复制的，这个文件可能含有前后两次"
                                  "保存的部分内容，副本中仍是它的旧内容"
                                : "") +
                "。\n";
    return text;
}

namespace {
// A folder whose copies the restore looks at: the project's own, or one a link
// of it leads into, where only the copies of the records named are its concern.
struct CopyFolder {
    int dfd;
    std::string dir;            // with its '/'
    std::set<std::string> only; // record names; empty: every record of the folder
    KvGroupLists *groups;
};

// Whether name is a record of the folder's concern; a cut name (a copy's or a
// temporary's) is of concern where one record's name begins with it.
bool OfConcern(const CopyFolder &f, const std::string &name, bool cut) {
    if (f.only.empty())
        return true;
    if (!cut || name.size() < kTempNameKeep)
        return f.only.count(name) != 0;
    const auto it = f.only.lower_bound(name);
    return it != f.only.end() && it->compare(0, name.size(), name) == 0;
}

// One copy of the folder: put back into the very file it was made of, under
// every rule; else removed where void, or left and named in out.
void RestoreCopy(const CopyFolder &f, const std::string &entry, KvRestoreOutcome &out) {
    std::string stem;
    uid_t uid = 0;
    if (!ParseCopyName(entry, stem, uid))
        return;
    const int cfd = ::openat(f.dfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat cst {};
    if (cfd < 0 || ::fstat(cfd, &cst) != 0 || !S_ISREG(cst.st_mode)) {
        if (cfd >= 0)
            ::close(cfd);
        else if (errno != ENOENT && errno != ELOOP)
            out.left.push_back({f.dir + entry, f.dir + stem, uid, KvLeftCopy::Why::Unreadable});
        return;
    }
    KvLeftCopy left{f.dir + entry, f.dir + stem, cst.st_uid, KvLeftCopy::Why::Unreadable};
    const auto leave = [&](KvLeftCopy::Why why) {
        left.why = why;
        out.left.push_back(left);
        return 0;
    };
    KvInPlaceBackup copy;
    std::string firstName;
    const CopyRead read = ReadCopy(cfd, cst, f.dfd, stem, uid, copy, &firstName);
    const bool headRead = read == CopyRead::Whole || read == CopyRead::HeadOnly;
    if (read == CopyRead::FirstFormat && !firstName.empty())
        left.record = f.dir + firstName;
    else if (headRead)
        left.record = f.dir + copy.name;
    // A copy whose own inode changed as well as its record's was copied with
    // its folder: whatever becomes of it, its line says so.
    struct stat rst {};
    left.copiedFolder = headRead && copy.format == 3 && cst.st_ino != copy.copyIno &&
                        ::fstatat(f.dfd, copy.name.c_str(), &rst, AT_SYMLINK_NOFOLLOW) == 0 &&
                        rst.st_ino != copy.ino;
    int rfd = -1;
    // Whole or void, then the rules, each leaving the copy where it fails.
    const auto judge = [&]() -> int { // 1 put back, 0 left, -1 void
        if (read == CopyRead::Unreadable)
            return leave(KvLeftCopy::Why::Unreadable);
        if (cst.st_uid != uid)
            return leave(KvLeftCopy::Why::NotItsOwners);
        if (read == CopyRead::FirstFormat)
            return leave(KvLeftCopy::Why::FirstFormat);
        if (read == CopyRead::Void)
            return -1;
        if (!f.only.empty() && !f.only.count(copy.name))
            return 0; // another record of that folder: its own project's KV sees to it
        std::string cut = copy.name;
        if (cut.size() > kTempNameKeep)
            cut.resize(kTempNameKeep);
        if (cut != stem || ::strncasecmp(copy.name.c_str(), ".kavrell.", 9) == 0)
            return leave(KvLeftCopy::Why::NamesAnother);
        if (::fstatat(f.dfd, copy.name.c_str(), &rst, AT_SYMLINK_NOFOLLOW) != 0)
            return leave(errno == ENOENT ? KvLeftCopy::Why::NoRecord
                                         : KvLeftCopy::Why::RecordUnwritable);
        if (read != CopyRead::Whole) // its bytes unread: the record came since
            return leave(KvLeftCopy::Why::NoRecord);
        // A record of another inode was replaced since, unless its folder
        // was copied: the record is then the one of its name now.
        const ino_t ino = left.copiedFolder ? rst.st_ino : copy.ino;
        if (!S_ISREG(rst.st_mode) || rst.st_ino != ino)
            return left.copiedFolder ? leave(KvLeftCopy::Why::RecordUnwritable) : -1;
        rfd = ::openat(f.dfd, copy.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const int openErr = errno;
        if (rfd >= 0 && (::fstat(rfd, &rst) != 0 || !S_ISREG(rst.st_mode) || rst.st_ino != ino))
            return left.copiedFolder ? leave(KvLeftCopy::Why::RecordUnwritable) : -1;
        // What the copy's owner could have written: its owner's bits, its
        // entry or its groups' in the record's access-control list, the
        // group's where the system counts it a member, or the others'.
        const KvAccessAcl acl =
            rfd >= 0 ? KvReadAccessAcl(rfd, std::string()) : KvReadAccessAcl(f.dfd, copy.name);
        if (!KvUidMay(uid, rst, KvWant::Write, *f.groups, acl))
            return leave(acl.state == KvAccessAcl::State::Unread
                             ? KvLeftCopy::Why::AclUnread
                             : KvLeftCopy::Why::OwnerMayNotWrite);
        if (rfd < 0)
            return openErr == ELOOP && !left.copiedFolder
                       ? -1
                       : leave(KvLeftCopy::Why::RecordUnwritable);
        // Put back only what can be made void after: else the next opening
        // would put it back again, over a newer record.
        if (!(::faccessat(f.dfd, ".", W_OK | X_OK, 0) == 0 && KvMayReplaceAt(f.dfd, entry)) &&
            !(cst.st_nlink == 1 && ::faccessat(f.dfd, entry.c_str(), W_OK, 0) == 0))
            return leave(KvLeftCopy::Why::Stuck);
        if (::flock(rfd, LOCK_EX | LOCK_NB) != 0) {
            // A KV writing the record holds its copy's lock as well.
            const bool kv = ::flock(cfd, LOCK_SH | LOCK_NB) != 0;
            if (!kv)
                ::flock(cfd, LOCK_UN);
            return leave(kv ? KvLeftCopy::Why::Busy : KvLeftCopy::Why::LockHeld);
        }
        // Under the record's lock: the very copy read, unchanged (a write that
        // ended meanwhile removed or emptied it).
        struct stat again {};
        KvInPlaceBackup now;
        if (::fstatat(f.dfd, entry.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
            again.st_ino != cst.st_ino || ::fstat(cfd, &again) != 0 ||
            ReadCopy(cfd, again, f.dfd, stem, uid, now, nullptr) != CopyRead::Whole ||
            now.bytes != copy.bytes || now.ino != copy.ino || now.copyIno != copy.copyIno ||
            now.name != copy.name)
            return 0;
        // The lock let go since the opening took it: another KV may have put it back already.
        if (!KvWorkDirLockHolds())
            return 0;
        if (!RewriteFd(rfd, copy.bytes, true))
            return leave(KvLeftCopy::Why::Failed);
        return 1;
    };
    int verdict = judge();
    // A void copy stays for the next holder once the lock let go; one put back goes with its
    // put-back, whatever came since.
    if (verdict < 0 && !KvWorkDirLockHolds())
        verdict = 0;
    const bool dropped = verdict != 0 && DropCopyAt(f.dfd, entry.c_str(), cst.st_ino);
    struct stat still {};
    if (dropped && verdict > 0 && ::fsync(f.dfd) != 0 && errno != EINVAL)
        leave(KvLeftCopy::Why::DirNotSynced);
    else if (verdict < 0 && !dropped &&
             ::fstatat(f.dfd, entry.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 &&
             still.st_ino == cst.st_ino)
        leave(KvLeftCopy::Why::VoidStuck); // read again at every opening: its owner must act
    if (rfd >= 0)
        ::close(rfd); // the record's lock ends once its copy is gone
    ::close(cfd);
}

// The copies of one folder (only those of its records of concern), and the
// temporary files of copies whose writing ended before they were whole (of the
// project's own folder: of every save killed). The names of its symbolic links
// go to links where asked, from the same listing.
void RestoreFolder(const CopyFolder &f, KvRestoreOutcome &out,
                   std::vector<std::string> *links = nullptr) {
    // The listing (an opening's scope keeps one for all its passes) only picks
    // the names, by their last dot: no dot follows the mark of a temporary
    // whose save was killed (".kvtmp<pid>_<hex>") or of a copy (".kvold<uid>").
    std::vector<std::string> marked, maybeLinks;
    KvForEachFolderEntry(f.dfd, "", [&](std::string_view n, unsigned char type) {
        if (links && (type == DT_LNK || type == DT_UNKNOWN))
            maybeLinks.emplace_back(n);
        const size_t dot = n.rfind('.');
        if (dot != std::string_view::npos &&
            (n.compare(dot, 6, ".kvtmp") == 0 || n.compare(dot, 6, ".kvold") == 0))
            marked.emplace_back(n);
    });
    struct stat lst {};
    for (std::string &n : maybeLinks)
        if (::fstatat(f.dfd, n.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode))
            links->push_back(std::move(n));
    std::vector<std::string> copies;
    for (std::string &n : marked) {
        // A temporary is no one's file once its save was killed: removed (the
        // entry itself, never what a link there leads to) where the folder
        // lets us; in a linked folder only a copy's of a record of concern.
        const size_t tmp = n.rfind(".kvtmp");
        std::string stem;
        uid_t uid = 0;
        if (n.size() > 1 && n[0] == '.' && tmp != std::string::npos && tmp > 1) {
            if ((f.only.empty() ||
                 (ParseCopyName(n.substr(1, tmp - 1), stem, uid) && OfConcern(f, stem, true))) &&
                IsStaleTempSuffix(n.c_str() + tmp + 6) && KvWorkDirLockHolds() &&
                ::fstatat(f.dfd, n.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(lst.st_mode))
                ::unlinkat(f.dfd, n.c_str(), 0);
            continue;
        }
        if (ParseCopyName(n, stem, uid) && OfConcern(f, stem, true))
            copies.push_back(std::move(n));
    }
    std::sort(copies.begin(), copies.end());
    for (const std::string &c : copies)
        RestoreCopy(f, c, out);
}

// The folder (opened, in dfd; its path in folder) and the name of the regular
// file a link of the project's folder leads to, where the link rule lets this
// user follow it. False for any other link, a loop, or a link to nothing.
bool FollowLink(const std::string &link, int &dfd, std::string &folder, std::string &name) {
    const KvPlace place = KvWalkTo(link, KvWalkOp::Write);
    dfd = -1;
    if (!place.Usable() || !place.exists || !place.linked || !S_ISREG(place.st.st_mode) ||
        !KvIsBareFileName(place.name))
        return false;
    dfd = ::openat(place.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); // listed, synced
    char real[PATH_MAX];
    if (dfd < 0 || !::realpath(("/proc/self/fd/" + std::to_string(dfd)).c_str(), real)) {
        if (dfd >= 0)
            ::close(dfd);
        dfd = -1;
        return false;
    }
    folder = std::string(real) + (real[1] ? "/" : "");
    name = place.name;
    return true;
}
} // namespace

KvRestoreOutcome KvRestoreInPlaceBackups(const std::string &dirIn) {
    KvRestoreOutcome out;
    std::string dir = KvNormalizePath(dirIn);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string none;
    const int dfd = KvOpenWalkStart(dir, O_RDONLY, none); // the project's held folder
    if (dfd < 0)
        return out;
    KvGroupLists groups; // one lookup a uid for the opening
    std::vector<std::string> links;
    RestoreFolder({dfd, dir, {}, &groups}, out, &links);
    // Records reached through links into other folders keep their copies
    // beside the files the links lead to: each such folder is listed once.
    struct Linked {
        int dfd;
        std::string dir;
        std::set<std::string> names;
    };
    std::map<std::pair<dev_t, ino_t>, Linked> folders;
    struct stat here {};
    ::fstat(dfd, &here);
    for (const std::string &l : links) {
        int lfd = -1;
        std::string folder, name;
        struct stat there {};
        if (!FollowLink(dir + l, lfd, folder, name))
            continue;
        if (::fstat(lfd, &there) != 0 ||
            (there.st_dev == here.st_dev && there.st_ino == here.st_ino)) {
            ::close(lfd);
            continue;
        }
        auto [it, added] =
            folders.try_emplace({there.st_dev, there.st_ino}, Linked{lfd, folder, {}});
        if (!added)
            ::close(lfd);
        it->second.names.insert(name);
    }
    for (auto &[key, l] : folders) {
        RestoreFolder({l.dfd, l.dir, l.names, &groups}, out);
        ::close(l.dfd);
    }
    ::close(dfd);
    return out;
}
