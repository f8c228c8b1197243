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

// True while no directory is noted, or its identity is unknown, or
// G_strWorkPath names the directory noted (the same device and inode), or the
// directory was removed and nothing is at its path (every write fails there
// and is told as such). False when it was renamed or moved away, or the path
// names another directory or a file.
bool KvWorkPathNamesOpenedDir();

// Where the directory noted lies now, ending in '/': "" when none is noted, or
// its place is unknown (it was removed, or the system cannot say).
std::string KvOpenedWorkDirNow();

// The sentence that tells the directory was renamed, moved or replaced:
// "工作目录“<G_strWorkPath>”已被改名、移动或替换（它现在位于“<new>”）。"
// (without the part in brackets when the new place is unknown); "" while
// KvWorkPathNamesOpenedDir() holds.
std::string KvWorkDirMovedText();
