// Whether an entry is there, and why one that is there cannot be given to its reader.
#include "folderkit.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const kKvItemFileEmpty = "文件为空";
const char *const kKvItemFileUnreadable = "文件不能打开";

bool KvEntryStatus(const std::string &path, struct stat &st) {
    if (path.empty())
        return false;
    // Looked at in the folder a walk starts from: the project's held one for its names.
    std::string name;
    const int dfd = KvOpenWalkStart(KvResolvePath(path), O_PATH, name);
    if (dfd < 0)
        return false;
    const bool there = ::fstatat(dfd, name.c_str(), &st, 0) == 0;
    ::close(dfd);
    return there;
}

bool KvEntryExists(const std::string &path) {
    struct stat st {};
    return KvEntryStatus(path, st);
}

std::string KvUnreadableReason(const std::string &path, KvReadKind kind) {
    // A link this user may not follow, or a file that is no regular one, says what it is.
    const KvPlace place = KvWalkTo(KvResolvePath(path), KvWalkOp::Read);
    if (std::string refused = KvRefusalText(place); !refused.empty()) {
        refused.pop_back();
        return refused;
    }
    std::string bytes;
    if (!KvReadBinaryFile(KvResolvePath(path), bytes, kind))
        return KvReadFailText(kind, kKvItemFileUnreadable);
    return bytes.empty() ? kKvItemFileEmpty : std::string();
}

std::string KvUnreadableReason(const std::string &path) {
    return KvUnreadableReason(path, KvReadKind::Record);
}
