// Loadpad writes its model files only into the work directory it was started on: when that folder
// was renamed, replaced by another at its path or lost its parent to a file, neither folder is
// written and the user is told both places; 存盘 keeps the edit to be saved, while 返回 and ✕,
// which cannot save it anywhere, say so once and close. A path that cannot be looked at for a
// moment, or a full disk, is no move: the save goes on or fails as any save, and the editor stays.
// Started by KV with the identity of the folder KV holds, it opens nothing where the path names
// another folder by then.
#include "tests/loadpad/editor_host.h"

#include "corekit/workdir_id.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>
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
        // editor open, then each box after a mark.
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

// Started by KV with the project's lock, the editor saves only while that very file lies at the
// lock's name and no other process moved or wrote it. Removed, moved away and back, or written by
// another process: 存盘 writes none of the five model files and says why, keeping the edit. A link
// made elsewhere and removed again changes nothing: the model is saved. Another file at the lock's
// name before the editor held it: the model is not opened.
TEST_F(WorkDirMoved, ASaveAfterKvsLockWentWritesNoModelFile) {
    enum class Act { Removed, MovedAwayAndBack, Written, LinkedAndUnlinked, ReplacedBeforeStart };
    struct Row {
        const char *name;
        Act act;
        const char *said; // in the box; nullptr: saved without one
    };
    const Row rows[] = {
        {"removed", Act::Removed, "已被删除或换成了另一个文件"},
        {"moved away and back", Act::MovedAwayAndBack, "已被另一个进程移动、替换或改写"},
        {"written by another process", Act::Written, "已被另一个进程移动、替换或改写"},
        {"linked elsewhere and unlinked", Act::LinkedAndUnlinked, nullptr},
        {"another file there before the editor held it", Act::ReplacedBeforeStart,
         "已被删除或换成了另一个文件"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(Par());
        fs::create_directories(Work());
        G_strWorkPath = Work().string() + "/";
        WritePortal();
        const fs::path lock = Work() / kKvWorkDirLockName, away = Work() / "away";
        WriteRaw(lock, "4711\nKV\nhost\n\n\n");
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
        const bool started =
            TheApp().InitInstance("8311 " + G_strWorkPath + " P" + ids, dir.string());
        if (r.act == Act::ReplacedBeforeStart) {
            EXPECT_FALSE(started);
            ASSERT_EQ(answers.questions.size(), 1u);
            EXPECT_NE(answers.questions[0].text.find(r.said), std::string::npos)
                << answers.questions[0].text;
            EXPECT_EQ(TheApp().Frame()->ActiveView(), nullptr);
        } else {
            ASSERT_TRUE(started);
            QApplication::processEvents();
            view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
            ASSERT_NE(view, nullptr);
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
                ASSERT_EQ(kv_user::RunChar({}, [&] { return WriteRaw(lock, "written\n"), '1'; }),
                          '1');
                break;
            case Act::LinkedAndUnlinked:
                fs::create_hard_link(lock, Par() / "backup.lock");
                fs::remove(Par() / "backup.lock");
                break;
            case Act::ReplacedBeforeStart:
                break;
            }
            Take(Road::kSave, view, answers);
            if (r.said) {
                EXPECT_EQ(models(), before) << "no model file written";
                ASSERT_EQ(answers.questions.size(), 1u);
                const std::string &box = answers.questions[0].text;
                EXPECT_NE(box.find(r.said), std::string::npos) << box;
                EXPECT_NE(box.find("五个模型文件都没有写入"), std::string::npos) << box;
                EXPECT_TRUE(view->modified) << "the edit is still to be saved";
            } else {
                EXPECT_TRUE(answers.questions.empty());
                EXPECT_NE(models(), before) << "saved";
                EXPECT_FALSE(view->modified);
            }
            view->modified = false;
        }
        TheApp().ExitInstance();
        answers.questions.clear();
        view = nullptr;
    }
}
