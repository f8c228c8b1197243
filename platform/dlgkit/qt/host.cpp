// The module host dialog.
#include "dlgkit.h"

#include "corekit_qt/dtview.h"
#include "winapi.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace {
enum View { kInputView = 0, kResultView = 1, kModifyView = 2 };

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}
} // namespace

CDlgJiSuan::CDlgJiSuan(QWidget *parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pActInput = bar->addAction(QStringLiteral("输入数据"), this, [this] { ShowInput(); });
    m_pActJisuan = bar->addAction(QStringLiteral("计  算"), this, [this] { OnJisuan(); });
    m_pResultMenu = new QMenu(this);
    m_pActResult = bar->addAction(QStringLiteral("计算结果"));
    m_pActResult->setMenu(m_pResultMenu);
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(m_pActResult)))
        b->setPopupMode(QToolButton::InstantPopup);
    m_pActModify = bar->addAction(QStringLiteral("配筋修改"), this, [this] { ShowModify(); });
    m_pActBook = bar->addAction(QStringLiteral("计算书"), this, [this] { OpenBook(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("确  定"), this, [this] { accept(); });
    bar->addAction(QStringLiteral("取  消"), this, [this] { reject(); });
    lay->addWidget(bar);

    m_pStack = new QStackedWidget(this);
    lay->addWidget(m_pStack, 1);
    m_pStack->addWidget(new QWidget(m_pStack)); // the input dialog takes this place
    m_pResultView = new QSplitter(Qt::Horizontal, m_pStack);
    m_pPreview = new CDxfWnd(m_pResultView);
    m_pStack->addWidget(m_pResultView);
    m_pStack->addWidget(new QWidget(m_pStack)); // the modification dialog takes this place
    resize(1000, 720);
    UpdateActions();
}

CDlgJiSuan::~CDlgJiSuan() {
    // The dialogs belong to the caller: give them back before the host's
    // widgets (their parents) go.
    for (CDlgBase *d : {m_pDlgInput, m_pDlgModify, m_pDlgOption})
        if (d && d->parent())
            d->setParent(nullptr);
    if (m_pPreview)
        m_pPreview->SetDxf(nullptr);
}

int CDlgJiSuan::SetupModule() {
    if (m_bSetUp)
        return 1;
    if (!m_pDlgInput)
        return 0;
    m_pData = m_pDlgInput->GetDataObj();
    m_pCalc = m_pDlgInput->GetCalcObj();
    m_pResult = m_pDlgInput->GetResultObj();
    if (!m_pData || !m_pCalc)
        return 0;
    m_bSetUp = true;
    setWindowTitle(Q(m_pData->moduleTitle));

    // The module's data file, when one was saved before; the dialogs then show it.
    m_pData->LoadData_Ex();
    m_bComputed = m_pResult && m_pResult->LoadData_Ex(m_pData) == 1;

    auto place = [this](CDlgBase *dlg, int view) {
        QWidget *old = m_pStack->widget(view);
        dlg->setParent(m_pStack, Qt::Widget);
        m_pStack->insertWidget(view, dlg);
        m_pStack->removeWidget(old);
        delete old;
    };
    place(m_pDlgInput, kInputView);
    m_pDlgInput->CreateDlg();
    m_pDlgInput->InitDlg();
    if (m_pDlgOption) {
        m_pDlgOption->setParent(m_pResultView, Qt::Widget);
        static_cast<QSplitter *>(m_pResultView)->addWidget(m_pDlgOption);
        static_cast<QSplitter *>(m_pResultView)->setStretchFactor(0, 1);
        m_pDlgOption->CreateDlg();
        m_pDlgOption->InitDlg();
    }
    if (m_pDlgModify) {
        place(m_pDlgModify, kModifyView);
        m_pDlgModify->CreateDlg();
        m_pDlgModify->InitDlg();
    }
    m_pStack->setCurrentIndex(kInputView);
    if (m_bComputed)
        m_pDlgInput->LoadPrompt(0);
    UpdateActions();
    return 1;
}

int CDlgJiSuan::DoModal() {
    if (!SetupModule())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CDlgJiSuan::ShownView() const {
    return m_pStack->currentIndex();
}

void CDlgJiSuan::UpdateActions() {
    m_pResultMenu->clear();
    if (m_pData) {
        for (int n = 0; n < m_pData->drawingCount && n < int(m_pData->drawingTitles.size()); ++n)
            m_pResultMenu->addAction(Q(m_pData->drawingTitles[size_t(n)]), this,
                                     [this, n] { ShowResult(n); });
    }
    m_pActJisuan->setEnabled(m_pCalc != nullptr);
    m_pActResult->setEnabled(m_bComputed && !m_pResultMenu->isEmpty());
    m_pActModify->setEnabled(m_bComputed && m_pDlgModify != nullptr);
    m_pActBook->setEnabled(m_bComputed);
}

int CDlgJiSuan::OnJisuan() {
    if (!SetupModule())
        return 0;
    LeaveModify();
    ShowInput();
    m_pData->SaveData_Ex();
    // A failed run never shows an earlier run's files as its own.
    m_pData->Remove_Result_Files();
    m_bComputed = false;
    m_pData->barsModified = 0;
    m_pDlgInput->LoadPrompt(1);
    UpdateActions();

    JS_ERROR_CODE = 0;
    if (m_pCalc->Calculate() != 1 || JS_ERROR_CODE != 0)
        return 0;
    m_pCalc->AfterCalculate();
    m_bComputed = true;
    WriteResults();
    m_pDlgInput->AfterJisuan();
    UpdateActions();
    return 1;
}

int CDlgJiSuan::WriteResults() {
    if (m_pResult)
        m_pResult->SaveData_Ex(m_pData);
    for (int n = 0; n < m_pData->drawingCount; ++n)
        DrawResult(n, true);
    {
        CRTF book;
        if (book.Open(KvWorkFilePath(m_pData->GetJssFileName(0).c_str()).c_str())) {
            m_pCalc->WriteCalcBook(0, &book);
            book.Close();
        }
    }
    m_pCalc->WriteResultTable();
    m_pDlgInput->LoadPrompt(0);
    return 1;
}

int CDlgJiSuan::DrawResult(int n, bool writeFile) {
    auto model = std::make_unique<CBase_SGT>();
    KvNewModuleDrawing(*model);
    const int r = m_pCalc->DrawResults(n, model.get(), 0);
    if (writeFile)
        model->Write_MemDxf_To_File(KvWorkFilePath(m_pData->GetJtFileName(n).c_str()).c_str(), 1);
    if (m_pStack->currentIndex() == kResultView && m_pData->currentDrawing == n) {
        m_pPreview->SetDxf(model.get());
        m_pDrawing = std::move(model);
        m_pPreview->All();
    }
    return r;
}

int CDlgJiSuan::ShowResult(int n) {
    if (!SetupModule() || !m_bComputed || n < 0 || n >= m_pData->drawingCount)
        return 0;
    LeaveModify();
    m_pData->currentDrawing = n;
    m_pStack->setCurrentIndex(kResultView);
    DrawResult(n, false);
    if (m_pDlgOption)
        m_pDlgOption->UpdateDlg();
    return 1;
}

int CDlgJiSuan::ShowModify() {
    if (!SetupModule() || !m_bComputed || !m_pDlgModify)
        return 0;
    m_pStack->setCurrentIndex(kModifyView);
    if (!m_bModifyShown)
        m_resultBefore = ResultSnapshot();
    m_bModifyShown = true;
    m_pDlgModify->UpdateDlg();
    return 1;
}

void CDlgJiSuan::LeaveModify() {
    if (!m_bModifyShown)
        return;
    m_bModifyShown = false;
    if (!m_bComputed || ResultSnapshot() == m_resultBefore)
        return;
    m_pData->barsModified = 1;
    // The book, drawings and prompt follow the bars the user chose.
    if (m_pCalc->IsReFormJss())
        m_pCalc->ReFormJss_ForRes();
    WriteResults();
}

void CDlgJiSuan::ShowInput() {
    LeaveModify();
    m_pStack->setCurrentIndex(kInputView);
    if (m_bSetUp)
        m_pDlgInput->UpdateDlg();
}

int CDlgJiSuan::OpenBook() {
    if (!m_bComputed || !m_pData)
        return 0;
    return KvShellOpen(KvWorkFilePath(m_pData->GetJssFileName(0).c_str())) ? 1 : 0;
}

std::intptr_t CDlgJiSuan::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (m_bSetUp && m_bComputed && msg == WM_KV_DATA_CHANGED &&
        m_pStack->currentIndex() == kResultView)
        DrawResult(m_pData->currentDrawing, true);
    return 0;
}

std::string CDlgJiSuan::ResultSnapshot() {
    if (!m_pResult)
        return std::string();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kv_result_" + std::to_string(::getpid()) + ".tmp"))
                                 .string();
    std::string bytes;
    if (m_pResult->SaveData(path.c_str()))
        KvReadBinaryFile(path, bytes);
    std::remove(path.c_str());
    return bytes;
}

void CDlgJiSuan::accept() {
    if (m_bSetUp) {
        LeaveModify();
        m_pData->SaveData_Ex();
        m_pCalc->EndACADConect();
    }
    QDialog::accept();
}

void CDlgJiSuan::reject() {
    if (m_bSetUp)
        m_pCalc->EndACADConect();
    QDialog::reject();
}
