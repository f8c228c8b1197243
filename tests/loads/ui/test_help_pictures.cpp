// The formula sheet's help pictures: the sheet's own starting values as a table
// where the program has them, and always the GB50038-2005 table to consult.
#include "loads/ui/pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace kvloads_ui;

namespace {

// Pictures and the values a new formula record starts with (its documented
// defaults); an empty list: the program holds no value for that picture.
struct Expected {
    const char *name;
    std::vector<float> values;
};
const Expected kPictures[] = {
    {"IDB_BITMAP_SOIL", {2.0f, 200.0f, 0.2f}},    // γ, vo, δ
    {"IDB_BITMAP_SOIL1", {}},                     // saturated soil
    {"IDB_BITMAP_CYXS", {0.3f}},                  // ξ
    {"IDB_BITMAP_WQCE", {0.9f}},                  // Ce of the wall in soil
    {"IDB_BITMAP_WQ2CE", {0.95f}},                // Ce of the wall above ground
    {"IDB_BITMAP_WQCN", {1800.0f, 300.0f, 2.7f}}, // ρ, c, n
    {"IDB_BITMAP_WQCN1", {}},                     // saturated soil
    {"IDB_BITMAP_BEITA", {3.0f, 2.0f, 2.0f}},     // nuclear [β]: roof, wall in soil, above ground
    {"IDB_BITMAP_BEITA_C", {4.0f, 3.0f, 3.0f}},   // conventional [β]
};

int InkPixels(const QImage &image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    return ink;
}

} // namespace

TEST(HelpPictures, TablesCarryTheSheetsStartingValuesAndNameTheCodeTable) {
    for (const Expected &e : kPictures) {
        SCOPED_TRACE(e.name);
        HelpTable t;
        ASSERT_TRUE(DxsHelpTable(QString::fromUtf8(e.name), &t));
        EXPECT_FALSE(t.title.isEmpty());
        EXPECT_TRUE(t.consult.join(QString()).contains(QStringLiteral("GB50038-2005")));
        ASSERT_EQ(t.rows.size(), e.values.size());
        for (std::size_t i = 0; i < e.values.size(); ++i)
            EXPECT_FLOAT_EQ(t.rows[i].value.toFloat(), e.values[i]) << t.rows[i].name.toStdString();
        // A table with values says where they come from.
        EXPECT_EQ(t.source.isEmpty(), e.values.empty());
    }
    EXPECT_FALSE(DxsHelpTable(QStringLiteral("IDB_BITMAP_MKQ"), nullptr));
}

TEST(HelpPictures, PicturesAreDrawnNotBlankFrames) {
    const int frame = InkPixels(LoadsPicture(QStringLiteral("no such picture")).toImage());
    std::vector<QImage> drawn;
    for (const Expected &e : kPictures) {
        SCOPED_TRACE(e.name);
        const QImage image = LoadsPicture(QString::fromUtf8(e.name)).toImage();
        // title, lines and text: far more ink than the grey frame of an unknown name
        EXPECT_GT(InkPixels(image), 5 * frame + 500);
        drawn.push_back(image);
    }
    // The two soil pictures of one step differ (values / none).
    EXPECT_NE(drawn[0], drawn[1]);
}
