// The Qt responders map buttons to answers, and the wait window keeps the program responsive while
// a program runs.
#include "winapi.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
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

// Runs `act` on the next modal window of type W once it is shown (polled, as
// a dialog may take a moment to come up).
template <class W, class F> void OnNextModal(F act) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(20);
}

void ClickLater(QMessageBox::StandardButton which) {
    OnNextModal<QMessageBox>([which](QMessageBox *box) { box->button(which)->click(); });
}

TEST_F(QtResponders, MessageBoxButtonsMapToAnswers) {
    struct Case {
        unsigned flags;
        QMessageBox::StandardButton click;
        int expected;
    } cases[] = {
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

// A box with a list of any length fits a 768-px screen, with its detail hidden or shown: the
// list scrolls in the detail field, whole.
TEST_F(QtResponders, ALongDetailScrollsInABoxThatFitsTheScreen) {
    constexpr int kScreen = 768;
    std::string line = "副本“/home/group/project/.&KV_0001.DAT.kvold4712”（属于用户“m”）：文件“"
                       "/home/group/project/&KV_0001.DAT”，旧格式的副本，无法核对，没有放回。\n";
    std::string text = "工程中有10000个副本没有放回：\n" + line + line + line +
                       "……另有9997个。\n副本旁的文件可能只写入了一半，请核对。";
    std::string detail;
    for (int i = 0; i < 10000; ++i)
        detail += line;
    int collapsed = 0, expanded = 0;
    QString carried;
    OnNextModal<QMessageBox>([&](QMessageBox *box) {
        collapsed = box->sizeHint().height();
        carried = box->detailedText();
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // 显示详情
        QApplication::processEvents();
        expanded = box->sizeHint().height();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(KvMessageBoxWithDetail(text, detail, "", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_GT(collapsed, 0);
    EXPECT_LT(collapsed, kScreen);
    EXPECT_GT(expanded, collapsed) << "the detail is shown";
    EXPECT_LT(expanded, kScreen);
    EXPECT_EQ(carried.toStdString(), detail);
}

// On the next file dialog: records its filters, picks `name` and accepts.
void PickLater(const QString &name, QStringList *filters) {
    OnNextModal<QFileDialog>([name, filters](QFileDialog *dlg) {
        *filters = dlg->nameFilters();
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QDialog *base = dlg;
        if (!edit) {
            ADD_FAILURE() << "no file name field";
            base->reject(); // never leave the test waiting
            return;
        }
        edit->setText(name); // as typed by the user
        base->accept();      // runs the file dialog's own accept
    });
}

TEST_F(QtResponders, FileDialogsTakeTheFilterAndDefaultExtension) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString();
    if (FILE *f = std::fopen((dir + "/beam.LXL").c_str(), "w"))
        std::fclose(f);
    QStringList filters;
    PickLater(tmp.path() + "/beam.LXL", &filters);
    EXPECT_EQ(KvFileDialog(true, "连续梁数据(*.LXL)|*.LXL||", "", "*.LXL", dir), dir + "/beam.LXL");
    // The typed pattern lists only its files; then the caller's filter.
    EXPECT_EQ(filters, (QStringList{"*.LXL (*.LXL)", "连续梁数据(*.LXL) (*.LXL)"}));

    PickLater(tmp.path() + "/new", &filters);
    EXPECT_EQ(KvFileDialog(false, "报表文件(*.OUT)|*.OUT|所有文件(*.*)|*.*||", "OUT", "", dir),
              dir + "/new.OUT");
    EXPECT_EQ(filters, (QStringList{"报表文件(*.OUT) (*.OUT)", "所有文件(*.*) (*.*)"}));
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

// The wait window's 取消, Esc and close box ask first; No waits on, Yes stops
// the program and the run is reported as cancelled.
TEST_F(QtResponders, WaitWindowCancelStopsAHangingProgram) {
    KvScriptedResponder responder; // the questions; the wait window stays Qt's
    responder.Answer(IDNO);
    responder.Answer(IDNO);
    responder.Answer(IDYES);
    bool programRanOn = false;
    OnNextModal<QDialog>([&](QDialog *w) {
        ASSERT_EQ(w->objectName(), QStringLiteral("KvWaitWindow"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
        w->close();
        programRanOn = w->isVisible();
        QPushButton *cancel = nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("取消"))
                cancel = b;
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    QElapsedTimer clock;
    clock.start();
    const KvRunResult r = KvRunAndWait("/bin/sleep", {"60"});
    EXPECT_LT(clock.elapsed(), 30000); // stopped, not waited out
    EXPECT_TRUE(programRanOn);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.crashed);
    ASSERT_EQ(responder.questions.size(), 3u);
    EXPECT_NE(responder.questions[0].text.find("sleep"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A program that ends by itself is not cancelled.
    const KvRunResult done = KvRunAndWait("/bin/sh", {"-c", "exit 3"});
    EXPECT_FALSE(done.cancelled);
    EXPECT_EQ(done.exitCode, 3);
}

// The desktop's opener is judged by its exit status: a stand-in "xdg-open" first on PATH exits
// with 4 (no application for the file type), 0 (opened), or keeps running as an application
// that runs in front would.
TEST_F(QtResponders, ShellOpenFollowsTheOpenersExitStatus) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const std::string opener = bin.path().toStdString() + "/xdg-open";
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    struct Case {
        const char *script;
        bool opened;
    };
    for (const Case &c : {Case{"exit 4", false}, Case{"exit 3", false}, Case{"exit 0", true},
                          Case{"sleep 5", true}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(KvWriteTextFile(opener, std::string("#!/bin/sh\n") + c.script + "\n"));
        QFile::setPermissions(QString::fromStdString(opener), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(KvShellOpen(bin.path().toStdString() + "/report.doc"), c.opened);
    }
    qputenv("PATH", oldPath);
}

} // namespace
