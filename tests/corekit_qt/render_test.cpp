// The renderer puts the drawing's strokes and texts where the coordinate system says, in readable
// colours.
#include "corekit_qt/dxfrender.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
bool Dark(const QImage &img, int x, int y) {
    return qGray(img.pixel(x, y)) < 160;
}

// Any dark pixel in the rectangle?
bool AnyDark(const QImage &img, QRect r) {
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Dark(img, x, y))
                return true;
    return false;
}
} // namespace

// The clipboard picture of a 100 x 50 drawing: 1/20 margins make it 110.25 x
// 55.125; the scale 2000 / 110.25 is held in single precision, so the products
// fall just below whole numbers and lose one unit.
TEST(DxfPicture, ExtentsOfA100By50Drawing) {
    CFRect r;
    r.left = 0;
    r.top = 0;
    r.right = 100;
    r.bottom = 50;
    const DxfPictureExtents p = DxfPictureExtentsOf(r);
    EXPECT_FLOAT_EQ(p.w, 110.25f);
    EXPECT_FLOAT_EQ(p.h, 55.125f);
    EXPECT_EQ(p.extX, 1999);
    EXPECT_EQ(p.extY, 999);
    EXPECT_EQ(p.himetricX, 15999);
    EXPECT_EQ(p.himetricY, 7999);
}

TEST(DxfPicture, SinglePointStillGivesAPicture) {
    CFRect r;
    r.left = r.right = 3;
    r.top = r.bottom = 4;
    const DxfPictureExtents p = DxfPictureExtentsOf(r);
    EXPECT_FLOAT_EQ(p.w, 0.00001f);
    EXPECT_FLOAT_EQ(p.h, 0.00001f);
    EXPECT_GT(p.extX, 0);
    EXPECT_GT(p.extY, 0);
}

// A damaged drawing whose extents overflow to infinity still gives sizes in
// range (never a negative picture size) and a small blank picture, no crash.
TEST(DxfPicture, InfiniteExtentsGiveSizesInRange) {
    const std::string in = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n-3e38\n20\n0\n11\n3e38\n21\n"
                           "3e38\n0\nCIRCLE\n10\n3e38\n20\n-3e38\n40\n3e38\n0\nENDSEC\n0\nEOF\n";
    DXF d;
    ASSERT_EQ(d.ReadDxfText(in, "huge.dxf"), 1);
    const DxfPictureExtents p = DxfPictureExtentsOf(d.GetFRect());
    for (int v : {p.extX, p.extY, p.himetricX, p.himetricY}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 16000);
    }
    const QImage pic = DxfToPicture(d);
    EXPECT_LE(pic.width(), 2000);
    EXPECT_LE(pic.height(), 2000);
    const QImage img = DxfToImage(d, 300);
    EXPECT_GE(img.width(), 1);
    EXPECT_LE(img.width(), 300);
    EXPECT_GE(img.height(), 1);
    EXPECT_LE(img.height(), 300);
}

TEST(DxfRender, ImageIsDarkWhereALineWasDrawnAndWhiteElsewhere) {
    DXF d;
    d.Write_Line(0, 0, 0, 100, 0, 0, 0, "0", "7", nullptr);  // horizontal, through the middle
    d.Write_Line(0, -50, 0, 0, 50, 0, 0, "0", "2", nullptr); // yellow, left edge
    const QImage img = DxfToImage(d, 400);
    ASSERT_EQ(img.width(), 400);
    ASSERT_EQ(img.height(), 400);
    const int midY = img.height() / 2;
    EXPECT_TRUE(AnyDark(img, QRect(150, midY - 2, 100, 5))); // the line
    EXPECT_FALSE(AnyDark(img, QRect(150, 40, 100, 100)));    // above it: paper
    EXPECT_FALSE(AnyDark(img, QRect(150, 260, 100, 100)));   // below it
    // the yellow line is darkened to be seen on paper
    EXPECT_TRUE(AnyDark(img, QRect(15, 100, 10, 200)));
}

TEST(DxfRender, TextIsDrawnInItsBox) {
    DXF d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.Write_Text(0, 0, 0, 10, 0, "计算简图", "HZ", "0", "7", nullptr); // 30 wide, 10 high
    d.Write_Line(0, -20, 0, 0, -20, 0, 0, "0", "7", nullptr);          // a point below: extents
    CFCoor c;
    c.scale = 10; // 1 unit = 10 px
    c.ox = -5;
    c.oy = 15;
    QImage img(400, 400, QImage::Format_RGB32);
    QPainter p(&img);
    DxfRenderOptions opt;
    opt.background = Qt::white;
    DxfDraw(p, d, c, opt);
    p.end();
    // text box x 0..30 -> px 50..350, y 0..10 -> py 150..50
    EXPECT_TRUE(AnyDark(img, QRect(50, 50, 300, 100)));
    EXPECT_FALSE(AnyDark(img, QRect(0, 0, 400, 40)));   // above the text
    EXPECT_FALSE(AnyDark(img, QRect(360, 0, 40, 400))); // right of it
}

TEST(DxfRender, ColoursFollowEntityLayerAndBackground) {
    DXF d;
    d.Add_Layer("3");
    d.Write_Line(0, 0, 0, 1, 1, 0, 0, "3", "BYLAYER", nullptr);
    d.Write_Line(0, 0, 0, 1, 1, 0, 0, "3", "7", nullptr);
    EXPECT_EQ(DxfEntityColor(d, d.Entities()[0], Qt::black), QColor(0, 255, 0));
    EXPECT_EQ(DxfEntityColor(d, d.Entities()[1], Qt::black), QColor(Qt::white));
    EXPECT_EQ(DxfEntityColor(d, d.Entities()[1], Qt::white), QColor(Qt::black));
    EXPECT_EQ(DxfAciColor(1), QColor(255, 0, 0));
}

TEST(DxfRender, FitShowsTheWholeRectangleCentred) {
    CFRect r;
    r.left = -100;
    r.top = 0;
    r.right = 100;
    r.bottom = 50;
    const CFCoor c = DxfFitCoor(r, 800, 600, 0.05);
    double px, py;
    c.ToScreen(r.left, r.bottom, px, py);
    EXPECT_NEAR(px, 800 * 0.05 / 1.1, 1e-6);
    EXPECT_GT(py, 0);
    c.ToScreen(0, 25, px, py);
    EXPECT_NEAR(px, 400, 1e-9);
    EXPECT_NEAR(py, 300, 1e-9);
}
