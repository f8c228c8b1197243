// Scratch files: written through the buffer in chunks, counts patched in
// afterwards (in the buffer or already on disk), names resolved like open_file.
#include "corekit/scratch_file.h"

#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "corekit/write_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {
class ScratchFile : public KvWorkDirTest {
  protected:
    ScratchFile() : KvWorkDirTest("kv_scratch_") {}
};
} // namespace

TEST_F(ScratchFile, ChunksAndPatchesGiveTheExactBytes) {
    std::string expected = "00000000\n";
    KvScratchWriter w("BIG.DAT");
    ASSERT_TRUE(w.ok());
    w.text() += "00000000\n";
    for (int i = 0; i < 300000; ++i) { // about 3 MB: several chunks reach the disk
        const std::string line = std::to_string(i) + ",1.25\n";
        w.text() += line;
        expected += line;
        w.Spill();
    }
    const long long tail = w.Tell();
    w.text() += "0000\n";
    expected += "0000\n";
    EXPECT_EQ(w.Tell(), static_cast<long long>(expected.size()));
    w.Patch(tail, "0042");  // still in the buffer
    w.Patch(0, "00300000"); // long since on disk
    expected.replace(tail, 4, "0042");
    expected.replace(0, 8, "00300000");
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(ReadRaw(G_strWorkPath + "BIG.DAT") == expected);
}

TEST_F(ScratchFile, ExistingFileIsFoundWhateverItsCaseAndEmptied) {
    WriteRaw(G_strWorkPath + "yxy_js.dat", "old content that is longer");
    KvScratchWriter w("YXY_JS.DAT");
    w.text() += "new";
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(ReadRaw(G_strWorkPath + "yxy_js.dat"), "new");
    EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + "YXY_JS.DAT"));
}

TEST_F(ScratchFile, UnwritablePlaceFails) {
    KvScratchWriter w((G_strWorkPath + "missing/dir/F.DAT").c_str());
    EXPECT_FALSE(w.ok());
    w.text() += "x";
    EXPECT_FALSE(w.Close());
}

TEST_F(ScratchFile, PrivatePathsLieInOneDirectoryOfTheProcessOutsideTheProject) {
    const std::string a = KvPrivateScratchPath("a.tmp");
    const std::string b = KvPrivateScratchPath("b.tmp");
    ASSERT_FALSE(a.empty());
    const std::filesystem::path parent = std::filesystem::path(a).parent_path();
    EXPECT_EQ(std::filesystem::path(b).parent_path(), parent);
    EXPECT_EQ(std::filesystem::path(a).filename(), "a.tmp");
    EXPECT_EQ(std::filesystem::status(parent).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_NE(a.rfind(dir.string(), 0), 0u);
    // Made again when something removed it.
    std::filesystem::remove_all(parent);
    const std::string again = KvPrivateScratchPath("a.tmp");
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(again).parent_path()));
    EXPECT_TRUE(KvWriteTextFile(again, "x", KvWriteKind::Scratch));
    std::filesystem::remove(again);
}

// Another user's file is replaced at the close, and only then: a writer not
// closed leaves the old file and nothing beside it.
TEST_F(ScratchFile, AnotherUsersFileIsReplaced) {
    kv_seam::Scope seam;
    const std::string path = G_strWorkPath + "FORCE.FB";
    WriteRaw(path, "another user's forces");
    kv_seam::MakeForeign(path);
    {
        KvScratchWriter left("FORCE.FB");
        ASSERT_TRUE(left.ok());
        left.text() += "half";
    }
    EXPECT_EQ(ReadRaw(path), "another user's forces");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(G_strWorkPath), {}), 1);

    KvScratchWriter w("force.fb");
    ASSERT_TRUE(w.ok());
    w.text() += "0000\nmine\n";
    w.Patch(0, "0002");
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(ReadRaw(path), "0002\nmine\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(G_strWorkPath), {}), 1);

    // Nothing can be made beside it either: the writer says so at once.
    kv_seam::MakeForeign(path);
    kv_seam::DenyWrite(G_strWorkPath);
    KvScratchWriter refused("FORCE.FB");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.Close());
    EXPECT_EQ(ReadRaw(path), "0002\nmine\n");
}

// Reached through a symbolic link, another user's file is replaced where it
// lies and the link stays.
TEST_F(ScratchFile, AnotherUsersFileBehindALink) {
    kv_seam::Scope seam;
    std::filesystem::create_directory(G_strWorkPath + "real");
    const std::string file = G_strWorkPath + "real/YS.FB";
    WriteRaw(file, "theirs");
    kv_seam::MakeForeign(file);
    std::filesystem::create_symlink("real/YS.FB", G_strWorkPath + "YS.FB");
    KvScratchWriter w("YS.FB");
    w.text() += "mine";
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(G_strWorkPath + "YS.FB"));
    EXPECT_EQ(ReadRaw(file), "mine");
}
