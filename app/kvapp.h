// CKVApp: start-up and shut-down of the main program KV.
#pragma once

#include "winapi.h" // KvStartProgram, KvInstallQtTranslations: the start-up KV shares with its companions

#include <functional>
#include <vector>

class CMainFrame;

class CKVApp {
  public:
    // Start-up: variant 0, program directory, last work directory from "KV.INI",
    // the main frame maximized, then the open-project command.
    // false when the main frame cannot be made (the program then ends).
    bool InitInstance();
    // Shut-down after the main frame has closed; returns the exit code.
    int ExitInstance();

    CMainFrame *m_pMainWnd = nullptr;

    // Work of the modules at start-up (for example telling shared records
    // which member they serve, registering calculation commands), run once
    // before the main frame is made.
    static void AddStartupHook(std::function<void()> hook);

  private:
    static std::vector<std::function<void()>> &StartupHooks();
};

extern CKVApp theApp;
