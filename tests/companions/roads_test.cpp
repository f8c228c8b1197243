// The callers' roads with the companion programs running headless: the
// wave-elimination command, a load import through RunExchangeProgram (as the
// door-frame wall and the lining call it) and the rebar-selection command.
#include "app/bbview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/shared/itemdata.h"
#include "companions/common/exchange.h"
#include "tests/companions/companion_fixture.h"
#include "tests/support/messages.h"

#include <QThread>

namespace {

// The wave-elimination record as the command sees it: its sketch reads the
// sizes from [XBXTCC], keeping its own where the section has none.
class KuoSan : public CJsBaseData {
public:
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("简图", base + "_KuoSan_jt_01.dxf", base + ".RTF");
        return 1;
    }
    int LoadData(const char *) override { return 0; }
    int SaveData(const char *path) override {
        KvWriteTextFile(path, "KuoSan_V10\n" + std::to_string(width1) + "\n");
        return 0;
    }
    double width1 = 2000;
};

TEST_F(CompanionTest, WaveEliminationCommandTakesTheSizesOnlyFromARunThatWasNotCancelled) {
    InstallCompanion("dampsizer");
    KvScriptedResponder responder;
    KvMessageRecorder recorder;
    CMainFrame frame;
    const KvMessageSink windowSink = SetMessageSink(
        [&](int c, const std::string &t) { recorder.lines.emplace_back(c, t); });
    KuoSan rec;
    int books = 0;
    const std::string bookPath = ResolveToolOutputPath("KSJSS", "XBJSS.txt");
    KvWaveEliminationModule module{
        &rec,
        [&] {
            ++books;
            std::string book;
            EXPECT_TRUE(KvReadTextFile(bookPath, book));
            EXPECT_NE(book.find("第3.4.7条"), std::string::npos);
        },
        [&] {
            double w = 0;
            if (KvReadExchangeNumber("XBXTCC", "Width1", w))
                rec.width1 = w;
        }};
    frame.SetCurrentItem("消波 1", "&KV_0003", 0);

    // A finished run: the sizes reach the sketch, the book is written.
    setenv("KV_COMPANION_VALUES", Values("Width1=2600\nLength2=2000\n").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_EQ(books, 1);
    EXPECT_DOUBLE_EQ(rec.width1, 2600);
    EXPECT_TRUE(ItemDataExists("&KV_0003"));

    // A cancelled run after an earlier run's sizes and book: neither is taken.
    KvWriteProfileString("XBXTCC", "Width1", "9999", Exchange());
    setenv("KV_COMPANION_VALUES", Values("Width1=3100\nAction=cancel\n").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_EQ(books, 1);
    EXPECT_DOUBLE_EQ(rec.width1, 2600);
    EXPECT_TRUE(KvGetProfileSectionKeys("XBXTCC", Exchange()).empty());
    EXPECT_FALSE(std::filesystem::exists(bookPath));
    EXPECT_TRUE(recorder.lines.empty());
    SetMessageSink(windowSink);
}

TEST_F(CompanionTest, LoadImportReadsOnlyWhatThisRunLeft) {
    InstallCompanion("spanload");
    KvMessageRecorder recorder;
    const std::vector<std::string> sections{"MKQQE", "PBMKQHZ", "GXMKQHZ", "XB2MKQ"};
    // The door-frame page has written the opening; an old answer is still there.
    SetExchange("[MKQCC]\nType=1\nWidth=1800\nHeight=2100\nIsXB=0\n[MKQQE]\nQE=0.999\n");
    const char *startError = "门框墙计算及绘图程序运行错误！";

    setenv("KV_COMPANION_VALUES", Values("QE=120\nAction=cancel\n").c_str(), 1);
    int status = -5;
    EXPECT_EQ(RunExchangeProgram("spanload.exe", "HeZaiMKQ", sections, startError, &status), 0);
    EXPECT_EQ(status, kToolCancelled);
    EXPECT_EQ(ExchangeBytes(), "[MKQCC]\nType=1\nWidth=1800\nHeight=2100\nIsXB=0\n");

    setenv("KV_COMPANION_VALUES", Values("QE=120\nMSWidth=1900\n").c_str(), 1);
    EXPECT_EQ(RunExchangeProgram("spanload.exe", "HeZaiMKQ", sections, startError, &status), 1);
    EXPECT_EQ(status, kToolWritten);
    double qe = 0, leaf = 0;
    EXPECT_TRUE(KvReadExchangeNumber("MKQQE", "QE", qe));
    EXPECT_DOUBLE_EQ(qe, 0.12); // 120 kPa in N/mm²
    EXPECT_TRUE(KvReadExchangeNumber("PBMKQHZ", "MSWidth", leaf));
    EXPECT_DOUBLE_EQ(leaf, 1900);

    // A refused run: nothing to import, the status says why.
    setenv("KV_COMPANION_VALUES", Values("QE=abc\n").c_str(), 1);
    EXPECT_EQ(RunExchangeProgram("spanload.exe", "HeZaiMKQ", sections, startError, &status), 0);
    EXPECT_EQ(status, kToolRefused);
    EXPECT_FALSE(KvReadExchangeNumber("MKQQE", "QE", qe));
    EXPECT_TRUE(recorder.lines.empty());

    // Not startable: the caller's own message.
    EXPECT_EQ(RunExchangeProgram("missing.exe", "HeZaiMKQ", sections, startError, &status), -1);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], std::make_pair(301, std::string(startError)));
}

TEST_F(CompanionTest, RebarSelectionCommandStartsTheSelectionProgram) {
    InstallCompanion("barpick");
    KvScriptedResponder responder;
    CMainFrame frame;
    const std::string out = Root() + "bars.txt";
    // D12 at a spacing for 600 mm²/m: 113.1 / 0.6 = 188.5 mm -> the standard 180: 628.3 mm²/m.
    setenv("KV_COMPANION_VALUES",
           Values("Code=2010\nGrade=3\nMode=1\nDMin=12\nDMax=12\nAreas=600\nOutput=" + out + "\n")
               .c_str(),
           1);
    OnRebarSelection(frame);
    EXPECT_TRUE(responder.questions.empty());
    // The program runs on by itself: wait for its table.
    std::string table;
    for (int i = 0; i < 300 && !KvReadTextFile(out, table); ++i)
        QThread::msleep(100);
    EXPECT_NE(table.find("600.0\tD12@180\t628.3\t1.047"), std::string::npos) << table;
}

} // namespace
