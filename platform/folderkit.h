// folderkit: the keeping of a project folder that several users share. It decides how a name is
// walked to the file it leads to and judged, how a file is written, replaced, emptied, removed or
// put back by its kind, whose the project is (its lock and the watch on the lock's name), what a
// run notes before its first write and what the next opening does with a killed run's note, and
// where a process keeps its own files. Below corekit's records and above the C library and POSIX:
// it includes neither corekit.h nor winapi.h; its boxes, a record's result list and the program's
// name come through the hooks of folderkit/hooks.h, installed by each program at its start.
//
// Which file decides what:
//   the walk          safe_open (a name to the file it leads to, links by their makers' rights),
//                     dir_names and path_names (names whatever their case, a folder's kept
//                     listing), file_access (who may do what: modes, ACLs, users),
//                     file_state (whether an entry is there, and why one is not read)
//   writing by kind   write_kind.h, read_kind (limits), files (streams, removal, copies kept
//                     aside), item_removal.h (an item's results behind a kept link), file_ops (a
//                     temporary's name, the replace), inplace_copy (a record written in place
//                     behind its old bytes), file_set (files that change together), write_failure
//                     (the cause of a failed write and its words), fd_io (whole reads and writes of
//                     a descriptor, its close, an inotify queue read, the probe of an OS lock),
//                     decimal.h (the numbers of the hidden files)
//   the lock          worklock (whose the project is: take, take over, refuse, release),
//                     workdir_id (the folder held, the watch on the lock's name), process_seen
//                     (the process /proc/locks names and how it is worded)
//   the note          run_note (a run's note), run_note_opening (the opening's pass over the
//                     notes), run_files (a run's files, checked, written, removed), file_refused
//                     (the boxes of a file that cannot be read or written); run_note_internal.h
//                     is the notes' private part
//   the private folder  scratch_file (this process's own folder and the run's scratch files)
//   the layers above  hooks (boxes, a record's result list, the program's name)
//
// Paths use '/'; a '\' (from old files) is converted. The last component of a path is matched
// against its directory without regard to case; a new file is created with the name as given.
// Text is UTF-8 (the names and words of boxes); a file's bytes are kept as they are, a text
// stream's through the codec its caller gives (corekit's GBK).
#pragma once

#include <string>
#include <string_view>

#include "folderkit/hooks.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

extern std::string G_strWorkPath; // work directory, always ends in '/'

std::string KvNormalizePath(const std::string &path); // '\' -> '/'
std::string KvResolvePath(const std::string &path);   // existing entry whatever its case
// A directory path in the program's form: '\' -> '/', ending in '/'; "" stays "".
std::string KvDirPath(const std::string &dir);
// The path of an entry that is there with every symbolic link, "." and ".." resolved; "" else.
std::string KvRealPath(const std::string &path);
bool KvReadBinaryFile(const std::string &path, std::string &bytes);
bool KvWriteBinaryFile(const std::string &path, const std::string &bytes); // atomic

// A bare file name: not empty, neither "." nor "..", without '/', '\', ':' or
// control characters. The one rule for names: the file layer puts a bare name
// in G_strWorkPath, and a name read from a file must be bare (nothing read
// from a file can point the program at a file elsewhere).
bool KvIsBareFileName(std::string_view name);

// The path a bare name of the work directory has (G_strWorkPath + name); a path as given.
std::string KvWorkFilePath(const char *name);

int if_file_exist(const char *path); // 1 when the file exists (any case)
// An entry of that name, whatever its case and kind (a directory too).
bool KvEntryExists(const std::string &path);
// Its status in st (a link's: the file it leads to); false where there is none.
struct stat;
bool KvEntryStatus(const std::string &path, struct stat &st);
// Why an entry that exists is not given to its reader: kKvItemFileEmpty,
// kKvItemFileUnreadable (a directory, no permission), or "" when it can be read.
std::string KvUnreadableReason(const std::string &path);
extern const char *const kKvItemFileEmpty;      // "文件为空"
extern const char *const kKvItemFileUnreadable; // "文件不能打开"
int FileCompare(const char *path1,
                const char *path2); // nonzero when both exist and are equal byte for byte
int MakeDirectory(
    const char *path); // creates all missing levels; 1 when the directory exists afterwards
int RemoveFile_InWorkPath(const char *name); // deletes a bare name in G_strWorkPath; 1 when removed
// What a removal did with a name.
enum class KvRemoval {
    Removed,    // the name is gone (a link as a link: what it led to keeps its bytes)
    Emptied,    // the folder keeps the name: the file it holds cut to nothing
    OtherNames, // kept whole: it has other names, and emptying it would empty them
    Kept,       // could be neither removed nor emptied
    Missing,    // nothing there to remove
};
// Removes the name at path (a bare name in G_strWorkPath), as rm does: it goes
// where the folder's sticky rule lets this user remove it, a symbolic link as a
// link whoever made it (the file it leads to keeps its bytes), a file whatever
// other names it has (they keep its bytes; a removal the system refuses there
// keeps the file as it is). Where the folder keeps the name (sticky, another
// user's entry), a file of one name is emptied in place where this user may
// write it; a link is left, and what it leads to whole (Kept) unless it is one
// of the item's own results (the forms of folderkit/item_removal.h). A file of
// several names is left whole; a refused road: kept.
KvRemoval KvRemoveFile(const std::string &path);
// What KvRemoveFile would do now; nothing is changed.
KvRemoval KvRemovalOf(const std::string &path);
// KvRemoveFile(path) == KvRemoval::Removed. RemoveFile_InWorkPath does this.
bool KvRemoveName(const std::string &path);
// What a box says of a file KvRemoveFile left whole for its other names, one
// line each ending with '\n': the file (and the link that leads to it), how
// many names it has, and who may remove the name (the file's or the link's).
std::string KvOtherNamesText(const std::string &path);
// Cuts the file at path (a bare name in G_strWorkPath) to nothing in place,
// owner, group and mode kept: only a regular file of one name that this user
// may write, the entry itself (behind a link: see folderkit/item_removal.h).
bool KvEmptyFileInPlace(const std::string &path);
// The name of a temporary file beside the file `name` (its first 200 bytes):
// ".<name>.kvtmp<pid>_<16 random hex digits>", made new by its caller with
// O_CREAT|O_EXCL, so that names another user makes ahead never take them all.
std::string KvTempNameFor(const std::string &name);
// Keeps a byte-identical copy of the existing file at path before it is
// written over: path + ".bad", or ".bad2", ".bad3"… when that name is taken
// (a bare name lies in G_strWorkPath). No new copy is made when one of them
// already holds the same bytes: that copy's path is returned. Returns the copy's
// path; empty when the file cannot be read or the copy not written.
std::string KvKeepBadCopy(const std::string &path);
