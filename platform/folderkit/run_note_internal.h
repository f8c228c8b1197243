// What the run's note (run_note.cpp) and the opening's pass over the notes
// (run_note_opening.cpp) share; not for other callers.
#pragma once

#include "folderkit/file_access.h"
#include "folderkit/process_seen.h"
#include "folderkit/run_note.h"
#include "folderkit/write_kind.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace kv_run_note {

// A note's name ".<item>.kvrun<uid>": its item (a view into name) and uid.
bool ParseNoteName(std::string_view name, std::string_view &item, uid_t &uid);
// A temporary name a note is made under where the folder makes no unnamed
// file: ".<note's name>.kvtmp<pid>_<hex>".
bool IsNoteTemp(std::string_view n);

// The note of entry: made void (removed, else emptied where it has no other
// name; names: the names it has that are its own, 2 where the other is its
// own temporary one).
bool DropNote(int dfd, const std::string &entry, const struct stat &st, nlink_t names = 1);

// What a note found in the folder dir is: a note of a run that may clear the
// item at the next opening (Dead), one whose run goes on (Live: its OS lock
// held by a run of its owner or by a holder that cannot be seen, or its writer
// seen to run), one whose writer /proc hides, or one that
// never clears anything (Void: empty, no note's text, not its named owner's,
// not a regular file, its text naming another item or folder). st is the
// status of the file read.
enum class NoteState { Dead, Live, Hidden, Void };
// Who holds a note's OS lock. A note is live while a run of its owner holds it
// (a process of this program, its owner's, started no later than the note), or
// a holder this user cannot see (no line in /proc/locks: another host, a PID
// namespace not this one's nor a parent of it; or one /proc hides, judged by
// another member, or the owner's own); held only by another process (another
// user's, one that runs no KV, one /proc hides from the note's owner that the
// kernel says is another user's) or by a lock whose taker has ended (a KV run
// takes its note's lock itself and never hands it on) it is judged as if its
// lock were free.
struct NoteLock {
    enum Is { Free, Run, Unseen, Other } is = Free;
    long long pid = 0;    // Run, Other: the holder's number here; Unseen: where /proc hides it
    long long owner = -1; // Other: its user, where /proc shows it
    bool kv = false;      // Other: it runs this program
    bool gone = false;    // Other: its taker has ended, the lock handed on to another process
    bool hidden = false;  // Other: another user's process, hidden by /proc
};
// info: the note's text, where it is read whole; lock: who holds it, as the
// pass's look at /proc/locks shows it (read again where that would judge it
// free).
NoteState JudgeNote(int fd, uid_t uid, const struct stat &st, const struct stat &dir,
                    const std::string &item, KvRunNoteInfo &info, NoteLock &lock,
                    KvFlockLook &look);
// An Other holder in the box's words.
std::string HolderWords(const NoteLock &lock);

// A project has just been opened: a folder that keeps no notes is told again.
void NewOpening();

// A pass over the notes of the folder dfd (path dir, ending in '/'), and what
// it has to tell.
struct Opening {
    int dfd;
    std::string dir;
    struct stat dirSt {};
    std::map<std::string, std::string> byFolded; // the folder's names, folded -> entry
    KvGroupLists groups;
    KvUnfinishedRuns out;
    KvFlockLook *locks = nullptr; // the pass's look at /proc/locks
    // The entry matching name without regard to case; "" where none does.
    std::string Match(const std::string &name) const {
        const auto it = byFolded.find(KvFoldedName(name));
        return it == byFolded.end() ? std::string() : it->second;
    }
    // A name of the folder's listing (not a note's).
    void Add(const std::string &n) {
        std::string &best = byFolded[KvFoldedName(n)];
        if (best.empty() || n < best)
            best = n;
    }
};

// The item's files: its record and what it lists (missing: listed, not there),
// its module's files. title: the item's name as its record gives it.
struct ItemFiles {
    std::string title;
    std::vector<std::string> data, results, missing;
    // The item as the item list shows it: "项目“<title>”（<item>）".
    std::string Shown(const std::string &item) const {
        return "项目“" + (title.empty() ? item : title) + "”（" + item + "）";
    }
};
ItemFiles FilesOf(const Opening &o, const std::string &item);

// What became of a note Honour looked at, for a run of its item.
enum class Honoured {
    Gone,    // honoured, or void, or not there: it clears nothing of a later run
    Running, // its run goes on, or /proc hides its writer
    Stuck,   // dead (or unreadable), and this user could not void it
};

// One note of the folder, its entry name given. refusesRuns: set for a Stuck
// note, with whether runs of the item are refused by it.
Honoured Honour(Opening &o, const std::string &entry, const std::string &item, uid_t uid,
                bool *refusesRuns = nullptr);

} // namespace kv_run_note
