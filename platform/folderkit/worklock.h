// The mark that a work directory is open in one KV: a hidden lock file in it, in the text
// QLockFile writes and a sixth line naming the folder it locks, whose OS lock (flock) its holder
// keeps for its life, and beside it the holder's record, which only gives the words of a box.
// What the kernel keeps decides, never a text another member may write: a file at the lock's name
// whose OS lock another process holds is held, whatever its text names, and is never removed,
// rewritten or taken over. One no process holds is judged by its names and its text, read under
// its OS lock: naming this directory (or of five lines), it is this directory's dead lock, taken
// over where its text was written in this boot of this machine, whatever process it names (its KV
// let go of it or ended); where the file system keeps no OS locks, only when the process it names
// no longer runs on this host (or runs another program, or is not of the file's user: a lock taken
// over in place), or names this very process, which does not hold it; never by its age. Naming
// another directory with one name, it is a copy's leftover (`cp -a`, `tar`, `rsync -a` of an open
// project), taken over; with several, another project's lock or a backup's, whose name here is
// removed and which is never written. A lock file is made whole,
// never seen empty, and removed only by its holder, only while it is the very file it made; the
// holder's check before each command, save and run notices when its name no longer holds it.
// Wherever the group may write the folder, the lock, its record and the turn of a take-over take
// the folder's group and are writable by it, whatever the umask: a member's lock left by a killed
// KV is taken over in place by the next member (a sticky folder keeps it from being removed).
// Neither file is an item file (no "&KV_" name), so the lists of an item's files never see them.
#pragma once

#include "folderkit/workdir_id.h"

#include <string>

constexpr const char *kWorkDirLockName = kKvWorkDirLockName;
constexpr const char *kWorkDirLockRecordName = ".Kavrell.lock.dir";

// Takes the lock of work directory `dir` (an existing directory) for this KV,
// before anything is written there; tells or asks the user where needed.
// True: the project may open. The lock is held (taken now, taken over from a KV that let go of it
// or is gone or from a copy's leftover of this host, removed at the user's word from another host
// (another machine of this host's name too) or where its text cannot be read (a KV may still be
// writing it) and no OS lock is held, or held already by this KV, also under a new name
// of its directory), or no lock file can be made because the directory may not be written
// (permission, a read-only file system, a server that refuses: the project opens without one). A
// dead lock of this directory, a copy's leftover, or a dead lock of one name whose text names no
// directory, that cannot be removed (a sticky group folder) but may be written is taken over in
// place (a file of one name is counted again under its OS lock and just before the write);
// nothing else at the lock's names is ever written. The
// lock held before for another directory is released then, never earlier. False: refused, told
// (a process holds the file at the lock's name, whatever its text: named by its user where
// /proc/locks and /proc show it; the user would not open it beside one on another host; a lock no
// process holds can be neither removed nor written, named with its owner and the folder's; a
// folder, a symbolic link or anything but a regular file is at the lock's name or its turn's; a
// stranger lies there that this user may not remove; or the lock cannot be made for another
// cause: a full disk, an I/O error). A stranger (no OS lock held, several names, its text naming
// another directory) has its name here removed where the directory lets this user (its other names
// keep the file); else the opening is refused, naming it, its owner and who may remove the name.
// A file at the turn's name that is not this directory's turn never keeps this KV waiting longer
// than a turn is waited for, and is never named as a holder. A lock of five lines (an older KV's,
// QLockFile's) names no directory: judged by its OS lock, and, where the file system keeps none,
// by its process, refused while that process runs. Where refused, the lock held before stays. Every
// name of the lock is looked at, made and removed in the directory as opened (its held descriptor),
// never by the path's text again. A KV that newly holds a lock removes the leftovers of killed KVs
// there (temporary files of saves), and notes the lock for the work path's check
// (KvNoteWorkDirLock).
bool KvLockWorkDir(const std::string &dir);

// The directory whose lock this KV holds ("" when none).
std::string KvLockedWorkDir();

// The device and inode of that directory as read when its lock was taken; false when none is held.
bool KvHeldLockDirId(unsigned long long &dev, unsigned long long &ino);

// Releases the lock this KV holds and removes it and its record (the project is closed), only while
// it is still this KV's: not where its name no longer holds it, or another process moved or wrote
// it (KvNotedLockIsOurs), for it may be another KV's lock now.
void KvReleaseWorkDirLock();

// The holder's record beside its lock (".Kavrell.lock.dir"): the process and host its lock file
// names and the directory it holds. One line each, in this order. It only lets a refusal name a
// holder that took a colleague's lock over in place; it never says whose a lock is.
struct KvLockRecord {
    long long pid = 0;                   // 1 .. the largest process id
    std::string host;                    // UTF-8, as the lock file names it
    unsigned long long dev = 0, ino = 0; // the directory's device and inode
    std::string canonical;               // its canonical path, as the file system's bytes
};
std::string KvLockRecordText(const KvLockRecord &r);
// All five lines, each field in range (decimal numbers, a non-empty path), and nothing after
// them; else false with `r` unchanged.
bool KvParseLockRecord(const std::string &text, KvLockRecord &r);

// What a lock file says: the text QLockFile writes (the process, the program's name, the host,
// and, where written, the machine's and the boot's ids), then the folder it locks (its inode and
// device, "<inode> <device>"): QLockFile and older KVs read no further than the fifth line.
struct KvLockFileInfo {
    long long pid = 0; // 1 .. the largest process id
    std::string app, host, machineId, bootId;
    bool namesDir = false; // the sixth line read: the folder below
    unsigned long long dirIno = 0, dirDev = 0;
};
// Five lines (the ids may be empty) and, with namesDir, the sixth.
std::string KvLockFileText(const KvLockFileInfo &info);
// A process number line in range, then at least the host's line, each line ended; a sixth line
// that names a folder is read, anything after it is not. A sixth line of any other text leaves
// namesDir false (a lock of five lines, a lock rewritten in place over a longer one by an older
// KV). Else false with `info` unchanged.
bool KvParseLockFileText(const std::string &text, KvLockFileInfo &info);

// Tests only: called with each step of taking a lock (kLockStep...), so that a child process of
// a test may end there as a killed KV would; nullptr (the default) calls nothing.
enum KvLockStep {
    kLockStepTempMade = 1, // the lock's text file made beside it, empty
    kLockStepTempLocked,   // its OS lock taken
    kLockStepTempWritten,  // its text written and synced
    kLockStepLinked,       // linked into place
    kLockStepTempRemoved,  // the name beside it removed
    kLockStepTurnTaken,    // a take-over's turn taken
    kLockStepOldLocked,    // the old lock's OS lock taken
    kLockStepOldRemoved,   // the old lock file removed
    kLockStepRewritten,    // a lock taken over in place: this KV's text written over it
    kLockStepCut,          // ... and the file cut to its length
    kLockStepRecorded,     // the record written beside it
    kLockStepNamedInPlace, // neither links nor exclusive renames: the lock's name made, empty,
                           // before its OS lock and its text
    // The lock or its turn, after kLockStepLinked (its text then short of its last byte):
    kLockStepNameOpened, // the name opened and found to be the file made
    kLockStepNameLocked, // its OS lock seen held through the name, or taken through it
    kLockStepTempClosed, // the temporary's descriptor closed (where the name is an inode of its
                         // own)
    kLockStepEnded,      // after kLockStepTempRemoved: the text's last byte written and synced
};
void KvSetLockStepHook(void (*hook)(int step));
