// The last failed write of each file, and its cause in words.
#include "corekit/write_failure.h"

#include "corekit.h"
#include "corekit/write_kind.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {
// Failures not yet followed by a write that went through; a few files at a time at most, the
// bound only keeps a long session from growing it.
constexpr std::size_t kMaxNoted = 256;

struct Noted {
    std::mutex lock;
    std::map<std::string, int> errors; // key -> errno
};

Noted &Failures() {
    static Noted *n = new Noted; // never destroyed: writers close at exit
    return *n;
}

// One key for every spelling of a file: its real path where it is there, else the path as
// given (a new file whose write failed is not there).
std::string Key(const std::string &path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : KvNormalizePath(path);
}
} // namespace

void KvNoteWriteOutcome(const std::string &target, int err) {
    const int saved = errno;
    const std::string key = Key(target);
    {
        std::lock_guard<std::mutex> g(Failures().lock);
        auto &errors = Failures().errors;
        if (err == 0) {
            errors.erase(key);
        } else {
            if (errors.size() >= kMaxNoted && !errors.count(key))
                errors.erase(errors.begin());
            errors[key] = err;
        }
    }
    errno = saved;
}

int KvLastWriteError(const std::string &path) {
    const std::string key = Key(KvResolvePath(path));
    std::lock_guard<std::mutex> g(Failures().lock);
    const auto it = Failures().errors.find(key);
    return it == Failures().errors.end() ? 0 : it->second;
}

std::string KvWriteFailedText(const std::string &pathIn) {
    const std::string path = KvResolvePath(pathIn);
    const int err = KvLastWriteError(path);
    // A file this user may not write now: that is the cause, whatever failed before.
    if (err == EACCES || err == EPERM || err == ELOOP || err == EISDIR || !KvCanWriteFile(path))
        return KvNotWritableText(path);
    std::string why;
    switch (err) {
    case 0:
        return path + "\n";
    case EWOULDBLOCK:
        why = "另一个程序锁定着这个文件（正在读取或写入它），等了约10秒仍没有放开，"
              "这个文件没有改动。请等它用完这个文件后再试。";
        break;
    case ENOSPC:
        why = "磁盘已满，写入没有完成。请腾出磁盘空间后再试。";
        break;
    case EDQUOT:
        why = "本用户在这个磁盘上的配额已用完，写入没有完成。请腾出空间后再试。";
        break;
    case EIO:
        why = "读写磁盘时出错（输入输出错误，或者设备不再接受写入的数据），写入没有完成。"
              "请检查磁盘或网络连接后再试。";
        break;
    case EROFS:
        why = "这个文件所在的文件系统是只读的，不能写入。";
        break;
    default:
        why = std::string("写入时出错（") + std::strerror(err) + "），写入没有完成。";
        break;
    }
    return path + "\n" + why + "\n";
}
