// Loadpad writes its model files only into the work directory it was started on: when that folder
// was renamed, replaced by another at its path or lost its parent to a file, neither folder is
// written and the user is told both places; 存盘 keeps the edit to be saved, while 返回 and ✕,
// which cannot save it anywhere, say so once and close. A path that cannot be looked at for a
// moment, or a full disk, is no move: the save goes on or fails as any save, and the editor stays.
// Started by KV with the identity of the folder KV holds, it opens nothing where the path names
// another folder by then.
#include "tests/loadpad/editor_host.h"

#include "folderkit/process_seen.h"
#include "folderkit/workdir_id.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"

#include <QThreadPool>

#include <filesystem>
#include <functional>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr char kBoxMark = '\x1e'; // before each box the child reports

// The work directory is P in a parent folder, so that the parent can be taken away too.
class WorkDirMoved : public EditorHost {
  public: // reached by the rows' steps
    using EditorHost::dir;
    WorkDirMoved() : EditorHost("lp_moved_") {}
    fs::path Par() const { return dir / "par"; }
    fs::path Work() const { return Par() / "P"; }
    // The portal's files in a fresh P, and the editor started there with the model edited.
    void StartEdited() {
        fs::remove_all(Par());
        fs::remove_all(dir / "par-old");
        fs::create_directories(Work());
        G_strWorkPath = Work().string() + "/";
        WritePortal();
        Start();
        Edit();
    }
};

enum class Road { kSave, kReturn, kClose };

// Runs 存盘, 返回 or ✕ (answering 是 where the editor asks whether to save).
void Take(Road road, CLayoutView *view, KvScriptedResponder &answers) {
    if (road == Road::kSave)
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    else if (road == Road::kReturn)
        ASSERT_TRUE(view->RunCommand(kCmdReturnToKv));
    else {
        answers.Answer(IDYES);
        TheApp().Frame()->close();
    }
    QApplication::processEvents();
}
} // namespace

TEST_F(WorkDirMoved, NeitherFolderIsWrittenAndBothAreNamed) {
    struct Row {
        const char *name;
        // Takes the folder away; gives where it went.
        std::function<fs::path(WorkDirMoved &)> away;
        bool newFolder; // a folder with the same model files made at the old path
        Road road;
    };
    const auto renamed = [](WorkDirMoved &t) {
        fs::rename(t.Work(), t.Par() / "P-old");
        return t.Par() / "P-old";
    };
    const auto parentAFile = [](WorkDirMoved &t) {
        fs::rename(t.Par(), t.dir / "par-old");
        WriteRaw(t.Par(), "x");
        return t.dir / "par-old" / "P";
    };
    const Row rows[] = {
        {"renamed, 存盘", renamed, false, Road::kSave},
        {"replaced, 存盘", renamed, true, Road::kSave},
        {"a parent replaced by a file, 存盘", parentAFile, false, Road::kSave},
        {"replaced, 返回", renamed, true, Road::kReturn},
        {"renamed, 返回", renamed, false, Road::kReturn},
        {"a parent replaced by a file, ✕", parentAFile, false, Road::kClose},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        StartEdited();
        const fs::path old = r.away(*this);
        if (r.newFolder)
            fs::copy(old, Work());
        const auto oldBefore = DirBytes(old);
        const auto newBefore =
            r.newFolder ? DirBytes(Work()) : std::map<std::string, std::string>{};

        Take(r.road, view, answers);
        EXPECT_EQ(DirBytes(old), oldBefore);
        if (r.newFolder) {
            EXPECT_EQ(DirBytes(Work()), newBefore);
        } else {
            EXPECT_FALSE(fs::is_directory(Work()));
        }
        ASSERT_EQ(answers.questions.size(), 1u) << "one box, no question";
        const std::string &box = answers.questions[0].text;
        EXPECT_NE(box.find("“" + G_strWorkPath + "”"), std::string::npos) << box;
        EXPECT_NE(box.find("“" + old.string() + "/”"), std::string::npos) << box;
        EXPECT_NE(box.find("模型没有存盘"), std::string::npos) << box;
        if (r.road == Road::kSave) {
            EXPECT_TRUE(view->modified) << "the edit is still to be saved";
            EXPECT_TRUE(TheApp().Frame()->isVisible());
            view->modified = false; // leaves without a question
        } else {
            EXPECT_TRUE(Closes());
        }
        TheApp().ExitInstance();
        EXPECT_TRUE(KvWorkPathNamesOpenedDir()) << "forgotten at the end";
        answers.questions.clear();
    }
}

// A parent its user may not search for a moment, or an I/O error of a share at the folder's
// path, shows no move: 存盘 saves the model into the folder held, reached from its descriptor
// and not by the path, without a box, and the editor stays. Run as the folder's owner, not root,
// whom modes do not stop.
TEST_F(WorkDirMoved, APathThatCannotBeLookedAtForAMomentIsNoMove) {
    struct Moment {
        const char *name;
        std::function<void(WorkDirMoved &)> hide; // in the child, with the editor open
    };
    const Moment moments[] = {
        {"a parent made unsearchable", [](WorkDirMoved &t) { ::chmod(t.Par().c_str(), 0); }},
        {"an I/O error at the folder's path",
         [](WorkDirMoved &t) { kv_seam::FailStat(t.Work().string()); }},
    };
    for (const Moment &m : moments) {
        SCOPED_TRACE(m.name);
        kv_seam::Scope seam;
        StartEdited();
        for (const fs::path &p : {Par(), Work()})
            ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
        for (const fs::directory_entry &e : fs::directory_iterator(Work()))
            ASSERT_EQ(::chown(e.path().c_str(), kNobody, kNobody), 0);
        const std::string edited = WriteLayoutText(view->model);

        // Said by the child after each 存盘: whether the edit is still to be saved and the
        // editor open, then each box after a mark. The pool's threads are joined first.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(kv_user::AwaitOnlyThread());
        const std::string said = kv_user::Run({kNobody, kNobody, {}}, [&] {
            m.hide(*this);
            std::string s;
            for (int k = 0; k < 2; ++k) {
                view->RunCommand(kCmdSaveModel);
                s += std::string(view->modified ? "M" : "-") +
                     (TheApp().Frame()->isVisible() ? "O" : "-");
                ::chmod(Par().c_str(), 0755); // the moment passes
                kv_seam::Reset();
            }
            for (const auto &q : answers.questions)
                s += kBoxMark + q.text;
            return s;
        });
        const std::string state = said.substr(0, said.find(kBoxMark));
        const std::string boxes = said.substr(state.size());
        EXPECT_EQ(state, "-O-O") << "saved in the moment already";
        EXPECT_EQ(boxes, "");
        EXPECT_EQ(ReadRaw(Work() / "P_KV_StrLdB-1.DAT"), edited);
        view->modified = false;
        TheApp().ExitInstance();
    }
}

// A save that fails on a full disk keeps the editor open, the edit to be saved, by each road;
// the save goes through once the disk takes it.
TEST_F(WorkDirMoved, AFullDiskKeepsTheEditorOpen) {
    for (const Road road : {Road::kSave, Road::kReturn, Road::kClose}) {
        SCOPED_TRACE(static_cast<int>(road));
        kv_seam::Scope seam;
        StartEdited();
        const auto before = DirBytes(Work());
        kv_seam::FailWriteFrom(1);
        Take(road, view, answers);
        EXPECT_EQ(DirBytes(Work()), before);
        ASSERT_FALSE(answers.questions.empty());
        EXPECT_EQ(answers.questions.back().text.find("已被改名"), std::string::npos);
        EXPECT_TRUE(TheApp().Frame()->isVisible());
        EXPECT_TRUE(view->modified);

        kv_seam::Reset();
        ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        EXPECT_FALSE(view->modified);
        EXPECT_EQ(ReadRaw(Work() / "P_KV_StrLdB-1.DAT"), WriteLayoutText(view->model));
        TheApp().ExitInstance();
        answers.questions.clear();
    }
}

// KV's folder renamed away and another put at its path between KV's start of the editor and the
// editor's hold: the editor says so in one box and ends, neither folder opened nor written. Given
// the very folder, or no identity at all (an older caller), it opens the model there.
TEST_F(WorkDirMoved, AFolderSwappedBeforeTheEditorHeldItIsNotOpened) {
    struct Row {
        const char *name;
        bool swapped;
        bool withId;
    };
    const Row rows[] = {{"swapped", true, true},
                        {"the same folder", false, true},
                        {"swapped, no identity given", true, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(Par());
        fs::create_directories(Work());
        G_strWorkPath = Work().string() + "/";
        WritePortal();
        struct stat held {};
        ASSERT_EQ(::stat(Work().c_str(), &held), 0);
        const fs::path old = Par() / "P-old";
        if (r.swapped) {
            fs::rename(Work(), old);
            fs::create_directory(Work());
            WriteModel("LAYOUT,1\nNODE,1,0,0\nNODE,2,0,3\nMEMBER,1,1,2,1,30,400,400,0,0,0\n"
                       "SUPPORT,1,FIXED\nEND\n");
        }
        const auto atPath = DirBytes(Work());
        const auto heldBefore = r.swapped ? DirBytes(old) : atPath;
        const std::string id = r.withId ? " --workdir-id=" + std::to_string(held.st_dev) + ":" +
                                              std::to_string(held.st_ino)
                                        : std::string();

        const bool started =
            TheApp().InitInstance("8311 " + G_strWorkPath + " P" + id, dir.string());
        if (r.swapped && r.withId) {
            EXPECT_FALSE(started);
            ASSERT_EQ(answers.questions.size(), 1u);
            const std::string &box = answers.questions[0].text;
            EXPECT_NE(box.find("“" + G_strWorkPath + "”已被改名、移动或替换"), std::string::npos)
                << box;
            EXPECT_NE(box.find("五个模型文件都没有写入"), std::string::npos) << box;
            EXPECT_EQ(TheApp().Frame()->ActiveView(), nullptr);
        } else {
            ASSERT_TRUE(started);
            QApplication::processEvents();
            view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
            ASSERT_NE(view, nullptr);
            // the model of the folder at the path: the portal's four nodes, or the new column's two
            EXPECT_EQ(view->model.nodes.size(), r.swapped ? 2u : 4u);
            EXPECT_TRUE(answers.questions.empty());
        }
        TheApp().ExitInstance();
        EXPECT_EQ(DirBytes(Work()), atPath);
        if (r.swapped)
            EXPECT_EQ(DirBytes(old), heldBefore);
        answers.questions.clear();
        view = nullptr;
    }
}

namespace {
// A stand-in KV that holds the project's lock and starts the editor: a child process of the test
// that takes the lock's OS lock, as KV holds it from taking it, and runs `editor` in a child of its
// own (so the editor's parent is that KV, as QProcess starts it), which may ask it to let go of
// that lock (LetGo). What the editor's process said comes back.
class KvStandIn {
  public:
    explicit KvStandIn(int ctl, int ack) : ctl_(ctl), ack_(ack) {}
    // The KV lets go of the lock's OS lock and runs on.
    void LetGo() const {
        char c = 'u';
        if (::write(ctl_, &c, 1) == 1)
            (void)!::read(ack_, &c, 1);
    }

  private:
    int ctl_, ack_;
};

std::string UnderKv(const fs::path &lock,
                    const std::function<std::string(const KvStandIn &)> &editor) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::string();
    const pid_t kv = ::fork();
    if (kv == 0) {
        ::close(out[0]);
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        int ctl[2], ack[2];
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::pipe2(ctl, O_CLOEXEC) != 0 ||
            ::pipe2(ack, O_CLOEXEC) != 0)
            ::_exit(1);
        const pid_t ed = ::fork();
        if (ed == 0) {
            ::close(fd); // the KV's alone
            ::close(ctl[0]);
            ::close(ack[1]);
            kv_user::WriteAll(out[1], editor(KvStandIn(ctl[1], ack[0])));
            ::_exit(0);
        }
        ::close(out[1]);
        ::close(ctl[1]);
        ::close(ack[0]);
        char c = 0;
        while (::read(ctl[0], &c, 1) == 1) {
            ::flock(fd, LOCK_UN);
            (void)!::write(ack[1], &c, 1);
        }
        ::waitpid(ed, nullptr, 0);
        ::_exit(0);
    }
    ::close(out[1]);
    const std::string said = kv > 0 ? kv_user::ReadAll(out[0]) : std::string();
    ::close(out[0]);
    if (kv > 0)
        ::waitpid(kv, nullptr, 0);
    return said;
}

// What befalls the lock, or the KV, while the editor runs.
enum class Act {
    ParentUnreadable, // KV's descriptors may not be read: its hold is unproven
    Removed,
    MovedAwayAndBack,
    Written,
    LinkedAndUnlinked,
    HiddenAndRestored, // `ln` to another name and `rm`, a save between, then back the same way
    KvLetsGo,          // KV lets go of the lock's OS lock (and runs on)
    AnotherHolds,      // ... and another process takes it
    KvEnds,            // KV killed: the editor's parent is another process now
    ReplacedBeforeStart,
};
struct LockRow {
    const char *name;
    Act act;
    const char *said; // in the box; nullptr: saved without one
};
} // namespace

// Started by KV with the project's lock and KV's process number, the editor saves only while
// that KV, its parent, holds the lock's OS lock and that very file has lain at the lock's name
// without a break. Removed, moved away and back, let go of by KV or taken by another process, or
// KV gone: 存盘 writes none of the five model files and says why, keeping the edit. A write into
// the lock by another process while KV holds its OS lock, or a link made elsewhere and removed
// again, changes nothing: the model is saved. Another file at the lock's name before the editor
// held it: the model is not opened.
class KvsLock : public WorkDirMoved {
  protected:
    void Check(const LockRow &r) {
        SCOPED_TRACE(r.name);
        fs::remove_all(Par());
        fs::create_directories(Work());
        G_strWorkPath = Work().string() + "/";
        WritePortal();
        const fs::path lock = Work() / kKvWorkDirLockName, away = Work() / "away";
        WriteRaw(lock, kv_user::kGonePidText + "\nKV\nhost\n\n\n");
        struct stat held {
        }, locked{};
        ASSERT_EQ(::stat(Work().c_str(), &held), 0);
        ASSERT_EQ(::stat(lock.c_str(), &locked), 0);
        const auto models = [this] {
            std::map<std::string, std::string> m = DirBytes(Work());
            for (auto it = m.begin(); it != m.end();)
                it = it->first.rfind("P_KV", 0) == 0 ? std::next(it) : m.erase(it);
            return m;
        };
        const auto before = models();
        ASSERT_EQ(before.size(), 5u);
        if (r.act == Act::ReplacedBeforeStart) {
            WriteRaw(away, "another KV's lock\n"); // made while the lock is there: another inode
            fs::rename(away, lock);
        }
        const std::string ids = " --workdir-id=" + std::to_string(held.st_dev) + ":" +
                                std::to_string(held.st_ino) +
                                " --workdir-lock=" + std::to_string(locked.st_dev) + ":" +
                                std::to_string(locked.st_ino);
        long long other = 0; // the other process that takes the lock
        // Said: started or not ('S', 'N'), then after 存盘 the models unchanged or not ('U', 'C')
        // and the edit still to be saved or not ('M', '-'); then each box after a mark.
        const std::string said = UnderKv(lock, [&](const KvStandIn &kv) {
            const pid_t parent = ::getppid();
            std::string s;
            // The other process that writes or takes the lock meanwhile: forked now, before the
            // editor's watch thread runs, and acting at a byte from `act`.
            int act[2] = {-1, -1};
            std::unique_ptr<kv_user::Child> another;
            const auto forkAnother = [&](std::function<char()> body) {
                if (::pipe2(act, O_CLOEXEC) == 0)
                    another =
                        std::make_unique<kv_user::Child>(std::move(body), kv_user::Ids(), act[0]);
            };
            const auto actNow = [&] {
                if (act[1] >= 0)
                    (void)!::write(act[1], "g", 1);
                for (int &fd : act)
                    if (fd >= 0)
                        ::close(std::exchange(fd, -1));
                return another ? another->Result() : 'x';
            };
            switch (r.act) {
            case Act::Written:
                forkAnother([&] { return WriteRaw(lock, "written\n"), '1'; });
                break;
            case Act::HiddenAndRestored:
                forkAnother([&] {
                    fs::create_hard_link(lock, Work() / ".h");
                    fs::remove(lock);
                    WriteRaw(Work() / "P_KV_SYS_INF.PRO", "another's save\n");
                    fs::create_hard_link(Work() / ".h", lock);
                    fs::remove(Work() / ".h");
                    return '1';
                });
                break;
            case Act::AnotherHolds:
                forkAnother([&] {
                    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
                    WriteRaw(dir / "taker", std::to_string(::getpid()));
                    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
                });
                break;
            default:
                break;
            }
            const bool started = TheApp().InitInstance(
                "8311 " + G_strWorkPath + " P" + ids + " --kv-process=" + std::to_string(parent),
                dir.string());
            s += started ? "S" : "N";
            view = started ? qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView()) : nullptr;
            if (view) {
                Edit();
                switch (r.act) {
                case Act::Removed:
                    fs::remove(lock);
                    break;
                case Act::MovedAwayAndBack:
                    fs::rename(lock, away);
                    fs::rename(away, lock);
                    break;
                case Act::Written:
                    actNow();
                    break;
                case Act::LinkedAndUnlinked:
                    fs::create_hard_link(lock, Par() / "backup.lock");
                    fs::remove(Par() / "backup.lock");
                    break;
                case Act::HiddenAndRestored:
                    actNow();
                    break;
                case Act::KvLetsGo:
                    kv.LetGo();
                    break;
                case Act::AnotherHolds:
                    kv.LetGo();
                    s += actNow() == '1' ? "" : "?";
                    s += ReadRaw(dir / "taker") + ";";
                    break;
                case Act::KvEnds:
                    ::kill(parent, SIGKILL);
                    for (int i = 0; i < 5000 && ::getppid() == parent; ++i)
                        ::usleep(1000);
                    break;
                case Act::ParentUnreadable:
                    KvHideFdinfoOf(parent);
                    break;
                case Act::ReplacedBeforeStart:
                    break;
                }
                const auto unchanged = models();
                if (!view->RunCommand(kCmdSaveModel))
                    s += "?";
                QApplication::processEvents();
                s += models() == unchanged ? "U" : "C";
                s += view->modified ? "M" : "-";
                view->modified = false;
            } else {
                s += TheApp().Frame()->ActiveView() ? "V" : "";
            }
            for (const auto &q : answers.questions)
                s += kBoxMark + q.text;
            TheApp().ExitInstance();
            actNow(); // one never started ends now
            return s;
        });
        ASSERT_FALSE(said.empty());
        std::string state = said.substr(0, said.find(kBoxMark));
        const std::string boxes = said.substr(state.size());
        if (r.act == Act::AnotherHolds) {
            const size_t semi = state.find(';');
            ASSERT_NE(semi, std::string::npos) << state;
            ASSERT_NE(state[1], '?') << "the other process took the lock";
            other = std::stoll(state.substr(1, semi - 1));
            state = state.substr(0, 1) + state.substr(semi + 1);
        }
        if (r.act == Act::ReplacedBeforeStart) {
            EXPECT_EQ(state, "N");
            EXPECT_NE(boxes.find(r.said), std::string::npos) << boxes;
            EXPECT_EQ(boxes.find(kBoxMark, 1), std::string::npos) << "one box";
            EXPECT_EQ(models(), before);
        } else if (r.said) {
            EXPECT_EQ(state, "SUM") << "no model file written, the edit still to be saved";
            EXPECT_NE(boxes.find(r.said), std::string::npos) << boxes;
            EXPECT_NE(boxes.find("五个模型文件都没有写入"), std::string::npos) << boxes;
            EXPECT_EQ(boxes.find(kBoxMark, 1), std::string::npos) << "one box";
            if (r.act == Act::ParentUnreadable) // unproven, never told as held by another
                EXPECT_EQ(boxes.find("不是启动本程序的KV"), std::string::npos) << boxes;
            if (r.act == Act::AnotherHolds)
                EXPECT_NE(boxes.find("进程号" + std::to_string(other) + "）"), std::string::npos)
                    << boxes;
        } else {
            EXPECT_EQ(state, "SC-") << "saved";
            EXPECT_EQ(boxes, "");
        }
    }
};

TEST_F(KvsLock, ASaveAfterKvsLockWentWritesNoModelFile) {
    const LockRow rows[] = {
        {"removed", Act::Removed, "已被删除或换成了另一个文件"},
        {"moved away and back", Act::MovedAwayAndBack, "已被另一个进程移动、替换或改写"},
        {"written by another process while KV holds its OS lock", Act::Written, nullptr},
        {"linked elsewhere and unlinked", Act::LinkedAndUnlinked, nullptr},
        {"let go of by KV", Act::KvLetsGo, "已没有被任何程序锁定"},
        {"taken by another process", Act::AnotherHolds, "锁定，不是启动本程序的KV"},
        {"KV ended", Act::KvEnds, "已经结束"},
        {"KV's descriptors unreadable", Act::ParentUnreadable,
         "正被锁定，但无法证明锁定它的是启动本程序的KV"},
        {"another file there before the editor held it", Act::ReplacedBeforeStart,
         "已被删除或换成了另一个文件"},
    };
    for (const LockRow &r : rows)
        Check(r);
}

// A name of the lock hidden by `ln` and `rm` while another KV opens, saves and closes the project,
// then put back: the lock's name let go of KV's file for a while, and 存盘 writes nothing.
TEST_F(KvsLock, ANameHiddenAndRestoredRefusesTheSave) {
    Check({"hidden and restored", Act::HiddenAndRestored, "锁定文件"});
}
