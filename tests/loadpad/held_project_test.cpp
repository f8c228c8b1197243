// Started by hand (no lock given, or the ids of a KV that did not start it) beside a project whose
// lock's OS lock a process holds, the editor only looks: its title says so, a box names the holder,
// and 存盘 writes none of the five model files, naming the holder again. Where no process holds
// the lock (its KV gone), it saves as ever.
#include "tests/loadpad/editor_host.h"

#include "corekit/workdir_id.h"
#include "tests/support/other_user.h"

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

class HeldProject : public EditorHost {
  protected:
    HeldProject() : EditorHost("lp_held_") {}
};
} // namespace

TEST_F(HeldProject, ByHandItOnlyLooksAndNamesTheHolder) {
    struct Row {
        const char *name;
        bool held;    // a live KV holds the lock's OS lock
        bool withIds; // the folder's and the lock's ids and that KV's number, read by hand
    };
    const Row rows[] = {
        {"no ids, beside a live KV", true, false},
        {"another's ids, beside a live KV", true, true},
        {"no ids, no KV", false, false},
        {"another's ids, no KV", false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WritePortal();
        const fs::path lock = dir / kKvWorkDirLockName;
        WriteRaw(lock, "4711\nKV\nhost\n\n\n");
        const auto before = Files();
        // The KV: a process that holds the lock's OS lock and says its number.
        std::unique_ptr<kv_user::Child> kv;
        std::string kvPid = "4711";
        if (r.held) {
            const fs::path pidFile = dir.parent_path() / (dir.filename().string() + ".pid");
            kv = std::make_unique<kv_user::Child>([&] {
                const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
                WriteRaw(pidFile, std::to_string(::getpid()));
                return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            });
            ASSERT_EQ(kv->Result(), '1');
            kvPid = ReadRaw(pidFile);
            fs::remove(pidFile);
        }
        struct stat held {
        }, locked{};
        ASSERT_EQ(::stat(dir.c_str(), &held), 0);
        ASSERT_EQ(::stat(lock.c_str(), &locked), 0);
        const std::string ids = r.withIds
                                    ? " --workdir-id=" + std::to_string(held.st_dev) + ":" +
                                          std::to_string(held.st_ino) +
                                          " --workdir-lock=" + std::to_string(locked.st_dev) + ":" +
                                          std::to_string(locked.st_ino) + " --kv-process=" + kvPid
                                    : std::string();

        ASSERT_TRUE(TheApp().InitInstance("8311 " + G_strWorkPath + " P" + ids, dir.string()));
        QApplication::processEvents();
        view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->model.nodes.size(), 4u) << "the portal, opened";
        const QString title = TheApp().Frame()->windowTitle();
        EXPECT_EQ(title.contains(QString::fromUtf8(kKvLookOnlyTitleMark)), r.held)
            << title.toStdString();
        const std::string holder = "进程号" + kvPid + "）";
        if (r.held) {
            ASSERT_EQ(answers.questions.size(), 1u) << "the holder named at the start";
            EXPECT_NE(answers.questions[0].text.find(holder), std::string::npos)
                << answers.questions[0].text;
            EXPECT_NE(answers.questions[0].text.find("只能查看"), std::string::npos)
                << answers.questions[0].text;
        } else {
            EXPECT_TRUE(answers.questions.empty());
        }
        answers.questions.clear();

        Edit();
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        QApplication::processEvents();
        if (r.held) {
            EXPECT_EQ(Files(), before) << "nothing written";
            ASSERT_EQ(answers.questions.size(), 1u);
            const std::string &box = answers.questions[0].text;
            EXPECT_NE(box.find(holder), std::string::npos) << box;
            EXPECT_NE(box.find("模型没有存盘，五个模型文件都没有写入"), std::string::npos) << box;
            EXPECT_TRUE(view->modified) << "the edit is still to be saved";
        } else {
            EXPECT_TRUE(answers.questions.empty());
            EXPECT_NE(Files(), before) << "saved";
            EXPECT_FALSE(view->modified);
        }
        view->modified = false;
        TheApp().ExitInstance();
        EXPECT_FALSE(KvOpenedWorkDirLookOnly()) << "forgotten at the end";
        answers.questions.clear();
        view = nullptr;
    }
}
