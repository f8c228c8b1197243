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
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "corekit/file_set.h"
#include "corekit/scratch_file.h"
#include "corekit/write_kind.h"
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

// The cross-beam item of the colleague, computed and saved, its book with a
// second name: in the archive, or in a "cp -al" backup of the whole project.
// The member's run of it (another load) replaces the book's name in a 2775
// folder, the archive keeping the old book; in a 3775 folder it is refused at
// its check, one box naming the book, its two names and who may remove it,
// and every file is left byte for byte. A save of the item's record there
// still goes in place behind a copy of its old bytes.
TEST_F(RunOwnFiles, ABookOfTwoNamesIsReplacedByNameOrTheRunRefusedBeforeItWrites) {
    const struct {
        const char *what;
        mode_t folder;
        bool backup; // the whole project "cp -al"'d, else the book linked into an archive
        bool runs;
    } rows[] = {
        {"2775, the book linked into an archive", 02775, false, true},
        {"3775, the book linked into an archive", 03775, false, false},
        {"3775, a cp -al backup of the project", 03775, true, false},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path p = dir / ("q" + std::to_string(++n)),
                       other = dir / ("o" + std::to_string(n));
        Folder(p, 0, row.folder);
        G_strWorkPath = p.string() + "/";
        JZL_BOX_STRUCT_KV item = CrossBeamItem(6);
        const std::string book = item.GetRtfFileName(0);
        const std::string data = ItemDataPath(item.m_strFileName);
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
        struct stat recordBefore {};
        ASSERT_EQ(::stat(data.c_str(), &recordBefore), 0);

        const std::string said = AsMember(p, [&] {
            KvScriptedResponder responder;
            KvMessageRecorder messages;
            JZL_BOX_STRUCT_KV r = CrossBeamItem(9);
            KvRunFiles run(r, ItemDataPath(r.m_strFileName));
            std::string out(1, run.CheckWritable() ? '1' : '0');
            if (out == "1")
                out += CalcCrossBeams(&r, &run) == 1 ? '1' : '0';
            for (const KvQuestion &q : responder.questions)
                out += "\n[box]" + q.text;
            return out;
        });
        ASSERT_FALSE(said.empty());
        ASSERT_NE(said, "s") << "no other uid";
        if (row.runs) {
            EXPECT_EQ(said.substr(0, 2), "11") << said;
            EXPECT_EQ(ReadRaw(other / book), before.at((other / book).string()));
            EXPECT_NE(ReadRaw(p / book), before.at((p / book).string()));
            EXPECT_EQ(fs::hard_link_count(p / book), 1u);
            continue;
        }
        EXPECT_EQ(said[0], '0') << said;
        EXPECT_NE(said.find("[box]" + std::string(kKvRunFileNotWritable) + "\n" +
                            (p / book).string() + "\n"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("共有 2 个名字"), std::string::npos) << said;
        EXPECT_NE(said.find("能删除它"), std::string::npos) << said;
        EXPECT_NE(said.find(kKvRunNotStarted), std::string::npos) << said;
        EXPECT_TRUE(Files(dir) == before) << "a file changed";
        if (!row.backup)
            continue;
        // The record's save: in place (the backup's name sees it), behind a copy.
        const std::string saved = AsMember(p, [&] {
            static std::string steps;
            steps.clear();
            KvSetInPlaceStepHook([](KvInPlaceStep s) { steps += char('0' + int(s)); });
            JZL_BOX_STRUCT_KV r = CrossBeamItem(9);
            const int ok = r.SaveData(ItemDataPath(r.m_strFileName).c_str());
            KvSetInPlaceStepHook(nullptr);
            return std::to_string(ok) + steps;
        });
        EXPECT_EQ(saved, "10123") << saved; // saved; copy synced, written, synced, copy gone
        struct stat recordAfter {};
        ASSERT_EQ(::stat(data.c_str(), &recordAfter), 0);
        EXPECT_EQ(recordAfter.st_ino, recordBefore.st_ino);
        EXPECT_EQ(recordAfter.st_uid, kColleague);
        const fs::path record = fs::path(data).filename();
        EXPECT_EQ(ReadRaw(other / record), ReadRaw(p / record));
        EXPECT_NE(ReadRaw(p / record), before.at((p / record).string()));
    }
}
