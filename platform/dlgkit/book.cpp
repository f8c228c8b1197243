/*
 * Writes the project block and divider line of a calculation book, and opens and closes the prompt
 * file. The project source sits in one process-wide slot that WriteGCXX calls when it writes. The
 * prompt path and quiet flag are shared variables: KvPromptElsewhere swaps them for its lifetime,
 * and KvOpenPrompt and KvClosePrompt read them at the moment they run.
 */
#include "dlgkit/book.h"

#include "corekit.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <string>

namespace {
KvProjectInfoSource &Source() {
    static KvProjectInfoSource s;
    return s;
}
constexpr int kDivLineChars = 76; // fills the text width at 10.5 pt
} // namespace

KvProjectInfoSource SetProjectInfoSource(KvProjectInfoSource source) {
    // Moving out leaves the slot unspecified until the next line fills it.
    KvProjectInfoSource old = std::move(Source());
    Source() = std::move(source);
    return old;
}

void SetTextStyleJss(CRTF *book, int style) {
    if (book)
        book->SetCurTextStyle(0, 21, 1, style == 1 ? 1 : 0, 0, 0);
}

void WriteGCXX(CRTF *book) {
    if (!book)
        return;
    const KvProjectInfo info = Source() ? Source()() : KvProjectInfo{};
    book->Push_ENV();
    SetTextStyleJss(book, 1);
    book->InsertText("工程信息：\n");
    SetTextStyleJss(book, 0);
    book->InsertText("    工程名称：%s\n", info.name.c_str());
    book->InsertText("    工程编号：%s\n", info.number.c_str());
    book->InsertText("    设计时间：%s\n", info.date.c_str());
    book->Pop_ENV();
}

void WriteDivLine(CRTF *book) {
    if (!book)
        return;
    book->Push_ENV();
    book->SetCurTextStyle(0, 21, 8, 0, 0, 0);
    book->InsertText("%s\n", std::string(kDivLineChars, '-').c_str());
    book->Pop_ENV();
}

const char *const kKvPromptFile = "Prompt.txt";

namespace {
std::string g_promptElsewhere; // "" for the one in the private folder
bool g_promptQuiet = false;
} // namespace

std::string KvPromptFilePath() {
    // An override path of "" counts as no override, even while a KvPromptElsewhere lives.
    return g_promptElsewhere.empty() ? KvPrivateScratchPath(kKvPromptFile) : g_promptElsewhere;
}

KvPromptElsewhere::KvPromptElsewhere(const std::string &path, bool quiet)
    : m_previous(g_promptElsewhere), m_previousQuiet(g_promptQuiet) {
    // The initializers have already copied the old values; nested scopes must end in reverse order
    // for those copies to restore correctly.
    g_promptElsewhere = path;
    g_promptQuiet = quiet;
}

KvPromptElsewhere::~KvPromptElsewhere() {
    g_promptElsewhere = m_previous;
    g_promptQuiet = m_previousQuiet;
}

bool KvOpenPrompt(CRTF &book) {
    const std::string path = KvPromptFilePath();
    if (book.Open(path.c_str(), KvWriteKind::Scratch) == 1)
        return true;
    if (!g_promptQuiet)
        KvTellFileNotWritable(path, kKvPromptNotWritten);
    return false;
}

bool KvClosePrompt(CRTF &book) {
    if (book.Close() == 1)
        return true;
    // The path is worked out again here, so open and close belong in the same KvPromptElsewhere
    // scope for the message to name the opened file.
    if (!g_promptQuiet)
        KvTellFileNotWritable(KvPromptFilePath(), kKvPromptNotWritten);
    return false;
}
