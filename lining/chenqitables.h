// The lining module's grid tables: the input tables of the four pages, the
// drawing options, the bar modification and the result table. Each binds its
// cells to fields of the input object (and of the result lines); the window
// that shows one is the dialog's (corekit_qt CreateEasyTable). No Qt here:
// the book prints the same tables in report layout.
#pragma once

#include "corekit.h"
#include "matcodes.h"

class CChenQiData0;
class CChenQiResult;

// Section kind names of the input, 0..3.
extern const char *const G_strChenQiKinds[4];

// Thickness h (mm) of result line g for ratios: the smaller of point 0 and
// the last segment point; `crownOnly` takes the last point for the crown only
// (the book's rule). 0.0001 when no thickness is known.
float ChenQiLineThickness(const CChenQiData0 &in, int g, bool crownOnly = false);

class CTabChenQiSect : public CEasyTableWnd {
  public:
    int FillTable() override;
    void AfterDataChange(int row, int col) override;
    CChenQiData0 *data = nullptr;
};

class CTabJHeZai : public CEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

class CTabDHeZai : public CEasyTableWnd {
  public:
    int FillTable() override;
    void AfterDataChange(int, int) override {}
    CChenQiData0 *data = nullptr;
};

class CTabHeZaiZuHe : public CEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

class CTabCaiLiaoInfo : public CGuiFanEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

class CTabJiSuanCtrl : public CEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

class CTabXuanJin : public CGuiFanEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

// Options of the drawing the input marks as current (its currentDrawing).
class CTabCSXX : public CEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
};

class CTabModPj : public CGuiFanEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
    CChenQiResult *result = nullptr;
};

class CTabOutRes : public CGuiFanEasyTableWnd {
  public:
    int FillTable() override;
    CChenQiData0 *data = nullptr;
    CChenQiResult *result = nullptr;
};
