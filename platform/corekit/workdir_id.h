// Which directory a program opened as its work directory. A path names a
// directory only for as long as nobody renames, moves or replaces it: the
// directory opened is known by its device and inode as read at opening, and a
// program writes into its project only while G_strWorkPath still names that
// same directory. An equal path is not the same directory (a new folder made
// at the old path has another inode); a symbolic link that still leads to it,
// a trailing slash or another spelling of the path are. A descriptor kept on
// the directory finds where it went when it was renamed or moved.
#pragma once

#include <string>

// Notes `dir` as the directory opened (replacing one noted before). Its
// identity may stay unknown (the directory cannot be read): nothing is then
// compared, and the work path counts as naming it.
void KvNoteOpenedWorkDir(const std::string &dir);
// Forgets the directory noted (the project is closed).
void KvForgetOpenedWorkDir();

// False only where the path shows a move: G_strWorkPath names another
// directory (another device or inode) or a file, or names nothing (no such
// entry, or a parent is a file) while the directory noted still has a name.
// True while no directory is noted, or its identity is unknown, or the path
// names it, or it was removed and nothing is at its path (every write fails
// there and is told as such), or the path cannot be looked at (a parent that
// may not be searched, an I/O error, a loop of links): nothing then shows the
// directory went anywhere, and a write that fails is told as any failed write.
bool KvWorkPathNamesOpenedDir();

// Where the directory noted lies now, ending in '/': "" when none is noted, or
// its place is unknown (it was removed, or the system cannot say).
std::string KvOpenedWorkDirNow();

// The sentence that tells the directory was renamed, moved or replaced:
// "工作目录“<G_strWorkPath>”已被改名、移动或替换（它现在位于“<new>”）。"
// (without the part in brackets when the new place is unknown); "" while
// KvWorkPathNamesOpenedDir() holds.
std::string KvWorkDirMovedText();
