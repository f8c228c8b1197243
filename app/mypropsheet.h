// CMyPropSheet: the program's own tabbed sheet. A modal dialog with a tab bar,
// an OK button "确   认" and a Cancel button "返  回" that shows modeless child
// dialogs as its pages. OK does not close the sheet: it posts WM_KV_RECOMPUTE
// to the page on top, so the user computes step after step and leaves with
// 返回. A page may ask the sheet to hide one step's tab (WM_KV_HIDESTEP) and
// to restore it (WM_KV_RESTORESTEP); the tabs are relabelled so that the step
// numbers stay continuous.
//
// Pages: any QWidget. A page that wants the recompute request derives from
// CMyPropPage (or handles KvSheetEvent in its own event()). A page talks to
// its sheet through SendSheetMessage(this, WM_KV_HIDESTEP, k).
#pragma once

#include "app/kvmodal.h"
#include "dlgkit.h"
#include "folderkit/hooks.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPushButton;
class QTabBar;
class QWidget;
class CJsBaseData;

// Messages between the sheet and its pages.
constexpr unsigned WM_KV_RECOMPUTE = 0x1750;   // sheet -> current page (posted): compute
constexpr unsigned WM_KV_HIDESTEP = 0x1755;    // page -> sheet (sent), wParam = tab index
constexpr unsigned WM_KV_RESTORESTEP = 0x1756; // page -> sheet (sent)

// Event carrying one of the messages above to a page.
class KvSheetEvent : public QEvent {
  public:
    KvSheetEvent(unsigned msg, std::intptr_t wParam)
        : QEvent(EventType()), msg(msg), wParam(wParam) {}
    static QEvent::Type EventType();
    unsigned msg;
    std::intptr_t wParam;
};

// Convenience base of sheet pages: turns the posted WM_KV_RECOMPUTE into a
// call of OnRecompute().
class CMyPropPage : public QDialog {
    Q_OBJECT
  public:
    explicit CMyPropPage(QWidget *parent = nullptr) : QDialog(parent) {}
    virtual void OnRecompute() {}

  protected:
    bool event(QEvent *e) override;
};

// The save-changes question that Cancel asks for a sheet with a record
// (1 lets the sheet close, 0 keeps it open): AskSaveChanges of the item data
// services unless a hook is installed (tests).
using KvAskSaveHook = int (*)(CJsBaseData *record);
KvAskSaveHook SetSheetAskSaveHook(KvAskSaveHook hook); // returns the previous one
int KvSheetAskSaveChanges(CJsBaseData *record);

// Sends a message from a page to the sheet it belongs to (found among the
// page's ancestors). Returns the sheet's result; 0 without a sheet.
int SendSheetMessage(QWidget *page, unsigned msg, std::intptr_t wParam);

class CMyPropSheet : public CKvDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxPages = 30;
    static constexpr int kNoHidden = 5000;

    explicit CMyPropSheet(QWidget *parent = nullptr, CJsBaseData *record = nullptr);
    ~CMyPropSheet() override;

    // Adds a page before the sheet is shown; returns false when 30 pages are
    // already held or the page is null.
    bool AddPage(QWidget *page, const char *title);

    // The window title, set by the caller before the sheet is shown.
    std::string m_strTitle;
    // Labels used while a step is hidden: one per tab that stays visible,
    // filled by a caller that will hide a step (after AddPage).
    QStringList m_strAltLabels;
    // The normal labels (AddPage appends each title).
    QStringList m_strLabels;

    // Message handlers; return 1 when they acted.
    int OnHideStep(std::intptr_t k);
    int OnRestoreStep();
    int HandleMessage(unsigned msg, std::intptr_t wParam);

    // The page of tab k (k + 1 from the hidden index on while a step is hidden).
    int PageOfTab(int k) const;
    int PageCount() const { return m_nPages; }
    QWidget *Page(int i) const { return (i >= 0 && i < m_nPages) ? m_pages[i] : nullptr; }
    QTabBar *TabBar() const { return m_tab; }
    QWidget *TabArea() const { return m_tabArea; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    int HiddenFlag() const { return m_bHidden; }
    int HiddenIndex() const { return m_nHidden; }

    // An item's sheet: how a box's next step names its buttons while the sheet lives.
    void SetItemButtons(KvItemButtons words) { m_words.emplace(std::move(words)); }

    // Runs the sheet modally (KvDoModal): IDOK or IDCANCEL.
    int DoModal() { return KvDoModal(this); }

    // Builds the tabs and attaches the pages (done once, before the sheet is
    // first shown; may be called earlier by tests).
    void InitSheet();
    void LayOut();

  public slots:
    void OnOK();
    void OnCancel();
    void OnSelChange(int index);

  protected:
    // The sheet set up; over an item's record, the lost lock's box asks it about its values.
    void OnInitDialog() override;
    void reject() override; // Esc and the close box act as Cancel

  private:
    void AttachPage(int i);
    void RelabelTabs(int flag);
    void HideAllPages();

    QTabBar *m_tab = nullptr;
    QWidget *m_tabArea = nullptr; // the tab control's client: parent of the pages
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::vector<QPointer<QWidget>> m_pages; // owned by the caller
    std::vector<QString> m_titles;
    int m_nPages = 0;
    int m_bHidden = 0;
    int m_nHidden = kNoHidden;
    bool m_bInit = false;
    CJsBaseData *m_pRecord = nullptr;
    std::optional<KvItemButtonsScope> m_words;
    KvItemDialogLoss *m_pLoss = nullptr;

  public:
    // The shown run's results out of the pages, as the project's lost lock closes the sheet.
    std::function<void()> m_clearResults;
    const KvItemDialogLoss &Loss() const { return *m_pLoss; }
};
