// A failed write and an unreadable file in words, for a box: above the streams,
// whose checks (KvCanWriteFile, KvNotWritableText) and reads they ask.
#include "folderkit/write_failure.h"

#include "folderkit.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <cerrno>
#include <cstring>

namespace {
// The words of a cause that is told as itself, nullptr for one that is not.
const char *CauseWords(int err) {
    switch (err) {
    case EWOULDBLOCK:
        return "另一个程序锁定着这个文件（正在读取或写入它），等了约10秒仍没有放开，"
               "这个文件没有改动。请等它用完这个文件后再试。";
    case ENOSPC:
        return "磁盘已满，写入没有完成。请腾出磁盘空间后再试。";
    case EDQUOT:
        return "本用户在这个磁盘上的配额已用完，写入没有完成。请腾出空间后再试。";
    case EIO:
        return "读写磁盘时出错（输入输出错误，或者设备不再接受写入的数据），写入没有完成。"
               "请检查磁盘或网络连接后再试。";
    case EROFS:
        return "这个文件所在的文件系统是只读的，不能写入。";
    case EFBIG:
        return "文件太大，超出了这类文件的上限，写入没有完成。";
    case kKvErrLockLost:
        return "本工程的锁定文件已被移走、删除、替换或改写，本窗口不再锁定本工程，另一个KV窗口"
               "可能已经打开了它；为免两个窗口互相覆盖，这个文件没有写入。";
    case kKvErrLookOnly: {
        static const std::string words = std::string(kKvLookOnlyText) + "。";
        return words.c_str();
    }
    default:
        return nullptr;
    }
}
} // namespace

std::string KvWriteFailedText(const std::string &pathIn) {
    const std::string path = KvResolvePath(pathIn);
    const KvWriteFailure failed = KvLastWriteFailure(path);
    if (!failed.why.empty())
        return path + "\n" + failed.why + "\n";
    int err = failed.err;
    if (err == EACCES || err == EPERM || err == ELOOP || err == EISDIR)
        return KvNotWritableText(path);
    // A file this user may not write now: that is the cause, whatever failed before; a check
    // that failed for a cause of its own (a read-only file system, an I/O error) says that one.
    errno = 0;
    if (!KvCanWriteFile(path)) {
        const int now = errno;
        if (!CauseWords(now))
            return KvNotWritableText(path);
        err = now;
    }
    if (err == 0)
        return path + "\n";
    const char *words = CauseWords(err);
    const std::string why =
        words ? std::string(words)
              : std::string("写入时出错（") + std::strerror(err) + "），写入没有完成。";
    return path + "\n" + why + "\n";
}

std::string KvReadFailedWhy(const std::string &path, KvReadKind kind, int err) {
    if (err == EFBIG)
        return KvTooLargeText(kind);
    std::string layer = KvUnreadableReason(path, kind);
    if (!layer.empty() && layer != kKvItemFileUnreadable && layer != kKvItemFileEmpty) {
        const std::string stop = "。"; // said within the caller's sentence
        if (layer.size() >= stop.size() &&
            layer.compare(layer.size() - stop.size(), stop.size(), stop) == 0)
            layer.resize(layer.size() - stop.size());
        return layer;
    }
    switch (err) {
    case EISDIR:
        return "那里是一个文件夹，不是文件";
    case EIO:
        return "读磁盘时出错（输入输出错误）";
    case EACCES:
    case EPERM:
        return "本用户没有读它的权限";
    default:
        return std::string("读取时出错（") + std::strerror(err) + "）";
    }
}
