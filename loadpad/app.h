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
// After it, KV's own process number: "--kv-process=<pid>". The editor writes for that KV only as
// its child (started by it), and only while it holds the lock's OS lock.
constexpr const char *kLoadpadKvPidField = "--kv-process=";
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
    // The project's lock KV holds there. Not given (an older caller, a project only looked at),
    // or given with no KV's number or not by that KV: no lock is checked, and the editor is
    // started by hand (m_bForKv).
    bool m_bLockIdGiven = false;
    unsigned long long m_lockDev = 0, m_lockIno = 0;
    // The KV that gave the lock, by its process number. Not given: no KV's lock is written for.
    bool m_bKvPidGiven = false;
    long long m_kvPid = 0;
    bool m_bLookOnly = false; // the project is only looked at: nothing is written
    // Writing for the KV that started it: its lock given, and KV its parent at the start.
    bool m_bForKv = false;
    // Started by hand on a project another process holds: why it is only looked at ("" else).
    std::string m_strHeldElsewhere;

    // The start-up Loadpad shares with KV and the companions (KvStartProgram):
    // program directory and Qt's Chinese translations, so the framework's
    // buttons read 确定/取消/是/否. Runs once the QApplication exists.
    static void StartProgram();
    // Steps of the start-up; false ends the program, without a message but where the path names
    // another folder than the one KV holds (it was renamed, moved or replaced since), or the
    // lock's name there no longer holds KV's lock, or KV no longer holds it (SaveRefusal).
    // Started by hand (no lock given, or not by the KV named) on a folder whose lock's OS lock a
    // process holds: opened for looking only, its title marked, the holder named.
    bool InitInstance(const std::string &commandLine, const std::string &programDir);
    int ExitInstance();
    // The command line alone: fields, mode and refusals; members set only on success.
    bool ReadCommandLine(const std::string &commandLine);
    // Why a save may not land now, ending where the box says what was not written; "" where it
    // may. For the KV that started it: that KV still its parent, the lock's OS lock held (by that
    // KV, where /proc/locks names a holder; a file system that keeps none goes by the lock's name
    // alone, which the work path's check looks at). Started by hand beside a held project: that
    // it is held, and by whom. Started by hand beside one no process held: whether a process
    // holds it now, and which.
    std::string SaveRefusal() const;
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
