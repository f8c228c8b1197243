// Message boxes and file dialogs through the responder hook.
#include "winapi.h"

#include "folderkit.h"
#include "folderkit/lock_loss.h"
#include "folderkit/run_files.h"
#include "folderkit/write_kind.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Function-local static: the hook is built on first use, so code that runs before main can already
// install or query it. It starts empty, which Ask() treats as no responder.
KvResponder &Responder() {
    static KvResponder r;
    return r;
}

const char *KindName(KvQuestion::Kind k) {
    switch (k) {
    case KvQuestion::MessageBox:
        return "message box";
    case KvQuestion::FileOpen:
        return "open dialog";
    case KvQuestion::FileSave:
        return "save dialog";
    case KvQuestion::Folder:
        return "folder dialog";
    }
    return "question";
}

// Keeps a refusal valid for the box shown: a message box's answer is worked out from its button
// flags, a dialog gets IDCANCEL. The path stays empty, which is what the dialog functions read as
// cancelled.
KvAnswer CancelAnswer(const KvQuestion &q) {
    KvAnswer a;
    a.button = q.kind == KvQuestion::MessageBox ? KvCancelAnswer(q.flags) : IDCANCEL;
    return a;
}

KvAnswer Ask(const KvQuestion &q) {
    // An empty std::function would throw when called, so the fallback below answers without
    // blocking.
    if (Responder())
        return Responder()(q);
    KvAnswer a = CancelAnswer(q);
    std::fprintf(stderr, "KV: %s without a responder [%s] %s%s -> %d\n", KindName(q.kind),
                 q.caption.c_str(), q.text.c_str(), q.detail.c_str(), a.button);
    return a;
}

// True when the last path component has an extension.
bool HasExtension(const std::string &path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot in a folder name does not count, nor one that opens the file name: in "/a/.cfg" the
    // slash is at 2 and the dot at 3, and 3 > 3 fails.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

} // namespace

KvResponder SetKvResponder(KvResponder responder) {
    // The old responder is handed to the caller, who can put it back later, as KvScriptedResponder
    // does.
    KvResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

int KvMessageBox(const std::string &text, const std::string &caption, unsigned flags) {
    return KvMessageBoxWithDetail(text, std::string(), caption, flags);
}

int KvMessageBoxWithDetail(const std::string &text, const std::string &detail,
                           const std::string &caption, unsigned flags) {
    KvQuestion q;
    q.kind = KvQuestion::MessageBox;
    q.text = text;
    q.detail = detail;
    q.caption = caption;
    q.flags = flags;
    return Ask(q).button;
}

namespace {
// The last file a save dialog gave.
std::string &LastSaved() {
    static std::string path;
    return path;
}

// Where a save dialog opens once the project's lock let go and was told: the folder of the last
// save outside the project, else the home folder.
std::string OutsideProjectFolder() {
    const std::string &last = LastSaved();
    // The last save may date from before the lock was lost and lie inside the project, so it is
    // tested again here. The + 1 keeps the trailing slash.
    if (!last.empty() && !KvPathInProject(last))
        return last.substr(0, last.find_last_of('/') + 1);
    const char *home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/" : std::string("/");
}
} // namespace

std::string KvFileDialog(bool open, const std::string &filter, const std::string &defExt,
                         const std::string &initialName, const std::string &initialDir,
                         unsigned flags, const std::string &title) {
    // A project closed by its lost lock takes nothing more: its dialogs' values are kept outside.
    const bool closed = !open && KvLockLossTold();
    KvQuestion q;
    q.kind = open ? KvQuestion::FileOpen : KvQuestion::FileSave;
    q.text = title;
    q.flags = flags;
    q.filter = filter;
    q.defExt = defExt;
    q.initialName = initialName;
    q.initialDir = closed ? OutsideProjectFolder() : initialDir;
    std::string path = Ask(q).path;
    // Done before the project test and before the path is remembered, so both see the final file
    // name.
    if (!open && !path.empty() && !defExt.empty() && !HasExtension(path))
        path += "." + defExt;
    // The start folder is only a suggestion; the user can still browse back into the project, so
    // the chosen path is tested too.
    if (closed && KvPathInProject(path)) {
        KvMessageBox(
            "“" + path + "”在已关闭的工程“" + G_strWorkPath +
                "”中：本窗口不再锁定这个工程，不能再写入它的文件夹。文件没有保存，请另选工程"
                "以外的文件夹。",
            std::string(), MB_OK | MB_ICONEXCLAMATION);
        return std::string();
    }
    // Reached only by accepted saves: a cancelled or refused one leaves the earlier path in place.
    if (!open && !path.empty())
        LastSaved() = path;
    return path;
}

std::string KvLastSaveChosen() {
    return LastSaved();
}

std::string SelectPath(const std::string &title, const std::string &initialDir) {
    KvQuestion q;
    q.kind = KvQuestion::Folder;
    q.text = title;
    q.initialDir = initialDir;
    std::string path = Ask(q).path;
    // The empty test keeps a cancel from turning into "/", the root folder.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::vector<std::pair<std::string, std::string>> KvParseFilter(const std::string &filter) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> parts;
    size_t pos = 0;
    // The <= lets a filter ending in '|' yield a last empty part: "A|*.A||" splits into "A",
    // "*.A", "", "", and the empty pair then ends the loop below.
    while (pos <= filter.size()) {
        size_t bar = filter.find('|', pos);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(pos, bar - pos));
        pos = bar + 1;
    }
    // Steps by pairs; a description left without a pattern part is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break; // the closing "||"
        out.emplace_back(parts[i], parts[i + 1].empty() ? "*" : parts[i + 1]);
    }
    return out;
}

// ---------------------------------------------------------------- scripted responder

KvScriptedResponder::KvScriptedResponder() {
    previous_ = SetKvResponder([this](const KvQuestion &q) { return Respond(q); });
    previousShell_ = SetShellOpenHook([this](const std::string &path) {
        opened.push_back(path);
        return true;
    });
}

// Restores what the constructor saved, so nested instances must be destroyed in reverse order of
// creation. The installed lambdas hold `this` and must not outlive the object.
KvScriptedResponder::~KvScriptedResponder() {
    SetKvResponder(std::move(previous_));
    SetShellOpenHook(std::move(previousShell_));
}

void KvScriptedResponder::Answer(int button) {
    KvAnswer a;
    a.button = button;
    answers_.push_back(a);
}

void KvScriptedResponder::AnswerPath(const std::string &path) {
    KvAnswer a;
    a.button = path.empty() ? IDCANCEL : IDOK;
    a.path = path;
    answers_.push_back(a);
}

// Answers are taken in queue order whatever the question's kind, so a test must queue them in the
// order the questions come. The question is recorded first, even when no answer is left.
KvAnswer KvScriptedResponder::Respond(const KvQuestion &q) {
    questions.push_back(q);
    if (answers_.empty())
        return CancelAnswer(q);
    KvAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}
