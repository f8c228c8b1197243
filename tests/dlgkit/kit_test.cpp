// Calculation-book helpers, the tab control and the icon button.
#include "ctlkit.h"
#include "dlgkit.h"

#include <gtest/gtest.h>

namespace {

TEST(Book, HeaderBlockStylesAndDivider) {
    // The setter returns the source it replaces. It is kept so the stub can be taken out again
    // once the book is written, leaving later tests unaffected.
    const auto old = SetProjectInfoSource([] {
        return KvProjectInfo{"人防地下室", "RF-2026-07", "2026年12月14日"};
    });
    CRTF book;
    SetTextStyleJss(&book, 1);
    EXPECT_TRUE(book.CurrentFormat().bold);
    SetTextStyleJss(&book, 0);
    EXPECT_FALSE(book.CurrentFormat().bold);
    WriteGCXX(&book);
    WriteDivLine(&book);
    EXPECT_FALSE(book.CurrentFormat().bold); // the helpers leave the style as they found it
    SetProjectInfoSource(old);
    const std::string text = RtfParse(book.GetRtf()).PlainText();
    for (const char *line :
         {"工程名称：人防地下室", "工程编号：RF-2026-07", "设计时间：2026年12月14日"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // A substring search, so a divider longer than 40 dashes passes too.
    EXPECT_NE(text.find(std::string(40, '-')), std::string::npos);
    WriteGCXX(nullptr); // a missing writer is no crash
    WriteDivLine(nullptr);
}

TEST(TabCtrl, OnePageShownAtATime) {
    CEnTabCtrl tabs;
    tabs.resize(300, 200);
    // Created without a parent; the tab control becomes their parent when they are added, so Qt
    // deletes them with it.
    auto *p1 = new QWidget, *p2 = new QWidget;
    EXPECT_EQ(tabs.AddPage(p1, "基本"), 0);
    EXPECT_EQ(tabs.AddPage(p2, "荷载"), 1);
    // isVisible() is true only when the ancestors are shown as well, so this has to come before
    // the page checks.
    tabs.show();
    int changes = 0, last = -1;
    // Connected after the pages are added, so the count covers only the SetCurSel calls below.
    QObject::connect(&tabs, &CEnTabCtrl::selChange, [&](int i) {
        ++changes;
        last = i;
    });
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(p1->isVisible());
    EXPECT_FALSE(p2->isVisible());
    tabs.SetCurSel(1);
    EXPECT_FALSE(p1->isVisible());
    EXPECT_TRUE(p2->isVisible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(p2->parentWidget(), &tabs); // a page reaches the dialog as its grandparent
    EXPECT_EQ(p2->geometry(), tabs.PageRect());
    tabs.SetCurSel(5); // no such tab
    EXPECT_EQ(tabs.GetCurSel(), 1);
}

TEST(ButtonST, OffsetColorShiftsEachChannelWithinRange) {
    CButtonST b;
    b.SetColor(CButtonST::BTNST_COLOR_BK_IN, QColor(100, 240, 0));
    // 100 + 30 = 130, 240 + 30 = 270 is held at 255, 0 + 30 = 30.
    EXPECT_EQ(b.OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30), 1);
    EXPECT_EQ(b.GetColor(CButtonST::BTNST_COLOR_BK_IN), QColor(130, 255, 30));
    // Shifts start from the stored, already clamped colour: 255 - 200 = 55, where the original 240
    // would have given 40.
    EXPECT_EQ(b.OffsetColor(CButtonST::BTNST_COLOR_BK_IN, -200), 1);
    EXPECT_EQ(b.GetColor(CButtonST::BTNST_COLOR_BK_IN), QColor(0, 55, 0));
    // An index outside the colour table returns 0 and leaves the button's palette at the last
    // valid colour.
    EXPECT_EQ(b.OffsetColor(9, 30), 0);
    EXPECT_EQ(b.palette().color(QPalette::Button), QColor(0, 55, 0));
    b.SetIcon(32548);
    EXPECT_FALSE(b.icon().isNull());
}

} // namespace
