// A GBK text report (*.OUT) is shown readable in a report window of its own, in front, titled with
// the file name, whatever report view is in use, which keeps its report; the file stays the text
// it was.
#include "app/bbview_kv.h"
#include "app/textreport.h"
#include "corekit.h"
#include "winapi.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TextReport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = G_pBbView;
        path_ = dir_.path().toStdString() + "/荷载.OUT";
        // As the formula sheet writes it: GBK, CR LF line ends.
        ASSERT_TRUE(KvWriteTextFile(path_, "[人防地下室顶底板等效均布静荷载标准值计算]\r\n"
                                           "  顶板△Pms = 55.00(kPa)\r\n"));
        ASSERT_TRUE(KvReadBinaryFile(path_, bytes_));
        ASSERT_NE(bytes_.find("\xB6\xA5\xB0\xE5"), std::string::npos); // 顶板 in GBK, not UTF-8
    }
    void TearDown() override {
        for (QWidget *w : ReportWindows())
            delete w;
        G_pBbView = saved_;
    }
    static std::vector<QWidget *> ReportWindows() {
        std::vector<QWidget *> v;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TextReportWnd"))
                v.push_back(w);
        return v;
    }

    const QString shown_ =
        QStringLiteral("[人防地下室顶底板等效均布静荷载标准值计算]\n  顶板△Pms = 55.00(kPa)\n");
    QTemporaryDir dir_;
    std::string path_, bytes_;
    CBbView_KV *saved_ = nullptr;
};

// An item window's report view is current (the last one focused): it keeps its report.
TEST_F(TextReport, AWindowOfItsOwnWhileTheItemsReportStays) {
    CBbView_KV item;
    item.setPlainText(QStringLiteral("顶板计算书"));
    ASSERT_EQ(G_pBbView, &item);
    CBbView_KV *view = KvShowTextReport(path_);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view, &item);
    EXPECT_EQ(item.toPlainText(), QStringLiteral("顶板计算书"));
    EXPECT_EQ(G_pBbView, &item); // calculation reports still go to the item's view
    QWidget *wnd = view->window();
    EXPECT_NE(wnd, item.window());
    EXPECT_EQ(wnd->objectName(), QStringLiteral("TextReportWnd"));
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("荷载.OUT"));
    EXPECT_EQ(view->toPlainText(), shown_);
    EXPECT_EQ(view->textCursor().position(), 0);

    // Saving from it asks for a name; cancelled, the text file is untouched.
    KvScriptedResponder answers;
    answers.AnswerPath("");
    view->OnSaveReport();
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].kind, KvQuestion::FileSave);
    std::string after;
    ASSERT_TRUE(KvReadBinaryFile(path_, after));
    EXPECT_EQ(after, bytes_);
}

// Every press shows the file: written again, the same file's window shows the new text; another
// file gets a window of its own.
TEST_F(TextReport, EveryTimeTheFileAsWrittenLast) {
    G_pBbView = nullptr;
    CBbView_KV *first = KvShowTextReport(path_);
    ASSERT_NE(first, nullptr);
    first->window()->hide(); // as if the person put it away
    ASSERT_TRUE(KvWriteTextFile(path_, "  外墙△Pms = 40.00(kPa)\r\n"));
    EXPECT_EQ(KvShowTextReport(path_), first);
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_EQ(first->toPlainText(), QStringLiteral("  外墙△Pms = 40.00(kPa)\n"));
    const std::string other = dir_.path().toStdString() + "/外墙.OUT";
    ASSERT_TRUE(KvWriteTextFile(other, "外墙\r\n"));
    CBbView_KV *second = KvShowTextReport(other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->window(), first->window());
    EXPECT_EQ(second->window()->windowTitle(), QStringLiteral("外墙.OUT"));
    EXPECT_EQ(ReportWindows().size(), 2u);
    EXPECT_EQ(G_pBbView, nullptr); // calculation reports do not go to these windows
}

// Shown from a modal sheet, the window belongs to it (a window behind a modal one takes no
// input); when the sheet closes the window stays open with the text.
TEST_F(TextReport, FromAModalSheetItStaysOpenWhenTheSheetCloses) {
    auto sheet = std::make_unique<QDialog>();
    sheet->setWindowModality(Qt::ApplicationModal);
    sheet->show();
    ASSERT_EQ(QApplication::activeModalWidget(), sheet.get());
    CBbView_KV *view = KvShowTextReport(path_);
    ASSERT_NE(view, nullptr);
    QWidget *wnd = view->window();
    EXPECT_EQ(wnd->parentWidget(), sheet.get());
    EXPECT_TRUE(wnd->isVisible());
    sheet->hide();
    EXPECT_NE(wnd->parentWidget(), sheet.get());
    sheet.reset();
    ASSERT_EQ(ReportWindows().size(), 1u);
    EXPECT_EQ(ReportWindows()[0], wnd);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(view->toPlainText(), shown_);
}

// The program itself sizes and places the window (800 × 600 where there is room) inside the
// screen's available area, leaving room above it for the window manager's title bar; from a modal
// sheet it keeps that place.
TEST_F(TextReport, PlacedInsideTheAvailableArea) {
    G_pBbView = nullptr;
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    CBbView_KV *view = KvShowTextReport(path_);
    ASSERT_NE(view, nullptr);
    QWidget *wnd = view->window();
    QApplication::processEvents();
    EXPECT_TRUE(wnd->testAttribute(Qt::WA_Moved)); // not left to the window manager
    EXPECT_TRUE(avail.contains(wnd->frameGeometry())) << wnd->frameGeometry().y();
    EXPECT_TRUE(avail.contains(wnd->geometry()));
    EXPECT_LE(wnd->width(), 800);
    EXPECT_LE(wnd->height(), 600);
    EXPECT_GT(wnd->geometry().top(), avail.top()); // a title bar fits above it
    const QRect at = wnd->geometry();
    auto sheet = std::make_unique<QDialog>();
    sheet->setWindowModality(Qt::ApplicationModal);
    sheet->show();
    const std::string other = dir_.path().toStdString() + "/外墙.OUT";
    ASSERT_TRUE(KvWriteTextFile(other, "外墙\r\n"));
    QWidget *second = KvShowTextReport(other)->window();
    EXPECT_EQ(second->parentWidget(), sheet.get());
    EXPECT_TRUE(avail.contains(second->frameGeometry()));
    EXPECT_EQ(wnd->geometry(), at);
}

TEST_F(TextReport, AFileThatCannotBeReadChangesNothing) {
    CBbView_KV view;
    view.setPlainText(QStringLiteral("以前的计算书"));
    const int windows = static_cast<int>(QApplication::topLevelWidgets().size());
    EXPECT_EQ(KvShowTextReport(dir_.path().toStdString() + "/none.OUT"), nullptr);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("以前的计算书"));
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windows);
}

} // namespace
