// The item-type window's parts: the item bar (dialog bar 148) with the type's
// numbered items, the selected item's results and the item commands (add,
// delete, compute, drawing to the CAD program, report to the word
// processor); the result selector CDlgSelChaXun with ShowResults; and the
// wiring that makes the focused item window's panes the targets of all
// results (G_pCxView, G_pBbView).
//
// File names read from item data files are used only as bare names inside the
// work directory.
#pragma once

#include "app/kvids.h"

#include "corekit.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class CSplitterFrame;

// ---------------------------------------------------------------- result selector
class CDlgSelChaXun : public QDialog {
    Q_OBJECT
  public:
    static constexpr int IDD = 211;
    static constexpr int IDC_LIST = 3100;

    explicit CDlgSelChaXun(QWidget *parent = nullptr);

    int m_nSel = -1;                  // chosen list index (-1: none)
    CJsBaseData *m_pRecord = nullptr; // the record whose results are listed
    QListWidget *List() const { return m_list; }

    void Fill();     // the record's labels, in order
    void OnOK();     // shows the chosen drawing and closes; nothing without a choice
    void OnDblClk(); // shows the chosen drawing, stays open

  private:
    void ShowChosen();
    QListWidget *m_list = nullptr;
};

// The selector window; null until ShowResults first needs it.
CDlgSelChaXun *SelChaXunDlg();

// Offers a record's results: a null record 0; hides the selector; no result 0;
// one result is shown at once in the drawing view (1); several are listed in
// the selector (1).
int ShowResults(CJsBaseData *record);

// ---------------------------------------------------------------- item bar
class CItemBar : public QWidget {
    Q_OBJECT
  public:
    // Control and command ids of dialog bar 148.
    static constexpr int IDD = 148;
    static constexpr int IDC_ITEMS = 47647;
    static constexpr int IDC_RESULTS = 47646;
    static constexpr int ID_COMPUTE = kvid::ID_ITEM_COMPUTE;
    static constexpr int ID_ADD = kvid::ID_ITEM_ADD;
    static constexpr int ID_DELETE = kvid::ID_ITEM_DELETE;
    static constexpr int ID_TO_CAD = kvid::ID_ITEM_TO_CAD;
    static constexpr int ID_TO_WORD = kvid::ID_ITEM_TO_WORD;
    static constexpr int kShownResults = 30; // results reachable by the item bar: 0..29
    static constexpr std::size_t kMaxPath = 512;

    CItemBar(CSplitterFrame *frame, int typeIndex);

    int m_nType = 1;                      // position of the window's type in G_XiangMuType
    std::vector<CJsResultItem> m_results; // results of the selected item
    int m_nSelResult = 0;                 // position chosen in the results combo

    QComboBox *Items() const { return m_items; }
    QComboBox *Results() const { return m_resultsBox; }
    QPushButton *Button(int id) const;

    void FillItemCombos(int selectLast, int skipNames);
    void SetItemTitle();
    void ShowSelectedResult();
    // Runs the chosen item's module; false when the project was closed meanwhile (its folder
    // moved).
    bool ComputeItem(int newItem);
    bool OnCommand(int id); // 913, 916, 920, 925, 926

    void OnAddItem();
    void OnDeleteItem();
    void OnComputeItem();
    void OnInsertIntoCad();
    void OnWriteToWord();
    void OnItemChanged();
    void OnResultChanged();

    // Makes this window's panes the targets of all results.
    void PointViewsHere();

  private:
    const CJsResultItem *SelectedResult() const;
    // The name the chosen item is told by (CBbFrameReport::ItemLabel); "" when none is chosen.
    std::string ChosenItemLabel() const;
    // Says that the chosen item has no `what` (计算书, 图形): it must be computed first.
    void TellNoResult(const char *what) const;
    void ClearViews();
    QPointer<CSplitterFrame> m_pFrame;
    QComboBox *m_items = nullptr;
    QComboBox *m_resultsBox = nullptr;
    std::vector<QPushButton *> m_buttons;
};

// Command 32869 of the report tool bar: the whole-project report "BaoBiao.rtf"
// copied to "BaoBiao.doc" and opened in the word processor.
void OnOpenReportInWord();

// Hands the drawing (a DXF file that exists) to the CAD program: the program
// named by G_strHuxPath when that is an executable file, else the desktop's
// default application for the file. False when no program took it.
bool RunAutoCAD_InsertFile(const std::string &path);

// Right after the binding first wrote a new item's data file: keeps the names
// and bytes of every file of the item's number (its data file among them).
void KvNoteNewItemFiles(const std::string &itemBase);

// Installs the item bar in the item-type windows, the focus rule and the
// item-window commands (chained after the hooks already in place).
void InstallItemWindows();
