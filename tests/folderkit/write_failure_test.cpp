// A failed write's cause is kept for the file whatever spelling later finds it, forgotten by any
// write of the same file that goes through, and told in its own words: a file on a read-only file
// system fails the check with that cause, not with the text of a file this user may not write.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class WriteFailure : public KvWorkDirTest {
  protected:
    WriteFailure() : KvWorkDirTest("kv_wfailure_") {}
    kv_seam::Scope seam;
};
} // namespace

// The same file by its own name, through this user's link to it, or in another case: a failure
// under one spelling is found by every other, and a write under another that goes through
// forgets it.
TEST_F(WriteFailure, AFailureIsFoundAndForgottenUnderEverySpelling) {
    const std::string file = (dir / "rec.dat").string(), link = (dir / "ln.dat").string(),
                      upper = (dir / "REC.DAT").string();
    WriteRaw(file, "old\n");
    fs::create_symlink(file, link);
    const struct {
        const char *name;
        std::string failed, saved;
    } rows[] = {
        {"failed through the link, saved by name", link, file},
        {"failed by name, saved through the link", file, link},
        {"failed in another case, saved by name", upper, file},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        kv_seam::FailWriteFrom(1, ENOSPC);
        EXPECT_FALSE(KvWriteTextFile(r.failed, "new\n", KvWriteKind::Record));
        kv_seam::Reset();
        for (const std::string &p : {file, link, upper})
            EXPECT_EQ(KvLastWriteError(p), ENOSPC) << p;
        ASSERT_TRUE(KvWriteTextFile(r.saved, "new\n", KvWriteKind::Record));
        for (const std::string &p : {file, link, upper})
            EXPECT_EQ(KvLastWriteError(p), 0) << p;
        EXPECT_EQ(KvWriteFailedText(link), link + "\n");
    }
}

// A writer's own reason is told in its words, also once the file is gone (a link the run's end
// removed), until a write of that name goes through.
TEST_F(WriteFailure, AWritersReasonIsToldEvenOnceTheFileIsGone) {
    const std::string book = (dir / "book.rtf").string();
    fs::create_symlink(dir / "elsewhere.rtf", book);
    KvNoteWriteRefused(book, EACCES, "计算写出的文本读不回来，计算书没有做成。");
    EXPECT_EQ(KvLastWriteError(book), EACCES);
    fs::remove(book);
    EXPECT_EQ(KvWriteFailedText(book), book + "\n计算写出的文本读不回来，计算书没有做成。\n");
    ASSERT_TRUE(KvWriteTextFile(book, "{\\rtf1 }", KvWriteKind::Book));
    EXPECT_EQ(KvWriteFailedText(book), book + "\n");
}

// A file on a read-only file system (a tmpfs mounted read-only in a mount namespace of a child's
// own), made new or there already: the check fails with EROFS, and the box says the file system
// is read-only, not whose file it is.
TEST_F(WriteFailure, ACheckThatFailsOnAReadOnlyFileSystemSaysSo) {
    const std::string ro = (dir / "ro").string();
    fs::create_directories(ro);
    const std::string said = kv_user::Run(kv_user::Ids{}, [&ro]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kvtest", ro.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "u";
        WriteRaw(ro + "/old.rtf", "an earlier book\n");
        if (::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "u";
        std::string out;
        for (const char *name : {"/book.rtf", "/old.rtf"}) {
            const std::string book = ro + name;
            errno = 0;
            const bool can = KvCanWriteFile(book, KvWriteKind::Book);
            out += std::string(can ? "+" : "-") + (errno == EROFS ? "r" : "?") +
                   KvWriteFailedText(book);
        }
        return out;
    });
    if (said == "u" || said == "s")
        GTEST_SKIP() << "no mount namespace for this user";
    const std::string words = "这个文件所在的文件系统是只读的，不能写入。\n";
    EXPECT_EQ(said, "-r" + ro + "/book.rtf\n" + words + "-r" + ro + "/old.rtf\n" + words);
}
