// What a member's run writes in a group folder is its own: the solvers' files
// of a grid and a frame run lie in the process's private folder, so the
// project's files of those names are left byte for byte whoever's they are and
// however they are named; a book that has another name is replaced by name
// where the folder lets the member, and the run is refused before it writes,
// naming the book, where the folder keeps that name.
#include "beams/jzl_calc.h"
#include "beams/wllg_calc.h"
#include "beams/wllg_record.h"

#include "../support/code_year.h"
#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/old_solver_names.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr uid_t kColleague = kv_seam::kForeignId;  // C: wrote the files
constexpr uid_t kMember = kv_seam::kForeignId + 1; // T: runs
constexpr gid_t kGroup = kv_seam::kForeignId;      // the folders' group

class RunOwnFiles : public KvMembersWorkDirTest {
  protected:
    RunOwnFiles() : KvMembersWorkDirTest("kv_run_own_") {}
    void SetUp() override {
        KvMembersWorkDirTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs a member of another uid in real group folders";
    }
    KvCodeYear year_{2010};
};

void Folder(const fs::path &p, uid_t owner, mode_t mode) {
    fs::create_directories(p);
    ASSERT_EQ(::chown(p.c_str(), owner, kGroup), 0);
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

// The colleague's (0664), a symbolic link as well.
void Colleagues(const fs::path &p) {
    ASSERT_EQ(::lchown(p.c_str(), kColleague, kGroup), 0);
    if (!fs::is_symlink(fs::symlink_status(p))) {
        ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
    }
}

JZL_BOX_STRUCT_KV CrossBeamItem(float q1) {
    JZL_BOX_STRUCT_KV r;
    r.SetFileName("J1");
    r.edgeBeam[0] = r.edgeBeam[1] = 1;
    r.q1 = q1;
    return r;
}

// A whole run of each module in G_strWorkPath: its book's bytes, "" when it failed.
std::string CrossBeams() {
    JZL_BOX_STRUCT_KV r = CrossBeamItem(6);
    return CalcCrossBeams(&r) == 1 ? ReadRaw(G_strWorkPath + r.GetRtfFileName(0)) : "";
}

std::string FlatSlab() {
    CWuLeiLouGai_NeiLi r;
    r.spanList = "6";
    r.punching.hasCap = 0;
    for (int k = 0; k < 4; ++k)
        r.q1[k] = r.q2[k] = 0;
    r.civilDefence = 1;
    r.punching.variant = 1;
    r.SetFileName("T");
    return CalcFlatSlab(&r) == 1 ? ReadRaw(G_strWorkPath + r.GetRtfFileName(0)) : "";
}

// body run by the member in folder p; its private folder goes with it.
std::string AsMember(const fs::path &p, const std::function<std::string()> &body) {
    return kv_user::Run({kMember, kMember, {kGroup}}, [&] {
        G_strWorkPath = p.string() + "/";
        const std::string said = body();
        const std::string own = KvPrivateScratchPath("x");
        if (!own.empty())
            fs::remove_all(fs::path(own).parent_path());
        return said;
    });
}

// Every regular file under root, through no link, with its bytes.
std::map<std::string, std::string> Files(const fs::path &root) {
    std::map<std::string, std::string> bytes;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (fs::is_regular_file(e.symlink_status()))
            bytes[e.path().string()] = ReadRaw(e.path());
    return bytes;
}
} // namespace

// The colleague's FORCE.FB, STRUC_LD.FB, YS.FB and YXY_JS.DAT in the project:
// their own files, links of theirs into a library, files with a second name in
// their archive. A member's grid and frame runs in 2775 and 3775 folders leave
// every one of them (and what they lead to) byte for byte, and write the book
// a plain run writes.
TEST_F(RunOwnFiles, TheProjectsFilesOfTheSolversNamesAreLeftByteForByte) {
    const fs::path plain = dir / "plain", archive = dir / "archive", lib = dir / "lib";
    Folder(plain, 0, 0755);
    Folder(archive, kColleague, 0755);
    Folder(lib, kColleague, 02775);
    G_strWorkPath = plain.string() + "/";
    const struct {
        const char *name;
        std::string (*run)();
        std::string book;
    } modules[] = {{"grid", CrossBeams, CrossBeams()}, {"frame", FlatSlab, FlatSlab()}};
    for (const auto &m : modules)
        ASSERT_FALSE(m.book.empty()) << m.name;

    const struct {
        const char *what;
        std::function<void(const fs::path &, const std::string &)> plant; // at the project's name
    } plants[] = {
        {"the colleague's own",
         [&](const fs::path &at, const std::string &tag) {
             WriteRaw(at, "the colleague's " + tag + "\n");
             Colleagues(at);
         }},
        {"the colleague's link",
         [&](const fs::path &at, const std::string &tag) {
             const fs::path target = lib / tag;
             WriteRaw(target, "the colleague's " + tag + "\n");
             Colleagues(target);
             fs::create_symlink(target, at);
             Colleagues(at);
         }},
        {"a second name in the archive",
         [&](const fs::path &at, const std::string &tag) {
             WriteRaw(at, "the colleague's " + tag + "\n");
             Colleagues(at);
             fs::create_hard_link(at, archive / tag);
         }},
    };
    int row = 0;
    for (const mode_t folder : {02775, 03775})
        for (const auto &plant : plants)
            for (const auto &m : modules) {
                const fs::path p = dir / ("p" + std::to_string(++row));
                SCOPED_TRACE(std::string(m.name) + " run, " + plant.what + ", folder " +
                             (folder == 03775 ? "3775" : "2775"));
                Folder(p, 0, folder);
                std::map<std::string, fs::file_status> kinds;
                for (const char *name : {"FORCE.FB", "STRUC_LD.FB", "YS.FB", "YXY_JS.DAT"}) {
                    plant.plant(p / name, std::to_string(row) + name);
                    kinds[name] = fs::symlink_status(p / name);
                }
                const auto before = Files(dir);
                const std::string book = AsMember(p, m.run);
                ASSERT_NE(book, "s") << "no other uid";
                EXPECT_TRUE(book == m.book) << "the book differs from a plain run's";
                const auto after = Files(dir);
                for (const auto &[path, bytes] : before) {
                    const auto now = after.find(path);
                    EXPECT_TRUE(now != after.end() && now->second == bytes) << path;
                }
                for (const auto &[name, kind] : kinds)
                    EXPECT_EQ(fs::symlink_status(p / name).type(), kind.type()) << name;
            }
}

// The names older solvers wrote in the work directory, which no run writes any
// more: the colleague's files there (0664 and 0644) are left byte for byte by a
// member's grid and frame runs in 2775 and 3775 folders, neither removed nor
// emptied.
TEST_F(RunOwnFiles, NamesNoRunWritesAreNeitherRemovedNorEmptied) {
    const struct {
        const char *name;
        std::string (*run)();
    } modules[] = {{"grid", CrossBeams}, {"frame", FlatSlab}};
    int row = 0;
    for (const mode_t folder : {02775, 03775})
        for (const auto &m : modules) {
            const fs::path p = dir / ("n" + std::to_string(++row));
            SCOPED_TRACE(std::string(m.name) + " run, folder " +
                         (folder == 03775 ? "3775" : "2775"));
            Folder(p, 0, folder);
            int k = 0;
            for (const char *name : kOldSolverNames) {
                WriteRaw(p / name, std::string("the colleague's ") + name + "\n");
                ASSERT_EQ(::chown((p / name).c_str(), kColleague, kGroup), 0);
                ASSERT_EQ(::chmod((p / name).c_str(), ++k % 2 ? 0664 : 0644), 0);
            }
            const auto before = Files(p);
            const std::string book = AsMember(p, m.run);
            ASSERT_NE(book, "s") << "no other uid";
            EXPECT_FALSE(book.empty()) << "the run failed";
            const auto after = Files(p);
            for (const auto &[path, bytes] : before) {
                const auto now = after.find(path);
                EXPECT_TRUE(now != after.end() && now->second == bytes) << path;
            }
        }
}

// The cross-beam item of the colleague, computed and saved, its book with a
// second name: in the archive, or, with every file of the project, in a
// "cp -al" backup. The member's run of it (another load) and save of its record
// replace each name where the folder lets (2775), the other names keeping the
// old set; in a 3775 folder the run is refused at its check and the save before
// its first write, each told in one box naming the file (the record first, where
// it too has two names), its two names and who may remove it. Either way every
// file of the archive or backup is left byte for byte, and in 3775 every file.
TEST_F(RunOwnFiles, AFileOfTwoNamesIsReplacedByNameOrTheRunAndSaveRefusedBeforeTheyWrite) {
    const struct {
        const char *what;
        mode_t folder;
        bool backup; // the whole project "cp -al"'d, else the book linked into an archive
    } rows[] = {
        {"2775, the book linked into an archive", 02775, false},
        {"3775, the book linked into an archive", 03775, false},
        {"2775, a cp -al backup of the project", 02775, true},
        {"3775, a cp -al backup of the project", 03775, true},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const bool runs = row.folder == 02775;
        const fs::path p = dir / ("q" + std::to_string(++n)),
                       other = dir / ("o" + std::to_string(n));
        Folder(p, 0, row.folder);
        G_strWorkPath = p.string() + "/";
        JZL_BOX_STRUCT_KV item = CrossBeamItem(6);
        const std::string book = item.GetRtfFileName(0);
        const std::string data = ItemDataPath(item.m_strFileName);
        const fs::path record = fs::path(data).filename();
        ASSERT_EQ(CalcCrossBeams(&item), 1);
        ASSERT_EQ(item.SaveData(data.c_str()), 1);
        for (const auto &e : fs::directory_iterator(p))
            Colleagues(e.path());
        if (row.backup) {
            fs::copy(p, other, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        } else {
            Folder(other, kColleague, 0755);
            fs::create_hard_link(p / book, other / book);
        }
        const auto before = Files(dir);
        const auto backupBefore = Files(other);

        const std::string said = AsMember(p, [&] {
            KvScriptedResponder responder;
            KvMessageRecorder messages;
            JZL_BOX_STRUCT_KV r = CrossBeamItem(9);
            KvRunFiles run(r, ItemDataPath(r.m_strFileName));
            std::string out(1, run.CheckWritable() ? '1' : '0');
            if (out == "1")
                out += CalcCrossBeams(&r, &run) == 1 ? '1' : '0';
            const std::string dat = ItemDataPath(r.m_strFileName);
            const bool saved = r.SaveData(dat.c_str()) != 0;
            out += saved ? '1' : '0';
            if (!saved)
                TellDataSaveFailed(dat);
            for (const KvQuestion &q : responder.questions)
                out += "\n[box]" + q.text;
            return out;
        });
        ASSERT_FALSE(said.empty());
        ASSERT_NE(said, "s") << "no other uid";
        EXPECT_TRUE(Files(other) == backupBefore) << "a file of the other names changed";
        if (runs) {
            EXPECT_EQ(said.substr(0, 3), "111") << said;
            for (const fs::path &name : {fs::path(book), record}) {
                if (!fs::exists(other / name))
                    continue;
                EXPECT_NE(ReadRaw(p / name), before.at((p / name).string())) << name;
                EXPECT_EQ(fs::hard_link_count(p / name), 1u) << name;
            }
            continue;
        }
        EXPECT_EQ(said.substr(0, 2), row.backup ? "00" : "01") << said;
        const fs::path named = row.backup ? p / record : p / book;
        // The run's refusal names the file: its path alone, or its folder once and then its name
        // in the list of every such file.
        const size_t box = said.find("[box]" + std::string(kKvRunFileNotWritable) + "\n");
        ASSERT_NE(box, std::string::npos) << said;
        const std::string refusal = said.substr(box, said.find("\n[box]", box + 1) - box);
        EXPECT_TRUE(
            refusal.find(named.string()) != std::string::npos ||
            (refusal.find(named.parent_path().string()) != std::string::npos &&
             refusal.find("\n    " + named.filename().string() + "（") != std::string::npos))
            << said;
        EXPECT_NE(said.find(kKvRunNotStarted), std::string::npos) << said;
        auto now = Files(dir);
        if (!row.backup) { // the record of one name: written in place, the colleague's still
            EXPECT_NE(now[(p / record).string()], before.at((p / record).string()));
            now[(p / record).string()] = before.at((p / record).string());
            struct stat st {};
            ASSERT_EQ(::stat(data.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kColleague);
        }
        EXPECT_TRUE(now == before) << "a file changed";
        if (!row.backup)
            continue;
        EXPECT_NE(said.find("[box]数据文件保存失败:\n" + (p / record).string() + "\n"),
                  std::string::npos)
            << said;
        for (const std::string &box :
             {std::string("[box]") + kKvRunFileNotWritable, std::string("[box]数据文件保存失败")}) {
            const std::string text = said.substr(said.find(box));
            EXPECT_NE(text.find("共有 2 个名字"), std::string::npos) << text;
            EXPECT_NE(text.find("能删除它"), std::string::npos) << text;
        }
    }
}
