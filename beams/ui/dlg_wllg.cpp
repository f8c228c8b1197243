/*
 * Builds the four pages of the flat-slab sheet and the command that runs them on one shared
 * record. Each page keeps its controls in a map by number and binds them to exchange members.
 * Showing a page copies the record to the members and then to the controls; hiding it, or
 * finishing certain inputs, copies them back. The punching page works on the punching data inside
 * that same record, so the other three pages call PreparePunchingData after each save. Controls
 * have to be created before they are bound or connected, because the lookups return null for an
 * unknown number.
 */
#include "beams/ui/dlg_wllg.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/mypropsheet.h"
#include "app/report_convert.h"
#include "beams/span_list.h"
#include "beams/ui/beam_dlg.h"
#include "beams/wllg_calc.h"
#include "corekit.h"
#include "corekit_qt/dtview.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "services/itemdata.h"
#include "services/messagebox.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kMaxMm = 100000; // mm: no size of a strip, column or capital is larger
// Metres. The load page also takes this as the upper limit of its a fields, where the lower limit
// is 0 and not kMinHeightM.
constexpr float kMaxHeightM = 1000.0f;
constexpr float kMinHeightM = 0.01f;
const char *kWlbFilter = "无梁楼盖数据文件(*.WLB)|*.WLB||";

// The sheet a page belongs to closes as with OK.
void CloseSheet(QWidget *page) {
    // The search starts at the parent and climbs, since the sheet need not be the page's direct
    // parent. Without a CMyPropSheet above the page nothing happens.
    for (QWidget *w = page->parentWidget(); w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<CMyPropSheet *>(w)) {
            sheet->accept();
            return;
        }
}

// Load pictures of the load page: the left column, the right column, the slab.
QPixmap LoadPicture(int which) {
    QPixmap pm(96, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    if (which == 2) { // slab load across the top
        p.drawLine(4, 50, 92, 50);
        // Load arrows at x = 8, 24, 40, 56, 72 and 88, running from the top line down to just
        // above the slab line at y = 50.
        for (int x = 8; x <= 88; x += 16)
            p.drawLine(x, 20, x, 48);
        p.drawLine(4, 20, 92, 20);
    } else { // trapezoid q1 at the foot, q2 at a
        // s mirrors the shape about the column line. For the left column (which = 0) the line is
        // at x = 70, the foot reaches 70 - 40 = 30 and the top 70 - 12 = 58; for the right one it
        // is at 26, with 66 and 38.
        const int col = which == 0 ? 70 : 26, s = which == 0 ? -1 : 1;
        p.drawLine(col, 4, col, 60);
        p.drawLine(col, 60, col + s * 40, 60);
        p.drawLine(col + s * 40, 60, col + s * 12, 20);
        p.drawLine(col + s * 12, 20, col, 20);
    }
    return pm;
}

// A file name with its extension (after the last dot of the last component) replaced.
std::string WithExtension(const std::string &path, const char *ext) {
    // A dot counts only after the last separator: "a.b/data" has its dot at 1 and its slash at 3,
    // so the extension is appended, while "a/data.txt" loses ".txt" first. Both kinds of slash are
    // accepted.
    const size_t slash = path.find_last_of("/\\"), dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}
} // namespace

// ---------------------------------------------------------------- page base
QWidget *CWllgPage::Control(int id) const {
    // find, not operator[], so that asking for an unknown number adds no null entry to the map.
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}
// Like the four lookups below, this gives null both for an unknown number and for a control of
// another class. The pages use the result without a test, so the number must belong to a control
// of that class made in the constructor.
QLineEdit *CWllgPage::Edit(int id) const {
    return qobject_cast<QLineEdit *>(Control(id));
}
QComboBox *CWllgPage::Combo(int id) const {
    return qobject_cast<QComboBox *>(Control(id));
}
QCheckBox *CWllgPage::Check(int id) const {
    return qobject_cast<QCheckBox *>(Control(id));
}
QRadioButton *CWllgPage::Radio(int id) const {
    return qobject_cast<QRadioButton *>(Control(id));
}
QPushButton *CWllgPage::Button(int id) const {
    return qobject_cast<QPushButton *>(Control(id));
}

// Enters a new control in the page's map and returns it with its own type, so a call can be nested
// in a layout call. Numbers must be unique within a page only, as each page has its own map: 1196
// is a field on both the geometry and the punching page. A number used twice on one page would
// leave just the later control reachable.
template <typename W> static W *Named(std::map<int, QWidget *> &controls, int id, W *w) {
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    controls[id] = w;
    return w;
}
// The page is the first parent; adding the control to a group box's layout moves it under that
// box. Qt deletes it with its parent, so the map holds plain pointers.
QLineEdit *CWllgPage::AddEdit(int id) {
    return Named(m_controls, id, new QLineEdit(this));
}
QComboBox *CWllgPage::AddCombo(int id) {
    return Named(m_controls, id, new QComboBox(this));
}
QCheckBox *CWllgPage::AddCheck(int id, const char *text) {
    return Named(m_controls, id, new QCheckBox(QString::fromUtf8(text), this));
}
QRadioButton *CWllgPage::AddRadio(int id, const char *text) {
    return Named(m_controls, id, new QRadioButton(QString::fromUtf8(text), this));
}
QPushButton *CWllgPage::AddButton(int id, const char *text) {
    auto *b = Named(m_controls, id, new QPushButton(QString::fromUtf8(text), this));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}
// An empty widget that reserves room in the layout. The preview code later passes the same number
// to CreateDxfWnd to place the drawing view.
QWidget *CWllgPage::AddFrame(int id, int w, int h) {
    auto *f = Named(m_controls, id, new QWidget(this));
    f->setMinimumSize(w, h);
    return f;
}

// Each show reloads the page, so it picks up what the other pages wrote to the shared record in
// the meantime.
void CWllgPage::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    OnSetActive();
}
void CWllgPage::hideEvent(QHideEvent *e) {
    QDialog::hideEvent(e);
    // m_bInited is set by OnSetActive. A page never activated has not loaded the record, and
    // saving it would overwrite the record with the members' starting values.
    if (m_bInited)
        OnKillActive();
}
// QDialog would take Escape as reject and hide the page inside its sheet, and Enter as a press of
// the default button. Both keys end here; other keys keep their usual handling.
void CWllgPage::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// Draws the frame into a fresh in-memory drawing on every call instead of altering the previous
// one. The text style and the tables are written before the drawing itself.
void CWllgPage::RefreshFramePreview() {
    if (!m_pRecord)
        return;
    auto model = std::make_unique<CBase_SGT>();
    model->New_MemDxf();
    model->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    model->Write_Tables();
    m_pRecord->DrawFramePreview(model.get()); // a bad span list draws nothing
    // This deletes the previous drawing, which the view may still point to, so SetDxf has to
    // follow before control returns to the event loop.
    m_preview = std::move(model);
    // The view is created at the first refresh and kept afterwards. The pointer is tested again
    // below in case none was created.
    if (!m_previewWnd)
        CreateDxfWnd(this, m_previewWnd, 1288, 5);
    if (m_previewWnd) {
        m_previewWnd->SetDxf(m_preview.get());
        m_previewWnd->All();
    }
}

// ---------------------------------------------------------------- 几何参数
namespace {
constexpr int kName = 3087, kTop = 1283, kMiddle = 1281, kSpans = 1371, kWidth = 1196,
              kThick = 1242;
constexpr int kUpper = 1290, kLower = 1277, kEdgeCombo = 3196, kEdgeLabel = 3197;
// In these arrays index 0 is the left edge column, 1 the middle column and 2 the right edge
// column, the same order as in the record's arrays.
constexpr int kRound[3] = {1294, 1297, 1376}, kColW[3] = {1274, 1279, 1285};
constexpr int kColH[3] = {1300, 1301, 1304}, kColD[3] = {1306, 1309, 1311};
} // namespace

CWllgXz::CWllgXz(QWidget *parent) : CWllgPage(parent) {
    auto *g = new QGridLayout(this);
    int row = 0;
    // Puts a label and its control in the current row; row moves on in the second call only, so
    // both land side by side.
    auto add = [&](const char *label, QWidget *w) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        g->addWidget(w, row++, 1);
    };
    add("说明", AddEdit(kName));
    auto *pos = new QGroupBox(QStringLiteral("楼板位置"), this);
    auto *pl = new QHBoxLayout(pos);
    pl->addWidget(AddRadio(kTop, "顶层"));
    pl->addWidget(AddRadio(kMiddle, "中间层"));
    g->addWidget(pos, row++, 0, 1, 2);
    QLineEdit *spans = AddEdit(kSpans);
    // Qt counts characters here, while the record's limit is in GBK bytes, where a Chinese
    // character takes two. SaveToRecord therefore cuts the text once more.
    spans->setMaxLength(kWllgSpanTextBytes);
    add("各跨长(m)", spans);
    add("板带宽(mm)", AddEdit(kWidth));
    add("板带厚(mm)", AddEdit(kThick));
    add("上层高(m)", AddEdit(kUpper));
    add("下层高(m)", AddEdit(kLower));
    // The three columns side by side: stacked they would not fit a laptop screen;
    // their sizes (a few digits of mm) in narrow fields, so that the page fits a
    // 1024-px screen.
    constexpr int kSizeFieldWidth = 96;
    auto *colRow = new QHBoxLayout;
    const char *cols[3] = {"左边柱", "中柱", "右边柱"};
    for (int k = 0; k < 3; ++k) {
        auto *box = new QGroupBox(QString::fromUtf8(cols[k]), this);
        auto *b = new QGridLayout(box);
        b->addWidget(AddCheck(kRound[k], "圆柱"), 0, 0, 1, 2);
        b->addWidget(new QLabel(QStringLiteral("柱宽(mm)"), box), 1, 0);
        b->addWidget(new QLabel(QStringLiteral("柱高(mm)"), box), 2, 0);
        b->addWidget(new QLabel(QStringLiteral("直径(mm)"), box), 3, 0);
        for (int r = 1; r <= 3; ++r) {
            QLineEdit *e = AddEdit(r == 1 ? kColW[k] : r == 2 ? kColH[k] : kColD[k]);
            e->setMaximumWidth(kSizeFieldWidth);
            b->addWidget(e, r, 1);
        }
        colRow->addWidget(box);
    }
    g->addLayout(colRow, row++, 0, 1, 2);
    // The label is registered like a control so that UpdateControls can hide it together with its
    // combo box.
    auto *edgeLabel = Named(m_controls, kEdgeLabel,
                            new QLabel(QStringLiteral("是否考虑边柱柱帽对计算跨度的影响"), this));
    g->addWidget(edgeLabel, row, 0);
    QComboBox *edge = AddCombo(kEdgeCombo);
    edge->addItems({QStringLiteral("不考虑"), QStringLiteral("考虑")});
    g->addWidget(edge, row++, 1);
    // row now equals the number of rows filled so far, so the preview spans all of them in the
    // third column and the buttons go underneath.
    g->addWidget(AddFrame(1288, 320, 200), 0, 2, row, 1);
    auto *buttons = new QHBoxLayout;
    const struct {
        int id;
        const char *text;
        void (CWllgXz::*slot)();
    } bs[] = {{1359, "计算", &CWllgXz::OnCompute},
              {3086, "读数据", &CWllgXz::OnReadData},
              {1377, "存数据", &CWllgXz::OnSaveData},
              {3089, "查简图", &CWllgXz::OnShowSketch},
              {3091, "查报表", &CWllgXz::OnShowReport}};
    for (const auto &b : bs) {
        QPushButton *p = AddButton(b.id, b.text);
        connect(p, &QPushButton::clicked, this, b.slot);
        buttons->addWidget(p);
    }
    g->addLayout(buttons, row, 0, 1, 3);

    // clicked comes from the user's action and not from setChecked, so filling the controls from
    // the record does not start a save. toggled would fire during loading too.
    for (int id : {kTop, kMiddle})
        connect(Radio(id), &QRadioButton::clicked, this, &CWllgXz::OnInputChanged);
    for (int id : kRound)
        connect(Check(id), &QCheckBox::clicked, this, &CWllgXz::OnInputChanged);
    // Only the inputs that change the sketch's frame or the enabled state save at once. Values
    // typed elsewhere go along with the next such save, with a computation, or when the page is
    // hidden.
    for (int id : {kLower, kUpper, kSpans})
        connect(Edit(id), &QLineEdit::editingFinished, this, &CWllgXz::OnInputChanged);

    m_ddx.BindText(Edit(kName), &m_name);
    // The index in this list is the value stored: 0 top storey, 1 middle storey. A member below 0
    // means that neither is chosen.
    m_ddx.BindRadios({Radio(kTop), Radio(kMiddle)}, &m_storey);
    m_ddx.BindText(Edit(kSpans), &m_spans);
    // The limits are applied when UpdateData(true) reads the fields. Sizes start at 1 mm, so 0 is
    // out of range.
    m_ddx.BindInt(Edit(kWidth), &m_width, true, 1, kMaxMm);
    m_ddx.BindInt(Edit(kThick), &m_thickness, true, 1, kMaxMm);
    m_ddx.BindFloat(Edit(kUpper), &m_upper, true, kMinHeightM, kMaxHeightM);
    m_ddx.BindFloat(Edit(kLower), &m_lower, true, kMinHeightM, kMaxHeightM);
    for (int k = 0; k < 3; ++k) {
        m_ddx.BindCheck(Check(kRound[k]), &m_round[k]);
        m_ddx.BindInt(Edit(kColW[k]), &m_colW[k], true, 1, kMaxMm);
        m_ddx.BindInt(Edit(kColH[k]), &m_colH[k], true, 1, kMaxMm);
        m_ddx.BindInt(Edit(kColD[k]), &m_colD[k], true, 1, kMaxMm);
    }
    m_ddx.BindCombo(edge, &m_edgeCaps);
}

// The visibility of the edge-capital row depends on punching.hasCap, which the punching page may
// have changed since this page was last shown; hence the full reload.
void CWllgXz::OnSetActive() {
    m_bInited = true;
    LoadFromRecord();
    m_ddx.UpdateData(false);
    UpdatePreview();
}

// The result is not needed here: with a refused value the page is still left, and the record keeps
// its earlier values.
void CWllgXz::OnKillActive() {
    SaveToRecord();
    UpdatePreview();
}

void CWllgXz::LoadFromRecord() {
    if (!m_pRecord)
        return;
    const CWuLeiLouGai_NeiLi &r = *m_pRecord;
    m_name = r.m_strName;
    // Any nonzero storey selects the second radio button, and the next save stores it as 1.
    m_storey = r.storey != 0 ? 1 : 0;
    m_spans = r.spanList;
    m_width = r.stripWidth, m_thickness = r.thickness;
    m_upper = r.upperHeight, m_lower = r.lowerHeight;
    for (int k = 0; k < 3; ++k) {
        m_round[k] = r.roundCol[k] != 0;
        m_colW[k] = r.colWidth[k], m_colH[k] = r.colDepth[k], m_colD[k] = r.colDiameter[k];
    }
    m_edgeCaps = r.edgeCapitals != 0 ? 1 : 0;
    // The controls must be filled first, because UpdateControls reads the check boxes and radio
    // buttons themselves, not the members.
    m_ddx.UpdateData(false);
    UpdateControls();
}

// All or nothing: if one field is refused, the function returns before the first write and the
// record stays as it was. OnInputChanged and OnCompute rely on the result.
bool CWllgXz::SaveToRecord() {
    if (!m_pRecord || !m_ddx.UpdateData(true))
        return false;
    CWuLeiLouGai_NeiLi &r = *m_pRecord;
    r.m_strName = m_name;
    // -1 stands for no choice; the record then keeps its storey. The edge-capital combo is treated
    // in the same way below.
    if (m_storey >= 0)
        r.storey = m_storey;
    r.spanList = KvCutGbkBytes(m_spans, kWllgSpanTextBytes);
    r.stripWidth = m_width, r.thickness = m_thickness;
    r.upperHeight = m_upper, r.lowerHeight = m_lower;
    for (int k = 0; k < 3; ++k) {
        r.roundCol[k] = m_round[k];
        r.colWidth[k] = m_colW[k], r.colDepth[k] = m_colH[k], r.colDiameter[k] = m_colD[k];
    }
    if (m_edgeCaps >= 0)
        r.edgeCapitals = m_edgeCaps;
    // Comes after the last field has been written, so that the punching data is prepared from the
    // new values and not from a mixture.
    r.PreparePunchingData();
    UpdatePreview();
    return true;
}

void CWllgXz::UpdateControls() {
    for (int k = 0; k < 3; ++k) {
        // A round column is described by its diameter alone, any other by width and depth, so just
        // the matching fields are open.
        const bool round = Check(kRound[k])->isChecked();
        Edit(kColW[k])->setEnabled(!round);
        Edit(kColH[k])->setEnabled(!round);
        Edit(kColD[k])->setEnabled(round);
    }
    // A top-storey slab has no storey above it, so the upper height applies to a middle storey
    // only.
    Edit(kUpper)->setEnabled(Radio(kMiddle)->isChecked());
    // The influence of the edge capitals is a question only when there are capitals; without a
    // record the row is hidden as well.
    const bool caps = m_pRecord && m_pRecord->punching.hasCap;
    Control(kEdgeLabel)->setVisible(caps);
    Combo(kEdgeCombo)->setVisible(caps);
    if (m_previewWnd)
        m_previewWnd->update();
}

// After a refused value the enabled states stay as they were, matching the values last accepted.
void CWllgXz::OnInputChanged() {
    if (SaveToRecord())
        UpdateControls();
}

void CWllgXz::OnCompute() {
    if (!m_pRecord || !SaveToRecord())
        return;
    // The calculation runs inside RunBeamItem, which supplies the run's files; a nonzero result of
    // CalcFlatSlab counts as success. The sheet closes only if the whole run succeeds, otherwise
    // it stays open for corrections.
    if (RunBeamItem(m_pRecord,
                    [this](KvRunFiles &run) { return CalcFlatSlab(m_pRecord, {}, &run) != 0; }))
        CloseSheet(this);
}

void CWllgXz::OnReadData() {
    const std::string path =
        KvFileDialog(true, kWlbFilter, "WLB", "*.WLB", G_strWorkPath, OFN_OVERWRITEPROMPT);
    // A cancelled dialog gives an empty path. In that case, or when loading fails, the controls
    // and the stored item data are left alone.
    if (path.empty() || !m_pRecord || !m_pRecord->LoadData(path.c_str()))
        return;
    LoadFromRecord();
    UpdatePreview();
    setWindowTitle(QString::fromStdString(path));
    // Stored last, so only a record that was loaded successfully reaches the project item.
    SaveItemData(m_pRecord);
}

void CWllgXz::OnSaveData() {
    // No default extension: a name typed without one is written as typed.
    const std::string path =
        KvFileDialog(false, kWlbFilter, "", "*.WLB", G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (path.empty() || !m_pRecord)
        return;
    SaveToRecord();
    if (!m_pRecord->SaveData(path.c_str()))
        TellDataSaveFailed(path);
    setWindowTitle(QString::fromStdString(path));
}

void CWllgXz::OnShowSketch() {
    CloseSheet(this);
    ShowResults(m_pRecord);
}

void CWllgXz::OnShowReport() {
    // Folder and file name are joined as they stand, so the separator has to be part of one of
    // them.
    if (m_pRecord)
        KvShowReport((G_strWorkPath + m_pRecord->GetRtfFileName(0)).c_str());
    CloseSheet(this);
}

// ---------------------------------------------------------------- 板带荷载
namespace {
// Record order: upper-left, lower-left, upper-right, lower-right.
constexpr int kQ = 1128, kQ1[4] = {1120, 1166, 1374, 1185}, kQ2[4] = {1123, 1171, 1180, 1187};
constexpr int kA[4] = {1125, 1175, 1183, 1190};
// Upper limit of q and of each q1 and q2 on this page, in kN/m2.
constexpr float kMaxLoadPage = 99999.0f;
} // namespace

CWllgHz::CWllgHz(QWidget *parent) : CWllgPage(parent) {
    auto *g = new QGridLayout(this);
    const char *heads[4] = {"左上柱", "左下柱", "右上柱", "右下柱"};
    g->addWidget(new QLabel(QStringLiteral("q (kN/m2)"), this), 0, 0);
    g->addWidget(AddEdit(kQ), 0, 1);
    for (int k = 0; k < 4; ++k) {
        auto *box = new QGroupBox(QString::fromUtf8(heads[k]), this);
        auto *b = new QGridLayout(box);
        const struct {
            const char *label;
            int id;
        } f[3] = {{"q1 (kN/m2)", kQ1[k]}, {"q2 (kN/m2)", kQ2[k]}, {"a (m)", kA[k]}};
        for (int i = 0; i < 3; ++i) {
            b->addWidget(new QLabel(QString::fromUtf8(f[i].label), box), i, 0);
            b->addWidget(AddEdit(f[i].id), i, 1);
        }
        // k = 0 and 1 (left column, upper and lower) fill row 1; k = 2 and 3 (right column) fill
        // row 2. The order must stay that of the record, since k also selects the numbers and the
        // bound members.
        g->addWidget(box, 1 + k / 2, k % 2);
    }
    const int pics[3] = {1282, 1042, 1008};
    for (int k = 0; k < 3; ++k) {
        auto *p = Named(m_controls, pics[k], new QLabel(this));
        p->setPixmap(LoadPicture(k));
        g->addWidget(p, 3, k);
    }
    g->addWidget(new QLabel(QStringLiteral("注意：荷载为设计值"), this), 4, 0, 1, 2);
    g->addWidget(AddFrame(1288, 320, 200), 0, 2, 3, 1);
    // Every field of this page is connected, so each finished entry is saved and redrawn at once.
    for (int id : {kQ, kQ1[0], kQ1[1], kQ1[2], kQ1[3], kQ2[0], kQ2[1], kQ2[2], kQ2[3], kA[0], kA[1],
                   kA[2], kA[3]})
        connect(Edit(id), &QLineEdit::editingFinished, this, &CWllgHz::OnInputChanged);
    m_ddx.BindFloat(Edit(kQ), &m_q, true, 0, kMaxLoadPage);
    for (int k = 0; k < 4; ++k) {
        m_ddx.BindFloat(Edit(kQ1[k]), &m_q1[k], true, 0, kMaxLoadPage);
        m_ddx.BindFloat(Edit(kQ2[k]), &m_q2[k], true, 0, kMaxLoadPage);
        m_ddx.BindFloat(Edit(kA[k]), &m_a[k], true, 0, kMaxHeightM);
    }
}

void CWllgHz::OnSetActive() {
    m_bInited = true;
    LoadFromRecord();
    UpdatePreview();
}

void CWllgHz::OnKillActive() {
    SaveToRecord();
    UpdatePreview();
}

void CWllgHz::LoadFromRecord() {
    if (!m_pRecord)
        return;
    // The members are filled completely before the exchange shows them. UpdateControls then needs
    // the record only for the storey.
    const CWuLeiLouGai_NeiLi &r = *m_pRecord;
    m_q = r.q;
    for (int k = 0; k < 4; ++k)
        m_a[k] = r.a[k], m_q1[k] = r.q1[k], m_q2[k] = r.q2[k];
    m_ddx.UpdateData(false);
    UpdateControls();
}

bool CWllgHz::SaveToRecord() {
    if (!m_pRecord || !m_ddx.UpdateData(true))
        return false;
    // Can run before the record is written, because it depends on the storey alone and this page
    // does not change that.
    UpdateControls();
    CWuLeiLouGai_NeiLi &r = *m_pRecord;
    r.q = m_q;
    for (int k = 0; k < 4; ++k)
        r.a[k] = m_a[k], r.q1[k] = m_q1[k], r.q2[k] = m_q2[k];
    r.PreparePunchingData();
    UpdatePreview();
    return true;
}

void CWllgHz::UpdateControls() {
    // Indices 0 and 2 are the columns above the slab, which exist only for a middle storey. The
    // storey is set on the geometry page, so this is evaluated again at each show.
    const bool middle = m_pRecord && m_pRecord->storey != 0;
    for (int id : {kQ1[0], kQ2[0], kA[0], kQ1[2], kQ2[2], kA[2]})
        Edit(id)->setEnabled(middle);
    if (m_previewWnd)
        m_previewWnd->update();
}

void CWllgHz::OnInputChanged() {
    SaveToRecord();
}

// ---------------------------------------------------------------- 计算参数
namespace {
constexpr int kCon = 1112, kAs = 1138, kRein = 1182, kRedist = 1121, kSteam = 1352, kCapital = 3207;
constexpr int kCol[3] = {1126, 1131, 1135}, kMid[3] = {1141, 1144, 1147};
} // namespace

CWllgCs::CWllgCs(QWidget *parent) : CWllgPage(parent) {
    auto *g = new QGridLayout(this);
    int row = 0;
    auto add = [&](const char *label, QWidget *w) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        // The control spans three columns so that these rows are as wide as the group box below,
        // which takes four.
        g->addWidget(w, row++, 1, 1, 3);
    };
    add("砼强度等级:", AddCombo(kCon));
    add("配筋计算as(mm) ", AddEdit(kAs));
    add("纵筋级别:", AddCombo(kRein));
    add("支座弯矩调幅幅度(%):", AddEdit(kRedist));
    g->addWidget(AddCheck(kSteam, "蒸气养护或掺早强剂"), row++, 0, 1, 4);
    auto *box = new QGroupBox(QStringLiteral("柱上板带配筋计算"), this);
    auto *b = new QGridLayout(box);
    const char *heads[3] = {"边支座", "跨中", "内支座"};
    for (int k = 0; k < 3; ++k)
        b->addWidget(new QLabel(QString::fromUtf8(heads[k]), box), 0, k + 1);
    b->addWidget(new QLabel(QStringLiteral("柱上板带"), box), 1, 0);
    b->addWidget(new QLabel(QStringLiteral("跨中板带"), box), 2, 0);
    for (int k = 0; k < 3; ++k) {
        b->addWidget(AddEdit(kCol[k]), 1, k + 1);
        b->addWidget(AddEdit(kMid[k]), 2, k + 1);
    }
    b->addWidget(AddCheck(kCapital, "考虑柱帽对柱上板带配筋的影响 (柱帽下反)"), 3, 0, 1, 4);
    b->addWidget(new QLabel(QStringLiteral("注:1.考虑柱帽影响时,柱上板带配筋计算截面尺寸取值方法:\n"
                                           "支座处取楼板和柱帽的组合截面; 柱帽边缘处取楼板厚度;\n"
                                           "2.不考虑柱帽影响时,柱上板带配筋计算板厚取楼板厚度."),
                            box),
                 4, 0, 1, 4);
    g->addWidget(box, row++, 0, 1, 4);
    // Only the column-strip factors need an immediate answer, since the middle-strip factors shown
    // beneath follow from them. The other inputs are saved with them or when the page is hidden.
    for (int id : kCol)
        connect(Edit(id), &QLineEdit::editingFinished, this, &CWllgCs::OnFactorChanged);

    m_ddx.BindInt(Edit(kAs), &m_as, true, 0, kMaxMm);
    m_ddx.BindFloat(Edit(kRedist), &m_redist, true, 0, 100);
    m_ddx.BindCheck(Check(kSteam), &m_steam);
    for (int k = 0; k < 3; ++k) {
        m_ddx.BindFloat(Edit(kCol[k]), &m_col[k], true, 0, 1);
        // Bound without limits and disabled: the value is always 1 minus the column-strip factor
        // and is never typed.
        m_ddx.BindFloat(Edit(kMid[k]), &m_mid[k]);
        Edit(kMid[k])->setEnabled(false);
    }
    m_ddx.BindCheck(Check(kCapital), &m_capital);
    // The lists have to be filled before LoadFromRecord selects a grade in them. Their contents
    // depend on G_guifan at the time the page is built.
    FillConcreteCombo(G_guifan, Combo(kCon));
    FillRebarCombo(G_guifan, Combo(kRein), 1);
    std::string tip = "注意：\n    如果不调幅，请填0。";
    // For 2010 the rule text is put before the general note. Its 25 % is advice only: the field
    // accepts anything from 0 to 100.
    if (G_guifan == 2010)
        tip = "根据" + std::string(GF_GetGuiFanName(2010, 1, 2)) +
              "第5.4.3条：\n钢筋混凝土梁支座或节点边缘截面的负弯矩调幅幅度不宜大于25%。\n"
              "弯矩调整后的梁端截面相对受压区高度不应超过0.35，且不宜小于0.10。\n" +
              tip;
    Edit(kRedist)->setToolTip(QString::fromStdString(tip));
}

void CWllgCs::OnSetActive() {
    m_bInited = true;
    LoadFromRecord();
}

void CWllgCs::OnKillActive() {
    SaveToRecord();
}

void CWllgCs::LoadFromRecord() {
    if (!m_pRecord)
        return;
    CWuLeiLouGai_NeiLi &r = *m_pRecord;
    m_steam = r.steam != 0;
    m_as = r.as;
    // The middle-strip share is derived here and not read from the record: a column share of 0.75
    // shows 0.25.
    for (int k = 0; k < 3; ++k)
        m_col[k] = r.colStrip[k], m_mid[k] = 1 - r.colStrip[k];
    m_redist = r.redistribution;
    // Only a capital hanging below the slab can join the column strip's section.
    const bool allowed = r.punching.hasCap && r.punching.capDown;
    Check(kCapital)->setEnabled(allowed);
    // When a capital cannot take part, the box is shown unticked whatever the record holds, and
    // the next save stores 0.
    m_capital = allowed && r.capitalInStrip;
    m_ddx.UpdateData(false);
    // The grade combos are not bound to members, so they are selected separately here and read
    // separately in SaveToRecord.
    SelectConcreteGrade(G_guifan, r.concreteGrade, Combo(kCon));
    SelectRebarGrade(G_guifan, r.rebarGrade, Combo(kRein), 1);
}

bool CWllgCs::SaveToRecord() {
    if (!m_pRecord || !m_ddx.UpdateData(true))
        return false;
    CWuLeiLouGai_NeiLi &r = *m_pRecord;
    r.steam = m_steam;
    ReadGradeCombo(G_guifan, &r.concreteGrade, Combo(kCon), 0);
    ReadGradeCombo(G_guifan, &r.rebarGrade, Combo(kRein), 1);
    r.as = m_as;
    for (int k = 0; k < 3; ++k) {
        r.colStrip[k] = m_col[k];
        // Sets the record and the member together, so that the two shares add up to 1 and
        // OnFactorChanged can display the new one: 0.55 typed gives 0.45.
        r.midStrip[k] = m_mid[k] = 1 - m_col[k];
    }
    r.redistribution = m_redist;
    // The condition covers both tests before the choice: without a capital, or with one above the
    // slab, 0 is stored regardless of the check box.
    r.capitalInStrip = r.punching.hasCap && r.punching.capDown ? m_capital : 0;
    r.PreparePunchingData();
    return true;
}

// The second exchange writes the recomputed middle-strip shares to their fields. After a refusal
// it is skipped, so the typed text is not replaced.
void CWllgCs::OnFactorChanged() {
    if (SaveToRecord())
        m_ddx.UpdateData(false);
}

// ---------------------------------------------------------------- 冲切验算
namespace {
constexpr int kCqSteam = 1352, kStirGrade = 1248, kSpacing = 1361, kCqCon = 1176;
constexpr int kLen = 1016, kWid = 1196, kThk = 1242, kLoad = 3094, kCqAs = 1223;
constexpr int kColB = 1153, kColC = 1036, kColDia = 1043, kCapBx = 1150, kCapBy = 1026,
              kCapD = 1031, kCapT = 1048;
constexpr int kNoStir = 3082, kStir = 1110, kUp = 3088, kDown = 3090, kNoCap = 3085, kCap = 1113;
constexpr int kRoundCol = 3092, kSquareCol = 3093, kDrop = 3214, kPlan = 914, kList = 3080;
constexpr int kTransverse = 3215, kCheck = 1170;
} // namespace

CWllgChongQie::CWllgChongQie(QWidget *parent) : CWllgPage(parent) {
    auto *g = new QGridLayout(this);
    int row = 0;
    // Like the helper of the other pages, but takes several controls, which go into columns 1, 2
    // and so on of one row.
    auto add = [&](const char *label, std::initializer_list<QWidget *> ws) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        int c = 1;
        for (QWidget *w : ws)
            g->addWidget(w, row, c++);
        ++row;
    };
    g->addWidget(AddCheck(kCqSteam, "蒸气养护或掺早强剂"), row++, 0, 1, 4);
    add("箍筋级别:", {AddCombo(kStirGrade)});
    QComboBox *spacing = AddCombo(kSpacing);
    for (const char *s : {"70", "80", "100", "120", "125", "150", "175", "200"})
        spacing->addItem(QString::fromUtf8(s));
    add("箍筋间距(mm):", {spacing});
    QComboBox *con = AddCombo(kCqCon);
    // Fourteen entries, 15 to 80, so entry i stands for grade 15 + 5 * i. LoadFromData computes
    // the index from this, so a change of start or step must be made in both places.
    for (int c = 15; c <= 80; c += 5)
        con->addItem(QString::number(c));
    add("砼强度等级:", {con});
    add("板单元长宽厚(mm)", {AddEdit(kLen), AddEdit(kWid), AddEdit(kThk)});
    add("荷载(kN/m2)", {AddEdit(kLoad)});
    add("配筋计算as(mm) ", {AddEdit(kCqAs)});
    add("柱长宽直径(mm)", {AddEdit(kColB), AddEdit(kColC), AddEdit(kColDia)});
    add("柱帽长宽(mm)", {AddEdit(kCapBx), AddEdit(kCapBy)});
    add("柱帽直径,厚度(mm)", {AddEdit(kCapD), AddEdit(kCapT)});
    add("", {AddRadio(kNoStir, "不配箍筋"), AddRadio(kStir, "配箍筋")});
    add("", {AddRadio(kUp, "上反"), AddRadio(kDown, "下反")});
    add("", {AddRadio(kNoCap, "无柱帽"), AddRadio(kCap, "有柱帽")});
    add("", {AddRadio(kRoundCol, "圆柱"), AddRadio(kSquareCol, "方柱")});
    g->addWidget(AddCheck(kDrop, "按反托板计算"), row++, 0, 1, 4);
    // Radio pairs are groups of their own.
    for (auto [a, b] :
         {std::pair{kNoStir, kStir}, {kUp, kDown}, {kNoCap, kCap}, {kRoundCol, kSquareCol}}) {
        // Radio buttons with the same parent exclude one another by default. Without a group per
        // pair, choosing a capital would clear the choices of stirrups, direction and column
        // shape.
        auto *grp = new QButtonGroup(this);
        grp->addButton(Radio(a));
        grp->addButton(Radio(b));
    }
    // The plan, the messages and the buttons beside the inputs, so that the
    // page fits a laptop screen's height.
    auto *side = new QVBoxLayout;
    side->addWidget(AddFrame(kPlan, 300, 300));
    m_list = Named(m_controls, kList, new QListWidget(this));
    side->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    QPushButton *transverse = AddButton(kTransverse, "计算横向配筋");
    QPushButton *check = AddButton(kCheck, "验算冲切");
    buttons->addWidget(transverse);
    buttons->addWidget(check);
    const struct {
        int id;
        const char *text;
        void (CWllgChongQie::*slot)();
    } hidden[] = {{1163, "读入数据", &CWllgChongQie::OnOpenData},
                  {922, "保存数据", &CWllgChongQie::OnSaveData},
                  {1375, "生成报表", &CWllgChongQie::OnWriteReport}};
    // These three buttons are hidden but connected, so calling click() on them from code still
    // runs their slots.
    for (const auto &h : hidden) {
        QPushButton *p = AddButton(h.id, h.text);
        connect(p, &QPushButton::clicked, this, h.slot);
        p->hide();
        buttons->addWidget(p);
    }
    side->addLayout(buttons);
    g->addLayout(side, 0, 4, row, 1);
    connect(check, &QPushButton::clicked, this, &CWllgChongQie::OnCheckPunching);
    connect(transverse, &QPushButton::clicked, this, &CWllgChongQie::OnTransverseRebar);
    connect(Check(kDrop), &QCheckBox::clicked, this, &CWllgChongQie::OnDropPanelChecked);
    // activated reports the user's choice only. LoadFromData also selects in this combo, and with
    // currentIndexChanged the handler, which calls LoadFromData, would be entered again.
    connect(Combo(kStirGrade), QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { OnStirrupGradeChanged(); });
    for (int id : {kNoStir, kStir, kNoCap, kCap, kUp, kDown, kRoundCol, kSquareCol})
        connect(Radio(id), &QRadioButton::clicked, this, &CWllgChongQie::OnOptionChanged);
    for (int id : {kColB, kColC, kColDia, kCapBx, kCapBy, kCapD, kCapT, kWid, kLen, kThk})
        connect(Edit(id), &QLineEdit::editingFinished, this, &CWllgChongQie::OnOptionChanged);
    // These values are only displayed on this page. The capital's sizes and the options remain
    // open to input, subject to UpdateControls.
    for (int id : {kCqSteam, kCqCon, kLen, kWid, kThk, kLoad, kCqAs, kColB, kColC, kColDia,
                   kRoundCol, kSquareCol})
        Control(id)->setEnabled(false);
    // Although hidden, the combo is still filled by LoadFromData and read by SaveToData, so the
    // spacing passes through it.
    spacing->hide();

    m_ddx.BindCheck(Check(kCqSteam), &m_steam);
    m_ddx.BindInt(Edit(kLen), &m_len);
    m_ddx.BindInt(Edit(kWid), &m_wid);
    m_ddx.BindInt(Edit(kThk), &m_thick);
    m_ddx.BindFloat(Edit(kLoad), &m_q);
    m_ddx.BindFloat(Edit(kCqAs), &m_as);
    m_ddx.BindInt(Edit(kColB), &m_colB);
    m_ddx.BindInt(Edit(kColC), &m_colC);
    m_ddx.BindInt(Edit(kColDia), &m_colD);
    m_ddx.BindInt(Edit(kCapBx), &m_capBx, true, 0, kMaxMm);
    m_ddx.BindInt(Edit(kCapBy), &m_capBy, true, 0, kMaxMm);
    m_ddx.BindInt(Edit(kCapD), &m_capD, true, 0, kMaxMm);
    m_ddx.BindInt(Edit(kCapT), &m_capT, true, 0, kMaxMm);
    m_ddx.BindRadios({Radio(kNoStir), Radio(kStir)}, &m_stirrups);
    m_ddx.BindRadios({Radio(kUp), Radio(kDown)}, &m_capDown);
    m_ddx.BindRadios({Radio(kNoCap), Radio(kCap)}, &m_hasCap);
    // The order gives 0 for round and 1 for square, as squareCol expects. In the same way capDown
    // is 0 for the capital above the slab and 1 for the one below.
    m_ddx.BindRadios({Radio(kRoundCol), Radio(kSquareCol)}, &m_square);
    m_ddx.BindCheck(Check(kDrop), &m_drop);
    FillRebarCombo(G_guifan, Combo(kStirGrade), 3);
}

// The data is loaded first because UpdateControls looks at the drop-panel check box, which must
// already show the record's state.
void CWllgChongQie::OnSetActive() {
    m_bInited = true;
    LoadFromData();
    UpdatePreview();
    UpdateControls();
    m_ddx.UpdateData(false);
}

void CWllgChongQie::OnKillActive() {
    SaveToData();
}

int CWllgChongQie::LoadFromData() {
    if (!m_pData)
        return 0;
    const CChongQieData &d = *m_pData;
    m_steam = d.steam != 0;
    m_len = d.Ly, m_wid = d.Lx, m_thick = d.h, m_q = d.q, m_as = d.as;
    m_colB = d.colB, m_colC = d.colC, m_colD = d.colD;
    m_capBx = d.capBx, m_capBy = d.capBy, m_capD = d.capDc, m_capT = d.capT;
    m_stirrups = d.stirrups ? 1 : 0, m_capDown = d.capDown ? 1 : 0, m_hasCap = d.hasCap ? 1 : 0;
    m_square = d.squareCol ? 1 : 0, m_drop = d.dropPanel ? 1 : 0;
    // Grade 30 gives (30 - 15) / 5 = 3, the fourth entry. A grade above 80 is held at the last
    // entry, and one of 10 or less gives -1, which leaves nothing selected.
    Combo(kCqCon)->setCurrentIndex(
        std::clamp((d.concreteGrade - 15) / 5, -1, Combo(kCqCon)->count() - 1));
    SelectRebarGrade(G_guifan, d.stirrupGrade, Combo(kStirGrade), 3);
    Combo(kSpacing)->setEditText(QString::number(d.stirrupSpacing));
    // findText returns -1 for a spacing not in the list, and setting that index would blank the
    // combo; hence the test below.
    const int at = Combo(kSpacing)->findText(QString::number(d.stirrupSpacing));
    if (at >= 0)
        Combo(kSpacing)->setCurrentIndex(at);
    m_ddx.UpdateData(false);
    return 1;
}

// Does not stop at a refused field, unlike the saves of the other pages. Callers that need valid
// input test UpdateData(true) themselves beforehand. The concrete grade is not written back, as
// its combo is for display only.
int CWllgChongQie::SaveToData() {
    if (!m_pData)
        return 1;
    m_ddx.UpdateData(true); // a refused field keeps its value
    CChongQieData &d = *m_pData;
    d.steam = m_steam;
    d.Ly = m_len, d.Lx = m_wid, d.h = m_thick, d.q = m_q, d.as = m_as;
    d.colB = m_colB, d.colC = m_colC, d.colD = m_colD;
    d.capBx = m_capBx, d.capBy = m_capBy, d.capDc = m_capD, d.capT = m_capT;
    if (m_stirrups >= 0)
        d.stirrups = m_stirrups;
    if (m_capDown >= 0)
        d.capDown = m_capDown;
    if (m_hasCap >= 0)
        d.hasCap = m_hasCap;
    if (m_square >= 0)
        d.squareCol = m_square;
    d.dropPanel = m_drop;
    // "150" gives 150; text without a leading number, or a value of 0 or less, leaves the stored
    // spacing unchanged.
    int spacing = 0;
    if (std::sscanf(Combo(kSpacing)->currentText().toStdString().c_str(), "%d", &spacing) == 1 &&
        spacing > 0)
        d.stirrupSpacing = spacing;
    ReadGradeCombo(G_guifan, &d.stirrupGrade, Combo(kStirGrade), 1);
    UpdatePreview();
    return 1;
}

void CWllgChongQie::UpdateControls() {
    if (!m_pData)
        return;
    // The states follow the stored data, except for the drop-panel box, which is read from the
    // control. After a change SaveToData therefore has to run first.
    const CChongQieData &d = *m_pData;
    Combo(kStirGrade)->setEnabled(d.stirrups != 0);
    Combo(kSpacing)->setEnabled(d.stirrups != 0);
    const bool caps = d.hasCap != 0;
    Edit(kCapT)->setEnabled(caps);
    // The capital takes the column's shape: a square one needs two side lengths, a round one a
    // diameter. The thickness applies to both.
    Edit(kCapBx)->setEnabled(caps && d.squareCol);
    Edit(kCapBy)->setEnabled(caps && d.squareCol);
    Edit(kCapD)->setEnabled(caps && !d.squareCol);
    Radio(kUp)->setEnabled(caps);
    Radio(kDown)->setEnabled(caps);
    // Only a capital hanging below the slab can join the column strip's section.
    if (m_pRecord && (!caps || !d.capDown))
        m_pRecord->capitalInStrip = 0;
    // The drop-panel option concerns only a capital above the slab; the transverse-rebar button
    // appears when the option is ticked as well.
    const bool dropShown = caps && !d.capDown;
    Check(kDrop)->setVisible(dropShown);
    Button(kTransverse)->setVisible(dropShown && Check(kDrop)->isChecked());
    int n = 0;
    if (m_pRecord) {
        // The parsed array is owned here and needed only for its count n. A null result counts as
        // no spans, whatever n holds.
        std::unique_ptr<float[]> L(ParseSpanList(m_pRecord->spanList.c_str(), &n));
        if (!L)
            n = 0;
    }
    // The check needs at least two spans. With fewer, the list is emptied too, so that no result
    // of an earlier span list stays on view.
    Button(kCheck)->setEnabled(n >= 2);
    if (n < 2)
        m_list->clear();
}

void CWllgChongQie::UpdatePreview() {
    if (!m_pData)
        return;
    auto model = std::make_unique<CBase_SGT>();
    model->New_MemDxf();
    model->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    model->Write_Tables();
    // Drawn from the punching data and not from the controls, so values just typed appear only
    // after SaveToData has stored them.
    m_pData->DrawPlan(model.get());
    m_preview = std::move(model);
    if (!m_previewWnd)
        CreateDxfWnd(this, m_previewWnd, kPlan, 5);
    if (m_previewWnd) {
        m_previewWnd->SetDxf(m_preview.get());
        m_previewWnd->All();
    }
}

void CWllgChongQie::ListMessageBox() {
    // Cleared before reading, so a file that cannot be read leaves an empty list and not the
    // previous messages.
    m_list->clear();
    std::string text;
    if (!KvReadTextFile(MessageBoxPath(), text, KvReadKind::Scratch))
        return;
    size_t at = 0;
    // "a\r\nb" becomes the two entries "a " and "b ". Empty lines are kept as a single blank, and
    // a final line end adds no further entry because at then equals the text's size.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size(); // a last line without its line end is listed too
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_list->addItem(QString::fromStdString(line + " "));
        at = end + 1;
    }
}

// Lists the messages when they were written; otherwise it empties the list, so that an old result
// is not taken for the new one, and tells the user.
void CWllgChongQie::ShowCheckResult(int written) {
    if (written) {
        ListMessageBox();
        return;
    }
    m_list->clear();
    KvMessageBox(MessageBoxWriteFailedText(), std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void CWllgChongQie::OnCheckPunching() {
    // Tested here because SaveToData carries on after a refused field; the check must not start
    // with such input.
    if (!m_pData || !m_ddx.UpdateData(true))
        return;
    SaveToData();
    // Qt stacks override cursors, so each set needs its restore. A return added between the two
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int ok = m_pData->CheckPunching();
    QApplication::restoreOverrideCursor();
    ShowCheckResult(ok);
}

void CWllgChongQie::OnTransverseRebar() {
    if (!m_pData || !m_ddx.UpdateData(true))
        return;
    SaveToData();
    // Runs in the same way as the punching check and reports through the same list, replacing its
    // contents.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int ok = m_pData->CalcTransverseRebar();
    QApplication::restoreOverrideCursor();
    ShowCheckResult(ok);
}

void CWllgChongQie::OnOptionChanged() {
    m_ddx.UpdateData(true);
    // The data must be stored before UpdateControls, which takes the capital, column and stirrup
    // choices from it.
    SaveToData();
    UpdateControls();
    if (m_previewWnd)
        m_previewWnd->update();
}

// Updates the member and the button only; dropPanel in the data changes at the next SaveToData,
// for example when the button is pressed.
void CWllgChongQie::OnDropPanelChecked() {
    m_ddx.UpdateData(true);
    Button(kTransverse)->setVisible(Check(kDrop)->isChecked());
    m_ddx.UpdateData(false);
}

// Stores the choice and reads everything back, so that the controls show the values as the data
// now holds them.
void CWllgChongQie::OnStirrupGradeChanged() {
    SaveToData();
    LoadFromData();
}

void CWllgChongQie::OnOpenData() {
    const std::string chosen =
        KvFileDialog(true, "", "KCQ", "*.KCQ", G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (!chosen.empty() && m_pData) {
        // The extension is forced whatever was chosen: "slab.txt" opens "slab.KCQ".
        const std::string path = WithExtension(chosen, ".KCQ");
        FILE *fp = KvFopen(path, "rt");
        if (fp) {
            CJsRecordReader rd(fp, path, 0); // the line has no tag line before it
            if (!m_pData->ReadLine(rd))
                rd.Refuse();
            fclose(fp);
        } else {
            KvMessageBox("文件不能打开!");
        }
        // Also runs when the file could not be opened; the controls then simply show the unchanged
        // data again.
        LoadFromData();
    }
    if (m_previewWnd)
        m_previewWnd->update();
    // Reading may have changed the capital, column shape or stirrup choice, so the enabled states
    // are worked out anew from the data.
    UpdateControls();
}

void CWllgChongQie::OnSaveData() {
    m_ddx.UpdateData(true);
    // Stores the controls' values first, since WriteLine writes from the data and not from the
    // controls.
    SaveToData();
    const std::string chosen =
        KvFileDialog(false, "", "KCQ", "*.KCQ", G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (chosen.empty() || !m_pData)
        return;
    FILE *fp = KvFopen(WithExtension(chosen, ".KCQ"), "wt", KvWriteKind::Record);
    if (!fp) {
        KvMessageBox("文件不能打开!");
        return;
    }
    m_pData->WriteLine(fp);
    // Buffered output may reach the disk only at closing, so a full disk can show up here first.
    // The result is tested for that reason.
    if (fclose(fp) != 0)
        KvMessageBox("文件不能打开!");
}

void CWllgChongQie::OnWriteReport() {
    SaveToData();
    const std::string chosen = KvFileDialog(false, "报表文件(*.OUT)|*.OUT||", "", "*.OUT",
                                            G_strWorkPath, OFN_OVERWRITEPROMPT);
    if (chosen.empty() || !m_pData)
        return;
    const std::string path = WithExtension(chosen, ".OUT"); // ends in ".OUT", no blank after it
    // A nonzero result of WriteReport is passed on as success; kKvReportNotSaved is the text for
    // the other case.
    KvTellRecordSave(path, m_pData->WriteReport(path.c_str()) != 0, kKvReportNotSaved);
}

// ---------------------------------------------------------------- command 33120
void OnFlatSlab(CMainFrame &frame) {
    // Both fields are set at every start of the command, before the sheet and its pages are built.
    G_WuLeiLouGai.civilDefence = 1;
    G_WuLeiLouGai.punching.variant = 1;
    KvRunRecordCommand(
        frame, 33120, G_WuLeiLouGai,
        [](CMainFrame &f, CJsBaseData &r) -> std::unique_ptr<QDialog> {
            // The cast holds because G_WuLeiLouGai, passed above as the record, is of this type.
            auto *rec = static_cast<CWuLeiLouGai_NeiLi *>(&r);
            auto sheet = std::make_unique<CMyPropSheet>(&f, rec);
            sheet->m_strTitle = "无梁楼盖";
            sheet->SetItemButtons(KvItemButtons{.compute = "在“几何参数”页上按 计算，或按 确认"});
            sheet->setWindowTitle(QStringLiteral("无梁楼盖"));
            // The sheet is the parent of each page and deletes it, so the plain pointers here need
            // no clean-up.
            auto *cq = new CWllgChongQie(sheet.get());
            // Points into the record itself, not to a copy: the record must outlive the sheet, and
            // changes made by the other pages are visible here at once.
            cq->m_pData = &rec->punching;
            cq->m_pRecord = rec;
            auto *xz = new CWllgXz(sheet.get());
            auto *hz = new CWllgHz(sheet.get());
            auto *cs = new CWllgCs(sheet.get());
            xz->m_pRecord = hz->m_pRecord = cs->m_pRecord = rec;
            // Children not hidden explicitly would appear together with the sheet, and each would
            // receive a show event and load itself at the wrong moment.
            for (QWidget *p : {static_cast<QWidget *>(xz), static_cast<QWidget *>(hz),
                               static_cast<QWidget *>(cs), static_cast<QWidget *>(cq)})
                p->hide();
            sheet->AddPage(xz, "几何参数");
            sheet->AddPage(hz, "板带荷载");
            sheet->AddPage(cs, "计算参数");
            sheet->AddPage(cq, "冲切验算");
            // The captured page belongs to the sheet that stores this function, so the pointer is
            // good as long as the sheet exists.
            sheet->m_clearResults = [cq] { cq->List()->clear(); }; // the punching check's list
            return sheet;
        },
        KvPattern::B);
}
