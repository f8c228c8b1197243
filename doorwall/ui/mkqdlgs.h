// Door-frame wall dialogs: the input dialog with its two pages, previews and
// prompt pane; the load-import and load-sketch dialogs; the result-drawing
// options dialog; the reinforcement dialog. They move values between the
// tables and the module's objects and call the module's own operations.
#pragma once

#include "doorwall/mkqjisuan.h"
#include "doorwall/mkqtables.h"

#include "app/kvmodal.h"
#include "ctlkit.h"
#include "dlgkit.h"

#include <QImage>

#include <memory>
#include <string>

class CDxfWnd;
class CTableCtrl;
class QLabel;
class QTextEdit;

// Control ids and templates kept as the module's own numbers.
enum {
    IDD_MKQ_INPUT = 225,
    IDD_MKQ_MODIFY = 228,
    IDD_MKQ_OPTION = 229,
    IDD_MKQ_PAGE2 = 231,
    IDD_MKQ_PAGE1 = 233,
    IDD_MKQ_GETHEZAI = 155,
    IDD_MKQ_SHIYI = 8280,
    IDC_MKQ_LOADPROG = 2011,
    IDC_MKQ_SKETCH = 1067
};

// Pictures drawn by the program: the door and one side highlighted (the
// name is the picture's resource name "IDR_WMF_PING_LEFT" ...), and the two
// load sketches of the load-sketch dialog (2220 arch door, 2221 flat door).
std::string MkqDoorPictureName(int doorType, int side);
QImage MkqDoorPicture(int doorType, int side);
QImage MkqLoadSketchPicture(int bitmapId);

// ---------------------------------------------------------------- pages
class CDlg_CS_Mkq1 : public CDlgBase {
    Q_OBJECT
  public:
    CDlg_CS_Mkq1() : CDlgBase(IDD_MKQ_PAGE1) {}
    int CreateDlg() override;
    int InitDlg() override;
    void RefreshDlg() override; // the three tables, then 0x1610 to the top dialog
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void OnLoadProgram(); // button 2011 "荷载计算>>"
    void OnSketch();      // button 1067 "示意图"

    CMkqData *data = nullptr;
    CTabDoor tabDoor;
    CTabMkqSize tabSize;
    CTabHeZaiIfo tabLoads;
    CTableCtrl *ctrlDoor = nullptr, *ctrlSize = nullptr, *ctrlLoads = nullptr;
    CButtonST *btnLoadProgram = nullptr, *btnSketch = nullptr;

  private:
    std::intptr_t ToTop(unsigned msg);
};

class CDlg_CS_Mkq2 : public CDlgBase {
    Q_OBJECT
  public:
    CDlg_CS_Mkq2() : CDlgBase(IDD_MKQ_PAGE2) {}
    int CreateDlg() override;
    int InitDlg() override;
    void RefreshDlg() override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    CMkqData *data = nullptr;
    CTabCaiLiaoInfo_MKQ tabMaterials;
    CTabXuanJin_MKQ tabRanges;
    CTableCtrl *ctrlMaterials = nullptr, *ctrlRanges = nullptr;
};

// ---------------------------------------------------------------- modal dialogs
// Checks the loads the load program left before they replace the page's.
class CDlgGetHeZai_MKQ : public CKvDialog, public CKvMsgTarget {
    Q_OBJECT
  public:
    explicit CDlgGetHeZai_MKQ(CMkqData *pageData, QWidget *parent = nullptr);
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void accept() override; // "导入": only valid values, only the sides' records

    CMkqData *data;
    CMkqData scratch;
    CTabGetHeZai table;
    CTableCtrl *ctrl = nullptr;

  protected:
    void OnInitDialog() override;
};

class CDlg_HeZaiShiYi : public CKvDialog {
    Q_OBJECT
  public:
    explicit CDlg_HeZaiShiYi(CMkqData *d, QWidget *parent = nullptr);
    QLabel *arch = nullptr, *flat = nullptr; // pictures 1070 and 1073

  protected:
    void OnInitDialog() override;

  private:
    CMkqData *data;
};

// ---------------------------------------------------------------- module dialogs
class CDlgMkq : public CDlgBase {
    Q_OBJECT
  public:
    CDlgMkq() : CDlgBase(IDD_MKQ_INPUT) {}
    ~CDlgMkq() override;
    int CreateDlg() override;
    int InitDlg() override;
    void UpdateDlg() override;
    void RefreshDlg() override { UpdateDlg(); }
    CJsDataBase *GetDataObj() override { return data; }
    CJsResultBase *GetResultObj() override { return calc ? calc->result : nullptr; }
    CJiSuanBase *GetCalcObj() override { return calc; }
    int LoadPrompt(int clear) override;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void OnTabChange(int index);
    void DrawPreview();
    void DrawDoorPicture();

    CMkqData *data = nullptr;
    CMkqJiSuan *calc = nullptr;
    CDxfWnd *preview = nullptr, *doorPicture = nullptr;
    CEnTabCtrl *tabs = nullptr;
    QTextEdit *prompt = nullptr;
    CDlg_CS_Mkq1 page1;
    CDlg_CS_Mkq2 page2;
    std::unique_ptr<CBase_SGT> model; // the preview's drawing
    std::string pictureName;          // the door picture shown
};

class CDlgMkqCS : public CDlgBase {
    Q_OBJECT
  public:
    CDlgMkqCS() : CDlgBase(IDD_MKQ_OPTION) {}
    int CreateDlg() override;
    int InitDlg() override;
    void UpdateDlg() override; // the table follows the drawing shown
    void RefreshDlg() override { UpdateDlg(); }
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

    CMkqData *data = nullptr;
    CMkqJiSuan *calc = nullptr;
    CTabCSXX_MKQ table;
    CTableCtrl *ctrl = nullptr;
};

class CDlgMkqModify : public CDlgBase {
    Q_OBJECT
  public:
    CDlgMkqModify() : CDlgBase(IDD_MKQ_MODIFY) {}
    ~CDlgMkqModify() override;
    int CreateDlg() override;
    int InitDlg() override;
    void UpdateDlg() override;
    void RefreshDlg() override { UpdateDlg(); }
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
    void DrawPreview();

    CMkqData *data = nullptr;
    CMkqJiSuan *calc = nullptr;
    CDxfWnd *preview = nullptr;
    CTabModPj_MKQ table;
    CTableCtrl *ctrl = nullptr;
    std::unique_ptr<CBase_SGT> model;
};
