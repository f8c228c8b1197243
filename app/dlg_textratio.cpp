// Text-ratio dialog.
#include "app/dlg_textratio.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgZFGD::CDlgZFGD(QWidget *parent) : CKvDialog(parent) {
    setWindowTitle(QStringLiteral("文字显示比例"));
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("文字显示比例"), this));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QString::number(IDC_RATIO));
    row->addWidget(m_pEdit);
    lay->addLayout(row);
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgZFGD::accept);
    lay->addWidget(box);
    // The range lives in this binding, so the other methods only pick a direction:
    // UpdateData(false) fills the field from m_fRatio, UpdateData(true) reads it back.
    m_ddx.BindFloat(m_pEdit, &m_fRatio, true, kMinRatio, kMaxRatio);
}

void CDlgZFGD::OnInitDialog() {
    m_ddx.UpdateData(false);
    // With the text selected, the first key typed replaces the old ratio.
    m_pEdit->selectAll();
}

bool CDlgZFGD::ControlsToValue() {
    return m_ddx.UpdateData(true);
}

// A refused value leaves the dialog open for correction; the base accept(), which closes it, runs
// only after a good read.
void CDlgZFGD::accept() {
    if (ControlsToValue())
        QDialog::accept();
}
