// Which directory a program opened as its work directory. A path names a
// directory only for as long as nobody renames, moves or replaces it: the
// directory opened is known by its device and inode as read at opening, and a
// program writes into its project only while G_strWorkPath still names that
// same directory. An equal path is not the same directory (a new folder made
// at the old path has another inode); a symbolic link that still leads to it,
// a trailing slash or another spelling of the path are. A descriptor kept on
// the directory finds where it went when it was renamed or moved.
#pragma once

#include <memory>
#include <string>

#include <sys/types.h>

// A directory held opened: a descriptor that follows it wherever it is renamed or moved, and its
// device and inode as read of that descriptor. One hold serves every piece that holds the same
// directory (the project's lock, the work path's check): while one lives, KvHoldDir gives it again.
struct KvDirHold {
    int fd = -1;        // O_PATH; -1 where the directory could not be opened
    bool known = false; // device and inode read, of a directory
    dev_t dev = 0;
    ino_t ino = 0;

    KvDirHold() = default;
    KvDirHold(const KvDirHold &) = delete;
    KvDirHold &operator=(const KvDirHold &) = delete;
    ~KvDirHold();
    // The file of this device and inode is this directory (false while its identity is unknown).
    bool Is(unsigned long long fileDev, unsigned long long fileIno) const;
    // `path` names this directory now (through a symbolic link too).
    bool NamedBy(const std::string &path) const;
    // Where it lies now, ending in '/': "" when that is unknown (it was removed, or the system
    // cannot say).
    std::string PathNow() const;
};
// Holds the directory `dir`: the descriptor first, its identity then read of the very directory
// it holds (of the path, where it cannot be opened). The hold already made on that directory,
// while one lives.
std::shared_ptr<const KvDirHold> KvHoldDir(const std::string &dir);

// Notes `dir` as the directory opened (replacing one noted before). Its
// identity may stay unknown (the directory cannot be read): nothing is then
// compared, and the work path counts as naming it.
void KvNoteOpenedWorkDir(const std::string &dir);
// The same with the directory already held (the project's lock holds it):
// noted as that very directory, whatever `dir` names now.
void KvNoteOpenedWorkDir(const std::string &dir, std::shared_ptr<const KvDirHold> hold);
// Forgets the directory noted (the project is closed).
void KvForgetOpenedWorkDir();

// A project opened without its lock (its folder may not be written) is opened for looking only:
// the file layer writes, removes and empties no name walked from its folder, nor any name whose
// walk ends there, wherever a link leads; each such step fails with errno kKvErrLookOnly, a
// number of its own (outside the system's), told in the words of kKvLookOnlyText. A folder noted
// without a lock is not look-only as such: its opener marks it. Noting a folder again unmarks it.
constexpr int kKvErrLookOnly = 0x4b56;
// "本工程没有锁定（所在文件夹本用户不能写入），只能查看，不能保存或计算；要修改或计算，
// 请把工程文件夹复制到自己可以写入的文件夹中，再打开那个副本"
extern const char *const kKvLookOnlyText;
// What a window's title adds for such a project: " — 只能查看".
extern const char *const kKvLookOnlyTitleMark;
void KvMarkOpenedWorkDirLookOnly();
// The directory noted is opened for looking only.
bool KvOpenedWorkDirLookOnly();
// The directory of this device and inode is the one noted, opened for looking only.
bool KvIsLookOnlyDir(unsigned long long dev, unsigned long long ino);

// The held descriptor (O_PATH) of the directory noted, where `dir` is the one
// noted (the same text, a trailing '/' aside): -2 where no directory is noted
// or another one is, -1 where the one noted could not be held.
int KvOpenedWorkDirFd(const std::string &dir);
// The device and inode of the directory noted, where `dir` is the one noted
// and its identity was read; false else.
bool KvOpenedWorkDirId(const std::string &dir, unsigned long long &dev, unsigned long long &ino);

// The project's lock file's name in a folder (".Kavrell.lock").
constexpr const char *kKvWorkDirLockName = ".Kavrell.lock";

// The project's lock, noted by the KV that holds it: the directory it lies in (held), its name
// there, the device and inode of the very file this KV holds, that file (lockFd, open; a copy of
// the descriptor is kept while noted), and whether this KV holds its OS lock (osLocked; false
// where the file system keeps none). Noted once its group, mode and text are set (its holder never
// writes it after), anew with each lock taken; forgotten when it is released. From then on its
// name is watched on every file system where a watch can be set, and the watch is read by a
// thread of its own as reports arrive, whatever the window is doing: the kernel reports each entry
// of that name leaving or arriving in its folder (removed, moved away, moved there: the name let
// go of the file, even for a moment), and, where the OS lock is not held, a write into the file; a
// write where it is held (no other KV can take it then), a link made or removed elsewhere, a
// chmod, a chgrp, a touch or an extended attribute count for nothing, and no change time is
// compared, but where the watch's queue was lost (a folder flooded with renames faster than it
// was read): then the file's change time since the last drain decides. Where other machines change
// its file system unseen here (KvChangedByOtherMachines), the thread also looks at the lock once a
// second, as each check does: its name by device and inode, asked afresh, and, where the OS lock
// is not held, its text against the text read when it was noted; a name hidden and put back
// between two looks is not seen (KvWorkDirLockLookedText). Where the watch cannot be set, the name
// is looked at alone, and the watch tried again at each check (KvWorkDirLockUnwatchedText). The
// thread is joined before the lock is noted anew or forgotten, and at exit; a forked child
// neither reads nor joins its parent's.
void KvNoteWorkDirLock(std::shared_ptr<const KvDirHold> in, const std::string &name,
                       unsigned long long dev, unsigned long long ino, int lockFd,
                       bool osLocked = false);
// The lock KV holds, given to a program it starts (Loadpad) by its device and inode: the file at
// the lock's name in the directory noted (KvNoteOpenedWorkDir) is opened and, where it is that
// file, noted and watched as its holder does (one that may not be read, by its name alone); a
// write of it counts unless a probe of its OS lock, on a file description of its own, finds that
// lock held. False
// where its name does not hold that file (removed, another file there) or no directory is noted:
// the lock is noted all the same, so that the check fails.
bool KvNoteGivenWorkDirLock(unsigned long long dev, unsigned long long ino);
void KvForgetWorkDirLock();
// The device and inode of the lock noted, where it lies in the directory noted and `dir` is that
// one (as KvOpenedWorkDirId); false else.
bool KvNotedWorkDirLockId(const std::string &dir, unsigned long long &dev, unsigned long long &ino);
// False where the lock noted lies in the directory noted and either its name there no longer holds
// the very file this KV holds (it was removed: a member's `rm`, its owner removing it in a sticky
// folder after it was taken over in place; or another file lies there), or its name let go of it
// since it was noted (moved away and back, hidden and linked back), or it was written where its OS
// lock is not held: another KV may have opened the project since. The watch is drained and the
// lock looked at by the caller itself first. Once false, false until the lock is noted anew or
// forgotten. True while no lock is noted, the name cannot be looked at for a moment (nothing
// shows it went), or the directory itself was removed (every write there fails and is told as
// such).
bool KvWorkDirLockHolds();
// The same for the lock noted wherever it lies, the directory noted aside: false where its name no
// longer holds it or it was moved, written or removed by another process. Its holder removes it
// and its record only while this holds.
bool KvNotedLockIsOurs();
// Tests only: the watch of a lock cannot be set from now on, failing with `err` (EMFILE: inotify's
// instances used up; ENOSPC: its watches; EACCES: a folder this user may not read); 0, the
// default, lets it be set.
void KvSetLockWatchRefused(int err);

// Tests only: the watch's descriptor, -1 where none is set (no lock noted, a watch not set). Only
// the library reads it.
int KvWorkDirLockWatchFd();
// Where the watch of the lock noted cannot be set (tried again now): that the lock is not watched,
// so that a name hidden and put back is not seen, why, and what to do; "" else.
std::string KvWorkDirLockUnwatchedText();
// Where the lock noted lies on a file system that other machines change (a share): that it is
// looked at each second and before each write, and what that cannot see (a name hidden and put
// back between two looks); "" else.
std::string KvWorkDirLockLookedText();

// False only where the path shows a move, or the project's lock is gone (KvWorkDirLockHolds): one
// look at the lock's name beside the path's. The path shows a move where G_strWorkPath names
// another directory (another device or inode) or a file, or names nothing (no such entry, or a
// parent is a file) while the directory noted still has a name. True while no directory is noted,
// or its identity is unknown, or the path names it, or it was removed and nothing is at its path
// (every write fails there and is told as such), or the path cannot be looked at (a parent that may
// not be searched, an I/O error, a loop of links): nothing then shows the directory went anywhere,
// and a write that fails is told as any failed write.
bool KvWorkPathNamesOpenedDir();

// Where the directory noted lies now, ending in '/': "" when none is noted, or
// its place is unknown (it was removed, or the system cannot say).
std::string KvOpenedWorkDirNow();

// The sentence that tells the directory was renamed, moved or replaced:
// "工作目录“<G_strWorkPath>”已被改名、移动或替换（它现在位于“<new>”）。"
// (without the part in brackets when the new place is unknown), or, where the path still names
// it, that the project's lock was removed or replaced, or moved, replaced or written by another
// process (its name's watch, its look), or, where the watch's queue was lost, that the folder's
// files were renamed or removed faster than this window could follow and the lock's file changed
// meanwhile; and that the project must be opened again; "" while KvWorkPathNamesOpenedDir() holds.
std::string KvWorkDirMovedText();
