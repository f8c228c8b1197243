// Lining module dialogs and command 33125.
#include "lining/ui/chenqi_dlgs.h"
#include "folderkit/write_kind.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "corekit_qt/dtview.h"
#include "corekit_qt/tablewnd.h"
#include "ctlkit.h"
#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "services/itemdata.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {
const char *const kLoadProgramError = "荷载程序运行错误！";

// Makes the empty widget a table is built in. The id becomes the object name, and the dialogs that
// later hand CreateEasyTable an id instead of a widget must use the same number, as with 2104.
QWidget *Placeholder(QWidget *parent, int id) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::number(id));
    w->setMinimumSize(120, 60);
    return w;
}

// A fresh drawing model for a preview.
std::unique_ptr<CBase_SGT> NewModel() {
    auto m = std::make_unique<CBase_SGT>();
    KvNewModuleDrawing(*m);
    return m;
}
} // namespace

// ---------------------------------------------------------------- pages
CDlg_CS_ChenQiPage::CDlg_CS_ChenQiPage(int templateId, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::number(templateId));
}

// The table is filled at once, so its data pointer has to be set before this call. The Create
// methods of the pages do that first.
CTableCtrl *CDlg_CS_ChenQiPage::AddTable(QLayout *layout, CTableWnd &table, int id) {
    QWidget *holder = Placeholder(this, id);
    layout->addWidget(holder);
    CTableCtrl *ctrl = CreateEasyTable(holder, table, 1);
    table.UpdateTable();
    return ctrl;
}

// The message has to be WM_KV_DATA_CHANGED. CDlgChenQi answers it by redrawing the sketch only,
// whereas WM_KV_TABLE_CHANGED makes it refresh all pages, each of which would notify again without
// end.
void CDlg_CS_ChenQiPage::NotifyOwner() {
    if (owner)
        KvSendMessage(owner, WM_KV_DATA_CHANGED);
}

// Tables and check boxes are brought in line with the data before the owner hears of it, so that
// the sketch and the page show the same state.
void CDlg_CS_ChenQiPage::Refresh() {
    UpdateTables();
    DataToChecks();
    NotifyOwner();
}

std::intptr_t CDlg_CS_ChenQiPage::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    // An edited table is rebuilt before the owner is told, because one input can change what other
    // cells show. A plain data change is only passed on.
    if (msg == WM_KV_TABLE_CHANGED)
        UpdateTables();
    if (msg == WM_KV_TABLE_CHANGED || msg == WM_KV_DATA_CHANGED)
        NotifyOwner();
    return 0;
}

int CDlg_CS_ChenQi1::Create() {
    auto *lay = new QVBoxLayout(this);
    m_tabSect.data = data;
    m_pSect = AddTable(lay, m_tabSect, 2004);
    return 1;
}

std::intptr_t CDlg_CS_ChenQi1::OnKvMessage(unsigned msg, std::intptr_t w, std::intptr_t l) {
    if (msg != WM_KV_CELL_BUTTON)
        return CDlg_CS_ChenQiPage::OnKvMessage(msg, w, l);
    // The third argument tells which button was pressed: 1 computes f, 2 computes fs. Other values
    // are ignored.
    if (!data || (l != 1 && l != 2))
        return 0;
    float rise = 0;
    // Any answer but 1 means there is no usable rise, and the value entered before stays.
    if (data->CalcTangentRise(l == 1 ? 0 : 1, &rise) != 1)
        return 0;
    (l == 1 ? data->f : data->fs) = rise;
    // The cell position is read before Refresh rebuilds the table. Afterwards the edit moves to
    // the row below, as if the computed value had been typed in.
    const int row = m_tabSect.GetCurRow(), col = m_tabSect.GetCurCol();
    Refresh();
    m_tabSect.MoveEdit(row + 1, col);
    return 0;
}

int CDlg_CS_ChenQi2::Create() {
    auto *lay = new QVBoxLayout(this);
    m_tabJ.data = m_tabD.data = data;
    m_pJ = AddTable(lay, m_tabJ, 2002);
    m_pD = AddTable(lay, m_tabD, 2015);
    auto *row = new QHBoxLayout;
    m_pCalc = new CButtonST(this);
    m_pCalc->setObjectName("2011");
    m_pCalc->setText(QStringLiteral("荷载计算>>"));
    m_pRead = new CButtonST(this);
    m_pRead->setObjectName("2013");
    m_pRead->setText(QStringLiteral("荷载读取<<"));
    for (CButtonST *b : {m_pCalc, m_pRead}) {
        b->OffsetColor(0, 30, true);
        row->addWidget(b);
    }
    m_pShowLoads = new QCheckBox(QStringLiteral("显示荷载"), this);
    m_pShowLoads->setObjectName("2020");
    row->addWidget(m_pShowLoads);
    row->addStretch(1);
    lay->addLayout(row);
    connect(m_pCalc, &QToolButton::clicked, this, [this] { OnLoadProgram(); });
    // The clicked signal comes from the user only; setChecked in DataToChecks does not raise it.
    // With toggled, filling the box from the data would write back and notify the owner.
    connect(m_pShowLoads, &QCheckBox::clicked, this, [this](bool on) {
        if (data)
            data->drawLoads = on ? 1 : 0;
        NotifyOwner();
    });
    DataToChecks();
    return 1;
}

void CDlg_CS_ChenQi2::DataToChecks() {
    if (m_pShowLoads && data)
        m_pShowLoads->setChecked(data->drawLoads != 0);
}

void CDlg_CS_ChenQi2::OnLoadProgram() {
    if (!data)
        return;
    // The current input goes out with flag 1, the program works on it, and CDlgGetHeZai reads the
    // answer from the same file with flag 0. The input must therefore be written before the
    // program starts.
    data->ExchangeExOut(KvExchangeFilePath(), 1);
    // The old answer is removed first, so an earlier run's loads never pass for this one's.
    const int ran =
        RunExchangeProgram("loadtool.exe", "HeZaiCQ", {"CQCWHZ", "CQHWHZ"}, kLoadProgramError);
    // Only a stopped program is reported here. Other negative results have already been reported
    // by the call, and a second message would repeat them.
    if (ran == kToolStopped)
        TellToolStopped("衬砌荷载程序");
    if (ran < 0)
        return; // not startable (reported) or stopped: the loads stay
    // The dialog works on a copy of its own and changes the item's loads only when it is accepted.
    // Cancelling needs no undo, and the page is refreshed only after IDOK.
    CDlgGetHeZai dlg(this);
    dlg.target = data;
    if (KvDoModal(&dlg) == IDOK)
        Refresh();
}

int CDlg_CS_ChenQi3::Create() {
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("荷载组合："), this));
    // The index s ties together the caption, the control id and situationOn[s], so the two lists
    // and the data array have to keep the same order.
    static const char *const names[3] = {"平时", "核爆", "常武"};
    static const int ids[3] = {2012, 2014, 2019};
    for (int s = 0; s < 3; ++s) {
        m_pSit[s] = new QCheckBox(QString::fromUtf8(names[s]), this);
        m_pSit[s]->setObjectName(QString::number(ids[s]));
        row->addWidget(m_pSit[s]);
        // The index is captured by value because the click comes long after the loop has ended.
        // The full Refresh also rewrites the combination table, where NotifyOwner alone would only
        // redraw the sketch.
        connect(m_pSit[s], &QCheckBox::clicked, this, [this, s](bool on) {
            if (data)
                data->situationOn[s] = on ? 1 : 0;
            Refresh();
        });
    }
    row->addStretch(1);
    lay->addLayout(row);
    m_tabZuHe.data = data;
    m_pZuHe = AddTable(lay, m_tabZuHe, 2007);
    DataToChecks();
    return 1;
}

void CDlg_CS_ChenQi3::DataToChecks() {
    for (int s = 0; s < 3; ++s)
        if (m_pSit[s] && data)
            m_pSit[s]->setChecked(data->situationOn[s] != 0);
}

int CDlg_CS_ChenQi4::Create() {
    auto *lay = new QVBoxLayout(this);
    m_tabCaiLiao.data = m_tabCtrl.data = m_tabXuanJin.data = data;
    m_pCaiLiao = AddTable(lay, m_tabCaiLiao, 2008);
    m_pCtrl = AddTable(lay, m_tabCtrl, 2015);
    m_pXuanJin = AddTable(lay, m_tabXuanJin, 2010);
    return 1;
}

// ---------------------------------------------------------------- module dialogs
CJsDataBase *CDlgChenQiBase::GetDataObj() {
    return data;
}
CJsResultBase *CDlgChenQiBase::GetResultObj() {
    // Null without a calculation object, so callers have to allow for a missing result.
    return calc ? calc->result : nullptr;
}
CJiSuanBase *CDlgChenQiBase::GetCalcObj() {
    return calc;
}

CDlgChenQi::CDlgChenQi(QWidget *parent) : CDlgChenQiBase(2225, parent) {}

CDlgChenQi::~CDlgChenQi() {
    // The preview holds a bare pointer to the drawing in m_pModel. That member is destroyed before
    // Qt deletes the child windows, so the pointer is withdrawn while both still exist.
    if (m_pPreview)
        m_pPreview->SetDxf(nullptr);
    // The pages are members: take them out of the tab control before it goes.
    for (QWidget *p : {static_cast<QWidget *>(&m_page1), static_cast<QWidget *>(&m_page2),
                       static_cast<QWidget *>(&m_page3), static_cast<QWidget *>(&m_page4)})
        p->setParent(nullptr);
}

int CDlgChenQi::CreateDlg() {
    auto *lay = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    lay->addWidget(split);
    auto *left = new QSplitter(Qt::Vertical, split);
    m_pTab = new CEnTabCtrl(left);
    m_pTab->setObjectName("2003");
    m_pPrompt = new QTextEdit(left);
    m_pPrompt->setObjectName("2001");
    m_pPrompt->setReadOnly(true);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    m_pPreview = new CDxfWnd(split, 5);
    m_pPreview->setObjectName("2000");
    split->setStretchFactor(1, 1);
    connect(m_pTab, &CEnTabCtrl::selChange, this, [this](int i) { OnTabChange(i); });
    return 1;
}

void CDlgChenQi::CreatePages() {
    static const char *const names[4] = {"基本", "荷载", "荷载组合", "其它"};
    for (int i = 0; i < 4; ++i) {
        CDlg_CS_ChenQiPage *p = Page(i);
        // The data pointer has to be in place before Create, which hands it to the tables and
        // fills them. The owner is set here too, so that later refreshes reach the sketch.
        p->data = data;
        p->owner = this;
        p->Create();
        m_pTab->AddPage(p, QString::fromUtf8(names[i]));
    }
    m_pTab->SetCurSel(0);
}

int CDlgChenQi::InitDlg() {
    CreatePages();
    m_pTab->SetMinTabWidth(10);
    RedrawSketch();
    RefreshDlg();
    return 1;
}

// The pages are members, so they can be handed out from a const method only through the cast. Any
// index other than 0, 1 or 2 yields the fourth page; callers have to check the range themselves.
CDlg_CS_ChenQiPage *CDlgChenQi::Page(int i) const {
    CDlgChenQi *self = const_cast<CDlgChenQi *>(this);
    switch (i) {
    case 0:
        return &self->m_page1;
    case 1:
        return &self->m_page2;
    case 2:
        return &self->m_page3;
    default:
        return &self->m_page4;
    }
}

void CDlgChenQi::RefreshDlg() {
    for (int i = 0; i < 4; ++i)
        Page(i)->Refresh();
    RedrawSketch();
}

void CDlgChenQi::OnTabChange(int index) {
    // Without this test an index such as −1 would refresh the fourth page, given the default
    // branch of Page.
    if (index < 0 || index > 3)
        return;
    Page(index)->setFocus();
    Page(index)->Refresh();
    RedrawSketch();
}

std::intptr_t CDlgChenQi::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    // An edited table may affect values on the other tabs, so all four pages are refreshed. A data
    // change comes from a page that has already updated itself and needs the sketch alone.
    if (msg == WM_KV_TABLE_CHANGED) {
        for (int i = 0; i < 4; ++i)
            Page(i)->Refresh();
        RedrawSketch();
    } else if (msg == WM_KV_DATA_CHANGED) {
        RedrawSketch();
    }
    return 0;
}

void CDlgChenQi::RedrawSketch() {
    if (!data || !m_pPreview)
        return;
    // The window is switched to the new drawing before the move into m_pModel frees the old one.
    // In the opposite order the preview would for a moment point to a deleted drawing.
    auto model = NewModel();
    data->DrawSketch(model.get());
    m_pPreview->SetDxf(model.get());
    m_pModel = std::move(model);
    m_pPreview->All();
    // a little smaller than fitted, about the window's middle
    m_pPreview->ZoomAt(0.8, m_pPreview->width() / 2.0, m_pPreview->height() / 2.0);
    ++sketchDraws;
}

// A nonzero clear empties the pane, 0 loads the prompt file into it. Returns 0 while CreateDlg has
// not yet made the pane.
int CDlgChenQi::LoadPrompt(int clear) {
    if (!m_pPrompt)
        return 0;
    m_pPrompt->setReadOnly(false);
    if (clear)
        m_pPrompt->clear();
    else
        LoadTextToRichEdit(m_pPrompt, KvPromptFilePath().c_str());
    m_pPrompt->setReadOnly(true);
    return 1;
}

int CDlgChenQi::AfterJisuan() {
    if (!data)
        return 1;
    // The item's report is the module's book; the item's first drawing is the
    // sketch. A pane whose file this run could not write is cleared, never
    // left on an older file.
    KvRunFiles *run = data->run;
    // There are two report names: the module's own book and, when the item has a file name, a copy
    // called after the item with the ending .rtf. The copy is then the one shown.
    const std::string bookName = data->GetJssFileName(0);
    std::string shown = KvWorkFilePath(bookName.c_str());
    // Without a run record there is no failure to look up, and the book counts as written at this
    // point.
    bool bookOk = !(run && run->Failed(bookName));
    if (!G_ChenQiData.m_strFileName.empty()) {
        const std::string itemRtf = KvWorkFilePath((G_ChenQiData.m_strFileName + ".rtf").c_str());
        // The module's book as this run wrote it, never the file read back from the project.
        bookOk = bookOk && data->runBook && !data->runBook->Bytes().empty() &&
                 KvWriteBinaryFile(itemRtf, data->runBook->Bytes(), KvWriteKind::Book);
        // The outcome is recorded on failure as well, so the run knows about the item's copy in
        // either case. An empty book or a failed write leads to a cleared pane below.
        if (run)
            run->Written(itemRtf, bookOk);
        shown = itemRtf;
    }
    if (bookOk)
        KvShowReport(shown.c_str());
    else if (G_pBbView)
        G_pBbView->ClearText();
    const std::string sketch = G_ChenQiData.GetDxfFileName(0);
    // An item without a sketch name leaves the drawing pane as it is; the pane is cleared only
    // when the run failed to write the sketch.
    if (G_pCxView && !sketch.empty()) {
        if (run && run->Failed(sketch))
            G_pCxView->ClearDrawing();
        else
            G_pCxView->ShowDxfFile(KvWorkFilePath(sketch.c_str()).c_str());
    }
    return 1;
}

// ---------------------------------------------------------------- modification
namespace {
// The picture of the modification dialog: a lining outline with its bars.
QIcon RebarPicture() {
    QPixmap pix(48, 48);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180 ·
    // 16 is the upper half. The square from 6 to 42 puts the arc's ends at height 24, where the
    // two legs begin.
    p.drawArc(QRectF(6, 6, 36, 36), 0, 180 * 16);
    p.drawLine(QPointF(6, 24), QPointF(6, 44));
    p.drawLine(QPointF(42, 24), QPointF(42, 44));
    p.setPen(QPen(Qt::red, 1.5));
    p.drawArc(QRectF(11, 11, 26, 26), 0, 180 * 16);
    p.drawLine(QPointF(11, 24), QPointF(11, 42));
    p.drawLine(QPointF(37, 24), QPointF(37, 42));
    return QIcon(pix);
}
} // namespace

CDlgChenQiModify::CDlgChenQiModify(QWidget *parent) : CDlgChenQiBase(2228, parent) {}

CDlgChenQiModify::~CDlgChenQiModify() {
    if (m_pPreview)
        m_pPreview->SetDxf(nullptr);
}

int CDlgChenQiModify::CreateDlg() {
    auto *lay = new QHBoxLayout(this);
    m_pPreview = new CDxfWnd(this, 5);
    m_pPreview->setObjectName("2000");
    lay->addWidget(m_pPreview, 1);
    auto *right = new QVBoxLayout;
    m_pPicture = new QToolButton(this);
    m_pPicture->setObjectName("2005");
    m_pPicture->setIconSize(QSize(48, 48));
    right->addWidget(m_pPicture);
    QWidget *holder = Placeholder(this, 2104);
    holder->setMinimumWidth(200);
    right->addWidget(holder, 1);
    lay->addLayout(right);
    return 1;
}

int CDlgChenQiModify::InitDlg() {
    m_tab.data = data;
    // The cast gives null when there is no result or it is of another type, so the table may be
    // set up without result lines.
    m_tab.result = dynamic_cast<CChenQiResult *>(GetResultObj());
    m_pTable = CreateEasyTable(this, m_tab, 2104, 5);
    m_tab.UpdateTable();
    RedrawRebar();
    LoadPicture();
    return 1;
}

void CDlgChenQiModify::RefreshDlg() {
    // the result lines may have been rebuilt by a new calculation
    m_tab.result = dynamic_cast<CChenQiResult *>(GetResultObj());
    m_tab.UpdateTable();
    LoadPicture();
    RedrawRebar();
}

std::intptr_t CDlgChenQiModify::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (msg == WM_KV_TABLE_CHANGED)
        m_tab.UpdateTable();
    // An edit in the table and a data change from elsewhere both alter the bars drawn; only the
    // edit calls for rebuilding the table first.
    if (msg == WM_KV_TABLE_CHANGED || msg == WM_KV_DATA_CHANGED) {
        LoadPicture();
        RedrawRebar();
    }
    return 0;
}

void CDlgChenQiModify::RedrawRebar() {
    if (!calc || !m_pPreview)
        return;
    // Same hand-over as in RedrawSketch: new drawing to the window first, then the old one
    // released.
    auto model = NewModel();
    calc->DrawRebar(model.get(), 0, 0);
    m_pPreview->SetDxf(model.get());
    m_pModel = std::move(model);
    m_pPreview->All();
}

void CDlgChenQiModify::LoadPicture() {
    if (m_pPicture) {
        m_pPicture->setIcon(RebarPicture());
        m_pPicture->update();
    }
}

// ---------------------------------------------------------------- drawing options
CDlgChenQiCS::CDlgChenQiCS(QWidget *parent) : CDlgChenQiBase(2229, parent) {}

int CDlgChenQiCS::CreateDlg() {
    auto *lay = new QVBoxLayout(this);
    QWidget *holder = Placeholder(this, 2104);
    holder->setMinimumWidth(200);
    lay->addWidget(holder, 1);
    return 1;
}

int CDlgChenQiCS::InitDlg() {
    m_tab.data = data;
    m_pTable = CreateEasyTable(this, m_tab, 2104, 5);
    m_tab.UpdateTable();
    return 1;
}

// The host shows another drawing: the options are those of the drawing shown.
void CDlgChenQiCS::RefreshDlg() {
    m_tab.UpdateTable();
}

std::intptr_t CDlgChenQiCS::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    // This dialog has no drawing of its own, so a changed option is passed up to the parent
    // window.
    if (msg == WM_KV_DATA_CHANGED)
        SendToParent(WM_KV_DATA_CHANGED);
    return 0;
}

// ---------------------------------------------------------------- load import
namespace {
// The eight values of the import table: the nuclear and conventional
// equivalent static loads on top, side and bottom and their two coefficients.
void CopyEquivalentLoads(const CChenQiData0 &from, CChenQiData0 &to) {
    // Used in both directions, from the item into the dialog's copy and back on accept. A load
    // added to the import table has to be added here too, or it would neither start from the
    // item's value nor be imported.
    to.topNuclear = from.topNuclear;
    to.lateralNuclear = from.lateralNuclear;
    to.bottomNuclear = from.bottomNuclear;
    to.topConventional = from.topConventional;
    to.lateralConventional = from.lateralConventional;
    to.bottomConventional = from.bottomConventional;
    to.dynNuclear = from.dynNuclear;
    to.dynConventional = from.dynConventional;
}
} // namespace

CDlgGetHeZai::CDlgGetHeZai(QWidget *parent)
    : CKvDialog(parent), own(std::make_unique<CChenQiData0>()) {
    setObjectName("2155");
    setWindowTitle(QStringLiteral("导入荷载"));
    auto *lay = new QVBoxLayout(this);
    QWidget *holder = Placeholder(this, 2024);
    holder->setMinimumSize(300, 110);
    lay->addWidget(holder, 1);
    auto *row = new QHBoxLayout;
    m_pOk = new CButtonST(this);
    m_pOk->setText(QStringLiteral("导入荷载"));
    m_pCancel = new CButtonST(this);
    m_pCancel->setText(QStringLiteral("取消"));
    row->addStretch(1);
    row->addWidget(m_pOk);
    row->addWidget(m_pCancel);
    lay->addLayout(row);
    connect(m_pOk, &QToolButton::clicked, this, [this] { accept(); });
    connect(m_pCancel, &QToolButton::clicked, this, [this] { reject(); });
}

CDlgGetHeZai::~CDlgGetHeZai() = default;

void CDlgGetHeZai::OnInitDialog() {
    m_pOk->OffsetColor(0, 30, true);
    m_pOk->SetIcon(32548);
    m_pCancel->OffsetColor(0, 30, true);
    m_pCancel->SetIcon(32501);
    // The dialog starts from the item's own input, so that an answer the
    // program did not leave, a missing key or a refused answer shows and
    // imports the item's loads as they are.
    if (target) {
        // Section kind and situations are copied in separately because they only describe the item
        // to the dialog. They are not part of CopyEquivalentLoads and so do not travel back on
        // accept.
        own->sectionKind = target->sectionKind;
        std::copy(std::begin(target->situationOn), std::end(target->situationOn),
                  std::begin(own->situationOn));
        CopyEquivalentLoads(*target, *own);
    }
    // The answer is read over the item's values. Reading it before the copy above would let the
    // item's old loads replace the imported ones.
    own->ExchangeExOut(KvExchangeFilePath(), 0);
    m_tab.data = own.get();
    // The table is created once; if the dialog is initialised again, the existing one is only
    // refilled.
    if (!m_pTable)
        m_pTable = CreateEasyTable(this, m_tab, 2024, 1);
    m_tab.UpdateTable();
}

std::intptr_t CDlgGetHeZai::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (msg == WM_KV_TABLE_CHANGED)
        m_tab.UpdateTable();
    return 0;
}

void CDlgGetHeZai::accept() {
    // The loads are copied before the base class ends the dialog, so the caller finds them in the
    // item as soon as KvDoModal returns IDOK. The cancel button goes through reject and leaves the
    // item untouched.
    if (target)
        CopyEquivalentLoads(*own, *target);
    QDialog::accept();
}

// ---------------------------------------------------------------- command 33125
namespace {
// The lining input file of the item `base` when it is there and reads; "" else.
std::string OwnLiningInput(const std::string &base) {
    // Reading into a temporary object leaves G_ChenQiData0 unchanged whatever the file holds. The
    // name is formed as in OnCalcLining, so base "A1" is tried as "A1_CHENQI", and any answer
    // other than kKvModuleFileRead counts as no input.
    auto probe = std::make_unique<CChenQiData0>();
    probe->fileBase = base + "_CHENQI";
    if (probe->LoadData_Ex() != kKvModuleFileRead)
        return std::string();
    return KvResolvePath(KvWorkFilePath(probe->GetDataFileName().c_str()));
}
} // namespace

// Binds the item's record, derives the module's file names from it, runs the host dialog over the
// three module dialogs, then saves the item's data in a project or shows the results of a single
// calculation.
void OnCalcLining(CMainFrame &frame) {
    ShowResults(&G_EmptyJsData);
    const bool project = frame.m_bProjectMode != 0;
    if (project && frame.m_bNewItem) {
        // A new item may be renamed before anything is bound to it. Cancelling the name dialog
        // does not end the command; it goes on under the present name.
        CDlgBBT dlg(&frame);
        dlg.m_strBBT = frame.m_strItemName;
        if (KvDoModal(&dlg) == IDOK)
            frame.SetCurrentItem(dlg.m_strBBT, frame.m_strItemBase, frame.m_bNewItem);
    }
    G_ChenQiJiSuan.data = &G_ChenQiData0;
    G_ChenQiJiSuan.result = &G_ChenQiResult;
    G_ChenQiJiSuan.itemRecord = &G_ChenQiData;
    G_ChenQiResult.input = &G_ChenQiData0;

    const std::string base = frame.m_strItemBase;
    const std::string dat = ItemDataPath(base);
    bool keepItemFile = false;
    // Remembered because project mode switches the trace off. The two early returns, which open
    // nothing, put the old setting back.
    const int trace = G_ChenQiData.traceOn;
    if (project)
        G_ChenQiData.traceOn = 0;
    // A new item gets its data file when the host closes; a single calculation
    // works under a file base of its own.
    const KvItemBinding bound =
        KvBindRecordToItem(frame, G_ChenQiData, kvid::ID_CALC_LINING,
                           {.newFile = KvNewItemFile::Later, .tellRefusal = false});
    if (bound == KvItemBinding::Refused) {
        // The item's file was not read. The module may still work on its own
        // input file, but never on the input of the item opened before, and
        // nothing is written over the item's file.
        const std::string refused = KvResolvePath(dat);
        const std::string reason = KvUnreadableReason(dat);
        const std::string own = OwnLiningInput(base);
        if (own.empty()) {
            G_ChenQiData.traceOn = trace;
            KvTellItemFileRefused(refused, reason);
            return;
        }
        KvTellItemFileRefused(refused, reason,
                              "衬砌计算按本项目自己的衬砌数据文件打开:\n" + own +
                                  "\n项目数据文件不会被改写; 请修改这个文件, 或者删除它。");
        // Name and file base are set by hand because the refused binding did not supply them. The
        // module's file base is derived from this record further down and must point to this item.
        G_ChenQiData.m_strName = frame.m_strItemName;
        G_ChenQiData.SetFileName(base);
        // This turns saveItem off, which keeps the item's file out of the run's file list and out
        // of the save at the end.
        keepItemFile = true;
    }
    G_ChenQiData0.moduleName = "CHENQI";
    G_ChenQiData0.itemName =
        project ? frame.m_strItemName
                : (G_ChenQiData0.itemName.empty() ? std::string("衬砌") : G_ChenQiData0.itemName);
    G_ChenQiData0.fileBase = G_ChenQiData.m_strFileName + "_CHENQI";
    // The item's own files go with the module's into the host's check of a run.
    const bool saveItem = project && bound != KvItemBinding::Single && !keepItemFile;
    // An empty path stands for an item whose data file is not to be written.
    const KvRunFiles itemRun(G_ChenQiData, saveItem ? dat : std::string());
    G_ChenQiData0.itemFiles = itemRun.Files();
    G_ChenQiData0.itemResults = itemRun.Results();

    CDlgChenQi input;
    CDlgChenQiModify modify;
    CDlgChenQiCS options;
    // The three dialogs share one input and one calculation object, so what is entered in one is
    // what the others show and the calculation uses.
    input.data = modify.data = options.data = &G_ChenQiData0;
    input.calc = modify.calc = options.calc = &G_ChenQiJiSuan;
    int answer = IDCANCEL;
    int setup = 0;
    KvRunFiles lastRun; // the host's last run that wrote results
    {
        // The host holds pointers to the three dialogs, so it lives in an inner block and goes
        // before them. Its last run is copied out first, since the save below still needs it.
        CDlgJiSuan host;
        host.m_pDlgInput = &input;
        host.m_pDlgModify = &modify;
        host.m_pDlgOption = &options;
        setup = host.SetupModule();
        // Only 1 opens the dialog. With any other answer the command goes on as if cancelled, and
        // a negative one ends it below.
        if (setup == 1)
            answer = KvDoModal(&host);
        lastRun = host.LastRun();
    }
    // The lists belong to this run of the command. G_ChenQiData0 is global, and entries left in it
    // would be carried into the next item.
    G_ChenQiData0.itemFiles.clear();
    G_ChenQiData0.itemResults.clear();
    if (setup < 0) {
        // The host refused the item's lining input or result file (and said
        // so): the item was not opened, nothing of it is written.
        G_ChenQiData.traceOn = trace;
        return;
    }
    if (project) {
        // Written only where the dialog changed it: an item opened and closed
        // with nothing done writes nothing (so a read-only project says nothing).
        // A run whose item data then fails ends as a failed run: its books
        // and drawings go, and so does what the panes show of them.
        if (saveItem &&
            !KvEndRunWithDataSave(lastRun, dat, SaveDataIfChanged(G_ChenQiData, dat) == 1) &&
            !lastRun.Results().empty()) {
            // Reached only when ending the run with the data save reports failure and the run had
            // results. Without results the panes show nothing of this run and stay as they are.
            if (G_pBbView)
                G_pBbView->ClearText();
            if (G_pCxView)
                G_pCxView->ClearDrawing();
        }
    } else if (answer != IDCANCEL) {
        // A single calculation has no item file to save; its results are shown unless the dialog
        // was cancelled.
        ShowResults(&G_ChenQiData);
    }
}

void RegisterLiningCommands() {
    RegisterCalcCommand(kvid::ID_CALC_LINING, OnCalcLining);
}
