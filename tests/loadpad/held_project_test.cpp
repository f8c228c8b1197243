// Started by hand (no lock given, or the ids of a KV that did not start it) beside a project whose
// lock's OS lock a process holds, the editor only looks: its title says so, a box names the holder,
// and 存盘 writes none of the five model files, naming the holder again. Where no process holds
// the lock (its KV gone), it saves, and looks again before each save: a process that holds the
// lock by then is named, and nothing written while it holds it.
#include "tests/loadpad/editor_host.h"

#include "folderkit/workdir_id.h"
#include "tests/support/other_user.h"

#include <QThreadPool>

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
    // A process (a KV) that holds the lock's OS lock until released; pid: its number.
    std::unique_ptr<kv_user::Child> HoldLock(std::string &pid) {
        const fs::path lock = dir / kKvWorkDirLockName;
        const fs::path pidFile = dir.parent_path() / (dir.filename().string() + ".pid");
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(kv_user::AwaitOnlyThread()); // no pooled thread beside the fork
        auto kv = std::make_unique<kv_user::Child>([&] {
            const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
            WriteRaw(pidFile, std::to_string(::getpid()));
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
        });
        EXPECT_EQ(kv->Result(), '1');
        pid = ReadRaw(pidFile);
        fs::remove(pidFile);
        return kv;
    }
    // The ids of the folder and its lock, and a KV's number, as KV gives them.
    std::string Ids(const std::string &kvPid) const {
        struct stat held {
        }, locked{};
        EXPECT_EQ(::stat(dir.c_str(), &held), 0);
        EXPECT_EQ(::stat((dir / kKvWorkDirLockName).c_str(), &locked), 0);
        return " --workdir-id=" + std::to_string(held.st_dev) + ":" + std::to_string(held.st_ino) +
               " --workdir-lock=" + std::to_string(locked.st_dev) + ":" +
               std::to_string(locked.st_ino) + " --kv-process=" + kvPid;
    }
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
        WriteRaw(lock, kv_user::kGonePidText + "\nKV\nhost\n\n\n");
        const auto before = Files();
        // The KV: a process that holds the lock's OS lock and says its number.
        std::unique_ptr<kv_user::Child> kv;
        std::string kvPid = kv_user::kGonePidText;
        if (r.held)
            kv = HoldLock(kvPid);
        ASSERT_FALSE(HasFailure());
        const std::string ids = r.withIds ? Ids(kvPid) : std::string();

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

// Started by hand while no process held the project (no KV then, or the KV that started it gone
// before it looked): a process that takes the lock since is seen at the next save, which writes
// none of the five files and names it; once it lets go, saves land again.
TEST_F(HeldProject, ByHandEachSaveLooksForAHolderAgain) {
    const struct {
        const char *name;
        bool withIds; // the ids of a KV that is not its parent
    } rows[] = {{"no ids", false}, {"a gone KV's ids", true}};
    // A frame of `bays` bays from the grid form: each edit differs from the one saved before it.
    const auto edit = [this](int bays) {
        SetLayoutFormHook([bays](const std::string &, std::vector<std::string> &f) {
            f[0] = "6*" + std::to_string(bays), f[1] = "4";
            return true;
        });
        ASSERT_TRUE(view->RunCommand(kCmdGridForm));
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WritePortal();
        WriteRaw(dir / kKvWorkDirLockName, kv_user::kGonePidText + "\nKV\nhost\n\n\n");
        const std::string ids = r.withIds ? Ids(kv_user::kGonePidText) : std::string();
        ASSERT_TRUE(TheApp().InitInstance("8311 " + G_strWorkPath + " P" + ids, dir.string()));
        QApplication::processEvents();
        view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(answers.questions.empty()) << "free at the start: no box";

        auto before = Files();
        edit(2);
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        QApplication::processEvents();
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_NE(Files(), before) << "saved while no process holds the project";
        EXPECT_FALSE(view->modified);

        std::string pid;
        std::unique_ptr<kv_user::Child> other = HoldLock(pid);
        ASSERT_FALSE(HasFailure());
        before = Files();
        edit(3);
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        QApplication::processEvents();
        EXPECT_EQ(Files(), before) << "nothing written over the holder's work";
        ASSERT_EQ(answers.questions.size(), 1u);
        const std::string &box = answers.questions[0].text;
        EXPECT_NE(box.find("进程号" + pid + "）"), std::string::npos) << box;
        EXPECT_NE(box.find("模型没有存盘，五个模型文件都没有写入"), std::string::npos) << box;
        EXPECT_TRUE(view->modified) << "the edit is still to be saved";
        answers.questions.clear();

        other->Release();
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        QApplication::processEvents();
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_NE(Files(), before) << "saved once the holder let go";
        EXPECT_FALSE(view->modified);

        TheApp().ExitInstance();
        answers.questions.clear();
        view = nullptr;
    }
}
