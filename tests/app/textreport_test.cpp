// A GBK text report (*.OUT) is shown readable in the program's report view, or in a report window
// of its own when no view is in use, and the file stays the text it was.
#include "app/bbview_kv.h"
#include "app/textreport.h"
#include "corekit.h"
#include "winapi.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    void TearDown() override { G_pBbView = saved_; }

    const QString shown_ =
        QStringLiteral("[人防地下室顶底板等效均布静荷载标准值计算]\n  顶板△Pms = 55.00(kPa)\n");
    QTemporaryDir dir_;
    std::string path_, bytes_;
    CBbView_KV *saved_ = nullptr;
};

TEST_F(TextReport, ShownInTheReportViewInUseWhichIsNotBoundToTheFile) {
    CBbView_KV view;
    view.setPlainText(QStringLiteral("以前的计算书"));
    ASSERT_EQ(G_pBbView, &view);
    ASSERT_EQ(KvShowTextReport(path_), &view);
    EXPECT_EQ(view.toPlainText(), shown_);
    EXPECT_EQ(view.textCursor().position(), 0);

    // Saving from the view asks for a name; cancelled, the text file is untouched.
    KvScriptedResponder answers;
    answers.AnswerPath("");
    view.OnSaveReport();
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].kind, KvQuestion::FileSave);
    std::string after;
    ASSERT_TRUE(KvReadBinaryFile(path_, after));
    EXPECT_EQ(after, bytes_);
}

TEST_F(TextReport, WithoutAViewAReportWindowOfItsOwn) {
    G_pBbView = nullptr;
    CBbView_KV *view = KvShowTextReport(path_);
    ASSERT_NE(view, nullptr);
    QWidget *wnd = view->window();
    EXPECT_EQ(wnd->objectName(), QStringLiteral("TextReportWnd"));
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("荷载.OUT"));
    EXPECT_EQ(view->toPlainText(), shown_);
    EXPECT_EQ(G_pBbView, nullptr); // calculation reports do not go to this window
    delete wnd;
}

TEST_F(TextReport, AFileThatCannotBeReadChangesNothing) {
    CBbView_KV view;
    view.setPlainText(QStringLiteral("以前的计算书"));
    EXPECT_EQ(KvShowTextReport(dir_.path().toStdString() + "/none.OUT"), nullptr);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("以前的计算书"));
    G_pBbView = nullptr;
    const int windows = static_cast<int>(QApplication::topLevelWidgets().size());
    EXPECT_EQ(KvShowTextReport(dir_.path().toStdString() + "/none.OUT"), nullptr);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windows);
}

} // namespace
