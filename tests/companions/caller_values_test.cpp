// What the companions take from their caller: only the door types the module
// writes, sound values or a notice before the defaults; an answer is one
// replace of the exchange file; they start in their own directory with Qt's
// Chinese texts; and the caller's wait for them can be cancelled.
#include "app/dispatch.h"
#include "app/mainframe.h"
#include "companions/dampsizer/dampsizer_form.h"
#include "companions/loadtool/liningloads.h"
#include "companions/spanload/doorloads.h"
#include "loads/kuosan.h"
#include "loads/ui/kuosan_cmd.h"
#include "services/itemdata.h"
#include "services/toolpath.h"
#include "tests/companions/companion_fixture.h"
#include "winapi/internal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

const char kOpening[] = "[MKQCC]\nType=%s\nWidth=1800\nHeight=2100\nIsXB=%s\n";

std::string Opening(const std::string &type, const std::string &isXB = "0") {
    char buf[128];
    std::snprintf(buf, sizeof buf, kOpening, type.c_str(), isXB.c_str());
    return buf;
}

// The module writes Type = door type + 1 for its two door types; nothing else
// is a door type. A refusal names the key and leaves the opening as it was.
TEST_F(CompanionTest, DoorOpeningTakesOnlyTheModulesTwoDoorTypes) {
    struct Case {
        const char *name;
        std::string exchange;
        KvDoorRead read;
        const char *key; // named in the message
        bool flat;
    } const cases[] = {
        {"flat door", Opening("1"), KvDoorRead::Ok, "", true},
        {"arch door", Opening("2", "1"), KvDoorRead::Ok, "", false},
        {"door type 0 as written raw", Opening("0"), KvDoorRead::Refused, "Type", false},
        {"type 3", Opening("3"), KvDoorRead::Refused, "Type", false},
        {"type 7", Opening("7"), KvDoorRead::Refused, "Type", false},
        {"type 1e300", Opening("1e300"), KvDoorRead::Refused, "Type", false},
        {"type 1.5", Opening("1.5"), KvDoorRead::Refused, "Type", false},
        {"type -1", Opening("-1"), KvDoorRead::Refused, "Type", false},
        {"type nan", Opening("nan"), KvDoorRead::Refused, "Type", false},
        {"type text", Opening("arch"), KvDoorRead::Refused, "Type", false},
        {"IsXB 2", Opening("1", "2"), KvDoorRead::Refused, "IsXB", false},
        {"IsXB 1e300", Opening("1", "1e300"), KvDoorRead::Refused, "IsXB", false},
        {"width 1e300", "[MKQCC]\nType=1\nWidth=1e300\nHeight=2100\n", KvDoorRead::Refused, "Width",
         false},
        {"height inf", "[MKQCC]\nType=1\nWidth=1800\nHeight=inf\n", KvDoorRead::Refused, "Height",
         false},
        {"no type", "[MKQCC]\nWidth=1800\nHeight=2100\n", KvDoorRead::Missing, "Type", false},
        {"empty type", Opening(""), KvDoorRead::Missing, "Type", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetExchange(c.exchange);
        KvDoorOpening door;
        door.width = -1;
        std::string why;
        ASSERT_EQ(ReadDoorOpening(door, why), c.read);
        if (c.read == KvDoorRead::Ok) {
            EXPECT_EQ(door.Flat(), c.flat);
            EXPECT_EQ(door.width, 1800);
            EXPECT_EQ(door.height, 2100);
            continue;
        }
        EXPECT_EQ(door.width, -1); // unchanged
        EXPECT_NE(why.find(c.key), std::string::npos) << why;
    }
    // The program itself answers "not written" and leaves the file alone.
    SetExchange(Opening("7"));
    EXPECT_EQ(RunHeadless("spanload", "QE=100\n"), kToolRefused) << stderr_;
    EXPECT_EQ(ExchangeBytes(), Opening("7"));
    EXPECT_NE(stderr_.find("Type = \"7\""), std::string::npos) << stderr_;
}

// The sizing form starts from the sizes left in [XBXTCC]; a missing or bad
// one is named above the entries (and asked about when the form opens), and
// that entry starts from the program's default. A caller that gives no sizes
// (a new item) gets the defaults without a word.
TEST_F(CompanionTest, SizingFormSaysWhichCallerValuesItReplacedByDefaults) {
    KvScriptedResponder responder;
    for (const char *none : {"", "[XBXTCC]\n", "[XBXTCC]\nClass=2\n[Other]\nWidth1=3000\n"}) {
        SCOPED_TRACE(none);
        SetExchange(none);
        CDampSizerForm plain;
        EXPECT_EQ(plain.CallerNotice(), "");
        auto *label = plain.findChild<QLabel *>(QStringLiteral("callerNotice"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isHidden());
        plain.show();
        QApplication::processEvents();
        EXPECT_TRUE(responder.questions.empty());
        ASSERT_TRUE(plain.TryAccept()); // the defaults pass the program's own checks
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_EQ(plain.Sizes().width1, KvWaveSizes().width1);
    }
    SetExchange("[XBXTCC]\nXBType=1\nWidth1=abc\nHeight1=1e9\nLength1=2500\nWidth2=2100\n"
                "Height2=3300\nHg2=6000\n");
    CDampSizerForm form;
    const std::string notice = form.CallerNotice();
    for (const char *named : {"Width1", "不是数值", "Height1", "超出范围", "Length2", "缺少"})
        EXPECT_NE(notice.find(named), std::string::npos) << named << "\n" << notice;
    for (const char *taken : {"XBType", "Length1", "Width2", "Height2"})
        EXPECT_EQ(notice.find(taken), std::string::npos) << taken;
    auto *label = form.findChild<QLabel *>(QStringLiteral("callerNotice"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), notice);
    EXPECT_FALSE(label->isHidden());

    form.show();
    QApplication::processEvents();
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, notice);
    form.hide();

    // Taken values and defaults are what OK writes.
    responder.Answer(IDYES);
    ASSERT_TRUE(form.TryAccept());
    const KvWaveSizes s = form.Sizes();
    EXPECT_EQ(s.type, 1);
    EXPECT_EQ(s.length1, 2500);
    EXPECT_EQ(s.width1, KvWaveSizes().width1);
    EXPECT_EQ(s.height1, KvWaveSizes().height1);
}

TEST_F(CompanionTest, LiningLoadProgramNamesBadSectionValues) {
    SetExchange("[CQCC]\nL=5000\nH=3000\nf=1200\nr=-1\nHg=abc\nHs=-500\n");
    std::vector<KvLiningSectionValue> section;
    std::string why, notice;
    ASSERT_TRUE(ReadLiningSection(section, why, notice));
    for (const char *named : {"Hg", "不是数值", "Hs", "不合理", "(E) 缺少", "默认值"})
        EXPECT_NE(notice.find(named), std::string::npos) << named << "\n" << notice;
    EXPECT_EQ(notice.find("(r)"), std::string::npos); // -1: no crown arc, as the module writes
    SetExchange("[CQCC]\nL=5000\nH=3000\nf=1200\nr=3200\nHg=400\nHs=500\nE=30000.0\n");
    ASSERT_TRUE(ReadLiningSection(section, why, notice));
    EXPECT_EQ(notice, "");

    // Headless, the notice is written before the run.
    SetExchange("[CQCC]\nL=oops\n");
    EXPECT_EQ(RunHeadless("loadtool", "CQ1=55\n"), kToolWritten);
    EXPECT_NE(stderr_.find("(L) = \"oops\" 不是数值"), std::string::npos) << stderr_;
}

// An answer is one replace of the exchange file: a program stopped at any
// moment leaves the old file or the whole answer, never a part of it.
TEST_F(CompanionTest, AnswerIsOneReplaceOfALargeExchangeFile) {
    std::string before = Opening("1");
    before += "[PBMKQHZ]\nMSWidth=1\n[Big]\n";
    for (int i = 0; before.size() < 4'000'000; ++i)
        before += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
    SetExchange(before);
    const char *values = "QE=150\nMSWidth=2000\nMSHeight=2300\n";
    ASSERT_EQ(RunHeadless("spanload", values), kToolWritten) << stderr_;
    const std::string answer = ExchangeBytes();
    ASSERT_NE(answer, before);

    int stoppedEarly = 0;
    for (int delayMs = 0; delayMs < 4000; delayMs = delayMs * 5 / 4 + 20) {
        SetExchange(before);
        QProcess p;
        p.setProgram(QString::fromStdString(std::string(KV_COMPANION_DIR) + "/spanload.exe"));
        p.setArguments({QStringLiteral("--headless"), QString::fromStdString(Values(values))});
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        if (p.waitForFinished(delayMs))
            break; // ran to the end before the kill
        p.kill();
        p.waitForFinished();
        ++stoppedEarly;
        const std::string now = ExchangeBytes();
        ASSERT_TRUE(now == before || now == answer) << "killed after " << delayMs << " ms";
    }
    EXPECT_GT(stoppedEarly, 0);
}

// Copied into a program directory of its own and started elsewhere, the
// sizing program reads "toolhub.ini" beside itself, writes its book where
// the main program reads it, and answers its question with Chinese buttons.
TEST_F(CompanionTest, CompanionStartsInItsOwnDirectoryWithQtsChineseTexts) {
    namespace fs = std::filesystem;
    const std::string programDir = Root() + "installed/";
    const std::string elsewhere = Root() + "elsewhere/";
    fs::create_directories(programDir + "books");
    fs::create_directories(elsewhere);
    fs::copy_file(std::string(KV_COMPANION_DIR) + "/dampsizer.exe", programDir + "dampsizer.exe");
    ASSERT_TRUE(KvWriteTextFile(programDir + "toolhub.ini", "[toolhub]\nKSJSS=books/XB.txt\n"));
    ASSERT_TRUE(KvWriteTextFile(elsewhere + "toolhub.ini", "[toolhub]\nKSJSS=wrong.txt\n"));

    QProcess p;
    p.setProgram(QString::fromStdString(programDir + "dampsizer.exe"));
    // l2 = 1000: 1000 / sqrt(2000 x 3200) = 0.395 fails the length rule
    p.setArguments(
        {QStringLiteral("--headless"), QString::fromStdString(Values("Length2=1000\n"))});
    p.setWorkingDirectory(QString::fromStdString(elsewhere));
    p.start();
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), kToolWritten) << err;
    EXPECT_TRUE(fs::exists(programDir + "books/XB.txt")) << err;
    EXPECT_FALSE(fs::exists(elsewhere + "wrong.txt"));
    // A check fails: the question is answered with the box's "是".
    EXPECT_NE(err.find("是否仍然采用这些尺寸?\n-> 是"), std::string::npos) << err;
}

// The wave-elimination command with a sizing program that hangs: the user
// stops it from the wait window, the item stays as it was and is told so.
TEST_F(CompanionTest, StoppedSizingProgramLeavesTheItemAsItWas) {
    const std::string hang = G_strExePath + "dampsizer.exe";
    ASSERT_TRUE(KvWriteTextFile(hang, "#!/bin/sh\nexec sleep 60\n"));
    std::filesystem::permissions(hang, std::filesystem::perms::owner_all);
    InstallQtResponders(); // the real wait window
    {
        KvScriptedResponder responder; // answers the questions
        responder.Answer(IDYES);       // stop the program
        responder.Answer(IDOK);        // the message that it was stopped
        CMainFrame frame;
        CKuoSanData rec;
        rec.Width1 = 2600;
        frame.SetCurrentItem("消波 1", "&KV_0005", 0);
        rec.SetFileName("&KV_0005");
        ASSERT_EQ(rec.SaveData(ItemDataPath("&KV_0005").c_str()), 1);
        std::string dataBefore;
        KvReadBinaryFile(ItemDataPath("&KV_0005"), dataBefore);
        SetExchange("[XBXTCC]\nWidth1=9999\n");

        auto *clicker = new QTimer;
        QObject::connect(clicker, &QTimer::timeout, [clicker] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QStringLiteral("KvWaitWindow"))
                return;
            clicker->stop();
            clicker->deleteLater();
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("取消"))
                    b->click();
        });
        clicker->start(20);
        KvCalcWaveElimination(frame, KuoSanModule(rec));

        EXPECT_FLOAT_EQ(rec.Width1, 2600);
        std::string dataAfter;
        KvReadBinaryFile(ItemDataPath("&KV_0005"), dataAfter);
        EXPECT_EQ(dataAfter, dataBefore);
        EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + "&KV_0005.rtf"));
        ASSERT_EQ(responder.questions.size(), 2u);
        EXPECT_NE(responder.questions[0].text.find("dampsizer.exe"), std::string::npos);
        EXPECT_NE(responder.questions[1].text.find("消波系统程序已被取消"), std::string::npos);
    }
    SetKvResponder(nullptr);
    SetShellOpenHook(nullptr);
    SetProcessWaiter(nullptr);
}

} // namespace
