// CBeamDlgBase: what the continuous-beam and cross-beam dialogs share: their
// controls found by control id, the row of buttons, the live preview of the
// drawing, the three grade combos (concrete, main bars, stirrups), the
// data-file and report buttons and the code's notes on the controls.
#pragma once

#include "app/kvddx.h"
#include "app/kvmodal.h"
#include "dlgkit.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class CBase_SGT;
class CDxfWnd;
class CJsBaseData;
class KvRunBook;
class KvRunFiles;

class CBeamDlgBase : public CKvDialog {
    Q_OBJECT
  public:
    // Control ids of the grade combos and of the stirrup spacing.
    static constexpr int kConcreteId = 1176, kMainBarId = 1182, kStirrupId = 1248;
    static constexpr int kSpacingId = 1361;

    virtual void RecordToControls() = 0;
    // 1 done, 2 a value refused (nothing stored).
    virtual int ControlsToRecord() = 0;

    // The controls by id; null when the dialog has none of that kind.
    QLineEdit *Edit(int id) const;
    QComboBox *Combo(int id) const;
    QCheckBox *Check(int id) const;
    const CBase_SGT *PreviewModel() const { return m_preview.get(); }

  protected:
    using CKvDialog::CKvDialog;
    ~CBeamDlgBase() override;

    // A control with its id as object name ("ctl<id>").
    QLineEdit *AddEdit(int id);
    QComboBox *AddCombo(int id);
    QCheckBox *AddCheck(int id, const char *text);
    // The stirrup-spacing combo: editable, the usual spacings offered.
    QComboBox *AddSpacingCombo();
    // A button of the dialog's button row that calls `slot`.
    QPushButton *AddButton(QBoxLayout *row, int id, const char *text, std::function<void()> slot);

    // A grade picked reads the controls and shows them again (once, when the
    // combos are made).
    void ConnectGradeCombos();
    // Once the dialog starts: the preview window in place of control 914 and
    // the grade combos filled for the code in force.
    void InitPreviewAndGrades();
    void ShowGrades(int concrete, int mainBar, int stirrup);
    void ReadGrades(int *concrete, int *mainBar, int *stirrup);
    // A new preview drawn by `draw` into an empty model (text style "HZ").
    void ShowPreview(const std::function<void(CBase_SGT *)> &draw);

    // The data-file buttons: true when the record was read from the file
    // chosen (then shown, the title naming the file, saved as the item's data).
    bool LoadDataFile(CJsBaseData *record, const char *filter, const char *ext, int flags);
    // Saves the record in the file chosen; with `refusedStops` a refused value
    // saves nothing, else the values read so far are saved.
    void SaveDataFile(CJsBaseData *record, const char *filter, const char *ext, int flags,
                      bool refusedStops);
    // The item's first report in the report view; the dialog ends.
    void ShowItemReport(const CJsBaseData *record);

    // Notes of GB50010-2010 shown as tool tips under that code: the main-bar
    // grades (clause 4.2.1) and the support-moment redistribution (clause
    // 5.4.3, `xiLimits` the limits of the relative compression depth);
    // the redistribution note says to type 0 for none under every code.
    void SetCodeTips(QWidget *redistribution, const char *xiLimits);

    // The dialog's part in its project's lost lock, over the record it edits: 返回 and 取消
    // then close through it (KvItemDialogLoss::LeaveClosed).
    void OpenForLoss(CJsBaseData *record);

    KvDdx m_ddx;
    KvItemDialogLoss *m_pLoss = new KvItemDialogLoss(this);
    int m_bInited = 0;
    CDxfWnd *m_previewWnd = nullptr;
    std::unique_ptr<CBase_SGT> m_preview;

  private:
    template <class W> W *Find(int id) const;
    std::map<int, QWidget *> m_controls;
};

// The end of a beam item's run, failed or not, after its calculation wrote
// the book's text into `report` (made before the calculation, so that the text
// never reaches the project) and the drawings, and marked each write in `run`
// (and the run marked failed when the calculation did not finish): the books
// and drawings this run did not write removed, then the book finished (RTF
// with its drawings) and written, the record saved as the item's data file, the first drawing and
// the book shown, or their panes cleared when this run has no such file, and
// a failed write or run told (KvEndRun). A run whose data file could not be
// saved ends as a failed run. True when the run finished and every write of
// it succeeded: the dialog may close.
bool FinishBeamRun(CJsBaseData *record, KvRunFiles &run, KvRunBook &report);

// A beam item's whole run: every file of the item checked first (false, nothing touched, when one
// cannot be written), the book made in this process, `calc` run (under the wait cursor with
// `waitCursor`) marking each of its writes in the run, a calculation that returns false without a
// failed write ending as a failed run, then FinishBeamRun. True when the dialog may close.
bool RunBeamItem(CJsBaseData *record, const std::function<bool(KvRunFiles &)> &calc,
                 bool waitCursor = true);
