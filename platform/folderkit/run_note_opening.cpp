// The opening's pass over a project folder's notes: the notes of killed runs
// honoured by the KV that has just taken the project's lock.
#include "folderkit/run_note.h"

#include "folderkit.h"
#include "folderkit/file_access.h"
#include "folderkit/file_ops.h"
#include "folderkit/item_removal.h"
#include "folderkit/read_kind.h"
#include "folderkit/run_note_internal.h"
#include "folderkit/safe_open.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv_run_note;
using kv_file::SameFile;

namespace {
// Written since the note: a modification time not older than the note's age
// (NoteAge: its file's, which a member's touch of the note makes no later where
// a birth time is kept; asked only there).
// The change time is not asked: a copy of the project (cp -a) keeps
// modification times and changes every change time.
bool WrittenSince(const struct stat &st, const struct timespec &note) {
    return st.st_mtim.tv_sec > note.tv_sec ||
           (st.st_mtim.tv_sec == note.tv_sec && st.st_mtim.tv_nsec >= note.tv_nsec);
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
    std::string name;
    std::vector<std::string> results;
    if (!KvItemResults(path, name, results))
        return;
    title = name;
    for (const std::string &n : results)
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

// Whether uid could write a file of the item that a run of it writes, by the
// road that leads there (its record and books and drawings there, or a listed
// one it could make): what a dead note of uid's would clear at a later
// opening, were a run to write it beside the note.
bool OwnerCouldWrite(Opening &o, const ItemFiles &f, uid_t uid) {
    for (const std::vector<std::string> *list : {&f.data, &f.results})
        for (const std::string &n : *list) {
            const KvPlace p = KvWalkTo(o.dir + n, KvWalkOp::Write);
            if (!p.Usable() || !p.exists)
                continue;
            const KvPlace byOwner = KvWalkAs(o.dir + n, KvWalkOp::Write, uid, o.groups);
            if (byOwner.Usable() && byOwner.exists && SameFile(byOwner.st, p.st))
                return true;
        }
    for (const std::string &n : f.missing) {
        const KvPlace byOwner = KvWalkAs(o.dir + n, KvWalkOp::Make, uid, o.groups);
        if (byOwner.Usable() && !byOwner.exists)
            return true;
    }
    return false;
}

// advised: why advises its removal.
void Left(Opening &o, const std::string &entry, uid_t owner, const std::string &why, bool dropped,
          const struct stat &st, bool advised = false) {
    std::string text = why;
    if (!dropped) {
        struct stat now {};
        if (::fstatat(o.dfd, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st)) {
            text += "；本用户不能删除也不能清空它，每次打开工程时都要查看，只有它的所有者或文件夹"
                    "的所有者能删除它";
            advised = S_ISREG(st.st_mode); // rm takes no folder
        }
    }
    o.out.notes.push_back({o.dir + entry, owner, text, {}, advised});
}

// A dead note this user could not void, left where it lies (stuck): whether
// runs of its item are refused until it goes (its owner could write their
// files), and why it stays where it has another name (a backup's). names: the
// names it has that count.
std::string StuckWhy(Opening &o, const ItemFiles &f, const std::string &item, nlink_t names,
                     uid_t uid, bool &refusesRuns) {
    refusesRuns = OwnerCouldWrite(o, f, uid);
    std::string why = "本用户不能删除也不能清空它，没有照它清理";
    if (names > 1)
        why += "（它还有别的名字，例如硬链接备份中的同一个文件：清空它会改动那个备份）";
    if (!refusesRuns)
        return why + "；它的所有者无权写入" + f.Shown(item) + "的文件，本用户的计算照常进行";
    return why + "；在它删除之前，本用户对" + f.Shown(item) +
           "的计算都会被拒绝；它的所有者（用户“" + KvUserName(uid) + "”）或文件夹的所有者（用户“" +
           KvUserName(o.dirSt.st_uid) + "”）可以删除它";
}

// Whether the note's other name is its own temporary one beside it (a kill
// between the temporary road's link and the temporary's removal): such a note
// counts as of one name.
bool OtherNameIsOwnTemp(const Opening &o, const std::string &entry, const struct stat &st) {
    if (st.st_nlink != 2)
        return false;
    const std::string head = "." + entry + ".kvtmp", folded = KvFoldedName(head);
    for (auto it = o.byFolded.lower_bound(folded);
         it != o.byFolded.end() && it->first.compare(0, folded.size(), folded) == 0; ++it) {
        struct stat t {};
        if (it->second.compare(0, head.size(), head) == 0 && IsNoteTemp(it->second) &&
            ::fstatat(o.dfd, it->second.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(t, st))
            return true;
    }
    return false;
}

std::string Names(const std::vector<std::string> &files) {
    return KvBoundedLines(
        files, [](const std::string &f) { return "    " + f + "\n"; }, "个文件");
}

// The folder's names but its notes, read into o from its listing (the opening's, where its scope
// keeps one). Temporary names of notes whose maker is gone (their OS lock free) are removed, as
// the lock's are.
void ReadFolder(Opening &o) {
    std::vector<std::string> temps;
    KvForEachFolderEntry(o.dfd, "", [&](std::string_view n, unsigned char) {
        std::string_view item;
        uid_t uid = 0;
        if (ParseNoteName(n, item, uid))
            return;
        if (IsNoteTemp(n))
            temps.emplace_back(n);
        if (n != "." && n != "..")
            o.Add(std::string(n));
    });
    for (const std::string &n : temps) {
        const int fd = ::openat(o.dfd, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0)
            continue;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            kv_file::UnlinkIfStill(o.dfd, n, st);
        ::close(fd);
    }
}

// The folder's items (folded) with a file in o that a note of them could clear: a record
// "<item>.dat" or a module file "<item>_<rest>".
std::unordered_set<std::string> ItemsWithFiles(const Opening &o) {
    std::unordered_set<std::string> items;
    const std::string record = ".dat";
    for (const auto &[folded, entry] : o.byFolded) {
        if (folded.size() >= record.size() &&
            folded.compare(folded.size() - record.size(), record.size(), record) == 0)
            items.insert(folded.substr(0, folded.size() - record.size()));
        bool isData = false;
        for (size_t p = folded.find('_'); p != std::string::npos; p = folded.find('_', p + 1))
            if (IsModuleRest(entry.substr(p + 1), isData))
                items.insert(folded.substr(0, p));
    }
    return items;
}

} // namespace

namespace kv_run_note {
ItemFiles FilesOf(const Opening &o, const std::string &item) {
    ItemFiles f;
    const std::string record = o.Match(item + ".dat");
    if (!record.empty()) {
        f.data.push_back(record);
        std::vector<std::string> listed;
        ReadRecordList(o.dir + record, f.title, listed);
        for (const std::string &n : listed)
            if (const std::string m = o.Match(n); !m.empty())
                f.results.push_back(m);
            else
                f.missing.push_back(n);
    }
    const std::string prefix = KvFoldedName(item) + "_";
    for (auto it = o.byFolded.lower_bound(prefix);
         it != o.byFolded.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        bool isData = false;
        if (IsModuleRest(it->second.substr(prefix.size()), isData))
            (isData ? f.data : f.results).push_back(it->second);
    }
    std::sort(f.results.begin(), f.results.end());
    f.results.erase(std::unique(f.results.begin(), f.results.end()), f.results.end());
    return f;
}

namespace {
Honoured Judge(Opening &o, const Opening::Waiting &w, bool &refusesRuns);
} // namespace

// One note of the folder, its entry name given. stuck: set for a Stuck note,
// with whether runs of the item are refused by it.
Honoured Honour(Opening &o, const std::string &entry, const std::string &item, uid_t uid,
                bool *refusesRuns) {
    bool refuses = false;
    if (!refusesRuns)
        refusesRuns = &refuses;
    struct stat st {};
    if (::fstatat(o.dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Honoured::Gone;
    if (!S_ISREG(st.st_mode)) {
        if (!kv_file::UnlinkIfStill(o.dfd, entry, st))
            Left(o, entry, st.st_uid, "不是普通文件，不是计算标记文件", false, st);
        return Honoured::Gone;
    }
    const int fd = ::openat(o.dfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (DropNote(o.dfd, entry, st)) {
            Left(o, entry, st.st_uid, "读不出，没有照它清理", true, st);
            return Honoured::Gone;
        }
        Left(o, entry, st.st_uid,
             "读不出，没有照它清理；" +
                 StuckWhy(o, FilesOf(o, item), item, st.st_nlink, uid, *refusesRuns),
             true, st, *refusesRuns);
        return Honoured::Stuck;
    }
    return Judge(o, {entry, item, uid, fd, st, o.locks->Opened()}, *refusesRuns);
}

void HonourWaiting(Opening &o) {
    if (o.waiting.empty())
        return;
    o.locks->ReadAgain(); // made after every note that waits was opened
    const std::vector<Opening::Waiting> waiting = std::move(o.waiting);
    o.waiting.clear();
    bool refuses = false;
    for (const Opening::Waiting &w : waiting)
        Judge(o, w, refuses);
}

namespace {
// A live note told in the opening's box: one whose holder cannot be seen, or is unconfirmed
// (btrfs), or /proc hides; one whose writer /proc hides; another user's that refuses the item's
// runs here. Its book and drawings are kept.
void TellLive(Opening &o, const std::string &entry, const std::string &item, uid_t uid,
              const struct stat &st, NoteState state, const NoteLock &lock,
              const KvRunNoteInfo &info) {
    const bool refuses = state == NoteState::Live && RefusesRuns(lock, info, uid, o.dirSt);
    std::string shown; // the item as listed, its record read once where it is told
    const auto itemShown = [&] {
        if (shown.empty())
            shown = FilesOf(o, item).Shown(item);
        return shown;
    };
    if (refuses && o.refusal.empty())
        o.refusal = LiveNoteRefusal(itemShown(), o.dir + entry, st, o.dirSt.st_uid, lock, info);
    const std::string user = OwnerWords(uid);
    std::string why;
    bool advised = false;
    if (state == NoteState::Hidden)
        why = "它的进程（进程号" + std::to_string(info.pid) +
              "）还在，但系统不让本用户查看其他用户的进程（hidepid），不知道那是不是写它的KV，"
              "没有照它清理";
    else if (const std::string unseen = UnseenHolderWords(lock, uid, st.st_ino); !unseen.empty()) {
        why = "这个项目" + unseen +
              "；它的计算书和图形可能是一次没有完成的计算写出的，已保留；确知" + user +
              "的KV都不在计算它之后（容器中的KV从这里看不到），请" + user +
              "或文件夹的所有者（用户“" + KvUserName(o.dirSt.st_uid) +
              "”）删除这个计算标记文件，然后重新计算这个项目——它还在时算出的结果，以后它被判定为"
              "失效时会被当作那次没有完成的计算写出的而删除";
        advised = true;
    } else if (lock.is == NoteLock::Unseen) // a holder /proc hides
        why = "它的锁被进程号" + std::to_string(lock.pid) +
              "占着，系统不让本用户查看这个进程（hidepid），那可能是写它的KV，没有照它清理";
    else if (refuses && uid != ::geteuid())
        why = "它正在" + user + "的KV（进程号" + std::to_string(lock.pid) + "）中计算";
    else
        return;
    if (refuses)
        why += "；在它删除或那次计算结束之前，本用户对这个项目的计算都会被拒绝";
    o.out.live.push_back({o.dir + entry, st.st_uid, why, itemShown(), advised});
}

// The note w, open, judged and honoured: its run's files cleared where it is dead.
Honoured Judge(Opening &o, const Opening::Waiting &w, bool &refusesRuns) {
    const std::string &entry = w.entry, &item = w.item;
    const uid_t uid = w.uid;
    const int fd = w.fd;
    struct stat st = w.st;
    KvRunNoteInfo info;
    NoteLock lock;
    const NoteState state = ::fstat(fd, &st) == 0 ? JudgeNote(fd, uid, st, o.dirSt, item, info,
                                                              lock, {*o.locks, w.opened, o.mayWait})
                                                  : NoteState::Live;
    if (state == NoteState::Later) { // kept open: its inode stays its own until the read
        o.waiting.push_back(w);
        return Honoured::Running;
    }
    bool born = true;
    const struct timespec age = NoteAge(fd, st, &born);
    ::close(fd);
    const bool ownTemp = OtherNameIsOwnTemp(o, entry, st);
    const nlink_t names = st.st_nlink - (ownTemp ? 1 : 0);
    size_t held = 0; // its place in o.out.held plus one, where its holder is named there
    switch (state) {
    case NoteState::Live: // its run goes on; a holder /proc hides may be that run
    case NoteState::Hidden:
        TellLive(o, entry, item, uid, st, state, lock, info);
        return Honoured::Running;
    case NoteState::Later:
        break;
    case NoteState::Void:
        if (st.st_size == 0) // an earlier opening's, or a run's end, that could not remove it
            DropNote(o.dfd, entry, st);
        else if (st.st_uid != uid)
            Left(o, entry, st.st_uid, "它的所有者不是它名字中的用户，没有照它清理",
                 DropNote(o.dfd, entry, st), st);
        else if (info.pid != 0) // read whole: its text names another item or folder
            Left(o, entry, st.st_uid,
                 "它记下的是另一个项目或另一个文件夹（可能是别处一个计算标记文件的硬链接），"
                 "没有照它清理",
                 DropNote(o.dfd, entry, st), st);
        else
            Left(o, entry, st.st_uid, "内容不是计算标记文件的内容，没有照它清理",
                 DropNote(o.dfd, entry, st), st);
        return Honoured::Gone;
    case NoteState::Dead:
        if (lock.is == NoteLock::Other) { // so that its owner learns who holds it
            o.out.held.push_back({o.dir + entry, st.st_uid, HolderWords(lock), {}});
            held = o.out.held.size();
        }
        break;
    }
    const ItemFiles files = FilesOf(o, item);
    // Honoured only where it can be made void after: else every later opening
    // would clear the item again, over a newer run's files.
    if (!(::faccessat(o.dfd, ".", W_OK | X_OK, 0) == 0 && KvMayReplaceAt(o.dfd, entry)) &&
        !(names == 1 && ::faccessat(o.dfd, entry.c_str(), W_OK, 0) == 0)) {
        if (held)
            o.out.held[held - 1].why += "；本用户不能删除也不能清空它，没有照它清理";
        const std::string why = StuckWhy(o, files, item, names, uid, refusesRuns);
        Left(o, entry, st.st_uid, why, true, st, refusesRuns);
        return Honoured::Stuck;
    }
    const std::vector<std::string> &data = files.data, &results = files.results;
    const std::string &title = files.title;

    // Only what the note's owner could reach and write by the road that leads
    // there is its run's: of those, one written since the note says the run
    // wrote before it was killed. Where the file system keeps no birth time, the
    // note's age is its modification time, which a member's touch or a mark
    // whose time was never set back makes "now": the run is taken to have
    // written, and every result its owner could write is cleared (the record
    // never is).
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
            written = written || (born && WrittenSince(byOwner.st, age));
            if (list == &results)
                owners.push_back(n);
        }
    written = written || (!born && !owners.empty());
    if (!written) { // killed before its first write, or nothing its owner could clear
        const bool dropped = DropNote(o.dfd, entry, st, ownTemp ? 2 : 1);
        // Without birth times nothing tells whether the run wrote: only that
        // none of the item's results was there for its owner to write.
        const std::string shown = files.Shown(item);
        if (held)
            o.out.held[held - 1].why +=
                (born ? "；那次计算还没有写出" + shown + "的任何文件，没有清理什么"
                 : anyThere
                     ? "；它的所有者无权写入" + shown + "的计算书和图形，没有可以照它清理的文件"
                     : "；" + shown + "现在没有计算书和图形，没有可以清理的文件") +
                (dropped ? "，计算标记文件已删除" : std::string());
        if (anyThere && owners.empty())
            Left(o, entry, st.st_uid, "它的所有者无权写入这个项目的计算书和图形，没有照它清理",
                 true, st);
        return dropped ? Honoured::Gone : Honoured::Stuck;
    }
    KvUnfinishedRun run;
    run.item = item;
    run.name = title;
    run.stopped = KvRunNoteTimeStopped(info.time);
    for (const std::string &n : owners) {
        const std::string path = o.dir + n;
        // The name goes where the note's owner could have removed it; else,
        // or where this user may not, the file is emptied, never where another
        // name keeps its bytes.
        const KvRemoval done = UidCouldRemove(o.dfd, n, uid, o.groups) ? KvRemoveFile(path, results)
                               : KvEmptyFileInPlace(path, results)     ? KvRemoval::Emptied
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
    const bool dropped = DropNote(o.dfd, entry, st, ownTemp ? 2 : 1);
    if (!dropped)
        Left(o, entry, st.st_uid, "已照它清理，但它没能删除", false, st);
    if (held) // what it cleared is listed once, with the item, above
        o.out.held[held - 1].why += "；已照它清理" + files.Shown(item) + "（见上）" +
                                    (dropped ? "，计算标记文件已删除" : std::string());
    o.out.runs.push_back(std::move(run));
    return dropped ? Honoured::Gone : Honoured::Stuck;
}
} // namespace

} // namespace kv_run_note

KvUnfinishedRuns KvClearUnfinishedRuns(const std::string &dirIn) {
    std::string dir = KvNormalizePath(dirIn);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string none;
    Opening o;
    o.dfd = KvOpenWalkStart(dir, O_RDONLY, none);
    o.dir = dir;
    if (o.dfd < 0 || ::fstat(o.dfd, &o.dirSt) != 0) {
        if (o.dfd >= 0)
            ::close(o.dfd);
        return {};
    }
    // /proc/locks is read once for the pass, once more for each batch of notes that wait (up to a
    // quarter of the open-file limit), and briefly again where a held lock's line is missing.
    KvFlockLook look;
    o.locks = &look;
    o.mayWait = true;
    // Whose notes this user may remove here, judged once for the folder: in a
    // sticky folder not its own, only its own (a note another user's name
    // names is that user's file, or void).
    const uid_t me = ::geteuid();
    const bool mayRemove = ::faccessat(o.dfd, ".", W_OK | X_OK, 0) == 0;
    const bool onlyOwn = (o.dirSt.st_mode & S_ISVTX) && me != 0 && o.dirSt.st_uid != me;
    // A note of an item with no file here clears nothing: where it may not be
    // removed either, it is counted, never opened. Both are settled by the
    // listing and the note's name alone (honouring a note changes neither), so
    // such notes are counted before the others are put in order and honoured.
    // The folder's names are read first, then its notes: from one listing
    // where the scope keeps it (on a network file system, two).
    const KvFolderNamesScope listedOnce;
    ReadFolder(o);
    const std::unordered_set<std::string> withFiles = ItemsWithFiles(o);
    std::vector<std::pair<std::string, std::pair<std::string, uid_t>>> notes;
    std::string key;
    KvForEachFolderEntry(o.dfd, "", [&](std::string_view n, unsigned char) {
        std::string_view item;
        uid_t uid = 0;
        if (!ParseNoteName(n, item, uid))
            return;
        key = item;
        for (char &c : key)
            c = KvFoldedChar(c);
        if ((mayRemove && (!onlyOwn || uid == me)) || withFiles.count(key))
            notes.push_back({std::string(n), {std::string(item), uid}});
        else
            ++o.out.unopened;
    });
    std::sort(notes.begin(), notes.end());
    // Notes that wait are kept open: a bounded number at a time.
    struct rlimit files {};
    const size_t waitMax =
        ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
            ? std::clamp<size_t>(static_cast<size_t>(files.rlim_cur) / 4, 16, 4096)
            : 256;
    for (const auto &[entry, note] : notes) {
        Honour(o, entry, note.first, note.second);
        if (o.waiting.size() >= waitMax)
            HonourWaiting(o);
    }
    HonourWaiting(o);
    ::close(o.dfd);
    return std::move(o.out);
}

std::string KvUnfinishedRuns::Text() const {
    std::string text;
    // Runs killed with their KV, and runs stopped half-way because the project's lock was moved
    // away (their notes marked so), each told for what it was.
    std::vector<KvUnfinishedRun> killed, stopped;
    for (const KvUnfinishedRun &r : runs)
        (r.stopped ? stopped : killed).push_back(r);
    for (const std::vector<KvUnfinishedRun> *list : {&killed, &stopped}) {
        if (list->empty())
            continue;
        text += list == &killed
                    ? "以下项目上次的计算没有完成（计算它的KV没有正常结束），它的计算书和图形可能"
                      "只写出了一部分，与它的数据不符，已删除或清空；请重新计算这些项目：\n"
                    : "以下项目上次计算时，本工程的锁定文件被移走或换掉了（或KV已不能确认它还在），"
                      "那次计算中途停止，"
                      "它的计算书和图形可能只写出了一部分，与它的数据不符，已删除或清空；"
                      "请重新计算这些项目：\n";
        text += KvBoundedLines(
            *list,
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
    // A note's line: its item as listed where it is told, the note and its owner, why, and the
    // line that removes it where that is advised.
    const auto line = [](const KvRunNoteLeft &n) {
        return (n.item.empty() ? std::string() : n.item + "：") + NoteWords(n.note) +
               "，属于用户“" + KvUserName(n.owner) + "”：" + n.why + "。\n" +
               (n.advised ? NoteRemoval(n.note) + "\n" : std::string());
    };
    if (!notes.empty())
        text += "以下计算标记文件没有照它清理项目的计算书和图形：\n" +
                KvBoundedLines(notes, line, "个计算标记文件");
    if (!live.empty())
        text += "以下项目的计算标记文件仍然有效，可能有计算正在进行，没有照它清理：\n" +
                KvBoundedLines(live, line, "个计算标记文件");
    if (!held.empty())
        text += "以下计算标记文件的锁被别的进程占着，那不是写它的KV，已按没有完成的计算处理：\n" +
                KvBoundedLines(held, line, "个计算标记文件");
    if (unopened > 0)
        text += "另有" + std::to_string(unopened) +
                "个计算标记文件，它们的项目在本文件夹中没有任何文件，照它们清理不了什么；"
                "本用户不能删除它们，没有查看。\n";
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void KvTellUnfinishedRuns(const std::string &dir) {
    NewOpening();
    const std::string text = KvClearUnfinishedRuns(dir).Text();
    if (!text.empty())
        KvFolderBox(text, std::string(), MB_OK | MB_ICONWARNING);
}
