// The whole-project report of report mode: "生成计算书" assembles
// "BaoBiao.RTF" in the work directory from the cover "FM.RTF" beside the
// program, a heading per item type of the table in force and each item's first
// report; "查看计算书" shows it again. The report is put together in the report
// view through the clipboard, so rich text and pictures reach it unchanged.
#pragma once

#include "corekit.h"

#include <string>
#include <vector>

class CBbView_KV;

class CBbFrameReport {
  public:
    static constexpr int kHeadings = 20;
    static const char *const kHeadingText[kHeadings];
    static constexpr double kHeadingPoints = 18.0; // 360 twips

    // Heading of type i of the table in force: "\n<i+1>\t<text>\n", the text
    // the fixed table gives the type's command, else "人防<name>计算".
    static std::string HeadingText(int i);

    static constexpr double kNotePoints = 10.5;

    // Command 32839. Returns 1 only when the report was built and saved. Under its
    // type's heading, an item without a book (no result listed, its book
    // outside the work directory, missing, unreadable or empty) is named as
    // one that must be computed (NoBookText), and such items are named once
    // in a box (kNoBookBoxText and a line each) after the book is saved.
    // A book that could not be saved is told with its cause (kNotSavedText
    // after it), and 0 returned.
    int OnMakeReport(CBbView_KV *view);
    static const char *const kNotSavedText;
    // This process's last 生成 of the project opened (the folder held, not
    // its path) built a book that it could not save: the BaoBiao.RTF on disk
    // is not that book. Another project's 生成 leaves this mark alone.
    static bool LastMakeNotSaved();
    // The line under a heading for an item (its display name) without a book.
    static std::string NoBookText(const std::string &item);
    // The same sentence for what the item lacks (计算书, 图形), without line ends.
    static std::string NoResultText(const std::string &item, const char *what);
    // The name an item is told by: its own, else its data file's (bare name).
    static std::string ItemLabel(const char *dataName);
    static const char *const kNoBookBoxText;
    // Command 32840: nothing when there is no report yet.
    void OnShowReport(CBbView_KV *view);
    // The "##ChaXun" results of an item data file (bare name in the work directory).
    void ReadResultList(const char *bareName);
    // Appends the first book of the item whose data file is `dataName` to the
    // view; false (the view as it was) when the item has no book to show.
    bool AppendItemBook(CBbView_KV *view, const char *dataName);

    int m_nResultNum = 0;
    std::vector<CJsResultItem> m_results;
};

// Routes commands 32839 and 32840 of the report window to it (chained after
// the hooks already in place).
void InstallProjectReport();
