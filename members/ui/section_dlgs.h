// Dialogs of the beam section (CBOXLJMJS) and the column section (CBOXZJMJS):
// they move values between the controls and the record and run the section
// designs of members/beam_section.h and members/column_section.h.
#pragma once

#include "members/beam_section.h"
#include "members/column_section.h"
#include "members/ui/slab_dlgs.h"

#include <QPushButton>

class QScrollBar;

constexpr int ID_CALC_BEAM_SECTION_CMD = 33122;
constexpr int ID_CALC_COLUMN_SECTION_CMD = 33123;

// The handler of commands 33122 and 33123: the record of the command bound to
// the current item and its dialog (pattern A); returns the dialog's answer, −1
// for another command. With a main frame through the shell's pattern; without
// one the binding comes from G_ShellState, a new item when newItem is 1.
int RunSectionCommand(int command, QWidget *parent, int newItem = 0);
// Installs RunSectionCommand for 33122 and 33123.
void RegisterSectionCommands();

// Picture of a section shape (SectionSketch types: rectangle, T, I, circle).
class CSectionPicture : public QPushButton {
    Q_OBJECT
  public:
    explicit CSectionPicture(QWidget *parent = nullptr);
    void SetShape(int type);
    int Shape() const { return m_nShape; }
    static QPixmap Picture(int type, int size);

  protected:
    void paintEvent(QPaintEvent *e) override;

  private:
    int m_nShape = 0;
};

// What both section dialogs share beyond the member dialog base: the sizes,
// the spacing and report-level combos beside the grade combos, the
// reinforcement mode, the message list and the compute road.
class CSectionDlgBase : public CMemberDlgBase {
    Q_OBJECT
  public:
    // command: 33122 or 33123; rebarKind: the kind of FillRebarCombo /
    // SelectRebarGrade of the main bars.
    CSectionDlgBase(QWidget *parent, DataFiles files, int command, int rebarKind)
        : CMemberDlgBase(parent), m_files(files), m_nCommand(command) {
        m_nRebarKind = rebarKind;
    }

    virtual void UpdateSectionType() = 0;
    CJsBaseData *Record() const override = 0;
    // "计算": 1 when the design completed and its report and drawing were
    // written; 0 when the data were refused or the design failed (the list,
    // a message box, the report and the drawing say so).
    int OnCompute() override = 0;
    void OnLoadFile() override;
    QListWidget *MessageList() const { return m_list; }
    CSectionPicture *PictureButton() const { return m_picture; }

    int m_nB = 0, m_nH = 0, m_nBf = 0, m_nHf = 0, m_nBf1 = 0, m_nHf1 = 0, m_nAs = 0;
    int m_nMode = 0;

  protected:
    DataFiles Files() const override { return m_files; }
    // The grade combos filled, the record shown, the section type and tips set
    // (the record must be bound first).
    void OnInitDialog() override;
    // The values both section records hold, from the record into the members
    // and combos (shown by the next UpdateData(false)).
    template <class Rec> void CommonToControls(Rec &r);
    // Reads every control; false (nothing changed, the refusal shown) when one
    // holds no valid value. Then the shared values into the record.
    template <class Rec> bool CommonToRecord(Rec &r);
    template <class Rec> void SyncCommon(Rec &r, KvFieldSync s);
    // Grade combos, spacing combo and report-level combo in the form.
    void AddGradeRows(QGridLayout *form, int &row, const QStringList &spacings, int reportId);
    // The radio pair of the reinforcement mode (1258, 1260) bound to *mode.
    void AddModeRadios(QGridLayout *form, int &row, const char *first, const char *second,
                       int *mode);
    // The steam-curing box, then the message list, the data buttons (with the
    // hidden "生成报表" reportBtnId), the close buttons and the load note.
    void AddSteamListAndButtons(QGridLayout *form, int &row, QVBoxLayout *right, int reportBtnId);
    // The design into "Message.Box", the list refilled, the report and drawing
    // written and the record saved as the item's data. 1 when it completed.
    int RunDesign(const std::function<int()> &calc,
                  const std::function<void(FILE *, CBase_SGT *)> &write);
    // The spacing combo's text, read as "%d"; false when it holds no number.
    bool ReadSpacing(int *s) const;
    void SetTips();

    QListWidget *m_list = nullptr;
    QComboBox *m_spacing = nullptr, *m_report = nullptr;
    CSectionPicture *m_picture = nullptr;
    std::string m_strDescription;
    int m_nSteam = 0;

  private:
    const DataFiles m_files;
    const int m_nCommand;
};

// A section dialog over its record Rec (the command handler binds it, else
// the dialog edits `fallback`): the shared values and the dialog's own fields
// (SyncFields) exchanged with the record; accepting is OnOK, closing OnCancel.
template <class Rec> class CSectionDlg : public CSectionDlgBase {
  public:
    CSectionDlg(QWidget *parent, Rec &fallback, DataFiles files, int command, int rebarKind)
        : CSectionDlgBase(parent, files, command, rebarKind), m_fallback(fallback) {}
    Rec *m_pRecord = nullptr; // set by the command handler

    int ControlsToRecord() override;
    int RecordToControls() override;
    CJsBaseData *Record() const override { return m_pRecord; }

  protected:
    void OnInitDialog() override;
    // The dialog's own members from (true) or into (false) the record.
    virtual void SyncFields(KvFieldSync s) = 0;
    // After the members are shown: what the dialog's own controls show of the record.
    virtual void OwnToControls() {}
    // After the members are read: what the dialog's own controls give the record.
    virtual void OwnToRecord() {}

  private:
    Rec &m_fallback;
};
extern template class CSectionDlg<BEAM_JS_STRUCT>;
extern template class CSectionDlg<ZHU_PJ_STRUCT>;

// ------------------------------------------------------------ beam section
class CBOXLJMJS : public CSectionDlg<BEAM_JS_STRUCT> {
    Q_OBJECT
  public:
    explicit CBOXLJMJS(QWidget *parent = nullptr);

    void UpdateSectionType() override;
    int OnCompute() override;

    int m_nJoint = 0;
    float m_fM = 0, m_fV = 0, m_fT = 0, m_fZeta = 1.2f, m_fSpan = 0, m_fShearAdj = 0.8f;

  private:
    void SyncFields(KvFieldSync s) override;
    void OwnToControls() override;
    void OwnToRecord() override;
    QComboBox *m_type = nullptr;
};

// ------------------------------------------------------------ column section
class CBOXZJMJS : public CSectionDlg<ZHU_PJ_STRUCT> {
    Q_OBJECT
  public:
    explicit CBOXZJMJS(QWidget *parent = nullptr);

    void UpdateSectionType() override;
    int OnCompute() override;
    // Line up (−1) or line down (+1) of the section-type scroll bar.
    void OnTypeScroll(int step);
    void OnPDelta();
    void OnOK() override;

    int m_nD = 0, m_nPDelta = 0, m_nSeismic = 0;
    float m_fL0 = 0, m_fMx = 0, m_fMy = 0, m_fN = 0, m_fVx = 0, m_fVy = 0;
    float m_fMx1 = 0, m_fMx2 = 0, m_fMy1 = 0, m_fMy2 = 0;

  protected:
    void OnInitDialog() override;

  private:
    void SyncFields(KvFieldSync s) override;
    void OwnToControls() override;
    QScrollBar *m_scroll = nullptr;
    QComboBox *m_seismic = nullptr;
};
