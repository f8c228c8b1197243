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
// reinforcement mode, the message list and the compute road. The dialogs are
// CMemberDlg<Rec, CSectionDlgBase>: their SyncFields begins with SyncSection.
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
    // The section type and the tips, once the record is shown.
    void RecordShownFirst() override;
    // The bound controls, then the stirrup spacing (a number within range) and
    // the report level; false (the refusal shown, nothing stored) when one
    // does not read.
    bool ReadControls() override;
    // The bound controls, the stirrup spacing and the report level.
    void ShowControls() override;
    // The values both section records hold, between the record and the members.
    template <class Rec> void SyncSection(Rec &r, KvFieldSync s);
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
    int m_nSpacing = 0, m_nReport = 0; // stirrup spacing (mm) and report level

  private:
    const DataFiles m_files;
    const int m_nCommand;
};

template <class Rec> void CSectionDlgBase::SyncSection(Rec &r, KvFieldSync s) {
    s(m_strDescription, r.m_strName);
    s(m_nB, r.m_nB);
    s(m_nH, r.m_nH);
    s(m_nBf, r.m_nBf);
    s(m_nHf, r.m_nHf);
    s(m_nBf1, r.m_nBf1);
    s(m_nHf1, r.m_nHf1);
    s(m_nAs, r.m_nAs);
    s(m_nSteam, r.m_nSteam);
    s(m_nReport, r.m_nReport);
    s(m_nSpacing, r.m_nStirrupS);
    if (s.toDialog) // the radio index, the record's mode less one
        m_nMode = r.m_nMode - 1;
    else
        r.m_nMode = m_nMode + 1;
}

extern template class CMemberDlg<BEAM_JS_STRUCT, CSectionDlgBase>;
extern template class CMemberDlg<ZHU_PJ_STRUCT, CSectionDlgBase>;

// ------------------------------------------------------------ beam section
class CBOXLJMJS : public CMemberDlg<BEAM_JS_STRUCT, CSectionDlgBase> {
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
class CBOXZJMJS : public CMemberDlg<ZHU_PJ_STRUCT, CSectionDlgBase> {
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
