// The drawing view.
#include "app/cxview_kv.h"
#include "folderkit/write_kind.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/dlg_textratio.h"
#include "app/kvmodal.h"
#include "app/printsetup.h"
#include "winapi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

// Points at the view built last, since each constructor takes it over; it can be null, so test it
// before use.
CCxView_KV *G_pCxView = nullptr;

namespace {
constexpr int kCenterMarkPx = 60; // side of the square that marks a centred point
const char *const kDxfFilter = "AutoCAD交换文件(*.DXF)|*.DXF||";
} // namespace

CCxView_KV::CCxView_KV(QWidget *parent) : CDtView(parent) {
    m_Background = Qt::black;
    G_pCxView = this;
}

CCxView_KV::~CCxView_KV() {
    // A newer view may have taken the pointer over: if A is built, then B, and A is destroyed, it
    // must go on naming B.
    if (G_pCxView == this)
        G_pCxView = nullptr;
}

int CCxView_KV::GetExtents(float min[2], float max[2]) {
    return CDtView::GetViewExtents(min, max);
}

void CCxView_KV::ClearDrawing() {
    m_pDxf.reset();
    update();
}

void CCxView_KV::ShowDxfFile(const char *path) {
    ClearDrawing(); // the old drawing goes before the new one is read
    auto model = std::make_unique<CBase_SGT>();
    // A drawing the run wrote is shown as it wrote it; a missing file leaves the model empty.
    model->Read_RunDxf_To_Mem(path);
    // The read result is not looked at, so GetDxf() is non-null even after a failed read and does
    // not tell whether the file was there. release() hands the model over, as ShowDxfModel takes
    // ownership.
    ShowDxfModel(model.release());
}

void CCxView_KV::ShowDxfModel(DXF *model) {
    // Deletes the model shown before, so pointers obtained from GetDxf() or the currentDrawing
    // hook end here. The argument must not be the model already shown.
    m_pDxf.reset(model);
    OnShowAll(); // repaints
}

void CCxView_KV::CenterOn(float x, float y) {
    // ox and oy are the drawing coordinates of the pane's top left corner, with y growing upwards.
    // In an 800 by 600 pane at scale 2, centring (500, 300) gives ox = 500 - 200 = 300 and oy =
    // 300 + 150 = 450. The scale is kept and must not be zero.
    m_Coor.ox = x - width() / 2.0 / m_Coor.scale;
    m_Coor.oy = y + height() / 2.0 / m_Coor.scale;
    m_bCenterMark = true;
    update();
}

void CCxView_KV::RunViewCommand(int id) {
    switch (id) {
    case ID_SHOW_ZOOMOUT:
        OnShowZoomOut();
        break;
    case ID_SHOW_ZOOMIN:
        OnShowZoomIn();
        break;
    case ID_SHOW_ALL:
        OnShowAll();
        break;
    case ID_SHOW_MOVE:
        OnShowMove();
        break;
    case ID_SHOW_RECT:
        OnShowRect();
        break;
    case ID_SHOW_AGAIN:
        OnShowAgain();
        break;
    case ID_SHOW_PRE:
        OnShowPre();
        break;
    default:
        break;
    }
}

bool CCxView_KV::OnCommand(int id) {
    // Relies on the view commands having consecutive ids with these two at the ends. An id added
    // inside the range is reported as handled even if RunViewCommand has no case for it.
    if (id >= ID_SHOW_ZOOMOUT && id <= ID_SHOW_PRE) {
        RunViewCommand(id);
        return true;
    }
    // True means that the id belongs to this view, not that the action succeeded: a cancelled file
    // dialog also gives true.
    switch (id) {
    case ID_SET_TEXT_RATIO:
        OnSetTextRatio();
        return true;
    case ID_OPEN_DXF:
        OnOpenDxf();
        return true;
    case ID_SAVE_DXF:
        OnSaveDxf();
        return true;
    case ID_EDIT_COPY:
        OnEditCopy();
        return true;
    case ID_CLEAR:
        ClearDrawing();
        return true;
    case ID_FILE_PRINT:
        OnFilePrint();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- picture
QImage CCxView_KV::Picture(DxfPictureExtents *ext) const {
    if (!m_pDxf)
        return QImage();
    // Uses the same text ratio as OnDraw, so texts in the copied picture keep the proportions seen
    // on screen.
    return DxfToPicture(*m_pDxf, ext, G_RatioText);
}

int CCxView_KV::CopyToClipboard() {
    const QImage img = Picture(); // null without a model
    if (img.isNull())
        return 0;
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return 0;
    // The clipboard takes ownership of the mime data, so it is not deleted here. The early returns
    // above leave the clipboard's contents as they were.
    auto *mime = new QMimeData;
    mime->setImageData(img);
    cb->setMimeData(mime);
    return 1;
}

// ---------------------------------------------------------------- commands
void CCxView_KV::OnSetTextRatio() {
    CDlgZFGD dlg(this);
    dlg.m_fRatio = G_RatioText;
    // The fields are read only after OK, and the ratio changes only if that succeeds. It is a
    // global: printing, pictures and other drawing views use it too, but only this view is
    // repainted at once.
    if (KvDoModal(&dlg) == IDOK && dlg.ControlsToValue()) {
        G_RatioText = dlg.m_fRatio;
        update();
    }
}

void CCxView_KV::OnOpenDxf() {
    const std::string name =
        KvFileDialog(true, kDxfFilter, "", "*.DXF", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (!name.empty())
        ShowDxfFile(name.c_str());
}

void CCxView_KV::OnSaveDxf() {
    const std::string name =
        KvFileDialog(false, kDxfFilter, "", "*.DXF", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    // A cancelled dialog gives an empty name. The model is dereferenced below, where its UTF-8
    // text is converted to GBK for the file.
    if (name.empty() || !m_pDxf)
        return;
    // the user's copy of a drawing: a record, synced
    if (!KvWriteBinaryFile(name, Utf8ToGbk(m_pDxf->ToDxfText()), KvWriteKind::Record))
        KvTellFileNotWritable(name, "文件没有保存。");
}

// ---------------------------------------------------------------- drawing
void CCxView_KV::OnInitialUpdate() {
    OnShowAll(); // repaints
}

void CCxView_KV::showEvent(QShowEvent *e) {
    CDtView::showEvent(e);
    // Fitting the drawing waits for the first show, when the layout has given the pane its size.
    // Later shows skip it and so keep the user's zoom and position.
    if (!m_bInitialUpdate) {
        m_bInitialUpdate = true;
        OnInitialUpdate();
    }
}

void CCxView_KV::OnDraw(QPainter &painter) {
    if (m_pDxf) {
        DxfRenderOptions opt;
        opt.background = m_bPrinting ? QColor(Qt::white) : m_Background;
        opt.fillBackground = false;
        opt.textRatio = G_RatioText;
        // At 1200 dpi this gives 6 pixels, 6/1200 inch or about 0.13 mm; at 150 dpi the 0.75 is
        // raised to 1.
        if (m_bPrinting) // a hairline of a 1200 dpi printer is invisible: about 0.13 mm
            opt.lineWidth = std::max(1.0, m_printDpi / 200.0);
        DxfDraw(painter, *m_pDxf, m_Coor, opt);
    }
    // The mark lasts for one screen paint: CenterOn sets the flag and this block clears it, so the
    // next repaint removes the square. XOR with white inverts what lies below, which keeps the
    // mark visible on light and dark alike. It sits at the pane's middle, where CenterOn put the
    // point; in an 800 by 600 pane its corner is at (370, 270).
    if (m_bCenterMark && !m_bPrinting) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 3, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(width() / 2 - kCenterMarkPx / 2, height() / 2 - kCenterMarkPx / 2,
                         kCenterMarkPx, kCenterMarkPx);
        painter.restore();
        m_bCenterMark = false;
    }
    CDtView::OnDraw(painter);
}

// ---------------------------------------------------------------- printing
void CCxView_KV::OnBeginPrinting(const QSize &client, const QSize &printable) {
    const double cw = client.width() > 0 ? client.width() : 10;
    const double ch = client.height() > 0 ? client.height() : 10;
    // There is one global backup, so begin and end must come in pairs and never nested: a second
    // begin would overwrite the screen coordinates with the scaled ones.
    G_ConCoor_bak = m_Coor;
    // The smaller ratio makes the whole pane fit. A client of 800 by 600 on a printable 4000 by
    // 4500 gives min(7.5, 5) = 5. The origin is kept, so the page starts at the pane's top left
    // corner.
    m_Coor.scale *= std::min(printable.height() / ch, printable.width() / cw);
}

void CCxView_KV::OnEndPrinting() {
    m_Coor = G_ConCoor_bak;
}

void CCxView_KV::PrintTo(QPrinter *printer) {
    if (!printer)
        return;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    OnBeginPrinting(size(), page.size());
    m_bPrinting = true;
    m_printDpi = printer->resolution();
    QPainter painter;
    // If the painter cannot start, nothing is drawn, but the lines after this block still run;
    // otherwise the view would stay in printing mode at the printer's scale.
    if (painter.begin(printer)) {
        OnDraw(painter);
        painter.end();
    }
    m_bPrinting = false;
    OnEndPrinting();
}

void CCxView_KV::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    // Applied before the dialog is made, so the dialog starts from these settings and the user's
    // changes in it hold for PrintTo.
    KvApplyPrintSetup(printer); // the page and printer of 打印设置
    QPrintDialog dlg(&printer, this);
    if (KvDoModal(&dlg) == IDOK)
        PrintTo(&printer);
}

void CCxView_KV::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    KvApplyPrintSetup(printer); // the page and printer of 打印设置
    QPrintPreviewDialog dlg(&printer, this);
    // The signal comes again whenever the preview needs new pages, so PrintTo can run several
    // times; each run must restore the screen scale or the next would multiply it again.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { PrintTo(p); });
    KvDoModal(&dlg);
    // The hook may be empty, and calling an empty std::function throws.
    if (PrintPreviewEndedHook())
        PrintPreviewEndedHook()();
}

std::function<void()> &CCxView_KV::PrintPreviewEndedHook() {
    static std::function<void()> hook;
    return hook;
}

void CCxView_KV::InstallFactory() {
    KvViewFactories &f = ViewFactories();
    f.drawingView = [](QWidget *parent) -> QWidget * { return new CCxView_KV(parent); };
    // The window's commands: the drawing view's own ones always; copy, clear
    // and printing only while the drawing view has the focus (else the report's).
    f.command = [previous = f.command](CKvChildFrame *frame, int id) {
        auto *view = frame ? qobject_cast<CCxView_KV *>(frame->DrawingView()) : nullptr;
        if (view) {
            const bool shared = id == ID_EDIT_COPY || id == ID_FILE_PRINT ||
                                id == ID_FILE_PRINT_PREVIEW || id == ID_CLEAR;
            // With the focus in the report, copy falls through to the previous hook and, if that
            // declines, to the report view in OnViewCommand. Zoom commands are not shared and work
            // wherever the focus is.
            if ((!shared || view->hasFocus()) && view->OnCommand(id))
                return true;
        }
        return previous ? previous(frame, id) : false;
    };
}

void CCxView_KV::InstallReportHooks() {
    KvBbViewHooks &h = BbViewHooks();
    // These hooks read G_pCxView when they are called rather than capturing a view, so they follow
    // views built or destroyed later and do nothing, or give null, when there is none.
    h.showDxf = [](const std::string &path) {
        if (G_pCxView)
            G_pCxView->ShowDxfFile(path.c_str());
    };
    h.currentDrawing = []() -> const DXF * { return G_pCxView ? G_pCxView->GetDxf() : nullptr; };
    h.viewCommand = [](int id) {
        if (G_pCxView)
            G_pCxView->RunViewCommand(id);
    };
}
