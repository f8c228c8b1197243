// The view base and the preview window zoom, fit and go back as the commands ask, and previews
// replace their placeholders.
#include "corekit_qt/dtview.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(DtView, ZoomKeepsTheMiddleAndPreviousViewGoesBack) {
    DXF d;
    d.Write_Line(0, 0, 0, 1000, 500, 0, 0, nullptr, nullptr, nullptr);
    CDxfWnd w;
    w.resize(400, 200);
    w.SetDxf(&d);
    w.All();
    const CFCoor fitted = w.m_Coor;
    double x0, y0;
    fitted.ToWorld(200, 100, x0, y0);
    EXPECT_NEAR(x0, 500, 1e-6); // the drawing's middle in the window's middle
    EXPECT_NEAR(y0, 250, 1e-6);
    w.OnShowZoomIn();
    double x1, y1;
    w.m_Coor.ToWorld(200, 100, x1, y1);
    EXPECT_NEAR(x1, x0, 1e-6);
    EXPECT_NEAR(w.m_Coor.scale, fitted.scale * 1.5, 1e-9);
    w.OnShowZoomOut();
    EXPECT_NEAR(w.m_Coor.scale, fitted.scale, 1e-9);
    w.OnShowPre();
    w.OnShowPre();
    EXPECT_NEAR(w.m_Coor.scale, fitted.scale, 1e-9);
    EXPECT_NEAR(w.m_Coor.ox, fitted.ox, 1e-9);
}

TEST(DtView, PreviewReplacesItsPlaceholder) {
    QDialog dlg;
    auto *lay = new QVBoxLayout(&dlg);
    auto *ph = new QWidget(&dlg);
    ph->setObjectName(QStringLiteral("ctl914"));
    lay->addWidget(ph);
    dlg.resize(300, 300);
    CDxfWnd *preview = nullptr;
    EXPECT_EQ(CreateDxfWnd(&dlg, preview, 2000, 5), 0); // no such control
    EXPECT_EQ(preview, nullptr);
    ASSERT_EQ(CreateDxfWnd(&dlg, preview, 914, 5), 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), &dlg);
    EXPECT_TRUE(ph->isHidden());
    EXPECT_GE(lay->indexOf(preview), 0);
}

namespace {
void Mouse(QWidget &w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
} // namespace

TEST(DtView, WindowZoomShowsTheDraggedRectangleAndPanMovesByTheDrag) {
    DXF d;
    d.Write_Line(0, 0, 0, 400, 200, 0, 0, nullptr, nullptr, nullptr);
    CDxfWnd w;
    w.resize(400, 200);
    w.SetDxf(&d);
    w.All();
    // drag a window over the left half of the widget
    w.OnShowRect();
    double ax, ay, bx, by;
    w.m_Coor.ToWorld(0, 0, ax, ay);
    w.m_Coor.ToWorld(200, 200, bx, by);
    Mouse(w, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, {200, 200}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.CurrentMode(), CDtView::Mode::None); // one window per command
    double cx, cy; // the window's middle is the dragged rectangle's middle
    w.m_Coor.ToWorld(200, 100, cx, cy);
    EXPECT_NEAR(cx, (ax + bx) / 2, 1e-6 * std::abs(ax - bx) + 1e-6);
    EXPECT_NEAR(cy, (ay + by) / 2, 1e-6 * std::abs(ay - by) + 1e-6);

    // pan: a drag of 100 pixels to the right moves the drawing with the mouse
    w.OnShowMove();
    const CFCoor before = w.m_Coor;
    Mouse(w, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, {200, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(w.m_Coor.ox, before.ox - 100 / before.scale, 1e-9);
    EXPECT_NEAR(w.m_Coor.oy, before.oy, 1e-9);
    EXPECT_EQ(w.CurrentMode(), CDtView::Mode::Move); // panning goes on until ended
    Mouse(w, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(w.CurrentMode(), CDtView::Mode::None);
}

TEST(DtView, ResizeRefitsAWholeViewAndKeepsAZoomedOnesMiddle) {
    DXF d;
    d.Write_Line(0, 0, 0, 1000, 500, 0, 0, nullptr, nullptr, nullptr);
    CDxfWnd w;
    w.resize(400, 200);
    w.show(); // a hidden widget gets its resize events only when shown
    w.SetDxf(&d);
    w.All();
    w.resize(800, 400); // still the whole drawing: fitted to the new size
    EXPECT_NEAR(w.m_Coor.scale, 800 / (1000 * 1.1), 1e-9);
    w.OnShowZoomIn();
    const double s = w.m_Coor.scale;
    double x0, y0;
    w.m_Coor.ToWorld(400, 200, x0, y0);
    w.resize(600, 300); // zoomed: scale kept, the middle point stays in the middle
    double x1, y1;
    w.m_Coor.ToWorld(300, 150, x1, y1);
    EXPECT_NEAR(w.m_Coor.scale, s, 1e-12);
    EXPECT_NEAR(x1, x0, 1e-6);
    EXPECT_NEAR(y1, y0, 1e-6);
}

TEST(DtView, PreviewShowsAPictureFittedOnItsBackground) {
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(Qt::black);
    CDxfWnd w;
    w.resize(300, 300);
    w.m_Background = Qt::white;
    w.SetPicture(pic);
    w.All();
    const QImage shot = w.grab().toImage();
    // 100 x 50 fitted in 300 x 300 with 5 % margins: 272.7 x 136.4 about the middle
    EXPECT_LT(qGray(shot.pixel(150, 150)), 50);  // the picture
    EXPECT_GT(qGray(shot.pixel(150, 40)), 200);  // the background above it
    EXPECT_GT(qGray(shot.pixel(150, 260)), 200); // and below it
}
