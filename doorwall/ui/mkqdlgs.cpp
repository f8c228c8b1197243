// Door-frame wall dialogs.
#include "doorwall/ui/mkqdlgs.h"

#include "corekit_qt/dtview.h"
#include "corekit_qt/tablewnd.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dialog units of the templates as pixels.
int Dx(int du) {
    // Multiplying before dividing keeps the factor 1.5 in integer arithmetic; the remainder is
    // cut, so 217 units give 651 / 2 = 325 pixels.
    return du * 3 / 2;
}
int Dy(int du) {
    // The factor is 1.625, truncated in the same way: 27 units give 351 / 8 = 43 pixels.
    return du * 13 / 8;
}

// Makes a disabled, empty widget that reserves the place of a table or drawing view. Its object
// name is the control id in decimal, and InitDlg passes the same id to CreateEasyTable or
// CreateDxfWnd, so the two numbers must be changed together. The size is a minimum in dialog
// units, so the layout may still enlarge it.
QWidget *Holder(QWidget *parent, int id, int w, int h) {
    auto *p = new QWidget(parent);
    p->setObjectName(QString::number(id));
    p->setMinimumSize(Dx(w), Dy(h));
    p->setEnabled(false);
    return p;
}

// Only creates the button: the caller places it in a layout and connects its click. An icon of 0
// leaves the button with text alone.
CButtonST *IconButton(QWidget *parent, int id, const QString &text, int icon) {
    auto *b = new CButtonST(parent);
    b->setObjectName(QString::number(id));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (icon)
        b->SetIcon(icon);
    return b;
}

// The index is the side number used throughout the dialogs (CMkqData::currentSide), so this order
// must match the bands in MkqDoorPicture.
const char *kSideKeys[4] = {"LEFT", "RIGHT", "UP", "DOWN"};

} // namespace

// ---------------------------------------------------------------- pictures

std::string MkqDoorPictureName(int doorType, int side) {
    // Type 0 selects PING and every other type GONG; type 0 with side 2 gives "IDR_WMF_PING_UP".
    // The clamp keeps an out-of-range side from reading past the four keys.
    return KvFormat("IDR_WMF_%s_%s", doorType == 0 ? "PING" : "GONG",
                    kSideKeys[std::clamp(side, 0, 3)]);
}

// Paints in layers: wall, shaded band, then the white opening on top. A later layer hides an
// earlier one, so the order of the steps decides what remains visible.
QImage MkqDoorPicture(int doorType, int side) {
    // The wall with the opening seen from the door side; the current side's
    // cantilever shaded.
    QImage img(260, 150, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The wall spans x 40 to 220 and y 10 to 140, the door x 90 to 170 and y 35 to 140. Both end
    // at y = 140, so nothing is left below the door and the fourth band has height 0, while the
    // left and right bands are 50 wide and the top one 25 high.
    const QRectF wall(40, 10, 180, 130), door(90, 35, 80, 105);
    const QRectF band[4] = {
        QRectF(wall.left(), door.top(), door.left() - wall.left(), door.height()),
        QRectF(door.right(), door.top(), wall.right() - door.right(), door.height()),
        QRectF(door.left(), wall.top(), door.width(), door.top() - wall.top()),
        QRectF(door.left(), door.bottom(), door.width(), 0)};
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(wall);
    // The bottom side would be invisible with its zero-height band, so it gets a strip 8 pixels
    // high inside the opening, from y = 132 to 140.
    QRectF b = band[std::clamp(side, 0, 3)];
    if (side == 3)
        b = QRectF(door.left(), door.bottom() - 8, door.width(), 8);
    p.setBrush(QColor(255, 120, 120));
    p.setPen(Qt::NoPen);
    p.drawRect(b);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    QPainterPath opening;
    if (doorType == 0) {
        opening.addRect(door);
    } else {
        // The arch outline runs up the left jamb to y = 35 + 40 = 75, where the half circle
        // begins. The arc's box is a square of the door's width, 80 by 80; starting at 180 degrees
        // and sweeping by -180 goes over the top to the right jamb, because Qt counts positive
        // angles counter-clockwise.
        opening.moveTo(door.bottomLeft());
        opening.lineTo(door.left(), door.top() + door.width() / 2);
        opening.arcTo(QRectF(door.left(), door.top(), door.width(), door.width()), 180, -180);
        opening.lineTo(door.bottomRight());
        opening.closeSubpath();
    }
    p.drawPath(opening);
    // The white opening has just covered the bottom strip, so it is painted again; the other three
    // bands lie outside the door rectangle and need no second pass.
    if (side == 3) {
        p.setBrush(QColor(255, 120, 120));
        p.drawRect(b);
    }
    return img;
}

QImage MkqLoadSketchPicture(int bitmapId) {
    // The cantilever's section with the leaf's reaction qi, Ti and the uniform
    // load qe: on the bevel for the arch door (2220), on the face otherwise.
    QImage img(Dx(191), Dy(241), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Any id other than 2220 draws the flat door, so 2221 is not tested for.
    const bool arch = bitmapId == 2220;
    const double x0 = 60, x1 = 230, y0 = 160, h = 90;
    QPolygonF outline;
    // The cantilever's lower edge slopes from y = 280 at the wall to y = 250 at the free end. For
    // the arch door the upper free corner is cut from (200, 160) to (230, 190), which makes the
    // bevel.
    outline << QPointF(x0, y0);
    if (arch)
        outline << QPointF(x1 - 30, y0) << QPointF(x1, y0 + 30);
    else
        outline << QPointF(x1, y0);
    outline << QPointF(x1, y0 + h) << QPointF(x0, y0 + h + 30);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(20, y0 - 40, x0 - 20, h + 110));
    p.drawPolygon(outline);
    p.setPen(QPen(Qt::red, 1.5));
    // The arrows stand at x = 60, 80 and so on up to 180; the limit of 190 keeps them off the
    // bevel, which starts at 200. Each ends 2 pixels above the face.
    for (double x = x0; x <= x1 - 40; x += 20)
        p.drawLine(QPointF(x, y0 - 30), QPointF(x, y0 - 2));
    p.drawLine(QPointF(x0, y0 - 30), QPointF(x1 - 40, y0 - 30));
    p.drawText(QPointF(x0 + 40, y0 - 36), "qe");
    // For the arch door this is the bevel's midpoint (215, 175), and the offset (35, -35) makes qi
    // perpendicular to the 45 degree bevel. For the flat door qi comes straight down on (210,
    // 160). Moving the bevel's corners means moving this point too.
    const QPointF at = arch ? QPointF(x1 - 15, y0 + 15) : QPointF(x1 - 20, y0);
    const QPointF from = arch ? at + QPointF(35, -35) : at + QPointF(0, -60);
    p.setPen(QPen(Qt::blue, 2));
    p.drawLine(from, at);
    p.drawText(from + QPointF(4, 0), "qi");
    p.drawLine(at + QPointF(60, 0), at);
    p.drawText(at + QPointF(40, 16), "Ti");
    p.setPen(Qt::black);
    p.drawText(QPointF(x0, y0 + h + 60), arch ? "拱形门" : "平板门");
    return img;
}

// ---------------------------------------------------------------- page 基本信息

int CDlg_CS_Mkq1::CreateDlg() {
    // Builds only the placeholders and buttons. The tables are attached later by InitDlg, which
    // needs these holders and a valid data pointer.
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(Holder(this, 1062, 222, 27));
    lay->addWidget(Holder(this, 1040, 222, 89));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("荷载信息:", this));
    btnSketch = IconButton(this, IDC_MKQ_SKETCH, "示意图", 0);
    btnLoadProgram = IconButton(this, IDC_MKQ_LOADPROG, "荷载计算>>", 0);
    row->addWidget(btnSketch);
    row->addStretch();
    row->addWidget(btnLoadProgram);
    lay->addLayout(row);
    lay->addWidget(Holder(this, 1050, 222, 77));
    connect(btnSketch, &QToolButton::clicked, this, [this] { OnSketch(); });
    connect(btnLoadProgram, &QToolButton::clicked, this, [this] { OnLoadProgram(); });
    return 1;
}

// The owner must set data and call CreateDlg first. All three tables share the one data object, so
// an edit in one shows in the others once they are refilled.
int CDlg_CS_Mkq1::InitDlg() {
    tabDoor.data = tabSize.data = tabLoads.data = data;
    ctrlDoor = CreateEasyTable(this, tabDoor, 1062, 1);
    ctrlSize = CreateEasyTable(this, tabSize, 1040, 1);
    ctrlLoads = CreateEasyTable(this, tabLoads, 1050, 1);
    for (CButtonST *b : {btnLoadProgram, btnSketch})
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30, true);
    tabDoor.UpdateTable();
    tabSize.UpdateTable();
    tabLoads.UpdateTable();
    return 1;
}

// Sends to the parent of the page's parent, the level at which CDlgMkq handles the messages.
// Putting another widget between the page and that dialog would send them to the wrong receiver.
std::intptr_t CDlg_CS_Mkq1::ToTop(unsigned msg) {
    QWidget *tab = parentWidget();
    return KvSendMessage(tab ? tab->parentWidget() : nullptr, msg, 0, 0);
}

// The tables are refilled here, so the message sent up is the data one: CDlgMkq answers it by
// redrawing its pictures, whereas the table message would make it refill every table again.
void CDlg_CS_Mkq1::RefreshDlg() {
    tabSize.UpdateTable();
    tabDoor.UpdateTable();
    tabLoads.UpdateTable();
    ToTop(WM_KV_DATA_CHANGED);
}

std::intptr_t CDlg_CS_Mkq1::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t lParam) {
    // For table messages lParam carries the address of the sending table; it is compared with the
    // page's own members before anything is read through it.
    const auto *from = reinterpret_cast<const CTableWnd *>(lParam);
    if (msg == WM_KV_DATA_CHANGED) {
        ToTop(WM_KV_DATA_CHANGED);
    } else if (msg == WM_KV_TABLE_CHANGED) {
        if (from == &tabDoor) {
            // Puts the size table's selection on the current side's column: side 3 is column 5,
            // the inverse of the col - 2 mapping used for selections below. The row is at least 1,
            // so row 0 is never chosen.
            tabSize.SelectCell(std::max(tabSize.GetCurRow(), 1), data->currentSide + 2);
            tabDoor.UpdateTable();
            tabSize.UpdateTable();
        } else if (from == &tabSize) {
            tabSize.UpdateTable();
        } else if (from == &tabLoads) {
            tabLoads.UpdateTable();
        }
        ToTop(WM_KV_DATA_CHANGED);
    } else if (msg == WM_KV_CELL_SELECTED && (from == &tabLoads || from == &tabSize)) {
        CTableCtrl *ctrl = from == &tabLoads ? ctrlLoads : ctrlSize;
        if (ctrl && !ctrl->hasFocus())
            ctrl->setFocus();
        // Columns 2 to 5 stand for sides 0 to 3. Columns 0 and 1 also count as side 0, and a
        // column beyond 5 is held at side 3, so currentSide stays a valid index.
        const int col = from->GetCurCol();
        const int side = col < 2 ? 0 : std::min(col - 2, 3);
        if (side == data->currentSide)
            return 0; // same side: the cells stay (an editor may be opening on them)
        // The new side must be stored before the message goes up, because the door picture is
        // redrawn from currentSide.
        data->currentSide = side;
        tabLoads.UpdateTable();
        tabSize.UpdateTable();
        ToTop(WM_KV_DATA_CHANGED);
    }
    return 0;
}

void CDlg_CS_Mkq1::OnSketch() {
    CDlg_HeZaiShiYi dlg(data, this);
    KvDoModal(&dlg);
}

void CDlg_CS_Mkq1::OnLoadProgram() {
    // The order is fixed: export the sizes, run the program, then let the import dialog read and
    // check the answer.
    data->ExportSizes();
    // The program answers through the exchange file; a program that could not
    // be started is reported (301) and leaves every load as it was.
    const int ran =
        RunExchangeProgram("spanload.exe", "HeZaiMKQ", {"MKQQE", "PBMKQHZ", "GXMKQHZ", "XB2MKQ"},
                           "门框墙计算及绘图程序运行错误！");
    if (ran == kToolStopped)
        TellToolStopped("门框墙荷载程序");
    if (ran != 1)
        return;
    // The dialog edits its own copy, so cancelling leaves the page's data as it was; only IDOK
    // means that the sides were replaced and the tables and pictures need refreshing.
    CDlgGetHeZai_MKQ dlg(data, this);
    if (KvDoModal(&dlg) == IDOK)
        RefreshDlg();
}

// ---------------------------------------------------------------- page 材料参数

int CDlg_CS_Mkq2::CreateDlg() {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(new QLabel("材料信息:", this));
    lay->addWidget(Holder(this, 1063, 173, 64));
    lay->addWidget(new QLabel("选筋范围参数:", this));
    lay->addWidget(Holder(this, 1028, 173, 54));
    lay->addStretch();
    return 1;
}

// Like the first page, this needs data set and the holders 1063 and 1028 made by CreateDlg.
int CDlg_CS_Mkq2::InitDlg() {
    tabMaterials.data = tabRanges.data = data;
    ctrlMaterials = CreateEasyTable(this, tabMaterials, 1063, 1);
    ctrlRanges = CreateEasyTable(this, tabRanges, 1028, 1);
    tabMaterials.UpdateTable();
    tabRanges.UpdateTable();
    return 1;
}

void CDlg_CS_Mkq2::RefreshDlg() {
    tabMaterials.UpdateTable();
    tabRanges.UpdateTable();
    QWidget *tab = parentWidget();
    KvSendMessage(tab ? tab->parentWidget() : nullptr, WM_KV_DATA_CHANGED);
}

// The sender is not looked at: a change in either table refills both, then one data message makes
// the top dialog redraw.
std::intptr_t CDlg_CS_Mkq2::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    QWidget *tab = parentWidget();
    QWidget *top = tab ? tab->parentWidget() : nullptr;
    if (msg == WM_KV_DATA_CHANGED) {
        KvSendMessage(top, WM_KV_DATA_CHANGED);
    } else if (msg == WM_KV_TABLE_CHANGED) {
        tabMaterials.UpdateTable();
        tabRanges.UpdateTable();
        KvSendMessage(top, WM_KV_DATA_CHANGED);
    }
    return 0;
}

// ---------------------------------------------------------------- load import

CDlgGetHeZai_MKQ::CDlgGetHeZai_MKQ(CMkqData *pageData, QWidget *parent)
    : CKvDialog(parent), data(pageData) {
    setObjectName(QString::number(IDD_MKQ_GETHEZAI));
    setWindowTitle("导入荷载");
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Holder(this, 2024, 213, 101));
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The object names 1 and 2 are the values of IDOK and IDCANCEL.
    CButtonST *ok = IconButton(this, 1, "导入", 32548);
    CButtonST *cancel = IconButton(this, 2, "取消", 32501);
    for (CButtonST *b : {ok, cancel}) {
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30, false);
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30, true);
        row->addWidget(b);
    }
    lay->addLayout(row);
    // accept is virtual, so the button reaches the override below with its validity check instead
    // of closing at once.
    connect(ok, &QToolButton::clicked, this, [this] { accept(); });
    connect(cancel, &QToolButton::clicked, this, [this] { reject(); });
    // The table shows and edits the scratch copy, while the page's data serves only as the
    // reference to compare with.
    table.data = &scratch;
    table.reference = data;
    ctrl = CreateEasyTable(this, table, 2024, 1);
}

// The scratch copy first takes the page's sides, opening size and door type, and only then are the
// loads imported over it. Importing first would let the copied sides overwrite the new loads.
void CDlgGetHeZai_MKQ::OnInitDialog() {
    for (int s = 0; s < 4; ++s)
        scratch.sides[s] = data->sides[s];
    scratch.doorWidth = data->doorWidth;
    scratch.doorHeight = data->doorHeight;
    scratch.doorType = data->doorType;
    scratch.ImportLoads(KvExchangeFilePath().c_str(), 1);
    table.UpdateTable();
}

std::intptr_t CDlgGetHeZai_MKQ::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (msg == WM_KV_TABLE_CHANGED)
        table.UpdateTable();
    return 0;
}

// A failed check shows the message and returns without calling the base class, so the dialog stays
// open with the values still editable.
void CDlgGetHeZai_MKQ::accept() {
    table.UpdateTable(); // the checks of the values as they are now
    if (!table.valid) {
        KvMessageBox("注意：\n    输入数据有误！");
        return;
    }
    // Only the four side records go back; the opening size and door type in the scratch copy are
    // not returned. This is done before the base accept, so the page already holds the new loads
    // when KvDoModal returns.
    for (int s = 0; s < 4; ++s)
        data->sides[s] = scratch.sides[s];
    CKvDialog::accept();
}

// ---------------------------------------------------------------- load sketch

CDlg_HeZaiShiYi::CDlg_HeZaiShiYi(CMkqData *d, QWidget *parent) : CKvDialog(parent), data(d) {
    setObjectName(QString::number(IDD_MKQ_SHIYI));
    setWindowTitle("示意图");
    auto *lay = new QVBoxLayout(this);
    // Both pictures are created here, and OnInitDialog decides which of them is shown.
    arch = new QLabel(this);
    arch->setObjectName("1070");
    arch->setPixmap(QPixmap::fromImage(MkqLoadSketchPicture(2220)));
    flat = new QLabel(this);
    flat->setObjectName("1073");
    flat->setPixmap(QPixmap::fromImage(MkqLoadSketchPicture(2221)));
    lay->addWidget(arch);
    lay->addWidget(flat);
    CButtonST *leave = IconButton(this, 2, " 退出", 32681);
    leave->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30, true);
    lay->addWidget(leave, 0, Qt::AlignRight);
    connect(leave, &QToolButton::clicked, this, [this] { reject(); });
}

void CDlg_HeZaiShiYi::OnInitDialog() {
    // Without data the flat door's sketch is shown, the same as for type 0.
    const bool isArch = data && data->doorType != 0;
    arch->setVisible(isArch);
    flat->setVisible(!isArch);
}

// ---------------------------------------------------------------- input dialog

CDlgMkq::~CDlgMkq() {
    // The view was given a bare pointer to the model, which this dialog owns and destroys with its
    // members, so the view must let go of it first.
    if (preview)
        preview->SetDxf(nullptr);
}

int CDlgMkq::CreateDlg() {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Holder(this, 2000, 260, 215), 0, 0);
    grid->addWidget(Holder(this, 2006, 261, 150), 1, 0);
    tabs = new CEnTabCtrl(this);
    tabs->setObjectName("2003");
    tabs->setMinimumSize(Dx(217), Dy(234));
    grid->addWidget(tabs, 0, 1);
    prompt = new QTextEdit(this);
    prompt->setObjectName("2001");
    prompt->setReadOnly(true);
    prompt->setMinimumSize(Dx(217), Dy(131));
    grid->addWidget(prompt, 1, 1);
    return 1;
}

int CDlgMkq::InitDlg() {
    CreateDxfWnd(this, preview, 2000, 5);
    CreateDxfWnd(this, doorPicture, 2006, 5);
    // The pages hand this pointer to their tables in their own InitDlg, so it has to be set before
    // the loop below.
    page1.data = page2.data = data;
    struct Page {
        CDlgBase *page;
        const char *name;
    };
    // For each page CreateDlg must come before InitDlg, since the tables are attached to the
    // holders that CreateDlg makes.
    for (Page p : {Page{&page1, "基本信息"}, Page{&page2, "材料参数"}}) {
        p.page->CreateDlg();
        tabs->AddPage(p.page, QString::fromUtf8(p.name));
        p.page->InitDlg();
    }
    tabs->SetCurSel(0);
    tabs->SetMinTabWidth(10);
    // Connected after the first SetCurSel, so choosing the initial tab does not run OnTabChange
    // while the dialog is still being set up.
    connect(tabs, &CEnTabCtrl::selChange, this, [this](int i) { OnTabChange(i); });
    DrawPreview();
    DrawDoorPicture();
    UpdateDlg();
    return 1;
}

void CDlgMkq::UpdateDlg() {
    page1.tabSize.UpdateTable();
    page1.tabDoor.UpdateTable();
    page1.tabLoads.UpdateTable();
    page2.tabMaterials.UpdateTable();
    page2.tabRanges.UpdateTable();
    DrawDoorPicture();
    DrawPreview();
}

// A table message refills the five tables and redraws both pictures. A data message only redraws
// them, because the page that sent it has already refilled its own tables.
std::intptr_t CDlgMkq::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (msg == WM_KV_TABLE_CHANGED) {
        UpdateDlg();
    } else if (msg == WM_KV_DATA_CHANGED) {
        DrawDoorPicture();
        DrawPreview();
    }
    return 0;
}

void CDlgMkq::OnTabChange(int index) {
    // Index 0 is the first page and any other index is treated as the second, so a third page
    // would need its own branch here.
    if (index == 0) {
        page1.tabDoor.UpdateTable();
        page1.tabSize.UpdateTable();
        page1.tabLoads.UpdateTable();
    } else {
        page2.tabMaterials.UpdateTable();
        page2.tabRanges.UpdateTable();
    }
    if (QWidget *page = tabs->GetPage(index))
        page->setFocus();
    DrawPreview();
    DrawDoorPicture();
}

void CDlgMkq::DrawPreview() {
    // Before InitDlg has created the view, or while no data is set, there is nothing to draw.
    if (!preview || !data)
        return;
    // Detach, replace, draw, attach: assigning the new model destroys the old one, so the view
    // must not point to it at that moment, and it receives the new model only once the sketch is
    // complete.
    preview->SetDxf(nullptr);
    model = std::make_unique<CBase_SGT>();
    KvNewModuleDrawing(*model);
    data->DrawSketch(model.get());
    preview->SetDxf(model.get());
    preview->All();
    // Scales by 0.8 about the middle of the view, after All has set the extent. Dividing by 2.0
    // keeps the half pixel of an odd size: a width of 391 gives 195.5.
    preview->ZoomAt(0.8, preview->width() / 2.0, preview->height() / 2.0);
}

void CDlgMkq::DrawDoorPicture() {
    if (!doorPicture || !data)
        return;
    // The stored name and the picture are made from the same door type and side, so they must be
    // updated together.
    pictureName = MkqDoorPictureName(data->doorType, data->currentSide);
    doorPicture->m_Background = Qt::white;
    doorPicture->SetPicture(MkqDoorPicture(data->doorType, data->currentSide));
    doorPicture->All();
}

// A nonzero clear empties the pane, and zero loads the prompt file into it. The pane is made by
// CreateDlg, which must have run; it is read-only again after either branch.
int CDlgMkq::LoadPrompt(int clear) {
    prompt->setReadOnly(false);
    if (clear)
        prompt->clear();
    else
        LoadTextToRichEdit(prompt, KvPromptFilePath().c_str());
    prompt->setReadOnly(true);
    return 1;
}

// ---------------------------------------------------------------- drawing options

int CDlgMkqCS::CreateDlg() {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Holder(this, 2104, 95, 66));
    return 1;
}

int CDlgMkqCS::InitDlg() {
    table.data = data;
    ctrl = CreateEasyTable(this, table, 2104, 5);
    table.UpdateTable();
    return 1;
}

void CDlgMkqCS::UpdateDlg() {
    table.UpdateTable();
}

std::intptr_t CDlgMkqCS::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    // Only the data message is passed on to the parent; other messages end here without effect.
    if (msg == WM_KV_DATA_CHANGED)
        SendToParent(WM_KV_DATA_CHANGED);
    return 0;
}

// ---------------------------------------------------------------- reinforcement

CDlgMkqModify::~CDlgMkqModify() {
    // As in the input dialog, the view must drop its pointer before the model is destroyed.
    if (preview)
        preview->SetDxf(nullptr);
}

int CDlgMkqModify::CreateDlg() {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The preview spans all three rows; the empty third row takes the spare height, which keeps
    // the table and the note together at the top right.
    grid->addWidget(Holder(this, 2000, 241, 260), 0, 0, 3, 1);
    grid->addWidget(Holder(this, 2104, 139, 87), 0, 1);
    auto *note =
        new QLabel("说明：\n    水平方向为门框墙长度方向；\n    竖向为门框墙高度方向。", this);
    note->setObjectName("1076");
    grid->addWidget(note, 1, 1);
    grid->setRowStretch(2, 1);
    return 1;
}

int CDlgMkqModify::InitDlg() {
    CreateDxfWnd(this, preview, 2000, 5);
    table.data = data;
    // The result pointer is read once, here, so calc must be set before this call; without calc
    // the table gets a null result.
    table.result = calc ? calc->Result() : nullptr;
    ctrl = CreateEasyTable(this, table, 2104, 5);
    table.UpdateTable();
    DrawPreview();
    return 1;
}

void CDlgMkqModify::UpdateDlg() {
    table.UpdateTable();
    DrawPreview();
}

// Edited bars and changed data are treated alike: the table is refilled and the reinforcement
// drawn again from calc.
std::intptr_t CDlgMkqModify::OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) {
    if (msg == WM_KV_TABLE_CHANGED || msg == WM_KV_DATA_CHANGED) {
        table.UpdateTable();
        DrawPreview();
    }
    return 0;
}

void CDlgMkqModify::DrawPreview() {
    if (!preview || !calc)
        return;
    // Same order as in CDlgMkq::DrawPreview: the view releases the old model before it is replaced
    // and gets the new one after the bars are drawn.
    preview->SetDxf(nullptr);
    model = std::make_unique<CBase_SGT>();
    KvNewModuleDrawing(*model);
    calc->DrawRebar(model.get(), 0, 0);
    preview->SetDxf(model.get());
    preview->All();
}
