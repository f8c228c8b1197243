// Drawings inserted into RTF through the Qt renderer must arrive as real PNG pictures of the
// drawing, inside their box.
#include "corekit_qt/rtf_picture.h"

#include "../support/work_dir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(RtfPicture, DrawingBecomesAPngThatFitsTheBoxAndShowsTheLines) {
    const fs::path dir = KvTestTempDir("rtf_picture");
    DXF d;
    d.New_MemDxf();
    // 4 : 1 drawing: a thick frame line
    d.Write_Line(0, 0, 0, 4000, 0, 0, 0, nullptr, "1", nullptr);
    d.Write_Line(0, 1000, 0, 4000, 1000, 0, 0, nullptr, "1", nullptr);
    ASSERT_EQ(d.Write_MemDxf_To_File((dir / "f.dxf").c_str()), 1);

    KvDxfPictureRenderer old = SetDxfPictureRenderer(nullptr);
    InstallRtfPictureRenderer();
    CRTF rtf;
    ASSERT_EQ(rtf.InsertDXF((dir / "f.dxf").c_str(), 200, 200), 1);
    RtfDocument doc = RtfParse(rtf.GetRtf());
    SetDxfPictureRenderer(old);

    ASSERT_EQ(doc.blocks.size(), 1u);
    const RtfInline &pic = doc.blocks[0].para.items.at(0);
    ASSERT_TRUE(pic.isPicture);
    QImage img = QImage::fromData(reinterpret_cast<const uchar *>(pic.picture.pic.png.data()),
                                  static_cast<int>(pic.picture.pic.png.size()), "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), pic.picture.pic.width);
    EXPECT_EQ(img.height(), pic.picture.pic.height);
    // Box 200 half-mm = 100 mm at 150 dpi: about 590 pixels wide, a quarter as high.
    EXPECT_LE(img.width(), 591);
    EXPECT_GT(img.width(), 500);
    EXPECT_NEAR(static_cast<double>(img.width()) / img.height(), 4.0, 1.0);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                ++dark;
    EXPECT_GT(dark, img.width()) << "both lines are drawn";
    EXPECT_LE(pic.picture.goalWidthTwips, 200 * 1440 / 50.8 + 1);
    fs::remove_all(dir);
}

TEST(RtfPicture, EmptyDrawingGivesNoPicture) {
    DXF d;
    d.New_MemDxf();
    KvPicture p;
    EXPECT_FALSE(RenderDxfPicture(d, 100, 100, p));
}

// A drawing with lines, circles and Chinese texts, as a report's drawings are.
DXF SampleDrawing() {
    DXF d;
    d.New_MemDxf();
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    for (int i = 0; i < 20; ++i) {
        d.Write_Line(i * 100.0f, 0, 0, i * 100.0f, 1500, 0, 0, nullptr, "1", nullptr);
        d.Write_Circle(i * 100.0f, 750, 0, 20, 0, nullptr, "3", nullptr);
        d.Write_Text(i * 100.0f, -300, 0, 120, 0, "Φ12@200 配筋", "HZ", nullptr, nullptr, nullptr);
    }
    return d;
}

// The encoder writes a drawn (RGB32) image as 24-bit colour without converting
// it first: the bytes must be those of the converted image.
TEST(RtfPicture, DrawnImageEncodesAsItsTwentyFourBitForm) {
    const QImage drawn = RenderDxfImage(SampleDrawing(), 600, 400);
    ASSERT_EQ(drawn.format(), QImage::Format_RGB32);
    KvPicture direct, converted;
    ASSERT_TRUE(EncodePicturePng(drawn, direct));
    ASSERT_TRUE(EncodePicturePng(drawn.convertToFormat(QImage::Format_RGB888), converted));
    EXPECT_TRUE(direct.png == converted.png);
    EXPECT_EQ(direct.width, converted.width);
}

// Reports draw their pictures on several threads at once: each must come out
// as it does alone.
TEST(RtfPicture, PicturesDrawnOnSeveralThreadsAreThoseDrawnAlone) {
    const DXF d = SampleDrawing();
    KvPicture alone;
    ASSERT_TRUE(RenderDxfPicture(d, 700, 500, alone));
    std::vector<KvPicture> pics(8);
    std::vector<std::thread> threads;
    for (KvPicture &p : pics)
        threads.emplace_back([&d, &p] { RenderDxfPicture(d, 700, 500, p); });
    for (std::thread &t : threads)
        t.join();
    for (const KvPicture &p : pics)
        EXPECT_TRUE(p.png == alone.png);
}

} // namespace
