// External programs are found through "toolhub.ini", started and waited for, and the
// wave-elimination command saves and shows its item only after its sizing program ran.
#include "../support/file_seam.h"
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "services/itemdata.h"
#include "tests/support/messages.h"
#include "tests/support/tool_dirs.h"
#include "winapi.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Tools : public ::testing::Test {
  protected:
    void SetUp() override { dirs_.SetUp(); }
    void TearDown() override { dirs_.TearDown(); }
    void Toolhub(const std::string &text) {
        ASSERT_TRUE(KvWriteTextFile(G_strExePath + "toolhub.ini", text));
    }
    // A program that leaves a mark file in the work directory (and, with
    // `answer`, that section in the exchange file).
    void Program(const std::string &relPath, const std::string &answer = std::string()) {
        const std::string path = G_strExePath + relPath;
        MakeDirectory(path.substr(0, path.rfind('/')).c_str());
        std::string script = "#!/bin/sh\necho ran > \"" + G_strWorkPath + "ran.txt\"\n";
        if (!answer.empty())
            script += "printf '" + answer + "' >> \"" + KvExchangeFilePath() + "\"\n";
        ASSERT_TRUE(KvWriteTextFile(path, script));
        QFile::setPermissions(QString::fromStdString(path),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Ran() const { return if_file_exist((G_strWorkPath + "ran.txt").c_str()) != 0; }

    KvToolDirs dirs_;
    KvMessageRecorder recorder_;
    std::vector<std::pair<int, std::string>> &messages_ = recorder_.lines;
};

TEST_F(Tools, ResolveToolPathFollowsTheSettingsFile) {
    struct Case {
        const char *name;
        const char *ini; // nullptr: no settings file
        const char *expected;
    } const cases[] = {
        {"no file", nullptr, "spanload.exe"},
        {"no key", "[toolhub]\nKuoSan=x.exe\n", "spanload.exe"},
        {"default in capitals with blanks", "[toolhub]\nHeZaiLXL=  DEFAULT  \n", "spanload.exe"},
        {"sub-folder", "[toolhub]\nHeZaiLXL=tools/other.exe\n", "tools/other.exe"},
        {"old separators", "[toolhub]\nHeZaiLXL=tools\\other.exe\n", "tools/other.exe"},
    };
    for (const Case &c : cases) {
        std::remove((G_strExePath + "toolhub.ini").c_str());
        if (c.ini)
            Toolhub(c.ini);
        EXPECT_EQ(ResolveToolPath("HeZaiLXL", "spanload.exe"), G_strExePath + c.expected) << c.name;
    }
}

TEST_F(Tools, LoadProgramRunsToItsEndOrReportsThatItCannotStart) {
    Program("spanload.exe");
    int status = -5;
    EXPECT_EQ(RunLoadProgramAndWait("spanload.exe", "HeZaiLXL", &status), 1);
    EXPECT_TRUE(Ran()); // waited for: its file is there when the call returns
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(messages_.empty());

    Toolhub("[toolhub]\nHeZaiLXL=missing.exe\n");
    EXPECT_EQ(RunLoadProgramAndWait("spanload.exe", "HeZaiLXL", &status), 0);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 301);
    EXPECT_EQ(messages_[0].second, "荷载程序运行错误！");
}

// The wave-elimination record as the command sees it.
class KuoSan : public CJsBaseData {
  public:
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;
    bool refuse = false;    // the reader refuses the item's file
    bool saveFails = false; // the item's file cannot be saved (a disk that fills)
    int LoadData(const char *path) override { return refuse ? 0 : CJsBaseData::LoadData(path); }
    int SaveData(const char *path) override { return saveFails ? 0 : CJsBaseData::SaveData(path); }
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("消波系统", base + "_XB.dxf", base + ".rtf");
        return 1;
    }
};

TEST_F(Tools, WaveEliminationSavesOnlyAfterItsProgramRan) {
    KvScriptedResponder responder;
    CMainFrame frame;
    // The frame's message window takes the messages; the test takes them back.
    const KvMessageSink windowSink =
        SetMessageSink([this](int c, const std::string &t) { messages_.emplace_back(c, t); });
    KuoSan rec;
    int books = 0, sketches = 0;
    KvWaveEliminationModule module;
    module.record = &rec;
    module.writeCalcBook = [&] {
        ++books;
        return KvWriteTextFile(G_strWorkPath + rec.m_strFileName + ".rtf", "消波计算书\n");
    };
    module.drawSketch = [&] {
        ++sketches;
        return true;
    };
    // A new item asks for its title first.
    KvModalScript script([](QDialog *d) {
        if (auto *t = dynamic_cast<CDlgBBT *>(d)) {
            t->m_strBBT = "消波 主入口";
            return IDOK;
        }
        return IDCANCEL;
    });
    frame.SetCurrentItem("消波 1", "&KV_0007", 1);

    // The program cannot be started: the message, nothing saved.
    KvCalcWaveElimination(frame, module);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], std::make_pair(301, std::string("消波系统程序运行错误！")));
    EXPECT_FALSE(ItemDataExists("&KV_0007"));
    EXPECT_EQ(books, 0);

    Program("dampsizer.exe", "[XBXTCC]\\nXBType=1\\n");
    CBbView_KV report;
    KvCalcWaveElimination(frame, module);
    EXPECT_TRUE(Ran());
    EXPECT_EQ(rec.m_strName, "消波 主入口");
    EXPECT_EQ(frame.m_strItemName, "消波 主入口");
    EXPECT_TRUE(ItemDataExists("&KV_0007"));
    EXPECT_EQ(books, 1);
    EXPECT_EQ(sketches, 1);
    EXPECT_TRUE(report.toPlainText().contains(QStringLiteral("消波计算书")));

    // An old item loads its data file instead of asking.
    frame.SetCurrentItem("消波 1", "&KV_0007", 0);
    rec.m_strName = "changed";
    KvCalcWaveElimination(frame, module);
    EXPECT_EQ(rec.m_strName, "消波 主入口");
    EXPECT_EQ(script.titles.size(), 2u); // asked by the two runs of the new item only

    // An old item whose file is refused: the record holds another item's sizes,
    // so the sizer is not started and the item's file stays as it was.
    std::string before, after;
    ASSERT_TRUE(KvReadBinaryFile(ItemDataPath("&KV_0007"), before));
    std::remove((G_strWorkPath + "ran.txt").c_str());
    rec.refuse = true;
    KvCalcWaveElimination(frame, module);
    EXPECT_FALSE(Ran());
    EXPECT_EQ(books, 2);
    ASSERT_TRUE(KvReadBinaryFile(ItemDataPath("&KV_0007"), after));
    EXPECT_EQ(before, after);
    ASSERT_FALSE(responder.questions.empty());
    EXPECT_NE(responder.questions.back().text.find(ItemDataPath("&KV_0007")), std::string::npos);
    EXPECT_NE(responder.questions.back().text.find(kKvItemNotOpened), std::string::npos);

    // The item's book cannot be written: the sizer is not started, nothing of
    // the item changes, and the box names the book.
    rec.refuse = false;
    std::remove((G_strWorkPath + "ran.txt").c_str());
    const std::string book = G_strWorkPath + "&KV_0007.rtf";
    std::string bookBefore;
    ASSERT_TRUE(KvReadBinaryFile(book, bookBefore));
    kv_seam::Scope seam;
    kv_seam::DenyWrite(book);
    KvCalcWaveElimination(frame, module);
    EXPECT_FALSE(Ran());
    ASSERT_TRUE(KvReadBinaryFile(ItemDataPath("&KV_0007"), after));
    EXPECT_EQ(before, after);
    ASSERT_TRUE(KvReadBinaryFile(book, after));
    EXPECT_EQ(bookBefore, after);
    EXPECT_NE(responder.questions.back().text.find(book), std::string::npos);
    EXPECT_NE(responder.questions.back().text.find(kKvRunNotStarted), std::string::npos);
    SetMessageSink(windowSink);
}

// The sizes cannot be saved after the sizer ran: no book or sketch stands
// beside the older data (the older ones go too, as after any failed run), no
// pane shows one, and the box names the data file and says nothing was saved.
TEST_F(Tools, WaveSizesNotSavedLeaveNoBookBesideTheOlderData) {
    KvScriptedResponder responder;
    CMainFrame frame;
    const KvMessageSink windowSink = SetMessageSink([](int, const std::string &) {});
    KuoSan rec;
    rec.SetFileName("&KV_0008");
    const std::string dat = ItemDataPath("&KV_0008");
    const std::string book = G_strWorkPath + "&KV_0008.rtf";
    const std::string sketch = G_strWorkPath + "&KV_0008_XB.dxf";
    ASSERT_EQ(rec.SaveData(dat.c_str()), 1);
    ASSERT_TRUE(KvWriteTextFile(book, "older book\n"));
    ASSERT_TRUE(KvWriteTextFile(sketch, "older sketch\n"));
    std::string before;
    ASSERT_TRUE(KvReadBinaryFile(dat, before));
    int books = 0;
    KvWaveEliminationModule module;
    module.record = &rec;
    module.writeCalcBook = [&] {
        ++books;
        return KvWriteTextFile(book, "消波计算书\n");
    };
    module.drawSketch = [&] { return KvWriteTextFile(sketch, "sketch\n"); };
    frame.SetCurrentItem("消波 2", "&KV_0008", 0);
    Program("dampsizer.exe", "[XBXTCC]\\nXBType=1\\n");
    CBbView_KV report;
    CCxView_KV drawing;
    rec.saveFails = true;
    KvCalcWaveElimination(frame, module);
    SetMessageSink(windowSink);
    EXPECT_TRUE(Ran());
    EXPECT_EQ(books, 0);
    EXPECT_FALSE(if_file_exist(book.c_str()));
    EXPECT_FALSE(if_file_exist(sketch.c_str()));
    std::string after;
    ASSERT_TRUE(KvReadBinaryFile(dat, after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(report.toPlainText().isEmpty());
    EXPECT_EQ(drawing.GetDxf(), nullptr);
    ASSERT_EQ(responder.questions.size(), 1u);
    const std::string &text = responder.questions[0].text;
    EXPECT_NE(text.find(dat), std::string::npos) << text;
    EXPECT_NE(text.find("本次计算的结果没有保存"), std::string::npos) << text;
}

} // namespace

TEST_F(Tools, RebarSelectionSaysWhenItsProgramIsMissing) {
    KvScriptedResponder responder;
    CMainFrame frame;
    OnRebarSelection(frame);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text.rfind("选筋程序不能运行:\n", 0), 0u);

    Program("barpick.exe");
    responder.questions.clear();
    OnRebarSelection(frame);
    EXPECT_TRUE(responder.questions.empty());
}
