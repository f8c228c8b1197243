// The hooks the programs install at their start, and what is done without one.
#include "folderkit/hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace {
// Holds two process-wide values, the installed hooks and the open item dialog's words, each in a
// function-local static built on first use. The wrappers call a hook if it is set and otherwise
// fall back on their own answer. A mutex guards the words but not the hooks, so hooks must be
// installed before other threads use them.
KvFolderHooks &Hooks() {
    static KvFolderHooks hooks;
    return hooks;
}
} // namespace

int KvCancelAnswer(unsigned flags) {
    // The mask drops icon and default-button bits: 0x124 & 0xF is 4, MB_YESNO, so the answer is
    // IDNO.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

KvFolderHooks KvSetFolderHooks(KvFolderHooks hooks) {
    KvFolderHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

int KvFolderBox(const std::string &text, const std::string &caption, unsigned flags) {
    return KvFolderBoxWithDetail(text, std::string(), caption, flags);
}

int KvFolderBoxWithDetail(const std::string &text, const std::string &detail,
                          const std::string &caption, unsigned flags) {
    if (Hooks().box)
        return Hooks().box(text, detail, caption, flags);
    const int answer = KvCancelAnswer(flags);
    std::fprintf(stderr, "KV: box without a window [%s] %s%s -> %d\n", caption.c_str(),
                 text.c_str(), detail.c_str(), answer);
    return answer;
}

bool KvItemResults(const std::string &path, std::string &title, std::vector<std::string> &results) {
    // Without a hook this is false and both outputs stay untouched.
    return Hooks().itemResults && Hooks().itemResults(path, title, results);
}

std::string KvProgramName() {
    if (Hooks().programName)
        return Hooks().programName();
    // The executable's name up to its first dot, as a program that names itself otherwise.
    const std::string name = program_invocation_short_name;
    // With no dot, find gives npos and substr keeps the whole name.
    return name.substr(0, name.find('.'));
}

namespace {
std::mutex &ButtonsMutex() {
    static std::mutex m;
    return m;
}
KvItemButtons &OpenButtons() {
    static KvItemButtons words;
    return words;
}
} // namespace

KvItemButtons KvOpenItemButtons() {
    const std::lock_guard<std::mutex> lock(ButtonsMutex());
    // The copy is made before the lock is released.
    return OpenButtons();
}

// Scopes must end in reverse order of creation, since each puts back the words it replaced.
KvItemButtonsScope::KvItemButtonsScope(KvItemButtons words) {
    const std::lock_guard<std::mutex> lock(ButtonsMutex());
    previous_ = std::exchange(OpenButtons(), std::move(words));
}

KvItemButtonsScope::~KvItemButtonsScope() {
    const std::lock_guard<std::mutex> lock(ButtonsMutex());
    OpenButtons() = std::move(previous_);
}
