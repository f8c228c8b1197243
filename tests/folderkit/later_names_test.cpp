// A name made for a file after it was judged, and before it is written in place or emptied,
// keeps the file whole under both names: the descriptor opened is judged again.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/safe_open.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class LaterNames : public KvWorkDirTest {
  protected:
    LaterNames() : KvWorkDirTest("kv_later_names_") {}
    kv_seam::Scope seam;
};

ino_t InodeOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_ino;
}

// The folder's names, sorted.
std::string Entries(const fs::path &dir) {
    std::set<std::string> sorted;
    for (const auto &e : fs::directory_iterator(dir))
        sorted.insert(e.path().filename().string());
    std::string names;
    for (const std::string &n : sorted)
        names += n + " ";
    return names;
}

// The walk's hook: on its n-th call, the second name is made.
int g_walks = 0, g_linkAtWalk = 0;
fs::path g_file, g_second;
void LinkAtWalk() {
    if (++g_walks == g_linkAtWalk)
        fs::create_hard_link(g_file, g_second);
}

} // namespace

// Each kind a write takes in place (a book or record the folder keeps from
// being replaced, a scratch file of this user's): with the second name made
// between the open and the close the close fails, EACCES noted for the box,
// and neither name changes; without it the same file takes the new bytes.
TEST_F(LaterNames, AWriteInPlaceIsRefusedForANameMadeSinceTheOpen) {
    struct Row {
        KvWriteKind kind;
        const char *name;
        bool keep; // the folder keeps it from being replaced
    };
    using K = KvWriteKind;
    for (const Row &r : {Row{K::Book, "A.RTF", true}, Row{K::Record, "A.DAT", true},
                         Row{K::Scratch, "A.TMP", false}}) {
        for (const bool linkMade : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (linkMade ? " linked" : " alone"));
            kv_seam::Reset();
            fs::remove_all(dir);
            fs::create_directories(dir);
            const fs::path f = dir / r.name, second = dir / "second";
            WriteRaw(f, "old\n");
            if (r.keep)
                kv_seam::KeepFromReplacing(f.string());
            const ino_t ino = InodeOf(f);
            FILE *fp = KvFopen(f.string(), "wb", r.kind);
            ASSERT_NE(fp, nullptr);
            std::fputs("new\n", fp);
            if (linkMade)
                fs::create_hard_link(f, second);
            EXPECT_EQ(std::fclose(fp) == 0, !linkMade);
            EXPECT_EQ(InodeOf(f), ino) << "written in place";
            if (linkMade) {
                EXPECT_EQ(KvLastWriteError(f.string()), EACCES);
                EXPECT_EQ(ReadRaw(f), "old\n");
                EXPECT_EQ(ReadRaw(second), "old\n");
            } else {
                EXPECT_EQ(ReadRaw(f), "new\n");
            }
            EXPECT_EQ(Entries(dir), std::string(r.name) + (linkMade ? " second " : " "))
                << "nothing left beside it";
        }
    }
}

// A file the folder keeps is emptied where it cannot go; a second name made
// after the walk that judged it leaves it whole, under both names.
TEST_F(LaterNames, AnEmptyingIsRefusedForANameMadeSinceTheWalk) {
    for (const bool linkMade : {true, false}) {
        SCOPED_TRACE(linkMade ? "linked" : "alone");
        g_file = dir / (linkMade ? "A.RTF" : "B.RTF");
        g_second = dir / (linkMade ? "A.OLD" : "B.OLD");
        WriteRaw(g_file, "old\n");
        kv_seam::KeepFromReplacing(g_file.string());
        g_walks = 0;
        g_linkAtWalk = linkMade ? 2 : 0; // the entry's walk, then the file's
        KvSetAfterWalkHook(LinkAtWalk);
        const bool emptied = KvEmptyFileInPlace(g_file.string());
        KvSetAfterWalkHook(nullptr);
        EXPECT_EQ(g_walks, 2) << "the name is made between the file's walk and its open";
        EXPECT_EQ(emptied, !linkMade);
        EXPECT_EQ(ReadRaw(g_file), linkMade ? "old\n" : "");
        if (linkMade) {
            EXPECT_EQ(ReadRaw(g_second), "old\n");
        }
    }
}
