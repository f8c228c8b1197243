// The tabbed sheet: layout from its pages, OK posting recompute to the page on top, hiding and
// restoring a step.
#include "app/kvmodal.h"
#include "app/mypropsheet.h"
#include "winapi.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Counts OnRecompute calls, so a test can tell which page an OK click reached and how often.
class CountingPage : public CMyPropPage {
  public:
    int recomputes = 0;
    void OnRecompute() override { ++recomputes; }
};

// The sheet is handed raw pointers while the unique_ptrs keep ownership; growing the vector moves
// the pointers but not the pages, so the addresses stay valid. Here the pages are destroyed before
// the sheet, while tests with pages on the stack destroy the sheet first, so teardown has to work
// in both orders.
struct SevenPageSheet {
    CMyPropSheet sheet;
    std::vector<std::unique_ptr<CountingPage>> pages;
    SevenPageSheet() {
        const char *titles[] = {"基本信息", "第一步 △Pcm", "第二步 Pch", "第三步 Pci",
                                "第四步 ω", "第五步 Kd",   "第六步 qei"};
        for (const char *t : titles) {
            pages.push_back(std::make_unique<CountingPage>());
            pages.back()->resize(300, 200);
            sheet.AddPage(pages.back().get(), t);
        }
        // One label fewer than there are pages: the step at index 2 is left out and the later ones
        // are renumbered, so 第三步 Pci becomes 第二步 Pci.
        sheet.m_strAltLabels = {"基本信息", "第一步 △Pcm", "第二步 Pci",
                                "第三步 ω", "第四步 Kd",   "第五步 qei"};
        sheet.m_strTitle = "防空地下室等效荷载公式计算";
        sheet.InitSheet();
    }
    // Reads the texts from the tab bar itself, so comparisons check what is shown and not the
    // stored lists.
    QStringList Labels() const {
        QStringList l;
        for (int i = 0; i < sheet.TabBar()->count(); ++i)
            l << sheet.TabBar()->tabText(i);
        return l;
    }
};
} // namespace

TEST(MyPropSheet, SizeFollowsLargestPageWithMinimum) {
    // Width and height are maximised separately: pages of 300 x 120 and 250 x 200 give a 300 x 200
    // page area, and the margins of 34 and 108 make the sheet 334 x 308.
    struct Case {
        QSize a, b, sheet;
    } cases[] = {
        {{10, 10}, {20, 5}, {134, 188}},      // tiny pages: 100 x 80 minimum + margins
        {{300, 120}, {250, 200}, {334, 308}}, // largest width and largest height apart
    };
    for (const Case &c : cases) {
        QWidget p1, p2;
        p1.resize(c.a);
        p2.resize(c.b);
        CMyPropSheet sheet;
        sheet.AddPage(&p1, "a");
        sheet.AddPage(&p2, "b");
        sheet.InitSheet();
        EXPECT_EQ(sheet.size(), c.sheet);
        // Takes the margins off again to get the page area, b wide and a high. For the second case
        // b = 300 and a = 200, which puts OK at (94, 244) and Cancel at (214, 244).
        const int b = c.sheet.width() - 34, a = c.sheet.height() - 108;
        EXPECT_EQ(sheet.OkButton()->pos(), QPoint(b - 206, a + 44));
        EXPECT_EQ(sheet.CancelButton()->pos(), QPoint(b - 86, a + 44));
        EXPECT_EQ(sheet.TabArea()->size(), QSize(b + 6, a + 34));
        EXPECT_EQ(p1.size(), QSize(b + 2, a)); // page fills the tab client less margins
    }
}

TEST(MyPropSheet, HideStepRelabelsAndMapsTabsToPages) {
    SevenPageSheet s;
    EXPECT_EQ(s.sheet.windowTitle(), QStringLiteral("防空地下室等效荷载公式计算"));
    ASSERT_EQ(s.sheet.TabBar()->count(), 7);

    // The last argument is the index of the page to hide; 1 means the request was carried out, 0
    // that it was refused.
    EXPECT_EQ(SendSheetMessage(s.pages[2].get(), WM_KV_HIDESTEP, 2), 1);
    EXPECT_EQ(SendSheetMessage(s.pages[2].get(), WM_KV_HIDESTEP, 3), 0); // only one hidden step
    EXPECT_EQ(s.Labels(), s.sheet.m_strAltLabels);
    EXPECT_EQ(s.sheet.HiddenIndex(), 2);

    s.sheet.TabBar()->setCurrentIndex(2); // the third tab now shows page 3
    EXPECT_TRUE(s.pages[3]->isVisibleTo(&s.sheet));
    EXPECT_FALSE(s.pages[2]->isVisibleTo(&s.sheet));

    s.sheet.OkButton()->click();
    EXPECT_EQ(s.pages[3]->recomputes, 0); // posted, not sent
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(s.pages[3]->recomputes, 1);
    EXPECT_EQ(s.pages[2]->recomputes, 0);

    // Any page may ask for the restore, here page 3 for the hidden page 2. The second request
    // returns 0 because nothing is hidden any more.
    EXPECT_EQ(SendSheetMessage(s.pages[3].get(), WM_KV_RESTORESTEP, 0), 1);
    EXPECT_EQ(SendSheetMessage(s.pages[3].get(), WM_KV_RESTORESTEP, 0), 0);
    EXPECT_EQ(s.Labels(), s.sheet.m_strLabels);
    EXPECT_EQ(s.sheet.TabBar()->count(), 7);
    EXPECT_EQ(s.sheet.HiddenIndex(), CMyPropSheet::kNoHidden);
    // Tab 2 meant page 3 while the step was hidden and must mean page 2 again.
    s.sheet.TabBar()->setCurrentIndex(2);
    EXPECT_TRUE(s.pages[2]->isVisibleTo(&s.sheet));
}

TEST(MyPropSheet, OkOnPageWithoutHandlerDoesNothing) {
    QWidget plain;
    CMyPropSheet sheet;
    sheet.AddPage(&plain, "顶板查表");
    sheet.m_strTitle = "人防地下室荷载查表";
    // The script stands in for the user while DoModal runs, so it has to exist before that call.
    KvModalScript script([&](QDialog *) {
        EXPECT_EQ(sheet.TabBar()->count(), 1); // built before anyone sees it
        sheet.OkButton()->click();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(sheet.result(), 0); // still open
        sheet.CancelButton()->click();
        return sheet.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(script.titles.at(0), QStringLiteral("人防地下室荷载查表"));
}

TEST(MyPropSheet, CancelAsksAboutRecordAndMayStayOpen) {
    // Static, so the lambda can use them without a capture. An answer of 0 keeps the sheet open, 1
    // lets it close.
    static int answer = 0, asked = 0;
    auto *previous = SetSheetAskSaveHook([](CJsBaseData *) {
        ++asked;
        return answer;
    });
    // Points at an int, not a record, so nothing may dereference it; it only has to be non-null.
    auto *record = reinterpret_cast<CJsBaseData *>(&answer); // only passed through
    QWidget page;
    CMyPropSheet sheet(nullptr, record);
    sheet.AddPage(&page, "无梁楼盖");
    sheet.show();
    sheet.CancelButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sheet.isVisible());
    answer = 1;
    sheet.CancelButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);

    CMyPropSheet noRecord;
    noRecord.show();
    noRecord.CancelButton()->click();
    EXPECT_EQ(asked, 2); // a sheet without a record asks nothing
    // The hook outlives the test unless it is put back, and later tests would then get this one's
    // answers.
    SetSheetAskSaveHook(previous);
}
