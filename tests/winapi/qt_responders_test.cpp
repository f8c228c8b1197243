// The Qt responders map buttons to answers, and the wait window keeps the program responsive while a program runs.
#include "winapi.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

QApplication &App() {
    static int argc = 1;
    static char name[] = "test_winapi";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct QtResponders : ::testing::Test {
    void SetUp() override {
        App();
        InstallQtResponders();
    }
    void TearDown() override { SetKvResponder(nullptr); }
};

// Clicks the button with the given role text on the next message box shown.
void ClickLater(QMessageBox::StandardButton which) {
    QTimer::singleShot(50, [which] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(which)->click();
    });
}

TEST_F(QtResponders, MessageBoxButtonsMapToAnswers) {
    struct Case { unsigned flags; QMessageBox::StandardButton click; int expected; } cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO, QMessageBox::Yes, IDYES},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, IDOK},
    };
    for (const Case &c : cases) {
        ClickLater(c.click);
        EXPECT_EQ(KvMessageBox("    您当前的数据已经做了改动\n", "KV", c.flags), c.expected);
    }
}

TEST_F(QtResponders, WaitWindowKeepsEventsFlowing) {
    int ticks = 0;
    bool sawModalWindow = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        sawModalWindow = sawModalWindow || QApplication::activeModalWidget() != nullptr;
    });
    timer.start(20);
    KvRunResult r = KvRunAndWait("/bin/sh", {"-c", "sleep 0.4; exit 4"});
    timer.stop();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(sawModalWindow);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // closed after the run
}

} // namespace
