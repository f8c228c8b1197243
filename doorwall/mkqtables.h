// Door-frame wall grid tables: the input pages' tables, the load-import check
// table, the drawing-scale and bar-modification tables and the result table.
// Windows are given to them by the dialogs (corekit_qt CreateEasyTable); the
// calculation book prints them in their report layout. No Qt.
#pragma once

#include "doorwall/mkqdata.h"

#include "matcodes.h"

// Door type and opening size.
class CTabDoor : public CEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
    void AfterDataChange(int row, int col) override; // door type: bevels and top/bottom loads
};

// The four sides' sizes.
class CTabMkqSize : public CEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
};

// The four sides' loads.
class CTabHeZaiIfo : public CEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
};

// Materials.
class CTabCaiLiaoInfo_MKQ : public CGuiFanEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
};

// Ranges of the bar diameters and tie spacings.
class CTabXuanJin_MKQ : public CGuiFanEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
};

// Imported loads (the import dialog's scratch copy) checked against the
// page's own sizes (`reference`). `valid` is cleared by a failed check.
class CTabGetHeZai : public CEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    const CMkqData *reference = nullptr;
    int valid = 1;
    int FillTable() override;
};

// Scale of the result drawing shown.
class CTabCSXX_MKQ : public CEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    int FillTable() override;
};

// Chosen bars of each side.
class CTabModPj_MKQ : public CGuiFanEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    CMkqResult *result = nullptr;
    int FillTable() override;
};

// Results of each side (printed into the prompt text).
class CTabOutRes_MKQ : public CGuiFanEasyTableWnd {
  public:
    CMkqData *data = nullptr;
    CMkqResult *result = nullptr;
    int FillTable() override;
};
