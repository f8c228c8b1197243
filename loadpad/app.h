// The second program's application object: the command line (mode, work path
// with '|' for blanks, item name), the editor library binding and help.
#pragma once

#include <string>

class CMainFrame;

constexpr int kLoadpadMaxField = 299; // bytes of the work path or item name

class COskwApp {
  public:
    std::string m_strProgramDir; // the program's directory, with its trailing '/'
    std::string m_strItemName;   // item name with the mode's suffix, e.g. "GJ1_KV"
    int m_nMode = 0;             // 0, 1 or 2 (command-line mode − 8310)
    std::string m_strWorkPath;   // as given, with every '|' made a blank

    // The start-up Loadpad shares with KV and the companions (KvStartProgram):
    // program directory and Qt's Chinese translations, so the framework's
    // buttons read 确定/取消/是/否. Runs once the QApplication exists.
    static void StartProgram();
    // Steps of the start-up; false ends the program without a message.
    bool InitInstance(const std::string &commandLine, const std::string &programDir);
    int ExitInstance();
    // The command line alone: fields, mode and refusals; members set only on success.
    bool ReadCommandLine(const std::string &commandLine);
    bool BindLayoutLibrary(CMainFrame *frame);
    // Help: the help file named in the mode's index, or "" (no help).
    std::string HelpFilePath() const;
    void OnHelp() const;
    CMainFrame *Frame() const { return m_frame; }

  private:
    CMainFrame *m_frame = nullptr;
};

COskwApp &TheApp();
// The help file name that follows the key line "** LOADPAD" in an index file; "" when none.
std::string FindHelpName(const std::string &indexPath);
// The bound editor library's name ("" while none is bound).
const std::string &BoundLayoutLibrary();
