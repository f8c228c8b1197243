// A run's note: made before its first write, removed at its end; the notes of
// killed runs honoured by the next KV to take the project's lock.
#include "winapi/run_note.h"

#include "corekit.h"
#include "corekit/decimal.h"
#include "corekit/fd_io.h"
#include "corekit/file_access.h"
#include "corekit/file_ops.h"
#include "corekit/read_kind.h"
#include "corekit/safe_open.h"
#include "corekit/write_failure.h"
#include "corekit/write_kind.h"
#include "winapi.h"
#include "winapi/process_seen.h"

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

using kv_file::SameFile;

// A note takes the group and mode of its item's record, as a file that
// replaces another takes that file's, so that every member who may write the
// item's files may also void a note a killed run left, in any shared folder;
// an item without a record yet takes the folder's group, and the group's write
// bit where the folder grants it. Never more than read and write.
void TakeItemsMode(int fd, int dirFd, const std::string &item) {
    struct stat like {};
    std::string record; // from the run's listing of the folder
    for (const std::string &n : KvFolderNamesStartingWith(dirFd, item + ".dat"))
        if (n.size() == item.size() + 4 && (record.empty() || n < record))
            record = n;
    struct stat rec {};
    if (!record.empty() && ::fstatat(dirFd, record.c_str(), &rec, 0) == 0 && S_ISREG(rec.st_mode)) {
        like = rec;
    } else if (::fstat(dirFd, &like) == 0) {
        like.st_mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH | (like.st_mode & S_IWGRP);
    } else {
        return;
    }
    like.st_mode = (like.st_mode & 0666) | S_IRUSR | S_IWUSR;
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
    KvMessageBox(text + "\n" + kKvRunNotStarted, std::string(), MB_OK | MB_ICONWARNING);
    return false;
}

// What became of the process a note names, judged by what any user may read
// of it: a process started after the note was made is not its writer, nor is
// one of another user or another program. A note of another host, or of this
// very process, names no run here.
enum class Writer { Gone, Runs, Hidden };
// Start times are whole seconds from the boot time, itself rounded: a writer
// may seem to have started up to this much after its note.
constexpr long long kStartSlack = 2;

Writer WriterOf(const KvRunNoteInfo &info, uid_t owner) {
    if (info.host != ThisHost() || info.pid == ::getpid())
        return Writer::Gone;
    const KvProcessSeen seen = KvSeeProcess(info.pid);
    switch (seen.state) {
    case KvProcessState::Gone:
        return Writer::Gone;
    case KvProcessState::Hidden:
        return Writer::Hidden;
    case KvProcessState::Runs:
        break;
    }
    if (seen.owner != static_cast<long long>(owner) || seen.program == KvProgramSeen::Other ||
        (seen.startTime >= 0 && seen.startTime > info.time + kStartSlack))
        return Writer::Gone;
    return Writer::Runs;
}

// The note of entry: made void (removed, else emptied where it has no other name).
bool DropNote(int dfd, const std::string &entry, const struct stat &st) {
    if (kv_file::UnlinkIfStill(dfd, entry, st))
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

// What a note found in the folder is: a note of a run that may clear the item
// at the next opening (Dead), one whose run goes on (Live: its OS lock held or
// its writer seen to run), one whose writer /proc hides, or one that never
// clears anything (Void: empty, no note's text, not its named owner's, not a
// regular file). st is the status of the file read.
enum class NoteState { Dead, Live, Hidden, Void };
NoteState JudgeNote(int fd, uid_t uid, const struct stat &st, KvRunNoteInfo &info) {
    if (!S_ISREG(st.st_mode) || st.st_size == 0 || st.st_uid != uid)
        return NoteState::Void;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return NoteState::Live;
    std::string text;
    if (!KvReadAtFd(fd, 0, kNoteMax + 1, text) || !KvParseRunNote(text, info))
        return NoteState::Void;
    switch (WriterOf(info, st.st_uid)) {
    case Writer::Gone:
        return NoteState::Dead;
    case Writer::Runs:
        return NoteState::Live;
    case Writer::Hidden:
        break;
    }
    return NoteState::Hidden;
}

// Before the run's first write: every other note of the item left by a run
// that is gone is made void, so that no note outlives this run and clears its
// files at a later opening. One this user may not void refuses the run, named
// with its owner and who may remove it. The names come from the run's own
// listing of the folder.
bool VoidDeadNotes(int dirFd, const std::string &item, const std::string &own,
                   const std::string &dirPath, bool &refused) {
    for (const std::string &entry : KvFolderNamesStartingWith(dirFd, "." + item + kSuffix)) {
        std::string named;
        uid_t uid = 0;
        if (entry == own || !KvParseRunNoteName(entry, named, uid) ||
            ::strcasecmp(named.c_str(), item.c_str()) != 0)
            continue;
        const int fd =
            ::openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue; // gone, or no regular file: it clears nothing
        struct stat st {};
        KvRunNoteInfo info;
        const NoteState state =
            ::fstat(fd, &st) == 0 ? JudgeNote(fd, uid, st, info) : NoteState::Void;
        ::close(fd);
        if (state == NoteState::Live || state == NoteState::Hidden)
            continue;
        if (DropNote(dirFd, entry, st) || state == NoteState::Void)
            continue;
        return Refuse("项目“" + item + "”有一次没有完成的计算留下的计算记录“" + dirPath + entry +
                          "”（属于用户“" + KvUserName(st.st_uid) +
                          "”），本用户不能删除也不能清空它；留着它，以后打开工程时会把本次计算的"
                          "计算书和图形当作那次没有完成的计算写出的而删除。\n"
                          "它的所有者或所在文件夹的所有者可以删除它，然后再计算。",
                      refused);
    }
    return true;
}

// This run's own note (fd, at `name` in dirFd) made void: removed, else emptied, and closed (its
// OS lock ends with it).
void VoidOwnNote(int dirFd, const std::string &name, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !kv_file::UnlinkIfStill(dirFd, name, st))
        ::ftruncate(fd, 0);
    ::close(fd);
}

// Another note at this user's name of the item (st its status, of an entry
// that is there): a left one goes; a live one, or one that cannot be judged or
// removed, refuses the run. True where the name is free again.
bool ClearOwnName(int dirFd, const std::string &name, const std::string &path,
                  const std::string &item, bool &refused) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // Another user's file at this user's name is no run of this user's, whatever lock it holds.
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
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
    }
    // No run of this user's holds it: a killed run's, whose set this run makes whole again.
    if (S_ISREG(st.st_mode) && kv_file::UnlinkIfStill(dirFd, name, st))
        return true;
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

void KvRunNote::End() {
    if (fd_ >= 0)
        VoidOwnNote(dirFd_, name_, fd_);
    fd_ = -1;
}

KvRunNote::~KvRunNote() {
    End();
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
        // This user's alone until it is whole and takes its item's mode.
        fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST || !ClearOwnName(dirFd, name, path, item, refused))
            break;
    }
    const int err = errno;
    if (fd < 0 && !refused && err != EACCES && err != EPERM && err != EEXIST) {
        // No note can be made (a full disk, no inode left, a quota used up): nothing is written.
        KvNoteWriteOutcome(path, err);
        Refuse("本次计算不能记下它正在计算的项目：\n" + KvWriteFailedText(path), refused);
    }
    if (fd < 0) { // refused, or a folder that takes no new name: nothing noted
        ::close(dirFd);
        return nullptr;
    }
    KvRunNoteInfo info;
    info.pid = ::getpid();
    info.host = ThisHost();
    info.time = static_cast<long long>(std::time(nullptr));
    // Not synced: a run's books are not either, and the note goes with them.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const std::string text = KvRunNoteText(info);
    const bool whole = KvWriteAtFd(fd, text.data(), text.size(), 0);
    const int writeErr = errno;
    if (!whole) { // an empty or cut note is void: the run must not go on without it
        VoidOwnNote(dirFd, name, fd);
        ::close(dirFd);
        KvNoteWriteOutcome(path, writeErr);
        Refuse("本次计算不能记下它正在计算的项目：\n" + KvWriteFailedText(path), refused);
        return nullptr;
    }
    TakeItemsMode(fd, dirFd, item);
    std::shared_ptr<KvRunNote> note(new KvRunNote);
    note->dirFd_ = dirFd;
    note->fd_ = fd;
    note->name_ = name;
    note->path_ = path;
    Live()[path] = note;
    std::string dirPath = path.substr(0, path.size() - name.size());
    if (!VoidDeadNotes(dirFd, item, name, dirPath, refused))
        return nullptr; // its own note goes with it
    return note;
}

// ---------------------------------------------------------------- the opening

namespace {
// Written since the note: a modification time not older than the note's. The
// change time is not asked: a copy of the project (cp -a) keeps modification
// times and changes every change time.
bool WrittenSince(const struct stat &st, const struct stat &note) {
    return st.st_mtim.tv_sec > note.st_mtim.tv_sec ||
           (st.st_mtim.tv_sec == note.st_mtim.tv_sec && st.st_mtim.tv_nsec >= note.st_mtim.tv_nsec);
}

// A module file of the item, its name's rest after "<item>_" given: the
// module's letters and one of its fixed endings (its data ".JSD", results
// ".JSR", books ".rtf" ".txt", drawings "_jt_NN.dxf" "_yt_NN.dxf"). isData for
// the data file.
bool IsModuleRest(const std::string &rest, bool &isData) {
    size_t letters = 0;
    while (letters < rest.size() && std::isalpha(static_cast<unsigned char>(rest[letters])))
        ++letters;
    if (letters == 0)
        return false;
    const std::string tail = KvFoldedName(rest.substr(letters));
    isData = tail == ".jsd";
    if (isData || tail == ".jsr" || tail == ".rtf" || tail == ".txt")
        return true;
    return tail.size() == 10 && tail[0] == '_' &&
           (tail.compare(1, 3, "jt_") == 0 || tail.compare(1, 3, "yt_") == 0) &&
           std::isdigit(static_cast<unsigned char>(tail[4])) &&
           std::isdigit(static_cast<unsigned char>(tail[5])) && tail.compare(6, 4, ".dxf") == 0;
}

// The item's name and the books and drawings its record lists, bare names
// only, read as the record's own reader reads them (its result list's cap
// holds).
void ReadRecordList(const std::string &path, std::string &title, std::vector<std::string> &names) {
    std::string text;
    CJsBaseData record;
    if (!KvReadTextFile(path, text, KvReadKind::Record) || !record.LoadCommonBlock(text))
        return;
    title = record.m_strName;
    for (int i = 0; i < record.GetResultCount(); ++i)
        for (const std::string &n : {record.GetDxfFileName(i), record.GetRtfFileName(i)})
            if (KvIsBareFileName(n))
                names.push_back(n);
}

// Whether uid could remove the entry name of the folder dirFd: write and
// search the folder and, where it is sticky, own the entry or the folder.
bool UidCouldRemove(int dirFd, const std::string &name, uid_t uid, KvGroupLists &groups) {
    struct stat ds {
    }, es{};
    if (::fstat(dirFd, &ds) != 0 || ::fstatat(dirFd, name.c_str(), &es, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const KvAccessAcl acl = KvReadAccessAcl(dirFd, std::string());
    return KvUidMay(uid, ds, KvWant::Write, groups, acl) &&
           KvUidMay(uid, ds, KvWant::Search, groups, acl) &&
           (!(ds.st_mode & S_ISVTX) || uid == 0 || es.st_uid == uid || ds.st_uid == uid);
}

// The names a box lists: a screenful at most, the rest counted.
constexpr size_t kBoxNames = 20;

struct Opening {
    int dfd;
    std::string dir;
    std::map<std::string, std::string> byFolded; // the folder's names, folded -> entry
    KvGroupLists groups;
    KvUnfinishedRuns out;
    // The entry matching name without regard to case; "" where none does.
    std::string Match(const std::string &name) const {
        const auto it = byFolded.find(KvFoldedName(name));
        return it == byFolded.end() ? std::string() : it->second;
    }
};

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
        if (!kv_file::UnlinkIfStill(o.dfd, entry, st))
            Left(o, entry, st.st_uid, "不是普通文件，不是计算记录", false, st);
        return;
    }
    const int fd = ::openat(o.dfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Left(o, entry, st.st_uid, "读不出，没有照它清理", DropNote(o.dfd, entry, st), st);
        return;
    }
    KvRunNoteInfo info;
    const NoteState state = ::fstat(fd, &st) == 0 ? JudgeNote(fd, uid, st, info) : NoteState::Live;
    ::close(fd);
    switch (state) {
    case NoteState::Live: // its run goes on
        return;
    case NoteState::Hidden:
        Left(o, entry, st.st_uid,
             "它的进程（进程号" + std::to_string(info.pid) +
                 "）还在，但系统不让本用户查看其他用户的进程（hidepid），不知道那是不是写它的KV，"
                 "没有照它清理",
             true, st);
        return;
    case NoteState::Void:
        if (st.st_size == 0) // an earlier opening's, or a run's end, that could not remove it
            DropNote(o.dfd, entry, st);
        else if (st.st_uid != uid)
            Left(o, entry, st.st_uid, "它的所有者不是它名字中的用户，没有照它清理",
                 DropNote(o.dfd, entry, st), st);
        else
            Left(o, entry, st.st_uid, "内容不是计算记录，没有照它清理", DropNote(o.dfd, entry, st),
                 st);
        return;
    case NoteState::Dead:
        break;
    }
    // Honoured only where it can be made void after: else every later opening
    // would clear the item again, over a newer run's files.
    if (!(::faccessat(o.dfd, ".", W_OK | X_OK, 0) == 0 && KvMayReplaceAt(o.dfd, entry)) &&
        !(st.st_nlink == 1 && ::faccessat(o.dfd, entry.c_str(), W_OK, 0) == 0)) {
        Left(o, entry, st.st_uid, "本用户不能删除也不能清空它，没有照它清理", true, st);
        return;
    }

    // The item's files: its record and what it lists, its module's files.
    std::vector<std::string> data, results;
    const std::string record = o.Match(item + ".dat");
    std::string title;
    if (!record.empty()) {
        data.push_back(record);
        std::vector<std::string> listed;
        ReadRecordList(o.dir + record, title, listed);
        for (const std::string &n : listed)
            if (const std::string m = o.Match(n); !m.empty())
                results.push_back(m);
    }
    const std::string prefix = KvFoldedName(item) + "_";
    for (auto it = o.byFolded.lower_bound(prefix);
         it != o.byFolded.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        bool isData = false;
        if (IsModuleRest(it->second.substr(prefix.size()), isData))
            (isData ? data : results).push_back(it->second);
    }
    std::sort(results.begin(), results.end());
    results.erase(std::unique(results.begin(), results.end()), results.end());

    // Only what the note's owner could reach and write by the road that leads
    // there is its run's: of those, one written since the note says the run
    // wrote before it was killed.
    bool written = false, anyThere = false;
    std::vector<std::string> owners;
    for (const std::vector<std::string> *list : {&data, &results})
        for (const std::string &n : *list) {
            const KvPlace p = KvWalkTo(o.dir + n, KvWalkOp::Write);
            if (!p.Usable() || !p.exists || !S_ISREG(p.st.st_mode))
                continue; // a refused link: never what it leads to
            if (list == &results)
                anyThere = true;
            const KvPlace byOwner = KvWalkAs(o.dir + n, KvWalkOp::Write, uid, o.groups);
            if (!byOwner.Usable() || !byOwner.exists || !SameFile(byOwner.st, p.st))
                continue;
            written = written || WrittenSince(byOwner.st, st);
            if (list == &results)
                owners.push_back(n);
        }
    if (!written) { // killed before its first write: the old set stands
        DropNote(o.dfd, entry, st);
        if (anyThere && owners.empty())
            Left(o, entry, st.st_uid, "它的所有者无权写入这个项目的计算书和图形，没有照它清理",
                 true, st);
        return;
    }
    KvUnfinishedRun run;
    run.item = item;
    run.name = title;
    for (const std::string &n : owners) {
        const std::string path = o.dir + n;
        // The name goes where the note's owner could have removed it; else,
        // or where this user may not, the file is emptied, never where another
        // name keeps its bytes.
        const KvRemoval done = UidCouldRemove(o.dfd, n, uid, o.groups) ? KvRemoveFile(path)
                               : KvEmptyFileInPlace(path)              ? KvRemoval::Emptied
                                                                       : KvRemoval::Kept;
        switch (done) {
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
    if (!DropNote(o.dfd, entry, st))
        Left(o, entry, st.st_uid, "已照它清理，但它没能删除", false, st);
    o.out.runs.push_back(std::move(run));
}

// Up to kBoxNames lines of the list, then how many more there are.
template <class T, class Line>
std::string Bounded(const std::vector<T> &list, Line line, const char *more) {
    std::string t;
    for (size_t i = 0; i < list.size() && i < kBoxNames; ++i)
        t += line(list[i]);
    if (list.size() > kBoxNames)
        t += "……另有" + std::to_string(list.size() - kBoxNames) + more + "\n";
    return t;
}

std::string Names(const std::vector<std::string> &files) {
    return Bounded(
        files, [](const std::string &f) { return "    " + f + "\n"; }, "个文件");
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
            if (KvParseRunNoteName(n, item, uid)) {
                notes.push_back({n, {item, uid}});
            } else if (n != "." && n != "..") {
                std::string &best = o.byFolded[KvFoldedName(n)];
                if (best.empty() || n < best)
                    best = n;
            }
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
        text += Bounded(
            runs,
            [](const KvUnfinishedRun &r) {
                std::string t =
                    "项目“" + (r.name.empty() ? r.item : r.name) + "”（" + r.item + "）\n";
                if (!r.removed.empty())
                    t += "  已删除：\n" + Names(r.removed);
                if (!r.emptied.empty())
                    t += "  不能删除，已清空（空文件按未计算读）：\n" + Names(r.emptied);
                if (!r.left.empty())
                    t += "  不能删除也不能清空，可能是那次没有完成的计算写出的：\n" + Names(r.left);
                return t;
            },
            "个项目");
    }
    if (!notes.empty()) {
        text += "以下计算记录没有照它清理项目的计算书和图形：\n";
        text += Bounded(
            notes,
            [](const KvRunNoteLeft &n) {
                return "计算记录“" + n.note + "”（属于用户“" + KvUserName(n.owner) + "”）：" +
                       n.why + "。\n";
            },
            "个计算记录");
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
