// The view base and the preview window zoom, fit and go back as the commands ask, and previews replace their placeholders.
#include "corekit_qt/dtview.h"

#include <QDialog>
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
