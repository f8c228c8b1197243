// dlgkit calculation-book helpers: the two text styles of a book, the project
// information block and the divider line. No Qt here, so calculations can write
// their books without a window.
#pragma once

#include <functional>
#include <string>

class CRTF;

// Project information printed at the head of every calculation book.
struct KvProjectInfo {
    std::string name;   // 工程名称
    std::string number; // 工程编号
    std::string date;   // 设计时间
};
// The program installs where the project information comes from (the open
// project); without a source the block is printed with empty fields.
using KvProjectInfoSource = std::function<KvProjectInfo()>;
KvProjectInfoSource SetProjectInfoSource(KvProjectInfoSource source); // returns the previous one

// Style 0: the book's body text; 1: its bold label style.
void SetTextStyleJss(CRTF *book, int style);
// The project information block: "工程名称：", "工程编号：", "设计时间：" lines.
void WriteGCXX(CRTF *book);
// A divider line across the page.
void WriteDivLine(CRTF *book);

// "Prompt.txt": the result table a module's run leaves for the prompt pane of
// its input dialog, the run's own (a scratch file in this process's private
// folder, never the project's: a "Prompt.txt" there is never read or written).
extern const char *const kKvPromptFile;
// The prompt file's path: kKvPromptFile in this process's private folder
// (KvPrivateScratchPath; "" where it cannot be made), or, while a
// KvPromptElsewhere lives, the path it names. A module writes and loads the
// result table there.
std::string KvPromptFilePath();
// Opens the prompt file as `book`; at the close writes it. Each tells a
// failure (kKvPromptNotWritten) and returns false; a quiet KvPromptElsewhere
// keeps the failure from the user.
bool KvOpenPrompt(CRTF &book);
bool KvClosePrompt(CRTF &book);

// While one lives, the prompt file is `path` (an item window being opened
// shows its table from the process's own temporary directory, so that opening
// writes nothing into the project). Scopes nest; the inner one holds.
class KvPromptElsewhere {
  public:
    KvPromptElsewhere(const std::string &path, bool quiet);
    ~KvPromptElsewhere();
    KvPromptElsewhere(const KvPromptElsewhere &) = delete;
    KvPromptElsewhere &operator=(const KvPromptElsewhere &) = delete;

  private:
    std::string m_previous;
    bool m_previousQuiet;
};
