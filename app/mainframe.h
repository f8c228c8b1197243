// CMainFrame: the main window of KV. A multiple-document frame with four tool
// bars and a status bar; owner of the mode (project, report, single
// calculation), of the project-open and project-mode flags and of the current
// item (display name, item base, new-item flag) through which the item windows
// hand an item to a calculation command. Commands are dispatched by number.
#pragma once

#include "services/itemdata.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class CKvChildFrame;
class CKvMessageWnd;
class CMainFrame;

// Handler of a calculation command, installed by its module.
using KvCommandHandler = std::function<void(CMainFrame &frame)>;
void RegisterCalcCommand(int id, KvCommandHandler handler);
bool HasCalcCommand(int id);
// Text of a calculation command (menu text of the single-calculation window);
// "" for an id that is not a calculation command.
std::string CalcCommandText(int id);
bool IsCalcCommand(int id);

// Hooks of the document side (report documents): ask to save modified
// documents before windows close. Without one nothing needs saving.
struct KvDocumentHooks {
    std::function<void()> saveAllModified;
};
KvDocumentHooks &DocumentHooks();

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    explicit CMainFrame(QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Runs command `id`: the frame's own commands, the calculation commands
    // (a command without a module says so), the window commands of the active
    // window. Returns true when something handled it.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    QAction *Action(int id); // the one action of a command (menus and bars share it)

    // Frame commands.
    void OnOpenProject();
    void OnSelectItems();
    void OnProjectMode();
    void OnReportMode();
    void OnSingleMode();
    void OnVariantDJ() { SwitchVariant(1); }
    void OnVariantCC() { SwitchVariant(2); }
    void OnVariantKD() { SwitchVariant(3); }
    void OnShowMessageWindow();
    void OnHelp();
    void OnAbout();

    void SwitchVariant(int v);
    void RestoreVariant();
    void ShowModeBars();
    // Check marks of the bar entries in the menus: checked while shown.
    void UpdateBarChecks();
    int SaveProject();
    // The directory confirmed in the project dialog (`offered` is the one the
    // dialog offered): a remembered one that is gone is made only at the
    // user's word; then made and locked for this KV. 1 open it, 0 ask for a
    // directory again (the user said no, or it is open in another KV), -1
    // nothing opens (it cannot be made; said).
    int TakeWorkDir(const std::string &dir, const std::string &offered);
    // The work directory into the variant's own INI file ("CurWorkPath").
    void KeepWorkPath();
    // Whether the work path still names the directory the project was opened
    // in (device and inode; true while no project is open). When it was
    // renamed, moved or replaced: closes the project (CloseMovedProject) and
    // false; so also, without a word, for every command after that until a
    // project is opened again. Callers write nothing on false.
    bool CheckWorkDir();
    // Closes the project whose directory is no longer at its work path and
    // tells the user in one box the old path and, where known, the new one,
    // which the path dialog then offers. Nothing is written at either path.
    // Safe from inside a window's handler: the windows are deleted later.
    void CloseMovedProject();
    // After a command: where its run or save told the lock's loss (KvLockLossTold), the project
    // closes without another box.
    void CloseIfLossTold();

    // State.
    int m_bProjectOpen = 0; // 1 once a project has been opened
    int &m_bProjectMode =
        G_ShellState.projectMode; // 1 in project mode, 0 in report and single calculation
    int m_nMode = 0;              // 0 project, 1 report, 2 single calculation

    // The current item, set by an item window before it sends a calculation command.
    void SetCurrentItem(const std::string &displayName, const std::string &itemBase, int newItem);
    // Names for G_ShellState's fields: the current item is held there only.
    std::string &m_strItemName =
        G_ShellState.itemName; // "%s %d": type name, position in its list from 1
    std::string &m_strItemBase = G_ShellState.itemBase; // "&KV_%04d"
    int &m_bNewItem = G_ShellState.newItem;

    QMdiArea *MdiArea() const { return m_pMdi; }
    CKvMessageWnd *MessageWindow() const { return m_pMsgWnd; }
    QToolBar *MainBar() const { return m_wndToolBar; }
    QToolBar *ReportBar() const { return m_wndReportBar; }
    QToolBar *NeiLiBar() const { return m_wndNeiLiBar; }
    QToolBar *HeZaiBar() const { return m_wndHeZaiBar; }
    // Status bar pane i (1, 2): plain text panes; pane 0 is the message pane.
    void SetPaneText(int pane, const QString &text);
    QString PaneText(int pane) const;
    // Window kind whose menu is shown: 136 (no document), 129, 137 or 138.
    int MenuKind() const { return m_nMenuKind; }

    void CascadeWindows();
    // "平铺窗口": the windows side by side in a grid that fills the client
    // area; no window reaches beyond it, and the frame keeps its size.
    void TileWindows();
    // The frame's title: the application's with the active document's
    // ("Vorn人防 - 顶板"; "Vorn人防 - [顶板]" while that window is maximized);
    // the project title stands while no document window is active.
    void UpdateFrameTitle();
    // The "窗口" menu's list of open windows, rebuilt each time it opens.
    void FillWindowList(QMenu *menu);
    static constexpr const char *kAppTitle = "Vorn人防";
    static constexpr const char *kVersion = "1.0";
    // Closes every document window (after the documents were asked to save).
    void CloseAllDocuments();

  protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

  private:
    void SetMode(int mode); // mode, project-mode flag, bars; closes every document
    void CreateBars();
    void CreateMenus();
    void SetMenuKind(int kind);
    void UpdateCommandUI();
    void OnSubWindowActivated(QMdiSubWindow *w);
    QToolBar *MakeBar(int resource, const QString &title, const std::initializer_list<int> &ids);
    void AddChild(CKvChildFrame *child, const QString &title);

    QMdiArea *m_pMdi = nullptr;
    CKvMessageWnd *m_pMsgWnd = nullptr;
    QToolBar *m_wndToolBar = nullptr;   // 136
    QToolBar *m_wndReportBar = nullptr; // 193
    QToolBar *m_wndNeiLiBar = nullptr;  // 191
    QToolBar *m_wndHeZaiBar = nullptr;  // 192
    QLabel *m_pane1 = nullptr;
    QLabel *m_pane2 = nullptr;
    std::map<int, QAction *> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, std::vector<QMenu *>> m_menus; // menus of each window kind
    int m_nMenuKind = 0;
    QString m_strFrameTitle;
    std::vector<QAction *> m_windowList; // entries of the "窗口" menu's window list
    bool m_bSettingTitle = false;
    // The project was closed because its directory moved: commands other than
    // those that open a project or end the program do nothing until one opens.
    bool m_bWorkDirMoved = false;
    bool m_bClosingMoved = false; // while CloseMovedProject runs (its box is up)
};

// The frame's CheckWorkDir, or corekit's check alone without a frame: the
// guard before an item window's command or close writes anything.
bool KvProjectDirHolds();

extern CMainFrame *G_pMainFrame;
extern std::string
    G_strPrevWorkPath; // work directory before the project dialog or a variant switch
