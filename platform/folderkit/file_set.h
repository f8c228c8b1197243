// Files that change together (a model kept in several files, a set copied to
// another name): every file is checked before the first write, and a write
// that fails part-way puts back the old bytes of the files already written,
// so that the set is left either as it was or wholly new.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The heads of the messages that name such a file.
extern const char *const kKvRunFileNotWritable; // "文件不能写入:"
extern const char *const kKvRunFileWriteFailed; // "文件写入失败:"

// The first of the paths that cannot be written (KvCanWriteFile), as found on
// disk; "" when every one can. A bare name lies in G_strWorkPath.
std::string KvFirstUnwritableFile(const std::vector<std::string> &paths);
// The same, each name resolved through names (the directories read once for
// a longer check).
class KvDirNames;
std::string KvFirstUnwritableFile(const std::vector<std::string> &paths, KvDirNames &names);

struct KvFileSetOutcome {
    std::string unwritable; // checked first and cannot be written: nothing was written
    std::string unreadable; // exists and its bytes could not be kept: nothing was written
    std::string failed;     // its write failed; the files before it were put back
    std::vector<std::string> notRestored; // written before the failure and not put back
    bool Ok() const { return unwritable.empty() && unreadable.empty() && failed.empty(); }
    // What went wrong, naming the files, one per line; "" when Ok().
    std::string Text() const;
};

// Changes the files in order: change(i, path) writes or removes paths[i] and
// returns false when that failed. Before the first change every file is
// checked and the bytes of every existing one read; when change(i) fails,
// files 0…i that differ from what they were get their old bytes back (a file
// that was missing is removed again). Paths are passed to change() as found
// on disk (a bare name in G_strWorkPath).
KvFileSetOutcome KvChangeFileSet(const std::vector<std::string> &paths,
                                 const std::function<bool(size_t, const std::string &)> &change);
