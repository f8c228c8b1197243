// The last failed write of each file, and its cause in words.
#include "corekit/write_failure.h"

#include "corekit.h"
#include "corekit/write_kind.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace {
// Failures not yet followed by a write that went through; a few files at a time at most, the
// bound only keeps a long session from growing it.
constexpr std::size_t kMaxNoted = 256;

struct Failure {
    std::string real; // the file's real path when it failed, "" where it was not there
    int err = 0;
    std::string why; // the writer's own words, "" for the cause's
};

struct Noted {
    std::mutex lock;
    std::map<std::string, Failure> failures; // the path as noted -> its failure
};

Noted &Failures() {
    static Noted *n = new Noted; // never destroyed: writers close at exit
    return *n;
}

// The real path of a file that is there, "" else. Only where a failure is kept: a write that goes
// through with none kept resolves nothing.
std::string Real(const std::string &path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : std::string();
}

// A failure of the same file under another spelling: a link and the file it leads to, one
// resolved where the other was noted.
bool SameFile(const std::string &text, const Failure &f, const std::string &real) {
    return !real.empty() && (f.real == real || text == real);
}

void Keep(const std::string &target, int err, const std::string &why) {
    const std::string text = KvNormalizePath(KvResolvePath(target));
    Failure f{Real(text), err, why};
    std::lock_guard<std::mutex> g(Failures().lock);
    auto &failures = Failures().failures;
    if (failures.size() >= kMaxNoted && !failures.count(text))
        failures.erase(failures.begin());
    failures[text] = std::move(f);
}

void Forget(const std::string &target) {
    const std::string text = KvNormalizePath(target);
    {
        std::lock_guard<std::mutex> g(Failures().lock);
        auto &failures = Failures().failures;
        failures.erase(text);
        if (failures.empty())
            return;
    }
    const std::string real = Real(text);
    std::lock_guard<std::mutex> g(Failures().lock);
    auto &failures = Failures().failures;
    for (auto it = failures.begin(); it != failures.end();)
        it = SameFile(it->first, it->second, real) ? failures.erase(it) : std::next(it);
}

// The failure kept for path (its spelling as noted first, then the same file by its real path),
// or none.
Failure Find(const std::string &path) {
    {
        std::lock_guard<std::mutex> g(Failures().lock);
        if (Failures().failures.empty())
            return Failure();
    }
    const std::string text = KvNormalizePath(KvResolvePath(path));
    {
        std::lock_guard<std::mutex> g(Failures().lock);
        const auto &failures = Failures().failures;
        if (const auto it = failures.find(text); it != failures.end())
            return it->second;
    }
    const std::string real = Real(text);
    std::lock_guard<std::mutex> g(Failures().lock);
    for (const auto &[noted, f] : Failures().failures)
        if (SameFile(noted, f, real))
            return f;
    return Failure();
}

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
    default:
        return nullptr;
    }
}
} // namespace

void KvNoteWriteOutcome(const std::string &target, int err) {
    const int saved = errno;
    if (err == 0)
        Forget(target);
    else
        Keep(target, err, std::string());
    errno = saved;
}

void KvNoteWriteRefused(const std::string &target, int err, const std::string &why) {
    const int saved = errno;
    Keep(target, err != 0 ? err : EIO, why);
    errno = saved;
}

int KvLastWriteError(const std::string &path) {
    return Find(path).err;
}

std::string KvWriteFailedText(const std::string &pathIn) {
    const std::string path = KvResolvePath(pathIn);
    const Failure failed = Find(path);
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
