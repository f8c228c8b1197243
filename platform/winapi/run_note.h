// A run's note: before its first write a run of an item makes, in the
// project's folder, a small hidden file of its own that names the item it runs,
// ".<item>.kvrun<uid>" (the item's file base, e.g. ".&KV_0003.kvrun1000"),
// holding its process, host and time, under an OS lock (flock) it keeps while
// it runs; the run's end removes it. A note found by a KV that has just taken
// the project's lock, whose lock is free and whose process is gone, is a
// killed run's: where any file of the item was written since the note, the
// item's books and drawings go (removed, or emptied where they may not be
// removed), so that no book of the killed run stands beside the record of
// another, and the opening's box says which item must be run again.
//
// A note is a name another user can leave in a shared folder: only its name
// is used, and only for the item it names; the files cleared are those the
// item's own record lists (and its module's files by their fixed names),
// never names read from the note, and only those its owner could have written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// What a note holds: KvRunNoteHead, then the process number, the host and the
// time it was made (seconds since 1970), one line each.
struct KvRunNoteInfo {
    long long pid = 0;  // 1 .. the largest process number
    std::string host;   // 1 .. 255 bytes, no control characters
    long long time = 0; // 0 ..
};
extern const char *const kKvRunNoteHead; // "KV run note 1\n"
std::string KvRunNoteText(const KvRunNoteInfo &info);
// The whole text in that form, each field in range and nothing after it; else
// false with info unchanged.
bool KvParseRunNote(const std::string &text, KvRunNoteInfo &info);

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

  private:
    friend std::shared_ptr<KvRunNote> KvStartRunNote(const std::string &item, bool &refused);
    KvRunNote() = default;
    int dirFd_ = -1, fd_ = -1;
    std::string name_, path_;
};

// Notes a run of `item` in G_strWorkPath (the project's held folder) before
// its first write, whole, with its item record's group and mode (see
// TakeItemsMode), then voids every other note of the item left by a run that
// is gone. Null where no note is made: no item, or a folder that takes no new
// name (a run writing files in place there goes on without one). A note that
// cannot be made or written whole (a full disk, a quota) refuses the run, told
// with its cause; so does a dead note of the item this user may not void. A
// note of this user's already there for the item: a live one (its OS lock
// held: another KV of this user on another host or in another namespace runs
// the item) refuses the run, told in a box naming its process and host; a left
// one is removed and made anew; one that can be neither removed nor judged
// (another user's at this user's name, not a regular file) refuses the run,
// named with who may remove it. refused is true only then.
std::shared_ptr<KvRunNote> KvStartRunNote(const std::string &item, bool &refused);

// A note left by a killed run that the opening dealt with, and the notes it
// could not honour or remove.
struct KvUnfinishedRun {
    std::string item;                                // the item's file base
    std::string name;                                // its name as its record gives it
    std::vector<std::string> removed, emptied, left; // left: neither removed nor emptied
};
struct KvRunNoteLeft {
    std::string note; // the note's path
    uid_t owner = 0;
    std::string why;
};
struct KvUnfinishedRuns {
    std::vector<KvUnfinishedRun> runs;
    std::vector<KvRunNoteLeft> notes;
    // The box's text, "" where there is nothing to tell.
    std::string Text() const;
};

// The notes of killed runs in the project folder dir (its held descriptor),
// by the KV that has just taken its lock: each one whose OS lock is free and
// whose process is gone is honoured where its owner could have written the
// item's files and it can be removed or emptied afterwards; it is then
// removed (emptied where it may not be; an empty note is void).
KvUnfinishedRuns KvClearUnfinishedRuns(const std::string &dir);
// The same, told in one box where there is anything to tell.
void KvTellUnfinishedRuns(const std::string &dir);
