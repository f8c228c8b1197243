// Every item record closes without the save question when its data file holds its values, however
// the file is written (CRLF line ends, an older tag version), and asks when a value differs; the
// comparison leaves the record, and the module's values it works on, as they were.
#include "beams/gj_record.h"
#include "beams/jzl_record.h"
#include "beams/lxl_record.h"
#include "beams/wllg_record.h"
#include "corekit.h"
#include "lining/chenqidata.h"
#include "loads/kuosan.h"
#include "memberkit/plate.h"
#include "members/member_records.h"
#include "services/itemdata.h"
#include "shells/shell.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/tmpdir.h"
#include "tests/support/unchanged_file.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Row {
    const char *name;
    std::function<std::unique_ptr<CJsBaseData>()> make;
    std::function<void(CJsBaseData &)> vary; // one value the user changes
};

template <class R> Row Of(const char *name, std::function<void(R &)> vary) {
    return {name, [] { return std::unique_ptr<CJsBaseData>(std::make_unique<R>()); },
            [vary](CJsBaseData &r) { vary(static_cast<R &>(r)); }};
}

const Row kRows[] = {
    Of<BAN_JS_STRUCT>("slab", [](auto &r) { r.m_fA = 7.5f; }),
    Of<QIANG_JS_STRUCT>("wall", [](auto &r) { r.m_nEdge[0] = 1; }),
    Of<MKQ_JS_STRUCT>("door-frame wall member", [](auto &r) { r.m_nH = 650; }),
    Of<BEAM_JS_STRUCT>("beam section", [](auto &r) { r.m_nB = 260; }),
    Of<ZHU_PJ_STRUCT>("column section", [](auto &r) { r.m_fL0 = 4.5f; }),
    Of<Box_LXL_STRUCT>("continuous beam", [](auto &r) { r.leftSupport = 2; }),
    Of<JZL_BOX_STRUCT_KV>("cross beams", [](auto &r) { r.spansX = "9*2"; }),
    Of<CWuLeiLouGai_NeiLi>("flat slab", [](auto &r) { r.spanList = "9"; }),
    Of<GJ_JS_STRUCT>("rigid frame", [](auto &r) { r.concreteGrade = 40; }),
    Of<CTotalData1>("rectangular shell", [](auto &r) { r.a = 9; }),
    Of<CTotalData>("hexagonal shell", [](auto &r) { r.a = 9; }),
    Of<CTotalData2>("circular shell", [](auto &r) { r.a = 9; }),
    Of<CKuoSanData>("wave elimination", [](auto &r) { r.Width1 += 100; }),
    Of<CChenQiData>("lining", [](auto &r) { r.segmentsPerMember = 12; }),
};

class UnchangedItem : public KvWorkDirTest {
  protected:
    UnchangedItem() : KvWorkDirTest("kv_unchanged_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        G_ShellState = KvShellState{1, "&KV_0001", "项目 1", {}, 0};
        guifan_ = G_guifan;
        G_guifan = 2010;
    }
    void TearDown() override {
        G_ShellState = state_;
        G_guifan = guifan_;
        KvWorkDirTest::TearDown();
    }
    std::string Dat() const { return (dir / "&KV_0001.dat").string(); }
    KvShellState state_ = G_ShellState;
    int guifan_ = 0;
    KvScriptedResponder responder;
};

TEST_F(UnchangedItem, CrlfFileAsksNothingAndAChangedValueAsks) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CJsBaseData> rec = row.make();
        rec->m_strName = "项目 1";
        ASSERT_EQ(SaveItemData(rec.get()), 1);
        WriteRaw(Dat(), KvWithCrlf(ReadRaw(Dat())));
        const std::string crlf = ReadRaw(Dat());
        std::string mine, after;
        ASSERT_EQ(rec->SaveData((dir / "mine.rec").string().c_str()), 1);
        mine = ReadRaw(dir / "mine.rec");
        rec->SetFileName("&KV_0001");

        KvMessageRecorder messages;
        EXPECT_EQ(AskSaveChanges(rec.get()), 1);
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_TRUE(messages.lines.empty());
        EXPECT_EQ(ReadRaw(Dat()), crlf);
        // The record saves as before.
        ASSERT_EQ(rec->SaveData((dir / "mine.rec").string().c_str()), 1);
        EXPECT_EQ(ReadRaw(dir / "mine.rec"), mine);
        rec->SetFileName("&KV_0001");

        row.vary(*rec);
        responder.Answer(IDNO);
        EXPECT_EQ(AskSaveChanges(rec.get()), 1);
        EXPECT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(ReadRaw(Dat()), crlf);
        responder.questions.clear();
    }
}

// A project the user may not write: the comparison's scratch cannot go beside the item, and the
// item's file and directory refuse writes. Unchanged, every record closes without a question; a
// change is still asked about, and its Yes-save that fails is told and keeps the dialog open.
TEST_F(UnchangedItem, ReadOnlyProjectAsksOnlyAboutAChange) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        kv_seam::Scope seam;
        std::unique_ptr<CJsBaseData> rec = row.make();
        rec->m_strName = "项目 1";
        ASSERT_EQ(SaveItemData(rec.get()), 1);
        const std::string saved = ReadRaw(Dat());
        std::filesystem::create_directory(dir / "&KV_0001.tmp");
        kv_seam::DenyWrite(Dat());
        kv_seam::DenyWrite(dir.string());

        KvMessageRecorder messages;
        EXPECT_EQ(AskSaveChanges(rec.get()), 1);
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_TRUE(messages.lines.empty());

        row.vary(*rec);
        responder.Answer(IDYES);
        EXPECT_EQ(AskSaveChanges(rec.get()), 0);
        ASSERT_EQ(responder.questions.size(), 2u);
        EXPECT_EQ(responder.questions[0].text, kAskSaveChangesText);
        EXPECT_NE(responder.questions[1].text.find("数据文件保存失败"), std::string::npos);
        EXPECT_NE(responder.questions[1].text.find(Dat()), std::string::npos);
        EXPECT_EQ(ReadRaw(Dat()), saved);
        responder.questions.clear();
        std::filesystem::remove(dir / "&KV_0001.tmp");
    }
}

// No temporary directory (TMPDIR read-only or full): the comparison is made in memory, so every
// record closes unchanged without a question, without a write and without a box, and a change is
// still asked about.
TEST_F(UnchangedItem, NoTemporaryDirectoryAsksOnlyAboutAChange) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CJsBaseData> rec = row.make();
        rec->m_strName = "项目 1";
        ASSERT_EQ(SaveItemData(rec.get()), 1);
        const std::string saved = ReadRaw(Dat());
        const kv_tmpdir::Unusable noTemp;
        kv_seam::Scope seam;

        KvMessageRecorder messages;
        EXPECT_EQ(AskSaveChanges(rec.get()), 1);
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_TRUE(messages.lines.empty());
        EXPECT_EQ(kv_seam::WritesSeen(), 0);

        row.vary(*rec);
        responder.Answer(IDNO);
        EXPECT_EQ(AskSaveChanges(rec.get()), 1);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text, kAskSaveChangesText);
        EXPECT_EQ(ReadRaw(Dat()), saved);
        responder.questions.clear();
    }
}

// A beam section saved under the older tag "KV_LIANG_V20", read as the item's data: closing asks
// nothing, and the HPB300 note its reading gave is not given again by the comparison.
TEST_F(UnchangedItem, OlderTagAsksNothingAndTheComparisonIsSilent) {
    KvWriteTextFile(Dat(), "KV_LIANG_V20\n2,250,600,500,100,500,100,35,40\n"
                           "3,1,150,1,80.0,120.0,5.0,0,1.3\n7.5,0.9,1,1,2\n##Name,项目 1\n##End\n");
    BEAM_JS_STRUCT rec;
    {
        KvMessageRecorder messages;
        ASSERT_EQ(rec.LoadData(Dat().c_str()), 1);
        ASSERT_FALSE(messages.lines.empty()); // the note a silent re-read must not repeat
    }
    KvMessageRecorder messages;
    EXPECT_EQ(AskSaveChanges(&rec), 1);
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_TRUE(messages.lines.empty());
    rec.m_nB = 260;
    responder.Answer(IDCANCEL);
    EXPECT_EQ(AskSaveChanges(&rec), 0);
    EXPECT_EQ(responder.questions.size(), 1u);
}

} // namespace
