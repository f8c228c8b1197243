// A removal takes a name and never the bytes another name keeps: a member's
// removal in a group folder drops the project's name where the folder lets it
// (a link as a link, whoever made it, the file it leads to whole), empties a
// file of one name where it does not (behind a link only the item's own book
// or drawing), and leaves a file of several names whole, saying so.
#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/item_removal.h"
#include "folderkit/workdir_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kColleague = kv_seam::kForeignId;  // owns the files and the archive
constexpr uid_t kMember = kv_seam::kForeignId + 1; // removes, runs
constexpr gid_t kGroup = kv_seam::kForeignId;      // the folders' group

struct stat StatOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

char Letter(KvRemoval r) {
    switch (r) {
    case KvRemoval::Removed:
        return 'R';
    case KvRemoval::Emptied:
        return 'E';
    case KvRemoval::OtherNames:
        return 'N';
    case KvRemoval::Kept:
        return 'K';
    case KvRemoval::Missing:
        return 'M';
    }
    return '?';
}

class RemovalNames : public KvMembersWorkDirTest {
  protected:
    explicit RemovalNames(bool (*groups)(uid_t, std::vector<gid_t> &) = nullptr)
        : KvMembersWorkDirTest("kv_removal_names_", groups) {}
    // A folder at p of owner:kGroup with mode.
    static void Folder(const fs::path &p, uid_t owner, mode_t mode) {
        fs::create_directories(p);
        ASSERT_EQ(::chown(p.c_str(), owner, kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }
    // A file of the colleague's (mode 0664) with bytes.
    static void Colleagues(const fs::path &p, const std::string &bytes) {
        WriteRaw(p, bytes);
        ASSERT_EQ(::chown(p.c_str(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
    }
    static std::string Member(const std::function<std::string()> &body) {
        return kv_user::Run({kMember, kMember, {kGroup}}, body);
    }
};

// Each uid in its own group and the folders' (as the group list tells them) for the test's length.
class RemovalNamesInTheGroup : public RemovalNames {
  protected:
    RemovalNamesInTheGroup()
        : RemovalNames([](uid_t uid, std::vector<gid_t> &groups) {
              groups = {static_cast<gid_t>(uid), kGroup};
              return true;
          }) {}
};

} // namespace

// One row a file the member removes (as a run's end removes a result it did
// not write): what the removal says ahead (KvRemovalOf) and does, and what is
// left under each name. The other name's bytes are never touched.
TEST_F(RemovalNames, ARemovalTakesANameNeverTheBytesAnotherNameKeeps) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a member of another uid in real group folders";
    const fs::path archive = dir / "archive", lib = dir / "lib";
    Folder(archive, kColleague, 0755);
    Folder(lib, kColleague, 02775);
    const std::string old = "an earlier run's forces\n";
    struct Row {
        const char *what;
        mode_t folder;                                   // the project's
        std::function<fs::path(const fs::path &)> leave; // the file of another name, if any
        char says;                                       // KvRemoval's letter
        std::function<void(const fs::path &, const fs::path &)> left; // the name, the other
    };
    const auto secondName = [&](const char *keep) {
        return [&, keep](const fs::path &p) {
            Colleagues(p / "FORCE.FB", old);
            fs::create_hard_link(p / "FORCE.FB", archive / keep);
            return archive / keep;
        };
    };
    const auto throughLink = [&](const char *item, bool secondInLib) {
        return [&, item, secondInLib](const fs::path &p) {
            Colleagues(lib / item, old);
            if (secondInLib)
                fs::create_hard_link(lib / item, archive / item);
            fs::create_symlink(lib / item, p / "FORCE.FB");
            EXPECT_EQ(::lchown((p / "FORCE.FB").c_str(), kColleague, kGroup), 0);
            return lib / item;
        };
    };
    const std::vector<Row> rows = {
        {"a second name elsewhere, 2775: the name goes", 02775, secondName("keep1"), 'R',
         [&](const fs::path &name, const fs::path &other) {
             EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
             EXPECT_EQ(ReadRaw(other), old);
             EXPECT_EQ(StatOf(other).st_nlink, 1u);
         }},
        {"a second name elsewhere, 3775: both left whole", 03775, secondName("keep2"), 'N',
         [&](const fs::path &name, const fs::path &other) {
             EXPECT_EQ(ReadRaw(name), old);
             EXPECT_EQ(ReadRaw(other), old);
             EXPECT_EQ(StatOf(name).st_ino, StatOf(other).st_ino);
         }},
        {"one name, 3775: emptied in place", 03775,
         [&](const fs::path &p) {
             Colleagues(p / "FORCE.FB", old);
             return fs::path();
         },
         'E',
         [&](const fs::path &name, const fs::path &) {
             ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
             EXPECT_EQ(ReadRaw(name), "");
             EXPECT_EQ(StatOf(name).st_uid, kColleague);
             EXPECT_EQ(StatOf(name).st_mode & 07777, 0664u);
         }},
        {"another user's link into a 2775 library: the link goes, the file stays", 02775,
         throughLink("R9.JSD", false), 'R',
         [&](const fs::path &name, const fs::path &target) {
             EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
             EXPECT_EQ(ReadRaw(target), old);
         }},
        {"another user's link to a file of two names: the link goes", 02775,
         throughLink("R10.JSD", true), 'R',
         [&](const fs::path &name, const fs::path &target) {
             EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
             EXPECT_EQ(ReadRaw(target), old);
             EXPECT_EQ(ReadRaw(archive / "R10.JSD"), old);
         }},
        {"a file of the project's own behind root's link in 3775, no result of an item: whole",
         03775,
         [&](const fs::path &p) {
             Colleagues(p / "OWN.FB", old);
             fs::create_symlink(p / "OWN.FB", p / "FORCE.FB");
             return p / "OWN.FB";
         },
         'K',
         [&](const fs::path &name, const fs::path &target) {
             EXPECT_TRUE(fs::is_symlink(name));
             EXPECT_EQ(ReadRaw(target), old);
         }},
        {"a colleague's link in 3775 to a project file it may not write: whole", 03775,
         [&](const fs::path &p) {
             // root's, the group's to write: the member may, the colleague (whom the
             // system does not know, so only the others' bits) may not
             WriteRaw(p / "ROOT.FB", old);
             EXPECT_EQ(::chown((p / "ROOT.FB").c_str(), 0, kGroup), 0);
             EXPECT_EQ(::chmod((p / "ROOT.FB").c_str(), 0664), 0);
             fs::create_symlink(p / "ROOT.FB", p / "FORCE.FB");
             EXPECT_EQ(::lchown((p / "FORCE.FB").c_str(), kColleague, kGroup), 0);
             return p / "ROOT.FB";
         },
         'K',
         [&](const fs::path &name, const fs::path &target) {
             EXPECT_TRUE(fs::is_symlink(name));
             EXPECT_EQ(ReadRaw(target), old);
         }},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path p = dir / ("p" + std::to_string(i));
        Folder(p, 0, r.folder);
        const fs::path other = r.leave(p);
        const fs::path name = p / "FORCE.FB";
        std::string text;
        const std::string said = Member([&] {
            const char ahead = Letter(KvRemovalOf(name.string()));
            const std::string about = KvOtherNamesText(name.string());
            return std::string{ahead, Letter(KvRemoveFile(name.string()))} + about;
        });
        ASSERT_GE(said.size(), 2u) << "no other uid";
        EXPECT_EQ(said[0], r.says) << "ahead";
        EXPECT_EQ(said[1], r.says) << "done";
        r.left(name, other);
        if (r.says == 'N') { // told: the file, its names, who may remove it
            EXPECT_NE(said.find("共有 2 个名字"), std::string::npos) << said;
            EXPECT_NE(said.find("原样留下"), std::string::npos) << said;
        }
    }
}

// This user's own link and root's, at a book's and a record's name, in 2775
// and 3775, into this user's 0700 home and a colleague's 2775 library: a
// removal takes the link where the folder lets it and leaves root's in the
// sticky folder (kept, to be named); the file it leads to keeps its bytes and
// its inode either way.
TEST_F(RemovalNames, ARemovalTakesALinkNeverTheFileItLeadsTo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a member of another uid in real group folders";
    const fs::path home = dir / "home", lib = dir / "lib";
    Folder(home, kMember, 0700);
    Folder(lib, kColleague, 02775);
    int row = 0;
    for (const mode_t folder : {mode_t{02775}, mode_t{03775}})
        for (const uid_t maker : {kMember, uid_t{0}})
            for (const char *name : {"&KV_0003_JZL.rtf", "R9.JSD"})
                for (const bool inHome : {true, false}) {
                    SCOPED_TRACE(std::to_string(folder) + (maker ? " own link " : " root's link ") +
                                 name + (inHome ? " into the home" : " into the library"));
                    const fs::path p = dir / ("q" + std::to_string(row++));
                    Folder(p, 0, folder);
                    const fs::path target = (inHome ? home : lib) / ("T" + std::to_string(row));
                    const std::string bytes = "kept " + target.string() + "\n";
                    WriteRaw(target, bytes);
                    ASSERT_EQ(::chown(target.c_str(), inHome ? kMember : kColleague, kGroup), 0);
                    ASSERT_EQ(::chmod(target.c_str(), inHome ? 0600 : 0664), 0);
                    const struct stat before = StatOf(target);
                    fs::create_symlink(target, p / name);
                    ASSERT_EQ(::lchown((p / name).c_str(), maker, kGroup), 0);
                    const std::string said = Member([&] {
                        G_strWorkPath = p.string() + "/";
                        KvNoteOpenedWorkDir(G_strWorkPath);
                        const char ahead = Letter(KvRemovalOf(name));
                        return std::string{ahead, Letter(KvRemoveFile(name))};
                    });
                    ASSERT_EQ(said.size(), 2u) << "no other uid";
                    const bool kept = folder == 03775 && maker == 0; // root's, in root's folder
                    EXPECT_EQ(said, kept ? "KK" : "RR");
                    EXPECT_EQ(fs::is_symlink(p / name), kept);
                    EXPECT_EQ(ReadRaw(target), bytes);
                    EXPECT_EQ(StatOf(target).st_ino, before.st_ino);
                    EXPECT_EQ(StatOf(target).st_mtime, before.st_mtime);
                }
}

// Another member's link the folder keeps (3775) at an item's book name: the
// removal of that name empties what the link leads to only where it is, under
// its own name in the project's folder, one of the item's books and drawings;
// a colleague's record or book of another item, or a file the item does not
// list, keeps its bytes and the link is left (Kept, for the run to name).
TEST_F(RemovalNamesInTheGroup, BehindAKeptLinkOnlyTheItemsOwnResultIsEmptied) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a member of another uid in real group folders";
    constexpr uid_t kMaker = kv_seam::kForeignId + 2; // makes the link; may write what it leads to
    const fs::path archive = dir / "archive";
    Folder(archive, kColleague, 0755);
    const std::string old = "the colleague's bytes\n";
    const std::vector<std::string> results = {"A.rtf", "A_1.dxf"}; // item A's book and drawing
    const struct {
        const char *what;
        const char *leadsTo;
        bool secondName;
        char says;
    } rows[] = {
        {"another item's record", "B.JSD", false, 'K'},
        {"another item's book", "B.rtf", false, 'K'},
        {"a book the item does not list", "A_old.rtf", false, 'K'},
        {"the item's own drawing", "A_1.dxf", false, 'E'},
        {"the item's own drawing, of two names", "A_1.dxf", true, 'N'},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path p = dir / ("l" + std::to_string(++n));
        Folder(p, 0, 03775);
        const fs::path target = p / row.leadsTo;
        Colleagues(target, old);
        if (row.secondName)
            fs::create_hard_link(target, archive / ("keep" + std::to_string(n)));
        fs::create_symlink(target, p / "A.rtf");
        ASSERT_EQ(::lchown((p / "A.rtf").c_str(), kMaker, kGroup), 0);
        const std::string said = Member([&] {
            G_strWorkPath = p.string() + "/";
            KvNoteOpenedWorkDir(G_strWorkPath);
            const char ahead = Letter(KvRemovalOf("A.rtf", results));
            return std::string{ahead, Letter(KvRemoveFile("A.rtf", results)),
                               Letter(KvRemoveFile("A.rtf"))}; // without the item: never
        });
        ASSERT_EQ(said.size(), 3u) << "no other uid";
        EXPECT_EQ(said.substr(0, 2), std::string(2, row.says));
        EXPECT_EQ(said[2], 'K') << "no item given";
        EXPECT_TRUE(fs::is_symlink(p / "A.rtf"));
        EXPECT_EQ(ReadRaw(target), row.says == 'E' ? "" : old);
    }
}
