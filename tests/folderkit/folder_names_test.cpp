// A run's kept listing of a folder must answer every missing name as a fresh listing would, after
// any name made, renamed or removed there by KV or by another process since it was read.
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FolderNamesTest : public KvWorkDirTest {
  protected:
    FolderNamesTest() : KvWorkDirTest("kv_folder_names_") {}
};

// Made by a child process: a change this process does not make itself.
void MakeInChild(const fs::path &p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct Change {
    const char *name;
    std::vector<std::string> before;                 // files there when the folder is listed
    std::function<void(const fs::path &dir)> change; // after the listing
    std::string asked, expected;                     // the name asked, the entry it resolves to
};

} // namespace

TEST_F(FolderNamesTest, KeptListingFollowsEveryChange) {
    const std::vector<Change> rows = {
        {"made by KV in another case",
         {},
         [](const fs::path &d) { ASSERT_TRUE(KvWriteTextFile((d / "Made.DAT").string(), "1\n")); },
         "MADE.dat",
         "Made.DAT"},
        {"made by another process",
         {},
         [](const fs::path &d) { MakeInChild(d / "Child.DAT"); },
         "child.dat",
         "Child.DAT"},
        {"removed",
         {"Gone.DAT"},
         [](const fs::path &d) { fs::remove(d / "Gone.DAT"); },
         "gone.dat",
         "gone.dat"},
        {"renamed: the old name",
         {"Old.DAT"},
         [](const fs::path &d) { fs::rename(d / "Old.DAT", d / "New.DAT"); },
         "OLD.DAT",
         "OLD.DAT"},
        {"renamed: the new name",
         {"Old.DAT"},
         [](const fs::path &d) { fs::rename(d / "Old.DAT", d / "New.DAT"); },
         "new.dat",
         "New.DAT"},
        // Of several entries the lowest in byte order, as a listing gives it.
        {"a lower variant made beside",
         {"b.DAT"},
         [](const fs::path &d) { MakeInChild(d / "B.DAT"); },
         "B.dat",
         "B.DAT"},
        {"the lowest variant removed",
         {"B.DAT", "b.DAT"},
         [](const fs::path &d) { fs::remove(d / "B.DAT"); },
         "B.dat",
         "b.DAT"},
        // The path's folder swapped for another: that folder's names.
        {"folder swapped",
         {"Swap.DAT"},
         [](const fs::path &d) {
             fs::rename(d, d.string() + ".aside");
             fs::create_directory(d);
             WriteRaw(d / "SWAP.dat", "");
         },
         "swap.DAT",
         "SWAP.dat"},
    };
    // The folder's own file system, then as others: one a watch sees whole outside the six it once
    // kept to (ramfs: kept), a network one and an overlay (listed at every missing name).
    for (const unsigned long type : {0x0UL, 0x858458f6UL, 0x6969UL, 0x794c7630UL})
        for (const Change &row : rows) {
            SCOPED_TRACE(row.name + std::string(", file system type ") + std::to_string(type));
            KvSetFileSystemTypeSeen(type);
            const fs::path d = dir / "f";
            fs::remove_all(d);
            fs::remove_all(d.string() + ".aside");
            fs::create_directory(d);
            for (const std::string &n : row.before)
                WriteRaw(d / n, "");
            {
                const KvFolderNamesScope scope;
                // The first missing name lists the folder; the change follows.
                EXPECT_EQ(KvResolvePath((d / "first.dat").string()), (d / "first.dat").string());
                row.change(d);
                EXPECT_EQ(KvResolvePath((d / row.asked).string()), (d / row.expected).string());
            }
            // The oracle: a fresh listing, outside any scope.
            EXPECT_EQ(KvResolvePath((d / row.asked).string()), (d / row.expected).string());
            KvSetFileSystemTypeSeen(0);
        }
}

// Every file system is taken to report each change to a watch here but the network and cluster
// ones, whose other clients change them unseen, and the stacked layers (overlay, ecryptfs,
// shiftfs), whose files below may be changed beside them (f_type as statfs(2) names them). Only
// the first are changed by other machines: what is done through a layer's mount is seen here.
TEST_F(FolderNamesTest, EveryFileSystemButNetworkOnesAndOverlaysReportsEachChange) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(KvReportsEveryChange(fd)) << "the test's own folder, on a local file system";
    EXPECT_FALSE(KvChangedByOtherMachines(fd));
    const struct {
        const char *name;
        unsigned long type;
        bool reports, otherMachines;
    } rows[] = {
        {"ext4", 0xef53, true, false},       {"xfs", 0x58465342, true, false},
        {"btrfs", 0x9123683e, true, false},  {"tmpfs", 0x01021994, true, false},
        {"ramfs", 0x858458f6, true, false},  {"zfs", 0x2fc12fc1, true, false},
        {"vfat", 0x4d44, true, false},       {"exfat", 0x2011bab0, true, false},
        {"ntfs3", 0x7366746e, true, false},  {"bcachefs", 0xca451a4e, true, false},
        {"nfs", 0x6969, false, true},        {"smb", 0x517b, false, true},
        {"cifs", 0xff534d42, false, true},   {"smb2", 0xfe534d42, false, true},
        {"9p", 0x01021997, false, true},     {"fuse", 0x65735546, false, true},
        {"ceph", 0x00c36400, false, true},   {"afs", 0x5346414f, false, true},
        {"gfs2", 0x01161970, false, true},   {"ocfs2", 0x7461636f, false, true},
        {"vboxsf", 0x786f4256, false, true}, {"overlay", 0x794c7630, false, false},
        {"ecryptfs", 0xf15f, false, false},  {"shiftfs", 0x6a656a62, false, false},
    };
    for (const auto &r : rows) {
        KvSetFileSystemTypeSeen(r.type);
        EXPECT_EQ(KvReportsEveryChange(fd), r.reports) << r.name;
        EXPECT_EQ(KvChangedByOtherMachines(fd), r.otherMachines) << r.name;
    }
    KvSetFileSystemTypeSeen(0);
    ::close(fd);
}

// Scopes nest: the listing is kept until the last one ends, and a new scope lists afresh.
TEST_F(FolderNamesTest, ScopesNestAndEndWithTheLast) {
    const fs::path d = dir;
    std::optional<KvFolderNamesScope> outer(std::in_place);
    {
        const KvFolderNamesScope inner;
        EXPECT_EQ(KvResolvePath((d / "x.dat").string()), (d / "x.dat").string());
    }
    MakeInChild(d / "X.DAT");
    EXPECT_EQ(KvResolvePath((d / "x.dat").string()), (d / "X.DAT").string());
    outer.reset();
    const KvFolderNamesScope again;
    EXPECT_EQ(KvResolvePath((d / "x.dat").string()), (d / "X.DAT").string());
}

// A folder of many names, most of them removed and some made while the listing is kept: every
// entry it gives and every name it resolves is a fresh listing's.
TEST_F(FolderNamesTest, KeptListingOfManyNamesStaysWholeThroughRemovals) {
    const fs::path d = dir;
    const auto name = [](int i) { return "Item_" + std::to_string(100000 + i) + ".DAT"; };
    for (int i = 0; i < 400; ++i)
        WriteRaw(d / name(i), "");
    const int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dfd, 0);
    const auto startingWith = [dfd](const std::string &prefix) {
        std::vector<std::string> found;
        KvForEachFolderEntry(
            dfd, prefix, [&found](std::string_view n, unsigned char) { found.emplace_back(n); });
        return found;
    };
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    {
        const KvFolderNamesScope scope;
        ASSERT_EQ(startingWith("item_").size(), 400u);
        for (int i = 0; i < 400; ++i)
            if (i % 8 != 0)
                fs::remove(d / name(i));
        MakeInChild(d / "Late.DAT");
        fs::rename(d / name(8), d / "Moved.DAT");
        std::vector<std::string> fresh;
        for (const auto &e : fs::directory_iterator(d))
            fresh.push_back(e.path().filename().string());
        std::vector<std::string> kept;
        for (std::string &n : startingWith(""))
            if (n != "." && n != "..")
                kept.push_back(std::move(n));
        EXPECT_EQ(sorted(kept), sorted(fresh));
        EXPECT_EQ(
            sorted(startingWith("ITEM_1000")),
            sorted({name(0), "Item_100016.DAT", "Item_100024.DAT", "Item_100032.DAT",
                    "Item_100040.DAT", "Item_100048.DAT", "Item_100056.DAT", "Item_100064.DAT",
                    "Item_100072.DAT", "Item_100080.DAT", "Item_100088.DAT", "Item_100096.DAT"}));
        EXPECT_EQ(KvResolvePath((d / "item_100392.dat").string()), (d / name(392)).string());
        EXPECT_EQ(KvResolvePath((d / "ITEM_100001.DAT").string()),
                  (d / "ITEM_100001.DAT").string());
        EXPECT_EQ(KvResolvePath((d / "late.dat").string()), (d / "Late.DAT").string());
    }
    ::close(dfd);
}

// In a sub-folder of the opened project a missing name is matched in that sub-folder and given
// under its own path once, with or without a kept listing.
TEST_F(FolderNamesTest, ANameInASubFolderOfTheProjectIsResolvedOnce) {
    const fs::path sub = dir / ".kvroot" / "exe";
    fs::create_directories(sub);
    WriteRaw(sub / "Prog.EXE", "");
    KvNoteOpenedWorkDir(G_strWorkPath);
    const struct {
        const char *asked, *expected;
    } rows[] = {
        {"barpick.exe", "barpick.exe"},
        {"prog.exe", "Prog.EXE"},
    };
    for (const bool kept : {false, true}) {
        std::optional<KvFolderNamesScope> scope;
        if (kept)
            scope.emplace();
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.asked) + (kept ? ", kept" : ""));
            for (int again = 0; again < 2; ++again) // a kept listing answers the second
                EXPECT_EQ(KvResolvePath((sub / row.asked).string()), (sub / row.expected).string());
        }
    }
    KvForgetOpenedWorkDir();
}
