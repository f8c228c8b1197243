// The old bytes of a record written in place: the copy's format, its
// writing beside the record, the writer's reading of its own copy, the voiding
// of copies once a save is whole, and the restore at the opening.
#include "corekit/inplace_copy.h"
#include "corekit.h"
#include "corekit/decimal.h"
#include "corekit/fd_io.h"
#include "corekit/file_ops.h"
#include "corekit/write_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <set>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kv_file;

namespace kv_inplace {

void (*g_inPlaceStep)(KvInPlaceStep) = nullptr;
void InPlaceStep(KvInPlaceStep step) {
    if (g_inPlaceStep)
        g_inPlaceStep(step);
}

// The part of a record's name its copy's name keeps.
std::string CopyStem(std::string name) {
    if (name.size() > kTempNameKeep)
        name.resize(kTempNameKeep);
    return "." + name + ".kvold";
}

// Where the old bytes of target lie while it is written in place.
std::string InPlaceBackupPath(const std::string &target) {
    return DirOf(target) + CopyStem(target.substr(DirOf(target).size())) +
           std::to_string(::geteuid());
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
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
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

// A record saved whole: every copy of its old bytes beside it, whoever left
// it, is void from now on.
void DropCopiesOf(const std::string &target) {
    const std::string dir = DirOf(target);
    const std::string stem = CopyStem(target.substr(dir.size()));
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    bool dropped = false;
    while (const dirent *e = ::readdir(d)) {
        std::string s;
        uid_t uid = 0;
        if (ParseCopyName(e->d_name, s, uid) && CopyStem(s) == stem) {
            DropCopyAt(::dirfd(d), e->d_name, 0);
            dropped = true;
        }
    }
    ::closedir(d);
    if (dropped)
        SyncDir(dir);
}

// The backup of target made whole: written beside it, synced and renamed into
// its name, so that a backup is never taken for whole before it is. Readable
// by the group as the record is, so that the member who takes the lock next
// can put it back. Its folder's sync is checked: a copy that might vanish in a
// crash keeps nothing.
bool WriteInPlaceBackup(const std::string &target, const struct stat &targetStat,
                        const std::string &old, std::string &backup) {
    backup = InPlaceBackupPath(target);
    std::string tmp;
    int fd = CreateTempBeside(backup, tmp);
    if (fd < 0)
        return false;
    KvInPlaceBackup copy;
    copy.name = target.substr(DirOf(target).size());
    copy.ino = targetStat.st_ino;
    copy.bytes = old;
    struct stat mode = targetStat;
    mode.st_mode &= 0666;
    bool ok = WriteAll(fd, KvInPlaceBackupContent(copy)) && TakeGroupAndMode(fd, mode) &&
              ::fsync(fd) == 0;
    int err = errno;
    ok = CloseKeepingError(fd, ok, err);
    if (ok)
        InPlaceStep(KvInPlaceStep::BackupSynced);
    if (!PlaceTemp(tmp, backup, ok, err))
        return false;
    if (!SyncDir(DirOf(backup))) {
        err = errno;
        ::unlink(backup.c_str()); // the record is untouched: its copy is not needed
        errno = err;
        return false;
    }
    InPlaceStep(KvInPlaceStep::BackupInPlace);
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
bool ForeignCopyAt(const std::string &target, uid_t &owner) {
    const std::string path = InPlaceBackupPath(target);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid == ::geteuid() || KvMayReplaceFile(path))
        return false;
    owner = st.st_uid;
    return true;
}

OwnCopy ReadOwnCopy(const std::string &target, ino_t ino, std::string &old) {
    uid_t owner = 0;
    if (ForeignCopyAt(target, owner))
        return OwnCopy::Foreign;
    const int fd =
        ::open(InPlaceBackupPath(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OwnCopy::None;
    std::string content;
    KvInPlaceBackup copy;
    OwnCopy found = OwnCopy::None;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ReadFd(fd, content) && KvParseInPlaceBackup(content, copy) &&
        copy.name == target.substr(DirOf(target).size()) && copy.ino == ino) {
        old = std::move(copy.bytes);
        found = OwnCopy::Whole;
    }
    ::close(fd);
    return found;
}

int CommitRecord(int &fd, const std::string &target, const struct stat &targetStat,
                 const std::string &out) {
    bool ok = LockRecord(fd);
    int err = errno;
    struct stat now = targetStat;
    ok = ok && ::fstat(fd, &now) == 0;
    // The old bytes are the record's, or those of a whole copy an earlier
    // write left that was never put back: the record may be half of a new one.
    std::string old, backup;
    OwnCopy own = OwnCopy::None;
    if (ok) {
        own = ReadOwnCopy(target, now.st_ino, old);
        if (own == OwnCopy::Foreign) {
            ok = false; // a sticky folder keeps it: no copy of this user's can be placed
            errno = EACCES;
        } else if (own == OwnCopy::None) {
            ok = ReadWholeFile(target, old);
        }
    }
    ok = ok && WriteInPlaceBackup(target, now, old, backup);
    err = ok ? 0 : errno;
    if (ok) {
        ok = RewriteFd(fd, out, true);
        err = errno;
        if (ok) {
            InPlaceStep(KvInPlaceStep::NewBytesSynced);
            DropCopiesOf(target);
            InPlaceStep(KvInPlaceStep::BackupRemoved);
        } else if (RewriteFd(fd, old, true)) {
            ::unlink(backup.c_str());
            SyncDir(DirOf(backup));
        }
    }
    ok = CloseKeepingError(fd, ok, err); // the OS lock ends with it
    errno = err;
    return ok ? 0 : -1;
}

} // namespace kv_inplace

using namespace kv_inplace;

// The first format: a name and bytes, nothing to check them by.
const char *const kKvInPlaceBackupHead1 = "KV in-place backup 1\n";
const char *const kKvInPlaceBackupHead = "KV in-place backup 2\n";

void KvSetInPlaceStepHook(void (*hook)(KvInPlaceStep)) {
    g_inPlaceStep = hook;
}

namespace {
// FNV-1a, 64 bits: a check against cut or altered bytes, not against forgery
// (the owner and mode rules of the put-back stand against that).
std::string Checksum(const std::string &bytes) {
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", h);
    return hex;
}

// A decimal number without sign or leading zeros, whole from `from` up to `end`.
bool ReadDecimal(const std::string &s, size_t from, size_t end, unsigned long long &value) {
    return end > from && end <= s.size() && (s[from] != '0' || end - from == 1) &&
           KvDecimal<unsigned long long>(std::string_view(s).substr(from, end - from), 0, ~0ULL,
                                         value);
}
} // namespace

std::string KvInPlaceBackupContent(const KvInPlaceBackup &copy) {
    return kKvInPlaceBackupHead + copy.name + "\n" + std::to_string(copy.ino) + " " +
           std::to_string(copy.bytes.size()) + " " + Checksum(copy.bytes) + "\n" + copy.bytes;
}

bool KvParseInPlaceBackup(const std::string &content, KvInPlaceBackup &copy) {
    const std::string head = kKvInPlaceBackupHead;
    if (content.compare(0, head.size(), head) != 0)
        return false;
    const size_t nameEnd = content.find('\n', head.size());
    if (nameEnd == std::string::npos)
        return false;
    std::string name = content.substr(head.size(), nameEnd - head.size());
    const size_t sp1 = content.find(' ', nameEnd + 1);
    const size_t sp2 = sp1 == std::string::npos ? sp1 : content.find(' ', sp1 + 1);
    const size_t lineEnd = sp2 == std::string::npos ? sp2 : content.find('\n', sp2 + 1);
    unsigned long long ino = 0, length = 0;
    if (!KvIsBareFileName(name) || lineEnd == std::string::npos ||
        !ReadDecimal(content, nameEnd + 1, sp1, ino) ||
        !ReadDecimal(content, sp1 + 1, sp2, length) || lineEnd - sp2 - 1 != 16 ||
        length != content.size() - lineEnd - 1)
        return false;
    std::string bytes = content.substr(lineEnd + 1);
    if (content.compare(sp2 + 1, 16, Checksum(bytes)) != 0)
        return false;
    copy.name = std::move(name);
    copy.ino = ino;
    copy.bytes = std::move(bytes);
    return true;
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
    };
    std::string text;
    for (const KvLeftCopy &c : left)
        text += "副本“" + c.copy + "”（属于用户“" + UserName(c.owner) + "”）：文件“" + c.record +
                "”，" + why[static_cast<int>(c.why)] + "。\n";
    return text;
}

namespace {
// Where a copy points: its folder and the one record name it may be put back into ("" any).
struct CopyFolder {
    int dfd;
    std::string dir; // with its '/'
    std::string only;
};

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
    };
    std::string content;
    KvInPlaceBackup copy;
    const bool read = ReadFd(cfd, content);
    const bool whole = read && KvParseInPlaceBackup(content, copy);
    const bool first = read && content.rfind(kKvInPlaceBackupHead1, 0) == 0;
    if (first) {
        const size_t end = content.find('\n', std::strlen(kKvInPlaceBackupHead1));
        const std::string named =
            content.substr(std::strlen(kKvInPlaceBackupHead1),
                           end == std::string::npos ? 0 : end - std::strlen(kKvInPlaceBackupHead1));
        if (KvIsBareFileName(named))
            left.record = f.dir + named;
    } else if (whole) {
        left.record = f.dir + copy.name;
    }
    int rfd = -1;
    struct stat rst {};
    // Whole or void, then the rules, each leaving the copy where it fails.
    const auto judge = [&]() -> int { // 1 put back, 0 left, -1 void
        if (!read)
            return leave(KvLeftCopy::Why::Unreadable), 0;
        if (cst.st_uid != uid)
            return leave(KvLeftCopy::Why::NotItsOwners), 0;
        if (first)
            return leave(KvLeftCopy::Why::FirstFormat), 0;
        if (!whole)
            return -1; // empty, cut or failing its check
        if (!f.only.empty() && copy.name != f.only)
            return 0; // another record of that folder: its own project's KV sees to it
        std::string cut = copy.name;
        if (cut.size() > kTempNameKeep)
            cut.resize(kTempNameKeep);
        if (cut != stem || ::strncasecmp(copy.name.c_str(), ".kavrell.", 9) == 0)
            return leave(KvLeftCopy::Why::NamesAnother), 0;
        if (::fstatat(f.dfd, copy.name.c_str(), &rst, AT_SYMLINK_NOFOLLOW) != 0)
            return leave(errno == ENOENT ? KvLeftCopy::Why::NoRecord
                                         : KvLeftCopy::Why::RecordUnwritable),
                   0;
        if (!S_ISREG(rst.st_mode) || rst.st_ino != copy.ino)
            return -1; // replaced since: a link or another file at its name
        // What the copy's owner could have written (the files' word, not a user database).
        const bool mayWrite =
            rst.st_uid == uid
                ? (rst.st_mode & S_IWUSR) != 0
                : ((rst.st_mode & S_IWGRP) && cst.st_gid == rst.st_gid) || (rst.st_mode & S_IWOTH);
        if (!mayWrite)
            return leave(KvLeftCopy::Why::OwnerMayNotWrite), 0;
        // Put back only what can be made void after: else the next opening
        // would put it back again, over a newer record.
        if (!(::faccessat(f.dfd, ".", W_OK | X_OK, 0) == 0 && KvMayReplaceFile(f.dir + entry)) &&
            !(cst.st_nlink == 1 && ::faccessat(f.dfd, entry.c_str(), W_OK, 0) == 0))
            return leave(KvLeftCopy::Why::Stuck), 0;
        rfd = ::openat(f.dfd, copy.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (rfd < 0)
            return errno == ELOOP ? -1 : (leave(KvLeftCopy::Why::RecordUnwritable), 0);
        if (::fstat(rfd, &rst) != 0 || !S_ISREG(rst.st_mode) || rst.st_ino != copy.ino)
            return -1;
        if (::flock(rfd, LOCK_EX | LOCK_NB) != 0)
            return leave(KvLeftCopy::Why::Busy), 0;
        // Under the record's lock: the very copy read, unchanged (a write that
        // ended meanwhile removed or emptied it).
        struct stat again {};
        std::string now;
        if (::fstatat(f.dfd, entry.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
            again.st_ino != cst.st_ino || !ReadFd(cfd, now) || now != content)
            return 0;
        if (!RewriteFd(rfd, copy.bytes, true))
            return leave(KvLeftCopy::Why::Failed), 0;
        return 1;
    };
    const int verdict = judge();
    if (verdict != 0 && DropCopyAt(f.dfd, entry.c_str(), cst.st_ino) && verdict > 0)
        ::fsync(f.dfd);
    if (rfd >= 0)
        ::close(rfd); // the record's lock ends once its copy is gone
    ::close(cfd);
}

// The copies of one folder (only those of one record where `only` is given),
// and the temporary files of copies whose writing ended before they were whole;
// the names of its symbolic links go to links where asked, from the same listing.
void RestoreFolder(const CopyFolder &f, KvRestoreOutcome &out,
                   std::vector<std::string> *links = nullptr) {
    std::vector<std::string> copies;
    const int listFd = ::openat(f.dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    const std::string onlyStem = f.only.empty() ? std::string() : CopyStem(f.only);
    while (const dirent *e = ::readdir(d)) {
        const std::string n = e->d_name;
        struct stat lst {};
        if (links && (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
            ::fstatat(f.dfd, e->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode))
            links->push_back(n);
        // (a copy's temporary file is named as any file's: a dot before its name)
        if (!onlyStem.empty() && n.compare(0, onlyStem.size(), onlyStem) != 0 &&
            n.compare(0, onlyStem.size() + 1, "." + onlyStem) != 0)
            continue;
        const size_t tmp = n.rfind(".kvtmp");
        if (n[0] == '.' && tmp != std::string::npos && n.find(".kvold") < tmp) {
            if (IsStaleTempSuffix(n.c_str() + tmp + 6))
                ::unlinkat(f.dfd, n.c_str(), 0);
            continue;
        }
        std::string stem;
        uid_t uid = 0;
        if (ParseCopyName(n, stem, uid))
            copies.push_back(n);
    }
    ::closedir(d);
    std::sort(copies.begin(), copies.end());
    for (const std::string &c : copies)
        RestoreCopy(f, c, out);
}
} // namespace

KvRestoreOutcome KvRestoreInPlaceBackups(const std::string &dirIn) {
    KvRestoreOutcome out;
    std::string dir = KvNormalizePath(dirIn);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return out;
    std::vector<std::string> links;
    RestoreFolder({dfd, dir, std::string()}, out, &links);
    // Records reached through links into other folders keep their copies
    // beside the files the links lead to.
    std::set<std::pair<std::string, std::string>> linked; // folder, record name
    for (const std::string &l : links) {
        char real[PATH_MAX];
        if (::realpath((dir + l).c_str(), real)) {
            const std::string r = real;
            linked.emplace(DirOf(r), r.substr(DirOf(r).size()));
        }
    }
    struct stat here {};
    ::fstat(dfd, &here);
    for (const auto &[folder, name] : linked) {
        const int lfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat there {};
        if (lfd >= 0 && ::fstat(lfd, &there) == 0 &&
            (there.st_dev != here.st_dev || there.st_ino != here.st_ino) && KvIsBareFileName(name))
            RestoreFolder({lfd, folder, name}, out);
        if (lfd >= 0)
            ::close(lfd);
    }
    ::close(dfd);
    return out;
}
