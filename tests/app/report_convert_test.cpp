// A run's text report that cannot be read back makes no book, and the run's end says so: the book
// by name and why, as a write of the book that failed, never the text left as the book.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "app/report_convert.h"
#include "corekit.h"
#include "corekit/file_set.h"
#include "corekit/read_kind.h"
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
             fs::remove(book);
             fs::create_symlink(theirs / "x.rtf", book);
             ASSERT_EQ(::lchown(book.c_str(), kv_seam::kForeignId, 0), 0);
         },
         "本用户不通过它读写任何文件"},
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
