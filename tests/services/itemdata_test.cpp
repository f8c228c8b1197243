// Item data files: the name and result readers, the save question on closing a module dialog, and
// the HPB300 note.
#include "services/itemdata.h"

#include "tests/support/messages.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A wall-like record: tag, one value line, common block; one result per base.
struct TestRecord : CJsBaseData {
    float height = 3.0f;
    bool failDatSave = false;
    int SaveData(const char *path) override {
        if (failDatSave && std::strstr(path, ".dat"))
            return 0;
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "KV_TEST_V10");
        std::fprintf(fp, "%f\n", height);
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
        return std::fclose(fp) == 0 ? 1 : 0;
    }
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("查询内容", base + "_QIANG.DXF", base + "_QIANG.RTF");
        return 1;
    }
};

struct ItemData : ::testing::Test {
    QTemporaryDir tmp;
    std::string oldWork = G_strWorkPath;
    KvShellState oldState = G_ShellState;
    KvMessageRecorder recorder;
    std::vector<std::pair<int, std::string>> &messages = recorder.lines;

    void SetUp() override {
        G_strWorkPath = tmp.path().toStdString() + "/";
        G_ShellState = KvShellState{true, "&KV_0003", "外墙", ""};
    }
    void TearDown() override {
        G_strWorkPath = oldWork;
        G_ShellState = oldState;
    }
    std::string Work(const std::string &name) { return G_strWorkPath + name; }
    void WriteGbk(const std::string &name, const std::string &utf8) {
        std::ofstream(Work(name), std::ios::binary) << Utf8ToGbk(utf8);
    }
    std::string ReadBytes(const std::string &name) {
        std::ifstream in(Work(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string &name) { return std::ifstream(Work(name)).good(); }
};

TEST_F(ItemData, ReadsTheNameOfAHandWrittenFile) {
    WriteGbk(
        "&KV_0001.dat",
        "KV_LKQ_V40\r\n3.5,200\r\n##Name,一号临空墙\r\n##ChaXun,查询内容,a.DXF,a.RTF\r\n##End\r\n");
    WriteGbk("&KV_0002.dat", "KV_LKQ_V40\n3.5,200\n##End\n");
    const int open = JS_OpenFileNum;
    struct Case {
        const char *file, *expected;
    } cases[] = {
        {"&KV_0001.DAT", "一号临空墙"}, // listed as ".DAT", stored as ".dat"
        {"&KV_0002.DAT", ""},           // no ##Name line
        {"&KV_0009.DAT", ""},           // no file
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadItemName(c.file), c.expected) << c.file;
    EXPECT_EQ(JS_OpenFileNum, open);
}

TEST_F(ItemData, ResultListStopsAtFiftyAndCutsFields) {
    std::string text = "KV_LXL_V30\n##Name,梁\n";
    for (int i = 0; i < 60; ++i)
        text += "##ChaXun,结果" + std::to_string(i) + ",r" + std::to_string(i) + ".DXF,r" +
                std::to_string(i) + ".RTF\n";
    WriteGbk("&KV_0004.dat", text);
    std::vector<CJsResultItem> results;
    KvMessageRecorder rec;
    EXPECT_EQ(ReadResultList("&KV_0004.DAT", results), 50);
    // The results left out are told, with the file.
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_EQ(rec.lines[0].second, "数据文件 &KV_0004.DAT 的查询内容多于50项, 只列出前50项 !");
    ASSERT_EQ(results.size(), 50u);
    EXPECT_EQ(results[0].label, "结果0");
    EXPECT_EQ(results[49].dxf, "r49.DXF");
    EXPECT_EQ(results[49].rtf, "r49.RTF");

    // 60 Chinese characters = 120 GBK bytes of label -> 49 characters (98 bytes);
    // a 70-byte file name -> 59 bytes.
    std::string longLabel, longName(70, 'x');
    for (int i = 0; i < 60; ++i)
        longLabel += "墙";
    WriteGbk("&KV_0005.dat",
             "##ChaXun," + longLabel + "," + longName + ",short.RTF\n##ChaXun,only\n");
    EXPECT_EQ(ReadResultList("&KV_0005.DAT", results), 2);
    EXPECT_EQ(Utf8ToGbk(results[0].label).size(), 98u);
    EXPECT_EQ(results[0].dxf, std::string(59, 'x'));
    EXPECT_EQ(results[0].rtf, "short.RTF");
    EXPECT_EQ(results[1].label, "only"); // missing fields stay empty
    EXPECT_EQ(results[1].dxf, "");

    EXPECT_EQ(ReadResultList("&KV_0099.DAT", results), 0);
    EXPECT_TRUE(results.empty());
}

TEST_F(ItemData, UnchangedCloseAsksNothingAndLeavesNoTmp) {
    TestRecord rec;
    ASSERT_EQ(SaveItemData(&rec), 1);
    ASSERT_TRUE(Exists("&KV_0003.dat"));
    const std::string before = ReadBytes("&KV_0003.dat");

    KvScriptedResponder r;
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_TRUE(r.questions.empty());
    EXPECT_FALSE(Exists("&KV_0003.tmp"));
    EXPECT_EQ(ReadBytes("&KV_0003.dat"), before);
    EXPECT_EQ(rec.m_strFileName, "&KV_0003"); // saving to tmp did not rename the record
    EXPECT_EQ(rec.GetDxfFileName(0), "&KV_0003_QIANG.DXF");
}

TEST_F(ItemData, ChangedCloseAsksAndFollowsTheAnswer) {
    TestRecord rec;
    ASSERT_EQ(SaveItemData(&rec), 1);
    const std::string saved = ReadBytes("&KV_0003.dat");
    rec.height = 4.5f;

    KvScriptedResponder r;
    r.Answer(IDCANCEL);
    EXPECT_EQ(AskSaveChanges(&rec), 0); // dialog stays open
    EXPECT_EQ(ReadBytes("&KV_0003.dat"), saved);
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0].text, "    您当前的数据已经做了改动\n但未保存，您是否需要保存？\n");
    EXPECT_EQ(r.questions[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);

    r.Answer(IDNO);
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_EQ(ReadBytes("&KV_0003.dat"), saved);

    r.Answer(IDYES);
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_NE(ReadBytes("&KV_0003.dat").find("4.500000"), std::string::npos);
    EXPECT_FALSE(Exists("&KV_0003.tmp"));

    EXPECT_EQ(AskSaveChanges(&rec), 1); // now saved: no further question
    EXPECT_EQ(r.questions.size(), 3u);
}

TEST_F(ItemData, MissingDatCountsAsChangedAndAFailedSaveKeepsTheDialogOpen) {
    TestRecord rec;
    rec.SetFileName("&KV_0003");
    rec.failDatSave = true;
    KvScriptedResponder r;
    r.Answer(IDYES);
    r.Answer(IDOK);
    EXPECT_EQ(AskSaveChanges(&rec), 0);
    ASSERT_EQ(r.questions.size(), 2u);
    EXPECT_EQ(r.questions[1].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(Exists("&KV_0003.dat"));
}

TEST_F(ItemData, OutsideProjectModeNothingIsAsked) {
    G_ShellState.projectMode = false;
    TestRecord rec;
    rec.SetFileName("&KV_0003");
    KvScriptedResponder r;
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_TRUE(r.questions.empty());
    EXPECT_FALSE(Exists("&KV_0003.tmp"));
}

TEST_F(ItemData, SaveItemDataBindsTheRecordToTheCurrentItem) {
    TestRecord rec;
    rec.SetFileName("loaded_from_user_file");
    EXPECT_EQ(SaveItemData(&rec), 1);
    EXPECT_EQ(rec.m_strFileName, "&KV_0003");
    EXPECT_TRUE(ItemDataExists("&KV_0003"));
    EXPECT_FALSE(ItemDataExists("&KV_0004"));
    std::vector<CJsResultItem> results;
    ASSERT_EQ(ReadResultList("&KV_0003.DAT", results), 1);
    EXPECT_EQ(results[0].rtf, "&KV_0003_QIANG.RTF");

    G_ShellState.itemBase.clear(); // no item computed yet: nothing written
    EXPECT_EQ(SaveItemData(&rec), 0);
    EXPECT_FALSE(Exists(".dat"));
}

TEST_F(ItemData, Hpb300NoteOnlyWhenTheCodeYearChangedToTwentyTen) {
    const int oldGuifan = G_guifan;
    struct Case {
        int guifan, saved, grade;
        bool note;
    } cases[] = {
        {2010, 2002, 1, true},  {2010, 2010, 1, false}, {2010, 2002, 2, false},
        {2002, 2010, 1, false}, {2008, 2002, 1, false},
    };
    for (const Case &c : cases) {
        messages.clear();
        G_guifan = c.guifan;
        NoteHpb300Upgrade(c.saved, c.grade);
        if (c.note) {
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[0], (std::pair<int, std::string>{-1111, ""}));
            EXPECT_EQ(messages[1], (std::pair<int, std::string>{0, "钢筋HPB235自动调整为HPB300"}));
        } else {
            EXPECT_TRUE(messages.empty()) << c.guifan << " " << c.saved << " " << c.grade;
        }
    }
    G_guifan = oldGuifan;
}

} // namespace
