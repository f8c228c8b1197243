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
// not a regular file, its text naming another item or folder), or one the
// pass's read would judge free that waits for a read made after it was opened
// (Later). st is the status of the file read.
enum class NoteState { Dead, Live, Hidden, Void, Later };
// Who holds a note's OS lock. A note is live while a run of its owner holds it
// (a process of this program, its owner's, started no later than the note), or
// a holder this user cannot see (no line in /proc/locks: another host, a PID
// namespace not this one's nor a parent of it; or one /proc hides, judged by
// another member, or the owner's own); held only by another process (another
// user's, one that runs no KV, one /proc hides from the note's owner that the
// kernel says is another user's) or by a lock whose taker has ended (a KV run
// takes its note's lock itself and never hands it on) it is judged as if its
// lock were free. Where /proc/locks names the file by another device than
// stat's (a btrfs subvolume), its lines of that device and inode may be another
// subvolume's file: a run of the owner among them holds this note only where
// its own descriptors show it; one whose descriptors may not be read keeps the
// note live all the same (Run, unconfirmed).
struct NoteLock {
    enum Is { Free, Run, Unseen, Other, Later } is = Free;
    long long pid = 0;        // Run, Other: the holder's number here; Unseen: where /proc hides it
    long long owner = -1;     // Other: its user, where /proc shows it
    bool kv = false;          // Other: it runs this program
    bool gone = false;        // Other: its taker has ended, the lock handed on to another process
    bool hidden = false;      // Other: another user's process, hidden by /proc
    bool unconfirmed = false; // Run: it may hold another file of this inode number (btrfs)
};
// How a pass looks at a note's lock: its look at /proc/locks, the mark taken
// once the note was open (KvFlockLook::Opened), and whether a note the pass's
// read would judge free may wait (Later) for a read made after it was opened,
// one read serving many notes.
struct NoteLook {
    KvFlockLook &look;
    unsigned long long opened = 0;
    bool mayWait = false;
};
// The note's age: its file's, the earlier of its birth and its modification
// time where the file system gives a birth time, else its modification time;
// never the time its text says (any member who may write the note may rewrite
// that). born: whether a birth time was given (without one, any member who may
// write the note can make its age "now").
struct timespec NoteAge(int fd, const struct stat &st, bool *born = nullptr);
// info: the note's text, where it is read whole; lock: who holds it, as the
// pass's look at /proc/locks shows it (read again where that would judge it
// free). A stopped run's note (KvRunNoteTimeStopped) whose lock no run of its
// owner holds is dead, whatever process its text names.
NoteState JudgeNote(int fd, uid_t uid, const struct stat &st, const struct stat &dir,
                    const std::string &item, KvRunNoteInfo &info, NoteLock &lock,
                    const NoteLook &at);
// An Other holder in the box's words.
std::string HolderWords(const NoteLock &lock);
// Whether a live note refuses runs of its item here: a run of its owner holds
// it (seen, or unconfirmed on btrfs) or a holder this user cannot see, and it
// is this user's, or its text names this folder (dir) and its item; a note
// live only by the process its text names (its lock free: a copy's) refuses
// no other user's run.
bool RefusesRuns(const NoteLock &lock, const KvRunNoteInfo &info, uid_t owner,
                 const struct stat &dir);
// A run of item refused beside a live note (path, of owner, in a folder of
// dirOwner; st its status): who runs it, or that its holder cannot be seen,
// and who may remove the note should that run never end. shown: the item as
// listed.
std::string LiveNoteRefusal(const std::string &shown, const std::string &path,
                            const struct stat &st, uid_t dirOwner, const NoteLock &lock,
                            const KvRunNoteInfo &info);
// A holder that cannot be seen (Unseen, none named) or is unconfirmed (btrfs), in words after the
// note's item ("项目…很可能正在…中计算"), of a note of owner and inode ino; "" for any other.
std::string UnseenHolderWords(const NoteLock &lock, uid_t owner, unsigned long long ino);
// A note's owner in a box's words: "本用户", or "用户“u”".
std::string OwnerWords(uid_t owner);
// The note at path as a box names it: what it is (a hidden file, not the item's data) and where.
std::string NoteWords(const std::string &path);
// The shell line that removes the note at path, for whoever may ("    rm -- '…'").
std::string NoteRemoval(const std::string &path);

// A project has just been opened: a folder that keeps no notes is told again.
void NewOpening();

// A pass over the notes of the folder dfd (path dir, ending in '/'), and what
// it has to tell.
struct Opening {
    int dfd = -1;
    std::string dir;
    struct stat dirSt {};
    std::map<std::string, std::string> byFolded; // the folder's names, folded -> entry
    KvGroupLists groups;
    KvUnfinishedRuns out;
    KvFlockLook *locks = nullptr; // the pass's look at /proc/locks
    // Notes the pass's read would judge free, open, waiting for a read made after them (mayWait).
    struct Waiting {
        std::string entry, item;
        uid_t uid;
        int fd;
        struct stat st;
        unsigned long long opened;
    };
    bool mayWait = false;
    std::vector<Waiting> waiting;
    std::string refusal; // the first live note's that refuses the item's runs (Honour)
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
// note, with whether runs of the item are refused by it. A live note of
// another user's that refuses the item's runs sets o.refusal, where empty. A
// note that waits (o.mayWait) is honoured by HonourWaiting.
Honoured Honour(Opening &o, const std::string &entry, const std::string &item, uid_t uid,
                bool *refusesRuns = nullptr);
// The notes that wait, honoured after one read of /proc/locks made after them.
void HonourWaiting(Opening &o);

} // namespace kv_run_note
