// A run's note: before its first write a run of an item makes, in the project's
// folder, a small hidden file of its own that names the item it runs,
// ".<item>.kvrun<uid>" (the item's file base, e.g. ".&KV_0003.kvrun1000"),
// holding its process, host, time, item and folder under an OS lock (flock) it
// keeps while it runs; the run's end empties it and removes it. It is made
// whole, with its group and mode, before it has its name: no one sees it empty,
// cut short or unreadable to the group (others may not read it). A note is live
// only while a KV of its owner holds its lock (the holder /proc/locks shows,
// judged as a process against the note's age, its file's; one whose taker has
// ended handed the lock on and runs no such run; one /proc hides from the owner
// is judged by kill(pid, 0); on btrfs a run of the owner named by a line of the
// note's inode holds it where its descriptors show so; a held lock that no line
// of /proc/locks names keeps it live, told in the opening's box). A note
// found by a KV that has just taken the project's lock, whose lock no such run
// holds and whose process is gone (or that is marked as a stopped run's), is a
// killed run's: where any file of the
// item was written since the note, the item's books and drawings go (removed,
// or emptied where they may not be removed), so that no book of the killed run
// stands beside the record of another, and the opening's box says which item
// must be run again.
//
// A note is a name another user can leave in a shared folder, or link in from
// elsewhere: it counts only for the item its name gives and its text names (a
// text naming another folder counts only where it has one name, a copy's), the
// files cleared are those the item's own record lists (and its module's files
// by their fixed names), never names read from the note, and only those its
// owner could have written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// What a note holds: KvRunNoteHead, then the process number, the host and the
// time it was made (seconds since 1970), then the item and the folder it lies
// in ("<inode> <device>", as the lock's sixth line), one line each. Notes of
// older KVs hold the first three lines only (item empty): those are judged by
// their name alone. An older KV reads a note of five lines as no note.
struct KvRunNoteInfo {
    long long pid = 0;                         // 1 .. the largest process number
    std::string host;                          // 1 .. 255 bytes, no control characters
    long long time = 0;                        // 0 ..
    std::string item;                          // a bare file name; "" in an older KV's note
    unsigned long long dirIno = 0, dirDev = 0; // with item
};
extern const char *const kKvRunNoteHead; // "KV run note 1\n"
std::string KvRunNoteText(const KvRunNoteInfo &info);
// The whole text in that form (three lines or five), each field in range and
// nothing after it; else false with info unchanged.
bool KvParseRunNote(const std::string &text, KvRunNoteInfo &info);
// A stopped run's time (KvRunNote::Stop): a 1 followed only by zeros.
bool KvRunNoteTimeStopped(long long time);

// ".<item>.kvrun<uid>"; "" where item is no bare name or the name would be
// too long for the file system.
std::string KvRunNoteName(const std::string &item, uid_t uid);
// The item and uid of a note's name; false for any other name.
bool KvParseRunNoteName(const std::string &name, std::string &item, uid_t &uid);

// The note of a run in progress; removed (only while it is the very file made)
// when the last holder lets it go.
class KvRunNote {
  public:
    ~KvRunNote();
    KvRunNote(const KvRunNote &) = delete;
    KvRunNote &operator=(const KvRunNote &) = delete;
    const std::string &Path() const { return path_; }
    // The run's files are whole: the note goes now (voided where it cannot
    // go), whoever still holds it.
    void End();
    // The run stopped after some of its writes (the project's lock let go meanwhile): the note is
    // marked as a stopped run's and left for the next holder of the lock to clear. Its time line
    // is rewritten in place, through its own descriptor and while its OS lock is held, to a 1
    // followed by zeros of the same number of digits (every other byte and the length kept), its
    // modification time set back to what it was where the file system lets; then the descriptor
    // is closed, the name kept. False only where the mark could not be written (the note is left
    // as it was).
    bool Stop();

  private:
    friend std::shared_ptr<KvRunNote> KvStartRunNote(const std::string &item, bool &refused);
    KvRunNote() = default;
    int dirFd_ = -1, fd_ = -1;
    std::string name_, path_;
    std::string text_; // as written: Stop() marks it without reading it back
};

// Notes a run of `item` in G_strWorkPath (the project's held folder) before its
// first write, whole, with its item record's group and mode (see
// TakeItemsMode), then takes over every other note of the item left by a run
// that is gone: honours it as the opening would (the killed run's books and
// drawings cleared and named in a box), then voids it. Null where no note is
// made: no item, a project opened for looking only, or a folder that takes no
// new name, nor a link or an exclusive rename (a run there goes on without one,
// told once per opening). A note that cannot be made or written whole (a full
// disk, a quota) refuses the run, told with its cause. A dead note of the item
// this user may not void refuses the run where its owner could write the item's
// files (a later opening would clear this run's), named with the item, its
// owner and the folder's owner; elsewhere it clears nothing of this run, and
// the run goes on. A live note of the item refuses the run, told in a box
// naming its process and host, or saying its holder cannot be seen: this
// user's (another KV of this user runs the item: its lock's holder, or one that
// cannot be seen, on another host), or another user's whose lock a KV run of
// that user holds (seen, or unconfirmed on btrfs) or a holder this KV cannot
// see, and whose text names this folder (a note live only by the process its
// text names refuses no other user's run). A left note at this user's name is
// removed and made anew; one that can be neither removed nor judged (another
// user's at this user's name, not a regular file) refuses the run, named with
// who may remove it. refused is true only then.
std::shared_ptr<KvRunNote> KvStartRunNote(const std::string &item, bool &refused);

// Tests only: called with each step of making a note (kRunNoteStep...), so that
// a child process may end at any of them.
enum KvRunNoteStep {
    kRunNoteStepOpened = 1,  // the file made, unnamed (or under a temporary name)
    kRunNoteStepLocked,      // its OS lock taken
    kRunNoteStepModeTaken,   // its group and mode taken
    kRunNoteStepWritten,     // its text written
    kRunNoteStepNamed,       // linked at its name
    kRunNoteStepTempRemoved, // the temporary name removed (without O_TMPFILE)
    // Without O_TMPFILE, between kRunNoteStepNamed and kRunNoteStepTempRemoved:
    kRunNoteStepNameOpened, // the name opened and found to be the note made
    kRunNoteStepNameLocked, // its OS lock seen held through the name, or taken through it
    kRunNoteStepTempClosed, // the temporary's descriptor closed (the name an inode of its own)
};
void KvSetRunNoteStepHook(void (*hook)(int step));
// Tests only: notes are made as on a file system that refuses O_TMPFILE.
void KvSetRunNoteWithoutTmpfile(bool without);

// A note left by a killed run that the opening dealt with, and the notes it
// could not honour or remove.
struct KvUnfinishedRun {
    std::string item;                                // the item's file base
    std::string name;                                // its name as its record gives it
    std::vector<std::string> removed, emptied, left; // left: neither removed nor emptied
    bool stopped = false; // its note was marked as a run stopped by the lock's loss
};
struct KvRunNoteLeft {
    std::string note; // the note's path
    uid_t owner = 0;
    std::string why;
    std::string item;     // live: the item as the item list shows it
    bool advised = false; // its removal is advised: the box gives the line that removes it
};
struct KvUnfinishedRuns {
    std::vector<KvUnfinishedRun> runs;
    std::vector<KvRunNoteLeft> notes;
    // Dead notes whose OS lock a process that is no run of their owner's held
    // (another user's, one that runs no KV, one whose taker has ended): judged
    // as if it were free, the holder named (why).
    std::vector<KvRunNoteLeft> held;
    // Live notes this KV cannot judge (a holder it cannot see, or unconfirmed on btrfs, or one
    // /proc hides) or another user's that refuse their item's runs here: kept, with their books.
    std::vector<KvRunNoteLeft> live;
    // Notes of items with no file in the folder, which this user may not
    // remove: counted, never opened (they can clear nothing).
    size_t unopened = 0;
    // The box's text, "" where there is nothing to tell.
    std::string Text() const;
};

// The notes of killed runs in the project folder dir (its held descriptor),
// by the KV that has just taken its lock: each one whose OS lock no run of its
// owner holds (a holder that is none is named) and whose process is gone, or
// that is marked as a stopped run's, is honoured where its owner could have
// written the item's files and it can be removed or emptied afterwards; it is
// then removed (emptied where it may not be; an empty note is void). Live
// notes it cannot judge, and another user's that refuse their item's runs here,
// are told (live).
KvUnfinishedRuns KvClearUnfinishedRuns(const std::string &dir);
// The same, told in one box where there is anything to tell; called once per
// opening of a project.
void KvTellUnfinishedRuns(const std::string &dir);
