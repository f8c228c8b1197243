// Small pieces many dialogs share: the grade-combo helpers (concrete and
// rebar grades for the design-code year in force), the slab-plan button
// CPlateButton, the picture dialog CDlgHelp and the title dialog CDlgBBT.
// (The go-to-line dialog CDlgGoTo is in app/dlg_goto.h, beside its report view.)
#pragma once

#include "app/kvmodal.h"

#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QTabBar;

// ------------------------------------------------------------ grade combos
// Rebar list kind: 0 and 1 longitudinal bars (each dialog uses one of them),
// 2 as 0, 3 stirrups. Code years: 2002, 2008, 2010, 89, 96 (corekit G_guifan).

// The rebar grade numbers in display order for a code year and kind; returns
// the length (0 for a year not in the table).
int GetRebarGradeList(int code, std::vector<int> &list, int kind);
// Empties the combo and adds the rebar signs of the kind's list (under 2010
// with kind 0 or 2 the entries after the fourth carry a leading "*"); no entry
// is selected. A null combo does nothing.
void FillRebarCombo(int code, QComboBox *combo, int kind);
// Selects the first entry whose sign contains the sign of `grade`; nothing is
// selected anew when none does.
void SelectRebarGrade(int code, int grade, QComboBox *combo, int kind);
// Empties the combo and adds the concrete signs of the code year; no entry selected.
void FillConcreteCombo(int code, QComboBox *combo);
// Selects the first entry whose sign is contained in the sign of `grade`.
void SelectConcreteGrade(int code, int grade, QComboBox *combo);
// The grade number whose sign the text contains, searched in `code` first and
// then in every other code year; 1 when none. kind 1 rebar, otherwise concrete.
int GetGradeFromText(int code, const std::string &text, int kind);
// Stores GetGradeFromText of the selected entry's text into *grade.
void ReadGradeCombo(int code, int *grade, QComboBox *combo, int kind);

// ------------------------------------------------------------ slab plan button
// Shows a slab's plan with its edge conditions. Edge kinds (bottom, right,
// top, left): 0 plain edge, 1 single hatch, 2 cross hatch, other values draw
// nothing. Corner flags (bottom-left, bottom-right, top-right, top-left):
// non-zero draws a corner square.
class CPlateButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CPlateButton(QWidget *parent = nullptr);
    void SetEdges(const int edges[4], const int corners[4]);
    int m_nEdge[4] = {0, 0, 0, 0};
    int m_nCorner[4] = {0, 0, 0, 0};
    // Draws the plan into the rectangle r (also used by paintEvent).
    void DrawPlate(QPainter &p, const QRect &r) const;

  protected:
    void paintEvent(QPaintEvent *e) override;
};

// ------------------------------------------------------------ help pictures
// The pictures of CDlgHelp by name. The modules that own a picture register
// it; a name with no registration is looked for as "<name>.png" in the
// program directory's "res/" folder.
void RegisterHelpPicture(const std::string &name, std::function<QPixmap()> maker);
QPixmap LoadHelpPicture(const std::string &name); // null when there is none

class CDlgHelp : public CKvDialog {
    Q_OBJECT
  public:
    CDlgHelp(QWidget *parent, const char *name);                     // one page
    CDlgHelp(QWidget *parent, const char *name1, const char *name2); // two pages
    void SetTitle(const char *title);
    void SetTitles(const char *title1, const char *title2);
    // Runs the dialog; IDCANCEL without showing it when a picture is missing.
    int DoModal();
    bool IsValid() const { return m_bValid; }

    QPushButton *Picture(int i) const { return i == 0 ? m_pic1 : m_pic2; } // 1282, 1008
    QTabBar *Tabs() const { return m_tab; }
    void OnSelChange(int index);
    void FitToPicture();

  protected:
    void OnInitDialog() override;

  private:
    void Build(const char *name1, const char *name2);
    QPushButton *m_pic1 = nullptr;
    QPushButton *m_pic2 = nullptr;
    std::string m_strTitle1 = "帮助图片1", m_strTitle2 = "帮助图片2";
    int m_nPages = 1;
    QTabBar *m_tab = nullptr;
    bool m_bValid = true;
};

// ------------------------------------------------------------ title
class CDlgBBT : public CKvDialog {
    Q_OBJECT
  public:
    explicit CDlgBBT(QWidget *parent = nullptr);
    std::string m_strBBT = "***梁计算书";
    QLineEdit *Edit() const { return m_edit; } // 1001
    QPushButton *OkButton() const { return m_ok; }

  protected:
    void OnInitDialog() override;

  private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
};
