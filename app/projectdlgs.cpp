/*
 * Edits project data in two modal dialogs, each working on values the caller sees only after OK.
 * In the table, typing goes from the cells to the record at once, while a new directory goes the
 * other way: its information is loaded into the record and the cells are refilled. AskWorkPath
 * runs the table on a local copy and assigns it back when confirmed. The type selection keeps its
 * choice in m_nFlags between openings.
 */
#include "app/projectdlgs.h"

#include "app/gongcheng.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "services/barename.h"
#include "winapi.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ------------------------------------------------------------ work-directory table
CTabKvAppCfg::CTabKvAppCfg(QWidget *parent) : CKvDialog(parent) {
    setObjectName(QStringLiteral("CTabKvAppCfg"));
    auto *lay = new QVBoxLayout(this);
    m_table = new QTableWidget(4, 2, this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setColumnWidth(0, 80);
    m_table->setColumnWidth(1, 350);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so the minimum size must show every cell: 80 + 350 + 4 = 434 wide,
    // and four default rows + 4 high.
    m_table->setMinimumSize(80 + 350 + 4, 4 * m_table->verticalHeader()->defaultSectionSize() + 4);
    const char *labels[] = {"工作路径", "工程名称", "工程编号", "设计时间"};
    for (int r = 0; r < 4; ++r) {
        auto *item = new QTableWidgetItem(QString::fromUtf8(labels[r]));
        item->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(r, 0, item);
        m_values[r] = new QLineEdit;
        m_values[r]->setFrame(false);
        if (r == 0) {
            auto *cell = new QWidget;
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(0);
            m_browse = new QToolButton;
            m_browse->setText(QStringLiteral("..."));
            h->addWidget(m_values[r], 1);
            h->addWidget(m_browse);
            m_table->setCellWidget(r, 1, cell);
        } else {
            m_table->setCellWidget(r, 1, m_values[r]);
        }
        // textEdited fires for typing but not for setText, so UpdateTable can fill the cells one
        // after another without half-filled values being written back to the record.
        connect(m_values[r], &QLineEdit::textEdited, this, [this] { ValuesToRecord(); });
    }
    // editingFinished comes on Enter and again on loss of focus. The modified flag lets only a
    // path the user really typed load a directory, and clearing it first keeps the second signal
    // from loading again over values typed meanwhile.
    connect(m_values[0], &QLineEdit::editingFinished, this, [this] {
        if (m_pXinXi && m_values[0]->isModified()) {
            m_values[0]->setModified(false);
            AfterDataChange(1, 2);
            UpdateTable();
        }
    });
    connect(m_browse, &QToolButton::clicked, this, [this] { DealTableButtonClick(kBrowseId); });
    lay->addWidget(m_table);
    auto *box = new QDialogButtonBox;
    m_ok = box->addButton(QStringLiteral("确   认"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取   消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    resize(470, 220);
}

// Rows count from 1 as in AfterDataChange, so Value(1) is the path in m_values[0]; a row outside 1
// to 4 gives null.
QLineEdit *CTabKvAppCfg::Value(int row) const {
    return (row >= 1 && row <= 4) ? m_values[row - 1] : nullptr;
}

void CTabKvAppCfg::FillTable() {
    UpdateTable();
}

void CTabKvAppCfg::UpdateTable() {
    if (!m_pXinXi)
        return;
    const std::string *v[] = {&m_pXinXi->m_strPath, &m_pXinXi->m_strName, &m_pXinXi->m_strNumber,
                              &m_pXinXi->m_strDate};
    for (int r = 0; r < 4; ++r)
        m_values[r]->setText(QString::fromStdString(*v[r]));
}

void CTabKvAppCfg::ValuesToRecord() {
    if (!m_pXinXi)
        return;
    m_pXinXi->m_strPath = m_values[0]->text().toStdString();
    m_pXinXi->m_strName = m_values[1]->text().toStdString();
    m_pXinXi->m_strNumber = m_values[2]->text().toStdString();
    m_pXinXi->m_strDate = m_values[3]->text().toStdString();
}

void CTabKvAppCfg::AfterDataChange(int row, int col) {
    if (!m_pXinXi || row != 1 || col != 2)
        return;
    // The load gets the whole record to fill, so the path is held aside and put back afterwards.
    // The directory and values noted next are what AskWorkPath compares and hands out.
    const std::string path = m_pXinXi->m_strPath;
    LoadProjectInfo(path, *m_pXinXi);
    m_pXinXi->m_strPath = path;
    m_strShownDir = KvDirPath(path);
    m_shown.Assign(m_pXinXi);
}

int CTabKvAppCfg::DealTableButtonClick(int id) {
    if (id == kBrowseId && m_pXinXi) {
        // An empty result leaves the record's path alone; the cells are refilled either way.
        const std::string dir = SelectPath("设置工作目录", m_pXinXi->m_strPath);
        if (!dir.empty()) {
            m_pXinXi->m_strPath = dir;
            AfterDataChange(1, 2);
        }
        UpdateTable();
        m_values[0]->setFocus();
    }
    return 0;
}

int AskWorkPath(QWidget *parent, CGongChengXinXi *info, CGongChengXinXi *shown) {
    if (!info)
        return 0;
    CGongChengXinXi copy;
    copy.Assign(info);
    // The dialog starts from the current work directory, whatever path the caller's record holds.
    copy.m_strPath = G_strWorkPath;
    CTabKvAppCfg table(parent);
    table.m_pXinXi = &copy;
    // The starting directory counts as already shown, so OK with an unchanged path loads nothing
    // and keeps the edits. KvDirPath puts both sides of the later comparison in one form, so a
    // missing final slash is no change.
    table.m_strShownDir = KvDirPath(G_strWorkPath);
    table.m_shown.Assign(&copy);
    table.setWindowTitle(QString::fromStdString("指定工作路径" + VariantSuffix(G_nVariant)));
    if (KvDoModal(&table) != IDOK)
        return 0;
    // The values shown belong to another directory: never confirmed as this one's.
    if (KvDirPath(copy.m_strPath) != table.m_strShownDir)
        table.AfterDataChange(1, 2);
    // Reached only after OK; on Cancel both of the caller's records stay untouched.
    info->Assign(&copy);
    if (shown)
        shown->Assign(&table.m_shown);
    return 1;
}

// ------------------------------------------------------------ item-type selection
CDlgNeiRong::CDlgNeiRong(QWidget *parent) : CKvDialog(parent) {
    setObjectName(QStringLiteral("CDlgNeiRong"));
    setWindowTitle(QStringLiteral("工程计算内容"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("本工程人防计算项目选择")));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("list1201"));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    lay->addWidget(m_list, 1);
    lay->addWidget(new QLabel(QStringLiteral("【执行规范】")));
    lay->addWidget(new QLabel(QStringLiteral("人民防空地下室设计规范 GB50038-2005")));
    lay->addWidget(new QLabel(QStringLiteral("混凝土结构设计规范 GB50010-2010")));
    auto *h = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("确   认"));
    m_cancel = new QPushButton(QStringLiteral("取   消"));
    h->addStretch();
    h->addWidget(m_ok);
    h->addWidget(m_cancel);
    lay->addLayout(h);
    connect(m_ok, &QPushButton::clicked, this, &CDlgNeiRong::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgNeiRong::OnInitDialog() {
    // The shared dialog can be opened repeatedly, so old rows go first; otherwise the types would
    // be listed twice.
    m_list->clear();
    for (int i = 0; i < G_nXiangMuType && i < 50; ++i) {
        // The item is created inside the list because setSelected has no effect on an item without
        // one. Row i stands for type i, which OnOK relies on.
        auto *item = new QListWidgetItem(QString::fromStdString(G_XiangMuType[i].name), m_list);
        item->setSelected(m_nFlags[i] != 0);
    }
}

void CDlgNeiRong::OnOK() {
    // Flags change only here, so Cancel keeps the earlier choice. Flags beyond the listed rows
    // keep their values: with 12 rows, 12 to 49 are not written.
    for (int i = 0; i < m_list->count() && i < 50; ++i)
        m_nFlags[i] = m_list->item(i)->isSelected() ? 1 : 0;
    accept();
}

CDlgNeiRong &DlgNeiRong() {
    // Made on the first call, which must come after the QApplication exists, and never deleted, so
    // no widget is destroyed during static destruction.
    static CDlgNeiRong *dlg = new CDlgNeiRong(nullptr);
    return *dlg;
}
