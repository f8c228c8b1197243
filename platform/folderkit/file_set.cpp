// Files that change together: checked first, put back when a write fails.
#include "folderkit/file_set.h"
#include "folderkit/read_kind.h"

#include "folderkit.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <cstdio>
#include <optional>

// Runs a group of file changes as one: each path is resolved to its on-disk name and tested for
// writing, then the old contents are read into memory, and only then does the caller's change
// function run, in order. Those bytes in memory are what a rollback works from. The outcome
// records the step that stopped the work, and its text is built from that.
const char *const kKvRunFileNotWritable = "文件不能写入:";
const char *const kKvRunFileWriteFailed = "文件写入失败:";

namespace {
// The path as found on disk, the directory read once for the whole set.
std::string OnDisk(const std::string &path, KvDirNames &names) {
    return names.Resolve(KvWorkFilePath(path.c_str()));
}

// The bytes of a regular file; nullopt when there is none. *readable false
// when something is there that cannot be read.
std::optional<std::string> Current(const std::string &path, bool *readable) {
    *readable = true;
    // A missing file counts as readable: nullopt is a valid old state, which a rollback restores
    // by removing the name.
    if (!if_file_exist(path.c_str()))
        return std::nullopt;
    std::string bytes;
    *readable = KvReadBinaryFile(path, bytes, KvReadKindOfName(path));
    return bytes;
}
} // namespace

std::string KvFirstUnwritableFile(const std::vector<std::string> &paths, KvDirNames &names) {
    for (const std::string &p : paths) {
        const std::string disk = OnDisk(p, names);
        if (!KvCanWriteFile(disk, KvWriteKindOfName(disk), names))
            return disk;
    }
    return std::string();
}

std::string KvFirstUnwritableFile(const std::vector<std::string> &paths) {
    KvDirNames names;
    return KvFirstUnwritableFile(paths, names);
}

KvFileSetOutcome KvChangeFileSet(const std::vector<std::string> &paths,
                                 const std::function<bool(size_t, const std::string &)> &change) {
    KvFileSetOutcome out;
    KvDirNames names;
    out.unwritable = KvFirstUnwritableFile(paths, names);
    if (!out.unwritable.empty())
        return out;
    std::vector<std::string> disk;
    std::vector<std::optional<std::string>> kept;
    for (const std::string &p : paths) {
        disk.push_back(OnDisk(p, names));
        bool readable = true;
        // An empty file is kept as an empty string, distinct from nullopt, so a rollback writes it
        // back empty instead of removing it.
        kept.push_back(Current(disk.back(), &readable));
        if (!readable) {
            out.unreadable = disk.back();
            return out;
        }
    }
    for (size_t i = 0; i < disk.size(); ++i) {
        if (change(i, disk[i]))
            continue;
        out.failed = disk[i];
        // The failing file is included, since a change that returned false may have written part
        // of it. With three files and i = 1, files 0 and 1 are compared and file 2 was never
        // touched.
        for (size_t j = 0; j <= i; ++j) {
            bool readable = true;
            // Without the readable test, a failed read that yields no bytes would pass for an old
            // file that was empty.
            if (Current(disk[j], &readable) == kept[j] && readable)
                continue;
            const bool back = kept[j] ? KvWriteBinaryFile(disk[j], *kept[j], KvWriteKind::Record)
                                      : KvRemoveName(disk[j]);
            // One failed restore does not stop the loop; the remaining files still get their turn.
            if (!back)
                out.notRestored.push_back(disk[j]);
        }
        return out;
    }
    return out;
}

// At most one of the three tested fields is set by KvChangeFileSet, which returns at the first
// problem.
std::string KvFileSetOutcome::Text() const {
    if (!unwritable.empty())
        return std::string(kKvRunFileNotWritable) + "\n" + KvNotWritableText(unwritable);
    if (!unreadable.empty())
        return "文件不能读取:\n" + unreadable + "\n";
    if (failed.empty())
        return std::string();
    std::string t = std::string(kKvRunFileWriteFailed) + "\n" + KvWriteFailedText(failed);
    if (notRestored.empty())
        return t + "已写入的文件均已恢复原样。\n";
    t += "以下文件已是新的内容, 未能恢复原样:\n";
    for (const std::string &f : notRestored)
        t += f + "\n";
    return t;
}
