// A run's text report that cannot be read back makes no book, and the run's end says so: the book
// by name and why, as a write of the book that failed, never the text left as the book.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "app/report_convert.h"
#include "corekit.h"
#include "corekit/file_set.h"
#include "corekit/read_kind.h"
#include "winapi.h"
#include "winapi/run_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class ReportReadBack : public KvWorkDirTest {
  protected:
    ReportReadBack() : KvWorkDirTest("kv_readback_") {}
    kv_seam::Scope seam;
};
} // namespace

TEST_F(ReportReadBack, ATextThatCannotBeReadBackIsToldAsTheBookNotMade) {
    const std::string book = (dir / "book.rtf").string();
    const struct {
        const char *name;
        std::function<void()> make; // what stands at the book's name once the text was written
        std::string says;
    } rows[] = {
        {"beyond a book's size",
         [&book] { fs::resize_file(book, KvReadLimit(KvReadKind::Book) + 1); },
         KvTooLargeText(KvReadKind::Book)},
        {"another user's link into a third owner's folder",
         [this, &book] {
             const fs::path theirs = dir / "theirs";
             fs::create_directory(theirs);
             WriteRaw(theirs / "x.rtf", "x");
             ASSERT_EQ(::chown((theirs / "x.rtf").c_str(), kv_seam::kForeignId + 2, 0), 0);
             ASSERT_EQ(::chown(theirs.c_str(), kv_seam::kForeignId + 2, 0), 0);
             fs::permissions(theirs, fs::perms::owner_all); // the link's maker cannot go there
             fs::remove(book);
             fs::create_symlink(theirs / "x.rtf", book);
             ASSERT_EQ(::lchown(book.c_str(), kv_seam::kForeignId, 0), 0);
         },
         "本用户通过别人的链接只做链接的所有者自己也能做的事"},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user is planted as root";
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        KvRunFiles run;
        run.AddResult(book);
        WriteRaw(book, Utf8ToGbk("顶板计算书\n"));
        run.Written(book, true);
        r.make();
        KvScriptedResponder person;
        EXPECT_EQ(KvFinishReport(book.c_str(), &run), 0);
        EXPECT_TRUE(person.questions.empty()) << "told once, at the run's end";
        run.Written(book, false);
        run.RemoveUnwrittenResults();
        EXPECT_FALSE(fs::exists(fs::symlink_status(book))); // no text is left as the book
        EXPECT_FALSE(run.TellFailures());
        ASSERT_EQ(person.questions.size(), 1u);
        const std::string &box = person.questions[0].text;
        EXPECT_EQ(box.rfind(std::string(kKvRunFileWriteFailed) + "\n" + book + "\n", 0), 0u) << box;
        EXPECT_NE(box.find("计算写出的文本读不回来"), std::string::npos) << box;
        EXPECT_NE(box.find(r.says), std::string::npos) << box;
        EXPECT_NE(box.find("计算书没有做成"), std::string::npos) << box;
        EXPECT_EQ(box.find("以前计算的结果"), std::string::npos) << box;
    }
}

// "~kv40~.tmp" as another member leaves it in a sticky group folder (umask 022: a plain file, or
// a link of theirs): this member may not write it, so the book is converted through a scratch
// file of this member's own, with no word of a book not converted; theirs is left as it was.
TEST_F(ReportReadBack, AnotherMembersUnwritableCopyFileStillConvertsTheBook) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another member's files are made as root";
    constexpr uid_t kColleague = kv_seam::kForeignId, kMember = kv_seam::kForeignId + 1;
    constexpr gid_t kGroup = kv_seam::kForeignId;
    ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
    const fs::path copy = dir / "~kv40~.tmp", theirs = dir / "theirs.txt";
    const std::string text = "顶板计算书\n第二行\n";
    const struct {
        const char *name;
        bool link;
    } rows[] = {{"a plain file", false}, {"a link of theirs", true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(copy);
        fs::remove(theirs);
        WriteRaw(r.link ? theirs : copy, "their own report");
        ASSERT_EQ(::chown((r.link ? theirs : copy).c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod((r.link ? theirs : copy).c_str(), 0644), 0);
        if (r.link) {
            fs::create_symlink(theirs, copy);
            ASSERT_EQ(::lchown(copy.c_str(), kColleague, kGroup), 0);
        }
        const fs::path book = dir / "book.rtf";
        fs::remove(book);
        WriteRaw(book, Utf8ToGbk(text));
        ASSERT_EQ(::chown(book.c_str(), kMember, kGroup), 0);
        const std::string said = kv_user::Run({kMember, kMember, {kGroup}}, [&book] {
            KvScriptedResponder person;
            const bool ok = ConvertTextReportToRtf(book.c_str());
            std::string boxes;
            for (const auto &q : person.questions)
                boxes += q.text + "|";
            return std::string(ok ? "1" : "0") + boxes;
        });
        EXPECT_EQ(said, "1");
        const std::string rtf = ReadRaw(book);
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
        EXPECT_EQ(RtfParse(rtf).PlainText(), text);
        EXPECT_EQ(ReadRaw(r.link ? theirs : copy), "their own report");
        EXPECT_EQ(fs::is_symlink(copy), r.link);
    }
}

// The run's note goes once its files are whole, before its last box: a KV
// killed while that box is up has finished its run, and its books are cleared
// at no later opening.
TEST_F(ReportReadBack, TheRunsNoteIsGoneBeforeItsLastBox) {
    CJsBaseData record;
    record.m_strFileName = "&KV_0001";
    record.AddResult("配筋图", "&KV_0001_1.DXF", "&KV_0001.RTF");
    WriteRaw(dir / "&KV_0001.dat", "##Name,一\n##End\n");
    const std::string note = KvRunNoteName("&KV_0001", ::geteuid());
    KvRunFiles run(record, "&KV_0001.dat");
    ASSERT_TRUE(run.CheckWritable());
    ASSERT_TRUE(fs::exists(dir / note));
    run.Written(G_strWorkPath + "&KV_0001.RTF", false); // a write that failed: a box at the end
    bool noteAtBox = true;
    const KvResponder before = SetKvResponder([&](const KvQuestion &) {
        noteAtBox = fs::exists(dir / note);
        KvAnswer a;
        a.button = IDOK;
        return a;
    });
    EXPECT_FALSE(KvEndRun(run, record));
    SetKvResponder(before);
    EXPECT_FALSE(noteAtBox);
}
