// Drawing-view base and preview window.
#include "corekit_qt/dtview.h"

#include "corekit_qt/controls.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kZoomStep = 1.5;       // one zoom command
constexpr double kWheelStep = 1.2;      // one wheel notch
constexpr int kMinRect = 4;             // a smaller drag is a click, not a window
constexpr std::size_t kMaxHistory = 50; // previous views kept

// The view showing the extents whole in a w x h window (a 5 % margin).
CFCoor FitExtents(const float mn[2], const float mx[2], int w, int h) {
    // `top` takes the smaller world y, because world y grows upwards; GetViewExtents and the
    // window zoom fill their rectangles the same way.
    CFRect r;
    r.left = mn[0];
    r.top = mn[1];
    r.right = mx[0];
    r.bottom = mx[1];
    return DxfFitCoor(r, w, h, 0.05);
}
} // namespace

CDtView::CDtView(QWidget *parent) : QWidget(parent) {
    // Tracking delivers moves with no button held, hence the m_dragging test in mouseMoveEvent.
    // Strong focus lets Escape reach keyPressEvent.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before painting, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(20, 20);
    setCursor(Qt::CrossCursor);
}

CDtView::~CDtView() = default;

// Returns 0 with both arrays untouched when no drawing is shown; callers test the result before
// reading them.
int CDtView::GetViewExtents(float min[2], float max[2]) {
    const DXF *d = GetShownDxf();
    if (!d)
        return 0;
    CFRect r;
    d->GetFRect(&r);
    min[0] = r.left;
    min[1] = r.top;
    max[0] = r.right;
    max[1] = r.bottom;
    return 1;
}

// Call it before changing m_Coor, as it saves the view being left. The oldest entry goes once 50
// are exceeded.
void CDtView::PushHistory() {
    m_history.push_back(m_Coor);
    if (m_history.size() > kMaxHistory)
        m_history.erase(m_history.begin());
}

// Keeps the world point under pixel (px, py) in place. With scale 2, origin (10, 100) and pixel
// (300, 150) the point is (160, 25); factor 1.5 gives scale 3 and origin (60, 75).
void CDtView::ZoomAt(double factor, double px, double py) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0))
        return;
    double x, y;
    m_Coor.ToWorld(px, py, x, y);
    m_Coor.scale *= factor;
    m_Coor.ox = x - px / m_Coor.scale;
    m_Coor.oy = y + py / m_Coor.scale;
    update();
}

void CDtView::OnShowZoomIn() {
    PushHistory();
    ZoomAt(kZoomStep, width() / 2.0, height() / 2.0);
}

void CDtView::OnShowZoomOut() {
    PushHistory();
    ZoomAt(1.0 / kZoomStep, width() / 2.0, height() / 2.0);
}

void CDtView::OnShowAll() {
    float mn[2], mx[2];
    if (GetViewExtents(mn, mx)) {
        PushHistory();
        m_Coor = FitExtents(mn, mx, width(), height());
        m_fitted = true;
        // This copy lets resizeEvent recognise a view that still shows everything.
        m_lastFit = m_Coor;
    }
    update();
}

// Move mode lasts over several drags until a right click or Escape, while a window zoom ends with
// its first left-button release.
void CDtView::OnShowMove() {
    m_mode = Mode::Move;
    setCursor(Qt::OpenHandCursor);
}

void CDtView::OnShowRect() {
    m_mode = Mode::Rect;
    setCursor(Qt::CrossCursor);
}

void CDtView::OnShowAgain() {
    update();
}

void CDtView::OnShowPre() {
    if (m_history.empty())
        return;
    m_Coor = m_history.back();
    m_history.pop_back();
    update();
}

// The base draws only the rubber band, so an override paints its content first and calls this last
// to keep the frame on top.
void CDtView::OnDraw(QPainter &painter) {
    if (m_dragging && m_mode == Mode::Rect) {
        painter.save();
        QPen pen(m_Background.lightnessF() > 0.5 ? Qt::black : Qt::white);
        pen.setStyle(Qt::DashLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_dragStart, m_dragNow).normalized());
        painter.restore();
    }
}

void CDtView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_Background);
    OnDraw(painter);
}

QMenu *CDtView::BuildViewMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    menu->addAction(QStringLiteral("放大"), this, &CDtView::OnShowZoomIn);
    menu->addAction(QStringLiteral("缩小"), this, &CDtView::OnShowZoomOut);
    menu->addAction(QStringLiteral("全图显示"), this, &CDtView::OnShowAll);
    menu->addAction(QStringLiteral("平移"), this, &CDtView::OnShowMove);
    menu->addAction(QStringLiteral("窗口放大"), this, &CDtView::OnShowRect);
    menu->addAction(QStringLiteral("重画"), this, &CDtView::OnShowAgain);
    menu->addAction(QStringLiteral("前一视图"), this, &CDtView::OnShowPre);
    return menu;
}

// Cancels the mode and any drag but leaves m_Coor alone: a half-done pan stays where it is, and
// OnShowPre can undo it.
void CDtView::RButtonDown(const QPoint &) {
    m_mode = Mode::None;
    m_dragging = false;
    setCursor(Qt::CrossCursor);
    update();
}

void CDtView::OnRButtonDown(const QPoint &pos) {
    if (!m_bPopupMenu)
        return;
    QMenu *menu = BuildViewMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed; each
    // click builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(pos));
}

void CDtView::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::RightButton) {
        // Read before RButtonDown clears the mode: a right click that cancels a mode must not open
        // the menu too.
        const bool wasBusy = m_mode != Mode::None;
        RButtonDown(e->pos());
        if (!wasBusy)
            OnRButtonDown(e->pos());
        return;
    }
    if (e->button() == Qt::MiddleButton ||
        (e->button() == Qt::LeftButton && m_mode != Mode::None)) {
        m_dragging = true;
        m_dragStart = m_dragNow = e->pos();
        m_dragCoor = m_Coor;
        // A pan changes the view with every move, so history is saved at the press; a window zoom
        // saves it at release, if the drag was large enough.
        if (e->button() == Qt::MiddleButton || m_mode == Mode::Move) {
            PushHistory();
            setCursor(Qt::ClosedHandCursor);
        }
    }
}

void CDtView::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging)
        return;
    m_dragNow = e->pos();
    const bool panning = (e->buttons() & Qt::MiddleButton) || m_mode == Mode::Move;
    if (panning) {
        const QPoint d = m_dragNow - m_dragStart;
        // Starts from the view at the press each time, so rounding does not build up. At scale 2,
        // a drag of 40 right and 10 down takes 20 from ox and adds 5 to oy.
        m_Coor = m_dragCoor;
        m_Coor.ox -= d.x() / m_Coor.scale;
        m_Coor.oy += d.y() / m_Coor.scale;
    }
    update();
}

void CDtView::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_mode == Mode::Rect && e->button() == Qt::LeftButton) {
        const QRect r = QRect(m_dragStart, e->pos()).normalized();
        // QRect counts both end pixels, so dragging from x 10 to 13 is already 4 wide. A smaller
        // drag keeps the view but still ends the mode.
        if (r.width() >= kMinRect && r.height() >= kMinRect) {
            PushHistory();
            double x0, y0, x1, y1;
            // The lower left pixel gives the smaller x and y, which go into left and top.
            m_Coor.ToWorld(r.left(), r.bottom(), x0, y0);
            m_Coor.ToWorld(r.right(), r.top(), x1, y1);
            CFRect w;
            w.left = static_cast<float>(x0);
            w.top = static_cast<float>(y0);
            w.right = static_cast<float>(x1);
            w.bottom = static_cast<float>(y1);
            m_Coor = DxfFitCoor(w, width(), height(), 0.0);
        }
        m_mode = Mode::None;
    }
    setCursor(m_mode == Mode::Move ? Qt::OpenHandCursor : Qt::CrossCursor);
    update();
}

void CDtView::wheelEvent(QWheelEvent *e) {
    // One notch is 120 units: 240 gives two steps, a factor of 1.44, and less than 120 gives none.
    // Wheel zooms are not put in the history.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0)
        return;
    const QPointF p = e->position();
    ZoomAt(std::pow(kWheelStep, steps), p.x(), p.y());
}

void CDtView::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && m_mode != Mode::None) {
        RButtonDown(QPoint());
        return;
    }
    // With no mode active, Escape goes on to the base class, so a parent dialog can still react to
    // it.
    QWidget::keyPressEvent(e);
}

void CDtView::resizeEvent(QResizeEvent *e) {
    // A view still showing all fits again; a zoomed view keeps its middle point.
    const QSize old = e->oldSize();
    float mn[2], mx[2];
    // Exact comparison works because m_lastFit is a plain copy of the fitted view; stepping back
    // to that view counts as fitted again.
    const bool showingAll = m_fitted && m_Coor.ox == m_lastFit.ox && m_Coor.oy == m_lastFit.oy &&
                            m_Coor.scale == m_lastFit.scale;
    if (showingAll && GetViewExtents(mn, mx)) {
        m_Coor = FitExtents(mn, mx, width(), height());
        m_lastFit = m_Coor;
    } else if (m_fitted && old.isValid() && old.width() > 0 && old.height() > 0) {
        double cx, cy;
        // Uses the old size to find the middle. Widening from 400 to 600 at scale 2 lowers ox by
        // 50.
        m_Coor.ToWorld(old.width() / 2.0, old.height() / 2.0, cx, cy);
        m_Coor.ox = cx - width() / 2.0 / m_Coor.scale;
        m_Coor.oy = cy + height() / 2.0 / m_Coor.scale;
    }
    QWidget::resizeEvent(e);
}

// ---------------------------------------------------------------- preview
CDxfWnd::CDxfWnd(QWidget *parent, int mode) : CDtView(parent), m_nMode(mode) {}

// Keeps only the pointer, so the drawing must outlive its display here. The view is not refitted.
void CDxfWnd::SetDxf(const DXF *dxf) {
    m_pDxf = dxf;
    update();
}

void CDxfWnd::SetPicture(const QImage &picture) {
    m_picture = picture;
    update();
}

int CDxfWnd::GetViewExtents(float min[2], float max[2]) {
    // A picture takes precedence over the drawing, as in OnDraw; its world unit is one picture
    // pixel.
    if (!m_picture.isNull()) {
        min[0] = 0;
        min[1] = 0;
        max[0] = static_cast<float>(m_picture.width());
        max[1] = static_cast<float>(m_picture.height());
        return 1;
    }
    return CDtView::GetViewExtents(min, max);
}

void CDxfWnd::OnDraw(QPainter &painter) {
    if (!m_picture.isNull()) {
        double x0, y0, x1, y1; // the picture's corners (0, height) and (width, 0)
        m_Coor.ToScreen(0, m_picture.height(), x0, y0);
        m_Coor.ToScreen(m_picture.width(), 0, x1, y1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(x0, y0), QPointF(x1, y1)), m_picture);
    } else if (m_pDxf) {
        DxfRenderOptions opt;
        opt.background = m_Background;
        // paintEvent has already filled the background.
        opt.fillBackground = false;
        opt.textRatio = G_RatioText;
        DxfDraw(painter, *m_pDxf, m_Coor, opt);
    }
    CDtView::OnDraw(painter);
}

CDxfWnd *CreateDxfWnd(QWidget *placeholder, int mode) {
    if (!placeholder)
        return nullptr;
    // The placeholder's parent owns the new window.
    auto *wnd = new CDxfWnd(placeholder->parentWidget(), mode);
    KvReplacePlaceholder(placeholder, wnd);
    return wnd;
}

int CreateDxfWnd(QWidget *dialog, CDxfWnd *&preview, int id, int mode) {
    QWidget *placeholder = KvFindControl(dialog, id);
    // `preview` is set to null when the control is not found, so it never keeps an old value.
    preview = placeholder ? CreateDxfWnd(placeholder, mode) : nullptr;
    return preview ? 1 : 0;
}
