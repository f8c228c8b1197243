// The Qt responders map buttons to answers, and the wait window keeps the program responsive while
// a program runs.
#include "winapi.h"

#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/run_files.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>

namespace {

// The application on a screen of 1024×768 (the offscreen platform's, set by its configuration).
QApplication &App() {
    static QApplication *app = [] {
        const std::string config = ::testing::TempDir() + "kv_offscreen_1024x768.json";
        KvWriteTextFile(config, R"({"screens": [{"name": "kv", "x": 0, "y": 0, "width": 1024,
            "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
        static int argc = 1;
        static char name[] = "test_winapi";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct QtResponders : ::testing::Test {
    void SetUp() override {
        App();
        InstallQtResponders();
    }
    // The pool's threads (the file dialog's) are joined: a later test forks children.
    void TearDown() override {
        SetKvResponder(nullptr);
        QThreadPool::globalInstance()->waitForDone();
    }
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

// A message box's button of a standard kind, null where it has none.
QPushButton *ButtonOf(QDialog *box, QDialogButtonBox::StandardButton which) {
    auto *buttons = box->findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(which) : nullptr;
}

void Press(QDialog *box, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            &press);
}

// Each button answers its own; Esc and the close box answer Cancel, else No, else the only
// button; Enter the default one. A box with an icon shows it.
TEST_F(QtResponders, MessageBoxButtonsMapToAnswers) {
    constexpr auto kNone = QDialogButtonBox::NoButton;
    struct Case {
        unsigned flags;
        QDialogButtonBox::StandardButton click; // NoButton: `key` pressed instead
        int key;
        int expected;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, QDialogButtonBox::No, 0, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QDialogButtonBox::Cancel, 0, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, kNone, Qt::Key_Escape, IDCANCEL},
        {MB_YESNO, QDialogButtonBox::Yes, 0, IDYES},
        {MB_YESNO, kNone, Qt::Key_Escape, IDNO},
        {MB_YESNO, kNone, Qt::Key_Return, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, kNone, Qt::Key_Return, IDNO},
        {MB_OKCANCEL, QDialogButtonBox::Ok, 0, IDOK},
        {MB_RETRYCANCEL, kNone, Qt::Key_Escape, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, kNone, Qt::Key_Escape, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, kNone, -1, IDOK}, // the close box
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        bool icon = false;
        OnNextModal<QDialog>([&](QDialog *box) {
            for (QLabel *l : box->findChildren<QLabel *>())
                icon = icon || !l->pixmap().isNull();
            if (c.click != kNone) {
                if (QPushButton *b = ButtonOf(box, c.click))
                    b->click();
                else
                    box->reject();
            } else if (c.key < 0) {
                box->close();
            } else {
                Press(box, c.key);
            }
        });
        EXPECT_EQ(KvMessageBox("    您当前的数据已经做了改动\n", "KV", c.flags), c.expected);
        EXPECT_EQ(icon, (c.flags & MB_ICONMASK) != 0);
    }
}

// Whether `inner` lies inside `outer`.
bool Inside(const QRect &inner, const QRect &outer) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

// A box shown against a 1024×768 screen fits its available area, frame and all, its buttons inside
// and in view, and the head of its text on top: a run's refusal of 20 files of several names, each
// with its step, scrolls below its first paragraph (nothing lost, all of it selectable); a list of
// any length in the detail field scrolls there, the box fitting with the detail hidden or shown;
// a parent window low on the screen does not push the box off it.
TEST_F(QtResponders, ALongBoxFitsTheScreenWithItsButtonsInView) {
    std::vector<KvKeptName> kept;
    for (int i = 1; i <= 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/home/group/矩形底球面扁壳/&KV_%04d%s", 1 + i / 3,
                      i % 3 == 0   ? ".dat"
                      : i % 3 == 1 ? "_BAN.RTF"
                                   : "_BAN.DXF");
        kept.push_back({name, "", 2, static_cast<uid_t>(i % 2 ? 4711 : 4712), 4713});
    }
    const std::string refusal =
        std::string(kKvRunFileNotWritable) + "\n" + KvKeptNamesText(kept) + kKvRunNotStarted;
    std::string line = "副本“/home/group/project/.&KV_0001.DAT.kvold4712”（属于用户“m”）：文件“"
                       "/home/group/project/&KV_0001.DAT”，旧格式的副本，无法核对，没有放回。\n";
    std::string detail;
    for (int i = 0; i < 10000; ++i)
        detail += line;
    const std::string listed = "工程中有10000个副本没有放回：\n" + line + line + line +
                               "……另有9997个。\n副本旁的文件可能只写入了一半，请核对。";
    struct Case {
        const char *what;
        std::string text, detail;
        bool lowParent;
    } cases[] = {
        {"the several-names refusal", refusal, "", false},
        {"the same over a window low on the screen", refusal, "", true},
        {"a detail of 10000 lines", listed, detail, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        if (c.lowParent) {
            parent.setGeometry(600, 560, 400, 180);
            parent.show();
            QApplication::setActiveWindow(&parent);
        }
        QRect area;
        std::vector<std::pair<QRect, QRect>> shown; // the frame; every button's, on the screen
        QString head, rest, detailShown;
        bool scrolls = false, selectable = false, headWhole = true;
        const auto look = [&](QDialog *box) {
            QApplication::processEvents();
            QRect buttons;
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->isVisible())
                    buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
            shown.emplace_back(box->frameGeometry(), buttons);
            if (auto *l = box->findChild<QLabel *>(QStringLiteral("KvMessageBoxHead")))
                headWhole = headWhole && l->height() >= l->heightForWidth(l->width());
        };
        OnNextModal<QDialog>([&](QDialog *box) {
            area = box->screen()->availableGeometry();
            look(box);
            if (auto *l = box->findChild<QLabel *>(QStringLiteral("KvMessageBoxHead")))
                head = l->text();
            if (auto *f = box->findChild<QTextEdit *>(QStringLiteral("KvMessageBoxRest"));
                f && f->isVisible()) {
                rest = f->toPlainText();
                scrolls = f->verticalScrollBar()->maximum() > 0;
                selectable = f->textInteractionFlags() & Qt::TextSelectableByMouse;
            }
            if (auto *d = box->findChild<QTextEdit *>(QStringLiteral("KvMessageBoxDetail"))) {
                for (QPushButton *b : box->findChildren<QPushButton *>())
                    if (b->text().startsWith(QStringLiteral("显示详情")))
                        b->click();
                look(box);
                if (d->isVisible())
                    detailShown = d->toPlainText();
            }
            ButtonOf(box, QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(KvMessageBoxWithDetail(c.text, c.detail, "", MB_OK | MB_ICONWARNING), IDOK);
        EXPECT_EQ(area, QRect(0, 0, 1024, 768));
        ASSERT_EQ(shown.size(), c.detail.empty() ? 1u : 2u);
        EXPECT_TRUE(headWhole) << "the head's text is all in view";
        for (const auto &[frame, buttons] : shown) {
            EXPECT_TRUE(Inside(frame, area))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            EXPECT_FALSE(buttons.isEmpty());
            EXPECT_TRUE(Inside(buttons, frame));
        }
        if (c.detail.empty()) {
            // The first paragraph on top, the rest below it, whole.
            EXPECT_EQ(head.toStdString(),
                      std::string(kKvRunFileNotWritable) + "\n" +
                          KvKeptNamesText(kept).substr(0, KvKeptNamesText(kept).find('\n')));
            EXPECT_EQ((head + "\n" + rest).toStdString(), c.text);
            EXPECT_TRUE(scrolls);
            EXPECT_TRUE(selectable);
        } else {
            EXPECT_GT(shown[1].first.height(), shown[0].first.height()) << "the detail is shown";
            EXPECT_TRUE(detailShown.toStdString() == c.detail) << "the detail whole";
        }
    }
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
