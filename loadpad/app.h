// The second program's application object: the command line (mode, work path
// with '|' for blanks, item name, and from KV the identity of the folder it
// holds and whether the project is only looked at), the editor library binding and help.
#pragma once

#include <string>

class CMainFrame;

constexpr int kLoadpadMaxField = 299; // bytes of the work path or item name
// The last field of a command line from KV: "--workdir-id=<device>:<inode>" of
// the folder KV holds as the project's (decimal numbers).
constexpr const char *kLoadpadDirIdField = "--workdir-id=";
// After it, from a KV that holds the project's lock: "--workdir-lock=<device>:<inode>" of that
// lock file. The editor then saves only while the file at the lock's name is that very file, and no
// other process moved or wrote it (as KV's own check).
constexpr const char *kLoadpadLockIdField = "--workdir-lock=";
// KV's last field for a project it opened for looking only (without its lock): the editor
// writes none of its files and says why. Heeded wherever it stands after the work path.
constexpr const char *kLoadpadLookOnlyField = "--look-only";

class COskwApp {
  public:
    std::string m_strProgramDir; // the program's directory, with its trailing '/'
    std::string m_strItemName;   // item name with the mode's suffix, e.g. "GJ1_KV"
    int m_nMode = 0;             // 0, 1 or 2 (command-line mode − 8310)
    std::string m_strWorkPath;   // as given, with every '|' made a blank
    // The folder KV holds as the project's: the editor works only in that very folder. Not given
    // (an older caller): whatever folder the path names at the start.
    bool m_bDirIdGiven = false;
    unsigned long long m_dirDev = 0, m_dirIno = 0;
    // The project's lock KV holds there. Not given (an older caller, a project only looked at):
    // no lock is checked.
    bool m_bLockIdGiven = false;
    unsigned long long m_lockDev = 0, m_lockIno = 0;
    bool m_bLookOnly = false; // the project is only looked at: nothing is written

    // The start-up Loadpad shares with KV and the companions (KvStartProgram):
    // program directory and Qt's Chinese translations, so the framework's
    // buttons read 确定/取消/是/否. Runs once the QApplication exists.
    static void StartProgram();
    // Steps of the start-up; false ends the program, without a message but where the path names
    // another folder than the one KV holds (it was renamed, moved or replaced since), or the
    // lock's name there no longer holds KV's lock.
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
