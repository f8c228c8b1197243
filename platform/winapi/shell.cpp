// Opening files with the desktop's default application.
#include "winapi.h"

#include <cstdio>

namespace {
std::function<bool(const std::string &)> &ShellHook() {
    static std::function<bool(const std::string &)> h;
    return h;
}
} // namespace

// Returns the previous hook so that a caller can put it back later; passing an empty function
// brings back the stderr fallback of KvShellOpen.
std::function<bool(const std::string &)>
SetShellOpenHook(std::function<bool(const std::string &)> hook) {
    auto old = std::move(ShellHook());
    ShellHook() = std::move(hook);
    return old;
}

bool KvShellOpen(const std::string &path) {
    // The hook's own result is the answer; false also means that no hook was set.
    if (ShellHook())
        return ShellHook()(path);
    std::fprintf(stderr, "KV: no handler to open %s\n", path.c_str());
    return false;
}
