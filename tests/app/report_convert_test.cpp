// A run's book whose one write into the project fails is not made, and the run's end says so: the
// book by name and why, as a write of the book that failed, never the text left as the book.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "app/report_convert.h"
#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/read_kind.h"
#include "folderkit/run_note.h"
#include "winapi.h"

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

TEST_F(ReportReadBack, ABookWhoseOneWriteFailsIsToldAsNotMade) {
    const std::string book = (dir / "book.rtf").string();
    const struct {
        const char *name;
        std::function<void()> make; // what stands at the book's name once the text was written
        std::string says;
    } rows[] = {
        {"a full disk", [] { kv_seam::FailWriteFrom(1); }, "磁盘"},
        {"a folder at the book's name", [&book] { fs::create_directory(book); }, book},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        kv_seam::Reset();
        KvRunFiles run;
        run.AddResult(book);
        {
            KvRunBook made(book);
            KvWriteTextFile(book, "顶板计算书\n", KvWriteKind::Book);
            run.Written(book, true);
            EXPECT_FALSE(fs::exists(fs::symlink_status(book))) << "the text stays in memory";
            r.make();
            KvScriptedResponder person;
            EXPECT_EQ(KvFinishReport(made, &run), 0);
            EXPECT_TRUE(person.questions.empty()) << "told once, at the run's end";
        }
        kv_seam::Reset();
        run.Written(book, false);
        run.RemoveUnwrittenResults();
        KvScriptedResponder person;
        EXPECT_FALSE(run.TellFailures()); // never "计算成功"
        ASSERT_EQ(person.questions.size(), 1u);
        const std::string &box = person.questions[0].text;
        EXPECT_EQ(box.rfind(std::string(kKvRunFileWriteFailed) + "\n" + book + "\n", 0), 0u) << box;
        EXPECT_NE(box.find(r.says), std::string::npos) << box;
        EXPECT_FALSE(fs::is_regular_file(book)); // no text is left as the book
        fs::remove(book);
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
