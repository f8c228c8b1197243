// A run's note: made before its first write, removed at its end; the notes of
// killed runs honoured by the next KV to take the project's lock.
#include "winapi/run_note.h"

#include "corekit.h"
#include "corekit/decimal.h"
#include "corekit/fd_io.h"
#include "corekit/file_access.h"
#include "corekit/read_kind.h"
#include "corekit/safe_open.h"
#include "corekit/write_kind.h"
#include "winapi.h"

#include <QString>
#include <QSysInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const kKvRunNoteHead = "KV run note 1\n";

namespace {
constexpr const char *kSuffix = ".kvrun";
// A note's text is a few short lines: anything longer is no note.
constexpr size_t kNoteMax = 1024;
constexpr size_t kHostMax = 255;
constexpr long long kPidMax = 4194304; // the kernel's largest process number

std::string ThisHost() {
    return QSysInfo::machineHostName().toUtf8().toStdString();
}

bool ReadNumber(std::string_view s, long long lo, long long hi, long long &value) {
    return !s.empty() && (s[0] != '0' || s.size() == 1) && KvDecimal<long long>(s, lo, hi, value);
}

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry name of dirFd while it is the file st was taken of.
bool UnlinkIfSame(int dirFd, const std::string &name, const struct stat &st) {
    struct stat now {};
    return ::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st) &&
           ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

// Where the folder is set-group-ID its group shares it: a note made there is
// writable by the group, so that the member who takes the lock after a killed
// run may void it where a sticky folder keeps it from being removed.
void ShareWithGroup(int fd, int dirFd) {
    struct stat dir {};
    struct stat st {};
    if (::fstat(dirFd, &dir) == 0 && (dir.st_mode & S_ISGID) && ::fstat(fd, &st) == 0)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

// The notes this process holds, by path: a run inside a run of the same item
// shares its note.
std::map<std::string, std::weak_ptr<KvRunNote>> &Live() {
    static auto *live = new std::map<std::string, std::weak_ptr<KvRunNote>>; // outlives every note
    return *live;
}

bool Refuse(const std::string &text, bool &refused) {
    refused = true;
    KvMessageBox(text + "\n" + kKvRunNotStarted, std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

// Another note at this user's name of the item (st its status, of an entry
// that is there): a left one goes; a live one, or one that cannot be judged or
// removed, refuses the run. True where the name is free again.
bool ClearOwnName(int dirFd, const std::string &name, const std::string &path,
                  const std::string &item, bool &refused) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode)) {
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const bool live = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            std::string text;
            KvRunNoteInfo info;
            const bool known =
                live && KvReadAtFd(fd, 0, kNoteMax + 1, text) && KvParseRunNote(text, info);
            ::close(fd);
            if (live)
                return Refuse("项目“" + item + "”正在另一个KV窗口中计算" +
                                  (known ? "（计算机“" + info.host + "”，进程号" +
                                               std::to_string(info.pid) + "）"
                                         : std::string()) +
                                  "：两个窗口同时计算一个项目，计算书和图形会互相覆盖。\n"
                                  "请等那次计算结束。计算记录：“" +
                                  path + "”",
                              refused);
        }
        // No run holds it: a killed run's, whose set this run makes whole again.
        if (UnlinkIfSame(dirFd, name, st))
            return true;
    }
    return Refuse("计算记录“" + path + "”（属于用户“" + KvUserName(st.st_uid) + "”）" +
                      (S_ISREG(st.st_mode) ? "不能删除" : "不是普通文件") +
                      "，本次计算不能记下它正在计算的项目。\n"
                      "它的所有者或所在文件夹的所有者可以删除它。",
                  refused);
}
} // namespace

std::string KvRunNoteText(const KvRunNoteInfo &info) {
    return std::string(kKvRunNoteHead) + std::to_string(info.pid) + "\n" + info.host + "\n" +
           std::to_string(info.time) + "\n";
}

bool KvParseRunNote(const std::string &text, KvRunNoteInfo &info) {
    const size_t head = std::strlen(kKvRunNoteHead);
    if (text.size() > kNoteMax || text.compare(0, head, kKvRunNoteHead) != 0)
        return false;
    std::string_view rest = std::string_view(text).substr(head);
    std::string_view lines[3];
    for (std::string_view &line : lines) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    KvRunNoteInfo r;
    if (!rest.empty() || !ReadNumber(lines[0], 1, kPidMax, r.pid) ||
        !ReadNumber(lines[2], 0, LLONG_MAX, r.time) || lines[1].empty() ||
        lines[1].size() > kHostMax || std::any_of(lines[1].begin(), lines[1].end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        }))
        return false;
    r.host = std::string(lines[1]);
    info = std::move(r);
    return true;
}

std::string KvRunNoteName(const std::string &item, uid_t uid) {
    const std::string name = "." + item + kSuffix + std::to_string(uid);
    if (!KvIsBareFileName(item) || name.size() > NAME_MAX)
        return std::string();
    return name;
}

bool KvParseRunNoteName(const std::string &name, std::string &item, uid_t &uid) {
    const size_t at = name.rfind(kSuffix);
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2)
        return false;
    const std::string_view digits = std::string_view(name).substr(at + std::strlen(kSuffix));
    long long id = 0;
    if (digits.size() > 10 || !ReadNumber(digits, 0, static_cast<uid_t>(-1) - 1, id))
        return false;
    const std::string base = name.substr(1, at - 1);
    if (!KvIsBareFileName(base))
        return false;
    item = base;
    uid = static_cast<uid_t>(id);
    return true;
}

KvRunNote::~KvRunNote() {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && !UnlinkIfSame(dirFd_, name_, st))
        ::ftruncate(fd_, 0); // void where it cannot go
    if (fd_ >= 0)
        ::close(fd_); // its OS lock ends with it
    if (dirFd_ >= 0)
        ::close(dirFd_);
    Live().erase(path_);
}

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
    int fd = -1;
    for (int round = 0; round < 3 && fd < 0; ++round) {
        fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST || !ClearOwnName(dirFd, name, path, item, refused))
            break;
    }
    if (fd < 0) { // refused, or a folder that takes no new name
        ::close(dirFd);
        return nullptr;
    }
    ShareWithGroup(fd, dirFd);
    KvRunNoteInfo info;
    info.pid = ::getpid();
    info.host = ThisHost();
    info.time = static_cast<long long>(std::time(nullptr));
    // Not synced: a run's books are not either, and the note goes with them.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const std::string text = KvRunNoteText(info);
    for (size_t done = 0; done < text.size();) { // at its place: a few bytes, no stream
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    std::shared_ptr<KvRunNote> note(new KvRunNote);
    note->dirFd_ = dirFd;
    note->fd_ = fd;
    note->name_ = name;
    note->path_ = path;
    Live()[path] = note;
    return note;
}

// ---------------------------------------------------------------- the opening

namespace {
// The process a note names runs here as a KV of its owner: a note of this host
// whose OS lock is free (a file system that keeps no such locks) counts as
// live then. A number of another host, of this process, of a process gone, of
// another user or of another program names no run.
bool RunsHere(const KvRunNoteInfo &info, uid_t owner) {
    if (info.host != ThisHost() || info.pid == ::getpid())
        return false;
    const pid_t pid = static_cast<pid_t>(info.pid);
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat st {};
    if (::stat(proc.c_str(), &st) != 0)
        return true; // no process table to look in: it runs
    if (st.st_uid != owner)
        return false;
    char exe[PATH_MAX], self[PATH_MAX];
    const ssize_t a = ::readlink((proc + "/exe").c_str(), exe, sizeof exe);
    const ssize_t b = ::readlink("/proc/self/exe", self, sizeof self);
    return a <= 0 || b <= 0 ||
           std::string_view(exe, size_t(a)) == std::string_view(self, size_t(b));
}

// A time of a file's status not older than the note's.
bool NotOlder(const struct timespec &t, const struct timespec &note) {
    return t.tv_sec > note.tv_sec || (t.tv_sec == note.tv_sec && t.tv_nsec >= note.tv_nsec);
}

bool ChangedSince(const struct stat &st, const struct stat &note) {
    return NotOlder(st.st_mtim, note.st_mtim) || NotOlder(st.st_ctim, note.st_mtim);
}

bool EndsWithNoCase(const std::string &s, const std::string &end) {
    return s.size() >= end.size() &&
           ::strcasecmp(s.c_str() + s.size() - end.size(), end.c_str()) == 0;
}

// A module file of the item: "<item>_<MODULE>" and one of the module's fixed
// endings (its data ".JSD", results ".JSR", books ".rtf" ".txt", drawings
// "_jt_NN.dxf" "_yt_NN.dxf"). isData for the data file.
bool IsModuleFile(const std::string &entry, const std::string &item, bool &isData) {
    if (entry.size() <= item.size() + 1 ||
        ::strncasecmp(entry.c_str(), item.c_str(), item.size()) || entry[item.size()] != '_')
        return false;
    const std::string rest = entry.substr(item.size() + 1);
    size_t letters = 0;
    while (letters < rest.size() && std::isalpha(static_cast<unsigned char>(rest[letters])))
        ++letters;
    if (letters == 0)
        return false;
    const std::string tail = rest.substr(letters);
    isData = ::strcasecmp(tail.c_str(), ".jsd") == 0;
    if (isData || !::strcasecmp(tail.c_str(), ".jsr") || !::strcasecmp(tail.c_str(), ".rtf") ||
        !::strcasecmp(tail.c_str(), ".txt"))
        return true;
    return tail.size() == 10 && tail[0] == '_' &&
           (!::strncasecmp(tail.c_str() + 1, "jt_", 3) ||
            !::strncasecmp(tail.c_str() + 1, "yt_", 3)) &&
           std::isdigit(static_cast<unsigned char>(tail[4])) &&
           std::isdigit(static_cast<unsigned char>(tail[5])) && EndsWithNoCase(tail, ".dxf");
}

// The entry of the listing matching name without regard to case; "" where none does.
std::string Match(const std::vector<std::string> &entries, const std::string &name) {
    std::string best;
    for (const std::string &e : entries)
        if (::strcasecmp(e.c_str(), name.c_str()) == 0 && (best.empty() || e < best))
            best = e;
    return best;
}

// The item's name and the books and drawings its record lists ("##Name" and
// "##ChaXun" lines), bare names only.
void ReadRecordList(const std::string &path, std::string &title, std::vector<std::string> &names) {
    std::string text;
    if (!KvReadTextFile(path, text, KvReadKind::Record))
        return;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("##Name,", 0) == 0) {
            title = line.substr(7);
        } else if (line.rfind("##ChaXun,", 0) == 0) {
            // label, drawing, book
            std::vector<std::string> f;
            for (size_t from = 9;;) {
                const size_t comma = line.find(',', from);
                f.push_back(line.substr(from, comma == std::string::npos ? comma : comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            for (size_t i = 1; i < f.size() && i < 3; ++i) {
                const std::string n = KvNormalizePath(f[i]);
                if (KvIsBareFileName(n))
                    names.push_back(n);
            }
        }
    }
}

struct Opening {
    int dfd;
    std::string dir;
    std::vector<std::string> entries;
    KvGroupLists groups;
    KvUnfinishedRuns out;
};

// The note of entry: made void (removed, else emptied where it has no other name).
bool DropNote(int dfd, const std::string &entry, const struct stat &st) {
    if (UnlinkIfSame(dfd, entry, st))
        return true;
    const int fd = ::openat(dfd, entry.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool ok =
        ::fstat(fd, &now) == 0 && SameFile(now, st) && now.st_nlink == 1 && ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return ok;
}

void Left(Opening &o, const std::string &entry, uid_t owner, const std::string &why, bool dropped,
          const struct stat &st) {
    std::string text = why;
    if (!dropped) {
        struct stat now {};
        if (::fstatat(o.dfd, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st))
            text += "；本用户不能删除也不能清空它，每次打开工程时都要查看，只有它的所有者或文件夹"
                    "的所有者能删除它";
    }
    o.out.notes.push_back({o.dir + entry, owner, text});
}

// One note of the folder, its entry name given.
void Honour(Opening &o, const std::string &entry, const std::string &item, uid_t uid) {
    struct stat st {};
    if (::fstatat(o.dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISREG(st.st_mode)) {
        if (!UnlinkIfSame(o.dfd, entry, st))
            Left(o, entry, st.st_uid, "不是普通文件，不是计算记录", false, st);
        return;
    }
    const int fd = ::openat(o.dfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Left(o, entry, st.st_uid, "读不出，没有照它清理", DropNote(o.dfd, entry, st), st);
        return;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return;            // its run goes on
    if (st.st_size == 0) { // void: an earlier opening's, or a run's end, that could not remove it
        DropNote(o.dfd, entry, st);
        return;
    }
    std::string text;
    KvRunNoteInfo info;
    if (!KvReadAtFd(fd, 0, kNoteMax + 1, text) || !KvParseRunNote(text, info)) {
        Left(o, entry, st.st_uid, "内容不是计算记录，没有照它清理", DropNote(o.dfd, entry, st), st);
        return;
    }
    if (st.st_uid != uid) {
        Left(o, entry, st.st_uid, "它的所有者不是它名字中的用户，没有照它清理",
             DropNote(o.dfd, entry, st), st);
        return;
    }
    if (RunsHere(info, st.st_uid))
        return;
    // Honoured only where it can be made void after: else every later opening
    // would clear the item again, over a newer run's files.
    if (!(::faccessat(o.dfd, ".", W_OK | X_OK, 0) == 0 && KvMayReplaceAt(o.dfd, entry)) &&
        !(st.st_nlink == 1 && ::faccessat(o.dfd, entry.c_str(), W_OK, 0) == 0)) {
        Left(o, entry, st.st_uid, "本用户不能删除也不能清空它，没有照它清理", true, st);
        return;
    }

    // The item's files: its record and what it lists, its module's files.
    std::vector<std::string> data, results;
    const std::string record = Match(o.entries, item + ".dat");
    std::string title;
    if (!record.empty()) {
        data.push_back(record);
        std::vector<std::string> listed;
        ReadRecordList(o.dir + record, title, listed);
        for (const std::string &n : listed)
            if (const std::string m = Match(o.entries, n); !m.empty())
                results.push_back(m);
    }
    for (const std::string &e : o.entries) {
        bool isData = false;
        if (IsModuleFile(e, item, isData))
            (isData ? data : results).push_back(e);
    }
    std::sort(results.begin(), results.end());
    results.erase(std::unique(results.begin(), results.end()), results.end());

    // Written since the note: the entry itself or the file it leads to.
    bool written = false;
    for (const std::vector<std::string> *list : {&data, &results})
        for (const std::string &n : *list) {
            struct stat fst {};
            if (::fstatat(o.dfd, n.c_str(), &fst, AT_SYMLINK_NOFOLLOW) == 0 &&
                ChangedSince(fst, st))
                written = true;
            const KvPlace p = KvWalkTo(o.dir + n, KvWalkOp::Read);
            if (p.Usable() && p.exists && ChangedSince(p.st, st))
                written = true;
        }
    if (!written) { // killed before its first write: the old set stands
        DropNote(o.dfd, entry, st);
        return;
    }
    KvUnfinishedRun run;
    run.item = item;
    run.name = title;
    bool anyOwners = false, anyThere = false;
    for (const std::string &n : results) {
        const std::string path = o.dir + n;
        const KvPlace p = KvWalkTo(path, KvWalkOp::Write);
        if (!p.Usable() || !p.exists || !S_ISREG(p.st.st_mode))
            continue; // a refused link: never what it leads to
        anyThere = true;
        // Only what the note's owner could have written is its run's.
        if (!KvUidMay(uid, p.st, KvWant::Write, o.groups, KvReadAccessAcl(p.dirFd, p.name)))
            continue;
        anyOwners = true;
        // The name goes; where it may not, the file is emptied, never where
        // another name keeps its bytes.
        switch (KvRemoveFile(path)) {
        case KvRemoval::Removed:
            run.removed.push_back(path);
            break;
        case KvRemoval::Emptied:
            run.emptied.push_back(path);
            break;
        case KvRemoval::Missing:
            break;
        case KvRemoval::OtherNames:
        case KvRemoval::Kept:
            run.left.push_back(path);
            break;
        }
    }
    const bool dropped = DropNote(o.dfd, entry, st);
    if (anyThere && !anyOwners) {
        Left(o, entry, st.st_uid, "它的所有者无权写入这个项目的计算书和图形，没有照它清理", dropped,
             st);
        return;
    }
    if (!dropped)
        Left(o, entry, st.st_uid, "已照它清理，但它没能删除", false, st);
    o.out.runs.push_back(std::move(run));
}

std::string Names(const std::vector<std::string> &files) {
    std::string t;
    for (const std::string &f : files)
        t += "    " + f + "\n";
    return t;
}
} // namespace

KvUnfinishedRuns KvClearUnfinishedRuns(const std::string &dirIn) {
    std::string dir = KvNormalizePath(dirIn);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string none;
    Opening o{KvOpenWalkStart(dir, O_RDONLY, none), dir, {}, {}, {}};
    if (o.dfd < 0)
        return {};
    std::vector<std::pair<std::string, std::pair<std::string, uid_t>>> notes;
    if (DIR *d = KvListFolder(o.dfd)) {
        while (const dirent *e = ::readdir(d)) {
            const std::string n = e->d_name;
            std::string item;
            uid_t uid = 0;
            if (KvParseRunNoteName(n, item, uid))
                notes.push_back({n, {item, uid}});
            else if (n != "." && n != "..")
                o.entries.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(notes.begin(), notes.end());
    for (const auto &[entry, note] : notes)
        Honour(o, entry, note.first, note.second);
    ::close(o.dfd);
    return std::move(o.out);
}

std::string KvUnfinishedRuns::Text() const {
    std::string text;
    if (!runs.empty()) {
        text += "以下项目上次的计算没有完成（计算它的KV没有正常结束），它的计算书和图形可能"
                "只写出了一部分，与它的数据不符，已删除或清空；请重新计算这些项目：\n";
        for (const KvUnfinishedRun &r : runs) {
            text += "项目“" + (r.name.empty() ? r.item : r.name) + "”（" + r.item + "）\n";
            if (!r.removed.empty())
                text += "  已删除：\n" + Names(r.removed);
            if (!r.emptied.empty())
                text += "  不能删除，已清空（空文件按未计算读）：\n" + Names(r.emptied);
            if (!r.left.empty())
                text += "  不能删除也不能清空，可能是那次没有完成的计算写出的：\n" + Names(r.left);
        }
    }
    if (!notes.empty()) {
        text += "以下计算记录没有照它清理项目的计算书和图形：\n";
        for (const KvRunNoteLeft &n : notes)
            text += "计算记录“" + n.note + "”（属于用户“" + KvUserName(n.owner) + "”）：" + n.why +
                    "。\n";
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void KvTellUnfinishedRuns(const std::string &dir) {
    const std::string text = KvClearUnfinishedRuns(dir).Text();
    if (!text.empty())
        KvMessageBox(text, std::string(), MB_OK | MB_ICONWARNING);
}
