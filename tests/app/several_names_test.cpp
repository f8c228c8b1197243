// A file of several names in a group's project: where the folder keeps the name, the save, the run
// and the item's deletion are refused with the file, who may act, what its other name most likely
// is and what to do next; where the folder lets the name be replaced, the save says once that the
// other name keeps the old bytes.
#include "app/gongcheng.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"
#include "tests/support/file_seam.h"
#include "tests/support/file_tree.h"
#include "tests/support/other_user.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kLeaver = kv_seam::kForeignId;    // wrote the files last
constexpr uid_t kNext = kv_seam::kForeignId + 1;  // saves, computes, deletes next
constexpr uid_t kOwner = kv_seam::kForeignId + 2; // owns the project's folder
constexpr uid_t kMaker = kv_seam::kForeignId + 3; // made the project's link into the library
constexpr gid_t kGroup = kv_seam::kForeignId;     // the folders' group

// Every member: its own group and the folders'.
bool MemberGroups(uid_t uid, std::vector<gid_t> &groups) {
    groups = {static_cast<gid_t>(uid), kGroup};
    return true;
}

class SeveralNames : public KvMembersWorkDirTest {
  protected:
    SeveralNames() : KvMembersWorkDirTest("kv_several_names_", MemberGroups) {}
    static void Folder(const fs::path &f, uid_t uid, mode_t mode) {
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), uid, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    }
    static void Own(const fs::path &p, uid_t uid, mode_t mode) {
        ASSERT_EQ(::lchown(p.c_str(), uid, kGroup), 0);
        if (!fs::is_symlink(p)) {
            ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        }
    }
    static void Make(const fs::path &p, const std::string &bytes, uid_t uid, mode_t mode) {
        WriteRaw(p, bytes);
        Own(p, uid, mode);
    }
    kv_seam::Scope seam;
};

// The texts of every box asked, one after another.
std::string Boxes(const KvScriptedResponder &r) {
    std::string all;
    for (const KvQuestion &q : r.questions)
        all += q.text + "|";
    return all;
}

} // namespace

// One row each box: a save in a sticky project of a record a `cp -al` backup also names; a run's
// save, through another member's link, of a library record a snapshot also names; the deletion of
// an item, whose project file the backup also names. Each names the file and who may act, and
// holds its next step; nothing is written.
TEST_F(SeveralNames, EachRefusalSaysWhoMayActAndWhatToDoNext) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    const fs::path project = dir / "P", backup = dir / "P.bak", lib = dir / "lib",
                   snap = dir / "lib.snap";
    Folder(project, kOwner, 03775);
    Folder(backup, kLeaver, 0755);
    Folder(lib, kLeaver, 02775);
    Folder(snap, kLeaver, 0755);
    // The project: one item, written as a member saves it.
    G_strWorkPath = project.string() + "/";
    KvNoteOpenedWorkDir(G_strWorkPath);
    {
        CGongCheng made;
        made.ReadPrj();
        ASSERT_GT(made.AddItem(0), 0);
        ASSERT_EQ(made.WritePrj(), 1);
    }
    const fs::path prj = project / "Kavrell.PRJ", rec = project / "A.JSD",
                   link = project / "LIB.JSD";
    Own(prj, kLeaver, 0664);
    Make(rec, "the leaver's record\n", kLeaver, 0664);
    Make(lib / "LIB.JSD", "the library's record\n", kLeaver, 0664);
    fs::create_symlink(lib / "LIB.JSD", link);
    Own(link, kMaker, 0);
    for (const char *n : {"Kavrell.PRJ", "A.JSD"}) // cp -al P P.bak
        fs::create_hard_link(project / n, backup / n);
    fs::create_hard_link(lib / "LIB.JSD", snap / "LIB.JSD");
    const std::string prjBytes = ReadRaw(prj);

    const std::string leaver = UserText(kLeaver), owner = UserText(kOwner),
                      maker = UserText(kMaker);
    // The next steps: a record's name in its item's dialog; the project file's, which no item
    // dialog writes, in the main window's choice of item types, whose 确认 writes it anew.
    const auto stickyNext = [&](const fs::path &f) {
        const bool prjFile = f.filename() == "Kavrell.PRJ";
        const std::string at = "'" + f.string() + "'", staged = "'" + f.string() + ".new'";
        return "，本用户又不能删除或替换这个名字；只有 " + leaver + " 或文件夹的所有者 " + owner +
               " 能删除它。\n不要用 cp 把别的文件复制到这个名字上：cp 在原处写入，会改写其他名字"
               "下的同一个文件（多半是一个硬链接备份，例如 cp -al 做的），KV 也仍然不能保存。\n"
               "要把这个文件留在这里，请 " +
               leaver +
               " 在原处断开它的硬链接：先复制成一个新文件，再用它换下这个名字（其他名字下的内容"
               "原样留着，这个名字得到一个只属于它自己的文件），之后再" +
               (prjFile ? "按 选择计算项目，再按 确认"
                        : "在 KV 中这个项目的对话框里按 计算（只是数据文件时，也可以按 返回，"
                          "在问是否保存时答 是）") +
               "：\n    cp -p --remove-destination " + at + " " + staged + " && mv " + staged +
               " " + at +
               (prjFile
                    ? "\n如果改为删除这个名字，请在本工程在 KV 中打开着的时候删除，并随即按 "
                      "选择计算项目，再按 确认，KV 会按窗口中的项目表重新写入它；本工程关闭"
                      "以后才删除，它的项目表就没有了。"
                    : "\n如果改为删除这个名字，请在 KV 中这个项目的对话框打开着的时候删除，"
                      "并随即按 计算（只是数据文件时，也可以按 返回，在问是否保存时答 是），"
                      "KV 会按打开的对话框重新写入它；对话框关闭以后才删除，本工程就没有它了。") +
               "要与别人共享文件，请改用符号链接。";
    };
    const std::string twoNames =
        "这个文件共有 2 个名字（硬链接），在原处写入会改变其他名字下的同一个文件";
    struct Row {
        const char *what;
        std::function<std::string()> act; // in the member's process: the box's text
        std::string said;                 // what it must be
    };
    const std::vector<Row> rows = {
        {"save in a sticky folder",
         [&] {
             KvWriteTextFile(rec.string(), "mine\n");
             return KvWriteFailedText(rec.string());
         },
         rec.string() + "\n" + twoNames + stickyNext(rec) + "\n"},
        {"save through another member's link",
         [&] {
             KvWriteTextFile(link.string(), "mine\n");
             return KvWriteFailedText(link.string());
         },
         (lib / "LIB.JSD").string() + "\n（由符号链接 " + link.string() + " 指向）\n" + twoNames +
             "；它由另一个用户的符号链接指向，本用户不通过别人的链接替换它。\n这个文件属于 " +
             leaver + "，符号链接 " + link.string() + " 是 " + maker +
             " 做的；它的其他名字多半是这个库的硬链接快照（例如 cp -al "
             "做的）。要通过这个链接保存或计算，请 " +
             leaver +
             " 删除快照中的那个名字（这个文件只剩一个名字后，就能通过链接写入），"
             "或者把这个库复制一份共享，不再用链接。\n"},
        {"删除 of an item",
         [&] {
             KvScriptedResponder person;
             CGongCheng p;
             p.ReadPrj();
             p.m_bAutoWrite = 1;
             const int deleted = p.DeleteItem(0, 0);
             return std::to_string(deleted) + "|" + Boxes(person);
         },
         "0|工程文件不能写入：" + prj.string() + "\n" + twoNames + stickyNext(prj) + "|"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
            G_strWorkPath = project.string() + "/";
            KvNoteOpenedWorkDir(G_strWorkPath);
            return row.act();
        });
        EXPECT_EQ(said, row.said);
    }
    EXPECT_EQ(ReadRaw(prj), prjBytes);
    EXPECT_EQ(ReadRaw(rec), "the leaver's record\n");
    EXPECT_EQ(ReadRaw(lib / "LIB.JSD"), "the library's record\n");
    for (const fs::path &p : {prj, rec, lib / "LIB.JSD"}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u) << p;
        EXPECT_EQ(st.st_uid, kLeaver) << p;
    }
}

// A member's save of a record that a colleague's archive also names, in a 2775 project: the name
// is replaced, the other names keep the old bytes, and one box says so; the next save of the file
// (of one name now) says nothing.
TEST_F(SeveralNames, ASaveThatSplitsASharedRecordSaysSoOnce) {
    const bool members = ::geteuid() == 0;
    const fs::path project = dir / "P", archive = dir / "archive";
    fs::create_directory(project);
    fs::create_directory(archive);
    if (members) {
        Folder(project, kOwner, 02775);
        Own(archive, kLeaver, 0755);
    }
    struct Row {
        int others;
        std::string said;
    };
    const std::vector<Row> rows = {
        {1, "“A.JSD”另有 1 "
            "个名字（硬链接），那个名字下仍是原来的内容；本工程的这个名字已换成新内容。|"},
        {2, "“A.JSD”另有 2 "
            "个名字（硬链接），那些名字下仍是原来的内容；本工程的这个名字已换成新内容。|"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.others);
        const fs::path rec = project / "A.JSD";
        fs::remove(rec);
        WriteRaw(rec, "the colleague's\n");
        if (members)
            Own(rec, kLeaver, 0664);
        std::vector<fs::path> others;
        for (int i = 0; i < row.others; ++i) {
            others.push_back(archive / ("A" + std::to_string(i) + ".JSD"));
            fs::remove(others.back());
            fs::create_hard_link(rec, others.back());
        }
        const auto save = [&] {
            G_strWorkPath = project.string() + "/";
            KvNoteOpenedWorkDir(G_strWorkPath);
            KvScriptedResponder person;
            const bool first = KvWriteTextFile(rec.string(), "first\n");
            const bool second = KvWriteTextFile(rec.string(), "second\n");
            return std::string(first && second ? "++|" : "-|") + Boxes(person);
        };
        const std::string said = members ? kv_user::Run({kNext, kNext, {kGroup}}, save) : save();
        EXPECT_EQ(said, "++|" + row.said);
        EXPECT_EQ(ReadRaw(rec), "second\n");
        for (const fs::path &o : others)
            EXPECT_EQ(ReadRaw(o), "the colleague's\n") << o;
        struct stat st {};
        ASSERT_EQ(::stat(rec.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

// The box for a record a backup also names, in a folder that keeps other users' names: it says
// first who may remove the name, then that a copy over it would rewrite the backup, then how its
// owner keeps the file here (its link broken in place), and only then how to remove the name
// instead. Followed by a member who has never seen it, the backup keeps every byte: the member
// may neither remove the name nor save; once its owner removed it, the member's save writes a
// file of its own.
TEST_F(SeveralNames, FollowingTheStickyFoldersBoxKeepsTheBackupWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    const mode_t modes[] = {03775, 01775, 01777};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        const fs::path project = dir / "P", backup = dir / "P.bak";
        fs::remove_all(project);
        fs::remove_all(backup);
        Folder(project, kOwner, mode);
        Folder(backup, kLeaver, 0755);
        const fs::path rec = project / "A.JSD";
        Make(rec, "the leaver's record\n", kLeaver, 0664);
        fs::create_hard_link(rec, backup / "A.JSD"); // cp -al P P.bak
        const auto member = [&](const std::function<std::string()> &act) {
            return kv_user::Run({kNext, kNext, {kGroup}}, [&] {
                G_strWorkPath = project.string() + "/";
                KvNoteOpenedWorkDir(G_strWorkPath);
                return act();
            });
        };
        const std::string box = member([&] {
            return std::string(KvWriteTextFile(rec.string(), "mine\n") ? "+" : "-") +
                   KvWriteFailedText(rec.string());
        });
        ASSERT_EQ(box.substr(0, 1), "-") << box;
        const std::string who =
            "只有 " + UserText(kLeaver) + " 或文件夹的所有者 " + UserText(kOwner) + " 能删除它";
        const size_t whoAt = box.find(who), cpAt = box.find("不要用 cp"),
                     keepAt = box.find("在原处断开它的硬链接"),
                     thenAt = box.find("如果改为删除这个名字");
        ASSERT_NE(whoAt, std::string::npos) << box;
        ASSERT_NE(cpAt, std::string::npos) << box;
        ASSERT_NE(keepAt, std::string::npos) << box;
        ASSERT_NE(thenAt, std::string::npos) << box;
        EXPECT_LT(whoAt, cpAt) << box;
        EXPECT_LT(cpAt, keepAt) << box;
        EXPECT_LT(keepAt, thenAt) << box;
        // The member cannot remove the name, as the box says.
        EXPECT_EQ(member([&] { return std::string(::unlink(rec.c_str()) == 0 ? "+" : "-"); }), "-");
        EXPECT_EQ(ReadRaw(backup / "A.JSD"), "the leaver's record\n");
        // Its owner removes it; the member saves again.
        EXPECT_EQ(kv_user::Run({kLeaver, kGroup, {}},
                               [&] { return std::string(::unlink(rec.c_str()) == 0 ? "+" : "-"); }),
                  "+");
        EXPECT_EQ(member([&] {
                      return std::string(KvWriteTextFile(rec.string(), "mine\n") ? "+" : "-");
                  }),
                  "+");
        EXPECT_EQ(ReadRaw(rec), "mine\n");
        EXPECT_EQ(ReadRaw(backup / "A.JSD"), "the leaver's record\n");
        struct stat st {};
        ASSERT_EQ(::stat((backup / "A.JSD").c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}
