// A save that fails is told with its own cause: a lock another process holds, a full disk, an I/O
// error or a device that takes no more bytes; the text of a file this user may not write only
// where that is the cause.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/write_kind.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
class FailedSave : public KvWorkDirTest {
  protected:
    FailedSave() : KvWorkDirTest("kv_failedsave_") {}
    kv_seam::Scope seam;
};

// Another member's record in a shared folder, which this user may write but not replace: written
// in place, where the old text named its owner whatever failed.
std::string ColleaguesRecord(const std::filesystem::path &dir) {
    const std::string path = (dir / "&KV_0001.DAT").string();
    WriteRaw(path, "old\n");
    EXPECT_EQ(::chown(path.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
    EXPECT_EQ(::chmod(path.c_str(), 0666), 0);
    kv_seam::KeepFromReplacing(path);
    return path;
}
} // namespace

TEST_F(FailedSave, EachCauseIsToldAsItself) {
    struct Row {
        const char *name;
        std::function<void(const std::string &path)> fail;
        const char *says; // the cause's words
    };
    std::optional<kv_user::Child> holder;
    const Row rows[] = {
        {"a full disk", [](const std::string &) { kv_seam::FailWriteFrom(1, ENOSPC); }, "磁盘已满"},
        {"an I/O error", [](const std::string &) { kv_seam::FailWriteFrom(1, EIO); },
         "输入输出错误"},
        {"a write that writes nothing", [](const std::string &) { kv_seam::FailWriteFrom(1, 0); },
         "不再接受写入的数据"},
        {"the record's OS lock held by another process",
         [&holder](const std::string &path) {
             holder.emplace([path] {
                 const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                 return fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? '1' : '0';
             });
             ASSERT_EQ(holder->Result(), '1');
         },
         "另一个程序锁定着这个文件"},
        // The control: a file this user may not write is told with its owner.
        {"a file this user may not write",
         [](const std::string &path) { kv_seam::DenyWrite(path); }, "本用户不能写入它"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = ColleaguesRecord(dir);
        r.fail(path);
        const bool saved = KvWriteTextFile(path, "new\n", KvWriteKind::Record);
        kv_seam::FailWriteFrom(0);
        holder.reset();
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadRaw(path), "old\n");
        KvScriptedResponder responder;
        EXPECT_FALSE(KvTellRecordSave(path, saved));
        ASSERT_EQ(responder.questions.size(), 1u);
        const std::string &box = responder.questions[0].text;
        EXPECT_NE(box.find(path), std::string::npos) << box;
        EXPECT_NE(box.find(r.says), std::string::npos) << box;
        EXPECT_NE(box.find(kKvChangesNotSaved), std::string::npos) << box;
        const bool owned = std::string(r.says) == "本用户不能写入它";
        EXPECT_EQ(box.find("这个文件属于") != std::string::npos, owned) << box;

        // The run's end box names the same cause beside the file.
        KvRunFiles run;
        run.Add(path);
        run.Written(path, false);
        EXPECT_FALSE(run.TellFailures());
        ASSERT_EQ(responder.questions.size(), 2u);
        EXPECT_NE(responder.questions[1].text.find(r.says), std::string::npos)
            << responder.questions[1].text;
        std::filesystem::remove(path);
        kv_seam::Reset();
    }
}

// A later save that goes through forgets the cause: a failure told afterwards for another reason
// is not told as the old one.
TEST_F(FailedSave, ASaveThatGoesThroughForgetsTheCause) {
    const std::string path = (dir / "&KV_0002.DAT").string();
    kv_seam::FailWriteFrom(1, ENOSPC);
    EXPECT_FALSE(KvWriteTextFile(path, "new\n", KvWriteKind::Record));
    kv_seam::Reset();
    ASSERT_TRUE(KvWriteTextFile(path, "new\n", KvWriteKind::Record));
    kv_seam::DenyWrite(path);
    KvScriptedResponder responder;
    KvTellRecordSave(path, KvWriteTextFile(path, "newer\n", KvWriteKind::Record));
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text.find("磁盘已满"), std::string::npos);
}
