// Shared dialog helpers: grade combos per code year, the slab-plan button's drawing, and the help
// and title dialogs.
#include "app/dlghelpers.h"
#include "app/kvmodal.h"
#include "winapi.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {
QStringList Entries(const QComboBox &c) {
    QStringList l;
    for (int i = 0; i < c.count(); ++i)
        l << c.itemText(i);
    return l;
}
} // namespace

// Expected lists written from the grade numbering of each code year:
// 2010: 1 HPB300 2 HRB335 3 HRB400 4 RRB400 5 HRB500 6 HRBF335 7 HRBF400 8 HRBF500;
// 2002/2008: 1 HPB235 2 HRB335 3 HRB400 4 RRB400; 89/96: I级, II级, III级.
TEST(GradeCombos, RebarListsPerCodeYearAndKind) {
    struct Case {
        int code, kind;
        QStringList entries;
    } cases[] = {
        {2010,
         0,
         {"HRB400", "HRBF400", "HRB500", "HRBF500", "*HPB300", "*HRB335", "*HRBF335", "*RRB400"}},
        {2010,
         2,
         {"HRB400", "HRBF400", "HRB500", "HRBF500", "*HPB300", "*HRB335", "*HRBF335", "*RRB400"}},
        {2010,
         1,
         {"HPB300", "HRB335", "HRBF335", "HRB400", "HRBF400", "RRB400", "HRB500", "HRBF500"}},
        {2010, 3, {"HPB300", "HRB335", "HRBF335", "HRB400", "HRBF400", "HRB500", "HRBF500"}},
        {2002, 0, {"HPB235", "HRB335", "HRB400", "RRB400"}},
        {2008, 1, {"HPB235", "HRB335", "HRB400", "RRB400"}},
        {2002, 3, {"HPB235", "HRB335", "HRB400"}},
        {89, 0, {"I级(HPB235)", "II级(HRB335)", "III级(HRB400)"}},
        {96, 3, {"I级(HPB235)", "II级(HRB335)", "III级(HRB400)"}},
        {1999, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " kind " << c.kind);
        QComboBox combo;
        FillRebarCombo(c.code, &combo, c.kind);
        EXPECT_EQ(Entries(combo), c.entries);
        EXPECT_EQ(combo.currentIndex(), -1);
        // Every entry reads back as the grade it shows, star or not, and
        // selecting that grade selects the entry.
        std::vector<int> list;
        GetRebarGradeList(c.code, list, c.kind);
        for (int i = 0; i < combo.count(); ++i) {
            combo.setCurrentIndex(i);
            int grade = -1;
            ReadGradeCombo(c.code, &grade, &combo, 1);
            EXPECT_EQ(grade, list[i]) << combo.itemText(i).toStdString();
            combo.setCurrentIndex(-1);
            SelectRebarGrade(c.code, list[i], &combo, c.kind);
            EXPECT_EQ(combo.currentIndex(), i);
        }
    }
}

TEST(GradeCombos, SelectionsThatFindNothing) {
    QComboBox combo;
    FillRebarCombo(2002, &combo, 3);
    SelectRebarGrade(2002, 4, &combo, 3); // RRB400 is not offered for stirrups
    EXPECT_EQ(combo.currentIndex(), -1);
    SelectRebarGrade(2002, 2, &combo, 3);
    SelectRebarGrade(2002, 4, &combo, 3); // keeps the previous selection
    EXPECT_EQ(combo.currentIndex(), 1);

    EXPECT_EQ(GetGradeFromText(2010, "Q235钢", 1), 1);
    EXPECT_EQ(GetGradeFromText(2010, "", 0), 1);
    EXPECT_EQ(GetGradeFromText(2010, "hrbf500", 1), 8); // case does not matter
    EXPECT_EQ(GetGradeFromText(2002, "HRB500", 1), 5);  // found in another code year
    int grade = 0;
    QComboBox empty;
    ReadGradeCombo(2010, &grade, &empty, 0);
    EXPECT_EQ(grade, 1);
    FillRebarCombo(2010, nullptr, 0); // a null combo is ignored
}

TEST(GradeCombos, ConcreteGrades) {
    QComboBox combo;
    FillConcreteCombo(2010, &combo);
    ASSERT_GT(combo.count(), 5);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("C15"));
    EXPECT_EQ(combo.currentIndex(), -1);
    for (int i = 0; i < combo.count(); ++i) {
        const int g = combo.itemText(i).mid(1).toInt();
        combo.setCurrentIndex(-1);
        SelectConcreteGrade(2010, g, &combo);
        EXPECT_EQ(combo.currentIndex(), i);
        int read = 0;
        ReadGradeCombo(2010, &read, &combo, 0);
        EXPECT_EQ(read, g);
    }
}

TEST(PlateButton, EdgesAndCornersAreDrawnWhereTheyBelong) {
    CPlateButton b;
    const int edges[4] = {0, 1, 2,
                          0}; // bottom plain, right single hatch, top cross hatch, left plain
    const int none[4] = {0, 0, 0, 0};
    b.SetEdges(edges, none);
    const int W = 200, H = 120;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        b.DrawPlate(p, QRect(0, 0, W, H));
    }
    auto count = [&](QRect r, QRgb c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += img.pixel(x, y) == c;
        return n;
    };
    const QRgb yellow = qRgb(255, 255, 0), cyan = qRgb(0, 255, 255), grey = qRgb(192, 192, 192);
    const QRect bottom(14, H - 10, W - 28, 8), right(W - 10, 14, 8, H - 28), top(14, 2, W - 28, 8),
        left(2, 14, 8, H - 28);
    EXPECT_EQ(count(bottom, yellow), 0);
    EXPECT_EQ(count(left, yellow), 0);
    const int single = count(right, yellow), cross = count(top, yellow);
    EXPECT_GT(single, 0);
    EXPECT_GT(cross, 0);
    // Cross hatch: more ink per pixel of strip than single hatch.
    EXPECT_GT(double(cross) / top.width() / top.height(),
              1.3 * single / right.width() / right.height());
    // Plain edges: a cyan line on the slab's bottom and left sides.
    EXPECT_EQ(img.pixel(W / 2, H - 12), cyan);
    EXPECT_EQ(img.pixel(12, H / 2), cyan);
    // No corners: grey there; the slab inside is light blue.
    EXPECT_EQ(img.pixel(3, 3), grey);
    EXPECT_EQ(img.pixel(W - 3, H - 3), grey);
    EXPECT_EQ(img.pixel(W / 2, H / 2), qRgb(192, 192, 255));

    const int all[4] = {1, 1, 1, 1};
    b.SetEdges(none, all);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        b.DrawPlate(p, QRect(0, 0, W, H));
    }
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 128, 0));         // top-left square
    EXPECT_EQ(img.pixel(W - 10, H - 10), qRgb(0, 128, 0)); // bottom-right square
    EXPECT_EQ(img.pixel(0, H - 24), qRgb(255, 0, 0));      // its red outline
}

TEST(SmallDialogs, TitleDialog) {
    CDlgBBT bbt;
    EXPECT_EQ(bbt.m_strBBT, "***梁计算书");
    {
        KvModalScript script([](QDialog *d) {
            auto *dlg = static_cast<CDlgBBT *>(d);
            EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("***梁计算书"));
            dlg->Edit()->setText(QStringLiteral("消波系统 1"));
            dlg->OkButton()->click();
            return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(KvDoModal(&bbt), IDOK);
        EXPECT_EQ(script.titles.at(0), QStringLiteral("输入注释说明"));
    }
    EXPECT_EQ(bbt.m_strBBT, "消波系统 1");
}

TEST(SmallDialogs, HelpPicturesAndTabs) {
    RegisterHelpPicture("test_a", [] {
        QPixmap p(300, 200);
        p.fill(Qt::white);
        return p;
    });
    RegisterHelpPicture("test_b", [] {
        QPixmap p(150, 400);
        p.fill(Qt::white);
        return p;
    });
    CDlgHelp missing(nullptr, "no_such_picture");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    EXPECT_FALSE(missing.isVisible());

    CDlgHelp two(nullptr, "test_a", "test_b");
    two.SetTitles("基本情况", "特殊情况");
    KvModalScript script([](QDialog *d) {
        auto *dlg = static_cast<CDlgHelp *>(d);
        EXPECT_EQ(dlg->Tabs()->count(), 2);
        EXPECT_EQ(dlg->Tabs()->tabText(1), QStringLiteral("特殊情况"));
        const int tabH = dlg->Picture(0)->y();
        EXPECT_EQ(dlg->size(), QSize(302 + 2, tabH + 202 + 2));
        dlg->Tabs()->setCurrentIndex(1);
        EXPECT_TRUE(dlg->Picture(0)->isHidden());
        EXPECT_FALSE(dlg->Picture(1)->isHidden());
        EXPECT_EQ(dlg->size(), QSize(152 + 2, tabH + 402 + 2));
        dlg->Tabs()->setCurrentIndex(0);
        dlg->Picture(0)->click(); // a click on the picture closes like OK
        return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(two.DoModal(), IDOK);
    EXPECT_EQ(script.titles.at(0), QStringLiteral("帮助"));
}
