// A rigid-frame item added in its item window and modelled in the built layout
// editor: computed without supports, the user reads that the frame is a
// mechanism; left with 返回 before any calculation, the item and its model stay;
// the editor writes into no folder but the one the project holds.
#include "beams/gj_record.h"
#include "beams/ui/dlg_gj.h"
#include "beams/ui/dlg_lxl.h"

#include "app/gongcheng.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "tests/support/closed_dialog.h"
#include "tests/support/item_road.h"
#include "winapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#ifdef KV_PROGRAM_DIR
namespace {

constexpr int kRigidFrameType = 10; // 刚架 in the default item-type table

// Each file of a folder by name: its bytes as the file layer reads them.
std::map<std::string, std::string> FolderBytes(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        std::string bytes;
        KvReadBinaryFile(e.path().string(), bytes);
        files[e.path().filename().string()] = bytes;
    }
    return files;
}

// The editor run from the dialog, then 返回 where the dialog is still open, as the user would
// next: the dialog's result where it closed meanwhile (with the project), -1 else.
int ModelThenReturn(CDlgGangJia &dlg) {
    bool closed = false;
    QObject::connect(&dlg, &QDialog::finished, [&closed] { closed = true; });
    dlg.OnModel();
    if (!closed)
        dlg.OnOK();
    return closed ? dlg.result() : -1;
}

class GjRoad : public KvItemRoadTest<CDlgGangJia> {
  protected:
    void SetUp() override {
        G_GjJs = GJ_JS_STRUCT();
        RegisterBeamCommands();
        if (!StartFrame())
            return;
        G_GongCheng.m_nSelected[kRigidFrameType] = 1;
        frame_->OnProjectMode();
    }
    void TearDown() override {
        for (int cmd : {33118, 33119, 33120, 33121})
            RegisterCalcCommand(cmd, nullptr);
        KvItemRoadTest::TearDown();
    }
    // The dialog went with the project, told in one box that says the project closed: that box's
    // text ("" where there was not exactly one).
    std::string ClosedWithTheProject(int result) {
        EXPECT_EQ(result, QDialog::Rejected) << "closed with the project";
        EXPECT_EQ(frame_->m_bProjectOpen, 0);
        EXPECT_EQ(responder_.questions.size(), 1u);
        if (responder_.questions.size() != 1)
            return {};
        const std::string &box = responder_.questions[0].text;
        EXPECT_NE(box.find("工程已关闭"), std::string::npos) << box;
        return box;
    }
    // Names in the work directory that begin with `prefix`, in any case.
    static std::vector<std::string> WorkFiles(const std::string &prefix) {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(G_strWorkPath)) {
            std::string name = e.path().filename().string(), head = name.substr(0, prefix.size());
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            if (head == prefix)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Two columns and a beam, no support and no load, for the editor to save
    // as the item's model.
    static std::string WritePortal() {
        const std::string model = G_strWorkPath + "../frame.txt";
        EXPECT_TRUE(KvWriteTextFile(model, "LAYOUT,1\n"
                                           "NODE,1,0,0\nNODE,2,6,0\nNODE,3,0,4\nNODE,4,6,4\n"
                                           "MEMBER,1,1,3,1,30,400,400,0,0,0\n"
                                           "MEMBER,2,2,4,1,30,400,400,0,0,0\n"
                                           "MEMBER,3,3,4,1,30,400,400,0,0,0\n"
                                           "END\n"));
        return model;
    }
    // 刚架建模 in the built layout editor, which saves `model` as the item's.
    static void DrawModel(CDlgGangJia &dlg, const std::string &model) {
        const std::string exe = G_strExePath;
        G_strExePath = std::string(KV_PROGRAM_DIR) + "/";
        setenv("KV_LAYOUT_MODEL", model.c_str(), 1);
        dlg.OnModel();
        unsetenv("KV_LAYOUT_MODEL");
        G_strExePath = exe;
    }
};

TEST_F(GjRoad, FrameWithoutSupportsIsAMechanismAndTheModelledItemStays) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    // Another item's file, a name that only begins like the item's, a project file.
    const std::vector<std::string> others{"&KV_0010_KV_StrLdA-1.DAT", "&KV_00010.txt",
                                          "&KV_0001x.txt", "GCXX.BOX"};
    for (const std::string &name : others)
        ASSERT_TRUE(KvWriteTextFile(G_strWorkPath + name, "x\n"));
    const std::string model = WritePortal();
    std::vector<std::pair<int, std::string>> messages;
    const KvMessageSink window =
        SetMessageSink([&](int c, const std::string &t) { messages.emplace_back(c, t); });
    std::string base;
    std::vector<std::string> written; // the item's files just before the dialog closed
    onDialog_ = [&](CDlgGangJia &dlg) {
        base = dlg.m_pRecord->m_strFileName;
        DrawModel(dlg, model);
        dlg.OnCompute();
        written = WorkFiles("&KV_0001");
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    SetMessageSink(window);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(base, "&KV_0001");

    // The solver's reason reaches the message window, ahead of any read error.
    const auto at = [&](const std::string &text) {
        return std::find_if(messages.begin(), messages.end(),
                            [&](const auto &m) { return m.second == text; }) -
               messages.begin();
    };
    const auto mechanism = at("框架结构为机构(约束不足), 无法计算 !");
    ASSERT_LT(mechanism, std::ptrdiff_t(messages.size()));
    EXPECT_EQ(messages[mechanism].first, 301);
    EXPECT_GE(at("读入梁内力信息时发生错误"), mechanism);

    // The run wrote files of the item (the editor's model at least): the user's
    // model keeps the item, with every one of its files, and nothing else went.
    EXPECT_NE(std::find(written.begin(), written.end(), "&KV_0001_KV_StrLdA-1.DAT"), written.end());
    EXPECT_EQ(G_GongCheng.m_nCount[kRigidFrameType], 1);
    EXPECT_EQ(bar->Items()->count(), 1);
    for (const std::string &name : written)
        EXPECT_TRUE(if_file_exist((G_strWorkPath + name).c_str())) << name;
    for (const std::string &name : others)
        EXPECT_TRUE(if_file_exist((G_strWorkPath + name).c_str())) << name;
}

// 新增, 刚架建模 with a frame drawn and saved, then 返回 without 刚架计算: the
// item stays in the list with its data file and every model file, byte for
// byte, and nothing is asked (the values did not change).
TEST_F(GjRoad, NewItemLeftWithItsSavedModelIsKept) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    const std::string model = WritePortal();
    std::vector<std::pair<std::string, std::string>> left; // the item's files at 返回
    onDialog_ = [&](CDlgGangJia &dlg) {
        DrawModel(dlg, model);
        for (const std::string &name : WorkFiles("&KV_0001")) {
            std::string bytes;
            EXPECT_TRUE(KvReadBinaryFile(G_strWorkPath + name, bytes)) << name;
            left.emplace_back(name, bytes);
        }
        dlg.OnOK(); // 返回
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_TRUE(responder_.questions.empty());
    ASSERT_GT(left.size(), 1u); // the data file and the model
    EXPECT_EQ(G_GongCheng.m_nCount[kRigidFrameType], 1);
    EXPECT_EQ(bar->Items()->count(), 1);
    std::vector<std::string> names;
    for (const auto &[name, bytes] : left) {
        std::string now;
        EXPECT_TRUE(KvReadBinaryFile(G_strWorkPath + name, now)) << name;
        EXPECT_EQ(now, bytes) << name;
        names.push_back(name);
    }
    EXPECT_EQ(WorkFiles("&KV_0001"), names);
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0001_KV_StrLdA-1.DAT").c_str()));
}

// The project's folder renamed while the editor runs (the editor tells the move itself): back in
// KV the project closes with one box, the dialog with it, without asking to save changes that can
// be saved nowhere, and neither folder is written.
TEST_F(GjRoad, AFolderMovedWhileTheEditorRunsClosesTheProjectWithOneBox) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    const std::string work = G_strWorkPath, moved = work.substr(0, work.size() - 1) + "-old/";
    KvNoteOpenedWorkDir(work);
    const std::string exe = G_strExePath;
    G_strExePath = work + "../tools/";
    MakeDirectory(G_strExePath.c_str());
    { // a stand-in editor that moves the folder it was started on
        std::ofstream(G_strExePath + "Loadpad")
            << "#!/bin/sh\nmv \"$(printf '%s' \"$2\" | tr '|' ' ')\" \"" << moved << "\"\n";
    }
    std::filesystem::permissions(G_strExePath + "Loadpad", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> before; // the folder just before the editor ran
    int result = -1;
    onDialog_ = [&](CDlgGangJia &dlg) {
        dlg.m_pRecord->m_strName = "改过的刚架"; // a change 返回 would ask to save
        before = FolderBytes(work);
        responder_.questions.clear();
        result = ModelThenReturn(dlg);
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    G_strExePath = exe;
    const std::string box = ClosedWithTheProject(result);
    EXPECT_NE(box.find("“" + moved + "”"), std::string::npos) << box;
    EXPECT_FALSE(std::filesystem::exists(work));
    std::map<std::string, std::string> after;
    for (const auto &e : std::filesystem::directory_iterator(moved)) {
        std::string bytes;
        KvReadBinaryFile(e.path().string(), bytes);
        after[e.path().filename().string()] = bytes;
    }
    after.erase(kWorkDirLockName);
    after.erase(kWorkDirLockRecordName);
    before.erase(kWorkDirLockName);
    before.erase(kWorkDirLockRecordName);
    EXPECT_EQ(after, before);
    KvForgetOpenedWorkDir();
}

// The project's folder renamed away and another put at its path after KV started the editor, before
// the editor held it: told the folder the project holds, the editor writes into neither folder,
// and back in KV the project closes with one box.
TEST_F(GjRoad, AFolderSwappedAsTheEditorStartsIsWrittenByNeither) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    const std::string work = G_strWorkPath, moved = work.substr(0, work.size() - 1) + "-old/";
    KvNoteOpenedWorkDir(work);
    const std::string model = WritePortal();
    const std::string exe = G_strExePath;
    G_strExePath = work + "../tools/";
    MakeDirectory(G_strExePath.c_str());
    { // swaps the folder, then runs the built editor on the command line KV gave
        std::ofstream(G_strExePath + "Loadpad")
            << "#!/bin/sh\nmv \"" << work << "\" \"" << moved << "\" && mkdir \"" << work
            << "\" && exec \"" << KV_PROGRAM_DIR << "/Loadpad\" \"$@\"\n";
    }
    std::filesystem::permissions(G_strExePath + "Loadpad", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> before; // the folder just before the editor ran
    int result = -1;
    onDialog_ = [&](CDlgGangJia &dlg) {
        before = FolderBytes(work);
        responder_.questions.clear();
        setenv("KV_LAYOUT_MODEL", model.c_str(), 1);
        result = ModelThenReturn(dlg);
        unsetenv("KV_LAYOUT_MODEL");
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    G_strExePath = exe;
    ClosedWithTheProject(result);
    ASSERT_TRUE(std::filesystem::is_directory(work));
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing written at the path";
    std::map<std::string, std::string> after;
    for (const auto &e : std::filesystem::directory_iterator(moved)) {
        std::string bytes;
        KvReadBinaryFile(e.path().string(), bytes);
        after[e.path().filename().string()] = bytes;
    }
    for (const char *lock : {kWorkDirLockName, kWorkDirLockRecordName}) {
        after.erase(lock);
        before.erase(lock);
    }
    EXPECT_EQ(after, before) << "nor in the folder held";
    EXPECT_EQ(after.count("&KV_0001_KV_StrLdA-1.DAT"), 0u);
    KvForgetOpenedWorkDir();
}

// The project's lock renamed away and back by another process before 刚架建模 (the holder's check
// finds it lost): the project closes with one box, the dialog with it, as for any command; the
// editor is not started, and the item's five model files are as they were.
TEST_F(GjRoad, ALockLostBeforeModellingStartsNoEditor) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    const std::string work = G_strWorkPath;
    ASSERT_TRUE(KvLockWorkDir(work));
    const std::string exe = G_strExePath;
    G_strExePath = work + "../tools/";
    MakeDirectory(G_strExePath.c_str());
    { // a stand-in editor that says it ran and writes over the model files
        std::ofstream(G_strExePath + "Loadpad") << "#!/bin/sh\ntouch \"$0.ran\"\nfor f in "
                                                   "\"$(printf '%s' \"$2\" | tr '|' ' ')$3\"_KV*; "
                                                   "do echo x > \"$f\"; done\n";
    }
    std::filesystem::permissions(G_strExePath + "Loadpad", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> models; // the item's five model files before 刚架建模
    std::string name;
    int result = -1;
    onDialog_ = [&](CDlgGangJia &dlg) {
        name = dlg.m_pRecord->ModelName();
        for (const char *end :
             {"_StrLdA-1.DAT", "_StrLdB-1.DAT", "_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_SYS_INF.PRO"})
            EXPECT_TRUE(KvWriteTextFile(work + name + end, std::string("model ") + end + "\n"));
        for (const auto &[file, bytes] : FolderBytes(work))
            if (file.rfind(name, 0) == 0)
                models[file] = bytes;
        const std::string lock = work + kWorkDirLockName, away = work + "away";
        EXPECT_EQ(::rename(lock.c_str(), away.c_str()), 0);
        EXPECT_EQ(::rename(away.c_str(), lock.c_str()), 0);
        responder_.questions.clear();
        result = ModelThenReturn(dlg);
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    const bool ran = std::filesystem::exists(G_strExePath + "Loadpad.ran");
    G_strExePath = exe;
    ClosedWithTheProject(result);
    EXPECT_FALSE(ran) << "the editor was not started";
    ASSERT_EQ(models.size(), 5u);
    for (const auto &[file, bytes] : models) {
        std::string now;
        EXPECT_TRUE(KvReadBinaryFile(work + file, now)) << file;
        EXPECT_EQ(now, bytes) << file;
    }
    KvReleaseWorkDirLock();
    KvForgetOpenedWorkDir();
}

// 刚架建模 of a project this KV holds: the built editor, started with the lock and this KV's
// number, saves the model. Also inside a PID namespace, with its own /proc (a container) or with
// the host's, whose /proc/locks shows KV's lock under a number of another namespace.
class GjRoadLocked : public GjRoad {
  protected:
    void ModelUnderTheLock() {
        CItemBar *bar = Bar();
        ASSERT_NE(bar, nullptr);
        const std::string work = G_strWorkPath;
        const std::string model = WritePortal(); // beside the project, before it is locked
        ASSERT_TRUE(KvLockWorkDir(work));
        std::string name;
        onDialog_ = [&](CDlgGangJia &dlg) {
            name = dlg.m_pRecord->ModelName();
            EXPECT_FALSE(HeldWorkDirLockId().empty()) << "the editor is given the lock";
            DrawModel(dlg, model);
            return dlg.result();
        };
        responder_.questions.clear();
        bar->OnCommand(CItemBar::ID_ADD);
        EXPECT_TRUE(responder_.questions.empty()) << responder_.questions[0].text;
        EXPECT_EQ(frame_->m_bProjectOpen, 1);
        ASSERT_FALSE(name.empty());
        std::string frame;
        EXPECT_TRUE(KvReadTextFile(work + name + "_StrLdA-1.DAT", frame));
        EXPECT_FALSE(frame.empty()) << "saved";
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
    }
};

TEST_F(GjRoadLocked, ModelledUnderTheProjectsLockIsSaved) {
    ModelUnderTheLock();
}

TEST_F(GjRoadLocked, ModelledInsideAPidNamespaceIsSaved) {
    constexpr const char *kInside = "KV_TEST_IN_PID_NAMESPACE";
    if (std::getenv(kInside)) { // this test again, as the first process of its namespace
        ASSERT_EQ(::getpid(), 1);
        ModelUnderTheLock();
        return;
    }
    if (KvRunAndWait("unshare", {"-p", "-f", "--mount-proc", "true"}).exitCode != 0)
        GTEST_SKIP() << "unshare -p --mount-proc is not permitted here";
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string filter = "--gtest_filter=GjRoadLocked.ModelledInsideAPidNamespaceIsSaved";
    const std::vector<std::vector<std::string>> roads{
        {"-p", "-f", "--mount-proc", std::string(self, size_t(n)), filter}, // its own /proc
        {"-p", "-f", std::string(self, size_t(n)), filter},                 // the host's /proc
    };
    for (const std::vector<std::string> &args : roads) {
        SCOPED_TRACE(args.size() == 5 ? "its own /proc" : "the host's /proc");
        setenv(kInside, "1", 1);
        const KvRunResult r = KvRunAndWait("unshare", args);
        unsetenv(kInside);
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, 0) << "the test inside the namespace";
    }
}

} // namespace
#endif

// 刚架's dialog after its project's lock let go, found as 刚架计算 starts (its run, on a model of
// the editor's, lies beyond these rows): the family's row of the lost-lock table — one box with
// true words about the values, the dialog kept open closed (刚架建模 too), 存数据 outside the
// project, 返回 closing with no further box as the project closes — and 读数据 of the file kept
// gives the typed values back.
class GjLostLock : public GjRoad, public ::testing::WithParamInterface<kvclosed::Road> {};

TEST_P(GjLostLock, KeepsTheTypedValues) {
    const auto type = [](CDlgGangJia &dlg) {
        dlg.Edit(3087)->setText("刚架 G-3");
        return kvclosed::ItemFamily(dlg, &CDlgGangJia::OnCompute, &CDlgGangJia::OnSaveData,
                                    &CDlgGangJia::OnOK, "GJ", {"存数据", "返回"});
    };
    const auto readBack = [this](const std::string &kept) {
        kvclosed::ReadBack<CDlgGangJia>(
            G_GjJs, responder_, kept, &CDlgGangJia::OnLoadData,
            [](CDlgGangJia &again) {
                EXPECT_EQ(again.Edit(3087)->text(), QStringLiteral("刚架 G-3"));
            },
            IDYES); // "读入数据将覆盖当前数据，是否继续 ?"
    };
    kvclosed::RunBarRow<CDlgGangJia>(GetParam(), Bar(), *frame_, responder_, onDialog_, type,
                                     readBack);
}

INSTANTIATE_TEST_SUITE_P(Roads, GjLostLock,
                         ::testing::Values(kvclosed::Road::BeforeTheRun,
                                           kvclosed::Road::AwayAndBack),
                         kvclosed::RoadName);
