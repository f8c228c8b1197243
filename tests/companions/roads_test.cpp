// The callers' roads with the companion programs running headless: the
// wave-elimination command, a load import through RunExchangeProgram (as the
// door-frame wall and the lining call it) and the rebar-selection command.
#include "app/bbview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "companions/common/exchange.h"
#include "companions/dampsizer/sizing.h"
#include "loads/kuosan.h"
#include "loads/ui/kuosan_cmd.h"
#include "services/itemdata.h"
#include "tests/companions/companion_fixture.h"
#include "tests/support/messages.h"

#include <QThread>

#include <filesystem>

namespace {

// The item's data file, book and sketch as they lie in the work directory.
struct ItemFiles {
    std::string data, book, sketch;
    bool operator==(const ItemFiles &) const = default;
};
ItemFiles Files(const CKuoSanData &rec) {
    ItemFiles f;
    KvReadBinaryFile(ItemDataPath("&KV_0003"), f.data);
    KvReadBinaryFile(KvResolvePath(G_strWorkPath + "&KV_0003.rtf"), f.book);
    KvReadBinaryFile(G_strWorkPath + rec.GetDxfFileName(0), f.sketch);
    return f;
}

// An existing item's sizes are what the sizing program starts from, and only
// its answer changes the item; a new item starts from the program's own sizes.
TEST_F(CompanionTest, WaveEliminationCommandTakesTheSizesOnlyFromARunThatLeftThem) {
    InstallCompanion("dampsizer");
    KvScriptedResponder responder;
    KvMessageRecorder recorder;
    CMainFrame frame;
    const KvMessageSink windowSink =
        SetMessageSink([&](int c, const std::string &t) { recorder.lines.emplace_back(c, t); });
    CBbView_KV report;
    CKuoSanData rec;
    const KvWaveEliminationModule module = KuoSanModule(rec);
    // The item as an earlier run left it (l2 = 1600); [XBXTCC] holds another
    // item's answer.
    CKuoSanData item;
    item.Length2 = 1600;
    item.SetFileName("&KV_0003");
    ASSERT_EQ(item.SaveData(ItemDataPath("&KV_0003").c_str()), 1);
    SetExchange("[XBXTCC]\nXBType=1\nWidth1=3100\nLength2=900\n");
    frame.SetCurrentItem("消波 1", "&KV_0003", 0);

    // Only b1 typed: every other size is the item's own, in its data file, its
    // book and its sketch.
    setenv("KV_COMPANION_VALUES", Values("Width1=2600\n").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_FLOAT_EQ(rec.Width1, 2600);
    EXPECT_FLOAT_EQ(rec.Length2, 1600);
    EXPECT_EQ(rec.XBType, 2);
    CKuoSanData saved;
    ASSERT_EQ(saved.LoadData(ItemDataPath("&KV_0003").c_str()), 1);
    EXPECT_FLOAT_EQ(saved.Width1, 2600);
    EXPECT_FLOAT_EQ(saved.Length2, 1600);
    // The item window lists the item's result from its data file.
    std::vector<CJsResultItem> results;
    ReadResultList(ItemDataPath("&KV_0003").c_str(), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].label, "简图");
    EXPECT_EQ(results[0].dxf, "&KV_0003_KuoSan_jt_01.dxf");
    EXPECT_EQ(results[0].rtf, "&KV_0003.RTF");
    const ItemFiles first = Files(rec);
    const std::string book = RtfParse(first.book).PlainText();
    EXPECT_NE(book.find("第3.4.7条"), std::string::npos);
    EXPECT_NE(book.find("净宽 b1 = 2600"), std::string::npos) << book;
    EXPECT_NE(book.find("净长 l2 = 1600"), std::string::npos) << book;
    EXPECT_TRUE(report.toPlainText().contains(QStringLiteral("净长 l2 = 1600")));
    DXF sketch;
    ASSERT_EQ(sketch.ReadDxfText(GbkToUtf8(first.sketch)), 1);
    // XE = 1800 + 2000 + 800 + 1600 = 6200; section 1-1's base course ends at
    // D - 100 + (W1 + 1200) with D = XE + 4000.
    EXPECT_NEAR(sketch.GetFRect().right, 10200 - 100 + 2600 + 1200, 1);

    // Runs without an answer, after an earlier run's sizes and another
    // program's key: nothing is taken, the item is left as it was, the user
    // is told, and the program found the item's sizes beside that key.
    struct NoAnswer {
        const char *name, *values;
    } const noAnswers[] = {{"cancelled", "Width1=3100\nAction=cancel\n"},
                           {"refused by the program", "Width1=abc\n"}};
    for (const NoAnswer &c : noAnswers) {
        SCOPED_TRACE(c.name);
        responder.questions.clear();
        KvWriteProfileString("XBXTCC", "Width1", "9999", Exchange());
        KvWriteProfileString("XBXTCC", "Note", "kept", Exchange());
        setenv("KV_COMPANION_VALUES", Values(c.values).c_str(), 1);
        KvCalcWaveElimination(frame, module);
        EXPECT_FLOAT_EQ(rec.Width1, 2600);
        EXPECT_TRUE(Files(rec) == first);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text, kKvWaveNothingSized);
        EXPECT_EQ(KvGetProfileString("XBXTCC", "Width1", "", Exchange()), "2600.000000");
        EXPECT_EQ(KvGetProfileString("XBXTCC", "Length2", "", Exchange()), "1600.000000");
        EXPECT_EQ(KvGetProfileString("XBXTCC", "Note", "", Exchange()), "kept");
    }

    // Sizes the sketch cannot be drawn from (h0 = 900 - 1000): refused by name,
    // the item unchanged.
    responder.questions.clear();
    setenv("KV_COMPANION_VALUES", Values("Height1=900\n").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_FLOAT_EQ(rec.Height1, 2800);
    EXPECT_TRUE(Files(rec) == first);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find("Height1"), std::string::npos);

    // A new item after that item's run starts from the program's own sizes.
    responder.questions.clear();
    KvModalScript script([](QDialog *) { return IDOK; });
    frame.SetCurrentItem("消波 2", "&KV_0004", 1);
    setenv("KV_COMPANION_VALUES", Values("").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_TRUE(responder.questions.empty());
    CKuoSanData fresh;
    ASSERT_EQ(fresh.LoadData(ItemDataPath("&KV_0004").c_str()), 1);
    EXPECT_FLOAT_EQ(fresh.Width1, KvWaveSizes().width1);
    EXPECT_FLOAT_EQ(fresh.Length2, KvWaveSizes().length2);

    // A new item whose program left nothing gets no data file.
    frame.SetCurrentItem("消波 3", "&KV_0005", 1);
    setenv("KV_COMPANION_VALUES", Values("Action=cancel\n").c_str(), 1);
    KvCalcWaveElimination(frame, module);
    EXPECT_FALSE(ItemDataExists("&KV_0005"));
    EXPECT_TRUE(recorder.lines.empty());
    SetMessageSink(windowSink);
}

// The sizes cannot be handed over (the exchange file is a directory here):
// the program is not started and the item stays as it was.
TEST_F(CompanionTest, WaveEliminationCommandStartsNothingWhenItCannotHandOverTheSizes) {
    InstallCompanion("dampsizer");
    KvScriptedResponder responder;
    CMainFrame frame;
    CKuoSanData rec;
    rec.SetFileName("&KV_0003");
    ASSERT_EQ(rec.SaveData(ItemDataPath("&KV_0003").c_str()), 1);
    std::string before;
    KvReadBinaryFile(ItemDataPath("&KV_0003"), before);
    std::filesystem::create_directories(Exchange());
    frame.SetCurrentItem("消波 1", "&KV_0003", 0);
    setenv("KV_COMPANION_VALUES", Values("Width1=2600\n").c_str(), 1);
    KvCalcWaveElimination(frame, KuoSanModule(rec));
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find("消波系统程序没有启动"), std::string::npos);
    std::string after;
    KvReadBinaryFile(ItemDataPath("&KV_0003"), after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + "&KV_0003.rtf"));
    std::filesystem::remove(Exchange());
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
