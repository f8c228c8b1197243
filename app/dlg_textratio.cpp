// Text-ratio dialog.
#include "app/dlg_textratio.h"

#include "winapi.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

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
}

void CDlgZFGD::OnInitDialog() {
    m_pEdit->setText(QString::number(m_fRatio, 'g', 6));
    m_pEdit->selectAll();
}

bool CDlgZFGD::ControlsToValue() {
    bool ok = false;
    const double v = QLocale::c().toDouble(m_pEdit->text().trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < kMinRatio || v > kMaxRatio) {
        KvMessageBox("请输入一个在 0.0001 和 100000 之间的数。", "", MB_OK | MB_ICONEXCLAMATION);
        m_pEdit->setFocus();
        m_pEdit->selectAll();
        return false;
    }
    m_fRatio = static_cast<float>(v);
    return true;
}

void CDlgZFGD::accept() {
    if (ControlsToValue())
        QDialog::accept();
}
