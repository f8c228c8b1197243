/*
 * Gives beam dialogs their shared controls, data-file handling and preview, and carries a beam
 * item's calculation through to its written files. Controls are entered in a map by id and looked
 * up there later, so a dialog must add its grade combos before it connects, fills or reads them.
 * RunBeamItem and FinishBeamRun stand outside the class: the first checks the files and runs the
 * calculation, the second deals with what was written, and one KvRunFiles object carries the
 * outcome of the writes from one to the other.
 */
#include "beams/ui/beam_dlg.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dlghelpers.h"
#include "app/report_convert.h"
#include "corekit.h"
#include "corekit_qt/dtview.h"
#include "matcodes.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Defined here because the header only declares CBase_SGT, and destroying m_preview needs the
// complete type.
CBeamDlgBase::~CBeamDlgBase() = default;

// An unknown id and a control of another kind both give null, since qobject_cast fails on the
// wrong class.
template <class W> W *CBeamDlgBase::Find(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<W *>(it->second);
}

QLineEdit *CBeamDlgBase::Edit(int id) const {
    return Find<QLineEdit>(id);
}
QComboBox *CBeamDlgBase::Combo(int id) const {
    return Find<QComboBox>(id);
}
QCheckBox *CBeamDlgBase::Check(int id) const {
    return Find<QCheckBox>(id);
}

// The control is registered but not placed in a layout; that is left to the caller. The dialog is
// its Qt parent and deletes it.
QLineEdit *CBeamDlgBase::AddEdit(int id) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_controls[id] = e;
    return e;
}

QComboBox *CBeamDlgBase::AddCombo(int id) {
    auto *c = new QComboBox(this);
    c->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_controls[id] = c;
    return c;
}

QCheckBox *CBeamDlgBase::AddCheck(int id, const char *text) {
    auto *c = new QCheckBox(QString::fromUtf8(text), this);
    c->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_controls[id] = c;
    return c;
}

QComboBox *CBeamDlgBase::AddSpacingCombo() {
    QComboBox *c = AddCombo(kSpacingId);
    c->setEditable(true);
    for (const char *s : {"70", "80", "100", "150", "200"})
        c->addItem(QString::fromUtf8(s));
    return c;
}

QPushButton *CBeamDlgBase::AddButton(QBoxLayout *row, int id, const char *text,
                                     std::function<void()> slot) {
    auto *b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QStringLiteral("ctl%1").arg(id));
    // Push buttons in a QDialog are auto-default, so Enter in an edit field could otherwise press
    // one of them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [slot = std::move(slot)] { slot(); });
    row->addWidget(b);
    return b;
}

// The combos must already exist. activated comes only from a user's choice, so the selections
// RecordToControls makes do not start this again. After a refused value the controls stay as
// typed.
void CBeamDlgBase::ConnectGradeCombos() {
    for (int id : {kConcreteId, kMainBarId, kStirrupId})
        connect(Combo(id), QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            if (ControlsToRecord() == 1)
                RecordToControls();
        });
}

// The preview window is made only once, while the combos are filled on each call. The last
// arguments, 0 for main bars and 3 for stirrups, are the same ones ShowGrades passes when it
// selects a grade.
void CBeamDlgBase::InitPreviewAndGrades() {
    m_bInited = 1;
    if (!m_previewWnd)
        CreateDxfWnd(this, m_previewWnd, 914);
    FillConcreteCombo(G_guifan, Combo(kConcreteId));
    FillRebarCombo(G_guifan, Combo(kMainBarId), 0);
    FillRebarCombo(G_guifan, Combo(kStirrupId), 3);
}

void CBeamDlgBase::ShowGrades(int concrete, int mainBar, int stirrup) {
    SelectConcreteGrade(G_guifan, concrete, Combo(kConcreteId));
    SelectRebarGrade(G_guifan, mainBar, Combo(kMainBarId), 0);
    SelectRebarGrade(G_guifan, stirrup, Combo(kStirrupId), 3);
}

void CBeamDlgBase::ReadGrades(int *concrete, int *mainBar, int *stirrup) {
    ReadGradeCombo(G_guifan, concrete, Combo(kConcreteId), 0);
    ReadGradeCombo(G_guifan, mainBar, Combo(kMainBarId), 1);
    ReadGradeCombo(G_guifan, stirrup, Combo(kStirrupId), 1);
}

// The model is built complete before it replaces the old one. m_preview owns it and must outlive
// this call, because the window is given only a bare pointer.
void CBeamDlgBase::ShowPreview(const std::function<void(CBase_SGT *)> &draw) {
    auto model = std::make_unique<CBase_SGT>();
    model->New_MemDxf();
    model->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    model->Write_Tables();
    draw(model.get());
    m_preview = std::move(model);
    if (m_previewWnd) {
        m_previewWnd->SetDxf(m_preview.get());
        m_previewWnd->All();
    }
}

// The lambda keeps the pointer itself, so the record must live as long as the loss item may ask
// for it.
void CBeamDlgBase::OpenForLoss(CJsBaseData *record) {
    m_pLoss->Open(KvRecordLossItem([record] { return record; }, ItemDataPath));
}

// A cancelled dialog and a file the record refuses both return before the controls, the title or
// the item's data are touched.
bool CBeamDlgBase::LoadDataFile(CJsBaseData *record, const char *filter, const char *ext,
                                int flags) {
    const std::string path =
        KvFileDialog(true, filter, ext, std::string("*.") + ext, G_strWorkPath, flags);
    if (path.empty() || !record->LoadData(path.c_str()))
        return false;
    RecordToControls();
    setWindowTitle(QString::fromStdString(path));
    SaveItemData(record);
    return true;
}

void CBeamDlgBase::SaveDataFile(CJsBaseData *record, const char *filter, const char *ext, int flags,
                                bool refusedStops) {
    const std::string path =
        KvFileDialog(false, filter, ext, std::string("*.") + ext, G_strWorkPath, flags);
    if (path.empty())
        return;
    // ControlsToRecord stands first so that it runs whatever refusedStops says; the flag decides
    // only whether result 2 ends the save.
    if (ControlsToRecord() == 2 && refusedStops)
        return;
    if (!record->SaveData(path.c_str()))
        TellDataSaveFailed(path);
    setWindowTitle(QString::fromStdString(path));
}

void CBeamDlgBase::ShowItemReport(const CJsBaseData *record) {
    if (G_pBbView)
        G_pBbView->OpenReportFile((G_strWorkPath + record->GetRtfFileName(0)).c_str());
    accept();
}

// The advice to enter 0 is the whole tip under other codes; for 2010 the clause is put in front of
// it, and only then does the main-bar combo get a tip.
void CBeamDlgBase::SetCodeTips(QWidget *redistribution, const char *xiLimits) {
    std::string tip = "注意：\n    如果不调幅，请填0。";
    if (G_guifan == 2010) {
        const std::string code = GF_GetGuiFanName(2010, 1, 2);
        tip = "根据" + code +
              "第5.4.3条：\n钢筋混凝土梁支座或节点边缘截面的负弯矩调幅幅度不宜大于25%。\n"
              "弯矩调整后的梁端截面相对受压区高度" +
              xiLimits + "。\n" + tip;
        Combo(kMainBarId)
            ->setToolTip(QString::fromStdString("注意：\n    根据" + code +
                                                "第4.2."
                                                "1条第2款：\n梁、柱纵向受力普通钢筋应采用HRB400、HR"
                                                "B500、HRBF400、HRBF500\n钢筋。"));
    }
    redistribution->setToolTip(QString::fromStdString(tip));
}

bool FinishBeamRun(CJsBaseData *record, KvRunFiles &run, KvRunBook &report) {
    // What this run did not write goes first: the book never embeds an earlier run's drawing.
    run.RemoveUnwrittenResults(record);
    const std::string dxf = G_strWorkPath + record->GetDxfFileName(0);
    if (G_pCxView && record->GetResultCount() > 0 && run.WrittenOk(dxf))
        G_pCxView->ShowDxfFile(dxf.c_str());
    const std::string &book = report.Path();
    // The book is finished only if its text was written in this run. The result is then marked
    // against the same path, so a failed conversion counts against the run.
    if (record->GetResultCount() > 0 && run.WrittenOk(book))
        run.Written(book, KvFinishReport(report, &run) == 1);
    const std::string data = ItemDataPath(record->m_strFileName);
    // The data file is saved even after a failed calculation, and before KvEndRun, so that a
    // failed save still counts in the run's result.
    run.Written(data, record->SaveData(data.c_str()) != 0);
    return KvEndRun(run, *record); // clears a view left without its file
}

// The order matters: the files are checked before the calculation can write to them, the book
// exists before calc adds its text, and the cursor is restored before FinishBeamRun can tell a
// failure.
bool RunBeamItem(CJsBaseData *record, const std::function<bool(KvRunFiles &)> &calc,
                 bool waitCursor) {
    KvRunFiles run(*record, ItemDataPath(record->m_strFileName));
    if (!run.CheckWritable())
        return false;
    KvRunBook book(*record); // the book's text stays in this process until it is made
    if (waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = calc(run);
    if (waitCursor)
        QApplication::restoreOverrideCursor();
    // Its messages went to the message window; a run that did not finish ends as a failed
    // run, one stopped by a write that failed is told as that write.
    if (!done && !run.AnyFailed())
        run.Fail(kKvRunNotFinished);
    return FinishBeamRun(record, run, book);
}
