// dlgkit: the dialog base of calculation modules CDlgBase, the module host
// dialog CDlgJiSuan, the tab control CEnTabCtrl and the calculation-book
// helpers (dlgkit/book.h, which has no Qt and is what calculations include).
//
// A module brings three dialogs on CDlgBase — the input dialog (pages, preview,
// prompt pane), the reinforcement-modification dialog and the drawing-options
// dialog — and its data, calculation and result objects (corekit module frame).
// The host creates the dialogs (CreateDlg, then InitDlg), loads the module's
// data file, and runs the compute road on the user's command:
//   save the data file; delete the old result files; clear the prompt;
//   Calculate; on success AfterCalculate, save the result file, draw and write
//   every result drawing, write the calculation book, WriteResultTable, load
//   the prompt, AfterJisuan.
// Its result menu shows drawing n of the data object's list beside the options
// dialog; the reinforcement view shows the modification dialog, and leaving it
// after the bars changed sets barsModified and rewrites results, drawings, book
// and prompt.
// Nothing here runs an external program: the pages do, through winapi's
// KvRunAndWait, whose wait window keeps the interface painting.
#pragma once

#include "corekit.h"
#include "corekit_qt/controls.h"
#include "dlgkit/book.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDxfWnd;
class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTextEdit;

// ---------------------------------------------------------------- CDlgBase
class CDlgBase : public QDialog, public CKvMsgTarget {
    Q_OBJECT
  public:
    // templateId: the dialog's resource number (kept as its object name).
    explicit CDlgBase(int templateId = 0, QWidget *parent = nullptr);
    ~CDlgBase() override;

    virtual int CreateDlg();                   // builds the dialog's controls as a child window; 1
    virtual int InitDlg();                     // after creation: previews, pages, tables; 1
    virtual void RefreshDlg() {}               // brings every view up to date with the module data
    virtual void UpdateDlg() { RefreshDlg(); } // the same operation under its other name
    virtual int CmdMenuItem(int /*id*/) { return 0; }
    virtual int IsHaveMenuItem(int /*id*/) { return 0; }
    virtual CJsDataBase *GetDataObj() { return nullptr; }
    virtual CJsResultBase *GetResultObj() { return nullptr; }
    virtual CJiSuanBase *GetCalcObj() { return nullptr; }
    virtual int LoadPrompt(int /*clear*/) { return 0; }
    virtual int AfterJisuan() { return 1; }

    std::intptr_t OnKvMessage(unsigned, std::intptr_t, std::intptr_t) override { return 0; }
    int TemplateId() const { return m_nTemplate; }
    // Sends a message to the window that holds this dialog (the host).
    std::intptr_t SendToParent(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

  protected:
    // Enter does nothing in a module dialog; Escape calls OnEscape (nothing).
    void keyPressEvent(QKeyEvent *e) override;
    virtual void OnEscape() {}

  private:
    int m_nTemplate = 0;
};

// Loads a prompt text (our RTF, or GBK text) from the work directory into a
// rich edit, replacing its content; a bare name lies in the work directory.
// Returns 1 when the file was read; 0 leaves the edit empty.
int LoadTextToRichEdit(QTextEdit *edit, const char *name);

// ---------------------------------------------------------------- CEnTabCtrl
// A tab bar over an area of pages. Pages added with AddPage are children of
// the control, fill its page area and are shown one at a time; selChange is
// emitted after the pages were switched.
class CEnTabCtrl : public QWidget {
    Q_OBJECT
  public:
    explicit CEnTabCtrl(QWidget *parent = nullptr);
    int InsertItem(int index, const QString &text);  // a tab only; returns its index
    int AddPage(QWidget *page, const QString &text); // tab and page; returns the index
    int GetItemCount() const;
    int GetCurSel() const;
    void SetCurSel(int index); // shows that page; emits selChange when it changed
    void SetMinTabWidth(int pixels);
    QWidget *GetPage(int index) const;
    QRect PageRect() const; // the page area in the control's coordinates
    QTabBar *TabBar() const { return m_bar; }

  signals:
    void selChange(int index);

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    void ShowCurrent();
    QTabBar *m_bar = nullptr;
    std::vector<QWidget *> m_pages; // by tab; null for a tab without a page
};

// ---------------------------------------------------------------- KvItemDialogLoss
// An item dialog's part in its project's lost lock; every item dialog holds one. While the
// dialog runs on its item (Open, until it is finished), the lock's one box says what became of
// the values it shows: in the item's data file, the dialog may close; else not stored in the
// project, and how to keep them (存数据 outside the project, then 读数据 in the item after
// reopening it), or, where the dialog has no 存数据, to note them before closing. Once that box
// was shown the dialog stays open, closed: its title ends in "（工程已关闭）", each button that
// would write into the project or show the stopped run (kKvClosedButtons) is disabled and stays
// so, the shown run's results are cleared; a save dialog opens outside the project
// (KvFileDialog); 返回 and 取消 close where MayClose says so, never with the save question.
class KvItemDialogLoss : public QObject {
  public:
    struct Item {
        // The file at path holds the values the dialog shows (its controls read first).
        std::function<bool(const std::string &path)> storedIn;
        std::function<std::string()> dataFile; // the item's data file in the project
        bool keepable = true;                  // the dialog has 存数据
        std::function<void()> clearResults;    // the shown run's results out of the dialog
    };
    explicit KvItemDialogLoss(QDialog *dlg);
    ~KvItemDialogLoss() override;
    // The dialog runs on its item (again); its finished() ends that.
    void Open(Item item);
    bool Closed() const { return m_closed; }
    // 返回 or 取消 once closed: true where the values lie in the item's data file or in the file
    // of the last 存数据, else after "数值没有存到任何文件，仍然关闭？" was answered 是.
    bool MayClose();
    // 返回 or 取消: false while not closed (the dialog's own road then); else the dialog done with
    // `code` where MayClose, and true.
    bool LeaveClosed(int code);
    // Stored in the item's data file.
    bool Landed() const;
    // The lost lock's box: its words about the values, then the closed state.
    std::string Words() const;
    void Close();

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    void Leave();
    QDialog *m_dlg;
    Item m_item;
    bool m_open = false, m_closed = false;
    // What Close disabled, and whether each was enabled before, for a dialog kept for the next
    // item.
    std::vector<std::pair<QPointer<QAbstractButton>, bool>> m_buttons;
    std::vector<std::pair<QPointer<QAction>, bool>> m_actions;
};
// The Item of a dialog over an item's record: the values `record` holds (read into it by the
// dialog's own roads), its data file dataPath(its file base when first asked).
KvItemDialogLoss::Item KvRecordLossItem(std::function<CJsBaseData *()> record,
                                        std::function<std::string(const std::string &)> dataPath);
// The words of the buttons a closed item dialog disables, their blanks aside.
extern const char *const kKvClosedButtons[];
// The mark a closed item dialog's title ends in: "（工程已关闭）".
extern const char *const kKvClosedTitleMark;
// What a record's Item::storedIn is: the file holds the record's values (KvRecordDiffersFromFile),
// its file base kept.
template <class Record> bool KvRecordStoredIn(Record &record, const std::string &path) {
    if constexpr (requires { record.m_strFileName; }) {
        const std::string base = record.m_strFileName;
        const bool differs = KvRecordDiffersFromFile(record, path);
        if (record.m_strFileName != base)
            record.SetFileName(base);
        return !differs;
    } else {
        return !KvRecordDiffersFromFile(record, path);
    }
}

// ---------------------------------------------------------------- CDlgJiSuan
class CDlgJiSuan : public QDialog, public CKvMsgTarget {
    Q_OBJECT
  public:
    explicit CDlgJiSuan(QWidget *parent = nullptr);
    ~CDlgJiSuan() override;

    // The module's three dialogs, set before the host runs (any may be null
    // but the input dialog). The host does not own them.
    CDlgBase *m_pDlgInput = nullptr;  // pages, preview, prompt pane
    CDlgBase *m_pDlgModify = nullptr; // reinforcement modification
    CDlgBase *m_pDlgOption = nullptr; // options of the result drawing shown

    // Reads the module's data and result files and creates and sets up the
    // dialogs (once); DoModal does it too. 1 when set up; 0 when there is no
    // input dialog or it gives no data or calculation object; -1 when a data
    // or result file is there but refused (told in a box; nothing was set
    // up and nothing may be written: the item is not opened).
    int SetupModule();
    // Runs the host; IDOK after "确定" (the data file is saved), IDCANCEL
    // when the user cancels or closes it, or when it could not be set up.
    int DoModal();

    // The host's commands, as its buttons and menu run them.
    // Compute road; 1 when the calculation completed. The files of the item
    // (RunFiles) are checked first: one that cannot be written stops the run
    // before anything is removed or written; a write that fails is told at the end.
    int OnJisuan();
    int
    ShowResult(int n); // result drawing n with the options dialog; 0 when not computed or n is bad
    int ShowModify();  // the modification view; 0 when not computed or no dialog
    void ShowInput();  // back to the input dialog
    int OpenBook();    // the calculation book with the desktop's application
    bool IsComputed() const { return m_bComputed; }
    int ShownView() const; // 0 input, 1 result drawing, 2 modification
    const CBase_SGT *ShownDrawing() const { return m_pDrawing.get(); }
    QMenu *ResultMenu() const { return m_pResultMenu; }

    // 0x1610 from the options dialog redraws the drawing shown (and its file).
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    // "确定": saves the data file where its values differ from the file's
    // (KvRecordDiffersFromFile); stays open when it cannot, told as a save
    // outside a run (KvTellRecordSave). After the project's lost lock, as reject.
    void accept() override;
    // "取消" or closing: saves nothing; after the project's lost lock, once
    // KvItemDialogLoss::MayClose.
    void reject() override;
    const KvItemDialogLoss &Loss() const { return *m_pLoss; }

    // The files of the item a run writes: the module's data, result, book and
    // drawing files and the data object's itemFiles; all but the data files
    // are results (KvRunFiles::AddResult), removed at a run's end unless it
    // wrote them.
    KvRunFiles RunFiles() const;
    // The files of this host's last run (or bar change) that wrote results,
    // with those it wrote marked; none listed before such a run and after a
    // run that failed (its results went with it). For the item's data file
    // saved after the host closed: KvEndRunWithDataSave.
    const KvRunFiles &LastRun() const { return m_lastRun; }

  private:
    int DrawResult(int n, KvRunFiles *files); // files: write the drawing's file, marked there
    int WriteResults(KvRunFiles &files);      // result file, drawings, book, prompt
    void ShowOwnTable(); // at opening: this item's table, written outside the project
    void LeaveModify();  // bars changed in the modification view: barsModified and WriteResults
    void UpdateActions();
    void ClearResults(); // the lock's loss closed the dialog: no run's results shown
    void KeepWritten(const KvRunFiles &files);    // m_lastRun: what `files` wrote marked
    std::string ResultSnapshot();                 // the result object as its file holds it
    void RestoreResult(const std::string &bytes); // the result object from a snapshot

    CJsDataBase *m_pData = nullptr;
    CJsResultBase *m_pResult = nullptr;
    CJiSuanBase *m_pCalc = nullptr;
    bool m_bSetUp = false;
    bool m_bRefused = false; // a data or result file was refused: never set up
    bool m_bComputed = false;
    bool m_bBookWritten = true; // false after a run that could not write its book
    bool m_bModifyShown = false;
    std::string m_resultBefore;
    KvRunFiles m_lastRun;
    QStackedWidget *m_pStack = nullptr;
    QWidget *m_pResultView = nullptr;
    CDxfWnd *m_pPreview = nullptr;
    std::unique_ptr<CBase_SGT> m_pDrawing;
    QMenu *m_pResultMenu = nullptr;
    QAction *m_pActInput = nullptr, *m_pActJisuan = nullptr, *m_pActResult = nullptr,
            *m_pActModify = nullptr, *m_pActBook = nullptr;
    // Its own buttons, for a box's next step while it is open.
    KvItemButtonsScope m_words{KvItemButtons{"按 计  算", "按 确  定", "按 取  消"}};
    KvItemDialogLoss *m_pLoss = nullptr;
};

// The item's data file saved after its host closed; `saved`: it was written
// (or was already as it should be). When it failed and `run` (the host's
// LastRun) wrote results, that run ends as a failed run: its books and
// drawings are removed, and one box names the data file and says the run's
// results were not saved; without such a run the failure is told as a save
// outside a run (KvTellRecordSave). Returns saved.
bool KvEndRunWithDataSave(KvRunFiles run, const std::string &dataPath, bool saved);
