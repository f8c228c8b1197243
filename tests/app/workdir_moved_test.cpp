// A KV writes into its project only while the work path names the directory it opened: a folder
// renamed, moved or replaced (a new folder at the old path, a parent replaced by a file, a symbolic
// link pointed elsewhere) is written at neither path; the user is told in one box, the project
// closes, and the path dialog offers where the folder went. A folder with no lock, one reached
// through a link or another spelling of its path that still lead to it, or a path that cannot be
// looked at for a moment, works as before.
#include "app/childframes.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/projectdlgs.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/run_files.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "services/itemdata.h"
#include "tests/folderkit/lock_holder.h"
#include "tests/support/app_env.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"
#include "winapi.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {
namespace fs = std::filesystem;

constexpr int kType = 0; // 顶板, whose command the test registers

// What a project folder holds, its lock and the lock's record aside: those are the lock's own
// business (a release that removes only its own file is tested with the lock).
std::map<std::string, std::string> ProjectBytes(const std::string &dir) {
    std::map<std::string, std::string> bytes = DirBytes(dir);
    bytes.erase(kWorkDirLockName);
    bytes.erase(kWorkDirLockRecordName);
    return bytes;
}

class WorkDirMoved : public ::testing::Test {
  public: // reached by the rows' steps
    void SetUp() override {
        env_.SetUp();
        if (HasFatalFailure())
            return;
        root_ = env_.root.path().toStdString() + "/";
        G_strWorkPath.clear();
        G_bFirstOpen = 1;
        G_bSwitchVariant = 0;
        G_GongChengXinXi.Assign(nullptr);
        // The module writes the item's data file: a write the guard must stop.
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [this](CMainFrame &) {
            ++runs_;
            KvWriteTextFile(ItemDataPath(G_ShellState.itemBase), "算过\n");
        });
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) { return Answer(d); });
        frame_ = std::make_unique<CMainFrame>();
        frame_->show();
    }
    void TearDown() override {
        frame_.reset();
        KvReleaseWorkDirLock();
        KvSetLockWatchRefused(0);
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, nullptr);
        env_.TearDown();
    }

    int Answer(QDialog *d) {
        if (auto *t = dynamic_cast<CTabKvAppCfg *>(d)) {
            offered_.push_back(t->Value(1)->text().toStdString());
            if (offered_.size() > 50)
                return IDCANCEL; // a folder refused again and again: the test has failed
            if (!typePath_.empty()) {
                const QString p = QString::fromStdString(typePath_);
                t->Value(1)->setText(p);
                emit t->Value(1)->textEdited(p);
            }
            return confirmPath_ ? IDOK : IDCANCEL;
        }
        if (auto *n = dynamic_cast<CDlgNeiRong *>(d)) {
            for (int i = 0; i < n->List()->count(); ++i)
                n->List()->item(i)->setSelected(i == kType);
            n->OkButton()->click();
            return IDOK;
        }
        return IDCANCEL;
    }

    // Opens the project at `path` through the path dialog, as the user types it.
    void Open(const std::string &path) {
        typePath_ = path;
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        typePath_.clear();
        ASSERT_EQ(frame_->m_bProjectOpen, 1) << path;
        ASSERT_NE(Bar(), nullptr);
    }
    CItemBar *Bar() const {
        for (QMdiSubWindow *w : frame_->MdiArea()->subWindowList())
            if (auto *f = qobject_cast<CSplitterFrame *>(w))
                return qobject_cast<CItemBar *>(f->ItemBar());
        return nullptr;
    }
    // A project folder of its own: a project file listing item 7 of the type, with its data.
    std::string MakeProject(const std::string &name) {
        const std::string dir = root_ + name + "/";
        fs::create_directories(dir);
        CGongCheng prj;
        prj.m_nSelected[kType] = 1;
        prj.m_nCount[kType] = 1;
        prj.m_nNumber[kType][0] = 7;
        EXPECT_TRUE(KvWriteBinaryFile(dir + CGongCheng::kFileName, prj.ToBytes()));
        EXPECT_EQ(CGongChengXinXi().WriteFile((dir + kInfoFileName).c_str()), 1);
        EXPECT_TRUE(KvWriteTextFile(dir + "&KV_0007.DAT", "乙的项目\n"));
        return dir;
    }
    void DeleteWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    KvAppTestEnv env_;
    std::string root_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
    std::vector<std::string> offered_; // the path cell as each path dialog opened
    std::string typePath_;             // typed into the path cell ("" keeps the offered one)
    bool confirmPath_ = true;
    int runs_ = 0;
};

// How the folder opened stops being the one its path names. Returns the folders to watch.
struct Away {
    const char *name;
    // Made before opening: the path to open and where the folder opened will be found after.
    std::function<std::pair<std::string, std::string>(WorkDirMoved &, const std::string &root)>
        make;
    // Done while the project is open; the folders that must not change from then on.
    std::function<std::vector<std::string>(WorkDirMoved &, const std::string &root,
                                           std::optional<OtherHolder> &second)>
        move;
    // A second KV, forked before any project opens (no thread runs beside this one then), takes
    // the lock of the folder made at "P" when `move` starts it.
    bool secondKv = false;
};

} // namespace

TEST_F(WorkDirMoved, ARenamedOrReplacedFolderIsWrittenAtNeitherPathAndTheProjectCloses) {
    const auto renamed = [](WorkDirMoved &, const std::string &root) {
        return std::make_pair(root + "P/", root + "P-old/");
    };
    const Away ways[] = {
        {"renamed, a new folder at its path", renamed,
         [](WorkDirMoved &t, const std::string &root, std::optional<OtherHolder> &) {
             fs::rename(root + "P", root + "P-old");
             return std::vector<std::string>{root + "P-old/", t.MakeProject("P")};
         }},
        {"renamed, the new folder opened by a second KV", renamed,
         [](WorkDirMoved &t, const std::string &root, std::optional<OtherHolder> &second) {
             fs::rename(root + "P", root + "P-old");
             const std::string b = t.MakeProject("P");
             second->Start();
             EXPECT_TRUE(second->Locked());
             return std::vector<std::string>{root + "P-old/", b};
         },
         true},
        {"renamed, nothing at its path", renamed,
         [](WorkDirMoved &, const std::string &root, std::optional<OtherHolder> &) {
             fs::rename(root + "P", root + "P-old");
             return std::vector<std::string>{root + "P-old/"};
         }},
        {"moved into another folder",
         [](WorkDirMoved &, const std::string &root) {
             return std::make_pair(root + "P/", root + "archive/P/");
         },
         [](WorkDirMoved &, const std::string &root, std::optional<OtherHolder> &) {
             fs::create_directories(root + "archive");
             fs::rename(root + "P", root + "archive/P");
             return std::vector<std::string>{root + "archive/P/"};
         }},
        {"a parent replaced by a file",
         [](WorkDirMoved &, const std::string &root) {
             return std::make_pair(root + "par/P/", root + "par-old/P/");
         },
         [](WorkDirMoved &, const std::string &root, std::optional<OtherHolder> &) {
             fs::rename(root + "par", root + "par-old");
             EXPECT_TRUE(KvWriteTextFile(root + "par", "x\n"));
             return std::vector<std::string>{root + "par-old/P/"};
         }},
        {"a symbolic link pointed at another project",
         [](WorkDirMoved &, const std::string &root) {
             fs::create_directories(root + "real");
             fs::create_directory_symlink(root + "real", root + "link");
             return std::make_pair(root + "link/", root + "real/");
         },
         [](WorkDirMoved &t, const std::string &root, std::optional<OtherHolder> &) {
             const std::string real2 = t.MakeProject("real2");
             fs::remove(root + "link");
             fs::create_directory_symlink(root + "real2", root + "link");
             return std::vector<std::string>{root + "real/", real2};
         }},
    };
    std::optional<OtherHolder> secondKv; // forked before any project opens
    secondKv.emplace(root_ + "P/" + kWorkDirLockName, OtherHolder::Later{});
    for (const Away &way : ways) {
        SCOPED_TRACE(way.name);
        const std::string root = root_ + std::to_string(&way - ways) + "/";
        fs::create_directories(root);
        const auto [path, whereNow] = way.make(*this, root);
        std::optional<OtherHolder> none;
        std::optional<OtherHolder> &second = way.secondKv ? secondKv : none;
        Open(path);
        Bar()->OnCommand(CItemBar::ID_ADD); // one item, written where it was opened
        ASSERT_EQ(runs_, 1);
        ASSERT_EQ(G_GongCheng.m_nCount[kType], 1);
        responder_.questions.clear();

        const std::vector<std::string> watched = way.move(*this, root, second);
        std::vector<std::map<std::string, std::string>> before;
        for (const std::string &d : watched)
            before.push_back(ProjectBytes(d));
        const auto secondsBefore = DirBytes(watched.back()); // its lock and record too

        Bar()->OnCommand(CItemBar::ID_ADD);
        EXPECT_EQ(runs_, 1) << "the module never ran";
        for (size_t k = 0; k < watched.size(); ++k)
            EXPECT_EQ(ProjectBytes(watched[k]), before[k]) << watched[k];
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &box = responder_.questions[0].text;
        EXPECT_NE(box.find("“" + path + "”"), std::string::npos) << box;
        EXPECT_NE(box.find("“" + whereNow + "”"), std::string::npos) << box;
        EXPECT_NE(box.find("工程已关闭"), std::string::npos) << box;
        EXPECT_EQ(frame_->m_bProjectOpen, 0);
        DeleteWindows();
        EXPECT_TRUE(frame_->MdiArea()->subWindowList().isEmpty());
        if (second) {
            // The first KV let go of its own lock only: the second's lock and record stay, and a
            // third KV is refused.
            EXPECT_EQ(DirBytes(watched.back()), secondsBefore);
            EXPECT_FALSE(KvLockWorkDir(watched.back()));
            ASSERT_EQ(responder_.questions.size(), 2u);
            responder_.questions.pop_back();
        }

        // Nothing else runs until a project is opened; a command of the closed project writes
        // nothing.
        EXPECT_TRUE(frame_->OnCommand(kvid::ID_CALC_ROOF_SLAB));
        EXPECT_EQ(runs_, 1);
        for (size_t k = 0; k < watched.size(); ++k)
            EXPECT_EQ(ProjectBytes(watched[k]), before[k]) << watched[k];

        // The path dialog offers where the folder went, and it opens there as any folder does.
        second.reset();
        Open(std::string());
        EXPECT_EQ(offered_.back(), whereNow);
        EXPECT_EQ(G_strWorkPath, whereNow);
        EXPECT_EQ(G_GongCheng.m_nCount[kType], 1);
        Bar()->OnCommand(CItemBar::ID_ADD);
        EXPECT_EQ(runs_, 2);
        EXPECT_EQ(G_GongCheng.m_nCount[kType], 2);
        EXPECT_TRUE(if_file_exist((whereNow + "Kavrell.PRJ").c_str()));
        EXPECT_EQ(responder_.questions.size(), 1u);
        frame_->CloseAllDocuments();
        runs_ = 0;
        responder_.questions.clear();
    }
}

// Each road the guard watches: a command of the frame or of an item window, an item window's
// close, and ending the program. Each writes nothing and closes the project with one box.
TEST_F(WorkDirMoved, EveryRoadThatWritesIsGuarded) {
    struct Road {
        const char *name;
        std::function<void(WorkDirMoved &)> act;
    };
    const Road roads[] = {
        {"计算 in an item window",
         [](WorkDirMoved &t) { t.Bar()->OnCommand(CItemBar::ID_COMPUTE); }},
        {"删除 in an item window",
         [](WorkDirMoved &t) {
             t.responder_.Answer(IDYES);
             t.Bar()->OnCommand(CItemBar::ID_DELETE);
         }},
        {"选择计算项目", [](WorkDirMoved &t) { t.frame_->OnCommand(kvid::ID_SELECT_ITEMS); }},
        {"the item window closed",
         [](WorkDirMoved &t) { t.frame_->MdiArea()->subWindowList().front()->close(); }},
        {"退出", [](WorkDirMoved &t) { t.frame_->OnCommand(kvid::ID_APP_EXIT); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const std::string root = root_ + std::to_string(&road - roads) + "/";
        fs::create_directories(root);
        Open(root + "P/");
        Bar()->OnCommand(CItemBar::ID_ADD);
        ASSERT_EQ(runs_, 1);
        responder_.questions.clear();
        fs::rename(root + "P", root + "P-old");
        const std::string b = MakeProject("P");
        const auto oldBefore = ProjectBytes(root + "P-old/"), newBefore = ProjectBytes(b);

        road.act(*this);
        EXPECT_EQ(runs_, 1);
        EXPECT_EQ(ProjectBytes(root + "P-old/"), oldBefore);
        EXPECT_EQ(ProjectBytes(b), newBefore);
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find("“" + root + "P-old/”"), std::string::npos);
        EXPECT_EQ(frame_->m_bProjectOpen, 0);
        DeleteWindows();
        EXPECT_TRUE(frame_->MdiArea()->subWindowList().isEmpty());

        frame_.reset();
        frame_ = std::make_unique<CMainFrame>();
        frame_->show();
        runs_ = 0;
        responder_.questions.clear();
    }
}

// The project's lock let go while an item's run computed (moved away after the run's check and
// its data's write): the run writes no result and says so in one box, and the project closes
// without a second; nothing done meanwhile, the same run lands without a box.
TEST_F(WorkDirMoved, ARunWhoseLockLetGoIsToldOnceAndTheProjectCloses) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the lock moved away" : "nothing done");
        const std::string root = root_ + (lost ? "lost/" : "held/");
        fs::create_directories(root);
        Open(root + "P/");
        Bar()->OnCommand(CItemBar::ID_ADD);
        ASSERT_EQ(runs_, 1);
        const std::string lock = root + "P/" + kWorkDirLockName;
        std::string book;
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [&](CMainFrame &) {
            const std::string base = G_ShellState.itemBase, dat = ItemDataPath(base);
            book = KvWorkFilePath((base + ".RTF").c_str());
            KvRunFiles run;
            run.SetItem(base);
            run.Add(dat);
            run.AddResult(book);
            if (!run.CheckWritable())
                return;
            run.Written(dat, KvWriteTextFile(dat, "算过\n"));
            if (lost) // while it computes
                fs::rename(lock, lock + ".away");
            run.Written(book, KvWriteTextFile(book, "计算书", KvWriteKind::Book));
            run.RemoveUnwrittenResults();
            run.EndNote();
            run.TellFailures();
        });
        responder_.questions.clear();
        Bar()->OnCommand(CItemBar::ID_COMPUTE);
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [this](CMainFrame &) {
            ++runs_;
            KvWriteTextFile(ItemDataPath(G_ShellState.itemBase), "算过\n");
        });
        EXPECT_EQ(fs::exists(book), !lost);
        EXPECT_EQ(frame_->m_bProjectOpen, lost ? 0 : 1);
        if (lost) {
            ASSERT_EQ(responder_.questions.size(), 1u) << "one box for one loss";
            const std::string &said = responder_.questions[0].text;
            EXPECT_NE(said.find("在本次计算期间"), std::string::npos) << said;
            EXPECT_EQ(said.find("为免写错地方"), std::string::npos) << said;
            DeleteWindows();
        } else {
            EXPECT_TRUE(responder_.questions.empty());
        }
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>();
        frame_->show();
        EXPECT_EQ(responder_.questions.size(), lost ? 1u : 0u) << "a normal close tells nothing";
        runs_ = 0;
    }
}

// The guard never misfires: a folder where no lock can be made, a symbolic link that still leads
// to the folder, and another spelling of its path all work as before, without a box.
TEST_F(WorkDirMoved, AFolderThatStaysWorksAsBefore) {
    struct Stay {
        const char *name;
        // The folder made; returns the path to open it by.
        std::function<std::string(const std::string &dir)> make;
        bool readOnly = false; // then the module only reads
    };
    const Stay stays[] = {
        {"no lock possible (read-only)",
         [](const std::string &dir) {
             kv_seam::DenyWrite(dir);
             return dir;
         },
         true},
        {"through a symbolic link",
         [](const std::string &dir) {
             const std::string link = dir.substr(0, dir.size() - 1) + "-link";
             fs::create_directory_symlink(dir, link);
             return link + "/";
         }},
        {"through another spelling of its path",
         [](const std::string &dir) { return dir + "../P"; }},
    };
    for (const Stay &stay : stays) {
        SCOPED_TRACE(stay.name);
        kv_seam::Scope seam;
        const std::string dir = MakeProject(std::to_string(&stay - stays) + "/P");
        const std::string path = stay.make(dir);
        Open(path);
        EXPECT_TRUE(KvProjectDirHolds());
        if (stay.readOnly) {
            RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [this](CMainFrame &) { ++runs_; });
            Bar()->OnCommand(CItemBar::ID_COMPUTE);
            frame_->OnCommand(kvid::ID_SELECT_ITEMS); // the same types: nothing to write
        } else {
            Bar()->OnCommand(CItemBar::ID_ADD);
            EXPECT_EQ(G_GongCheng.m_nCount[kType], 2);
            EXPECT_TRUE(if_file_exist((dir + "&KV_0001.dat").c_str()));
        }
        EXPECT_EQ(runs_, 1);
        EXPECT_EQ(frame_->m_bProjectOpen, 1);
        EXPECT_TRUE(responder_.questions.empty()) << responder_.questions[0].text;
        frame_->CloseAllDocuments();
        runs_ = 0;
        responder_.questions.clear();
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [this](CMainFrame &) {
            ++runs_;
            KvWriteTextFile(ItemDataPath(G_ShellState.itemBase), "算过\n");
        });
    }
}

// A path that cannot be looked at for a moment (a parent its user may not search, an I/O error
// of a share) says nothing of where the folder is: the commands go on, a step that then fails is
// told as such, nothing is closed or lost, and once the path answers again the project works as
// before. Run as the folder's owner, not root, whom modes do not stop.
TEST_F(WorkDirMoved, APathThatCannotBeLookedAtForAMomentClosesNothing) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the processes forked here
    constexpr uid_t kNobody = 65534;
    constexpr char kBoxMark = '\x1e'; // before each box the child reports
    struct Moment {
        const char *name;
        // In the child while the project is open: the path stops answering.
        std::function<void(const std::string &par, const std::string &dir)> hide;
        int addedWhileHidden; // items 新增 makes meanwhile
        const char *told;     // the box of 新增 meanwhile ("" none)
    };
    const Moment moments[] = {
        // The items are listed in the folder held, whatever its path's parents allow.
        {"a parent made unsearchable",
         [](const std::string &par, const std::string &) { ::chmod(par.c_str(), 0); }, 1, ""},
        {"an I/O error at the folder's path",
         [](const std::string &, const std::string &dir) { kv_seam::FailStat(dir); }, 1, ""},
    };
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0); // reachable for the folder's owner
    for (const Moment &m : moments) {
        SCOPED_TRACE(m.name);
        const std::string par = root_ + std::to_string(&m - moments) + "/par";
        const std::string dir = MakeProject(std::to_string(&m - moments) + "/par/P");
        Open(dir);
        for (const fs::path &p : {fs::path(par), fs::path(dir)})
            ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
        for (const fs::directory_entry &e : fs::directory_iterator(dir))
            ASSERT_EQ(::chown(e.path().c_str(), kNobody, kNobody), 0);
        responder_.questions.clear();
        const auto before = DirBytes(dir);

        // Said by the child: items made while hidden, then whether the project is open after
        // each 新增, the items then, the windows, and each box after a mark.
        const std::string said = kv_user::Run({kNobody, kNobody, {}}, [&] {
            m.hide(par, dir);
            Bar()->OnCommand(CItemBar::ID_ADD);
            std::string s = std::to_string(G_GongCheng.m_nCount[kType] - 1) +
                            (frame_->m_bProjectOpen && KvProjectDirHolds() ? " open" : " closed");
            ::chmod(par.c_str(), 0755);
            kv_seam::Reset();
            Bar()->OnCommand(CItemBar::ID_ADD);
            s += (frame_->m_bProjectOpen ? " open " : " closed ") +
                 std::to_string(G_GongCheng.m_nCount[kType]) + " " +
                 std::to_string(frame_->MdiArea()->subWindowList().size());
            for (const auto &q : responder_.questions)
                s += kBoxMark + q.text;
            return s;
        });
        const std::string state = said.substr(0, said.find(kBoxMark));
        const std::string boxes = said.substr(state.size());
        EXPECT_EQ(state, std::to_string(m.addedWhileHidden) + " open open " +
                             std::to_string(m.addedWhileHidden + 2) + " 1");
        if (*m.told) {
            EXPECT_NE(boxes.find(m.told), std::string::npos) << boxes;
            EXPECT_EQ(boxes.find(kBoxMark, 1), std::string::npos) << "one box: " << boxes;
        } else {
            EXPECT_EQ(boxes, "");
        }
        // Nothing was lost: what was there stays (the project file aside, which lists the new
        // items), the lock too, and the items made are written.
        const auto after = DirBytes(dir);
        for (const auto &[name, bytes] : before) {
            if (name != CGongCheng::kFileName) {
                EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", bytes) << name;
            }
        }
        EXPECT_TRUE(after.count("&KV_0001.dat"));
        frame_->CloseAllDocuments();
        KvReleaseWorkDirLock();
    }
}
