/*
 * Lets the user pick a report line number in a small modal box. The caller's m_nLine goes into the
 * spin box when the dialog opens and comes back only on acceptance, so a cancel leaves the member
 * as the caller set it.
 */
#include "app/dlg_goto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

CDlgGoTo::CDlgGoTo(QWidget *parent) : CKvDialog(parent) {
    setWindowTitle(QStringLiteral("指定行号"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("行号:"), this));
    m_pEdit = new QSpinBox(this);
    m_pEdit->setObjectName(QStringLiteral("1001"));
    // The spin box clamps to this range, so an m_nLine of 0 or below shows as 1.
    m_pEdit->setRange(1, INT_MAX);
    row->addWidget(m_pEdit, 1);
    v->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确   认"), this);
    auto *cancel = new QPushButton(QStringLiteral("取   消"), this);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgGoTo::OnInitDialog() {
    m_pEdit->setValue(m_nLine);
}

void CDlgGoTo::accept() {
    m_nLine = m_pEdit->value();
    QDialog::accept();
}
