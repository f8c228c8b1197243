// The lining module's dialogs: the input dialog with its four pages, preview
// of the size-and-load sketch and prompt pane; the reinforcement-modification
// and drawing-options dialogs; the load-import dialog; and command 33125,
// which runs them in the module host (dlgkit CDlgJiSuan).
//
// The dialogs only move values between the tables and the input object and
// call the module's calculation object; they hold no engineering arithmetic.
#pragma once

#include "app/kvmodal.h"
#include "dlgkit.h"
#include "lining/chenqitables.h"

#include <QWidget>

#include <memory>

class CButtonST;
class CChenQiData0;
class CChenQiJiSuan;
class CDlgChenQi;
class CDxfWnd;
class CMainFrame;
class CTableCtrl;
class QCheckBox;
class QTextEdit;
class QToolButton;

// ---------------------------------------------------------------- pages
// A page of the input dialog: its tables answer 0x1601 by rebuilding and every
// change ends in a redraw of the sketch (0x1610 to the input dialog).
class CDlg_CS_ChenQiPage : public QWidget, public CKvMsgTarget {
    Q_OBJECT
  public:
    explicit CDlg_CS_ChenQiPage(int templateId, QWidget *parent = nullptr);
    // Builds the controls (once) and the table windows.
    virtual int Create() = 0;
    // UpdateTable on each table, the check boxes from the input, then 0x1610.
    virtual void Refresh();
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    CChenQiData0 *data = nullptr;
    CDlgChenQi *owner = nullptr; // the input dialog

  protected:
    virtual void UpdateTables() = 0;
    virtual void DataToChecks() {}
    void NotifyOwner();
    // A table window over a placeholder of the page's layout.
    CTableCtrl *AddTable(class QLayout *layout, CTableWnd &table, int id);
};

class CDlg_CS_ChenQi1 : public CDlg_CS_ChenQiPage {
    Q_OBJECT
  public:
    CDlg_CS_ChenQi1() : CDlg_CS_ChenQiPage(2231) {}
    int Create() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    CTabChenQiSect m_tabSect;
    CTableCtrl *m_pSect = nullptr;

  protected:
    void UpdateTables() override { m_tabSect.UpdateTable(); }
};

class CDlg_CS_ChenQi2 : public CDlg_CS_ChenQiPage {
    Q_OBJECT
  public:
    CDlg_CS_ChenQi2() : CDlg_CS_ChenQiPage(2230) {}
    int Create() override;
    // "荷载计算>>": the section to the load program, the program, then the import dialog.
    void OnLoadProgram();
    CTabJHeZai m_tabJ;
    CTabDHeZai m_tabD;
    CTableCtrl *m_pJ = nullptr, *m_pD = nullptr;
    CButtonST *m_pCalc = nullptr, *m_pRead = nullptr;
    QCheckBox *m_pShowLoads = nullptr; // 2020 "显示荷载"

  protected:
    void UpdateTables() override {
        m_tabJ.UpdateTable();
        m_tabD.UpdateTable();
    }
    void DataToChecks() override;
};

class CDlg_CS_ChenQi3 : public CDlg_CS_ChenQiPage {
    Q_OBJECT
  public:
    CDlg_CS_ChenQi3() : CDlg_CS_ChenQiPage(2232) {}
    int Create() override;
    CTabHeZaiZuHe m_tabZuHe;
    CTableCtrl *m_pZuHe = nullptr;
    QCheckBox *m_pSit[3] = {nullptr, nullptr, nullptr}; // 2012 平时, 2014 核爆, 2019 常武

  protected:
    void UpdateTables() override { m_tabZuHe.UpdateTable(); }
    void DataToChecks() override;
};

class CDlg_CS_ChenQi4 : public CDlg_CS_ChenQiPage {
    Q_OBJECT
  public:
    CDlg_CS_ChenQi4() : CDlg_CS_ChenQiPage(2233) {}
    int Create() override;
    CTabCaiLiaoInfo m_tabCaiLiao;
    CTabJiSuanCtrl m_tabCtrl;
    CTabXuanJin m_tabXuanJin;
    CTableCtrl *m_pCaiLiao = nullptr, *m_pCtrl = nullptr, *m_pXuanJin = nullptr;

  protected:
    void UpdateTables() override {
        m_tabCaiLiao.UpdateTable();
        m_tabCtrl.UpdateTable();
        m_tabXuanJin.UpdateTable();
    }
};

// ---------------------------------------------------------------- module dialogs
// The three module dialogs hold the input and the calculation object; the
// result object is the one the calculation object holds.
class CDlgChenQiBase : public CDlgBase {
    Q_OBJECT
  public:
    using CDlgBase::CDlgBase;
    CJsDataBase *GetDataObj() override;
    CJsResultBase *GetResultObj() override;
    CJiSuanBase *GetCalcObj() override;
    CChenQiData0 *data = nullptr;
    CChenQiJiSuan *calc = nullptr;
};

class CDlgChenQi : public CDlgChenQiBase {
    Q_OBJECT
  public:
    explicit CDlgChenQi(QWidget *parent = nullptr);
    ~CDlgChenQi() override;
    int CreateDlg() override;
    int InitDlg() override;
    void RefreshDlg() override;
    int LoadPrompt(int clear) override;
    int AfterJisuan() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    // A new sketch model, drawn by the input, shown fitted and zoomed out a little.
    void RedrawSketch();
    void OnTabChange(int index);
    CDlg_CS_ChenQiPage *Page(int i) const;

    CEnTabCtrl *m_pTab = nullptr;   // 2003
    CDxfWnd *m_pPreview = nullptr;  // 2000
    QTextEdit *m_pPrompt = nullptr; // 2001
    std::unique_ptr<CBase_SGT> m_pModel;
    CDlg_CS_ChenQi1 m_page1;
    CDlg_CS_ChenQi2 m_page2;
    CDlg_CS_ChenQi3 m_page3;
    CDlg_CS_ChenQi4 m_page4;
    int sketchDraws = 0; // redraws of the sketch so far

  private:
    void CreatePages();
};

// ---------------------------------------------------------------- modification
class CDlgChenQiModify : public CDlgChenQiBase {
    Q_OBJECT
  public:
    explicit CDlgChenQiModify(QWidget *parent = nullptr);
    ~CDlgChenQiModify() override;
    int CreateDlg() override;
    int InitDlg() override;
    void RefreshDlg() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void RedrawRebar();
    void LoadPicture();

    CTabModPj m_tab;
    CTableCtrl *m_pTable = nullptr;
    CDxfWnd *m_pPreview = nullptr;
    QToolButton *m_pPicture = nullptr; // 2005
    std::unique_ptr<CBase_SGT> m_pModel;
};

// ---------------------------------------------------------------- drawing options
class CDlgChenQiCS : public CDlgChenQiBase {
    Q_OBJECT
  public:
    explicit CDlgChenQiCS(QWidget *parent = nullptr);
    int CreateDlg() override;
    int InitDlg() override;
    void RefreshDlg() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    CTabCSXX m_tab;
    CTableCtrl *m_pTable = nullptr;
};

// ---------------------------------------------------------------- load import
// "导入荷载": the load program's answer read over the page's loads in an input of its own;
// OK copies the eight equivalent static values into the page's input.
class CDlgGetHeZai : public CKvDialog, public CKvMsgTarget {
    Q_OBJECT
  public:
    explicit CDlgGetHeZai(QWidget *parent = nullptr);
    ~CDlgGetHeZai() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void accept() override;

    CChenQiData0 *target = nullptr; // the page's input
    std::unique_ptr<CChenQiData0> own;
    CTabDHeZai m_tab;
    CTableCtrl *m_pTable = nullptr;
    CButtonST *m_pOk = nullptr, *m_pCancel = nullptr;

  protected:
    void OnInitDialog() override;
};

// Command 33125 on the frame's current item (project mode) or as a single
// calculation; RegisterLiningCommands installs it.
void OnCalcLining(CMainFrame &frame);
void RegisterLiningCommands();
