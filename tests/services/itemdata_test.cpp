// Item data files: the name and result readers, the save question on closing a module dialog (asked
// for changed values only), and the HPB300 note.
#include "services/itemdata.h"

#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"
#include "tests/support/file_seam.h"
#include "tests/support/fsync_count.h"
#include "tests/support/messages.h"
#include "tests/support/tmpdir.h"
#include "tests/support/unchanged_file.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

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

// A record read back through its class: tag "KV_VAL_V20" with the line "height,count";
// the older "KV_VAL_V10" has no count (a new record's 7) and gets the HPB300 note.
struct ValueRecord : TestRecord {
    int count = 7;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<ValueRecord>(*this);
    }
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "KV_VAL_V20");
        std::fprintf(fp, "%f,%d\n", height, count);
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
        return std::fclose(fp) == 0 ? 1 : 0;
    }
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        const int version = CheckMultiBiaoShi(fp, "KV_VAL_V10;KV_VAL_V20", -1);
        char line[300];
        ValueRecord r(*this);
        r.count = 7;
        const bool ok = version >= 1 && fgets_skip_comment(line, sizeof line, fp) &&
                        JSVsscanf::vsscanf(line, "%f,%d", &r.height, &r.count) == version;
        if (ok)
            r.CJsBaseData::LoadData(fp);
        std::fclose(fp);
        if (!ok) {
            KvMessageBox("文件类型不匹配 !");
            return 0;
        }
        *this = r;
        SetFileName_(path);
        if (version == 1)
            NoteHpb300Upgrade(2002, 1);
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
        G_ShellState = KvShellState{true, "&KV_0003", "外墙", {}, 0};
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

// The file is read into a record of the record's class: what reads as the same values asks
// nothing, however it is written; a value, the name or a file of another kind asks. The re-read
// itself shows no box and no message-window line.
TEST_F(ItemData, CloseAsksOnlyWhenTheFileHoldsOtherValues) {
    const int oldGuifan = G_guifan;
    G_guifan = 2010; // an older tag would get the HPB300 note, were it not silent
    const std::string block = "##Name,外墙\n##ChaXun,查询内容,&KV_0003_QIANG.DXF,"
                              "&KV_0003_QIANG.RTF\n##End\n";
    struct Case {
        const char *what;
        std::string file;
        bool asks;
    } cases[] = {
        {"CRLF line ends",
         "KV_VAL_V20\r\n3.000000,7\r\n##Name,外墙\r\n##ChaXun,查询内容,"
         "&KV_0003_QIANG.DXF,&KV_0003_QIANG.RTF\r\n##End\r\n",
         false},
        {"other digits", "KV_VAL_V20\n3,7\n" + block, false},
        {"more digits and a comment", "KV_VAL_V20\n// 高度\n3.00000000,0007\n" + block, false},
        {"older tag without the count", "KV_VAL_V10\n3.0\n" + block, false},
        {"no result lines", "KV_VAL_V20\n3.0,7\n##Name,外墙\n##End\n", false},
        {"another height", "KV_VAL_V20\n4.5,7\n" + block, true},
        {"another count", "KV_VAL_V20\n3.0,8\n" + block, true},
        {"another name", "KV_VAL_V20\n3.0,7\n##Name,内墙\n##End\n", true},
        {"older tag, another height", "KV_VAL_V10\n3.5\n" + block, true},
        {"a file of another kind", "KV_LXL_V30\n3.0,7\n" + block, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteGbk("&KV_0003.dat", c.file);
        const std::string before = ReadBytes("&KV_0003.dat");
        ValueRecord rec;
        rec.m_strName = "外墙";
        rec.SetFileName("&KV_0003");
        messages.clear();
        KvScriptedResponder r;
        r.Answer(IDNO);
        EXPECT_EQ(AskSaveChanges(&rec), 1);
        ASSERT_EQ(r.questions.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(r.questions[0].text, kAskSaveChangesText);
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(ReadBytes("&KV_0003.dat"), before);
        EXPECT_FALSE(Exists("&KV_0003.tmp"));
        // The record keeps its own values, name and base.
        EXPECT_EQ(rec.height, 3.0f);
        EXPECT_EQ(rec.count, 7);
        EXPECT_EQ(rec.m_strName, "外墙");
        EXPECT_EQ(rec.GetDxfFileName(0), "&KV_0003_QIANG.DXF");
        EXPECT_EQ(JS_ERROR_CODE, 0);
        EXPECT_EQ(G_guifan, 2010);
    }
    G_guifan = oldGuifan;
}

// The comparison's file is scratch: a close without a change syncs nothing, a save after Yes does.
TEST_F(ItemData, ComparisonIsNotSyncedAndAYesSavesTheRecord) {
    ValueRecord rec;
    ASSERT_EQ(SaveItemData(&rec), 1);
    KvScriptedResponder r;
    const long syncs = KvSyncCount();
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_TRUE(r.questions.empty());
    EXPECT_EQ(KvSyncCount(), syncs);

    rec.count = 9;
    r.Answer(IDYES);
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_EQ(r.questions.size(), 1u);
    EXPECT_GT(KvSyncCount(), syncs);
    EXPECT_NE(ReadBytes("&KV_0003.dat").find("3.000000,9\n"), std::string::npos);
}

// The comparison is made in memory, as the file's GBK bytes: with no temporary
// directory and a project that refuses writes it writes nothing and shows
// nothing. A record compared by bytes with a Chinese name asks nothing when
// unchanged, and asks when one character of it changed.
TEST_F(ItemData, ComparisonWritesNothingAndNeedsNoTemporaryDirectory) {
    TestRecord rec;
    rec.m_strName = "外墙";
    ASSERT_EQ(SaveItemData(&rec), 1);
    const std::string before = ReadBytes("&KV_0003.dat");
    ASSERT_NE(before.find(Utf8ToGbk("外墙")), std::string::npos);
    const kv_tmpdir::Unusable noTemp;
    kv_seam::Scope seam;
    kv_seam::DenyWrite(Work("&KV_0003.dat"));
    kv_seam::DenyWrite(G_strWorkPath);
    for (const char *name : {"外墙", "内墙"}) {
        SCOPED_TRACE(name);
        rec.m_strName = name;
        KvScriptedResponder r;
        r.Answer(IDNO);
        messages.clear();
        EXPECT_EQ(AskSaveChanges(&rec), 1);
        EXPECT_EQ(r.questions.size(), std::string(name) == "外墙" ? 0u : 1u);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(kv_seam::WritesSeen(), 0);
        EXPECT_EQ(ReadBytes("&KV_0003.dat"), before);
        EXPECT_EQ(rec.m_strFileName, "&KV_0003");
        EXPECT_EQ(rec.GetDxfFileName(0), "&KV_0003_QIANG.DXF");
    }
}

// A save after a dialog of a record that cannot read its file back writes the
// item's file only when its bytes change: an unchanged record in a project that
// refuses writes succeeds without a write; a changed one is written, or its
// failure returned with the file as it was.
TEST_F(ItemData, SaveIfChangedWritesOnlyAChange) {
    TestRecord rec;
    rec.m_strName = "外墙";
    ASSERT_EQ(SaveItemData(&rec), 1);
    const std::string dat = Work("&KV_0003.dat");
    const std::string before = ReadBytes("&KV_0003.dat");
    {
        kv_seam::Scope seam;
        kv_seam::DenyWrite(dat);
        kv_seam::DenyWrite(G_strWorkPath);
        EXPECT_EQ(SaveDataIfChanged(rec, dat), 1);
        EXPECT_EQ(kv_seam::WritesSeen() + kv_seam::RenamesSeen(), 0);
        rec.height = 4.5f;
        EXPECT_EQ(SaveDataIfChanged(rec, dat), 0);
        EXPECT_EQ(ReadBytes("&KV_0003.dat"), before);
    }
    EXPECT_EQ(SaveDataIfChanged(rec, dat), 1);
    EXPECT_NE(ReadBytes("&KV_0003.dat").find("4.500000"), std::string::npos);
    EXPECT_EQ(rec.m_strFileName, "&KV_0003");
}

// A record that reads its file back is saved after a dialog only when its values differ from the
// file's, however the file is written: as KV writes it, with CRLF line ends, or under the older tag
// that reads as the same values. Unchanged, the file keeps its bytes, inode and time, and a
// project that refuses writes sees no write and no message; a change there fails with the file as
// it was, and is written where the project can be written.
TEST_F(ItemData, SaveIfChangedComparesValuesNotBytes) {
    const struct {
        const char *name;
        std::function<std::string(const std::string &)> form;
    } forms[] = {
        {"as written", [](const std::string &s) { return s; }},
        {"CRLF", KvWithCrlf},
        {"older tag, CRLF",
         [](const std::string &s) {
             std::string v10 = s;
             v10.replace(v10.find("KV_VAL_V20"), 10, "KV_VAL_V10"); // no count: a new record's
             v10.erase(v10.find(",7\n"), 2);
             return KvWithCrlf(v10);
         }},
    };
    const std::string dat = Work("&KV_0003.dat");
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        ValueRecord rec;
        rec.m_strName = "外墙";
        ASSERT_EQ(SaveItemData(&rec), 1);
        WriteRaw(dat, f.form(ReadBytes("&KV_0003.dat")));
        const KvFileStamp before = KvStampOf(dat);
        messages.clear();
        EXPECT_EQ(SaveDataIfChanged(rec, dat), 1);
        EXPECT_EQ(KvStampOf(dat), before);
        {
            kv_seam::Scope seam;
            kv_seam::DenyWrite(dat);
            kv_seam::DenyWrite(G_strWorkPath);
            EXPECT_EQ(SaveDataIfChanged(rec, dat), 1);
            EXPECT_EQ(kv_seam::WritesSeen() + kv_seam::RenamesSeen(), 0);
            EXPECT_TRUE(messages.empty());
            rec.count = 8;
            EXPECT_EQ(SaveDataIfChanged(rec, dat), 0);
            EXPECT_EQ(KvStampOf(dat), before);
        }
        EXPECT_EQ(SaveDataIfChanged(rec, dat), 1);
        EXPECT_NE(ReadBytes("&KV_0003.dat").find("3.000000,8\n"), std::string::npos);
        EXPECT_EQ(rec.m_strFileName, "&KV_0003");
    }
}

// The work directory renamed while a dialog was open and a new folder made at its old path: a
// changed item is saved at neither path, whether saved after the dialog or at the user's 是; the
// box names where the folder went, and the dialog may close (the project closes after it).
TEST_F(ItemData, AChangeIsSavedAtNeitherPathOfAFolderRenamedSinceOpening) {
    TestRecord rec;
    rec.m_strName = "外墙";
    ASSERT_EQ(SaveItemData(&rec), 1);
    const std::string opened = G_strWorkPath;
    const std::string moved = tmp.path().toStdString() + "-old/";
    KvNoteOpenedWorkDir(opened);
    ASSERT_EQ(std::rename(opened.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(opened.c_str(), 0755), 0);
    const std::string before = ReadRaw(moved + "&KV_0003.dat");
    rec.height = 4.5f;
    KvScriptedResponder r;
    r.Answer(IDOK);
    r.Answer(IDYES);
    r.Answer(IDOK);
    EXPECT_EQ(SaveDataIfChanged(rec, Work("&KV_0003.dat")), 0);
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    KvForgetOpenedWorkDir();
    EXPECT_FALSE(Exists("&KV_0003.dat"));
    EXPECT_EQ(ReadRaw(moved + "&KV_0003.dat"), before);
    ::rmdir(opened.c_str());
    ASSERT_EQ(std::rename(moved.c_str(), opened.c_str()), 0); // QTemporaryDir removes its own
    ASSERT_EQ(r.questions.size(), 3u);
    for (size_t i : {0u, 2u}) {
        EXPECT_NE(r.questions[i].text.find("“" + moved + "”"), std::string::npos) << i;
        EXPECT_NE(r.questions[i].text.find("没有写入任何文件"), std::string::npos) << i;
    }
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

// A save at 返回 that fails is told with its cause, each in its own words: a full disk, a
// read-only file system, another user's link that is not followed (into a folder of a third
// owner). The changes stay unsaved and the dialog open.
TEST_F(ItemData, AFailedSaveAtReturnSaysWhy) {
    const std::string dat = Work("&KV_0003.dat");
    struct Row {
        const char *name;
        std::function<void()> fail;
        std::vector<std::string> says; // the cause's words
    } rows[] = {
        {"a full disk", [] { kv_seam::FailWriteFrom(1, ENOSPC); }, {"磁盘已满"}},
        {"a read-only file system at the write",
         [] { kv_seam::FailWriteFrom(1, EROFS); },
         {"文件系统是只读的"}},
        {"a read-only file system at the rename",
         [] { kv_seam::FailRename(1, EROFS); },
         {"文件系统是只读的"}},
        {"another user's link into a third owner's folder",
         [this, &dat] {
             const std::string theirs = Work("theirs/");
             ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
             WriteGbk("theirs/KV.dat", "KV_TEST_V10\n1.0\n##End\n");
             ASSERT_EQ(::chown((theirs + "KV.dat").c_str(), kv_seam::kForeignId + 2,
                               kv_seam::kForeignId + 2),
                       0);
             ASSERT_EQ(::chown(theirs.c_str(), kv_seam::kForeignId + 2, kv_seam::kForeignId + 2),
                       0);
             std::remove(dat.c_str());
             ASSERT_EQ(::symlink((theirs + "KV.dat").c_str(), dat.c_str()), 0);
             ASSERT_EQ(::lchown(dat.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
         },
         {"符号链接 " + Work("&KV_0003.dat"),
          "本用户通过别人的链接只做链接的所有者自己也能做的事"}},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user is planted as root";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestRecord rec;
        ASSERT_EQ(SaveItemData(&rec), 1);
        rec.height = 4.5f;
        kv_seam::Scope seam;
        r.fail();
        KvScriptedResponder person;
        person.Answer(IDYES);
        person.Answer(IDOK);
        EXPECT_EQ(AskSaveChanges(&rec), 0); // the dialog stays open
        kv_seam::Reset();
        ASSERT_EQ(person.questions.size(), 2u);
        const std::string &box = person.questions[1].text;
        EXPECT_EQ(box.rfind("数据文件保存失败:\n" + dat + "\n", 0), 0u) << box;
        for (const std::string &words : r.says)
            EXPECT_NE(box.find(words), std::string::npos) << box;
        EXPECT_EQ(box.find("这个文件属于"), std::string::npos) << box; // no owner's text
        EXPECT_EQ(person.questions[1].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(ReadBytes("&KV_0003.dat").find("4.500000"), std::string::npos);
    }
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
