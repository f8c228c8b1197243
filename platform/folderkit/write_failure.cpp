// The last failed write of each file: beneath the streams, which note each
// outcome here; the words that tell it are in write_failure_text.cpp.
#include "folderkit/write_failure.h"

#include "folderkit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// A failure of the same file under another spelling: a link and the file it leads to, one
// resolved where the other was noted.
bool SameFile(const std::string &text, const Failure &f, const std::string &real) {
    return !real.empty() && (f.real == real || text == real);
}

void Keep(const std::string &target, int err, const std::string &why) {
    const std::string text = KvNormalizePath(KvResolvePath(target));
    Failure f{KvRealPath(text), err, why};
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
    const std::string real = KvRealPath(text);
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
    const std::string real = KvRealPath(text);
    std::lock_guard<std::mutex> g(Failures().lock);
    for (const auto &[noted, f] : Failures().failures)
        if (SameFile(noted, f, real))
            return f;
    return Failure();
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

KvWriteFailure KvLastWriteFailure(const std::string &path) {
    const Failure f = Find(path);
    return KvWriteFailure{f.err, f.why};
}
