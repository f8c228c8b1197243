// Dialogs of the roof and floor slab: the slab dialog CBOXSXBJS (input,
// compute road, slab files) and the two load-derivation dialogs. The dialogs
// only move values between the controls and the record and call the slab
// calculation of members/slab.h.
#pragma once

#include "app/dispatch.h"
#include "app/kvddx.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "dlgkit.h"
#include "members/slab.h"
#include "winapi.h"

#include <QComboBox>
#include <QPixmap>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

class CPlateButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

constexpr int ID_CALC_ROOF_SLAB_CMD = 33111;
constexpr int ID_CALC_FLOOR_SLAB_CMD = 33113;

// The handler of commands 33111 and 33113: sets the record's slab kind, binds
// the slab record to the current project item, runs the slab dialog on it and
// returns its result (IDOK / IDCANCEL); −1 for another command. With a main
// frame it runs through the shell's record-dialog pattern A (the frame's
// current item and new-item flag; `parent` and `newItem` are not used);
// without one it binds from G_ShellState, a new item when newItem is 1.
// Outside project mode the record works under "KV_Single_<command>".
int RunSlabCommand(int command, QWidget *parent, int newItem = 0);
// The binding of a member record when no main frame runs the command: the
// shell's binding (KvBindRecordToCurrentItem) from G_ShellState, a new item
// when newItem is 1, whose data file is written at once unless `saveNew` is
// false. Refused: the item's file was not read (the user has been told) and
// the command must stop.
KvItemBinding BindMemberRecord(CJsBaseData &rec, int command, int newItem, bool saveNew = true);
// Installs RunSlabCommand as the main frame's handler of 33111 and 33113.
void RegisterSlabCommands();
// A record never bound (or a single calculation's) gets the base of the
// command's single calculation before it writes files.
void EnsureMemberFileBase(CJsBaseData &rec, int command);

// What the slab dialogs need of the shell; each may be replaced (tests).
struct KvSlabHooks {
    // Sends a command to the main window (default: G_pMainFrame->OnCommand).
    std::function<void(int id)> sendCommand;
    // Offers the record's results (default: first drawing in the drawing view
    // and its report in the report view).
    std::function<void(CJsBaseData *record)> showResults;
};
KvSlabHooks &SlabHooks();

// The handler of a member command whose dialog takes the record through
// `member`: with a main frame the shell's pattern A; without one the binding
// from G_ShellState (BindMemberRecord) and the dialog on it. IDCANCEL without
// a dialog when the item's file was refused.
template <class Dlg, class Rec>
int RunMemberCommand(int command, Rec &rec, QWidget *parent, int newItem,
                     std::type_identity_t<Rec * Dlg::*> member) {
    if (G_pMainFrame)
        return KvRunRecordDialog<Dlg, Rec>(*G_pMainFrame, command, rec, member);
    if (SlabHooks().showResults)
        SlabHooks().showResults(nullptr); // hides the previous item's result choice
    if (BindMemberRecord(rec, command, newItem) == KvItemBinding::Refused)
        return IDCANCEL;
    Dlg dlg(parent);
    dlg.*member = &rec;
    return KvDoModal(&dlg);
}

// Edge pictures: 0 hinged, 1 fixed, 2 elastic.
QPixmap SlabEdgePicture(int kind);

// The edge combos of a plate for its force method: the plastic method offers
// hinged and fixed (an elastic edge becomes fixed, in `edges` too) and hides
// the fixity ratio; the elastic method offers all three and shows the fixity
// ratio while an edge is elastic.
void UpdateEdgePictures(QComboBox *const edge[4], int edges[4], int method, QWidget *fix,
                        QWidget *fixLabel);
// The edge codes into the combos (a code a combo does not offer shows none).
void ShowEdges(QComboBox *const edge[4], const int edges[4]);
// The combos' choices into the edge codes.
void ReadEdges(QComboBox *const edge[4], int edges[4]);
// β as typed, kept within 1 … 2: into *beta and shown so in the edit; a text
// that is not a number leaves both alone.
void ClampBeta(QLineEdit *edit, float *beta);

// What a member dialog says when its calculation failed: the line for its
// message pane and the message box (shown by TellFailedRun, which returns 0).
// The box blames the data only where the calculation ran and failed; a run
// whose "Message.Box" could not be made was told by that file's box.
extern const char *const kFailedRunLine;
int TellFailedRun();

// Refills the list from the run's "Message.Box" (tabs as blanks);
// empty when the last run did not write it (kvmembers::ReadMessageBox).
void FillListFromMessageBox(QListWidget *list);

// The result road of a member dialog: a pen over a new in-memory drawing (text
// style "HZ"), `write` with the record's report file (null when it cannot be
// created) and the pen, the drawing saved under the record's first DXF name and
// shown in the drawing view, the report finished (RTF with its drawings) and
// the RTF part beside it joined where this run wrote one (entered in `files`);
// any other part there is left as it is. Each write is entered in `files`; a
// file not written is not shown. Returns 1 when the report and the drawing were written.
int WriteMemberResults(const CJsBaseData &r, KvRunFiles &files,
                       const std::function<void(FILE *, CBase_SGT *)> &write);
// The files of a member run (data file, report, drawing), checked before it:
// false (told, nothing touched) when one cannot be written.
bool CheckMemberRun(const CJsBaseData &r, KvRunFiles *files);
// Saves the record as its data file, entered in `files`, then ends the run
// (KvEndRun). Returns 1 when every write of the run succeeded.
int SaveMemberRun(CJsBaseData &r, KvRunFiles &files);

// Controls found by their resource ids (object name = the id).
class CSlabDlgBase : public CKvDialog {
    Q_OBJECT
  public:
    // The buttons of every member dialog (AddDataButtons, AddCloseButtons).
    enum ButtonId : int {
        IDC_COMPUTE = 1359,
        IDC_LOAD = 3086,
        IDC_SAVE = 1377,
        IDC_SHOWDRAWING = 3089,
        IDC_SHOWREPORT = 3091,
        IDC_OK = 1,
        IDC_CANCEL = 2
    };

    explicit CSlabDlgBase(QWidget *parent = nullptr) : CKvDialog(parent) {}
    QWidget *Ctl(int id) const; // the control of a resource id, null when none

    // The handlers of the buttons AddDataButtons and AddCloseButtons make.
    virtual int OnCompute() { return 0; }
    virtual void OnLoadFile() {}
    virtual void OnSaveFile() {}
    virtual void OnShowDrawing() {}
    virtual void OnShowReport() {}
    virtual void OnOK() {}
    virtual void OnCancel() {}

  protected:
    void Reg(QWidget *w, int id);
    // Enter moves the focus to the next control instead of closing the dialog:
    // true when the key was taken.
    bool EnterMovesOn(QKeyEvent *e);
    // A label and an edit in the next row of a two-column grid.
    QLineEdit *AddRowEdit(QGridLayout *form, int &row, int id, const char *label, int labelId = 0);
    // A check box over both columns of the next row of a two-column grid.
    QCheckBox *AddRowCheck(QGridLayout *form, int &row, int id, const char *text);
    // A label and a combo in the next row of a two-column grid.
    QComboBox *AddRowCombo(QGridLayout *form, int &row, int id, const char *label);
    // A push button (not a default button) at (r, c) of a grid.
    QPushButton *AddGridButton(QGridLayout *grid, int id, const char *text, int r, int c);
    // The two columns of a member dialog: the inputs on the left (its form grid
    // returned, the column in *left) and the results on the right (*right).
    QGridLayout *AddColumns(QVBoxLayout **left, QVBoxLayout **right);
    // A second input column beside `left` (from AddColumns), for dialogs whose
    // inputs would not fit a laptop screen's height in one; returns its grid.
    QGridLayout *AddInputColumn(QVBoxLayout *left);
    // The button grid under `column`: 计算 (1359) and `second` in row 0, 读数据
    // (3086) and 存数据 (1377) in row 1, 查简图 (3089) and 查报表 (3091) in row 2,
    // each but `second` wired to its handler above.
    QGridLayout *AddDataButtons(QVBoxLayout *column, int secondId, const char *second);
    // 返回 (1) and 取消 (2) in `row`, wired to OnOK and OnCancel.
    void AddCloseButtons(QGridLayout *grid, int row);
    // The fixity ratio (3217/3220, bound 0 … 1) in `row` and β (3238/1193) in the
    // row below; returns the β edit.
    QLineEdit *AddFixityAndBeta(QGridLayout *grid, QWidget *owner, int row, KvDdx &ddx,
                                float *fixity);
    // The edge combos of a plate (bottom, right, top, left: 1024, 1041, 1056,
    // 1064) around its picture (1195) in `grid`; returns the picture.
    CPlateButton *AddEdgeGrid(QGridLayout *grid, QComboBox *edge[4]);
    // The message list (1115) of a member dialog at the top of `column`.
    QListWidget *AddMessageList(QVBoxLayout *column, int minWidth, int minHeight);
    std::map<int, QWidget *> m_ctl;
};

// What the member dialogs (slab, walls, door-frame walls, sections) share:
// the record and its data files, the grade combos, the result and close
// buttons and Enter moving on.
class CMemberDlgBase : public CSlabDlgBase {
    Q_OBJECT
  public:
    explicit CMemberDlgBase(QWidget *parent = nullptr)
        : CSlabDlgBase(parent), m_pLoss(new KvItemDialogLoss(this)) {}
    virtual int ControlsToRecord() = 0; // 1, or 0 when data exchange fails
    virtual int RecordToControls() = 0; // 1
    void OnSaveFile() override;
    void OnShowDrawing() override; // "查简图": closes and offers the results
    void OnShowReport() override;  // "查报表"
    // A grade chosen: the controls through the record and back.
    void OnGradeChanged();
    // "返回": the controls read, then closes (as cancelled) once the changes
    // were saved or dropped; after the project's lost lock, once KvItemDialogLoss::MayClose.
    void OnOK() override;
    // Closes (as cancelled) once the controls read and the changes were saved
    // or dropped; after the project's lost lock, as OnOK.
    void OnCancel() override;
    // The dialog's part in its project's lost lock.
    KvItemDialogLoss &Loss() const { return *m_pLoss; }

  protected:
    struct DataFiles {
        const char *filter, *ext, *initial;
    };
    virtual CJsBaseData *Record() const = 0;
    virtual DataFiles Files() const = 0;
    // The user's data file of the record's kind: the path, "" when cancelled.
    std::string ChooseFile(bool open) const;
    // "读数据": the chosen file into the record and the controls, its path as the
    // caption. False when cancelled or the file was refused (nothing changes).
    bool LoadChosenFile();
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent *e) override;
    // The concrete and bar grade combos (1176, 1182) and, with a stirrup label,
    // the stirrup grade combo (1248) in the next rows of the form.
    void AddGradeCombos(QGridLayout *form, int &row, const char *conLabel, const char *reinLabel,
                        const char *stirrupLabel = nullptr);
    // Each grade chosen goes through OnGradeChanged.
    void FollowGradeChoices();
    // The grade lists of the code year in force (bars of kind m_nRebarKind).
    void FillGradeCombos();
    // Grades (concrete C-number, bar and stirrup grade numbers) into the combos
    // and back; the stirrup's only where the dialog has its combo.
    void ShowGrades(int con, int rein, int stirrup = 0);
    void ReadGrades(int *con, int *rein, int *stirrup = nullptr);
    // Before a run: false, with "数据不对!", when the controls do not read.
    bool ReadForRun();
    // As the dialog starts on its record: the lost lock's box asks it about its values.
    void OpenForLoss();
    // 返回 or 取消 after the project's lost lock: the controls read, closed (as cancelled) where
    // KvItemDialogLoss::MayClose, never with the save question. False while the lock holds.
    bool LeavesClosed();
    // The shown run's results out of the dialog (its message list), as its lock's loss closes it.
    virtual void ClearResults();

    // The steps of the record exchange of CMemberDlg<Rec> that a dialog or a
    // family of dialogs adds to or changes.
    // The controls into the members: false (the refusal shown) when one holds
    // no valid value.
    virtual bool ReadControls() { return m_ddx.UpdateData(true); }
    // The members into the controls.
    virtual void ShowControls() { m_ddx.UpdateData(false); }
    // After the members and grades went into the record: what else the
    // dialog's controls give it.
    virtual void OwnToRecord() {}
    // After the members and grades came from the record, before they are shown:
    // what else the dialog takes from it.
    virtual void OwnToControls() {}
    // When the dialog starts, after the record was shown.
    virtual void RecordShownFirst() {}

    KvDdx m_ddx;
    QComboBox *m_con = nullptr, *m_rein = nullptr, *m_stirrup = nullptr;
    int m_nRebarKind = 1; // the FillRebarCombo / SelectRebarGrade kind of the bars

  private:
    KvItemDialogLoss *m_pLoss;
};

// Natural frequency ω (1/s) of a plate of these arguments.
float PlateNaturalFrequency(const PlateOmegaArgs &a);

// A member dialog over its record Rec (slab, walls, door-frame walls, sections)
// on the dialog base Base of its family: the command handler binds the record,
// else the dialog edits `fallback`. The dialog's own members (SyncFields) and
// the grade combos are exchanged with the record, through the hooks of
// CMemberDlgBase; accepting is OnOK, closing OnCancel.
template <class Rec, class Base = CMemberDlgBase> class CMemberDlg : public Base {
  public:
    // baseArgs: what Base takes after the parent.
    template <class... BaseArgs>
    CMemberDlg(QWidget *parent, Rec &fallback, BaseArgs &&...baseArgs)
        : Base(parent, std::forward<BaseArgs>(baseArgs)...), m_fallback(fallback) {}

    Rec *m_pRecord = nullptr; // set by the command handler
    int m_nKind = 0;          // the record's kind, as last shown

    // 1, or 0 when a control holds no valid value (the refusal shown).
    int ControlsToRecord() override;
    int RecordToControls() override; // 1
    // Natural frequency ω (1/s) of a plate record as it stands (a member template,
    // left out of the explicit instantiation for a record that is no plate).
    template <PlateRecord R = Rec> float NaturalFrequency() const {
        static_assert(std::is_same_v<R, Rec>, "a record's own frequency only");
        return PlateNaturalFrequency(m_pRecord->OmegaArgs());
    }

  protected:
    CJsBaseData *Record() const override { return m_pRecord; }
    // The record (the fallback when none is bound), the grade lists of the code
    // year in force, the record shown.
    void OnInitDialog() override;
    // The dialog's own members from (true) or into (false) the record.
    virtual void SyncFields(KvFieldSync s) = 0;

  private:
    Rec &m_fallback;
};

template <class Rec, class Base> void CMemberDlg<Rec, Base>::OnInitDialog() {
    if (!m_pRecord)
        m_pRecord = &m_fallback;
    this->FillGradeCombos();
    RecordToControls();
    this->RecordShownFirst();
    this->OpenForLoss();
}

template <class Rec, class Base> int CMemberDlg<Rec, Base>::ControlsToRecord() {
    if (!m_pRecord || !this->ReadControls())
        return 0;
    Rec &r = *m_pRecord;
    SyncFields({false});
    if constexpr (requires { r.m_nStirrup; })
        this->ReadGrades(&r.m_nCon, &r.m_nRein, &r.m_nStirrup);
    else
        this->ReadGrades(&r.m_nCon, &r.m_nRein);
    this->OwnToRecord();
    return 1;
}

template <class Rec, class Base> int CMemberDlg<Rec, Base>::RecordToControls() {
    if (!m_pRecord)
        return 1;
    const Rec &r = *m_pRecord;
    m_nKind = r.m_nKind;
    SyncFields({true});
    if constexpr (requires { r.m_nStirrup; })
        this->ShowGrades(r.m_nCon, r.m_nRein, r.m_nStirrup);
    else
        this->ShowGrades(r.m_nCon, r.m_nRein);
    this->OwnToControls();
    this->ShowControls();
    return 1;
}

extern template class CMemberDlg<BAN_JS_STRUCT>;

// The fields the slab and wall dialogs share with their records.
template <class Dlg, class Rec> void SyncPlateFields(Dlg &d, Rec &r, KvFieldSync s) {
    s(d.m_strDescription, r.m_strName);
    s(d.m_nEdge, r.m_nEdge);
    s(d.m_nCorner, r.m_nCorner);
    s(d.m_fQ, r.m_fQ);
    s(d.m_fA, r.m_fA);
    s(d.m_fB, r.m_fB);
    s(d.m_fKMid, r.m_fKMid);
    s(d.m_fKSup, r.m_fKSup);
    s(d.m_nSteam, r.m_nSteam);
    s(d.m_nMethod, r.m_nMethod);
    s(d.m_fFixity, r.m_fFixity);
}

// ------------------------------------------------------------ slab dialog
class CBOXSXBJS : public CMemberDlg<BAN_JS_STRUCT> {
    Q_OBJECT
  public:
    explicit CBOXSXBJS(QWidget *parent = nullptr);

    void UpdateEdgeCombos();
    void RefreshMethodControls();

    // Returns 1 when the calculation completed and its report, drawing and
    // data file were written; 0 when the data were refused, a file of the item
    // cannot be written, the calculation failed or a write failed (told).
    int OnCompute() override;
    void OnLoadFile() override;
    void OnDeriveLoads();
    // "墙体验算>>": the slab's support moments and edge loads into the check
    // dialog of the walls under it, which then runs.
    int OnCheckWalls();
    void OnShowDrawing() override; // "查简图"
    void OnShowReport() override;  // "查报表"
    void OnMethod(int method);
    void OnEdgeChanged(int edge);
    void OnBetaKillFocus();

    QListWidget *MessageList() const { return m_list; }

    // Members mirrored by the controls.
    std::string m_strDescription;
    float m_fBanNo = 1, m_fA = 6, m_fB = 6, m_fQ = 0, m_fT = 300;
    float m_fKMid = 1, m_fKSup = 1, m_fAs = 30;
    float m_fMEdgeIn[4] = {0, 0, 0, 0};
    int m_nSteam = 0, m_nLoadDerive = 0, m_nMethod = -1;
    float m_fTw = 300, m_fFixity = 0.8f, m_fShearFactor = 1.0f;
    int m_nEdge[4] = {1, 1, 1, 1};
    int m_nCorner[4] = {0, 0, 0, 0};

  protected:
    void OnInitDialog() override;
    DataFiles Files() const override;

  private:
    void SyncFields(KvFieldSync s) override;
    // The edge combos, then the bindings with the description, the force
    // method radios and β (DdxSave); shown: DdxLoad, the plate and the method.
    bool ReadControls() override;
    void ShowControls() override;
    void OwnToRecord() override;
    void OwnToControls() override;
    QLineEdit *Edit(int id) const;
    void RefillMessageList();
    void UpdatePlate();
    bool DdxSave();
    bool DdxLoad();

    QListWidget *m_list = nullptr;
    QComboBox *m_edge[4] = {nullptr, nullptr, nullptr, nullptr};
    QLineEdit *m_desc = nullptr;
    QLineEdit *m_beta = nullptr;
    QRadioButton *m_elastic = nullptr;
    QRadioButton *m_plastic = nullptr;
    CPlateButton *m_plate = nullptr;
    QLabel *m_loadLabel = nullptr;
    QLabel *m_upNote = nullptr;
    bool m_bLoading = false;
};

// ------------------------------------------------------------ load dialogs
class CSlabLoadDlg : public CSlabDlgBase {
    Q_OBJECT
  public:
    explicit CSlabLoadDlg(QWidget *parent = nullptr) : CSlabDlgBase(parent) {}
    BAN_JS_STRUCT *m_pRecord = nullptr;
    virtual void RecordToControls() = 0;
    virtual void ControlsToRecord() = 0;
    // "计算": 1 when the design load was computed and written into the record.
    virtual int OnCalcLoad() = 0;

  protected:
    QLineEdit *AddEdit(class QFormLayout *form, int id, const char *label, float *member,
                       bool ranged = false, float lo = 0, float hi = 0);
    QWidget *Buttons(int tableId);
    KvDdx m_ddx;
};

// Roof load: q = 1.2(g1 + tf/1000·γf + γs·hs + g2) + qe.
class CDlgDingBanHz : public CSlabLoadDlg {
    Q_OBJECT
  public:
    explicit CDlgDingBanHz(QWidget *parent = nullptr);
    void RecordToControls() override;
    void ControlsToRecord() override;
    int OnCalcLoad() override;
    float m_fSelfWeight = 0, m_fFinishT = 0, m_fFinishGamma = 0, m_fOther = 0, m_fQe = 0;
    float m_fSoilGamma = 0, m_fSoilT = 0, m_fResult = 0;

  protected:
    void OnInitDialog() override;
};

// Floor load by protection class and building form.
class CDlgDiBanHZ : public CSlabLoadDlg {
    Q_OBJECT
  public:
    explicit CDlgDiBanHZ(QWidget *parent = nullptr);
    void RecordToControls() override;
    void ControlsToRecord() override;
    int OnCalcLoad() override;
    void ShowClause494();
    float m_fW = 0, m_fArea = 0, m_fQe = 0, m_fBuoyancy = 0, m_fBase = 0, m_fSoilT = 0;
    float m_fSoilGamma = 0, m_fResult = 0;
    int m_nClass = 0, m_nForm = 0;

  protected:
    void OnInitDialog() override;
};
